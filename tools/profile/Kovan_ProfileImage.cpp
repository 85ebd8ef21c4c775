/*
 * Builds profile and checkpoint files in memory, and named sets of inputs made from them or from
 * short texts. A profile starts as a zeroed buffer of fixed size, and values are then stored at
 * absolute offsets, so whatever is not stored stays zero. The options block is written twice from
 * the same fields, which makes the two copies equal. The seed functions start from the default
 * fields and change a few of them, or the length of the result.
 */
#include "tools/profile/Kovan_ProfileImage.h"

#include <cstring>
#include <iterator>
#include <string>

namespace {

// The type of the value decides how many bytes are stored, which is why callers spell out
// uint8_t{1} or int32_t{-1}. The bytes keep the host's order. The caller must keep offset +
// sizeof(T) within the image, as the vector is not grown here.
template <typename T>
void Put(std::vector<uint8_t>* image, uint32_t offset, T value) {
  uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  for (size_t i = 0; i < sizeof(T); ++i) (*image)[offset + i] = bytes[i];
}

// One copy of the options: the current one, or the saved one 296 bytes on.
void PutOptions(std::vector<uint8_t>* image, const Kovan_ProfileImageFields& fields, uint32_t shift) {
  // One copy covers bytes 32 to 327 at shift 0, so a shift of 296 starts the second copy right
  // behind it, at 328, and ends it at 624.
  const uint32_t controls = kKovanProfileControlsOffset + shift;
  Put(image, controls, fields.m_uControlsVersion);
  Put(image, controls + 26, uint8_t{1});  // look assist
  Put(image, controls + 28, fields.m_fHorizontalExponent);
  Put(image, controls + 32, fields.m_fVerticalExponent);
  // The 42 words fill controls + 36 up to controls + 204, which is byte 236, exactly where the
  // render block begins.
  for (uint32_t pair = 0; pair < 42; ++pair) Put(image, controls + 36 + pair * 4, int32_t{-1});
  const uint32_t render = kKovanProfileRenderOffset + shift;
  Put(image, render, fields.m_uRenderVersion);
  for (uint32_t field : {4u, 12u, 16u}) Put(image, render + field, uint32_t{2});
  Put(image, render + 24, uint8_t{1});
  Put(image, render + 28, fields.m_uGammaBits);
  Put(image, render + 32, uint32_t{16});
  Put(image, render + 36, uint8_t{1});
  Put(image, render + 40, uint32_t{15});
  const uint32_t sound = kKovanProfileSoundOffset + shift;
  for (uint32_t i = 0; i < 4; ++i) Put(image, sound + i * 4, fields.m_afVolumes[i]);
  for (uint32_t i = 4; i < 8; ++i) Put(image, sound + i * 4, -1.0f);
  // The sound version closes its block, at bytes 324 to 327 of the first copy, whereas the
  // controls and render versions open theirs.
  Put(image, sound + 40, fields.m_uSoundVersion);
}

}  // namespace

std::vector<uint8_t> Kovan_ProfileImage_Write(const Kovan_ProfileImageFields& fields) {
  std::vector<uint8_t> image(kKovanProfileImageSize, 0);
  Put(&image, 4, fields.m_uVersion);
  Put(&image, 8, fields.m_uMission);
  Put(&image, 12, fields.m_uCheckpoint);
  Put(&image, 16, fields.m_uDifficulty);
  Put(&image, 20, fields.m_uProgress);
  Put(&image, kKovanProfileSettingsOffset + 4, fields.m_uSettingsVersion);
  PutOptions(&image, fields, 0);
  PutOptions(&image, fields, 296);
  return image;
}

// The length word is taken as given and not compared with the bytes, so a file can announce a
// length it does not have. The word 10 with six bytes gives a ten-byte file that holds four bytes
// fewer after the word than announced.
std::vector<uint8_t> Kovan_CheckpointImage_Write(uint32_t lengthWord, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> image(4);
  Put(&image, 0, lengthWord);
  image.reserve(image.size() + bytes.size());  // also spares GCC 12 a false -Warray-bounds
  image.insert(image.end(), bytes.begin(), bytes.end());
  return image;
}

Kovan_SeedFiles Kovan_ProfileSeeds_Profiles() {
  Kovan_ProfileImageFields later;
  later.m_uMission = 3;
  later.m_uCheckpoint = 100123;
  later.m_uProgress = 0x1Fu << 3;
  Kovan_ProfileImageFields oldVersion;
  oldVersion.m_uVersion = 3;
  std::vector<uint8_t> shortImage = Kovan_ProfileImage_Write({});
  // One byte is cut from the end, leaving 659 bytes whose fields are all still those of the
  // default profile.
  shortImage.resize(kKovanProfileImageSize - 1);
  return {{"profile-new", Kovan_ProfileImage_Write({})},
          {"profile-mission3", Kovan_ProfileImage_Write(later)},
          {"profile-version3", Kovan_ProfileImage_Write(oldVersion)},
          {"profile-short", shortImage}};
}

Kovan_SeedFiles Kovan_ProfileSeeds_Checkpoints() {
  const std::vector<uint8_t> level = {'K', 'o', 'v', 'a', 'n', ' ', ' ', ' ', 0, 0, 0, 0};
  return {{"checkpoint-whole", Kovan_CheckpointImage_Write(static_cast<uint32_t>(level.size()), level)},
          {"checkpoint-short", Kovan_CheckpointImage_Write(10, {1, 2, 3, 4, 5, 6})},
          {"checkpoint-oversized", Kovan_CheckpointImage_Write(3145729, level)}};
}

Kovan_SeedFiles Kovan_ProfileSeeds_CommandLines() {
  // The lines vary the quoting of the program path and of the value, the case of the language
  // name, a name that merely begins like GERMAN, and a repeated option.
  const char* lines[] = {"brakenhollow -language=GERMAN",
                         "\"/opt/my games/brakenhollow\" -language=english -mute",
                         "x -language=GERMANY -language=\"FRENCH\""};
  Kovan_SeedFiles seeds;
  for (size_t i = 0; i < std::size(lines); ++i)
    seeds.push_back(
        {"line-" + std::to_string(i + 1), Kovan_Bytes(lines[i], lines[i] + std::strlen(lines[i]))});
  return seeds;
}

Kovan_SeedFiles Kovan_ProfileSeeds_MenuPaths() {
  const struct {
    uint8_t m_uCommand;
    const char* m_pcPath;
  } paths[] = {{0, "FE_ART_Credits"}, {1, "-."},     {1, ".."},
               {0, "../Button_3"},    {2, "."},      {3, ""},
               {0, "./Button_8"},     {4, "/Start"}, {1, "-FE_ART_MissionSelect"}};
  Kovan_SeedFiles seeds;
  for (size_t i = 0; i < std::size(paths); ++i) {
    // A seed is the command byte followed by the path without its terminator, so the empty path
    // gives a seed of the single byte 3.
    Kovan_Bytes bytes{paths[i].m_uCommand};
    bytes.insert(bytes.end(), paths[i].m_pcPath, paths[i].m_pcPath + std::strlen(paths[i].m_pcPath));
    seeds.push_back({"path-" + std::to_string(i + 1), bytes});
  }
  return seeds;
}
