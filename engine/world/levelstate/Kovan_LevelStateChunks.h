#pragma once
// The small state chunks of a level-state snapshot, beside the entity records: zone
// flags ("SBIG"), dialogue event states ("DLIG"), point states ("ATIG"), the dynamic
// music state ("DYMG"), botanical instance values ("BOTG", read only) and the pending
// event messages ("SMGM"). Readers refuse chunks that do not match the level as loaded
// (counts that differ), so a snapshot only applies to the level it came from.
//
// The zones, dialogue events, points, music and botanical layers belong to subsystems
// above this one; each reaches them through its table in Kovan_World_LevelStateLink,
// installed from above. Without a table a writer writes nothing and a reader refuses.

#include <cstdint>

#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

class Kovan_Stream;
class Kovan_MemoryBuffer;

inline constexpr uint32_t kKovanBotanicalWord = 0xF0000003u;
inline constexpr uint32_t kKovanDialogueSavedKind = 1;

struct Kovan_World_ZoneLink {
  int32_t (*GetCount)();
  uint32_t (*GetFlags)(int32_t zone);
  void (*SetFlags)(int32_t zone, uint32_t flags);
};
struct Kovan_World_DialogueLink {
  int32_t (*GetCount)();
  // The event at `index` in list order: name hash, kind and state word.
  void (*Get)(int32_t index, uint32_t* hash, uint32_t* kind, uint32_t* state);
  // False when no event of that hash is loaded.
  bool (*SetState)(uint32_t hash, uint32_t state);
};
struct Kovan_World_PointLink {
  int32_t (*GetCount)(bool paired);
  uint32_t (*GetState)(bool paired, int32_t index);
  void (*SetState)(bool paired, int32_t index, uint32_t state);
};
struct Kovan_World_MusicLink {
  bool (*WriteState)(Kovan_Stream& stream);
  bool (*ReadState)(Kovan_Stream& stream);
};
struct Kovan_World_BotanicalLink {
  uint32_t (*GetLayerCount)();
  uint32_t (*GetTypeCount)();
  // The value and byte counts of the type's layer; false when the type has none.
  bool (*GetTypeLayer)(uint32_t type, uint32_t* values, uint32_t* bytes);
  uint32_t (*GetSlotCount)(uint32_t type);
  // The instance in the slot (null when the slot is free): its value and byte blocks.
  bool (*GetInstance)(uint32_t type, uint32_t slot, uint16_t** values, uint8_t** bytes);
};

struct Kovan_World_LevelStateLink {
  const Kovan_World_ZoneLink* m_pxZones;
  const Kovan_World_DialogueLink* m_pxDialogue;
  const Kovan_World_PointLink* m_pxPoints;
  const Kovan_World_MusicLink* m_pxMusic;
  const Kovan_World_BotanicalLink* m_pxBotanical;
};
// A table with any entry missing a function is refused (false, the old one stays).
bool Kovan_World_SetLevelStateLink(const Kovan_World_LevelStateLink& link);
void Kovan_World_ClearLevelStateLink();
// The installed table (every entry null without one).
const Kovan_World_LevelStateLink& Kovan_World_GetLevelStateLink();

bool Kovan_ChunkWriter_SBIG(Kovan_Stream& stream);
bool Kovan_ChunkWriter_DLIG(Kovan_Stream& stream);
bool Kovan_ChunkWriter_ATIG(Kovan_Stream& stream);
bool Kovan_ChunkWriter_DYMG(Kovan_Stream& stream);
bool Kovan_ChunkWriter_SMGM(Kovan_Stream& stream);
// The same over a snapshot buffer.
bool Kovan_ChunkWriter_SBIG(Kovan_MemoryBuffer& buffer);
bool Kovan_ChunkWriter_DLIG(Kovan_MemoryBuffer& buffer);
bool Kovan_ChunkWriter_ATIG(Kovan_MemoryBuffer& buffer);
bool Kovan_ChunkWriter_DYMG(Kovan_MemoryBuffer& buffer);
bool Kovan_ChunkWriter_SMGM(Kovan_MemoryBuffer& buffer);

// Readers over a stream whose chunk header has been read.
bool Kovan_ChunkReader_SBIG(const Kovan_ChunkHeader& header, Kovan_Stream& stream);
bool Kovan_ChunkReader_DLIG(const Kovan_ChunkHeader& header, Kovan_Stream& stream);
bool Kovan_ChunkReader_ATIG(const Kovan_ChunkHeader& header, Kovan_Stream& stream);
bool Kovan_ChunkReader_DYMG(const Kovan_ChunkHeader& header, Kovan_Stream& stream);
bool Kovan_ChunkReader_BOTG(const Kovan_ChunkHeader& header, Kovan_Stream& stream);
bool Kovan_ChunkReader_SMGM(const Kovan_ChunkHeader& header, Kovan_Stream& stream);
