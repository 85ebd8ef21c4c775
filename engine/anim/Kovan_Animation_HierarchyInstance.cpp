#include "engine/anim/Kovan_Animation_HierarchyInstance.h"

#include <algorithm>

#include "engine/anim/Kovan_Animation_InstanceListener.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/anim/Kovan_Animation_Transition.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"

namespace {

constexpr uint32_t kRootFlags = 0x20001u;
constexpr uint32_t kRootPriority = 0x4000u;
constexpr float kProbeMoveSquared = 1e-4f;

const Kovan_Anim_GameLink* g_pxGameLink = nullptr;

uint32_t FrameCounter() { return Kovan_Time_GetClock().frameCount; }

}  // namespace

void Kovan_Animation_SetGameLink(const Kovan_Anim_GameLink* link) { g_pxGameLink = link; }

const Kovan_Anim_GameLink* Kovan_Animation_GetGameLink() { return g_pxGameLink; }

Kovan_Animation_HierarchyInstance::Kovan_Animation_HierarchyInstance(uint32_t hierarchyHash) : m_xPlay(this) {
  Initialise();
  SetHierarchy(hierarchyHash, 0);
}

Kovan_Animation_HierarchyInstance::Kovan_Animation_HierarchyInstance(const char* hierarchyName)
    : Kovan_Animation_HierarchyInstance(Kovan_Hash_NameNoCase(hierarchyName)) {}

Kovan_Animation_HierarchyInstance::~Kovan_Animation_HierarchyInstance() {
  // The tree goes first: its nodes forget their handles in the maps as they die.
  m_pxRoot.reset();
}

void Kovan_Animation_HierarchyInstance::Initialise() {
  m_pxRoot = std::make_unique<Kovan_Animation_BlendNode>(kKovanRootNodeHandle, kRootFlags, kRootPriority, nullptr);
  m_pxRoot->m_pxOwner = this;
  if (g_pxGameLink != nullptr && g_pxGameLink->CreateInstanceSwitches != nullptr) {
    m_iSwitchCount = std::clamp(g_pxGameLink->CreateInstanceSwitches(m_auSwitches.data(), kKovanMaxSwitches), 0,
                                kKovanMaxSwitches);
  }
}

void Kovan_Animation_HierarchyInstance::SetHierarchy(uint32_t nameHash, int32_t slot) {
  if (slot < 0 || slot >= kKovanHierarchySlots || (slot > 0 && m_apxSlots[0] == nullptr)) return;
  const Kovan_Animation_Hierarchy* found =
      nameHash != 0 ? Kovan_Animation_GetRegistry().FindHierarchy(nameHash) : nullptr;
  // A part whose bones differ from the skeleton's cannot share its pose.
  if (found != nullptr && slot > 0 && found->GetBoneCount() != m_apxSlots[0]->GetBoneCount()) found = nullptr;
  const Kovan_Animation_Hierarchy*& bound = m_apxSlots[static_cast<size_t>(slot)];
  if (found == nullptr) {
    if (bound != nullptr) --m_iBoundSlots;
    bound = nullptr;
    return;
  }
  if (bound == nullptr) ++m_iBoundSlots;
  bound = found;
  InvalidatePose();
}

void Kovan_Animation_HierarchyInstance::SetHierarchyByName(const char* name, int32_t slot) {
  SetHierarchy(Kovan_Hash_NameNoCase(name), slot);
}

const Kovan_Animation_Hierarchy* Kovan_Animation_HierarchyInstance::GetHierarchy(int32_t slot) const {
  return slot >= 0 && slot < kKovanHierarchySlots ? m_apxSlots[static_cast<size_t>(slot)] : nullptr;
}

void Kovan_Animation_HierarchyInstance::SetPosition(const Kovan_Vector3& position) {
  if ((m_uFlags & 0x1u) != 0 && (position - m_xPosition).LengthSquared() >= kProbeMoveSquared) m_uFlags &= ~0x1u;
  m_xPosition = position;
}

void Kovan_Animation_HierarchyInstance::InvalidatePose() {
  m_uPoseStamp = 0;
  m_uRootStamp = 0;
}

void Kovan_Animation_HierarchyInstance::Update(const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                                               float dt, uint32_t flags) {
  SetPosition(position);
  m_xOrientation = Kovan_Quaternion::FromMatrix33(orientation);
  if (m_bAdvanceBeforePlace) {
    Advance(dt, false);
    Place(flags);
  } else {
    Place(flags);
    Advance(dt, false);
  }
  if (m_uLastEventFrame != FrameCounter()) {
    if ((flags & kKovanUpdateSkipEvents) == 0) {
      m_xPlayers.ForEach([](uint32_t, Kovan_Animation_Player** player) {
        if ((*player)->IsEnabled()) (*player)->TriggerEvents();
        return true;
      });
    }
    m_uLastEventFrame = FrameCounter();
  }
}

void Kovan_Animation_HierarchyInstance::Place(uint32_t flags) {
  // The draw submission's first steps: with nothing drawn here, only a forced
  // evaluation produces a pose, in world or local space as asked, and marks it valid.
  if ((flags & (kKovanUpdateEvaluate | kKovanUpdateEvaluateOnly)) == 0) return;
  const Kovan_Animation_Hierarchy* skeleton = m_apxSlots[0];
  if (skeleton == nullptr) return;
  EvaluatePose(0, skeleton->GetBoneCount() - 1);
  Kovan_Animation_Pose& pose = m_pxRoot->Pose();
  pose.SetFlag(kKovanPoseWorldSpace, (flags & kKovanUpdateWorldSpace) != 0);
  pose.SetFlag(kKovanPoseValid, true);
}

bool Kovan_Animation_HierarchyInstance::Advance(float dt, bool forced) {
  if (dt == -1.0f) dt = Kovan_Time_GetClock().gameDelta;
  if (!forced && m_uLastAdvanceFrame == FrameCounter()) return false;
  m_uLastAdvanceFrame = FrameCounter();
  if (m_pxRoot->IsEnabled()) {
    m_pxRoot->Update(dt, forced);
    ++m_uAdvanceStamp;
  }
  for (Kovan_Animation_InstanceListener* listener : m_apxAdvanceListeners) listener->OnAdvance(dt);
  return true;
}

void Kovan_Animation_HierarchyInstance::EvaluatePose(int32_t first, int32_t last) {
  if (static_cast<uint32_t>(last) < static_cast<uint32_t>(first)) {
    m_uPoseStamp = m_uAdvanceStamp;
    return;
  }
  const Kovan_Animation_Hierarchy* skeleton = m_apxSlots[0];
  if (skeleton == nullptr || m_uPoseStamp == m_uAdvanceStamp) return;
  if (m_bPoseHooks) PrepareEvaluation();
  if (m_pxRoot->IsEnabled()) m_pxRoot->EvaluateBones(*skeleton, first, last, 1.0f, false, nullptr);
  m_uPoseStamp = m_uAdvanceStamp;
  if (m_bPoseHooks && last == skeleton->GetBoneCount() - 1) PostProcessPose();
  for (Kovan_Animation_InstanceListener* listener : m_apxPoseListeners) listener->OnPoseEvaluated(first, last);
}

namespace {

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

template <typename Node, typename Map>
Node* Kovan_Animation_HierarchyInstance::Insert(Map& map, uint32_t handle, uint32_t flags, std::unique_ptr<Node> node,
                                                std::unique_ptr<Kovan_Animation_Transition> transition,
                                                Kovan_Animation_BlendNode* parent) {
  if (handle == 0) return nullptr;
  if ((flags & kKovanNodeFindFreeHandle) != 0) {
    if (map.IsWalked()) return nullptr;
    while (handle == 0 || map.Find(handle) != nullptr) ++handle;
  }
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

bool Kovan_Animation_HierarchyInstance::ChangePlayerHandle(uint32_t oldHandle, uint32_t newHandle) {
  Kovan_Animation_Player** found = m_xPlayers.Find(oldHandle);
  if (found == nullptr || m_xPlayers.IsWalked() || m_xPlayers.Find(newHandle) != nullptr) return false;
  Kovan_Animation_Player* player = *found;
  if (!m_xPlayers.ChangeKey(oldHandle, newHandle)) return false;
  player->m_uHandle = newHandle;
  return true;
}

bool Kovan_Animation_HierarchyInstance::RemoveAnimation(uint32_t handle) {
  Kovan_Animation_Node* node = nullptr;
  if (Kovan_Animation_BlendNode** blend = m_xNodes.Find(handle)) {
    node = *blend;
  } else if (Kovan_Animation_Player** player = m_xPlayers.Find(handle)) {
    node = *player;
  }
  if (node == nullptr) return false;
  Kovan_Animation_BlendNode** parent = m_xNodes.Find(node->m_uParentHandle);
  return (parent != nullptr ? *parent : m_pxRoot.get())->RemoveChild(node);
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

Kovan_Vector3 Kovan_Animation_HierarchyInstance::GetEventPosition() const {
  const Kovan_Animation_Pose& pose = m_pxRoot->Pose();
  if (pose.GetBoneCount() == 0 || !pose.IsWritten(0)) return m_xPosition;
  const Kovan_Vector3 local = pose.Bone(0).position;
  if ((pose.GetFlags() & kKovanPoseWorldSpace) != 0) return local;
  return m_xPosition + m_xOrientation.RotateVector(local);
}
