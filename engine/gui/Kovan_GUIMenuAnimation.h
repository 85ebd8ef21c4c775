#pragma once
// GUI animations: keyframed templates registered by name hash, the instances objects
// carry (played, paused, rewound by user events), their sampling on the GUI's clock,
// the user events' action tables, and the GUI sound set. The clock is the manager's:
// frame time x GUI time scale, a frame counter and the unscaled GUI clock.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/gui/Kovan_GUIMenuRecords.h"

struct Kovan_GUIMenu_Clock {
  float m_fFrameTime = 0.0f;  // seconds of this frame, unscaled
  float m_fTimeScale = 1.0f;
  float m_fGuiClock = 0.0f;
  uint32_t m_uFrame = 0;

  float Scaled() const { return m_fFrameTime * m_fTimeScale; }
};
Kovan_GUIMenu_Clock& Kovan_GUIMenu_GetClock();

// Event ids and the state bits' event pairs.
inline constexpr uint32_t kKovanEventPageOpens = 15;
inline constexpr uint32_t kKovanEventPageCloses = 16;
inline constexpr uint32_t kKovanEventFadeInStarts = 17;
inline constexpr uint32_t kKovanEventFadeInEnds = 18;
inline constexpr uint32_t kKovanEventFadeOutStarts = 19;
inline constexpr uint32_t kKovanEventFadeOutEnds = 20;
inline constexpr uint32_t kKovanEventHidden = 21;
inline constexpr uint32_t kKovanEventShown = 22;
inline constexpr uint32_t kKovanEventPageInitialise = 23;
inline constexpr uint32_t kKovanEventInitialSelection = 24;
inline constexpr uint32_t kKovanEventEnterAll = 26;
inline constexpr uint32_t kKovanEventExitAll = 27;
uint32_t Kovan_GUIMenu_EnterEventOf(uint32_t stateMask);
uint32_t Kovan_GUIMenu_ExitEventOf(uint32_t stateMask);
const char* Kovan_GUIMenu_EventName(uint32_t event);

enum Kovan_GUIMenu_ActionBit : uint32_t {
  kKovanActionPlay = 0x1,
  kKovanActionReverse = 0x2,
  kKovanActionPause = 0x4,
  kKovanActionFirstFrame = 0x8,
  kKovanActionLastFrame = 0x10,
  kKovanActionInitialise = 0x20,
  kKovanActionSound = 0x40,
  kKovanActionMusic = 0x80
};

enum Kovan_GUIMenu_TemplateFlag : uint32_t {
  kKovanAnimLoop = 0x1,
  kKovanAnimInterpolate = 0x2,
  kKovanAnimPingPong = 0x4,
  kKovanAnimPlayToEnd = 0x8
};

struct Kovan_GUIMenu_AnimTemplate {
  uint32_t m_uNameHash = 0;
  uint32_t m_uStateMask = 0;
  uint32_t m_uTarget = 0;
  uint32_t m_uValueType = 1;  // 1 float, 2 int, 3 vector2, 4 and 5 four floats
  std::vector<float> m_afKeyTimes;
  std::vector<std::array<float, 4>> m_axKeyValues;
  float m_fLength = 0.0f;
  uint32_t m_uFlags = 0;
  Kovan_GUIMenu_ConsoleBinding m_xBinding;
  bool m_bUseGuiClock = false;
  bool m_bSmooth = false;
  float m_fSmoothingTime = 0.0f;
  uint32_t m_uEasing = 0;
  Kovan_GUIMenu_EventActionTable m_xActions;

  // Reads the record; also sets the global playback rules.
  bool Read(Kovan_GUIMenu_ReadContext& context);
  // The actions of templates older than version 5.
  void SetDefaultActions();
};

// The registry (name hash -> template); the first of two templates of one name stays.
Kovan_GUIMenu_AnimTemplate* Kovan_GUIMenu_FindTemplate(uint32_t nameHash);
// Takes the template; false (and the template is destroyed) when the name is taken.
bool Kovan_GUIMenu_RegisterTemplate(Kovan_GUIMenu_AnimTemplate* animTemplate);
void Kovan_GUIMenu_ClearTemplates();
int32_t Kovan_GUIMenu_GetTemplateCount();
bool Kovan_GUIMenu_UsesLegacyRules();
void Kovan_GUIMenu_SetLegacyRules(bool legacy);

struct Kovan_GUIMenu_AnimSample {
  int32_t a = 0, b = 0;
  float fraction = 0.0f;
};

struct Kovan_GUIMenu_AnimInstance {
  bool m_bHasCondition = false;
  Kovan_GUIMenu_ConditionSet m_xCondition;
  const Kovan_GUIMenu_AnimTemplate* m_pTemplate = nullptr;
  float m_fTime = 0.0f;
  float m_fRate = 1.0f;
  uint32_t m_uLastFrame = 0xFFFFFFFF;
  float m_fStartDelay = 0.0f;
  float m_fDelayRemaining = 0.0f;
  float m_fSmoothed = 0.0f;
  bool m_bStartAtBeginning = true;
  bool m_bLastCondition = false;
  bool m_bInitialiseAtEnd = false;
  bool m_bPlaying = false;
  bool m_bReverse = false;

  bool Read(Kovan_GUIMenu_ReadContext& context);
  float GetDuration() const;
  void Rewind();
  void JumpToEnd(bool markAdvanced);
  void Initialise(bool onOpening);
  void FireActions(uint32_t event);
  bool IsActive(uint32_t stateMask) const;
  bool Sample(Kovan_GUIMenu_AnimSample* sample);
  float SampleFloat();
  std::array<float, 4> SampleFourFloats(const std::array<float, 4>& none);
  uint32_t TemplateStateMask() const { return m_pTemplate != nullptr ? m_pTemplate->m_uStateMask : 0; }
  uint32_t TemplateTarget() const { return m_pTemplate != nullptr ? m_pTemplate->m_uTarget : 0; }
  uint32_t TemplateNameHash() const { return m_pTemplate != nullptr ? m_pTemplate->m_uNameHash : 0; }
};

// The GUI sound set (slots 0..5) and the sound events behind it. Sounds and music go
// through a link the program installs (tests record them); without one (and for a null
// entry) nothing is heard.
inline constexpr int32_t kKovanGuiSoundSlots = 6;
struct Kovan_GUIMenu_SoundLink {
  // Plays the sound event of the hash, without handle or position; false when absent.
  bool (*play)(uint32_t soundHash) = nullptr;
  // Queues the dynamic music's track of the key; false when the music does not take it.
  bool (*queueMusic)(uint32_t trackKey) = nullptr;
  void (*stopMusic)() = nullptr;
  // A sound played at a volume; with `keep` its handle is returned for the calls below,
  // otherwise it is let go at once. -1 when absent.
  int32_t (*start)(uint32_t soundHash, float volume, bool keep) = nullptr;
  bool (*isPlaying)(int32_t handle) = nullptr;
  bool (*isLooping)(int32_t handle) = nullptr;
  void (*setVolume)(int32_t handle, float volume) = nullptr;
  void (*stop)(int32_t handle) = nullptr;
};
// Null: none.
void Kovan_GUIMenu_SetSoundLink(const Kovan_GUIMenu_SoundLink* link);
const Kovan_GUIMenu_SoundLink* Kovan_GUIMenu_GetSoundLink();
void Kovan_GUIMenu_QueueMusicTrack(uint32_t trackKey);
void Kovan_GUIMenu_StopMusic();
void Kovan_GUIMenu_SetGuiSound(int32_t slot, uint32_t soundHash);
uint32_t Kovan_GUIMenu_GetGuiSound(int32_t slot);
void Kovan_GUIMenu_ClearGuiSounds();
void Kovan_GUIMenu_PlayGuiSound(int32_t slot);
void Kovan_GUIMenu_PlaySoundEvent(uint32_t soundHash);
// Kept sounds (-1: none); each call does nothing for -1 or a link without it.
int32_t Kovan_GUIMenu_StartSoundEvent(uint32_t soundHash, float volume, bool keep);
bool Kovan_GUIMenu_IsSoundPlaying(int32_t handle);
bool Kovan_GUIMenu_IsSoundLooping(int32_t handle);
void Kovan_GUIMenu_SetSoundVolume(int32_t handle, float volume);
void Kovan_GUIMenu_StopSound(int32_t* handle);
