#pragma once
// The job channel "PFX Updates": each frame every heavy emitter hands one record to the
// workers, which move its particles and write its fast-path instances while the main
// thread goes on. A record owns its emitter's particles and instance slice until the
// next flush; nothing else on the record's path allocates or takes a lock.

#include <cstdint>

#include "engine/core/math/Kovan_Random.h"
#include "engine/fx/Kovan_PFX_Instances.h"
#include "engine/fx/Kovan_PFX_Motion.h"
#include "engine/fx/Kovan_PFX_Particle.h"

struct Kovan_PFX_EmitterTemplate;
struct Kovan_PFX_ParticleTemplate;

inline constexpr int32_t kKovanPFXUpdateSlots = 128;

struct Kovan_PFX_UpdateRecord {
  Kovan_PFX_Particle* m_pxParticles = nullptr;
  uint32_t m_uInstanceCount = 0;  // all live particles get instances
  uint32_t m_uMoveCount = 0;      // only those older than this frame's emission move
  const Kovan_PFX_EmitterTemplate* m_pxEmitterTemplate = nullptr;
  // Resolved on the main thread, so that no worker walks a template store.
  const Kovan_PFX_ParticleTemplate* m_pxParticleTemplate = nullptr;
  Kovan_PFX_MotionInputs m_xMotion;
  Kovan_PFX_Instance* m_pxInstanceSlice = nullptr;
  // Random angles drawn while the instances are built; seeded on the main thread.
  Kovan_Random m_xGenerator;
  float m_fTimeScale = 1.0f;
};

bool Kovan_PFX_CreateUpdateJob();
bool Kovan_PFX_HasUpdateJob();
// True when the record went to the channel (it is then in flight until the next
// flush); without a channel it runs at once here and false is returned.
bool Kovan_PFX_SubmitUpdate(const Kovan_PFX_UpdateRecord& record);
// The worker's step; false for a record without particles.
bool Kovan_PFX_RunUpdateRecord(Kovan_PFX_UpdateRecord& record);
// Runs what is queued on this thread, then waits for what the workers hold.
void Kovan_PFX_FlushUpdates();
// Drops what is queued and waits for what the workers hold.
void Kovan_PFX_DiscardUpdates();
// Drains and gives up the channel. While job-queue workers run, a worker may still hold
// a ticket naming it (for records the main thread took itself), so its memory is freed
// by the first create or destroy call once the workers are gone.
void Kovan_PFX_DestroyUpdateJob();
// Counts flushes (and discards): a record submitted in generation g is done once the
// count has passed g.
uint32_t Kovan_PFX_GetFlushGeneration();
