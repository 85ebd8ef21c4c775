#pragma once
// Group solves waiting for their iterations. The group loop gathers each group's solver
// bodies and constraints on the calling thread, in group order (the contact tests,
// wake-ups, environment contacts and reports all touch state shared between groups);
// what is left, the iterations and the write-back, reads and writes only the group's own
// records and bodies, so the deferred solves of a step run side by side on the job
// workers. The results are those of the one-thread solve, bit for bit.

#include <cstdint>

struct Kovan_Physics_SolveSet;

inline constexpr uint32_t kKovanMostDeferredSolves = 4096;

// The channel the deferred solves go through; false when it cannot be created (the
// solves then run where they are deferred).
bool Kovan_Physics_SolverJobs_Create();
void Kovan_Physics_SolverJobs_Destroy();
// Keeps the set for the next flush; false (nothing kept) when the list is full or there
// is no channel.
bool Kovan_Physics_SolverJobs_Defer(const Kovan_Physics_SolveSet& set);
uint32_t Kovan_Physics_SolverJobs_GetDeferredCount();
// Solves deferred since the process started, for tests.
uint64_t Kovan_Physics_SolverJobs_GetDeferredTotal();
// Runs every deferred solve, on the workers and on this thread, and returns once all
// are written back.
void Kovan_Physics_SolverJobs_Flush();
