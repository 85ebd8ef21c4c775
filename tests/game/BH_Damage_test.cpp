// The damage model of the game's objects as one table of hits: the kill rule (the local
// player keeps 0.1 health in the demonstration level except against the fatal type at
// exactly 1e30), the accepted damage types, the surface a hit passed through, and what
// runs afterwards (OnDamaged always, then OnKilled or OnHit). Then the messages: 0x805D
// heals silently, a damage request delivered as 0x8087 is the same hit, and a client
// shows the outcome it is sent.
#include <string>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "game/objects/BH_ServerObject.h"
#include "tests/game/BH_ObjectsTestSupport.h"

namespace {

constexpr uint32_t kGuid = 250000;

// Records what the damage model calls.
class RecordingObject : public BH_ServerObject {
 public:
  explicit RecordingObject(uint32_t guid) : Kovan_ServerEntity(guid), BH_ServerObject(guid) {
    SetBodyMotionType(kKovanMotionDynamic, false);
  }
  void OnKilled(const BH_DamageEvent& event) override {
    calls.push_back("killed");
    lastEvent = event;
    BH_ServerObject::OnKilled(event);
  }
  void OnHit(const BH_DamageEvent& event) override {
    calls.push_back("hit");
    lastEvent = event;
  }
  void OnDamaged(const BH_DamageEvent& event) override {
    calls.push_back("damaged");
    BH_ServerObject::OnDamaged(event);
  }
  std::vector<std::string> calls;
  BH_DamageEvent lastEvent;
};

bool g_bLocalPlayer = false;
bool g_bDemoLevel = false;
const BH_DamageRules kRules{[](uint32_t) { return g_bLocalPlayer; }, [] { return g_bDemoLevel; },
                            [] { return false; }};

// A surface a hit passes through: its absorption value, or none (no material at all).
struct Surface {
  bool m_bPassesThrough = false;
  bool m_bMaterialExists = true;
  float m_fAbsorption = 0.0f;
};

struct HitCase {
  const char* m_pszName;
  uint32_t m_uType;
  float m_fAmount;
  bool m_bLocalPlayer;
  bool m_bDemoLevel;
  bool m_bBulletsAccepted;
  Surface m_xSurface;
  float m_fHealthAfter;
  std::vector<std::string> m_asCalls;
};

class DamageTest : public BH_ObjectsTest, public ::testing::WithParamInterface<HitCase> {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    // The table's cases set these; every case starts from neither.
    g_bLocalPlayer = false;
    g_bDemoLevel = false;
    BH_ServerObject_SetDamageRules(&kRules);
    m_pxObject = new RecordingObject(kGuid);
    m_pxObject->SetObjectFlags(kKovanObjDestructible);
    m_pxObject->SetMaxHealth(20.0f);
    m_pxObject->SetHealth(20.0f);
  }
  RecordingObject* m_pxObject = nullptr;
};

const uint32_t kMaterial = Kovan_Hash_NameNoCase("Sample.Glass");
const uint32_t kMissingMaterial = Kovan_Hash_NameNoCase("Sample.Nothing");
const uint32_t kSurfaceSet = Kovan_Hash_NameNoCase("Glass");

TEST_P(DamageTest, AHitIsAppliedByTheRules) {
  const HitCase& hit = GetParam();
  g_bLocalPlayer = hit.m_bLocalPlayer;
  g_bDemoLevel = hit.m_bDemoLevel;
  m_pxObject->SetDamageTypeAccepted(kBHDamageBullet, hit.m_bBulletsAccepted);
  BH_DamageRecord request;
  request.m_uType = hit.m_uType;
  request.m_fAmount = hit.m_fAmount;
  request.m_uTarget = kGuid;
  if (hit.m_xSurface.m_bPassesThrough) {
    request.m_iSurface = 0;
    request.m_uMaterial = hit.m_xSurface.m_bMaterialExists ? kMaterial : kMissingMaterial;
    if (hit.m_xSurface.m_bMaterialExists) {
      Kovan_RenderMaterial* material = Kovan_RenderMaterial_Find(kMaterial, false);
      if (material == nullptr) material = Kovan_RenderMaterial_Create(kMaterial);
      ASSERT_NE(material, nullptr);
      material->m_uSurfaceSet = kSurfaceSet;
      BH_Test_LoadProperties({Kovan_GameProperties_Surface(kSurfaceSet, hit.m_xSurface.m_fAbsorption)});
    }
  }
  m_pxObject->ApplyDamage(request, false);
  // Health 20 less 19.9 in floats is a tenth to within 1e-5.
  EXPECT_NEAR(m_pxObject->GetHealth(), hit.m_fHealthAfter, 1e-5f);
  EXPECT_EQ(m_pxObject->calls, hit.m_asCalls);
  EXPECT_NEAR(m_pxObject->lastEvent.m_fHealth, hit.m_fHealthAfter, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Hits, DamageTest,
    ::testing::Values(
        HitCase{"MoreThanTheHealthKills", kBHDamageGeneric, 30.0f, false, false, true, {}, 0.0f, {"damaged", "killed"}},
        HitCase{"TheLocalPlayerInTheDemoKeepsATenth", kBHDamageGeneric, 30.0f, true, true, true, {}, 0.1f,
                {"damaged", "hit"}},
        HitCase{"TheFatalTypeAtExactly1e30KillsEvenThere", kBHDamageFatal, 1e30f, true, true, true, {}, 0.0f,
                {"damaged", "killed"}},
        HitCase{"TheLocalPlayerElsewhereIsKilled", kBHDamageGeneric, 30.0f, true, false, true, {}, 0.0f,
                {"damaged", "killed"}},
        HitCase{"ABulletOnAMaskWithoutBulletsIsNotApplied", kBHDamageBullet, 5.0f, false, false, false, {}, 20.0f,
                {"damaged", "hit"}},
        HitCase{"AnUnmaskedTypeIsAlwaysAccepted", 0x12345678, 5.0f, false, false, false, {}, 15.0f, {"damaged", "hit"}},
        HitCase{"AQuarterAbsorbedKeepsThreeQuarters", kBHDamageGeneric, 8.0f, false, false, true, {true, true, 0.25f},
                14.0f, {"damaged", "hit"}},
        HitCase{"NoAbsorptionKeepsAll", kBHDamageGeneric, 8.0f, false, false, true, {true, true, 0.0f}, 12.0f,
                {"damaged", "hit"}},
        HitCase{"AbsorptionAboveOneKeepsNothing", kBHDamageGeneric, 8.0f, false, false, true, {true, true, 1.5f},
                20.0f, {"damaged", "hit"}},
        HitCase{"AMissingMaterialAbsorbsAll", kBHDamageGeneric, 8.0f, false, false, true, {true, false, 0.0f}, 20.0f,
                {"damaged", "hit"}}),
    [](const auto& info) { return info.param.m_pszName; });

TEST_F(DamageTest, SetHealthAboveTheHealthHealsWithoutNotice) {
  Send(kBHMsgSetHealth, kGuid, kKovanRouteServer, 0, Kovan_SetHealthPayload_Write(35.0f));
  EXPECT_FLOAT_EQ(m_pxObject->GetHealth(), 35.0f);
  EXPECT_TRUE(m_pxObject->calls.empty());
  Send(kBHMsgSetHealth, kGuid, kKovanRouteServer, 0, Kovan_SetHealthPayload_Write(5.0f));
  EXPECT_FLOAT_EQ(m_pxObject->GetHealth(), 5.0f);
  EXPECT_EQ(m_pxObject->calls, (std::vector<std::string>{"damaged", "hit"}));
}

TEST_F(DamageTest, ARequestDeliveredAsAMessageIsTheSameHit) {
  Kovan_DamagePayloadDesc request;
  request.m_uTarget = kGuid;
  request.m_fAmount = 30.0f;
  Send(kBHMsgDamageRequest, kGuid, kKovanRouteServer, 0, Kovan_DamageRequestPayload_Write(request));
  EXPECT_FLOAT_EQ(m_pxObject->GetHealth(), 0.0f);
  EXPECT_EQ(m_pxObject->calls, (std::vector<std::string>{"damaged", "killed"}));
  // A short payload is refused whole.
  Kovan_Bytes cut = Kovan_DamageRequestPayload_Write(request);
  cut.resize(40);
  m_pxObject->SetHealth(20.0f);
  Send(kBHMsgDamageRequest, kGuid, kKovanRouteServer, 0, cut);
  EXPECT_FLOAT_EQ(m_pxObject->GetHealth(), 20.0f);
}

// Where the physics left the body when the object was killed is where it stays once the
// body is gone; a transform given without a body is kept as given.
TEST_F(DamageTest, AKilledObjectKeepsWhereItsBodyStoodOnceTheBodyIsGone) {
  auto expectAt = [](const Kovan_Vector3& got, const Kovan_Vector3& want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.z, want.z);
  };
  Kovan_Physics_Object* body = m_pxObject->GetBody();
  ASSERT_NE(body, nullptr);
  const Kovan_Matrix33 turned = Kovan_Matrix33::FromDirection({1.0f, 0.0f, 0.0f});
  body->Teleport({3.0f, 4.0f, 5.0f});
  body->SetOrientation(turned, false);
  m_pxObject->ApplyDamageAmount(30.0f);
  ASSERT_EQ(m_pxObject->calls.back(), "killed");
  m_pxObject->AdoptBody(nullptr);
  Kovan_Physics_DestroyObject(body);
  expectAt(m_pxObject->GetPosition(), {3.0f, 4.0f, 5.0f});
  expectAt(m_pxObject->GetOrientation().MultiplyVector({0.0f, 0.0f, 1.0f}),
           turned.MultiplyVector({0.0f, 0.0f, 1.0f}));
  m_pxObject->SetTransform({-1.0f, 2.0f, 0.5f}, Kovan_Matrix33::Identity(), false);
  m_pxObject->SetVelocity({0.0f, 1.0f, 0.0f});
  expectAt(m_pxObject->GetPosition(), {-1.0f, 2.0f, 0.5f});
  expectAt(m_pxObject->GetVelocity(), {0.0f, 1.0f, 0.0f});
}

// The client's half: the outcome sets the shown health; falling to 0 kills, once.
class RecordingClient : public BH_ClientObject {
 public:
  explicit RecordingClient(uint32_t guid) : Kovan_Entity(guid) {}
  void OnKilled(const BH_DamageEvent&) override { calls.push_back("killed"); }
  void OnHit(const BH_DamageEvent&) override { calls.push_back("hit"); }
  std::vector<std::string> calls;
};

TEST_F(DamageTest, AClientShownAliveIsKilledByAnOutcomeOfNoHealthOnce) {
  RecordingClient* client = new RecordingClient(kGuid);
  client->SetHealthValue(25.0f);
  Kovan_DamageEventPayloadDesc outcome;
  outcome.m_uVictim = kGuid;
  outcome.m_fHealth = 0.0f;
  outcome.m_fAmount = 30.0f;
  for (int i = 0; i < 2; ++i) {
    Send(kBHMsgDamageEvent, kKovanRouteSourceClient, kGuid, kKovanTypeRigidBody,
         Kovan_DamageEventPayload_Write(outcome));
  }
  EXPECT_EQ(client->calls, (std::vector<std::string>{"killed", "hit"}));
  EXPECT_FLOAT_EQ(client->GetHealth(), 0.0f);
}

// A server object's outcome reaches its client: the hit on the server shows on the client.
TEST_F(DamageTest, TheOutcomeOfAHitReachesTheObjectsClient) {
  RecordingClient* client = new RecordingClient(kGuid);
  client->SetHealthValue(20.0f);
  m_pxObject->ApplyDamageAmount(5.0f);
  EXPECT_FLOAT_EQ(client->GetHealth(), 15.0f);
  EXPECT_EQ(client->calls, (std::vector<std::string>{"hit"}));
}

}  // namespace
