#pragma once
// Kovan_TextStorage: one heap block that a text chunk's loader fills with the texts of a
// table, one after the other. Handing out room only while it fits keeps a text whose
// length the file overstates inside the block.

#include <cstddef>
#include <cstdint>

class Kovan_TextStorage {
 public:
  Kovan_TextStorage() = default;
  ~Kovan_TextStorage() { Free(); }
  Kovan_TextStorage(const Kovan_TextStorage&) = delete;
  Kovan_TextStorage& operator=(const Kovan_TextStorage&) = delete;

  // Replaces the block with `bytes` zeroed bytes; false when it cannot be allocated (a
  // size of 0 gives no block and succeeds).
  bool Allocate(size_t bytes);
  void Free();
  // Room for `units` UTF-16 units after the texts taken so far, or null when they do not
  // fit (or `units` is 0).
  char16_t* Take(size_t units);

  bool HasBlock() const { return m_pBlock != nullptr; }
  size_t GetSize() const { return m_uSize; }
  size_t GetUsed() const { return m_uUsed; }

 private:
  uint8_t* m_pBlock = nullptr;
  size_t m_uSize = 0;
  size_t m_uUsed = 0;
};
