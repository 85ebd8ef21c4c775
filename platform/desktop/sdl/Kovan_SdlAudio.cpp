#if KOVAN_DESKTOP_SDL
#include "platform/desktop/sdl/Kovan_SdlAudio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/audio/Kovan_XAudio2Control.h"
#include "platform/desktop/Kovan_DesktopAudioRing.h"

namespace {

// The device asks for this many frames a time; the ring holds four such requests, so
// the sound lags the mix by at most about 85 ms at 48000 Hz.
constexpr Uint16 kDeviceFrames = 1024;
constexpr uint32_t kRingFrames = 4 * kDeviceFrames;
// The graph delivers 10 ms at a time: the device starts (and restarts after an under-run)
// once a request and one such block are buffered.
constexpr uint32_t kGraphBlocksPerSecond = 100;

// Process-wide, never freed: a block still in the sink when the device closes writes
// into memory that stays valid.
Kovan_DesktopAudioRing g_ring;
SDL_AudioDeviceID g_device = 0;

// SDL holds the device's lock while this runs; it copies and does nothing else.
void SDLCALL Pull(void* ring, Uint8* stream, int bytes) {
  auto* source = static_cast<Kovan_DesktopAudioRing*>(ring);
  const size_t frameBytes = size_t{source->GetChannels()} * sizeof(float);
  const size_t frames = static_cast<size_t>(bytes) / frameBytes;
  source->Read(reinterpret_cast<float*>(stream), static_cast<uint32_t>(frames));
  std::memset(stream + frames * frameBytes, 0, static_cast<size_t>(bytes) - frames * frameBytes);
}

bool OpenDevice() {
  const Kovan_XAudio2DeviceConfig graph = Kovan_XAudio2Control_GetDevice();
  if (graph.channels == 0 || graph.channels > 8 || graph.sampleRate == 0) {
    std::fprintf(stderr, "desktop: no sound device plays %u channels at %u Hz; the sound is not played\n",
                 graph.channels, graph.sampleRate);
    return false;
  }
  g_ring.Reset(graph.channels, graph.sampleRate, kRingFrames, kDeviceFrames + graph.sampleRate / kGraphBlocksPerSecond);
  SDL_AudioSpec wanted;
  SDL_zero(wanted);
  wanted.freq = static_cast<int>(graph.sampleRate);
  wanted.format = AUDIO_F32SYS;
  wanted.channels = static_cast<Uint8>(graph.channels);
  wanted.samples = kDeviceFrames;
  wanted.callback = Pull;
  wanted.userdata = &g_ring;
  SDL_AudioSpec obtained;
  g_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (g_device == 0) {
    std::fprintf(stderr, "desktop: cannot open the sound device (%s); the sound is not played\n", SDL_GetError());
    return false;
  }
  std::printf("desktop: sound plays through \"%s\" (%u channels at %u Hz)\n", SDL_GetCurrentAudioDriver(),
              graph.channels, graph.sampleRate);
  return true;
}

// libasound prints its own lines for every card it looks for and cannot find, before
// SDL gets to report the one failure; the program tells that in its own line. The
// library is looked up, not linked: where it is not installed there is nothing to hush.
// It stays loaded, so SDL's own load of it shares the handler set here.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
  static void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return;
  using SetErrorHandler = int (*)(decltype(&IgnoreAlsaError));
  auto set = reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
  if (set != nullptr) set(IgnoreAlsaError);
}

}  // namespace

bool Kovan_SdlAudio_Start() {
  if (g_device != 0) return true;
  SilenceAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "desktop: no sound device (%s); the sound is not played\n", SDL_GetError());
    return false;
  }
  // SDL's stand-in driver plays nothing: the same as having no device.
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver == nullptr || std::strcmp(driver, "dummy") == 0) {
    std::fprintf(stderr, "desktop: no sound device (audio driver \"%s\"); the sound is not played\n",
                 driver != nullptr ? driver : "none");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  if (!OpenDevice()) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Kovan_XAudio2Control_SetSink(&Kovan_DesktopAudioRing::Sink, &g_ring);
  SDL_PauseAudioDevice(g_device, 0);
  return true;
}

void Kovan_SdlAudio_Stop() {
  if (g_device == 0) return;
  Kovan_XAudio2Control_SetSink(nullptr, nullptr);
  SDL_CloseAudioDevice(g_device);
  g_device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // KOVAN_TRACE_SOUND=1 tells what went through the ring, so a run on a desktop shows
  // that the mix reached the device.
  if (std::getenv("KOVAN_TRACE_SOUND") != nullptr) {
    std::fprintf(stderr, "desktop: sound: %llu frames from the mix, %llu under-runs, %llu frames dropped\n",
                 static_cast<unsigned long long>(g_ring.GetWrittenFrames()),
                 static_cast<unsigned long long>(g_ring.GetUnderruns()),
                 static_cast<unsigned long long>(g_ring.GetDroppedFrames()));
  }
}

#endif  // KOVAN_DESKTOP_SDL
