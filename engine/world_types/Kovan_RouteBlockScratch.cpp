/*
 * Owns the single pair of growable lists that a blocked-link collection fills. Create reserves
 * both or neither, Get hands them out only between Create and Destroy, and Destroy frees their
 * storage.
 */
#include "engine/world_types/Kovan_RouteBlockScratch.h"

#include <new>

namespace {

constexpr int32_t kInitialCapacity = 512;
constexpr int32_t kGrowth = 256;

Kovan_RouteBlockScratch g_xScratch;
bool g_bExists = false;

}  // namespace

template <typename Entry>
bool Kovan_RouteScratchList<Entry>::Reserve(int32_t capacity) {
  // The old array is released only after the copy, so a failed allocation leaves the list intact.
  // The capacity must not be below the current count.
  Entry* grown = new (std::nothrow) Entry[capacity];
  if (grown == nullptr) return false;
  for (int32_t i = 0; i < m_iCount; ++i) grown[i] = m_pxEntries[i];
  delete[] m_pxEntries;
  m_pxEntries = grown;
  m_iCapacity = capacity;
  return true;
}

template <typename Entry>
bool Kovan_RouteScratchList<Entry>::Add(const Entry& entry) {
  // A full list of 512 grows to 768 before the entry is stored.
  if (m_iCount == m_iCapacity && !Reserve(m_iCapacity + kGrowth)) return false;
  m_pxEntries[m_iCount++] = entry;
  return true;
}

template <typename Entry>
void Kovan_RouteScratchList<Entry>::Release() {
  delete[] m_pxEntries;
  m_pxEntries = nullptr;
  m_iCount = 0;
  m_iCapacity = 0;
}

// The member bodies are visible only here, so each entry type used elsewhere must be instantiated
// here.
template struct Kovan_RouteScratchList<uint16_t>;
template struct Kovan_RouteScratchList<Kovan_RouteLinkPair>;

bool Kovan_RouteBlockScratch_Create() {
  if (g_bExists) return true;
  if (!g_xScratch.m_xNodes.Reserve(kInitialCapacity) || !g_xScratch.m_xPairs.Reserve(kInitialCapacity)) {
    // The first list may already hold storage when the second fails.
    Kovan_RouteBlockScratch_Destroy();
    return false;
  }
  g_bExists = true;
  return true;
}

void Kovan_RouteBlockScratch_Destroy() {
  g_xScratch.m_xNodes.Release();
  g_xScratch.m_xPairs.Release();
  g_bExists = false;
}

bool Kovan_RouteBlockScratch_Exists() { return g_bExists; }

Kovan_RouteBlockScratch* Kovan_RouteBlockScratch_Get() { return g_bExists ? &g_xScratch : nullptr; }
