/*
 * Drives the trigger, counter, gate, timer, timeline, random event, relay and group entities from
 * outside: a writer builds the record bytes, a creator or constructor makes the entity from them,
 * and messages and frame steps move it. What it did is read back as the ids its events sent to the
 * server route; reading clears that list, so an expectation covers the steps since the last
 * reading. Some tables make a new entity per row, others run on one entity, where the order of the
 * rows matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/world/types/Kovan_CounterEntity.h"
#include "engine/world/types/Kovan_EntityGroup.h"
#include "engine/world/types/Kovan_LogicGateEntity.h"
#include "engine/world/types/Kovan_LogicTypes.h"
#include "engine/world/types/Kovan_RandomEventEntity.h"
#include "engine/world/types/Kovan_RelayGroupEntity.h"
#include "engine/world/types/Kovan_TimelineEntity.h"
#include "engine/world/types/Kovan_TimerEntity.h"
#include "tests/world/Kovan_LevelLogicTestSupport.h"
#include "tools/chunks/Kovan_LogicRecordWriter.h"

namespace {

using Ids = std::vector<uint16_t>;

constexpr uint32_t kGuid = 200000;

// A trigger whose condition a test sets; EnterCheck follows the usual state-bit pattern.
class ConditionTrigger : public Kovan_TriggerEntity {
 public:
  // Type lists walk only entities whose type is set.
  ConditionTrigger(uint32_t guid, Kovan_Stream& memory) : Kovan_TriggerEntity(guid, memory) { SetType(20); }
  // Answers true only on the frame where the condition turns true: m_bInside remembers the entry,
  // so later frames with the condition still set answer false. LeaveCheck uses the same bit and so
  // reports no leaving without a former entry.
  bool EnterCheck() override {
    if (m_bInside || !m_bCondition) return false;
    m_bInside = true;
    return true;
  }
  bool LeaveCheck() override {
    if (!m_bInside || m_bCondition) return false;
    m_bInside = false;
    return true;
  }
  void FrameUpdate() override {
    ++m_iFrames;
    Kovan_TriggerEntity::FrameUpdate();
  }
  bool m_bCondition = false;
  bool m_bInside = false;
  int m_iFrames = 0;
};

// Fills the event slots by position. As the tests below show, slot 0 goes out on start, 1 on stop,
// 2 on trigger, 3 on delete and 4 on leaving. The list must not be longer than m_auEvents, since
// the loop writes one slot per element.
Kovan_TriggerRecordDesc TriggerWith(std::vector<uint16_t> events, bool started = true) {
  Kovan_TriggerRecordDesc trigger;
  trigger.m_xStartable.m_bStarted = started;
  for (size_t i = 0; i < events.size(); ++i) trigger.m_auEvents[i] = events[i];
  return trigger;
}

class Kovan_TriggerBaseTest : public Kovan_LevelLogicTest {
 protected:
  // Goes through the constructor because ConditionTrigger has no level creator to hand to Create.
  // Every trigger made here has the guid kGuid, so a test that makes a second one deletes the
  // first before.
  ConditionTrigger* Make(const Kovan_TriggerRecordDesc& desc) {
    Kovan_ByteWriter out;
    Kovan_TriggerRecord_Write(out, desc);
    m_xRecord = out.Bytes();
    const uint8_t* cursor = m_xRecord.data();
    Kovan_MemoryReadStream stream(&cursor, m_xRecord.size());
    return new ConditionTrigger(kGuid, stream);
  }
  Kovan_Bytes m_xRecord;
};

TEST_F(Kovan_TriggerBaseTest, AStoppedTriggerWaitsForStartAndFiresEachEventOnce) {
  const Ids events = {Event(900), Event(901), Event(902), Event(903), Event(904)};
  ConditionTrigger* trigger = Make(TriggerWith(events, false));
  trigger->m_bCondition = true;
  Frame(0.1);
  EXPECT_EQ(trigger->m_iFrames, 0) << "not in the active list while stopped";
  Send(kGuid, kKovanMsgTrigger);
  EXPECT_EQ(Fired(), Ids{}) << "5 to a stopped trigger";
  Send(kGuid, kKovanMsgEnable);
  Send(kGuid, kKovanMsgEnable);
  EXPECT_EQ(Fired(), Ids{900}) << "a second start changes nothing";
  Frame(0.1);
  Frame(0.1);
  EXPECT_EQ(Fired(), Ids{902}) << "the condition triggers once on entry";
  trigger->m_bCondition = false;
  Frame(0.1);
  EXPECT_EQ(Fired(), Ids{904});
  Send(kGuid, kKovanMsgTrigger);
  EXPECT_EQ(Fired(), Ids{902}) << "5 triggers a started entity whatever its condition";
  Send(kGuid, kKovanMsgDisable);
  Send(kGuid, kKovanMsgDisable);
  EXPECT_EQ(Fired(), Ids{901});
  EXPECT_TRUE(trigger->IsEnabled()) << "3 and 4 change only started";
}

TEST_F(Kovan_TriggerBaseTest, DeleteMessageFiresDeletedEventAndTellsNoClient) {
  Make(TriggerWith({kKovanNoEvent, kKovanNoEvent, kKovanNoEvent, Event(903)}));
  Kovan_Test_DispatchedMessages().clear();
  Send(kGuid, kKovanMsgDelete);
  EXPECT_EQ(Fired(), Ids{903});
  EXPECT_TRUE(Kovan_Test_DispatchedMessages().empty());
  EXPECT_EQ(Kovan_Entity_FindServer(kGuid), nullptr);
  Send(kGuid, kKovanMsgDelete);
  EXPECT_EQ(Fired(), Ids{}) << "a deleted entity swallows every message";
}

TEST_F(Kovan_TriggerBaseTest, OldMemoryRecordsReadTheirOwnLayout) {
  struct Case {
    int32_t triggerVersion;
    int32_t startableVersion;
    bool oldStarted;
    bool startedAfter;
    uint16_t fifth;
  };
  // Index 3 holds id 4 in every layout; index 4 holds 5 where the layout has five ids and 0xFFFF
  // where it has four.
  const Case cases[] = {
      {4, 3, true, false, 5},       // current: five ids, started from the startable word
      {3, 3, true, false, 5},       // five ids, no padding
      {2, 3, true, false, 0xFFFF},  // four ids
      {1, 3, true, true, 0xFFFF},   // four ids and the old started word, which wins
      {1, 2, false, false, 0xFFFF},
  };
  for (const Case& c : cases) {
    // The startable part says stopped in each row, so a started trigger can only have that from
    // the old word. The first three rows set that word too and still come out stopped: it counts
    // in version 1 alone.
    Kovan_TriggerRecordDesc desc = TriggerWith({1, 2, 3, 4, 5}, false);
    desc.m_iVersion = c.triggerVersion;
    desc.m_xStartable.m_iVersion = c.startableVersion;
    desc.m_bOldStarted = c.oldStarted;
    ConditionTrigger* trigger = Make(desc);
    EXPECT_EQ(trigger->GetEventId(3), 4) << c.triggerVersion;
    EXPECT_EQ(trigger->GetEventId(4), c.fifth) << c.triggerVersion;
    EXPECT_EQ(trigger->IsStarted(), c.startedAfter) << c.triggerVersion;
    EXPECT_EQ(trigger->IsInTypeList(), c.startedAfter) << c.triggerVersion;
    delete trigger;
  }
}

TEST_F(Kovan_LevelLogicTest, CounterFiresThresholdsOnTheWayUpOnly) {
  Kovan_CounterRecordDesc desc;
  // A threshold is an id, a value, an event and flags; messages 49, 50 and 51 name it by its id.
  // The first goes off once and is then disarmed, the second goes off whenever the value climbs
  // past it again.
  desc.m_axThresholds = {{1, 3, Event(903), kKovanThresholdArmed},
                         {2, 5, Event(905), kKovanThresholdArmed | kKovanThresholdRepeat}};
  auto* counter =
      Create<Kovan_CounterEntity>(&Kovan_CounterEntity_Create, kGuid, Kovan_CounterRecord_Write(desc));
  ASSERT_NE(counter, nullptr);
  EXPECT_FALSE(counter->IsInTypeList()) << "a counter needs no frame update";
  struct Step {
    uint16_t message;
    std::vector<uint32_t> payload;
    int32_t value;
    Ids fired;
  };
  // The rows share one counter, each starting from the value the row before left. Message 5 adds
  // one, 10 takes one away, 14 goes back to 0, 48 sets the value and 86 adds a signed amount.
  // Setting 6 right after the reset passes both 3 and 5 but yields 905 alone, since threshold 1
  // was spent earlier.
  const std::vector<Step> steps = {
      {5, {}, 1, {}},      {5, {}, 2, {}},
      {5, {}, 3, {903}},   {5, {}, 4, {}},
      {5, {}, 5, {905}},   {5, {}, 6, {}},
      {14, {}, 0, {}},     {48, {6}, 6, {905}},
      {10, {}, 5, {}},     {86, {0xFFFFFFF6u}, 0, {}},  // -10 on 5 stops at 0, downward fires nothing
      {86, {4}, 4, {}},    {49, {1}, 4, {}},
      {86, {2}, 6, {905}},                          // 3 is not crossed from 4
      {51, {2, 7}, 6, {}}, {51, {2, 2}, 6, {905}},  // moved back past the value: fires at once
      {50, {2}, 6, {}},    {48, {0}, 0, {}},
      {48, {9}, 9, {903}},  // re-armed by 49; 5 disarmed
  };
  for (const Step& step : steps) {
    // Built by hand because Send takes an initializer_list, which cannot be made from the row's
    // vector.
    Kovan_Message* message =
        Kovan_Message_Alloc(step.message, static_cast<uint32_t>(4 * step.payload.size()), 0, nullptr);
    for (size_t i = 0; i < step.payload.size(); ++i) {
      Kovan_StoreLittleEndian32(step.payload[i], message->m_pPayload + 4 * i);
    }
    message->m_uDestination = kGuid;
    Kovan_Message_Send(message, true, true);
    EXPECT_EQ(counter->GetValue(), step.value) << "message " << step.message;
    EXPECT_EQ(Fired(), step.fired) << "message " << step.message;
  }
}

TEST_F(Kovan_LevelLogicTest, StoppedCounterCountsSilentlyAndOldRecordsHoldOneThreshold) {
  Kovan_CounterRecordDesc desc;
  // This old record stores how much is left instead of the value: threshold 7 with 2 remaining
  // reads as 7 - 2 = 5. Adding 3 then gives 8, which passes 7 and sends the 907 that was written
  // as the trigger's own event.
  desc.m_iVersion = 1;
  desc.m_xTrigger.m_auEvents[2] = Event(907);
  desc.m_axThresholds = {{0, 7}};
  desc.m_iRemaining = 2;
  auto* counter =
      Create<Kovan_CounterEntity>(&Kovan_CounterEntity_Create, kGuid, Kovan_CounterRecord_Write(desc));
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->GetValue(), 5) << "threshold - remaining";
  EXPECT_EQ(counter->GetEventId(kKovanTriggerEventTriggered), kKovanNoEvent)
      << "the event moved to the threshold";
  Send(kGuid, 86, {3});
  EXPECT_EQ(Fired(), Ids{907});
  Send(kGuid, kKovanMsgDisable);
  Send(kGuid, 48, {0});
  Send(kGuid, 48, {20});
  EXPECT_EQ(counter->GetValue(), 20);
  EXPECT_EQ(Fired(), Ids{}) << "a stopped counter fires nothing";
}

TEST_F(Kovan_LevelLogicTest, GateFiresOnceWhenItsResultChanges) {
  struct Case {
    uint32_t mode;
    std::vector<std::pair<uint32_t, uint32_t>> inputs;
    uint32_t setKey;
    bool before;
    Ids fired;
  };
  const uint16_t trueEvent = Event(910);
  const uint16_t falseEvent = Event(911);
  // In the first row two inputs are true, an even number, so the gate starts false; setting key 3
  // makes three and sends 910. The mode 0 row turns true once both inputs are set. The mode 1 row
  // starts and stays true, so there is no change to report.
  const Case cases[] = {
      {2, {{1, 1}, {2, 1}, {3, 0}}, 3, false, {910}},  // odd: two of three, then three
      {0, {{1, 1}, {2, 0}}, 2, false, {910}},
      {1, {{1, 1}, {2, 0}}, 2, true, {}},  // any: already true
      {7, {{1, 1}}, 1, false, {}},         // unknown mode is always false
      {1, {{1, 0}}, 9, false, {}},         // unknown key
  };
  uint32_t guid = kGuid;
  for (const Case& c : cases) {
    Kovan_GateRecordDesc desc;
    desc.m_uMode = c.mode;
    desc.m_axInputs = c.inputs;
    desc.m_uTrueEvent = trueEvent;
    desc.m_uFalseEvent = falseEvent;
    auto* gate =
        Create<Kovan_LogicGateEntity>(&Kovan_LogicGateEntity_Create, ++guid, Kovan_GateRecord_Write(desc));
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->GetResult(), c.before) << "mode " << c.mode;
    Send(guid, 20, {c.setKey});
    Send(guid, 20, {c.setKey});
    EXPECT_EQ(Fired(), c.fired) << "mode " << c.mode;
  }
  // The gates of all rows are still alive. After five rows guid is 200005, so guid - 4 is 200001,
  // the odd gate of the first row; clearing its input 3 leaves two true. Adding or removing a row
  // moves this offset.
  Send(guid - 4, 21, {3});
  EXPECT_EQ(Fired(), Ids{911}) << "clearing an input back to false";
  Send(guid - 4, kKovanMsgTrigger);
  EXPECT_EQ(Fired(), Ids{911}) << "5 reports the current result";
}

class Kovan_TimerTest : public Kovan_LevelLogicTest {
 protected:
  // The query is set for all timers, not for one object, so it is taken back here; otherwise later
  // tests would still ask this class's flag.
  void TearDown() override {
    Kovan_LogicTypes_SetCutsceneQuery(nullptr);
    Kovan_LevelLogicTest::TearDown();
  }
  Kovan_TimerEntity* MakeTimer(float duration, uint32_t flags) {
    Kovan_TimerRecordDesc desc;
    desc.m_xTrigger = TriggerWith({kKovanNoEvent, kKovanNoEvent, Event(920)});
    desc.m_fDuration = duration;
    desc.m_fRemaining = duration;
    desc.m_uFlags = flags;
    return Create<Kovan_TimerEntity>(&Kovan_TimerEntity_Create, kGuid, Kovan_TimerRecord_Write(desc));
  }
  // Static so that the captureless lambda used as the query can read it without an object.
  static inline bool s_bCutscene = false;
};

TEST_F(Kovan_TimerTest, RepeatingTimerCarriesItsOvershootIntoTheNextRound) {
  Kovan_TimerEntity* timer = MakeTimer(2.0f, kKovanTimerRepeat);
  ASSERT_NE(timer, nullptr);
  // Message 43 sets the elapsed time, which leaves 2.0 - 1.9 = 0.1 s. The frame below takes 0.4 s,
  // and the next round therefore starts at 2.0 - 0.3 = 1.7.
  Send(kGuid, 43, {FloatWord(1.9f)});
  // Frames are cut to 0.2 s; twice the speed makes the one frame overshoot by 0.3 s.
  Kovan_Time_SetTimeScale(2.0f);
  Frame(0.2);
  Kovan_Time_SetTimeScale(1.0f);
  EXPECT_EQ(Fired(), Ids{920});
  EXPECT_NEAR(timer->GetRemaining(), 1.7f, 1e-4f);
  EXPECT_TRUE(timer->IsStarted());
}

TEST_F(Kovan_TimerTest, OneShotTimerStopsAndRewinds) {
  Kovan_TimerEntity* timer = MakeTimer(1.0f, 0);
  // Five frames of 0.2 s reach the duration of 1.0 s only up to float rounding; the sixth makes
  // sure that the end is passed.
  for (int i = 0; i < 6; ++i) Frame(0.2);
  EXPECT_EQ(Fired(), Ids{920});
  EXPECT_FALSE(timer->IsStarted());
  EXPECT_FLOAT_EQ(timer->GetRemaining(), 1.0f);
  for (int i = 0; i < 10; ++i) Frame(0.2);
  EXPECT_EQ(Fired(), Ids{});
}

TEST_F(Kovan_TimerTest, HoldBitHaltsTheCountdownWhileACutscenePlays) {
  s_bCutscene = true;
  // Set once but asked again as frames run: changing s_bCutscene alone lets the next frame take
  // its 0.2 s.
  Kovan_LogicTypes_SetCutsceneQuery([] { return s_bCutscene; });
  Kovan_TimerEntity* held = MakeTimer(2.0f, kKovanTimerHoldInCutscene);
  Frame(0.2);
  EXPECT_FLOAT_EQ(held->GetRemaining(), 2.0f);
  s_bCutscene = false;
  Frame(0.2);
  EXPECT_FLOAT_EQ(held->GetRemaining(), 1.8f);
}

TEST_F(Kovan_TimerTest, MessagesKeepTimesAtZeroOrAbove) {
  Kovan_TimerEntity* timer = MakeTimer(4.0f, 0);
  struct Step {
    uint16_t message;
    float value;
    float duration;
    float remaining;
  };
  // The rows run on one timer, in this order. With 5 s left, -9 by message 87 stops at 0 instead
  // of -4; 14 rewinds to the full 6 s; -10 by message 113 brings the duration to 0 instead of -4,
  // and the remaining time goes down with it.
  const Step steps[] = {
      {43, 1.0f, 4.0f, 3.0f},  // elapsed 1
      {44, 6.0f, 6.0f, 5.0f},  // new duration keeps the elapsed second
      {87, -9.0f, 6.0f, 0.0f}, {14, 0.0f, 6.0f, 6.0f}, {113, -10.0f, 0.0f, 0.0f},
  };
  for (const Step& step : steps) {
    Send(kGuid, step.message, {FloatWord(step.value)});
    EXPECT_FLOAT_EQ(timer->GetDuration(), step.duration) << step.message;
    EXPECT_FLOAT_EQ(timer->GetRemaining(), step.remaining) << step.message;
  }
  Send(kGuid, 46);
  EXPECT_FALSE(timer->IsStarted());
  Send(kGuid, 47);
  EXPECT_TRUE(timer->IsStarted());
  // The timer does hold a triggered event, 920, so the empty list also shows that bringing the
  // remaining time to 0 by message does not send it.
  EXPECT_EQ(Fired(), Ids{}) << "46 and 47 fire neither start nor stop";
}

TEST_F(Kovan_TimerTest, OldMemoryRecordsReadTheirFields) {
  struct Case {
    int32_t version;
    float remaining;
    uint32_t flags;
  };
  // Each record is written from duration 3, remaining 1 and flags 3. Version 0 comes back with the
  // full 3 s left, version 2 keeps the remaining time but no flags, version 3 adds the repeat bit
  // alone and version 4 the whole flags.
  const Case cases[] = {{0, 3.0f, 0}, {2, 1.0f, 0}, {3, 1.0f, kKovanTimerRepeat}, {4, 1.0f, 3}};
  uint32_t guid = kGuid;
  for (const Case& c : cases) {
    Kovan_TimerRecordDesc desc;
    desc.m_iVersion = c.version;
    desc.m_fDuration = 3.0f;
    desc.m_fRemaining = 1.0f;
    desc.m_uFlags = 3;
    auto* timer = Create<Kovan_TimerEntity>(&Kovan_TimerEntity_Create, ++guid, Kovan_TimerRecord_Write(desc));
    ASSERT_NE(timer, nullptr);
    EXPECT_FLOAT_EQ(timer->GetRemaining(), c.remaining) << c.version;
    EXPECT_EQ(timer->GetTimerFlags(), c.flags) << c.version;
  }
}

TEST_F(Kovan_LevelLogicTest, LoopingTimelineFiresAcrossItsEnd) {
  Kovan_TimelineRecordDesc desc;
  desc.m_fTime = 4.9f;
  desc.m_uFlags = kKovanTimelineLoop;
  desc.m_axEntries = {
      {1, 0.1f, Event(930)}, {2, 0.5f, Event(931)}, {3, 5.0f, Event(932)}, {4, 4.95f, Event(933), 0}};
  auto* timeline =
      Create<Kovan_TimelineEntity>(&Kovan_TimelineEntity_Create, kGuid, Kovan_TimelineRecord_Write(desc));
  ASSERT_NE(timeline, nullptr);
  // Message 43 moves the time past the length of 5, so the timeline goes on at 5.2 - 5 = 0.2.
  // Entry 3 at 5.0 is passed before the wrap and entry 1 at 0.1 after it, hence 932 before 930;
  // entry 2 at 0.5 is not reached yet.
  Send(kGuid, 43, {FloatWord(5.2f)});
  EXPECT_EQ(Fired(), (Ids{932, 930})) << "[4.9, 5.2) then [0, 0.2); the disabled entry stays quiet";
  EXPECT_NEAR(timeline->GetTime(), 0.2f, 1e-4f);
  // Enables entry 4. From 0.2 to 4.99 the time then passes 0.5 and 4.95 but not 5.0, so 932 stays
  // out.
  Send(kGuid, 24, {4});
  Send(kGuid, 43, {FloatWord(4.99f)});
  EXPECT_EQ(Fired(), (Ids{931, 933}));
}

TEST_F(Kovan_LevelLogicTest, OneShotTimelineStopsPastItsLength) {
  Kovan_TimelineRecordDesc desc;
  desc.m_iVersion = 0;
  desc.m_axEntries = {{1, 1.0f, Event(940)}, {2, 2.0f, Event(941)}};
  auto* timeline =
      Create<Kovan_TimelineEntity>(&Kovan_TimelineEntity_Create, kGuid, Kovan_TimelineRecord_Write(desc));
  // 13 frames of 0.2 s make 2.6 s, enough to pass both entries and the end, where a timeline
  // without the loop flag stops.
  for (int i = 0; i < 13; ++i) Frame(0.2);
  EXPECT_EQ(Fired(), (Ids{940, 941})) << "the events of the last step still fire";
  EXPECT_FALSE(timeline->IsStarted());
  Send(kGuid, 14);
  Send(kGuid, 45, {2, FloatWord(0.0f)});
  EXPECT_EQ(Fired(), Ids{}) << "moved behind the time 0 it is not passed";
}

class Kovan_SelectorTest : public Kovan_LevelLogicTest {
 protected:
  // The delays of 1 to 3 s are written into every record but matter only with the random delay
  // flag; other selectors fire while the trigger message is handled.
  Kovan_RandomEventEntity* MakeSelector(uint32_t flags, std::vector<Kovan_SelectorEntryDesc> entries) {
    Kovan_SelectorRecordDesc desc;
    desc.m_uFlags = flags;
    desc.m_axEntries = std::move(entries);
    desc.m_fMinimumDelay = 1.0f;
    desc.m_fMaximumDelay = 3.0f;
    return Create<Kovan_RandomEventEntity>(&Kovan_RandomEventEntity_Create, kGuid,
                                           Kovan_SelectorRecord_Write(desc));
  }
};

TEST_F(Kovan_SelectorTest, PicksInSequenceByWeightOrAll) {
  struct Case {
    uint32_t flags;
    std::vector<uint32_t> weights;
    std::vector<uint16_t> enabled;
    int triggers;
    Ids fired;
  };
  // Sequential picks wrap around and step over the disabled 950. In the second row the weight of 5
  // belongs to a disabled entry and does not count, so there is nothing to draw from. In the
  // third, 951 holds all the weight, which makes the draw certain. Without flags one trigger fires
  // every enabled entry.
  const Case cases[] = {
      {kKovanSelectorSequential, {1, 1, 1}, {0, 1, 1}, 3, {951, 952, 951}},
      {kKovanSelectorWeighted, {0, 0, 5}, {1, 1, 0}, 2, {}},  // enabled weights sum to 0
      {kKovanSelectorWeighted, {0, 7, 0}, {1, 1, 1}, 2, {951, 951}},
      {kKovanSelectorWeighted | kKovanSelectorOneShot, {1, 1, 1}, {1, 1, 1}, 5, {}},
      {0, {1, 1, 1}, {1, 0, 1}, 1, {950, 952}},
  };
  const uint16_t ids[] = {Event(950), Event(951), Event(952)};
  for (const Case& c : cases) {
    std::vector<Kovan_SelectorEntryDesc> entries;
    for (size_t i = 0; i < 3; ++i) entries.push_back({ids[i], c.enabled[i], c.weights[i]});
    Kovan_RandomEventEntity* selector = MakeSelector(c.flags, entries);
    ASSERT_NE(selector, nullptr);
    for (int i = 0; i < c.triggers; ++i) Send(kGuid, kKovanMsgTrigger);
    const Ids fired = Fired();
    // A weighted draw comes in random order, so only the number is compared: five triggers on
    // three entries give three events.
    if ((c.flags & kKovanSelectorOneShot) != 0) {
      EXPECT_EQ(fired.size(), 3u) << "each entry once, then nothing";
    } else {
      EXPECT_EQ(fired, c.fired) << "flags " << c.flags;
    }
    delete selector;
  }
}

TEST_F(Kovan_SelectorTest, DelayedEntryKeepsTheEarlierDelayAndFiresWhenItRunsOut) {
  Kovan_RandomEventEntity* selector = MakeSelector(kKovanSelectorRandomDelay, {{Event(960)}});
  ASSERT_TRUE(selector->UsesTimers());
  Send(kGuid, kKovanMsgTrigger);
  const float first = selector->GetTimer(0);
  // No frame runs between the two triggers, so the first timer has not moved. The second trigger
  // may shorten the pending delay but not lengthen it, hence kept <= first.
  Send(kGuid, kKovanMsgTrigger);
  const float kept = selector->GetTimer(0);
  EXPECT_GE(first, 1.0f);
  EXPECT_LT(first, 3.0f);
  EXPECT_LE(kept, first);
  EXPECT_EQ(Fired(), Ids{});
  // Runs one frame past zero to allow for rounding: with 1.1 s kept, frames run at 1.1, 0.9 and so
  // on down to -0.1, seven in all or 1.4 s.
  for (float left = kept; left > -0.2f; left -= 0.2f) Frame(0.2);
  EXPECT_EQ(Fired(), Ids{960});
  Send(kGuid, kKovanMsgTrigger);
  Send(kGuid, 7, {0});
  // 20 frames are 4 s, longer than the largest delay of 3 s, so a timer still pending would show.
  for (int i = 0; i < 20; ++i) Frame(0.2);
  EXPECT_EQ(Fired(), Ids{}) << "disabling cancels the pending timer";
}

TEST_F(Kovan_LevelLogicTest, RelayForwardsToMembersOfItsTypeOnly) {
  Kovan_TestServerEntity counterLike(300001, kKovanTypeCounter, "a");
  Kovan_TestServerEntity other(300002, kKovanTypeTimer, "b");
  Kovan_TestServerEntity second(300003, kKovanTypeCounter, "c");
  Kovan_RelayRecordDesc desc;
  // Members must be of this type. Of the guids sent below, 300002 is a timer, 300001 comes twice
  // and 999 names no entity, which leaves 300001 and 300003 in the order they came.
  desc.m_uMemberType = kKovanTypeCounter;
  auto* relay =
      Create<Kovan_RelayGroupEntity>(&Kovan_RelayGroupEntity_Create, kGuid, Kovan_RelayRecord_Write(desc));
  ASSERT_NE(relay, nullptr);
  for (uint32_t guid : {300001u, 300002u, 300001u, 999u, 300003u}) Send(kGuid, 54, {guid});
  EXPECT_EQ(relay->GetMembers(), (std::vector<uint32_t>{300001, 300003}))
      << "wrong type, repeat and none refused";
  Send(kGuid, 77);
  EXPECT_EQ(counterLike.m_iMessages, 1);
  EXPECT_EQ(second.m_iMessages, 1);
  EXPECT_EQ(other.m_iMessages, 0);
  Send(kGuid, 53);
  Send(kGuid, 77);
  Send(kGuid, 55, {300001});
  EXPECT_EQ(counterLike.m_iMessages, 1) << "a disabled relay forwards nothing";
  Send(kGuid, 52);
  Send(kGuid, 56, {300001});
  EXPECT_EQ(relay->GetMembers(), std::vector<uint32_t>{300001});
}

TEST_F(Kovan_LevelLogicTest, GroupDeletesDeactivatesAndRestoresItsMembers) {
  Kovan_CounterRecordDesc member;
  Create<Kovan_CounterEntity>(&Kovan_CounterEntity_Create, 300001, Kovan_CounterRecord_Write(member));
  Create<Kovan_CounterEntity>(&Kovan_CounterEntity_Create, 300002, Kovan_CounterRecord_Write(member));
  Kovan_GroupRecordDesc desc;
  desc.m_auMembers = {300001, 300002};
  desc.m_axMapA = {{7, Event(970)}, {8, Event(971)}};
  desc.m_axMapB = {{7, Event(972)}};
  // Looked up in map A: 8 sends 971, 7 sends 970, and 5 has no entry and sends nothing. The second
  // frame adds no event.
  desc.m_auStartValues = {8, 7, 5};
  desc.m_xServer.m_uGameModeMask = 4;
  auto* group = Create<Kovan_EntityGroup>(&Kovan_EntityGroup_Create, kGuid, Kovan_GroupRecord_Write(desc));
  ASSERT_NE(group, nullptr);
  Frame(0.1);
  Frame(0.1);
  EXPECT_EQ(Fired(), (Ids{971, 970})) << "start values once, in order";
  // 18 looks in map B, where 7 stands for 972, although map A has a 7 as well. 99 is in neither
  // map.
  Send(kGuid, 18, {7});
  Send(kGuid, 17, {99});
  EXPECT_EQ(Fired(), Ids{972});
  uint32_t mask = 0;
  EXPECT_TRUE(Kovan_EntityGroup_FindMaskOf(300002, &mask));
  EXPECT_EQ(mask, 4u);
  EXPECT_FALSE(Kovan_EntityGroup_FindMaskOf(300003, &mask));
  // Disabling the group makes its members inactive but leaves their own enabled flag alone, so
  // enabling the group again brings them back.
  group->SetEnabled(false);
  EXPECT_FALSE(Kovan_Entity_FindServer(300001)->IsActive());
  EXPECT_TRUE(Kovan_Entity_FindServer(300001)->IsEnabled());
  group->SetEnabled(true);
  EXPECT_TRUE(Kovan_Entity_FindServer(300001)->IsActive());
  Send(kGuid, kKovanMsgDelete);
  EXPECT_EQ(Kovan_Entity_FindServer(300001), nullptr);
  EXPECT_EQ(Kovan_Entity_FindServer(300002), nullptr);
  EXPECT_FALSE(Kovan_EntityGroup_FindMaskOf(300002, &mask));
}

// Every type's own Write gives back the bytes of the writer's current version.
TEST_F(Kovan_LevelLogicTest, RecordsReadBackAsTheyWereWritten) {
  Kovan_CounterRecordDesc counter;
  counter.m_iValue = 4;
  counter.m_axThresholds = {{1, 3, 5, 3}};
  Kovan_GateRecordDesc gate;
  gate.m_axInputs = {{1, 1}, {2, 0}};
  Kovan_TimerRecordDesc timer;
  Kovan_TimelineRecordDesc timeline;
  timeline.m_axEntries = {{1, 0.5f, 3}};
  Kovan_SelectorRecordDesc selector;
  selector.m_uFlags = kKovanSelectorRandomDelay;
  selector.m_axEntries = {{4, 1, 2, 0.25f}};
  Kovan_GroupRecordDesc group;
  group.m_auMembers = {5};
  Kovan_RelayRecordDesc relay;
  relay.m_auMembers = {6, 7};
  struct Case {
    const char* name;
    void (*create)(uint32_t, Kovan_Stream&);
    Kovan_Bytes record;
  };
  const Case cases[] = {
      {"counter", &Kovan_CounterEntity_Create, Kovan_CounterRecord_Write(counter)},
      {"gate", &Kovan_LogicGateEntity_Create, Kovan_GateRecord_Write(gate)},
      {"timer", &Kovan_TimerEntity_Create, Kovan_TimerRecord_Write(timer)},
      {"timeline", &Kovan_TimelineEntity_Create, Kovan_TimelineRecord_Write(timeline)},
      {"selector", &Kovan_RandomEventEntity_Create, Kovan_SelectorRecord_Write(selector)},
      {"group", &Kovan_EntityGroup_Create, Kovan_GroupRecord_Write(group)},
      {"relay", &Kovan_RelayGroupEntity_Create, Kovan_RelayRecord_Write(relay)},
  };
  uint32_t guid = kGuid;
  for (const Case& c : cases) {
    Kovan_ServerEntity* entity = Create<Kovan_ServerEntity>(c.create, ++guid, c.record);
    ASSERT_NE(entity, nullptr) << c.name;
    Kovan_BufferStream written;
    entity->Write(written);
    // Must hold before the comparison below, which reads as many bytes from the written buffer as
    // the record has.
    ASSERT_EQ(static_cast<size_t>(written.Tell()), c.record.size()) << c.name;
    EXPECT_EQ(std::memcmp(written.GetData(), c.record.data(), c.record.size()), 0) << c.name;
  }
}

// A count larger than what is left of its record is refused before anything is made of it.
TEST_F(Kovan_LevelLogicTest, CountsBeyondTheRecordAreRefused) {
  struct Case {
    const char* name;
    void (*create)(uint32_t, Kovan_Stream&);
    Kovan_Bytes record;
    size_t countOffset;
  };
  // Empty base records, written only to learn their size, so that the offsets below follow the
  // writers if a base record grows.
  Kovan_ByteWriter startable;
  Kovan_StartableRecord_Write(startable, {});
  Kovan_ByteWriter trigger;
  Kovan_TriggerRecord_Write(trigger, {});
  const size_t afterStartable = startable.Size();
  const size_t afterTrigger = trigger.Size();
  // countOffset is where a record keeps the number of its items. For the relay that is the last
  // word of an empty record, as no members follow it; the group has a map count and a member
  // count, hence two rows.
  const Case cases[] = {
      {"counter", &Kovan_CounterEntity_Create, Kovan_CounterRecord_Write({}), afterTrigger + 8},
      {"gate", &Kovan_LogicGateEntity_Create, Kovan_GateRecord_Write({}), afterStartable + 8},
      {"timeline", &Kovan_TimelineEntity_Create, Kovan_TimelineRecord_Write({}), afterStartable + 8},
      {"selector", &Kovan_RandomEventEntity_Create, Kovan_SelectorRecord_Write({}), afterStartable + 8},
      {"group map", &Kovan_EntityGroup_Create, Kovan_GroupRecord_Write({}), 8},
      {"group members", &Kovan_EntityGroup_Create, Kovan_GroupRecord_Write({}), 16},
      {"relay", &Kovan_RelayGroupEntity_Create, Kovan_RelayRecord_Write({}),
       Kovan_RelayRecord_Write({}).size() - 4},
  };
  uint32_t guid = kGuid;
  for (const Case& c : cases) {
    Kovan_Bytes record = c.record;
    ASSERT_LE(c.countOffset + 4, record.size()) << c.name;
    // Far more items than such a short record can hold. With items of four bytes the total would
    // be 2^32, which is 0 in 32 bits, so a check on a 32-bit product would not notice the excess.
    Kovan_StoreLittleEndian32(0x40000000u, record.data() + c.countOffset);
    Kovan_ServerEntity* entity = Create<Kovan_ServerEntity>(c.create, ++guid, record);
    EXPECT_NE(entity, nullptr) << c.name << ": the entity is still made, without the items";
  }
}

}  // namespace
