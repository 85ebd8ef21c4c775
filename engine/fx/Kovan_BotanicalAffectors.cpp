/*
 * Keeps pooled affector and wind-source records and turns them into forces on foliage. The pools
 * and one wind summary share a single static, but the pools exist only between
 * Kovan_Botanical_InitAffectors and Kovan_Botanical_DestroyAffectors; outside that span creation
 * yields kKovanNoHandle and lookups yield null. Kovan_Botanical_UpdateWind folds the active
 * sources into the summary, which Kovan_Botanical_WindForce then reads. For affectors,
 * Kovan_Botanical_GatherAffectors picks candidates near a box and Kovan_Botanical_AffectorForce
 * sums their push at a point. The read and write functions carry single records through a
 * versioned stream.
 */
#include "engine/fx/Kovan_BotanicalAffectors.h"

#include <cmath>
#include <memory>

#include "engine/core/containers/Kovan_HandlePool.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/fx/Kovan_Noise.h"

namespace {

using AffectorPool = Kovan_HandlePool<Kovan_Botanical_Affector, kKovanBotanicalPoolBlock>;
using WindPool = Kovan_HandlePool<Kovan_Botanical_WindSource, kKovanBotanicalPoolBlock>;

struct Pools {
  std::unique_ptr<AffectorPool> m_pxAffectors;
  std::unique_ptr<WindPool> m_pxWind;
  Kovan_Botanical_Wind m_xWind;
};

Pools& ThePools() {
  static Pools pools;
  return pools;
}

template <typename Pool>
int32_t Create(Pool* pool) {
  return pool != nullptr ? pool->Take() : kKovanNoHandle;
}

template <typename Pool>
auto* Find(Pool* pool, int32_t handle) {
  return pool != nullptr ? pool->Find(handle) : nullptr;
}

bool Active(uint32_t flags) { return (flags & kKovanBotanicalActive) != 0; }

// Tests the affector's enclosing cube, not its sphere, so it can accept one that never reaches the
// box: radius 2 at the origin overlaps a box starting at (1.5, 1.5, 1.5), whose nearest corner is
// about 2.6 away. Touching faces count as overlap.
bool ReachOverlaps(const Kovan_Bounds& box, const Kovan_Botanical_Affector& affector) {
  const Kovan_Vector3& c = affector.m_xPosition;
  const float r = affector.m_fRadius;
  return box.maxX >= c.x - r && box.minX <= c.x + r && box.maxY >= c.y - r && box.minY <= c.y + r &&
         box.maxZ >= c.z - r && box.minZ <= c.z + r;
}

// The version word; false (nothing more read) when it is newer than ours.
bool ReadVersion(Kovan_Stream& stream, uint32_t newest, uint32_t* version) {
  stream.ReadUInt32(*version);
  return !stream.IsInError() && *version <= newest;
}

}  // namespace

void Kovan_Botanical_InitAffectors() {
  Pools& p = ThePools();
  p.m_pxAffectors = std::make_unique<AffectorPool>();
  p.m_pxWind = std::make_unique<WindPool>();
  p.m_xWind = {};
}

void Kovan_Botanical_ClearAffectors() {
  Pools& p = ThePools();
  if (p.m_pxAffectors != nullptr) p.m_pxAffectors->Clear();
  if (p.m_pxWind != nullptr) p.m_pxWind->Clear();
  p.m_xWind = {};
}

void Kovan_Botanical_DestroyAffectors() {
  Pools& p = ThePools();
  p.m_pxAffectors.reset();
  p.m_pxWind.reset();
  p.m_xWind.m_iActive = p.m_xWind.m_iActiveWind = p.m_xWind.m_iActiveAffectors = 0;
}

int32_t Kovan_Botanical_CreateAffector() { return Create(ThePools().m_pxAffectors.get()); }

void Kovan_Botanical_FreeAffector(int32_t handle) {
  if (ThePools().m_pxAffectors != nullptr) ThePools().m_pxAffectors->Release(handle);
}

Kovan_Botanical_Affector* Kovan_Botanical_GetAffector(int32_t handle) {
  return Find(ThePools().m_pxAffectors.get(), handle);
}

int32_t Kovan_Botanical_CreateWindSource() { return Create(ThePools().m_pxWind.get()); }

void Kovan_Botanical_FreeWindSource(int32_t handle) {
  if (ThePools().m_pxWind != nullptr) ThePools().m_pxWind->Release(handle);
}

Kovan_Botanical_WindSource* Kovan_Botanical_GetWindSource(int32_t handle) {
  return Find(ThePools().m_pxWind.get(), handle);
}

void Kovan_Botanical_UpdateWind(float dt) {
  Pools& p = ThePools();
  Kovan_Botanical_Wind& wind = p.m_xWind;
  // Counts and strength are rebuilt from zero on each call, while the phase carries over, so the
  // noise moves on from where it stood.
  wind.m_iActive = wind.m_iActiveWind = wind.m_iActiveAffectors = 0;
  wind.m_fStrength = 0.0f;
  if (p.m_pxAffectors != nullptr) {
    p.m_pxAffectors->ForEach([&wind](int32_t, const Kovan_Botanical_Affector& affector) {
      if (Active(affector.m_uFlags)) ++wind.m_iActiveAffectors;
    });
  }
  float frequencies = 0.0f;
  if (p.m_pxWind != nullptr) {
    p.m_pxWind->ForEach([&wind, &frequencies](int32_t, const Kovan_Botanical_WindSource& source) {
      if (!Active(source.m_uFlags)) return;
      wind.m_fStrength += source.m_fStrength;
      frequencies += source.m_fFrequency;
      ++wind.m_iActiveWind;
    });
  }
  wind.m_iActive = wind.m_iActiveAffectors + wind.m_iActiveWind;
  // Strengths add up but frequencies are averaged: with two active sources at 1 and 3 and a dt of
  // 0.02, the phase moves by 0.02 * 2 = 0.04. Testing the count first avoids a division by zero.
  wind.m_fPhase += wind.m_iActiveWind > 0 ? dt * (frequencies / static_cast<float>(wind.m_iActiveWind)) : dt;
}

const Kovan_Botanical_Wind& Kovan_Botanical_GetWind() { return ThePools().m_xWind; }

int32_t Kovan_Botanical_GatherAffectors(const Kovan_Bounds& box, int32_t capacity,
                                        const Kovan_Botanical_Affector** out) {
  int32_t count = 0;
  AffectorPool* pool = ThePools().m_pxAffectors.get();
  if (pool == nullptr) return 0;
  // The callback has no way to end the walk, so once a match is found beyond capacity this flag
  // makes the remaining visits return at once.
  bool full = false;
  pool->ForEach([&](int32_t, const Kovan_Botanical_Affector& affector) {
    if (full || !Active(affector.m_uFlags) || !ReachOverlaps(box, affector)) return;
    if (count >= capacity) {
      full = true;
      return;
    }
    // Stores an address, not a copy, so the list must be used before the record is freed or the
    // pools are cleared.
    out[count++] = &affector;
  });
  return count;
}

Kovan_Vector3 Kovan_Botanical_AffectorForce(const Kovan_Vector3& point, float extraReach,
                                            const Kovan_Botanical_Affector* const* affectors, int32_t count) {
  Kovan_Vector3 force;
  for (int32_t i = 0; i < count; ++i) {
    const Kovan_Botanical_Affector& affector = *affectors[i];
    const Kovan_Vector3 d = point - affector.m_xPosition;
    const float l = d.Length();
    if (l > affector.m_fRadius + extraReach) continue;
    // At distance 2 from a radius of 4 the falloff is 0.5, so strength 10 pushes with 5. Between
    // the radius and the extra reach the term is negative and fmax makes it 0; it also turns the
    // NaN of 0 / 0 (zero radius, point at the centre) into 0.
    const float falloff = std::fmax(0.0f, 1.0f - l / affector.m_fRadius);
    // Exactly at the centre there is no direction: d stays the zero vector, which avoids dividing
    // by zero and adds no force.
    const Kovan_Vector3 direction = l > 0.0f ? d * (1.0f / l) : d;
    force = force + direction * (affector.m_fStrength * falloff);
  }
  return force;
}

Kovan_Vector3 Kovan_Botanical_WindForce(const Kovan_Vector3& point) {
  const Kovan_Botanical_Wind& wind = ThePools().m_xWind;
  if (wind.m_fStrength == 0.0f) return {};
  return Kovan_Noise_Field3D(point, wind.m_fPhase) * wind.m_fStrength;
}

bool Kovan_Botanical_ReadAffector(Kovan_Stream& stream, Kovan_Botanical_Affector* affector) {
  uint32_t version = 0;
  if (!ReadVersion(stream, kKovanAffectorRecordVersion, &version)) return false;
  // Filled as a local first, so a stream that fails halfway leaves the caller's record untouched.
  Kovan_Botanical_Affector read;
  stream.ReadVector3(read.m_xPosition)
      .ReadFloat(read.m_fRadius)
      .ReadFloat(read.m_fStrength)
      .ReadUInt32(read.m_uFlags);
  if (stream.IsInError()) return false;
  *affector = read;
  return true;
}

bool Kovan_Botanical_WriteAffector(Kovan_Stream& stream, const Kovan_Botanical_Affector& affector) {
  stream.WriteUInt32(kKovanAffectorRecordVersion)
      .WriteVector3(affector.m_xPosition)
      .WriteFloat(affector.m_fRadius)
      .WriteFloat(affector.m_fStrength)
      .WriteUInt32(affector.m_uFlags);
  return !stream.IsInError();
}

bool Kovan_Botanical_ReadWindSource(Kovan_Stream& stream, Kovan_Botanical_WindSource* source) {
  uint32_t version = 0;
  if (!ReadVersion(stream, kKovanWindRecordVersion, &version)) return false;
  Kovan_Botanical_WindSource read;
  stream.ReadFloat(read.m_fStrength).ReadUInt32(read.m_uFlags);
  // The frequency comes last in the stream, so an older record is simply shorter and the member
  // default of 1 stays in place.
  if (version >= 2) stream.ReadFloat(read.m_fFrequency);
  if (stream.IsInError()) return false;
  *source = read;
  return true;
}

bool Kovan_Botanical_WriteWindSource(Kovan_Stream& stream, const Kovan_Botanical_WindSource& source) {
  stream.WriteUInt32(kKovanWindRecordVersion)
      .WriteFloat(source.m_fStrength)
      .WriteUInt32(source.m_uFlags)
      .WriteFloat(source.m_fFrequency);
  return !stream.IsInError();
}
