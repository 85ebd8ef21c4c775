/*
 * Checks how a client entity with a model takes its state from net records and messages. Records
 * go in through Apply with a time that orders them, and messages go straight to HandleMessage.
 * Results are read back from the entity, from the test model instance, which logs what was asked
 * of it, and from the health hooks of a small subclass. The fixture installs the test model link
 * before any record is applied, because the instances that the tests inspect come from it.
 */
#include <cstring>
#include <vector>

#include "engine/world/types/Kovan_EffectEmitterEntity.h"
#include "tests/worldtypes/Kovan_WorldTypesTestSupport.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

namespace {

constexpr uint32_t kGuid = 220000;
constexpr uint32_t kCarrierA = 220001;
constexpr uint32_t kCarrierB = 220002;

// Counts the two health hooks and notes what GetHealth gives inside each, which shows whether a
// hook runs before or after the new value is stored.
class CountingClient : public Kovan_ModelClientEntity {
 public:
  // Naming Kovan_Entity here, above the direct base, works because it is a virtual base, which the
  // most derived class constructs.
  explicit CountingClient(uint32_t guid) : Kovan_Entity(guid) { SetType(7); }
  void OnHealthDepleted() override {
    ++m_iDepleted;
    m_afHealthSeen.push_back(GetHealth());
  }
  void OnHealthChanged(float) override {
    ++m_iChanged;
    m_afHealthSeen.push_back(GetHealth());
  }
  int m_iDepleted = 0;
  int m_iChanged = 0;
  std::vector<float> m_afHealthSeen;  // what each hook read as the entity's health
};

class ModelClientTest : public Kovan_WorldTypesTest {
 protected:
  void SetUp() override {
    Kovan_WorldTypesTest::SetUp();
    Kovan_ModelRender_Install(&kKovanTestModelLink);
  }
  // The time is what orders a record against others, so tests pass times out of order to play late
  // arrivals.
  static void Apply(Kovan_ModelClientEntity& client, const Kovan_NetRecordDesc& desc, float time) {
    client.ApplyNetRecord(Kovan_NetRecord_Write(desc).data(), time, true);
  }
  static Kovan_NetRecordDesc Animated() {
    Kovan_NetRecordDesc desc;
    desc.m_uModel = 0x900;
    desc.m_uAnimation = 0x901;
    desc.m_fHealth = 10.0f;
    return desc;
  }
  // The cast is unchecked: it holds because the fixture installed the test link, whose instances
  // are of this type.
  static Kovan_TestModelInstance* InstanceOf(Kovan_ModelClientEntity& client) {
    return static_cast<Kovan_TestModelInstance*>(client.GetModelInstance());
  }
};

TEST_F(ModelClientTest, HealthDepletesOnceAndOlderRecordsLeaveIt) {
  CountingClient client(kGuid);
  Kovan_NetRecordDesc desc;
  desc.m_fHealth = 10.0f;
  Apply(client, desc, 1.0f);
  desc.m_fHealth = 0.0f;
  Apply(client, desc, 2.0f);
  Apply(client, desc, 3.0f);
  EXPECT_EQ(client.m_iDepleted, 1);
  EXPECT_EQ(client.GetHealth(), 0.0f);
  desc.m_fHealth = 50.0f;
  // Older than the time 3 already applied, so the 50 must be dropped without a hook.
  Apply(client, desc, 2.5f);
  EXPECT_EQ(client.GetHealth(), 0.0f);
  EXPECT_EQ(client.m_iChanged, 1);
  // The rise from 0 to 10 went to the changed hook, which still read 0; the drop to 0 went to the
  // depleted hook alone, which still read 10.
  EXPECT_EQ(client.m_afHealthSeen, (std::vector<float>{0.0f, 10.0f})) << "each hook reads the health shown before";
}

TEST_F(ModelClientTest, CarrierRecordsOutOfOrderKeepTheNewer) {
  CountingClient carrierA(kCarrierA);
  CountingClient carrierB(kCarrierB);
  CountingClient client(kGuid);
  // The carriers need instances as well, since a carried object is listed among the children of
  // its carrier's instance.
  for (CountingClient* c : {&carrierA, &carrierB, &client}) Apply(*c, Animated(), 1.0f);
  Kovan_NetRecordDesc desc = Animated();
  desc.m_uCarrier = kCarrierB;
  Apply(client, desc, 5.0f);
  ASSERT_EQ(client.GetCarrier(), kCarrierB);
  desc.m_uCarrier = kCarrierA;
  // Names the other carrier at time 4, after time 5 has been applied, so the child must stay with
  // the one it has.
  Apply(client, desc, 4.0f);
  EXPECT_EQ(client.GetCarrier(), kCarrierB);
  EXPECT_EQ(InstanceOf(carrierB)->m_apxChildren.size(), 1u);
  EXPECT_TRUE(InstanceOf(carrierA)->m_apxChildren.empty());
  desc.m_uCarrier = kKovanGuidNone;
  Apply(client, desc, 6.0f);
  EXPECT_EQ(client.GetCarrier(), kKovanGuidNone);
  EXPECT_TRUE(InstanceOf(carrierB)->m_apxChildren.empty());
}

// The carry keeps the value it was given as its flag word for as long as it lasts, and
// gives where the carrier's model holds the object and the carrier's velocity.
TEST_F(ModelClientTest, TheCarrysFlagWordAndValuesLastAsLongAsTheCarry) {
  CountingClient carrier(kCarrierA);
  CountingClient client(kGuid);
  for (CountingClient* c : {&carrier, &client}) Apply(*c, Animated(), 1.0f);
  Kovan_Vector3 position;
  EXPECT_FALSE(client.GetCarryValues(&position, nullptr, nullptr)) << "free";
  ASSERT_TRUE(client.AttachAtPoint(kCarrierA, 1, 0x4200, {0.0f, 0.5f, 0.0f}, 2.0f));
  EXPECT_EQ(client.GetCarryFlags(), 0x4200u);
  // Set by hand on the instance and not through a record, so the position read below can only come
  // from the instance.
  InstanceOf(client)->m_xPosition = {5.0f, 6.0f, 7.0f};
  InstanceOf(client)->m_xRotation = Kovan_Quaternion::FromMatrix33(Kovan_TestModelInstance::QuarterTurnY());
  carrier.ResetWithVelocity({0.0f, 0.0f, 0.0f}, Kovan_Quaternion{}, {0.0f, 0.0f, 4.0f}, 2.0f);
  Kovan_Matrix33 orientation;
  Kovan_Vector3 velocity;
  ASSERT_TRUE(client.GetCarryValues(&position, &orientation, &velocity));
  EXPECT_FLOAT_EQ(position.y, 6.0f);
  EXPECT_NEAR(orientation.m[0][2], 1.0f, 1e-6f);
  EXPECT_NEAR(velocity.z, 4.0f, 1e-4f);
  ASSERT_TRUE(client.DetachFromCarrier(3.0f));
  EXPECT_EQ(client.GetCarryFlags(), 0u);
  ASSERT_TRUE(client.AttachToCarrier(kCarrierA, 1, 4.0f, 1));
  EXPECT_EQ(client.GetCarryFlags(), 1u) << "a plain carry's kinematic flag";
  ASSERT_TRUE(client.DetachFromCarrier(5.0f));
  ASSERT_TRUE(client.AttachWithOffset(kCarrierA, {}, Kovan_Quaternion{}, 1, 6.0f));
  EXPECT_EQ(client.GetCarryFlags(), 0u) << "a carry with an offset has no value";
}

TEST_F(ModelClientTest, StaticObjectIsPlacedByItsFirstRecordAndAfterAnAnimation) {
  CountingClient client(kGuid);
  Kovan_NetRecordDesc desc;
  desc.m_uModel = 0x500;
  desc.m_fHealth = 1.0f;
  desc.m_uPhysicsFlags = kKovanPhysStatic;
  desc.m_xPosition = {1.0f, 0.0f, 0.0f};
  Apply(client, desc, 1.0f);
  EXPECT_NEAR(client.GetRenderObject().m_xPosition.x, 1.0f, 1e-6f);
  desc.m_xPosition = {2.0f, 0.0f, 0.0f};
  // Once placed, a static object is not moved by later records, so x stays 1.
  Apply(client, desc, 2.0f);
  EXPECT_NEAR(client.GetRenderObject().m_xPosition.x, 1.0f, 1e-6f);

  std::vector<uint8_t> play(24, 0);
  Kovan_Message* message = MakeWithPayload(kKovanMsgPlayAnimation, kKovanRouteSourceClient, play, kGuid);
  client.HandleMessage(message);
  Kovan_Message_Free(message);
  // Playing an animation lets one more record place the object: x becomes 3 here, and the 4 after
  // it is ignored.
  desc.m_xPosition = {3.0f, 0.0f, 0.0f};
  Apply(client, desc, 3.0f);
  EXPECT_NEAR(client.GetRenderObject().m_xPosition.x, 3.0f, 1e-6f);
  desc.m_xPosition = {4.0f, 0.0f, 0.0f};
  Apply(client, desc, 4.0f);
  EXPECT_NEAR(client.GetRenderObject().m_xPosition.x, 3.0f, 1e-6f);
}

TEST_F(ModelClientTest, HighlightedObjectIsDrawnOnlyByTheHighlightPassAndNotRayHit) {
  CountingClient client(kGuid);
  client.GetRenderObject().m_xLocalBox = {-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f};
  Kovan_NetRecordDesc desc;
  desc.m_uModel = 0x500;
  desc.m_fHealth = 1.0f;
  desc.m_uPhysicsFlags = kKovanPhysStatic | kKovanPhysHighlighted;
  Apply(client, desc, 1.0f);
  ASSERT_TRUE(client.IsHighlighted());
  ASSERT_EQ(Kovan_HighlightSet_GetCount(), 1);
  client.Render();
  EXPECT_EQ(client.GetRenderObject().m_iDrawCount, 0);
  Kovan_HighlightSet_Get(0)->DrawHighlighted({}, 200.0f, 100.0f, 51.0f);
  EXPECT_EQ(client.GetRenderObject().m_iDrawCount, 1);
  EXPECT_EQ(client.GetRenderObject().m_uRenderFlags & kKovanRenderHighlight, kKovanRenderHighlight);
  // Each colour value is halved and packed below an alpha of FF, the first in the lowest byte: 200
  // gives 64 hex, 100 gives 32, and 51 gives 25.5, rounded up to 1A.
  EXPECT_EQ(client.GetRenderObject().m_uTint, 0xFF1A3264u);

  // The ray runs along x through the object's box, so only the highlight keeps it from hitting;
  // the same ray hits once the flag is gone.
  Kovan_Collision_Ray ray({-5.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, kKovanRayIgnoreNone, 100.0f);
  Kovan_Collision_RayResult result;
  Kovan_Entity_RayCast(&ray, &result);
  EXPECT_EQ(result.m_uEntityId, 0u);

  desc.m_uPhysicsFlags = kKovanPhysStatic;
  Apply(client, desc, 2.0f);
  EXPECT_EQ(Kovan_HighlightSet_GetCount(), 0);
  Kovan_Entity_RayCast(&ray, &result);
  EXPECT_EQ(result.m_uEntityId, kGuid);
  client.Render();
  EXPECT_EQ(client.GetRenderObject().m_iDrawCount, 2);
}

// The top two bits of the flag word pick the call. Bit 30 brings in the start (0.25) and bit 31
// the end (0.6); with neither it is a plain Play. Bit 2 settles a missing bound: the end is 1
// without it and 0 with it, and a missing start with it is 1. A given end also takes bit 0 off the
// flags, so 0x5 becomes 0x4. Bit 31 alone, on the animation already current, just moves its end.
TEST_F(ModelClientTest, PlayFormsOfMessage8) {
  struct Case {
    const char* m_pName;
    uint32_t m_uFlags;
    bool m_bCurrent;
    const char* m_pCall;
    float m_fStart;
    float m_fEnd;
    int32_t m_iFlags;
  } cases[] = {
      {"plain", 0x5, false, "Play", 0.0f, 0.0f, 0x5},
      {"range to one", (1u << 30) | 0x1, false, "PlayRange", 0.25f, 1.0f, 0x1},
      {"range held to zero", (1u << 30) | 0x5, false, "PlayRange", 0.25f, 0.0f, 0x5},
      {"range to end", (1u << 30) | (1u << 31) | 0x1, false, "PlayRange", 0.25f, 0.6f, 0x0},
      {"end of the current", (1u << 31) | 0x1, true, "SetEnd", 0.0f, 0.6f, 0},
      {"end of another", (1u << 31) | 0x5, false, "PlayRange", 1.0f, 0.6f, 0x4},
  };
  for (const Case& c : cases) {
    auto* owned = new CountingClient(kGuid);
    CountingClient& client = *owned;
    Apply(client, Animated(), 1.0f);
    Kovan_TestModelInstance* instance = InstanceOf(client);
    ASSERT_NE(instance, nullptr);
    instance->m_uCurrent = c.m_bCurrent ? 0x42 : 0x41;
    // Drops any calls logged while the first record was applied, so the count of one is the
    // message's own.
    instance->m_xCalls.clear();
    Kovan_ByteWriter payload;
    payload.U32(0x42).U32(0).U32(c.m_uFlags).F32(0.3f).F32(0.25f).F32(0.6f);
    Kovan_Message* message = MakeWithPayload(kKovanMsgPlayAnimation, kKovanRouteSourceClient,
                                             std::vector<uint8_t>(payload.Bytes().begin(), payload.Bytes().end()), kGuid);
    client.HandleMessage(message);
    Kovan_Message_Free(message);
    ASSERT_EQ(instance->m_xCalls.size(), 1u) << c.m_pName;
    const Kovan_TestModelInstance::Call& call = instance->m_xCalls[0];
    EXPECT_STREQ(call.m_pWhat, c.m_pCall) << c.m_pName;
    EXPECT_FLOAT_EQ(call.m_fStart, c.m_fStart) << c.m_pName;
    EXPECT_FLOAT_EQ(call.m_fEnd, c.m_fEnd) << c.m_pName;
    if (std::string(c.m_pCall) != "SetEnd") {
      EXPECT_EQ(call.m_iFlags, c.m_iFlags) << c.m_pName;
    }
    // The sweep removes the entity now, so that the next case can make one under the same guid.
    client.Delete();
    Kovan_Entity_DeleteSweep();
  }
}

// Message 94 spawns its effect through the particle link at the marker, or at the
// model's root without one; an effect asked to hang on the model hangs at its marker, or
// where the entity stands in the model's frame; nothing without a model, an effect or the
// marker, or while the entity is inactive.
TEST_F(ModelClientTest, ARequestedEffectSpawnsAtItsMarkerOrTheModelsRootOrHangsOnTheModel) {
  struct Spawned {
    Kovan_Vector3 position;
    uint32_t effect;
    uint32_t guid;
  };
  // Static because the link takes a plain function pointer, so the lambda may capture nothing, yet
  // it can still reach a static local. Static data outlives the test, hence the clear.
  static std::vector<Spawned> spawned;
  spawned.clear();
  Kovan_EffectEmitterLink particles{};
  particles.Spawn = [](const Kovan_Vector3& position, const Kovan_Matrix33&, uint32_t effect,
                       const Kovan_EffectEmitterVolume*, uint32_t guid) {
    spawned.push_back({position, effect, guid});
    return 1u;
  };
  Kovan_EffectEmitter_SetLink(&particles);
  CountingClient client(kGuid);
  Kovan_NetRecordDesc desc = Animated();
  desc.m_xPosition = {2.0f, 0.0f, 0.0f};
  Apply(client, desc, 1.0f);
  // The model's root stands half a unit below the entity.
  InstanceOf(client)->m_xPosition = {2.0f, 0.5f, 0.0f};
  struct Case {
    uint32_t effect, marker, flags;
    bool active;
    float y;  // of the spawn; below 0 none
    bool hangs;
  };
  // The instance stands at y 0.5, so a spawn at the root gives 0.5 and one at a marker, one unit
  // up, gives 1.5. Bit 0 of the flags asks for hanging; the row with 3 shows that bit 1 does not
  // prevent it.
  const Case cases[] = {
      {0x77, 0, 0, true, 0.5f, false},
      {0x77, 0x55, 0, true, 1.5f, false},
      {0x77, Kovan_TestModelInstance::kNoMarker, 0, true, -1.0f, false},
      {0, 0, 0, true, -1.0f, false},
      {0x77, 0, 0, false, -1.0f, false},
      {0x77, 0, 1, true, -1.0f, true},
      {0x77, 0x55, 3, true, -1.0f, true},
      {0x77, Kovan_TestModelInstance::kNoMarker, 1, true, -1.0f, false},
      {0, 0x55, 1, true, -1.0f, false},
      {0x77, 0x55, 1, false, -1.0f, false},
  };
  for (const Case& c : cases) {
    spawned.clear();
    InstanceOf(client)->m_axHung.clear();
    // Set for every case, since one client serves them all and an inactive case must not carry
    // over.
    client.SetEnabled(c.active);
    std::vector<uint8_t> payload(12, 0);
    for (int i = 0; i < 3; ++i) {
      const uint32_t word = i == 0 ? c.effect : i == 1 ? c.marker : c.flags;
      std::memcpy(payload.data() + 4 * i, &word, 4);
    }
    Kovan_Message* message = MakeWithPayload(kKovanMsgSpawnEffect, kKovanRouteSourceClient, payload, kGuid);
    client.HandleMessage(message);
    Kovan_Message_Free(message);
    const std::vector<Kovan_TestModelInstance::Hung>& hung = InstanceOf(client)->m_axHung;
    ASSERT_EQ(hung.size(), c.hangs ? 1u : 0u) << c.marker << " " << c.flags;
    if (c.hangs) {
      EXPECT_EQ(hung[0].m_uEffect, 0x77u);
      EXPECT_EQ(hung[0].m_uMarker, c.marker);
      EXPECT_EQ(hung[0].m_uUser, kGuid);
      // At a marker the marker places it; without one it hangs at the model's origin,
      // where the entity stands.
      EXPECT_FLOAT_EQ(Kovan_Dot(hung[0].m_xLocal, hung[0].m_xLocal), 0.0f);
    }
    // Cases that hang pass through here too: hanging an effect must not also spawn one.
    if (c.y < 0.0f) {
      EXPECT_TRUE(spawned.empty()) << c.effect << " " << c.marker << " " << c.flags << " " << c.active;
      continue;
    }
    ASSERT_EQ(spawned.size(), 1u) << c.marker;
    EXPECT_EQ(spawned[0].effect, 0x77u);
    EXPECT_EQ(spawned[0].guid, kGuid);
    EXPECT_FLOAT_EQ(spawned[0].position.x, 2.0f);
    EXPECT_FLOAT_EQ(spawned[0].position.y, c.y);
  }
  // The link is a local of this test, so it is taken out before it goes out of scope.
  Kovan_EffectEmitter_SetLink(nullptr);
}

}  // namespace
