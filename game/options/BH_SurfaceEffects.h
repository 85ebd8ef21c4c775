#pragma once
// Surface effects: what plays when something strikes a surface or a foot touches the
// ground (a sound, a decal, up to two particle effects and, for the local player, a pad
// vibration), chosen by the level data's impact and contact tables and described by a
// property set of the category "SurfaceEffects".
//
// Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"

class BH_ImpactModel;

inline constexpr uint32_t kBHSurfaceEffectCategory = 0xAD905FB5u;
inline constexpr uint32_t kBHNoEntityId = 999;

struct BH_SurfaceEffect {
  uint32_t m_uId = 0;
  uint32_t m_uSound = 0;
  int32_t m_iDecal = 0;
  uint32_t m_uPrimaryPfx = 0;
  uint32_t m_uSecondaryPfx = 0;
  uint32_t m_uExplosion = 0;
  uint32_t m_uVibration = 0;

  // The record of an effect id; empty for 0 or an id without a property set. Of the
  // numbered particle keys (01, 02, ...) one is picked at random; without a key 01 the
  // plain key is used.
  void Load(uint32_t id);
};

// What an effect sets off in the world: by default the decals and particles of the
// effects library, the game's explosions and the audio events; tests record instead.
class BH_SurfaceEffectSink {
 public:
  virtual ~BH_SurfaceEffectSink() = default;
  virtual void PlaySound(uint32_t sound, const Kovan_Vector3& position, float volume, int32_t* handle);
  virtual void StopSound(int32_t* handle);
  virtual void PlaceDecal(int32_t decalSet, const Kovan_Vector3& position, const Kovan_Vector3& normal);
  virtual void SpawnParticles(uint32_t effect, const Kovan_Vector3& position, const Kovan_Vector3& normal);
  virtual void Detonate(uint32_t explosion, const Kovan_Vector3& position, const Kovan_Vector3& normal,
                        uint32_t instigator);
  // A particle effect facing along `normal` that can be attached afterwards, with the
  // spawn flags and a user value; -1 when none was made (the default makes none).
  virtual int32_t SpawnAttachable(uint32_t effect, const Kovan_Vector3& position, const Kovan_Vector3& normal,
                                  uint32_t flags, uint32_t user);
  // The spawned effect carried by the model's bone at the bone-relative placement; false
  // when it could not be attached.
  virtual bool AttachToBone(int32_t spawned, BH_ImpactModel& model, int32_t bone,
                            const Kovan_Transform& placement);
};
void BH_SurfaceEffects_SetSink(BH_SurfaceEffectSink* sink);  // null: the default
BH_SurfaceEffectSink& BH_SurfaceEffects_GetSink();

uint32_t BH_SurfaceEffects_FindContact(uint32_t contactKind, uint32_t surfaceType);

// A running sound in `soundHandle` stops first, whether or not the effect has a sound.
// Only an entity that is the local player's vibrates, and only with the setting on.
void BH_SurfaceEffect_Play(uint32_t id, const Kovan_Vector3& position, const Kovan_Vector3& normal,
                           float volume, uint32_t entity, int32_t* soundHandle);
// The same for a loaded effect whose particles the caller places itself.
void BH_SurfaceEffect_PlayAllButParticles(const BH_SurfaceEffect& effect, const Kovan_Vector3& position,
                                          const Kovan_Vector3& normal, float volume, uint32_t entity,
                                          int32_t* soundHandle);
void BH_SurfaceEffects_PlayImpact(uint32_t surfaceType, uint32_t impactKind, const Kovan_Vector3& position,
                                  const Kovan_Vector3& normal, float volume, uint32_t entity);
void BH_SurfaceEffects_PlayContact(uint32_t contactKind, uint32_t surfaceType, const Kovan_Vector3& position,
                                   const Kovan_Vector3& normal, float volume, int32_t* soundHandle);
// The explosion of the impact effect of a surface type (not the effect's sound, decal or
// particles); false when there is none.
bool BH_SurfaceEffects_ImpactExplosionOn(uint32_t surfaceType, uint32_t impactKind,
                                         const Kovan_Vector3& position, const Kovan_Vector3& normal,
                                         uint32_t instigator);
