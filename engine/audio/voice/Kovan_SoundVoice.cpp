/*
 * Turns a voice's settings, its position and the nearest active listener into speaker gains, an
 * attenuation, a frequency ratio and low-pass amounts. Update3D is the per-frame entry: it settles
 * the mute, fills the gains for the panning mode and then moves the occlusion amounts towards
 * their targets. UpdateFilters reads those amounts, so it has to run after Update3D. Voices share
 * one occlusion time counter and one ray evaluator, and the counter must be cleared once per frame
 * before the voices update, or the budget stays spent.
 */
#include "engine/audio/voice/Kovan_SoundVoice.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "engine/audio/Kovan_AudioTime.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/world_types/Kovan_VolumeShapeList.h"
#include "engine/world/volume/Kovan_Collision_Ray.h"

namespace {

// A move further than this in one SetPosition is a jump, not a motion.
constexpr float kMotionJump = 5.0f;
// The virtual source of SetPan stands this far from the listener.
constexpr float kPanDistance = 2.0f;
// A speaker's gain falls linearly to zero at this angle from the sound: 162 degrees with two
// speakers, 90 degrees otherwise.
constexpr float kStereoSpread = 0.9f * std::numbers::pi_v<float>;
constexpr float kSurroundSpread = 0.5f * std::numbers::pi_v<float>;
// Speed of sound in units per frame.
constexpr float kSoundSpeed = 11.0f;
// Doubles as the threshold from which a hook's amount is ignored and as the mark that no hit has
// counted yet.
constexpr float kNoOcclusion = 2.0f;
constexpr float kOcclusionRange = 1e9f;
constexpr int kOcclusionHitLimit = 4;

Kovan_SoundOcclusionHook g_pfnEntityHook = nullptr;
Kovan_SoundOcclusionHook g_pfnWorldHook = nullptr;
// Shared by all voices: the time spent on occlusion casts since the last BeginOcclusionFrame,
// checked against the budget in UpdateOcclusion.
int64_t g_iOcclusionNanoseconds = 0;

Kovan_Vector3 Subtract(const Kovan_Vector3& a, const Kovan_Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const Kovan_Vector3& a, const Kovan_Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
bool HasNaN(const Kovan_Vector3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

struct NearestListener {
  Kovan_Vector3 position;
  Kovan_Matrix33 orientation;
  float distanceSquared = 0.0f;
};

// Compares squared distances over the active listeners; on a tie the lower index wins.
NearestListener FindNearestListener(const Kovan_Vector3& point) {
  NearestListener nearest;
  bool found = false;
  for (int32_t i = 0; i < Kovan_AudioListener_GetCount(); ++i) {
    if (!Kovan_Audio_IsListenerActive(i)) continue;
    Kovan_Vector3 position;
    Kovan_Matrix33 orientation;
    Kovan_Audio_GetListenerPosition(i, &position, &orientation);
    const float squared = Subtract(point, position).LengthSquared();
    if (!found || squared < nearest.distanceSquared) {
      nearest = {position, orientation, squared};
      found = true;
    }
  }
  // Without an active listener the distance is measured from the world origin, so attenuation
  // still gets a defined value.
  if (!found) nearest.distanceSquared = point.LengthSquared();
  return nearest;
}

// The audio evaluator: every hit weighs nothing, so the cast returns all of them.
class OcclusionEvaluator : public Kovan_Collision_MultiHitFilter {
 public:
  float GetEntityWeight(const Kovan_Collision_RayResult&, uint32_t) override { return 0.0f; }
  float GetSurfaceWeight(uint32_t) override { return 0.0f; }
};

OcclusionEvaluator g_xEvaluator;

// Maps a muffling amount to a low-pass coefficient: 0 gives 1 (open), 0.5 gives about 0.23 and 1
// gives 0.05. The amount may pass 1 when distance and occlusion add up; 2 would give about -0.17,
// hence the clamp. The inner max keeps pow from returning NaN for a negative base.
float CoefficientFor(float base) {
  const float coefficient = (1.0f - std::pow(std::max(base, 0.0f), 0.3f)) * 0.95f + 0.05f;
  return std::clamp(coefficient, 0.0f, 1.0f);
}

}  // namespace

// Replaces both hooks together; passing null for one makes its kind of hit count for nothing.
void Kovan_SoundVoice_SetOcclusionHooks(Kovan_SoundOcclusionHook entityHook, Kovan_SoundOcclusionHook worldHook) {
  g_pfnEntityHook = entityHook;
  g_pfnWorldHook = worldHook;
}

void Kovan_Audio_BeginOcclusionFrame() { g_iOcclusionNanoseconds = 0; }

// The value is in nanoseconds of the steady clock.
int64_t Kovan_Audio_GetOcclusionTicks() { return g_iOcclusionNanoseconds; }

void Kovan_SoundVoice::SetDistanceParams(float inner, float outer) {
  m_fInner = inner;
  m_fOuter = outer;
  m_eShape = Kovan_AttenuationShape::kSphere;
}

void Kovan_SoundVoice::SetBox(const Kovan_Vector3& innerHalfExtents, const Kovan_Vector3& outerHalfExtents,
                              const Kovan_Quaternion& orientation) {
  m_xInnerHalf = innerHalfExtents;
  m_xOuterHalf = outerHalfExtents;
  m_xBoxOrientation = orientation;
  // Negating w alone gives the inverse rotation, since (v, -w) and (-v, w) turn a vector alike.
  // GetAttenuation can thus use the stored value directly to bring world offsets into the box's
  // axes.
  m_xBoxOrientation.w = -orientation.w;
  m_eShape = Kovan_AttenuationShape::kBox;
}

void Kovan_SoundVoice::SetPosition(const Kovan_Vector3& position) {
  // A NaN would spread into distances, gains and the pitch, so the last good position and motion
  // are kept.
  if (HasNaN(position)) return;
  // Old minus new, the sign GetDopplerFactor relies on. It spans one call, so it is a per-frame
  // speed only if the position is set once per frame.
  m_xMotion = Subtract(m_xPosition, position);
  if (m_xMotion.LengthSquared() > kMotionJump * kMotionJump) m_xMotion = {};
  m_xPosition = position;
}

// Stores gains for a direction relative to the listener, x to the right and y ahead: {0, 1} puts
// the virtual source straight in front. The gains are computed once here and reused by Update3D in
// the fixed-pan mode, so they do not follow a later change of speakers.
void Kovan_SoundVoice::SetPan(const Kovan_Vector2& direction) {
  const NearestListener listener = FindNearestListener(m_xPosition);
  const Kovan_Vector3 offset = {direction.x, 0.0f, direction.y};
  const auto& m = listener.orientation.m;
  const Kovan_Vector3 point = {
      listener.position.x + kPanDistance * Dot({m[0][0], m[0][1], m[0][2]}, offset),
      listener.position.y + kPanDistance * Dot({m[1][0], m[1][1], m[1][2]}, offset),
      listener.position.z + kPanDistance * Dot({m[2][0], m[2][1], m[2][2]}, offset)};
  ComputePannedGains(point, 1.0f, 0.0f, m_afPanGains);
}

float Kovan_SoundVoice::GetSpeakerGain(int32_t speaker) const {
  return Kovan_Audio_HasSpeaker(speaker) ? m_afGains[speaker] : 0.0f;
}

void Kovan_SoundVoice::SetOcclusionFilter(uint8_t on) {
  // Play builds the sends from the routing switches, so a change is refused while the voice plays;
  // otherwise switch and graph would disagree.
  if (!IsPlaying()) m_bOcclusionEnabled = on;
}

void Kovan_SoundVoice::SetDistanceFilter(uint8_t on) {
  if (!IsPlaying()) m_bDistanceFilter = on;
}

void Kovan_SoundVoice::SetReverbSend(uint8_t on) {
  if (IsPlaying()) return;
  // Without reverb submix 0 the request is stored as off, so the getter reports what was granted
  // and not what was asked.
  m_bReverbSend = Kovan_XAudio2_GetReverbSubmix(0) != nullptr ? on : 0;
}

void Kovan_SoundVoice::SetEffectChain(uint8_t on) {
  if (IsPlaying()) return;
  m_bEffectChain = Kovan_XAudio2_GetReverbSubmix(0) != nullptr ? on : 0;
}

void Kovan_SoundVoice::SetStereoToRear(uint8_t on) {
  if (!IsPlaying()) m_bStereoToRear = on;
}

void Kovan_SoundVoice::SetDoppler(uint8_t on) {
  if (!IsPlaying()) m_bDoppler = on;
}

// Returns 0 for full level and 1 for silence, the reverse of a gain. Without a shape nothing is
// attenuated.
float Kovan_SoundVoice::GetAttenuation() const {
  if (m_eShape == Kovan_AttenuationShape::kNone) return 0.0f;
  const NearestListener listener = FindNearestListener(m_xPosition);
  if (m_eShape == Kovan_AttenuationShape::kSphere) {
    const float d = std::sqrt(listener.distanceSquared);
    // With inner 10 and outer 30, a distance of 20 gives 1 - 10 / 20 = 0.5. The two early returns
    // also keep equal radii away from the division.
    if (d > m_fOuter) return 1.0f;
    if (d <= m_fInner) return 0.0f;
    return 1.0f - std::clamp((m_fOuter - d) / (m_fOuter - m_fInner), 0.0f, 1.0f);
  }
  const Kovan_Vector3 v = Subtract(listener.position, m_xPosition);
  const Kovan_Vector3 u = {m_xBoxOrientation.x, m_xBoxOrientation.y, m_xBoxOrientation.z};
  const float w = m_xBoxOrientation.w;
  const float uv = Dot(u, v);
  const Kovan_Vector3 cross = {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
  // Rotates v by the stored unit quaternion: twice (w² - 0.5)v + (u·v)u + w(u×v). A quaternion
  // that is not normalised would scale the box distances as well.
  const float local[3] = {2.0f * ((w * w - 0.5f) * v.x + uv * u.x + w * cross.x),
                          2.0f * ((w * w - 0.5f) * v.y + uv * u.y + w * cross.y),
                          2.0f * ((w * w - 0.5f) * v.z + uv * u.z + w * cross.z)};
  const float inner[3] = {m_xInnerHalf.x, m_xInnerHalf.y, m_xInnerHalf.z};
  const float outer[3] = {m_xOuterHalf.x, m_xOuterHalf.y, m_xOuterHalf.z};
  float gain = 1.0f;
  for (int axis = 0; axis < 3; ++axis) {
    const float distance = std::fabs(local[axis]);
    if (outer[axis] < distance) return 1.0f;
    // The axis nearest its outer face decides. With inner 2, outer 6 and a local distance of 5 the
    // axis gives (6 - 5) / 4 = 0.25, so the attenuation is at least 0.75.
    gain = std::min(gain, std::clamp((outer[axis] - distance) / (outer[axis] - inner[axis]), 0.0f, 1.0f));
  }
  return 1.0f - gain;
}

float Kovan_SoundVoice::GetReverbSendLevel() const { return m_bPositional ? 1.0f - GetAttenuation() : 1.0f; }

float Kovan_SoundVoice::GetDopplerFactor() const {
  if (!m_bDoppler || !m_bPositional || m_ePanningMode != Kovan_PanningMode::kByPosition) return 1.0f;
  const Kovan_Vector3 current = Kovan_Audio_GetListenerMotionCurrent();
  Kovan_Vector3 n = Subtract(m_xPosition, current);
  n.Normalise();
  // Both speeds count toward the other: the listener's along n, the source's against it.
  // The motion is the previous position minus the new one, so a source coming closer has
  // a positive n . motion and must shorten the denominator (raise the pitch).
  const float listenerSpeed = Dot(n, Subtract(current, Kovan_Audio_GetListenerMotionPrevious()));
  const float sourceSpeed = Dot(n, m_xMotion);
  // A source closing in by 1 unit per frame on a still listener gives 11 / 10 = 1.1, one receding
  // as fast 11 / 12, about 0.92. SetPosition drops motions longer than 5, which keeps the
  // denominator well above zero.
  return std::clamp((listenerSpeed + kSoundSpeed) / (kSoundSpeed - sourceSpeed), 0.01f, 2.0f);
}

float Kovan_SoundVoice::GetFrequencyRatio() const {
  float ratio = m_fPitch;
  if (m_bFollowsGameClock) {
    const Kovan_AudioTimes times = Kovan_AudioTime_Get();
    // A paused game gives a ratio of 0, which Update turns into a clock hold instead of a pitch.
    ratio *= times.paused ? 0.0f : times.timeScale;
  }
  return ratio * GetDopplerFactor();
}

// Writes only the entries of present speakers other than the low-frequency one; the rest of the
// array keeps its old values. The floor is a least gain before the volume factor and must not
// exceed 1.
void Kovan_SoundVoice::ComputePannedGains(const Kovan_Vector3& point, float volumeFactor, float floor,
                                          float* gains) const {
  const NearestListener listener = FindNearestListener(point);
  const auto& m = listener.orientation.m;
  // The third column of the orientation is the listener's forward axis. If it points straight up
  // or down it has no heading, and 0 is taken.
  const float heading = (m[0][2] == 0.0f && m[2][2] == 0.0f) ? 0.0f : std::atan2(m[0][2], m[2][2]);
  Kovan_Vector3 toPoint = Subtract(point, listener.position);
  toPoint.Normalise();
  const float relative = std::atan2(toPoint.x, toPoint.z) - heading;
  const float forward = std::cos(relative);
  const float right = std::sin(relative);
  const float spread = Kovan_Audio_GetSpeakerTotal() == 2 ? kStereoSpread : kSurroundSpread;
  for (int32_t id = 0; id < kKovanSpeakerCount; ++id) {
    if (id == kKovanSpeakerLowFrequency || !Kovan_Audio_HasSpeaker(id)) continue;
    const Kovan_Vector2 direction = Kovan_Audio_GetSpeakerDirection(id);
    // Rounding can push the dot product slightly past 1, where acos would return NaN.
    const float angle = std::acos(std::clamp(direction.y * forward + direction.x * right, -1.0f, 1.0f));
    // With more than two speakers, 45 degrees off gives 1 - 45 / 90 = 0.5.
    float gain = angle > spread ? 0.0f : (angle == 0.0f ? 1.0f : 1.0f - angle / spread);
    gain = std::clamp(gain, floor, 1.0f);
    gains[id] = gain * volumeFactor;
  }
}

// Needs a mute zone to be set; Update3D tests the pointer before calling.
bool Kovan_SoundVoice::AnyListenerInMuteZone() const {
  for (int32_t i = 0; i < Kovan_AudioListener_GetCount(); ++i) {
    if (!Kovan_Audio_IsListenerActive(i)) continue;
    Kovan_Vector3 listener;
    Kovan_Audio_GetListenerPosition(i, &listener, nullptr);
    if (m_pxMuteZone->ContainsPoint(listener)) return true;
  }
  return false;
}

void Kovan_SoundVoice::Update3D(bool force) {
  // With mute-when-inside clear, the voice is also muted when no listener is active at all, since
  // then none is inside.
  m_bMuted = m_pxMuteZone != nullptr && AnyListenerInMuteZone() == (m_bMuteWhenInside != 0) ? 1 : 0;
  const float attenuation = GetAttenuation();
  switch (m_ePanningMode) {
    case Kovan_PanningMode::kFrontPair: {
      const float gain = m_bPositional ? 1.0f - attenuation : 1.0f;
      for (int32_t id = 0; id < kKovanSpeakerCount; ++id) {
        if (id != kKovanSpeakerLowFrequency && Kovan_Audio_HasSpeaker(id)) m_afGains[id] = 0.0f;
      }
      m_afGains[0] = gain;
      m_afGains[1] = gain;
      if (m_bStereoToRear) {
        m_afGains[4] = gain;
        m_afGains[5] = gain;
      }
      break;
    }
    // A voice without a position (a 2D sound panned by its owner) is not attenuated, but
    // it is still heard through its pan: left at zero gains it would be silent.
    case Kovan_PanningMode::kByPosition: {
      // Near the source the sound fills all speakers: the floor is 1 at attenuation 0, 0.5 at 0.1
      // and reaches 0 at 0.2, so the fill fades out without a step.
      const float floor =
          (m_bPositional && m_bNearFill && attenuation <= 0.2f) ? 1.0f - 5.0f * attenuation : 0.0f;
      ComputePannedGains(m_xPosition, m_bPositional ? 1.0f - attenuation : 1.0f, floor, m_afGains);
      break;
    }
    case Kovan_PanningMode::kFixedPan: {
      const float gain = m_bPositional ? 1.0f - attenuation : 1.0f;
      for (int32_t id = 0; id < kKovanSpeakerCount; ++id) m_afGains[id] = m_afPanGains[id] * gain;
      break;
    }
  }
  UpdateOcclusion(force);
}

void Kovan_SoundVoice::UpdateOcclusion(bool force) {
  // On frames where no update is allowed, a voice that has already started skips the casts but
  // still glides towards its last targets.
  if (!m_bOcclusionEnabled || !(Kovan_Audio_IsOcclusionUpdateAllowed() || force)) {
    if (!m_bOcclusionEnabled || !m_bOcclusionStarted) return;
  } else {
    const float budgetNanoseconds = Kovan_Audio_GetOcclusionBudget() * 1e9f;
    // The first computation ignores the budget, so a new voice does not start unoccluded behind a
    // wall. Later ones need a position and time left in the frame.
    const bool due = !m_bOcclusionComputed ||
                     (m_uOcclusionStamp != Kovan_Audio_GetOcclusionPass() && m_bPositional &&
                      static_cast<float>(g_iOcclusionNanoseconds) < budgetNanoseconds);
    if (due) {
      const auto start = std::chrono::steady_clock::now();
      ComputeOcclusionTargets();
      ++m_uOcclusionStamp;
      m_bOcclusionComputed = 1;
      const auto spent = std::chrono::steady_clock::now() - start;
      // At least one tick, so that the frame counts as having tested.
      g_iOcclusionNanoseconds +=
          std::max<int64_t>(1, std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count());
    }
  }
  if (!m_bOcclusionComputed) return;
  // The first result is taken over at once; gliding up from the initial -1 would make the muffling
  // fade in audibly.
  if (!m_bOcclusionStarted) {
    m_fCrossZoneCurrent = m_fCrossZoneTarget;
    m_fSameZoneCurrent = m_fSameZoneTarget;
    m_bOcclusionStarted = 1;
    return;
  }
  const float step = Kovan_AudioTime_Get().realDelta;
  const auto glide = [step](float& current, float target) {
    // Within one step the target is taken exactly, so the value cannot swing around it. With a
    // step of 0.02, 0.20 heading for 0.50 becomes 0.22.
    if (std::fabs(target - current) < step) {
      current = target;
    } else {
      current += target > current ? step : -step;
    }
  };
  glide(m_fCrossZoneCurrent, m_fCrossZoneTarget);
  glide(m_fSameZoneCurrent, m_fSameZoneTarget);
}

// Casts a ray from each active listener to the voice and keeps the lowest amount among the
// listeners whose ray had a counting hit.
void Kovan_SoundVoice::ComputeOcclusionTargets() {
  float best = kNoOcclusion;
  for (int32_t i = 0; i < Kovan_AudioListener_GetCount(); ++i) {
    if (!Kovan_Audio_IsListenerActive(i)) continue;
    Kovan_Vector3 listener;
    Kovan_Audio_GetListenerPosition(i, &listener, nullptr);
    Kovan_Vector3 direction = Subtract(m_xPosition, listener);
    const float length = direction.Normalise();
    const Kovan_Collision_Ray ray(listener, direction, Kovan_AudioListener_GetIgnoredEntity(i),
                                  std::min(length, kOcclusionRange));
    g_xEvaluator.m_iMaxSurfaceHits = kOcclusionHitLimit;
    g_xEvaluator.m_iMaxEntityHits = kOcclusionHitLimit;
    const int hits = Kovan_Collision_RayCastMulti(&ray, g_xEvaluator);
    float o = kNoOcclusion;
    for (int n = 0; n < hits; ++n) {
      const Kovan_Collision_RayResult* hit = Kovan_Collision_GetMultiHit(n);
      if (hit == nullptr) continue;
      const Kovan_SoundOcclusionHook hook = hit->m_uEntityId != 0 ? g_pfnEntityHook : g_pfnWorldHook;
      const float amount = hook != nullptr ? hook(*hit) : kNoOcclusion;
      if (amount >= kNoOcclusion) continue;
      // o holds the share let through, multiplied over the hits: two amounts of 0.5 leave 0.25,
      // which is turned into an occlusion of 0.75 after the loop.
      o = o == kNoOcclusion ? 1.0f - amount : o * (1.0f - amount);
    }
    if (o <= 1.0f) o = 1.0f - o;
    if (o <= 1.0f && (best > 1.0f || o < best)) best = o;
  }
  // If no hit counted for any listener, best is still 2 and the voice is unoccluded.
  const float occlusion = best <= 1.0f ? best : 0.0f;
  // Audio zones are not loaded yet, so listener and voice always share one: the
  // occlusion is a same-zone one.
  m_fCrossZoneTarget = 0.0f;
  m_fSameZoneTarget = occlusion;
}

void Kovan_SoundVoice::SetFilter(Kovan_XAudio2Voice* voice, float base) {
  const Kovan_XAudio2FilterParameters parameters = {Kovan_XAudio2FilterType::LowPass, CoefficientFor(base),
                                                    1.414213f};
  voice->SetFilterParameters(&parameters);
}

// Distance and cross-zone occlusion go to the source's own filter, same-zone occlusion to the
// submix behind it. The dry path is thus filtered twice, while the direct reverb send skips the
// second filter.
void Kovan_SoundVoice::UpdateFilters() {
  float distanceAmount = 0.0f;
  if (m_bPositional) {
    const float d = std::sqrt(FindNearestListener(m_xPosition).distanceSquared);
    // Distance muffling is a ramp from 50 to 150 units: 100 units give 0.5.
    distanceAmount = d <= 50.0f ? 0.0f : (d > 150.0f ? 1.0f : (d - 50.0f) / 100.0f);
  }
  if (m_pxSource != nullptr && (m_bDistanceFilter || m_bOcclusionEnabled)) {
    Kovan_XAudio2VoiceDetails details;
    m_pxSource->GetVoiceDetails(&details);
    // Filter parameters can only be set on a voice created with the filter flag.
    if ((details.creationFlags & KOVAN_XAUDIO2_VOICE_USEFILTER) == 0) return;
    const float base = (m_bDistanceFilter ? distanceAmount : 0.0f) +
                       (m_bOcclusionEnabled ? std::max(m_fCrossZoneCurrent, 0.0f) : 0.0f);
    SetFilter(m_pxSource, base);
  }
  if (m_pxOcclusionSubmix != nullptr && m_bOcclusionEnabled) {
    SetFilter(m_pxOcclusionSubmix, std::max(m_fSameZoneCurrent, 0.0f));
  }
}
