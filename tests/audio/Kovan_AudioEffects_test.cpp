// The engine's own effects in named chains: a sound event plays a known wave through a
// chain, and the capture sink's mix is compared sample by sample with the same event
// played without effects, passed through a plain reference of the effect.
#include "engine/audio/effects/Kovan_AudioEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "engine/audio/effects/Kovan_EffectChain.h"
#include "engine/audio/effects/Kovan_NoiseGainEffect.h"
#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/core/Kovan_Hash.h"
#include "tests/audio/Kovan_AudioTestSupport.h"
#include "tools/audio/Kovan_AudioChunkWriter.h"
#include "tools/audio/Kovan_EffectChunkWriter.h"

namespace {

// Plays one ramp through a chain by way of a sound event and returns the captured left channel, so
// that a run with an effect and a run through the empty chain can be compared index by index.
// Capture starts and shuts down the engine itself, which lets one test take several runs. The
// other fixture tests call Start and then look at the effect object, the chain table or the submix
// voices directly. The last two tests use no fixture and work on chains and the global chain table
// without an engine.
uint32_t H(const std::string& name) { return Kovan_Hash_NameNoCase(name.c_str()); }

// Blocks of 10 ms per capture: 12 * 480 = 5760 samples at 48 kHz, 11520 at 96 kHz.
constexpr int kBlocks = 12;

std::vector<Kovan_EffectChainDesc> Chains() {
  // Starts as a well-formed FIR setting, so that the coefficient count set on the next line is the
  // one thing wrong with it.
  Kovan_EffectSettingDesc wide = Kovan_EffectSetting_FirTap(0, 1.0f);
  wide.m_afCoefficients.assign(26, 1.0f);  // too many: skipped, none kept
  return {
      {"none", {}},
      {"fir_late", {Kovan_EffectSetting_FirTap(24, 1.0f)}},
      {"fir_loud", {Kovan_EffectSetting_FirTap(24, 4.0f)}},
      {"fir_wide", {wide, Kovan_EffectSetting_Floats(kKovanAudioEffectFlanger, 1, {5.0f, 0.0f, 0.5f})}},
      {"noise_off", {Kovan_EffectSetting_Floats(kKovanAudioEffectNoiseGain, 0, {0.0f})}},
      {"flanger_dry", {Kovan_EffectSetting_Floats(kKovanAudioEffectFlanger, 1, {5.0f, 0.0f, 0.5f})}},
      {"chorus_fixed", {Kovan_EffectSetting_Floats(kKovanAudioEffectChorus, 0, {1.0f, 0.0f, 1.0f, 1.0f})}},
  };
}

// Runs on the shared audio fixture; Capture may be called repeatedly within a test.
class AudioEffects : public Kovan_AudioTest {
 protected:
  // The left channel of `kBlocks` blocks of the wave played through the chain.
  std::vector<float> Capture(const std::string& chain, uint32_t rate = 48000) {
    Start(2, kKovanSpeakerStereo, rate);
    // A block is 10 ms at either rate, 480 or 960 frames. Frame has to be given this number, since
    // its default of 480 would be half a block at 96 kHz.
    const uint32_t frames = rate / 100;
    // The wave is twice as long as the capture, so it cannot run out. Its step of 97 shares no
    // factor with the wrap at 30000, so no value returns within the capture and a wrong delay
    // cannot match by chance.
    EXPECT_TRUE(LoadSample("wave", Kovan_Test_Ramp(static_cast<int>(frames) * kBlocks * 2, 97), 1, rate));
    Kovan_ChunkWriter chunks;
    Kovan_AudioChunk_AddEffectChains(chunks, Chains());
    Kovan_SoundSampleDesc sample;
    sample.m_sName = "sample";
    sample.m_uWaveHash = H("wave");
    Kovan_AudioChunk_AddSample(chunks, 5, sample);
    Kovan_SoundEventDesc event;
    // Chain and rate go into the event's name, and from there into the file name, so each capture
    // of a test loads and finds an event of its own.
    event.m_sName = "play_" + chain + std::to_string(rate);
    event.m_uEffectChainHash = H(chain);
    event.m_axChildren = {{H("sample"), 0}};
    Kovan_AudioChunk_AddEvent(chunks, 11, event);
    EXPECT_TRUE(Load(chunks, event.m_sName + ".kvr"));
    int32_t handle = -1;
    Kovan_SoundEvent_Play(Kovan_SoundEvent_Find(H(event.m_sName)), &handle, nullptr, 1.0f, 999);
    std::vector<float> left;
    for (int block = 0; block < kBlocks; ++block) {
      const std::vector<float> mix = Frame(frames);
      // The mix is interleaved stereo: indices 0, 2, 4 and so on are the left channel.
      for (size_t i = 0; i < mix.size(); i += 2) left.push_back(mix[i]);
    }
    // The next Capture loads "wave" again and expects success, but a name that is still loaded
    // refuses a second load. The shutdown between two captures is what makes the name free.
    Kovan_Audio_Shutdown();
    return left;
  }
};

// out[n] = f(dry, n) for every sample, up to the rounding of the pan applied before or after.
void ExpectMatches(const std::vector<float>& out, const std::vector<float>& dry,
                   const std::function<float(const std::vector<float>&, size_t)>& reference,
                   const char* name) {
  // The sizes must agree first, because the loop hands indices of out to references that read dry.
  // A failed ASSERT leaves this helper but not the calling test.
  ASSERT_EQ(out.size(), dry.size()) << name;
  size_t heard = 0;
  for (size_t n = 0; n < out.size(); ++n) {
    // The tolerance is below one 16-bit step, which is 1 / 32768 or about 3.05e-5, so an error of
    // a single step fails.
    ASSERT_NEAR(out[n], reference(dry, n), 1e-5f) << name << " at " << n;
    // Counted on the dry signal, since a reference may expect silence. Without the count, a wave
    // that never played would match nearly every reference with zeros.
    if (dry[n] != 0.0f) ++heard;
  }
  EXPECT_GT(heard, out.size() / 2) << name << ": the wave was not heard";
}

// The sample `back` places earlier, with silence before the start: At(x, 0, 1) is 0. The
// comparison comes before the subtraction because both are unsigned and would wrap.
float At(const std::vector<float>& dry, size_t n, size_t back) { return n >= back ? dry[n - back] : 0.0f; }

TEST_F(AudioEffects, EachEffectMatchesAPlainReference) {
  const std::vector<float> dry = Capture("none");
  struct Case {
    const char* chain;
    std::function<float(const std::vector<float>&, size_t)> reference;
  };
  // The expected results for the settings in Chains. The tap at index 24 delays by one sample, not
  // by 24. The flanger leaves the input at half level, so 0.5 becomes 0.25. With the chorus,
  // samples 0 to 47 are half the input alone, and sample 48 is the first to add half of sample 0.
  const Case cases[] = {
      {"fir_late", [](const std::vector<float>& x, size_t n) { return At(x, n, 1); }},
      {"noise_off", [](const std::vector<float>& x, size_t n) { return x[n]; }},
      {"flanger_dry", [](const std::vector<float>& x, size_t n) { return x[n] * 0.5f; }},
      // Depth 0: a fixed 1 ms delay (48 frames), half and half at mix 1.
      {"chorus_fixed",
       [](const std::vector<float>& x, size_t n) { return 0.5f * x[n] + 0.5f * At(x, n, 48); }},
      // A FIR record with 26 coefficients keeps none (silence) and the flanger after it is
      // still read in step.
      {"fir_wide", [](const std::vector<float>&, size_t) { return 0.0f; }},
  };
  for (const Case& c : cases) ExpectMatches(Capture(c.chain), dry, c.reference, c.chain);
}

TEST_F(AudioEffects, TheFirOutputIsLimitedBeforeThePan) {
  const std::vector<float> dry = Capture("none");
  const std::vector<float> loud = Capture("fir_loud");
  float peakDry = 0.0f;
  float peakLoud = 0.0f;
  // One index serves both captures because Capture returns the same number of samples for the same
  // rate. Starting the peaks at 0 is enough, since the ramp has no negative samples.
  for (size_t n = 0; n < dry.size(); ++n) {
    peakDry = std::max(peakDry, dry[n]);
    peakLoud = std::max(peakLoud, loud[n]);
  }
  // The ramp peaks at 29999, about 0.9155, so dividing the dry peak by that leaves the pan's gain.
  // Four times the peak is about 3.66, which is limited to 1 and then panned, so the loud peak
  // equals the gain itself.
  const float pan = peakDry / (30000.0f / 32768.0f);  // the ramp's top, through the pan
  EXPECT_NEAR(peakLoud, pan, 1e-4f) << "x4 is clipped to 1 before the voice's matrix";
}

// Each effect is handed 960 frames per block here, double the 48 kHz case. The dry run uses the
// same rate so that the indices line up, and the FIR delay is still one sample, not a fixed time.
TEST_F(AudioEffects, BlocksAt96kHzStayInBounds) {
  const std::vector<float> dry = Capture("none", 96000);
  ExpectMatches(
      Capture("noise_off", 96000), dry, [](const std::vector<float>& x, size_t n) { return x[n]; },
      "noise_off at 96 kHz");
  ExpectMatches(
      Capture("fir_late", 96000), dry, [](const std::vector<float>& x, size_t n) { return At(x, n, 1); },
      "fir_late at 96 kHz");
}

TEST_F(AudioEffects, TheNoiseTableFollowsTheAmount) {
  Start();
  // The cast is right only while kind 1 is the noise gain. The caller gives the object back with
  // Release.
  Kovan_NoiseGainEffect* noise = static_cast<Kovan_NoiseGainEffect*>(Kovan_AudioEffect_Create(1));
  ASSERT_NE(noise, nullptr);
  const Kovan_NoiseGainBlock full{1.0f};
  noise->SetParameters(&full, sizeof(full));
  // The range check alone would also pass for a constant gain, so one entry must differ from the
  // first.
  bool varies = false;
  for (uint32_t i = 0; i < 480; ++i) {
    ASSERT_GE(noise->GetGain(i), -1.0f);
    ASSERT_LE(noise->GetGain(i), 1.0f);
    varies = varies || noise->GetGain(i) != noise->GetGain(0);
  }
  EXPECT_TRUE(varies);
  // The same object is set again, so the table has to be refilled on each SetParameters and not
  // just on the first. Amount 0 must give exactly 1, which leaves the signal unchanged.
  const Kovan_NoiseGainBlock off{0.0f};
  noise->SetParameters(&off, sizeof(off));
  for (uint32_t i = 0; i < 480; ++i) ASSERT_EQ(noise->GetGain(i), 1.0f);
  noise->Release();
  EXPECT_EQ(Kovan_AudioEffect_Create(4), nullptr);
}

TEST_F(AudioEffects, ChainLoadingRules) {
  Start();
  Kovan_ChunkWriter chunks;
  // The trailing 2 is the chunk's version. It goes into the same file as a good chunk, to show
  // that its failure does not stop the next one.
  Kovan_AudioChunk_AddEffectChains(chunks, {{"later", {}}}, 2);
  Kovan_EffectChainDesc old{"old_flanger",
                            {Kovan_EffectSetting_Floats(kKovanAudioEffectFlanger, 0, {9.0f, 1.0f, 1.0f})}};
  // The two chains named "twice" differ in length, one setting against none, so the size tells
  // which definition was kept.
  Kovan_EffectChainDesc first{"twice", {Kovan_EffectSetting_Floats(kKovanAudioEffectNoiseGain, 0, {0.5f})}};
  Kovan_EffectChainDesc second{"twice", {}};
  Kovan_EffectChainDesc unknown{"unknown", {Kovan_EffectSetting_Floats(7, 0, {1.0f})}};
  Kovan_EffectChainDesc after{"after", {}};
  // The order matters: the chains before "unknown" are expected to stay loaded, while "after" is a
  // valid chain that is lost because it follows the bad one.
  Kovan_AudioChunk_AddEffectChains(chunks, {old, first, second, unknown, after});
  // Load reports success although one chunk fails at once and the other part way through, so the
  // table has to be asked what arrived.
  ASSERT_TRUE(Load(chunks, "chains.kvr"));
  EXPECT_EQ(Kovan_EffectChain_Find(H("later")), nullptr) << "ADSP v2 fails";
  const Kovan_EffectChain* flanger = Kovan_EffectChain_Find(H("old_flanger"));
  ASSERT_NE(flanger, nullptr);
  Kovan_FlangerBlock block;
  // The settings are stored as bytes; copying them into the struct avoids reading the bytes
  // through a pointer of another type.
  std::memcpy(&block, flanger->m_axSettings[0].m_auBlock.data(), sizeof(block));
  EXPECT_FLOAT_EQ(block.m_fDepthMs, 5.0f) << "version 0 always yields 5 ms";
  ASSERT_NE(Kovan_EffectChain_Find(H("twice")), nullptr);
  EXPECT_EQ(Kovan_EffectChain_Find(H("twice"))->m_axSettings.size(), 1u) << "the first definition stays";
  EXPECT_EQ(Kovan_EffectChain_Find(H("unknown")), nullptr) << "an unknown kind fails the rest of the chunk";
  EXPECT_EQ(Kovan_EffectChain_Find(H("after")), nullptr);
}

TEST_F(AudioEffects, ApplyingChainsToAVoice) {
  Start();
  Kovan_ChunkWriter chunks;
  Kovan_AudioChunk_AddEffectChains(chunks, Chains());
  ASSERT_TRUE(Load(chunks, "chains.kvr"));
  Kovan_XAudio2Voice* voice = Kovan_XAudio2_GetEnvironmentSubmix(0);
  // The FIR setting whose coefficients were all dropped still counts as an effect, hence 2 and not
  // 1.
  Kovan_EffectChain_Apply(H("fir_wide"), voice, 2);
  EXPECT_EQ(voice->GetEffectCount(), 2u);
  Kovan_EffectChain_Apply(H("not there"), voice, 2);
  EXPECT_EQ(voice->GetEffectCount(), 2u) << "an unknown chain leaves the effects";
  Kovan_EffectChain_Apply(H("none"), voice, 2);
  EXPECT_EQ(voice->GetEffectCount(), 0u) << "a chain without settings removes them";
}

TEST_F(AudioEffects, TheEnvironmentCrossFadesToTheNewChain) {
  Start();
  // Half a second is 50 frames of 10 ms. Frame 26 shows 25 frames of fading, 0.25 s, so both
  // submixes stand at 0.5.
  Kovan_Audio_SetEnvironmentEffectChain(0, 0.5f);
  Kovan_XAudio2SubmixVoice* previous = Kovan_XAudio2_GetEnvironmentSubmix(0);
  Kovan_XAudio2SubmixVoice* current = Kovan_XAudio2_GetEnvironmentSubmix(1);
  // The volumes set in frame k are those of (k - 1) frames of fading: half at frame 26.
  for (int i = 0; i < 26; ++i) Frame();
  float volume = 0.0f;
  previous->GetVolume(&volume);
  EXPECT_NEAR(volume, 0.5f, 1e-4f);
  current->GetVolume(&volume);
  EXPECT_NEAR(volume, 0.5f, 1e-4f);
  // The second change swaps the roles again: the submix called previous is now the one fading in,
  // so it is the one expected at full volume.
  Kovan_Audio_SetEnvironmentEffectChain(0, 0.0f);
  Frame();
  previous->GetVolume(&volume);
  EXPECT_FLOAT_EQ(volume, 1.0f) << "a fade of 0 switches at the next frame";
}

}  // namespace

namespace {

// Reduces a chain to its kinds, so that one comparison checks both which settings are left and
// their order.
std::vector<uint32_t> Kinds(const Kovan_EffectChain& chain) {
  std::vector<uint32_t> kinds;
  for (const Kovan_EffectSetting& setting : chain.m_axSettings) kinds.push_back(setting.m_uKind);
  return kinds;
}

// A chain of the four kinds in order, edited once; what is left, in order.
TEST(AudioEffectChains, EditingAChainAddsRemovesAndMovesSettingsUpWithinItsBounds) {
  struct Case {
    const char* what;
    void (*edit)(Kovan_EffectChain&);
    std::vector<uint32_t> kinds;
  };
  // Moving up swaps a setting with the one before it, so index 3 of 0, 1, 2, 3 gives 0, 1, 3, 2.
  // Index 0 has nothing before it and index 4 does not exist, so both leave the chain as it was.
  const Case cases[] = {
      {"remove the first", [](Kovan_EffectChain& c) { c.Remove(0); }, {1, 2, 3}},
      {"remove the last", [](Kovan_EffectChain& c) { c.Remove(3); }, {0, 1, 2}},
      {"remove past the end", [](Kovan_EffectChain& c) { c.Remove(4); }, {0, 1, 2, 3}},
      {"move the last up", [](Kovan_EffectChain& c) { c.MoveUp(3); }, {0, 1, 3, 2}},
      {"move the first up", [](Kovan_EffectChain& c) { c.MoveUp(0); }, {0, 1, 2, 3}},
      {"move past the end up", [](Kovan_EffectChain& c) { c.MoveUp(4); }, {0, 1, 2, 3}},
      {"add a kind above 3", [](Kovan_EffectChain& c) { EXPECT_FALSE(c.Add(4)); }, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kovan_EffectChain chain;
    for (uint32_t kind = 0; kind < kKovanAudioEffectKinds; ++kind) ASSERT_TRUE(chain.Add(kind));
    c.edit(chain);
    EXPECT_EQ(Kinds(chain), c.kinds);
  }
  Kovan_EffectChain single;
  ASSERT_TRUE(single.Add(kKovanAudioEffectChorus));
  single.Remove(0);
  EXPECT_TRUE(single.m_axSettings.empty()) << "removing the only setting empties the chain";
}

TEST(AudioEffectChains, ACreatedSettingHoldsItsKindsDefaultsAndAnErasedChainIsGone) {
  // The loop goes one past the last kind on purpose: there Create must return null and Make must
  // return false, and the comparison below holds the two to the same answer.
  for (uint32_t kind = 0; kind <= kKovanAudioEffectKinds; ++kind) {
    SCOPED_TRACE(kind);
    const std::unique_ptr<Kovan_EffectSetting> created = Kovan_EffectSetting_Create(kind);
    Kovan_EffectSetting made;
    ASSERT_EQ(created != nullptr, Kovan_EffectSetting_Make(kind, &made));
    if (created != nullptr) {
      EXPECT_EQ(created->m_uKind, kind);
      EXPECT_EQ(created->m_auBlock, made.m_auBlock);
      EXPECT_FALSE(created->m_auBlock.empty());
    }
  }
  // The table is global and the count below is exact, so chains left by earlier tests have to go
  // first.
  Kovan_EffectChain_DestroyAll();
  Kovan_EffectChain chain;
  chain.Add(kKovanAudioEffectFlanger);
  ASSERT_TRUE(Kovan_EffectChain_Store(H("kept"), chain));
  ASSERT_TRUE(Kovan_EffectChain_Store(H("erased"), chain));
  EXPECT_TRUE(Kovan_EffectChain_Erase(H("erased")));
  EXPECT_FALSE(Kovan_EffectChain_Erase(H("erased"))) << "only once";
  EXPECT_EQ(Kovan_EffectChain_Find(H("erased")), nullptr);
  EXPECT_NE(Kovan_EffectChain_Find(H("kept")), nullptr);
  // Two chains were stored and one erased. The failed second erase must not lower the count again.
  EXPECT_EQ(Kovan_EffectChain_Count(), 1);
  Kovan_EffectChain_DestroyAll();
}

}  // namespace
