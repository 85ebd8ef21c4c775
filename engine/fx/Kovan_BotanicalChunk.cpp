/*
 * Parses the foliage render chunk into the shared botanical system and answers queries about each
 * plant's state. The bytes go from the file into a buffer, then through one Reader that the nested
 * Read functions share, with each list sized from a checked count before it is filled. Pairs, sets
 * and groups come in that order, because a group looks up its set while it is being read. A false
 * from a nested reader ends the whole load. The state queries at the end work on whatever the
 * system currently holds and take no lock themselves.
 */
#include "engine/fx/Kovan_BotanicalChunk.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/files/Kovan_File.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/fx/Kovan_Botanical.h"
#include "engine/fx/Kovan_BotanicalBuffers.h"
#include "engine/fx/Kovan_Carpet.h"
#include "engine/fx/Kovan_FXChunkBody.h"
#include "engine/fx/Kovan_PFX_Log.h"
#include "engine/render/Kovan_PC_RenderChunks.h"

namespace {

// The fewest bytes each kind of record takes in the file, for the count checks.
constexpr uint64_t kPairBytes = 8;
constexpr uint64_t kSetBytes = 98;
// The smallest group is its set id (4), a box of six floats (24) and an instance count of zero
// (4), which makes 32.
constexpr uint64_t kGroupBytes = 32;
constexpr uint64_t kInstanceBytes = 41;
// The fields ReadSwitches takes for one range add up exactly: 4 + 1 + 1 + 2 + 4 + 4 + 1 = 17. A
// field added there must be added here too.
constexpr uint64_t kRangeBytes = 17;
// A LOD with nothing in it is still three counts of four bytes.
constexpr uint64_t kLodBytes = 12;
constexpr uint64_t kVariantBytes = 16;
// Seven header floats and a material word, the part mesh and imposter batches share. The counts
// that follow only make a batch longer, so one lower bound serves both.
constexpr uint64_t kBatchBytes = 32;
constexpr uint64_t kMeshVertexBytes = 72;
// A billboard vertex has two corner floats more than a mesh vertex, hence 72 + 8 = 80.
constexpr uint64_t kBillboardVertexBytes = 80;
constexpr uint64_t kImposterViewBytes = 52;

// A plant's state record holds a spring, a model value per LOD and a byte per state list:
// a few dozen bytes. A layout beyond these limits is damage, refused before anything is
// allocated for it.
constexpr uint32_t kLargestStateStride = 4096;

// Typed reads over a stream that remembers its own error state. The single reads report nothing,
// so callers read a run of fields and ask Good() once afterwards. The stream is held by reference
// and must outlive the Reader.
class Reader {
 public:
  explicit Reader(Kovan_Stream& stream) : m_xStream(stream) {}

  uint32_t Word() {
    // Starts at zero, so a read that stores nothing yields 0 instead of an indeterminate value.
    // The other single reads do the same.
    uint32_t value = 0;
    m_xStream.ReadUInt32(value);
    return value;
  }
  float Float() {
    float value = 0.0f;
    m_xStream.ReadFloat(value);
    return value;
  }
  uint8_t Byte() {
    uint8_t value = 0;
    m_xStream.ReadUInt8(value);
    return value;
  }
  uint16_t Half() {
    uint16_t value = 0;
    m_xStream.ReadUInt16(value);
    return value;
  }
  bool Bool() { return Byte() != 0; }
  Kovan_Vector3 Vector() {
    Kovan_Vector3 v;
    m_xStream.ReadVector3(v);
    return v;
  }
  Kovan_Bounds Box() {
    Kovan_Bounds box;
    // In the file each axis has its minimum followed by its maximum, x first; the order of this
    // list is the file's order.
    for (float* f : {&box.minX, &box.maxX, &box.minY, &box.maxY, &box.minZ, &box.maxZ}) *f = Float();
    return box;
  }
  // A count whose records of at least `each` bytes fit in what is left, and whose
  // `Record`s in memory fit in the largest block a list may take.
  template <typename Record>
  bool Count(uint32_t* count, uint64_t each) {
    *count = Word();
    // The count may be meaningless after a failed read, so the stream is checked before the value
    // is used. This also catches errors from the fields read ahead of the count.
    if (!Good()) return false;
    const int64_t left = m_xStream.GetDataEnd() - m_xStream.Tell();
    // The product is taken in 64 bits. In 32 bits a count of 0x10000000 with 32-byte records would
    // wrap to 0 and pass.
    if (left < 0 || uint64_t{*count} * each > static_cast<uint64_t>(left)) {
      Kovan_PFX_Log("botanical: a count of %u runs past the chunk", *count);
      return false;
    }
    // A separate limit is needed because a record can be far larger in memory than in the file: an
    // empty list costs four bytes there but a whole vector object here.
    if (uint64_t{*count} * sizeof(Record) <= kKovanBotanicalLargestBlock) return true;
    Kovan_PFX_Log("botanical: %u records of %zu bytes are more than a list may hold", *count, sizeof(Record));
    return false;
  }
  bool Good() const { return !m_xStream.IsInError(); }

 private:
  Kovan_Stream& m_xStream;
};

void ReadHeader(Reader& in, Kovan_Botanical_BatchHeader* header) {
  for (float* f :
       {&header->m_fLodStart, &header->m_fFadeInEnd, &header->m_fFadeInScale, &header->m_fFadeOutStart,
        &header->m_fLodEnd, &header->m_fFadeOutScale, &header->m_fMinAlpha})
    *f = in.Float();
  header->m_uMaterial = in.Word();
}

// Both vertex kinds share one struct but differ in file order: a mesh vertex has its normal right
// after the position, while a billboard has its corner there and its normal after the texture
// coordinates. The member the other kind uses is not read.
Kovan_Botanical_Vertex ReadVertex(Reader& in, bool billboard) {
  Kovan_Botanical_Vertex v;
  v.m_xPosition = in.Vector();
  if (billboard)
    v.m_afCorner[0] = in.Float(), v.m_afCorner[1] = in.Float();
  else
    v.m_xNormal = in.Vector();
  v.m_uColour = in.Word();
  for (float& t : v.m_afTexcoord) t = in.Float();
  if (billboard) v.m_xNormal = in.Vector();
  v.m_xBinormal = in.Vector();
  v.m_xTangent = in.Vector();
  v.m_fBinormalW = in.Float();
  return v;
}

// Fills one batch with its header, vertices and indices. The vertices must come first, since each
// index is checked against their number.
bool ReadMeshBatch(Reader& in, bool billboard, Kovan_Botanical_MeshBatch* batch) {
  ReadHeader(in, &batch->m_xHeader);
  uint32_t count = 0;
  if (!in.Count<Kovan_Botanical_Vertex>(&count, billboard ? kBillboardVertexBytes : kMeshVertexBytes)) return false;
  batch->m_axVertices.reserve(count);
  for (uint32_t i = 0; i < count; ++i) batch->m_axVertices.push_back(ReadVertex(in, billboard));
  if (!in.Count<uint32_t>(&count, 4)) return false;
  batch->m_auIndices.resize(count);
  for (uint32_t& index : batch->m_auIndices) {
    index = in.Word();
    // With 4 vertices the indices 0 to 3 pass and 4 is refused. A batch without vertices can
    // therefore have no indices either.
    if (index >= batch->m_axVertices.size()) {
      Kovan_PFX_Log("botanical: index %u of a batch of %zu vertices", index, batch->m_axVertices.size());
      return false;
    }
  }
  return in.Good();
}

bool ReadImposterBatch(Reader& in, Kovan_Botanical_ImposterBatch* batch) {
  ReadHeader(in, &batch->m_xHeader);
  uint32_t count = 0;
  if (!in.Count<Kovan_Botanical_ImposterView>(&count, kImposterViewBytes)) return false;
  batch->m_axViews.resize(count);
  for (Kovan_Botanical_ImposterView& view : batch->m_axViews) {
    view.m_xDirection = in.Vector();
    for (float& f : view.m_afValues) f = in.Float();
    view.m_uMaterial = in.Word();
  }
  return in.Good();
}

// Reads the mesh lists in the order of their list numbers, then the imposters. The list number
// also decides the vertex format, so the billboard list must keep its place.
bool ReadVariant(Reader& in, Kovan_Botanical_Variant* variant) {
  uint32_t count = 0;
  for (int32_t list = 0; list < kKovanBotanicalMeshLists; ++list) {
    if (!in.Count<Kovan_Botanical_MeshBatch>(&count, kBatchBytes)) return false;
    variant->m_axMeshes[list].resize(count);
    for (Kovan_Botanical_MeshBatch& batch : variant->m_axMeshes[list]) {
      if (!ReadMeshBatch(in, list == kKovanBotanicalBillboards, &batch)) return false;
    }
  }
  if (!in.Count<Kovan_Botanical_ImposterBatch>(&count, kBatchBytes)) return false;
  variant->m_axImposters.resize(count);
  for (Kovan_Botanical_ImposterBatch& batch : variant->m_axImposters) {
    if (!ReadImposterBatch(in, &batch)) return false;
  }
  // No stream check is needed here: the last Count has made one, and each imposter batch ends with
  // its own.
  return true;
}

// Reads the two lookup lists between models and variants, then the variants themselves. The first
// list holds 32-bit entries and the second 16-bit ones, so their byte sizes of 4 and 2 must match
// the reads.
bool ReadLod(Reader& in, Kovan_Botanical_Lod* lod) {
  uint32_t count = 0;
  if (!in.Count<uint32_t>(&count, 4)) return false;
  lod->m_auVariantOfModel.resize(count);
  for (uint32_t& v : lod->m_auVariantOfModel) v = in.Word();
  if (!in.Count<uint16_t>(&count, 2)) return false;
  lod->m_auModelOfVariant.resize(count);
  for (uint16_t& m : lod->m_auModelOfVariant) m = in.Half();
  if (!in.Count<Kovan_Botanical_Variant>(&count, kVariantBytes)) return false;
  lod->m_axVariants.resize(count);
  for (Kovan_Botanical_Variant& variant : lod->m_axVariants) {
    if (!ReadVariant(in, &variant)) return false;
  }
  return true;
}

// Three levels deep: a list per state, the switches in that list, and the ranges of each switch.
// The minimum sizes are a bare count (4) for a list and a model slot plus a count (8) for a
// switch.
bool ReadSwitches(Reader& in, Kovan_Botanical_Set* set) {
  uint32_t lists = 0;
  if (!in.Count<std::vector<Kovan_Botanical_StateSwitch>>(&lists, 4)) return false;
  set->m_axSwitches.resize(lists);
  for (std::vector<Kovan_Botanical_StateSwitch>& list : set->m_axSwitches) {
    uint32_t count = 0;
    if (!in.Count<Kovan_Botanical_StateSwitch>(&count, 8)) return false;
    list.resize(count);
    for (Kovan_Botanical_StateSwitch& change : list) {
      change.m_uModelSlot = in.Word();
      uint32_t ranges = 0;
      if (!in.Count<Kovan_Botanical_Range>(&ranges, kRangeBytes)) return false;
      change.m_axRanges.resize(ranges);
      for (Kovan_Botanical_Range& r : change.m_axRanges) {
        r.m_uFirst = in.Word();
        r.m_uMin = in.Byte();
        r.m_uMax = in.Byte();
        r.m_uModel = in.Half();
        r.m_uTransition = in.Word();
        r.m_fValue = in.Float();
        r.m_bFlag = in.Bool();
      }
    }
  }
  return in.Good();
}

// Key-value pairs; a repeated key keeps its first value.
template <typename Value>
bool ReadMap(Reader& in, std::unordered_map<uint32_t, Value>* map, uint64_t each) {
  uint32_t count = 0;
  if (!in.Count<std::pair<const uint32_t, Value>>(&count, each)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t key = in.Word();
    // The record size also selects the value's width: 6 bytes are a 4-byte key and a 2-byte value,
    // 8 bytes a key and a full word. Another size would pass the count check but be read as words.
    const Value value = each == 6 ? static_cast<Value>(in.Half()) : static_cast<Value>(in.Word());
    map->emplace(key, value);
  }
  return in.Good();
}

// An offset that is absent, or whose `bytes` fit inside the record (16-bit values even).
bool Fits(uint32_t offset, uint64_t bytes, uint32_t stride, bool halves) {
  if (offset == kKovanBotanicalNone) return true;
  // Records lie one after another, so an even offset is not enough. With an odd stride of 33, the
  // 16-bit values of the second record would begin at an odd byte.
  if (halves && (offset % 2 != 0 || stride % 2 != 0)) return false;
  // Added in 64 bits because an offset such as 0xFFFFFFF0 plus 24 would wrap to 8 in 32 bits and
  // seem to fit.
  return uint64_t{offset} + bytes <= stride;
}

// The record must hold the spring, one model value per LOD and one byte per state list
// where it has them, so that the update, the switches and "BOTG" stay inside it.
bool LayoutFits(const Kovan_Botanical_Set& set) {
  const Kovan_Botanical_StateLayout& l = set.m_xLayout;
  // A stride of zero means plants without state. ReadGroup then makes no state bytes, so the
  // offsets are not checked.
  if (l.m_uStride == 0) return true;
  // As an example, a spring at 0 ends at 24, model values for three LODs at 24 end at 30, and four
  // state bytes at 30 end at 34, so a stride of 34 is the smallest that passes.
  return l.m_uStride <= kLargestStateStride && Fits(l.m_uSpring, 24, l.m_uStride, false) &&
         Fits(l.m_uModelSlots, 2 * uint64_t{set.m_axLods.size()}, l.m_uStride, true) &&
         Fits(l.m_uStateBytes, set.m_axSwitches.size(), l.m_uStride, false);
}

// Reads one set in file order. The state layout comes before the switches and LODs whose numbers
// it depends on, so it can be checked only at the end.
bool ReadSet(Reader& in, Kovan_Botanical_Set* set) {
  set->m_uId = in.Word();
  set->m_xBounds = in.Box();
  set->m_fRadius = in.Float();
  // The spring parameters are in the file only when this flag is set; otherwise the next bytes are
  // already the state layout.
  if (in.Bool()) {
    auto params = std::make_unique<Kovan_Botanical_InteractiveParams>();
    params->m_xFirst = in.Vector();
    params->m_xRest = in.Vector();
    for (float* f : {&params->m_fMass, &params->m_fDamping, &params->m_fStiffness, &params->m_fMaxDeflection,
                     &params->m_fSpare, &params->m_fTipLength})
      *f = in.Float();
    set->m_pxParams = std::move(params);
  }
  Kovan_Botanical_StateLayout& l = set->m_xLayout;
  for (uint32_t* w : {&l.m_uStride, &l.m_uSpring, &l.m_uModelSlots, &l.m_uStateBytes, &l.m_uFifth})
    *w = in.Word();
  if (!ReadMap(in, &set->m_xStateNames, 8) || !ReadSwitches(in, set)) return false;
  set->m_bImposters = in.Bool();
  for (float& f : set->m_afTuning) f = in.Float();
  set->m_uSpare = in.Word();
  if (!ReadMap(in, &set->m_xMapA, 8) || !ReadMap(in, &set->m_xMapB, 6)) return false;
  uint32_t lods = 0;
  if (!in.Count<Kovan_Botanical_Lod>(&lods, kLodBytes)) return false;
  set->m_axLods.resize(lods);
  for (Kovan_Botanical_Lod& lod : set->m_axLods) {
    if (!ReadLod(in, &lod)) return false;
  }
  if (LayoutFits(*set)) return in.Good();
  Kovan_PFX_Log("botanical: set %u has a state layout that does not fit its record", set->m_uId);
  return false;
}

void ReadInstance(Reader& in, Kovan_Botanical_Instance* instance) {
  instance->m_xPosition = in.Vector();
  for (int8_t& m : instance->m_aiMatrix) m = static_cast<int8_t>(in.Byte());
  for (uint8_t& p : instance->m_auPrelight) p = in.Byte();
  instance->m_fPrelightScale = in.Float();
  instance->m_fPrelightBias = in.Float();
}

bool ReadGroup(Reader& in, Kovan_Botanical_System& system, std::unique_ptr<Kovan_Botanical_Group>* slot) {
  const uint32_t setId = in.Word();
  // Sets are looked up among those read earlier in the same load. The set is needed now because
  // its stride decides how much state memory the group takes.
  const Kovan_Botanical_Set* set = system.FindSet(setId);
  if (!in.Good() || set == nullptr) {
    Kovan_PFX_Log("botanical: a group names set %u, which is not loaded", setId);
    return false;
  }
  auto group = std::make_unique<Kovan_Botanical_Group>();
  group->m_uSetId = setId;
  group->m_xBounds = in.Box();
  uint32_t count = 0;
  if (!in.Count<Kovan_Botanical_Instance>(&count, kInstanceBytes)) return false;
  // State bytes are not stored in this chunk, so the count check above says nothing about them.
  // For instance, 20000 plants of 4096 bytes would need 81920000 bytes, over the limit of
  // 67108864, and are refused.
  if (uint64_t{count} * set->m_xLayout.m_uStride > kKovanBotanicalLargestBlock) {
    Kovan_PFX_Log("botanical: %u plants of %u state bytes each are more than a group may hold", count,
                  set->m_xLayout.m_uStride);
    return false;
  }
  group->m_axInstances.resize(count);
  group->m_aiCellWords.assign(count, -1);
  for (Kovan_Botanical_Instance& instance : group->m_axInstances) ReadInstance(in, &instance);
  // The group keeps its own copy of the layout, which Kovan_Botanical_StateInstance uses to find
  // the fields inside a record.
  group->m_xLayout = set->m_xLayout;
  if (set->m_xLayout.m_uStride > 0) {
    group->m_uStateCount = count;
    // All state starts as zero bytes, one record of stride length per instance in instance order.
    group->m_auStates.assign(size_t{count} * set->m_xLayout.m_uStride, 0);
  }
  *slot = std::move(group);
  return in.Good();
}

bool Load(Reader& in, Kovan_Botanical_System& system) {
  uint32_t count = 0;
  if (!in.Count<std::pair<uint32_t, uint32_t>>(&count, kPairBytes)) return false;
  system.Pairs().resize(count);
  // Braces guarantee that the two words are read left to right; as ordinary function arguments
  // their order would be unspecified.
  for (auto& pair : system.Pairs()) pair = {in.Word(), in.Word()};
  if (!in.Count<Kovan_Botanical_Set>(&count, kSetBytes)) return false;
  system.Sets().resize(count);
  for (Kovan_Botanical_Set& set : system.Sets()) {
    if (!ReadSet(in, &set)) return false;
  }
  if (!in.Count<std::unique_ptr<Kovan_Botanical_Group>>(&count, kGroupBytes)) return false;
  system.Groups().resize(count);
  // A group that fails before its slot is assigned leaves that slot null, which is why group
  // lookups are tested for null.
  for (std::unique_ptr<Kovan_Botanical_Group>& group : system.Groups()) {
    if (!ReadGroup(in, system, &group)) return false;
  }
  return true;
}

Kovan_Botanical_Set* SetOfGroup(uint32_t index) {
  Kovan_Botanical_System& system = Kovan_Botanical_GetSystem();
  const Kovan_Botanical_Group* group = system.GetGroup(index);
  return group != nullptr ? system.FindSet(group->m_uSetId) : nullptr;
}

}  // namespace

bool Kovan_Botanical_LoadRenderChunk(Kovan_Stream& stream, int32_t version) {
  if (version != kKovanBotanicalChunkVersion) return false;
  Reader in(stream);
  const uint32_t magic = in.Word(), format = in.Word();
  // This word is not used, but it must be consumed so that the lists start at the right byte.
  in.Word();
  // Checked before the lock and the release, so a chunk with a wrong header leaves the foliage
  // already loaded untouched.
  if (!in.Good() || magic != kKovanBotanicalMagic || format != kKovanBotanicalFormat) return false;
  Kovan_Botanical_System& system = Kovan_Botanical_GetSystem();
  system.GetLock().Lock();
  system.Release();
  // The result is stored, not returned at once, so that a failed load passes through the unlock as
  // well. Buffers are built only from complete data, still under the lock.
  const bool loaded = Load(in, system);
  if (loaded) Kovan_Botanical_BuildBuffers();
  system.GetLock().Unlock();
  return loaded;
}

bool Kovan_Botanical_LoadRenderData(int32_t fileIndex, const char* name,
                                    const Kovan_PC_RenderChunkHeader& header) {
  (void)name;
  const bool ours = header.m_uSubKind == kKovanPcFoliageData || header.m_uSubKind == kKovanPcFoliageTypes;
  std::vector<uint8_t> body;
  // Another sub-kind's body is skipped to keep the file position right for whatever follows; the
  // function still returns false for it.
  if (!ours) Kovan_File_Skip(fileIndex, header.m_uDataSize);
  // The size in the header is compared with the bytes left before a buffer of that size is
  // requested.
  if (!ours || Kovan_Resource_GetChunkBytesLeft(fileIndex) < static_cast<int64_t>(header.m_uDataSize) ||
      !Kovan_FX_ReadFileBytes(fileIndex, header.m_uDataSize, &body))
    return false;
  // The stream works on the memory of body, which therefore has to live until the loader returns.
  Kovan_BufferStream stream(body.data(), body.size());
  if (header.m_uSubKind == kKovanPcFoliageTypes) return Kovan_Carpet_LoadChunk(stream, header.m_iVersion);
  return Kovan_Botanical_LoadRenderChunk(stream, header.m_iVersion);
}

uint32_t Kovan_Botanical_StateLayerCount() { return Kovan_Botanical_GetSystem().GetStateVersion(); }

uint32_t Kovan_Botanical_StateTypeCount() { return Kovan_Botanical_GetSystem().GetGroupCount(); }

bool Kovan_Botanical_StateTypeLayer(uint32_t group, uint32_t* values, uint32_t* bytes) {
  const Kovan_Botanical_Set* set = SetOfGroup(group);
  // The outputs are written only on success, so a caller must not use them after false.
  if (set == nullptr) return false;
  *values = static_cast<uint32_t>(set->m_axLods.size());
  *bytes = static_cast<uint32_t>(set->m_axSwitches.size());
  return true;
}

uint32_t Kovan_Botanical_StateSlotCount(uint32_t group) {
  const Kovan_Botanical_Group* g = Kovan_Botanical_GetSystem().GetGroup(group);
  return g != nullptr ? g->m_uStateCount : 0;
}

namespace {

// Values and bytes for a record that has no room for them are read into these and dropped.
struct Dropped {
  std::vector<uint16_t> m_auValues;
  std::vector<uint8_t> m_auBytes;
};

// One pair of buffers serves all calls. A pointer into them holds only until a later call resizes
// them.
Dropped& TheDropped() {
  static Dropped dropped;
  return dropped;
}

}  // namespace

// Gives the caller direct pointers into the group's state, so what is written through them takes
// effect at once. The caller may write as many values and bytes as Kovan_Botanical_StateTypeLayer
// reports for the same group.
bool Kovan_Botanical_StateInstance(uint32_t group, uint32_t record, uint16_t** values, uint8_t** bytes) {
  Kovan_Botanical_Group* g = Kovan_Botanical_GetSystem().GetGroup(group);
  const Kovan_Botanical_Set* set = SetOfGroup(group);
  if (g == nullptr || set == nullptr || record >= g->m_uStateCount) return false;
  uint8_t* state = g->StateRecord(record);
  const Kovan_Botanical_StateLayout& l = g->m_xLayout;
  Dropped& dropped = TheDropped();
  // Sized like the real fields, so the caller can write the same amounts whether or not the record
  // has room for them.
  dropped.m_auValues.resize(set->m_axLods.size());
  dropped.m_auBytes.resize(set->m_axSwitches.size());
  *values = l.m_uModelSlots != kKovanBotanicalNone ? reinterpret_cast<uint16_t*>(state + l.m_uModelSlots)
                                                   : dropped.m_auValues.data();
  *bytes = l.m_uStateBytes != kKovanBotanicalNone ? state + l.m_uStateBytes : dropped.m_auBytes.data();
  return true;
}
