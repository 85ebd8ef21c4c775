/*
 * Queues particle updates for worker threads and lets the main thread finish or drop them. A
 * submitted record is copied into a channel slot, or run at once when the channel does not take
 * it; either way Kovan_PFX_RunUpdateRecord does the work. The particles, templates and instance
 * slice stay behind raw pointers, so they must outlive the record until a flush or discard, each
 * of which raises the generation count when there is a channel.
 */
#include "engine/fx/Kovan_PFX_UpdateJob.h"

#include <new>
#include <type_traits>
#include <vector>

#include "engine/app/jobs/Kovan_JobChannel.h"
#include "engine/app/jobs/Kovan_JobQueue.h"
#include "engine/fx/Kovan_PFX_Templates.h"
#include "platform/kernel/Kovan_Thread.h"

namespace {

static_assert(std::is_trivially_copyable_v<Kovan_PFX_UpdateRecord>, "records are copied into channel slots");

Kovan_JobChannel* g_pxChannel = nullptr;
// A channel given up while workers run: records the main thread took itself leave
// their tickets in the job queue, and a worker may still follow one into the channel,
// so it is freed only once no worker is left.
std::vector<Kovan_JobChannel*> g_apxRetired;
uint32_t g_uFlushGeneration = 1;

void FreeRetiredChannels() {
  if (Kovan_JobQueue_GetWorkerCount() > 0) return;
  for (Kovan_JobChannel* channel : g_apxRetired) delete channel;
  g_apxRetired.clear();
}

void RunSlot(void* record) { Kovan_PFX_RunUpdateRecord(*static_cast<Kovan_PFX_UpdateRecord*>(record)); }

}  // namespace

bool Kovan_PFX_CreateUpdateJob() {
  FreeRetiredChannels();
  if (g_pxChannel != nullptr) return true;
  auto* channel = new (std::nothrow) Kovan_JobChannel(RunSlot);
  if (channel == nullptr) return false;
  // A channel that fails to create never reaches g_pxChannel, so submits keep running on the
  // calling thread.
  if (!channel->Create(kKovanPFXUpdateSlots, static_cast<int32_t>(sizeof(Kovan_PFX_UpdateRecord)))) {
    delete channel;
    return false;
  }
  channel->SetName("PFX Updates");
  g_pxChannel = channel;
  return true;
}

bool Kovan_PFX_HasUpdateJob() { return g_pxChannel != nullptr; }

bool Kovan_PFX_SubmitUpdate(const Kovan_PFX_UpdateRecord& record) {
  if (g_pxChannel != nullptr && g_pxChannel->Submit(&record)) return true;
  // Without a channel the record runs here: the particles still move this frame.
  Kovan_PFX_UpdateRecord copy = record;
  Kovan_PFX_RunUpdateRecord(copy);
  return false;
}

bool Kovan_PFX_RunUpdateRecord(Kovan_PFX_UpdateRecord& record) {
  if (record.m_pxParticles == nullptr || record.m_pxEmitterTemplate == nullptr) return false;
  // Motion comes first so that the instances are built from the moved particles. The move count
  // may be smaller than the instance count, since newborn particles are drawn but not yet moved.
  Kovan_PFX_MoveParticles(record.m_pxParticles, record.m_uMoveCount, *record.m_pxEmitterTemplate,
                          record.m_pxParticleTemplate, record.m_xMotion);
  if (record.m_pxInstanceSlice != nullptr && record.m_pxParticleTemplate != nullptr) {
    Kovan_PFX_BuildInstances(*record.m_pxParticleTemplate, record.m_pxParticles, record.m_pxInstanceSlice,
                             record.m_uInstanceCount, record.m_xGenerator, record.m_fTimeScale);
  }
  return true;
}

void Kovan_PFX_FlushUpdates() {
  if (g_pxChannel == nullptr) return;
  Kovan_PFX_UpdateRecord record;
  // This thread helps empty the queue, then yields until the pending count is zero. Only then does
  // the generation rise, so a record submitted in generation 5 is done once 6 is read.
  while (g_pxChannel->TakeRecord(&record)) {
    Kovan_PFX_RunUpdateRecord(record);
    g_pxChannel->FinishRecord();
  }
  while (g_pxChannel->GetPending() != 0) Kovan_Thread_Yield();
  ++g_uFlushGeneration;
}

void Kovan_PFX_DiscardUpdates() {
  if (g_pxChannel == nullptr) return;
  g_pxChannel->Drain();
  ++g_uFlushGeneration;
}

void Kovan_PFX_DestroyUpdateJob() {
  FreeRetiredChannels();
  if (g_pxChannel == nullptr) return;
  g_pxChannel->Drain();
  ++g_uFlushGeneration;
  if (Kovan_JobQueue_GetWorkerCount() > 0) {
    g_apxRetired.push_back(g_pxChannel);
  } else {
    delete g_pxChannel;
  }
  g_pxChannel = nullptr;
}

uint32_t Kovan_PFX_GetFlushGeneration() { return g_uFlushGeneration; }
