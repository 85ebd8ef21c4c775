#pragma once
// Physics props: a model whose body is a ragdoll, owned by game objects (corpses,
// gibs) or by a physics prop client entity. Each frame the prop moves its owner to the
// ragdoll's root bone and, for a prop with a settle time, starts the prop's lifetime
// once the ragdoll has slept that long without a break; a finished lifetime destroys
// the prop and its ragdoll, the model fading out on the way. Main thread only.

#include <cstdint>

class Kovan_Animation_HierarchyInstance;
class Kovan_Physics_Ragdoll;
class Kovan_PlacedClientEntity;

inline constexpr uint32_t kKovanPhysicsPropTimed = 1u << 5;
inline constexpr uint16_t kKovanPhysicsPropClientType = 37;

class Kovan_PhysicsProp {
 public:
  // The ragdoll of the prop's handle; null for -1 or a handle not in use.
  Kovan_Physics_Ragdoll* GetBody() const;
  // The frame's work (see above); the prop may be destroyed by it.
  void Update(Kovan_Animation_HierarchyInstance* instance, float frameTime);

  uint32_t m_uId = 0;
  int32_t m_iRagdoll = -1;
  uint32_t m_uOwnerEntity = 999;
  uint32_t m_uFlags = kKovanPhysicsPropTimed;
  float m_fLifetime = 10.0f;
  float m_fRemaining = -1.0f;  // -1: not running
  float m_fSettleTime = -1.0f;
  float m_fSettleCountdown = -1.0f;

 private:
  void Settle(const Kovan_Physics_Ragdoll* ragdoll, float frameTime);
};

// A new prop of the ragdoll, owned by the entity (999 none); its id, 0 when memory runs
// out.
uint32_t Kovan_PhysicsProp_Create(int32_t ragdoll, uint32_t ownerEntity);
Kovan_PhysicsProp* Kovan_PhysicsProp_Find(uint32_t id);
// With `destroyBody` the ragdoll goes too.
void Kovan_PhysicsProp_Destroy(uint32_t id, bool destroyBody);
// Every prop, and its ragdoll (the world's reset and shutdown, before the ragdolls go).
void Kovan_PhysicsProp_DestroyAll();
int32_t Kovan_PhysicsProp_Count();
