#pragma once
// Sound event definitions: samples (the leaves) and events (randomised containers),
// their stores "Sound Samples" and "Sound Events", and the SDSM, SDEV, SDMA and SDGS
// chunk loaders that fill them.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math/Kovan_Random.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

struct Kovan_MixerCategory;

inline constexpr uint32_t kKovanSoundEventMaxChildren = 128;
inline constexpr float kKovanSoundEventUnlimitedRange = 1e30f;
// The name hash of "master": a category name that means none.
inline constexpr uint32_t kKovanMixerMasterHash = 0xBF8D2A62u;

// Event flag bits.
inline constexpr uint32_t kKovanSoundEventLoop = 1u << 0;
inline constexpr uint32_t kKovanSoundEventAllowOcclusion = 1u << 1;
inline constexpr uint32_t kKovanSoundEventAllowDistance = 1u << 2;
inline constexpr uint32_t kKovanSoundEventAllowDoppler = 1u << 3;
inline constexpr uint32_t kKovanSoundEventAllowReverb = 1u << 4;
inline constexpr uint32_t kKovanSoundEventOverridePan = 1u << 5;
inline constexpr uint32_t kKovanSoundEventAllowEffectChain = 1u << 6;
inline constexpr uint32_t kKovanSoundEventDefaultFlags = 0x5E;

// The block folded down the tree as a node starts.
struct Kovan_SoundEvent_Params {
  float m_fVolume = 1.0f;
  float m_fPitch = 1.0f;
  float m_fDelay = 0.0f;
  float m_fPanX = 0.0f;
  float m_fPanY = 0.0f;
  uint8_t m_bPanSet = 0;
  uint8_t m_bAllowOcclusion = 1;
  uint8_t m_bAllowDistance = 1;
  uint8_t m_bAllowDoppler = 1;
  uint8_t m_bAllowReverb = 1;
  uint8_t m_bAllowEffectChain = 1;
  const Kovan_MixerCategory* m_pxCategory = nullptr;
  uint32_t m_uEffectChainHash = 0;
};

class Kovan_SoundNode {
 public:
  virtual ~Kovan_SoundNode() = default;
  virtual void Apply(Kovan_SoundEvent_Params& params) = 0;
  virtual bool IsSample() const = 0;
};

class Kovan_SoundSample final : public Kovan_SoundNode {
 public:
  void Apply(Kovan_SoundEvent_Params& params) override;
  bool IsSample() const override { return true; }

  uint32_t m_uWaveHash = 0;
  float m_fVolume = 1.0f;
  float m_fPitch = 1.0f;
  float m_fCutOff = 0.0f;
  uint8_t m_bHold = 0;
  uint32_t m_uNameHash = 0;
};

// Period min and max, volume glide fraction min and max, pitch glide fraction min, max.
struct Kovan_SoundEvent_ModulationSettings {
  float m_afValues[6] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
};

enum class Kovan_SoundEventType : int32_t {
  kAll = 0,
  kSequence = 1,
  kCycle = 2,
  kRandom = 3,
  kShuffle = 4,
  kModulated = 5,
};

class Kovan_SoundEvent final : public Kovan_SoundNode {
 public:
  void Apply(Kovan_SoundEvent_Params& params) override;
  bool IsSample() const override { return false; }
  // Sets the type and what it needs: a random order for type 4, modulation for type 5.
  void SetType(int32_t type);
  // The child a container of types 1 to 4 plays next; -1 without children.
  int32_t SelectChild();
  bool IsAllType() const { return m_iType == 0 || m_iType == 5; }

  std::vector<Kovan_SoundNode*> m_apxChildren;
  uint8_t m_bLooping = 0;
  uint32_t m_uLastChild = 0;
  std::unique_ptr<Kovan_RandomSequence> m_pxRandomOrder;
  float m_fVolumeMin = 1.0f, m_fVolumeMax = 1.0f;
  float m_fPitchMin = 1.0f, m_fPitchMax = 1.0f;
  float m_fDelayMin = 0.0f, m_fDelayMax = 0.0f;
  float m_fDurationMin = 0.0f, m_fDurationMax = 0.0f;
  float m_fPanX = 0.5f, m_fPanY = 1.0f, m_fIgnored = 1.0f;
  int32_t m_iType = 4;
  const Kovan_MixerCategory* m_pxCategory = nullptr;
  std::unique_ptr<Kovan_SoundEvent_ModulationSettings> m_pxModulation;
  uint32_t m_uFlags = kKovanSoundEventDefaultFlags;
  uint8_t m_uChance = 100;
  int32_t m_iPositionMode = 0;
  float m_fMinDistance = 5.0f;
  float m_fMaxDistance = 30.0f;
  uint32_t m_uLimit = 0;
  uint32_t m_uIgnoredWord = 0;
  uint32_t m_uGroupHash = 0;
  float m_fAudibleRange = kKovanSoundEventUnlimitedRange;
  uint32_t m_uNameHash = 0;
  uint32_t m_uReferences = 0;
  uint32_t m_uAiStimulus = 0;
  uint32_t m_uEffectChainHash = 0;
};

// The "Sound Events" entry: one per name or alias, each holding one reference.
struct Kovan_SoundEventHolder {
  explicit Kovan_SoundEventHolder(Kovan_SoundEvent* event);
  ~Kovan_SoundEventHolder();
  Kovan_SoundEventHolder(const Kovan_SoundEventHolder&) = delete;
  Kovan_SoundEventHolder& operator=(const Kovan_SoundEventHolder&) = delete;
  Kovan_SoundEvent* m_pxEvent;
};

Kovan_SoundEvent* Kovan_SoundEvent_Find(uint32_t nameHash);
Kovan_SoundSample* Kovan_SoundSample_Find(uint32_t nameHash);
// A new record under the name, or the existing one (then also held by the current group)
// with existed = true. Null when no resource group is current or memory runs out.
Kovan_SoundEvent* Kovan_SoundEvent_Create(const char* name, bool* existed);
Kovan_SoundSample* Kovan_SoundSample_Create(const char* name, bool* existed);
bool Kovan_SoundEvent_AddAlias(uint32_t aliasHash, uint32_t targetHash);
void Kovan_SoundEvent_SetDefaultLimit(uint32_t count);
uint32_t Kovan_SoundEvent_GetDefaultLimit();
// Both stores let go of everything.
void Kovan_SoundEvent_ReleaseStores();

bool Kovan_ChunkLoader_SDSM(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_SDEV(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_SDMA(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_SDGS(const Kovan_ChunkHeader& header, int32_t fileIndex);
// Installs the four loaders in the chunk type table.
void Kovan_SoundEvent_InstallLoaders();
