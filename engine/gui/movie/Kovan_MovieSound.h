#pragma once
// A movie's sound. The chosen track is cut into one chunk per frame (Kovan_MovieFile);
// as each frame comes due its chunk is copied into a 512 KB ring and that part of the ring
// is queued on a format voice of the audio engine, which frees it again once played. A
// movie given emitters also sends the voice to one positional submix voice per emitter.
// A stereo track cannot be placed at emitters: such a movie is left to the movie's own
// output, which this platform does not mix; its state and volume are kept for the
// debug display and the tests.

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

struct Kovan_Movie;

inline constexpr uint32_t kKovanMovieRingSize = 0x80000;
// The voice graph sends a voice to at most four voices.
inline constexpr int32_t kKovanMovieMaxEmitters = 4;

struct Kovan_MovieEmitter {
  float m_fX = 0.0f, m_fY = 0.0f, m_fZ = 0.0f;
  float m_fInnerDistance = 0.0f, m_fOuterDistance = 0.0f;
};

struct Kovan_MovieAudio {
  bool m_bEngineAudio = false;      // the track plays through the ring on an engine voice
  bool m_bOwnOutput = false;        // the track is left to the movie's own output
  float m_fOwnOutputVolume = 0.0f;  // 0..32768, as the own output takes it
  int32_t m_iTrack = -1;
  uint32_t m_uTrackType = 0;
  std::vector<uint8_t> m_auTrackBuffer;  // one chunk, as large as the track's largest
  std::vector<uint8_t> m_auRing;
  uint32_t m_uReadOffset = 0;
  uint32_t m_uPending = 0;                  // bytes queued on the voice and not yet played
  std::deque<uint32_t> m_auQueuedParts;     // sizes of the queued parts, oldest first
  std::atomic<uint32_t> m_uPlayedParts{0};  // counted by the mixing thread
  // While a seek flushes the voice, the parts it drops are counted apart from played ones.
  std::atomic<bool> m_bFlushing{false};
  std::atomic<uint32_t> m_uDroppedParts{0};
  uint32_t m_uNextFrame = 0;                // the frame whose chunk is queued next
  bool m_bLoopPending = false;              // the movie looped: the chunks to its end come first
  std::vector<Kovan_MovieEmitter> m_axEmitters;
  std::vector<int32_t> m_aiEmitterVoices;
  bool m_bEmittersStarted = false;
};

// Chooses how the movie's track plays once its file is parsed: none (the no-sound flag, no
// such track, no audio engine), the own output (a stereo track with emitters) or the
// ring and an engine voice. False with a reason when the track's largest chunk does not
// fit the ring.
bool Kovan_MovieSound_Open(Kovan_Movie* movie, const char** reason);
// The emitters' submix voices, once, when the movie plays on an engine voice.
void Kovan_MovieSound_StartEmitters(Kovan_Movie* movie);
// Frees the ring's played parts.
void Kovan_MovieSound_TakePlayed(Kovan_Movie* movie);
// Queues the chunks of the frames from the next one up to `frame`; with `looped` first
// those to the last frame. A chunk waits while the ring has no room for it. The volume
// follows the master volume.
void Kovan_MovieSound_FeedTo(Kovan_Movie* movie, uint32_t frame, bool looped);
// After a seek: the sound queued for the old position is dropped (all but the part being
// played) and the next chunk is that of `frame`.
void Kovan_MovieSound_RestartAt(Kovan_Movie* movie, uint32_t frame);
// The sound follows the picture: started with the first play, paused and resumed with it.
void Kovan_MovieSound_SetPlaying(Kovan_Movie* movie, bool playing);
// Stops the voices; the ring goes with the movie.
void Kovan_MovieSound_Close(Kovan_Movie* movie);
