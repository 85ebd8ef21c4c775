// The phonon, dialogue, music and movie triggers on one host machine: what reaches the
// phonons and the movie player through the media link, and the messages 153 and 107 they
// send to every machine, with their payloads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/stream/Kovan_FixedMemoryBuffer.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "engine/world/types/Kovan_DialogueEntity.h"
#include "engine/world/types/Kovan_LevelMediaLink.h"
#include "engine/world/types/Kovan_LevelTextTypes.h"
#include "engine/world/types/Kovan_MovieTrigger.h"
#include "engine/world/types/Kovan_MusicTrigger.h"
#include "engine/world/types/Kovan_PhononEntity.h"
#include "tests/world/Kovan_LevelLogicTestSupport.h"
#include "tools/chunks/Kovan_LevelTextRecordWriter.h"

namespace {

// Every entity under test takes this guid, so a test that makes several destroys the last one
// before it makes the next.
constexpr uint32_t kGuid = 1600;
// The one key the fake link answers with true; another key would still be recorded, but reported
// as unknown.
constexpr uint32_t kPhononKey = 5;

// What the fake link recorded: the phonon calls in the order they came, the last place given to a
// phonon, and the names handed to the movie player.
struct Media {
  std::vector<std::string> calls;
  Kovan_Vector3 position;
  std::vector<std::string> movies;
};

// The functions of the link capture nothing, so their record lives in a static that outlasts a
// test and is reset in SetUp.
Media& TheMedia() {
  static Media media;
  return media;
}

std::string Call(const char* what, uint32_t key) { return std::string(what) + " " + std::to_string(key); }

// The functions fill the link by position, so their order must match its fields. Those that change
// a phonon note the call before they compare the key, which makes a call with a wrong key visible
// too. The one that reads a place back notes nothing, so writing a record adds no entry to the
// calls.
const Kovan_LevelMediaLink kMedia{[](uint32_t key, bool enabled) {
                                    TheMedia().calls.push_back(Call(enabled ? "enable" : "disable", key));
                                    return key == kPhononKey;
                                  },
                                  [](uint32_t key) {
                                    TheMedia().calls.push_back(Call("activate", key));
                                    return key == kPhononKey;
                                  },
                                  [](uint32_t key, const Kovan_Vector3& position) {
                                    TheMedia().calls.push_back(Call("place", key));
                                    TheMedia().position = position;
                                    return key == kPhononKey;
                                  },
                                  [](uint32_t key, Kovan_Vector3* position) {
                                    *position = TheMedia().position;
                                    return key == kPhononKey;
                                  },
                                  [](const char* name) {
                                    TheMedia().movies.push_back(name);
                                    return true;
                                  }};

// Every message sent to the machines, with its payload.
struct SentMessage {
  uint16_t id;
  uint32_t source;
  Kovan_Bytes payload;
};

std::vector<SentMessage>& Sent() {
  static std::vector<SentMessage> sent;
  return sent;
}

// Handles what the host delivers. The dialogue and music messages go to Sent with their payload
// bytes copied, because a message goes back to the pool after delivery and its bytes can't be read
// later. Other messages land in the list the shared test support reads.
bool Keep(Kovan_Message* message) {
  if (message->m_uId == kKovanMsgDialogueStart || message->m_uId == kKovanMsgQueueMusic) {
    Sent().push_back({message->m_uId, message->m_uSource,
                      Kovan_Bytes(message->m_pPayload, message->m_pPayload + message->m_uLength)});
    return true;
  }
  Kovan_Test_ServerMessages().push_back(*message);
  return true;
}

class Kovan_MediaTriggersTest : public Kovan_LevelLogicTest {
 protected:
  void SetUp() override {
    Kovan_LevelLogicTest::SetUp();
    // The host is restarted with Keep once the base fixture is up. The two records are cleared
    // after that, so nothing from the restart or an earlier test is counted.
    RestartHostKeeping(Keep);
    TheMedia() = Media{};
    Sent().clear();
    Kovan_LevelMedia_SetLink(&kMedia);
  }
  void TearDown() override {
    // The link goes first, so nothing done by the base teardown can reach the recorder.
    Kovan_LevelMedia_SetLink(nullptr);
    Kovan_LevelLogicTest::TearDown();
  }

  // The server entity and its client object from the same level record, as a level load makes them.
  static Kovan_PhononEntity* MakePhonon(const Kovan_PhononRecordDesc& record) {
    // Both sides read the same bytes, each from the start: the server through Create, the client
    // through a stream of its own. Only the server entity is returned; the client shares its guid.
    const Kovan_Bytes bytes = Kovan_PhononRecord_Write(record);
    Kovan_PhononEntity* server = Create<Kovan_PhononEntity>(&Kovan_PhononEntity_Create, kGuid, bytes);
    const uint8_t* cursor = bytes.data();
    Kovan_MemoryReadStream stream(&cursor, bytes.size());
    Kovan_PhononClientEntity_Create(kGuid, stream);
    return server;
  }

  static std::vector<std::string> Calls() {
    // Takes the calls out, so each check sees just those made since the one before. A vector that
    // was moved from has no promised content, hence the clear.
    std::vector<std::string> calls = std::move(TheMedia().calls);
    TheMedia().calls.clear();
    return calls;
  }
};

TEST_F(Kovan_MediaTriggersTest, APhononsClientTakesItsPlaceAndStateFromTheRecord) {
  struct Case {
    int32_t version;
    bool started;
    std::vector<std::string> calls;
  };
  // The place comes before the state. A record of version 0 gives no place, so its client makes
  // only the enable call.
  const Case cases[] = {
      {1, true, {"place 5", "enable 5"}},
      {1, false, {"place 5", "disable 5"}},
      {0, true, {"enable 5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Kovan_PhononRecordDesc record;
    record.m_iVersion = c.version;
    record.m_uPhononKey = kPhononKey;
    record.m_xStartable.m_bStarted = c.started;
    record.m_afPosition[1] = 7.0f;
    Kovan_PhononEntity* phonon = MakePhonon(record);
    ASSERT_NE(phonon, nullptr);
    EXPECT_EQ(Calls(), c.calls);
    // The entity needs no frame updates.
    EXPECT_FALSE(phonon->IsInTypeList());
    // Frees the guid for the phonon of the next case.
    Kovan_Entity_DestroyAll();
  }
  // The 7 was set by the version 1 cases; the version 0 case ran last and left it alone because it
  // places nothing.
  EXPECT_FLOAT_EQ(TheMedia().position.y, 7.0f);
}

TEST_F(Kovan_MediaTriggersTest, AStoppedPhononGivenATriggerStartsFiresOnceAndThenWaits) {
  Kovan_PhononRecordDesc record;
  record.m_uPhononKey = kPhononKey;
  record.m_xStartable.m_bStarted = false;
  Kovan_PhononEntity* phonon = MakePhonon(record);
  ASSERT_NE(phonon, nullptr);
  // Drops the calls made while the phonon was created, so that the next check starts from the
  // trigger.
  Calls();
  Send(kGuid, kKovanMsgTrigger);
  EXPECT_TRUE(phonon->IsStarted());
  EXPECT_FALSE(phonon->IsInTypeList());
  for (int frame = 0; frame < 5; ++frame) Frame(0.1);
  // One activate and no enable: the trigger starts the stopped phonon by firing it, and five more
  // frames do not repeat it.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"activate 5"}));
  // Stop and start reach the client as disable and enable.
  Send(kGuid, kKovanMsgDisable);
  Send(kGuid, kKovanMsgEnable);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"disable 5", "enable 5"}));
}

// A networked host with one remote machine: what this machine's objects get, and what is
// queued for the other machine, once each.
TEST_F(Kovan_MediaTriggersTest, OnANetworkedHostTriggersReachThisMachineAndAreQueuedForTheOther) {
  // The session from SetUp is replaced by a networked one of two machines, with Keep as both the
  // server handler and the client callback, so a message delivered here twice would be recorded
  // twice.
  Kovan_Test_RecordRemoteQueues();
  Kovan_Net_SessionEnd();
  Kovan_NetSessionSettings settings;
  settings.m_bNetworked = true;
  settings.m_pfnServerHandler = Keep;
  settings.m_pfnClientCallback = Keep;
  settings.m_uCapacity = 16;
  settings.m_uMachineCount = 2;
  ASSERT_TRUE(Kovan_Net_SessionStart(settings));
  const int32_t remote = Kovan_Net_AddMachine(2);
  // The second machine gets a player of its own, with the next free guid.
  Kovan_Net_AddPlayerToMachine(Kovan_Net_NextGuid(true), remote);

  Kovan_PhononRecordDesc phonon;
  phonon.m_uPhononKey = kPhononKey;
  phonon.m_xStartable.m_bStarted = false;
  ASSERT_NE(MakePhonon(phonon), nullptr);
  Calls();
  Send(kGuid, kKovanMsgTrigger);
  for (int frame = 0; frame < 3; ++frame) Frame(0.1);
  // One activate, although this machine runs both the server entity and its client.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"activate 5"}));
  Kovan_Entity_DestroyAll();

  Kovan_DialogueRecordDesc dialogue;
  dialogue.m_axSpeakers = {{7, 1700}};
  ASSERT_NE(
      Create<Kovan_DialogueEntity>(&Kovan_DialogueEntity_Create, kGuid, Kovan_DialogueRecord_Write(dialogue)),
      nullptr);
  Send(kGuid, kKovanMsgTrigger);
  // The host's own copy of the dialogue message arrives once.
  EXPECT_EQ(Sent().size(), 1u);
  // The list covers both halves of the test. Two triggers were sent, but just one is queued for
  // the remote machine, followed by one dialogue start.
  EXPECT_EQ(Kovan_Test_QueuedForRemotes(), (std::vector<std::pair<int32_t, uint16_t>>{
                                    {remote, kKovanMsgTrigger}, {remote, kKovanMsgDialogueStart}}));
  Kovan_Entity_DestroyAll();
  // Puts back a host like the one SetUp made, so TearDown finds what it expects. The recording
  // functions are taken away between the two sessions.
  Kovan_Net_SessionEnd();
  Kovan_Net_SetMessagingFunctions(nullptr);
  RestartHostKeeping(Keep);
}

TEST_F(Kovan_MediaTriggersTest, APhononWritesThePlaceOfItsPhononOrZerosWithoutOne) {
  Kovan_PhononRecordDesc record;
  record.m_uPhononKey = kPhononKey;
  record.m_afPosition[0] = 3.0f;
  Kovan_PhononEntity* phonon = MakePhonon(record);
  ASSERT_NE(phonon, nullptr);
  // The place written is the one the link reports. The fake returns the last place it was given,
  // here x = 3 from the record, so the bytes match.
  EXPECT_EQ(Written(*phonon), Kovan_PhononRecord_Write(record));
  // Without a link there is nobody to ask, and the entity writes zeros rather than the 3 it was
  // made with.
  Kovan_LevelMedia_SetLink(nullptr);
  record.m_afPosition[0] = 0.0f;
  EXPECT_EQ(Written(*phonon), Kovan_PhononRecord_Write(record));
}

TEST_F(Kovan_MediaTriggersTest, ADialogueSendsItsEventAndSpeakersToEveryMachineAndEndsOnThisMachinesAnswer) {
  struct Case {
    int32_t version;
    uint16_t eventId;
    std::vector<std::pair<uint32_t, uint32_t>> speakers;
    uint16_t sentEvent;
  };
  // The first case puts 0x0042 in the description, yet 0xFFFF is sent: a version 0 record brings
  // no event to the entity. Version 1 passes its event on as it is, 0xFFFF included.
  const Case cases[] = {
      {0, 0x0042, {}, 0xFFFF},
      {1, 0xFFFF, {{7, 1700}}, 0xFFFF},
      {1, 0x0042, {{7, 1700}, {8, 1701}}, 0x0042},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speakers.size());
    Kovan_DialogueRecordDesc record;
    record.m_iVersion = c.version;
    record.m_uDialogueId = 0xD1A1;
    record.m_uEventId = c.eventId;
    record.m_axSpeakers = c.speakers;
    Kovan_DialogueEntity* dialogue =
        Create<Kovan_DialogueEntity>(&Kovan_DialogueEntity_Create, kGuid, Kovan_DialogueRecord_Write(record));
    ASSERT_NE(dialogue, nullptr);
    EXPECT_FALSE(dialogue->IsInTypeList());
    Send(kGuid, kKovanMsgTrigger);
    // An ASSERT, since the lines below index the first message.
    ASSERT_EQ(Sent().size(), 1u);
    const Kovan_Bytes& payload = Sent()[0].payload;
    // The payload is a header of 12 bytes, with the dialogue id at 0, the number of speakers at 4
    // and the event at 8, then 8 bytes for each speaker. Two speakers make 12 + 16 = 28 bytes, the
    // second pair at 20 and 24.
    ASSERT_EQ(payload.size(), 12 + 8 * c.speakers.size());
    EXPECT_EQ(Sent()[0].source, kGuid);
    EXPECT_EQ(Kovan_LoadLittleEndian32(payload.data()), 0xD1A1u);
    EXPECT_EQ(Kovan_LoadLittleEndian32(payload.data() + 4), c.speakers.size());
    EXPECT_EQ(Kovan_LoadLittleEndian32(payload.data() + 8), c.sentEvent);  // two zero bytes above it
    for (size_t i = 0; i < c.speakers.size(); ++i) {
      EXPECT_EQ(Kovan_LoadLittleEndian32(payload.data() + 12 + 8 * i), c.speakers[i].first);
      EXPECT_EQ(Kovan_LoadLittleEndian32(payload.data() + 16 + 8 * i), c.speakers[i].second);
    }
    if (c.version == 1) {
      EXPECT_EQ(Written(*dialogue), Kovan_DialogueRecord_Write(record));
    }
    // The payload reference above ends here. With the list empty, index 0 is the message of the
    // next case.
    Sent().clear();
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(Kovan_MediaTriggersTest, ADialoguesLinksFireOnceForEachAnswerFromThisMachineOnly) {
  const Kovan_Bytes bytes = Kovan_DialogueRecord_Write({});
  Kovan_DialogueEntity* dialogue = Create<Kovan_DialogueEntity>(&Kovan_DialogueEntity_Create, kGuid, bytes);
  ASSERT_NE(dialogue, nullptr);
  ASSERT_TRUE(dialogue->AddEventLink(kKovanLinkOnDialogueEnded, Event(300)));
  // Two machines answered the 153; the remote machine's answer ends nothing here.
  for (int32_t machine : {0, 1}) {
    // The message is handed straight to the entity instead of being sent, so the sender machine
    // can be set by hand and the test itself must free it.
    Kovan_Message* ended = Kovan_Message_Alloc(kKovanMsgPlaylistLineEnded, 4, 0, nullptr);
    ASSERT_NE(ended, nullptr);
    Kovan_StoreLittleEndian32(0, ended->m_pPayload);
    ended->m_iSenderMachine = machine;
    dialogue->HandleMessage(ended);
    Kovan_Message_Free(ended);
  }
  Frame(0.1);
  // Machine 0 is this one. Had the answer of machine 1 counted as well, 300 would be here twice.
  EXPECT_EQ(Fired(), (std::vector<uint16_t>{300}));
}

TEST_F(Kovan_MediaTriggersTest, ACountOfPairsBeyondTheRecordIsRefused) {
  Kovan_DialogueRecordDesc record;
  // The count claims 0x10000000 pairs while the record holds none. At 8 bytes a pair that would be
  // 0x80000000 bytes, so the reader can't trust the count before reading or allocating. The entity
  // is still made, just without speakers.
  record.m_iForcedCount = 0x10000000;
  Kovan_DialogueEntity* dialogue =
      Create<Kovan_DialogueEntity>(&Kovan_DialogueEntity_Create, kGuid, Kovan_DialogueRecord_Write(record));
  ASSERT_NE(dialogue, nullptr);
  EXPECT_TRUE(dialogue->GetSpeakers().empty());
}

TEST_F(Kovan_MediaTriggersTest, AMusicTriggerQueuesItsTrackOnEveryMachineWithoutEventsOfItsOwn) {
  Kovan_MusicTriggerRecordDesc record;
  record.m_uMusicKey = 0xBEEF;
  // An event the record carries but the trigger must not fire; it is there so that the empty list
  // at the end means something.
  record.m_xTrigger.m_auEvents[kKovanTriggerEventTriggered] = Event(301);
  Kovan_MusicTrigger* music =
      Create<Kovan_MusicTrigger>(&Kovan_MusicTrigger_Create, kGuid, Kovan_MusicTriggerRecord_Write(record));
  ASSERT_NE(music, nullptr);
  // A frame alone queues nothing; the track waits for the trigger.
  Frame(0.1);
  EXPECT_TRUE(Sent().empty());
  Send(kGuid, kKovanMsgTrigger);
  Frame(0.1);
  ASSERT_EQ(Sent().size(), 1u);
  // The payload is the key alone, low byte first: 0xBEEF becomes EF BE 00 00.
  EXPECT_EQ(Sent()[0].payload, (Kovan_Bytes{0xEF, 0xBE, 0, 0}));
  EXPECT_TRUE(Fired().empty());
  EXPECT_EQ(Written(*music), Kovan_MusicTriggerRecord_Write(record));
}

TEST_F(Kovan_MediaTriggersTest, AMovieTriggerOfBitEightPlaysOncePerLevelHoweverOftenStarted) {
  Kovan_MovieTriggerRecordDesc record;
  record.m_uFlags = kKovanMovieAutoPlay;
  record.m_sName = "Intro.kmv";
  record.m_xTrigger.m_auEvents[kKovanTriggerEventTriggered] = Event(302);
  ASSERT_NE(
      Create<Kovan_MovieTrigger>(&Kovan_MovieTrigger_Create, kGuid, Kovan_MovieTriggerRecord_Write(record)),
      nullptr);
  // Each round stops and starts the trigger again. Only the first frame may play the movie; the
  // later starts must not.
  for (int round = 0; round < 3; ++round) {
    Frame(0.1);
    Send(kGuid, kKovanMsgDisable);
    Send(kGuid, kKovanMsgEnable);
  }
  EXPECT_EQ(TheMedia().movies, (std::vector<std::string>{"Intro.kmv"}));
  // A trigger plays it again, and the end of each play fires the trigger event.
  Send(kGuid, kKovanMsgTrigger);
  // The second play is there before another frame has run.
  EXPECT_EQ(TheMedia().movies.size(), 2u);
  Frame(0.1);
  EXPECT_EQ(Fired(), (std::vector<uint16_t>{302, 302}));
}

TEST_F(Kovan_MediaTriggersTest, AMovieTriggerWithoutANameWritesItBackEmptyAndPlaysNothing) {
  Kovan_MovieTriggerRecordDesc record;
  record.m_bNoName = true;
  Kovan_MovieTrigger* movie =
      Create<Kovan_MovieTrigger>(&Kovan_MovieTrigger_Create, kGuid, Kovan_MovieTriggerRecord_Write(record));
  ASSERT_NE(movie, nullptr);
  EXPECT_TRUE(movie->GetMovieName().empty());
  // The missing name comes back as an empty one, so the expected bytes are those of a record that
  // has a name of no characters.
  record.m_bNoName = false;
  EXPECT_EQ(Written(*movie), Kovan_MovieTriggerRecord_Write(record));
  Send(kGuid, kKovanMsgTrigger);
  EXPECT_TRUE(TheMedia().movies.empty());
}

// A saved level holds the trigger's memory record, the bytes of its writer; one that has
// played its movie by itself keeps bit 9, so the restored level does not play it again.
TEST_F(Kovan_MediaTriggersTest, AMovieTriggersMemoryRecordIsItsWritersBytesAndKeepsThatItPlayed) {
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named);
    Kovan_MovieTriggerRecordDesc record;
    record.m_uFlags = kKovanMovieAutoPlay;
    record.m_sName = named ? "Intro.kmv" : "";
    Kovan_MovieTrigger* movie =
        Create<Kovan_MovieTrigger>(&Kovan_MovieTrigger_Create, kGuid, Kovan_MovieTriggerRecord_Write(record));
    ASSERT_NE(movie, nullptr);
    const Kovan_Bytes expected = Kovan_MovieTriggerRecord_Write(record);
    ASSERT_TRUE(movie->SavesMemoryRecord());
    // The buffer below is sized from the expected bytes, so the sizes must agree before the entity
    // writes into it.
    ASSERT_EQ(movie->GetWriteSize(), expected.size());
    Kovan_Bytes memory(expected.size());
    movie->WriteToMemory(memory.data(), static_cast<uint32_t>(memory.size()));
    EXPECT_EQ(memory, expected);
    Kovan_Entity_DestroyAll();
  }

  // The types stay registered across the save and the restore, which has to make the entity again
  // from its saved record.
  Kovan_LevelTextTypes_Register();
  Kovan_MovieTriggerRecordDesc record;
  record.m_uFlags = kKovanMovieAutoPlay;
  record.m_sName = "Intro.kmv";
  ASSERT_NE(
      Create<Kovan_MovieTrigger>(&Kovan_MovieTrigger_Create, kGuid, Kovan_MovieTriggerRecord_Write(record)),
      nullptr);
  // This frame plays the movie, so the save holds a trigger that has already played.
  Frame(0.1);
  auto saved = std::make_unique<Kovan_FixedMemoryBuffer>(kKovanLevelStateBufferSize);
  ASSERT_TRUE(Kovan_Level_SaveState(*saved));
  // With the old entity gone, the one found by this guid later can only come from the restore.
  Kovan_Entity_DestroyAll();
  ASSERT_TRUE(Kovan_Level_RestoreState(*saved, false));
  const auto* restored = dynamic_cast<Kovan_MovieTrigger*>(Kovan_Entity_FindServer(kGuid));
  // Three frames in which a trigger that had forgotten its play would start the movie again.
  for (int frame = 0; frame < 3; ++frame) Frame(0.1);
  // Done ahead of the ASSERT below, which leaves the test on failure and would skip it.
  Kovan_LevelTextTypes_Unregister();
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->GetMovieFlags(), kKovanMovieAutoPlay | kKovanMovieAutoPlayed);
  // The one entry is the play before the save. The triggers in the loop above were destroyed
  // without a frame and added none.
  EXPECT_EQ(TheMedia().movies, (std::vector<std::string>{"Intro.kmv"}));
}

}  // namespace
