#pragma once
// The parameter lists that steer a composite effect and the variation lookups of a group:
// a group maps its list through its variation table (one entry per value, with counter
// thresholds that swap a value for another as the counter falls), and each child takes
// from the mapped entries the values of its own parameter slots. A list whose values
// within its count are all unset (0 or the unset word) selects nothing: the children it
// reaches take no part.

#include <array>
#include <cstdint>

#include "engine/fx/Kovan_FXComposite_Definition.h"

inline constexpr uint32_t kKovanFXMaxParameters = 4;

struct Kovan_FxParamList {
  uint32_t m_uCount = 1;
  std::array<uint32_t, kKovanFXMaxParameters> m_auValues = {};

  // Count clamped to 1..4, the values given for that many slots, 0 in the rest.
  static Kovan_FxParamList Of(uint32_t count, const uint32_t* values);
  bool IsEmpty() const;
  // Lists compare only the values within their count.
  bool operator==(const Kovan_FxParamList& other) const;
};

using Kovan_FXMappedEntries = std::array<const Kovan_FXVariationEntry*, kKovanFXMaxParameters>;

// A counter's percent: value / maximum x 100, 100 when the maximum is 0 or less or the
// value is the maximum, clamped to 0..100.
float Kovan_FXComposite_CounterPercent(float value, float maximum);
// The value an entry stands for at a counter percent (a threshold at or above it swaps it).
uint32_t Kovan_FXComposite_ValueAtPercent(const Kovan_FXVariationEntry& entry, float percent);
// Whether a counter moving between the two percents changes what some value of the list selects.
bool Kovan_FXComposite_Crosses(const Kovan_FXComposite_GroupDef& group, const Kovan_FxParamList& list,
                               float fromPercent, float toPercent);
Kovan_FXMappedEntries Kovan_FXComposite_MapParameters(const Kovan_FXComposite_GroupDef& group,
                                                      const Kovan_FxParamList& list, float percent);
// The list of one child (empty for a child whose definition is not loaded).
Kovan_FxParamList Kovan_FXComposite_ChildParameters(const Kovan_FXMappedEntries& mapped, uint32_t mappedCount,
                                                    uint32_t childKey);
