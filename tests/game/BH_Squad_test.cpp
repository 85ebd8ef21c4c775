// Entity groups and squads: members (at most 8), the emptied condition, leaders, the
// order queue and its states, goal points handed to members, relation rules set by
// message and matched by kind, and the squad record at every version.
#include <gtest/gtest.h>

#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/types/Kovan_FacingPointEntity.h"
#include "game/ai/BH_AIAgentSquad.h"
#include "game/characters/BH_Actor.h"
#include "game/objects/BH_PlayerEntity.h"
#include "game/objects/BH_SenderChecks.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tests/game/BH_PopulationTestSupport.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/characters/Kovan_AgentRecordWriter.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"

namespace {

// The value 999 stands throughout these tests for no guid: a member without a squad, a free slot,
// or an index past the end of a list all read back as 999.
constexpr uint32_t kSquad = 200001;
// Naming this guid in an order does not make the goal. It exists only once a test puts an entry
// for it in the population double's m_xGoals, and an order for a goal without one is dropped.
constexpr uint32_t kGoal = 300001;

class BH_SquadTest : public BH_PopulationTest {
 protected:
  // Writes the description out as record bytes and has the level's creation function read them, so
  // a test that places a squad goes through the record reader as well. A second squad in one test
  // needs a guid of its own.
  static BH_Squad* Place(const Kovan_SquadRecordDesc& desc, uint32_t guid = kSquad) {
    return Create<BH_Squad>(&BH_Squad_CreateFromLevel, guid, Kovan_SquadRecord_Write(desc));
  }
  // A rise of the emptied condition shows in Fired() only through a link, so this record links the
  // condition to an event that carries the condition's own number.
  static Kovan_SquadRecordDesc Reporting() {
    Kovan_SquadRecordDesc desc;
    desc.m_xServer.m_axLinks = {{kBHConditionGroupEmptied, Event(kBHConditionGroupEmptied)}};
    return desc;
  }
  // A stand-in soldier, as a spawn makes it.
  static uint32_t Soldier() {
    BH_SoldierDesc soldierDesc;
    soldierDesc.m_uSetHash = kBHTestSoldierSet;
    return BH_Soldier_Create(soldierDesc);
  }
  // Delete and the sweep take the soldier away, but nothing here tells the squad. The dead guid
  // stays on its member list until a test sends the remove message, which lets tests tell a dead
  // member from a removed one.
  static void Kill(uint32_t soldier) {
    BH_StandInSoldier_Find(soldier)->Delete();
    Kovan_Entity_DeleteSweep();
  }
  // Queues an order through the message path. The payload's first word stays zero, the goal is at
  // byte 4, the mode at byte 8 and the front flag in the single byte 12.
  static void Order(uint32_t goal, uint32_t mode, bool front) {
    Kovan_Message* message = Kovan_Message_Alloc(kBHMsgSquadOrder, kBHSquadOrderBytes, 0, nullptr);
    // A failed ASSERT in a helper returns from the helper only, so the test that called it would
    // run on without its order.
    ASSERT_NE(message, nullptr);
    // Clears the whole payload first, because only the goal, the mode and the front byte are
    // filled in below.
    std::memset(message->m_pPayload, 0, kBHSquadOrderBytes);
    Kovan_StoreLittleEndian32(goal, message->m_pPayload + 4);
    Kovan_StoreLittleEndian32(mode, message->m_pPayload + 8);
    message->m_pPayload[12] = front ? 1 : 0;
    message->m_uDestination = kSquad;
    Kovan_Message_Send(message, true, true);
  }
};

TEST_F(BH_SquadTest, AtMostEightMembersJoinAndEachLearnsItsSquad) {
  BH_Squad* squad = Place({});
  std::vector<uint32_t> soldiers;
  // Nine soldiers for eight places: soldiers[7] is the last to get in and soldiers[8] the one
  // turned away, whose own squad therefore stays 999.
  for (int i = 0; i < 9; ++i) soldiers.push_back(Soldier());
  for (uint32_t soldier : soldiers) Send(kSquad, kBHMsgSquadAddMember, {0, soldier});
  Send(kSquad, kBHMsgSquadAddMember, {0, soldiers[0]});
  EXPECT_EQ(squad->GetMemberCount(), 8) << "the ninth is ignored, a second join too";
  EXPECT_EQ(BH_Soldier_GetSquad(soldiers[7]), kSquad);
  EXPECT_EQ(BH_Soldier_GetSquad(soldiers[8]), 999u);
  // Taking out the last member leaves slots 0 to 6 filled, so slot 6 still reads its soldier and
  // slot 7 reads 999.
  Send(kSquad, kBHMsgSquadRemoveMember, {0, soldiers[7]});
  EXPECT_EQ(BH_Soldier_GetSquad(soldiers[7]), 999u);
  EXPECT_EQ(squad->GetLinkedGuid(6), soldiers[6]);
  EXPECT_EQ(squad->GetLinkedGuid(7), 999u);
  // Seven members leave a place free, so it is the missing payload and not a full squad that keeps
  // the count at 7.
  Send(kSquad, kBHMsgSquadAddMember);
  EXPECT_EQ(squad->GetMemberCount(), 7) << "a join without its payload";
}

TEST_F(BH_SquadTest, SpawnsNamingTheSquadJoinIt) {
  BH_Squad* squad = Place({});
  BH_SoldierDesc soldierDesc;
  soldierDesc.m_uSquad = kSquad;
  soldierDesc.m_uSpawner = 200050;
  // No join message is sent and no frame is run: the soldier is a member, and knows its squad, as
  // soon as the create call returns.
  const uint32_t soldier = BH_Soldier_Create(soldierDesc);
  EXPECT_TRUE(squad->HasMember(soldier));
  EXPECT_EQ(BH_Soldier_GetSquad(soldier), kSquad);
}

TEST_F(BH_SquadTest, EmptiedFiresOncePerEmptyingAndOnlyAfterALeaderWasChosen) {
  Kovan_SquadRecordDesc desc = Reporting();
  // The flag says the group once had members while the record lists none. That alone must not
  // raise the condition; a leader has to have been chosen too.
  desc.m_uGroupFlags = kBHGroupHadMembers;
  BH_Squad* squad = Place(desc);
  Frame(0.1);
  EXPECT_TRUE(Fired().empty()) << "had members, but no leader was ever chosen";
  const uint32_t first = Soldier(), second = Soldier();
  Send(kSquad, kBHMsgSquadAddMember, {0, first});
  Send(kSquad, kBHMsgSquadAddMember, {0, second});
  // The leader is chosen in the frame update, not on joining, so the squad needs this frame before
  // the lead can be checked.
  Frame(0.1);
  EXPECT_EQ(squad->GetLeader(), first);
  Kill(first);
  Send(kSquad, kBHMsgSquadRemoveMember, {0, first});
  Frame(0.1);
  EXPECT_EQ(squad->GetLeader(), second) << "the next living member leads";
  Send(kSquad, kBHMsgSquadRemoveMember, {0, second});
  Frame(0.1);
  // The second frame with no members must add nothing. Fired() hands over what has been collected
  // and starts afresh, so the single entry below covers both frames, and the later check sees only
  // the second emptying.
  Frame(0.1);
  EXPECT_EQ(Fired(), (std::vector<uint16_t>{kBHConditionGroupEmptied}));
  Send(kSquad, kBHMsgSquadAddMember, {0, second});
  // Without this frame no leader would be chosen for the refilled squad, and the removal that
  // follows would not count as a new emptying.
  Frame(0.1);
  Send(kSquad, kBHMsgSquadRemoveMember, {0, second});
  Frame(0.1);
  EXPECT_EQ(Fired(), (std::vector<uint16_t>{kBHConditionGroupEmptied})) << "again after having members anew";
}

// A member may take the lead; a leader hands it to the next living member, and the lead
// stays through the frames after; only members and only the leader are heard.
TEST_F(BH_SquadTest, AMemberTakesTheLeadAndTheLeaderHandsItOn) {
  BH_Squad* squad = Place({});
  const uint32_t first = Soldier(), second = Soldier(), third = Soldier(), stranger = Soldier();
  for (uint32_t soldier : {first, second, third}) Send(kSquad, kBHMsgSquadAddMember, {0, soldier});
  Frame(0.1);
  ASSERT_EQ(squad->GetLeader(), first);
  squad->TakeLead(stranger);
  EXPECT_EQ(squad->GetLeader(), first) << "not a member";
  squad->TakeLead(third);
  // The frame between taking the lead and checking it matters: the update must keep the leader it
  // finds and not go back to the first member in the list.
  Frame(0.1);
  EXPECT_EQ(squad->GetLeader(), third);
  squad->PassLeadOn(second);
  EXPECT_EQ(squad->GetLeader(), third) << "only the leader hands the lead on";
  squad->PassLeadOn(third);
  Frame(0.1);
  EXPECT_EQ(squad->GetLeader(), first) << "the first living member other than the leader";
  // The second soldier is killed but not removed, so the list still reads first, second, third.
  // Passing the lead on from the first must step over the dead entry and reach the third.
  Kill(second);
  squad->PassLeadOn(first);
  EXPECT_EQ(squad->GetLeader(), third) << "past the dead";
}

TEST_F(BH_SquadTest, SquadFlagsKeepTheBitsOfTheirVersion) {
  struct Case {
    int32_t version;
    uint32_t kept;
  };
  // Raised before each use, so the squads of the different versions stand side by side under
  // separate guids.
  uint32_t guid = kSquad;
  // The masks do not simply widen with the version: 0x3FF keeps bits 0 to 9, while version 3's
  // 0x381 keeps only bits 0, 7, 8 and 9. From version 5 the two cases tried keep the whole word.
  for (const Case& c :
       {Case{1, 0x3FF}, Case{3, 0x381}, Case{4, 0x3FF}, Case{5, 0xFFFFFFFF}, Case{7, 0xFFFFFFFF}}) {
    Kovan_SquadRecordDesc desc;
    desc.m_iVersion = c.version;
    // With every bit set in the record, the value read back is the mask itself.
    desc.m_uSquadFlags = 0xFFFFFFFF;
    BH_Squad* squad = Place(desc, ++guid);
    ASSERT_NE(squad, nullptr);
    EXPECT_EQ(squad->GetSquadFlags(), c.kept) << c.version;
  }
}

TEST_F(BH_SquadTest, OrdersRoundTripWithFlagBBeforeFlagA) {
  Kovan_SquadRecordDesc desc;
  desc.m_bHasCurrent = true;
  // The last two values differ on purpose. Were the reader to swap the flags, flag B would come
  // back 0 and flag A 1, and the checks on the queue's front would fail.
  desc.m_xCurrent = {kGoal, 2, 3, 0, 1};
  desc.m_axQueued = {{kGoal + 1, 1, 0, 0, 1}, {kGoal + 2, 5, 4, 1, 0}};
  desc.m_uLeaderOverride = 123;
  desc.m_uFacingSetCount = 2;
  desc.m_auFacingSets[0] = 400001;
  desc.m_auFacingSets[1] = 400002;
  desc.m_bFlag7 = true;
  desc.m_axRules = {{1, kBHRuleKindEntity, 77, 5}};
  BH_Squad* squad = Place(desc);
  ASSERT_EQ(squad->GetQueue().size(), 3u) << "the current order goes to the front of the queue";
  EXPECT_EQ(squad->GetQueue()[0].m_uFlagB, 1u);
  EXPECT_EQ(squad->GetQueue()[0].m_uFlagA, 0u);
  EXPECT_EQ(squad->GetFacingPointSet(1), 400002u);
  EXPECT_EQ(squad->GetFacingPointSet(2), 999u);
  // No frame has run, so the former current order is still waiting at the front of the queue. The
  // squad therefore writes three queued orders and no current one, and the expected record is
  // rearranged to match.
  Kovan_SquadRecordDesc written = desc;
  written.m_bHasCurrent = false;
  written.m_axQueued.insert(written.m_axQueued.begin(), desc.m_xCurrent);
  EXPECT_EQ(BH_Test_Written(*squad), Kovan_SquadRecord_Write(written));
  Send(kSquad, kBHMsgSquadClearFlag7);
  EXPECT_FALSE(squad->GetFlag7());
}

// A checkpoint keeps the squad, and of its members those it restores: a soldier made at
// run time is gone after a restore and its guid is given out again, and a member that no
// longer exists has nothing to restore.
TEST_F(BH_SquadTest, ACheckpointKeepsTheSquadWithTheMembersItRestores) {
  constexpr uint32_t kKeptMember = 200050;
  constexpr uint32_t kGoneMember = 200060;
  // This member is made from a record under a fixed guid, unlike the soldier below, which gets its
  // guid at run time. It is the one member the written record should keep.
  PlaceController(kKeptMember, {});
  const uint32_t spawned = Soldier();
  Kovan_SquadRecordDesc desc;
  desc.m_auMembers = {spawned, kKeptMember, kGoneMember};
  // Reading does not sift the members: all three guids count, even kGoneMember, for which nothing
  // was made. The sifting happens when the record is written, and the live squad's list is left
  // out of it here.
  BH_Squad* squad = Place(desc);
  ASSERT_EQ(squad->GetMemberCount(), 3);
  EXPECT_TRUE(squad->IsSaveable());
  Kovan_SquadRecordDesc written = desc;
  written.m_auMembers = {kKeptMember};
  EXPECT_EQ(BH_Test_Written(*squad), Kovan_SquadRecord_Write(written));
}

TEST_F(BH_SquadTest, VersionThreeOrdersTakeTheirFlagsFromTheMode) {
  Kovan_SquadRecordDesc desc;
  desc.m_iVersion = 3;
  // These orders give only a goal and a mode. Mode 1 reads as flag A 0 and B 1, mode 2 as both 1,
  // and mode 7 as A 1 and B 0, in the order of the flags table below.
  desc.m_axQueued = {{kGoal, 1}, {kGoal + 1, 2}, {kGoal + 2, 7}};
  BH_Squad* squad = Place(desc);
  ASSERT_EQ(squad->GetQueue().size(), 3u);
  const uint32_t flags[3][2] = {{0, 1}, {1, 1}, {1, 0}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(squad->GetQueue()[i].m_uFlagA, flags[i][0]) << i;
    EXPECT_EQ(squad->GetQueue()[i].m_uFlagB, flags[i][1]) << i;
  }
}

TEST_F(BH_SquadTest, AFacingSetCountAboveFourIsCutToFour) {
  Kovan_SquadRecordDesc desc;
  // Nine is more than the four sets a squad holds. After the cut, index 3 is the last valid one
  // and must still carry its set, while index 4 reads as none.
  desc.m_uFacingSetCount = 9;
  desc.m_auFacingSets[3] = 400004;
  BH_Squad* squad = Place(desc);
  EXPECT_EQ(squad->GetFacingSetCount(), 4u);
  EXPECT_EQ(squad->GetFacingPointSet(3), 400004u);
  EXPECT_EQ(squad->GetFacingPointSet(4), 999u);
}

TEST_F(BH_SquadTest, TwoOrdersForOneGoalLeaveOneAndAMissingGoalIsDropped) {
  BH_Squad* squad = Place({});
  Order(kGoal, 1, false);
  // The second order for kGoal replaces the first instead of joining it. The third, for another
  // goal, then goes in front, which leaves kGoal + 5 followed by kGoal.
  Order(kGoal, 2, true);
  Order(kGoal + 5, 1, true);
  ASSERT_EQ(squad->GetQueue().size(), 2u);
  EXPECT_EQ(squad->GetQueue()[0].m_uGoal, kGoal + 5u);
  // Only kGoal is made to exist. One frame then drops kGoal + 5 from the front and goes straight
  // on to start kGoal, which leaves the queue empty.
  BH_Test_Population().m_xGoals[kGoal] = {};
  Frame(0.1);
  ASSERT_TRUE(squad->GetCurrentOrder().has_value()) << "the goal that does not exist was dropped";
  EXPECT_EQ(squad->GetCurrentOrder()->m_uGoal, kGoal);
  EXPECT_TRUE(squad->GetQueue().empty());
}

TEST_F(BH_SquadTest, AnOrderRunsThroughItsStatesToTheGoalsEnd) {
  Kovan_SquadRecordDesc desc;
  const uint32_t a = Soldier(), b = Soldier();
  desc.m_auMembers = {a, b};
  BH_Squad* squad = Place(desc);
  BH_GoalDouble& goal = BH_Test_Population().m_xGoals[kGoal];
  goal.m_auFirst = {500001};
  // One point in the first list and two in the second make three places in all, so three
  // assignments succeed and the fourth is refused. Nothing holds a member to a single point: b is
  // given two.
  goal.m_auSecond = {500002, 500003};
  Order(kGoal, 1, false);
  Frame(0.1);
  ASSERT_TRUE(squad->IsOrderRunning());
  // Starting the order makes one free slot, marked 999, for the single point of the goal's first
  // list. AssignGoal then puts the point's guid into it.
  EXPECT_EQ(squad->GetAssignedA(), (std::vector<uint32_t>{999}));
  EXPECT_TRUE(squad->AssignGoal(a, 999));
  EXPECT_EQ(squad->GetAssignedA(), (std::vector<uint32_t>{500001}));
  EXPECT_TRUE(squad->AssignGoal(b, 999)) << "from the second list";
  EXPECT_TRUE(squad->AssignGoal(b, 999));
  EXPECT_FALSE(squad->AssignGoal(b, 999)) << "every point taken: the full list refuses";
  // The reports are counted against the two members: after the first the order stays in state 0,
  // and the second moves it to state 1 at once, without a frame.
  squad->NoteMemberStarted();
  EXPECT_EQ(squad->GetCurrentOrder()->m_uState, 0u);
  squad->NoteMemberStarted();
  EXPECT_EQ(squad->GetCurrentOrder()->m_uState, 1u) << "all set off";
  goal.m_bContainsAll = true;
  Frame(0.1);
  EXPECT_EQ(squad->GetCurrentOrder()->m_uState, 2u) << "the leader is inside";
  EXPECT_EQ(goal.m_iStarts, 1);
  // Emptying both lists is how the double says that the goal's points are dealt with. The next
  // frame takes the order from state 2 to state 4, and the two frames after it close the goal and
  // drop the order.
  goal.m_auFirst.clear();
  goal.m_auSecond.clear();
  Frame(0.1);
  EXPECT_EQ(squad->GetCurrentOrder()->m_uState, 4u) << "its points are cleared";
  Frame(0.1);
  Frame(0.1);
  EXPECT_FALSE(squad->GetCurrentOrder().has_value());
  EXPECT_EQ(goal.m_iCloses, 1);
}

TEST_F(BH_SquadTest, AnOrderEndedByItsMembersReportsClosesItsGoalOnce) {
  Kovan_SquadRecordDesc desc;
  desc.m_auMembers = {Soldier(), Soldier()};
  BH_Squad* squad = Place(desc);
  BH_GoalDouble& goal = BH_Test_Population().m_xGoals[kGoal];
  goal.m_auFirst = {500001};
  Order(kGoal, 1, false);
  Frame(0.1);
  ASSERT_TRUE(squad->IsOrderRunning());
  // Reports carry no member, so the squad can only count calls. With two members the second call
  // closes the goal and puts the order in state 4 directly, though it never passed through states
  // 1 and 2.
  squad->ReportDone();
  EXPECT_EQ(goal.m_iCloses, 0) << "one of two members reported";
  squad->ReportDone();
  EXPECT_EQ(goal.m_iCloses, 1);
  EXPECT_EQ(squad->GetCurrentOrder()->m_uState, 4u);
  Frame(0.1);
  Frame(0.1);
  EXPECT_FALSE(squad->GetCurrentOrder().has_value()) << "the order has ended";
  EXPECT_EQ(goal.m_iCloses, 1) << "its end does not close the goal again";
}

TEST_F(BH_SquadTest, MembersTargetsEngageTheSquadAndFireTheRisesOnce) {
  Kovan_SquadRecordDesc desc;
  desc.m_xServer.m_axLinks = {{kBHConditionEngaged, Event(kBHConditionEngaged)},
                              {kBHConditionSecondTarget, Event(kBHConditionSecondTarget)}};
  BH_Squad* squad = Place(desc);
  const uint32_t first = Soldier(), second = Soldier(), agentless = Soldier();
  // The member without an agent joins first, so the squad has to pass it by and still find the
  // targets of the two behind it.
  for (uint32_t soldier : {agentless, first, second}) Send(kSquad, kBHMsgSquadAddMember, {0, soldier});
  auto& agents = BH_Test_Population().m_xAgents;
  agents[first] = {};
  agents[second] = {};
  struct Step {
    bool firstTargets;
    bool secondKind;
    uint32_t bits;
    std::vector<uint16_t> fired;  // by the next frame's rises
  };
  // The steps build on each other, since a condition rises only when its bit was clear before.
  // Reordering them changes what each one is expected to fire.
  const Step steps[] = {
      {false, false, 0, {}},
      {true, false, kBHSquadEngaged, {kBHConditionEngaged}},
      {true, true, kBHSquadEngaged | kBHSquadSecondTarget, {kBHConditionSecondTarget}},
      {true, true, kBHSquadEngaged | kBHSquadSecondTarget, {}},  // still engaged: no second rise
      {false, false, 0, {}},
      {true, false, kBHSquadEngaged, {kBHConditionEngaged}},  // a new engagement rises again
  };
  for (const Step& step : steps) {
    agents[first].m_bHasTarget = step.firstTargets;
    agents[second].m_bSecondKindTarget = step.secondKind;
    // The first frame of a step sets the squad's bits from the members' targets. The rise is
    // collected after a second frame, so a check on Fired() right here would come too early.
    Frame(0.1);
    EXPECT_EQ(squad->GetSquadFlags() & (kBHSquadEngaged | kBHSquadSecondTarget), step.bits);
    Frame(0.1);
    EXPECT_EQ(Fired(), step.fired) << step.bits;
  }
  EXPECT_FLOAT_EQ(squad->GetEngagedHold(), 15.0f);
  // Steps two to four give 0.6 s, the disengaged step five adds nothing, and step six adds 0.2 s.
  // Losing the targets thus stops the time without setting it back to zero.
  EXPECT_NEAR(squad->GetEngagedTime(), 0.8f, 1e-4f) << "grows only while engaged: eight frames of 0.1 s";
}

TEST_F(BH_SquadTest, TheFirstReadyMemberWithATargetSpendsTheEngagedTimeOnAnAction) {
  BH_Squad* squad = Place({});
  const uint32_t notReady = Soldier(), busy = Soldier(), ready = Soldier();
  // The two members that must be passed over join first, so a squad that took simply the first
  // member with a target would ask the wrong one.
  for (uint32_t soldier : {notReady, busy, ready}) Send(kSquad, kBHMsgSquadAddMember, {0, soldier});
  BH_MemberAgent agent;
  agent.m_bHasTarget = true;
  agent.m_bPerceives = true;
  agent.m_uPostureFlags = 0x40;
  agent.m_fActionThreshold = 2.0f;
  agent.m_fActionCost = 1.5f;
  auto& agents = BH_Test_Population().m_xAgents;
  agents[notReady] = agent;
  // Each of the other two differs from the ready member in one field only: this one lacks posture
  // bit 0x40, and the busy one has action bit 0x200 set.
  agents[notReady].m_uPostureFlags = 0;
  agents[busy] = agent;
  agents[busy].m_uActionBits = 0x200;
  agents[ready] = agent;
  // The share of actions asked for is drawn at random, so a fixed seed makes the count the same on
  // each run. The generator is global, which is why it is reset at the end.
  Kovan_Random_Global().Seed(2718);
  int32_t requests = 0;
  // The engaged time grows 0.1 s a frame; from 2 s on the ready member spends 1.5 s of
  // it on each action: about 400 actions in 6,000 frames, 60 % of them asked for.
  constexpr int kFrames = 6000;
  for (int i = 0; i < kFrames; ++i) Frame(0.1);
  for (const auto& [member, bit] : BH_Test_Population().m_axActionRequests) {
    EXPECT_EQ(member, ready);
    EXPECT_EQ(bit, 0x100u);
    ++requests;
  }
  // 6,000 frames of 0.1 s are 600 s, and at 1.5 s an action that makes 400 actions, 60 % of which
  // is 240. The margin of 30 is about three standard deviations of such a draw.
  EXPECT_NEAR(requests, 240, 30);
  // An action is paid for in the frame the threshold is reached, 2.0 s falling to 0.5 s, so the
  // time does not pile up beyond it. Actions that are not asked for cost the same.
  EXPECT_LE(squad->GetEngagedTime(), 2.0f);
  Kovan_Random_ResetGlobal();
}

TEST_F(BH_SquadTest, SharedRecordsReachOtherLivingMembersWithinFifteenMetres) {
  Place({});
  auto soldierAt = [](float x) {
    BH_SoldierDesc soldierDesc;
    soldierDesc.m_uSetHash = kBHTestSoldierSet;
    soldierDesc.m_xPosition = {x, 0.0f, 0.0f};
    return BH_Soldier_Create(soldierDesc);
  };
  // The distances sit on either side of the limit: 15 m is still within reach and 15.5 m is not.
  // The disabled soldier is only 1 m away, so distance cannot be what keeps the records from it.
  const uint32_t sharer = soldierAt(0), near = soldierAt(15), far = soldierAt(15.5f), disabled = soldierAt(1);
  for (uint32_t soldier : {sharer, near, far, disabled}) Send(kSquad, kBHMsgSquadAddMember, {0, soldier});
  BH_StandInSoldier_Find(disabled)->SetEnabled(false);
  BH_Squad* squad = BH_Squad_Find(kSquad);
  // The squad hands the record on as a bare pointer, so any object will do here. The test compares
  // its address, not its content.
  const int record = 7;
  auto passedTo = [](BH_SquadShare what) {
    std::vector<uint32_t> members;
    for (const auto& passed : BH_Test_Population().m_axPassed) {
      if (passed.m_eWhat == what) members.push_back(passed.m_uMember);
    }
    return members;
  };
  squad->ShareTarget(sharer, &record);
  squad->ShareSighting(sharer, &record);
  squad->NotifyOthers(sharer, 42);
  EXPECT_EQ(passedTo(kBHShareTarget), std::vector<uint32_t>{near});
  EXPECT_EQ(passedTo(kBHShareSighting), std::vector<uint32_t>{near});
  // A plain value, unlike a target or a sighting, goes to the other members whatever their
  // distance and even when disabled. Only the sharer is left out.
  EXPECT_EQ(passedTo(kBHShareValue), (std::vector<uint32_t>{near, far, disabled}));
  for (const auto& passed : BH_Test_Population().m_axPassed) {
    EXPECT_EQ(passed.m_eWhat == kBHShareValue ? nullptr : &record, passed.m_pRecord);
    EXPECT_EQ(passed.m_iValue, passed.m_eWhat == kBHShareValue ? 42 : 0);
  }
}

TEST_F(BH_SquadTest, RuleMessagesSetRemoveAndSkipByKind) {
  BH_Squad* squad = Place({});
  // In the payload a rule is its op, kind, parameter and relation. Op 1 sets, op 0 is passed over
  // and op 3 removes, so these four entries leave three rules.
  SendBytes(kSquad, kBHMsgSetRules,
            Kovan_RulePayload_Write({{1, kBHRuleKindEntity, 600001, 2},
                                     {1, kBHRuleKindEntity, 600002, 3},
                                     {0, kBHRuleKindType8033, 0, 9},
                                     {1, kBHRuleKindType802C, 0, 4}}));
  ASSERT_EQ(squad->GetRules().size(), 3u) << "op 0 skips";
  SendBytes(kSquad, kBHMsgSetRules,
            Kovan_RulePayload_Write({{3, kBHRuleKindEntity, 600001, 0}, {1, kBHRuleKindEntity, 600002, 6}}));
  // Of the three rules, 600001's is removed and 600002's changes its relation from 3 to 6 without
  // a second entry, which leaves 600002's and the type rule.
  ASSERT_EQ(squad->GetRules().size(), 2u) << "op 3 removes the kind-7 rule of its parameter only";
  int32_t relation = 0;
  EXPECT_TRUE(squad->FindRelation(600002, 0x8000, &relation));
  EXPECT_EQ(relation, 6) << "set again in place";
  EXPECT_FALSE(squad->FindRelation(600001, 0x8000, &relation));
  // A count the payload cannot hold changes nothing.
  Kovan_Bytes lying = Kovan_RulePayload_Write({{1, kBHRuleKindEntity, 600009, 1}});
  // Byte 4 begins the rule count, which now claims two rules where the payload holds one. The
  // message is refused whole: even the rule that is there is not added.
  lying[4] = 2;
  SendBytes(kSquad, kBHMsgSetRules, lying);
  EXPECT_EQ(squad->GetRules().size(), 2u);
  Send(kSquad, kBHMsgClearRules);
  EXPECT_TRUE(squad->GetRules().empty());
}

TEST_F(BH_SquadTest, MembersMoveToAnotherSquad) {
  Kovan_SquadRecordDesc desc;
  const uint32_t a = Soldier(), b = Soldier(), c = Soldier();
  desc.m_auMembers = {a, b, c};
  BH_Squad* from = Place(desc);
  BH_Squad* to = Place({}, kSquad + 1);
  // After the zero word and the receiving squad come eight member slots, with 999 in the unused
  // ones. All ten words must be present, as the shorter message below shows.
  Send(kSquad, kBHMsgSquadMoveListed, {0, kSquad + 1, b, 999, 999, 999, 999, 999, 999, 999});
  EXPECT_EQ(from->GetMemberCount(), 2);
  EXPECT_TRUE(to->HasMember(b));
  EXPECT_EQ(BH_Soldier_GetSquad(b), kSquad + 1);
  Send(kSquad, kBHMsgSquadMoveListed, {0, kSquad + 1, a});
  EXPECT_EQ(from->GetMemberCount(), 2) << "a short 0x8019 is ignored";
  // This message needs no list: a and c follow b, so the receiving squad ends with all three.
  Send(kSquad, kBHMsgSquadMoveAll, {0, kSquad + 1});
  EXPECT_EQ(from->GetMemberCount(), 0);
  EXPECT_EQ(to->GetMemberCount(), 3);
}

class BH_SquadRelationTest : public BH_PopulationObjectsTest {};

TEST_F(BH_SquadRelationTest, RulesMatchByKindAndPlayerControlledActorsOnlyByKindFour) {
  // The only actor placed for this test, as one under a player's control. The other guids in the
  // cases name nothing, so their rules have to match on the guid and type passed in.
  ASSERT_NE(PlaceCharacter(300001, true), nullptr);
  Kovan_SquadRecordDesc desc;
  // In the squad's record the relation is a rule's first value, not its last as in the rules
  // message. The relations 10 to 15 are all different, so the result shows which rule matched.
  desc.m_axRules = {{10, kBHRuleKindEntity, 300009, 0},
                    {11, kBHRuleKindType802C, 0, 0},
                    {13, kBHRuleKindType8033, 0, 0},
                    {14, kBHRuleKindPlayerControlled, 0, 0},
                    {15, 2, 0, 0}};
  BH_Squad* squad = Make<BH_Squad>(kSquad, Kovan_SquadRecord_Write(desc));
  struct Case {
    uint32_t guid;
    uint16_t type;
    bool found;
    int32_t relation;
  };
  const Case cases[] = {
      {300009, 0x8000, true, 10},  // kind 7: the guid itself
      {300002, 0x802C, true, 11},  // kind 1: any 0x802C soldier
      {300003, 0x8033, true, 13},  // kind 3
      {300001, 0x802C, true, 14},  // player-controlled: kinds 1 and 3 pass it by
      {300004, 0x8032, false, 0},  // other kinds never match
  };
  for (const Case& c : cases) {
    int32_t relation = 0;
    EXPECT_EQ(squad->FindRelation(c.guid, c.type, &relation), c.found) << c.guid;
    EXPECT_EQ(relation, c.relation) << c.guid;
  }
}

}  // namespace

namespace {

TEST_F(BH_SquadTest, AClientMachineReachesNoSquadSpawnerOrPlayerRecordButTheHostsLogicDoes) {
  Place({});
  PlacePoint(200002, OpenPoint(0.0f));
  new BH_PlayerEntity(1000);
  const uint8_t payload[8] = {};
  struct Case {
    int32_t machine;
    uint32_t destination;
    uint16_t id;
    bool accepted;
  };
  // Machine 0 is the host and machine 1 a client. The same join message is refused or accepted by
  // its destination alone, since a guid that is no squad, spawner or player lets it through.
  const Case cases[] = {
      {1, kSquad, kBHMsgSquadAddMember, false}, {1, 200002, kBHMsgSpawnOrder, false},
      {0, kSquad, kBHMsgSquadAddMember, true},  {0, 200002, kBHMsgSpawnOrder, true},
      {1, 299999, kBHMsgSquadAddMember, true},  // not one of them
      {1, 1000, kBHMsgPlayerCharacter, false},  {1, 1000, 122, false},
      {1, 1000, kKovanMsgResendRequest, true},  // a client asking for the player's record
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BH_SenderCheck_Accepts(c.machine, 999, c.id, payload, sizeof(payload), c.destination),
              c.accepted)
        << c.machine << " to " << c.destination;
  }
  BH_SenderCheck_ResetCount();
}

// The squad's own agent: kind 5, active from the squad's making, without behaviours; its
// tick scans the facing points about the player only once the scan is started, and not
// while paused, handing the squad's brain what it collected; its record is two words and
// the plain agent record.
TEST_F(BH_SquadTest, TheSquadsAgentScansOnlyOnceStartedAndRecordsTwoWordsAndTheAgent) {
  BH_Squad* squad = Place({});
  ASSERT_NE(squad, nullptr);
  BH_AIAgent_Squad* agent = squad->GetSquadAgent();
  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(agent->GetAgentKind(), kBHAgentKindSquad);
  EXPECT_EQ(agent->GetOwnerId(), kSquad);
  EXPECT_TRUE(agent->IsActive());
  EXPECT_EQ(agent->PushBehaviour(3000, nullptr), nullptr) << "it makes no behaviours";
  constexpr uint32_t kPoint = 300500;
  Kovan_FacingPointRecordDesc point;
  point.m_xOriented.m_xNode.m_xPosition = {0.0f, 0.0f, 5.0f};
  Create<Kovan_FacingPointEntity>(&Kovan_FacingPointEntity_Create, kPoint, Kovan_FacingPointRecord_Bytes(point));
  // A marker that no scan would produce, with no guid and marked unusable. While it is still there
  // the agent has not handed over its points, and a real scan must replace it.
  squad->GetBrain().m_axPoints = {{kKovanGuidNone, true}};
  agent->TimedUpdate(0.1f);
  EXPECT_EQ(agent->GetSightScan().GetCandidateCount(), 0) << "not started";
  EXPECT_EQ(squad->GetBrain().m_axPoints.size(), 1u) << "the brain keeps its points";
  agent->StartSightScan(10.0f, 1.0f);
  const auto pause = [agent](bool paused) {
    // The pause message is a word followed by one flag byte, five bytes in all. It is built on the
    // stack and given straight to the agent, so it takes effect before the next tick without a
    // frame.
    uint8_t payload[5] = {0, 0, 0, 0, static_cast<uint8_t>(paused)};
    Kovan_Message message{};
    message.m_uId = 42;
    message.m_pPayload = payload;
    message.m_uLength = sizeof(payload);
    agent->HandleMessage(&message);
  };
  pause(true);
  agent->TimedUpdate(0.1f);
  EXPECT_EQ(agent->GetSightScan().GetCandidateCount(), 0) << "paused";
  pause(false);
  agent->TimedUpdate(0.1f);
  ASSERT_EQ(agent->GetSightScan().GetCandidateCount(), 1);
  ASSERT_EQ(squad->GetBrain().m_axPoints.size(), 1u);
  // The marker is gone and the placed point stands in its place, marked usable: the scan's result
  // replaces the brain's list and is not added to it.
  EXPECT_EQ(squad->GetBrain().m_axPoints[0].m_uGuid, kPoint);
  EXPECT_FALSE(squad->GetBrain().m_axPoints[0].m_bUnusable);
  EXPECT_TRUE(agent->GetCensus().IsEnabled());

  Kovan_BufferStream out(256);
  agent->Save(out);
  const Kovan_Bytes record(out.GetData(), out.GetData() + out.Tell());
  const Kovan_Bytes expected = [] {
    Kovan_ByteWriter words;
    // The flags word carries the agent's active state: with these bits it is saved active, while
    // the record with flags 0 in the next test loads as inactive.
    words.U32(0).U32(0).Raw(Kovan_AgentRecord_Write({6, 0x4 | 0x8, {}}));
    return words.Bytes();
  }();
  EXPECT_EQ(record, expected);
  BH_AIAgent_Squad copy(kSquad + 1, nullptr);
  Kovan_BufferStream in(static_cast<const void*>(record.data()), record.size());
  copy.Load(in);
  // Load must use up exactly what Save wrote. Reading short or past the end would mean that the
  // two disagree on the layout.
  EXPECT_EQ(in.Tell(), static_cast<int64_t>(record.size()));
  EXPECT_FALSE(in.IsInError());
}

// The squad brain's block closes the squad's record at every version and is its agent's
// own: an agent saved inactive comes back inactive, and the squad writes it back after its
// fields. A record that ends before the block leaves the agent as the squad made it.
TEST_F(BH_SquadTest, TheSquadBrainsBlockClosesTheRecordAtEveryVersionAndIsReadByItsAgent) {
  uint32_t guid = kSquad;
  for (int32_t version = 0; version <= 7; ++version) {
    SCOPED_TRACE(version);
    Kovan_SquadRecordDesc desc;
    desc.m_iVersion = version;
    // A squad's agent is active when made, so an inactive saved agent shows that the block was
    // really read. An active one would look the same as a block passed over.
    desc.m_xBrainAgent = Kovan_AgentRecord_Write({6, 0, {}});
    const BH_Squad* squad = Place(desc, ++guid);
    ASSERT_NE(squad, nullptr);
    ASSERT_NE(squad->GetSquadAgent(), nullptr);
    EXPECT_FALSE(squad->GetSquadAgent()->IsActive());
    // The older versions are only checked for reading. The byte-for-byte comparison with what the
    // squad writes is made for version 7 alone.
    if (version == 7) {
      EXPECT_EQ(BH_Test_Written(*squad), Kovan_SquadRecord_Write(desc));
    }
  }

  Kovan_SquadRecordDesc cut;
  cut.m_bHasCurrent = true;
  cut.m_xCurrent = {kGoal, 2, 0, 0, 1};
  const Kovan_Bytes whole = Kovan_SquadRecord_Write(cut);
  // The block is the two leading words, 8 bytes, and the agent's record. Cutting off exactly that
  // much ends the record right after the squad's own fields.
  const size_t block = 8 + cut.m_xBrainAgent.size();
  const auto* squad = Create<BH_Squad>(&BH_Squad_CreateFromLevel, ++guid,
                                       Kovan_Bytes(whole.begin(), whole.end() - static_cast<std::ptrdiff_t>(block)));
  ASSERT_NE(squad, nullptr);
  EXPECT_EQ(squad->GetQueue().size(), 1u) << "the squad's own fields stand";
  EXPECT_TRUE(squad->GetSquadAgent()->IsActive());
}

}  // namespace
