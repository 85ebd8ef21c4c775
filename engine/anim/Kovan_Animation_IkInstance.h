#pragma once
// Kovan_Animation_IkInstance: an instance that, after its pose is evaluated, turns a
// chain of two or three bones and an end bone by two pairs of aim angles about the
// reference bone's axes: the chain bones take 10 %, 30 % and 60 % of the chain angles,
// the end bone the whole of the end angles. A deriving class names the bones.

#include <cstdint>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"

// Bone indices into slot 0: 2, 3, 4 the chain (4 may be -1), 5 the reference bone, 6
// the end bone; 0 and 1 are not read by the solver.
struct Kovan_Animation_IkSetup {
  int32_t m_aiBones[7] = {-1, -1, -1, -1, -1, -1, -1};
};

class Kovan_Animation_IkInstance : public Kovan_Animation_HierarchyInstance {
 public:
  explicit Kovan_Animation_IkInstance(uint32_t hierarchyHash);
  explicit Kovan_Animation_IkInstance(const char* hierarchyName);

  void ClearIkAngles() {
    m_xChainAngles = {};
    m_xEndAngles = {};
  }
  virtual const Kovan_Animation_IkSetup* GetIkSetup() const = 0;
  // The base copy; the angles too when the source is a limb-IK instance.
  void CopyFrom(const Kovan_Animation_HierarchyInstance& source, bool rebind, bool copyAttachments) override;

  Kovan_Vector3 m_xChainAngles;  // x about the reference X axis, y about Y; z kept
  Kovan_Vector3 m_xEndAngles;

 protected:
  void PostProcessPose() override;
};
