/*
 * Decodes one zlib stream in pieces of whatever size the caller asks for. A start ends the
 * previous stream, fills the header and sets up inflate; Read then loops over InflateInto, which
 * calls RefillInput once zlib has used up its input, while ServeStaging hands out bytes decoded
 * earlier. File input continues from the slot's current position, so nothing else may move it
 * between reads.
 */
#include "engine/files/Kovan_ZlibDecoder.h"

#include <algorithm>
#include <cstring>

#include "platform/files/Kovan_PlatformFileSlots.h"

Kovan_ZlibDecoder::Kovan_ZlibDecoder() = default;

Kovan_ZlibDecoder::~Kovan_ZlibDecoder() { Finish(); }

bool Kovan_ZlibDecoder::StartFromFile(int32_t fileIndex) {
  Finish();
  m_iFileIndex = fileIndex;
  uint8_t bytes[kKovanZlibHeaderSize];
  if (!Kovan_Platform_ReadFile(fileIndex, bytes, sizeof(bytes))) {
    // Otherwise GetUncompressedSize would still answer for the stream before.
    m_xHeader = Kovan_ZlibHeader{};
    return false;
  }
  Kovan_ZlibHeader_Parse(bytes, &m_xHeader);
  m_uInputRemaining = m_xHeader.m_uCompressedSize;
  if (!BeginInflate()) {
    return false;
  }
  m_xStream.next_in = m_auInput;
  // With no input yet, the first InflateInto fetches the first slice from the file.
  m_xStream.avail_in = 0;
  return true;
}

bool Kovan_ZlibDecoder::StartFromMemory(const Block& block) {
  Finish();
  // A negative index keeps RefillInput away from the file: the whole input is in the block, whose
  // data must stay readable until the last Read.
  m_iFileIndex = -1;
  m_xHeader = Kovan_ZlibHeader{block.m_uFirstWord, block.m_uCompressedSize, block.m_uUncompressedSize};
  m_uInputRemaining = 0;
  if (block.m_pData == nullptr || !BeginInflate()) {
    return false;
  }
  // zlib never writes through next_in; its field is not const only for old compilers.
  m_xStream.next_in = const_cast<Bytef*>(block.m_pData);
  m_xStream.avail_in = block.m_uCompressedSize;
  return true;
}

bool Kovan_ZlibDecoder::BeginInflate() {
  m_uStagingRead = 0;
  m_uStagingAvailable = 0;
  m_uDelivered = 0;
  m_bStreamEnded = false;
  m_xStream = z_stream{};
  // The macro passes the linked library's own version and record size.
  m_bActive = inflateInit2(&m_xStream, kKovanZlibWindowBits) == Z_OK;
  return m_bActive;
}

void Kovan_ZlibDecoder::Finish() {
  if (m_bActive) {
    inflateEnd(&m_xStream);
    m_bActive = false;
  }
}

bool Kovan_ZlibDecoder::RefillInput() {
  if (m_iFileIndex < 0 || m_uInputRemaining == 0) {
    return false;
  }
  // A file cut short of its compressed size still gives every byte it has, as small
  // pieces would, before the stream runs dry.
  const uint32_t size = Kovan_Platform_GetFileSize(m_iFileIndex);
  const uint32_t position = Kovan_Platform_GetFilePosition(m_iFileIndex);
  const uint32_t fileLeft = size > position ? size - position : 0;
  // With 100000 compressed bytes expected but 70000 left in the file, the slices are 65536 and
  // 4464 bytes; the next take is 0 and ends the input.
  const uint32_t take = std::min({kInputSize, m_uInputRemaining, fileLeft});
  if (take == 0 || !Kovan_Platform_ReadFile(m_iFileIndex, m_auInput, take)) {
    m_uInputRemaining = 0;
    return false;
  }
  m_uInputRemaining -= take;
  m_xStream.next_in = m_auInput;
  m_xStream.avail_in = take;
  return true;
}

bool Kovan_ZlibDecoder::InflateInto(uint8_t* out, uint32_t room, uint32_t* produced) {
  *produced = 0;
  if (m_bStreamEnded) {
    return false;
  }
  if (m_xStream.avail_in == 0) {
    // Without new input inflate may still hold output from earlier input; when it has
    // none either it answers Z_BUF_ERROR, which ends the read.
    RefillInput();
  }
  m_xStream.next_out = out;
  m_xStream.avail_out = room;
  const int result = inflate(&m_xStream, Z_NO_FLUSH);
  *produced = room - m_xStream.avail_out;
  // The last bytes can arrive together with the end mark, so this call still succeeds and the next
  // one reports the end.
  if (result == Z_STREAM_END) {
    m_bStreamEnded = true;
    return true;
  }
  return result == Z_OK;
}

uint32_t Kovan_ZlibDecoder::ServeStaging(uint8_t* out, uint32_t n) {
  const uint32_t take = std::min(n, m_uStagingAvailable);
  memcpy(out, m_auStaging + m_uStagingRead, take);
  m_uStagingRead += take;
  m_uStagingAvailable -= take;
  return take;
}

uint32_t Kovan_ZlibDecoder::Read(void* destination, uint32_t n) {
  if (!m_bActive) {
    return 0;
  }
  // As n is cut to what is left, m_uDelivered cannot pass the header's size and the subtraction
  // does not wrap.
  n = std::min(n, m_xHeader.m_uUncompressedSize - m_uDelivered);
  uint8_t* out = static_cast<uint8_t*>(destination);
  uint32_t delivered = ServeStaging(out, n);
  bool going = true;
  while (going && delivered < n) {
    const uint32_t remaining = n - delivered;
    uint32_t produced = 0;
    // The loop runs only once the staging buffer is drained, so refilling it loses nothing. A
    // first read of 100 bytes decodes up to 65536 and leaves up to 65436 for later reads.
    if (remaining < kStagingSize) {
      going = InflateInto(m_auStaging, kStagingSize, &produced);
      m_uStagingRead = 0;
      m_uStagingAvailable = produced;
      delivered += ServeStaging(out + delivered, remaining);
    } else {
      going = InflateInto(out + delivered, remaining, &produced);
      delivered += produced;
    }
  }
  m_uDelivered += delivered;
  return delivered;
}
