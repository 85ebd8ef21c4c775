/*
 * Turns score rows into one category: an empty base set first, then a set per row that names the
 * base as its parent. Row words become property keys through Kovan_AIScore_WordKey.
 */
#include "tools/chunks/Kovan_AIScorePropertyWriter.h"

#include "engine/core/Kovan_Hash.h"

namespace {

constexpr uint32_t kCategory = 0x7AD7BD1B;
constexpr uint32_t kBaseSet = 0xD8B40125;
constexpr int32_t kClearLineRadiusWord = 21;
constexpr int32_t kHeightToleranceWord = 22;

// Indexed by the row word itself; slot 0 only fills the place so that word 1 finds the second
// entry.
const uint32_t kWordKeys[] = {0,          0x14A3054A, 0x789A56F4, 0x8A086013, 0xD65A0E53, 0x9AA72908,
                              0x246DF081, 0xF70227A5, 0x00BBA2E0, 0x8188E686, 0xC3989A20, 0x3CC50D3E,
                              0x232B2700, 0x702CC7F2, 0x746BAFD9, 0x26471F9D, 0x8F390EFC, 0xBB32E905,
                              0x034BF01C, 0x04C404F0, 0xC4643DC2};

}  // namespace

// Takes words up to 22: the table ends at 20, and 21 and 22 are keyed by name instead.
uint32_t Kovan_AIScore_WordKey(int32_t word) {
  if (word == kClearLineRadiusWord) return Kovan_Hash_NameNoCase("ClearLineRadius");
  if (word == kHeightToleranceWord) return Kovan_Hash_NameNoCase("HeightTolerance");
  return kWordKeys[word];
}

Kovan_PropertyCategoryDesc Kovan_AIScore_Properties(const std::vector<Kovan_AIScoreRowDesc>& rows) {
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = kCategory;
  category.m_sName = "AIScore";
  Kovan_PropertySetDesc base;
  base.m_uSetHash = kBaseSet;
  category.m_axSets.push_back(base);
  for (const Kovan_AIScoreRowDesc& row : rows) {
    Kovan_PropertySetDesc set;
    set.m_uSetHash = row.m_uKey;
    set.m_uParentKey = kBaseSet;
    // The maps iterate in ascending order, so entries come out by word whatever the order of
    // insertion, integers before floats.
    for (const auto& [word, weight] : row.m_xWeights)
      set.m_axEntries.push_back(
          Kovan_PropertyEntry_Make(Kovan_AIScore_WordKey(word), Kovan_PropertyVariant::FromInt(weight)));
    for (const auto& [word, value] : row.m_xFloats)
      set.m_axEntries.push_back(
          Kovan_PropertyEntry_Make(Kovan_AIScore_WordKey(word), Kovan_PropertyVariant::FromFloat(value)));
    category.m_axSets.push_back(set);
  }
  return category;
}
