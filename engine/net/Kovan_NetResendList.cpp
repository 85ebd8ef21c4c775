#include "engine/net/Kovan_NetResendList.h"

#include "engine/net/Kovan_NetPacket.h"

int32_t Kovan_NetResendList::Find(uint16_t sequence) const {
  for (int32_t i = 0; i < count_; ++i)
    if (entries_[i].sequence == sequence) return i;
  return -1;
}

bool Kovan_NetResendList::Add(uint32_t time, std::unique_ptr<uint8_t[]>& datagram, size_t size) {
  if (!datagram || size < kKovanNetPrefixBytes || count_ >= kKovanNetResendEntries) return false;
  if (totalBytes_ + size > kKovanNetResendBytes) return false;
  const uint16_t sequence = Kovan_Net_Load16(datagram.get());
  if (Find(sequence) >= 0) return false;
  Kovan_NetResendEntry& entry = entries_[count_++];
  entry.timeSent = time;
  entry.datagram = std::move(datagram);
  entry.size = size;
  entry.sequence = sequence;
  totalBytes_ += size;
  return true;
}

bool Kovan_NetResendList::Remove(uint16_t sequence) {
  const int32_t index = Find(sequence);
  if (index < 0) return false;
  totalBytes_ -= entries_[index].size;
  --count_;
  if (index != count_) entries_[index] = std::move(entries_[count_]);
  entries_[count_].datagram.reset();
  entries_[count_].size = 0;
  return true;
}

void Kovan_NetResendList::Clear() {
  for (int32_t i = 0; i < count_; ++i) {
    entries_[i].datagram.reset();
    entries_[i].size = 0;
  }
  count_ = 0;
  totalBytes_ = 0;
}
