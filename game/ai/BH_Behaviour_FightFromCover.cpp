/*
 * Runs one AI soldier who fights from a cover point, as a state machine of actions, some of them
 * split into numbered steps. The timed update weighs the reasons to leave, advances the clocks and
 * runs the current step; a finished step moves on through the action table or, after a wait,
 * through a decision. A lost target or an empty weapon can redirect the requested action. The
 * frame update follows animation events to fire or release a grenade. The character is reached
 * through one installed port, without which no step runs, while fire, reload and attack-token
 * state is shared through the move controller.
 */
#include "game/ai/BH_Behaviour_FightFromCover.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIMoveController.h"
#include "game/objects/BH_ObjectivePoint.h"

namespace {

using Action = BH_CoverAction;
// In the action table this stands in place of an action number and means that the requested action
// goes ahead unchanged.
constexpr int32_t kKeep = kBHCoverKeepRequest;

// The agent's tuning values the behaviour reads (T-numbered).
constexpr int32_t kWaitMin = 13;
constexpr int32_t kWaitMax = 14;
constexpr int32_t kBurstMin = 9;
constexpr int32_t kBurstMax = 10;
constexpr int32_t kPeekIntervalMin = 25;
constexpr int32_t kPeekIntervalMax = 26;
constexpr int32_t kMaxAttackers = 35;
constexpr int32_t kCloseAttackSquared = 36;
constexpr int32_t kCloseAttackChance = 37;
constexpr int32_t kFarAttackChance = 38;
constexpr int32_t kLimitDamage = 39;
constexpr int32_t kLimitNoise = 40;
constexpr int32_t kLimitShot = 41;
constexpr int32_t kUnderFireWindow = 42;
constexpr int32_t kGrenadeRangeSquared = 43;
constexpr int32_t kGrenadeWhenSuppressed = 44;
constexpr int32_t kGrenadeInsteadOfBlindFire = 45;
constexpr int32_t kSuppressedThreshold = 46;
constexpr int32_t kReactionChance = 47;
constexpr int32_t kFlushOutMin = 53;
constexpr int32_t kFlushOutMax = 54;
constexpr int32_t kReassessTimeNear = 57;
constexpr int32_t kReassessTimeFar = 58;
constexpr int32_t kReassessNearSquared = 59;
constexpr int32_t kReassessFarSquared = 60;
constexpr int32_t kReassessJitterNear = 61;
constexpr int32_t kReassessJitterFar = 62;

// Serves both as the distance of a missing target and as the flush-out time that has not been
// drawn yet. The second use is tested with ==, so assign exactly this constant.
constexpr float kNever = 1e30f;
// Distances are compared squared to save the root: 16 stands for 4 units here, and 25 below stands
// for 5.
constexpr float kCloseSquared = 16.0f;
constexpr float kTravelForLookOver = 4.0f;
constexpr float kLineLossSeconds = 3.0f;
constexpr float kNoFireDistanceSquared = 25.0f;
// The cosine of about 67 degrees; a smaller dot product means a wider angle than that.
constexpr float kEntryFacingCosine = 0.39073f;
constexpr float kEntryTurnDistance = 2.0f;
constexpr float kOrderedWait = 10.0f;
// Bits of the controller's cover order. Some rules need two bits together, so they compare the
// masked value with the whole mask instead of testing for non-zero.
constexpr uint32_t kOrderHold = 1u << 0;
constexpr uint32_t kOrderStay = 1u << 1;
constexpr uint32_t kOrderNoLookOver = 1u << 2;
constexpr uint32_t kOrderLongWait = 1u << 3;

// The stance the port reports while a cover move is still playing; the steps wait until it
// changes.
constexpr uint32_t kStanceInMove = 1;
constexpr uint32_t kStanceIntoPeekLeft = 25;
constexpr uint32_t kStanceIntoPeekRight = 26;
constexpr uint32_t kStanceIntoPeekTop = 27;
constexpr uint32_t kStancePeekTopToPopup = 28;
constexpr uint32_t kStanceOutLeft = 29;
constexpr uint32_t kStanceOutRight = 30;

// Entry animations by gait (0..2): high cover, low cover.
constexpr uint32_t kEntryHigh[3] = {0x005CA0D2u, 0x16B0C5E3u, 0x16B0C5E3u};
// Indexed by a gait clamped to 0..2; gaits 1 and 2 share an animation.
constexpr uint32_t kEntryLow[3] = {0x323C3BE8u, 0x3B36B0B7u, 0x3B36B0B7u};
// Cover animation keys: return into cover (low/high by side), blind fire and throw.
constexpr uint32_t kReturnLowLeft = 0x86093516u;
constexpr uint32_t kReturnLowRight = 0xAD11F725u;
constexpr uint32_t kReturnHighLeft = 0x95C68E88u;
constexpr uint32_t kReturnHighRight = 0x94FFCBF3u;
constexpr uint32_t kBlindHighLeft = 0x77E7B1A4u;
constexpr uint32_t kThrowHighLeft = 0xBF097320u;
constexpr uint32_t kBlindLowOverLeft = 0xA02B0656u;
constexpr uint32_t kThrowLowOverLeft = 0x3266892Eu;
constexpr uint32_t kBlindLow = 0x06328F00u;
constexpr uint32_t kThrowLow = 0x791F4844u;

BH_CoverFighterPort* g_pxPort = nullptr;
// Both counters are shared by all soldiers and only ever go up.
uint32_t g_uUnsentMoves = 0;
uint32_t g_uRefusedOrders = 0;

void PutWord(uint8_t* at, uint32_t word) { Kovan_StoreLittleEndian32(word, at); }
// Copies the bits through memcpy, since reading a float through an integer pointer would be
// undefined behaviour.
void PutFloat(uint8_t* at, float value) {
  uint32_t word = 0;
  std::memcpy(&word, &value, sizeof(word));
  PutWord(at, word);
}
void PutVector(uint8_t* at, const Kovan_Vector3& v) {
  PutFloat(at, v.x);
  PutFloat(at + 4, v.y);
  PutFloat(at + 8, v.z);
}
void PutQuaternion(uint8_t* at, const Kovan_Quaternion& q) {
  PutFloat(at, q.x);
  PutFloat(at + 4, q.y);
  PutFloat(at + 8, q.z);
  PutFloat(at + 12, q.w);
}
// Starts a move payload of N bytes with the encoded header and leaves the rest zero. N must be at
// least kKovanMovePayloadBytes or the copy runs past the array; the builders below place their own
// fields from byte 8 on.
template <size_t N>
std::array<uint8_t, N> MoveHeader(uint32_t move) {
  std::array<uint8_t, N> bytes{};
  Kovan_MoveMessage header;
  header.m_uMove = move;
  uint8_t encoded[kKovanMovePayloadBytes];
  header.Encode(encoded);
  std::memcpy(bytes.data(), encoded, sizeof(encoded));
  return bytes;
}

float Squared(const Kovan_Vector3& a, const Kovan_Vector3& b) { return (a - b).LengthSquared(); }

// Linear blend that holds the end values outside 0..1. With t 0.25 between 2 and 6 it gives 0.75 *
// 2 + 0.25 * 6 = 3.
float Blend(float t, float nearValue, float farValue) {
  if (nearValue == farValue || t <= 0.0f) return nearValue;
  if (t >= 1.0f) return farValue;
  return (1.0f - t) * nearValue + t * farValue;
}

bool IsReturning(Action action) {
  return action == Action::kReturnFromPeek || action == Action::kReturnFromEmerge || action == Action::kDuckBack;
}

}  // namespace

// Looked up by action number, so the rows must stay in the order of the enum. The last two columns
// say where a lost target and an empty weapon lead. An exposed soldier goes to the matching return
// first: 7 after emerging, 12 after rising, 4 after peeking. Only from inside cover does he go
// straight to leaving (8) or reloading (14).
const std::array<BH_CoverActionRow, kBHCoverActionCount> kBHCoverActionTable = {{
    {Action::kEnterCover, 1, Action::kWaitInCover, 8, 14},
    // Waiting ends through the decision after it, not through a fixed next action.
    {Action::kWaitInCover, 0, Action::kWaitInCover, 8, 14},
    {Action::kPeek, 3, Action::kHoldPeek, kKeep, 4},
    {Action::kHoldPeek, 0, Action::kReturnFromPeek, kKeep, 4},
    {Action::kReturnFromPeek, 5, Action::kWaitInCover, 8, 14},
    {Action::kEmerge, 7, Action::kFireEmerged, kKeep, 7},
    {Action::kFireEmerged, 9, Action::kReturnFromEmerge, kKeep, 7},
    {Action::kReturnFromEmerge, 10, Action::kWaitInCover, 8, 14},
    {Action::kLeaveCover, 20, Action::kLeaveCover, kKeep, kKeep},
    {Action::kRiseOverCover, 12, Action::kFireOverCover, kKeep, 12},
    {Action::kHoldLookOver, 0, Action::kDuckBack, kKeep, 12},
    {Action::kFireOverCover, 14, Action::kDuckBack, kKeep, 12},
    {Action::kDuckBack, 16, Action::kWaitInCover, 8, 14},
    {Action::kBlindFireOrGrenade, 18, Action::kWaitInCover, 8, 14},
    {Action::kReload, 22, Action::kWaitInCover, kKeep, kKeep},
}};

// The names are found by position, so a new action needs its name at the same index as its enum
// value. Numbers outside the table give "unknown" instead of reading past it.
const char* BH_CoverAction_Name(BH_CoverAction action) {
  static const char* const kNames[kBHCoverActionCount] = {
      "enter-cover", "wait",     "peek",      "hold-peek",  "return-from-peek", "emerge",  "fire-emerged",
      "return-from-emerge", "leave-cover", "rise-over", "hold-look-over", "fire-over", "duck-back",
      "blind-fire-or-grenade", "reload"};
  const auto index = static_cast<int32_t>(action);
  return index >= 0 && index < kBHCoverActionCount ? kNames[index] : "unknown";
}

// Only a lost target and an empty weapon can replace the request; the other reasons leave kKeep
// standing. For example, a waiting soldier who asks to emerge with no ammunition gets 14, the
// reload.
BH_CoverAction BH_CoverAction_Redirect(BH_CoverAction current, BH_CoverInterrupt reason, BH_CoverAction requested) {
  const BH_CoverActionRow& row = kBHCoverActionTable[static_cast<size_t>(current)];
  int32_t to = kKeep;
  if (reason == BH_CoverInterrupt::kTargetLost) to = row.m_iOnTargetLost;
  if (reason == BH_CoverInterrupt::kOutOfAmmunition) to = row.m_iOnOutOfAmmunition;
  return to == kKeep ? requested : static_cast<BH_CoverAction>(to);
}

// Position at byte 8, the matrix row by row from byte 20, the animation at byte 56. Element [1][2]
// lands at 20 + 4 * 5 = 40.
std::array<uint8_t, kBHCoverEnterBytes> BH_CoverMove_Enter(const Kovan_Vector3& position,
                                                           const Kovan_Matrix33& orientation, uint32_t animation) {
  auto bytes = MoveHeader<kBHCoverEnterBytes>(kBHCoverMoveEnter);
  PutVector(bytes.data() + 8, position);
  for (int32_t r = 0; r < 3; ++r) {
    for (int32_t c = 0; c < 3; ++c) PutFloat(bytes.data() + 20 + 4 * (3 * r + c), orientation.m[r][c]);
  }
  PutWord(bytes.data() + 56, animation);
  return bytes;
}

// Peeking passes 0 as the follow-up; emerging passes the step-out animation, so that one move
// covers both parts.
std::array<uint8_t, kBHCoverPeekEmergeBytes> BH_CoverMove_IntoPeekEmerge(uint32_t transition, uint32_t followUp) {
  auto bytes = MoveHeader<kBHCoverPeekEmergeBytes>(kBHCoverMoveIntoPeekEmerge);
  PutWord(bytes.data() + 8, transition);
  PutWord(bytes.data() + 12, followUp);
  return bytes;
}

std::array<uint8_t, kBHCoverOneAnimationBytes> BH_CoverMove_OneAnimation(uint32_t move, uint32_t animation) {
  auto bytes = MoveHeader<kBHCoverOneAnimationBytes>(move);
  PutWord(bytes.data() + 8, animation);
  return bytes;
}

// The facing takes bytes 12 to 27 and is the orientation built from the cover point and the chosen
// turn.
std::array<uint8_t, kBHCoverExitBytes> BH_CoverMove_Exit(uint32_t animation, const Kovan_Quaternion& facing) {
  auto bytes = MoveHeader<kBHCoverExitBytes>(kBHCoverMoveExit);
  PutWord(bytes.data() + 8, animation);
  PutQuaternion(bytes.data() + 12, facing);
  return bytes;
}

// Sent when the throw animation starts. Position and orientation are neutral here, because the
// real launch values are only asked for at the release event.
std::array<uint8_t, kBHLaunchPayloadBytes> BH_CoverGrenade_Prepare(uint32_t item) {
  std::array<uint8_t, kBHLaunchPayloadBytes> bytes{};
  PutVector(bytes.data(), {});
  PutQuaternion(bytes.data() + 12, Kovan_Quaternion::Identity());
  PutFloat(bytes.data() + 56, 1.0f);
  PutWord(bytes.data() + 60, item);
  return bytes;
}

// The type goes into the first two bytes, low byte first. Bytes not written here, such as 2, 3 and
// 48 to 51, stay zero.
std::array<uint8_t, kBHSpawnThrownBytes> BH_CoverGrenade_Spawn(const BH_GrenadeLaunch& launch) {
  std::array<uint8_t, kBHSpawnThrownBytes> bytes{};
  bytes[0] = static_cast<uint8_t>(kBHTypeGrenade & 0xFF);
  bytes[1] = static_cast<uint8_t>(kBHTypeGrenade >> 8);
  PutWord(bytes.data() + 4, launch.m_uProjectile);
  PutVector(bytes.data() + 8, launch.m_xPosition);
  PutQuaternion(bytes.data() + 20, launch.m_xOrientation);
  PutVector(bytes.data() + 36, launch.m_xVelocity);
  PutWord(bytes.data() + 52, 1u << 1);
  return bytes;
}

// Keeps the bare pointer and takes no ownership, so the port must outlive its use. Install it
// before creating behaviours, because the constructor reads the grenade item from it just once.
void BH_CoverFighterPort_Install(BH_CoverFighterPort* port) { g_pxPort = port; }
BH_CoverFighterPort* BH_CoverFighterPort_Get() { return g_pxPort; }

uint32_t BH_Behaviour_FightFromCover::GetUnsentMoves() { return g_uUnsentMoves; }
uint32_t BH_Behaviour_FightFromCover::GetRefusedOrders() { return g_uRefusedOrders; }

BH_Behaviour_FightFromCover::BH_Behaviour_FightFromCover(BH_AIAgent_Human* agent)
    : Zell_Behaviour(kBHBehaviourFightFromCover, agent), m_pxAgent(agent) {
  if (g_pxPort != nullptr) m_uGrenadeItem = g_pxPort->GetGrenadeItem();
}

// ---- the soldier and his surroundings ----

BH_AIMoveController& BH_Behaviour_FightFromCover::Controller() const { return m_pxAgent->GetController(); }

// Looks the point up by id on each call instead of keeping a pointer. Null means there is no point
// to use, so callers check the result before using it.
BH_ObjectivePoint* BH_Behaviour_FightFromCover::MutablePoint() const {
  return m_bHasPoint ? BH_ObjectivePoint_Table().Find(m_uCoverPoint) : nullptr;
}
const BH_ObjectivePoint* BH_Behaviour_FightFromCover::Point() const { return MutablePoint(); }
bool BH_Behaviour_FightFromCover::IsLowCover() const { return Point() != nullptr && Point()->IsLowCover(); }

uint32_t BH_Behaviour_FightFromCover::Guid() const { return m_pxAgent->GetOwnerId(); }

// A target exists only if the agent names one and the port can give its pose. When m_bExists is
// false the id may still be set, but the position means nothing.
BH_Behaviour_FightFromCover::Target BH_Behaviour_FightFromCover::FindTarget() const {
  Target target;
  target.m_uId = m_pxAgent->GetTargetId();
  Kovan_Matrix33 ignored;
  target.m_bExists = target.m_uId != kBHNoTarget && g_pxPort->GetPose(target.m_uId, &target.m_xPosition, &ignored);
  return target;
}

// A missing target counts as extremely far away, so the "closer than" tests in the callers fail
// without a separate check.
float BH_Behaviour_FightFromCover::TargetDistanceSquared(const Target& target) const {
  return target.m_bExists ? Squared(target.m_xPosition, Position()) : kNever;
}

// Uses the port without a null check, as the steps do; the callers must have made sure that it is
// installed.
Kovan_Vector3 BH_Behaviour_FightFromCover::Position() const {
  Kovan_Vector3 position;
  Kovan_Matrix33 orientation;
  g_pxPort->GetPose(Guid(), &position, &orientation);
  return position;
}

Kovan_Matrix33 BH_Behaviour_FightFromCover::Orientation() const {
  Kovan_Vector3 position;
  Kovan_Matrix33 orientation;
  g_pxPort->GetPose(Guid(), &position, &orientation);
  return orientation;
}

bool BH_Behaviour_FightFromCover::IsMovePlaying() const { return g_pxPort->GetStance(Guid()) == kStanceInMove; }

// A move without a message record keeps its step; the step asks again next time.
bool BH_Behaviour_FightFromCover::Send(const uint8_t* payload, uint32_t size, uint32_t stanceAfter) {
  if (g_pxPort->StartMove(Guid(), payload, size, stanceAfter)) return true;
  ++g_uUnsentMoves;
  std::fprintf(stderr, "ai: soldier %u could not send cover move %08x (action %d step %d), asking again\n", Guid(),
               Kovan_LoadLittleEndian32(payload), static_cast<int32_t>(m_eAction), m_iStep);
  return false;
}

// The idle stance on the side chosen by ChooseCoverEdge. Moves that end in cover name it as their
// closing stance.
uint32_t BH_Behaviour_FightFromCover::CoverIdleStance() const {
  return (m_uCoverFlags & kBHCoverLeftSide) != 0 ? kBHCoverStanceIdleLeft : kBHCoverStanceIdleRight;
}

uint32_t BH_Behaviour_FightFromCover::SideStance(uint32_t left, uint32_t right) const {
  return (m_uCoverFlags & kBHCoverLeftSide) != 0 ? left : right;
}

// Puts the port's random unit value on the percent scale of the tuning chances. A chance is met
// when the roll is not above it.
float BH_Behaviour_FightFromCover::Roll() const { return g_pxPort->Unit() * 100.0f; }
// A unit value of 0.5 between 1.0 and 1.5 gives 1.25.
float BH_Behaviour_FightFromCover::Uniform(float low, float high) const {
  return low + g_pxPort->Unit() * (high - low);
}
float BH_Behaviour_FightFromCover::Tuning(int32_t t) const { return m_pxAgent->GetTuning().Get(t); }
void BH_Behaviour_FightFromCover::HitReactions(bool on) const { g_pxPort->SetHitReactions(Guid(), on); }
void BH_Behaviour_FightFromCover::Aim() const { m_pxAgent->AimAtTarget(); }
void BH_Behaviour_FightFromCover::LookAlongFacing() const { m_pxAgent->ResetAimAhead(); }

// Puts the soldier exactly on the point once a move has ended, so small offsets from the
// animations do not add up.
void BH_Behaviour_FightFromCover::SnapToPoint() const {
  const BH_ObjectivePoint* point = Point();
  if (point != nullptr) g_pxPort->Snap(Guid(), point->GetPosition(), point->GetOrientationMatrix());
}

// Several ways out of an attack call this, some one after another; the check makes a second call
// do nothing.
void BH_Behaviour_FightFromCover::GiveTokenBack() const {
  if (Controller().HasAttackToken()) Controller().SetAttackToken(false);
}

// Also lifts the suppression, so a soldier who was pinned down goes back to normal waiting.
void BH_Behaviour_FightFromCover::ResetUnderFire() {
  for (uint32_t& count : m_auReportCounts) count = 0;
  m_fWindowClock = 0.0f;
  m_bWindowOpen = false;
  m_bSuppressed = false;
}

// ---- lifecycle ----

bool BH_Behaviour_FightFromCover::Start() {
  const bool started = Zell_Behaviour::Start();
  // Without a port the behaviour counts as started but sets nothing up; TimedStep then does
  // nothing either.
  if (g_pxPort == nullptr) return started;
  BH_AIMoveController& controller = Controller();
  const BH_AIPerceptionMemory& memory = m_pxAgent->GetPerception();
  Kovan_Matrix33 ignored;
  // Filling m_xLastTarget here gives the later travel sum a real starting position.
  if (memory.m_uPrimaryTarget != kBHNoTarget && g_pxPort->GetPose(memory.m_uPrimaryTarget, &m_xLastTarget, &ignored))
    controller.SetTargetId(memory.m_uPrimaryTarget);
  if (!g_pxPort->IsInPlayerSquad(Guid())) m_uCoverFlags |= kBHCoverNotPlayerSquad;
  // The point comes from the controller's order and is fixed for this run. If none was ordered,
  // the first timed step finds no point and finishes the behaviour.
  m_uCoverPoint = controller.m_uOrderedCoverPoint;
  m_bHasPoint = m_uCoverPoint != kBHControllerNone;
  if (const BH_ObjectivePoint* point = Point()) g_pxPort->SetFlag(Guid(), BH_CoverCharacterFlag::kLowCover, point->IsLowCover());
  ComputeReassessTime(memory.m_xRememberedTargetPosition);
  g_pxPort->SetFlag(Guid(), BH_CoverCharacterFlag::kCoverBehaviour, true);
  // Action and step are set directly, not through SwitchToAction, so the entry move is only sent
  // in the next timed update. The 1 must match the entry step in the table.
  m_iStep = 1;
  m_eAction = Action::kEnterCover;
  m_fActionTime = 0.0f;
  return started;
}

void BH_Behaviour_FightFromCover::Stop() {
  Zell_Behaviour::Stop();
  DestroyChildren();
  if (g_pxPort == nullptr) return;
  Kovan_Vector3 position;
  Kovan_Matrix33 orientation;
  BH_ObjectivePoint* point = MutablePoint();
  // A missing character has no flags to clear, so this part needs a valid pose. A dead soldier
  // frees the point and its occupant entry, while a living one only loses the low-cover flag here.
  if (g_pxPort->GetPose(Guid(), &position, &orientation)) {
    if (!g_pxPort->IsSilenced(Guid())) g_pxPort->SetFlag(Guid(), BH_CoverCharacterFlag::kCoverBehaviour, false);
    if (!g_pxPort->IsAlive(Guid())) {
      if (point != nullptr) {
        point->SetOccupied(false);
        point->SetOccupant(kKovanGuidNone);
      }
    } else {
      g_pxPort->SetFlag(Guid(), BH_CoverCharacterFlag::kLowCover, false);
    }
  }
  BH_AIMoveController& controller = Controller();
  // A leave order left standing would send him out again at the start of his next stay in cover.
  controller.m_uFlags &= ~kBHControllerLeaveCover;
  if (controller.m_uExternalCoverPoint != kBHControllerNone && point != nullptr) point->SetOccupied(false);
  GiveTokenBack();
}

// An ordered grenade throw is the host's own to give: a copy from a client is refused.
bool BH_Behaviour_FightFromCover::HandleMessage(const Kovan_Message* message) {
  if (message == nullptr || message->m_uId != kBHMsgCombatQuery) return false;
  if (message->m_iSenderMachine != 0) {
    ++g_uRefusedOrders;
    std::fprintf(stderr, "ai: soldier %u refused a grenade order from machine %d\n", Guid(),
                 message->m_iSenderMachine);
    return false;
  }
  m_uCoverFlags |= kBHCoverGrenadeMode;
  SwitchToAction(Action::kBlindFireOrGrenade);
  if (g_pxPort != nullptr) g_pxPort->Say(Guid(), kBHSayThrowGrenade);
  return true;
}

// Writes one zero word ahead of the base record, and Load reads and drops it. The two must change
// together. Action, step and clocks are not written.
void BH_Behaviour_FightFromCover::Save(Kovan_Stream& stream) const {
  stream.WriteUInt32(0);
  Zell_Behaviour::Save(stream);
}

void BH_Behaviour_FightFromCover::Load(Kovan_Stream& stream) {
  uint32_t ignored = 0;
  stream.ReadUInt32(ignored);
  Zell_Behaviour::Load(stream);
  // A short record clears the behaviour's flags rather than running on half-read state.
  if (stream.IsInError()) {
    std::fprintf(stderr, "ai: fight-from-cover record ends early, refused\n");
    SetFlags(0);
  }
  // The agent pointer is not part of the record and is taken from the owner again. The cast is
  // unchecked, so the owner must be a BH_AIAgent_Human.
  m_pxAgent = static_cast<BH_AIAgent_Human*>(GetOwner());
}

// ---- the action machine ----

void BH_Behaviour_FightFromCover::SwitchToAction(BH_CoverAction action) {
  // A pending interrupt can change the destination, so callers who need to know what really
  // started must read m_eAction afterwards.
  const BH_CoverAction taken =
      (m_uCoverFlags & kBHCoverInterruptPending) != 0 ? BH_CoverAction_Redirect(m_eAction, m_eInterrupt, action) : action;
  // The grenade choice holds for one run of the action; without this the next blind fire would
  // turn into a throw.
  if (m_eAction == Action::kBlindFireOrGrenade) m_uCoverFlags &= ~kBHCoverGrenadeMode;
  // The wait starts anew after an attack or a reload. Returning from a peek is left out on purpose
  // of the condition: the wait clock runs on, which lets a forced attack follow the peek.
  if (m_eAction == Action::kReturnFromEmerge || m_eAction == Action::kFireOverCover || m_eAction == Action::kReload)
    m_fWaitClock = 0.0f;
  m_eAction = taken;
  m_fActionTime = 0.0f;
  m_iStep = 0;
  // Run compares this count before and after a step to notice a switch made inside it.
  ++m_uSwitches;
  // Enter normally runs the first step at once, and that step may switch again, so calls can nest.
  if (g_pxPort != nullptr) Enter(taken);
}

// The burst and the step-out last longer the farther the target is beyond 5 units.
float BH_Behaviour_FightFromCover::DistanceFactor() const {
  const Target target = FindTarget();
  // Without a target, or within 5 units, the factor is 1 and the port's scale is not applied.
  if (!target.m_bExists) return 1.0f;
  // The excess is in squared units and so grows quickly. At 8 units it is 64 - 25 = 39, and the
  // factor is 39 / 9 + 1, about 5.3, times the port's scale.
  const float d = TargetDistanceSquared(target) - kNoFireDistanceSquared;
  return d > 0.0f ? (d / 9.0f + 1.0f) * g_pxPort->GetFireDurationScale(Guid()) : 1.0f;
}

// Sets the entry step from the table, draws the random times of the action and runs its first
// step. Actions without a case here get no new duration.
void BH_Behaviour_FightFromCover::Enter(BH_CoverAction action) {
  const float g = DistanceFactor();
  m_iStep = kBHCoverActionTable[static_cast<size_t>(action)].m_iEntryStep;
  switch (action) {
    case Action::kWaitInCover: {
      const uint32_t order = Controller().m_uCoverOrderFlags;
      // Both bits must be set for the long wait. Order 1 masked with 9 gives 1, not 9, so a plain
      // hold still draws a random wait.
      m_fWaitTime = (order & (kOrderHold | kOrderLongWait)) == (kOrderHold | kOrderLongWait)
                        ? kOrderedWait
                        : Uniform(Tuning(kWaitMin), Tuning(kWaitMax));
      break;
    }
    case Action::kPeek:
    case Action::kHoldLookOver:
      m_fActionDuration = Uniform(0.1f, 0.3f);
      break;
    case Action::kEmerge:
      m_fActionDuration = Uniform(1.0f, 1.5f) * g;
      break;
    case Action::kFireOverCover:
      m_fActionDuration = Uniform(Tuning(kBurstMin), Tuning(kBurstMax)) * g;
      break;
    case Action::kLeaveCover:
      // Leaving does not run its first step here; it waits for the next call to Run.
      return;
    default:
      break;
  }
  // A switch carries no time step of its own, so the game clock's delta is used.
  Run(Kovan_Time_GetClock().gameDelta);
}

// The current action's step; when it finishes without having switched, what follows.
void BH_Behaviour_FightFromCover::Run(float dt) {
  const uint32_t switches = m_uSwitches;
  const bool busy = RunStep(dt);
  // If the step has already switched, the finish rules would be applied to the new action, which
  // has only just begun.
  if (!busy && switches == m_uSwitches) Finish();
}

bool BH_Behaviour_FightFromCover::RunStep(float dt) {
  switch (m_eAction) {
    case Action::kEnterCover:
      return EnterCoverStep();
    case Action::kWaitInCover:
      return WaitInCoverDecision();
    case Action::kPeek:
      return PeekStep();
    case Action::kHoldPeek:
    case Action::kHoldLookOver:
      return HoldCheck();
    case Action::kReturnFromPeek:
      // The number passed is the entry step of the action in the table; ReturnStep uses the one
      // after it for waiting.
      return ReturnStep(5);
    case Action::kDuckBack:
      return ReturnStep(16);
    case Action::kEmerge:
      return EmergeStep();
    case Action::kFireEmerged:
    case Action::kFireOverCover:
      return FireStep(dt);
    case Action::kReturnFromEmerge:
      return ReturnFromEmergeStep();
    case Action::kLeaveCover:
      return LeaveCoverStep();
    case Action::kRiseOverCover:
      return RiseOverCoverStep();
    case Action::kBlindFireOrGrenade:
      return BlindFireStep();
    case Action::kReload:
      return ReloadStep();
  }
  return true;
}

void BH_Behaviour_FightFromCover::Finish() {
  const Action done = m_eAction;
  switch (done) {
    // The table only names waiting itself as the next action, so the decision chooses and the
    // common switch at the end is skipped.
    case Action::kWaitInCover:
      m_fPeekClock = 0.0f;
      NextAfterWait();
      return;
    case Action::kLeaveCover:
      OnLeaveFinished();
      return;
    case Action::kEnterCover:
      m_fActionDuration = 0.0f;
      m_fTargetTravel = 0.0f;
      break;
    case Action::kPeek:
      // The look is over, so a later rise must not be cut down to a mere look.
      m_uCoverFlags &= ~kBHCoverLookOverOnly;
      break;
    case Action::kHoldPeek:
    case Action::kHoldLookOver:
      m_fActionDuration = 0.0f;
      break;
    // The token goes back once the attack is over. Firing after emerging is not listed, because
    // the return into cover follows it and gives the token back.
    case Action::kReturnFromEmerge:
    case Action::kFireOverCover:
      GiveTokenBack();
      break;
    case Action::kRiseOverCover:
      // A rise made only to look holds briefly and ducks back, in place of the table's next
      // action, which is to fire.
      if ((m_uCoverFlags & kBHCoverLookOverOnly) != 0) {
        m_uCoverFlags &= ~kBHCoverLookOverOnly;
        SwitchToAction(Action::kHoldLookOver);
        return;
      }
      break;
    default:
      break;
  }
  SwitchToAction(kBHCoverActionTable[static_cast<size_t>(done)].m_eNext);
}

// Tells whether the current action should be cut short. An empty weapon and a lost target also set
// the pending flag, which redirects the next switch; damage, noise and shots only end the action
// and mark the soldier suppressed. A call rolls the dice and changes the counters, so it is not a
// plain query and extra calls change behaviour.
bool BH_Behaviour_FightFromCover::CheckInterrupt() {
  // The result of the last check is dropped first, so that an old reason cannot redirect a later
  // switch.
  m_uCoverFlags &= ~kBHCoverInterruptPending;
  m_eInterrupt = BH_CoverInterrupt::kNone;
  if (g_pxPort->IsPlayingHitReaction(Guid())) return false;
  const BH_AIMoveController& controller = Controller();
  if (controller.m_bOutOfAmmunition) {
    m_uCoverFlags |= kBHCoverInterruptPending;
    m_eInterrupt = BH_CoverInterrupt::kOutOfAmmunition;
    ResetUnderFire();
    return true;
  }
  // With a chance of 30, a roll of 45 means no reaction, and the counts and suppression gathered
  // so far are dropped as well. An empty weapon is tested above and does not depend on this roll.
  if (Roll() > Tuning(kReactionChance)) {
    ResetUnderFire();
    return false;
  }
  // A soldier ordered to hold stays even when his target is gone.
  if (!FindTarget().m_bExists && (controller.m_uCoverOrderFlags & kOrderHold) == 0) {
    m_uCoverFlags |= kBHCoverInterruptPending;
    m_eInterrupt = BH_CoverInterrupt::kTargetLost;
    return true;
  }
  // A soldier on his way back into cover is already doing what a report would make him do.
  if (IsReturning(m_eAction)) return false;
  const Zell_Stimulus* report = m_pxAgent->GetPerception().NewestReported();
  // The age limit is the same tuning value as the shortest wait, so changing it moves both.
  if (report == nullptr || report->m_fAge > Tuning(kWaitMin)) return false;
  m_bWindowOpen = true;
  // The counts only mean something within one window; once it has run out, counting starts over.
  if (m_fWindowClock >= Tuning(kUnderFireWindow)) {
    ResetUnderFire();
    return false;
  }
  struct ClassRule {
    int32_t m_iClass;
    // The slot in m_auReportCounts, not a starting count.
    int32_t m_iCount;
    int32_t m_iLimit;
    BH_CoverInterrupt m_eReason;
  };
  static constexpr ClassRule kRules[] = {{kBHReportDamage, 0, kLimitDamage, BH_CoverInterrupt::kDamage},
                                         {kBHReportNoise, 1, kLimitNoise, BH_CoverInterrupt::kNoise},
                                         {kBHReportShot, 2, kLimitShot, BH_CoverInterrupt::kShot}};
  for (const ClassRule& rule : kRules) {
    if (report->m_iValue != rule.m_iClass) continue;
    uint32_t& count = m_auReportCounts[rule.m_iCount];
    // The count rises before the test: with a limit of 3, two calls return false and the third
    // goes through. It counts calls that find a fresh report, not separate reports.
    if (static_cast<float>(++count) < Tuning(rule.m_iLimit)) return false;
    m_eInterrupt = rule.m_eReason;
    m_bSuppressed = true;
    m_fWindowClock = 0.0f;
    return true;
  }
  return false;
}

// Draws the time until the soldier next thinks about other cover, blended by the squared distance
// to the target. With limits of 100 and 900, a squared distance of 500 gives t = 0.5 and the
// middle of both time and jitter.
void BH_Behaviour_FightFromCover::ComputeReassessTime(const Kovan_Vector3& target) {
  const float nearSquared = Tuning(kReassessNearSquared), farSquared = Tuning(kReassessFarSquared);
  float s = g_pxPort != nullptr ? Squared(Position(), target) : 0.0f;
  s = std::min(std::max(s, nearSquared), farSquared);
  // Equal limits would divide zero by zero, so they count as near.
  const float t = farSquared == nearSquared ? 0.0f : (s - nearSquared) / (farSquared - nearSquared);
  const float jitter = Blend(t, Tuning(kReassessJitterNear), Tuning(kReassessJitterFar));
  const float base = Blend(t, Tuning(kReassessTimeNear), Tuning(kReassessTimeFar));
  m_fReassessT = t;
  m_fReassessTimer = base + (g_pxPort != nullptr ? g_pxPort->Unit() : 0.0f) * jitter;
}

void BH_Behaviour_FightFromCover::ChooseCoverEdge() {
  m_uCoverFlags &= ~kBHCoverEdgeSees;
  const BH_ObjectivePoint* point = Point();
  // Without edges the chosen edge and the side stay as they were; only the sight flag has been
  // cleared.
  if (point == nullptr || point->GetExtraPointCount() == 0) return;
  const Target target = FindTarget();
  // Without a target the first edge is used.
  m_iEdge = 0;
  if (target.m_bExists) {
    float best = 9999999.0f;
    for (int32_t i = 0; i < point->GetExtraPointCount(); ++i) {
      const float q = Squared(point->GetExtraPoint(i), target.m_xPosition);
      if (q < best) {
        best = q;
        m_iEdge = i;
      }
    }
  }
  const Kovan_Vector3 axis = point->GetOrientationMatrix().GetColumn(0);
  // Compares point and edge along the point's first axis. A point at 2 with an edge at 3 gives -1,
  // so the edge counts as left.
  const bool left = Kovan_Dot(axis, point->GetPosition()) - Kovan_Dot(axis, point->GetExtraPoint(m_iEdge)) <= 0.0f;
  m_uCoverFlags = left ? m_uCoverFlags | kBHCoverLeftSide : m_uCoverFlags & ~kBHCoverLeftSide;
  // This flag decides later whether he leans out at the edge or, at low cover, goes over the top.
  if (target.m_bExists && point->EdgeSees(target.m_xPosition, m_iEdge, left)) m_uCoverFlags |= kBHCoverEdgeSees;
}

// Tries a peek once the interval has passed and returns whether it was rolled. A failed roll also
// restarts the clock and draws a new interval, so there is one try per interval.
bool BH_Behaviour_FightFromCover::RollPeek(float squaredDistance) {
  if (m_fPeekClock <= m_fPeekInterval) return false;
  const bool peek = m_pxAgent->GetRangeValue(squaredDistance) >= Roll();
  m_fPeekClock = 0.0f;
  m_fPeekInterval = Uniform(Tuning(kPeekIntervalMin), Tuning(kPeekIntervalMax));
  if (peek) {
    ChooseCoverEdge();
    // Set before the switch, because the peek's first step runs inside it and may turn into a rise
    // over the cover, which reads the flag.
    m_uCoverFlags |= kBHCoverLookOverOnly;
    SwitchToAction(Action::kPeek);
  }
  return peek;
}

bool BH_Behaviour_FightFromCover::TokensAtMost() const {
  // True once the limit is reached: with a limit of 2, two tokens are full and one is not.
  return static_cast<float>(BH_AIMoveController_GetAttackTokenCount()) >= Tuning(kMaxAttackers);
}

bool BH_Behaviour_FightFromCover::WaitInCoverDecision() {
  LookAlongFacing();
  // Ends the wait at once, so that the decision can answer with a grenade or keep him down.
  if (m_bSuppressed) return false;
  const bool full = TokensAtMost();
  // The order of the tests matters, as CheckInterrupt has side effects. With a token free the wait
  // time is tested first. With none free it is only reached after an interrupt, and until then he
  // goes on waiting and may peek.
  if (!full || CheckInterrupt()) {
    if (m_fWaitClock >= m_fWaitTime) return false;
    if (CheckInterrupt()) return false;
  }
  const Target target = FindTarget();
  const float s = TargetDistanceSquared(target);
  const bool peeked = RollPeek(s);
  if (s < Tuning(kCloseAttackSquared)) {
    if (peeked && Roll() <= Tuning(kCloseAttackChance)) {
      m_bForcedAttack = true;
      // Puts the clock past the wait time. The return from a peek does not reset it, so the next
      // time he waits the attack can follow without another full wait.
      m_fWaitClock = m_fWaitTime + 1.0f;
    }
  } else if (target.m_bExists && peeked && !g_pxPort->IsInCover(target.m_uId)) {
    if (Roll() <= Tuning(kFarAttackChance)) {
      m_bForcedAttack = false;
      m_fWaitClock = m_fWaitTime + 1.0f;
    }
  }
  return true;
}

// Chooses what follows a wait, in a fixed order: reload, grenade or blind fire, then a normal
// attack. If it returns without switching, he stays in the waiting action and the question is
// asked again later.
void BH_Behaviour_FightFromCover::NextAfterWait() {
  BH_AIMoveController& controller = Controller();
  if (controller.m_bMagazineLow) {
    SwitchToAction(Action::kReload);
    return;
  }
  // Flush-out time starts at the huge sentinel until a real time is drawn, so in that state it is
  // not due.
  const bool due = m_fFlushOutClock >= m_fFlushOutTime;
  if (m_bSuppressed || due) {
    const Target target = FindTarget();
    if (target.m_bExists && TargetDistanceSquared(target) < Tuning(kGrenadeRangeSquared) &&
        (m_fSuppressedClock > Tuning(kSuppressedThreshold) || due)) {
      // The side and sight flags must be fresh before the switch, because its first step already
      // picks the animation from them.
      ChooseCoverEdge();
      if (Roll() <= Tuning(kGrenadeWhenSuppressed) || due) {
        SwitchToAction(Action::kBlindFireOrGrenade);
        m_fSuppressedClock = 0.0f;
      }
    }
    m_fWaitClock = 0.0f;
    // A suppressed soldier does not attack in the open. His wait keeps ending at once, so this
    // code runs on each update while the suppressed clock climbs towards its threshold.
    if (m_bSuppressed || m_eAction == Action::kBlindFireOrGrenade) return;
  }
  // With the tokens used up he starts his wait over with the same wait time, unless a close peek
  // forced the attack.
  if (TokensAtMost() && !m_bForcedAttack) {
    m_fWaitClock = 0.0f;
    return;
  }
  ChooseCoverEdge();
  // Otherwise a rise over the cover would end as a look and he would not fire.
  m_uCoverFlags &= ~kBHCoverLookOverOnly;
  m_bForcedAttack = false;
  SwitchToAction(Action::kEmerge);
  // A redirected attack (target lost, no ammunition) takes no token it would hold in cover.
  if (m_eAction == Action::kEmerge || m_eAction == Action::kRiseOverCover || m_eAction == Action::kFireEmerged ||
      m_eAction == Action::kFireOverCover)
    controller.SetAttackToken(true);
}

// ---- the steps (true while busy) ----

uint32_t BH_Behaviour_FightFromCover::EntryAnimation() const {
  // The point is used without a null check; EnterCoverStep tests it before calling.
  const BH_ObjectivePoint* point = Point();
  const bool low = point->IsLowCover();
  Kovan_Vector3 position;
  Kovan_Matrix33 orientation;
  g_pxPort->GetPose(Guid(), &position, &orientation);
  const Kovan_Vector3 here = point->GetPosition();
  Kovan_Vector3 facing = point->GetOrientationMatrix().GetColumn(2);
  facing.Normalise();
  Kovan_Vector3 towards = here - position;
  const float distance = towards.Length();
  towards.Normalise();
  const Kovan_Vector3 moving = g_pxPort->GetMovementDirection(Guid());
  // Picks a turning entry when all three hold: the way to the point is more than about 67 degrees
  // off its facing, he is not moving along that facing, and he is less than 2 units away.
  if (Kovan_Dot(towards, facing) < kEntryFacingCosine && Kovan_Dot(moving, facing) <= 0.0f &&
      distance < kEntryTurnDistance) {
    const bool left = Kovan_Dot(orientation.GetColumn(0), position - here) > 0.0f;
    const bool back = Kovan_Dot(moving, orientation.GetColumn(2)) < 0.0f;
    char key[48];
    // Backing into low cover from the left gives ":EnterCoverBackLow180LeftAnim"; the port looks
    // the animation up by this text.
    std::snprintf(key, sizeof(key), ":EnterCover%s%s180%sAnim", back ? "Back" : "", low ? "Low" : "High",
                  left ? "Left" : "Right");
    return g_pxPort->PickSetAnimation(Guid(), key);
  }
  // The clamp keeps any gait value inside the three-entry tables.
  const int32_t gait = std::min(std::max(Controller().m_iGait, 0), 2);
  return low ? kEntryLow[gait] : kEntryHigh[gait];
}

bool BH_Behaviour_FightFromCover::EnterCoverStep() {
  const BH_ObjectivePoint* point = Point();
  if (m_iStep == 1) {
    if (point == nullptr) return true;
    g_pxPort->SetFlag(Guid(), BH_CoverCharacterFlag::kInCover, true);
    BH_AIMoveController& controller = Controller();
    controller.m_bInCover = true;
    controller.m_bHoldFire = true;
    const auto move = BH_CoverMove_Enter(point->GetPosition(), point->GetOrientationMatrix(), EntryAnimation());
    // Still at step 1, so the whole step runs again next time; the flags set above simply get the
    // same values.
    if (!Send(move.data(), kBHCoverEnterBytes, CoverIdleStance())) return true;
    LookAlongFacing();
    controller.m_bWalk = false;
    m_iStep = 2;
    return true;
  }
  if (IsMovePlaying()) return true;
  // Runs only after the move has ended, since snapping earlier would pull him out of the
  // animation.
  SnapToPoint();
  return false;
}

bool BH_Behaviour_FightFromCover::PeekStep() {
  const BH_ObjectivePoint* point = Point();
  if (m_iStep == 3) {
    if (point == nullptr) return true;
    // At low cover with no view from the edge he looks over the top. High cover offers no such
    // way, so there he leans out regardless.
    if ((m_uCoverFlags & kBHCoverEdgeSees) == 0 && point->IsLowCover()) {
      SwitchToAction(Action::kRiseOverCover);
      return true;
    }
    HitReactions(false);
    const uint32_t transition = g_pxPort->GetStanceAnimation(Guid(), SideStance(kStanceIntoPeekLeft, kStanceIntoPeekRight));
    const Kovan_Vector3 edge = point->GetExtraPoint(m_iEdge) - point->GetPosition();
    // The closing stance follows from where the edge lies relative to his own first axis, not from
    // the side flag used for the animation.
    const uint32_t peek =
        Kovan_Dot(Orientation().GetColumn(0), edge) > 0.0f ? kBHCoverStancePeekLeft : kBHCoverStancePeekRight;
    const auto move = BH_CoverMove_IntoPeekEmerge(transition, 0);
    if (Send(move.data(), kBHCoverPeekEmergeBytes, peek)) m_iStep = 4;
    return true;
  }
  if (IsMovePlaying()) return true;
  HitReactions(true);
  return false;
}

bool BH_Behaviour_FightFromCover::HoldCheck() {
  HitReactions(false);
  // Once the time is up the interrupt check is skipped, so no roll is made and no count changes.
  return !(m_fActionTime >= m_fActionDuration || CheckInterrupt());
}

bool BH_Behaviour_FightFromCover::ReturnStep(int32_t first) {
  const uint32_t stance = g_pxPort->GetStance(Guid());
  const bool inCover = stance == kBHCoverStanceIdleLeft || stance == kBHCoverStanceIdleRight;
  if (m_iStep == first) {
    // This asks for a stance instead of sending a move, so the end is recognised by the stance
    // itself and not by IsMovePlaying.
    if (!inCover) g_pxPort->RequestStance(Guid(), CoverIdleStance());
    HitReactions(false);
    LookAlongFacing();
    m_iStep = first + 1;
    return true;
  }
  if (!inCover) return true;
  SnapToPoint();
  Controller().m_bHoldFire = true;
  HitReactions(true);
  return false;
}

// Steps out at the edge, or hands over to the rise at low cover when the edge has no view. The
// transition and the step-out go in one move, and fire is opened only when it has ended.
bool BH_Behaviour_FightFromCover::EmergeStep() {
  const BH_ObjectivePoint* point = Point();
  if (m_iStep == 7) {
    if (point == nullptr) return true;
    if (point->IsLowCover() && (m_uCoverFlags & kBHCoverEdgeSees) == 0) {
      SwitchToAction(Action::kRiseOverCover);
      return true;
    }
    HitReactions(false);
    const uint32_t transition = g_pxPort->GetStanceAnimation(Guid(), SideStance(kStanceIntoPeekLeft, kStanceIntoPeekRight));
    const uint32_t stepOut = g_pxPort->GetStanceAnimation(Guid(), SideStance(kStanceOutLeft, kStanceOutRight));
    const auto move = BH_CoverMove_IntoPeekEmerge(transition, stepOut);
    if (Send(move.data(), kBHCoverPeekEmergeBytes, point->IsLowCover() ? kBHCoverStanceKneel : kBHCoverStanceIdle))
      m_iStep = 8;
    return true;
  }
  // He keeps tracking the target while stepping out, so that his aim is ready when fire opens.
  Aim();
  if (IsMovePlaying()) return true;
  BH_AIMoveController& controller = Controller();
  controller.m_bHoldFire = false;
  controller.m_bFireNow = true;
  HitReactions(true);
  return false;
}

bool BH_Behaviour_FightFromCover::FireStep(float dt) {
  BH_AIMoveController& controller = Controller();
  // Firing over cover opens fire itself here; after emerging, EmergeStep has already done so.
  if (m_eAction == Action::kFireOverCover && m_iStep == 14) {
    controller.m_bHoldFire = false;
    controller.m_bFireNow = true;
    m_iStep = 15;
    return true;
  }
  // A burst under way is not cut off by a lost line of sight; the timer only runs between bursts.
  if (!controller.m_bBurstInProgress) {
    if (controller.m_bSightLost || !controller.m_bLineOfSight) {
      m_fLineLossTimer -= dt;
      // The timer starts from 3 seconds and any sight of the target between bursts refills it, so
      // only an unbroken loss ends the fire early.
      if (m_fLineLossTimer < 0.0f) {
        m_fLineLossTimer = kLineLossSeconds;
        return false;
      }
    } else {
      m_fLineLossTimer = kLineLossSeconds;
    }
  }
  if (m_fActionTime >= m_fActionDuration || CheckInterrupt()) {
    controller.m_bHoldFire = true;
    return false;
  }
  Aim();
  return true;
}

uint32_t BH_Behaviour_FightFromCover::ReturnAnimation() const {
  const bool left = (m_uCoverFlags & kBHCoverLeftSide) != 0;
  const uint32_t key = IsLowCover() ? (left ? kReturnLowLeft : kReturnLowRight) : (left ? kReturnHighLeft : kReturnHighRight);
  return g_pxPort->GetCoverAnimation(key);
}

bool BH_Behaviour_FightFromCover::ReturnFromEmergeStep() {
  if (m_iStep == 10) {
    // The move is not sent over a hit reaction; the step stays at 10 and tries again.
    if (g_pxPort->IsPlayingHitReaction(Guid())) return true;
    const auto move = BH_CoverMove_OneAnimation(kBHCoverMoveStepOut, ReturnAnimation());
    if (!Send(move.data(), kBHCoverOneAnimationBytes, CoverIdleStance())) return true;
    LookAlongFacing();
    m_iStep = 11;
    Controller().m_bHoldFire = true;
    HitReactions(false);
    return true;
  }
  if (IsMovePlaying()) return true;
  SnapToPoint();
  HitReactions(true);
  Controller().m_bHoldFire = true;
  return false;
}

bool BH_Behaviour_FightFromCover::RiseOverCoverStep() {
  // Read again on each call and once more in Finish, which clears it, so it must not be cleared
  // before the rise is done.
  const bool lookOnly = (m_uCoverFlags & kBHCoverLookOverOnly) != 0;
  if (m_iStep == 12) {
    HitReactions(false);
    bool sent = false;
    if (lookOnly) {
      const auto move = BH_CoverMove_IntoPeekEmerge(g_pxPort->GetStanceAnimation(Guid(), kStanceIntoPeekTop), 0);
      sent = Send(move.data(), kBHCoverPeekEmergeBytes, kBHCoverStancePeekTop);
    } else {
      const uint32_t popup = IsLowCover() ? g_pxPort->GetStanceAnimation(Guid(), kStancePeekTopToPopup) : 0;
      const auto move = BH_CoverMove_OneAnimation(kBHCoverMoveStepOut, popup);
      sent = Send(move.data(), kBHCoverOneAnimationBytes, kBHCoverStancePopup);
    }
    if (sent) m_iStep = 13;
    return true;
  }
  if (IsMovePlaying()) {
    // A mere look keeps the aim where it is; only a rise meant for firing tracks the target.
    if (!lookOnly) Aim();
    return true;
  }
  HitReactions(true);
  return false;
}

// Returns 0 where no cover animation is picked: without a point, at high cover on the right side,
// and at the right edge of low cover.
uint32_t BH_Behaviour_FightFromCover::BlindFireAnimation(bool grenade) const {
  const bool left = (m_uCoverFlags & kBHCoverLeftSide) != 0;
  const BH_ObjectivePoint* point = Point();
  if (point == nullptr) return 0;
  if (!point->IsLowCover()) return left ? g_pxPort->GetCoverAnimation(grenade ? kThrowHighLeft : kBlindHighLeft) : 0;
  // Where the edge of low cover has a view, about half the tries go around it and the rest over
  // the top, unless the point allows only the top.
  if ((m_uCoverFlags & kBHCoverEdgeSees) != 0 && g_pxPort->Unit() > 0.5f && !point->IsOverTheTopOnly())
    return left ? g_pxPort->GetCoverAnimation(grenade ? kThrowLowOverLeft : kBlindLowOverLeft) : 0;
  return g_pxPort->GetCoverAnimation(grenade ? kThrowLow : kBlindLow);
}

// Fires blindly or throws a grenade without leaving cover. Step 18 chooses and sends the move;
// step 19 waits for its end while PerFrameUpdate turns the animation events into shots or the
// release.
bool BH_Behaviour_FightFromCover::BlindFireStep() {
  HitReactions(false);
  Aim();
  BH_AIMoveController& controller = Controller();
  if (m_iStep == 18) {
    if (controller.m_bOutOfAmmunition) {
      SwitchToAction(Action::kReload);
      return true;
    }
    const bool due = m_fFlushOutClock >= m_fFlushOutTime;
    if (Roll() <= Tuning(kGrenadeInsteadOfBlindFire) || due) {
      m_uCoverFlags |= kBHCoverGrenadeMode;
      // Cleared for the new throw, since PerFrameUpdate launches nothing while it is set.
      m_uCoverFlags &= ~kBHCoverGrenadeReleased;
    }
    const bool grenade = (m_uCoverFlags & kBHCoverGrenadeMode) != 0;
    const auto move = BH_CoverMove_OneAnimation(kBHCoverMoveBlindFire, BlindFireAnimation(grenade));
    // A refused move leaves the step at 18. The roll is made again next time, but a grenade
    // already chosen stays chosen.
    if (!Send(move.data(), kBHCoverOneAnimationBytes, CoverIdleStance())) return true;
    if (grenade) {
      const auto prepare = BH_CoverGrenade_Prepare(m_uGrenadeItem);
      g_pxPort->SendToSelf(Guid(), kBHMsgThrowGrenade, prepare.data(), kBHLaunchPayloadBytes);
      // The throw uses up the flush-out. The sentinel makes PerFrameUpdate draw a fresh time
      // before another one can be due.
      m_fFlushOutClock = 0.0f;
      m_fFlushOutTime = kNever;
      g_pxPort->WarnPlayerOfGrenade();
    } else {
      controller.m_bHoldFire = false;
      controller.m_bBlindFire = true;
    }
    LookAlongFacing();
    m_iStep = 19;
    return true;
  }
  if (IsMovePlaying()) return true;
  // Ends both fire states before any reload or return to waiting, as the last animation event may
  // have left fire on.
  controller.m_bHoldFire = true;
  controller.m_bBlindFire = false;
  HitReactions(true);
  if (controller.m_bOutOfAmmunition) {
    SwitchToAction(Action::kReload);
    return true;
  }
  return false;
}

bool BH_Behaviour_FightFromCover::ReloadStep() {
  BH_AIMoveController& controller = Controller();
  if (m_iStep == 22) {
    controller.m_bReloadRequest = true;
    m_iStep = 23;
    return true;
  }
  // The request and this first look fall in separate calls to Run, and the step stays busy as long
  // as the controller reports a reload.
  return controller.m_bReloading;
}

bool BH_Behaviour_FightFromCover::LeaveCoverStep() {
  BH_AIMoveController& controller = Controller();
  const BH_ObjectivePoint* point = Point();
  if (m_iStep == 20) {
    const Target target = FindTarget();
    // Stays zero without a target, which matches neither side and so selects the exit to the back.
    float c = 0.0f;
    Kovan_Vector3 position;
    Kovan_Matrix33 orientation;
    g_pxPort->GetPose(Guid(), &position, &orientation);
    if (target.m_bExists && point != nullptr) {
      const Kovan_Vector3 forward = orientation.GetColumn(2);
      // The angle from his forward direction to the target in the ground plane, wrapped below into
      // -pi..pi. Facing +z with the target at +x gives yaw = 90 degrees and c = -90, so he leaves
      // to the right.
      float yaw = std::atan2(target.m_xPosition.x - position.x, target.m_xPosition.z - position.z) -
                  std::atan2(forward.x, forward.z);
      constexpr float kPi = std::numbers::pi_v<float>;
      while (yaw >= kPi) yaw -= 2.0f * kPi;
      while (yaw < -kPi) yaw += 2.0f * kPi;
      c = -yaw;
    }
    constexpr float kWide = 0.75f * std::numbers::pi_v<float>;
    // Each side covers up to 135 degrees; straight ahead and anything farther round take the exit
    // to the back.
    const bool toLeft = c > 0.0f && c < kWide, toRight = c > -kWide && c < 0.0f;
    g_pxPort->SetFlag(Guid(), BH_CoverCharacterFlag::kCoverBehaviour, true);
    HitReactions(false);
    const char* side = toLeft ? "Left" : toRight ? "Right" : "Back";
    char key[40];
    std::snprintf(key, sizeof(key), ":ExitCover%s%sAnim", controller.m_bCrouch ? "Crouch" : "", side);
    const float turn = toLeft ? -0.5f * std::numbers::pi_v<float> : toRight ? 0.5f * std::numbers::pi_v<float>
                                                                            : std::numbers::pi_v<float>;
    // A turn about the vertical axis, built from half the angle: a right turn of 90 degrees gives
    // about (0, 0.707, 0, 0.707). It is applied to the point's orientation, not to his current
    // one.
    const Kovan_Quaternion rotation{0.0f, std::sin(turn / 2.0f), 0.0f, std::cos(turn / 2.0f)};
    const Kovan_Quaternion facing =
        point != nullptr ? rotation.Multiply(Kovan_Quaternion::FromMatrix33(point->GetOrientationMatrix())) : rotation;
    const auto move = BH_CoverMove_Exit(g_pxPort->PickSetAnimation(Guid(), key), facing);
    if (Send(move.data(), kBHCoverExitBytes, controller.m_bCrouch ? kBHCoverStanceCrouchIdle : kBHCoverStanceIdle))
      m_iStep = 21;
    return true;
  }
  if (IsMovePlaying()) return true;
  // An inactive agent keeps his cover and fire state untouched; only the behaviour flag below is
  // cleared either way.
  if (m_pxAgent->IsActive()) {
    controller.m_bInCover = false;
    controller.m_bHoldFire = false;
    controller.m_uFlags &= ~kBHControllerLeaveCover;
    controller.m_bFireNow = true;
    g_pxPort->SetFlag(Guid(), BH_CoverCharacterFlag::kInCover, false);
    HitReactions(true);
  }
  g_pxPort->SetFlag(Guid(), BH_CoverCharacterFlag::kCoverBehaviour, false);
  return false;
}

// Gives up the point and the token, and tells the controller that cover was left before the
// finished flag stops further steps.
void BH_Behaviour_FightFromCover::OnLeaveFinished() {
  BH_AIMoveController& controller = Controller();
  controller.SetCoverPoint(kBHControllerNone);
  controller.m_bLeftCover = true;
  controller.m_uFlags &= ~kBHControllerLeaveCover;
  GiveTokenBack();
  SetFlags(GetFlags() | kZellBehaviourFinished);
}

// ---- updates ----

bool BH_Behaviour_FightFromCover::Reassess(float dt) {
  // While the squad holds its cover the timer stands still.
  if (g_pxPort->SquadHoldsCover(Guid())) return false;
  m_fReassessTimer -= dt;
  if (m_fReassessTimer >= 0.0f || m_eAction == Action::kLeaveCover) return false;
  BH_AIMoveController& controller = Controller();
  // The first expiry only asks for a choice. The timer stays below zero, so the next update looks
  // at the answer: a different point makes him leave, and no answer or the same point restarts the
  // timer.
  if (!controller.m_bChooseCover && controller.m_uChosenCoverPoint == kBHControllerNone) {
    controller.m_bChooseCover = true;
  } else if (controller.m_uChosenCoverPoint != kBHControllerNone && controller.m_uChosenCoverPoint != m_uCoverPoint) {
    // Marks the current point to be avoided before he gives it up.
    controller.m_uAvoidCoverPoint = m_uCoverPoint;
    SwitchToAction(Action::kLeaveCover);
    return true;
  } else {
    ComputeReassessTime(m_pxAgent->GetPerception().m_xRememberedTargetPosition);
  }
  return false;
}

// Whether the target still lets the soldier stay: false when he is a threat out of the
// point's cone (the threat is cleared once the point faces him).
bool BH_Behaviour_FightFromCover::WatchTarget(bool* threat) {
  const Target target = FindTarget();
  const BH_ObjectivePoint* point = Point();
  // These cases return before the threat is touched, so the value set by the caller stays in
  // force.
  if (HasFlags(kZellBehaviourFailed) || !target.m_bExists || m_eAction == Action::kLeaveCover || point == nullptr)
    return true;
  BH_AIMoveController& controller = Controller();
  const float s = TargetDistanceSquared(target);
  // Notes once that the target has come within 4 units and starts a timer of 1 to 2 seconds. He
  // leaves only if the target is still close when it runs out and he is waiting; moving away
  // resets the state.
  if (!m_bTargetClose && s < kCloseSquared) {
    m_bTargetClose = true;
    m_fCloseTimer = Uniform(1.0f, 2.0f);
    controller.m_uAvoidCoverPoint = m_uCoverPoint;
    controller.m_bEnemyClose = true;
  } else if (m_bTargetClose && s > kCloseSquared) {
    m_bTargetClose = false;
    m_fCloseTimer = Uniform(1.0f, 2.0f);
  }
  if (!point->IsInFacingCone(target.m_xPosition)) {
    SwitchToAction(Action::kLeaveCover);
    return false;
  }
  *threat = false;
  if (point->CoversPoint(target.m_xPosition)) {
    // Adds squared steps, so quick movement counts for more: one step of 2 units reaches the limit
    // of 4, but two steps of 1 unit only reach 2.
    m_fTargetTravel += Squared(m_xLastTarget, target.m_xPosition);
    if (m_fTargetTravel >= kTravelForLookOver &&
        (controller.m_uCoverOrderFlags & (kOrderHold | kOrderNoLookOver)) != (kOrderHold | kOrderNoLookOver)) {
      m_uCoverFlags |= kBHCoverLookOverOnly;
      m_fTargetTravel = 0.0f;
    }
  }
  m_xLastTarget = target.m_xPosition;
  return true;
}

void BH_Behaviour_FightFromCover::TimedUpdate(float dt) {
  TimedStep(dt);
  if (g_pxPort != nullptr && !HasFlags(kZellBehaviourFinished)) ReportAction();
}

void BH_Behaviour_FightFromCover::ReportAction() {
  const bool token = Controller().HasAttackToken();
  // Prints only when the action or the token has changed, not on each update.
  if (m_iReportedAction == static_cast<int32_t>(m_eAction) && m_bReportedToken == token) return;
  m_iReportedAction = static_cast<int32_t>(m_eAction);
  m_bReportedToken = token;
  std::printf("ai: %u cover %u %s%s\n", Guid(), m_uCoverPoint, BH_CoverAction_Name(m_eAction),
               token ? " holding the attack token" : "");
}

// The order matters here: first the endings, then the choice of new cover, then the threats and
// orders, then the waiting clocks, and the step last, so that it sees this update's times and any
// switch made above.
void BH_Behaviour_FightFromCover::TimedStep(float dt) {
  if (g_pxPort == nullptr) return;
  if (!g_pxPort->IsAlive(Guid())) {
    SetFlags(GetFlags() | kZellBehaviourFinished);
    return;
  }
  if (HasFlags(kZellBehaviourFinished)) return;
  const BH_ObjectivePoint* point = Point();
  if (point == nullptr) {
    SetFlags(GetFlags() | kZellBehaviourFinished);
    return;
  }
  // The switch to leaving has been made; its first step runs in the next update.
  if (Reassess(dt)) return;
  m_fActionTime += dt;
  // Outside the player's squad a soldier starts out threatened, and WatchTarget lifts that only
  // when the target lies in the point's cone.
  bool threat = (m_uCoverFlags & kBHCoverNotPlayerSquad) != 0;
  if (m_bTargetClose) {
    m_fCloseTimer -= dt;
    if (m_fCloseTimer < 0.0f && m_eAction == Action::kWaitInCover) {
      SwitchToAction(Action::kLeaveCover);
      return;
    }
  }
  WatchTarget(&threat);
  BH_AIMoveController& controller = Controller();
  // A combat link or a hold order cancels the threat only; a leave order, an external cover point
  // or an inactive point still makes him go.
  if (controller.m_bCombatLink || (controller.m_uCoverOrderFlags & kOrderHold) != 0) threat = false;
  const bool told = (threat && (controller.m_uCoverOrderFlags & kOrderStay) == 0) ||
                    (controller.m_uFlags & kBHControllerLeaveCover) != 0 ||
                    controller.m_uExternalCoverPoint != kBHControllerNone || !point->IsActive();
  if (told && m_eAction != Action::kLeaveCover) SwitchToAction(Action::kLeaveCover);
  // These clocks stand still during other actions, so a wait broken by a peek goes on where it
  // stopped.
  if (m_eAction == Action::kWaitInCover) {
    m_fWaitClock += dt;
    m_fPeekClock += dt;
    if (m_bSuppressed) m_fSuppressedClock += dt;
  }
  Run(dt);
}

// Does the work that must follow the animation closely: it turns fire and release events into
// shots and throws, and also runs the flush-out and under-fire clocks.
void BH_Behaviour_FightFromCover::PerFrameUpdate(float dt) {
  Kovan_Vector3 position;
  Kovan_Matrix33 orientation;
  if (m_pxAgent == nullptr || g_pxPort == nullptr || !g_pxPort->GetPose(Guid(), &position, &orientation)) {
    SetFlags(GetFlags() | kZellBehaviourFinished);
    return;
  }
  if (HasFlags(kZellBehaviourFinished)) return;
  // A soldier who is dead or silenced must not keep a token that another attacker could use.
  if (!g_pxPort->IsAlive(Guid()) || g_pxPort->IsSilenced(Guid())) {
    GiveTokenBack();
  } else if (const BH_ObjectivePoint* point = Point(); point != nullptr && point->IsFlushOut()) {
    // Flush-out time only builds up while the player stays hidden; as soon as he is not, clock and
    // drawn time are dropped.
    if (!g_pxPort->IsPlayerHidingInCover()) {
      m_fFlushOutClock = 0.0f;
      m_fFlushOutTime = kNever;
    } else {
      m_fFlushOutClock += dt;
      // Drawn once per hiding spell, because the value is then no longer the sentinel.
      if (m_fFlushOutTime == kNever) m_fFlushOutTime = Uniform(Tuning(kFlushOutMin), Tuning(kFlushOutMax));
    }
  }
  if (m_bWindowOpen) {
    if (m_fWindowClock < Tuning(kUnderFireWindow)) {
      m_fWindowClock += dt;
    } else {
      ResetUnderFire();
    }
  }
  if (m_eAction != Action::kBlindFireOrGrenade) return;
  uint32_t events = 0;
  if (!g_pxPort->GetMoveEvents(Guid(), kBHCoverMoveBlindFire, &events)) return;
  BH_AIMoveController& controller = Controller();
  if ((m_uCoverFlags & kBHCoverGrenadeMode) == 0) {
    // Fire follows the event in each frame, so he shoots only during the parts of the animation
    // marked for it.
    const bool fire = (events & kBHCoverEventFire) != 0;
    controller.m_bFireNow = fire;
    controller.m_bHoldFire = !fire;
  } else if ((events & kBHCoverEventRelease) != 0 && (m_uCoverFlags & kBHCoverGrenadeReleased) == 0) {
    ReleaseGrenade();
    // The release event can stay visible for several frames; the flag keeps it to one launch per
    // throw.
    m_uCoverFlags |= kBHCoverGrenadeReleased;
    g_pxPort->Say(Guid(), kBHSayThrowGrenade);
  }
}

// Asks the port for the launch values at the moment of release, packs them into the spawn record
// and hands that to the soldier's own character.
void BH_Behaviour_FightFromCover::ReleaseGrenade() {
  BH_GrenadeLaunch launch;
  if (!g_pxPort->LaunchGrenade(Guid(), m_uGrenadeItem, &launch)) return;
  const auto spawn = BH_CoverGrenade_Spawn(launch);
  g_pxPort->HandToSelf(Guid(), kBHMsgSpawnThrown, spawn.data(), kBHSpawnThrownBytes);
}
