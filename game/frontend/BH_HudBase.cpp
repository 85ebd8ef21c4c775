/*
 * Turns the player's condition into what the HUD shows and plays: console variables for its pages,
 * screen effects and sounds. Update opens the player page when it may, refreshes health, flashes
 * and breathing, and then ages the notices; event methods such as OnDamaged and
 * OnObjectiveActivated set the timers and flags that later updates work off. Most effects and
 * sounds are looked up by key in the owner's "Players" properties and go out through
 * BH_HudOutputs. The objective timer, the current objective and the visibility are file-level, so
 * BH_HUD objects share them.
 */
#include "game/frontend/BH_HudBase.h"

#include <algorithm>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuPage.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"
#include "game/frontend/BH_GameVariables.h"
#include "game/frontend/BH_HudPages.h"
#include "game/world/BH_AreaChange.h"
#include "game/world/BH_WorldServices.h"

namespace {

constexpr uint32_t kNoSource = 999;

// "Players" keys.
constexpr uint32_t kDefaultZoomEffectKey = 0x5FCB9B9Au;
constexpr uint32_t kBreathingDelayKey = 0xFBA43C7Bu;
constexpr uint32_t kRecoveryThresholdKey = 0x5DC3D345u;
constexpr uint32_t kLowHealthEffectKey = 0xD3472ADDu;
constexpr uint32_t kLowHealthWeightKey = 0x40564E1Eu;
constexpr uint32_t kHeartbeatKey = 0xC4B6FFA3u;
constexpr uint32_t kDeathEffectKey = 0xF4852999u;
constexpr uint32_t kDeathWeightKey = 0x9CF7D0DAu;
constexpr uint32_t kDeathFadeKey = 0xCDC27429u;
constexpr uint32_t kBreathingStartKey = 0x9B034936u;
constexpr uint32_t kBreathingLoopKey = 0x36913077u;
constexpr uint32_t kBreathingRecoveredKey = 0x4C1518A8u;
constexpr uint32_t kOverlayEffectKey = 0xBF3245B5u;
constexpr uint32_t kOverlayOnKey = 0xA58B6EF4u;
constexpr uint32_t kOverlayLoopKey = 0x87EF45EFu;
constexpr uint32_t kOverlayOffKey = 0xD94795E6u;
constexpr uint32_t kExhaustionEffectKey = 0xE84A91B3u;
constexpr uint32_t kZoomInKey = 0x8712FC32u;
constexpr uint32_t kZoomOutKey = 0x5B4CA1E1u;
// The flash element's page animations.
constexpr int32_t kFlashItemRow = 44;
constexpr uint32_t kHealingAnimation = 0x36244AD8u;
constexpr uint32_t kDamageAnimation = 0x963D126Bu;
constexpr float kHealingFlashThreshold = 10.0f;

float g_fObjectiveTimer = 0.0f;
// 999 stands for no current objective; the constructor and StepNotices put it back.
uint32_t g_uCurrentObjective = 999;
bool g_bVisible = false;

// The HUD writes its variables into their storage: the console may not (they are
// read-only to it), and a variable nobody registered is simply not shown.
void* Storage(const char* name, int32_t type) {
  Kovan_Console_Var* variable = Kovan_Console_FindVarA(name);
  // A name registered with another type counts as missing, so a write through the wrong pointer
  // type cannot happen: the Write helpers drop the value and ReadBool answers false.
  return variable != nullptr && variable->type == type ? variable->value : nullptr;
}
void WriteBool(const char* name, bool value) {
  if (auto* storage = static_cast<bool*>(Storage(name, Kovan_Console_Var::Bool))) *storage = value;
}
void WriteFloat(const char* name, float value) {
  if (auto* storage = static_cast<float*>(Storage(name, Kovan_Console_Var::Float))) *storage = value;
}
void WriteInt(const char* name, int32_t value) {
  if (auto* storage = static_cast<int32_t*>(Storage(name, Kovan_Console_Var::Int))) *storage = value;
}
bool ReadBool(const char* name) {
  const auto* storage = static_cast<const bool*>(Storage(name, Kovan_Console_Var::Bool));
  return storage != nullptr && *storage;
}

constexpr const char* kShow = "BH.HUD.Objectives.Show";
constexpr const char* kShowAdded = "BH.HUD.Objectives.ShowAdded";
constexpr const char* kShowCompleted = "BH.HUD.Objectives.ShowCompleted";
constexpr const char* kShowUpdated = "BH.HUD.Objectives.ShowUpdated";
constexpr const char* kType = "BH.HUD.Objectives.Type";
constexpr const char* kHelperText = "BH.HUD.HelperText.Show";

// Sets the whole notice at once, so flags of the notice before it cannot linger. ShowCompleted is
// cleared in all cases; a finished objective is told by type 3 alone.
void WriteNotice(int32_t type, bool show, bool added, bool updated) {
  WriteInt(kType, type);
  WriteBool(kShow, show);
  WriteBool(kShowAdded, added);
  WriteBool(kShowUpdated, updated);
  WriteBool(kShowCompleted, false);
}

bool AnyNoticeShown() {
  return ReadBool(kShow) || ReadBool(kShowAdded) || ReadBool(kShowCompleted) || ReadBool(kShowUpdated);
}

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

bool IsCutscenePlaying() { return BH_WorldServices_Get().IsCutscenePlaying(); }

void RestartFlashAnimation(uint32_t animation) {
  Kovan_GUIMenu_Object* flash = BH_HUD_GetMenuItem(kFlashItemRow, 0, true);
  Kovan_GUIMenu_AnimInstance* running = flash != nullptr ? flash->FindAnimation(animation) : nullptr;
  // The flash is decoration: with no element or no such animation loaded, the callers carry on
  // with their timers and effects.
  if (running == nullptr) return;
  // Rewound first, so a second hit during a running flash shows it again from its start.
  running->Rewind();
  running->m_bPlaying = true;
}

}  // namespace

// When the event is not found the handle is left as it was, so a caller's -1 still means that
// nothing is playing.
bool BH_HudOutputs::PlaySound(uint32_t sound, int32_t* handle) {
  Kovan_SoundEvent* event = Kovan_SoundEvent_Find(sound);
  if (event == nullptr) return false;
  Kovan_SoundEvent_Play(event, handle, nullptr, 1.0f, kNoSource);
  return true;
}
// Takes the handle by pointer to set it back to -1, which makes a second stop on the same slot do
// nothing.
void BH_HudOutputs::StopSound(int32_t* handle, float fadeSeconds) {
  if (*handle != -1) Kovan_SoundEvent_Stop(handle, fadeSeconds);
  *handle = -1;
}
bool BH_HudOutputs::IsSoundPlaying(int32_t handle) { return handle != -1 && Kovan_SoundEvent_IsPlaying(handle); }
void BH_HudOutputs::SetEffect(uint32_t effect, float weight, float fadeSeconds) {
  BH_Fsfx_Start(effect, weight, fadeSeconds);
}

BH_HudOutputs& BH_HudOutputs_Default() {
  static BH_HudOutputs outputs;
  return outputs;
}

float BH_HUD_GetObjectiveTimer() { return g_fObjectiveTimer; }
uint32_t BH_HUD_GetCurrentObjectiveId() { return g_uCurrentObjective; }

BH_HUD::BH_HUD(const BH_HudOwner& owner, BH_HudOutputs& outputs)
    : m_rxOutputs(outputs), m_uOwnerGuid(owner.m_uGuid), m_uResource(owner.m_uResource) {
  if (const Kovan_PropertySet* layout = Kovan_PropertySet_Find(kBHHudHealthCategory, m_uResource)) {
    // A layout without segments keeps the built-in five rather than divide by nothing.
    const int32_t segments = layout->GetInt(kBHHudHealthSegmentsKey, m_iSegments);
    if (segments > 0) m_iSegments = segments;
    // Uses the segment count settled just above: a total of 100 over 5 segments gives 20 each.
    // Without a total in the layout, the built-in size per segment comes out unchanged.
    m_fPerSegment = layout->GetFloat(kBHHudHealthTotalKey, m_fPerSegment * static_cast<float>(m_iSegments)) /
                    static_cast<float>(m_iSegments);
  }
  m_fBreathingDelay = PlayersFloat(kBreathingDelayKey, 0.0f);
  m_fRecoveryThreshold = PlayersFloat(kRecoveryThresholdKey, 0.0f);
  if (const Kovan_PropertySet* players = Kovan_PropertySet_Find(kBHPlayersCategory, m_uResource))
    m_uDefaultZoomEffect = players->GetHash(kDefaultZoomEffectKey, 0);
  m_uZoomEffect = m_uDefaultZoomEffect;
  // The notice variables and file-level values outlive a HUD, so a new one clears what the last
  // one left showing.
  WriteNotice(0, false, false, false);
  WriteBool(kHelperText, false);
  g_fObjectiveTimer = 0.0f;
  g_uCurrentObjective = 999;
}

BH_HUD::~BH_HUD() {
  // Looping sounds would play on without their owner, so the held handles are stopped at once,
  // with no fade.
  for (int32_t& handle : m_aiSounds) m_rxOutputs.StopSound(&handle, 0.0f);
  if (BH_HUD_IsPageOpen(kBHHudPlayerPage)) BH_HUD_ClosePage(kBHHudPlayerPage);
}

float BH_HUD::PlayersFloat(uint32_t key, float fallback) const {
  const Kovan_PropertySet* players = Kovan_PropertySet_Find(kBHPlayersCategory, m_uResource);
  return players != nullptr ? players->GetFloat(key, fallback) : fallback;
}

// Returns false when the key is absent or holds 0. Without a handle the sound is fire-and-forget:
// its handle goes into a local and nothing can stop it later.
bool BH_HUD::PlayKey(uint32_t key, int32_t* handle) {
  const Kovan_PropertySet* players = Kovan_PropertySet_Find(kBHPlayersCategory, m_uResource);
  const uint32_t sound = players != nullptr ? players->GetHash(key, 0) : 0;
  if (sound == 0) return false;
  int32_t once = -1;
  return m_rxOutputs.PlaySound(sound, handle != nullptr ? handle : &once);
}

// A weight of 0 is how callers switch an effect off; it takes the same path as starting one.
void BH_HUD::SetKeyEffect(uint32_t key, float weight, float fadeSeconds) {
  const Kovan_PropertySet* players = Kovan_PropertySet_Find(kBHPlayersCategory, m_uResource);
  const uint32_t effect = players != nullptr ? players->GetHash(key, 0) : 0;
  if (effect != 0) m_rxOutputs.SetEffect(effect, weight, fadeSeconds);
}

// The envelope's times are the effect list's business; the HUD starts it at its weight
// over its fade-in.
void BH_HUD::PlayTimedEffect(uint32_t nameKey, uint32_t weightKey, uint32_t fadeInKey, uint32_t, uint32_t) {
  // A missing weight counts as full strength and a missing fade-in as immediate.
  SetKeyEffect(nameKey, PlayersFloat(weightKey, 1.0f), PlayersFloat(fadeInKey, 0.0f));
}

void BH_HUD::Update(const BH_HudOwner& owner) {
  // Only a loaded page is asked for: opening by row clears the freeze-time cheat, which
  // a missing page would do every frame.
  if (Kovan_GUIMenu_IsPageLoaded(BH_HUD_GetPageHash(kBHHudPlayerPage)) && !BH_HUD_IsPageOpen(kBHHudPlayerPage) &&
      owner.m_fHealth > 0.0f && !IsCutscenePlaying() && !BH_GameFlow_GetOutcome().m_bLevelComplete) {
    // The banner overlay is hidden before the player page opens, so the two do not show together
    // at that moment.
    BH_Seams_Get().m_pxHud->HideOverlay(kBHHudBannerPage);
    BH_HUD_OpenPage(kBHHudPlayerPage);
  }
  UpdateEffects(owner);
  // A finished area sound gives its slot back as -1, the mark for a free slot.
  if (m_aiSounds[AreaOneShot] != -1 && !m_rxOutputs.IsSoundPlaying(m_aiSounds[AreaOneShot]))
    m_aiSounds[AreaOneShot] = -1;
  StepNotices(BH_Seams_Get().m_pxPlatform->GetGameFrameTime());
}

// Ages the objective notice and the helper text on separate timers, so one can run out while the
// other stays. The shown flags themselves switch the timers on: with no flag set, a timer is held
// at 0.
void BH_HUD::StepNotices(float gameSeconds) {
  if (AnyNoticeShown()) {
    g_fObjectiveTimer += gameSeconds;
    if (g_fObjectiveTimer >= kBHHudNoticeSeconds) {
      WriteNotice(0, false, false, false);
      g_fObjectiveTimer = 0.0f;
      g_uCurrentObjective = 999;
    }
  } else {
    g_fObjectiveTimer = 0.0f;
    // A type 3 notice raises no flag, so its objective id is dropped here at the next step, while
    // the type value stays as written.
    g_uCurrentObjective = 999;
  }
  if (!ReadBool(kHelperText)) {
    m_fHintTimer = 0.0f;
    return;
  }
  m_fHintTimer += gameSeconds;
  if (m_fHintTimer < kBHHudNoticeSeconds) return;
  WriteBool(kHelperText, false);
  m_fHintTimer = 0.0f;
}

void BH_HUD::WriteHealth(float health) {
  // With 20 health per segment, 50 health is 2.5 segments: whole is 2, part is 0.5, and the five
  // bars read 1, 1, 0.5, 0, 0. Caution comes on below one full segment, here below 20.
  const float segments = health / m_fPerSegment;
  WriteBool("BH.HUD.Caution", segments < 1.0f);
  const float whole = static_cast<float>(static_cast<int32_t>(segments));
  const float part = segments - whole;
  static constexpr const char* kShowNames[] = {"BH.HUD.Health.Show_1", "BH.HUD.Health.Show_2",
                                                "BH.HUD.Health.Show_3", "BH.HUD.Health.Show_4",
                                                "BH.HUD.Health.Show_5"};
  float* parametric = BH_GameVariables_Get().m_afHealthParametric;
  for (int32_t k = 1; k <= 5; ++k) {
    // Shows as many bars as the layout has segments; the page has five, so a larger count shows
    // all five.
    WriteBool(kShowNames[k - 1], m_iSegments > k - 1);
    const float index = static_cast<float>(k - 1);
    parametric[k - 1] = whole > index ? 1.0f : whole == index ? part : 0.0f;
  }
}

// The four bands each fill as health falls through them: 50-100 first, 0-10 last.
void BH_HUD::WriteWarningBands(float health, float maxHealth, bool killMoveAttacker) {
  // Negative health or a maximum of 0 would make the divisions meaningless; the bands then read 0
  // and the overall bar reads full.
  const bool computed = health >= 0.0f && maxHealth > 0.0f;
  const float m = maxHealth;
  // At 30 of 100 health the bands from lowest to highest are 0, 0, 0.8 and 1: the 50-100 band is
  // used up, and the 25-50 band has 5 of its 25 points left.
  const float bands[4] = {
      computed ? 1.0f - Clamp01(health / (0.1f * m)) : 0.0f,
      computed ? 1.0f - Clamp01((health - 0.1f * m) / (0.25f * m - 0.1f * m)) : 0.0f,
      computed ? 1.0f - Clamp01((health - 0.25f * m) / (0.5f * m - 0.25f * m)) : 0.0f,
      computed ? 1.0f - Clamp01((health - 0.5f * m) / (m - 0.5f * m)) : 0.0f,
  };
  WriteFloat("BH.HUD.Health.Warning.0-10", bands[0]);
  WriteFloat("BH.HUD.Health.Warning.10-25", bands[1]);
  WriteFloat("BH.HUD.Health.Warning.25-50", bands[2]);
  WriteFloat("BH.HUD.Health.Warning.50-100", bands[3]);
  WriteFloat("BH.HUD.Health.Parametric", computed ? Clamp01(health / m) : 1.0f);
  const bool stopped = !computed || bands[3] == 0.0f || IsCutscenePlaying() ||
                       (BH_Game_IsSinglePlayer() && killMoveAttacker);
  // The effect grows with the 50-100 band: at 75 of 100 health it runs at half its configured
  // weight, and from 50 down at the full weight. At full health the weight is 0, which switches it
  // off.
  SetKeyEffect(kLowHealthEffectKey, stopped ? 0.0f : PlayersFloat(kLowHealthWeightKey, 0.0f) * bands[3], 0.0f);
}

void BH_HUD::UpdateEffects(const BH_HudOwner& owner) {
  const float gameSeconds = BH_Seams_Get().m_pxPlatform->GetGameFrameTime();
  // Flashes count down in game time and stop at 0, so the flags below go out once the time set by
  // OnHealed or OnDamaged is spent.
  m_fDamageFlash = std::max(0.0f, m_fDamageFlash - gameSeconds);
  m_fHealingFlash = std::max(0.0f, m_fHealingFlash - gameSeconds);
  WriteBool("BH.HUD.Damage.ShowEffect", m_fDamageFlash > 0.0f);
  WriteBool("BH.HUD.Health.ShowEffect", m_fHealingFlash > 0.0f);
  WriteHealth(owner.m_fHealth);
  WriteWarningBands(owner.m_fHealth, owner.m_fMaxHealth, (owner.m_uStateFlags & kBHHudKillMoveAttacker) != 0);
  // The held handle keeps the loop from being started again each update. OnDeath frees it, so the
  // heartbeat returns once the owner has health again.
  if (m_aiSounds[Heartbeat] == -1 && owner.m_fHealth > 0.0f && BH_Game_IsLocalPlayerId(owner.m_uGuid))
    PlayKey(kHeartbeatKey, &m_aiSounds[Heartbeat]);
  // Clears the death effect while the owner is alive, which also covers a return to health without
  // OnHealed.
  if (owner.m_fHealth > 0.0f) SetKeyEffect(kDeathEffectKey, 0.0f, 0.0f);
  StepBreathing(BH_Seams_Get().m_pxPlatform->GetRealFrameTime());
}

// Runs the tired-breathing sounds in real time, not game time. A timer of 0 means no spell is
// under way. During a spell the start sound plays once the delay has passed, then the loop
// follows; when exhaustion ends, the spell is closed and its state reset.
void BH_HUD::StepBreathing(float realSeconds) {
  int32_t& breathing = m_aiSounds[Breathing];
  if (m_bExhausted) {
    if (m_fBreathingTimer == 0.0f) m_rxOutputs.StopSound(&breathing, 0.0f);
    m_fBreathingTimer += realSeconds;
    if (m_fBreathingTimer < m_fBreathingDelay) return;
    if (!m_bBreathingStarted) {
      m_bBreathingStarted = true;
      PlayKey(kBreathingStartKey, &breathing);
    } else if (!m_rxOutputs.IsSoundPlaying(breathing)) {
      // The start sound and the loop share one slot, so the finished sound's handle is released
      // before the loop takes it. The same branch starts the loop again if it ever ends.
      m_rxOutputs.StopSound(&breathing, 0.0f);
      PlayKey(kBreathingLoopKey, &breathing);
    }
    return;
  }
  if (m_fBreathingTimer == 0.0f) return;
  m_rxOutputs.StopSound(&breathing, 0.0f);
  // Short spells end silently. With a delay of 2 seconds and a threshold of 3, the recovery sound
  // needs at least 5 seconds of exhaustion.
  if (m_fBreathingTimer >= m_fBreathingDelay + m_fRecoveryThreshold) PlayKey(kBreathingRecoveredKey);
  m_fBreathingTimer = 0.0f;
  m_bBreathingStarted = false;
}

void BH_HUD::OnHealed(float amount) {
  // Small amounts, such as gradual healing, raise no flash; exactly 10 is still too little. The
  // death effect below is cleared for any amount.
  if (amount > kHealingFlashThreshold) {
    RestartFlashAnimation(kHealingAnimation);
    m_fHealingFlash = kBHHudFlashSeconds;
    PlayTimedEffect(0x3815CF2Fu, 0x4C2C8070u, 0x635C84CBu, 0x6C35E9A8u, 0x15F1207Fu);
  }
  SetKeyEffect(kDeathEffectKey, 0.0f, 0.0f);
}

void BH_HUD::OnDamaged(const BH_HudOwner& owner, float amount) {
  // Kill moves and cutscenes stage their own harm, so neither side of a kill move gets the damage
  // flash.
  if (amount <= 0.0f || (owner.m_uStateFlags & (kBHHudKillMoveAttacker | kBHHudKillMoveVictim)) != 0 ||
      IsCutscenePlaying())
    return;
  m_fDamageFlash = kBHHudFlashSeconds;
  RestartFlashAnimation(kDamageAnimation);
  PlayTimedEffect(0x2E52957Eu, 0xF56187BFu, 0x2F7C94DAu, 0x2417DB79u, 0x5E975290u);
}

void BH_HUD::OnDeath(const BH_HudOwner&) {
  SetKeyEffect(kDeathEffectKey, PlayersFloat(kDeathWeightKey, 0.0f), PlayersFloat(kDeathFadeKey, 0.0f));
  m_rxOutputs.StopSound(&m_aiSounds[Heartbeat], 0.0f);
  // Cleared before the step, so StepBreathing takes its ending branch now and no breathing loop
  // runs on after death.
  m_bExhausted = false;
  StepBreathing(BH_Seams_Get().m_pxPlatform->GetRealFrameTime());
  BH_HUD_ClosePage(kBHHudPlayerPage);
}

void BH_HUD::StartOverlay() {
  SetKeyEffect(kOverlayEffectKey, 1.0f, 0.3f);
  PlayKey(kOverlayOnKey);
  // The loop's handle is kept because StopOverlay needs it; the switch-on sound ends by itself.
  PlayKey(kOverlayLoopKey, &m_aiSounds[OverlayLoop]);
}

void BH_HUD::StopOverlay() {
  SetKeyEffect(kOverlayEffectKey, 0.0f, 0.3f);
  PlayKey(kOverlayOffKey);
  m_rxOutputs.StopSound(&m_aiSounds[OverlayLoop], 0.0f);
}

void BH_HUD::StartExhaustion() {
  SetKeyEffect(kExhaustionEffectKey, 1.0f, 0.5f);
  // Sets the flag alone; the breathing sounds begin from StepBreathing at the next update.
  m_bExhausted = true;
}

void BH_HUD::StopExhaustion() {
  SetKeyEffect(kExhaustionEffectKey, 0.0f, 0.5f);
  m_bExhausted = false;
}

void BH_HUD::ZoomIn(const BH_HudOwner&) {
  // An effect of 0 means none is set; the zoom sound plays either way. ZoomOut fades the same
  // effect back to weight 0.
  if (m_uZoomEffect != 0) m_rxOutputs.SetEffect(m_uZoomEffect, 1.0f, 0.1f);
  PlayKey(kZoomInKey);
}

void BH_HUD::ZoomOut(const BH_HudOwner&) {
  if (m_uZoomEffect != 0) m_rxOutputs.SetEffect(m_uZoomEffect, 0.0f, 0.1f);
  PlayKey(kZoomOutKey);
}

// Picks the notice from the objective's state: state 1 with sub-kind 0 is shown as added, state 1
// with sub-kind 1 as updated, and a completed state 2 as type 3. Other combinations, and
// objectives of another team, leave the current notice and its timer untouched.
void BH_HUD::OnObjectiveActivated(const BH_HudOwner& owner, const BH_HudObjective& objective) {
  if (objective.m_iTeam != owner.m_iTeam) return;
  if (objective.m_iState == 1 && objective.m_iSubKind == 0) {
    WriteNotice(1, true, true, false);
  } else if (objective.m_iState == 1 && objective.m_iSubKind == 1) {
    WriteNotice(2, true, false, true);
  } else if (objective.m_iState == 2 && objective.m_bCompleted) {
    // A completed objective raises no flag: the pages show type 3 by themselves.
    WriteNotice(3, false, false, false);
  } else {
    return;
  }
  // Restarts the time, so a notice that replaces another gets its full showing.
  g_fObjectiveTimer = 0.0f;
  g_uCurrentObjective = objective.m_uId;
}

void BH_HUD::ShowObjectiveUpdated() {
  // A timer above 0 means a notice has already been up for a step, and that one is not cut short.
  // OnObjectiveActivated has no such test and does replace it.
  if (g_fObjectiveTimer > 0.0f) return;
  WriteNotice(2, false, false, true);
  g_fObjectiveTimer = 0.0f;
}

void BH_HUD::ShowObjectiveReminder(const BH_HudOwner& owner, const BH_HudObjective* current) {
  // A reminder gives way to a running notice and needs both a team and an objective to point at.
  if (owner.m_iTeam == kBHHudNoTeam || current == nullptr || g_fObjectiveTimer > 0.0f) return;
  WriteNotice(4, true, false, false);
  g_fObjectiveTimer = 0.0f;
  g_uCurrentObjective = current->m_uId;
}

void BH_HUD::ShowHelperText() {
  // Starting from 0 gives the text its full time even when it was already on show.
  m_fHintTimer = 0.0f;
  WriteBool(kHelperText, true);
}

void BH_HUD_SetVisible(bool visible) {
  // Acts on changes alone. The flag starts false, so a first call with false leaves the page as it
  // is.
  if (visible == g_bVisible) return;
  g_bVisible = visible;
  if (Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_FindPage(BH_HUD_GetPageHash(kBHHudPlayerPage)))
    page->SetHidden(!visible);
}

bool BH_HUD_IsVisible() { return g_bVisible; }

namespace {
// One cue and its sound, given either as a name to hash at lookup or as a ready hash; with a name
// set, m_uSound is ignored.
struct CueRow {
  BH_SoundCue m_eCue;
  const char* m_pcName;  // null: the row holds its hash
  uint32_t m_uSound;
};
constexpr CueRow kCues[] = {
    {BH_SoundCue::TimeLeft10, nullptr, 0x1F746A35u},   {BH_SoundCue::TimeLeft30, nullptr, 0x1F746A73u},
    {BH_SoundCue::TimeLeft60, nullptr, 0x1F746AD0u},   {BH_SoundCue::FriendlyHit, nullptr, 0x4DE4A85Fu},
    {BH_SoundCue::SpecialHit, nullptr, 0x1C682776u},   {BH_SoundCue::WeaponPickup, nullptr, 0xB221B463u},
    {BH_SoundCue::Respawn, nullptr, 0xAF2E2E8Cu},      {BH_SoundCue::Kill, "MP_KILL", 0},
    {BH_SoundCue::HeadshotKill, nullptr, 0xA7715EFFu}, {BH_SoundCue::KillMove, nullptr, 0x43517347u},
};
}  // namespace

// Searches the short table from the top; a cue without a row gives 0.
uint32_t BH_SoundCue_GetSound(BH_SoundCue cue) {
  for (const CueRow& row : kCues)
    if (row.m_eCue == cue) return row.m_pcName != nullptr ? Kovan_Hash_NameNoCase(row.m_pcName) : row.m_uSound;
  return 0;
}

// Plays through the caller's outputs as a one-shot: the handle is dropped on return, so the sound
// cannot be stopped from here.
bool BH_SoundCue_Play(BH_SoundCue cue, BH_HudOutputs& outputs) {
  int32_t once = -1;
  return outputs.PlaySound(BH_SoundCue_GetSound(cue), &once);
}
