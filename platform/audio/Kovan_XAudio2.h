#pragma once
// The software voice graph that stands in for XAudio2: source voices that read queued
// buffers of PCM samples, submix voices in processing stages, one mastering voice, sends
// with output matrices, volumes, frequency ratios, a state-variable filter and effect
// chains. It mixes into float samples on its own thread ("XAudio2"), which also calls the
// voice callbacks. The calls keep XAudio2's names and documented values so that the audio
// layer above reads as written for it; Kovan_XAudio2Control.h is the test surface.
//
// Every call may come from any thread: one recursive lock guards the graph, and the
// mixing thread holds it while it calls the callbacks, which may call back in.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

using Kovan_HRESULT = int32_t;
inline constexpr Kovan_HRESULT kKovan_S_OK = 0;
inline constexpr Kovan_HRESULT kKovan_E_FAIL = static_cast<int32_t>(0x80004005u);
inline constexpr Kovan_HRESULT kKovan_E_OUTOFMEMORY = static_cast<int32_t>(0x8007000Eu);
inline constexpr Kovan_HRESULT kKovan_XAUDIO2_E_INVALID_CALL = static_cast<int32_t>(0x88960001u);
inline constexpr bool Kovan_Succeeded(Kovan_HRESULT result) { return result >= 0; }

// Voice creation flags.
inline constexpr uint32_t KOVAN_XAUDIO2_VOICE_NOPITCH = 0x0002;
inline constexpr uint32_t KOVAN_XAUDIO2_VOICE_NOSRC = 0x0004;
inline constexpr uint32_t KOVAN_XAUDIO2_VOICE_USEFILTER = 0x0008;
inline constexpr uint32_t KOVAN_XAUDIO2_VOICE_MUSIC = 0x0010;
// Buffer flags and loop count.
inline constexpr uint32_t KOVAN_XAUDIO2_END_OF_STREAM = 0x0040;
inline constexpr uint32_t KOVAN_XAUDIO2_LOOP_INFINITE = 255;
inline constexpr uint32_t KOVAN_XAUDIO2_COMMIT_NOW = 0;
inline constexpr uint32_t KOVAN_XAUDIO2_ANY_PROCESSOR = 0xFFFFFFFFu;
inline constexpr float KOVAN_XAUDIO2_MAX_FREQ_RATIO = 1024.0f;
inline constexpr float KOVAN_XAUDIO2_MIN_FREQ_RATIO = 1.0f / 1024.0f;

// Wave format tags.
inline constexpr uint16_t KOVAN_WAVE_FORMAT_PCM = 1;
inline constexpr uint16_t KOVAN_WAVE_FORMAT_ADPCM = 2;
inline constexpr uint16_t KOVAN_WAVE_FORMAT_WMAUDIO2 = 0x161;
inline constexpr uint16_t KOVAN_WAVE_FORMAT_WMAUDIO3 = 0x162;
inline constexpr uint16_t KOVAN_WAVE_FORMAT_XMA2 = 0x166;

// The wave format as a "fmt " chunk holds it: 18 bytes of fields and up to 34 extra.
inline constexpr uint32_t kKovanWaveFormatMaxBytes = 52;
struct Kovan_WaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;
  uint8_t extra[kKovanWaveFormatMaxBytes - 18] = {};
};

struct Kovan_XAudio2Buffer {
  uint32_t flags = 0;
  uint32_t audioBytes = 0;
  const uint8_t* audioData = nullptr;
  uint32_t playBegin = 0;
  uint32_t playLength = 0;
  uint32_t loopBegin = 0;
  uint32_t loopLength = 0;
  uint32_t loopCount = 0;
  void* context = nullptr;
};

// The decoded-packet table that WMA buffers carry; kept, never decoded here.
struct Kovan_XAudio2BufferWma {
  const uint32_t* decodedPacketCumulativeBytes = nullptr;
  uint32_t packetCount = 0;
};

struct Kovan_XAudio2VoiceState {
  void* currentBufferContext = nullptr;
  uint32_t buffersQueued = 0;
  uint64_t samplesPlayed = 0;
};

struct Kovan_XAudio2VoiceDetails {
  uint32_t creationFlags = 0;
  uint32_t inputChannels = 0;
  uint32_t inputSampleRate = 0;
};

struct Kovan_XAudio2DeviceDetails {
  uint32_t outputChannels = 0;
  uint32_t channelMask = 0;
  uint32_t sampleRate = 0;
};

enum class Kovan_XAudio2FilterType : uint32_t { LowPass = 0, BandPass = 1, HighPass = 2, Notch = 3 };

// Frequency is the filter's radian coefficient (2 sin(pi f / rate)), 0..1; 1 is open.
struct Kovan_XAudio2FilterParameters {
  Kovan_XAudio2FilterType type = Kovan_XAudio2FilterType::LowPass;
  float frequency = 1.0f;
  float oneOverQ = 1.0f;
};

// An effect of an effect chain. The reverb of this stand-in keeps the parameter blocks
// it is given and adds no signal: its wet output is silence.
class Kovan_XAudio2Effect {
 public:
  virtual ~Kovan_XAudio2Effect() = default;
  // Turns `frames` interleaved frames of the input into the output; the reverb writes
  // silence.
  virtual void Process(const float* input, uint32_t inputChannels, float* output, uint32_t outputChannels,
                       uint32_t frames);
  void AddRef() { m_iReferences.fetch_add(1, std::memory_order_relaxed); }
  // Destroys the effect with its last reference.
  void Release();
  // Called with the graph lock held, so the next Process sees the whole block.
  void SetParameters(const void* parameters, uint32_t bytes);
  const std::vector<uint8_t>& GetParameters() const { return m_auParameters; }
  uint32_t GetParameterSetCount() const { return m_uParameterSets; }

 protected:
  // New parameters were set: effects that derive state from them rebuild it here, once
  // per change rather than per block.
  virtual void OnSetParameters() {}

 private:
  std::atomic<int32_t> m_iReferences{1};
  std::vector<uint8_t> m_auParameters;
  uint32_t m_uParameterSets = 0;
};

// The reverb's native parameter block, field for field as the reverb takes it.
struct Kovan_XAudio2ReverbParameters {
  float wetDryMix = 100.0f;
  uint32_t reflectionsDelay = 5;
  uint8_t reverbDelay = 5;
  uint8_t rearDelay = 5;
  uint8_t positionLeft = 6;
  uint8_t positionRight = 6;
  uint8_t positionMatrixLeft = 27;
  uint8_t positionMatrixRight = 27;
  uint8_t earlyDiffusion = 8;
  uint8_t lateDiffusion = 8;
  uint8_t lowEqGain = 8;
  uint8_t lowEqCutoff = 4;
  uint8_t highEqGain = 8;
  uint8_t highEqCutoff = 4;
  float roomFilterFreq = 5000.0f;
  float roomFilterMain = 0.0f;
  float roomFilterHf = 0.0f;
  float reflectionsGain = 0.0f;
  float reverbGain = 0.0f;
  float decayTime = 1.0f;
  float density = 100.0f;
  float roomSize = 100.0f;
};

struct Kovan_XAudio2EffectDescriptor {
  Kovan_XAudio2Effect* effect = nullptr;
  bool initialState = true;
  uint32_t outputChannels = 0;
};

struct Kovan_XAudio2EffectChain {
  uint32_t effectCount = 0;
  const Kovan_XAudio2EffectDescriptor* effectDescriptors = nullptr;
};

class Kovan_XAudio2Voice;

struct Kovan_XAudio2SendDescriptor {
  uint32_t flags = 0;  // KOVAN_XAUDIO2_SEND_USEFILTER is not modelled
  Kovan_XAudio2Voice* outputVoice = nullptr;
};

struct Kovan_XAudio2VoiceSends {
  uint32_t sendCount = 0;
  const Kovan_XAudio2SendDescriptor* sends = nullptr;
};

// Called on the mixing thread; the defaults do nothing.
class Kovan_XAudio2VoiceCallback {
 public:
  virtual ~Kovan_XAudio2VoiceCallback() = default;
  virtual void OnVoiceProcessingPassStart(uint32_t /*bytesRequired*/) {}
  virtual void OnVoiceProcessingPassEnd() {}
  virtual void OnStreamEnd() {}
  virtual void OnBufferStart(void* /*context*/) {}
  virtual void OnBufferEnd(void* /*context*/) {}
  virtual void OnLoopEnd(void* /*context*/) {}
  virtual void OnVoiceError(void* /*context*/, Kovan_HRESULT /*error*/) {}
};

class Kovan_XAudio2Engine;

enum class Kovan_XAudio2VoiceKind : uint8_t { Source, Submix, Mastering };

class Kovan_XAudio2Voice {
 public:
  Kovan_XAudio2Voice(const Kovan_XAudio2Voice&) = delete;
  Kovan_XAudio2Voice& operator=(const Kovan_XAudio2Voice&) = delete;

  void GetVoiceDetails(Kovan_XAudio2VoiceDetails* details) const;
  // Null sends restore the default send (to the mastering voice); a list replaces every
  // send, its matrices starting at the default mapping. A submix may send only to voices
  // of a later processing stage or to the mastering voice.
  Kovan_HRESULT SetOutputVoices(const Kovan_XAudio2VoiceSends* sends);
  Kovan_HRESULT SetEffectChain(const Kovan_XAudio2EffectChain* chain);
  Kovan_HRESULT EnableEffect(uint32_t index, uint32_t operationSet = 0);
  Kovan_HRESULT DisableEffect(uint32_t index, uint32_t operationSet = 0);
  void GetEffectState(uint32_t index, bool* enabled) const;
  Kovan_HRESULT SetEffectParameters(uint32_t index, const void* parameters, uint32_t bytes,
                                    uint32_t operationSet = 0);
  // Fails unless the voice was created with KOVAN_XAUDIO2_VOICE_USEFILTER.
  Kovan_HRESULT SetFilterParameters(const Kovan_XAudio2FilterParameters* parameters,
                                    uint32_t operationSet = 0);
  void GetFilterParameters(Kovan_XAudio2FilterParameters* parameters) const;
  Kovan_HRESULT SetVolume(float volume, uint32_t operationSet = 0);
  void GetVolume(float* volume) const;
  // levels: sourceChannels x destinationChannels, row by destination channel as XAudio2
  // lays it out (levels[destination * sourceChannels + source]). Fails for a voice this one
  // does not send to or channel counts that do not match.
  Kovan_HRESULT SetOutputMatrix(Kovan_XAudio2Voice* destination, uint32_t sourceChannels,
                                uint32_t destinationChannels, const float* levels,
                                uint32_t operationSet = 0);
  void GetOutputMatrix(Kovan_XAudio2Voice* destination, uint32_t sourceChannels,
                       uint32_t destinationChannels, float* levels) const;
  // Removes the voice from the graph and frees it; sends of other voices to it go too.
  void DestroyVoice();

  Kovan_XAudio2VoiceKind GetKind() const { return m_eKind; }
  uint32_t GetProcessingStage() const { return m_uStage; }
  // The voices this one sends to, in send order.
  std::vector<Kovan_XAudio2Voice*> GetOutputVoices() const;
  uint32_t GetEffectCount() const;
  Kovan_XAudio2Effect* GetEffect(uint32_t index) const;

 protected:
  friend class Kovan_XAudio2Engine;
  Kovan_XAudio2Voice(Kovan_XAudio2Engine* engine, Kovan_XAudio2VoiceKind kind, uint32_t channels,
                     uint32_t sampleRate, uint32_t flags, uint32_t stage);
  virtual ~Kovan_XAudio2Voice();

  struct Send {
    Kovan_XAudio2Voice* voice = nullptr;
    std::vector<float> matrix;  // destination channels x output channels
  };
  struct EffectSlot {
    Kovan_XAudio2Effect* effect = nullptr;
    bool enabled = true;
    uint32_t outputChannels = 0;
  };

  uint32_t GetOutputChannels() const;
  void UseDefaultSends();
  Send* FindSend(const Kovan_XAudio2Voice* destination);
  const Send* FindSend(const Kovan_XAudio2Voice* destination) const;
  void ClearEffects();
  // Applies volume, filter and effects to the input frames and adds them to every send.
  void ProcessAndSend(uint32_t frames);
  void ApplyFilter(uint32_t frames);
  void ApplyEffects(uint32_t frames);

  Kovan_XAudio2Engine* m_pxEngine;
  Kovan_XAudio2VoiceKind m_eKind;
  uint32_t m_uChannels;
  uint32_t m_uSampleRate;
  uint32_t m_uFlags;
  uint32_t m_uStage;
  float m_fVolume = 1.0f;
  Kovan_XAudio2FilterParameters m_xFilter;
  std::vector<float> m_afFilterLow, m_afFilterBand;
  std::vector<Send> m_axSends;
  std::vector<EffectSlot> m_axEffects;
  std::vector<float> m_afInput;  // interleaved frames gathered for this block
  std::vector<float> m_afWork;
};

class Kovan_XAudio2SourceVoice : public Kovan_XAudio2Voice {
 public:
  Kovan_HRESULT Start(uint32_t flags = 0, uint32_t operationSet = 0);
  Kovan_HRESULT Stop(uint32_t flags = 0, uint32_t operationSet = 0);
  // The buffer's memory stays the caller's until OnBufferEnd.
  Kovan_HRESULT SubmitSourceBuffer(const Kovan_XAudio2Buffer* buffer,
                                   const Kovan_XAudio2BufferWma* wma = nullptr);
  Kovan_HRESULT FlushSourceBuffers();
  void GetState(Kovan_XAudio2VoiceState* state) const;
  Kovan_HRESULT SetFrequencyRatio(float ratio, uint32_t operationSet = 0);
  void GetFrequencyRatio(float* ratio) const;
  bool IsStarted() const { return m_bStarted; }

 private:
  friend class Kovan_XAudio2Engine;
  Kovan_XAudio2SourceVoice(Kovan_XAudio2Engine* engine, const Kovan_WaveFormat& format, uint32_t flags,
                           float maxFrequencyRatio, Kovan_XAudio2VoiceCallback* callback);

  struct QueuedBuffer {
    Kovan_XAudio2Buffer buffer;
    uint32_t frames = 0;
    uint32_t loopsLeft = 0;
    bool started = false;
  };
  // Reads this block's frames from the queued buffers into the input, calling the
  // buffer callbacks as buffers begin and end.
  void Render(uint32_t frames, uint32_t deviceRate);
  float ReadSample(const QueuedBuffer& queued, uint32_t frame, uint32_t channel) const;
  // At ratio 1 on whole frames of 16-bit PCM: copies up to `wanted` frames of the first
  // buffer into the input from frame `out` on; returns the frames done (at least 1).
  uint32_t CopyRun(uint32_t wanted, uint32_t out);
  bool NextFrameIndex(size_t* bufferIndex, uint32_t* frame) const;
  void FinishBuffer();

  Kovan_WaveFormat m_xFormat;
  float m_fMaxRatio;
  float m_fRatio = 1.0f;
  Kovan_XAudio2VoiceCallback* m_pxCallback;
  std::vector<QueuedBuffer> m_axQueue;
  double m_dPosition = 0.0;  // frames into the first queued buffer
  uint64_t m_uSamplesPlayed = 0;
  bool m_bStarted = false;
};

class Kovan_XAudio2SubmixVoice : public Kovan_XAudio2Voice {
 private:
  friend class Kovan_XAudio2Engine;
  using Kovan_XAudio2Voice::Kovan_XAudio2Voice;
};

class Kovan_XAudio2MasteringVoice : public Kovan_XAudio2Voice {
 private:
  friend class Kovan_XAudio2Engine;
  using Kovan_XAudio2Voice::Kovan_XAudio2Voice;
};

// The engine object (IXAudio2). Made by Kovan_XAudio2_Create, ended by Release.
class Kovan_XAudio2Engine {
 public:
  Kovan_HRESULT Initialize(uint32_t flags, uint32_t processor);
  Kovan_HRESULT GetDeviceCount(uint32_t* count) const;
  Kovan_HRESULT GetDeviceDetails(uint32_t index, Kovan_XAudio2DeviceDetails* details) const;
  Kovan_HRESULT CreateSourceVoice(Kovan_XAudio2SourceVoice** voice, const Kovan_WaveFormat* format,
                                  uint32_t flags = 0, float maxFrequencyRatio = 2.0f,
                                  Kovan_XAudio2VoiceCallback* callback = nullptr,
                                  const Kovan_XAudio2VoiceSends* sends = nullptr,
                                  const Kovan_XAudio2EffectChain* chain = nullptr);
  Kovan_HRESULT CreateSubmixVoice(Kovan_XAudio2SubmixVoice** voice, uint32_t channels, uint32_t sampleRate,
                                  uint32_t flags = 0, uint32_t stage = 0,
                                  const Kovan_XAudio2VoiceSends* sends = nullptr,
                                  const Kovan_XAudio2EffectChain* chain = nullptr);
  // Channels and rate 0 take the device's.
  Kovan_HRESULT CreateMasteringVoice(Kovan_XAudio2MasteringVoice** voice, uint32_t channels = 0,
                                     uint32_t sampleRate = 0, uint32_t flags = 0, uint32_t deviceIndex = 0,
                                     const Kovan_XAudio2EffectChain* chain = nullptr);
  // Stops the mixing thread, destroys every voice left and frees the engine.
  void Release();

  // The voices alive, in creation order (for tests).
  std::vector<Kovan_XAudio2Voice*> GetVoices() const;
  Kovan_XAudio2MasteringVoice* GetMasteringVoice() const { return m_pxMaster; }

 private:
  friend Kovan_HRESULT Kovan_XAudio2_Create(Kovan_XAudio2Engine** engine, uint32_t flags, uint32_t processor);
  friend class Kovan_XAudio2Voice;
  friend class Kovan_XAudio2SourceVoice;
  friend void Kovan_XAudio2Control_Step(uint32_t frames);
  struct Shared;

  Kovan_XAudio2Engine();
  ~Kovan_XAudio2Engine();
  void Remove(Kovan_XAudio2Voice* voice);
  void Add(Kovan_XAudio2Voice* voice);
  // Mixes `frames` frames through the graph and hands the master's output to the sink.
  void MixBlock(uint32_t frames);
  static void ThreadMain(void* engine);

  Shared* m_pxShared;
  std::vector<Kovan_XAudio2Voice*> m_apxVoices;
  Kovan_XAudio2MasteringVoice* m_pxMaster = nullptr;
  Kovan_XAudio2DeviceDetails m_xDevice;
  bool m_bInitialised = false;
};

// CoCreateInstance of the engine class: a new engine (the control surface can make it
// fail). Only one engine lives at a time; a second creation fails.
Kovan_HRESULT Kovan_XAudio2_Create(Kovan_XAudio2Engine** engine, uint32_t flags = 0,
                                   uint32_t processor = KOVAN_XAUDIO2_ANY_PROCESSOR);
// CoCreateInstance of the reverb class: a new reverb effect with one reference.
Kovan_HRESULT Kovan_XAudio2_CreateReverb(Kovan_XAudio2Effect** effect);
