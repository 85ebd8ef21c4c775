/*
 * Feeds automatch settings from a property set into the automatch module, guarded by a revision
 * number. A load finds the set, asks whether its revision may be applied, sets the player range,
 * then walks a table of keys and setters for the rest. Entries that are absent or not numeric are
 * skipped, so their setters aren't called. The accepted revision is remembered between loads until
 * it is reset.
 */
#include "game/frontend/BH_MultiplayerTuning.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/net/online/Kovan_Automatch.h"

namespace {

// Stays empty when the applied set has no revision, so such a set can be loaded repeatedly.
std::optional<int32_t> g_appliedRevision;

// An integer or float entry as a number; nothing for an absent key or another type.
std::optional<float> Number(const Kovan_PropertySet& set, uint32_t key) {
  Kovan_PropertyVariant value;
  if (!set.Lookup(key, &value)) return std::nullopt;
  if (value.m_uType == kKovanPropertyInt) return static_cast<float>(value.AsInt());
  if (value.m_uType == kKovanPropertyFloat) return value.AsFloat();
  return std::nullopt;
}

// A newer (or equal) revision is applied; without one, only while none has been.
bool RevisionAllows(const Kovan_PropertySet& set) {
  const std::optional<float> revision = Number(set, kBHTuningRevision);
  if (!revision.has_value()) return !g_appliedRevision.has_value();
  // The fraction is dropped before comparing. After revision 5, a set with 4 or with none is
  // refused, while 5 is applied again.
  const int32_t value = static_cast<int32_t>(*revision);
  if (g_appliedRevision.has_value() && value < *g_appliedRevision) return false;
  g_appliedRevision = value;
  return true;
}

struct FloatSetter {
  uint32_t key;
  void (*apply)(float value);
};

// Setters that take a float are listed directly, and lambdas convert for the integer ones. The
// retry interval is clamped at zero first, since converting a negative float to unsigned is
// undefined.
const FloatSetter kSetters[] = {
    {kBHTuningInitialQuality, Kovan_Automatch_SetInitialQuality},
    {kBHTuningQualityStep, Kovan_Automatch_SetQualityStep},
    {kBHTuningSearchParameter,
     [](float v) { Kovan_Automatch_SetSearchParameter(0, static_cast<int32_t>(v)); }},
    {kBHTuningSettleSeconds, Kovan_Automatch_SetSettleSeconds},
    {kBHTuningHostingSeconds, Kovan_Automatch_SetFullTargetSeconds},
    {kBHTuningJoinSeconds, Kovan_Automatch_SetWaitSeconds},
    {kBHTuningRetryMilliseconds,
     [](float v) { Kovan_Automatch_SetRetryInterval(static_cast<uint32_t>(std::max(v, 0.0f))); }},
};

}  // namespace

bool BH_Multiplayer_LoadTuning() {
  const Kovan_PropertySet* set =
      Kovan_PropertySet_Find(kBHMultiplayerTuningCategory, kBHMultiplayerTuningSet);
  if (set == nullptr || !RevisionAllows(*set)) return false;
  const std::optional<float> maximum = Number(*set, kBHTuningMaximumPlayers);
  const std::optional<float> minimum = Number(*set, kBHTuningMinimumPlayers);
  // The range is set only as a pair, so one bound alone changes nothing. The maximum is capped at
  // 8: 2 and 12 become 2 to 8.
  if (maximum.has_value() && minimum.has_value())
    Kovan_Automatch_SetPlayerRange(static_cast<int32_t>(*minimum),
                                   std::min(static_cast<int32_t>(*maximum), 8));
  for (const FloatSetter& setter : kSetters)
    if (const std::optional<float> value = Number(*set, setter.key)) setter.apply(*value);
  // Read after the setters have run, so the line reports the module's own values; a set without a
  // revision prints 0.
  const Kovan_AutomatchTuning& tuning = Kovan_Automatch_Tuning();
  std::printf("automatch: tuning revision %d, players %d to %d, settle %.1f s\n",
              static_cast<int>(g_appliedRevision.value_or(0)), static_cast<int>(tuning.minimumPlayers),
              static_cast<int>(tuning.maximumPlayers), static_cast<double>(tuning.settleSeconds));
  return true;
}

// The next load then accepts any revision, even a lower one, or a set without one.
void BH_Multiplayer_ResetTuningRevision() { g_appliedRevision.reset(); }
