/*
 * Turns LSAD chunks into phoneme tracks, times them through slots and sums an entry's weights per
 * group. The loader fills the track list, Kovan_LipSync_OpenSlot stamps a start time on a track,
 * GetEntry turns a clock value into an entry, and the phoneme map folds that entry into group
 * weights. Tracks, slots and the shared map live in one static object reached through L(). Slots
 * keep bare pointers into the track list, so a track must outlive the slots opened on it.
 */
#include "engine/audio/lipsync/Kovan_LipSync.h"

#include <cmath>
#include <cstring>
#include <list>

#include "engine/audio/Kovan_AudioTime.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"

namespace {

// The position in this table is the phoneme index that LSAD entries store, so reordering it would
// change the meaning of loaded data.
constexpr const char* kPhonemeCodes[kKovanPhonemeCount] = {
    "x",  "m",  "p",  "b",  "v", "f", "ZH", "CH", "j",  "SH", "s",  "z",  "DH", "TH",
    "t",  "NG", "g",  "k",  "h", "r", "ER", "w",  "UH", "UW", "AW", "IY", "y",  "IH",
    "AE", "AY", "EY", "EH", "n", "d", "l",  "AA", "AH", "AO", "OW", "OY"};
constexpr size_t kGroupNameLength = 31;

// Compared with the upper 16 bits of a record tag. A kind not listed, such as 3, is skipped by its
// length.
enum RecordKind : uint32_t { kEnd = 0, kEntryCount = 1, kEntry = 2, kTrackName = 4 };
// An entry's start, end and count.
constexpr int64_t kEntryHeaderBytes = 12;
constexpr int64_t kPhonemeBytes = 8;

struct LipSync {
  std::list<Kovan_LipSyncTrack> tracks;
  Kovan_LipSyncSlot slots[kKovanLipSyncSlots];
  bool used[kKovanLipSyncSlots] = {};
  Kovan_PhonemeMap map;
};

LipSync& L() {
  static LipSync lipSync;
  return lipSync;
}

void FreshMap() { L().map.Clear(); }

void FreeSlots() {
  for (int32_t i = 0; i < kKovanLipSyncSlots; ++i) Kovan_LipSync_CloseSlot(i);
}

// A repeated name gets its existing track back. Adding to a std::list moves no other track, so
// pointers held by slots stay valid.
Kovan_LipSyncTrack* TrackFor(uint32_t hash) {
  if (Kovan_LipSyncTrack* track = Kovan_LipSync_FindTrack(hash)) return track;
  L().tracks.push_front(Kovan_LipSyncTrack{});
  L().tracks.front().m_uNameHash = hash;
  return &L().tracks.front();
}

// One entry at the cursor; an entry beyond the declared count is refused.
bool ReadEntry(Kovan_Stream& stream, int32_t fileIndex, Kovan_LipSyncTrack* track, size_t* cursor) {
  Kovan_LipSyncEntry entry;
  uint32_t count = 0;
  stream.ReadUInt32(entry.m_uStart).ReadUInt32(entry.m_uEnd).ReadUInt32(count);
  // The count comes from the file, so it is checked against the chunk before it sizes the vector.
  if (stream.IsInError() || !Kovan_Resource_ChunkHolds(fileIndex, count, kPhonemeBytes)) return false;
  entry.m_axPhonemes.resize(count);
  for (Kovan_LipSyncPhoneme& phoneme : entry.m_axPhonemes)
    stream.ReadUInt32(phoneme.m_uIndex).ReadFloat(phoneme.m_fWeight);
  if (stream.IsInError() || track == nullptr || *cursor >= track->m_axEntries.size()) return false;
  track->m_axEntries[(*cursor)++] = std::move(entry);
  return true;
}

// Packs the first two characters, low byte first: "ZH" gives 0x485A and "m" gives 0x6D. Case
// matters, and characters after the second are ignored.
uint32_t CodeWord(const char* code) {
  uint32_t word = 0;
  for (size_t i = 0; i < 2 && code[i] != '\0'; ++i)
    word |= static_cast<uint32_t>(static_cast<uint8_t>(code[i])) << (8 * i);
  return word;
}

}  // namespace

// Needs an open slot, as m_pxTrack is read without a null check. The search resumes at the cursor,
// which makes steady playback cheap. Both ends of an entry count: with entries 0-100 and 100-250,
// t = 100 yields the first when the cursor is 0, but the second when it is already 1.
const Kovan_LipSyncEntry* Kovan_LipSyncSlot::GetEntry(int32_t now) {
  const std::vector<Kovan_LipSyncEntry>& entries = m_pxTrack->m_axEntries;
  // Widened to 64 bits so the difference cannot overflow and compares correctly with the unsigned
  // times; it is negative before the start.
  const int64_t t = static_cast<int64_t>(now) - m_iStart;
  // Also catches an empty track, which the next line could not index.
  if (m_iCursor >= static_cast<int32_t>(entries.size())) return nullptr;
  // Time has moved back before the cursor's entry, so the search starts over.
  if (t < static_cast<int64_t>(entries[m_iCursor].m_uStart)) m_iCursor = 0;
  for (int32_t i = m_iCursor; i < static_cast<int32_t>(entries.size()); ++i) {
    if (static_cast<int64_t>(entries[i].m_uStart) <= t && t <= static_cast<int64_t>(entries[i].m_uEnd)) {
      m_iCursor = i;
      return &entries[i];
    }
  }
  m_iCursor = 0;
  return nullptr;
}

Kovan_LipSyncTrack* Kovan_LipSync_FindTrack(uint32_t nameHash) {
  for (Kovan_LipSyncTrack& track : L().tracks) {
    if (track.m_uNameHash == nameHash) return &track;
  }
  return nullptr;
}

bool Kovan_LipSync_RemoveTrack(uint32_t nameHash) {
  const size_t before = L().tracks.size();
  L().tracks.remove_if([nameHash](const Kovan_LipSyncTrack& track) { return track.m_uNameHash == nameHash; });
  return L().tracks.size() != before;
}

// Takes the lowest free slot and does not look for one the speaker already has;
// Kovan_LipSync_FindSlotBySpeaker then returns the lowest match.
int32_t Kovan_LipSync_OpenSlot(const Kovan_LipSyncTrack* track, int32_t voice, uint32_t speaker) {
  for (int32_t i = 0; i < kKovanLipSyncSlots; ++i) {
    if (L().used[i]) continue;
    L().used[i] = true;
    const auto start = static_cast<int32_t>(std::lround(Kovan_AudioTime_Get().gameTotal * 1000.0f));
    // Positional initialisation: the values must follow the field order of Kovan_LipSyncSlot.
    L().slots[i] = Kovan_LipSyncSlot{track, start, 0, voice, speaker, false};
    return i;
  }
  return -1;
}

void Kovan_LipSync_CloseSlot(int32_t slot) {
  if (slot < 0 || slot >= kKovanLipSyncSlots) return;
  L().used[slot] = false;
  L().slots[slot] = Kovan_LipSyncSlot{};
}

Kovan_LipSyncSlot* Kovan_LipSync_FindSlotBySpeaker(uint32_t speaker) {
  for (int32_t i = 0; i < kKovanLipSyncSlots; ++i) {
    // The used flag is tested first because closed slots hold kKovanNoSpeaker, which a search for
    // 999 would otherwise match.
    if (L().used[i] && L().slots[i].m_uSpeaker == speaker) return &L().slots[i];
  }
  return nullptr;
}

void Kovan_PhonemeMap::Clear() {
  std::fill(std::begin(m_auPhonemeGroup), std::end(m_auPhonemeGroup), 0u);
  std::fill(std::begin(m_aiPhonemeIndex), std::end(m_aiPhonemeIndex), 0);
  m_axGroups.clear();
}

// The first name given for a group stays; later calls with the same id only move the phoneme. The
// name is read only when the group is added, cut to 31 characters, and must not be null then.
bool Kovan_PhonemeMap::MapPhoneme(const char* code, uint32_t group, const char* groupName) {
  int32_t phoneme = -1;
  for (int32_t i = 0; i < kKovanPhonemeCount; ++i) {
    if (CodeWord(kPhonemeCodes[i]) == CodeWord(code)) phoneme = i;
  }
  if (phoneme < 0) return false;
  if (GroupName(group) == nullptr && m_axGroups.size() < kKovanPhonemeCount) {
    m_axGroups.push_back({group, std::string(groupName).substr(0, kGroupNameLength)});
  }
  m_auPhonemeGroup[phoneme] = group;
  m_aiPhonemeIndex[phoneme] = GroupIndex(group);
  return true;
}

// The pointer belongs to the map and holds only until a group is added or the map is cleared.
const char* Kovan_PhonemeMap::GroupName(uint32_t group) const {
  for (const Group& row : m_axGroups) {
    if (row.m_uId == group) return row.m_sName.c_str();
  }
  return nullptr;
}

int32_t Kovan_PhonemeMap::GroupIndex(uint32_t group) const {
  for (size_t i = 0; i < m_axGroups.size(); ++i) {
    if (m_axGroups[i].m_uId == group) return static_cast<int32_t>(i);
  }
  return 0;
}

// The output has one row per group in m_axGroups order, so the stored phoneme index addresses it
// directly. If "m" and "p" both map to group 7 with weights 0.25 and 0.5, its row ends at 0.75.
void Kovan_PhonemeMap::GroupWeightsInto(const Kovan_LipSyncEntry& entry,
                                        std::vector<Kovan_LipSyncGroupWeight>* weights) const {
  weights->clear();
  for (const Group& group : m_axGroups) weights->push_back({group.m_uId, 0.0f});
  // Without groups even the default index 0 would be out of range.
  if (weights->empty()) return;
  for (const Kovan_LipSyncPhoneme& phoneme : entry.m_axPhonemes) {
    if (phoneme.m_uIndex >= kKovanPhonemeCount) continue;
    (*weights)[static_cast<size_t>(m_aiPhonemeIndex[phoneme.m_uIndex])].m_fWeight += phoneme.m_fWeight;
  }
}

std::unique_ptr<Kovan_PhonemeMap> Kovan_LipSync_CreateMap() { return std::make_unique<Kovan_PhonemeMap>(); }

void Kovan_LipSync_FreeMap(std::unique_ptr<Kovan_PhonemeMap>* map) { map->reset(); }

void Kovan_LipSync_ClearMap() { FreshMap(); }

bool Kovan_LipSync_MapPhoneme(const char* code, uint32_t group, const char* groupName) {
  return L().map.MapPhoneme(code, group, groupName);
}

const char* Kovan_LipSync_GroupName(uint32_t group) { return L().map.GroupName(group); }

int32_t Kovan_LipSync_GroupIndex(uint32_t group) { return L().map.GroupIndex(group); }

void Kovan_LipSync_GroupWeightsInto(const Kovan_LipSyncEntry& entry, std::vector<Kovan_LipSyncGroupWeight>* weights) {
  L().map.GroupWeightsInto(entry, weights);
}

std::vector<Kovan_LipSyncGroupWeight> Kovan_LipSync_GroupWeights(const Kovan_LipSyncEntry& entry) {
  std::vector<Kovan_LipSyncGroupWeight> weights;
  Kovan_LipSync_GroupWeightsInto(entry, &weights);
  return weights;
}

void Kovan_LipSync_Init() {
  Kovan_LipSync_InstallLoaders();
  L().tracks.clear();
  FreeSlots();
  FreshMap();
}

// Closes every slot, including those on tracks that are kept.
void Kovan_LipSync_Reset() {
  L().tracks.remove_if([](const Kovan_LipSyncTrack& track) { return track.m_bKeep == 0; });
  FreeSlots();
  FreshMap();
}

void Kovan_LipSync_Shutdown() {
  L().tracks.clear();
  FreeSlots();
  FreshMap();
}

// Reads tagged records until an end record, failing on a stream error. A track name must come
// before its entry count, and the count before the entries, since ReadEntry fills only places
// already made.
bool Kovan_ChunkLoader_LSAD(const Kovan_ChunkHeader&, int32_t fileIndex) {
  Kovan_FileInputStream stream(fileIndex);
  Kovan_LipSyncTrack* track = nullptr;
  size_t cursor = 0;
  for (;;) {
    uint32_t tag = 0;
    stream.ReadUInt32(tag);
    if (stream.IsInError()) return false;
    const uint32_t kind = tag >> 16;
    if (kind == kEnd) return true;
    if (kind == kTrackName) {
      uint32_t hash = 0;
      stream.ReadUInt32(hash);
      track = TrackFor(hash);
      cursor = 0;
    } else if (kind == kEntryCount) {
      uint32_t count = 0;
      stream.ReadUInt32(count);
      if (stream.IsInError() || track == nullptr ||
          !Kovan_Resource_ChunkHolds(fileIndex, count, kEntryHeaderBytes))
        return false;
      // Replaces the entries of an earlier load of the same track.
      track->m_axEntries.assign(count, Kovan_LipSyncEntry{});
      cursor = 0;
    } else if (kind == kEntry) {
      if (!ReadEntry(stream, fileIndex, track, &cursor)) return false;
    } else {
      // For an unlisted kind the low 16 bits are the payload length: tag 0x00070010 is kind 7 with
      // 16 bytes to skip.
      const uint32_t skip = tag & 0xFFFFu;
      if (skip > Kovan_Resource_GetChunkBytesLeft(fileIndex)) return false;
      stream.Skip(skip);
    }
    if (stream.IsInError()) return false;
  }
}

void Kovan_LipSync_InstallLoaders() {
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("LSAD"), &Kovan_ChunkLoader_LSAD);
}
