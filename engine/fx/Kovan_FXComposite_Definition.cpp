/*
 * Turns composite element definitions into stream bytes and back, and builds default ones by kind.
 * A definition goes through the shared Read or Write, which frames a kind block with its version
 * and the base block with the key, and calls ReadKind or WriteKind in between. Flat kinds are
 * driven by constant field tables that fix stream order, defaults and the version of each field,
 * while groups, particles and modulators use their own code. Each writer emits its newest version,
 * so its field order must match what the reader consumes for that version.
 */
#include "engine/fx/Kovan_FXComposite_Definition.h"

#include <bit>
#include <iterator>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/fx/Kovan_FXChunkBody.h"
#include "engine/fx/Kovan_FXComposite_Registry.h"

namespace {

using Field = Kovan_FXField;
// Lanes reserved per field whatever its type; Bounds, the widest, fills all six. Field f therefore
// starts at word f * 6, with no offset table.
constexpr int32_t kLanes = 6;
constexpr int32_t kVariationTableVersion = 1;
constexpr int32_t kVariationEntryVersion = 2;
// The reader refuses a descriptor with this bit and the writer clears it, so a written particles
// block is not refused for it.
constexpr uint32_t kDescriptorHasPath = 0x10;
constexpr int64_t kRowBytes = 12;
constexpr float kBig = 1e30f;

constexpr Kovan_FXFieldLayout Word(Field type, int32_t version, uint32_t value, bool zeroWhenOlder = false) {
  return {type, version, {}, value, zeroWhenOlder};
}
constexpr Kovan_FXFieldLayout U(int32_t version, uint32_t value = 0) {
  return Word(Field::U32, version, value);
}
// The signed default is kept as its 32-bit pattern, since integer lanes are stored as unsigned
// words; -1 would be held as 0xFFFFFFFF.
constexpr Kovan_FXFieldLayout I(int32_t version, int32_t value = 0) {
  return Word(Field::I32, version, static_cast<uint32_t>(value));
}
constexpr Kovan_FXFieldLayout B(int32_t version) { return Word(Field::Bool, version, 0); }
constexpr Kovan_FXFieldLayout F(int32_t version, float value = 0.0f) {
  return {Field::F32, version, {value}, 0, false};
}
constexpr Kovan_FXFieldLayout V3(int32_t version, float x, float y, float z) {
  return {Field::Vec3, version, {x, y, z}, 0, false};
}
constexpr Kovan_FXFieldLayout V4(int32_t version, float x, float y, float z, float w) {
  return {Field::Vec4, version, {x, y, z, w}, 0, false};
}
constexpr Kovan_FXFieldLayout Identity(int32_t version) {
  return {Field::Quat, version, {0, 0, 0, 1}, 0, false};
}
// Three inverted pairs, 1e30 before -1e30, so the default is a box that holds nothing and not a
// zero-sized one at the origin.
constexpr Kovan_FXFieldLayout EmptyBox(int32_t version) {
  return {Field::Bounds, version, {kBig, -kBig, kBig, -kBig, kBig, -kBig}, 0, false};
}
constexpr Kovan_FXFieldLayout Pad(int32_t version) { return Word(Field::Pad4, version, 0); }
// The shadow settings of a projector or light: mode 5 new, 0 from a block before them.
constexpr Kovan_FXFieldLayout ShadowMode() { return Word(Field::I32, 1, 5, true); }

// In this and the following tables the position of an entry is both its place in the stream and
// the index that Word and Float take. Inserting, removing or reordering entries changes the format
// and shifts the indices callers use.
constexpr Kovan_FXFieldLayout kModel[] = {U(0),         U(0),       I(0),      U(0, 0x40000000),
                                        U(0, 0x8000), F(1, 1.0f), F(1, 1.0f)};
constexpr Kovan_FXFieldLayout kSound[] = {U(0), U(1)};
// Target() depends on the key staying at field 0. The pad follows the Bool of the same version and
// brings the stream back to a multiple of 4, so the two have to stay together.
constexpr Kovan_FXFieldLayout kReference[] = {U(0), V3(0, 0, 0, 0), Identity(0), U(1), B(2), Pad(2)};
#define KOVAN_FX_GLOW I(0), U(0), F(0, 1.0f), F(0, 2.0f), V4(0, 1, 1, 1, 1), U(0, 6)
constexpr Kovan_FXFieldLayout kCorona[] = {KOVAN_FX_GLOW};
// Stream order is not version order: the two version 1 fields at indices 14 and 15 sit between
// older ones. A version 0 block goes straight from field 13 to field 16, and the skipped two take
// their defaults, 0 and 10.
constexpr Kovan_FXFieldLayout kLightShaft[] = {
    F(0, 0.0f),   F(0, 0.0f),  V4(0, 1, 1, 1, 1), U(0),        F(0, 1.0f), F(0, 0.0f),  // near end
    F(0, 2.5f),   F(0, 10.0f), V4(0, 0, 0, 0, 1), U(0),        F(0, 1.0f), F(0, 0.0f),  // far end
    F(0, 150.0f), F(0, 10.0f), F(1, 0.0f),        F(1, 10.0f), F(0, 0.6f), KOVAN_FX_GLOW};
constexpr Kovan_FXFieldLayout kProjector[] = {
    I(0),        U(0),         U(0),        F(0, 0.7853982f), F(0, 1.0f), F(0, 20.0f),    F(0, 1.0f),
    F(0, 1.0f),  F(0, 1.0f),   F(0, 1.0f),  F(0, 0.3926991f), F(0, 0.0f), F(0, 1.0f),     F(0),
    F(0),        F(0),         F(0),        F(0, 4.0f),       F(0, 1.0f), V3(0, 0, 0, 0), V3(0, 0, -1, 0),
    U(0, 0x800), F(0, 150.0f), F(0, 10.0f), ShadowMode(),     F(1, 1.0f), F(1, 0.0f),     F(1, 1.0f)};
constexpr Kovan_FXFieldLayout kLight[] = {
    I(0),        F(0, 1.0f),       F(0, 1.0f),       F(0, 1.0f),   F(0, 10.0f), EmptyBox(0),
    Identity(0), F(0, 3.1415927f), F(0, 3.4906585f), U(0),         U(0),        F(0, 5.0f),
    F(0, 0.0f),  F(0, 1.0f),       U(0, 8),          F(0, 150.0f), F(0, 10.0f), ShadowMode(),
    F(1, 1.0f),  F(1, 0.0f),       F(1, 1.0f)};
#undef KOVAN_FX_GLOW
constexpr Kovan_FXFieldLayout kFlicker[] = {F(0, 1.0f), F(0, 1.0f), F(0, 1.0f), F(0, 1.0f)};
constexpr Kovan_FXFieldLayout kCounter[] = {F(0, 100.0f), F(0, 100.0f)};
constexpr Kovan_FXFieldLayout kPhysicsParams[] = {I(0),         F(0, 1.0f),  F(0, 0.5f), F(0, 1.0f),
                                                F(0, 0.001f), F(0, 0.01f), F(0, 1.0f)};
constexpr Kovan_FXFieldLayout kTag[] = {U(0), U(0)};

int32_t LanesOf(Field type) {
  switch (type) {
    case Field::Vec3:
      return 3;
    case Field::Vec4:
    case Field::Quat:
      return 4;
    case Field::Bounds:
      return 6;
    case Field::Pad4:
      return 0;
    default:
      return 1;
  }
}

// Pad4 counts as a float here, which only means its unused lanes get the zero defaults of its
// table entry.
bool IsFloat(Field type) { return type != Field::U32 && type != Field::I32 && type != Field::Bool; }

// Fills all six lanes, so lanes a type doesn't use are 0. With older set, a field marked
// m_bZeroWhenOlder gets 0 instead of its default: the shadow mode is 5 in a new definition, but 0
// after reading a version 0 block.
void Defaults(const Kovan_FXFieldLayout& field, uint32_t* lanes, bool older) {
  for (int32_t l = 0; l < kLanes; ++l)
    lanes[l] = IsFloat(field.m_eType) ? std::bit_cast<uint32_t>(field.m_afDefault[l]) : 0;
  if (!IsFloat(field.m_eType)) lanes[0] = older && field.m_bZeroWhenOlder ? 0 : field.m_uDefault;
}

// Bytes up to the next multiple of 4. At offset 13 the remainder is 1 and the result 3; at offset
// 16 the inner part gives 4, which the outer mask turns into 0.
int64_t PadOf(const Kovan_Stream& stream) { return (4 - (stream.Tell() & 3)) & 3; }


template <typename Def>
Kovan_FXComposite_ElementDef* Make() {
  return new Def();
}

// Newest must be at least the highest version in the table. The writer stores every field under
// that number, and a reader would skip a field whose version lies above it, losing its place in
// the stream. The definition keeps a pointer to the table, which works because the tables are
// static.
template <const auto& Table, int32_t Newest>
Kovan_FXComposite_ElementDef* MakeFlat() {
  return new Kovan_FXComposite_FlatDef(Table, static_cast<int32_t>(std::size(Table)), Newest);
}

using Maker = Kovan_FXComposite_ElementDef* (*)();
// Indexed by kind - 1, so the order has to follow Kovan_FXCompositeKind: kind 3, the group, is
// entry 2. A new kind needs its entry here and a higher upper bound in
// Kovan_FXComposite_NewEngineDefinition.
constexpr Maker kMakers[] = {MakeFlat<kModel, 1>,
                             MakeFlat<kSound, 1>,
                             Make<Kovan_FXComposite_GroupDef>,
                             Make<Kovan_FXComposite_ReferenceDef>,
                             Make<Kovan_FXComposite_ParticlesDef>,
                             MakeFlat<kCorona, 0>,
                             MakeFlat<kLightShaft, 1>,
                             MakeFlat<kProjector, 1>,
                             MakeFlat<kLight, 1>,
                             MakeFlat<kFlicker, 0>,
                             Make<Kovan_FXComposite_ModulatorDef>,
                             MakeFlat<kCounter, 0>,
                             MakeFlat<kPhysicsParams, 0>,
                             MakeFlat<kTag, 0>};

// Static so that FindEntry can return references to them. Both have no rows or thresholds and
// differ only in m_uValue, which is how a caller tells them apart.
const Kovan_FXVariationEntry kUnsetEntry{kKovanFXParamUnset, {}, {}};
const Kovan_FXVariationEntry kEveryEntry{kKovanFXParamEvery, {}, {}};

}  // namespace

// The key is assigned last, after both blocks have been accepted. On failure the kind's fields may
// already be partly overwritten, so a definition that returns false should be dropped.
bool Kovan_FXComposite_ElementDef::Read(Kovan_Stream& stream) {
  int32_t version = -1;
  stream.ReadInt32(version);
  if (stream.IsInError() || version < 0 || version > NewestVersion()) return false;
  if (!ReadKind(stream, version) || stream.IsInError()) return false;
  int32_t baseVersion = -1;
  uint32_t key = 0;
  stream.ReadInt32(baseVersion).ReadUInt32(key);
  if (stream.IsInError() || baseVersion != 0) return false;
  m_uKey = key;
  return true;
}

bool Kovan_FXComposite_ElementDef::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(NewestVersion());
  WriteKind(stream);
  stream.WriteInt32(0).WriteUInt32(m_uKey);
  return !stream.IsInError();
}

// Each field, pads included, gets six words, so the six fields of a reference take 36. The
// defaults are those of a new definition, not of an older block.
Kovan_FXComposite_FlatDef::Kovan_FXComposite_FlatDef(const Kovan_FXFieldLayout* fields, int32_t count,
                                                     int32_t newest)
    : m_pxFields(fields), m_iCount(count), m_iNewest(newest), m_auWords(static_cast<size_t>(count * kLanes)) {
  for (int32_t f = 0; f < count; ++f) Defaults(fields[f], &m_auWords[static_cast<size_t>(f * kLanes)], false);
}

uint32_t Kovan_FXComposite_FlatDef::Word(int32_t field) const {
  return m_auWords[static_cast<size_t>(field * kLanes)];
}

// Lane 2 of field 4 is word 4 * 6 + 2 = 26. Neither index is checked, and the type isn't either:
// an integer field read this way yields its bits as a float.
float Kovan_FXComposite_FlatDef::Float(int32_t field, int32_t lane) const {
  return std::bit_cast<float>(m_auWords[static_cast<size_t>(field * kLanes + lane)]);
}

void Kovan_FXComposite_FlatDef::SetWord(int32_t field, uint32_t value) {
  m_auWords[static_cast<size_t>(field * kLanes)] = value;
}

void Kovan_FXComposite_FlatDef::SetFloat(int32_t field, int32_t lane, float value) {
  m_auWords[static_cast<size_t>(field * kLanes + lane)] = std::bit_cast<uint32_t>(value);
}

bool Kovan_FXComposite_FlatDef::ReadKind(Kovan_Stream& stream, int32_t version) {
  for (int32_t f = 0; f < m_iCount; ++f) {
    const Kovan_FXFieldLayout& field = m_pxFields[f];
    uint32_t* lanes = &m_auWords[static_cast<size_t>(f * kLanes)];
    // The field has no bytes in this block, so nothing is read for it. Resetting it also removes a
    // value left from an earlier read into the same definition.
    if (field.m_iVersion > version) {
      Defaults(field, lanes, true);
      continue;
    }
    if (field.m_eType == Field::Pad4) stream.SkipBytes(static_cast<size_t>(PadOf(stream)));
    if (field.m_eType == Field::Bool) {
      bool value = false;
      stream.ReadBool(value);
      lanes[0] = value ? 1 : 0;
    }
    // Bool is excluded because LanesOf answers 1 for it, and its value has already been read above
    // in its own form.
    for (int32_t l = 0; l < LanesOf(field.m_eType) && field.m_eType != Field::Bool; ++l)
      stream.ReadUInt32(lanes[l]);
  }
  return !stream.IsInError();
}

void Kovan_FXComposite_FlatDef::WriteKind(Kovan_Stream& stream) const {
  for (int32_t f = 0; f < m_iCount; ++f) {
    const Kovan_FXFieldLayout& field = m_pxFields[f];
    const uint32_t* lanes = &m_auWords[static_cast<size_t>(f * kLanes)];
    // The padding depends on the position in the whole stream, not in the block. A definition must
    // be read at an offset with the same remainder by 4 as the one it was written at.
    if (field.m_eType == Field::Pad4) {
      constexpr uint8_t kZeros[4] = {};
      stream.Write(static_cast<size_t>(PadOf(stream)), kZeros);
    }
    if (field.m_eType == Field::Bool) stream.WriteBool(lanes[0] != 0);
    for (int32_t l = 0; l < LanesOf(field.m_eType) && field.m_eType != Field::Bool; ++l)
      stream.WriteUInt32(lanes[l]);
  }
}

Kovan_FXComposite_ReferenceDef::Kovan_FXComposite_ReferenceDef()
    : Kovan_FXComposite_FlatDef(kReference, static_cast<int32_t>(std::size(kReference)), 2) {}

// Looked up on each call, so the answer follows the registry. A missing target or one that isn't a
// group counts as one slot; a reference to a reference also gives 1, so references that point at
// each other cannot recurse.
int32_t Kovan_FXComposite_ReferenceDef::ParameterSlots() const {
  const Kovan_FXComposite_ElementDef* target = Kovan_FXComposite_FindDefinition(Target());
  return target != nullptr && target->m_uKind == kKovanFXGroup ? target->ParameterSlots() : 1;
}

// The two reserved values are tested first, so a table entry that uses one of them is never
// reached. With duplicate values the first entry wins. The reference may point into m_axEntries
// and must not be kept across another read.
const Kovan_FXVariationEntry& Kovan_FXComposite_GroupDef::FindEntry(uint32_t value) const {
  if (value == kKovanFXParamUnset) return kUnsetEntry;
  if (value == kKovanFXParamEvery) return kEveryEntry;
  for (const Kovan_FXVariationEntry& entry : m_axEntries) {
    if (entry.m_uValue == value) return entry;
  }
  return kUnsetEntry;
}

bool Kovan_FXComposite_GroupDef::ReadKind(Kovan_Stream& stream, int32_t version) {
  uint32_t count = 0;
  stream.ReadUInt32(count);
  // The count is checked at 4 bytes per key before the resize, so a damaged count doesn't turn
  // into a huge allocation.
  if (stream.IsInError() || !Kovan_FX_HoldsRecords(stream, count, 4)) return false;
  m_auChildren.resize(count);
  for (uint32_t& key : m_auChildren) stream.ReadUInt32(key);
  // A version 0 block ends after the children. Clearing here leaves such a group with one slot and
  // no entries, and ReadTable relies on the 1 for tables too old to store a slot count.
  m_axEntries.clear();
  m_uSlots = 1;
  return version < 1 || ReadTable(stream);
}

// A newer entry stops the table where it stands.
bool Kovan_FXComposite_GroupDef::ReadTable(Kovan_Stream& stream) {
  int32_t version = 0;
  uint32_t count = 0;
  stream.ReadInt32(version).ReadUInt32(count);
  if (version >= 1) stream.ReadUInt32(m_uSlots);
  // 12 bytes is the smallest entry: version, value and row count, as in a version 0 entry without
  // rows.
  if (stream.IsInError() || version > kVariationTableVersion || !Kovan_FX_HoldsRecords(stream, count, 12)) return false;
  for (uint32_t e = 0; e < count; ++e) {
    int32_t entryVersion = 0;
    Kovan_FXVariationEntry entry;
    uint32_t rows = 0;
    stream.ReadInt32(entryVersion);
    if (entryVersion > kVariationEntryVersion) break;
    stream.ReadUInt32(entry.m_uValue).ReadUInt32(rows);
    // Rows have a slot only from entry version 2. Three rows need 36 bytes there and 24 in an
    // older entry, where m_uSlot stays 0.
    if (stream.IsInError() || !Kovan_FX_HoldsRecords(stream, rows, entryVersion >= 2 ? kRowBytes : 8)) return false;
    entry.m_axRows.resize(rows);
    for (Kovan_FXVariationRow& row : entry.m_axRows) {
      stream.ReadUInt32(row.m_uChildKey).ReadUInt32(row.m_uOutput);
      if (entryVersion >= 2) stream.ReadUInt32(row.m_uSlot);
    }
    uint32_t thresholds = 0;
    // Version 0 entries carry no threshold count, so it stays 0 and the list ends up empty.
    if (entryVersion >= 1) stream.ReadUInt32(thresholds);
    if (stream.IsInError() || !Kovan_FX_HoldsRecords(stream, thresholds, 8)) return false;
    entry.m_axThresholds.resize(thresholds);
    for (auto& [replacement, percent] : entry.m_axThresholds)
      stream.ReadUInt32(replacement).ReadFloat(percent);
    m_axEntries.push_back(std::move(entry));
  }
  return !stream.IsInError();
}

void Kovan_FXComposite_GroupDef::WriteKind(Kovan_Stream& stream) const {
  stream.WriteUInt32(static_cast<uint32_t>(m_auChildren.size()));
  for (uint32_t key : m_auChildren) stream.WriteUInt32(key);
  // The entry count comes before the slot count, the order ReadTable expects. An entry with two
  // rows and one threshold then takes 12 + 24 + 4 + 8 = 48 bytes.
  stream.WriteInt32(kVariationTableVersion)
      .WriteUInt32(static_cast<uint32_t>(m_axEntries.size()))
      .WriteUInt32(m_uSlots);
  for (const Kovan_FXVariationEntry& entry : m_axEntries) {
    stream.WriteInt32(kVariationEntryVersion).WriteUInt32(entry.m_uValue);
    stream.WriteUInt32(static_cast<uint32_t>(entry.m_axRows.size()));
    for (const Kovan_FXVariationRow& row : entry.m_axRows)
      stream.WriteUInt32(row.m_uChildKey).WriteUInt32(row.m_uOutput).WriteUInt32(row.m_uSlot);
    stream.WriteUInt32(static_cast<uint32_t>(entry.m_axThresholds.size()));
    for (const auto& [replacement, percent] : entry.m_axThresholds)
      stream.WriteUInt32(replacement).WriteFloat(percent);
  }
}

// The position and orientation are read and dropped; the writer writes the origin and
// the identity. A descriptor with a path record is refused: paths are not read here.
bool Kovan_FXComposite_ParticlesDef::ReadKind(Kovan_Stream& stream, int32_t version) {
  uint32_t ignored = 0;
  float dropped[7] = {};
  stream.ReadUInt32(ignored).ReadUInt32(m_uTemplate);
  for (float& value : dropped) stream.ReadFloat(value);
  for (float& value : m_afOffset) stream.ReadFloat(value);
  for (float& value : m_afSecond) stream.ReadFloat(value);
  if (stream.IsInError() || !m_xVolume.Read(stream)) return false;
  stream.ReadFloat(m_fRespawnMin).ReadFloat(m_fRespawnMax).ReadUInt32(m_uDescriptorFlags);
  if ((m_uDescriptorFlags & kDescriptorHasPath) != 0) return false;
  // Unlike the flat kinds, fields an older block lacks are not reset: they keep what the object
  // holds, which is 0 in a new definition.
  if (version >= 1) stream.ReadUInt32(m_uParticleFlags);
  if (version >= 2) stream.ReadFloat(m_fStartDelay);
  return !stream.IsInError();
}

void Kovan_FXComposite_ParticlesDef::WriteKind(Kovan_Stream& stream) const {
  // Three zeros for the position, then the quaternion with w last, in the lane order Identity
  // uses.
  constexpr float kPlacement[7] = {0, 0, 0, 0, 0, 0, 1};
  stream.WriteUInt32(1).WriteUInt32(m_uTemplate);
  for (float value : kPlacement) stream.WriteFloat(value);
  for (float value : m_afOffset) stream.WriteFloat(value);
  for (float value : m_afSecond) stream.WriteFloat(value);
  m_xVolume.Write(stream);
  stream.WriteFloat(m_fRespawnMin)
      .WriteFloat(m_fRespawnMax)
      .WriteUInt32(m_uDescriptorFlags & ~kDescriptorHasPath);
  stream.WriteUInt32(m_uParticleFlags).WriteFloat(m_fStartDelay);
}

// The version goes unused because Read lets only 0 through for this kind. The leading block word
// is read to move past it and its value is not checked.
bool Kovan_FXComposite_ModulatorDef::ReadKind(Kovan_Stream& stream, int32_t) {
  int32_t block = 0;
  stream.ReadInt32(block).ReadUInt32(m_uFlags).ReadFloat(m_fPeriod);
  return !stream.IsInError() && m_xColour.Read(stream) && m_xJitter.Read(stream);
}

void Kovan_FXComposite_ModulatorDef::WriteKind(Kovan_Stream& stream) const {
  stream.WriteInt32(0).WriteUInt32(m_uFlags).WriteFloat(m_fPeriod);
  m_xColour.Write(stream);
  m_xJitter.Write(stream, true, false);
}

// The range test comes before the subtraction, since kind 0 would wrap to a huge index. The caller
// owns the new object, whose m_uKind is still 0; it has to be set before ParameterSlots of a
// reference can recognise a group.
Kovan_FXComposite_ElementDef* Kovan_FXComposite_NewEngineDefinition(uint32_t kind) {
  if (kind < kKovanFXModel || kind > kKovanFXTag) return nullptr;
  return kMakers[kind - kKovanFXModel]();
}
