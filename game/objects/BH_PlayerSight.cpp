/*
 * Answers, for one character, where the camera's aim lands, who stands there and whose name tags
 * show, and can draw that answer for debugging. BH_PlayerSight_Look asks the installed link table
 * for a camera and a ready weapon, then hands both to Aim and CollectTags, which fill one result
 * by value. The functions named Engine... are the table that serves the running game; everything
 * else reaches the world through g_pxLink alone. The link pointer, the tag angle and the debug
 * switch are the state kept between looks, so a table has to be installed before a look can find
 * anything.
 */
#include "game/objects/BH_PlayerSight.h"

#include <cmath>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderDebugDraw.h"
#include "engine/world/types/Kovan_LevelTextQueue.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_ActorInventory.h"
#include "game/characters/BH_HumanState.h"
#include "game/objects/BH_PlayerEntity.h"

namespace {

// The ground probe starts this far below the aim point, so that it does not meet the
// face the aim ray ended on.
constexpr float kGroundProbeLift = 0.1f;
// Adding a positive multiple of this vector lowers a point, which is how Aim uses it.
const Kovan_Vector3 kDown{0.0f, 1.0f, 0.0f};  // up is -y
// Until the weapon records carry their ranges, every ready weapon reaches this far and
// tags characters this near.
constexpr float kStandInWeaponRange = 100.0f;
constexpr float kStandInTagRange = 30.0f;

// Colours hold alpha in the top byte, then red, green and blue.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kRed = 0xFFFF0000u;
// Registering and removing share this one string, so the two cannot drift apart.
constexpr char16_t kDebugCommand[] = u"PlayerAimDebug";
constexpr float kMinimumCrossArm = 0.1f;
// At a ray length of 5 the share equals the minimum arm (0.02 x 5 = 0.1); only longer rays enlarge
// the cross.
constexpr float kCrossArmShare = 0.02f;

const BH_PlayerSightLink kEmpty{};
// Never null: it points at the empty table until another is installed, so callers test the single
// entries and not the pointer.
const BH_PlayerSightLink* g_pxLink = &kEmpty;
float g_fTagAngle = kBHDefaultTagAngle;
bool g_bDebugDraw = false;

bool CastRay(const Kovan_Vector3& from, const Kovan_Vector3& direction, float length, uint32_t ignored,
             bool levelOnly, BH_SightHit* hit) {
  return g_pxLink->castRay != nullptr && g_pxLink->castRay(from, direction, length, ignored, levelOnly, hit);
}

bool FindCharacter(uint32_t guid, BH_SightCharacter* character) {
  // 999 stands for the level or nobody, so it is turned away before the link is asked.
  return guid != 999 && g_pxLink->character != nullptr && g_pxLink->character(guid, character);
}

BH_FriendOrFoe Judge(const BH_SightCharacter& seen, const BH_SightJudgement& judgement) {
  int32_t team = seen.m_iTeam;
  // Outside single player the team carried by the character is replaced by that of the player
  // controlling it; without a lookup function it becomes -1.
  if (!judgement.m_bSinglePlayer) team = judgement.playerTeamOf != nullptr ? judgement.playerTeamOf(seen.m_uGuid) : -1;
  return BH_PlayerEntity_Judge(judgement.m_bSinglePlayer, judgement.m_iGameMode, team, judgement.m_iOwnTeam);
}

// The aim ray and the character it meets.
void Aim(uint32_t character, const Kovan_Vector3& eye, const Kovan_Vector3& forward, float range,
         const BH_SightJudgement& judgement, BH_PlayerSight* sight) {
  BH_SightHit hit;
  const bool met = CastRay(eye, forward, range, character, false, &hit);
  sight->m_xAimStart = eye;
  // A miss puts the aim point at the full range, so there is a point to drop and draw either way.
  sight->m_xAimPoint = eye + forward * (met ? hit.m_fDistance : range);
  // The face flags count only after a hit. A miss in mid-air therefore also goes looking for
  // ground.
  if (!met || (hit.m_uFaceFlags & kBHAimStaysFace) == 0) {
    BH_SightHit ground;
    const Kovan_Vector3 probe = sight->m_xAimPoint + kDown * kGroundProbeLift;
    // This ray tests the level alone, so a character under the aim point cannot stop it. When it
    // finds no ground the aim point stays where it was.
    if (CastRay(probe, kDown, kKovanRayUnlimited, 999, true, &ground)) sight->m_xAimPoint = sight->m_xAimPoint + kDown * ground.m_fDistance;
  }
  BH_SightCharacter candidate;
  // Leaving here keeps the defaults: target 999, neither friend nor enemy. A hit on the level
  // carries 999 and ends here too.
  if (!met || hit.m_uEntity == character || !FindCharacter(hit.m_uEntity, &candidate)) return;
  // A dead character still stops the aim ray, but does not become the target.
  if (candidate.m_fHealth <= 0.0f) return;
  sight->m_uAimTarget = candidate.m_uGuid;
  const BH_FriendOrFoe judged = Judge(candidate, judgement);
  sight->m_bFriendly = judged.m_bFriendly;
  sight->m_bEnemy = judged.m_bEnemy;
}

bool InTagCone(const Kovan_Vector3& eye, const Kovan_Vector3& forward, const Kovan_Vector3& point, float range) {
  const Kovan_Vector3 offset = point - eye;
  const float distance = offset.Length();
  if (distance > range) return false;
  if (distance == 0.0f) return true;
  // With the angle at 0.01 the half cone is 0.01 x 180 x 0.5 = 0.9 radians.
  const float halfCone = g_fTagAngle * 180.0f * 0.5f;
  // Compares the offset's length along the forward axis with the least the cone allows, which
  // needs a unit forward vector. At 0.9 radians the cosine is about 0.62, so a point 10 away must
  // lie at least 6.2 ahead. The cap at pi matters because the cosine rises again beyond it, and a
  // larger angle would narrow the cone.
  return Kovan_Dot(offset, forward) >= distance * std::cos(std::fmin(halfCone, 3.14159265f));
}

void CollectTags(uint32_t character, const Kovan_Vector3& eye, const Kovan_Vector3& forward, float tagRange,
                 const BH_SightJudgement& judgement, BH_PlayerSight* sight) {
  if (g_pxLink->characters == nullptr) return;
  for (const BH_SightCharacter& seen : g_pxLink->characters()) {
    // Tested before each write, so the index stays inside m_axTags. Once the array is full, later
    // characters get no tag even if they are nearer, as the list is taken in the link's order.
    if (sight->m_iTagCount == kBHMaxNameTags) return;
    if (seen.m_uGuid == character || seen.m_fHealth <= 0.0f || !seen.m_bHasTagMarker) continue;
    if (!InTagCone(eye, forward, seen.m_xTagPoint, tagRange)) continue;
    BH_NameTag& tag = sight->m_axTags[sight->m_iTagCount++];
    tag.m_uGuid = seen.m_uGuid;
    // Only the friend half of the judgement is kept, so a character judged neither friend nor
    // enemy is tagged like an enemy.
    tag.m_bFriendly = Judge(seen, judgement).m_bFriendly;
    tag.m_xWorld = seen.m_xTagPoint;
    if (g_pxLink->toScreen != nullptr) g_pxLink->toScreen(seen.m_xTagPoint, &tag.m_fScreenX, &tag.m_fScreenY);
  }
}

bool DebugCommand(bool value, bool noArgument, bool help) {
  if (help) {
    Kovan_Console_Printf(u"Sets whether the local player's aim ray and name tags are drawn");
    Kovan_Console_Printf(u"Syntax: PlayerAimDebug <true | false>");
    return true;
  }
  // Without an argument the switch is left alone and the command just reports its state.
  if (!noArgument) g_bDebugDraw = value;
  Kovan_Console_Printf(u"Player aim debug: %s.", g_bDebugDraw ? u"on" : u"off");
  return true;
}

// The engine's answers.

bool EngineCamera(Kovan_Vector3* eye, Kovan_Vector3* forward) {
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetView(0);
  if (camera == nullptr) return false;
  *eye = {camera->m_afPosition[0], camera->m_afPosition[1], camera->m_afPosition[2]};
  *forward = {camera->m_afOrientation[0][2], camera->m_afOrientation[1][2], camera->m_afOrientation[2][2]};
  return true;
}

bool EngineReadyWeapon(uint32_t character, float* range, float* tagRange) {
  const BH_ActorClient* actor = BH_ClientActor_Find(character);
  BH_ActorInventory* inventory = actor != nullptr ? actor->GetInventory() : nullptr;
  const BH_ActorItem* weapon = inventory != nullptr ? inventory->Weapons().GetSelectedItem() : nullptr;
  // A dropped weapon may still be the selected item, but it does not count as ready. The outputs
  // are written only on success.
  if (weapon == nullptr || weapon->m_bDropped) return false;
  *range = kStandInWeaponRange;
  *tagRange = kStandInTagRange;
  return true;
}

bool EngineCastRay(const Kovan_Vector3& from, const Kovan_Vector3& direction, float length, uint32_t ignored,
                   bool levelOnly, BH_SightHit* hit) {
  const Kovan_Collision_Ray ray(from, direction, ignored, length);
  const Kovan_Collision_RayResult* result =
      levelOnly ? Kovan_Collision_RayCastEnvironment(ray) : Kovan_Collision_RayCast(ray);
  // A hit at exactly the full length counts as a miss.
  if (result == nullptr || !(result->m_fDistance < length)) return false;
  hit->m_fDistance = result->m_fDistance;
  // Both a level hit and an entity id of 0 are turned into 999, the value the rest of the sight
  // code reads as no character.
  hit->m_uEntity = result->m_bHitEnvironment || result->m_uEntityId == 0 ? 999 : result->m_uEntityId;
  hit->m_uFaceFlags = result->m_uFaceFlags;
  return true;
}

bool Describe(BH_ActorClient& actor, BH_SightCharacter* seen) {
  // Non-human actors are refused before anything is written, which keeps them out of the tags and
  // from being aim targets.
  if (!BH_HumanState_IsHumanType(actor.GetType())) return false;
  seen->m_uGuid = actor.GetGuid();
  seen->m_fHealth = actor.GetHealth();
  seen->m_iTeam = actor.GetTeam();
  Kovan_Animation_HierarchyInstance* model = actor.GetAnimatedInstance();
  Kovan_Matrix33 orientation;
  // The marker call writes the tag point directly; the orientation is required by the call and
  // then dropped. Without a model or marker the character can still be aimed at, but gets no tag.
  seen->m_bHasTagMarker =
      model != nullptr && model->GetMarkerTransform(kBHNameTagMarker, &seen->m_xTagPoint, &orientation, true);
  return true;
}

std::vector<BH_SightCharacter> EngineCharacters() {
  std::vector<BH_SightCharacter> characters;
  for (BH_ActorClient* actor : BH_ClientActor_All()) {
    BH_SightCharacter seen;
    if (Describe(*actor, &seen)) characters.push_back(seen);
  }
  return characters;
}

bool EngineCharacter(uint32_t guid, BH_SightCharacter* character) {
  BH_ActorClient* actor = BH_ClientActor_Find(guid);
  return actor != nullptr && Describe(*actor, character);
}

bool EngineToScreen(const Kovan_Vector3& point, float* x, float* y) {
  float screen[3] = {point.x, point.y, point.z};
  if (!Kovan_RenderCamera_WorldToScreen(screen, true)) return false;
  *x = screen[0];
  *y = screen[1];
  return true;
}

void DrawWorldLine(const Kovan_Vector3& from, const Kovan_Vector3& to, uint32_t colour) {
  const float start[3] = {from.x, from.y, from.z}, end[3] = {to.x, to.y, to.z};
  Kovan_Render_DrawDebugLine(start, end, colour);
}

}  // namespace

// The pointer is kept, not a copy of the table, so the table must outlive its installation.
void BH_PlayerSight_Install(const BH_PlayerSightLink* link) { g_pxLink = link != nullptr ? link : &kEmpty; }

const BH_PlayerSightLink& BH_PlayerSight_GetLink() { return *g_pxLink; }

const BH_PlayerSightLink& BH_PlayerSight_EngineLink() {
  // Being static, this table lasts until the program ends and can be installed by address.
  static const BH_PlayerSightLink kEngine{&EngineCamera,     &EngineReadyWeapon, &EngineCastRay,
                                          &EngineCharacters, &EngineCharacter,   &EngineToScreen};
  return kEngine;
}

void BH_PlayerSight_SetTagAngle(float angle) { g_fTagAngle = angle; }

BH_PlayerSight BH_PlayerSight_Look(uint32_t character, const BH_SightJudgement& judgement) {
  BH_PlayerSight sight;
  Kovan_Vector3 eye, forward;
  float range = 0.0f, tagRange = 0.0f;
  // Any early return hands back a default sight: not aiming, target 999, no tags.
  if (character == 999 || g_pxLink->camera == nullptr || g_pxLink->readyWeapon == nullptr) return sight;
  if (!g_pxLink->camera(&eye, &forward) || !g_pxLink->readyWeapon(character, &range, &tagRange)) return sight;
  sight.m_bAiming = true;
  // The looking character is passed on so that the ray ignores its own body.
  Aim(character, eye, forward, range, judgement, &sight);
  CollectTags(character, eye, forward, tagRange, judgement, &sight);
  return sight;
}

float BH_PlayerSight_CrossArm(const BH_PlayerSight& sight) {
  // A ray of 50 gives 0.02 x 50 = 1; a ray of 3 would give 0.06 and is raised to 0.1.
  return std::fmax(kMinimumCrossArm, kCrossArmShare * (sight.m_xAimPoint - sight.m_xAimStart).Length());
}

uint32_t BH_PlayerSight_AimColour(const BH_PlayerSight& sight) {
  // Enemy is tested first and wins if both flags are set.
  return sight.m_bEnemy ? kRed : sight.m_bFriendly ? kGreen : kWhite;
}

void BH_PlayerSight_DrawDebug(const BH_PlayerSight& sight, const char* (*nameOf)(uint32_t character)) {
  if (!g_bDebugDraw || !sight.m_bAiming) return;
  const uint32_t colour = BH_PlayerSight_AimColour(sight);
  DrawWorldLine(sight.m_xAimStart, sight.m_xAimPoint, colour);
  const float arm = BH_PlayerSight_CrossArm(sight);
  const Kovan_Vector3 arms[] = {{arm, 0, 0}, {0, arm, 0}, {0, 0, arm}};
  // Each vector is one axis, drawn to both sides of the aim point, so a full line is twice the
  // arm.
  for (const Kovan_Vector3& arm : arms) DrawWorldLine(sight.m_xAimPoint - arm, sight.m_xAimPoint + arm, colour);
  Kovan_PC_FlushBatches();
  // The names join the debug messages, which the frame draws next in the debug font.
  for (int32_t i = 0; i < sight.m_iTagCount; ++i) {
    const BH_NameTag& tag = sight.m_axTags[i];
    // nameOf is called for every tag without a null test, so the caller must pass a real function.
    Kovan_DebugMessage_Queue().Add(tag.m_fScreenX, tag.m_fScreenY, 0, tag.m_bFriendly ? kGreen : kRed,
                                   nameOf(tag.m_uGuid));
  }
}

void BH_PlayerSight_SetDebugDraw(bool on) { g_bDebugDraw = on; }

bool BH_PlayerSight_IsDebugDrawOn() { return g_bDebugDraw; }

void BH_PlayerSight_RegisterConsoleCommand() { Kovan_Console_RegisterCommandBool({kDebugCommand, &DebugCommand, 0, 0}); }

void BH_PlayerSight_RemoveConsoleCommand() { Kovan_Console_UnregisterCommand(kDebugCommand); }
