/*
 * Turns the bytes of a movie file into a table of tracks and frames, then serves sound chunks and
 * decoded pictures from it. Parse reads header, tracks and frames in file order through one shared
 * cursor, and each step checks sizes before the cursor moves. Tracks and frames are kept as
 * offsets into m_xBytes, so pointers handed out last only until the object is parsed again or
 * destroyed. DecodeFrame is const but writes the shared buffer m_xInflated, so calls on one object
 * must not overlap.
 */
#include "engine/gui/movie/Kovan_MovieFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

constexpr uint8_t kMagic[4] = {'K', 'M', 'O', 'V'};
constexpr uint32_t kTrackHeaderSize = 12;
constexpr uint32_t kFrameHeaderSize = 4;

// Returns false in every case, so a caller can refuse and report in one statement. The error
// pointer must not be null; text beyond 159 characters is cut, and numbers the format does not use
// are ignored.
bool Fail(std::string* error, const char* format, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0) {
  char text[160];
  std::snprintf(text, sizeof(text), format, a, b, c);
  *error = text;
  return false;
}

}  // namespace

// Puts the value together from low byte to high, whatever the host's byte order: 01 02 00 00 gives
// 513. There is no bounds check here; the caller must have made sure that four bytes remain.
uint32_t Kovan_MovieFile::ReadU32() {
  const uint8_t* p = m_xBytes.data() + m_uCursor;
  m_uCursor += 4;
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

uint16_t Kovan_MovieFile::ReadU16() {
  const uint8_t* p = m_xBytes.data() + m_uCursor;
  m_uCursor += 2;
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool Kovan_MovieFile::Parse(std::vector<uint8_t> bytes, std::string* error) {
  *this = Kovan_MovieFile{};
  // The cursor, the offsets and Remaining() are all 32-bit, so a larger size would wrap in them.
  if (bytes.size() > std::numeric_limits<uint32_t>::max()) return Fail(error, "file of 4 GiB or more");
  m_xBytes = std::move(bytes);
  uint32_t frameCount = 0;
  uint32_t trackCount = 0;
  if (ParseHeader(&frameCount, &trackCount, error) && ParseTracks(trackCount, error) &&
      ParseFrames(frameCount, error)) {
    if (Remaining() == 0) return true;
    // The result is not returned, because the object still has to be emptied below.
    Fail(error, "%u bytes after the last frame", Remaining());
  }
  *this = Kovan_MovieFile{};
  return false;
}

bool Kovan_MovieFile::ParseHeader(uint32_t* frameCount, uint32_t* trackCount, std::string* error) {
  // Covers the four tag bytes and the seven 32-bit words read below, 4 + 28 = 32, so the reads
  // need no checks of their own.
  if (m_xBytes.size() < kKovanMovieHeaderSize)
    return Fail(error, "%u bytes, shorter than the %u-byte header", static_cast<uint32_t>(m_xBytes.size()),
                kKovanMovieHeaderSize);
  for (uint32_t i = 0; i < 4; ++i)
    if (m_xBytes[i] != kMagic[i]) return Fail(error, "not a movie (no \"KMOV\")");
  m_uCursor = 4;
  const uint32_t version = ReadU32();
  if (version != kKovanMovieVersion) return Fail(error, "version %u, expected %u", version, kKovanMovieVersion);
  m_uWidth = ReadU32();
  m_uHeight = ReadU32();
  // The cap also bounds the arithmetic in DecodeFrame: 2048 x 2048 x 4 is 16777216 bytes, which
  // fits 32 bits.
  if (m_uWidth == 0 || m_uHeight == 0 || m_uWidth > kKovanMovieMaxSide || m_uHeight > kKovanMovieMaxSide)
    return Fail(error, "frame size %u x %u outside 1..%u", m_uWidth, m_uHeight, kKovanMovieMaxSide);
  m_uFrameRate = ReadU32();
  m_uFrameRateDivisor = ReadU32();
  // ChunkStart divides by the rate and GetFramesPerSecond by the divisor.
  if (m_uFrameRate == 0 || m_uFrameRateDivisor == 0)
    return Fail(error, "frame rate %u / %u", m_uFrameRate, m_uFrameRateDivisor);
  *frameCount = ReadU32();
  *trackCount = ReadU32();
  return true;
}

bool Kovan_MovieFile::ParseTracks(uint32_t trackCount, std::string* error) {
  // Dividing the bytes left avoids the overflow that count times 12 could have. With 100 bytes
  // left, at most 8 tracks pass, which bounds the reserve below.
  if (trackCount > Remaining() / kTrackHeaderSize)
    return Fail(error, "%u sound tracks in %u bytes", trackCount, Remaining());
  m_axTracks.reserve(trackCount);
  for (uint32_t i = 0; i < trackCount; ++i) {
    // The test before the loop counted headers only; the samples of earlier tracks have used up
    // bytes since.
    if (Remaining() < kTrackHeaderSize) return Fail(error, "sound track %u: header cut off", i);
    Kovan_MovieTrack track;
    track.m_uSampleRate = ReadU32();
    track.m_uChannels = ReadU16();
    track.m_uBitsPerSample = ReadU16();
    track.m_uByteCount = ReadU32();
    if (track.m_uSampleRate == 0 || track.m_uSampleRate > kKovanMovieMaxSampleRate)
      return Fail(error, "sound track %u: sample rate %u", i, track.m_uSampleRate);
    if ((track.m_uChannels != 1 && track.m_uChannels != 2) ||
        (track.m_uBitsPerSample != 8 && track.m_uBitsPerSample != 16))
      return Fail(error, "sound track %u: %u channels of %u bits", i, track.m_uChannels, track.m_uBitsPerSample);
    // Bytes of one sample over all channels: 2 channels of 16 bits give 4. The check above keeps
    // it from being 0, which the remainder below needs.
    const uint32_t blockAlign = track.m_uChannels * track.m_uBitsPerSample / 8u;
    if (track.m_uByteCount % blockAlign != 0)
      return Fail(error, "sound track %u: %u bytes, not whole samples of %u bytes", i, track.m_uByteCount, blockAlign);
    if (track.m_uByteCount > Remaining())
      return Fail(error, "sound track %u: %u bytes, %u left", i, track.m_uByteCount, Remaining());
    track.m_uOffset = m_uCursor;
    m_uCursor += track.m_uByteCount;
    m_axTracks.push_back(track);
  }
  return true;
}

bool Kovan_MovieFile::ParseFrames(uint32_t frameCount, std::string* error) {
  // A parsed movie thus has at least one frame, and code that takes the frame count minus one
  // cannot wrap.
  if (frameCount == 0) return Fail(error, "no frames");
  if (frameCount > Remaining() / kFrameHeaderSize)
    return Fail(error, "%u frames in %u bytes", frameCount, Remaining());
  m_axFrames.reserve(frameCount);
  for (uint32_t i = 0; i < frameCount; ++i) {
    if (Remaining() < kFrameHeaderSize) return Fail(error, "frame %u: size cut off", i);
    const uint32_t size = ReadU32();
    // The size is compared with the bytes after its own field, so the cursor can reach the end of
    // the file but not pass it.
    if (size == 0 || size > Remaining()) return Fail(error, "frame %u: %u bytes, %u left", i, size, Remaining());
    m_axFrames.push_back({m_uCursor, size});
    m_uCursor += size;
  }
  return true;
}

double Kovan_MovieFile::GetFramesPerSecond() const {
  // The divisor is 0 only while no movie is parsed. A rate of 30000 with divisor 1001 gives about
  // 29.97.
  return m_uFrameRateDivisor == 0 ? 0.0 : static_cast<double>(m_uFrameRate) / m_uFrameRateDivisor;
}

float Kovan_MovieFile::GetDuration() const {
  const double rate = GetFramesPerSecond();
  return rate > 0.0 ? static_cast<float>(GetFrameCount() / rate) : 0.0f;
}

uint32_t Kovan_MovieFile::GetTrackType(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(m_axTracks.size())) return 0;
  const Kovan_MovieTrack& track = m_axTracks[index];
  // A 44100 Hz stereo track of 16 bits gives 0x6000AC44.
  return (track.m_uSampleRate & 0xFFFFu) | (track.m_uChannels == 2 ? kKovanMovieTrackStereo : 0u) |
         (track.m_uBitsPerSample == 16 ? kKovanMovieTrackSixteenBit : 0u);
}

uint32_t Kovan_MovieFile::ChunkStart(const Kovan_MovieTrack& track, uint32_t frame) const {
  const uint32_t blockAlign = track.m_uChannels * track.m_uBitsPerSample / 8u;
  // Counted from the track's start for every frame, so rounding down does not add up. At 44100 Hz
  // and 30000 / 1001 frames per second, frames 1, 2 and 3 start at samples 1471, 2942 and 4414:
  // the chunks are 1471, 1471 and 1472 samples long.
  const uint64_t samples =
      static_cast<uint64_t>(frame) * track.m_uSampleRate * m_uFrameRateDivisor / m_uFrameRate;
  // Held to the track's length, so frames after its end start and stop at the same byte and are
  // empty.
  return static_cast<uint32_t>(std::min<uint64_t>(samples * blockAlign, track.m_uByteCount));
}

bool Kovan_MovieFile::GetTrackChunk(int32_t index, uint32_t frame, const uint8_t** data,
                                    uint32_t* size) const {
  if (index < 0 || index >= static_cast<int32_t>(m_axTracks.size()) || frame >= GetFrameCount()) return false;
  const Kovan_MovieTrack& track = m_axTracks[index];
  const uint32_t start = ChunkStart(track, frame);
  // A chunk ends where the next starts, leaving no gap or overlap. With 10 frames at 10 per second
  // and 12000 bytes of 8000 Hz mono 8-bit sound, frames 0 to 8 hold 800 bytes each and the last
  // holds the other 4800.
  const uint32_t end = frame + 1 == GetFrameCount() ? track.m_uByteCount : ChunkStart(track, frame + 1);
  *data = m_xBytes.data() + track.m_uOffset + start;
  *size = end - start;
  return true;
}

uint32_t Kovan_MovieFile::GetTrackMaxChunkSize(int32_t index) const {
  uint32_t largest = 0;
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  // Walks the frames until GetTrackChunk refuses, which for an index without a track is at once.
  for (uint32_t frame = 0; GetTrackChunk(index, frame, &data, &size); ++frame)
    largest = std::max(largest, size);
  return largest;
}

// The caller provides room for width x height pixels. They are written only after every check has
// passed, so a failed call leaves them as they were.
bool Kovan_MovieFile::DecodeFrame(uint32_t index, uint32_t* pixels, std::string* error) const {
  if (index >= m_axFrames.size()) return Fail(error, "frame %u of %u", index, GetFrameCount());
  const FrameSpan& span = m_axFrames[index];
  const uint32_t pixelCount = m_uWidth * m_uHeight;
  m_xInflated.resize(static_cast<size_t>(pixelCount) * 4);
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return Fail(error, "frame %u: inflate cannot start", index);
  stream.next_in = const_cast<uint8_t*>(m_xBytes.data() + span.m_uOffset);
  stream.avail_in = span.m_uSize;
  stream.next_out = m_xInflated.data();
  stream.avail_out = static_cast<uInt>(m_xInflated.size());
  // Z_FINISH asks for the whole stream in one call, and only Z_STREAM_END means that it was
  // complete.
  const int result = inflate(&stream, Z_FINISH);
  const uint32_t produced = static_cast<uint32_t>(stream.total_out);
  const uint32_t unused = stream.avail_in;
  const bool full = stream.avail_out == 0;
  inflateEnd(&stream);
  // With the output full, the stream is taken to hold too much; with room left, the input ran out
  // and the next check reports it.
  if (result == Z_BUF_ERROR && full)
    return Fail(error, "frame %u: inflates to more than %u bytes", index, pixelCount * 4);
  if (result != Z_STREAM_END) return Fail(error, "frame %u: broken stream after %u bytes", index, produced);
  if (produced != pixelCount * 4)
    return Fail(error, "frame %u: %u bytes of pixels, expected %u", index, produced, pixelCount * 4);
  if (unused != 0) return Fail(error, "frame %u: %u bytes after its stream", index, unused);
  const uint8_t* p = m_xInflated.data();
  // Bytes 10 20 30 00 become 0x00302010 on any host.
  for (uint32_t i = 0; i < pixelCount; ++i, p += 4)
    pixels[i] = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
                static_cast<uint32_t>(p[3]) << 24;
  return true;
}
