#pragma once
// The fixture of the game object tests: the world-object fixture's single-player
// session and physics world with the game's hooks installed (its level entity factory,
// its client object creators, its chunk hook), a loader for generated levels and frames
// that run the entity passes. Every table the game objects touch is reset afterwards.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/fx/Kovan_FXGroup.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/files/entity/Kovan_EntityChunks.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/objects/BH_GameChunks.h"
#include "game/objects/BH_GameHooks.h"
#include "game/objects/BH_PhysicsObject.h"
#include "game/objects/BH_SenderChecks.h"
#include "game/objects/BH_ThrownObjectTemplate.h"
#include "game/objects/BH_WorldEnvironment.h"
#include "tests/worldtypes/Kovan_WorldTypesTestSupport.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_GameRecordWriter.h"
#include "tools/chunks/Kovan_GamePropertyWriter.h"
#include "tools/physics/Kovan_PhysicsLevelLoader.h"

// A destructible physics record at `x` with `health`.
inline Kovan_ServerObjectRecordDesc BH_Test_ServerRecord(float x, float health) {
  Kovan_ServerObjectRecordDesc server;
  server.m_xPhysics.m_xPosition = {x, 0.0f, 0.0f};
  server.m_xPhysics.m_fHealth = health;
  server.m_xPhysics.m_fMaxHealth = health;
  server.m_xPhysics.m_uObjectFlags = kKovanObjDestructible;
  return server;
}

// The categories into the property database, as a "BLUE" chunk would bring them.
inline void BH_Test_LoadProperties(const std::vector<Kovan_PropertyCategoryDesc>& categories) {
  const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, categories);
  Kovan_BufferStream in(body.data(), body.size());
  Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
}

// One category holding one set whose named keys hold hashes, loaded as above.
inline const Kovan_PropertySet& BH_Test_LoadHashKeys(uint32_t categoryHash, uint32_t setHash,
                                                     const std::vector<std::pair<std::string, uint32_t>>& keys) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = setHash;
  for (const auto& [key, value] : keys) {
    set.m_axEntries.push_back(
        Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase(key.c_str()), Kovan_PropertyVariant::FromHash(value)));
  }
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = categoryHash;
  category.m_axSets.push_back(set);
  BH_Test_LoadProperties({category});
  return *Kovan_PropertySet_Find(categoryHash, setHash);
}

// The level's collision as one four-cornered face of that surface; its front is the side
// its corners go round anticlockwise.
inline bool BH_Test_LoadOneFaceLevel(const std::vector<Kovan_Vector3>& corners, uint32_t surface) {
  Kovan_ToolPhenMesh face;
  face.m_axVertices = corners;
  face.m_axFaces = {{0, 1, 2, 3}};
  face.m_auFaceFlags = {0};
  face.m_auSurfaceHashes = {surface};
  Kovan_ToolPhen level;
  level.m_axMeshes.push_back(face);
  return Kovan_PhysicsLevelLoader_Load(level);
}

class BH_ObjectsTest : public Kovan_WorldTypesTest {
 protected:
  void SetUp() override {
    Kovan_Test_StopLevelModules();
    Kovan_WorldTypesTest::SetUp();
    BH_Hooks_Install();
    BH_SenderCheck_ResetCount();
    // Thrown-object templates are read from the property sets once and kept; a case
    // starts without those an earlier one (a whole level's, say) left behind.
    BH_ThrownObjectTemplate_Clear();
  }
  void TearDown() override {
    Kovan_Entity_DestroyAll();
    // A level's indoor zones and weather outlive its entities.
    BH_WorldEnvironment_Reset();
    BH_Hooks_SetPlayRunning(false);
    BH_Hooks_Remove();
    Kovan_FXGroup_Reset();
    BH_ServerObject_SetDamageRules(nullptr);
    BH_SenderCheck_SetCharacterQuery(nullptr);
    BH_GameChunks_Reset();
    Kovan_PropertyDatabase_Clear();
    Kovan_RenderMaterial_Reset();
    Kovan_EntityDispatch_Reset();
    Kovan_WorldTypesTest::TearDown();
  }

  // Every "ENTI" chunk of the level through the dispatcher, then PostLoad.
  static void Load(const Kovan_Bytes& level) {
    Kovan_BufferStream in(level.data(), level.size());
    Kovan_ChunkHeader header;
    while (in.ReadChunkType(header.m_auWords)) {
      ASSERT_TRUE(in.ReadChunkHeader(header.m_auWords, kKovanEntityHeaderLength));
      Kovan_ChunkReader_ENTI(header, in);
      in.EndChunkRead();
    }
    Kovan_Entity_PostLoadAll();
  }
  // Frames of the entity passes, every one a sending frame.
  static void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      StepClock(0.02);
      Kovan_Entity_FrameStep();
      Kovan_Entity_ServerPass(true);
      Kovan_Entity_DeleteSweep();
    }
  }
  // Builds an object of type T from a record, as the factory does.
  template <typename T>
  static T* Make(uint32_t guid, const Kovan_Bytes& record) {
    T* object = new T(guid);
    const uint8_t* cursor = record.data();
    Kovan_MemoryReadStream stream(&cursor, record.size());
    object->Read(stream);
    return object;
  }
  // A message from `source` (of type `sourceType`) to `destination`, sent and freed.
  static bool Send(uint16_t id, uint32_t destination, uint32_t source, uint16_t sourceType,
                   const Kovan_Bytes& payload, int32_t senderMachine = 0) {
    Kovan_Message* message = Kovan_Message_Alloc(id, static_cast<uint32_t>(payload.size()), sourceType, nullptr);
    if (message == nullptr) return false;
    if (!payload.empty()) std::memcpy(message->m_pPayload, payload.data(), payload.size());
    message->m_uDestination = destination;
    message->m_uSource = source;
    message->m_iSenderMachine = senderMachine;
    return Kovan_Message_Send(message, true, true);
  }
};
