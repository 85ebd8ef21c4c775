#pragma once
// A client's job channel: a fixed pool of equal-sized work records and the callback that
// processes one record. Submitting a record queues a copy of it and a ticket on the job
// queue, whose workers run the callback on whichever record of the channel is oldest; the
// client may also take records itself, and waits for the pending count to reach 0.
// Several workers may run records of one channel at once, so callbacks must treat
// records independently.

#include <atomic>
#include <cstdint>

#include "engine/app/jobs/Kovan_LockFreeQueue.h"

class Kovan_JobChannel;

// Processes one record, in place in its slot.
using Kovan_JobCallback = void (*)(void* record);

// What a channel shares with the workers: its records and the count of records
// submitted and not yet finished.
struct Kovan_JobChannelState {
  Kovan_JobChannelState(Kovan_JobChannel* owner, int32_t recordCount, int32_t recordSize)
      : m_pxOwner(owner), m_xRecords(recordCount, recordSize) {}

  Kovan_JobChannel* m_pxOwner;
  Kovan_LockFreeQueue m_xRecords;
  std::atomic<int32_t> m_iPending{0};
};

class Kovan_JobChannel {
 public:
  explicit Kovan_JobChannel(Kovan_JobCallback callback) : m_pfnCallback(callback) {}
  // Frees the state; the client drains the channel first.
  ~Kovan_JobChannel() { Destroy(); }
  Kovan_JobChannel(const Kovan_JobChannel&) = delete;
  Kovan_JobChannel& operator=(const Kovan_JobChannel&) = delete;

  // Allocates the state (pending 0) and its pool of records. False, with no state,
  // when the sizes are refused or memory runs out; a created channel is not created again.
  bool Create(int32_t recordCount, int32_t recordSize);
  void Destroy();
  void SetName(const char* name);

  // Records queued and not yet taken (0 without state).
  int32_t GetQueuedCount() const;
  // Counts the record as pending, queues a copy of it (yielding while the pool is full;
  // no record is ever dropped) and hands a ticket to the job queue, which may run it at
  // once on this thread. False, with nothing queued, when the channel has no state.
  bool Submit(const void* record);
  // Client-side processing: copies the oldest queued record out; the client calls
  // FinishRecord once it has processed it.
  bool TakeRecord(void* destination);
  void FinishRecord();
  int32_t GetPending() const;
  // Removes every queued record without running it, counting each as finished, then
  // waits (yielding) until the records that workers are running are finished. Returns
  // the number removed.
  int32_t Drain();

  Kovan_JobCallback GetCallback() const { return m_pfnCallback; }
  Kovan_JobChannelState* GetState() const { return m_pxState; }
  int32_t GetCapacity() const { return m_iCapacity; }

 private:
  int32_t m_iCapacity = 0;
  Kovan_JobChannelState* m_pxState = nullptr;
  Kovan_JobCallback m_pfnCallback;
};
