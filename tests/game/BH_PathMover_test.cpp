// The game's path mover (engine type 21): a game object that the level entity factory
// makes from its record and that takes damage like the others, whose first network
// record makes its client object, and whose sound messages play at that client.
#include "game/objects/BH_PathMover.h"

#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/fx/Kovan_PFX_Effect.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "game/flow/BH_GameSetup.h"
#include "game/objects/BH_GameChunks.h"
#include "game/options/BH_SurfaceEffects.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tests/game/BH_WireTestSupport.h"

namespace {

constexpr uint32_t kGuid = 310400;
constexpr uint32_t kSound = 0x51D0;

struct Played {
  uint32_t m_uEvent;
  Kovan_Vector3 m_xPosition;
  uint32_t m_uSource;
};

std::vector<Played>& PlayedSounds() {
  static std::vector<Played> played;
  return played;
}

int& Stops() {
  static int stops = 0;
  return stops;
}

// Every event exists and is kept (as a looping one is), under the handle of its count.
const Kovan_PathMoverSoundLink kRecordingSounds{
    [](uint32_t event, const Kovan_Vector3& position, uint32_t source, int32_t* handle) {
      PlayedSounds().push_back({event, position, source});
      *handle = static_cast<int32_t>(PlayedSounds().size());
      return true;
    },
    [](int32_t* handle) {
      ++Stops();
      *handle = -1;
    },
    nullptr};

class PathMoverGameTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    PlayedSounds().clear();
    Stops() = 0;
    Kovan_PathMover_SetSoundLink(&kRecordingSounds);
  }
  void TearDown() override {
    Kovan_PathMover_SetSoundLink(nullptr);
    BH_ObjectsTest::TearDown();
  }
  static Kovan_Bytes Record(uint32_t moverFlags) {
    Kovan_PathMoverRecordDesc mover;
    mover.m_uFlags = moverFlags;
    mover.m_uStartSound = kSound;
    Kovan_ServerObjectRecordDesc server = BH_Test_ServerRecord(3.0f, 10.0f);
    // A kinematic body never sleeps.
    server.m_xPhysics.m_bAtRest = false;
    return Kovan_GamePathMoverRecord_Write(mover, server);
  }
};

TEST_F(PathMoverGameTest, TheLevelRecordMakesAGameObjectThatMovesAndTakesDamage) {
  const Kovan_Bytes record = Record(kKovanMoverBounce);
  auto* mover = Make<BH_PathMover>(kGuid, record);
  EXPECT_EQ(mover->GetType(), kKovanTypePathMover);
  EXPECT_EQ(BH_PathMover_Find(kGuid), mover);
  EXPECT_EQ(BH_GameServerObject_Find(kGuid), mover);
  ASSERT_NE(mover->GetBody(), nullptr);
  EXPECT_EQ(mover->GetBody()->GetMotionType(), kKovanMotionKinematic);
  EXPECT_EQ(mover->GetMover().GetMoverFlags(), kKovanMoverBounce);
  EXPECT_FLOAT_EQ(mover->GetPosition().x, 3.0f);
  // Its record reads back the same bytes.
  Kovan_Bytes written(record.size() + 64);
  uint8_t* cursor = written.data();
  Kovan_MemoryReadStream out(&cursor, written.size());
  mover->Write(out);
  written.resize(static_cast<size_t>(out.Tell()));
  EXPECT_EQ(written, record);
  // The mover's messages are the mover's; damage is the game object's.
  Send(kKovanMsgMoverStart, kGuid, kKovanRouteServer, 0, {});
  EXPECT_TRUE(mover->GetMover().IsMoving());
  mover->ApplyDamageAmount(4.0f);
  EXPECT_FLOAT_EQ(mover->GetHealth(), 6.0f);
}

TEST_F(PathMoverGameTest, TheFirstRecordMakesTheClientThatPlaysTheSoundsWhereItIs) {
  Kovan_NetRecordDesc net;
  net.m_xPosition = {1.0f, 2.0f, 3.0f};
  Send(kKovanMsgNetRecord, kKovanRouteSourceClient, kGuid, kKovanTypePathMover, Kovan_NetRecord_Write(net));
  BH_PathMoverClient* client = BH_PathMoverClient_Find(kGuid);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(BH_GameClientObject_Find(kGuid), client);
  EXPECT_EQ(client->GetType(), kKovanTypePathMover);
  EXPECT_FLOAT_EQ(client->GetPositionRef().y, 2.0f);
  EXPECT_EQ(client->GetClientBody(), nullptr) << "in single player the server's body stands in the way";
  Kovan_ByteWriter sound;
  sound.U32(kSound);
  Send(kKovanMsgMoverSound, kKovanRouteSourceClient, kGuid, kKovanTypePathMover, sound.Bytes());
  ASSERT_EQ(PlayedSounds().size(), 1u);
  EXPECT_EQ(PlayedSounds()[0].m_uEvent, kSound);
  EXPECT_EQ(PlayedSounds()[0].m_uSource, kGuid);
  EXPECT_FLOAT_EQ(PlayedSounds()[0].m_xPosition.z, 3.0f);
  // A second sound stops the kept one first; a short message plays nothing.
  Send(kKovanMsgMoverSound, kKovanRouteSourceClient, kGuid, kKovanTypePathMover, sound.Bytes());
  EXPECT_EQ(PlayedSounds().size(), 2u);
  EXPECT_EQ(Stops(), 1);
  Send(kKovanMsgMoverSound, kKovanRouteSourceClient, kGuid, kKovanTypePathMover, {1, 2});
  EXPECT_EQ(PlayedSounds().size(), 2u);
  EXPECT_EQ(Stops(), 2);
  // The last one goes with the client.
  Send(kKovanMsgMoverSound, kKovanRouteSourceClient, kGuid, kKovanTypePathMover, sound.Bytes());
  client->Delete();
  Frames(1);
  EXPECT_EQ(Stops(), 3);
}

// On a machine that joined a networked game the client rides a kinematic body of its own,
// which is kept where the client is shown.
TEST_F(PathMoverGameTest, OnAJoinedMachineTheClientRidesABodyOfItsOwn) {
  BH_Game_GetSetup().m_bNetworked = true;
  const Kovan_Net_MessageHandler accept = [](Kovan_Message*) { return true; };
  Kovan_Net_SessionEnd();
  ASSERT_TRUE(Kovan_Net_SessionStart(bh_wire::Settings(false, accept, accept, 1)));
  Kovan_NetRecordDesc net;
  net.m_xPosition = {1.0f, 2.0f, 3.0f};
  Send(kKovanMsgNetRecord, kKovanRouteSourceClient, kGuid, kKovanTypePathMover, Kovan_NetRecord_Write(net));
  BH_PathMoverClient* client = BH_PathMoverClient_Find(kGuid);
  ASSERT_NE(client, nullptr);
  Kovan_Physics_Object* body = client->GetClientBody();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetMotionType(), kKovanMotionKinematic);
  EXPECT_FLOAT_EQ(body->GetPosition()->y, 2.0f);
  net.m_xPosition = {1.0f, 6.0f, 3.0f};
  StepClock(0.1);
  Send(kKovanMsgNetRecord, kKovanRouteSourceClient, kGuid, kKovanTypePathMover, Kovan_NetRecord_Write(net));
  StepClock(0.1);
  client->Render();
  EXPECT_GT(client->GetPositionRef().y, 2.0f) << "the client follows its records";
  EXPECT_FLOAT_EQ(body->GetPosition()->y, client->GetPositionRef().y);
  BH_Game_SetSinglePlayer();
}

// A blow that does not end the mover shows, at the hit and facing the way it came, the
// particles the impact table gives the movers for the blow's damage type; other blows,
// and the one that ends it, show none.
TEST_F(PathMoverGameTest, AHitOnTheClientShowsTheMoversParticlesForTheBlowsDamageType) {
  const uint32_t sparks = Kovan_Hash_NameNoCase("Sample.Sparks");
  BH_Test_LoadHashKeys(kBHSurfaceEffectCategory, Kovan_Hash_NameNoCase("MoverSparks"), {{"PrimaryPFX", sparks}});
  BH_GameChunks_State().m_xImpactEffects[{kBHPathMoverSurfaceType, kBHDamageBullet}] =
      Kovan_Hash_NameNoCase("MoverSparks");
  Send(kKovanMsgNetRecord, kKovanRouteSourceClient, kGuid, kKovanTypePathMover,
       Kovan_NetRecord_Write(Kovan_NetRecordDesc{}));
  BH_PathMoverClient* client = BH_PathMoverClient_Find(kGuid);
  ASSERT_NE(client, nullptr);
  const struct {
    const char* what;
    uint32_t type;
    float healthAfter;
    bool shown;
  } cases[] = {
      {"a bullet", kBHDamageBullet, 50.0f, true},
      {"a blow the table has no entry for", kBHDamageMelee, 40.0f, false},
      {"the bullet that ends it", kBHDamageBullet, 0.0f, false},
  };
  client->SetHealthValue(60.0f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Kovan_PFX_ClearEffects();
    BH_DamageEvent event;
    event.m_uType = c.type;
    event.m_uVictim = kGuid;
    event.m_fHealth = c.healthAfter;
    event.m_xPosition = {1.0f, 2.0f, 3.0f};
    event.m_xDirection = {0.0f, 0.0f, -1.0f};
    uint8_t payload[kBHDamagePayloadBytes];
    event.ToPayload(payload);
    Send(kBHMsgDamageEvent, kKovanRouteSourceClient, kGuid, kKovanTypePathMover,
         Kovan_Bytes(payload, payload + sizeof(payload)));
    const Kovan_PFX_EffectTable& effects = Kovan_PFX_GetEffectTable();
    ASSERT_EQ(effects.GetCount(), c.shown ? 1u : 0u);
    if (!c.shown) continue;
    Kovan_Vector3 at;
    ASSERT_TRUE(effects.GetSlot(0)->GetPosition(&at));
    EXPECT_FLOAT_EQ(at.y, 2.0f);
    EXPECT_FLOAT_EQ(at.z, 3.0f);
    EXPECT_FLOAT_EQ(effects.GetSlot(0)->GetOrientation()->GetColumn(2).z, -1.0f);
  }
  Kovan_PFX_ClearEffects();
}

// Keeps the tuning sets handed to it.
class TuningAgent : public Kovan_EntityAgent {
 public:
  explicit TuningAgent(std::vector<const Kovan_PropertySet*>* got) : m_pGot(got) {}
  void Activate() override {}
  void Deactivate() override {}
  void ResetBehaviours() override {}
  void Load(Kovan_Stream&) override {}
  void Save(Kovan_Stream&) const override {}
  bool PostMessage(const Kovan_Message*) override { return true; }
  void ApplyProperties(const Kovan_PropertySet& properties) override { m_pGot->push_back(&properties); }

 private:
  std::vector<const Kovan_PropertySet*>* m_pGot;
};

class AgentMover : public BH_PathMover {
 public:
  explicit AgentMover(uint32_t guid) : Kovan_ServerEntity(guid), BH_PathMover(guid) {}
  Kovan_EntityAgent* CreateAgent() override { return new TuningAgent(&m_apxAgentGot); }
  std::vector<const Kovan_PropertySet*> m_apxAgentGot;
};

TEST_F(PathMoverGameTest, TheMoversTuningSetReachesItsAgentAsWellAsTheObject) {
  constexpr uint32_t kCategory = 0x0C0FFEE5u;
  const uint32_t setHash = Kovan_Hash_NameNoCase("LiftTuning");
  const Kovan_PropertySet& set = BH_Test_LoadHashKeys(kCategory, setHash, {{"LiftNote", 7}});
  auto* mover = Make<AgentMover>(kGuid, Record(0));
  mover->StartAgent();
  ASSERT_NE(mover->GetAgent(), nullptr);
  mover->SetPropertyHashes(setHash, kCategory);
  mover->BindResource();
  EXPECT_EQ(mover->m_apxAgentGot, (std::vector<const Kovan_PropertySet*>{&set}));
}

}  // namespace
