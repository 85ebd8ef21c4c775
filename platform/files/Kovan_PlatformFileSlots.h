#pragma once
// The eight read-only platform file slots behind the file layer's file indices. A slot
// reads its file either through a memory-mapped view of at most 32 MB, moved as the read
// position moves (so a large file never costs more than one view of address space), or
// from a whole-file buffer that a background thread fills. Paths are content paths (see
// Kovan_PlatformPath.h). Files of 4 GB or more are refused: sizes are 32-bit.

#include <cstdint>

constexpr int32_t kKovanPlatformFileSlots = 8;
constexpr uint32_t kKovanPlatformViewSize = 32u * 1024u * 1024u;  // 33554432 bytes
constexpr uint32_t kKovanPlatformPreloadPiece = 4096;

// Slot flags.
constexpr uint32_t kKovanPlatformFilePreloaded = 1u << 0;
constexpr uint32_t kKovanPlatformFileLoadFinished = 1u << 1;
constexpr uint32_t kKovanPlatformFileLoadFailed = 1u << 2;
constexpr uint32_t kKovanPlatformFileStopRequested = 1u << 3;

// Marks every slot closed (the file layer's init).
void Kovan_Platform_InitFiles();

bool Kovan_Platform_OpenMapped(int32_t index, const char* path);
// Opens the file and starts a background thread that reads it whole into a buffer;
// reads fail until that thread has finished.
bool Kovan_Platform_OpenPreloaded(int32_t index, const char* path);
// Reading from a memory block through a slot is not offered on this platform: false.
bool Kovan_Platform_OpenMemory(int32_t index, const void* block, uint32_t length);

// Copies n bytes from the read position and advances it; false with nothing copied when
// the slot has no data (closed, preload unfinished, a failed re-map) or the read would
// pass the end of the file.
bool Kovan_Platform_ReadFile(int32_t index, void* destination, uint32_t n);
// Read position = offset when offset < size.
bool Kovan_Platform_SeekFile(int32_t index, uint32_t offset);
// Position += n (it moves either way); true when it is not past the size.
bool Kovan_Platform_SkipFile(int32_t index, uint32_t n);
bool Kovan_Platform_CloseFile(int32_t index);

// Size of the open file; 0 for an index out of range or a closed slot.
uint32_t Kovan_Platform_GetFileSize(int32_t index);
uint32_t Kovan_Platform_GetFilePosition(int32_t index);
// 0 when the background read failed, 2 when it finished, else 1.
int32_t Kovan_Platform_GetPreloadStatus(int32_t index);

bool Kovan_Platform_FileExists(const char* path);
uint32_t Kovan_Platform_GetFileSizeByName(const char* path);
bool Kovan_Platform_SupportsRawFiles();
// Hooks of the game and the file layer that have nothing to do here.
void Kovan_Platform_OnLoadFailed();
void Kovan_Platform_ShutdownFiles();

// Test control surface.
struct Kovan_PlatformFileViewStats {
  uint32_t m_uMapCount;    // views mapped since the last reset
  uint32_t m_uUnmapCount;  // views unmapped since the last reset
};
Kovan_PlatformFileViewStats Kovan_PlatformTest_GetViewStats();
void Kovan_PlatformTest_ResetViewStats();
// File offsets [start, end) of the slot's current view; false when it has none.
bool Kovan_PlatformTest_GetView(int32_t index, uint32_t* start, uint32_t* end);
// While held, background preload threads wait before reading anything, so a test can
// see reads fail until the load has finished.
void Kovan_PlatformTest_HoldPreloads(bool hold);
// Waits until the slot's background read has finished or failed.
void Kovan_PlatformTest_WaitForPreload(int32_t index);
