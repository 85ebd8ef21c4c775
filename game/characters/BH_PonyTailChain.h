#pragma once
// A character's pony tail: a short chain of simulated points (Verlet steps with damping and
// a constant pull upwards, distance constraints, a pull back towards the rest shape) whose
// first two points follow the skeleton and whose last two are pushed out of spheres on the
// head, chest and collar bones. It runs as an engine dynamic chain: the target step builds
// the chain once, the solve step runs one simulation step a frame.

#include <cstdint>

#include "engine/anim/chains/Kovan_Animation_DynamicChain.h"
#include "engine/core/math/Kovan_Matrix.h"

class Kovan_Animation_HierarchyInstance;

inline constexpr int32_t kBHPonyTailMostPoints = 12;
inline constexpr int32_t kBHPonyTailMostConstraints = 32;
inline constexpr int32_t kBHPonyTailSpheres = 4;
inline constexpr int32_t kBHPonyTailIterations = 5;

// What a step reads of the model: the "pony_tail" marker's turn and the spheres' centres.
struct BH_PonyTailFrame {
  Kovan_Matrix33 m_xMarkerRotation;
  Kovan_Vector3 m_axSphereCentres[kBHPonyTailSpheres];
  bool m_abSphereFound[kBHPonyTailSpheres] = {};
};

struct BH_PonyTailConstraint {
  bool m_bDisabled = false;
  int32_t m_iA = 0;
  int32_t m_iB = 0;
  float m_fRestLength = 0.0f;
};

class BH_PonyTailChain : public Kovan_Animation_DynamicChain {
 public:
  // The bone list ends with -1; at most 12 bones are simulated.
  explicit BH_PonyTailChain(const int32_t* bones);

  void SetModel(Kovan_Animation_HierarchyInstance* model) { m_pxModel = model; }
  // The whole chain runs only while simulation is on (a setting shared by all chains).
  static void SetSimulationEnabled(bool on);
  static void SetSphereCollisionsEnabled(bool on);
  // Radius of sphere i ("sphere_head", "sphere_chest", "sphere_clav_l", "sphere_clav_r").
  static float GetSphereRadius(int32_t sphere);

  // Builds the chain the first time (false with simulation off).
  bool UpdateTarget() override;
  // One simulation step in the first solve pass of a frame (the later passes change nothing).
  bool Constrain() override;
  // The chain has no reach target of its own.
  bool SolveTwoBone() override { return true; }

  bool Initialise();
  // One step of `dt` seconds against the model's frame.
  void Step(float dt, const BH_PonyTailFrame& frame);
  // Reads the marker and spheres from the model (false without a model or marker).
  bool ReadFrame(BH_PonyTailFrame* frame) const;

  int32_t GetPointCount() const { return m_iPointCount; }
  int32_t GetConstraintCount() const { return m_iConstraintCount; }
  const Kovan_Vector3& GetPoint(int32_t i) const { return m_axCurrent[i]; }
  const Kovan_Vector3& GetVelocity(int32_t i) const { return m_axVelocity[i]; }
  void SetPoint(int32_t i, const Kovan_Vector3& point) { m_axCurrent[i] = m_axPrevious[i] = point; }

 private:
  void PinSkeletonPoints(int32_t count);
  void PushOutOfSpheres(const BH_PonyTailFrame& frame);
  void WriteBack();

  Kovan_Animation_HierarchyInstance* m_pxModel = nullptr;
  BH_PonyTailConstraint m_axConstraints[kBHPonyTailMostConstraints];
  int32_t m_iConstraintCount = 0;
  int32_t m_iPointCount = 0;
  Kovan_Vector3 m_axCurrent[kBHPonyTailMostPoints];
  Kovan_Vector3 m_axPrevious[kBHPonyTailMostPoints];
  Kovan_Vector3 m_axVelocity[kBHPonyTailMostPoints];
  Kovan_Vector3 m_axRestOffsets[4];
  uint32_t m_uSteppedFrame = 0;
  bool m_bStepped = false;
};
