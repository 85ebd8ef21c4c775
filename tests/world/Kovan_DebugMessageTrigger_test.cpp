/*
 * Exercises the debug message trigger through its console switch, its level messages and its
 * binary record. A trigger message takes a screen line from a counter that the triggers share,
 * then frames run a delay and a display time. While the switch is on, a showing message puts an
 * entry in a shared queue, which the tests count. The switch, the counter and the queue outlive a
 * single entity, so the fixture resets them before and after a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsoleLine.h"
#include "engine/core/text/Kovan_TextConvert.h"
#include "engine/world/types/Kovan_DebugMessageTrigger.h"
#include "engine/world/types/Kovan_LevelTextQueue.h"
#include "tests/world/Kovan_LevelLogicTestSupport.h"
#include "tools/chunks/Kovan_LevelTextRecordWriter.h"

namespace {

constexpr uint32_t kGuid = 1400;
constexpr uint16_t kMsgStopShowing = 14;

std::vector<std::string>& Printed() {
  static std::vector<std::string> lines;
  return lines;
}

// Handed to the console as a plain function, which can hold no state of its own, so the lines go
// to the static list behind Printed().
void KeepPrinted(const char16_t* text) {
  char narrow[256];
  Kovan_Text_WideToNarrow(text, narrow, static_cast<int32_t>(sizeof(narrow)));
  Printed().push_back(narrow);
}

class Kovan_DebugMessageTriggerTest : public Kovan_LevelLogicTest {
 protected:
  void SetUp() override {
    Kovan_LevelLogicTest::SetUp();
    Kovan_DebugMessage_ResetState();
    Kovan_DebugMessage_ResetQueue();
    Kovan_DebugMessage_RegisterConsoleCommand();
    // The static list keeps its lines from one test to the next unless it is emptied here.
    Printed().clear();
  }
  void TearDown() override {
    // Undone before the base fixture goes down, in the reverse order of SetUp, so the next test
    // can register the command afresh.
    Kovan_DebugMessage_RemoveConsoleCommand();
    Kovan_DebugMessage_ResetState();
    Kovan_DebugMessage_ResetQueue();
    Kovan_LevelLogicTest::TearDown();
  }

  // Turns the description into record bytes and builds the entity from them, so each test that
  // calls this also goes through the record reader.
  static Kovan_DebugMessageTrigger* Make(uint32_t guid, const Kovan_DebugMessageRecordDesc& record) {
    return Create<Kovan_DebugMessageTrigger>(&Kovan_DebugMessageTrigger_Create, guid,
                                             Kovan_DebugMessageRecord_Write(record));
  }

  static void Run(const char16_t* line) {
    bool result = false;
    Kovan_Console_ExecuteLine(line, false, false, &result, KeepPrinted);
  }

  static size_t Queued() { return Kovan_DebugMessage_Queue().GetEntries().size(); }
};

TEST_F(Kovan_DebugMessageTriggerTest, TheConsoleSwitchPrintsItsState) {
  Run(u"DebugMessageTriggerEnable true");
  // Without an argument the command leaves the switch alone and prints its state, hence the
  // repeated "enabled" line.
  Run(u"DebugMessageTriggerEnable");
  Run(u"DebugMessageTriggerEnable false");
  EXPECT_EQ(Printed(), (std::vector<std::string>{"Debug Message Trigger: enabled.", "Debug Message Trigger: enabled.",
                                                 "Debug Message Trigger: disabled."}));
  EXPECT_FALSE(Kovan_DebugMessage_IsEnabled());
}

TEST_F(Kovan_DebugMessageTriggerTest, ElevenMessagesTakeLinesOneToTenThenZero) {
  std::vector<uint32_t> lines;
  for (uint32_t i = 0; i < 11; ++i) {
    Kovan_DebugMessageTrigger* message = Make(kGuid + i, {});
    ASSERT_NE(message, nullptr);
    Send(kGuid + i, kKovanMsgTrigger);
    lines.push_back(message->GetLine());
  }
  // The number after 10 is 0, not 11, so the eleven messages still share no line.
  EXPECT_EQ(lines, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}));
}

TEST_F(Kovan_DebugMessageTriggerTest, AMessageWaitsItsDelayShowsForItsDurationAndOnlyReachesTheScreenWhenOn) {
  Kovan_DebugMessageRecordDesc record;
  // With a delay of 1 s and a duration of 3 s the message shows from about 1 s to 4 s after the
  // trigger.
  record.m_fDelay = 1.0f;
  record.m_fDuration = 3.0f;
  record.m_sText = "Gate open";
  record.m_afColour[0] = 255.0f;
  record.m_afColour[1] = 128.0f;
  record.m_afColour[2] = 0.0f;
  Kovan_DebugMessageTrigger* message = Make(kGuid, record);
  ASSERT_NE(message, nullptr);
  Send(kGuid, kKovanMsgTrigger);
  // Switched off, the timers run but nothing is queued.
  for (int frame = 0; frame < 15; ++frame) Frame(0.1);
  // 15 frames of 0.1 s make 1.5 s, which is past the delay and well inside the display time.
  EXPECT_TRUE(message->IsShowing());
  EXPECT_EQ(Queued(), 0u);
  Run(u"DebugMessageTriggerEnable true");
  Frame(0.1);
  ASSERT_EQ(Queued(), 1u);
  const Kovan_LevelTextEntry& entry = Kovan_DebugMessage_Queue().GetEntries()[0];
  EXPECT_EQ(entry.m_sText, "Gate open");
  EXPECT_EQ(entry.m_fX, 100.0f);
  EXPECT_EQ(entry.m_fY, 120.0f);
  // The channels 255, 128 and 0 become the bytes FF, 80 and 00, below a top byte of FF.
  EXPECT_EQ(entry.m_uColour, 0xFFFF8000u);
  // These 30 frames bring the total to 4.6 s, past the end at 4 s.
  for (int frame = 0; frame < 30; ++frame) Frame(0.1);
  EXPECT_FALSE(message->IsShowing());
  // Drops what the showing frames queued, so the count below can come only from the frame that
  // follows.
  Kovan_DebugMessage_ResetQueue();
  Frame(0.1);
  EXPECT_EQ(Queued(), 0u);
}

TEST_F(Kovan_DebugMessageTriggerTest, ANegativeDurationShowsUntilReleasedAndMessage14StopsIt) {
  Kovan_DebugMessageRecordDesc record;
  record.m_fDuration = -1.0f;
  Kovan_DebugMessageTrigger* message = Make(kGuid, record);
  ASSERT_NE(message, nullptr);
  Send(kGuid, kKovanMsgTrigger);
  // 50 s pass, far longer than a timed message would last, and only a release or message 14 ends
  // the display.
  for (int frame = 0; frame < 100; ++frame) Frame(0.5);
  EXPECT_TRUE(message->IsShowing());
  Send(kGuid, kKovanMsgRelease);
  EXPECT_FALSE(message->IsShowing());
  Send(kGuid, kKovanMsgTrigger);
  Send(kGuid, kMsgStopShowing);
  EXPECT_FALSE(message->IsShowing());
}

TEST_F(Kovan_DebugMessageTriggerTest, AtMostThirtyTwoMessagesAreQueuedAFrame) {
  Run(u"DebugMessageTriggerEnable true");
  for (uint32_t i = 0; i < 40; ++i) {
    ASSERT_NE(Make(kGuid + i, {}), nullptr);
    Send(kGuid + i, kKovanMsgTrigger);
  }
  // Forty messages want an entry in this one frame; the queue stops at its limit and the surplus
  // gets none.
  Frame(0.1);
  EXPECT_EQ(Queued(), kKovanDebugMessageQueueSize);
}

TEST_F(Kovan_DebugMessageTriggerTest, RecordsOfEveryVersionRead) {
  Kovan_DebugMessageRecordDesc current;
  current.m_sText = "Saved";
  current.m_uLine = 4;
  // A display already under way is part of the record, so a saved message comes back showing.
  current.m_fDisplayTimer = 2.0f;
  current.m_bShowing = true;
  current.m_iWord = 77;
  Kovan_DebugMessageTrigger* message = Make(kGuid, current);
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->IsShowing());
  EXPECT_EQ(message->GetLine(), 4u);
  EXPECT_EQ(Written(*message), Kovan_DebugMessageRecord_Write(current));

  for (int32_t version = 0; version < 5; ++version) {
    SCOPED_TRACE(version);
    Kovan_DebugMessageRecordDesc old = current;
    old.m_iVersion = version;
    // The offset gives guids 1401 to 1405, clear of the first entity, which still exists.
    Kovan_DebugMessageTrigger* read = Make(kGuid + 1 + static_cast<uint32_t>(version), old);
    ASSERT_NE(read, nullptr);
    // Version 0 does not carry the text, so the entity keeps its default "Text".
    EXPECT_EQ(read->GetText(), version > 0 ? "Saved" : "Text");
    // The description still says showing, but versions 0 to 4 do not restore that.
    EXPECT_FALSE(read->IsShowing());
  }
}

}  // namespace
