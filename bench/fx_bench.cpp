// The particle hot paths. Motion: Kovan_PFX_MoveParticles over 10,000 particles with
// turbulence, a constant force and drag, beside one plain loop doing the same motion
// over the same records. A frame of 200 effects holding 50,000 particles (250 each, born at
// 250 a second and living a second), threaded and unthreaded. Instance building in
// instances per millisecond. One emitter of 10,000 particles where a thirtieth die and
// as many are born every frame (the order-keeping removal).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/jobs/Kovan_JobQueue.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/fx/Kovan_Noise.h"
#include "engine/fx/Kovan_PFX_Effect.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/fx/Kovan_PFX_Instances.h"
#include "engine/fx/Kovan_PFX_Motion.h"
#include "engine/fx/Kovan_PFX_Templates.h"
#include "engine/fx/Kovan_PFX_Time.h"
#include "engine/fx/Kovan_PFX_UpdateJob.h"
#include "engine/render/Kovan_RenderCamera.h"

namespace {

// One step length drives Scene::Step, the inputs of BM_MoveParticles and the plain loop, so the
// motion figures compare the same step. A particle living one second spans 30 of these steps.
constexpr float kFrame = 1.0f / 30.0f;

void SetCurve(Kovan_Curve& curve, float value) { curve.SetSamples(&value, 1, 0.0f, 1.0f); }

// The count handed on is 1, one sample of several components, whatever the list's length. The list
// must therefore hold as many floats as one sample of that curve type has, four for a colour and
// three for angles; nothing here checks it.
template <typename Curve>
void SetVectorCurve(Curve& curve, std::initializer_list<float> values) {
  curve.SetSamples(values.begin(), 1, 0.0f, 1.0f);
}

// "fx": one entry emitting `rate` particles a second of a one-second life, at most
// `maximum`, moved by turbulence, a downward force and constant drag.
void AddTemplates(float rate, uint32_t maximum, float lifetime) {
  // ~Scene releases this group by the same hash, so the name must match there. The templates find
  // each other by hashed name too: the effect entry names "emitter", the emitter names "particle",
  // and Scene spawns "fx".
  Kovan_ResourceGroup_Begin(Kovan_Hash_NameNoCase("Bench"), "Bench", 3);
  auto* particle = new Kovan_PFX_ParticleTemplate();
  particle->m_fLifetime = lifetime;
  particle->m_uFlags = kKovanPFXParticleRandomAngle;
  SetVectorCurve(particle->m_xColour, {1.0f, 0.8f, 0.5f, 1.0f});
  SetCurve(particle->m_xSize, 0.5f);
  SetCurve(particle->m_xRotation, 0.0f);
  SetCurve(particle->m_xSizeVariation, 0.2f);
  Kovan_PFX_AddParticleTemplate(Kovan_Hash_NameNoCase("particle"), particle);
  auto* emitter = new Kovan_PFX_EmitterTemplate();
  emitter->m_uParticleTemplate = Kovan_Hash_NameNoCase("particle");
  emitter->m_fDuration = 1.0f;
  // Both scenes pass rate times lifetime as the cap: 250 a second for one second gives 250. A
  // lower cap would hold the population below the figure the benchmark is meant to carry.
  emitter->m_uMaximumParticles = maximum;
  // These flags, the force, drag, scale and strengths repeat the values in SetMotionEmitter.
  // Change both together if the frame figures are to stay comparable with the motion figures.
  emitter->m_uFlags = kKovanPFXEmitterTurbulence | kKovanPFXEmitterConstantForce | kKovanPFXEmitterConstantDrag;
  emitter->m_xForce = {0.0f, 9.8f, 0.0f};
  emitter->m_fDrag = 0.2f;
  emitter->m_fTurbulenceScale = 0.5f;
  SetCurve(emitter->m_xSpeed, 2.0f);
  SetCurve(emitter->m_xSpeedVariation, 0.5f);
  SetVectorCurve(emitter->m_xBaseAngles, {0.0f, 0.0f, 0.0f});
  SetVectorCurve(emitter->m_xAngleSpread, {1.0f, 1.0f, 1.0f});
  SetCurve(emitter->m_xEmissionRate, rate);
  SetCurve(emitter->m_xEmissionChance, 1.0f);
  SetCurve(emitter->m_xForceStrength, 1.0f);
  SetCurve(emitter->m_xTurbulenceStrength, 2.0f);
  Kovan_PFX_AddEmitterTemplate(Kovan_Hash_NameNoCase("emitter"), emitter);
  auto* effect = new Kovan_PFX_EffectTemplate();
  effect->m_fDuration = 1.0f;
  // The warm-up alone runs 40/30 = 1.33 seconds, longer than the effect's one-second duration, so
  // the effect has to loop to keep emitting while it is timed.
  effect->m_uFlags = kKovanPFXEffectLooping;
  effect->m_axEntries.resize(1);
  effect->m_axEntries[0].m_uEmitterTemplate = Kovan_Hash_NameNoCase("emitter");
  effect->m_axEntries[0].m_xVolume.m_uType = kKovanPFXVolumeSphere;
  effect->m_axEntries[0].m_xVolume.m_afParameters[0] = 1.0f;
  Kovan_PFX_AddEffectTemplate(Kovan_Hash_NameNoCase("fx"), effect);
}

// The fixed seeds give every caller the same starting records, so BM_MoveParticles and
// BM_PlainMotionLoop begin from identical particles.
std::vector<Kovan_PFX_Particle> MovingParticles(uint32_t count) {
  std::vector<Kovan_PFX_Particle> particles(count);
  Kovan_Random generator(3u, 4u);
  for (Kovan_PFX_Particle& p : particles) {
    // A braced list evaluates its items left to right, so the random draws land on x, y and z in
    // the same order with every compiler.
    p.m_xPosition = {generator.InRange(-5, 5), generator.InRange(-5, 5), generator.InRange(5, 15)};
    p.m_xVelocity = {generator.InRange(-1, 1), generator.InRange(-1, 1), generator.InRange(-1, 1)};
    p.m_fAge = generator.NextUnit();
    p.m_fSeed = generator.NextUnit();
  }
  return particles;
}

// A scene of effects under a stepped clock; the job queue threaded or not.
class Scene {
 public:
  // The templates must be registered before the spawn loop asks for "fx", and the systems they use
  // are started before that. The warm-up runs here, outside the benchmark's timed loop.
  Scene(int effects, float rate, uint32_t maximum, float lifetime, bool threaded) {
    Kovan_Console_Init();
    Kovan_JobQueue_Init();
    // Set before the update job is made and before the first Step, so the warm-up frames run in
    // the same mode as the timed ones.
    Kovan_JobQueue_Get().m_bThreaded = threaded;
    Kovan_Random_Global().Seed(1);
    Kovan_Noise_InitGradient();
    Kovan_RenderCamera_SetHorizontalFov(2.0f, 1.0f);
    Kovan_PFX_Init();
    Kovan_PFX_CreateUpdateJob();
    AddTemplates(rate, maximum, lifetime);
    for (int i = 0; i < effects; ++i) {
      // Effects stand in rows of 20, and i / 20 is an integer division made before the cast.
      // Effect 45 gets x = 5 - 10 = -5 and z = 20 + 2 = 22.
      Kovan_PFX_SpawnEffect({static_cast<float>(i % 20) - 10.0f, 0.0f, 20.0f + static_cast<float>(i / 20)},
                            Kovan_Matrix33::Identity(), Kovan_Hash_NameNoCase("fx"), nullptr, 0xF, 999);
    }
    // 40 steps cover 1.33 seconds, past the one-second life, so by the end particles are dying as
    // well as being born.
    for (int frame = 0; frame < 40; ++frame) Step();  // to the steady state
  }
  ~Scene() {
    Kovan_PFX_ClearEffects();
    Kovan_PFX_DestroyUpdateJob();
    Kovan_PFX_Shutdown();
    Kovan_ResourceGroup_Release(Kovan_Hash_NameNoCase("Bench"));
    Kovan_JobQueue_Shutdown();
    Kovan_PFX_DestroyUpdateJob();  // frees the channel now that no worker is left
    Kovan_Console_Shutdown();
    // The override points at this object's m_xTimes, so it is withdrawn before that member is
    // destroyed.
    Kovan_PFX_SetFrameTimesOverride(nullptr);
  }
  // Advances the clock by one fixed step, whatever the real time taken, and then updates. The
  // flush is part of the step, so its cost is in every timed frame.
  void Step() {
    ++m_xTimes.m_uFrame;
    m_xTimes.m_fDelta = kFrame;
    m_xTimes.m_fRealClock += kFrame;
    m_xTimes.m_fGameClock += kFrame;
    Kovan_PFX_SetFrameTimesOverride(&m_xTimes);
    Kovan_PFX_Update();
    Kovan_PFX_FlushUpdates();
  }
  // Called after the timed loop, when the last Step has already flushed its updates.
  uint32_t Particles() const {
    uint32_t count = 0;
    const Kovan_PFX_EffectTable& table = Kovan_PFX_GetEffectTable();
    for (uint32_t i = 0; i < table.GetCount(); ++i) {
      // The cast has no run-time check; it relies on the slots below GetCount holding effects,
      // which is what this scene spawns.
      count += static_cast<const Kovan_PFX_Effect*>(table.GetSlot(i))->GetParticleCount();
    }
    return count;
  }

 private:
  Kovan_PFX_FrameTimes m_xTimes;
};

// The emitter of the motion figures: turbulence, a constant force and drag.
void SetMotionEmitter(Kovan_PFX_EmitterTemplate& emitter) {
  // The motion benchmarks build no Scene, so the noise gradient has to be set up here before
  // turbulence is sampled.
  Kovan_Noise_InitGradient();
  emitter.m_uFlags = kKovanPFXEmitterTurbulence | kKovanPFXEmitterConstantForce | kKovanPFXEmitterConstantDrag;
  emitter.m_xForce = {0.0f, 9.8f, 0.0f};
  emitter.m_fDrag = 0.2f;
  emitter.m_fTurbulenceScale = 0.5f;
  SetCurve(emitter.m_xForceStrength, 1.0f);
  SetCurve(emitter.m_xTurbulenceStrength, 2.0f);
}

// The particles are not reset between iterations; each one moves on from where the last left them.
void BM_MoveParticles(benchmark::State& state) {
  Kovan_PFX_EmitterTemplate emitter;
  SetMotionEmitter(emitter);
  std::vector<Kovan_PFX_Particle> particles = MovingParticles(10000);
  Kovan_PFX_MotionInputs inputs;
  inputs.m_fDelta = kFrame;
  for (auto _ : state) {
    Kovan_PFX_MoveParticles(particles.data(), static_cast<uint32_t>(particles.size()), emitter, nullptr, inputs);
    // Makes the compiler assume memory is observed here, so the particle writes can't be dropped
    // as unused.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(particles.size()));
}
BENCHMARK(BM_MoveParticles);

// The same particles moved by one plain loop doing the same work: the step, the force
// and the turbulence from their curves at each particle's age, then the drag.
void BM_PlainMotionLoop(benchmark::State& state) {
  Kovan_PFX_EmitterTemplate emitter;
  SetMotionEmitter(emitter);
  std::vector<Kovan_PFX_Particle> particles = MovingParticles(10000);
  // Only m_fNoiseTime is read from it, left at its default as in BM_MoveParticles, so both sample
  // the noise at the same time value.
  const Kovan_PFX_MotionInputs inputs;
  // The drag is constant, so its factor is worked out once: 1 - 0.2 / 30 = 0.9933.
  const float drag = 1.0f - emitter.m_fDrag * kFrame;
  for (auto _ : state) {
    for (Kovan_PFX_Particle& p : particles) {
      // The position moves by the old velocity first, so the noise below is sampled at the new
      // position.
      p.m_xPosition = p.m_xPosition + p.m_xVelocity * kFrame;
      p.m_xVelocity = p.m_xVelocity + emitter.m_xForce * (kFrame * emitter.m_xForceStrength.SampleTable(p.m_fAge));
      const Kovan_Vector3 noise = Kovan_Noise_Field3D(p.m_xPosition * emitter.m_fTurbulenceScale, inputs.m_fNoiseTime);
      p.m_xVelocity = p.m_xVelocity + noise * (kFrame * emitter.m_xTurbulenceStrength.SampleTable(p.m_fAge));
      // Drag comes last and so also damps the force and noise just added. It bounds the speed too:
      // a push of 9.8 / 30 = 0.327 a step levels off near 48.7.
      p.m_xVelocity = p.m_xVelocity * drag;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(particles.size()));
}
BENCHMARK(BM_PlainMotionLoop);

void BM_Frame200Effects(benchmark::State& state) {
  Scene scene(200, 250.0f, 250, 1.0f, state.range(0) != 0);
  for (auto _ : state) scene.Step();
  state.counters["particles"] = scene.Particles();
  state.SetLabel(state.range(0) != 0 ? "threaded" : "unthreaded");
}
// Wall time is reported because the threaded run does work on other threads, which the main
// thread's CPU time would leave out.
BENCHMARK(BM_Frame200Effects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuildInstances(benchmark::State& state) {
  Kovan_PFX_ParticleTemplate particle;
  SetVectorCurve(particle.m_xColour, {1.0f, 1.0f, 1.0f, 1.0f});
  SetCurve(particle.m_xSize, 0.5f);
  SetCurve(particle.m_xRotation, 0.25f);
  SetCurve(particle.m_xSizeVariation, 0.2f);
  particle.m_axFrames.resize(4);
  std::vector<Kovan_PFX_Particle> particles = MovingParticles(9999);
  std::vector<Kovan_PFX_Instance> instances(particles.size());
  // Made once outside the loop, so its sequence runs on from iteration to iteration instead of
  // repeating.
  Kovan_Random generator(5u, 6u);
  for (auto _ : state) {
    Kovan_PFX_BuildInstances(particle, particles.data(), instances.data(), static_cast<uint32_t>(particles.size()),
                             generator, 1.0f);
    benchmark::ClobberMemory();
  }
  // kIsRate divides by seconds, and the 1000 turns that into milliseconds: 1,000 iterations of
  // 9,999 in 0.1 seconds give 99,990.
  state.counters["instances_per_ms"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(particles.size()) / 1000.0,
      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BuildInstances);

void BM_OneEmitterManyDeaths(benchmark::State& state) {
  // At 10,000 a second, one step of 1/30 second brings about 333 births, matched by as many deaths
  // once the warm-up has passed the one-second life.
  Scene scene(1, 10000.0f, 10000, 1.0f, false);
  for (auto _ : state) scene.Step();
  state.counters["particles"] = scene.Particles();
}
BENCHMARK(BM_OneEmitterManyDeaths)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
