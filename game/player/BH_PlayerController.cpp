#include "game/player/BH_PlayerController.h"

#include <algorithm>
#include <cstring>

#include "engine/app/input/Kovan_InputBinding.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuPage.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_HumanMoveTable.h"
#include "game/characters/BH_PlayerCoverMoves.h"

namespace {

constexpr float kCrouchThreshold = 0.1f;
constexpr float kLeaveCoverStick = -0.95f;
constexpr float kFlyCameraTeleportThreshold = 0.5f;
// Frame times summed in floats fall a hair short of the interval they add up to; without
// the allowance a 10-a-second weapon at 50 frames a second would fire every sixth frame.
constexpr float kShotAllowance = 1e-4f;

bool Above(float value) { return value > 0.0f; }

int32_t g_iViewMode = 1;

}  // namespace

BH_NightVisionOverlay& BH_NightVisionOverlay_Get() {
  static BH_NightVisionOverlay overlay;
  return overlay;
}

BH_WeaponInfoDisplay& BH_WeaponInfoDisplay_Get() {
  static BH_WeaponInfoDisplay display;
  return display;
}

int32_t BH_ViewMode_Get() { return g_iViewMode; }
void BH_SetViewMode(int32_t mode) { g_iViewMode = mode; }

BH_PlayerController::BH_PlayerController(uint32_t entity, const BH_SprintTuning& tuning)
    : BH_HumanController(entity, kBHPlayerChannels, tuning) {
  Reset();
  BH_NightVisionOverlay_Get().m_eFade = BH_NightVisionFade::kIdle;
  const uint32_t page = Kovan_Hash_NameNoCase(kBHPlayerFadePage);
  if (Kovan_GUIMenu_IsPageLoaded(page)) {
    if (const Kovan_GUIMenu_MenuPage* loaded = Kovan_GUIMenu_FindPage(page))
      BH_PlayerFadeTimings_Read(*loaded, &m_xTimings);
  }
}

namespace {

// The element's animation of the index: its play time and start delay.
void ReadAnimationTiming(Kovan_GUIMenu_Object& element, int32_t index, float* duration, float* delay) {
  const Kovan_GUIMenu_AnimInstance* animation = element.GetAnimation(index);
  if (animation == nullptr) return;
  *duration = animation->GetDuration();
  if (delay != nullptr) *delay = animation->m_fStartDelay;
}

// Over its duration; a zero one shows the element at once.
float FadeLevel(float timer, float duration) { return duration > 0.0f ? std::min(timer / duration, 1.0f) : 1.0f; }

}  // namespace

void BH_PlayerFadeTimings_Read(const Kovan_GUIMenu_Object& page, BH_PlayerFadeTimings* timings) {
  const struct {
    uint32_t element;
    float* duration;
    float* delay;
  } fades[] = {
      {kBHFadeElementNightVisionIn, &timings->m_afDurations[0], &timings->m_afDelays[0]},
      {kBHFadeElementNightVisionOut, &timings->m_fOutDuration, &timings->m_fOutDelay},
      {kBHFadeElementOverlay2, &timings->m_afDurations[1], &timings->m_afDelays[1]},
      {kBHFadeElementOverlay3, &timings->m_afDurations[2], &timings->m_afDelays[2]},
      {kBHFadeElementOverlay4, &timings->m_afDurations[3], &timings->m_afDelays[3]},
  };
  for (const auto& fade : fades) {
    if (Kovan_GUIMenu_Object* element = page.FindChild(fade.element))
      ReadAnimationTiming(*element, 0, fade.duration, fade.delay);
  }
  if (Kovan_GUIMenu_Object* info = page.FindChild(kBHFadeElementWeaponInfo)) {
    ReadAnimationTiming(*info, 0, &timings->m_fNameDuration, nullptr);
    ReadAnimationTiming(*info, 1, &timings->m_fSecondDuration, &timings->m_fSecondDelay);
  }
}

void BH_PlayerController::ResetWeaponInfo() {
  m_fInfoClock = m_fInfoSecondTimer = m_fInfoDelayClock = 0.0f;
  BH_WeaponInfoDisplay& display = BH_WeaponInfoDisplay_Get();
  display.m_afLevels[0] = display.m_afLevels[1] = 0.0f;
}

void BH_PlayerController::StepWeaponInfo(float dt) {
  m_fInfoClock += dt;
  m_fInfoDelayClock += dt;
  if (m_fInfoDelayClock >= m_xTimings.m_fSecondDelay) m_fInfoSecondTimer += dt;
  BH_WeaponInfoDisplay& display = BH_WeaponInfoDisplay_Get();
  display.m_afLevels[0] = FadeLevel(m_fInfoClock, m_xTimings.m_fNameDuration);
  display.m_afLevels[1] = FadeLevel(m_fInfoSecondTimer, m_xTimings.m_fSecondDuration);
}

void BH_PlayerController::ShowSelectedWeapon(const BH_ControlledCharacter& character) {
  m_uSelectedHudId = character.GetWeapon().m_uHudId;
  BH_WeaponInfoDisplay& display = BH_WeaponInfoDisplay_Get();
  if (m_uSelectedHudId == display.m_uShownHudId) return;
  display.m_uShownHudId = m_uSelectedHudId;
  ResetWeaponInfo();
}

void BH_PlayerController::Reset() {
  BH_HumanController::Reset();
  if (g_iViewMode < 1 || g_iViewMode > 3) g_iViewMode = 1;
}

void BH_PlayerController::Update(BH_ControlledCharacter& character, const BH_ControlFrame& frame) {
  // Before a match's play starts the weapon keys are as still as the movement keys.
  if (!frame.m_bMatchBlocksPlay) UpdateWeaponInput(character, frame.m_fDt);
  BH_HumanController::Update(character, frame);
}

void BH_PlayerController::UpdateWeaponInput(BH_ControlledCharacter& character, float dt) {
  const BH_ControlledWeapon weapon = character.GetWeapon();
  if (!weapon.m_bExists) return;
  const bool ladder = character.IsOnLadder();
  const bool sprinting = character.IsSprinting();
  const bool swap = character.IsSwapPending();
  const bool ready = !weapon.m_bOutOfAmmo && !sprinting && !ladder && !swap && !weapon.m_bFireBlocked;
  const bool reloadBlocked = weapon.m_bOutOfAmmo || ladder || sprinting;
  if (Above(GetInputAction(kBHChannelReload)) && !IsInputDisabled() && !reloadBlocked) {
    character.SetRequests(kBHRequestReload, true);
  }
  UpdateFire(character, weapon, ready);
  m_fSinceLastShot += dt;
  UpdatePickUp(character);
  UpdateThrow(character);
  if ((character.GetRequests() & kBHRequestThrow) == 0) {
    character.SetRequests(kBHRequestKillMove, Above(GetInputAction(kBHChannelKillMove)));
  }
  UpdateAim(character);
}

// A semi-automatic weapon fires at most at its rate however fast the taps come; an empty
// one gives way to the next weapon with rounds.
void BH_PlayerController::UpdateFire(BH_ControlledCharacter& character, const BH_ControlledWeapon& weapon,
                                     bool ready) {
  const bool enabled = !IsInputDisabled();
  if (weapon.m_bAutomatic) {
    const bool fire = Above(GetInputAction(kBHChannelFireHeld)) && enabled && ready;
    character.SetRequests(kBHRequestFire, fire);
    if (!fire && weapon.m_bOutOfAmmo && Above(GetInputAction(kBHChannelFire))) SwapToNextWeapon(character);
    return;
  }
  if (!Above(GetInputAction(kBHChannelFire))) return;
  const float interval = weapon.m_fShotsPerSecond > 0.0f ? 1.0f / weapon.m_fShotsPerSecond : 0.0f;
  if (m_fSinceLastShot + kShotAllowance >= interval && enabled && ready) {
    character.SetRequests(kBHRequestFire, true);
    m_fSinceLastShot = 0.0f;
  } else if (weapon.m_bOutOfAmmo) {
    SwapToNextWeapon(character);
  }
}

void BH_PlayerController::SwapToNextWeapon(BH_ControlledCharacter& character) {
  if (character.IsSwapPending()) return;
  if (character.IsPeeking()) {
    character.SetRequests(kBHRequestReload, false);
    Defer(character, kBHChannelWeaponSwap);
    return;
  }
  if (!character.SwapToNextWeapon()) return;
  character.SetRequests(kBHRequestReload, false);
  ShowSelectedWeapon(character);
  m_fSinceLastShot = kBHNoShotYet;
}

// The menu key with swap, previous or next; none without the menu key or while the
// match's HUD page is shown over play.
int32_t BH_PlayerController::ReadWeaponMenuCode() {
  if (IsMatchHudPageShown() || !Above(GetInputAction(kBHChannelWeaponMenu))) return kBHWeaponMenuNone;
  for (int32_t code : {kBHChannelWeaponSwap, kBHChannelWeaponPrevious, kBHChannelWeaponNext}) {
    if (Above(GetInputAction(code))) return code;
  }
  return kBHWeaponMenuNone;
}

bool BH_PlayerController::IsWeaponMenuBlocked(const BH_ControlledCharacter& character,
                                              bool inCoverMove) const {
  return inCoverMove || character.IsOnLadder() || character.IsSwapPending() ||
         (character.GetRequests() & (kBHRequestKillMove | kBHRequestPickUp)) != 0;
}

// A cover move other than the idle and the reload holds a swap back until the character is
// idle in cover again; once out of cover nothing holds it, and it is made at once.
int32_t BH_PlayerController::UpdateWeaponMenu(BH_ControlledCharacter& character, float dt) {
  const uint32_t move = character.GetCurrentMoveId();
  const bool inCoverMove =
      character.IsInCoverMode() && move != kBHMoveIdleInCoverPlayer && move != kBHMoveReloadInCover;
  const int32_t code = ReadWeaponMenuCode();
  if (inCoverMove && code != kBHWeaponMenuNone) Defer(character, code);
  const bool blocked = IsWeaponMenuBlocked(character, inCoverMove);
  StepWeaponInfo(dt);
  if (!m_bDeferred) {
    if (blocked || code == kBHWeaponMenuNone) return code;
    m_fSinceLastShot = kBHNoShotYet;
    if (character.StepWeaponMenu(code)) {
      character.SetRequests(kBHRequestReload, false);
      ShowSelectedWeapon(character);
    }
    return code;
  }
  if (!character.IsInCoverMode() || move == kBHMoveIdleInCoverPlayer) {
    character.StepWeaponMenu(m_iDeferredCode);
    ClearDeferred(character);
  }
  return code;
}

void BH_PlayerController::Defer(BH_ControlledCharacter& character, int32_t code) {
  m_bDeferred = true;
  m_iDeferredCode = code;
  character.SetDeferredSwap(true);
}

void BH_PlayerController::ClearDeferred(BH_ControlledCharacter& character) {
  m_bDeferred = false;
  m_iDeferredCode = kBHWeaponMenuNone;
  character.SetDeferredSwap(false);
}

void BH_PlayerController::UpdatePickUp(BH_ControlledCharacter& character) {
  const bool held = Above(GetInputAction(kBHChannelPickUp, true));
  const uint32_t busy = kBHRequestReload | kBHRequestFire;
  const bool allowed = held && !IsInputDisabled() && !character.IsOnLadder() && !character.IsSwapPending() &&
                       (character.GetRequests() & busy) == 0;
  character.SetRequests(kBHRequestPickUp, allowed);
}

// The throw key asks for a throw of the selected explosive only while it is at rest,
// nothing else is in use, a cover action may start and the explosive itself allows it;
// the request lasts the frame the key gives.
void BH_PlayerController::UpdateThrow(BH_ControlledCharacter& character) {
  const BH_CarriedEquipment equipment = character.GetEquipment();
  const bool ready = equipment.m_bExplosive && equipment.m_iExplosiveState == kBHItemStateAtRest;
  const bool throwing = ready && !IsInputDisabled() && Above(GetInputAction(kBHChannelThrow)) &&
                        !IsEquipmentBusy(character) && character.CanStartCoverAction() &&
                        equipment.m_bExplosiveThrowable;
  character.SetRequests(kBHRequestThrow, throwing);
}

void BH_PlayerController::UpdateAim(BH_ControlledCharacter& character) {
  const bool aiming = (character.GetRequests() & kBHRequestAim) != 0;
  if (!aiming) {
    const int32_t channel = IsAimHoldMode() ? kBHChannelAimHold : kBHChannelAimStart;
    if (Above(GetInputAction(channel)) && !character.IsOnLadder() && !character.IsSwapPending() &&
        !IsInputDisabled()) {
      character.SetAiming(true);
    }
  } else if (IsAimHoldMode() ? GetInputAction(kBHChannelAimHold) == 0.0f
                             : Above(GetInputAction(kBHChannelAimStop))) {
    character.SetAiming(false);
  }
}

void BH_PlayerController::UpdateMoveActions(BH_ControlledCharacter& character, const BH_ControlFrame& frame) {
  const bool blocked = character.IsOnLadder() || character.IsInCoverMode();
  if (GetInputAction(kBHChannelCrouch) > kCrouchThreshold && !blocked) character.ToggleCrouch();
  character.SetRequests(kBHRequestUse, Above(GetInputAction(kBHChannelUse)));
  character.SetRequests(kBHRequestMantle, Above(GetInputAction(kBHChannelMantle)));
  UpdateCoverToggle(character);
  // Letting go of fire while the fly camera flies asks to put the character where it is.
  if (GetFlyCamInputAction(kBHChannelFireReleased) > kFlyCameraTeleportThreshold) m_bFlyCameraTeleport = true;
  UpdateNightVision(character, frame.m_fDt);
  UpdateWeaponMenu(character, frame.m_fDt);
  UpdateViewToggle();
}

// The toggle is asked for only with the goggles carried and nothing else in use; the
// goggles' switch starts the overlay's fade.
void BH_PlayerController::UpdateNightVision(BH_ControlledCharacter& character, float dt) {
  if (character.CanToggleNightVision() && !IsEquipmentBusy(character) && !character.IsInCoverMode() &&
      Above(GetInputAction(kBHChannelNightVision, true)) && !IsMatchHudPageShown()) {
    character.SetRequests(kBHRequestReload, false);
    character.SetRequests(kBHRequestNightVisionToggle, true);
  }
  bool on = false;
  if (character.TakeNightVisionSwitch(&on)) SetNightVisionFade(on, false);
  StepNightVisionFade(dt);
}

void BH_PlayerController::SetNightVisionFade(bool fadeIn, bool finished) {
  BH_NightVisionOverlay& overlay = BH_NightVisionOverlay_Get();
  overlay.m_eFade = fadeIn ? BH_NightVisionFade::kIn : BH_NightVisionFade::kOut;
  if (fadeIn) {
    for (int32_t i = 0; i < 4; ++i) {
      overlay.m_afLevels[i] = 0.0f;
      m_afElementTimers[i] = 0.0f;
    }
  }
  m_afElementTimers[0] = 0.0f;
  m_fFadeClock = 0.0f;
  if (finished) overlay.m_eFade = BH_NightVisionFade::kIdle;
}

void BH_PlayerController::StepNightVisionFade(float dt) {
  BH_NightVisionOverlay& overlay = BH_NightVisionOverlay_Get();
  if (overlay.m_eFade == BH_NightVisionFade::kIdle) return;
  m_fFadeClock += dt;
  if (overlay.m_eFade == BH_NightVisionFade::kOut) {
    if (m_fFadeClock < m_xTimings.m_fOutDelay) return;
    m_afElementTimers[0] += dt;
    if (m_afElementTimers[0] > m_xTimings.m_fOutDuration) overlay.m_eFade = BH_NightVisionFade::kIdle;
    return;
  }
  for (int32_t i = 0; i < 4; ++i) {
    if (m_fFadeClock < m_xTimings.m_afDelays[i]) continue;
    m_afElementTimers[i] += dt;
    overlay.m_afLevels[i] = FadeLevel(m_afElementTimers[i], m_xTimings.m_afDurations[i]);
  }
}

// Any view but the normal one goes back to it; the normal one goes to first person.
void BH_PlayerController::UpdateViewToggle() {
  if (Above(GetInputAction(kBHChannelViewToggle))) BH_SetViewMode(g_iViewMode != 1 ? 1 : 0);
}

// Channel 49 takes and leaves cover; pulling the stick fully back also leaves it.
void BH_PlayerController::UpdateCoverToggle(BH_ControlledCharacter& character) {
  if ((character.GetRequests() & kBHRequestNightVisionToggle) != 0) return;
  const bool cover = Above(GetInputAction(kBHChannelCover));
  bool request = false;
  if (character.IsInCover()) {
    request = cover || GetInputAction(kBHChannelForward) < kLeaveCoverStick;
  } else {
    const BH_CarriedEquipment equipment = character.GetEquipment();
    const bool gogglesAtRest = !equipment.m_bGoggles || equipment.m_iGogglesState == kBHItemStateAtRest;
    request = cover && (character.GetRequests() & kBHRequestThrow) == 0 && g_iViewMode == 1 && gogglesAtRest;
  }
  if (!request) return;
  character.SetCoverRequested(true);
  if (character.IsInCover() && (character.GetRequests() & kBHRequestReload) != 0) {
    character.SetRequests(kBHRequestReload, false);
    character.SetRequests(kBHRequestCoverChange, true);
  }
}

bool BH_PlayerController::TakeFlyCameraTeleport() {
  const bool teleport = m_bFlyCameraTeleport;
  m_bFlyCameraTeleport = false;
  return teleport;
}

Kovan_Message* BH_PlayerController::BuildStateMessage(const BH_ControlledCharacter& character) const {
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgControllerState, kBHControllerStateBytes, 0, nullptr);
  if (message == nullptr) return nullptr;
  std::memset(message->m_pPayload, 0, kBHControllerStateBytes);
  character.WriteControllerState(message->m_pPayload);
  return message;
}

void BH_PlayerController::BindThrowKey(int32_t map, int32_t key) {
  GetContext(map).AddKeyBinding(kBHChannelThrow, key, Kovan_Input_KeyBinding::kReleased, 1.0f);
}

void BH_PlayerController::BindMenuKeys(int32_t map, int32_t up, int32_t down, int32_t select) {
  Pressed(map, kBHChannelMenuUp, up);
  Pressed(map, kBHChannelMenuUp + 1, down);
  Pressed(map, kBHChannelMenuUp + 2, select);
}

void BH_PlayerController::ClearMaps() {
  for (int32_t map : {kBHContextNormal, kBHContextLeftHanded, kBHContextCutscene}) {
    Kovan_Input_ActionMap& context = GetContext(map);
    const uint32_t channels = context.GetChannelCount();
    context.FreeChannels();
    context.AllocChannels(channels);
  }
}

void BH_PlayerController::Bind(int32_t map, BH_BindOperation operation, const int32_t* in, int32_t count) {
  int32_t v[5] = {0, 0, 0, 0, 0};
  for (int32_t i = 0; i < count && i < 5; ++i) v[i] = in[i];
  using Op = BH_BindOperation;
  switch (operation) {
    case Op::kMoveKeys:
      return BindMoveKeys(map, v[0], v[1], v[2], v[3]);
    case Op::kMouseLook:
      return BindMouseLook(map);
    case Op::kMoveAxes:
      return BindMoveStick(map, v[0], v[1], v[2] != 0);
    case Op::kLookAxes:
      return BindLookStick(map, v[0], v[1], v[2] != 0);
    case Op::kSprint:
      return BindSprintKey(map, v[0]);
    case Op::kCover:
      return BindCoverKey(map, v[0]);
    case Op::kCrouch:
      return BindCrouchToggleKey(map, v[0]);
    case Op::kGrenade:
      return BindThrowKey(map, v[0]);
    case Op::kFire:
      return BindFireKey(map, v[0]);
    case Op::kZoom:
      return BindAimKeys(map, v[0], v[1], v[2]);
    case Op::kWeaponCycle:
      return BindWeaponMenuKey(map, v[0]);
    case Op::kWeaponUpDown:
      return BindWeaponCycleKeys(map, v[0], v[1]);
    case Op::kInteract:
      return BindKillMoveKey(map, v[0]);
    case Op::kReloadHold:
      return BindReloadKey(map, v[0]);
    case Op::kReloadTap:
      return BindPickUpKey(map, v[0]);
    case Op::kInteractAlt:
      return BindUseKey(map, v[0]);
    case Op::kInteractHold:
      return BindMantleKey(map, v[0]);
    case Op::kNightVision:
      return BindNightVisionKey(map, v[0]);
    case Op::kPause:
      return BindPauseKey(map, v[0]);
    case Op::kObjectives:
      return BindInfoKey(map, v[0]);
    case Op::kMenuNavigation:
      return BindMenuKeys(map, v[0], v[1], v[2]);
    case Op::kSkipCutscene:
      return BindSkipCutsceneKeys(map, v);
  }
}
