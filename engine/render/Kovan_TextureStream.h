#pragma once
// Texture streaming: up to 128 second copies of level textures, read on demand from the
// level's streaming file by the "TextureStreamingThread" one at a time. Every frame the
// scenery asks for textures with a priority (the priority pass, installed by lighting);
// the update hands the most wanted one to the thread and evicts copies that nobody asked
// for in 100 frames or that lose to a more wanted one. An evicted copy is still drawn
// for three more updates' worth of countdown before it is destroyed.
//
// The update and the requests run on the main thread; only the thread writes the states
// 1 and 2 of the record it was handed, while the main thread leaves that record alone.

#include <atomic>
#include <cstdint>

inline constexpr int32_t kKovanTextureStreamMaxRecords = 32767;
inline constexpr int32_t kKovanTextureStreamMaxResident = 128;
inline constexpr uint32_t kKovanTextureStreamByteBudget = 0xFFFFFFFFu;
inline constexpr uint32_t kKovanTextureStreamIdleFrames = 100;

enum Kovan_TextureStreamState : int32_t {
  kKovanStreamNotResident = 0,
  kKovanStreamLoading = 1,
  kKovanStreamResident = 2,
  kKovanStreamEvictLast = 3,
  kKovanStreamEvictSecond = 4,
  kKovanStreamEvictRequested = 5,
};

struct Kovan_TextureStream_Record {
  uint32_t m_uNameHash = 0;
  uint32_t m_uFileOffset = 0;
  uint32_t m_uByteSize = 0;
  uint32_t m_uExtra = 0;
  int32_t m_iSlot = -1;
  uint32_t m_uPriority = 0;
  uint32_t m_uRequestFrame = 0;
  std::atomic<int32_t> m_iState{kKovanStreamNotResident};
  int32_t m_iUnused = -1;
};

struct Kovan_TextureStream_Stats {
  uint32_t m_uResidentCount = 0;
  uint32_t m_uResidentBytes = 0;
  uint32_t m_uLowestResidentPriority = 0;
  uint32_t m_uHighestWaitingPriority = 0;
};

void Kovan_TextureStream_Init();
void Kovan_TextureStream_Shutdown();
void Kovan_TextureStream_Reset();

// Sizes the record array (records start as GetRecord leaves them); false, with no
// records, for a count outside 0..32767 or when the array cannot be allocated.
bool Kovan_TextureStream_SetRecordCount(int32_t count);
int32_t Kovan_TextureStream_GetRecordCount();
// Fills record `index` (the level reader): slot from the name hash, priority, frame and
// state 0. Null for an index outside the array.
Kovan_TextureStream_Record* Kovan_TextureStream_GetRecord(int32_t index, uint32_t nameHash, uint32_t offset,
                                                          uint32_t size, uint32_t extra);
Kovan_TextureStream_Record* Kovan_TextureStream_FindRecord(int32_t index);
void Kovan_TextureStream_SetFileName(const char* name);
bool Kovan_TextureStream_OpenFile();
void Kovan_TextureStream_CloseFile();

void Kovan_TextureStream_Request(int32_t slot, uint32_t priority);
bool Kovan_TextureStream_IsResident(int32_t slot);
void Kovan_TextureStream_Update();
void Kovan_TextureStream_EvictAll();
bool Kovan_TextureStream_LoadNow(int32_t slot, bool force);
Kovan_TextureStream_Record* Kovan_TextureStream_FindBestRequest();
bool Kovan_TextureStream_DropAllCommand(bool help);
// The empty hook of the second debug action.
void Kovan_TextureStream_DebugHook();
void Kovan_PC_LoadStreamedTexture(Kovan_TextureStream_Record* record);

Kovan_TextureStream_Stats Kovan_TextureStream_GetStats();
// True while the thread has a record to load or is loading one (tests wait on it).
bool Kovan_TextureStream_IsBusy();
// Waits until the thread has finished what it was handed (tests and level ends).
void Kovan_TextureStream_WaitIdle();

// The priority pass of the update (lighting's environment textures); null runs none.
void Kovan_TextureStream_SetPriorityPass(void (*pass)());
// Where the frame number comes from: the frame clock unless a test sets its own.
void Kovan_TextureStream_SetFrameSource(uint32_t (*frameNumber)());
