/*
 * Builds parameter trees from a stream, writes them back and changes node settings through
 * messages. Each load path reads a kind and type, has Zell_Params_Create make the block, then lets
 * the block's virtual Load read its own record. Children come from the tree functions or, for base
 * record versions 0 and 1, from inside the parent's record; both ways end in AddChild. Saving
 * writes base version 2, so an old record comes back out in the newer layout. The nesting loaders
 * share one plain global depth counter, so loads must not run on two threads at once.
 */
#include "zell/params/Zell_BehaviourParams.h"

#include <cstring>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"

namespace {

constexpr int32_t kBaseVersion = 2;
constexpr int32_t kBaseVersionWithText = 1;
constexpr int32_t kAttractorVersion = 1;
constexpr float kSpreadRadius = 0.005f;
constexpr uint32_t kNodeMessageBytes = 28;
constexpr int32_t kGameKindsFirst = 1000;
constexpr int32_t kGameKindsLast = 1003;

Zell_ParamsFactory g_pfnGameFactory = nullptr;
// How deep the loads now running are: a record nesting past the limit is refused.
int32_t g_iDepth = 0;

// Counts one nesting level for as long as it lives, so every return path of a loader restores the
// counter. The level counts itself: the 64th nested scope is allowed, the 65th is not.
class DepthScope {
 public:
  DepthScope() { ++g_iDepth; }
  ~DepthScope() { --g_iDepth; }
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;
  bool Allowed() const { return g_iDepth <= kZellParamsMaxDepth; }
};

// The children of a version 0 or 1 base record: count, then kind, type and record each.
bool LoadInlineChildren(Zell_BehaviourParams& parent, Kovan_Stream& stream) {
  DepthScope depth;
  if (!depth.Allowed()) return false;
  int32_t count = 0;
  stream.ReadInt32(count);
  for (int32_t i = 0; i < count && !stream.IsInError(); ++i) {
    int32_t kind = 0, type = 0;
    stream.ReadInt32(kind).ReadInt32(type);
    Zell_BehaviourParams* child = Zell_Params_Create(kind, type);
    if (child == nullptr) return false;
    // Attached before its record is read, so that when Load fails the child already belongs to the
    // parent and is deleted with it.
    parent.AddChild(child);
    if (!child->Load(stream)) return false;
  }
  // A negative count skips the loop and is refused here.
  return count >= 0 && !stream.IsInError();
}

template <typename T>
T Field(const uint8_t* payload, size_t offset) {
  T value;
  std::memcpy(&value, payload + offset, sizeof(T));
  return value;
}

}  // namespace

Zell_BehaviourParams::~Zell_BehaviourParams() {
  // Takes the head off the list before deleting it, since its sibling link is gone afterwards.
  // Each child's destructor does the same for its own children. The block is not taken out of its
  // own parent's list, so a block that is still attached must not be deleted directly.
  while (m_pxFirstChild != nullptr) {
    Zell_BehaviourParams* child = m_pxFirstChild;
    m_pxFirstChild = child->m_pxNextSibling;
    child->m_pxParent = nullptr;
    delete child;
  }
}

bool Zell_BehaviourParams::Load(Kovan_Stream& stream) {
  int32_t version = -1;
  stream.ReadInt32(version);
  // Version 0 has neither the user word nor the string and goes straight to its children. Version
  // 1 has both and then the children; version 2 has both and no children.
  if (version >= kBaseVersionWithText) {
    stream.ReadUInt32(m_uUserWord);
    stream.SkipString();
  }
  if (version == 0 || version == kBaseVersionWithText) return LoadInlineChildren(*this, stream);
  return version == kBaseVersion && !stream.IsInError();
}

void Zell_BehaviourParams::Save(Kovan_Stream& stream) const {
  // The children are not part of this record; Zell_Params_SaveTree writes them ahead of it. The
  // null string word fills the place of the string that Load skips.
  stream.WriteInt32(kBaseVersion).WriteUInt32(m_uUserWord).WriteUInt32(kKovanNullStringWord);
}

// Walks the links themselves rather than the blocks, so an empty list needs no special case. The
// child's sibling link is overwritten, so it must not be in another list. Appending keeps the
// stream's order across a load and a save.
void Zell_BehaviourParams::AddChild(Zell_BehaviourParams* child) {
  child->m_pxParent = this;
  child->m_pxNextSibling = nullptr;
  Zell_BehaviourParams** slot = &m_pxFirstChild;
  while (*slot != nullptr) slot = &(*slot)->m_pxNextSibling;
  *slot = child;
}

bool Zell_BehaviourParams::HandleMessageTree(const Kovan_Message& message) {
  // The message goes to the whole subtree even after a block has handled it: in the loop the call
  // stands left of the ||, so it is never skipped.
  bool handled = HandleMessage(message);
  for (Zell_BehaviourParams* child = m_pxFirstChild; child != nullptr; child = child->m_pxNextSibling)
    handled = child->HandleMessageTree(message) || handled;
  return handled;
}

int32_t Zell_BehaviourParams::GetChildCount() const {
  int32_t count = 0;
  for (const Zell_BehaviourParams* child = m_pxFirstChild; child != nullptr; child = child->m_pxNextSibling)
    ++count;
  return count;
}

// The record is nested: this class's version, the complete base record, then this class's fields.
// The base Load must therefore run between the two reads, and the two versions are independent of
// each other.
bool Zell_GS2NodeParams::Load(Kovan_Stream& stream) {
  int32_t version = -1;
  stream.ReadInt32(version);
  if (!Zell_BehaviourParams::Load(stream)) return false;
  if (version == 0) {
    stream.ReadBool(m_bWait).ReadUInt32(m_uSequenceId).ReadInt32(m_iExitCondition);
    stream.ReadFloat(m_fMinimumTime).ReadFloat(m_fMaximumTime);
  }
  return !stream.IsInError();
}

void Zell_GS2NodeParams::Save(Kovan_Stream& stream) const {
  stream.WriteInt32(0);
  Zell_BehaviourParams::Save(stream);
  stream.WriteBool(m_bWait).WriteUInt32(m_uSequenceId).WriteInt32(m_iExitCondition);
  stream.WriteFloat(m_fMinimumTime).WriteFloat(m_fMaximumTime);
}

bool Zell_GS2NodeParams::HandleMessage(const Kovan_Message& message) {
  if (message.m_uId != kZellMessageSetNodeParams) return false;
  // A short payload is the sender's fault: taken, but nothing read past it.
  if (message.m_pPayload == nullptr || message.m_uLength < kNodeMessageBytes) return true;
  const uint8_t* payload = message.m_pPayload;
  const auto mask = Field<uint32_t>(payload, 0);
  if ((mask & 1u) != 0) m_bWait = payload[8] != 0;
  if ((mask & 2u) != 0) m_uSequenceId = Field<uint32_t>(payload, 12);
  if ((mask & 4u) != 0) m_iExitCondition = Field<int32_t>(payload, 16);
  if ((mask & 8u) != 0) m_fMinimumTime = Field<float>(payload, 20);
  if ((mask & 16u) != 0) m_fMaximumTime = Field<float>(payload, 24);
  return true;
}

bool Zell_GS2SplineParams::Load(Kovan_Stream& stream) {
  int32_t version = -1;
  stream.ReadInt32(version);
  if (!Zell_BehaviourParams::Load(stream)) return false;
  if (version == 0) stream.ReadUInt32(m_uSequenceId).ReadInt32(m_iMode).ReadFloat(m_fRadius);
  return !stream.IsInError();
}

void Zell_GS2SplineParams::Save(Kovan_Stream& stream) const {
  stream.WriteInt32(0);
  Zell_BehaviourParams::Save(stream);
  stream.WriteUInt32(m_uSequenceId).WriteInt32(m_iMode).WriteFloat(m_fRadius);
}

bool Zell_GS2AttractorParams::Load(Kovan_Stream& stream) {
  int32_t version = -1;
  stream.ReadInt32(version);
  if (!Zell_BehaviourParams::Load(stream)) return false;
  if (version == kAttractorVersion) {
    stream.ReadUInt32(m_uSequenceId).ReadBool(m_bSpread).ReadFloat(m_fRadius);
  } else if (version == 0) {
    // Version 0 stored no spread flag, so it is derived from the radius: 0.5 gives true, while 0
    // or exactly the threshold gives false.
    stream.ReadUInt32(m_uSequenceId).ReadFloat(m_fRadius);
    m_bSpread = m_fRadius > kSpreadRadius;
  }
  return !stream.IsInError();
}

void Zell_GS2AttractorParams::Save(Kovan_Stream& stream) const {
  stream.WriteInt32(kAttractorVersion);
  Zell_BehaviourParams::Save(stream);
  stream.WriteUInt32(m_uSequenceId).WriteBool(m_bSpread).WriteFloat(m_fRadius);
}

void Zell_Params_SetGameFactory(Zell_ParamsFactory factory) { g_pfnGameFactory = factory; }

// The caller owns the new block. A game kind gives null while no game factory is set, which
// Zell_Params_LoadTree treats as a failure.
Zell_BehaviourParams* Zell_Params_Create(int32_t kind, int32_t type) {
  if (kind >= kGameKindsFirst && kind <= kGameKindsLast)
    return g_pfnGameFactory != nullptr ? g_pfnGameFactory(kind, type) : nullptr;
  switch (kind) {
    case kZellParamsBase:
      return new Zell_BehaviourParams(kind, type);
    case kZellParamsNode:
      return new Zell_GS2NodeParams(type);
    case kZellParamsLink:
      return new Zell_GS2SplineParams(type);
    case kZellParamsAttractor:
      return new Zell_GS2AttractorParams(type);
    default:
      return nullptr;
  }
}

void Zell_Params_SaveTree(const Zell_BehaviourParams* block, Kovan_Stream& stream) {
  stream.WriteUInt32(0);
  if (block == nullptr) {
    // Read back as kind 0 and type 0, where Zell_Params_LoadTree stops; it reads no child count,
    // so none is written.
    stream.WriteUInt32(0).WriteUInt32(0);
    return;
  }
  stream.WriteInt32(block->m_iKind).WriteInt32(block->m_iType).WriteInt32(block->GetChildCount());
  for (const Zell_BehaviourParams* child = block->m_pxFirstChild; child != nullptr;
       child = child->m_pxNextSibling)
    Zell_Params_SaveTree(child, stream);
  block->Save(stream);
}

Zell_BehaviourParams* Zell_Params_LoadTree(Kovan_Stream& stream, bool* ok) {
  if (!*ok) return nullptr;
  DepthScope depth;
  // Starts at a value other than 0, so a read that leaves it untouched is not taken for a valid
  // version.
  uint32_t version = 1;
  int32_t kind = 0, type = 0;
  stream.ReadUInt32(version);
  // An unknown version leaves *ok as it was, while nesting too deep clears it. Inside a tree both
  // end as a failure, because the parent refuses a null child.
  if (version != 0 || !depth.Allowed()) {
    *ok = version == 0 ? false : *ok;
    return nullptr;
  }
  stream.ReadInt32(kind).ReadInt32(type);
  if (kind == 0 || type == 0) return nullptr;
  Zell_BehaviourParams* block = Zell_Params_Create(kind, type);
  if (block == nullptr) {
    *ok = false;
    return nullptr;
  }
  int32_t children = 0;
  stream.ReadInt32(children);
  for (int32_t i = 0; i < children && *ok && !stream.IsInError(); ++i) {
    Zell_BehaviourParams* child = Zell_Params_LoadTree(stream, ok);
    if (child == nullptr) {
      *ok = false;
      break;
    }
    block->AddChild(child);
  }
  // The block's own record follows its children, as Zell_Params_SaveTree writes it. An old base
  // record can still append inline children here, after those from the tree.
  if (*ok && (children < 0 || !block->Load(stream))) *ok = false;
  // A tree that failed anywhere is not kept, so a caller is never handed half of one.
  if (!*ok) {
    delete block;
    return nullptr;
  }
  return block;
}

// Here the block's record comes before its children, the reverse of Zell_Params_LoadTree. A null
// child is skipped and the loop goes on, where the newer form gives up the whole tree.
Zell_BehaviourParams* Zell_Params_LoadTreeOld(Kovan_Stream& stream) {
  DepthScope depth;
  if (!depth.Allowed()) return nullptr;
  int32_t kind = 0, type = 0;
  stream.ReadInt32(kind).ReadInt32(type);
  if (kind == 0 || type == 0 || stream.IsInError()) return nullptr;
  Zell_BehaviourParams* block = Zell_Params_Create(kind, type);
  if (block == nullptr) return nullptr;
  block->Load(stream);
  int32_t children = 0;
  stream.ReadInt32(children);
  for (int32_t i = 0; i < children && !stream.IsInError(); ++i) {
    if (Zell_BehaviourParams* child = Zell_Params_LoadTreeOld(stream)) block->AddChild(child);
  }
  return block;
}

Zell_BehaviourParams* Zell_Params_LoadOne(Kovan_Stream& stream) {
  uint32_t version = 1;
  int32_t kind = 0, type = 0;
  stream.ReadUInt32(version).ReadInt32(kind).ReadInt32(type);
  if (version != 0 || kind == 0 || type == 0) return nullptr;
  Zell_BehaviourParams* block = Zell_Params_Create(kind, type);
  if (block != nullptr) block->Load(stream);
  return block;
}
