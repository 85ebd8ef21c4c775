/*
 * Simulates a short chain of points and copies the result onto the engine's chain nodes.
 * Initialise takes the points and their spacing from the nodes, then Constrain lets one step
 * through per frame, after reading the marker and sphere centres from the model. Within a step the
 * order matters: motion, pins, spacing with sphere push-out, the pull to the rest shape, then the
 * write-back. Points persist between frames, and the gap between current and previous is the
 * motion carried forward.
 */
#include "game/characters/BH_PonyTailChain.h"

#include <algorithm>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/core/Kovan_Hash.h"

namespace {

constexpr float kDamping = 0.8f;
constexpr Kovan_Vector3 kAcceleration{0.0f, 10.0f, 0.0f};
constexpr float kShapeStiffness = 0.1f;
// The first two points follow the skeleton; only the ones beyond them collide.
constexpr int32_t kPinnedPoints = 2;
// Must match the size of m_axRestOffsets and of the default table; points beyond the fourth are
// neither pulled to the shape nor pushed out of spheres.
constexpr int32_t kShapedPoints = 4;
// Offsets from the root before the marker's rotation is applied.
constexpr Kovan_Vector3 kDefaultRestOffsets[4] = {
    {0.0f, 0.0f, 0.0f}, {0.0f, 0.0465057f, -0.0441120f}, {0.0f, 0.0889683f, -0.0644078f},
    {0.0f, 0.1515954f, -0.0806444f}};

struct Sphere {
  const char* m_pszMarker;
  float m_fRadius;
};
// The order here is the index order of the sphere arrays in BH_PonyTailFrame.
constexpr Sphere kSpheres[kBHPonyTailSpheres] = {
    {"sphere_head", 0.108f}, {"sphere_chest", 0.2f}, {"sphere_clav_l", 0.11f}, {"sphere_clav_r", 0.11f}};

bool g_bSimulation = true;
bool g_bSphereCollisions = true;

// Counts up to the first negative entry, so {4, 5, 6, -1} gives 3; a null list gives 0.
int32_t CountBones(const int32_t* bones) {
  int32_t count = 0;
  while (bones != nullptr && bones[count] >= 0) ++count;
  return count;
}

}  // namespace

BH_PonyTailChain::BH_PonyTailChain(const int32_t* bones)
    : Kovan_Animation_DynamicChain(bones, nullptr),
      m_iPointCount(std::min(CountBones(bones), kBHPonyTailMostPoints)) {}

void BH_PonyTailChain::SetSimulationEnabled(bool on) { g_bSimulation = on; }
void BH_PonyTailChain::SetSphereCollisionsEnabled(bool on) { g_bSphereCollisions = on; }
float BH_PonyTailChain::GetSphereRadius(int32_t sphere) { return kSpheres[sphere].m_fRadius; }

bool BH_PonyTailChain::UpdateTarget() { return Initialise(); }

bool BH_PonyTailChain::Initialise() {
  if (!g_bSimulation) return false;
  // Existing constraints mark the chain as built, so rest lengths and offsets are taken once. The
  // model therefore has to be set before the first call for its bones to replace the default
  // offsets.
  if (m_iConstraintCount != 0) return true;
  int32_t i = 0;
  for (Kovan_Animation_ChainNode* node = GetHead(); node != nullptr && i < m_iPointCount; node = node->m_pxNext) {
    SetPoint(i++, node->m_xPosition);
  }
  std::copy(std::begin(kDefaultRestOffsets), std::end(kDefaultRestOffsets), m_axRestOffsets);
  if (m_pxModel != nullptr && m_pxModel->GetHierarchy(0) != nullptr) {
    for (int32_t k = 1; k < kShapedPoints; ++k) m_pxModel->GetBoneTransform(k, &m_axRestOffsets[k], nullptr, false);
  }
  for (int32_t a = 0; a + 1 < m_iPointCount && m_iConstraintCount < kBHPonyTailMostConstraints; ++a) {
    // Neighbours keep the distance they have at this moment as their rest length; n points give n
    // - 1 constraints.
    m_axConstraints[m_iConstraintCount++] = {false, a, a + 1, (m_axCurrent[a + 1] - m_axCurrent[a]).Length()};
  }
  return true;
}

bool BH_PonyTailChain::ReadFrame(BH_PonyTailFrame* frame) const {
  if (m_pxModel == nullptr) return false;
  static const uint32_t marker = Kovan_Hash_NameNoCase("pony_tail");
  Kovan_Vector3 unused;
  if (!m_pxModel->GetMarkerTransform(marker, &unused, &frame->m_xMarkerRotation, true)) return false;
  // A missing sphere is only marked as not found and skipped later, whereas a missing marker fails
  // the whole read.
  for (int32_t s = 0; s < kBHPonyTailSpheres; ++s) {
    frame->m_abSphereFound[s] = m_pxModel->GetMarkerTransformByName(kSpheres[s].m_pszMarker, &frame->m_axSphereCentres[s],
                                                                    nullptr, true);
  }
  return true;
}

// The engine calls this in every solve pass; the simulation steps once a frame.
bool BH_PonyTailChain::Constrain() {
  const uint32_t frameCounter = Frame().frameCounter;
  // The flag is needed besides the number, since the stored frame starts at 0 and a first frame
  // numbered 0 would otherwise be skipped. Both are set before the read, so a failed read is not
  // retried within the frame.
  if (m_bStepped && m_uSteppedFrame == frameCounter) return false;
  m_bStepped = true;
  m_uSteppedFrame = frameCounter;
  BH_PonyTailFrame frame;
  if (!ReadFrame(&frame)) return false;
  Step(Frame().frameTime, frame);
  return true;
}

// Overwrites the simulated positions with the animated ones but leaves the previous positions
// alone.
void BH_PonyTailChain::PinSkeletonPoints(int32_t count) {
  int32_t i = 0;
  for (Kovan_Animation_ChainNode* node = GetHead(); node != nullptr && i < std::min(count, m_iPointCount);
       node = node->m_pxNext) {
    m_axCurrent[i++] = node->m_xAnimatedPosition;
  }
}

void BH_PonyTailChain::PushOutOfSpheres(const BH_PonyTailFrame& frame) {
  if (!g_bSphereCollisions) return;
  for (int32_t i = kPinnedPoints; i < std::min(kShapedPoints, m_iPointCount); ++i) {
    for (int32_t s = 0; s < kBHPonyTailSpheres; ++s) {
      if (!frame.m_abSphereFound[s]) continue;
      const Kovan_Vector3 away = m_axCurrent[i] - frame.m_axSphereCentres[s];
      const float distance = away.Length();
      // A point at the very centre has no way out.
      if (distance >= kSpheres[s].m_fRadius || distance <= 0.0f) continue;
      // Moves the point straight out to the surface: at 0.054 from the centre of a radius of
      // 0.108, the offset is doubled.
      m_axCurrent[i] = frame.m_axSphereCentres[s] + away * (kSpheres[s].m_fRadius / distance);
    }
  }
}

void BH_PonyTailChain::Step(float dt, const BH_PonyTailFrame& frame) {
  if (g_bSimulation) {
    for (int32_t i = 0; i < m_iPointCount; ++i) {
      // The motion is a displacement per step, and damping scales it together with the
      // acceleration. From rest with dt 0.1, the point moves 10 * 0.01 * 0.8 = 0.08 along y.
      const Kovan_Vector3 next = m_axCurrent[i] + (m_axCurrent[i] - m_axPrevious[i] + kAcceleration * (dt * dt)) * kDamping;
      m_axPrevious[i] = m_axCurrent[i];
      m_axCurrent[i] = next;
    }
    PinSkeletonPoints(kPinnedPoints);
    for (int32_t pass = 0; pass < kBHPonyTailIterations; ++pass) {
      for (int32_t c = 0; c < m_iConstraintCount; ++c) {
        const BH_PonyTailConstraint& constraint = m_axConstraints[c];
        if (constraint.m_bDisabled) continue;
        const Kovan_Vector3 d = m_axCurrent[constraint.m_iB] - m_axCurrent[constraint.m_iA];
        const float length = d.Length();
        if (length <= 0.0f) continue;
        // Each end takes half the error: at length 0.06 and rest length 0.05, both move 0.005
        // towards each other. Zero length was skipped above because it has no direction.
        const Kovan_Vector3 e = d * (0.5f * (length - constraint.m_fRestLength) / length);
        m_axCurrent[constraint.m_iA] = m_axCurrent[constraint.m_iA] + e;
        m_axCurrent[constraint.m_iB] = m_axCurrent[constraint.m_iB] - e;
      }
      // The corrections also move the pinned points, so they are put back in every pass and the
      // free points take up the remaining error in later passes.
      PinSkeletonPoints(kPinnedPoints);
      PushOutOfSpheres(frame);
    }
    const Kovan_Vector3 root = m_axCurrent[0];
    for (int32_t i = 0; i < std::min(kShapedPoints, m_iPointCount); ++i) {
      const Kovan_Vector3 target = i == 0 ? root : root + frame.m_xMarkerRotation.MultiplyVector(m_axRestOffsets[i]);
      // Closes 0.05 of the gap per step, so a point 0.1 from its target moves 0.005. Only the root
      // is pinned again afterwards, so the second point keeps its share of the pull.
      m_axCurrent[i] = m_axCurrent[i] + (target - m_axCurrent[i]) * (0.5f * kShapeStiffness);
      PinSkeletonPoints(1);
      PushOutOfSpheres(frame);
    }
    WriteBack();
  }
  // Runs after the write-back, which leaves the old position there, so the head ends the step with
  // no difference between the two.
  if (Kovan_Animation_ChainNode* head = GetHead()) head->m_xPreviousPosition = head->m_xPosition;
}

void BH_PonyTailChain::WriteBack() {
  int32_t i = 0;
  for (Kovan_Animation_ChainNode* node = GetHead(); node != nullptr && i < m_iPointCount; node = node->m_pxNext, ++i) {
    node->m_xPreviousPosition = node->m_xPosition;
    node->SetPosition(m_axCurrent[i], false);
    // A displacement over the step, not divided by time.
    m_axVelocity[i] = m_axCurrent[i] - m_axPrevious[i];
  }
}
