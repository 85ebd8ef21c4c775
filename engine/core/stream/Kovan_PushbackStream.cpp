/*
 * Serves bytes kept by a peek first and then continues in the source buffer, so a peek does not
 * change what later reads deliver. The source's read cursor is shared state: it runs ahead by the
 * bytes kept.
 */
#include "engine/core/stream/Kovan_PushbackStream.h"

#include "engine/core/stream/Kovan_MemoryBuffer.h"

#include <algorithm>
#include <cstring>

Kovan_PushbackStream::Kovan_PushbackStream(Kovan_MemoryBuffer& source) : source_(source) {
  source_.BeginRead();
}

size_t Kovan_PushbackStream::TakePushedBack(size_t count, uint8_t* destination) {
  const size_t taken = std::min(count, pushedBackCount_);
  if (destination != nullptr && taken > 0) std::memcpy(destination, pushback_ + pushedBackStart_, taken);
  pushedBackStart_ += taken;
  pushedBackCount_ -= taken;
  return taken;
}

size_t Kovan_PushbackStream::DoRead(size_t count, void* destination) {
  auto* out = static_cast<uint8_t*>(destination);
  const size_t taken = TakePushedBack(count, out);
  if (taken == count) return taken;
  // May return less than count when the source runs out.
  return taken + source_.Read(out + taken, count - taken);
}

size_t Kovan_PushbackStream::DoSkip(size_t count) {
  const size_t taken = TakePushedBack(count, nullptr);
  if (taken == count) return taken;
  return taken + source_.Skip(count - taken);
}

uint32_t Kovan_PushbackStream::PeekUInt32() {
  // Keep the bytes still pushed back at the front and top the word up from the source.
  std::memmove(pushback_, pushback_ + pushedBackStart_, pushedBackCount_);
  pushedBackStart_ = 0;
  // After a peek and a 2-byte read, two kept bytes move to the front and only two more are
  // fetched.
  pushedBackCount_ += source_.Read(pushback_ + pushedBackCount_, sizeof(pushback_) - pushedBackCount_);
  uint8_t word[4] = {};
  std::memcpy(word, pushback_, pushedBackCount_);
  return Kovan_LoadLittleEndian32(word);
}

int64_t Kovan_PushbackStream::Tell() const {
  // With the source at 12 and four bytes kept, the position is 8.
  return static_cast<int64_t>(source_.GetReadPosition()) - static_cast<int64_t>(pushedBackCount_);
}
