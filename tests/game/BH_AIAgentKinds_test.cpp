// The characters' agents: which class each kind makes, the soldier's accuracy over
// engagement, its controller messages, its record in every version, and the records
// and root behaviours of the basic human's and the sentry gun's agents.
#include "game/ai/BH_AIAgentKinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_GamesceneNode.h"
#include "game/characters/BH_Actor.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/characters/Kovan_AgentRecordWriter.h"
#include "tools/characters/Kovan_HumanRecordWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_GameAgentRecordWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"
#include "zell/agent/Zell_Behaviour.h"

namespace {

// Only PlaceSoldier loads an entity under this id. The other tests pass the bare number to an
// agent they build themselves, so those agents run without a soldier of their own being placed.
constexpr uint32_t kOwner = 102100;
// Frame counts below are seconds times 60: 300 frames are 5 s, 70 are about 1.17 s and 80 about
// 1.33 s, which puts the last two on either side of the 1.2 s hold.
constexpr float kDt = 1.0f / 60.0f;

class AIAgentKindsTest : public BH_ObjectsTest {};

// Copies only the bytes up to the write position, so two results can be compared byte for byte
// without the buffer's unused remainder entering into it.
Kovan_Bytes Saved(const Kovan_EntityAgent& agent) {
  Kovan_BufferStream out(4096);
  agent.Save(out);
  return Kovan_Bytes(out.GetData(), out.GetData() + out.Tell());
}

// Loads the record and answers how many of its bytes were read.
int64_t LoadFrom(Kovan_EntityAgent& agent, const Kovan_Bytes& record) {
  // The cast to const void* picks the constructor that reads existing bytes. The stream works on
  // the caller's record, which has to live until Load returns.
  Kovan_BufferStream in(static_cast<const void*>(record.data()), record.size());
  agent.Load(in);
  return in.Tell();
}

// A configured soldier agent: every tuning value its default.
void Configure(BH_AIAgent& agent) {
  Kovan_PropertySet set;
  agent.Configure(set);
}

TEST_F(AIAgentKindsTest, EachKindMakesItsClassAndOtherKindsNone) {
  struct Case {
    int32_t m_iKind;
    const char* m_pcClass;
  };
  // A null class name marks a kind number for which the factory must return null instead of
  // falling back to some default class.
  const Case cases[] = {{1, "BH_AIAgent"},
                        {2, "BH_AIAgent_Basic"},
                        {3, "BH_AIAgent_Human"},
                        {4, "BH_AIAgent_Stationary"},
                        {7, "BH_AIAgent_Group"},
                        {0, nullptr},
                        {5, nullptr}};
  for (const Case& c : cases) {
    // The factory returns a raw pointer that the caller owns, hence the delete at the end of each
    // round.
    BH_AIAgent* agent = BH_AIAgent_Make(c.m_iKind, kOwner);
    if (c.m_pcClass == nullptr) {
      EXPECT_EQ(agent, nullptr) << c.m_iKind;
      continue;
    }
    ASSERT_NE(agent, nullptr) << c.m_iKind;
    EXPECT_EQ(agent->GetAgentKind(), c.m_iKind);
    EXPECT_EQ(std::string(agent->GetClassName()), c.m_pcClass);
    EXPECT_EQ(agent->GetOwnerId(), kOwner);
    delete agent;
  }
}

TEST_F(AIAgentKindsTest, ConfiguringStartsTheKindsRootOnlyWhenActive) {
  struct Case {
    int32_t m_iKind;
    int32_t m_iPushed;
    int32_t m_iRoot;
  };
  // The pushed type differs from the expected root in every row. Finding the root after Configure
  // therefore proves a replacement, not a leftover of what was pushed.
  const Case cases[] = {{2, kBHBehaviourMoveTo, kBHBehaviourAmbientRoot}, {3, kBHBehaviourFinishAtOnce, kBHBehaviourCombat},
                        {4, kBHBehaviourGamesceneNode, kBHBehaviourSentryControl},
                        {7, kBHBehaviourGamesceneNode, kBHBehaviourGroupWatch}};
  for (const Case& c : cases) {
    BH_AIAgent* agent = BH_AIAgent_Make(c.m_iKind, kOwner);
    ASSERT_NE(agent, nullptr);
    // The assertion guards the setup: if the kind could not make this behaviour, the stack would
    // be empty already and the check after Configure would prove nothing.
    ASSERT_NE(agent->PushBehaviour(c.m_iPushed, nullptr), nullptr) << c.m_iKind;
    Configure(*agent);  // not active: the old root goes, none comes
    EXPECT_EQ(agent->GetTopBehaviour(), nullptr) << c.m_iKind;
    agent->Activate();
    // The first Configure emptied the stack, so a behaviour is pushed again to give the active
    // case something to replace.
    ASSERT_NE(agent->PushBehaviour(c.m_iPushed, nullptr), nullptr) << c.m_iKind;
    Configure(*agent);
    const Zell_Behaviour* top = agent->GetTopBehaviour();
    // -1 stands for an empty stack, so a missing root shows up as a failed comparison and the null
    // pointer is not followed.
    EXPECT_EQ(top != nullptr ? top->GetType() : -1, c.m_iRoot) << c.m_iKind;
    if (top != nullptr) {
      // No further root may follow the new one: the pushed behaviour has to be gone, not merely
      // moved aside.
      EXPECT_EQ(top->GetNextRoot(), nullptr);
    }
    agent->Deactivate();
    delete agent;
  }
}

// Defaults: rise time 1.2 s, decay span 2.2, factor from 0.22 to 0.9, hold 1.2 s.
TEST_F(AIAgentKindsTest, AccuracyRisesWhileEngagedHoldsThenFalls) {
  // The agent is never activated here. PerFrameUpdate moves the accuracy all the same, from the
  // engagement flags in the controller and the tuning that Configure filled in.
  BH_AIAgent_Human agent(kOwner);
  Configure(agent);
  // Long disengaged: the factor rests at its low end.
  for (int frame = 0; frame < 300; ++frame) agent.PerFrameUpdate(kDt);
  EXPECT_NEAR(agent.GetAccuracy(), 0.22f, 1e-5f);

  agent.GetController().m_bEngaged = true;
  // One second is less than the rise time of 1.2 s, so the factor must still be short of 0.9. A
  // straight-line rise from 0.22 would have reached 0.22 + 0.68 / 1.2 = 0.787 by now; the lower
  // bound of 0.8 therefore demands a curve that climbs faster at first.
  for (int frame = 0; frame < 60; ++frame) agent.PerFrameUpdate(kDt);
  const float afterOneSecond = agent.GetAccuracy();
  EXPECT_GT(afterOneSecond, 0.8f);
  EXPECT_LT(afterOneSecond, 0.9f);  // not yet at the high end
  // An interrupted engagement counts as none.
  agent.GetController().m_bInterrupted = true;
  for (int frame = 0; frame < 70; ++frame) agent.PerFrameUpdate(kDt);
  // Exact equality is meant: during the hold the factor may not drift at all, and 70 frames end
  // just before the hold does.
  EXPECT_EQ(agent.GetAccuracy(), afterOneSecond);  // held for 1.2 s
  // Ten more frames bring the interruption to 80 frames, about 1.33 s, so the hold has run out and
  // the fall has begun.
  for (int frame = 0; frame < 10; ++frame) agent.PerFrameUpdate(kDt);
  EXPECT_LT(agent.GetAccuracy(), afterOneSecond);
  for (int frame = 0; frame < 300; ++frame) agent.PerFrameUpdate(kDt);
  EXPECT_NEAR(agent.GetAccuracy(), 0.22f, 1e-5f);

  // The hit chance beyond the first threshold carries the factor, below it not.
  EXPECT_NEAR(agent.GetHitChance(37.5f * 37.5f), 89.583336f * agent.GetAccuracy(), 1e-3f);
  // The argument is a squared value: 600 is the square of about 24.5, which lies below the first
  // threshold. The chance is the full 100 although the accuracy stands at 0.22 at this point, so
  // the factor was not applied.
  EXPECT_EQ(agent.GetHitChance(600.0f), 100.0f);
}

// Builds a message that borrows the payload: it points into the caller's bytes and does not copy
// them, so it can be read only as long as they exist. Value initialisation leaves the sender
// machine at 0, which the handlers treat as this machine; a test of remote senders has to set it
// afterwards.
Kovan_Message Message(uint16_t id, const Kovan_Bytes& payload) {
  Kovan_Message message{};
  message.m_uId = id;
  message.m_pPayload = const_cast<uint8_t*>(payload.data());
  message.m_uLength = static_cast<uint32_t>(payload.size());
  return message;
}

// Sends each message to a fresh soldier agent, so no row sees the flags, target or mode an earlier
// one left. A row whose payload is too short expects the controller just as it was set up.
TEST_F(AIAgentKindsTest, ControllerMessagesSetTheControllersBytesAndShortOnesAreRefused) {
  struct Case {
    const char* m_pcWhat;
    uint16_t m_uId;
    Kovan_Bytes m_xPayload;
    uint32_t m_uFlags;  // from 0x7F0
    uint32_t m_uTarget;
    int32_t m_iMode;
  };
  // The low four bits are clear, so a 0x1 or 0x4 found afterwards was put there by the message.
  // Bit 0x10 is set, so turning the special off has to leave 0x7E0.
  constexpr uint32_t kStart = 0x7F0;
  // The mode message replaces the flags as a whole: its third word 0x7 loses bit 1 (value 0x2) and
  // 0x5 remains, with nothing of 0x7F0 kept. The other messages touch a single bit. Hold fire
  // reads a byte behind its first word, so four bytes are too few for it; the mode message needs
  // all three words, so eight bytes are too few.
  const Case cases[] = {
      {"mode: word 2 without bit 1", kBHMsgControllerMode, Kovan_ByteWriter().U32(3).U32(9).U32(0x7).Bytes(), 0x5,
       kBHNoTarget, 3},
      {"mode, short", kBHMsgControllerMode, Kovan_ByteWriter().U32(3).U32(9).Bytes(), kStart, kBHNoTarget, 0},
      {"hold fire", kBHMsgControllerHoldFire, Kovan_ByteWriter().U32(0).U8(1).Bytes(), kStart | 0x1, kBHNoTarget, 0},
      {"hold fire, short", kBHMsgControllerHoldFire, Kovan_ByteWriter().U32(0).Bytes(), kStart, kBHNoTarget, 0},
      {"force target", kBHMsgControllerForceTarget, Kovan_ByteWriter().U32(102101).Bytes(), kStart | 0x4, 102101, 0},
      {"force target, short", kBHMsgControllerForceTarget, Kovan_ByteWriter().U8(1).Bytes(), kStart, kBHNoTarget, 0},
      {"release target", kBHMsgControllerReleaseTarget, {}, kStart & ~0x4u, kBHNoTarget, 0},
      {"flag 3 off", kBHMsgControllerFlag3Off, {}, kStart & ~0x8u, kBHNoTarget, 0},
      {"special off", kBHMsgControllerSpecialOff, {}, kStart & ~0x10u, kBHNoTarget, 0},
  };
  for (const Case& c : cases) {
    BH_AIAgent_Human agent(kOwner);
    agent.GetController().m_uFlags = kStart;
    const Kovan_Message message = Message(c.m_uId, c.m_xPayload);
    // A refused message still counts as handled. The refusal shows only in the unchanged
    // controller.
    EXPECT_TRUE(agent.HandleMessage(&message)) << c.m_pcWhat;
    const BH_AIMoveController& controller = agent.GetController();
    EXPECT_EQ(controller.m_uFlags, c.m_uFlags) << c.m_pcWhat;
    EXPECT_EQ(controller.m_uTarget, c.m_uTarget) << c.m_pcWhat;
    EXPECT_EQ(controller.m_iMode, c.m_iMode) << c.m_pcWhat;
    // Only the complete mode message expects a mode other than 0, so the changed mark must be set
    // in that row and stay clear in all others, the short mode message included.
    EXPECT_EQ(controller.m_bModeChanged, c.m_iMode != 0) << c.m_pcWhat;
  }
  // This agent keeps the flags of its construction and receives both messages in turn. The exact
  // comparison below shows that the two bits add up and that no other bit was set to begin with.
  BH_AIAgent_Human agent(kOwner);
  for (uint16_t id : {kBHMsgControllerFlag3On, kBHMsgControllerSpecialOn}) {
    const Kovan_Message message = Message(id, {});
    agent.HandleMessage(&message);
  }
  EXPECT_EQ(agent.GetController().m_uFlags, kBHControllerObjectNear | kBHControllerSpecial);
}

// A root that keeps the ids it is given and answers as told.
class RecordingRoot : public Zell_Behaviour {
 public:
  // The type is the test's choice, so the same class can pose as the combat root or as some other
  // root when the agent looks at the type.
  RecordingRoot(int32_t type, Zell_Agent* owner, bool answer) : Zell_Behaviour(type, owner), m_bAnswer(answer) {}
  bool HandleMessage(const Kovan_Message* message) override {
    // Only the id is kept, not the message pointer, because the message belongs to whoever sent
    // it.
    m_auIds.push_back(message->m_uId);
    return m_bAnswer;
  }
  std::vector<uint16_t> m_auIds;

 private:
  bool m_bAnswer;
};

// Three ways of passing a message on are told apart. Orders and cues count as handled whatever the
// root answers, queries return the root's own answer, and the last message is reported as handled
// in either case but reaches the root only if that is the combat behaviour.
TEST_F(AIAgentKindsTest, CombatMessagesGoToTheTopBehaviourAndOneOnlyToTheCombatRoot) {
  struct Case {
    const char* m_pcWhat;
    int32_t m_iRoot;  // -1 none
    bool m_bAnswer;
    uint16_t m_uId;
    bool m_bDelivered;
    bool m_bHandled;
  };
  // Take the row with type 100 and the root-only message: the root would answer true but must
  // receive nothing, while the agent still reports true. With no behaviour at all a query has
  // nobody to answer it and comes back false.
  const Case cases[] = {
      {"order", 100, false, kBHMsgCombatOrder, true, true},
      {"cue", 100, false, kBHMsgCombatCue, true, true},
      {"query answered", 100, true, kBHMsgCombatQuery, true, true},
      {"query unanswered", 100, false, kBHMsgCombatQueryOther, true, false},
      {"query without a behaviour", -1, true, kBHMsgCombatQuery, false, false},
      {"combat root's own, other root", 100, true, kBHMsgCombatRootOnly, false, true},
      {"combat root's own", kBHBehaviourCombat, false, kBHMsgCombatRootOnly, true, true},
  };
  for (const Case& c : cases) {
    BH_AIAgent_Human agent(kOwner);
    RecordingRoot* root = nullptr;
    if (c.m_iRoot >= 0) {
      // The pointer is kept only to read the recorded ids. The root belongs to the agent once it
      // is appended, so it is not deleted here.
      root = new RecordingRoot(c.m_iRoot, &agent, c.m_bAnswer);
      // The root has to be started before it is appended.
      ASSERT_TRUE(root->StartTree());
      agent.AppendBehaviour(root);
    }
    const Kovan_Message message = Message(c.m_uId, {});
    EXPECT_EQ(agent.HandleMessage(&message), c.m_bHandled) << c.m_pcWhat;
    // Without a root there is no record of deliveries to look at; that row checks the agent's
    // answer alone.
    if (root != nullptr) {
      EXPECT_EQ(root->m_auIds.size(), c.m_bDelivered ? 1u : 0u) << c.m_pcWhat;
    }
  }
}

// Orders and queries are taken from machine 0 only, while a cue passes from any sender in the
// table. A refused message is answered with true as well, so the delivery and the counter are what
// tell the cases apart.
TEST_F(AIAgentKindsTest, NodeOrdersAndQueriesFromAnotherMachineAreRefusedAndCounted) {
  struct Case {
    uint16_t m_uId;
    int32_t m_iMachine;
    bool m_bDelivered;
  };
  const Case cases[] = {
      {kBHMsgCombatOrder, 1, false}, {kBHMsgCombatQuery, 3, false}, {kBHMsgCombatCue, 1, true},
      {kBHMsgCombatOrder, 0, true},  {kBHMsgCombatQuery, 0, true},
  };
  for (const Case& c : cases) {
    BH_AIAgent_Human agent(kOwner);
    auto* root = new RecordingRoot(100, &agent, true);
    ASSERT_TRUE(root->StartTree());
    agent.AppendBehaviour(root);
    Kovan_Message message = Message(c.m_uId, Kovan_ByteWriter().U32(0).U32(101251).Bytes());
    message.m_iSenderMachine = c.m_iMachine;
    // The counter is static and shared by all agents, so earlier tests may have raised it. Only
    // the difference from this reading counts.
    const uint32_t refusedBefore = BH_AIAgent::GetRefusedRemoteChanges();
    EXPECT_TRUE(agent.HandleMessage(&message));
    EXPECT_EQ(root->m_auIds.size(), c.m_bDelivered ? 1u : 0u) << std::hex << c.m_uId << " from " << c.m_iMachine;
    EXPECT_EQ(BH_AIAgent::GetRefusedRemoteChanges(), refusedBefore + (c.m_bDelivered ? 0u : 1u));
  }
}

// Sends three alarms to one agent: a complete one from machine 2, a local one cut to a single
// byte, and a complete local one. Only the first may raise the counter, because that counts remote
// refusals and not short payloads.
TEST_F(AIAgentKindsTest, AnAlarmFromAnotherMachineOrWithoutItsSourceIsRefused) {
  BH_AIAgent_Human agent(kOwner);
  const Kovan_Bytes source = Kovan_ByteWriter().U32(102101).Bytes(), cut = Kovan_ByteWriter().U8(1).Bytes();
  Kovan_Message remote = Message(kBHMsgAlarm, source);
  remote.m_iSenderMachine = 2;
  const uint32_t refusedBefore = BH_AIAgent::GetRefusedRemoteChanges();
  EXPECT_TRUE(agent.HandleMessage(&remote));
  EXPECT_EQ(BH_AIAgent::GetRefusedRemoteChanges(), refusedBefore + 1);
  const Kovan_Message shortAlarm = Message(kBHMsgAlarm, cut);
  EXPECT_TRUE(agent.HandleMessage(&shortAlarm));
  const Kovan_Message local = Message(kBHMsgAlarm, source);
  EXPECT_TRUE(agent.HandleMessage(&local));
  EXPECT_EQ(BH_AIAgent::GetRefusedRemoteChanges(), refusedBefore + 1);
  EXPECT_TRUE(agent.GetPerception().GetReports().IsEmpty()) << "no such characters";
}

TEST_F(AIAgentKindsTest, TheSoldiersRecordRoundTripsItsTuningMemoryFlagAndWord) {
  BH_AIAgent_Human agent(kOwner);
  Kovan_PropertySet set;
  // Room for the three entries is made before any of them is inserted.
  ASSERT_TRUE(set.Reserve(3));
  const std::pair<int32_t, Kovan_PropertyVariant> values[] = {
      {1, Kovan_PropertyVariant::FromFloat(7.5f)},
      {21, Kovan_PropertyVariant::FromFloat(30.0f)},  // kept squared
      {39, Kovan_PropertyVariant::FromInt(17)},       // a whole number
  };
  for (const auto& [t, value] : values) {
    Kovan_PropertyEntry entry;
    // The set is searched by the table's key for the tuning value, not by its number T, so the key
    // is looked up first.
    entry.m_uKey = BH_AIHumanTuning_Entry(t).m_uKey;
    entry.m_xValue = value;
    ASSERT_TRUE(set.InsertEntry(entry));
  }
  agent.Configure(set);
  agent.GetPerception().m_uPrimaryTarget = 102102;
  agent.GetPerception().m_iAlarmLevel = 7;
  // Only the number of rules is checked on the copy. The four values inside are covered by the
  // byte comparison at the end.
  agent.GetRules().PushBack({2, 4, 0, 0});
  agent.SetCombatWord(-12);
  agent.SetCombatFlag(true);
  const Kovan_Bytes record = Saved(agent);

  BH_AIAgent_Human copy(kOwner);
  // Reading exactly to the end shows that Save and Load agree on the layout; one field too many or
  // too few would shift everything after it.
  EXPECT_EQ(LoadFrom(copy, record), static_cast<int64_t>(record.size()));
  // Tuning values are numbered from 1, so the loop runs up to and including the count.
  for (int32_t t = 1; t <= kBHHumanTuningCount; ++t) {
    // T42 and T73 are not in the record: the copy keeps its construction values.
    const float expected = t == 42 || t == 73 ? BH_AIHumanTuning().Get(t) : agent.GetTuning().Get(t);
    EXPECT_EQ(copy.GetTuning().Get(t), expected) << "T" << t;
  }
  // The record carries the square of 30 already. Loading must take 900 as it stands, since
  // squaring it again would give 810000.
  EXPECT_EQ(copy.GetTuning().Get(21), 900.0f);
  EXPECT_EQ(copy.GetTuning().Get(39), 17.0f);
  EXPECT_EQ(copy.GetPerception().m_uPrimaryTarget, 102102u);
  EXPECT_EQ(copy.GetPerception().m_iAlarmLevel, 7);
  EXPECT_TRUE(copy.HasPrimaryTarget());
  EXPECT_EQ(copy.GetRules().GetCount(), 1);
  EXPECT_EQ(copy.GetCombatWord(), -12);
  EXPECT_TRUE(copy.GetCombatFlag());
  // Saving the copy gives the same bytes, which also covers fields that no getter above looks at.
  EXPECT_EQ(Saved(copy), record);
}

// Each written tuning value is 1000 + T, so a loaded one is told from the construction one.
Kovan_Bytes HumanRecord(uint32_t version) {
  // The flag and the word are filled in for every version, and the writer is left to lay out what
  // the version has. What the agent shows after loading thus depends on the version alone.
  Kovan_HumanAgentRecordDesc desc;
  desc.m_uVersion = version;
  desc.m_xAgent.m_xAgentRecord = Kovan_AgentRecord_Write({6, 0, {}});
  for (int t = 1; t <= kBHHumanTuningCount; ++t) desc.m_afTuning[t] = 1000.0f + static_cast<float>(t);
  desc.m_uPrimaryTarget = 102103;
  desc.m_bFlag = true;
  desc.m_iWord = 44;
  return Kovan_HumanAgentRecord_Write(desc);
}

// For each version the agent must stop exactly at the record's end, take the values that version
// holds and keep its construction values for the rest.
TEST_F(AIAgentKindsTest, OlderSoldierRecordsCarryTheirVersionsValuesAndAreReadToTheirEnd) {
  struct Case {
    uint32_t m_uVersion;
    std::set<int32_t> m_xLast;  // a value this version reads
    std::set<int32_t> m_xFirstMissing;  // values it does not
    bool m_bFlagAndWord;
  };
  // Version 3, for example, must give T34 = 1034 and T38 = 1038 and leave T39 and T47 as
  // constructed. The versions did not add values in the order of T: T13 is missing up to version 6
  // although T47 is read from version 4 on, and T55 comes with version 11, after T57 in version
  // 10.
  const Case cases[] = {
      {1, {}, {1, 25}, false},         {2, {12, 24}, {25, 35}, false}, {3, {34, 38}, {39, 47}, false},
      {4, {41, 47}, {13}, false},      {5, {47}, {13}, false},         {6, {47}, {13, 48}, false},
      {7, {13, 16}, {48, 52}, false},  {8, {52}, {53}, false},         {9, {54}, {57, 59}, false},
      {10, {57, 59, 60}, {55}, false}, {11, {55, 56, 62}, {63}, false}, {12, {65}, {66}, false},
      {13, {67}, {68}, false},         {14, {68}, {69, 72}, false},    {15, {69, 72}, {}, false},
      {16, {72}, {}, true},
  };
  // Freshly built tuning supplies the expected number for each value a version does not read.
  const BH_AIHumanTuning made;
  for (const Case& c : cases) {
    const Kovan_Bytes record = HumanRecord(c.m_uVersion);
    BH_AIAgent_Human agent(kOwner);
    EXPECT_EQ(LoadFrom(agent, record), static_cast<int64_t>(record.size())) << "version " << c.m_uVersion;
    EXPECT_EQ(agent.GetPerception().m_uPrimaryTarget, 102103u);
    for (int32_t t : c.m_xLast) EXPECT_EQ(agent.GetTuning().Get(t), 1000.0f + t) << c.m_uVersion << " T" << t;
    for (int32_t t : c.m_xFirstMissing) EXPECT_EQ(agent.GetTuning().Get(t), made.Get(t)) << c.m_uVersion << " T" << t;
    // This column governs only the word, which arrives with version 16. The flag is read from
    // version 11 on and is therefore checked against the version number below.
    EXPECT_EQ(agent.GetCombatWord(), c.m_bFlagAndWord ? 44 : 0) << c.m_uVersion;
    EXPECT_EQ(agent.GetCombatFlag(), c.m_uVersion >= 11) << c.m_uVersion;
  }
}

TEST_F(AIAgentKindsTest, WholeNumberValuesBeyondAFloatAreWrittenBackAsTheLargestItHolds) {
  Kovan_HumanAgentRecordDesc desc;
  desc.m_xAgent.m_xAgentRecord = Kovan_AgentRecord_Write({6, 0, {}});
  // The largest 32-bit word, 4294967295, has no exact float and rounds up to 2^32. That float no
  // longer fits a 32-bit word, so Save has to cap it at the next float below: 2^32 - 256 =
  // 4294967040.
  desc.m_afTuning[39] = 4294967296.0f;  // written as the largest word, read back as 2^32
  desc.m_afTuning[40] = 17.0f;
  BH_AIAgent_Human agent(kOwner);
  const Kovan_Bytes record = Kovan_HumanAgentRecord_Write(desc);
  ASSERT_EQ(LoadFrom(agent, record), static_cast<int64_t>(record.size()));
  BH_AIAgent_Human copy(kOwner);
  // The cap is applied while saving, so it becomes visible only after a second trip through a
  // record.
  LoadFrom(copy, Saved(agent));
  EXPECT_EQ(copy.GetTuning().Get(39), 4294967040.0f);
  EXPECT_EQ(copy.GetTuning().Get(40), 17.0f);
}

TEST_F(AIAgentKindsTest, ASoldierRecordIsRefusedByADeactivatedAgentOrOfAnUnknownVersion) {
  const Kovan_Bytes record = HumanRecord(16);
  BH_AIAgent_Human deactivated(kOwner);
  // Activation followed by deactivation is what makes the agent refuse. A newly built agent that
  // was never activated takes records, as the tests above rely on.
  deactivated.Activate();
  deactivated.Deactivate();
  LoadFrom(deactivated, record);
  EXPECT_FALSE(deactivated.HasComponents());
  EXPECT_EQ(deactivated.GetPerception().m_uPrimaryTarget, kBHNoTarget);
  EXPECT_EQ(deactivated.GetCombatWord(), 0);
  // Activated again, it takes the record.
  deactivated.Activate();
  LoadFrom(deactivated, record);
  EXPECT_EQ(deactivated.GetCombatWord(), 44);
  deactivated.Deactivate();

  // The known versions run from 1 to 16; these two lie just outside either end.
  for (uint32_t version : {0u, 17u}) {
    Kovan_Bytes unknown = record;
    // The version is the record's first word, low byte first. As 16 fits in one byte, the other
    // three are zero and changing this byte changes the whole number.
    unknown[0] = static_cast<uint8_t>(version);
    BH_AIAgent_Human agent(kOwner);
    LoadFrom(agent, unknown);
    EXPECT_EQ(agent.GetPerception().m_uPrimaryTarget, kBHNoTarget) << version;
    EXPECT_EQ(agent.GetCombatWord(), 0) << version;
  }
}

TEST_F(AIAgentKindsTest, BasicAndSentryRecordsAreAWordAndTheGameAgentsRecord) {
  Kovan_GameAgentRecordDesc desc;
  // Neither kind makes a type of the soldier's: a record naming one is read no further
  // than its behaviours.
  desc.m_axRules = {{2, 7, 102104, 0}};
  desc.m_xAgentRecord = Kovan_AgentRecord_Write({6, 0, {{kBHBehaviourFinishAtOnce, 1, 3, {}}}});
  // Written while the description still names a behaviour these kinds cannot make. The next line
  // empties the behaviour list, so the two records differ in that alone and carry the same rule.
  const Kovan_Bytes refused = Kovan_RootedAgentRecord_Write(desc);
  desc.m_xAgentRecord = Kovan_AgentRecord_Write({6, 0, {}});
  const Kovan_Bytes written = Kovan_RootedAgentRecord_Write(desc);
  for (int32_t kind : {kBHAgentKindBasic, kBHAgentKindStationary}) {
    BH_AIAgent* agent = BH_AIAgent_Make(kind, kOwner);
    ASSERT_NE(agent, nullptr);
    // Stopping short of the end is the sign of refusal: the bytes after the behaviours stay
    // unread.
    EXPECT_LT(LoadFrom(*agent, refused), static_cast<int64_t>(refused.size())) << kind;
    EXPECT_EQ(agent->GetTopBehaviour(), nullptr) << kind;
    EXPECT_EQ(LoadFrom(*agent, written), static_cast<int64_t>(written.size())) << kind;
    // One rule, not two: the refused record ended before its rules were reached, so this one comes
    // from the complete record.
    EXPECT_EQ(agent->GetRules().GetCount(), 1);
    EXPECT_EQ(Saved(*agent), written) << kind;
    delete agent;
  }
}

class SoldierActivationTest : public AIAgentKindsTest {
 protected:
  // A soldier with an agent, of the given resource, as the level brings it.
  static BH_AIAgent_Human* PlaceSoldier(uint32_t resource);
};

// Builds a level chunk with one soldier and returns the agent his actor owns, or null if the actor
// is missing or its agent is of another class. The resource becomes the entity's set hash, which
// is how his tuning is found when he is configured.
BH_AIAgent_Human* SoldierActivationTest::PlaceSoldier(uint32_t resource) {
  Kovan_ActorRecordDesc record;
  record.m_xServer = BH_Test_ServerRecord(0.0f, 100.0f);
  record.m_xServer.m_xPhysics.m_xEntity.m_uSetHash = resource;
  record.m_xServer.m_xPhysics.m_xEntity.m_uCategoryHash = kBHActorCategory;
  // The flag announces the agent block filled in below; the two go together.
  record.m_xServer.m_xPhysics.m_uObjectFlags |= kKovanObjHasAgent;
  record.m_xServer.m_xPhysics.m_xAgentBlock =
      Kovan_TypesAgentRecord_Write(0x802C, Kovan_AgentRecord_Write({6, 0, {{kBHBehaviourFinishAtOnce, 1, 3, {}}}}));
  Kovan_ChunkWriter chunks;
  Kovan_EntityChunk_Add(chunks, 0, kOwner, 0x802C, Kovan_CombatHumanRecord_Write(Kovan_HumanRecord_OnActor(record)));
  Load(chunks.Finish());
  const BH_Actor* actor = BH_ServerActor_Find(kOwner);
  return actor != nullptr ? dynamic_cast<BH_AIAgent_Human*>(actor->GetAgent()) : nullptr;
}

TEST_F(SoldierActivationTest, ASoldierEnabledAgainTakesItsResourcesTuningAndStartsItsCombatRoot) {
  constexpr uint32_t kResource = 0x6163;
  Kovan_PropertySetDesc set;
  // This hash must equal the resource given to PlaceSoldier, or the soldier would find no set and
  // keep the default for T68.
  set.m_uSetHash = kResource;
  set.m_axEntries = {Kovan_PropertyEntry_Make(BH_AIHumanTuning_Entry(68).m_uKey, Kovan_PropertyVariant::FromFloat(4.0f))};
  BH_Test_LoadProperties({Kovan_PropertyCategoryDesc{kBHActorCategory, "Actors", {set}, {}}});
  BH_AIAgent_Human* agent = PlaceSoldier(kResource);
  ASSERT_NE(agent, nullptr);
  ASSERT_NE(agent->GetTopBehaviour(), nullptr);
  EXPECT_EQ(agent->GetTopBehaviour()->GetType(), kBHBehaviourFinishAtOnce);  // as loaded: not configured yet
  BH_Actor* actor = BH_ServerActor_Find(kOwner);
  actor->SetEnabled(false);
  // Enabling him again is the step that configures the agent: it reads the set and replaces the
  // loaded behaviour with the combat root.
  actor->SetEnabled(true);
  // The agent is fetched from the actor again, so the checks below do not depend on the earlier
  // pointer still being the current one.
  agent = dynamic_cast<BH_AIAgent_Human*>(actor->GetAgent());
  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(agent->GetTuning().Get(68), 4.0f);
  EXPECT_EQ(agent->GetTuning().Get(69), 2.2f);  // the default where the set has none
  ASSERT_NE(agent->GetTopBehaviour(), nullptr);
  EXPECT_EQ(agent->GetTopBehaviour()->GetType(), kBHBehaviourCombat);
}

}  // namespace
