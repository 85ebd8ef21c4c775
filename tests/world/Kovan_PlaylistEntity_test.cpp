/*
 * Triggers playlist entities and checks which dialogue lines they send to play, in what order and
 * after what wait. A fake dialogue event supplies the lines, mode, chance and interval through
 * three callbacks, and a message filter keeps the payload of every line message. A test builds a
 * record, makes the entity, sends a trigger, and then reports line ends by hand with Ended, since
 * no real player runs here. The fake event and the kept payloads are shared by all tests, so SetUp
 * resets them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "engine/core/math/Kovan_Random.h"
#include "engine/world/types/Kovan_PlaylistEntity.h"
#include "tests/world/Kovan_LevelLogicTestSupport.h"
#include "tools/chunks/Kovan_LevelTextRecordWriter.h"

namespace {

constexpr uint32_t kGuid = 1500;
constexpr uint32_t kEventHash = 0xE0E0;
constexpr uint32_t kSpeakerId = 7;
constexpr uint32_t kSpeakerGuid = 1600;

// The dialogue events the playlist sees: one event listing lines 1 to 4 (line 4 spoken
// by speaker 7), in the mode, chance and cool-down a test sets.
struct FakeDialogue {
  Kovan_PlaylistEvent m_xEvent;
  std::set<uint32_t> m_auLines = {1, 2, 3, 4};
};
FakeDialogue& Dialogue() {
  static FakeDialogue dialogue;
  return dialogue;
}

// The three callbacks look up an event by hash, tell whether the event lists a line, and name a
// line's speaker. They read Dialogue() at each call, so a test can change the chance or the mode
// between two triggers.
const Kovan_PlaylistDialogueLink kLink{
    [](uint32_t hash, Kovan_PlaylistEvent* event) {
      *event = Dialogue().m_xEvent;
      // The event is filled in even for an unknown hash; the result alone says whether it exists.
      return hash == kEventHash;
    },
    [](uint32_t hash, uint32_t line) { return hash == kEventHash && Dialogue().m_auLines.count(line) != 0; },
    [](uint32_t line, uint32_t* speaker) {
      *speaker = line == 4 ? kSpeakerId : 0;
      return Dialogue().m_auLines.count(line) != 0;
    }};

// The payloads of every 173 and 174 sent, as bytes, in order.
std::vector<Kovan_Bytes>& Sent() {
  static std::vector<Kovan_Bytes> sent;
  return sent;
}

bool KeepLines(Kovan_Message* message) {
  if (message->m_uId == kKovanMsgPlaylistLine || message->m_uId == kKovanMsgPlaylistStopLine) {
    // Copies the bytes out, so the kept payload does not depend on the message's lifetime.
    Sent().emplace_back(message->m_pPayload, message->m_pPayload + message->m_uLength);
    return true;
  }
  // Other messages go to the list shared with the other level logic tests.
  Kovan_Test_ServerMessages().push_back(*message);
  return true;
}

class Kovan_PlaylistEntityTest : public Kovan_LevelLogicTest {
 protected:
  void SetUp() override {
    Kovan_LevelLogicTest::SetUp();
    // A host whose every machine-wide message is kept with its payload.
    RestartHostKeeping(KeepLines);
    Dialogue() = FakeDialogue{};
    Kovan_Playlist_SetDialogueLink(&kLink);
    Sent().clear();
  }
  void TearDown() override {
    Kovan_Playlist_SetDialogueLink(nullptr);
    Kovan_LevelLogicTest::TearDown();
  }

  static Kovan_PlaylistRecordDesc Record(std::vector<uint32_t> tracks) {
    Kovan_PlaylistRecordDesc record;
    record.m_uEventHash = kEventHash;
    // Off here, so that tests of order and timing do not depend on the chance; the chance test
    // turns it on again.
    record.m_bChanceCheck = false;
    for (uint32_t track : tracks) {
      Kovan_PlaylistEntryDesc entry;
      entry.m_uTrackHash = track;
      record.m_axEntries.push_back(entry);
    }
    return record;
  }

  // Every playlist gets the same guid, so a test that makes a second one destroys the first
  // beforehand.
  static Kovan_PlaylistEntity* Make(const Kovan_PlaylistRecordDesc& record) {
    return Create<Kovan_PlaylistEntity>(&Kovan_PlaylistEntity_Create, kGuid, Kovan_PlaylistRecord_Write(record));
  }

  // This machine's dialogue player reports the end of a line.
  static void Ended(uint32_t which = 0) { Send(kGuid, kKovanMsgPlaylistLineEnded, {which}); }

  // The tracks of the lines sent to play.
  static std::vector<uint32_t> Played() {
    std::vector<uint32_t> tracks;
    for (const Kovan_Bytes& payload : Sent()) {
      // The payload size tells a line to play from a message that stops one; the track is the
      // first four bytes.
      if (payload.size() == kKovanPlaylistLinePayloadSize) tracks.push_back(Kovan_LoadLittleEndian32(payload.data()));
    }
    return tracks;
  }
};

TEST_F(Kovan_PlaylistEntityTest, ASequenceOfThreePlaysInOrderAndGoesIdleAfterTheThird) {
  Kovan_PlaylistEntity* playlist = Make(Record({1, 2, 3}));
  ASSERT_NE(playlist, nullptr);
  Send(kGuid, kKovanMsgTrigger);
  EXPECT_EQ(playlist->GetState(), Kovan_PlaylistState::Playing);
  // Each end starts the next line: the first two ends send tracks 2 and 3, and the third finds
  // nothing left.
  Ended();
  Ended();
  EXPECT_EQ(playlist->GetState(), Kovan_PlaylistState::Playing);
  Ended();
  EXPECT_EQ(Played(), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(playlist->GetState(), Kovan_PlaylistState::Idle);
}

TEST_F(Kovan_PlaylistEntityTest, TheLineMessageCarriesTrackSpeakerVolumeAndTheSingleLinesIndex) {
  Dialogue().m_xEvent.m_uVolume = 80;
  Kovan_PlaylistRecordDesc record = Record({1, 4});
  record.m_axSpeakers = {{kSpeakerId, kSpeakerGuid}};
  ASSERT_NE(Make(record), nullptr);
  Send(kGuid, kKovanMsgTrigger);
  Kovan_ByteWriter unmapped;
  // The fields are track, speaker guid, volume, a word that is 0 in both messages, and the index
  // word, which is 0 for a line played by the sequence.
  unmapped.U32(1).U32(kKovanGuidNone).U32(80).U32(0).U32(0);
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0], unmapped.Bytes());
  // One line asked for by its track: its index + 1 comes back in its end.
  Send(kGuid, 115, {4});
  Kovan_ByteWriter expected;
  // Track 4 is entry 1, so the index word is 1 + 1 = 2. The line goes out although the first one
  // has not ended.
  expected.U32(4).U32(kSpeakerGuid).U32(80).U32(0).U32(2);
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_EQ(Sent()[1], expected.Bytes());
}

TEST_F(Kovan_PlaylistEntityTest, AOneShotListEndsInCondition12) {
  const uint16_t exhausted = Event(901);
  Kovan_PlaylistRecordDesc record = Record({1, 2});
  record.m_bOneShot = true;
  record.m_xStartable.m_xServer.m_axLinks = {{kKovanLinkOnPlaylistExhausted, exhausted}};
  Kovan_PlaylistEntity* playlist = Make(record);
  ASSERT_NE(playlist, nullptr);
  Send(kGuid, kKovanMsgTrigger);
  Ended();
  EXPECT_TRUE(Fired().empty());
  Ended();
  EXPECT_EQ(Fired(), (std::vector<uint16_t>{901}));
  EXPECT_EQ(Played(), (std::vector<uint32_t>{1, 2}));
  // An exhausted one-shot list ignores further triggers: the count stays at 2.
  Send(kGuid, kKovanMsgTrigger);
  EXPECT_EQ(Played().size(), 2u);
}

TEST_F(Kovan_PlaylistEntityTest, AnEndNamingAnEntryFiresOnlyThatEntrysEndEvent) {
  Kovan_PlaylistRecordDesc record = Record({1, 2, 3});
  for (uint16_t i = 0; i < 3; ++i) record.m_axEntries[i].m_uEndEvent = Event(static_cast<uint16_t>(910 + i));
  Kovan_PlaylistEntity* playlist = Make(record);
  ASSERT_NE(playlist, nullptr);
  Send(kGuid, kKovanMsgTrigger);
  // Discards what the trigger fired, so the next check sees only the events of the end.
  Fired();
  // The value is an entry's index + 1: 2 names entry 1, whose event is 911. Such an end does not
  // advance the sequence, so one line has been sent and the list is still playing.
  Ended(2);
  EXPECT_EQ(Fired(), (std::vector<uint16_t>{911}));
  EXPECT_EQ(playlist->GetState(), Kovan_PlaylistState::Playing);
  EXPECT_EQ(Played().size(), 1u);
  // From another machine the end counts for nothing.
  Kovan_Message* remote = Kovan_Message_Alloc(kKovanMsgPlaylistLineEnded, 4, 0, nullptr);
  Kovan_StoreLittleEndian32(0, remote->m_pPayload);
  // Payload 0 is the end that would start the next line if it came from this machine; the sender
  // alone makes it count for nothing. The message still reports as handled.
  remote->m_iSenderMachine = 1;
  EXPECT_TRUE(playlist->HandleMessage(remote));
  Kovan_Message_Free(remote);
  EXPECT_EQ(Played().size(), 1u);
}

TEST_F(Kovan_PlaylistEntityTest, ATriggerInsideTheMinimumIntervalIsIgnored) {
  Dialogue().m_xEvent.m_fMinimumInterval = 2.0f;
  Kovan_PlaylistRecordDesc record = Record({1, 2});
  for (Kovan_PlaylistEntryDesc& entry : record.m_axEntries) entry.m_bContinue = false;
  Kovan_PlaylistEntity* playlist = Make(record);
  ASSERT_NE(playlist, nullptr);
  Send(kGuid, kKovanMsgTrigger);  // before any line ended there is no wait
  Ended();
  Frame(1.0);
  // One second after the end, inside the interval of 2, so it is ignored. The next trigger comes
  // at 1.0 + 1.5 = 2.5 seconds and passes.
  Send(kGuid, kKovanMsgTrigger);
  EXPECT_EQ(Played().size(), 1u);
  Frame(1.5);
  Send(kGuid, kKovanMsgTrigger);
  EXPECT_EQ(Played(), (std::vector<uint32_t>{1, 2}));
}

TEST_F(Kovan_PlaylistEntityTest, TheChanceIsDrawnUntilOneTriggerPasses) {
  Dialogue().m_xEvent.m_uChance = 0;
  Kovan_PlaylistRecordDesc record = Record({1});
  record.m_bChanceCheck = true;
  Kovan_PlaylistEntity* playlist = Make(record);
  ASSERT_NE(playlist, nullptr);
  // With a chance of 0 each trigger draws and fails, and the draw stays in force for the next one.
  for (int i = 0; i < 5; ++i) Send(kGuid, kKovanMsgTrigger);
  EXPECT_TRUE(Played().empty());
  Dialogue().m_xEvent.m_uChance = 100;
  Send(kGuid, kKovanMsgTrigger);
  Ended();
  Dialogue().m_xEvent.m_uChance = 0;  // no longer asked
  // Loop lets the only line play a second time, so a count of 2 shows that the chance of 0 was not
  // drawn again.
  Dialogue().m_xEvent.m_iMode = static_cast<int32_t>(Kovan_PlaylistMode::Loop);
  Send(kGuid, kKovanMsgTrigger);
  EXPECT_EQ(Played().size(), 2u);
}

TEST_F(Kovan_PlaylistEntityTest, AShufflePassPlaysEveryLineOnceThenStops) {
  Dialogue().m_xEvent.m_iMode = static_cast<int32_t>(Kovan_PlaylistMode::Shuffle);
  // A fixed seed makes the order the same on every run; the check sorts the tracks, so it does not
  // depend on that order.
  Kovan_Random_Global().Seed(1234);
  Kovan_PlaylistRecordDesc record = Record({1, 2, 3, 4});
  for (Kovan_PlaylistEntryDesc& entry : record.m_axEntries) entry.m_bContinue = false;
  Kovan_PlaylistEntity* playlist = Make(record);
  ASSERT_NE(playlist, nullptr);
  // Five triggers for four lines: the fifth finds the pass finished and must play nothing.
  for (int i = 0; i < 5; ++i) {
    Send(kGuid, kKovanMsgTrigger);
    Ended();
  }
  std::vector<uint32_t> played = Played();
  ASSERT_EQ(played.size(), 4u);
  std::sort(played.begin(), played.end());
  EXPECT_EQ(played, (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(playlist->GetState(), Kovan_PlaylistState::Idle);
}

TEST_F(Kovan_PlaylistEntityTest, WeightsOfZeroLeaveTheWeightedListIdle) {
  Dialogue().m_xEvent.m_iMode = static_cast<int32_t>(Kovan_PlaylistMode::WeightedRandom);
  Kovan_PlaylistRecordDesc record = Record({1, 2});
  // With a total weight of 0 there is no line to pick, so the trigger leaves the list idle.
  for (Kovan_PlaylistEntryDesc& entry : record.m_axEntries) entry.m_uWeight = 0;
  Kovan_PlaylistEntity* playlist = Make(record);
  ASSERT_NE(playlist, nullptr);
  Send(kGuid, kKovanMsgTrigger);
  EXPECT_TRUE(Played().empty());
  EXPECT_EQ(playlist->GetState(), Kovan_PlaylistState::Idle);
}

// One way of setting the wait between two lines, and whether the second line follows at once.
struct DelayCase {
  const char* m_pszWhat;
  float m_fEntryDelay;
  bool m_bRandomDelay;
  float m_fRange;
  bool m_bPlaysAtOnce;
};

TEST_F(Kovan_PlaylistEntityTest, TheNextLineWaitsTheEntrysDelayTheRandomRangeOrNothing) {
  const DelayCase cases[] = {{"the entry's delay", 0.5f, false, 0.0f, false},
                             {"a random delay in the range", 0.0f, true, 0.5f, false},
                             {"no delay", 0.0f, false, 0.0f, true}};
  for (const DelayCase& test : cases) {
    SCOPED_TRACE(test.m_pszWhat);
    Kovan_PlaylistRecordDesc record = Record({1, 2});
    record.m_bRandomDelay = test.m_bRandomDelay;
    // Equal bounds leave the random draw one possible result, so a range of 0.5 waits exactly 0.5
    // seconds.
    record.m_fDelayMinimum = test.m_fRange;
    record.m_fDelayMaximum = test.m_fRange;
    record.m_axEntries[0].m_fDelay = test.m_fEntryDelay;
    Kovan_PlaylistEntity* playlist = Make(record);
    ASSERT_NE(playlist, nullptr);
    Send(kGuid, kKovanMsgTrigger);
    Ended();
    EXPECT_EQ(Played().size(), test.m_bPlaysAtOnce ? 2u : 1u);
    if (!test.m_bPlaysAtOnce) {
      EXPECT_EQ(playlist->GetState(), Kovan_PlaylistState::Waiting);
      Frame(0.3);
      EXPECT_EQ(Played().size(), 1u);
      Frame(0.3);
      EXPECT_EQ(Played().size(), 2u);
    }
    EXPECT_EQ(playlist->GetState(), Kovan_PlaylistState::Playing);
    // The next case reuses the guid and counts played lines from zero.
    Kovan_Entity_DestroyAll();
    Sent().clear();
  }
}

TEST_F(Kovan_PlaylistEntityTest, RecordsReadBackByteForByteAndRefuseEntriesTheyCannotHold) {
  Kovan_PlaylistRecordDesc record = Record({1, 2, 9});
  record.m_axSpeakers = {{kSpeakerId, kSpeakerGuid}};
  record.m_axEntries[1].m_uWeight = 3;
  // The finish time and the weight above have to come back in the written bytes as well.
  record.m_fLastFinish = 4.5f;
  Kovan_PlaylistEntity* playlist = Make(record);
  ASSERT_NE(playlist, nullptr);
  EXPECT_EQ(Written(*playlist), Kovan_PlaylistRecord_Write(record));
  // Line 9 is not in the event: never played.
  EXPECT_FALSE(playlist->GetEntries()[2].m_bAvailable);

  Kovan_Entity_DestroyAll();
  Kovan_PlaylistRecordDesc broken = Record({1});
  // The record claims 100000 entries but holds one. The entity is still created, with an empty
  // list, and a trigger plays nothing.
  broken.m_iForcedEntryCount = 100000;
  playlist = Make(broken);
  ASSERT_NE(playlist, nullptr);
  EXPECT_TRUE(playlist->GetEntries().empty());
  Send(kGuid, kKovanMsgTrigger);
  EXPECT_TRUE(Played().empty());
}

}  // namespace
