/*
 * Runs a squad frame by frame and answers the messages that change it. Orders arrive by message or
 * level record and wait in a queue; StartNextOrder moves one into m_xCurrent, ProgressOrder and
 * the members' reports advance its state, and EndOrder clears it away. Members ask AssignGoal for
 * points while that order is current. UpdateEngagement gathers the members' targets into flags and
 * a time budget, which TakeSquadAction spends. Join, Leave and MoveTo keep the group list and the
 * soldier's own squad guid in step.
 */
#include "game/objects/BH_Squad.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/ai/BH_AIAgentSquad.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_PopulationLink.h"
#include "game/objects/BH_Soldiers.h"
#include "game/objects/BH_StreamLimits.h"

namespace {

constexpr int32_t kRecordVersion = 7;
constexpr uint32_t kOrderDone = 4;
constexpr uint32_t kOrderStarted = 1;
constexpr uint32_t kOrderInGoal = 2;
constexpr uint32_t kOrderClearing = 3;
constexpr uint32_t kOrderFollowing = 0;
constexpr uint16_t kMsgMemberOrderFollowUp = 0x80AB;
constexpr uint16_t kMsgAllegiance = 0x803D;
constexpr uint16_t kMsgMemberCopy = 0x8053;
constexpr uint16_t kMsgMemberNoticeA = 0x805B;
constexpr uint16_t kMsgMemberNoticeB = 0x805C;
constexpr uint16_t kMsgAimReset = 0x8035;
constexpr uint32_t kMemberCopyBytes = 8;
constexpr uint32_t kBitsBelowVersion5 = 0x3FF;
constexpr uint32_t kBitsOfVersion3 = 0xFFFFFF81u;
// The shuffle of a goal's second points gives up after this many draws per point.
constexpr int32_t kShuffleDrawsPerPoint = 4;
constexpr float kEngagedHoldSeconds = 15.0f;
// A member acts for the squad while its posture has this flag and its agent no action
// under way; asked, it takes one this often.
constexpr uint32_t kReadyPosture = 0x40;
constexpr uint32_t kActionUnderWay = 0x200;
constexpr uint32_t kActionRequest = 0x100;
constexpr float kActionChancePercent = 60.0f;
constexpr float kShareRadius = 15.0f;

BH_GuidTable<BH_Squad> g_xSquads;

// The index counts 4-byte words, so index 2 reads bytes 8 to 11. Nothing is checked here: callers
// compare the length first.
uint32_t Word(const uint8_t* payload, uint32_t index) {
  return Kovan_LoadLittleEndian32(payload + 4 * index);
}

// Calls the member's handler directly, so the member has reacted by the time this returns, and the
// message is freed here afterwards. A guid without an entity is skipped.
void Hand(uint32_t member, uint16_t id, const uint8_t* payload, uint32_t length, uint32_t source) {
  Kovan_Entity* entity = Kovan_Entity_FindServer(member);
  if (entity == nullptr) return;
  Kovan_Message* message = Kovan_Message_Alloc(id, length, 0, nullptr);
  if (message == nullptr) return;
  if (length > 0) std::copy(payload, payload + length, message->m_pPayload);
  message->m_uDestination = member;
  message->m_uSource = source;
  entity->HandleMessage(message);
  Kovan_Message_Free(message);
}

bool IsActiveMember(uint32_t guid) {
  const Kovan_Entity* entity = Kovan_Entity_FindServer(guid);
  return entity != nullptr && entity->IsActive();
}

bool Contains(const std::vector<uint32_t>& guids, uint32_t guid) {
  return std::find(guids.begin(), guids.end(), guid) != guids.end();
}

}  // namespace

// Mode 0 gives A 1 and B 0, mode 1 gives A 0 and B 1, mode 2 sets both; another mode is treated
// like 0.
BH_SquadOrder BH_SquadOrder::ForMode(uint32_t goal, uint32_t mode) {
  BH_SquadOrder order;
  order.m_uGoal = goal;
  order.m_uMode = mode;
  order.m_uFlagA = mode == 1 ? 0 : 1;
  order.m_uFlagB = mode == 1 || mode == 2 ? 1 : 0;
  return order;
}

// The agent is given the address of m_xBrain, which is declared before m_pxAgent and so is built
// earlier and destroyed later; swapping the two members would break that. If the allocation fails
// the squad goes on without an agent, hence the null tests.
BH_Squad::BH_Squad(uint32_t guid) : BH_EntityGroup(guid), m_pxAgent(new (std::nothrow) BH_AIAgent_Squad(guid, &m_xBrain)) {
  SetType(kBHTypeSquad);
  g_xSquads.Insert(this);
  if (m_pxAgent != nullptr) m_pxAgent->Activate();
}

BH_Squad::~BH_Squad() {
  if (m_pxAgent != nullptr) m_pxAgent->Deactivate();
  g_xSquads.Remove(this);
}

uint32_t BH_Squad::GetFacingPointSet(int32_t index) const {
  return index >= 0 && static_cast<uint32_t>(index) < m_uFacingSetCount ? m_auFacingSets[index]
                                                                        : kKovanGuidNone;
}

void BH_Squad::CheckEmptied() {
  // m_bLeaderChosen is not cleared once set, so a squad that has lost its members still gets past
  // this line, while one not yet filled reports nothing.
  if (!m_bLeaderChosen) return;
  if (!IsFollowing()) BH_EntityGroup::CheckEmptied();
  // Fires on the change from clear to set: the seen bit records that the condition went out and
  // drops when the bit does. Engaged for three checks, clear for one, then engaged again fires
  // 10103 twice.
  auto rise = [this](uint32_t bit, uint32_t seen, uint16_t condition) {
    if ((m_uSquadFlags & bit) == 0) {
      m_uSquadFlags &= ~seen;
    } else if ((m_uSquadFlags & seen) == 0) {
      m_uSquadFlags |= seen;
      FireEventLinks(condition);
    }
  };
  rise(kBHSquadSecondTarget, kBHSquadSecondTargetSeen, kBHConditionSecondTarget);
  rise(kBHSquadEngaged, kBHSquadEngagedSeen, kBHConditionEngaged);
}

uint32_t BH_Squad::FirstLivingMemberBut(uint32_t excluded) const {
  for (const BH_GroupMember& member : GetMembers()) {
    if (member.m_uGuid != excluded && BH_EntityGroup_IsLivingActive(member.m_uGuid)) return member.m_uGuid;
  }
  return kKovanGuidNone;
}

void BH_Squad::ChooseFirstLeader() {
  const uint32_t first = FirstLivingMemberBut(kKovanGuidNone);
  if (first == kKovanGuidNone) return;
  m_uLeader = first;
  m_bLeaderChosen = true;
}

void BH_Squad::ChooseLeader() {
  // A following squad's leader is not replaced here, whatever its condition.
  if (IsFollowing()) return;
  if (HasMember(m_uLeader) && BH_EntityGroup_IsLivingActive(m_uLeader)) return;
  m_uLeader = FirstLivingMemberBut(kKovanGuidNone);
}

void BH_Squad::TakeLead(uint32_t member) {
  if (!HasMember(member)) return;
  m_uLeader = member;
  m_bLeaderChosen = true;
}

void BH_Squad::PassLeadOn(uint32_t leader) {
  if (m_uLeader != leader) return;
  m_uLeader = FirstLivingMemberBut(leader);
}

void BH_Squad::EndOrder() {
  // An order cut short by an urgent one has its goal closed here; after ReportDone the goal is
  // closed already.
  if (m_xCurrent && !m_bGoalClosed) BH_Population_CloseGoal(m_xCurrent->m_uGoal);
  m_xCurrent.reset();
  m_bGoalClosed = false;
  m_auAssignedA.clear();
  m_auAssignedB.clear();
}

void BH_Squad::StartNextOrder() {
  if (m_bOrderRunning) return;
  EndOrder();
  while (!m_xQueue.empty()) {
    // Copied before the pop, which destroys the queue's own entry. The copy keeps its state, so an
    // order restored from a record at state 2 goes on from there.
    const BH_SquadOrder next = m_xQueue.front();
    m_xQueue.pop_front();
    if (!BH_Population_GoalExists(next.m_uGoal)) continue;
    m_xCurrent = next;
    m_bOrderRunning = true;
    m_uReports = m_uStarted = 0;
    m_auAssignedA.assign(BH_Population_GoalEntities(next.m_uGoal, kBHGoalKindFirst, false).size(),
                         kKovanGuidNone);
    m_auAssignedB.assign(BH_Population_GoalEntities(next.m_uGoal, kBHGoalKindSecond, false).size(),
                         kKovanGuidNone);
    return;
  }
}

void BH_Squad::ProgressOrder() {
  if (!m_xCurrent || !m_bOrderRunning) return;
  BH_SquadOrder& order = *m_xCurrent;
  if (BH_Population_GoalFinished(order.m_uGoal)) order.m_uState = kOrderDone;
  Kovan_Vector3 leader;
  switch (order.m_uState) {
    case kOrderFollowing:
      if (!IsFollowing()) break;
      BH_Population_StartGoal(order.m_uGoal);
      order.m_uState = kOrderInGoal;
      break;
    case kOrderStarted:
      // Only the leader has to be inside the goal. While its position cannot be had, the order
      // waits.
      if (!BH_Soldier_GetPosition(m_uLeader, &leader) || !BH_Population_GoalContains(order.m_uGoal, leader))
        break;
      BH_Population_StartGoal(order.m_uGoal);
      order.m_uState = kOrderInGoal;
      break;
    case kOrderInGoal:
    case kOrderClearing: {
      const bool activeOnly = order.m_uState == kOrderInGoal;
      if (BH_Population_GoalEntities(order.m_uGoal, kBHGoalKindFirst, activeOnly).empty() &&
          BH_Population_GoalEntities(order.m_uGoal, kBHGoalKindSecond, activeOnly).empty())
        order.m_uState = kOrderDone;
      break;
    }
    // State 4 ends the run, but m_xCurrent stays until the next StartNextOrder. Points found
    // cleared in frame 10 set state 4, frame 11 clears the running flag here, and frame 12 ends
    // the order and takes the next.
    default:
      m_bOrderRunning = false;
      break;
  }
}

void BH_Squad::UpdateEngagement() {
  const float dt = Kovan_Time_GetClock().gameDelta;
  // Both bits are rebuilt each frame. The seen bits are left alone, since CheckEmptied needs them
  // to tell a new rise from an old one.
  m_uSquadFlags &= ~(kBHSquadEngaged | kBHSquadSecondTarget);
  m_fEngagedHold = std::max(0.0f, m_fEngagedHold - dt);
  constexpr uint32_t kBoth = kBHSquadEngaged | kBHSquadSecondTarget;
  for (const BH_GroupMember& member : GetMembers()) {
    BH_MemberAgent agent;
    if (!IsActiveMember(member.m_uGuid) || !BH_Population_MemberAgent(member.m_uGuid, &agent)) continue;
    if (agent.m_bHasTarget) {
      m_uSquadFlags |= kBHSquadEngaged;
      // Refilled to 15 while a member has a target, then run down by the frame time: 4 seconds
      // after the last target it reads 11, and it stops at 0.
      m_fEngagedHold = kEngagedHoldSeconds;
    }
    if (agent.m_bSecondKindTarget) m_uSquadFlags |= kBHSquadSecondTarget;
    if ((m_uSquadFlags & kBoth) == kBoth) break;
  }
  if ((m_uSquadFlags & kBHSquadEngaged) != 0) m_fEngagedTime += dt;
}

// The first ready member whose agent has a target and no action under way may be asked
// for one; either way the squad spends that agent's action cost.
void BH_Squad::TakeSquadAction() {
  for (const BH_GroupMember& member : GetMembers()) {
    BH_MemberAgent agent;
    if (!BH_EntityGroup_IsLivingActive(member.m_uGuid) ||
        !BH_Population_MemberAgent(member.m_uGuid, &agent) || (agent.m_uPostureFlags & kReadyPosture) == 0 ||
        !agent.m_bPerceives) {
      continue;
    }
    // Returns rather than moving on: the first ready member whose threshold is not reached stops
    // the squad for this frame, even if that member has no target and one behind it could act.
    if (agent.m_fActionThreshold > m_fEngagedTime) return;
    if (!agent.m_bHasTarget || (agent.m_uActionBits & kActionUnderWay) != 0) continue;
    if (Kovan_Random_UnitFloat() * 100.0f < kActionChancePercent)
      BH_Population_RequestAction(member.m_uGuid, kActionRequest);
    // With 6 seconds engaged, a threshold of 5 and a cost of 4, 2 seconds are left, and the same
    // member needs 3 more engaged seconds before the next try.
    m_fEngagedTime -= agent.m_fActionCost;
    return;
  }
}

// The order matters: the leader is settled before ProgressOrder, which tests the leader's
// position, and a newly started order is advanced in the same frame.
void BH_Squad::UpdateSquad() {
  BH_EntityGroup::FrameUpdate();
  if (!m_bLeaderChosen) ChooseFirstLeader();
  ChooseLeader();
  StartNextOrder();
  ProgressOrder();
}

void BH_Squad::ShareNearby(uint32_t member, BH_SquadShare what, const void* record) {
  Kovan_Vector3 from;
  // Distance is measured from this member, so without its position nothing is shared.
  if (!BH_Soldier_GetPosition(member, &from)) return;
  for (const BH_GroupMember& other : GetMembers()) {
    Kovan_Vector3 at;
    if (other.m_uGuid == member || !BH_EntityGroup_IsLivingActive(other.m_uGuid) ||
        !BH_Soldier_GetPosition(other.m_uGuid, &at) || (at - from).Length() > kShareRadius) {
      continue;
    }
    BH_Population_PassToAgent(other.m_uGuid, what, record, 0);
  }
}

void BH_Squad::NotifyOthers(uint32_t member, int32_t value) {
  for (const BH_GroupMember& other : GetMembers()) {
    if (other.m_uGuid != member) BH_Population_PassToAgent(other.m_uGuid, kBHShareValue, nullptr, value);
  }
}

void BH_Squad::FrameUpdate() {
  UpdateSquad();
  UpdateEngagement();
  TakeSquadAction();
}

// Counts calls, not guids, so a member is to call once per order. In a squad of 3 the third call
// gives state 1; outside state 0 calls are ignored.
void BH_Squad::NoteMemberStarted() {
  if (!m_xCurrent || m_xCurrent->m_uState != kOrderFollowing) return;
  if (static_cast<int32_t>(++m_uStarted) >= GetMemberCount()) m_xCurrent->m_uState = kOrderStarted;
}

void BH_Squad::ReportDone() {
  if (!m_xCurrent) return;
  // The member count is read afresh, so a member that leaves lowers the bar: with 4 members and 2
  // reports, one leaving makes the next report, the third, enough.
  if (static_cast<int32_t>(++m_uReports) < GetMemberCount()) return;
  BH_Population_CloseGoal(m_xCurrent->m_uGoal);
  m_bGoalClosed = true;
  m_xCurrent->m_uState = kOrderDone;
}

bool BH_Squad::Assign(uint32_t member, uint32_t point, std::vector<uint32_t>* assigned) {
  // The list has one slot per point the goal had when the order started: a full one
  // takes no more.
  const auto free = std::find(assigned->begin(), assigned->end(), kKovanGuidNone);
  if (free == assigned->end()) return false;
  *free = point;
  BH_SendGoalPoint(GetGuid(), kBHTypeSquad, member, point);
  return true;
}

// Draws random places and passes over those already taken. For 3 points up to 12 draws are made:
// 2, 2, 0, 1 yields the third, first and second point. An empty list makes no draw.
std::vector<uint32_t> BH_ShuffleGuids(const std::vector<uint32_t>& points) {
  const int32_t count = static_cast<int32_t>(points.size());
  std::vector<bool> taken(points.size(), false);
  std::vector<uint32_t> shuffled;
  for (int32_t draws = 0;
       draws < kShuffleDrawsPerPoint * count && static_cast<int32_t>(shuffled.size()) < count; ++draws) {
    const auto pick = static_cast<size_t>(Kovan_Random_IntInRange(0, count - 1));
    if (taken[pick]) continue;
    taken[pick] = true;
    shuffled.push_back(points[pick]);
  }
  // A partial order is thrown away whole, so AssignGoal then finds no second point on this call.
  if (static_cast<int32_t>(shuffled.size()) < count) shuffled.clear();
  return shuffled;
}

void BH_SendGoalPoint(uint32_t from, uint16_t fromType, uint32_t to, uint32_t point) {
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgSquadGoTo, 8, fromType, nullptr);
  if (message == nullptr) return;
  Kovan_StoreLittleEndian32(0, message->m_pPayload);
  Kovan_StoreLittleEndian32(point, message->m_pPayload + 4);
  message->m_uDestination = to;
  message->m_uSource = from;
  Kovan_Message_Send(message, true, true);
}

// First points are offered in the order the goal lists them, and second ones, shuffled, only when
// no first one is left to give. A point stays in its assigned list until EndOrder, so it is given
// once per order.
bool BH_Squad::AssignGoal(uint32_t member, uint32_t excluded) {
  if (!m_xCurrent || !BH_Population_GoalExists(m_xCurrent->m_uGoal)) return false;
  const uint32_t goal = m_xCurrent->m_uGoal;
  for (uint32_t point : BH_Population_GoalEntities(goal, kBHGoalKindFirst, true)) {
    if (point != excluded && !Contains(m_auAssignedA, point)) return Assign(member, point, &m_auAssignedA);
  }
  for (uint32_t point : BH_ShuffleGuids(BH_Population_GoalEntities(goal, kBHGoalKindSecond, true))) {
    if (point != excluded && !Contains(m_auAssignedB, point)) return Assign(member, point, &m_auAssignedB);
  }
  return false;
}

void BH_Squad::TakeOrder(const Kovan_Message& message) {
  // Words 1 and 2 hold goal and mode, and byte 12, the last one needed, asks for the order to go
  // first.
  if (message.m_pPayload == nullptr || message.m_uLength < kBHSquadOrderBytes) return;
  const uint32_t goal = Word(message.m_pPayload, 1);
  const bool inQueue = std::any_of(m_xQueue.begin(), m_xQueue.end(),
                                   [goal](const BH_SquadOrder& order) { return order.m_uGoal == goal; });
  // A goal already waiting keeps its place, even if this message asks to go first. The current
  // order is not compared.
  if (inQueue) return;
  const BH_SquadOrder order = BH_SquadOrder::ForMode(goal, Word(message.m_pPayload, 2));
  if (message.m_pPayload[12] != 0) {
    m_xQueue.push_front(order);
    // Clearing the flag makes the next StartNextOrder end the current order, which is not put
    // back, and take this one from the front.
    m_bOrderRunning = false;
  } else {
    m_xQueue.push_back(order);
  }
}

void BH_Squad::Join(uint32_t guid) {
  if (GetMemberCount() >= kBHSquadMostMembers || HasMember(guid)) return;
  AddMember(guid);
  BH_Soldier_SetSquad(guid, GetGuid());
  std::printf("squad: %u took soldier %u (%d members)\n", GetGuid(), guid, GetMemberCount());
  std::fflush(stdout);
}

void BH_Squad::Leave(uint32_t guid) {
  // The soldier's squad guid is reset only if it was a member here, so a stray message does not
  // take it out of another squad.
  if (!RemoveMember(guid)) return;
  BH_Soldier_SetSquad(guid, kKovanGuidNone);
}

// The list must be a copy, not GetMembers() itself, as RemoveMember changes that while the loop
// runs. An unknown squad, or this one, moves nobody.
void BH_Squad::MoveTo(uint32_t squad, const std::vector<uint32_t>& members) {
  BH_Squad* target = BH_Squad_Find(squad);
  if (target == nullptr || target == this) return;
  for (uint32_t guid : members) {
    if (guid == kKovanGuidNone || !HasMember(guid)) continue;
    target->AddMember(guid);
    BH_Soldier_SetSquad(guid, squad);
    RemoveMember(guid);
  }
}

void BH_Squad::HandEachMember(uint16_t id, const uint8_t* payload, uint32_t length) {
  // Handlers run inside the loop and may change the group, so it walks a copy.
  const std::vector<BH_GroupMember> members = GetMembers();
  for (const BH_GroupMember& member : members) Hand(member.m_uGuid, id, payload, length, GetGuid());
}

bool BH_Squad::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return BH_EntityGroup::HandleMessage(message);
  const uint8_t* payload = message->m_pPayload;
  // The length counts as 0 without a payload, so the length tests below also cover a null payload.
  const uint32_t length = payload != nullptr ? message->m_uLength : 0;
  switch (message->m_uId) {
    case kBHMsgMemberOrder:
      for (const BH_GroupMember& member : std::vector<BH_GroupMember>(GetMembers())) {
        // A member gets the original message, then the follow-up, before the next member's turn;
        // the squad queues the order itself only after the loop.
        if (Kovan_Entity* entity = Kovan_Entity_FindServer(member.m_uGuid)) entity->HandleMessage(message);
        Hand(member.m_uGuid, kMsgMemberOrderFollowUp, nullptr, 0, GetGuid());
      }
      if (length > 0) TakeOrder(*message);
      return true;
    case kBHMsgSquadOrder:
      TakeOrder(*message);
      return true;
    case kBHMsgSquadAddMember:
      if (length >= 8) Join(Word(payload, 1));
      return true;
    case kBHMsgSquadRemoveMember:
      if (length >= 8) Leave(Word(payload, 1));
      return true;
    case kBHMsgSquadMoveAll:
      if (length >= 8) {
        std::vector<uint32_t> all;
        for (const BH_GroupMember& member : GetMembers()) all.push_back(member.m_uGuid);
        MoveTo(Word(payload, 1), all);
      }
      return true;
    case kBHMsgSquadMoveListed:
      if (length >= kBHSquadMoveListedBytes) {
        std::vector<uint32_t> listed;
        // Eight guids follow two words: 8 + 32 = 40 bytes. MoveTo passes over places holding 999.
        for (uint32_t i = 0; i < kBHSquadMostMembers; ++i) listed.push_back(Word(payload, 2 + i));
        MoveTo(Word(payload, 1), listed);
      }
      return true;
    case kBHMsgSquadLeader:
      if (length >= kBHSquadLeaderBytes) {
        // Word 5 is the last one read and ends at byte 23, hence the 24-byte minimum. A message
        // that names nobody removes an earlier override.
        const bool named = Word(payload, 3) == 1;
        m_uSquadFlags =
            (m_uSquadFlags & ~(1u | kBHSquadLeaderOverride)) | (named ? kBHSquadLeaderOverride : 0);
        m_uLeaderOverride = named ? Word(payload, 5) : kKovanGuidNone;
        ChooseLeader();
      }
      return true;
    case kMsgAllegiance:
      if (length >= 4) HandEachMember(kMsgAllegiance, payload, 4);
      return true;
    case kMsgMemberCopy:
      if (length >= kMemberCopyBytes) HandEachMember(kMsgMemberCopy, payload, kMemberCopyBytes);
      return true;
    case kMsgMemberNoticeA:
    case kMsgMemberNoticeB:
      HandEachMember(message->m_uId, nullptr, 0);
      return true;
    case kMsgAimReset:
      return true;  // the agents' aim counters come with the agents
    case kBHMsgSquadClearFlag7:
      m_bFlag7 = false;
      return true;
    default:
      return BH_EntityGroup::HandleMessage(message);
  }
}

bool BH_Squad::ReadOrder(Kovan_Stream& stream, int32_t version, BH_SquadOrder* order) {
  uint32_t goal = kKovanGuidNone, mode = 0;
  stream.ReadUInt32(goal).ReadUInt32(mode);
  *order = BH_SquadOrder::ForMode(goal, mode);
  // Version 3 stops at the mode, leaving state 0 and the flags ForMode picked. Later versions
  // overwrite all three, flag B ahead of flag A, as Write puts them.
  if (version > 3) stream.ReadUInt32(order->m_uState).ReadUInt32(order->m_uFlagB).ReadUInt32(order->m_uFlagA);
  return !stream.IsInError();
}

bool BH_Squad::ReadSquadFields(Kovan_Stream& stream, int32_t version) {
  uint32_t word = 0;
  if (version >= 1) {
    stream.ReadUInt32(m_uSquadFlags);
    if (version < 5) m_uSquadFlags &= kBitsBelowVersion5;
    // Both masks apply at version 3: 0x3FF becomes 0x381.
    if (version == 3) m_uSquadFlags &= kBitsOfVersion3;
  }
  if (version <= 1) {
    stream.ReadUInt32(word);
    for (uint32_t& slot : m_auOldSlots) stream.ReadUInt32(slot);
  }
  if (version >= 3) {
    uint8_t hasCurrent = 0;
    stream.ReadUInt8(hasCurrent);
    BH_SquadOrder order;
    if (hasCurrent == 1 && ReadOrder(stream, version, &order)) {
      // Goes to the queue rather than into m_xCurrent, so StartNextOrder checks that the goal
      // exists and sizes the assigned lists anew. The waiting orders are added behind it.
      m_xQueue.push_front(order);
      m_bOrderRunning = false;
    }
    uint32_t queued = 0;
    stream.ReadUInt32(queued);
    // An order takes 8 bytes at version 3 (two words) and 20 later (five). A count that cannot fit
    // is refused before the loop.
    if (!BH_Stream_HasRoomFor(stream, queued, version == 3 ? 8 : 20)) return false;
    for (uint32_t i = 0; i < queued && ReadOrder(stream, version, &order); ++i) m_xQueue.push_back(order);
  }
  if (version == 2) stream.ReadUInt32(word);
  if (version >= 4) stream.ReadUInt32(m_uLeaderOverride);
  if (version >= 6) {
    stream.ReadUInt32(m_uFacingSetCount);
    // The AI asks for guids up to the count: more than the four held would read past them.
    m_uFacingSetCount = std::min<uint32_t>(m_uFacingSetCount, kBHSquadFacingSets);
    // Write puts out all four guids whatever the count, so all four are read.
    for (uint32_t& set : m_auFacingSets) stream.ReadUInt32(set);
  }
  if (version == kRecordVersion) stream.ReadBool(m_bFlag7);
  return !stream.IsInError();
}

void BH_Squad::Read(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  if (version == 0) {
    Kovan_ServerEntity::Read(stream);
  } else {
    BH_EntityGroup::Read(stream);
  }
  // The version is judged after the group record, so a squad with an unknown version keeps its
  // group data and default squad fields.
  if (version < 0 || version > kRecordVersion) return;
  if (!ReadSquadFields(stream, version)) {
    // Orders read before the failure are dropped, and the agent's block is not read, as the stream
    // no longer stands at its start.
    m_xQueue.clear();
    return;
  }
  if (m_pxAgent != nullptr) m_pxAgent->Load(stream);
}

// The field order must match ReadSquadFields at version 7: no tags or lengths mark the fields, and
// the agent's block follows directly.
void BH_Squad::Write(Kovan_Stream& stream) const {
  auto writeOrder = [&stream](const BH_SquadOrder& order) {
    stream.WriteUInt32(order.m_uGoal).WriteUInt32(order.m_uMode).WriteUInt32(order.m_uState);
    stream.WriteUInt32(order.m_uFlagB).WriteUInt32(order.m_uFlagA);
  };
  stream.WriteInt32(kRecordVersion);
  BH_EntityGroup::Write(stream);
  stream.WriteUInt32(m_uSquadFlags).WriteUInt8(m_xCurrent ? 1 : 0);
  if (m_xCurrent) writeOrder(*m_xCurrent);
  stream.WriteUInt32(static_cast<uint32_t>(m_xQueue.size()));
  for (const BH_SquadOrder& order : m_xQueue) writeOrder(order);
  stream.WriteUInt32(m_uLeaderOverride).WriteUInt32(m_uFacingSetCount);
  for (uint32_t set : m_auFacingSets) stream.WriteUInt32(set);
  stream.WriteBool(m_bFlag7);
  if (m_pxAgent != nullptr) m_pxAgent->Save(stream);
}

void BH_Squad_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  auto* squad = new (std::nothrow) BH_Squad(guid);
  // The constructor has already put the squad in the table, so it can be found by guid though no
  // pointer is kept here.
  if (squad != nullptr) squad->Read(record);
}

BH_Squad* BH_Squad_Find(uint32_t guid) { return g_xSquads.Find(guid); }
