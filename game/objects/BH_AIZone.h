#pragma once
// BH_AIZone (0x8029): a volume that divides the level into areas for the AI. It knows its
// shape, the kind of space it encloses, up to six neighbouring zones, and (built after
// loading) which AI-relevant points lie inside it. Squads, investigation points and the
// AI find the zone of a point through BH_AIZone_FindContaining and use its contents;
// messages 0x8027/0x8028 enable or disable the objects inside of the categories the
// content mask selects (bit 0: all; bit 1 shape volumes and triggers, types 32 and 78,
// inside when all their shapes' centres are; bit 2 lights and shard effects, 3 physics
// objects, 4 investigation points, 7 path movers, 8 effect emitters, 12-15 living actors
// of 0x8005, 0x8032, 0x802C, 0x8033). A zone is also a
// spawn source over the spawn points inside it, and the zones answer the population's
// zone questions (BH_AIZone_PopulationLink).
//
// Record (version 2): version; server record; position; value (version 0: the box
// count N, then N oriented boxes; 1/2: a shape list record); link count (more than six
// are cut to six, logged) and guids; area kind; version 2: content mask. Other versions
// stop after the server record.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/world/entity/Kovan_ServerEntity.h"
#include "engine/world/types/Kovan_GuidTable.h"
#include "engine/world/types/Kovan_StartableEntity.h"
#include "engine/world_types/Kovan_VolumeShapeList.h"
#include "game/objects/BH_SpawnPoint.h"

inline constexpr uint16_t kBHTypeAIZone = 0x8029;
inline constexpr uint16_t kBHMsgZoneContentsOn = 0x8027;
inline constexpr uint16_t kBHMsgZoneContentsOff = 0x8028;
inline constexpr uint32_t kBHZoneMaxLinks = 6;

enum BH_AIAreaKind : uint32_t {
  kBHAreaNone = 0,
  kBHAreaTightCorridor = 1,
  kBHAreaLargeCorridor = 2,
  kBHAreaSmallRoom = 3,
  kBHAreaLargeRoom = 4,
  kBHAreaOpenSpace = 5,
};
const char* BH_AIAreaKind_Name(uint32_t kind);

// The content lists, each of one kind of point in the order of that kind's table.
enum BH_ZoneContent : int32_t {
  kBHZoneSpawners,
  kBHZoneSpawnPoints,
  kBHZoneFacingPoints,
  kBHZonePatrolRoutes,
  kBHZoneMarkerPoints,
  kBHZonePlainMarkers,
  kBHZoneEventPoints,
  kBHZoneInvestigationPoints,
  kBHZoneContentCount,
};

struct BH_PopulationLink;

class BH_AIZone : public Kovan_WithoutMemoryRecord<Kovan_ServerEntity>, public BH_SpawnPointQuery {
 public:
  explicit BH_AIZone(uint32_t guid);
  ~BH_AIZone() override;

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void PostLoad() override;
  bool IsNetworked() const override { return false; }
  bool IsSaveable() const override { return true; }

  virtual bool ContainsPoint(const Kovan_Vector3& point) const { return m_xShapes.ContainsPoint(point); }
  // Message 3 or 4, handed at once to every selected object inside.
  void SetContentsEnabled(bool enable);
  void BuildContentLists();

  // Over the contained spawn points that still exist: the best weight, one of the points
  // of equal best weight (0 included) drawn uniformly; weight 0 and 999 with none.
  void Evaluate(const BH_SpawnQuery* query, float* weight, uint32_t* pointGuid) override;
  bool HasPoint(uint32_t pointGuid) override;
  uint32_t Spawn(uint32_t pointGuid, const BH_SpawnRequest* request) override;

  const std::vector<uint32_t>& GetContents(BH_ZoneContent list) const { return m_aauContents[list]; }
  const std::vector<uint32_t>& GetLinkedZones() const { return m_auLinks; }
  uint32_t GetAreaKind() const { return m_uAreaKind; }
  uint32_t GetContentMask() const { return m_uContentMask; }
  const Kovan_Vector3& GetPosition() const { return m_xPosition; }
  Kovan_VolumeShapeList& GetShapes() { return m_xShapes; }

 private:
  void ReadLinks(Kovan_Stream& stream);
  // Whether the content mask selects the placed entity and it stands inside.
  bool Reaches(const Kovan_Entity& entity) const;

  Kovan_VolumeShapeList m_xShapes;
  int32_t m_iValue = 0;
  Kovan_Vector3 m_xPosition;
  uint32_t m_uAreaKind = kBHAreaLargeRoom;
  uint32_t m_uContentMask = 0;
  std::vector<uint32_t> m_auLinks;
  std::array<std::vector<uint32_t>, kBHZoneContentCount> m_aauContents;
};

Kovan_GuidTable<BH_AIZone>& BH_AIZone_Table();
// The hinted zone (when active and containing the point), then its linked zones in
// record order, then every active zone in table order; null when none contains it.
BH_AIZone* BH_AIZone_FindContaining(const Kovan_Vector3& point, uint32_t hintGuid);
void BH_AIZone_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
// The population's zone entries: a zone as a spawn source, whether the table answers
// 999, a zone's spawners, the zone containing a point. The rest stay empty.
const BH_PopulationLink& BH_AIZone_PopulationLink();
