#pragma once
// Named effect chains: ordered lists of effect settings (a kind of the engine's own
// effects and its parameter block) from the ADSP chunk, kept by name hash and applied by
// hash to a voice, or cross-faded in on the environment submixes when a mixer preset
// takes over. They live until the audio shutdown; level resets keep them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Kovan_ChunkHeader;
class Kovan_Stream;
class Kovan_XAudio2Voice;

struct Kovan_EffectSetting {
  uint32_t m_uKind = 0;
  std::vector<uint8_t> m_auBlock;  // the kind's parameter block, with its defaults
};

struct Kovan_EffectChain {
  std::string m_sName;
  std::vector<Kovan_EffectSetting> m_axSettings;

  // Appends a setting of the kind with its defaults; false (nothing added) for a kind above 3.
  bool Add(uint32_t kind);
  // An index at or beyond the count does nothing.
  void Remove(size_t index);
  // Swaps the setting with the one before it; index 0 or one out of range does nothing.
  void MoveUp(size_t index);
};

// A setting of the kind with its defaults; false for a kind above 3.
bool Kovan_EffectSetting_Make(uint32_t kind, Kovan_EffectSetting* setting);
// The same as a new setting; null for a kind above 3.
std::unique_ptr<Kovan_EffectSetting> Kovan_EffectSetting_Create(uint32_t kind);
// Reads the kind's record (its own version word first) into the block; a record of a
// later version keeps the defaults. False on a stream error or a count beyond the chunk.
bool Kovan_EffectSetting_Read(Kovan_Stream& stream, int32_t fileIndex, Kovan_EffectSetting* setting);

// A copy under the hash; a hash already stored keeps the first chain (false).
bool Kovan_EffectChain_Store(uint32_t nameHash, const Kovan_EffectChain& chain);
const Kovan_EffectChain* Kovan_EffectChain_Find(uint32_t nameHash);
int32_t Kovan_EffectChain_Count();
// Drops the chain under the hash; false when none is stored. Nothing walks the chains
// while a caller could erase one, so the erase is immediate.
bool Kovan_EffectChain_Erase(uint32_t nameHash);
void Kovan_EffectChain_DestroyAll();

// Hash 0 or a chain without settings removes the voice's effects; an unknown hash leaves
// them; otherwise one new effect per setting, enabled, with its block.
void Kovan_EffectChain_Apply(uint32_t nameHash, Kovan_XAudio2Voice* voice, uint32_t outputChannels);
// Switches to the other environment submix with the chain on it and fades over to it.
void Kovan_Audio_SetEnvironmentEffectChain(uint32_t nameHash, float fadeSeconds);

bool Kovan_ChunkLoader_ADSP(const Kovan_ChunkHeader& header, int32_t fileIndex);
void Kovan_EffectChain_InstallLoaders();
