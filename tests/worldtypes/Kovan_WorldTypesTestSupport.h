#pragma once
// Fixtures of the world-object tests: the world fixture's single-player session with
// the console, the physics world and the world objects' tables installed; a route
// graph stand-in with per-link block counters; a client that records the messages its
// server entity sends; and a model instance that records what is asked of it.

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "engine/app/console/Kovan_Console.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/render/deferred/Kovan_Projector.h"
#include "engine/world_types/Kovan_LightEntity.h"
#include "engine/world_types/Kovan_ModelClientEntity.h"
#include "engine/world_types/Kovan_ModelRender.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"
#include "engine/world_types/Kovan_RayTestHierarchy.h"
#include "engine/world_types/Kovan_RigidBodyEntity.h"
#include "engine/world_types/Kovan_WorldTypes.h"
#include "tests/world/Kovan_WorldTestSupport.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

// Route nodes on a line: node i at (i, 0, 0) facing +x, linked to its neighbours.
struct Kovan_TestRouteGraph {
  std::vector<Kovan_Vector3> m_axNodes;
  std::map<std::pair<uint16_t, uint16_t>, int> m_xBlocks;

  static Kovan_TestRouteGraph& Get() {
    static Kovan_TestRouteGraph graph;
    return graph;
  }
  static int32_t LinkCount(uint16_t node) {
    const int32_t last = static_cast<int32_t>(Get().m_axNodes.size()) - 1;
    return (node > 0 ? 1 : 0) + (node < last ? 1 : 0);
  }
  // Link 0 leads back (towards node - 1) when there is one, else forwards.
  static uint16_t Target(uint16_t node, uint16_t link) {
    return node > 0 && link == 0 ? static_cast<uint16_t>(node - 1) : static_cast<uint16_t>(node + 1);
  }
  static int32_t LinkTo(uint16_t node, uint16_t target) {
    for (uint16_t link = 0; link < LinkCount(node); ++link) {
      if (Target(node, link) == target) return link;
    }
    return -1;
  }
  static const Kovan_WorldTypes_RouteLink& Table() {
    static const Kovan_WorldTypes_RouteLink table{
        [] { return 0.5f; },
        [](const Kovan_Bounds& box, uint16_t* out, int32_t capacity) {
          int32_t found = 0;
          for (size_t i = 0; i < Get().m_axNodes.size(); ++i) {
            if (!box.ContainsPoint(Get().m_axNodes[i])) continue;
            if (found < capacity) out[found] = static_cast<uint16_t>(i);
            ++found;
          }
          return found;
        },
        [](uint16_t node, Kovan_Vector3* position, Kovan_Vector3* facing, int32_t* linkCount) {
          if (node >= Get().m_axNodes.size()) return false;
          *position = Get().m_axNodes[node];
          *facing = {1.0f, 0.0f, 0.0f};
          *linkCount = LinkCount(node);
          return true;
        },
        [](uint16_t node, uint16_t link, uint16_t* target, int32_t* backLink) {
          if (link >= LinkCount(node)) return false;
          *target = Target(node, link);
          *backLink = LinkTo(*target, node);
          return true;
        },
        [](uint16_t node, uint16_t link, bool on) { Get().m_xBlocks[{node, link}] += on ? 1 : -1; },
    };
    return table;
  }
};

// Records every message the server entity of its guid sends to its client object.
class Kovan_RecordingClient : public Kovan_ClientEntity {
 public:
  explicit Kovan_RecordingClient(uint32_t guid) : Kovan_Entity(guid) { SetType(41); }
  bool HandleMessage(Kovan_Message* message) override {
    m_auIds.push_back(message->m_uId);
    m_axPayloads.emplace_back(message->m_pPayload, message->m_pPayload + message->m_uLength);
    return true;
  }
  std::vector<uint16_t> m_auIds;
  std::vector<std::vector<uint8_t>> m_axPayloads;
};

// A model instance that records what it was asked.
class Kovan_TestModelInstance : public Kovan_ModelInstance {
 public:
  void GetWorldTransform(Kovan_Vector3* position, Kovan_Quaternion* rotation) const override {
    *position = m_xPosition;
    *rotation = m_xRotation;
  }
  void GetBounds(const Kovan_Vector3& position, const Kovan_Matrix33&, Kovan_Bounds* out) const override {
    *out = Kovan_Bounds::FromMinMax(position - Kovan_Vector3{0.5f, 0.5f, 0.5f}, position + Kovan_Vector3{0.5f, 0.5f, 0.5f});
  }
  bool Attach(Kovan_ModelInstance& child, uint32_t marker, const Kovan_Vector3&, const Kovan_Quaternion&,
              uint32_t) override {
    if (marker == kNoMarker) return false;
    m_apxChildren.push_back(&child);
    return true;
  }
  bool Detach(Kovan_ModelInstance& child) override {
    for (auto it = m_apxChildren.begin(); it != m_apxChildren.end(); ++it) {
      if (*it != &child) continue;
      m_apxChildren.erase(it);
      return true;
    }
    return false;
  }
  void SetAttachmentHidden(bool hidden) override { m_bHidden = hidden; }
  void SetTimeScale(float scale) override { m_fTimeScale = scale; }
  void SetTextureAnimation(uint8_t index) override { m_uTexture = index; }
  void SetOwnerId(uint32_t guid) override { m_uOwner = guid; }
  uint32_t GetCurrentAnimation() const override { return m_uCurrent; }
  void Play(uint32_t animation, int32_t flags, float blend) override {
    m_xCalls.push_back({"Play", animation, 0.0f, 0.0f, flags, blend});
    m_uCurrent = animation;
  }
  void PlayRange(uint32_t animation, float start, float end, int32_t flags, float blend) override {
    m_xCalls.push_back({"PlayRange", animation, start, end, flags, blend});
    m_uCurrent = animation;
  }
  void SetEndPosition(float end) override {
    m_xCalls.push_back({"SetEnd", m_uCurrent, 0.0f, end, 0, 0.0f});
    m_fEnd = end;
  }
  float GetEndPosition() const override { return m_fEnd; }
  // Every marker but kNoMarker sits one unit above the instance, turned as it is.
  bool GetMarkerTransform(uint32_t marker, Kovan_Vector3* position, Kovan_Matrix33* rotation) override {
    if (marker == kNoMarker) return false;
    *position = m_xPosition + Kovan_Vector3{0.0f, 1.0f, 0.0f};
    *rotation = Kovan_Matrix33::Identity();
    return true;
  }
  bool IsHolding() const override { return false; }
  // Bone b of the evaluated pose stands b units above the instance, turned a quarter
  // about y; there are kBones bones, and a pose only while an animation plays.
  bool GetBoneTransform(int32_t bone, Kovan_Vector3* position, Kovan_Matrix33* rotation) override {
    if (!m_bPoseEvaluated || bone < 0 || bone >= kBones) return false;
    *position = m_xPosition + Kovan_Vector3{0.0f, static_cast<float>(bone), 0.0f};
    *rotation = QuarterTurnY();
    return true;
  }
  bool EvaluatePose() override {
    m_bPoseEvaluated = m_uCurrent != 0;
    ++m_iEvaluations;
    return m_bPoseEvaluated;
  }
  bool StepAnimation(const Kovan_Vector3& position, const Kovan_Matrix33&) override {
    if (m_uCurrent == 0) return false;
    ++m_iSteps;
    m_xSteppedAt = position;
    return EvaluatePose();
  }
  bool AttachEffect(uint32_t templateHash, uint32_t marker, const Kovan_Vector3& localPosition,
                    uint32_t userValue) override {
    if (marker == kNoMarker) return false;
    m_axHung.push_back({templateHash, marker, localPosition, userValue});
    return true;
  }

  struct Hung {
    uint32_t m_uEffect;
    uint32_t m_uMarker;
    Kovan_Vector3 m_xLocal;
    uint32_t m_uUser;
  };
  std::vector<Hung> m_axHung;
  struct Call {
    const char* m_pWhat;
    uint32_t m_uAnimation;
    float m_fStart;
    float m_fEnd;
    int32_t m_iFlags;
    float m_fBlend;
  };
  static constexpr uint32_t kNoMarker = 0xDEAD;
  static constexpr int32_t kBones = 4;
  static Kovan_Matrix33 QuarterTurnY() {
    Kovan_Matrix33 turn;
    turn.m[0][0] = 0.0f;
    turn.m[0][2] = 1.0f;
    turn.m[2][0] = -1.0f;
    turn.m[2][2] = 0.0f;
    return turn;
  }
  bool m_bPoseEvaluated = false;
  int32_t m_iEvaluations = 0;
  int32_t m_iSteps = 0;
  Kovan_Vector3 m_xSteppedAt;
  std::vector<Call> m_xCalls;
  std::vector<Kovan_ModelInstance*> m_apxChildren;
  Kovan_Vector3 m_xPosition;
  Kovan_Quaternion m_xRotation;
  float m_fTimeScale = 1.0f;
  float m_fEnd = 1.0f;
  uint8_t m_uTexture = 0;
  uint32_t m_uOwner = 0;
  uint32_t m_uCurrent = 0;
  bool m_bHidden = false;
};

inline const Kovan_ModelRenderLink kKovanTestModelLink{
    [](uint32_t model) -> Kovan_ModelInstance* { return model != 0 ? new Kovan_TestModelInstance() : nullptr; },
    nullptr, nullptr};

// A model client entity (type 7) of the test model link standing at `position`, whose
// instance stands at `instanceAt`, so that its markers are one unit above that; the link
// stays installed. The entity tables own it.
class Kovan_TestMarkedModel : public Kovan_ModelClientEntity {
 public:
  explicit Kovan_TestMarkedModel(uint32_t guid) : Kovan_Entity(guid) { SetType(7); }
  static Kovan_TestMarkedModel* Make(uint32_t guid, const Kovan_Vector3& position, const Kovan_Vector3& instanceAt) {
    Kovan_ModelRender_Install(&kKovanTestModelLink);
    auto* model = new Kovan_TestMarkedModel(guid);
    Kovan_NetRecordDesc desc;
    desc.m_xPosition = position;
    desc.m_fHealth = 10.0f;
    desc.m_uModel = 0x900;
    desc.m_uAnimation = 0x901;
    model->ApplyNetRecord(Kovan_NetRecord_Write(desc).data(), 1.0f, true);
    static_cast<Kovan_TestModelInstance*>(model->GetModelInstance())->m_xPosition = instanceAt;
    return model;
  }
};

// What a run of the whole program leaves up when it ends without the shutdown list (the
// game-flow tests): the world types, physics, model link, entity messages and list pools.
// A test that starts a level of its own stops them first.
inline void Kovan_Test_StopLevelModules() {
  Kovan_Entity_DestroyAll();
  Kovan_ModelRender_Install(nullptr);
  Kovan_WorldTypes_Shutdown();
  Kovan_Physics_Shutdown();
  Kovan_EntityMessages_Shutdown();
  Kovan_EntityListPools_Shutdown();
}

class Kovan_WorldTypesTest : public Kovan_WorldTest {
 protected:
  void SetUp() override {
    Kovan_Console_Init();
    Kovan_WorldTest::SetUp();
    Kovan_Physics_Init();
    Kovan_WorldTypes_Init();
    Kovan_TestRouteGraph::Get() = {};
  }
  void TearDown() override {
    Kovan_Entity_DestroyAll();
    Kovan_RouteLinks_Install(nullptr);
    Kovan_RouteBlockScratch_Destroy();
    Kovan_ModelRender_Install(nullptr);
    Kovan_WorldTypes_Shutdown();
    Kovan_Physics_Shutdown();
    Kovan_WorldTest::TearDown();
    Kovan_Console_Shutdown();
  }
  static Kovan_Message* MakeWithPayload(uint16_t id, uint32_t destination, const std::vector<uint8_t>& payload,
                                        uint32_t source = kKovanGuidNone) {
    Kovan_Message* message = Kovan_Message_Alloc(id, static_cast<uint32_t>(payload.size()), 0, nullptr);
    if (!payload.empty()) std::memcpy(message->m_pPayload, payload.data(), payload.size());
    message->m_uDestination = destination;
    message->m_uSource = source;
    message->m_fTime = 1.0f;
    return message;
  }
};

// With the lighting system's and the projectors' pools, which the placed lights take their
// lights from.
class Kovan_LitWorldTypesTest : public Kovan_WorldTypesTest {
 protected:
  void SetUp() override {
    Kovan_WorldTypesTest::SetUp();
    Kovan_Light_SystemInit();
    Kovan_Projector_Init();
  }
  void TearDown() override {
    Kovan_Entity_DestroyAll();
    Kovan_Projector_Shutdown();
    Kovan_Light_SystemShutdown();
    Kovan_WorldTypesTest::TearDown();
  }
  // Frames of 0.05 s: the entities' step, then the lights' placement step.
  static void RunLitFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
      StepClock(0.05);
      Kovan_Entity_FrameStep();
      Kovan_LightClient_UpdateAllFollow();
    }
  }
  // A message without payload handed to the entity as if sent on this machine.
  static void DeliverFromHere(Kovan_Entity& entity, uint16_t id) {
    Kovan_Message* message = Kovan_Message_Alloc(id, 0, 0, nullptr);
    entity.HandleMessage(message);
    Kovan_Message_Free(message);
  }
  // The client light made from the record bytes, found by its guid.
  static Kovan_LightClientEntity* MakeLightClient(const std::vector<uint8_t>& bytes, uint32_t guid) {
    const uint8_t* cursor = bytes.data();
    Kovan_MemoryReadStream stream(&cursor, bytes.size());
    Kovan_LightClientEntity_Create(guid, stream);
    return Kovan_LightClient_Find(guid);
  }
};
