#pragma once
// The hand-over between the voice graph's mixing thread and the sound device's callback:
// a single-producer single-consumer ring of interleaved float frames in the device's
// layout. The mixing thread writes each mastered block (its channels mapped onto the
// device's, samples clamped to -1..1); the device callback reads what it needs and gets
// silence for the rest. Neither side locks or allocates; only Reset allocates, while
// neither side runs.
//
// After an under-run the reader waits until `primeFrames` are buffered again before it
// plays on, so that a late block gives one gap instead of a crackle of short ones. When
// the ring is full the newest frames are dropped (and counted): the device is behind,
// and playing old sound later would only add delay.

#include <atomic>
#include <cstdint>
#include <vector>

// Maps one frame of `inChannels` samples onto `outChannels` the way the voice graph's
// default send does: equal counts copy, mono goes to the front pair, a device of one
// channel gets the average, otherwise channel to channel with the rest silent. Samples
// are clamped to -1..1 and anything not a number becomes silence.
void Kovan_DesktopAudio_ConvertFrame(const float* in, uint32_t inChannels, float* out, uint32_t outChannels);

class Kovan_DesktopAudioRing {
 public:
  // Empties the ring and sizes it for `channels` and `capacityFrames`; the reader starts
  // waiting for `primeFrames` (at most the capacity).
  void Reset(uint32_t channels, uint32_t sampleRate, uint32_t capacityFrames, uint32_t primeFrames);

  // Producer side: the frames of a block of `channels` samples each; returns how many
  // fitted.
  uint32_t Write(const float* samples, uint32_t frames, uint32_t channels);
  // Consumer side: fills `frames` frames of `out`, silence where the ring has none;
  // returns how many came from the ring.
  uint32_t Read(float* out, uint32_t frames);

  uint32_t GetChannels() const { return m_uChannels; }
  uint32_t GetSampleRate() const { return m_uSampleRate; }
  uint32_t GetBufferedFrames() const;
  uint64_t GetWrittenFrames() const { return m_uWritten.load(std::memory_order_acquire); }
  // Reads that found the ring short once it was playing.
  uint64_t GetUnderruns() const { return m_uUnderruns.load(std::memory_order_relaxed); }
  uint64_t GetDroppedFrames() const { return m_uDroppedFrames.load(std::memory_order_relaxed); }
  // Blocks refused because their rate is not the device's.
  uint64_t GetRefusedBlocks() const { return m_uRefusedBlocks.load(std::memory_order_relaxed); }

  // The voice graph's sink (Kovan_XAudio2Sink) for a ring given as the context. A block
  // at another rate than the device's is refused (the graph mixes at the rate the device
  // reported, so this only happens when a mastering voice asked for its own), with one
  // line on standard error the first time.
  static void Sink(void* ring, const float* samples, uint32_t frames, uint32_t channels, uint32_t sampleRate);

 private:
  std::vector<float> m_afSamples;
  uint32_t m_uChannels = 0;
  uint32_t m_uSampleRate = 0;
  uint32_t m_uCapacityFrames = 0;
  uint32_t m_uPrimeFrames = 0;
  // Frame counts written and read since Reset; each is changed by one side only.
  std::atomic<uint64_t> m_uWritten{0};
  std::atomic<uint64_t> m_uRead{0};
  bool m_bPlaying = false;  // the reader's own
  std::atomic<uint64_t> m_uUnderruns{0};
  std::atomic<uint64_t> m_uDroppedFrames{0};
  std::atomic<uint64_t> m_uRefusedBlocks{0};
};
