/*
 * Builds navigation and AI objects from record bytes and checks how they load, find each other and
 * answer messages. Most tests fill a record description, turn it into bytes and pass them to Make,
 * then look at the entity directly or through its type's table. Zones tie much of it together:
 * they list the points inside them, and a zone message switches the contents that its mask
 * selects. Those lists are a separate step, so tests that use Make call BuildContentLists once the
 * points exist, while the last test loads a whole level and finds the lists already filled.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/types/Kovan_EffectEmitterEntity.h"
#include "engine/world/types/Kovan_FacingPointEntity.h"
#include "engine/world/types/Kovan_GamesceneNodeEntity.h"
#include "engine/world/types/Kovan_PathEntity.h"
#include "engine/world_types/Kovan_LightEntity.h"
#include "engine/world_types/Kovan_ShardEffect.h"
#include "game/objects/BH_AIFlagVolume.h"
#include "game/objects/BH_AIMarkers.h"
#include "game/objects/BH_AIZone.h"
#include "game/objects/BH_GamesceneProp.h"
#include "game/objects/BH_InvestigationPoint.h"
#include "game/objects/BH_ObjectivePoint.h"
#include "game/objects/BH_PatrolRoute.h"
#include "game/objects/BH_SenderChecks.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/chunks/Kovan_EmitterRecordWriter.h"
#include "tools/chunks/Kovan_LightRecordWriter.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"
#include "tools/chunks/Kovan_PopulationRecordWriter.h"
#include "tools/chunks/Kovan_ShardEffectRecordWriter.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"
#include "zell/params/Zell_ParamsEngineLink.h"

namespace {

// A box shape list about the centre, `half` units each way.
Kovan_Bytes BoxShapes(const Kovan_Vector3& centre, float half) {
  Kovan_ShapeDesc box;
  box.m_xBox = {centre.x - half, centre.x + half, centre.y - half,
                centre.y + half, centre.z - half, centre.z + half};
  return Kovan_ShapeList_Write({box}, 1, false);
}

Kovan_NodeRecordDesc NodeAt(const Kovan_Vector3& position) {
  Kovan_NodeRecordDesc node;
  node.m_xPosition = position;
  return node;
}

class BH_NavObjectsTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    Zell_Params_InstallEngineLink();
  }
  // The engine link goes only after the base teardown, so it is still installed while that runs.
  void TearDown() override {
    BH_ObjectsTest::TearDown();
    Zell_Params_RemoveEngineLink();
  }
  // The defaults give a version 2 zone with an empty mask, which contains points and can be
  // searched but switches nothing on or off. Version 2 is the lowest one tested here that takes
  // the mask from its record.
  static BH_AIZone* Zone(uint32_t guid, const Kovan_Vector3& centre, float half,
                         std::vector<uint32_t> links = {}, uint32_t version = 2, uint32_t mask = 0) {
    Kovan_AIZoneRecordDesc desc;
    desc.m_uVersion = version;
    desc.m_xShapes = BoxShapes(centre, half);
    desc.m_auLinks = std::move(links);
    desc.m_uContentMask = mask;
    return Make<BH_AIZone>(guid, Kovan_AIZoneRecord_Bytes(desc));
  }
  // Nodes take the guids after the route's, in list order, and stand at ten times their order
  // along x. Patrol(500000, {1, 2}) makes 500001 at x 10 and 500002 at x 20, with the route itself
  // at 500000.
  static BH_PatrolRoute* Patrol(uint32_t routeGuid, const std::vector<uint32_t>& orders) {
    Kovan_PatrolRouteRecordDesc route;
    uint32_t guid = routeGuid;
    for (uint32_t order : orders) {
      Kovan_PatrolNodeRecordDesc node;
      node.m_uOrder = order;
      node.m_xOriented.m_xNode.m_xPosition = {static_cast<float>(order) * 10.0f, 0, 0};
      // The increment comes first, so the route's own guid stays free for the route made at the
      // end.
      Make<BH_PatrolNode>(++guid, Kovan_PatrolNodeRecord_Bytes(node));
      route.m_xSelector.m_auCandidates.push_back(guid);
    }
    return Make<BH_PatrolRoute>(routeGuid, Kovan_PatrolRouteRecord_Bytes(route));
  }
  static BH_InvestigationPoint* Point(uint32_t guid, const Kovan_Vector3& position) {
    Kovan_InvestigationPointRecordDesc desc;
    desc.m_xPosition = position;
    return Make<BH_InvestigationPoint>(guid, Kovan_InvestigationPointRecord_Bytes(desc));
  }
};

TEST_F(BH_NavObjectsTest, PatrolOrdersCycleAndPingPong) {
  BH_PatrolRoute* route = Patrol(500000, {1, 2, 3});
  // Order 3 is the last one, so the plain cycle wraps round to 1.
  EXPECT_EQ(route->NextOrder(3), 1u);
  EXPECT_EQ(route->NextOrder(1), 2u);
  std::vector<uint32_t> visited;
  uint32_t order = 1;
  // Each result is fed back in as the next input. Order 2 leads to 3 the first time and to 1 the
  // second, so the route has to remember its direction between calls; the answer doesn't depend on
  // the argument alone.
  for (int i = 0; i < 4; ++i) visited.push_back(order = route->NextOrderPingPong(order));
  EXPECT_EQ(visited, (std::vector<uint32_t>{2, 3, 2, 1}));
  EXPECT_EQ(route->NodeWithOrder(2), 500002u);
  // NextNode takes a node's guid, not an order: 500003 has order 3, the next order is 1, and that
  // is node 500001.
  EXPECT_EQ(route->NextNode(500003), BH_PatrolNode_Table().Find(500001));
}

TEST_F(BH_NavObjectsTest, OccupiedPatrolNodesAreNeverOffered) {
  BH_PatrolRoute* route = Patrol(500000, {1, 2});
  // 500001 at x 10 is the nearer node to the origin, so only its occupied flag can make 500002 at
  // x 20 the answer.
  BH_PatrolNode_Table().Find(500001)->SetOccupied(true);
  EXPECT_EQ(route->Nearest({0, 0, 0}), BH_PatrolNode_Table().Find(500002));
  // If both nodes could still be picked evenly, eight draws would all hit the free one by luck
  // only once in 256 runs.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(route->Random(), BH_PatrolNode_Table().Find(500002));
  // From order 2 the cycle goes to order 1, finds it occupied and comes back round to the starting
  // node, which is a valid answer while it is free.
  EXPECT_EQ(route->NextNode(500002), BH_PatrolNode_Table().Find(500002))
      << "the cycle skips the occupied node";
  BH_PatrolNode_Table().Find(500002)->SetOccupied(true);
  // Random draws from the global generator even when no node is free. Returning early without the
  // draw would shift the sequence for everything else that uses that generator.
  const uint32_t before = Kovan_Random_Global().GetS1();
  EXPECT_EQ(route->Random(), nullptr);
  EXPECT_NE(Kovan_Random_Global().GetS1(), before) << "it drew before giving up";
  EXPECT_EQ(route->Nearest({0, 0, 0}), nullptr);
}

TEST_F(BH_NavObjectsTest, FindContainingTriesTheHintThenItsLinksThenTableOrder) {
  // Three zones overlap at the origin; the fourth lies apart.
  Zone(600001, {0, 0, 0}, 5);
  Zone(600002, {1, 0, 0}, 5);
  // The first link, 600004, doesn't reach the points tested near the origin, so a link has to be
  // checked for containment and not simply taken.
  Zone(600003, {-1, 0, 0}, 5, {600004, 600002});
  Zone(600004, {50, 0, 0}, 5);
  struct Case {
    uint32_t hint;
    uint32_t expected;
  };
  // A hint wins only if its zone holds the point. 600004 spans x 45 to 55 and has no links, and
  // 999 and 123 name no zone here, so those three fall through to the first match in the table,
  // 600001.
  const Case cases[] = {{600002, 600002}, {600003, 600003}, {600004, 600001}, {999, 600001}, {123, 600001}};
  for (const Case& c : cases) {
    const BH_AIZone* zone = BH_AIZone_FindContaining({0, 0, 0}, c.hint);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->GetGuid(), c.expected) << "hint " << c.hint;
  }
  // At x 4.5 the hinted zone, spanning -6 to 4, misses. Its first link misses too, and its second,
  // 600002, spans -4 to 6 and matches. Table order alone would have given 600001, which spans -5
  // to 5 and also holds the point.
  EXPECT_EQ(BH_AIZone_FindContaining({4.5f, 0, 0}, 600003)->GetGuid(), 600002u)
      << "the hint's link before table order";
  EXPECT_EQ(BH_AIZone_FindContaining({100, 0, 0}, 999), nullptr);
}

TEST_F(BH_NavObjectsTest, ZoneRecordsKeepKindCutLinksAndMaskByVersion) {
  struct Case {
    uint32_t version;
    uint32_t expectedMask;
  };
  uint32_t guid = 600010;
  // The description is the same each time except for the version. The mask 0x10 is taken from
  // version 2 on and reads as 0 before that, while the links, kind and shape come through in all
  // three versions.
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 0x10}}) {
    Kovan_AIZoneRecordDesc desc;
    desc.m_uVersion = c.version;
    desc.m_axBoxes = {{-1, 1, -1, 1, -1, 1, 0, 0, 0, 1}};
    desc.m_xShapes = BoxShapes({0, 0, 0}, 1);
    desc.m_auLinks = {1, 2, 3, 4, 5, 6, 7, 8};
    desc.m_uContentMask = 0x10;
    BH_AIZone* zone = Make<BH_AIZone>(++guid, Kovan_AIZoneRecord_Bytes(desc));
    EXPECT_EQ(zone->GetContentMask(), c.expectedMask) << "version " << c.version;
    EXPECT_EQ(zone->GetLinkedZones().size(), 6u) << "eight links cut to six";
    EXPECT_EQ(zone->GetAreaKind(), 4u);
    EXPECT_TRUE(zone->ContainsPoint({0.5f, 0, 0}));
    EXPECT_STREQ(BH_AIAreaKind_Name(zone->GetAreaKind()), "LARGE ROOM");
  }
}

TEST_F(BH_NavObjectsTest, ContentListsAndMessagesReachOnlyWhatIsInside) {
  Point(700001, {1, 0, 0});
  Point(700002, {40, 0, 0});
  Kovan_FacingPointRecordDesc facing;
  facing.m_xOriented.m_xNode.m_xPosition = {2, 0, 0};
  Make<Kovan_FacingPointEntity>(700003, Kovan_FacingPointRecord_Bytes(facing));
  Make<BH_MarkerPoint>(700004, Kovan_MarkerPointRecord_Bytes(NodeAt({-2, 0, 0}), 999));
  Make<BH_PlainMarker>(700005, Kovan_PlainMarkerRecord_Bytes(NodeAt({0, 0, 3})));
  // Both zones cover the same box and list the same points. They differ in version and mask, so
  // the first can switch investigation points through bit 4 and the second, with a mask of 0, can
  // switch nothing.
  BH_AIZone* masked = Zone(600001, {0, 0, 0}, 5, {}, 2, 1u << 4);
  BH_AIZone* old = Zone(600002, {0, 0, 0}, 5, {}, 1);
  // The lists are filled by this call from what exists at the time, so it has to come after the
  // points are made.
  masked->BuildContentLists();
  old->BuildContentLists();
  // Each kind of content has its own list. 700002 at x 40 lies outside the zone's five units and
  // must not appear.
  EXPECT_EQ(masked->GetContents(kBHZoneInvestigationPoints), std::vector<uint32_t>{700001});
  EXPECT_EQ(masked->GetContents(kBHZoneFacingPoints), std::vector<uint32_t>{700003});
  EXPECT_EQ(masked->GetContents(kBHZoneMarkerPoints), std::vector<uint32_t>{700004});
  EXPECT_EQ(masked->GetContents(kBHZonePlainMarkers), std::vector<uint32_t>{700005});
  // The zone that can't reach anything goes first, while the point is still enabled; after the
  // other zone's message the check would prove nothing.
  Send(kBHMsgZoneContentsOff, 600002, 999, 0, {});
  EXPECT_TRUE(BH_InvestigationPoint_Table().Find(700001)->IsEnabled()) << "a version 1 zone reaches nothing";
  Send(kBHMsgZoneContentsOff, 600001, 999, 0, {});
  EXPECT_FALSE(BH_InvestigationPoint_Table().Find(700001)->IsEnabled());
  EXPECT_TRUE(BH_InvestigationPoint_Table().Find(700002)->IsEnabled()) << "outside the zone";
  Send(kBHMsgZoneContentsOn, 600001, 999, 0, {});
  EXPECT_TRUE(BH_InvestigationPoint_Table().Find(700001)->IsEnabled());
}

TEST_F(BH_NavObjectsTest, ZoneSwitchesReachLightsAndEmittersInsideByTheirBits) {
  auto light = [](uint32_t guid, float x) {
    Kovan_LightRecordDesc desc;
    // Only x is set, since the zones here are told apart along x alone; the other coordinates keep
    // the record's defaults.
    desc.m_afPosition[0] = x;
    return Make<Kovan_LightEntity>(guid, Kovan_LightRecord_Write(desc));
  };
  auto emitter = [](uint32_t guid, float x) {
    Kovan_EmitterRecordDesc desc;
    desc.m_afPosition[0] = x;
    return Make<Kovan_EffectEmitterEntity>(guid, Kovan_EmitterRecord_Write(desc));
  };
  const std::vector<Kovan_Entity*> inside = {light(700001, 1), emitter(700002, -1)};
  const std::vector<Kovan_Entity*> outside = {light(700003, 40), emitter(700004, 40)};
  struct Case {
    uint32_t mask;
    bool lightReached;
    bool emitterReached;
  };
  uint32_t zone = 600000;
  // Bit 2 reaches lights, bit 8 emitters and bit 0 both, while bit 3 reaches neither. The mask
  // comes from the record, so each case makes a new zone with its own guid.
  for (const Case& c : {Case{1u << 2, true, false}, Case{1u << 8, false, true}, Case{1u << 0, true, true},
                        Case{1u << 3, false, false}}) {
    // No content lists are built for these zones: the switches have to reach lights and emitters
    // without that call.
    Zone(++zone, {0, 0, 0}, 5, {}, 2, c.mask);
    Send(kBHMsgZoneContentsOff, zone, 999, 0, {});
    EXPECT_EQ(inside[0]->IsEnabled(), !c.lightReached) << c.mask;
    EXPECT_EQ(inside[1]->IsEnabled(), !c.emitterReached) << c.mask;
    for (const Kovan_Entity* entity : outside) EXPECT_TRUE(entity->IsEnabled()) << c.mask;
    // Switching on again with the same mask undoes exactly what this case switched off, so the
    // next case starts with all four entities enabled.
    Send(kBHMsgZoneContentsOn, zone, 999, 0, {});
    for (const Kovan_Entity* entity : inside) EXPECT_TRUE(entity->IsEnabled()) << c.mask;
  }
}

// Bit 1 reaches a flag volume only when every one of its shapes' centres is inside (one
// whose second box sticks out stays), bit 2 a shard effect by its position.
TEST_F(BH_NavObjectsTest, ZoneSwitchesReachVolumesWhollyInsideAndShardEffects) {
  auto volume = [](uint32_t guid, std::vector<float> centres) {
    Kovan_AIFlagVolumeRecordDesc desc;
    for (float x : centres) {
      Kovan_ShapeDesc box;
      // Each box reaches one unit either side of its centre, so the centres alone decide which
      // shapes count as inside the zone.
      box.m_xBox = {x - 1, x + 1, -1, 1, -1, 1};
      desc.m_xTrigger.m_axShapes.push_back(box);
    }
    return Make<BH_AIFlagVolume>(guid, Kovan_AIFlagVolumeRecord_Write(desc));
  };
  auto shard = [](uint32_t guid, float x) {
    Kovan_ShardEffectRecordDesc desc;
    desc.m_afPosition[0] = x;
    return Make<Kovan_ShardEffectEntity>(guid, Kovan_ShardEffectRecord_Write(desc));
  };
  const BH_AIFlagVolume* whole = volume(700001, {-3, 3});
  // The zone ends at x 5. The box centred on 3 is inside, but the one centred on 5.5 spans 4.5 to
  // 6.5 and its centre is out, so the whole volume is left alone.
  const BH_AIFlagVolume* partly = volume(700002, {3, 5.5f});
  // Volumes show the switch through IsStarted, not IsEnabled. Both have to be started beforehand,
  // or a later check that one was stopped would pass without any message having worked.
  ASSERT_TRUE(whole->IsStarted() && partly->IsStarted());
  Kovan_Entity* effect = shard(700003, 2);
  Kovan_Entity* farEffect = shard(700004, 40);
  struct Case {
    uint32_t mask;
    bool volumeReached;
    bool shardReached;
  };
  uint32_t zone = 600000;
  // Bit 2 also reached lights in the test above, so one bit can cover several types, and bit 0
  // again reaches everything tried here.
  for (const Case& c : {Case{1u << 1, true, false}, Case{1u << 2, false, true}, Case{1u << 0, true, true}}) {
    Zone(++zone, {0, 0, 0}, 5, {}, 2, c.mask);
    Send(kBHMsgZoneContentsOff, zone, 999, 0, {});
    EXPECT_EQ(whole->IsStarted(), !c.volumeReached) << c.mask;
    EXPECT_EQ(effect->IsEnabled(), !c.shardReached) << c.mask;
    EXPECT_TRUE(partly->IsStarted()) << c.mask << ": a shape's centre lies outside";
    EXPECT_TRUE(farEffect->IsEnabled()) << c.mask;
    Send(kBHMsgZoneContentsOn, zone, 999, 0, {});
    EXPECT_TRUE(whole->IsStarted() && effect->IsEnabled()) << c.mask;
  }
}

TEST_F(BH_NavObjectsTest, AttractionRisesNearThePlayerAndDecaysToRest) {
  // Being static, this can be used by the lookup below without a capture, and it still exists for
  // as long as the lookup stays installed.
  static Kovan_Vector3 player;
  BH_InvestigationPoint_SetPlayerLookup([](Kovan_Vector3* at) {
    *at = player;
    return true;
  });
  BH_InvestigationPoint* point = Point(700001, {0, 0, 0});
  point->PostLoad();
  player = {1, 0, 0};
  struct Step {
    float seconds;
    Kovan_Vector3 player;
    float attraction;
  };
  // Near the player the value rises by 1.5 a second: 15 after 10 seconds, then it stops at 100
  // instead of reaching 165. With the player 50 units away it falls by 1 a second, to 80 after 20
  // seconds, and then rests at 0.
  const Step steps[] = {{10.0f, {1, 0, 0}, 15.0f},
                        {100.0f, {1, 0, 0}, 100.0f},
                        {20.0f, {50, 0, 0}, 80.0f},
                        {200.0f, {50, 0, 0}, 0.0f}};
  for (const Step& step : steps) {
    player = step.player;
    // Time advances in steps of 0.1 seconds, so a 10 second step is 100 updates.
    for (int i = 0; i < static_cast<int>(step.seconds * 10); ++i) {
      StepClock(0.1);
      point->FrameUpdate();
    }
    // The tolerance absorbs rounding over up to 2000 small steps, yet is less than one update's
    // change of 0.15 up or 0.1 down, so a single missed update in the first or third step would
    // show.
    EXPECT_NEAR(point->GetAttraction(), step.attraction, 0.05f);
  }
  point->SetAttraction(10.0f);
  // This claim takes 50 off the attraction, from 10 to -40. The resting value of 0 limits the
  // decay, not a claim.
  point->Claim(false);
  EXPECT_FLOAT_EQ(point->GetAttraction(), -40.0f);
  EXPECT_FALSE(point->IsFree());
  EXPECT_EQ(point->Release(), 0u);
  // The lookup is set for the type and not for this point, so it is taken out before another test
  // can run with it.
  BH_InvestigationPoint_SetPlayerLookup(nullptr);
}

TEST_F(BH_NavObjectsTest, SearchesSkipClaimedNearAndFarPoints) {
  // The zone spans x -20 to 20 and links to one spanning 22 to 38, so the point at x 30 can be
  // found only through the link.
  BH_AIZone* zone = Zone(600001, {0, 0, 0}, 20, {600002});
  Zone(600002, {30, 0, 0}, 8);
  const std::pair<uint32_t, Kovan_Vector3> placed[] = {
      {700001, {0.5f, 0, 0}}, {700002, {5, 0, 0}}, {700003, {10, 0, 0}}, {700004, {30, 0, 0}}};
  const float attraction[] = {90, 20, 40, 60};
  for (size_t i = 0; i < 4; ++i) Point(placed[i].first, placed[i].second)->SetAttraction(attraction[i]);
  // The searches go by zone, so the lists are built once all four points are placed.
  for (uint32_t guid : {600001u, 600002u}) BH_AIZone_Table().Find(guid)->BuildContentLists();
  // A distance of 0 means no limit, as the point 30 units away is found. The strongest, 90, is
  // only half a unit from the origin and is passed over, which leaves 60 as the best.
  EXPECT_EQ(BH_InvestigationPoint_FindMostAttractive(zone, false, {0, 0, 0}, 0)->GetGuid(), 700004u)
      << "the linked zone's point; the one within a unit is never returned";
  // A limit of 15 drops the point at 30, and the 40 at ten units beats the 20 at five.
  EXPECT_EQ(BH_InvestigationPoint_FindMostAttractive(zone, false, {0, 0, 0}, 15)->GetGuid(), 700003u);
  BH_InvestigationPoint_Table().Find(700003)->Claim(true);
  // Within the limit only the 20 at five units is left, and it isn't enough. The search gives null
  // and does not settle for the best of what remains.
  EXPECT_EQ(BH_InvestigationPoint_FindMostAttractive(zone, true, {0, 0, 0}, 15), nullptr)
      << "20 is not above the threshold and 40 is claimed";
  // The nearest search applies no attraction threshold, so the point with 20 that was just refused
  // is returned here. The closer one at half a unit is still skipped.
  EXPECT_EQ(BH_InvestigationPoint_FindNearest(zone, {0, 0, 0}, 0)->GetGuid(), 700002u);
  EXPECT_EQ(BH_InvestigationPoint_FindNearest(nullptr, {0, 0, 0}, 0), nullptr);
}

TEST_F(BH_NavObjectsTest, ObjectivePointVersionsLinksAndCoolDown) {
  Kovan_ObjectivePointRecordDesc desc;
  desc.m_xFacing.m_fConeAngle = 100.0f;
  desc.m_iMode = 7;
  desc.m_fRadius = 12.0f;
  desc.m_bFlagA = true;
  struct Case {
    int32_t version;
    float radius;
    bool flagA;
    float coneAngle;
  };
  // The versions under test start at 800011, which keeps 800000 to 800003 free for the linked
  // point and its nodes below.
  uint32_t guid = 800010;
  // Versions 3 and 8 ignore the recorded radius and flag and give 30 and false; version 11 reads
  // 12 and true. The recorded cone of 100 is kept by versions 8 and 11 but becomes 120 in version
  // 3.
  for (const Case& c :
       {Case{8, 30.0f, false, 100.0f}, Case{3, 30.0f, false, 120.0f}, Case{11, 12.0f, true, 100.0f}}) {
    desc.m_iVersion = c.version;
    BH_ObjectivePoint* point = Make<BH_ObjectivePoint>(++guid, Kovan_ObjectivePointRecord_Bytes(desc));
    EXPECT_FLOAT_EQ(point->GetObjectiveRadius(), c.radius) << "version " << c.version;
    EXPECT_EQ(point->GetFlagA(), c.flagA);
    EXPECT_EQ(point->GetMode(), 0) << "the mode is never taken from the record";
    EXPECT_FLOAT_EQ(point->GetConeAngle(), c.coneAngle) << "old cones widen to 140, then narrow to 120";
  }
  Kovan_NodeRecordDesc plain;
  for (uint32_t linked : {800001u, 800002u, 800003u})
    Make<Kovan_NodeEntity>(linked, Kovan_NodeRecord_Bytes(plain));
  desc.m_iVersion = 11;
  desc.m_auLinked[0] = 800001;
  desc.m_auLinked[1] = 800002;
  desc.m_auLinked[2] = 800003;
  BH_ObjectivePoint* point = Make<BH_ObjectivePoint>(800000, Kovan_ObjectivePointRecord_Bytes(desc));
  // Occupying the point marks all three linked nodes as occupied, and freeing it frees them, so
  // code that picks nodes sees them taken without knowing about the point.
  point->SetOccupied(true);
  for (uint32_t linked : {800001u, 800002u, 800003u})
    EXPECT_TRUE(Kovan_NodeTable().Find(linked)->IsOccupied());
  point->SetOccupied(false);
  for (uint32_t linked : {800001u, 800002u, 800003u})
    EXPECT_FALSE(Kovan_NodeTable().Find(linked)->IsOccupied());
  point->SetCoolDown(2.0f);
  EXPECT_FALSE(point->IsAvailable());
  // Frames last 0.02 seconds, so 99 of them make 1.98 and the cool-down of 2 still holds. Two more
  // give 2.02, past the limit, so the result doesn't hang on rounding at exactly 2.00.
  Frames(99);
  EXPECT_FALSE(point->IsAvailable()) << "1.98 s in";
  Frames(2);
  EXPECT_TRUE(point->IsAvailable());
  Send(kBHMsgObjectivePointValue, 800000, 999, 0, {5, 0, 0, 0});
  EXPECT_EQ(point->GetMessageValue(), 5u);
}

TEST_F(BH_NavObjectsTest, ListZonesAndEventPoints) {
  Kovan_ListZoneRecordDesc desc;
  desc.m_xShapes = BoxShapes({0, 0, 0}, 1);
  desc.m_auGuids = {11, 22};
  BH_ListZone* zone = Make<BH_ListZone>(900001, Kovan_ListZoneRecord_Bytes(desc));
  // The list holds 11 and 22, so leaving out 11 gives 22 on each draw. Repeating it catches a
  // version that only sometimes returns the guid it was asked to avoid.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(zone->RandomOther(11), 22u);
  EXPECT_TRUE(zone->Contains(22));
  EXPECT_TRUE(zone->ContainsPoint({0.5f, 0, 0}));
  // With 11 as the only entry there is no other to return, and the answer is 999 instead of 11
  // itself.
  desc.m_auGuids = {11};
  EXPECT_EQ(Make<BH_ListZone>(900002, Kovan_ListZoneRecord_Bytes(desc))->RandomOther(11), 999u);

  Kovan_EventPointRecordDesc event;
  event.m_uEventId = 12;
  // A version 1 record doesn't give its event id, so the 12 set above is ignored and the point
  // reports 0xFFFF. Version 3 gives both the id and the flag.
  event.m_uVersion = 1;
  EXPECT_EQ(Make<BH_EventPoint>(900003, Kovan_EventPointRecord_Bytes(event))->GetEventId(), 0xFFFF);
  event.m_uVersion = 3;
  event.m_bFlag = true;
  BH_EventPoint* point = Make<BH_EventPoint>(900004, Kovan_EventPointRecord_Bytes(event));
  EXPECT_EQ(point->GetEventId(), 12);
  EXPECT_TRUE(point->GetFlag());
}

TEST_F(BH_NavObjectsTest, LinkWeightsAreTakenFromTheHostOnly) {
  const uint8_t payload[8] = {};
  // The two calls differ only in the first argument, the sender: 0 is the host and is accepted, 1
  // is refused with the very same message.
  EXPECT_TRUE(BH_SenderCheck_Accepts(0, 999, kKovanMsgSetLinkWeights, payload, 8, 300001));
  EXPECT_FALSE(BH_SenderCheck_Accepts(1, 999, kKovanMsgSetLinkWeights, payload, 8, 300001));
}

TEST_F(BH_NavObjectsTest, GamescenePropsKeepEightNodesAndRecordTheirFarEnds) {
  Kovan_GamescenePropRecordDesc later;
  // The model is set to 5 but a version 2 record doesn't carry it through, so the prop keeps 0 and
  // has no nodes.
  later.m_uVersion = 2;
  later.m_uFirstModel = 5;
  BH_GamesceneProp* defaults = Make<BH_GamesceneProp>(910001, Kovan_GamescenePropRecord_Bytes(later));
  EXPECT_EQ(defaults->GetFirstModel(), 0u) << "version 2 reads nothing past its version";
  EXPECT_TRUE(defaults->GetNodes().empty());

  Kovan_GamesceneNodeRecordDesc near;
  near.m_xOriented.m_xNode.m_xPosition = {1, 2, 3};
  // A link is followed from the node that lists it: 910010 names path 910020, which ends at
  // 910011. The far node lists no path, so the pair counts as linked in one direction only.
  near.m_xOriented.m_xNode.m_auLinks = {910020};
  near.m_afWeights = {1.0f};
  Make<Kovan_GamesceneNodeEntity>(910010, Kovan_GamesceneNodeRecord_Bytes(near));
  Kovan_GamesceneNodeRecordDesc far;
  far.m_xOriented.m_xNode.m_xPosition = {7, 8, 9};
  Make<Kovan_GamesceneNodeEntity>(910011, Kovan_GamesceneNodeRecord_Bytes(far));
  Kovan_GamesceneLinkRecordDesc link;
  link.m_xPath.m_uStartNode = 910010;
  link.m_xPath.m_uEndNode = 910011;
  link.m_xPath.m_axPoints = {{1, 2, 3}, {7, 8, 9}};
  Make<Kovan_GamesceneLinkEntity>(910020, Kovan_GamesceneLinkRecord_Bytes(link));
  EXPECT_TRUE(BH_GamesceneProp_AreNodesLinked(910010, 910011));
  EXPECT_FALSE(BH_GamesceneProp_AreNodesLinked(910011, 910010));

  Kovan_GamescenePropRecordDesc desc;
  // Only the first entry is a node made here; 910099 and the small numbers name nothing. They
  // still take up places, so the prop keeps eight guids whether or not they can be found.
  desc.m_auNodes = {910010, 910099, 3, 4, 5, 6, 7, 8, 9, 10};
  BH_GamesceneProp* prop = Make<BH_GamesceneProp>(910002, Kovan_GamescenePropRecord_Bytes(desc));
  EXPECT_EQ(prop->GetNodes().size(), 8u) << "ten nodes keep eight";
  // The buffer starts as 0xAB so that a zero found later must have been written. A slot that was
  // skipped would read back as 0xABABABAB.
  std::vector<uint8_t> record(kBHGamescenePropRecordBytes, 0xAB);
  prop->FillNetworkRecord(record.data());
  auto floatAt = [&](size_t offset) {
    float value = 0.0f;
    std::memcpy(&value, record.data() + offset, 4);
    return value;
  };
  // The count at byte 60 is 8 and includes the nodes that don't exist, so a reader has to expect
  // zeroed slots among them.
  EXPECT_EQ(Kovan_LoadLittleEndian32(record.data() + 60), 8u);
  // Positions start at byte 64 with 12 bytes a node, so 64 + 8 is the first node's z. Eight of
  // them end at 160, where 16-byte rotations begin, and those end at 288, where the far ends
  // start.
  EXPECT_FLOAT_EQ(floatAt(64 + 8), 3.0f) << "the node's position";
  EXPECT_FLOAT_EQ(floatAt(288), 7.0f) << "its one link's far end";
  EXPECT_FLOAT_EQ(floatAt(160 + 12), 1.0f) << "the identity's w";
  // The first four offsets are the second slot of each array, 12 or 16 bytes after its start. That
  // slot belongs to 910099, which doesn't exist.
  for (size_t offset : {64u + 12u, 160u + 16u, 288u + 12u, 384u + 16u, 512u, 544u, 928u}) {
    EXPECT_EQ(Kovan_LoadLittleEndian32(record.data() + offset), 0u)
        << "a missing node is zeros, at " << offset;
  }
}

TEST_F(BH_NavObjectsTest, OrderZonesByVersionAndTheirReachedFlag) {
  Kovan_OrderZoneRecordDesc desc;
  desc.m_uLinked = 42;
  desc.m_iValue = 7;
  desc.m_xShapes = BoxShapes({0, 0, 0}, 2);
  desc.m_xTarget = {1, 0, 1};
  desc.m_auListA = {5, 6};
  desc.m_auListB = {8};
  struct Case {
    uint32_t version;
    uint32_t linked;
    size_t listA;
  };
  uint32_t guid = 920000;
  // Version 0 gives neither the link nor the value, version 1 adds both, and version 2 adds the
  // first list. Versions 3 and 4 give the same results for these fields, and the shape holds the
  // point in all five.
  for (const Case& c : {Case{0, 999, 0}, Case{1, 42, 0}, Case{2, 42, 2}, Case{3, 42, 2}, Case{4, 42, 2}}) {
    desc.m_uVersion = c.version;
    const Kovan_Bytes record = Kovan_OrderZoneRecord_Bytes(desc);
    BH_OrderZone* zone = Make<BH_OrderZone>(++guid, record);
    EXPECT_EQ(zone->GetLinkedGuid(), c.linked) << "version " << c.version;
    EXPECT_EQ(zone->GetValue(), c.version == 0 ? 0 : 7);
    EXPECT_EQ(zone->GetListA().size(), c.listA);
    EXPECT_TRUE(zone->ContainsPoint({1, 0, 0}));
  }
  // After the loop the guid is still that of the last zone made, 920005, so the message goes to
  // the version 4 one.
  Send(kBHMsgOrderZoneReached, guid, 999, 0, {});
  EXPECT_TRUE(BH_OrderZone_Table().Find(guid)->IsReached());
}

TEST_F(BH_NavObjectsTest, ALevelPlacesEveryTypeThroughTheDispatcher) {
  Kovan_ChunkWriter chunks;
  Kovan_NodeRecordDesc node = NodeAt({1, 0, 1});
  // The node names a path that is added after it, and that path names an end node added later
  // still. References are guids, so records may point forward in the chunk.
  node.m_auLinks = {900011};
  Kovan_EntityChunk_Add(chunks, 0, 900010, 53, Kovan_NodeRecord_Bytes(node));
  Kovan_TimedPathRecordDesc path;
  path.m_xPath.m_uStartNode = 900010;
  path.m_xPath.m_uEndNode = 900012;
  path.m_xPath.m_axPoints = {{1, 0, 1}, {1, 4, 1}};
  path.m_xTiming.m_fDuration = 2.0f;
  Kovan_EntityChunk_Add(chunks, 0, 900011, 64, Kovan_TimedPathRecord_Bytes(path));
  Kovan_EntityChunk_Add(chunks, 0, 900012, 54, Kovan_OrientedNodeRecord_Bytes({}));
  Kovan_EntityChunk_Add(chunks, 0, 900013, 56, Kovan_FacingPointRecord_Bytes({}));
  Kovan_EntityChunk_Add(chunks, 0, 900014, 80, Kovan_GamesceneNodeRecord_Bytes({}));
  Kovan_GamesceneLinkRecordDesc link;
  // The link copies the path's start and end, and the plain path 900018 below does too, so three
  // different types all end at node 900012.
  link.m_xPath = path.m_xPath;
  Kovan_EntityChunk_Add(chunks, 0, 900015, 81, Kovan_GamesceneLinkRecord_Bytes(link));
  Kovan_EntityChunk_Add(chunks, 0, 900016, 57, Kovan_SelectorNodeRecord_Bytes({}));
  Kovan_EntityChunk_Add(chunks, 0, 900017, 63, Kovan_SwitchNodeRecord_Bytes({}));
  Kovan_EntityChunk_Add(chunks, 0, 900018, 59, Kovan_PathRecord_Bytes(path.m_xPath));
  Kovan_PatrolNodeRecordDesc patrolNode;
  // The engine's own types above have small numbers; the game's types from here on are numbered
  // from 0x8000 up.
  Kovan_EntityChunk_Add(chunks, 0, 900020, 0x8015, Kovan_PatrolNodeRecord_Bytes(patrolNode));
  Kovan_PatrolRouteRecordDesc route;
  route.m_xSelector.m_auCandidates = {900020};
  Kovan_EntityChunk_Add(chunks, 0, 900021, 0x8016, Kovan_PatrolRouteRecord_Bytes(route));
  Kovan_EntityChunk_Add(chunks, 0, 900022, 0x8035, Kovan_ObjectivePointRecord_Bytes({}));
  Kovan_EntityChunk_Add(chunks, 0, 900023, 0x802D, Kovan_MarkerPointRecord_Bytes(NodeAt({2, 0, 2}), 999));
  Kovan_EntityChunk_Add(chunks, 0, 900024, 0x8036, Kovan_PlainMarkerRecord_Bytes(NodeAt({3, 0, 3})));
  Kovan_EntityChunk_Add(chunks, 0, 900025, 0x8017, Kovan_EventPointRecord_Bytes({}));
  Kovan_ListZoneRecordDesc list;
  list.m_xShapes = BoxShapes({0, 0, 0}, 1);
  Kovan_EntityChunk_Add(chunks, 0, 900026, 0x804C, Kovan_ListZoneRecord_Bytes(list));
  Kovan_InvestigationPointRecordDesc point;
  point.m_xPosition = {4, 0, 4};
  Kovan_EntityChunk_Add(chunks, 0, 900027, 0x804E, Kovan_InvestigationPointRecord_Bytes(point));
  Kovan_AIZoneRecordDesc zone;
  // The zone reaches ten units each way, enough to cover the points placed at 2, 3 and 4.
  zone.m_xShapes = BoxShapes({0, 0, 0}, 10);
  Kovan_EntityChunk_Add(chunks, 0, 900030, 0x8029, Kovan_AIZoneRecord_Bytes(zone));
  // Nothing here is made by hand or told to build its lists: loading has to create each entity
  // from its type number and then fill the zone.
  Load(chunks.Finish());

  const std::pair<uint32_t, uint16_t> placed[] = {
      {900010, 53},     {900011, 64},     {900012, 54},     {900013, 56},     {900014, 80},
      {900015, 81},     {900016, 57},     {900017, 63},     {900018, 59},     {900020, 0x8015},
      {900021, 0x8016}, {900022, 0x8035}, {900023, 0x802D}, {900024, 0x8036}, {900025, 0x8017},
      {900026, 0x804C}, {900027, 0x804E}, {900030, 0x8029}};
  for (const auto& [guid, type] : placed) {
    const Kovan_Entity* entity = Kovan_Entity_FindServer(guid);
    // A type the dispatcher doesn't know would leave no entity behind, so this stops the test with
    // the guid before the pointer is used.
    ASSERT_NE(entity, nullptr) << guid;
    EXPECT_EQ(entity->GetType(), type) << guid;
  }
  const BH_AIZone* built = BH_AIZone_Table().Find(900030);
  ASSERT_NE(built, nullptr);
  // The list checks compare whole lists, so an extra entry of the wrong type or a duplicate fails
  // them as surely as a missing one.
  EXPECT_EQ(built->GetContents(kBHZoneFacingPoints), std::vector<uint32_t>{900013}) << "after PostLoad";
  EXPECT_EQ(built->GetContents(kBHZonePatrolRoutes), std::vector<uint32_t>{900021});
  EXPECT_EQ(built->GetContents(kBHZoneMarkerPoints), std::vector<uint32_t>{900023});
  EXPECT_EQ(built->GetContents(kBHZonePlainMarkers), std::vector<uint32_t>{900024});
  EXPECT_EQ(built->GetContents(kBHZoneEventPoints), std::vector<uint32_t>{900025});
  EXPECT_EQ(built->GetContents(kBHZoneInvestigationPoints), std::vector<uint32_t>{900027});
  // Paths 900011, 900015 and 900018 all end at this node, although it comes after the first of
  // them in the chunk and before the other two.
  EXPECT_EQ(Kovan_Node_CountIncomingPaths(900012), 3) << "the timed path, the link and the plain path";
}

}  // namespace
