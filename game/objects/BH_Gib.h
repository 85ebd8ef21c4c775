#pragma once
// Type 0x800B: a severed body part lying in the world for a while, on each machine that
// shows it (no server side, never sent). Its model is moved by a physics prop when the
// model has a ragdoll template that fits it, else by a small dynamic body of its own:
// the model's bounds, or a cube of 0.04 without them. Damage outcomes (0x808B) push it.
// A gib with a prop fades with the prop (20 s of rest, then 10 s) and goes with it; one
// with a body counts its rest while the body sleeps, fades from 20 s to 30 s after
// coming to rest and deletes itself; one that keeps moving never fades.

#include <cstdint>
#include <memory>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/entity/Kovan_PlacedClientEntity.h"
#include "engine/world/volume/Kovan_BoxVolume.h"

class Kovan_Animation_HierarchyInstance;
class Kovan_Physics_Object;
class Kovan_Physics_RagdollTemplate;
class Kovan_PropertySet;

inline constexpr uint16_t kBHTypeGib = 0x800B;
inline constexpr float kBHGibRestSeconds = 20.0f;
inline constexpr float kBHGibFadeSeconds = 10.0f;
inline constexpr int32_t kBHGibMaxEffects = 16;

// A particle effect on a marker of the gib's model (a blood trail).
struct BH_GibEffect {
  uint32_t m_uEffect = 0;
  uint32_t m_uMarker = 0;
};

// The set's numbered texts "GibPFXEffect1", ... and "GibPFXMarker1", ..., paired in
// order, at most 16; the count is that of the shorter run (0 without a set).
int32_t BH_GatherGibEffects(const Kovan_PropertySet* set, BH_GibEffect (&pairs)[kBHGibMaxEffects]);

// What a gib is made of. The template and model come from the model's resources; a
// template that does not fit the model, or none, gives the gib its own body. Each effect
// pair whose marker the model has rides on it.
struct BH_GibSpawn {
  uint32_t m_uSpareOwner = 999;  // the prop of this owner is kept to make room
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation = Kovan_Matrix33::Identity();
  Kovan_Vector3 m_xPropVelocity;
  Kovan_Vector3 m_xVelocity;  // the push at the position (x30 for a prop)
  uint32_t m_uModelHash = 0;
  const Kovan_Physics_RagdollTemplate* m_pxTemplate = nullptr;
  std::unique_ptr<Kovan_Animation_HierarchyInstance> m_xModel;
  const Kovan_Bounds* m_pxBounds = nullptr;
  BH_GibEffect m_axEffects[kBHGibMaxEffects];
  int32_t m_iEffectCount = 0;
};

class BH_Gib : public Kovan_PlacedClientEntity {
 public:
  BH_Gib(uint32_t guid, std::unique_ptr<Kovan_Animation_HierarchyInstance> model);
  ~BH_Gib() override;
  BH_Gib(const BH_Gib&) = delete;
  BH_Gib& operator=(const BH_Gib&) = delete;

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;

  // One update of `seconds`.
  void Step(float seconds);
  uint32_t GetPropId() const { return m_uPropId; }
  Kovan_Physics_Object* GetBody() const { return m_pxBody; }
  Kovan_Animation_HierarchyInstance* GetModel() const { return m_xModel.get(); }
  float GetRestTimer() const { return m_fRestTimer; }
  float GetAlpha() const;

 private:
  friend BH_Gib* BH_SpawnGib(BH_GibSpawn& spawn);
  bool MakeProp(const BH_GibSpawn& spawn);
  void MakeBody(const BH_GibSpawn& spawn);
  void Push(const Kovan_Vector3& impulse, const Kovan_Vector3& point);
  void AttachEffects(const BH_GibSpawn& spawn);

  std::unique_ptr<Kovan_Animation_HierarchyInstance> m_xModel;
  uint32_t m_uPropId = 0;
  Kovan_Physics_Object* m_pxBody = nullptr;
  Kovan_BoxVolume m_xBounds;
  float m_fRestTimer = 0.0f;
};

// The gib of the spawn, null without a model hash or model, or when memory runs out.
BH_Gib* BH_SpawnGib(BH_GibSpawn& spawn);
int32_t BH_Gib_Count();
