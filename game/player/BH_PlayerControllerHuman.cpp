#include "game/player/BH_PlayerControllerHuman.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/physics/queries/Kovan_LineRegistry.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"
#include "game/characters/BH_ActorBody.h"
#include "game/characters/BH_ActorInventory.h"
#include "game/items/BH_Detonator.h"
#include "game/items/BH_NightVision.h"
#include "game/items/BH_ThrownExplosive.h"
#include "game/items/BH_Torch.h"
#include "game/items/BH_Weapon.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_CharacterLocomotion.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_HumanCoverController.h"
#include "game/characters/BH_HumanCoverOps.h"
#include "game/characters/BH_HumanItems.h"
#include "game/characters/BH_MotionInput.h"
#include "game/characters/moves/BH_KillMoves.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_MoveHuman.h"
#include "game/multiplayer/BH_MatchCore.h"
#include "game/options/BH_ControlScheme.h"
#include "game/persistence/BH_Profile.h"
#include "game/player/BH_CoverHud.h"
#include "game/player/BH_KillCamera.h"
#include "game/player/BH_CharacterCamera.h"
#include "game/player/BH_PlayerController.h"
#include "game/player/BH_PlayerControllerScript.h"
#include "game/world/BH_WorldServices.h"

namespace {

void PutVector(uint8_t* record, uint32_t offset, const Kovan_Vector3& v) {
  const float values[3] = {v.x, v.y, v.z};
  std::memcpy(record + offset, values, sizeof(values));
}

void PutFloat(uint8_t* record, uint32_t offset, float value) { std::memcpy(record + offset, &value, 4); }

// The thrown explosive selected in the human's explosive group; null without one.
BH_ThrownExplosive* SelectedExplosive(const BH_HumanClient& human) {
  BH_ActorInventory* inventory = human.GetInventory();
  BH_ActorItem* selected = inventory != nullptr ? inventory->Explosives().GetSelectedItem() : nullptr;
  BH_Item* item = selected != nullptr ? selected->m_pxItem : nullptr;
  return item != nullptr && item->GetKind() == kBHItemExplosiveSingle ? static_cast<BH_ThrownExplosive*>(item)
                                                                      : nullptr;
}

// The client human as the controller sees it. The position is the one the locomotion
// steps and the server is told. The locomotion walks the human's body through the
// physics world, which stops it at walls and cover, and the body's place is what the
// server is told: a joined client's own body, or on the machine that runs the server the
// server actor's. Without a body the step goes straight along the velocity.
class HumanTarget final : public BH_ControlledCharacter {
 public:
  explicit HumanTarget(BH_HumanClient& human)
      : m_xHuman(human), m_xPosition(human.GetLatestPosition()), m_xMotion(true) {
    human.GetLatestOrientationMatrix(&m_xOrientation);
  }

  float GetHealth() const override { return m_xHuman.GetHealth(); }
  Kovan_Vector3 GetPosition() const override { return m_xPosition; }
  Kovan_Matrix33 GetOrientation() const override { return m_xOrientation; }
  Kovan_Vector3 GetVelocity() const override { return m_xVelocity; }
  bool IsInCover() const override { return m_xHuman.IsInCover(); }
  bool IsInCoverMode() const override { return m_xHuman.IsInCover() || m_xHuman.IsCoverRequested(); }
  bool IsOnLadder() const override { return m_xHuman.IsOnLadder(); }
  bool IsFalling() const override { return m_xHuman.IsFalling(); }
  bool IsActionBlockedByMove() const override { return false; }
  uint32_t GetRequests() const override { return m_xHuman.GetRequests(); }
  // The toggle the controller asks for starts a use of the goggles' item; the controller
  // is told of the switch once the item has made it (the run tells it).
  void SetRequests(uint32_t mask, bool on) override {
    if ((mask & kBHRequestNightVisionToggle) != 0 && on) {
      if (BH_NightVision* goggles = Goggles()) goggles->Switch();
      mask &= ~kBHRequestNightVisionToggle;
    }
    m_xHuman.SetRequests(mask, on);
  }
  bool TakeNightVisionSwitch(bool* on) override {
    const BH_NightVision* goggles = Goggles();
    if (goggles == nullptr || goggles->IsOn() == m_bGogglesOn) return false;
    m_bGogglesOn = goggles->IsOn();
    std::printf("player: %u switches its night vision %s\n", m_xHuman.GetGuid(), m_bGogglesOn ? "on" : "off");
    std::fflush(stdout);
    *on = m_bGogglesOn;
    return true;
  }
  BH_NightVision* Goggles() const {
    BH_ActorInventory* inventory = m_xHuman.GetInventory();
    return dynamic_cast<BH_NightVision*>(inventory != nullptr ? inventory->GetItems().FindItem(kBHNightVisionKey)
                                                              : nullptr);
  }
  // The detonator's state is not told (it is pressed through its own command); the
  // goggles and the selected explosive tell their use states, the explosive whether it
  // may be thrown.
  BH_CarriedEquipment GetEquipment() const override {
    BH_CarriedEquipment equipment;
    BH_ActorInventory* inventory = m_xHuman.GetInventory();
    if (inventory == nullptr) return equipment;
    equipment.m_bDetonator = inventory->FindEquipment(BH_HumanItems_DetonatorKind()) != nullptr;
    equipment.m_bGoggles = inventory->FindEquipment(BH_HumanItems_NightVisionKind()) != nullptr;
    equipment.m_iDetonatorState = kBHItemStateAtRest;
    const BH_NightVision* goggles = Goggles();
    equipment.m_iGogglesState = goggles != nullptr ? static_cast<int32_t>(goggles->GetUseState()) : kBHItemStateAtRest;
    const BH_ThrownExplosive* explosive = SelectedExplosive(m_xHuman);
    equipment.m_bExplosive = explosive != nullptr;
    equipment.m_iExplosiveState = explosive != nullptr ? static_cast<int32_t>(explosive->GetUseState()) : 0;
    equipment.m_bExplosiveThrowable = explosive != nullptr && explosive->IsThrowable();
    return equipment;
  }
  bool CanStartCoverAction() const override { return BH_HumanCover_CanStartAction(m_xHuman); }
  void SetCoverRequested(bool requested) override { m_xHuman.SetCoverRequested(requested); }
  void ToggleCrouch() override { m_xHuman.SetCrouchRequest(!m_xHuman.IsCrouching()); }
  // Iron sights raise the weapon over a fifth of a second (the human's zoom fade).
  void SetAiming(bool aiming) override { m_xHuman.SetIronSights(aiming, false); }
  bool IsSprinting() const override { return m_bSprinting; }
  void SetSprinting(bool sprinting) override { m_bSprinting = sprinting; }
  Kovan_Vector3 GetAimDirection() const override { return m_xHuman.GetAimDirection(); }
  void SetAimDirection(const Kovan_Vector3& direction) override { m_xHuman.SetAimDirection(direction); }
  void SetLookPoint(const Kovan_Vector3& point) override { m_xLookPoint = point; }
  Kovan_Vector3 GetEyePoint() const override { return m_xPosition - Kovan_Vector3{0.0f, 2.0f, 0.0f}; }
  float GetWeaponAimBlend() const override { return m_xHuman.GetZoomValue(); }
  // The first-person draw moves the model by the sway.
  void SetWeaponSwayOffset(const Kovan_Vector3& offset) override { m_xHuman.SetViewModelOffset(offset); }
  // The eyes' view's zoom, the weapon's look while zoomed and the aim assist the pad
  // schemes turn on.
  int32_t GetViewZoomLevel() const override {
    return m_pxCamera != nullptr && m_pxCamera->GetMode() == kBHCharacterCameraView ? m_pxCamera->GetZoomLevel()
                                                                                 : 0;
  }
  float GetZoomedLookFactor() const override {
    const Kovan_PropertySet* weapon = BH_HumanItems_GetWeaponProperties(m_xHuman.GetInventory());
    return weapon != nullptr ? weapon->GetFloat(Kovan_Hash_NameNoCase("ZoomedLookFactor"), 1.0f) : 1.0f;
  }
  bool IsAimAssistOn() const override { return BH_Settings_GetLive().m_xControls.m_uAimAssist != 0; }
  float GetAimAssistSlowDown() const override {
    return m_xHuman.GetAimTarget() != 999 ? m_xHuman.GetAimSlowDown() : 1.0f;
  }
  bool GetAimAssistCorrection(float* tilt, float* turn) const override {
    return m_xHuman.GetAimAssistCorrection(
        BH_HumanItems_GetWeaponProperties(m_xHuman.GetInventory()) != nullptr, tilt, turn);
  }
  void SetCamera(const BH_CharacterCamera* camera) { m_pxCamera = camera; }
  void SetMotion(float speed, float heading) override {
    const Kovan_FrameClock& clock = Kovan_Time_GetClock();
    m_xMotion.SetMotion(speed, heading, clock.gameDelta, clock.scaledTotal);
  }
  // The selected weapon's tuning tells whether it is automatic and how fast it fires; its
  // clip and the store tell whether it has rounds and can reload.
  BH_ControlledWeapon GetWeapon() const override {
    BH_ActorInventory* inventory = m_xHuman.GetInventory();
    const BH_Weapon* weapon = inventory != nullptr ? inventory->GetSelectedWeapon() : nullptr;
    if (weapon == nullptr) return BH_ControlledWeapon{};
    BH_ControlledWeapon controlled{true, weapon->GetFireMode() == kBHFireAutomatic, weapon->GetTuning().m_fRate};
    controlled.m_bOutOfAmmo = weapon->IsEmpty() && !weapon->CanReload();
    controlled.m_bCanReload = weapon->CanReload();
    controlled.m_uHudId = inventory->Weapons().GetCurrentId();
    return controlled;
  }
  BH_LookKick* GetLookKick() const override { return &m_xHuman.GetLookKick(); }
  bool IsSwapPending() const override { return false; }
  bool CanToggleNightVision() const override {
    const BH_ActorInventory* inventory = m_xHuman.GetInventory();
    return inventory != nullptr && inventory->FindEquipment(BH_HumanItems_NightVisionKind()) != nullptr;
  }
  bool SwapToNextWeapon() override {
    BH_ActorInventory* inventory = m_xHuman.GetInventory();
    return inventory != nullptr && BH_HumanItems_SelectNextWeapon(inventory->Weapons());
  }

  uint32_t GetCurrentMoveId() const override {
    BH_ActorMoves* moves = m_xHuman.GetMoves();
    const Kovan_Move* current = moves != nullptr ? moves->GetController().GetCurrentMove() : nullptr;
    return current != nullptr ? current->GetNameHash() : 0;
  }
  bool IsPeeking() const override { return m_xHuman.IsPeeking() || m_xHuman.IsPeekingOverTop(); }
  // The human's path is its cover segment.
  bool GetPathDirection(Kovan_Vector3* direction) const override {
    const Kovan_LineSegment* segment = m_xHuman.GetCover().GetSegment();
    if (segment == nullptr || m_xHuman.GetLocomotionBody() == nullptr) return false;
    *direction = Kovan_LineSegment_Direction(*segment);
    return true;
  }
  // The human has no swap move of its own yet: the weapon changes at once. The run tells
  // each step of the menu.
  bool StepWeaponMenu(int32_t code) override {
    BH_ActorInventory* inventory = m_xHuman.GetInventory();
    if (inventory == nullptr) return false;
    BH_ActorItemGroup& weapons = inventory->Weapons();
    const bool changed = code == kBHChannelWeaponPrevious ? BH_HumanItems_SelectPreviousWeapon(weapons)
                                                          : BH_HumanItems_SelectNextWeapon(weapons);
    std::printf("player: %u steps its weapon menu (%d): %s\n", m_xHuman.GetGuid(), code,
                changed ? "another weapon" : "no other weapon");
    std::fflush(stdout);
    return changed;
  }
  void SetDeferredSwap(bool deferred) override {
    if (deferred && !m_bSwapDeferred) {
      std::printf("player: %u holds a weapon change until idle in cover\n", m_xHuman.GetGuid());
      std::fflush(stdout);
    }
    m_bSwapDeferred = deferred;
  }

  void WriteControllerState(uint8_t* record) const override {
    PutVector(record, 0, m_xHuman.GetAimDirection());
    PutVector(record, 12, m_xLookPoint);
    PutVector(record, 24, m_xVelocity);
    PutVector(record, 36, m_xPosition);
    const Kovan_Quaternion q = Kovan_Quaternion::FromMatrix33(m_xOrientation);
    const float rotation[4] = {q.x, q.y, q.z, q.w};
    std::memcpy(record + 48, rotation, sizeof(rotation));
    const Kovan_FrameClock& clock = Kovan_Time_GetClock();
    PutFloat(record, 76, m_xMotion.GetSpeed(clock.scaledTotal, clock.frameCount));
    PutFloat(record, 80, m_xMotion.GetHeading(clock.scaledTotal, clock.frameCount));
    record[kBHControllerFlagsByte] = static_cast<uint8_t>(m_xHuman.CaptureControls(0));
  }

  // The move vector's velocity along the facing, for one frame. In cover the cover moves
  // place the human and the stick only chooses them: the position is where the moves put
  // it, and the body is set there without velocity, so that the server is told the
  // cover's place and the walk after leaving goes on from where the last move left it.
  // A vault over an edge places the human the same way until it lands. In cover with no
  // move running the stick walks the human along its cover segment.
  void Step(const Kovan_Vector3& move, float dt) {
    const bool inCover = m_xHuman.GetCoverPhase() != 0;
    const Kovan_LineSegment* path = inCover && !RunsMove() ? m_xHuman.GetCover().GetSegment() : nullptr;
    const bool placed = (inCover && path == nullptr) || m_xHuman.IsMantling();
    if (placed || m_bWasPlaced) TakeCoverMovesPlace(!placed);
    m_bLeftCover = m_bWasInCover && !inCover;
    m_bWasInCover = inCover;
    m_bWasPlaced = placed;
    BH_ActorBody* body = m_xHuman.GetLocomotionBody();
    Kovan_Physics_Object* object = body != nullptr ? body->GetObject() : nullptr;
    if (placed) {
      m_xVelocity = Kovan_Vector3{};
      if (object != nullptr) {
        body->StopWalking();
        object->SetPosition(m_xPosition);
        object->SetVelocity(m_xVelocity);
        m_xHuman.RecordBodyHistory();
      }
      return;
    }
    m_xVelocity = LocomotionVelocity(move, dt);
    if (path != nullptr) m_xVelocity = BH_Locomotion_AlongPath(m_xVelocity, m_xPosition, *path);
    if (object == nullptr) {
      m_xPosition = m_xPosition + m_xVelocity * dt;
      return;
    }
    m_xPosition = body->Walk(m_xPosition, Kovan_Quaternion::FromMatrix33(m_xOrientation), m_xVelocity);
    m_xHuman.RecordBodyHistory();
  }

  BH_HumanClient& Human() { return m_xHuman; }
  // The last step was the first out of cover.
  bool HasJustLeftCover() const { return m_bLeftCover; }

 private:
  Kovan_Vector3 LocomotionVelocity(const Kovan_Vector3& move, float dt) {
    BH_LocomotionFrame frame;
    frame.m_xMove = move;
    frame.m_bSprint = m_bSprinting;
    frame.m_bCrouched = m_xHuman.IsCrouching();
    frame.m_fDt = dt;
    return m_xOrientation.MultiplyVector(m_xLocomotion.Step(frame));
  }

  bool RunsMove() const {
    BH_ActorMoves* moves = m_xHuman.GetMoves();
    return moves != nullptr && moves->GetController().GetCurrentMove() != nullptr;
  }

  // A cover move that blends the human's place (stepping in, along, out) holds it;
  // between such moves the place stays where the last one left it. The frame the cover
  // is left, the step out has just ended and its last blend is the place.
  void TakeCoverMovesPlace(bool left) {
    BH_ActorMoves* moves = m_xHuman.GetMoves();
    if (moves == nullptr) return;
    const Kovan_Move* current = moves->GetController().GetCurrentMove();
    const bool placed = left ? current == nullptr : current != nullptr && current->GetPositionBlend() != nullptr;
    if (placed) m_xPosition = moves->GetController().GetPosition();
  }

  BH_HumanClient& m_xHuman;
  const BH_CharacterCamera* m_pxCamera = nullptr;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation = Kovan_Matrix33::Identity();
  Kovan_Vector3 m_xVelocity;
  Kovan_Vector3 m_xLookPoint;
  bool m_bSprinting = false;
  bool m_bSwapDeferred = false;
  bool m_bGogglesOn = false;
  bool m_bWasInCover = false;
  bool m_bWasPlaced = false;
  bool m_bLeftCover = false;
  mutable BH_MotionInput m_xMotion;
  BH_CharacterLocomotion m_xLocomotion;
};

// The run reports the first metre the player walks.
constexpr float kReportedDistance = 1.0f;

struct Control {
  uint32_t m_uId = 999;
  Kovan_Vector3 m_xStart;
  bool m_bReported = false;
  uint32_t m_uReportedWeaponInfo = 0;
  int32_t m_iReportedCoverView = -1;
  std::unique_ptr<HumanTarget> m_pxTarget;
  std::unique_ptr<BH_PlayerController> m_pxController;
  std::unique_ptr<BH_CharacterCamera> m_pxCamera;
  std::unique_ptr<BH_KillCamera> m_pxKillCamera = std::make_unique<BH_KillCamera>();
};

Control& Current() {
  static Control control;
  return control;
}

BH_ControlBinder* SchemeTarget() { return Current().m_pxController.get(); }

void ReportWalk(Control& control) {
  const Kovan_Vector3 now = control.m_pxTarget->GetPosition();
  if (control.m_bReported || (now - control.m_xStart).Length() < kReportedDistance) return;
  control.m_bReported = true;
  std::printf("player: %u walked from (%.1f, %.1f, %.1f) to (%.1f, %.1f, %.1f)\n", control.m_uId,
              control.m_xStart.x, control.m_xStart.y, control.m_xStart.z, now.x, now.y, now.z);
}

// The run tells each weapon the HUD's weapon information starts to show, and its fades.
void ReportWeaponInfo(Control& control) {
  const uint32_t shown = BH_WeaponInfoDisplay_Get().m_uShownHudId;
  if (shown == control.m_uReportedWeaponInfo) return;
  control.m_uReportedWeaponInfo = shown;
  const BH_PlayerFadeTimings& timings = control.m_pxController->GetFadeTimings();
  std::printf("player: weapon information of %u shows 0x%08X: name over %.2f s, second line over %.2f s after %.2f s\n",
              control.m_uId, shown, timings.m_fNameDuration, timings.m_fSecondDuration, timings.m_fSecondDelay);
  std::fflush(stdout);
}

// The run tells where the walk goes on after the cover: where the step out left the human.
void ReportLeftCover(const Control& control) {
  if (!control.m_pxTarget->HasJustLeftCover()) return;
  const Kovan_Vector3 at = control.m_pxTarget->GetPosition();
  std::printf("player: %u walks on from (%.1f, %.1f, %.1f), where the cover moves left it\n", control.m_uId, at.x,
              at.y, at.z);
  std::fflush(stdout);
}

// The options' look as they stand this frame: the options pages change them during play.
BH_LookOptions LookOptions() {
  const BH_ControlSettings& controls = BH_Settings_GetLive().m_xControls;
  BH_LookOptions options;
  options.m_bInvertTurn = controls.m_uInvertXAxis != 0;
  options.m_bInvertTilt = controls.m_uInvertYAxis != 0;
  options.m_fTurnSensitivity = controls.TurnSensitivity();
  options.m_fTiltSensitivity = controls.TiltSensitivity();
  return options;
}

// The run tells each change of the camera's mode.
void ReportCameraMode(uint32_t id, int32_t from, int32_t to) {
  static constexpr const char* kNames[] = {"the eyes' view",  "the chase",        "another's view",
                                           "the cover view",  "the mounted view", "the view point",
                                           "the weapon's aim", "the kill camera"};
  const auto name = [](int32_t mode) { return mode >= 0 && mode < 8 ? kNames[mode] : "no view"; };
  std::printf("player: camera of %u goes from %s to %s\n", id, name(from), name(to));
  std::fflush(stdout);
}

// The human's cover as its cover view reads it. Low cover is any but standing height; the
// human leans out while it peeks; blind fire frees its look round an open end, and aiming
// it widens the front half the view may look over the cover from.
BH_CoverSubject CoverSubject(BH_HumanClient& human) {
  BH_CoverSubject cover;
  const BH_HumanCover& state = human.GetCover();
  if (const Kovan_LineSegment* segment = state.GetSegment()) {
    cover.m_bHasEdge = true;
    Kovan_Vector3 along = segment->m_xEnd - segment->m_xStart;
    if (along.LengthSquared() > 0.0f) {
      along.Normalise();
      cover.m_xEdgeDirection = along;
    }
    cover.m_uEdgeFlags = segment->m_uFlags;
    cover.m_uEdgeKind = segment->m_uKind;
  }
  cover.m_bHigh = cover.m_uEdgeKind == kBHCoverKindHigh;
  cover.m_bLow = !cover.m_bHigh;
  cover.m_bSide = state.m_bFacingRight;
  cover.m_bAtEnd = state.m_bAtEdge;
  cover.m_bLean = human.IsPeeking();
  cover.m_bFreeYaw = state.m_bBlindFiring;
  cover.m_bWideYaw = state.m_bBlindFireAim;
  cover.m_bCrouched = human.IsCrouching();
  cover.m_bSidearm = BH_HumanRoom_IsCoverCameraWeapon(human.GetInventory());
  BH_ActorMoves* moves = human.GetMoves();
  const Kovan_Move* current = moves != nullptr ? moves->GetController().GetCurrentMove() : nullptr;
  cover.m_bHasMove = current != nullptr;
  if (current != nullptr) {
    cover.m_uMoveHash = current->GetNameHash();
    if (const auto* move = dynamic_cast<const BH_Move_Human*>(current)) cover.m_iMoveCoverType = move->GetCameraMode();
  }
  return cover;
}

// The run tells each type the cover view goes to while the camera is in cover.
void ReportCoverView(Control& control) {
  static constexpr const char* kNames[] = {"the wide view",  "a shunt to the shoulder", "the shoulder view",
                                           "a peek",         "a held peek",             "a mirrored shunt back",
                                           "a shunt back",   "the end of a peek",       "the cheek view",
                                           "the view point"};
  const BH_CharacterCamera& camera = *control.m_pxCamera;
  const int32_t type = camera.GetMode() == kBHCharacterCameraCover ? camera.GetCover().GetType() : -1;
  if (type == control.m_iReportedCoverView) return;
  control.m_iReportedCoverView = type;
  if (type < 0) return;
  std::printf("player: cover view of %u becomes %s\n", control.m_uId, kNames[type]);
  std::fflush(stdout);
}

// The human as it is shown, which its camera frames; it sees from its eyes the way it
// aims (the look turns the aim, not the body), and aims from its eyes.
BH_CameraSubject ShownSubject(BH_HumanClient& human, BH_PlayerController* controller) {
  BH_CameraSubject subject;
  subject.m_xPosition = human.GetLatestPosition();
  human.GetLatestOrientationMatrix(&subject.m_xOrientation);
  if (!human.GetPosition(&subject.m_xEye)) subject.m_xEye = subject.m_xPosition;
  const Kovan_Vector3 aim = human.GetAimDirection();
  subject.m_xEyeOrientation =
      aim.LengthSquared() > 0.0f ? Kovan_Math_OrthonormalBasis(aim) : subject.m_xOrientation;
  subject.m_xAimOrigin = subject.m_xEye;
  if (aim.LengthSquared() > 0.0f) subject.m_xAimDirection = aim;
  subject.m_bAiming = human.IsAiming();
  subject.m_fAimBlend = human.GetZoomValue();
  subject.m_xCover = CoverSubject(human);
  if (controller != nullptr) {
    const int32_t look[4] = {kBHChannelTurn, kBHChannelTilt, kBHChannelMouseTurn, kBHChannelMouseTilt};
    for (int32_t i = 0; i < 4; ++i) subject.m_afLook[i] = controller->GetInputAction(look[i]);
    subject.m_xCover.m_bCrouchPressed = controller->GetInputAction(kBHChannelCrouch) > 0.0f;
  }
  return subject;
}

// The view mode's camera mode; in the normal view the cover moves take it to the cover
// view while the human is in cover.
int32_t CameraModeFor(const BH_HumanClient& human) {
  const int32_t viewMode = BH_ViewMode_Get();
  if (viewMode == 1 && human.GetCoverPhase() != 0) return kBHCharacterCameraCover;
  return BH_CharacterCamera_ModeForViewMode(viewMode);
}

// The character's camera, kept over a rebuild of the controls; reset at once on a new
// character. The run tells where its chase would stand.
void StartCamera(Control& control, BH_HumanClient& human) {
  const uint32_t id = human.GetGuid();
  if (control.m_pxCamera != nullptr && control.m_pxCamera->GetOwner() == id) return;
  control.m_pxCamera.reset(new (std::nothrow) BH_CharacterCamera(id));
  if (control.m_pxCamera == nullptr) return;
  control.m_pxCamera->LoadTuning(human.GetPropertySetHash());
  control.m_pxCamera->Reset(ShownSubject(human, nullptr));
  const Kovan_Vector3 at = control.m_pxCamera->GetPosition();
  std::printf("player: camera of %u looks out of its eyes, its chase behind the shoulder at (%.2f, %.2f, %.2f)\n", id,
              at.x, at.y, at.z);
  std::fflush(stdout);
}

}  // namespace

void BH_PlayerControl_Take(uint32_t id) {
  BH_HumanClient* human = BH_ClientHuman_Find(id);
  if (human == nullptr) return;
  // From now on this machine chooses the human's weapons: it holds its first weapon and
  // explosive when the server's records have not named them yet.
  if (BH_ActorInventory* inventory = human->GetInventory();
      inventory != nullptr) {
    if (inventory->Weapons().GetSelectedItem() == nullptr) BH_HumanItems_SelectNextWeapon(inventory->Weapons());
    BH_ActorItemGroup& explosives = inventory->Explosives();
    if (explosives.GetSelectedItem() == nullptr && !explosives.IsEmpty())
      explosives.Select(explosives.GetItems()[0].m_uId, true, 0);
  }
  Control& control = Current();
  control.m_pxController.reset();
  control.m_pxTarget.reset(new (std::nothrow) HumanTarget(*human));
  const Kovan_PropertySet* tuning =
      Kovan_PropertySet_Find(Kovan_Hash_NameNoCase(kBHControllerTuningCategory), human->GetPropertySetHash());
  BH_LookTuning_Read(tuning);
  BH_SprintTuning sprint;
  if (tuning != nullptr) BH_SprintTuning_Read(*tuning, &sprint);
  control.m_pxController.reset(new (std::nothrow) BH_PlayerController(id, sprint));
  control.m_uId = control.m_pxTarget != nullptr && control.m_pxController != nullptr ? id : 999;
  if (control.m_uId == 999) {
    control = Control{};
    return;
  }
  control.m_xStart = control.m_pxTarget->GetPosition();
  StartCamera(control, *human);
  control.m_pxTarget->SetCamera(control.m_pxCamera.get());
  BH_ControlScheme_SetControllerSource(SchemeTarget);
  BH_ControlScheme_Apply(*control.m_pxController);
}

void BH_PlayerControl_Release(uint32_t id) {
  Control& control = Current();
  if (control.m_uId != id) return;
  BH_ControlScheme_SetControllerSource(nullptr);
  control.m_pxController.reset();
  control.m_pxTarget.reset();
  control.m_pxCamera.reset();
  control.m_uId = 999;
}

void BH_PlayerControl_Rebuild(uint32_t id) {
  if (Current().m_uId == id) BH_PlayerControl_Take(id);
}

namespace {

// Engine message 159 to the character itself: its server entity takes the render camera's
// place and turn (and tells every machine).
void SendFlyCameraTeleport(BH_HumanClient& human, uint32_t id) {
  constexpr uint32_t kTransformBytes = 28;
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgSetTransform, kTransformBytes, 0, nullptr);
  if (message == nullptr) return;
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  Kovan_Matrix33 orientation;
  std::memcpy(orientation.m, camera->m_afOrientation, sizeof(orientation.m));
  const Kovan_Quaternion q = Kovan_Quaternion::FromMatrix33(orientation);
  const float values[7] = {camera->m_afPosition[0], camera->m_afPosition[1], camera->m_afPosition[2], q.x, q.y, q.z,
                           q.w};
  std::memcpy(message->m_pPayload, values, sizeof(values));
  message->m_uFlags |= kKovanMessageReliable;
  human.SendMessage(message, id);
}

// The throw the controller asked for this frame: the selected explosive's use begins (its
// release hands the thrown object to the human's server half), and in cover the throw
// move for the human's exposure plays.
void CarryOutThrow(BH_HumanClient& human) {
  if ((human.GetRequests() & kBHRequestThrow) == 0) return;
  human.SetRequests(kBHRequestThrow, false);
  BH_ThrownExplosive* explosive = SelectedExplosive(human);
  if (explosive == nullptr || !explosive->IsThrowable()) return;
  BH_HumanCover_StartThrow(human);
  explosive->DoLocalAction(kBHActionFire, 0);
  const float left = explosive->GetCount();
  if (left >= kBHAmmoUntracked)
    std::printf("player: %u throws its explosive 0x%08X, unlimited\n", human.GetGuid(), explosive->GetProjectile());
  else
    std::printf("player: %u throws its explosive 0x%08X, %.0f left\n", human.GetGuid(), explosive->GetProjectile(),
                left);
  std::fflush(stdout);
}

}  // namespace

void BH_PlayerControl_Run(uint32_t id) {
  Control& control = Current();
  if (control.m_uId != id) return;
  // A human gone with its level takes its control with it.
  if (BH_ClientHuman_Find(id) != &control.m_pxTarget->Human()) {
    BH_PlayerControl_Release(id);
    return;
  }
  const Kovan_FrameClock& clock = Kovan_Time_GetClock();
  BH_ControlFrame frame;
  frame.m_fDt = clock.gameDelta;
  BH_WorldServices& services = BH_WorldServices_Get();
  frame.m_bCutscenePlaying = services.IsCutscenePlaying();
  frame.m_bPaused = clock.paused;
  frame.m_bMultiplayer = BH_ActorRules_Get().IsMultiplayer();
  frame.m_bMatchBlocksPlay = frame.m_bMultiplayer && BH_Multiplayer_BlocksPlay();
  frame.m_bMenuBlocksPlay = services.IsPlayBlockedByMenu();
  frame.m_bFlyCamera = control.m_pxCamera != nullptr && Kovan_Console_GetVarBoolA("BH.Debug.FlyCam");
  BH_PlayerController& controller = *control.m_pxController;
  HumanTarget& target = *control.m_pxTarget;
  // A playing cutscene's context would take the scripted keys, so its frames are not
  // counted: the file plays into the character's own controls.
  if (!frame.m_bCutscenePlaying) BH_PlayerScript_Step();
  controller.SetLookOptions(LookOptions());
  controller.Update(target, frame);
  if (controller.TakeSkipCutsceneRequest()) services.SkipCutscene();
  if (controller.TakePauseRequest()) services.OpenPauseMenu();
  if (controller.TakeInfoRequest()) services.ShowPlayerInformation();
  if (controller.TakeFlyCameraTeleport()) SendFlyCameraTeleport(target.Human(), id);
  // The cover phases read the same channels the controller's context holds this frame.
  if (const Kovan_Input_ActionMap* context = controller.GetCurrentContext())
    target.Human().SetCoverControls(BH_CoverControls_Read(*context));
  CarryOutThrow(target.Human());
  target.Step(controller.GetMoveVector(), frame.m_fDt);
  BH_CoverHud_Update(target.Human(),
                     control.m_pxCamera != nullptr ? control.m_pxCamera->GetCover().GetType() : kBHCoverCameraNone);
  ReportWalk(control);
  ReportLeftCover(control);
  ReportWeaponInfo(control);
  if (Kovan_Message* message = controller.BuildStateMessage(target)) target.Human().SendMessage(message, id);
}

void BH_PlayerControl_Reset(uint32_t id) {
  Control& control = Current();
  if (control.m_uId == id && control.m_pxController != nullptr) control.m_pxController->Reset();
}

BH_PlayerController* BH_PlayerControl_GetController() { return Current().m_pxController.get(); }

namespace {

// While the character plays a finishing move the kill camera frames it: along the move's
// camera path, or without one from where the view was toward the chest. False when it
// shows nothing (no move, or a path without a model to play it on); its model then goes.
bool FollowKillMove(Control& control, BH_HumanClient& human, float dt) {
  BH_KillCamera& kill = *control.m_pxKillCamera;
  const auto* move = human.GetMoves() != nullptr
                         ? dynamic_cast<const BH_Move_Human_KillMove*>(human.GetMoves()->GetController().GetCurrentMove())
                         : nullptr;
  if (move == nullptr) {
    kill.Stop();
    return false;
  }
  const BH_KillMoveStart& start = move->GetStart();
  if (start.m_uCameraPath == 0) {
    kill.Aim(control.m_pxCamera->GetAppliedPosition(), human.GetMarkerPositionB());
  } else if (!kill.Follow(start.m_uCameraPath, start.m_xPosition, start.m_xOrientation.ToMatrix33(), dt,
                          human.GetGuid())) {
    return false;
  }
  control.m_pxCamera->SetKillView(kill.GetViewPosition(), kill.GetOrientation());
  return true;
}

}  // namespace

void BH_PlayerControl_UpdateCamera(uint32_t id) {
  Control& control = Current();
  if (control.m_uId != id || control.m_pxCamera == nullptr) return;
  BH_HumanClient& human = control.m_pxTarget->Human();
  BH_CameraSubject subject = ShownSubject(human, control.m_pxController.get());
  BH_CharacterCamera& camera = *control.m_pxCamera;
  const float dt = Kovan_Time_GetClock().gameDelta;
  const int32_t mode = FollowKillMove(control, human, dt) ? kBHCharacterCameraKill : CameraModeFor(human);
  if (mode != camera.GetMode()) ReportCameraMode(id, camera.GetMode(), mode);
  camera.SetMode(mode);
  camera.SetZoomRequest(subject.m_bAiming ? 1 : 0, false);
  // In cover the character's look is held and the look input turns the cover view.
  if (mode == kBHCharacterCameraCover && control.m_pxController != nullptr) {
    constexpr float kDegrees = 3.14159265f / 180.0f;
    const BH_LookDelta look = control.m_pxController->ComputeLookDelta(
        *control.m_pxTarget, dt, BH_LookTuning_Get().m_fTiltMaxSpeed * kDegrees,
        control.m_pxController->GetTurnMaxSpeed() * kDegrees);
    subject.m_fLookTilt = look.m_fTilt;
    subject.m_fLookTurn = look.m_fTurn;
  }
  // With "BH.Player.Update" off the camera holds its own place (to look at the character
  // from where it stopped); what it writes from the character's eyes still follows them.
  // Unregistered, the switch is on, as its default is.
  constexpr const char* kStepSwitch = "BH.Player.Update";
  if (Kovan_Console_FindVarA(kStepSwitch) == nullptr || Kovan_Console_GetVarBoolA(kStepSwitch))
    camera.Update(subject, dt);
  // Stepping out, the cover view can stand inside the character's head: the character
  // is not drawn for as long as the view asks.
  const float hide = camera.GetCover().TakeHideRequest();
  if (hide > 0.0f) human.SetCoverTimer(std::max(human.GetCoverTimer(), hide));
  // The human's look in cover swings with the view's sideways shunts.
  human.SetCoverShunting(mode == kBHCharacterCameraCover && camera.GetCover().IsShunting());
  camera.Apply(subject, dt);
  ReportCoverView(control);
}

const BH_CharacterCamera* BH_PlayerControl_GetCamera() { return Current().m_pxCamera.get(); }

namespace {

// The human the local player controls, or null (no level, no control). The human may have
// gone with its level before the next frame released the control, so it is looked up by id
// rather than trusted.
BH_HumanClient* ControlledHuman() {
  const Control& control = Current();
  if (control.m_pxTarget == nullptr) return nullptr;
  BH_HumanClient* live = BH_ClientHuman_Find(control.m_uId);
  return live == &control.m_pxTarget->Human() ? live : nullptr;
}

bool UseSentryGunCommand(const char* guid, bool noArgument, bool help) {
  if (help || noArgument) {
    Kovan_Console_PrintfA("BH.Player.UseSentryGun <gun guid>: the controlled human takes the sentry gun\n");
    return true;
  }
  if (BH_HumanClient* human = ControlledHuman()) human->AskForSentryGun(static_cast<uint32_t>(std::strtoul(guid, nullptr, 10)));
  return true;
}

bool LeaveSentryGunCommand(bool help) {
  if (help) {
    Kovan_Console_PrintfA("BH.Player.LeaveSentryGun: the controlled human leaves its sentry gun\n");
    return true;
  }
  if (BH_HumanClient* human = ControlledHuman()) human->AskForSentryGun(kBHNotMounted);
  return true;
}

bool IsOnSentryGunQuery(bool help) {
  if (help) {
    Kovan_Console_PrintfA("BH.Player.IsOnSentryGun: 1 while the controlled human is on a sentry gun, else 0\n");
    return true;
  }
  const BH_HumanClient* human = ControlledHuman();
  Kovan_Console_PrintfA(human != nullptr && human->GetMountedObject() != kBHNotMounted ? "1" : "0");
  return true;
}

// Stand-ins for the interaction prompt's ladder entry and the climb stick.
bool GrabLadderCommand(bool help) {
  if (help) {
    Kovan_Console_PrintfA("BH.Player.GrabLadder: the controlled human takes the ladder or rope within reach\n");
    return true;
  }
  if (BH_HumanClient* human = ControlledHuman()) human->AskToGrabLadder();
  return true;
}

bool ClimbLadderCommand(const char* input, bool noArgument, bool help) {
  if (help || noArgument) {
    Kovan_Console_PrintfA("BH.Player.ClimbLadder <input>: the controlled human climbs up (above 0.1) or down\n");
    return true;
  }
  const float climb = std::strtof(input, nullptr);
  if (BH_HumanClient* human = ControlledHuman()) human->SendClimbInput(climb < 0.0f ? 7u : 6u, climb);
  return true;
}

bool ThrowGrenadeCommand(const char* templateName, bool noArgument, bool help) {
  if (help || noArgument) {
    Kovan_Console_PrintfA("BH.Player.ThrowGrenade <template>: the controlled human throws a grenade of the template\n");
    return true;
  }
  if (BH_HumanClient* human = ControlledHuman()) human->AskToThrowGrenade(Kovan_Hash_NameNoCase(templateName));
  return true;
}

// The torch's use switches it: lit from rest, put out when lit.
bool UseTorchCommand(bool help) {
  if (help) {
    Kovan_Console_PrintfA("BH.Player.UseTorch: the controlled human lights its torch, or puts it out\n");
    return true;
  }
  BH_HumanClient* human = ControlledHuman();
  BH_ActorInventory* inventory = human != nullptr ? human->GetInventory() : nullptr;
  BH_Item* item = inventory != nullptr ? inventory->GetItems().FindItem(kBHTorchKey) : nullptr;
  auto* torch = dynamic_cast<BH_Torch*>(item);
  if (torch == nullptr) {
    Kovan_Console_PrintfA("BH.Player.UseTorch: the controlled human carries no torch\n");
    return true;
  }
  const bool lighting = torch->GetUseState() == kBHUseReady;
  if (torch->Switch())
    std::printf("player: %u %s its torch\n", human->GetGuid(), lighting ? "lights" : "puts out");
  std::fflush(stdout);
  return true;
}

// The detonator's press sets off every armed charge.
bool UseDetonatorCommand(bool help) {
  if (help) {
    Kovan_Console_PrintfA("BH.Player.UseDetonator: the controlled human presses its detonator\n");
    return true;
  }
  BH_HumanClient* human = ControlledHuman();
  BH_ActorInventory* inventory = human != nullptr ? human->GetInventory() : nullptr;
  auto* detonator =
      dynamic_cast<BH_Detonator*>(inventory != nullptr ? inventory->GetItems().FindItem(kBHDetonatorKey) : nullptr);
  if (detonator == nullptr) {
    Kovan_Console_PrintfA("BH.Player.UseDetonator: the controlled human carries no detonator\n");
    return true;
  }
  if (detonator->Press()) std::printf("player: %u presses its detonator\n", human->GetGuid());
  std::fflush(stdout);
  return true;
}

}  // namespace

void BH_PlayerControl_RegisterThrowCommand() {
  if (!Kovan_Console_CommandExists(u"BH.Player.ThrowGrenade"))
    Kovan_Console_RegisterCommandTextA({u"BH.Player.ThrowGrenade", ThrowGrenadeCommand, 1, 0});
  if (!Kovan_Console_CommandExists(u"BH.Player.UseDetonator"))
    Kovan_Console_RegisterCommandNoArg({u"BH.Player.UseDetonator", UseDetonatorCommand, 0, 0});
  if (!Kovan_Console_CommandExists(u"BH.Player.UseTorch"))
    Kovan_Console_RegisterCommandNoArg({u"BH.Player.UseTorch", UseTorchCommand, 0, 0});
}

void BH_PlayerControl_RegisterSentryGunCommands() {
  if (!Kovan_Console_CommandExists(u"BH.Player.UseSentryGun"))
    Kovan_Console_RegisterCommandTextA({u"BH.Player.UseSentryGun", UseSentryGunCommand, 1, 0});
  if (!Kovan_Console_CommandExists(u"BH.Player.LeaveSentryGun"))
    Kovan_Console_RegisterCommandNoArg({u"BH.Player.LeaveSentryGun", LeaveSentryGunCommand, 0, 0});
  if (!Kovan_Console_CommandExists(u"BH.Player.IsOnSentryGun"))
    Kovan_Console_RegisterCommandNoArg({u"BH.Player.IsOnSentryGun", IsOnSentryGunQuery, 0, 0});
  if (!Kovan_Console_CommandExists(u"BH.Player.GrabLadder"))
    Kovan_Console_RegisterCommandNoArg({u"BH.Player.GrabLadder", GrabLadderCommand, 0, 0});
  if (!Kovan_Console_CommandExists(u"BH.Player.ClimbLadder"))
    Kovan_Console_RegisterCommandTextA({u"BH.Player.ClimbLadder", ClimbLadderCommand, 1, 0});
}
