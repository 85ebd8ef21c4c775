/*
 * Keeps a fixed table of file slots, each serving reads either from one moving mmap view or from a
 * whole-file buffer that a thread of its own fills. Opening resolves the path, puts a descriptor
 * into a slot that has none, then maps the first view or starts the thread; reads, seeks and skips
 * share the slot's position. Atomic flags tell the two kinds apart and carry the loader's state
 * between threads. The buffer, size and descriptor stay as they are while the loader runs, so
 * closing joins it before releasing them.
 */
#include "platform/files/Kovan_PlatformFileSlots.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/files/Kovan_PlatformPath.h"

namespace {

// A negative m_iFile marks the slot closed. The view bounds are file offsets, end exclusive, and
// mean something only for a mapped slot; the byte at file offset p lies at m_pData + (p -
// m_uViewStart).
struct Kovan_PlatformFileSlot {
  std::atomic<uint32_t> m_uFlags{0};
  int m_iFile = -1;
  uint8_t* m_pData = nullptr;  // the mapped view, or the preload buffer
  uint32_t m_uPosition = 0;
  uint32_t m_uSize = 0;
  uint32_t m_uViewStart = 0;
  uint32_t m_uViewEnd = 0;
  std::thread m_xPreloadThread;
};

Kovan_PlatformFileSlot g_axSlots[kKovanPlatformFileSlots];

std::atomic<uint32_t> g_uMapCount{0};
std::atomic<uint32_t> g_uUnmapCount{0};

// Guards g_bPreloadsHeld. Stop requests are also set under this lock, so that a loader cannot miss
// one between testing its condition and going to sleep.
std::mutex g_xPreloadGateLock;
std::condition_variable g_xPreloadGate;
bool g_bPreloadsHeld = false;

Kovan_PlatformFileSlot* SlotAt(int32_t index) {
  if (index < 0 || index >= kKovanPlatformFileSlots) {
    return nullptr;
  }
  return &g_axSlots[index];
}

bool IsPreloaded(const Kovan_PlatformFileSlot& slot) {
  return (slot.m_uFlags.load(std::memory_order_acquire) & kKovanPlatformFilePreloaded) != 0;
}

// Opens a content file for reading and reads its size. Empty files and files of 4 GB or
// more are refused (an empty file cannot be mapped; sizes are 32-bit).
int OpenForReading(const char* path, uint32_t* size) {
  std::string resolved;
  if (Kovan_Platform_ResolveContentPath(path, Kovan_PathKind::kExistingFile, &resolved) !=
      Kovan_PathStatus::kOk) {
    return -1;
  }
  const int file = open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) {
    return -1;
  }
  struct stat info;
  if (fstat(file, &info) != 0 || info.st_size <= 0 || static_cast<uint64_t>(info.st_size) > UINT32_MAX) {
    close(file);
    return -1;
  }
  posix_fadvise(file, 0, 0, POSIX_FADV_SEQUENTIAL);
  *size = static_cast<uint32_t>(info.st_size);
  return file;
}

// Only overwrites the fields and releases nothing: the descriptor, the view or buffer and the
// thread must be dealt with first.
void ResetSlot(Kovan_PlatformFileSlot* slot) {
  slot->m_uFlags.store(0, std::memory_order_release);
  slot->m_iFile = -1;
  slot->m_pData = nullptr;
  slot->m_uPosition = 0;
  slot->m_uSize = 0;
  slot->m_uViewStart = 0;
  slot->m_uViewEnd = 0;
}

bool UnmapView(Kovan_PlatformFileSlot* slot) {
  if (slot->m_pData == nullptr) {
    return true;
  }
  // The length comes from the view bounds, so they must still describe this view here; MapViewAt
  // replaces them only afterwards.
  const bool unmapped = munmap(slot->m_pData, slot->m_uViewEnd - slot->m_uViewStart) == 0;
  g_uUnmapCount.fetch_add(1, std::memory_order_relaxed);
  slot->m_pData = nullptr;
  return unmapped;
}

// Maps the 32 MB-aligned view that holds `offset`. On failure the slot keeps no view.
bool MapViewAt(Kovan_PlatformFileSlot* slot, uint32_t offset) {
  // Rounding down to a multiple of the view size also gives mmap the page-aligned offset it
  // demands. In a file of 70000000 bytes, offset 40000000 gives the view [33554432, 67108864), and
  // offset 68000000 gives the shorter last view [67108864, 70000000). The offset must be below the
  // size, or the subtraction for the length would wrap.
  const uint32_t start = offset - offset % kKovanPlatformViewSize;
  const uint32_t length = std::min(slot->m_uSize - start, kKovanPlatformViewSize);
  void* view = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, slot->m_iFile, start);
  if (view == MAP_FAILED) {
    return false;
  }
  g_uMapCount.fetch_add(1, std::memory_order_relaxed);
  slot->m_pData = static_cast<uint8_t*>(view);
  slot->m_uViewStart = start;
  slot->m_uViewEnd = start + length;
  return true;
}

// A stop request ends the wait as well; without that, closing a slot while preloads are held would
// block forever in join.
void WaitWhilePreloadsHeld(const Kovan_PlatformFileSlot& slot) {
  std::unique_lock<std::mutex> lock(g_xPreloadGateLock);
  g_xPreloadGate.wait(lock, [&slot] {
    return !g_bPreloadsHeld || (slot.m_uFlags.load() & kKovanPlatformFileStopRequested) != 0;
  });
}

// The background reader: the whole file in pieces of 4096 bytes, stopping early when
// asked to; a short piece marks the load failed.
void PreloadThread(Kovan_PlatformFileSlot* slot) {
  WaitWhilePreloadsHeld(*slot);
  uint32_t done = 0;
  while (done < slot->m_uSize) {
    if ((slot->m_uFlags.load(std::memory_order_acquire) & kKovanPlatformFileStopRequested) != 0) {
      break;
    }
    // A file of 10000 bytes is read as 4096, 4096 and 1808. The stop flag is tested before each
    // piece, so a close waits for one piece at most, not for the rest of the file.
    const uint32_t piece = std::min(slot->m_uSize - done, kKovanPlatformPreloadPiece);
    // pread takes its own offset, so the loader neither uses nor moves the descriptor's position.
    if (pread(slot->m_iFile, slot->m_pData + done, piece, done) != static_cast<ssize_t>(piece)) {
      slot->m_uFlags.fetch_or(kKovanPlatformFileLoadFailed, std::memory_order_acq_rel);
      break;
    }
    done += piece;
  }
  // A load that was stopped or failed part-way leaves done below the size and is not marked
  // finished. The failed flag is outside the mask cleared next, so it survives.
  uint32_t result = done == slot->m_uSize ? kKovanPlatformFileLoadFinished : 0u;
  slot->m_uFlags.fetch_and(~(kKovanPlatformFileLoadFinished | kKovanPlatformFileStopRequested),
                           std::memory_order_acq_rel);
  // The release order publishes the buffer's bytes: a reader that sees the finished flag through
  // an acquire load also sees the whole file in the buffer.
  slot->m_uFlags.fetch_or(result, std::memory_order_release);
}

// A mapped slot is readable as soon as it has a view, a preloaded one only once its load has
// finished, since its buffer exists from the start but is still being filled.
bool HasReadableData(const Kovan_PlatformFileSlot& slot) {
  if (slot.m_pData == nullptr) {
    return false;
  }
  const uint32_t flags = slot.m_uFlags.load(std::memory_order_acquire);
  return (flags & kKovanPlatformFilePreloaded) == 0 || (flags & kKovanPlatformFileLoadFinished) != 0;
}

// The caller must have checked that position + n stays within the file. A read may cross views:
// 100 bytes at 33554400 copy 32 from the first view, then map the next one and copy the other 68.
void CopyFromViews(Kovan_PlatformFileSlot* slot, uint8_t* destination, uint32_t n, bool* failed) {
  while (n > 0) {
    // The view moves only here, when a byte outside it is needed; seeks, skips and reads that end
    // exactly at its edge leave it alone. The old view goes first, so a slot never holds two. If
    // mapping then fails, the slot has no data and later reads are refused.
    if (slot->m_uPosition < slot->m_uViewStart || slot->m_uPosition >= slot->m_uViewEnd) {
      UnmapView(slot);
      if (!MapViewAt(slot, slot->m_uPosition)) {
        *failed = true;
        return;
      }
    }
    const uint32_t piece = std::min(slot->m_uViewEnd - slot->m_uPosition, n);
    memcpy(destination, slot->m_pData + (slot->m_uPosition - slot->m_uViewStart), piece);
    destination += piece;
    slot->m_uPosition += piece;
    n -= piece;
  }
}

}  // namespace

void Kovan_Platform_InitFiles() {
  for (Kovan_PlatformFileSlot& slot : g_axSlots) {
    // Slots with an open file are passed over, because resetting one would lose its descriptor and
    // its view or buffer.
    if (slot.m_iFile < 0) {
      ResetSlot(&slot);
    }
  }
}

// Opens the file into a free slot: the slot holds the file and its size, nothing else.
Kovan_PlatformFileSlot* OpenIntoSlot(int32_t index, const char* path) {
  Kovan_PlatformFileSlot* slot = SlotAt(index);
  // A slot in use is refused, not closed and reused; the caller has to close it first.
  if (slot == nullptr || slot->m_iFile >= 0) {
    return nullptr;
  }
  uint32_t size = 0;
  const int file = OpenForReading(path, &size);
  if (file < 0) {
    return nullptr;
  }
  ResetSlot(slot);
  slot->m_iFile = file;
  slot->m_uSize = size;
  return slot;
}

// Gives up a slot that OpenIntoSlot filled.
bool AbandonSlot(Kovan_PlatformFileSlot* slot) {
  close(slot->m_iFile);
  ResetSlot(slot);
  return false;
}

bool Kovan_Platform_OpenMapped(int32_t index, const char* path) {
  Kovan_PlatformFileSlot* slot = OpenIntoSlot(index, path);
  if (slot == nullptr) {
    return false;
  }
  // AbandonSlot returns false, so a failed mapping closes the file and becomes the result.
  return MapViewAt(slot, 0) || AbandonSlot(slot);
}

bool Kovan_Platform_OpenPreloaded(int32_t index, const char* path) {
  Kovan_PlatformFileSlot* slot = OpenIntoSlot(index, path);
  if (slot == nullptr) {
    return false;
  }
  void* buffer = nullptr;
  if (posix_memalign(&buffer, 16, slot->m_uSize) != 0) {
    return AbandonSlot(slot);
  }
  slot->m_pData = static_cast<uint8_t*>(buffer);
  // Set before the thread starts, since a plain store made later could wipe out flags the thread
  // had already raised. Closing also relies on this flag to choose between free and munmap.
  slot->m_uFlags.store(kKovanPlatformFilePreloaded, std::memory_order_release);
  slot->m_xPreloadThread = std::thread(PreloadThread, slot);
  return true;
}

bool Kovan_Platform_OpenMemory(int32_t, const void*, uint32_t) { return false; }

bool Kovan_Platform_ReadFile(int32_t index, void* destination, uint32_t n) {
  Kovan_PlatformFileSlot* slot = SlotAt(index);
  if (slot == nullptr || !HasReadableData(*slot)) {
    return false;
  }
  // Summed in 64 bits: position 4294967290 plus 10 would wrap to 4 in 32 bits and pass the test.
  if (static_cast<uint64_t>(slot->m_uPosition) + n > slot->m_uSize) {
    return false;
  }
  // An empty read succeeds without touching the destination, but only after the checks above, so
  // it still fails on a slot without data.
  if (n == 0) {
    return true;
  }
  uint8_t* bytes = static_cast<uint8_t*>(destination);
  if (IsPreloaded(*slot)) {
    memcpy(bytes, slot->m_pData + slot->m_uPosition, n);
    slot->m_uPosition += n;
    return true;
  }
  bool failed = false;
  CopyFromViews(slot, bytes, n, &failed);
  return !failed;
}

bool Kovan_Platform_SeekFile(int32_t index, uint32_t offset) {
  Kovan_PlatformFileSlot* slot = SlotAt(index);
  // An offset equal to the size is refused, though a read or skip may leave the position there. A
  // closed slot has size 0 and so refuses every offset.
  if (slot == nullptr || offset >= slot->m_uSize) {
    return false;
  }
  slot->m_uPosition = offset;
  return true;
}

bool Kovan_Platform_SkipFile(int32_t index, uint32_t n) {
  Kovan_PlatformFileSlot* slot = SlotAt(index);
  if (slot == nullptr) {
    return false;
  }
  // The position is 32-bit: a skip beyond 4 GB stays past the end rather than wrapping.
  const uint64_t target = static_cast<uint64_t>(slot->m_uPosition) + n;
  slot->m_uPosition = static_cast<uint32_t>(std::min<uint64_t>(target, UINT32_MAX));
  // Judged on the unclamped sum, so a skip whose position was cut to 32 bits still reports false.
  return target <= slot->m_uSize;
}

bool Kovan_Platform_CloseFile(int32_t index) {
  Kovan_PlatformFileSlot* slot = SlotAt(index);
  if (slot == nullptr || slot->m_iFile < 0) {
    return false;
  }
  bool closed = true;
  if (IsPreloaded(*slot)) {
    {
      // The lock makes the request visible to a loader waiting at the gate before notify_all wakes
      // it.
      std::lock_guard<std::mutex> lock(g_xPreloadGateLock);
      slot->m_uFlags.fetch_or(kKovanPlatformFileStopRequested, std::memory_order_acq_rel);
    }
    g_xPreloadGate.notify_all();
    // The thread must have left the buffer before it is freed.
    if (slot->m_xPreloadThread.joinable()) {
      slot->m_xPreloadThread.join();
    }
    free(slot->m_pData);
    slot->m_pData = nullptr;
  } else {
    closed = UnmapView(slot);
  }
  // close comes first in the expression so that the descriptor is released even when unmapping
  // failed; either failure makes the result false.
  closed = close(slot->m_iFile) == 0 && closed;
  ResetSlot(slot);
  return closed;
}

uint32_t Kovan_Platform_GetFileSize(int32_t index) {
  const Kovan_PlatformFileSlot* slot = SlotAt(index);
  return slot != nullptr && slot->m_iFile >= 0 ? slot->m_uSize : 0;
}

uint32_t Kovan_Platform_GetFilePosition(int32_t index) {
  const Kovan_PlatformFileSlot* slot = SlotAt(index);
  return slot != nullptr ? slot->m_uPosition : 0;
}

int32_t Kovan_Platform_GetPreloadStatus(int32_t index) {
  const Kovan_PlatformFileSlot* slot = SlotAt(index);
  if (slot == nullptr) {
    return 0;
  }
  // With neither flag set the answer is 1, which covers a load in progress as well as a mapped or
  // closed slot.
  const uint32_t flags = slot->m_uFlags.load(std::memory_order_acquire);
  if ((flags & kKovanPlatformFileLoadFailed) != 0) {
    return 0;
  }
  return (flags & kKovanPlatformFileLoadFinished) != 0 ? 2 : 1;
}

bool Kovan_Platform_FileExists(const char* path) {
  return Kovan_Platform_ResolveContentPath(path, Kovan_PathKind::kAnyExisting, nullptr) ==
         Kovan_PathStatus::kOk;
}

uint32_t Kovan_Platform_GetFileSizeByName(const char* path) {
  std::string resolved;
  struct stat info;
  if (Kovan_Platform_ResolveContentPath(path, Kovan_PathKind::kAnyExisting, &resolved) !=
          Kovan_PathStatus::kOk ||
      stat(resolved.c_str(), &info) != 0) {
    return 0;
  }
  return static_cast<uint32_t>(static_cast<uint64_t>(info.st_size));
}

bool Kovan_Platform_SupportsRawFiles() { return true; }

void Kovan_Platform_OnLoadFailed() {}

void Kovan_Platform_ShutdownFiles() {}

Kovan_PlatformFileViewStats Kovan_PlatformTest_GetViewStats() {
  return Kovan_PlatformFileViewStats{g_uMapCount.load(), g_uUnmapCount.load()};
}

void Kovan_PlatformTest_ResetViewStats() {
  g_uMapCount.store(0);
  g_uUnmapCount.store(0);
}

bool Kovan_PlatformTest_GetView(int32_t index, uint32_t* start, uint32_t* end) {
  const Kovan_PlatformFileSlot* slot = SlotAt(index);
  // A preloaded slot has data but no view, so it is turned away too.
  if (slot == nullptr || slot->m_pData == nullptr || IsPreloaded(*slot)) {
    return false;
  }
  *start = slot->m_uViewStart;
  *end = slot->m_uViewEnd;
  return true;
}

void Kovan_PlatformTest_HoldPreloads(bool hold) {
  {
    std::lock_guard<std::mutex> lock(g_xPreloadGateLock);
    // Changed under the lock and announced afterwards, so that loaders already waiting test the
    // new value.
    g_bPreloadsHeld = hold;
  }
  g_xPreloadGate.notify_all();
}

void Kovan_PlatformTest_WaitForPreload(int32_t index) {
  const Kovan_PlatformFileSlot* slot = SlotAt(index);
  if (slot == nullptr || !IsPreloaded(*slot)) {
    return;
  }
  // Polls once a millisecond. A load held at the gate raises neither flag, so the hold must be
  // lifted before waiting here.
  while ((slot->m_uFlags.load(std::memory_order_acquire) &
          (kKovanPlatformFileLoadFinished | kKovanPlatformFileLoadFailed)) == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
