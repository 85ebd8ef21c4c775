// The dynamic music on streamed layers: bars, the loop pass opened ahead and swapped on
// the bar, transitions from the queue, pause, and the music's snapshot (DYMG).
#include "engine/audio/music/Kovan_Music.h"

#include <gtest/gtest.h>

#include "engine/audio/streaming/Kovan_StreamingSounds.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/message/Kovan_Message.h"
#include "tests/audio/Kovan_AudioTestSupport.h"
#include "tools/audio/Kovan_AudioChunkWriter.h"
#include "tools/audio/Kovan_MusicChunkWriter.h"

namespace {

// Tracks and transitions are looked up by this hash of their name, so keys in the tests are always
// made from the names used in SetUp.
uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

// A low rate keeps the long layers small: 70 s take 280,000 samples, or 560,000 bytes at 16 bits.
constexpr uint32_t kLayerRate = 4000;

// A layer of `seconds` of a quiet constant level.
Kovan_StreamEntryDesc Layer(const char* name, int seconds) {
  const std::vector<int16_t> samples(static_cast<size_t>(seconds) * kLayerRate, 1000);
  return {name, false, Kovan_WaveWriter_Pcm(1, kLayerRate, 16, Kovan_WaveWriter_Samples16(samples))};
}

// SetUp puts the streamed layers on disk, starts the audio and loads the tracks and transitions.
// The tests then either drive a Kovan_MusicPlayer of their own, calling Update after each Step, or
// queue transitions by key and let the frames run the music's own players.
class Music : public Kovan_AudioTest {
 protected:
  void SetUp() override {
    Kovan_AudioTest::SetUp();
    WriteFile(
        "Sounds/StreamingSounds.kvr",
        Kovan_AudioChunk_StreamingSoundsFile({Layer("drums", 70), Layer("strings", 70), Layer("calm", 20)}));
    Start();
    Kovan_MusicChunkDesc music;
    // The numbers are the tempo, the loop start and the loop end in seconds. "battle" at 120 beats
    // a minute has 2 s bars and loops from 10 to 60, so its 70 s layers run on past the loop end.
    music.m_axTracks = {Kovan_MusicTrack_Make("battle", {"drums", "strings"}, 120, 10.0f, 60.0f),
                        Kovan_MusicTrack_Make("still", {"calm"}, 0, 0.0f, 10.0f),
                        Kovan_MusicTrack_Make("quiet", {"calm"}, 60, 0.0f, 15.0f)};
    Kovan_MusicTransition fade = Kovan_MusicTransition_Make("silence", kKovanMusicFadeOut);
    // Makes "silence" the one transition that may not wait behind others; queuing it drops
    // whatever is waiting.
    fade.m_bQueueBehind = 0;
    // The first two transitions bear the name of the track they lead to, so H("battle") is the key
    // of a track as well as of a transition. "still" has none and can only be reached through the
    // track look-up.
    music.m_axTransitions = {Kovan_MusicTransition_Make("battle", kKovanMusicSwitch),
                             Kovan_MusicTransition_Make("quiet", kKovanMusicSwitch), fade};
    Kovan_ChunkWriter chunks;
    Kovan_AudioChunk_AddMusic(chunks, music);
    // A fatal failure in SetUp keeps GoogleTest from running the test's body, so no test works on
    // music that didn't load.
    ASSERT_TRUE(Load(chunks, "music.kvr"));
  }
  // Returns only once no stream is busy. Without this wait, what a frame finds loaded would depend
  // on how fast the streaming runs beside the test.
  static void WaitForStreams() {
    while (Kovan_SoundStream_AnyBusy()) Kovan_Thread_Yield();
  }
  // The wait comes after the frame so that reads begun in it are done before the next one.
  static void Step() {
    Frame();
    WaitForStreams();
  }
  static void Steps(int count) {
    for (int i = 0; i < count; ++i) Step();
  }
  // Brings a player owned by the test to the point of playing: it sets the track, runs frames
  // until the player no longer reports that it is starting, and only then calls Start. It doesn't
  // call Update; that is left to the test.
  static Kovan_MusicPlayer* StartPlayerAt(Kovan_MusicPlayer& player, const char* track, float seconds) {
    EXPECT_TRUE(player.SetTrackAt(Kovan_Music_FindTrack(H(track)), seconds));
    WaitForStreams();
    while (player.IsStarting()) {
      Step();
    }
    player.Start(1.0f);
    return &player;
  }
};

TEST_F(Music, BarsRoundToTheNearestAndCrossOnePastTheNext) {
  Kovan_MusicPlayer player;
  // 5.1 s is 2.55 bars of 2 s, which rounds to 3, so the bar position starts at 6.
  StartPlayerAt(player, "battle", 5.1f);
  // 60 / 120 is half a second a beat, and four beats make 2 s.
  EXPECT_FLOAT_EQ(player.m_pxTrack->BarLength(), 2.0f);
  EXPECT_FLOAT_EQ(player.m_fBarPosition, 6.0f);
  bool crossed = false;
  while (!crossed) {
    Step();
    player.Update(1.0f);
    crossed = player.m_bBarCrossed != 0;
    if (!crossed) {
      // Passing 6 must not count as a crossing: the first one is reported beyond 6 + 2 = 8. The
      // limit also ends the loop if no crossing is ever reported.
      ASSERT_LE(player.GetPlayPosition(), 8.0f);
    }
  }
  EXPECT_GT(player.GetPlayPosition(), 8.0f);
  EXPECT_FLOAT_EQ(player.m_fBarPosition, 8.0f);
  Kovan_MusicPlayer silent;
  EXPECT_FALSE(silent.SetTrack(Kovan_Music_FindTrack(H("still")))) << "a tempo of 0 has no bar";
}

TEST_F(Music, TheLoopPassOpensThreeSecondsAheadAndSwapsOnTheBarFromTheLoopEnd) {
  Kovan_MusicPlayer player;
  // Starts 2 s short of 57, the point 3 s before the loop end at 60.
  StartPlayerAt(player, "battle", 55.0f);
  float position = 0.0f;
  while (player.m_iNextState == kKovanMusicNoNext) {
    // The position is the one from the previous round, with 0.02 s allowed for the step that goes
    // past the mark.
    ASSERT_LT(position, 57.0f + 0.02f);
    Step();
    player.Update(1.0f);
    position = player.GetPlayPosition();
  }
  EXPECT_GE(position, 57.0f);
  EXPECT_EQ(player.m_bSwapPending, 1);
  float before = position;
  while (player.m_bSwapPending != 0) {
    // Read before the step, because after the swap the player reports the position of the new
    // pass, near 10. This keeps the last position of the old pass for the check below.
    before = player.GetPlayPosition();
    ASSERT_LT(before, 60.0f + 0.02f);
    Step();
    player.Update(1.0f);
  }
  EXPECT_GE(before, 59.98f) << "the swap waits for the bar at the loop end";
  EXPECT_NEAR(player.GetPlayPosition(), 10.0f, 0.05f) << "the next pass plays from the loop start";
  EXPECT_EQ(player.m_bLooping, 1);
}

TEST_F(Music, QueuedTransitionsPlayPauseAndFadeOut) {
  EXPECT_FALSE(Kovan_Music_QueueTrack(H("nothing")));
  ASSERT_TRUE(Kovan_Music_QueueTrack(H("battle")));
  // The player may not exist for the first frames, so null is tested before m_bStarted is read.
  // The limit of 20 turns a start that never comes into a failure and not an endless loop.
  for (int i = 0;
       i < 20 && (Kovan_Music_GetPlayer(0) == nullptr || Kovan_Music_GetPlayer(0)->m_bStarted == 0); ++i)
    Step();
  Kovan_MusicPlayer* current = Kovan_Music_GetPlayer(0);
  ASSERT_NE(current, nullptr);
  EXPECT_TRUE(current->Plays(H("battle")));
  EXPECT_EQ(Kovan_Music_GetRequestKey(), 0u) << "the switch is done once the track plays";
  Steps(10);
  Kovan_Music_Pause();
  // Taken right after the pause with no frame between, so the 30 frames that follow must leave it
  // exactly where it is.
  const float paused = current->GetPlayPosition();
  Steps(30);
  EXPECT_FLOAT_EQ(current->GetPlayPosition(), paused) << "pitch 0 holds every layer";
  Kovan_Music_Resume();
  Steps(10);
  EXPECT_GT(current->GetPlayPosition(), paused);
  // Two queued, then one that may not queue behind: only it stays.
  ASSERT_TRUE(Kovan_Music_QueueTrack(H("quiet")));
  ASSERT_TRUE(Kovan_Music_QueueTrack(H("battle")));
  ASSERT_TRUE(Kovan_Music_QueueTrack(H("silence")));
  EXPECT_EQ(Kovan_Music_GetRequests().size(), 1u);
  Steps(5);
  EXPECT_FALSE(Kovan_Music_IsPlaying()) << "the default fade-out ends at once";
}

// What the messages leave queued, front first; every request waits to begin.
TEST_F(Music, RequestsQueueInOrderAndOneThatMayNotQueueBehindEmptiesTheQueue) {
  struct Asked {
    uint16_t id;
    const char* transition;
    // The length the message claims. The buffer behind it always has 4 bytes, so a 3 tests the
    // length check itself.
    uint32_t length = 4;
  };
  const struct {
    const char* name;
    std::vector<Asked> asked;
    // Being taken isn't the same as being queued: message 107 is taken even when its key is
    // unknown or its payload too short, while 106 is refused.
    bool taken;  // by the music, the last message
    std::vector<uint32_t> queued;
  } cases[] = {
      {"one", {{107, "quiet"}}, true, {H("quiet")}},
      {"in order", {{107, "quiet"}, {107, "battle"}}, true, {H("quiet"), H("battle")}},
      {"emptied by one that may not queue behind", {{107, "quiet"}, {107, "battle"}, {107, "silence"}}, true,
       {H("silence")}},
      {"queued behind it", {{107, "silence"}, {107, "quiet"}}, true, {H("silence"), H("quiet")}},
      {"a key without a transition", {{107, "nothing"}}, true, {}},
      {"a payload too short for a key", {{107, "quiet", 3}}, true, {}},
      {"another message", {{106, "quiet"}}, false, {}},
  };
  for (const auto& c : cases) {
    // The queue outlives a case, so each has to start from an empty one.
    Kovan_Music_ClearRequests();
    bool taken = false;
    for (const Asked& asked : c.asked) {
      uint8_t payload[4] = {};
      Kovan_StoreLittleEndian32(H(asked.transition), payload);
      Kovan_Message message{};
      message.m_uId = asked.id;
      message.m_uLength = asked.length;
      message.m_pPayload = payload;
      // Each message overwrites the result, so only the last one's is compared.
      taken = Kovan_Music_HandleMessage(&message);
    }
    EXPECT_EQ(taken, c.taken) << c.name;
    std::vector<uint32_t> queued;
    for (const Kovan_MusicRequest& request : Kovan_Music_GetRequests()) {
      queued.push_back(request.m_uKey);
      // No frame has run since the messages were handled, so no request can have begun yet.
      EXPECT_FLOAT_EQ(request.m_fElapsed, -1.0f) << c.name;
    }
    EXPECT_EQ(queued, c.queued) << c.name;
  }
  Kovan_Music_ClearRequests();
  ASSERT_TRUE(Kovan_Music_QueueTrack(H("quiet")));
  ASSERT_TRUE(Kovan_Music_QueueTrack(H("battle")));
  EXPECT_EQ(Kovan_Music_PopRequest()->m_uKey, H("quiet")) << "the oldest first";
  EXPECT_EQ(Kovan_Music_PopRequest()->m_uKey, H("battle"));
  // Popping an empty queue gives an empty optional, so callers must check before they use the
  // result.
  EXPECT_FALSE(Kovan_Music_PopRequest().has_value());
}

// A player may hold the track: removing it stops the music first.
TEST_F(Music, RemovingATrackStopsTheMusicAndDropsOnlyThatTrack) {
  ASSERT_TRUE(Kovan_Music_QueueTrack(H("battle")));
  // A second request, so that there is still something waiting for the removal to drop.
  ASSERT_TRUE(Kovan_Music_QueueTrack(H("quiet")));
  for (int i = 0; i < 20 && Kovan_Music_GetPlayer(0) == nullptr; ++i) Step();
  ASSERT_TRUE(Kovan_Music_IsPlaying());
  // The name is unknown and the call returns false, yet the music stops and the queue empties all
  // the same. A caller can't take false to mean that nothing happened.
  EXPECT_FALSE(Kovan_MusicTrack_Remove("nothing"));
  EXPECT_FALSE(Kovan_Music_IsPlaying()) << "any removal stops the music";
  EXPECT_TRUE(Kovan_Music_GetRequests().empty());
  EXPECT_TRUE(Kovan_MusicTrack_Remove("battle"));
  EXPECT_EQ(Kovan_Music_FindTrack(H("battle")), nullptr);
  EXPECT_NE(Kovan_Music_FindTrack(H("quiet")), nullptr);
  Steps(3);
  EXPECT_EQ(Kovan_Music_GetPlayer(0), nullptr);
}

TEST_F(Music, TheSnapshotRestoresPlayersAndQueue) {
  ASSERT_TRUE(Kovan_Music_QueueTrack(H("battle")));
  for (int i = 0;
       i < 20 && (Kovan_Music_GetPlayer(0) == nullptr || Kovan_Music_GetPlayer(0)->m_bStarted == 0); ++i)
    Step();
  Steps(50);
  // Set by hand to a value of its own, so the check after the restore shows that the layer levels
  // travel in the snapshot.
  Kovan_Music_GetPlayer(0)->m_afLevels[1] = 0.25f;
  ASSERT_TRUE(Kovan_Music_QueueTrack(H("quiet")));
  std::vector<uint8_t> saved(4096);
  Kovan_BufferStream out(saved.data(), saved.size());
  // No frame runs between this and the write, so the saved position and the one compared later
  // belong to the same moment.
  const float position = Kovan_Music_GetPlayer(0)->GetPlayPosition();
  ASSERT_TRUE(Kovan_Music_WriteState(out));
  // Stops everything first, so that what plays afterwards comes from the snapshot.
  Kovan_Music_StopAll();
  EXPECT_FALSE(Kovan_Music_IsPlaying());

  Kovan_BufferStream in(static_cast<const void*>(saved.data()), saved.size());
  ASSERT_TRUE(Kovan_Music_ReadState(in));
  EXPECT_EQ(Kovan_Music_GetLoadingState(), 2);
  ASSERT_EQ(Kovan_Music_GetRequests().size(), 1u);
  EXPECT_EQ(Kovan_Music_GetRequests().front().m_uKey, H("quiet"));
  Kovan_Music_ClearRequests();  // so that the restored player stays to be looked at
  // The state goes from 2 after the read to 0 once the restored player is ready, which takes some
  // frames because its layers have to be streamed again.
  for (int i = 0; i < 20 && Kovan_Music_GetLoadingState() != 0; ++i) Step();
  EXPECT_EQ(Kovan_Music_GetLoadingState(), 0);
  Kovan_MusicPlayer* restored = Kovan_Music_GetPlayer(0);
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->Plays(H("battle")));
  EXPECT_EQ(restored->m_bStarted, 1);
  EXPECT_FLOAT_EQ(restored->m_afLevels[1], 0.25f);
  // The tolerance leaves room for the frames that ran since the restore.
  EXPECT_NEAR(restored->GetPlayPosition(), position, 0.1f);

  std::vector<uint8_t> newer = {3};
  Kovan_BufferStream later(static_cast<const void*>(newer.data()), newer.size());
  EXPECT_FALSE(Kovan_Music_ReadState(later));
  EXPECT_EQ(Kovan_Music_GetLoadingState(), 1) << "a later version leaves the music waiting";
}

}  // namespace
