#pragma once
// One music player: a track's layers streaming in lock-step, the bar it stands on, and
// a second set of layer streams opened ahead of the loop end (the next loop pass or the
// outro) and swapped in on the bar boundary.

#include <cstdint>

#include "engine/audio/music/Kovan_MusicRecords.h"

enum Kovan_MusicStartPoint : int32_t {
  kKovanMusicFromLoopStart = 0,
  kKovanMusicFromLoopEnd = 1,
  kKovanMusicFromBeginning = 2,
};

enum Kovan_MusicNextState : int32_t {
  kKovanMusicNoNext = 0,
  kKovanMusicNextOpening = 1,
  kKovanMusicNextReady = 2,
};

class Kovan_MusicPlayer {
 public:
  ~Kovan_MusicPlayer() { Stop(); }
  // Opens the layers at the start point (a zero-length bar refuses the track: false).
  bool SetTrack(const Kovan_MusicTrack* track);
  // Opens the layers at a position of their own (a restored player).
  bool SetTrackAt(const Kovan_MusicTrack* track, float seconds);
  void Start(float musicVolume);
  void PrepareNext(float startSeconds);
  void Swap(float musicVolume);
  void Stop();
  void Update(float musicVolume);
  void SetPitch(float pitch);

  bool IsStarting() const;
  float GetPlayPosition() const;
  bool Plays(uint32_t trackHash) const { return m_pxTrack != nullptr && m_pxTrack->m_uNameHash == trackHash; }

  const Kovan_MusicTrack* m_pxTrack = nullptr;
  int32_t m_aiCurrent[kKovanMusicLayers] = {-1, -1, -1};
  int32_t m_aiNext[kKovanMusicLayers] = {-1, -1, -1};
  uint8_t m_bLooping = 1;
  uint8_t m_bStarted = 0;
  uint8_t m_bStartWhenLoaded = 0;
  float m_fBarPosition = -1.0f;
  uint8_t m_bBarCrossed = 0;
  int32_t m_iNextState = kKovanMusicNoNext;
  uint8_t m_bSwapPending = 0;
  float m_fNextStart = 0.0f;
  float m_afLevels[kKovanMusicLayers] = {1.0f, 1.0f, 1.0f};
  int32_t m_iStartPoint = kKovanMusicFromBeginning;
  uint8_t m_bFinished = 0;

 private:
  void OpenLayers(int32_t (&voices)[kKovanMusicLayers], float seconds) const;
  void SendLevels(float musicVolume) const;
  void SnapToBar();
  float StartSeconds() const;
};
