#pragma once
// Entity chunks and the entity type dispatcher. Every entity placed in a level travels
// as one "ENTI" chunk: a 24-byte header (flags, guid, type id) and the entity's own
// record. The dispatcher decides which sides (server, client) need an object, asks the
// game's record filter first, and routes the record to the creator of its type id: the
// engine's own creators for the engine ids, the entity type registry for the rest.
//
// The entity subsystem and the game fill this unit's tables: the world functions, the
// creators by type id, the registry entries and the record filter. Until they do, a
// record creates nothing. Main thread only.

#include <cstddef>
#include <cstdint>

#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

class Kovan_Stream;

inline constexpr uint32_t kKovanEntityHeaderLength = 24;
inline constexpr uint32_t kKovanEntityNoServerFlag = 1;
inline constexpr uint32_t kKovanEntityNoClientFlag = 2;
inline constexpr uint32_t kKovanFirstRunTimeGuid = 10000000;
inline constexpr uint16_t kKovanGameTypeIdBit = 0x8000;
inline constexpr uint16_t kKovanLastEngineTypeId = 88;
inline constexpr int32_t kKovanEntityRegistrySize = 1024;

// The header words of an "ENTI" chunk.
inline uint32_t Kovan_EntityChunk_Flags(const Kovan_ChunkHeader& header) { return header.Word(3); }
inline uint32_t Kovan_EntityChunk_Guid(const Kovan_ChunkHeader& header) { return header.Word(4); }
inline uint16_t Kovan_EntityChunk_TypeId(const Kovan_ChunkHeader& header) {
  return static_cast<uint16_t>(header.Word(5) & 0xFFFF);
}

// An entity already present under a guid: its type id and whether it may be created again.
struct Kovan_EntityPresence {
  bool m_bExists = false;
  uint16_t m_uTypeId = 0;
  bool m_bMayBeRecreated = false;
};

// What the dispatcher needs of the entity subsystem; any may be null (no world).
struct Kovan_EntityWorldFunctions {
  bool (*HasServerWorld)();
  bool (*HasClientWorld)();
  Kovan_EntityPresence (*FindServer)(uint32_t guid);
  Kovan_EntityPresence (*FindClient)(uint32_t guid);
  // The next run-time guid becomes guid + 1 when it is not above it already.
  void (*NoteGuid)(uint32_t guid);
  // Asks the peer to send the entity again.
  void (*RequestResend)(uint32_t guid, uint16_t typeId);
};
void Kovan_Entity_SetWorldFunctions(const Kovan_EntityWorldFunctions& functions);

// A creator builds its entity from the record (the stream is bounded by the record).
using Kovan_EntityCreator = void (*)(uint32_t guid, Kovan_Stream& record);
// The game's filter: true when it has handled the record itself.
using Kovan_EntityRecordFilter = bool (*)(const Kovan_ChunkHeader& header, const uint8_t* record,
                                          size_t size);

// Engine creators of the engine type ids that have their own (false for another id).
bool Kovan_EntityCreators_SetServer(uint16_t typeId, Kovan_EntityCreator creator);
bool Kovan_EntityCreators_SetClient(uint16_t typeId, Kovan_EntityCreator creator);
// Whether the engine creates the id itself on that side (instead of the registry).
bool Kovan_EntityCreators_IsEngineServerId(uint16_t typeId);
bool Kovan_EntityCreators_IsEngineClientId(uint16_t typeId);
// The registry entry of a type id (game ids with bit 15 at index id - 32679); false
// when the index falls outside the registry.
bool Kovan_EntityTypeRegistry_Set(uint16_t typeId, Kovan_EntityCreator serverCreator,
                                  Kovan_EntityCreator clientCreator);
int32_t Kovan_EntityTypeRegistry_IndexOf(uint16_t typeId);
void Kovan_Entity_SetRecordFilter(Kovan_EntityRecordFilter filter);
// Empties every table above (for tests and engine restarts).
void Kovan_EntityDispatch_Reset();

// What writing a level-state snapshot needs of a server entity; the entity subsystem's
// server entity base implements it.
class Kovan_LevelStateEntity {
 public:
  virtual ~Kovan_LevelStateEntity() = default;
  virtual uint32_t GetGuid() const = 0;
  virtual uint16_t GetTypeId() const = 0;
  virtual bool IsWrittenToLevelState() const { return false; }
  // True: the record is built in memory (GetWriteSize bytes by WriteToMemory) and copied
  // as one block; false: it is written straight to the stream by Write.
  virtual bool WritesLevelStateToMemory() const { return true; }
  virtual bool SkipsClientOnLevelLoad() const { return false; }
  virtual uint32_t GetWriteSize() const { return 0; }
  virtual void WriteToMemory(uint8_t* block) const { (void)block; }
  virtual void Write(Kovan_Stream& stream) const { (void)stream; }
};

// Writes the entity's "ENTI" chunk into a level-state snapshot; nothing for an entity
// that is not written to the level state. False when the stream or memory fails.
bool Kovan_Entity_WriteLevelChunk(const Kovan_LevelStateEntity& entity, Kovan_Stream& stream);

// "ENTI" from a level file: the record is read whole, dispatched and freed. True.
bool Kovan_ChunkLoader_ENTI(const Kovan_ChunkHeader& header, int32_t fileIndex);
// The same for a level-state snapshot, through a stream whose chunk header was read.
bool Kovan_ChunkReader_ENTI(const Kovan_ChunkHeader& header, Kovan_Stream& stream);
// The entity type dispatcher over one record of `size` bytes.
void Kovan_Entity_CreateFromRecord(const Kovan_ChunkHeader& header, const uint8_t* record, size_t size);
