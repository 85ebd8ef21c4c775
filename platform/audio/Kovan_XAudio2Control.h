#pragma once
// The test control surface of the voice graph: the output device it reports, faults to
// force, and how time passes. Paced (the default), the mixing thread runs blocks at the
// real clock's rate and hands them to the sink (the default sink discards them; a real
// device backend installs its own). Stepped, the thread mixes only when a test asks for N
// frames and the output is kept in the capture buffer. One process-wide instance;
// Kovan_XAudio2Control_Reset puts it back to its defaults.

#include <cstdint>
#include <vector>

class Kovan_XAudio2Engine;

enum class Kovan_XAudio2Fault : uint32_t {
  CreateEngine,
  Initialize,
  CreateMasteringVoice,
  CreateSourceVoice,
  CreateSubmixVoice,
  CreateReverb,
  Start,
  Count
};

// Where the mastering voice's blocks go: interleaved frames of the device's channels.
using Kovan_XAudio2Sink = void (*)(void* context, const float* samples, uint32_t frames, uint32_t channels,
                                   uint32_t sampleRate);

// SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT and the 5.1 mask with the back pair.
inline constexpr uint32_t kKovanSpeakerStereo = 0x3;
inline constexpr uint32_t kKovanSpeaker51 = 0x3F;

// The device the next engine reports (stereo at 48000 Hz by default).
void Kovan_XAudio2Control_SetDevice(uint32_t channels, uint32_t channelMask, uint32_t sampleRate);
// Makes every call of that kind fail (after `skip` more successes) until cleared.
void Kovan_XAudio2Control_ForceFailure(Kovan_XAudio2Fault fault, bool fail, uint32_t skip = 0);
// True once when a forced fault fires; used by the graph itself.
bool Kovan_XAudio2Control_ShouldFail(Kovan_XAudio2Fault fault);
// Stepped mode with the capture sink (tests), or paced mode with the installed sink.
void Kovan_XAudio2Control_SetStepped(bool stepped);
bool Kovan_XAudio2Control_IsStepped();
// Has the mixing thread of the live engine mix `frames` frames and waits until it has.
// Does nothing without an engine or outside stepped mode.
void Kovan_XAudio2Control_Step(uint32_t frames);
// Interleaved samples the capture sink has kept since the last clear.
std::vector<float> Kovan_XAudio2Control_TakeCapture();
void Kovan_XAudio2Control_ClearCapture();
// The sink of paced mode (null: discard). Once this returns, the sink replaced is not
// running and is never called again. A sink must not call this surface.
void Kovan_XAudio2Control_SetSink(Kovan_XAudio2Sink sink, void* context);
// The engine alive now, or null.
Kovan_XAudio2Engine* Kovan_XAudio2Control_GetEngine();
void Kovan_XAudio2Control_Reset();

// Used by the graph.
struct Kovan_XAudio2DeviceConfig {
  uint32_t channels = 2;
  uint32_t channelMask = kKovanSpeakerStereo;
  uint32_t sampleRate = 48000;
};
Kovan_XAudio2DeviceConfig Kovan_XAudio2Control_GetDevice();
void Kovan_XAudio2Control_Deliver(const float* samples, uint32_t frames, uint32_t channels, uint32_t sampleRate);
void Kovan_XAudio2Control_SetEngine(Kovan_XAudio2Engine* engine);
