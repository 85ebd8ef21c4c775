// Thrown objects and grenades: the template's record shared and read once (a stick angle
// of 45 stored as its cosine, an absent one leaving 0.707), a 72-byte launch with bytes 66
// and 67 clear throwing along the template's launch speed turned by the rotation plus the
// thrower's velocity with the template's fuse, a launch naming a template without its set
// or a short payload making nothing, the thrower never hurt by its throw, impact mode 1
// detonating exactly once, a steep hit sticking (and a stuck object no longer sweeping)
// where a shallow one does not, a sweep that crosses nothing striking what the body
// touched, the AI hearing a detonation, the fuse's end by template, a grenade's landing
// announced once, the grenade's save record, and
// its client keeping the owner and going when a record's word at 92 is 1.
#include <cmath>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/fx/Kovan_CollisionFX_System.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/physics/dynamics/Kovan_Physics_ContactRecords.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "game/objects/BH_ClientObject.h"
#include "game/objects/BH_Explosion.h"
#include "game/objects/BH_Grenade.h"
#include "game/objects/BH_RecordImage.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "zell/perception/Zell_SoundRegistry.h"
#include "zell/system/Zell_System.h"

namespace {

using Variant = Kovan_PropertyVariant;

constexpr uint32_t kThrower = 350000;
constexpr uint32_t kTarget = 350001;
constexpr uint32_t kSecondTarget = 350002;
constexpr uint32_t kObjectGuid = 350010;
constexpr uint32_t kStickAngleKey = 0xD554899A;
constexpr uint32_t kLaunchSpeedKey = 0xDA28923E;
constexpr uint32_t kFuseKey = 0x06940745;
constexpr uint32_t kImpactModeKey = 0x808BB980;
constexpr uint32_t kHitTypeKey = 0xFF85A8EF;
constexpr uint32_t kHitAmountKey = 0x0ACE07ED;
constexpr uint32_t kBlastTypeKey = 0xDE875A88;
constexpr uint32_t kBlastDamageKey = 0x3E470834;
constexpr uint32_t kSweepsKey = 0x80CF4C26;  // flag bit 2: the path is swept for hits

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

Kovan_PropertySetDesc Set(const char* name, std::vector<Kovan_PropertyEntryDesc> entries) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = H(name);
  set.m_sName = name;
  set.m_axEntries = std::move(entries);
  return set;
}

Kovan_PropertyEntryDesc F(uint32_t key, float value) {
  return Kovan_PropertyEntry_Make(key, Variant::FromFloat(value));
}
Kovan_PropertyEntryDesc I(uint32_t key, int32_t value) {
  return Kovan_PropertyEntry_Make(key, Variant::FromInt(value));
}
Kovan_PropertyEntryDesc Hash(uint32_t key, uint32_t value) {
  return Kovan_PropertyEntry_Make(key, Variant::FromHash(value));
}

Kovan_PropertyCategoryDesc Templates(float stickAngle) {
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = kBHThrownObjectCategory;
  category.m_sName = "ThrownObjects";
  category.m_axSets = {
      Set("Plain", {F(kLaunchSpeedKey, 12.0f), F(kFuseKey, 3.0f)}),
      Set("Angled", {F(kStickAngleKey, stickAngle)}),
      Set("Impact", {I(kImpactModeKey, kBHImpactDetonate), Hash(kBlastTypeKey, kBHDamageExplosive),
                     F(kBlastDamageKey, 30.0f)}),
      Set("Sticky", {I(kImpactModeKey, kBHImpactStickWhenSteep), I(0x80CF4C26, 1)}),
      Set("Knife", {Hash(kHitTypeKey, kBHDamageGeneric), F(kHitAmountKey, 10.0f)}),
      Set("Swept", {Hash(kHitTypeKey, kBHDamageGeneric), F(kHitAmountKey, 10.0f), I(kSweepsKey, 1)}),
      Set("SweptImpact", {I(kImpactModeKey, kBHImpactDetonate), I(kSweepsKey, 1)}),
  };
  return category;
}

Kovan_Bytes Launch(const char* templateName, const Kovan_Quaternion& rotation, const Kovan_Vector3& base) {
  Kovan_LaunchPayloadDesc launch;
  launch.m_xPosition = {0.0f, -5.0f, 0.0f};
  launch.m_afRotation[0] = rotation.x;
  launch.m_afRotation[1] = rotation.y;
  launch.m_afRotation[2] = rotation.z;
  launch.m_afRotation[3] = rotation.w;
  launch.m_xBaseVelocity = base;
  launch.m_xLaunchVector = {99.0f, 99.0f, 99.0f};  // ignored: byte 66 is clear
  launch.m_fFuse = 99.0f;                           // ignored: byte 67 is clear
  launch.m_uTemplate = H(templateName);
  return Kovan_LaunchPayload_Write(launch);
}

class ThrownObjectsTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    // A sample level run earlier in the process keeps the templates its dispenser read.
    BH_ThrownObjectTemplate_Clear();
    BH_Test_LoadProperties({Templates(45.0f)});
  }
  void TearDown() override {
    BH_ThrownObjectTemplate_Clear();
    BH_ObjectsTest::TearDown();
  }
  static Kovan_Message* Message(uint16_t id, const Kovan_Bytes& payload) {
    Kovan_Message* message = Kovan_Message_Alloc(id, static_cast<uint32_t>(payload.size()), 0, nullptr);
    if (!payload.empty()) std::memcpy(message->m_pPayload, payload.data(), payload.size());
    message->m_uSource = kThrower;
    return message;
  }
  static BH_ThrownProjectile* Throw(const char* templateName) {
    Kovan_Message* message = Message(kBHMsgThrowProjectile, Launch(templateName, {}, {}));
    BH_ThrownProjectile* object = BH_SpawnThrownProjectile(*message, kObjectGuid);
    Kovan_Message_Free(message);
    return object;
  }
  static void PlaceBodies() {
    Make<BH_PhysicsObject>(kThrower, Kovan_PhysicsObjectRecord_Write({}, BH_Test_ServerRecord(-3.0f, 50.0f)));
    Make<BH_PhysicsObject>(kTarget, Kovan_PhysicsObjectRecord_Write({}, BH_Test_ServerRecord(3.0f, 50.0f)));
  }
  static Kovan_Collision_RayResult HitOn(uint32_t guid) {
    Kovan_Collision_RayResult hit;
    hit.Init(10.0f);
    hit.m_uEntityId = guid;
    hit.m_fDistance = 1.0f;
    return hit;
  }
};

TEST_F(ThrownObjectsTest, ATemplateIsReadOnceAndShared) {
  const BH_ThrownObjectTemplate* angled = BH_ThrownObjectTemplate_GetOrCreate(H("Angled"));
  ASSERT_NE(angled, nullptr);
  EXPECT_NEAR(angled->m_fStickCosine, 0.7071f, 1e-4f);
  EXPECT_FLOAT_EQ(BH_ThrownObjectTemplate_GetOrCreate(H("Plain"))->m_fStickCosine, 0.707f);
  Kovan_PropertyDatabase_Clear();
  BH_Test_LoadProperties({Templates(60.0f)});
  EXPECT_EQ(BH_ThrownObjectTemplate_GetOrCreate(H("Angled")), angled);
  EXPECT_NEAR(angled->m_fStickCosine, 0.7071f, 1e-4f);
  EXPECT_EQ(BH_ThrownObjectTemplate_Count(), 2);
}

TEST_F(ThrownObjectsTest, ALaunchThrowsAlongTheTemplatesSpeedTurnedByTheRotation) {
  // A quarter turn about y takes the launch axis z to x.
  const float half = std::sqrt(0.5f);
  Kovan_Message* message =
      Message(kBHMsgThrowProjectile, Launch("Plain", {0.0f, half, 0.0f, half}, {1.0f, 2.0f, 0.0f}));
  const BH_ThrownProjectile* object = BH_SpawnThrownProjectile(*message, kObjectGuid);
  Kovan_Message_Free(message);
  ASSERT_NE(object, nullptr);
  const Kovan_Vector3 velocity = object->GetVelocity();
  EXPECT_NEAR(velocity.x, 13.0f, 1e-4f);
  EXPECT_NEAR(velocity.y, 2.0f, 1e-4f);
  EXPECT_NEAR(velocity.z, 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(object->GetFuse(), 3.0f);
  EXPECT_EQ(object->GetOwner(), kThrower);
  EXPECT_EQ(object->GetType(), kBHTypeThrownProjectile);
}

TEST_F(ThrownObjectsTest, AShortLaunchMakesNothingAndAProjectileNeedsItsTemplatesSet) {
  Kovan_Message* shortLaunch = Message(kBHMsgThrowGrenade, Kovan_Bytes(71, 0));
  EXPECT_EQ(BH_SpawnGrenade(*shortLaunch), nullptr);
  EXPECT_EQ(BH_SpawnThrownProjectile(*shortLaunch, kObjectGuid), nullptr);
  Kovan_Message_Free(shortLaunch);
  Kovan_Message* unknown = Message(kBHMsgThrowProjectile, Launch("Missing", {}, {}));
  EXPECT_EQ(BH_SpawnThrownProjectile(*unknown, kObjectGuid), nullptr);
  EXPECT_EQ(BH_ThrownObject_Count(), 0);
  const BH_Grenade* grenade = BH_SpawnGrenade(*unknown);
  Kovan_Message_Free(unknown);
  ASSERT_NE(grenade, nullptr);
  EXPECT_FLOAT_EQ(grenade->GetFuse(), 5.0f);
}

TEST_F(ThrownObjectsTest, TheThrowerIsNeverHurtByItsThrow) {
  PlaceBodies();
  BH_ThrownProjectile* knife = Throw("Knife");
  const Kovan_Collision_Ray ray({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 999, 10.0f);
  knife->OnHitEntity(ray, HitOn(kThrower), true);
  EXPECT_FLOAT_EQ(BH_GameServerObject_Find(kThrower)->GetHealth(), 50.0f);
  knife->OnHitEntity(ray, HitOn(kTarget), true);
  EXPECT_FLOAT_EQ(BH_GameServerObject_Find(kTarget)->GetHealth(), 40.0f);
  EXPECT_FALSE(knife->HasDetonated());
}

TEST_F(ThrownObjectsTest, ImpactModeOneDetonatesExactlyOnce) {
  PlaceBodies();
  BH_ThrownProjectile* object = Throw("Impact");
  object->OnHitSurface({2.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f});
  EXPECT_TRUE(object->HasDetonated());
  EXPECT_TRUE(object->IsDeleted());
  const float after = BH_GameServerObject_Find(kTarget)->GetHealth();
  EXPECT_LT(after, 50.0f);
  object->OnHitSurface({2.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f});
  object->Detonate();
  EXPECT_FLOAT_EQ(BH_GameServerObject_Find(kTarget)->GetHealth(), after);
}

// A path that crosses nothing still meets what the physics step left the body against: a
// body it rests on is struck (an impact object goes off), the level's ground under it is
// no entity and spares it, a face of the world it touched is struck, and with no contact
// at all nothing happens.
TEST_F(ThrownObjectsTest, ASweepThatCrossesNothingStrikesWhatTheStepTouched) {
  PlaceBodies();
  namespace Flag = Kovan_Physics_BodyFlag;
  struct Case {
    const char* what;
    uint32_t flags;
    uint32_t under;  // the owner of the body beneath, 0 for none
    bool wallFace;
    bool detonates;
  };
  const Case cases[] = {{"resting on a body", Flag::kOnGround, kTarget, false, true},
                        {"resting on the level's ground", Flag::kOnGround, 0, false, false},
                        {"touching a wall's face", Flag::kAnyContact, 0, true, true},
                        {"a contact without a face", Flag::kAnyContact, 0, false, false},
                        {"touching nothing", 0, 0, true, false}};
  uint32_t guid = kObjectGuid;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kovan_Message* message = Message(kBHMsgThrowProjectile, Launch("SweptImpact", {}, {}));
    BH_ThrownProjectile* object = BH_SpawnThrownProjectile(*message, ++guid);
    Kovan_Message_Free(message);
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->SweepsThisFrame());
    Kovan_Physics_RigidBody& body = *object->GetBody()->GetBody();
    Kovan_Physics_BodyContact beneath{0, c.under, nullptr};
    Kovan_Physics_EnvironmentContact face{};
    face.m_xNormal = Kovan_Vector4{-1.0f, 0.0f, 0.0f, 0.0f};
    object->GetBody()->SetPosition({1.0f, -5.0f, 0.0f});
    body.Set(c.flags, true);
    if (c.under != 0) body.m_pBodyContacts = &beneath;
    if (c.wallFace) body.m_pEnvironmentContacts = &face;
    object->FrameUpdate();
    body.m_pBodyContacts = nullptr;
    body.m_pEnvironmentContacts = nullptr;
    body.Set(Flag::kFrameContactBits, false);
    EXPECT_EQ(object->HasDetonated(), c.detonates);
  }
}

// The AI hears a detonation as an explosion from the thrower, of the thrown object's type,
// and the object's body never collides with the thrower's.
TEST_F(ThrownObjectsTest, TheAIHearsTheDetonationFromTheThrowerWhoseBodyTheThrowIgnores) {
  PlaceBodies();
  Zell_SoundRegistry_Clear();
  Zell_System_Init();
  BH_ThrownProjectile* object = Throw("Impact");
  ASSERT_NE(object->GetBody(), nullptr);
  const Kovan_PhysicsServerEntity* thrower = Kovan_PhysicsEntity_Find(kThrower);
  ASSERT_NE(thrower, nullptr);
  ASSERT_NE(thrower->GetBody(), nullptr);
  EXPECT_EQ(object->GetBody()->GetIgnoredBody(), thrower->GetBody()->GetBody()->m_iIndex);
  object->OnHitSurface({2.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f});
  const std::vector<Zell_SoundRecord> heard = Zell_SoundRegistry_GetNewestFirst();
  Zell_System_Shutdown();
  Zell_SoundRegistry_Clear();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].m_iKindFlags, kBHExplosionStimulusKind);
  EXPECT_FLOAT_EQ(heard[0].m_fRadius, 45.0f);
  EXPECT_EQ(heard[0].m_uSourceId, kThrower);
  EXPECT_EQ(heard[0].m_uSourceType, kBHTypeThrownProjectile);
  EXPECT_FLOAT_EQ(heard[0].m_xPosition.x, 2.0f);
}

TEST_F(ThrownObjectsTest, ASteepHitSticksAndAStuckObjectNoLongerSweeps) {
  BH_ThrownProjectile* object = Throw("Sticky");
  EXPECT_TRUE(object->SweepsThisFrame());
  object->OnHitSurface({0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f});  // across its forward axis
  EXPECT_FALSE(object->IsStuck());
  object->OnHitSurface({0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f});  // head on
  EXPECT_TRUE(object->IsStuck());
  EXPECT_TRUE(object->GetBody()->IsDisabled());
  EXPECT_FALSE(object->SweepsThisFrame());
}

// The test model's tip marker sits one unit along +y from the model's place: the stuck body
// stops that far short of the hit, and exactly at it without a client model.
TEST_F(ThrownObjectsTest, AStuckObjectsTipAndNotItsMiddleMeetsTheSurface) {
  class TipClient : public BH_ClientObject {
   public:
    explicit TipClient(uint32_t guid) : Kovan_Entity(guid) {}
  };
  Kovan_ModelRender_Install(&kKovanTestModelLink);
  const Kovan_Vector3 hit{2.0f, 3.0f, 4.0f};
  for (const bool model : {false, true}) {
    SCOPED_TRACE(model ? "a client model with its tip" : "no client object");
    TipClient* client = model ? new TipClient(kObjectGuid) : nullptr;
    if (client != nullptr) {
      client->SetTransform({7.0f, 7.0f, 7.0f}, Kovan_Matrix33::Identity());
      client->SetAnimationTimed(0x77, 0, 0, 0.0f, 0.0f);
      ASSERT_NE(client->GetModelInstance(), nullptr);
    }
    BH_ThrownProjectile* object = Throw("Sticky");
    object->OnHitSurface(hit, {0.0f, 0.0f, -1.0f});
    ASSERT_TRUE(object->IsStuck());
    const Kovan_Vector3 at = *object->GetBody()->GetPosition();
    EXPECT_FLOAT_EQ(at.x, hit.x);
    EXPECT_FLOAT_EQ(at.y, model ? hit.y - 1.0f : hit.y);
    EXPECT_FLOAT_EQ(at.z, hit.z);
    delete object;
    delete client;
  }
}

// The contacts the collision effects were asked to make an effect for.
std::vector<Kovan_CollisionFX_Contact> g_axContacts;
std::vector<int32_t> g_aiKinds;
Kovan_CollisionFX_Effect* RecordContact(const Kovan_CollisionFX_Contact& contact, int32_t kind) {
  g_axContacts.push_back(contact);
  g_aiKinds.push_back(kind);
  return nullptr;
}

// Two upright walls across the x axis, each an entity: the ray passes both.
class WallTarget : public Kovan_Collision_RayTarget {
 public:
  WallTarget(uint32_t guid, float x) : m_uGuid(guid), m_fX(x) {}
  bool RayTest(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) override {
    if (ray.m_xDirection.x <= 0.0f) return false;
    const float distance = (m_fX - ray.m_xStart.x) / ray.m_xDirection.x;
    if (distance < 0.0f || distance >= result.m_fDistance) return false;
    result.m_fDistance = distance;
    result.m_uEntityId = m_uGuid;
    result.m_xNormal = {-1.0f, 0.0f, 0.0f};
    return true;
  }
  uint32_t GetEntityTypeId() const override { return 0; }

 private:
  uint32_t m_uGuid;
  float m_fX;
};
class WallPass : public Kovan_Collision_EntityRayPass {
 public:
  void RayCastAll(const Kovan_Collision_Ray&, Kovan_Collision_RayResult&) override {}
  void RayCastMulti(const Kovan_Collision_Ray& ray, Kovan_Collision_MultiHitContext& context) override {
    for (WallTarget& wall : m_axWalls) {
      if (!context.IsStopped()) context.TestEntity(wall, ray);
    }
  }
  std::vector<WallTarget> m_axWalls{{kTarget, 3.0f}, {kSecondTarget, 4.0f}};
};

// A swept hit reaches the collision effects as a ray-hit contact of the thrown object and
// the first thing it struck, once for the update however many things the path crossed.
TEST_F(ThrownObjectsTest, TheFirstThingASweptObjectStrikesMakesItsImpact) {
  PlaceBodies();
  g_axContacts.clear();
  g_aiKinds.clear();
  WallPass walls;
  Kovan_Collision_SetEntityRayPass(&walls);
  Kovan_CollisionFX_Init();
  Kovan_CollisionFX_SetEffectFactory(RecordContact);
  BH_ThrownProjectile* knife = Throw("Swept");
  ASSERT_NE(knife, nullptr);
  ASSERT_TRUE(knife->SweepsThisFrame());
  knife->GetBody()->SetPosition({0.0f, 0.0f, 0.0f});
  knife->FrameUpdate();  // from the launch point, up to the walls
  const size_t before = g_axContacts.size();
  knife->GetBody()->SetPosition({6.0f, 0.0f, 0.0f});
  knife->FrameUpdate();  // through both walls
  Kovan_CollisionFX_SetEffectFactory(nullptr);
  Kovan_CollisionFX_Shutdown();
  Kovan_Collision_SetEntityRayPass(nullptr);
  ASSERT_EQ(g_axContacts.size(), before + 1);
  const Kovan_CollisionFX_Contact& contact = g_axContacts.back();
  EXPECT_EQ(g_aiKinds.back(), kKovanCollisionFXRayHit);
  EXPECT_EQ(contact.m_uObjectA, knife->GetGuid());
  EXPECT_EQ(contact.m_uObjectB, kTarget);
  EXPECT_EQ(contact.m_uSurface, 0u);
  EXPECT_NEAR(contact.m_xPosition.x, 3.0f, 1e-4f);
  EXPECT_EQ(contact.m_xNormal.x, -1.0f);
}

struct FuseCase {
  const char* m_pszTemplate;
  bool m_bDetonates;
};

TEST_F(ThrownObjectsTest, AtTheFusesEndTheTemplateDecides) {
  for (const FuseCase& c : {FuseCase{"Plain", false}, FuseCase{"Impact", true}}) {
    BH_ThrownProjectile* object = Throw(c.m_pszTemplate);
    ASSERT_NE(object, nullptr);
    object->UpdateFuse(object->GetFuse() - 0.5f);
    EXPECT_FALSE(object->IsDeleted()) << c.m_pszTemplate;
    object->UpdateFuse(1.0f);
    EXPECT_TRUE(object->IsDeleted()) << c.m_pszTemplate;
    EXPECT_EQ(object->HasDetonated(), c.m_bDetonates) << c.m_pszTemplate;
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(ThrownObjectsTest, AGrenadeInFlightSavesVersionOneWithItsRestFlag) {
  Kovan_Message* message = Message(kBHMsgThrowGrenade, Launch("Plain", {}, {}));
  const BH_Grenade* grenade = BH_SpawnGrenade(*message);
  Kovan_Message_Free(message);
  ASSERT_NE(grenade, nullptr);
  EXPECT_FALSE(grenade->IsAtRest());
  EXPECT_FALSE(grenade->IsSaveable());
  Kovan_BufferStream out;
  grenade->Write(out);
  const uint8_t* bytes = out.GetData();
  EXPECT_EQ(bytes[0], 1u);
  EXPECT_EQ(bytes[out.Tell() - 4], 0u);
  BH_Grenade copy(kObjectGuid + 1);
  EXPECT_TRUE(copy.IsAtRest());
  const uint8_t* cursor = bytes;
  Kovan_MemoryReadStream in(&cursor, out.Tell());
  copy.Read(in);
  EXPECT_FALSE(copy.IsAtRest());
}

// Thrown from 5 above a wide floor, the grenade lands within a second and then bounces
// and rolls: its record carries the landed byte from the first touch on, and the landing
// is announced to its clients that once.
TEST_F(ThrownObjectsTest, AGrenadeAnnouncesItsLandingOnceAndItsRecordKeepsTheLandedByte) {
  constexpr uint32_t kLandedByte = 106;
  ASSERT_TRUE(BH_Test_LoadOneFaceLevel({{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}}, 0x5A11));
  Kovan_Message* message = Message(kBHMsgThrowGrenade, Launch("Plain", {}, {}));
  BH_Grenade* grenade = BH_SpawnGrenade(*message);
  Kovan_Message_Free(message);
  ASSERT_NE(grenade, nullptr);
  uint8_t record[kBHThrownAnnounceBytes];
  grenade->FillAnnouncement(record);
  EXPECT_EQ(record[kLandedByte], 0u) << "in flight";
  // The frames below step the physics alone: a game clock left running by an earlier case
  // must not burn the fuse meanwhile.
  Kovan_Time_SetPaused(true);
  Kovan_Time_UpdateFrame();
  for (int frame = 0; frame < 100; ++frame) {
    Kovan_Physics_UpdateWithFrameTime(kKovanPhysicsStep);
    grenade->FrameUpdate();
  }
  Kovan_Time_SetPaused(false);
  ASSERT_FALSE(grenade->IsDeleted()) << "the fuse ended first";
  EXPECT_TRUE(grenade->HasLanded());
  EXPECT_EQ(grenade->GetLandedAnnouncements(), 1);
  grenade->FillAnnouncement(record);
  EXPECT_EQ(record[kLandedByte], 1u);
}

TEST_F(ThrownObjectsTest, AGrenadesSaveRecordIsWrittenBackByteForByte) {
  const Kovan_Bytes record = Kovan_GrenadeRecord_Write(BH_Test_ServerRecord(2.0f, 10.0f), true);
  const BH_Grenade* grenade = Make<BH_Grenade>(kObjectGuid, record);
  EXPECT_TRUE(grenade->IsAtRest());
  EXPECT_FLOAT_EQ(grenade->GetHealth(), 10.0f);
  Kovan_BufferStream out;
  grenade->Write(out);
  EXPECT_EQ(Kovan_Bytes(out.GetData(), out.GetData() + out.Tell()), record);
}

TEST_F(ThrownObjectsTest, TheClientKeepsTheOwnerAndGoesWhenTheRecordSaysSo) {
  Kovan_Message* message = Message(kBHMsgThrowGrenade, Launch("Plain", {}, {}));
  const BH_Grenade* grenade = BH_SpawnGrenade(*message);
  Kovan_Message_Free(message);
  ASSERT_NE(grenade, nullptr);
  uint8_t record[kBHThrownAnnounceBytes];
  grenade->FillAnnouncement(record);
  for (uint32_t removed : {0u, 1u}) {
    Kovan_Message* update =
        Kovan_Message_Alloc(kKovanMsgNetRecord, kBHThrownAnnounceBytes, kBHTypeGrenade, nullptr);
    std::memcpy(update->m_pPayload, record, sizeof(record));
    BH_ImageWriter{update->m_pPayload}.Word(92, removed);
    Kovan_Entity* made = BH_ThrownObjectClient_Create(update);
    Kovan_Message_Free(update);
    const auto* client = dynamic_cast<BH_OwnedClientObject*>(made);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->GetOwner(), kThrower);
    EXPECT_EQ(client->IsDeleted(), removed == 1) << removed;
  }
}

}  // namespace
