/*
 * Starts and controls animation players on one hierarchy instance. A play call turns its play-flag
 * word into node flags, picks a transition, takes a fresh handle and has the owner start the
 * player, then sets the times before requesting playback. Play and PlayRange record the handle as
 * the last one on success, while PlayWeighted and PlayLayered start at priority 0, return -1 on
 * failure and leave the last handle alone. The per-player getters and setters look the player up
 * again on each call and return a fixed value, or do nothing, when it is gone.
 */
#include "engine/anim/Kovan_Animation_AnimInterface.h"

#include <algorithm>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Transition.h"

namespace {

uint32_t g_uNextHandle = 1;

// Players started by the plain plays may be finished by a later play.
constexpr uint32_t kPlainPlayFlags = kKovanNodeRemovable;
// A range play carries the looped node flag even without kKovanPlayLoop; PlayRange then gives the
// player a stop time.
constexpr uint32_t kRangePlayFlags = kKovanNodeRemovable | kKovanNodeLooped;

}  // namespace

uint32_t Kovan_Animation_AnimInterface_NextHandle() {
  const uint32_t handle = g_uNextHandle++;
  // After 0xFFFFFFFF the counter wraps to 0, which FindPlayer reads as the last animation played,
  // so it restarts at 1.
  if (g_uNextHandle == 0) g_uNextHandle = 1;
  return handle;
}

// Play bits combine freely and kKovanNodeEnabled is always set: 0x5, loop and reverse, gives
// enabled, looped, reversed and removable.
uint32_t Kovan_Animation_AnimInterface_MapFlags(uint32_t play) {
  uint32_t flags = kKovanNodeEnabled;
  if ((play & kKovanPlayLoop) != 0) flags |= kKovanNodeLooped;
  if ((play & kKovanPlayReverse) != 0) flags |= kKovanNodeReversed;
  // A fade at the finish wins over removal at the finish: 0x28 holds both bits and maps to
  // kKovanNodeRemovable, just as 0 does.
  const bool removeWhenFinished =
      (play & kKovanPlayRemoveWhenFinished) != 0 && (play & kKovanPlayFadeWhenFinished) == 0;
  flags |= removeWhenFinished ? kKovanNodeRemoveWhenFinished : kKovanNodeRemovable;
  // The combined bit covers both parts, so the separate position and rotation bits matter only
  // without it.
  if ((play & kKovanPlayRootFull) != 0) {
    flags |= kKovanNodeRootPositionFull | kKovanNodeRootRotationFull;
  } else {
    if ((play & kKovanPlayRootPositionFull) != 0) flags |= kKovanNodeRootPositionFull;
    if ((play & kKovanPlayRootRotationFull) != 0) flags |= kKovanNodeRootRotationFull;
  }
  if ((play & kKovanPlayRootMotion) != 0) {
    flags |= kKovanNodeExtractVelocity | kKovanNodeExtractAngular | kKovanNodeExtractTransform;
  }
  if ((play & kKovanPlayMirror) != 0) flags |= kKovanNodeMirrored;
  return flags;
}

// The first matching bit decides, so the order of the tests is the precedence: 0x82 holds both
// blend and fade and yields the timed fade. The synchronised variants differ only in the second
// constructor argument.
std::unique_ptr<Kovan_Animation_Transition> Kovan_Animation_AnimInterface_MakeTransition(uint32_t play,
                                                                                         float blendTime) {
  if ((play & kKovanPlayBlend) != 0)
    return std::make_unique<Kovan_Animation_TimedFadeTransition>(blendTime, false);
  if ((play & kKovanPlayBlendSynchronised) != 0) {
    return std::make_unique<Kovan_Animation_TimedFadeTransition>(blendTime, true);
  }
  if ((play & kKovanPlayFadeWhenFinished) != 0) {
    return std::make_unique<Kovan_Animation_FinishFadeTransition>(blendTime);
  }
  if ((play & kKovanPlayFade) != 0) return std::make_unique<Kovan_Animation_FadeTransition>(blendTime, false);
  if ((play & kKovanPlayFadeSynchronised) != 0)
    return std::make_unique<Kovan_Animation_FadeTransition>(blendTime, true);
  // With no transition bit set the animation takes over at once, through a timed fade of zero
  // length whose weight already starts at 1; blendTime is not used.
  auto instant = std::make_unique<Kovan_Animation_TimedFadeTransition>(0.0f, false);
  instant->SetWeight(1.0f);
  return instant;
}

// If the player cannot be started or refuses to play, the result is the handle recorded earlier,
// or 0 if there was none. m_uLastHandle changes only after RequestPlay succeeds.
uint32_t Kovan_Animation_AnimInterface::Play(uint32_t animation, uint32_t playFlags, float blendTime,
                                             float startOffset) {
  std::unique_ptr<Kovan_Animation_Transition> transition =
      Kovan_Animation_AnimInterface_MakeTransition(playFlags, blendTime);
  const uint32_t handle = Kovan_Animation_AnimInterface_NextHandle();
  Kovan_Animation_Player* player =
      m_pxOwner->StartPlayer(handle, Kovan_Animation_AnimInterface_MapFlags(playFlags) | kPlainPlayFlags,
                             kKovanPlayPriority, animation, std::move(transition), nullptr);
  if (player == nullptr) return m_uLastHandle;
  player->SetStartOffset(startOffset);
  if (!player->RequestPlay()) return m_uLastHandle;
  m_uLastHandle = player->m_uHandle;
  return m_uLastHandle;
}

uint32_t Kovan_Animation_AnimInterface::PlayRange(uint32_t animation, float start, float end, uint32_t playFlags,
                                        float blendTime) {
  std::unique_ptr<Kovan_Animation_Transition> transition =
      Kovan_Animation_AnimInterface_MakeTransition(playFlags, blendTime);
  uint32_t flags = Kovan_Animation_AnimInterface_MapFlags(playFlags) | kRangePlayFlags;
  // A descending range becomes an ascending one on the reversed animation: 0.8 to 0.2 turns into
  // 0.2 to 0.8 with kKovanNodeReversed set.
  if (start > end) {
    flags |= kKovanNodeReversed;
    start = 1.0f - start;
    end = 1.0f - end;
  }
  const uint32_t handle = Kovan_Animation_AnimInterface_NextHandle();
  Kovan_Animation_Player* player =
      m_pxOwner->StartPlayer(handle, flags, kKovanPlayPriority, animation, std::move(transition), nullptr);
  if (player == nullptr) return m_uLastHandle;
  player->SetTime(start, true);
  // The end of the range is applied only to plays without the loop flag.
  if ((playFlags & kKovanPlayLoop) == 0) player->SetStopTime(end);
  if (!player->RequestPlay()) return m_uLastHandle;
  m_uLastHandle = player->m_uHandle;
  return m_uLastHandle;
}

uint32_t Kovan_Animation_AnimInterface::PlayWithOptions(uint32_t animation, bool loop, float blendTime, bool reverse,
                                              float startOffset) {
  // A blend time of 0 or less leaves the blend bit out, so MakeTransition falls through to the
  // instant takeover.
  const uint32_t playFlags =
      (loop ? kKovanPlayLoop : 0u) | (blendTime > 0.0f ? kKovanPlayBlend : 0u) | (reverse ? kKovanPlayReverse : 0u);
  return Play(animation, playFlags, blendTime, startOffset);
}

// The transition is built from the weight alone, so blend and fade bits in playFlags select no
// transition here; they reach only MapFlags. A descending range is flipped as in PlayRange.
int32_t Kovan_Animation_AnimInterface::PlayWeighted(uint32_t animation, float weight, float start, float end,
                                          uint32_t playFlags) {
  uint32_t flags = Kovan_Animation_AnimInterface_MapFlags(playFlags);
  if (start > end) {
    flags |= kKovanNodeReversed;
    start = 1.0f - start;
    end = 1.0f - end;
  }
  const uint32_t handle = Kovan_Animation_AnimInterface_NextHandle();
  Kovan_Animation_Player* player = m_pxOwner->StartPlayer(
      handle, flags, 0, animation, std::make_unique<Kovan_Animation_Transition>(weight), nullptr);
  if (player == nullptr) return -1;
  player->SetTime(start, true);
  if ((playFlags & kKovanPlayLoop) == 0) player->SetStopTime(end);
  player->RequestPlay();
  return static_cast<int32_t>(player->m_uHandle);
}

int32_t Kovan_Animation_AnimInterface::PlayLayered(uint32_t animation, float scale, uint32_t playFlags, float fadeTime,
                                         float startOffset) {
  // Fading in and fading out are chosen separately: flags 0x22 with a fadeTime of 0.3 give 0.3 for
  // both, while 0x20 alone gives 0 in and 0.3 out.
  const float fadeIn = (playFlags & (kKovanPlayBlend | kKovanPlayFade)) != 0 ? fadeTime : 0.0f;
  const float fadeOut = (playFlags & kKovanPlayFadeWhenFinished) != 0 ? fadeTime : 0.0f;
  uint32_t flags = Kovan_Animation_AnimInterface_MapFlags(playFlags);
  // MapFlags drops the removal bit when a fade at the finish is also asked for. A layer keeps
  // both, so the bit is put back.
  if ((playFlags & kKovanPlayRemoveWhenFinished) != 0) flags |= kKovanNodeRemoveWhenFinished;
  const uint32_t handle = Kovan_Animation_AnimInterface_NextHandle();
  Kovan_Animation_Player* player = m_pxOwner->StartPlayer(
      handle, flags, 0, animation, std::make_unique<Kovan_Animation_ScaledFadeTransition>(scale, fadeIn, fadeOut),
      nullptr);
  if (player == nullptr) return -1;
  // The owner already has the player at this point, so one without a template must be removed from
  // it rather than just dropped.
  if (player->GetTemplate() == nullptr) {
    m_pxOwner->RemoveAnimation(player->m_uHandle);
    return -1;
  }
  player->SetStartOffset(startOffset);
  player->RequestPlay();
  return static_cast<int32_t>(player->m_uHandle);
}

// Returns null when the owner has no such player, so a caller has to test the result.
Kovan_Animation_Player* Kovan_Animation_AnimInterface::FindPlayer(uint32_t handle) const {
  return m_pxOwner->FindPlayer(handle != 0 ? handle : m_uLastHandle);
}

uint32_t Kovan_Animation_AnimInterface::GetAnimation(uint32_t handle) const {
  const Kovan_Animation_Player* player = FindPlayer(handle);
  return player != nullptr ? player->GetTemplateHash() : 0;
}

float Kovan_Animation_AnimInterface::GetTime(uint32_t handle) const {
  const Kovan_Animation_Player* player = FindPlayer(handle);
  return player != nullptr ? player->GetRawTime() : 0.0f;
}

void Kovan_Animation_AnimInterface::SetTime(float time, uint32_t handle) {
  if (Kovan_Animation_Player* player = FindPlayer(handle)) player->SetTime(time, true);
}

float Kovan_Animation_AnimInterface::GetDuration(uint32_t handle) const {
  const Kovan_Animation_Player* player = FindPlayer(handle);
  return player != nullptr ? player->GetDuration() : 0.0f;
}

void Kovan_Animation_AnimInterface::SetDuration(float seconds, uint32_t handle) {
  if (Kovan_Animation_Player* player = FindPlayer(handle)) player->SetDuration(seconds);
}

void Kovan_Animation_AnimInterface::SetSpeed(float speed, uint32_t handle) {
  if (Kovan_Animation_Player* player = FindPlayer(handle)) player->SetSpeed(m_pxOwner->GetHierarchy(0), speed);
}

void Kovan_Animation_AnimInterface::SetStartOffset(float seconds, uint32_t handle) {
  if (Kovan_Animation_Player* player = FindPlayer(handle)) player->SetStartOffset(seconds);
}

float Kovan_Animation_AnimInterface::GetStartDelay(uint32_t handle) const {
  const Kovan_Animation_Player* player = FindPlayer(handle);
  return player != nullptr ? player->GetStartDelay() : 0.0f;
}

// An end before the start fraction is ignored and the old end stays: with a start of 0.4, 0.3 is
// dropped and 0.4 is accepted.
void Kovan_Animation_AnimInterface::SetEndFraction(float fraction, uint32_t handle) {
  Kovan_Animation_Player* player = FindPlayer(handle);
  if (player != nullptr && fraction >= player->GetStartFraction()) player->SetEndFraction(fraction);
}

float Kovan_Animation_AnimInterface::GetEndFraction(uint32_t handle) const {
  const Kovan_Animation_Player* player = FindPlayer(handle);
  return player != nullptr ? player->GetEndFraction() : 0.0f;
}

namespace {

// Accepts null so that the setters can pass the result of FindPlayer straight in.
void SetNodeFlag(Kovan_Animation_Player* player, uint32_t flag, bool on) {
  if (player != nullptr) player->m_uFlags = on ? player->m_uFlags | flag : player->m_uFlags & ~flag;
}

}  // namespace

void Kovan_Animation_AnimInterface::SetLoop(bool on, uint32_t handle) {
  SetNodeFlag(FindPlayer(handle), kKovanNodeLooped, on);
}

bool Kovan_Animation_AnimInterface::IsLooping(uint32_t handle) const {
  const Kovan_Animation_Player* player = FindPlayer(handle);
  return player != nullptr && (player->m_uFlags & kKovanNodeLooped) != 0;
}

void Kovan_Animation_AnimInterface::SetMirrored(bool on, uint32_t handle) {
  SetNodeFlag(FindPlayer(handle), kKovanNodeMirrored, on);
}

bool Kovan_Animation_AnimInterface::IsMirrored(uint32_t handle) const {
  const Kovan_Animation_Player* player = FindPlayer(handle);
  return player != nullptr && (player->m_uFlags & kKovanNodeMirrored) != 0;
}

void Kovan_Animation_AnimInterface::SetRemoveWhenFinished(bool on, uint32_t handle) {
  SetNodeFlag(FindPlayer(handle), kKovanNodeRemoveWhenFinished, on);
}

void Kovan_Animation_AnimInterface::SetPriority(uint32_t handle, uint32_t priority) {
  if (Kovan_Animation_Player* player = FindPlayer(handle)) player->m_uPriority = priority;
}

void Kovan_Animation_AnimInterface::Pause(bool pause, uint32_t handle) {
  Kovan_Animation_Player* player = FindPlayer(handle);
  // Acts only when the paused state would change. A finished player is not a stopped one, so
  // Pause(false) returns here and does not set it playing again.
  if (player == nullptr || (player->GetState() == kKovanPlayerStopped) == pause) return;
  player->RequestState(pause ? kKovanPlayerStopped : kKovanPlayerPlaying);
}

bool Kovan_Animation_AnimInterface::IsPaused(uint32_t handle) const {
  const Kovan_Animation_Player* player = FindPlayer(handle);
  return player != nullptr && player->GetState() == kKovanPlayerStopped;
}

// A missing player counts as finished, so code that polls a handle still sees the end after the
// player was removed.
bool Kovan_Animation_AnimInterface::IsFinished(uint32_t handle) const {
  const Kovan_Animation_Player* player = FindPlayer(handle);
  return player == nullptr || player->GetState() == kKovanPlayerFinished;
}

// A missing player reports 1 rather than 0, so a result of 0 means that the player exists.
uint32_t Kovan_Animation_AnimInterface::GetPlayerEventFlags(uint32_t handle) const {
  const Kovan_Animation_Player* player = FindPlayer(handle);
  return player != nullptr ? player->GetEventFlags() : 1u;
}

// The result 0 covers a missing player, a missing next transition and a true weight of 0.
float Kovan_Animation_AnimInterface::GetWeight(uint32_t handle) const {
  const Kovan_Animation_Player* player = FindPlayer(handle);
  const Kovan_Animation_Transition* next = player != nullptr ? player->GetNextTransition() : nullptr;
  return next != nullptr ? next->m_fWeight : 0.0f;
}

// The handle goes to the owner as it is, without the fallback from 0 to the last handle that
// FindPlayer adds; Stop does the same.
void Kovan_Animation_AnimInterface::SetWeight(uint32_t handle, float weight) {
  Kovan_Animation_Player* player = m_pxOwner->FindPlayer(handle);
  Kovan_Animation_Transition* previous = player != nullptr ? player->GetPreviousTransition() : nullptr;
  if (previous != nullptr) previous->m_fWeight = weight;
}

bool Kovan_Animation_AnimInterface::Stop(uint32_t handle) { return m_pxOwner->RemoveAnimation(handle); }

// Priority 0 is where PlayWeighted and PlayLayered start their players; a player moved to 0 with
// SetPriority is removed as well.
void Kovan_Animation_AnimInterface::StopLayers() { m_pxOwner->RemovePlayersOfPriority(0); }

uint32_t Kovan_Animation_AnimInterface::GetEventFlags() const { return m_pxOwner->GetEventFlags(); }

bool Kovan_Animation_AnimInterface::GetRootTransform(Kovan_Vector3* position, Kovan_Quaternion* rotation) const {
  // The owner's part bounds are updated before the root is read, here and in the two motion
  // getters, so these const methods still call a non-const update on the owner.
  m_pxOwner->UpdatePartBounds();
  return m_pxOwner->Root().GetRootTransform(position, rotation);
}

bool Kovan_Animation_AnimInterface::GetRootLinearMotion(Kovan_Vector3* velocity) const {
  m_pxOwner->UpdatePartBounds();
  return m_pxOwner->Root().GetRootLinearMotion(velocity);
}

bool Kovan_Animation_AnimInterface::GetRootAngularMotion(Kovan_Vector3* axis, float* speed) const {
  m_pxOwner->UpdatePartBounds();
  return m_pxOwner->Root().GetRootAngularMotion(axis, speed);
}
