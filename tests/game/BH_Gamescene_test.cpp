// Gamescenes walked by a soldier's agent: the sample's scene (an attractor holding him,
// a timed link, an end node) arrives on time; a link carried by root motion
// fires one path event a frame and the rest as it is left; the path search takes the
// shorter chain and finds none through disabled links or to an unreachable node; the
// link choice follows the node's weights; messages steer the walk.
#include "game/ai/BH_GamesceneActor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/physics/queries/Kovan_CapsuleSet.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/types/Kovan_GamesceneNodeEntity.h"
#include "engine/world/types/Kovan_PathEntity.h"
#include "engine/world_types/Kovan_AttractorEntity.h"
#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_Behaviour_NodeWatch.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_Behaviour_AtNode.h"
#include "game/ai/BH_Behaviour_PatrolLink.h"
#include "game/ai/BH_GamesceneLink.h"
#include "game/ai/BH_GamesceneNode.h"
#include "game/ai/BH_GamescenePath.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_CharacterAnimSet.h"
#include "game/characters/BH_CharacterClient.h"
#include "game/characters/BH_HumanLadders.h"
#include "game/characters/BH_HumanSkin.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_StanceGraph.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_ReactionMoves.h"
#include "game/objects/BH_NodeGroup.h"
#include "game/objects/BH_Squad.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanServices.h"
#include "game/objects/BH_AIZone.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tests/physics/collision/Kovan_CollisionTestSupport.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/characters/Kovan_AgentRecordWriter.h"
#include "tools/characters/Kovan_HumanRecordWriter.h"
#include "tools/chunks/Kovan_GameAgentRecordWriter.h"
#include "tools/chunks/Kovan_GamesceneRecordWriter.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"
#include "tools/nav/Kovan_ParamsWriter.h"
#include "tools/physics/Kovan_AtrtWriter.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"
#include "tools/sample/Kovan_SampleGamescene.h"
#include "zell/params/Zell_ParamsEngineLink.h"

namespace {

// The fixtures below place a second soldier at this guid plus one, so that neighbouring id has to
// stay free of nodes and links.
constexpr uint32_t kWalkerGuid = 101240;
// A quarter is exact in binary floating point, so eight frames add up to exactly 2 s. The tests of
// timed waits compare against the very frame on which the time runs out and would be unreliable
// with a step such as 0.1.
constexpr float kQuarter = 0.25f;
// The frame time of the program's run on a busy machine, where every frame is clamped.
constexpr float kLongestFrame = 0.2f;

// Writes a parameter block as the byte tree that node and link records carry inside them, so a
// test can set up a behaviour through the same data a level holds.
Kovan_Bytes Tree(const Kovan_ToolParams& block) {
  Kovan_ByteWriter out;
  Kovan_ParamsWriter_Tree(out, &block);
  return out.Bytes();
}

// Minimum and maximum time are set to the same value, which leaves no spread for a random draw: a
// wait given as 2 s lasts 2 s on each run.
Kovan_ToolParams NodeParams(bool wait, int32_t exitCondition, float time) {
  Kovan_ToolParams block;
  block.m_iKind = 2;
  block.m_iType = 7;
  block.m_bWait = wait;
  block.m_iExitCondition = exitCondition;
  block.m_fMinimumTime = block.m_fMaximumTime = time;
  return block;
}

Kovan_ToolParams LinkParams(int32_t mode) {
  Kovan_ToolParams block;
  block.m_iKind = 3;
  block.m_iType = 8;
  block.m_iMode = mode;
  return block;
}

// Root motion of a settable speed along the link for every owner.
float g_fRootSpeed = 0.0f;
// A speed of 0 is reported as having no root motion, by returning false, and not as a velocity of
// zero. The tests of missed frames depend on this difference.
bool RootVelocity(uint32_t, Kovan_Vector3* velocity) {
  *velocity = {0.0f, 0.0f, g_fRootSpeed};
  return g_fRootSpeed > 0.0f;
}
bool NoRootTransform(uint32_t, Kovan_Vector3*, Kovan_Matrix33*) { return false; }
// The table is installed by address, so it has static storage and outlives each test that uses it.
const BH_GamesceneRootMotion kRootMotion = {RootVelocity, NoRootTransform};

class GamesceneTest : public BH_ObjectsTest {
 protected:
  // The parameter link and the factory have to be in place before a test loads its chunks, since
  // the node and link records carry parameter trees. The fixed seed makes the random link choices
  // repeat from run to run.
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    Zell_Params_InstallEngineLink();
    Zell_Params_SetGameFactory(BH_AIFactory_CreateParams);
    BH_Gamescene_SetRootMotion(&kRootMotion);
    Kovan_Random_Global().Seed(7);
  }
  // Entities go first, while the root motion table and the parameter factory they may still use
  // are installed. The root speed is a global, so it is set back to 0 here; a leftover 4 would
  // give the tests of missing root motion a moving walker.
  void TearDown() override {
    Kovan_Entity_DestroyAll();
    Kovan_CapsuleSet::Destroy();
    BH_Gamescene_SetRootMotion(nullptr);
    g_fRootSpeed = 0.0f;
    Zell_Params_SetGameFactory(nullptr);
    Zell_Params_RemoveEngineLink();
    BH_ObjectsTest::TearDown();
  }

  static void AddWalker(Kovan_ChunkWriter& chunks, uint32_t guid, const Kovan_Vector3& at, int32_t allegiance = 0) {
    Kovan_ActorRecordDesc record;
    record.m_iAllegiance = allegiance;
    record.m_xServer = BH_Test_ServerRecord(at.x, 100.0f);
    // The helper's record is built from x alone, so the full position is written over it
    // afterwards. Without this a walker meant for (0, 0, 30) would not stand at his z.
    record.m_xServer.m_xPhysics.m_xPosition = at;
    // The flag is added to those the helper set, and it goes together with the agent block below.
    // AgentOf finds nothing to activate on an actor that has no agent.
    record.m_xServer.m_xPhysics.m_uObjectFlags |= kKovanObjHasAgent;
    record.m_xServer.m_xPhysics.m_xAgentBlock =
        Kovan_TypesAgentRecord_Write(0x802C, Kovan_AgentRecord_Write({6, 0x4, {}}));
    Kovan_EntityChunk_Add(chunks, 0, guid, 0x802C,
                          Kovan_CombatHumanRecord_Write(Kovan_HumanRecord_OnActor(record)));
  }
  static void AddNode(Kovan_ChunkWriter& chunks, uint32_t guid, const Kovan_Vector3& at,
                      const std::vector<uint32_t>& links, const Kovan_ToolParams& params,
                      const std::vector<float>& weights = {}, uint32_t flags = 1) {
    Kovan_GamesceneNodeRecordDesc node;
    node.m_xOriented.m_xNode.m_xPosition = at;
    node.m_xOriented.m_xNode.m_auLinks = links;
    node.m_xParams = Tree(params);
    node.m_uFlags = flags;
    // Without weights each link gets 1.0, so the list always has one weight per link. A caller
    // that passes its own weights has to keep the two lengths equal.
    node.m_afWeights = weights.empty() ? std::vector<float>(links.size(), 1.0f) : weights;
    Kovan_EntityChunk_Add(chunks, 0, guid, 80, Kovan_GamesceneNodeRecord_Bytes(node));
  }
  // Describes a link by both ends' ids and places. The members up to toAt have no defaults, and
  // later ones can be left off the end of the braces, so a new member belongs at the end to keep
  // the existing initialisers right.
  struct LinkDesc {
    uint32_t guid;
    uint32_t from;
    Kovan_Vector3 fromAt;
    uint32_t to;
    Kovan_Vector3 toAt;
    // A disabled link still exists and is still listed by its node, but neither the path search
    // nor the link choice may use it.
    bool enabled = true;
    std::vector<Kovan_PathMarkerDesc> markers = {};
    int32_t mode = 1;
    int32_t setting = 0;
    // Other points than the two ends, and another block than the link's own.
    std::vector<Kovan_Vector3> points = {};
    // Read while AddLink runs and not kept, so it may point to a local of the caller. Null means
    // the block made from mode.
    const Kovan_ToolParams* params = nullptr;
  };
  static void AddLink(Kovan_ChunkWriter& chunks, const LinkDesc& desc) {
    Kovan_GamesceneLinkRecordDesc link;
    link.m_xPath.m_xNode.m_xServer.m_bEnabled = desc.enabled;
    link.m_xPath.m_uStartNode = desc.from;
    link.m_xPath.m_uEndNode = desc.to;
    link.m_xPath.m_axPoints = desc.points.empty() ? std::vector<Kovan_Vector3>{desc.fromAt, desc.toAt} : desc.points;
    link.m_xPath.m_axMarkers = desc.markers;
    link.m_xTiming.m_fDuration = 3.0f;
    // The speed covers the straight distance between the two ends in the duration of 3 s: a link
    // of 10 m gets about 3.33 m/s. The ends are used even when other points are given, so a bent
    // path keeps the speed of its chord.
    link.m_xTiming.m_fSpeed = (desc.toAt - desc.fromAt).Length() / 3.0f;
    link.m_xParams = Tree(desc.params != nullptr ? *desc.params : LinkParams(desc.mode));
    link.m_iSetting = desc.setting;
    Kovan_EntityChunk_Add(chunks, 0, desc.guid, 81, Kovan_GamesceneLinkRecord_Bytes(link));
  }

  // Gives the soldier's agent ready to be updated. Null means no such actor or an agent of another
  // class. An agent already active is returned untouched, so calling this twice for one guid does
  // not start it again.
  BH_AIAgent* AgentOf(uint32_t guid) {
    BH_Actor* actor = BH_ServerActor_Find(guid);
    if (actor == nullptr) return nullptr;
    auto* agent = dynamic_cast<BH_AIAgent*>(actor->GetAgent());
    if (agent != nullptr && !agent->IsActive()) agent->Activate();
    return agent;
  }
  // Null when the stack is empty or when something else, such as an investigation, lies on top of
  // the scene. Tests therefore fetch the scene early and keep the pointer.
  static BH_GamesceneActor* SceneOf(BH_AIAgent* agent) {
    return dynamic_cast<BH_GamesceneActor*>(agent->GetTopBehaviour());
  }
  // Message 105 {at 4: the node} to the agent: the walker starts the scene at the node.
  static BH_GamesceneActor* StartAt(BH_AIAgent* agent, uint32_t node) {
    // The first four bytes stay zero and the node's guid follows at offset 4, which makes the 8
    // bytes of this message.
    uint8_t payload[8] = {};
    std::memcpy(payload + 4, &node, sizeof(node));
    Post(agent, kKovanMsgGamesceneTeleportToNode, payload, sizeof(payload));
    // The scene is looked up straight after the post, so the message has to be handled before
    // PostMessage returns. Null means the agent did not start a scene.
    return SceneOf(agent);
  }
  // The level's capsule set holds these static capsules.
  static void LoadCapsules(const std::vector<Kovan_ToolCapsule>& capsules) {
    Kovan_ToolAtrt atrt;
    atrt.m_axStatic = capsules;
    const Kovan_Bytes body = Kovan_AtrtWriter_Body(atrt);
    // The stream is given the address of this cursor and reads from body, so both have to live
    // until Read is done.
    const uint8_t* cursor = body.data();
    Kovan_MemoryReadStream stream(&cursor, body.size());
    // An ASSERT in a helper leaves just the helper. A failed read is reported here, but the
    // calling test carries on with its next line.
    ASSERT_TRUE(Kovan_CapsuleSet::Get()->Read(stream, atrt.m_iVersion, static_cast<int64_t>(body.size())));
  }
  static void Post(BH_AIAgent* agent, uint16_t id, const void* payload, uint32_t length) {
    Kovan_Message* message = Kovan_Message_Alloc(id, length, 0, nullptr);
    ASSERT_NE(message, nullptr);
    // Messages without a payload are posted with a null pointer and length 0, so the copy is
    // skipped for them.
    if (length > 0) std::memcpy(message->m_pPayload, payload, length);
    agent->PostMessage(message);
    // The message stays the caller's: allocated, posted and freed here, with nothing left over for
    // the agent to release.
    Kovan_Message_Free(message);
  }
};

TEST_F(GamesceneTest, TheSampleSceneWaitsAtItsAttractorTravelsItsLinkAndEndsAtItsNode) {
  Kovan_ChunkWriter chunks;
  Kovan_SampleGamescene_AddEntities(chunks);
  Load(chunks.Finish());
  // LoadCapsules goes through the set's Get, so the set has to be created before it. The fixture's
  // TearDown destroys it again.
  ASSERT_TRUE(Kovan_CapsuleSet::Create());
  LoadCapsules({Kovan_SampleGamescene_MarkedSpot()});
  BH_AIAgent* agent = AgentOf(kKovanSampleGamesceneWalker);
  ASSERT_NE(agent, nullptr);
  Kovan_AttractorEntity* attractor = Kovan_AttractorTable().Find(kKovanSampleGamesceneAttractor);
  ASSERT_NE(attractor, nullptr);
  // Capturing begins before the pulse, so that whatever the scene prints from its very start is
  // part of the text compared below.
  testing::internal::CaptureStdout();
  attractor->Pulse();
  BH_GamesceneActor* scene = SceneOf(agent);
  ASSERT_NE(scene, nullptr) << "the pulse starts the scene";
  EXPECT_EQ(scene->GetState(), BH_GamesceneState::kMovingToAttractor);
  EXPECT_EQ(attractor->GetAttracted(), kKovanSampleGamesceneWalker);
  std::map<uint32_t, float> arrivals;
  // The bound of 40 frames, 8 s at 0.2 s each, ends the loop even if the scene never finishes. The
  // expectation on the state after it then reports the failure.
  for (int frame = 0; frame < 40 && scene->GetState() != BH_GamesceneState::kFinished; ++frame) {
    agent->PerFrameUpdate(kLongestFrame);
    const uint32_t at = scene->GetCurrentId();
    // Keeps the scene time at which a node was first seen reached. Later frames spent at the same
    // node do not overwrite it.
    if (scene->GetState() == BH_GamesceneState::kAtNode && arrivals.count(at) == 0)
      arrivals[at] = scene->GetSceneTime();
    if (scene->GetState() == BH_GamesceneState::kFinished) break;
  }
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(scene->GetState(), BH_GamesceneState::kFinished);
  EXPECT_FALSE(scene->HasFlags(kZellBehaviourFailed));
  // No walker reaches a point he stands on: he is placed there in the first frame.
  EXPECT_EQ(arrivals[kKovanSampleGamesceneAttractor], kLongestFrame);
  EXPECT_FALSE(attractor->IsActive()) << "consumed on arrival";
  // The wait ends in the frame that takes the timer below 0 (the fourth), which starts
  // the link; the link's half second is passed in the third frame on it (the seventh), and
  // the end node, without links, ends the scene in that frame.
  // He watches the end node and sees the marked spot beyond it before the scene ends.
  EXPECT_EQ(printed,
            "gamescene: node 101200 at 0.2 s\ngamescene: node 101202 at 1.4 s\n"
            "ai: 101203 watching node 101202 notices a marked spot 2.5 m away\n");
  EXPECT_EQ(BH_ServerActor_Find(kKovanSampleGamesceneWalker)->GetPosition().z, 5.0f) << "at the end node";
  // Finishing marks the scene, but it stays on the agent's stack until a timed update removes it.
  // The scene pointer must not be used after this call.
  agent->TimedUpdate(0.1f);
  EXPECT_EQ(agent->GetTopBehaviour(), nullptr) << "the finished scene is dropped on the tick";
}

// At 4 m/s the first second passes the markers at 1, 2 and 3 m, yet one event fires. Two more
// seconds bring the total to 12 m on a 10 m link, so the walk ends with 2 m to spare, which is
// half a second of motion.
TEST_F(GamesceneTest, ALinkOnRootMotionFiresOnePathEventAFrameAndTheRestAsItIsLeft) {
  Kovan_ChunkWriter chunks;
  AddWalker(chunks, kWalkerGuid, {0, 0, 0});
  AddNode(chunks, 101241, {0, 0, 0}, {101243}, NodeParams(false, 0, 0.0f));
  AddNode(chunks, 101242, {0, 0, 10}, {}, NodeParams(true, 0, 0.0f));
  AddLink(chunks, {101243, 101241, {0, 0, 0}, 101242, {0, 0, 10}, true, {{1.0f}, {2.0f}, {3.0f}}});
  Load(chunks.Finish());
  BH_AIAgent* agent = AgentOf(kWalkerGuid);
  ASSERT_NE(agent, nullptr);
  g_fRootSpeed = 4.0f;
  BH_GamesceneActor* scene = StartAt(agent, 101241);
  ASSERT_NE(scene, nullptr);
  agent->PerFrameUpdate(kQuarter);
  // The node without a wait is passed in the first frame, onto its one link.
  ASSERT_EQ(scene->GetState(), BH_GamesceneState::kOnLink);
  // The scene keeps the behaviour of its present node or link as its first child. It is a
  // different object once the scene moves on, so the cast is repeated in each test after the link
  // is entered.
  auto* link = dynamic_cast<BH_GamesceneLink*>(scene->GetFirstChild());
  ASSERT_NE(link, nullptr);
  // The link is updated directly and not through the agent, so that this step of one second
  // reaches the link alone. The distance of exactly 4 m below also shows that entering the link
  // moved nobody.
  link->UpdateTree(1.0f);  // four metres: past all three markers
  EXPECT_EQ(link->GetNextPathNode(), 1u) << "one event during the frame";
  EXPECT_FLOAT_EQ(link->GetDistance(), 4.0f);
  link->UpdateTree(2.0f);  // past the end with two metres to spare
  EXPECT_EQ(link->GetNextPathNode(), 3u) << "the other two as the link is left";
  EXPECT_TRUE(link->HasFlags(kZellBehaviourFinished));
  EXPECT_FLOAT_EQ(link->GetLeftOver(), 0.5f) << "two metres to spare at four metres a second";
  // Reaching the end marks the link as finished. The scene notices in its own next update and
  // steps onto the end node.
  agent->PerFrameUpdate(kQuarter);
  EXPECT_EQ(scene->GetState(), BH_GamesceneState::kAtNode);
  EXPECT_EQ(scene->GetCurrentId(), 101242u);
}

// A 12 m floor square at a height, one-sided toward the rays going down (+y).
class GroundedGamesceneTest : public GamesceneTest {
 protected:
  void SetUp() override {
    GamesceneTest::SetUp();
    // The physics code keeps a pointer to this member of the fixture. It has to be set before a
    // level is loaded and cleared before the fixture is destroyed.
    Kovan_Physics_SetMaterialSource(&m_xMaterials);
    Kovan_Physics_SetLoadLogQuiet(true);
  }
  void TearDown() override {
    // The level is freed first, while its material source is still installed. The source is
    // cleared next, since the member behind it dies with the fixture.
    Kovan_Physics_GetEnvironment().Free();
    Kovan_Physics_SetMaterialSource(nullptr);
    Kovan_Physics_SetLoadLogQuiet(false);
    GamesceneTest::TearDown();
  }
  static void LoadFloor(float height, uint16_t flags) {
    // Frees the level before it, so that a single floor exists at a time. With two floors the
    // probe could meet the old one and return its distance.
    Kovan_Physics_GetEnvironment().Free();
    Kovan_ToolPhen level;
    level.m_axMeshes.push_back(Kovan_Test_FloorQuad(height, 12.0f, flags));
    ASSERT_TRUE(Kovan_Test_LoadLevel(level));
  }
  Kovan_TestMaterials m_xMaterials;
};

TEST_F(GroundedGamesceneTest, TheGroundIsFoundAlongTheAxisFromAUnitBehindWithinTenPastFlag8Faces) {
  // The probe starts one unit behind the point and is ten long, so along +y it covers -1 to 9. A
  // floor at 8.5 is met after 9.5 units, and one at 9.5 would need 10.5 and is missed. Offsets
  // count from the point, which is why the floor at -0.5 gives a negative one.
  struct Case {
    float m_fFloor;
    uint16_t m_uFlags;
    bool m_bHit;
    float m_fOffset;
  };
  const Case cases[] = {{2.5f, 0, true, 2.5f},    // below the point
                        {-0.5f, 0, true, -0.5f},  // within the unit behind it
                        {8.5f, 0, true, 8.5f},    // the ray's last metres
                        {9.5f, 0, false, 0.0f},   // beyond its ten
                        {2.5f, 8, false, 0.0f}};  // a face the probe passes
  for (const Case& c : cases) {
    LoadFloor(c.m_fFloor, c.m_uFlags);
    float offset = 0.0f;
    EXPECT_EQ(BH_GamesceneActor::GroundDistance({1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, &offset), c.m_bHit)
        << c.m_fFloor;
    // The offset has a meaning only after a hit, so it is left unchecked for the rows that miss.
    if (c.m_bHit) {
      EXPECT_NEAR(offset, c.m_fOffset, 1e-4f) << c.m_fFloor;
    }
  }
}

TEST_F(GroundedGamesceneTest, ALinkOnRootMotionWithTheGroundFlagKeepsItsWalkerOnTheFloor) {
  LoadFloor(0.5f, 0);
  // The same walk is made twice, without and with the ground bit. The plain pass shows that the
  // height of 0.5 comes from the probe and not from the path, whose points lie at y 0.
  for (int32_t setting : {0, static_cast<int32_t>(kBHLinkGroundProbe)}) {
    // Both passes use the same guids, so what the first one loaded has to go before the second
    // load.
    Kovan_Entity_DestroyAll();
    Kovan_ChunkWriter chunks;
    AddWalker(chunks, kWalkerGuid, {1, 0, 0});
    AddNode(chunks, 101241, {1, 0, 0}, {101243}, NodeParams(false, 0, 0.0f));
    AddNode(chunks, 101242, {1, 0, 10}, {}, NodeParams(true, 0, 0.0f));
    AddLink(chunks, {101243, 101241, {1, 0, 0}, 101242, {1, 0, 10}, true, {}, 1, setting});
    Load(chunks.Finish());
    BH_AIAgent* agent = AgentOf(kWalkerGuid);
    ASSERT_NE(agent, nullptr);
    g_fRootSpeed = 4.0f;
    BH_GamesceneActor* scene = StartAt(agent, 101241);
    ASSERT_NE(scene, nullptr);
    agent->PerFrameUpdate(kQuarter);
    auto* link = dynamic_cast<BH_GamesceneLink*>(scene->GetFirstChild());
    ASSERT_NE(link, nullptr);
    // One second at 4 m/s brings him to z 4. With the ground bit he is also set down on the floor
    // at y 0.5.
    link->UpdateTree(1.0f);
    const Kovan_Vector3 at = BH_ServerActor_Find(kWalkerGuid)->GetPosition();
    EXPECT_NEAR(at.z, 4.0f, 1e-4f);
    EXPECT_NEAR(at.y, setting != 0 ? 0.5f : 0.0f, 1e-4f) << setting;
    // Without the ground bit the link keeps the special value that means no offset was measured,
    // so a real offset of 0 can be told from none.
    EXPECT_EQ(link->GetGroundOffset() != kBHLinkNoGroundOffset, setting != 0);
    if (setting != 0) {
      // The record keeps the offset (its last float, before the walker byte); a damaged
      // one is dropped rather than carrying the walker off the path.
      Kovan_BufferStream out(4096);
      link->Save(out);
      std::vector<uint8_t> record(out.GetData(), out.GetData() + out.Tell());
      float kept = 0.0f;
      // The record ends in the 4-byte float and one more byte, so the float starts 5 bytes before
      // the end. A field added behind it in Save would move this place.
      std::memcpy(&kept, record.data() + record.size() - 5, sizeof(kept));
      EXPECT_EQ(kept, link->GetGroundOffset());
      const float damaged = std::numeric_limits<float>::quiet_NaN();
      std::memcpy(record.data() + record.size() - 5, &damaged, sizeof(damaged));
      BH_GamesceneLink copy(agent);
      Kovan_BufferStream in(static_cast<const void*>(record.data()), record.size());
      // NaN passes a plain range test written as a rejection, because each comparison with it is
      // false. Loading has to notice the value itself and go back to having no offset.
      copy.Load(in);
      EXPECT_EQ(copy.GetGroundOffset(), kBHLinkNoGroundOffset);
    }
    LoadFloor(9.5f, 0);  // out of the probe's reach: the last offset holds
    // Half a second more of walking with the floor out of reach. His height stays at 0.5 because
    // the link goes on using the last offset it measured.
    link->UpdateTree(0.5f);
    EXPECT_NEAR(BH_ServerActor_Find(kWalkerGuid)->GetPosition().y, setting != 0 ? 0.5f : 0.0f, 1e-4f);
    LoadFloor(0.5f, 0);
    g_fRootSpeed = 0.0f;
  }
}

// A wall across a link: the walker's box stops short of it and his moves through it are
// refused (he keeps his place and the distance travelled) unless the link forces them.
// Off the link's collision bit his body passes other bodies; the scene's end gives it back.
TEST_F(GroundedGamesceneTest, AWallStopsAWalkerUnlessHisLinkForcesHisMoves) {
  constexpr float kWallZ = 5.0f;
  const Kovan_Vector3 corners[] = {{-5, -5, kWallZ}, {7, -5, kWallZ}, {7, 5, kWallZ}, {-5, 5, kWallZ}};
  Kovan_ToolPhen level;
  // The wall's four corners are listed as two faces of opposite winding. Faces are one-sided, so
  // the second one closes the wall from the other side as well.
  level.m_axMeshes.push_back(Kovan_Test_Mesh({corners[0], corners[1], corners[2], corners[3]},
                                             {{0, 1, 2, 3}, {3, 2, 1, 0}}, {0, 0}));
  ASSERT_TRUE(Kovan_Test_LoadLevel(level));
  // The first row leaves both bits clear: the wall holds him and his body ignores others. The
  // second sets both bits: he goes through, and his body keeps colliding with other bodies during
  // the link.
  struct Case {
    int32_t m_iSetting;
    bool m_bPasses;
    bool m_bCollides;
  };
  const Case cases[] = {{0, false, false}, {static_cast<int32_t>(kBHLinkForceMoves | kBHLinkCollision), true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_iSetting);
    Kovan_Entity_DestroyAll();
    Kovan_ChunkWriter chunks;
    AddWalker(chunks, kWalkerGuid, {1, 0, 0});
    AddNode(chunks, 101241, {1, 0, 0}, {101243}, NodeParams(false, 0, 0.0f));
    AddNode(chunks, 101242, {1, 0, 10}, {}, NodeParams(true, 0, 0.0f));
    AddLink(chunks, {101243, 101241, {1, 0, 0}, 101242, {1, 0, 10}, true, {}, 1, c.m_iSetting});
    Load(chunks.Finish());
    BH_AIAgent* agent = AgentOf(kWalkerGuid);
    ASSERT_NE(agent, nullptr);
    const Kovan_Physics_Object* body = BH_ServerActor_Find(kWalkerGuid)->GetBody();
    ASSERT_NE(body, nullptr);
    g_fRootSpeed = 4.0f;
    BH_GamesceneActor* scene = StartAt(agent, 101241);
    ASSERT_NE(scene, nullptr);
    agent->PerFrameUpdate(kQuarter);
    auto* link = dynamic_cast<BH_GamesceneLink*>(scene->GetFirstChild());
    ASSERT_NE(link, nullptr);
    // The link sets both ignore flags as it is entered when its collision bit is clear. They are
    // read now, before any step, because they belong to being on the link and not to moving.
    EXPECT_EQ(body->GetFlag(Kovan_Physics_BodyFlag::kIgnoreBodies), !c.m_bCollides);
    EXPECT_EQ(body->GetFlag(Kovan_Physics_BodyFlag::kIgnoreKinematic), !c.m_bCollides);
    link->UpdateTree(0.5f);
    EXPECT_NEAR(BH_ServerActor_Find(kWalkerGuid)->GetPosition().z, 2.0f, 1e-4f) << "free of the wall";
    // One and a half seconds add 6 m to the 2 m already walked. The step is taken whole or refused
    // whole: he stays at 2 and is not moved up to the wall at 5, and the distance stays with him
    // so that link and soldier agree.
    link->UpdateTree(1.5f);  // to 8, through the wall
    EXPECT_NEAR(BH_ServerActor_Find(kWalkerGuid)->GetPosition().z, c.m_bPasses ? 8.0f : 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(link->GetDistance(), c.m_bPasses ? 8.0f : 2.0f);
    // The scene is stopped in mid-link here, so giving back the body flags cannot depend on the
    // link having reached its end.
    scene->StopTree();
    EXPECT_FALSE(body->GetFlag(Kovan_Physics_BodyFlag::kIgnoreBodies));
    EXPECT_FALSE(body->GetFlag(Kovan_Physics_BodyFlag::kIgnoreKinematic));
  }
  g_fRootSpeed = 0.0f;
}

// Covers the three answers of the source: false, which counts as a speed of 0, a velocity of (0,
// 0, 2.5) with a length of 2.5, and no table installed at all, which must give 0 and not a call
// through null.
TEST_F(GamesceneTest, TheAgentsMoveSpeedIsTheLengthOfItsRootMotion) {
  Kovan_ChunkWriter chunks;
  AddWalker(chunks, kWalkerGuid, {0, 0, 0});
  Load(chunks.Finish());
  BH_AIAgent* agent = AgentOf(kWalkerGuid);
  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(agent->GetMoveSpeed(), 0.0f) << "no motion";
  g_fRootSpeed = 2.5f;
  EXPECT_FLOAT_EQ(agent->GetMoveSpeed(), 2.5f);
  BH_Gamescene_SetRootMotion(nullptr);
  EXPECT_EQ(agent->GetMoveSpeed(), 0.0f) << "no source";
}

// The root speed stays at 0, so RootVelocity returns false on each frame. Ten such frames in a row
// leave the walker standing on the link, and the one after them fails the link and, with it, the
// scene.
TEST_F(GamesceneTest, ALinkWithoutRootMotionFailsOnTheEleventhFrameAndEndsTheScene) {
  Kovan_ChunkWriter chunks;
  AddWalker(chunks, kWalkerGuid, {0, 0, 0});
  AddNode(chunks, 101241, {0, 0, 0}, {101243}, NodeParams(false, 0, 0.0f));
  AddNode(chunks, 101242, {0, 0, 10}, {}, NodeParams(true, 0, 0.0f));
  AddLink(chunks, {101243, 101241, {0, 0, 0}, 101242, {0, 0, 10}});
  Load(chunks.Finish());
  BH_AIAgent* agent = AgentOf(kWalkerGuid);
  ASSERT_NE(agent, nullptr);
  BH_GamesceneActor* scene = StartAt(agent, 101241);
  ASSERT_NE(scene, nullptr);
  agent->PerFrameUpdate(kQuarter);  // onto the link
  for (int frame = 0; frame < 10; ++frame) agent->PerFrameUpdate(kQuarter);
  EXPECT_EQ(scene->GetState(), BH_GamesceneState::kOnLink) << "ten frames without root motion are borne";
  EXPECT_EQ(BH_ServerActor_Find(kWalkerGuid)->GetPosition().z, 0.0f) << "standing still";
  agent->PerFrameUpdate(kQuarter);
  EXPECT_EQ(scene->GetState(), BH_GamesceneState::kFinished);
  // The failed flag tells this ending from a normal one, in which the state is finished as well.
  EXPECT_TRUE(scene->HasFlags(kZellBehaviourFailed));
}

// Nodes 1 to 6 of a small graph: 1 to 4 over 2 (20 long) or over 3 (14 long), 1 to 5 by a
// disabled link, 1 and 2 in a cycle, 6 linked to nothing.
class GamescenePathTest : public GamesceneTest {
 protected:
  void SetUp() override {
    GamesceneTest::SetUp();
    // Index i holds the place of node 101201 + i. The route over the third node is two steps of
    // about 7.07, some 14.1 in all, against two steps of 10 over the second, so the two chains
    // have equally many links and differ in length alone.
    const Kovan_Vector3 at[] = {{0, 0, 0}, {0, 0, 10}, {5, 0, 5}, {10, 0, 10}, {-5, 0, 0}, {50, 0, 50}};
    const LinkDesc links[] = {
        {101211, 101201, at[0], 101202, at[1]},        {101212, 101202, at[1], 101204, at[3]},
        {101213, 101201, at[0], 101203, at[2]},        {101214, 101203, at[2], 101204, at[3]},
        {101215, 101201, at[0], 101205, at[4], false}, {101216, 101202, at[1], 101201, at[0]}};
    // Each node's list of links leaving it, in node order. Link 101216 leads from the second node
    // back to the first and closes the cycle. The last three nodes have no way out.
    const std::vector<uint32_t> outgoing[] = {
        {101211, 101213, 101215}, {101212, 101216}, {101214}, {}, {}, {}};
    Kovan_ChunkWriter chunks;
    for (uint32_t i = 0; i < 6; ++i)
      AddNode(chunks, 101201 + i, at[i], outgoing[i], NodeParams(true, 0, 0.0f));
    for (const LinkDesc& link : links) AddLink(chunks, link);
    Load(chunks.Finish());
  }
};

// The search must also end when the target cannot be reached: the cycle between the first two
// nodes would keep a search without a visited mark going for ever.
TEST_F(GamescenePathTest, TheShorterChainWinsAndNoneLeadsThroughDisabledLinksOrToTheUnreachable) {
  struct Case {
    const char* name;
    uint32_t from;
    uint32_t to;
    std::vector<uint32_t> path;
  };
  const Case cases[] = {
      {"two chains: the shorter total length", 101201, 101204, {101213, 101214}},
      {"only a disabled link", 101201, 101205, {}},
      {"a cycle around an unreachable node", 101201, 101206, {}},
      {"from a link: from its end node", 101216, 101204, {101213, 101214}},
      {"the start itself", 101201, 101201, {}},
      {"a target that is no node", 101201, 101299, {}},
  };
  for (const Case& c : cases) {
    // Filled beforehand, so an empty result proves that the search clears the caller's list and
    // does not just leave it alone when it finds nothing.
    std::vector<uint32_t> path = {1, 2, 3};
    // The target comes first and the start second, the reverse of the order in the table.
    BH_GamescenePath_Find(c.to, c.from, &path);
    EXPECT_EQ(path, c.path) << c.name;
  }
  EXPECT_FLOAT_EQ(BH_GamescenePath_LinkCost(101211), 10.0f);
}

TEST_F(GamescenePathTest, APlannedPathIsTakenAndMessagesSteerTheWalk) {
  Kovan_ChunkWriter chunks;
  AddWalker(chunks, kWalkerGuid, {0, 0, 0});
  // The walker comes in a second load on top of the graph made in SetUp. The nodes and links of
  // the first load stay and are used below.
  Load(chunks.Finish());
  BH_AIAgent* agent = AgentOf(kWalkerGuid);
  ASSERT_NE(agent, nullptr);
  BH_GamesceneActor* scene = StartAt(agent, 101201);
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->GetState(), BH_GamesceneState::kAtNode);
  const uint32_t target = 101204;
  // Planning fills the list of links still to take, the next one in front. It does not move the
  // walker, who stays at his node until a link is chosen.
  Post(agent, kKovanMsgGamescenePathfindToNode, &target, sizeof(target));
  EXPECT_EQ(scene->GetPlannedPath(), (std::vector<uint32_t>{101213, 101214}));
  uint32_t link = 0;
  // Choosing consumes the plan: the first link is handed out and removed, which leaves 101214, a
  // link that starts at another node.
  EXPECT_EQ(scene->ChooseNextLink(101201, &link), BH_GamesceneChoice::kLink);
  EXPECT_EQ(link, 101213u);
  EXPECT_EQ(scene->GetPlannedPath(), (std::vector<uint32_t>{101214})) << "the step taken leaves the path";
  // A path whose next link is not the node's is dropped; the queue answers, and keeps it.
  const uint32_t queued = 101211;
  Post(agent, kKovanMsgGamesceneTakeLink, &queued, sizeof(queued));
  // The choice is asked for again at the first node, where 101214 does not start. The stale plan
  // is dropped and the queued link answers. Asking twice shows that the queue, unlike the plan, is
  // not used up by being asked.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(scene->ChooseNextLink(101201, &link), BH_GamesceneChoice::kLink);
    EXPECT_EQ(link, 101211u);
  }
  EXPECT_TRUE(scene->GetPlannedPath().empty());
  // A node with nothing to leave by is an ordinary end of the scene, while an id that is no node
  // is an error. Callers need the two apart, since an error counts as a failure.
  EXPECT_EQ(scene->ChooseNextLink(101204, &link), BH_GamesceneChoice::kEnd) << "a node without links";
  EXPECT_EQ(scene->ChooseNextLink(101205, &link), BH_GamesceneChoice::kEnd);
  EXPECT_EQ(scene->ChooseNextLink(101299, &link), BH_GamesceneChoice::kError) << "no such node";
  // Leave is taken only at a node; exit ends the scene.
  Post(agent, kKovanMsgGamesceneExit, nullptr, 0);
  // The exit message is acted on at once, without waiting for a frame.
  EXPECT_EQ(scene->GetState(), BH_GamesceneState::kFinished);
  EXPECT_TRUE(scene->HasFlags(kZellBehaviourFinished));
}

TEST_F(GamesceneTest, TheLinkDrawFollowsTheNodesWeightsAndIsUniformWithoutThem) {
  struct Case {
    const char* name;
    std::vector<float> weights;
    uint32_t flags;
    double low;
    double high;  // of the second link's share
  };
  // Weights 1 and 3 give the second link 3 / (1 + 3) = 0.75 of the draws. Weights that are all
  // zero offer nothing to draw by, and weights without the flag are ignored, so both fall back to
  // 0.5.
  const Case cases[] = {
      {"weights 1 and 3", {1.0f, 3.0f}, 1 | kKovanGamesceneWeightsChanged, 0.73, 0.77},
      {"weights all 0", {0.0f, 0.0f}, 1 | kKovanGamesceneWeightsChanged, 0.47, 0.53},
      {"weights not in use", {1.0f, 3.0f}, 1, 0.47, 0.53},
  };
  Kovan_ChunkWriter chunks;
  uint32_t node = 101220;
  for (const Case& c : cases) {
    // The three cases live in one level as nodes 101221 to 101223. Their links are the node's id
    // plus 100 and plus 200, which the counting below relies on.
    ++node;
    AddNode(chunks, node, {0, 0, 0}, {node + 100, node + 200}, NodeParams(true, 0, 0.0f), c.weights, c.flags);
    // Both links lead back to their own node. They need an existing end to be usable, and no
    // further nodes are wanted for that.
    AddLink(chunks, {node + 100, node, {0, 0, 0}, node, {0, 0, 5}});
    AddLink(chunks, {node + 200, node, {0, 0, 0}, node, {5, 0, 0}});
  }
  AddWalker(chunks, kWalkerGuid, {0, 0, 0});
  Load(chunks.Finish());
  BH_AIAgent* agent = AgentOf(kWalkerGuid);
  ASSERT_NE(agent, nullptr);
  BH_GamesceneActor* scene = StartAt(agent, 101221);
  ASSERT_NE(scene, nullptr);
  // Starts the numbering over, so that each case meets the node built for it in the loop above.
  // Both loops have to walk the table in the same order.
  node = 101220;
  for (const Case& c : cases) {
    ++node;
    int second = 0;
    constexpr int kDraws = 10000;
    for (int i = 0; i < kDraws; ++i) {
      uint32_t link = 0;
      // The choice takes the node's id as an argument, so the walker can stay at 101221 while the
      // links of the other two nodes are drawn.
      ASSERT_EQ(scene->ChooseNextLink(node, &link), BH_GamesceneChoice::kLink) << c.name;
      second += link == node + 200 ? 1 : 0;
    }
    const double share = static_cast<double>(second) / kDraws;
    // With 10000 draws the share strays by about 0.005 at most for one standard deviation. The
    // bounds of 0.02 and 0.03 lie more than four of them away, and the fixed seed makes the
    // outcome repeat.
    EXPECT_GT(share, c.low) << c.name;
    EXPECT_LT(share, c.high) << c.name;
  }
}

TEST_F(GamesceneTest, ANodeWithOnlyDisabledLinksKeepsTheWalkerWaitingAndATimeoutWaitsExactly) {
  Kovan_ChunkWriter chunks;
  AddWalker(chunks, kWalkerGuid, {0, 0, 0});
  // Exit condition 1 ends the wait by time, here after 2 s. The only link of the node is switched
  // off further down, so the end of the wait and the leaving of the node can be seen apart.
  AddNode(chunks, 101231, {0, 0, 0}, {101233}, NodeParams(true, 1, 2.0f));
  AddNode(chunks, 101232, {0, 0, 5}, {}, NodeParams(false, 0, 0.0f));
  AddLink(chunks, {101233, 101231, {0, 0, 0}, 101232, {0, 0, 5}, false});
  Load(chunks.Finish());
  BH_AIAgent* agent = AgentOf(kWalkerGuid);
  ASSERT_NE(agent, nullptr);
  BH_GamesceneActor* scene = StartAt(agent, 101231);
  ASSERT_NE(scene, nullptr);
  for (int frame = 0; frame < 7; ++frame) agent->PerFrameUpdate(kQuarter);
  ASSERT_NE(scene->GetFirstChild(), nullptr);
  EXPECT_FALSE(scene->GetFirstChild()->HasFlags(kZellBehaviourFinished)) << "1.75 s of a 2 s wait";
  agent->PerFrameUpdate(kQuarter);
  EXPECT_TRUE(scene->GetFirstChild()->HasFlags(kZellBehaviourFinished)) << "2 s: the wait is over";
  // The node's own behaviour is finished, but the scene finds no link it may use. It stays and
  // asks again each frame, where a node with no links at all would have ended it.
  for (int frame = 0; frame < 4; ++frame) agent->PerFrameUpdate(kQuarter);
  EXPECT_EQ(scene->GetState(), BH_GamesceneState::kAtNode) << "no usable link: waiting";
  // Nothing tells the scene about the change. It picks up the enabled link in its next frame
  // because it looks at the links afresh.
  Kovan_GamesceneLinkTable().Find(101233)->SetEnabled(true);
  agent->PerFrameUpdate(kQuarter);
  EXPECT_EQ(scene->GetState(), BH_GamesceneState::kOnLink);
}

TEST_F(GamesceneTest, TheRecordKeepsTheWalkAndRefusesADamagedList) {
  Kovan_ChunkWriter chunks;
  AddWalker(chunks, kWalkerGuid, {0, 0, 0});
  AddNode(chunks, 101231, {0, 0, 0}, {}, NodeParams(true, 0, 0.0f));
  Load(chunks.Finish());
  BH_AIAgent* agent = AgentOf(kWalkerGuid);
  ASSERT_NE(agent, nullptr);
  BH_GamesceneActor* scene = StartAt(agent, 101231);
  ASSERT_NE(scene, nullptr);
  // Queued one after the other, and read back below as 101234 and then 101233: the newest order
  // goes to the front. Neither link exists, so queueing does not check the ids.
  const uint32_t queued[] = {101233, 101234};
  for (uint32_t link : queued) Post(agent, kKovanMsgGamesceneTakeLink, &link, sizeof(link));
  Kovan_BufferStream out;
  scene->Save(out);
  const Kovan_Bytes record(out.GetData(), out.GetData() + out.Tell());
  // The copy belongs to the same agent but is not on its stack, so loading into it leaves the
  // running scene alone.
  BH_GamesceneActor copy(agent);
  {
    Kovan_BufferStream in(record.data(), record.size());
    copy.Load(in);
  }
  EXPECT_EQ(copy.GetState(), BH_GamesceneState::kAtNode);
  EXPECT_EQ(copy.GetCurrentId(), 101231u);
  EXPECT_EQ(copy.GetLinkQueue(), (std::deque<uint32_t>{101234, 101233}));
  EXPECT_TRUE(copy.HasFlags(kZellBehaviourFailed)) << "its node child is not in this bare record";
  // The link queue's count claims more ids than the record holds.
  Kovan_Bytes damaged = record;
  // The sizes of the fields written before the queue's count, 41 bytes in all. A field added to or
  // taken from Save ahead of the queue has to be added or taken here too, or the test damages
  // something else.
  constexpr size_t kQueueCountAt = 4 + 8 + 4 + 1 + 4 + 4 + 4 + 4 + 4 + 4;
  // 0x40000000 ids of 4 bytes make 2^32 bytes, which is 0 in 32-bit arithmetic. A length check
  // that multiplies in 32 bits would let this count through, so the value tries that case as well
  // as the plain one.
  const uint32_t huge = 0x40000000u;
  std::memcpy(damaged.data() + kQueueCountAt, &huge, sizeof(huge));
  BH_GamesceneActor refused(agent);
  Kovan_BufferStream in(damaged.data(), damaged.size());
  refused.Load(in);
  EXPECT_TRUE(refused.HasFlags(kZellBehaviourFailed));
  // Refusal leaves the queue empty, not filled with the ids that could still be read.
  EXPECT_TRUE(refused.GetLinkQueue().empty());
}

}  // namespace

namespace {

// The node's one link is enabled and could be taken, but this block leaves the choice to the
// route. As the route names no next node the scene ends, and it counts as finished, not as failed.
TEST_F(GamesceneTest, ANodeLeftByTheRouteEndsTheSceneWhenTheRouteHasNoNextNode) {
  Kovan_ToolParams byRoute;
  byRoute.m_iKind = 1;
  byRoute.m_iType = 7000;
  Kovan_ChunkWriter chunks;
  AddWalker(chunks, kWalkerGuid, {0, 0, 0});
  AddNode(chunks, 101231, {0, 0, 0}, {101233}, byRoute);
  AddNode(chunks, 101232, {0, 0, 5}, {}, NodeParams(false, 0, 0.0f));
  AddLink(chunks, {101233, 101231, {0, 0, 0}, 101232, {0, 0, 5}});
  Load(chunks.Finish());
  BH_AIAgent* agent = AgentOf(kWalkerGuid);
  ASSERT_NE(agent, nullptr);
  BH_GamesceneActor* scene = StartAt(agent, 101231);
  ASSERT_NE(scene, nullptr);
  ASSERT_NE(scene->GetFirstChild(), nullptr);
  EXPECT_EQ(scene->GetFirstChild()->GetType(), 7000);
  agent->PerFrameUpdate(kQuarter);
  EXPECT_EQ(scene->GetState(), BH_GamesceneState::kFinished) << "no link chosen: the scene ends";
  EXPECT_FALSE(scene->HasFlags(kZellBehaviourFailed));
}

}  // namespace

namespace {

// The lines the soldiers say, by category name.
class HeardLines : public BH_HumanServices {
 public:
  // Keeps the category's name and drops who spoke, so with two soldiers in a level the list does
  // not tell them apart. The order is the order of speaking.
  void SayLine(uint32_t, int32_t category) override {
    m_asLines.push_back(BH_Human_SpeechCategoryName(category));
  }
  std::vector<std::string> m_asLines;
};

// A soldier at a watched node 101251 with links to 101252 and 101253 (free) and 101254
// (someone stands there).
class NodeWatchTest : public GamesceneTest {
 protected:
  void SetUp() override {
    GamesceneTest::SetUp();
    // The services are installed by address of a member, so TearDown takes them out again before
    // the fixture is destroyed.
    BH_HumanServices_Install(&m_xHeard);
  }
  void TearDown() override {
    BH_HumanServices_Install(nullptr);
    GamesceneTest::TearDown();
  }
  // With `enemies` the soldier at the far node is of the other side.
  BH_Behaviour_NodeWatch* Watch(bool wait, int32_t exitCondition, float time, bool firstUnresolved = false,
                                bool enemies = false) {
    // Starts from the common node block and replaces kind and type, which makes the scene build a
    // node watch for it. The scene's first child is then the watch returned at the end.
    Kovan_ToolParams watch = NodeParams(wait, exitCondition, time);
    watch.m_iKind = kBHParamsNodeWatch;
    watch.m_iType = kBHBehaviourNodeWatch;
    Kovan_ChunkWriter chunks;
    AddWalker(chunks, kWalkerGuid, {0, 0, 0}, enemies ? 1 : 0);
    // The second soldier is placed at z 30, where node 101254 is made below. With enemies set the
    // two get allegiance 1 and 2, otherwise both have 0.
    AddWalker(chunks, kWalkerGuid + 1, {0, 0, 30}, enemies ? 2 : 0);
    std::vector<uint32_t> links = {101262, 101263, 101264};
    // Puts a link id in front for which no link is made, so it is the first one the watch meets
    // and fails to resolve.
    if (firstUnresolved) links.insert(links.begin(), 101269);
    AddNode(chunks, 101251, {0, 0, 0}, links, watch);
    for (uint32_t i = 0; i < 3; ++i) {
      // Nodes 101252, 101253 and 101254 stand at z 10, 20 and 30, each at the end of the link
      // whose id is ten higher.
      const Kovan_Vector3 at{0, 0, 10.0f * static_cast<float>(i + 1)};
      AddNode(chunks, 101252 + i, at, {}, NodeParams(true, 0, 0.0f));
      AddLink(chunks, {101262 + i, 101251, {0, 0, 0}, 101252 + i, at});
    }
    Load(chunks.Finish());
    m_pxAgent = AgentOf(kWalkerGuid);
    if (m_pxAgent == nullptr) return nullptr;
    // The other soldier holds the far node.
    StartAt(AgentOf(kWalkerGuid + 1), 101254);
    // The watching soldier is started after the other one, so the far node is already occupied
    // when the watch first looks at its links.
    m_pxScene = StartAt(m_pxAgent, 101251);
    return m_pxScene != nullptr ? dynamic_cast<BH_Behaviour_NodeWatch*>(m_pxScene->GetFirstChild()) : nullptr;
  }

  // The watch has just handed his alarm over: a working investigation is on top while
  // the watch waits; once it is over, he drops the alarm and carries on.
  void ExpectInvestigationOnTopThenCarryOn(BH_Behaviour_NodeWatch* watch) {
    Zell_Behaviour* top = m_pxAgent->GetTopBehaviour();
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->GetType(), kBHBehaviourInvestigate);
    EXPECT_TRUE(top->HasFlags(kZellBehaviourActive));
    EXPECT_FALSE(top->HasFlags(kZellBehaviourFailed));
    EXPECT_EQ(watch->GetState(), BH_NodeWatchState::kInvestigate);
    // Popping takes the investigation off the stack and hands it to the caller, who then has to
    // destroy it. The scene comes back on top, as it would when the investigation ended by itself.
    Zell_Behaviour* over = m_pxAgent->PopBehaviour();
    ASSERT_EQ(over, top);
    m_pxAgent->DestroyBehaviour(&over);
    EXPECT_EQ(m_pxAgent->GetTopBehaviour(), m_pxScene);
    // The watch finds out in its own update that nothing lies over the scene any more. It then
    // resets the alarm level to 0, without which it would react to the same alarm again.
    watch->PerFrameUpdate(kQuarter);
    EXPECT_EQ(watch->GetState(), BH_NodeWatchState::kContinue);
    EXPECT_EQ(watch->GetAlarmLevel(), 0);
  }

  HeardLines m_xHeard;
  BH_AIAgent* m_pxAgent = nullptr;
  BH_GamesceneActor* m_pxScene = nullptr;
};

// A soldier waiting at his node with a second soldier beside him, in an AI zone around
// the watched node (x from -4 to 4) or out of it.
class NodeWatchNeighbourTest : public NodeWatchTest {
 protected:
  BH_Behaviour_NodeWatch* WatchBeside(const Kovan_Vector3& neighbourAt) {
    Kovan_ToolParams watch = NodeParams(true, kBHExitNone, 0.0f);
    watch.m_iKind = kBHParamsNodeWatch;
    watch.m_iType = kBHBehaviourNodeWatch;
    Kovan_ChunkWriter chunks;
    AddWalker(chunks, kWalkerGuid, {0, 0, 0});
    AddWalker(chunks, kNeighbour, neighbourAt);
    AddNode(chunks, 101251, {0, 0, 0}, {101262}, watch);
    AddNode(chunks, 101252, {0, 0, 10}, {}, NodeParams(true, 0, 0.0f));
    AddLink(chunks, {101262, 101251, {0, 0, 0}, 101252, {0, 0, 10}});
    Kovan_ShapeDesc box;
    // The limits come in pairs, x first. The zone reaches to 10 in z, so a neighbour at z 5 is
    // inside it, while one at x 4.5 is outside.
    box.m_xBox = {-4.0f, 4.0f, -10.0f, 10.0f, -10.0f, 10.0f};
    Kovan_AIZoneRecordDesc zone;
    zone.m_xShapes = Kovan_ShapeList_Write({box}, 1, false);
    Kovan_EntityChunk_Add(chunks, 0, kZone, kBHTypeAIZone, Kovan_AIZoneRecord_Bytes(zone));
    Load(chunks.Finish());
    m_pxAgent = AgentOf(kWalkerGuid);
    m_pxNeighbour = AgentOf(kNeighbour);
    if (m_pxAgent == nullptr || m_pxNeighbour == nullptr) return nullptr;
    m_pxScene = StartAt(m_pxAgent, 101251);
    auto* watcher = m_pxScene != nullptr ? dynamic_cast<BH_Behaviour_NodeWatch*>(m_pxScene->GetFirstChild()) : nullptr;
    // Two updates lead from idle through the continue state to the wait. The tests start from
    // there, as that is where a neighbour is noticed.
    for (int frame = 0; frame < 2 && watcher != nullptr; ++frame) watcher->PerFrameUpdate(kQuarter);  // to his wait
    return watcher;
  }
  static constexpr uint32_t kNeighbour = kWalkerGuid + 1;
  static constexpr uint32_t kZone = 101290;
  BH_AIAgent* m_pxNeighbour = nullptr;
};

TEST_F(NodeWatchNeighbourTest, AnAlarmedSoldierNearbyInTheZoneMakesHimInvestigateOrEngage) {
  struct Case {
    const char* m_pszWhat;
    Kovan_Vector3 m_xNeighbourAt;
    bool m_bAlerted;
    bool m_bInvestigating;
    bool m_bSilenced;
    BH_NodeWatchState m_eState;
  };
  // The neighbour 5 m away stands inside the zone, so distance alone rules him out. The one at x
  // 4.5 is past the zone's edge at 4. An alerted neighbour who also investigates draws the watcher
  // into investigating, not into engaging.
  const Case cases[] = {
      {"alerted", {3, 0, 0}, true, false, false, BH_NodeWatchState::kEngage},
      {"alerted and investigating", {3, 0, 0}, true, true, false, BH_NodeWatchState::kInvestigate},
      {"calm", {3, 0, 0}, false, false, false, BH_NodeWatchState::kWait},
      {"alerted, 5 m away", {0, 0, 5}, true, false, false, BH_NodeWatchState::kWait},
      {"alerted, out of the zone", {4.5f, 0, 0}, true, false, false, BH_NodeWatchState::kWait},
      {"told to act silently", {3, 0, 0}, false, false, true, BH_NodeWatchState::kEngage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_pszWhat);
    BH_Behaviour_NodeWatch* watch = WatchBeside(c.m_xNeighbourAt);
    ASSERT_NE(watch, nullptr);
    ASSERT_EQ(watch->GetState(), BH_NodeWatchState::kWait);
    m_pxNeighbour->GetPerception().m_bAlerted = c.m_bAlerted;
    if (c.m_bInvestigating) {
      // The neighbour is really given an investigation on his stack, and he is alerted as well, so
      // the two alerted rows differ in this alone.
      ASSERT_NE(m_pxNeighbour->PushBehaviour(kBHBehaviourInvestigate, nullptr), nullptr);
    }
    BH_ServerHuman_Find(kNeighbour)->SetSilenced(c.m_bSilenced);
    watch->PerFrameUpdate(kQuarter);
    EXPECT_EQ(watch->GetState(), c.m_eState);
    // Both the alerted and the silenced neighbour lead to the engage state, but just the silenced
    // one also gives the watcher a target.
    EXPECT_EQ((m_pxAgent->GetController().m_uFlags & kBHControllerHasTarget) != 0, c.m_bSilenced);
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(NodeWatchTest, WithoutAWaitTheSoldierLeavesByAFreeLinkDrawnUniformly) {
  BH_Behaviour_NodeWatch* watch = Watch(false, 0, 0.0f);
  ASSERT_NE(watch, nullptr);
  std::map<uint32_t, int> drawn;
  constexpr int kDraws = 3000;
  // Each call draws again, so asking 3000 times shows the spread. Code that needs one answer has
  // to keep the first result.
  for (int i = 0; i < kDraws; ++i) ++drawn[watch->GetChosenLink()];
  EXPECT_EQ(drawn.size(), 2u) << "never toward the occupied node";
  // Two free links share 3000 draws, so 1500 are expected for each. The allowance of 150 is over
  // five standard deviations, one being about 27.
  EXPECT_NEAR(drawn[101262], kDraws / 2, kDraws / 20);
  EXPECT_NEAR(drawn[101263], kDraws / 2, kDraws / 20);
  m_pxAgent->PerFrameUpdate(kQuarter);
  EXPECT_EQ(m_pxScene->GetState(), BH_GamesceneState::kOnLink);
  // On a link the scene's current id is the link's, so this says that he did not set out toward
  // the occupied node.
  EXPECT_NE(m_pxScene->GetCurrentId(), 101264u);
}

// The bad id stands first and three links that resolve follow it. The choice does not skip to
// them: it gives the value for none and marks the watch as failed, which finishes the scene on the
// next frame.
TEST_F(NodeWatchTest, ALinkThatDoesNotResolveEndsTheSceneEvenBeforeValidOnes) {
  BH_Behaviour_NodeWatch* watch = Watch(false, 0, 0.0f, true);
  ASSERT_NE(watch, nullptr);
  EXPECT_EQ(watch->GetChosenLink(), kBHGamesceneNone);
  EXPECT_TRUE(watch->HasFlags(kZellBehaviourFailed));
  m_pxAgent->PerFrameUpdate(kQuarter);
  EXPECT_EQ(m_pxScene->GetState(), BH_GamesceneState::kFinished);
}

// Eight updates of 0.25 s use up the 2 s exactly, with the timer at 0. The two updates before them
// lead into the wait and do not count toward it.
TEST_F(NodeWatchTest, ATimedWaitLastsExactlyItsTime) {
  BH_Behaviour_NodeWatch* watch = Watch(true, kBHExitTimeout, 2.0f);
  ASSERT_NE(watch, nullptr);
  watch->PerFrameUpdate(kQuarter);  // idle, on to continue
  watch->PerFrameUpdate(kQuarter);  // continue, on to the wait
  ASSERT_EQ(watch->GetState(), BH_NodeWatchState::kWait);
  for (int frame = 0; frame < 7; ++frame) watch->PerFrameUpdate(kQuarter);
  EXPECT_EQ(watch->GetState(), BH_NodeWatchState::kWait) << "1.75 s waited";
  watch->PerFrameUpdate(kQuarter);
  EXPECT_EQ(watch->GetTimer(), 0.0f);
  EXPECT_TRUE(watch->HasFlags(kZellBehaviourFinished)) << "2 s: he continues and picks his link";
  EXPECT_NE(watch->GetChosenLink(), kBHGamesceneNone);
}

TEST_F(NodeWatchTest, PerceptionLevelsSendHimToInvestigateOrToEngageWithTheirLines) {
  struct Case {
    int32_t level;
    BH_NodeWatchState state;
    std::vector<std::string> lines;
  };
  // The level decides both the state and the line. Levels 1 and 2 investigate and 7 and 12 engage,
  // while 2 is the one that passes without a word.
  const Case cases[] = {{2, BH_NodeWatchState::kInvestigate, {}},
                        {7, BH_NodeWatchState::kEngage, {"SOUND_ALARM"}},
                        {1, BH_NodeWatchState::kInvestigate, {"HEARD_MISC_SOUND"}},
                        {12, BH_NodeWatchState::kEngage, {"ENEMY_SPOTTED"}}};
  for (const Case& c : cases) {
    BH_Behaviour_NodeWatch* watch = Watch(true, kBHExitNone, 0.0f);
    ASSERT_NE(watch, nullptr);
    watch->PerFrameUpdate(kQuarter);  // to the continue state
    // The list lives as long as the fixture and collects over all cases, so it is emptied before
    // the update whose lines are compared.
    m_xHeard.m_asLines.clear();
    m_pxAgent->GetPerception().m_iAlarmLevel = c.level;
    watch->PerFrameUpdate(kQuarter);
    EXPECT_EQ(watch->GetState(), c.state) << "level " << c.level;
    EXPECT_EQ(watch->GetAlarmLevel(), c.level);
    EXPECT_EQ(m_xHeard.m_asLines, c.lines) << "level " << c.level;
    // Whichever state he goes to, he is told to stand, so he does not walk on while he reacts.
    EXPECT_TRUE(m_pxAgent->GetController().m_bWaiting);
    Kovan_Entity_DestroyAll();
  }
}

// An alarm is placed where its source stands when he hears it, another perception where
// the memory put it.
TEST_F(NodeWatchTest, AnAlarmIsPlacedAtItsSource) {
  struct Case {
    int32_t level;
    Kovan_Vector3 expected;
  };
  // Both levels get the same memory: a source at z 30 and a remembered place at (5, 0, 5). Level 7
  // uses where the source stands, level 2 the remembered place, so the two answers cannot be
  // confused.
  for (const Case& c : {Case{7, {0.0f, 0.0f, 30.0f}}, Case{2, {5.0f, 0.0f, 5.0f}}}) {
    BH_Behaviour_NodeWatch* watch = Watch(true, kBHExitNone, 0.0f);
    ASSERT_NE(watch, nullptr);
    watch->PerFrameUpdate(kQuarter);  // to the continue state
    BH_AIPerceptionMemory& memory = m_pxAgent->GetPerception();
    memory.m_iAlarmLevel = c.level;
    memory.m_xStimulusPosition = {5.0f, 0.0f, 5.0f};
    memory.m_xFocus.m_uSourceId = kWalkerGuid + 1;  // the soldier at the far node
    watch->PerFrameUpdate(kQuarter);
    EXPECT_FLOAT_EQ(watch->GetAlarmPosition().x, c.expected.x) << "level " << c.level;
    EXPECT_FLOAT_EQ(watch->GetAlarmPosition().z, c.expected.z) << "level " << c.level;
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(NodeWatchTest, TheSpecialFlagTakesAWatchingSoldierToItsOwnBehaviourButNotOneReacting) {
  BH_Behaviour_NodeWatch* watch = Watch(true, kBHExitNone, 0.0f);
  ASSERT_NE(watch, nullptr);
  // The flag is tried on a watch already in its wait, which takes these two updates to reach.
  watch->PerFrameUpdate(kQuarter);
  watch->PerFrameUpdate(kQuarter);
  ASSERT_EQ(watch->GetState(), BH_NodeWatchState::kWait);
  BH_AIMoveController& controller = m_pxAgent->GetController();
  controller.m_uFlags |= kBHControllerSpecial;
  watch->PerFrameUpdate(kQuarter);  // in, and standing still with no sequence: handed on
  EXPECT_EQ(watch->GetState(), BH_NodeWatchState::kSpecial);
  EXPECT_TRUE(controller.m_bWaiting);
  // The panic is pushed over the scene.
  ASSERT_NE(m_pxAgent->GetTopBehaviour(), nullptr);
  EXPECT_EQ(m_pxAgent->GetTopBehaviour()->GetType(), kBHBehaviourPanic);
  watch->PerFrameUpdate(kQuarter);
  EXPECT_EQ(watch->GetState(), BH_NodeWatchState::kSpecial) << "while the flag stays";
  // The test clears the flag by hand. Until that happens the watch stays in the special state,
  // however many updates pass.
  controller.m_uFlags &= ~kBHControllerSpecial;
  watch->PerFrameUpdate(kQuarter);
  EXPECT_EQ(watch->GetState(), BH_NodeWatchState::kContinue) << "the flag cleared: back to his watch";
  // The panic ends with the flag, and the agent takes it off the scene (the watch, updated
  // here by hand under it, asked for one each update).
  while (m_pxAgent->GetTopBehaviour() != m_pxScene) {
    Zell_Behaviour* panic = m_pxAgent->GetTopBehaviour();
    ASSERT_EQ(panic->GetType(), kBHBehaviourPanic);
    // The panic checks the flag in its own update and finishes there. It was given no update while
    // the watch was driven directly, so it has to get one here before it is popped.
    panic->PerFrameUpdate(kQuarter);
    EXPECT_TRUE(panic->HasFlags(kZellBehaviourFinished));
    ASSERT_EQ(m_pxAgent->PopBehaviour(), panic);
    m_pxAgent->DestroyBehaviour(&panic);
  }

  // Investigating, he keeps to it rather than the flag, and once it is over he carries on.
  m_pxAgent->GetPerception().m_iAlarmLevel = 2;
  watch->PerFrameUpdate(kQuarter);
  ASSERT_EQ(watch->GetState(), BH_NodeWatchState::kInvestigate);
  controller.m_uFlags |= kBHControllerSpecial;
  watch->PerFrameUpdate(kQuarter);
  EXPECT_EQ(watch->GetState(), BH_NodeWatchState::kInvestigate);
  ExpectInvestigationOnTopThenCarryOn(watch);
}

TEST_F(NodeWatchTest, ASoldierAPlayerTakesIsHandedOnAndLeavesHisNodeOnceThatEnds) {
  BH_Behaviour_NodeWatch* watch = Watch(true, kBHExitNone, 0.0f);
  ASSERT_NE(watch, nullptr);
  watch->PerFrameUpdate(kQuarter);
  ASSERT_EQ(watch->GetState(), BH_NodeWatchState::kContinue);
  const Kovan_GamesceneNodeEntity* node = Kovan_GamesceneNodeTable().Find(101251);
  ASSERT_NE(node, nullptr);
  const std::vector<uint32_t> watching = {kWalkerGuid};
  // The node lists the soldiers holding it. The watcher is its only entry now, which gives the
  // empty list at the end its meaning.
  ASSERT_EQ(node->GetActors().Guids(), watching);
  // From here on the soldier counts as controlled by a player. The watch answers by running
  // another behaviour as its child and waiting for it.
  BH_ServerHuman_Find(kWalkerGuid)->SetControllingPlayer(1000);
  // He is handed on while what he is handed to runs, and leaves once it has gone.
  watch->PerFrameUpdate(kQuarter);
  EXPECT_NE(watch->FindChildByType(kBHBehaviourIncapacitated, false), nullptr);
  EXPECT_EQ(watch->GetState(), BH_NodeWatchState::kHandOver);
  EXPECT_FALSE(watch->HasFlags(kZellBehaviourFinished));
  // Taking the child away is how the test lets it end. The watch then sees no child left, finishes
  // and gives up its place at the node, so that others can use it.
  ASSERT_TRUE(watch->RemoveChildByType(kBHBehaviourIncapacitated, true, false));
  watch->PerFrameUpdate(kQuarter);
  EXPECT_EQ(watch->GetState(), BH_NodeWatchState::kFinished);
  EXPECT_TRUE(watch->HasFlags(kZellBehaviourFinished));
  EXPECT_TRUE(node->GetActors().IsEmpty());
}

// Finds the move by its name hash and starts it directly on the client's controller, without the
// server or the watch taking part. False means the move did not start.
bool PlayOnClient(BH_MotionController& controller, uint32_t move) {
  return controller.StartMove(controller.FindMove(move), nullptr);
}

// Soldiers with their clients, whose skins hold an animation set with a shock and a panic
// list (without them the shock move never starts).
class NodeWatchMovesTest : public NodeWatchTest {
 protected:
  BH_Behaviour_NodeWatch* WatchWithMoves(bool enemies) {
    BH_Behaviour_NodeWatch* watch = Watch(true, kBHExitNone, 0.0f, false, enemies);
    if (watch == nullptr) return nullptr;
    Frames(2);  // the clients come
    auto* client = dynamic_cast<BH_CharacterClient*>(BH_ClientActor_Find(kWalkerGuid));
    auto* skin = client != nullptr ? dynamic_cast<BH_HumanSkin*>(client->GetSkin()) : nullptr;
    // Any missing piece gives null, so the test stops at its ASSERT and does not go on without
    // moves to play.
    if (skin == nullptr || client->GetMoves() == nullptr) return nullptr;
    // Assigning destroys the set of an earlier call. Tests that call this in a loop destroy all
    // entities between the calls, so no skin still points to the old set by then.
    m_pxSet = std::make_unique<BH_CharacterAnimSet>(
        BH_Test_LoadHashKeys(0x766161d2, 0x45, {{":ShockIdleAnim", 0x222}, {":PanicAnim", 0x111}}), "Watch");
    BH_AimSetRequest request;
    // The skin gets a plain pointer while the fixture keeps the ownership. The member is released
    // after TearDown has destroyed the entities.
    request.m_apxSets[0] = m_pxSet.get();
    skin->SetAimSet(request);
    // Points into the client, so it becomes invalid with the entities and is set anew by the next
    // call.
    m_pxMoves = &client->GetMoves()->GetController();
    return watch;
  }
  std::unique_ptr<BH_CharacterAnimSet> m_pxSet;
  BH_MotionController* m_pxMoves = nullptr;
};

// Gives 0 when no move plays, so a test can compare the result with a move's hash or with none in
// the same way.
uint32_t CurrentMove(const BH_MotionController& controller) {
  return controller.GetCurrentMove() != nullptr ? controller.GetCurrentMove()->GetNameHash() : 0;
}

TEST_F(NodeWatchMovesTest, AnEnemyHeardMakesHimPlayTheShockMoveAndStandUntilItEnds) {
  // The engage state's draw: two chances in three of the shock first; this seed draws it.
  BH_Behaviour_NodeWatch* watch = WatchWithMoves(true);
  ASSERT_NE(watch, nullptr);
  BH_MotionController* moves = m_pxMoves;
  watch->PerFrameUpdate(kQuarter);
  BH_AIPerceptionMemory& memory = m_pxAgent->GetPerception();
  // The alarm comes with a confirmed target, the enemy at the far node, and not just with a level.
  // This is the setting in which the shock may be drawn.
  memory.m_uPrimaryTarget = kWalkerGuid + 1;
  memory.m_bTargetConfirmed = true;
  memory.m_iAlarmLevel = 5;
  // Seeded right before the update that draws. Loading and the earlier frames may draw numbers as
  // well, so a seed set at the start would not fix this draw.
  Kovan_Random_Global().Seed(11);
  watch->PerFrameUpdate(kQuarter);
  ASSERT_EQ(watch->GetState(), BH_NodeWatchState::kAlerted);
  BH_AIMoveController& controller = m_pxAgent->GetController();
  EXPECT_NE(controller.m_uFlags & kBHControllerShock, 0u);
  EXPECT_EQ(CurrentMove(*moves), kBHMoveShockIdle) << "started on his client";
  // The move plays on the client, while the server's stance follows it. Both are checked, since
  // the two sides are separate objects.
  EXPECT_EQ(BH_ServerHuman_Find(kWalkerGuid)->GetStanceGraph()->GetCurrentStance(), kBHStanceInMove);
  watch->PerFrameUpdate(kQuarter);
  EXPECT_EQ(watch->GetState(), BH_NodeWatchState::kAlerted) << "while the move plays";
  // He becomes alert after the shock, not during it.
  EXPECT_FALSE(BH_ServerHuman_Find(kWalkerGuid)->IsAlert());

  // Ends the move by hand on the client. The next update of the watch sees that nothing plays,
  // drops the shock flag and goes on to the engage state.
  moves->StopCurrentMove(true, false);
  watch->PerFrameUpdate(kQuarter);
  EXPECT_EQ(watch->GetState(), BH_NodeWatchState::kEngage);
  EXPECT_TRUE(BH_ServerHuman_Find(kWalkerGuid)->IsAlert());
  EXPECT_EQ(controller.m_uFlags & kBHControllerShock, 0u) << "the move over";
}

// Whatever his client plays ends as he leaves his wait, and what he is handed on to waits
// until no move plays.
TEST_F(NodeWatchMovesTest, LeavingHisWaitEndsTheMoveOnHisClientBeforeHeIsHandedOn) {
  struct Case {
    const char* m_pszWhat;
    uint32_t m_uPlaying;
    bool m_bSpecial;
  };
  // Each row starts a move by hand while he waits and then gives him a reason to leave. The panic
  // row plays the same move that the panic behaviour starts itself, so there a move is still
  // expected afterwards.
  const Case cases[] = {
      {"investigating, shocked", kBHMoveShockIdle, false},
      {"told to act specially, panicking", kBHMovePanic, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_pszWhat);
    BH_Behaviour_NodeWatch* watch = WatchWithMoves(false);
    ASSERT_NE(watch, nullptr);
    watch->PerFrameUpdate(kQuarter);
    watch->PerFrameUpdate(kQuarter);
    ASSERT_EQ(watch->GetState(), BH_NodeWatchState::kWait);
    ASSERT_TRUE(PlayOnClient(*m_pxMoves, c.m_uPlaying));
    if (c.m_bSpecial)
      m_pxAgent->GetController().m_uFlags |= kBHControllerSpecial;
    else
      m_pxAgent->GetPerception().m_iAlarmLevel = 2;
    // This one update changes the state and stops the move on the client. The hand-over follows
    // when the controller is free.
    watch->PerFrameUpdate(kQuarter);
    EXPECT_EQ(watch->GetState(), c.m_bSpecial ? BH_NodeWatchState::kSpecial : BH_NodeWatchState::kInvestigate);
    // The panic he is handed on to starts its own move once his was ended.
    EXPECT_EQ(CurrentMove(*m_pxMoves), c.m_bSpecial ? kBHMovePanic : 0u);
    // The special flag hands him to the panic, pushed over the scene; an alarm to an
    // investigation, after which he carries on.
    watch->PerFrameUpdate(kQuarter);
    if (c.m_bSpecial) {
      ASSERT_NE(m_pxAgent->GetTopBehaviour(), nullptr);
      EXPECT_EQ(m_pxAgent->GetTopBehaviour()->GetType(), kBHBehaviourPanic);
      EXPECT_EQ(watch->GetState(), BH_NodeWatchState::kSpecial);
    } else {
      ExpectInvestigationOnTopThenCarryOn(watch);
    }
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(NodeWatchMovesTest, WhatHeIsHandedOnToWaitsForHisClientsMoveToEnd) {
  BH_Behaviour_NodeWatch* watch = WatchWithMoves(false);
  ASSERT_NE(watch, nullptr);
  watch->PerFrameUpdate(kQuarter);
  m_pxAgent->GetPerception().m_iAlarmLevel = 2;
  watch->PerFrameUpdate(kQuarter);
  ASSERT_EQ(watch->GetState(), BH_NodeWatchState::kInvestigate);
  // The move is started after the state has changed to investigating but before the investigation
  // is pushed, which is the gap in which the watch has to wait.
  ASSERT_TRUE(PlayOnClient(*m_pxMoves, kBHMovePanic));
  watch->PerFrameUpdate(kQuarter);
  // The scene still being on top shows that nothing was pushed. The state stays at investigating,
  // so the order is kept and carried out once the move has ended.
  EXPECT_EQ(m_pxAgent->GetTopBehaviour(), m_pxScene) << "not while his client panics";
  EXPECT_EQ(watch->GetState(), BH_NodeWatchState::kInvestigate);
  m_pxMoves->StopCurrentMove(true, false);
  watch->PerFrameUpdate(kQuarter);
  ExpectInvestigationOnTopThenCarryOn(watch);
}

TEST_F(NodeWatchTest, ASoldierToldToActSilentlyHoldsStillAndEndsTheNodesSequence) {
  BH_Behaviour_NodeWatch* watch = Watch(true, kBHExitNone, 0.0f);
  ASSERT_NE(watch, nullptr);
  watch->PerFrameUpdate(kQuarter);
  watch->PerFrameUpdate(kQuarter);
  ASSERT_EQ(watch->GetState(), BH_NodeWatchState::kWait);
  BH_ServerHuman_Find(kWalkerGuid)->SetSilenced(true);
  // The alarm is raised while he is silenced, and the memory keeps it. Once he is released the
  // same alarm sends him to engage without being raised again.
  m_pxAgent->GetPerception().m_iAlarmLevel = 7;
  m_xHeard.m_asLines.clear();
  watch->PerFrameUpdate(kQuarter);
  EXPECT_EQ(watch->GetState(), BH_NodeWatchState::kWait) << "the alarm is not his to react to now";
  EXPECT_TRUE(m_xHeard.m_asLines.empty());
  BH_ServerHuman_Find(kWalkerGuid)->SetSilenced(false);
  watch->PerFrameUpdate(kQuarter);
  EXPECT_EQ(watch->GetState(), BH_NodeWatchState::kEngage);
}

// A squad that answers busy (a follow squad breaching answers so in its breach modes).
class BusySquad : public BH_Squad {
 public:
  using BH_Squad::BH_Squad;
  bool IsBusy() const override { return m_bBusy; }
  // Public, so that a test can switch it in the middle of a watch. It starts as false, under which
  // the watch runs normally.
  bool m_bBusy = false;
};

TEST_F(NodeWatchTest, HisSquadBusyOrASweepHeIsSentOnEndsTheWatch) {
  for (const bool sweep : {false, true}) {
    SCOPED_TRACE(sweep ? "sent to sweep" : "his squad busy");
    BH_Behaviour_NodeWatch* watch = Watch(true, kBHExitNone, 0.0f);
    ASSERT_NE(watch, nullptr);
    constexpr uint32_t kSquad = 101295;
    auto* squad = new BusySquad(kSquad);
    BH_Human* human = BH_ServerHuman_Find(kWalkerGuid);
    // The soldier is told just the squad's id, so the watch has to look the squad up and meets the
    // busy answer of the object made above.
    human->SetSquad(kSquad);
    watch->PerFrameUpdate(kQuarter);
    ASSERT_EQ(watch->GetState(), BH_NodeWatchState::kContinue);
    if (sweep) {
      // Three 32-bit words, 12 bytes in all. The message goes to the soldier himself and not to
      // the watch, which learns of it through his sweep task.
      const uint32_t payload[3] = {0, 105347, 1};
      Kovan_Message* message = Kovan_Message_Alloc(kBHMsgSweepArea, sizeof(payload), 0x802C, nullptr);
      ASSERT_NE(message, nullptr);
      std::memcpy(message->m_pPayload, payload, sizeof(payload));
      human->HandleMessage(message);
      Kovan_Message_Free(message);
      // Checks that the order was accepted. Without this a refused message would look like a watch
      // that ignored the sweep.
      ASSERT_NE(human->GetSweepTask(), nullptr);
    } else {
      squad->m_bBusy = true;
    }
    watch->PerFrameUpdate(kQuarter);
    // Either reason alone is enough: in the sweep pass the squad is not busy, and in the other
    // pass there is no sweep task.
    EXPECT_EQ(watch->GetState(), BH_NodeWatchState::kFinished);
    EXPECT_TRUE(watch->HasFlags(kZellBehaviourFinished));
    human->SetSquad(999);
    Kovan_Entity_DestroyAll();
  }
}

// Entering the gamescene stance forbids leaving it; the watch, standing him at his node,
// allows it again on its start and on a reset, so his idle stance follows.
TEST_F(NodeWatchTest, StartingOrResettingTheWatchLetsHimLeaveTheGamesceneStance) {
  const struct {
    const char* m_pszWhat;
    // Lambdas without captures turn into plain function pointers, so both calls fit in one table.
    void (*m_pfnAct)(BH_Behaviour_NodeWatch& watch);
  } cases[] = {{"start", [](BH_Behaviour_NodeWatch& watch) { watch.Start(); }},
               {"reset", [](BH_Behaviour_NodeWatch& watch) { watch.Reset(); }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszWhat);
    BH_Behaviour_NodeWatch* watch = Watch(true, kBHExitNone, 0.0f);
    ASSERT_NE(watch, nullptr);
    BH_Human* human = BH_ServerHuman_Find(kWalkerGuid);
    BH_StanceGraph* graph = human->GetStanceGraph();
    ASSERT_NE(graph, nullptr);
    graph->SetStance(kBHStanceInGamescene);
    // Idle is asked for just once, before the watch acts. The stance graph holds on to the
    // request, so as soon as leaving is allowed it follows without being asked again.
    graph->RequestStance(kBHStanceIdle);
    for (int frame = 0; frame < 3; ++frame) graph->Update(kQuarter);
    ASSERT_EQ(graph->GetCurrentStance(), kBHStanceInGamescene) << "the stance holds him until allowed";
    c.m_pfnAct(*watch);
    for (int frame = 0; frame < 3; ++frame) graph->Update(kQuarter);
    EXPECT_EQ(graph->GetCurrentStance(), kBHStanceIdle);
    EXPECT_EQ(human->GetBehaviourFlags() & kBHBehaviourTurnToAim, 0u);
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(NodeWatchTest, TheWatchTakesTheIdAndFlagOfAGroupListingHisNode) {
  struct Group {
    uint32_t m_uGuid;
    std::vector<uint32_t> m_auNodes;
    bool m_bFlag;
  };
  // The id 999 is what the watch reports without a group. In the third row two groups exist and
  // the node is the second entry of the second one, so the search has to go through all groups and
  // their whole lists.
  const struct {
    const char* m_pszWhat;
    std::vector<Group> m_axGroups;
    uint32_t m_uGroup;
    bool m_bFlag;
  } cases[] = {
      {"no groups", {}, 999, false},
      {"only groups of other nodes", {{105340, {101252, 101253}, true}}, 999, false},
      {"beside a group of other nodes", {{105340, {101252}, false}, {105341, {101253, 101251}, true}}, 105341, true},
      {"an unflagged group", {{105342, {101251}, false}}, 105342, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszWhat);
    // The groups are made before the watch, which looks for its node in them as it starts. Each
    // constructor registers its group, so no pointer is kept here.
    for (const Group& group : c.m_axGroups) new BH_NodeGroup(group.m_uGuid, group.m_auNodes, group.m_bFlag);
    BH_Behaviour_NodeWatch* watch = Watch(true, kBHExitNone, 0.0f);
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(watch->GetGroupId(), c.m_uGroup);
    EXPECT_EQ(watch->GetGroupFlag(), c.m_bFlag);
    Kovan_Entity_DestroyAll();
  }
}

// A watching soldier at the origin, the level's capsule set and a wall across z = 5.
class NodeWatchSpotTest : public NodeWatchTest {
 protected:
  void SetUp() override {
    NodeWatchTest::SetUp();
    Kovan_Physics_SetMaterialSource(&m_xMaterials);
    Kovan_Physics_SetLoadLogQuiet(true);
    // Created once here, so that PlaceSpot can load new capsules into it for each case. The base
    // fixture's TearDown destroys it.
    ASSERT_TRUE(Kovan_CapsuleSet::Create());
    const Kovan_Vector3 corners[] = {{-5, -5, 5}, {7, -5, 5}, {7, 5, 5}, {-5, 5, 5}};
    Kovan_ToolPhen level;
    // Two faces of opposite winding make the wall block the view from either side.
    level.m_axMeshes.push_back(Kovan_Test_Mesh({corners[0], corners[1], corners[2], corners[3]},
                                               {{0, 1, 2, 3}, {3, 2, 1, 0}}, {0, 0}));
    ASSERT_TRUE(Kovan_Test_LoadLevel(level));
  }
  void TearDown() override {
    // As in the other fixture with a level, the level is freed before its material source is taken
    // away.
    Kovan_Physics_GetEnvironment().Free();
    Kovan_Physics_SetMaterialSource(nullptr);
    Kovan_Physics_SetLoadLogQuiet(false);
    NodeWatchTest::TearDown();
  }
  // One upright capsule of the kind at (x, 0, z), its foot on the floor (y points down).
  static void PlaceSpot(uint32_t kind, float x, float z) {
    Kovan_ToolCapsule spot;
    spot.m_uKind = kind;
    spot.m_uId = 1;
    spot.m_fRadius = 0.3f;
    // With y pointing down, -1 is a metre above the floor, so the capsule stands upright between
    // its two ends.
    spot.m_xEndA = {x, -1.0f, z};
    spot.m_xEndB = {x, 0.0f, z};
    LoadCapsules({spot});
  }
  Kovan_TestMaterials m_xMaterials;
};

TEST_F(NodeWatchSpotTest, AMarkedSpotInSightOneToTenMetresAwayIsPassedToHisController) {
  constexpr uint32_t kSpot = 0x1cac5928;
  struct Case {
    const char* m_pszWhat;
    uint32_t m_uKind;
    float m_fX;
    float m_fZ;
    bool m_bNoticed;
  };
  // The point (-8, -6) is exactly 10 m off, as 64 + 36 = 100, and still counts. (-9, -6) is about
  // 10.8 m off. Both lie at negative z, away from the wall at z 5, which hides the spot at z 8
  // although that is within range.
  const Case cases[] = {
      {"3 m away", kSpot, 0.0f, 3.0f, true},
      {"exactly 10 m away", kSpot, -8.0f, -6.0f, true},
      {"under a metre away", kSpot, 0.0f, 0.8f, false},
      {"beyond 10 m", kSpot, -9.0f, -6.0f, false},
      {"behind the wall", kSpot, 0.0f, 8.0f, false},
      {"another kind", kBHLadderVolumeKind, 0.0f, 3.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_pszWhat);
    // The capsules are loaded before the soldier's first update, which is the one that looks for a
    // spot.
    PlaceSpot(c.m_uKind, c.m_fX, c.m_fZ);
    BH_Behaviour_NodeWatch* watch = Watch(true, kBHExitNone, 0.0f);
    ASSERT_NE(watch, nullptr);
    watch->PerFrameUpdate(kQuarter);
    EXPECT_EQ((m_pxAgent->GetController().m_uFlags & kBHControllerObjectNear) != 0, c.m_bNoticed);
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(NodeWatchTest, AnIdleMoveEndingInHisWaitStartsItAgainUnlessItWasTheAnimationsHeWaitedForThenHeFacesHisNode) {
  struct Case {
    const char* m_pszWhat;
    uint16_t m_uMessage;
    uint32_t m_uMove;
    int32_t m_iExitCondition;
    bool m_bGoesOn;
  };
  // A move's end finishes the watch when it is one of the idle moves and the exit condition waits
  // for the animations. The first row fails the condition, the third the move, and both leave him
  // waiting.
  const Case cases[] = {
      {"occasional idle ended, no exit condition", kKovanMsgMoveFinished, kBHMoveOccasionalIdle, kBHExitNone, false},
      {"corpse looked at, waiting for the animations", kKovanMsgMovesEnded, kBHMoveInvestigateCorpse,
       kBHExitAnimsFinished, true},
      {"another move", kKovanMsgMoveFinished, kBHMovePanic, kBHExitAnimsFinished, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_pszWhat);
    BH_Behaviour_NodeWatch* watch = Watch(true, c.m_iExitCondition, 0.0f);
    ASSERT_NE(watch, nullptr);
    watch->PerFrameUpdate(kQuarter);
    watch->PerFrameUpdate(kQuarter);
    ASSERT_EQ(watch->GetState(), BH_NodeWatchState::kWait);
    // 163 names the move in its first word, 164 in its second.
    uint8_t payload[8] = {};
    std::memcpy(payload + (c.m_uMessage == kKovanMsgMoveFinished ? 0 : 4), &c.m_uMove, sizeof(c.m_uMove));
    // Lives on the stack and goes straight to the watch, so it is neither posted nor freed.
    Kovan_Message message{};
    message.m_uId = c.m_uMessage;
    message.m_pPayload = payload;
    message.m_uLength = sizeof(payload);
    EXPECT_TRUE(watch->HandleMessage(&message));
    EXPECT_EQ(watch->HasFlags(kZellBehaviourFinished), c.m_bGoesOn);
    // Even when the watch is finished its state still reads as waiting. The finished flag is what
    // tells the scene to go on.
    EXPECT_EQ(watch->GetState(), BH_NodeWatchState::kWait);
    if (c.m_bGoesOn) {
      // Going on he faces his node: aiming along its forward axis, looking at the node itself.
      EXPECT_FLOAT_EQ(m_pxAgent->GetChannels().Aim().m_xDesired.z, 1.0f);
      EXPECT_FLOAT_EQ(m_pxAgent->GetChannels().Look().m_xDesired.z, 0.0f) << "not a point ahead of the node";
    }
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(NodeWatchTest, TheRecordKeepsTheWatch) {
  BH_Behaviour_NodeWatch* watch = Watch(true, kBHExitTimeout, 2.0f);
  ASSERT_NE(watch, nullptr);
  watch->PerFrameUpdate(kQuarter);
  watch->PerFrameUpdate(kQuarter);
  Kovan_BufferStream out;
  watch->Save(out);
  BH_Human* soldier = BH_ServerHuman_Find(kWalkerGuid);
  // Moves him away between saving and loading. Loading has to place him on his node again, since
  // the record's watch is meaningless elsewhere.
  soldier->SetTransform({3, 0, 4}, Kovan_Matrix33::Identity(), true);
  BH_Behaviour_NodeWatch copy(m_pxAgent);
  Kovan_BufferStream in(out.GetData(), static_cast<size_t>(out.Tell()));
  copy.Load(in);
  EXPECT_FALSE(copy.HasFlags(kZellBehaviourFailed));
  EXPECT_EQ(soldier->GetPosition().x, 0.0f) << "back on his node";
  EXPECT_EQ(soldier->GetPosition().z, 0.0f);
  EXPECT_EQ(copy.GetState(), BH_NodeWatchState::kWait);
  EXPECT_EQ(copy.GetTimer(), watch->GetTimer());
  // Equal positions mean that Load read as many bytes as Save wrote. A difference would shift
  // whatever follows the watch in a longer save.
  EXPECT_EQ(in.Tell(), out.Tell()) << "read whole";
}

}  // namespace

namespace {

TEST_F(GamesceneTest, AnOwnMoveOrATargetSeenWhileBreakingOffEndsTheApproach) {
  struct Case {
    const char* name;
    bool breakOff;
    uint32_t target;
    uint32_t mover;  // of a move start message; 0 none
    bool ends;
  };
  // Breaking off and a target end the approach only together, as the second and third rows show. A
  // move's start ends it just when the mover is the soldier himself.
  const Case cases[] = {
      {"breaking off with a target", true, 101299, 0, true},
      {"a target without breaking off", false, 101299, 0, false},
      {"breaking off without a target", true, kBHNoTarget, 0, false},
      {"his own move", false, kBHNoTarget, kKovanSampleGamesceneWalker, true},
      {"someone else's move", false, kBHNoTarget, 101298, false},
  };
  for (const Case& c : cases) {
    Kovan_ChunkWriter chunks;
    Kovan_SampleGamescene_AddEntities(chunks);
    Load(chunks.Finish());
    BH_AIAgent* agent = AgentOf(kKovanSampleGamesceneWalker);
    ASSERT_NE(agent, nullptr);
    // The pulse sends him toward the attractor. He arrives in the scene's first update unless
    // something ends the approach, so the conditions are set before that update.
    Kovan_AttractorTable().Find(kKovanSampleGamesceneAttractor)->Pulse();
    BH_GamesceneActor* scene = SceneOf(agent);
    ASSERT_NE(scene, nullptr);
    agent->SetBreakOff(c.breakOff);
    agent->GetPerception().m_uPrimaryTarget = c.target;
    // The rows with a mover test the message alone, without a frame. The others run one frame, in
    // which the target is looked at.
    if (c.mover != 0) {
      uint8_t payload[12] = {};
      payload[6] = 0x3;
      // The mover's guid lies at offset 8 of the 12 bytes. The agent compares it with its own
      // soldier.
      std::memcpy(payload + 8, &c.mover, sizeof(c.mover));
      Post(agent, kBHMsgMoveStart, payload, sizeof(payload));
    } else {
      scene->PerFrameUpdate(kLongestFrame);
    }
    EXPECT_EQ(scene->GetState() == BH_GamesceneState::kFinished, c.ends) << c.name;
    Kovan_Entity_DestroyAll();
  }
}

}  // namespace

namespace {

TEST_F(GamesceneTest, AnotherMachinesPulseOrLeaveIsRefusedAndCounted) {
  Kovan_ChunkWriter chunks;
  Kovan_SampleGamescene_AddEntities(chunks);
  Load(chunks.Finish());
  BH_AIAgent* agent = AgentOf(kKovanSampleGamesceneWalker);
  ASSERT_NE(agent, nullptr);
  for (uint16_t id : {kBHMsgGamesceneAttractorPulse, kKovanMsgGamesceneLeaveNode}) {
    // The counter is static and shared by all agents, so the test compares it with the value
    // before and does not expect a fixed number.
    const uint32_t before = BH_AIAgent::GetRefusedRemoteChanges();
    uint8_t payload[32] = {};
    std::memcpy(payload + 4, &kKovanSampleGamesceneAttractor, sizeof(uint32_t));
    Kovan_Message* message = Kovan_Message_Alloc(id, sizeof(payload), 82, nullptr);
    ASSERT_NE(message, nullptr);
    std::memcpy(message->m_pPayload, payload, sizeof(payload));
    // Messages that arise on this machine carry 0 here in the other tests. A sender of 1 marks
    // this one as coming from elsewhere, and that alone makes it refused.
    message->m_iSenderMachine = 1;
    // A refused message still returns true: it has been dealt with and must not be passed on to
    // another handler.
    EXPECT_TRUE(agent->HandleMessage(message));
    Kovan_Message_Free(message);
    EXPECT_EQ(BH_AIAgent::GetRefusedRemoteChanges(), before + 1) << id;
    EXPECT_EQ(agent->GetTopBehaviour(), nullptr) << "no scene from another machine";
  }
}

}  // namespace

namespace {

TEST_F(GamesceneTest, TheAtNodeRecordIsReadWholeAndChoosesNoLinkOnceFinished) {
  const Kovan_Bytes record = Kovan_AtNodeRecord_Write(101231, {1.0f, 0.0f, 2.0f});
  // The agent is made without a level or a soldier. Loading and saving the record have to work
  // without looking either of them up.
  BH_AIAgent_Human agent(kWalkerGuid);
  BH_Behaviour_AtNode child(&agent);
  Kovan_BufferStream in(record.data(), record.size());
  child.Load(in);
  EXPECT_EQ(static_cast<size_t>(in.Tell()), record.size());
  EXPECT_EQ(child.GetNodeId(), 101231u);
  EXPECT_EQ(child.GetState(), BH_AtNodeState::kPanicPending);
  Kovan_BufferStream out;
  child.Save(out);
  // Comparing the bytes written with those read covers each field, also those that have no getter.
  EXPECT_EQ(Kovan_Bytes(out.GetData(), out.GetData() + out.Tell()), record) << "written back as read";
  // The answer is true while he is still at his node, even with no link yet. Only after finishing
  // does it depend on whether a link was picked, so callers should ask it once the behaviour is
  // finished.
  EXPECT_TRUE(child.HasChosenLink()) << "running";
  child.SetFlags(kZellBehaviourFinished);
  EXPECT_FALSE(child.HasChosenLink()) << "finished without a link";
}

}  // namespace

namespace {

// A soldier held at node 101251 by an at-node block, with links to 101252 (where another
// soldier stands), 101253 (free) and 101254 (the link switched off).
class AtNodeTest : public GamesceneTest {
 protected:
  BH_Behaviour_AtNode* Hold(bool wait, int32_t exitCondition, bool ignoreThreats = false, bool secondFree = true) {
    // The time of 1 s is the same for all tests of this fixture, so those with a timed exit or a
    // minimum stay need at least four updates of a quarter second.
    Kovan_ToolParams block = NodeParams(wait, exitCondition, 1.0f);
    block.m_iKind = kBHParamsAtNode;
    block.m_iType = kBHBehaviourAtNode;
    block.m_iVersion = 4;
    block.m_bIgnoreThreats = ignoreThreats;
    Kovan_ChunkWriter chunks;
    AddWalker(chunks, kWalkerGuid, {0, 0, 0});
    AddWalker(chunks, kWalkerGuid + 1, {0, 0, 10});
    AddNode(chunks, 101251, {0, 0, 0}, {101262, 101263, 101264}, block);
    for (uint32_t i = 0; i < 3; ++i) {
      const Kovan_Vector3 at{0, 0, 10.0f * static_cast<float>(i + 1)};
      AddNode(chunks, 101252 + i, at, {}, NodeParams(true, 0, 0.0f));
      // The third link is off in each test, and the second is on unless secondFree is false. The
      // first is on but leads to an occupied node, which leaves 101263 as the one usable link, or
      // none.
      AddLink(chunks, {101262 + i, 101251, {0, 0, 0}, 101252 + i, at, i != 2 && (i != 1 || secondFree)});
    }
    Load(chunks.Finish());
    m_pxAgent = AgentOf(kWalkerGuid);
    if (m_pxAgent == nullptr) return nullptr;
    // Started before the held soldier, so that node 101252 is taken by the time he looks for a way
    // out.
    StartAt(AgentOf(kWalkerGuid + 1), 101252);
    m_pxScene = StartAt(m_pxAgent, 101251);
    return m_pxScene != nullptr ? dynamic_cast<BH_Behaviour_AtNode*>(m_pxScene->GetFirstChild()) : nullptr;
  }
  static bool Tell(BH_Behaviour_AtNode& child, uint16_t id, const std::vector<uint8_t>& payload, int32_t machine) {
    Kovan_Message message{};
    message.m_uId = id;
    // The message needs a pointer to writable bytes, so the constant payload is copied first. The
    // copy lives until the handler returns.
    std::vector<uint8_t> bytes = payload;
    message.m_pPayload = bytes.empty() ? nullptr : bytes.data();
    message.m_uLength = static_cast<uint32_t>(bytes.size());
    message.m_iSenderMachine = machine;
    return child.HandleMessage(&message);
  }

  BH_AIAgent* m_pxAgent = nullptr;
  BH_GamesceneActor* m_pxScene = nullptr;
};

TEST_F(AtNodeTest, OnlyTheLinkToAFreeActiveNodeIsChosenWhateverTheDraw) {
  BH_Behaviour_AtNode* child = Hold(true, kBHExitNone);
  ASSERT_NE(child, nullptr);
  const Kovan_GamesceneNodeEntity* node = Kovan_GamesceneNodeTable().Find(101251);
  ASSERT_NE(node, nullptr);
  for (uint32_t seed = 1; seed <= 100; ++seed) {
    uint32_t link = 0;
    // Multiplying by this odd constant, with unsigned wrap-around, spreads the seeds 1 to 100 over
    // the whole 32-bit range. The draw must not matter when a single link is usable.
    EXPECT_EQ(BH_Gamescene_ChooseFreeLink(*node, seed * 2654435761u, &link), BH_LinkChoice::kChosen);
    EXPECT_EQ(link, 101263u) << "draw of seed " << seed;
  }
  child->PerFrameUpdate(kQuarter);
  // The leave message finishes him at once and picks the link in the same call. No further update
  // is needed before GetLink is read.
  EXPECT_TRUE(Tell(*child, kKovanMsgGamesceneLeaveNode, {}, 0));
  EXPECT_TRUE(child->HasFlags(kZellBehaviourFinished));
  EXPECT_FALSE(child->HasFlags(kZellBehaviourFailed));
  EXPECT_EQ(child->GetLink(), 101263u);
  EXPECT_TRUE(child->HasChosenLink());
}

TEST_F(AtNodeTest, WithNoFreeLinkItFinishesWithoutOne) {
  BH_Behaviour_AtNode* child = Hold(true, kBHExitNone, false, false);
  ASSERT_NE(child, nullptr);
  // Asking for a link has an effect here: finding none marks the behaviour as finished. It is not
  // a failure, since an occupied or disabled way out is a normal state of the level.
  EXPECT_EQ(child->GetChosenLink(), kBHGamesceneNone);
  EXPECT_TRUE(child->HasFlags(kZellBehaviourFinished));
  EXPECT_FALSE(child->HasFlags(kZellBehaviourFailed));
  EXPECT_FALSE(child->HasChosenLink());
}

TEST_F(AtNodeTest, NotStoppingAtTheNodeLeavesInTheSameUpdate) {
  BH_Behaviour_AtNode* child = Hold(false, kBHExitNone);
  ASSERT_NE(child, nullptr);
  // One update runs through all states to done and picks the link, so a soldier who need not stop
  // loses no frame at the node.
  child->PerFrameUpdate(kQuarter);
  EXPECT_EQ(child->GetState(), BH_AtNodeState::kDone);
  EXPECT_TRUE(child->HasFlags(kZellBehaviourFinished));
  EXPECT_EQ(child->GetLink(), 101263u);
}

TEST_F(AtNodeTest, TheExitConditionsHoldAsTheyShould) {
  struct Case {
    int32_t m_iExitCondition;
    bool m_bMet;
  };
  // 2 with no animation set is met at once; 0 never; 3 with a link to a free node.
  const Case cases[] = {{kBHExitAnimsFinished, true}, {kBHExitNone, false}, {kBHExitNextNodeFree, true}};
  for (const Case& c : cases) {
    BH_Behaviour_AtNode* child = Hold(true, c.m_iExitCondition);
    ASSERT_NE(child, nullptr);
    // Eight updates make 2 s, twice the block's time of 1 s, so a condition still unmet by then is
    // not just waiting for the time to pass.
    for (int32_t frame = 0; frame < 8; ++frame) child->PerFrameUpdate(kQuarter);
    EXPECT_EQ(child->HasFlags(kZellBehaviourFinished), c.m_bMet) << "exit condition " << c.m_iExitCondition;
    if (!c.m_bMet) {
      EXPECT_EQ(child->GetState(), BH_AtNodeState::kWaiting);
      EXPECT_TRUE(Tell(*child, kKovanMsgGamesceneLeaveNode, {}, 0));
      EXPECT_TRUE(child->HasFlags(kZellBehaviourFinished)) << "message 100 ends the wait";
    }
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(AtNodeTest, IgnoringThreatsHeStaysWaitingWithRestrictedVisionUntilStopped) {
  BH_Behaviour_AtNode* child = Hold(true, kBHExitNone, true);
  ASSERT_NE(child, nullptr);
  BH_AIMoveController& controller = m_pxAgent->GetController();
  // The flag is set as the behaviour starts, before its first update, and stays until Stop clears
  // it. A way of leaving that skipped Stop would leave him with the restricted vision.
  EXPECT_NE(controller.m_uFlags & kBHControllerRestrictedVision, 0u);
  child->PerFrameUpdate(kQuarter);
  // Both a target and a focus are set, the stronger of the two threats used in these tests. Four
  // more updates must not bring him out of the wait.
  m_pxAgent->GetPerception().m_uPrimaryTarget = kWalkerGuid + 1;
  m_pxAgent->GetPerception().m_xFocus.m_uSourceId = kWalkerGuid + 1;
  for (int32_t frame = 0; frame < 4; ++frame) child->PerFrameUpdate(kQuarter);
  EXPECT_EQ(child->GetState(), BH_AtNodeState::kWaiting);
  child->Stop();
  EXPECT_EQ(controller.m_uFlags & kBHControllerRestrictedVision, 0u);
}

TEST_F(AtNodeTest, AThreatMakesAWatchfulSoldierAlert) {
  BH_Behaviour_AtNode* child = Hold(true, kBHExitNone);
  ASSERT_NE(child, nullptr);
  child->PerFrameUpdate(kQuarter);
  // A focus source without a primary target is enough to alert him. The update before it has
  // brought him into the wait, where threats are watched for.
  m_pxAgent->GetPerception().m_xFocus.m_uSourceId = kWalkerGuid + 1;
  child->PerFrameUpdate(kQuarter);
  EXPECT_EQ(child->GetState(), BH_AtNodeState::kAlert);
  EXPECT_TRUE(m_pxAgent->GetController().m_bShootingPresent);
  EXPECT_EQ(m_pxAgent->GetPerception().m_iAlertLevel, kBHAlertSearching);
}

TEST_F(AtNodeTest, NodeOrdersAndLeaveMessagesFromElsewhereOrShortAreRefusedAndCounted) {
  BH_Behaviour_AtNode* child = Hold(true, kBHExitNone);
  ASSERT_NE(child, nullptr);
  // The node's guid follows four zero bytes, lowest byte first: 0x00018B2F is 101167.
  const std::vector<uint8_t> order = {0, 0, 0, 0, 0x2F, 0x8B, 0x01, 0x00};  // node 101167
  const uint32_t before = BH_Behaviour_AtNode::GetRefusedMessages();
  EXPECT_TRUE(Tell(*child, kBHMsgCombatOrder, order, 1));
  // This order comes from his own machine but stops after five bytes, so the guid at offset 4 is
  // incomplete. It is refused for its length.
  EXPECT_TRUE(Tell(*child, kBHMsgCombatOrder, {0, 0, 0, 0, 0x2F}, 0));
  EXPECT_TRUE(Tell(*child, kKovanMsgGamesceneLeaveNode, {}, 2));
  // One refusal each for the order from machine 1, the short order and the leave message from
  // machine 2. They all return true, so the counter is what shows that they were dropped.
  EXPECT_EQ(BH_Behaviour_AtNode::GetRefusedMessages(), before + 3);
  EXPECT_EQ(child->GetAssignedNode(), kBHGamesceneNone);
  EXPECT_FALSE(child->HasFlags(kZellBehaviourFinished)) << "a remote 100 does not move him";
  EXPECT_TRUE(Tell(*child, kBHMsgCombatOrder, order, 0));
  EXPECT_EQ(child->GetAssignedNode(), 101167u);
}

TEST_F(AtNodeTest, TheRecordRoundTripsAndAShortOneIsRefused) {
  BH_Behaviour_AtNode* child = Hold(true, kBHExitTimeout);
  ASSERT_NE(child, nullptr);
  child->PerFrameUpdate(kQuarter);
  Kovan_BufferStream out(256);
  child->Save(out);
  // The copy belongs to an agent with another guid, for which no soldier exists in the level, so
  // loading cannot take its values from the running behaviour.
  BH_AIAgent_Human agent(kWalkerGuid + 7);
  BH_Behaviour_AtNode copy(&agent);
  Kovan_BufferStream in(static_cast<const void*>(out.GetData()), static_cast<size_t>(out.Tell()));
  copy.Load(in);
  EXPECT_EQ(in.Tell(), out.Tell());
  EXPECT_EQ(copy.GetState(), BH_AtNodeState::kWaiting);
  EXPECT_EQ(copy.GetNodeId(), 101251u);
  BH_Behaviour_AtNode cut(&agent);
  // One byte less than was saved. Even the loss of the last byte has to fail the load, not leave a
  // field at a chance value.
  Kovan_BufferStream shortIn(static_cast<const void*>(out.GetData()), static_cast<size_t>(out.Tell()) - 1);
  cut.Load(shortIn);
  EXPECT_TRUE(cut.HasFlags(kZellBehaviourFailed));
}

}  // namespace

namespace {

// One expected 32-bit word at a byte offset of the payload. Floats are compared by their bits,
// which lets one table hold ids, counts and coordinates.
struct MountField {
  const char* m_pszName;
  uint32_t m_uOffset;
  uint32_t m_uValue;
};

TEST(PatrolLinkMountMove, ThePayloadIsWrittenFieldByField) {
  // Filled with 1 to 9 row by row, so each entry shows where it came from: a swapped row and
  // column would put 4 where 2 belongs.
  Kovan_Matrix33 orientation;
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t column = 0; column < 3; ++column) orientation.m[row][column] = static_cast<float>(3 * row + column + 1);
  uint8_t payload[kBHMountMoveBytes];
  // The buffer is filled with 0xAB first, so a field that is not written shows up. The zero
  // expected at offset 4 therefore has to be written on purpose.
  std::memset(payload, 0xAB, sizeof(payload));
  BH_PatrolLink_WriteMountMove({1.5f, -2.0f, 40.0f}, orientation, 7, payload);
  auto bits = [](float value) {
    uint32_t word = 0;
    std::memcpy(&word, &value, sizeof(word));
    return word;
  };
  // The position's three floats start at 8 and the matrix at 20, row by row: m10 is the fourth
  // entry, at 20 + 12 = 32, and m22 the ninth, at 20 + 32 = 52. The variant follows at 56.
  const MountField fields[] = {
      {"move", 0, kBHMoveMountGamescene}, {"flags and word", 4, 0},  {"x", 8, bits(1.5f)},
      {"y", 12, bits(-2.0f)},             {"z", 16, bits(40.0f)},    {"m00", 20, bits(1.0f)},
      {"m01", 24, bits(2.0f)},            {"m10", 32, bits(4.0f)},   {"m22", 52, bits(9.0f)},
      {"variant", 56, 7},
  };
  for (const MountField& field : fields) {
    uint32_t word = 0;
    std::memcpy(&word, payload + field.m_uOffset, sizeof(word));
    EXPECT_EQ(word, field.m_uValue) << field.m_pszName;
  }
}

// A soldier on link 101262 from node 101251 to 101252 (which holds him) under a patrol
// block of the mode given, the link's points as given.
class PatrolLinkTest : public GamesceneTest {
 protected:
  // The points must not be empty, as the first and last of them place the two nodes. With more
  // than two, the ones between shape the path.
  BH_Behaviour_PatrolLink* Walk(int32_t mode, const std::vector<Kovan_Vector3>& points) {
    Kovan_ToolParams patrol;
    patrol.m_iKind = kBHParamsPatrolLink;
    patrol.m_iType = kBHBehaviourPatrolLink;
    patrol.m_iMovementMode = mode;
    Kovan_ChunkWriter chunks;
    AddWalker(chunks, kWalkerGuid, {0, 0, 0});
    AddNode(chunks, 101251, {0, 0, 0}, {101262}, NodeParams(false, 0, 0.0f));
    AddNode(chunks, 101252, points.back(), {}, NodeParams(true, 0, 0.0f));
    LinkDesc link{101262, 101251, points.front(), 101252, points.back()};
    link.points = points;
    // The block is a local, which is enough because AddLink writes it into the record before it
    // returns.
    link.params = &patrol;
    AddLink(chunks, link);
    Load(chunks.Finish());
    m_pxAgent = AgentOf(kWalkerGuid);
    if (m_pxAgent == nullptr) return nullptr;
    m_pxScene = StartAt(m_pxAgent, 101251);
    if (m_pxScene == nullptr) return nullptr;
    // The start node has no wait and is left within a frame or so. The loop stops as soon as the
    // patrol is the scene's child, so that it has had as few updates as possible when the test
    // takes over.
    for (int32_t frame = 0; frame < 4 && dynamic_cast<BH_Behaviour_PatrolLink*>(m_pxScene->GetFirstChild()) == nullptr;
         ++frame)
      m_pxAgent->PerFrameUpdate(kQuarter);
    return dynamic_cast<BH_Behaviour_PatrolLink*>(m_pxScene->GetFirstChild());
  }
  // The soldier stands at the point his controller was sent to, arrived.
  void Arrive() {
    BH_AIMoveController& controller = m_pxAgent->GetController();
    // Sets him on the target and reports the arrival by hand, as no movement runs in these tests.
    // The target is the one set by the walk's last update, so an update has to come first.
    BH_ServerActor_Find(kWalkerGuid)->SetPosition(controller.m_xMoveTarget);
    controller.m_bArrived = true;
  }
  static bool Tell(BH_Behaviour_PatrolLink& walk, uint16_t id, uint32_t move, int32_t machine) {
    uint8_t payload[kKovanMovePayloadBytes] = {};
    // The move lies in the second word of the payload, the place where the moves-ended message
    // carries it.
    std::memcpy(payload + 4, &move, sizeof(move));
    Kovan_Message message{};
    message.m_uId = id;
    message.m_pPayload = payload;
    message.m_uLength = sizeof(payload);
    message.m_iSenderMachine = machine;
    return walk.HandleMessage(&message);
  }

  BH_AIAgent* m_pxAgent = nullptr;
  BH_GamesceneActor* m_pxScene = nullptr;
};

// The link's spline holds a point before and after the level's: n level points are n + 2,
// the first walked to is spline point 2 and the last spline point n.
TEST_F(PatrolLinkTest, WalkedLinksGoPointByPointAndMountTheNodeOnceAtTheLast) {
  struct Case {
    std::vector<Kovan_Vector3> m_axPoints;
    std::vector<float> m_afTargets;
  };
  // Two points make four on the spline, with point 2 the only one to walk to. Three points make
  // five, and he walks to points 2 and 3, at z 4 and z 8.
  const Case cases[] = {
      {{{0, 0, 0}, {0, 0, 8}}, {8}},
      {{{0, 0, 0}, {0, 0, 4}, {0, 0, 8}}, {4, 8}},
  };
  for (const Case& c : cases) {
    BH_Behaviour_PatrolLink* walk = Walk(1, c.m_axPoints);
    ASSERT_NE(walk, nullptr) << c.m_axPoints.size() << " points";
    EXPECT_EQ(walk->GetPointIndex(), 2u);
    EXPECT_EQ(walk->GetPointCount(), c.m_axPoints.size() + 2);
    walk->PerFrameUpdate(kQuarter);
    std::vector<float> targets;
    // Each step needs two updates, one that sends him to the point and one that notices his
    // arrival. The bound of four steps stops a walk that never leaves the moving state.
    for (int32_t step = 0; step < 4 && walk->GetState() == BH_PatrolState::kMoving; ++step) {
      walk->PerFrameUpdate(kQuarter);
      targets.push_back(m_pxAgent->GetController().m_xMoveTarget.z);
      Arrive();
      walk->PerFrameUpdate(kQuarter);
    }
    EXPECT_EQ(targets, c.m_afTargets);
    EXPECT_EQ(walk->GetState(), BH_PatrolState::kMounting);
    // Reaching the last point sends the mount move in the same update that changes the state. He
    // then waits for the message that this move has ended.
    EXPECT_EQ(walk->GetMountMovesSent(), 1);
    walk->PerFrameUpdate(kQuarter);
    EXPECT_EQ(walk->GetMountMovesSent(), 1) << "sent once";
    const uint32_t refused = BH_Behaviour_PatrolLink::GetRefusedMessages();
    // The message is correct except for its sender, so the refusal rests on the machine alone. The
    // same message from machine 0 finishes the walk.
    EXPECT_TRUE(Tell(*walk, kKovanMsgMovesEnded, kBHMoveMountGamescene, 1));
    EXPECT_EQ(BH_Behaviour_PatrolLink::GetRefusedMessages(), refused + 1);
    EXPECT_FALSE(walk->HasFlags(kZellBehaviourFinished)) << "not from another machine";
    EXPECT_TRUE(Tell(*walk, kKovanMsgMovesEnded, kBHMoveMountGamescene, 0));
    EXPECT_TRUE(walk->HasFlags(kZellBehaviourFinished));
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(PatrolLinkTest, EachReactionCodeStopsTheWalkForWhatItCallsFor) {
  struct Case {
    int32_t m_iCode;
    BH_PatrolState m_eState;
    bool m_bTargetsPlayer;
  };
  // Codes 2 and 3 lead to an investigation, 7, 9 and 12 to combat. Among the combat codes here, 12
  // alone also gives him a target.
  const Case cases[] = {
      {3, BH_PatrolState::kInvestigate, false},
      {2, BH_PatrolState::kInvestigate, false},
      {9, BH_PatrolState::kCombat, false},
      {7, BH_PatrolState::kCombat, false},
      {12, BH_PatrolState::kCombat, true},
  };
  for (const Case& c : cases) {
    BH_Behaviour_PatrolLink* walk = Walk(1, {{0, 0, 0}, {0, 0, 4}, {0, 0, 8}});
    ASSERT_NE(walk, nullptr);
    walk->PerFrameUpdate(kQuarter);
    ASSERT_EQ(walk->GetState(), BH_PatrolState::kMoving);
    m_pxAgent->GetPerception().m_iAlarmLevel = c.m_iCode;
    walk->PerFrameUpdate(kQuarter);
    EXPECT_EQ(walk->GetState(), c.m_eState) << "code " << c.m_iCode;
    EXPECT_EQ(walk->GetLastReaction(), c.m_iCode);
    // The stop is asked for along with the change of state. Without it he would keep walking to
    // the point he was last sent to.
    EXPECT_TRUE(m_pxAgent->GetController().m_bStopRequest);
    // He focuses on the local player's character as his target.
    EXPECT_EQ((m_pxAgent->GetController().m_uFlags & kBHControllerHasTarget) != 0, c.m_bTargetsPlayer) << "code " << c.m_iCode;
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(PatrolLinkTest, TenFramesWithoutRootMotionGoOnAndTheEleventhFails) {
  BH_Behaviour_PatrolLink* walk = Walk(0, {{0, 0, 0}, {0, 0, 8}});
  ASSERT_NE(walk, nullptr);
  walk->PerFrameUpdate(kQuarter);
  ASSERT_EQ(walk->GetState(), BH_PatrolState::kMoving);
  // The update before the loop already missed root motion once, so nine more bring the count to
  // ten. That is still borne, and the next update fails the walk.
  for (int32_t frame = 1; frame < 10; ++frame) walk->PerFrameUpdate(kQuarter);
  EXPECT_EQ(walk->GetMissedFrames(), 10u);
  EXPECT_FALSE(walk->HasFlags(kZellBehaviourFailed));
  walk->PerFrameUpdate(kQuarter);
  EXPECT_TRUE(walk->HasFlags(kZellBehaviourFailed | kZellBehaviourFinished));
}

TEST_F(PatrolLinkTest, TheRecordRoundTripsAndAShortOneIsRefused) {
  // Four points give six on the spline, and the first one walked to is still spline point 2. The
  // copy has to return both numbers from the record, as its agent stands on no link.
  BH_Behaviour_PatrolLink* walk = Walk(1, {{0, 0, -2}, {0, 0, 0}, {0, 0, 6}, {0, 0, 8}});
  ASSERT_NE(walk, nullptr);
  walk->PerFrameUpdate(kQuarter);
  Kovan_BufferStream out(256);
  walk->Save(out);
  BH_AIAgent_Human agent(kWalkerGuid + 7);
  BH_Behaviour_PatrolLink copy(&agent);
  Kovan_BufferStream in(static_cast<const void*>(out.GetData()), static_cast<size_t>(out.Tell()));
  copy.Load(in);
  EXPECT_EQ(in.Tell(), out.Tell());
  EXPECT_EQ(copy.GetState(), walk->GetState());
  EXPECT_EQ(copy.GetPointIndex(), 2u);
  EXPECT_EQ(copy.GetPointCount(), 6u);
  BH_Behaviour_PatrolLink cut(&agent);
  // Cuts off the last byte alone, so the whole length has to be checked and not just the leading
  // fields.
  Kovan_BufferStream shortIn(static_cast<const void*>(out.GetData()), static_cast<size_t>(out.Tell()) - 1);
  cut.Load(shortIn);
  EXPECT_TRUE(cut.HasFlags(kZellBehaviourFailed));
}

}  // namespace
