/*
 * Walks the chunks of a RIFF wave and hands its format and data to the caller through the pointers
 * in the parser. Kovan_Riff_ParseWave checks the header and sets the end position, then calls
 * Kovan_Riff_ParseChunk until the end, a stop at the data or a failure. The end has to be set
 * before any chunk is parsed, because the size checks measure against it. The stream position is
 * the only record of progress, so each step must leave it at the start of the next chunk.
 */
#include "engine/audio/riff/Kovan_Riff.h"

#include <cstring>

#include "engine/core/Kovan_Memory.h"
#include "engine/core/stream/Kovan_Stream.h"

namespace {

constexpr uint32_t kRiffId = Kovan_MakeChunkType("RIFF");
constexpr uint32_t kWaveForm = Kovan_MakeChunkType("WAVE");
constexpr uint32_t kXwmaForm = Kovan_MakeChunkType("XWMA");
constexpr uint32_t kFormatId = Kovan_MakeChunkType("fmt ");
constexpr uint32_t kDataId = Kovan_MakeChunkType("data");
constexpr uint32_t kXma2Id = Kovan_MakeChunkType("XMA2");
// The ADPCM coefficient count is the 16-bit word at byte 20 of the format.
constexpr uint32_t kAdpcmFixedBytes = 22;

// Assembles the bytes in little-endian order whatever the host's order or the address's alignment:
// 0x22 0x56 gives 0x5622.
uint16_t Word16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }
uint32_t Word32(const uint8_t* at) { return static_cast<uint32_t>(Word16(at)) | static_cast<uint32_t>(Word16(at + 2)) << 16; }

void DecodeFormat(const uint8_t (&bytes)[kKovanWaveFormatMaxBytes], Kovan_WaveFormat* format) {
  // The caller zero-fills the buffer, so fields beyond the end of a short chunk decode as 0; a
  // 16-byte format gets an extraSize of 0.
  format->formatTag = Word16(bytes);
  format->channels = Word16(bytes + 2);
  format->samplesPerSec = Word32(bytes + 4);
  format->avgBytesPerSec = Word32(bytes + 8);
  format->blockAlign = Word16(bytes + 12);
  format->bitsPerSample = Word16(bytes + 14);
  format->extraSize = Word16(bytes + 16);
  std::memcpy(format->extra, bytes + 18, sizeof(format->extra));
}

// Whether `size` more bytes fit before the RIFF end and the limit.
bool Fits(const Kovan_RiffParser& parser, uint32_t size) {
  const int64_t end = parser.m_pxStream->Tell() + static_cast<int64_t>(size);
  return end <= parser.m_iEnd && (parser.m_iLimit < 0 || end <= parser.m_iLimit);
}

Kovan_RiffStep ReadFormat(Kovan_RiffParser& parser, uint32_t size) {
  // The size is tested against the fixed buffer before anything is read into it.
  if (size > kKovanWaveFormatMaxBytes || !Fits(parser, size)) return Kovan_RiffStep::kFailure;
  uint8_t bytes[kKovanWaveFormatMaxBytes] = {};
  if (parser.m_pxStream->Read(size, bytes) != size) return Kovan_RiffStep::kFailure;
  Kovan_WaveFormat format;
  DecodeFormat(bytes, &format);
  if (!Kovan_Riff_IsFormatAccepted(format, size)) return Kovan_RiffStep::kFailure;
  // Written only after acceptance, so a rejected format never reaches the caller.
  if (parser.m_pxFormat != nullptr) *parser.m_pxFormat = format;
  return Kovan_RiffStep::kContinue;
}

Kovan_RiffStep ReadData(Kovan_RiffParser& parser, uint32_t size) {
  if (parser.m_puDataSize != nullptr) *parser.m_puDataSize = size;
  // Returns with the stream on the first data byte, which is where a streaming caller starts
  // reading.
  if (parser.m_ppuData == nullptr) return Kovan_RiffStep::kDataFound;
  if (!Fits(parser, size)) return Kovan_RiffStep::kFailure;
  // An empty data chunk still gets a one-byte block, so a null result means that the allocation
  // failed.
  auto* data = static_cast<uint8_t*>(Kovan_AlignedAlloc16(size != 0 ? size : 1));
  if (data == nullptr) return Kovan_RiffStep::kFailure;
  if (parser.m_pxStream->Read(size, data) != size) {
    Kovan_AlignedFree16(data);
    return Kovan_RiffStep::kFailure;
  }
  // A second data chunk replaces the first. The caller's pointer must therefore start as null or
  // as a block from Kovan_AlignedAlloc16. If a later chunk fails, the block stays with the caller.
  if (*parser.m_ppuData != nullptr) Kovan_AlignedFree16(*parser.m_ppuData);
  *parser.m_ppuData = data;
  return Kovan_RiffStep::kContinue;
}

}  // namespace

bool Kovan_Riff_IsFormatAccepted(const Kovan_WaveFormat& format, uint32_t size) {
  switch (format.formatTag) {
    case KOVAN_WAVE_FORMAT_PCM:
    case KOVAN_WAVE_FORMAT_WMAUDIO2:
    case KOVAN_WAVE_FORMAT_WMAUDIO3:
      return size <= kKovanWaveFormatMaxBytes;
    case KOVAN_WAVE_FORMAT_ADPCM:
      // The count sits at byte 20, which is extra + 2, and each coefficient pair takes 4 bytes: 7
      // pairs need exactly 22 + 28 = 50 bytes.
      return size == kAdpcmFixedBytes + 4u * Word16(format.extra + 2);
    case KOVAN_WAVE_FORMAT_XMA2:
      return size == kKovanWaveFormatMaxBytes;
    default:
      return false;
  }
}

Kovan_RiffStep Kovan_Riff_ParseChunk(Kovan_RiffParser& parser) {
  uint32_t id = 0;
  uint32_t size = 0;
  parser.m_pxStream->ReadUInt32(id).ReadUInt32(size);
  if (parser.m_pxStream->IsInError()) return Kovan_RiffStep::kFailure;
  switch (id) {
    case kFormatId:
      return ReadFormat(parser, size);
    case kDataId:
      return ReadData(parser, size);
    // XMA2 is accepted as a format tag inside "fmt ", not as a chunk of its own.
    case kXma2Id:
      return Kovan_RiffStep::kFailure;
    default:
      if (!Fits(parser, size)) return Kovan_RiffStep::kFailure;
      return parser.m_pxStream->Skip(size) == size ? Kovan_RiffStep::kContinue : Kovan_RiffStep::kFailure;
  }
}

bool Kovan_Riff_ParseWave(Kovan_RiffParser& parser) {
  if (parser.m_pxStream == nullptr) return false;
  Kovan_Stream& stream = *parser.m_pxStream;
  const int64_t start = stream.Tell();
  uint32_t id = 0;
  uint32_t size = 0;
  uint32_t form = 0;
  stream.ReadUInt32(id).ReadUInt32(size);
  if (stream.IsInError() || id != kRiffId) return false;
  // The stored size leaves out the id and the size field, hence the 8: a RIFF at position 40 with
  // size 100 ends at 148.
  parser.m_iEnd = start + static_cast<int64_t>(size) + 8;
  if (parser.m_iLimit >= 0 && parser.m_iEnd > parser.m_iLimit) return false;
  stream.ReadUInt32(form);
  if (stream.IsInError() || (form != kWaveForm && form != kXwmaForm)) return false;
  while (stream.Tell() < parser.m_iEnd) {
    const Kovan_RiffStep step = Kovan_Riff_ParseChunk(parser);
    if (step == Kovan_RiffStep::kDataFound) return true;
    if (step == Kovan_RiffStep::kFailure) return false;
  }
  return true;
}
