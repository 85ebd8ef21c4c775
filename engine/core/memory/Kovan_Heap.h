#pragma once
// An allocator instance with its own memory: boundary-tagged blocks with fast lists for
// small blocks, size-sorted bins, best fit, coalescing of free neighbours, and a top
// block that grows from the heap's memory source and is trimmed back.
//
// Every block is 16-byte aligned. A request of n bytes uses a block of (n + 19) rounded
// down to a multiple of 16, at least 16 bytes: the block's 4-byte size word sits just
// before the payload, and a block in use also owns the first 4 bytes of the next block.

#include <cstddef>
#include <cstdint>

#include "platform/kernel/Kovan_Mutex.h"

class Kovan_Heap;

// The tuning values and memory source of a heap built from a parameter record.
struct Kovan_HeapParameters {
  // Returns `bytes` of fresh memory (ideally just after the previous block it returned),
  // or null. The memory stays the callback owner's; the heap never frees it.
  void* (*m_pfnGrow)(void* context, size_t bytes) = nullptr;
  // Takes back the last `bytes` of what Grow returned, starting at `start`; false when it
  // cannot. Without it the heap never trims.
  bool (*m_pfnRelease)(void* context, void* start, size_t bytes) = nullptr;
  void* m_pContext = nullptr;
  // Memory comes from this heap's Alloc when set (and Grow is not).
  Kovan_Heap* m_pxParent = nullptr;
  bool m_bContiguous = true;
  uint32_t m_uPageSize = 4096;
  int32_t m_iMaxPages = -1;  // -1: no limit
  uint32_t m_uTrimThreshold = 0x40000;
  uint32_t m_uTopPad = 0;
};

// The statistics, in the order they are computed.
struct Kovan_HeapStats {
  uint64_t m_uBytesObtained = 0;
  uint64_t m_uFreeBlocks = 0;  // the top block counts as one
  uint64_t m_uFastBlocks = 0;
  uint64_t m_uPeakBytesObtained = 0;
  uint64_t m_uFastBytes = 0;
  uint64_t m_uBytesInUse = 0;  // obtained minus free
  uint64_t m_uFreeBytes = 0;   // top block, fast blocks and bin blocks
  uint64_t m_uTopBytes = 0;
};

class Kovan_Heap {
 public:
  // Memory from the general heap, in blocks returned by Destroy.
  Kovan_Heap();
  // The whole of a caller's region, taken the first time memory is needed; the heap
  // never grows beyond it. The region stays the caller's, to release after Destroy.
  Kovan_Heap(void* regionBase, size_t regionBytes);
  explicit Kovan_Heap(const Kovan_HeapParameters& parameters);
  ~Kovan_Heap();
  Kovan_Heap(const Kovan_Heap&) = delete;
  Kovan_Heap& operator=(const Kovan_Heap&) = delete;

  // A block of at least `bytes`, 16-byte aligned, or null.
  void* Alloc(size_t bytes);
  // Returns a block; null is ignored. False (and nothing changes) for null or a block
  // that is not in use.
  bool Free(void* block);
  // Resizes in place when possible, else moves the contents to a new block. A null block
  // behaves as Alloc; on failure the old block is left as it was and null is returned.
  void* Realloc(void* block, size_t bytes);
  // A block at a power-of-two alignment; 16 or less is a plain Alloc, any other value is
  // raised to the next power of two (at least 32).
  void* AllocAligned(size_t bytes, size_t alignment);

  // Forgets every block and the statistics; the tuning values are kept. A fixed-region
  // heap does not take its region again.
  void Reset();
  // Returns every block taken from the general heap or the parent heap, then Resets.
  void Destroy();

  void GetStats(Kovan_HeapStats* out);
  // Free bytes in the bins, fast lists and top block; the region size for a fixed-region
  // heap that has not yet taken its region.
  size_t GetFreeBytes();
  // The payload bytes of a block in use, 0 for null.
  size_t GetBlockBytes(const void* block);

  void SetLocking(bool on);
  void SetPageSize(uint32_t bytes);
  void SetMaxPages(int32_t pages);
  void SetTrimThreshold(uint32_t bytes);
  void SetTopPad(uint32_t bytes);
  bool IsContiguous() const { return m_xParameters.m_bContiguous; }

 private:
  // A free block's links in its bin, kept in the block's payload.
  struct Link {
    Link* m_pxNext;
    Link* m_pxPrev;
  };
  // A fast block's link: one pointer, so that it fits a 16-byte block.
  struct FastLink {
    FastLink* m_pxNext;
  };
  // The record at the start of every stretch of memory the heap obtained.
  struct Segment {
    unsigned char* m_pBase;
    size_t m_uBytes;
    Segment* m_pxNext;
    int m_iSource;
  };
  class Guard;

  static constexpr int kBinCount = 96;
  static constexpr int kUnsortedBin = 1;
  static constexpr int kFastListCount = 10;

  void ClearState();
  void* AllocLocked(size_t bytes);
  void* AllocChunk(size_t chunkBytes);
  void* TakeFromUnsorted(size_t chunkBytes);
  void* TakeFromBins(size_t chunkBytes);
  void* TakeFromTop(size_t chunkBytes);
  void* UseFreeChunk(unsigned char* chunk, size_t chunkBytes);
  void FreeChunk(unsigned char* chunk);
  size_t Coalesce(unsigned char* chunk);
  void ConsolidateFastLists();
  void InsertUnsorted(unsigned char* chunk, size_t bytes);
  void InsertInBin(unsigned char* chunk);
  void Unlink(unsigned char* chunk);
  void SplitOff(unsigned char* chunk, size_t keepBytes);
  bool Grow(size_t chunkBytes);
  size_t GrowthRequest(size_t chunkBytes) const;
  unsigned char* ObtainMemory(size_t* bytes, int* source);
  void AdoptSegment(unsigned char* memory, size_t bytes, int source);
  void Trim();
  void* AllocAlignedLocked(size_t bytes, size_t alignment);
  void* ReallocLocked(void* block, size_t bytes);
  bool ResizeInPlace(unsigned char* chunk, size_t chunkBytes);
  bool IsLiveBlock(const void* block) const;
  void MarkDirty() { m_bStatsDirty = true; }
  void RecomputeStats();

  Kovan_HeapParameters m_xParameters;
  bool m_bFixedRegion = false;
  unsigned char* m_pRegionBase = nullptr;
  size_t m_uRegionBytes = 0;
  bool m_bRegionTaken = false;

  unsigned char* m_pTop = nullptr;
  unsigned char* m_pLastRemainder = nullptr;
  FastLink* m_apxFastLists[kFastListCount];
  Link m_axBins[kBinCount];
  uint32_t m_auBinMap[kBinCount / 32];
  bool m_bHasFastBlocks = false;
  // Free 16-byte blocks are too small for bin links: they stay out of every list until
  // a neighbour is freed and absorbs them.
  uint64_t m_uLoneBlocks = 0;
  Segment* m_pxSegments = nullptr;

  uint64_t m_uBytesObtained = 0;
  uint64_t m_uPeakBytesObtained = 0;
  bool m_bStatsDirty = true;
  Kovan_HeapStats m_xStats;

  bool m_bLocking = false;
  Kovan_Mutex m_xMutex;
};
