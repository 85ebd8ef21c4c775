/*
 * Drives a human character's agent by adding perception, aiming, an accuracy factor, an order
 * record and group registration to BH_AIAgent. Activate sets m_bComponents, which most target, aim
 * and order methods check first, and Deactivate clears it. Messages write the move controller's
 * fields or go to the top behaviour, while the frame update refreshes accuracy, movement state and
 * perception before handing over to the base. Registration starts from a behaviour reset or the
 * enable message and goes through ChangeRegistration. Saving and loading share one field-by-field
 * routine driven by tables, so both directions keep the same order and widths.
 */
#include "game/ai/BH_AIAgentHuman.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/ai/BH_AIFactory.h"
#include "game/ai/BH_AIPerceptionGameWorld.h"
#include "game/ai/BH_Behaviour_MountSentryGun.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_Human.h"
#include "game/flow/BH_GameSetup.h"
#include "game/objects/BH_AIDirector.h"
#include "game/objects/BH_Squad.h"
#include "game/objects/BH_StreamLimits.h"
#include "game/options/BH_HeartRate.h"
#include "zell/agent/Zell_Behaviour.h"

namespace {

// Record fields: a tuning value by its T number, or one of these.
constexpr int8_t kMemory = -1, kTargetsPlayer = -2, kFlag = -3, kWord = -4;

// The fields every version from 7 on begins with; the older versions end inside them.
constexpr int8_t kFirstFields[] = {
    kMemory,                                          // 1 field
    1,       2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,  // 13
    17,      21, 18, 22, 19, 23, 20, 24,              // 21: the hit-chance curve
    25,      26,                                      // 23
    27,      31, 28, 32, 29, 33, 30, 34,              // 31: the range curve
    35,      36, 37, 38, 39, 40, 41, 43, 44, 45, 46, 47,  // 43
    kTargetsPlayer,                                   // 44
    13,      14, 15, 16,                              // 48
};
// Each entry is one int8_t, so the byte size is also the number of entries (48). An entry is not
// one stored value, though: kMemory alone moves a word, an integer and a bool.
constexpr int32_t kFirstFieldCount = sizeof(kFirstFields);

// How far into the first fields each version before 7 goes (index = version).
constexpr int32_t kOldPrefix[] = {0, 1, 21, 31, 43, 43, 44};
// Version 3 closes with the first of the later block of tuning values.
constexpr int8_t kVersion3Tail[] = {35, 36, 37, 38};
// Version 5's retired fields: a word, three floats and two words.
constexpr size_t kVersion5RetiredBytes = 24;

// One version's additions. m_iCount says how many of the five slots are used; the rest are
// zero-filled, and zero would be taken as a tuning number if the loop ran over them.
struct LaterFields {
  uint32_t m_uVersion;
  int8_t m_aiFields[5];
  int32_t m_iCount;
};
// What each version from 8 on added, in record order.
constexpr LaterFields kLaterFields[] = {
    {8, {48, 49, 50, 51, 52}, 5}, {9, {53, 54}, 2},         {10, {57, 58, 60, 59}, 4},
    {11, {kFlag, 61, 62, 55, 56}, 5}, {12, {63, 64, 65}, 3}, {13, {66, 67}, 2},
    {14, {68}, 1},                {15, {69, 70, 71, 72}, 4}, {16, {kWord}, 1},
};

// T numbers of the tuning values that UpdateAccuracy reads; all of them also appear in
// kLaterFields, so they travel with the record from versions 14 and 15 on.
constexpr int32_t kRiseTime = 68, kDecaySpan = 69, kHigh = 70, kLow = 71, kHoldTime = 72;
// Lower bound of both accuracy clocks. std::clamp needs its upper bound to be no smaller, so the
// rise time and decay span have to be at least this long; they are divisors there as well.
constexpr float kClockFloor = 0.001f;

// Decides whether a tuning value is stored as a 32-bit word or as a float. Changing an entry's
// kind changes how existing records are read.
bool IsIntegerValue(int32_t t) { return BH_AIHumanTuning_Entry(t).m_bInteger; }

// A whole-number value is kept as a float; the largest words read round up past the
// word's range (converting those back is undefined), so they are written back as the
// largest word a float holds.
uint32_t AsWord(float value) {
  constexpr float kLargestExact = 4294967040.0f;  // the largest float below 2^32
  // Written as a negated comparison so that NaN, like zero and negative values, gives 0 instead of
  // reaching the cast.
  if (!(value > 0.0f)) return 0;
  return value >= kLargestExact ? static_cast<uint32_t>(kLargestExact) : static_cast<uint32_t>(value);
}

// The weapon's fire events (0x809D, 0x809E) name the "Weapon" event with byte 13 set.
bool IsWeaponEvent(const Kovan_Message& message) {
  // Hashed once, on the first call, and without regard to case.
  static const uint32_t kWeapon = Kovan_Hash_NameNoCase("Weapon");
  // Byte 13 is the last one read, hence 14 bytes at least. The name's hash sits in bytes 4 to 7.
  if (message.m_uLength < 14 || message.m_pPayload == nullptr) return false;
  uint32_t name = 0;
  std::memcpy(&name, static_cast<const uint8_t*>(message.m_pPayload) + 4, sizeof(name));
  return name == kWeapon && static_cast<const uint8_t*>(message.m_pPayload)[13] == 1;
}

// The index counts 32-bit words, so index 2 reads bytes 8 to 11. Nothing is checked here: the
// message must have passed the NeededBytes test in HandleMessage. The copy through memcpy keeps an
// unaligned payload legal to read.
uint32_t PayloadWord(const Kovan_Message& message, int32_t index) {
  uint32_t word = 0;
  std::memcpy(&word, static_cast<const uint8_t*>(message.m_pPayload) + 4 * index, sizeof(word));
  return word;
}

// The payload each controller message needs before it is read.
uint32_t NeededBytes(uint16_t id) {
  // These sizes have to cover whatever HandleMessage reads for the same id: the mode message uses
  // words 0 and 2, so 12 bytes, and the hold-fire message uses byte 4, so 5. A new case there that
  // reads a payload needs its size here. 0 means that the payload is not checked at all.
  switch (id) {
    case kBHMsgControllerMode:
      return 12;
    case kBHMsgControllerHoldFire:
      return 5;
    case kBHMsgControllerForceTarget:
    case kBHMsgAlarm:
      return 4;
    case kBHMsgUseSentryGun:
      return kBHMountOrderBytes;
    case kBHMsgOrderRecord:
      return kBHOrderRecordBytes;
    default:
      return 0;
  }
}

void SetFlag(BH_AIMoveController& controller, uint32_t bit, bool on) {
  controller.m_uFlags = on ? controller.m_uFlags | bit : controller.m_uFlags & ~bit;
}

// The squad the owner names (999 none).
uint32_t SquadOf(uint32_t owner) {
  // An owner that is not a human gives 999 too, so callers treat it like a human without a squad.
  const BH_Human* human = BH_ServerHuman_Find(owner);
  return human != nullptr ? human->GetSquad() : kBHNoTarget;
}

}  // namespace

// The flag is set after the base has activated, so methods guarded by m_bComponents still do
// nothing if they are called during the base's activation. Load refuses a record until this has
// run.
void BH_AIAgent_Human::Activate() {
  BH_AIAgent::Activate();
  m_bComponents = true;
}

// The order, controller and perception are emptied and the flag cleared before the base
// deactivates, so a guarded call made from there finds no target and no order.
void BH_AIAgent_Human::Deactivate() {
  m_pxOrder.reset();
  GetController().Reset();
  GetPerception().Reset();
  m_bComponents = false;
  BH_AIAgent::Deactivate();
}

// The human types are tried first; any other type falls through to the base, which makes the
// gamescene framework's types.
Zell_Behaviour* BH_AIAgent_Human::MakeBehaviour(int32_t type) {
  return BH_AIFactory_IsHumanType(type) ? BH_AIFactory_CreateHumanBehaviour(type, this) : BH_AIAgent::MakeBehaviour(type);
}

// Tuning is taken before the restart, so the combat root starts with the new values.
void BH_AIAgent_Human::Configure(const Kovan_PropertySet& set) {
  TakeTuning(set);
  RestartWithRoot(kBHBehaviourCombat);
}

// The vision part does nothing while the owner cannot be found; PerFrameUpdate then applies it
// later, as m_bVisionTuned is still false.
void BH_AIAgent_Human::TakeTuning(const Kovan_PropertySet& set) {
  m_xTuning.Configure(set);
  ApplyVisionTuning();
}

bool BH_AIAgent_Human::PlaceOnRouteGraph() {
  GetRoute().m_uSearchFlags |= kBHAIAgentSoldierRouteFlag;
  return PlaceRouteWithState(1);
}

// Registration is asked for here only if the owner is already active. Otherwise it waits for the
// enable message, which makes the same request.
void BH_AIAgent_Human::ResetBehaviours() {
  BH_AIAgent::ResetBehaviours();
  RegisterIfOwnerActive();
  MarkRouteValid();
}

void BH_AIAgent_Human::RegisterIfOwnerActive() {
  const BH_Actor* owner = BH_ServerActor_Find(GetOwnerId());
  if (owner != nullptr && owner->IsActive()) RequestRegister();
}

// A false result means the change is not complete, and the base tries it again on a later frame.
bool BH_AIAgent_Human::RegisterWithGroups() { return ChangeRegistration(true); }
bool BH_AIAgent_Human::UnregisterFromGroups() { return ChangeRegistration(false); }

// The director's agent list, then the members of the squad the owner names.
bool BH_AIAgent_Human::ChangeRegistration(bool join) {
  // Without a director nothing is changed, and the caller gets false.
  BH_AIDirector* director = BH_AIDirector_Current();
  if (director == nullptr) return false;
  // The director's list changes before the squad is looked up. When the squad is named but not
  // found yet, the retry passes through here again, so the director can get the same agent more
  // than once.
  join ? director->AddAgent(this) : director->RemoveAgent(this);
  const uint32_t squadId = SquadOf(GetOwnerId());
  if (squadId != kBHNoTarget) {
    BH_Squad* squad = BH_Squad_Find(squadId);
    if (squad == nullptr) return false;
    join ? squad->AddMember(GetOwnerId()) : squad->RemoveMember(GetOwnerId());
  }
  // Told once per registration, so that a run shows its soldiers reached their director.
  if (join) {
    std::printf("ai: agent of %u registered with director %u (squad %u)\n", GetOwnerId(), director->GetGuid(), squadId);
    std::fflush(stdout);
  }
  // An owner without a squad counts as fully registered with the director alone.
  return true;
}

// While an order record exists the slower sensing pass is skipped. Perception's own update in
// PerFrameUpdate goes on regardless.
void BH_AIAgent_Human::SensingUpdate(float dt) {
  if (m_pxOrder == nullptr) BH_AIAgent::SensingUpdate(dt);
}

// Keeps a record that is already there. The allocation does not throw, so running out of memory
// shows as false and the agent carries on without an order.
bool BH_AIAgent_Human::EnsureOrder() {
  if (m_pxOrder == nullptr) m_pxOrder.reset(new (std::nothrow) BH_AIOrderRecord);
  return m_pxOrder != nullptr;
}

// Never creates the record: without an earlier EnsureOrder the description is dropped silently.
// One that Take turns down is not printed either.
void BH_AIAgent_Human::SetOrderRecord(const BH_AIOrderDescription& record) {
  if (!m_bComponents || m_pxOrder == nullptr || !m_pxOrder->Take(record)) return;
  const Kovan_Vector3 point = m_pxOrder->GetPoint();
  std::printf("ai: agent of %u takes order %u (guid %u, point %.2f %.2f %.2f, radius %.2f)\n", GetOwnerId(),
              m_pxOrder->GetKind(), m_pxOrder->GetGuid(), point.x, point.y, point.z, m_pxOrder->GetRadius());
  std::fflush(stdout);
}

// The cast is there because GetPerception has no const form; the memory is only read.
bool BH_AIAgent_Human::HasPrimaryTarget() const {
  return m_bComponents && const_cast<BH_AIAgent_Human*>(this)->GetPerception().m_uPrimaryTarget != kBHNoTarget;
}

bool BH_AIAgent_Human::HasSecondaryTarget() const {
  return m_bComponents && const_cast<BH_AIAgent_Human*>(this)->GetPerception().m_uSecondaryTarget != kBHNoTarget;
}

void BH_AIAgent_Human::SetDesiredAimToward(const Kovan_Vector3& point) {
  const BH_Actor* owner = BH_ServerActor_Find(GetOwnerId());
  if (owner == nullptr) return;
  Kovan_Vector3 direction = point - owner->GetPosition();
  const float length = direction.Length();
  // A point exactly at the owner's position has no direction, so the zero vector is passed on
  // undivided. Otherwise the length becomes 1: an offset of (3, 0, 4) has length 5 and gives (0.6,
  // 0, 0.8).
  if (length > 0.0f) direction = direction * (1.0f / length);
  GetChannels().SetDesiredAim(direction);
}

// Takes the third column of the owner's orientation as straight ahead and marks the aim unsettled,
// since the desired direction has just been replaced.
void BH_AIAgent_Human::ResetAimAhead() {
  const BH_Actor* owner = BH_ServerActor_Find(GetOwnerId());
  if (owner == nullptr || !m_bComponents) return;
  GetChannels().SetDesiredAim(owner->GetOrientation().GetColumn(2));
  GetController().m_bAimSettled = false;
}

// A primary target that exists is aimed at without asking whether it is hostile. If its id finds
// no actor, the secondary target is tried, but only when the owner is hostile to it. With neither,
// the desired aim stays as it was.
void BH_AIAgent_Human::AimAtTarget() {
  if (!m_bComponents) return;
  const BH_AIPerceptionMemory& memory = GetPerception();
  const BH_Actor* owner = BH_ServerActor_Find(GetOwnerId());
  const BH_Actor* primary = BH_ServerActor_Find(memory.m_uPrimaryTarget);
  const BH_Actor* found = primary;
  if (found == nullptr) {
    found = BH_ServerActor_Find(memory.m_uSecondaryTarget);
    if (found == nullptr || owner == nullptr || !owner->IsHostileTo(found)) return;
  }
  SetDesiredAimToward(GetController().m_bUseRememberedPosition ? memory.m_xRememberedTargetPosition
                                                              : found->GetPosition());
}

// Differs from AimAtTarget in when it falls back: the secondary target is considered only if the
// primary id is 999. A primary id whose actor no longer exists therefore leaves the aim unchanged.
void BH_AIAgent_Human::AimAtTargetActor() {
  if (!m_bComponents) return;
  const BH_AIPerceptionMemory& memory = GetPerception();
  const BH_Actor* owner = BH_ServerActor_Find(GetOwnerId());
  uint32_t id = memory.m_uPrimaryTarget;
  if (id == kBHNoTarget && owner != nullptr && owner->IsHostileToGuid(memory.m_uSecondaryTarget))
    id = memory.m_uSecondaryTarget;
  const BH_Actor* target = BH_ServerActor_Find(id);
  if (id == kBHNoTarget || target == nullptr) return;
  // With the remembered-position flag the aim goes where the target was perceived (the
  // world's origin would be no place to aim at).
  SetDesiredAimToward(GetController().m_bUseRememberedPosition ? memory.m_xRememberedTargetPosition
                                                              : target->GetPosition());
}

void BH_AIAgent_Human::PerFrameUpdate(float dt) {
  const BH_Actor* owner = BH_ServerActor_Find(GetOwnerId());
  // A dead or missing owner loses the controller's target before anything below runs.
  if (owner == nullptr || owner->GetHealth() <= 0.0f) GetController().m_uTarget = kBHNoTarget;
  if (m_bComponents) UpdateAccuracy(dt);
  // The movement state is worked out anew each frame from where the owner stands, so it overrides
  // whatever was set in between while an order record exists.
  if (m_pxOrder != nullptr && owner != nullptr) GetController().m_iMoveState = m_pxOrder->MovementState(owner->GetPosition());
  // m_fAimSpeed counts multiples of pi: 0.5 gives a rate of about 1.57.
  GetChannels().SetAimRate(GetController().m_fAimSpeed * kBHAIPi);
  // A character the player controls senses with the player's own eyes.
  if (IsActive() && !IsPaused() && owner != nullptr && !owner->IsPlayerControlled()) {
    // Catches the case where the owner did not exist yet when the tuning was taken.
    if (!m_bVisionTuned) ApplyVisionTuning();
    BH_AIPerceptionGameWorld world;
    GetPerception().Update(dt, GetOwnerId(), world, SenseState());
    // Copied after the update, so the controller holds this frame's sight result.
    GetController().m_bLineOfSight = GetPerception().HadLineOfSight();
  }
  // The base runs last, after the aim rate, movement state and perception have been brought up to
  // date for this frame.
  BH_AIAgent::PerFrameUpdate(dt);
}

// Gathers what perception needs to know about the agent, so that the perception memory does not
// have to reach back into it. A root type of 0 stands for an agent without behaviours.
BH_AISenseState BH_AIAgent_Human::SenseState() const {
  const BH_AIMoveController& controller = const_cast<BH_AIAgent_Human*>(this)->GetController();
  BH_AISenseState state;
  state.m_iRootType = GetTopBehaviour() != nullptr ? GetTopBehaviour()->GetType() : 0;
  state.m_bSoldier = true;
  state.m_bRestrictedVision = (controller.m_uFlags & kBHControllerRestrictedVision) != 0;
  state.m_bBodyInterest = controller.m_bBodyInterest;
  state.m_uTrackedId = controller.m_uTrackId;
  state.m_bOnRouteNode = const_cast<BH_AIAgent_Human*>(this)->GetRoute().m_uStartNode != kKovanRouteNoNode;
  return state;
}

// The sight's tuning is the character type's, its view the character's angles (the
// alternative ones while their flags are set).
void BH_AIAgent_Human::ApplyVisionTuning() {
  const BH_Actor* owner = BH_ServerActor_Find(GetOwnerId());
  if (owner == nullptr) return;
  const BH_ActorLevelFields& fields = owner->GetLevelFields();
  float angles[kBHVisionAngles];
  for (int32_t i = 0; i < kBHVisionAngles; ++i) {
    // Each angle has its own flag, found by shifting the first one by the angle's index, so normal
    // and alternative angles can be mixed.
    const bool alternative = (owner->GetActorFlags() & (kBHActorConeLockedFirst << i)) != 0;
    angles[i] = alternative ? fields.m_afAltVision[i] : fields.m_afVision[i];
  }
  GetPerception().GetVision().ApplyTuning(BH_AIVisionSensor_FindTuning(owner->GetType()), angles);
  // Reached only with an owner, which is what lets PerFrameUpdate retry until it succeeds.
  m_bVisionTuned = true;
}

// The factor climbs from low to high over the rise time while engaged; once the soldier
// is no longer engaged it holds for the hold time, then falls back over the decay span
// (its clock runs at twice the frame time). Each latch change sets the new clock from the
// factor as it stands.
void BH_AIAgent_Human::UpdateAccuracy(float dt) {
  const BH_AIMoveController& controller = GetController();
  const float high = m_xTuning.Get(kHigh), low = m_xTuning.Get(kLow);
  const float rise = m_xTuning.Get(kRiseTime), decay = m_xTuning.Get(kDecaySpan);
  // An interrupted soldier is treated as not engaged, even while m_bEngaged is still set.
  if (controller.m_bEngaged && !controller.m_bInterrupted) {
    if (!m_bAimingLatch) {
      m_fRiseClock = (high - low) / rise * m_fAccuracy;
      m_bAimingLatch = true;
    }
    m_fDecayClock = 0.0f;
    // Refilled on every engaged frame, so the full hold time starts counting when the engagement
    // ends.
    m_fHoldTimer = m_xTuning.Get(kHoldTime);
    m_fRiseClock = std::clamp(m_fRiseClock + dt, kClockFloor, rise);
    // Linear in the clock. With high 1, low 0.2 and rise 2, a clock of 1 gives 0.4 * 1 + 0.2 =
    // 0.6, and the capped clock of 2 gives 1, the high value.
    m_fAccuracy = (high - low) / rise * m_fRiseClock + low;
    return;
  }
  // The factor, the latch and the rise clock stay untouched during the hold, so a soldier who
  // engages again in that time continues his climb where it stopped. The frame that uses up the
  // timer still returns; the fall begins on the next one.
  if (m_fHoldTimer > 0.0f) {
    m_fHoldTimer -= dt;
    return;
  }
  if (m_bAimingLatch) {
    m_fDecayClock = decay - m_fAccuracy * decay;
    m_bAimingLatch = false;
  }
  m_fRiseClock = 0.0f;
  // At twice the frame time, a span of 2 takes at most one second to run through.
  m_fDecayClock = std::clamp(m_fDecayClock + 2.0f * dt, kClockFloor, decay);
  // The mirror of the climb. With high 1, low 0.2 and decay 2, a clock of 1 gives 1 - 0.4 * 1 =
  // 0.6, and the capped clock of 2 gives the low value, 0.2.
  m_fAccuracy = high - (high - low) / decay * m_fDecayClock;
}

bool BH_AIAgent_Human::HandleMessage(const Kovan_Message* message) {
  BH_AIMoveController& controller = GetController();
  const uint16_t id = message->m_uId;
  // A payload that is too short or absent is logged and reported as handled, so neither the base
  // nor a behaviour sees it. Ids that need 0 bytes pass whatever they carry.
  if (message->m_uLength < NeededBytes(id) || (NeededBytes(id) > 0 && message->m_pPayload == nullptr)) {
    std::fprintf(stderr, "ai: agent of %u refused message 0x%X of %u bytes\n", GetOwnerId(), id,
                 message->m_uLength);
    return true;
  }
  switch (id) {
    case kBHMsgControllerMode:
      controller.m_iMode = static_cast<int32_t>(PayloadWord(*message, 0));
      // Replaces the whole flag word, including flags set by the other messages here, except that
      // the mode bit always arrives cleared. Word 1 of the payload is not used.
      controller.m_uFlags = PayloadWord(*message, 2) & ~kBHControllerModeBit;
      controller.m_bModeChanged = true;
      return true;
    case kBHMsgControllerHoldFire:
      SetFlag(controller, kBHControllerHoldFire, static_cast<const uint8_t*>(message->m_pPayload)[4] != 0);
      return true;
    case kBHMsgControllerForceTarget:
      SetFlag(controller, kBHControllerHasTarget, true);
      // The forced id is kept apart from the current target: releasing the target clears m_uTarget
      // but leaves m_uForcedTarget as it is.
      controller.m_uTarget = controller.m_uForcedTarget = PayloadWord(*message, 0);
      return true;
    case kBHMsgControllerReleaseTarget:
      SetFlag(controller, kBHControllerHasTarget, false);
      controller.m_uTarget = kBHNoTarget;
      return true;
    case kBHMsgControllerFlag3On:
    case kBHMsgControllerFlag3Off:
      SetFlag(controller, kBHControllerObjectNear, id == kBHMsgControllerFlag3On);
      return true;
    case kBHMsgControllerSpecialOn:
    case kBHMsgControllerSpecialOff:
      SetFlag(controller, kBHControllerSpecial, id == kBHMsgControllerSpecialOn);
      return true;
    case kBHMsgTargetLocalPlayer:
      if (controller.m_uTarget != BH_Game_GetLocalPlayerCharacterId()) TargetLocalPlayer();
      return true;
    case kBHMsgInvestigated:
      // Consumed without effect, so the base does not get it.
      return true;
    case kBHMsgAlarm:
      // The base refuses (and counts) another machine's copy.
      if (message->m_iSenderMachine != 0) return BH_AIAgent::HandleMessage(message);
      if (m_bComponents) {
        BH_AIPerceptionGameWorld world;
        GetPerception().ReportStimulus(GetOwnerId(), PayloadWord(*message, 0), kBHReportAlarm, world);
      }
      return true;
    case kBHMsgUseSentryGun:
      if (message->m_iSenderMachine != 0) return BH_AIAgent::HandleMessage(message);
      MountSentryGun(PayloadWord(*message, 0), PayloadWord(*message, 1) != 0);
      return true;
    case kKovanMsgEnable:
      // The owner enabled (and in range): the soldier joins his director and squad.
      BH_AIAgent::HandleMessage(message);
      // Runs after the base has handled the enabling, and does nothing if the owner is still not
      // active.
      RegisterIfOwnerActive();
      return true;
    case kBHMsgOrderRecord:
      SetOrderRecord(BH_AIOrderRecord::Decode(static_cast<const uint8_t*>(message->m_pPayload)));
      return true;
    case kBHMsgCombatOrder:
    case kBHMsgCombatCue:
      // A node order is the host's own: another machine's copy is refused.
      if (message->m_uId == kBHMsgCombatOrder && message->m_iSenderMachine != 0) return RefuseRemote(*message);
      // The tree's answer is dropped: order and cue count as handled even if no behaviour took
      // them. The query messages below return the tree's own answer instead.
      PassToTop(message);
      return true;
    case kBHMsgCombatQuery:
    case kBHMsgCombatQueryOther:
      if (message->m_uId == kBHMsgCombatQuery && message->m_iSenderMachine != 0) return RefuseRemote(*message);
      return PassToTop(message);
    case kBHMsgCombatRootOnly:
      // Any other root leaves the message unused, though it is still reported as handled.
      if (GetTopBehaviour() != nullptr && GetTopBehaviour()->GetType() == kBHBehaviourCombat) PassToTop(message);
      return true;
    case kBHMsgWeaponFired:
      // The first shot of a burst at a target quickens the soldier's heart.
      if (IsWeaponEvent(*message) && !controller.m_bWeaponEvent) {
        if (HasPrimaryTarget()) RaiseHeartRate();
        // Set even when there was no target, so a target gained in the middle of a burst does not
        // raise the heart rate; the stop event has to come first.
        controller.m_bWeaponEvent = true;
      }
      return true;
    case kBHMsgWeaponStopped:
      if (IsWeaponEvent(*message)) controller.m_bWeaponEvent = false;
      return true;
    default:
      return BH_AIAgent::HandleMessage(message);
  }
}

void BH_AIAgent_Human::RaiseHeartRate() {
  constexpr uint32_t kShotAtTarget = 1;
  const BH_Human* owner = BH_ServerHuman_Find(GetOwnerId());
  // Owners that are not human, or have no heart rate, are passed over.
  if (owner != nullptr && owner->GetHeartRate() != nullptr) owner->GetHeartRate()->AddEvent(kShotAtTarget);
}

void BH_AIAgent_Human::MountSentryGun(uint32_t gun, bool leaveWhenEmpty) {
  // The cast relies on the factory making this class for this type. The push gives null when no
  // behaviour could be made, and the order is then dropped. Gun and leave flag are handed over
  // after the push because no message goes with it.
  auto* mount = static_cast<BH_Behaviour_MountSentryGun*>(PushBehaviour(kBHBehaviourMountSentryGun, nullptr));
  if (mount == nullptr) return;
  mount->SetOrder(gun, leaveWhenEmpty);
  std::printf("ai: agent of %u is sent to sentry gun %u\n", GetOwnerId(), gun);
  std::fflush(stdout);
}

// False means either that there is no behaviour or that the tree did not handle the message.
bool BH_AIAgent_Human::PassToTop(const Kovan_Message* message) {
  Zell_Behaviour* top = GetTopBehaviour();
  return top != nullptr && top->HandleMessageTree(message, false);
}

// Does what the force-target message does, with the id looked up at the time of the call.
void BH_AIAgent_Human::TargetLocalPlayer() {
  BH_AIMoveController& controller = GetController();
  SetFlag(controller, kBHControllerHasTarget, true);
  controller.m_uTarget = controller.m_uForcedTarget = BH_Game_GetLocalPlayerCharacterId();
}

// Records -------------------------------------------------------------------------------

void BH_AIAgent_Human::Transfer(Kovan_Stream& stream, int32_t field, bool reading) {
  // Moves one table entry in either direction. The reading and writing halves of each case must
  // agree in order and width, because the record carries no field tags and a mismatch would shift
  // everything after it.
  BH_AIPerceptionMemory& memory = GetPerception();
  switch (field) {
    case kMemory:
      if (!reading) {
        stream.WriteUInt32(memory.m_uPrimaryTarget).WriteInt32(memory.m_iAlarmLevel).WriteBool(memory.m_bAlerted);
        return;
      }
      stream.ReadUInt32(memory.m_uPrimaryTarget).ReadInt32(memory.m_iAlarmLevel).ReadBool(memory.m_bAlerted);
      return;
    case kTargetsPlayer: {
      // Stored as a yes or no, not as an id. Reading false leaves the controller's current target
      // alone.
      bool targetsPlayer = GetController().m_uTarget == BH_Game_GetLocalPlayerCharacterId();
      if (!reading) {
        stream.WriteBool(targetsPlayer);
        return;
      }
      // Whichever character the local player controls now is the one meant.
      stream.ReadBool(targetsPlayer);
      if (targetsPlayer && !stream.IsInError()) TargetLocalPlayer();
      return;
    }
    case kFlag:
      reading ? stream.ReadBool(m_bCombatFlag) : stream.WriteBool(m_bCombatFlag);
      return;
    case kWord:
      reading ? stream.ReadInt32(m_iCombatWord) : stream.WriteInt32(m_iCombatWord);
      return;
    default:
      break;
  }
  if (!reading) {
    IsIntegerValue(field) ? stream.WriteUInt32(AsWord(m_xTuning.Get(field)))
                          : stream.WriteFloat(m_xTuning.Get(field));
    return;
  }
  float value = 0.0f;
  if (IsIntegerValue(field)) {
    uint32_t integer = 0;
    stream.ReadUInt32(integer);
    // Whole numbers above 2^24 may be rounded by the float: 16777217 becomes 16777216 and is saved
    // as that the next time.
    value = static_cast<float>(integer);
  } else {
    stream.ReadFloat(value);
  }
  // After a failed read the tuning keeps its former value.
  if (!stream.IsInError()) m_xTuning.Set(field, value);
}

// Stops at the first stream error, so the entries behind it keep the values they had.
void BH_AIAgent_Human::TransferFields(Kovan_Stream& stream, const int8_t* fields, int32_t count, bool reading) {
  for (int32_t i = 0; i < count && !stream.IsInError(); ++i) Transfer(stream, fields[i], reading);
}

// The cast lets saving share Transfer with loading; with reading false, Transfer changes nothing
// in the agent. The current version is written with all the blocks, in the order Load expects: own
// version word, base record, first fields, later fields.
void BH_AIAgent_Human::Save(Kovan_Stream& stream) const {
  auto* self = const_cast<BH_AIAgent_Human*>(this);
  stream.WriteUInt32(kBHHumanAgentRecordVersion);
  BH_AIAgent::Save(stream);
  self->TransferFields(stream, kFirstFields, kFirstFieldCount, false);
  for (const LaterFields& later : kLaterFields) self->TransferFields(stream, later.m_aiFields, later.m_iCount, false);
}

void BH_AIAgent_Human::Load(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // A refused record is left unread beyond its version word. The range check also keeps the
  // kOldPrefix index below within its seven entries.
  if (!m_bComponents || version < 1 || version > kBHHumanAgentRecordVersion) {
    std::fprintf(stderr, "ai: agent of %u refused its record (version %u%s)\n", GetOwnerId(), version,
                 m_bComponents ? "" : ", agent not activated");
    return;
  }
  BH_AIAgent::Load(stream);
  // A version 2 record, for example, reads 21 entries: the memory entry, 12 tuning values and the
  // 8 of the hit-chance curve.
  const int32_t first = version >= 7 ? kFirstFieldCount : kOldPrefix[version];
  TransferFields(stream, kFirstFields, first, true);
  // Version 3 reads 31 entries and then these four, which version 4 has as part of its longer
  // prefix.
  if (version == 3) TransferFields(stream, kVersion3Tail, static_cast<int32_t>(sizeof(kVersion3Tail)), true);
  // Six retired values of 4 bytes each, skipped only if the stream still holds them.
  if (version == 5 && BH_Stream_HasRoomFor(stream, kVersion5RetiredBytes, 1)) stream.Skip(kVersion5RetiredBytes);
  // Blocks add up: a version 9 record reads those of 8 and 9 and stops, leaving the later tuning
  // values as they were.
  for (const LaterFields& later : kLaterFields)
    if (version >= later.m_uVersion) TransferFields(stream, later.m_aiFields, later.m_iCount, true);
  // Loading does not count as a mode change, and one still pending from before is dropped.
  GetController().m_bModeChanged = false;
}
