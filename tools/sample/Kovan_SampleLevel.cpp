#include "tools/sample/Kovan_SampleLevel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/render/lighting/Kovan_PC_EnvVisibility.h"
#include "engine/render/lighting/Kovan_PC_EnvironmentGeometry.h"
#include "engine/render/lighting/Kovan_PC_FlatEnvironment.h"
#include "engine/render/lighting/Kovan_PC_MaterialResponse.h"
#include "tools/anim/Kovan_AnimChunkWriter.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/characters/Kovan_AgentRecordWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_GameAgentRecordWriter.h"
#include "tools/chunks/Kovan_GameChunkWriter.h"
#include "tools/chunks/Kovan_GamePropertyWriter.h"
#include "tools/chunks/Kovan_GameRecordWriter.h"
#include "tools/render/Kovan_RenderChunkWriter.h"
#include "tools/render/Kovan_RenderSample.h"
#include "tools/sample/Kovan_SampleHumanTables.h"
#include "tools/sample/Kovan_SampleItems.h"
#include "tools/sample/Kovan_SampleWeather.h"

namespace {

constexpr uint32_t kEnvironmentSubKind = 11;
constexpr int32_t kEnvironmentVersion = 6;
constexpr uint32_t kEnvironmentFlags = 0x3;  // present, packed layout
// One texture repeat every two units.
constexpr float kUvPerUnit = 0.5f;

// A rectangle of unit tiles: from its corner along `across` for `width` tiles and along
// `up` for `height` tiles. Its front, the side drawn, is the one `across` x `up` points to.
struct Panel {
  float m_afCorner[3];
  float m_afAcross[3];
  float m_afUp[3];
  uint32_t m_uWidth, m_uHeight;
  uint32_t m_uMaterial;
  uint32_t m_uModule;
};

// y grows downwards: walls and panes go up along -y from the floor at 0.
constexpr float kX[3] = {1, 0, 0}, kY[3] = {0, -1, 0}, kZ[3] = {0, 0, 1}, kBackZ[3] = {0, 0, -1};

// The hall spans x 0..10 (module 0), the store x 10..20 (module 1); both 4 high and 10 deep.
const Panel kPanels[] = {
    {{0, 0, 0}, {kX[0], kX[1], kX[2]}, {kZ[0], kZ[1], kZ[2]}, 10, 10, kKovanSampleStoneMaterial, 0},
    {{0, 0, 10}, {kX[0], kX[1], kX[2]}, {kY[0], kY[1], kY[2]}, 10, 4, kKovanSamplePlasterMaterial, 0},
    {{0, 0, 0}, {kZ[0], kZ[1], kZ[2]}, {kY[0], kY[1], kY[2]}, 10, 4, kKovanSamplePlasterMaterial, 0},
    {{10, 0, 0}, {kX[0], kX[1], kX[2]}, {kZ[0], kZ[1], kZ[2]}, 10, 10, kKovanSampleStoneMaterial, 1},
    {{10, 0, 10}, {kX[0], kX[1], kX[2]}, {kY[0], kY[1], kY[2]}, 10, 4, kKovanSamplePlasterMaterial, 1},
    {{20, 0, 10}, {kBackZ[0], kBackZ[1], kBackZ[2]}, {kY[0], kY[1], kY[2]}, 10, 4, kKovanSamplePlasterMaterial, 1},
    {{12, 0, 5}, {kX[0], kX[1], kX[2]}, {kY[0], kY[1], kY[2]}, 4, 3, kKovanSampleGlassMaterial, 1},
    // The hall's pool, a hair above the floor, with the floor a unit "below" it for its murk.
    {{6, -0.02f, 6}, {kX[0], kX[1], kX[2]}, {kZ[0], kZ[1], kZ[2]}, 3, 3, kKovanSampleWaterMaterial, 0},
    {{kKovanSampleLampPanel[0], kKovanSampleLampPanel[1], kKovanSampleLampPanel[2]},
     {kX[0], kX[1], kX[2]},
     {kY[0], kY[1], kY[2]},
     static_cast<uint32_t>(kKovanSampleLampPanelSize),
     static_cast<uint32_t>(kKovanSampleLampPanelSize),
     kKovanSampleLampMaterial,
     0},
};

void AddVertex(Kovan_Bytes& vertices, const Panel& panel, float along, float up) {
  uint8_t vertex[kKovanEnvVertexBytes] = {};
  float position[3];
  for (int32_t axis = 0; axis < 3; ++axis)
    position[axis] = panel.m_afCorner[axis] + panel.m_afAcross[axis] * along + panel.m_afUp[axis] * up;
  const float uv[2] = {along * kUvPerUnit, up * kUvPerUnit};
  const float* a = panel.m_afAcross;
  const float* b = panel.m_afUp;
  const float normal[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  std::memcpy(vertex, position, sizeof(position));
  std::memcpy(vertex + kKovanMaterialResponseNormalOffset, normal, sizeof(normal));
  std::memcpy(vertex + kKovanEnvVertexUvOffset, uv, sizeof(uv));
  vertices.insert(vertices.end(), vertex, vertex + sizeof(vertex));
}

// Words 9 to 14: the row's box (min x, max x, min y, max y, min z, max z).
void SetRowBounds(std::array<uint32_t, 15>& batch, const Panel& panel, uint32_t row) {
  for (int32_t axis = 0; axis < 3; ++axis) {
    const float start = panel.m_afCorner[axis] + panel.m_afUp[axis] * static_cast<float>(row);
    const float end = start + panel.m_afAcross[axis] * static_cast<float>(panel.m_uWidth) + panel.m_afUp[axis];
    batch[kKovanEnvBatchBoundsWord + 2 * axis] = std::bit_cast<uint32_t>(std::min(start, end));
    batch[kKovanEnvBatchBoundsWord + 2 * axis + 1] = std::bit_cast<uint32_t>(std::max(start, end));
  }
}

// Each row of tiles is one batch of triangles, its vertices in pairs along the row (the
// row's upper edge first).
void AddPanel(Kovan_PcEnvironmentDesc& desc, const Panel& panel) {
  for (uint32_t row = 0; row < panel.m_uHeight; ++row) {
    std::array<uint32_t, 15> batch{};
    batch[kKovanEnvBatchMaterialWord] = panel.m_uMaterial;
    batch[kKovanEnvBatchModuleWord] = panel.m_uModule;
    SetRowBounds(batch, panel, row);
    Kovan_Bytes vertices;
    for (uint32_t column = 0; column <= panel.m_uWidth; ++column) {
      for (uint32_t edge : {1u, 0u})
        AddVertex(vertices, panel, static_cast<float>(column), static_cast<float>(row + edge));
    }
    Kovan_PcRender_AddListBatch(desc, batch, vertices, Kovan_PcRender_QuadRowTriangles(panel.m_uWidth));
  }
}

void AddEnvironment(Kovan_ChunkWriter& chunks) {
  Kovan_PcEnvironmentDesc desc;
  for (const Panel& panel : kPanels) AddPanel(desc, panel);
  Kovan_PcRender_Add(chunks, kEnvironmentVersion, kEnvironmentFlags, kEnvironmentSubKind, "SampleRooms",
                     Kovan_PcRender_Environment(desc));
}

void AddSkeleton(Kovan_ChunkWriter& chunks) { Kovan_SampleLevel_AddTwoBoneSkeleton(chunks, kKovanSampleTwoBonesModel, 0); }

// At the hall's front, eye high, turned a little down towards the figure.
void AddStartPoint(Kovan_ChunkWriter& chunks) {
  constexpr float kEye[3] = {5.0f, -1.7f, 0.5f};
  // A negative pitch turns the view down, towards +y.
  const float pitch = std::atan2(kEye[1] - kKovanSampleFigurePosition[1], kKovanSampleFigurePosition[2] - kEye[2]);
  const float c = std::cos(pitch), s = std::sin(pitch);
  // Rows of the camera's rotation: columns right, up and forward (yaw 0, pitched down).
  const float rotation[3][3] = {{1, 0, 0}, {0, c, -s}, {0, s, c}};
  Kovan_RenderChunk_AddStartPoint(chunks, rotation, kEye, 0, 0);
}

constexpr uint32_t kActiveWithTick = 0x4 | 0x8;
constexpr uint32_t kRunning = 0x1;
// The soldiers' agent starts them under their combat root; the other characters' roots
// are not made yet, so their agents start with none.
constexpr int32_t kCombatRoot = 3000;

bool IsSoldierType(uint16_t type) { return type == 0x8005 || type == 0x802C || type == 0x8033; }

}  // namespace

void Kovan_SampleLevel_AddChunks(Kovan_ChunkWriter& chunks) {
  AddEnvironment(chunks);
  AddSkeleton(chunks);
  AddStartPoint(chunks);
}

Kovan_ActorRecordDesc Kovan_SampleLevel_Actor(const Kovan_EntityRecordDesc& server, const float (&position)[3], float yaw,
                                              int32_t allegiance) {
  constexpr uint32_t kDestructibleWithAgent = 0x1 | 0x8;
  Kovan_ActorRecordDesc record;
  Kovan_PhysicsRecordDesc& physics = record.m_xServer.m_xPhysics;
  physics.m_xEntity = server;
  physics.m_xPosition = {position[0], position[1], position[2]};
  physics.m_xRotation = {0.0f, std::sin(yaw / 2.0f), 0.0f, std::cos(yaw / 2.0f)};
  physics.m_fHealth = 100.0f;
  physics.m_fMaxHealth = 100.0f;
  physics.m_uObjectFlags = kDestructibleWithAgent;
  physics.m_xAgentBlock = Kovan_AgentRecord_Write({6, kActiveWithTick, {}});
  record.m_iAllegiance = allegiance;
  return record;
}

void Kovan_SampleLevel_GiveTypesAgent(Kovan_ActorRecordDesc& actor, uint16_t type) {
  Kovan_Bytes& block = actor.m_xServer.m_xPhysics.m_xAgentBlock;
  if (IsSoldierType(type)) block = Kovan_AgentRecord_Write({6, kActiveWithTick, {{kCombatRoot, kRunning, 3, {}}}});
  block = Kovan_TypesAgentRecord_Write(type, block);
}

Kovan_PropertyCategoryDesc Kovan_SampleLevel_PickupItems() {
  constexpr int32_t kWeapon = 0, kAmmunition = 2;
  constexpr float kReach = 1.0f;
  const uint32_t rifle = Kovan_Hash_NameNoCase(kKovanSampleWeapon);
  // The ammunition gives the rifle's kind of rounds.
  Kovan_PropertyCategoryDesc items = Kovan_GameProperties_ReachablePickup(
      Kovan_Hash_NameNoCase(kKovanSampleAmmoItem), kAmmunition, Kovan_Hash_NameNoCase(kKovanSampleRifleRounds), kReach);
  // The hall's respawning pickup is a rifle, taken when a character asks for it: one who
  // carries a rifle gains its rounds.
  items.m_axSets.push_back(
      Kovan_GameProperties_ReachablePickup(Kovan_Hash_NameNoCase(kKovanSamplePickupItem), kWeapon, rifle, kReach)
          .m_axSets.front());
  // A character's dropped rifle is a pickup of the rifle's own key, taken the same way.
  items.m_axSets.push_back(Kovan_GameProperties_ReachablePickup(rifle, kWeapon, rifle, kReach).m_axSets.front());
  return items;
}

void Kovan_SampleLevel_AddGameObjects(Kovan_ChunkWriter& chunks) {
  constexpr uint32_t kStateModelGuid = 100014;
  constexpr uint16_t kPickupType = 0x8044, kStateModelType = 0x803E;
  Kovan_PickupRecordDesc pickup;
  pickup.m_xServer.m_xPhysics.m_xPosition = {4.0f, 0.0f, -4.0f};
  pickup.m_xServer.m_xPhysics.m_fHealth = 10.0f;
  pickup.m_uItemHash = Kovan_Hash_NameNoCase(kKovanSamplePickupItem);
  pickup.m_iAmount = 30;
  pickup.m_fRespawnDelay = 20.0f;
  pickup.m_uFlags = 1;  // respawns
  Kovan_EntityChunk_Add(chunks, 0, kKovanSamplePickupGuid, kPickupType, Kovan_PickupRecord_Write(pickup));
  // A hand's breadth above the floor beside the start (y grows downwards), so that the
  // sight test from it to the character's eyes does not start inside the floor.
  Kovan_PickupRecordDesc ammunition;
  ammunition.m_xServer.m_xPhysics.m_xPosition = {7.3f, -0.1f, 2.2f};
  ammunition.m_xServer.m_xPhysics.m_fHealth = 10.0f;
  ammunition.m_uItemHash = Kovan_Hash_NameNoCase(kKovanSampleAmmoItem);
  ammunition.m_iAmount = 30;
  Kovan_EntityChunk_Add(chunks, 0, kKovanSampleAmmoGuid, kPickupType, Kovan_PickupRecord_Write(ammunition));
  Kovan_StateModelRecordDesc stateModel;
  stateModel.m_xServer.m_xPhysics.m_xPosition = {6.0f, 0.0f, -4.0f};
  stateModel.m_iState = 1;
  stateModel.m_auModels[0] = Kovan_Hash_NameNoCase(kKovanSampleTwoBonesModel);
  Kovan_EntityChunk_Add(chunks, 0, kStateModelGuid, kStateModelType, Kovan_StateModelRecord_Write(stateModel));
  Kovan_AllianceChunk_Add(chunks, 1, {0x0102, 0x0201, 0x0303});
  Kovan_SurfaceEffectChunk_Add(chunks, 3, {{1, 0x3EB9A6F1, 11}}, {{1, 0, 12}});
  Kovan_WeatherChunk_Add(chunks, Kovan_SampleWeather_Level());
  Kovan_MapRoomChunk_Add(chunks, 1, {Kovan_MapRoomDesc{{5.0f, 0.0f, 5.0f}, "Hall", "", 0, 0}});
}

// Both bones at the model's origin: at rest the palette leaves the model as it is.
void Kovan_SampleLevel_AddTwoBoneSkeleton(Kovan_ChunkWriter& chunks, const char* name, uint32_t partRecords) {
  Kovan_ToolSkeleton skeleton;
  skeleton.m_sName = name;
  skeleton.m_aiParents = {-1, 0};
  skeleton.m_axBindPose = {{{0, 0, 0}, {}}, {{0, 0, 0}, {}}};
  skeleton.m_uPartRecordCount = partRecords;
  Kovan_AnimWriter_AddHskn(chunks, skeleton);
  Kovan_AnimWriter_AddHsbb(chunks, name,
                           {{{-1.6f, -0.2f, -0.8f, 0.8f, -0.1f, 0.1f}, kKovanBoneBoxValid},
                            {{0.2f, 1.4f, -0.6f, 0.7f, -0.1f, 0.1f}, kKovanBoneBoxValid}});
  // The tip of the second bone, where the sample character's severed arm leaves from.
  Kovan_AnimWriter_AddHmpt(chunks, name, {{kKovanSampleTwoBonesTip, {0.8f, 0.0f, 0.0f}, {}, 1}});
}
