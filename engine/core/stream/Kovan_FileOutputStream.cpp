/*
 * Adapts the stream interface to a memory buffer, which holds the data and the write position; the
 * stream keeps just a pointer that it does not free.
 */
#include "engine/core/stream/Kovan_FileOutputStream.h"

#include "engine/core/stream/Kovan_MemoryBuffer.h"

bool Kovan_FileOutputStream::WriteAt(size_t count, const void* source, int64_t position) {
  if (target_ == nullptr || position < 0) return false;
  // The buffer takes source before count, the reverse of this method.
  return target_->WriteAt(source, count, static_cast<size_t>(position));
}

int64_t Kovan_FileOutputStream::Tell() const {
  return target_ != nullptr ? static_cast<int64_t>(target_->GetWritePosition()) : 0;
}

size_t Kovan_FileOutputStream::DoWrite(size_t count, const void* source) {
  if (target_ == nullptr || !target_->Write(source, count)) return 0;
  return count;
}
