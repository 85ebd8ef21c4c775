/*
 * Builds tweens as chains of segments and plays them back as a level over time. Tweens and
 * segments live in two pools, which must be created before anything can be built; creation works
 * with handles, playback with pointers. The playing position is kept in the caller's track, so
 * several players can run one tween at once. A track is restarted on its tween first and then
 * advanced step by step, until a result with the sign bit set tells that it ended.
 */
#include "engine/gui/feedback/Kovan_Tween.h"

#include <cmath>
#include <numbers>

#include "engine/app/input/Kovan_InputRumble.h"
#include "engine/core/containers/Kovan_HandlePool.h"

namespace {

constexpr int32_t kPoolBlock = 16;

Kovan_HandlePool<Kovan_Tween, kPoolBlock>* g_pxTweens = nullptr;
Kovan_HandlePool<Kovan_Tween_Segment, kPoolBlock>* g_pxSegments = nullptr;

// The end value comes before the start value, here and in the segment record; both are floats, so
// a swap would go unnoticed by the compiler.
Kovan_Tween_Segment* NewSegment(int32_t curve, int32_t curveFlags, float endValue, float startValue, float rate,
                                int32_t repeatCount) {
  if (g_pxSegments == nullptr) return nullptr;
  Kovan_Tween_Segment* segment = g_pxSegments->Find(g_pxSegments->Take());
  if (segment == nullptr) return nullptr;
  *segment = {curve, curveFlags, endValue, startValue, rate, repeatCount, nullptr};
  return segment;
}

void StartSegment(Kovan_Tween_Segment* segment, float phase, Kovan_TweenTrack* track) {
  track->segment = segment;
  track->phase = phase;
  track->passesLeft = segment->repeatCount;
}

int32_t CreateForInput(const Kovan_RumbleSegment& first) {
  return Kovan_Tween_Create(first.curve, first.curveFlags, first.endValue, first.startValue, first.rate,
                            first.repeatCount);
}

void AppendForInput(int32_t tween, const Kovan_RumbleSegment& segment) {
  Kovan_Tween_AddSegment(tween, segment.curve, segment.curveFlags, segment.endValue, segment.startValue, segment.rate,
                         segment.repeatCount);
}

}  // namespace

// Gives the input layer two functions for building pattern tweens. They use the pools above, so
// until those exist creation yields kKovanNoHandle and appending does nothing.
void Kovan_Tween_InstallInputService() { Kovan_Input_SetTweenService({CreateForInput, AppendForInput}); }

void Kovan_Tween_CreatePools() {
  if (g_pxTweens == nullptr) g_pxTweens = new Kovan_HandlePool<Kovan_Tween, kPoolBlock>();
  if (g_pxSegments == nullptr) g_pxSegments = new Kovan_HandlePool<Kovan_Tween_Segment, kPoolBlock>();
}

void Kovan_Tween_ClearPools() {
  if (g_pxTweens != nullptr) g_pxTweens->Clear();
  if (g_pxSegments != nullptr) g_pxSegments->Clear();
}

// Tracks and presets hold plain pointers into these pools, so nothing may be advanced with them
// afterwards.
void Kovan_Tween_DestroyPools() {
  delete g_pxTweens;
  delete g_pxSegments;
  g_pxTweens = nullptr;
  g_pxSegments = nullptr;
}

int32_t Kovan_Tween_Create(int32_t curve, int32_t curveFlags, float endValue, float startValue, float rate,
                           int32_t repeatCount) {
  if (g_pxTweens == nullptr) return kKovanNoHandle;
  const int32_t handle = g_pxTweens->Take();
  Kovan_Tween* tween = g_pxTweens->Find(handle);
  if (tween == nullptr) return kKovanNoHandle;
  tween->firstSegment = NewSegment(curve, curveFlags, endValue, startValue, rate, repeatCount);
  // A tween is never handed out empty: AdvanceTrack answers 0 for a track without a segment, which
  // a player reads as still running.
  if (tween->firstSegment == nullptr) {
    g_pxTweens->Release(handle);
    return kKovanNoHandle;
  }
  return handle;
}

void Kovan_Tween_AddSegment(int32_t tween, int32_t curve, int32_t curveFlags, float endValue, float startValue,
                            float rate, int32_t repeatCount) {
  Kovan_Tween* record = Kovan_Tween_Find(tween);
  if (record == nullptr) return;
  Kovan_Tween_Segment* segment = NewSegment(curve, curveFlags, endValue, startValue, rate, repeatCount);
  // The chain stays as it was and the caller is not told.
  if (segment == nullptr) return;
  Kovan_Tween_Segment** link = &record->firstSegment;
  while (*link != nullptr) link = &(*link)->next;
  *link = segment;
}

Kovan_Tween* Kovan_Tween_Find(int32_t tween) { return g_pxTweens != nullptr ? g_pxTweens->Find(tween) : nullptr; }

float Kovan_Tween_Ease(float t, int32_t curve, int32_t curveFlags) {
  t = t > 1.0f ? 1.0f : (t < 0.0f ? 0.0f : t);
  // Reverse acts on the time before the curve, invert on the result after it. For curve 2 at t
  // 0.25 the plain result is 0.0625, reversed 0.5625 and inverted 0.9375.
  if ((curveFlags & kKovanTweenCurveReverse) != 0) t = 1.0f - t;
  constexpr float kPi = std::numbers::pi_v<float>;
  float result = 1.0f;
  switch (curve) {
    case 1: result = t; break;
    case 2: result = t * t; break;
    case 3: result = std::sin(t * kPi * 0.5f); break;
    case 4: result = (std::cos((t - 0.5f) * kPi) + 1.0f) * 0.5f; break;
    // An unknown curve keeps the result at 1, which holds the segment at its end value, or at its
    // start value when inverted.
    default: break;
  }
  return (curveFlags & kKovanTweenCurveInvert) != 0 ? 1.0f - result : result;
}

void Kovan_Tween_RestartTrack(const Kovan_Tween* tween, Kovan_TweenTrack* track) {
  *track = {};
  if (tween != nullptr && tween->firstSegment != nullptr) StartSegment(tween->firstSegment, 0.0f, track);
}

float Kovan_Tween_AdvanceTrack(const Kovan_Tween& tween, const Kovan_TweenOutput& output, float dt,
                               Kovan_TweenTrack* track) {
  Kovan_Tween_Segment* segment = track->segment;
  if (segment == nullptr) return 0.0f;
  float p = track->phase + segment->rate * tween.rateMultiplier * output.rateScale * dt;
  for (;;) {
    const float whole = std::trunc(p);
    if (whole < 1.0f) break;
    // A repeat count of 0 loops for ever, keeping just the fraction: 2.3 becomes 0.3.
    if (segment->repeatCount == 0) {
      p -= whole;
      break;
    }
    // With 3 passes left, p = 2.3 leaves 1 pass at phase 0.3. With 2 left the segment is done and
    // 0.3 of a pass remains over.
    if (whole < static_cast<float>(track->passesLeft)) {
      track->passesLeft -= static_cast<int32_t>(whole);
      p -= whole;
      break;
    }
    // The segment is done: the time it did not use runs the next one at its own rate.
    const float leftover = (p - static_cast<float>(track->passesLeft)) / segment->rate;
    if (segment->next == nullptr) {
      // With one pass left, phase 1 makes a further call end again at once, as happens while the
      // other motor's track still runs.
      track->phase = 1.0f;
      return -leftover;
    }
    segment = segment->next;
    StartSegment(segment, segment->rate * leftover, track);
    p = track->phase;
  }
  track->phase = p;
  const float eased = Kovan_Tween_Ease(p, segment->curve, segment->curveFlags);
  const float value = segment->startValue + eased * (segment->endValue - segment->startValue);
  // Maps the value into the player's range: 0.5 between 0.2 and 0.6 gives 0.4.
  return output.minimum + value * (output.maximum - output.minimum);
}
