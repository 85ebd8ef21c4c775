// The gamescene prop's client object: made from the prop's message 123 on each machine,
// it draws the model the record asks for and keeps the nodes' places, of which it finds
// the one a character stands in front of and faces along.
#include "game/objects/BH_GamescenePropClient.h"

#include <vector>

#include "engine/world/types/Kovan_GamesceneNodeEntity.h"
#include "engine/world/types/Kovan_PathEntity.h"
#include "game/objects/BH_Pickup.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"

namespace {

constexpr uint32_t kProp = 910102;
constexpr uint32_t kNear = 910110;
constexpr uint32_t kFar = 910111;
constexpr uint32_t kLink = 910120;

class GamescenePropClientTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    // The fixture's SetUp runs first and the model link goes in after it, before a test announces
    // a prop, because the client asks for its model while it handles the announcement.
    Kovan_ModelRender_Install(&kKovanTestModelLink);
  }

  // A node at (1, 2, 3) whose one link ends at a node at (7, 8, 9).
  static void MakeNodes() {
    Kovan_GamesceneNodeRecordDesc near;
    near.m_xOriented.m_xNode.m_xPosition = {1, 2, 3};
    near.m_xOriented.m_xNode.m_auLinks = {kLink};
    near.m_afWeights = {1.0f};
    Make<Kovan_GamesceneNodeEntity>(kNear, Kovan_GamesceneNodeRecord_Bytes(near));
    Kovan_GamesceneNodeRecordDesc far;
    far.m_xOriented.m_xNode.m_xPosition = {7, 8, 9};
    Make<Kovan_GamesceneNodeEntity>(kFar, Kovan_GamesceneNodeRecord_Bytes(far));
    Kovan_GamesceneLinkRecordDesc link;
    link.m_xPath.m_uStartNode = kNear;
    link.m_xPath.m_uEndNode = kFar;
    link.m_xPath.m_axPoints = {{1, 2, 3}, {7, 8, 9}};
    Make<Kovan_GamesceneLinkEntity>(kLink, Kovan_GamesceneLinkRecord_Bytes(link));
  }

  // The prop's record as its machine sends it, delivered to this machine's clients.
  static BH_GamescenePropClient* Announce(const Kovan_GamescenePropRecordDesc& desc, size_t cutTo = 0) {
    // The server prop exists here to write its own record. The client is built from those bytes,
    // so reader and writer are checked against each other rather than against a hand-made buffer.
    BH_GamesceneProp* prop = Make<BH_GamesceneProp>(kProp, Kovan_GamescenePropRecord_Bytes(desc));
    std::vector<uint8_t> record(kBHGamescenePropRecordBytes);
    prop->FillNetworkRecord(record.data());
    // A cutTo of 0 sends the whole record. Another value becomes the length sent, so 1000 delivers
    // the first 1000 bytes and nothing after them.
    if (cutTo != 0) record.resize(cutTo);
    Send(kBHMsgAnnounce, kKovanRouteSourceClient, kProp, kBHTypeGamesceneProp, record);
    // The result is null when the message made no client, which is what the cut record expects.
    return BH_GamescenePropClient_Find(kProp);
  }
};

TEST_F(GamescenePropClientTest, TheRecordMakesTheClientWithTheNodesAndTheirFarEnds) {
  MakeNodes();
  // This node's link id, 910199, is not created anywhere in the test, so the link lookup finds
  // nothing. The node's own place (3, 3, 3) is then expected as its far end.
  Kovan_GamesceneNodeRecordDesc lone;
  lone.m_xOriented.m_xNode.m_xPosition = {3, 3, 3};
  lone.m_xOriented.m_xNode.m_auLinks = {910199};
  lone.m_afWeights = {1.0f};
  Make<Kovan_GamesceneNodeEntity>(910112, Kovan_GamesceneNodeRecord_Bytes(lone));
  Kovan_GamescenePropRecordDesc desc;
  desc.m_xPosition = {4, 5, 6};
  desc.m_uFirstModel = 0x77;
  // The order of this list is the order of GetNode: index 0 is kNear, 1 is kFar and 2 the node
  // with the missing link.
  desc.m_auNodes = {kNear, kFar, 910112};
  BH_GamescenePropClient* client = Announce(desc);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->GetType(), kBHTypeGamesceneProp);
  EXPECT_FLOAT_EQ(client->GetPositionRef().y, 5.0f);
  ASSERT_EQ(client->GetNodeCount(), 3u);
  EXPECT_FLOAT_EQ(client->GetNode(0).m_xNode.m_xPosition.z, 3.0f);
  EXPECT_FLOAT_EQ(client->GetNode(0).m_xFarEnd.m_xPosition.x, 7.0f) << "the one link's end";
  EXPECT_FLOAT_EQ(client->GetNode(1).m_xFarEnd.m_xPosition.x, 0.0f) << "a node without links has no far end";
  EXPECT_FLOAT_EQ(client->GetNode(2).m_xFarEnd.m_xPosition.x, 3.0f) << "a missing link's far end is the node";
  EXPECT_EQ(client->GetNode(0).m_uNeighbourCount, 0u);
  ASSERT_TRUE(client->HasRenderObject());
  EXPECT_NE(client->GetRenderObject()->GetInstance(), nullptr);
}

// The flag picks which model id is drawn, and a model id of 0 draws nothing. In the second row
// 0x77 is drawn at first, then ShowSecondModel switches to id 0 and the render object goes.
TEST_F(GamescenePropClientTest, TheModelShownFollowsTheSecondModelFlag) {
  struct Case {
    const char* m_pWhat;
    uint8_t m_uFlag;
    uint32_t m_uSecond;
    bool m_bDrawn;
    bool m_bDrawnAfterSwitch;
  } cases[] = {
      {"first model", 0, 0x88, true, true},
      {"first model, no second", 0, 0, true, false},
      {"second model", 1, 0x88, true, true},
      {"second model of 0", 1, 0, false, false},
  };
  for (const Case& c : cases) {
    Kovan_GamescenePropRecordDesc desc;
    desc.m_uFirstModel = 0x77;
    desc.m_uSecondModelFlag = c.m_uFlag;
    desc.m_uSecondModel = c.m_uSecond;
    BH_GamescenePropClient* client = Announce(desc);
    ASSERT_NE(client, nullptr) << c.m_pWhat;
    EXPECT_EQ(client->HasRenderObject(), c.m_bDrawn) << c.m_pWhat;
    client->ShowSecondModel();
    EXPECT_EQ(client->HasRenderObject(), c.m_bDrawnAfterSwitch) << c.m_pWhat;
    // The next pass announces the same kProp guid, so the prop and its client must be gone by
    // then.
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(GamescenePropClientTest, ACutRecordMakesNoClient) { EXPECT_EQ(Announce({}, 1000), nullptr); }

TEST_F(GamescenePropClientTest, TheBestNodeIsAheadAndFacesTheSameWay) {
  MakeNodes();
  Kovan_GamescenePropRecordDesc desc;
  desc.m_auNodes = {kNear};
  BH_GamescenePropClient* client = Announce(desc);
  ASSERT_NE(client, nullptr);
  // The node stands at z 3 and faces along +z. From z 0 it is 3 m ahead, and from z 5 it lies 2 m
  // behind. After the half turn at z 0 the node is behind him and faces the other way, so nothing
  // is found.
  struct Case {
    const char* m_pWhat;
    Kovan_Vector3 m_xStanding;
    bool m_bTurned;  // half a turn about y
    bool m_bFound;
  } cases[] = {
      {"behind the node, facing as it does", {1, 2, 0}, false, true},
      {"in front of the node", {1, 2, 5}, false, false},
      {"behind the node, facing back", {1, 2, 0}, true, false},
  };
  for (const Case& c : cases) {
    Kovan_PlacedClientEntity standing(910150);
    Kovan_Matrix33 facing;
    if (c.m_bTurned) {
      // The two minus ones reverse the x and z axes and leave y as it is, which is half a turn
      // about y.
      facing.m[0][0] = -1.0f;
      facing.m[2][2] = -1.0f;
    }
    standing.SetTransform(c.m_xStanding, facing);
    BH_GamescenePlace node;
    BH_GamescenePlace farEnd;
    EXPECT_EQ(client->FindBestNode(standing, &node, &farEnd), c.m_bFound) << c.m_pWhat;
    // The far end is compared just for the row that finds a node. Its x of 7 comes from kFar, the
    // other end of kLink.
    if (c.m_bFound) {
      EXPECT_FLOAT_EQ(farEnd.m_xPosition.x, 7.0f) << c.m_pWhat;
    }
  }
}

}  // namespace
