#include "engine/physics/dynamics/Kovan_Physics_SolverJobs.h"

#include <new>

#include "engine/app/jobs/Kovan_JobChannel.h"
#include "engine/physics/dynamics/Kovan_Physics_Solver.h"
#include "platform/kernel/Kovan_Thread.h"

namespace {

// A run of consecutive deferred solves, one job record.
struct SolveRun {
  const Kovan_Physics_SolveSet* first;
  uint32_t count;
};

constexpr int32_t kChannelSlots = 256;
// Deferred solves go to the workers in runs while the group loop gathers the next ones,
// so the iterations overlap the gathering. A run closes once its solves hold this many
// rows (constraints and bodies, which is what the iterations and the write-back visit),
// so runs cost about the same whatever mix of small and large groups they take: a
// worker that draws a run of big groups no longer does several times the work of one
// that draws small ones. A group larger than this is a run of its own.
constexpr uint32_t kRowsPerRun = 384;

Kovan_JobChannel* g_pxChannel = nullptr;
Kovan_Physics_SolveSet g_axDeferred[kKovanMostDeferredSolves];
uint32_t g_uDeferredCount = 0;
uint32_t g_uSubmittedCount = 0;
uint32_t g_uWaitingRows = 0;
uint64_t g_uDeferredTotal = 0;

uint32_t RowsOf(const Kovan_Physics_SolveSet& set) {
  return set.contactCount + set.environmentCount + set.bodyCount;
}

void RunSolves(void* record) {
  const SolveRun& run = *static_cast<const SolveRun*>(record);
  for (uint32_t i = 0; i < run.count; ++i) Kovan_Physics_RunSolveSet(run.first[i]);
}

void SubmitWaiting() {
  SolveRun run = {&g_axDeferred[g_uSubmittedCount], g_uDeferredCount - g_uSubmittedCount};
  g_uSubmittedCount = g_uDeferredCount;
  g_uWaitingRows = 0;
  if (!g_pxChannel->Submit(&run)) RunSolves(&run);
}

}  // namespace

bool Kovan_Physics_SolverJobs_Create() {
  if (g_pxChannel != nullptr) return true;
  auto* channel = new (std::nothrow) Kovan_JobChannel(RunSolves);
  if (channel == nullptr) return false;
  if (!channel->Create(kChannelSlots, static_cast<int32_t>(sizeof(SolveRun)))) {
    delete channel;
    return false;
  }
  channel->SetName("Physics Group Solves");
  g_pxChannel = channel;
  return true;
}

void Kovan_Physics_SolverJobs_Destroy() {
  if (g_pxChannel == nullptr) return;
  Kovan_Physics_SolverJobs_Flush();
  delete g_pxChannel;
  g_pxChannel = nullptr;
}

bool Kovan_Physics_SolverJobs_Defer(const Kovan_Physics_SolveSet& set) {
  if (g_pxChannel == nullptr || g_uDeferredCount == kKovanMostDeferredSolves) return false;
  g_axDeferred[g_uDeferredCount++] = set;
  ++g_uDeferredTotal;
  g_uWaitingRows += RowsOf(set);
  if (g_uWaitingRows >= kRowsPerRun) SubmitWaiting();
  return true;
}

uint32_t Kovan_Physics_SolverJobs_GetDeferredCount() { return g_uDeferredCount; }

uint64_t Kovan_Physics_SolverJobs_GetDeferredTotal() { return g_uDeferredTotal; }

void Kovan_Physics_SolverJobs_Flush() {
  if (g_uDeferredCount == 0) return;
  if (g_uSubmittedCount < g_uDeferredCount) SubmitWaiting();
  SolveRun run;
  while (g_pxChannel->TakeRecord(&run)) {
    RunSolves(&run);
    g_pxChannel->FinishRecord();
  }
  while (g_pxChannel->GetPending() != 0) Kovan_Thread_Yield();
  g_uDeferredCount = g_uSubmittedCount = 0;
}
