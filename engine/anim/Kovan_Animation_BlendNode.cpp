/*
 * Blends a list of child nodes into one pose and merges that into the parent blend node's pose, so
 * nested nodes form a tree. Each node owns the transition after it and that transition owns the
 * next node, so the head pointer owns the whole chain, while back links are raw. A transition
 * carries the weight of the child it leads into, and the first child has weight 1. Update advances
 * the children and drops finished ones; EvaluateBones and EvaluateRoot then walk the list front to
 * back. Adding and removing must move ownership along the chain without freeing the rest of it.
 */
#include <algorithm>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Node.h"
#include "engine/anim/Kovan_Animation_Transition.h"
#include "engine/core/clock/Kovan_FrameClock.h"

Kovan_Animation_BlendNode::Kovan_Animation_BlendNode(uint32_t handle, uint32_t flags, uint32_t priority,
                                                     Kovan_Animation_BlendNode* parent)
    : Kovan_Animation_Node(handle, flags, priority) {
  // The pointer is raw and aims into the parent's pose, so the parent must outlive a mirrored
  // node. With it set, the evaluation methods skip their merge into the parent.
  if ((flags & kKovanNodeMirrored) != 0 && parent != nullptr) m_pxSharedPose = &parent->Pose();
}

Kovan_Animation_BlendNode::~Kovan_Animation_BlendNode() {
  // The list is deleted from the first child on, before this node forgets its handle.
  m_pxFirst.reset();
  if (m_pxOwner != nullptr && m_uHandle != kKovanRootNodeHandle) m_pxOwner->ForgetBlendNode(m_uHandle);
}

// Visits the children front to back and adds up what the visitor returns. The weight and options
// for a child come from the transition before it, so the first child gets weight 1 and no options.
// With children A, B, C and transition weights 0.25 and 0, A is visited at 1, B at 0.25 and C not
// at all.
template <typename Visit>
int32_t Kovan_Animation_BlendNode::ForEachLayer(Visit&& visit) {
  int32_t result = 0;
  float weight = 1.0f;
  bool completion = false;
  bool byDirection = false;
  for (Kovan_Animation_Node* child = m_pxFirst.get(); child != nullptr;) {
    Kovan_Animation_Transition* after = child->GetNextTransition();
    if (child->IsEnabled() && weight > 0.0f) result += visit(*child, weight, completion, byDirection);
    if (after == nullptr) break;
    weight = after->m_fWeight;
    completion = (after->m_uOptions & kKovanTransitionCompletesAdditive) != 0;
    byDirection = (after->m_uOptions & kKovanTransitionBlendByDirection) != 0;
    child = after->Incoming();
  }
  return result;
}

// The children write into this node's pose first, which is then merged into the parent's at the
// given weight. A null parent marks the top of the tree, where the bones are filled from the bind
// pose instead.
int32_t Kovan_Animation_BlendNode::EvaluateBones(const Kovan_Animation_Hierarchy& hierarchy, int32_t first,
                                                 int32_t last, float weight, bool completion,
                                                 Kovan_Animation_BlendNode* parent) {
  Kovan_Animation_Pose& pose = Pose();
  pose.Begin(hierarchy.GetBoneCount());
  const int32_t result = ForEachLayer([&](Kovan_Animation_Node& child, float w, bool c, bool) {
    return child.EvaluateBones(hierarchy, first, last, w, c, this);
  });
  if (parent == nullptr) {
    pose.FillFromBind(first, last, hierarchy);
    return result;
  }
  // When no child reported a result, the parent's pose is left as it was.
  if (result <= 0 || m_pxSharedPose != nullptr) return result;
  Kovan_Animation_Pose& target = parent->Pose();
  const bool mayComplete = completion && m_pxPreviousTransition != nullptr;
  // Both poses limit the range: with last = 60, 50 bones here and 40 in the parent, the loop stops
  // at bone 39. A negative first starts at bone 0.
  last = std::min({last, pose.GetBoneCount() - 1, target.GetBoneCount() - 1});
  for (int32_t bone = std::max(first, 0); bone <= last; ++bone) {
    // A bone that holds only additive data is normally added on top. It is blended instead when
    // the transition into this node completes additives and the parent's bone is additive-only
    // too.
    if (!pose.IsAdditiveOnly(bone) || (mayComplete && target.IsAdditiveOnly(bone))) {
      target.MergeBlend(pose, bone, weight);
    } else {
      target.MergeAdditive(pose, bone, weight, hierarchy);
    }
  }
  if (pose.IsIncomplete()) target.SetIncomplete();
  return result;
}

int32_t Kovan_Animation_BlendNode::EvaluateRoot(Kovan_Bounds* bounds, const Kovan_Animation_Hierarchy& hierarchy,
                                                float weight, bool completion, bool byDirection,
                                                Kovan_Animation_BlendNode* parent) {
  (void)byDirection;
  Kovan_Animation_Pose& pose = Pose();
  const int32_t result = ForEachLayer([&](Kovan_Animation_Node& child, float w, bool c, bool d) {
    return child.EvaluateRoot(bounds, hierarchy, w, c, d, this);
  });
  if (parent == nullptr || result <= 0 || m_pxSharedPose != nullptr) return result;
  Kovan_Animation_Pose& target = parent->Pose();
  // Bone 0 decides for the root channels, by the same rule as the per-bone merge in EvaluateBones.
  // Velocity, rotation and transform are then merged separately, each only if its flag is set in
  // this pose.
  const bool blend = !pose.IsAdditiveOnly(0) || (completion && m_pxPreviousTransition != nullptr &&
                                                  target.IsAdditiveOnly(0));
  const bool additive = pose.IsAdditiveOnly(0);
  const uint32_t flags = pose.GetFlags();
  if ((flags & kKovanPoseRootVelocity) != 0) {
    if (blend) {
      target.BlendRootVelocity(pose.m_xRootVelocity, weight, additive, byDirection);
    } else {
      target.AddRootVelocity(pose.m_xRootVelocity, weight);
    }
  }
  if ((flags & kKovanPoseRootRotation) != 0) {
    if (blend) {
      target.BlendRootRotation(pose.m_xRootAxis, pose.m_fRootSpeed, weight, additive);
    } else {
      target.AddRootRotation(pose.m_xRootAxis, pose.m_fRootSpeed, weight);
    }
  }
  if ((flags & kKovanPoseRootTransform) != 0) {
    if (blend) {
      target.BlendRootTransform(pose.m_xRootPosition, pose.m_xRootOrientation, weight, additive);
    } else {
      target.AddRootTransform(pose.m_xRootPosition, pose.m_xRootOrientation, weight);
    }
  }
  if (pose.IsIncomplete()) target.SetIncomplete();
  return result;
}

bool Kovan_Animation_BlendNode::Command(int32_t kind, const void* argument) {
  const bool finishing = kind == kKovanCommandFinishRemovable || kind == kKovanCommandFinishWithLower;
  // A looped node accepts a finish command without passing it on, either to its children or to the
  // nodes before it.
  if (finishing && (m_uFlags & kKovanNodeLooped) != 0) return true;
  bool accepted = false;
  for (Kovan_Animation_Node* child = m_pxFirst.get(); child != nullptr;) {
    Kovan_Animation_Transition* after = child->GetNextTransition();
    // The children's own command 4 would walk back along this list; each child is
    // told once here instead.
    accepted = child->Command(kind == kKovanCommandFinishWithLower ? kKovanCommandFinishRemovable : kind, argument) ||
               accepted;
    child = after != nullptr ? after->Incoming() : nullptr;
  }
  Kovan_Animation_Node* before = GetNodeBefore();
  // The original kind goes to the node before, so the command can travel on down the list from
  // there. Its answer does not count towards the return value.
  if (kind == kKovanCommandFinishWithLower && before != nullptr) before->Command(kind, argument);
  return accepted;
}

void Kovan_Animation_BlendNode::Update(float dt, bool force) {
  const uint32_t frame = Kovan_Time_GetClock().frameCount;
  // A second update in the same frame does nothing unless forced, so time is not advanced twice.
  if (!force && frame == m_uLastFrame) return;
  m_uLastFrame = frame;
  Pose().ResetForUpdate();
  m_bAllKeepLowerLayers = true;
  for (Kovan_Animation_Node* child = m_pxFirst.get(); child != nullptr;) {
    Kovan_Animation_Transition* after = child->GetNextTransition();
    // The next child is fetched before this one updates, because RemoveAnimation below may delete
    // the child. The transition is also updated before that, since it is handed the child.
    Kovan_Animation_Node* next = after != nullptr ? after->Incoming() : nullptr;
    child->Update(dt, force);
    if (after != nullptr) after->Update(dt, child);
    m_bAllKeepLowerLayers = m_bAllKeepLowerLayers && child->KeepsLowerLayers();
    if (child->ShouldRemove() && m_pxOwner != nullptr) m_pxOwner->RemoveAnimation(child->m_uHandle);
    child = next;
  }
}

bool Kovan_Animation_BlendNode::IsAdditive() const {
  if (m_pxFirst == nullptr) return false;
  for (const Kovan_Animation_Node* child = m_pxFirst.get(); child != nullptr;) {
    if (!child->IsAdditive()) return false;
    child = child->GetNextTransition() != nullptr ? child->GetNextTransition()->Incoming() : nullptr;
  }
  return true;
}

bool Kovan_Animation_BlendNode::KeepsLowerLayers() const {
  // The child count is tested because the flag starts as true in Update and stays true for an
  // empty list. The flag reflects the last Update, not children added since.
  return Kovan_Animation_Node::KeepsLowerLayers() || (m_iChildCount > 0 && m_bAllKeepLowerLayers);
}

// An empty node counts as finished, whereas IsAdditive returns false for one.
bool Kovan_Animation_BlendNode::IsFinished() const {
  for (const Kovan_Animation_Node* child = m_pxFirst.get(); child != nullptr;) {
    if (!child->IsFinished()) return false;
    child = child->GetNextTransition() != nullptr ? child->GetNextTransition()->Incoming() : nullptr;
  }
  return true;
}

// Finished children are not enough: the node goes only once they have been removed from it.
bool Kovan_Animation_BlendNode::ShouldRemove() const {
  return (m_uFlags & kKovanNodeRemoveWhenFinished) != 0 && m_iChildCount == 0;
}

// The longest remaining time among the children, so 0.4 and 1.2 give 1.2; an empty node gives 0.
float Kovan_Animation_BlendNode::GetRemainingTime() const {
  float remaining = 0.0f;
  for (const Kovan_Animation_Node* child = m_pxFirst.get(); child != nullptr;) {
    remaining = std::max(remaining, child->GetRemainingTime());
    child = child->GetNextTransition() != nullptr ? child->GetNextTransition()->Incoming() : nullptr;
  }
  return remaining;
}

// The loop ends only because RemoveChild succeeds on the head each time, which relies on the
// parent handle that AddChild stores in each child.
void Kovan_Animation_BlendNode::RemoveAllChildren() {
  while (m_pxFirst != nullptr) RemoveChild(m_pxFirst.get());
}

// Takes ownership of both arguments, even on failure. The list runs from high to low priority, and
// a newcomer goes behind its equals: 3 added to 5, 3, 1 lands between the 3 and the 1. Without a
// transition the node replaces all children; with one but an empty list, the transition is
// discarded.
bool Kovan_Animation_BlendNode::AddChild(std::unique_ptr<Kovan_Animation_Node> node,
                                         std::unique_ptr<Kovan_Animation_Transition> transition) {
  if (node == nullptr || node->m_pxNextTransition != nullptr) return false;
  node->m_uParentHandle = m_uHandle;
  if (transition == nullptr) RemoveAllChildren();
  if (m_pxFirst == nullptr) {
    m_pxLast = node.get();
    m_pxFirst = std::move(node);
    m_iChildCount = 1;
    return true;
  }
  Kovan_Animation_Node* raw = node.get();
  Kovan_Animation_Node* after = m_pxLast;
  while (after != nullptr && after->m_uPriority < raw->m_uPriority) after = after->GetNodeBefore();
  Kovan_Animation_Transition* link = transition.get();
  if (after == nullptr) {
    // At the front: the new transition now owns the old first child.
    link->m_pxPrevious = raw;
    // The old head must move into the transition before the head is reassigned below, or that
    // assignment would delete the whole list. The last pointer stays valid, since the old tail is
    // still the tail.
    link->m_pxIncoming = std::move(m_pxFirst);
    link->m_pxIncoming->m_pxPreviousTransition = link;
    raw->m_pxNextTransition = std::move(transition);
    m_pxFirst = std::move(node);
  } else {
    // The rest of the list is taken out first, because assigning the new transition to this
    // pointer would otherwise delete it.
    std::unique_ptr<Kovan_Animation_Transition> following = std::move(after->m_pxNextTransition);
    if (following != nullptr) following->m_pxPrevious = raw;
    raw->m_pxNextTransition = std::move(following);
    link->m_pxPrevious = after;
    raw->m_pxPreviousTransition = link;
    link->m_pxIncoming = std::move(node);
    after->m_pxNextTransition = std::move(transition);
    if (after == m_pxLast) m_pxLast = raw;
  }
  ++m_iChildCount;
  return true;
}

// Unlinks and deletes the node along with one transition. In A, t1, B, t2, C, removing B deletes
// t1 and leaves t2 joining A to C; removing A deletes t1 and makes B the head.
bool Kovan_Animation_BlendNode::RemoveChild(Kovan_Animation_Node* node) {
  if (node == nullptr || node->m_uParentHandle != m_uHandle) return false;
  bool found = false;
  for (const Kovan_Animation_Node* child = m_pxFirst.get(); child != nullptr && !found;) {
    found = child == node;
    child = child->GetNextTransition() != nullptr ? child->GetNextTransition()->Incoming() : nullptr;
  }
  if (!found) return false;
  --m_iChildCount;
  // Detached first, so that deleting the node does not take its successors with it.
  std::unique_ptr<Kovan_Animation_Transition> following = std::move(node->m_pxNextTransition);
  Kovan_Animation_Node* successor = following != nullptr ? following->Incoming() : nullptr;
  if (node == m_pxFirst.get()) {
    std::unique_ptr<Kovan_Animation_Node> doomed = std::move(m_pxFirst);
    if (successor != nullptr) {
      m_pxFirst = std::move(following->m_pxIncoming);
      // The head has no transition before it, and the one that led here is deleted on return.
      m_pxFirst->m_pxPreviousTransition = nullptr;
    }
    if (m_pxLast == node) m_pxLast = successor;
    return true;
  }
  Kovan_Animation_Transition* before = node->m_pxPreviousTransition;
  Kovan_Animation_Node* previous = before->m_pxPrevious;
  before->Complete();
  if (following != nullptr) following->m_pxPrevious = previous;
  if (m_pxLast == node) m_pxLast = previous;
  // Deleting the transition before the node deletes the node with it.
  std::unique_ptr<Kovan_Animation_Transition> doomed = std::move(previous->m_pxNextTransition);
  // The transition gives up the node so that it is freed only once, by the local below.
  doomed->m_pxIncoming.release();
  previous->m_pxNextTransition = std::move(following);
  std::unique_ptr<Kovan_Animation_Node> removed(node);
  return true;
}

// When the pose lacks the channel, this and the two getters below return false and leave the
// outputs untouched. A null output is skipped.
bool Kovan_Animation_BlendNode::GetRootLinearMotion(Kovan_Vector3* velocity) const {
  if ((Pose().GetFlags() & kKovanPoseRootVelocity) == 0) return false;
  if (velocity != nullptr) *velocity = Pose().m_xRootVelocity;
  return true;
}

bool Kovan_Animation_BlendNode::GetRootAngularMotion(Kovan_Vector3* axis, float* speed) const {
  if ((Pose().GetFlags() & kKovanPoseRootRotation) == 0) return false;
  if (axis != nullptr) *axis = Pose().m_xRootAxis;
  if (speed != nullptr) *speed = Pose().m_fRootSpeed;
  return true;
}

bool Kovan_Animation_BlendNode::GetRootTransform(Kovan_Vector3* position, Kovan_Quaternion* orientation) const {
  if ((Pose().GetFlags() & kKovanPoseRootTransform) == 0) return false;
  if (position != nullptr) *position = Pose().m_xRootPosition;
  if (orientation != nullptr) *orientation = Pose().m_xRootOrientation;
  return true;
}

uint32_t Kovan_Animation_BlendNode::GetEventFlags() const {
  uint32_t flags = 0;
  for (const Kovan_Animation_Node* child = m_pxFirst.get(); child != nullptr;) {
    // Disabled children are left out, but a child whose transition weight is zero still
    // contributes.
    if (child->IsEnabled()) flags |= child->GetEventFlags();
    child = child->GetNextTransition() != nullptr ? child->GetNextTransition()->Incoming() : nullptr;
  }
  return flags;
}

// Children clone themselves into the target front to back, so each one's predecessors are added
// before it.
void Kovan_Animation_BlendNode::CloneContentFrom(const Kovan_Animation_BlendNode& source,
                                                 Kovan_Animation_HierarchyInstance& target) {
  m_xPose.CopyFrom(source.m_xPose);
  m_uLastFrame = source.m_uLastFrame;
  for (const Kovan_Animation_Node* child = source.m_pxFirst.get(); child != nullptr;) {
    child->Clone(target);
    child = child->GetNextTransition() != nullptr ? child->GetNextTransition()->Incoming() : nullptr;
  }
}

Kovan_Animation_Node* Kovan_Animation_BlendNode::Clone(Kovan_Animation_HierarchyInstance& target) const {
  std::unique_ptr<Kovan_Animation_Transition> transition =
      m_pxPreviousTransition != nullptr ? m_pxPreviousTransition->Clone() : nullptr;
  // The copy keeps its handle, so the free-handle flag is cleared, and the children can look up
  // their parent in the target by that same handle. The copy therefore has to be added before its
  // content is cloned.
  Kovan_Animation_BlendNode* copy = target.AddBlendNode(m_uHandle, m_uFlags & ~kKovanNodeFindFreeHandle, m_uPriority,
                                                        std::move(transition), target.FindBlendNode(m_uParentHandle));
  if (copy != nullptr) copy->CloneContentFrom(*this, target);
  return copy;
}
