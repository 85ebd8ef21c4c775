/*
 * Walks trees of behaviours and calls each node's virtual hooks, with the flags word deciding how
 * far a walk goes down. Nodes are made and destroyed through the owning agent, while linking and
 * unlinking happen here. The link searches return the address of the pointer that holds a node, so
 * a first child and a later sibling are taken out the same way. Saving and loading are matching
 * recursions, and loading shares one success flag that ends the reading at every depth.
 */
#include "zell/agent/Zell_Behaviour.h"

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "zell/agent/Zell_Agent.h"

namespace {

uint32_t g_uLastSerial = 0;

// The smallest tree record: version, type, child count and a version-only own record.
constexpr int64_t kSmallestTreeRecord = 16;

// Checks a child count against the bytes left before any child is read. With 40 bytes left, 2
// children (32 bytes) pass and 3 (48) do not; a negative end sets no limit.
bool HasRoomForTrees(const Kovan_Stream& stream, uint32_t count) {
  if (stream.IsInError()) return false;
  const int64_t end = stream.GetDataEnd();
  return end < 0 || static_cast<int64_t>(count) * kSmallestTreeRecord <= end - stream.Tell();
}

}  // namespace

Zell_Behaviour::Zell_Behaviour(int32_t type, Zell_Agent* owner)
    : m_uSerial(++g_uLastSerial), m_pxOwner(owner), m_iType(type) {}

// Stops the children but not this behaviour itself, whose derived part is already gone. They are
// destroyed through m_pxOwner, so the agent must outlive its behaviours.
Zell_Behaviour::~Zell_Behaviour() { DestroyAllChildren(); }

void Zell_Behaviour::Load(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  if (version != 1 && version != 2 && version != 3) return;
  uint32_t word = 0;
  stream.ReadUInt32(word);
  if (stream.IsInError()) return;
  if (version != 1) {
    m_uFlags = word;
    return;
  }
  // Bits above the low four keep their present value. An old word 0x9 gives 0x1 from the first
  // mask and 0x4 from the shifted one, so 0x5: active and finished.
  m_uFlags = (m_uFlags & ~0xFu) | (word & 0x3u) | ((word >> 1) & 0xCu);
}

void Zell_Behaviour::Save(Kovan_Stream& stream) const {
  stream.WriteUInt32(kZellBehaviourRecordVersion).WriteUInt32(m_uFlags);
}

bool Zell_Behaviour::Start() {
  m_uFlags = (m_uFlags | kZellBehaviourActive) & ~(kZellBehaviourPaused | kZellBehaviourFinished | kZellBehaviourFailed);
  return true;
}

bool Zell_Behaviour::HandleMessageTree(const Kovan_Message* message, bool force) {
  if (!force && (m_uFlags & kZellBehaviourActive) == 0) return false;
  bool handled = HandleMessage(message);
  for (Zell_Behaviour* child = m_pxFirstChild; child != nullptr; child = child->m_pxNextSibling) {
    // The child is called before the or, so a message already handled still reaches the later
    // siblings. Paused nodes get messages too; an inactive one shuts off its subtree unless
    // forced.
    handled = child->HandleMessageTree(message, force) || handled;
  }
  return handled;
}

// An active node answers true without looking at its children. A child that refuses does not keep
// its siblings from starting, and the parent stays active although the answer is false.
bool Zell_Behaviour::StartTree() {
  if ((m_uFlags & kZellBehaviourActive) != 0) return true;
  if (!Start()) return false;
  bool all = true;
  for (Zell_Behaviour* child = m_pxFirstChild; child != nullptr; child = child->m_pxNextSibling) {
    all = child->StartTree() && all;
  }
  return all;
}

void Zell_Behaviour::StopTree() {
  if ((m_uFlags & kZellBehaviourActive) == 0) return;
  if ((m_uFlags & kZellBehaviourPaused) != 0) ResumeTree();
  for (Zell_Behaviour* child = m_pxFirstChild; child != nullptr; child = child->m_pxNextSibling) child->StopTree();
  Stop();
}

void Zell_Behaviour::PauseTree() {
  if (!IsRunning()) return;
  for (Zell_Behaviour* child = m_pxFirstChild; child != nullptr; child = child->m_pxNextSibling) child->PauseTree();
  Pause();
}

void Zell_Behaviour::ResumeTree() {
  // Resuming goes parent first, the reverse of pausing. The flag does not tell who set it, so a
  // child paused on its own beforehand is resumed as well.
  if ((m_uFlags & kZellBehaviourPaused) == 0) return;
  Resume();
  for (Zell_Behaviour* child = m_pxFirstChild; child != nullptr; child = child->m_pxNextSibling) child->ResumeTree();
}

void Zell_Behaviour::ResetTree() {
  for (Zell_Behaviour* child = m_pxFirstChild; child != nullptr; child = child->m_pxNextSibling) child->ResetTree();
  Reset();
}

void Zell_Behaviour::UpdateTree(float dt) {
  // Running is tested before the children's turn and not again, so PerFrameUpdate still runs if a
  // child stops this node meanwhile.
  if (!IsRunning()) return;
  for (Zell_Behaviour* child = m_pxFirstChild; child != nullptr; child = child->m_pxNextSibling) {
    if (child->IsRunning()) child->UpdateTree(dt);
  }
  PerFrameUpdate(dt);
}

void Zell_Behaviour::TimedUpdateTree(float dt) {
  if (!IsRunning()) return;
  for (Zell_Behaviour* child = m_pxFirstChild; child != nullptr; child = child->m_pxNextSibling) {
    if (child->IsRunning()) child->TimedUpdateTree(dt);
  }
  TimedUpdate(dt);
}

Zell_Behaviour* Zell_Behaviour::CreateChild(int32_t type, const Kovan_Message* parameters, bool start) {
  Zell_Behaviour* child = m_pxOwner->CreateBehaviour(type, parameters);
  if (child == nullptr) return nullptr;
  // The child starts while still unlinked, so one that refuses can be destroyed without being
  // taken out of the list.
  if (start && !child->StartTree()) {
    m_pxOwner->DestroyBehaviour(&child);
    return nullptr;
  }
  AddChild(child);
  return child;
}

void Zell_Behaviour::AddChild(Zell_Behaviour* child) {
  Zell_Behaviour** link = &m_pxFirstChild;
  while (*link != nullptr) link = &(*link)->m_pxNextSibling;
  *link = child;
  child->m_pxNextSibling = nullptr;
}

Zell_Behaviour** Zell_Behaviour::FindLinkTo(const Zell_Behaviour* target) {
  for (Zell_Behaviour** link = &m_pxFirstChild; *link != nullptr; link = &(*link)->m_pxNextSibling) {
    if (*link == target) return link;
  }
  for (Zell_Behaviour* child = m_pxFirstChild; child != nullptr; child = child->m_pxNextSibling) {
    if (Zell_Behaviour** link = child->FindLinkTo(target)) return link;
  }
  return nullptr;
}

// Depth-first: each child's own children are searched before the next child's.
Zell_Behaviour** Zell_Behaviour::FindLinkByType(int32_t type, bool recursive) {
  // Direct children come first: with the type both under the first child and at the second child,
  // the second child is found.
  for (Zell_Behaviour** link = &m_pxFirstChild; *link != nullptr; link = &(*link)->m_pxNextSibling) {
    if ((*link)->m_iType == type) return link;
  }
  if (!recursive) return nullptr;
  for (Zell_Behaviour* child = m_pxFirstChild; child != nullptr; child = child->m_pxNextSibling) {
    if (Zell_Behaviour** link = child->FindLinkByType(type, true)) return link;
  }
  return nullptr;
}

Zell_Behaviour* Zell_Behaviour::FindChildByType(int32_t type, bool recursive) const {
  Zell_Behaviour** link = const_cast<Zell_Behaviour*>(this)->FindLinkByType(type, recursive);
  return link != nullptr ? *link : nullptr;
}

// Searches the whole subtree, and a null child gives false. The removed child is neither stopped
// nor destroyed; it passes to the caller.
bool Zell_Behaviour::RemoveChild(Zell_Behaviour* child) {
  Zell_Behaviour** link = FindLinkTo(child);
  if (link == nullptr) return false;
  *link = child->m_pxNextSibling;
  child->m_pxNextSibling = nullptr;
  return true;
}

Zell_Behaviour* Zell_Behaviour::DetachChildByType(int32_t type, bool recursive) {
  Zell_Behaviour** link = FindLinkByType(type, recursive);
  if (link == nullptr) return nullptr;
  Zell_Behaviour* child = *link;
  *link = child->m_pxNextSibling;
  child->m_pxNextSibling = nullptr;
  return child;
}

bool Zell_Behaviour::RemoveChildByType(int32_t type, bool stop, bool recursive) {
  Zell_Behaviour* child = DetachChildByType(type, recursive);
  if (child == nullptr) return false;
  if (stop) child->StopTree();
  m_pxOwner->DestroyBehaviour(&child);
  return true;
}

void Zell_Behaviour::DestroyChildren() {
  while (Zell_Behaviour* child = m_pxFirstChild) {
    child->DestroyChildren();
    // The child is unlinked before it is destroyed, so the list does not hold a dead node, and its
    // own children are gone by then.
    m_pxFirstChild = child->m_pxNextSibling;
    child->m_pxNextSibling = nullptr;
    m_pxOwner->DestroyBehaviour(&child);
  }
}

void Zell_Behaviour::DestroyAllChildren() {
  for (Zell_Behaviour* child = m_pxFirstChild; child != nullptr; child = child->m_pxNextSibling) {
    if ((child->m_uFlags & kZellBehaviourActive) == 0) continue;
    if ((child->m_uFlags & kZellBehaviourPaused) != 0) child->ResumeTree();
    for (Zell_Behaviour* grandchild = child->m_pxFirstChild; grandchild != nullptr;
         grandchild = grandchild->m_pxNextSibling) {
      grandchild->StopTree();
    }
    child->Stop();
  }
  DestroyChildren();
}

int32_t Zell_Behaviour::GetChildCount() const {
  int32_t count = 0;
  for (const Zell_Behaviour* child = m_pxFirstChild; child != nullptr; child = child->m_pxNextSibling) ++count;
  return count;
}

// The leading 0 is the mark LoadTree tests for. A leaf with the base record takes five words, 20
// bytes: 0, type, 0, 3, flags.
void Zell_Behaviour::SaveTree(Kovan_Stream& stream) const {
  stream.WriteUInt32(0).WriteUInt32(static_cast<uint32_t>(m_iType)).WriteUInt32(static_cast<uint32_t>(GetChildCount()));
  for (const Zell_Behaviour* child = m_pxFirstChild; child != nullptr; child = child->m_pxNextSibling) {
    child->SaveTree(stream);
  }
  Save(stream);
}

Zell_Behaviour* Zell_Behaviour::LoadTree(Zell_Agent* agent, Kovan_Stream& stream, bool& ok, int32_t depth) {
  if (!ok) return nullptr;
  uint32_t version = 1, type = 0, count = 0;
  stream.ReadUInt32(version);
  // Not a tree record (or none left): refused, and the flag says so, so that no caller
  // takes the null for a loaded tree.
  if (stream.IsInError() || version != 0) {
    ok = false;
    return nullptr;
  }
  stream.ReadUInt32(type);
  Zell_Behaviour* behaviour = stream.IsInError() ? nullptr : agent->CreateBehaviour(static_cast<int32_t>(type), nullptr);
  if (behaviour == nullptr) {
    ok = false;
    return nullptr;
  }
  stream.ReadUInt32(count);
  // The root is at depth 0, so depths 0 to 31 are read and a record at 32 is refused even without
  // children.
  if (depth >= kZellBehaviourTreeDepthLimit || !HasRoomForTrees(stream, count)) {
    Kovan_Console_PrintfA("AI: behaviour tree record refused (%u children at depth %d)\n", count, depth);
    ok = false;
    return behaviour;
  }
  for (uint32_t i = 0; i < count && ok; ++i) {
    Zell_Behaviour* child = LoadTree(agent, stream, ok, depth + 1);
    if (child == nullptr) {
      ok = false;
      return behaviour;
    }
    // A partly read child is attached too, so destroying the root frees it; the cleared flag then
    // ends the loop.
    behaviour->AddChild(child);
  }
  if (ok) behaviour->Load(stream);
  if (stream.IsInError()) ok = false;
  return behaviour;
}
