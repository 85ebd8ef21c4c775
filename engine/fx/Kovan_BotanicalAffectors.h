#pragma once
// What pushes the foliage about: affectors (spheres that bend plants away from their
// centre: explosions, placed affector entities) and wind sources (adding up to one global
// wind whose phase moves at their mean frequency; the wind at a point is a noise vector
// scaled by the summed strength). Both live in handle pools of blocks of 16 records from
// the effects' init to their shutdown; a reset empties them and makes every handle stale.
// Owners (the affector and wind-source entities, explosions) create, change and free their
// records on the main thread; the foliage jobs only read them while the main thread waits.

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Vector.h"

class Kovan_Stream;

inline constexpr uint32_t kKovanBotanicalActive = 1u << 0;
inline constexpr int32_t kKovanBotanicalPoolBlock = 16;
// The record forms the entities read and write.
inline constexpr uint32_t kKovanAffectorRecordVersion = 1;
inline constexpr uint32_t kKovanWindRecordVersion = 2;

struct Kovan_Botanical_Affector {
  Kovan_Vector3 m_xPosition;
  float m_fRadius = 1.0f;                     // the force is 0 at and beyond it
  float m_fStrength = 1.0f;                   // the force at the centre
  uint32_t m_uFlags = kKovanBotanicalActive;  // bits other than "active" are the owner's
};

struct Kovan_Botanical_WindSource {
  uint32_t m_uFlags = kKovanBotanicalActive;
  float m_fStrength = 1.0f;
  float m_fFrequency = 1.0f;
};

// What the last Kovan_Botanical_UpdateWind counted and where the wind's phase stands.
struct Kovan_Botanical_Wind {
  float m_fStrength = 0.0f;
  float m_fPhase = 0.0f;  // never wrapped
  int32_t m_iActive = 0;
  int32_t m_iActiveWind = 0;
  int32_t m_iActiveAffectors = 0;
};

// Both pools made empty, the wind zeroed.
void Kovan_Botanical_InitAffectors();
// Every record freed (handles stale), the wind zeroed.
void Kovan_Botanical_ClearAffectors();
void Kovan_Botanical_DestroyAffectors();

// -1 without pools or when no block can be allocated.
int32_t Kovan_Botanical_CreateAffector();
void Kovan_Botanical_FreeAffector(int32_t handle);
// Null for -1 or a handle that is not allocated.
Kovan_Botanical_Affector* Kovan_Botanical_GetAffector(int32_t handle);
int32_t Kovan_Botanical_CreateWindSource();
void Kovan_Botanical_FreeWindSource(int32_t handle);
Kovan_Botanical_WindSource* Kovan_Botanical_GetWindSource(int32_t handle);

// Once a frame with the frame's game delta (0 while paused): counts the active records and
// advances the phase by dt times the active sources' mean frequency (dt without any).
void Kovan_Botanical_UpdateWind(float dt);
const Kovan_Botanical_Wind& Kovan_Botanical_GetWind();

// The active affectors whose cube of reach overlaps the box, newest block first; the walk
// stops at the first one beyond `capacity`. Returns how many were written.
int32_t Kovan_Botanical_GatherAffectors(const Kovan_Bounds& box, int32_t capacity,
                                        const Kovan_Botanical_Affector** out);
// strength x (1 - l / radius) away from each centre within its radius (l the distance);
// `extraReach` only widens the test, so nothing beyond a radius pushes.
Kovan_Vector3 Kovan_Botanical_AffectorForce(const Kovan_Vector3& point, float extraReach,
                                            const Kovan_Botanical_Affector* const* affectors, int32_t count);
// The noise field at the point and the wind's phase, times the wind's strength (0 when still).
Kovan_Vector3 Kovan_Botanical_WindForce(const Kovan_Vector3& point);

// The record forms. A reader that meets a newer version than its own reads nothing more,
// keeps the record as it was and returns false (so the entity ends its own record there);
// false too when the stream fails.
bool Kovan_Botanical_ReadAffector(Kovan_Stream& stream, Kovan_Botanical_Affector* affector);
bool Kovan_Botanical_WriteAffector(Kovan_Stream& stream, const Kovan_Botanical_Affector& affector);
// Versions 0 and 1 carry no frequency: it becomes 1.
bool Kovan_Botanical_ReadWindSource(Kovan_Stream& stream, Kovan_Botanical_WindSource* source);
bool Kovan_Botanical_WriteWindSource(Kovan_Stream& stream, const Kovan_Botanical_WindSource& source);
