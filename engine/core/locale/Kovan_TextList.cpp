#include "engine/core/locale/Kovan_TextList.h"

#include <cstring>

#include "engine/core/Kovan_Memory.h"

bool Kovan_TextList::Init(uint32_t count) {
  Free();
  if (count == 0) return true;
  const size_t bytes = sizeof(const char16_t*) * static_cast<size_t>(count);
  m_ppTexts = static_cast<const char16_t**>(Kovan_AlignedAlloc16(bytes));
  if (m_ppTexts == nullptr) return false;
  std::memset(static_cast<void*>(m_ppTexts), 0, bytes);
  m_uCount = count;
  return true;
}

void Kovan_TextList::Free() {
  Kovan_AlignedFree16(static_cast<void*>(m_ppTexts));
  m_ppTexts = nullptr;
  m_uCount = 0;
  m_xStorage.Free();
}

bool Kovan_TextList::SetText(int32_t index, const char16_t* text) {
  if (index < 0 || static_cast<uint32_t>(index) >= m_uCount || m_ppTexts[index] != nullptr) return false;
  m_ppTexts[index] = text;
  return true;
}

const char16_t* Kovan_TextList::GetText(int32_t index) const {
  return index >= 0 && static_cast<uint32_t>(index) < m_uCount ? m_ppTexts[index] : nullptr;
}
