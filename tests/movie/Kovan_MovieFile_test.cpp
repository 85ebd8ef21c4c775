// The movie file: what the writer writes reads back frame by frame, and every count or
// size that does not fit the file is refused with its reason before anything is made
// from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/gui/movie/Kovan_MovieFile.h"
#include "tools/movie/Kovan_MovieWriter.h"

namespace {

// One frame is 6 * 4 pixels of 4 bytes, 96 bytes in all; the inflate cases further down build on
// this figure.
constexpr uint32_t kWidth = 6, kHeight = 4, kFrames = 3;

// The last argument gives the sample its one sound track; with false, the frames follow the header
// directly.
Kovan_MovieDesc SampleDesc() { return Kovan_MovieWriter_Sample(kWidth, kHeight, kFrames, 10, true); }

// Writes the low byte first, whatever the host's byte order: 2049 becomes 01 08 00 00. It
// overwrites in place, so the four bytes have to exist already.
void PutU32(Kovan_Bytes& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetU32(const Kovan_Bytes& bytes, size_t offset) {
  // The top byte is widened before its shift, because it would otherwise be shifted as an int,
  // where 0x80 << 24 does not fit.
  return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

// Offsets in the sample file: the header, one track header and its samples, then frames.
constexpr size_t kTrackHeader = 32;
// A track header takes 12 bytes with its byte count at offset 8, and the samples follow it. The
// result is the place of frame 0's own byte count, and it holds only for a file with exactly one
// track.
size_t FirstFrame(const Kovan_Bytes& bytes) { return kTrackHeader + 12 + GetU32(bytes, kTrackHeader + 8); }

}  // namespace

TEST(MovieFileTest, WhatTheWriterWritesReadsBackFrameByFrame) {
  const Kovan_MovieDesc desc = SampleDesc();
  Kovan_MovieFile file;
  std::string error;
  ASSERT_TRUE(file.Parse(Kovan_MovieWriter_Write(desc), &error)) << error;
  EXPECT_EQ(file.GetWidth(), kWidth);
  EXPECT_EQ(file.GetHeight(), kHeight);
  EXPECT_EQ(file.GetFrameCount(), kFrames);
  EXPECT_FLOAT_EQ(file.GetDuration(), 0.3f);
  ASSERT_EQ(file.GetTracks().size(), 1u);
  const Kovan_MovieTrack& track = file.GetTracks()[0];
  EXPECT_EQ(track.m_uSampleRate, 22050u);
  EXPECT_EQ(track.m_uChannels, 1u);
  EXPECT_EQ(track.m_uBitsPerSample, 16u);
  ASSERT_EQ(track.m_uByteCount, desc.m_axTracks[0].m_xSamples.size());
  EXPECT_EQ(Kovan_Bytes(file.GetTrackSamples(track), file.GetTrackSamples(track) + track.m_uByteCount),
            desc.m_axTracks[0].m_xSamples);
  std::vector<uint32_t> pixels(kWidth * kHeight);
  // The test comes before the decrement, so the body sees 2, 1 and 0, and the loop ends although
  // the counter is unsigned.
  for (uint32_t frame = kFrames; frame-- > 0;) {  // any order: every frame stands alone
    ASSERT_TRUE(file.DecodeFrame(frame, pixels.data(), &error)) << error;
    EXPECT_EQ(pixels, desc.m_aauFrames[frame]) << frame;
  }
}

TEST(MovieFileTest, TheFrameRateDivisorSlowsTheMovie) {
  Kovan_MovieDesc desc = Kovan_MovieWriter_Sample(2, 2, 6, 30, false);
  // 30 / 2 gives 15 frames a second, so the 6 frames last 6 / 15 = 0.4 seconds.
  desc.m_uFrameRateDivisor = 2;
  Kovan_MovieFile file;
  std::string error;
  ASSERT_TRUE(file.Parse(Kovan_MovieWriter_Write(desc), &error)) << error;
  EXPECT_DOUBLE_EQ(file.GetFramesPerSecond(), 15.0);
  EXPECT_FLOAT_EQ(file.GetDuration(), 0.4f);
}

struct BrokenFileCase {
  const char* m_pcName;
  std::function<void(Kovan_Bytes&)> m_fnBreak;
  // Only a part of the message, as some messages go on with further figures after it.
  const char* m_pcReason;
};

TEST(MovieFileTest, BrokenFilesAreRefusedWithTheirReason) {
  // Apart from the cases that change the file's length, one field of a good file is changed at a
  // time, so the expected reason is the one that applies. The large counts would wrap in 32-bit
  // arithmetic: 0x40000000 frames of 4 bytes each make 2^32, which is 0 in 32 bits. With a track
  // count of 2, the bytes of the frames are read as a second track header. In the twelve-bit and
  // three-channel cases only the low byte of a 16-bit field changes.
  const BrokenFileCase cases[] = {
      {"empty", [](Kovan_Bytes& b) { b.clear(); }, "0 bytes, shorter than the 32-byte header"},
      {"header cut", [](Kovan_Bytes& b) { b.resize(31); }, "31 bytes, shorter than the 32-byte header"},
      {"magic", [](Kovan_Bytes& b) { b[0] = 'B'; }, "not a movie"},
      {"version", [](Kovan_Bytes& b) { PutU32(b, 4, 2); }, "version 2, expected 1"},
      {"no width", [](Kovan_Bytes& b) { PutU32(b, 8, 0); }, "frame size 0 x 4 outside 1..2048"},
      {"too tall", [](Kovan_Bytes& b) { PutU32(b, 12, 2049); }, "frame size 6 x 2049 outside 1..2048"},
      {"no rate", [](Kovan_Bytes& b) { PutU32(b, 16, 0); }, "frame rate 0 / 1"},
      {"no divisor", [](Kovan_Bytes& b) { PutU32(b, 20, 0); }, "frame rate 10 / 0"},
      {"no frames", [](Kovan_Bytes& b) { PutU32(b, 24, 0); }, "no frames"},
      {"frames beyond the file", [](Kovan_Bytes& b) { PutU32(b, 24, 0x40000000); }, "1073741824 frames in"},
      {"tracks beyond the file", [](Kovan_Bytes& b) { PutU32(b, 28, 0xFFFFFFFF); }, "4294967295 sound tracks in"},
      {"second track cut", [](Kovan_Bytes& b) { PutU32(b, 28, 2); }, "sound track 1: "},
      {"no sample rate", [](Kovan_Bytes& b) { PutU32(b, kTrackHeader, 0); }, "sound track 0: sample rate 0"},
      {"three channels", [](Kovan_Bytes& b) { b[kTrackHeader + 4] = 3; }, "sound track 0: 3 channels of 16 bits"},
      {"twelve bits", [](Kovan_Bytes& b) { b[kTrackHeader + 6] = 12; }, "sound track 0: 1 channels of 12 bits"},
      {"half a sample", [](Kovan_Bytes& b) { PutU32(b, kTrackHeader + 8, 7); },
       "sound track 0: 7 bytes, not whole samples of 2 bytes"},
      {"samples beyond the file", [](Kovan_Bytes& b) { PutU32(b, kTrackHeader + 8, 0x7FFFFFFE); },
       "sound track 0: 2147483646 bytes"},
      {"empty frame", [](Kovan_Bytes& b) { PutU32(b, FirstFrame(b), 0); }, "frame 0: 0 bytes"},
      {"frame beyond the file", [](Kovan_Bytes& b) { PutU32(b, FirstFrame(b), 0xFFFFFFF0); }, "frame 0: 4294967280 bytes"},
      {"last frame cut", [](Kovan_Bytes& b) { b.pop_back(); }, "frame 2: "},
      {"bytes after the last frame", [](Kovan_Bytes& b) { b.push_back(0); }, "1 bytes after the last frame"},
  };
  const Kovan_Bytes good = Kovan_MovieWriter_Write(SampleDesc());
  for (const BrokenFileCase& c : cases) {
    // Each case breaks its own copy, so no damage carries over to the next one.
    Kovan_Bytes bytes = good;
    c.m_fnBreak(bytes);
    Kovan_MovieFile file;
    std::string error;
    EXPECT_FALSE(file.Parse(bytes, &error)) << c.m_pcName;
    EXPECT_NE(error.find(c.m_pcReason), std::string::npos) << c.m_pcName << ": " << error;
    EXPECT_EQ(file.GetFrameCount(), 0u) << c.m_pcName;  // nothing is kept of a refused file
  }
}

TEST(MovieFileTest, FramesThatDoNotInflateToTheFrameSizeAreRefused) {
  struct Case {
    const char* m_pcName;
    // Only the header changes, so the stream still holds 96 bytes while the frame size becomes 5 *
    // 4 * 4 = 80 or 7 * 4 * 4 = 112.
    uint32_t m_uWidth;  // the header's width over frames written 6 wide
    int32_t m_iFlipByte;  // a byte of frame 0's stream to flip, or -1
    const char* m_pcReason;
  };
  const Case cases[] = {
      {"larger than the frame", 5, -1, "frame 0: inflates to more than 80 bytes"},
      {"smaller than the frame", 7, -1, "frame 0: 96 bytes of pixels, expected 112"},
      {"broken stream", kWidth, 2, "frame 0: broken stream"},
  };
  for (const Case& c : cases) {
    // Written without a track, so frame 0's byte count stands at offset 32 and its stream starts
    // at 36; flipping byte 2 changes offset 38.
    Kovan_Bytes bytes = Kovan_MovieWriter_Write(Kovan_MovieWriter_Sample(kWidth, kHeight, kFrames, 10, false));
    PutU32(bytes, 8, c.m_uWidth);
    if (c.m_iFlipByte >= 0) bytes[kTrackHeader + 4 + c.m_iFlipByte] ^= 0xFF;
    Kovan_MovieFile file;
    std::string error;
    // Parsing has to succeed here: the size of the pixels comes to light only when a frame is
    // inflated.
    ASSERT_TRUE(file.Parse(bytes, &error)) << c.m_pcName << ": " << error;
    // Sized by the changed width: at width 5 the buffer holds 20 pixels, so a decoder that wrote
    // all 96 bytes would run past its end.
    std::vector<uint32_t> pixels(c.m_uWidth * kHeight);
    EXPECT_FALSE(file.DecodeFrame(0, pixels.data(), &error)) << c.m_pcName;
    EXPECT_NE(error.find(c.m_pcReason), std::string::npos) << c.m_pcName << ": " << error;
  }
  Kovan_MovieFile file;
  std::string error;
  ASSERT_TRUE(file.Parse(Kovan_MovieWriter_Write(SampleDesc()), &error));
  std::vector<uint32_t> pixels(kWidth * kHeight);
  // Frames count from 0, so kFrames is the first index out of range.
  EXPECT_FALSE(file.DecodeFrame(kFrames, pixels.data(), &error));
  EXPECT_EQ(error, "frame 3 of 3");
}

TEST(MovieFileTest, TracksAreCutIntoOneChunkPerFrameAndTypedByTheirFormat) {
  struct Case {
    const char* m_pcName;
    uint32_t m_uRate;
    uint16_t m_uChannels, m_uBits;
    uint32_t m_uBytes;
    uint32_t m_uType;
    // Chunk sizes in bytes; their sum has to equal m_uBytes.
    std::vector<uint32_t> m_auChunks;  // of the three frames at 10 a second
  };
  // A chunk is rate / 10 samples times the sample's size: 22050 / 10 * 2 = 4410 bytes. The last
  // frame takes whatever is left over: of 6000 bytes, 1600 + 1600 leave 2800. A short track runs
  // dry instead: 150 bytes give 100, 50 and 0. The type is the rate combined with the format
  // flags, so mono 8-bit is the bare rate.
  const Case cases[] = {
      {"mono 16-bit", 22050, 1, 16, 2 * 6615, 22050 | kKovanMovieTrackSixteenBit, {4410, 4410, 4410}},
      {"stereo 8-bit, longer than the movie", 8000, 2, 8, 2 * 3000, 8000 | kKovanMovieTrackStereo, {1600, 1600, 2800}},
      {"mono 8-bit, shorter than the movie", 1000, 1, 8, 150, 1000, {100, 50, 0}},
      {"stereo 16-bit at 44100", 44100, 2, 16, 4 * 13230,
       44100 | kKovanMovieTrackStereo | kKovanMovieTrackSixteenBit, {17640, 17640, 17640}},
  };
  for (const Case& c : cases) {
    Kovan_MovieDesc desc = SampleDesc();
    desc.m_axTracks[0].m_uSampleRate = c.m_uRate;
    desc.m_axTracks[0].m_uChannels = c.m_uChannels;
    desc.m_axTracks[0].m_uBitsPerSample = c.m_uBits;
    // The sample values play no part, since the checks compare addresses and sizes.
    desc.m_axTracks[0].m_xSamples.assign(c.m_uBytes, 0x11);
    Kovan_MovieFile file;
    std::string error;
    ASSERT_TRUE(file.Parse(Kovan_MovieWriter_Write(desc), &error)) << c.m_pcName << ": " << error;
    EXPECT_EQ(file.GetTrackType(0), c.m_uType) << c.m_pcName;
    const uint8_t* start = file.GetTrackSamples(file.GetTracks()[0]);
    // Moves on by each chunk's size, so a gap or an overlap between two chunks shows as a wrong
    // address.
    const uint8_t* expected = start;
    uint32_t largest = 0;
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
      const uint8_t* data = nullptr;
      uint32_t size = 0;
      ASSERT_TRUE(file.GetTrackChunk(0, frame, &data, &size)) << c.m_pcName;
      EXPECT_EQ(data, expected) << c.m_pcName << " frame " << frame << ": chunks follow each other";
      EXPECT_EQ(size, c.m_auChunks[frame]) << c.m_pcName << " frame " << frame;
      expected += size;
      largest = std::max(largest, size);
    }
    EXPECT_EQ(static_cast<uint32_t>(expected - start), c.m_uBytes) << c.m_pcName << ": the whole track";
    // The largest chunk need not be the first: in the stereo 8-bit case it is the last one, with
    // 2800 bytes.
    EXPECT_EQ(file.GetTrackMaxChunkSize(0), largest) << c.m_pcName;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    // One past the last frame and one past the last track are refused, and a track index out of
    // range, negative included, answers 0 for type or size.
    EXPECT_FALSE(file.GetTrackChunk(0, kFrames, &data, &size));
    EXPECT_FALSE(file.GetTrackChunk(1, 0, &data, &size));
    EXPECT_EQ(file.GetTrackType(1), 0u);
    EXPECT_EQ(file.GetTrackMaxChunkSize(-1), 0u);
  }
}
