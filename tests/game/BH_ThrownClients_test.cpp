// The clients of thrown objects: the template and strength come with the announcement, a
// grenade's trail is kept where it flies and ends softly when the grenade goes or sticks,
// damage notifications are taken and dropped, a grenade made in its thrower's hand is
// held by the thrower's human, and the local player's own stays hidden until its throw.
#include <cstring>

#include "engine/core/Kovan_Hash.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/fx/Kovan_PFX_Effect.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/fx/Kovan_PFX_Templates.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/characters/BH_CombatHuman.h"
#include "game/characters/BH_HumanClient.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"
#include "game/objects/BH_Grenade.h"
#include "game/objects/BH_Pickup.h"
#include "game/objects/BH_RecordImage.h"
#include "tests/game/BH_ObjectsTestSupport.h"

namespace {

constexpr uint32_t kThrower = 351000;
constexpr uint32_t kTrailKey = 0x599CBA04;
constexpr uint32_t kCarrierOffset = 56;

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

// The local player's session: a player 1000 controlling the thrower.
class LocalPlayer : public BH_LocalPlayerSeam {
 public:
  bool Create() override { return true; }
  void Destroy() override {}
  uint32_t GetId() override { return 1000; }
  uint32_t GetCharacterId() override { return kThrower; }
};

class ThrownClientsTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    BH_ThrownObjectTemplate_Clear();
    Kovan_PropertySetDesc trailing;
    trailing.m_uSetHash = H("Trailing");
    trailing.m_sName = "Trailing";
    trailing.m_axEntries = {Kovan_PropertyEntry_Make(kTrailKey, Kovan_PropertyVariant::FromHash(H("Sample.Smoke")))};
    Kovan_PropertyCategoryDesc category;
    category.m_uHash = kBHThrownObjectCategory;
    category.m_sName = "ThrownObjects";
    category.m_axSets = {trailing};
    BH_Test_LoadProperties({category});
    // An effect of one plain emitter stands in for the smoke, in a group of its own.
    Kovan_ResourceGroup_Begin(H("Test.Thrown"), "Test.Thrown", 0);
    Kovan_PFX_AddParticleTemplate(H("Test.Particle"), new Kovan_PFX_ParticleTemplate());
    auto* emitter = new Kovan_PFX_EmitterTemplate();
    emitter->m_uParticleTemplate = H("Test.Particle");
    Kovan_PFX_AddEmitterTemplate(H("Test.Emitter"), emitter);
    auto* smoke = new Kovan_PFX_EffectTemplate();
    smoke->m_axEntries.resize(1);
    smoke->m_axEntries[0].m_uEmitterTemplate = H("Test.Emitter");
    Kovan_PFX_AddEffectTemplate(H("Sample.Smoke"), smoke);
  }
  void TearDown() override {
    Kovan_PFX_ClearEffects();
    Kovan_ResourceGroup_Release(H("Test.Thrown"));
    BH_Game_CloseSession(false);
    BH_Game_ResetSetup();
    BH_Seams_Reset();
    BH_ThrownObjectTemplate_Clear();
    BH_ObjectsTest::TearDown();
  }
  // The announcement of a grenade of the template thrown by kThrower, at strength 2;
  // `guid` is its server object's.
  static Kovan_Bytes Announcement(const char* templateName, uint32_t* guid) {
    Kovan_LaunchPayloadDesc launch;
    launch.m_xPosition = {1.0f, -5.0f, 2.0f};
    launch.m_fStrength = 2.0f;
    launch.m_uTemplate = H(templateName);
    const Kovan_Bytes payload = Kovan_LaunchPayload_Write(launch);
    BH_Grenade* grenade = BH_SpawnGrenadeFromPayload(payload.data(), static_cast<uint32_t>(payload.size()), kThrower);
    EXPECT_NE(grenade, nullptr);
    if (grenade == nullptr) return {};
    *guid = grenade->GetGuid();
    uint8_t record[kBHThrownAnnounceBytes];
    grenade->FillAnnouncement(record);
    return Kovan_Bytes(record, record + sizeof(record));
  }
  // The client this machine makes from the record of the object `guid`.
  static BH_ThrownProjectileClient* MakeClient(uint32_t guid, const Kovan_Bytes& record,
                                               uint16_t type = kBHTypeGrenade) {
    Send(kKovanMsgNetRecord, kKovanRouteSourceClient, guid, type, record);
    return BH_ThrownProjectileClient_Find(guid);
  }
  LocalPlayer m_xPlayer;
  static void Deliver(BH_ThrownProjectileClient& client, uint16_t id, uint32_t length) {
    Kovan_Message* message = Kovan_Message_Alloc(id, length, kBHTypeGrenade, nullptr);
    client.HandleMessage(message);
    Kovan_Message_Free(message);
  }
};

TEST_F(ThrownClientsTest, EachTypeGetsItsClientWithTheTemplateAndStrengthOfTheRecord) {
  uint32_t guid = 0;
  const Kovan_Bytes record = Announcement("Trailing", &guid);
  for (uint16_t type : {kBHTypeGrenade, kBHTypeThrownProjectile}) {
    BH_ThrownProjectileClient* client = MakeClient(guid, record, type);
    ASSERT_NE(client, nullptr) << type;
    ASSERT_NE(client->GetTemplate(), nullptr);
    EXPECT_EQ(client->GetTemplate()->m_uHash, H("Trailing"));
    EXPECT_FLOAT_EQ(client->GetStrength(), 2.0f);
    EXPECT_EQ(client->GetOwner(), kThrower);
    EXPECT_EQ(BH_GrenadeClient_Find(client->GetGuid()) != nullptr, type == kBHTypeGrenade) << type;
    client->Delete();
    Kovan_Entity_DeleteSweep();
  }
}

// The trail is spawned at the grenade by the frame's step and follows it; the grenade's deletion (its blast)
// and its sticking each end it, letting its particles finish.
TEST_F(ThrownClientsTest, TheTrailFollowsTheGrenadeUntilItGoesOffOrSticks) {
  uint32_t guid = 0;
  const Kovan_Bytes record = Announcement("Trailing", &guid);
  for (bool sticks : {false, true}) {
    SCOPED_TRACE(sticks ? "sticks" : "goes off");
    Kovan_PFX_ClearEffects();
    BH_ThrownProjectileClient* client = MakeClient(guid, record);
    ASSERT_NE(client, nullptr);
    Frames(1);  // the client is stepped with the frame
    const uint32_t trail = client->GetTrailEffect();
    ASSERT_NE(trail, 0u) << "no trail spawned";
    client->SetTransform({4.0f, -3.0f, 2.0f}, Kovan_Matrix33::Identity());
    client->FrameUpdate();
    EXPECT_EQ(client->GetTrailEffect(), trail) << "one trail, moved";
    Kovan_Vector3 at;
    ASSERT_TRUE(Kovan_PFX_GetEffectTable().Find(trail)->GetPosition(&at));
    EXPECT_FLOAT_EQ(at.x, 4.0f);
    if (sticks) {
      Kovan_Bytes stuck = record;
      stuck[kBHThrownClientStuckOffset] = 1;
      Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgNetRecord, kBHThrownAnnounceBytes, kBHTypeGrenade, nullptr);
      std::memcpy(message->m_pPayload, stuck.data(), stuck.size());
      client->HandleMessage(message);
      Kovan_Message_Free(message);
      EXPECT_TRUE(client->IsStuck());
    } else {
      Deliver(*client, kKovanMsgDelete, 0);
    }
    EXPECT_EQ(client->GetTrailEffect(), 0u);
    Kovan_PFX_Effect* effect = Kovan_PFX_GetEffectTable().FindAlive(trail);
    ASSERT_NE(effect, nullptr) << "stopped at once";
    EXPECT_EQ(effect->GetState(), kKovanPFXStopping);
    client->Delete();
    Kovan_Entity_DeleteSweep();
  }
}

TEST_F(ThrownClientsTest, ADamageNotificationIsTakenAndShowsNothing) {
  uint32_t guid = 0;
  const Kovan_Bytes record = Announcement("Trailing", &guid);
  BH_ThrownProjectileClient* client = MakeClient(guid, record);
  ASSERT_NE(client, nullptr);
  const float health = client->GetAttributeHealth();
  BH_DamageEvent event;
  event.m_uVictim = client->GetGuid();
  event.m_fHealth = 0.0f;
  uint8_t payload[kBHDamagePayloadBytes];
  event.ToPayload(payload);
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgDamageEvent, sizeof(payload), kBHTypeGrenade, nullptr);
  std::memcpy(message->m_pPayload, payload, sizeof(payload));
  EXPECT_TRUE(client->HandleMessage(message));
  Kovan_Message_Free(message);
  EXPECT_FLOAT_EQ(client->GetAttributeHealth(), health);
  EXPECT_FALSE(client->IsDeleted()) << "a kill notification ended it";
}

// A grenade whose record says its thrower carries it is held by the thrower's human; the
// local player's is hidden then, another thrower's shown, and a stuck one always shown.
TEST_F(ThrownClientsTest, AGrenadeInItsThrowersHandIsHeldAndTheLocalPlayersOwnHidden) {
  BH_Seams seams{};
  seams.m_pxLocalPlayer = &m_xPlayer;
  BH_Seams_Install(seams);
  BH_Game_StartSession(false);
  Send(kBHMsgAnnounce, kKovanRouteSourceClient, kThrower, kBHTypeCombatHuman, Kovan_Bytes(284, 0));
  BH_HumanClient* human = BH_ClientHuman_Find(kThrower);
  ASSERT_NE(human, nullptr);
  struct Case {
    const char* what;
    uint32_t owner;
    bool stuck;
    bool held;
    bool hidden;
  };
  for (const Case& c : {Case{"the local player's", kThrower, false, true, true},
                        Case{"the local player's, stuck", kThrower, true, true, false},
                        Case{"another thrower's", kThrower + 1, false, false, false}}) {
    SCOPED_TRACE(c.what);
    human->SetHeldObject(999);
    uint32_t guid = 0;
    Kovan_Bytes record = Announcement("Trailing", &guid);
    BH_ImageWriter{record.data()}.Word(kCarrierOffset, kThrower);
    BH_ImageWriter{record.data()}.Word(kBHOwnedRecordOwnerOffset, c.owner);
    record[kBHThrownClientStuckOffset] = c.stuck ? 1 : 0;
    BH_ThrownProjectileClient* client = MakeClient(guid, record);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(human->GetHeldObject() == client->GetGuid(), c.held);
    EXPECT_EQ(client->IsVisible(), !c.hidden);
    client->Delete();
    Kovan_Entity_DeleteSweep();
  }
}

}  // namespace
