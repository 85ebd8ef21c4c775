/*
 * Loads spawn points from level records and makes them findable by guid, separately for the server
 * and the client. The constructors enter an entity in its side's table and the destructors take it
 * out, so the tables follow the entities' lifetimes. Both Read methods share ReadPlace and
 * ReadEnabledWord, which must run in that order to match the record.
 */
#include "engine/world/types/Kovan_SpawnPointEntity.h"

#include <new>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/types/Kovan_GuidTable.h"

namespace {

// These gate the fields by version: 0 has the place and the enabled word, 1 adds the server
// record, 2 drops the enabled word, and from 3 on neither place nor word is read.
constexpr uint32_t kServerRecordFromVersion = 1;
constexpr uint32_t kPlaceUpToVersion = 2;
constexpr uint32_t kEnabledWordUpToVersion = 1;

Kovan_GuidTable<Kovan_SpawnPointEntity> g_xPoints;
Kovan_GuidTable<Kovan_SpawnPointClientEntity> g_xClientPoints;

void ReadPlace(Kovan_Stream& stream, uint32_t version, Kovan_SpawnPlace* place) {
  if (version <= kPlaceUpToVersion) stream.ReadVector3(place->m_xPosition).ReadMatrix33(place->m_xOrientation);
}

// Whether an old record's enabled word is set; false for a record without one.
bool ReadEnabledWord(Kovan_Stream& stream, uint32_t version) {
  if (version > kEnabledWordUpToVersion) return false;
  uint32_t enabled = 0;
  stream.ReadUInt32(enabled);
  return enabled != 0;
}

}  // namespace

Kovan_SpawnPointEntity::Kovan_SpawnPointEntity(uint32_t guid) : Kovan_WithoutMemoryRecord(guid) {
  SetType(kKovanTypeSpawnPoint);
  RemoveFromUpdateList();
  RemoveFromTypeList();
  g_xPoints.Insert(this);
}

Kovan_SpawnPointEntity::~Kovan_SpawnPointEntity() { g_xPoints.Remove(this); }

void Kovan_SpawnPointEntity::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  if (version >= kServerRecordFromVersion) Kovan_ServerEntity::Read(stream);
  ReadPlace(stream, version, &m_xPlace);
  // Only a set word is applied; a zero or absent one leaves the enabled state as it was.
  if (ReadEnabledWord(stream, version)) StoreEnabledFromRecord(true);
}

void Kovan_SpawnPointEntity::Write(Kovan_Stream& stream) const {
  // This version must not exceed kPlaceUpToVersion, or ReadPlace would skip the place written
  // below.
  stream.WriteUInt32(kKovanSpawnPointVersion);
  Kovan_ServerEntity::Write(stream);
  stream.WriteVector3(m_xPlace.m_xPosition).WriteMatrix33(m_xPlace.m_xOrientation);
}

// Kovan_Entity is a virtual base, so the most derived class has to construct it itself.
Kovan_SpawnPointClientEntity::Kovan_SpawnPointClientEntity(uint32_t guid)
    : Kovan_Entity(guid), Kovan_ClientEntity(guid) {
  SetType(kKovanTypeSpawnPoint);
  g_xClientPoints.Insert(this);
}

Kovan_SpawnPointClientEntity::~Kovan_SpawnPointClientEntity() { g_xClientPoints.Remove(this); }

void Kovan_SpawnPointClientEntity::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  if (version >= kServerRecordFromVersion) {
    const Kovan_EntityRecordPeek peek = Kovan_Entity_PeekRecord(stream);
    SetPropertyHashes(peek.m_uSetHash, peek.m_uCategoryHash);
  }
  ReadPlace(stream, version, &m_xPlace);
  // Called only to consume the word; the client copy applies no enabled state.
  ReadEnabledWord(stream, version);
}

void Kovan_SpawnPointEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* point = new (std::nothrow) Kovan_SpawnPointEntity(guid);
  if (point != nullptr) point->Read(record);
}

void Kovan_SpawnPointClientEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* point = new (std::nothrow) Kovan_SpawnPointClientEntity(guid);
  if (point != nullptr) point->Read(record);
}

Kovan_SpawnPointEntity* Kovan_SpawnPoint_Find(uint32_t guid) { return g_xPoints.Find(guid); }
int32_t Kovan_SpawnPoint_Count() { return g_xPoints.Count(); }
Kovan_SpawnPointClientEntity* Kovan_SpawnPointClient_Find(uint32_t guid) { return g_xClientPoints.Find(guid); }
