#pragma once
// The audio benchmarks' voices: a mono 16-bit source voice looping its samples for ever,
// sent to a stereo target with the two gains, not yet started. The samples must outlive
// the voice.

#include <cstdint>
#include <vector>

#include "platform/audio/Kovan_XAudio2.h"

inline Kovan_XAudio2SourceVoice* Kovan_Bench_LoopingMonoVoice(Kovan_XAudio2Engine* engine,
                                                              const std::vector<int16_t>& samples, uint32_t rate,
                                                              Kovan_XAudio2Voice* target, float left, float right) {
  Kovan_WaveFormat format;
  format.formatTag = KOVAN_WAVE_FORMAT_PCM;
  format.channels = 1;
  format.samplesPerSec = rate;
  format.bitsPerSample = 16;
  format.blockAlign = 2;
  Kovan_XAudio2SourceVoice* voice = nullptr;
  if (!Kovan_Succeeded(engine->CreateSourceVoice(&voice, &format))) return nullptr;
  Kovan_XAudio2Buffer buffer;
  buffer.audioBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
  buffer.audioData = reinterpret_cast<const uint8_t*>(samples.data());
  buffer.loopCount = KOVAN_XAUDIO2_LOOP_INFINITE;
  voice->SubmitSourceBuffer(&buffer);
  const float gains[2] = {left, right};
  voice->SetOutputMatrix(target, 1, 2, gains);
  return voice;
}
