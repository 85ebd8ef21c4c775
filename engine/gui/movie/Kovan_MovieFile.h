#pragma once
// The engine's movie file, which stands where a licensed video format would: a header,
// sound tracks of plain PCM and frames that are each one zlib stream of X8R8G8B8 pixels
// (layout in tools/movie/Kovan_MovieWriter.h, which writes it). Parsing checks every
// count and size against the bytes that remain, so a broken file is refused with a
// reason before anything is allocated from it; frames are inflated one at a time when
// they are shown.

#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint32_t kKovanMovieVersion = 1;
inline constexpr uint32_t kKovanMovieHeaderSize = 32;
// Frames are uploaded into one device texture; larger sides are refused.
inline constexpr uint32_t kKovanMovieMaxSide = 2048;
inline constexpr uint32_t kKovanMovieMaxSampleRate = 192000;
// A track's type word: the sample rate in the low 16 bits (rates above 65535 keep only
// those bits, as the word has no room for more), stereo and 16-bit samples as flags.
inline constexpr uint32_t kKovanMovieTrackStereo = 1u << 29;
inline constexpr uint32_t kKovanMovieTrackSixteenBit = 1u << 30;

struct Kovan_MovieTrack {
  uint32_t m_uSampleRate = 0;
  uint16_t m_uChannels = 0;
  uint16_t m_uBitsPerSample = 0;
  uint32_t m_uOffset = 0;  // of the samples in the file
  uint32_t m_uByteCount = 0;
};

class Kovan_MovieFile {
 public:
  // Takes the file's bytes; false with a one-line reason for a file that is not a movie
  // or whose counts and sizes do not fit it (the object is then empty).
  bool Parse(std::vector<uint8_t> bytes, std::string* error);

  uint32_t GetWidth() const { return m_uWidth; }
  uint32_t GetHeight() const { return m_uHeight; }
  uint32_t GetFrameRate() const { return m_uFrameRate; }
  uint32_t GetFrameRateDivisor() const { return m_uFrameRateDivisor; }
  uint32_t GetFrameCount() const { return static_cast<uint32_t>(m_axFrames.size()); }
  // Frames per second: frame rate / divisor.
  double GetFramesPerSecond() const;
  // Seconds: frame count / frames per second.
  float GetDuration() const;
  const std::vector<Kovan_MovieTrack>& GetTracks() const { return m_axTracks; }
  // The samples of a parsed track.
  const uint8_t* GetTrackSamples(const Kovan_MovieTrack& track) const {
    return m_xBytes.data() + track.m_uOffset;
  }

  // The type word of a track (above); 0 for an index without a track.
  uint32_t GetTrackType(int32_t index) const;
  // A track is played in chunks, one per frame: frame f holds the whole samples from
  // f / fps to (f + 1) / fps seconds, and the last frame the rest of the track. Frames past
  // the track's end hold nothing. False for an index without a track or a frame past the
  // last.
  bool GetTrackChunk(int32_t index, uint32_t frame, const uint8_t** data, uint32_t* size) const;
  // The largest chunk of a track in bytes; 0 for an index without a track.
  uint32_t GetTrackMaxChunkSize(int32_t index) const;

  // Inflates frame `index` into width x height pixels (rows top-down); false with a reason
  // when the index is out of range or the stream does not inflate to exactly that size.
  bool DecodeFrame(uint32_t index, uint32_t* pixels, std::string* error) const;

 private:
  struct FrameSpan {
    uint32_t m_uOffset;
    uint32_t m_uSize;
  };
  bool ParseHeader(uint32_t* frameCount, uint32_t* trackCount, std::string* error);
  bool ParseTracks(uint32_t trackCount, std::string* error);
  bool ParseFrames(uint32_t frameCount, std::string* error);
  // Where frame `frame`'s chunk starts in a track, in bytes from the track's start.
  uint32_t ChunkStart(const Kovan_MovieTrack& track, uint32_t frame) const;
  uint32_t Remaining() const { return static_cast<uint32_t>(m_xBytes.size()) - m_uCursor; }
  uint32_t ReadU32();
  uint16_t ReadU16();

  std::vector<uint8_t> m_xBytes;
  uint32_t m_uCursor = 0;
  uint32_t m_uWidth = 0;
  uint32_t m_uHeight = 0;
  uint32_t m_uFrameRate = 0;
  uint32_t m_uFrameRateDivisor = 0;
  std::vector<Kovan_MovieTrack> m_axTracks;
  std::vector<FrameSpan> m_axFrames;
  mutable std::vector<uint8_t> m_xInflated;  // one frame's bytes, reused
};
