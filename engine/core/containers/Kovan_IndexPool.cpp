/*
 * Treats one array as a stack: Take reads at the taken count and advances it, and both versions of
 * Release step it back, so the index released last is handed out first.
 */
#include "engine/core/containers/Kovan_IndexPool.h"

#include "engine/core/Kovan_Memory.h"

Kovan_IndexPool::Kovan_IndexPool(int32_t capacity) {
  if (capacity <= 0) return;
  m_piIndices = static_cast<int32_t*>(Kovan_AlignedAlloc16(static_cast<size_t>(capacity) * sizeof(int32_t)));
  if (m_piIndices == nullptr) return;
  // Set only once the array exists, so after a failed allocation Take stops at its bound check and
  // never reads the null array.
  m_iCapacity = capacity;
  Reset();
}

Kovan_IndexPool::~Kovan_IndexPool() { Kovan_AlignedFree16(m_piIndices); }

void* Kovan_IndexPool::operator new(size_t size, const std::nothrow_t&) noexcept {
  return Kovan_AlignedAlloc16(size);
}

void Kovan_IndexPool::operator delete(void* block) noexcept { Kovan_AlignedFree16(block); }

bool Kovan_IndexPool::Take(int32_t* out) {
  if (m_iTaken >= m_iCapacity) {
    *out = -1;
    return false;
  }
  *out = m_piIndices[m_iTaken++];
  return true;
}

void Kovan_IndexPool::Release(int32_t index) {
  if (m_iTaken <= 0 || index < 0 || index >= m_iCapacity) return;
  m_piIndices[--m_iTaken] = index;
}

void Kovan_IndexPool::Reset() {
  m_iTaken = 0;
  for (int32_t i = 0; i < m_iCapacity; ++i) m_piIndices[i] = i;
}

void Kovan_StrictIndexPool::Release(int32_t index) {
  for (int32_t i = 0; i < m_iTaken; ++i) {
    if (m_piIndices[i] != index) continue;
    --m_iTaken;
    // With 0, 1, 2 taken, releasing 0 leaves the array as 2, 1, 0 and the count at 2, so the next
    // Take gives 0.
    m_piIndices[i] = m_piIndices[m_iTaken];
    m_piIndices[m_iTaken] = index;
    return;
  }
}
