/*
 * Works out a track's rotation and position at a normalised time and derives root motion from the
 * track stored after the bone tracks. The key getters hide which storage form is in use, so
 * sampling and the root queries run unchanged on either. Root movement can be scaled to a skeleton
 * and mirrored across x, and the velocities can also be reversed. PackTracks swaps the storage
 * form, after which IsPacked steers every key read to the packed arrays.
 */
#include "engine/anim/Kovan_Animation_Template.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kReferenceTrackShortLength = 0.1f;
// Reference lengths at or below this give a scale of 1, which keeps the division from producing a
// huge factor.
constexpr float kSmallestReferenceLength = 0.01f;
constexpr uint32_t kPackedIndexLimit = 0xFFFFu;

Kovan_Vector3 Lerp(const Kovan_Vector3& a, const Kovan_Vector3& b, float s) { return a + (b - a) * s; }

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

}  // namespace

int32_t Kovan_Animation_Template::GetKeyCount(int32_t track) const {
  // A packed chunk with no keys at all leaves neither form filled: nothing animates.
  const size_t index = static_cast<size_t>(track);
  // A track index past the end, or a negative one turned huge by the cast, counts as having no
  // keys. The other key getters do not check, so callers ask here first.
  if (IsPacked()) return index < m_axPackedTracks.size() ? m_axPackedTracks[index].m_uKeyCount : 0;
  return index < m_axTracks.size() ? static_cast<int32_t>(m_axTracks[index].m_axKeys.size()) : 0;
}

float Kovan_Animation_Template::GetKeyTime(int32_t track, int32_t key) const {
  if (IsPacked()) {
    const Kovan_Animation_PackedTrack& header = m_axPackedTracks[static_cast<size_t>(track)];
    // Times and rotations share one key index, because PackTracks appends to both arrays in step.
    return Kovan_Animation_UnpackKeyTime(m_auPackedTimes[header.m_uFirstKey + static_cast<size_t>(key)]);
  }
  return m_axTracks[static_cast<size_t>(track)].m_axKeys[static_cast<size_t>(key)].m_fTime;
}

void Kovan_Animation_Template::GetKeyRotation(int32_t track, int32_t key, Kovan_Quaternion* out) const {
  if (IsPacked()) {
    const Kovan_Animation_PackedTrack& header = m_axPackedTracks[static_cast<size_t>(track)];
    *out = Kovan_Quaternion::Decompress(m_auPackedRotations[header.m_uFirstKey + static_cast<size_t>(key)]);
    return;
  }
  *out = m_axTracks[static_cast<size_t>(track)].m_axKeys[static_cast<size_t>(key)].m_xRotation;
}

Kovan_Vector3 Kovan_Animation_Template::GetKeyPosition(int32_t track, int32_t key) const {
  if (IsPacked()) {
    const Kovan_Animation_PackedTrack& header = m_axPackedTracks[static_cast<size_t>(track)];
    // A count of 1 means every key reads the track's first position, whatever key is asked for.
    const size_t index = header.m_uFirstPosition + (header.m_uPositionCount == 1 ? 0 : static_cast<size_t>(key));
    return m_axPackedPositions[index];
  }
  const Kovan_Animation_Track& stored = m_axTracks[static_cast<size_t>(track)];
  return stored.m_axPositions[stored.m_bSinglePosition ? 0 : static_cast<size_t>(key)];
}

void Kovan_Animation_Template::SampleTrack(int32_t track, float t, Kovan_Vector3* position, Kovan_Quaternion* rotation,
                                           Kovan_Animation_SampleCache* cache) const {
  const int32_t keyCount = GetKeyCount(track);
  // With no keys the outputs stay untouched, so they must already hold usable values.
  if (keyCount <= 0) return;
  if (keyCount == 1) {
    if (rotation != nullptr) GetKeyRotation(track, 0, rotation);
    if (position != nullptr) *position = GetKeyPosition(track, 0);
    return;
  }
  const int32_t lastKey = keyCount - 1;
  bool cached = false;
  // The entry records neither track nor template, so each one must stay with a single track. A
  // lower key of -1 marks it as unfilled.
  if (cache != nullptr && cache->m_iLowerKey >= 0) {
    if (cache->m_fLowerTime <= t && t <= cache->m_fUpperTime) {
      cached = true;
    } else if (cache->m_fUpperTime <= t && t <= cache->m_fNextTime && cache->m_iLowerKey + 1 < lastKey) {
      // Stepping one interval forward reuses the old upper key as the new lower one and reads just
      // one new key. With last key 3 and lower key 1, the pair becomes 2 and 3. Backward moves and
      // longer jumps fall through to the search.
      const int32_t lower = ++cache->m_iLowerKey;
      cache->m_xLowerRotation = cache->m_xUpperRotation;
      cache->m_xLowerPosition = cache->m_xUpperPosition;
      GetKeyRotation(track, lower + 1, &cache->m_xUpperRotation);
      cache->m_xUpperPosition = GetKeyPosition(track, lower + 1);
      // The times shift from lower to next in this order, since each takes the old value of the
      // one after it.
      cache->m_fLowerTime = cache->m_fUpperTime;
      cache->m_fUpperTime = cache->m_fNextTime;
      cache->m_fNextTime = lower + 2 <= lastKey ? GetKeyTime(track, lower + 2) : 1.0f;
      cached = true;
    }
  }
  if (cached) {
    const float span = cache->m_fUpperTime - cache->m_fLowerTime;
    // Two keys at the same time give a zero span; the factor is then 0 and the lower key wins.
    const float s = Clamp01(span != 0.0f ? (t - cache->m_fLowerTime) / span : 0.0f);
    if (rotation != nullptr) *rotation = Kovan_Quaternion::Slerp(cache->m_xLowerRotation, cache->m_xUpperRotation, s);
    if (position != nullptr) *position = Lerp(cache->m_xLowerPosition, cache->m_xUpperPosition, s);
    return;
  }
  // The first and last keys count as lying at 0 and 1 without reading their times.
  int32_t lo = 0;
  int32_t hi = lastKey;
  float loTime = 0.0f;
  float hiTime = 1.0f;
  // Halves the range until lo and hi are neighbours, which needs key times in ascending order.
  // With times 0, 0.25, 0.5, 1 and t = 0.4, probe 1 raises lo to 1, probe 2 lowers hi to 2, and s
  // becomes 0.15 / 0.25 = 0.6. With two keys the first probe equals lo and the loop never runs.
  for (int32_t probe = hi / 2; probe != lo; probe = (lo + hi) / 2) {
    const float probeTime = GetKeyTime(track, probe);
    if (t < probeTime) {
      hi = probe;
      hiTime = probeTime;
    } else {
      lo = probe;
      loTime = probeTime;
    }
  }
  const float span = hiTime - loTime;
  const float s = Clamp01(span != 0.0f ? (t - loTime) / span : 0.0f);
  Kovan_Quaternion lowerRotation;
  Kovan_Quaternion upperRotation;
  // Both channels are read whichever outputs were requested, because a cache entry must serve
  // later calls that may want the other one.
  GetKeyRotation(track, lo, &lowerRotation);
  GetKeyRotation(track, hi, &upperRotation);
  const Kovan_Vector3 lowerPosition = GetKeyPosition(track, lo);
  const Kovan_Vector3 upperPosition = GetKeyPosition(track, hi);
  if (cache != nullptr) {
    cache->m_xLowerRotation = lowerRotation;
    cache->m_xUpperRotation = upperRotation;
    cache->m_xLowerPosition = lowerPosition;
    cache->m_xUpperPosition = upperPosition;
    cache->m_fLowerTime = GetKeyTime(track, lo);
    cache->m_fUpperTime = GetKeyTime(track, hi);
    // When hi is the last key there is no following time, so 1 stands in; the step-forward test on
    // the key index then prevents a read past the end.
    cache->m_fNextTime = hi < lastKey ? GetKeyTime(track, hi + 1) : 1.0f;
    cache->m_iLowerKey = lo;
  }
  if (rotation != nullptr) *rotation = Kovan_Quaternion::Slerp(lowerRotation, upperRotation, s);
  if (position != nullptr) *position = Lerp(lowerPosition, upperPosition, s);
}

float Kovan_Animation_Template::GetHierarchyScale(const Kovan_Animation_Hierarchy* hierarchy) const {
  if (hierarchy == nullptr || m_afReferenceLengths.empty() ||
      m_iReferenceTrack >= static_cast<int32_t>(m_afReferenceLengths.size())) {
    return 1.0f;
  }
  // The scale is the bind-pose length of the reference bone over the animation's own reference
  // length: 1.2 against 1.0 enlarges root movement by 1.2. Missing data, or a reference track
  // outside the skeleton, yields 1. The negated comparison also rejects NaN.
  const float reference = m_afReferenceLengths[static_cast<size_t>(m_iReferenceTrack)];
  if (!(reference > kSmallestReferenceLength) || m_iReferenceTrack >= hierarchy->GetBoneCount()) return 1.0f;
  return hierarchy->GetBindTransform(m_iReferenceTrack).position.Length() / reference;
}

void Kovan_Animation_Template::ChooseReferenceTrack() {
  m_iReferenceTrack = 0;
  // Track 0 is passed over only when it is both short and shorter than track 1. Lengths 0.05 and
  // 0.4 choose track 1, while 0.05 and 0.02 keep track 0.
  if (m_afReferenceLengths.size() >= 2 && m_afReferenceLengths[0] < kReferenceTrackShortLength &&
      m_afReferenceLengths[0] < m_afReferenceLengths[1]) {
    m_iReferenceTrack = 1;
  }
}

int32_t Kovan_Animation_Template::FindRootKeyPair(float t) const {
  const int32_t root = GetRootTrackIndex();
  const int32_t keyCount = GetKeyCount(root);
  if (keyCount < 2) return -1;
  for (int32_t i = 0; i + 1 < keyCount; ++i) {
    // The strict comparison puts a time that falls exactly on a key into the interval starting
    // there. For times 0, 0.5, 1, t = 0.5 gives pair 1.
    if (GetKeyTime(root, i + 1) > t) return i;
  }
  // No later key exists at the end of the animation, so the last pair is used there too.
  return keyCount - 2;
}

bool Kovan_Animation_Template::GetRootVelocity(const Kovan_Animation_Hierarchy* hierarchy, float t,
                                               float playingLength, Kovan_Vector3* out, bool mirror,
                                               bool reverse) const {
  if (!m_bHasRootTrack || out == nullptr || playingLength == 0.0f) return false;
  const int32_t root = GetRootTrackIndex();
  if (GetKeyCount(root) == 0) return false;
  const int32_t i = FindRootKeyPair(Clamp01(t));
  // A single root key means no movement, which is a valid answer and not a failure.
  if (i < 0) {
    *out = {};
    return true;
  }
  // Velocity is the position difference across the key pair, constant between the two keys.
  // Normalised times become real ones through playingLength: keys at 0.25 and 0.5 with length 2
  // span 0.5, so a move of 1 unit gives a speed of 2.
  const float span = (GetKeyTime(root, i + 1) - GetKeyTime(root, i)) * playingLength;
  Kovan_Vector3 velocity = span != 0.0f ? (GetKeyPosition(root, i + 1) - GetKeyPosition(root, i)) * (1.0f / span)
                                        : Kovan_Vector3{};
  if (hierarchy != nullptr) velocity = velocity * GetHierarchyScale(hierarchy);
  if (reverse) velocity = -velocity;
  if (mirror) velocity.x = -velocity.x;
  *out = velocity;
  return true;
}

bool Kovan_Animation_Template::GetRootAngularVelocity(float t, float playingLength, Kovan_Vector3* axis, float* speed,
                                                      bool mirror, bool reverse) const {
  if (!m_bHasRootTrack || axis == nullptr || speed == nullptr || playingLength == 0.0f) return false;
  const int32_t root = GetRootTrackIndex();
  if (GetKeyCount(root) == 0) return false;
  const int32_t i = FindRootKeyPair(Clamp01(t));
  if (i < 0) {
    *axis = {0.0f, 1.0f, 0.0f};
    *speed = 0.0f;
    return true;
  }
  Kovan_Quaternion from;
  Kovan_Quaternion to;
  GetKeyRotation(root, i, &from);
  GetKeyRotation(root, i + 1, &to);
  // The conjugate of the earlier rotation times the later one leaves just the turn between the two
  // keys.
  const float angle = from.Conjugate().Multiply(to).ToAxisAngle(axis);
  const float span = playingLength * (GetKeyTime(root, i + 1) - GetKeyTime(root, i));
  *speed = span != 0.0f ? angle / span : 0.0f;
  // Reversal changes the sign of the speed and leaves the axis alone; negating both would cancel
  // out.
  if (reverse) *speed = -*speed;
  if (mirror) {
    // Mirroring across x flips y and z of a rotation axis, whereas a velocity or position flips x.
    axis->y = -axis->y;
    axis->z = -axis->z;
  }
  return true;
}

bool Kovan_Animation_Template::GetRootPositionAt(const Kovan_Animation_Hierarchy* hierarchy, float t,
                                                 Kovan_Vector3* position, bool mirror) const {
  if (position == nullptr) return false;
  return GetRootTransformAt(hierarchy, t, position, nullptr, mirror);
}

bool Kovan_Animation_Template::GetRootTransformAt(const Kovan_Animation_Hierarchy* hierarchy, float t,
                                                  Kovan_Vector3* position, Kovan_Quaternion* rotation,
                                                  bool mirror) const {
  if (!m_bHasRootTrack || GetKeyCount(GetRootTrackIndex()) == 0) return false;
  // No cache is passed, so every call searches the track again. Either output may be null, as
  // GetRootPositionAt relies on.
  SampleTrack(GetRootTrackIndex(), Clamp01(t), position, rotation, nullptr);
  if (position != nullptr) {
    if (hierarchy != nullptr) *position = *position * GetHierarchyScale(hierarchy);
    if (mirror) position->x = -position->x;
  }
  if (rotation != nullptr && mirror) {
    // Negating y and z of the quaternion mirrors the rotation across x while keeping its angle.
    rotation->y = -rotation->y;
    rotation->z = -rotation->z;
  }
  return true;
}

void Kovan_Animation_Template::SetBounds(const Kovan_Bounds* bounds) {
  if (bounds == nullptr) {
    // Bounds and radius change together, so a template without bounds has radius 0.
    m_xBounds.reset();
    m_fRadius = 0.0f;
    return;
  }
  m_xBounds = *bounds;
  m_fRadius = bounds->GetRadius();
}

bool Kovan_Animation_Template::PackTracks() {
  uint64_t keyTotal = 0;
  uint64_t positionTotal = 0;
  for (const Kovan_Animation_Track& track : m_axTracks) {
    keyTotal += track.m_axKeys.size();
    if (!track.m_axKeys.empty()) positionTotal += track.m_bSinglePosition ? 1 : track.m_axKeys.size();
  }
  // The check comes before any member changes, which is what leaves the template intact on
  // failure. Once both totals fit in 16 bits, so does every count and first index in the headers.
  if (keyTotal > kPackedIndexLimit || positionTotal > kPackedIndexLimit) return false;
  std::vector<Kovan_Animation_PackedTrack> headers(m_axTracks.size());
  std::vector<uint32_t> rotations;
  std::vector<uint16_t> times;
  std::vector<Kovan_Vector3> positions;
  for (size_t n = 0; n < m_axTracks.size(); ++n) {
    const Kovan_Animation_Track& track = m_axTracks[n];
    // A track without keys keeps its zeroed header, so header n still belongs to track n.
    if (track.m_axKeys.empty()) continue;
    Kovan_Animation_PackedTrack& header = headers[n];
    header.m_uKeyCount = static_cast<uint16_t>(track.m_axKeys.size());
    header.m_uFirstKey = static_cast<uint16_t>(rotations.size());
    header.m_uFirstPosition = static_cast<uint16_t>(positions.size());
    for (const Kovan_Animation_Key& key : track.m_axKeys) {
      rotations.push_back(key.m_xRotation.Compress());
      // The product is truncated, not rounded: 0.5 is stored as 32767 and reads back slightly
      // below 0.5, while 1 is stored as 65535 and reads back exactly.
      times.push_back(static_cast<uint16_t>(Clamp01(key.m_fTime) * 65535.0f));
    }
    const size_t count = track.m_bSinglePosition ? 1 : track.m_axKeys.size();
    header.m_uPositionCount = static_cast<uint16_t>(count);
    // The track must hold at least this many positions: one if shared, otherwise one per key.
    positions.insert(positions.end(), track.m_axPositions.begin(),
                     track.m_axPositions.begin() + static_cast<std::ptrdiff_t>(count));
  }
  m_axPackedTracks = std::move(headers);
  m_auPackedRotations = std::move(rotations);
  m_auPackedTimes = std::move(times);
  m_axPackedPositions = std::move(positions);
  m_uPackedKeyTotal = static_cast<uint32_t>(keyTotal);
  m_uPackedPositionTotal = static_cast<uint32_t>(positionTotal);
  // With no keys IsPacked stays false and reads still go to the uncompressed tracks, so those are
  // kept.
  if (keyTotal != 0) m_axTracks.clear();
  return true;
}
