/*
 * Turns one entity's input channels into look, movement and move actions for the character handed
 * to it, and turns key presses into requests that other code collects. Update runs once per
 * control frame: it picks the action map that fits the frame, then reads either the cutscene skip
 * key or the play input, and last the pause, information and time freeze keys. The binders fill
 * the three action maps that those reads draw on. Look speeds and stick ramps come from one tuning
 * record shared by all controllers, while the match HUD page flag is shared across the process.
 */
#include "game/player/BH_CharacterController.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/app/input/Kovan_InputActionStacks.h"
#include "engine/app/input/Kovan_InputBinding.h"
#include "engine/app/input/Kovan_InputState.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/props/Kovan_PropertySet.h"

namespace {

// Radians per degree: the tuning holds its turn and tilt speeds in degrees, so 90 becomes about
// 1.571 before it reaches ApplyLook.
constexpr float kDegrees = 3.14159265358979f / 180.0f;

// The look tuning's keys: by name, or by hash where only the hash is known.
struct TuningKey {
  // When this is null the row is looked up by m_uHash; otherwise the hash is computed from the
  // name and the 0 beside it is ignored.
  const char* m_pszName;
  uint32_t m_uHash;
  // A pointer to member, so a row names the field without being tied to one record; the reader
  // applies it to the live tuning.
  float BH_LookTuning::*m_pField;
};
constexpr TuningKey kLookKeys[] = {
    {"InnerAimAssistMultiplier", 0, &BH_LookTuning::m_fInnerAimAssist},
    {"OuterAimAssistMultiplier", 0, &BH_LookTuning::m_fOuterAimAssist},
    {"LookAssistAngle", 0, &BH_LookTuning::m_fLookAssistAngle},
    {"LookAssistHorizontalMaxSpeed", 0, &BH_LookTuning::m_fLookAssistHorizontalMaxSpeed},
    {"LookAssistVerticalMaxSpeed", 0, &BH_LookTuning::m_fLookAssistVerticalMaxSpeed},
    {"TiltMaxSpeed", 0, &BH_LookTuning::m_fTiltMaxSpeed},
    {"TiltRampUpTime", 0, &BH_LookTuning::m_fTiltRampUpTime},
    {"TiltRampDownTime", 0, &BH_LookTuning::m_fTiltRampDownTime},
    {"TiltExponent", 0, &BH_LookTuning::m_fTiltExponent},
    {nullptr, 0x75b3c58e, &BH_LookTuning::m_fTiltMouseSensitivity},
    {"TurnDefaultMaxSpeed", 0, &BH_LookTuning::m_fTurnDefaultMaxSpeed},
    {"TurnTurboMaxSpeed", 0, &BH_LookTuning::m_fTurnTurboMaxSpeed},
    {"TurnTurboDelay", 0, &BH_LookTuning::m_fTurnTurboDelay},
    {"TurnTurboRampUpTime", 0, &BH_LookTuning::m_fTurnTurboRampUpTime},
    {"TurnRampUpTime", 0, &BH_LookTuning::m_fTurnRampUpTime},
    {"TurnRampDownTime", 0, &BH_LookTuning::m_fTurnRampDownTime},
    {"TurnExponent", 0, &BH_LookTuning::m_fTurnExponent},
    {nullptr, 0x09fcba5c, &BH_LookTuning::m_fTurnMouseSensitivity},
};

}  // namespace

// The record is a function-local static, so its address holds for the rest of the run.
// BindLookStick depends on that, because it hands out pointers to the fields.
BH_LookTuning& BH_LookTuning_Get() {
  static BH_LookTuning tuning;
  return tuning;
}

// On a miss `value` is left untouched, which lets callers pass a field that already holds its
// fallback. The bits are copied without conversion, so the entry must hold a float.
bool BH_ControllerTuning_Find(const Kovan_PropertySet& set, uint32_t key, float* value) {
  Kovan_PropertyVariant found;
  if (set.FindEntry(key, true) == nullptr || !set.Lookup(key, &found)) return false;
  std::memcpy(value, &found.m_uValue, sizeof(float));
  return true;
}

// A null set puts every field back to its built-in default. A real set overwrites just the keys it
// has; the rest keep their current values, which may come from an earlier read and not from the
// defaults.
void BH_LookTuning_Read(const Kovan_PropertySet* set) {
  BH_LookTuning& tuning = BH_LookTuning_Get();
  if (set == nullptr) {
    tuning = BH_LookTuning{};
    return;
  }
  for (const TuningKey& key : kLookKeys) {
    const uint32_t hash = key.m_pszName != nullptr ? Kovan_Hash_NameNoCase(key.m_pszName) : key.m_uHash;
    BH_ControllerTuning_Find(*set, hash, &(tuning.*key.m_pField));
  }
}

// The normal map is registered as the owner's first map and becomes the current one, so the
// cutscene and left-handed maps are later pushed above it.
BH_CharacterController::BH_CharacterController(uint32_t entity, uint32_t channels)
    : m_uEntity(entity), m_xNormal(channels), m_xLeftHanded(channels), m_xCutscene(channels) {
  Reset();
  Kovan_Input_CreateOwner(entity, &m_xNormal);
  m_pxCurrent = &m_xNormal;
}

// The body runs before the members are destroyed, so the owner is removed while the maps it was
// given still exist.
BH_CharacterController::~BH_CharacterController() { Kovan_Input_RemoveOwner(m_uEntity); }

// An index other than the left-handed or cutscene one yields the normal map, so a wrong index
// binds there without any error.
Kovan_Input_ActionMap& BH_CharacterController::GetContext(int32_t index) {
  if (index == kBHContextLeftHanded) return m_xLeftHanded;
  if (index == kBHContextCutscene) return m_xCutscene;
  return m_xNormal;
}

// Clears the movement and the disabled flag only; pending requests, the turbo timer and the
// current map stay as they are.
void BH_CharacterController::Reset() {
  m_xMove = {};
  m_bInputDisabled = false;
}

// Consuming resets the channel only for a value above zero, so a negative reading, such as a stick
// pushed back, is returned but stays in place.
float BH_CharacterController::GetInputAction(int32_t channel, bool consume, bool respectFlyCamera) {
  if ((respectFlyCamera && m_bFlyCamera) || m_pxCurrent == nullptr) return 0.0f;
  const float value = m_pxCurrent->GetValue(channel);
  if (value > 0.0f && consume) m_pxCurrent->ResetChannel(channel);
  return value;
}

float BH_CharacterController::GetFlyCamInputAction(int32_t channel, bool consume) {
  return m_bFlyCamera ? GetInputAction(channel, consume) : 0.0f;
}

// Reading clears the flag, so a press is reported once, and several presses between two calls
// count as one.
bool BH_CharacterController::TakeSkipCutsceneRequest() {
  const bool skip = m_bSkipCutscene;
  m_bSkipCutscene = false;
  return skip;
}

bool BH_CharacterController::TakePauseRequest() {
  const bool pause = m_bPause;
  m_bPause = false;
  return pause;
}

// The comparison with zero is exact, so the slightest look or movement value counts as input.
// Buttons are not considered.
bool BH_CharacterController::IsInputIdle() {
  for (int32_t channel : {kBHChannelTilt, kBHChannelTurn, kBHChannelMouseTilt, kBHChannelMouseTurn,
                          kBHChannelForward, kBHChannelStrafe}) {
    if (GetPlayInput(channel) != 0.0f) return false;
  }
  return true;
}

// The cutscene context goes over whatever is current and comes off again when it ends,
// leaving the left-handed one current when it was before.
void BH_CharacterController::SelectContext(const BH_ControlFrame& frame) {
  if (frame.m_bCutscenePlaying) {
    // The guard keeps the map from being pushed again on each frame of the cutscene, which a
    // single pop could not undo.
    if (m_pxCurrent != &m_xCutscene) m_pxCurrent = Kovan_Input_PushActionMap(m_uEntity, &m_xCutscene);
    return;
  }
  // This pop has to come before the handedness test, which needs the map that was underneath. If
  // left-handed was switched off during the cutscene, the first pop uncovers that map and the
  // branch below takes it off in the same call.
  if (m_pxCurrent == &m_xCutscene) m_pxCurrent = Kovan_Input_PopActionMap(m_uEntity);
  if (frame.m_bLeftHanded && m_pxCurrent != &m_xLeftHanded) {
    m_pxCurrent = Kovan_Input_PushActionMap(m_uEntity, &m_xLeftHanded);
  } else if (!frame.m_bLeftHanded && m_pxCurrent == &m_xLeftHanded) {
    m_pxCurrent = Kovan_Input_PopActionMap(m_uEntity);
  }
}

// Raises the turn limit once the turn input has stayed at or above the threshold, in either
// direction, for longer than the delay. One frame below the threshold restarts the count.
void BH_CharacterController::UpdateTurbo(float dt) {
  const BH_LookTuning& tuning = BH_LookTuning_Get();
  if (std::fabs(GetPlayInput(kBHChannelTurn)) < kBHTurboThreshold) {
    m_fTurboTimer = 0.0f;
  } else {
    m_fTurboTimer += dt;
  }
  m_fTurnMax = tuning.m_fTurnDefaultMaxSpeed;
  if (m_fTurboTimer > tuning.m_fTurnTurboDelay &&
      tuning.m_fTurnTurboMaxSpeed != tuning.m_fTurnDefaultMaxSpeed) {
    const float ramp = tuning.m_fTurnTurboRampUpTime;
    // With a delay of 0.5, a ramp of 1 and a timer of 0.75, f is 0.25, so speeds of 100 and 200
    // give 125. A ramp of zero skips the division and gives the full turbo speed at once.
    const float f =
        ramp > 0.0f ? std::clamp((m_fTurboTimer - tuning.m_fTurnTurboDelay) / ramp, 0.0f, 1.0f) : 1.0f;
    m_fTurnMax = f >= 1.0f ? tuning.m_fTurnTurboMaxSpeed
                           : (1.0f - f) * tuning.m_fTurnDefaultMaxSpeed + f * tuning.m_fTurnTurboMaxSpeed;
  }
}

void BH_CharacterController::Update(BH_ControlledCharacter& character, const BH_ControlFrame& frame) {
  // Set before anything is read, because GetInputAction and GetFlyCamInputAction both test this
  // flag.
  m_bFlyCamera = frame.m_bFlyCamera;
  SelectContext(frame);
  if (frame.m_bCutscenePlaying) {
    // The press is consumed, and it is ignored while the fly camera is on.
    const float skip = GetInputAction(kBHChannelSkipCutscene, true, true);
    if (skip != 0.0f) m_bSkipCutscene = true;
  } else {
    UpdatePlay(character, frame);
  }
  if (GetInputAction(kBHChannelPause) != 0.0f) m_bPause = true;
  UpdateInfo(frame);
  UpdateTimeFreeze(frame);
}

namespace {
// Belongs to no controller, so the page stays as it was when a controller is destroyed and another
// made.
bool g_bMatchHudPageShown = false;
}  // namespace

bool BH_CharacterController::IsMatchHudPageShown() { return g_bMatchHudPageShown; }
void BH_CharacterController::SetMatchHudPageShown(bool shown) { g_bMatchHudPageShown = shown; }

bool BH_CharacterController::TakeInfoRequest() {
  const bool info = m_bInfo;
  m_bInfo = false;
  return info;
}

// A single player's key asks the player HUD for its information; a match's flips its HUD
// page, unless play input is suspended (a page would then open over a menu).
void BH_CharacterController::UpdateInfo(const BH_ControlFrame& frame) {
  if (GetInputAction(kBHChannelInfo) == 0.0f) return;
  if (!frame.m_bMultiplayer) {
    m_bInfo = true;
  } else if (!frame.m_bPaused) {
    g_bMatchHudPageShown = !g_bMatchHudPageShown;
  }
}

// In single player the freeze key stops the game's time and, pressed again (or with the
// clock paused), gives back the time scale it stopped.
void BH_CharacterController::UpdateTimeFreeze(const BH_ControlFrame& frame) {
  if (frame.m_bMultiplayer || GetInputAction(kBHChannelTimeFreeze) == 0.0f) return;
  const float scale = Kovan_Time_GetTimeScale();
  // The stored scale is written only from a running clock, so zero never replaces it. Pressed at
  // 0.5, the key stores 0.5 and stops time; pressed again, it finds 0 and restores 0.5.
  if (frame.m_bPaused || scale == 0.0f) {
    Kovan_Time_SetTimeScale(m_fFrozenTimeScale);
    return;
  }
  m_fFrozenTimeScale = scale;
  Kovan_Time_SetTimeScale(0.0f);
}

void BH_CharacterController::UpdatePlay(BH_ControlledCharacter& character, const BH_ControlFrame& frame) {
  // Must precede ApplyLook, which takes the turn limit computed here.
  UpdateTurbo(frame.m_fDt);
  ApplyLook(character, frame, BH_LookTuning_Get().m_fTiltMaxSpeed * kDegrees, m_fTurnMax * kDegrees);
  // Looking around has already been applied, so these two conditions stop movement and actions
  // only. The stored move is zeroed so that the last one does not linger.
  if (m_bInputDisabled || frame.m_bMatchBlocksPlay) {
    m_xMove = {};
    return;
  }
  UpdateMovement(character, frame);
  // Tested after the movement update, so it sees the state that update left. An open menu holds
  // back the actions but not the movement.
  if (!character.IsActionBlockedByMove() && !frame.m_bMenuBlocksPlay) UpdateMoveActions(character, frame);
}

// Binders ---------------------------------------------------------------------------------

void BH_CharacterController::Pressed(int32_t map, int32_t channel, int32_t key) {
  GetContext(map).AddKeyBinding(channel, key, Kovan_Input_KeyBinding::kPressed, 1.0f);
}

void BH_CharacterController::Held(int32_t map, int32_t channel, int32_t key, float weight) {
  GetContext(map).AddKeyBinding(channel, key, Kovan_Input_KeyBinding::kHeld, weight);
}

void BH_CharacterController::BindMoveStick(int32_t map, int32_t forwardAxis, int32_t strafeAxis,
                                           bool invertForward) {
  Kovan_Input_ActionMap& m = GetContext(map);
  m.AddAxisBinding(kBHChannelForward, forwardAxis, invertForward ? -1.0f : 1.0f, 0.0f, -1.0f,
                   Kovan_Input_AxisBinding::kBoth, 1.0f);
  m.AddAxisBinding(kBHChannelStrafe, strafeAxis, 1.0f, 0.0f, -1.0f, Kovan_Input_AxisBinding::kBoth, 1.0f);
}

// Opposite keys share one channel with opposite weights, matching the sign convention of a two-way
// stick axis.
void BH_CharacterController::BindMoveKeys(int32_t map, int32_t forwardKey, int32_t backKey, int32_t leftKey,
                                          int32_t rightKey) {
  Held(map, kBHChannelForward, forwardKey, 1.0f);
  Held(map, kBHChannelForward, backKey, -1.0f);
  Held(map, kBHChannelStrafe, leftKey, -1.0f);
  Held(map, kBHChannelStrafe, rightKey, 1.0f);
}

// Each key feeds two channels, so one press signals the weapon menu and also gives the direction
// to step.
void BH_CharacterController::BindWeaponCycleKeys(int32_t map, int32_t previousKey, int32_t nextKey) {
  Pressed(map, kBHChannelWeaponMenu, previousKey);
  Pressed(map, kBHChannelWeaponMenu, nextKey);
  Pressed(map, kBHChannelWeaponPrevious, previousKey);
  Pressed(map, kBHChannelWeaponNext, nextKey);
}

void BH_CharacterController::BindWeaponMenuKey(int32_t map, int32_t key) {
  Pressed(map, kBHChannelWeaponMenu, key);
  Pressed(map, kBHChannelWeaponSwap, key);
}

// The stick's ramps follow the live tuning, so that the console changes them at once.
void BH_CharacterController::BindLookStick(int32_t map, int32_t turnAxis, int32_t tiltAxis, bool invertTilt) {
  const BH_LookTuning& t = BH_LookTuning_Get();
  Kovan_Input_ActionMap& m = GetContext(map);
  m.AddAxisBindingLinked(kBHChannelTurn, turnAxis, 1.0f, &t.m_fTurnRampUpTime, &t.m_fTurnRampDownTime,
                         Kovan_Input_AxisBinding::kBoth, &t.m_fTurnExponent);
  // Positive tilt is what the up key gives in BindLookKeys; the stick axis is therefore negated
  // unless the player inverts it.
  m.AddAxisBindingLinked(kBHChannelTilt, tiltAxis, invertTilt ? 1.0f : -1.0f, &t.m_fTiltRampUpTime,
                         &t.m_fTiltRampDownTime, Kovan_Input_AxisBinding::kBoth, &t.m_fTiltExponent);
}

void BH_CharacterController::BindLookKeys(int32_t map, int32_t upKey, int32_t downKey, int32_t leftKey,
                                          int32_t rightKey) {
  Held(map, kBHChannelTilt, upKey, 1.0f);
  Held(map, kBHChannelTilt, downKey, -1.0f);
  Held(map, kBHChannelTurn, leftKey, -1.0f);
  Held(map, kBHChannelTurn, rightKey, 1.0f);
}

// Unlike the stick's, these sensitivities are passed as plain values, so bindings already made do
// not follow a later tuning change.
void BH_CharacterController::BindMouseLook(int32_t map) {
  const BH_LookTuning& t = BH_LookTuning_Get();
  Kovan_Input_ActionMap& m = GetContext(map);
  m.AddAxisBinding(kBHChannelMouseTurn, kKovanInputAxisMouseX, t.m_fTurnMouseSensitivity, 0.0f, -1.0f,
                   Kovan_Input_AxisBinding::kBoth, 1.0f);
  m.AddAxisBinding(kBHChannelMouseTilt, kKovanInputAxisMouseY, -t.m_fTiltMouseSensitivity, 0.0f, -1.0f,
                   Kovan_Input_AxisBinding::kBoth, 1.0f);
}

// Start and stop respond to a press, while the hold channel follows its key for as long as it is
// down.
void BH_CharacterController::BindAimKeys(int32_t map, int32_t aimKey, int32_t stopKey, int32_t holdKey) {
  Pressed(map, kBHChannelAimStart, aimKey);
  Pressed(map, kBHChannelAimStop, stopKey);
  Held(map, kBHChannelAimHold, holdKey);
}

// The first key is bound unconditionally; a 0 among the other four marks an empty slot. The array
// must have five entries, since the parameter is really a pointer and its size goes unchecked.
void BH_CharacterController::BindSkipCutsceneKeys(int32_t map, const int32_t keys[5]) {
  Pressed(map, kBHChannelSkipCutscene, keys[0]);
  for (int32_t i = 1; i < 5; ++i) {
    if (keys[i] != 0) Pressed(map, kBHChannelSkipCutscene, keys[i]);
  }
}

// False only when the detonator, goggles and explosive are all carried and at rest and the
// explosive is not busy. A character with just two of the three therefore counts as busy.
bool BH_CharacterController::IsEquipmentBusy(const BH_ControlledCharacter& character) {
  const BH_CarriedEquipment e = character.GetEquipment();
  const bool atRest = e.m_bDetonator && e.m_iDetonatorState == kBHItemStateAtRest && e.m_bGoggles &&
                      e.m_iGogglesState == kBHItemStateAtRest && e.m_bExplosive &&
                      e.m_iExplosiveState == kBHItemStateAtRest && !e.m_bExplosiveBusy;
  return !atRest;
}
