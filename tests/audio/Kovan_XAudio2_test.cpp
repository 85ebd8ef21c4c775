// The voice graph on the capture sink: mixing is checked sample for sample.
#include "platform/audio/Kovan_XAudio2.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/Kovan_XAudio2Control.h"

namespace {

// Describes mono 16-bit PCM with the sizes kept consistent: 1 channel of 16 bits gives a 2-byte
// block, so 48000 frames a second make 96000 bytes. Tests that need another format change a copy
// of this one.
Kovan_WaveFormat MonoPcm16(uint32_t rate = 48000) {
  Kovan_WaveFormat format;
  format.formatTag = KOVAN_WAVE_FORMAT_PCM;
  format.channels = 1;
  format.samplesPerSec = rate;
  format.bitsPerSample = 16;
  format.blockAlign = 2;
  format.avgBytesPerSec = rate * 2;
  return format;
}

// Each product is cut to int16_t and written low byte first, the order of 16-bit PCM in memory.
// With a step of -37, sample 1 is 0xFFDB and is stored as DB, FF. The step through uint16_t keeps
// the right shift free of sign bits.
std::vector<uint8_t> Ramp16(int count, int16_t stepValue) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < count; ++i) {
    const auto value = static_cast<uint16_t>(static_cast<int16_t>(i * stepValue));
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
  }
  return bytes;
}

// Gives the float the mixer should produce for sample i of a Ramp16 with the same step. It repeats
// the same cast to int16_t, so both would wrap alike. Sample 3 at step 300 is 900 / 32768, about
// 0.0275.
float Sample16(int i, int16_t stepValue) { return static_cast<float>(static_cast<int16_t>(i * stepValue)) / 32768.0f; }

// The buffer holds only a pointer into bytes, so the vector must stay alive and unresized while a
// voice can still read it. That is why the tests keep their sample data in named locals. Each
// buffer is marked as the end of its stream unless the caller clears the flags.
Kovan_XAudio2Buffer BufferOf(const std::vector<uint8_t>& bytes, void* context = nullptr) {
  Kovan_XAudio2Buffer buffer;
  buffer.audioBytes = static_cast<uint32_t>(bytes.size());
  buffer.audioData = bytes.data();
  buffer.flags = KOVAN_XAUDIO2_END_OF_STREAM;
  buffer.context = context;
  return buffer;
}

// Gives each test its own engine and mastering voice, with the graph advanced only by
// Kovan_XAudio2Control_Step. A test can therefore name the exact output frame at which something
// must happen.
class VoiceGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first, so that settings and forced faults from an earlier test cannot spoil
    // the creation calls below. Stepped mode is chosen before the engine exists.
    Kovan_XAudio2Control_Reset();
    Kovan_XAudio2Control_SetStepped(true);
    ASSERT_EQ(Kovan_XAudio2_Create(&engine_), kKovan_S_OK);
    ASSERT_EQ(engine_->Initialize(0, KOVAN_XAUDIO2_ANY_PROCESSOR), kKovan_S_OK);
    ASSERT_EQ(engine_->CreateMasteringVoice(&master_), kKovan_S_OK);
  }
  void TearDown() override {
    // TearDown runs even when an assertion in SetUp has failed, so the engine may still be null
    // here. It is released before the control state is reset.
    if (engine_ != nullptr) engine_->Release();
    Kovan_XAudio2Control_Reset();
  }
  // The format and the buffer description are locals that end with this call, while the sample
  // bytes belong to the caller and must outlive playback. EXPECT is used because gtest's ASSERT
  // macros return without a value, which does not compile in a function that returns a pointer.
  Kovan_XAudio2SourceVoice* StartedVoice(const std::vector<uint8_t>& bytes, float volume,
                                         Kovan_XAudio2VoiceCallback* callback = nullptr) {
    Kovan_XAudio2SourceVoice* voice = nullptr;
    const Kovan_WaveFormat format = MonoPcm16();
    // The 2.0f is the highest frequency ratio the voice may be given later, which is the value the
    // ratio test sets.
    EXPECT_EQ(engine_->CreateSourceVoice(&voice, &format, 0, 2.0f, callback), kKovan_S_OK);
    const Kovan_XAudio2Buffer buffer = BufferOf(bytes);
    EXPECT_EQ(voice->SubmitSourceBuffer(&buffer), kKovan_S_OK);
    voice->SetVolume(volume);
    voice->Start();
    return voice;
  }

  Kovan_XAudio2Engine* engine_ = nullptr;
  Kovan_XAudio2MasteringVoice* master_ = nullptr;
};

// A mono voice reaches left and right at full level, so both channels must hold the same weighted
// sum. At frame 10 that is 0.5 * 1000 / 32768 + 0.25 * -370 / 32768 = 407.5 / 32768. The step runs
// 16 frames past the 64 samples to see silence follow, and 80 stereo frames make the 160 floats.
TEST_F(VoiceGraph, VoicesSumSampleForSampleOnTheFrontPair) {
  const std::vector<uint8_t> a = Ramp16(64, 100);
  const std::vector<uint8_t> b = Ramp16(64, -37);
  StartedVoice(a, 0.5f);
  StartedVoice(b, 0.25f);
  Kovan_XAudio2Control_Step(80);
  const std::vector<float> out = Kovan_XAudio2Control_TakeCapture();
  ASSERT_EQ(out.size(), 160u);
  for (int i = 0; i < 80; ++i) {
    const float expected = i < 64 ? 0.5f * Sample16(i, 100) + 0.25f * Sample16(i, -37) : 0.0f;
    ASSERT_FLOAT_EQ(out[2 * i], expected) << i;
    ASSERT_FLOAT_EQ(out[2 * i + 1], expected) << i;
  }
}

// At ratio 2 the read position moves two samples per output frame: frame 5 plays sample 10, and
// the 64 samples are used up after 32 frames. samplesPlayed counts source samples rather than
// output frames, so it ends at 64.
TEST_F(VoiceGraph, RatioTwoPlaysEverySecondSampleAndHalfTheTime) {
  const std::vector<uint8_t> bytes = Ramp16(64, 50);
  Kovan_XAudio2SourceVoice* voice = StartedVoice(bytes, 1.0f);
  ASSERT_EQ(voice->SetFrequencyRatio(2.0f), kKovan_S_OK);
  Kovan_XAudio2Control_Step(40);
  const std::vector<float> out = Kovan_XAudio2Control_TakeCapture();
  for (int i = 0; i < 40; ++i) EXPECT_FLOAT_EQ(out[2 * i], i < 32 ? Sample16(2 * i, 50) : 0.0f) << i;
  Kovan_XAudio2VoiceState state;
  voice->GetState(&state);
  EXPECT_EQ(state.buffersQueued, 0u);
  EXPECT_EQ(state.samplesPlayed, 64u);
}

// Output frames 0, 1 and 2 read source positions 0, 0.5 and 1. Frame 1 falls halfway between 0 and
// 1000 and must give 500 / 32768. The capture is interleaved stereo, so the left sample of frame n
// is out[2 * n].
TEST_F(VoiceGraph, HalfRatioInterpolatesBetweenSamples) {
  const std::vector<uint8_t> bytes = Ramp16(8, 1000);
  Kovan_XAudio2SourceVoice* voice = StartedVoice(bytes, 1.0f);
  voice->SetFrequencyRatio(0.5f);
  Kovan_XAudio2Control_Step(4);
  const std::vector<float> out = Kovan_XAudio2Control_TakeCapture();
  EXPECT_FLOAT_EQ(out[0], Sample16(0, 1000));
  EXPECT_FLOAT_EQ(out[2], 0.5f * (Sample16(0, 1000) + Sample16(1, 1000)));
  EXPECT_FLOAT_EQ(out[4], Sample16(1, 1000));
}

// The three steps add up in one capture: frames 0 to 3 play samples 0 to 3, frames 4 to 7 are
// stopped, and frame 8 plays sample 4. Stopping must hold the read position, or frame 8 would
// continue from a later sample.
TEST_F(VoiceGraph, OutputMatrixAndStopDecideWhatIsHeard) {
  const std::vector<uint8_t> bytes = Ramp16(32, 300);
  Kovan_XAudio2SourceVoice* voice = StartedVoice(bytes, 1.0f);
  // One source channel to two outputs: a quarter of the level goes left and nothing goes right.
  const float levels[2] = {0.25f, 0.0f};
  ASSERT_EQ(voice->SetOutputMatrix(master_, 1, 2, levels), kKovan_S_OK);
  Kovan_XAudio2Control_Step(4);
  voice->Stop();
  Kovan_XAudio2Control_Step(4);
  voice->Start();
  Kovan_XAudio2Control_Step(1);
  const std::vector<float> out = Kovan_XAudio2Control_TakeCapture();
  EXPECT_FLOAT_EQ(out[2 * 3], 0.25f * Sample16(3, 300));
  EXPECT_FLOAT_EQ(out[2 * 3 + 1], 0.0f);
  EXPECT_FLOAT_EQ(out[2 * 5], 0.0f);                        // stopped: silence
  EXPECT_FLOAT_EQ(out[2 * 8], 0.25f * Sample16(4, 300));  // resumes where it stopped
}

// The source voice stays started at full volume, so only the master's volume can account for the
// silence.
TEST_F(VoiceGraph, MasterVolumeZeroIsSilence) {
  const std::vector<uint8_t> bytes = Ramp16(32, 300);
  StartedVoice(bytes, 1.0f);
  master_->SetVolume(0.0f);
  Kovan_XAudio2Control_Step(32);
  for (float sample : Kovan_XAudio2Control_TakeCapture()) ASSERT_EQ(sample, 0.0f);
}

// Eight-bit samples are unsigned with 128 as zero, so a byte x becomes (x - 128) / 128: 192 gives
// 0.5 and 128 gives 0. The ADPCM voice is accepted and can be started, but adds nothing to the
// mix.
TEST_F(VoiceGraph, EightBitAndOtherFormats) {
  Kovan_WaveFormat eight = MonoPcm16();
  eight.bitsPerSample = 8;
  eight.blockAlign = 1;
  Kovan_WaveFormat adpcm = MonoPcm16();
  adpcm.formatTag = KOVAN_WAVE_FORMAT_ADPCM;
  const std::vector<uint8_t> bytes = {0, 64, 128, 192, 255, 128};
  Kovan_XAudio2SourceVoice* a = nullptr;
  Kovan_XAudio2SourceVoice* b = nullptr;
  ASSERT_EQ(engine_->CreateSourceVoice(&a, &eight), kKovan_S_OK);
  ASSERT_EQ(engine_->CreateSourceVoice(&b, &adpcm), kKovan_S_OK);
  const Kovan_XAudio2Buffer buffer = BufferOf(bytes);
  a->SubmitSourceBuffer(&buffer);
  b->SubmitSourceBuffer(&buffer);
  // A muted voice still consumes its data. The first three frames pass over bytes 0, 64 and 128,
  // so the step after the volume is raised begins at 192.
  a->SetVolume(0.0f);
  b->Start();
  a->Start();
  Kovan_XAudio2Control_Step(3);
  for (float sample : Kovan_XAudio2Control_TakeCapture()) EXPECT_EQ(sample, 0.0f);  // other formats: silence
  a->SetVolume(1.0f);
  b->Stop();
  Kovan_XAudio2Control_Step(3);
  const std::vector<float> out = Kovan_XAudio2Control_TakeCapture();
  EXPECT_FLOAT_EQ(out[0], (192.0f - 128.0f) / 128.0f);
  EXPECT_FLOAT_EQ(out[2], (255.0f - 128.0f) / 128.0f);
  EXPECT_FLOAT_EQ(out[4], 0.0f);
}

// Records callbacks with the thread they came on.
class RecordingCallback : public Kovan_XAudio2VoiceCallback {
 public:
  void OnBufferStart(void* context) override { Record('S', context); }
  void OnBufferEnd(void* context) override { Record('E', context); }
  void OnStreamEnd() override { Record('X', nullptr); }
  void OnLoopEnd(void* context) override { Record('L', context); }
  // Returns a copy made under the lock, because the mixing thread may be appending to the string.
  std::string Events() {
    std::lock_guard guard(lock_);
    return events_;
  }
  // Starts true and is cleared for good by the first callback that arrives on the test thread.
  std::atomic<bool> onOtherThread{true};
  // Taken at construction, so the object has to be created on the thread that runs the test.
  std::thread::id testThread = std::this_thread::get_id();

 private:
  // Appends the kind and then the context as a number, so a start with context 1 reads "S1". The
  // contexts are small integers stored in the pointer and are never dereferenced; a null one adds
  // no number, which leaves the stream end as a bare "X".
  void Record(char kind, void* context) {
    if (std::this_thread::get_id() == testThread) onOtherThread = false;
    std::lock_guard guard(lock_);
    events_ += kind;
    if (context != nullptr) events_ += std::to_string(reinterpret_cast<intptr_t>(context));
  }
  std::mutex lock_;
  std::string events_;
};

// With one loop the first buffer plays twice and fills frames 0 to 19; the second fills frames 20
// to 29. After 25 frames the second has begun but not ended, and the next 10 frames bring its end
// and then the end of the stream. Frame 13 is sample 3 of the replay, and frame 23 is sample 3 of
// the second buffer.
TEST_F(VoiceGraph, BufferCallbacksComeInOrderOnTheMixingThread) {
  RecordingCallback callback;
  Kovan_XAudio2SourceVoice* voice = nullptr;
  const Kovan_WaveFormat format = MonoPcm16();
  ASSERT_EQ(engine_->CreateSourceVoice(&voice, &format, 0, 2.0f, &callback), kKovan_S_OK);
  const std::vector<uint8_t> first = Ramp16(10, 1);
  const std::vector<uint8_t> second = Ramp16(10, 2);
  Kovan_XAudio2Buffer a = BufferOf(first, reinterpret_cast<void*>(1));
  // Only the last buffer may carry the end-of-stream flag, or an "X" would be logged after the
  // first one.
  a.flags = 0;
  a.loopCount = 1;
  const Kovan_XAudio2Buffer b = BufferOf(second, reinterpret_cast<void*>(2));
  voice->SubmitSourceBuffer(&a);
  voice->SubmitSourceBuffer(&b);
  voice->Start();
  Kovan_XAudio2Control_Step(25);
  EXPECT_EQ(callback.Events(), "S1L1E1S2");
  Kovan_XAudio2Control_Step(10);
  EXPECT_EQ(callback.Events(), "S1L1E1S2E2X");
  EXPECT_TRUE(callback.onOtherThread);
  const std::vector<float> out = Kovan_XAudio2Control_TakeCapture();
  EXPECT_FLOAT_EQ(out[2 * 13], Sample16(3, 1));   // the loop replays the first buffer
  EXPECT_FLOAT_EQ(out[2 * 23], Sample16(3, 2));   // then the second follows without a gap
}

// The voice is sent both straight to the master and into the submix that carries the reverb.
// Hearing exactly the plain samples shows that the second path adds nothing, while the effect
// still keeps the parameter block it was given.
TEST_F(VoiceGraph, ReverbSubmixRecordsParametersAndAddsNoSignal) {
  Kovan_XAudio2Effect* reverb = nullptr;
  ASSERT_EQ(Kovan_XAudio2_CreateReverb(&reverb), kKovan_S_OK);
  const Kovan_XAudio2EffectDescriptor descriptor = {reverb, true, 1};
  const Kovan_XAudio2EffectChain chain = {1, &descriptor};
  Kovan_XAudio2SubmixVoice* submix = nullptr;
  ASSERT_EQ(engine_->CreateSubmixVoice(&submix, 1, 48000, 0, 0, nullptr, &chain), kKovan_S_OK);
  reverb->Release();  // the chain holds its own reference
  const uint8_t parameters[52] = {7};
  ASSERT_EQ(submix->SetEffectParameters(0, parameters, sizeof(parameters)), kKovan_S_OK);
  EXPECT_EQ(submix->GetEffect(0)->GetParameters().size(), 52u);
  const std::vector<uint8_t> bytes = Ramp16(16, 400);
  Kovan_XAudio2SourceVoice* voice = StartedVoice(bytes, 1.0f);
  const Kovan_XAudio2SendDescriptor sends[2] = {{0, master_}, {0, submix}};
  const Kovan_XAudio2VoiceSends list = {2, sends};
  ASSERT_EQ(voice->SetOutputVoices(&list), kKovan_S_OK);
  Kovan_XAudio2Control_Step(16);
  const std::vector<float> out = Kovan_XAudio2Control_TakeCapture();
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(out[2 * i], Sample16(i, 400)) << i;
}

// Covers what the graph must refuse, and that a refused call leaves no trace: the output pointer
// stays null, the voice stays stopped, and the engine's list of voices does not grow.
TEST_F(VoiceGraph, GraphRulesAndForcedFaults) {
  Kovan_WaveFormat silent = MonoPcm16();
  silent.channels = 0;
  Kovan_XAudio2SourceVoice* voice = nullptr;
  EXPECT_NE(engine_->CreateSourceVoice(&voice, &silent), kKovan_S_OK);
  const Kovan_WaveFormat format = MonoPcm16();
  // The last argument lets one call through before the fault takes effect, so the first creation
  // succeeds and the second fails.
  Kovan_XAudio2Control_ForceFailure(Kovan_XAudio2Fault::CreateSourceVoice, true, 1);
  EXPECT_EQ(engine_->CreateSourceVoice(&voice, &format), kKovan_S_OK);
  Kovan_XAudio2SourceVoice* refused = nullptr;
  EXPECT_EQ(engine_->CreateSourceVoice(&refused, &format), kKovan_E_FAIL);
  EXPECT_EQ(refused, nullptr);
  Kovan_XAudio2Control_ForceFailure(Kovan_XAudio2Fault::Start, true);
  EXPECT_EQ(voice->Start(), kKovan_E_FAIL);
  EXPECT_FALSE(voice->IsStarted());
  const Kovan_XAudio2FilterParameters filter;
  EXPECT_NE(voice->SetFilterParameters(&filter), kKovan_S_OK);  // created without the filter flag
  Kovan_XAudio2SubmixVoice* early = nullptr;
  Kovan_XAudio2SubmixVoice* late = nullptr;
  // The last argument is the processing stage: early is at 0 and late at 1. A send from late to
  // early would feed a voice whose stage has already been mixed.
  ASSERT_EQ(engine_->CreateSubmixVoice(&early, 2, 48000, 0, 0), kKovan_S_OK);
  ASSERT_EQ(engine_->CreateSubmixVoice(&late, 2, 48000, 0, 1), kKovan_S_OK);
  const Kovan_XAudio2SendDescriptor back = {0, early};
  const Kovan_XAudio2VoiceSends backwards = {1, &back};
  EXPECT_NE(late->SetOutputVoices(&backwards), kKovan_S_OK);  // stages only go forward
  late->DestroyVoice();
  EXPECT_EQ(engine_->GetVoices().size(), 3u);  // master, the voice, the early submix
}

// Uses no fixture, because the fixture's SetUp would already hold the one engine that may exist at
// a time.
TEST(VoiceGraphEngine, OnlyOneEngineAndFaultsOnCreation) {
  Kovan_XAudio2Control_Reset();
  Kovan_XAudio2Control_ForceFailure(Kovan_XAudio2Fault::CreateEngine, true);
  Kovan_XAudio2Engine* engine = nullptr;
  EXPECT_EQ(Kovan_XAudio2_Create(&engine), kKovan_E_FAIL);
  // Clears the forced creation fault; without it the next create would fail too. The device is
  // described after this reset and before the engine is created.
  Kovan_XAudio2Control_Reset();
  Kovan_XAudio2Control_SetDevice(6, kKovanSpeaker51, 96000);
  ASSERT_EQ(Kovan_XAudio2_Create(&engine), kKovan_S_OK);
  Kovan_XAudio2Engine* second = nullptr;
  EXPECT_EQ(Kovan_XAudio2_Create(&second), kKovan_E_FAIL);
  ASSERT_EQ(engine->Initialize(0, 0), kKovan_S_OK);
  Kovan_XAudio2DeviceDetails details;
  ASSERT_EQ(engine->GetDeviceDetails(0, &details), kKovan_S_OK);
  EXPECT_EQ(details.outputChannels, 6u);
  EXPECT_EQ(details.channelMask, kKovanSpeaker51);
  EXPECT_EQ(details.sampleRate, 96000u);
  engine->Release();  // paced mode: the real-clock thread stops too
  EXPECT_EQ(Kovan_XAudio2Control_GetEngine(), nullptr);
}

}  // namespace
