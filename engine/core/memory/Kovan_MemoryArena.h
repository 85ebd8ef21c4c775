#pragma once
// A named linear allocator over one buffer, with allocation counts and byte totals per
// category. Blocks are handed out in order; only the most recent one can be given back,
// and Reset empties the whole arena at once. No lock: one owner thread.

#include <cstdint>

#include "engine/core/text/Kovan_String.h"

struct Kovan_MemoryArenaCategory {
  Kovan_String m_strName;
  uint32_t m_uAllocCount = 0;
  uint32_t m_uByteTotal = 0;  // header and padding included
};

// How DrawReport lays out its table. The text drawing comes from above (the renderer's
// fonts draw one narrow text in the given font slot); without it nothing is drawn.
struct Kovan_MemoryReportStyle {
  int32_t m_iFont = -1;  // -1 the current font
  uint32_t m_uColour = 0xFFFFFFFF;  // ARGB
  float m_fX = 0.0f, m_fY = 0.0f;   // origin of the table
  float m_afColumn[3] = {0.0f, 200.0f, 280.0f};  // x offsets: name, count, megabytes
  float m_fFirstRow = 16.0f;  // y offset of the first category row (the titles are at 0)
  float m_fRowHeight = 16.0f;
  float m_fSize = 1.0f;
  void (*m_pfnDrawText)(const char* text, float x, float y, float size, uint32_t colour, int32_t font) = nullptr;
};

class Kovan_MemoryArena {
 public:
  // Owns a new 16-byte aligned buffer of `capacity` bytes (capacity 0 when it cannot be had).
  Kovan_MemoryArena(const char* name, uint32_t capacity);
  // Uses the caller's buffer, which must outlive the arena.
  Kovan_MemoryArena(const char* name, uint32_t capacity, void* buffer);
  ~Kovan_MemoryArena();
  Kovan_MemoryArena(const Kovan_MemoryArena&) = delete;
  Kovan_MemoryArena& operator=(const Kovan_MemoryArena&) = delete;

  // Replaces the category table by `count` categories named from `names` ("?" for a null
  // name or a null array). False when the table cannot be allocated (it is then empty).
  bool SetCategories(int32_t count, const char* const* names);

  // count blocks of elementSize bytes, at `alignment` (at least 4), after an 8-byte
  // header holding elementSize and count. Counted under `category` when it names one.
  // Null when it does not fit; a failure leaves the used position where the failing
  // step left it.
  void* Alloc(uint32_t elementSize, uint32_t count, int32_t category, uint32_t alignment);
  // Gives back the most recent block only; false for any other block.
  bool FreeLast(void* block);
  // Advances the used position by `bytes`; false (and no change) when they do not fit.
  bool Reserve(uint32_t bytes);
  // Pads the used position to `alignment`; false (and no change) when it does not fit.
  bool Align(uint32_t alignment);
  // Empties the arena and zeroes every category's count and total.
  void Reset();
  // The statistics table: titles (the arena's name, "Allocs", "Mb"), one row per category
  // (odd rows in the colour with red, green and blue halved), then the used line.
  void DrawReport(const Kovan_MemoryReportStyle& style) const;

  const char* GetName() const { return m_strName.TextOrEmpty(); }
  uint32_t GetCapacity() const { return m_uCapacity; }
  uint32_t GetUsed() const { return m_uUsed; }
  int32_t GetCategoryCount() const { return m_iCategoryCount; }
  // Null for an index outside the table.
  const Kovan_MemoryArenaCategory* GetCategory(int32_t index) const;

 private:
  // The padding that brings the used position to `alignment`.
  uint32_t PaddingFor(uint32_t alignment) const;
  void ReleaseCategories();

  Kovan_String m_strName;
  bool m_bOwnsBuffer;
  unsigned char* m_pBuffer;
  uint32_t m_uCapacity;
  uint32_t m_uUsed = 0;
  unsigned char* m_pLastBlock = nullptr;
  uint32_t m_uUsedBeforeLastBlock = 0;
  int32_t m_iCategoryCount = 0;
  Kovan_MemoryArenaCategory* m_pxCategories = nullptr;
};
