// The "PFX Updates" channel: records on the workers give exactly what the main thread
// gives alone, and a flush with nothing to do returns at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/app/jobs/Kovan_JobChannel.h"
#include "engine/app/jobs/Kovan_JobQueue.h"
#include "platform/kernel/Kovan_Thread.h"
#include "tests/fx/Kovan_FxTestSupport.h"

namespace {

// Checks that particle updates sent through the job channel match those done without threading,
// and that the channel and the instance buffer behave at their limits. Run plays the same twelve
// frames of forty effects with threading on or off and copies the raw bytes after each flush.
// Console, job queue and update job are started in that order; on the way down the workers must
// stop before the update job can be freed. The flush is what makes particles and instances ready
// to read.
constexpr int kEffects = 40;
constexpr int kFrames = 12;

// Raw bytes of all frames, one after another with nothing between them, so both runs must visit
// effects and emitters in the same order.
struct Capture {
  std::vector<uint8_t> m_xParticles;
  std::vector<uint8_t> m_xInstances;
};

class PFXUpdateJob : public Kovan_FxTest {
 protected:
  // Also cleans up after a test that stopped at a failed assertion. After Run these shutdowns come
  // a second time, and some tests never start the queue, so they have to accept both. The queue
  // goes before the update job because its workers may still be using it.
  void TearDown() override {
    Kovan_JobQueue_Shutdown();
    Kovan_PFX_DestroyUpdateJob();
    Kovan_Platform_SetProcessorCountOverride(0);
    Kovan_Console_Shutdown();
    Kovan_FxTest::TearDown();
  }

  // Turns on random angles and lifetimes, turbulence, force and drag together, so that a random
  // number drawn in another order, or a step done differently on a worker, changes the bytes.
  void LoadBusyEffect() {
    Kovan_PFXParticleDesc particle;
    particle.m_uFlags = kKovanPFXParticleRandomAngle | kKovanPFXParticleRandomLifetime;
    particle.m_fLifetime = 0.6f;
    particle.m_fLifetimeVariation = 0.5f;
    particle.m_afSize = {0.5f, 2.0f};
    particle.m_afColour = {1.0f, 0.5f, 0.25f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    particle.m_axFrames.resize(2);
    particle.m_axFrames[1].m_fStartAge = 0.5f;
    Kovan_PFXEmitterDesc emitter;
    emitter.m_afEmissionRate = {200.0f};
    emitter.m_afSpeed = {3.0f};
    emitter.m_afSpeedVariation = {0.5f};
    emitter.m_afAngleSpread = {1.0f, 1.0f, 1.0f};
    emitter.m_uFlags = kKovanPFXEmitterTurbulence | kKovanPFXEmitterConstantForce | kKovanPFXEmitterConstantDrag;
    emitter.m_afTurbulenceStrength = {4.0f};
    emitter.m_fTurbulenceScale = 0.7f;
    emitter.m_afForceStrength = {1.0f};
    emitter.m_afForce[1] = 9.8f;
    emitter.m_fDrag = 0.3f;
    // At 200 a second over twelve frames of 1/30 s an emitter gives out about 80 particles, which
    // stays under this cap.
    emitter.m_uMaximumParticles = 100;
    Kovan_PFXEffectDesc effect;
    effect.m_uFlags = kKovanPFXEffectLooping;
    effect.m_axEntries.resize(3);
    effect.m_axEntries[1].m_xVolume = {kKovanPFXVolumeSphere, 0, {0.5f}};
    effect.m_axEntries[2].m_xVolume = {kKovanPFXVolumeBox, 1, {-1, 1, -1, 1, -1, 1}};
    ASSERT_TRUE(LoadEffect(particle, emitter, effect));
  }

  // The same frames from the same seed; the instance records and every particle after
  // each frame's flush.
  Capture Run(bool threaded) {
    Kovan_Console_Init();
    // Four processors give three workers, whatever machine the test runs on.
    Kovan_Platform_SetProcessorCountOverride(4);
    Kovan_JobQueue_Init();
    Kovan_JobQueue_Get().m_bThreaded = threaded;
    EXPECT_EQ(Kovan_JobQueue_GetWorkerCount(), 3);
    Kovan_PFX_CreateUpdateJob();
    // Both runs must start from the same random state and the same clock, or they would differ
    // before any thread is involved.
    Kovan_Random_Global().Seed(kKovanTestSeed);
    m_xTimes = {};
    Capture capture;
    std::vector<uint32_t> handles;
    for (int i = 0; i < kEffects; ++i) handles.push_back(Spawn());
    for (int frame = 0; frame < kFrames; ++frame) {
      NextFrame(1.0f / 30.0f);
      Kovan_PFX_Update();
      // Without the flush the workers could still be writing the arrays that are copied next.
      Kovan_PFX_FlushUpdates();
      const auto* instances = reinterpret_cast<const uint8_t*>(Kovan_PFX_GetInstanceBase());
      // Copies only the records used in this frame; what lies past them is no result of it.
      capture.m_xInstances.insert(capture.m_xInstances.end(), instances,
                                  instances + sizeof(Kovan_PFX_Instance) * Kovan_PFX_GetInstancesUsed());
      for (uint32_t handle : handles) {
        const Kovan_PFX_Effect* effect = Live(handle);
        for (int32_t e = 0; e < effect->GetEmitterCount(); ++e) {
          const Kovan_PFX_Emitter& emitter = *effect->GetEmitter(e);
          const auto* bytes = reinterpret_cast<const uint8_t*>(emitter.GetParticles());
          capture.m_xParticles.insert(capture.m_xParticles.end(), bytes,
                                      bytes + sizeof(Kovan_PFX_Particle) * emitter.GetCount());
        }
      }
    }
    // Leaves no effect behind for the second run, which spawns its own forty.
    Kovan_PFX_ClearEffects();
    Kovan_PFX_DestroyUpdateJob();  // kept until the workers are gone
    Kovan_JobQueue_Shutdown();
    // The workers have stopped, so this second call can free what the first one had to keep.
    Kovan_PFX_DestroyUpdateJob();
    Kovan_Console_Shutdown();
    return capture;
  }
};

TEST_F(PFXUpdateJob, ThreadedFramesEqualUnthreadedOnesBitForBit) {
  LoadBusyEffect();
  const Capture alone = Run(false);
  const Capture workers = Run(true);
  // Two empty captures would also be equal, so the run has to have produced a good number of
  // instances.
  ASSERT_GT(alone.m_xInstances.size(), 1000u * sizeof(Kovan_PFX_Instance));
  // memcmp reads the first capture's length from both buffers, so the sizes must agree before it
  // is called.
  ASSERT_EQ(alone.m_xParticles.size(), workers.m_xParticles.size());
  EXPECT_EQ(std::memcmp(alone.m_xParticles.data(), workers.m_xParticles.data(), alone.m_xParticles.size()), 0);
  ASSERT_EQ(alone.m_xInstances.size(), workers.m_xInstances.size());
  EXPECT_EQ(std::memcmp(alone.m_xInstances.data(), workers.m_xInstances.data(), alone.m_xInstances.size()), 0);
}

TEST_F(PFXUpdateJob, RecordsMoveOnlyTheOlderParticlesButBuildInstancesForAll) {
  LoadBusyEffect();
  Kovan_PFX_CreateUpdateJob();
  Kovan_PFX_Effect* effect = Live(Spawn());
  NextFrame(0.1f);
  Kovan_PFX_Update();
  Kovan_PFX_FlushUpdates();
  const Kovan_PFX_Emitter& emitter = *effect->GetEmitter(0);
  const uint32_t first = emitter.GetCount();
  ASSERT_GT(first, 0u);
  // The total takes in particles born in this frame, which the update doesn't move but which still
  // have to be drawn.
  EXPECT_EQ(Kovan_PFX_GetInstancesUsed(), effect->GetParticleCount());
  const Kovan_PFX_Instance& instance = Kovan_PFX_GetInstanceBase()[0];
  // The first instance belongs to the first emitter's first particle, and must show the position
  // that particle has after the flush.
  EXPECT_FLOAT_EQ(instance.m_afPosition[0], emitter.GetParticles()[0].m_xPosition.x);
}

// Every worker held by another channel's record: the records and tickets queue up until
// the room runs out (the queue's 100 tickets come before the channel's 128 slots here),
// and the submission past it waits rather than drop its record. Once the workers are
// free every record runs, the waiting one too.
TEST_F(PFXUpdateJob, ASubmissionPastTheRoomWaitsForBusyWorkers) {
  // Static so that the handler below, which captures nothing, can reach them. They keep their
  // values if the test is repeated in one process, hence the reset.
  static std::atomic<int> s_iHeld{0};
  static std::atomic<bool> s_bReleased{false};
  s_iHeld = 0;
  s_bReleased = false;
  Kovan_Console_Init();
  Kovan_Platform_SetProcessorCountOverride(4);
  Kovan_JobQueue_Init();
  Kovan_JobQueue_Get().m_bThreaded = true;
  ASSERT_TRUE(Kovan_PFX_CreateUpdateJob());
  ASSERT_TRUE(LoadEffect({}, {}, {}));
  const Kovan_PFX_EmitterTemplate* emitter = Kovan_PFX_FindEmitterTemplate(Hash("emitter"));
  ASSERT_NE(emitter, nullptr);
  {
    // Each record holds its worker in a loop until the release, so no update record can run in the
    // meantime.
    Kovan_JobChannel busy([](void*) {
      ++s_iHeld;
      while (!s_bReleased) Kovan_Thread_Yield();
    });
    ASSERT_TRUE(busy.Create(4, 4));
    const int32_t word = 0;
    // One at a time, so that each ticket wakes a sleeping worker.
    for (int w = 1; w <= Kovan_JobQueue_GetWorkerCount(); ++w) {
      busy.Submit(&word);
      while (s_iHeld < w) Kovan_Thread_Yield();
    }

    // One more than the channel has slots, so that not all of them could be queued even if tickets
    // didn't run out first.
    constexpr int kRecords = kKovanPFXUpdateSlots + 1;
    // Sized once and never grown, because the records keep pointers to its elements.
    std::vector<Kovan_PFX_Particle> particles(kRecords);
    for (Kovan_PFX_Particle& p : particles) p.m_xVelocity = {1.0f, 0.0f, 0.0f};
    std::atomic<int> submitted{0};
    // Submitting needs a thread of its own: it blocks when the room runs out, and this thread has
    // to stay free to release the workers. The counter goes up after a submission returns, so the
    // waiting one isn't counted.
    std::thread submitter([&] {
      for (Kovan_PFX_Particle& p : particles) {
        Kovan_PFX_UpdateRecord record;
        record.m_pxParticles = &p;
        record.m_uMoveCount = 1;
        record.m_pxEmitterTemplate = emitter;
        record.m_xMotion.m_fDelta = 0.5f;
        Kovan_PFX_SubmitUpdate(record);
        ++submitted;
      }
    });
    while (submitted < 90) Kovan_Thread_Yield();
    // The 90 waited for above is below the 100 tickets, so it is reached without help from a
    // worker.
    EXPECT_LT(submitted.load(), kRecords);  // held while no worker frees a slot
    // Must come before the join, since the submitter can't finish while the workers are held.
    s_bReleased = true;
    submitter.join();
    Kovan_PFX_FlushUpdates();
    // Velocity 1 over 0.5 s moves a particle to 0.5 if its record ran exactly once; a dropped
    // record would leave 0, a repeated one 1.
    for (const Kovan_PFX_Particle& p : particles) EXPECT_EQ(p.m_xPosition.x, 0.5f);
    // Lets the holding records finish before their channel goes out of scope.
    busy.Drain();
  }
}

TEST_F(PFXUpdateJob, AnEmptyFlushReturnsAtOnce) {
  Kovan_PFX_FlushUpdates();  // no channel: nothing
  Kovan_PFX_CreateUpdateJob();
  EXPECT_TRUE(Kovan_PFX_HasUpdateJob());
  const uint32_t generation = Kovan_PFX_GetFlushGeneration();
  Kovan_PFX_FlushUpdates();
  // A flush counts as a generation even when it had no records to wait for.
  EXPECT_EQ(Kovan_PFX_GetFlushGeneration(), generation + 1);
}

// The checked reservation refuses once the used count would reach 10000, so 9999 is the most it
// gives out. The overflow mark comes with the refusal, not with the last success.
TEST_F(PFXUpdateJob, TheTenThousandthInstanceIsRefused) {
  Kovan_PFX_BeginInstanceBuffer();
  EXPECT_NE(Kovan_PFX_ReserveInstances(9998), nullptr);
  EXPECT_NE(Kovan_PFX_ReserveInstances(1), nullptr);  // used + n = 9999 < 10000
  EXPECT_FALSE(Kovan_PFX_HasInstanceOverflow());
  EXPECT_EQ(Kovan_PFX_ReserveInstances(1), nullptr);
  EXPECT_TRUE(Kovan_PFX_HasInstanceOverflow());
  Kovan_PFX_BeginInstanceBuffer();
  Kovan_PFX_SetFastPathEnabled(false);
  // The buffer was just begun, so this refusal comes from the switch and not from a lack of room.
  // The unchecked call ignores the switch, but still needs the buffer to be locked.
  EXPECT_EQ(Kovan_PFX_ReserveInstances(1), nullptr);
  EXPECT_NE(Kovan_PFX_ReserveInstancesUnchecked(1), nullptr);
  Kovan_PFX_UnlockInstanceBuffer();
  EXPECT_EQ(Kovan_PFX_ReserveInstancesUnchecked(1), nullptr);
}

// The switch is the console's "Render.PFX.EnableFastPath" from the particle system's
// start to its end.
TEST_F(PFXUpdateJob, TheFastPathSwitchIsAConsoleVariable) {
  Kovan_Console_Init();
  // Restarted with the console up, because the variable is registered when the particle system
  // starts.
  Kovan_PFX_Shutdown();
  Kovan_PFX_Init();
  ASSERT_NE(Kovan_Console_FindVarA("Render.PFX.EnableFastPath"), nullptr);
  EXPECT_TRUE(Kovan_Console_SetVarBool("Render.PFX.EnableFastPath", false));
  EXPECT_FALSE(Kovan_PFX_IsFastPathEnabled());
  Kovan_PFX_BeginInstanceBuffer();
  EXPECT_EQ(Kovan_PFX_ReserveInstances(1), nullptr);
  Kovan_PFX_Shutdown();
  EXPECT_EQ(Kovan_Console_FindVarA("Render.PFX.EnableFastPath"), nullptr);
  // Leaves the particle system running, as the test found it.
  Kovan_PFX_Init();
}

}  // namespace
