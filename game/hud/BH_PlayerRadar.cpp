/*
 * Turns the actors, hits and live grenades around the controlled character into radar blips,
 * damage arrows and grenade warnings. Once a frame the update builds a view from the camera and
 * the match rules, gathers targets and explosives, and hands them to one shared BH_HudRadar, which
 * keeps the results; it then publishes their on flags as console variables. The draw reads those
 * results with the saved view and does nothing unless the last update built one. Hits come in
 * through a listener that adds arrows to the same BH_HudRadar.
 */
#include "game/hud/BH_PlayerRadar.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Render_ScreenQuad.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_HumanClient.h"
#include "game/flow/BH_GameSetup.h"
#include "game/frontend/BH_GameVariables.h"
#include "game/hud/BH_HudRadar.h"
#include "game/multiplayer/BH_MatchCore.h"
#include "game/objects/BH_ClientObject.h"
#include "game/objects/BH_PlayerEntity.h"
#include "game/objects/BH_PlayerSight.h"
#include "game/objects/BH_ThrownProjectileClient.h"

namespace {

constexpr const char* kRadarRangeVar = "BH.HUD.Radar.Radius";
constexpr float kDefaultRange = 28.0f;
constexpr float kRadarShare = 0.12f;  // of the screen's height, the radar's radius
constexpr float kRadarMargin = 0.04f;
constexpr float kRingShare = 0.3f;    // of the screen's height, the arrows' ring
constexpr float kBlipPixels = 4.0f;
constexpr float kArrowPixels = 10.0f;
// The blip and grenade colours leave the top byte zero because Argb puts the alpha there; the
// frame and arrow colours carry their own alpha and go to the draw call as they are.
constexpr uint32_t kFrameColour = 0x60000000;
constexpr uint32_t kEnemyColour = 0xFF3030;
constexpr uint32_t kFriendColour = 0x30FF30;
constexpr uint32_t kEveryoneColour = 0xFFFFFF;
constexpr uint32_t kArrowColour = 0xFFFF2020;
constexpr uint32_t kGrenadeColour = 0xFFD000;
constexpr float kGrenadeRingShare = 0.2f;  // of the screen's height
constexpr float kGrenadeArrowPixels = 6.0f;
constexpr const char* kDamageHitVar = "BH.HUD.Damage.Hit_%d";
constexpr const char* kGrenadeIndicatorVar = "BH.HUD.Grenade.Indicator_%d";
constexpr int32_t kPermanentScope = 0;

BH_HudRadar g_xRadar;
// The view the frame's update saw, which its drawing uses.
BH_RadarView g_xView;
// True only while the last update built a view; the draw checks it before it uses g_xView.
bool g_bUpdated = false;
uint32_t g_uCharacter = kKovanGuidNone;
// The character whose radar was last reported drawn, so that each is reported once.
uint32_t g_uReported = kKovanGuidNone;
// The grenade warnings' variables, which nothing else registers.
std::array<bool, kBHGrenadeWarnings> g_abGrenadeIndicators{};

// The name of the indicator variable numbered from 1.
std::string IndicatorVar(const char* format, int32_t number) {
  // The longest name in use, a grenade indicator with a one-digit number, has 26 characters. A
  // name too long for the buffer would be cut short, not written past the end.
  char name[48];
  std::snprintf(name, sizeof(name), format, number);
  return name;
}

// Each variable is bound to the address of its slot in g_abGrenadeIndicators, so that array has to
// stay in static storage. The existence check lets a second install pass without registering a
// name again.
void RegisterGrenadeIndicators() {
  for (int32_t i = 0; i < kBHGrenadeWarnings; ++i) {
    const std::string name = IndicatorVar(kGrenadeIndicatorVar, i + 1);
    // Copying character by character widens the name correctly only because it is plain ASCII.
    const std::u16string wide(name.begin(), name.end());
    if (!Kovan_Console_VarExists(wide.c_str()))
      Kovan_Console_RegisterBoolVar(wide.c_str(), &g_abGrenadeIndicators[static_cast<size_t>(i)], kPermanentScope, 0);
  }
}

// Slot i drives the variable numbered i + 1. Marks that are off are written too, which is what
// switches a variable off again once its mark has ended.
template <size_t N>
void PublishMarks(const char* format, const std::array<BH_ScreenMark, N>& marks) {
  for (size_t i = 0; i < N; ++i)
    Kovan_Console_SetVarBool(IndicatorVar(format, static_cast<int32_t>(i) + 1).c_str(), marks[i].m_bOn);
}

// Width and height are held to at least 1, so a back buffer reported as 0 still gives layouts with
// a positive radius.
float ScreenWidth() { return static_cast<float>(std::max(Kovan_PC_GetBackBufferWidth(), 1)); }
float ScreenHeight() { return static_cast<float>(std::max(Kovan_PC_GetBackBufferHeight(), 1)); }

// Everything is measured from the height, so the radar keeps its proportions on a wide screen. At
// a height of 1000 the radius is 120 and the centre (160, 840): the square spans 40 to 280 across
// and 720 to 960 down.
BH_RadarLayout RadarLayout() {
  BH_RadarLayout layout;
  layout.m_fRadius = kRadarShare * ScreenHeight();
  layout.m_fCentreX = kRadarMargin * ScreenHeight() + layout.m_fRadius;
  layout.m_fCentreY = ScreenHeight() * (1.0f - kRadarMargin) - layout.m_fRadius;
  layout.m_fMarkWidth = layout.m_fMarkHeight = kBlipPixels;
  return layout;
}

// Only the centre depends on the width; the radius follows the height. A screen of 1600 by 1000
// gives the centre (800, 500) and a radius of 300.
BH_RadarLayout RingLayout() {
  BH_RadarLayout ring;
  ring.m_fCentreX = 0.5f * ScreenWidth();
  ring.m_fCentreY = 0.5f * ScreenHeight();
  ring.m_fRadius = kRingShare * ScreenHeight();
  ring.m_fMarkWidth = ring.m_fMarkHeight = kArrowPixels;
  return ring;
}

float RadarRange() {
  const float range = Kovan_Console_GetVarFloatA(kRadarRangeVar);
  // A zero or negative setting falls back to the default, so the range is positive whatever the
  // variable holds.
  return range > 0.0f ? range : kDefaultRange;
}

float FieldOfView() {
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetView(0);
  // This is half the horizontal angle, not the whole; 1 stands in when view 0 has no camera or its
  // angle is not positive.
  return camera != nullptr && camera->m_fHorizontalHalfAngle > 0.0f ? camera->m_fHorizontalHalfAngle : 1.0f;
}

// A match's player stands on his record's team; everybody else on his own.
int32_t TeamOf(const BH_ActorClient& actor) {
  const BH_PlayerEntityClient* player = BH_PlayerEntityClient_FindByCharacter(actor.GetGuid());
  // A record that has no team yet falls through to the actor's own team.
  if (player != nullptr && player->GetValue() != kKovanGuidNone) return static_cast<int32_t>(player->GetValue());
  return actor.GetTeam();
}

bool InSight(const Kovan_Vector3& eye, const Kovan_Vector3& target, uint32_t own) {
  const BH_PlayerSightLink& link = BH_PlayerSight_GetLink();
  Kovan_Vector3 direction = target - eye;
  const float length = direction.Length();
  // Without a ray caster the target counts as seen. So does one at the eye itself, which also
  // keeps the division below from dividing by zero.
  if (link.castRay == nullptr || !(length > 0.0f)) return true;
  direction = direction * (1.0f / length);
  BH_SightHit hit;
  // The ray is only as long as the distance to the target, so what stands behind the target cannot
  // hide it; a hit on the way means out of sight.
  return !link.castRay(eye, direction, length, own, true, &hit);
}

std::vector<BH_RadarTarget> Targets(const BH_RadarView& view, uint32_t own) {
  std::vector<BH_RadarTarget> targets;
  for (BH_ActorClient* actor : BH_ClientActor_All()) {
    if (actor->GetGuid() == own) continue;
    BH_RadarTarget target;
    target.m_uGuid = actor->GetGuid();
    if (!actor->GetPosition(&target.m_xPosition)) continue;
    target.m_bAlive = actor->GetHealth() > 0.0f;
    target.m_iTeam = TeamOf(*actor);
    // Rays are cast in a match only, one for each target; in single player the field keeps its
    // default.
    if (view.m_bMultiplayer) target.m_bLineOfSight = InSight(view.m_xPosition, target.m_xPosition, own);
    targets.push_back(target);
  }
  return targets;
}

// A grenade is armed once it has left its thrower's hand.
bool IsArmed(const BH_GrenadeClient& grenade) {
  const BH_HumanClient* thrower = BH_ClientHuman_Find(grenade.GetOwner());
  // A thrower who can no longer be found cannot be holding the grenade, so it counts as armed.
  return thrower == nullptr || thrower->GetHeldObject() != grenade.GetGuid();
}

std::vector<BH_RadarExplosive> Explosives() {
  std::vector<BH_RadarExplosive> explosives;
  for (BH_GrenadeClient* grenade : BH_GrenadeClient_All()) {
    const BH_ThrownObjectTemplate* kind = grenade->GetTemplate();
    if (kind == nullptr) continue;
    BH_RadarExplosive explosive;
    explosive.m_uResource = kind->m_uHash;
    explosive.m_xPosition = grenade->GetPositionRef();
    // Only the template's first blast sets the warning distances, even if the template has others.
    explosive.m_fInnerRadius = kind->m_axBlasts[0].m_fInnerRadius;
    explosive.m_fOuterRadius = kind->m_axBlasts[0].m_fOuterRadius;
    explosive.m_bArmed = IsArmed(*grenade);
    explosives.push_back(explosive);
  }
  return explosives;
}

// Shares the arrows' centre and mark size and changes the radius alone: 200 instead of 300 at a
// height of 1000.
BH_RadarLayout GrenadeRing() {
  BH_RadarLayout ring = RingLayout();
  ring.m_fRadius = kGrenadeRingShare * ScreenHeight();
  return ring;
}

// The colour must come with an empty top byte, since the alpha is ORed into it. Clamping keeps the
// alpha within that byte; 0.5 becomes 127.5 + 0.5 = 128, or 0x80.
uint32_t Argb(uint32_t rgb, float alpha) {
  const float clamped = std::clamp(alpha, 0.0f, 1.0f);
  return static_cast<uint32_t>(clamped * 255.0f + 0.5f) << 24 | rgb;
}

void DrawRadar(const BH_RadarView& view, const BH_RadarLayout& layout) {
  const float side = 2.0f * layout.m_fRadius;
  Kovan_Render_DrawFlatRect(layout.m_fCentreX - layout.m_fRadius, layout.m_fCentreY - layout.m_fRadius, side, side,
                            kFrameColour);
  for (const BH_RadarBlip& blip : g_xRadar.GetBlips()) {
    uint32_t rgb = blip.m_bEnemy ? kEnemyColour : kFriendColour;
    // In a match without teams this overrides both colours; single player keeps enemy and friend
    // apart.
    if (view.m_bMultiplayer && !view.m_bTeamGame) rgb = kEveryoneColour;
    // Offsets count from the radar's centre, and half a blip is taken off to centre the square: an
    // offset of 30 covers 28 to 32. The alpha is scaled by 0.2, so a blip's 2.5 draws half opaque
    // and 5 fully.
    Kovan_Render_DrawFlatRect(layout.m_fCentreX + blip.m_fOffsetX - 0.5f * kBlipPixels,
                              layout.m_fCentreY + blip.m_fOffsetY - 0.5f * kBlipPixels, kBlipPixels, kBlipPixels,
                              Argb(rgb, blip.m_fAlpha * 0.2f));
  }
}

void DrawDamageDirections(const BH_RadarLayout& ring) {
  for (const BH_ScreenMark& mark : g_xRadar.GetDamageMarks()) {
    if (mark.m_bOn) Kovan_Render_DrawFlatRect(mark.m_fX, mark.m_fY, ring.m_fMarkWidth, ring.m_fMarkHeight, kArrowColour);
  }
}

void DrawGrenadeWarnings(const BH_RadarLayout& ring) {
  const auto& marks = g_xRadar.GetGrenadeMarks();
  const auto& arrows = g_xRadar.GetGrenadeArrows();
  // Mark i and arrow i belong to the same warning, so the mark's flag decides for both.
  for (size_t i = 0; i < marks.size(); ++i) {
    if (!marks[i].m_bOn) continue;
    Kovan_Render_DrawFlatRect(marks[i].m_fX, marks[i].m_fY, ring.m_fMarkWidth, ring.m_fMarkHeight,
                              Argb(kGrenadeColour, marks[i].m_fAlpha));
    Kovan_Render_DrawFlatRect(arrows[i].m_fX, arrows[i].m_fY, kGrenadeArrowPixels, kGrenadeArrowPixels,
                              Argb(kGrenadeColour, arrows[i].m_fAlpha));
  }
}

// A hit on the player's character points at its attacker, or back along the blow.
void OnHit(uint32_t victim, const BH_DamageEvent& event) {
  if (victim == kKovanGuidNone || victim != BH_Game_GetLocalPlayerCharacterId()) return;
  BH_ActorClient* owner = BH_ClientActor_Find(victim);
  Kovan_Vector3 at;
  if (owner == nullptr || !owner->GetPosition(&at)) return;
  // The starting guess lies one direction vector back along the blow. It stays in use when the
  // attacker is unknown or is the victim himself, as with his own grenade.
  Kovan_Vector3 source = event.m_xPosition - event.m_xDirection;
  BH_ActorClient* attacker = BH_ClientActor_Find(event.m_auIds[0]);
  if (attacker != nullptr && attacker != owner) attacker->GetPosition(&source);
  g_xRadar.StartDamageDirection(at, source);
}

// The view of this frame; false without a camera or, in a match, while the rules allow no
// radar.
bool BuildView(uint32_t character, BH_RadarView* view) {
  // The view may be partly filled when this returns false, so a caller must not use it then.
  view->m_bMultiplayer = !BH_Game_IsSinglePlayer();
  if (view->m_bMultiplayer && !BH_Multiplayer_Rules().m_bAllowRadar) return false;
  const BH_PlayerSightLink& link = BH_PlayerSight_GetLink();
  if (link.camera == nullptr || !link.camera(&view->m_xPosition, &view->m_xForward)) return false;
  view->m_bTeamGame = view->m_bMultiplayer && BH_Multiplayer_IsTeamGame();
  view->m_fRange = RadarRange();
  view->m_fFieldOfView = FieldOfView();
  if (const BH_ActorClient* own = BH_ClientActor_Find(character)) view->m_iOwnTeam = TeamOf(*own);
  return true;
}

}  // namespace

void BH_PlayerRadar_Install() {
  // The variables are registered before the publish that sets them by name, and the radar is
  // cleared first so that the publish writes every one as off.
  BH_ClientObject_SetHitListener(&OnHit);
  RegisterGrenadeIndicators();
  g_xRadar.Clear();
  BH_PlayerRadar_PublishIndicators(g_xRadar);
}

void BH_PlayerRadar_Remove() {
  // The listener goes first, so no later hit can start an arrow in the cleared radar.
  BH_ClientObject_SetHitListener(nullptr);
  g_xRadar.Clear();
  BH_PlayerRadar_PublishIndicators(g_xRadar);
  g_bUpdated = false;
  g_uReported = kKovanGuidNone;
}

void BH_PlayerRadar_PublishIndicators(const BH_HudRadar& radar) {
  PublishMarks(kDamageHitVar, radar.GetDamageMarks());
  PublishMarks(kGrenadeIndicatorVar, radar.GetGrenadeMarks());
}

BH_HudRadar& BH_PlayerRadar_Get() { return g_xRadar; }

void BH_PlayerRadar_Update(uint32_t character) {
  // Starting from a fresh view keeps the team or match flags of an earlier frame from surviving
  // into this one.
  g_xView = BH_RadarView{};
  g_uCharacter = character;
  g_bUpdated = character != kKovanGuidNone && BuildView(character, &g_xView);
  if (!g_bUpdated) return;
  const float step = Kovan_Time_GetClock().gameDelta;
  // The three updates use the same layout functions as the draw, so the marks fit the frame and
  // rings drawn later.
  g_xRadar.UpdateBlips(g_xView, RadarLayout(), Targets(g_xView, character), step);
  g_xRadar.UpdateDamageDirections(g_xView, RingLayout(), step);
  g_xRadar.UpdateGrenadeWarnings(g_xView, GrenadeRing(), Explosives(), kGrenadeArrowPixels, kGrenadeArrowPixels);
  BH_PlayerRadar_PublishIndicators(g_xRadar);
}

bool BH_PlayerRadar_Draw() {
  if (!g_bUpdated) return false;
  if (!BH_GameVariables_Get().m_bHudRender || Kovan_Console_GetVarBoolA("BH.HUD.ForceNoRender")) return false;
  DrawRadar(g_xView, RadarLayout());
  DrawDamageDirections(RingLayout());
  DrawGrenadeWarnings(GrenadeRing());
  // Headless runs read that the radar is drawn for each character the player is given.
  if (g_uReported != g_uCharacter) {
    g_uReported = g_uCharacter;
    std::printf("hud: radar of character %u drawn with %zu blips\n", g_uCharacter, g_xRadar.GetBlips().size());
    std::fflush(stdout);
  }
  return true;
}
