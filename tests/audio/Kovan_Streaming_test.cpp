// Streamed sounds on the real consumer threads, the graph stepped by the test.
#include "engine/audio/streaming/Kovan_StreamingSounds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

#include "engine/audio/Kovan_AudioStores.h"
#include "platform/kernel/Kovan_Event.h"
#include "platform/kernel/Kovan_Thread.h"
#include "tests/audio/Kovan_AudioTestSupport.h"
#include "tools/audio/Kovan_AudioChunkWriter.h"

namespace {

std::vector<int16_t> Pattern(size_t count) {
  std::vector<int16_t> samples(count);
  for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>((i * 7919) % 20000 - 10000);
  return samples;
}

// Holds a consumer thread inside a job until released.
struct Blocker {
  Kovan_Event entered{true, false};
  Kovan_Event release{true, false};
  Kovan_Event left{true, false};
  static void Job(void* object, int32_t) {
    auto* blocker = static_cast<Blocker*>(object);
    Kovan_Event_Set(&blocker->entered);
    Kovan_Event_Wait(&blocker->release);
    Kovan_Event_Set(&blocker->left);
  }
  void Block(Kovan_PCQueue& queue) {
    ASSERT_TRUE(queue.Push(&Job, this, 0));
    Kovan_Event_Wait(&entered);
  }
  // Lets the job go and waits until it has left, so the blocker may be destroyed.
  void Release() {
    Kovan_Event_Set(&release);
    Kovan_Event_Wait(&left);
  }
};

void Nothing(void*, int32_t) {}

void SetEvent(void* event, int32_t) { Kovan_Event_Set(static_cast<Kovan_Event*>(event)); }

// Waits until the queue's one consumer has run everything pushed before this call.
void Drain(Kovan_PCQueue& queue) {
  Kovan_Event done{true, false};
  ASSERT_TRUE(queue.Push(&SetEvent, &done, 0));
  Kovan_Event_Wait(&done);
}

class Streaming : public Kovan_AudioTest {
 protected:
  // Writes the streamed-sound container, then starts audio.
  void StartWith(const std::vector<Kovan_StreamEntryDesc>& entries) {
    WriteFile("Sounds/StreamingSounds.kvr", Kovan_AudioChunk_StreamingSoundsFile(entries));
    Start();
  }
  static Kovan_StreamEntryDesc Entry(const char* name, uint16_t channels, uint32_t rate,
                                     const std::vector<int16_t>& samples, bool looping = false) {
    return {name, looping, Kovan_WaveWriter_Pcm(channels, rate, 16, Kovan_WaveWriter_Samples16(samples))};
  }
  static void WaitUntilIdle() {
    while (Kovan_SoundStream_AnyBusy()) Kovan_Thread_Yield();
  }
  // Steps the graph in pieces, letting the refill thread catch up after each.
  static std::vector<float> Play(uint32_t frames, uint32_t piece = 4800) {
    std::vector<float> out;
    for (uint32_t done = 0; done < frames; done += piece) {
      Kovan_XAudio2Control_Step(std::min(piece, frames - done));
      WaitUntilIdle();
      const std::vector<float> part = Kovan_XAudio2Control_TakeCapture();
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }
  static Kovan_SoundVoice* StartStream(const char* name, int32_t* handle, float seconds = 0.0f) {
    *handle = Kovan_Sound_PlayStream(Kovan_Hash_NameNoCase(name), false, false, seconds, 0);
    Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(*handle);
    if (voice == nullptr) return nullptr;
    voice->Play();
    WaitUntilIdle();
    Kovan_Audio_Update(kKovanAudioUpdateAll);  // the deferred start
    WaitUntilIdle();  // and whatever it queued, before the test goes on
    return voice;
  }
};

TEST_F(Streaming, OneBufferOfExactly65536BytesThenNothing) {
  const std::vector<int16_t> samples = Pattern(65536 / 2);  // stereo frames of 4 bytes
  StartWith({Entry("exact", 2, 48000, samples)});
  int32_t handle = -1;
  Kovan_SoundVoice* voice = StartStream("exact", &handle);
  ASSERT_NE(voice, nullptr);
  ASSERT_NE(voice->m_pxSource, nullptr);
  Kovan_XAudio2VoiceState state;
  voice->m_pxSource->GetState(&state);
  EXPECT_EQ(state.buffersQueued, 1u);  // the second refill had nothing left
  const std::vector<float> out = Play(16384 + 480);
  for (size_t i = 0; i < samples.size(); ++i) ASSERT_FLOAT_EQ(out[i], Kovan_Test_Float(samples[i])) << i;
  for (size_t i = samples.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;
  EXPECT_FALSE(voice->IsPlaying());
}

TEST_F(Streaming, ALoopingStreamRestartsWithoutAGapAndItsPositionGoesBack) {
  // Two seconds at 12000 Hz: the device plays four output frames per stream frame.
  const std::vector<int16_t> samples = Pattern(24000);
  StartWith({Entry("loop", 1, 12000, samples, true)});
  int32_t handle = -1;
  Kovan_SoundVoice* voice = StartStream("loop", &handle);
  ASSERT_NE(voice, nullptr);
  const std::vector<float> out = Play(3 * 96000);
  for (size_t frame = 0; frame < 3 * 96000; frame += 4) {
    const size_t source = (frame / 4) % samples.size();
    ASSERT_FLOAT_EQ(out[2 * frame], Kovan_Test_Float(samples[source])) << frame;
  }
  // Six seconds played, the position went back by the two seconds of the data twice.
  EXPECT_NEAR(voice->GetPlayPosition(), 2.0f, 1e-3f);
  Play(48000);
  EXPECT_NEAR(voice->GetPlayPosition(), 1.0f, 1e-3f);
}

// A start time read from a saved level may be anything: one that is not a number or lies
// before the beginning starts at the beginning, one past the end stands at the end and
// plays nothing; a start inside plays on from there.
TEST_F(Streaming, AStartOutsideTheStreamIsBoundedToIt) {
  // One second at 12000 Hz: the device plays four output frames per stream frame.
  const std::vector<int16_t> samples = Pattern(12000);
  StartWith({Entry("bounded", 1, 12000, samples)});
  struct Case {
    float start;
    float position;  // where the voice stands before it plays
    int firstFrame;  // the stream frame heard first; -1 silence
  };
  const Case cases[] = {{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0},
                        {-3.0f, 0.0f, 0},
                        {-std::numeric_limits<float>::infinity(), 0.0f, 0},
                        {0.5f, 0.5f, 6000},
                        {1e30f, 1.0f, -1},
                        {std::numeric_limits<float>::infinity(), 1.0f, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    int32_t handle = -1;
    Kovan_SoundVoice* voice = StartStream("bounded", &handle, c.start);
    ASSERT_NE(voice, nullptr);
    EXPECT_NEAR(voice->GetPlayPosition(), c.position, 1e-4f);
    const std::vector<float> out = Play(480);
    EXPECT_FLOAT_EQ(out[0], c.firstFrame < 0 ? 0.0f : Kovan_Test_Float(samples[static_cast<size_t>(c.firstFrame)]));
    Kovan_Sound_StopVoice(&handle);
  }
}

TEST_F(Streaming, ALoopRegionJumpsBackOnceAtItsEnd) {
  // Eight seconds at 12000 Hz (four output frames per stream frame); the first two
  // buffers hold 5.46 s, so a loop end at 6 s is still ahead when it is set.
  const std::vector<int16_t> samples = Pattern(8 * 12000);
  StartWith({Entry("region", 1, 12000, samples)});
  int32_t handle = -1;
  Kovan_SoundVoice* voice = StartStream("region", &handle);
  ASSERT_NE(voice, nullptr);
  ASSERT_TRUE(voice->SetStreamLoop(1.0f, 6.0f));
  EXPECT_TRUE(voice->HasStreamLoop());
  const uint32_t jump = 6 * 48000;
  const std::vector<float> out = Play(jump + 48000);
  for (uint32_t frame = 0; frame < jump + 48000; frame += 4) {
    const uint32_t source = frame < jump ? frame / 4 : 12000 + (frame - jump) / 4;
    ASSERT_FLOAT_EQ(out[2 * frame], Kovan_Test_Float(samples[source])) << frame;
  }
  EXPECT_NEAR(voice->GetPlayPosition(), 2.0f, 1e-3f);
  EXPECT_FALSE(voice->HasStreamLoop());  // cleared when the first buffer after the jump began
}

TEST_F(Streaming, AReleaseDuringAQueuedStartIsDeferred) {
  StartWith({Entry("late", 1, 48000, Pattern(4800))});
  Blocker blocker;
  blocker.Block(Kovan_AudioStores_Get().streamStarts);
  const int32_t handle = Kovan_Sound_PlayStream(Kovan_Hash_NameNoCase("late"), false, false, 0.0f, 0);
  ASSERT_NE(handle, -1);
  Kovan_Sound_ReleaseVoice(handle);
  Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(handle);
  ASSERT_NE(voice, nullptr);  // still there while its start waits
  EXPECT_TRUE(voice->HasReleaseRequest());
  blocker.Release();
  WaitUntilIdle();
  Kovan_Audio_Update(kKovanAudioUpdateAll);
  EXPECT_EQ(Kovan_Sound_GetVoice(handle), nullptr);
  Kovan_Audio_Update(kKovanAudioUpdateAll);
  EXPECT_EQ(Kovan_SoundStream_GetCount(), 0);  // freed the frame after, once idle
}

TEST_F(Streaming, TheSeventhQuickStartWaitsAndEveryStartKeepsItsRequest) {
  std::vector<Kovan_StreamEntryDesc> entries;
  std::vector<std::vector<int16_t>> datas;
  const char* names[7] = {"s0", "s1", "s2", "s3", "s4", "s5", "s6"};
  for (int i = 0; i < 7; ++i) {
    datas.push_back(std::vector<int16_t>(480, static_cast<int16_t>(1000 * (i + 1))));
    entries.push_back(Entry(names[i], 1, 48000, datas.back()));
  }
  StartWith(entries);
  Blocker blocker;
  blocker.Block(Kovan_AudioStores_Get().streamStarts);
  int32_t handles[7];
  for (int i = 0; i < 6; ++i) handles[i] = Kovan_Sound_PlayStream(Kovan_Hash_NameNoCase(names[i]), false, false, 0, 0);
  std::atomic<bool> seventhReturned{false};
  std::thread seventh([&] {
    handles[6] = Kovan_Sound_PlayStream(Kovan_Hash_NameNoCase(names[6]), false, false, 0, 0);
    seventhReturned = true;
  });
  EXPECT_FALSE(seventhReturned.load());  // the queue of six is full
  blocker.Release();
  seventh.join();
  EXPECT_TRUE(seventhReturned.load());
  WaitUntilIdle();
  for (int i = 0; i < 7; ++i) {
    Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(handles[i]);
    ASSERT_NE(voice, nullptr);
    ASSERT_NE(voice->m_pxSource, nullptr) << i;
    voice->SetVolume(i == 6 ? 1.0f : 0.0f);
    voice->Play();
  }
  const std::vector<float> out = Frame(10);
  EXPECT_FLOAT_EQ(out[0], 7000.0f / 32768.0f);  // the seventh plays its own stream
}

TEST_F(Streaming, AFullRefillQueueDropsARefillAndPlaybackGoesOn) {
  const std::vector<int16_t> samples = Pattern(3 * 32768);  // three buffers of mono frames
  StartWith({Entry("long", 1, 48000, samples)});
  int32_t handle = -1;
  Kovan_SoundVoice* voice = StartStream("long", &handle);
  ASSERT_NE(voice, nullptr);
  Blocker blocker;
  Kovan_PCQueue& refills = Kovan_AudioStores_Get().streamRefills;
  blocker.Block(refills);
  for (int i = 0; i < refills.GetRingSize(); ++i) ASSERT_TRUE(refills.TryPush(&Nothing, nullptr, 0));
  const uint32_t droppedBefore = Kovan_SoundStream_GetDroppedRefills();
  Kovan_XAudio2Control_Step(32768 + 480);  // past the end of the first buffer
  EXPECT_EQ(Kovan_SoundStream_GetDroppedRefills(), droppedBefore + 1);
  const std::vector<float> out = Kovan_XAudio2Control_TakeCapture();
  for (size_t i = 0; i < 32768 + 480; ++i) ASSERT_FLOAT_EQ(out[2 * i], Kovan_Test_Float(samples[i])) << i;
  blocker.Release();
  Drain(refills);  // the filler jobs must be gone, or the retry finds the ring full again
  WaitUntilIdle();
  EXPECT_TRUE(voice->IsPlaying());
  // The next frame pushes the dropped refill again: two buffers in flight once more.
  Kovan_Audio_Update(kKovanAudioUpdateAll);
  WaitUntilIdle();
  Kovan_XAudio2VoiceState state;
  voice->m_pxSource->GetState(&state);
  EXPECT_EQ(state.buffersQueued, 2u);
}

}  // namespace
