/*
 * Converts message headers between the struct, the raw 20-byte record and the packed bit form, and
 * walks batches of packed messages. Packing computes the exact size first, writes the header bits
 * to a scratch buffer, then copies them and the payload to the caller. Unpacking reads the same
 * fields in the same order through a bounds-checking reader, and the batch walk uses its result to
 * find where the next message starts. The size calculation, the writer and the reader therefore
 * have to change together.
 */
#include "engine/net/Kovan_NetPackedHeader.h"

#include <algorithm>
#include <cstring>

#include "engine/core/stream/Kovan_BitReader.h"
#include "engine/core/stream/Kovan_BitWriter.h"
#include "engine/core/stream/Kovan_LittleEndian.h"

namespace {

constexpr uint16_t kGameIdBase = 0x8000;
// Codes are contiguous: ids below 178 travel unchanged and 0x8000 follows as 178. Nine bits end at
// code 511, so the ids that survive the round trip are 0 to 177 and 0x8000 to 0x814D.
constexpr uint32_t kMessageIdOffset = 32590;  // 0x8000 becomes code 178
// Same scheme in eight bits: types 0 to 88 travel unchanged, and codes 89 to 255 stand for 0x8000
// to 0x80A6.
constexpr uint32_t kEntityTypeOffset = 32679;  // 0x8000 becomes code 89
constexpr uint32_t kFirstGameIdCode = 178;
constexpr uint32_t kFirstGameTypeCode = 89;
constexpr uint32_t kLengthBits = 11;
// 9 id bits, 32 time bits and five one-bit flags: sender type, destination, source, time and
// payload.
constexpr uint32_t kFixedHeaderBits = 46;
constexpr uint32_t kTypeCodeBits = 8;
// One bit for the length form and 11 for the length. With every field at its widest the header
// takes 46 + 8 + 26 + 26 + 12 = 118 bits, which fits the 15-byte maximum.
constexpr uint32_t kPayloadFormBits = 12;

struct ClassWidth {
  uint32_t limit;  // values below it fit the class
  uint32_t bits;
};
// The second class switches at 2048 although its 12 bits could hold 4095, so 3000 goes out in 18
// bits. The last limit is never compared, because ClassOf stops at class 3.
constexpr ClassWidth kClasses[4] = {{4, 2}, {2048, 12}, {0x40000, 18}, {0xFFFFFFFFu, 24}};

uint32_t ClassOf(uint32_t value) {
  uint32_t sizeClass = 0;
  while (sizeClass < 3 && value >= kClasses[sizeClass].limit) ++sizeClass;
  return sizeClass;
}

// Null until a lookup is installed; compact headers are then reported as having no list.
Kovan_NetCompactListLookup g_compactLookup = nullptr;

void Store16(uint16_t value, uint8_t* out) {
  out[0] = static_cast<uint8_t>(value);
  out[1] = static_cast<uint8_t>(value >> 8);
}
uint16_t Load16(const uint8_t* in) { return static_cast<uint16_t>(in[0] | (in[1] << 8)); }

uint32_t HeaderBits(const Kovan_MessageHeader& header) {
  uint32_t bits = kFixedHeaderBits;
  if (header.senderType != 0) bits += kTypeCodeBits;
  bits += Kovan_Net_PackedUIntSize(header.destination);
  bits += Kovan_Net_PackedUIntSize(header.source);
  if (header.PayloadLength() != 0) bits += kPayloadFormBits;
  return bits;
}

// A reader that knows when a field asked for more bits than the data holds.
class CheckedReader {
 public:
  CheckedReader(const uint8_t* data, size_t bytes) { reader_.Init(data, bytes); }
  uint32_t Read(uint32_t count) {
    // A short read consumes nothing and yields 0, so a later, smaller read may still succeed with
    // meaningless bits. The flag stays set, and the caller must test it before using any field.
    if (reader_.GetBitsRemaining() < count) {
      short_ = true;
      return 0;
    }
    return reader_.ReadBits(count);
  }
  uint32_t ReadOptional() {
    if (Read(1) == 0) return kKovanNetNone;
    const uint32_t sizeClass = Read(2);
    return Read(kClasses[sizeClass].bits);
  }
  bool IsShort() const { return short_; }
  uint64_t BitsRead() const { return reader_.GetBitCursor(); }

 private:
  Kovan_BitReader reader_;
  bool short_ = false;
};

uint16_t IdOfCode(uint32_t code) {
  return static_cast<uint16_t>(code >= kFirstGameIdCode ? code + kMessageIdOffset : code);
}
uint16_t TypeOfCode(uint32_t code) {
  return static_cast<uint16_t>(code >= kFirstGameTypeCode ? code + kEntityTypeOffset : code);
}

}  // namespace

void Kovan_MessageHeader_Write(const Kovan_MessageHeader& header, uint8_t out[kKovanMessageHeaderBytes]) {
  uint32_t timeBits = 0;
  std::memcpy(&timeBits, &header.time, sizeof(timeBits));
  Store16(header.id, out + 0);
  Store16(header.senderType, out + 2);
  Kovan_StoreLittleEndian32(header.destination, out + 4);
  // The length goes out whole, so the raw record keeps the reliable bit that the packed form
  // leaves out.
  Kovan_StoreLittleEndian32(header.source, out + 8);
  Kovan_StoreLittleEndian32(timeBits, out + 12);
  Kovan_StoreLittleEndian32(header.length, out + 16);
}

Kovan_MessageHeader Kovan_MessageHeader_Read(const uint8_t in[kKovanMessageHeaderBytes]) {
  Kovan_MessageHeader header;
  header.id = Load16(in + 0);
  header.senderType = Load16(in + 2);
  header.destination = Kovan_LoadLittleEndian32(in + 4);
  header.source = Kovan_LoadLittleEndian32(in + 8);
  const uint32_t timeBits = Kovan_LoadLittleEndian32(in + 12);
  std::memcpy(&header.time, &timeBits, sizeof(timeBits));
  header.length = Kovan_LoadLittleEndian32(in + 16);
  return header;
}

// Counts the class and value bits only; the presence flag belongs to the fixed header bits. For
// example, 0 costs 4 bits and 2048 costs 20.
uint32_t Kovan_Net_PackedUIntSize(uint32_t value) {
  if (value == kKovanNetNone) return 0;
  return 2 + kClasses[ClassOf(value)].bits;
}

// The caller writes the presence flag first and skips this call for 999. A value wider than 24
// bits would lose its top here, which CanPack rules out for messages.
void Kovan_Net_WritePackedUInt(uint32_t value, Kovan_BitWriter& writer) {
  const uint32_t sizeClass = ClassOf(value);
  const uint32_t bits = kClasses[sizeClass].bits;
  writer.WriteBits(sizeClass, 2);
  writer.WriteBits(value & ((1u << bits) - 1), bits);
}

uint32_t Kovan_Net_ReadPackedUInt(Kovan_BitReader& reader) {
  const uint32_t sizeClass = reader.ReadBits(2);
  return reader.ReadBits(kClasses[sizeClass].bits);
}

void Kovan_Net_WriteMessageId(uint16_t id, Kovan_BitWriter& writer) {
  writer.WriteBits(id >= kGameIdBase ? id - kMessageIdOffset : id, kKovanNetMessageIdBits);
}

uint16_t Kovan_Net_ReadMessageId(Kovan_BitReader& reader) {
  return IdOfCode(reader.ReadBits(kKovanNetMessageIdBits));
}

void Kovan_Net_WriteEntityType(uint16_t type, Kovan_BitWriter& writer) {
  writer.WriteBits(type >= kGameIdBase ? type - kEntityTypeOffset : type, kKovanNetEntityTypeBits);
}

uint16_t Kovan_Net_ReadEntityType(Kovan_BitReader& reader) {
  return TypeOfCode(reader.ReadBits(kKovanNetEntityTypeBits));
}

bool Kovan_Message_CanPack(const Kovan_MessageHeader& header) {
  const auto fits = [](uint32_t value) { return value == kKovanNetNone || value <= kKovanPackedUIntMax; };
  return header.PayloadLength() <= kKovanPackedMaxPayload && fits(header.destination) && fits(header.source);
}

size_t Kovan_Message_PackedSize(const Kovan_MessageHeader& header) {
  // The header is rounded up to whole bytes so that the payload starts on a byte boundary. With no
  // sender type, destination 999, source 0 and no payload, 46 + 4 = 50 bits make 7 bytes.
  return (HeaderBits(header) + 7) / 8 + header.PayloadLength();
}

size_t Kovan_Message_PackHeader(uint8_t* buffer, size_t space, const Kovan_MessageHeader& header,
                                const uint8_t* payload) {
  const size_t total = Kovan_Message_PackedSize(header);
  const uint32_t length = header.PayloadLength();
  if (!Kovan_Message_CanPack(header) || total > space || buffer == nullptr || (length != 0 && payload == nullptr))
    return 0;
  // One scratch writer for every message: packing runs on the main thread only.
  static Kovan_BitWriter scratch;
  // The buffer is created on first use and kept; a failed creation is tried again at the next
  // call.
  if (scratch.GetCapacity() == 0 && !scratch.Create(kKovanPackedHeaderMaxBytes + 1)) return 0;
  scratch.Clear();
  Kovan_Net_WriteMessageId(header.id, scratch);
  scratch.WriteBits(header.senderType != 0 ? 1 : 0, 1);
  if (header.senderType != 0) Kovan_Net_WriteEntityType(header.senderType, scratch);
  for (const uint32_t value : {header.destination, header.source}) {
    scratch.WriteBits(value != kKovanNetNone ? 1 : 0, 1);
    if (value != kKovanNetNone) Kovan_Net_WritePackedUInt(value, scratch);
  }
  uint32_t timeBits = 0;
  std::memcpy(&timeBits, &header.time, sizeof(timeBits));
  scratch.WriteBits(1, 1);
  scratch.WriteBits(timeBits, 32);
  if (length != 0) {
    scratch.WriteBits(1, 1);
    // Selects the plain length form. This function never writes the compact one.
    scratch.WriteBits(0, 1);
    scratch.WriteBits(length, kLengthBits);
  } else {
    scratch.WriteBits(0, 1);
  }
  size_t headerBytes = 0;
  const uint8_t* bits = scratch.GetData(&headerBytes);
  std::memcpy(buffer, bits, headerBytes);
  if (length != 0) std::memcpy(buffer + headerBytes, payload, length);
  return headerBytes + length;
}

void Kovan_Message_SetCompactListLookup(Kovan_NetCompactListLookup lookup) { g_compactLookup = lookup; }

bool Kovan_Message_UnpackHeader(const uint8_t* data, size_t available, bool reliable, Kovan_MessageHeader* header,
                                Kovan_PackedHeaderRead* read) {
  if (data == nullptr || header == nullptr || read == nullptr) return false;
  // Limiting the reader to the bytes available makes a truncated header show up as a short read.
  CheckedReader reader(data, std::min(available, kKovanPackedHeaderMaxBytes));
  Kovan_MessageHeader out;
  Kovan_PackedHeaderRead result;
  out.id = IdOfCode(reader.Read(kKovanNetMessageIdBits));
  out.senderType = reader.Read(1) != 0 ? TypeOfCode(reader.Read(kKovanNetEntityTypeBits)) : 0;
  out.destination = reader.ReadOptional();
  out.source = reader.ReadOptional();
  reader.Read(1);  // the time flag: always set, never looked at
  const uint32_t timeBits = reader.Read(32);
  std::memcpy(&out.time, &timeBits, sizeof(timeBits));
  out.length = 0;
  if (reader.Read(1) != 0) {
    if (reader.Read(1) == 0) {
      out.length = reader.Read(kLengthBits);
    } else {
      uint32_t unpackedSize = 0;
      // A list for the exact sender type is preferred; type 0 serves as the fallback for the
      // message id.
      if (g_compactLookup != nullptr &&
          (g_compactLookup(out.id, out.senderType, &unpackedSize) || g_compactLookup(out.id, 0, &unpackedSize))) {
        // The header reports the unpacked size, while compactSize holds the bytes actually present
        // in the batch. The mask keeps bit 31 free for the reliable flag.
        out.length = unpackedSize & kKovanNetLengthMask;
        result.compactSize = reader.Read(kLengthBits);
      } else {
        // The length bits stay unread here, so the payload offset does not point at the payload.
        // The call still returns true, and the caller has to test this flag.
        result.compactWithoutList = true;
      }
    }
  }
  // Tested before the outputs are assigned, so a failed read leaves the caller's structures
  // untouched.
  if (reader.IsShort()) return false;
  if (reliable) out.length |= kKovanNetReliableBit;
  result.payloadOffset = static_cast<size_t>((reader.BitsRead() + 7) / 8);
  *header = out;
  *read = result;
  return true;
}

// Messages are visited as they are found, so those before a malformed one have already been
// handled when the walk answers false. A null visit only checks the framing, and an empty batch is
// valid.
bool Kovan_Net_WalkBatch(const uint8_t* batch, size_t size, bool reliable, Kovan_NetBatchVisit visit, void* context) {
  size_t at = 0;
  while (at < size) {
    Kovan_MessageHeader header;
    Kovan_PackedHeaderRead read;
    if (!Kovan_Message_UnpackHeader(batch + at, size - at, reliable, &header, &read)) return false;
    if (read.compactWithoutList) return false;
    const uint32_t bytes = read.compactSize != 0 ? read.compactSize : header.PayloadLength();
    const size_t payloadAt = at + read.payloadOffset;
    // Comparing with the bytes left, rather than adding the size to the offset, avoids overflow.
    if (payloadAt > size || bytes > size - payloadAt) return false;
    if (visit != nullptr && !visit(header, batch + payloadAt, bytes, context)) return true;
    // A header takes at least 6 bytes, so the walk always advances. A 7-byte header at 0 with 10
    // payload bytes puts the next message at 17.
    at = payloadAt + bytes;
  }
  return true;
}
