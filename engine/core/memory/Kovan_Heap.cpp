#include "engine/core/memory/Kovan_Heap.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "engine/core/Kovan_Memory.h"

// Block layout. A block ("chunk") starts 8 bytes before its payload:
//   chunk + 0: size of the previous block, valid only while that block is free
//   chunk + 4: size of this block, with flag bits in the low four bits
//   chunk + 8: payload (16-byte aligned); a free block keeps its list links here
// A block's own "in use" state is the previous-in-use bit of the block after it. Every
// segment ends in a fence: a block header of size 0 that reads as in use, so that no
// block merges past the end of its segment.

namespace {

using Byte = unsigned char;

constexpr uint32_t kPrevInUse = 1;
constexpr uint32_t kInFastList = 2;  // marks a block parked in a fast list
constexpr uint32_t kFlagBits = 15;
constexpr size_t kPayloadOffset = 8;
constexpr size_t kSizeWordBytes = 4;
constexpr size_t kMinBlock = 16;
// The smallest block that holds two list links and can sit in a bin.
constexpr size_t kMinListedBlock = 32;
constexpr size_t kMaxFastBlock = 80;
constexpr size_t kSmallBinLimit = 256;
constexpr size_t kConsolidateThreshold = 0x20000;
// Larger requests are refused so that every block size fits its 32-bit size word.
constexpr size_t kMaxRequest = 0x7FFF0000;
// Room for the segment record, its alignment, the first block's offset and the fence.
constexpr size_t kSegmentOverhead = 80;
constexpr size_t kMaxAlignment = size_t{1} << 30;

enum Source { kSourceRegion, kSourceParent, kSourceGrowth, kSourceGeneral };

uint32_t Load32(const Byte* at) {
  uint32_t value;
  std::memcpy(&value, at, sizeof(value));
  return value;
}

void Store32(Byte* at, uint32_t value) { std::memcpy(at, &value, sizeof(value)); }

size_t SizeOf(const Byte* chunk) { return Load32(chunk + 4) & ~kFlagBits; }
uint32_t FlagsOf(const Byte* chunk) { return Load32(chunk + 4) & kFlagBits; }
bool PrevInUse(const Byte* chunk) { return (FlagsOf(chunk) & kPrevInUse) != 0; }
void SetHead(Byte* chunk, size_t size, uint32_t flags) {
  Store32(chunk + 4, static_cast<uint32_t>(size) | flags);
}
void SetSize(Byte* chunk, size_t size) { SetHead(chunk, size, FlagsOf(chunk)); }
void SetFlag(Byte* chunk, uint32_t flag, bool on) {
  SetHead(chunk, SizeOf(chunk), on ? FlagsOf(chunk) | flag : FlagsOf(chunk) & ~flag);
}
bool IsInUse(Byte* chunk) { return PrevInUse(chunk + SizeOf(chunk)); }
void MarkInUse(Byte* chunk) { SetFlag(chunk + SizeOf(chunk), kPrevInUse, true); }
// A free block writes its size into the first word of the block after it.
void SetFreeFoot(Byte* chunk, size_t size) {
  Store32(chunk + size, static_cast<uint32_t>(size));
  SetFlag(chunk + size, kPrevInUse, false);
}

Byte* PayloadOf(Byte* chunk) { return chunk + kPayloadOffset; }
Byte* ChunkOf(void* payload) { return static_cast<Byte*>(payload) - kPayloadOffset; }

uintptr_t AlignUp(uintptr_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

// The block size of a request, or 0 when the request is too large.
size_t BlockBytesFor(size_t request) {
  if (request > kMaxRequest) return 0;
  return std::max((request + 19) & ~size_t{15}, kMinBlock);
}

int FastListIndex(size_t blockBytes) { return static_cast<int>(blockBytes >> 3) - 2; }

// Small bins hold one size each (8 bytes apart); larger bins hold four size ranges per
// power of two, the last one everything from 16 MiB up.
int BinIndex(size_t blockBytes) {
  if (blockBytes < kSmallBinLimit) return static_cast<int>(blockBytes >> 3);
  const int power = std::bit_width(blockBytes) - 1;
  const int quarter = static_cast<int>(blockBytes >> (power - 2)) & 3;
  return std::min(32 + (power - 8) * 4 + quarter, 95);
}

// The fence of a segment: the last block header that fits, on a block boundary.
Byte* FenceOf(Byte* base, size_t bytes) {
  const uintptr_t end = reinterpret_cast<uintptr_t>(base) + bytes;
  return reinterpret_cast<Byte*>(((end - 16) & ~uintptr_t{15}) + 8);
}

void PlaceFence(Byte* fence) {
  Store32(fence, 0);
  SetHead(fence, 0, kPrevInUse);
}

}  // namespace

// Takes the heap's lock for one public operation when locking is on.
class Kovan_Heap::Guard {
 public:
  explicit Guard(Kovan_Heap& heap) : m_pxMutex(heap.m_bLocking ? &heap.m_xMutex : nullptr) {
    if (m_pxMutex != nullptr) m_pxMutex->Lock();
  }
  ~Guard() {
    if (m_pxMutex != nullptr) m_pxMutex->Unlock();
  }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  Kovan_Mutex* m_pxMutex;
};

Kovan_Heap::Kovan_Heap() { ClearState(); }

Kovan_Heap::Kovan_Heap(void* regionBase, size_t regionBytes)
    : m_bFixedRegion(true),
      m_pRegionBase(static_cast<Byte*>(regionBase)),
      m_uRegionBytes(regionBase != nullptr ? regionBytes : 0) {
  ClearState();
}

Kovan_Heap::Kovan_Heap(const Kovan_HeapParameters& parameters) : m_xParameters(parameters) {
  if (m_xParameters.m_uPageSize == 0) m_xParameters.m_uPageSize = 4096;
  ClearState();
}

Kovan_Heap::~Kovan_Heap() { Destroy(); }

void Kovan_Heap::ClearState() {
  std::fill(std::begin(m_apxFastLists), std::end(m_apxFastLists), nullptr);
  for (Link& bin : m_axBins) bin.m_pxNext = bin.m_pxPrev = &bin;
  std::fill(std::begin(m_auBinMap), std::end(m_auBinMap), 0u);
  m_pTop = nullptr;
  m_pLastRemainder = nullptr;
  m_bHasFastBlocks = false;
  m_uLoneBlocks = 0;
  m_uBytesObtained = 0;
  m_uPeakBytesObtained = 0;
  MarkDirty();
}

void* Kovan_Heap::Alloc(size_t bytes) {
  Guard guard(*this);
  return AllocLocked(bytes);
}

void* Kovan_Heap::AllocLocked(size_t bytes) {
  const size_t blockBytes = BlockBytesFor(bytes);
  if (blockBytes == 0) return nullptr;
  MarkDirty();
  return AllocChunk(blockBytes);
}

void* Kovan_Heap::AllocChunk(size_t blockBytes) {
  if (blockBytes <= kMaxFastBlock) {
    FastLink*& list = m_apxFastLists[FastListIndex(blockBytes)];
    if (list != nullptr) {
      Byte* chunk = ChunkOf(list);
      list = list->m_pxNext;
      SetFlag(chunk, kInFastList, false);
      return PayloadOf(chunk);
    }
  }
  if (blockBytes >= kSmallBinLimit && m_bHasFastBlocks) ConsolidateFastLists();
  for (;;) {
    if (void* block = TakeFromUnsorted(blockBytes)) return block;
    if (void* block = TakeFromBins(blockBytes)) return block;
    if (void* block = TakeFromTop(blockBytes)) return block;
    if (!m_bHasFastBlocks) break;
    ConsolidateFastLists();
  }
  return Grow(blockBytes) ? TakeFromTop(blockBytes) : nullptr;
}

// Sorts the unsorted list into the bins, stopping early at an exact fit, or at the last
// split remainder when it alone is left and a small request fits in it (runs of small
// requests then come from one place).
void* Kovan_Heap::TakeFromUnsorted(size_t blockBytes) {
  Link* const unsorted = &m_axBins[kUnsortedBin];
  while (unsorted->m_pxPrev != unsorted) {
    Link* const victim = unsorted->m_pxPrev;
    Byte* const chunk = reinterpret_cast<Byte*>(victim) - kPayloadOffset;
    const size_t size = SizeOf(chunk);
    const bool onlyOne = victim->m_pxPrev == unsorted;
    const bool fitsRemainder = blockBytes < kSmallBinLimit && onlyOne && chunk == m_pLastRemainder &&
                               size >= blockBytes + kMinListedBlock;
    if (fitsRemainder || size == blockBytes) return UseFreeChunk(chunk, blockBytes);
    Unlink(chunk);
    InsertInBin(chunk);
  }
  return nullptr;
}

// Best fit: the smallest block of the first bin that has one large enough.
void* Kovan_Heap::TakeFromBins(size_t blockBytes) {
  for (int index = BinIndex(blockBytes); index < kBinCount; ++index) {
    const uint32_t word = m_auBinMap[index / 32] >> (index % 32);
    if (word == 0) {
      index = (index / 32) * 32 + 31;  // nothing more in this word of the map
      continue;
    }
    index += std::countr_zero(word);
    Link* const bin = &m_axBins[index];
    if (bin->m_pxNext == bin) {
      m_auBinMap[index / 32] &= ~(1u << (index % 32));
      continue;
    }
    for (Link* link = bin->m_pxNext; link != bin; link = link->m_pxNext) {
      Byte* const chunk = reinterpret_cast<Byte*>(link) - kPayloadOffset;
      if (SizeOf(chunk) >= blockBytes) return UseFreeChunk(chunk, blockBytes);
    }
  }
  return nullptr;
}

void* Kovan_Heap::TakeFromTop(size_t blockBytes) {
  if (m_pTop == nullptr) return nullptr;
  const size_t topBytes = SizeOf(m_pTop);
  // The top keeps at least one minimal block so that it never meets the fence.
  if (topBytes < blockBytes + kMinBlock) return nullptr;
  Byte* const chunk = m_pTop;
  m_pTop = chunk + blockBytes;
  SetHead(m_pTop, topBytes - blockBytes, kPrevInUse);
  SetSize(chunk, blockBytes);
  return PayloadOf(chunk);
}

void* Kovan_Heap::UseFreeChunk(Byte* chunk, size_t blockBytes) {
  Unlink(chunk);
  MarkInUse(chunk);
  const size_t size = SizeOf(chunk);
  SplitOff(chunk, blockBytes);
  if (blockBytes < kSmallBinLimit && size >= blockBytes + kMinListedBlock)
    m_pLastRemainder = chunk + blockBytes;
  return PayloadOf(chunk);
}

// Shrinks a block in use to keepBytes and frees the rest, when the rest can be a block
// of its own in a bin; otherwise the block keeps its size.
void Kovan_Heap::SplitOff(Byte* chunk, size_t keepBytes) {
  const size_t size = SizeOf(chunk);
  if (size < keepBytes + kMinListedBlock) return;
  SetSize(chunk, keepBytes);
  Byte* const rest = chunk + keepBytes;
  SetHead(rest, size - keepBytes, kPrevInUse);
  Coalesce(rest);
}

bool Kovan_Heap::Free(void* block) {
  Guard guard(*this);
  if (!IsLiveBlock(block)) return false;
  MarkDirty();
  FreeChunk(ChunkOf(block));
  return true;
}

void Kovan_Heap::FreeChunk(Byte* chunk) {
  const size_t size = SizeOf(chunk);
  if (size <= kMaxFastBlock) {
    FastLink*& list = m_apxFastLists[FastListIndex(size)];
    list = new (PayloadOf(chunk)) FastLink{list};
    SetFlag(chunk, kInFastList, true);
    m_bHasFastBlocks = true;
    return;
  }
  if (Coalesce(chunk) < kConsolidateThreshold) return;
  if (m_bHasFastBlocks) ConsolidateFastLists();
  Trim();
}

// Merges a block that is being freed with its free neighbours and files the result in
// the unsorted list, or into the top block when it borders it. Returns the merged size.
size_t Kovan_Heap::Coalesce(Byte* chunk) {
  size_t size = SizeOf(chunk);
  Byte* const next = chunk + size;
  if (!PrevInUse(chunk)) {
    const size_t previousBytes = Load32(chunk);
    chunk -= previousBytes;
    Unlink(chunk);
    size += previousBytes;
  }
  if (next == m_pTop) {
    SetHead(chunk, size + SizeOf(m_pTop), kPrevInUse);
    m_pTop = chunk;
    return SizeOf(chunk);
  }
  if (!IsInUse(next)) {
    Unlink(next);
    size += SizeOf(next);
  }
  SetHead(chunk, size, kPrevInUse);
  SetFreeFoot(chunk, size);
  InsertUnsorted(chunk, size);
  return size;
}

void Kovan_Heap::ConsolidateFastLists() {
  for (FastLink*& list : m_apxFastLists) {
    while (list != nullptr) {
      Byte* const chunk = ChunkOf(list);
      list = list->m_pxNext;
      SetFlag(chunk, kInFastList, false);
      Coalesce(chunk);
    }
  }
  m_bHasFastBlocks = false;
}

void Kovan_Heap::InsertUnsorted(Byte* chunk, size_t bytes) {
  if (bytes < kMinListedBlock) {
    ++m_uLoneBlocks;
    return;
  }
  Link* const head = &m_axBins[kUnsortedBin];
  Link* const link = new (PayloadOf(chunk)) Link{head->m_pxNext, head};
  head->m_pxNext->m_pxPrev = link;
  head->m_pxNext = link;
}

// Small bins take the block at the front; larger bins stay sorted by size, smallest
// first, so that the first block large enough is the best fit.
void Kovan_Heap::InsertInBin(Byte* chunk) {
  const size_t size = SizeOf(chunk);
  const int index = BinIndex(size);
  Link* const bin = &m_axBins[index];
  Link* before = bin->m_pxNext;
  if (size >= kSmallBinLimit) {
    while (before != bin && SizeOf(reinterpret_cast<Byte*>(before) - kPayloadOffset) < size) {
      before = before->m_pxNext;
    }
  }
  Link* const link = new (PayloadOf(chunk)) Link{before, before->m_pxPrev};
  before->m_pxPrev->m_pxNext = link;
  before->m_pxPrev = link;
  m_auBinMap[index / 32] |= 1u << (index % 32);
}

void Kovan_Heap::Unlink(Byte* chunk) {
  if (SizeOf(chunk) < kMinListedBlock) {
    --m_uLoneBlocks;
    return;
  }
  Link* const link = reinterpret_cast<Link*>(PayloadOf(chunk));
  link->m_pxPrev->m_pxNext = link->m_pxNext;
  link->m_pxNext->m_pxPrev = link->m_pxPrev;
}

// Memory for a top block of at least blockBytes: the source's next stretch, joined to
// the top when it follows it directly, else a new segment.
bool Kovan_Heap::Grow(size_t blockBytes) {
  const size_t request = GrowthRequest(blockBytes);
  int source = kSourceGeneral;
  size_t obtained = request;
  Byte* const memory = ObtainMemory(&obtained, &source);
  if (memory == nullptr) return false;
  m_uBytesObtained += obtained;
  m_uPeakBytesObtained = std::max(m_uPeakBytesObtained, m_uBytesObtained);
  Segment* const last = m_pxSegments;
  if (source == kSourceGrowth && m_pTop != nullptr && last != nullptr &&
      memory == last->m_pBase + last->m_uBytes) {
    last->m_uBytes += obtained;
    Byte* const fence = FenceOf(last->m_pBase, last->m_uBytes);
    SetSize(m_pTop, static_cast<size_t>(fence - m_pTop));
    PlaceFence(fence);
    return true;
  }
  AdoptSegment(memory, obtained, source);
  return true;
}

// The request + top pad + room for the segment's own records, less the top block when
// the source can extend it, rounded up to whole pages.
size_t Kovan_Heap::GrowthRequest(size_t blockBytes) const {
  size_t bytes = blockBytes + m_xParameters.m_uTopPad + kMinBlock + kSegmentOverhead;
  // Only a growth callback can return memory that follows the top block; for any other
  // source the new stretch must hold the whole request by itself.
  const bool canExtend =
      m_xParameters.m_bContiguous && m_xParameters.m_pfnGrow != nullptr && m_pTop != nullptr;
  if (canExtend) bytes -= std::min(bytes - kMinBlock, SizeOf(m_pTop) + kSegmentOverhead);
  const size_t page = m_xParameters.m_uPageSize;
  return (bytes + page - 1) / page * page;
}

Byte* Kovan_Heap::ObtainMemory(size_t* bytes, int* source) {
  if (m_bFixedRegion) {
    if (m_bRegionTaken || m_pRegionBase == nullptr) return nullptr;
    m_bRegionTaken = true;
    *source = kSourceRegion;
    *bytes = std::min(m_uRegionBytes, kMaxRequest);
    return m_pRegionBase;
  }
  const int32_t maxPages = m_xParameters.m_iMaxPages;
  if (maxPages != -1 &&
      static_cast<uint64_t>(maxPages) * m_xParameters.m_uPageSize < m_uBytesObtained + *bytes) {
    return nullptr;
  }
  if (*bytes > kMaxRequest) return nullptr;
  if (m_xParameters.m_pfnGrow != nullptr) {
    *source = kSourceGrowth;
    return static_cast<Byte*>(m_xParameters.m_pfnGrow(m_xParameters.m_pContext, *bytes));
  }
  if (m_xParameters.m_pxParent != nullptr) {
    *source = kSourceParent;
    return static_cast<Byte*>(m_xParameters.m_pxParent->Alloc(*bytes));
  }
  *source = kSourceGeneral;
  return static_cast<Byte*>(Kovan_AlignedAlloc16(*bytes));
}

// Records a new stretch of memory and makes it the top block; the old top block is
// freed like any other block.
void Kovan_Heap::AdoptSegment(Byte* memory, size_t bytes, int source) {
  const uintptr_t recordAddress = AlignUp(reinterpret_cast<uintptr_t>(memory), 16);
  const uintptr_t end = reinterpret_cast<uintptr_t>(memory) + bytes;
  Byte* const first = reinterpret_cast<Byte*>(recordAddress + sizeof(Segment) + kPayloadOffset);
  const bool usable = end >= reinterpret_cast<uintptr_t>(first) + 2 * kMinListedBlock;
  if (recordAddress + sizeof(Segment) > end) {
    // Too small even for its record; only a general-heap block needs returning.
    if (source == kSourceGeneral) Kovan_AlignedFree16(memory);
    return;
  }
  m_pxSegments = new (reinterpret_cast<void*>(recordAddress)) Segment{memory, bytes, m_pxSegments, source};
  if (!usable) return;
  Byte* const oldTop = m_pTop;
  Byte* const fence = FenceOf(memory, bytes);
  m_pTop = first;
  SetHead(first, static_cast<size_t>(fence - first), kPrevInUse);
  PlaceFence(fence);
  if (oldTop != nullptr) {
    MarkInUse(oldTop);
    FreeChunk(oldTop);
  }
}

// Gives whole pages at the end of the top block back to the growth callback's owner.
void Kovan_Heap::Trim() {
  Segment* const last = m_pxSegments;
  if (m_xParameters.m_pfnRelease == nullptr || m_pTop == nullptr || last == nullptr ||
      last->m_iSource != kSourceGrowth) {
    return;
  }
  const size_t topBytes = SizeOf(m_pTop);
  const size_t keep = m_xParameters.m_uTopPad + kMinListedBlock;
  if (topBytes < m_xParameters.m_uTrimThreshold || topBytes <= keep) return;
  const size_t page = m_xParameters.m_uPageSize;
  const size_t extra = ((topBytes - keep + page - 1) / page - 1) * page;
  if (extra == 0 || extra >= last->m_uBytes) return;
  Byte* const releaseStart = last->m_pBase + last->m_uBytes - extra;
  if (!m_xParameters.m_pfnRelease(m_xParameters.m_pContext, releaseStart, extra)) return;
  last->m_uBytes -= extra;
  m_uBytesObtained -= extra;
  Byte* const fence = FenceOf(last->m_pBase, last->m_uBytes);
  SetSize(m_pTop, static_cast<size_t>(fence - m_pTop));
  PlaceFence(fence);
}

void* Kovan_Heap::Realloc(void* block, size_t bytes) {
  Guard guard(*this);
  if (block == nullptr) return AllocLocked(bytes);
  return ReallocLocked(block, bytes);
}

void* Kovan_Heap::ReallocLocked(void* block, size_t bytes) {
  const size_t blockBytes = BlockBytesFor(bytes);
  if (blockBytes == 0 || !IsLiveBlock(block)) return nullptr;
  MarkDirty();
  Byte* const chunk = ChunkOf(block);
  const size_t oldPayload = SizeOf(chunk) - kSizeWordBytes;
  if (ResizeInPlace(chunk, blockBytes)) return block;
  void* const moved = AllocChunk(blockBytes);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, block, std::min(oldPayload, bytes));
  FreeChunk(chunk);
  return moved;
}

bool Kovan_Heap::ResizeInPlace(Byte* chunk, size_t blockBytes) {
  const size_t size = SizeOf(chunk);
  Byte* const next = chunk + size;
  if (size < blockBytes && next == m_pTop) {
    const size_t topBytes = SizeOf(m_pTop);
    if (size + topBytes < blockBytes + kMinBlock) return false;
    SetSize(chunk, blockBytes);
    m_pTop = chunk + blockBytes;
    SetHead(m_pTop, size + topBytes - blockBytes, kPrevInUse);
    return true;
  }
  if (size < blockBytes) {
    if (IsInUse(next) || size + SizeOf(next) < blockBytes) return false;
    Unlink(next);
    SetSize(chunk, size + SizeOf(next));
    MarkInUse(chunk);
  }
  SplitOff(chunk, blockBytes);
  return true;
}

void* Kovan_Heap::AllocAligned(size_t bytes, size_t alignment) {
  Guard guard(*this);
  return AllocAlignedLocked(bytes, alignment);
}

// Takes a block large enough to hold an aligned block of the request, then frees the
// part before the aligned position and the part after the request.
void* Kovan_Heap::AllocAlignedLocked(size_t bytes, size_t alignment) {
  if (alignment <= 16) return AllocLocked(bytes);
  if (alignment > kMaxAlignment) return nullptr;
  alignment = std::max(std::bit_ceil(alignment), size_t{32});
  const size_t blockBytes = BlockBytesFor(bytes);
  if (blockBytes == 0 || bytes > kMaxRequest - alignment - 48) return nullptr;
  Byte* raw = static_cast<Byte*>(AllocLocked(bytes + alignment + 48));
  if (raw == nullptr) return nullptr;
  Byte* chunk = ChunkOf(raw);
  uintptr_t aligned = AlignUp(reinterpret_cast<uintptr_t>(raw), alignment);
  size_t lead = aligned - reinterpret_cast<uintptr_t>(raw);
  if (lead != 0 && lead < kMinListedBlock) lead += alignment;
  if (lead != 0) {
    // The lead becomes a free block of its own in front of the aligned block.
    Byte* const alignedChunk = chunk + lead;
    SetHead(alignedChunk, SizeOf(chunk) - lead, kPrevInUse);
    SetSize(chunk, lead);
    Coalesce(chunk);
    chunk = alignedChunk;
  }
  SplitOff(chunk, blockBytes);
  return PayloadOf(chunk);
}

// A cheap check against blocks that are not in use: misaligned pointers, blocks already
// in a fast list or a bin, and the top block. It cannot tell a foreign pointer.
bool Kovan_Heap::IsLiveBlock(const void* block) const {
  if (block == nullptr || m_pxSegments == nullptr || reinterpret_cast<uintptr_t>(block) % 16 != 0)
    return false;
  Byte* const chunk = ChunkOf(const_cast<void*>(block));
  if (chunk == m_pTop || (FlagsOf(chunk) & kInFastList) != 0 || SizeOf(chunk) < kMinBlock) return false;
  return IsInUse(chunk);
}

void Kovan_Heap::Reset() {
  Guard guard(*this);
  ClearState();
}

void Kovan_Heap::Destroy() {
  Guard guard(*this);
  while (m_pxSegments != nullptr) {
    // The record lives inside the memory it describes: read it before releasing that.
    const Segment segment = *m_pxSegments;
    m_pxSegments = segment.m_pxNext;
    if (segment.m_iSource == kSourceGeneral) Kovan_AlignedFree16(segment.m_pBase);
    if (segment.m_iSource == kSourceParent) m_xParameters.m_pxParent->Free(segment.m_pBase);
  }
  ClearState();
}

void Kovan_Heap::RecomputeStats() {
  Kovan_HeapStats stats;
  for (const FastLink* list : m_apxFastLists) {
    for (const FastLink* link = list; link != nullptr; link = link->m_pxNext) {
      ++stats.m_uFastBlocks;
      stats.m_uFastBytes += SizeOf(ChunkOf(const_cast<FastLink*>(link)));
    }
  }
  uint64_t binBlocks = m_uLoneBlocks;
  uint64_t binBytes = m_uLoneBlocks * kMinBlock;
  for (int index = kUnsortedBin; index < kBinCount; ++index) {
    const Link* const bin = &m_axBins[index];
    for (const Link* link = bin->m_pxNext; link != bin; link = link->m_pxNext) {
      ++binBlocks;
      binBytes += SizeOf(reinterpret_cast<const Byte*>(link) - kPayloadOffset);
    }
  }
  stats.m_uBytesObtained = m_uBytesObtained;
  stats.m_uPeakBytesObtained = m_uPeakBytesObtained;
  stats.m_uTopBytes = m_pTop != nullptr ? SizeOf(m_pTop) : 0;
  stats.m_uFreeBlocks = binBlocks + (m_pTop != nullptr ? 1 : 0);
  stats.m_uFreeBytes = stats.m_uTopBytes + stats.m_uFastBytes + binBytes;
  stats.m_uBytesInUse = m_uBytesObtained - stats.m_uFreeBytes;
  m_xStats = stats;
  m_bStatsDirty = false;
}

void Kovan_Heap::GetStats(Kovan_HeapStats* out) {
  Guard guard(*this);
  if (m_bStatsDirty) RecomputeStats();
  if (out != nullptr) *out = m_xStats;
}

size_t Kovan_Heap::GetFreeBytes() {
  Guard guard(*this);
  if (m_bFixedRegion && !m_bRegionTaken) return m_uRegionBytes;
  if (m_bStatsDirty) RecomputeStats();
  return static_cast<size_t>(m_xStats.m_uFreeBytes);
}

size_t Kovan_Heap::GetBlockBytes(const void* block) {
  Guard guard(*this);
  return IsLiveBlock(block) ? SizeOf(ChunkOf(const_cast<void*>(block))) - kSizeWordBytes : 0;
}

void Kovan_Heap::SetLocking(bool on) { m_bLocking = on; }

void Kovan_Heap::SetPageSize(uint32_t bytes) {
  Guard guard(*this);
  if (bytes != 0) m_xParameters.m_uPageSize = bytes;
}

void Kovan_Heap::SetMaxPages(int32_t pages) {
  Guard guard(*this);
  m_xParameters.m_iMaxPages = pages;
}

void Kovan_Heap::SetTrimThreshold(uint32_t bytes) {
  Guard guard(*this);
  m_xParameters.m_uTrimThreshold = bytes;
}

void Kovan_Heap::SetTopPad(uint32_t bytes) {
  Guard guard(*this);
  m_xParameters.m_uTopPad = bytes;
}
