/*
 * Hands out memory from one fixed buffer by moving a used position forward, and keeps statistics
 * per category beside it. Alloc builds on Align, which builds on Reserve, and each checks the room
 * left before moving the position, so m_uUsed never passes m_uCapacity and their difference cannot
 * wrap. FreeLast steps back over one block and Reset returns to the start. The category table is a
 * separate allocation, which SetCategories must set up before Alloc can count under it and
 * DrawReport can print it.
 */
#include "engine/core/memory/Kovan_MemoryArena.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/Kovan_Memory.h"

namespace {

constexpr uint32_t kHeaderBytes = 8;
constexpr uint32_t kMinAlignment = 4;
constexpr double kBytesPerMegabyte = 1048576.0;
constexpr size_t kReportLineSize = 128;

// Alpha stays whole. The shift moves the lowest bit of one channel into the top bit of the next,
// and the 7F masks drop it: 0xFFFFFFFF becomes 0xFF7F7F7F.
uint32_t HalvedColour(uint32_t argb) { return (argb & 0xFF000000) | ((argb >> 1) & 0x007F7F7F); }

}  // namespace

Kovan_MemoryArena::Kovan_MemoryArena(const char* name, uint32_t capacity)
    : m_bOwnsBuffer(true), m_pBuffer(static_cast<unsigned char*>(Kovan_AlignedAlloc16(capacity))) {
  m_strName.Init(name);
  // With no buffer the capacity is 0, so Alloc fails on its room check instead of writing through
  // null.
  m_uCapacity = m_pBuffer != nullptr ? capacity : 0;
}

Kovan_MemoryArena::Kovan_MemoryArena(const char* name, uint32_t capacity, void* buffer)
    : m_bOwnsBuffer(false),
      m_pBuffer(static_cast<unsigned char*>(buffer)),
      m_uCapacity(buffer != nullptr ? capacity : 0) {
  m_strName.Init(name);
}

Kovan_MemoryArena::~Kovan_MemoryArena() {
  ReleaseCategories();
  if (m_bOwnsBuffer) Kovan_AlignedFree16(m_pBuffer);
}

void Kovan_MemoryArena::ReleaseCategories() {
  // The elements were built by placement new in raw memory, so their destructors have to be run by
  // hand before it is freed.
  for (int32_t i = 0; i < m_iCategoryCount; ++i) m_pxCategories[i].~Kovan_MemoryArenaCategory();
  Kovan_AlignedFree16(m_pxCategories);
  m_pxCategories = nullptr;
  m_iCategoryCount = 0;
}

bool Kovan_MemoryArena::SetCategories(int32_t count, const char* const* names) {
  ReleaseCategories();
  if (count <= 0) return true;
  void* table = Kovan_AlignedAlloc16(static_cast<size_t>(count) * sizeof(Kovan_MemoryArenaCategory));
  if (table == nullptr) return false;
  m_pxCategories = static_cast<Kovan_MemoryArenaCategory*>(table);
  for (int32_t i = 0; i < count; ++i) {
    Kovan_MemoryArenaCategory* category = new (&m_pxCategories[i]) Kovan_MemoryArenaCategory();
    const char* name = names != nullptr && names[i] != nullptr ? names[i] : "?";
    category->m_strName.Init(name);
  }
  m_iCategoryCount = count;
  return true;
}

uint32_t Kovan_MemoryArena::PaddingFor(uint32_t alignment) const {
  // Works on the address, not the offset, so blocks come out aligned even when a caller's buffer
  // does not start on a boundary. The outer remainder turns a full step into 0: for alignment 16,
  // an address ending in 0x8 needs 8 bytes and one ending in 0x0 needs none. The alignment must
  // not be 0 here; Align screens that out.
  const uintptr_t position = reinterpret_cast<uintptr_t>(m_pBuffer) + m_uUsed;
  return static_cast<uint32_t>((alignment - position % alignment) % alignment);
}

void* Kovan_MemoryArena::Alloc(uint32_t elementSize, uint32_t count, int32_t category, uint32_t alignment) {
  if (m_uCapacity - m_uUsed < kHeaderBytes) return nullptr;
  const uint32_t usedBefore = m_uUsed;
  m_uUsed += kHeaderBytes;
  // Padding comes after the header has been counted, so the header can sit directly below the
  // block. From position 0 of a 16-byte aligned buffer with alignment 16, the position goes to 8,
  // then 16, and the header fills bytes 8 to 15.
  if (!Align(std::max(alignment, kMinAlignment))) return nullptr;
  unsigned char* const block = m_pBuffer + m_uUsed;
  std::memcpy(block - 8, &elementSize, sizeof(elementSize));
  std::memcpy(block - 4, &count, sizeof(count));
  // Multiplied in 64 bits, since 65536 elements of 65536 bytes would come out as 0 in 32 bits and
  // pass the check.
  const uint64_t bytes = static_cast<uint64_t>(elementSize) * count;
  if (bytes > m_uCapacity - m_uUsed) return nullptr;
  m_uUsed += static_cast<uint32_t>(bytes);
  if (category >= 0 && category < m_iCategoryCount) {
    ++m_pxCategories[category].m_uAllocCount;
    m_pxCategories[category].m_uByteTotal += m_uUsed - usedBefore;
  }
  m_pLastBlock = block;
  m_uUsedBeforeLastBlock = usedBefore;
  return block;
}

bool Kovan_MemoryArena::FreeLast(void* block) {
  if (block == nullptr || block != m_pLastBlock) return false;
  const auto* bytes = static_cast<const unsigned char*>(block);
  if (bytes < m_pBuffer || bytes > m_pBuffer + m_uCapacity) return false;
  // This also takes back anything reserved after the block. The category's count and total stay as
  // they are, and with m_pLastBlock cleared a second call fails until another Alloc succeeds.
  m_uUsed = m_uUsedBeforeLastBlock;
  m_pLastBlock = nullptr;
  return true;
}

bool Kovan_MemoryArena::Reserve(uint32_t bytes) {
  if (bytes > m_uCapacity - m_uUsed) return false;
  m_uUsed += bytes;
  return true;
}

bool Kovan_MemoryArena::Align(uint32_t alignment) { return alignment == 0 || Reserve(PaddingFor(alignment)); }

void Kovan_MemoryArena::Reset() {
  m_uUsed = 0;
  // The remembered block is gone with everything else; giving it back later must not
  // move the used position.
  m_pLastBlock = nullptr;
  m_uUsedBeforeLastBlock = 0;
  for (int32_t i = 0; i < m_iCategoryCount; ++i) {
    m_pxCategories[i].m_uAllocCount = 0;
    m_pxCategories[i].m_uByteTotal = 0;
  }
}

const Kovan_MemoryArenaCategory* Kovan_MemoryArena::GetCategory(int32_t index) const {
  return index >= 0 && index < m_iCategoryCount ? &m_pxCategories[index] : nullptr;
}

void Kovan_MemoryArena::DrawReport(const Kovan_MemoryReportStyle& style) const {
  if (style.m_pfnDrawText == nullptr) return;
  auto draw = [&style](const char* text, int32_t column, float y, uint32_t colour) {
    style.m_pfnDrawText(text, style.m_fX + style.m_afColumn[column], style.m_fY + y, style.m_fSize, colour,
                        style.m_iFont);
  };
  draw(GetName(), 0, 0.0f, style.m_uColour);
  draw("Allocs", 1, 0.0f, style.m_uColour);
  draw("Mb", 2, 0.0f, style.m_uColour);
  char line[kReportLineSize];
  for (int32_t i = 0; i < m_iCategoryCount; ++i) {
    const Kovan_MemoryArenaCategory& category = m_pxCategories[i];
    const float y = style.m_fFirstRow + style.m_fRowHeight * static_cast<float>(i);
    const uint32_t colour = (i & 1) != 0 ? HalvedColour(style.m_uColour) : style.m_uColour;
    draw(category.m_strName.TextOrEmpty(), 0, y, colour);
    std::snprintf(line, sizeof line, "%u", category.m_uAllocCount);
    draw(line, 1, y, colour);
    std::snprintf(line, sizeof line, "%.3f", static_cast<double>(category.m_uByteTotal) / kBytesPerMegabyte);
    draw(line, 2, y, colour);
  }
  const double used = static_cast<double>(m_uUsed) / kBytesPerMegabyte;
  const double capacity = static_cast<double>(m_uCapacity) / kBytesPerMegabyte;
  // An arena without a buffer reports 0 % rather than a division by zero.
  const double percent = m_uCapacity != 0 ? 100.0 * m_uUsed / m_uCapacity : 0.0;
  std::snprintf(line, sizeof line, "Used %.3fMb of %.3fMb (%.3f%%)", used, capacity, percent);
  // One row below the last category: with the default style and 3 categories, y is 16 + 16 * 3 =
  // 64.
  draw(line, 0, style.m_fFirstRow + style.m_fRowHeight * static_cast<float>(m_iCategoryCount), style.m_uColour);
}
