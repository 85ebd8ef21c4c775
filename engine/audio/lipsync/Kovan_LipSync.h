#pragma once
// Lip-sync tracks: timed lists of phonemes with weights (LSAD), kept by name hash. A
// dialogue line with a track opens one of 32 timed slots for its speaker; the game's
// face code asks for the speaker's slot and the entry under the current time, and folds
// the entry's phonemes into its own mouth-shape groups through the phoneme map.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Kovan_ChunkHeader;

inline constexpr int32_t kKovanLipSyncSlots = 32;
inline constexpr int32_t kKovanPhonemeCount = 40;
inline constexpr uint32_t kKovanNoSpeaker = 999;

struct Kovan_LipSyncPhoneme {
  uint32_t m_uIndex = 0;  // 0..39
  float m_fWeight = 0.0f;
};

struct Kovan_LipSyncEntry {
  uint32_t m_uStart = 0;  // milliseconds from the start of the line
  uint32_t m_uEnd = 0;
  std::vector<Kovan_LipSyncPhoneme> m_axPhonemes;
};

struct Kovan_LipSyncTrack {
  uint32_t m_uNameHash = 0;
  uint8_t m_bKeep = 0;
  std::vector<Kovan_LipSyncEntry> m_axEntries;
};

struct Kovan_LipSyncSlot {
  const Kovan_LipSyncTrack* m_pxTrack = nullptr;
  int32_t m_iStart = 0;  // milliseconds of game total time when the line started
  int32_t m_iCursor = 0;
  int32_t m_iVoice = -1;
  uint32_t m_uSpeaker = kKovanNoSpeaker;
  // Set by the face once the line's voice plays (m_iStart is then the moment it began).
  bool m_bStarted = false;

  // The entry under `now` (milliseconds of game total time), or null.
  const Kovan_LipSyncEntry* GetEntry(int32_t now);
};

struct Kovan_LipSyncGroupWeight {
  uint32_t m_uGroup = 0;
  float m_fWeight = 0.0f;
};

Kovan_LipSyncTrack* Kovan_LipSync_FindTrack(uint32_t nameHash);
bool Kovan_LipSync_RemoveTrack(uint32_t nameHash);
// -1 when all 32 slots are in use.
int32_t Kovan_LipSync_OpenSlot(const Kovan_LipSyncTrack* track, int32_t voice, uint32_t speaker);
void Kovan_LipSync_CloseSlot(int32_t slot);
Kovan_LipSyncSlot* Kovan_LipSync_FindSlotBySpeaker(uint32_t speaker);

// A phoneme map: each of the 40 phonemes (codes of one or two letters) to a group of the
// game's mouth shapes. Fresh, every phoneme is in the first group and there is none.
class Kovan_PhonemeMap {
 public:
  // Drops every mapping and group.
  void Clear();
  // False for a code that is none of the 40; the 41st group is not added.
  bool MapPhoneme(const char* code, uint32_t group, const char* groupName);
  const char* GroupName(uint32_t group) const;
  // 0 for a group the map does not have.
  int32_t GroupIndex(uint32_t group) const;
  // The entry's weights summed per group (unmapped phonemes count to the first), into a
  // list kept by the caller (no allocation once it has room for the groups).
  void GroupWeightsInto(const Kovan_LipSyncEntry& entry, std::vector<Kovan_LipSyncGroupWeight>* weights) const;

 private:
  struct Group {
    uint32_t m_uId = 0;
    std::string m_sName;
  };
  uint32_t m_auPhonemeGroup[kKovanPhonemeCount] = {};
  int32_t m_aiPhonemeIndex[kKovanPhonemeCount] = {};
  std::vector<Group> m_axGroups;
};

// A map of a character's own, fresh; the lip-sync's own map (below) is the one the
// resets clear.
std::unique_ptr<Kovan_PhonemeMap> Kovan_LipSync_CreateMap();
void Kovan_LipSync_FreeMap(std::unique_ptr<Kovan_PhonemeMap>* map);

// The lip-sync's own map. Drops every mapping and group, keeping the tracks and slots.
void Kovan_LipSync_ClearMap();
bool Kovan_LipSync_MapPhoneme(const char* code, uint32_t group, const char* groupName);
const char* Kovan_LipSync_GroupName(uint32_t group);
int32_t Kovan_LipSync_GroupIndex(uint32_t group);
// The entry's weights summed per group of the map (unmapped phonemes count to the first).
std::vector<Kovan_LipSyncGroupWeight> Kovan_LipSync_GroupWeights(const Kovan_LipSyncEntry& entry);
// The same into a list kept by the caller (no allocation once it has room for the groups).
void Kovan_LipSync_GroupWeightsInto(const Kovan_LipSyncEntry& entry, std::vector<Kovan_LipSyncGroupWeight>* weights);

// Lifecycle: late init (fresh map), reset (tracks without keep, slots and the map go),
// shutdown (everything goes).
void Kovan_LipSync_Init();
void Kovan_LipSync_Reset();
void Kovan_LipSync_Shutdown();

bool Kovan_ChunkLoader_LSAD(const Kovan_ChunkHeader& header, int32_t fileIndex);
void Kovan_LipSync_InstallLoaders();
