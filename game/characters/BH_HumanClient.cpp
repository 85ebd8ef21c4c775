/*
 * Keeps a human on this machine in step with its server half, draws it, and turns the local
 * player's wishes into weapon uses and messages. Incoming records, ladder messages and speech
 * lines enter through the message handler, which mostly stores members; the frame update later
 * acts on them in a fixed order: pending settle, base character, zoom, weapon, torch, skin, rig,
 * look, cover, mantle. The request bits are the shared state between input, records and the weapon
 * code, and a request stays set until the code that serves or refuses it clears it. Ladders,
 * sentry guns and grenades are asked for by reliable messages, and the human's ladder state
 * changes when the answer arrives.
 */
#include "game/characters/BH_HumanClient.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/anim/Kovan_Animation_Attachment.h"
#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/anim/moves/Kovan_Move.h"
#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Scalar.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"
#include "game/characters/BH_ActorInventory.h"
#include "game/items/BH_Weapon.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanClientServices.h"
#include "game/characters/BH_HumanEquipment.h"
#include "game/characters/BH_HumanItems.h"
#include "game/characters/BH_HumanLadders.h"
#include "game/characters/BH_HumanMoveTable.h"
#include "game/characters/BH_HumanState.h"
#include "game/characters/BH_MantleControl.h"
#include "game/characters/moves/BH_GeneralMoves.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_MoveHuman.h"
#include "game/characters/moves/BH_ReactionMoves.h"
#include "game/items/BH_Torch.h"
#include "game/objects/BH_Grenade.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_Pickup.h"
#include "game/options/BH_SurfaceEffects.h"
#include "game/player/BH_LocalPlayer.h"
#include "game/player/BH_PlayerController.h"
#include "game/world/BH_GameFlowLink.h"

namespace {

// Holds pointers to living humans: the constructor inserts and the destructor removes, so lookups
// by guid find a human from its construction on.
BH_GuidTable<BH_HumanClient> g_xHumanClients;
// One tuning shared by the humans of this machine; FindAimTarget takes its screen box and its
// distance limits from it.
BH_AimAssistTuning g_xAimTuning;

constexpr float kStickDeadZone = 0.05f;
// The local player's character turns by the rig only while it stands about still.
constexpr float kRigStillSpeed = 0.05f;
// Client state bit 24 (the server's behaviour bit 6): the rig's turns wait.
constexpr uint32_t kRigHoldTurns = 1u << 24;
constexpr float kStickWalk = 0.33f;
constexpr float kStickRun = 0.66f;
constexpr uint32_t kMoveInCoverRun = 0xad43062c;
constexpr uint32_t kMoveInCoverWalk = 0x07f779e0;
constexpr uint32_t kMoveInCoverStep = 0xcf5eeb7d;
// Paired with the factor 5 in UpdateZoomFade, since 0.2 s x 5 = 1. Changing one without the other
// makes the zoom value jump when a fade ends.
constexpr float kZoomFadeSeconds = 0.2f;
// After a ladder or rope grab RenderFirstPersonModel draws nothing until this time has run out. At
// 0.033 s a frame, 0.05 falls to 0.017 and then to 0, so the model is back after two updates.
constexpr float kLadderCoverTimer = 0.05f;
constexpr float kFirstPersonNearPlane = 0.02f;
constexpr float kTorchHeight = 1.0f;
constexpr float kTorchAngle = 0.8f;
// Lights the torch whatever its item says.
constexpr const char* kDebugTorchVar = "BH.Player.DebugTorch";
constexpr uint8_t kHideForCover = 2;  // below the engine's inactive reason
// The low four bits of the state flags are one number, not separate flags: 0 counts as not alive
// in IsAlive, and the aim assist takes a human whose number is exactly 2.
constexpr uint32_t kActorStateMask = 0xF;
constexpr uint32_t kActorStateTargetable = 2;
// Size of the candidate array on the stack in FindAimTarget, which also clamps the returned count
// to it.
constexpr int32_t kMostCandidates = 64;
constexpr float kBloodFloorReach = 5.0f;
constexpr float kBloodWallReach = 3.0f;

// The remainder to the nearest multiple of a full turn lies within -pi..pi, so a correction goes
// the short way round: 3.5 rad becomes 3.5 - 6.283 = -2.783.
float WrapAngle(float angle) {
  constexpr float kPi = std::numbers::pi_v<float>;
  return std::remainder(angle, 2.0f * kPi);
}

// Pitch and yaw of the direction from the camera to a point (the y axis points down).
void AnglesTowards(const Kovan_Vector3& from, const Kovan_Vector3& to, float* pitch, float* yaw) {
  // With y pointing down, a target below the camera gives a positive pitch. The two-argument
  // arctangent needs no division, so a point straight above or below gives a quarter turn and a
  // point at the camera gives 0 for both angles.
  const Kovan_Vector3 d = to - from;
  *yaw = std::atan2(d.x, d.z);
  *pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
}

BH_HumanClientServices& Services() { return BH_HumanClientServices_Get(); }

}  // namespace

// The sign of the push is dropped, so left and right choose the same move. The limits belong to
// the faster move: 0.04 gives 0 (no move), -0.2 the step, 0.33 the walk and 0.66 the run.
uint32_t BH_HumanCover_MoveForStick(float strafe) {
  const float push = std::fabs(strafe);
  if (push < kStickDeadZone) return 0;
  if (push < kStickWalk) return kMoveInCoverStep;
  return push < kStickRun ? kMoveInCoverWalk : kMoveInCoverRun;
}

BH_HumanClient* BH_ClientHuman_Find(uint32_t guid) { return g_xHumanClients.Find(guid); }
int32_t BH_ClientHuman_Count() { return g_xHumanClients.Count(); }

// Counts along the table's walk, so the cost grows with the index and an index stays good only
// while no human is made or destroyed. A negative index, or one past the end, gives null.
BH_HumanClient* BH_ClientHuman_At(int32_t index) {
  BH_HumanClient* found = nullptr;
  int32_t at = 0;
  g_xHumanClients.Walk([&](BH_HumanClient& human) {
    if (at++ != index) return false;
    found = &human;
    return true;
  });
  return found;
}

void BH_HumanClient::SetAimAssistTuning(const BH_AimAssistTuning& tuning) { g_xAimTuning = tuning; }

// The table entry and the skin both use the guid the base constructor has set up. The moves are
// added when the base made a move set; a human without one still gets its skin.
BH_HumanClient::BH_HumanClient(uint16_t typeWord) : BH_CharacterClient(typeWord) {
  g_xHumanClients.Insert(this);
  SetSkin(std::make_unique<BH_EquipmentSkin>(GetGuid(), this, &Services().GetEquipmentEffects()));
  if (GetMoves() != nullptr) AnnounceMoves(BH_HumanMoves_Create(&GetMoves()->GetController()));
}

// Which of the table's moves this human runs, the reactions the AI asks for among them.
void BH_HumanClient::AnnounceMoves(int32_t made) const {
  // Needs a move set: the constructor calls this after testing for one.
  BH_MotionController& controller = GetMoves()->GetController();
  std::printf("humans: client human %u runs %d of the move table's %d moves (panic %s, shock idle %s)\n", GetGuid(),
              made, kBHHumanMoveCount, controller.FindMove(kBHMovePanic) != nullptr ? "yes" : "no",
              controller.FindMove(kBHMoveShockIdle) != nullptr ? "yes" : "no");
}

// The projector belongs to this human and 0 means none. It is destroyed here because no later
// frame update would put the light out.
BH_HumanClient::~BH_HumanClient() {
  if (m_uTorchProjector != 0) Services().DestroyTorchProjector(m_uTorchProjector);
  g_xHumanClients.Remove(this);
}

// 0 stands both for a human without a resource and for a resource that has no "Type" value.
uint32_t BH_HumanClient::GetHumanType() const {
  const Kovan_PropertySet* resource = GetResource();
  return resource != nullptr ? static_cast<uint32_t>(resource->GetInt(Kovan_Hash_NameNoCase("Type"), 0)) : 0u;
}

// Both tests are needed: a human whose state number is 0 is not alive even if its last known
// health is above zero.
bool BH_HumanClient::IsAlive() const {
  return (GetStateFlags() & kActorStateMask) != 0 && GetHealth() > 0.0f;
}

// Raises a flag and returns at once; no move is rebuilt within this call.
void BH_HumanClient::RequestMoveRebuild() { SetStateFlags(GetStateFlags() | kBHClientRebuildMoves); }

uint32_t BH_HumanClient::GetResourceHash() const {
  const Kovan_PropertySet* resource = GetResource();
  return resource != nullptr ? resource->GetSetHash() : 0u;
}

// The base makes the inventory, so its failure ends the call before the inventory is used. The
// items come next, then their ammunition, and the first weapon is chosen last, when there is
// something to choose from.
bool BH_HumanClient::CreateInventory() {
  if (!BH_CharacterClient::CreateInventory()) return false;
  BH_HumanItems_Create(*GetInventory(), *GetResource());
  BH_HumanItems_LoadAmmo(*GetInventory());
  // The local player's human holds its first weapon from the start (this machine chooses
  // its weapons); every other human holds what the server's records name.
  BH_ActorItemGroup& weapons = GetInventory()->Weapons();
  if (IsLocalPlayersCharacter() && weapons.GetSelectedItem() == nullptr) BH_HumanItems_SelectNextWeapon(weapons);
  std::printf("characters: %u starts with %s\n", GetGuid(), BH_HumanItems_Describe(*GetInventory()).c_str());
  std::fflush(stdout);
  return true;
}

// The resource's own equipment is attached only while the last state record named no set (0). With
// a set named, ApplyProperties dresses the model instead, and attaching here as well would put
// both on it.
void BH_HumanClient::ApplyEquipment(const Kovan_PropertySet& equipment) {
  Kovan_Animation_HierarchyInstance* model = GetAnimatedInstance();
  if (model == nullptr || m_uEquipmentSet != 0) return;
  BH_HumanEquipment_Attach(*model, equipment, IsLocalPlayersCharacter());
}

// Phases 0 and 3 are not busy; OnKilled puts the local player's human back to 0 in single player.
bool BH_HumanClient::IsCoverBusy() const {
  return m_uCoverPhase == 1 || m_uCoverPhase == 2 || m_uCoverPhase == 4 || m_uCoverPhase == 5;
}

// A false answer means the message was not taken, as for a speech line with fewer than four bytes.
// Ids without a case here go on to the base character.
bool BH_HumanClient::HandleMessage(Kovan_Message* message) {
  switch (message->m_uId) {
    case kKovanMsgNetRecord:
    case kBHMsgAnnounce:
      return HandleRecord(message);
    case kBHMsgHumanSpeechLine:
      if (message->m_pPayload == nullptr || message->m_uLength < 4) return false;
      Services().PlaySpeechLine(GetGuid(), Kovan_LoadLittleEndian32(message->m_pPayload));
      return true;
    case kBHMsgLadderGrabbed:
      return HandleLadderGrab(*message);
    case kBHMsgClimb:
      return HandleLadderUpdate(*message);
    case kBHMsgRigTurn:
      return m_xRig.HandleTurnMessage(message->m_pPayload, message->m_uLength);
    case kBHMsgHumanMantleOn:
    case kBHMsgHumanMantleOff:
      // Both ids share this line: the "on" id makes the comparison true and the "off" id makes it
      // false. UpdateMantle reads the flag for humans nobody controls.
      m_bMantleEnabled = message->m_uId == kBHMsgHumanMantleOn;
      return true;
    case kBHMsgAwaitFinish:
    case kBHMsgHumanEquipmentNotice:
      // The equipment items that take these notices come with the inventory.
      return true;
    default:
      return BH_CharacterClient::HandleMessage(message);
  }
}

// The other character type applies its own record; a record of the human's size carries
// the human part after the character's (an announcement's is the same record).
bool BH_HumanClient::HandleRecord(Kovan_Message* message) {
  // Refused before decoding, so that type's record is not read by the human's layout.
  if (message->m_uSourceType == kBHTypeOwnRecordCharacter) return false;
  return ApplyRecord(message);
}

// Decoding decides the path. A payload that is no human record goes to the base unchanged, under
// its own id; otherwise the base gets the character part first and the human part is applied after
// it.
bool BH_HumanClient::ApplyRecord(Kovan_Message* message) {
  BH_HumanState state;
  if (!state.Decode(message->m_pPayload, message->m_uLength))
    return BH_CharacterClient::HandleMessage(message);
  // A copy is relabelled so that an announcement passes through the base as a plain snapshot,
  // while the caller's message keeps its id. The copy points at the same payload.
  Kovan_Message snapshot = *message;
  snapshot.m_uId = kKovanMsgNetRecord;
  BH_CharacterClient::HandleMessage(&snapshot);
  ApplyHumanState(state);
  return true;
}

// Human types append their own bytes to the record. The length is cut back to the 284 bytes of the
// plain human so that Decode sees the size it knows, so the message must hold at least that many.
// The printed size is the full one, and is printed once per human.
bool BH_HumanClient::ApplyStateRecord(const Kovan_Message& message, const char* kind) {
  Kovan_Message human = message;
  human.m_uLength = kBHHumanStateBytes;
  const bool applied = ApplyRecord(&human);
  if (!m_bStateRecordReported) {
    m_bStateRecordReported = true;
    std::printf("humans: %s client %u took its %u-byte state record\n", kind, GetGuid(), message.m_uLength);
    std::fflush(stdout);
  }
  return applied;
}

// Passes a null client through as null and otherwise returns the client itself, so a creator can
// return this call's result directly.
Kovan_Entity* BH_HumanClient_TakeCreatingMessage(BH_HumanClient* client, Kovan_Message* message, const char* kind) {
  if (client == nullptr) return nullptr;
  client->HandleMessage(message);
  std::printf("humans: %s client %u made from its %u-byte message 123\n", kind, client->GetGuid(),
              message->m_uLength);
  std::fflush(stdout);
  return client;
}

// Copies the decoded record into the members. Crouch, aiming and the cover flags are taken for
// other humans only: on this machine the local player chooses them, and a record sent before the
// latest input would undo it.
void BH_HumanClient::ApplyHumanState(const BH_HumanState& state) {
  // For a human no player controls, the posture mode picks the cover variant; a player's human
  // keeps the one it has.
  if (!IsPlayerControlled()) m_uCoverVariant = state.m_uPostureMode;
  if (!IsLocalPlayersCharacter()) {
    SetRequests(kBHRequestCrouch, state.IsSet(kBHHumanBitCrouched));
    // Not instant, so a remote human's sights fade in and out. Repeated records with the same
    // value do nothing, because SetIronSights returns early when nothing changes; otherwise each
    // record would start the fade anew.
    SetIronSights(state.IsSet(kBHHumanBitAlert), false);
    m_bCoverRequested = state.IsSet(kBHHumanBitPosture5);
    m_bCoverFollowFlag = state.IsSet(kBHHumanBitPosture6);
    m_bPeekingOverTop = state.IsSet(kBHHumanBitPosture11);
  }
  m_uUseTarget = state.m_uUseTarget;
  m_uAllegiance = state.m_uAllegiance;
  SetRequests(kBHRequestServerPlayer, state.IsSet(kBHHumanBitPlayerControlled));
  // These two say whether a ladder or a rope is within reach; AskToGrabLadder words its report by
  // them.
  m_abPlayerFlags[0] = state.IsSet(kBHHumanBitLadderNear);
  m_abPlayerFlags[1] = state.IsSet(kBHHumanBitRopeNear);
  m_uEquipmentSet = state.m_uEquipmentSet;
  m_iEquipmentMode = state.m_iEquipmentMode;
  // The slots count in mode 2 alone. In the other modes the old slots stay as they were and the
  // record's are ignored.
  if (m_iEquipmentMode == 2)
    std::copy(std::begin(state.m_aiEquipmentSlots), std::end(state.m_aiEquipmentSlots), m_aiEquipmentSlots);
  // A refresh makes the local human forget a reload it has asked for and a weapon swap it is
  // waiting on. The other humans keep theirs.
  if (IsLocalPlayersCharacter() && state.IsSet(kBHHumanBitStateRefresh)) {
    SetRequests(kBHRequestReload, false);
    m_uSwapPending = 0;
  }
}

// The place in the list is the bit number, so reordering it changes the word. Bits 0 to 5 are
// written both ways and the rest are kept: 0xF0, for a human that crouches and is in cover but
// does none of the others, loses its low six bits (0xC0) and gains bits 0 and 3, giving 0xC9.
uint32_t BH_HumanClient::CaptureControls(uint32_t word) const {
  const bool bits[] = {IsCrouching(), IsAiming(),         m_bCoverRequested,
                       m_bInCover,    IsExposedInCover(), m_bPeekingOverTop};
  for (uint32_t i = 0; i < std::size(bits); ++i) word = bits[i] ? (word | (1u << i)) : (word & ~(1u << i));
  return word;
}

void BH_HumanClient::LeaveAiming() {
  if (IsAiming()) SetIronSights(false, false);
}

// Started as if its own 161 had arrived, so that nothing is sent: the server started the
// same move on every machine.
void BH_HumanClient::StartLocalMove(uint32_t id) {
  if (GetMoves() == nullptr) return;
  BH_MotionController& controller = GetMoves()->GetController();
  Kovan_Move* move = controller.FindMove(id);
  // A human that does not run this move is left in the move it has.
  if (move == nullptr) return;
  Kovan_MoveMessage start;
  start.m_uMove = id;
  uint8_t payload[kKovanMovePayloadBytes];
  start.Encode(payload);
  // The start message built below points at this buffer, which lives until the function returns.
  Kovan_ReceivedMessage local;
  local.m_uId = kKovanMsgStartMove;
  local.m_uSource = GetGuid();
  local.m_uDestination = GetGuid();
  local.m_pPayload = payload;
  local.m_uSize = kKovanMovePayloadBytes;
  controller.StartMove(move, &local);
}

bool BH_HumanClient::HandleLadderGrab(const Kovan_Message& message) {
  BH_LadderGrab grab;
  // Decoded into a local first, so a malformed grab changes nothing.
  if (!BH_LadderGrab::Decode(message.m_pPayload, message.m_uLength, &grab)) return false;
  m_uLadderState = grab.m_uState;
  m_xLadderFacing = grab.m_xFacing;
  // Being put on a ladder ends aiming and tells ladder from rope. A grab with the "off" state
  // skips this and leaves the rope flag as it was, but still takes the facing, the ends and the
  // parameter below.
  if (m_uLadderState != kBHLadderOff) {
    LeaveAiming();
    m_bRope = grab.m_bRope;
    if (IsLocalPlayersCharacter()) m_fCoverTimer = kLadderCoverTimer;
  }
  m_xLadderBottom = grab.m_xBottom;
  m_xLadderTop = grab.m_xTop;
  m_fClimbParameter = grab.m_fClimb;
  // Reads the rope flag set above, so it has to follow it. Mounting at the top has a move for each
  // kind; mounting at the bottom uses one move for both.
  if (m_uLadderState == kBHLadderMountTop) StartLocalMove(m_bRope ? kBHMoveMountRopeTop : kBHMoveLadderTopOn);
  if (m_uLadderState == kBHLadderMountBottom) StartLocalMove(kBHMoveMountLadderBottom);
  SetRequests(kBHRequestFresh, false);
  // Input left from an earlier climb must not move the human on the new ladder; the next climb
  // record brings a fresh value.
  m_fClimbValue = 0.0f;
  return true;
}

// Refused while the human is off the ladder, so a late update cannot put it back on: getting on
// takes a grab. An update may itself carry the "off" state and end the climb. The climb parameter
// stays as the grab set it.
bool BH_HumanClient::HandleLadderUpdate(const Kovan_Message& message) {
  BH_ClimbRecord climb;
  if (m_uLadderState == kBHLadderOff ||
      !BH_ClimbRecord::Decode(message.m_pPayload, message.m_uLength, &climb)) {
    return false;
  }
  m_uLadderState = climb.m_uState;
  if (m_uLadderState != kBHLadderOff) LeaveAiming();
  m_fClimbValue = climb.m_fInput;
  return true;
}

// ApplyHumanState only stores the equipment set, mode and slots; they reach the model here, so
// values that arrive later show at the next call. The model is fetched after the base call, and
// without one nothing is worn.
void BH_HumanClient::ApplyProperties(const Kovan_PropertySet& properties) {
  BH_CharacterClient::ApplyProperties(properties);
  Kovan_Animation_HierarchyInstance* model = GetAnimatedInstance();
  if (model == nullptr) return;
  const int32_t worn = BH_HumanEquipment_Dress(*model, m_uEquipmentSet, m_iEquipmentMode, m_aiEquipmentSlots,
                                               IsLocalPlayersCharacter());
  if (worn == 0) return;
  std::printf("characters: human %u wears %d equipment models\n", GetGuid(), worn);
  std::fflush(stdout);
}

uint32_t BH_HumanClient::GetSelectedWeaponKey() const {
  return BH_HumanItems_GetAimingWeaponKey(GetInventory());
}

// The key comes from the turret's own inventory, not the human's. It is 0 when the human is not
// mounted and when this machine does not know the turret.
uint32_t BH_HumanClient::GetMountedWeaponKey() const {
  if (GetMountedObject() == kBHNotMounted) return 0;
  const BH_ActorClient* turret = BH_ClientActor_Find(GetMountedObject());
  return turret != nullptr ? BH_HumanItems_GetAimingWeaponKey(turret->GetInventory()) : 0u;
}

// -1 covers three cases: no move set, no current move, and a current move that is not one of the
// human kind.
int32_t BH_HumanClient::GetCoverViewState() const {
  BH_ActorMoves* moves = GetMoves();
  const auto* move =
      moves != nullptr ? dynamic_cast<const BH_Move_Human*>(moves->GetController().GetCurrentMove()) : nullptr;
  return move != nullptr ? move->GetCameraMode() : -1;
}

// A locked target wins over the aim. The aim direction is the answer when the target is no longer
// known or stands at the very same point, where there is no direction to normalise.
Kovan_Vector3 BH_HumanClient::GetLookDirection() const {
  if (const BH_ActorClient* target = m_uAimTarget != 999 ? BH_ClientActor_Find(m_uAimTarget) : nullptr) {
    Kovan_Vector3 toward = target->GetLatestPosition() - GetLatestPosition();
    if (toward.Normalise() > 0.0f) return toward;
  }
  return GetAimDirection();
}

// Without a usable cover normal this answers false and leaves the output untouched, and
// UpdateAimAndLook falls back to the open look.
bool BH_HumanClient::GetRigCoverLook(BH_RigCoverLook* look) const {
  Kovan_Vector3 normal;
  if (!m_xCover.GetNormal(&normal) || normal.Normalise() <= 0.0f) return false;
  const Kovan_Vector3 direction = GetLookDirection();
  // The cover's forward axis is the way the human faces in it: into the cover.
  look->m_fAngle = std::acos(std::clamp(Kovan_Dot(direction, -normal), -1.0f, 1.0f));
  // Rounding can push a unit vector's component or dot product slightly past 1, where the arc
  // functions give no number; the clamps here and above prevent that. Since y points down, looking
  // down is positive: y = 0.5 gives about 0.52 rad.
  look->m_fHeight = std::asin(std::clamp(direction.y, -1.0f, 1.0f));
  BH_ActorMoves* moves = GetMoves();
  const Kovan_Move* move = moves != nullptr ? moves->GetController().GetCurrentMove() : nullptr;
  look->m_bHasMove = move != nullptr;
  look->m_bIdleInCover = move != nullptr && move->GetNameHash() == kBHMoveIdleInCoverPlayer;
  look->m_iCoverState = GetCoverViewState();
  look->m_bBlindFiring = m_xCover.m_bBlindFiring;
  look->m_bFacingRight = m_xCover.m_bFacingRight;
  look->m_bPeekingOverTop = m_bPeekingOverTop;
  look->m_bCrouchRequested = IsCrouching();
  look->m_bShunting = m_bCoverShunting;
  constexpr const char* kSideTracking = "BH.Player.Cover.HeadTrackRainbowStyle";
  // A variable that does not exist counts as off, the same as one set to 0.
  look->m_bSideTracking =
      Kovan_Console_FindVarA(kSideTracking) != nullptr && Kovan_Console_GetVarFloatA(kSideTracking) != 0.0f;
  // Items keep no readying state yet: a weapon is unready while its clip is empty.
  const BH_ActorItem* weapon = GetInventory() != nullptr ? GetInventory()->Weapons().GetSelectedItem() : nullptr;
  // The clip size is tested too, so an item that has no clip does not count as unready for holding
  // no rounds.
  look->m_bWeaponUnready = weapon != nullptr && weapon->GetClipSize() > 0 && weapon->GetClip() <= 0;
  look->m_bInKillMove = IsInKillMove();
  return true;
}

// Gathers what the rig needs to decide whether the body should turn after the look: both yaws as
// angles about the vertical axis, and the reasons to cancel, wait or hold.
BH_RigBody BH_HumanClient::GetRigBody() {
  BH_RigBody body;
  const Kovan_Vector3 look = GetLookDirection();
  body.m_fLookYaw = std::atan2(look.x, look.z);
  const Kovan_Matrix33& m = GetOrientationRef();
  // The sine of the body's pitch. Between -1 and 1 the forward axis (third column) gives the yaw.
  // At either end that axis is vertical, its x and z are both zero and hold no heading, so the yaw
  // is read from other elements. An unturned body gives atan2(0, 1) = 0.
  const float s = -m.m[1][2];
  body.m_fBodyYaw = s > -1.0f && s < 1.0f ? std::atan2(m.m[0][2], m.m[2][2])
                    : s <= -1.0f          ? std::atan2(-m.m[2][0], m.m[0][0])
                                          : std::atan2(m.m[0][1], m.m[2][1]);
  BH_ActorMoves* moves = GetMoves();
  const Kovan_Move* move = moves != nullptr ? moves->GetController().GetCurrentMove() : nullptr;
  // A move that places and turns the body itself leaves it no turn of the rig's.
  const bool placedByMove = move != nullptr && move->PositionKind() != 0 &&
                            ((move->m_uFlags >> kKovanMoveOrientationKindShift) & 0xFu) != 0;
  const uint32_t flags = GetStateFlags();
  Kovan_Vector3 velocity;
  GetVelocity(&velocity);
  // Any one of these cancels: a move that places the body, no resting bit set, the local player's
  // human moving faster than 0.05, or a step under way. Speeds are compared as squares, which
  // saves a root.
  body.m_bCancel = placedByMove || (flags & kBHClientRestingMask) == 0 ||
                   (IsLocalPlayersCharacter() && velocity.LengthSquared() > kRigStillSpeed * kRigStillSpeed) ||
                   (flags & kBHClientStepping) != 0;
  // Turning waits through the fall and also through the landing move after it.
  body.m_bWait = IsFalling() || (move != nullptr && move->GetNameHash() == kBHMoveLanding);
  body.m_bHoldTurns = (flags & kRigHoldTurns) != 0;
  return body;
}

// The "top" and "peek top" fields come from the same flag, so the two cannot disagree.
BH_CoverLookState BH_HumanClient::GetCoverLookState() const {
  BH_CoverLookState state;
  state.m_iCoverState = GetCoverViewState();
  state.m_bStanding = !IsCrouching();
  state.m_bLeft = !m_xCover.m_bFacingRight;
  state.m_bTop = m_bPeekingOverTop;
  state.m_bBlindFire = m_xCover.m_bBlindFiring;
  state.m_bPeek = m_bPeeking;
  state.m_bPeekTop = m_bPeekingOverTop;
  return state;
}

// A request marked to be kept still changes the skin's aim set but does not mark the set as
// chosen.
void BH_HumanClient::AimWith(const BH_AimSetRequest& request) {
  BH_EquipmentSkin* skin = GetHumanSkin();
  if (skin == nullptr) return;
  skin->SetAimSet(request);
  if (!request.m_bKeep) SetAimSetChosen();
}

// The aim layer holds the selected weapon's aim animation for the stance, and the look
// layers turn the head and chest toward where the human aims, in its own frame. A model
// made anew gets the look layers again.
void BH_HumanClient::UpdateAimAndLook() {
  BH_EquipmentSkin* skin = GetHumanSkin();
  Kovan_Animation_HierarchyInstance* model = skin != nullptr ? skin->GetInstance() : nullptr;
  if (model == nullptr) return;
  if (model->FindBlendNode(kBHRigYawLayer) == nullptr) m_xRig.BindLookLayers(model);
  // A human seen for the first time already holds its weapon up; a change of weapon or
  // stance comes in over the fade.
  skin->SetWeaponAim(GetSelectedWeaponKey(), !IsCrouching(), skin->GetWeaponAim() == 0);
  BH_RigCoverLook cover;
  // The cover look needs the local player's human, in cover, with a usable normal. GetRigCoverLook
  // stands last because it fills the structure used in the branch.
  if (IsLocalPlayersCharacter() && IsInCover() && GetRigCoverLook(&cover)) {
    m_xRig.UpdateCoverLook(cover, Kovan_Time_GetClock().gameDelta);
  } else {
    // The transpose of a rotation is its inverse, so this takes the look from world space into the
    // body's frame: looking straight along the body's forward axis gives (0, 0, 1) however the
    // body is turned.
    const Kovan_Vector3 local = GetOrientationRef().Transposed().MultiplyVector(GetLookDirection());
    m_xRig.UpdateLookLayers(local, kBHLookPitchLimit, skin->GetYawLimit());
  }
  ReportAim(*skin);
}

// Once, when the weapon's aim and the look both hold.
void BH_HumanClient::ReportAim(const BH_EquipmentSkin& skin) {
  if (m_bAimReported || skin.GetWeaponAim() == 0 || m_xRig.GetYawAnimation() == 0) return;
  m_bAimReported = true;
  std::printf(
      "humans: client human %u holds its weapon's aim 0x%08X and looks (pitch %.2f, yaw %.2f) through "
      "0x%08X/0x%08X\n",
      GetGuid(), skin.GetWeaponAim(), m_xRig.GetPitchParameter(), m_xRig.GetYawParameter(),
      m_xRig.GetPitchAnimation(), m_xRig.GetYawAnimation());
  std::fflush(stdout);
}

void BH_HumanClient::FrameUpdate() {
  // The settle comes before the base update and the weapon requests, so they already see the human
  // without its old move. Whatever was pending is cleared afterwards and lasts for this one frame.
  if (m_uPendingMove == kBHPendingMoveSettle) Settle();
  m_uPendingMove = kBHPendingMoveNone;
  BH_CharacterClient::FrameUpdate();
  const float dt = Kovan_Time_GetClock().gameDelta;
  m_fCoverTimer = Kovan_Math_Max(m_fCoverTimer - dt, 0.0f);
  UpdateZoomFade(dt);
  UpdateWeaponRequests(dt);
  if (IsPlayerControlled()) UpdateTorch();
  if (BH_EquipmentSkin* skin = GetHumanSkin()) skin->Update(dt);
  const bool local = IsLocalPlayersCharacter();
  // Set before the rig's update because the local player's character can change; asking again here
  // keeps the rig right from that frame on.
  m_xRig.SetLocalPlayer(local);
  m_xRig.Update(dt);
  // A dead human's body is no longer turned toward its look, though the rig itself is still
  // updated.
  if (GetHealth() > 0.0f) m_xRig.AutoTurn(dt, GetRigBody());
  UpdateAimAndLook();
  if (local) BH_HumanCover_Update(*this, m_xCoverControls);
  UpdateMantle();
}

bool BH_HumanClient::IsMantling() const {
  BH_ActorMoves* moves = GetMoves();
  const Kovan_Move* current = moves != nullptr ? moves->GetController().GetCurrentMove() : nullptr;
  return current != nullptr && current->GetNameHash() == kBHMoveMantle;
}

bool BH_HumanClient::IsInThrowMove() const {
  constexpr uint32_t kThrowMoves[2] = {0xE3700E52, 0xDBEB1EDF};
  BH_ActorMoves* moves = GetMoves();
  const Kovan_Move* current = moves != nullptr ? moves->GetController().GetCurrentMove() : nullptr;
  return current != nullptr && (current->GetNameHash() == kThrowMoves[0] || current->GetNameHash() == kThrowMoves[1]);
}

// An existing jump control is kept, so the calls UpdateMantle makes frame after frame create just
// one.
void BH_HumanClient::CreateMantleControl() {
  if (GetJumpControl() == nullptr) SetJumpControl(std::make_unique<BH_MantleControl>(*this));
}

// The player mantles when its mantle request comes on (only the local player's character
// has a jump companion while controlled); a human nobody controls tries whenever the
// level lets it mantle.
void BH_HumanClient::UpdateMantle() {
  // Compares this frame's request with the last one, so holding it down counts as one press. The
  // old value is stored before the early returns; otherwise a request held while control changes
  // hands would look like a new press.
  const bool requested = (m_uRequests & kBHRequestMantle) != 0;
  const bool pressed = requested && !m_bMantleRequested;
  m_bMantleRequested = requested;
  if (!IsPlayerControlled() && m_bMantleEnabled) {
    CreateMantleControl();
    GetJumpControl()->TryJump(1.0f);
    return;
  }
  // The order matters: the jump is tried only for a controlled human with a new press and a jump
  // control, and the report below is reached only when that try fails.
  if (!IsPlayerControlled() || !pressed || GetJumpControl() == nullptr || GetJumpControl()->TryJump(1.0f)) return;
  const Kovan_Vector3 at = GetLatestPosition();
  std::printf("characters: %u asks to mantle at (%.1f, %.1f, %.1f): no edge in reach\n", GetGuid(), at.x, at.y,
              at.z);
  std::fflush(stdout);
}

// Forced, so even a move that holds on to the human ends; heard, so its server half and
// the other machines see it go.
void BH_HumanClient::Settle() {
  if (BH_ActorMoves* moves = GetMoves();
      moves != nullptr && moves->GetController().GetCurrentMove() != nullptr)
    moves->GetController().StopCurrentMove(true, false);
  // FrameUpdate settles before UpdateWeaponRequests runs, so requests pending from before start no
  // weapon use in this frame.
  SetRequests(kBHRequestFire | kBHRequestReload, false);
  m_uSwapPending = 0;
}

namespace {

// The tag of the held weapon's attachment on the skin's model.
constexpr int32_t kWeaponModelTag = 0x5700;

uint32_t WeaponMarker() { return Kovan_Hash_NameNoCase("Weapon"); }

}  // namespace

// The expected model depends on the view, so after a switch between first and third person this
// answers false until ShowWeaponFor or AttachWeaponModel has put the matching model on.
bool BH_HumanClient::IsWeaponAttached() const {
  const BH_CharacterSkin* skin = GetSkin();
  const Kovan_Animation_HierarchyInstance* model = skin != nullptr ? skin->GetInstance() : nullptr;
  const uint32_t weapon = BH_HumanItems_GetWeaponModel(GetInventory(), ShowsFirstPerson());
  if (model == nullptr || weapon == 0) return false;
  const Kovan_Animation_Attachment* held = model->FindAttachmentByTag(kWeaponModelTag);
  const Kovan_Animation_HierarchyInstance* instance = held != nullptr ? held->GetHeldInstance() : nullptr;
  const Kovan_Animation_Hierarchy* hierarchy = instance != nullptr ? instance->GetHierarchy() : nullptr;
  return hierarchy != nullptr && hierarchy->m_uNameHash == weapon;
}

bool BH_HumanClient::AttachWeaponModel() {
  const BH_CharacterSkin* skin = GetSkin();
  Kovan_Animation_HierarchyInstance* model = skin != nullptr ? skin->GetInstance() : nullptr;
  const uint32_t weapon = BH_HumanItems_GetWeaponModel(GetInventory(), ShowsFirstPerson());
  // These tests come before the old weapon is taken off: without a skin model, a weapon model or
  // the marker, whatever is attached stays. A failure after the detach below leaves the hands
  // empty.
  if (model == nullptr || weapon == 0 || !model->HasMarker(WeaponMarker())) return false;
  DetachWeaponModel();
  auto* instance = new (std::nothrow) Kovan_Animation_HierarchyInstance(weapon);
  if (instance == nullptr) return false;
  // The instance still belongs to this function here, so a weapon model whose hierarchy is not
  // found must be deleted before leaving.
  if (instance->GetHierarchy() == nullptr) {
    delete instance;
    return false;
  }
  // The skin's model owns the instance from here; a failed attach deletes it.
  if (!model->AttachInstance(instance, WeaponMarker(), true, kWeaponModelTag)) return false;
  // The weapon takes over the entity that owns the body model, so both count as the same human's.
  instance->m_uOwnerEntity = model->m_uOwnerEntity;
  return true;
}

bool BH_HumanClient::ShowsFirstPerson() const {
  const BH_CharacterSkin* skin = GetSkin();
  return skin != nullptr && (skin->GetFlags() & kBHSkinAlternateModel) != 0;
}

// Changes the model inside the held instance instead of attaching another, so the attachment and
// its tag stay in place. Nothing happens when no weapon is held or the wanted model is already
// shown.
void BH_HumanClient::ShowWeaponFor(bool firstPerson) {
  const BH_CharacterSkin* skin = GetSkin();
  Kovan_Animation_HierarchyInstance* model = skin != nullptr ? skin->GetInstance() : nullptr;
  Kovan_Animation_Attachment* held = model != nullptr ? model->FindAttachmentByTag(kWeaponModelTag) : nullptr;
  Kovan_Animation_HierarchyInstance* weapon = held != nullptr ? held->GetHeldInstance() : nullptr;
  const Kovan_Animation_Hierarchy* shown = weapon != nullptr ? weapon->GetHierarchy() : nullptr;
  const uint32_t wanted = BH_HumanItems_GetWeaponModel(GetInventory(), firstPerson);
  if (shown == nullptr || wanted == 0 || shown->m_uNameHash == wanted) return;
  // The weapon's pose is laid out by its bones: a model of another count would read past it.
  const Kovan_Animation_Hierarchy* other = Kovan_Animation_GetRegistry().FindHierarchy(wanted);
  if (other != nullptr && other->GetBoneCount() == shown->GetBoneCount()) weapon->SetHierarchy(wanted, 0);
}

// The model goes with its attachment.
bool BH_HumanClient::DetachWeaponModel() {
  const BH_CharacterSkin* skin = GetSkin();
  Kovan_Animation_HierarchyInstance* model = skin != nullptr ? skin->GetInstance() : nullptr;
  Kovan_Animation_Attachment* held = model != nullptr ? model->FindAttachmentByTag(kWeaponModelTag) : nullptr;
  if (held == nullptr) return false;
  held->Release();
  held->Remove(true);
  return true;
}

bool BH_HumanClient::IsBusy() const { return IsCoverBusy() || IsAiming() || IsMoveBusy(); }

bool BH_HumanClient::IsMoveBusy() const {
  BH_ActorMoves* moves = GetMoves();
  const auto* move = moves != nullptr
                         ? dynamic_cast<const BH_Move_Human*>(moves->GetController().GetCurrentMove())
                         : nullptr;
  // A move can block actions in two ways: by reporting itself busy, or by a flag. A current move
  // that is not of the human kind does not count as busy.
  return move != nullptr && (move->IsBusy() || (move->GetMoveFlags() & kBHMoveBlocksActions) != 0);
}

// The requests start the weapon's uses; the inventory's frame then runs them: the shots
// of a fire use at the weapon's rate (its ray, damage, tracer and recoil), the clip of a
// reload from the store.
void BH_HumanClient::UpdateWeaponRequests(float dt) {
  BH_ActorInventory* inventory = GetInventory();
  BH_Weapon* weapon = inventory != nullptr ? inventory->GetSelectedWeapon() : nullptr;
  // Requests made without a weapon are dropped, or the next weapon picked up would act on them.
  // The inventory still gets its update, so its other items go on.
  if (weapon == nullptr) {
    SetRequests(kBHRequestFire | kBHRequestReload, false);
    if (inventory != nullptr) inventory->Update(dt);
    return;
  }
  // Set anew each frame because the selected weapon may have changed since the last one.
  weapon->SetShotListener(&BH_HumanClient::ReportShot, this);
  if (IsPlayerControlled() && weapon->NeedsAutoReload()) SetRequests(kBHRequestReload, true);
  // Taken once, before a use begins. While the weapon is in a use or a change is pending, a
  // request is neither started nor dropped, and is tried again next frame.
  const bool ready = weapon->GetUseState() == kBHUseReady && !weapon->IsChangePending();
  if ((m_uRequests & kBHRequestReload) != 0) {
    // Reload goes before fire: while a reload is asked for, the fire branch is not reached. A
    // weapon that cannot reload drops the request, which lets a held fire request through on the
    // next frame.
    if (!weapon->CanReload()) {
      SetRequests(kBHRequestReload, false);
    } else if (ready && weapon->BeginUse(kBHUseReady, kBHActionReload, 0)) {
      // Starting the reload also ends the fire request, so shooting does not resume by itself
      // afterwards. The report waits for the end of the reload.
      SetRequests(kBHRequestFire | kBHRequestReload, false);
      m_bReloadReport = true;
    }
  } else if ((m_uRequests & kBHRequestFire) != 0 && ready) {
    // Starting a shot leaves the fire request set, so a held trigger goes on firing as the weapon
    // becomes ready again. An empty weapon clears it.
    if (weapon->IsEmpty())
      SetRequests(kBHRequestFire, false);
    else
      weapon->BeginUse(kBHUseReady, kBHActionFire, 0);
  }
  // Runs after the requests, so a use begun above advances within the same frame.
  inventory->Update(dt);
  // Waits until the weapon is out of the reload, so the counts printed are those of the refilled
  // clip.
  if (m_bReloadReport && !weapon->IsReloading() && !weapon->IsChangePending()) {
    m_bReloadReport = false;
    ReportWeapon("reloads");
  }
}

// Called by the weapon through a plain function pointer; the context is the human that
// UpdateWeaponRequests registered. The human keeps its own count across weapons, while the number
// printed is the weapon's.
void BH_HumanClient::ReportShot(const BH_Weapon& weapon, const BH_ShotReport& shot, void* context) {
  auto& human = *static_cast<BH_HumanClient*>(context);
  ++human.m_iShotsFired;
  int32_t loaded = 0, carried = 0;
  human.GetWeaponCounts(&loaded, &carried);
  std::printf("characters: %u shot %d: %d hits, %d on characters, %.1f damage, %d rounds left, %d in reserve\n",
              human.GetGuid(), weapon.GetShotCount(), shot.m_iHits, shot.m_iEntityHits, shot.m_fDamage, loaded,
              carried);
  std::fflush(stdout);
}

// The "not mounted" value is used as the wish to get off: that message has no payload, while
// asking for a gun carries its guid in four little-endian bytes. If no message can be allocated,
// the wish is lost without a retry.
void BH_HumanClient::AskForSentryGun(uint32_t gun) {
  const bool leave = gun == kBHNotMounted;
  Kovan_Message* message =
      Kovan_Message_Alloc(leave ? kBHMsgLeaveSentryGun : kBHMsgUseSentryGun, leave ? 0 : 4, GetType(), nullptr);
  if (message == nullptr) return;
  if (!leave) Kovan_StoreLittleEndian32(gun, message->m_pPayload);
  message->m_uFlags |= kKovanMessageReliable;
  SendMessage(message, GetGuid());
}

void BH_HumanClient::AskToGrabLadder() {
  // The server's record says whether a ladder or a rope is within reach.
  const char* near = m_abPlayerFlags[0] ? "the ladder within reach" : m_abPlayerFlags[1] ? "the rope within reach"
                                                                                        : "a ladder or rope: none in reach";
  std::printf("characters: %u asks to take %s\n", GetGuid(), near);
  std::fflush(stdout);
  // Sent whatever the two reach flags say, since they choose only the printed words. The human is
  // not on the ladder yet: HandleLadderGrab puts it there when a grab message arrives.
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgGrabLadder, 0, GetType(), nullptr);
  if (message == nullptr) return;
  message->m_uFlags |= kKovanMessageReliable;
  SendMessage(message, GetGuid());
}

// Uses the same record that HandleLadderUpdate decodes, with the middle value fixed at 0.5. The
// human's own climb input is not touched here; it changes when a climb record comes in.
void BH_HumanClient::SendClimbInput(uint32_t request, float input) {
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgClimb, kBHClimbRecordBytes, GetType(), nullptr);
  if (message == nullptr) return;
  BH_ClimbRecord{request, 0.5f, input}.Encode(message->m_pPayload);
  message->m_uFlags |= kKovanMessageReliable;
  SendMessage(message, GetGuid());
}

// Sends the template with the human's position, orientation and velocity at this moment. No
// grenade is made here and no count changes.
void BH_HumanClient::AskToThrowGrenade(uint32_t templateHash) {
  BH_LaunchPayload launch;
  GetPosition(&launch.m_xPosition);
  launch.m_xRotation = Kovan_Quaternion::FromMatrix33(GetOrientationRef());
  GetVelocity(&launch.m_xBaseVelocity);
  launch.m_uTemplate = templateHash;
  launch.m_bThrow = true;
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgThrowGrenade, kBHLaunchPayloadBytes, GetType(), nullptr);
  if (message == nullptr) return;
  uint8_t payload[kBHLaunchPayloadBytes];
  launch.ToPayload(payload);
  std::memcpy(message->m_pPayload, payload, sizeof(payload));
  message->m_uFlags |= kKovanMessageReliable;
  SendMessage(message, GetGuid());
}

// The run tells each reload.
void BH_HumanClient::ReportWeapon(const char* action) const {
  int32_t loaded = 0, carried = 0;
  GetWeaponCounts(&loaded, &carried);
  std::printf("characters: %u %s, %d rounds left, %d in reserve\n", GetGuid(), action, loaded, carried);
  std::fflush(stdout);
}

void BH_HumanClient::Render() {
  // RenderFirstPersonModel draws the local player's human, in first person and for a character
  // camera alike, so drawing it here too would show it twice.
  if (IsLocalPlayersCharacter()) return;
  BH_CharacterClient::Render();
}

bool BH_HumanClient::SetIronSights(bool on, bool instant) {
  // Answers whether anything changed. Returning early leaves a running fade alone.
  if (IsAiming() == on) return false;
  SetRequests(kBHRequestAim, on);
  m_bZoomFadingIn = on && !instant;
  m_bZoomFadingOut = !on && !instant;
  // The clock is moved along with the value so that a later fade starts from the right end.
  // Without the jump both are kept, and a fade reversed halfway (clock 0.1, value 0.5) runs back
  // from 0.5 in the 0.1 s that are left.
  if (instant) {
    m_fZoomValue = on ? 1.0f : 0.0f;
    m_fZoomClock = on ? kZoomFadeSeconds : 0.0f;
  }
  return true;
}

void BH_HumanClient::SuspendIronSights(bool suspend) {
  // When a suspension ends while the human still peeks over the top, it crouches again. This reads
  // the old flag, so it must stand before the line that overwrites it.
  if (m_bPeekingOverTop && m_bThirdExposure && !suspend) SetRequests(kBHRequestCrouch, true);
  if (suspend) SetIronSights(false, false);
  m_bThirdExposure = suspend;
}

void BH_HumanClient::UpdateZoomFade(float dt) {
  if (m_bZoomFadingIn) {
    m_fZoomClock += dt;
    // The clock times 5 is the value: 0.05 s gives 0.25 and 0.2 s gives 1.
    m_fZoomValue = Kovan_Math_Min(m_fZoomClock * 5.0f, 1.0f);
    if (m_fZoomValue >= 1.0f) {
      m_bZoomFadingIn = false;
      // A long frame can carry the clock past 0.2, and a later fade-out would then stay at full
      // zoom until the surplus was used up. Setting it back to the end avoids that.
      m_fZoomClock = kZoomFadeSeconds;
    }
  } else if (m_bZoomFadingOut) {
    m_fZoomClock -= dt;
    m_fZoomValue = Kovan_Math_Max(m_fZoomClock * 5.0f, 0.0f);
    if (m_fZoomValue <= 0.0f) {
      m_bZoomFadingOut = false;
      m_fZoomClock = 0.0f;
    }
  }
}

// The definition of the torch the human carries; 0 without one.
uint32_t BH_HumanClient::TorchDefinition() const {
  BH_ActorInventory* inventory = GetInventory();
  const BH_Item* torch = inventory != nullptr ? inventory->GetItems().FindItem(kBHTorchKey) : nullptr;
  return torch != nullptr ? torch->GetDefinition() : 0;
}

// A torch on when a cutscene takes control goes out and comes back when it ends.
void BH_HumanClient::UpdateTorch() {
  BH_HumanClientServices& services = Services();
  // The saved flag is set only if the torch was on when the cutscene took control, so a torch that
  // was off stays off when the cutscene ends.
  if (services.IsCutsceneInControl()) {
    if (m_bTorchOn) {
      m_bTorchOn = false;
      m_bTorchSaved = true;
    }
  } else if (m_bTorchSaved) {
    m_bTorchSaved = false;
    m_bTorchOn = true;
  }
  Kovan_Matrix33 view;
  // Without a view there is nothing to point the light along, so a lit projector stays where it
  // was and an unlit one waits for a later frame.
  if (!services.TorchView(&view)) return;
  if (m_bTorchOn || Kovan_Console_GetVarBoolA(kDebugTorchVar)) {
    const bool lighting = m_uTorchProjector == 0;
    // Read each frame the torch is on, not just when it is lit, because placing the projector
    // needs the angle; 0.8 is used when the definition gives none.
    const BH_TorchProjectorValues values = BH_Torch_ReadProjector(TorchDefinition());
    if (lighting) m_uTorchProjector = services.CreateTorchProjector(BH_TorchProjectorDesc_Of(values));
    // Y points down, so subtracting the height puts the light one unit above the human's position.
    const Kovan_Vector3 position = GetLatestPosition() - Kovan_Vector3{0.0f, kTorchHeight, 0.0f};
    // Creating the projector can fail. The id is then still 0, so the next frame tries again.
    if (m_uTorchProjector == 0) return;
    services.PlaceTorchProjector(m_uTorchProjector, position, view, values.m_fAngle.value_or(kTorchAngle));
    if (lighting) {
      const Kovan_Vector3 along = view.GetColumn(2);
      std::printf("characters: %u lights its torch at (%.2f, %.2f, %.2f) along (%.2f, %.2f, %.2f)\n", GetGuid(),
                  position.x, position.y, position.z, along.x, along.y, along.z);
      std::fflush(stdout);
    }
  } else if (m_uTorchProjector != 0) {
    services.DestroyTorchProjector(m_uTorchProjector);
    // 0 marks the projector as gone, which keeps the destructor from destroying it a second time
    // and lets the torch be lit anew.
    m_uTorchProjector = 0;
  }
}

void BH_HumanClient::RenderFirstPersonModel() {
  if (m_fCoverTimer > 0.0f) return;
  BH_HumanClientServices& services = Services();
  if (services.HasCharacterCamera() && services.CameraMode() != 0) {
    const bool hide = m_bInCover && !IsExposedInCover();
    // The hide reason is set just around this draw and taken back at once, so it does not outlast
    // the call. A human in cover is hidden from the character camera unless it is exposed.
    if (hide) SetHidden(kHideForCover, true);
    services.DrawModel(*this);
    if (hide) SetHidden(kHideForCover, false);
    return;
  }
  // The arms and weapon are drawn very close to the camera, so they get the near depth range and a
  // near plane of 0.02. Both, and the camera position, are put back afterwards, or the rest of the
  // scene would be drawn with them.
  services.SetNearDepthRange();
  const float nearPlane = services.GetNearPlane();
  services.SetNearPlane(kFirstPersonNearPlane);
  const Kovan_Vector3 camera = services.GetCameraPosition();
  // Moving the camera back by the offset has the same effect on screen as moving the model forward
  // by it, and leaves the human's real position alone.
  services.SetCameraPosition(camera - m_xViewModelOffset);
  services.DrawModel(*this);
  services.SetCameraPosition(camera);
  services.SetNearPlane(nearPlane);
  services.SetNormalDepthRange();
}

uint32_t BH_HumanClient::FindAimTarget(Kovan_Vector3* point, float weaponRange) {
  // Reset first, so a search that finds nobody leaves the aim at full speed and no target locked.
  m_fAimSlowDown = 1.0f;
  m_uAimTarget = 999;
  BH_HumanClientServices& services = Services();
  BH_AimCandidate visible[kMostCandidates];
  const int32_t count = std::clamp(services.VisibleCharacters(visible, kMostCandidates), 0, kMostCandidates);
  const BH_AimAssistTuning& box = g_xAimTuning;
  const float centre[2] = {(box.m_fLeft + box.m_fRight) * 0.5f, (box.m_fTop + box.m_fBottom) * 0.5f};
  const float width = box.m_fRight - box.m_fLeft;
  struct Scored {
    const BH_AimCandidate* candidate;
    float score;
    float screenDistance;
  };
  std::vector<Scored> scored;
  const Kovan_Vector3 from = GetLatestPosition();
  for (int32_t i = 0; i < count; ++i) {
    const BH_AimCandidate& c = visible[i];
    // The cheap tests come first: distance, then the screen box, then whether the candidate is a
    // human in the targetable state. The ray, the dearest test, is left for the sorted list.
    const float distance = (c.m_xWorld - from).Length();
    if (distance > box.m_fMaximumDistance || distance < box.m_fMinimumDistance) continue;
    if (c.m_afScreen[0] < box.m_fLeft || c.m_afScreen[0] > box.m_fRight || c.m_afScreen[1] < box.m_fTop ||
        c.m_afScreen[1] > box.m_fBottom) {
      continue;
    }
    const BH_HumanClient* human = BH_ClientHuman_Find(c.m_uGuid);
    if (human == nullptr || (human->GetStateFlags() & kActorStateMask) != kActorStateTargetable) continue;
    const float screen = std::hypot(c.m_afScreen[0] - centre[0], c.m_afScreen[1] - centre[1]);
    // Nearness adds up to 1, and so does closeness to the box's centre. At distance 20 with range
    // 50 and 0.1 from the centre of a box 0.4 wide, the score is 0.6 + 0.75 = 1.35. With a range
    // of 0 only the screen counts, and beyond the range the first part turns negative.
    const float range = weaponRange > 0.0f ? 1.0f - distance / weaponRange : 0.0f;
    scored.push_back({&c, range + (1.0f - screen / width), screen});
  }
  // Stable, so candidates with equal scores keep the order in which they were handed over.
  std::stable_sort(scored.begin(), scored.end(),
                   [](const Scored& a, const Scored& b) { return a.score > b.score; });
  for (const Scored& s : scored) {
    // Best score first: the first candidate the camera's ray reaches is taken, and no ray is cast
    // for those after it.
    if (!services.CameraRayReaches(s.candidate->m_xWorld)) continue;
    // The nearer the target is to the centre, the slower the aim: 0.1 away gives 0.5, 0.04 or less
    // the floor of 0.2, and 0.2 or more full speed.
    m_fAimSlowDown = Kovan_Math_Clamp(s.screenDistance * 5.0f, 0.2f, 1.0f);
    m_uAimTarget = s.candidate->m_uGuid;
    if (point != nullptr) *point = s.candidate->m_xWorld;
    return m_uAimTarget;
  }
  return 999;
}

bool BH_HumanClient::GetAimAssistCorrection(bool weaponAllows, float* pitch, float* yaw) {
  *pitch = 0.0f;
  *yaw = 0.0f;
  // The aim assist works in single player only; both corrections have been zeroed by then, so a
  // caller that ignores the answer adds nothing.
  if (BH_ActorRules_Get().IsMultiplayer() || !weaponAllows) return false;
  BH_HumanClientServices& services = Services();
  const bool aiming = IsAiming();
  // Runs on the frame aiming begins: the target is chosen once and kept while aiming, and the
  // camera's angles at that moment become the base of the correction. The range of 0 leaves
  // distance out of the choice.
  if (aiming && !m_bWasAiming) {
    Kovan_Vector3 point;
    FindAimTarget(&point, 0.0f);
    services.CameraAngles(&m_afAimStartAngles[0], &m_afAimStartAngles[1]);
    m_fPreviousBlend = m_fZoomValue;
  }
  m_bWasAiming = aiming;
  if (!aiming) {
    m_uAimTarget = 999;
    return false;
  }
  const BH_HumanClient* target = BH_ClientHuman_Find(m_uAimTarget);
  if (target == nullptr) return false;
  float towardsPitch = 0.0f, towardsYaw = 0.0f;
  AnglesTowards(services.GetCameraPosition(), target->GetLatestPosition(), &towardsPitch, &towardsYaw);
  // Each frame gives the share of the turn by which the zoom has grown, so the shares add up to
  // the whole turn over a full fade. With the target 0.2 rad off, a zoom going from 0.25 to 0.5
  // turns the view by 0.05; once the zoom is full the step is 0 and the pull ends.
  const float step = m_fZoomValue - m_fPreviousBlend;
  m_fPreviousBlend = m_fZoomValue;
  *pitch = WrapAngle(towardsPitch - m_afAimStartAngles[0]) * step;
  *yaw = WrapAngle(towardsYaw - m_afAimStartAngles[1]) * step;
  return true;
}

bool BH_HumanClient::IsKillMoveVictim() const { return (GetStateFlags() & kBHClientKillMoveVictim) != 0; }

bool BH_HumanClient::TestKillMoveLineOfSight(uint32_t target, const Kovan_Vector3& offset, uint32_t* direction,
                                             int32_t* category, int32_t* code) const {
  return BH_KillMoves_HumanLineOfSight(*this, target, offset, direction, category, code);
}

bool BH_HumanClient::IsInKillMove() const {
  return (GetStateFlags() & (kBHClientKillMoveAttacker | kBHClientKillMoveVictim)) != 0;
}

// The victim of a kill move does not count as its own killer, even when the event names it.
bool BH_HumanClient::IsSuicideOf(uint32_t killer) const { return killer == GetGuid() && !IsKillMoveVictim(); }

// In a match only the humans no player steers bleed here; in single player a player's
// human bleeds from the local player's own hits, and a hit on a body part is left to the
// hit reactions.
bool BH_HumanClient::BleedsFrom(const BH_DamageEvent& event) const {
  if (BH_ActorRules_Get().IsMultiplayer()) return !IsPlayerControlled();
  if (event.m_iPassThrough != -1) return false;
  if (!IsPlayerControlled()) return true;
  // For a player's human the shooter must be the character the local player controls; without a
  // local player it does not bleed.
  const BH_LocalPlayer* player = BH_GameFlow_LocalPlayer();
  return player != nullptr && event.m_auIds[0] == player->GetControlledCharacter();
}

void BH_HumanClient::Splat(const BH_DamageEvent& event, const Kovan_Vector3& direction, float reach) const {
  const Kovan_Collision_Ray ray(event.m_xPosition, direction, GetGuid(), reach);
  const Kovan_Collision_RayResult hit = *Kovan_Collision_RayCastEnvironment(ray);
  // Written as a negated comparison so that a distance that is not a number is turned away too.
  if (hit.m_bHitEnvironment == 0 || !(hit.m_fDistance <= reach)) return;
  static const uint32_t kBloodSurface = Kovan_Hash_NameNoCase("Special_Bloodsplat");
  // The hit point is the start plus the direction times the distance, which holds for a direction
  // of length 1; OnHit passes the unit vector down and a normalised one.
  BH_SurfaceEffects_PlayImpact(kBloodSurface, event.m_uType, event.m_xPosition + direction * hit.m_fDistance,
                               hit.m_xNormal, 1.0f, GetGuid());
}

// A hit makes a lit torch flicker.
void BH_HumanClient::OnHit(const BH_DamageEvent& event) {
  BH_CharacterClient::OnHit(event);
  BH_ActorInventory* inventory = GetInventory();
  if (auto* torch = dynamic_cast<BH_Torch*>(inventory != nullptr ? inventory->GetItems().FindItem(kBHTorchKey) : nullptr))
    torch->Flicker();
  if (!BleedsFrom(event)) return;
  // Y points down, so this ray looks for the floor under the wound; the next one follows the shot
  // to a wall behind. A hit without a direction leaves out the second.
  Splat(event, {0.0f, 1.0f, 0.0f}, kBloodFloorReach);
  Kovan_Vector3 along = event.m_xDirection;
  if (along.Normalise() > 0.0f) Splat(event, along, kBloodWallReach);
}

void BH_HumanClient::OnKilled(const BH_DamageEvent& event) {
  const BH_ActorRules& rules = BH_ActorRules_Get();
  // In single player the local human's cover and ladder state end with its life, so neither
  // carries over if it lives again.
  if (!rules.IsMultiplayer() && IsLocalPlayersCharacter()) {
    m_bInCover = false;
    m_bCoverRequested = false;
    m_uCoverPhase = 0;
    m_uLadderState = 0;
  }
  if (rules.IsMultiplayer()) {
    // The first id names the killer unless it is 999, no one; then the second id is used.
    const uint32_t killer = event.m_auIds[0] != 999 ? event.m_auIds[0] : event.m_auIds[1];
    BH_HumanClient* other = BH_ClientHuman_Find(killer);
    if (IsSuicideOf(killer)) {
      SetRequests(kBHRequestKilledSelf, true);
    } else if (other != nullptr && other != this) {
      // The mark goes on the killer's human on this machine. In a team game a kill within the same
      // team earns none, but two players without a team count as enemies.
      const int32_t team = rules.TeamOf(GetControllerGuid());
      const bool sameTeam =
          rules.IsTeamGame() && team != kBHNoTeam && team == rules.TeamOf(other->GetControllerGuid());
      if (!sameTeam) other->SetRequests(kBHRequestKilledEnemy, true);
    }
  }
  StartDeathRagdoll(event);
  BH_CharacterClient::OnKilled(event);
}

// The push of the killing hit starts the body's fall; the character's own switch to a
// ragdoll then finds one made.
void BH_HumanClient::StartDeathRagdoll(const BH_DamageEvent& event) {
  BH_EquipmentSkin* skin = GetHumanSkin();
  const Kovan_PropertySet* resource = GetResource();
  // A body that is already a ragdoll is left alone, so a second push does not start its fall
  // again.
  if (skin == nullptr || resource == nullptr || skin->IsRagdoll()) return;
  Kovan_Matrix33 orientation;
  GetLatestOrientationMatrix(&orientation);
  // The killing shot's direction times its push gives the impulse, and a zero push simply lets the
  // body drop. The prop is prepared only when the ragdoll really started, and is told whether a
  // finishing move caused the death.
  if (skin->StartDeathRagdoll(*resource, GetLatestPosition(), orientation, event.m_xDirection * event.m_fPush,
                              BH_ActorRules_Get().IsMultiplayer()))
    PrepareRagdollProp(event.m_uType == kBHDamageFinish);
}
