/*
 * Turns the one profile in memory into Settings.prf and back, and supplies the path and the
 * whole-file write that the checkpoint uses too. A save copies live values into the profile, then
 * writes its bytes as they lie in memory; a read checks a local copy before it replaces that
 * profile. Outcomes go into the shared storage state as an operation and an error code, which
 * BH_Storage_Update later turns into the save icon or a prompt. The public saves ask
 * BH_Storage_AllowsSave first, so they do nothing until the flow has started.
 */
#include "game/persistence/BH_ProfileFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>

#include "engine/files/Kovan_TempFileOutputStream.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "game/flow/BH_GameSetup.h"
#include "game/persistence/BH_Profile.h"
#include "game/persistence/BH_Storage.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "platform/files/Kovan_PlatformTempFile.h"

namespace {

constexpr const char* kGameFolder = "\\My Games\\Harwicke\\Brakenhollow\\";
constexpr const char* kSavesFolder = "Saves\\";
constexpr const char* kProfileName = "Settings.prf";
constexpr const char* kCheckpointName = "BH_Autosave.sav";

// Only records the failure; the prompt comes up at the next BH_Storage_Update, when StepOperation
// finds the error operation. A caller must not set the operation again afterwards, or the error
// goes untold.
void Fail(int32_t error) {
  BH_StorageState& storage = BH_Storage_Get();
  storage.m_iOperation = kBHStorageError;
  storage.m_iError = error;
}

std::string PathOrLog(bool profile, const char* what) {
  std::string path = BH_Profile_GetPath(profile);
  if (path.empty()) std::fprintf(stderr, "profile: no documents folder to %s \"%s\"\n", what, kProfileName);
  return path;
}

void RemoveFile(const std::string& path, bool* failed) {
  if (!Kovan_Platform_PathExists(path)) return;
  if (!Kovan_Platform_DeleteFile(path)) {
    std::fprintf(stderr, "profile: \"%s\" could not be removed: %s\n", path.c_str(), std::strerror(errno));
    *failed = true;
  }
}

// Progress holds a bit per mission (from bit 3) and, below them, a bit per difficulty the
// whole campaign was finished at: nothing else, and no campaign finished before its missions.
constexpr uint32_t kFirstMissionBit = 3;
// With eight missions this is 0xFF << 3, or 0x7F8, and the campaign bits below it are 0x7.
constexpr uint32_t kMissionBits = ((1u << kBHMissions) - 1) << kFirstMissionBit;
constexpr uint32_t kCampaignBits = (1u << kFirstMissionBit) - 1;

bool ProgressFits(uint32_t progress) {
  if ((progress & ~(kMissionBits | kCampaignBits)) != 0) return false;
  // With eight missions 0x7F9 fits (all missions, one difficulty), while 0x009 does not: it claims
  // a finished campaign with only the first mission done.
  return (progress & kCampaignBits) == 0 || (progress & kMissionBits) == kMissionBits;
}

void TakeDefault(const std::string& path, const char* field, uint32_t* value, uint32_t fallback) {
  std::fprintf(stderr, "profile: \"%s\" holds %s %u, which cannot be; it takes %u\n", path.c_str(), field,
               static_cast<unsigned>(*value), static_cast<unsigned>(fallback));
  *value = fallback;
}

// A checkpoint is an entity the level places, so its guid lies in the level entities'
// range, and it belongs to a mission.
bool CheckpointFits(uint32_t checkpoint, uint32_t mission) {
  if (checkpoint == kBHNoCheckpoint) return true;
  return mission != 0 && checkpoint >= kKovanGuidFirstLevel && checkpoint <= kKovanGuidLastLevel;
}

// A damaged or edited file's campaign fields would name missions, checkpoints or
// completions that do not exist (and be written back): each such field takes the value
// a new profile has.
void KeepFieldsInRange(const std::string& path, BH_Profile* read) {
  if (read->m_uMission > static_cast<uint32_t>(kBHMissions)) TakeDefault(path, "mission", &read->m_uMission, 1);
  // The mission is repaired first because this test uses it: one out of range is already 1 here,
  // so only a stored mission of 0 rules out a checkpoint whose guid is in range.
  if (!CheckpointFits(read->m_uCheckpoint, read->m_uMission))
    TakeDefault(path, "checkpoint", &read->m_uCheckpoint, kBHNoCheckpoint);
  if (!ProgressFits(read->m_uProgress)) TakeDefault(path, "progress", &read->m_uProgress, 0);
}

}  // namespace

std::string BH_Profile_GetPath(bool profile) {
  const std::string documents = Kovan_Platform_GetDocumentsFolder();
  // An empty path is the sign of failure for callers; adding the folders to it would give a path
  // that looks usable.
  if (documents.empty()) return documents;
  std::string path =
      documents + kGameFolder + (profile ? "" : kSavesFolder) + (profile ? kProfileName : kCheckpointName);
  // BH_Profile_CreateDirectories splits at '/' alone, so the backslashes of the folder constants
  // have to be converted before the path is handed on.
  Kovan_Platform_ToNativeSeparators(&path);
  return path;
}

// Makes the folders from the outermost inwards, since mkdir adds one level at a time: "/a/b/c.prf"
// makes "/a", then "/a/b". Leading slashes are skipped and a doubled slash makes no second call.
// The result of mkdir is ignored because a folder that is already there also counts as a failure.
void BH_Profile_CreateDirectories(const std::string& path) {
  size_t start = path.find_first_not_of('/');
  if (start == std::string::npos) return;
  for (size_t slash = path.find('/', start); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    if (slash > 0 && path[slash - 1] != '/') mkdir(path.substr(0, slash).c_str(), 0777);
  }
}

bool BH_File_WriteWhole(const std::string& path, const void* bytes, size_t count, const void* prefix,
                        size_t prefixCount) {
  BH_Profile_CreateDirectories(path);
  Kovan_TempFileOutputStream out;
  if (!out.Open(path.c_str(), false)) {
    std::fprintf(stderr, "profile: \"%s\" cannot be written: %s\n", path.c_str(), out.GetError());
    return false;
  }
  // The prefix goes into the same temporary file as the bytes, so a header and its data replace
  // the old file together at Commit.
  if (prefixCount > 0) out.Write(prefixCount, prefix);
  if (count > 0) out.Write(count, bytes);
  if (out.Commit()) return true;
  std::fprintf(stderr, "profile: writing \"%s\" failed; the old file is kept\n", path.c_str());
  return false;
}

void BH_Profile_Write() {
  BH_StorageState& storage = BH_Storage_Get();
  // Set before the write is tried; StepSaveIcon counts it down while the saving prompt shows, and
  // its end brings the operation back to idle.
  storage.m_fSaveIconTime = kBHSaveIconSeconds;
  const std::string path = PathOrLog(true, "write");
  const BH_Profile& profile = BH_Profile_Get();
  // The file is the plain memory image of BH_Profile, so its layout is the file format: a field
  // added, moved or resized changes what BH_Profile_Read finds in older files.
  if (path.empty() || !BH_File_WriteWhole(path, &profile, sizeof(profile))) {
    Fail(kBHStorageProfileWriteFailed);
    return;
  }
  // The same rule as in DecideSavedGame: a mission past the first counts as a saved game even
  // without a checkpoint. The flag is only raised here, not lowered.
  if (!storage.m_bHasSavedGame && profile.m_uMission != 1 && profile.m_uCheckpoint == kBHNoCheckpoint)
    storage.m_bHasSavedGame = true;
}

void BH_Profile_Read() {
  BH_StorageState& storage = BH_Storage_Get();
  const std::string path = PathOrLog(true, "read");
  if (path.empty()) {
    Fail(kBHStorageProfileReadFailed);
    return;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    // With no file to open, the live settings are saved as a first one. That save still passes
    // BH_Storage_AllowsSave, so a prompt can put it off.
    BH_Profile_SaveSettings();
    return;
  }
  BH_Profile read{};
  file.read(reinterpret_cast<char*>(&read), sizeof(read));
  // Only a short file is caught here; bytes beyond the record are not looked at. The read went
  // into a local, so the profile in memory is still whole.
  if (file.gcount() != static_cast<std::streamsize>(sizeof(read))) {
    std::fprintf(stderr, "profile: \"%s\" is shorter than %u bytes\n", path.c_str(), kBHProfileSize);
    Fail(kBHStorageProfileReadFailed);
    storage.m_bHasSavedGame = false;
    return;
  }
  // An invalid record is never applied, and the one in memory stays as it was, so that
  // the next save writes a valid file.
  if (read.IsValid()) {
    // The repair has to come before the copy, since whatever reaches the profile in memory is
    // written back by the next save.
    KeepFieldsInRange(path, &read);
    BH_Profile_Get() = read;
    BH_Profile_Get().Apply(false);
  } else {
    std::fprintf(stderr, "profile: \"%s\" is of another version; the options keep their values\n",
                 path.c_str());
    storage.m_bHasSavedGame = false;
  }
  // Reached by a record of another version too, so that case ends idle and raises no prompt,
  // unlike a short file.
  storage.m_iOperation = kBHStorageIdle;
  storage.m_iError = kBHStorageNoError;
}

void BH_Profile_DeleteFiles() {
  BH_StorageState& storage = BH_Storage_Get();
  bool failed = false;
  // Both removals share one flag, so a failure on the checkpoint does not keep the profile from
  // being tried.
  RemoveFile(BH_Profile_GetPath(false), &failed);
  RemoveFile(BH_Profile_GetPath(true), &failed);
  if (failed) {
    Fail(kBHStorageDeleteFailed);
  } else if (storage.m_iOperation != kBHStorageError) {
    storage.m_iOperation = kBHStorageIdle;
    storage.m_iError = kBHStorageNoError;
  }
  storage.m_bHasSavedGame = false;
}

void BH_Profile_SaveSettings() {
  if (!BH_Storage_AllowsSave(BH_SaveKind::kSettings)) return;
  // Set before the write, because a failing BH_Profile_Write replaces it with the error operation.
  BH_Storage_Get().m_iOperation = kBHStorageWritingProfile;
  BH_Profile& profile = BH_Profile_Get();
  profile.m_xSettings = BH_Settings_GetLive();
  profile.m_uSaveTime = static_cast<uint32_t>(std::time(nullptr));
  BH_Profile_Write();
  BH_Profile_Dirty() = false;
}

void BH_Profile_SaveCheckpoint() {
  if (!BH_Storage_AllowsSave(BH_SaveKind::kCheckpoint)) return;
  BH_Storage_Get().m_iOperation = kBHStorageWritingCheckpoint;
  BH_Profile& profile = BH_Profile_Get();
  // These fields must be filled before BH_Checkpoint_Write, which writes the profile through
  // BH_Profile_SaveSettings. The second BH_Storage_AllowsSave in there passes as well: the prompt
  // is still 0, as it is BH_Storage_Update that raises the saving prompt.
  profile.m_uMission = static_cast<uint32_t>(BH_Game_GetMissionNumber(BH_Game_GetLevelPath()));
  profile.m_uDifficulty = static_cast<uint32_t>(BH_Game_GetSetup().m_iDifficulty);
  profile.m_xSettings = BH_Settings_GetLive();
  profile.m_uSaveTime = static_cast<uint32_t>(std::time(nullptr));
  BH_Checkpoint_Write();
  BH_Storage_Get().m_bHasSavedGame = true;
}
