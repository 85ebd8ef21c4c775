// Shots and blasts against game objects in a physics world: the blast's falloff as a table
// of distances (full damage at exactly the inner radius, none with the near side at the
// outer), the records that do nothing (outer below inner, a machine that is not the
// host), the 64-body limit, the line of sight through the level; the shot meeting a wall
// first, the head-shot rule and the effect messages of single player; each record's
// image byte for byte, and a short image refused by the object's handler.
#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/world/entity/Kovan_PlacedClientEntity.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/volume/Kovan_BoxVolume.h"
#include "game/characters/BH_WeaponAnims.h"
#include "game/objects/BH_AttackRecords.h"
#include "game/objects/BH_Explosion.h"
#include "game/objects/BH_ServerObject.h"
#include "game/options/BH_ImpactEffects.h"
#include "game/options/BH_SurfaceEffects.h"
#include "tests/game/BH_ObjectsTestSupport.h"

namespace {

constexpr uint32_t kFirstTarget = 300000;
constexpr uint32_t kShooter = 1000;
constexpr float kHalf = 0.5f;
constexpr float kHealth = 100.0f;

// Every target is a cube of half size 0.5 about its position, so distances are exact.
const Kovan_BoxVolume kCube(-kHalf, kHalf, -kHalf, kHalf, -kHalf, kHalf);
// A blast measures an object from the near side of its bounding sphere: the cube's corners.
const float kSphere = kCube.GetBounds().GetRadius();
const Kovan_BoxVolume* CubeShape(int32_t, uint32_t, uint32_t) { return &kCube; }

// A destructible game object; its client's ray hits name the part the test gives it.
class Target : public BH_ServerObject {
 public:
  Target(uint32_t guid, const Kovan_Vector3& at) : Kovan_ServerEntity(guid), BH_ServerObject(guid) {
    SetBodyMotionType(kKovanMotionDynamic, false);
    SetObjectFlags(kKovanObjDestructible);
    SetMaxHealth(kHealth);
    SetHealth(kHealth);
    SetPosition(at);
  }
  float Lost() const { return kHealth - GetHealth(); }
  void ApplyDamage(const BH_DamageRecord& request, bool forceKill) override {
    m_xLastRequest = request;
    BH_ServerObject::ApplyDamage(request, forceKill);
  }
  int32_t m_iHitPart = 0;
  BH_DamageRecord m_xLastRequest;
};

// The target's client object, in the ray-test list as the program's are: a shot's
// multi-hit cast meets the object there. It hits the cube at its server's place with the
// part the test gives it.
class TargetClient : public Kovan_PlacedClientEntity {
 public:
  explicit TargetClient(const Target& server) : Kovan_Entity(server.GetGuid()), m_xServer(server) {
    SetType(kKovanTypeRigidBody);
    JoinRayTestList();
  }
  void GetBounds(Kovan_Bounds* bounds) override {
    const Kovan_Vector3 h{kHalf, kHalf, kHalf};
    *bounds = Kovan_Bounds::FromMinMax(m_xServer.GetPosition() - h, m_xServer.GetPosition() + h);
  }
  bool TestRay(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) override {
    if (!kCube.RayTest(m_xServer.GetPosition(), nullptr, ray, result)) return false;
    result.m_uEntityId = GetGuid();
    result.m_iPartIndex = m_xServer.m_iHitPart;
    return true;
  }

 private:
  const Target& m_xServer;
};

// The actors the combat services answer for: guid to (human, state flags).
struct Actors {
  std::vector<uint32_t> m_auHumans;
  uint32_t m_uStateFlags = 0;
  float m_fBodyFactor = 1.0f;
  uint32_t m_uLocalCharacter = 999;
  Kovan_Vector3 m_xEyes;
  float m_fDamageFactor = 1.0f;
  bool IsHuman(uint32_t guid) const {
    return std::find(m_auHumans.begin(), m_auHumans.end(), guid) != m_auHumans.end();
  }
};
Actors g_xActors;

const BH_CombatServices kActorServices{[](uint32_t guid) { return g_xActors.IsHuman(guid); },
                                       [](uint32_t guid) { return g_xActors.IsHuman(guid); },
                                       [](uint32_t guid) {
                                         const Kovan_PhysicsServerEntity* e = Kovan_PhysicsEntity_Find(guid);
                                         return e != nullptr ? e->GetPosition() : Kovan_Vector3{};
                                       },
                                       [](uint32_t) { return 0; },
                                       [](uint32_t) { return g_xActors.m_uStateFlags; },
                                       [](uint32_t) { return g_xActors.m_fDamageFactor; },
                                       [](uint32_t) { return g_xActors.m_fBodyFactor; },
                                       [](const Kovan_Vector3&, const Kovan_Vector3&) {},
                                       [](const Kovan_Vector3&, uint32_t) {},
                                       [](uint32_t, uint32_t, const Kovan_Vector3&, const Kovan_Vector3&) {},
                                       [](Kovan_Vector3* eyes) {
                                         *eyes = g_xActors.m_xEyes;
                                         return g_xActors.m_uLocalCharacter;
                                       }};

class AttackRecordsTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    Kovan_Physics_SetCollisionShapeHook(CubeShape);
    BH_AttackRecord_ResetCount();
    g_xActors = {};
  }
  void TearDown() override {
    m_axClients.clear();
    BH_Combat_SetServices(nullptr);
    Kovan_Physics_SetCollisionShapeHook(nullptr);
    BH_ObjectsTest::TearDown();
  }
  Target* Add(uint32_t index, const Kovan_Vector3& at) {
    auto* target = new Target(kFirstTarget + index, at);
    m_axClients.push_back(std::make_unique<TargetClient>(*target));
    return target;
  }
  // A wall across +x at `x`, facing the shots and blasts that come from below x.
  static void LoadWall(float x) {
    ASSERT_TRUE(BH_Test_LoadOneFaceLevel({{x, -5, -5}, {x, -5, 5}, {x, 5, 5}, {x, 5, -5}}, 0x5A11));
  }
  static BH_BlastRecord Blast(float inner, float outer) {
    BH_BlastRecord blast;
    blast.m_xHeader.m_uType = kBHDamageExplosive;
    blast.m_xHeader.m_uAttacker = kShooter;
    blast.m_fDamage = 40.0f;
    blast.m_fInnerRadius = inner;
    blast.m_fOuterRadius = outer;
    return blast;
  }
  static BH_ShotRecord Shot(float amount) {
    BH_ShotRecord shot;
    shot.m_xHeader.m_uType = kBHDamageBullet;
    shot.m_xHeader.m_uAttacker = kShooter;
    shot.m_fAmount = amount;
    shot.m_xOrigin = {1.0f, 0.0f, 0.0f};  // the shot starts at origin - aim: (0, 0, 0)
    shot.m_xAim = {1.0f, 0.0f, 0.0f};
    shot.m_fRange = 50.0f;
    shot.m_fHeadMultiplier = 3.0f;
    return shot;
  }
  static int Dispatched(uint16_t id) {
    int n = 0;
    for (const Kovan_Message& m : Kovan_Test_DispatchedMessages()) n += m.m_uId == id ? 1 : 0;
    return n;
  }

  std::vector<std::unique_ptr<TargetClient>> m_axClients;
};

struct BlastCase {
  const char* m_pszName;
  float m_fNearSide;  // distance from the centre to the target's near side
  float m_fInner;
  float m_fOuter;
  float m_fLost;
};

class BlastFalloffTest : public AttackRecordsTest, public ::testing::WithParamInterface<BlastCase> {};

// The push shares the damage's falloff and drives the body straight away from the centre,
// once: the body's velocity change is the blast's push times the share.
TEST_P(BlastFalloffTest, TheTargetLosesItsShareOfTheDamageAndIsPushedAwayByItsShare) {
  const BlastCase& c = GetParam();
  constexpr float kPush = 8.0f;
  Target* target = Add(0, {c.m_fNearSide + kSphere, 0.0f, 0.0f});
  target->GetBody()->SetGravityEnabled(false);
  BH_BlastRecord blast = Blast(c.m_fInner, c.m_fOuter);
  blast.m_fPush = kPush;
  blast.ApplyAt(nullptr, {0.0f, 0.0f, 0.0f});
  EXPECT_FLOAT_EQ(target->Lost(), c.m_fLost);
  const Kovan_Vector3 pushed = target->GetVelocity();
  EXPECT_NEAR(pushed.x, kPush * c.m_fLost / blast.m_fDamage, 1e-4f);
  EXPECT_NEAR(pushed.y, 0.0f, 1e-6f);
  EXPECT_NEAR(pushed.z, 0.0f, 1e-6f);
  EXPECT_NEAR(target->GetAngularVelocity().Length(), 0.0f, 1e-5f) << "pushed off its centre";
}

INSTANTIATE_TEST_SUITE_P(
    Distances, BlastFalloffTest,
    ::testing::Values(BlastCase{"ExactlyAtTheInnerRadiusTakesAll", 2.0f, 2.0f, 6.0f, 40.0f},
                      BlastCase{"InsideTheInnerRadiusTakesAll", 1.0f, 2.0f, 6.0f, 40.0f},
                      BlastCase{"HalfWayTakesHalf", 4.0f, 2.0f, 6.0f, 20.0f},
                      BlastCase{"NearSideAtTheOuterRadiusTakesNothing", 6.0f, 2.0f, 6.0f, 0.0f},
                      BlastCase{"OuterBelowInnerDoesNothing", 1.0f, 4.0f, 3.0f, 0.0f},
                      BlastCase{"EqualRadiiTakeAllInside", 1.0f, 3.0f, 3.0f, 40.0f}),
    [](const auto& info) { return info.param.m_pszName; });

TEST_F(AttackRecordsTest, ABlastOnAMachineThatIsNotTheHostDoesNothing) {
  Target* target = Add(0, {1.0f, 0.0f, 0.0f});
  Kovan_Net_SessionEnd();
  Kovan_NetSessionSettings client;
  client.m_bNetworked = true;
  client.m_bHost = false;
  client.m_pfnClientCallback = [](Kovan_Message*) { return true; };
  ASSERT_TRUE(Kovan_Net_SessionStart(client));
  EXPECT_FALSE(Blast(2.0f, 6.0f).ApplyAt(nullptr, {}));
  EXPECT_FALSE(Shot(10.0f).Apply(nullptr));
  EXPECT_FLOAT_EQ(target->Lost(), 0.0f);
}

TEST_F(AttackRecordsTest, TheSixtyFifthBodyOfTheBoxIsIgnored) {
  // Five rings of thirteen about the centre, none in another's line of sight.
  std::vector<Target*> targets;
  for (uint32_t i = 0; i < kBHBlastMostCandidates + 1; ++i) {
    const float angle = 2.0f * 3.14159265f * static_cast<float>(i % 13) / 13.0f;
    const float y = 2.0f * static_cast<float>(i / 13) - 4.0f;
    targets.push_back(Add(i, {4.0f * std::cos(angle), y, 4.0f * std::sin(angle)}));
  }
  Blast(2.0f, 10.0f).ApplyAt(nullptr, {});
  int hurt = 0;
  for (const Target* t : targets) hurt += t->Lost() > 0.0f ? 1 : 0;
  EXPECT_EQ(hurt, kBHBlastMostCandidates);
  // The newest body is first in the world's list, so the one left out is the oldest.
  EXPECT_FLOAT_EQ(targets.front()->Lost(), 0.0f);
}

TEST_F(AttackRecordsTest, TheLevelBetweenBlastAndTargetSparesIt) {
  LoadWall(2.0f);
  Target* behind = Add(0, {3.0f, 0.0f, 0.0f});
  Target* before = Add(1, {-2.0f, 0.0f, 0.0f});
  Blast(2.0f, 6.0f).ApplyAt(nullptr, {});
  EXPECT_FLOAT_EQ(behind->Lost(), 0.0f);
  EXPECT_FLOAT_EQ(before->Lost(), 40.0f);
}

// A blast strikes a target at its centre, on no part; with the refinement byte, where its
// ray meets the shape the target shows, on the part met there (the cube's near face).
TEST_F(AttackRecordsTest, TheRefinementByteStrikesWhereTheRayMeetsTheShownShape) {
  struct Case {
    const char* what;
    bool refine;
    Kovan_Vector3 at;
    Kovan_Vector3 struckAt;
    int32_t part;
    Kovan_Vector3 normal;
  };
  const Case cases[] = {{"unrefined", false, {3.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, -1, {-1.0f, 0.0f, 0.0f}},
                        {"refined", true, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 3.0f - kHalf}, 7, {0.0f, 0.0f, -1.0f}}};
  uint32_t index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Target* target = Add(index++, c.at);
    target->m_iHitPart = 7;
    BH_BlastRecord blast = Blast(2.0f, 6.0f);
    blast.m_bRefine = c.refine;
    blast.ApplyAt(nullptr, {0.0f, 0.0f, 0.0f});
    const BH_DamageRecord& struck = target->m_xLastRequest;
    EXPECT_NEAR((struck.m_xPosition - c.struckAt).Length(), 0.0f, 1e-4f);
    EXPECT_NEAR((struck.m_xSecond - c.normal).Length(), 0.0f, 1e-4f);
    EXPECT_EQ(struck.m_iPassThrough, c.part);
  }
}

TEST_F(AttackRecordsTest, ABlastSparesTheObjectItIsAppliedForAndFrozenOnes) {
  Target* self = Add(0, {1.0f, 0.0f, 0.0f});
  Target* frozen = Add(1, {-1.0f, 0.0f, 0.0f});
  frozen->SetFlags(frozen->GetPhysicsFlags() | kKovanPhysFrozen);
  Blast(2.0f, 6.0f).Apply(self);
  EXPECT_FLOAT_EQ(self->Lost(), 0.0f);
  EXPECT_FLOAT_EQ(frozen->Lost(), 0.0f);
}

TEST_F(AttackRecordsTest, AShotMeetingAWallFirstDamagesNothingAndLeavesAnImpact) {
  LoadWall(3.0f);
  Target* target = Add(0, {6.0f, 0.0f, 0.0f});
  EXPECT_TRUE(Shot(10.0f).Apply(nullptr));
  EXPECT_FLOAT_EQ(target->Lost(), 0.0f);
  EXPECT_EQ(Dispatched(kBHMsgSurfaceImpact), 1);
  EXPECT_EQ(Dispatched(kBHMsgFoliageSegment), 1);
}

// On a networked host with one other machine, the wall's impact is shown on this machine
// and queued for the other, once each; the shot's trace, a single-player effect, goes
// nowhere.
TEST_F(AttackRecordsTest, AnImpactReachesThisMachineAndIsQueuedForTheOtherOnANetworkedHost) {
  Kovan_Test_RecordRemoteQueues();
  Kovan_Net_SessionEnd();
  StartSession(true, 1, 2);
  const int32_t remote = Kovan_Net_AddMachine(2);
  Kovan_Net_AddPlayerToMachine(Kovan_Net_NextGuid(true), remote);
  Kovan_Test_DispatchedMessages().clear();
  LoadWall(3.0f);
  EXPECT_TRUE(Shot(10.0f).Apply(nullptr));
  Kovan_Net_SetMessagingFunctions(nullptr);
  EXPECT_EQ(Dispatched(kBHMsgSurfaceImpact), 1);
  EXPECT_EQ(Dispatched(kBHMsgFoliageSegment), 0);
  EXPECT_EQ(Kovan_Test_QueuedForRemotes(), (std::vector<std::pair<int32_t, uint16_t>>{{remote, kBHMsgSurfaceImpact}}));
}

// The sounds the effects were asked to play: (sound, where).
class SoundSink : public BH_SurfaceEffectSink {
 public:
  void PlaySound(uint32_t sound, const Kovan_Vector3& position, float volume, int32_t*) override {
    m_axPlayed.push_back({sound, position, volume});
  }
  struct Played {
    uint32_t m_uSound;
    Kovan_Vector3 m_xAt;
    float m_fVolume;
  };
  std::vector<Played> m_axPlayed;
};

// A single-player shot from the origin along +x into a wall at 10: the local player's
// character hears its weapon's near-miss sound at the path's nearest point when its eyes
// are within 2.5 of the path between start and hit, and not near the hit itself.
TEST_F(AttackRecordsTest, AShotPassingCloseByTheLocalPlayersEyesPlaysItsWeaponsNearMissSound) {
  constexpr uint32_t kWeapon = 0xABCD, kSound = 0x5EED, kCharacter = 777;
  BH_Test_LoadHashKeys(kBHItemsCategory, kWeapon, {{kBHNearMissSoundKey, kSound}});
  BH_Combat_SetServices(&kActorServices);
  LoadWall(10.0f);
  struct Case {
    const char* m_pszWhat;
    Kovan_Vector3 m_xEyes;
    uint32_t m_uShooter;
    bool m_bHeard;
  };
  const Case cases[] = {
      {"2 from the path: heard", {5.0f, 2.0f, 0.0f}, kShooter, true},
      {"exactly 2.5 from the path: heard", {5.0f, 0.0f, 2.5f}, kShooter, true},
      {"3 from the path", {5.0f, 3.0f, 0.0f}, kShooter, false},
      {"behind the start", {-1.0f, 1.0f, 0.0f}, kShooter, false},
      {"beside the hit", {9.0f, 1.0f, 0.0f}, kShooter, false},
      {"beyond the wall", {13.0f, 0.0f, 0.0f}, kShooter, false},
      {"its own shot", {5.0f, 2.0f, 0.0f}, kCharacter, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_pszWhat);
    SoundSink sink;
    BH_SurfaceEffects_SetSink(&sink);
    g_xActors.m_uLocalCharacter = kCharacter;
    g_xActors.m_xEyes = c.m_xEyes;
    BH_ShotRecord shot = Shot(10.0f);
    shot.m_xHeader.m_uAttacker = c.m_uShooter;
    shot.m_uWeaponRecord = kWeapon;
    shot.Apply(nullptr);
    BH_SurfaceEffects_SetSink(nullptr);
    ASSERT_EQ(sink.m_axPlayed.size(), c.m_bHeard ? 1u : 0u);
    if (!c.m_bHeard) continue;
    EXPECT_EQ(sink.m_axPlayed[0].m_uSound, kSound);
    EXPECT_FLOAT_EQ(sink.m_axPlayed[0].m_fVolume, 1.0f);
    EXPECT_FLOAT_EQ(sink.m_axPlayed[0].m_xAt.x, 5.0f);
    EXPECT_FLOAT_EQ(sink.m_axPlayed[0].m_xAt.y, 0.0f);
  }
}

// Without a local player's character, or with the shot striking it, nothing is heard.
TEST_F(AttackRecordsTest, NoNearMissIsHeardWithoutALocalCharacterOrByTheCharacterStruck) {
  BH_Test_LoadHashKeys(kBHItemsCategory, 0xABCD, {{kBHNearMissSoundKey, 0x5EED}});
  BH_Combat_SetServices(&kActorServices);
  Add(0, {8.0f, 0.0f, 0.0f});
  for (const uint32_t character : {999u, kFirstTarget}) {
    SoundSink sink;
    BH_SurfaceEffects_SetSink(&sink);
    g_xActors.m_uLocalCharacter = character;
    g_xActors.m_xEyes = {3.0f, 1.0f, 0.0f};
    BH_ShotRecord shot = Shot(10.0f);
    shot.m_uWeaponRecord = 0xABCD;
    shot.Apply(nullptr);
    BH_SurfaceEffects_SetSink(nullptr);
    EXPECT_TRUE(sink.m_axPlayed.empty()) << character;
  }
}

TEST_F(AttackRecordsTest, AShotDamagesTheFirstObjectOnItsWay) {
  Target* near = Add(0, {4.0f, 0.0f, 0.0f});
  Target* far = Add(1, {8.0f, 0.0f, 0.0f});
  EXPECT_TRUE(Shot(10.0f).Apply(nullptr));
  EXPECT_FLOAT_EQ(near->Lost(), 10.0f);
  EXPECT_FLOAT_EQ(far->Lost(), 0.0f);
  EXPECT_EQ(Dispatched(kBHMsgSurfaceImpact), 0);
}

TEST_F(AttackRecordsTest, AShotNeverDamagesWhatItHitsWithoutAPart) {
  Target* target = Add(0, {4.0f, 0.0f, 0.0f});
  target->m_iHitPart = -1;
  EXPECT_FALSE(Shot(10.0f).Apply(nullptr));
  EXPECT_FLOAT_EQ(target->Lost(), 0.0f);
}

struct HeadCase {
  const char* m_pszName;
  int32_t m_iPart;
  uint32_t m_uStateFlags;
  bool m_bNetworked;
  float m_fLost;
};

class HeadShotTest : public AttackRecordsTest, public ::testing::WithParamInterface<HeadCase> {};

// Amount 10, shooter factor 2; the head multiplies by 3, the body by 1.5.
TEST_P(HeadShotTest, TheHitPartChoosesTheFactor) {
  const HeadCase& c = GetParam();
  if (c.m_bNetworked) {
    Kovan_Net_SessionEnd();
    StartSession(true, 1);
  }
  Target* target = Add(0, {4.0f, 0.0f, 0.0f});
  target->m_iHitPart = c.m_iPart;
  g_xActors.m_auHumans = {kShooter, target->GetGuid()};
  g_xActors.m_uStateFlags = c.m_uStateFlags;
  g_xActors.m_fDamageFactor = 2.0f;
  g_xActors.m_fBodyFactor = 1.5f;
  BH_Combat_SetServices(&kActorServices);
  Shot(10.0f).Apply(nullptr);
  EXPECT_FLOAT_EQ(target->Lost(), c.m_fLost);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, HeadShotTest,
    ::testing::Values(HeadCase{"AHeadHitTakesTheHeadMultiplier", kBHHeadPart, 0, false, 60.0f},
                      HeadCase{"ABodyHitTakesTheBodyFactor", 2, 0, false, 30.0f},
                      HeadCase{"SinglePlayerFlag10HeadUsesTheBodyFactor", kBHHeadPart, 0x10, false, 30.0f},
                      HeadCase{"NetworkedFlag10HeadKeepsTheHeadMultiplier", kBHHeadPart, 0x10, true, 60.0f}),
    [](const auto& info) { return info.param.m_pszName; });

TEST_F(AttackRecordsTest, TheBlastAndShotEffectsGoOutInSinglePlayerOnly) {
  Blast(2.0f, 6.0f).ApplyAt(nullptr, {});
  Shot(10.0f).Apply(nullptr);
  EXPECT_EQ(Dispatched(kBHMsgFoliageSphere), 1);
  EXPECT_EQ(Dispatched(kBHMsgFoliageSegment), 1);
  Kovan_Net_SessionEnd();
  StartSession(true, 1);
  Kovan_Test_DispatchedMessages().clear();
  Blast(2.0f, 6.0f).ApplyAt(nullptr, {});
  Shot(10.0f).Apply(nullptr);
  EXPECT_EQ(Dispatched(kBHMsgFoliageSphere), 0);
  EXPECT_EQ(Dispatched(kBHMsgFoliageSegment), 0);
}

TEST_F(AttackRecordsTest, AnExplosionDamagesThroughTheInstalledBlast) {
  BH_Test_LoadProperties({Kovan_GameProperties_Explosions({{"Grenade", 50.0f, 0.0f, 2.0f, 6.0f}})});
  Kovan_PropertySet_ResolveCategory(Kovan_Hash_NameNoCase("Explosions"));
  BH_Explosion_LoadTemplates();
  Target* target = Add(0, {2.5f + kSphere, 0.0f, 0.0f});
  ASSERT_TRUE(BH_Explosion_Detonate(kShooter, 999, {}, {0.0f, -1.0f, 0.0f}, Kovan_Hash_NameNoCase("Grenade"),
                                    -1.0f, nullptr));
  EXPECT_FLOAT_EQ(target->Lost(), 50.0f * 3.5f / 4.0f);
  BH_Explosion_Release();
}

// ---- Images and the handler -----------------------------------------------------------

float FloatAt(const uint8_t* bytes, uint32_t offset) {
  return std::bit_cast<float>(Kovan_LoadLittleEndian32(bytes + offset));
}

TEST_F(AttackRecordsTest, TheRecordsAreTheirImagesByteForByte) {
  BH_ShotRecord shot = Shot(12.5f);
  shot.m_xHeader.m_auWords[0] = 0x11;
  shot.m_xHeader.m_auWords[1] = 0x22;
  shot.m_uIgnored = 4321;
  shot.m_xKnownHit.m_uEntityId = 777;
  shot.m_xKnownHit.m_fDistance = 3.0f;
  shot.m_uWeaponRecord = 0xABCD;
  uint8_t image[kBHShotRecordBytes];
  shot.ToPayload(image);
  EXPECT_EQ(Kovan_LoadLittleEndian32(image + 4), kBHDamageBullet);
  EXPECT_EQ(Kovan_LoadLittleEndian32(image + 8), kShooter);
  EXPECT_EQ(Kovan_LoadLittleEndian32(image + 20), 0x11u);
  EXPECT_EQ(Kovan_LoadLittleEndian32(image + 24), 0x22u);
  EXPECT_FLOAT_EQ(FloatAt(image, 28), 12.5f);
  EXPECT_EQ(Kovan_LoadLittleEndian32(image + 36), 4321u);
  EXPECT_FLOAT_EQ(FloatAt(image, 40), 1.0f);
  EXPECT_FLOAT_EQ(FloatAt(image, 64), 50.0f);
  EXPECT_FLOAT_EQ(FloatAt(image, 68), 3.0f);
  EXPECT_EQ(Kovan_LoadLittleEndian32(image + 72), 777u);
  EXPECT_FLOAT_EQ(FloatAt(image, 116), 3.0f);
  EXPECT_EQ(Kovan_LoadLittleEndian32(image + 120), 0xABCDu);
  BH_ShotRecord back;
  ASSERT_TRUE(BH_ShotRecord::FromPayload(image, sizeof(image), &back));
  uint8_t again[kBHShotRecordBytes];
  back.ToPayload(again);
  EXPECT_EQ(0, std::memcmp(image, again, sizeof(image)));

  BH_BlastRecord blast = Blast(1.5f, 4.5f);
  blast.m_bRefine = true;
  uint8_t blastImage[kBHBlastRecordBytes];
  blast.ToPayload(blastImage);
  EXPECT_FLOAT_EQ(FloatAt(blastImage, 28), 40.0f);
  EXPECT_FLOAT_EQ(FloatAt(blastImage, 40), 1.5f);
  EXPECT_FLOAT_EQ(FloatAt(blastImage, 44), 4.5f);
  EXPECT_EQ(blastImage[48], 1);
  BH_BlastRecord blastBack;
  ASSERT_TRUE(BH_BlastRecord::FromPayload(blastImage, sizeof(blastImage), &blastBack));
  EXPECT_TRUE(blastBack.m_bRefine);
  EXPECT_FLOAT_EQ(blastBack.m_fOuterRadius, 4.5f);
}

TEST_F(AttackRecordsTest, TheWritersPayloadsReadAsTheirRecords) {
  Kovan_ShotPayloadDesc shotDesc;
  shotDesc.m_xAttack.m_fAmount = 7.0f;
  shotDesc.m_afOrigin[1] = 2.0f;
  shotDesc.m_uKnownHit = 4321;
  shotDesc.m_fHeadMultiplier = 2.5f;
  const Kovan_Bytes shotImage = Kovan_ShotPayload_Write(shotDesc);
  ASSERT_EQ(shotImage.size(), kBHShotRecordBytes);
  BH_ShotRecord shot;
  ASSERT_TRUE(BH_ShotRecord::FromPayload(shotImage.data(), kBHShotRecordBytes, &shot));
  EXPECT_FLOAT_EQ(shot.m_fAmount, 7.0f);
  EXPECT_FLOAT_EQ(shot.m_xOrigin.y, 2.0f);
  EXPECT_EQ(shot.m_xKnownHit.m_uEntityId, 4321u);
  EXPECT_FLOAT_EQ(shot.m_fHeadMultiplier, 2.5f);
  Kovan_BlastPayloadDesc blastDesc;
  blastDesc.m_fOuterRadius = 9.0f;
  blastDesc.m_bRefine = true;
  const Kovan_Bytes blastImage = Kovan_BlastPayload_Write(blastDesc);
  ASSERT_EQ(blastImage.size(), kBHBlastRecordBytes);
  BH_BlastRecord blast;
  ASSERT_TRUE(BH_BlastRecord::FromPayload(blastImage.data(), kBHBlastRecordBytes, &blast));
  EXPECT_FLOAT_EQ(blast.m_fOuterRadius, 9.0f);
  EXPECT_TRUE(blast.m_bRefine);
  const Kovan_Bytes passiveImage = Kovan_PassivePayload_Write({}, {1, 2, 3, 4, 5}, 0xDEADBEEF);
  ASSERT_EQ(passiveImage.size(), kBHPassiveRecordBytes);
  BH_PassiveRecord passive;
  ASSERT_TRUE(BH_PassiveRecord::FromPayload(passiveImage.data(), kBHPassiveRecordBytes, &passive));
  EXPECT_EQ(passive.m_auWords[3], 4u);
}

struct ShortCase {
  uint16_t m_uId;
  uint32_t m_uLength;
};

TEST_F(AttackRecordsTest, AShortRecordIsRefusedByTheObjectAndAWholeOneTaken) {
  Target* target = Add(0, {1.0f, 0.0f, 0.0f});
  for (const ShortCase& c : {ShortCase{kBHMsgShotRequest, kBHShotRecordBytes - 1},
                             ShortCase{kBHMsgBlastRequest, kBHBlastRecordBytes - 1},
                             ShortCase{kBHMsgPassiveRequest, kBHPassiveRecordBytes - 1}}) {
    Send(c.m_uId, target->GetGuid(), kShooter, 0, Kovan_Bytes(c.m_uLength, 0));
  }
  EXPECT_EQ(BH_AttackRecord_RefusedCount(), 3u);
  uint8_t image[kBHBlastRecordBytes];
  Blast(2.0f, 6.0f).ToPayload(image);
  Target* other = Add(1, {-1.0f, 0.0f, 0.0f});
  Send(kBHMsgBlastRequest, target->GetGuid(), kShooter, 0, Kovan_Bytes(image, image + sizeof(image)));
  EXPECT_EQ(BH_AttackRecord_RefusedCount(), 3u);
  // Centred on the object it was sent to, which it spares.
  EXPECT_FLOAT_EQ(target->Lost(), 0.0f);
  EXPECT_FLOAT_EQ(other->Lost(), 40.0f);
  // A passive record damages nothing, and its word at 40 (an address on the machine that
  // made it) is never followed.
  Kovan_AttackPayloadDesc attack;
  attack.m_uAttacker = kShooter;
  Send(kBHMsgPassiveRequest, other->GetGuid(), kShooter, 0,
       Kovan_PassivePayload_Write(attack, {}, 0xDEADBEEF));
  EXPECT_FLOAT_EQ(other->Lost(), 40.0f);
  EXPECT_EQ(BH_AttackRecord_RefusedCount(), 3u);
}

}  // namespace
