// Fog zones (type 87): the graded weights of their outer shapes, the zone record at every
// version with its settings, and the server and client objects the level record makes.

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world_types/Kovan_FogZone.h"
#include "tests/worldtypes/Kovan_WorldTypesTestSupport.h"
#include "tools/chunks/Kovan_FogZoneRecordWriter.h"

namespace {

constexpr uint32_t kGuid = 100800;

// The weight falls with the square of the distance: 1 at the centre, 0 at the radius.
Kovan_ShapeDesc Sphere(const Kovan_Vector3& centre, float radius) {
  Kovan_ShapeDesc shape;
  shape.m_uKind = kKovanVolumeShapeSphere;
  shape.m_xPosition = centre;
  shape.m_fRadius = radius;
  return shape;
}

// The orientation turns the box about its own centre, not about the world origin.
Kovan_ShapeDesc Box(const Kovan_Bounds& bounds, const Kovan_Quaternion& orientation = {}) {
  Kovan_ShapeDesc shape;
  shape.m_uKind = kKovanVolumeShapeBox;
  shape.m_xBox = bounds;
  shape.m_xOrientation = orientation;
  return shape;
}

// The position is one end of the axis, and the body runs from there towards lower y. A top at y 2
// with height 4 covers y -2 to 2.
Kovan_ShapeDesc Cylinder(const Kovan_Vector3& top, float radius, float height) {
  Kovan_ShapeDesc shape;
  shape.m_uKind = kKovanVolumeShapeCylinder;
  shape.m_xPosition = top;
  shape.m_fRadius = radius;
  shape.m_fHeight = height;
  return shape;
}

// Returns the zone's own verdict on the bytes. The total size goes in beside the stream, so the
// reader has a limit to hold counts against. Callers pass a new zone each time, so nothing read
// earlier can hide a field that was missed.
bool ReadZone(const Kovan_Bytes& bytes, Kovan_FogZone& zone) {
  const uint8_t* cursor = bytes.data();
  Kovan_MemoryReadStream stream(&cursor, bytes.size());
  return zone.Read(stream, static_cast<int64_t>(bytes.size()), kGuid);
}

// Leaves the version at the descriptor's default, which has to be one that carries outer shapes,
// or every weight would read 0.
Kovan_FogZoneDesc Outer(std::vector<Kovan_ShapeDesc> shapes) {
  Kovan_FogZoneDesc desc;
  desc.m_axOuter = std::move(shapes);
  return desc;
}

class Kovan_FogZoneTest : public Kovan_WorldTypesTest {
 protected:
  void SetUp() override {
    Kovan_WorldTypesTest::SetUp();
    Kovan_FogZone_Register();
  }
  void TearDown() override {
    // Unregisters before the base teardown, the reverse of the order in SetUp.
    Kovan_FogZone_Unregister();
    Kovan_WorldTypesTest::TearDown();
  }
};

TEST_F(Kovan_FogZoneTest, OuterShapesGradeThePointAndTheLargestWeightWins) {
  // A quarter turn about y swaps x and z in the box's frame.
  const Kovan_Quaternion quarterTurn{0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)};
  struct Case {
    const char* m_pszName;
    std::vector<Kovan_ShapeDesc> m_axShapes;
    Kovan_Vector3 m_xPoint;
    float m_fWeight;
  };
  // Spheres and cylinders give 1 - (d / r)^2: distance 2 in radius 4 is 1 - 4/16 = 0.75, and
  // distance 1 from a cylinder's axis at radius 2 is 1 - 1/4 = 0.75. A box gives the fraction of
  // the way along its z: 3 of 10 is 0.3. Radius 0 and a box with no depth must give 0 rather than
  // divide by zero. In the overlap the second sphere is 1 away, and 1 - 1/16 = 0.9375 beats 0.75.
  const Case cases[] = {
      {"sphere of 4 at distance 2", {Sphere({}, 4.0f)}, {2.0f, 0.0f, 0.0f}, 0.75f},
      {"sphere of 4 at distance 5", {Sphere({}, 4.0f)}, {5.0f, 0.0f, 0.0f}, 0.0f},
      {"sphere of radius 0", {Sphere({}, 0.0f)}, {}, 0.0f},
      {"box z 0 to 10 at z 3", {Box({-1, 1, -1, 1, 0, 10})}, {0.0f, 0.0f, 3.0f}, 0.3f},
      {"box outside", {Box({-1, 1, -1, 1, 0, 10})}, {2.0f, 0.0f, 3.0f}, 0.0f},
      {"flat box", {Box({-1, 1, -1, 1, 2, 2})}, {0.0f, 0.0f, 2.0f}, 0.0f},
      // Centred at (0, 0, 5); turned, world x runs along the box's z.
      {"turned box", {Box({-1, 1, -1, 1, 0, 10}, quarterTurn)}, {-2.0f, 0.0f, 5.0f}, 0.3f},
      {"cylinder inside", {Cylinder({0, 2, 0}, 2.0f, 4.0f)}, {1.0f, 0.0f, 0.0f}, 0.75f},
      {"cylinder below", {Cylinder({0, 2, 0}, 2.0f, 4.0f)}, {0.0f, -3.0f, 0.0f}, 0.0f},
      {"inside a sphere, below a cylinder after it",
       {Sphere({}, 4.0f), Cylinder({0, -5, 0}, 2.0f, 1.0f)},
       {0.0f, -2.0f, 0.0f},
       0.75f},
      {"overlapping: the larger", {Sphere({}, 4.0f), Sphere({1, 0, 0}, 4.0f)}, {2.0f, 0.0f, 0.0f}, 0.9375f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    Kovan_FogZone zone;
    // The shapes pass through the writer and the reader, so a wrong weight can come from the
    // record format as well as from the grading.
    ASSERT_TRUE(ReadZone(Kovan_FogZone_Write(Outer(c.m_axShapes)), zone));
    EXPECT_NEAR(zone.GetWeightAt(c.m_xPoint), c.m_fWeight, 1e-5f);
  }
}

TEST_F(Kovan_FogZoneTest, ZoneRecordsOfEveryVersionReadTheirParts) {
  // The kind is left at its default, which reads back as a fog setting.
  Kovan_FogZoneSettingDesc fog;
  fog.m_xFog.m_fNear = 3.0f;
  fog.m_xFog.m_fFar = 30.0f;
  Kovan_FogZoneSettingDesc screen;
  screen.m_uKind = kKovanFogZoneScreenKind;
  screen.m_uEffect = 0x1234;
  screen.m_fWeight = 0.5f;
  // Placed between two known settings on purpose: the screen setting after it reads correctly only
  // if the reader steps over exactly this entry's bytes.
  Kovan_FogZoneSettingDesc unknown;
  unknown.m_uKind = 0x77;
  for (uint32_t version : {0u, 1u, 2u}) {
    SCOPED_TRACE(version);
    // The outer sphere is set for every version, but only version 2 may bring it back.
    Kovan_FogZoneDesc desc = Outer({Sphere({}, 4.0f)});
    desc.m_uVersion = version;
    desc.m_fFadeIn = 2.0f;
    desc.m_uRank = 9;
    desc.m_axSettings = {fog, unknown, screen};
    desc.m_axInner = {Box({-1, 1, -1, 1, -1, 1})};
    Kovan_FogZone zone;
    ASSERT_TRUE(ReadZone(Kovan_FogZone_Write(desc), zone));
    EXPECT_FLOAT_EQ(zone.m_fFadeIn, 2.0f);
    EXPECT_EQ(zone.m_uRank, 9u);
    ASSERT_EQ(zone.GetSettingCount(), 3);
    const auto* readFog = dynamic_cast<const Kovan_FogZoneFogSetting*>(zone.GetSetting(0));
    ASSERT_NE(readFog, nullptr);
    EXPECT_FLOAT_EQ(readFog->m_xFog.m_fNear, 3.0f);
    EXPECT_EQ(zone.GetSetting(1), nullptr);  // an unknown kind leaves an empty entry
    const auto* readScreen = dynamic_cast<const Kovan_FogZoneScreenSetting*>(zone.GetSetting(2));
    ASSERT_NE(readScreen, nullptr);
    EXPECT_EQ(readScreen->m_uEffect, 0x1234u);
    EXPECT_FLOAT_EQ(readScreen->m_fWeight, 0.5f);
    // The inner box is present in all three versions, unlike the outer shapes.
    EXPECT_TRUE(zone.IsInsideInner({0.5f, 0.0f, 0.0f}));
    // Before version 2 there are no outer shapes: nothing grades.
    EXPECT_EQ(zone.IsInsideOuter({2.0f, 0.0f, 0.0f}), version == 2);
    EXPECT_FLOAT_EQ(zone.GetWeightAt({2.0f, 0.0f, 0.0f}), version == 2 ? 0.75f : 0.0f);
  }
}

TEST_F(Kovan_FogZoneTest, BadZoneRecordsFailTheRead) {
  Kovan_FogZoneSettingDesc badFog;
  // The kind stays fog, so it is the setting's own version word that is refused, while the zone's
  // version is fine.
  badFog.m_uVersionWord = 2;
  Kovan_FogZoneSettingDesc badScreen;
  badScreen.m_uKind = kKovanFogZoneScreenKind;
  badScreen.m_uVersionWord = 7;
  Kovan_FogZoneDesc future;
  future.m_uVersion = 3;
  Kovan_FogZoneDesc fogVersion;
  fogVersion.m_axSettings = {badFog};
  Kovan_FogZoneDesc screenVersion;
  screenVersion.m_axSettings = {badScreen};
  Kovan_FogZoneDesc huge;
  // Claims over a billion entries in a record of a few bytes. The read has to fail rather than
  // trust the count.
  huge.m_iCountOverride = 0x40000000;
  Kovan_Bytes cut = Kovan_FogZone_Write(Outer({Sphere({}, 4.0f)}));
  // Drops the last six bytes, so the data ends before the reader has all it needs.
  cut.resize(cut.size() - 6);
  const std::pair<const char*, Kovan_Bytes> cases[] = {
      {"version 3", Kovan_FogZone_Write(future)},
      {"fog setting version 2", Kovan_FogZone_Write(fogVersion)},
      {"screen setting version 7", Kovan_FogZone_Write(screenVersion)},
      {"count beyond the bytes", Kovan_FogZone_Write(huge)},
      {"cut short", cut}};
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    Kovan_FogZone zone;
    // Every one of these must fail the whole read; a bad setting version is not skipped the way an
    // unknown kind is.
    EXPECT_FALSE(ReadZone(bytes, zone));
  }
}

TEST_F(Kovan_FogZoneTest, TheLevelRecordMakesBothSidesAndTheClientFollowsEnable) {
  Kovan_FogZoneRecordDesc record;
  record.m_xZone = Outer({Sphere({}, 4.0f)});
  record.m_xZone.m_axSettings = {Kovan_FogZoneSettingDesc{}};
  const Kovan_Bytes bytes = Kovan_FogZoneRecord_Write(record);
  // Both sides read the same bytes, each with its own cursor from the start, because reading moves
  // the cursor on. They share one guid and are told apart by separate lookups.
  for (bool server : {true, false}) {
    const uint8_t* cursor = bytes.data();
    Kovan_MemoryReadStream stream(&cursor, bytes.size());
    (server ? Kovan_FogZoneEntity_Create : Kovan_FogZoneClient_Create)(kGuid, stream);
  }
  auto* entity = dynamic_cast<Kovan_FogZoneEntity*>(Kovan_Entity_FindServer(kGuid));
  ASSERT_NE(entity, nullptr);
  EXPECT_TRUE(entity->IsRecordValid());
  entity->PostLoad();  // as the level load does after the chunk
  EXPECT_EQ(entity->GetZone().GetSettingCount(), 1);
  Kovan_FogZoneClient* client = Kovan_FogZone_FindClient(kGuid);
  ASSERT_NE(client, nullptr);
  // The server object must not count among the clients.
  EXPECT_EQ(Kovan_FogZone_GetClients().size(), 1u);
  EXPECT_FLOAT_EQ(client->GetZone().GetWeightAt({2.0f, 0.0f, 0.0f}), 0.75f);
  EXPECT_TRUE(client->IsActive());
  // On the host, another machine's disable is refused.
  Kovan_Message* remote = Make(kKovanMsgDisable, kGuid);
  remote->m_iSenderMachine = 2;
  // Handed straight to the client instead of being sent, so the test frees the message itself. The
  // one sent below is not freed here.
  client->HandleMessage(remote);
  Kovan_Message_Free(remote);
  EXPECT_TRUE(client->IsActive());
  Kovan_Message* disable = Make(kKovanMsgDisable, kGuid);
  Kovan_Message_Send(disable, true, true);
  // The same message without a foreign sender is obeyed, so the refusal above came from the
  // sender's machine number.
  EXPECT_FALSE(client->IsActive());
}

TEST_F(Kovan_FogZoneTest, AServerRecordOfALaterVersionReadsNothingMore) {
  Kovan_FogZoneRecordDesc record;
  // This is the version of the level record, not of the zone inside it. The entity is still
  // created and can be found; only its validity flag shows that the rest was left unread.
  record.m_uVersion = 2;
  const Kovan_Bytes bytes = Kovan_FogZoneRecord_Write(record);
  const uint8_t* cursor = bytes.data();
  Kovan_MemoryReadStream stream(&cursor, bytes.size());
  Kovan_FogZoneEntity_Create(kGuid, stream);
  const auto* entity = dynamic_cast<Kovan_FogZoneEntity*>(Kovan_Entity_FindServer(kGuid));
  ASSERT_NE(entity, nullptr);
  EXPECT_FALSE(entity->IsRecordValid());
}

}  // namespace
