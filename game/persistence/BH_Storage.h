#pragma once
// When the profile and the checkpoint save are read, written and deleted: the state of
// the last storage operation, its error code, the save icon and the storage prompts, and
// the console entries the front-end menus drive it with. Nothing happens before the
// menus start the flow ("BH.FrontEnd.ProfileFlow").

#include <cstdint>

class Kovan_FixedMemoryBuffer;

enum BH_StorageOperation : int32_t {
  kBHStorageIdle = 0,
  kBHStorageReadingProfile = 3,
  kBHStorageWritingProfile = 4,
  kBHStorageLoadingCheckpoint = 5,
  kBHStorageWritingCheckpoint = 6,
  kBHStorageError = 9,
};

enum BH_StorageError : int32_t {
  kBHStorageNoError = 0,
  kBHStorageProfileReadFailed = 1,
  kBHStorageProfileWriteFailed = 2,
  kBHStorageCheckpointReadFailed = 3,
  kBHStorageCheckpointWriteFailed = 4,
  kBHStorageDeleteFailed = 6,
  kBHStorageFull = 7,
};

inline constexpr uint32_t kBHCheckpointCapacity = 3145728;
inline constexpr float kBHSaveIconSeconds = 1.0f;
inline constexpr float kBHPromptSeconds = 5.0f;

struct BH_StorageState {
  bool m_bStarted = false;
  int32_t m_iOperation = kBHStorageIdle;
  int32_t m_iError = kBHStorageNoError;
  int32_t m_iPrompt = 0;
  float m_fPromptTime = 0.0f;
  float m_fSaveIconTime = 0.0f;
  bool m_bApplyPending = false;
  bool m_bLoadRequested = false;
  bool m_bOverwriteConfirmed = false;
  // A save refused while a prompt was up, written by the first save the flow allows.
  bool m_bSavePending = false;
  // The console variables.
  bool m_bHasSavedGame = false;
  int32_t m_iDeviceState = 0;
  bool m_bUnlockAllMissions = false;
  bool m_bOverwriteSaveRisk = false;
  bool m_bSaveUnavailable = false;
  bool m_bProfileIsCorrupt = false;
  bool m_bRiskOfLosingCheckpoint = false;
  bool m_bStorageAbsentMeansRemoved = false;
};

BH_StorageState& BH_Storage_Get();
// The checkpoint stream the level's state is saved into and restored from.
Kovan_FixedMemoryBuffer& BH_Storage_GetCheckpointStream();

// Registers the storage console entries (permanent), copies the live settings into the
// profile and resets it. Once, by the game's init.
void BH_Storage_RegisterConsole();
// The flow's start: reads the profile, decides whether a saved game exists.
void BH_Storage_Init();
// The per-frame tick with the frame's game time step.
void BH_Storage_Update(float gameSeconds);
// Expired prompts come back for the next save attempt.
void BH_Storage_RearmPrompt();
enum class BH_SaveKind { kSettings, kCheckpoint };
// Whether a save of that kind may run now; a refused one stays pending, and a refused
// checkpoint is written as a checkpoint when the prompt closes.
bool BH_Storage_AllowsSave(BH_SaveKind kind);
void BH_Storage_DeleteSavedGame();
void BH_Storage_NewGame();
// Back to the state before the first registration (tests).
void BH_Storage_Reset();

// The checkpoint save file: "BHCK", the file's version, the stream's length N and its
// byte hash, then the N bytes of the stream. A file of the first form (N, then the bytes)
// is still read; a damaged file is refused with the error prompt.
void BH_Checkpoint_Write();
void BH_Checkpoint_Read();
