/*
 * Turns sight tuning into property sets and adds the sample's three to a caller's category list.
 * One function writes a description as nine float entries; the other calls it for three set hashes
 * with the same numbers, then extends the tuning category or creates it.
 */
#include "tools/sample/Kovan_SampleAIVision.h"

namespace {

constexpr uint32_t kAITuningCategory = 0x7AD7BD1B;
constexpr uint32_t kRestrictedRangeKey = 0xF30D4374;
constexpr uint32_t kRangeKeys[3] = {0x5739C427, 0x510FC946, 0x196680C4};
constexpr uint32_t kMemoryKeys[3] = {0x4C3AD6F7, 0xF81B7256, 0x9CAE8654};
constexpr uint32_t kForgetTimeKey = 0x18C61F5F;
constexpr uint32_t kCloseDistanceKey = 0xC5EE14F1;

Kovan_PropertyEntryDesc Number(uint32_t key, float value) {
  return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromFloat(value));
}

}  // namespace

Kovan_PropertySetDesc Kovan_AIVisionTuning_Set(const Kovan_AIVisionTuningDesc& tuning) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = tuning.m_uSetHash;
  set.m_axEntries = {Number(kRestrictedRangeKey, tuning.m_fRestrictedRange), Number(kForgetTimeKey, tuning.m_fForgetTime),
                     Number(kCloseDistanceKey, tuning.m_fCloseDistance)};
  // One index picks both key and value, so the key arrays must keep the order calm, searching,
  // combat: i = 1 writes range 30 and memory time 4 for the sample.
  for (int i = 0; i < 3; ++i) {
    set.m_axEntries.push_back(Number(kRangeKeys[i], tuning.m_afRanges[i]));
    set.m_axEntries.push_back(Number(kMemoryKeys[i], tuning.m_afMemoryTimes[i]));
  }
  return set;
}

// Soldiers see 20 m while calm, 30 m searching and 40 m in combat, and forget what left
// their sight after 5 s.
void Kovan_SampleAIVision_AddTuning(std::vector<Kovan_PropertyCategoryDesc>& categories) {
  std::vector<Kovan_PropertySetDesc> sets;
  for (uint32_t setHash : {0xB66DFEEFu, 0x4B5AD85Bu, 0xED4B34FCu})
    sets.push_back(Kovan_AIVisionTuning_Set({setHash, 1.5f, {20.0f, 30.0f, 40.0f}, {2.0f, 4.0f, 8.0f}, 5.0f, 2.0f}));
  // Only the first category with this hash is extended, and existing sets are not compared, so a
  // second call would append the three again.
  for (Kovan_PropertyCategoryDesc& category : categories) {
    if (category.m_uHash != kAITuningCategory) continue;
    category.m_axSets.insert(category.m_axSets.end(), sets.begin(), sets.end());
    return;
  }
  categories.push_back({kAITuningCategory, "AITuning", sets});
}
