/*
 * Decides when saves may run and what the player is told about them. Console commands and the file
 * code set an operation in one shared state; BH_Storage_Update, called per frame, turns it into a
 * prompt number, counts the prompt or save icon down, and writes a save that was refused earlier.
 * BH_Storage_RegisterConsole comes first, then the profile flow command, before which saves are
 * refused and not kept. The checkpoint half seals the level's stream with a header and a hash, and
 * checks both before a loaded file may replace the stream.
 */
#include "game/persistence/BH_Storage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_FixedMemoryBuffer.h"
#include "game/flow/BH_GameSetup.h"
#include "game/frontend/BH_ConsoleTable.h"
#include "game/frontend/BH_FrontEndState.h"
#include "game/persistence/BH_Profile.h"
#include "game/persistence/BH_ProfileFile.h"
#include "platform/files/Kovan_PlatformTempFile.h"

namespace {

// Prompt numbers: 0 is none, 1 the save icon, 2 to 4 a message being timed, and 5 to 7 the same
// messages after their time ran out. Anything but 0 blocks saving, the expired ones included.
constexpr int32_t kPromptSaving = 1;
constexpr int32_t kPromptError = 3;
constexpr int32_t kPromptFull = 4;
constexpr int32_t kExpiredOffset = 2;  // 3 -> 5, 4 -> 6; 2 becomes 7
constexpr int32_t kPermanent = 0;

// The checkpoint file: "BHCK", the file's own version, the stream's length and the byte
// hash of the stream, then the stream. A file of the first form (the length, then the
// stream) is read as it always was, and written in this form at the next save.
constexpr uint32_t kCheckpointMagic = 'B' | 'H' << 8 | 'C' << 16 | 'K' << 24;
constexpr uint32_t kCheckpointFileVersion = 1;
// Four 32-bit words. BH_Checkpoint_Write copies exactly this many bytes out of its word array, so
// the two must change together.
constexpr size_t kCheckpointHeaderBytes = 16;

// Once a read falls short the flag stays false and later calls leave the file alone, so a caller
// can read the whole header and test the flag once. The word returned after a failure means
// nothing.
uint32_t ReadWord(std::ifstream& file, bool* read) {
  uint32_t word = 0;
  *read = *read && file.read(reinterpret_cast<char*>(&word), sizeof(word)).gcount() == sizeof(word);
  return word;
}

// The stream a checkpoint file holds; null, or what is wrong with the file. The length is
// checked against the stream and the file before anything is read.
const char* ReadCheckpointFile(std::ifstream& file, std::streamoff length, std::vector<uint8_t>* bytes) {
  bool read = true;
  const uint32_t first = ReadWord(file, &read);
  // A first-form file cannot be mistaken for a sealed one: read as a length, the magic is about
  // 1.26 billion, far above the capacity of 3145728.
  const bool sealed = first == kCheckpointMagic;
  const uint32_t version = sealed ? ReadWord(file, &read) : 0;
  const uint32_t size = sealed ? ReadWord(file, &read) : first;
  const uint32_t hash = sealed ? ReadWord(file, &read) : 0;
  const std::streamoff header = sealed ? static_cast<std::streamoff>(kCheckpointHeaderBytes) : 4;
  if (!read) return "it ends inside its header";
  if (sealed && version != kCheckpointFileVersion) return "it is of another version";
  // Tested before the resize, so a damaged length cannot ask for a huge allocation. A sealed file
  // of 1016 bytes has 1000 after its header: a size of 1001 is refused, while 900 passes this test
  // and the rest is ignored.
  if (size > kBHCheckpointCapacity || static_cast<std::streamoff>(size) > length - header)
    return "its length runs past the file or the stream";
  bytes->resize(size);
  if (file.read(reinterpret_cast<char*>(bytes->data()), size).gcount() != size) return "it ends early";
  // The first form carries no hash, so its length is all that can be checked.
  if (sealed && Kovan_Hash_Bytes(bytes->data(), size) != hash) return "its checksum does not match";
  return nullptr;
}

// Console variables are registered with the addresses of its fields, so it has to stay where it is
// for the whole run.
BH_StorageState g_xStorage;
// Says which kind the save noted in m_bSavePending is. It is cleared in BH_Checkpoint_Write, so a
// checkpoint stays owed until one is written or tried.
bool g_bCheckpointPending = false;

bool ProfileFlowCommand(bool help) {
  if (BH_Console_Help(help, u"Begin the profile flow initialisation")) return true;
  // Has to precede BH_Storage_Init, which reads the profile file only once the flow has started.
  g_xStorage.m_bStarted = true;
  BH_Storage_Init();
  return true;
}

bool LoadGameCommand(bool help) {
  if (BH_Console_Help(help, u"Load Game from hard drive / storage device") || !g_xStorage.m_bStarted)
    return true;
  // Taken up by StepOperation at the next idle step, which applies the profile. The operation is
  // set ahead of BH_Checkpoint_Read because that call, having read a file, replaces it with idle
  // or error.
  g_xStorage.m_bApplyPending = true;
  g_xStorage.m_iOperation = kBHStorageLoadingCheckpoint;
  g_xStorage.m_bLoadRequested = true;
  BH_Checkpoint_Read();
  return true;
}

bool NewGameCommand(bool help) {
  if (BH_Console_Help(help, u"Trigger all necessary setup prior to entering a new game") ||
      !g_xStorage.m_bStarted)
    return true;
  BH_Storage_NewGame();
  return true;
}

bool DeleteSavedGameCommand(bool help) {
  if (BH_Console_Help(help, u"Delete Save from storage (only for PS3)") || !g_xStorage.m_bStarted)
    return true;
  BH_Storage_DeleteSavedGame();
  return true;
}

bool SaveSettingsCommand(bool help) {
  if (BH_Console_Help(help,
                      u"Trigger a save of the settings (save will only happens if settings were changed)") ||
      !g_xStorage.m_bStarted)
    return true;
  BH_Settings& live = BH_Settings_GetLive();
  if (live.m_uChanged == 0) return true;
  // Committed before the save, since BH_Profile_SaveSettings copies the live settings into the
  // profile as they are at that moment.
  live.CommitSaved();
  BH_Profile_SaveSettings();
  return true;
}

bool ProfileIsIdleCommand(bool help) {
  if (BH_Console_Help(help, u"output 1 if system id idle 0 otherwise")) return true;
  Kovan_Console_Printf(u"1");
  return true;
}

// Answers two different questions. With a corrupt profile it writes the one in memory over the
// file; otherwise it marks the overwrite as confirmed and runs the new game command again, which
// now gets past its check.
bool ConfirmOverwriteCommand(bool help) {
  if (BH_Console_Help(help, u"Confirm we want to overwrite the current save")) return true;
  if (!g_xStorage.m_bProfileIsCorrupt) {
    g_xStorage.m_bOverwriteConfirmed = true;
    return NewGameCommand(false);
  }
  BH_Profile_Write();
  g_xStorage.m_bProfileIsCorrupt = false;
  return true;
}

bool ReenableSaveCommand(bool help) {
  if (BH_Console_Help(help,
                      u"redo the profile flow to ensure we are signed in and have a valid storage device"))
    return true;
  // The error operation has to go along with the prompt: StepOperation would raise the prompt
  // again for an error that finds it at 0. With both cleared, a pending save is written at the
  // next update. The saving prompt is left alone, as the idle step closes it.
  g_xStorage.m_iOperation = kBHStorageIdle;
  g_xStorage.m_iError = kBHStorageNoError;
  // The player has seen the prompt: saving may run again.
  if (g_xStorage.m_iPrompt != kPromptSaving) g_xStorage.m_iPrompt = 0;
  return true;
}

bool ResetCorruptWarningCommand(bool help) {
  if (BH_Console_Help(help, u"Reset the value used to display the data corrupt menu prompt")) return true;
  g_xStorage.m_bProfileIsCorrupt = false;
  return true;
}

bool ClearRemovedPromptCommand(bool help) {
  BH_Console_Help(help, u"Clears out any pending request of prompting the Storage Device removed prompt");
  return true;
}

// The front-end menus reach these entries by name, so the exact text, "AttempToReenableSave"
// included, is part of the interface.
void RegisterCommands() {
  const Kovan_Console_CommandEntry<Kovan_Console_NoArgFn> commands[] = {
      {u"BH.FrontEnd.ProfileFlow", ProfileFlowCommand, kPermanent, 0},
      {u"BH.FrontEnd.LoadGame", LoadGameCommand, kPermanent, 0},
      {u"BH.FrontEnd.NewGame", NewGameCommand, kPermanent, 0},
      {u"BH.FrontEnd.DeleteSavedGame", DeleteSavedGameCommand, kPermanent, 0},
      {u"BH.FrontEnd.SaveSettingsToProfile", SaveSettingsCommand, kPermanent, 0},
      {u"BH.FrontEnd.ProfileIsIdle", ProfileIsIdleCommand, kPermanent, 0},
      {u"BH.FrontEnd.ConfirmOverwriteSave", ConfirmOverwriteCommand, kPermanent, 0},
      {u"BH.FrontEnd.AttempToReenableSave", ReenableSaveCommand, kPermanent, 0},
      {u"BH.FrontEnd.ResetProfileCorruptWarning", ResetCorruptWarningCommand, kPermanent, 0},
      {u"BH.FrontEnd.ClearStorageRemovedPromptRequest", ClearRemovedPromptCommand, kPermanent, 0},
  };
  for (const auto& command : commands) Kovan_Console_RegisterCommandNoArg(command);
}

void RegisterVariables() {
  const BH_BoolVarRow bools[] = {
      {u"BH.FrontEnd.HasSavedGame", &g_xStorage.m_bHasSavedGame},
      {u"BH.Menu.Cheats.UnlockAllMissions", &g_xStorage.m_bUnlockAllMissions},
      {u"BH.FrontEnd.OverwriteSaveRisk", &g_xStorage.m_bOverwriteSaveRisk},
      {u"BH.FrontEnd.SaveUnavailable", &g_xStorage.m_bSaveUnavailable},
      {u"BH.FrontEnd.ProfileIsCorrupt", &g_xStorage.m_bProfileIsCorrupt},
      {u"BH.FrontEnd.RiskOfLoosingLastCheckpoint", &g_xStorage.m_bRiskOfLosingCheckpoint},
      {u"BH.FrontEnd.360.StorageAbsentMeansRemoved", &g_xStorage.m_bStorageAbsentMeansRemoved},
  };
  BH_Console_RegisterPermanentBools(bools, static_cast<int32_t>(std::size(bools)));
  Kovan_Console_RegisterIntVar(u"BH.HUD.StorageDeviceState", &g_xStorage.m_iDeviceState, 0, 3, kPermanent, 0);
  static constexpr const char16_t* kMissionFlags[kBHMissions] = {
      u"BH.FrontEnd.Mission1Completed", u"BH.FrontEnd.Mission2Completed", u"BH.FrontEnd.Mission3Completed",
      u"BH.FrontEnd.Mission4Completed", u"BH.FrontEnd.Mission5Completed", u"BH.FrontEnd.Mission6Completed",
      u"BH.FrontEnd.Mission7Completed", u"BH.FrontEnd.Mission8Completed"};
  bool* flags = BH_Profile_GetMissionFlags();
  for (int32_t i = 0; i < kBHMissions; ++i)
    Kovan_Console_RegisterBoolVar(kMissionFlags[i], &flags[i], kPermanent, 0);
}

// Moves a timed message to its expired number. The time must fall below zero, not just reach it:
// prompt 3 with 5 seconds and steps of 0.5 is at exactly 0 after ten steps and becomes 5 on the
// eleventh.
void StepPromptTimer(float gameSeconds) {
  int32_t& prompt = g_xStorage.m_iPrompt;
  if (prompt < 2 || prompt > kPromptFull) return;
  g_xStorage.m_fPromptTime -= gameSeconds;
  if (g_xStorage.m_fPromptTime >= 0.0f) return;
  prompt = prompt == 2 ? 7 : prompt + kExpiredOffset;
  g_xStorage.m_fPromptTime = 0.0f;
}

// Keeps the save icon up for its minimum time, although the write is long finished. With 1 second
// and steps of 0.25, the update that raises the prompt already takes off the first quarter, the
// fourth sets the operation to idle, and the fifth closes the prompt in StepOperation.
void StepSaveIcon(float gameSeconds) {
  if (g_xStorage.m_iPrompt != kPromptSaving) return;
  if (g_xStorage.m_fSaveIconTime > 0.0f) g_xStorage.m_fSaveIconTime -= gameSeconds;
  if (g_xStorage.m_fSaveIconTime > 0.0f) return;
  g_xStorage.m_fSaveIconTime = 0.0f;
  g_xStorage.m_iOperation = kBHStorageIdle;
}

// Returns whether the timers run this frame.
bool StepOperation() {
  switch (g_xStorage.m_iOperation) {
    case kBHStorageIdle:
      // Closing the icon comes first, so that a pending save further down finds the prompt at 0 in
      // this same step. The confirmation to overwrite ends here too, so a later new game has to
      // ask again.
      if (g_xStorage.m_iPrompt == kPromptSaving) {
        g_xStorage.m_iPrompt = 0;
        g_xStorage.m_bOverwriteConfirmed = false;
      }
      if (g_xStorage.m_bApplyPending) {
        BH_Profile_Get().Apply(false);
        g_xStorage.m_bApplyPending = false;
      }
      if (g_xStorage.m_bSavePending && g_xStorage.m_iPrompt == 0) {
        // Cleared before the save is tried, because BH_Storage_AllowsSave sets it again if the
        // save is refused once more.
        g_xStorage.m_bSavePending = false;
        std::fprintf(stderr, "storage: the refused save is written now\n");
        g_bCheckpointPending ? BH_Profile_SaveCheckpoint() : BH_Profile_SaveSettings();
      }
      return true;
    case kBHStorageWritingProfile:
    case kBHStorageWritingCheckpoint:
      if (g_xStorage.m_iPrompt == kPromptSaving) return true;
      g_xStorage.m_iPrompt = kPromptSaving;
      return false;
    case kBHStorageError:
      // A write that failed before its icon came up is told as well.
      if (g_xStorage.m_iPrompt == kPromptSaving || g_xStorage.m_iPrompt == 0) {
        g_xStorage.m_fPromptTime = kBHPromptSeconds;
        g_xStorage.m_iPrompt = g_xStorage.m_iError == kBHStorageFull ? kPromptFull : kPromptError;
      }
      return true;
    default:
      return true;
  }
}

// Runs on every update, even before the flow starts, so clearing m_bUnlockAllMissions takes effect
// at the next one, when Apply(true) runs instead.
void FollowMissionFlags() {
  if (!g_xStorage.m_bUnlockAllMissions) {
    BH_Profile_Get().Apply(true);
    return;
  }
  bool* flags = BH_Profile_GetMissionFlags();
  for (int32_t i = 0; i < kBHMissions; ++i) flags[i] = true;
}

}  // namespace

BH_StorageState& BH_Storage_Get() { return g_xStorage; }
Kovan_FixedMemoryBuffer& BH_Storage_GetCheckpointStream() { return BH_Snapshot_GetCheckpoint(); }

void BH_Storage_RegisterConsole() {
  RegisterCommands();
  RegisterVariables();
  BH_Profile& profile = BH_Profile_Get();
  profile.m_xSettings = BH_Settings_GetLive();
  profile.Reset();
}

void BH_Storage_Reset() {
  // Assigned in place, so the addresses held by the console variables stay valid. It also takes
  // the flow back to not started.
  g_xStorage = BH_StorageState{};
  g_bCheckpointPending = false;
  BH_Settings_GetLive().Construct();
  BH_Profile_Get().Construct();
  BH_Profile_Get().Reset();
  BH_Profile_Dirty() = false;
}

namespace {
// With a checkpoint in the profile, the answer is whether its file exists. Without one, mission 3
// counts as a saved game, while mission 1 leaves the flag as it was.
void DecideSavedGame() {
  const BH_Profile& profile = BH_Profile_Get();
  if (profile.m_uCheckpoint == kBHNoCheckpoint) {
    if (profile.m_uMission != 1) g_xStorage.m_bHasSavedGame = true;
    return;
  }
  g_xStorage.m_bHasSavedGame = Kovan_Platform_PathExists(BH_Profile_GetPath(false));
}
}  // namespace

void BH_Storage_Init() {
  // Without a profile file nothing is read or decided, and the flags keep their values.
  if (!Kovan_Platform_PathExists(BH_Profile_GetPath(true))) return;
  if (g_xStorage.m_bStarted) {
    g_xStorage.m_iOperation = kBHStorageReadingProfile;
    BH_Profile_Read();
  }
  DecideSavedGame();
  const BH_Profile& profile = BH_Profile_Get();
  std::printf("storage: the profile holds mission %u, checkpoint %u; \"BH.FrontEnd.HasSavedGame\" %d\n",
              static_cast<unsigned>(profile.m_uMission), static_cast<unsigned>(profile.m_uCheckpoint),
              g_xStorage.m_bHasSavedGame ? 1 : 0);
  std::fflush(stdout);
}

// Takes two passes when a saved game exists. The first only raises m_bOverwriteSaveRisk for the
// menus and leaves the profile alone; after the confirm command the second resets mission and
// checkpoint. Without a saved game or a raised risk, one pass does it. The change is in memory
// only and reaches the file with the next save.
void BH_Storage_NewGame() {
  g_xStorage.m_bLoadRequested = false;
  BH_FrontEnd_SetSelectedMission(1);
  if (g_xStorage.m_bHasSavedGame && !g_xStorage.m_bOverwriteConfirmed) {
    g_xStorage.m_bOverwriteSaveRisk = true;
  } else if (!g_xStorage.m_bOverwriteSaveRisk || g_xStorage.m_bOverwriteConfirmed) {
    BH_Profile& profile = BH_Profile_Get();
    profile.m_uMission = 1;
    profile.m_uCheckpoint = kBHNoCheckpoint;
    g_xStorage.m_bHasSavedGame = false;
  }
  BH_FrontEnd_GetState().m_bCameFromNewGame = true;
}

void BH_Storage_Update(float gameSeconds) {
  if (g_xStorage.m_bStarted) {
    // StepOperation must come before StepSaveIcon. A failed save moves the prompt from 1 to an
    // error number here, which makes StepSaveIcon leave the operation alone; the other way round,
    // an icon whose time had run out would set the error to idle.
    if (StepOperation()) StepPromptTimer(gameSeconds);
    StepSaveIcon(gameSeconds);
    g_xStorage.m_bRiskOfLosingCheckpoint = BH_Profile_Get().m_uCheckpoint != kBHNoCheckpoint;
    // The variable skips the saving prompt, so it holds its last value while the icon shows.
    if (g_xStorage.m_iPrompt != kPromptSaving) g_xStorage.m_iDeviceState = g_xStorage.m_iPrompt;
  }
  FollowMissionFlags();
}

// The reverse of StepPromptTimer: 5, 6 and 7 go back to 3, 4 and 2 with a full timer. Numbers
// below 5 are left alone, so a message still showing does not get more time.
void BH_Storage_RearmPrompt() {
  int32_t& prompt = g_xStorage.m_iPrompt;
  if (prompt < 5) return;
  prompt = prompt == 7 ? 2 : prompt - kExpiredOffset;
  g_xStorage.m_fPromptTime = kBHPromptSeconds;
}

bool BH_Storage_AllowsSave(BH_SaveKind kind) {
  // Rearming first means that a refused attempt also shows the player again why nothing is saved.
  BH_Storage_RearmPrompt();
  if (g_xStorage.m_bStarted && g_xStorage.m_iPrompt == 0) return true;
  if (g_xStorage.m_bStarted) {
    std::fprintf(stderr, "storage: a save is refused while prompt %d shows; it is kept for later\n",
                 static_cast<int>(g_xStorage.m_iPrompt));
    // Refused saves merge into one. A checkpoint outranks settings whichever came first, as
    // writing a checkpoint also writes the settings.
    g_bCheckpointPending = g_bCheckpointPending || kind == BH_SaveKind::kCheckpoint;
    g_xStorage.m_bSavePending = true;
  }
  return false;
}

void BH_Storage_DeleteSavedGame() {
  // The profile in memory is reset along with the files, since a later save writes whatever it
  // holds. Both files go, Settings.prf as well as the checkpoint.
  BH_Profile_Get().Reset();
  BH_Profile_DeleteFiles();
}

void BH_Checkpoint_Write() {
  // Writes the profile file first. It is also what sets the writing operation and the icon time;
  // after a successful write here these remain, and BH_Storage_Update ends them.
  BH_Profile_SaveSettings();
  g_bCheckpointPending = false;
  const Kovan_FixedMemoryBuffer& stream = BH_Storage_GetCheckpointStream();
  const uint32_t size = static_cast<uint32_t>(stream.GetWritePosition());
  uint8_t header[kCheckpointHeaderBytes];
  // The hash covers the stream alone, just as ReadCheckpointFile computes it. A stream of 1000
  // bytes makes a file of 1016.
  const uint32_t words[] = {kCheckpointMagic, kCheckpointFileVersion, size, Kovan_Hash_Bytes(stream.GetData(), size)};
  std::memcpy(header, words, sizeof(header));
  const std::string path = BH_Profile_GetPath(false);
  if (path.empty() || !BH_File_WriteWhole(path, stream.GetData(), size, header, sizeof(header))) {
    g_xStorage.m_iOperation = kBHStorageError;
    g_xStorage.m_iError = kBHStorageCheckpointWriteFailed;
    return;
  }
  g_xStorage.m_iError = kBHStorageNoError;
}

void BH_Checkpoint_Read() {
  if (BH_Profile_Get().m_uCheckpoint == kBHNoCheckpoint) return;
  const std::string path = BH_Profile_GetPath(false);
  // Opened at its end so that tellg gives the length, which the size check needs; the seek back to
  // the start must follow before the header is read.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (path.empty() || !file) return;
  const std::streamoff length = file.tellg();
  file.seekg(0);
  std::vector<uint8_t> bytes;
  const char* damage = ReadCheckpointFile(file, length, &bytes);
  bool whole = damage == nullptr;
  Kovan_FixedMemoryBuffer& stream = BH_Storage_GetCheckpointStream();
  // The shared stream is touched only after the file has passed every check, so a damaged file
  // leaves the earlier contents in place.
  if (whole) {
    stream.BeginWrite(false);
    uint8_t* reserved = stream.Reserve(bytes.size());
    whole = reserved != nullptr;
    if (whole) std::copy(bytes.begin(), bytes.end(), reserved);
  }
  if (!whole)
    std::fprintf(stderr, "storage: the checkpoint \"%s\" is not used: %s\n", path.c_str(),
                 damage != nullptr ? damage : "the stream cannot hold it");
  g_xStorage.m_iOperation = whole ? kBHStorageIdle : kBHStorageError;
  g_xStorage.m_iError = whole ? kBHStorageNoError : kBHStorageCheckpointReadFailed;
  // Turns the stream from writing to reading, so the restore starts from the bytes just copied in.
  if (whole) stream.BeginRead();
}
