#pragma once
// The file layer: every read of game data goes through eight read-only file slots,
// addressed by a file index (0..7, -1 for none). A slot wraps a platform file slot and,
// once the container header has been read, a decompressor, so plain and compressed
// containers are read with the same calls and show the same positions: the logical
// position counts the bytes handed to callers plus the 8 magic bytes, so after
// Kovan_File_ReadHeader it is 8 for every form.
//
// Paths are content paths: '\' or '/' separated, any letter case, resolved under the
// content root; a path that would leave the root fails to open (see
// platform/files/Kovan_PlatformPath.h). Nothing here writes files or reports through
// logs: failures are -1, false or short counts.

#include <cstdint>

constexpr int32_t kKovanFileSlots = 8;
constexpr int32_t kKovanFileNameSize = 256;
constexpr int32_t kKovanFileTextBufferSize = 512;
constexpr uint32_t kKovanFileNullTextMarker = 0x00FFFF00u;

enum Kovan_FileCompression : int32_t {
  kKovanFileCompressionNone = 0,
  kKovanFileCompressionHuffman = 1,
  kKovanFileCompressionZlib = 2,
};

// Creates the pool of free indices (0 handed out first) and marks every slot closed.
void Kovan_File_Init();
// Drops the pool; open files are not closed.
void Kovan_File_Shutdown();

// Opens a file through a memory-mapped view; -1 when no index is free or the file
// cannot be opened (the index then goes back).
int32_t Kovan_File_Open(const char* path, int32_t unused1 = 0, int32_t unused2 = 0);
// As Kovan_File_Open, but reads bypass any decompressor.
int32_t Kovan_File_OpenRaw(const char* path, int32_t unused = 0);
// As Kovan_File_Open, but the file is read whole on a background thread; reads fail
// until it has finished (see Kovan_File_GetPreloadStatus).
int32_t Kovan_File_OpenPreloaded(const char* path);
// Memory blocks cannot be opened as files on this platform: always -1.
int32_t Kovan_File_OpenMemory(const void* block, uint32_t length);
bool Kovan_File_IsValid(int32_t index);

// True only when all n bytes were delivered. The position grows by what was delivered:
// all or nothing for a plain file, possibly part of it from a decompressor. A count of 0
// (or below) fails.
bool Kovan_File_Read(int32_t index, void* destination, int32_t n);
bool Kovan_File_Skip(int32_t index, uint32_t n);
// Moves the read position of a plain file; fails for offset >= size.
bool Kovan_File_Seek(int32_t index, uint32_t offset);

// The next padded text (characters, a zero byte, zero padding to 4 bytes) in a buffer
// shared by the whole layer, or null for the null-text marker. At most 511 characters are
// kept: a longer text gives length 512, its first 511 characters, and the rest of the
// text is skipped up to its terminator so the next field is read from the right place.
// Word count = (length + 4) / 4. Either out pointer may be null. One thread at a time.
const char* Kovan_File_ReadPaddedString(int32_t index, int32_t* length, int32_t* words);
// The shared buffer again: its length and word count (length + 3) / 4; null when the
// last text read was the null-text marker.
const char* Kovan_File_GetLastString(int32_t* length, int32_t* words);
// One text line: ends at a line feed or zero byte (consumed, not stored); carriage
// returns are dropped. Stores at most size - 1 characters and a terminator; the rest of
// a longer line stays unread. Returns the characters stored.
int32_t Kovan_File_ReadLine(int32_t index, char* buffer, int32_t size);

// Reads and checks the 8-byte container header, starting a decompressor when the magic
// names one; true when the content is a plain container (directly or decompressed).
bool Kovan_File_ReadHeader(int32_t index, bool quiet = false);
bool Kovan_File_StartHuffman(int32_t index);
bool Kovan_File_StartZlib(int32_t index);

void Kovan_File_Close(int32_t index, int32_t unused1 = 0, int32_t unused2 = 0);

// The path given to open, cut to 255 characters; empty for an index that names no slot.
const char* Kovan_File_GetName(int32_t index);
uint32_t Kovan_File_GetPosition(int32_t index);
// Overwrites the logical position counter only.
void Kovan_File_SetPosition(int32_t index, uint32_t value);
// 0 for -1; the uncompressed size while a decompressor is active; else the file size.
uint32_t Kovan_File_GetSize(int32_t index);
// Where the data a reader may rely on ends, in the terms of the position: the file size
// for a plain file; for a compressed one the smaller of its uncompressed size and the
// most its compressed bytes in the file could decode to, so that a small file with a
// large size claim cannot make readers size their work from the claim. 0 for -1.
uint32_t Kovan_File_GetDataEnd(int32_t index);
int32_t Kovan_File_GetCompression(int32_t index);
int32_t Kovan_File_CountCompressed();
// 0 when the background read failed, 2 when it finished, 1 while it runs.
int32_t Kovan_File_GetPreloadStatus(int32_t index);
