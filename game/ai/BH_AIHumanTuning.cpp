/*
 * Loads a soldier's numbers from a table of keys and defaults and reads two four-point curves from
 * them. The constructor fills in the construction column; Configure then replaces all values from
 * a property set, squaring those marked so. Both curve getters go through Evaluate, which finds
 * its numbers by T position, so moving a table entry changes what Get and the curves read.
 */
#include "game/ai/BH_AIHumanTuning.h"

#include <cmath>

#include "engine/core/props/Kovan_PropertySet.h"

namespace {

// Names for true that make the table's two flag columns readable; no code tests them.
constexpr bool kSq = true;
constexpr bool kInt = true;

// Key, default, construction value, squared, integer; T1 first.
const BH_AIHumanTuningEntry kEntries[kBHHumanTuningCount] = {
    {0x9372f48e, 2.0f, 2.0f, false, false},     {0xc7d9d5fc, 1.0f, 1.0f, false, false},
    {0xb4228c89, 3.0f, 0.0f, false, false},     {0xdb4a4adb, 1.0f, 0.0f, false, false},
    {0xdd36a935, 1.0f, 2.0f, false, false},     {0xc1368fd6, 0.2f, 0.2f, false, false},
    {0xe87bd47e, 10.0f, 25.0f, kSq, false},     {0x843db2bf, 200.0f, 100.0f, kSq, false},
    {0xbf18754e, 0.2f, 0.1f, false, false},     {0x409ec72d, 1.0f, 2.0f, false, false},
    {0xe87bd47e, 10.0f, 25.0f, kSq, false},     {0x843db2bf, 200.0f, 100.0f, kSq, false},
    {0xf092d7eb, 0.2f, 0.2f, false, false},     {0xd4f4ecca, 1.0f, 1.0f, false, false},
    {0xa9bd0563, 0.2f, 0.2f, false, false},     {0xb33b92c2, 1.0f, 1.0f, false, false},
    {0xc10979b5, 100.0f, 0.0f, false, false},   {0x554de8b6, 75.0f, 0.0f, false, false},
    {0xe99257b7, 50.0f, 0.0f, false, false},    {0x7dd6c6b8, 25.0f, 0.0f, false, false},
    {0xe61480aa, 25.0f, 0.0f, kSq, false},      {0x36be5eab, 50.0f, 0.0f, kSq, false},
    {0x87683cac, 75.0f, 0.0f, kSq, false},      {0xd8121aad, 100.0f, 0.0f, kSq, false},
    {0x0f68a54a, 1.0f, 3.0f, false, false},     {0x5198995c, 2.0f, 5.0f, false, false},
    {0xc2f5560b, 100.0f, 0.0f, false, false},   {0x57da08cc, 76.0f, 0.0f, false, false},
    {0xecbebb8d, 49.0f, 0.0f, false, false},    {0x81a36e4e, 24.0f, 0.0f, false, false},
    {0x6b61a700, 100.0f, 0.0f, kSq, false},     {0x390c08c1, 200.0f, 0.0f, kSq, false},
    {0x06b66a82, 300.0f, 0.0f, kSq, false},     {0xd460cc43, 400.0f, 0.0f, kSq, false},
    {0x67684512, 2.0f, 3.0f, false, kInt},      {0x9a148f9c, 20.0f, 100.0f, kSq, false},
    {0xb3c15b11, 20.0f, 12.0f, false, false},   {0xcc427a98, 30.0f, 40.0f, false, false},
    {0x8be81cb8, 42.0f, 10.0f, false, kInt},    {0x05caea62, 5.0f, 2.0f, false, kInt},
    {0xe155ebe6, 20.0f, 5.0f, false, kInt},     {0xc2870c2a, 4.0f, 3.0f, false, false},
    {0x2e673416, 20.0f, 20.0f, kSq, false},     {0xaefbf438, 34.0f, 50.0f, false, false},
    {0x7a968427, 23.0f, 20.0f, false, false},   {0xb13f7f83, 2.0f, 2.0f, false, false},
    {0x748f6380, 30.0f, 0.0f, false, false},    {0xb42c0641, 18.0f, 18.0f, kSq, false},
    {0x19cecab1, 30.0f, 30.0f, kSq, false},     {0x5cdf324b, 40.0f, 40.0f, kSq, false},
    {0x0962cf54, 100.0f, 100.0f, false, false}, {0x8ad5e4e4, 20.0f, 20.0f, false, false},
    {0x467388dc, 40.0f, 40.0f, false, false},   {0xd6095c6e, 40.0f, 40.0f, false, false},
    {0xe99bfed8, 40.0f, 40.0f, false, false},   {0xb3da4a15, 25.0f, 20.0f, false, false},
    {0x9fd64420, 30.0f, 10.0f, false, false},   {0xbd0a5c21, 10.0f, 4.0f, false, false},
    {0x76776bf1, 100.0f, 2.0f, kSq, false},     {0x45cf18b0, 2.0f, 100.0f, kSq, false},
    {0x67636ee2, 4.0f, 2.0f, false, false},     {0xd898cb41, 2.0f, 1.0f, false, false},
    {0x6af5dc0f, 0.5f, 0.5f, false, false},     {0x91127268, 0.7f, 0.7f, false, false},
    {0x6afbedb4, 0.9f, 0.9f, false, false},     {0x9dc2db63, 1.5f, 2.0f, false, false},
    {0xc723da30, 0.6f, 0.5f, false, false},     {0xfd7bc11c, 1.2f, 1.0f, false, false},
    {0xe1e1ca8f, 2.2f, 3.0f, false, false},     {0xff3c738d, 0.9f, 1.0f, false, false},
    {0xab8b448e, 0.22f, 0.2f, false, false},    {0xced7e6bc, 1.2f, 1.0f, false, false},
    {0x911b9e5b, 0.29f, 0.3f, false, false},
};

// T numbers of each curve's first entry; the other three must follow it directly in the table.
constexpr int32_t kHitValues = 17, kHitThresholds = 21, kRangeValues = 27, kRangeThresholds = 31;
constexpr int32_t kCurvePoints = 4;
// Below this the division would magnify rounding errors, so Evaluate takes the midpoint.
constexpr float kFlatSpan = 0.0001f;

// The first threshold above x gives i; 0 and none are the curve's ends.
struct CurvePoint {
  float m_fValue;
  // Lets GetHitChance leave out the accuracy factor at close range.
  bool m_bBelowFirst;
};

// x is a squared distance, like the thresholds, which must rise from first to last. With the
// default hit values and a distance of 40, x is 1600: it lies between 625 and 2500, r is 900 /
// 1875 = 0.48, and the result is 75 + 25 * 0.48 = 87.
CurvePoint Evaluate(const BH_AIHumanTuning& tuning, int32_t values, int32_t thresholds, float x) {
  for (int32_t i = 0; i < kCurvePoints; ++i) {
    const float threshold = tuning.Get(thresholds + i);
    if (threshold <= x) continue;
    if (i == 0) return {tuning.Get(values), true};
    const float span = threshold - tuning.Get(thresholds + i - 1);
    // The threshold before was at or below x, so r runs from 1 there down toward 0 at this one.
    const float r = std::fabs(span) > kFlatSpan ? (threshold - x) / span : 0.5f;
    const float here = tuning.Get(values + i), before = tuning.Get(values + i - 1);
    return {here + (before - here) * r, false};
  }
  // x has reached the last threshold. Before Configure the thresholds are all 0, so every squared
  // distance ends here and gives 0.
  return {tuning.Get(values + kCurvePoints - 1), false};
}

}  // namespace

// No range check: t must be 1 to 73.
const BH_AIHumanTuningEntry& BH_AIHumanTuning_Entry(int32_t t) { return kEntries[t - 1]; }

BH_AIHumanTuning::BH_AIHumanTuning() {
  // Copied as the table has them; squaring happens only in Configure.
  for (int32_t i = 0; i < kBHHumanTuningCount; ++i) m_afValues[i] = kEntries[i].m_fConstruction;
}

// T7 and T11 share one key, as do T8 and T12, so one property sets both.
void BH_AIHumanTuning::Configure(const Kovan_PropertySet& set) {
  for (int32_t i = 0; i < kBHHumanTuningCount; ++i) {
    const BH_AIHumanTuningEntry& entry = kEntries[i];
    const float value =
        entry.m_bInteger
            ? static_cast<float>(set.GetInt(entry.m_uKey, static_cast<int32_t>(entry.m_fDefault)))
            : set.GetFloat(entry.m_uKey, entry.m_fDefault);
    // Defaults are squared too: 25 for T21 is stored as 625.
    m_afValues[i] = entry.m_bSquared ? value * value : value;
  }
}

float BH_AIHumanTuning::GetHitChance(float squaredDistance, float accuracyFactor) const {
  const CurvePoint point = Evaluate(*this, kHitValues, kHitThresholds, squaredDistance);
  // At a distance of 40 the default 87 with a factor of 0.5 gives 43.5; under 25 the full 100
  // stays. The result isn't clamped, so a factor above 1 can take it past 100.
  return point.m_bBelowFirst ? point.m_fValue : point.m_fValue * accuracyFactor;
}

float BH_AIHumanTuning::GetRangeValue(float squaredDistance) const {
  return Evaluate(*this, kRangeValues, kRangeThresholds, squaredDistance).m_fValue;
}
