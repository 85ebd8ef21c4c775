#pragma once
// Connection packets: every datagram is a 4-byte prefix (16-bit sequence, 0 for an
// unreliable packet, then a 16-bit checksum) and a body. The checksum covers the body, and
// a reliable packet's sequence before it: a renumbered copy of a peer's datagram, or a bit
// error in the number, fails like damage to the body. The body is one
// engine message in raw form (the 20-byte header and its payload) or a system message
// of the transport (ids 0xF000 and up: id, network version, data). Builders put the
// checksum in last, over the finished body.

#include <cstddef>
#include <cstdint>

inline constexpr size_t kKovanNetPrefixBytes = 4;
// Bodies above this size are not hashed: their checksum is 0.
inline constexpr size_t kKovanNetChecksumLimit = 2048;
// An engine message body keeps header and payload within 2047 bytes.
inline constexpr uint32_t kKovanNetMaxRawPayload = 2027;
// A system message on a connection carries at most this many data bytes (body 256).
inline constexpr size_t kKovanNetMaxSystemData = 252;
inline constexpr uint16_t kKovanNetFirstSystemId = 0xF000;

enum Kovan_NetSystemId : uint16_t {
  kKovanNetEnumerateHosts = 0xF000,
  kKovanNetHostReply = 0xF001,
  kKovanNetConnectRequest = 0xF002,
  kKovanNetConnectAccepted = 0xF003,
  kKovanNetReject = 0xF004,
  kKovanNetClose = 0xF005,
  kKovanNetKeepAlive = 0xF006,
  kKovanNetTimeRequest = 0xF007,
  kKovanNetTimeReply = 0xF008,
  kKovanNetAcknowledge = 0xF009,
  kKovanNetHello = 0xF00A,
  kKovanNetChallenge = 0xF00B,
  kKovanNetSimulatorSettings = 0xF00C,
  kKovanNetIgnored = 0xF00E,
};

// Close reasons (F005, and the reason a connection stores).
enum Kovan_NetCloseReason : uint32_t {
  kKovanNetCloseLocal = 0,
  kKovanNetCloseNormal = 1,
  kKovanNetCloseTimeout = 2,
  kKovanNetCloseFailure = 3,
  kKovanNetCloseOutOfMemory = 5,
  kKovanNetCloseUnreachable = 6,
  kKovanNetCloseTooLarge = 7,
  kKovanNetCloseVersion = 8,
  kKovanNetCloseChecksum = 9,
};

// Reject reasons (F004): the game's disconnect reasons.
enum Kovan_NetRejectReason : uint32_t {
  KOVAN_NDR_SERVERFULL = 8,
  KOVAN_NDR_PASSWORD = 9,
  KOVAN_NDR_VERSION = 10,
  KOVAN_NDR_TOO_MANY_PENDING = 11,
  KOVAN_NDR_WRONG_CHALLENGE_RESPONSE = 14,
  KOVAN_NDR_DUPLICATE_HELLO = 15,
  KOVAN_NDR_NOT_IN_LOBBY = 21,
};

// The low 16 bits of h ^ (h >> 16), h the byte hash of the body; 0 above 2048 bytes.
uint16_t Kovan_Net_PacketChecksum(const uint8_t* body, size_t length);
// The checksum of a datagram: of the body alone for sequence 0, else of the sequence's two
// bytes (little-endian) followed by the body; 0 above 2048 body bytes.
uint16_t Kovan_Net_DatagramChecksum(uint16_t sequence, const uint8_t* body, size_t length);
// Whether a datagram of at least 4 bytes carries the checksum of its sequence and body.
bool Kovan_Net_ChecksumMatches(const uint8_t* datagram, size_t size);
// Writes the sequence and the checksum of it and the body that follows.
void Kovan_Net_SealDatagram(uint8_t* datagram, size_t size, uint16_t sequence);

uint16_t Kovan_Net_Load16(const uint8_t* in);
void Kovan_Net_Store16(uint16_t value, uint8_t* out);

// The system message id of a datagram (offset 4), 0 when it is shorter than 6 bytes.
uint16_t Kovan_Net_DatagramId(const uint8_t* datagram, size_t size);

// A raw system datagram (sequence 0): id, network version, data. Returns its size, or 0
// when it does not fit `capacity`.
size_t Kovan_Net_BuildSystemDatagram(uint8_t* out, size_t capacity, uint16_t id, const void* data,
                                     size_t length);

// The 64-byte connect request record of F002.
inline constexpr size_t kKovanNetConnectRecordBytes = 64;
inline constexpr size_t kKovanNetMemberIdBytes = 40;
struct Kovan_NetConnectRequest {
  uint16_t version = 0;
  uint16_t playerCount = 1;
  uint32_t passwordHash = 0;
  uint32_t sessionId = 0;
  uint32_t challengeResponse = 0;
  uint8_t memberId[kKovanNetMemberIdBytes] = {};
  uint32_t platformDataLength = 0;
  uint32_t secondPlatformDataLength = 0;
};
void Kovan_NetConnectRequest_Write(const Kovan_NetConnectRequest& request,
                                   uint8_t out[kKovanNetConnectRecordBytes]);
Kovan_NetConnectRequest Kovan_NetConnectRequest_Read(const uint8_t in[kKovanNetConnectRecordBytes]);

// The answer a challenge expects: the byte hash of its 4 little-endian bytes.
uint32_t Kovan_Net_ChallengeResponse(uint32_t challenge);
