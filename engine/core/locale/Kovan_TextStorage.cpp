#include "engine/core/locale/Kovan_TextStorage.h"

#include <cstring>

#include "engine/core/Kovan_Memory.h"

bool Kovan_TextStorage::Allocate(size_t bytes) {
  Free();
  if (bytes == 0) return true;
  m_pBlock = static_cast<uint8_t*>(Kovan_AlignedAlloc16(bytes));
  if (m_pBlock == nullptr) return false;
  std::memset(m_pBlock, 0, bytes);
  m_uSize = bytes;
  return true;
}

void Kovan_TextStorage::Free() {
  Kovan_AlignedFree16(m_pBlock);
  m_pBlock = nullptr;
  m_uSize = 0;
  m_uUsed = 0;
}

char16_t* Kovan_TextStorage::Take(size_t units) {
  if (m_pBlock == nullptr || units == 0 || units > (m_uSize - m_uUsed) / sizeof(char16_t)) return nullptr;
  // Texts start on 2-byte boundaries: every text before took whole units.
  auto* text = reinterpret_cast<char16_t*>(m_pBlock + m_uUsed);
  m_uUsed += units * sizeof(char16_t);
  return text;
}
