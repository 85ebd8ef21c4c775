/*
 * Bends a chain of bones so that its tail meets a target, then blends the result into the pose.
 * Capture copies the pose into the nodes and measures the segments, Solve starts from that copy
 * and moves the nodes, and Apply turns their world rotations back into bone rotations, so the
 * three must run in that order. The frame data taken by Capture drives the weight, the distance
 * fade and the motion limits. Sub-chains are captured and applied along with their parent, but are
 * solved once the parent's tail has moved, because they hang from it.
 */
#include "engine/anim/chains/Kovan_Animation_DynamicChain.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Pose.h"
#include "engine/anim/chains/Kovan_Animation_ChainWorldLink.h"
#include "engine/core/clock/Kovan_FrameClock.h"

namespace {

// Weight change per second: a full fade takes 0.1 s, or about six frames at 60 frames per second.
constexpr float kWeightRate = 10.0f;
constexpr float kLengthTolerance = 1e-4f;
constexpr int kMostSolvePasses = 5;
constexpr float kPureTranslation = 0.99f;
constexpr float kBendAngleDeadZone = 0.001f;

const Kovan_Vector3 kNone{kKovanChainNoPosition, kKovanChainNoPosition, kKovanChainNoPosition};

// A position counts as missing by its x alone, so y and z need no check.
bool IsNone(const Kovan_Vector3& p) { return p.x >= kKovanChainNoneThreshold; }

Kovan_Quaternion Normalised(const Kovan_Quaternion& q) {
  const float length = std::sqrt(q.Dot(q));
  // A zero quaternion has no direction to keep and comes back unchanged; written as a negation,
  // the test catches NaN too.
  if (!(length > 0.0f)) return q;
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}

Kovan_Quaternion AxisAngle(float angle, const Kovan_Vector3& axis) {
  Kovan_Quaternion q;
  q.SetAxisAngle(angle, axis);
  return q;
}

Kovan_Quaternion ShortestArc(const Kovan_Vector3& from, const Kovan_Vector3& to) {
  Kovan_Quaternion q;
  q.SetShortestArc(from, to);
  return q;
}

Kovan_Vector3 Unit(Kovan_Vector3 v) {
  v.Normalise();
  return v;
}

// Euler angles of the chain limits: x about the first axis, clamped at the poles.
void ChainEuler(const Kovan_Quaternion& q, float angles[3]) {
  // Rounding can push the sine just past 1, where asin would return NaN.
  const float s = std::clamp(2.0f * (q.w * q.x - q.z * q.y), -1.0f, 1.0f);
  angles[0] = std::asin(s);
  angles[1] = std::atan2(2.0f * (q.w * q.y + q.z * q.x), 1.0f - 2.0f * (q.y * q.y + q.x * q.x));
  angles[2] = std::atan2(2.0f * (q.w * q.z + q.y * q.x), 1.0f - 2.0f * (q.z * q.z + q.x * q.x));
}

// Composes the turn about z first, then x, then y, the order that ChainEuler takes apart. The two
// must stay inverse, or clamping one angle would disturb the two that were within their limits.
Kovan_Quaternion FromChainEuler(const float angles[3]) {
  const float cx = std::cos(angles[0] * 0.5f), sx = std::sin(angles[0] * 0.5f);
  const float cy = std::cos(angles[1] * 0.5f), sy = std::sin(angles[1] * 0.5f);
  const float cz = std::cos(angles[2] * 0.5f), sz = std::sin(angles[2] * 0.5f);
  return {cz * cy * sx + sz * sy * cx, cz * sy * cx - sz * cy * sx, sz * cy * cx - cz * sy * sx,
          cz * cy * cx + sz * sy * sx};
}

}  // namespace

Kovan_Animation_ChainFrame Kovan_Animation_GetChainFrame() {
  Kovan_Animation_ChainFrame frame;
  const Kovan_Anim_ChainWorldLink& link = Kovan_Animation_GetChainWorldLink();
  if (link.GetFrame != nullptr) {
    link.GetFrame(&frame.frameTime, &frame.frameCounter, &frame.timeScale);
  } else {
    const Kovan_FrameClock& clock = Kovan_Time_GetClock();
    frame.frameTime = clock.frameTime;
    frame.frameCounter = clock.frameCount;
    frame.timeScale = Kovan_Time_GetTimeScale();
  }
  // Without a camera the flag stays false, and UpdateTargetAndFade then takes the distance as
  // zero.
  frame.hasCamera = link.GetCameraPosition != nullptr && link.GetCameraPosition(&frame.camera);
  return frame;
}

// --- nodes -------------------------------------------------------------------------

void Kovan_Animation_ChainNode::SetPosition(const Kovan_Vector3& point, bool propagate) {
  if (!propagate || m_pxPrevious == nullptr) {
    m_xPosition = point;
    return;
  }
  // Propagation turns the previous node instead of moving this one, so this node ends in the
  // direction of the point but at its present distance. With the previous node at the origin and
  // this one at (1,0,0), a point at (0,3,0) puts it at (0,1,0).
  const Kovan_Vector3 from = m_xPosition - m_pxPrevious->m_xPosition;
  const Kovan_Vector3 to = point - m_pxPrevious->m_xPosition;
  // A point that falls on the previous node gives no direction to turn to, so the chain stays as
  // it is.
  if (!(from.LengthSquared() > 0.0f) || !(to.LengthSquared() > 0.0f)) return;
  m_pxPrevious->RotateBy(ShortestArc(Unit(from), Unit(to)), true);
}

// This node is the pivot: its own position stays, and the later nodes orbit it as one rigid piece,
// which keeps their distances. The products are normalised because repeated multiplication drifts
// from unit length.
void Kovan_Animation_ChainNode::RotateBy(const Kovan_Quaternion& delta, bool propagate) {
  m_xRotation = Normalised(delta.Multiply(m_xRotation));
  if (!propagate) return;
  for (Kovan_Animation_ChainNode* node = m_pxNext; node != nullptr; node = node->m_pxNext) {
    node->m_xPosition = m_xPosition + delta.RotateVector(node->m_xPosition - m_xPosition);
    node->m_xRotation = Normalised(delta.Multiply(node->m_xRotation));
  }
}

void Kovan_Animation_ChainNode::SetRotation(const Kovan_Quaternion& rotation, bool propagate) {
  if (propagate) {
    // The world turn that leads from the present rotation to the wanted one; the conjugate stands
    // in for the inverse, which holds for unit quaternions.
    RotateBy(rotation.Multiply(m_xRotation.Conjugate()), true);
  } else {
    m_xRotation = rotation;
  }
}

// Clamps the three angles, in radians, independently. A minimum must not exceed its maximum, as
// std::clamp requires. The rotation is rebuilt only after a real clamp, so a node within its
// limits picks up no rounding error and later nodes are not swung for nothing.
bool Kovan_Animation_ChainNode::ClampAngles() {
  float angles[3];
  ChainEuler(m_xRotation, angles);
  bool clamped = false;
  for (int i = 0; i < 3; ++i) {
    const float limited = std::clamp(angles[i], m_afAngleMin[i], m_afAngleMax[i]);
    clamped |= limited != angles[i];
    angles[i] = limited;
  }
  if (clamped) SetRotation(FromChainEuler(angles), true);
  return clamped;
}

// --- chain -------------------------------------------------------------------------

Kovan_Animation_DynamicChain::Kovan_Animation_DynamicChain(int32_t nodeCount) { CreateNodes(nodeCount); }

Kovan_Animation_DynamicChain::Kovan_Animation_DynamicChain(const int32_t* bones, const int32_t* secondBones) {
  SetBones(bones, secondBones);
}

Kovan_Animation_DynamicChain::~Kovan_Animation_DynamicChain() = default;

// Replaces the present nodes. Each one is allocated on its own, so the raw links between them stay
// valid when the vector grows.
void Kovan_Animation_DynamicChain::CreateNodes(int32_t count) {
  m_axNodes.clear();
  for (int32_t i = 0; i < count; ++i) m_axNodes.push_back(std::make_unique<Kovan_Animation_ChainNode>());
  LinkNodes();
}

void Kovan_Animation_DynamicChain::LinkNodes() {
  Kovan_Animation_ChainNode* previous = nullptr;
  for (const std::unique_ptr<Kovan_Animation_ChainNode>& node : m_axNodes) {
    node->m_pxPrevious = previous;
    node->m_pxNext = nullptr;
    if (previous != nullptr) previous->m_pxNext = node.get();
    previous = node.get();
  }
  m_pxHead = m_axNodes.empty() ? nullptr : m_axNodes.front().get();
  m_pxTail = previous;
}

// The bone list ends at -1: {4, 5, 6, -1} creates three nodes on an empty chain. Existing nodes
// are kept, so a longer list is cut off at their count and a shorter one leaves the remaining
// bones unchanged. The second list is read in step with the first and needs as many entries.
void Kovan_Animation_DynamicChain::SetBones(const int32_t* bones, const int32_t* secondBones) {
  if (m_axNodes.empty()) {
    int32_t count = 0;
    while (bones != nullptr && bones[count] != -1) ++count;
    CreateNodes(count);
  }
  for (size_t i = 0; i < m_axNodes.size() && bones != nullptr && bones[i] != -1; ++i) {
    m_axNodes[i]->m_iBone = bones[i];
    if (secondBones != nullptr) m_axNodes[i]->m_iSecondBone = secondBones[i];
  }
}

void Kovan_Animation_DynamicChain::Reset() {
  m_xPoleVector = {};
  m_xTargetPosition = kNone;
  m_xOrigin = {};
  m_xTargetRotation = m_xRootRotation = m_xInstanceOrientation = m_xInverseOrientation = {};
  m_fWeight = m_fTargetWeight = 1.0f;
  m_fTailHeight = 0.0f;
  m_fTailHeightMin = -1e30f;
  m_fTailHeightMax = 1e30f;
  m_uTargetStamp = m_uWeightStamp = 0;
  m_uFlags = 0;
  m_fReachSlack = 0.05f;
  m_fTargetStepLimit = 0.5f;
  m_fSpeedLimit = 2.0f;
  m_fTurnRateLimit = 3.14159265f;
  m_fCollisionMargin = 0.05f;
  // The bones go with the nodes, so SetBones or CreateNodes must run before the chain can solve
  // again.
  m_axNodes.clear();
  LinkNodes();
  // Sub-chains lose their nodes as well; the list then drops its pointers without deleting the
  // chains.
  for (Kovan_Animation_DynamicChain* sub : m_apxSubChains) sub->Reset();
  m_apxSubChains.clear();
}

void Kovan_Animation_DynamicChain::RefreshFrame() { m_xFrame = Kovan_Animation_GetChainFrame(); }

void Kovan_Animation_DynamicChain::AddSubChain(Kovan_Animation_DynamicChain* chain) {
  // A chain listed twice would be moved, solved and blended twice in one frame.
  if (std::find(m_apxSubChains.begin(), m_apxSubChains.end(), chain) == m_apxSubChains.end()) {
    m_apxSubChains.push_back(chain);
  }
}

void Kovan_Animation_DynamicChain::RemoveSubChain(Kovan_Animation_DynamicChain* chain) {
  m_apxSubChains.erase(std::remove(m_apxSubChains.begin(), m_apxSubChains.end(), chain), m_apxSubChains.end());
}

// Derives from the bind pose the two local axes that SolveTwoBone works with: the direction
// towards the next node and the axis about which the joint bends. The head and the tail keep the
// default y bend axis, as they have no bone on one side.
void Kovan_Animation_DynamicChain::ComputeBendAxes(const Kovan_Animation_HierarchyInstance& instance) {
  const Kovan_Animation_Hierarchy* hierarchy = instance.GetHierarchy(0);
  if (hierarchy == nullptr) return;
  const int32_t boneCount = hierarchy->GetBoneCount();
  auto bind = [&](int32_t bone) -> const Kovan_Transform& { return hierarchy->GetBindTransform(std::clamp(bone, 0, boneCount - 1)); };
  for (Kovan_Animation_ChainNode* node = m_pxHead; node != nullptr; node = node->m_pxNext) {
    node->m_xBendAxis = {0.0f, 1.0f, 0.0f};
    if (node->m_pxNext == nullptr) {
      node->m_xBoneDirection = {1.0f, 0.0f, 0.0f};
      continue;
    }
    node->m_xBoneDirection = Unit(bind(node->m_pxNext->m_iBone).position);
    if (node->m_pxPrevious == nullptr) continue;
    // Brings this bone's direction into the axes of the previous one, so the two can be compared.
    const Kovan_Vector3 r = bind(node->m_iBone).rotation.RotateVector(node->m_xBoneDirection);
    Kovan_Vector3 axis;
    const float angle = ShortestArc(node->m_pxPrevious->m_xBoneDirection, r).ToAxisAngle(&axis);
    // A negative angle flips the axis, so a positive turn about the stored axis follows the bind
    // pose's bend. A joint straighter than 0.001 rad gives no dependable axis and keeps the
    // default.
    if (angle < -kBendAngleDeadZone) node->m_xBendAxis = -axis;
    else if (angle >= kBendAngleDeadZone) node->m_xBendAxis = axis;
  }
}

void Kovan_Animation_DynamicChain::UpdateWeight() {
  // Several methods call this in one frame; the stamp lets the weight step once, whatever their
  // number.
  if (m_uWeightStamp == m_xFrame.frameCounter) return;
  m_uWeightStamp = m_xFrame.frameCounter;
  const float goal = HasFlag(kKovanChainDisabled) ? 0.0f : m_fTargetWeight;
  const float step = kWeightRate * m_xFrame.frameTime;
  // The min and max stop the step at the goal, so the weight can't swing around it.
  m_fWeight = m_fWeight < goal ? std::min(goal, m_fWeight + step) : std::max(goal, m_fWeight - step);
}

void Kovan_Animation_DynamicChain::SetTargetWeight(float weight, bool atOnce) {
  // Takes this frame's step towards the old target first, so the new one takes effect from the
  // next frame on unless it is applied at once.
  UpdateWeight();
  m_fTargetWeight = weight;
  if (atOnce) m_fWeight = weight;
}

bool Kovan_Animation_DynamicChain::UpdateTargetAndFade(Kovan_Vector3* position, Kovan_Quaternion* rotation,
                                                       bool force) {
  const Kovan_Vector3 head = GetHeadPosition();
  const float d = m_xFrame.hasCamera ? (head - m_xFrame.camera).Length() : 0.0f;
  // Full up to the near distance, zero from the far one: with 200 and 250, a head 225 away gets
  // 0.5. The far distance must exceed the near one.
  m_fDistanceFade = std::clamp(1.0f - (d - m_fFadeNear) / (m_fFadeFar - m_fFadeNear), 0.0f, 1.0f);
  // Returns before the outputs are written, so the caller must supply its own values on false.
  if (!(m_fDistanceFade > 0.0f)) return false;
  // The target is worked out once per frame, although the solve passes ask for it repeatedly;
  // Translate clears the stamp to have it worked out again.
  if (force || m_uTargetStamp != m_xFrame.frameCounter) {
    m_uTargetStamp = m_xFrame.frameCounter;
    SetFlag(kKovanChainTargetValid, UpdateTarget());
  }
  if (position != nullptr) *position = m_xTargetPosition;
  if (rotation != nullptr) *rotation = m_xTargetRotation;
  return HasFlag(kKovanChainTargetValid);
}

void Kovan_Animation_DynamicChain::CaptureNode(Kovan_Animation_HierarchyInstance& instance,
                                               Kovan_Animation_ChainNode& node) {
  const Kovan_Animation_Pose& pose = instance.GetPose();
  // An index outside the pose falls back to bone 0 rather than reading past the bones.
  const int32_t bone = node.m_iBone >= 0 && node.m_iBone < pose.GetBoneCount() ? node.m_iBone : 0;
  const Kovan_Transform& local = pose.Bone(bone);
  const Kovan_Animation_Hierarchy* hierarchy = instance.GetHierarchy(0);
  const Kovan_Animation_ChainNode* previous = node.m_pxPrevious;
  Kovan_Vector3 position;
  Kovan_Quaternion rotation;
  // Three sources: a world-space pose is read directly, a bone whose parent is the previous node
  // is built on that node's captured transform, and for the rest the instance is asked. The second
  // case needs the nodes captured from head to tail.
  if (m_bWorldSpacePose) {
    position = local.position;
    rotation = local.rotation;
  } else if (previous != nullptr && hierarchy->GetParent(bone) == previous->m_iBone) {
    position = previous->m_xAnimatedPosition + previous->m_xAnimatedRotation.RotateVector(local.position);
    rotation = previous->m_xAnimatedRotation.Multiply(local.rotation);
  } else {
    Kovan_Matrix33 m;
    instance.GetBoneTransform(bone, &position, &m, true);
    rotation = Kovan_Quaternion::FromMatrix33(m);
  }
  node.m_xAnimatedPosition = node.m_xPosition = position;
  node.m_xAnimatedRotation = node.m_xRotation = rotation;
  if (previous == nullptr) {
    Kovan_Matrix33 m;
    const int32_t parent = hierarchy->GetParent(bone);
    // World rotation of the bone above the head, or the instance's orientation if there is none.
    // Apply needs it to express the head's rotation relative to its parent.
    m_xRootRotation = parent >= 0 && instance.GetBoneTransform(parent, nullptr, &m, true)
                          ? Kovan_Quaternion::FromMatrix33(m)
                          : instance.m_xOrientation;
    return;
  }
  // A segment's length is stored on the node where it starts, so the tail's own value is not set
  // here.
  node.m_pxPrevious->m_fSegmentLength = (node.m_xAnimatedPosition - previous->m_xAnimatedPosition).Length();
  m_fTotalLength += node.m_pxPrevious->m_fSegmentLength;
  if (node.m_pxNext == nullptr) {
    const Kovan_Vector3 local = m_xInverseOrientation.RotateVector(node.m_xAnimatedPosition - m_xOrigin);
    // Measured downwards from the instance's origin in its own axes: a tail at local y -0.2 gives
    // 0.2, before the clamp.
    m_fTailHeight = std::clamp(-local.y, m_fTailHeightMin, m_fTailHeightMax);
  }
}

bool Kovan_Animation_DynamicChain::Capture(Kovan_Animation_HierarchyInstance& instance) {
  // Must come first, as UpdateWeight below reads the new frame time and counter.
  RefreshFrame();
  const Kovan_Animation_Pose& pose = instance.GetPose();
  if ((pose.GetFlags() & kKovanPoseValid) == 0 || instance.GetHierarchy(0) == nullptr || pose.GetBoneCount() == 0) {
    UpdateWeight();
    // Without a usable pose the weight drops to zero at once, so the chain fades in afresh when
    // the pose returns.
    m_fTargetWeight = m_fWeight = 0.0f;
    return false;
  }
  // Steps towards the target weight left by the last solve before it is set back to 1. The other
  // way round, the zero that SolveTwoBone leaves when it finds no target would be overwritten and
  // the chain would not fade out.
  UpdateWeight();
  m_fTargetWeight = 1.0f;
  // The origin, the inverse orientation, the zeroed total length and the pose kind must be in
  // place before the nodes are captured, since CaptureNode reads them.
  m_xOrigin = instance.m_xPosition;
  m_fTotalLength = 0.0f;
  m_xInstanceOrientation = instance.m_xOrientation;
  m_xInverseOrientation = instance.m_xOrientation.Conjugate();
  m_bWorldSpacePose = (pose.GetFlags() & kKovanPoseWorldSpace) != 0;
  for (Kovan_Animation_ChainNode* node = m_pxHead; node != nullptr; node = node->m_pxNext) CaptureNode(instance, *node);
  bool ok = true;
  for (Kovan_Animation_DynamicChain* sub : m_apxSubChains) ok &= sub->Capture(instance);
  return ok;
}

bool Kovan_Animation_DynamicChain::ResetToAnimated() {
  for (Kovan_Animation_ChainNode* node = m_pxHead; node != nullptr; node = node->m_pxNext) {
    // No propagation here: each node has its own captured transform, and swinging the later ones
    // would spoil it.
    node->SetPosition(node->m_xAnimatedPosition, false);
    node->SetRotation(node->m_xAnimatedRotation, false);
  }
  return true;
}

bool Kovan_Animation_DynamicChain::IsIdle() {
  if (HasFlag(kKovanChainDisabled)) return true;
  // A chain with a positive target counts as active even at weight zero, so it is already solving
  // when it fades in.
  if (m_fTargetWeight > 0.0f) return false;
  UpdateWeight();
  return !(m_fWeight * m_fDistanceFade > 0.0f);
}

void Kovan_Animation_DynamicChain::MarkPositionsNone() {
  for (Kovan_Animation_ChainNode* node = m_pxHead; node != nullptr; node = node->m_pxNext) {
    node->SetPosition(kNone, true);
    // Clears the history, so Smooth puts no limit on the first solve after an idle spell instead
    // of dragging the nodes from an old place.
    node->m_xPreviousPosition = kNone;
  }
}

bool Kovan_Animation_DynamicChain::Solve() {
  if (IsIdle()) {
    MarkPositionsNone();
    return false;
  }
  // Two nodes or fewer have no middle joint to bend.
  if (GetNodeCount() <= 2) return false;
  bool ok = ResetToAnimated();
  // One correction can undo another, so the steps repeat until a pass changes nothing, five times
  // at most. The results are gathered with |=, which runs every step even after an earlier one
  // reported a change.
  for (int pass = 0; pass < kMostSolvePasses; ++pass) {
    if (!SolveTwoBone()) ok = false;
    bool changed = Constrain();
    changed |= CollideEnvironment();
    changed |= EnforceAngleLimits();
    changed |= EnforceLengths();
    if (!changed) break;
  }
  FollowSubChains();
  const bool smoothed = Smooth();
  EnforceLengths();
  return ok && smoothed;
}

Kovan_Vector3 Kovan_Animation_DynamicChain::BendDirection(const Kovan_Vector3& direction) const {
  // A pole vector is given in the instance's axes, so the bend turns with the model.
  if (m_xPoleVector.LengthSquared() > 0.0f) return m_xInstanceOrientation.RotateVector(m_xPoleVector);
  const Kovan_Animation_ChainNode& h = *m_pxHead;
  const Kovan_Animation_ChainNode& m = *h.m_pxNext;
  const Kovan_Vector3 c = Unit(m_pxTail->m_xPosition - h.m_xPosition);
  Kovan_Vector3 v = Unit(m.m_xPosition - h.m_xPosition);
  // Without one, the side to which the middle joint now sticks out is kept: its offset from the
  // head-to-tail line, taken at right angles to that line.
  v = Unit(v - c * Kovan_Dot(v, c));
  Kovan_Vector3 axis = Kovan_Cross(c, direction);
  const float cosine = Kovan_Dot(direction, c);
  if (axis.LengthSquared() > 0.0f) {
    axis.Normalise();
    // Carries that side along with the turn from the old line to the new one, so the joint doesn't
    // flip as the target moves.
    return AxisAngle(std::acos(std::clamp(cosine, -1.0f, 1.0f)), axis).RotateVector(v);
  }
  // Parallel lines give no turn axis: the same direction keeps the side, the opposite one reverses
  // it.
  return cosine < 0.0f ? -v : v;
}

bool Kovan_Animation_DynamicChain::SolveTwoBone() {
  if (GetNodeCount() != 3) return false;
  bool ok = true;
  Kovan_Vector3 target;
  Kovan_Quaternion targetRotation;
  if (!UpdateTargetAndFade(&target, &targetRotation, false)) {
    ok = false;
    UpdateWeight();
    // The next Capture steps the weight towards this zero; until it has faded, the solve goes on
    // with the last stored target, so the limb doesn't snap back.
    m_fTargetWeight = 0.0f;
    target = m_xTargetPosition;
    targetRotation = m_xTargetRotation;
  }
  Kovan_Animation_ChainNode& h = *m_pxHead;
  Kovan_Animation_ChainNode& m = *h.m_pxNext;
  Kovan_Animation_ChainNode& t = *m_pxTail;
  if ((target - t.m_xPosition).LengthSquared() > 1e-10f && !IsNone(target)) {
    Kovan_Vector3 u = target - t.m_xAnimatedPosition;
    // Limits how far the tail may leave its animated place: with a limit of 0.5, a target 2 away
    // becomes a goal 0.5 away in the same direction.
    const float e = std::min(u.Normalise(), m_fTargetStepLimit);
    const Kovan_Vector3 goal = t.m_xAnimatedPosition + u * e;
    const Kovan_Vector3 toGoal = goal - h.m_xPosition;
    float d = toGoal.Length();
    if (!(d > 0.0f)) return false;
    const Kovan_Vector3 direction = toGoal * (1.0f / d);
    const float l1 = h.m_fSegmentLength;
    const float l2 = m.m_fSegmentLength;
    // The slack keeps the limb from locking straight: two segments of 0.5 with a slack of 0.05
    // reach 0.95, and a goal at 1.2 is drawn in to that. A pose that is already stretched further
    // keeps its own distance as the limit.
    const float reach = l1 + l2 - m_fReachSlack;
    const float limit2 = std::max(reach * reach, (t.m_xAnimatedPosition - h.m_xPosition).LengthSquared());
    if (d * d > limit2) {
      ok = false;
      d = std::sqrt(limit2);
    }
    // Must be read before the head turns, as it uses the present node positions.
    const Kovan_Vector3 v = BendDirection(direction);
    const Kovan_Quaternion a = ShortestArc(h.m_xBoneDirection, direction);
    // Law of cosines for the angle at the head between the first bone and the line to the goal.
    // Segments of 0.5 and a distance of 0.5 give a cosine of 0.5, or 60 degrees. The clamp covers
    // goals too near for the two lengths to close a triangle; neither length may be zero.
    const float cosAlpha = std::clamp((l1 * l1 + d * d - l2 * l2) / (2.0f * l1 * d), -1.0f, 1.0f);
    const Kovan_Quaternion q = AxisAngle(-std::acos(cosAlpha), m.m_xBendAxis);
    // The side to which the middle joint would move without a twist; the angle from it to the
    // wanted side, both across the line to the goal, is the twist needed.
    const Kovan_Vector3 p = a.RotateVector(Kovan_Cross(h.m_xBoneDirection, m.m_xBendAxis));
    const Kovan_Vector3 w = Unit(v - direction * Kovan_Dot(v, direction));
    Kovan_Vector3 twistAxis;
    float twist = ShortestArc(Unit(p), w).ToAxisAngle(&twistAxis);
    // The shortest arc's axis may point against the line, so the sign is put right before the
    // twist is applied about the bone.
    if (Kovan_Dot(twistAxis, direction) < 0.0f) twist = -twist;
    const Kovan_Quaternion b = AxisAngle(twist, h.m_xBoneDirection);
    // Applied from right to left: open the joint by the head's angle, twist about the bone, then
    // swing the bone onto the line.
    const Kovan_Quaternion headRotation = a.Multiply(b).Multiply(q);
    h.SetRotation(headRotation, true);
    // The negated cosine gives the bend away from straight, not the inner angle: in the example
    // above, -0.5 or 120 degrees, for an inner angle of 60.
    const float cosBeta = std::clamp(-(l2 * l2 + l1 * l1 - d * d) / (2.0f * l1 * l2), -1.0f, 1.0f);
    const Kovan_Quaternion k =
        AxisAngle(std::acos(cosBeta), m.m_xBendAxis).Multiply(ShortestArc(m.m_xBoneDirection, h.m_xBoneDirection));
    // Lines the second bone up with the first, bends it, then takes it to world space through the
    // head's new rotation.
    m.SetRotation(headRotation.Multiply(k), true);
  }
  // The target rotation is a world turn on top of the animated one, so an identity keeps the
  // tail's animated orientation however the limb bends.
  t.SetRotation(targetRotation.Multiply(t.m_xAnimatedRotation), true);
  return ok;
}

bool Kovan_Animation_DynamicChain::EnforceAngleLimits() {
  if (!HasFlag(kKovanChainConstraints)) return false;
  bool clamped = false;
  // Runs from head to tail, because a clamp also turns the later nodes, which must be tested after
  // that turn.
  for (Kovan_Animation_ChainNode* node = m_pxHead; node != nullptr && node->m_pxNext != nullptr; node = node->m_pxNext) {
    clamped |= node->ClampAngles();
  }
  return clamped;
}

bool Kovan_Animation_DynamicChain::EnforceLengths() {
  if (!HasFlag(kKovanChainConstraints)) return false;
  bool changed = false;
  for (Kovan_Animation_ChainNode* node = m_pxHead; node != nullptr && node->m_pxNext != nullptr; node = node->m_pxNext) {
    Kovan_Vector3 direction = node->m_pxNext->m_xPosition - node->m_xPosition;
    const float length = direction.Normalise();
    if (std::fabs(length - node->m_fSegmentLength) <= kLengthTolerance) continue;
    node->m_pxNext->SetPosition(node->m_xPosition + direction * node->m_fSegmentLength, true);
    changed = true;
  }
  return changed;
}

namespace {

// Carries the state through the visitor's void pointer; it lives on CollideEnvironment's stack, so
// it is valid only during the walk.
struct CollisionWalk {
  Kovan_Animation_DynamicChain* chain;
  const Kovan_Anim_ChainWorldLink* link;
  bool moved = false;
};

bool CollideTriangle(void* context, const Kovan_Vector3& v0, const Kovan_Vector3& v1, const Kovan_Vector3& v2,
                     uint32_t faceFlags) {
  CollisionWalk& walk = *static_cast<CollisionWalk*>(context);
  Kovan_Vector3 n = Kovan_Cross(v1 - v0, v2 - v0);
  if (!(n.Normalise() > 0.0f)) return true;  // a degenerate triangle has no side to keep out of
  if ((faceFlags & 32u) != 0) return true;
  Kovan_Animation_DynamicChain& chain = *walk.chain;
  // Starts after the head, which stays where the skeleton holds it.
  for (Kovan_Animation_ChainNode* node = chain.GetHead()->m_pxNext; node != nullptr; node = node->m_pxNext) {
    // The ray starts one margin behind the node and runs along the normal. With a margin of 0.05
    // and a node 0.02 below the face, the hit is at 0.07, and moving the node by that asks for a
    // point 0.05 above the face.
    const Kovan_Vector3 a = node->m_xPosition - n * chain.m_fCollisionMargin;
    if (!(Kovan_Dot(v0 - a, n) > 0.0f)) continue;
    float t = 0.0f;
    bool front = false;
    if (!walk.link->RayTriangle(a, n, v0, v1, v2, &t, &front)) continue;
    // The ray comes from behind, so a hit on the front side counts only for faces with flag bit 1.
    if (front && (faceFlags & 1u) == 0) continue;
    node->SetPosition(node->m_xPosition + n * t, true);
    walk.moved = true;
  }
  return true;
}

}  // namespace

bool Kovan_Animation_DynamicChain::CollideEnvironment() {
  const Kovan_Anim_ChainWorldLink& link = Kovan_Animation_GetChainWorldLink();
  if (!HasFlag(kKovanChainCollide) || m_pxHead == nullptr || link.VisitTriangles == nullptr ||
      link.RayTriangle == nullptr) {
    return false;
  }
  Kovan_Bounds box;
  for (Kovan_Animation_ChainNode* node = m_pxHead; node != nullptr; node = node->m_pxNext) box.Extend(node->m_xPosition);
  const Kovan_Vector3 grow{m_fCollisionMargin, m_fCollisionMargin, m_fCollisionMargin};
  // Grown by the margin, as a triangle outside the nodes' own box can still be near enough to push
  // one.
  box = Kovan_Bounds::FromMinMax(box.Min() - grow, box.Max() + grow);
  CollisionWalk walk{this, &link};
  link.VisitTriangles(box, 32u, CollideTriangle, &walk);
  return walk.moved;
}

bool Kovan_Animation_DynamicChain::Smooth() {
  const float dt = m_xFrame.frameTime;
  for (Kovan_Animation_ChainNode* node = m_pxHead ? m_pxHead->m_pxNext : nullptr; node != nullptr; node = node->m_pxNext) {
    if (IsNone(node->m_xPreviousPosition)) continue;
    if (!HasFlag(kKovanChainNoSpeedLimit)) {
      // Where the node would be had it simply followed the animation since last frame. The limit
      // applies to the drift from there, so fast animation isn't slowed: at 2 units per second and
      // 60 frames per second, about 0.033 a frame.
      const Kovan_Vector3 b = node->m_xPreviousPosition + (node->m_xAnimatedPosition - node->m_xPreviousAnimatedPosition);
      Kovan_Vector3 drift = node->m_xPosition - b;
      const float length = drift.Length();
      const float most = m_fSpeedLimit * dt;
      if (length > most) node->SetPosition(b + drift * (most / length), true);
    }
    if (!HasFlag(kKovanChainNoTurnLimit) && node == m_pxTail) {
      // The tail's last rotation carried along by the animation's own turn, the counterpart of the
      // point used for the speed limit.
      const Kovan_Quaternion follow =
          node->m_xAnimatedRotation.Multiply(node->m_xPreviousAnimatedRotation.Conjugate()).Multiply(node->m_xPreviousRotation);
      Kovan_Quaternion difference = node->m_xRotation.Multiply(follow.Conjugate());
      // A quaternion and its negative are the same turn; a positive w picks the shorter way round,
      // so the limit doesn't lead the tail the long way.
      if (difference.w < 0.0f) difference = {-difference.x, -difference.y, -difference.z, -difference.w};
      Kovan_Vector3 axis;
      const float angle = difference.ToAxisAngle(&axis);
      const float most = m_fTurnRateLimit * dt;
      if (std::fabs(angle) > most) {
        node->SetRotation(AxisAngle(angle < 0.0f ? -most : most, axis).Multiply(follow), true);
      }
    }
  }
  // Stored after the limits, so the next frame measures from the smoothed result.
  for (Kovan_Animation_ChainNode* node = m_pxHead; node != nullptr; node = node->m_pxNext) {
    node->m_xPreviousPosition = node->m_xPosition;
    node->m_xPreviousAnimatedPosition = node->m_xAnimatedPosition;
    node->m_xPreviousRotation = node->m_xRotation;
    node->m_xPreviousAnimatedRotation = node->m_xAnimatedRotation;
  }
  return true;
}

bool Kovan_Animation_DynamicChain::FollowSubChains() {
  if (m_apxSubChains.empty() || m_pxTail == nullptr) return true;
  // How far the solve took the tail from its animated place; the sub-chains are carried along by
  // that before they solve.
  const Kovan_Vector3 delta = m_pxTail->m_xPosition - m_pxTail->m_xAnimatedPosition;
  const Kovan_Quaternion q = m_pxTail->m_xRotation.Multiply(m_pxTail->m_xAnimatedRotation.Conjugate());
  bool ok = true;
  for (Kovan_Animation_DynamicChain* sub : m_apxSubChains) {
    sub->Translate(delta, q, m_pxTail->m_xPosition);
    ok &= sub->Solve();
  }
  return ok;
}

void Kovan_Animation_DynamicChain::Translate(const Kovan_Vector3& delta, const Kovan_Quaternion& q,
                                             const Kovan_Vector3& pivot) {
  // A w of 0.99 is a turn of about 16 degrees; anything smaller moves the sub-chain without
  // turning it.
  if (std::fabs(q.w) >= kPureTranslation) {
    m_xOrigin = m_xOrigin + delta;
    for (Kovan_Animation_ChainNode* node = m_pxHead; node != nullptr; node = node->m_pxNext) {
      node->SetPosition(node->m_xPosition + delta, false);
      // The animated copy moves as well, since the sub-chain's Solve begins by going back to it.
      node->m_xAnimatedPosition = node->m_xAnimatedPosition + delta;
    }
  } else {
    // The pivot is the parent tail's new position, so a point at the tail's animated place lands
    // exactly on it and the others turn around it.
    auto move = [&](const Kovan_Vector3& p) { return q.RotateVector(p + delta - pivot) + pivot; };
    m_xRootRotation = q.Multiply(m_xRootRotation);
    m_xOrigin = move(m_xOrigin);
    for (Kovan_Animation_ChainNode* node = m_pxHead; node != nullptr; node = node->m_pxNext) {
      node->m_xPosition = move(node->m_xPosition);
      node->m_xAnimatedPosition = move(node->m_xAnimatedPosition);
      node->m_xRotation = q.Multiply(node->m_xRotation);
      node->m_xAnimatedRotation = q.Multiply(node->m_xAnimatedRotation);
    }
  }
  // Makes the next solve look for a target again, as the one found earlier belonged to the old
  // place.
  m_uTargetStamp = 0;
  for (Kovan_Animation_DynamicChain* sub : m_apxSubChains) sub->Translate(delta, q, pivot);
}

bool Kovan_Animation_DynamicChain::Apply(Kovan_Animation_HierarchyInstance& instance, float weight) {
  if (HasFlag(kKovanChainDisabled)) return false;
  if (!(m_fTargetWeight > 0.0f) && !(m_fWeight * m_fDistanceFade > 0.0f)) return false;
  Kovan_Animation_Pose& pose = instance.Root().Pose();
  // The factors multiply: a weight of 0.5 at half distance fade and a passed weight of 1 blends a
  // quarter of the way.
  const float t = m_fWeight * m_fDistanceFade * weight;
  const int32_t boneCount = pose.GetBoneCount();
  for (Kovan_Animation_ChainNode* node = m_pxHead; node != nullptr; node = node->m_pxNext) {
    const int32_t bone = node->m_iBone >= 0 && node->m_iBone < boneCount ? node->m_iBone : 0;
    Kovan_Quaternion& entry = pose.Bone(bone).rotation;
    // Kept from before the blend, because the second bone needs the change and not the result.
    const Kovan_Quaternion old = entry;
    const Kovan_Quaternion parent = node->m_pxPrevious != nullptr ? node->m_pxPrevious->m_xRotation : m_xRootRotation;
    // The nodes hold world rotations; unless the pose does too, the parent's rotation is taken
    // out, with the captured root rotation standing in for the head's parent.
    const Kovan_Quaternion wanted = m_bWorldSpacePose ? node->m_xRotation : parent.Conjugate().Multiply(node->m_xRotation);
    entry = Kovan_Quaternion::Slerp(old, wanted, t);
    if (node->m_iSecondBone >= 0 && node->m_iSecondBone < boneCount) {
      Kovan_Quaternion& second = pose.Bone(node->m_iSecondBone).rotation;
      // Gives the second bone the same turn the first one received, so the pair moves together.
      second = entry.Multiply(old.Conjugate()).Multiply(second);
    }
  }
  bool ok = true;
  // Sub-chains get the weight as passed in, and scale it by their own weight and distance fade.
  for (Kovan_Animation_DynamicChain* sub : m_apxSubChains) ok &= sub->Apply(instance, weight);
  return ok;
}
