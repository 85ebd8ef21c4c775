/*
 * Mixes a graph of voices into blocks of float samples on a thread of its own and hands each block
 * to the control module. Source voices turn queued PCM buffers into samples at the mastering
 * voice's rate, then volume, filter, effects and send matrices carry the sound through submix
 * voices in stage order to the single mastering voice. The engine must be initialised before the
 * mastering voice is created, and that voice must exist before the others. One recursive graph
 * lock guards voices, sends and queues, while a separate step lock guards the thread's quit flag
 * and frame counters.
 */
#include "platform/audio/Kovan_XAudio2.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "platform/audio/Kovan_XAudio2Control.h"
#include "platform/kernel/Kovan_Event.h"
#include "platform/kernel/Kovan_Thread.h"

namespace {

// Blocks are mixed in processing passes of 10 ms, so that voice state changes made
// between steps take effect at the same sample whatever the step size, and effects see
// passes of one length as they do in the device's graph.
constexpr uint32_t kPassesPerSecond = 100;

// At 48000 Hz a pass is 480 frames and at 44100 Hz it is 441. The floor of 1 keeps a rate below
// 100 Hz from giving an empty pass, with which a stepped request would never complete.
uint32_t PassFrames(uint32_t sampleRate) { return std::max<uint32_t>(1, sampleRate / kPassesPerSecond); }

// Only one engine may be alive at a time: creation fails while this is set, and Release clears it.
Kovan_XAudio2Engine* g_pxLiveEngine = nullptr;

using GraphLock = std::lock_guard<std::recursive_mutex>;

// Formats that fail this test are still accepted when a voice is created. Such a voice keeps its
// timing and callbacks but reads as silence.
bool IsPcmFormat(const Kovan_WaveFormat& format) {
  return format.formatTag == KOVAN_WAVE_FORMAT_PCM && (format.bitsPerSample == 8 || format.bitsPerSample == 16);
}

// The matrix a send starts with: identity where the counts match, a mono output on the
// front pair, several channels into one averaged, otherwise channel to channel.
std::vector<float> DefaultMatrix(uint32_t outputChannels, uint32_t destinationChannels) {
  // Levels are stored one row per destination channel, so the gain from output s to destination d
  // sits at d * outputChannels + s. Mixing and SetOutputMatrix rely on the same layout.
  std::vector<float> matrix(static_cast<size_t>(outputChannels) * destinationChannels, 0.0f);
  if (outputChannels == 1) {
    for (uint32_t d = 0; d < std::min<uint32_t>(destinationChannels, 2); ++d) matrix[d] = 1.0f;
  } else if (destinationChannels == 1) {
    for (uint32_t s = 0; s < outputChannels; ++s) matrix[s] = 1.0f / static_cast<float>(outputChannels);
  } else {
    // For 2 to 2 this sets entries 0 and 3. For 6 to 2 only the first two outputs are heard, and
    // for 2 to 6 the last four destination channels stay silent.
    for (uint32_t c = 0; c < std::min(outputChannels, destinationChannels); ++c) {
      matrix[static_cast<size_t>(c) * outputChannels + c] = 1.0f;
    }
  }
  return matrix;
}

}  // namespace

// State shared between the mixing thread and its callers. The thread lets go of stepLock before it
// takes graphLock to mix, so new steps can be requested while a pass is running.
struct Kovan_XAudio2Engine::Shared {
  // Recursive because locked methods call each other: voice creation calls SetEffectChain, and
  // Release calls DestroyVoice. Voice callbacks also run with it held and may call back into the
  // voice, for instance to queue a buffer.
  std::recursive_mutex graphLock;
  std::mutex stepLock;
  std::condition_variable stepChanged;
  // Both counters only grow, and their difference is the work still to do in stepped mode.
  // Comparing totals lets several callers of Step wait for their own targets.
  uint64_t framesRequested = 0;
  uint64_t framesMixed = 0;
  bool quit = false;
  // Set before the thread starts, which reads it once to choose between mixing on request and
  // mixing by the clock.
  bool stepped = false;
  // Handed to the thread start and waited on in Release, so that the engine is not deleted under a
  // running thread.
  Kovan_Event finished{true, false};
  bool threadRunning = false;
};

// ---------------------------------------------------------------------------- effects

void Kovan_XAudio2Effect::Release() {
  // The release half makes earlier writes by other owners visible to whichever thread drops the
  // last reference, and the acquire half lets that thread see them before it deletes the object.
  if (m_iReferences.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

// The base effect ignores its input and writes silence. It has to fill the whole output, because
// the result replaces the voice's signal.
void Kovan_XAudio2Effect::Process(const float*, uint32_t, float* output, uint32_t outputChannels, uint32_t frames) {
  std::fill(output, output + static_cast<size_t>(frames) * outputChannels, 0.0f);
}

// Keeps a copy, so the caller's block may be reused after the call. The hook runs last and
// therefore sees the new bytes and the raised count.
void Kovan_XAudio2Effect::SetParameters(const void* parameters, uint32_t bytes) {
  const auto* bytesIn = static_cast<const uint8_t*>(parameters);
  m_auParameters.assign(bytesIn, bytesIn + bytes);
  ++m_uParameterSets;
  OnSetParameters();
}

// The effect made here is the plain base class, so while enabled it outputs silence, but it
// records the parameters it is given.
Kovan_HRESULT Kovan_XAudio2_CreateReverb(Kovan_XAudio2Effect** effect) {
  if (effect == nullptr) return kKovan_XAUDIO2_E_INVALID_CALL;
  *effect = nullptr;
  if (Kovan_XAudio2Control_ShouldFail(Kovan_XAudio2Fault::CreateReverb)) return kKovan_E_FAIL;
  *effect = new Kovan_XAudio2Effect();
  return kKovan_S_OK;
}

// ----------------------------------------------------------------------------- voices

Kovan_XAudio2Voice::Kovan_XAudio2Voice(Kovan_XAudio2Engine* engine, Kovan_XAudio2VoiceKind kind,
                                       uint32_t channels, uint32_t sampleRate, uint32_t flags, uint32_t stage)
    : m_pxEngine(engine),
      m_eKind(kind),
      m_uChannels(channels),
      m_uSampleRate(sampleRate),
      m_uFlags(flags),
      m_uStage(stage),
      m_afFilterLow(channels, 0.0f),
      m_afFilterBand(channels, 0.0f) {}

Kovan_XAudio2Voice::~Kovan_XAudio2Voice() { ClearEffects(); }

void Kovan_XAudio2Voice::GetVoiceDetails(Kovan_XAudio2VoiceDetails* details) const {
  if (details == nullptr) return;
  *details = {m_uFlags, m_uChannels, m_uSampleRate};
}

// Gives the width of the signal that leaves the effect chain, which is the number of columns in
// the send matrices. A count of 0 on the last effect falls back to the voice's own channels.
uint32_t Kovan_XAudio2Voice::GetOutputChannels() const {
  if (!m_axEffects.empty() && m_axEffects.back().outputChannels != 0) return m_axEffects.back().outputChannels;
  return m_uChannels;
}

// Replaces the sends with a single one to the mastering voice. The mastering voice itself gets
// none, so its result stays in its work buffer for MixBlock to deliver.
void Kovan_XAudio2Voice::UseDefaultSends() {
  m_axSends.clear();
  Kovan_XAudio2MasteringVoice* master = m_pxEngine->m_pxMaster;
  if (m_eKind == Kovan_XAudio2VoiceKind::Mastering || master == nullptr) return;
  m_axSends.push_back({master, DefaultMatrix(GetOutputChannels(), master->m_uChannels)});
}

Kovan_XAudio2Voice::Send* Kovan_XAudio2Voice::FindSend(const Kovan_XAudio2Voice* destination) {
  for (Send& send : m_axSends) {
    if (send.voice == destination) return &send;
  }
  return nullptr;
}

const Kovan_XAudio2Voice::Send* Kovan_XAudio2Voice::FindSend(const Kovan_XAudio2Voice* destination) const {
  return const_cast<Kovan_XAudio2Voice*>(this)->FindSend(destination);
}

// A null argument restores the default route, while a list with a count of 0 leaves the voice with
// no outputs at all. New sends start with default levels, so earlier SetOutputMatrix calls are
// lost.
Kovan_HRESULT Kovan_XAudio2Voice::SetOutputVoices(const Kovan_XAudio2VoiceSends* sends) {
  GraphLock guard(m_pxEngine->m_pxShared->graphLock);
  if (m_eKind == Kovan_XAudio2VoiceKind::Mastering) return kKovan_XAUDIO2_E_INVALID_CALL;
  if (sends == nullptr) {
    UseDefaultSends();
    return kKovan_S_OK;
  }
  if (sends->sendCount > 0 && sends->sends == nullptr) return kKovan_XAUDIO2_E_INVALID_CALL;
  // The whole list is checked before anything is changed, so a refused call leaves the old sends
  // working.
  for (uint32_t i = 0; i < sends->sendCount; ++i) {
    const Kovan_XAudio2Voice* target = sends->sends[i].outputVoice;
    if (target == nullptr || target == this || target->m_eKind == Kovan_XAudio2VoiceKind::Source) {
      return kKovan_XAUDIO2_E_INVALID_CALL;
    }
    // MixBlock runs submixes in rising stage order, so a submix may only feed a higher stage or
    // the mastering voice. Stage 1 may send to stage 2 but not to another stage 1, whose input
    // might already have been used. Sources run before all submixes and can feed any stage. The
    // rule also rules out loops.
    const bool laterStage = target->m_eKind == Kovan_XAudio2VoiceKind::Mastering || target->m_uStage > m_uStage ||
                            m_eKind == Kovan_XAudio2VoiceKind::Source;
    if (!laterStage) return kKovan_XAUDIO2_E_INVALID_CALL;
  }
  m_axSends.clear();
  for (uint32_t i = 0; i < sends->sendCount; ++i) {
    Kovan_XAudio2Voice* target = sends->sends[i].outputVoice;
    m_axSends.push_back({target, DefaultMatrix(GetOutputChannels(), target->m_uChannels)});
  }
  return kKovan_S_OK;
}

void Kovan_XAudio2Voice::ClearEffects() {
  for (EffectSlot& slot : m_axEffects) slot.effect->Release();
  m_axEffects.clear();
}

// Replaces the chain, and a null or empty one just removes the effects. Each slot takes its own
// reference, so the caller still owns the one it came with.
Kovan_HRESULT Kovan_XAudio2Voice::SetEffectChain(const Kovan_XAudio2EffectChain* chain) {
  GraphLock guard(m_pxEngine->m_pxShared->graphLock);
  if (chain != nullptr && chain->effectCount > 0) {
    if (chain->effectDescriptors == nullptr) return kKovan_XAUDIO2_E_INVALID_CALL;
    // Null effects are refused before the old chain is released, so a failed call changes nothing.
    for (uint32_t i = 0; i < chain->effectCount; ++i) {
      if (chain->effectDescriptors[i].effect == nullptr) return kKovan_XAUDIO2_E_INVALID_CALL;
    }
  }
  const uint32_t outputsBefore = GetOutputChannels();
  ClearEffects();
  for (uint32_t i = 0; chain != nullptr && i < chain->effectCount; ++i) {
    const Kovan_XAudio2EffectDescriptor& descriptor = chain->effectDescriptors[i];
    descriptor.effect->AddRef();
    m_axEffects.push_back({descriptor.effect, descriptor.initialState, descriptor.outputChannels});
  }
  // Send matrices are sized by the output count, so a chain that changes it would leave them the
  // wrong shape for mixing. They go back to default levels then, and custom levels survive only
  // when the count stays the same.
  if (GetOutputChannels() != outputsBefore) {
    for (Send& send : m_axSends) send.matrix = DefaultMatrix(GetOutputChannels(), send.voice->m_uChannels);
  }
  return kKovan_S_OK;
}

Kovan_HRESULT Kovan_XAudio2Voice::EnableEffect(uint32_t index, uint32_t) {
  GraphLock guard(m_pxEngine->m_pxShared->graphLock);
  if (index >= m_axEffects.size()) return kKovan_XAUDIO2_E_INVALID_CALL;
  m_axEffects[index].enabled = true;
  return kKovan_S_OK;
}

Kovan_HRESULT Kovan_XAudio2Voice::DisableEffect(uint32_t index, uint32_t) {
  GraphLock guard(m_pxEngine->m_pxShared->graphLock);
  if (index >= m_axEffects.size()) return kKovan_XAUDIO2_E_INVALID_CALL;
  m_axEffects[index].enabled = false;
  return kKovan_S_OK;
}

void Kovan_XAudio2Voice::GetEffectState(uint32_t index, bool* enabled) const {
  GraphLock guard(m_pxEngine->m_pxShared->graphLock);
  if (enabled != nullptr && index < m_axEffects.size()) *enabled = m_axEffects[index].enabled;
}

Kovan_HRESULT Kovan_XAudio2Voice::SetEffectParameters(uint32_t index, const void* parameters, uint32_t bytes,
                                                      uint32_t) {
  // The lock keeps new parameters from arriving while the mixing thread is inside the effect's
  // Process.
  GraphLock guard(m_pxEngine->m_pxShared->graphLock);
  if (index >= m_axEffects.size() || (parameters == nullptr && bytes > 0)) return kKovan_XAUDIO2_E_INVALID_CALL;
  m_axEffects[index].effect->SetParameters(parameters, bytes);
  return kKovan_S_OK;
}

uint32_t Kovan_XAudio2Voice::GetEffectCount() const {
  GraphLock guard(m_pxEngine->m_pxShared->graphLock);
  return static_cast<uint32_t>(m_axEffects.size());
}

// The pointer is borrowed: no reference is added, so it may dangle once the chain is replaced or
// the voice destroyed unless the caller holds its own.
Kovan_XAudio2Effect* Kovan_XAudio2Voice::GetEffect(uint32_t index) const {
  GraphLock guard(m_pxEngine->m_pxShared->graphLock);
  return index < m_axEffects.size() ? m_axEffects[index].effect : nullptr;
}

// Works only on voices created with the filter flag, since ApplyFilter skips the others and the
// settings would have no effect.
Kovan_HRESULT Kovan_XAudio2Voice::SetFilterParameters(const Kovan_XAudio2FilterParameters* parameters, uint32_t) {
  GraphLock guard(m_pxEngine->m_pxShared->graphLock);
  if (parameters == nullptr || (m_uFlags & KOVAN_XAUDIO2_VOICE_USEFILTER) == 0) return kKovan_XAUDIO2_E_INVALID_CALL;
  m_xFilter = *parameters;
  return kKovan_S_OK;
}

void Kovan_XAudio2Voice::GetFilterParameters(Kovan_XAudio2FilterParameters* parameters) const {
  GraphLock guard(m_pxEngine->m_pxShared->graphLock);
  if (parameters != nullptr) *parameters = m_xFilter;
}

Kovan_HRESULT Kovan_XAudio2Voice::SetVolume(float volume, uint32_t) {
  GraphLock guard(m_pxEngine->m_pxShared->graphLock);
  // A NaN or infinity would spread into the targets' mixes and stay in the filter state of later
  // passes. Negative levels and levels above 1 are accepted.
  if (!std::isfinite(volume)) return kKovan_XAUDIO2_E_INVALID_CALL;
  m_fVolume = volume;
  return kKovan_S_OK;
}

void Kovan_XAudio2Voice::GetVolume(float* volume) const {
  GraphLock guard(m_pxEngine->m_pxShared->graphLock);
  if (volume != nullptr) *volume = m_fVolume;
}

Kovan_HRESULT Kovan_XAudio2Voice::SetOutputMatrix(Kovan_XAudio2Voice* destination, uint32_t sourceChannels,
                                                  uint32_t destinationChannels, const float* levels, uint32_t) {
  GraphLock guard(m_pxEngine->m_pxShared->graphLock);
  if (levels == nullptr) return kKovan_XAUDIO2_E_INVALID_CALL;
  // A null destination is shorthand for the only send and is refused when there are none or
  // several. Both counts must match exactly, because they set how many levels are read from the
  // caller's array.
  Send* send = destination != nullptr ? FindSend(destination)
                                      : (m_axSends.size() == 1 ? &m_axSends.front() : nullptr);
  if (send == nullptr || sourceChannels != GetOutputChannels() || destinationChannels != send->voice->m_uChannels) {
    return kKovan_XAUDIO2_E_INVALID_CALL;
  }
  send->matrix.assign(levels, levels + static_cast<size_t>(sourceChannels) * destinationChannels);
  return kKovan_S_OK;
}

void Kovan_XAudio2Voice::GetOutputMatrix(Kovan_XAudio2Voice* destination, uint32_t sourceChannels,
                                         uint32_t destinationChannels, float* levels) const {
  GraphLock guard(m_pxEngine->m_pxShared->graphLock);
  const Send* send = FindSend(destination);
  // Leaves the caller's array untouched when the send is not found or the size differs. Unlike in
  // SetOutputMatrix, a null destination finds nothing here.
  if (send == nullptr || levels == nullptr || send->matrix.size() != size_t{sourceChannels} * destinationChannels) {
    return;
  }
  std::copy(send->matrix.begin(), send->matrix.end(), levels);
}

std::vector<Kovan_XAudio2Voice*> Kovan_XAudio2Voice::GetOutputVoices() const {
  GraphLock guard(m_pxEngine->m_pxShared->graphLock);
  std::vector<Kovan_XAudio2Voice*> voices;
  for (const Send& send : m_axSends) voices.push_back(send.voice);
  return voices;
}

// The engine pointer is copied first because the voice is gone after the delete. The guard refers
// to the engine's lock, not to the voice, so it can still unlock at the end.
void Kovan_XAudio2Voice::DestroyVoice() {
  Kovan_XAudio2Engine* engine = m_pxEngine;
  GraphLock guard(engine->m_pxShared->graphLock);
  engine->Remove(this);
  delete this;
}

// Runs a state variable filter in place, before the effects, so samples are still laid out by the
// voice's own channel count. Low and band are kept per channel from pass to pass; resetting them
// at each pass would cause clicks.
void Kovan_XAudio2Voice::ApplyFilter(uint32_t frames) {
  if ((m_uFlags & KOVAN_XAUDIO2_VOICE_USEFILTER) == 0) return;
  // An open low pass is exactly the input (XAudio2's maximum filter frequency).
  if (m_xFilter.type == Kovan_XAudio2FilterType::LowPass && m_xFilter.frequency >= 1.0f) return;
  const float f = std::clamp(m_xFilter.frequency, 0.0f, 1.0f);
  const float q = m_xFilter.oneOverQ;
  for (uint32_t frame = 0; frame < frames; ++frame) {
    for (uint32_t c = 0; c < m_uChannels; ++c) {
      float& x = m_afWork[static_cast<size_t>(frame) * m_uChannels + c];
      float& low = m_afFilterLow[c];
      float& band = m_afFilterBand[c];
      // The order matters: high uses the new low but the old band. With f 0.5, q 1, empty state
      // and a constant input of 1, the first frame gives low 0, high 1, band 0.5, and the second
      // gives low 0.25, high 0.25, band 0.625.
      low += f * band;
      const float high = x - low - q * band;
      band += f * high;
      switch (m_xFilter.type) {
        case Kovan_XAudio2FilterType::LowPass: x = low; break;
        case Kovan_XAudio2FilterType::BandPass: x = band; break;
        case Kovan_XAudio2FilterType::HighPass: x = high; break;
        case Kovan_XAudio2FilterType::Notch: x = high + low; break;
      }
    }
  }
}

// Each effect reads the work buffer and writes a fresh one that is then swapped in, so the channel
// count can change along the chain. A slot with output count 0 keeps the count it receives.
void Kovan_XAudio2Voice::ApplyEffects(uint32_t frames) {
  uint32_t channels = m_uChannels;
  for (const EffectSlot& slot : m_axEffects) {
    const uint32_t outputs = slot.outputChannels != 0 ? slot.outputChannels : channels;
    // A disabled effect passes its input on (channel by channel, the first one repeated).
    std::vector<float> processed(static_cast<size_t>(frames) * outputs);
    if (slot.enabled) {
      slot.effect->Process(m_afWork.data(), channels, processed.data(), outputs, frames);
    } else {
      // A disabled effect must still produce its declared channel count, or the send matrices
      // would no longer fit. A disabled 1 to 2 effect puts the mono signal on both channels.
      for (uint32_t frame = 0; frame < frames; ++frame) {
        for (uint32_t c = 0; c < outputs; ++c) {
          const uint32_t from = c < channels ? c : 0;
          processed[static_cast<size_t>(frame) * outputs + c] = m_afWork[static_cast<size_t>(frame) * channels + from];
        }
      }
    }
    m_afWork.swap(processed);
    channels = outputs;
  }
}

// Turns the input gathered in m_afInput into the voice's output and adds it to the inputs of its
// targets. The targets must already have buffers of this many frames and must be processed later
// in the same pass.
void Kovan_XAudio2Voice::ProcessAndSend(uint32_t frames) {
  // Sized anew each pass, since the effects may have left the buffer with another channel count.
  m_afWork.resize(static_cast<size_t>(frames) * m_uChannels);
  for (size_t i = 0; i < m_afWork.size(); ++i) m_afWork[i] = m_afInput[i] * m_fVolume;
  ApplyFilter(frames);
  ApplyEffects(frames);
  const uint32_t outputs = GetOutputChannels();
  for (const Send& send : m_axSends) {
    Kovan_XAudio2Voice* target = send.voice;
    const uint32_t targetChannels = target->m_uChannels;
    // Gives the same result as the general loop below: with one output, each matrix row is a
    // single level.
    if (outputs == 1 && targetChannels == 2) {
      // The common case of mono voices on a stereo device.
      const float left = send.matrix[0];
      const float right = send.matrix[1];
      float* out = target->m_afInput.data();
      for (uint32_t frame = 0; frame < frames; ++frame) {
        out[2 * frame] += left * m_afWork[frame];
        out[2 * frame + 1] += right * m_afWork[frame];
      }
      continue;
    }
    for (uint32_t frame = 0; frame < frames; ++frame) {
      const float* in = &m_afWork[static_cast<size_t>(frame) * outputs];
      float* out = &target->m_afInput[static_cast<size_t>(frame) * targetChannels];
      for (uint32_t d = 0; d < targetChannels; ++d) {
        const float* row = &send.matrix[static_cast<size_t>(d) * outputs];
        float sum = 0.0f;
        for (uint32_t s = 0; s < outputs; ++s) sum += row[s] * in[s];
        // Adds instead of assigning, because several voices may feed the same target. MixBlock
        // zeroes the inputs at the start of the pass.
        out[d] += sum;
      }
    }
  }
}

// ---------------------------------------------------------------------- source voices

Kovan_XAudio2SourceVoice::Kovan_XAudio2SourceVoice(Kovan_XAudio2Engine* engine, const Kovan_WaveFormat& format,
                                                   uint32_t flags, float maxFrequencyRatio,
                                                   Kovan_XAudio2VoiceCallback* callback)
    : Kovan_XAudio2Voice(engine, Kovan_XAudio2VoiceKind::Source, format.channels, format.samplesPerSec, flags, 0),
      m_xFormat(format),
      m_fMaxRatio(maxFrequencyRatio),
      m_pxCallback(callback) {}

Kovan_HRESULT Kovan_XAudio2SourceVoice::Start(uint32_t, uint32_t) {
  GraphLock guard(m_pxEngine->m_pxShared->graphLock);
  if (Kovan_XAudio2Control_ShouldFail(Kovan_XAudio2Fault::Start)) return kKovan_E_FAIL;
  m_bStarted = true;
  return kKovan_S_OK;
}

// Only the flag changes. The queue and play position are kept, so Start resumes at the same
// sample, and the voice is silent from the next pass on.
Kovan_HRESULT Kovan_XAudio2SourceVoice::Stop(uint32_t, uint32_t) {
  GraphLock guard(m_pxEngine->m_pxShared->graphLock);
  m_bStarted = false;
  return kKovan_S_OK;
}

// Queues a copy of the description but not of the audio. The bytes are read while mixing, so the
// caller must keep them alive until the buffer has ended.
Kovan_HRESULT Kovan_XAudio2SourceVoice::SubmitSourceBuffer(const Kovan_XAudio2Buffer* buffer,
                                                           const Kovan_XAudio2BufferWma*) {
  GraphLock guard(m_pxEngine->m_pxShared->graphLock);
  if (buffer == nullptr || (buffer->audioBytes > 0 && buffer->audioData == nullptr)) {
    return kKovan_XAUDIO2_E_INVALID_CALL;
  }
  QueuedBuffer queued;
  queued.buffer = *buffer;
  const uint32_t align = m_xFormat.blockAlign;
  // With 4000 bytes and a block size of 4 there are 1000 frames. A playBegin of 200 leaves 800,
  // which is used when playLength is 0 and also caps a playLength of 900. A block size of 0 gives
  // no frames, and Render then finishes the buffer without reading it.
  const uint32_t total = align != 0 ? buffer->audioBytes / align : 0;
  if (buffer->playBegin > total) return kKovan_XAUDIO2_E_INVALID_CALL;
  const uint32_t available = total - buffer->playBegin;
  queued.frames = buffer->playLength != 0 ? std::min(buffer->playLength, available) : available;
  queued.loopsLeft = buffer->loopCount;
  m_axQueue.push_back(queued);
  return kKovan_S_OK;
}

Kovan_HRESULT Kovan_XAudio2SourceVoice::FlushSourceBuffers() {
  GraphLock guard(m_pxEngine->m_pxShared->graphLock);
  // The buffer being played stays; those after it are dropped with their end callbacks.
  while (m_axQueue.size() > 1) {
    void* context = m_axQueue.back().buffer.context;
    m_axQueue.pop_back();
    if (m_pxCallback != nullptr) m_pxCallback->OnBufferEnd(context);
  }
  // A front buffer that has not begun to play is dropped as well. Its context is saved before the
  // queue is cleared, and the position returns to 0 so that the next buffer starts at its first
  // frame.
  if (!m_axQueue.empty() && !m_axQueue.front().started) {
    void* context = m_axQueue.front().buffer.context;
    m_axQueue.clear();
    m_dPosition = 0.0;
    if (m_pxCallback != nullptr) m_pxCallback->OnBufferEnd(context);
  }
  return kKovan_S_OK;
}

void Kovan_XAudio2SourceVoice::GetState(Kovan_XAudio2VoiceState* state) const {
  GraphLock guard(m_pxEngine->m_pxShared->graphLock);
  if (state == nullptr) return;
  state->currentBufferContext = m_axQueue.empty() ? nullptr : m_axQueue.front().buffer.context;
  state->buffersQueued = static_cast<uint32_t>(m_axQueue.size());
  state->samplesPlayed = m_uSamplesPlayed;
}

Kovan_HRESULT Kovan_XAudio2SourceVoice::SetFrequencyRatio(float ratio, uint32_t) {
  GraphLock guard(m_pxEngine->m_pxShared->graphLock);
  if ((m_uFlags & KOVAN_XAUDIO2_VOICE_NOPITCH) != 0 || !std::isfinite(ratio)) return kKovan_XAUDIO2_E_INVALID_CALL;
  // The upper bound was fixed when the voice was created. Creation refuses a maximum below the
  // minimum ratio, which keeps the bounds of this clamp in order.
  m_fRatio = std::clamp(ratio, KOVAN_XAUDIO2_MIN_FREQ_RATIO, m_fMaxRatio);
  return kKovan_S_OK;
}

void Kovan_XAudio2SourceVoice::GetFrequencyRatio(float* ratio) const {
  GraphLock guard(m_pxEngine->m_pxShared->graphLock);
  if (ratio != nullptr) *ratio = m_fRatio;
}

// Returns one sample scaled to the range from -1 up to just below 1. Frames count from playBegin,
// and reads outside the buffer's bytes give silence.
float Kovan_XAudio2SourceVoice::ReadSample(const QueuedBuffer& queued, uint32_t frame, uint32_t channel) const {
  if (!IsPcmFormat(m_xFormat)) return 0.0f;
  const uint32_t bytesPerSample = m_xFormat.bitsPerSample / 8;
  const uint64_t offset = (uint64_t{queued.buffer.playBegin} + frame) * m_xFormat.blockAlign +
                          uint64_t{channel} * bytesPerSample;
  if (offset + bytesPerSample > queued.buffer.audioBytes) return 0.0f;
  const uint8_t* at = queued.buffer.audioData + offset;
  // Eight bit samples are unsigned with 128 as silence, so 0 becomes -1 and 192 becomes 0.5.
  if (bytesPerSample == 1) return (static_cast<float>(at[0]) - 128.0f) / 128.0f;
  // The bytes are joined low byte first and then read as signed, so 0x00 0x80 becomes -32768 and
  // gives -1. Reading byte by byte also avoids any alignment demand on the audio pointer.
  const auto value = static_cast<int16_t>(static_cast<uint16_t>(at[0] | at[1] << 8));
  return static_cast<float>(value) / 32768.0f;
}

// Finds the frame to interpolate towards, moving into the following buffer at the end of the
// current one so that chained buffers join smoothly. When it returns false the caller holds the
// current sample.
bool Kovan_XAudio2SourceVoice::NextFrameIndex(size_t* bufferIndex, uint32_t* frame) const {
  if (*frame + 1 < m_axQueue[*bufferIndex].frames) {
    ++*frame;
    return true;
  }
  if (*bufferIndex + 1 < m_axQueue.size() && m_axQueue[*bufferIndex + 1].frames > 0) {
    ++*bufferIndex;
    *frame = 0;
    return true;
  }
  return false;
}

void Kovan_XAudio2SourceVoice::FinishBuffer() {
  // The description is copied and the entry erased before the callbacks run, since a callback may
  // queue a buffer and so move the queue's storage. It also lets the callback see the queue
  // without the finished buffer.
  const Kovan_XAudio2Buffer finished = m_axQueue.front().buffer;
  m_axQueue.erase(m_axQueue.begin());
  if (m_pxCallback == nullptr) return;
  m_pxCallback->OnBufferEnd(finished.context);
  if ((finished.flags & KOVAN_XAUDIO2_END_OF_STREAM) != 0) m_pxCallback->OnStreamEnd();
}

// Fast path for 16 bit PCM at an unchanged rate: copies frames from the front buffer into the
// input from frame out on, and returns how many it wrote. The position must be a whole number
// inside the buffer.
uint32_t Kovan_XAudio2SourceVoice::CopyRun(uint32_t wanted, uint32_t out) {
  const QueuedBuffer& front = m_axQueue.front();
  const auto position = static_cast<uint32_t>(m_dPosition);
  const uint64_t firstByte = (uint64_t{front.buffer.playBegin} + position) * m_xFormat.blockAlign;
  const uint64_t bytesLeft = front.buffer.audioBytes > firstByte ? front.buffer.audioBytes - firstByte : 0;
  // Frames whose every sample lies inside the buffer's bytes; the rest go the slow way.
  const uint32_t whole = static_cast<uint32_t>(std::min<uint64_t>(bytesLeft / (2u * m_uChannels), front.frames - position));
  // At least one frame is always produced, so the caller's loop moves on even where no complete
  // frame is left. That single frame is then silent.
  const uint32_t run = std::max<uint32_t>(1, std::min(wanted, whole));
  if (whole == 0) {
    for (uint32_t c = 0; c < m_uChannels; ++c) m_afInput[static_cast<size_t>(out) * m_uChannels + c] = 0.0f;
  } else {
    const uint8_t* from = front.buffer.audioData + firstByte;
    float* to = &m_afInput[static_cast<size_t>(out) * m_uChannels];
    const size_t samples = static_cast<size_t>(run) * m_uChannels;
    if (m_xFormat.blockAlign == 2 * m_uChannels) {
      // Packed frames: the samples follow each other.
      for (size_t i = 0; i < samples; ++i) {
        const uint8_t* at = from + 2 * i;
        to[i] = static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(at[0] | at[1] << 8))) * (1.0f / 32768.0f);
      }
    } else {
      const size_t stride = m_xFormat.blockAlign / m_uChannels;
      for (size_t i = 0; i < samples; ++i) {
        const uint8_t* at = from + (i / m_uChannels) * m_xFormat.blockAlign + (i % m_uChannels) * stride;
        to[i] = static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(at[0] | at[1] << 8))) / 32768.0f;
      }
    }
  }
  m_uSamplesPlayed += run;
  m_dPosition += run;
  return run;
}

// Fills the voice's input with frames at the device rate, stepping a fractional position through
// the queue and interpolating between neighbouring frames. What the queue cannot supply stays
// silent.
void Kovan_XAudio2SourceVoice::Render(uint32_t frames, uint32_t deviceRate) {
  std::fill(m_afInput.begin(), m_afInput.end(), 0.0f);
  // A 22050 Hz voice on a 44100 Hz device at ratio 1 moves 0.5 source frames per output frame, so
  // every second output lies halfway between two source frames.
  const double step = static_cast<double>(m_fRatio) * m_uSampleRate / deviceRate;
  for (uint32_t out = 0; out < frames; ++out) {
    // Buffers without frames (or past their end) finish before anything is read.
    while (!m_axQueue.empty()) {
      QueuedBuffer& front = m_axQueue.front();
      // The start is reported once per buffer, even for one without frames. The callback may queue
      // more and move the storage, so the loop goes round to fetch the front again instead of
      // using the old reference.
      if (!front.started) {
        front.started = true;
        if (m_pxCallback != nullptr) m_pxCallback->OnBufferStart(front.buffer.context);
        continue;
      }
      if (m_dPosition < front.frames) break;
      const uint32_t loopBegin = std::min(front.buffer.loopBegin, front.frames);
      const uint32_t loopEnd = front.buffer.loopLength != 0
                                   ? std::min(front.frames, loopBegin + front.buffer.loopLength)
                                   : front.frames;
      // An empty loop region is treated as no loop, as it would never move the position back. With
      // 1000 frames, a loop from 200 to the end and a position of 1000.5, playback goes on at
      // 200.5, so the fraction is kept.
      if (front.loopsLeft > 0 && loopEnd > loopBegin) {
        if (front.loopsLeft != KOVAN_XAUDIO2_LOOP_INFINITE) --front.loopsLeft;
        m_dPosition -= loopEnd - loopBegin;
        if (m_pxCallback != nullptr) m_pxCallback->OnLoopEnd(front.buffer.context);
        continue;
      }
      // The overshoot carries into the next buffer: position 1000.5 in a buffer of 1000 frames
      // becomes 0.5, which keeps the pitch steady across the join.
      m_dPosition -= front.frames;
      FinishBuffer();
    }
    if (m_axQueue.empty()) {
      m_dPosition = 0.0;
      return;
    }
    if (step == 1.0 && m_xFormat.bitsPerSample == 16 && IsPcmFormat(m_xFormat) &&
        m_dPosition == static_cast<double>(static_cast<uint32_t>(m_dPosition))) {
      // The loop's own increment accounts for one of the frames copied, hence the minus 1.
      out += CopyRun(frames - out, out) - 1;
      continue;
    }
    const auto whole = static_cast<uint32_t>(m_dPosition);
    const auto fraction = static_cast<float>(m_dPosition - whole);
    size_t nextBuffer = 0;
    uint32_t nextFrame = whole;
    const bool hasNext = fraction > 0.0f && NextFrameIndex(&nextBuffer, &nextFrame);
    for (uint32_t c = 0; c < m_uChannels; ++c) {
      const float here = ReadSample(m_axQueue.front(), whole, c);
      const float next = hasNext ? ReadSample(m_axQueue[nextBuffer], nextFrame, c) : here;
      m_afInput[static_cast<size_t>(out) * m_uChannels + c] = here + fraction * (next - here);
    }
    const double advanced = m_dPosition + step;
    // Counts whole source frames passed, not output frames: going from 0.5 to 1.0 adds 1, while
    // going from 1.0 to 1.5 adds nothing.
    m_uSamplesPlayed += static_cast<uint64_t>(advanced) - whole;
    m_dPosition = advanced;
  }
}

// ----------------------------------------------------------------------------- engine

Kovan_XAudio2Engine::Kovan_XAudio2Engine() : m_pxShared(new Shared()) {}

Kovan_XAudio2Engine::~Kovan_XAudio2Engine() { delete m_pxShared; }

Kovan_HRESULT Kovan_XAudio2_Create(Kovan_XAudio2Engine** engine, uint32_t, uint32_t) {
  if (engine == nullptr) return kKovan_XAUDIO2_E_INVALID_CALL;
  *engine = nullptr;
  if (g_pxLiveEngine != nullptr || Kovan_XAudio2Control_ShouldFail(Kovan_XAudio2Fault::CreateEngine)) {
    return kKovan_E_FAIL;
  }
  g_pxLiveEngine = new Kovan_XAudio2Engine();
  Kovan_XAudio2Control_SetEngine(g_pxLiveEngine);
  *engine = g_pxLiveEngine;
  return kKovan_S_OK;
}

Kovan_HRESULT Kovan_XAudio2Engine::Initialize(uint32_t, uint32_t) {
  if (m_bInitialised) return kKovan_XAUDIO2_E_INVALID_CALL;
  if (Kovan_XAudio2Control_ShouldFail(Kovan_XAudio2Fault::Initialize)) return kKovan_E_FAIL;
  // Device details and the stepped flag are stored before the thread starts, because the thread
  // reads them as soon as it runs. The initialised flag is set last, so a failed call may be tried
  // again.
  const Kovan_XAudio2DeviceConfig device = Kovan_XAudio2Control_GetDevice();
  m_xDevice = {device.channels, device.channelMask, device.sampleRate};
  m_pxShared->stepped = Kovan_XAudio2Control_IsStepped();
  if (!Kovan_Thread_Start("XAudio2", &Kovan_XAudio2Engine::ThreadMain, this, 1, &m_pxShared->finished)) {
    return kKovan_E_FAIL;
  }
  m_pxShared->threadRunning = true;
  m_bInitialised = true;
  return kKovan_S_OK;
}

// Stops the thread first and only then destroys the voices. The graph lock must not be taken
// before the wait, since a pass in progress needs it to finish. Calling this from a voice callback
// would make the mixing thread wait for itself.
void Kovan_XAudio2Engine::Release() {
  {
    std::lock_guard guard(m_pxShared->stepLock);
    m_pxShared->quit = true;
  }
  m_pxShared->stepChanged.notify_all();
  if (m_pxShared->threadRunning) Kovan_Event_Wait(&m_pxShared->finished);
  {
    GraphLock guard(m_pxShared->graphLock);
    while (!m_apxVoices.empty()) m_apxVoices.back()->DestroyVoice();
  }
  if (g_pxLiveEngine == this) {
    g_pxLiveEngine = nullptr;
    Kovan_XAudio2Control_SetEngine(nullptr);
  }
  delete this;
}

Kovan_HRESULT Kovan_XAudio2Engine::GetDeviceCount(uint32_t* count) const {
  if (count == nullptr) return kKovan_XAUDIO2_E_INVALID_CALL;
  *count = 1;
  return kKovan_S_OK;
}

Kovan_HRESULT Kovan_XAudio2Engine::GetDeviceDetails(uint32_t index, Kovan_XAudio2DeviceDetails* details) const {
  if (index != 0 || details == nullptr || !m_bInitialised) return kKovan_XAUDIO2_E_INVALID_CALL;
  *details = m_xDevice;
  return kKovan_S_OK;
}

void Kovan_XAudio2Engine::Add(Kovan_XAudio2Voice* voice) { m_apxVoices.push_back(voice); }

// Removes the sends that lead to this voice as well, so that mixing never follows a pointer to a
// deleted voice. Without a mastering voice MixBlock does nothing, and new source and submix voices
// are refused.
void Kovan_XAudio2Engine::Remove(Kovan_XAudio2Voice* voice) {
  std::erase(m_apxVoices, voice);
  for (Kovan_XAudio2Voice* other : m_apxVoices) {
    std::erase_if(other->m_axSends, [voice](const Kovan_XAudio2Voice::Send& send) { return send.voice == voice; });
  }
  if (m_pxMaster == voice) m_pxMaster = nullptr;
}

Kovan_HRESULT Kovan_XAudio2Engine::CreateSourceVoice(Kovan_XAudio2SourceVoice** voice, const Kovan_WaveFormat* format,
                                                     uint32_t flags, float maxFrequencyRatio,
                                                     Kovan_XAudio2VoiceCallback* callback,
                                                     const Kovan_XAudio2VoiceSends* sends,
                                                     const Kovan_XAudio2EffectChain* chain) {
  if (voice == nullptr) return kKovan_XAUDIO2_E_INVALID_CALL;
  *voice = nullptr;
  GraphLock guard(m_pxShared->graphLock);
  // The ratio test is written as a negated range so that NaN, which fails each comparison, is
  // refused too.
  if (format == nullptr || format->channels == 0 || format->samplesPerSec == 0 || m_pxMaster == nullptr ||
      !(maxFrequencyRatio >= KOVAN_XAUDIO2_MIN_FREQ_RATIO && maxFrequencyRatio <= KOVAN_XAUDIO2_MAX_FREQ_RATIO)) {
    return kKovan_XAUDIO2_E_INVALID_CALL;
  }
  if (Kovan_XAudio2Control_ShouldFail(Kovan_XAudio2Fault::CreateSourceVoice)) return kKovan_E_FAIL;
  auto* created = new Kovan_XAudio2SourceVoice(this, *format, flags, maxFrequencyRatio, callback);
  // Default sends come first, so that SetEffectChain can resize their matrix if the effects change
  // the output count. An explicit send list then replaces them, built with the final count.
  created->UseDefaultSends();
  if (!Kovan_Succeeded(created->SetEffectChain(chain)) ||
      (sends != nullptr && !Kovan_Succeeded(created->SetOutputVoices(sends)))) {
    // The voice has not been added to the engine yet and nothing refers to it, so a plain delete
    // is enough here.
    delete created;
    return kKovan_XAUDIO2_E_INVALID_CALL;
  }
  Add(created);
  *voice = created;
  return kKovan_S_OK;
}

Kovan_HRESULT Kovan_XAudio2Engine::CreateSubmixVoice(Kovan_XAudio2SubmixVoice** voice, uint32_t channels,
                                                     uint32_t sampleRate, uint32_t flags, uint32_t stage,
                                                     const Kovan_XAudio2VoiceSends* sends,
                                                     const Kovan_XAudio2EffectChain* chain) {
  if (voice == nullptr) return kKovan_XAUDIO2_E_INVALID_CALL;
  *voice = nullptr;
  GraphLock guard(m_pxShared->graphLock);
  if (channels == 0 || sampleRate == 0 || m_pxMaster == nullptr) return kKovan_XAUDIO2_E_INVALID_CALL;
  if (Kovan_XAudio2Control_ShouldFail(Kovan_XAudio2Fault::CreateSubmixVoice)) return kKovan_E_FAIL;
  auto* created =
      new Kovan_XAudio2SubmixVoice(this, Kovan_XAudio2VoiceKind::Submix, channels, sampleRate, flags, stage);
  created->UseDefaultSends();
  if (!Kovan_Succeeded(created->SetEffectChain(chain)) ||
      (sends != nullptr && !Kovan_Succeeded(created->SetOutputVoices(sends)))) {
    delete created;
    return kKovan_XAUDIO2_E_INVALID_CALL;
  }
  Add(created);
  *voice = created;
  return kKovan_S_OK;
}

Kovan_HRESULT Kovan_XAudio2Engine::CreateMasteringVoice(Kovan_XAudio2MasteringVoice** voice, uint32_t channels,
                                                        uint32_t sampleRate, uint32_t flags, uint32_t deviceIndex,
                                                        const Kovan_XAudio2EffectChain* chain) {
  if (voice == nullptr) return kKovan_XAUDIO2_E_INVALID_CALL;
  *voice = nullptr;
  GraphLock guard(m_pxShared->graphLock);
  if (!m_bInitialised || deviceIndex != 0 || m_pxMaster != nullptr) return kKovan_XAUDIO2_E_INVALID_CALL;
  if (Kovan_XAudio2Control_ShouldFail(Kovan_XAudio2Fault::CreateMasteringVoice)) return kKovan_E_FAIL;
  // A channel count or sample rate of 0 takes the device's value. The rate chosen here is the one
  // sources are resampled to.
  auto* created = new Kovan_XAudio2MasteringVoice(this, Kovan_XAudio2VoiceKind::Mastering,
                                                  channels != 0 ? channels : m_xDevice.outputChannels,
                                                  sampleRate != 0 ? sampleRate : m_xDevice.sampleRate, flags, 0);
  if (!Kovan_Succeeded(created->SetEffectChain(chain))) {
    delete created;
    return kKovan_XAUDIO2_E_INVALID_CALL;
  }
  Add(created);
  // Set only after the effect chain was accepted, so a failed call leaves the engine without a
  // mastering voice and it can be created again.
  m_pxMaster = created;
  *voice = created;
  return kKovan_S_OK;
}

std::vector<Kovan_XAudio2Voice*> Kovan_XAudio2Engine::GetVoices() const {
  GraphLock guard(m_pxShared->graphLock);
  return m_apxVoices;
}

// Mixes one pass with the graph locked throughout: sources, then submixes by stage, then the
// mastering voice. Changes made by other threads therefore take effect between passes.
void Kovan_XAudio2Engine::MixBlock(uint32_t frames) {
  GraphLock guard(m_pxShared->graphLock);
  if (m_pxMaster == nullptr) return;
  const uint32_t rate = m_pxMaster->m_uSampleRate;
  std::vector<Kovan_XAudio2Voice*> submixes;
  for (Kovan_XAudio2Voice* voice : m_apxVoices) {
    // All inputs are cleared and sized before any voice runs, because voices write straight into
    // the inputs of their targets.
    voice->m_afInput.assign(static_cast<size_t>(frames) * voice->m_uChannels, 0.0f);
    if (voice->m_eKind == Kovan_XAudio2VoiceKind::Submix) submixes.push_back(voice);
  }
  // Callbacks may queue buffers but never add or destroy voices, so a copy is safe.
  const std::vector<Kovan_XAudio2Voice*> voices = m_apxVoices;
  for (Kovan_XAudio2Voice* voice : voices) {
    if (voice->m_eKind != Kovan_XAudio2VoiceKind::Source) continue;
    auto* source = static_cast<Kovan_XAudio2SourceVoice*>(voice);
    if (!source->m_bStarted) continue;
    source->Render(frames, rate);
    source->ProcessAndSend(frames);
  }
  // Lower stages go first so that a submix has received everything sent to it before it is
  // processed. Equal stages keep their creation order.
  std::stable_sort(submixes.begin(), submixes.end(),
                   [](const Kovan_XAudio2Voice* a, const Kovan_XAudio2Voice* b) { return a->m_uStage < b->m_uStage; });
  for (Kovan_XAudio2Voice* submix : submixes) submix->ProcessAndSend(frames);
  m_pxMaster->ProcessAndSend(frames);
  Kovan_XAudio2Control_Deliver(m_pxMaster->m_afWork.data(), frames, m_pxMaster->GetOutputChannels(), rate);
}

void Kovan_XAudio2Engine::ThreadMain(void* argument) {
  auto* engine = static_cast<Kovan_XAudio2Engine*>(argument);
  Shared& shared = *engine->m_pxShared;
  std::unique_lock lock(shared.stepLock);
  if (shared.stepped) {
    while (true) {
      shared.stepChanged.wait(lock, [&shared] { return shared.quit || shared.framesMixed < shared.framesRequested; });
      if (shared.quit) return;
      while (shared.framesMixed < shared.framesRequested) {
        // Requests are cut into passes: 1000 frames at 48000 Hz are mixed as 480, 480 and 40.
        const auto piece = static_cast<uint32_t>(
            std::min<uint64_t>(PassFrames(engine->m_xDevice.sampleRate), shared.framesRequested - shared.framesMixed));
        lock.unlock();
        engine->MixBlock(piece);
        lock.lock();
        // Counted only after the pass has been mixed, so a caller woken from Step finds its frames
        // already delivered.
        shared.framesMixed += piece;
      }
      shared.stepChanged.notify_all();
    }
  }
  const uint32_t blockFrames = PassFrames(engine->m_xDevice.sampleRate);
  auto deadline = std::chrono::steady_clock::now();
  while (!shared.quit) {
    // The deadline advances by a fixed 10 ms instead of being measured from the present, so delays
    // do not add up. After a late pass the next waits are shorter or return at once until the
    // thread has caught up.
    deadline += std::chrono::microseconds(1000000 / kPassesPerSecond);
    if (shared.stepChanged.wait_until(lock, deadline, [&shared] { return shared.quit; })) return;
    lock.unlock();
    engine->MixBlock(blockFrames);
    lock.lock();
  }
}

// Asks the mixing thread for more frames and blocks until they are mixed or the engine quits. It
// does nothing outside stepped mode. From a voice callback it would wait for the very thread it is
// running on.
void Kovan_XAudio2Control_Step(uint32_t frames) {
  Kovan_XAudio2Engine* engine = Kovan_XAudio2Control_GetEngine();
  if (engine == nullptr || !engine->m_pxShared->stepped || frames == 0) return;
  Kovan_XAudio2Engine::Shared& shared = *engine->m_pxShared;
  std::unique_lock lock(shared.stepLock);
  shared.framesRequested += frames;
  // The target is taken while the lock is held, so frames requested later by another caller do not
  // lengthen this wait.
  const uint64_t target = shared.framesRequested;
  shared.stepChanged.notify_all();
  shared.stepChanged.wait(lock, [&shared, target] { return shared.quit || shared.framesMixed >= target; });
}
