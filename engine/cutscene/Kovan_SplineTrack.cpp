/*
 * Moves keys between a cutscene stream, the stored arrays and the spline path, and samples the
 * path by time. Read fills a local key set and passes it to SetKeys, which checks it and has Build
 * feed the path; Write works from the stored arrays alone. Sampling treats tracks of no key and
 * one key apart from the path, then blends toward the next track where BlendFactor says so.
 */
#include "engine/cutscene/Kovan_SplineTrack.h"

#include <algorithm>
#include <utility>

#include "engine/cutscene/Kovan_CutsceneBody.h"

namespace {

constexpr uint32_t kNewestForm = 7;
// Position, time, flags and rotation of one key.
constexpr uint64_t kKeyBytes = 12 + 4 + 4 + 16;

}  // namespace

// Takes the keys by value so that a caller can move them in. Holds are left out of the length
// check because Build uses them only where an entry exists.
bool Kovan_SplineTrack::SetKeys(Kovan_SplineTrackKeys keys) {
  m_xKeys = std::move(keys);
  const size_t n = m_xKeys.m_afTimes.size();
  if (m_xKeys.m_axPositions.size() != n || m_xKeys.m_auFlags.size() != n || m_xKeys.m_axRotations.size() != n) {
    m_xKeys = Kovan_SplineTrackKeys{};
    return false;
  }
  return Build();
}

bool Kovan_SplineTrack::Build() {
  const int32_t n = KeyCount();
  if (n == 0) return m_xPath.SetPoints(0, nullptr);
  if (!m_xPath.SetPoints(n, m_xKeys.m_axPositions.data())) return false;
  for (int32_t i = 0; i < n; ++i) {
    m_xPath.SetNodeTime(i, m_xKeys.m_afTimes[static_cast<size_t>(i)]);
    m_xPath.SetNodeFlags(i, m_xKeys.m_auFlags[static_cast<size_t>(i)]);
    m_xPath.SetNodeOrientation(i, m_xKeys.m_axRotations[static_cast<size_t>(i)]);
    // Holds may be fewer or more than the keys: missing entries mean no rest, and surplus ones
    // stay stored for Write but never reach the path.
    if (static_cast<size_t>(i) < m_xKeys.m_afHolds.size() && m_xKeys.m_afHolds[static_cast<size_t>(i)] != 0.0f &&
        !m_xPath.SetNodePause(i, m_xKeys.m_afHolds[static_cast<size_t>(i)])) {
      return false;
    }
  }
  m_xPath.SetFlags(static_cast<uint8_t>(m_xKeys.m_uTrackFlags & 0xFFu));
  m_xPath.SetName(m_xKeys.m_xName.Text());
  return m_xPath.Build();
}

// From version 7 the body carries its own form and key count; before that the version serves as
// the form and the count comes from the header. The reads must keep the order in which Write puts
// the fields out.
bool Kovan_SplineTrack::Read(Kovan_CutsceneIn& in, uint32_t holdFlag, uint32_t headerKeys, uint32_t oldTrackFlags) {
  Kovan_SplineTrackKeys keys;
  uint32_t form = static_cast<uint32_t>(in.Version());
  uint32_t count = headerKeys;
  if (in.Version() >= 7) {
    form = in.U32();
    count = in.U32();
  }
  in.Text(keys.m_xName);
  if (!in.Ok()) return in.Finish();
  // The count comes from the file, so it has to pass at 36 bytes a key before it sizes the arrays.
  if (!in.Holds(count, kKeyBytes, "keys")) return false;
  keys.m_axPositions.resize(count);
  keys.m_afTimes.resize(count);
  keys.m_auFlags.resize(count);
  keys.m_axRotations.resize(count);
  for (Kovan_Vector3& position : keys.m_axPositions) in.Vector(position);
  for (float& time : keys.m_afTimes) time = in.F32();
  for (uint32_t& flags : keys.m_auFlags) flags = in.U32();
  uint32_t holds = 0;
  // Form 7 stores its own hold count. Older forms have one hold per key when bit 0 of the header
  // word is set, otherwise none.
  if (in.Version() >= 7 && form >= 7) {
    holds = in.U32();
  } else if ((holdFlag & 1u) != 0) {
    holds = count;
  }
  if (!in.Ok()) return in.Finish();
  if (!in.Holds(holds, 4, "key holds")) return false;
  keys.m_afHolds.resize(holds);
  for (float& hold : keys.m_afHolds) hold = in.F32();
  keys.m_uTrackFlags = in.U32();
  // These bits become part of the stored flags, so Write puts them out as well.
  if (in.Version() < 6) keys.m_uTrackFlags |= oldTrackFlags;
  for (Kovan_Quaternion& rotation : keys.m_axRotations) in.Rotation(rotation);
  // Nothing in the track has changed up to here, so a failed read leaves the previous keys and
  // path in use.
  if (!in.Finish()) return false;
  if (SetKeys(std::move(keys))) return true;
  return in.Refuse("the track cannot be built");
}

// Always writes the newest form, whatever form was read, and so always includes the hold count.
void Kovan_SplineTrack::Write(Kovan_CutsceneOut& out) const {
  out.U32(kNewestForm).U32(static_cast<uint32_t>(KeyCount())).Text(m_xKeys.m_xName);
  for (const Kovan_Vector3& position : m_xKeys.m_axPositions) out.Vector(position);
  for (float time : m_xKeys.m_afTimes) out.F32(time);
  for (uint32_t flags : m_xKeys.m_auFlags) out.U32(flags);
  out.U32(static_cast<uint32_t>(m_xKeys.m_afHolds.size()));
  for (float hold : m_xKeys.m_afHolds) out.F32(hold);
  out.U32(m_xKeys.m_uTrackFlags);
  for (const Kovan_Quaternion& rotation : m_xKeys.m_axRotations) out.Rotation(rotation);
}

// Runs Write against a counting output, so the size follows any change to the layout.
size_t Kovan_SplineTrack::GetWriteSize() const {
  Kovan_CutsceneOut out = Kovan_CutsceneOut::Counting();
  Write(out);
  return out.Written();
}

// With an end at 4 and the next start at 6, t = 5 gives 0.5 and t = 7 is held at 1.
bool Kovan_SplineTrack::BlendFactor(float t, const Kovan_SplineTrack* next, float* factor) const {
  if ((m_xKeys.m_uTrackFlags & kKovanTrackBlendIntoNext) == 0 || next == nullptr || next->KeyCount() == 0) return false;
  const float end = GetEndTime();
  const float nextStart = next->GetStartTime();
  // Requiring a gap between the tracks also keeps the divisor below positive.
  if (t <= end || end >= nextStart) return false;
  *factor = std::min((t - end) / (nextStart - end), 1.0f);
  return true;
}

const Kovan_Vector3& Kovan_SplineTrack::FirstPoint() const {
  static const Kovan_Vector3 kOrigin;
  return m_xKeys.m_axPositions.empty() ? kOrigin : m_xKeys.m_axPositions.front();
}

Kovan_Vector3 Kovan_SplineTrack::PositionAt(float t, const Kovan_SplineTrack* next) const {
  if (KeyCount() == 0) return {};
  const Kovan_Vector3 own = KeyCount() == 1 ? FirstPoint() : m_xPath.PositionAtTime(t, nullptr);
  float factor = 0.0f;
  if (!BlendFactor(t, next, &factor)) return own;
  // Passing null stops the next track from blending into a third one.
  const Kovan_Vector3 target = next->PositionAt(next->GetStartTime(), nullptr);
  return (1.0f - factor) * own + factor * target;
}

Kovan_Matrix33 Kovan_SplineTrack::RotationAt(float t, const Kovan_SplineTrack* next) const {
  if (KeyCount() == 0) return Kovan_Matrix33::Identity();
  const Kovan_Matrix33 own = KeyCount() == 1 ? m_xKeys.m_axRotations.front().ToMatrix33() : m_xPath.OrientationAtTime(t);
  float factor = 0.0f;
  if (!BlendFactor(t, next, &factor)) return own;
  const Kovan_Matrix33 target = next->RotationAt(next->GetStartTime(), nullptr);
  // Blending goes through quaternions because a weighted sum of two matrices is in general no
  // rotation.
  return Kovan_Quaternion::Slerp(Kovan_Quaternion::FromMatrix33(own), Kovan_Quaternion::FromMatrix33(target), factor)
      .ToMatrix33();
}

float Kovan_SplineTrack::SpeedAt(float t) const { return KeyCount() < 2 ? 0.0f : m_xPath.SpeedAtTime(t); }
