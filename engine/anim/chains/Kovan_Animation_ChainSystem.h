#pragma once
// The chains of one model instance: fades them by camera distance and by the owner's
// fade in and out, lowers the model's root when a planted foot must reach lower than
// the animation puts it, and runs each chain's solve and write-back once per advance,
// right after the pose's last bone (the owner calls Update then).

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

class Kovan_Animation_DynamicChain;
class Kovan_Animation_HierarchyInstance;

class Kovan_Animation_ChainSystem {
 public:
  enum FadeState : int32_t { kOff = 0, kFadingIn = 1, kOn = 2, kFadingOut = 3 };

  Kovan_Animation_ChainSystem() = default;
  ~Kovan_Animation_ChainSystem();
  Kovan_Animation_ChainSystem(const Kovan_Animation_ChainSystem&) = delete;
  Kovan_Animation_ChainSystem& operator=(const Kovan_Animation_ChainSystem&) = delete;

  void AddChain(Kovan_Animation_DynamicChain* chain);
  void RemoveChain(Kovan_Animation_DynamicChain* chain);
  // Deletes the chains it owns (flag bit 7) and resets the others.
  void ClearChains();
  void Reset();
  void FadeIn(float seconds);
  void FadeOut(float seconds);
  void Update(Kovan_Animation_HierarchyInstance& instance);
  Kovan_Animation_DynamicChain* GetFirstChain() const { return m_pxChains; }

  float m_fWeight = 1.0f;
  float m_fFadeNear = 200.0f;
  float m_fFadeFar = 250.0f;
  Kovan_Vector3 m_xRootOffset;
  int32_t m_iFadeState = kOn;
  float m_fFadeValue = 1.0f;
  float m_fFadeDuration = 0.0f;
  float m_fRootDropLimit = 1.0f;

 private:
  void StepFade(float frameTime);
  // The drop the root-drop chains ask for; -1e30 when none does.
  float CollectDrop();
  void ApplyRootDrop(Kovan_Animation_HierarchyInstance& instance, float drop, float weight, float timeScale);

  Kovan_Animation_DynamicChain* m_pxChains = nullptr;
};

// A chain system made from the IK template of that name hash; null without one.
Kovan_Animation_ChainSystem* Kovan_Animation_ChainSystem_CreateFromTemplate(uint32_t templateHash,
                                                                           Kovan_Animation_HierarchyInstance& instance);
