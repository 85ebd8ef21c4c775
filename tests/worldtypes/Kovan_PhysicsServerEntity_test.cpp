/*
 * Checks how a server physics entity takes damage, is carried, is pushed by explosions, blocks
 * route links, takes a shape from an effect group and reads or writes its records. Most cases act
 * on a Kovan_RigidBodyEntity and judge it by its own state and by recorders: RecordingServer
 * collects what the entity's events send, and Kovan_RecordingClient shares the entity's guid to
 * catch what goes to its client. The route cases first fill and install the shared test graph, and
 * collecting links into the scratch lists needs those lists to exist. The record cases take their
 * bytes from the world object writer, so the entity is compared with separate code.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world/volume/Kovan_BoxVolume.h"
#include "engine/world_types/Kovan_RouteBlockScratch.h"
#include "tests/worldtypes/Kovan_WorldTypesTestSupport.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

namespace {

constexpr uint32_t kObjectGuid = 200000;
constexpr uint32_t kCarrierGuid = 200001;
constexpr uint32_t kRecorderGuid = 300000;
// Added to a condition to make the id of its message, so condition 60 arrives as 1060 and Fired()
// turns it back into 60.
constexpr uint16_t kConditionMessageBase = 1000;

// Keeps the ids in order of arrival and reports every message as handled. A case must create it
// before the damage it wants to observe, because the event actions find it by its guid.
class RecordingServer : public Kovan_ServerEntity {
 public:
  RecordingServer() : Kovan_ServerEntity(kRecorderGuid) { SetType(40); }
  bool HandleMessage(Kovan_Message* message) override {
    m_auIds.push_back(message->m_uId);
    return true;
  }
  std::vector<uint16_t> m_auIds;
};

class PhysicsEntityTest : public Kovan_WorldTypesTest {
 protected:
  // A dynamic body at the origin with links for conditions 3 and 15 to 114; each
  // link's event sends message 1000 + condition to the recorder.
  Kovan_RigidBodyEntity* MakeDamageable(float maximum) {
    auto* entity = new Kovan_RigidBodyEntity(kObjectGuid);
    entity->SetBodyMotionType(kKovanMotionDynamic, false);
    entity->SetMaxHealth(maximum);
    entity->SetHealth(maximum);
    entity->SetObjectFlags(kKovanObjDestructible);
    // Each condition gets an action and an event of its own, so an id in the recorder names
    // exactly one condition. The event id starts at none in every pass, so AddAction is never
    // handed the event of an earlier condition.
    for (uint16_t condition : Conditions()) {
      Kovan_EventAction action;
      action.m_uMessageId = static_cast<uint16_t>(kConditionMessageBase + condition);
      action.m_uDestination = kRecorderGuid;
      uint16_t eventId = kKovanEventNone;
      EXPECT_TRUE(Kovan_EventSystem_Global().AddAction(action, &eventId));
      entity->AddEventLink(condition, eventId);
    }
    return entity;
  }
  static std::vector<uint16_t> Conditions() {
    // The destroyed condition comes first and the health conditions follow in rising order, 101 in
    // all.
    std::vector<uint16_t> conditions{kKovanLinkDestroyed};
    for (uint16_t c = kKovanLinkHealthFirst; c <= kKovanLinkHealthLast; ++c) conditions.push_back(c);
    return conditions;
  }
  // Leaves the conditions in the order in which their messages came; callers sort the result when
  // only the set matters.
  static std::vector<uint16_t> Fired(const RecordingServer& recorder) {
    std::vector<uint16_t> fired;
    for (uint16_t id : recorder.m_auIds) fired.push_back(static_cast<uint16_t>(id - kConditionMessageBase));
    return fired;
  }
};

// With a maximum of 100, health condition c stands for c - 15 points of health. Damage of 55
// leaves 45, which fires conditions 60 (45 points, just reached) to 114 (99 points); condition 59
// (44 points) has to wait for the next hit.
TEST_F(PhysicsEntityTest, DamageFiresTheThresholdsCrossed) {
  RecordingServer recorder;
  Kovan_RigidBodyEntity* entity = MakeDamageable(100.0f);
  entity->ApplyDamage(55.0f);
  std::vector<uint16_t> expected;
  for (uint16_t c = 60; c <= 114; ++c) expected.push_back(c);
  std::vector<uint16_t> fired = Fired(recorder);
  std::sort(fired.begin(), fired.end());
  EXPECT_EQ(fired, expected);

  // Emptied so that the second hit is judged alone: a threshold that fired before and fires again
  // would show up as an extra entry.
  recorder.m_auIds.clear();
  entity->ApplyDamage(45.0f);
  fired = Fired(recorder);
  std::sort(fired.begin(), fired.end());
  // Going from 45 to 0 crosses the points 44 to 0, which are conditions 59 down to 15, and
  // destroys the object as well. The destroyed condition is 3, so putting it first keeps this list
  // in ascending order like the sorted result.
  std::vector<uint16_t> rest{kKovanLinkDestroyed};
  for (uint16_t c = 15; c <= 59; ++c) rest.push_back(c);
  EXPECT_EQ(fired, rest);
  EXPECT_EQ(entity->GetHealth(), 0.0f);

  recorder.m_auIds.clear();
  // With health already at zero no threshold is left to cross, and the destroyed event must not be
  // sent a second time.
  entity->ApplyDamage(10.0f);
  EXPECT_TRUE(recorder.m_auIds.empty());
}

TEST_F(PhysicsEntityTest, NoDamageWhileDeletedOrInTeardown) {
  RecordingServer recorder;
  Kovan_RigidBodyEntity* entity = MakeDamageable(100.0f);
  // The destroying-all state is global. It is cleared again before the deletion half, so that the
  // second refusal can only come from the entity's own deleted state.
  Kovan_Entity_SetDestroyingAll();
  entity->ApplyDamage(50.0f);
  Kovan_Entity_ClearDestroyingAll();
  EXPECT_EQ(entity->GetHealth(), 100.0f);
  entity->Delete();
  // The entity is still used through the same pointer after Delete, so this case depends on the
  // object outliving that call.
  entity->ApplyDamage(50.0f);
  EXPECT_EQ(entity->GetHealth(), 100.0f);
  EXPECT_TRUE(recorder.m_auIds.empty());
  entity->SetObjectFlags(0);
}

TEST_F(PhysicsEntityTest, SecondAttachIsRefusedAndSendsNothing) {
  auto* carrier = new Kovan_RigidBodyEntity(kCarrierGuid);
  carrier->SetBodyMotionType(kKovanMotionDynamic, false);
  auto* entity = new Kovan_RigidBodyEntity(kObjectGuid);
  entity->SetBodyMotionType(kKovanMotionDynamic, false);
  // Made with the entity's own guid, so it receives the messages that the entity sends to its
  // client counterpart.
  Kovan_RecordingClient client(kObjectGuid);

  // A detach without a carrier reports false, which lets a caller tell it from a real one.
  EXPECT_FALSE(entity->DetachFromCarrier());
  // The kinematic form turns the dynamic body kinematic and makes it ignore the carrier's body, so
  // the two do not collide while one carries the other. The detach below has to undo both, with -1
  // meaning that no body is ignored.
  ASSERT_TRUE(entity->AttachToCarrier(kCarrierGuid, 7, true));
  EXPECT_EQ(entity->GetBody()->GetMotionType(), kKovanMotionKinematic);
  EXPECT_EQ(entity->GetBody()->GetIgnoredBody(), carrier->GetBody()->GetBodyIndex());
  EXPECT_EQ(client.m_auIds, std::vector<uint16_t>{kKovanMsgAttachKinematic});
  // Both attach forms are refused while a carrier is set, and the client's list stays at one
  // message, so the client is not told of an attach that did not happen.
  EXPECT_FALSE(entity->AttachToCarrier(kCarrierGuid, 8, false));
  EXPECT_FALSE(entity->AttachAtPoint(kCarrierGuid, 8, 1, {}));
  EXPECT_EQ(client.m_auIds.size(), 1u);

  ASSERT_TRUE(entity->DetachFromCarrier());
  EXPECT_EQ(entity->GetBody()->GetMotionType(), kKovanMotionDynamic);
  EXPECT_EQ(entity->GetBody()->GetIgnoredBody(), -1);
  EXPECT_EQ(entity->GetCarrier(), kKovanGuidNone);
  EXPECT_EQ(entity->GetPhysicsFlags() & kKovanPhysCarriedKinematic, 0u);
  EXPECT_EQ(client.m_auIds.back(), kKovanMsgDetach);

  // Carried without the kinematic form: the body is switched off until the detach.
  ASSERT_TRUE(entity->AttachToCarrier(kCarrierGuid, 7, false));
  EXPECT_TRUE(entity->GetBody()->IsDisabled());
  ASSERT_TRUE(entity->DetachFromCarrier());
  EXPECT_FALSE(entity->GetBody()->IsDisabled());
}

// Full force up to the inner distance, the outer force from the outer distance on, and a straight
// line between them. At distance 4, halfway from 2 to 6, the force is halfway from 10 to 2, which
// is 6. Equal forces give the same value at any distance.
TEST_F(PhysicsEntityTest, FalloffTable) {
  const Kovan_Falloff falloff{2.0f, 6.0f, 10.0f, 2.0f};
  const Kovan_Falloff flat{2.0f, 6.0f, 4.0f, 4.0f};
  struct Case {
    const Kovan_Falloff* m_pxFalloff;
    float m_fDistance;
    float m_fForce;
  } cases[] = {{&falloff, 0.0f, 10.0f}, {&falloff, 2.0f, 10.0f}, {&falloff, 4.0f, 6.0f},
               {&falloff, 6.0f, 2.0f},  {&falloff, 9.0f, 2.0f},  {&flat, 3.0f, 4.0f}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(Kovan_Falloff_Evaluate(*c.m_pxFalloff, c.m_fDistance), c.m_fForce) << c.m_fDistance;
  }
}

TEST_F(PhysicsEntityTest, ExplosionPushesAwayFromTheCentreOnly) {
  auto* entity = new Kovan_RigidBodyEntity(kObjectGuid);
  entity->SetBodyMotionType(kKovanMotionDynamic, false);
  entity->SetPosition({4.0f, 0.0f, 0.0f});
  const Kovan_Falloff falloff{2.0f, 6.0f, 10.0f, 2.0f};
  // The body is 4 units from the centre, where this falloff gives 6. The push runs from the centre
  // towards the body, so all of it ends up in positive x.
  entity->ApplyExplosionPush({0.0f, 0.0f, 0.0f}, {}, falloff);
  const Kovan_Vector3 velocity = entity->GetVelocity();
  EXPECT_NEAR(velocity.x, 6.0f, 1e-3f);
  EXPECT_NEAR(velocity.y, 0.0f, 1e-4f);
  // At the centre itself there is no direction to push along.
  auto* centred = new Kovan_RigidBodyEntity(kCarrierGuid);
  centred->SetBodyMotionType(kKovanMotionDynamic, false);
  centred->ApplyExplosionPush({0.0f, 0.0f, 0.0f}, {}, falloff);
  // The exact comparison also fails on NaN, which dividing by the zero distance would produce.
  EXPECT_EQ(centred->GetVelocity().LengthSquared(), 0.0f);
}

TEST_F(PhysicsEntityTest, BlockedLinksAreCountedAndReleased) {
  // Six nodes in a row along x, one unit apart, so the body at 2.5 stands halfway between nodes 2
  // and 3.
  for (int i = 0; i < 6; ++i) Kovan_TestRouteGraph::Get().m_axNodes.push_back({static_cast<float>(i), 0.0f, 0.0f});
  Kovan_RouteLinks_Install(&Kovan_TestRouteGraph::Table());
  // A static body between nodes 2 and 3.
  auto* entity = new Kovan_RigidBodyEntity(kObjectGuid);
  entity->SetBodyMotionType(kKovanMotionStatic, true);
  entity->SetPosition({2.5f, 0.9f, 0.0f});
  ASSERT_NE(entity->GetPhysicsFlags() & kKovanPhysBlocksRoutes, 0u);
  ASSERT_TRUE(Kovan_RouteBlockScratch_Create());
  // Collecting needs the scratch lists, but they are gone before blocking is switched on. The
  // entity must therefore hold its own copy of the links by then.
  EXPECT_TRUE(entity->RefreshRouteLinks(true));
  Kovan_RouteBlockScratch_Destroy();
  entity->SetBlockingRouteNodes(true);
  auto& blocks = Kovan_TestRouteGraph::Get().m_xBlocks;
  const uint16_t forward = static_cast<uint16_t>(Kovan_TestRouteGraph::LinkTo(2, 3));
  const uint16_t backward = static_cast<uint16_t>(Kovan_TestRouteGraph::LinkTo(3, 2));
  // Both directions are counted, each under the node it starts from, since a link and its way back
  // are separate entries. The link at node 0 is far from the body and has to stay free.
  EXPECT_EQ((blocks[{2, forward}]), 1);
  EXPECT_EQ((blocks[{3, backward}]), 1);
  EXPECT_EQ((blocks[{0, 0}]), 0);

  // No collisions with 0x200 set: the links are released.
  entity->SetNoCollisions(true);
  entity->UpdateRouteBlocking(false);
  EXPECT_EQ((blocks[{2, forward}]), 0);
  EXPECT_EQ((blocks[{3, backward}]), 0);
}

// The collection every route-blocking body shares (physics entities and composite
// effects): the links a box stands across, each with its way back; the bare form has
// nothing to collect into without the scratch lists.
TEST_F(PhysicsEntityTest, ABodysBoxBlocksTheLinksThatCrossItAndTheirWaysBack) {
  for (int i = 0; i < 6; ++i) Kovan_TestRouteGraph::Get().m_axNodes.push_back({static_cast<float>(i), 0.0f, 0.0f});
  Kovan_RouteLinks_Install(&Kovan_TestRouteGraph::Table());
  // Static because the body is given only the address of its shape. The local bounds below repeat
  // the same extents and have to change together with it.
  static const Kovan_BoxVolume kBox(-0.1f, 0.1f, -1.0f, 1.0f, -0.5f, 0.5f);
  const Kovan_Bounds localBox{-0.1f, 0.1f, -1.0f, 1.0f, -0.5f, 0.5f};
  const uint16_t toOne = static_cast<uint16_t>(Kovan_TestRouteGraph::LinkTo(2, 1));
  const uint16_t fromOne = static_cast<uint16_t>(Kovan_TestRouteGraph::LinkTo(1, 2));
  const uint16_t forward = static_cast<uint16_t>(Kovan_TestRouteGraph::LinkTo(2, 3));
  const uint16_t backward = static_cast<uint16_t>(Kovan_TestRouteGraph::LinkTo(3, 2));
  // The expected pairs are listed by node and then by link, because both results are sorted before
  // the comparison. The box is 0.2 wide in x: at 2.75 it covers 2.65 to 2.85 and misses the sample
  // at 2.5, while at 2.5 it covers 2.4 to 2.6 and contains it.
  struct Case {
    const char* name;
    Kovan_Vector3 at;
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
  } const cases[] = {
      {"across the link from 2 to 3", {2.75f, 0.0f, 0.0f}, {{2, forward}, {3, backward}}},
      // Node 2's second sample, half its facing ahead, lies inside the box: its way to 1 is
      // blocked too.
      {"over node 2's facing sample", {2.5f, 0.0f, 0.0f}, {{1, fromOne}, {2, toOne}, {2, forward}, {3, backward}}},
      {"beside the line", {2.5f, 0.0f, 3.0f}, {}},
  };
  for (const Case& c : cases) {
    Kovan_Physics_Object* body = Kovan_Physics_CreateObject(kKovanMotionStatic);
    ASSERT_NE(body, nullptr);
    body->SetShape(&kBox);
    body->Teleport(c.at);
    EXPECT_FALSE(Kovan_RouteLinks_CollectBlocked(*body, localBox)) << c.name;  // no scratch yet
    // The form that brings its own scratch lists gives the same pairs and leaves none behind.
    std::vector<Kovan_RouteLinkPair> own;
    // True means that the collection ran, not that it found something: the row beside the line
    // also expects true, with an empty list.
    EXPECT_TRUE(Kovan_RouteLinks_CollectBlockedPairs(*body, localBox, &own)) << c.name;
    EXPECT_FALSE(Kovan_RouteBlockScratch_Exists()) << c.name;
    std::vector<std::pair<uint16_t, uint16_t>> ownPairs;
    for (const Kovan_RouteLinkPair& pair : own) ownPairs.emplace_back(pair.m_uNode, pair.m_uLink);
    std::sort(ownPairs.begin(), ownPairs.end());
    EXPECT_EQ(ownPairs, c.pairs) << c.name;
    ASSERT_TRUE(Kovan_RouteBlockScratch_Create());
    EXPECT_TRUE(Kovan_RouteLinks_CollectBlocked(*body, localBox)) << c.name;
    const Kovan_RouteBlockScratch* scratch = Kovan_RouteBlockScratch_Get();
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    for (int32_t i = 0; i < scratch->m_xPairs.m_iCount; ++i)
      pairs.emplace_back(scratch->m_xPairs.m_pxEntries[i].m_uNode, scratch->m_xPairs.m_pxEntries[i].m_uLink);
    std::sort(pairs.begin(), pairs.end());
    EXPECT_EQ(pairs, c.pairs) << c.name;
    // Has to go before the next row, whose first check expects the collection to fail without
    // scratch lists. The pairs were copied out above for the same reason.
    Kovan_RouteBlockScratch_Destroy();
    Kovan_Physics_DestroyObject(body);
  }
}

// The effect groups' answer in these cases: shape 0x100's group names shape 0x200.
uint32_t FindGroupShape(uint32_t shapeId) { return shapeId == 0x100 ? 0x200 : 0; }

// The shape is replaced only when every condition holds: a finder is installed, the entity has a
// shape but no model, it is not frozen, and the group names a shape. Each further row breaks one
// of these and expects the shape and model to stay as they were.
TEST_F(PhysicsEntityTest, AShapePropTakesTheShapeItsEffectGroupNames) {
  const struct {
    const char* what;
    uint32_t shape, model, flags;
    bool withFinder, taken;
  } kCases[] = {
      {"a shape whose group names one", 0x100, 0, 0, true, true},
      {"a shape whose group names none", 0x101, 0, 0, true, false},
      {"no shape", 0, 0, 0, true, false},
      {"a model", 0x100, 0x55, 0, true, false},
      {"frozen", 0x100, 0, kKovanPhysFrozen, true, false},
      {"no finder installed", 0x100, 0, 0, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Kovan_Physics_SetEffectGroupShapeFinder(c.withFinder ? FindGroupShape : nullptr);
    auto* entity = new Kovan_RigidBodyEntity(kObjectGuid);
    entity->SetShape(c.shape);
    if (c.model != 0) entity->SetModel(c.model);
    entity->SetFlags(entity->GetPhysicsFlags() | c.flags);
    // Clears any update scheduled by the setters above, so a countdown mode found afterwards must
    // come from SetShapeFromEffectGroup.
    entity->RemoveFromUpdateList();
    EXPECT_EQ(entity->SetShapeFromEffectGroup(), c.taken);
    EXPECT_EQ(entity->GetShapeId(), c.taken ? 0x200u : c.shape);
    EXPECT_EQ(entity->GetModelId(), c.model);
    EXPECT_EQ(entity->GetUpdateMode() == kKovanUpdateCountdown, c.taken) << "scheduled for an update";
    // Every row reuses the same guid, so the entity has to be gone before the next one is made.
    Kovan_Entity_DestroyAll();
  }
  // The finder is global; resetting it keeps FindGroupShape from answering in later cases.
  Kovan_Physics_SetEffectGroupShapeFinder(nullptr);
}

TEST_F(PhysicsEntityTest, ShortPayloadsAreRefused) {
  auto* entity = new Kovan_RigidBodyEntity(kObjectGuid);
  entity->SetBodyMotionType(kKovanMotionDynamic, false);
  Kovan_RecordingClient client(kObjectGuid);
  const uint16_t ids[] = {kKovanMsgPlayAnimation, kKovanMsgTextureAnimation, kKovanMsgSpawnEffect,
                          kKovanMsgExplosionPush, kKovanMsgAttach, kKovanMsgAttachKinematic,
                          kKovanMsgAttachWithOffset, kKovanMsgAttachAtPoint, kKovanMsgSetTransform};
  for (uint16_t id : ids) {
    Kovan_Message* message = MakeWithPayload(id, kObjectGuid, std::vector<uint8_t>(7, 0));
    // The qualified name calls the base class's handler directly, past any override in the derived
    // class. It returns true even for a payload of 7 bytes: the message counts as handled, but
    // nothing is attached and nothing is passed on to the client.
    EXPECT_TRUE(static_cast<Kovan_PhysicsServerEntity*>(entity)->Kovan_PhysicsServerEntity::HandleMessage(message));
    // The message was given straight to the handler and not sent, so the test frees it itself.
    Kovan_Message_Free(message);
  }
  EXPECT_TRUE(client.m_auIds.empty());
  EXPECT_EQ(entity->GetCarrier(), kKovanGuidNone);
}

TEST_F(PhysicsEntityTest, NetRecordIsByteForByte) {
  auto* entity = new Kovan_RigidBodyEntity(kObjectGuid);
  entity->SetBodyMotionType(kKovanMotionDynamic, false);
  entity->SetPosition({1.0f, -2.0f, 3.0f});
  entity->SetHealth(50.0f);
  entity->SetShape(0x1234);
  entity->SetPropertyHashes(0xABCD, 0x77);
  entity->PlayAnimation(0x55, 0, 6, 0.1f, 0.0f, 0.75f);
  uint8_t record[kKovanNetRecordBytes];
  entity->FillNetRecord(record);
  Kovan_NetRecordDesc desc;
  desc.m_xPosition = {1.0f, -2.0f, 3.0f};
  desc.m_fHealth = 50.0f;
  // The entity has a shape and no model, and the record then carries the shape id in the model
  // field.
  desc.m_uModel = 0x1234;
  desc.m_uAnimation = 0x55;
  desc.m_iAnimationFlags = 6;
  desc.m_fAnimationEnd = 0.75f;
  // Copied from the entity, so this case checks where the flags are placed in the record but not
  // which flags are set.
  desc.m_uPhysicsFlags = entity->GetPhysicsFlags();
  desc.m_uPropertySet = 0xABCD;
  const Kovan_Bytes expected = Kovan_NetRecord_Write(desc);
  ASSERT_EQ(expected.size(), kKovanNetRecordBytes);
  EXPECT_EQ(Kovan_Bytes(record, record + kKovanNetRecordBytes), expected);
}

// Each version at each start position of its stream, read in the stream form and in
// the memory form.
TEST_F(PhysicsEntityTest, EveryRecordVersionAndPadding) {
  for (uint32_t version = 16; version <= 20; ++version) {
    for (uint32_t offset = 0; offset < 4; ++offset) {
      Kovan_PhysicsRecordDesc desc;
      desc.m_uVersion = version;
      desc.m_xPosition = {1.0f, -3.0f, 2.0f};
      desc.m_xVelocity = {0.0f, 0.0f, 4.0f};
      desc.m_bAtRest = false;
      desc.m_fHealth = 30.0f;
      desc.m_fMaxHealth = 80.0f;
      desc.m_uObjectFlags = kKovanObjDestructible | kKovanObjBlockingRoutes;
      desc.m_axBlockedLinks = {{4, 1}, {5, 0}, {9, 2}};
      // The writer is told the start position because the record's padding depends on it. The same
      // number of filler bytes then goes in front, so the reader starts at the position the record
      // was written for.
      const Kovan_Bytes bytes = Kovan_PhysicsRecord_Write(desc, offset);
      Kovan_Bytes framed(offset, 0xEE);
      framed.insert(framed.end(), bytes.begin(), bytes.end());
      const uint8_t* cursor = framed.data();
      Kovan_MemoryReadStream stream(&cursor, framed.size());
      stream.SkipBytes(offset);
      // Version and offset together give each entity its own guid, from 200064 to 200083. The
      // copies below use 200116 to 200120, so the two ranges never meet.
      Kovan_RigidBodyEntity entity(kObjectGuid + version * 4 + offset);
      entity.SetBodyMotionType(kKovanMotionDynamic, false);
      entity.Kovan_PhysicsServerEntity::Read(stream);
      const std::string where = "version " + std::to_string(version) + " offset " + std::to_string(offset);
      EXPECT_FALSE(stream.IsInError()) << where;
      // Ending exactly at the last byte shows that the padding and the fields of this version were
      // all taken; one wrong skip would leave the position short or cause an error.
      EXPECT_EQ(stream.Tell(), static_cast<int64_t>(framed.size())) << where;
      ASSERT_EQ(entity.GetBlockedLinkCount(), 3u) << where;
      EXPECT_EQ(entity.GetBlockedLinks()[2].m_uNode, 9) << where;
      // Version 16 yields no separate maximum, so the health of 30 serves as the maximum too; from
      // version 17 on the written 80 is read.
      EXPECT_EQ(entity.GetMaxHealth(), version == 16 ? 30.0f : 80.0f) << where;
      // The blocking flag was set in the record but is off after reading, although the three links
      // themselves are kept.
      EXPECT_EQ(entity.GetObjectFlags() & kKovanObjBlockingRoutes, 0u) << where;
      EXPECT_NEAR(entity.GetPosition().y, -3.0f, 1e-5f) << where;
      // The velocity is restored from version 18 on; with 16 and 17 the body stays at rest.
      EXPECT_EQ(entity.GetVelocity().z, version >= 18 ? 4.0f : 0.0f) << where;
      if (offset != 0) continue;
      // The memory form writes what the writer writes, and reads it back.
      const uint32_t size = entity.GetWriteSize();
      std::vector<uint8_t> memory(size);
      entity.WriteToMemory(memory.data(), size);
      // A second entity with a guid of its own, so that what it holds can only have come from the
      // memory block.
      Kovan_RigidBodyEntity copy(kObjectGuid + 100 + version);
      copy.ReadFromMemory(memory.data(), size);
      EXPECT_EQ(copy.GetBlockedLinkCount(), 3u) << where;
      EXPECT_EQ(copy.GetMaxHealth(), entity.GetMaxHealth()) << where;
    }
  }
}

TEST_F(PhysicsEntityTest, AgentBlockIsLeftUnreadAndTheEntityGoesOnWithout) {
  Kovan_PhysicsRecordDesc desc;
  desc.m_uObjectFlags = kKovanObjHasAgent | kKovanObjDestructible;
  desc.m_fHealth = 5.0f;
  Kovan_Bytes bytes = Kovan_PhysicsRecord_Write(desc);
  bytes.insert(bytes.end(), {1, 2, 3, 4, 5, 6, 7, 8});  // an agent's own record
  Kovan_RigidBodyEntity entity(kObjectGuid);
  entity.SetBodyMotionType(kKovanMotionDynamic, false);
  const uint8_t* cursor = bytes.data();
  Kovan_MemoryReadStream stream(&cursor, bytes.size());
  entity.Kovan_PhysicsServerEntity::Read(stream);
  // Comparing the whole word shows both that the agent flag was dropped and that the destructible
  // flag beside it survived. The health shows that the rest of the record still counts.
  EXPECT_EQ(entity.GetObjectFlags(), kKovanObjDestructible);
  EXPECT_EQ(entity.GetHealth(), 5.0f);
}

TEST_F(PhysicsEntityTest, BlockedLinkCountBeyondTheRecordIsRefused) {
  Kovan_PhysicsRecordDesc desc;
  desc.m_axBlockedLinks = {{1, 1}};
  // Claims 268,435,456 links where the record holds one. The reader has to measure the count
  // against the bytes that are left, and it then keeps no links at all, not even the one present.
  desc.m_iCountOverride = 0x10000000;
  const Kovan_Bytes bytes = Kovan_PhysicsRecord_Write(desc);
  Kovan_RigidBodyEntity entity(kObjectGuid);
  entity.SetBodyMotionType(kKovanMotionDynamic, false);
  const uint8_t* cursor = bytes.data();
  Kovan_MemoryReadStream stream(&cursor, bytes.size());
  entity.Kovan_PhysicsServerEntity::Read(stream);
  EXPECT_EQ(entity.GetBlockedLinkCount(), 0u);
}

}  // namespace

namespace {

// The field list covers the 72-byte record without gaps or overlaps.
TEST(PhysicsNetFields, ListCoversTheRecord) {
  const Kovan_NetRecordField* fields = nullptr;
  EXPECT_EQ(Kovan_PhysicsServerEntity_GetNetRecordFields(123, &fields), 0);
  // Asserted, not just expected, because the loop below indexes the list by this count.
  ASSERT_EQ(Kovan_PhysicsServerEntity_GetNetRecordFields(kKovanMsgNetRecord, &fields), kKovanNetRecordFieldCount);
  uint32_t next = 0;
  for (int i = 0; i < kKovanNetRecordFieldCount; ++i) {
    // Each field must begin where the one before it ended: a field of 32 bits at offset 0 puts the
    // next at 4. A larger offset would be a gap and a smaller one an overlap.
    EXPECT_EQ(fields[i].m_uOffset, next) << i;
    next = fields[i].m_uOffset + fields[i].m_uBits / 8u;
  }
  EXPECT_EQ(next, kKovanNetRecordBytes - 1);  // the last byte is padding
  EXPECT_EQ(fields[2].m_uPackedBits, 8);
  EXPECT_EQ(fields[6].m_iWeight, 0);
}

}  // namespace
