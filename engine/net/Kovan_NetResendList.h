#pragma once
// The reliable packets a connection has sent and the peer has not yet acknowledged:
// up to 128 datagrams of at most 16384 bytes in all, kept dense (a removed entry is
// replaced by the last one), each found by its sequence number. Each entry keeps its
// block when its datagram is acknowledged and copies the next one into it, so a stream of
// reliable datagrams allocates nothing once the blocks have grown to its sizes.

#include <cstddef>
#include <cstdint>
#include <memory>

inline constexpr int32_t kKovanNetResendEntries = 128;
inline constexpr size_t kKovanNetResendBytes = 16384;

struct Kovan_NetResendEntry {
  uint32_t timeSent = 0;
  std::unique_ptr<uint8_t[]> datagram;
  size_t size = 0;
  size_t capacity = 0;  // of the block, kept from datagram to datagram
  uint16_t sequence = 0;
};

class Kovan_NetResendList {
 public:
  // Keeps a copy of the datagram (its sequence in bytes 0..1). Fails, storing nothing,
  // for a datagram too short for its prefix, a full list, a total that would pass 16384
  // bytes, a sequence already held, or a block that cannot grow to the datagram's size.
  bool Add(uint32_t time, const uint8_t* datagram, size_t size);
  Kovan_NetResendEntry& Get(int32_t index) { return entries_[index]; }
  const Kovan_NetResendEntry& Get(int32_t index) const { return entries_[index]; }
  // Frees the entry of that sequence; false when none is held.
  bool Remove(uint16_t sequence);
  bool Holds(uint16_t sequence) const { return Find(sequence) >= 0; }
  void Clear();

  int32_t Count() const { return count_; }
  size_t TotalBytes() const { return totalBytes_; }

 private:
  int32_t Find(uint16_t sequence) const;

  Kovan_NetResendEntry entries_[kKovanNetResendEntries];
  int32_t count_ = 0;
  size_t totalBytes_ = 0;
};
