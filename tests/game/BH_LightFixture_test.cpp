// Lamps (0x8045) from their level records: the light (0x8049) made at the first frame
// where its record puts it, moved with the lamp, and shown by a client light made from the
// announcement alone,
// message 0x804D switching it off and on again (a new light each time) until the lamp
// breaks, the record versions, the announcement's payload taken only whole, and 0x804D
// taken from the host alone.
#include <vector>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world_types/Kovan_LightEntity.h"
#include "game/objects/BH_LightFixture.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/chunks/Kovan_LightFixtureRecordWriter.h"

namespace {

// The lamp and the level logic that switches it get different ids, so a message from kLevelLogic
// to kLamp can be told from one the lamp sends itself.
constexpr uint32_t kLamp = 350000;
constexpr uint32_t kLevelLogic = 350001;
constexpr uint32_t kBrokenModel = 0xB40C;
constexpr uint32_t kBrokenAnimation = 0xB40A;

// The lamp stands at x = 2 but its light is recorded at x = 7, so a test can tell whether the
// light was placed by its own record or by the lamp. The three colour channels differ for the same
// reason: a swapped channel would show. Everything but the version is the same in each record,
// which lets the version test blame any difference on the version alone.
Kovan_LightFixtureRecordDesc Record(uint32_t version = 6) {
  Kovan_LightFixtureRecordDesc desc;
  desc.m_uVersion = version;
  desc.m_xLight.m_afPosition[0] = 7.0f;
  desc.m_xLight.m_afColour[0] = 1.0f;
  desc.m_xLight.m_afColour[1] = 0.5f;
  desc.m_xLight.m_afColour[2] = 0.25f;
  desc.m_xLight.m_fRadius = 6.0f;
  desc.m_uBrokenModel = kBrokenModel;
  desc.m_uBrokenAnimation = kBrokenAnimation;
  desc.m_xServer = BH_Test_ServerRecord(2.0f, 20.0f);
  desc.m_xBody.m_uMotion = kKovanMotionKinematic;
  return desc;
}

// The sender check test passes the length of this payload as a literal 4, so what is written here
// has to stay one 32-bit value.
Kovan_Bytes State(uint32_t state) {
  Kovan_ByteWriter out;
  out.U32(state);
  return out.Bytes();
}

class LightFixtureTest : public BH_ObjectsTest {
 protected:
  // Builds a level chunk holding just this lamp, loads it and looks the lamp up by id. The result
  // is null if no lamp was made, so callers assert on it first. The pointer belongs to the entity
  // system and must not be used after Kovan_Entity_DestroyAll.
  static BH_LightFixture* Place(const Kovan_LightFixtureRecordDesc& desc) {
    Kovan_ChunkWriter chunks;
    Kovan_EntityChunk_Add(chunks, 0, kLamp, kBHTypeLightFixture, Kovan_LightFixtureRecord_Write(desc));
    Load(chunks.Finish());
    // The light is made in a frame and not while loading, so without these frames the lamp would
    // still have no light id.
    Frames(2);
    return BH_LightFixture_Find(kLamp);
  }
  // Runs a frame after sending, so the caller's checks see the lamp and its client light after the
  // message has taken effect. The default machine 0 is the one the sender check accepts.
  static void Switch(uint32_t state, int32_t senderMachine = 0) {
    Send(kBHMsgLightFixtureState, kLamp, kLevelLogic, 0, State(state), senderMachine);
    Frames(1);
  }
  // The client light this machine shows for the lamp's light, or null.
  static const Kovan_LightClientEntity* ShownLight(const BH_LightFixture& lamp) {
    // A lamp that is off or broken holds the none id, which is answered here without a lookup.
    return lamp.GetLightGuid() == kKovanGuidNone ? nullptr : Kovan_LightClient_Find(lamp.GetLightGuid());
  }
};

// Follows the ids from lamp to light to client light, asserting each link before using it. The
// client's values can be compared with the record because they reach it through the announcement.
TEST_F(LightFixtureTest, ALampLightsAtItsFirstFrameAndItsClientLightComesFromTheAnnouncement) {
  const BH_LightFixture* lamp = Place(Record());
  ASSERT_NE(lamp, nullptr);
  ASSERT_NE(lamp->GetLightGuid(), kKovanGuidNone);
  const BH_FixtureLight* light = BH_FixtureLight_Find(lamp->GetLightGuid());
  ASSERT_NE(light, nullptr);
  EXPECT_FALSE(light->IsSaveable());
  const Kovan_LightClientEntity* client = ShownLight(*lamp);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->GetType(), kBHTypeFixtureLight);
  const Kovan_Light* shown = client->GetLight();
  ASSERT_NE(shown, nullptr);
  // Its own record places the light.
  EXPECT_FLOAT_EQ(client->GetRecord().m_xPosition.x, 7.0f);
  EXPECT_FLOAT_EQ(client->GetRecord().m_xColour.y, 0.5f);
  EXPECT_FLOAT_EQ(client->GetRecord().m_fRadius, 6.0f);

  // The lamp moves from x = 2 to x = 3 and the light goes from 7 to 3, not to 8: it takes the
  // lamp's position and drops the offset from the record. The client pointer was taken before the
  // move, so the same client light has to be updated in place.
  BH_LightFixture_Find(kLamp)->SetPosition({3.0f, -1.0f, 0.5f});
  EXPECT_FLOAT_EQ(client->GetRecord().m_xPosition.x, 3.0f) << "placing the lamp places its light";
  // Checks the light actually shown as well as the client's record, since a move has to reach
  // both.
  EXPECT_FLOAT_EQ(client->GetLight()->m_xPosition.y, -1.0f);
}

TEST_F(LightFixtureTest, SwitchingOffTakesTheLightAndOnMakesANewOneUntilTheLampBreaks) {
  BH_LightFixture* lamp = Place(Record());
  ASSERT_NE(lamp, nullptr);
  // Kept by value, because switching off sets the lamp's own id back to none and the old id is
  // needed to show that nothing is found under it any more.
  const uint32_t first = lamp->GetLightGuid();
  ASSERT_NE(first, kKovanGuidNone);

  Switch(kBHLightFixtureOff);
  EXPECT_EQ(lamp->GetLightGuid(), kKovanGuidNone);
  EXPECT_EQ(BH_FixtureLight_Find(first), nullptr);
  EXPECT_EQ(Kovan_LightClient_Find(first), nullptr) << "the client light goes with it";

  Switch(kBHLightFixtureOn);
  const uint32_t second = lamp->GetLightGuid();
  ASSERT_NE(second, kKovanGuidNone);
  // A new id means that whoever still holds the first one cannot reach the second light by
  // mistake.
  EXPECT_NE(second, first);
  EXPECT_NE(ShownLight(*lamp), nullptr);

  // Breaking by message does more than switching off: it also swaps the model and takes the health
  // to 0.
  Switch(kBHLightFixtureBroken);
  EXPECT_EQ(lamp->GetLightState(), kBHLightFixtureBroken);
  EXPECT_EQ(lamp->GetLightGuid(), kKovanGuidNone);
  EXPECT_EQ(lamp->GetModelId(), kBrokenModel);
  EXPECT_EQ(lamp->GetHealth(), 0.0f);

  Switch(kBHLightFixtureOn);
  EXPECT_EQ(lamp->GetLightGuid(), kKovanGuidNone) << "a broken lamp ignores the switch";
  EXPECT_EQ(lamp->GetLightState(), kBHLightFixtureBroken);
}

TEST_F(LightFixtureTest, AKilledLampBreaks) {
  BH_LightFixture* lamp = Place(Record());
  ASSERT_NE(lamp, nullptr);
  // The damage payload is a single float, built by a lambda that is called on the spot. An amount
  // of 50 is enough to kill the lamp that Record describes, so it breaks without a state message.
  Send(kBHMsgDamageAmount, kLamp, kLamp, kBHTypeLightFixture, [] {
    Kovan_ByteWriter out;
    out.F32(50.0f);
    return out.Bytes();
  }());
  Frames(1);
  EXPECT_EQ(lamp->GetLightState(), kBHLightFixtureBroken);
  EXPECT_EQ(lamp->GetLightGuid(), kKovanGuidNone);
  EXPECT_EQ(lamp->GetModelId(), kBrokenModel);
}

TEST_F(LightFixtureTest, EveryRecordVersionPlacesTheLampAndItsLight) {
  struct Case {
    uint32_t m_uVersion;
    uint32_t m_uBrokenModel;  // what the lamp keeps
  };
  // Record sets a broken model for each version, yet a lamp read from version 4 or 5 ends up with
  // 0. Only version 6 carries the model through to the lamp.
  for (const Case& c : {Case{4, 0}, Case{5, 0}, Case{6, kBrokenModel}}) {
    SCOPED_TRACE(c.m_uVersion);
    BH_LightFixture* lamp = Place(Record(c.m_uVersion));
    ASSERT_NE(lamp, nullptr);
    EXPECT_FLOAT_EQ(lamp->GetPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(lamp->GetLightSettings().m_fRadius, 6.0f);
    EXPECT_NE(ShownLight(*lamp), nullptr);
    // No frame is run after this call, so the model has to change within Break itself.
    lamp->Break();
    EXPECT_EQ(lamp->GetModelId(), c.m_uBrokenModel);
    // The next pass places another lamp under the same id, so this one has to go first.
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(LightFixtureTest, TheWrittenRecordReadsBackIntoTheSameLamp) {
  BH_LightFixture* lamp = Place(Record());
  ASSERT_NE(lamp, nullptr);
  Kovan_BufferStream written(1024);
  lamp->Write(written);
  // Only the bytes up to Tell were written; the 1024 is the size the stream was given and not the
  // length of the record.
  const Kovan_Bytes image(written.GetData(), written.GetData() + written.Tell());
  Kovan_Entity_DestroyAll();

  auto* again = new BH_LightFixture(kLamp, false);
  // The record is read straight into a bare lamp, with no chunk and no frames, so the values
  // checked below can only have come from the written bytes.
  Kovan_BufferStream in(image.data(), image.size());
  again->Read(in);
  EXPECT_FLOAT_EQ(again->GetPosition().x, 2.0f);
  EXPECT_FLOAT_EQ(again->GetLightSettings().m_xColour.z, 0.25f);
  // The broken model shows only once the lamp breaks, so breaking it is how the test sees that the
  // model id was in the record.
  again->Break();
  EXPECT_EQ(again->GetModelId(), kBrokenModel);
}

TEST_F(LightFixtureTest, TheAnnouncementIsTakenOnlyWhole) {
  Kovan_LightRecord record;
  record.m_fRadius = 4.0f;
  std::vector<uint8_t> payload;
  ASSERT_TRUE(Kovan_LightRecord_WritePayload(record, &payload));
  Kovan_LightRecord read;
  EXPECT_TRUE(Kovan_LightRecord_ReadPayload(payload.data(), static_cast<uint32_t>(payload.size()), &read));
  EXPECT_FLOAT_EQ(read.m_fRadius, 4.0f);

  std::vector<uint8_t> longer = payload;
  longer.push_back(0);
  // Both cases keep the full buffer and lower only the count, so the count alone must cause the
  // refusal. The overlong case below needs a real extra byte, so that its count stays inside its
  // buffer.
  for (const auto& [name, bytes] : {std::pair{"short", static_cast<uint32_t>(payload.size() - 1)},
                                    std::pair{"empty", 0u}}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Kovan_LightRecord_ReadPayload(payload.data(), bytes, &read));
  }
  EXPECT_FALSE(Kovan_LightRecord_ReadPayload(longer.data(), static_cast<uint32_t>(longer.size()), &read));
}

TEST_F(LightFixtureTest, OnlyTheHostsLogicSwitchesALamp) {
  ASSERT_NE(Place(Record()), nullptr);
  const Kovan_Bytes payload = State(kBHLightFixtureOff);
  // Sender, message and payload are the same in both cases, leaving the machine number as the only
  // ground for refusing. One of the two is refused, which is the count checked after the loop.
  for (const auto& [machine, accepted] : {std::pair{0, true}, std::pair{2, false}}) {
    SCOPED_TRACE(machine);
    EXPECT_EQ(BH_SenderCheck_Accepts(machine, kLevelLogic, kBHMsgLightFixtureState, payload.data(), 4, kLamp), accepted);
  }
  EXPECT_EQ(BH_SenderCheck_RefusedCount(), 1u);
}

}  // namespace
