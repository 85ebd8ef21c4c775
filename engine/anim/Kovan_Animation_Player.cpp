/*
 * Plays one animation template as a node of a blend tree: it advances a normalised time, samples
 * the template at that time and writes bones and root motion into the parent blend node's pose.
 * State changes are requests that the next Update takes up, so a finish found in one Update
 * becomes the state in a later one. Update moves m_fRaw, UpdateTimes derives m_fCurrent and
 * m_fPrevious from it, and the event methods look at the interval between those two, so they need
 * to run after Update and before anything else shifts the times.
 */
#include <algorithm>
#include <cmath>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Node.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/anim/Kovan_Animation_Transition.h"

namespace {

constexpr float kForever = 1e30f;
constexpr float kSmallestReferenceLength = 0.01f;

// trunc rounds toward zero, so a negative value leaves a negative rest that is lifted by one:
// -0.25 gives 0.75.
float Fraction(float value) {
  float fraction = value - std::trunc(value);
  if (fraction < 0.0f) fraction += 1.0f;
  return fraction;
}

bool Overlaps(float start, float end, float from, float to) { return start <= to && from <= end; }

}  // namespace

Kovan_Animation_Node::~Kovan_Animation_Node() = default;

Kovan_Animation_Node* Kovan_Animation_Node::GetNodeBefore() const {
  return m_pxPreviousTransition != nullptr ? m_pxPreviousTransition->m_pxPrevious : nullptr;
}

Kovan_Animation_Player::Kovan_Animation_Player(uint32_t handle, uint32_t flags, uint32_t priority,
                                               uint32_t templateHash)
    : Kovan_Animation_Node(handle, flags, priority) {
  Bind(templateHash);
}

Kovan_Animation_Player::~Kovan_Animation_Player() {
  if (m_pxOwner != nullptr) m_pxOwner->ForgetPlayer(m_uHandle);
}

// Points the player at a template and resets its timing, but leaves the state and a pending
// request alone. Hash 0 is a valid way to have no template and returns true; a hash the registry
// does not find returns false and leaves the player with zero duration.
bool Kovan_Animation_Player::Bind(uint32_t templateHash) {
  m_uTemplateHash = templateHash;
  m_pxTemplate = templateHash != 0 ? Kovan_Animation_GetRegistry().FindTemplate(templateHash) : nullptr;
  m_axCache.clear();
  if (m_pxTemplate != nullptr) {
    m_fDuration = m_pxTemplate->m_fLength;
    m_fRate = m_fDuration != 0.0f ? 1.0f / m_fDuration : 0.0f;
    m_bAdditive = (m_pxTemplate->m_uFlags & kKovanTemplateAdditive) != 0;
    // Fresh cache entries, so nothing sampled from an earlier template carries over.
    m_axCache.assign(static_cast<size_t>(std::max(m_pxTemplate->m_iTrackCount, 0)), Kovan_Animation_SampleCache{});
  } else {
    m_fDuration = 0.0f;
    m_fRate = 0.0f;
    m_bAdditive = false;
  }
  m_fDelay = 0.0f;
  m_fStart = 0.0f;
  m_fEnd = 1.0f;
  m_fRaw = 0.0f;
  m_fStop = 0.0f;
  m_bStopTimeSet = false;
  m_fRemaining = IsLooped() ? kForever : m_fDuration;
  m_fCurrent = m_fPrevious = IsReversed() ? 1.0f : 0.0f;
  return m_pxTemplate != nullptr || templateHash == 0;
}

// Stores a request for the next Update and returns whether it was accepted. If a request is
// already pending, it decides what may follow in place of the current state: a pending finish can
// be replaced by play but not by stop. With nothing pending, stop needs a playing player, play
// needs a stopped or finished one, and finish is accepted from any state.
bool Kovan_Animation_Player::RequestState(uint8_t state) {
  if (state < kKovanPlayerStopped || state > kKovanPlayerFinished) return false;
  bool accepted = false;
  if (m_uRequested != 0) {
    accepted = state == kKovanPlayerStopped
                   ? (m_uRequested == kKovanPlayerStopped || m_uRequested == kKovanPlayerPlaying)
                   : m_uRequested <= kKovanPlayerFinished;
  } else if (state == kKovanPlayerStopped) {
    accepted = m_uState == kKovanPlayerPlaying;
  } else if (state == kKovanPlayerPlaying) {
    accepted = m_uState == kKovanPlayerStopped || m_uState == kKovanPlayerFinished;
  } else {
    accepted = true;
  }
  if (accepted) m_uRequested = state;
  return accepted;
}

void Kovan_Animation_Player::SetDuration(float seconds) {
  // The negated test rejects NaN along with zero and negative values.
  if (!(seconds > 0.0f)) return;
  m_fDuration = seconds;
  m_fRate = 1.0f / seconds;
  UpdateTimes();
}

// Picks the duration at which the template's root travels at the given speed: scale 1, root speed
// 2, length 1.5 and speed 3 give 1 second. A speed of zero, or one that gives a negative duration,
// changes nothing.
void Kovan_Animation_Player::SetSpeed(const Kovan_Animation_Hierarchy* hierarchy, float speed) {
  if (m_pxTemplate == nullptr || m_pxTemplate->m_fRootSpeed == 0.0f || speed == 0.0f) return;
  const float duration =
      m_pxTemplate->GetHierarchyScale(hierarchy) * m_pxTemplate->m_fRootSpeed * m_pxTemplate->m_fLength / speed;
  if (duration > 0.0f) {
    m_fDuration = duration;
    m_fRate = 1.0f / duration;
  }
}

void Kovan_Animation_Player::SetStopTime(float stop) {
  m_fStop = stop;
  m_bStopTimeSet = true;
  UpdateTimes();
}

bool Kovan_Animation_Player::WrapAndCountStop(float stopAtStart) {
  const float span = m_fEnd - m_fStart;
  if (span == 0.0f) {
    m_fRaw = m_bStopTimeSet ? m_fStop : m_fStart;
  } else {
    const float passes = std::trunc((m_fRaw - m_fStart) / span);
    m_fRaw = std::clamp(m_fRaw - passes * span, m_fStart, m_fEnd);
    if (m_bStopTimeSet) m_fStop -= passes;
  }
  if (!m_bStopTimeSet || !(m_fStop <= m_fRaw)) return false;
  float at = Fraction(m_fStop);
  // A stop on a whole pass has fraction 0, which would show the start of the range instead of its
  // end: stop 1.0 and raw 1.05 fold to 0 and 0.05, and the time is then put at m_fEnd.
  if (at == 0.0f && stopAtStart > 0.0f) at = m_fEnd;
  m_fRaw = at;
  m_fStop = at;
  return true;
}

void Kovan_Animation_Player::Update(float dt, bool) {
  if (m_uRequested != 0) {
    const uint8_t requested = m_uRequested;
    // Cleared before the time advances, because the code below may file a finish request that has
    // to survive until the next Update.
    m_uRequested = 0;
    if (requested > kKovanPlayerFinished) return;
    m_uState = requested;
  }
  if (m_uState == kKovanPlayerPlaying) {
    if (m_fDelay > 0.0f) {
      // The part of dt that outlasts the delay still moves the clip: a delay of 0.3 and a dt of
      // 0.5 leave 0.2 to play.
      if (dt <= m_fDelay) {
        m_fDelay -= dt;
        dt = 0.0f;
      } else {
        dt -= m_fDelay;
        m_fDelay = 0.0f;
      }
    }
    const float stopAtStart = m_fStop;
    if (m_fDelay <= 0.0f) m_fRaw += m_fRate * dt;
    if (m_fRaw >= m_fEnd) {
      // Without a stop time, a clip that does not loop ends here. With one, it wraps like a looped
      // clip until the passes are used up.
      if (!IsLooped() && !m_bStopTimeSet) {
        RequestState(kKovanPlayerFinished);
        m_fRaw = m_fEnd;
      } else if (WrapAndCountStop(stopAtStart)) {
        RequestState(kKovanPlayerFinished);
      }
    } else if (m_bStopTimeSet && m_fStop <= m_fRaw && WrapAndCountStop(stopAtStart)) {
      RequestState(kKovanPlayerFinished);
    }
  }
  UpdateTimes();
  m_bRemovePrevious = m_bRemoveNow;
  m_bRemoveNow = (m_uFlags & kKovanNodeRemoveWhenFinished) != 0 && m_uState == kKovanPlayerFinished;
}

// Each call moves m_fCurrent into m_fPrevious, so calling it twice for one step empties the
// interval the event methods look at. Reversed play flips the time and leaves m_fRaw running
// forward: raw 0.2 gives current 0.8.
void Kovan_Animation_Player::UpdateTimes() {
  float t = std::clamp(m_fRaw, m_fStart, m_fEnd);
  if (m_bStopTimeSet) t = std::min(t, m_fStop);
  m_fPrevious = m_fCurrent;
  m_fCurrent = IsReversed() ? 1.0f - t : t;
  m_fRemaining = ComputeRemaining();
}

float Kovan_Animation_Player::ComputeRemaining() const {
  float remaining = 0.0f;
  if (!m_bStopTimeSet) {
    if (IsLooped()) return kForever;
    const float left = (1.0f - m_fCurrent) * m_fDuration;
    // m_fCurrent runs down from 1 when reversed, so what lies above it has been played: duration 2
    // and current 0.75 give left 0.5 and remaining 1.5.
    remaining = IsReversed() ? m_fDuration - left : left;
  } else if (m_fStart == 0.0f && m_fEnd == 1.0f) {
    remaining = (m_fStop - m_fCurrent) * m_fDuration;
  } else if (m_fStop >= m_fEnd) {
    const float passes = std::trunc(m_fStop);
    const float span = m_fEnd - m_fStart;
    // The rest of this pass, the whole passes between, and the part of the last one. For range 0.2
    // to 0.8, stop 2.5, current 0.5 and duration 1 that is 0.3 + 0.6 + 0.3 = 1.2 seconds.
    remaining = m_fDuration * ((m_fEnd - m_fCurrent) + span * (passes > 1.0f ? passes - 1.0f : 0.0f) +
                               std::min(std::max(m_fStop - passes - m_fStart, 0.0f), span));
  } else {
    remaining = m_fDuration * (m_fStop - m_fCurrent);
  }
  return std::max(remaining, 0.0f);
}

// A positive offset delays the start; a negative one starts inside the clip, so -0.5 seconds at
// duration 2 means a normalised offset of 0.25.
void Kovan_Animation_Player::SetStartOffset(float seconds) {
  if (seconds >= 0.0f) {
    m_fDelay = seconds;
    return;
  }
  const float offset = m_fRate * -seconds;
  const float span = m_fEnd - m_fStart;
  if (m_bStopTimeSet) {
    if (span != 0.0f) {
      m_fRaw += offset;
      // Passes skipped by the offset have to come off the stop time too, or the clip would play
      // too long.
      if (m_fRaw >= m_fEnd || m_fStop <= m_fRaw) WrapAndCountStop(m_fStop);
    }
  } else if (IsLooped()) {
    m_fRaw = m_fStart + (span != 0.0f ? std::fmod(offset, span) : 0.0f);
  } else {
    m_fRaw = std::clamp(offset, m_fStart, m_fEnd);
  }
  m_fDelay = 0.0f;
  UpdateTimes();
}

// `keepPrevious` decides whether the jump counts as played: if false, the interval is collapsed
// and TriggerEvents fires no instant events for the skipped part. Times outside 0 to 1, and NaN,
// are ignored.
void Kovan_Animation_Player::SetTime(float t, bool keepPrevious) {
  if (!(t >= 0.0f && t <= 1.0f)) return;
  m_fRaw = t;
  UpdateTimes();
  if (!keepPrevious) m_fPrevious = m_fCurrent;
}

float Kovan_Animation_Player::GetTime() const {
  return IsLooped() ? Fraction(m_fCurrent) : std::clamp(m_fCurrent, 0.0f, 1.0f);
}

bool Kovan_Animation_Player::GetRootTransformAt(Kovan_Vector3* position, Kovan_Quaternion* rotation) const {
  if (m_pxOwner == nullptr || m_pxTemplate == nullptr) return false;
  return m_pxTemplate->GetRootTransformAt(m_pxOwner->GetHierarchy(0), m_fRaw, position, rotation, IsMirrored());
}

bool Kovan_Animation_Player::GetRootPositionAt(Kovan_Vector3* position) const {
  if (m_pxOwner == nullptr || m_pxTemplate == nullptr) return false;
  return m_pxTemplate->GetRootPositionAt(m_pxOwner->GetHierarchy(0), m_fRaw, position, IsMirrored());
}

bool Kovan_Animation_Player::Command(int32_t kind, const void* argument) {
  switch (kind) {
    case kKovanCommandPlay:
      if (m_uState != kKovanPlayerPlaying) RequestPlay();
      return true;
    case kKovanCommandPause:
      if (m_uState == kKovanPlayerPlaying) RequestPause();
      return true;
    case kKovanCommandFinish:
      if (m_uState != kKovanPlayerFinished) RequestState(kKovanPlayerFinished);
      return true;
    case kKovanCommandFinishRemovable:
    case kKovanCommandFinishWithLower: {
      if ((m_uFlags & (kKovanNodeRemoveWhenFinished | kKovanNodeRemovable)) == 0) return false;
      m_uFlags |= kKovanNodeRemoveWhenFinished;
      if (m_uState != kKovanPlayerFinished) RequestState(kKovanPlayerFinished);
      Kovan_Animation_Node* before = GetNodeBefore();
      // The same kind is passed on, so a previous player hands the finish down in turn. A player
      // with neither removal flag has already returned false and passes nothing down.
      if (kind == kKovanCommandFinishWithLower && before != nullptr) before->Command(kind, argument);
      return true;
    }
    // Takes over the leader's time once and pauses, so the command has to be repeated to keep
    // following. If no player has the handle, a stopped player starts by itself instead.
    case kKovanCommandSynchronise: {
      const uint32_t handle = argument != nullptr ? *static_cast<const uint32_t*>(argument) : 0;
      Kovan_Animation_Player* leader = m_pxOwner != nullptr ? m_pxOwner->FindPlayer(handle) : nullptr;
      if (leader != nullptr) {
        if (leader->m_fRaw >= 0.0f && leader->m_fRaw <= 1.0f) {
          m_fRaw = leader->m_fRaw;
          UpdateTimes();
        }
        return Command(kKovanCommandPause, nullptr);
      }
      if (m_uState == kKovanPlayerStopped) Command(kKovanCommandPlay, nullptr);
      return true;
    }
    default:
      return false;
  }
}

// Collects the flags of the ranges touched between previous and current time. After a wrap the
// interval has two parts: forward play from 0.9 to 0.1 tests 0.9 to m_fEnd and m_fStart to 0.1.
uint32_t Kovan_Animation_Player::GetEventFlags() const {
  if (m_pxTemplate == nullptr) return 0;
  const float p = m_fPrevious;
  const float c = m_fCurrent;
  const bool finishPending = m_uRequested == kKovanPlayerFinished;
  uint32_t flags = 0;
  for (const Kovan_Animation_EventFlagRange& range : m_pxTemplate->m_axFlagRanges) {
    const bool zeroLength = range.m_fStart == range.m_fEnd;
    if (p == c) {
      if (!zeroLength && range.m_fStart <= c && c <= range.m_fEnd) flags |= range.m_uFlags;
      continue;
    }
    // A zero-length range at the current time is left for the next step, where it is the previous
    // time, so it is not reported twice. With a finish pending there may be no next step, so it is
    // reported now.
    if (zeroLength && range.m_fStart == c && !finishPending) continue;
    bool touches = false;
    if (!IsReversed()) {
      touches = p <= c ? Overlaps(range.m_fStart, range.m_fEnd, p, c)
                       : Overlaps(range.m_fStart, range.m_fEnd, p, m_fEnd) ||
                             Overlaps(range.m_fStart, range.m_fEnd, m_fStart, c);
    } else {
      touches = c <= p ? Overlaps(range.m_fStart, range.m_fEnd, c, p)
                       : Overlaps(range.m_fStart, range.m_fEnd, m_fStart, p) ||
                             Overlaps(range.m_fStart, range.m_fEnd, c, m_fEnd);
    }
    if (touches) flags |= range.m_uFlags;
  }
  return flags;
}

void Kovan_Animation_Player::TriggerEvents() {
  const Kovan_Anim_PresentationLink* link = Kovan_Animation_GetPresentationLink();
  if (m_pxTemplate == nullptr || m_pxOwner == nullptr || link == nullptr) return;
  const float p = m_fPrevious;
  const float c = m_fCurrent;
  const Kovan_Vector3 position = m_pxOwner->GetEventPosition();
  for (const Kovan_Animation_TimedEvent& event : m_pxTemplate->m_axTimedEvents) {
    const float e = event.m_fStart;
    if (event.m_fStart != event.m_fEnd) {
      if (m_uState == kKovanPlayerPlaying && e <= c && c <= event.m_fEnd && link->SustainSoundEvent != nullptr) {
        link->SustainSoundEvent(*m_pxOwner, event.m_uEventId, *m_pxTemplate);
      }
      continue;
    }
    if (p == c) continue;
    bool fires = false;
    if (!IsReversed()) {
      // Half-open at the current time so that an event on a step boundary fires once: for an event
      // at 0.5 and steps 0.4 to 0.5 and 0.5 to 0.6, the second step fires it.
      fires = p <= c ? (p <= e && e < c) : ((p <= e && e <= m_fEnd) || (m_fStart <= e && e < c));
    } else {
      fires = c <= p ? (c < e && e <= p) : ((m_fStart <= e && e <= p) || (c < e && e <= m_fEnd));
    }
    // An event at the end of an unlooped clip has no following step to fire it, so it fires on
    // arrival; the p == c test above stops a repeat.
    if (e == c && c == m_fEnd && !IsLooped()) fires = true;
    if (fires && link->TriggerAnimEvent != nullptr) {
      link->TriggerAnimEvent(*m_pxOwner, event.m_uEventId, *m_pxTemplate, position, event.m_uOptions);
    }
  }
}

// Returns false when this player has nothing for the bone, so the caller leaves the pose
// untouched. A mirrored player reads the track of the opposite bone and then mirrors the result
// for `bone`.
bool Kovan_Animation_Player::SampleBone(const Kovan_Animation_Hierarchy& hierarchy, int32_t bone, Kovan_Transform* out) {
  const int32_t source = IsMirrored() ? hierarchy.MirrorBone(bone) : bone;
  if (m_pxTemplate == nullptr) {
    if (m_bAdditive || bone >= hierarchy.GetBoneCount()) return false;
    *out = hierarchy.GetBindTransform(bone);
    if (IsMirrored()) hierarchy.MirrorTransform(bone, false, &out->rotation, &out->position);
    return true;
  }
  if (source < 0 || source >= m_pxTemplate->m_iTrackCount || m_pxTemplate->GetKeyCount(source) == 0) return false;
  Kovan_Animation_SampleCache* cache =
      static_cast<size_t>(source) < m_axCache.size() ? &m_axCache[static_cast<size_t>(source)] : nullptr;
  if (cache == nullptr && m_fCurrent == 0.0f) {
    m_pxTemplate->GetKeyRotation(source, 0, &out->rotation);
    out->position = m_pxTemplate->GetKeyPosition(source, 0);
  } else {
    m_pxTemplate->SampleTrack(source, m_fCurrent, &out->position, &out->rotation, cache);
  }
  const bool inSkeleton = bone < hierarchy.GetBoneCount();
  const std::vector<float>& references = m_pxTemplate->m_afReferenceLengths;
  // Fits the offset to this skeleton: a bind length of 0.3 against a reference of 0.25 scales the
  // position by 1.2. Tiny references are skipped because dividing by them would blow the offset
  // up.
  if (inSkeleton && static_cast<size_t>(source) < references.size() &&
      references[static_cast<size_t>(source)] > kSmallestReferenceLength) {
    out->position =
        out->position * (hierarchy.GetBindTransform(bone).position.Length() / references[static_cast<size_t>(source)]);
  }
  // Added after the scaling, so the bind offset itself is not scaled.
  if (inSkeleton && (m_pxTemplate->m_uFlags & kKovanTemplateRelativePositions) != 0) {
    const Kovan_Transform& bind = hierarchy.GetBindTransform(bone);
    if ((m_pxTemplate->m_uFlags & kKovanTemplateRelativeRotations) != 0) {
      out->rotation = bind.rotation.Multiply(out->rotation);
      out->position = bind.rotation.RotateVector(out->position);
    }
    out->position = out->position + bind.position;
  }
  if (IsMirrored()) hierarchy.MirrorTransform(bone, false, &out->rotation, &out->position);
  return true;
}

// Writes the bones of the range into the parent's pose and returns how many had a sample. The
// range is cut to the tracks and to the pose, so callers may pass one wider than either.
int32_t Kovan_Animation_Player::EvaluateBones(const Kovan_Animation_Hierarchy& hierarchy, int32_t first, int32_t last,
                                              float weight, bool completion, Kovan_Animation_BlendNode* parent) {
  if (parent == nullptr) return 0;
  Kovan_Animation_Pose& pose = parent->Pose();
  const int32_t trackLimit = m_pxTemplate != nullptr ? m_pxTemplate->m_iTrackCount : hierarchy.GetBoneCount();
  last = std::min({last, trackLimit - 1, pose.GetBoneCount() - 1});
  int32_t contributions = 0;
  for (int32_t bone = std::max(first, 0); bone <= last; ++bone) {
    Kovan_Transform sample;
    if (!SampleBone(hierarchy, bone, &sample)) continue;
    const float rotationWeight = bone == 0 && (m_uFlags & kKovanNodeRootRotationFull) != 0 ? 1.0f : weight;
    const float positionWeight = bone == 0 && (m_uFlags & kKovanNodeRootPositionFull) != 0 ? 1.0f : weight;
    if (!m_bAdditive || (completion && pose.IsAdditiveOnly(bone))) {
      pose.SetRotation(bone, sample.rotation, m_bAdditive, rotationWeight);
      pose.SetPosition(bone, sample.position, m_bAdditive, positionWeight);
    } else {
      // Position goes first: AddRotation marks the bone as written, and AddPosition would then add
      // to a stale position instead of replacing it.
      pose.AddPosition(bone, sample.position, positionWeight);
      pose.AddRotation(bone, sample.rotation, rotationWeight);
    }
    ++contributions;
  }
  return contributions;
}

// Handles the root channels the flags ask for. A requested channel the template has no data for is
// faded by the same weight, or skipped in additive mode, yet still counts as a contribution.
int32_t Kovan_Animation_Player::EvaluateRoot(Kovan_Bounds* bounds, const Kovan_Animation_Hierarchy& hierarchy,
                                             float weight, bool completion, bool byDirection,
                                             Kovan_Animation_BlendNode* parent) {
  if (parent == nullptr || m_pxTemplate == nullptr) return 0;
  Kovan_Animation_Pose& pose = parent->Pose();
  const bool additiveMode = m_bAdditive && !(completion && pose.IsAdditiveOnly(0));
  if (!additiveMode && bounds != nullptr && m_pxTemplate->GetBounds() != nullptr) {
    bounds->Merge(*m_pxTemplate->GetBounds());
  }
  const Kovan_Animation_Template& t = *m_pxTemplate;
  auto channelWeight = [&](uint32_t fullFlag) { return (m_uFlags & fullFlag) != 0 ? 1.0f : weight; };
  const float velocityTime = additiveMode ? m_fCurrent : GetTime();
  int32_t contributions = 0;
  if ((m_uFlags & kKovanNodeExtractVelocity) != 0) {
    Kovan_Vector3 velocity;
    const float w = channelWeight(kKovanNodeVelocityFull);
    const bool given = t.GetRootVelocity(&hierarchy, velocityTime, m_fDuration, &velocity, IsMirrored(), IsReversed());
    if (additiveMode) {
      if (given) pose.AddRootVelocity(velocity, w);
    } else if (given) {
      pose.BlendRootVelocity(velocity, w, m_bAdditive, byDirection);
    } else {
      pose.FadeRootVelocity(w);
    }
    ++contributions;
  }
  if ((m_uFlags & kKovanNodeExtractAngular) != 0) {
    Kovan_Vector3 axis;
    float speed = 0.0f;
    const float w = channelWeight(kKovanNodeAngularFull);
    const bool given = t.GetRootAngularVelocity(velocityTime, m_fDuration, &axis, &speed, IsMirrored(), IsReversed());
    if (additiveMode) {
      if (given) pose.AddRootRotation(axis, speed, w);
    } else if (given) {
      pose.BlendRootRotation(axis, speed, w, m_bAdditive);
    } else {
      pose.FadeRootRotation(w);
    }
    ++contributions;
  }
  if ((m_uFlags & kKovanNodeExtractTransform) != 0) {
    Kovan_Vector3 position;
    Kovan_Quaternion rotation;
    const float w = channelWeight(kKovanNodeTransformFull);
    const bool given = t.GetRootTransformAt(&hierarchy, m_fCurrent, &position, &rotation, IsMirrored());
    if (additiveMode) {
      if (given) pose.AddRootTransform(position, rotation, w);
    } else if (given) {
      pose.BlendRootTransform(position, rotation, w, m_bAdditive);
    } else {
      pose.FadeRootTransform(w);
    }
    ++contributions;
  }
  return contributions;
}

// Starts a player in `target` under this player's own handle, then overwrites its timing and state
// with this one's. The parent is looked up by handle in `target`, so it should be there before its
// children are cloned. Returns null if no player was started.
Kovan_Animation_Node* Kovan_Animation_Player::Clone(Kovan_Animation_HierarchyInstance& target) const {
  std::unique_ptr<Kovan_Animation_Transition> transition =
      m_pxPreviousTransition != nullptr ? m_pxPreviousTransition->Clone() : nullptr;
  Kovan_Animation_Player* copy =
      target.StartPlayer(m_uHandle, m_uFlags & ~kKovanNodeFindFreeHandle, m_uPriority, m_uTemplateHash,
                         std::move(transition), target.FindBlendNode(m_uParentHandle));
  if (copy == nullptr) return nullptr;
  copy->m_fDuration = m_fDuration;
  copy->m_fRate = m_fRate;
  copy->m_fDelay = m_fDelay;
  copy->m_fStart = m_fStart;
  copy->m_fEnd = m_fEnd;
  copy->m_fRaw = m_fRaw;
  copy->m_fStop = m_fStop;
  copy->m_fCurrent = m_fCurrent;
  copy->m_fPrevious = m_fPrevious;
  copy->m_fRemaining = m_fRemaining;
  copy->m_uState = m_uState;
  copy->m_uRequested = m_uRequested;
  copy->m_bStopTimeSet = m_bStopTimeSet;
  copy->m_bAdditive = m_bAdditive;
  copy->m_bRemoveNow = m_bRemoveNow;
  copy->m_bRemovePrevious = m_bRemovePrevious;
  return copy;
}
