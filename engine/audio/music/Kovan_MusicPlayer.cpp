/*
 * Plays one track as a set of layer streams that are opened, started and replaced together.
 * SetTrack or SetTrackAt opens the current set and Start lets it sound; Update then follows the
 * bars, opens a next set shortly before the loop end and swaps it in. The current voices are the
 * ones heard, while the next ones wait silently for Swap. A handle of -1 stands for a layer
 * without a voice. Once a player that no longer loops runs out, it marks itself finished and
 * leaves its removal to the owner.
 */
#include "engine/audio/music/Kovan_MusicPlayer.h"

#include <cmath>

#include "engine/audio/Kovan_AudioReport.h"
#include "engine/audio/streaming/Kovan_StreamingSounds.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/audio/voice/Kovan_SoundVoice.h"
#include "engine/core/Kovan_Hash.h"

namespace {

// The next pass is opened this long before the loop end.
constexpr float kPrepareAhead = 3.0f;

void StopAll(int32_t (&voices)[kKovanMusicLayers]) {
  for (int32_t& voice : voices) {
    if (voice != -1) Kovan_Sound_StopVoice(&voice);
  }
}

// One pending layer holds back the whole set, which keeps the layers in step. A handle without a
// voice does not count as starting.
bool AnyStarting(const int32_t (&voices)[kKovanMusicLayers]) {
  for (int32_t handle : voices) {
    const Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(handle);
    if (voice != nullptr && voice->IsStartPending()) return true;
  }
  return false;
}

}  // namespace

float Kovan_MusicPlayer::StartSeconds() const {
  if (m_iStartPoint == kKovanMusicFromLoopStart) return m_pxTrack->m_fLoopStart;
  if (m_iStartPoint == kKovanMusicFromLoopEnd) return m_pxTrack->m_fLoopEnd;
  return 0.0f;
}

void Kovan_MusicPlayer::OpenLayers(int32_t (&voices)[kKovanMusicLayers], float seconds) const {
  for (int32_t i = 0; i < kKovanMusicLayers; ++i) {
    const std::string& layer = m_pxTrack->m_asLayers[i];
    // A layer without a name still takes its slot, so voice i keeps matching level i.
    voices[i] = layer.empty()
                    ? -1
                    : Kovan_Sound_PlayStream(Kovan_Hash_NameNoCase(layer.c_str()), false, true, seconds, 0);
  }
}

bool Kovan_MusicPlayer::SetTrack(const Kovan_MusicTrack* track) {
  // A bar without length is refused because SnapToBar divides by it.
  if (track == nullptr || track->BarLength() <= 0.0f) return false;
  m_pxTrack = track;
  OpenLayers(m_aiCurrent, StartSeconds());
  return true;
}

bool Kovan_MusicPlayer::SetTrackAt(const Kovan_MusicTrack* track, float seconds) {
  if (track == nullptr || track->BarLength() <= 0.0f) return false;
  m_pxTrack = track;
  OpenLayers(m_aiCurrent, seconds);
  return true;
}

void Kovan_MusicPlayer::SendLevels(float musicVolume) const {
  for (int32_t i = 0; i < kKovanMusicLayers; ++i) {
    if (Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(m_aiCurrent[i])) {
      // The three factors multiply: a level of 0.5, a track volume of 0.8 and a music volume of
      // 0.5 give 0.2.
      voice->SetVolume(m_afLevels[i] * m_pxTrack->m_fVolume * musicVolume);
    }
  }
}

void Kovan_MusicPlayer::SnapToBar() {
  const float bar = m_pxTrack->BarLength();
  // Rounds to the nearest bar: with bars of 2 s, 4.9 s gives 4 and 5.2 s gives 6.
  m_fBarPosition = std::floor((GetPlayPosition() + bar * 0.5f) / bar) * bar;
}

void Kovan_MusicPlayer::Start(float musicVolume) {
  if (m_bStarted != 0 || m_pxTrack == nullptr) return;
  // Levels go out before the voices play, so the first moment is not heard at another volume.
  SendLevels(musicVolume);
  for (int32_t handle : m_aiCurrent) {
    if (Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(handle)) {
      voice->SetPausable(0);
      voice->Play();
    }
  }
  SnapToBar();
  m_bStarted = 1;
  Kovan_Audio_Report("music \"" + m_pxTrack->m_sName + "\" starts at " + std::to_string(GetPlayPosition()) + " s");
}

void Kovan_MusicPlayer::PrepareNext(float startSeconds) {
  // While a next set exists a second call is ignored, since opening again would overwrite its
  // handles.
  if (m_iNextState != kKovanMusicNoNext || m_pxTrack == nullptr) return;
  m_iNextState = kKovanMusicNextOpening;
  m_fNextStart = startSeconds;
  OpenLayers(m_aiNext, startSeconds);
}

void Kovan_MusicPlayer::Swap(float musicVolume) {
  if (m_iNextState != kKovanMusicNextReady) return;
  // The old voices are stopped while their handles are still known; the copy below replaces them.
  StopAll(m_aiCurrent);
  for (int32_t i = 0; i < kKovanMusicLayers; ++i) {
    m_aiCurrent[i] = m_aiNext[i];
    m_aiNext[i] = -1;
  }
  SendLevels(musicVolume);
  for (int32_t handle : m_aiCurrent) {
    if (Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(handle)) {
      voice->SetPausable(0);
      voice->Play();
    }
  }
  m_iNextState = kKovanMusicNoNext;
  m_fNextStart = 0.0f;
  SnapToBar();
  // A pass that begins at the loop end is the outro and must not loop. With a loop end of 60 s, a
  // bar position of 59.5 or more turns looping off.
  if (m_fBarPosition >= m_pxTrack->m_fLoopEnd - 0.5f) m_bLooping = 0;
}

void Kovan_MusicPlayer::Stop() {
  StopAll(m_aiCurrent);
  StopAll(m_aiNext);
  m_pxTrack = nullptr;
  m_bStarted = m_bBarCrossed = m_bSwapPending = m_bStartWhenLoaded = 0;
  m_iNextState = kKovanMusicNoNext;
  m_bLooping = 1;
  m_iStartPoint = kKovanMusicFromBeginning;
  m_fBarPosition = -1.0f;
}

bool Kovan_MusicPlayer::IsStarting() const { return AnyStarting(m_aiCurrent); }

float Kovan_MusicPlayer::GetPlayPosition() const {
  // The layers run in step, so the first one with a voice speaks for all.
  for (int32_t handle : m_aiCurrent) {
    if (const Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(handle)) return voice->GetPlayPosition();
  }
  return 0.0f;
}

void Kovan_MusicPlayer::SetPitch(float pitch) {
  for (int32_t handle : m_aiCurrent) {
    if (Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(handle)) voice->SetPitch(pitch);
  }
}

void Kovan_MusicPlayer::Update(float musicVolume) {
  m_bBarCrossed = 0;
  if (m_pxTrack == nullptr || IsStarting()) return;
  // Checked even before the player has started, because a restored player must have its next set
  // ready before it may start.
  if (m_iNextState == kKovanMusicNextOpening && !AnyStarting(m_aiNext)) m_iNextState = kKovanMusicNextReady;
  if (m_bStarted == 0) return;
  SendLevels(musicVolume);
  const float bar = m_pxTrack->BarLength();
  const float position = GetPlayPosition();
  // With bars of 2 s and the last bar at 4, a position of 6.01 crosses and moves the bar to 6. The
  // mark lasts for one update.
  m_bBarCrossed = position > m_fBarPosition + bar ? 1 : 0;
  if (m_bBarCrossed != 0) m_fBarPosition += bar;
  // A loop end of 60 s opens the next pass from 57 s on. A next set that is already there, such as
  // an outro, is left alone.
  if (m_iNextState == kKovanMusicNoNext && m_bLooping != 0 &&
      m_pxTrack->m_fLoopEnd <= position + kPrepareAhead) {
    PrepareNext(m_pxTrack->m_fLoopStart);
    m_bSwapPending = 1;
  }
  for (int32_t handle : m_aiCurrent) {
    const Kovan_SoundVoice* voice = Kovan_Sound_GetVoice(handle);
    if (voice == nullptr || voice->IsPlaying()) continue;
    m_bStarted = 0;
    if (m_bLooping == 0) m_bFinished = 1;
  }
  const bool ranOut = m_bSwapPending != 0 && m_iNextState != kKovanMusicNoNext && m_bStarted == 0;
  // The swap normally waits for a bar crossed at or past the loop end, so the next pass enters on
  // the beat. A ready set also goes in at once when the current streams have just ended.
  const bool atLoopEnd = m_bBarCrossed != 0 && m_iNextState == kKovanMusicNextReady && m_bSwapPending != 0 &&
                         position >= m_pxTrack->m_fLoopEnd;
  if ((ranOut || atLoopEnd) && m_iNextState == kKovanMusicNextReady) {
    Swap(musicVolume);
    m_bSwapPending = 0;
    // The loop above may have cleared this, though Swap has set the new voices playing.
    m_bStarted = 1;
  }
}
