#pragma once
// BH_KillBlood: the blood spurt of a finishing move, shown on every machine while the
// attacker plays its side. The move names a spurt animation of the "KillBlood" model and a
// particle effect: the model plays the animation at the move's place, and the effect,
// spawned at the model's "blood" marker, follows the marker and sprays only while the
// animation raises its spray event (bit 26). Main thread only.

#include <cstdint>
#include <memory>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

class Kovan_Animation_HierarchyInstance;

inline constexpr uint32_t kBHKillBloodSprayEvent = 1u << 26;

class BH_KillBlood {
 public:
  BH_KillBlood();
  ~BH_KillBlood();
  BH_KillBlood(const BH_KillBlood&) = delete;
  BH_KillBlood& operator=(const BH_KillBlood&) = delete;

  // One frame of `dt` seconds of the spurt `animation` with the particle `effect` (0 none)
  // at the move's place, spawned in the name of `source`. False when there is nothing to
  // show: no animation, or no "KillBlood" model to play it.
  bool Update(uint32_t animation, uint32_t effect, const Kovan_Vector3& at, const Kovan_Matrix33& turn, float dt,
              uint32_t source);
  // The move is over: the model goes and the effect is killed.
  void Stop();

  bool HasModel() const { return m_pxModel != nullptr; }
  // The live effect's handle (0 none), and where the marker last stood.
  uint32_t GetEffect() const { return m_uEffect; }
  const Kovan_Vector3& GetPoint() const { return m_xPoint; }
  bool IsSpraying() const { return m_bSpraying; }

 private:
  bool ReadMarker();
  void FollowWithEffect(uint32_t effect, uint32_t source);

  std::unique_ptr<Kovan_Animation_HierarchyInstance> m_pxModel;
  uint32_t m_uEffect = 0;
  Kovan_Vector3 m_xPoint;
  Kovan_Matrix33 m_xOrientation = Kovan_Matrix33::Identity();
  bool m_bSpraying = false;
};
