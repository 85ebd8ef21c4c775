#pragma once
// Writer of "BLUE" property chunks: categories of property sets in the layout of a body
// version (0: layout A; 1: layout B; 2 and above: layout B with category values).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/props/Kovan_PropertySet.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

struct Kovan_PropertyEntryDesc {
  uint32_t m_uKey = 0;
  int32_t m_iModifier = kKovanPropertyStandsAlone;
  // Record versions 6 and 7 store the first value; version 5 stores them all (the reader
  // keeps the last).
  std::vector<Kovan_PropertyVariant> m_axValues;
  std::string m_sKeyName;
};

struct Kovan_PropertySetDesc {
  uint32_t m_uSetHash = 0;
  uint32_t m_uParentKey = 0;
  uint32_t m_uRecordVersion = 7;
  std::vector<Kovan_PropertyEntryDesc> m_axEntries{};
  std::string m_sName{};
  // 0 writes the entry count of m_axEntries; otherwise this count (for broken files).
  int32_t m_iEntryCountOverride = 0;
};

// A named category value: a type code and its already encoded curve body.
struct Kovan_PropertyValueDesc {
  uint32_t m_uNameHash = 0;
  int32_t m_iTypeCode = 1;
  Kovan_Bytes m_xBody;
};

struct Kovan_PropertyCategoryDesc {
  uint32_t m_uHash = 0;
  std::string m_sName;
  std::vector<Kovan_PropertySetDesc> m_axSets;
  std::vector<Kovan_PropertyValueDesc> m_axValues{};  // written for body versions 2 and above
};

// Shorthands for entries.
Kovan_PropertyEntryDesc Kovan_PropertyEntry_Make(uint32_t key, const Kovan_PropertyVariant& value,
                                                 int32_t modifier = kKovanPropertyStandsAlone);

// One set record.
void Kovan_PropertyChunk_WriteSet(Kovan_ByteWriter& out, const Kovan_PropertySetDesc& set);
// A whole "BLUE" body.
Kovan_Bytes Kovan_PropertyChunk_WriteBody(uint32_t bodyVersion,
                                          const std::vector<Kovan_PropertyCategoryDesc>& categories);
// A "BLUE" chunk (chunk version 0) with that body.
void Kovan_PropertyChunk_Add(Kovan_ChunkWriter& chunks, uint32_t bodyVersion,
                             const std::vector<Kovan_PropertyCategoryDesc>& categories);
