/*
 * Holds the player's profile record and the separate live settings block, and moves values between
 * them and the systems that use them. Applying a profile copies its settings over the live block
 * and passes them on to the key bindings, renderer and front end; volumes follow at the next
 * ApplyVolumes. BH_Settings::Refresh then keeps the block current: it collects the bindings, steps
 * the render settings, pushes changed volumes and last compares everything with the saved copy.
 * Mission completion changes the profile record and raises the dirty flag, but saves nothing
 * itself.
 */
#include "game/persistence/BH_Profile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/audio/Kovan_Mixer.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"
#include "game/frontend/BH_FrontEndState.h"
#include "game/frontend/BH_GameVariables.h"
#include "game/options/BH_KeyBindings.h"
#include "game/options/BH_OptionsCommands.h"
#include "game/options/BH_Video.h"

static_assert(std::endian::native == std::endian::little, "the profile image is little-endian");

namespace {

constexpr uint32_t kSettingsVersion = 1;
constexpr uint32_t kControlsVersion = 2;
constexpr uint32_t kRenderVersion = 1;
constexpr uint32_t kSoundVersion = 1;
constexpr uint32_t kMaxAnisotropy = 16;
constexpr uint32_t kConfirmSeconds = 15;
constexpr int32_t kFirstMissionBit = 3;
// Eight missions from bit 3 up give bits 3 to 10, which is 0x7F8. Bits 0 to 2 stay free for the
// difficulties finished.
constexpr uint32_t kAllMissionBits = 0xFFu << kFirstMissionBit;
// A last-applied volume no setting holds: the next application pushes that category.
constexpr float kUnapplied = -1.0f;

// The category's level at once, its fade finished; the mixer recomputes the effective
// volumes in its next update.
bool PushToMixer(uint32_t categoryHash, float volume) {
  // False tells ApplyVolumes that nothing took the level, so it tries again on its next call.
  Kovan_MixerCategory* category = Kovan_Mixer_FindCategory(categoryHash);
  if (category == nullptr) return false;
  category->m_fVolume = category->m_fFadeTarget = category->m_fFadeStart = volume;
  category->m_fFadeProgress = 1.0f;
  Kovan_Mixer_SetDirty();
  return true;
}

BH_VolumePusher g_pfnPushVolume = PushToMixer;
// Both blocks are built during static initialisation, so the key binding and game variable
// functions that Construct reaches must already work at that point.
BH_Settings g_xLive = [] {
  BH_Settings settings{};
  settings.Construct();
  return settings;
}();
BH_Profile g_xProfile = [] {
  BH_Profile profile{};
  profile.Construct();
  return profile;
}();
bool g_abMissionFlags[kBHMissions] = {};
bool g_bDirty = false;

constexpr const char* kLevels[kBHLevelCount] = {
    "GlobalSound",       "Envs\\M01_Snafu.pc",      "Envs\\M02_Kiss.pc",         "Envs\\M03_Gnbn.pc",
    "Envs\\M04_Pfdl.pc", "Envs\\M05_Fubar.pc",      "Envs\\M06_Humint.pc",       "Envs\\M07_Katn.pc",
    "Envs\\M08_Doy.pc",  "Envs\\Weapon_Preview.pc", "Envs\\Character_Preview.pc"};

// Valid for missions 1 to 8: mission 1 gives bit 3 and mission 8 gives bit 10. Mission 0 would
// give bit 2, which belongs to difficulty 2, so callers check the range first.
uint32_t MissionBit(uint32_t mission) { return 1u << (mission + 2); }

}  // namespace

void BH_ControlSettings::SetDefaults() {
  m_uInvertXAxis = m_uInvertYAxis = m_uVibration = m_uAutoCentreCamera = m_uLeftHanded = 0;
  m_uSimpleMovement = m_uAimAssist = 0;
  m_uLookAssist = 1;
  m_uPadding = 0;
  m_fHorizontalExponent = -0.8f;
  m_fVerticalExponent = -1.2f;
  // This resets the bindings in use, not just this record, and then copies them in. Resetting any
  // settings block, the profile's included, therefore also changes the keys of the running game.
  BH_KeyBindings_ResetToDefaults();
  BH_KeyBindings_CopyTo(m_aiBindings);
}

// The version and the padding byte are left out, and the exponents must match exactly.
bool BH_ControlSettings::Equals(const BH_ControlSettings& other) const {
  return std::memcmp(m_aiBindings, other.m_aiBindings, sizeof(m_aiBindings)) == 0 &&
         m_uInvertXAxis == other.m_uInvertXAxis && m_uInvertYAxis == other.m_uInvertYAxis &&
         m_uVibration == other.m_uVibration && m_uAutoCentreCamera == other.m_uAutoCentreCamera &&
         m_uLeftHanded == other.m_uLeftHanded && m_uSimpleMovement == other.m_uSimpleMovement &&
         m_uAimAssist == other.m_uAimAssist && m_uLookAssist == other.m_uLookAssist &&
         m_fHorizontalExponent == other.m_fHorizontalExponent &&
         m_fVerticalExponent == other.m_fVerticalExponent;
}

// Exponent 0 gives a factor of 1 and each whole step doubles or halves it. The default -0.8 gives
// about 0.57, and the default tilt of -1.2 about 0.44.
float BH_ControlSettings::TurnSensitivity() const { return std::exp2(m_fHorizontalExponent); }
float BH_ControlSettings::TiltSensitivity() const { return std::exp2(m_fVerticalExponent); }

void BH_ControlSettings::PushToGameVariables() const {
  BH_GameVariables& game = BH_GameVariables_Get();
  game.m_bAutoCenterCamera = m_uAutoCentreCamera != 0;
  game.m_bTiltInvertAxis = m_uInvertYAxis != 0;
  game.m_fTiltSensitivity = TiltSensitivity();
  game.m_fTurnSensitivity = TurnSensitivity();
  game.m_bAimAssist = m_uAimAssist != 0;
  game.m_bLookAssist = m_uLookAssist != 0;
  game.m_bMenuLeftHanded = m_uLeftHanded != 0;
}

void BH_RenderSettings::SetDefaults() {
  m_uAntiAliasing = m_uResolutionIndex = m_uPreviousResolutionIndex = 0;
  m_uVisualDetails = m_uTextureQuality = m_uShadowQuality = 2;
  m_uTrilinear = 1;
  m_fGamma = 0.0f;
  m_uMotionBlur = 1;
  m_uAnisotropy = kMaxAnisotropy;
  m_uConfirmCountdown = kConfirmSeconds;
}

// The confirmation countdown and the previous resolution index are not compared, so a running
// countdown alone does not mark the settings as changed.
bool BH_RenderSettings::Equals(const BH_RenderSettings& other) const {
  return m_uVisualDetails == other.m_uVisualDetails && m_uAntiAliasing == other.m_uAntiAliasing &&
         m_uTextureQuality == other.m_uTextureQuality && m_uShadowQuality == other.m_uShadowQuality &&
         m_uResolutionIndex == other.m_uResolutionIndex && m_uTrilinear == other.m_uTrilinear &&
         m_fGamma == other.m_fGamma && m_uMotionBlur == other.m_uMotionBlur &&
         m_uAnisotropy == other.m_uAnisotropy;
}

void BH_RenderSettings::Apply(bool withResolution) {
  BH_Video_ApplyRender(withResolution);
}

void BH_RenderSettings::Refresh() {
  m_uAntiAliasing = 0;
  BH_Video_UpdateConfirm(BH_Seams_Get().m_pxPlatform->GetRealFrameTime());
  // The front end's pages change the levels freely; play takes them as they stand.
  if (!BH_FrontEnd_GetState().m_bIsFrontEnd) BH_Video_ApplyQuality();
}

// Null brings back the mixer's own pusher.
void BH_Settings_SetVolumePusher(BH_VolumePusher pusher) { g_pfnPushVolume = pusher ? pusher : PushToMixer; }

void BH_SoundSettings::SetDefaults() {
  m_fMaster = 1.0f;
  m_fEffects = m_fMusic = m_fSpeech = 0.5f;
  ForgetApplied();
  m_uSubtitles = 0;
  m_uSubtitlesWord = 0;
}

void BH_SoundSettings::ForgetApplied() {
  m_fAppliedMaster = m_fAppliedMusic = m_fAppliedEffects = m_fAppliedSpeech = kUnapplied;
}

// The applied levels are bookkeeping that changes without the player touching an option, so they
// are not compared.
bool BH_SoundSettings::Equals(const BH_SoundSettings& other) const {
  return m_fMaster == other.m_fMaster && m_fEffects == other.m_fEffects && m_fMusic == other.m_fMusic &&
         m_fSpeech == other.m_fSpeech && m_uSubtitles == other.m_uSubtitles;
}

// A category the mixer does not have yet (its sound file not loaded) stays unapplied, so
// it takes its level on the first frame it exists instead of keeping the file's.
void BH_SoundSettings::ApplyVolumes() {
  // Each category's volume is multiplied by the master, so a new master makes all three pushed
  // values stale even when their own settings did not move.
  const bool all = m_fMaster != m_fAppliedMaster;
  // The applied field keeps the setting before the master is multiplied in. With master 0.5 and
  // music 0.8 the mixer gets 0.4, while 0.8 is remembered and compared next time.
  const auto push = [this, all](uint32_t category, float volume, float* applied) {
    if (!all && volume == *applied) return;
    *applied = g_pfnPushVolume(category, volume * m_fMaster) ? volume : kUnapplied;
  };
  // The pushes use the comparison made above, so the master can be recorded before them. A
  // category that fails stays at -1, differs from its setting on the next call and is then retried
  // alone.
  m_fAppliedMaster = m_fMaster;
  if (all) {
    push(kBHEffectsCategory, m_fEffects, &m_fAppliedEffects);
    push(kBHMusicCategory, m_fMusic, &m_fAppliedMusic);
    push(kBHSpeechCategory, m_fSpeech, &m_fAppliedSpeech);
    return;
  }
  push(kBHMusicCategory, m_fMusic, &m_fAppliedMusic);
  push(kBHEffectsCategory, m_fEffects, &m_fAppliedEffects);
  push(kBHSpeechCategory, m_fSpeech, &m_fAppliedSpeech);
}

void BH_Settings::Construct() {
  *this = BH_Settings{};
  // The versions go in before Reset, because Reset commits whole blocks and the saved copies take
  // their versions from there.
  m_uVersion = kSettingsVersion;
  m_xControls.m_uVersion = kControlsVersion;
  m_xRender.m_uVersion = kRenderVersion;
  m_xSound.m_uVersion = kSoundVersion;
  Reset();
  m_xControls.PushToGameVariables();
}

void BH_Settings::Reset() {
  m_uChanged = 0;
  m_xControls.SetDefaults();
  m_xSound.SetDefaults();
  m_xRender.SetDefaults();
  CommitSaved();
}

void BH_Settings::CommitSaved() {
  m_xSavedControls = m_xControls;
  m_xSavedRender = m_xRender;
  m_xSavedSound = m_xSound;
}

void BH_Settings::UpdateChanged() {
  m_uChanged = !m_xControls.Equals(m_xSavedControls) || !m_xRender.Equals(m_xSavedRender) ||
               !m_xSound.Equals(m_xSavedSound);
}

// The comparison comes last so that it sees this frame's bindings and any change the render step
// made.
void BH_Settings::Refresh() {
  BH_KeyBindings_CopyTo(m_xControls.m_aiBindings);
  m_xRender.Refresh();
  m_xSound.ApplyVolumes();
  UpdateChanged();
}

// One differing version rejects the whole block; no older layout is converted.
bool BH_Settings::IsValid() const {
  return m_uVersion == kSettingsVersion && m_xControls.m_uVersion == kControlsVersion &&
         m_xRender.m_uVersion == kRenderVersion && m_xSound.m_uVersion == kSoundVersion;
}

void BH_Profile::Construct() {
  m_uVersion = kBHProfileVersion;
  m_uMission = 0;
  m_uCheckpoint = kBHNoCheckpoint;
  m_uDifficulty = 3;
  m_uProgress = 0;
  m_xSettings.Construct();
  m_xStats = BH_CareerStats{};
}

// The live block is not replaced here, so apart from the key bindings the new defaults reach the
// game only through Apply.
void BH_Profile::Reset() {
  m_uMission = 1;
  m_uDifficulty = 1;
  m_uCheckpoint = kBHNoCheckpoint;
  m_xSettings.Reset();
  m_uProgress = 0;
  m_xStats = BH_CareerStats{};
  m_uSaveTime = 0;
}

bool BH_Profile::IsValid() const { return m_uVersion == kBHProfileVersion && m_xSettings.IsValid(); }

void BH_Profile::Apply(bool missionsOnly) {
  // Every flag is written, so flags left from another profile are cleared as well as set.
  for (uint32_t mission = 1; mission <= kBHMissions; ++mission)
    g_abMissionFlags[mission - 1] = (m_uProgress & MissionBit(mission)) != 0;
  if (missionsOnly) return;
  // The whole live block is replaced, saved copies included, so menu edits not yet saved into the
  // profile are lost.
  g_xLive = m_xSettings;
  BH_KeyBindings_LoadFrom(g_xLive.m_xControls.m_aiBindings);
  // Copied back so that the live record matches what the bindings hold after the load.
  BH_KeyBindings_CopyTo(g_xLive.m_xControls.m_aiBindings);
  BH_Options_PrintApplied();
  BH_RenderSettings& render = g_xLive.m_xRender;
  // Only the live index is corrected; the profile's own record keeps the index it came with.
  render.m_uResolutionIndex = BH_Video_HoldResolutionIndex(render.m_uResolutionIndex);
  // Index 0 is what every profile holds until a mode is chosen, not a choice of the
  // smallest mode: the start-up mode stays.
  render.Apply(render.m_uResolutionIndex != 0);
  // A mission of 0 selects 1 and anything above 8 selects 8. The profile's own number is not
  // changed.
  const int32_t mission = static_cast<int32_t>(std::clamp<uint32_t>(m_uMission, 1, kBHMissions));
  BH_FrontEnd_SetSelectedMission(mission);
  BH_Game_SetLevelPath(BH_Level_GetPath(mission));
  BH_FrontEnd_SetDifficulty(static_cast<int32_t>(m_uDifficulty));
  // The copied block brings along the applied levels stored in the profile, which say nothing
  // about the mixer now. Forgetting them makes the next ApplyVolumes push every category.
  g_xLive.m_xSound.ForgetApplied();
}

// Finishing mission 3 sets bit 5, moves on to mission 4, drops the checkpoint and raises the third
// flag. Mission 0 sets no bit and just moves to 1, while mission 8 sets bit 10 and has no
// successor, so the mission number and checkpoint stay.
void BH_Profile::CompleteMission() {
  const uint32_t mission = m_uMission;
  if (mission >= 1 && mission <= kBHMissions) m_uProgress |= MissionBit(mission);
  if (mission < kBHMissions) {
    m_uMission = mission + 1;
    m_uCheckpoint = kBHNoCheckpoint;
    if (mission >= 1) g_abMissionFlags[mission - 1] = true;
  }
  // With all eight mission bits set, the current difficulty is marked too: difficulty 1 turns
  // 0x7F8 into 0x7FA. The limit of 2 matters because difficulty 3, which Construct sets, would
  // land on mission 1's bit.
  if ((m_uProgress & kAllMissionBits) == kAllMissionBits && m_uDifficulty <= 2)
    m_uProgress |= 1u << m_uDifficulty;
  g_bDirty = true;
}

BH_Profile& BH_Profile_Get() { return g_xProfile; }
BH_Settings& BH_Settings_GetLive() { return g_xLive; }
bool* BH_Profile_GetMissionFlags() { return g_abMissionFlags; }
bool& BH_Profile_Dirty() { return g_bDirty; }

// The bounds check lets callers pass any number, but they must be ready for null.
const char* BH_Level_GetPath(int32_t index) {
  return index >= 0 && index < kBHLevelCount ? kLevels[index] : nullptr;
}
