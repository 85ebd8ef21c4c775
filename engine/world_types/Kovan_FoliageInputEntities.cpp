/*
 * Ties foliage affectors and wind sources to records in two pools reached through an installed
 * link. An entity holds only a handle: the constructor takes a record, Read exchanges it for a new
 * one and fills it, and the destructor gives it back. The entity's type selects both its pool and
 * its lookup table, so it must be set before either is used. Activation and reading both end in
 * SyncActiveBit, which makes the pool's active bit follow the entity.
 */
#include "engine/world_types/Kovan_FoliageInputEntities.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/files/entity/Kovan_EntityChunks.h"

namespace {

constexpr uint32_t kWrittenVersion = 2;

const Kovan_FoliageInputLink* g_pxLink = nullptr;
std::vector<Kovan_FoliageInputEntity*> g_apxAffectors;
std::vector<Kovan_FoliageInputEntity*> g_apxWindSources;

// Any type but the affector's lands in the wind table, as in Pool.
std::vector<Kovan_FoliageInputEntity*>& TableOf(uint16_t type) {
  return type == kKovanTypeFoliageAffector ? g_apxAffectors : g_apxWindSources;
}

Kovan_FoliageInputEntity* FindIn(const std::vector<Kovan_FoliageInputEntity*>& table, uint32_t guid) {
  const auto at = std::find_if(table.begin(), table.end(), [guid](const Kovan_FoliageInputEntity* entity) {
    return entity->GetGuid() == guid;
  });
  return at != table.end() ? *at : nullptr;
}

// The constructor enters the entity in its table, so the pointer need not be kept here. Without
// memory the record stays unread.
template <typename Entity>
void Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Entity(guid);
  if (entity != nullptr) entity->Read(record);
}

}  // namespace

// The link is borrowed and must stay valid while set. An entity built before it is set gets no
// record from its constructor, but a later Read can still obtain one.
void Kovan_FoliageInputs_SetLink(const Kovan_FoliageInputLink* link) { g_pxLink = link; }
const Kovan_FoliageInputLink* Kovan_FoliageInputs_GetLink() { return g_pxLink; }

Kovan_FoliageInputEntity::Kovan_FoliageInputEntity(uint32_t guid, uint16_t type) : Kovan_ServerEntity(guid) {
  // Comes first because Pool selects by type.
  SetType(type);
  if (const Kovan_FoliagePoolLink* pool = Pool()) m_iHandle = pool->Create();
  std::vector<Kovan_FoliageInputEntity*>& table = TableOf(type);
  // With a duplicate guid the first entity stays the one that is found; the second still has a
  // pool record of its own.
  if (FindIn(table, guid) == nullptr) table.push_back(this);
}

Kovan_FoliageInputEntity::~Kovan_FoliageInputEntity() {
  if (const Kovan_FoliagePoolLink* pool = Pool()) pool->Free(m_iHandle);
  // Does nothing for a duplicate that was never entered.
  std::erase(TableOf(GetType()), this);
}

const Kovan_FoliagePoolLink* Kovan_FoliageInputEntity::Pool() const {
  if (g_pxLink == nullptr) return nullptr;
  return GetType() == kKovanTypeFoliageAffector ? &g_pxLink->m_xAffectors : &g_pxLink->m_xWindSources;
}

void Kovan_FoliageInputEntity::Activate() {
  // The base class goes first because SyncActiveBit asks IsActive for the new state.
  Kovan_ServerEntity::Activate();
  SyncActiveBit();
}

void Kovan_FoliageInputEntity::Deactivate() {
  Kovan_ServerEntity::Deactivate();
  SyncActiveBit();
}

void Kovan_FoliageInputEntity::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  if (stream.IsInError()) return;
  // The subclass decides by version which parts exist. An affector of version 1 has only the pool
  // record, while version 2 has the server record and then the pool record for both types.
  if (HasServerRecord(version)) Kovan_ServerEntity::Read(stream);
  if (HasPoolRecord(version) && Reallocate()) Pool()->Read(stream, m_iHandle);
  // The pool record carries an active bit of its own; the entity's activation decides it.
  SyncActiveBit();
}

void Kovan_FoliageInputEntity::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kWrittenVersion);
  Kovan_ServerEntity::Write(stream);
  // Without a link the record ends after the server entity's part.
  if (const Kovan_FoliagePoolLink* pool = Pool()) pool->Write(stream, m_iHandle);
}

bool Kovan_FoliageInputEntity::Reallocate() {
  const Kovan_FoliagePoolLink* pool = Pool();
  if (pool == nullptr) return false;
  // Freed before the new one is created, so the entity never holds two records at once.
  pool->Free(m_iHandle);
  m_iHandle = pool->Create();
  // A negative handle means the pool gave no record, and the caller then leaves the stream's pool
  // part unread.
  return m_iHandle >= 0;
}

void Kovan_FoliageInputEntity::SyncActiveBit() {
  const Kovan_FoliagePoolLink* pool = Pool();
  if (pool == nullptr || m_iHandle < 0) return;
  const bool active = IsActive();
  // Set on every call, even when the entity's state is unchanged, because a pool read may have
  // overwritten the bit. The check below only keeps the same state from being printed twice.
  pool->SetActive(m_iHandle, active);
  if (m_iShownActive == static_cast<int32_t>(active)) return;
  m_iShownActive = active ? 1 : 0;
  const bool wind = GetType() == kKovanTypeWindSource;
  // An active wind source 12 with record 3 prints "wind source: 12 blows on the foliage (its
  // record 3 active)".
  std::printf("%s: %u %s the foliage (its record %d %s)\n", wind ? "wind source" : "foliage affector", GetGuid(),
              active ? (wind ? "blows on" : "bends") : "leaves", m_iHandle, active ? "active" : "inactive");
}

Kovan_FoliageAffectorEntity::Kovan_FoliageAffectorEntity(uint32_t guid)
    : Kovan_FoliageInputEntity(guid, kKovanTypeFoliageAffector) {}

bool Kovan_FoliageAffectorEntity::HasServerRecord(uint32_t version) const {
  return version == kWrittenVersion;
}
bool Kovan_FoliageAffectorEntity::HasPoolRecord(uint32_t version) const { return version <= kWrittenVersion; }

Kovan_WindSourceEntity::Kovan_WindSourceEntity(uint32_t guid)
    : Kovan_FoliageInputEntity(guid, kKovanTypeWindSource) {}

void Kovan_WindSourceEntity::Read(Kovan_Stream& stream) {
  Kovan_FoliageInputEntity::Read(stream);
  // Done even when the base read stopped early on a stream error.
  SetInTypeList(true);
}

// Unlike the affector, which wants exactly version 2, a wind source also reads the server record
// of a later version, but not its pool record.
bool Kovan_WindSourceEntity::HasServerRecord(uint32_t version) const { return version > 1; }
bool Kovan_WindSourceEntity::HasPoolRecord(uint32_t version) const { return version <= kWrittenVersion; }

void Kovan_FoliageAffectorEntity_Create(uint32_t guid, Kovan_Stream& record) {
  Create<Kovan_FoliageAffectorEntity>(guid, record);
}

void Kovan_WindSourceEntity_Create(uint32_t guid, Kovan_Stream& record) {
  Create<Kovan_WindSourceEntity>(guid, record);
}

Kovan_FoliageInputEntity* Kovan_FoliageAffector_Find(uint32_t guid) { return FindIn(g_apxAffectors, guid); }
Kovan_FoliageInputEntity* Kovan_WindSource_Find(uint32_t guid) { return FindIn(g_apxWindSources, guid); }

void Kovan_FoliageInputs_Register() {
  Kovan_EntityCreators_SetServer(kKovanTypeFoliageAffector, &Kovan_FoliageAffectorEntity_Create);
  Kovan_EntityCreators_SetServer(kKovanTypeWindSource, &Kovan_WindSourceEntity_Create);
}

void Kovan_FoliageInputs_Unregister() {
  Kovan_EntityCreators_SetServer(kKovanTypeFoliageAffector, nullptr);
  Kovan_EntityCreators_SetServer(kKovanTypeWindSource, nullptr);
}
