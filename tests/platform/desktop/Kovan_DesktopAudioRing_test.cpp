// The ring between the voice graph's mixing thread and the sound device: partial reads,
// priming, under-runs, wrapping and a full ring; channel mapping and clamping; the graph's
// sink seam delivering into it.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/Kovan_XAudio2Control.h"
#include "platform/desktop/Kovan_DesktopAudioRing.h"

namespace {

// The rate the rings are set up with. Write takes no rate, so a mismatch is noticed where blocks
// arrive through the sink.
constexpr uint32_t kRate = 48000;

// Frame n of a test stream: channel 0 holds n / 1024, channel 1 its negative, so every
// frame read can be traced to the one written.
float Left(uint32_t n) { return static_cast<float>(n) / 1024.0f; }

struct Step {
  char op;  // 'W' writes, 'R' reads
  uint32_t frames;
  uint32_t expected;  // frames written or frames taken from the ring
};

// The last two numbers are totals after all steps. An under-run counts once per read that comes up
// short, however many frames are missing, while drops are counted in frames.
struct RingCase {
  const char* name;
  uint32_t capacity;
  uint32_t prime;
  std::vector<Step> steps;
  uint64_t underruns;
  uint64_t dropped;
};

// In the re-priming case the second read finds one frame of three, which counts as the under-run
// and stops playback. The three frames written next stay below the priming of 4, so the following
// read gets silence without counting again; one more frame starts the ring. In the full case 6 + 5
// frames meet a capacity of 8 and drop 3, and later 5 + 4 drop 1, together 4.
const RingCase kRingCases[] = {
    {"PartialReadsTakeWhatIsAskedAndLeaveTheRest", 16, 0, {{'W', 10, 10}, {'R', 4, 4}, {'R', 3, 3}, {'R', 3, 3}}, 0, 0},
    {"AnEmptyRingGivesSilenceAndCountsAnUnderrun", 16, 0, {{'R', 4, 0}}, 1, 0},
    {"AShortRingGivesWhatItHasThenSilence", 16, 0, {{'W', 3, 3}, {'R', 5, 3}, {'W', 2, 2}, {'R', 2, 2}}, 1, 0},
    {"NothingPlaysUntilTheRingIsPrimed", 16, 6, {{'W', 5, 5}, {'R', 2, 0}, {'W', 1, 1}, {'R', 2, 2}, {'R', 4, 4}}, 0, 0},
    {"AfterAnUnderrunTheRingIsPrimedAgain",
     16,
     4,
     {{'W', 4, 4}, {'R', 3, 3}, {'R', 3, 1}, {'W', 3, 3}, {'R', 1, 0}, {'W', 1, 1}, {'R', 4, 4}},
     1,
     0},
    {"WritesAndReadsWrapAroundTheEnd",
     8,
     0,
     {{'W', 6, 6}, {'R', 6, 6}, {'W', 6, 6}, {'R', 1, 1}, {'W', 3, 3}, {'R', 8, 8}},
     0,
     0},
    {"AFullRingDropsTheNewestFrames", 8, 0, {{'W', 6, 6}, {'W', 5, 2}, {'R', 3, 3}, {'W', 4, 3}, {'R', 8, 8}}, 0, 4},
    {"AZeroFrameReadTakesNothingAndIsNoUnderrun", 8, 0, {{'R', 0, 0}}, 0, 0},
};

class DesktopAudioRingCases : public ::testing::TestWithParam<RingCase> {};

TEST_P(DesktopAudioRingCases, FramesComeOutInOrderWithSilenceForWhatIsMissing) {
  const RingCase& c = GetParam();
  Kovan_DesktopAudioRing ring;
  ring.Reset(2, kRate, c.capacity, c.prime);
  std::deque<uint32_t> inRing;  // the numbers of the frames the ring holds
  // Numbering starts at 1 because frame 0 would hold 0.0 and look like silence.
  uint32_t next = 1;
  for (size_t s = 0; s < c.steps.size(); ++s) {
    const Step& step = c.steps[s];
    SCOPED_TRACE("step " + std::to_string(s));
    if (step.op == 'W') {
      std::vector<float> block;
      for (uint32_t f = 0; f < step.frames; ++f) {
        block.push_back(Left(next + f));
        block.push_back(-Left(next + f));
      }
      ASSERT_EQ(ring.Write(block.data(), step.frames, 2), step.expected);
      // The ring keeps the first frames of a block and drops its end, so only the accepted numbers
      // enter the model.
      for (uint32_t f = 0; f < step.expected; ++f) inRing.push_back(next + f);
      // The count moves on by all frames offered, so the numbers of dropped frames are never used
      // again. In the full case the final read must give 4 to 8 and then 12 to 14; a ring that
      // overwrote old frames would give others.
      next += step.frames;
      continue;
    }
    // The 99 cannot occur in the stream, so a missing frame that was skipped instead of filled
    // with silence is noticed as well.
    std::vector<float> out(size_t{step.frames} * 2 + 2, 99.0f);  // two guard samples
    ASSERT_EQ(ring.Read(out.data(), step.frames), step.expected);
    for (uint32_t f = 0; f < step.frames; ++f) {
      const float left = f < step.expected ? Left(inRing[f]) : 0.0f;
      EXPECT_EQ(out[f * 2], left) << "frame " << f;
      // For a missing frame this compares with -0.0, which equals 0.0, so silence of either sign
      // passes.
      EXPECT_EQ(out[f * 2 + 1], -left) << "frame " << f;
    }
    EXPECT_EQ(out[out.size() - 2], 99.0f) << "wrote past the frames asked for";
    inRing.erase(inRing.begin(), inRing.begin() + step.expected);
  }
  EXPECT_EQ(ring.GetBufferedFrames(), inRing.size());
  EXPECT_EQ(ring.GetUnderruns(), c.underruns);
  EXPECT_EQ(ring.GetDroppedFrames(), c.dropped);
}

INSTANTIATE_TEST_SUITE_P(Ring, DesktopAudioRingCases, ::testing::ValuesIn(kRingCases),
                         [](const ::testing::TestParamInfo<RingCase>& info) { return std::string(info.param.name); });

// One frame in and one frame out; the length of the input is its channel count.
struct ConvertCase {
  const char* name;
  std::vector<float> in;
  uint32_t outChannels;
  std::vector<float> out;
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

// Clamping comes before averaging: {2, 0, 0, -0.5} becomes (1 + 0 + 0 - 0.5) / 4 = 0.125, where
// the raw values would give 0.375. A stream with more channels than a device with two or more is
// cut off, not mixed down, so channels 3 to 6 are lost in the six-channel case.
const ConvertCase kConvertCases[] = {
    {"EqualCountsCopy", {0.25f, -0.5f}, 2, {0.25f, -0.5f}},
    {"SamplesAreClampedToFullScale", {1.5f, -2.0f}, 2, {1.0f, -1.0f}},
    {"InfinitiesAreClampedAndNotANumberIsSilence", {kInfinity, kNaN}, 2, {1.0f, 0.0f}},
    {"MonoGoesToTheFrontPair", {0.5f}, 6, {0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"AMonoDeviceGetsTheAverage", {0.5f, 0.25f, 0.0f, -0.25f}, 1, {0.125f}},
    {"AMonoDeviceAveragesClampedSamples", {2.0f, 0.0f, 0.0f, -0.5f}, 1, {0.125f}},
    {"StereoOnAWiderDeviceLeavesTheRestSilent", {0.5f, -0.5f}, 4, {0.5f, -0.5f, 0.0f, 0.0f}},
    {"MoreChannelsThanTheDeviceGoChannelToChannel", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}, 2, {0.1f, 0.2f}},
    {"NoChannelsGiveSilence", {}, 2, {0.0f, 0.0f}},
};

class DesktopAudioConvertCases : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(DesktopAudioConvertCases, OneFrameMapsOntoTheDevicesChannels) {
  const ConvertCase& c = GetParam();
  // Starting from 99 shows whether every output channel is written, including those that have no
  // input and must become 0.
  std::vector<float> out(c.outChannels, 99.0f);
  Kovan_DesktopAudio_ConvertFrame(c.in.data(), static_cast<uint32_t>(c.in.size()), out.data(), c.outChannels);
  EXPECT_EQ(out, c.out);
}

INSTANTIATE_TEST_SUITE_P(Convert, DesktopAudioConvertCases, ::testing::ValuesIn(kConvertCases),
                         [](const ::testing::TestParamInfo<ConvertCase>& info) { return std::string(info.param.name); });

TEST(DesktopAudioRing, AMonoBlockIsWrittenInTheDevicesLayout) {
  Kovan_DesktopAudioRing ring;
  ring.Reset(2, kRate, 8, 0);
  const float block[] = {0.25f, 2.0f, -0.5f};
  // The count is in frames, not samples: three mono samples are three frames and fill six samples
  // of the ring. The 2.0 comes back as 1.0, so this path clamps too.
  EXPECT_EQ(ring.Write(block, 3, 1), 3u);
  float out[6] = {};
  EXPECT_EQ(ring.Read(out, 3), 3u);
  const std::vector<float> expected = {0.25f, 0.25f, 1.0f, 1.0f, -0.5f, -0.5f};
  EXPECT_EQ(std::vector<float>(out, out + 6), expected);
}

TEST(DesktopAudioRing, ResetEmptiesTheRingAndItsCounts) {
  Kovan_DesktopAudioRing ring;
  ring.Reset(2, kRate, 4, 0);
  const float block[12] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
  // Capacity is 4, so two of the six frames are dropped; the second read below then finds nothing
  // and counts an under-run. Both counts are nonzero when the ring is reset.
  ring.Write(block, 6, 2);
  float out[8] = {};
  ring.Read(out, 4);
  ring.Read(out, 4);
  ring.Reset(1, kRate, 4, 2);
  EXPECT_EQ(ring.GetChannels(), 1u);
  EXPECT_EQ(ring.GetBufferedFrames(), 0u);
  EXPECT_EQ(ring.GetUnderruns(), 0u);
  EXPECT_EQ(ring.GetDroppedFrames(), 0u);
  ring.Write(block, 1, 1);
  // One frame is held but the new priming asks for two, so nothing is played yet.
  EXPECT_EQ(ring.Read(out, 1), 0u) << "the new priming holds";
}

class DesktopAudioSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_XAudio2Control_Reset();
    ring_.Reset(2, kRate, 64, 0);
    Kovan_XAudio2Control_SetSink(&Kovan_DesktopAudioRing::Sink, &ring_);
  }
  // The control keeps the address of ring_, so the sink has to be gone before the fixture and its
  // ring are destroyed.
  void TearDown() override { Kovan_XAudio2Control_Reset(); }

  Kovan_DesktopAudioRing ring_;
};

TEST_F(DesktopAudioSinkTest, TheGraphsBlocksReachTheRingThroughTheSinkSeam) {
  const float block[] = {0.1f, -0.1f, 0.2f, -0.2f};
  Kovan_XAudio2Control_Deliver(block, 2, 2, kRate);
  EXPECT_EQ(ring_.GetBufferedFrames(), 2u);
  float out[4] = {};
  EXPECT_EQ(ring_.Read(out, 2), 2u);
  EXPECT_EQ(std::vector<float>(out, out + 4), std::vector<float>(block, block + 4));
}

TEST_F(DesktopAudioSinkTest, ABlockAtAnotherRateIsRefusedAndCounted) {
  const float block[] = {0.1f, -0.1f, 0.2f, -0.2f};
  Kovan_XAudio2Control_Deliver(block, 2, 2, 44100);
  Kovan_XAudio2Control_Deliver(block, 2, 2, 44100);
  EXPECT_EQ(ring_.GetBufferedFrames(), 0u);
  // Refusals count blocks, not frames: two deliveries of two frames each give 2.
  EXPECT_EQ(ring_.GetRefusedBlocks(), 2u);
}

TEST_F(DesktopAudioSinkTest, AfterTheSinkIsRemovedNoBlockReachesTheRing) {
  // Removing the sink must also stop blocks that match the ring's rate and layout, as the one
  // below does.
  Kovan_XAudio2Control_SetSink(nullptr, nullptr);
  const float block[] = {0.1f, -0.1f};
  Kovan_XAudio2Control_Deliver(block, 1, 2, kRate);
  EXPECT_EQ(ring_.GetBufferedFrames(), 0u);
}

TEST_F(DesktopAudioSinkTest, SteppedModeKeepsTheBlocksForTheTestInstead) {
  Kovan_XAudio2Control_SetStepped(true);
  const float block[] = {0.1f, -0.1f};
  Kovan_XAudio2Control_Deliver(block, 1, 2, kRate);
  EXPECT_EQ(ring_.GetBufferedFrames(), 0u);
  // The capture is counted in samples: one frame of two channels gives 2. The sink is still set,
  // so it is the stepped mode alone that keeps the block from the ring.
  EXPECT_EQ(Kovan_XAudio2Control_TakeCapture().size(), 2u);
}

}  // namespace
