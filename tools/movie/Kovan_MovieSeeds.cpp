/*
 * Builds small sample movies, adjusts their tracks or divisor, and serialises each under a seed
 * file name.
 */
#include "tools/movie/Kovan_MovieSeeds.h"

#include "tools/movie/Kovan_MovieWriter.h"

namespace {

// A short track: `count` blocks of rising values.
Kovan_MovieTrackDesc Track(uint16_t channels, uint16_t bits, uint32_t count) {
  Kovan_MovieTrackDesc track;
  track.m_uSampleRate = 8000;
  track.m_uChannels = channels;
  track.m_uBitsPerSample = bits;
  // Multiplies before dividing by 8 to get bytes: 16 blocks of 2 channels at 8 bits give 32.
  for (uint32_t i = 0; i < count * channels * bits / 8u; ++i) track.m_xSamples.push_back(static_cast<uint8_t>(i * 7));
  return track;
}

}  // namespace

Kovan_SeedFiles Kovan_MovieSeeds_MovieFiles() {
  Kovan_MovieDesc silent = Kovan_MovieWriter_Sample(4, 4, 2, 10, false);
  Kovan_MovieDesc stereo = Kovan_MovieWriter_Sample(3, 2, 3, 8, false);
  stereo.m_axTracks = {Track(2, 8, 16), Track(1, 16, 8)};
  Kovan_MovieDesc single = Kovan_MovieWriter_Sample(1, 1, 1, 30, false);
  // With a rate of 30 this makes the single frame last 1 / (30 / 2) = 1/15 second.
  single.m_uFrameRateDivisor = 2;
  return {{"silent.kmov", Kovan_MovieWriter_Write(silent)},
          {"two_tracks.kmov", Kovan_MovieWriter_Write(stereo)},
          {"one_frame.kmov", Kovan_MovieWriter_Write(single)}};
}
