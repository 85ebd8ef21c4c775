#pragma once
// Kovan_SoundVoice: one playing sound channel. Its 3D part (Kovan_SoundVoice.cpp) holds
// volume, pitch, position and motion, the attenuation shape, panning and the speaker
// gains, occlusion and the five routing switches, and turns them every frame into gains,
// an attenuation, filter amounts and a frequency ratio; its back-end part
// (Kovan_SoundVoiceBackend.cpp) applies those to the voice graph. The record is its own
// voice callback: the graph calls OnBufferStart and OnBufferEnd on its mixing thread.

#include <atomic>
#include <cstdint>

#include "engine/audio/Kovan_SoundManager.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "platform/audio/Kovan_XAudio2.h"

struct Kovan_Collision_RayResult;
class Kovan_VolumeShapeList;

enum class Kovan_AttenuationShape : int32_t { kNone = 0, kSphere = 1, kBox = 2 };
enum class Kovan_PanningMode : int32_t { kFrontPair = 1, kByPosition = 2, kFixedPan = 3 };

// Voice flag bits of the back-end part.
inline constexpr uint8_t kKovanVoicePlaying = 1;
inline constexpr uint8_t kKovanVoiceStreamLoop = 2;
inline constexpr uint8_t kKovanVoiceClockHeld = 4;
inline constexpr uint8_t kKovanVoicePaused = 8;
inline constexpr uint8_t kKovanVoiceCustomSends = 16;
inline constexpr uint8_t kKovanVoiceForeign = 32;
inline constexpr uint8_t kKovanVoiceDeferredStart = 64;
inline constexpr uint8_t kKovanVoiceStartPending = 128;

// The occlusion amount of one hit (below 2 counts, 2 or more is ignored); installed by
// the game. Without a hook a hit does not occlude.
using Kovan_SoundOcclusionHook = float (*)(const Kovan_Collision_RayResult& hit);
void Kovan_SoundVoice_SetOcclusionHooks(Kovan_SoundOcclusionHook entityHook, Kovan_SoundOcclusionHook worldHook);

using Kovan_SoundBufferEndCallback = void (*)(void* context);

class Kovan_SoundVoice final : public Kovan_XAudio2VoiceCallback {
 public:
  Kovan_SoundVoice() = default;
  ~Kovan_SoundVoice() override;
  Kovan_SoundVoice(const Kovan_SoundVoice&) = delete;
  Kovan_SoundVoice& operator=(const Kovan_SoundVoice&) = delete;

  // --- 3D part
  void SetVolume(float volume) { m_fVolume = volume; }
  // The volume, 0 while muted by its zone.
  float GetVolume() const { return m_bMuted ? 0.0f : m_fVolume; }
  void SetPitch(float pitch) { m_fPitch = pitch; }
  void SetPausable(uint8_t followsGameClock) { m_bFollowsGameClock = followsGameClock; }
  void SetDistanceParams(float inner, float outer);
  void SetBox(const Kovan_Vector3& innerHalfExtents, const Kovan_Vector3& outerHalfExtents,
              const Kovan_Quaternion& orientation);
  void SetPosition(const Kovan_Vector3& position);
  // A zone (not owned; null none) that mutes the voice while some active listener is
  // inside it, or with mute-when-inside clear while none is.
  void SetMuteZone(const Kovan_VolumeShapeList* zone) { m_pxMuteZone = zone; }
  void SetMuteWhenInside(uint8_t muteInside) { m_bMuteWhenInside = muteInside; }
  bool IsMuted() const { return m_bMuted != 0; }
  const Kovan_Vector3& GetPosition() const { return m_xPosition; }
  const Kovan_Vector3& GetMotion() const { return m_xMotion; }
  void SetPan(const Kovan_Vector2& direction);
  float GetSpeakerGain(int32_t speaker) const;
  void SetOcclusionFilter(uint8_t on);
  void SetDistanceFilter(uint8_t on);
  void SetReverbSend(uint8_t on);
  void SetEffectChain(uint8_t on);
  void SetStereoToRear(uint8_t on);
  void SetDoppler(uint8_t on);
  bool GetOcclusionFilter() const { return m_bOcclusionEnabled != 0; }
  bool GetReverbSend() const { return m_bReverbSend != 0; }
  bool GetEffectChain() const { return m_bEffectChain != 0; }
  float GetAttenuation() const;
  float GetReverbSendLevel() const;
  float GetFrequencyRatio() const;
  float GetDopplerFactor() const;
  // The occlusion values as they glide: cross-zone and same-zone current amounts.
  float GetCrossZoneOcclusion() const { return m_fCrossZoneCurrent; }
  float GetSameZoneOcclusion() const { return m_fSameZoneCurrent; }

  // Set directly by the owning layer.
  uint8_t m_bPositional = 0;
  uint8_t m_bNearFill = 0;
  Kovan_PanningMode m_ePanningMode = Kovan_PanningMode::kFrontPair;

  // --- back-end part
  // The per-frame step (force: from Play, which also lets occlusion compute).
  void Update(bool force);
  void SetOutput(uint32_t /*categoryHash*/) {}
  void QueueSample(uint32_t sampleHash);
  void Play();
  bool IsPlaying() const;
  void Stop();
  void Pause() { SetPaused(true); }
  void Resume() { SetPaused(false); }
  void SetClockHold(bool held);
  bool IsClockHeld() const { return (m_uFlags & kKovanVoiceClockHeld) != 0; }
  void SetPaused(bool paused);
  bool IsPaused() const { return (m_uFlags & kKovanVoicePaused) != 0; }
  bool IsStartPending() const { return (m_uFlags & kKovanVoiceStartPending) != 0; }
  void SetStartPending(bool pending);
  bool SetStreamLoop(float startSeconds, float endSeconds);
  bool HasStreamLoop() const { return (m_uStreamFlags & kKovanVoiceStreamLoop) != 0; }
  float GetPlayPosition() const;
  bool SendToVoices(const int32_t* handles, int32_t count);
  void ClearCustomSends() { m_uFlags &= static_cast<uint8_t>(~kKovanVoiceCustomSends); }
  void SubmitBuffer(const uint8_t* data, uint32_t bytes, bool endOfStream, void* context);
  void SetBufferEndCallback(Kovan_SoundBufferEndCallback callback) { m_pfnBufferEnd = callback; }
  void SetStartOffset(float seconds);
  void ApplyRouting();
  void UpdateFilters();
  bool HasReleaseRequest() const { return m_iReleaseRequest != -1; }
  void SetReleaseRequest(int32_t handle) { m_iReleaseRequest = handle; }
  uint8_t GetFlags() const { return m_uFlags.load(); }

  // Voice callbacks, on the mixing thread.
  void OnBufferStart(void* context) override;
  void OnBufferEnd(void* context) override;

  // Graph objects, owned by this record unless kKovanVoiceForeign is set.
  Kovan_XAudio2SourceVoice* m_pxSource = nullptr;
  Kovan_XAudio2SubmixVoice* m_pxSubmix = nullptr;
  Kovan_XAudio2SubmixVoice* m_pxOcclusionSubmix = nullptr;
  std::atomic<int32_t> m_iStream{-1};
  int32_t m_iReleaseRequest = -1;
  std::atomic<int64_t> m_iPlayOffset{0};
  uint32_t m_uChannels = 0;
  // Set on the main thread and cleared by the stream start job, so atomic.
  std::atomic<uint8_t> m_uFlags{0};
  // The stream record fed through this voice's callbacks (null without a stream).
  std::atomic<void*> m_pvStreamRecord{nullptr};

 private:
  void Update3D(bool force);
  bool AnyListenerInMuteZone() const;
  void ComputePannedGains(const Kovan_Vector3& point, float volumeFactor, float floor, float* gains) const;
  void UpdateOcclusion(bool force);
  void ComputeOcclusionTargets();
  void ApplyOutputMatrix(bool force);
  void ApplyStereoToRear();
  Kovan_XAudio2Voice* GraphVoice() const;
  void DestroyGraphVoices();
  void SetFilter(Kovan_XAudio2Voice* voice, float base);

  float m_fInner = 0.0f;
  float m_fOuter = 0.0f;
  Kovan_Vector3 m_xInnerHalf;
  Kovan_Vector3 m_xOuterHalf;
  Kovan_Quaternion m_xBoxOrientation;
  float m_fVolume = 1.0f;
  float m_fPitch = 1.0f;
  uint8_t m_bFollowsGameClock = 1;
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xMotion;
  uint8_t m_bMuted = 0;
  uint8_t m_bMuteWhenInside = 0;
  const Kovan_VolumeShapeList* m_pxMuteZone = nullptr;
  Kovan_AttenuationShape m_eShape = Kovan_AttenuationShape::kNone;
  float m_afGains[kKovanSpeakerCount] = {};
  float m_afPanGains[kKovanSpeakerCount] = {};
  uint8_t m_bOcclusionEnabled = 0;
  uint8_t m_bOcclusionStarted = 0;
  uint8_t m_bOcclusionComputed = 0;
  float m_fCrossZoneCurrent = -1.0f, m_fCrossZoneTarget = -1.0f;
  float m_fSameZoneCurrent = -1.0f, m_fSameZoneTarget = -1.0f;
  uint32_t m_uOcclusionStamp = 0;
  uint8_t m_bDistanceFilter = 0;
  uint8_t m_bReverbSend = 0;
  uint8_t m_bEffectChain = 0;
  uint8_t m_bStereoToRear = 0;
  uint8_t m_bDoppler = 0;
  // Flag 2 is changed by the mixing thread's OnBufferStart, so it lives apart.
  std::atomic<uint8_t> m_uStreamFlags{0};
  Kovan_SoundBufferEndCallback m_pfnBufferEnd = nullptr;
};

// The frame's occlusion time (performance-counter ticks), cleared at every audio frame.
void Kovan_Audio_BeginOcclusionFrame();
int64_t Kovan_Audio_GetOcclusionTicks();
