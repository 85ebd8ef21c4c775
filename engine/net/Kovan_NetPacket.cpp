/*
 * Builds and checks datagrams, and converts the connect request to and from its wire record. A
 * datagram starts with a 16-bit sequence number and a 16-bit checksum, followed by the body.
 * Senders fill in the body and seal it last; receivers recompute the checksum from the sequence
 * number and body they got. All numbers are little-endian, whatever the machine's own byte order.
 */
#include "engine/net/Kovan_NetPacket.h"

#include <cstring>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetLinks.h"

uint16_t Kovan_Net_Load16(const uint8_t* in) { return static_cast<uint16_t>(in[0] | (in[1] << 8)); }

void Kovan_Net_Store16(uint16_t value, uint8_t* out) {
  out[0] = static_cast<uint8_t>(value);
  out[1] = static_cast<uint8_t>(value >> 8);
}

namespace {

// XORs the upper half into the lower so that all 32 hash bits count: 0x12345678 folds to 0x444C.
uint16_t FoldedHash(const uint8_t* bytes, size_t length) {
  const uint32_t h = Kovan_Hash_Bytes(bytes, static_cast<uint32_t>(length));
  return static_cast<uint16_t>(h ^ (h >> 16));
}

}  // namespace

// A body over the limit gets 0 instead of a hash; both ends apply the same rule and so agree.
uint16_t Kovan_Net_PacketChecksum(const uint8_t* body, size_t length) {
  return length > kKovanNetChecksumLimit ? 0 : FoldedHash(body, length);
}

uint16_t Kovan_Net_DatagramChecksum(uint16_t sequence, const uint8_t* body, size_t length) {
  // Sequence 0 marks an unnumbered datagram, hashed over its body alone. The length test also
  // keeps the copy below within the stack buffer.
  if (sequence == 0 || length > kKovanNetChecksumLimit) return Kovan_Net_PacketChecksum(body, length);
  uint8_t numbered[2 + kKovanNetChecksumLimit];
  Kovan_Net_Store16(sequence, numbered);
  if (length != 0) std::memcpy(numbered + 2, body, length);
  return FoldedHash(numbered, length + 2);
}

bool Kovan_Net_ChecksumMatches(const uint8_t* datagram, size_t size) {
  if (datagram == nullptr || size < kKovanNetPrefixBytes) return false;
  return Kovan_Net_Load16(datagram + 2) == Kovan_Net_DatagramChecksum(Kovan_Net_Load16(datagram),
                                                                      datagram + kKovanNetPrefixBytes,
                                                                      size - kKovanNetPrefixBytes);
}

// The size includes the prefix and must not be smaller than it, or the subtraction wraps. Any
// later change to the body or sequence number needs a new seal.
void Kovan_Net_SealDatagram(uint8_t* datagram, size_t size, uint16_t sequence) {
  Kovan_Net_Store16(sequence, datagram);
  Kovan_Net_Store16(
      Kovan_Net_DatagramChecksum(sequence, datagram + kKovanNetPrefixBytes, size - kKovanNetPrefixBytes),
      datagram + 2);
}

// Answers 0 when the datagram is too short to hold an id.
uint16_t Kovan_Net_DatagramId(const uint8_t* datagram, size_t size) {
  return datagram != nullptr && size >= 6 ? Kovan_Net_Load16(datagram + 4) : 0;
}

size_t Kovan_Net_BuildSystemDatagram(uint8_t* out, size_t capacity, uint16_t id, const void* data,
                                     size_t length) {
  // Sequence, checksum, id and version take two bytes each, so 12 bytes of data make a 20-byte
  // datagram.
  const size_t size = 8 + length;
  if (out == nullptr || size > capacity || (length != 0 && data == nullptr)) return 0;
  Kovan_Net_Store16(id, out + 4);
  Kovan_Net_Store16(Kovan_Net_NetworkVersion(), out + 6);
  if (length != 0) std::memcpy(out + 8, data, length);
  Kovan_Net_SealDatagram(out, size, 0);
  return size;
}

void Kovan_NetConnectRequest_Write(const Kovan_NetConnectRequest& request,
                                   uint8_t out[kKovanNetConnectRecordBytes]) {
  Kovan_Net_Store16(request.version, out + 0);
  Kovan_Net_Store16(request.playerCount, out + 2);
  Kovan_StoreLittleEndian32(request.passwordHash, out + 4);
  Kovan_StoreLittleEndian32(request.sessionId, out + 8);
  Kovan_StoreLittleEndian32(request.challengeResponse, out + 12);
  // The member id is copied as raw bytes and has to end before offset 56, where the next field
  // starts. The read function uses the same offsets.
  std::memcpy(out + 16, request.memberId, kKovanNetMemberIdBytes);
  Kovan_StoreLittleEndian32(request.platformDataLength, out + 56);
  Kovan_StoreLittleEndian32(request.secondPlatformDataLength, out + 60);
}

Kovan_NetConnectRequest Kovan_NetConnectRequest_Read(const uint8_t in[kKovanNetConnectRecordBytes]) {
  Kovan_NetConnectRequest request;
  request.version = Kovan_Net_Load16(in + 0);
  request.playerCount = Kovan_Net_Load16(in + 2);
  request.passwordHash = Kovan_LoadLittleEndian32(in + 4);
  request.sessionId = Kovan_LoadLittleEndian32(in + 8);
  request.challengeResponse = Kovan_LoadLittleEndian32(in + 12);
  std::memcpy(request.memberId, in + 16, kKovanNetMemberIdBytes);
  request.platformDataLength = Kovan_LoadLittleEndian32(in + 56);
  request.secondPlatformDataLength = Kovan_LoadLittleEndian32(in + 60);
  return request;
}

// Hashing a fixed byte order gives the same answer on every machine, so the challenger can compute
// it too and compare.
uint32_t Kovan_Net_ChallengeResponse(uint32_t challenge) {
  uint8_t bytes[4];
  Kovan_StoreLittleEndian32(challenge, bytes);
  return Kovan_Hash_Bytes(bytes, 4);
}
