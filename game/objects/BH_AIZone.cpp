/*
 * Sorts the AI's points into level zones, tells which zone a position lies in, and switches the
 * objects inside a zone on or off. A zone made from a level record enters itself in a guid table,
 * and PostLoad then notes the guids of the points inside its shapes. Evaluate, HasPoint and Spawn
 * work from those noted lists, so they find nothing until the lists are built. SetContentsEnabled
 * walks the live tables instead, testing the content mask and the shapes for each object as it
 * goes. The population reaches the zones through a set of functions filled once.
 */
#include "game/objects/BH_AIZone.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>
#include <string>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/types/Kovan_EffectEmitterEntity.h"
#include "engine/world/types/Kovan_FacingPointEntity.h"
#include "engine/world/types/Kovan_GuidList.h"
#include "engine/world_types/Kovan_LightEntity.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"
#include "engine/world_types/Kovan_ShapeVolumeEntities.h"
#include "engine/world_types/Kovan_ShardEffect.h"
#include "game/objects/BH_InvestigationPoint.h"
#include "game/objects/BH_PopulationLink.h"
#include "game/objects/BH_Spawner.h"

namespace {

constexpr uint32_t kZoneVersion = 2;
constexpr uint32_t kMaskAll = 1u << 0;
constexpr uint32_t kMaskVolumes = 1u << 1;
constexpr uint32_t kMaskLights = 1u << 2;
constexpr uint32_t kMaskInvestigationPoints = 1u << 4;
constexpr uint32_t kMaskEmitters = 1u << 8;

// Indexed by BH_AIAreaKind, so the order has to follow that enum.
constexpr const char* kAreaNames[] = {"NONE ASSIGNED", "TIGHT CORRIDOR", "LARGE CORRIDOR",
                                      "SMALL ROOM",    "LARGE ROOM",     "OPEN SPACE"};

// The physics entities the content mask reaches, by type; actors only while alive.
struct PhysicsCategory {
  uint16_t m_uType;
  uint32_t m_uBit;
  bool m_bLivingOnly;
};
// A type missing from this table gets bit 0 from PhysicsCategoryBit and is passed over, even by a
// zone whose mask selects everything.
constexpr PhysicsCategory kPhysicsCategories[] = {
    {7, 1u << 3, false},      {21, 1u << 7, false},     {0x8005, 1u << 12, true},
    {0x8032, 1u << 13, true}, {0x802C, 1u << 14, true}, {0x8033, 1u << 15, true},
};

// The node types each node-kind content list holds; the spawner lists are filled from
// their own tables.
constexpr uint16_t kNodeContentTypes[kBHZoneContentCount] = {0, 0, 56, 0x8016, 0x802D, 0x8036, 0x8017, 0};

constexpr const char* kContentNames[kBHZoneContentCount] = {
    "spawners",      "spawn points",  "facing points", "patrol routes",
    "marker points", "plain markers", "event points",  "investigation points"};

// A negative data end means the length is unknown, so the reader gets the largest count as its
// limit instead of a negative one.
int64_t BytesLeft(const Kovan_Stream& stream) {
  const int64_t end = stream.GetDataEnd();
  return end < 0 ? std::numeric_limits<int64_t>::max() : end - stream.Tell();
}

// Bit 0 of the mask stands in for each category bit. Mask 0x4 selects lights but not volumes, mask
// 0x1 selects both, and mask 0 selects nothing.
bool Selected(uint32_t mask, uint32_t bit) { return (mask & (kMaskAll | bit)) != 0; }

// Returns 0 for a type outside the table and for a dead actor. Callers must test for 0 before
// calling Selected, because a mask with bit 0 set would accept a zero bit too.
uint32_t PhysicsCategoryBit(const Kovan_PhysicsServerEntity& entity) {
  for (const PhysicsCategory& category : kPhysicsCategories) {
    if (category.m_uType != entity.GetType()) continue;
    return category.m_bLivingOnly && entity.GetHealth() <= 0.0f ? 0 : category.m_uBit;
  }
  return 0;
}

// Where a placed engine object the mask selects stands (lights under bit 2, effect
// emitters under bit 8); false for any other object or one the mask leaves out.
bool SelectedPlacedPosition(const Kovan_Entity& entity, uint32_t mask, Kovan_Vector3* position) {
  if (entity.GetType() == kKovanTypeLight && Selected(mask, kMaskLights)) {
    *position = static_cast<const Kovan_LightEntity&>(entity).GetRecord().m_xPosition;
    return true;
  }
  if (entity.GetType() == kKovanTypeShardEffect && Selected(mask, kMaskLights)) {
    *position = static_cast<const Kovan_ShardEffectEntity&>(entity).GetRecord().m_xPosition;
    return true;
  }
  if (entity.GetType() == kKovanTypeEffectEmitter && Selected(mask, kMaskEmitters)) {
    *position = static_cast<const Kovan_EffectEmitterEntity&>(entity).GetPosition();
    return true;
  }
  return false;
}

// The hurt and flag volumes (and the shape volumes and triggers of their engine types)
// whose shapes are placed, not the volumes themselves.
const Kovan_VolumeShapeList* SelectedVolumeShapes(const Kovan_Entity& entity, uint32_t mask) {
  if (!Selected(mask, kMaskVolumes)) return nullptr;
  // The type number alone does not prove the C++ class, so the cast is checked and an entity of
  // another class yields null. Null therefore means left out by the mask, another type or another
  // class.
  if (entity.GetType() == kKovanTypeShapeVolume) {
    const auto* volume = dynamic_cast<const Kovan_ShapeVolumeEntity*>(&entity);
    return volume != nullptr ? &volume->GetShapes() : nullptr;
  }
  if (entity.GetType() == kKovanTypeShapeTrigger) {
    const auto* trigger = dynamic_cast<const Kovan_ShapeTriggerEntity*>(&entity);
    return trigger != nullptr ? &trigger->GetShapes() : nullptr;
  }
  return nullptr;
}

Kovan_Vector3 ShapeCentre(const Kovan_VolumeShape& shape) {
  Kovan_Bounds bounds;
  shape.GetBounds(&bounds);
  // The middle of the shape's bounds: a shape from x 2 to x 6 is judged at x 4, however far its
  // edges reach.
  return {0.5f * (bounds.minX + bounds.maxX), 0.5f * (bounds.minY + bounds.maxY), 0.5f * (bounds.minZ + bounds.maxZ)};
}

bool UsableZone(const BH_AIZone* zone) { return zone != nullptr && zone->IsActive(); }

}  // namespace

// A kind past the table, such as 6, gives an empty name instead of reading beyond the array; the
// kind comes straight from the level record.
const char* BH_AIAreaKind_Name(uint32_t kind) { return kind < std::size(kAreaNames) ? kAreaNames[kind] : ""; }

// Built on the first call, so a caller needs no set-up step before using it.
Kovan_GuidTable<BH_AIZone>& BH_AIZone_Table() {
  static Kovan_GuidTable<BH_AIZone> table;
  return table;
}

BH_AIZone::BH_AIZone(uint32_t guid) : Kovan_WithoutMemoryRecord(guid) {
  SetType(kBHTypeAIZone);
  RemoveFromUpdateList();
  RemoveFromTypeList();
  // The table holds a plain pointer, which the destructor takes out again. Lookups by guid and
  // searches by position both go through this table.
  BH_AIZone_Table().Insert(this);
}

BH_AIZone::~BH_AIZone() { BH_AIZone_Table().Remove(this); }

// Reads versions 0 to 2. Each early return leaves the later fields as they were, so on a new zone
// the area kind stays large room and the mask stays 0, which selects nothing.
void BH_AIZone::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  Kovan_ServerEntity::Read(stream);
  // The server record comes before this test, so a zone of a newer version still has its base
  // fields filled.
  if (version > kZoneVersion) return;
  stream.ReadVector3(m_xPosition).ReadInt32(m_iValue);
  if (version == 0) {
    // In version 0 the value is the box count. The sign is tested before the cast, since -1 would
    // turn into 4294967295 boxes. The bytes left go along as a limit for the reader.
    if (m_iValue < 0 || !m_xShapes.ReadBoxes(stream, static_cast<uint32_t>(m_iValue), BytesLeft(stream))) {
      Kovan_Console_PrintfA("AI zone %u: %d boxes refused\n", GetGuid(), m_iValue);
      return;
    }
  } else if (m_xShapes.Read(stream, BytesLeft(stream), GetGuid()) != Kovan_ShapeListRead::kRead) {
    return;
  }
  ReadLinks(stream);
  stream.ReadUInt32(m_uAreaKind);
  // A version 1 record ends before the mask, which then keeps its default.
  if (version == kZoneVersion) stream.ReadUInt32(m_uContentMask);
}

// A zone has room for six neighbours: the rest are read past.
void BH_AIZone::ReadLinks(Kovan_Stream& stream) {
  uint32_t count = 0;
  // Cleared first so that a second read replaces the neighbours instead of adding to them.
  m_auLinks.clear();
  const Kovan_GuidListRead read = Kovan_GuidList_Read(stream, &m_auLinks, kBHZoneMaxLinks, &count);
  if (read == Kovan_GuidListRead::kRefused) {
    Kovan_Console_PrintfA("AI zone %u: %u linked zones refused\n", GetGuid(), static_cast<unsigned>(count));
  } else if (read == Kovan_GuidListRead::kCut) {
    Kovan_Console_PrintfA("AI zone %u: %u linked zones cut to %u\n", GetGuid(), static_cast<unsigned>(count),
                          static_cast<unsigned>(kBHZoneMaxLinks));
  }
}

// The output is in the version 2 layout whatever version was read, and the order of fields must
// match Read. A zone read from version 0 writes its old box count as the plain value.
void BH_AIZone::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kZoneVersion);
  Kovan_ServerEntity::Write(stream);
  stream.WriteVector3(m_xPosition).WriteInt32(m_iValue);
  m_xShapes.Write(stream);
  Kovan_GuidList_Write(stream, m_auLinks);
  stream.WriteUInt32(m_uAreaKind).WriteUInt32(m_uContentMask);
}

// The run's log names each zone's contents once they are known.
void BH_AIZone::PostLoad() {
  Kovan_ServerEntity::PostLoad();
  // The points must already exist when this runs, since the lists are filled from their tables; a
  // point made later stays out until the lists are built again.
  BuildContentLists();
  std::string counts;
  for (int32_t list = 0; list < kBHZoneContentCount; ++list) {
    counts +=
        (list == 0 ? "" : ", ") + std::to_string(m_aauContents[list].size()) + " " + kContentNames[list];
  }
  std::printf("objects: AI zone %u (%s) holds %s\n", GetGuid(), BH_AIAreaKind_Name(m_uAreaKind),
              counts.c_str());
}

// Stores guids, not pointers, so a listed point may be gone when it is used and has to be looked
// up again. Zones may overlap, and a point inside two of them is listed in both.
void BH_AIZone::BuildContentLists() {
  for (std::vector<uint32_t>& list : m_aauContents) list.clear();
  Kovan_NodeTable().ForEach([&](Kovan_NodeEntity& node) {
    for (int32_t list = 0; list < kBHZoneContentCount; ++list) {
      // A zero type marks a list that is filled further down from its own table; without this test
      // a node of type 0 would land in those lists.
      if (kNodeContentTypes[list] != 0 && node.GetType() == kNodeContentTypes[list] &&
          ContainsPoint(node.GetPosition())) {
        m_aauContents[list].push_back(node.GetGuid());
      }
    }
  });
  BH_InvestigationPoint_Table().ForEach([&](BH_InvestigationPoint& point) {
    if (ContainsPoint(point.GetPosition()))
      m_aauContents[kBHZoneInvestigationPoints].push_back(point.GetGuid());
  });
  for (const BH_Spawner* spawner : BH_Spawner_All()) {
    if (ContainsPoint(spawner->GetPosition())) m_aauContents[kBHZoneSpawners].push_back(spawner->GetGuid());
  }
  for (const BH_AISpawnPoint* point : BH_AISpawnPoint_All()) {
    if (ContainsPoint(point->GetPosition())) m_aauContents[kBHZoneSpawnPoints].push_back(point->GetGuid());
  }
}

// Keeps the points that share the best weight so far and draws one at the end. With weights 0.5,
// 0.8 and 0.8 the second clears the first, the third joins the second, and the draw picks index 0
// or 1.
void BH_AIZone::Evaluate(const BH_SpawnQuery* query, float* weight, uint32_t* pointGuid) {
  float best = 0.0f;
  std::vector<uint32_t> tied;
  for (uint32_t guid : m_aauContents[kBHZoneSpawnPoints]) {
    BH_AISpawnPoint* point = BH_AISpawnPoint_Find(guid);
    // The guid was noted when the lists were built; a point that has since gone is skipped.
    if (point == nullptr) continue;
    float suits = 0.0f;
    uint32_t answered = kKovanGuidNone;
    point->Evaluate(query, &suits, &answered);
    // The best starts at 0, so a negative weight drops out here, while a weight of 0 stays in
    // until a better one turns up. The answered guid is not used; the listed guid is returned.
    if (suits < best) continue;
    if (suits > best) tied.clear();
    best = suits;
    BH_Spawn_KeepTie(&tied, guid);
  }
  *weight = 0.0f;
  *pointGuid = kKovanGuidNone;
  // With nothing kept the outputs hold weight 0 and no point. Weight 0 together with a real guid
  // means that points exist but none scored higher.
  if (tied.empty()) return;
  *weight = best;
  *pointGuid = tied[static_cast<size_t>(Kovan_Random_IntInRange(0, static_cast<int32_t>(tied.size()) - 1))];
}

bool BH_AIZone::HasPoint(uint32_t pointGuid) {
  const std::vector<uint32_t>& points = m_aauContents[kBHZoneSpawnPoints];
  return std::find(points.begin(), points.end(), pointGuid) != points.end();
}

// Spawns only through a point on this zone's list that still exists; otherwise the answer is the
// no-guid value, the same as for a missing point.
uint32_t BH_AIZone::Spawn(uint32_t pointGuid, const BH_SpawnRequest* request) {
  BH_AISpawnPoint* point = HasPoint(pointGuid) ? BH_AISpawnPoint_Find(pointGuid) : nullptr;
  return point != nullptr ? point->Spawn(pointGuid, request) : kKovanGuidNone;
}

// A volume is inside only when the centre of every one of its shapes is.
bool BH_AIZone::Reaches(const Kovan_Entity& entity) const {
  if (const Kovan_VolumeShapeList* shapes = SelectedVolumeShapes(entity, m_uContentMask)) {
    // One centre outside settles it. A volume without shapes passes the loop and counts as inside.
    for (uint32_t i = 0; i < shapes->GetCount(); ++i) {
      if (!ContainsPoint(ShapeCentre(*shapes->GetShape(i)))) return false;
    }
    return true;
  }
  // Filled only when the call below returns true, so the order of the two tests matters.
  Kovan_Vector3 position;
  return SelectedPlacedPosition(entity, m_uContentMask, &position) &&
         ContainsPoint(position);
}

// One message is reused for all receivers: the destination is rewritten before each call, and
// HandleMessage is called directly, not queued. The three walks cover physics entities, placed
// server entities and investigation points, whose category tests do not overlap. If no message can
// be allocated, nothing is switched.
void BH_AIZone::SetContentsEnabled(bool enable) {
  Kovan_Message* message =
      Kovan_Message_Alloc(enable ? kKovanMsgEnable : kKovanMsgDisable, 0, GetType(), nullptr);
  if (message == nullptr) return;
  message->m_uSource = GetGuid();
  for (typename Kovan_PhysicsEntityMap::Iterator it(Kovan_PhysicsEntity_GetTable(), true);
       it.Current() != nullptr; it.Next()) {
    Kovan_PhysicsServerEntity& entity = *it.Current();
    const uint32_t bit = PhysicsCategoryBit(entity);
    // The test for 0 comes first because a mask with bit 0 set would otherwise accept dead actors
    // and unlisted types.
    if (bit != 0 && Selected(m_uContentMask, bit) && ContainsPoint(entity.GetPosition())) {
      message->m_uDestination = entity.GetGuid();
      entity.HandleMessage(message);
    }
  }
  Kovan_EntityTypeList::Walk placed(Kovan_Entity_GetTables().m_xServerList);
  for (Kovan_Entity* entity = placed.Next(); entity != nullptr; entity = placed.Next()) {
    if (!entity->IsDeleted() && Reaches(*entity)) {
      message->m_uDestination = entity->GetGuid();
      entity->HandleMessage(message);
    }
  }
  if (Selected(m_uContentMask, kMaskInvestigationPoints)) {
    BH_InvestigationPoint_Table().ForEach([&](BH_InvestigationPoint& point) {
      // Returning from the lambda only moves on to the next point.
      if (!ContainsPoint(point.GetPosition())) return;
      message->m_uDestination = point.GetGuid();
      point.HandleMessage(message);
    });
  }
  // Freed after the last walk, since each receiver is handed this same message.
  Kovan_Message_Free(message);
}

// The two zone messages end here and report as handled even when nothing inside was selected;
// others, and null, go on to the base class.
bool BH_AIZone::HandleMessage(Kovan_Message* message) {
  if (message != nullptr &&
      (message->m_uId == kBHMsgZoneContentsOn || message->m_uId == kBHMsgZoneContentsOff)) {
    SetContentsEnabled(message->m_uId == kBHMsgZoneContentsOn);
    return true;
  }
  return Kovan_ServerEntity::HandleMessage(message);
}

// The caller's last known zone makes a good hint: where zones overlap, it wins as long as it still
// contains the point. Its neighbours are tried one step deep, and not at all when the hint is
// missing or inactive.
BH_AIZone* BH_AIZone_FindContaining(const Kovan_Vector3& point, uint32_t hintGuid) {
  BH_AIZone* hint = BH_AIZone_Table().Find(hintGuid);
  if (UsableZone(hint)) {
    if (hint->ContainsPoint(point)) return hint;
    for (uint32_t guid : hint->GetLinkedZones()) {
      BH_AIZone* linked = BH_AIZone_Table().Find(guid);
      if (UsableZone(linked) && linked->ContainsPoint(point)) return linked;
    }
  }
  BH_AIZone* found = nullptr;
  BH_AIZone_Table().ForEach([&](BH_AIZone& zone) {
    // ForEach runs on after a match, so the null test keeps the first zone and spares the later
    // ones the shape test.
    if (found == nullptr && zone.IsActive() && zone.ContainsPoint(point)) found = &zone;
  });
  return found;
}

void BH_AIZone_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  auto* zone = new (std::nothrow) BH_AIZone(guid);
  // The constructor has already entered the zone in the table, so the pointer need not be kept. If
  // the allocation fails, the record is left unread.
  if (zone != nullptr) zone->Read(record);
}

// Filled by the lambda on the first call and shared from then on.
const BH_PopulationLink& BH_AIZone_PopulationLink() {
  static const BH_PopulationLink link = [] {
    BH_PopulationLink zones;
    // The zone pointer converts to its spawn query base, and a null stays null in that conversion.
    zones.findZoneQuery = [](uint32_t guid) -> BH_SpawnPointQuery* { return BH_AIZone_Table().Find(guid); };
    zones.zoneTableAcceptsNone = [] { return BH_AIZone_Table().Find(kKovanGuidNone) != nullptr; };
    zones.zoneSpawners = [](uint32_t guid, uint32_t* guids, int32_t capacity) {
      const BH_AIZone* zone = BH_AIZone_Table().Find(guid);
      if (zone == nullptr) return 0;
      const std::vector<uint32_t>& spawners = zone->GetContents(kBHZoneSpawners);
      // Copies no more than the caller's array holds and returns the number copied: 6 spawners
      // with room for 4 give the first 4 and the answer 4.
      const int32_t count = std::min(capacity, static_cast<int32_t>(spawners.size()));
      std::copy_n(spawners.begin(), count, guids);
      return count;
    };
    zones.findContainingZone = [](const Kovan_Vector3& point, uint32_t hint) {
      const BH_AIZone* zone = BH_AIZone_FindContaining(point, hint);
      return zone != nullptr ? zone->GetGuid() : kKovanGuidNone;
    };
    return zones;
  }();
  return link;
}
