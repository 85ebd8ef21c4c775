#pragma once
// BH_CollisionProxies: up to four kinematic bodies that follow bones of a game object's
// model, so that shots and bodies meet the parts of an animated object (a swinging
// arm, a turning turret) rather than one box about it. Each slot names a bone; an
// enabled slot gets a body whose shape is that bone's box in the skeleton. The server
// object and the client object each keep a set (a client needs them on machines that do
// not run the server side).

#include <cstdint>
#include <memory>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/volume/Kovan_BoxVolume.h"

class Kovan_Animation_Hierarchy;
class Kovan_ModelInstance;
class Kovan_Physics_Object;

inline constexpr int32_t kBHProxyCount = 4;

// What a refresh needs to know of its object.
struct BH_ProxyOwner {
  uint32_t guid = 999;
  bool active = false;
  // The object's skeleton; null when it has none.
  const Kovan_Animation_Hierarchy* skeleton = nullptr;
  // The shape a slot falls back to when its bone has no box; null: no shape at all.
  const Kovan_BoxVolume* fallback = nullptr;
};

class BH_CollisionProxies {
 public:
  BH_CollisionProxies() = default;
  ~BH_CollisionProxies();
  BH_CollisionProxies(const BH_CollisionProxies&) = delete;
  BH_CollisionProxies& operator=(const BH_CollisionProxies&) = delete;

  void Set(int32_t slot, int32_t bone, bool enabled);
  void SetBone(int32_t slot, int32_t bone) { m_aiBones[slot] = bone; }
  // Enables each slot whose bone index is above 0 and that has no body yet, giving it a
  // body; true when one was made.
  bool EnableNamedBones(uint32_t guid);

  // Bodies of disabled slots (all slots with `rebuild`, or while the object is not
  // active) are destroyed; enabled slots of an active object get a body and the bone's
  // box. A bone without a box is retried on the next frames, at most ten times.
  void Refresh(const BH_ProxyOwner& owner, bool rebuild);
  // Moves each body to its bone's world transform in the model's pose, evaluating the
  // pose when it has not been; to the model's place and `orientation` when the bone
  // cannot be had at all (its orientation kept when `orientation` is null).
  void Follow(Kovan_ModelInstance& model, const Kovan_Matrix33* orientation);

  const int32_t* GetBones() const { return m_aiBones; }
  bool IsEnabled(int32_t slot) const { return m_abEnabled[slot]; }
  Kovan_Physics_Object* GetBody(int32_t slot) const { return m_apxBodies[slot]; }
  bool IsReady() const { return m_bReady; }
  uint32_t GetRetries() const { return m_uRetries; }

 private:
  void Destroy(int32_t slot);
  bool MakeBody(int32_t slot, uint32_t guid);
  // The bone's box shape, built once; null when the skeleton gives the bone no box.
  const Kovan_BoxVolume* BoneShape(int32_t slot, const Kovan_Animation_Hierarchy* skeleton);

  Kovan_Physics_Object* m_apxBodies[kBHProxyCount] = {nullptr, nullptr, nullptr, nullptr};
  int32_t m_aiBones[kBHProxyCount] = {0, 0, 0, 0};
  bool m_abEnabled[kBHProxyCount] = {false, false, false, false};
  std::unique_ptr<Kovan_BoxVolume> m_apxShapes[kBHProxyCount];
  uint32_t m_uRetries = 0;
  bool m_bReady = false;
};
