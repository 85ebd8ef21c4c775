/*
 * Keeps placed spawn points reachable by guid and turns a spawn request into one soldier standing
 * at the point's place. A spawner enters the guid table in its constructor and leaves it in its
 * destructor; Read fills in the place and actor value that Spawn copies into the soldier's
 * description. Write emits the newest layout, while Read also takes older ones.
 */
#include "game/objects/BH_Spawner.h"

#include <new>

#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_Soldiers.h"

namespace {

constexpr uint32_t kRecordVersion = 1;
constexpr uint32_t kPointVersion = 3;

BH_GuidTable<BH_Spawner> g_xSpawners;

bool IsSpawnedType(uint16_t type) { return type == 0x802C || type == 0x8032 || type == kBHTypeSoldier; }

}  // namespace

BH_Spawner::BH_Spawner(uint32_t guid) : Kovan_ServerEntity(guid) {
  SetType(kBHTypeSpawner);
  SetInTypeList(true);
  RemoveFromUpdateList();
  g_xSpawners.Insert(this);
}

BH_Spawner::~BH_Spawner() { g_xSpawners.Remove(this); }

uint32_t BH_Spawner::Spawn(uint32_t categoryHash, uint32_t setHash, uint16_t type, uint32_t squad) {
  if (categoryHash == 0 || setHash == 0 || Kovan_PropertySet_Find(categoryHash, setHash) == nullptr ||
      !IsSpawnedType(type)) {
    return kKovanGuidNone;
  }
  BH_SoldierDesc soldierDesc;
  soldierDesc.m_uType = type;
  soldierDesc.m_uSpawner = GetGuid();
  soldierDesc.m_uCategoryHash = categoryHash;
  soldierDesc.m_uSetHash = setHash;
  // A squad passed in for type 0x8032 is dropped without failing the call.
  soldierDesc.m_uSquad = type == 0x8032 ? kKovanGuidNone : squad;
  soldierDesc.m_uActorValue = type == 0x8032 ? m_uActorValue : kKovanGuidNone;
  soldierDesc.m_xPosition = m_xPosition;
  soldierDesc.m_xOrientation = Kovan_Quaternion::FromMatrix33(m_xOrientation);
  return BH_Soldier_Create(soldierDesc);
}

void BH_Spawner::Read(Kovan_Stream& stream) {
  uint32_t version = 0, point = 0;
  float skipped = 0.0f;
  // The two versions vary independently: the outer one decides the actor value, the inner one the
  // extra float and the second guid.
  stream.ReadUInt32(version).ReadUInt32(point);
  Kovan_ServerEntity::Read(stream);
  stream.ReadVector3(m_xPosition);
  if (point == 1) stream.ReadFloat(skipped);
  stream.ReadUInt32(m_auLinked[0]);
  // Below version 3 the second guid stays 999. The fields carry no tags, so reading it there would
  // shift the matrix by four bytes.
  if (point >= kPointVersion) stream.ReadUInt32(m_auLinked[1]);
  stream.ReadMatrix33(m_xOrientation);
  if (version == kRecordVersion) stream.ReadUInt32(m_uActorValue);
}

void BH_Spawner::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kRecordVersion).WriteUInt32(kPointVersion);
  Kovan_ServerEntity::Write(stream);
  stream.WriteVector3(m_xPosition).WriteUInt32(m_auLinked[0]).WriteUInt32(m_auLinked[1]);
  stream.WriteMatrix33(m_xOrientation).WriteUInt32(m_uActorValue);
}

void BH_Spawner_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  auto* spawner = new (std::nothrow) BH_Spawner(guid);
  if (spawner != nullptr) spawner->Read(record);
}

BH_Spawner* BH_Spawner_Find(uint32_t guid) { return g_xSpawners.Find(guid); }

std::vector<BH_Spawner*> BH_Spawner_All() { return g_xSpawners.All(); }
