/*
 * Turns ENTI chunks into live entities and writes entities out as such chunks. The loader for
 * level files and the reader for snapshots differ in where the bytes come from: both copy the
 * record into a temporary block and pass it to Kovan_Entity_CreateFromRecord, which tries the
 * server side and then the client side. Each side looks the guid up in its world, picks a creator
 * by type id and gives it a stream over the record. Creators, registry, filter and world functions
 * share one global table, which has to be filled before the first chunk is dispatched.
 */
#include "engine/files/entity/Kovan_EntityChunks.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>

#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/files/Kovan_ContainerFormat.h"
#include "engine/files/Kovan_File.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"

namespace {

// Id 2 still reaches the record filter on the server side before it is dropped, so the game can
// act on it although no server entity is built.
constexpr uint16_t kCreatesNothingId = 2;
constexpr uint16_t kFilteredWithoutServerId = 6;
constexpr uint16_t kResendOnClientId = 35;
// Places the game ids directly behind the engine ids in the registry: 0x8000 is 32768, and 32768 -
// 32679 = 89, one past the last engine id 88.
constexpr int32_t kGameIdIndexOffset = 32679;

// A listed id indexes a creator array of kKovanLastEngineTypeId + 1 elements with no further range
// check, so adding an id above 88 means raising that constant too. The two lists are independent:
// id 1 belongs to the engine on the server but goes to the registry on the client.
constexpr uint16_t kEngineServerIds[] = {1,  3,  11, 13, 14, 28, 33, 34, 35, 36, 38, 40, 41, 42, 43, 47,
                                         52, 53, 54, 56, 57, 59, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71,
                                         72, 73, 74, 75, 76, 77, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88};
constexpr uint16_t kEngineClientIds[] = {14, 33, 40, 41, 67, 71, 74, 75, 86, 87, 88};

struct RegistryEntry {
  Kovan_EntityCreator m_pfnServer = nullptr;
  Kovan_EntityCreator m_pfnClient = nullptr;
};

// The engine arrays are indexed by the type id itself, the registry by the result of
// Kovan_EntityTypeRegistry_IndexOf. Keeping everything in one struct lets a single assignment
// clear it all.
struct DispatchTables {
  Kovan_EntityWorldFunctions m_xWorld = {};
  Kovan_EntityCreator m_apfnServer[kKovanLastEngineTypeId + 1] = {};
  Kovan_EntityCreator m_apfnClient[kKovanLastEngineTypeId + 1] = {};
  RegistryEntry m_axRegistry[kKovanEntityRegistrySize] = {};
  Kovan_EntityRecordFilter m_pfnFilter = nullptr;
};

DispatchTables g_xTables;

template <size_t N>
bool Contains(const uint16_t (&ids)[N], uint16_t typeId) {
  return std::find(std::begin(ids), std::end(ids), typeId) != std::end(ids);
}

// A missing world query counts as "no", so with nothing installed neither side is tried.
bool Call(bool (*function)()) { return function != nullptr && function(); }

// True when the side may build an object for the guid: none exists yet, or the one that
// does is of the same type and may be created again.
bool SideIsFree(Kovan_EntityPresence (*find)(uint32_t), uint32_t guid, uint16_t typeId) {
  if (find == nullptr) return true;
  const Kovan_EntityPresence present = find(guid);
  // A present entity of type 40 that may be recreated admits another record of type 40, but a
  // record of type 41 under the same guid is refused.
  return !present.m_bExists || (present.m_bMayBeRecreated && present.m_uTypeId == typeId);
}

void CallCreator(Kovan_EntityCreator creator, uint32_t guid, const uint8_t* record, size_t size) {
  if (creator == nullptr) return;
  // The stream works through the address of this local, so it must not outlive the call. Server
  // and client each start from a new cursor at the first byte, whatever the other creator
  // consumed.
  const uint8_t* cursor = record;
  Kovan_MemoryReadStream stream(&cursor, size);
  creator(guid, stream);
}

Kovan_EntityCreator RegistryCreator(uint16_t typeId, bool server) {
  const int32_t index = Kovan_EntityTypeRegistry_IndexOf(typeId);
  if (index < 0) return nullptr;
  return server ? g_xTables.m_axRegistry[index].m_pfnServer : g_xTables.m_axRegistry[index].m_pfnClient;
}

bool AskFilter(const Kovan_ChunkHeader& header, const uint8_t* record, size_t size) {
  return g_xTables.m_pfnFilter != nullptr && g_xTables.m_pfnFilter(header, record, size);
}

void CreateServerSide(const Kovan_ChunkHeader& header, const uint8_t* record, size_t size) {
  const uint32_t guid = Kovan_EntityChunk_Guid(header);
  const uint16_t typeId = Kovan_EntityChunk_TypeId(header);
  // The lookup precedes the filter, so the game is not asked about a record whose guid is taken.
  if (!SideIsFree(g_xTables.m_xWorld.FindServer, guid, typeId)) return;
  if (AskFilter(header, record, size)) return;
  if (typeId == kCreatesNothingId) return;
  // An engine id with an empty slot yields null and creates nothing; it does not fall back to the
  // registry.
  const Kovan_EntityCreator creator = Kovan_EntityCreators_IsEngineServerId(typeId)
                                          ? g_xTables.m_apfnServer[typeId]
                                          : RegistryCreator(typeId, true);
  CallCreator(creator, guid, record, size);
}

void CreateClientSide(const Kovan_ChunkHeader& header, const uint8_t* record, size_t size) {
  const uint32_t guid = Kovan_EntityChunk_Guid(header);
  const uint16_t typeId = Kovan_EntityChunk_TypeId(header);
  if (!SideIsFree(g_xTables.m_xWorld.FindClient, guid, typeId)) return;
  // The client-side game filter always declines, so it is not consulted.
  if (typeId == kResendOnClientId) {
    // The client does not build id 35 from the record at hand but asks for it to be sent again.
    if (g_xTables.m_xWorld.RequestResend != nullptr) g_xTables.m_xWorld.RequestResend(guid, typeId);
    return;
  }
  const Kovan_EntityCreator creator = Kovan_EntityCreators_IsEngineClientId(typeId)
                                          ? g_xTables.m_apfnClient[typeId]
                                          : RegistryCreator(typeId, false);
  CallCreator(creator, guid, record, size);
}

bool SetEngineCreator(Kovan_EntityCreator* table, bool listed, uint16_t typeId, Kovan_EntityCreator creator) {
  if (!listed) return false;
  table[typeId] = creator;
  return true;
}

// Reads a record of `size` bytes into a block, dispatches it and frees the block.
template <typename ReadBody>
void DispatchBody(const Kovan_ChunkHeader& header, size_t size, ReadBody&& readBody) {
  // An empty record is dispatched as a null pointer with size 0 and readBody is not called, so
  // filters and creators must look at the size before touching bytes. A failed allocation or read
  // drops the record undispatched.
  uint8_t* record = size > 0 ? new (std::nothrow) uint8_t[size] : nullptr;
  if (size > 0 && (record == nullptr || !readBody(record))) {
    delete[] record;
    return;
  }
  Kovan_Entity_CreateFromRecord(header, record, size);
  // The block ends here: a filter or creator that needs the bytes later has to copy them.
  delete[] record;
}

size_t RecordSize(const Kovan_ChunkHeader& header) { return header.BodySize(kKovanEntityHeaderLength); }

// Zero bytes up to the next multiple of 4 from the chunk's start.
void PadChunkToWord(Kovan_Stream& stream) {
  // Four header words, the guid and the type id make 22 bytes; the remainder 2 gives 2 zero bytes,
  // and the record starts at byte 24.
  const int64_t misalignment = stream.GetByteCount() % 4;
  if (misalignment != 0) stream.WriteRepeatedByte(static_cast<size_t>(4 - misalignment), 0);
}

bool WriteChunkFromStream(const Kovan_LevelStateEntity& entity, Kovan_Stream& stream, uint32_t flags) {
  if (!stream.BeginChunkWrite(Kovan_MakeChunkType("ENTI"), 0, flags)) return false;
  stream.WriteUInt32(entity.GetGuid()).WriteUInt16(entity.GetTypeId());
  PadChunkToWord(stream);
  entity.Write(stream);
  PadChunkToWord(stream);
  return stream.EndChunkWrite();
}

bool WriteChunkFromMemory(const Kovan_LevelStateEntity& entity, Kovan_Stream& stream, uint32_t flags) {
  // Summed in 64 bits so that a huge write size cannot wrap: 0xFFFFFFF0 + 24 is 0x100000008 and is
  // refused.
  const uint64_t size = static_cast<uint64_t>(entity.GetWriteSize()) + kKovanEntityHeaderLength;
  if (size > 0xFFFFFFFFu) return false;
  // Zero-filled, so bytes that WriteToMemory leaves untouched go out as 0 and not as old heap
  // contents.
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size]());
  if (block == nullptr) return false;
  // The order must match the Kovan_EntityChunk accessors: flags in word 3, guid in word 4, type id
  // in the low half of word 5.
  const uint32_t words[] = {
      Kovan_MakeChunkType("ENTI"), static_cast<uint32_t>(size), 0, flags, entity.GetGuid(),
      entity.GetTypeId()};
  for (size_t i = 0; i < std::size(words); ++i) Kovan_Container_WriteU32(block.get() + 4 * i, words[i]);
  entity.WriteToMemory(block.get() + kKovanEntityHeaderLength);
  return stream.Write(size, block.get()) == size;
}

}  // namespace

bool Kovan_Entity_WriteLevelChunk(const Kovan_LevelStateEntity& entity, Kovan_Stream& stream) {
  if (!entity.IsWrittenToLevelState()) return true;
  const uint32_t flags = entity.SkipsClientOnLevelLoad() ? kKovanEntityNoClientFlag : 0;
  return entity.WritesLevelStateToMemory() ? WriteChunkFromMemory(entity, stream, flags)
                                           : WriteChunkFromStream(entity, stream, flags);
}

void Kovan_Entity_SetWorldFunctions(const Kovan_EntityWorldFunctions& functions) {
  g_xTables.m_xWorld = functions;
}

bool Kovan_EntityCreators_IsEngineServerId(uint16_t typeId) { return Contains(kEngineServerIds, typeId); }

bool Kovan_EntityCreators_IsEngineClientId(uint16_t typeId) { return Contains(kEngineClientIds, typeId); }

bool Kovan_EntityCreators_SetServer(uint16_t typeId, Kovan_EntityCreator creator) {
  return SetEngineCreator(g_xTables.m_apfnServer, Kovan_EntityCreators_IsEngineServerId(typeId), typeId,
                          creator);
}

bool Kovan_EntityCreators_SetClient(uint16_t typeId, Kovan_EntityCreator creator) {
  return SetEngineCreator(g_xTables.m_apfnClient, Kovan_EntityCreators_IsEngineClientId(typeId), typeId,
                          creator);
}

int32_t Kovan_EntityTypeRegistry_IndexOf(uint16_t typeId) {
  // Id 33702 maps to 1023, the last entry, while 33703 gives 1024 and so -1. Ids without bit 15
  // are their own index.
  const int32_t index = (typeId & kKovanGameTypeIdBit) != 0 ? typeId - kGameIdIndexOffset : typeId;
  return index >= 0 && index < kKovanEntityRegistrySize ? index : -1;
}

bool Kovan_EntityTypeRegistry_Set(uint16_t typeId, Kovan_EntityCreator serverCreator,
                                  Kovan_EntityCreator clientCreator) {
  const int32_t index = Kovan_EntityTypeRegistry_IndexOf(typeId);
  if (index < 0) return false;
  // Both sides are replaced together, so passing null for one removes the creator it had.
  g_xTables.m_axRegistry[index] = RegistryEntry{serverCreator, clientCreator};
  return true;
}

void Kovan_Entity_SetRecordFilter(Kovan_EntityRecordFilter filter) { g_xTables.m_pfnFilter = filter; }

void Kovan_EntityDispatch_Reset() { g_xTables = DispatchTables{}; }

void Kovan_Entity_CreateFromRecord(const Kovan_ChunkHeader& header, const uint8_t* record, size_t size) {
  const uint32_t guid = Kovan_EntityChunk_Guid(header);
  const uint32_t flags = Kovan_EntityChunk_Flags(header);
  // Runs before the world and presence checks, so a stored run-time guid is noted even when no
  // entity gets built from the record.
  if (guid >= kKovanFirstRunTimeGuid && g_xTables.m_xWorld.NoteGuid != nullptr)
    g_xTables.m_xWorld.NoteGuid(guid);
  const bool serverWorld = Call(g_xTables.m_xWorld.HasServerWorld);
  if (serverWorld && (flags & kKovanEntityNoServerFlag) == 0) CreateServerSide(header, record, size);
  // The filter's answer is ignored here: the client side below goes ahead either way.
  if (!serverWorld && Kovan_EntityChunk_TypeId(header) == kFilteredWithoutServerId)
    AskFilter(header, record, size);
  if (Call(g_xTables.m_xWorld.HasClientWorld) && (flags & kKovanEntityNoClientFlag) == 0) {
    CreateClientSide(header, record, size);
  }
}

bool Kovan_ChunkLoader_ENTI(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  const size_t size = RecordSize(header);
  // The claimed size is checked before it decides the allocation; a chunk of 124 bytes has a
  // record of 100.
  if (!Kovan_Resource_ChunkHolds(fileIndex, size, 1)) return true;
  DispatchBody(header, size, [&](uint8_t* record) {
    return Kovan_File_Read(fileIndex, record, static_cast<int32_t>(size));
  });
  return true;
}

bool Kovan_ChunkReader_ENTI(const Kovan_ChunkHeader& header, Kovan_Stream& stream) {
  const size_t size = RecordSize(header);
  // Here the bytes left up to the end of the stream's chunk bound the record, again before
  // anything is allocated.
  if (static_cast<int64_t>(size) > stream.GetChunkEnd() - stream.Tell()) return true;
  DispatchBody(header, size, [&](uint8_t* record) { return stream.Read(size, record) == size; });
  return true;
}
