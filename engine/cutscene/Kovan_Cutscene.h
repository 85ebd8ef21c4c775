#pragma once
// Kovan_Cutscene: a scripted sequence on the game clock. It owns its actors (cameras,
// locators, characters, props) and its timed events, plays an optional streamed
// soundtrack, shows subtitles and a letterbox, and reads and writes its CUTS body. The
// manager (Kovan_CutsceneManager) owns every loaded cutscene and keeps the playing set.
//
// Clock: Update (dt) advances the time (a negative dt means the game frame time),
// fires the events that are due and updates the actors; a non-looping cutscene stops
// at its duration on the update after it reaches it, a looping one restarts at its
// loop start. Start, Stop, Seek and Skip follow from that.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/locale/Kovan_StringSlotTable.h"
#include "engine/core/text/Kovan_String.h"

class Kovan_CutsceneActor;
class Kovan_CutsceneEvent;
class Kovan_CutsceneIn;
class Kovan_CutsceneOut;
class Kovan_Stream;

// Cutscene flags.
inline constexpr uint32_t kKovanCutsceneDurationFromTracks = 0x1;
inline constexpr uint32_t kKovanCutsceneLoop = 0x2;
inline constexpr uint32_t kKovanCutsceneLetterbox = 0x4;
inline constexpr uint32_t kKovanCutsceneStartPosition = 0x8;
inline constexpr uint32_t kKovanCutsceneNoCulling = 0x10;
inline constexpr uint32_t kKovanCutsceneSkippable = 0x200;
inline constexpr uint32_t kKovanCutsceneKeepAmbience = 0x800;
inline constexpr uint32_t kKovanCutsceneNeverTakesCamera = 0x2000;
inline constexpr uint32_t kKovanCutsceneCameraRelative = 0x4000;
inline constexpr uint32_t kKovanCutsceneLoopFromOffset = 0x8000;
inline constexpr uint32_t kKovanCutsceneDefaultFlags = 0x204;

inline constexpr uint16_t kKovanNoTriggerEvent = 0xFFFF;
inline constexpr int32_t kKovanCutsNewestVersion = 21;
inline constexpr size_t kKovanCutsHeaderBytes = 36;
// Name buffers: the soundtrack's and that of every resource path.
inline constexpr size_t kKovanSoundtrackNameBytes = 256;
inline constexpr size_t kKovanCutscenePathBytes = 200;

struct Kovan_CutsceneStatistics {
  bool m_bEnabled = false;
  uint32_t m_uTriangleTotal = 0;
  uint32_t m_uTriangleMax = 0;
  float m_fMinFrameRate = 1e30f;
  float m_fFrameRateSum = 0.0f;
  uint32_t m_uFrameCount = 0;
};

// The four name pools.
enum Kovan_CutscenePool : int32_t {
  kKovanPoolModelNames = 0,
  kKovanPoolModelPaths,
  kKovanPoolAnimationNames,
  kKovanPoolAnimationPaths,
  kKovanPoolCount
};

class Kovan_Cutscene {
 public:
  explicit Kovan_Cutscene(const char* name);
  virtual ~Kovan_Cutscene();
  Kovan_Cutscene(const Kovan_Cutscene&) = delete;
  Kovan_Cutscene& operator=(const Kovan_Cutscene&) = delete;

  virtual void ReleaseResources();
  virtual void Start();
  virtual void Stop();
  virtual void Skip();
  virtual float GetVolumeScale() const { return 1.0f; }
  virtual void OnFinished();
  virtual void Update(float dt);
  virtual void Animate();
  virtual void Draw();
  virtual void DrawSubtitle(const char16_t* text, float opacity);
  virtual bool UsesLetterbox() const;
  virtual bool IsEnabled() const { return true; }
  virtual bool HasSoundtrack() const { return m_bHasSoundtrack; }
  virtual bool HoldsClockForSoundtrack() const { return true; }
  virtual bool GetExtraFlag() const { return m_bExtraFlag; }
  // A cutscene of the server's own logic plays on the host's cutscene entity; any
  // other is played by the entity's client object on every machine.
  virtual bool PlaysOnServer() const { return false; }
  virtual int32_t GetType() const { return 0; }
  virtual void EnableStatistics(bool on);
  // The CUTS body after the name, type and ignored word (which the loader reads).
  virtual bool ReadFromFile(Kovan_CutsceneIn& in);
  virtual void WriteToMemory(uint8_t** cursor) const;
  // The body and the 36-byte header.
  virtual size_t GetWriteSize() const;
  virtual void Write(Kovan_Stream& stream) const;
  virtual void GetSoundtrackName(char* out, size_t n) const;
  virtual bool StopsAmbience() const { return true; }

  void Seek(float t);
  int32_t CountCameras() const;
  Kovan_CutsceneActor* GetCamera(int32_t n);
  bool SetActiveCamera(Kovan_CutsceneActor* actor);
  bool SetActiveCameraByName(const char* name);
  bool SetActiveCameraByHash(uint32_t hash);
  bool SetActiveCameraByIndex(int32_t n);
  Kovan_CutsceneActor* FindActorByEntity(uint32_t guid) const;
  Kovan_CutsceneActor* FindActorByName(const char* name) const;
  Kovan_CutsceneActor* FindActorByHash(uint32_t hash) const;
  bool TakesCamera() const;
  bool IsRunningAt(float t) const;
  void FireTriggerEventsAndFinish();
  void SetSubtitle(uint32_t key, float end);
  void DrawSubtitles();
  void ApplyViewClip(float nearPlane, float farPlane);
  void SetMixerPreset(uint32_t hash);
  void ApplySoundtrackVolume(bool force);
  void RestartEventsOfActor(const Kovan_CutsceneActor* actor);
  void SetDurationFromRealTime(float seconds);

  // Loading: the arrays sized from the CUTS header (entries empty), then filled in turn.
  void AllocateEntries(int32_t actors, int32_t events);
  std::vector<std::unique_ptr<Kovan_CutsceneActor>>& Actors() { return m_axActors; }
  const std::vector<std::unique_ptr<Kovan_CutsceneActor>>& Actors() const { return m_axActors; }
  std::vector<std::unique_ptr<Kovan_CutsceneEvent>>& Events() { return m_axEvents; }
  const std::vector<std::unique_ptr<Kovan_CutsceneEvent>>& Events() const { return m_axEvents; }
  int32_t GetEventCount() const { return m_iEventCount; }
  void SetEventCount(int32_t count) { m_iEventCount = count; }
  // Appends an actor or event made in code (tools and tests build cutscenes this way).
  Kovan_CutsceneActor* AddActor(std::unique_ptr<Kovan_CutsceneActor> actor);
  Kovan_CutsceneEvent* AddEvent(std::unique_ptr<Kovan_CutsceneEvent> event);

  Kovan_StringSlotTable& Pool(Kovan_CutscenePool pool) { return *m_apxPools[pool]; }
  const Kovan_StringSlotTable& Pool(Kovan_CutscenePool pool) const { return *m_apxPools[pool]; }
  // The pool entry's text; null for -1 or an empty entry.
  const char* PoolText(Kovan_CutscenePool pool, int32_t index) const;

  const Kovan_String& GetName() const { return m_xName; }
  void SetName(const char* name) { m_xName.Assign(name); }
  const Kovan_String& GetFolder() const { return m_xFolder; }
  void SetFolder(const char* folder) { m_xFolder.Assign(folder); }
  const Kovan_String& GetSoundtrack() const { return m_xSoundtrack; }
  void SetSoundtrack(const char* name);
  uint32_t GetFlags() const { return m_uFlags; }
  void SetFlags(uint32_t flags) { m_uFlags = flags; }
  float GetDuration() const { return m_fDuration; }
  void SetDuration(float seconds) { m_fDuration = seconds; }
  float GetStartOffset() const { return m_fStartOffset; }
  // A negative or non-finite offset is taken as 0 (and logged), so Start cannot restart
  // itself without end.
  void SetStartOffset(float seconds);
  float GetVolume() const { return m_fVolume; }
  void SetVolume(float volume) { m_fVolume = volume; }
  uint16_t GetFinishEvent() const { return m_uFinishEvent; }
  void SetFinishEvent(uint16_t id) { m_uFinishEvent = id; }
  uint32_t GetReservedWord() const { return m_uReserved; }
  void SetReservedWord(uint32_t word) { m_uReserved = word; }
  uint32_t GetMixerPreset() const { return m_uMixerPreset; }
  void SetMixerPresetHash(uint32_t hash) { m_uMixerPreset = hash; }
  uint32_t GetCurrentPreset() const { return m_uCurrentPreset; }
  void SetExtraFlag(bool on) { m_bExtraFlag = on; }
  void SetCutsceneType(int32_t type) { m_iCutsceneType = type; }
  int32_t GetCutsceneType() const { return m_iCutsceneType; }
  const uint32_t* GetHeaderWords() const { return m_auHeaderWords; }
  void SetHeaderWords(uint32_t a, uint32_t b, uint32_t c);

  bool IsPlaying() const { return m_bPlaying; }
  bool WasStarted() const { return m_bStarted; }
  float GetTime() const { return m_fTime; }
  bool IsSeeking() const { return m_bSeeking; }
  bool IsSilentSeek() const { return m_bSilentSeek; }
  void SetSilentSeek(bool on) { m_bSilentSeek = on; }
  uint32_t GetVariantMask() const { return m_uVariantMask; }
  void SetVariantMask(uint32_t mask) { m_uVariantMask = mask; }
  Kovan_CutsceneActor* GetActiveCamera() const { return m_pxActiveCamera; }
  bool OwnsView() const { return m_bOwnsView; }
  int32_t GetVoice() const { return m_iVoice; }
  uint32_t GetSubtitleKey() const { return m_uSubtitleKey; }
  float GetSubtitleStart() const { return m_fSubtitleStart; }
  float GetSubtitleEnd() const { return m_fSubtitleEnd; }
  const Kovan_CutsceneStatistics* GetStatistics() const { return m_pxStatistics.get(); }

 private:
  void WriteBody(Kovan_CutsceneOut& out) const;
  float CurrentSoundtrackVolume() const;
  void StartSoundtrack();
  void CatchUp(float t);
  void WrapLoop(float* dt);
  void CountStatistics();
  void PrintStatistics();

  Kovan_String m_xName;
  Kovan_String m_xFolder;
  std::vector<std::unique_ptr<Kovan_CutsceneActor>> m_axActors;
  int32_t m_iEventCount = 0;
  std::vector<std::unique_ptr<Kovan_CutsceneEvent>> m_axEvents;
  Kovan_String m_xSoundtrack;
  int32_t m_iVoice = -1;
  float m_fVolume = 1.0f;
  float m_fStartOffset = 0.0f;
  float m_fDuration = 0.0f;
  uint32_t m_uFlags = kKovanCutsceneDefaultFlags;
  int32_t m_iCutsceneType = 0;
  uint16_t m_uFinishEvent = kKovanNoTriggerEvent;
  std::unique_ptr<Kovan_StringSlotTable> m_apxPools[kKovanPoolCount];
  uint32_t m_uReserved = 0xFFFFFFFFu;
  uint32_t m_uMixerPreset = 0;
  uint32_t m_uCurrentPreset = 0;
  bool m_bPlaying = false;
  bool m_bStarted = false;
  float m_fTime = 0.0f;
  bool m_bHasSoundtrack = false;
  bool m_bExtraFlag = false;
  bool m_bUpdatedOnce = false;
  float m_fSoundtrackStartTime = 0.0f;
  uint32_t m_uSubtitleKey = 0;
  float m_fSubtitleStart = 0.0f;
  float m_fSubtitleEnd = 0.0f;
  bool m_bHoldClock = false;
  bool m_bSeeking = false;
  bool m_bSilentSeek = false;
  uint32_t m_uVariantMask = 0xFFFFFFFFu;
  Kovan_CutsceneActor* m_pxActiveCamera = nullptr;
  uint32_t m_auHeaderWords[3] = {};
  std::unique_ptr<Kovan_CutsceneStatistics> m_pxStatistics;
  mutable int32_t m_iCameraCount = -1;  // counted on first use
  bool m_bOwnsView = false;
  float m_fAppliedVolume = 1.0f;
  float m_fSavedNear = -1.0f;
  float m_fSavedFar = -1.0f;
};

// Builds the cutscene of a type: the game's hook first, else the engine's for type 0.
Kovan_Cutscene* Kovan_CutsceneFactory_Create(int32_t type, const char* name);

// Globals of playback.
void Kovan_Cutscene_SetSoundtrackOwner(Kovan_Cutscene* cutscene, bool on);
Kovan_Cutscene* Kovan_Cutscene_GetSoundtrackOwner();
bool Kovan_Cutscene_SoundtrackSilencesAmbience();
// A cutscene camera drives the view (the player camera and HUD stand aside).
bool Kovan_Cutscene_IsCameraActive();
void Kovan_Cutscene_SetCameraActive(bool on);
// Set by the cutscene entity during a silent seek past the end.
bool Kovan_Cutscene_IsCameraSuppressed();
void Kovan_Cutscene_SetCameraSuppressed(bool on);
void Kovan_Cutscene_SetHorizontalFov(float fov, float factor);
// Back to the start state (owner none, flags clear), for the engine reset and tests.
void Kovan_Cutscene_ResetGlobals();
