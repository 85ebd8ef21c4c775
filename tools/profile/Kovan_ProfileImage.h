#pragma once
// Writes player-profile images byte by byte at their file offsets, independently of the
// game's record, for tests and fuzz seeds: 660 bytes, little-endian.

#include <cstdint>
#include <vector>

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

struct Kovan_ProfileImageFields {
  uint32_t m_uVersion = 4;
  uint32_t m_uMission = 1;
  uint32_t m_uCheckpoint = 999;
  uint32_t m_uDifficulty = 1;
  uint32_t m_uProgress = 0;
  uint32_t m_uSettingsVersion = 1;
  uint32_t m_uControlsVersion = 2;
  uint32_t m_uRenderVersion = 1;
  uint32_t m_uSoundVersion = 1;
  float m_fHorizontalExponent = -0.8f;
  float m_fVerticalExponent = -1.2f;
  float m_afVolumes[4] = {1.0f, 0.5f, 0.5f, 0.5f};  // master, effects, music, speech
  uint32_t m_uGammaBits = 0;
};

inline constexpr uint32_t kKovanProfileImageSize = 660;
inline constexpr uint32_t kKovanProfileSettingsOffset = 24;
inline constexpr uint32_t kKovanProfileControlsOffset = 32;
inline constexpr uint32_t kKovanProfileRenderOffset = 236;
inline constexpr uint32_t kKovanProfileSoundOffset = 284;

std::vector<uint8_t> Kovan_ProfileImage_Write(const Kovan_ProfileImageFields& fields);
// A checkpoint save file: the length word, then the bytes.
std::vector<uint8_t> Kovan_CheckpointImage_Write(uint32_t lengthWord, const std::vector<uint8_t>& bytes);

// Seed corpora: whole, short and other-version profiles; whole, short and oversized
// checkpoint saves; command lines with language options.
Kovan_SeedFiles Kovan_ProfileSeeds_Profiles();
Kovan_SeedFiles Kovan_ProfileSeeds_Checkpoints();
Kovan_SeedFiles Kovan_ProfileSeeds_CommandLines();
// Menu paths for the page commands, the first byte choosing the command (open, close,
// close all, exclude, is open).
Kovan_SeedFiles Kovan_ProfileSeeds_MenuPaths();
