/*
 * Runs one animated model: it binds hierarchies to slots, owns a tree of blend nodes and players,
 * and keeps a linked list of attachments that may hold further instances. Update places the
 * instance, advances the tree at most once a frame and raises the players' events, while
 * EvaluatePose turns the tree into bones. Advance raises m_uAdvanceStamp and EvaluatePose compares
 * it with m_uPoseStamp, so an unchanged tree is not evaluated twice. The tree owns its nodes;
 * m_xNodes and m_xPlayers map handles to plain pointers into it. Slot 0 supplies the skeleton and
 * must be bound first.
 */
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"

#include <algorithm>

#include "engine/anim/Kovan_Animation_Attachment.h"
#include "engine/anim/Kovan_Animation_InstanceHooks.h"
#include "engine/anim/Kovan_Animation_InstanceListener.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/anim/Kovan_Animation_Transition.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/world/volume/Kovan_BoxVolume.h"

namespace {

constexpr uint32_t kRootFlags = 0x20001u;
constexpr uint32_t kRootPriority = 0x4000u;
constexpr float kProbeMoveSquared = 1e-4f;

const Kovan_Anim_GameLink* g_pxGameLink = nullptr;
const Kovan_Anim_PresentationLink* g_pxPresentation = nullptr;

uint32_t FrameCounter() { return Kovan_Time_GetClock().frameCount; }

}  // namespace

void Kovan_Animation_SetGameLink(const Kovan_Anim_GameLink* link) { g_pxGameLink = link; }

const Kovan_Anim_GameLink* Kovan_Animation_GetGameLink() { return g_pxGameLink; }

void Kovan_Animation_SetPresentationLink(const Kovan_Anim_PresentationLink* link) { g_pxPresentation = link; }

const Kovan_Anim_PresentationLink* Kovan_Animation_GetPresentationLink() { return g_pxPresentation; }

Kovan_Animation_HierarchyInstance::Kovan_Animation_HierarchyInstance(uint32_t hierarchyHash) : m_xPlay(this) {
  Initialise();
  SetHierarchy(hierarchyHash, 0);
}

Kovan_Animation_HierarchyInstance::Kovan_Animation_HierarchyInstance(const char* hierarchyName)
    : Kovan_Animation_HierarchyInstance(Kovan_Hash_NameNoCase(hierarchyName)) {}

// Rebinds the source's hierarchies by name, then copies with rebind false so CopyFrom does not
// bind them a second time. Slots go in ascending order because SetHierarchy refuses the higher
// ones while slot 0 is empty. m_xPlay is tied to this instance and not to the source.
Kovan_Animation_HierarchyInstance::Kovan_Animation_HierarchyInstance(const Kovan_Animation_HierarchyInstance& source)
    : m_xPlay(this) {
  Initialise();
  for (int32_t slot = 0; slot < kKovanHierarchySlots; ++slot) {
    const Kovan_Animation_Hierarchy* h = source.m_apxSlots[static_cast<size_t>(slot)];
    if (h != nullptr) SetHierarchyByName(h->m_xName.TextOrEmpty(), slot);
  }
  CopyFrom(source, false, true);
}

// Replaces this instance's state with that of source, which must be a different instance: the
// attachments and the tree here are destroyed before the source's are read. Existing attachments
// go even when copyAttachments is false.
void Kovan_Animation_HierarchyInstance::CopyFrom(const Kovan_Animation_HierarchyInstance& source, bool rebind,
                                                 bool copyAttachments) {
  RemoveAllAttachments(true);
  for (int32_t slot = 0; rebind && slot < kKovanHierarchySlots; ++slot) {
    const Kovan_Animation_Hierarchy* theirs = source.m_apxSlots[static_cast<size_t>(slot)];
    if (theirs == m_apxSlots[static_cast<size_t>(slot)]) continue;
    SetHierarchy(theirs != nullptr ? Kovan_Hash_NameNoCase(theirs->m_xName.Text()) : 0, slot);
  }
  m_uLastAdvanceFrame = source.m_uLastAdvanceFrame;
  m_xPosition = source.m_xPosition;
  m_xOrientation = source.m_xOrientation;
  m_uFlags = source.m_uFlags;
  m_pUserPointer = source.m_pUserPointer;
  m_fAlpha = source.m_fAlpha;
  std::copy(std::begin(source.m_afColour), std::end(source.m_afColour), std::begin(m_afColour));
  m_xShaderState.m_xPlayback = source.m_xShaderState.m_xPlayback;
  if (const Kovan_Animation_Highlight* h = source.m_xShaderState.GetHighlight()) {
    m_xShaderState.SetHighlight(h->m_fIntensity, h->m_fSecond, h->m_afColour[0], h->m_afColour[1], h->m_afColour[2],
                                h->m_afColour[3]);
    m_xShaderState.EnableHighlight(h->m_bEnabled);
  }
  // Copied as a group because EvaluatePose tests one stamp against another. This also overwrites
  // the zeros that rebinding a slot may have written.
  m_uAdvanceStamp = source.m_uAdvanceStamp;
  m_uPoseStamp = source.m_uPoseStamp;
  m_uRootStamp = source.m_uRootStamp;
  m_xPartBounds = source.m_xPartBounds;
  // The old nodes take their handles out of the maps as they die, so they must be gone before
  // CloneContentFrom builds nodes in this instance.
  m_pxRoot.reset();
  m_pxRoot = std::make_unique<Kovan_Animation_BlendNode>(source.m_pxRoot->m_uHandle, source.m_pxRoot->m_uFlags,
                                                         source.m_pxRoot->m_uPriority, nullptr);
  m_pxRoot->m_pxOwner = this;
  m_pxRoot->CloneContentFrom(*source.m_pxRoot, *this);
  if (copyAttachments) {
    // Linking pushes at the front: the copies go in from the last to keep the order.
    std::vector<const Kovan_Animation_Attachment*> theirs;
    for (const Kovan_Animation_Attachment* a = source.m_pxAttachments; a != nullptr; a = a->m_pxNext) {
      theirs.push_back(a);
    }
    for (auto it = theirs.rbegin(); it != theirs.rend(); ++it) {
      Kovan_Animation_Attachment* copy = (*it)->Clone();
      if (copy == nullptr) continue;
      // The clone has no other holder, so it has to go when it is detached, along with what it
      // holds.
      copy->m_uFlags |= kKovanAttachDeleteWhenDetached | kKovanAttachOwnsContent;
      LinkAttachment(copy);
      // The copied child must point to its new parent: its destructor and TopMost follow
      // m_pxParent.
      if (Kovan_Animation_HierarchyInstance* held = copy->GetHeldInstance()) held->m_pxParent = this;
    }
  }
  if (source.m_iSwitchCount > 0) {
    m_auSwitches = source.m_auSwitches;
    m_iSwitchCount = source.m_iSwitchCount;
  }
  m_afBoneShaderValues = source.m_afBoneShaderValues;
  m_iBoneShaderCount = source.m_iBoneShaderCount;
  m_bHasBoneShaderValues = source.m_bHasBoneShaderValues;
}

Kovan_Animation_InstanceHook Kovan_Animation_InstanceCreatedHook = nullptr;
Kovan_Animation_InstanceHook Kovan_Animation_InstanceDestroyedHook = nullptr;

// Goes from the outside in: the observers, the parent's link, the presentation layer, the
// attachments, and last the tree.
Kovan_Animation_HierarchyInstance::~Kovan_Animation_HierarchyInstance() {
  // Before anything changes: those keeping records of the instance drop them.
  if (Kovan_Animation_InstanceDestroyedHook != nullptr) Kovan_Animation_InstanceDestroyedHook(*this);
  if (m_pxParent != nullptr) m_pxParent->DetachInstance(this);
  if (g_pxPresentation != nullptr && g_pxPresentation->ReleaseInstance != nullptr) {
    g_pxPresentation->ReleaseInstance(*this);
  }
  DeleteAllAttachments();
  // The tree goes first: its nodes forget their handles in the maps as they die.
  m_pxRoot.reset();
}

void Kovan_Animation_HierarchyInstance::Initialise() {
  m_pxRoot = std::make_unique<Kovan_Animation_BlendNode>(kKovanRootNodeHandle, kRootFlags, kRootPriority, nullptr);
  m_pxRoot->m_pxOwner = this;
  if (g_pxGameLink != nullptr && g_pxGameLink->CreateInstanceSwitches != nullptr) {
    // The callback's result becomes the switch count. The clamp keeps later indexing inside the
    // array, so a result of -1 counts as 0.
    m_iSwitchCount = std::clamp(g_pxGameLink->CreateInstanceSwitches(m_auSwitches.data(), kKovanMaxSwitches), 0,
                                kKovanMaxSwitches);
  }
  if (Kovan_Animation_InstanceCreatedHook != nullptr) Kovan_Animation_InstanceCreatedHook(*this);
}

// Binds, replaces or empties a slot. An unknown hash, hash 0 and a part with a different bone
// count are handled alike: the slot ends up empty and does not keep its former hierarchy.
void Kovan_Animation_HierarchyInstance::SetHierarchy(uint32_t nameHash, int32_t slot) {
  // The bone count test below dereferences slot 0, which is why higher slots are refused while it
  // is empty.
  if (slot < 0 || slot >= kKovanHierarchySlots || (slot > 0 && m_apxSlots[0] == nullptr)) return;
  const Kovan_Animation_Hierarchy* found =
      nameHash != 0 ? Kovan_Animation_GetRegistry().FindHierarchy(nameHash) : nullptr;
  // A part whose bones differ from the skeleton's cannot share its pose.
  if (found != nullptr && slot > 0 && found->GetBoneCount() != m_apxSlots[0]->GetBoneCount()) found = nullptr;
  const Kovan_Animation_Hierarchy*& bound = m_apxSlots[static_cast<size_t>(slot)];
  if (found == nullptr) {
    if (bound != nullptr) --m_iBoundSlots;
    bound = nullptr;
  } else {
    const Kovan_Animation_Hierarchy* outgoing = bound;
    if (bound == nullptr) ++m_iBoundSlots;
    bound = found;
    // Called once the new hierarchy is in the slot, since the search for markers reads m_apxSlots;
    // the old marker indices can be resolved only through outgoing.
    if (outgoing != nullptr) RebindAttachments(slot, outgoing);
    InvalidatePose();
  }
  RebuildMergedBoxes();
}

// A bone mesh takes precedence over the stored box. The result points into the hierarchy, or is
// null when the bone has neither.
const Kovan_Bounds* Kovan_Animation_HierarchyInstance::SlotBoneBox(const Kovan_Animation_Hierarchy& hierarchy,
                                                                   int32_t bone) {
  const auto& meshes = hierarchy.Skeleton().m_axBoneMeshes;
  if (static_cast<size_t>(bone) < meshes.size() && meshes[static_cast<size_t>(bone)] != nullptr) {
    return &meshes[static_cast<size_t>(bone)]->GetBounds();
  }
  return ValidBoneBox(hierarchy, bone);
}

const Kovan_Bounds* Kovan_Animation_HierarchyInstance::ValidBoneBox(const Kovan_Animation_Hierarchy& hierarchy,
                                                                    int32_t bone) {
  const auto& boxes = hierarchy.m_axBoneBoxes;
  if (static_cast<size_t>(bone) < boxes.size() && (boxes[static_cast<size_t>(bone)].m_uFlags & kKovanBoneBoxValid) != 0) {
    return &boxes[static_cast<size_t>(bone)].m_xBounds;
  }
  return nullptr;
}

void Kovan_Animation_HierarchyInstance::RebuildMergedBoxes() {
  if (m_iBoundSlots < 2 || m_apxSlots[0] == nullptr) {
    m_axMergedBoxes.clear();
    return;
  }
  const int32_t bones = m_apxSlots[0]->GetBoneCount();
  m_axMergedBoxes.assign(static_cast<size_t>(bones), Kovan_Bounds{});
  for (int32_t bone = 0; bone < bones; ++bone) {
    for (const Kovan_Animation_Hierarchy* h : m_apxSlots) {
      const Kovan_Bounds* box = h != nullptr ? SlotBoneBox(*h, bone) : nullptr;
      if (box == nullptr) continue;
      m_axMergedBoxes[static_cast<size_t>(bone)].Merge(*box);
      // One bit per bone, 32 to a word: bone 37 sets bit 5 of word 1.
      m_auBoxedBones[bone >> 5] |= 1u << (bone & 31);
    }
  }
}

// Marker indices differ between hierarchies, so an attachment is carried over by the marker's name
// hash: index 3 in the old table may become index 5 in the new one. Attachments in lower slots or
// without a marker are left alone.
void Kovan_Animation_HierarchyInstance::RebindAttachments(int32_t slot, const Kovan_Animation_Hierarchy* outgoing) {
  for (Kovan_Animation_Attachment* a = m_pxAttachments; a != nullptr; a = a->m_pxNext) {
    if (a->m_iMarker < 0 || a->m_iSlot < slot) continue;
    // For the changed slot the index refers to the outgoing table; the other slots still hold the
    // hierarchy it was made for.
    const Kovan_Animation_Hierarchy* source = a->m_iSlot == slot ? outgoing : m_apxSlots[static_cast<size_t>(a->m_iSlot)];
    if (source == nullptr || static_cast<size_t>(a->m_iMarker) >= source->Skeleton().m_axMarkers.size()) continue;
    const uint32_t hash = source->Skeleton().m_axMarkers[static_cast<size_t>(a->m_iMarker)].m_uNameHash;
    // Searches upwards from the changed slot and takes the first hit, so an attachment on slot 2
    // can move to slot 1 when the new part there has the same marker.
    for (int32_t s = slot; s < kKovanHierarchySlots; ++s) {
      const Kovan_Animation_Hierarchy* h = m_apxSlots[static_cast<size_t>(s)];
      if (h == nullptr) continue;
      const std::vector<Kovan_Animation_Marker>& markers = h->Skeleton().m_axMarkers;
      auto found = std::find_if(markers.begin(), markers.end(),
                                [hash](const Kovan_Animation_Marker& m) { return m.m_uNameHash == hash; });
      if (found == markers.end()) continue;
      a->m_iMarker = static_cast<int32_t>(found - markers.begin());
      a->m_iSlot = s;
      break;
    }
  }
}

void Kovan_Animation_HierarchyInstance::SetHierarchyByName(const char* name, int32_t slot) {
  SetHierarchy(Kovan_Hash_NameNoCase(name), slot);
}

const Kovan_Animation_Hierarchy* Kovan_Animation_HierarchyInstance::GetHierarchy(int32_t slot) const {
  return slot >= 0 && slot < kKovanHierarchySlots ? m_apxSlots[static_cast<size_t>(slot)] : nullptr;
}

// A step of 0.02 squares to 0.0004 and clears flag bit 0, while one of 0.005 gives 0.000025 and
// keeps it. The step is measured from the last position set, so small steps do not add up.
void Kovan_Animation_HierarchyInstance::SetPosition(const Kovan_Vector3& position) {
  if ((m_uFlags & 0x1u) != 0 && (position - m_xPosition).LengthSquared() >= kProbeMoveSquared) m_uFlags &= ~0x1u;
  m_xPosition = position;
}

// Zeroed stamps no longer match m_uAdvanceStamp once that has risen above 0, which makes the next
// EvaluatePose run the tree again.
void Kovan_Animation_HierarchyInstance::InvalidatePose() {
  m_uPoseStamp = 0;
  m_uRootStamp = 0;
  for (Kovan_Animation_Attachment* a = m_pxAttachments; a != nullptr; a = a->m_pxNext) a->MarkDirty();
}

void Kovan_Animation_HierarchyInstance::Update(const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                                               float dt, uint32_t flags) {
  SetPosition(position);
  m_xOrientation = Kovan_Quaternion::FromMatrix33(orientation);
  // Placing first hands on the state left by the previous advance; advancing first lets this
  // frame's step show at once.
  if (m_bAdvanceBeforePlace) {
    Advance(dt, false);
    Place(flags);
  } else {
    Place(flags);
    Advance(dt, false);
  }
  // Events are raised at most once a frame. The frame is recorded even when kKovanUpdateSkipEvents
  // is set, so a later call in the same frame raises none either.
  if (m_uLastEventFrame != FrameCounter()) {
    if ((flags & kKovanUpdateSkipEvents) == 0) {
      if (g_pxPresentation != nullptr && g_pxPresentation->UpdateAnimEvents != nullptr) {
        g_pxPresentation->UpdateAnimEvents(*this);
      } else {
        RaisePlayerEvents();
      }
    }
    m_uLastEventFrame = FrameCounter();
  }
}

void Kovan_Animation_HierarchyInstance::RaisePlayerEvents() {
  if (m_apxSlots[0] == nullptr || !m_pxRoot->IsEnabled()) return;
  m_xPlayers.ForEach([](uint32_t, Kovan_Animation_Player** player) {
    if ((*player)->IsEnabled()) (*player)->TriggerEvents();
    return true;
  });
}

Kovan_Animation_HierarchyInstance& Kovan_Animation_HierarchyInstance::TopMost() {
  Kovan_Animation_HierarchyInstance* top = this;
  while (top->m_pxParent != nullptr) top = top->m_pxParent;
  return *top;
}

// Hands the instance to the presentation link or, without one, evaluates the pose when asked, then
// places the attachments. It does not advance time.
void Kovan_Animation_HierarchyInstance::Place(uint32_t flags) {
  if ((m_uFlags & kKovanInstanceNoShadow) != 0) flags |= kKovanUpdateNoShadow;
  if ((m_uFlags & kKovanInstancePotentiallyVisible) != 0) flags |= kKovanUpdatePotentiallyVisible;
  const Kovan_Animation_Hierarchy* skeleton = m_apxSlots[0];
  if (g_pxPresentation != nullptr && g_pxPresentation->SubmitInstance != nullptr) {
    g_pxPresentation->SubmitInstance(*this, m_xPosition, m_xOrientation.ToMatrix33(), flags);
  } else if ((flags & (kKovanUpdateEvaluate | kKovanUpdateEvaluateOnly)) != 0 && skeleton != nullptr) {
    // Without the model layer nothing is drawn: only a forced evaluation produces a
    // pose, in world or local space as asked, and marks it valid.
    EvaluatePose(0, skeleton->GetBoneCount() - 1);
    Kovan_Animation_Pose& pose = m_pxRoot->Pose();
    pose.SetFlag(kKovanPoseWorldSpace, (flags & kKovanUpdateWorldSpace) != 0);
    pose.SetFlag(kKovanPoseValid, true);
  }
  // next is read before the call, since UnlinkAttachment clears m_pxNext if the attachment is
  // taken out meanwhile.
  for (Kovan_Animation_Attachment* a = m_pxAttachments; a != nullptr;) {
    Kovan_Animation_Attachment* next = a->m_pxNext;
    a->PlaceWithFlags(flags & ~kKovanUpdateWorldSpace);
    a = next;
  }
}

void Kovan_Animation_HierarchyInstance::PlaceAt(const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                                                uint32_t flags) {
  m_xPosition = position;
  m_xOrientation = Kovan_Quaternion::FromMatrix33(orientation);
  Place(flags);
}

// Pushes at the front, so the newest attachment is visited first. The attachment must not be in a
// list already, because m_pxNext is overwritten.
void Kovan_Animation_HierarchyInstance::LinkAttachment(Kovan_Animation_Attachment* attachment) {
  attachment->m_pxOwner = this;
  attachment->m_pxNext = m_pxAttachments;
  m_pxAttachments = attachment;
}

bool Kovan_Animation_HierarchyInstance::UnlinkAttachment(Kovan_Animation_Attachment* attachment) {
  for (Kovan_Animation_Attachment** link = &m_pxAttachments; *link != nullptr; link = &(*link)->m_pxNext) {
    if (*link != attachment) continue;
    *link = attachment->m_pxNext;
    attachment->m_pxNext = nullptr;
    attachment->m_pxOwner = nullptr;
    return true;
  }
  return false;
}

// Wraps other in a new attachment and hangs it on the marker with that hash. With owned set, a
// refused attach takes other with it, so the caller must not use it after a false result.
bool Kovan_Animation_HierarchyInstance::AttachInstance(Kovan_Animation_HierarchyInstance* other, uint32_t markerHash,
                                                       bool owned, int32_t tag) {
  if (other == nullptr) return false;
  auto* attachment = new Kovan_Animation_InstanceAttachment(other, owned);
  attachment->SetTag(tag);
  return attachment->AttachTo(this, markerHash, true);
}

bool Kovan_Animation_HierarchyInstance::AttachInstanceByName(Kovan_Animation_HierarchyInstance* other,
                                                             const char* markerName, bool owned, int32_t tag) {
  if (markerName == nullptr) {
    // Refused as any failed attach is: an owned model goes with it.
    if (owned) delete other;
    return false;
  }
  return AttachInstance(other, Kovan_Hash_NameNoCase(markerName), owned, tag);
}

bool Kovan_Animation_HierarchyInstance::DetachInstance(Kovan_Animation_HierarchyInstance* other) {
  if (other == nullptr) return false;
  for (Kovan_Animation_Attachment* a = m_pxAttachments; a != nullptr; a = a->m_pxNext) {
    Kovan_Animation_HierarchyInstance* held = a->GetHeldInstance();
    if (held == other) {
      // Returns at once, because Detach changes the list being walked and may delete the
      // attachment.
      a->Detach();
      return true;
    }
    if (held != nullptr && held->DetachInstance(other)) return true;
  }
  return false;
}

bool Kovan_Animation_HierarchyInstance::AttachInstanceAtBone(Kovan_Animation_HierarchyInstance* other,
                                                             const Kovan_Vector3& offsetPosition,
                                                             const Kovan_Quaternion& offsetRotation, int32_t bone,
                                                             bool owned, int32_t tag) {
  if (other == nullptr) return false;
  auto* attachment = new Kovan_Animation_InstanceBoneAttachment(other, owned, false);
  attachment->SetTag(tag);
  return attachment->AttachAtTransform(this, offsetPosition, offsetRotation, bone, true);
}

bool Kovan_Animation_HierarchyInstance::AttachInstanceAtModelTransform(Kovan_Animation_HierarchyInstance* other,
                                                                       const Kovan_Vector3& position,
                                                                       const Kovan_Quaternion& rotation, int32_t bone,
                                                                       bool owned, int32_t tag) {
  Kovan_Vector3 offsetPosition;
  Kovan_Quaternion offsetRotation;
  if (other == nullptr || !ToBoneSpace(position, rotation, bone, &offsetPosition, &offsetRotation)) return false;
  return AttachInstanceAtBone(other, offsetPosition, offsetRotation, bone, owned, tag);
}

Kovan_Animation_Attachment* Kovan_Animation_HierarchyInstance::FindAttachmentByMarker(int32_t markerIndex) const {
  for (Kovan_Animation_Attachment* a = m_pxAttachments; a != nullptr; a = a->m_pxNext) {
    if (a->m_iMarker == markerIndex) return a;
    if (a->GetHeldInstance() != nullptr) {
      if (Kovan_Animation_Attachment* deeper = a->GetHeldInstance()->FindAttachmentByMarker(markerIndex)) return deeper;
    }
  }
  return nullptr;
}

// Depth first, so a tag inside the first attachment's instance is found before the same tag on the
// second attachment.
Kovan_Animation_Attachment* Kovan_Animation_HierarchyInstance::FindAttachmentByTag(int32_t tag) const {
  for (Kovan_Animation_Attachment* a = m_pxAttachments; a != nullptr; a = a->m_pxNext) {
    if (a->GetTag() == tag) return a;
    if (a->GetHeldInstance() != nullptr) {
      if (Kovan_Animation_Attachment* deeper = a->GetHeldInstance()->FindAttachmentByTag(tag)) return deeper;
    }
  }
  return nullptr;
}

void Kovan_Animation_HierarchyInstance::RemoveAllAttachments(bool deleteThem) {
  while (m_pxAttachments != nullptr) m_pxAttachments->Remove(deleteThem);
}

void Kovan_Animation_HierarchyInstance::DeleteAllAttachments() {
  while (m_pxAttachments != nullptr) {
    Kovan_Animation_Attachment* first = m_pxAttachments;
    // Release comes first, since an attachment flagged kKovanAttachDeleteWhenDetached may not
    // outlive Detach.
    first->Release();
    first->Detach();
  }
}

// Places the attachments from the pose already evaluated, without running the tree. The result is
// 0 with nothing to place, the pose's flag bits when the pose is unusable, and otherwise 1 or 0
// for the last attachment in the list.
int32_t Kovan_Animation_HierarchyInstance::PlaceAttachmentsFromPose() {
  const Kovan_Animation_Hierarchy* skeleton = m_apxSlots[0];
  if (skeleton == nullptr || m_pxAttachments == nullptr) return 0;
  const Kovan_Animation_Pose& pose = m_pxRoot->Pose();
  // A pose never evaluated for this skeleton has no bones to place from.
  if ((pose.GetFlags() & kKovanPoseValid) == 0 || pose.GetBoneCount() < skeleton->GetBoneCount()) {
    return static_cast<int32_t>(pose.GetFlags());
  }
  std::array<Kovan_Transform, kKovanAnimationMaxBones> bones;
  const int32_t count = skeleton->GetBoneCount();
  const bool world = (pose.GetFlags() & kKovanPoseWorldSpace) != 0;
  for (int32_t b = 0; b < count; ++b) {
    bones[static_cast<size_t>(b)] = pose.Bone(b);
    const int32_t parent = skeleton->GetParent(b);
    if (world || parent < 0) continue;
    const Kovan_Transform& up = bones[static_cast<size_t>(parent)];
    // The parent precedes its children and is already composed in bones. A child at (0, 2, 0)
    // under an unturned parent at (1, 0, 0) lands at (1, 2, 0).
    bones[static_cast<size_t>(b)].position = up.position + up.rotation.RotateVector(pose.Bone(b).position);
    bones[static_cast<size_t>(b)].rotation = up.rotation.Multiply(pose.Bone(b).rotation);
  }
  int32_t result = 0;
  for (Kovan_Animation_Attachment* a = m_pxAttachments; a != nullptr; a = a->m_pxNext) {
    const Kovan_Animation_Hierarchy* own = GetHierarchy(a->m_iSlot);
    result = own != nullptr && a->PlaceFromPose(bones.data(), *own, world) ? 1 : 0;
  }
  return result;
}

bool Kovan_Animation_HierarchyInstance::Advance(float dt, bool forced) {
  // -1 stands for the clock's game delta and is compared exactly.
  if (dt == -1.0f) dt = Kovan_Time_GetClock().gameDelta;
  const bool advance = forced || m_uLastAdvanceFrame != FrameCounter();
  if (advance) {
    // Recorded before the tree runs, so an unforced call made from inside it does not advance a
    // second time.
    m_uLastAdvanceFrame = FrameCounter();
    m_xShaderState.Advance(dt);
    if (m_pxRoot->IsEnabled()) {
      m_pxRoot->Update(dt, forced);
      // A disabled root leaves the stamp alone, so EvaluatePose sees no new work and the last pose
      // stands.
      ++m_uAdvanceStamp;
    }
    // Listeners hear of the advance even with the root disabled. They must not add or remove
    // advance listeners from OnAdvance, which would invalidate the iteration.
    for (Kovan_Animation_InstanceListener* listener : m_apxAdvanceListeners) listener->OnAdvance(dt);
  }
  // Attachments update on every call, advanced or not.
  UpdateAttachments(dt, forced);
  return advance;
}

void Kovan_Animation_HierarchyInstance::UpdateAttachments(float dt, bool forced) {
  for (Kovan_Animation_Attachment* a = m_pxAttachments; a != nullptr;) {
    // Remove(true) below takes the attachment out of the list and deletes it, so its successor has
    // to be read first.
    Kovan_Animation_Attachment* next = a->m_pxNext;
    a->Update(dt, forced);
    if (a->IsFinished()) a->Remove(true);
    a = next;
  }
}

// Works the pose out at most once per advance. The first call after an advance decides the bone
// range: a second call with another range returns at the stamp test.
void Kovan_Animation_HierarchyInstance::EvaluatePose(int32_t first, int32_t last) {
  // A last below first is an empty range, say 5 to 3: the pose then counts as current without a
  // bone being touched.
  if (static_cast<uint32_t>(last) < static_cast<uint32_t>(first)) {
    m_uPoseStamp = m_uAdvanceStamp;
    return;
  }
  const Kovan_Animation_Hierarchy* skeleton = m_apxSlots[0];
  if (skeleton == nullptr || m_uPoseStamp == m_uAdvanceStamp) return;
  if (m_bPoseHooks) PrepareEvaluation();
  if (m_pxRoot->IsEnabled()) m_pxRoot->EvaluateBones(*skeleton, first, last, 1.0f, false, nullptr);
  // Set before the post-processing and the listeners, so an EvaluatePose they cause returns at
  // once and does not recurse.
  m_uPoseStamp = m_uAdvanceStamp;
  if (m_bPoseHooks && last == skeleton->GetBoneCount() - 1) PostProcessPose();
  for (Kovan_Animation_InstanceListener* listener : m_apxPoseListeners) listener->OnPoseEvaluated(first, last);
}

namespace {

// Keeps the list in ascending priority and puts a newcomer ahead of its equals: with 1, 5, 5 a new
// 5 goes in at index 1. A listener's priority must not change while it is listed, or the order is
// lost.
void InsertByPriority(std::vector<Kovan_Animation_InstanceListener*>& list, Kovan_Animation_InstanceListener* listener,
                      int32_t (Kovan_Animation_InstanceListener::*priority)() const) {
  auto at = std::find_if(list.begin(), list.end(), [&](const Kovan_Animation_InstanceListener* other) {
    return (other->*priority)() >= (listener->*priority)();
  });
  list.insert(at, listener);
}

void RemoveFirst(std::vector<Kovan_Animation_InstanceListener*>& list, Kovan_Animation_InstanceListener* listener) {
  auto at = std::find(list.begin(), list.end(), listener);
  if (at != list.end()) list.erase(at);
}

}  // namespace

// The list holds a bare pointer, so the listener has to be removed before it is destroyed.
void Kovan_Animation_HierarchyInstance::AddAdvanceListener(Kovan_Animation_InstanceListener* listener) {
  InsertByPriority(m_apxAdvanceListeners, listener, &Kovan_Animation_InstanceListener::GetAdvancePriority);
}

void Kovan_Animation_HierarchyInstance::AddPoseListener(Kovan_Animation_InstanceListener* listener) {
  InsertByPriority(m_apxPoseListeners, listener, &Kovan_Animation_InstanceListener::GetPosePriority);
}

void Kovan_Animation_HierarchyInstance::RemoveAdvanceListener(Kovan_Animation_InstanceListener* listener) {
  RemoveFirst(m_apxAdvanceListeners, listener);
}

void Kovan_Animation_HierarchyInstance::RemovePoseListener(Kovan_Animation_InstanceListener* listener) {
  RemoveFirst(m_apxPoseListeners, listener);
}

// Registers a node under its handle and passes its ownership to the parent, or to the root without
// one. On refusal the node and the transition are destroyed with their unique_ptrs and null comes
// back.
template <typename Node, typename Map>
Node* Kovan_Animation_HierarchyInstance::Insert(Map& map, uint32_t handle, uint32_t flags, std::unique_ptr<Node> node,
                                                std::unique_ptr<Kovan_Animation_Transition> transition,
                                                Kovan_Animation_BlendNode* parent) {
  if (handle == 0) return nullptr;
  // Counts up to the next free handle: with 7 and 8 taken, 7 becomes 9. Wrapping past the largest
  // value skips 0, which means no handle.
  if ((flags & kKovanNodeFindFreeHandle) != 0) {
    if (map.IsWalked()) return nullptr;
    while (handle == 0 || map.Find(handle) != nullptr) ++handle;
  }
  // Reserves the handle with a null entry first, so a refused handle is noticed before the tree is
  // changed.
  Node** slot = map.Insert(handle, nullptr);
  if (slot == nullptr) return nullptr;
  Node* raw = node.get();
  raw->m_uHandle = handle;
  raw->m_pxOwner = this;
  *slot = raw;
  Kovan_Animation_BlendNode* target = parent != nullptr ? parent : m_pxRoot.get();
  target->AddChild(std::move(node), std::move(transition));
  return raw;
}

Kovan_Animation_BlendNode* Kovan_Animation_HierarchyInstance::AddBlendNode(
    uint32_t handle, uint32_t flags, uint32_t priority, std::unique_ptr<Kovan_Animation_Transition> transition,
    Kovan_Animation_BlendNode* parent) {
  Kovan_Animation_BlendNode* target = parent != nullptr ? parent : m_pxRoot.get();
  return Insert(m_xNodes, handle, flags, std::make_unique<Kovan_Animation_BlendNode>(handle, flags, priority, target),
                std::move(transition), target);
}

Kovan_Animation_Player* Kovan_Animation_HierarchyInstance::StartPlayer(
    uint32_t handle, uint32_t flags, uint32_t priority, uint32_t templateHash,
    std::unique_ptr<Kovan_Animation_Transition> transition, Kovan_Animation_BlendNode* parent) {
  return Insert(m_xPlayers, handle, flags,
                std::make_unique<Kovan_Animation_Player>(handle, flags, priority, templateHash), std::move(transition),
                parent);
}

Kovan_Animation_BlendNode* Kovan_Animation_HierarchyInstance::AddBlendNodeByName(
    const char* name, uint32_t flags, uint32_t priority, std::unique_ptr<Kovan_Animation_Transition> transition,
    Kovan_Animation_BlendNode* parent) {
  if (name == nullptr) return nullptr;
  return AddBlendNode(Kovan_Hash_NameNoCase(name), flags, priority, std::move(transition), parent);
}

Kovan_Animation_Player* Kovan_Animation_HierarchyInstance::StartPlayerByName(
    const char* name, uint32_t flags, uint32_t priority, uint32_t templateHash,
    std::unique_ptr<Kovan_Animation_Transition> transition, Kovan_Animation_BlendNode* parent) {
  if (name == nullptr) return nullptr;
  return StartPlayer(Kovan_Hash_NameNoCase(name), flags, priority, templateHash, std::move(transition), parent);
}

bool Kovan_Animation_HierarchyInstance::ChangePlayerHandle(uint32_t oldHandle, uint32_t newHandle) {
  Kovan_Animation_Player** found = m_xPlayers.Find(oldHandle);
  // Refused for an unknown handle, during a walk of the map and when the new handle is taken,
  // which includes the old one itself.
  if (found == nullptr || m_xPlayers.IsWalked() || m_xPlayers.Find(newHandle) != nullptr) return false;
  // Copied out first, as found points into the map and ChangeKey may move the entry.
  Kovan_Animation_Player* player = *found;
  if (!m_xPlayers.ChangeKey(oldHandle, newHandle)) return false;
  // The node's handle and its key must agree, because a dying node is taken out of the map by its
  // own handle.
  player->m_uHandle = newHandle;
  return true;
}

// Blend nodes are searched before players, so a handle present in both maps removes the blend
// node.
bool Kovan_Animation_HierarchyInstance::RemoveAnimation(uint32_t handle) {
  Kovan_Animation_Node* node = nullptr;
  if (Kovan_Animation_BlendNode** blend = m_xNodes.Find(handle)) {
    node = *blend;
  } else if (Kovan_Animation_Player** player = m_xPlayers.Find(handle)) {
    node = *player;
  }
  if (node == nullptr) return false;
  // The root is not in m_xNodes, since Initialise makes it without Insert; a parent not found
  // there therefore means the root.
  Kovan_Animation_BlendNode** parent = m_xNodes.Find(node->m_uParentHandle);
  return (parent != nullptr ? *parent : m_pxRoot.get())->RemoveChild(node);
}

bool Kovan_Animation_HierarchyInstance::RemoveAnimationByName(const char* name) {
  return name != nullptr && RemoveAnimation(Kovan_Hash_NameNoCase(name));
}

Kovan_Animation_Player* Kovan_Animation_HierarchyInstance::FindPlayer(uint32_t handle) {
  Kovan_Animation_Player** found = handle != 0 ? m_xPlayers.Find(handle) : nullptr;
  return found != nullptr ? *found : nullptr;
}

Kovan_Animation_BlendNode* Kovan_Animation_HierarchyInstance::FindBlendNode(uint32_t handle) {
  Kovan_Animation_BlendNode** found = handle != 0 ? m_xNodes.Find(handle) : nullptr;
  return found != nullptr ? *found : nullptr;
}

uint32_t Kovan_Animation_HierarchyInstance::GetEventFlags() {
  if (!m_pxRoot->IsEnabled()) return 0;
  uint32_t flags = 0;
  m_xPlayers.ForEach([&flags](uint32_t, Kovan_Animation_Player** player) {
    if ((*player)->IsEnabled()) flags |= (*player)->GetEventFlags();
    return true;
  });
  return flags;
}

void Kovan_Animation_HierarchyInstance::RemovePlayersOfPriority(uint32_t priority) {
  // Each removal deletes only the visited player; the map defers its erase until the
  // walk ends.
  m_xPlayers.ForEach([&](uint32_t handle, Kovan_Animation_Player** player) {
    if ((*player)->m_uPriority == priority) RemoveAnimation(handle);
    return true;
  });
}

// An instance without switches reports everything as on. With 3 switches, n = 5 gives 0; with none
// it gives 1.
uint8_t Kovan_Animation_HierarchyInstance::GetSwitch(int32_t n) const {
  if (m_iSwitchCount == 0) return 1;
  return n >= 0 && n < m_iSwitchCount ? m_auSwitches[static_cast<size_t>(n)] : 0;
}

void Kovan_Animation_HierarchyInstance::SetSwitch(int32_t n, uint8_t value) {
  if (n >= 0 && n < m_iSwitchCount) m_auSwitches[static_cast<size_t>(n)] = value;
}

float Kovan_Animation_HierarchyInstance::GetBoneShaderValue(int32_t bone) const {
  return bone >= 0 && bone < m_iBoneShaderCount ? m_afBoneShaderValues[static_cast<size_t>(bone)] : 0.0f;
}

void Kovan_Animation_HierarchyInstance::SetBoneShaderValue(int32_t bone, float value) {
  const int32_t count = m_apxSlots[0] != nullptr ? m_apxSlots[0]->GetBoneCount() : 0;
  // The values belong to one skeleton: a different bone count clears them, even if the bone itself
  // is then refused.
  if (count != m_iBoneShaderCount) {
    m_iBoneShaderCount = count;
    m_afBoneShaderValues.fill(0.0f);
  }
  if (bone < 0 || bone >= m_iBoneShaderCount) return;
  m_afBoneShaderValues[static_cast<size_t>(bone)] = std::clamp(value, 0.0f, 1.0f);
  m_bHasBoneShaderValues = true;
}

void Kovan_Animation_HierarchyInstance::ClearBoneShaderValues() {
  m_afBoneShaderValues.fill(0.0f);
  m_bHasBoneShaderValues = false;
}

// Bone 0's position in world space, or the instance's position while the pose has not written that
// bone.
Kovan_Vector3 Kovan_Animation_HierarchyInstance::GetEventPosition() const {
  const Kovan_Animation_Pose& pose = m_pxRoot->Pose();
  if (pose.GetBoneCount() == 0 || !pose.IsWritten(0)) return m_xPosition;
  const Kovan_Vector3 local = pose.Bone(0).position;
  if ((pose.GetFlags() & kKovanPoseWorldSpace) != 0) return local;
  // A local pose still needs the instance's transform: bone 0 at (0, 1, 0) in an unturned instance
  // at (10, 0, 0) gives (10, 1, 0).
  return m_xPosition + m_xOrientation.RotateVector(local);
}
