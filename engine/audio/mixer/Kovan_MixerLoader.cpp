// The SDMX chunk: the master volume, the categories in load order (each applied at once
// as read) and the presets; "default" is applied once the chunk is read.

#include "engine/audio/Kovan_Mixer.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"

namespace {

constexpr int32_t kMixerVersionMax = 7;
constexpr size_t kTextBuffer = 128;
// The smallest records (a padded text takes at least 4 bytes): a category's two texts,
// three floats and three flags; a preset's text, float and count; an entry's text, hash,
// floats and flags.
constexpr int64_t kSmallestCategory = 4 + 4 + 12 + 3;
constexpr int64_t kSmallestPreset = 4 + 4 + 4;
constexpr int64_t kSmallestEntry = 4 + 4 + 12 + 3;

uint8_t ReadFlag(Kovan_Stream& stream) {
  bool value = false;
  stream.ReadBool(value);
  return value ? 1 : 0;
}

// The settings fields shared by categories and preset entries, by the chunk's version.
void ReadSettings(Kovan_Stream& stream, int32_t version, Kovan_MixerSettings* settings) {
  stream.ReadFloat(settings->m_fVolume)
      .ReadFloat(settings->m_afCarried[0])
      .ReadFloat(settings->m_afCarried[1]);
  settings->m_uCarried = ReadFlag(stream);
  settings->m_bMute = ReadFlag(stream);
  settings->m_bSolo = ReadFlag(stream);
  settings->m_bRealTime = version >= 1 ? ReadFlag(stream) : 0;
  const bool present[5] = {version >= 3, version >= 3, version >= 4, version >= 4, version >= 7};
  for (int32_t i = 0; i < 4; ++i) settings->m_abAllow[i] = present[i] ? ReadFlag(stream) : 1;
  if (version == 5) stream.Skip(4);
  settings->m_abAllow[kKovanMixerAllowEffectChain] = present[4] ? ReadFlag(stream) : 1;
}

bool ReadCategories(Kovan_Stream& stream, int32_t fileIndex, int32_t version) {
  uint32_t count = 0;
  stream.ReadUInt32(count);
  if (stream.IsInError() || !Kovan_Resource_ChunkHolds(fileIndex, count, kSmallestCategory)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    char name[kTextBuffer] = {};
    char parent[kTextBuffer] = {};
    stream.ReadPaddedText(name, sizeof(name)).ReadPaddedText(parent, sizeof(parent));
    Kovan_MixerSettings settings;
    ReadSettings(stream, version, &settings);
    if (stream.IsInError()) return false;
    Kovan_MixerCategory* category = Kovan_Mixer_CreateCategory(name);
    if (category == nullptr) continue;
    category->SetParent(Kovan_Hash_NameNoCase(parent));
    category->SetTarget(settings, 0.0f);
  }
  return true;
}

bool ReadPresetEntries(Kovan_Stream& stream, int32_t fileIndex, int32_t version, Kovan_MixerPreset* preset) {
  uint32_t count = 0;
  stream.ReadUInt32(count);
  if (stream.IsInError() || !Kovan_Resource_ChunkHolds(fileIndex, count, kSmallestEntry)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    Kovan_MixerSettings entry;
    stream.SkipString().ReadUInt32(entry.m_uCategoryHash);
    ReadSettings(stream, version, &entry);
    if (stream.IsInError()) return false;
    if (preset != nullptr) preset->m_axEntries.push_back(entry);
  }
  return true;
}

// A preset whose name is taken already is read and dropped, so the next stays in step.
bool ReadPreset(Kovan_Stream& stream, int32_t fileIndex, int32_t version) {
  char name[kTextBuffer] = {};
  float unused = 0.0f;
  stream.ReadPaddedText(name, sizeof(name)).ReadFloat(unused);
  if (stream.IsInError()) return false;
  Kovan_MixerPreset scratch;
  Kovan_MixerPreset* created = Kovan_Mixer_CreatePreset(name);
  Kovan_MixerPreset* preset = created != nullptr ? created : &scratch;
  preset->m_fUnused = unused;
  if (!ReadPresetEntries(stream, fileIndex, version, preset)) return false;
  if (version >= 2) {
    int8_t priority = 0;
    stream.ReadInt8(priority)
        .ReadFloat(preset->m_fFadeIn)
        .ReadFloat(preset->m_fFadeOut)
        .ReadFloat(preset->m_fDuration);
    preset->m_uPriority = static_cast<uint8_t>(priority);
  }
  if (version >= 6) stream.ReadUInt32(preset->m_uEffectChainHash);
  return !stream.IsInError();
}

bool ReadPresets(Kovan_Stream& stream, int32_t fileIndex, int32_t version) {
  uint32_t count = 0;
  stream.ReadUInt32(count);
  if (stream.IsInError() || !Kovan_Resource_ChunkHolds(fileIndex, count, kSmallestPreset)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (!ReadPreset(stream, fileIndex, version)) return false;
  }
  return true;
}

}  // namespace

bool Kovan_ChunkLoader_SDMX(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  const int32_t version = header.Version();
  if (version < 0 || version > kMixerVersionMax || !Kovan_Mixer_HasMaster() ||
      Kovan_Mixer_GetCategoryCount() != 0) {
    return false;
  }
  Kovan_FileInputStream stream(fileIndex);
  float volume = 1.0f;
  stream.ReadFloat(volume);
  if (stream.IsInError()) return false;
  Kovan_Mixer_SetMasterVolume(volume);
  const bool read = ReadCategories(stream, fileIndex, version) && ReadPresets(stream, fileIndex, version);
  Kovan_Mixer_ApplyPreset(kKovanMixerDefaultPresetHash, 0.0f);
  return read;
}

void Kovan_Mixer_InstallLoaders() {
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("SDMX"), &Kovan_ChunkLoader_SDMX);
}
