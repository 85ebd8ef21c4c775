/*
 * Turns chunk data into registered recipes, and recipes into live chains. The chunk handler copies
 * the chunk's remaining bytes into memory, and the load function parses them as a name, a few
 * words and a list of definitions, where the kind word picks the class whose Read takes the rest.
 * Counts from the data are held against the bytes left before they size a list or drive a loop. A
 * template enters the registry after it has parsed to the end, so a refused one is dropped whole.
 */
#include "engine/anim/chains/Kovan_Animation_IkTemplate.h"

#include <vector>

#include "engine/anim/Kovan_AnimationLoadLog.h"
#include "engine/anim/chains/Kovan_Animation_ChainSystem.h"
#include "engine/anim/chains/Kovan_Animation_TargetChains.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/containers/Kovan_TreeMap.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"

namespace {

constexpr int32_t kKindGround = 0;
constexpr int32_t kKindMarker = 1;
constexpr size_t kNameBufferBytes = 128;
// The least a text takes in the chunk: one padded word.
constexpr int64_t kSmallestText = 4;
// The least a definition takes: kind, two versions, count, flags, one bone, two limits
// and its name.
constexpr int64_t kSmallestDefinition = 4 * 4 + 4 + 8 + kSmallestText;

Kovan_TreeMap<std::unique_ptr<Kovan_Animation_IkTemplate>>& Templates() {
  static Kovan_TreeMap<std::unique_ptr<Kovan_Animation_IkTemplate>> templates;
  return templates;
}

void LogRefusal(const Kovan_Stream& stream, const char* reason) {
  Kovan_Animation_LoadLog(stream.GetFileIndex(), "IKTM", stream.Tell(), "refused: %s", reason);
}

// Zero and negative versions pass. A read error isn't logged here, because the template's load
// reports it once at its end.
bool ReadVersion(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  if (stream.IsInError()) return false;
  if (version > 0) LogRefusal(stream, "a version above 0");
  return version <= 0;
}

bool ReadBoneList(Kovan_Stream& stream, uint32_t count, std::vector<int32_t>& bones) {
  // One slot more than count, filled with -1, leaves the terminator in place after the reads: for
  // count 3, slots 0 to 2 are read and slot 3 stays -1.
  bones.assign(count + 1, -1);
  for (uint32_t i = 0; i < count; ++i) stream.ReadInt32(bones[i]);
  return !stream.IsInError();
}

}  // namespace

bool Kovan_Animation_IkChainDef::ReadCommon(Kovan_Stream& stream, int64_t left) {
  if (!ReadVersion(stream)) return false;
  uint32_t count = 0;
  stream.ReadUInt32(count).ReadUInt32(m_uFlags);
  if (stream.IsInError()) return false;
  if (count == 0) {
    LogRefusal(stream, "a chain without nodes");
    return false;
  }
  const bool second = (m_uFlags & kKovanIkSecondBones) != 0;
  // Each node takes its bone index (and second bone) and at least one word of name.
  const int64_t perNode = 4 + kSmallestText + (second ? 4 + kSmallestText : 0);
  // Checked before the lists are sized, so a huge count can't cause a huge allocation or wrap
  // count + 1. With second bones a node takes at least 16 bytes, so 100 bytes left admit at most 6
  // nodes. The bound is loose, as left still includes the words read above; the stream's error
  // state catches the rest.
  if (static_cast<int64_t>(count) > left / perNode) {
    LogRefusal(stream, "more nodes than the chunk holds");
    return false;
  }
  if (!ReadBoneList(stream, count, m_aiBones)) return false;
  if (second && !ReadBoneList(stream, count, m_aiSecondBones)) return false;
  if (!second) m_aiSecondBones.clear();
  stream.ReadFloat(m_fSpeedLimit).ReadFloat(m_fTurnRateLimit);
  // The names aren't kept, but they have to be consumed for the next field to start at the right
  // place. Second bones have one name fewer than there are nodes.
  for (uint32_t i = 0; i < count; ++i) stream.SkipString();
  if (second) {
    for (uint32_t i = 0; i + 1 < count; ++i) stream.SkipString();
  }
  return !stream.IsInError();
}

void Kovan_Animation_IkChainDef::Configure(Kovan_Animation_DynamicChain& chain) const {
  chain.SetFlag(kKovanChainRootDrop, (m_uFlags & kKovanIkRootDrop) != 0);
  // The sense flips here: a definition bit turns a limit on, while the chain bit turns it off.
  chain.SetFlag(kKovanChainNoSpeedLimit, (m_uFlags & kKovanIkSpeedLimit) == 0);
  chain.SetFlag(kKovanChainNoTurnLimit, (m_uFlags & kKovanIkTurnLimit) == 0);
  chain.m_fSpeedLimit = m_fSpeedLimit;
  chain.m_fTurnRateLimit = m_fTurnRateLimit;
}

std::unique_ptr<Kovan_Animation_DynamicChain> Kovan_Animation_IkGroundDef::Create(Kovan_Animation_HierarchyInstance&) const {
  // The terminator counts as an entry, so a list with one bone has size 2 and anything smaller
  // names no bone.
  if (m_aiBones.size() < 2) return nullptr;
  return std::make_unique<Kovan_Animation_GroundChain>(m_aiBones.data(), SecondBones(), m_xRayOffset);
}

bool Kovan_Animation_IkGroundDef::Read(Kovan_Stream& stream, int64_t left) {
  if (!ReadVersion(stream) || !ReadCommon(stream, left)) return false;
  stream.ReadVector3(m_xRayOffset);
  return !stream.IsInError();
}

std::unique_ptr<Kovan_Animation_DynamicChain> Kovan_Animation_IkMarkerDef::Create(
    Kovan_Animation_HierarchyInstance& instance) const {
  if (m_aiBones.size() < 2) return nullptr;
  // The chain keeps this pointer and asks the instance for the marker on target updates, so the
  // instance has to stay alive while the chain is updated.
  return std::make_unique<Kovan_Animation_MarkerChain>(m_aiBones.data(), SecondBones(), m_uMarkerHash, &instance,
                                                       (m_uMarkerFlags & 1u) != 0);
}

bool Kovan_Animation_IkMarkerDef::Read(Kovan_Stream& stream, int64_t left) {
  if (!ReadVersion(stream) || !ReadCommon(stream, left)) return false;
  stream.ReadUInt32(m_uMarkerHash).ReadUInt32(m_uMarkerFlags);
  stream.SkipString();
  return !stream.IsInError();
}

void Kovan_Animation_IkMarkerDef::SetMarkerName(const char* name) { m_uMarkerHash = Kovan_Hash_NameNoCase(name); }

void Kovan_Animation_IkTemplate::Instantiate(Kovan_Animation_ChainSystem& system,
                                             Kovan_Animation_HierarchyInstance& instance) const {
  for (const std::unique_ptr<Kovan_Animation_IkChainDef>& def : m_axDefs) {
    std::unique_ptr<Kovan_Animation_DynamicChain> chain = def->Create(instance);
    if (chain == nullptr) continue;
    // Has to follow Create: the ground chain's constructor switches root drop on, and Configure
    // then replaces that with the definition's own bit.
    def->Configure(*chain);
    chain->SetFlag(kKovanChainOwned, true);
    chain->ComputeBendAxes(instance);
    system.AddChain(chain.release());
  }
}

bool Kovan_Animation_IkTemplate_Load(Kovan_Stream& stream, int32_t version, int64_t left) {
  if (version > 0) {
    LogRefusal(stream, "a chunk version above 0");
    return false;
  }
  const int64_t start = stream.Tell();
  char name[kNameBufferBytes] = {};
  stream.ReadPaddedText(name, sizeof(name));
  const uint32_t hash = Kovan_Hash_NameNoCase(name);
  // A known name is refused without a log line, and the template already registered stays as it
  // is.
  if (stream.IsInError() || Templates().Find(hash) != nullptr) return false;
  auto ik = std::make_unique<Kovan_Animation_IkTemplate>();
  ik->m_uNameHash = hash;
  ik->m_xName.Init(name);
  uint32_t count = 0;
  bool ok = ReadVersion(stream);
  stream.ReadUInt32(ik->m_uExtraWord).ReadUInt32(count);
  ok = ok && !stream.IsInError();
  // left counts from start, so the bytes taken by the name and the words after it come off. At 32
  // bytes for the smallest definition, 100 bytes admit at most 3.
  const int64_t bodyLeft = left - (stream.Tell() - start);
  if (ok && static_cast<int64_t>(count) > bodyLeft / kSmallestDefinition) {
    LogRefusal(stream, "more definitions than the chunk holds");
    ok = false;
  }
  for (uint32_t i = 0; ok && i < count; ++i) {
    int32_t kind = -1;
    stream.ReadInt32(kind);
    std::unique_ptr<Kovan_Animation_IkChainDef> def;
    if (kind == kKindGround) def = std::make_unique<Kovan_Animation_IkGroundDef>();
    if (kind == kKindMarker) def = std::make_unique<Kovan_Animation_IkMarkerDef>();
    // No size precedes a definition, so one of an unknown kind can't be skipped and ends the whole
    // template.
    if (def == nullptr) {
      LogRefusal(stream, "a definition of an unknown kind");
      ok = false;
      break;
    }
    ok = def->Read(stream, left - (stream.Tell() - start)) && !stream.IsInError();
    // A definition that failed is stored too, but ik is still local, so the return below destroys
    // it with its contents.
    ik->m_axDefs.push_back(std::move(def));
  }
  if (ok && stream.IsInError()) ok = false;
  if (!ok) {
    if (stream.IsInError()) LogRefusal(stream, "the chunk ends inside the template");
    return false;
  }
  return Templates().Insert(hash, std::move(ik)) != nullptr;
}

bool Kovan_ChunkLoader_IKTM(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  const int64_t left = Kovan_Resource_GetChunkBytesLeft(fileIndex);
  if (left <= 0) return false;
  // Parsing a copy of exactly the chunk's bytes keeps a bad definition from reading on into the
  // next chunk.
  std::vector<uint8_t> body(static_cast<size_t>(left));
  Kovan_FileInputStream file(fileIndex);
  if (file.Read(body.size(), body.data()) != body.size()) {
    Kovan_Animation_LoadLog(fileIndex, "IKTM", 0, "refused: the file ends inside the chunk");
    return false;
  }
  Kovan_BufferStream stream(body.data(), body.size());
  return Kovan_Animation_IkTemplate_Load(stream, header.Version(), left);
}

// Null for an unknown hash. The registry keeps ownership, so the pointer is good until shutdown
// clears the templates.
const Kovan_Animation_IkTemplate* Kovan_Animation_IkTemplate_Find(uint32_t nameHash) {
  const std::unique_ptr<Kovan_Animation_IkTemplate>* slot = Templates().Find(nameHash);
  return slot == nullptr ? nullptr : slot->get();
}

void Kovan_Animation_IkTemplates_Init() {
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("IKTM"), Kovan_ChunkLoader_IKTM);
}

void Kovan_Animation_IkTemplates_Shutdown() {
  Templates().Clear();
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("IKTM"), nullptr);
}
