/*
 * Moves interleaved float frames from one writing thread to one reading thread without locks. Sink
 * checks the rate of a block and passes it to Write, which converts the frames and advances the
 * written count; Read copies them out and advances the read count. Both counts only grow between
 * Resets: their difference is the fill level, and their remainder by the capacity is the slot.
 */
#include "platform/desktop/Kovan_DesktopAudioRing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// NaN needs its own test, as clamp would pass it on: both of its comparisons are false.
float Playable(float sample) { return std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f); }

void Silence(float* out, size_t samples) { std::fill(out, out + samples, 0.0f); }

}  // namespace

void Kovan_DesktopAudio_ConvertFrame(const float* in, uint32_t inChannels, float* out, uint32_t outChannels) {
  if (inChannels == 0) {
    Silence(out, outChannels);
  } else if (inChannels == 1) {
    for (uint32_t c = 0; c < outChannels; ++c) out[c] = c < 2 ? Playable(in[0]) : 0.0f;
  } else if (outChannels == 1 && inChannels > 1) {
    float sum = 0.0f;
    for (uint32_t c = 0; c < inChannels; ++c) sum += Playable(in[c]);
    // Samples are clamped before they are averaged: 3.0 and 0.5 give (1.0 + 0.5) / 2 = 0.75.
    out[0] = sum / static_cast<float>(inChannels);
  } else {
    for (uint32_t c = 0; c < outChannels; ++c) out[c] = c < inChannels ? Playable(in[c]) : 0.0f;
  }
}

void Kovan_DesktopAudioRing::Reset(uint32_t channels, uint32_t sampleRate, uint32_t capacityFrames,
                                   uint32_t primeFrames) {
  m_uChannels = channels;
  m_uSampleRate = sampleRate;
  // Without channels the capacity is 0, so Write fits nothing and Read returns 0 before it divides
  // by the capacity.
  m_uCapacityFrames = channels > 0 ? capacityFrames : 0;
  // A prime count above the capacity could never be reached, and the reader would wait forever.
  m_uPrimeFrames = std::min(primeFrames, m_uCapacityFrames);
  m_afSamples.assign(static_cast<size_t>(m_uCapacityFrames) * channels, 0.0f);
  m_uWritten.store(0, std::memory_order_relaxed);
  m_uRead.store(0, std::memory_order_relaxed);
  m_bPlaying = false;
  m_uUnderruns.store(0, std::memory_order_relaxed);
  m_uDroppedFrames.store(0, std::memory_order_relaxed);
  m_uRefusedBlocks.store(0, std::memory_order_relaxed);
}

uint32_t Kovan_DesktopAudioRing::Write(const float* samples, uint32_t frames, uint32_t channels) {
  const uint64_t written = m_uWritten.load(std::memory_order_relaxed);
  // Acquire pairs with the release in Read, so a slot counts as free only after its samples were
  // copied out.
  const uint64_t buffered = written - m_uRead.load(std::memory_order_acquire);
  const auto room = static_cast<uint32_t>(m_uCapacityFrames - buffered);
  const uint32_t fitting = std::min(frames, room);
  for (uint32_t i = 0; i < fitting; ++i) {
    // With capacity 8, written 10 and read 5 there is room for 3 frames, in slots 2, 3 and 4.
    const size_t slot = static_cast<size_t>((written + i) % m_uCapacityFrames);
    Kovan_DesktopAudio_ConvertFrame(samples + static_cast<size_t>(i) * channels, channels,
                                    &m_afSamples[slot * m_uChannels], m_uChannels);
  }
  // Stored after the samples are in place, so the reader never counts a frame that is not yet
  // written.
  m_uWritten.store(written + fitting, std::memory_order_release);
  if (fitting < frames) m_uDroppedFrames.fetch_add(frames - fitting, std::memory_order_relaxed);
  return fitting;
}

uint32_t Kovan_DesktopAudioRing::Read(float* out, uint32_t frames) {
  const uint64_t read = m_uRead.load(std::memory_order_relaxed);
  const uint64_t buffered = m_uWritten.load(std::memory_order_acquire) - read;
  const size_t wanted = static_cast<size_t>(frames) * m_uChannels;
  // Silence given while priming is not counted as an under-run.
  if (frames == 0 || m_uCapacityFrames == 0 || (!m_bPlaying && buffered < m_uPrimeFrames)) {
    Silence(out, wanted);
    return 0;
  }
  m_bPlaying = true;
  const auto taken = static_cast<uint32_t>(std::min<uint64_t>(buffered, frames));
  const auto start = static_cast<uint32_t>(read % m_uCapacityFrames);
  // Taking 5 frames from slot 6 of 8 copies slots 6 and 7, then 0 to 2.
  const uint32_t first = std::min(taken, m_uCapacityFrames - start);
  std::memcpy(out, &m_afSamples[static_cast<size_t>(start) * m_uChannels],
              static_cast<size_t>(first) * m_uChannels * sizeof(float));
  std::memcpy(out + static_cast<size_t>(first) * m_uChannels, m_afSamples.data(),
              static_cast<size_t>(taken - first) * m_uChannels * sizeof(float));
  Silence(out + static_cast<size_t>(taken) * m_uChannels, wanted - static_cast<size_t>(taken) * m_uChannels);
  m_uRead.store(read + taken, std::memory_order_release);
  if (taken < frames) {
    m_uUnderruns.fetch_add(1, std::memory_order_relaxed);
    m_bPlaying = false;
  }
  return taken;
}

uint32_t Kovan_DesktopAudioRing::GetBufferedFrames() const {
  // The read count first: it never passes the written count loaded after it.
  const uint64_t read = m_uRead.load(std::memory_order_acquire);
  return static_cast<uint32_t>(m_uWritten.load(std::memory_order_acquire) - read);
}

void Kovan_DesktopAudioRing::Sink(void* context, const float* samples, uint32_t frames, uint32_t channels,
                                  uint32_t sampleRate) {
  auto* ring = static_cast<Kovan_DesktopAudioRing*>(context);
  if (sampleRate != ring->m_uSampleRate) {
    // fetch_add returns the count before it, so only the first refused block since a Reset prints.
    if (ring->m_uRefusedBlocks.fetch_add(1, std::memory_order_relaxed) == 0) {
      std::fprintf(stderr, "desktop: the mix comes at %u Hz but the sound device plays %u Hz; it is not played\n",
                   sampleRate, ring->m_uSampleRate);
    }
    return;
  }
  ring->Write(samples, frames, channels);
}
