// The game's answers to the engine's world questions: a character's physics shape is the
// one its actor body holds, and the AI's floods that keep inside an entity of the level
// ask the level's volumes.
#include "game/flow/BH_WorldLinks.h"

#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/types/Kovan_BoxTriggerEntity.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"
#include "game/characters/BH_ActorBody.h"
#include "game/characters/BH_Character.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/characters/Kovan_CharacterPropertyWriter.h"
#include "tools/chunks/Kovan_LogicRecordWriter.h"
#include "zell/route/Zell_RouteNodeScoring.h"

namespace {

constexpr uint32_t kCharacterGuid = 100700;
constexpr uint32_t kVolumeGuid = 100701;
constexpr uint32_t kResource = 0x6262;
constexpr uint16_t kCharacterKind = 0x8032;

class RegionCharacter : public BH_Character {
 public:
  // Kovan_ServerEntity is a virtual base, so the most derived class has to construct it; the guid
  // BH_Character is given does not initialise it here.
  explicit RegionCharacter(uint32_t guid) : Kovan_ServerEntity(guid), BH_Character(guid, kCharacterKind) {}
  // Returns the hit part itself as the region, so no table of parts is needed.
  int32_t GetRegionIndex(int32_t hitPart) const override { return hitPart; }
};

class WorldLinksTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    // The links are installed over a running base fixture and removed before it goes. One case
    // removes them itself, so the removal in TearDown may be the second and must bear that.
    BH_WorldLinks_Install();
  }
  void TearDown() override {
    BH_WorldLinks_Remove();
    BH_ObjectsTest::TearDown();
  }
  // The properties are loaded first, under the same hash the record names, so that BindResource
  // can find them. The post-load pass and two frames follow before the character is handed out,
  // and the first case checks that it then has an actor body.
  static RegionCharacter* PlaceCharacter() {
    BH_Test_LoadProperties({Kovan_CharacterProperties_Regions(kResource, {{14, 0x140, 10.0f, false, 2.0f}})});
    Kovan_CharacterRecordDesc record;
    record.m_xActor.m_xServer = BH_Test_ServerRecord(0.0f, 100.0f);
    record.m_xActor.m_xServer.m_xPhysics.m_xEntity.m_uSetHash = kResource;
    record.m_xActor.m_xServer.m_xPhysics.m_xEntity.m_uCategoryHash = kBHActorCategory;
    RegionCharacter* character = Make<RegionCharacter>(kCharacterGuid, Kovan_CharacterRecord_Write(record));
    character->BindResource();
    Kovan_Entity_PostLoadAll();
    Frames(2);
    return character;
  }
  // A box trigger over (0..1, 0..1, 0..1).
  static void PlaceUnitBox() {
    Kovan_BoxTriggerRecordDesc desc;
    desc.m_axBoxes = {{{0, 1, 0, 1, 0, 1}, {0, 0, 0, 1}}};
    const Kovan_Bytes record = Kovan_BoxTriggerRecord_Write(desc);
    // The stream reads through this cursor from a buffer that is gone when the function returns,
    // so the trigger must take all it needs in its constructor.
    const uint8_t* cursor = record.data();
    Kovan_MemoryReadStream stream(&cursor, record.size());
    // The pointer is not kept: the cases reach the trigger only by its guid, as the links do.
    new Kovan_BoxTriggerEntity(kVolumeGuid, stream);
  }
};

TEST_F(WorldLinksTest, ACharactersBodiesTakeTheShapeItsActorBodyHolds) {
  RegionCharacter* character = PlaceCharacter();
  ASSERT_NE(character->GetActorBody(), nullptr);
  // A kind above 4 keeps the body's motion and gives it the shape.
  static const Kovan_BoxVolume kTallBox(-0.3f, 0.3f, -1.8f, 0.0f, -0.3f, 0.3f);
  character->GetActorBody()->CreatePhysicsObject(5, &kTallBox);
  const Kovan_BoxVolume* held = character->GetActorBody()->GetObject()->GetShapeDescription();
  ASSERT_EQ(held, &kTallBox);
  // Asked through the engine's lookup, this shows that the installed link is consulted. The next
  // check calls the game's function directly with a guid that has no entity in this case.
  EXPECT_EQ(Kovan_Physics_GetCollisionShape(-1, 0, kCharacterGuid), held);
  EXPECT_EQ(BH_Physics_CharacterCollisionShape(-1, 0, kCharacterGuid + 1), nullptr) << "no such actor";
  BH_WorldLinks_Remove();
  EXPECT_NE(Kovan_Physics_GetCollisionShape(-1, 0, kCharacterGuid), held) << "the engine's own lookup";
}

TEST_F(WorldLinksTest, FloodsKeptInsideAnEntityAskTheLevelsVolumes) {
  // Both entities are placed so that the table can tell an entity that is no volume from a guid
  // that nothing has.
  PlaceCharacter();
  PlaceUnitBox();
  struct Case {
    const char* what;
    uint32_t entity;
    Kovan_Vector3 point;
    bool exists;
    bool contains;
  };
  // Existing here means being a volume of the level: the character is a live entity and still
  // answers false. The last case uses the point inside the box, so only its unknown guid can make
  // contains false.
  const Case cases[] = {
      {"a point inside the box", kVolumeGuid, {0.5f, 0.5f, 0.5f}, true, true},
      {"a point beside it", kVolumeGuid, {1.5f, 0.5f, 0.5f}, true, false},
      {"an entity that is no volume", kCharacterGuid, {0.0f, 0.0f, 0.0f}, false, false},
      {"no entity", kVolumeGuid + 5, {0.5f, 0.5f, 0.5f}, false, false},
  };
  const Zell_RouteEntityLink& link = Zell_RouteEntityLink_Get();
  // The link holds plain function pointers that are null unless installed, so they are checked
  // before the loop calls them.
  ASSERT_NE(link.exists, nullptr);
  ASSERT_NE(link.contains, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(link.exists(c.entity), c.exists);
    EXPECT_EQ(link.contains(c.entity, c.point), c.contains);
  }
}

}  // namespace
