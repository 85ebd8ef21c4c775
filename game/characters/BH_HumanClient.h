#pragma once
// BH_HumanClient: what every machine keeps of a human (the client half of BH_Human; the
// human types' client classes derive from it). On the client character it adds what the
// controllers, moves and camera read and write: the request word of the player's
// controls, the cover state, the ladder or rope the server says the human climbs, the
// iron sights with their zoom fade, the torch (held off while a cutscene has control),
// aim assist for the player, the first-person draw of the local player's own model, the
// human's replicated record (122 and 123, 284 bytes) and the relay of its speech lines.
// Moves come from the human move table. It is found by guid in BH_ClientHuman_Find's table.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "game/characters/BH_CharacterClient.h"
#include "game/characters/BH_EquipmentSkin.h"
#include "game/characters/BH_HumanCoverController.h"
#include "game/characters/BH_HumanCoverOps.h"
#include "game/characters/BH_HumanItemHolder.h"
#include "game/characters/BH_SecondaryMotionRig.h"
#include "game/player/BH_LookKick.h"

struct BH_HumanState;
struct BH_ShotReport;
class BH_Weapon;

// Messages of the human's client object.
inline constexpr uint16_t kBHMsgHumanSpeechLine = 0x8085;
inline constexpr uint16_t kBHMsgHumanMantleOn = 0x80C8;
inline constexpr uint16_t kBHMsgHumanMantleOff = 0x80C9;
inline constexpr uint16_t kBHMsgHumanEquipmentNotice = 0x80D1;
// The character type whose client applies its own record.
inline constexpr uint16_t kBHTypeOwnRecordCharacter = 0x8032;

// The client state bit by which the next update makes the moves anew (a ragdoll's start
// asks for it).
inline constexpr uint32_t kBHClientRebuildMoves = 1u << 12;
// An action the human is about to carry out (a cutscene taking play drops it).
inline constexpr uint32_t kBHClientPendingAction = 1u << 14;

// The pending move: what the human's next frame update does before anything else. Settle
// ends the move under way and drops the weapon requests and a pending swap, so the human
// stands still and unarmed-idle when play is taken from it (a cutscene asks for it).
inline constexpr uint32_t kBHPendingMoveNone = 0;
inline constexpr uint32_t kBHPendingMoveSettle = 5;
// The state-word marks of a character in a finishing move (its moves set and clear them).
inline constexpr uint32_t kBHClientKillMoveAttacker = 1u << 14;
inline constexpr uint32_t kBHClientKillMoveVictim = 1u << 15;

// The request word.
inline constexpr uint32_t kBHRequestCrouch = 1u << 0;
inline constexpr uint32_t kBHRequestAim = 1u << 1;
inline constexpr uint32_t kBHRequestServerPlayer = 1u << 3;
inline constexpr uint32_t kBHRequestFire = 1u << 8;
inline constexpr uint32_t kBHRequestReload = 1u << 9;
inline constexpr uint32_t kBHRequestCoverChange = 1u << 10;
inline constexpr uint32_t kBHRequestKilledSelf = 1u << 13;
inline constexpr uint32_t kBHRequestKilledEnemy = 1u << 14;
inline constexpr uint32_t kBHRequestNightVision = 1u << 15;
inline constexpr uint32_t kBHRequestFresh = 1u << 16;

// The move a sideways push of the stick asks for in cover: none below 0.05, a step
// below 0.33, a walk below 0.66, else a run.
uint32_t BH_HumanCover_MoveForStick(float strafe);

// The aim-assist box on the screen and the distances a target may be at.
struct BH_AimAssistTuning {
  float m_fLeft = 0.35f, m_fRight = 0.65f, m_fTop = 0.35f, m_fBottom = 0.65f;
  float m_fMinimumDistance = 1.0f, m_fMaximumDistance = 40.0f;
};

// Every human wears the equipment skin; it reads the human's type from the resource's
// "Type" and tells the human when its body becomes a ragdoll.
class BH_HumanClient : public BH_CharacterClient, public BH_EquipmentSkinOwner {
 public:
  explicit BH_HumanClient(uint16_t typeWord);
  ~BH_HumanClient() override;

  bool HandleMessage(Kovan_Message* message) override;
  // After the skin is built the model wears the equipment the record names.
  void ApplyProperties(const Kovan_PropertySet& properties) override;
  void FrameUpdate() override;
  // The actor's weapons and explosives, then the torch, detonator and goggles the resource
  // names; the first weapon is held. The run prints what each human starts with.
  bool CreateInventory() override;
  BH_ItemHolder* GetItemHolder() override { return &m_xItemHolder; }
  // The local player's character is drawn only by RenderFirstPersonModel.
  void Render() override;
  void OnKilled(const BH_DamageEvent& event) override;
  // Blood on the floor below the hit and on the surface behind it.
  void OnHit(const BH_DamageEvent& event) override;

  // What the skin reads of and tells its human.
  uint32_t GetHumanType() const override;
  bool IsAlive() const override;
  void ClearAimSetFlag() override { m_bAimSetChosen = false; }
  void RequestMoveRebuild() override;
  void SetRagdollBody(bool on) override { m_bRagdollBody = on; }
  bool IsLocalPlayer() const override { return IsLocalPlayersCharacter(); }
  uint32_t GetEntityType() const override { return GetType(); }
  uint32_t GetResourceHash() const override;
  // The resource's "Equipment" set, unless the record names the equipment the model wears.
  void ApplyEquipment(const Kovan_PropertySet& equipment) override;
  // The held weapon's model takes the weapon's hierarchy for the view (when it is loaded
  // and has the model's bone count).
  void ShowWeaponFor(bool firstPerson) override;
  // Null while a skin of another kind stands in (tests give characters plain skins).
  BH_EquipmentSkin* GetHumanSkin() const { return dynamic_cast<BH_EquipmentSkin*>(GetSkin()); }
  // A move chose an aim set: the flag stays until the skin's hold of it ends.
  void SetAimSetChosen() { m_bAimSetChosen = true; }
  bool IsAimSetChosen() const { return m_bAimSetChosen; }
  bool IsRagdollBody() const { return m_bRagdollBody; }
  bool IsInKillMove() const override;
  // The human's finishing-move line test (BH_KillMoves_HumanLineOfSight): players and
  // cover have rules of their own.
  bool TestKillMoveLineOfSight(uint32_t target, const Kovan_Vector3& offset, uint32_t* direction, int32_t* category,
                               int32_t* code) const override;
  bool IsPlayerControlledInCover() const override { return IsPlayerControlled() && m_bInCover; }
  BH_SecondaryMotionRig* GetLookRig() override { return &m_xRig; }
  uint32_t GetSelectedWeaponKey() const override;
  // The weapon of the sentry gun the human uses; 0 while it uses none.
  uint32_t GetMountedWeaponKey() const override;
  BH_CoverLookState GetCoverLookState() const override;
  // The cover view the current move asks for (its camera mode): the state the cover look
  // follows. -1 without a move or for a move that asks none.
  int32_t GetCoverViewState() const;
  // Where the human looks: toward the target aim assist holds, else along its aim.
  Kovan_Vector3 GetLookDirection() const;
  // What the rig's own turning reads of the body this frame.
  BH_RigBody GetRigBody();
  // What the local player's look in cover follows; false without a cover segment.
  bool GetRigCoverLook(BH_RigCoverLook* look) const;
  // The local player's cover view shunts sideways (the camera tells it each frame).
  void SetCoverShunting(bool shunting) { m_bCoverShunting = shunting; }
  // The stance graph's set for the skin's aim blend (the graph runs or holds its players);
  // the aim-set flag follows.
  void AimWith(const BH_AimSetRequest& request);

  // The client character's draw, which the first-person pass brackets.
  void DrawModel() { BH_CharacterClient::Render(); }
  bool IsKillMoveVictim() const;
  bool IsPlayerControlled() const { return (GetStateFlags() & kBHClientPlayerControlled) != 0; }

  uint32_t GetRequests() const { return m_uRequests; }
  void SetRequests(uint32_t mask, bool on) {
    m_uRequests = on ? (m_uRequests | mask) : (m_uRequests & ~mask);
  }
  bool IsCrouching() const override { return (m_uRequests & kBHRequestCrouch) != 0; }
  bool IsAiming() const { return (m_uRequests & kBHRequestAim) != 0; }
  // Where a computer-controlled human's shots go while its AI fires, and the chance in
  // percent that a shot goes there; null: along its aim, every shot.
  void SetShotPoint(const Kovan_Vector3* point, float chance = 100.0f) {
    m_bHasShotPoint = point != nullptr;
    if (point != nullptr) m_xShotPoint = *point;
    m_fShotChance = point != nullptr ? chance : 100.0f;
  }
  float GetShotChance() const { return m_fShotChance; }
  bool GetShotPoint(Kovan_Vector3* point) const {
    if (m_bHasShotPoint) *point = m_xShotPoint;
    return m_bHasShotPoint;
  }

  // Cover.
  bool IsInCover() const { return m_bInCover; }
  void SetInCover(bool inCover) { m_bInCover = inCover; }
  bool IsCoverRequested() const { return m_bCoverRequested; }
  void SetCoverRequested(bool requested) { m_bCoverRequested = requested; }
  uint32_t GetCoverPhase() const { return m_uCoverPhase; }
  // Its current move is the vault over an edge.
  bool IsMantling() const;
  void SetCoverPhase(uint32_t phase) { m_uCoverPhase = phase; }
  // Phases 1, 2, 4 and 5: a cover entry or exit is under way.
  bool IsCoverBusy() const;
  void SetPeeking(bool peeking) { m_bPeeking = peeking; }
  bool IsPeekingOverTop() const { return m_bPeekingOverTop; }
  bool IsExposedInCover() const { return m_bPeeking || m_bPeekingOverTop || m_bThirdExposure; }
  bool GetCoverFollowFlag() const { return m_bCoverFollowFlag; }
  bool IsPeeking() const { return m_bPeeking; }
  // The current cover segment and the cover moves' flags.
  BH_HumanCover& GetCover() { return m_xCover; }
  const BH_HumanCover& GetCover() const { return m_xCover; }
  // This frame's cover controls of the local player's character (its controller sets
  // them; the cover controller reads them in the frame update).
  void SetCoverControls(const BH_CoverControls& controls) { m_xCoverControls = controls; }
  // Turns in place and the look layers (0x80D2 asks for a turn).
  BH_SecondaryMotionRig& GetRig() { return m_xRig; }
  void SetCoverTimer(float seconds) { m_fCoverTimer = seconds; }
  float GetCoverTimer() const { return m_fCoverTimer; }

  // Ladders and ropes as the server's 0x80BB and 0x80BC tell them.
  bool IsOnLadder() const override { return m_uLadderState != 0; }
  uint32_t GetLadderState() const { return m_uLadderState; }
  const Kovan_Vector3& GetLadderTop() const { return m_xLadderTop; }
  const Kovan_Vector3& GetLadderBottom() const { return m_xLadderBottom; }
  const Kovan_Vector3& GetLadderFacing() const { return m_xLadderFacing; }
  float GetClimbParameter() const { return m_fClimbParameter; }
  float GetClimbValue() const { return m_fClimbValue; }
  bool IsOnRope() const { return m_bRope; }
  // The hand that leads on a ladder: each climbing step hands the lead to the other.
  bool GetLeadHand() const { return m_bLeadHand; }
  void SetLeadHand(bool set) { m_bLeadHand = set; }
  // A dismount played out: the human is off the ladder until the server's next grab.
  void LeaveLadder() { m_uLadderState = 0; }
  bool IsMantleEnabled() const { return m_bMantleEnabled; }
  // The mantle control as the character's jump companion, unless it has one.
  void CreateMantleControl();

  // Iron sights: false when nothing changed.
  bool SetIronSights(bool on, bool instant);
  // The zoom fade runs over 0.2 s; its value is the weapon-aim blend.
  void UpdateZoomFade(float dt);
  float GetZoomValue() const { return m_fZoomValue; }
  float GetZoomClock() const { return m_fZoomClock; }
  // A weapon action over low cover stands the human up out of its sights (suspend) and
  // crouches it again afterwards; the third exposure flag follows.
  void SuspendIronSights(bool suspend);
  bool IsThirdExposure() const { return m_bThirdExposure; }
  void SetPeekingOverTop(bool peeking) { m_bPeekingOverTop = peeking; }
  void SetCrouchRequest(bool crouch) { SetRequests(kBHRequestCrouch, crouch); }

  // The fire and reload requests work the selected weapon each frame: fire starts its
  // shots (at its rate, while the request holds), a reload fills its clip from the store;
  // a player's empty clip asks for the reload. Without a weapon both requests are dropped.
  // Each shot and reload is printed.
  void UpdateWeaponRequests(float dt);
  int32_t GetShotsFired() const { return m_iShotsFired; }
  // The look the weapon's recoil kicks, which the player's controller takes.
  BH_LookKick& GetLookKick() { return m_xLookKick; }

  // The player asks its server human to take the sentry gun (0x8046 {gun}), or, given
  // 999, to leave the gun it uses (0x8047); the server's record then mounts it here.
  void AskForSentryGun(uint32_t gun);
  // The player asks its server human to take the ladder or rope within reach (0x80BA),
  // as the interaction prompt's ladder and rope entries do, and gives it the climb stick
  // (0x80BC {request, 0.5, input}: 6 up, 7 down, 8 slide).
  void AskToGrabLadder();
  void SendClimbInput(uint32_t request, float input);
  // The player asks its server human to throw a grenade of the template (0x8079): from the
  // eyes, along the facing at the template's launch speed, with the human's own velocity
  // and the template's fuse.
  void AskToThrowGrenade(uint32_t templateHash);
  // The grenade the human holds (its client's guid; 999 none), which the grenade's client
  // tells it when it is made in the human's hand.
  void SetHeldObject(uint32_t guid) { m_uHeldObject = guid; }
  uint32_t GetHeldObject() const { return m_uHeldObject; }
  // Its current move is one of the two grenade throws.
  bool IsInThrowMove() const;

  // The torch, switched by its item; the projector follows it each frame.
  void SetTorchOn(bool on) { m_bTorchOn = on; }
  bool IsTorchOn() const { return m_bTorchOn; }
  uint32_t GetTorchProjector() const { return m_uTorchProjector; }
  void UpdateTorch();

  // The local player's own model: in the first-person view inside the near depth range
  // with a near plane of 0.02 and the camera moved back by the view-model offset.
  void RenderFirstPersonModel();
  void SetViewModelOffset(const Kovan_Vector3& offset) { m_xViewModelOffset = offset; }

  // Aim assist: the best reachable target in the box (999 none) and its point.
  uint32_t FindAimTarget(Kovan_Vector3* point, float weaponRange);
  float GetAimSlowDown() const { return m_fAimSlowDown; }
  uint32_t GetAimTarget() const { return m_uAimTarget; }
  // Single player only, with a weapon that allows it: the pitch and yaw that turn the
  // camera onto the target found when aiming began, by the blend's step since last asked.
  bool GetAimAssistCorrection(bool weaponAllows, float* pitch, float* yaw);
  static void SetAimAssistTuning(const BH_AimAssistTuning& tuning);

  // The controller state's flag word (0x8074, its last 32 bits) with this human's six
  // bits set (crouch, aim, cover requested, in cover, exposed, peeking over the top) and
  // the others left as they are.
  uint32_t CaptureControls(uint32_t word) const;

  // The record's human part (the character part is applied by the client character).
  void ApplyHumanState(const BH_HumanState& state);
  uint32_t GetUseTarget() const { return m_uUseTarget; }
  uint32_t GetEquipmentSet() const { return m_uEquipmentSet; }
  int32_t GetEquipmentMode() const { return m_iEquipmentMode; }
  int32_t GetEquipmentSlot(int32_t index) const { return m_aiEquipmentSlots[index]; }
  uint32_t GetCoverVariant() const { return m_uCoverVariant; }
  void SetCoverVariant(uint32_t variant) { m_uCoverVariant = variant; }
  uint32_t GetAllegiance() const { return m_uAllegiance; }
  bool GetPlayerFlag(int32_t index) const { return m_abPlayerFlags[index]; }
  uint32_t GetSwapPending() const { return m_uSwapPending; }
  void SetSwapPending(uint32_t pending) { m_uSwapPending = pending; }

  // The selected weapon's model in the hand: held when the skin's model holds, at its
  // "Weapon" marker, an instance of the model the weapon is seen by.
  bool IsWeaponAttached() const;
  // The skin shows the alternate (first-person) model.
  bool ShowsFirstPerson() const;
  // Puts that model in the hand, in place of the one held there; false (nothing held)
  // without a skin model with the marker, a selected weapon with a model, or its model.
  bool AttachWeaponModel();
  // Takes the held weapon's model out of the hand; false when none hangs there.
  bool DetachWeaponModel();

  // The pending move (kBHPendingMove*), carried out by the next frame update.
  uint32_t GetPendingMove() const { return m_uPendingMove; }
  void SetPendingMove(uint32_t move) { m_uPendingMove = move; }
  // Whether the human is in the middle of something play would have to wait for: a move
  // that says it is busy or blocks actions, a cover entry or exit, or its iron sights up.
  bool IsBusy() const;
  // The current move is busy or blocks actions.
  bool IsMoveBusy() const;

 protected:
  // A 122 or 123 of whatever type sent it: the human's 284-byte record, or the character's.
  bool ApplyRecord(Kovan_Message* message);
  // A human type's state record of 123: its first 284 bytes are the human's record; the
  // first one taken is reported under `kind`.
  bool ApplyStateRecord(const Kovan_Message& message, const char* kind);

 private:
  void AnnounceMoves(int32_t made) const;
  bool HandleRecord(Kovan_Message* message);
  bool HandleLadderGrab(const Kovan_Message& message);
  bool HandleLadderUpdate(const Kovan_Message& message);
  void LeaveAiming();
  void StartDeathRagdoll(const BH_DamageEvent& event);
  void StartLocalMove(uint32_t id);
  uint32_t TorchDefinition() const;
  void UpdateMantle();
  void UpdateAimAndLook();
  void ReportAim(const BH_EquipmentSkin& skin);
  bool IsSuicideOf(uint32_t killer) const;
  bool BleedsFrom(const BH_DamageEvent& event) const;
  void Splat(const BH_DamageEvent& event, const Kovan_Vector3& direction, float reach) const;

  void ReportWeapon(const char* action) const;
  void Settle();
  static void ReportShot(const BH_Weapon& weapon, const BH_ShotReport& shot, void* context);

  uint32_t m_uRequests = kBHRequestFresh;
  uint32_t m_uPendingMove = kBHPendingMoveNone;
  int32_t m_iShotsFired = 0;
  bool m_bReloadReport = false;
  BH_LookKick m_xLookKick;
  BH_HumanItemHolder m_xItemHolder{*this};
  bool m_bCoverRequested = false;
  bool m_bInCover = false;
  uint32_t m_uCoverPhase = 0;
  float m_fCoverTimer = 0.0f;
  bool m_bPeeking = false;
  bool m_bPeekingOverTop = false;
  bool m_bCoverFollowFlag = false;
  bool m_bThirdExposure = false;
  bool m_bCoverShunting = false;
  BH_HumanCover m_xCover;
  BH_CoverControls m_xCoverControls;
  BH_SecondaryMotionRig m_xRig{false};
  uint32_t m_uAimTarget = 999;
  Kovan_Vector3 m_xShotPoint;
  bool m_bHasShotPoint = false;
  float m_fShotChance = 100.0f;
  float m_fAimSlowDown = 0.0f;
  float m_afAimStartAngles[2] = {0.0f, 0.0f};
  float m_fPreviousBlend = 0.0f;
  bool m_bWasAiming = false;
  float m_fZoomClock = 0.0f;
  float m_fZoomValue = 0.0f;
  bool m_bZoomFadingIn = false;
  bool m_bZoomFadingOut = false;
  bool m_bTorchSaved = false;
  bool m_bTorchOn = false;
  uint32_t m_uTorchProjector = 0;
  Kovan_Vector3 m_xViewModelOffset;
  uint32_t m_uUseTarget = 999;
  uint32_t m_uEquipmentSet = 0;
  int32_t m_iEquipmentMode = 0;
  int32_t m_aiEquipmentSlots[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  uint32_t m_uCoverVariant = 0;
  uint32_t m_uAllegiance = 0;
  bool m_abPlayerFlags[2] = {false, false};
  uint32_t m_uSwapPending = 0;
  uint32_t m_uLadderState = 0;
  Kovan_Vector3 m_xLadderTop;
  Kovan_Vector3 m_xLadderBottom;
  Kovan_Vector3 m_xLadderFacing;
  float m_fClimbParameter = 0.0f;
  float m_fClimbValue = 0.0f;
  bool m_bRope = false;
  bool m_bLeadHand = false;
  bool m_bMantleEnabled = false;
  uint32_t m_uHeldObject = 999;
  bool m_bMantleRequested = false;
  bool m_bStateRecordReported = false;
  bool m_bAimSetChosen = false;
  bool m_bRagdollBody = false;
  bool m_bAimReported = false;
};

// A human type's client creator: the new client (none when it could not be made) takes
// the creating message at once, and its making is printed under `kind`.
Kovan_Entity* BH_HumanClient_TakeCreatingMessage(BH_HumanClient* client, Kovan_Message* message, const char* kind);

BH_HumanClient* BH_ClientHuman_Find(uint32_t guid);
int32_t BH_ClientHuman_Count();
// The client humans in table order (the local player's services walk them).
BH_HumanClient* BH_ClientHuman_At(int32_t index);
