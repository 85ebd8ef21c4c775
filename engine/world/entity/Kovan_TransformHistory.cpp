/*
 * Keeps a ring of timed positions and orientations and works out where an entity is at the current
 * game time. AddSample stamps and stores samples, FindPair picks the two around the wanted time,
 * and the getters blend between them or, for position, run on a little past the newest. m_iNewest
 * is either a marker for no sample or one sample, or the index of the newest of at least two. Init
 * or SetCapacity has to provide the ring before samples are accepted. Results are cached per game
 * time, and a new sample or a reset discards them.
 */
#include "engine/world/entity/Kovan_TransformHistory.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/world/entity/Kovan_EntityGameHooks.h"
#include "engine/world/entity/Kovan_WorldPhysicsLink.h"
#include "engine/world/volume/Kovan_BoxVolume.h"

namespace {

// Two is the least that works, since blending needs a pair and Previous must give a different
// slot.
constexpr int32_t kDefaultCapacity = 2;
constexpr float kShortWindow = 0.1f;
constexpr float kLongWindow = 0.5f;
constexpr float kSmallestScale = 0.001f;
constexpr float kStillDistanceSquared = 1e-6f;
constexpr float kStillDot = 0.999999f;

float GameTime() { return Kovan_Time_GetClock().synchronisedTime; }

// The time scale, 0 while the game clock is paused.
float Scale() { return Kovan_Time_GetTimeScale(); }

// Turns stored velocities back into unscaled ones. At or below the smallest scale it gives 0, so a
// paused game reports no velocity and nothing is divided by zero.
float InverseScale() {
  const float scale = Scale();
  return scale <= kSmallestScale ? 0.0f : 1.0f / scale;
}

void Normalise(Kovan_Quaternion& q) {
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // A zero quaternion is left as it is, because it has no direction to keep.
  if (length <= 0.0f) return;
  q = {q.x / length, q.y / length, q.z / length, q.w / length};
}

float Dot(const Kovan_Quaternion& a, const Kovan_Quaternion& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

}  // namespace

// The two arrays are owned here. The collision box is only referred to and is not freed.
Kovan_Entity_TransformHistory::~Kovan_Entity_TransformHistory() {
  delete[] m_pxSamples;
  delete[] m_pxVelocities;
}

bool Kovan_Entity_TransformHistory::Init() { return SetCapacity(kDefaultCapacity); }

bool Kovan_Entity_TransformHistory::SetCapacity(int32_t capacity) {
  capacity = std::max(capacity, kDefaultCapacity);
  // Both new arrays are allocated before the old ones are released, so a failure leaves the
  // history usable as it was.
  auto* samples = new (std::nothrow) Sample[capacity]();
  if (samples == nullptr) return false;
  Kovan_Vector3* velocities = nullptr;
  if (m_pxVelocities != nullptr) {
    velocities = new (std::nothrow) Kovan_Vector3[capacity]();
    if (velocities == nullptr) {
      delete[] samples;
      return false;
    }
  }
  delete[] m_pxSamples;
  delete[] m_pxVelocities;
  m_pxSamples = samples;
  m_pxVelocities = velocities;
  m_iCapacity = capacity;
  // The samples are not carried over, so a change of capacity starts the history again.
  Empty();
  return true;
}

bool Kovan_Entity_TransformHistory::EnableVelocities(bool on) {
  if (!on) {
    delete[] m_pxVelocities;
    m_pxVelocities = nullptr;
    return true;
  }
  // Samples already in the ring have no velocity of their own, so their entries keep the initial
  // value until new samples overwrite them.
  if (m_pxVelocities == nullptr) m_pxVelocities = new (std::nothrow) Kovan_Vector3[m_iCapacity]();
  return m_pxVelocities != nullptr;
}

void Kovan_Entity_TransformHistory::Empty() {
  m_iNewest = kKovanHistoryEmpty;
  m_bWrapped = false;
  m_bPositionCached = m_bOrientationCached = false;
  m_fPositionCacheTime = m_fOrientationCacheTime = 0.0f;
}

int32_t Kovan_Entity_TransformHistory::Previous(int32_t index) const {
  // Slot 0 wraps to the last slot, which holds a sample only once the ring has wrapped.
  return index > 0 ? index - 1 : m_iCapacity - 1;
}

void Kovan_Entity_TransformHistory::AddSample(const Kovan_Vector3& position, const Kovan_Quaternion& orientation,
                                              float time, const Kovan_Vector3* velocity) {
  if (m_pxSamples == nullptr) return;
  // The delay moves the sample later on the clock, so readers blend instead of running ahead: with
  // a delay of 0.1 a sample taken at 5.0 is stamped 5.1, and a read at 5.05 still lies before it.
  const float stamped = m_fDelay + time;
  m_bPositionCached = m_bOrientationCached = false;
  const float k = Scale();
  if (m_iNewest == kKovanHistoryEmpty) {
    m_pxSamples[0] = Sample{position, orientation, stamped};
    Normalise(m_pxSamples[0].m_xOrientation);
    m_iNewest = kKovanHistoryOneSample;
    if (m_pxVelocities != nullptr) m_pxVelocities[0] = velocity != nullptr ? *velocity : Kovan_Vector3{};
    return;
  }
  if (m_iNewest == kKovanHistoryOneSample) {
    // Checked before m_iNewest becomes 0, as an index of 0 with no second sample would make
    // readers use an unwritten slot. The negated form also turns away a time that is not a number.
    if (!(stamped > m_pxSamples[0].m_fTime)) return;
    m_iNewest = 0;
  }
  const Sample& previous = m_pxSamples[m_iNewest];
  // Stamps must strictly rise, which FindPair relies on and which keeps the division below from
  // meeting zero. Late or repeated samples are dropped.
  if (!(stamped > previous.m_fTime)) return;
  const Kovan_Vector3 previousPosition = previous.m_xPosition;
  const float previousTime = previous.m_fTime;
  if (++m_iNewest >= m_iCapacity) {
    m_iNewest = 0;
    m_bWrapped = true;
  }
  m_pxSamples[m_iNewest] = Sample{position, orientation, stamped};
  Normalise(m_pxSamples[m_iNewest].m_xOrientation);
  if (m_pxVelocities == nullptr) return;
  // A given velocity is multiplied by the time scale to match one derived from positions over
  // stamped time. At scale 0.5 a velocity of 4 is stored as 2, and InverseScale doubles it again
  // on reading.
  m_pxVelocities[m_iNewest] =
      velocity != nullptr ? *velocity * k : (position - previousPosition) * (1.0f / (stamped - previousTime));
}

void Kovan_Entity_TransformHistory::Reset(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  Empty();
  AddSample(position, Kovan_Quaternion::FromMatrix33(orientation), GameTime(), nullptr);
}

void Kovan_Entity_TransformHistory::ResetWithVelocity(const Kovan_Vector3& position,
                                                      const Kovan_Quaternion& orientation,
                                                      const Kovan_Vector3& velocity, float time) {
  Empty();
  // The earlier sample is placed where the entity would have been 0.1 before at this velocity. At
  // scale 1 and velocity 10 that is 1 unit back, so the pair already describes the motion.
  const float k = Scale() * kShortWindow;
  AddSample(position - velocity * k, orientation, time - kShortWindow, &velocity);
  AddSample(position, orientation, time, &velocity);
}

bool Kovan_Entity_TransformHistory::IsMoving() const {
  // With fewer than two samples there is nothing to compare, so the entity counts as moving.
  if (m_iNewest < 0) return true;
  const Sample& newer = m_pxSamples[m_iNewest];
  const Sample& older = m_pxSamples[Previous(m_iNewest)];
  const Kovan_Vector3 step = newer.m_xPosition - older.m_xPosition;
  // Still means a step under 0.001 units and almost the same orientation. The absolute value is
  // needed because q and -q are the same rotation.
  return !(step.LengthSquared() < kStillDistanceSquared &&
           std::fabs(Dot(newer.m_xOrientation, older.m_xOrientation)) >= kStillDot);
}

void Kovan_Entity_TransformHistory::FindPair(float time, int32_t* older, int32_t* newer) const {
  int32_t n = m_iNewest;
  int32_t o = Previous(n);
  // A time past the newest sample keeps the newest pair, which the getters use to run ahead.
  if (time <= m_pxSamples[n].m_fTime && time < m_pxSamples[o].m_fTime) {
    // Limited to capacity - 2 steps so the older index never passes the oldest sample. With
    // capacity 4, wrapped and newest at 2, the pairs are (1,2), (0,1), (3,0), and slot 3 is the
    // oldest.
    for (int32_t steps = 0; steps < m_iCapacity - 2 && time < m_pxSamples[o].m_fTime; ++steps) {
      // Before the ring has wrapped, slot 0 is the oldest sample and the slot before it has not
      // been filled.
      if (!m_bWrapped && o == 0) break;
      n = o;
      o = Previous(o);
    }
  }
  *older = o;
  *newer = n;
}

// Gives the longest time a position may run on past the newest sample. The long window needs the
// hook to allow it as well as the long mode or a collision box.
float Kovan_Entity_TransformHistory::SmoothingWindow() const {
  if (!Kovan_EntityHooks_IsLongSmoothing()) return kShortWindow;
  if (m_iMode == kKovanHistoryLongMode || m_pxCollisionBox != nullptr) return kLongWindow;
  return kShortWindow;
}

// Callers must make sure the collision box is set.
Kovan_Vector3 Kovan_Entity_TransformHistory::Sweep(const Kovan_Vector3& from, const Kovan_Vector3& offset) const {
  return Kovan_World_SweepBox(m_pxCollisionBox->GetBounds(), from, offset);
}

void Kovan_Entity_TransformHistory::GetPositionAndVelocity(Kovan_Vector3* position, Kovan_Vector3* velocity) {
  const float a = GameTime();
  // Calls at the same game time get the stored result, so the pair search and the sweep run once
  // for that time.
  if (!(m_bPositionCached && a == m_fPositionCacheTime)) {
    m_xCachedPosition = Kovan_Vector3{};
    m_xCachedVelocity = Kovan_Vector3{};
    if (m_iNewest == kKovanHistoryOneSample) {
      m_xCachedPosition = m_pxSamples[0].m_xPosition;
      if (m_pxVelocities != nullptr) m_xCachedVelocity = m_pxVelocities[0] * InverseScale();
    } else if (m_iNewest >= 0) {
      int32_t o = 0;
      int32_t n = 0;
      FindPair(a, &o, &n);
      const Sample& older = m_pxSamples[o];
      const Sample& newer = m_pxSamples[n];
      const float d = newer.m_fTime - older.m_fTime;
      const bool extrapolating = a > m_pxSamples[m_iNewest].m_fTime;
      // A gap above kKovanHistorySnapGap is treated as a jump: the newer position is taken whole
      // and the velocity stays zero.
      if (d > kKovanHistorySnapGap || !(d > 0.0f)) {
        m_xCachedPosition = newer.m_xPosition;
      } else {
        // f counts in sample gaps from the newer sample, negative before it and positive after.
        // With samples at 1.0 and 1.2, time 1.05 gives -0.75, while 1.5 is held by the short
        // window to 0.1 / 0.2 = 0.5.
        const float f = std::min(SmoothingWindow(), a - newer.m_fTime) / d;
        Kovan_Vector3 offset;
        bool positionGiven = false;
        Kovan_Vector3 v;
        if (m_pxVelocities == nullptr) {
          offset = (newer.m_xPosition - older.m_xPosition) * f;
          v = (newer.m_xPosition - older.m_xPosition) * (1.0f / d);
        } else if (extrapolating) {
          v = m_pxVelocities[n];
          // d * f is the elapsed time after the window limit, so the entity moves in a straight
          // line at its last velocity.
          offset = v * (d * f);
        } else {
          // Shifts the range so that 0 is the older sample and 1 the newer: -0.75 becomes 0.25.
          const float t = f + 1.0f;
          const Kovan_Vector3& vo = m_pxVelocities[o];
          const Kovan_Vector3& vn = m_pxVelocities[n];
          positionGiven = true;
          // The time lies before the oldest sample found, where the curve does not apply. d * t
          // equals a minus the older time, so this runs straight back from that sample.
          if (a < older.m_fTime) {
            v = vo;
            m_xCachedPosition = older.m_xPosition + vo * (d * t);
          } else {
            const float t2 = t * t;
            const float t3 = t2 * t;
            // The curve is a cubic Hermite, whose tangents are per unit of t, so velocities are
            // multiplied by the gap. Its derivative is divided by the gap again to give a
            // velocity.
            const Kovan_Vector3 m0 = vo * d;
            const Kovan_Vector3 m1 = vn * d;
            m_xCachedPosition = older.m_xPosition * (2 * t3 - 3 * t2 + 1) + m0 * (t3 - 2 * t2 + t) +
                                newer.m_xPosition * (-2 * t3 + 3 * t2) + m1 * (t3 - t2);
            v = (older.m_xPosition * (6 * t2 - 6 * t) + m0 * (3 * t2 - 4 * t + 1) +
                 newer.m_xPosition * (-6 * t2 + 6 * t) + m1 * (3 * t2 - 2 * t)) *
                (1.0f / d);
          }
        }
        m_xCachedVelocity = v * InverseScale();
        if (!positionGiven) {
          const bool zero = offset.x == 0.0f && offset.y == 0.0f && offset.z == 0.0f;
          if (extrapolating && m_pxCollisionBox != nullptr) {
            // Only a position run ahead of the samples is swept, since it is a guess that could
            // enter the world. A zero offset needs no sweep.
            m_xCachedPosition = zero ? newer.m_xPosition : Sweep(newer.m_xPosition, offset);
          } else {
            m_xCachedPosition = newer.m_xPosition + offset;
          }
        }
      }
    }
    m_bPositionCached = true;
    m_fPositionCacheTime = a;
  }
  *position = m_xCachedPosition;
  if (velocity != nullptr) *velocity = m_xCachedVelocity;
}

void Kovan_Entity_TransformHistory::GetOrientation(Kovan_Matrix33* orientation) {
  const float a = GameTime();
  if (!(m_bOrientationCached && a == m_fOrientationCacheTime)) {
    // This is the answer while the history is empty.
    m_xCachedOrientation = Kovan_Quaternion::Identity();
    if (m_iNewest == kKovanHistoryOneSample) {
      m_xCachedOrientation = m_pxSamples[0].m_xOrientation;
    } else if (m_iNewest >= 0) {
      int32_t o = 0;
      int32_t n = 0;
      FindPair(a, &o, &n);
      const float d = m_pxSamples[n].m_fTime - m_pxSamples[o].m_fTime;
      m_xCachedOrientation = m_pxSamples[n].m_xOrientation;
      // Across a jump, or a gap that is not positive, the newer orientation is used without
      // blending.
      if (!(d > kKovanHistorySnapGap) && d > 0.0f) {
        // Clamped at both ends, so orientation never runs past the samples: later times hold the
        // newer one and earlier times the older one.
        const float h = std::clamp((a - m_pxSamples[n].m_fTime) / d, -1.0f, 0.0f);
        m_xCachedOrientation =
            Kovan_Quaternion::Slerp(m_pxSamples[o].m_xOrientation, m_pxSamples[n].m_xOrientation, h + 1.0f);
      }
    }
    m_bOrientationCached = true;
    m_fOrientationCacheTime = a;
  }
  *orientation = m_xCachedOrientation.ToMatrix33();
}

float Kovan_Entity_TransformHistory::GetLatestTime() const {
  const Sample* latest = GetLatest();
  // Includes the delay added by AddSample. An empty history gives 0.
  return latest != nullptr ? latest->m_fTime : 0.0f;
}

const Kovan_Entity_TransformHistory::Sample* Kovan_Entity_TransformHistory::GetLatest() const {
  if (m_iNewest == kKovanHistoryEmpty) return nullptr;
  // The pointer leads into the ring, so SetCapacity makes it invalid and later samples can
  // overwrite what it shows.
  return &m_pxSamples[m_iNewest == kKovanHistoryOneSample ? 0 : m_iNewest];
}
