/*
 * Pairs each submitted record with a job queue ticket and a pending count. Submit raises the
 * count, and a worker, the client or Drain lowers it through FinishRecord. Tickets point at the
 * state's record queue, so Destroy waits for them before freeing it.
 */
#include "engine/app/jobs/Kovan_JobChannel.h"

#include <new>

#include "engine/app/jobs/Kovan_JobQueue.h"
#include "platform/kernel/Kovan_Thread.h"

bool Kovan_JobChannel::Create(int32_t recordCount, int32_t recordSize) {
  if (m_pxState != nullptr) return false;
  auto* state = new (std::nothrow) Kovan_JobChannelState(this, recordCount, recordSize);
  if (state == nullptr) return false;
  if (!state->m_xRecords.IsValid()) {
    delete state;
    return false;
  }
  m_pxState = state;
  m_iCapacity = recordCount;
  return true;
}

void Kovan_JobChannel::Destroy() {
  // Tickets naming these records may still be queued or held by a worker.
  if (m_pxState != nullptr) Kovan_JobQueue_WaitForTickets();
  delete m_pxState;
  m_pxState = nullptr;
  m_iCapacity = 0;
}

void Kovan_JobChannel::SetName(const char* name) {
  if (m_pxState != nullptr) m_pxState->m_xRecords.SetName(name);
}

int32_t Kovan_JobChannel::GetQueuedCount() const {
  return m_pxState != nullptr ? m_pxState->m_xRecords.GetFilledCount() : 0;
}

bool Kovan_JobChannel::Submit(const void* record) {
  if (m_pxState == nullptr) return false;
  // Counted before the push: a worker following an earlier ticket could otherwise finish the
  // record first and take the count from 0 to -1.
  m_pxState->m_iPending.fetch_add(1);
  while (!m_pxState->m_xRecords.Push(record)) Kovan_Thread_Yield();
  Kovan_JobQueue_SubmitChannel(this, &m_pxState->m_xRecords);
  return true;
}

// The record stays pending after this, so a Drain before the matching FinishRecord waits on it.
bool Kovan_JobChannel::TakeRecord(void* destination) {
  return m_pxState != nullptr && m_pxState->m_xRecords.Pop(destination);
}

void Kovan_JobChannel::FinishRecord() {
  if (m_pxState != nullptr) m_pxState->m_iPending.fetch_sub(1);
}

int32_t Kovan_JobChannel::GetPending() const {
  return m_pxState != nullptr ? m_pxState->m_iPending.load() : 0;
}

int32_t Kovan_JobChannel::Drain() {
  if (m_pxState == nullptr) return 0;
  int32_t removed = 0;
  Kovan_LockFreeQueue::Node* node = nullptr;
  // Tickets of the records removed here stay queued; a worker following one finds no record, or
  // runs a later one.
  while (m_pxState->m_xRecords.PopFilled(&node)) {
    FinishRecord();
    m_pxState->m_xRecords.ReleaseSlot(node);
    ++removed;
  }
  while (GetPending() > 0) Kovan_Thread_Yield();
  return removed;
}
