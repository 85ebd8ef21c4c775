// The back-end part of Kovan_SoundVoice: routing, the per-frame application of volume,
// pitch, filters and matrices to the voice graph, play, pause and stop, and the buffer
// callbacks of stream voices.
#include <algorithm>

#include "engine/audio/Kovan_Mixer.h"
#include "engine/audio/streaming/Kovan_StreamingSounds.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/audio/voice/Kovan_SoundVoice.h"

namespace {

// This is 2 to the 24th, the largest volume level XAudio2 accepts.
constexpr float kVolumeLimit = 16777216.0f;
// Sizes the matrices on the stack; a 32-bit channel mask cannot name more outputs.
constexpr uint32_t kMaxOutputChannels = 32;

// Where a voice's dry signal goes: both environment submixes, or the mastering voice.
int32_t DryTargets(bool throughEnvironment, Kovan_XAudio2Voice** targets) {
  // The array needs room for two entries even if fewer come back. Existing submixes are moved to
  // the front, so the first count entries are never null.
  if (throughEnvironment) {
    targets[0] = Kovan_XAudio2_GetEnvironmentSubmix(0);
    targets[1] = Kovan_XAudio2_GetEnvironmentSubmix(1);
    int32_t count = 0;
    for (int32_t i = 0; i < 2; ++i) {
      if (targets[i] != nullptr) targets[count++] = targets[i];
    }
    return count;
  }
  targets[0] = Kovan_XAudio2_GetMasteringVoice();
  return targets[0] != nullptr ? 1 : 0;
}

// Takes at most four targets, the size of the local array. A list with a count of 0 leaves the
// voice without any output, unlike a null list, which XAudio2 takes as the mastering voice.
void SetSends(Kovan_XAudio2Voice* voice, Kovan_XAudio2Voice* const* targets, int32_t count) {
  Kovan_XAudio2SendDescriptor sends[4];
  for (int32_t i = 0; i < count; ++i) sends[i] = {0, targets[i]};
  const Kovan_XAudio2VoiceSends list = {static_cast<uint32_t>(count), sends};
  voice->SetOutputVoices(&list);
}

}  // namespace

Kovan_SoundVoice::~Kovan_SoundVoice() {
  if (IsStartPending()) return;
  if (m_iStream != -1) Kovan_SoundStream_Detach(m_iStream);
  m_iStream = -1;
  // Cleared before the graph voices are destroyed, so a buffer-end callback arriving from here on
  // finds no stream record.
  m_pvStreamRecord = nullptr;
  DestroyGraphVoices();
}

// The source goes before the occlusion submix because XAudio2 does not destroy a voice that
// another one still sends to. The foreign flag covers only the source and submix; the occlusion
// submix is created by ApplyRouting and belongs to this record.
void Kovan_SoundVoice::DestroyGraphVoices() {
  if ((m_uFlags & kKovanVoiceForeign) == 0) {
    if (m_pxSource != nullptr) m_pxSource->DestroyVoice();
    if (m_pxSubmix != nullptr) m_pxSubmix->DestroyVoice();
  }
  if (m_pxOcclusionSubmix != nullptr) m_pxOcclusionSubmix->DestroyVoice();
  m_pxSource = nullptr;
  m_pxSubmix = nullptr;
  m_pxOcclusionSubmix = nullptr;
}

// The voice that volume, sends and matrices act on: the source if there is one, else the submix,
// else null.
Kovan_XAudio2Voice* Kovan_SoundVoice::GraphVoice() const {
  if (m_pxSource != nullptr) return m_pxSource;
  return m_pxSubmix;
}

void Kovan_SoundVoice::SetStartPending(bool pending) {
  if (pending) {
    m_uFlags |= kKovanVoiceStartPending;
  } else {
    // The compound operators on the atomic change one bit in a single step, so a bit set by
    // another thread meanwhile is not lost.
    m_uFlags &= static_cast<uint8_t>(~kKovanVoiceStartPending);
  }
}

void Kovan_SoundVoice::QueueSample(uint32_t sampleHash) {
  const Kovan_SoundBuffer* buffer = Kovan_Sound_FindSample(sampleHash);
  if (m_pxSource == nullptr || buffer == nullptr) return;
  // The queue refers to the sample's audio data without copying it, so the sample must stay loaded
  // until the buffer has played.
  m_pxSource->SubmitSourceBuffer(&buffer->m_xBuffer);
}

// Wires voice, optional occlusion submix and dry targets in that order, with the reverb send
// branching off the voice itself. Sends chosen through SendToVoices are left alone.
void Kovan_SoundVoice::ApplyRouting() {
  if ((m_uFlags & kKovanVoiceCustomSends) != 0) return;
  Kovan_XAudio2Voice* voice = GraphVoice();
  if (voice == nullptr) return;
  const bool throughEnvironment = m_bEffectChain != 0;
  Kovan_XAudio2Voice* reverbTarget = Kovan_XAudio2_GetReverbSubmix(throughEnvironment ? 0 : 1);
  Kovan_XAudio2Engine* engine = Kovan_XAudio2_GetEngine();
  // Created on first need and then kept: once it exists, the dry signal passes through it even
  // after the switch is turned off.
  if (m_bOcclusionEnabled && m_pxOcclusionSubmix == nullptr && engine != nullptr) {
    engine->CreateSubmixVoice(&m_pxOcclusionSubmix, 1, Kovan_XAudio2_GetDeviceDetails().sampleRate,
                              KOVAN_XAUDIO2_VOICE_USEFILTER, 0);
  }
  Kovan_XAudio2Voice* targets[4] = {};
  int32_t count = 0;
  if (m_pxOcclusionSubmix != nullptr) {
    targets[count++] = m_pxOcclusionSubmix;
  } else {
    count = DryTargets(throughEnvironment, targets);
  }
  if (m_bReverbSend && reverbTarget != nullptr) targets[count++] = reverbTarget;
  SetSends(voice, targets, count);
  if (m_pxOcclusionSubmix != nullptr) {
    Kovan_XAudio2Voice* dry[2] = {};
    SetSends(m_pxOcclusionSubmix, dry, DryTargets(throughEnvironment, dry));
    // A coefficient of 1 with this setting passes the sound unchanged, so no muffling from an
    // earlier use remains until UpdateFilters sets a new amount.
    const Kovan_XAudio2FilterParameters open = {Kovan_XAudio2FilterType::LowPass, 1.0f, 1.0f};
    m_pxOcclusionSubmix->SetFilterParameters(&open);
  }
}

// The per-frame order matters: Update3D first produces the mute, gains and occlusion that the
// later steps send to the graph. While a stream start is pending nothing is touched.
void Kovan_SoundVoice::Update(bool force) {
  if (IsStartPending()) return;
  Update3D(force);
  Kovan_XAudio2Voice* voice = GraphVoice();
  if (voice == nullptr) return;
  if ((m_uFlags & kKovanVoiceDeferredStart) != 0) {
    // Cleared before the nested Update, which would otherwise take this branch again without end.
    m_uFlags &= static_cast<uint8_t>(~kKovanVoiceDeferredStart);
    ApplyRouting();
    Update(true);
    if (m_pxSource != nullptr) m_pxSource->Start();
  }
  // Every voice answers to the global mute, also those whose owners set no category
  // level; the master volume comes with the category levels the owners set.
  const float gate = Kovan_Mixer_IsMuted() ? 0.0f : 1.0f;
  // The clamp allows negative levels, which XAudio2 plays as an inverted signal.
  voice->SetVolume(std::clamp(GetVolume() * gate, -kVolumeLimit, kVolumeLimit));
  Kovan_XAudio2VoiceDetails details;
  voice->GetVoiceDetails(&details);
  // A voice created without pitch control refuses a frequency ratio, so it gets neither pitch nor
  // clock hold here.
  if (m_pxSource != nullptr && (details.creationFlags & KOVAN_XAUDIO2_VOICE_NOPITCH) == 0) {
    const float ratio = GetFrequencyRatio();
    // XAudio2 cannot play at ratio 0. Clamping a paused game's 0 to the minimum would leave a slow
    // crawl, so the source is held instead.
    if (ratio < KOVAN_XAUDIO2_MIN_FREQ_RATIO) {
      SetClockHold(true);
    } else {
      SetClockHold(false);
      m_pxSource->SetFrequencyRatio(std::clamp(ratio, KOVAN_XAUDIO2_MIN_FREQ_RATIO, KOVAN_XAUDIO2_MAX_FREQ_RATIO));
    }
  }
  UpdateFilters();
  // Mono gains change with position and are sent every frame. The stereo-to-rear matrix is
  // constant, so setting it on a forced update is enough.
  if (m_uChannels == 1) {
    ApplyOutputMatrix(force);
  } else if (m_uChannels == 2 && m_bStereoToRear && force) {
    ApplyStereoToRear();
  }
}

// Builds one gain per device output, in the order of the set bits in the channel mask. With bits
// 0, 1, 4 and 5 set, bit 4 fills column 2, so a column number is not a speaker number.
void Kovan_SoundVoice::ApplyOutputMatrix(bool force) {
  if ((m_uFlags & kKovanVoiceCustomSends) != 0) return;
  const Kovan_XAudio2DeviceDetails& device = Kovan_XAudio2_GetDeviceDetails();
  const uint32_t channels = std::min(device.outputChannels, kMaxOutputChannels);
  float matrix[kMaxOutputChannels] = {};
  uint32_t column = 0;
  for (uint32_t bit = 0; bit < 32 && column < channels; ++bit) {
    if ((device.channelMask & (1u << bit)) == 0) continue;
    const int32_t speaker = Kovan_Audio_SpeakerFromChannelBit(bit);
    // An output that matches no known speaker stays silent.
    matrix[column++] = speaker != kKovanSpeakerNone ? m_afGains[speaker] : 0.0f;
  }
  // A matrix can only be set towards a voice in the send list, and with an occlusion submix the
  // dry targets are on its list, not on the source's.
  Kovan_XAudio2Voice* from = m_pxOcclusionSubmix != nullptr ? m_pxOcclusionSubmix : GraphVoice();
  const bool playingOrForced = (m_uFlags & kKovanVoicePlaying) != 0 || force;
  if (m_bEffectChain) {
    if (playingOrForced) {
      for (int32_t i = 0; i < 2; ++i) {
        if (Kovan_XAudio2Voice* environment = Kovan_XAudio2_GetEnvironmentSubmix(i)) {
          from->SetOutputMatrix(environment, 1, channels, matrix);
        }
      }
    }
  } else if (Kovan_XAudio2Voice* master = Kovan_XAudio2_GetMasteringVoice()) {
    from->SetOutputMatrix(master, 1, channels, matrix);
  }
  Kovan_XAudio2Voice* reverbTarget = Kovan_XAudio2_GetReverbSubmix(m_bEffectChain ? 0 : 1);
  if (m_bReverbSend && reverbTarget != nullptr && playingOrForced) {
    const float level = GetReverbSendLevel();
    // The reverb send leaves from the voice itself, as ApplyRouting wired it. An attenuation of
    // 0.3 gives a level of 0.7.
    GraphVoice()->SetOutputMatrix(reverbTarget, 1, 1, &level);
  }
}

void Kovan_SoundVoice::ApplyStereoToRear() {
  const uint32_t channels = std::min(Kovan_XAudio2_GetDeviceDetails().outputChannels, kMaxOutputChannels);
  // Outputs 4 and 5 are written below, so the device needs at least six.
  if (channels < 6) return;
  float matrix[2 * kMaxOutputChannels] = {};
  // Left feeds outputs 0 and 4, right 1 and 5 (row by output channel).
  matrix[0 * 2 + 0] = 1.0f;
  // The index is output times 2 plus input, so output 4 from the left channel is entry 8.
  matrix[4 * 2 + 0] = 1.0f;
  matrix[1 * 2 + 1] = 1.0f;
  matrix[5 * 2 + 1] = 1.0f;
  Kovan_XAudio2Voice* targets[2] = {};
  const int32_t count = DryTargets(m_bEffectChain != 0, targets);
  for (int32_t i = 0; i < count; ++i) GraphVoice()->SetOutputMatrix(targets[i], 2, channels, matrix);
}

void Kovan_SoundVoice::Play() {
  if (IsStartPending()) {
    if ((m_uFlags & (kKovanVoiceClockHeld | kKovanVoicePaused)) == 0) {
      // The source cannot start yet, so only the wish is recorded; the first Update after the
      // pending flag clears carries it out.
      m_uFlags |= kKovanVoiceDeferredStart | kKovanVoicePlaying;
    }
    return;
  }
  if (m_pxSource != nullptr) {
    // Sends come before matrices, since a matrix needs its target in the send list. Update is
    // forced because the playing flag is not set yet and the environment and reverb matrices would
    // be skipped.
    ApplyRouting();
    Update(true);
    // A paused or held voice still counts as playing; the source starts when the last of the two
    // holds is released.
    if (!IsPaused() && !IsClockHeld() && !Kovan_Succeeded(m_pxSource->Start())) return;
  }
  m_uFlags |= kKovanVoicePlaying;
}

bool Kovan_SoundVoice::IsPlaying() const {
  if (IsStartPending()) return (m_uFlags & kKovanVoicePlaying) != 0;
  if ((m_uFlags & kKovanVoicePlaying) == 0 || m_pxSource == nullptr) return false;
  Kovan_XAudio2VoiceState state;
  m_pxSource->GetState(&state);
  // The playing flag outlives the sound, so the queue decides: once the last buffer has finished,
  // this turns false without a call to Stop.
  return state.buffersQueued > 0;
}

void Kovan_SoundVoice::Stop() {
  if (IsStartPending()) {
    m_uFlags &= static_cast<uint8_t>(~kKovanVoiceDeferredStart);
    return;
  }
  if (m_pxSource != nullptr && Kovan_Succeeded(m_pxSource->Stop())) {
    // Changed only if the source accepted the stop, so flag and offset keep matching the graph.
    m_uFlags &= static_cast<uint8_t>(~kKovanVoicePlaying);
    m_iPlayOffset = 0;
  }
}

// Clock hold and pause are separate reasons to stand still, and the source runs only when neither
// is set. Releasing the hold of a voice that is also paused therefore starts nothing.
void Kovan_SoundVoice::SetClockHold(bool held) {
  if (IsClockHeld() == held) return;
  const bool stoppedBefore = IsClockHeld() || IsPaused();
  if (held) {
    m_uFlags |= kKovanVoiceClockHeld;
  } else {
    m_uFlags &= static_cast<uint8_t>(~kKovanVoiceClockHeld);
  }
  const bool stoppedAfter = IsClockHeld() || IsPaused();
  if (m_pxSource == nullptr) return;
  if (stoppedBefore && !stoppedAfter) m_pxSource->Start();
  if (!stoppedBefore && stoppedAfter && (m_uFlags & kKovanVoicePlaying) != 0) m_pxSource->Stop();
}

void Kovan_SoundVoice::SetPaused(bool paused) {
  if (IsPaused() == paused) return;
  const bool stoppedBefore = IsClockHeld() || IsPaused();
  if (paused) {
    m_uFlags |= kKovanVoicePaused;
  } else {
    m_uFlags &= static_cast<uint8_t>(~kKovanVoicePaused);
  }
  const bool stoppedAfter = IsClockHeld() || IsPaused();
  if (m_pxSource == nullptr) return;
  if (stoppedBefore && !stoppedAfter) m_pxSource->Start();
  // Stops the source directly: Stop() would also clear the playing flag and the play offset, and
  // the position would be lost on resume.
  if (!stoppedBefore && stoppedAfter && (m_uFlags & kKovanVoicePlaying) != 0) m_pxSource->Stop();
}

bool Kovan_SoundVoice::SetStreamLoop(float startSeconds, float endSeconds) {
  if (m_iStream == -1 || !Kovan_SoundStream_SetLoop(m_iStream, startSeconds, endSeconds)) return false;
  // Raised only once the stream has accepted the loop; OnBufferStart clears it again.
  m_uStreamFlags |= kKovanVoiceStreamLoop;
  return true;
}

float Kovan_SoundVoice::GetPlayPosition() const {
  if (m_iStream == -1 || IsStartPending() || m_pxSource == nullptr) return 0.0f;
  const uint32_t rate = Kovan_SoundStream_GetSampleRate(m_iStream);
  if (rate == 0) return 0.0f;
  Kovan_XAudio2VoiceState state;
  m_pxSource->GetState(&state);
  // At 48000 samples per second, 96000 played plus an offset of 24000 gives 2.5 seconds. The sum
  // is signed because the offset can be negative, and uses double because float cannot hold every
  // sample count above 2 to the 24th, about 350 seconds at that rate.
  return static_cast<float>(static_cast<double>(static_cast<int64_t>(state.samplesPlayed) + m_iPlayOffset) / rate);
}

bool Kovan_SoundVoice::SendToVoices(const int32_t* handles, int32_t count) {
  Kovan_XAudio2Voice* voice = GraphVoice();
  if (voice == nullptr || handles == nullptr || count < 0 || count > 4) return false;
  Kovan_XAudio2Voice* targets[4] = {};
  for (int32_t i = 0; i < count; ++i) {
    Kovan_SoundVoice* other = Kovan_Sound_GetVoice(handles[i]);
    // Every handle is resolved before the graph is touched, so one bad handle leaves the old sends
    // in place. Only voices that own a submix can receive.
    if (other == nullptr || other->m_pxSubmix == nullptr) return false;
    targets[i] = other->m_pxSubmix;
  }
  SetSends(voice, targets, count);
  // From now on ApplyRouting and ApplyOutputMatrix leave the voice alone. Clearing the flag does
  // not restore the normal sends by itself; the next ApplyRouting does.
  m_uFlags |= kKovanVoiceCustomSends;
  return true;
}

void Kovan_SoundVoice::SubmitBuffer(const uint8_t* data, uint32_t bytes, bool endOfStream, void* context) {
  if (IsStartPending() || m_pxSource == nullptr) return;
  Kovan_XAudio2Buffer buffer;
  buffer.flags = endOfStream ? KOVAN_XAUDIO2_END_OF_STREAM : 0;
  buffer.audioBytes = bytes;
  buffer.audioData = data;
  // Handed back to both buffer callbacks; for stream voices OnBufferStart reads it as a number of
  // samples, not as an address.
  buffer.context = context;
  m_pxSource->SubmitSourceBuffer(&buffer);
}

void Kovan_SoundVoice::SetStartOffset(float seconds) {
  if (m_iStream == -1) return;
  // Replaces the offset in samples: 1.5 seconds at 44100 gives 66150.
  m_iPlayOffset = static_cast<int64_t>(static_cast<double>(Kovan_SoundStream_GetSampleRate(m_iStream)) * seconds);
}

void Kovan_SoundVoice::OnBufferStart(void* context) {
  if (m_iStream == -1) return;
  const auto correction = static_cast<int64_t>(reinterpret_cast<intptr_t>(context));
  // The correction accounts for a jump in the stream: going back from sample 480000 to 240000
  // needs -240000, so that GetPlayPosition follows the jump. An ordinary buffer carries 0 and
  // changes nothing.
  m_iPlayOffset += correction;
  if (correction != 0) m_uStreamFlags &= static_cast<uint8_t>(~kKovanVoiceStreamLoop);
}

void Kovan_SoundVoice::OnBufferEnd(void* context) {
  // Loaded once into a local, so the pointer tested is the one used even if the main thread clears
  // the member in between.
  if (void* record = m_pvStreamRecord.load()) Kovan_SoundStream_OnBufferEnd(record);
  if (m_pfnBufferEnd != nullptr) m_pfnBufferEnd(context);
}
