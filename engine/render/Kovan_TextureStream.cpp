/*
 * Keeps a limited set of textures in memory by loading them from one open file on a worker thread.
 * Drawing code posts priorities with Request; Update then ages evictions, picks at most one record
 * to load and passes it over through the pending pointer and a semaphore. The threadReady
 * semaphore works as a token: whoever takes it must wake the thread or put it back. An atomic
 * state on each record follows it from not resident through loading and resident to a three-step
 * eviction. Loads run under the texture registry's lock, and records must be sized and filled
 * before requests can find them.
 */
#include "engine/render/Kovan_TextureStream.h"

#include <new>
#include <string>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/Kovan_Memory.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/files/Kovan_File.h"
#include "engine/render/Kovan_PC_Texture.h"
#include "engine/render/Kovan_Texture.h"
#include "platform/gfx/Kovan_D3DX9Texture.h"
#include "platform/kernel/Kovan_Mutex.h"
#include "platform/kernel/Kovan_Semaphore.h"
#include "platform/kernel/Kovan_Thread.h"

namespace {

struct Streaming {
  Kovan_TextureStream_Record* records = nullptr;
  int32_t count = 0;
  int16_t slotToRecord[kKovanTextureSlots];
  std::string fileName;
  int32_t file = -1;
  std::atomic<bool> running{false};
  std::atomic<Kovan_TextureStream_Record*> pending{nullptr};
  Kovan_TextureStream_Stats stats;
  Kovan_Semaphore* loadRequired = nullptr;     // KTSS_TextureLoadRequired
  Kovan_Semaphore* threadReady = nullptr;      // KTSS_LoadingThreadReady
  Kovan_Semaphore* threadTerminated = nullptr;  // KTSS_LoadingThreadTerminated
  void (*priorityPass)() = nullptr;
  uint32_t (*frameNumber)() = nullptr;

  Streaming() { ClearSlotMap(); }
  void ClearSlotMap() {
    for (int16_t& entry : slotToRecord) entry = -1;
  }
};

Streaming& State() {
  static Streaming streaming;
  return streaming;
}

uint32_t ClockFrame() { return Kovan_Time_GetClock().frameCount; }
uint32_t CurrentFrame() { return State().frameNumber != nullptr ? State().frameNumber() : ClockFrame(); }

Kovan_TextureStream_Record* RecordOfSlot(int32_t slot) {
  if (slot < 0 || slot >= kKovanTextureSlots) return nullptr;
  // The map is filled by AdvanceCountdowns, so a slot has no record until the first update after
  // the records were set up.
  const int16_t index = State().slotToRecord[slot];
  return index >= 0 && index < State().count ? &State().records[index] : nullptr;
}

void ResolveSlot(Kovan_TextureStream_Record& record) {
  // A name may be registered after its record was read, so the lookup is repeated until it gives a
  // slot. Once found, the slot is kept.
  if (record.m_iSlot == -1) record.m_iSlot = Kovan_Texture_FindByHash(record.m_uNameHash);
}

void ThreadMain(void*) {
  Streaming& s = State();
  while (s.running.load()) {
    // Signalled at the top of each round, after the lock of the previous round is released, so a
    // free token means no load is under way.
    Kovan_Semaphore_Signal(s.threadReady);
    Kovan_Semaphore_Wait(s.loadRequired);
    Kovan_MutexLock guard(Kovan_Texture_GetLock());
    // Taken under the lock, which Kovan_TextureStream_Reset relies on to withdraw a request. The
    // exchange empties the pointer, so one request is loaded once.
    Kovan_TextureStream_Record* record = s.pending.exchange(nullptr);
    // Tested again after the wait, because Shutdown wakes the thread through the same semaphore.
    // The record is null when the request was withdrawn in the meantime.
    if (s.running.load() && record != nullptr) {
      // Update and FindBestRequest pick only records that are not resident, so this state keeps
      // the record from being chosen again.
      record->m_iState.store(kKovanStreamLoading);
      Kovan_PC_LoadStreamedTexture(record);
    }
  }
  // The last use of the semaphores by this thread; Shutdown waits for it before deleting them.
  Kovan_Semaphore_Signal(s.threadTerminated);
}

// The countdown of evicted copies and the slot map (step one of every update).
void AdvanceCountdowns() {
  Streaming& s = State();
  for (int32_t i = 0; i < s.count; ++i) {
    Kovan_TextureStream_Record& record = s.records[i];
    ResolveSlot(record);
    if (record.m_iSlot >= 0 && record.m_iSlot < kKovanTextureSlots) s.slotToRecord[record.m_iSlot] = static_cast<int16_t>(i);
    // Each update moves a record one step. An eviction requested in update 10 becomes second in 11
    // and last in 12, and the device texture is released in 13.
    switch (record.m_iState.load()) {
      case kKovanStreamEvictLast:
        Kovan_PC_ReleaseStreamedTexture(record.m_iSlot);
        record.m_iState.store(kKovanStreamNotResident);
        break;
      case kKovanStreamEvictSecond:
        record.m_iState.store(kKovanStreamEvictLast);
        break;
      case kKovanStreamEvictRequested:
        record.m_iState.store(kKovanStreamEvictSecond);
        break;
      default:
        break;
    }
  }
}

void FreeSemaphores() {
  Streaming& s = State();
  delete s.loadRequired;
  delete s.threadReady;
  delete s.threadTerminated;
  // Cleared so that a second shutdown deletes only null pointers.
  s.loadRequired = s.threadReady = s.threadTerminated = nullptr;
}

}  // namespace

void Kovan_TextureStream_Init() {
  Streaming& s = State();
  // A running thread waits on the old semaphores, so it has to end before they are replaced.
  if (s.running.load()) Kovan_TextureStream_Shutdown();
  s.ClearSlotMap();
  s.loadRequired = new (std::nothrow) Kovan_Semaphore(0, 2);
  s.threadReady = new (std::nothrow) Kovan_Semaphore(0, 1);
  s.threadTerminated = new (std::nothrow) Kovan_Semaphore(0, 1);
  s.count = 0;
  s.stats = {};
  if (s.loadRequired == nullptr || s.threadReady == nullptr || s.threadTerminated == nullptr) return;
  // Set before the thread starts, because ThreadMain leaves at once if it finds false. A failed
  // start takes it back, so Shutdown does not wait for a thread that never ran.
  s.running.store(true);
  if (!Kovan_Thread_Start("TextureStreamingThread", ThreadMain, nullptr, 2)) s.running.store(false);
}

void Kovan_TextureStream_Shutdown() {
  Streaming& s = State();
  s.pending.store(nullptr);
  // The exchange lets only the call that stops the thread wait for it. The flag drops before the
  // signal, so the woken thread sees it and leaves its loop.
  if (s.running.exchange(false)) {
    Kovan_Semaphore_Signal(s.loadRequired);
    Kovan_Semaphore_Wait(s.threadTerminated);
  }
  for (int32_t i = 0; i < s.count; ++i) {
    if (s.records[i].m_iState.load() != kKovanStreamResident) continue;
    Kovan_PC_ReleaseStreamedTexture(s.records[i].m_iSlot);
    s.records[i].m_iState.store(kKovanStreamNotResident);
  }
  FreeSemaphores();
}

void Kovan_TextureStream_Reset() {
  Streaming& s = State();
  // Emptied before the lock is taken. The thread takes requests only under that lock, so once it
  // has been held here, a load under way has finished and the old request can no longer start.
  s.pending.store(nullptr);
  { Kovan_MutexLock waitForLoad(Kovan_Texture_GetLock()); }
  for (int32_t i = 0; i < s.count; ++i) {
    // Loading and evicting records are released too, not only resident ones.
    if (s.records[i].m_iState.load() == kKovanStreamNotResident) continue;
    Kovan_PC_ReleaseStreamedTexture(s.records[i].m_iSlot);
    s.records[i].m_iState.store(kKovanStreamNotResident);
  }
  s.count = 0;
  s.stats = {};
  Kovan_TextureStream_CloseFile();
  s.ClearSlotMap();
}

bool Kovan_TextureStream_SetRecordCount(int32_t count) {
  Streaming& s = State();
  // Frees the old array without waiting for the thread or releasing device textures, so
  // Kovan_TextureStream_Reset has to run first when records are in use. Earlier record pointers
  // become invalid.
  delete[] s.records;
  s.records = nullptr;
  s.count = 0;
  s.ClearSlotMap();
  // A refused count leaves no records at all, not the old ones. Zero succeeds without an array.
  if (count < 0 || count > kKovanTextureStreamMaxRecords) return false;
  if (count == 0) return true;
  s.records = new (std::nothrow) Kovan_TextureStream_Record[static_cast<size_t>(count)];
  if (s.records == nullptr) return false;
  s.count = count;
  return true;
}

int32_t Kovan_TextureStream_GetRecordCount() { return State().count; }

Kovan_TextureStream_Record* Kovan_TextureStream_GetRecord(int32_t index, uint32_t nameHash, uint32_t offset,
                                                          uint32_t size, uint32_t extra) {
  Kovan_TextureStream_Record* record = Kovan_TextureStream_FindRecord(index);
  if (record == nullptr) return nullptr;
  // Overwrites the whole record and marks it not resident, so this is for filling in a new table;
  // FindRecord reads without changing anything. The slot may still be -1 here and is looked up
  // again later.
  record->m_uNameHash = nameHash;
  record->m_uFileOffset = offset;
  record->m_uByteSize = size;
  record->m_uExtra = extra;
  record->m_iSlot = Kovan_Texture_FindByHash(nameHash);
  record->m_uPriority = 0;
  record->m_uRequestFrame = 0;
  record->m_iState.store(kKovanStreamNotResident);
  record->m_iUnused = -1;
  return record;
}

Kovan_TextureStream_Record* Kovan_TextureStream_FindRecord(int32_t index) {
  return index >= 0 && index < State().count ? &State().records[index] : nullptr;
}

void Kovan_TextureStream_SetFileName(const char* name) { State().fileName = name != nullptr ? name : ""; }

bool Kovan_TextureStream_OpenFile() {
  // Closes the previous file first, or its handle would be lost.
  Kovan_TextureStream_CloseFile();
  State().file = Kovan_File_OpenRaw(State().fileName.c_str());
  return State().file >= 0;
}

void Kovan_TextureStream_CloseFile() {
  if (State().file >= 0) Kovan_File_Close(State().file);
  State().file = -1;
}

void Kovan_TextureStream_Request(int32_t slot, uint32_t priority) {
  Kovan_TextureStream_Record* record = RecordOfSlot(slot);
  if (record == nullptr) return;
  const uint32_t frame = CurrentFrame();
  // Within a frame the highest priority wins; the first request of a new frame replaces the old
  // value. Requests of 5, 9 and 3 in frame 10 leave 9, and a 2 in frame 11 leaves 2.
  if (record->m_uRequestFrame == frame) {
    if (priority > record->m_uPriority) record->m_uPriority = priority;
  } else {
    record->m_uPriority = priority;
    record->m_uRequestFrame = frame;
  }
}

bool Kovan_TextureStream_IsResident(int32_t slot) {
  const Kovan_TextureStream_Record* record = RecordOfSlot(slot);
  return record != nullptr && record->m_iState.load() == kKovanStreamResident;
}

void Kovan_TextureStream_Update() {
  Streaming& s = State();
  // Runs before the token test, so evictions go on while the thread is busy loading.
  AdvanceCountdowns();
  // Does not block: while a load is under way this update ends here. From here on the token is
  // held, and one of the two signals at the end must follow.
  if (!Kovan_Semaphore_TryWait(s.threadReady)) return;
  // Runs before the scan so that the requests it makes count in this update.
  if (s.priorityPass != nullptr) s.priorityPass();
  const uint32_t frame = CurrentFrame();
  uint64_t residentBytes = 0;
  uint32_t residentCount = 0, lowestResident = 0xFFFFFFFFu, highestWaiting = 0;
  Kovan_TextureStream_Record* evictCandidate = nullptr;
  Kovan_TextureStream_Record* loadCandidate = nullptr;
  for (int32_t i = 0; i < s.count; ++i) {
    Kovan_TextureStream_Record& record = s.records[i];
    // A priority counts only in the frame it was requested, so a texture no longer asked for falls
    // to 0 by itself.
    const uint32_t priority = record.m_uRequestFrame == frame ? record.m_uPriority : 0;
    const int32_t state = record.m_iState.load();
    if (state == kKovanStreamResident) {
      residentBytes += record.m_uByteSize;
      ++residentCount;
      // Idle textures go even when there is room, and several can go in one update. These are not
      // considered as the candidate below.
      if (priority == 0 && record.m_uRequestFrame + kKovanTextureStreamIdleFrames < frame) {
        record.m_iState.store(kKovanStreamEvictRequested);
      } else if (priority < lowestResident) {
        lowestResident = priority;
        evictCandidate = &record;
      }
    } else if (state == kKovanStreamNotResident && priority > highestWaiting) {
      highestWaiting = priority;
      loadCandidate = &record;
    }
  }
  // The sum is 64 bits wide and is capped to fit the 32-bit statistic instead of wrapping.
  s.stats = {residentCount, static_cast<uint32_t>(residentBytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : residentBytes),
             lowestResident, highestWaiting};
  const uint64_t loadBytes = loadCandidate != nullptr ? loadCandidate->m_uByteSize : 0;
  const bool overBudget = residentBytes > kKovanTextureStreamByteBudget;
  // A waiting texture pushes one out only if it matters more and there is no room. With the
  // resident limit reached and residents at 4 and 7, a waiting 6 evicts the 4, while a waiting 3
  // evicts nothing.
  const bool pressed = highestWaiting > lowestResident &&
                       (residentCount == kKovanTextureStreamMaxResident ||
                        residentBytes + loadBytes > kKovanTextureStreamByteBudget);
  if (evictCandidate != nullptr && (residentCount > kKovanTextureStreamMaxResident || overBudget || pressed))
    evictCandidate->m_iState.store(kKovanStreamEvictRequested);
  // The totals were taken before the evictions above, so a load that needs their room has to wait
  // for a later update.
  if (highestWaiting > 0 && residentCount < kKovanTextureStreamMaxResident &&
      residentBytes + loadBytes < kKovanTextureStreamByteBudget) {
    // Stored before the signal, since the thread reads it as soon as it wakes.
    s.pending.store(loadCandidate);
    Kovan_Semaphore_Signal(s.loadRequired);
  } else {
    // Nothing to load, so the token goes back; without this the next update could not take it and
    // streaming would stop.
    Kovan_Semaphore_Signal(s.threadReady);
  }
}

void Kovan_TextureStream_EvictAll() {
  for (int32_t i = 0; i < State().count; ++i) {
    std::atomic<int32_t>& state = State().records[i].m_iState;
    // Only starts the countdown; the device textures are released by later updates.
    if (state.load() == kKovanStreamResident) state.store(kKovanStreamEvictRequested);
  }
}

bool Kovan_TextureStream_LoadNow(int32_t slot, bool force) {
  // Loads on the calling thread. The lock first waits for a load in progress on the streaming
  // thread and then keeps the two from reading the shared file at once.
  Kovan_MutexLock guard(Kovan_Texture_GetLock());
  Kovan_TextureStream_Record* record = RecordOfSlot(slot);
  if (record == nullptr) return false;
  if (record->m_iState.load() == kKovanStreamResident && !force) return true;
  // The old copy goes first, so a forced load that fails leaves the record not resident and
  // returns false.
  if (force) {
    Kovan_PC_ReleaseStreamedTexture(record->m_iSlot);
    record->m_iState.store(kKovanStreamNotResident);
  }
  Kovan_PC_LoadStreamedTexture(record);
  // The loader returns no result, so success is read from the state.
  return record->m_iState.load() == kKovanStreamResident;
}

Kovan_TextureStream_Record* Kovan_TextureStream_FindBestRequest() {
  Streaming& s = State();
  if (!s.running.load()) return nullptr;
  const uint32_t frame = CurrentFrame();
  uint32_t resident = 0;
  for (int32_t i = 0; i < s.count; ++i)
    if (s.records[i].m_iState.load() == kKovanStreamResident) ++resident;
  if (resident >= kKovanTextureStreamMaxResident) return nullptr;
  Kovan_TextureStream_Record* best = nullptr;
  for (int32_t i = 0; i < s.count; ++i) {
    Kovan_TextureStream_Record& record = s.records[i];
    // Only requests of this frame count. Unlike Update, this accepts priority 0 and does not look
    // at the byte budget; on equal priorities the lowest index wins.
    if (record.m_iState.load() != kKovanStreamNotResident || record.m_uRequestFrame != frame) continue;
    if (best == nullptr || record.m_uPriority > best->m_uPriority) best = &record;
  }
  return best;
}

bool Kovan_TextureStream_DropAllCommand(bool help) {
  if (help) {
    Kovan_Console_Printf(u"Throws away all loaded textures.");
  } else {
    Kovan_TextureStream_EvictAll();
  }
  return true;
}

void Kovan_TextureStream_DebugHook() {}

void Kovan_PC_LoadStreamedTexture(Kovan_TextureStream_Record* record) {
  Streaming& s = State();
  // The slot is needed below for the flags and for storing the texture.
  ResolveSlot(*record);
  // This and the other early returns leave the state as the caller set it; only the store at the
  // end reports success.
  if (s.file < 0) return;
  // A record that does not lie inside the file is a failed read, found before anything
  // is allocated for it.
  const uint64_t end = static_cast<uint64_t>(record->m_uFileOffset) + record->m_uByteSize;
  if (record->m_uByteSize == 0 || end > Kovan_File_GetSize(s.file)) return;
  void* data = Kovan_AlignedAlloc16(record->m_uByteSize);
  if (data == nullptr || !Kovan_File_Seek(s.file, record->m_uFileOffset) ||
      !Kovan_File_Read(s.file, data, static_cast<int32_t>(record->m_uByteSize))) {
    Kovan_AlignedFree16(data);
    return;
  }
  const uint32_t mipLevels =
      (Kovan_Texture_GetFlags(record->m_iSlot) & kKovanTextureFlagSingleMip) != 0 ? 1 : D3DX_FROM_FILE;
  Kovan_PC_SetStreamedTexture(record->m_iSlot, Kovan_PC_CreateTextureFromMemory(data, record->m_uByteSize, record->m_iSlot,
                                                                             D3DFMT_FROM_FILE, mipLevels));
  Kovan_AlignedFree16(data);
  // Stored last, so another thread that sees resident can rely on the texture having been set.
  record->m_iState.store(kKovanStreamResident);
}

Kovan_TextureStream_Stats Kovan_TextureStream_GetStats() { return State().stats; }

// True only until the thread takes the request; Kovan_TextureStream_WaitIdle also covers the load
// itself.
bool Kovan_TextureStream_IsBusy() { return State().pending.load() != nullptr; }

void Kovan_TextureStream_WaitIdle() {
  Streaming& s = State();
  if (!s.running.load()) return;
  // Blocks until the thread has finished its round, then puts the token back so that the next
  // update can take it.
  Kovan_Semaphore_Wait(s.threadReady);
  Kovan_Semaphore_Signal(s.threadReady);
}

void Kovan_TextureStream_SetPriorityPass(void (*pass)()) { State().priorityPass = pass; }
void Kovan_TextureStream_SetFrameSource(uint32_t (*frameNumber)()) { State().frameNumber = frameNumber; }
