#pragma once
// The profile's and the checkpoint's files, under the user's documents folder. Every
// write goes through the safe writer, so a failed or interrupted write leaves the old
// file whole. Results are reported through the storage state (BH_Storage.h).

#include <string>

// "<documents>/My Games/Harwicke/Brakenhollow/Settings.prf", or ".../Saves/BH_Autosave.sav"
// for the checkpoint; empty when there is no documents folder.
std::string BH_Profile_GetPath(bool profile);
// Makes every folder of the path but its last component.
void BH_Profile_CreateDirectories(const std::string& path);

void BH_Profile_Write();
void BH_Profile_Read();
void BH_Profile_DeleteFiles();
// The live settings into the profile, then written; refused while a prompt is up.
void BH_Profile_SaveSettings();
// The current mission and difficulty and the live settings into the profile, then the
// profile and the checkpoint written.
void BH_Profile_SaveCheckpoint();

// Writes bytes through the safe writer; false when any step failed (the old file kept).
bool BH_File_WriteWhole(const std::string& path, const void* bytes, size_t count,
                        const void* prefix = nullptr, size_t prefixCount = 0);
