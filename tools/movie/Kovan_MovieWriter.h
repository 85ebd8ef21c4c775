#pragma once
// Writer of the engine's movie files ("FMV/<name>"), for the sample game, test fixtures
// and fuzz seeds. Little-endian, field by field:
//   header (32 bytes): "KMOV", version 1, width, height, frame rate, frame rate divisor,
//     frame count, sound track count;
//   each sound track: sample rate, channels (u16), bits per sample (u16), byte count,
//     then that many bytes of PCM;
//   each frame: the byte count of its zlib stream, then the stream, which inflates to
//     exactly width x height X8R8G8B8 words, rows top-down.
// The movie lasts frame count / (frame rate / divisor) seconds.

#include <cstdint>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr uint32_t kKovanMovieWriterVersion = 1;

struct Kovan_MovieTrackDesc {
  uint32_t m_uSampleRate = 22050;
  uint16_t m_uChannels = 1;
  uint16_t m_uBitsPerSample = 16;
  Kovan_Bytes m_xSamples;
};

struct Kovan_MovieDesc {
  uint32_t m_uVersion = kKovanMovieWriterVersion;
  uint32_t m_uWidth = 0;
  uint32_t m_uHeight = 0;
  uint32_t m_uFrameRate = 10;
  uint32_t m_uFrameRateDivisor = 1;
  std::vector<std::vector<uint32_t>> m_aauFrames;  // width x height pixels each
  std::vector<Kovan_MovieTrackDesc> m_axTracks;
};

// The file; empty when a frame does not hold width x height pixels or zlib fails.
Kovan_Bytes Kovan_MovieWriter_Write(const Kovan_MovieDesc& desc);

// A deterministic movie: `frames` frames of a gradient whose colour and a bar's position
// change every frame (so a wrong frame shows), and with `withSound` one 16-bit mono track
// of a tone as long as the movie.
Kovan_MovieDesc Kovan_MovieWriter_Sample(uint32_t width, uint32_t height, uint32_t frames, uint32_t frameRate,
                                         bool withSound);
// Pixel (x, y) of frame `frame` of the sample movie.
uint32_t Kovan_MovieWriter_SamplePixel(uint32_t frame, uint32_t x, uint32_t y, uint32_t width);
