/*
 * Writes the four entities of a small scripted scene into a chunk writer, and separately describes
 * a capsule placed relative to the scene's end. The entities find each other by id alone: the
 * attractor names the link and the walker, and the link names the attractor as its start and the
 * node as its end. Behaviour is kept as parameter blocks, serialised to bytes and embedded in the
 * node, link and attractor records. Two shared positions place everything, so the path, the
 * walker's start and the capsule move with them.
 */
#include "tools/sample/Kovan_SampleGamescene.h"

#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/characters/Kovan_AgentRecordWriter.h"
#include "tools/characters/Kovan_HumanRecordWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_GameAgentRecordWriter.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"
#include "tools/nav/Kovan_ParamsWriter.h"

namespace {

constexpr uint16_t kTypeGamesceneNode = 80;
constexpr uint16_t kTypeGamesceneLink = 81;
constexpr uint16_t kTypeAttractor = 82;
constexpr uint16_t kTypeCombatHuman = 0x802C;
constexpr int32_t kParamsNode = 2, kParamsLink = 3, kParamsAttractor = 4;
constexpr int32_t kNodeBehaviour = 7, kLinkBehaviour = 8, kAttractorBehaviour = 9;
// The soldiers' own node block and behaviour: he watches the node before he goes on.
constexpr int32_t kParamsNodeWatch = 1001, kNodeWatchBehaviour = 3015;
constexpr int32_t kExitTimeout = 1;
constexpr int32_t kLinkTimed = 2;
constexpr uint32_t kAgentActiveWithTick = 0x4 | 0x8;
constexpr uint32_t kDestructibleWithAgent = 0x1 | 0x8;
const Kovan_Vector3 kAttractorAt{-8.0f, 0.0f, 4.0f};
const Kovan_Vector3 kNodeAt{-8.0f, 0.0f, 5.0f};

Kovan_Bytes ParamsTree(const Kovan_ToolParams& block) {
  Kovan_ByteWriter out;
  Kovan_ParamsWriter_Tree(out, &block);
  return out.Bytes();
}

// Links and weights stay empty here: the attractor fills them in afterwards, while the end node
// relies on their absence to finish the scene.
Kovan_GamesceneNodeRecordDesc NodeAt(const Kovan_Vector3& position, const Kovan_ToolParams& params) {
  Kovan_GamesceneNodeRecordDesc node;
  node.m_xOriented.m_xNode.m_xPosition = position;
  node.m_xParams = ParamsTree(params);
  return node;
}

// The record is a complete node record with the attractor's own fields behind it, so it carries
// two parameter trees: the wait inside the node and the approach at the very end.
void AddAttractor(Kovan_ChunkWriter& chunks) {
  Kovan_ToolParams wait;
  wait.m_iKind = kParamsNode;
  wait.m_iType = kNodeBehaviour;
  wait.m_bWait = true;
  wait.m_iExitCondition = kExitTimeout;
  // Equal bounds leave no spread, so the hold is exactly 0.5 s.
  wait.m_fMinimumTime = wait.m_fMaximumTime = kKovanSampleGamesceneWait;
  Kovan_GamesceneNodeRecordDesc node = NodeAt(kAttractorAt, wait);
  node.m_xOriented.m_xNode.m_auLinks = {kKovanSampleGamesceneLink};
  node.m_afWeights = {1.0f};
  Kovan_ToolParams approach;
  approach.m_iKind = kParamsAttractor;
  approach.m_iType = kAttractorBehaviour;
  constexpr int32_t kAttractorVersion = 3;
  constexpr float kExactPoint = 0.0f;
  constexpr int32_t kSpecificTarget = 1;
  constexpr uint32_t kNobodyYet = 999;
  Kovan_ByteWriter out;
  // The order of these writes is the record's layout; a field added, dropped or resized shifts all
  // that follows it.
  out.I32(kAttractorVersion).Raw(Kovan_GamesceneNodeRecord_Bytes(node)).F32(kExactPoint);
  // This id must stay the one AddWalker registers its soldier under.
  out.I32(kSpecificTarget).U32(kKovanSampleGamesceneWalker).U32(kNobodyYet).I32(0);
  out.Raw(ParamsTree(approach));
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleGamesceneAttractor, kTypeAttractor, out.Bytes());
}

void AddLink(Kovan_ChunkWriter& chunks) {
  Kovan_GamesceneLinkRecordDesc link;
  link.m_xPath.m_uStartNode = kKovanSampleGamesceneAttractor;
  link.m_xPath.m_uEndNode = kKovanSampleGamesceneNode;
  link.m_xPath.m_axPoints = {kAttractorAt, kNodeAt};
  link.m_xPath.m_axMarkers = {{0.25f}, {0.5f}, {0.75f}};
  // The ends lie 1 m apart, so 0.5 s of travel gives a speed of 2 m/s below; the travel time must
  // not be zero, as it is the divisor.
  link.m_xTiming.m_fDuration = kKovanSampleGamesceneTravel;
  // The speed that covers the length in that time.
  link.m_xTiming.m_fSpeed = (kNodeAt - kAttractorAt).Length() / kKovanSampleGamesceneTravel;
  Kovan_ToolParams travel;
  travel.m_iKind = kParamsLink;
  travel.m_iType = kLinkBehaviour;
  travel.m_iMode = kLinkTimed;
  link.m_xParams = ParamsTree(travel);
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleGamesceneLink, kTypeGamesceneLink,
                        Kovan_GamesceneLinkRecord_Bytes(link));
}

void AddEndNode(Kovan_ChunkWriter& chunks) {
  Kovan_ToolParams watch;
  watch.m_iKind = kParamsNodeWatch;
  watch.m_iType = kNodeWatchBehaviour;
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleGamesceneNode, kTypeGamesceneNode,
                        Kovan_GamesceneNodeRecord_Bytes(NodeAt(kNodeAt, watch)));
}

void AddWalker(Kovan_ChunkWriter& chunks) {
  Kovan_ActorRecordDesc walker;
  Kovan_PhysicsRecordDesc& physics = walker.m_xServer.m_xPhysics;
  // He starts on the attractor's own point, so there is no distance to cover before the wait.
  physics.m_xPosition = kAttractorAt;
  physics.m_fHealth = physics.m_fMaxHealth = 100.0f;
  physics.m_uObjectFlags = kDestructibleWithAgent;
  // The same type tags the agent block here and the entity chunk below, so change both through the
  // constant.
  physics.m_xAgentBlock =
      Kovan_TypesAgentRecord_Write(kTypeCombatHuman, Kovan_AgentRecord_Write({6, kAgentActiveWithTick, {}}));
  walker.m_iAllegiance = 2;
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleGamesceneWalker, kTypeCombatHuman,
                        Kovan_CombatHumanRecord_Write(Kovan_HumanRecord_OnActor(walker)));
}

}  // namespace

// Up is negative y, so the capsule's axis runs from (-8, -1, 7.5) down to (-8, 0, 7.5) at floor
// level.
Kovan_ToolCapsule Kovan_SampleGamescene_MarkedSpot() {
  Kovan_ToolCapsule spot;
  spot.m_uKind = kKovanSampleMarkedSpotKind;
  spot.m_uId = kKovanSampleMarkedSpot;
  spot.m_fRadius = 0.3f;
  spot.m_xEndA = kNodeAt + kKovanSampleMarkedSpotOffset + Kovan_Vector3{0.0f, -1.0f, 0.0f};
  spot.m_xEndB = kNodeAt + kKovanSampleMarkedSpotOffset;
  return spot;
}

void Kovan_SampleGamescene_AddEntities(Kovan_ChunkWriter& chunks) {
  AddAttractor(chunks);
  AddLink(chunks);
  AddEndNode(chunks);
  AddWalker(chunks);
}
