/*
 * Clears the level, writes its changeable state into a memory buffer as a run of chunks, and
 * replays such a buffer. Saving writes the engine's chunks in a fixed order, then the game's, then
 * the end marker. Restoring checks the header word, resets the level if asked, and then handles
 * one chunk after another until a read returns false. Each chunk's type picks a reader from a
 * table, and types without one go to the resource chunk hook. The restoring flag and the buffer
 * limit are shared by these steps, so restores must not overlap.
 */
#include "engine/world/levelstate/Kovan_LevelState.h"

#include <cctype>
#include <cstdint>
#include <iterator>

#include "engine/core/stream/Kovan_FileOutputStream.h"
#include "engine/core/stream/Kovan_MemoryBuffer.h"
#include "engine/core/stream/Kovan_PushbackStream.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/entity/Kovan_EntityChunks.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "engine/world/events/Kovan_EventSystem.h"

namespace {

constexpr size_t kHeaderLength = 16;
// Kept in lower case because the header check lowers each input character before comparing.
constexpr char kHeaderWord[] = "kovan";

// Only the pointer is kept, so the table must stay alive while installed; the game's hooks below
// are copied instead.
const Kovan_World_LevelResetLink* g_pxReset = nullptr;
Kovan_World_GameLevelHooks g_xGameHooks;
bool g_bRestoring = false;
// The end of the buffer being restored: a chunk whose size reaches past it is broken.
int64_t g_iBufferEnd = INT64_MAX;

// Takes a pointer to member so the reset can name a step and have both null cases, no table and no
// entry, handled here.
void Call(void (*Kovan_World_LevelResetLink::*step)()) {
  if (g_pxReset != nullptr && g_pxReset->*step != nullptr) (g_pxReset->*step)();
}

// The server entity as the chunk writer sees it.
class SavedEntity : public Kovan_LevelStateEntity {
 public:
  // Holds a reference only, so the adapter must not outlive the entity; WriteEntities makes one as
  // a temporary for each write.
  explicit SavedEntity(const Kovan_ServerEntity& entity) : m_rxEntity(entity) {}
  uint32_t GetGuid() const override { return m_rxEntity.GetGuid(); }
  uint16_t GetTypeId() const override { return m_rxEntity.GetType(); }
  bool IsWrittenToLevelState() const override { return m_rxEntity.IsSaveable(); }
  bool WritesLevelStateToMemory() const override { return m_rxEntity.SavesMemoryRecord(); }
  bool SkipsClientOnLevelLoad() const override { return m_rxEntity.SavesServerOnly(); }
  uint32_t GetWriteSize() const override { return m_rxEntity.GetWriteSize(); }
  void WriteToMemory(uint8_t* block) const override { m_rxEntity.WriteToMemory(block, GetWriteSize()); }
  void Write(Kovan_Stream& stream) const override { m_rxEntity.Write(stream); }

 private:
  const Kovan_ServerEntity& m_rxEntity;
};

bool WriteEntities(Kovan_Stream& stream) {
  bool written = true;
  Kovan_EntityTypeList::Walk walk(Kovan_Entity_GetTables().m_xServerList);
  while (Kovan_Entity* entity = walk.Next()) {
    if (entity->IsDeleted()) continue;
    // The write stands left of && so it still runs after an earlier failure; swapped, one failed
    // entity would skip all the later ones.
    written = Kovan_Entity_WriteLevelChunk(SavedEntity(*static_cast<Kovan_ServerEntity*>(entity)), stream) && written;
  }
  return written;
}

struct StateReader {
  uint32_t m_uType;
  // Entity chunks have their own header length, which is why the type is read first and the rest
  // of the header only once the reader is known.
  size_t m_uHeaderLength;
  bool (*m_pfnRead)(const Kovan_ChunkHeader& header, Kovan_Stream& stream);
};

const StateReader kReaders[] = {
    {Kovan_MakeChunkType("SBIG"), kHeaderLength, Kovan_ChunkReader_SBIG},
    {Kovan_MakeChunkType("DLIG"), kHeaderLength, Kovan_ChunkReader_DLIG},
    {Kovan_MakeChunkType("ATIG"), kHeaderLength, Kovan_ChunkReader_ATIG},
    {Kovan_MakeChunkType("DYMG"), kHeaderLength, Kovan_ChunkReader_DYMG},
    {Kovan_MakeChunkType("BOTG"), kHeaderLength, Kovan_ChunkReader_BOTG},
    {Kovan_MakeChunkType("ENTI"), kKovanEntityHeaderLength, Kovan_ChunkReader_ENTI},
    {Kovan_MakeChunkType("SMGM"), kHeaderLength, Kovan_ChunkReader_SMGM},
};

const StateReader* FindReader(uint32_t type) {
  for (const StateReader& reader : kReaders) {
    if (reader.m_uType == type) return &reader;
  }
  return nullptr;
}

}  // namespace

void Kovan_World_SetLevelResetLink(const Kovan_World_LevelResetLink* link) { g_pxReset = link; }

const Kovan_World_LevelResetLink* Kovan_World_GetLevelResetLink() { return g_pxReset; }

void Kovan_World_SetGameLevelHooks(const Kovan_World_GameLevelHooks& hooks) { g_xGameHooks = hooks; }

const Kovan_World_GameLevelHooks& Kovan_World_GetGameLevelHooks() { return g_xGameHooks; }

void Kovan_Level_Reset() {
  Kovan_Entity_DestroyAll();
  // Comes after the entities are destroyed, so a delayed event queued by their destruction is
  // dropped too.
  Kovan_EventSystem_Global().ClearDelayed();
  Call(&Kovan_World_LevelResetLink::ClearDecals);
  Call(&Kovan_World_LevelResetLink::ResetParticles);
  Call(&Kovan_World_LevelResetLink::ResetBeams);
  Call(&Kovan_World_LevelResetLink::ResetDialogue);
  Call(&Kovan_World_LevelResetLink::ResetMusicLayers);
  Call(&Kovan_World_LevelResetLink::StopMusic);
  Call(&Kovan_World_LevelResetLink::StopFullScreenEffects);
  if (g_xGameHooks.levelReset != nullptr) g_xGameHooks.levelReset();
}

bool Kovan_Level_ResetAndLoadFile(const char* name) {
  Kovan_Level_Reset();
  return Kovan_Resource_LoadFilePlain(name);
}

bool Kovan_Level_SaveState(Kovan_MemoryBuffer& buffer) {
  // Runs before the first chunk, so whatever the game changes here is part of the snapshot.
  if (g_xGameHooks.beforeWrite != nullptr) g_xGameHooks.beforeWrite();
  Kovan_FileOutputStream stream(&buffer);
  bool written = Kovan_ChunkWriter_SMGM(stream);
  written = WriteEntities(stream) && written;
  written = Kovan_ChunkWriter_DYMG(stream) && written;
  written = Kovan_ChunkWriter_SBIG(stream) && written;
  written = Kovan_ChunkWriter_DLIG(stream) && written;
  written = Kovan_ChunkWriter_ATIG(stream) && written;
  // A refusal by the game returns at once, without an end marker. A failed engine chunk, in
  // contrast, lets the remaining chunks and the marker be written and only turns the result false.
  if (g_xGameHooks.writeChunks != nullptr && !g_xGameHooks.writeChunks(stream)) return false;
  return buffer.WriteEndMarker() && written;
}

bool Kovan_Level_CheckStateHeader(Kovan_Stream& stream) {
  char header[8] = {};
  if (stream.Read(sizeof(header), header) != sizeof(header)) {
    g_bRestoring = false;
    return false;
  }
  // Compares the five letters and leaves out the terminator; the three bytes after them are read
  // but not checked.
  for (size_t i = 0; i + 1 < std::size(kHeaderWord); ++i) {
    // The cast matters because tolower is undefined for negative values, which a plain char above
    // 127 can become.
    if (std::tolower(static_cast<unsigned char>(header[i])) != kHeaderWord[i]) {
      g_bRestoring = false;
      return false;
    }
  }
  return true;
}

bool Kovan_Level_ReadStateChunk(Kovan_Stream& stream) {
  Kovan_ChunkHeader header;
  if (!stream.ReadChunkType(header.m_auWords)) return false;
  if (const StateReader* reader = FindReader(header.Type())) {
    if (!stream.ReadChunkHeader(header.m_auWords, reader->m_uHeaderLength)) return false;
    // A chunk may end exactly at the limit: with a 1000-byte buffer an end of 1000 passes and 1001
    // stops the restore.
    if (stream.GetChunkEnd() > g_iBufferEnd) return false;
    // The reader's answer is not used, so a chunk refused for a wrong count is closed below and
    // the next one still gets its turn.
    reader->m_pfnRead(header, stream);
  } else {
    const Kovan_Resource_ChunkHook hook = Kovan_Resource_GetChunkHook();
    if (hook == nullptr || !hook(header, stream)) {
      g_bRestoring = false;
      return false;
    }
    // The hook may accept a type without reading the rest of its header. The stream state shows
    // this, and the header is then read here so that EndChunkRead has a complete one to close.
    if (stream.GetState() == Kovan_StreamState::ChunkTypeRead &&
        !stream.ReadChunkHeader(header.m_auWords, kHeaderLength)) {
      return false;
    }
  }
  stream.EndChunkRead();
  return true;
}

// The flag goes up before the reset, so code run by the reset can already see that a restore is
// under way. The header is checked before the reset, and that check lowers the flag itself on
// failure. True means the header was accepted; it does not tell what ended the chunk loop.
bool Kovan_Level_RestoreState(Kovan_MemoryBuffer& buffer, bool reset) {
  g_bRestoring = true;
  Kovan_PushbackStream stream(buffer);
  if (!Kovan_Level_CheckStateHeader(stream)) return false;
  if (reset) Kovan_Level_Reset();
  g_iBufferEnd = static_cast<int64_t>(buffer.GetSize());
  while (Kovan_Level_ReadStateChunk(stream)) {
  }
  // Lifts the limit again, since Kovan_Level_ReadStateChunk can also be called directly on a
  // stream unrelated to this buffer.
  g_iBufferEnd = INT64_MAX;
  g_bRestoring = false;
  return true;
}

bool Kovan_Level_IsRestoringState() { return g_bRestoring; }
