#pragma once
// The engine message header on the wire. Unpacked, it is the 20-byte raw record a
// connection packet carries; packed, it is 6 to 15 bytes of bits (most significant bit
// first) in front of the payload, the form messages take inside a batch. Batches are
// packed messages back to back, with no count and no terminator.

#include <cstddef>
#include <cstdint>

class Kovan_BitReader;
class Kovan_BitWriter;

inline constexpr uint32_t kKovanNetNone = 999;  // no destination, no source
inline constexpr uint32_t kKovanNetReliableBit = 0x80000000u;
inline constexpr uint32_t kKovanNetLengthMask = 0x7FFFFFFFu;
inline constexpr size_t kKovanMessageHeaderBytes = 20;
inline constexpr size_t kKovanPackedHeaderMaxBytes = 15;
inline constexpr uint32_t kKovanNetMessageIdBits = 9;
inline constexpr uint32_t kKovanNetEntityTypeBits = 8;
// The largest payload the plain length form carries.
inline constexpr uint32_t kKovanPackedMaxPayload = 2047;
// The widest value a packed unsigned holds; larger ids lose their upper bits.
inline constexpr uint32_t kKovanPackedUIntMax = 0xFFFFFF;

struct Kovan_MessageHeader {
  uint16_t id = 0;
  uint16_t senderType = 0;
  uint32_t destination = kKovanNetNone;
  uint32_t source = kKovanNetNone;
  float time = 0.0f;
  uint32_t length = 0;  // bits 0-30 payload bytes, bit 31 reliable

  uint32_t PayloadLength() const { return length & kKovanNetLengthMask; }
  bool IsReliable() const { return (length & kKovanNetReliableBit) != 0; }
};

// The raw 20-byte record, little-endian, field by field.
void Kovan_MessageHeader_Write(const Kovan_MessageHeader& header, uint8_t out[kKovanMessageHeaderBytes]);
Kovan_MessageHeader Kovan_MessageHeader_Read(const uint8_t in[kKovanMessageHeaderBytes]);

// Whether the header can travel in packed form at all: a payload of at most 2047 bytes,
// and destination and source of 999 or within 24 bits (wider ids would lose bits; such
// messages take the raw path instead).
bool Kovan_Message_CanPack(const Kovan_MessageHeader& header);

// The bytes the packed form of the header and its payload take.
size_t Kovan_Message_PackedSize(const Kovan_MessageHeader& header);
// Writes the header in packed form and then its payload bytes; returns the bytes
// written, or 0 (nothing written) when they exceed `space` or the header cannot be
// packed. The reliable bit is not part of the packed form.
size_t Kovan_Message_PackHeader(uint8_t* buffer, size_t space, const Kovan_MessageHeader& header,
                                const uint8_t* payload);

// Finds the replication field list of (message id, sender type) and answers the size of
// its unpacked payload, for the compact length form; false when there is none. Installed
// by replication; without it every compact header counts as having no list.
using Kovan_NetCompactListLookup = bool (*)(uint16_t id, uint16_t senderType, uint32_t* unpackedSize);
void Kovan_Message_SetCompactListLookup(Kovan_NetCompactListLookup lookup);

// What reading one packed header found.
struct Kovan_PackedHeaderRead {
  size_t payloadOffset = 0;  // bytes from the header's start to its first payload byte
  uint32_t compactSize = 0;  // the compact payload's size; 0 for the other forms
  bool compactWithoutList = false;  // compact form, but no field list is known for it
};

// Reads one packed header from the `available` bytes at data (at most 15 are looked at).
// The reliable flag becomes bit 31 of the length. False when the header does not fit in
// what is available.
bool Kovan_Message_UnpackHeader(const uint8_t* data, size_t available, bool reliable, Kovan_MessageHeader* header,
                                Kovan_PackedHeaderRead* read);

// Walks a batch: calls `visit` for each message with its header and payload (for the
// compact form, the compact bytes). Every message inherits the batch's reliable flag.
// The walk stops, answering false, at a header or payload that runs past the batch's end
// and at a compact header without a field list (what follows cannot be found); it
// answers true when the batch ends exactly after a message. `visit` answering false
// stops the walk as well (true is still answered: the batch itself was sound so far).
using Kovan_NetBatchVisit = bool (*)(const Kovan_MessageHeader& header, const uint8_t* payload, uint32_t payloadBytes,
                                     void* context);
bool Kovan_Net_WalkBatch(const uint8_t* batch, size_t size, bool reliable, Kovan_NetBatchVisit visit, void* context);

// The cost in bits of an optional packed unsigned: 0 for 999, else 4, 14, 20 or 26.
uint32_t Kovan_Net_PackedUIntSize(uint32_t value);
void Kovan_Net_WritePackedUInt(uint32_t value, Kovan_BitWriter& writer);
uint32_t Kovan_Net_ReadPackedUInt(Kovan_BitReader& reader);
void Kovan_Net_WriteMessageId(uint16_t id, Kovan_BitWriter& writer);
uint16_t Kovan_Net_ReadMessageId(Kovan_BitReader& reader);
void Kovan_Net_WriteEntityType(uint16_t type, Kovan_BitWriter& writer);
uint16_t Kovan_Net_ReadEntityType(Kovan_BitReader& reader);
