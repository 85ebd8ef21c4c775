/*
 * Keeps a registry of named rumble effects, builds each one's motor tweens from property sets and
 * starts them through the engine's force feedback. Ensure has to load a name before the play
 * functions can find it, since they return -1 for a name that is not in the registry. A type-1
 * effect keeps its instance handle, which blocks a second start until Update sees that the
 * instance has ended and resets it. The registry and the player number are shared by all functions
 * here, and Clear puts both back to their initial state.
 */
#include "game/options/BH_VibrationEffects.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/gui/feedback/Kovan_ForceFeedback.h"
#include "engine/gui/feedback/Kovan_Tween.h"
#include "game/flow/BH_GameSetup.h"
#include "game/objects/BH_PropertyValues.h"

namespace {

constexpr uint32_t kTypeKey = 0xBA8879A4u;
// The row is the motor and the column the place of the segment within that motor's tween.
constexpr uint32_t kTrackKeys[2][3] = {{0x6A8C4FF7u, 0xD26D7CD6u, 0x3A4EA9B5u},
                                       {0x6A8C4FF8u, 0xD26D7CD7u, 0x3A4EA9B6u}};
constexpr uint32_t kCurveKey = 0xB226B991u;
constexpr uint32_t kCurveFlagsKey = 0xAB39378Fu;
constexpr uint32_t kEndKey = 0xC142A72Du;
constexpr uint32_t kStartKey = 0x05B097BAu;
constexpr uint32_t kRateKey = 0x5445AE54u;
constexpr uint32_t kRepeatKey = 0xC0E3DDC2u;
constexpr float kCleanUpSeconds = 0.2f;
// The engine plays instances for player 1 only: a second screen's player plays nothing.
constexpr int32_t kFirstPlayer = 1;
// Counted from 1, while SetPlayer takes a screen counted from 0. It is read at each start, so a
// change affects later plays only.
int32_t g_iPlayerNumber = kFirstPlayer;

// Starts with the engine's preset record, so the effect itself is what plays.
struct Effect {
  Kovan_ForceFeedback_Preset m_xPreset;
  // Tween indices by motor; -1 marks a motor without one.
  int32_t m_aiTracks[2] = {-1, -1};
  int32_t m_iType = 0;
  uint32_t m_uName = 0;
  // The handle of the instance that blocks a new start; -1 when none is held. Play leaves it alone
  // for type 0.
  int32_t m_iInstance = -1;
};
static_assert(offsetof(Effect, m_xPreset) == 0);

struct Registry {
  // Held by pointer so that an effect keeps its address when the vector grows: the engine is given
  // the address of the preset inside it.
  std::vector<std::unique_ptr<Effect>> m_axEffects;
  float m_fCleanUpTimer = 0.0f;
};

Registry& Effects() {
  static Registry registry;
  return registry;
}

Effect* Find(uint32_t name) {
  for (const auto& effect : Effects().m_axEffects)
    if (effect->m_uName == name) return effect.get();
  return nullptr;
}

uint32_t MessageEffect() {
  static const uint32_t hash = Kovan_Hash_NameNoCase("Message");
  return hash;
}

float Number(const Kovan_PropertySet& set, uint32_t key, float fallback) {
  Kovan_PropertyVariant value;
  if (!set.Lookup(key, &value)) return fallback;
  // Whatever is not a float is read as an integer, so a set may give a whole number for a float
  // field.
  return value.m_uType == kKovanPropertyFloat ? value.AsFloat() : static_cast<float>(value.AsInt());
}

// A segment's keys; what the set lacks stays as the previous segment of the track had it.
void ReadSegment(const Kovan_PropertySet& set, Kovan_Tween_Segment* segment) {
  // The integer fields pass through float and back: a fraction is cut off, and whole numbers up to
  // 2^24 stay exact.
  segment->curve = static_cast<int32_t>(Number(set, kCurveKey, static_cast<float>(segment->curve)));
  segment->curveFlags =
      static_cast<int32_t>(Number(set, kCurveFlagsKey, static_cast<float>(segment->curveFlags)));
  segment->endValue = Number(set, kEndKey, segment->endValue);
  segment->startValue = Number(set, kStartKey, segment->startValue);
  segment->rate = Number(set, kRateKey, segment->rate);
  segment->repeatCount =
      static_cast<int32_t>(Number(set, kRepeatKey, static_cast<float>(segment->repeatCount)));
}

const Kovan_PropertySet* SegmentSet(const Kovan_PropertySet& effect, uint32_t key) {
  const uint32_t name = BH_Property_Word(effect, key, 0);
  // The word under the key is the name of another set in the same category; 0 means that no
  // segment is given.
  return name != 0 ? Kovan_PropertySet_Find(kBHVibrationCategory, name) : nullptr;
}

// The tween of one motor from up to three segment sets; -1 without a first one.
int32_t BuildTrack(const Kovan_PropertySet& effect, const uint32_t (&keys)[3]) {
  // Declared outside the loop so that values carry over: if the first segment sets a rate of 2 and
  // the second only an end value, the second also runs at 2.
  Kovan_Tween_Segment values;
  int32_t tween = -1;
  for (uint32_t key : keys) {
    const Kovan_PropertySet* segment = SegmentSet(effect, key);
    // The first gap ends the track, so a third segment without a second is not read.
    if (segment == nullptr) break;
    ReadSegment(*segment, &values);
    const auto& v = values;
    if (tween < 0)
      tween = Kovan_Tween_Create(v.curve, v.curveFlags, v.endValue, v.startValue, v.rate, v.repeatCount);
    else
      Kovan_Tween_AddSegment(tween, v.curve, v.curveFlags, v.endValue, v.startValue, v.rate, v.repeatCount);
    // Without this stop, a failed creation would let the next segment start the tween in the first
    // one's place.
    if (tween < 0) break;
  }
  return tween;
}

// Changes the index and the preset's motor entry together, so that GetInfo reports what the preset
// plays.
void SetTrack(Effect& effect, int32_t motor, int32_t tween) {
  effect.m_aiTracks[motor] = tween;
  effect.m_xPreset.motors[motor] = Kovan_Tween_Find(tween);
}

int32_t Start(Effect& effect, bool held, float speed) {
  return Kovan_ForceFeedback_Play(&effect.m_xPreset, g_iPlayerNumber, 1, 1.0f, 0.0f, speed, held);
}

int32_t CustomTrack(const BH_VibrationCustomTrack& t) {
  return t.m_iCount > 0 ? Kovan_Tween_Create(t.m_iCurve, 0, t.m_fEnd, t.m_fStart, t.m_fRate, t.m_iCount) : -1;
}

// The track's segment from its two levels: rising (quadratic) when the second is the larger,
// falling (sine) when the first is, flat when they are equal.
BH_VibrationCustomTrack TrackFromLevels(float first, float second, float rate, int32_t count) {
  BH_VibrationCustomTrack track;
  track.m_fEnd = std::max(first, second);
  track.m_fStart = std::min(first, second);
  track.m_fRate = rate;
  track.m_iCount = count;
  // The levels are sorted, so only the curve tells the direction: 0.2 then 0.8 and 0.8 then 0.2
  // both give start 0.2 and end 0.8, but curve 2 for the first and 3 for the second.
  track.m_iCurve = first == second ? 0 : (first > second ? 3 : 2);
  return track;
}

}  // namespace

bool BH_VibrationEffects_OnScriptedMessage(const uint8_t* payload, uint32_t length) {
  if (payload == nullptr || length != kBHScriptedVibrationSize) return false;
  float values[6];
  int32_t counts[2];
  // Copied rather than cast, since the payload need not be aligned for floats. Six floats and two
  // counts of four bytes make up the 32.
  std::memcpy(values, payload, sizeof(values));
  std::memcpy(counts, payload + sizeof(values), sizeof(counts));
  if (!std::all_of(std::begin(values), std::end(values), [](float v) { return std::isfinite(v); }))
    return false;
  // The first three floats and the first count belong to motor 1, while PlayCustom takes motor 0
  // first.
  const BH_VibrationCustomTrack motor1 = TrackFromLevels(values[0], values[1], values[2], counts[0]);
  const BH_VibrationCustomTrack motor0 = TrackFromLevels(values[3], values[4], values[5], counts[1]);
  BH_VibrationEffects_PlayCustom(motor0, motor1);
  // True means the message was well formed; PlayCustom may still have played nothing.
  return true;
}

bool BH_VibrationEffects_Ensure(uint32_t name) {
  if (name == 0) return false;
  if (Find(name) != nullptr) return true;
  // Only the lookup uses the name continued with "PC"; the effect is registered under the plain
  // name, which is what Find compares.
  const Kovan_PropertySet* set =
      Kovan_PropertySet_Find(kBHVibrationCategory, Kovan_Hash_NameNoCaseContinue(name, "PC"));
  if (set == nullptr) return false;
  const int32_t tracks[2] = {BuildTrack(*set, kTrackKeys[0]), BuildTrack(*set, kTrackKeys[1])};
  // One track is enough. With neither, nothing is registered.
  if (tracks[0] < 0 && tracks[1] < 0) return false;
  auto effect = std::make_unique<Effect>();
  effect->m_uName = name;
  for (int32_t motor = 0; motor < 2; ++motor) SetTrack(*effect, motor, tracks[motor]);
  effect->m_iType = static_cast<int32_t>(BH_Property_Word(*set, kTypeKey, 0));
  Effects().m_axEffects.push_back(std::move(effect));
  return true;
}

bool BH_VibrationEffects_GetInfo(uint32_t name, BH_VibrationEffectInfo* out) {
  const Effect* effect = Find(name);
  if (effect == nullptr) return false;
  out->m_abTracks[0] = effect->m_aiTracks[0] >= 0;
  out->m_abTracks[1] = effect->m_aiTracks[1] >= 0;
  out->m_iType = effect->m_iType;
  out->m_iInstance = effect->m_iInstance;
  return true;
}

int32_t BH_VibrationEffects_Play(uint32_t name, bool held, float speed) {
  Effect* effect = BH_Game_IsPausedByMenu() ? nullptr : Find(name);
  if (effect == nullptr) return -1;
  if (effect->m_iType == 0) return Start(*effect, held, speed);
  if (effect->m_iType != 1) return -1;
  // While an instance is held its handle is returned again, and the new `held` and `speed` have no
  // effect.
  if (effect->m_iInstance == -1) effect->m_iInstance = Start(*effect, held, speed);
  return effect->m_iInstance;
}

int32_t BH_VibrationEffects_PlayAt(uint32_t name, const Kovan_Vector3& position, float farDistance,
                                   float nearDistance, int32_t plays, float top, float bottom, float speed,
                                   bool held) {
  Effect* effect = BH_Game_IsPausedByMenu() ? nullptr : Find(name);
  if (effect == nullptr) return -1;
  // The handle goes to the caller only, so Update does not follow this instance and repeated calls
  // are not held back.
  return Kovan_ForceFeedback_PlayAt(&effect->m_xPreset, position, farDistance, nearDistance, plays, top,
                                    bottom, speed, held);
}

int32_t BH_VibrationEffects_PlayCustom(const BH_VibrationCustomTrack& motor0,
                                       const BH_VibrationCustomTrack& motor1) {
  Effect* effect = BH_Game_IsPausedByMenu() ? nullptr : Find(MessageEffect());
  // Checked before the tracks are replaced, so a running rumble keeps its tweens.
  if (effect == nullptr || effect->m_iInstance != -1) return -1;
  SetTrack(*effect, 0, CustomTrack(motor0));
  SetTrack(*effect, 1, CustomTrack(motor1));
  effect->m_iInstance = Start(*effect, false, 1.0f);
  return effect->m_iInstance;
}

void BH_VibrationEffects_Update(bool force, float gameSeconds) {
  Registry& registry = Effects();
  // The timer must fall below zero first. With steps of 0.125 s it goes from 0.2 to 0.075 to
  // -0.05, and the third call cleans up.
  if (registry.m_fCleanUpTimer >= 0.0f && !force) {
    registry.m_fCleanUpTimer -= gameSeconds;
    return;
  }
  registry.m_fCleanUpTimer = kCleanUpSeconds;
  for (const auto& effect : registry.m_axEffects) {
    if (effect->m_iType == 1 && effect->m_iInstance != -1 &&
        !Kovan_ForceFeedback_IsPlaying(effect->m_iInstance))
      effect->m_iInstance = -1;
  }
}

void BH_VibrationEffects_Clear() {
  // Destroys every effect and its preset, so each name needs Ensure again before it can play.
  Effects() = Registry{};
  g_iPlayerNumber = kFirstPlayer;
}

void BH_VibrationEffects_SetPlayer(int32_t screen, uint32_t entity) {
  Kovan_ForceFeedback_SetListener(screen, entity);
  g_iPlayerNumber = screen + 1;
}
