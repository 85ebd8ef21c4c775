/*
 * Builds the mixing graph on one XAudio2 engine and hands out integer handles to pooled voice
 * records that play into it. Start creates the engine, the mastering voice, the environment
 * submixes and then the reverb submixes; the creation functions need that engine and return -1
 * without it. Loaded waves sit in a shared store, from which voices are made by name hash. The
 * frame step updates the voices, carries out releases that had to wait for a pending start, and
 * moves the fade between the two environment submixes. Stop takes the graph down from the voices
 * to the engine.
 */
#include "engine/audio/voice/Kovan_AudioBackend.h"

#include <algorithm>

#include "engine/audio/Kovan_AudioStores.h"
#include "engine/audio/Kovan_AudioTime.h"
#include "engine/audio/Kovan_SoundManager.h"
#include "engine/audio/effects/Kovan_EffectChain.h"
#include "engine/audio/reverb/Kovan_Reverb.h"
#include "engine/audio/riff/Kovan_Riff.h"
#include "engine/audio/streaming/Kovan_StreamingSounds.h"
#include "engine/audio/voice/Kovan_SoundVoice.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/Kovan_Memory.h"
#include "engine/core/containers/Kovan_HandlePool.h"
#include "engine/core/stream/Kovan_Stream.h"

namespace {

constexpr int32_t kVoiceBlockSize = 16;
// Both limits are inclusive: a device at 44100 or 48000 Hz gets reverb submixes, one at 96000 Hz
// gets none and their pointers stay null.
constexpr uint32_t kReverbRateMin = 20000;
constexpr uint32_t kReverbRateMax = 48000;
// Channel-mask bits beyond these never name a speaker.
constexpr uint32_t kChannelMaskBits = 32;

struct Backend {
  Kovan_XAudio2Engine* engine = nullptr;
  Kovan_XAudio2MasteringVoice* master = nullptr;
  Kovan_XAudio2DeviceDetails device;
  Kovan_XAudio2SubmixVoice* environment[2] = {};
  Kovan_XAudio2Effect* reverbEffects[2] = {};
  Kovan_XAudio2SubmixVoice* reverb[2] = {};
  // Index into environment, 0 or 1; the other submix is the one fading out, so 1 -
  // currentEnvironment finds it.
  int32_t currentEnvironment = 0;
  // Both fade values are seconds of game time; a duration of 0 means no fade and keeps the frame
  // step from dividing by zero.
  float fadeDuration = 0.0f;
  float fadeRemaining = 0.0f;
};

Backend g_xBackend;
Kovan_HandlePool<Kovan_SoundVoice, kVoiceBlockSize> g_xVoices;

uint32_t SourceFlags(bool filtered, bool music) {
  return (filtered ? KOVAN_XAUDIO2_VOICE_USEFILTER : 0u) | (music ? KOVAN_XAUDIO2_VOICE_MUSIC : 0u);
}

// Tests the device's channel mask bit by bit: a mask of 5 has bits 0 and 2 set, so two lookups are
// made. Bits that map to no speaker are passed over.
void AddDeviceSpeakers(uint32_t mask) {
  for (uint32_t bit = 0; bit < kChannelMaskBits; ++bit) {
    if ((mask & (1u << bit)) == 0) continue;
    const int32_t speaker = Kovan_Audio_SpeakerFromChannelBit(bit);
    if (speaker != kKovanSpeakerNone) Kovan_Audio_AddSpeaker(speaker);
  }
}

// Needs the device details and the environment submixes, so it runs last in the start. A failure
// leaves the affected pointers null and does not fail the start.
void CreateReverbSubmixes() {
  for (int32_t i = 0; i < 2; ++i) {
    if (!Kovan_Succeeded(Kovan_XAudio2_CreateReverb(&g_xBackend.reverbEffects[i]))) continue;
    const uint32_t rate = g_xBackend.device.sampleRate;
    // The effect already exists here, so an effect pointer can be set while its submix is null.
    if (rate < kReverbRateMin || rate > kReverbRateMax) continue;
    const Kovan_XAudio2EffectDescriptor descriptor = {g_xBackend.reverbEffects[i], true, 1};
    const Kovan_XAudio2EffectChain chain = {1, &descriptor};
    g_xBackend.engine->CreateSubmixVoice(&g_xBackend.reverb[i], 1, rate, 0, 0, nullptr, &chain);
  }
  if (g_xBackend.reverb[0] != nullptr) {
    const Kovan_XAudio2SendDescriptor sends[2] = {{0, g_xBackend.environment[0]}, {0, g_xBackend.environment[1]}};
    const Kovan_XAudio2VoiceSends list = {2, sends};
    g_xBackend.reverb[0]->SetOutputVoices(&list);
  }
}

int32_t TakeVoice() { return g_xVoices.Take(); }

// Takes the pointer by reference so it is null afterwards and a second call does nothing. Null is
// expected, for instance for reverb submixes skipped because of the device rate.
template <typename Voice>
void DestroyVoiceAt(Voice*& voice) {
  if (voice != nullptr) voice->DestroyVoice();
  voice = nullptr;
}

}  // namespace

Kovan_SoundBuffer::~Kovan_SoundBuffer() {
  if (m_puData != nullptr) Kovan_AlignedFree16(m_puData);
}

bool Kovan_Audio_StartPlatform() { return Kovan_XAudio2_Start(); }

void Kovan_Audio_StopPlatform() { Kovan_XAudio2_Stop(); }

bool Kovan_XAudio2_Start() {
  g_xBackend = Backend{};
  Kovan_Audio_ClearSpeakers();
  // A failure here or in the next two steps leaves the engine pointer null, which the voice
  // creation functions and the stop both test.
  if (!Kovan_Succeeded(Kovan_XAudio2_Create(&g_xBackend.engine))) return false;
  if (!Kovan_Succeeded(g_xBackend.engine->Initialize(0, KOVAN_XAUDIO2_ANY_PROCESSOR))) {
    g_xBackend.engine->Release();
    g_xBackend.engine = nullptr;
    return false;
  }
  if (!Kovan_Succeeded(g_xBackend.engine->CreateMasteringVoice(&g_xBackend.master))) {
    g_xBackend.engine->Release();
    g_xBackend.engine = nullptr;
    return false;
  }
  // Read before any submix is made, since their sample rates and the environment channel count
  // come from it.
  g_xBackend.engine->GetDeviceDetails(0, &g_xBackend.device);
  AddDeviceSpeakers(g_xBackend.device.channelMask);
  for (Kovan_XAudio2SubmixVoice*& environment : g_xBackend.environment) {
    // The last argument is the processing stage. XAudio2 lets a voice send only to a submix of a
    // higher stage, so stage 1 here lets the stage 0 reverb submix feed these.
    g_xBackend.engine->CreateSubmixVoice(&environment, g_xBackend.device.outputChannels,
                                         g_xBackend.device.sampleRate, 0, 1);
  }
  CreateReverbSubmixes();
  return true;
}

void Kovan_XAudio2_Stop() {
  // Voices go first: once their graph voices are destroyed no callback reaches a stream.
  g_xVoices.Clear();
  Kovan_SoundStream_EmptyPool();
  // Submitted buffers point straight into this sample memory, so it may go only after the voices
  // that play it.
  Kovan_AudioStores_Get().xaudio2Buffers.ReleaseAll();
  if (g_xBackend.engine != nullptr) {
    // Senders go before their targets: XAudio2 does not destroy a voice that another voice still
    // sends to.
    for (Kovan_XAudio2SubmixVoice*& reverb : g_xBackend.reverb) DestroyVoiceAt(reverb);
    for (Kovan_XAudio2SubmixVoice*& environment : g_xBackend.environment) DestroyVoiceAt(environment);
    DestroyVoiceAt(g_xBackend.master);
  }
  for (Kovan_XAudio2Effect*& effect : g_xBackend.reverbEffects) {
    if (effect != nullptr) effect->Release();
    effect = nullptr;
  }
  if (g_xBackend.engine != nullptr) g_xBackend.engine->Release();
  g_xBackend = Backend{};
}

void Kovan_XAudio2_Frame() {
  Kovan_SoundStream_FreeIdle();
  Kovan_SoundStream_RetryDropped();
  g_xVoices.ForEach([](int32_t handle, Kovan_SoundVoice& voice) {
    voice.Update(false);
    // Picks up releases that were put off during a start. The request is cleared first, and with
    // no start pending the call below releases the record at once.
    if (voice.HasReleaseRequest() && !voice.IsStartPending()) {
      voice.SetReleaseRequest(-1);
      Kovan_Sound_ReleaseVoice(handle);
    }
  });
  Kovan_Reverb_ApplyToBackend();
  // Share of the fade still to run, used as the volume of the old submix. With a 2 s fade and 1.5
  // s left it is 0.75, so the old one plays at 0.75 and the new one at 0.25. The time is taken off
  // after the volumes are set, so the first frame after a switch still has the old one at 1.
  const float d = g_xBackend.fadeDuration > 0.0f ? g_xBackend.fadeRemaining / g_xBackend.fadeDuration : 0.0f;
  const int32_t current = g_xBackend.currentEnvironment;
  if (g_xBackend.environment[1 - current] != nullptr) g_xBackend.environment[1 - current]->SetVolume(d);
  if (g_xBackend.environment[current] != nullptr) g_xBackend.environment[current]->SetVolume(1.0f - d);
  g_xBackend.fadeRemaining = std::max(0.0f, g_xBackend.fadeRemaining - Kovan_AudioTime_Get().gameDelta);
}

// Empties the voice and stream pools but keeps the engine, submixes and samples. It blocks the
// caller until pending starts have finished.
void Kovan_XAudio2_EmptyPools() {
  g_xVoices.ForEach([](int32_t, Kovan_SoundVoice& voice) {
    // Start jobs finish on their own thread; a voice cannot be stopped before.
    while (voice.IsStartPending()) Kovan_Audio_SleepWhileStreamStarts();
    voice.Stop();
  });
  g_xVoices.Clear();
  Kovan_SoundStream_EmptyPool();
}

Kovan_XAudio2Engine* Kovan_XAudio2_GetEngine() { return g_xBackend.engine; }

Kovan_XAudio2MasteringVoice* Kovan_XAudio2_GetMasteringVoice() { return g_xBackend.master; }

Kovan_XAudio2SubmixVoice* Kovan_XAudio2_GetEnvironmentSubmix(int32_t index) {
  return index == 0 || index == 1 ? g_xBackend.environment[index] : nullptr;
}

Kovan_XAudio2SubmixVoice* Kovan_XAudio2_GetReverbSubmix(int32_t index) {
  return index == 0 || index == 1 ? g_xBackend.reverb[index] : nullptr;
}

Kovan_XAudio2Effect* Kovan_XAudio2_GetReverbEffect(int32_t index) {
  // Tests the submix, not the effect, because the effect is created even when the device rate
  // rules the submix out.
  return (index == 0 || index == 1) && g_xBackend.reverb[index] != nullptr ? g_xBackend.reverbEffects[index]
                                                                           : nullptr;
}

const Kovan_XAudio2DeviceDetails& Kovan_XAudio2_GetDeviceDetails() { return g_xBackend.device; }

// Only sets the state; volumes change in the next frame step. With 0 seconds that step puts the
// new submix at 1 and the old one at 0.
int32_t Kovan_XAudio2_SwitchEnvironment(float fadeSeconds) {
  g_xBackend.currentEnvironment = 1 - g_xBackend.currentEnvironment;
  g_xBackend.fadeDuration = g_xBackend.fadeRemaining = fadeSeconds;
  return g_xBackend.currentEnvironment;
}

int32_t Kovan_Sound_AllocateVoice() { return TakeVoice(); }

// Makes a voice for a loaded sample with its whole buffer queued, but does not start it. The tests
// come before a record is taken, so an unknown or empty sample uses none.
int32_t Kovan_Sound_CreateVoice(uint32_t sampleHash, bool filtered, bool music, uint32_t effectChainHash) {
  const Kovan_SoundBuffer* buffer = Kovan_Sound_FindSample(sampleHash);
  if (buffer == nullptr || buffer->m_xFormat.channels == 0 || buffer->m_xFormat.samplesPerSec == 0 ||
      g_xBackend.engine == nullptr) {
    return -1;
  }
  const int32_t handle = TakeVoice();
  Kovan_SoundVoice* voice = g_xVoices.Find(handle);
  if (voice == nullptr) return -1;
  // 2.0 is the highest frequency ratio the voice accepts, one octave up.
  if (!Kovan_Succeeded(g_xBackend.engine->CreateSourceVoice(&voice->m_pxSource, &buffer->m_xFormat,
                                                            SourceFlags(filtered, music), 2.0f))) {
    // Gives the record back, so a failed creation does not use up a handle.
    g_xVoices.Release(handle);
    return -1;
  }
  voice->m_uChannels = buffer->m_xFormat.channels;
  const bool wma = buffer->m_xFormat.formatTag == KOVAN_WAVE_FORMAT_WMAUDIO2 ||
                   buffer->m_xFormat.formatTag == KOVAN_WAVE_FORMAT_WMAUDIO3;
  voice->m_pxSource->SubmitSourceBuffer(&buffer->m_xBuffer, wma ? &buffer->m_xWma : nullptr);
  Kovan_EffectChain_Apply(effectChainHash, voice->m_pxSource, voice->m_uChannels);
  return handle;
}

// Like the sample version, but queues no buffer: the caller supplies the data.
int32_t Kovan_Sound_CreateFormatVoice(const Kovan_WaveFormat& format, bool filtered, bool music,
                                      uint32_t effectChainHash) {
  if (g_xBackend.engine == nullptr) return -1;
  const int32_t handle = TakeVoice();
  Kovan_SoundVoice* voice = g_xVoices.Find(handle);
  if (voice == nullptr) return -1;
  // The record is passed as the voice's callback, so it must stay at its address for as long as
  // the graph voice exists.
  if (!Kovan_Succeeded(g_xBackend.engine->CreateSourceVoice(&voice->m_pxSource, &format,
                                                            SourceFlags(filtered, music), 2.0f, voice))) {
    g_xVoices.Release(handle);
    return -1;
  }
  voice->m_uChannels = format.channels;
  Kovan_EffectChain_Apply(effectChainHash, voice->m_pxSource, voice->m_uChannels);
  return handle;
}

// Mono, at the device rate and at stage 0, so it can send to the stage 1 environment submixes.
int32_t Kovan_Sound_CreateSubmixVoice(bool filtered, bool music, uint32_t effectChainHash) {
  if (g_xBackend.engine == nullptr) return -1;
  const int32_t handle = TakeVoice();
  Kovan_SoundVoice* voice = g_xVoices.Find(handle);
  if (voice == nullptr) return -1;
  if (!Kovan_Succeeded(g_xBackend.engine->CreateSubmixVoice(
          &voice->m_pxSubmix, 1, g_xBackend.device.sampleRate, SourceFlags(filtered, music), 0))) {
    g_xVoices.Release(handle);
    return -1;
  }
  voice->m_uChannels = 1;
  Kovan_EffectChain_Apply(effectChainHash, voice->m_pxSubmix, voice->m_uChannels);
  return handle;
}

int32_t Kovan_Sound_WrapVoice(Kovan_XAudio2Voice* graphVoice) {
  if (graphVoice == nullptr) return -1;
  const int32_t handle = TakeVoice();
  Kovan_SoundVoice* voice = g_xVoices.Find(handle);
  if (voice == nullptr) return -1;
  voice->m_pxSubmix = static_cast<Kovan_XAudio2SubmixVoice*>(graphVoice);
  Kovan_XAudio2VoiceDetails details;
  graphVoice->GetVoiceDetails(&details);
  voice->m_uChannels = details.inputChannels;
  // Marks the graph voice as not owned by this record.
  voice->m_uFlags |= kKovanVoiceForeign;
  return handle;
}

Kovan_SoundVoice* Kovan_Sound_GetVoice(int32_t handle) { return g_xVoices.Find(handle); }

// The caller's handle becomes -1 even when the release itself is put off until a pending start
// ends.
int32_t Kovan_Sound_StopVoice(int32_t* handle) {
  if (handle == nullptr || *handle == -1) return -1;
  Kovan_Sound_ReleaseVoice(*handle);
  *handle = -1;
  return 0;
}

void Kovan_Sound_ReleaseVoice(int32_t handle) {
  Kovan_SoundVoice* voice = g_xVoices.Find(handle);
  if (voice == nullptr) return;
  // The start job still uses the record on another thread, so only the request is noted and the
  // frame step releases it later.
  if (voice->IsStartPending()) {
    voice->SetReleaseRequest(handle);
    return;
  }
  // The record's destructor detaches its stream and destroys its graph voices.
  g_xVoices.Release(handle);
}

int32_t Kovan_Sound_GetVoiceCount() { return g_xVoices.CountTaken(); }

bool Kovan_Sound_LoadSample(Kovan_Stream& stream, uint32_t byteSize, uint32_t flags, const char* name) {
  const int64_t start = stream.Tell();
  const uint32_t key = Kovan_Hash_NameNoCase(name);
  Kovan_ResourceList<Kovan_SoundBuffer>& store = Kovan_AudioStores_Get().xaudio2Buffers;
  // A name loaded before is not read again and the stream does not move; the caller has to step
  // over the data.
  if (Kovan_SoundBuffer* existing = store.Find(key)) {
    store.Add(key, existing);  // the current group holds it too
    return false;
  }
  auto* buffer = new Kovan_SoundBuffer();
  if (!store.Add(key, buffer)) {
    delete buffer;
    return false;
  }
  uint32_t dataSize = 0;
  Kovan_RiffParser parser{&stream, &buffer->m_xFormat, &dataSize, &buffer->m_puData, start + byteSize};
  if (Kovan_Riff_ParseWave(parser) && buffer->m_puData != nullptr) {
    buffer->m_xBuffer.flags = KOVAN_XAUDIO2_END_OF_STREAM;
    buffer->m_xBuffer.audioBytes = dataSize;
    buffer->m_xBuffer.audioData = buffer->m_puData;
    // Bit 0 of the flags selects endless looping: 1 and 3 loop, 0 and 2 play once.
    buffer->m_xBuffer.loopCount = (flags & 1u) != 0 ? KOVAN_XAUDIO2_LOOP_INFINITE : 0;
  } else {
    // A broken wave leaves an empty entry, which no voice can be made from.
    if (buffer->m_puData != nullptr) Kovan_AlignedFree16(buffer->m_puData);
    // Cleared so that the destructor does not free the same block again.
    buffer->m_puData = nullptr;
    // The reset format is what voice creation tests when it turns the entry down.
    buffer->m_xFormat = Kovan_WaveFormat{};
  }
  // Leaves the stream at the end of the resource even if parsing stopped early: with 1000 bytes
  // given and 940 read, 60 are skipped.
  const int64_t read = stream.Tell() - start;
  if (read < static_cast<int64_t>(byteSize)) stream.Skip(static_cast<size_t>(byteSize - read));
  return true;
}

const Kovan_SoundBuffer* Kovan_Sound_FindSample(uint32_t nameHash) {
  return Kovan_AudioStores_Get().xaudio2Buffers.Find(nameHash);
}
