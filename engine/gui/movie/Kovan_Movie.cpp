/*
 * Keeps a list of live movies, reads and decodes their files, moves each one's position by real
 * time and puts the frame at that position into a Direct3D 9 texture. Control runs from create to
 * open to play; after that, updating changes the position, state and sound, and copying turns the
 * position into pixels, so an update should come before the copy in each frame. The module state
 * holds the list, hooks, frame steps and report log. The blocking player drives these same calls
 * from a loop of its own. Every deletion goes through one function, which first takes the movie
 * off the list.
 */
#include "engine/gui/movie/Kovan_Movie.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <new>

#include "engine/app/Kovan_PlatformWindow.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/app/input/Kovan_InputState.h"
#include "engine/app/log/Kovan_CountedLog.h"
#include "engine/audio/Kovan_SoundManager.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/locale/Kovan_Language.h"
#include "engine/files/Kovan_File.h"
#include "engine/files/text/Kovan_Subtitles.h"
#include "engine/gui/movie/Kovan_MovieSlots.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_Shaders.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "platform/process/Kovan_ProcessSignals.h"

namespace {

constexpr char16_t kDebugInfoVarName[] = u"FMV.DisplayDebugInfo";
// Opaque black as alpha, red, green, blue; it fills new pixel buffers and clears the back buffer.
constexpr uint32_t kBlack = 0xFF000000u;
// The stage-0 texture alone, unlit.
constexpr int32_t kTextureOnlyCombine = 8;
// The flags must match the member order of QuadVertex. XYZRHW marks positions as already in screen
// space, so no transform is applied to them.
constexpr DWORD kQuadFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct QuadVertex {  // 28 bytes, as the fixed-function format reads them
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};

// The list owns its movies: Kovan_Movie_Create adds them and Destroy deletes them.
struct Module {
  std::vector<Kovan_Movie*> live;
  // True while the console variable is registered, so that registering and unregistering stay
  // paired.
  bool initialised = false;
  bool displayDebugInfo = false;
  Kovan_MovieSkipDelayHook skipDelay = nullptr;
  Kovan_MovieDestroyHook destroyHook = nullptr;
  // Kept as given, null entries included; ResolvedSteps fills the gaps in a copy.
  Kovan_MovieFrameSteps steps;
  Kovan_CountedLog log;
};

// A function-local static is built on the first call, so a caller never meets an unconstructed
// module, whatever the order of static initialisation.
Module& State() {
  static Module module;
  return module;
}

void Report(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  State().log.Report("movie: ", format, arguments);
  va_end(arguments);
}

// Open means a parsed file with at least one frame, whatever the state says. FrameAt relies on
// such a file, as it takes the frame count minus one.
bool IsOpen(const Kovan_Movie* movie) { return movie != nullptr && movie->m_xFile.GetFrameCount() > 0; }

// The order matters: the movie leaves the list first, the hook then gets a movie whose sound and
// texture are still there, and the slot lets go of the texture before its release. The pointer is
// dead afterwards.
void Destroy(Kovan_Movie* movie) {
  std::vector<Kovan_Movie*>& live = State().live;
  live.erase(std::remove(live.begin(), live.end(), movie), live.end());
  if (State().destroyHook != nullptr) State().destroyHook(movie);
  Kovan_MovieSound_Close(movie);
  // The slot is hidden only while it shows this movie's own texture, so a picture put there by
  // something else stays.
  if (movie->m_pxTexture != nullptr &&
      Kovan_MovieSlots_ShownTexture(movie->m_iTextureSlot) == movie->m_pxTexture)
    Kovan_MovieSlots_Hide(movie->m_iTextureSlot);
  if (movie->m_pxTexture != nullptr) movie->m_pxTexture->Release();
  delete movie;
}

// The whole file through the file layer; false with a reason.
bool ReadMovieFile(const char* path, std::vector<uint8_t>* bytes, std::string* error) {
  const int32_t file = Kovan_File_OpenRaw(path);
  if (file < 0) {
    *error = "cannot be opened";
    return false;
  }
  const uint32_t size = Kovan_File_GetSize(file);
  bytes->resize(size);
  // An empty file counts as read and is left for the parser to judge. A failed read still reaches
  // the close below, so the handle is given back on both paths.
  const bool read = size == 0 || Kovan_File_Read(file, bytes->data(), static_cast<int32_t>(size));
  Kovan_File_Close(file);
  if (!read) *error = "cannot be read";
  return read;
}

// One mip level, and 32 bits per pixel to match the decoded buffer. The managed pool lets the
// texture outlive a device reset without being made again. The movie holds the reference until
// Destroy.
bool CreateTexture(Kovan_Movie* movie) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return false;
  return device->CreateTexture(movie->m_uWidth, movie->m_uHeight, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED,
                               &movie->m_pxTexture, nullptr) == D3D_OK;
}

// A name that stays inside the movie folder and makes a path of at most 260 characters.
bool IsSafeName(const std::string& name) {
  // The 4 is the length of "FMV/": a name of 256 characters makes a path of 260 and passes, one of
  // 257 is refused.
  if (name.empty() || name.size() + 4 > kKovanMovieMaxPath) return false;
  // A leading slash or a colon anywhere could make the path absolute or name a drive.
  if (name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return false;
  size_t start = 0;
  // Checks the name part by part between slashes of either kind. "a/../b" splits into "a", ".."
  // and "b" and is refused, while "a..b" is one part and passes. After a trailing slash the last
  // part is empty, which is accepted.
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

// Each failure writes one report and returns false; Kovan_Movie_Open turns that into the failed
// state. Whatever was made before the failure stays with the movie until Destroy.
bool Load(Kovan_Movie* movie, const char* name) {
  if (!IsSafeName(name)) {
    Report("FMV/%.260s: refused: outside the movie folder or longer than %u characters", name,
           static_cast<uint32_t>(kKovanMovieMaxPath));
    return false;
  }
  movie->m_sFilePath = std::string("FMV/") + name;
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadMovieFile(movie->m_sFilePath.c_str(), &bytes, &error) || !movie->m_xFile.Parse(std::move(bytes), &error)) {
    Report("%s: %s", movie->m_sFilePath.c_str(), error.c_str());
    return false;
  }
  movie->m_uWidth = movie->m_xFile.GetWidth();
  movie->m_uHeight = movie->m_xFile.GetHeight();
  movie->m_fDuration = movie->m_xFile.GetDuration();
  movie->m_auPixels.assign(static_cast<size_t>(movie->m_uWidth) * movie->m_uHeight, kBlack);
  // A movie opened without a texture has nowhere to show, and counts as failed.
  if (movie->m_iTextureSlot == kKovanMovieNoTexture || !CreateTexture(movie)) {
    Report("%s: no texture of %u x %u", movie->m_sFilePath.c_str(), movie->m_uWidth, movie->m_uHeight);
    return false;
  }
  const char* reason = nullptr;
  if (!Kovan_MovieSound_Open(movie, &reason)) {
    Report("%s: %s", movie->m_sFilePath.c_str(), reason);
    return false;
  }
  return true;
}

// The aspect follows the widescreen setting, not the back buffer's pixels: without widescreen a
// 1280 x 1024 buffer still counts as 4:3.
float ScreenAspect() { return Kovan_RenderCamera_IsWidescreen() ? 16.0f / 9.0f : 4.0f / 3.0f; }

// The quad of a full-screen movie fitted to the back buffer and centred on it.
void PrepareFullScreenQuad(Kovan_Movie* movie) {
  // Set at once so that Play and Update prepare the quad a single time; the scaling mode must
  // therefore be chosen before the movie first plays.
  movie->m_bFullScreenQuadPrepared = true;
  Kovan_Render_ScreenQuad& quad = movie->m_xScreenQuad;
  quad.SetUVRect(0.0f, 0.0f, 1.0f, 1.0f);
  float width = static_cast<float>(movie->m_uWidth);
  float height = static_cast<float>(movie->m_uHeight);
  // A movie with a texture slot is not drawn over the back buffer, so its quad just takes the
  // movie's own size.
  if (movie->m_iTextureSlot != kKovanMovieFullScreen) {
    quad.SetRect(0.0f, 0.0f, width, height);
    return;
  }
  const float screenWidth = static_cast<float>(Kovan_PC_GetBackBufferWidth());
  const float screenHeight = static_cast<float>(Kovan_PC_GetBackBufferHeight());
  const float movieAspect = width / height;
  const float screenAspect = ScreenAspect();
  if (movie->m_uScalingMode == 0) {
    width = screenWidth, height = screenHeight;
  } else if (screenAspect < movieAspect) {
    // The movie is wider than the screen. For 1280 x 720 on a 1024 x 768 screen at 4:3, mode 2
    // gives about 1365 x 768, and the sides run off the screen.
    if (movie->m_uScalingMode == 2) {
      width = screenHeight / height * width, height = screenHeight;
    } else if (movie->m_uScalingMode == 1) {
      // The same movie in mode 1 becomes 1024 x 576, since 4:3 over 16:9 is 0.75 and 0.75 * 768 is
      // 576; bars of 96 are left above and below.
      width = screenWidth, height = screenAspect / movieAspect * screenHeight;
    } else {
      width = screenWidth, height = screenHeight;
    }
  } else {
    // Pillarboxed: the movie's share of the screen's width.
    width = movieAspect / screenAspect * screenWidth, height = screenHeight;
  }
  // The offset goes negative when the quad is wider than the screen, which crops both sides
  // equally: (1024 - 1365) / 2 is about -171. A 4:3 movie on a 1920 x 1080 widescreen is 1440 wide
  // and starts at 240.
  quad.SetRect((screenWidth - width) * 0.5f, (screenHeight - height) * 0.5f, width, height);
}

// Rounds down to the frame already begun: at 25 frames a second, 1.5 seconds gives 37.5 and so
// frame 37. The limit to the last frame matters at the very end, where position times rate reaches
// the frame count. The limit is applied before the cast, so the cast stays in range.
uint32_t FrameAt(const Kovan_Movie* movie, float seconds) {
  const double frame = std::floor(seconds * movie->m_xFile.GetFramesPerSecond());
  const uint32_t last = movie->m_xFile.GetFrameCount() - 1;
  return frame <= 0.0 ? 0 : static_cast<uint32_t>(std::min(frame, static_cast<double>(last)));
}

// The frame at the position decoded and uploaded, once per new frame.
bool UploadShownFrame(Kovan_Movie* movie) {
  const uint32_t frame = FrameAt(movie, movie->m_fPosition);
  // The decoded frame starts at -1, so the first call always decodes. A paused movie, or one
  // slower than the display, stops here and keeps its texture as it is.
  if (static_cast<int32_t>(frame) == movie->m_iDecodedFrame) return true;
  std::string error;
  if (!movie->m_xFile.DecodeFrame(frame, movie->m_auPixels.data(), &error)) {
    Report("%s: %s", movie->m_sFilePath.c_str(), error.c_str());
    // A frame that cannot be decoded ends the movie for good: CopyFrame ignores the failed state,
    // so the report is not repeated every frame.
    movie->m_uState = kKovanMovieFailed;
    return false;
  }
  D3DLOCKED_RECT locked{};
  if (movie->m_pxTexture->LockRect(0, &locked, nullptr, 0) != D3D_OK) return true;  // tried again next frame
  // Noted only after the lock succeeded; set any earlier, a failed lock would leave the old
  // picture up until the next new frame.
  movie->m_iDecodedFrame = static_cast<int32_t>(frame);
  for (uint32_t y = 0; y < movie->m_uHeight; ++y) {
    // Rows are copied one at a time because the pitch is in bytes and may be larger than width *
    // 4.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch);
    std::copy_n(movie->m_auPixels.data() + static_cast<size_t>(y) * movie->m_uWidth, movie->m_uWidth, row);
  }
  movie->m_pxTexture->UnlockRect(0);
  return true;
}

void DrawOverBackBuffer(const Kovan_Movie* movie) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  // Clears the whole target first, so the bars around a fitted quad are black.
  device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetAlphaTest(false);
  states.SetCullMode(0);
  states.SetDepthTest(false);
  states.SetDepthWrite(false);
  states.SetAlphaBlend(false);
  states.SetTextureCombine(kTextureOnlyCombine);
  // The address modes are set straight on the device, so they are read here and put back after the
  // draw for whoever uses stage 0 next.
  DWORD addressU = 0, addressV = 0;
  device->GetSamplerState(0, D3DSAMP_ADDRESSU, &addressU);
  device->GetSamplerState(0, D3DSAMP_ADDRESSV, &addressV);
  // Clamping keeps filtering at the quad's edges from mixing in texels of the opposite edge.
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  device->SetVertexShader(nullptr);
  device->SetPixelShader(nullptr);
  Kovan_PC_SetFixedFunctionFVF(kQuadFvf);
  device->SetTexture(0, movie->m_pxTexture);
  // Pre-transformed corners sit on pixel edges half a pixel before the centres.
  QuadVertex fan[4];
  for (int32_t i = 0; i < 4; ++i) {
    const Kovan_Render_ScreenQuadCorner& c = movie->m_xScreenQuad.corners[i];
    fan[i] = {c.x - 0.5f, c.y - 0.5f, 0.0f, 1.0f, 0xFFFFFFFFu, c.u, c.v};
  }
  // The four corners must run round the quad in order, since a fan builds both triangles from the
  // first corner.
  device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, fan, sizeof(QuadVertex));
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, addressU);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, addressV);
  // The texture was bound on the device directly, so the renderer must not rely on what it last
  // bound.
  Kovan_PC_MarkTexturesStale();
}

// The speed the movie should run at this frame.
float TargetSpeed(const Kovan_Movie* movie) {
  // For a movie with its own speed the target equals the stored speed, so FollowSpeed does
  // nothing. For one that follows the game, a speed set by a caller lasts until the next update.
  return movie->m_bFollowGameSpeed ? Kovan_Time_GetTimeScale() : movie->m_fSpeed;
}

// Acts only on a change. A time scale going from 1 to 0 pauses the movie, from 0 back to 1 resumes
// it, and from 1 to 0.5 just changes the speed. A movie paused by its owner stays paused while the
// time scale holds still.
void FollowSpeed(Kovan_Movie* movie) {
  const float target = TargetSpeed(movie);
  if (target == movie->m_fSpeed) return;
  if (target != 0.0f && movie->m_uState == kKovanMoviePaused) {
    Kovan_Movie_Play(movie);
  } else if (target == 0.0f) {
    Kovan_Movie_Pause(movie);
  } else {
    Kovan_Movie_SetSpeed(movie, target);
  }
  movie->m_fSpeed = target;
}

// The rate divisor's factor for a speed: slower speeds divide the rate by a whole number,
// faster ones keep it.
float SpeedFactor(float speed) {
  // Written as a negated test so that a NaN speed also gives 1, and the division below never sees
  // zero.
  if (!(speed > 0.0f) || speed >= 1.0f) return 1.0f;
  // 0.5 gives 2 and 0.3 gives 3, but 0.4 also gives 2 and 0.7 gives 1, so speeds between the whole
  // divisors run faster than asked.
  return std::trunc(1.0f / speed);
}

// A movie keeps to the real time, not to the game frame's limited time: a frame that came
// late moves the position on by all of its length, and the frames between are skipped.
// True when the movie looped.
bool Advance(Kovan_Movie* movie) {
  movie->m_fPosition += Kovan_Time_GetClock().realFrameTime / SpeedFactor(movie->m_fSpeed);
  if (movie->m_fPosition < movie->m_fDuration) return false;
  if ((movie->m_uFlags & kKovanMovieFlagLoop) != 0) {
    // Keeps the overshoot: 10.1 seconds into a 10 second movie continues at 0.1. The remainder
    // also covers a frame longer than the whole movie.
    movie->m_fPosition = std::fmod(movie->m_fPosition, movie->m_fDuration);
    return true;
  }
  movie->m_fPosition = movie->m_fDuration;
  movie->m_uState = kKovanMovieFinished;
  return false;
}

bool IsSkipKeyPressed() {
  for (int32_t code : kKovanMovieSkipKeys)
    if (Kovan_Input_WasKeyPressed(code)) return true;
  return false;
}

bool PumpWindowMessages() {
  Kovan_Platform_PumpMessages();
  return Kovan_Process_IsQuitRequested();
}

// The steps with the engine's own in place of every null entry.
Kovan_MovieFrameSteps ResolvedSteps() {
  // Works on a copy taken when a full-screen movie starts, so steps set while it plays take effect
  // with the next one.
  Kovan_MovieFrameSteps steps = State().steps;
  if (steps.m_pfnStepClock == nullptr) steps.m_pfnStepClock = Kovan_Time_UpdateFrame;
  if (steps.m_pfnUpdateAudio == nullptr) steps.m_pfnUpdateAudio = Kovan_Audio_Update;
  if (steps.m_pfnPumpMessages == nullptr) steps.m_pfnPumpMessages = PumpWindowMessages;
  if (steps.m_pfnBeginInput == nullptr) steps.m_pfnBeginInput = Kovan_Input_BeginFrame;
  return steps;
}

// The back buffer black, as an opaque quad over all of it would leave it: a clear of the
// target, where the quad would shade every pixel (most of a movie frame's time in an
// unoptimised build), after the batches queued before it.
void DrawBlackScreen() {
  Kovan_PC_FlushAllBatches();
  if (IDirect3DDevice9* device = Kovan_PC_GetD3DDevice()) device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
}

}  // namespace

// Calling it again does nothing, which lets Kovan_Movie_Update call it every frame.
void Kovan_Movie_Init() {
  Module& module = State();
  if (module.initialised) return;
  module.initialised = true;
  Kovan_Console_RegisterBoolVar(kDebugInfoVarName, &module.displayDebugInfo, 0, 0);
}

// Destroy removes its movie from the list, so the loop looks at the list afresh each time instead
// of holding an iterator.
void Kovan_Movie_Shutdown() {
  while (!State().live.empty()) Destroy(State().live.back());
}

// Hooks and frame steps stay set. With the flag cleared, the next Kovan_Movie_Update registers the
// variable again.
void Kovan_Movie_Reset() {
  Kovan_Movie_Shutdown();
  if (!State().initialised) return;
  State().initialised = false;
  Kovan_Console_UnregisterVarByName(kDebugInfoVarName, false);
}

Kovan_Movie* Kovan_Movie_Create() {
  auto* movie = new (std::nothrow) Kovan_Movie;
  if (movie == nullptr) return nullptr;
  // By default the subtitles follow the movie's position; an owner may put another callback here.
  movie->m_pfnProgress = Kovan_Subtitles_DrawAt;
  movie->m_uState = kKovanMovieCreated;
  State().live.push_back(movie);
  return movie;
}

bool Kovan_Movie_Open(Kovan_Movie* movie, const char* name, int32_t textureSlot, int32_t soundTrack) {
  if (movie == nullptr || name == nullptr) return false;
  if (textureSlot != kKovanMovieNoTexture) {
    for (const Kovan_Movie* other : State().live) {
      // Relies on the order of the state values: created, released and failed movies do not hold a
      // slot. The full-screen slot is compared like the others, so one active movie at a time can
      // have it.
      const bool active = other->m_uState >= kKovanMovieResumeAccepted && other->m_uState <= kKovanMovieFinished;
      if (other != movie && active && other->m_iTextureSlot == textureSlot) {
        movie->m_uState = kKovanMovieFailed;
        return false;
      }
    }
  }
  movie->m_iTextureSlot = textureSlot;
  movie->m_iSoundTrack = soundTrack;
  movie->m_uState = Load(movie, name) ? kKovanMovieReady : kKovanMovieFailed;
  return movie->m_uState == kKovanMovieReady;
}

bool Kovan_Movie_Play(Kovan_Movie* movie) {
  if (movie == nullptr) return false;
  switch (movie->m_uState) {
    case kKovanMovieNone:
    case kKovanMovieCreated:
      return false;
    case kKovanMovieResumeAccepted:
      movie->m_bResumeRequested = true;
      return true;
    case kKovanMovieReady:
      // A ready movie needs its quad before it starts; from there it goes the same way as a paused
      // one.
      if (!movie->m_bFullScreenQuadPrepared) PrepareFullScreenQuad(movie);
      movie->m_bResumeRequested = false;
      [[fallthrough]];
    case kKovanMoviePaused:
      movie->m_uState = kKovanMoviePlaying;
      Kovan_MovieSound_SetPlaying(movie, true);
      return true;
    // Playing, finished, released and failed movies are left as they are, so true does not prove
    // that the movie is running.
    default:
      return true;
  }
}

bool Kovan_Movie_Pause(Kovan_Movie* movie) {
  if (!IsOpen(movie)) return false;
  movie->m_uState = kKovanMoviePaused;
  Kovan_MovieSound_SetPlaying(movie, false);
  return true;
}

// Only stores the value; Advance reads it through SpeedFactor. Stopping a movie is the work of
// Kovan_Movie_Pause, as SpeedFactor gives 1 for a speed of 0.
void Kovan_Movie_SetSpeed(Kovan_Movie* movie, float speed) {
  if (movie != nullptr) movie->m_fSpeed = speed;
}

float Kovan_Movie_GetPosition(const Kovan_Movie* movie) { return IsOpen(movie) ? movie->m_fPosition : 0.0f; }

bool Kovan_Movie_Seek(Kovan_Movie* movie, float seconds) {
  if (!IsOpen(movie)) return false;
  const double rate = movie->m_xFile.GetFramesPerSecond();
  const double last = movie->m_xFile.GetFrameCount() - 1.0;
  // At 25 frames a second, 1.49 seconds is 37.25 and becomes frame 37, so the position is set to
  // 1.48. The sound restarts from the same frame number, which keeps the two together. The state
  // is not changed.
  const double frame = std::clamp(std::round(seconds * rate), 0.0, last);
  movie->m_fPosition = static_cast<float>(frame / rate);
  Kovan_MovieSound_RestartAt(movie, static_cast<uint32_t>(frame));
  return true;
}

bool Kovan_Movie_AddEmitter(Kovan_Movie* movie, float x, float y, float z, float innerDistance,
                            float outerDistance) {
  if (movie == nullptr || movie->m_xAudio.m_axEmitters.size() >= kKovanMovieMaxEmitters) return false;
  movie->m_xAudio.m_axEmitters.push_back({x, y, z, innerDistance, outerDistance});
  return true;
}

void Kovan_Movie_Release(Kovan_Movie* movie, bool atOnce) {
  // Only a live movie is touched: one destroyed before is no longer in the list.
  const std::vector<Kovan_Movie*>& live = State().live;
  // The list is searched by address before the state is read; the order of the two tests matters.
  // A movie already marked released is left to its next update, even when atOnce is true.
  if (std::find(live.begin(), live.end(), movie) == live.end() || movie->m_uState == kKovanMovieReleased) return;
  if (atOnce) {
    Destroy(movie);
  } else {
    movie->m_uState = kKovanMovieReleased;
  }
}

void Kovan_Movie_Update(Kovan_Movie* movie) {
  // Tested before the once-per-frame check, so a release takes effect even if the movie was
  // already updated this frame. The caller must not use the pointer afterwards.
  if (movie->m_uState == kKovanMovieReleased) {
    Destroy(movie);
    return;
  }
  const uint32_t frame = Kovan_Time_GetClock().frameCount;
  if (movie->m_uUpdatedFrame == frame) return;
  movie->m_uUpdatedFrame = frame;
  if (movie->m_uState == kKovanMovieReady) {
    if (!movie->m_bFullScreenQuadPrepared) PrepareFullScreenQuad(movie);
    if (movie->m_bResumeRequested) Kovan_Movie_Play(movie);
  }
  Kovan_MovieSound_StartEmitters(movie);
  // Must come before the state test below, because this is what brings a paused movie back when
  // the game's time runs again.
  FollowSpeed(movie);
  Kovan_MovieSound_TakePlayed(movie);
  if (movie->m_uState != kKovanMoviePlaying) return;
  const bool looped = Advance(movie);
  // Sound is fed up to the frame of the new position; the loop flag tells it that the frame number
  // went back to the start.
  Kovan_MovieSound_FeedTo(movie, FrameAt(movie, movie->m_fPosition), looped);
}

void Kovan_Movie_CopyFrame(Kovan_Movie* movie) {
  if (movie->m_uState != kKovanMoviePlaying && movie->m_uState != kKovanMoviePaused) return;
  if (!UploadShownFrame(movie)) return;
  // Slots below 0 are not real slots. A slot that already shows a texture is left alone.
  if (movie->m_iTextureSlot >= 0 && Kovan_MovieSlots_ShownTexture(movie->m_iTextureSlot) == nullptr)
    Kovan_MovieSlots_Show(movie->m_iTextureSlot, movie->m_pxTexture);
  if (movie->m_iTextureSlot == kKovanMovieFullScreen) DrawOverBackBuffer(movie);
  // Called on every copy, also while paused or when the frame did not change; its result is not
  // used.
  if (movie->m_pfnProgress != nullptr) movie->m_pfnProgress(movie->m_fPosition);
}

void Kovan_Movie_Update() {
  Kovan_Movie_Init();
  // A copy: an update may delete its movie.
  const std::vector<Kovan_Movie*> movies = State().live;
  for (Kovan_Movie* movie : movies) Kovan_Movie_Update(movie);
}

// Walks the live list itself, so a progress callback must not create a movie or destroy one at
// once.
void Kovan_Movie_DrawOverlays() {
  for (Kovan_Movie* movie : State().live) Kovan_Movie_CopyFrame(movie);
}

int32_t Kovan_Movie_GetLiveCount() { return static_cast<int32_t>(State().live.size()); }

void Kovan_Movie_SetSkipDelayHook(Kovan_MovieSkipDelayHook hook) { State().skipDelay = hook; }
void Kovan_Movie_SetDestroyHook(Kovan_MovieDestroyHook hook) { State().destroyHook = hook; }

void Kovan_Movie_SetFrameSteps(const Kovan_MovieFrameSteps* steps) {
  State().steps = steps != nullptr ? *steps : Kovan_MovieFrameSteps{};
}

bool Kovan_Movie_PlayFullScreen(const char* name, int track, float skipAfterSeconds, int mode, bool loop) {
  Kovan_Movie* movie = Kovan_Movie_Create();
  if (movie == nullptr) return false;
  if (State().skipDelay != nullptr) skipAfterSeconds = State().skipDelay(name, skipAfterSeconds);
  if (track == kKovanMovieCurrentLanguageTrack) track = Kovan_Language_GetCurrent();
  // The movie keeps its own speed, so a stopped or slowed game clock does not hold it up.
  movie->m_bFollowGameSpeed = false;
  // Has to be set before Play, which builds the quad from it.
  movie->m_uScalingMode = static_cast<uint32_t>(mode);
  if (loop) movie->m_uFlags |= kKovanMovieFlagLoop;
  const Kovan_MovieFrameSteps steps = ResolvedSteps();
  bool skipping = false;
  for (;;) {
    // The clock must step first: a movie moves on once per frame count, so without a new count the
    // update below would return early.
    steps.m_pfnStepClock();
    steps.m_pfnUpdateAudio(kKovanAudioUpdateAll);
    // Leaving here, or on the skip below, happens before the render frame begins, so no frame is
    // left open.
    if (steps.m_pfnPumpMessages()) break;
    steps.m_pfnBeginInput();
    // A skip key pressed once the skip time has passed ends the movie as soon as every
    // key is up again, so the release does not reach whatever runs next.
    if (!skipping && IsSkipKeyPressed() && Kovan_Movie_GetPosition(movie) >= skipAfterSeconds) skipping = true;
    if (skipping && !Kovan_Input_AnyKeyDown()) break;
    Kovan_Render_BeginFrame();
    DrawBlackScreen();
    Kovan_Movie_Update();
    // Opened inside the loop, in a frame already cleared to black. It happens once, since opening
    // moves the movie out of the created state whether it succeeds or not.
    if (movie->m_uState == kKovanMovieCreated && Kovan_Movie_Open(movie, name, kKovanMovieFullScreen, track))
      Kovan_Movie_Play(movie);
    Kovan_Movie_CopyFrame(movie);
    // Noted here but acted on after EndFrame, so the last frame is closed too.
    const bool ended = movie->m_uState == kKovanMovieFinished || movie->m_uState == kKovanMovieFailed;
    Kovan_Render_EndFrame();
    if (ended) break;
  }
  // Read before the release deletes the movie. A skip or a quit still counts as played; only the
  // failed state gives false.
  const bool played = movie->m_uState != kKovanMovieFailed;
  Kovan_Movie_Release(movie, true);
  return played;
}

int32_t Kovan_Movie_GetReportCount() { return State().log.GetCount(); }
void Kovan_Movie_SetReportsQuiet(bool quiet) { State().log.SetQuiet(quiet); }
