/*
 * Drives the game's weather and fog through its world-environment message and checks what the
 * engine then holds, from fog blends and the weather effect to the ring's mesh and pixels and the
 * entities of indoor zones. A case builds a payload, hands it to the message handler, advances
 * time with the update call and reads back the environment or the engine's fog. That state
 * outlives a case, so the fixtures that touch it reset it when they finish. The indoor fixture
 * builds on the effect fixture and adds a session, entities and a level record, which it takes
 * down with the environment first.
 */
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/render/lighting/Kovan_Fog.h"
#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world_types/Kovan_VolumeShapeList.h"
#include "game/objects/BH_GameChunks.h"
#include "game/objects/BH_SenderChecks.h"
#include "game/objects/BH_WeatherRing.h"
#include "game/objects/BH_WorldEnvironment.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "tests/fx/Kovan_FxDeviceTestSupport.h"
#include "tests/fx/Kovan_FxTestSupport.h"
#include "tests/platform/gfx/gfx_row_routine_check.h"
#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/fx/Kovan_EnvironmentChunkWriter.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

namespace {

class WorldEnvironment : public testing::Test {
 protected:
  // The fog current and its enabled switch are engine state outside the fixture, so the defaults
  // go back here and the next case does not start from this one's fog.
  void TearDown() override {
    BH_WorldEnvironment_Reset();
    Kovan_Fog_SetCurrent(Kovan_FogSettings{});
    Kovan_Fog_SetEnabled(false);
  }
  // Message 0x804A from this machine: every fog value given, near and far as asked.
  bool Send(float blendTime, uint32_t flags, float fogNear, int32_t texture = 0, uint32_t colour = 0xFF204060u) {
    // Ten fields of four bytes make 40 bytes in a fixed order: 0, blend time, texture, effect,
    // flags, near, far, colour, factor, density. Every value is present whatever the flags say, so
    // a case can show that an unflagged value is ignored.
    Kovan_ByteWriter payload;
    payload.U32(0).F32(blendTime).I32(texture).U32(0x1234u).U32(flags);
    payload.F32(fogNear).F32(fogNear * 10.0f).U32(colour).F32(0.5f).F32(0.25f);
    // The message only points at the payload, so the bytes are kept in the fixture, where they
    // outlive the local writer.
    m_auBytes = payload.Bytes();
    Kovan_Message message{};
    message.m_uId = kBHMsgWorldEnvironment;
    message.m_uLength = static_cast<uint32_t>(m_auBytes.size());
    message.m_pPayload = m_auBytes.data();
    return BH_WorldEnvironment_HandleMessage(message);
  }
  static constexpr uint32_t kAllFog = kBHEnvFogNear | kBHEnvFogFar | kBHEnvFogColour | kBHEnvFogFactor |
                                      kBHEnvFogDensity;
  std::vector<uint8_t> m_auBytes;
};

TEST_F(WorldEnvironment, ABlendOfNoTimeChangesTheFogAtOnce) {
  // Far is ten times near in Send, so a near of 30 gives the 300 expected below; the density of
  // 0.25 is the fixed one.
  ASSERT_TRUE(Send(0.0f, kAllFog | kBHEnvSetFog | kBHEnvFogOn, 30.0f));
  EXPECT_TRUE(Kovan_Fog_IsEnabled());
  EXPECT_FLOAT_EQ(Kovan_Fog_GetCurrent().m_fNear, 30.0f);
  EXPECT_FLOAT_EQ(Kovan_Fog_GetCurrent().m_fFar, 300.0f);
  EXPECT_FLOAT_EQ(Kovan_Fog_GetCurrent().m_fDensity, 0.25f);
}

// The level's fog stands until a change names fog values: turning the weather on at once
// keeps it, and a later change of the near distance alone keeps the rest of it.
TEST_F(WorldEnvironment, AChangeOfTheWeatherAloneKeepsTheLevelsFog) {
  Kovan_FogSettings level;
  level.m_fNear = 12.0f;
  level.m_fFar = 90.0f;
  level.m_fDensity = 0.5f;
  Kovan_Fog_SetCurrent(level);
  // The payload still carries a near and far of 0. Without a fog flag neither may be taken, so 12
  // and 90 have to stand.
  ASSERT_TRUE(Send(0.0f, kBHEnvSetWeather | kBHEnvWeatherOn, 0.0f));
  EXPECT_FLOAT_EQ(Kovan_Fog_GetCurrent().m_fNear, 12.0f);
  EXPECT_FLOAT_EQ(Kovan_Fog_GetCurrent().m_fFar, 90.0f);
  // This payload holds a far of 300 and a density of 0.25, but only near is flagged, so far stays
  // 90 and density 0.5.
  ASSERT_TRUE(Send(0.0f, kBHEnvFogNear, 30.0f));
  EXPECT_FLOAT_EQ(Kovan_Fog_GetCurrent().m_fNear, 30.0f);
  EXPECT_FLOAT_EQ(Kovan_Fog_GetCurrent().m_fFar, 90.0f);
  EXPECT_FLOAT_EQ(Kovan_Fog_GetCurrent().m_fDensity, 0.5f);
}

TEST_F(WorldEnvironment, ATwoSecondBlendReachesItsFogAtTwoSeconds) {
  // An instant change lays down the start of the blend: near 20 and far 200.
  ASSERT_TRUE(Send(0.0f, kAllFog, 20.0f));
  // The two-second change aims at near 60 and far 600. Sending it moves nothing by itself, as the
  // near of 20 on the next line shows; only updates advance the blend.
  ASSERT_TRUE(Send(2.0f, kBHEnvFogNear | kBHEnvFogFar | kBHEnvSetWeather | kBHEnvWeatherOn, 60.0f));
  EXPECT_FLOAT_EQ(Kovan_Fog_GetCurrent().m_fNear, 20.0f);
  BH_WorldEnvironment_Update(1.0f);
  // One second of two is halfway: 20 + (60 - 20) * 0.5 = 40.
  EXPECT_FLOAT_EQ(Kovan_Fog_GetCurrent().m_fNear, 40.0f);
  BH_WorldEnvironment_Update(1.0f);
  EXPECT_FLOAT_EQ(Kovan_Fog_GetCurrent().m_fNear, 60.0f);
  EXPECT_FLOAT_EQ(Kovan_Fog_GetCurrent().m_fFar, 600.0f);
  // Time past the end must not overshoot. The finished blend reads as a blend time of 0, with the
  // weather on now and still recorded as off before the change.
  BH_WorldEnvironment_Update(0.5f);
  EXPECT_EQ(BH_WorldEnvironment_Get().m_fBlendTime, 0.0f);
  EXPECT_TRUE(BH_WorldEnvironment_Get().m_bWeatherOn);
  EXPECT_FALSE(BH_WorldEnvironment_Get().m_bWeatherWasOn);
}

TEST_F(WorldEnvironment, TheWeatherTextureAndEffectChangeOnlyWhenFlagged) {
  ASSERT_TRUE(Send(0.0f, kBHEnvNewWeatherTexture, 1.0f, 3));
  // This payload carries texture 1, but only the effect is flagged, so texture 3 from the first
  // message stays and 0 remains the one before it.
  ASSERT_TRUE(Send(0.0f, kBHEnvNewWeatherEffect, 1.0f, 1));
  EXPECT_EQ(BH_WorldEnvironment_Get().m_xRing.m_uTexture, 3u);
  EXPECT_EQ(BH_WorldEnvironment_Get().m_xRing.m_uPreviousTexture, 0u);
  EXPECT_EQ(BH_WorldEnvironment_Get().m_uWeatherTemplate, 0x1234u);
}

TEST_F(WorldEnvironment, ColoursBlendByteByByteAndRound) {
  // The fields are near, far, colour, factor and density, in that order.
  const BH_EnvironmentSettings black{1.0f, 2.0f, 0xFF000000u, 0.0f, 1.0f};
  const BH_EnvironmentSettings white{3.0f, 2.0f, 0xFFFFFFFFu, 1.0f, 1.0f};
  const BH_EnvironmentSettings half = BH_EnvironmentSettings::Blend(black, white, 0.5f);
  // Each colour byte goes halfway from 0x00 to 0xFF, which is 127.5 and rounds up to 0x80. The top
  // byte is 0xFF on both sides and stays so.
  EXPECT_EQ(half.m_uFogColour, 0xFF808080u);
  EXPECT_FLOAT_EQ(half.m_fFogNear, 2.0f);
  // A weight outside 0..1 is held to the nearer end: 1.5 gives the second near of 3, and -1 gives
  // the first factor of 0.
  EXPECT_FLOAT_EQ(BH_EnvironmentSettings::Blend(black, white, 1.5f).m_fFogNear, 3.0f);
  EXPECT_FLOAT_EQ(BH_EnvironmentSettings::Blend(black, white, -1.0f).m_fFogFactor, 0.0f);
}

TEST_F(WorldEnvironment, OnlyTheHostIsHeardAndAShortPayloadIsRefused) {
  struct Case {
    int32_t m_iMachine;
    bool m_bHost;
    bool m_bAccepted;
  };
  // Sender 0 is accepted with the host flag set or clear, and sender 1 with it clear. Sender 2 is
  // refused when the flag is set.
  for (const Case& c : {Case{0, true, true}, Case{0, false, true}, Case{1, false, true}, Case{2, true, false}}) {
    EXPECT_EQ(BH_SenderCheck_IsFromHostOrSelf(c.m_iMachine, c.m_bHost), c.m_bAccepted) << c.m_iMachine << c.m_bHost;
  }
  // The counter may already hold refusals from earlier cases, so only its growth by one is
  // checked.
  const uint32_t before = BH_WorldEnvironment_RefusedCount();
  // One four-byte field short of the 40 bytes Send writes. The handler must turn it away by its
  // length and count it.
  uint8_t shortPayload[36] = {};
  Kovan_Message message{};
  message.m_uId = kBHMsgWorldEnvironment;
  message.m_uLength = sizeof(shortPayload);
  message.m_pPayload = shortPayload;
  EXPECT_FALSE(BH_WorldEnvironment_HandleMessage(message));
  EXPECT_EQ(BH_WorldEnvironment_RefusedCount(), before + 1);
}

// The weather effect on the particle system: one per view, above its camera.
class WeatherEffects : public Kovan_FxTest {
 protected:
  void SetUp() override {
    Kovan_FxTest::SetUp();
    // One enabled view and no indoor zones, whatever an earlier case left.
    Kovan_RenderCamera_ResetViews();
    // The environment may still hold an effect handle or template from an earlier case, and the
    // first check below needs both to be empty.
    BH_WorldEnvironment_Reset();
    Kovan_PFXEmitterDesc emitter;
    emitter.m_afEmissionRate = {10.0f};
    ASSERT_TRUE(LoadEffect({}, emitter, {}));
  }
  void TearDown() override {
    // The weather goes first, so its effects are let go before the base fixture takes down what
    // they run on.
    BH_WorldEnvironment_Reset();
    Kovan_RenderCamera_ResetViews();
    Kovan_FxTest::TearDown();
  }
  // Sends a change naming the effect "fx"; the flags decide which of its values count. The
  // assertion at the end leaves only this helper when it fails, so the calling case still runs on.
  void Change(uint32_t flags) {
    Kovan_EnvWorldChange change;
    change.m_uEffect = Hash("fx");
    change.m_uFlags = flags;
    m_auBytes = Kovan_EnvMessage_WorldChange(change);
    Kovan_Message message{};
    message.m_uId = kBHMsgWorldEnvironment;
    message.m_uLength = static_cast<uint32_t>(m_auBytes.size());
    message.m_pPayload = m_auBytes.data();
    ASSERT_TRUE(BH_WorldEnvironment_HandleMessage(message));
  }
  // Looks up view 0's handle anew on each call, so a case never keeps a pointer across an update
  // that may have replaced the effect. It can be null, hence the checks before the first use.
  static Kovan_PFX_Effect* Weather() { return Live(BH_WorldEnvironment_Get().m_auWeatherEffects[0]); }
  std::vector<uint8_t> m_auBytes;
};

TEST_F(WeatherEffects, TheEffectFollowsTheCameraAndRestartsAfterANewTemplateStopsIt) {
  BH_WorldEnvironment_Update(0.0f);
  EXPECT_EQ(BH_WorldEnvironment_Get().m_auWeatherEffects[0], 0u) << "no template, no effect";
  Change(kBHEnvNewWeatherEffect);
  BH_WorldEnvironment_Update(0.0f);
  ASSERT_NE(Weather(), nullptr);
  // The viewport bits hold one bit per view, so the value 1 means that view 0 alone draws the
  // effect.
  EXPECT_EQ(Weather()->GetFlags() & kKovanPFXViewportBits, 1u) << "view 0 alone";
  Kovan_Vector3 at;
  ASSERT_TRUE(Weather()->GetPosition(&at));
  // Up is negative y here: with the camera at height 0, an effect above it sits at minus the
  // offset.
  EXPECT_FLOAT_EQ(at.y, -kBHWeatherEffectOffset);
  // Naming the same template again still stops the running effect at once. The next update, not
  // the message, starts it again.
  Change(kBHEnvNewWeatherEffect);
  EXPECT_NE(Weather()->GetState(), kKovanPFXRunning);
  BH_WorldEnvironment_Update(0.0f);
  EXPECT_EQ(Weather()->GetState(), kKovanPFXRunning);
  BH_WorldEnvironment_Reset();
  EXPECT_EQ(BH_WorldEnvironment_Get().m_auWeatherEffects[0], 0u);
}

// The ring's mesh: four rows a column from its top to its origin, faded in at the top,
// the texture repeated round it and stretched down it; one strip over the three bands.
TEST(WeatherRing, TheMeshHasItsFourRowsAColumnAndOneStripOverTheBands) {
  BH_WeatherRingSettings settings;
  settings.m_uURepeat = 2;
  std::vector<BH_WeatherRingVertex> vertices;
  std::vector<uint16_t> indices;
  ASSERT_TRUE(BH_WeatherRing_BuildMesh(settings, &vertices, &indices));
  // The default ring has 16 segments and so 17 columns, the last closing it: 17 * 4 = 68 vertices.
  ASSERT_EQ(vertices.size(), 4u * 16 + 4);
  // Each of the three bands is a strip of 2 * 17 = 34 indices, and two joins add 2 each: 102 + 4 =
  // 106.
  ASSERT_EQ(indices.size(), 6u * 16 + 10);
  // Heights from the top down, with negative y up. The vertical texture coordinate is a quarter of
  // the height, so the top row at -10 has -2.5.
  const float rows[4] = {-10.0f, -5.0f, -1.0f, 0.0f};
  const float alphas[4] = {0.0f, 1.0f, 1.0f, 1.0f};
  for (int row = 0; row < 4; ++row) {
    EXPECT_FLOAT_EQ(vertices[row].m_afPosition[1], rows[row]);
    EXPECT_FLOAT_EQ(vertices[row].m_afColour[3], alphas[row]);
    EXPECT_FLOAT_EQ(vertices[row].m_afTexcoord[1], rows[row] * 0.25f);
  }
  const BH_WeatherRingVertex& quarter = vertices[4 * 4];  // column 4 of 16: a quarter turn
  // An absolute tolerance is used because the computed sine or cosine of a quarter turn need not
  // be exactly 0, and a relative comparison against 0 would fail on the tiny remainder.
  EXPECT_NEAR(quarter.m_afPosition[0], 1.0f, 1e-6f);
  EXPECT_NEAR(quarter.m_afPosition[2], 0.0f, 1e-6f);
  // Two repeats over 16 columns put column 4 at 2 * 4 / 16 = 0.5.
  EXPECT_FLOAT_EQ(quarter.m_afTexcoord[0], 0.5f);
  // The closing column needs vertices of its own: sharing column 0's would give a coordinate of 0
  // instead of 2 and run the whole texture backwards across the last segment.
  EXPECT_FLOAT_EQ(vertices[4 * 16].m_afTexcoord[0], 2.0f) << "the last column closes the ring";
  for (uint16_t index : indices) EXPECT_LT(index, vertices.size());
  // Band 0 ends on column 16's row 1; the join repeats it and starts band 1 at row 1.
  EXPECT_EQ(indices[33], 4 * 16 + 1);
  // Repeating the last index of one band and the first of the next makes triangles without area,
  // which draw nothing. Two extra indices also start band 1 at index 36, an even place, so its
  // triangles keep their facing.
  EXPECT_EQ(indices[34], indices[33]);
  EXPECT_EQ(indices[35], 1);
  EXPECT_EQ(indices.back(), 4 * 16 + 3);
  // A ring of no segments and one above the limit are both refused, and the vertices left from the
  // successful build must be cleared.
  for (uint32_t segments : {0u, kBHWeatherRingMostSegments + 1}) {
    settings.m_uSegments = segments;
    EXPECT_FALSE(BH_WeatherRing_BuildMesh(settings, &vertices, &indices)) << segments;
    EXPECT_TRUE(vertices.empty());
  }
}

// The ring's pixels a row at a time on the band threads are the one-pixel reference path's,
// over seeded textures, colours and cross-fades, some pixels of a triangle still fading
// and some done.
class WeatherRingDevice : public Kovan_FxDeviceTest {
 protected:
  void SetUp() override {
    // The effect is registered before the base fixture brings up the device, so it is known by the
    // time the device is used.
    BH_WeatherRing_RegisterEffect();
    Kovan_FxDeviceTest::SetUp();
  }
  void TearDown() override {
    // The ring lets go of what it made while the device is still there.
    BH_WeatherRing_Release();
    Kovan_FxDeviceTest::TearDown();
  }
};

TEST_F(WeatherRingDevice, RowsWriteThePixelsOfTheReferencePath) {
  ASSERT_TRUE(BH_WeatherRing_Create(BH_WeatherRingSettings{}));
  for (uint32_t seed : {5u, 808u, 123457u}) {
    SCOPED_TRACE(seed);
    const std::vector<uint32_t> reference =
        GfxRowCheck_Draw(Device(), "ps_weather_ring", seed, GfxRowCheckPath::Reference);
    EXPECT_EQ(GfxRowCheck_Draw(Device(), "ps_weather_ring", seed, GfxRowCheckPath::Rows), reference);
    // Two blank pictures would also be equal, so more than a quarter of the pixels must really
    // have been drawn.
    EXPECT_GT(GfxRowCheck_Drawn(reference), reference.size() / 4);
  }
}

// A zone's entity: keeps the ids of the switch messages it is sent.
class ZoneEntity : public Kovan_ServerEntity {
 public:
  explicit ZoneEntity(uint32_t guid) : Kovan_ServerEntity(guid) {}
  bool HandleMessage(Kovan_Message* message) override {
    m_auIds.push_back(message->m_uId);
    return true;
  }
  std::vector<uint16_t> m_auIds;
};

// Two indoor zones (a box round the origin and one round x = 10), each with its entities;
// cameras moved between them.
class IndoorZones : public WeatherEffects {
 protected:
  void SetUp() override {
    WeatherEffects::SetUp();
    // Single player: this machine is the host the switches reach.
    Kovan_NetSessionSettings session;
    // The handlers accept whatever they get, as the cases look only at what the entities receive.
    session.m_pfnServerHandler = [](Kovan_Message*) { return true; };
    session.m_pfnClientCallback = [](Kovan_Message*) { return true; };
    ASSERT_TRUE(Kovan_Net_SessionStart(session));
    Kovan_EntityListPools_Init();
    Kovan_EntityMessages_Init();
    // The entities are reached by index in this order: 0 is in the first zone, 1 in the second, 2
    // in both. They are not freed through this vector; the teardown destroys them through the
    // entity system. kGone is left out on purpose.
    for (uint32_t guid : {kFirst, kSecond, kShared}) m_apxEntities.push_back(new ZoneEntity(guid));
    Kovan_ShapeDesc near, far;
    // The second zone spans x from 8.5 to 11.5 and 1.5 each way in y and z; the first keeps the
    // default box round the origin.
    far.m_xBox = {8.5f, 11.5f, -1.5f, 1.5f, -1.5f, 1.5f};
    const Kovan_Bytes list = Kovan_ShapeList_Write({near, far}, 1, false);
    Kovan_BufferStream stream(list.data(), list.size());
    ASSERT_EQ(m_xZones.Read(stream, static_cast<int64_t>(list.size()), 0), Kovan_ShapeListRead::kRead);
    BH_WeatherSettings record;  // the ring's settings as their defaults
    record.m_xVector = {1.0f, 1.0f, 5.0f};
    const float values[6] = {10.0f, 0.25f, 2.0f, 0.25f, 0.0f, 0.5f};
    std::copy(values, values + 6, record.m_afValues);
    record.m_auWords[0] = 1;
    record.m_auWords[1] = 16;
    // One list of entities for each shape, in the order the shapes were written. kGone has no
    // entity, so pruning must drop it from the first list.
    record.m_axVolumeWords = {{kFirst, kShared, kGone}, {kSecond, kShared}};
    BH_WorldEnvironment_TakeLevelWeather(record, m_xZones);
    BH_WorldEnvironment_PruneZoneEntities();  // as the game does once the level is loaded
  }
  void TearDown() override {
    // The reset comes first because it sends a disable to the entities still switched on, so they
    // and the session must still exist.
    BH_WorldEnvironment_Reset();
    Kovan_Entity_DestroyAll();
    Kovan_Net_SessionEnd();
    WeatherEffects::TearDown();
  }
  static void Place(int32_t view, float x) {
    Kovan_RenderCamera_SelectViewport(view);
    const float at[3] = {x, 0.0f, 0.0f};
    Kovan_RenderCamera_SetPosition(at);
    Kovan_RenderCamera_SetViewEnabled(true);
    // View 0 is selected again so that later camera calls do not land on the view just moved.
    Kovan_RenderCamera_SelectViewport(0);
  }
  // Hands over the ids received since the last call and leaves the list empty, so each check sees
  // only the messages of its own step.
  std::vector<uint16_t> Got(int entity) { return std::exchange(m_apxEntities[entity]->m_auIds, {}); }
  static constexpr uint32_t kFirst = 400001, kSecond = 400002, kShared = 400003, kGone = 400009;
  Kovan_VolumeShapeList m_xZones;
  std::vector<ZoneEntity*> m_apxEntities;
};

TEST_F(IndoorZones, CamerasInTwoZonesSwitchOnBothZonesEntitiesAndLeavingOneSwitchesOffOnlyItsOwn) {
  Kovan_RenderCamera_SetViewCount(2);
  Place(0, 0.0f);
  Place(1, 10.0f);
  BH_WorldEnvironment_Update(0.1f);
  EXPECT_TRUE(BH_WorldEnvironment_Get().m_abIndoors[0]);
  EXPECT_TRUE(BH_WorldEnvironment_Get().m_abIndoors[1]);
  // View 0's zone comes first with its two entities, then view 1's adds only kSecond, since
  // kShared is already in the list.
  EXPECT_EQ(BH_WorldEnvironment_Get().m_auActiveEntities, (std::vector<uint32_t>{kFirst, kShared, kSecond}))
      << "the union, each once";
  for (int entity = 0; entity < 3; ++entity) EXPECT_EQ(Got(entity), std::vector<uint16_t>{kKovanMsgEnable});
  // x = 30 lies outside both boxes, so view 1 is now outdoors.
  Place(1, 30.0f);
  BH_WorldEnvironment_Update(0.1f);
  EXPECT_FALSE(BH_WorldEnvironment_Get().m_abIndoors[1]);
  EXPECT_EQ(Got(1), std::vector<uint16_t>{kKovanMsgDisable}) << "only the zone left behind";
  EXPECT_TRUE(Got(0).empty());
  EXPECT_TRUE(Got(2).empty()) << "the shared entity stays on for the other camera";
  BH_WorldEnvironment_Reset();
  EXPECT_EQ(Got(0), std::vector<uint16_t>{kKovanMsgDisable}) << "a reset switches the active ones off";
}

// Indoors the ring fades out over the indoor fade time and the weather effect stops;
// outdoors again it fades back and the held effect runs at the camera.
TEST_F(IndoorZones, ACameraGoingIndoorsFadesItsRingOutAndStopsItsWeather) {
  Change(kBHEnvNewWeatherEffect);
  Place(0, 30.0f);
  // Five steps of 0.1 s cover the whole indoor fade of 0.5 s, so the ring is fully shown before
  // the camera moves.
  for (int i = 0; i < 5; ++i) BH_WorldEnvironment_Update(0.1f);
  EXPECT_FLOAT_EQ(BH_WorldEnvironment_Get().m_afOutdoorFade[0], 1.0f);
  ASSERT_NE(Weather(), nullptr);
  EXPECT_EQ(Weather()->GetState(), kKovanPFXRunning);
  Place(0, 0.0f);
  // 0.25 s of a 0.5 s fade takes the ring from 1 to 0.5, while the effect stops at once without
  // waiting for the fade.
  BH_WorldEnvironment_Update(0.25f);
  EXPECT_FLOAT_EQ(BH_WorldEnvironment_Get().m_afOutdoorFade[0], 0.5f);
  EXPECT_NE(Weather()->GetState(), kKovanPFXRunning);
  // Another 0.5 s would bring the fade to -0.5, so it has to stop at 0.
  BH_WorldEnvironment_Update(0.5f);
  EXPECT_FLOAT_EQ(BH_WorldEnvironment_Get().m_afOutdoorFade[0], 0.0f);
  Place(0, 30.0f);
  // 0.1 s of the 0.5 s fade brings back 0.2, and the effect already runs again although the ring
  // is still mostly faded.
  BH_WorldEnvironment_Update(0.1f);
  EXPECT_NEAR(BH_WorldEnvironment_Get().m_afOutdoorFade[0], 0.2f, 1e-6f);
  EXPECT_EQ(Weather()->GetState(), kKovanPFXRunning);
}

// The live weather goes back into the record a checkpoint writes: a texture change, the
// switches and the scroll, and the zone lists without the entity that never existed.
TEST_F(IndoorZones, TheRecordTakesBackTheLiveWeather) {
  // Of the two switches only the weather's is sent, so the second must come back false.
  Change(kBHEnvNewWeatherTexture | kBHEnvSetWeather | kBHEnvWeatherOn);
  BH_WorldEnvironment_Update(0.1f);
  // The record starts from its defaults, so the 16 and the zone lists read below can only have
  // come from the live weather.
  BH_WeatherSettings record;
  BH_WorldEnvironment_StoreLevelWeather(&record);
  EXPECT_TRUE(record.m_bWeatherOn);
  EXPECT_FALSE(record.m_bSecondSwitch);
  EXPECT_EQ(record.m_auWords[1], 16u);
  EXPECT_FLOAT_EQ(record.m_afValues[4], 0.2f) << "scrolled at 2 turns a second for 0.1 s";
  EXPECT_EQ(record.m_axVolumeWords, (std::vector<std::vector<uint32_t>>{{kFirst, kShared}, {kSecond, kShared}}));
}

}  // namespace
