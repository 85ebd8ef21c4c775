// Placed shard effects (type 75): the record at every version on both sides, the client's
// object shown while active and taken from a full pool once a slot frees, and a light that
// names the effect placing, colouring and showing its object, never after it is gone.

#include <memory>
#include <vector>

#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world_types/Kovan_LightEntity.h"
#include "engine/world_types/Kovan_ShardEffect.h"
#include "tests/worldtypes/Kovan_WorldTypesTestSupport.h"
#include "tools/chunks/Kovan_LightRecordWriter.h"
#include "tools/chunks/Kovan_ShardEffectRecordWriter.h"

namespace {

constexpr uint32_t kShardGuid = 100960;
constexpr uint32_t kLightGuid = 100961;

class Kovan_ShardEffectTest : public Kovan_LitWorldTypesTest {
 protected:
  // Runs a creator on a record and returns how far it read. What it creates is not returned here;
  // callers look it up by guid afterwards.
  template <typename Creator>
  static int64_t Create(Creator creator, const Kovan_Bytes& bytes, uint32_t guid) {
    const uint8_t* cursor = bytes.data();
    Kovan_MemoryReadStream stream(&cursor, bytes.size());
    creator(guid, stream);
    return stream.Tell();
  }
  // Finds the client by guid after creating it, so a null result means the creation left nothing
  // registered, and callers check for that.
  static Kovan_ShardEffectClient* MakeShard(const Kovan_ShardEffectRecordDesc& desc,
                                            uint32_t guid = kShardGuid) {
    Create(&Kovan_ShardEffectClient_Create, Kovan_ShardEffectRecord_Write(desc), guid);
    return Kovan_ShardEffect_FindClient(guid);
  }
  static Kovan_LightClientEntity* MakeLight(const Kovan_LightRecordDesc& desc) {
    return MakeLightClient(Kovan_LightRecord_Write(desc), kLightGuid);
  }
  // The light's x of 7 and its uneven colour differ from an effect's own values, so a test can
  // tell which of the two placed or coloured the object. With an intensity of 1 the expected
  // colour factors equal the colour itself.
  static Kovan_LightRecordDesc LightNaming(uint32_t shard) {
    Kovan_LightRecordDesc desc;
    desc.m_uShardGuid = shard;
    desc.m_afPosition[0] = 7.0f;
    desc.m_afColour[0] = 0.5f;
    desc.m_afColour[1] = 0.25f;
    desc.m_afColour[2] = 1.0f;
    desc.m_fIntensity = 1.0f;
    return desc;
  }
};

TEST_F(Kovan_ShardEffectTest, EveryRecordVersionReadsItsItemsOnBothSides) {
  struct Case {
    uint32_t version;
    bool valuesCD, valuesEF, thirdTexture;
  };
  // Each flag tells whether that version carries a group of fields or leaves it at its defaults.
  // In version 0, for example, values 0 and 3 must come out as 100 and 10, while version 1 reads
  // value 0 as -1 and still leaves value 3 at 10.
  const Case cases[] = {{0, false, false, false},
                        {1, true, false, false},
                        {2, true, false, true},
                        {3, true, false, true},  // the first with the entity record
                        {4, true, true, true}};
  uint32_t guid = kShardGuid;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Kovan_ShardEffectRecordDesc desc;
    desc.m_uVersion = c.version;
    desc.m_afPosition[1] = 2.0f;
    desc.m_afLayers[1][0] = 9.0f;
    desc.m_axTextures[1] = {0x51, "glow", 3.0f, 4.0f};
    // Of the 600 characters 511 are kept, but the reader must still step over all of them, or each
    // field after the name would be read from the wrong place.
    desc.m_axTextures[2] = {0x52, std::string(600, 'n')};  // longer than the names kept
    // -1 matches none of the defaults checked below, so a value that was read cannot be mistaken
    // for one that was left alone.
    for (float& value : desc.m_afValues) value = -1.0f;
    desc.m_afColour2[0] = 0.25f;
    const Kovan_Bytes bytes = Kovan_ShardEffectRecord_Write(desc);
    // Both sides must use up the whole record at each version, which catches a field that only one
    // of them reads.
    EXPECT_EQ(Create(&Kovan_ShardEffectEntity_Create, bytes, guid), static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(Create(&Kovan_ShardEffectClient_Create, bytes, guid), static_cast<int64_t>(bytes.size()));
    const auto* server = dynamic_cast<Kovan_ShardEffectEntity*>(Kovan_Entity_FindServer(guid));
    const Kovan_ShardEffectClient* client = Kovan_ShardEffect_FindClient(guid);
    ASSERT_NE(server, nullptr);
    ASSERT_NE(client, nullptr);
    // One set of checks runs over both records, so server and client cannot drift apart in what
    // they read.
    for (const Kovan_ShardEffectRecord* r : {&server->GetRecord(), &client->GetRecord()}) {
      EXPECT_FLOAT_EQ(r->m_xPosition.y, 2.0f);
      EXPECT_FLOAT_EQ(r->m_axLayers[1].m_fA, 9.0f);
      EXPECT_EQ(r->m_axTextures[1].m_sName, "glow");
      EXPECT_FLOAT_EQ(r->m_axTextures[1].m_fQ, 4.0f);
      EXPECT_FLOAT_EQ(r->m_afValues[0], c.valuesCD ? -1.0f : 100.0f);
      EXPECT_FLOAT_EQ(r->m_afValues[3], c.valuesEF ? -1.0f : 10.0f);
      EXPECT_EQ(r->m_axTextures[2].m_uHash, c.thirdTexture ? 0x52u : 0u);
      EXPECT_EQ(r->m_axTextures[2].m_sName.size(), c.thirdTexture ? 511u : 0u);
      // Value 6 and the second colour arrive together with the third texture, from version 2 on,
      // and not with the other values.
      EXPECT_FLOAT_EQ(r->m_afValues[6], c.thirdTexture ? -1.0f : 2.0f);
      EXPECT_FLOAT_EQ(r->m_xColour2.x, c.thirdTexture ? 0.25f : 1.0f);
    }
    ++guid;
  }
}

TEST_F(Kovan_ShardEffectTest, TheObjectIsShownWhileActiveAndTakenOnceAFullPoolFreesASlot) {
  // Takes objects until the pool answers null, so the effect made below finds no slot.
  std::vector<Kovan_ShardObject*> taken;
  while (Kovan_ShardObject* object = Kovan_ShardObject_Create()) taken.push_back(object);
  ASSERT_EQ(static_cast<int32_t>(taken.size()), kKovanShardObjectCapacity);
  Kovan_ShardEffectRecordDesc desc;
  desc.m_xServer.m_bEnabled = false;
  desc.m_afPosition[2] = 3.0f;
  Kovan_ShardEffectClient* effect = MakeShard(desc);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetObject(), nullptr);
  RunLitFrames(2);
  // Running frames does not help while the pool is full; the effect has to cope with having no
  // object.
  EXPECT_EQ(effect->GetObject(), nullptr);
  // Enabled while it still has no object: the effect must remember this and show the object once
  // it gets one.
  DeliverFromHere(*effect, kKovanMsgEnable);
  Kovan_ShardObject_Free(taken.back());
  RunLitFrames(1);
  // The one freed slot is picked up in the next frame, and the object arrives already visible and
  // at the record's position.
  ASSERT_NE(effect->GetObject(), nullptr);
  EXPECT_TRUE(effect->GetObject()->m_bVisible);
  EXPECT_FLOAT_EQ(effect->GetObject()->m_xPosition.z, 3.0f);
  DeliverFromHere(*effect, kKovanMsgDisable);
  // No frame runs in between, so the message itself hides the object; the effect keeps it for
  // later.
  EXPECT_FALSE(effect->GetObject()->m_bVisible);
  // Stops one short of the end: the last object was freed above and now belongs to the effect, so
  // freeing it here would take it away from its owner.
  for (size_t i = 0; i + 1 < taken.size(); ++i) Kovan_ShardObject_Free(taken[i]);
  effect->Delete();
  Kovan_Entity_DeleteSweep();
  // A count of zero shows that the deleted effect gave its object back to the pool.
  EXPECT_EQ(Kovan_ShardObject_CountInUse(), 0);
}

TEST_F(Kovan_ShardEffectTest, ALightPlacesColoursAndShowsTheEffectItNames) {
  struct Case {
    const char* name;
    bool lightFirst;  // the light then links at its next frame
  };
  for (const Case& c : {Case{"effect first", false}, Case{"light first", true}}) {
    SCOPED_TRACE(c.name);
    Kovan_ShardEffectRecordDesc shardDesc;
    shardDesc.m_xServer.m_bEnabled = false;  // hidden on its own
    shardDesc.m_afPosition[0] = -4.0f;
    // In the light-first case the name refers to an effect that does not exist yet, so the link
    // cannot be made when the light is created.
    Kovan_LightClientEntity* light = c.lightFirst ? MakeLight(LightNaming(kShardGuid)) : nullptr;
    Kovan_ShardEffectClient* effect = MakeShard(shardDesc);
    if (!c.lightFirst) light = MakeLight(LightNaming(kShardGuid));
    ASSERT_NE(light, nullptr);
    ASSERT_NE(effect, nullptr);
    // One frame is enough for both orders: a light made first finds its effect here.
    RunLitFrames(1);
    ASSERT_TRUE(effect->IsFollowed());
    const Kovan_ShardObject& object = *effect->GetObject();
    // The light's 7 wins over the effect's own -4, and the object is visible although the effect
    // was created disabled.
    EXPECT_FLOAT_EQ(object.m_xPosition.x, 7.0f);
    EXPECT_TRUE(object.m_bVisible);
    EXPECT_FLOAT_EQ(object.m_xColourFactors.y, 0.25f);
    EXPECT_FLOAT_EQ(object.m_xColourFactors.w, 1.0f);
    // The effect's own switching keeps the light's place and visibility.
    DeliverFromHere(*effect, kKovanMsgEnable);
    DeliverFromHere(*effect, kKovanMsgDisable);
    EXPECT_FLOAT_EQ(object.m_xPosition.x, 7.0f);
    EXPECT_TRUE(object.m_bVisible);
    DeliverFromHere(*light, kKovanMsgDisable);
    // Visibility follows the light alone: its disable hides the object, where the effect's own
    // disable just above did not.
    EXPECT_FALSE(object.m_bVisible);
    // Both cases use the same two guids, so the first pair has to go before the second is made.
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(Kovan_ShardEffectTest, ALightLeavesADestroyedEffectsObjectAlone) {
  MakeShard(Kovan_ShardEffectRecordDesc());
  Kovan_LightRecordDesc desc = LightNaming(kShardGuid);
  // A turning light has a reason to place its effect again in each frame, which would expose a
  // link kept to the destroyed one.
  desc.m_uFlags |= kKovanLightRecordTurns;
  desc.m_afAngularSpeeds[1] = 1.0f;
  Kovan_LightClientEntity* light = MakeLight(desc);
  ASSERT_NE(light, nullptr);
  RunLitFrames(1);
  Kovan_ShardEffectClient* effect = Kovan_ShardEffect_FindClient(kShardGuid);
  ASSERT_TRUE(effect != nullptr && effect->IsFollowed());
  effect->Delete();
  Kovan_Entity_DeleteSweep();
  // The effect must really be gone before the next is made, or its object would not be free to
  // take.
  ASSERT_EQ(Kovan_ShardEffect_FindClient(kShardGuid), nullptr);
  // Another effect takes the freed object; the turning light must not move it.
  Kovan_ShardEffectRecordDesc other;
  other.m_afPosition[0] = -2.0f;
  Kovan_ShardEffectClient* next = MakeShard(other, kShardGuid + 1);
  ASSERT_NE(next, nullptr);
  RunLitFrames(5);
  // After five frames of turning, the object stays at its own -2 and not at the light's 7.
  EXPECT_FLOAT_EQ(next->GetObject()->m_xPosition.x, -2.0f);
  EXPECT_FALSE(next->IsFollowed());
  // The light would have left 0.5 here, so 1 shows that no tint reaches the new owner or remains
  // from the old one.
  EXPECT_FLOAT_EQ(next->GetObject()->m_xColourFactors.x, 1.0f);
}

}  // namespace
