/*
 * Works out which parameter values each child of a group receives. MapParameters turns the group's
 * list into variation entries, swapping some by the counter's percent, and ChildParameters merges
 * the rows those entries hold for one child. Crosses uses the same threshold lookup as the
 * mapping, so it reports a change exactly when a value would be swapped differently.
 */
#include "engine/fx/Kovan_FXComposite_Variation.h"

#include <algorithm>

#include "engine/fx/Kovan_FXComposite_Registry.h"

namespace {

bool IsUnset(uint32_t value) { return value == 0 || value == kKovanFXParamUnset; }

// An entry for every value or for unset passes its own word on without looking at rows; otherwise
// the first row matching both child and slot wins.
uint32_t RowValue(const Kovan_FXVariationEntry& entry, uint32_t slot, uint32_t childKey) {
  if (entry.m_uValue == kKovanFXParamEvery || entry.m_uValue == kKovanFXParamUnset) return entry.m_uValue;
  for (const Kovan_FXVariationRow& row : entry.m_axRows) {
    if (row.m_uChildKey == childKey && row.m_uSlot == slot) return row.m_uOutput;
  }
  return kKovanFXParamUnset;
}

}  // namespace

Kovan_FxParamList Kovan_FxParamList::Of(uint32_t count, const uint32_t* values) {
  Kovan_FxParamList list;
  // At least one value is read even for a count of 0, and at most four.
  list.m_uCount = std::clamp<uint32_t>(count, 1, kKovanFXMaxParameters);
  for (uint32_t i = 0; i < list.m_uCount; ++i) list.m_auValues[i] = values[i];
  return list;
}

bool Kovan_FxParamList::IsEmpty() const {
  return std::all_of(m_auValues.begin(), m_auValues.begin() + m_uCount, IsUnset);
}

bool Kovan_FxParamList::operator==(const Kovan_FxParamList& other) const {
  return m_uCount == other.m_uCount && std::equal(m_auValues.begin(), m_auValues.begin() + m_uCount,
                                                  other.m_auValues.begin());
}

float Kovan_FXComposite_CounterPercent(float value, float maximum) {
  if (maximum <= 0.0f || value == maximum) return 100.0f;
  return std::clamp(value / maximum * 100.0f, 0.0f, 100.0f);
}

// The first threshold in stored order that is at or above the percent wins, so order matters. With
// 25 giving A and then 50 giving B, 20 gives A, 40 gives B and 60 keeps the entry's own value. At
// 100 nothing is swapped, not even by a threshold of 100.
uint32_t Kovan_FXComposite_ValueAtPercent(const Kovan_FXVariationEntry& entry, float percent) {
  if (entry.m_axThresholds.empty() || percent >= 100.0f) return entry.m_uValue;
  for (const auto& [replacement, threshold] : entry.m_axThresholds) {
    if (threshold >= percent) return replacement;
  }
  return entry.m_uValue;
}

bool Kovan_FXComposite_Crosses(const Kovan_FXComposite_GroupDef& group, const Kovan_FxParamList& list,
                               float fromPercent, float toPercent) {
  for (uint32_t i = 0; i < list.m_uCount; ++i) {
    const Kovan_FXVariationEntry& entry = group.FindEntry(list.m_auValues[i]);
    if (Kovan_FXComposite_ValueAtPercent(entry, fromPercent) != Kovan_FXComposite_ValueAtPercent(entry, toPercent))
      return true;
  }
  return false;
}

Kovan_FXMappedEntries Kovan_FXComposite_MapParameters(const Kovan_FXComposite_GroupDef& group,
                                                      const Kovan_FxParamList& list, float percent) {
  Kovan_FXMappedEntries mapped{};
  for (uint32_t i = 0; i < list.m_uCount; ++i) {
    const Kovan_FXVariationEntry* entry = &group.FindEntry(list.m_auValues[i]);
    const uint32_t swapped = Kovan_FXComposite_ValueAtPercent(*entry, percent);
    // One swap only: the thresholds of the replacement's entry are not consulted.
    if (swapped != entry->m_uValue) entry = &group.FindEntry(swapped);
    mapped[i] = entry;
  }
  // Places past the list's count stay null, so ChildParameters must be given a count no larger
  // than the list's.
  return mapped;
}

Kovan_FxParamList Kovan_FXComposite_ChildParameters(const Kovan_FXMappedEntries& mapped, uint32_t mappedCount,
                                                    uint32_t childKey) {
  Kovan_FxParamList list;
  list.m_auValues.fill(kKovanFXParamUnset);
  const Kovan_FXComposite_ElementDef* child = Kovan_FXComposite_FindDefinition(childKey);
  if (child == nullptr) return list;
  list.m_uCount = static_cast<uint32_t>(std::clamp<int32_t>(child->ParameterSlots(), 1, kKovanFXMaxParameters));
  for (uint32_t m = 0; m < mappedCount; ++m) {
    for (uint32_t slot = 0; slot < list.m_uCount; ++slot) {
      const uint32_t value = RowValue(*mapped[m], slot, childKey);
      // Later entries overwrite earlier ones, except that the every word stays once set: 7 then 9
      // leaves 9, every then 9 leaves every. A row output of 0 is written too, though IsEmpty
      // counts it as unset.
      if (value != kKovanFXParamUnset && list.m_auValues[slot] != kKovanFXParamEvery) list.m_auValues[slot] = value;
    }
  }
  return list;
}
