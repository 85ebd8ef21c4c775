/*
 * Holds copies of sent reliable datagrams until they are removed by sequence number, which is read
 * from the datagram's own first two bytes. Live entries fill the front of the array and lookups
 * scan just that part, while totalBytes_ follows each add, removal and clear.
 */
#include "engine/net/Kovan_NetResendList.h"

#include <cstring>
#include <new>
#include <utility>

#include "engine/net/Kovan_NetPacket.h"

int32_t Kovan_NetResendList::Find(uint16_t sequence) const {
  for (int32_t i = 0; i < count_; ++i)
    if (entries_[i].sequence == sequence) return i;
  return -1;
}

bool Kovan_NetResendList::Add(uint32_t time, const uint8_t* datagram, size_t size) {
  if (datagram == nullptr || size < kKovanNetPrefixBytes || count_ >= kKovanNetResendEntries) return false;
  if (totalBytes_ + size > kKovanNetResendBytes) return false;
  const uint16_t sequence = Kovan_Net_Load16(datagram);
  if (Find(sequence) >= 0) return false;
  Kovan_NetResendEntry& entry = entries_[count_];
  if (size > entry.capacity) {
    entry.datagram.reset(new (std::nothrow) uint8_t[size]);
    // A failed allocation has already released the old block, so capacity must read 0 for the next
    // Add to allocate again.
    entry.capacity = entry.datagram ? size : 0;
    if (!entry.datagram) return false;
  }
  std::memcpy(entry.datagram.get(), datagram, size);
  entry.timeSent = time;
  entry.size = size;
  entry.sequence = sequence;
  ++count_;
  totalBytes_ += size;
  return true;
}

bool Kovan_NetResendList::Remove(uint16_t sequence) {
  const int32_t index = Find(sequence);
  if (index < 0) return false;
  totalBytes_ -= entries_[index].size;
  // Lowered first, so that count_ indexes the last live entry for the swap.
  --count_;
  // The removed entry's block goes past the last entry, for the next datagram to reuse.
  std::swap(entries_[index], entries_[count_]);
  entries_[count_].size = 0;
  return true;
}

void Kovan_NetResendList::Clear() {
  for (int32_t i = 0; i < count_; ++i) entries_[i].size = 0;
  count_ = 0;
  totalBytes_ = 0;
}
