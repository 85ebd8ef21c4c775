/*
 * Serialises a movie description into one byte buffer and generates the sample movies that can be
 * fed to it. Tracks are written before frames, and each frame is compressed on its own, so a
 * frame's stream does not depend on its neighbours.
 */
#include "tools/movie/Kovan_MovieWriter.h"

#include <zlib.h>

#include <cmath>

namespace {

// A frame's pixels as file bytes, each word little-endian.
Kovan_Bytes PixelBytes(const std::vector<uint32_t>& pixels) {
  Kovan_ByteWriter bytes;
  for (uint32_t pixel : pixels) bytes.U32(pixel);
  return bytes.Bytes();
}

// Sizes the buffer for zlib's worst case, then cuts it to the length compress2 stored in `size`.
bool Deflate(const Kovan_Bytes& plain, Kovan_Bytes* packed) {
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  packed->resize(size);
  if (compress2(packed->data(), &size, plain.data(), static_cast<uLong>(plain.size()), Z_BEST_COMPRESSION) != Z_OK)
    return false;
  packed->resize(size);
  return true;
}

}  // namespace

Kovan_Bytes Kovan_MovieWriter_Write(const Kovan_MovieDesc& desc) {
  Kovan_ByteWriter out;
  out.U8('K').U8('M').U8('O').U8('V');
  out.U32(desc.m_uVersion).U32(desc.m_uWidth).U32(desc.m_uHeight);
  out.U32(desc.m_uFrameRate).U32(desc.m_uFrameRateDivisor);
  out.U32(static_cast<uint32_t>(desc.m_aauFrames.size())).U32(static_cast<uint32_t>(desc.m_axTracks.size()));
  for (const Kovan_MovieTrackDesc& track : desc.m_axTracks) {
    out.U32(track.m_uSampleRate).U16(track.m_uChannels).U16(track.m_uBitsPerSample);
    out.U32(static_cast<uint32_t>(track.m_xSamples.size())).Raw(track.m_xSamples);
  }
  const size_t pixelCount = static_cast<size_t>(desc.m_uWidth) * desc.m_uHeight;
  for (const std::vector<uint32_t>& frame : desc.m_aauFrames) {
    Kovan_Bytes packed;
    // One bad frame discards the whole file, so a caller sees either a complete movie or an empty
    // result.
    if (frame.size() != pixelCount || !Deflate(PixelBytes(frame), &packed)) return {};
    out.U32(static_cast<uint32_t>(packed.size())).Raw(packed);
  }
  return out.Bytes();
}

uint32_t Kovan_MovieWriter_SamplePixel(uint32_t frame, uint32_t x, uint32_t y, uint32_t width) {
  // The bar moves three columns a frame and wraps: at width 4, frames 0, 1 and 2 put it at 0, 3
  // and 2. A zero width is replaced by 1 to avoid a division by zero.
  const uint32_t bar = (frame * 3) % (width == 0 ? 1 : width);
  if (x == bar) return 0xFFFFFFFFu;
  const uint32_t red = (x * 16 + frame * 40) & 0xFF;
  const uint32_t green = (y * 16) & 0xFF;
  const uint32_t blue = (frame * 25) & 0xFF;
  // For frame 1, x 2, y 1 and width 4, red is 32 + 40 = 72, green 16 and blue 25, giving
  // 0xFF481019.
  return 0xFF000000u | red << 16 | green << 8 | blue;
}

Kovan_MovieDesc Kovan_MovieWriter_Sample(uint32_t width, uint32_t height, uint32_t frames, uint32_t frameRate,
                                         bool withSound) {
  Kovan_MovieDesc desc;
  desc.m_uWidth = width;
  desc.m_uHeight = height;
  desc.m_uFrameRate = frameRate;
  for (uint32_t frame = 0; frame < frames; ++frame) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x)
        pixels[static_cast<size_t>(y) * width + x] = Kovan_MovieWriter_SamplePixel(frame, x, y, width);
    desc.m_aauFrames.push_back(std::move(pixels));
  }
  // A zero frame rate gives no track, as the length below divides by it.
  if (withSound && frameRate > 0) {
    Kovan_MovieTrackDesc track;
    // Matches the movie's length while the divisor stays 1: 20 frames at 10 per second give 44100
    // samples.
    const uint32_t samples = track.m_uSampleRate * frames / frameRate;
    Kovan_ByteWriter pcm;
    for (uint32_t i = 0; i < samples; ++i) {
      const double phase = 2.0 * 3.14159265358979 * 440.0 * i / track.m_uSampleRate;
      pcm.U16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::sin(phase) * 4000.0))));
    }
    track.m_xSamples = pcm.Bytes();
    desc.m_axTracks.push_back(std::move(track));
  }
  return desc;
}
