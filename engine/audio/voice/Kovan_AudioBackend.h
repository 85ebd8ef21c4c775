#pragma once
// The layer between the engine's sounds and the voice graph: the graph built at start
// (mastering voice, two environment submixes, two reverb submixes when the device rate
// allows), the pooled voice records and their handles, sample buffers in the
// "XAudio2Buffer" store, voice creation and release, and the per-frame step.

#include <cstdint>

#include "platform/audio/Kovan_XAudio2.h"

class Kovan_SoundVoice;
class Kovan_Stream;

// The record of the "XAudio2Buffer" store.
struct Kovan_SoundBuffer {
  Kovan_SoundBuffer() = default;
  ~Kovan_SoundBuffer();
  Kovan_SoundBuffer(const Kovan_SoundBuffer&) = delete;
  Kovan_SoundBuffer& operator=(const Kovan_SoundBuffer&) = delete;

  Kovan_XAudio2Buffer m_xBuffer;
  Kovan_XAudio2BufferWma m_xWma;
  Kovan_WaveFormat m_xFormat;
  uint8_t* m_puData = nullptr;  // 16-byte aligned, owned
};

// Lifecycle of the back end (the sound manager calls these).
bool Kovan_Audio_StartPlatform();
void Kovan_Audio_StopPlatform();
bool Kovan_XAudio2_Start();
void Kovan_XAudio2_Stop();
void Kovan_XAudio2_Frame();
void Kovan_XAudio2_EmptyPools();

// What the graph was built with (for the voices and for tests).
Kovan_XAudio2Engine* Kovan_XAudio2_GetEngine();
Kovan_XAudio2MasteringVoice* Kovan_XAudio2_GetMasteringVoice();
Kovan_XAudio2SubmixVoice* Kovan_XAudio2_GetEnvironmentSubmix(int32_t index);
Kovan_XAudio2SubmixVoice* Kovan_XAudio2_GetReverbSubmix(int32_t index);  // 0 = A, 1 = B
// The reverb effect on that submix; null without reverb submixes.
Kovan_XAudio2Effect* Kovan_XAudio2_GetReverbEffect(int32_t index);
const Kovan_XAudio2DeviceDetails& Kovan_XAudio2_GetDeviceDetails();
// Makes the other environment submix current and fades over to it in `fadeSeconds` of
// game time (0: at the next frame); returns the new index.
int32_t Kovan_XAudio2_SwitchEnvironment(float fadeSeconds);

// Voices; every creation returns a handle, -1 on failure.
int32_t Kovan_Sound_CreateVoice(uint32_t sampleHash, bool filtered, bool music, uint32_t effectChainHash);
int32_t Kovan_Sound_CreateFormatVoice(const Kovan_WaveFormat& format, bool filtered, bool music,
                                      uint32_t effectChainHash);
int32_t Kovan_Sound_CreateSubmixVoice(bool filtered, bool music, uint32_t effectChainHash);
// A record around a graph voice made elsewhere; never destroyed here.
int32_t Kovan_Sound_WrapVoice(Kovan_XAudio2Voice* voice);
Kovan_SoundVoice* Kovan_Sound_GetVoice(int32_t handle);
// Releases the voice and writes -1 into the handle; -1 when it already was -1.
int32_t Kovan_Sound_StopVoice(int32_t* handle);
void Kovan_Sound_ReleaseVoice(int32_t handle);
// Voice records in use (for tests and benchmarks).
int32_t Kovan_Sound_GetVoiceCount();
// Takes a fresh voice record (for the streaming layer); -1 on failure.
int32_t Kovan_Sound_AllocateVoice();

// The embedded sound resources (resource kind 3) of a resource file: the RIFF wave at
// the stream's position, `byteSize` bytes long. False when the name was loaded already
// (nothing is read) or the wave is broken (the entry stays, empty).
bool Kovan_Sound_LoadSample(Kovan_Stream& stream, uint32_t byteSize, uint32_t flags, const char* name);
const Kovan_SoundBuffer* Kovan_Sound_FindSample(uint32_t nameHash);
