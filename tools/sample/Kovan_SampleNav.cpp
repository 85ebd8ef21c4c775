#include "tools/sample/Kovan_SampleNav.h"

#include "engine/core/Kovan_Hash.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_GameRecordWriter.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"
#include "tools/render/Kovan_RenderSample.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

namespace {

constexpr uint16_t kTypeNode = 53;
constexpr uint16_t kTypeFacingPoint = 56;
constexpr uint16_t kTypeTimedPath = 64;
constexpr uint16_t kTypePathMover = 21;
constexpr uint16_t kTypePatrolNode = 0x8015;
constexpr uint16_t kTypePatrolRoute = 0x8016;
constexpr uint16_t kTypeAIZone = 0x8029;
constexpr uint16_t kTypeMarkerPoint = 0x802D;
constexpr uint16_t kTypeInvestigationPoint = 0x804E;
constexpr uint16_t kTypeObjectivePoint = 0x8035;
constexpr uint32_t kFirstPatrolNode = kKovanSamplePatrolGuid + 1;
constexpr uint32_t kMarkerGuid = 100321;
constexpr uint32_t kFacingGuid = 100322;
constexpr uint32_t kFirstLiftNode = 100340;
constexpr uint32_t kNodeStops = 1;  // flag bit 0: the lift stops here
constexpr uint32_t kNodeListed = 0x2000;
constexpr uint32_t kMoverMoving = 0x80;
constexpr uint32_t kPhysicsHasModel = 0x400;
constexpr uint32_t kLargeRoom = 4;
constexpr uint32_t kContentsAll = 1;

void AddZone(Kovan_ChunkWriter& chunks, uint32_t guid, float z, uint32_t linked) {
  Kovan_ShapeDesc half;
  half.m_xBox = {-12.0f, 12.0f, -2.0f, 8.0f, z - 10.0f, z + 10.0f};
  Kovan_AIZoneRecordDesc zone;
  zone.m_xPosition = {0.0f, 0.0f, z};
  zone.m_xShapes = Kovan_ShapeList_Write({half}, 1, false);
  zone.m_auLinks = {linked};
  zone.m_uAreaKind = kLargeRoom;
  zone.m_uContentMask = kContentsAll;
  Kovan_EntityChunk_Add(chunks, 0, guid, kTypeAIZone, Kovan_AIZoneRecord_Bytes(zone));
}

void AddPatrol(Kovan_ChunkWriter& chunks) {
  const Kovan_Vector3 stops[] = {{-5.0f, 0.0f, 4.0f}, {5.0f, 0.0f, 4.0f}, {5.0f, 0.0f, 14.0f}};
  Kovan_PatrolRouteRecordDesc route;
  route.m_xSelector.m_xNode.m_xPosition = stops[0];
  for (uint32_t i = 0; i < 3; ++i) {
    Kovan_PatrolNodeRecordDesc node;
    node.m_uOrder = i + 1;
    node.m_xOriented.m_xNode.m_xPosition = stops[i];
    Kovan_EntityChunk_Add(chunks, 0, kFirstPatrolNode + i, kTypePatrolNode,
                          Kovan_PatrolNodeRecord_Bytes(node));
    route.m_xSelector.m_auCandidates.push_back(kFirstPatrolNode + i);
  }
  Kovan_EntityChunk_Add(chunks, 0, kKovanSamplePatrolGuid, kTypePatrolRoute,
                        Kovan_PatrolRouteRecord_Bytes(route));
}

void AddPoints(Kovan_ChunkWriter& chunks) {
  Kovan_InvestigationPointRecordDesc point;
  point.m_xPosition = {-4.0f, 0.0f, 16.0f};
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleInvestigationGuid, kTypeInvestigationPoint,
                        Kovan_InvestigationPointRecord_Bytes(point));
  Kovan_NodeRecordDesc marker;
  marker.m_xPosition = {0.0f, 0.0f, 2.0f};
  Kovan_EntityChunk_Add(chunks, 0, kMarkerGuid, kTypeMarkerPoint,
                        Kovan_MarkerPointRecord_Bytes(marker, kKovanSampleInvestigationGuid));
  Kovan_FacingPointRecordDesc facing;
  facing.m_xOriented.m_xNode.m_xPosition = {-6.0f, 0.0f, 10.0f};
  Kovan_EntityChunk_Add(chunks, 0, kFacingGuid, kTypeFacingPoint, Kovan_FacingPointRecord_Bytes(facing));
}

// Beside each spawn point (x 2 and 8, z 9), inside the hall before its back wall (z 10)
// where a soldier can walk to them, over 8 m from the player's start (7, 1.9), the large
// room's least distance; turned half round to face back down the hall toward it.
void AddCoverPoints(Kovan_ChunkWriter& chunks) {
  const Kovan_Vector3 places[] = {{1.0f, 0.0f, 9.3f}, {11.8f, 0.0f, 8.6f}};
  for (uint32_t i = 0; i < 2; ++i) {
    Kovan_ObjectivePointRecordDesc cover;
    cover.m_xFacing.m_xOriented.m_xNode.m_xPosition = places[i];
    cover.m_xFacing.m_xOriented.m_xOrientation = {0.0f, 1.0f, 0.0f, 0.0f};
    Kovan_EntityChunk_Add(chunks, 0, kKovanSampleCoverPointGuid + i, kTypeObjectivePoint,
                          Kovan_ObjectivePointRecord_Bytes(cover));
  }
}

// The lift's shaft at the hall's side, half a unit before the back wall (z = 10): the car is
// two flat quads, and in the wall's plane its faces and the wall's would fight for the same
// depths (a speckle of both at the wall's foot).
constexpr float kShaftX = 10.0f, kShaftZ = 9.5f;

// The shaft: ground, first floor (the walls' top) and roof; a marker at each path's middle.
// The lift stops at the ground and the roof and passes the first floor. y grows downward,
// so the floors above the ground lie at negative heights.
void AddLiftPaths(Kovan_ChunkWriter& chunks) {
  const float heights[] = {0.0f, -4.0f, -8.0f};
  for (uint32_t i = 0; i < 3; ++i) {
    Kovan_NodeRecordDesc node;
    node.m_uFlags = i == 1 ? kNodeListed : kNodeListed | kNodeStops;
    node.m_xPosition = {kShaftX, heights[i], kShaftZ};
    if (i < 2) node.m_auLinks = {kKovanSampleLiftPathGuid + i};
    Kovan_EntityChunk_Add(chunks, 0, kFirstLiftNode + i, kTypeNode, Kovan_NodeRecord_Bytes(node));
  }
  for (uint32_t i = 0; i < 2; ++i) {
    Kovan_TimedPathRecordDesc path;
    path.m_xPath.m_uStartNode = kFirstLiftNode + i;
    path.m_xPath.m_uEndNode = kFirstLiftNode + i + 1;
    path.m_xPath.m_axPoints = {{kShaftX, heights[i], kShaftZ}, {kShaftX, heights[i + 1], kShaftZ}};
    path.m_xPath.m_axMarkers = {{2.0f, 0xFFFF, 0}};
    path.m_xTiming.m_fSpeed = 2.0f;
    path.m_xTiming.m_fDuration = 2.0f;
    Kovan_EntityChunk_Add(chunks, 0, kKovanSampleLiftPathGuid + i, kTypeTimedPath,
                          Kovan_TimedPathRecord_Bytes(path));
  }
}

// The lift (the two-bone model the hall's figure shows) on its way up from the ground when
// the level starts.
void AddLift(Kovan_ChunkWriter& chunks) {
  Kovan_PathMoverRecordDesc mover;
  mover.m_uFlags = kMoverMoving;
  mover.m_uPath = kKovanSampleLiftPathGuid;
  Kovan_ServerObjectRecordDesc server;
  server.m_xPhysics.m_xPosition = {kShaftX, 0.0f, kShaftZ};
  server.m_xPhysics.m_uModelId = Kovan_Hash_NameNoCase(kKovanSampleTwoBonesModel);
  server.m_xPhysics.m_uPhysicsFlags = kPhysicsHasModel;
  server.m_xPhysics.m_fHealth = 100.0f;
  server.m_xPhysics.m_fMaxHealth = 100.0f;
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleLiftGuid, kTypePathMover, Kovan_GamePathMoverRecord_Write(mover, server));
}

}  // namespace

void Kovan_SampleNav_AddEntities(Kovan_ChunkWriter& chunks) {
  AddPatrol(chunks);
  AddPoints(chunks);
  AddCoverPoints(chunks);
  AddLiftPaths(chunks);
  AddLift(chunks);
  // Last: the zones' content lists are built after loading, over what is placed.
  AddZone(chunks, kKovanSampleNearZoneGuid, 5.0f, kKovanSampleFarZoneGuid);
  AddZone(chunks, kKovanSampleFarZoneGuid, 25.0f, kKovanSampleNearZoneGuid);
}
