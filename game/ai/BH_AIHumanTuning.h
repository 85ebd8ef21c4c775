#pragma once
// The 73 tuning values of an AI soldier's agent, read from its owner's property set by
// name hash (each with its default when the set lacks it), and the two curves among
// them: the hit chance against the squared distance to the target (values T17-T20 over
// thresholds T21-T24) and the range value (T27-T30 over T31-T34). Distances compared
// with squared distances are stored squared as they are read. Until the set is read the
// values are the construction ones (0 where there is none).

#include <array>
#include <cstdint>

class Kovan_PropertySet;

inline constexpr int32_t kBHHumanTuningCount = 73;

struct BH_AIHumanTuningEntry {
  uint32_t m_uKey;
  float m_fDefault;
  float m_fConstruction;
  bool m_bSquared;
  bool m_bInteger;
};

// T1 is index 0.
const BH_AIHumanTuningEntry& BH_AIHumanTuning_Entry(int32_t t);

class BH_AIHumanTuning {
 public:
  BH_AIHumanTuning();
  void Configure(const Kovan_PropertySet& set);
  // T-numbered, from 1.
  float Get(int32_t t) const { return m_afValues[t - 1]; }
  // A value as stored (squared where the entry is): records restore them so.
  void Set(int32_t t, float value) { m_afValues[t - 1] = value; }

  // Below the first threshold the first value, unscaled; between two thresholds the
  // value interpolated between theirs; beyond the last, the last value; scaled by the
  // accuracy factor except below the first.
  float GetHitChance(float squaredDistance, float accuracyFactor) const;
  float GetRangeValue(float squaredDistance) const;

 private:
  std::array<float, kBHHumanTuningCount> m_afValues{};
};
