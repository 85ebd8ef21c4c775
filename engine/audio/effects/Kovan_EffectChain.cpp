/*
 * Loads named effect chains from ADSP chunks, keeps them in one map by name hash and puts them on
 * voices. A setting is first made with its kind's defaults, which fixes the size of its block, and
 * then overwritten from the stream. Applying a chain builds new effects from the stored settings,
 * so voices share the stored data but no effect state.
 */
#include "engine/audio/effects/Kovan_EffectChain.h"

#include <cstring>
#include <map>
#include <utility>

#include "engine/audio/effects/Kovan_AudioEffect.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"

namespace {

constexpr int32_t kChainVersion = 1;
constexpr size_t kNameBuffer = 512;
// A chain's empty name and its count.
constexpr int64_t kSmallestChain = 4 + 4;

std::map<uint32_t, Kovan_EffectChain> g_xChains;

template <typename Block>
void SetBlock(Kovan_EffectSetting* setting, const Block& block) {
  // The block ends up exactly the struct's size, which the effect checks before it uses it.
  setting->m_auBlock.resize(sizeof(block));
  std::memcpy(setting->m_auBlock.data(), &block, sizeof(block));
}

template <typename Block>
Block GetBlock(const Kovan_EffectSetting& setting) {
  Block block;
  // The setting must already hold a block of this type, as Kovan_EffectSetting_Make leaves it; the
  // size is not checked here.
  std::memcpy(&block, setting.m_auBlock.data(), sizeof(block));
  return block;
}

// More than 25 coefficients are skipped whole (none kept), so the next record is read
// from its own start.
bool ReadFir(Kovan_Stream& stream, int32_t fileIndex, Kovan_EffectSetting* setting) {
  Kovan_FirBlock block = GetBlock<Kovan_FirBlock>(*setting);
  bool enabled = false;
  uint32_t count = 0;
  stream.ReadUInt32(block.m_uMode).ReadFloat(block.m_afDesign[0]).ReadFloat(block.m_afDesign[1]);
  // The record's order differs from the struct's: the third design value comes after the gain.
  stream.ReadFloat(block.m_fGain).ReadFloat(block.m_afDesign[2]).ReadBool(enabled).ReadUInt32(count);
  block.m_bEnabled = enabled ? 1 : 0;
  // A record with fewer than 25 coefficients leaves the rest at zero.
  std::fill(std::begin(block.m_afCoefficients), std::end(block.m_afCoefficients), 0.0f);
  if (count > kKovanFirTaps) {
    // The count comes from the file, so it is checked against the chunk before the stream is moved
    // by it.
    if (!Kovan_Resource_ChunkHolds(fileIndex, count, sizeof(float))) return false;
    stream.Skip(static_cast<size_t>(count) * sizeof(float));
  }
  for (uint32_t i = 0; count <= kKovanFirTaps && i < count; ++i) stream.ReadFloat(block.m_afCoefficients[i]);
  SetBlock(setting, block);
  return true;
}

void ReadFloats(Kovan_Stream& stream, Kovan_EffectSetting* setting) {
  // Treats the block as a plain run of floats in struct order: 12 bytes for the flanger read
  // three, 16 for the chorus read four. The FIR block has other field types and goes through
  // ReadFir.
  for (size_t at = 0; at + sizeof(float) <= setting->m_auBlock.size(); at += sizeof(float)) {
    float value = 0.0f;
    stream.ReadFloat(value);
    std::memcpy(setting->m_auBlock.data() + at, &value, sizeof(value));
  }
}

Kovan_XAudio2Voice* Environment(int32_t index) { return Kovan_XAudio2_GetEnvironmentSubmix(index); }

}  // namespace

bool Kovan_EffectSetting_Make(uint32_t kind, Kovan_EffectSetting* setting) {
  setting->m_uKind = kind;
  switch (kind) {
    case kKovanAudioEffectFir:
      SetBlock(setting, Kovan_FirBlock{});
      return true;
    case kKovanAudioEffectNoiseGain:
      SetBlock(setting, Kovan_NoiseGainBlock{});
      return true;
    case kKovanAudioEffectFlanger:
      SetBlock(setting, Kovan_FlangerBlock{});
      return true;
    case kKovanAudioEffectChorus:
      SetBlock(setting, Kovan_ChorusBlock{});
      return true;
    default:
      return false;
  }
}

std::unique_ptr<Kovan_EffectSetting> Kovan_EffectSetting_Create(uint32_t kind) {
  auto setting = std::make_unique<Kovan_EffectSetting>();
  if (!Kovan_EffectSetting_Make(kind, setting.get())) return nullptr;
  return setting;
}

bool Kovan_EffectChain::Add(uint32_t kind) {
  Kovan_EffectSetting setting;
  if (!Kovan_EffectSetting_Make(kind, &setting)) return false;
  m_axSettings.push_back(std::move(setting));
  return true;
}

void Kovan_EffectChain::Remove(size_t index) {
  // The cast matches the signed offset that vector iterators take.
  if (index < m_axSettings.size()) m_axSettings.erase(m_axSettings.begin() + static_cast<std::ptrdiff_t>(index));
}

void Kovan_EffectChain::MoveUp(size_t index) {
  if (index > 0 && index < m_axSettings.size()) std::swap(m_axSettings[index - 1], m_axSettings[index]);
}

bool Kovan_EffectSetting_Read(Kovan_Stream& stream, int32_t fileIndex, Kovan_EffectSetting* setting) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // FIR records are read the same way whatever their version; the other kinds are read at version
  // 0, and the flanger at version 1 too.
  if (setting->m_uKind == kKovanAudioEffectFir) {
    if (!ReadFir(stream, fileIndex, setting)) return false;
  } else if (version == 0 || (setting->m_uKind == kKovanAudioEffectFlanger && version == 1)) {
    ReadFloats(stream, setting);
    // Version 0 records carry no usable depth: the default stands.
    if (setting->m_uKind == kKovanAudioEffectFlanger && version == 0) {
      // All three floats were still read, which keeps the stream in step; then the depth alone
      // goes back to 5 ms.
      Kovan_FlangerBlock block = GetBlock<Kovan_FlangerBlock>(*setting);
      block.m_fDepthMs = Kovan_FlangerBlock{}.m_fDepthMs;
      SetBlock(setting, block);
    }
  }
  return !stream.IsInError();
}

bool Kovan_EffectChain_Store(uint32_t nameHash, const Kovan_EffectChain& chain) {
  // Map nodes do not move, so a pointer from Kovan_EffectChain_Find stays good while other chains
  // are added, until its own chain is erased.
  return g_xChains.emplace(nameHash, chain).second;
}

const Kovan_EffectChain* Kovan_EffectChain_Find(uint32_t nameHash) {
  const auto found = g_xChains.find(nameHash);
  return found != g_xChains.end() ? &found->second : nullptr;
}

int32_t Kovan_EffectChain_Count() { return static_cast<int32_t>(g_xChains.size()); }

bool Kovan_EffectChain_Erase(uint32_t nameHash) { return g_xChains.erase(nameHash) != 0; }

void Kovan_EffectChain_DestroyAll() { g_xChains.clear(); }

void Kovan_EffectChain_Apply(uint32_t nameHash, Kovan_XAudio2Voice* voice, uint32_t outputChannels) {
  if (voice == nullptr) return;
  const Kovan_EffectChain* chain = nameHash != 0 ? Kovan_EffectChain_Find(nameHash) : nullptr;
  // Tested apart from hash 0, because an unknown name must leave the voice's present effects
  // alone.
  if (nameHash != 0 && chain == nullptr) return;
  if (chain == nullptr || chain->m_axSettings.empty()) {
    voice->SetEffectChain(nullptr);
    return;
  }
  std::vector<Kovan_XAudio2EffectDescriptor> descriptors;
  for (const Kovan_EffectSetting& setting : chain->m_axSettings) {
    Kovan_AudioEffect* effect = Kovan_AudioEffect_Create(setting.m_uKind);
    // Stopping at the first failure, rather than skipping it, keeps descriptor j in line with
    // setting j for the parameter loop below.
    if (effect == nullptr) break;
    descriptors.push_back({effect, true, outputChannels});
  }
  const Kovan_XAudio2EffectChain list = {static_cast<uint32_t>(descriptors.size()), descriptors.data()};
  voice->SetEffectChain(&list);
  // Gives up the reference each effect was created with, now that the chain has been handed to the
  // voice. After this the effects are reached by their index on the voice.
  for (const Kovan_XAudio2EffectDescriptor& descriptor : descriptors) descriptor.effect->Release();
  for (uint32_t j = 0; j < descriptors.size(); ++j) {
    const std::vector<uint8_t>& block = chain->m_axSettings[j].m_auBlock;
    voice->SetEffectParameters(j, block.data(), static_cast<uint32_t>(block.size()));
    voice->EnableEffect(j);
  }
}

void Kovan_Audio_SetEnvironmentEffectChain(uint32_t nameHash, float fadeSeconds) {
  // The switch comes first because it returns the index of the submix that is to carry the new
  // chain.
  const int32_t index = Kovan_XAudio2_SwitchEnvironment(fadeSeconds);
  Kovan_EffectChain_Apply(nameHash, Environment(index), Kovan_XAudio2_GetDeviceDetails().outputChannels);
}

bool Kovan_ChunkLoader_ADSP(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  if (header.Version() != kChainVersion) return false;
  Kovan_FileInputStream stream(fileIndex);
  uint32_t count = 0;
  stream.ReadUInt32(count);
  // Each chain takes at least 8 bytes, so a count the chunk cannot hold is refused before the loop
  // starts.
  if (stream.IsInError() || !Kovan_Resource_ChunkHolds(fileIndex, count, kSmallestChain)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    char name[kNameBuffer] = {};
    uint32_t settings = 0;
    stream.ReadPaddedText(name, sizeof(name)).ReadUInt32(settings);
    // Every setting begins with a four-byte kind word, which gives the least size to test the
    // count against.
    if (stream.IsInError() || !Kovan_Resource_ChunkHolds(fileIndex, settings, sizeof(uint32_t))) return false;
    Kovan_EffectChain chain;
    chain.m_sName = name;
    for (uint32_t j = 0; j < settings; ++j) {
      uint32_t kind = 0;
      stream.ReadUInt32(kind);
      Kovan_EffectSetting setting;
      // An unknown kind cannot be stepped over: the rest of the chunk is out of step.
      if (stream.IsInError() || !Kovan_EffectSetting_Make(kind, &setting)) return false;
      if (!Kovan_EffectSetting_Read(stream, fileIndex, &setting)) return false;
      chain.m_axSettings.push_back(std::move(setting));
    }
    // Chains are stored one by one, so those read before a later failure stay. The hash ignores
    // case, and a repeated name keeps the first chain.
    Kovan_EffectChain_Store(Kovan_Hash_NameNoCase(name), chain);
  }
  return true;
}

void Kovan_EffectChain_InstallLoaders() {
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("ADSP"), &Kovan_ChunkLoader_ADSP);
}
