// Dialogue players and the manager on writer fixtures: picks, display times, sequences
// with pre-delays, speaker claims and priorities, cool-downs, the trigger ring, the
// subtitle, messages 74 to 174 and the notification back to the requester.
#include "engine/audio/dialogue/Kovan_DialogueManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/audio/dialogue/Kovan_Dialogue.h"
#include "engine/audio/dialogue/Kovan_DialoguePlayer.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "engine/world/events/Kovan_EventSystem.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "tests/audio/Kovan_AudioTestSupport.h"
#include "tools/audio/Kovan_AudioChunkWriter.h"

namespace {

// Builds dialogue lines, events and templates as chunks, loads them, and drives the manager by
// direct calls or raw messages. Frames of 10 ms are then stepped, and the tests check handles,
// subtitles and what the Recorder entities received. Messages to entities arrive while a frame
// runs, so a test steps at least one Frame before it reads m_axSeen. A play call given a handle
// keeps its slot until Stop, while one given null frees the slot by itself at the end; the playing
// counts in the tests rest on that difference.
constexpr uint32_t kRequester = 3001;
constexpr uint32_t kTriggerTarget = 3002;
// The two speakers are bare ids; the fixture creates entities just for the requester and the
// trigger target.
constexpr uint32_t kSpeakerA = 4001;
constexpr uint32_t kSpeakerB = 4002;

// An entity that keeps the id and first word of every message it is sent.
class Recorder : public Kovan_ServerEntity {
 public:
  explicit Recorder(uint32_t guid) : Kovan_ServerEntity(guid) { SetType(40); }
  bool HandleMessage(Kovan_Message* message) override {
    // The length is checked before the payload is read, so a message of fewer than 4 bytes is
    // recorded with the word 0.
    const uint32_t word = message->m_uLength >= 4 ? Kovan_LoadLittleEndian32(message->m_pPayload) : 0;
    m_axSeen.push_back({message->m_uId, word});
    return true;
  }
  // In order of arrival, which the tests compare along with the content.
  std::vector<std::pair<uint16_t, uint32_t>> m_axSeen;
};

uint32_t Hash(const char* name) { return Kovan_Hash_NameNoCase(name); }

// A message of little-endian words from the source, as received from the machine's slot.
bool SendWords(uint16_t id, const std::vector<uint32_t>& words, uint32_t source, int32_t machine) {
  // Calls the handler directly instead of going through the session. The payload lies in a local
  // vector, so it is valid only until this function returns. The result is the handler's own: true
  // means the message was taken, not that something was played.
  Kovan_Message message{};
  std::vector<uint8_t> payload(words.size() * 4);
  for (size_t i = 0; i < words.size(); ++i) Kovan_StoreLittleEndian32(words[i], payload.data() + 4 * i);
  message.m_uId = id;
  message.m_uSource = source;
  message.m_iSenderMachine = machine;
  message.m_uLength = static_cast<uint32_t>(payload.size());
  message.m_pPayload = payload.data();
  return Kovan_Dialogue_HandleMessage(&message);
}

// Adds entities, the event system and a single-player session to the audio fixture, and offers
// builders for the chunks.
class Dialogue : public Kovan_AudioTest {
 protected:
  void SetUp() override {
    Kovan_AudioTest::SetUp();
    Kovan_EntityListPools_Init();
    Kovan_EntityMessages_Init();
    Kovan_EventSystem_Init();
    Kovan_Entity_ResetGuids();
    // Needed before a line is played, because the answers to a requester travel as messages
    // through the session.
    Kovan_NetSessionSettings settings;  // single player: this machine runs the server side
    settings.m_pfnServerHandler = [](Kovan_Message*) { return true; };
    settings.m_uLocalPlayers = 1;
    ASSERT_TRUE(Kovan_Net_SessionStart(settings));
    Start();
    // The tests do not delete the recorders; TearDown clears them with Kovan_Entity_DestroyAll,
    // after which these pointers must not be used.
    m_pxRequester = new Recorder(kRequester);
    m_pxTriggerTarget = new Recorder(kTriggerTarget);
    ASSERT_TRUE(LoadSample("Sounds\\Short", std::vector<int16_t>(960, 1000)));  // two frames
  }
  void TearDown() override {
    // The hooks go first, since one of them writes through a static pointer to a local of its
    // test, which no longer exists by now.
    Kovan_Dialogue_SetHooks({});
    Kovan_Dialogue_SetGameHooks({});
    // Audio stops while the entities and the session still exist. The base class shuts it down
    // once more, which does nothing the second time.
    Kovan_Audio_Shutdown();
    Kovan_Entity_DestroyAll();
    Kovan_EventSystem_Shutdown();
    Kovan_Net_SessionEnd();
    Kovan_EntityMessages_Shutdown();
    Kovan_EntityListPools_Shutdown();
    Kovan_AudioTest::TearDown();
  }

  // A sample-played line (template "voice"), its text and role.
  static void AddLine(Kovan_ChunkWriter& chunks, const char* name, const std::u16string& text, uint32_t role = 0,
                      bool withVoice = true) {
    Kovan_DialogueLineDesc line;
    line.m_sName = name;
    line.m_uSpeakerRole = role;
    line.m_uTemplateHash = Hash("voice");
    // Without a voice the line names a wave that is never loaded, so its length comes from its
    // text alone. Tests use this for lines that must last a known time.
    line.m_uWaveHash = withVoice ? Hash("Sounds\\Short") : Hash("Sounds\\Missing");
    line.m_sSubtitle = text;
    Kovan_AudioChunk_AddDialogueLine(chunks, 3, line);
  }
  static void AddTemplate(Kovan_ChunkWriter& chunks) {
    Kovan_DialogueTemplateDesc voice;
    voice.m_sName = "voice";
    voice.m_b2D = true;
    voice.m_bStream = false;
    Kovan_AudioChunk_AddDialogueTemplate(chunks, 6, voice);
  }
  static Kovan_DialogueEventDesc Event(const char* name, int32_t mode, std::vector<const char*> lines) {
    Kovan_DialogueEventDesc event;
    event.m_sName = name;
    event.m_iMode = mode;
    // Each entry gets weight 1, no pre-delay and no triggers; tests change single fields of the
    // result afterwards.
    for (const char* line : lines) event.m_axEntries.push_back({Hash(line), 0, 0.0f, 1, 0, 0});
    return event;
  }
  bool LoadDialogue(Kovan_ChunkWriter& chunks) { return Load(chunks, "dialogue.kvr"); }

  // Steps audio time by 10 ms per frame, so 300 frames are 3 seconds.
  static void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  static Kovan_DialogueLine* Line(const char* name) { return Kovan_Dialogue_FindLine(Hash(name)); }

  Recorder* m_pxRequester = nullptr;
  Recorder* m_pxTriggerTarget = nullptr;
};

TEST_F(Dialogue, SubtitleDisplayTimesComeFromTheTextUnlessOverridden) {
  struct Case {
    std::u16string text;
    float override;
    float seconds;
  } const cases[] = {
      {u"Hello!", 0.0f, 1.0f},                                // 6 / 12 s raised to 1
      {std::u16string(36, u'a'), 0.0f, 3.0f},                  // 36 / 12 s
      {u"Hi", 2.25f, 2.25f},                                  // the line's own time
  };
  for (const Case& c : cases) {
    Kovan_DialogueLine line;
    line.m_asSubtitle.assign(c.text.begin(), c.text.end());
    // The terminator is stored with the text but is not counted: 36 letters give 36 / 12 = 3 s,
    // where 37 would give about 3.08.
    line.m_asSubtitle.push_back(u'\0');
    line.m_fSubtitleTime = c.override;
    EXPECT_NEAR(Kovan_DialogueLine_DisplayTime(line), c.seconds, 1e-5f);
  }
}

TEST_F(Dialogue, EventsPickTheirEntriesByMode) {
  Kovan_ChunkWriter chunks;
  AddTemplate(chunks);
  AddLine(chunks, "a", u"A");
  AddLine(chunks, "b", u"B");
  Kovan_AudioChunk_AddDialogueEvent(chunks, 5, Event("turns", 1, {"a", "b"}));
  Kovan_AudioChunk_AddDialogueEvent(chunks, 5, Event("shuffled", 3, {"a", "b"}));
  Kovan_DialogueEventDesc unweighted = Event("unweighted", 2, {"a", "b"});
  // With all weights at 0 there is nothing to weigh by, and the pick is expected to fall back to
  // equal chances.
  for (Kovan_DialogueEntryDesc& entry : unweighted.m_axEntries) entry.m_uWeight = 0;
  Kovan_AudioChunk_AddDialogueEvent(chunks, 5, unweighted);
  Kovan_DialogueEventDesc weighted = Event("weighted", 2, {"a", "b"});
  // One weight of 0 beside a weight of 1 means that this entry is never picked.
  weighted.m_axEntries[0].m_uWeight = 0;
  Kovan_AudioChunk_AddDialogueEvent(chunks, 5, weighted);
  // Mode 9 is none of the known ones and must settle on the first entry.
  Kovan_AudioChunk_AddDialogueEvent(chunks, 5, Event("other", 9, {"a", "b"}));
  ASSERT_TRUE(LoadDialogue(chunks));

  // PickIndex changes the event: each call moves the turn on, and after the last entry it starts
  // again at 0.
  Kovan_DialogueEvent& turns = *Kovan_Dialogue_FindEvent(Hash("turns"));
  EXPECT_EQ(turns.PickIndex(), 0);
  EXPECT_EQ(turns.PickIndex(), 1);
  EXPECT_EQ(turns.PickIndex(), 0);
  Kovan_DialogueEvent& shuffled = *Kovan_Dialogue_FindEvent(Hash("shuffled"));
  int32_t previous = shuffled.PickIndex();
  std::set<int32_t> seen;
  for (int i = 0; i < 20; ++i) {
    const int32_t pick = shuffled.PickIndex();
    // Mode 3 may not repeat its last pick. With two entries that makes the picks alternate, so 20
    // of them are sure to show both.
    EXPECT_NE(pick, previous);
    previous = pick;
    seen.insert(pick);
  }
  EXPECT_EQ(seen, (std::set<int32_t>{0, 1}));
  seen.clear();
  Kovan_DialogueEvent& uniform = *Kovan_Dialogue_FindEvent(Hash("unweighted"));
  // With equal chances, 40 picks miss one of the two entries about once in 2^39 runs.
  for (int i = 0; i < 40; ++i) seen.insert(uniform.PickIndex());
  EXPECT_EQ(seen, (std::set<int32_t>{0, 1}));
  Kovan_DialogueEvent& byWeight = *Kovan_Dialogue_FindEvent(Hash("weighted"));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(byWeight.PickIndex(), 1);
  EXPECT_EQ(Kovan_Dialogue_FindEvent(Hash("other"))->PickIndex(), 0);
}

TEST_F(Dialogue, AnEveryEntryEventPlaysEachLineAfterThePreviousOneAndItsOwnPreDelay) {
  Kovan_ChunkWriter chunks;
  AddTemplate(chunks);
  AddLine(chunks, "first", u"First");
  AddLine(chunks, "second", u"Second");
  Kovan_DialogueEventDesc sequence = Event("sequence", kKovanDialogueEveryEntry, {"first", "second"});
  // Five frames of waiting before the second line, counted after the first one has ended.
  sequence.m_axEntries[1].m_fPreDelay = 0.05f;
  Kovan_AudioChunk_AddDialogueEvent(chunks, 5, sequence);
  ASSERT_TRUE(LoadDialogue(chunks));

  // Passing a handle makes the caller the owner of the slot, which matters at the end of this
  // test.
  int32_t handle = kKovanDialogueNoHandle;
  Kovan_Dialogue_PlayEvent(Kovan_Dialogue_FindEvent(Hash("sequence")), nullptr, kSpeakerA, nullptr, &handle, 0xFFFF,
                           kRequester, 7);
  ASSERT_NE(handle, kKovanDialogueNoHandle);
  std::vector<std::u16string> shown;
  // The bound of 400 frames, 4 seconds, makes a sequence that never ends fail the check below
  // instead of hanging the test.
  for (int frame = 0; frame < 400 && Kovan_Dialogue_IsPlaying(handle); ++frame) {
    Frame();
    Kovan_Dialogue_DrawSubtitle(nullptr);
    const std::u16string text = Kovan_Dialogue_SubtitleText();
    // Keeps changes only. An empty text between the two lines would land in shown[1], so the
    // checks below also demand that "First" stays up until "Second" replaces it.
    if (shown.empty() || shown.back() != text) shown.push_back(text);
  }
  EXPECT_FALSE(Kovan_Dialogue_IsPlaying(handle));
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0], u"First");
  EXPECT_EQ(shown[1], u"Second");
  // The event's requester hears of its end (value 7); a held slot stays taken.
  ASSERT_EQ(m_pxRequester->m_axSeen.size(), 1u);
  EXPECT_EQ(m_pxRequester->m_axSeen[0], (std::pair<uint16_t, uint32_t>{kKovanDialogueMessageEnded, 7u}));
  // The count is of slots taken, not of lines being heard: the event has ended, yet its slot
  // counts until the handle is stopped.
  EXPECT_EQ(Kovan_Dialogue_GetPlayingCount(), 1);
  Kovan_Dialogue_Stop(&handle);
  EXPECT_EQ(handle, kKovanDialogueNoHandle);
  EXPECT_EQ(Kovan_Dialogue_GetPlayingCount(), 0);
  EXPECT_EQ(Kovan_DialogueInstance_InUse(), 0);
}

TEST_F(Dialogue, ASpeakersSecondLineNeedsAHigherPriorityAndAThirdSpeakerNeedsAFreeSlot) {
  Kovan_ChunkWriter chunks;
  AddTemplate(chunks);
  AddLine(chunks, "long", std::u16string(40, u'x'), 0, false);  // no voice: 3.33 s on its text
  ASSERT_TRUE(LoadDialogue(chunks));
  Kovan_DialogueLine* line = Line("long");

  int32_t first = kKovanDialogueNoHandle, second = kKovanDialogueNoHandle, refused = kKovanDialogueNoHandle;
  Kovan_Dialogue_PlayLine(line, kSpeakerA, &first, kRequester, 1, 50);
  // The speaker is still talking at priority 50, and an equal priority is not enough to interrupt.
  Kovan_Dialogue_PlayLine(line, kSpeakerA, &refused, kRequester, 2, 50);  // equal priority
  EXPECT_EQ(refused, kKovanDialogueNoHandle);
  Kovan_Dialogue_PlayLine(line, kSpeakerA, &second, kRequester, 3, 60);  // higher: the first stops
  EXPECT_NE(second, kKovanDialogueNoHandle);
  // Stopped, but its slot is still held through `first`, which is why the next request finds both
  // slots full.
  EXPECT_FALSE(Kovan_Dialogue_IsPlaying(first));
  EXPECT_TRUE(Kovan_Dialogue_IsPlaying(second));
  EXPECT_TRUE(Kovan_Dialogue_IsSpeakerTalking(kSpeakerA));
  // Both slots are taken (the stopped one until its owner lets it go): a new speaker waits.
  Kovan_Dialogue_PlayLine(line, kSpeakerB, &refused, kRequester, 4, 100);
  // Priority 100 does not help here: the speaker has no line to interrupt, and priority does not
  // push out another speaker.
  EXPECT_EQ(refused, kKovanDialogueNoHandle);
  Frame();  // the messages reach the requester
  // The two refused requests are answered with their own values, 2 and 4. The line that was
  // interrupted, value 1, sends nothing.
  const std::vector<std::pair<uint16_t, uint32_t>> expected = {{150, 2}, {150, 4}};
  EXPECT_EQ(m_pxRequester->m_axSeen, expected);
  Kovan_Dialogue_Stop(&first);
  Kovan_Dialogue_Stop(&second);
}

TEST_F(Dialogue, AnEventWithinItsCoolDownIsRefusedWithValueZero) {
  Kovan_ChunkWriter chunks;
  AddTemplate(chunks);
  AddLine(chunks, "line", u"Hi");
  Kovan_DialogueEventDesc event = Event("cooled", 1, {"line"});
  event.m_fReserved = 10.0f;  // the cool-down
  Kovan_AudioChunk_AddDialogueEvent(chunks, 5, event);
  ASSERT_TRUE(LoadDialogue(chunks));
  Kovan_DialogueEvent* cooled = Kovan_Dialogue_FindEvent(Hash("cooled"));

  Kovan_Dialogue_PlayEvent(cooled, nullptr, kSpeakerA, nullptr, nullptr, 0xFFFF, kRequester, 5);
  // The handle argument was null, so the manager keeps this slot only as long as the line lasts.
  EXPECT_EQ(Kovan_Dialogue_GetPlayingCount(), 1);
  Frames(300);  // 3 s: the line ended long ago, the cool-down has 7 s left
  EXPECT_EQ(Kovan_Dialogue_GetPlayingCount(), 0);  // auto-released
  // Drops what the first play sent, so that the list below holds the answer to the second one
  // alone.
  m_pxRequester->m_axSeen.clear();
  // Starts at 0, which is a real slot number, so the check shows that a refusal overwrites the
  // caller's handle.
  int32_t handle = 0;
  Kovan_Dialogue_PlayEvent(cooled, nullptr, kSpeakerA, nullptr, &handle, 0xFFFF, kRequester, 5);
  EXPECT_EQ(handle, kKovanDialogueNoHandle);
  Frame();
  // A refusal for the cool-down answers with 0 and not with the 5 that was passed in. The speaker
  // and slot refusals return the caller's value instead.
  const std::vector<std::pair<uint16_t, uint32_t>> expected = {{150, 0}};
  EXPECT_EQ(m_pxRequester->m_axSeen, expected);
}

TEST_F(Dialogue, TriggersFireTheirActionsThroughTheRingAndAimTheTargetAtTheSpeaker) {
  Kovan_ChunkWriter chunks;
  AddTemplate(chunks);
  AddLine(chunks, "line", u"Hi");
  Kovan_DialogueEventDesc event = Event("triggered", 1, {"line"});
  auto action = [](uint16_t id, uint32_t destination) {
    Kovan_EventActionDesc a;
    a.m_uMessageId = id;
    a.m_uDestination = destination;
    // The bytes 9, 0, 0, 0 are the little-endian word 9, which Recorder reads back as the first
    // word.
    a.m_xPayload = {9, 0, 0, 0};
    return a;
  };
  // Not an entity's id: as a destination, 12 stands for whoever speaks the entry.
  constexpr uint32_t kTheSpeaker = 12;
  event.m_axTriggers = {{21, {action(0x8121, kTriggerTarget)}},  // the event's start: straight to the entity
                        {22, {action(0x8122, kTheSpeaker)}},     // the event's end: nobody speaks it
                        {23, {action(0x8123, kTheSpeaker)}}};    // the entry's start: its speaker
  event.m_uStartTrigger = 21;
  event.m_uEndTrigger = 22;
  event.m_axEntries[0].m_uStartTrigger = 23;
  Kovan_AudioChunk_AddDialogueEvent(chunks, 5, event);
  ASSERT_TRUE(LoadDialogue(chunks));

  // The trigger target is also the speaker, so an action aimed at the speaker lands in the same
  // recorder as the one aimed at the entity itself.
  Kovan_Dialogue_PlayEvent(Kovan_Dialogue_FindEvent(Hash("triggered")), nullptr, kTriggerTarget, nullptr, nullptr,
                           0xFFFF, 999, 0);
  Frames(300);
  // The event's start comes before the entry's start. 0x8122 is missing because at the event's end
  // there is no speaker to deliver it to.
  const std::vector<std::pair<uint16_t, uint32_t>> expected = {{0x8121, 9}, {0x8123, 9}};
  EXPECT_EQ(m_pxTriggerTarget->m_axSeen, expected);
  EXPECT_EQ(Kovan_Dialogue_GetPlayingCount(), 0);
  EXPECT_EQ(Kovan_DialogueInstance_InUse(), 0);
}

TEST_F(Dialogue, ASubtitleStaysAtLeastTwoAndAHalfSecondsAndShowsItsLinesInTurn) {
  Kovan_ChunkWriter chunks;
  AddTemplate(chunks);
  AddLine(chunks, "three", u"one\ntwo\nsix");
  ASSERT_TRUE(LoadDialogue(chunks));
  std::vector<std::u16string> drawn;
  Kovan_DialogueHooks hooks;
  // Static, so that the hook can reach it without capturing anything. It is pointed at this run's
  // list on the next line.
  static std::vector<std::u16string>* sink = nullptr;
  sink = &drawn;
  hooks.drawSubtitle = [](const char16_t* text) {
    // The hook is called for each drawn frame; comparing with the last entry leaves one entry per
    // change of text.
    if (sink->empty() || sink->back() != text) sink->push_back(text);
    return true;
  };
  Kovan_Dialogue_SetHooks(hooks);
  // Shown directly, without a line playing, so the duration depends only on the time asked for and
  // the minimum.
  Kovan_Dialogue_ShowSubtitle(Line("three"), kSpeakerA, 1.2f);
  int lastDrawn = 0;
  for (int frame = 1; frame <= 300; ++frame) {
    Frame();
    Kovan_Dialogue_DrawSubtitle(nullptr);
    // An empty text means that nothing is shown, so this ends up as the last frame with a
    // subtitle: above 2.3 s and below 2.5 s, frames 230 to 249.
    if (Kovan_Dialogue_SubtitleText()[0] != u'\0') lastDrawn = frame;
  }
  // 1.2 s asked, 2.5 s given; the third line's last character falls just before the end.
  EXPECT_GE(lastDrawn * kFrameSeconds, 2.3f);
  EXPECT_LT(lastDrawn * kFrameSeconds, 2.5f);
  EXPECT_EQ(drawn, (std::vector<std::u16string>{u"one", u"two", u"six"}));
}

TEST_F(Dialogue, MessagesStartAndStopLinesAndEvents) {
  Kovan_ChunkWriter chunks;
  AddTemplate(chunks);
  AddLine(chunks, "long", std::u16string(40, u'x'), 5, false);
  Kovan_AudioChunk_AddDialogueEvent(chunks, 5, Event("talk", 1, {"long"}));
  ASSERT_TRUE(LoadDialogue(chunks));
  // All messages here come from the requester on machine 0, the host.
  auto send = [](uint16_t id, std::vector<uint32_t> words) { return SendWords(id, words, kRequester, 0); };
  EXPECT_TRUE(send(75, {Hash("long")}));
  EXPECT_TRUE(Kovan_Dialogue_IsSpeakerTalking(kRequester));  // 75 speaks as its source
  // 174 stops by the line's hash, whoever speaks it. Further down it also ends a line that an
  // event started.
  EXPECT_TRUE(send(174, {Hash("long")}));
  EXPECT_EQ(Kovan_Dialogue_GetPlayingCount(), 0);
  // 153: the pairs become the speaker list; role 5 is spoken by 4002.
  EXPECT_TRUE(send(153, {Hash("talk"), 1, 0xFFFF, 5, kSpeakerB}));
  // Slot 0 was freed by the stop above and is taken again.
  EXPECT_TRUE(Kovan_Dialogue_IsPlaying(0));
  EXPECT_TRUE(send(174, {Hash("long")}));
  // A pair count other than the payload's, an unknown line and other ids do nothing.
  EXPECT_TRUE(send(153, {Hash("talk"), 2, 0xFFFF, 5, kSpeakerB}));
  EXPECT_TRUE(send(153, {Hash("talk"), 1, 0xFFFF, 5, kSpeakerB, 0}));
  EXPECT_TRUE(send(74, {Hash("nothing")}));
  EXPECT_EQ(Kovan_Dialogue_GetPlayingCount(), 0);
  // An id that dialogue does not handle is the one case here that returns false, which leaves the
  // message to others.
  EXPECT_FALSE(send(76, {Hash("long")}));
  // 173: line, speaker, priority, a word, the requester's value.
  EXPECT_TRUE(send(173, {Hash("long"), kSpeakerA, 90, 0, 11}));
  EXPECT_TRUE(Kovan_Dialogue_IsSpeakerTalking(kSpeakerA));
  // Four seconds, longer than the line's 3.33 s, so the end is reached and reported.
  Frames(400);
  // One entry alone: neither the lines stopped by 174 nor the malformed requests sent the
  // requester a 150.
  const std::vector<std::pair<uint16_t, uint32_t>> expected = {{150, 11}};
  EXPECT_EQ(m_pxRequester->m_axSeen, expected);
}

// 153 and 173 answer their source with 150: another machine's copy counts only when its
// source is one of that machine's players, never in the name of someone else's entity.
TEST_F(Dialogue, AnotherMachinesRequestCountsOnlyInItsOwnPlayersName) {
  // Replaces the single-player session from SetUp. TearDown ends whichever session is running.
  Kovan_Net_SessionEnd();
  Kovan_NetSessionSettings settings;
  settings.m_pfnServerHandler = [](Kovan_Message*) { return true; };
  settings.m_bNetworked = true;
  settings.m_uCapacity = 2;
  settings.m_uMachineCount = 2;
  ASSERT_TRUE(Kovan_Net_SessionStart(settings));
  const int32_t client = Kovan_Net_AddMachine(1);
  constexpr uint32_t kClientPlayer = 1001;
  Kovan_Net_AddPlayerToMachine(kClientPlayer, client);
  // The cases below rest on this link between machine and player; if it were missing, a refusal
  // would prove nothing about names.
  ASSERT_TRUE(Kovan_Net_MachineHasPlayer(client, kClientPlayer));
  Kovan_ChunkWriter chunks;
  AddTemplate(chunks);
  AddLine(chunks, "long", std::u16string(40, u'x'), 5, false);
  Kovan_AudioChunk_AddDialogueEvent(chunks, 5, Event("talk", 1, {"long"}));
  ASSERT_TRUE(LoadDialogue(chunks));
  struct Case {
    const char* name;
    uint16_t id;
    uint32_t source;
    int32_t machine;
    bool plays;
  };
  // Source and machine are judged together: the requester's name is accepted from machine 0 and
  // refused from the client.
  const Case cases[] = {
      {"153 from the client in its player's name", 153, kClientPlayer, client, true},
      {"153 from the client in the host's entity's name", 153, kRequester, client, false},
      {"153 from the host in any name", 153, kRequester, 0, true},
      {"173 from the client in its player's name", 173, kClientPlayer, client, true},
      {"173 from the client in the host's entity's name", 173, kRequester, client, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint32_t> words = c.id == 153 ? std::vector<uint32_t>{Hash("talk"), 1, 0xFFFF, 5, kSpeakerB}
                                                    : std::vector<uint32_t>{Hash("long"), kSpeakerA, 90, 0, 11};
    // A refused request also returns true, so the playing count on the next line is what tells the
    // cases apart.
    EXPECT_TRUE(SendWords(c.id, words, c.source, c.machine));  // taken either way
    EXPECT_EQ(Kovan_Dialogue_GetPlayingCount(), c.plays ? 1 : 0);
    // Frees the slot and lets pending messages go out, so that each case starts from a count of 0.
    Kovan_Dialogue_StopAll();
    Frame();
  }
}

TEST_F(Dialogue, AnAudioResetFreesReleasedSlotsAndKeepsHeldOnes) {
  Kovan_ChunkWriter chunks;
  AddTemplate(chunks);
  AddLine(chunks, "long", std::u16string(40, u'x'), 0, false);
  ASSERT_TRUE(LoadDialogue(chunks));
  int32_t held = kKovanDialogueNoHandle;
  // One line with a handle and one with null, so the reset meets a held slot and a released one at
  // the same time.
  Kovan_Dialogue_PlayLine(Line("long"), kSpeakerA, &held, 999, 0, 100);
  Kovan_Dialogue_PlayLine(Line("long"), kSpeakerB, nullptr, 999, 0, 100);
  EXPECT_EQ(Kovan_Dialogue_GetPlayingCount(), 2);
  Kovan_Audio_Reset();
  EXPECT_EQ(Kovan_Dialogue_GetPlayingCount(), 1);
  // The held line is not just kept in its slot, it goes on playing after the reset.
  EXPECT_TRUE(Kovan_Dialogue_IsPlaying(held));
  Kovan_Dialogue_Stop(&held);
}

// What the game hears of an event's lines: asked once before the first entry, told of
// each line as it finishes; a refusal keeps the whole event silent.
struct LineJournal {
  // One journal for the process, which the hooks below can reach without capturing anything.
  static LineJournal& Get() {
    static LineJournal journal;
    return journal;
  }
  std::vector<uint32_t> starting;
  std::vector<uint32_t> ended;
  // The answer given to the manager when it asks whether an event may start.
  bool allow = true;
};

TEST_F(Dialogue, TheGameIsAskedBeforeAnEventAndToldOfEachFinishedLine) {
  for (const bool allow : {true, false}) {
    SCOPED_TRACE(allow);
    // Clears the record of the previous round, so that each round's lists can be compared whole.
    LineJournal::Get() = LineJournal{};
    LineJournal::Get().allow = allow;
    Kovan_Dialogue_SetGameHooks({
        .eventLineStarting = [](const Kovan_DialogueEvent* event) {
          LineJournal::Get().starting.push_back(event->m_uNameHash);
          return LineJournal::Get().allow;
        },
        .lineEnded = [](const Kovan_DialogueLine& line) { LineJournal::Get().ended.push_back(line.m_uNameHash); },
    });
    Kovan_ChunkWriter chunks;
    AddTemplate(chunks);
    AddLine(chunks, "first", u"First");
    AddLine(chunks, "second", u"Second");
    Kovan_AudioChunk_AddDialogueEvent(chunks, 5, Event("pair", kKovanDialogueEveryEntry, {"first", "second"}));
    ASSERT_TRUE(LoadDialogue(chunks));

    int32_t handle = kKovanDialogueNoHandle;
    Kovan_Dialogue_PlayEvent(Kovan_Dialogue_FindEvent(Hash("pair")), nullptr, kSpeakerA, nullptr, &handle, 0xFFFF,
                             kKovanDialogueNobody, 0);
    // In the refused round the event is not playing at this point, so the loop does not need its
    // 400 frames.
    for (int frame = 0; frame < 400 && Kovan_Dialogue_IsPlaying(handle); ++frame) Frame();
    // One question per event even though it has two entries, and the question is recorded in the
    // refused round as well.
    EXPECT_EQ(LineJournal::Get().starting, std::vector<uint32_t>{Hash("pair")});
    const std::vector<uint32_t> bothLines{Hash("first"), Hash("second")};
    // After a refusal neither line may be reported, as neither was started.
    EXPECT_EQ(LineJournal::Get().ended, allow ? bothLines : std::vector<uint32_t>{});
    Kovan_Dialogue_Stop(&handle);
  }
}

}  // namespace
