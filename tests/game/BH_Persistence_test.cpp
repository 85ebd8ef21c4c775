// The profile and checkpoint files and the storage flow, on a documents folder of the
// test's own (XDG_DATA_HOME) and a clock that moves only by the steps given.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleLine.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_FixedMemoryBuffer.h"
#include "game/flow/BH_GameSetup.h"
#include "game/frontend/BH_FrontEndState.h"
#include "game/frontend/BH_GameVariables.h"
#include "game/persistence/BH_Profile.h"
#include "game/persistence/BH_ProfileFile.h"
#include "game/persistence/BH_Storage.h"
#include "platform/files/Kovan_PlatformTempFile.h"
#include "tools/profile/Kovan_ProfileImage.h"

namespace {

// Holds one entry for each call of RecordPush in call order, including the calls it turns down, so
// a test can count attempts and check which category came first.
std::vector<std::pair<uint32_t, float>> g_axPushed;
// The categories the recording mixer lacks.
std::vector<uint32_t> g_auMissing;
bool RecordPush(uint32_t category, float volume) {
  g_axPushed.emplace_back(category, volume);
  return std::find(g_auMissing.begin(), g_auMissing.end(), category) == g_auMissing.end();
}

// Gives each test a fresh documents folder, console and storage state. The profile, live settings
// and storage are reached through global getters, so a test that needs a known value in them sets
// it or calls Reset itself.
class BH_PersistenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/bh_profile_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_sRoot = pattern;
    // The game's paths are built below this folder, so it has to be set before a test asks for a
    // path or starts the flow; otherwise the files would land in the user's own documents.
    setenv("XDG_DATA_HOME", m_sRoot.c_str(), 1);
    // The console comes up before the storage registers its commands and variables with it;
    // StartFlow and the other Run calls depend on those being there.
    Kovan_Console_Init();
    BH_Storage_Reset();
    BH_Storage_RegisterConsole();
    BH_Game_ResetSetup();
    g_axPushed.clear();
    g_auMissing.clear();
  }
  void TearDown() override {
    // The pusher outlives the test unless it is taken out here, and a later test that sets none
    // would go on recording. The console goes down after the storage, the reverse of SetUp.
    BH_Settings_SetVolumePusher(nullptr);
    BH_Storage_Reset();
    Kovan_Console_Shutdown();
    unsetenv("XDG_DATA_HOME");
    // The error_code overload keeps a failed clean-up from throwing out of TearDown; the outcome
    // is dropped on purpose.
    std::error_code ignored;
    std::filesystem::remove_all(m_sRoot, ignored);
  }

  // The result of the line is not handed back, so a misspelt command shows up only through the
  // expectations that follow it.
  static void Run(const char16_t* line) {
    bool result = false;
    Kovan_Console_ExecuteLine(line, true, false, &result, nullptr);
  }
  // Starts the storage flow, which reads the profile file if there is one. With no file the record
  // in memory stays as the test set it, which several tests use to prepare values before this
  // call.
  static void StartFlow() { Run(u"BH.FrontEnd.ProfileFlow"); }
  static void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The root starts empty, so the game's folders, and Saves below them, are made on the first
    // write.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Opening for output cuts an existing file to nothing first, so a shorter image leaves no tail
    // of a longer one behind.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // A file that is not there reads as an empty vector, so a missing file fails the size checks of
  // the tests.
  static std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static std::vector<uint8_t> Image(const Kovan_ProfileImageFields& fields) {
    return Kovan_ProfileImage_Write(fields);
  }
  // Moves the storage clock. Frames of equal length matter to some tests: Tick(1.0f, 4) is four
  // updates of one second, not one update of four.
  static void Tick(float seconds, int32_t frames = 1) {
    for (int32_t i = 0; i < frames; ++i) BH_Storage_Update(seconds);
  }

  std::string m_sRoot;
};

TEST_F(BH_PersistenceTest, TheFilesLieInTheGameFolderOfTheDocumentsFolder) {
  EXPECT_EQ(BH_Profile_GetPath(true), m_sRoot + "/My Games/Harwicke/Brakenhollow/Settings.prf");
  EXPECT_EQ(BH_Profile_GetPath(false), m_sRoot + "/My Games/Harwicke/Brakenhollow/Saves/BH_Autosave.sav");
}

TEST_F(BH_PersistenceTest, AWrittenProfileHasTheFileLayoutAndReadsBackEqual) {
  BH_Profile& profile = BH_Profile_Get();
  profile.m_uMission = 3;
  profile.m_uDifficulty = 2;
  StartFlow();
  BH_Profile_SaveSettings();
  const std::vector<uint8_t> file = ReadFile(BH_Profile_GetPath(true));
  ASSERT_EQ(file.size(), 660u);
  Kovan_ProfileImageFields fields;
  fields.m_uMission = 3;
  fields.m_uDifficulty = 2;
  const std::vector<uint8_t> expected = Image(fields);
  // Each row is a byte range compared with the image built by the tool's writer. The 12 bytes at
  // offset 8 are three 32-bit words: mission, checkpoint and difficulty. Bytes outside the rows
  // are held only by the total of 660.
  const struct {
    uint32_t m_uOffset;
    uint32_t m_uSize;
    const char* m_pcField;
  } fieldsChecked[] = {{4, 4, "version 4"},
                       {8, 12, "mission, checkpoint, difficulty"},
                       {28, 4, "settings version 1"},
                       {32, 4, "controls version 2"},
                       {60, 8, "-0.8 and -1.2"},
                       {236, 4, "render version 1"},
                       {284, 16, "volumes 1.0/0.5/0.5/0.5"},
                       {324, 4, "sound version"}};
  for (const auto& field : fieldsChecked) {
    EXPECT_EQ(std::memcmp(file.data() + field.m_uOffset, expected.data() + field.m_uOffset, field.m_uSize), 0)
        << field.m_pcField;
  }
  const BH_Profile written = profile;
  // Clearing the record first means that the equality below can come only from the file and not
  // from values left in memory.
  profile.Reset();
  BH_Profile_Read();
  EXPECT_EQ(std::memcmp(&profile, &written, sizeof(written)), 0);
  // Reading does more than fill the record: mission 3 also becomes the front end's selected level
  // and picks the level path, and difficulty 2 reaches the game setup.
  EXPECT_EQ(BH_FrontEnd_GetState().m_iSelectedLevel, 3);
  EXPECT_EQ(BH_Game_GetSetup().m_iDifficulty, 2);
  EXPECT_STREQ(BH_Game_GetLevelPath(), "Envs\\M03_Gnbn.pc");
}

// One file and what reading it must give. m_uLength cuts the finished image, so 659 drops its last
// byte. m_uMissionAfter doubles as the verdict: 1 means the file was refused, so an accepted case
// has to carry another mission.
struct ReadCase {
  const char* m_pcName;
  Kovan_ProfileImageFields m_xFields;
  size_t m_uLength;
  int32_t m_iError;
  uint32_t m_uMissionAfter;
};

class BH_ProfileReadTest : public BH_PersistenceTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(BH_ProfileReadTest, OnlyAWholeValidFileIsApplied) {
  const ReadCase& c = GetParam();
  std::vector<uint8_t> image = Image(c.m_xFields);
  image.resize(c.m_uLength);
  WriteFile(BH_Profile_GetPath(true), image);
  // Set beforehand so that a refused file is seen to clear the flag, not merely to leave it false.
  BH_Storage_Get().m_bHasSavedGame = true;
  StartFlow();
  EXPECT_EQ(BH_Storage_Get().m_iError, c.m_iError);
  EXPECT_EQ(BH_Profile_Get().m_uMission, c.m_uMissionAfter);
  if (c.m_uMissionAfter == 1) {
    EXPECT_FALSE(BH_Storage_Get().m_bHasSavedGame);
    // The record in memory stays valid, so the next save writes a good file.
    EXPECT_TRUE(BH_Profile_Get().IsValid());
    // The files carry a master volume of 0.25, so 1.0 here shows that nothing of a refused file
    // leaked into the live settings.
    EXPECT_EQ(BH_Settings_GetLive().m_xSound.m_fMaster, 1.0f);
  } else {
    EXPECT_TRUE(BH_Storage_Get().m_bHasSavedGame);
  }
}

// Builds the image fields for one case. Mission 3 and a master volume of 0.25 both differ from the
// defaults, which lets the test tell an applied file from a refused one.
Kovan_ProfileImageFields Fields(uint32_t version, uint32_t settingsVersion, uint32_t mission) {
  Kovan_ProfileImageFields fields;
  fields.m_uVersion = version;
  fields.m_uSettingsVersion = settingsVersion;
  fields.m_uMission = mission;
  fields.m_afVolumes[0] = 0.25f;
  return fields;
}

// A short file counts as a read error (1), while a file of full length with another profile or
// settings version reports 0 and is still not applied. Both ways end at mission 1.
INSTANTIATE_TEST_SUITE_P(Files, BH_ProfileReadTest,
                         ::testing::Values(ReadCase{"Whole", Fields(4, 1, 3), 660, 0, 3},
                                           ReadCase{"OneByteShort", Fields(4, 1, 3), 659, 1, 1},
                                           ReadCase{"Version3", Fields(3, 1, 3), 660, 0, 1},
                                           ReadCase{"SettingsVersion2", Fields(4, 2, 3), 660, 0, 1}),
                         [](const auto& info) { return std::string(info.param.m_pcName); });

// Neither the menu state nor the game setup may see the 7, since both would use it as a
// difficulty; each shows 1 instead.
TEST_F(BH_PersistenceTest, AnOutOfRangeDifficultyFromTheFileIsNotUsed) {
  Kovan_ProfileImageFields fields;
  fields.m_uDifficulty = 7;
  WriteFile(BH_Profile_GetPath(true), Image(fields));
  StartFlow();
  EXPECT_EQ(BH_FrontEnd_GetState().m_iDifficulty, 1);
  EXPECT_EQ(BH_Game_GetSetup().m_iDifficulty, 1);
}

// Campaign fields a file cannot rightly hold take a new profile's value, each alone; the
// rest of the file is applied.
TEST_F(BH_PersistenceTest, CampaignFieldsOutOfRangeTakeTheirDefaultsAtRead) {
  // Mission n has its completed flag at bit n + 2, so the eight missions fill bits 3 to 10, or
  // 0x7F8. The three bits below them tell of a finished campaign.
  constexpr uint32_t kMissions = 0xFFu << 3;
  // 999 stands for no checkpoint. A mission above 8 becomes 1, yet 0 is kept. A checkpoint needs a
  // mission and a guid no higher than 9999999. Progress falls back to 0 as a whole: (1 << 3) | 2
  // claims a finished campaign with only mission 1 done, so even the mission 1 flag goes.
  const struct {
    const char* name;
    uint32_t mission, checkpoint, progress;
    uint32_t wantMission, wantCheckpoint, wantProgress;
  } rows[] = {
      {"all in range", 8, 100300, kMissions | 1, 8, 100300, kMissions | 1},
      {"a new profile", 0, 999, 0, 0, 999, 0},
      {"mission 9", 9, 999, 8, 1, 999, 8},
      {"mission 0xFFFFFFFF", 0xFFFFFFFFu, 999, 0, 1, 999, 0},
      {"a checkpoint without a mission", 0, 100300, 0, 0, 999, 0},
      {"a route code as the checkpoint", 3, 2, 0, 3, 999, 0},
      {"a run-time guid as the checkpoint", 3, 10000000, 0, 3, 999, 0},
      {"the last level guid", 3, 9999999, 0, 3, 9999999, 0},
      {"progress 0xFFFFFFFF", 2, 999, 0xFFFFFFFFu, 2, 999, 0},
      {"a campaign finished before its missions", 2, 999, (1u << 3) | 2, 2, 999, 0},
  };
  for (const auto& row : rows) {
    Kovan_ProfileImageFields fields;
    fields.m_uMission = row.mission;
    fields.m_uCheckpoint = row.checkpoint;
    fields.m_uProgress = row.progress;
    // A valid value that differs from the default, carried by every row to show that replacing one
    // bad field does not throw out the rest.
    fields.m_uDifficulty = 2;
    WriteFile(BH_Profile_GetPath(true), Image(fields));
    BH_Profile_Read();
    const BH_Profile& read = BH_Profile_Get();
    EXPECT_EQ(read.m_uMission, row.wantMission) << row.name;
    EXPECT_EQ(read.m_uCheckpoint, row.wantCheckpoint) << row.name;
    EXPECT_EQ(read.m_uProgress, row.wantProgress) << row.name;
    EXPECT_EQ(read.m_uDifficulty, 2u) << row.name << ": the rest of the file applies";
  }
}

TEST_F(BH_PersistenceTest, CompletingAMissionMovesTheCampaignOn) {
  // Mission 3 sets bit 5, moves on to 4 and drops checkpoint 1234 to 999. Mission 8 has no
  // successor, so mission and checkpoint stay. There the other seven flags (0x7F << 3) are already
  // set; the eighth completes them, and difficulty 2 also sets the finished flag worth 4, while
  // difficulty 3 sets none.
  const struct {
    uint32_t m_uMission;
    uint32_t m_uDifficulty;
    uint32_t m_uProgress;
    uint32_t m_uProgressAfter;
    uint32_t m_uMissionAfter;
    uint32_t m_uCheckpointAfter;
  } cases[] = {
      {3, 1, 0, 1u << 5, 4, 999},
      {8, 2, 0x7Fu << 3, (0xFFu << 3) | 4u, 8, 1234},
      {8, 3, 0x7Fu << 3, 0xFFu << 3, 8, 1234},
  };
  for (const auto& c : cases) {
    BH_Profile& profile = BH_Profile_Get();
    profile.Reset();
    profile.m_uMission = c.m_uMission;
    profile.m_uDifficulty = c.m_uDifficulty;
    profile.m_uProgress = c.m_uProgress;
    profile.m_uCheckpoint = 1234;
    // Cleared so that the check below proves CompleteMission itself marks the profile as needing a
    // save.
    BH_Profile_Dirty() = false;
    profile.CompleteMission();
    EXPECT_EQ(profile.m_uProgress, c.m_uProgressAfter) << "mission " << c.m_uMission;
    EXPECT_EQ(profile.m_uMission, c.m_uMissionAfter);
    EXPECT_EQ(profile.m_uCheckpoint, c.m_uCheckpointAfter);
    EXPECT_TRUE(BH_Profile_Dirty());
  }
}

TEST_F(BH_PersistenceTest, AChangedMasterPushesEveryCategoryAndOtherChangesOnlyTheirOwn) {
  BH_Settings_SetVolumePusher(RecordPush);
  BH_SoundSettings& sound = BH_Settings_GetLive().m_xSound;
  sound.ApplyVolumes();
  EXPECT_EQ(g_axPushed.size(), 3u) << "the first application pushes everything";
  g_axPushed.clear();
  sound.m_fMaster = 0.5f;
  sound.ApplyVolumes();
  ASSERT_EQ(g_axPushed.size(), 3u);
  // What reaches the mixer is the master times the category's own volume: 0.5 x 0.5 = 0.25. This
  // is why a new master has to push all three categories again.
  EXPECT_EQ(g_axPushed[0], std::make_pair(kBHEffectsCategory, 0.25f));
  g_axPushed.clear();
  sound.m_fSpeech = 1.0f;
  sound.ApplyVolumes();
  ASSERT_EQ(g_axPushed.size(), 1u);
  // Speech at 1.0 under a master of 0.5 gives 0.5, and the two categories whose product did not
  // change stay quiet.
  EXPECT_EQ(g_axPushed[0], std::make_pair(kBHSpeechCategory, 0.5f));
  g_axPushed.clear();
  sound.ApplyVolumes();
  EXPECT_TRUE(g_axPushed.empty());
  BH_Profile_Get().Apply(false);
  BH_Settings_GetLive().Refresh();
  EXPECT_EQ(g_axPushed.size(), 3u) << "an applied profile pushes its volumes on the next frame";
}

// The sound file that makes the categories loads after the profile applied its volumes:
// a category the mixer lacks is pushed again each frame until it exists, then no more.
TEST_F(BH_PersistenceTest, AVolumeForACategoryNotYetLoadedIsPushedOnceItExists) {
  BH_Settings_SetVolumePusher(RecordPush);
  BH_SoundSettings& sound = BH_Settings_GetLive().m_xSound;
  // Drops the memory of volumes pushed earlier. Without it, categories that already match their
  // last pushed value would be skipped and the count of three would depend on the tests run
  // before.
  sound.ForgetApplied();
  g_auMissing = {kBHMusicCategory};
  sound.ApplyVolumes();
  EXPECT_EQ(g_axPushed.size(), 3u);
  g_axPushed.clear();
  sound.ApplyVolumes();
  ASSERT_EQ(g_axPushed.size(), 1u) << "only the missing category is tried again";
  EXPECT_EQ(g_axPushed[0].first, kBHMusicCategory);
  g_auMissing.clear();
  g_axPushed.clear();
  sound.ApplyVolumes();
  // The retry is accepted this time, which ends the pending state; the next call therefore pushes
  // nothing.
  EXPECT_EQ(g_axPushed.size(), 1u);
  g_axPushed.clear();
  sound.ApplyVolumes();
  EXPECT_TRUE(g_axPushed.empty()) << "pushed once it existed";
}

// The menus and the player's controls read the control values by name; building the
// settings replaces whatever the console left there with the settings' own.
TEST_F(BH_PersistenceTest, BuildingTheSettingsPushesTheirControlsIntoTheGamesControlValues) {
  // The variables have to exist before they can be set by name, which the taken flag confirms for
  // each boolean row.
  BH_ConsoleVars_RegisterPermanent();
  // Each text is the opposite of the value the settings start with, so a variable that was not
  // overwritten keeps the wrong value and fails.
  const struct {
    const char* name;
    const char16_t* changed;
  } bools[] = {{"BH.Controls.AutoCenterCamera", u"1"}, {"BH.Controls.Tilt.InvertAxis", u"1"},
               {"BH.Controls.Assist.Aim", u"1"},       {"BH.Controls.Assist.Look", u"0"},
               {"BH.Menu.Controls.LeftHanded", u"1"}};
  for (const auto& row : bools) {
    bool taken = false;
    Kovan_Console_SetVarFromTextA(row.name, row.changed, &taken);
    ASSERT_TRUE(taken) << row.name;
  }
  bool taken = false;
  Kovan_Console_SetVarFromTextA("BH.Controls.Tilt.Sensitivity", u"3", &taken);
  Kovan_Console_SetVarFromTextA("BH.Controls.Turn.Sensitivity", u"3", &taken);

  BH_Settings settings{};
  // Construct pushes into the console's variables even for this local object, so building any
  // settings object changes the values the game reads.
  settings.Construct();
  // A row changed to 1 must come back false and the one changed to 0 must come back true, hence
  // the comparison with '0'.
  for (const auto& row : bools) EXPECT_EQ(Kovan_Console_GetVarBoolA(row.name), row.changed[0] == u'0') << row.name;
  // The settings hold sensitivities as powers of two: -1.2 gives about 0.435 for the tilt and -0.8
  // about 0.574 for the turn. Below, an exponent of 1.0 gives 2.0.
  EXPECT_FLOAT_EQ(Kovan_Console_GetVarFloatA("BH.Controls.Tilt.Sensitivity"), std::exp2(-1.2f));
  EXPECT_FLOAT_EQ(Kovan_Console_GetVarFloatA("BH.Controls.Turn.Sensitivity"), std::exp2(-0.8f));

  settings.m_xControls.m_fHorizontalExponent = 1.0f;
  settings.m_xControls.m_uInvertYAxis = 1;
  settings.m_xControls.PushToGameVariables();
  EXPECT_FLOAT_EQ(Kovan_Console_GetVarFloatA("BH.Controls.Turn.Sensitivity"), 2.0f);
  EXPECT_TRUE(Kovan_Console_GetVarBoolA("BH.Controls.Tilt.InvertAxis")) << "the tilt follows the Y axis";
}

// The countdown is running state, not a choice of the player, so it must not make the settings
// count as edited; gamma is a real setting and does.
TEST_F(BH_PersistenceTest, GammaMarksTheSettingsChangedButTheCountdownDoesNot) {
  BH_Settings& live = BH_Settings_GetLive();
  live.m_xRender.m_uConfirmCountdown = 3;
  live.UpdateChanged();
  EXPECT_EQ(live.m_uChanged, 0);
  live.m_xRender.m_fGamma = 0.5f;
  live.UpdateChanged();
  EXPECT_EQ(live.m_uChanged, 1);
}

// A profile write killed at every step of the safe writer leaves the old file or the new
// one, never a part of either.
int32_t g_iKillAtStep = -1;
// Runs at each step of the safe writer. SIGKILL cannot be caught, so no destructor or clean-up
// runs, as in a crash. The parent keeps the step at -1 and is never hit.
void KillAtStep(int32_t step) {
  if (step == g_iKillAtStep) raise(SIGKILL);
}

TEST_F(BH_PersistenceTest, AWriteStoppedAtEachStepLeavesTheOldFileWhole) {
  Kovan_ProfileImageFields oldFields;
  oldFields.m_uMission = 5;
  const std::vector<uint8_t> oldImage = Image(oldFields);
  const std::string path = BH_Profile_GetPath(true);
  WriteFile(path, oldImage);
  StartFlow();
  ASSERT_EQ(BH_Profile_Get().m_uMission, 5u);
  bool finished = false;
  // Step n kills the write at its nth step, counted from 0. The loop ends with the first number
  // past the writer's last step, when the child lives to exit by itself. The 50 is only a stop for
  // a loop that would not end; the check of finished after it catches that.
  for (int32_t step = 0; step < 50 && !finished; ++step) {
    // The child works on a copy of the memory, so its mission 6 never reaches the parent's
    // profile; the two share only the files on disk.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      g_iKillAtStep = step;
      Kovan_PlatformTest_SetWriteStepHook(KillAtStep);
      BH_Profile_Get().m_uMission = 6;
      // A save is held back while an error prompt shows, so the prompt is cleared to let this one
      // reach the writer.
      BH_Storage_Get().m_iPrompt = 0;
      BH_Profile_SaveSettings();
      // Leaves at once, so the child does not go on with the loop or reach TearDown, which would
      // delete the folder the parent still uses.
      _exit(BH_Storage_Get().m_iError == 0 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // True for exit status 3 as well as 0. A save that reported an error is then caught by the
    // check for mission 6 in the file.
    finished = WIFEXITED(status);
    const std::vector<uint8_t> now = ReadFile(path);
    ASSERT_EQ(now.size(), 660u) << "after a stop at step " << step;
    uint32_t mission = 0;
    std::memcpy(&mission, now.data() + 8, 4);
    EXPECT_TRUE(mission == 5 || mission == 6) << "after a stop at step " << step;
    if (finished) {
      EXPECT_EQ(mission, 6u);
    }
    // A kill after the new file took its place leaves mission 6 on disk. The old image goes back
    // so that the next step again starts from mission 5.
    if (mission == 6) WriteFile(path, oldImage);
  }
  EXPECT_TRUE(finished);
}

// A failed write has to leave the operation in its error state with the profile's own error code,
// and must not clear the obstacle to make room for the file.
TEST_F(BH_PersistenceTest, AFailedWriteKeepsTheOldFileAndShowsTheErrorPrompt) {
  // A folder where the file should be: never replaced.
  std::filesystem::create_directories(BH_Profile_GetPath(true));
  StartFlow();
  BH_Profile_SaveSettings();
  EXPECT_EQ(BH_Storage_Get().m_iOperation, kBHStorageError);
  EXPECT_EQ(BH_Storage_Get().m_iError, kBHStorageProfileWriteFailed);
  EXPECT_TRUE(std::filesystem::is_directory(BH_Profile_GetPath(true)));
}

TEST_F(BH_PersistenceTest, TheSaveIconShowsForAtLeastASecondOfGameTime) {
  StartFlow();
  BH_Profile_SaveSettings();
  EXPECT_EQ(BH_Storage_Get().m_iOperation, kBHStorageWritingProfile);
  Tick(0.25f);
  EXPECT_EQ(BH_Storage_Get().m_iPrompt, 1);
  Tick(0.25f, 2);
  EXPECT_EQ(BH_Storage_Get().m_iOperation, kBHStorageWritingProfile) << "0.75 s shown";
  // Four steps of 0.25 add up to exactly 1.0 in binary floating point, so the limit is met on this
  // update and not one later through rounding.
  Tick(0.25f);
  EXPECT_EQ(BH_Storage_Get().m_iOperation, kBHStorageIdle);
  // The prompt is looked at one update after the operation went idle, since it is the update that
  // brings the icon up and takes it down.
  Tick(0.25f);
  EXPECT_EQ(BH_Storage_Get().m_iPrompt, 0);
  EXPECT_EQ(ReadFile(BH_Profile_GetPath(true)).size(), 660u);
}

TEST_F(BH_PersistenceTest, AnErrorPromptExpiresAndComesBackAndTheRefusedSaveIsWrittenLater) {
  const std::string path = BH_Profile_GetPath(true);
  std::filesystem::create_directories(path);
  StartFlow();
  BH_Profile_SaveSettings();
  Tick(0.5f);
  EXPECT_EQ(BH_Storage_Get().m_iPrompt, 3) << "a write that failed before the icon came up is told too";
  // Four seconds after the prompt came up it still shows; the fifth, below, turns 3 into 5, the
  // state in which saving stays off until it is tried again.
  Tick(1.0f, 4);
  EXPECT_EQ(BH_Storage_Get().m_iPrompt, 3);
  Tick(1.0f);
  EXPECT_EQ(BH_Storage_Get().m_iPrompt, 5) << "expired after 5.0 s";
  // With the folder gone a write would succeed, so the missing file further down proves that the
  // save was refused and did not merely fail.
  std::filesystem::remove(path);
  BH_Profile_Get().m_uMission = 4;
  BH_Profile_SaveSettings();
  EXPECT_EQ(BH_Storage_Get().m_iPrompt, 3) << "re-armed by the save attempt";
  EXPECT_FALSE(std::filesystem::exists(path)) << "refused while the prompt shows";
  // The command only allows saving again; the held save goes out on the update that follows.
  Run(u"BH.FrontEnd.AttempToReenableSave");
  Tick(0.1f);
  ASSERT_EQ(ReadFile(path).size(), 660u) << "the refused save is written once saving is allowed again";
  uint32_t mission = 0;
  std::memcpy(&mission, ReadFile(path).data() + 8, 4);
  EXPECT_EQ(mission, 4u);
}

// A save refused while an error prompt shows is written, when the prompt closes, as the
// kind it was: a refused checkpoint was written as a settings save, leaving the profile
// naming a checkpoint whose file never came.
class BH_RefusedSaveTest : public BH_PersistenceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BH_RefusedSaveTest, ARefusedSaveIsWrittenLaterAsTheKindItWas) {
  const bool checkpoint = GetParam();
  const std::string profile = BH_Profile_GetPath(true);
  std::filesystem::create_directories(profile);
  // Saving a checkpoint takes the mission from the level path and the bytes from the checkpoint
  // stream, so both are prepared before a checkpoint can be refused.
  BH_Game_SetLevelPath("Envs\\M02_Kiss.pc");
  Kovan_FixedMemoryBuffer& stream = BH_Storage_GetCheckpointStream();
  stream.BeginWrite(false);
  stream.Write("Kovan   level", 13);
  StartFlow();
  // The folder in the file's place makes this first save fail, which brings up the error prompt
  // that the second save then runs into.
  BH_Profile_SaveSettings();
  Tick(0.5f);
  ASSERT_EQ(BH_Storage_Get().m_iPrompt, 3);
  std::filesystem::remove(profile);
  checkpoint ? BH_Profile_SaveCheckpoint() : BH_Profile_SaveSettings();
  EXPECT_FALSE(std::filesystem::exists(BH_Profile_GetPath(false))) << "refused while the prompt shows";
  Run(u"BH.FrontEnd.AttempToReenableSave");
  Tick(0.1f);
  EXPECT_EQ(ReadFile(profile).size(), 660u);
  // The checkpoint file has to be there exactly when a checkpoint was refused; a settings save
  // must not write one.
  EXPECT_EQ(std::filesystem::exists(BH_Profile_GetPath(false)), checkpoint);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BH_RefusedSaveTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Checkpoint" : "Settings"); });

TEST_F(BH_PersistenceTest, ANewGameOverASavedOneOnlyRaisesTheRiskUntilConfirmed) {
  Kovan_ProfileImageFields fields;
  fields.m_uMission = 3;
  WriteFile(BH_Profile_GetPath(true), Image(fields));
  StartFlow();
  ASSERT_TRUE(Kovan_Console_GetVarBoolA("BH.FrontEnd.HasSavedGame")) << "mission 3 with no checkpoint";
  // With a saved game present the command only sets the risk flag and leaves mission 3 alone. The
  // reset to mission 1 without a checkpoint waits for the confirming command.
  Run(u"BH.FrontEnd.NewGame");
  EXPECT_TRUE(Kovan_Console_GetVarBoolA("BH.FrontEnd.OverwriteSaveRisk"));
  EXPECT_EQ(BH_Profile_Get().m_uMission, 3u);
  Run(u"BH.FrontEnd.ConfirmOverwriteSave");
  EXPECT_EQ(BH_Profile_Get().m_uMission, 1u);
  EXPECT_EQ(BH_Profile_Get().m_uCheckpoint, kBHNoCheckpoint);
  EXPECT_FALSE(Kovan_Console_GetVarBoolA("BH.FrontEnd.HasSavedGame"));
}

TEST_F(BH_PersistenceTest, ARecordedCheckpointCountsAsASavedGameOnlyWithItsFile) {
  Kovan_ProfileImageFields fields;
  fields.m_uCheckpoint = 100123;
  WriteFile(BH_Profile_GetPath(true), Image(fields));
  StartFlow();
  EXPECT_FALSE(BH_Storage_Get().m_bHasSavedGame);
  WriteFile(BH_Profile_GetPath(false),
            Kovan_CheckpointImage_Write(8, {'K', 'o', 'v', 'a', 'n', ' ', ' ', ' '}));
  // The check for the checkpoint file is part of reading the storage, so it has to run again after
  // the file appears.
  BH_Storage_Init();
  EXPECT_TRUE(BH_Storage_Get().m_bHasSavedGame);
}

TEST_F(BH_PersistenceTest, UnlockingAllMissionsHoldsTheFlagsUntilTheNextFrameAfterItEnds) {
  BH_Profile_Get().m_uProgress = 1u << 4;  // mission 2
  Kovan_Console_SetVarBool("BH.Menu.Cheats.UnlockAllMissions", true);
  Tick(0.1f);
  for (int32_t mission = 1; mission <= kBHMissions; ++mission)
    EXPECT_TRUE(BH_Profile_GetMissionFlags()[mission - 1]);
  // Turning the cheat off does not itself restore the flags; the next update rebuilds them from
  // the progress, where only bit 4, mission 2, is set.
  Kovan_Console_SetVarBool("BH.Menu.Cheats.UnlockAllMissions", false);
  Tick(0.1f);
  EXPECT_FALSE(Kovan_Console_GetVarBoolA("BH.FrontEnd.Mission1Completed"));
  EXPECT_TRUE(Kovan_Console_GetVarBoolA("BH.FrontEnd.Mission2Completed"));
  EXPECT_FALSE(Kovan_Console_GetVarBoolA("BH.FrontEnd.Mission3Completed"));
}

// Picks how the test file is built: kFirst goes through the tool's image writer, the others
// through SealedCheckpoint.
enum class CheckpointForm { kFirst, kSealed, kBodyChanged, kOtherVersion };

// m_uLengthWord is the length the file claims and m_uBytes the length of the stream it really
// holds; most refused cases come from making the two disagree.
struct CheckpointCase {
  const char* m_pcName;
  uint32_t m_uLengthWord;
  size_t m_uBytes;
  int32_t m_iError;
  CheckpointForm m_eForm = CheckpointForm::kFirst;
};

// The file of today's form: "BHCK", version, length, the byte hash of the stream, the
// stream (one byte of it changed after the hash for kBodyChanged).
std::vector<uint8_t> SealedCheckpoint(uint32_t lengthWord, std::vector<uint8_t> bytes, CheckpointForm form) {
  // The shifts bind tighter than the ors, so B is the lowest byte and the file starts with the
  // letters BHCK in that order on a little-endian machine.
  const uint32_t words[] = {'B' | 'H' << 8 | 'C' << 16 | 'K' << 24, form == CheckpointForm::kOtherVersion ? 2u : 1u,
                            lengthWord, Kovan_Hash_Bytes(bytes.data(), static_cast<uint32_t>(bytes.size()))};
  // One bit in the middle flips, so with 100000 bytes of 0x5A the byte at 50000 becomes 0x4A.
  // Length and version still fit, and only the hash can tell.
  if (form == CheckpointForm::kBodyChanged) bytes[bytes.size() / 2] ^= 0x10;
  std::vector<uint8_t> file(sizeof(words));
  std::memcpy(file.data(), words, sizeof(words));
  file.insert(file.end(), bytes.begin(), bytes.end());
  return file;
}

class BH_CheckpointReadTest : public BH_PersistenceTest,
                              public ::testing::WithParamInterface<CheckpointCase> {};

TEST_P(BH_CheckpointReadTest, OnlyAWholeCheckpointReplacesTheStream) {
  const CheckpointCase& c = GetParam();
  Kovan_FixedMemoryBuffer& stream = BH_Storage_GetCheckpointStream();
  stream.BeginWrite(false);
  const char kept[] = "the checkpoint before";
  // These 22 bytes, with the closing zero, are what the stream must still hold after a refused
  // file: a load may not touch it before the whole file has been checked.
  stream.Write(kept, sizeof(kept));
  // There is no profile file in this test, so the checkpoint recorded here in memory survives
  // StartFlow.
  BH_Profile_Get().m_uCheckpoint = 100200;
  std::vector<uint8_t> bytes(c.m_uBytes, 0x5A);
  WriteFile(BH_Profile_GetPath(false), c.m_eForm == CheckpointForm::kFirst
                                            ? Kovan_CheckpointImage_Write(c.m_uLengthWord, bytes)
                                            : SealedCheckpoint(c.m_uLengthWord, bytes, c.m_eForm));
  StartFlow();
  Run(u"BH.FrontEnd.LoadGame");
  EXPECT_EQ(BH_Storage_Get().m_iError, c.m_iError);
  Tick(0.1f);
  EXPECT_EQ(BH_Storage_Get().m_iPrompt, c.m_iError == 0 ? 0 : 3) << "a refused checkpoint is told on screen";
  if (c.m_iError == 0) {
    ASSERT_EQ(stream.GetWritePosition(), c.m_uBytes);
    EXPECT_EQ(stream.GetData()[0], 0x5A);
    EXPECT_TRUE(BH_Storage_Get().m_bLoadRequested);
  } else {
    ASSERT_EQ(stream.GetWritePosition(), sizeof(kept));
    EXPECT_EQ(std::memcmp(stream.GetData(), kept, sizeof(kept)), 0);
  }
}

// Every refusal reports error 3. TenOnSix claims 10 bytes and holds 6. 3145729 is one byte more
// than 3 x 1024 x 1024, with 16 bytes behind it. SealedOtherVersion has the right length and hash,
// so its version alone turns it down.
INSTANTIATE_TEST_SUITE_P(Files, BH_CheckpointReadTest,
                         ::testing::Values(CheckpointCase{"Whole", 10, 10, 0},
                                           CheckpointCase{"TenOnSix", 10, 6, 3},
                                           CheckpointCase{"AboveTheCapacity", 3145729, 16, 3},
                                           CheckpointCase{"LongerThanTheFile", 20, 16, 3},
                                           CheckpointCase{"Sealed", 10, 10, 0, CheckpointForm::kSealed},
                                           CheckpointCase{"SealedTenOnSix", 10, 6, 3, CheckpointForm::kSealed},
                                           CheckpointCase{"SealedAboveTheCapacity", 3145729, 16, 3,
                                                          CheckpointForm::kSealed},
                                           CheckpointCase{"SealedBodyChanged", 100000, 100000, 3,
                                                          CheckpointForm::kBodyChanged},
                                           CheckpointCase{"SealedOtherVersion", 10, 10, 3,
                                                          CheckpointForm::kOtherVersion}),
                         [](const auto& info) { return std::string(info.param.m_pcName); });

TEST_F(BH_PersistenceTest, ACheckpointSaveWritesTheProfileAndTheStreamAndReadsBack) {
  BH_Game_SetLevelPath("Envs\\M02_Kiss.pc");
  Kovan_FixedMemoryBuffer& stream = BH_Storage_GetCheckpointStream();
  stream.BeginWrite(false);
  stream.Write("Kovan   level", 13);
  BH_Profile_Get().m_uCheckpoint = 100300;
  StartFlow();
  BH_Profile_SaveCheckpoint();
  EXPECT_EQ(BH_Storage_Get().m_iError, 0);
  const std::vector<uint8_t> file = ReadFile(BH_Profile_GetPath(false));
  EXPECT_EQ(file, SealedCheckpoint(13, {'K', 'o', 'v', 'a', 'n', ' ', ' ', ' ', 'l', 'e', 'v', 'e', 'l'},
                                    CheckpointForm::kSealed));
  // The record and the stream are both emptied, so what is found after BH_Storage_Init and
  // LoadGame has come from the two files.
  BH_Profile_Get().Reset();
  stream.BeginWrite(false);
  BH_Storage_Init();
  // The test never set a mission: 2 was taken from the level path Envs\M02_Kiss.pc when the
  // checkpoint was saved.
  EXPECT_EQ(BH_Profile_Get().m_uMission, 2u);
  EXPECT_EQ(BH_Profile_Get().m_uCheckpoint, 100300u);
  EXPECT_TRUE(BH_Storage_Get().m_bHasSavedGame);
  Run(u"BH.FrontEnd.LoadGame");
  EXPECT_EQ(stream.GetWritePosition(), 13u);
}

}  // namespace
