#pragma once
// The fast path's per-frame instance buffer: one 80-byte record per particle, handed
// out in slices by bumping a counter. Slices reserved during the update are filled by
// the update job on the workers; the rest are filled on the main thread when drawn.

#include <cstdint>

#include "engine/core/math/Kovan_Random.h"
#include "engine/fx/Kovan_PFX_Particle.h"

struct Kovan_PFX_ParticleTemplate;
struct Kovan_PFX_Frame;

inline constexpr uint32_t kKovanPFXInstanceCapacity = 10000;

struct Kovan_PFX_Instance {
  float m_afPosition[3];
  float m_fAngle;  // radians
  float m_afFrameA[4];
  float m_afFrameB[4];
  float m_afSize[2];
  float m_fVariant;
  float m_fWeightA;  // cross-fade weight of frame A
  float m_afColour[4];
};
static_assert(sizeof(Kovan_PFX_Instance) == 80, "a fast-path instance is 80 bytes");

// Where the buffer's memory comes from while it is locked for a frame: the device's
// instance buffer once rendering is up, else a block of the particle system's own.
struct Kovan_PFX_InstanceStorage {
  Kovan_PFX_Instance* (*lock)() = nullptr;
  void (*unlock)() = nullptr;
};
void Kovan_PFX_SetInstanceStorage(const Kovan_PFX_InstanceStorage& storage);

// Unlocks if locked, then locks the whole buffer for the frame: used 0, no overflow.
void Kovan_PFX_BeginInstanceBuffer();
// The first fast-path draw of a frame: later reservations get null.
void Kovan_PFX_UnlockInstanceBuffer();
bool Kovan_PFX_IsInstanceBufferLocked();
// Null when the fast path is switched off (see the unchecked form) or the buffer is not
// locked; when used + n < 10000 the slice of instance `used`, and used grows by n;
// otherwise the overflow is noted and null returned.
Kovan_PFX_Instance* Kovan_PFX_ReserveInstances(uint32_t n);
Kovan_PFX_Instance* Kovan_PFX_ReserveInstancesUnchecked(uint32_t n);
uint32_t Kovan_PFX_GetInstancesUsed();
bool Kovan_PFX_HasInstanceOverflow();
// The start of the buffer this frame's slices were handed out from, kept after the
// unlock (null before the first lock or once the storage changes).
const Kovan_PFX_Instance* Kovan_PFX_GetInstanceBase();
// "Render.PFX.EnableFastPath".
bool Kovan_PFX_IsFastPathEnabled();
void Kovan_PFX_SetFastPathEnabled(bool enabled);
// The console variable "Render.PFX.EnableFastPath" (bool, on by default) over that switch.
void Kovan_PFX_RegisterFastPathSwitch();
void Kovan_PFX_UnregisterFastPathSwitch();

// Writes n records. Random angles come from `generator`, which the caller owns (a
// worker never steps the global one); time scale 0 (paused) gives them angle 0.
void Kovan_PFX_BuildInstances(const Kovan_PFX_ParticleTemplate& particle, const Kovan_PFX_Particle* particles,
                              Kovan_PFX_Instance* slice, uint32_t n, Kovan_Random& generator, float timeScale);

// The particle's angle in radians (fixed and sector, fresh random, or the rotation
// curve; the random spin direction applied).
float Kovan_PFX_ParticleAngle(const Kovan_PFX_ParticleTemplate& particle, float age, float seed,
                              Kovan_Random& generator, float timeScale);
// The frame of age g, and the cross-faded pair with the weight of the first.
int32_t Kovan_PFX_FindFrame(const Kovan_PFX_ParticleTemplate& particle, float g);
void Kovan_PFX_FindFramePair(const Kovan_PFX_ParticleTemplate& particle, float g, int32_t* a, int32_t* b,
                             float* weightA);
