#pragma once
// Movie playback. A movie plays one file "FMV/<name>" of the engine's movie format
// (Kovan_MovieFile.h), either full screen or into a texture of its own. Every live movie
// is in one list, advanced once per frame by Kovan_Movie_Update and copied into its
// texture when the frame is drawn. Kovan_Movie_PlayFullScreen is the blocking player of
// the logos and cutscene movies: it runs its own frame loop until the movie ends. Main
// thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui/movie/Kovan_MovieFile.h"
#include "engine/gui/movie/Kovan_MovieSound.h"
#include "engine/render/Kovan_Render_ScreenQuad.h"

class IDirect3DTexture9;

enum Kovan_MovieState : uint32_t {
  kKovanMovieNone = 0,
  kKovanMovieCreated = 1,
  kKovanMovieResumeAccepted = 2,
  kKovanMovieReady = 3,
  kKovanMoviePlaying = 4,
  kKovanMoviePaused = 5,
  kKovanMovieFinished = 6,  // the last frame shown, not looping
  kKovanMovieReleased = 7,
  kKovanMovieFailed = 8,
};

inline constexpr int32_t kKovanMovieFullScreen = -1;  // texture slot: drawn over the back buffer
inline constexpr int32_t kKovanMovieNoTexture = -2;   // texture slot: opened without a texture
inline constexpr uint32_t kKovanMovieFlagLoop = 1;
inline constexpr uint32_t kKovanMovieFlagNoSound = 2;
// The sound track that stands for the current language's track.
inline constexpr int32_t kKovanMovieCurrentLanguageTrack = 13;
// The input codes that skip a full-screen movie: Enter, Escape, Space, the primary mouse
// button and pad buttons 0 and 6.
inline constexpr int32_t kKovanMovieSkipKeys[] = {13, 27, 32, 425, 451, 457};

struct Kovan_Movie {
  int32_t m_iTextureSlot = kKovanMovieFullScreen;
  uint32_t m_uFlags = 0;
  uint32_t m_uState = kKovanMovieNone;
  uint32_t m_uId = 0;  // what its owner names it by (a level video's movie id)
  Kovan_Render_ScreenQuad m_xScreenQuad;  // full-screen placement
  uint32_t m_uScalingMode = 2;  // 0 stretch; 1 letterbox to the width; 2 fill the height
  bool m_bFollowGameSpeed = true;
  float m_fSpeed = 1.0f;
  bool (*m_pfnProgress)(float seconds) = nullptr;  // after each frame copy: the position
  bool m_bResumeRequested = false;
  std::string m_sFilePath;
  uint32_t m_uWidth = 0;
  uint32_t m_uHeight = 0;
  float m_fDuration = 0.0f;
  int32_t m_iSoundTrack = 0;  // the file's track of that index plays, when there is one
  bool m_bFullScreenQuadPrepared = false;
  int32_t m_iEngineVoice = -1;  // the voice the track plays on, -1 without sound
  bool m_bVoiceStarted = false;
  Kovan_MovieAudio m_xAudio;
  uint32_t m_uUpdatedFrame = 0xFFFFFFFFu;  // the clock's frame of the last update

  // The player's side: the file, the playback position, the decoded frame and the
  // texture it is copied into.
  Kovan_MovieFile m_xFile;
  float m_fPosition = 0.0f;
  int32_t m_iDecodedFrame = -1;
  std::vector<uint32_t> m_auPixels;
  IDirect3DTexture9* m_pxTexture = nullptr;
};

// Lifecycle lists: late init registers "FMV.DisplayDebugInfo" once; shutdown destroys
// every live movie; reset destroys them and unregisters the variable.
void Kovan_Movie_Init();
void Kovan_Movie_Shutdown();
void Kovan_Movie_Reset();

// A new movie in state 1, appended to the live list; null when it cannot be allocated.
Kovan_Movie* Kovan_Movie_Create();
// The longest path a movie's name may make, "FMV/" included.
inline constexpr size_t kKovanMovieMaxPath = 260;
// Opens "FMV/<name>" for the texture slot and sound track (Kovan_MovieSound.h tells how
// the track plays). False (state 8) when another live movie in states 2 to 6 uses the
// slot (not for -2), the name would leave the content root ("..", an absolute path) or
// make a path longer than 260 characters, the file is missing or broken, its sound
// chunks do not fit the ring, or the texture cannot be made; true in state 3.
bool Kovan_Movie_Open(Kovan_Movie* movie, const char* name, int32_t textureSlot, int32_t soundTrack);
// States 0 and 1: false. 2: a resume is remembered. 3: the full-screen quad is prepared
// and playback starts; 5: playback resumes (state 4). Others: true.
bool Kovan_Movie_Play(Kovan_Movie* movie);
// State 5; false for a movie that is not open.
bool Kovan_Movie_Pause(Kovan_Movie* movie);
// Speeds above 1 keep the normal speed (the divisor of the frame rate cannot drop below
// its own); below 1 the rate divides by trunc(1 / speed).
void Kovan_Movie_SetSpeed(Kovan_Movie* movie, float speed);
// Seconds played; 0 for a movie that is not open.
float Kovan_Movie_GetPosition(const Kovan_Movie* movie);
// Moves to the frame nearest `seconds`, at most the last; false for a movie not open.
bool Kovan_Movie_Seek(Kovan_Movie* movie, float seconds);
// A positional output of the movie's sound; called before opening. False past the
// fourth emitter.
bool Kovan_Movie_AddEmitter(Kovan_Movie* movie, float x, float y, float z, float innerDistance,
                            float outerDistance);
// Destroys the movie now, or with `atOnce` false marks it released (state 7) for the
// next update. Null, or a movie released before, is ignored.
void Kovan_Movie_Release(Kovan_Movie* movie, bool atOnce);
// One frame of the movie: deletion after release, the pending resume, the game speed and
// the advance of the position; a movie past its end without the loop flag finishes. A
// movie advances once per frame of the clock however many owners update it (the world's
// and the menus' updates both reach the movies of menu elements).
void Kovan_Movie_Update(Kovan_Movie* movie);
// States 4 and 5: the shown frame into the movie's texture (a movie with a texture slot
// shows it there from its first copy until it goes), and for a full-screen movie onto the
// back buffer; then the progress callback.
void Kovan_Movie_CopyFrame(Kovan_Movie* movie);
// Once per frame, from the game's update: starts the module when needed (the late init
// entry), then updates every live movie.
void Kovan_Movie_Update();
// From the game's draw: copies the frame of every live movie.
void Kovan_Movie_DrawOverlays();
int32_t Kovan_Movie_GetLiveCount();
// Told of every movie as it is destroyed, whoever destroys it (a release, the shutdown or
// reset lists), so that owners above forget it. Null removes it.
using Kovan_MovieDestroyHook = void (*)(const Kovan_Movie* movie);
void Kovan_Movie_SetDestroyHook(Kovan_MovieDestroyHook hook);
// Broken or missing movie files are reported as one line each ("movie: FMV/<name>:
// <reason>"); the count of reports, and quiet reports for tests that break files.
int32_t Kovan_Movie_GetReportCount();
void Kovan_Movie_SetReportsQuiet(bool quiet);

// The game's rule for how soon a full-screen movie may be skipped: (movie name, requested
// seconds) -> seconds. Null keeps the requested time.
using Kovan_MovieSkipDelayHook = float (*)(const char* name, float requestedSeconds);
void Kovan_Movie_SetSkipDelayHook(Kovan_MovieSkipDelayHook hook);

// The steps of the full-screen player's own frame loop. A null entry runs the engine's
// step: the frame clock, the audio update, the window pump (true when the process was
// asked to quit) and the input frame. Tests replace them to drive time and keys.
struct Kovan_MovieFrameSteps {
  void (*m_pfnStepClock)() = nullptr;
  void (*m_pfnUpdateAudio)(uint32_t flags) = nullptr;
  bool (*m_pfnPumpMessages)() = nullptr;
  void (*m_pfnBeginInput)() = nullptr;
};
// Null puts the engine's steps back.
void Kovan_Movie_SetFrameSteps(const Kovan_MovieFrameSteps* steps);

// Plays the named movie full screen until it ends, is skipped (a key after
// skipAfterSeconds, which the skip-delay hook may change) or the process is asked to
// quit; track 13 is the current language's sound track. False when the movie could not
// be played.
bool Kovan_Movie_PlayFullScreen(const char* name, int track, float skipAfterSeconds, int mode, bool loop);
