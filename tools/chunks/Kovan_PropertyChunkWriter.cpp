/*
 * Flattens a tree of categories, sets and entries into one byte body, each level writing its count
 * ahead of its items. Two separate versions steer the layout: the body version shapes the
 * categories, while each set's own record version decides how its entries store values.
 * Kovan_PropertyChunk_WriteSet is the step between the two and can also be called alone for a
 * single set record.
 */
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

namespace {

constexpr uint32_t kFirstVersionWithLayoutB = 1;
constexpr uint32_t kFirstVersionWithValues = 2;
constexpr uint32_t kFirstRecordVersionWithValueList = 5;
constexpr uint32_t kFirstRecordVersionWithOneValue = 6;

void WriteValue(Kovan_ByteWriter& out, const Kovan_PropertyVariant& value) {
  out.U32(value.m_uType);
  // The size after the type word depends on the type: one byte for a bool, eight for a hash, four
  // for the rest. Nothing pads the bool, so what follows it may be unaligned.
  switch (value.m_uType) {
    case kKovanPropertyBool:
      out.U8(value.AsBool() ? 1 : 0);
      break;
    case kKovanPropertyHash:
      out.U32(value.AsHash()).U32(0);  // no name text follows
      break;
    default:
      out.U32(value.m_uValue);
      break;
  }
}

void WriteEntry(Kovan_ByteWriter& out, uint32_t recordVersion, const Kovan_PropertyEntryDesc& entry) {
  if (recordVersion < kFirstRecordVersionWithValueList) return;
  out.U32(entry.m_uKey).PaddedText(entry.m_sKeyName).PaddedText("").I32(entry.m_iModifier).U32(0);
  if (recordVersion >= kFirstRecordVersionWithOneValue) {
    // These record versions have no value count, so an entry without values still writes one
    // default variant to keep its place filled.
    WriteValue(out, entry.m_axValues.empty() ? Kovan_PropertyVariant() : entry.m_axValues.front());
    return;
  }
  // Reached for record version 5 alone, where an empty list is simply a count of 0.
  out.U32(static_cast<uint32_t>(entry.m_axValues.size()));
  for (const Kovan_PropertyVariant& value : entry.m_axValues) WriteValue(out, value);
}

void WriteCategory(Kovan_ByteWriter& out, uint32_t bodyVersion, const Kovan_PropertyCategoryDesc& category) {
  const bool layoutB = bodyVersion >= kFirstVersionWithLayoutB;
  out.U32(category.m_uHash);
  // Layout A has the set count before the name, layout B after it.
  if (!layoutB) out.I32(static_cast<int32_t>(category.m_axSets.size()));
  out.PaddedText(category.m_sName);
  if (layoutB) out.I32(static_cast<int32_t>(category.m_axSets.size()));
  for (const Kovan_PropertySetDesc& set : category.m_axSets) {
    // In layout B the set hash appears twice, here and again inside the set's own record.
    if (layoutB) out.U32(set.m_uSetHash);
    Kovan_PropertyChunk_WriteSet(out, set);
  }
  if (bodyVersion < kFirstVersionWithValues) return;
  out.U32(static_cast<uint32_t>(category.m_axValues.size()));
  for (const Kovan_PropertyValueDesc& value : category.m_axValues) {
    // The body goes out without a length, so it must already be the complete encoding that the
    // type code calls for.
    out.U32(value.m_uNameHash).I32(value.m_iTypeCode).Raw(value.m_xBody);
  }
}

}  // namespace

Kovan_PropertyEntryDesc Kovan_PropertyEntry_Make(uint32_t key, const Kovan_PropertyVariant& value,
                                                 int32_t modifier) {
  Kovan_PropertyEntryDesc entry;
  entry.m_uKey = key;
  entry.m_iModifier = modifier;
  entry.m_axValues.push_back(value);
  return entry;
}

void Kovan_PropertyChunk_WriteSet(Kovan_ByteWriter& out, const Kovan_PropertySetDesc& set) {
  // The override changes the number alone: three entries with an override of 5 write the count 5
  // and then three entries. As 0 means no override, a false count of 0 cannot be requested.
  const int32_t count = set.m_iEntryCountOverride != 0 ? set.m_iEntryCountOverride
                                                       : static_cast<int32_t>(set.m_axEntries.size());
  out.U32(set.m_uRecordVersion).U32(set.m_uSetHash).U32(set.m_uParentKey).PaddedText(set.m_sName).I32(count);
  for (const Kovan_PropertyEntryDesc& entry : set.m_axEntries) WriteEntry(out, set.m_uRecordVersion, entry);
}

Kovan_Bytes Kovan_PropertyChunk_WriteBody(uint32_t bodyVersion,
                                          const std::vector<Kovan_PropertyCategoryDesc>& categories) {
  Kovan_ByteWriter out;
  out.U32(bodyVersion).I32(static_cast<int32_t>(categories.size()));
  for (const Kovan_PropertyCategoryDesc& category : categories) WriteCategory(out, bodyVersion, category);
  return out.Bytes();
}

void Kovan_PropertyChunk_Add(Kovan_ChunkWriter& chunks, uint32_t bodyVersion,
                             const std::vector<Kovan_PropertyCategoryDesc>& categories) {
  chunks.Add("BLUE", 0, {0}, Kovan_PropertyChunk_WriteBody(bodyVersion, categories));
}
