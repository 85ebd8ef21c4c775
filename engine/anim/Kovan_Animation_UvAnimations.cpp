/*
 * Answers where a named texture animation stands: a 2D offset and flag bits taken from the current
 * key of the chosen state. The getters go through EvaluateCached, which holds one answer for one
 * hash, playback and frame, so asking for the offset and then the flags gives matching values,
 * even for random states. AdvanceAll and the state message change only global playbacks, and
 * wrapping the time is left to Evaluate.
 */
#include "engine/anim/Kovan_Animation_UvAnimations.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Random.h"

namespace {

// The time a playback stands at within a cycle of length `cycle`.
float WrapTime(float a, float cycle, bool repeats) {
  if (a > cycle) {
    if (!repeats) return cycle;
    if (cycle == 0.0f) return 0.0f;
    return std::clamp(a - std::trunc(a / cycle) * cycle, 0.0f, cycle);
  }
  if (a < 0.0f) {
    if (!repeats || cycle == 0.0f) return 0.0f;
    // Negative speeds lead here: -0.25 in a cycle of 1 gives 0.75.
    return std::clamp(a - (std::trunc(a / cycle) - 1.0f) * cycle, 0.0f, cycle);
  }
  return a;
}

}  // namespace

// The entry starts without states, so evaluating it fails until the caller has filled them in.
Kovan_Animation_UvAnimation* Kovan_Animation_UvAnimations::Load(const char* name) {
  Kovan_Animation_UvAnimation* made = m_xAnimations.Insert(Kovan_Hash_NameNoCase(name));
  if (made != nullptr) made->m_xName.Assign(name);
  return made;
}

bool Kovan_Animation_UvAnimations::Evaluate(Kovan_Animation_UvAnimation& animation,
                                            Kovan_Animation_UvPlayback* playback, Kovan_Animation_UvResult* result) {
  const bool global = playback == nullptr;
  Kovan_Animation_UvPlayback& p = global ? animation.m_xGlobal : *playback;
  // The index is stored unchecked by the setters, so the range is tested here.
  if (p.m_iState < 0 || static_cast<size_t>(p.m_iState) >= animation.m_axStates.size()) return false;
  const Kovan_Animation_UvState& state = animation.m_axStates[static_cast<size_t>(p.m_iState)];
  // A state stored without keys has nothing to answer with.
  if (state.m_axKeys.empty()) return false;
  const float period = state.m_fPeriod;
  const bool pingPong = (state.m_uMode & kKovanUvPingPong) != 0;
  // A ping-pong cycle runs there and back. With a period of 2, time 3 lies in a cycle of 4 and is
  // mirrored to 1, half the period.
  const float cycle = pingPong ? 2.0f * period : period;
  float a = WrapTime(p.m_fTime, cycle, (state.m_uMode & (kKovanUvLoop | kKovanUvPingPong)) != 0);
  // Only the global playback gets its wrapped time stored back; an instance's playback is left
  // untouched.
  if (global) p.m_fTime = a;
  if (pingPong && a > period) a = std::clamp(cycle - a, 0.0f, period);
  const float f = period != 0.0f ? a / period : 0.0f;
  // Picks the last key at or before the fraction, so the keys must be in ascending time. Key 0
  // also serves fractions before its own time.
  size_t k = state.m_axKeys.size() - 1;
  while (k > 0 && state.m_axKeys[k].m_fTime > f) --k;
  const Kovan_Animation_UvKey& key = state.m_axKeys[k];
  if ((state.m_uMode & kKovanUvRandom) != 0) {
    result->m_fU = Kovan_Random_UnitFloat() * key.m_fU;
    result->m_fV = Kovan_Random_UnitFloat() * key.m_fV;
  } else if ((state.m_uMode & kKovanUvInterpolate) != 0 && k + 1 < state.m_axKeys.size()) {
    const Kovan_Animation_UvKey& next = state.m_axKeys[k + 1];
    // Keys at 0.25 and 0.75 with a fraction of 0.5 give a weight of 0.5; two keys at the same time
    // give 0 instead of a division by zero. The last key has no successor and keeps its offset to
    // the end of the period.
    const float span = next.m_fTime - key.m_fTime;
    const float w = std::clamp(span != 0.0f ? (f - key.m_fTime) / span : 0.0f, 0.0f, 1.0f);
    result->m_fU = key.m_fU + (next.m_fU - key.m_fU) * w;
    result->m_fV = key.m_fV + (next.m_fV - key.m_fV) * w;
  } else {
    result->m_fU = key.m_fU;
    result->m_fV = key.m_fV;
  }
  result->m_uSetFlags = key.m_uSetFlags;
  result->m_uClearFlags = key.m_uClearFlags;
  return true;
}

// The result points into the one shared slot and holds only until another evaluation, so callers
// copy from it at once. Failures are cached too.
const Kovan_Animation_UvResult* Kovan_Animation_UvAnimations::EvaluateCached(uint32_t nameHash,
                                                                             Kovan_Animation_UvPlayback* playback) {
  const uint32_t frame = Kovan_Time_GetClock().frameCount;
  if (!(m_bCacheValid && m_uCachedHash == nameHash && m_pxCachedPlayback == playback && m_uCachedFrame == frame)) {
    Kovan_Animation_UvAnimation* animation = nameHash != 0 ? Find(nameHash) : nullptr;
    m_bCachedAnswer = animation != nullptr && Evaluate(*animation, playback, &m_xResult);
    m_bCacheValid = true;
    m_uCachedHash = nameHash;
    m_pxCachedPlayback = playback;
    m_uCachedFrame = frame;
  }
  return m_bCachedAnswer ? &m_xResult : nullptr;
}

// On failure u and v are left as they were; unlike the outputs of GetFlags, they must not be null.
bool Kovan_Animation_UvAnimations::GetOffset(uint32_t nameHash, Kovan_Animation_UvPlayback* playback, float* u,
                                             float* v) {
  const Kovan_Animation_UvResult* result = EvaluateCached(nameHash, playback);
  if (result == nullptr) return false;
  *u = result->m_fU;
  *v = result->m_fV;
  return true;
}

uint32_t Kovan_Animation_UvAnimations::ApplyFlags(uint32_t nameHash, Kovan_Animation_UvPlayback* playback,
                                                  uint32_t flags) {
  const Kovan_Animation_UvResult* result = EvaluateCached(nameHash, playback);
  // Clearing comes after setting, so a bit in both ends up clear: flags 1, set 6 and clear 2 give
  // 5.
  return result == nullptr ? flags : (flags | result->m_uSetFlags) & ~result->m_uClearFlags;
}

bool Kovan_Animation_UvAnimations::GetFlags(uint32_t nameHash, Kovan_Animation_UvPlayback* playback, uint32_t* set,
                                            uint32_t* clear) {
  const Kovan_Animation_UvResult* result = EvaluateCached(nameHash, playback);
  if (result == nullptr) return false;
  if (set != nullptr) *set = result->m_uSetFlags;
  if (clear != nullptr) *clear = result->m_uClearFlags;
  return true;
}

Kovan_Animation_UvAnimation* Kovan_Animation_UvAnimations::HandleStateMessage(uint32_t nameHash, int16_t speedPercent,
                                                                              uint8_t state) {
  Kovan_Animation_UvAnimation* animation = Find(nameHash);
  if (animation == nullptr) return nullptr;
  // A repeated message for the running state changes only the speed, so the animation does not
  // jump back to its start.
  if (animation->m_xGlobal.m_iState != state) {
    animation->m_xGlobal.m_iState = state;
    animation->m_xGlobal.m_fTime = 0.0f;
  }
  animation->m_xGlobal.m_fSpeed = static_cast<float>(speedPercent) * 0.01f;
  return animation;
}

Kovan_Animation_UvAnimation* Kovan_Animation_UvAnimations::HandleStateMessage(const uint8_t* payload,
                                                                              uint32_t size) {
  constexpr uint32_t kFieldBytes = 4 + 2 + 1;
  if (payload == nullptr || size < kFieldBytes) return nullptr;
  // Bytes are combined lowest first, whatever the host's byte order or the payload's alignment.
  // For the percent the cast to int16_t restores the sign: bytes 0x9C, 0xFF become -100, a speed
  // of -1.
  const uint32_t hash = static_cast<uint32_t>(payload[0]) | static_cast<uint32_t>(payload[1]) << 8 |
                        static_cast<uint32_t>(payload[2]) << 16 | static_cast<uint32_t>(payload[3]) << 24;
  const int16_t percent = static_cast<int16_t>(payload[4] | payload[5] << 8);
  return HandleStateMessage(hash, percent, payload[6]);
}

void Kovan_Animation_UvAnimations::AdvanceAll(float dt) {
  m_xAnimations.ForEach([dt](uint32_t, Kovan_Animation_UvAnimation* animation) {
    animation->m_xGlobal.m_fTime += animation->m_xGlobal.m_fSpeed * dt;
    return true;
  });
}

void Kovan_Animation_InstanceShaderState::SetHighlight(float intensity, float second, float r, float g, float b,
                                                       float a) {
  if (!m_xHighlight) m_xHighlight.emplace();
  *m_xHighlight = {intensity, second, {r, g, b, a}, true};
}

Kovan_Animation_UvAnimations& Kovan_Animation_GetUvAnimations() {
  static Kovan_Animation_UvAnimations animations;
  return animations;
}
