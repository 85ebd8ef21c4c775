#pragma once
// Type 0x8047: a piece an explosion throws, on every machine that shows the explosion and
// on no other (it has no server side and is never sent). It flies on a ballistic path
// through the static level, spinning; a hard contact (the velocity changing by at least
// 0.3 squared in one step) leaves the template's decal the first time and, once it is no
// longer falling fast, lays it flat at rest; it fades over its last half second and
// deletes itself. A secondary piece (decided when made: generation below 2, the template's
// switch on and its chance drawn) does not fade but sets off the template's collision
// effect at its first hard contact or at the end of its life, one generation further.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/entity/Kovan_PlacedClientEntity.h"
#include "engine/world_types/Kovan_ModelRender.h"
#include "game/objects/BH_Explosion.h"

inline constexpr uint16_t kBHTypeExplosionDebris = 0x8047;
inline constexpr int32_t kBHDebrisLastSecondaryGeneration = 1;

class BH_ExplosionDebris : public Kovan_PlacedClientEntity {
 public:
  BH_ExplosionDebris(const Kovan_Vector3& position, const Kovan_Vector3& direction,
                     const BH_DebrisTemplate& debris, int32_t generation);
  ~BH_ExplosionDebris() override;

  void FrameUpdate() override;
  // The template's skin as a static shape where the piece is, turned as it spins and
  // scaled by GetDrawScale; a template without a skin draws nothing.
  void Render() override;
  const Kovan_Vector3& GetPositionRef() override { return m_xPosition; }
  const Kovan_Matrix33& GetOrientationRef() override { return m_xOrientation; }
  bool GetPosition(Kovan_Vector3* position) override {
    *position = m_xPosition;
    return true;
  }

  // One step of `seconds` (FrameUpdate's with the frame time).
  void Step(float seconds);
  // The scale the piece is drawn at: its own, shrinking over its last half second unless
  // it is secondary.
  float GetDrawScale() const;

  const Kovan_Vector3& GetVelocity() const { return m_xVelocity; }
  void SetVelocity(const Kovan_Vector3& velocity) { m_xVelocity = velocity; }
  void SetLifetime(float seconds) { m_fLifetime = seconds; }
  float GetLifetime() const { return m_fLifetime; }
  bool IsImpacted() const { return m_bImpacted; }
  bool IsResting() const { return m_bResting; }
  bool IsSecondary() const { return m_bSecondary; }
  int32_t GetGeneration() const { return m_iGeneration; }
  int32_t GetDecalCount() const { return m_iDecals; }
  const Kovan_ModelRenderObject& GetRenderObject() const { return m_xRender; }

 private:
  bool OnHardContact(const Kovan_Vector3& before, const Kovan_Vector3& moved);
  void LayFlat();
  void FollowTrail();
  void StopTrail();
  void SpawnSecondaryEffect();
  void Expire();

  BH_DebrisTemplate m_xTemplate;
  Kovan_ModelRenderObject m_xRender;
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xVelocity;
  float m_afAngles[3] = {0.0f, 0.0f, 0.0f};
  Kovan_Matrix33 m_xOrientation = Kovan_Matrix33::Identity();
  Kovan_Vector3 m_xSpin;
  Kovan_Vector3 m_xDirection;
  float m_fLifetime = 0.0f;
  float m_fScale = 1.0f;
  uint32_t m_uTrail = 0;
  bool m_bImpacted = false;
  bool m_bResting = false;
  bool m_bSecondary = false;
  int32_t m_iGeneration = 0;
  int32_t m_iDecals = 0;
};

// The pieces alive on this machine.
int32_t BH_ExplosionDebris_Count();
