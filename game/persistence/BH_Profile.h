#pragma once
// The player's profile: campaign progress, difficulty, the last checkpoint reached, career
// statistics and every user option. The record is kept as the exact 660-byte image that
// "Settings.prf" holds (little-endian, the host's own layout), so reading and writing the
// file is one copy of the image. The options live in a second block of the settings'
// layout, the live settings, which the menus edit; a save copies them into the profile
// and applying a profile copies them back.

#include <cstdint>

inline constexpr int32_t kBHKeyBindingActions = 21;
inline constexpr uint32_t kBHNoCheckpoint = 999;
inline constexpr int32_t kBHMissions = 8;

struct BH_ControlSettings {
  uint32_t m_uVersion;
  uint32_t m_uInvertXAxis;
  uint32_t m_uInvertYAxis;
  uint32_t m_uVibration;
  uint32_t m_uAutoCentreCamera;
  uint32_t m_uLeftHanded;
  uint8_t m_uSimpleMovement;
  uint8_t m_uAimAssist;
  uint8_t m_uLookAssist;
  uint8_t m_uPadding;
  float m_fHorizontalExponent;
  float m_fVerticalExponent;
  int32_t m_aiBindings[kBHKeyBindingActions][2];

  void SetDefaults();
  bool Equals(const BH_ControlSettings& other) const;
  // 2 raised to the exponents; play reads them every frame.
  float TurnSensitivity() const;
  float TiltSensitivity() const;
  // Into the game's control values and the menu's left-handed mirror.
  void PushToGameVariables() const;
};

struct BH_RenderSettings {
  uint32_t m_uVersion;
  uint32_t m_uVisualDetails;
  uint32_t m_uAntiAliasing;
  uint32_t m_uTextureQuality;
  uint32_t m_uShadowQuality;
  uint32_t m_uResolutionIndex;
  uint8_t m_uTrilinear;
  uint8_t m_auPadding0[3];
  float m_fGamma;
  uint32_t m_uAnisotropy;
  uint8_t m_uMotionBlur;
  uint8_t m_auPadding1[3];
  uint32_t m_uConfirmCountdown;
  uint32_t m_uPreviousResolutionIndex;

  void SetDefaults();
  bool Equals(const BH_RenderSettings& other) const;
  // The live settings into the renderer (the display mode of the resolution index when
  // asked); only the live block is ever applied.
  void Apply(bool withResolution);
  // Anti-aliasing is never kept on; in play the texture and shadow quality follow.
  void Refresh();
};

// Pushes one mixer category's volume (master already applied); the default finds the
// category by name hash and answers false for one the mixer does not have (yet).
using BH_VolumePusher = bool (*)(uint32_t categoryHash, float volume);
void BH_Settings_SetVolumePusher(BH_VolumePusher pusher);
// The code-controlled categories "code_SFX", "code_Music" and "code_Speech": presets never
// change them, so the player's levels hold over every mix.
inline constexpr uint32_t kBHEffectsCategory = 0xCC48DB33u;
inline constexpr uint32_t kBHMusicCategory = 0xDD311953u;
inline constexpr uint32_t kBHSpeechCategory = 0xD2E24374u;

struct BH_SoundSettings {
  float m_fMaster;
  float m_fEffects;
  float m_fMusic;
  float m_fSpeech;
  float m_fAppliedMaster;
  float m_fAppliedMusic;
  float m_fAppliedEffects;
  float m_fAppliedSpeech;
  uint8_t m_uSubtitles;
  uint8_t m_auPadding[3];
  uint32_t m_uSubtitlesWord;
  uint32_t m_uVersion;

  void SetDefaults();
  bool Equals(const BH_SoundSettings& other) const;
  // A changed master pushes all three categories; otherwise each changed one alone.
  void ApplyVolumes();
  // The next ApplyVolumes pushes everything.
  void ForgetApplied();
};

struct BH_Settings {
  uint8_t m_uChanged;
  uint8_t m_auPadding[3];
  uint32_t m_uVersion;
  BH_ControlSettings m_xControls;
  BH_RenderSettings m_xRender;
  BH_SoundSettings m_xSound;
  BH_ControlSettings m_xSavedControls;
  BH_RenderSettings m_xSavedRender;
  BH_SoundSettings m_xSavedSound;

  // Versions and defaults, committed as the saved copy; the default controls are pushed
  // into the game's control values.
  void Construct();
  // Defaults committed; the versions stay as they are.
  void Reset();
  void CommitSaved();
  void UpdateChanged();
  // The per-frame step of the live block.
  void Refresh();
  bool IsValid() const;
};

struct BH_CareerStats {
  uint32_t m_uWeaponsUsed;
  uint8_t m_auCounts[28];
};

struct BH_Profile {
  uint32_t m_uReserved;
  uint32_t m_uVersion;
  uint32_t m_uMission;
  uint32_t m_uCheckpoint;
  uint32_t m_uDifficulty;
  uint32_t m_uProgress;
  BH_Settings m_xSettings;
  BH_CareerStats m_xStats;
  uint32_t m_uSaveTime;

  // As never reset: version 4, mission 0, no checkpoint, difficulty 3.
  void Construct();
  // A new campaign: mission 1, difficulty 1, settings at their defaults.
  void Reset();
  bool IsValid() const;
  // The mission flags follow the progress bits; unless missionsOnly the settings, the
  // selected mission, the level and the difficulty follow the record too.
  void Apply(bool missionsOnly);
  void CompleteMission();
};

static_assert(sizeof(BH_ControlSettings) == 204);
static_assert(sizeof(BH_RenderSettings) == 48);
static_assert(sizeof(BH_SoundSettings) == 44);
static_assert(sizeof(BH_Settings) == 600);
static_assert(sizeof(BH_CareerStats) == 32);
static_assert(sizeof(BH_Profile) == 660);

inline constexpr uint32_t kBHProfileVersion = 4;
inline constexpr uint32_t kBHProfileSize = sizeof(BH_Profile);

BH_Profile& BH_Profile_Get();
BH_Settings& BH_Settings_GetLive();

// Mission flags 1..8 (the console's "BH.FrontEnd.Mission<n>Completed").
bool* BH_Profile_GetMissionFlags();
// Set by mission completion, cleared by a settings save.
bool& BH_Profile_Dirty();

// The level file of a level number: 0 "GlobalSound", 1..8 the missions, 9 and 10 the
// preview levels; null outside 0..10.
const char* BH_Level_GetPath(int32_t index);
inline constexpr int32_t kBHLevelCount = 11;
