/*
 * Runs the dynamic chains of an instance, weighted by camera distance and the system's own weight.
 * Update captures the chains, makes a first pass over their targets to find how far the root
 * should shift, applies that shift to pose and chains, and then solves and applies the chains that
 * are not idle. Chains form a list linked through the chains themselves; clearing it deletes the
 * owned ones and resets the rest.
 */
#include "engine/anim/chains/Kovan_Animation_ChainSystem.h"

#include <algorithm>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Pose.h"
#include "engine/anim/chains/Kovan_Animation_DynamicChain.h"
#include "engine/anim/chains/Kovan_Animation_IkTemplate.h"

namespace {

// Compared with a squared length, so it stands for an offset of 1e-5.
constexpr float kRootOffsetEpsilon = 1e-10f;
constexpr float kSmallestDrop = 0.01f;
constexpr float kRootFollowRate = 0.2f;

}  // namespace

Kovan_Animation_ChainSystem::~Kovan_Animation_ChainSystem() { ClearChains(); }

// A chain already in the list keeps its place; a new one goes to the end. The link lives in the
// chain, so a chain can be in only one system at a time.
void Kovan_Animation_ChainSystem::AddChain(Kovan_Animation_DynamicChain* chain) {
  Kovan_Animation_DynamicChain** link = &m_pxChains;
  for (; *link != nullptr; link = &(*link)->m_pxNextChain) {
    if (*link == chain) return;
  }
  chain->m_pxNextChain = nullptr;
  *link = chain;
}

// Only unlinks: the chain is neither reset nor deleted, even when it is flagged as owned.
void Kovan_Animation_ChainSystem::RemoveChain(Kovan_Animation_DynamicChain* chain) {
  for (Kovan_Animation_DynamicChain** link = &m_pxChains; *link != nullptr; link = &(*link)->m_pxNextChain) {
    if (*link != chain) continue;
    *link = chain->m_pxNextChain;
    chain->m_pxNextChain = nullptr;
    return;
  }
}

void Kovan_Animation_ChainSystem::ClearChains() {
  Kovan_Animation_DynamicChain* chain = m_pxChains;
  m_pxChains = nullptr;
  while (chain != nullptr) {
    Kovan_Animation_DynamicChain* next = chain->m_pxNextChain;
    chain->m_pxNextChain = nullptr;
    if (chain->HasFlag(kKovanChainOwned)) {
      delete chain;
    } else {
      chain->Reset();
    }
    chain = next;
  }
}

void Kovan_Animation_ChainSystem::Reset() {
  m_xRootOffset = {};
  ClearChains();
}

// The duration covers the full way from 0 to 1, so a fade-out turned round at 0.4 with 1 s needs
// 0.6 s. When already fully on, only the duration changes.
void Kovan_Animation_ChainSystem::FadeIn(float seconds) {
  m_fFadeDuration = seconds;
  if (m_iFadeState != kOn) m_iFadeState = kFadingIn;
}

void Kovan_Animation_ChainSystem::FadeOut(float seconds) {
  m_fFadeDuration = seconds;
  if (m_iFadeState != kOff) m_iFadeState = kFadingOut;
}

void Kovan_Animation_ChainSystem::StepFade(float frameTime) {
  if (m_iFadeState == kFadingIn) {
    m_fFadeValue = m_fFadeDuration > 0.0f ? m_fFadeValue + frameTime / m_fFadeDuration : 1.0f;
    if (m_fFadeValue >= 1.0f) {
      m_fFadeValue = 1.0f;
      m_iFadeState = kOn;
    }
  } else if (m_iFadeState == kFadingOut) {
    m_fFadeValue = m_fFadeDuration > 0.0f ? m_fFadeValue - frameTime / m_fFadeDuration : 0.0f;
    if (m_fFadeValue <= 0.0f) {
      m_fFadeValue = 0.0f;
      m_iFadeState = kOff;
    }
  }
}

// Returns the largest difference, or -1e30 when no chain asks for one, which fails the threshold
// test in Update.
float Kovan_Animation_ChainSystem::CollectDrop() {
  float drop = -1e30f;
  for (Kovan_Animation_DynamicChain* chain = m_pxChains; chain != nullptr; chain = chain->m_pxNextChain) {
    Kovan_Vector3 target;
    if (!chain->UpdateTargetAndFade(&target, nullptr, true)) {
      chain->SetTargetWeight(0.0f, false);
      continue;
    }
    if (chain->IsIdle()) continue;
    if (chain->HasFlag(kKovanChainRootDrop) && chain->GetTail() != nullptr) {
      drop = std::max(drop, target.y - chain->GetTail()->m_xPosition.y);
    }
  }
  return drop;
}

void Kovan_Animation_ChainSystem::ApplyRootDrop(Kovan_Animation_HierarchyInstance& instance, float drop, float weight,
                                                float timeScale) {
  // Beyond the limit the drop is folded back and shrinks to 0 at twice the limit: with a limit of
  // 0.5, a drop of 0.7 counts as 0.3.
  if (drop > m_fRootDropLimit) drop = 2.0f * m_fRootDropLimit - drop;
  drop = std::max(drop, 0.0f);
  const float k = std::clamp(kRootFollowRate * timeScale, 0.0f, 1.0f);
  const Kovan_Vector3 goal{0.0f, drop * weight * m_fFadeValue, 0.0f};
  // Eases towards the goal: at time scale 1 k is 0.2, so a goal of 0.5 gives 0.1, then 0.18.
  m_xRootOffset = goal * k + m_xRootOffset * (1.0f - k);
  Kovan_Animation_Pose& pose = instance.Root().Pose();
  if (pose.GetBoneCount() > 0) pose.Bone(0).position = pose.Bone(0).position + m_xRootOffset;
  instance.PlaceAttachmentsFromPose();
  // The chains were captured before the shift, so they are moved by the same offset, turned into
  // world space.
  const Kovan_Vector3 worldOffset = instance.m_xOrientation.RotateVector(m_xRootOffset);
  for (Kovan_Animation_DynamicChain* chain = m_pxChains; chain != nullptr; chain = chain->m_pxNextChain) {
    chain->SetTargetWeight(1.0f, false);
    chain->Translate(worldOffset, Kovan_Quaternion::Identity(), {});
  }
}

void Kovan_Animation_ChainSystem::Update(Kovan_Animation_HierarchyInstance& instance) {
  const Kovan_Animation_ChainFrame frame = Kovan_Animation_GetChainFrame();
  // Comes before the distance test, so fades also move on while the instance is too far away.
  StepFade(frame.frameTime);
  const float distance = frame.hasCamera ? (instance.m_xPosition - frame.camera).Length() : 0.0f;
  const float nearSquared = m_fFadeNear * m_fFadeNear;
  // Falls with the squared distance: near 10, far 20 and distance 15 give 1 - 125/300, about 0.58.
  const float c = std::clamp(1.0f - (distance * distance - nearSquared) / (m_fFadeFar * m_fFadeFar - nearSquared),
                             0.0f, 1.0f) * m_fWeight;
  // Written this way round so that a result that is not a number, such as 0/0 from equal near and
  // far distances, also returns.
  if (!(c > 0.0f)) return;
  for (Kovan_Animation_DynamicChain* chain = m_pxChains; chain != nullptr; chain = chain->m_pxNextChain) {
    chain->Capture(instance);
  }
  const float drop = CollectDrop();
  // An offset left from earlier steps keeps this running without a new drop, so that it can ease
  // back to zero.
  if (m_xRootOffset.LengthSquared() > kRootOffsetEpsilon || (drop > kSmallestDrop && drop < 2.0f * m_fRootDropLimit)) {
    ApplyRootDrop(instance, drop, c, frame.timeScale);
  }
  for (Kovan_Animation_DynamicChain* chain = m_pxChains; chain != nullptr; chain = chain->m_pxNextChain) {
    if (!chain->UpdateTargetAndFade(nullptr, nullptr, false)) {
      chain->SetTargetWeight(0.0f, false);
      continue;
    }
    if (chain->IsIdle()) continue;
    chain->Solve();
    chain->Apply(instance, c);
  }
}

// Null for an unknown template; otherwise the caller receives a newly allocated system to own.
Kovan_Animation_ChainSystem* Kovan_Animation_ChainSystem_CreateFromTemplate(uint32_t templateHash,
                                                                           Kovan_Animation_HierarchyInstance& instance) {
  const Kovan_Animation_IkTemplate* ik = Kovan_Animation_IkTemplate_Find(templateHash);
  if (ik == nullptr) return nullptr;
  auto* system = new Kovan_Animation_ChainSystem();
  ik->Instantiate(*system, instance);
  return system;
}
