// Placed lights (type 71): the record at every version, the client light's frames on the
// test clock (blink, transitions, fades, flicker, curves), its turning and following, and
// the server's save of its client's state.

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world_types/Kovan_LightEntity.h"
#include "tests/worldtypes/Kovan_WorldTypesTestSupport.h"
#include "tools/chunks/Kovan_LightRecordWriter.h"

namespace {

constexpr uint32_t kGuid = 100950;
constexpr uint32_t kFollowedGuid = 100951;
constexpr float kPi = 3.14159265f;
constexpr double kStep = 0.05;

class Kovan_LightTest : public Kovan_LitWorldTypesTest {
 protected:

  static Kovan_LightClientEntity* MakeClient(const Kovan_LightRecordDesc& desc, uint32_t guid = kGuid) {
    return MakeLightClient(Kovan_LightRecord_Write(desc), guid);
  }
  // Makes the server's light by reading the bytes through a stream, then looks it up by guid. The
  // cast gives null when nothing, or an entity of another class, is registered there, so callers
  // assert the result before using it.
  static Kovan_LightEntity* MakeServer(const Kovan_LightRecordDesc& desc, uint32_t guid = kGuid) {
    const Kovan_Bytes bytes = Kovan_LightRecord_Write(desc);
    const uint8_t* cursor = bytes.data();
    Kovan_MemoryReadStream stream(&cursor, bytes.size());
    Kovan_LightEntity_Create(guid, stream);
    return dynamic_cast<Kovan_LightEntity*>(Kovan_Entity_FindServer(guid));
  }
  // Runs whole steps until at least the given seconds have passed, rounding a part step up. The
  // 1e-9 absorbs the error of adding 0.05 repeatedly: ten additions give 0.49999999999999994, and
  // without the slack Run(0.5) would take an eleventh step. The clock moves before the entities'
  // frame, and following lights are updated last.
  static void Run(double seconds) {
    for (double t = 0.0; t < seconds - 1e-9; t += kStep) {
      StepClock(kStep);
      Kovan_Entity_FrameStep();
      Kovan_LightClient_UpdateAllFollow();
    }
  }
  // Builds the payload by hand: six floats at bytes 0 to 23 and the mask at 24, 28 bytes in all.
  // Values 0 to 2 are the colour, 3 the radius and 5 the duration in seconds. The message goes
  // straight to HandleMessage, so the light has dealt with it when this returns, with no frame in
  // between.
  static void Transition(Kovan_LightClientEntity& light, const float (&values)[6], uint32_t mask,
                         int32_t senderMachine = 0) {
    Kovan_Message* message =
        Kovan_Message_Alloc(kKovanMsgLightTransition, kKovanLightTransitionBytes, 0, nullptr);
    for (int i = 0; i < 6; ++i) {
      uint32_t word = 0;
      std::memcpy(&word, &values[i], sizeof(word));
      Kovan_StoreLittleEndian32(word, message->m_pPayload + 4 * i);
    }
    Kovan_StoreLittleEndian32(mask, message->m_pPayload + 24);
    message->m_iSenderMachine = senderMachine;
    light.HandleMessage(message);
    Kovan_Message_Free(message);
  }
  static void Deliver(Kovan_LightClientEntity& light, uint16_t id) {
    Kovan_Message* message = Kovan_Message_Alloc(id, 0, 0, nullptr);
    light.HandleMessage(message);
    Kovan_Message_Free(message);
  }
};

TEST_F(Kovan_LightTest, EveryRecordVersionReadsItsFields) {
  // Which fields a record of this version carries. Where a column is false, the desc sets the
  // field but it must come back at its default.
  struct Case {
    uint32_t m_uVersion;
    bool m_bShard;
    bool m_bFirstCube;
    bool m_bSecondCube;
    bool m_bProjectorColour;
    bool m_bClipPlane;
  };
  // Down the columns, projector colour comes with 4, clip plane with 5, shard guid with 7, first
  // cube map with 9 and second with 10. Versions 3 and 8 have no row, so the inner angle's change
  // at 8 shows first in the row for 9.
  const Case cases[] = {{2, false, false, false, false, false}, {4, false, false, false, true, false},
                        {5, false, false, false, true, true},   {6, false, false, false, true, true},
                        {7, true, false, false, true, true},    {9, true, true, false, true, true},
                        {10, true, true, true, true, true},     {11, true, true, true, true, true},
                        {12, true, true, true, true, true}};
  uint32_t guid = kGuid;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_uVersion);
    Kovan_LightRecordDesc desc;
    desc.m_uVersion = c.m_uVersion;
    desc.m_uSwingSwitches = 2;
    desc.m_afAngularSpeeds[1] = 1.0f;
    desc.m_afSwingAmplitudes[2] = 0.5f;
    desc.m_afAngles[0] = 1.0f;
    desc.m_afSpotCone[0] = 0.6f;
    desc.m_uShardGuid = 100777;
    desc.m_auCubeMaps[0] = 0x11;
    desc.m_auCubeMaps[1] = 0x22;
    desc.m_afProjectorColour[0] = 0.5f;
    desc.m_afClipNormal[1] = 1.0f;
    desc.m_fRadius = 6.0f;
    const Kovan_LightEntity* server = MakeServer(desc, guid);
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(server->IsRecordValid());
    const Kovan_LightRecord& r = server->GetRecord();
    EXPECT_EQ(r.m_uSwingSwitches, 2u);
    EXPECT_NEAR(r.m_xAngularSpeeds.y, 1.0f, 1e-5f);  // degrees converted before 11
    EXPECT_NEAR(r.m_xSwingAmplitudes.z, 0.5f, 1e-5f);
    EXPECT_NEAR(r.m_fSpotOuter, 0.6f, 1e-5f);
    // The 1 written in m_afAngles[0] is the inner angle from version 8 on; an older record must
    // give pi, whatever the desc holds.
    EXPECT_NEAR(r.m_fInnerAngle, c.m_uVersion >= 8 ? 1.0f : kPi, 1e-5f);
    EXPECT_FLOAT_EQ(r.m_fRadius, 6.0f);
    EXPECT_EQ(r.m_uShardGuid, c.m_bShard ? 100777u : 999u);
    EXPECT_EQ(r.m_auCubeMaps[0], c.m_bFirstCube ? 0x11u : 0u);
    EXPECT_EQ(r.m_auCubeMaps[1], c.m_bSecondCube ? 0x22u : 0u);
    EXPECT_FLOAT_EQ(r.m_afProjectorColour[0], c.m_bProjectorColour ? 0.5f : 0.0f);
    EXPECT_FLOAT_EQ(r.m_xClipNormal.y, c.m_bClipPlane ? 1.0f : -1.0f);
    ++guid;
  }
  // A version 1 record still makes an entity, but its fields are not taken: the 99 written as
  // radius gives way to the default 10.
  Kovan_LightRecordDesc first;
  first.m_uVersion = 1;
  first.m_fRadius = 99.0f;
  const Kovan_LightEntity* defaults = MakeServer(first, guid);
  ASSERT_NE(defaults, nullptr);
  EXPECT_FLOAT_EQ(defaults->GetRecord().m_fRadius, 10.0f);
  EXPECT_EQ(defaults->GetRecord().m_uFlags, 0x1108u);
}

// With both limits of a pair equal, the interval has one possible length, which makes the timing
// exact: 0.5 s dark and 1 s lit.
TEST_F(Kovan_LightTest, EqualBlinkLimitsToggleAtExactIntervalsDarkFromTheFirstPair) {
  Kovan_LightRecordDesc desc;
  desc.m_uFlags = kKovanLightRecordBlink;
  desc.m_afBlink[0] = desc.m_afBlink[1] = 0.5f;  // dark
  desc.m_afBlink[2] = desc.m_afBlink[3] = 1.0f;  // lit
  Kovan_LightClientEntity* light = MakeClient(desc);
  ASSERT_NE(light, nullptr);
  ASSERT_NE(light->GetLight(), nullptr);
  std::vector<std::pair<double, bool>> changes;
  bool lit = (light->GetState().m_uFlags & kKovanLightStateLit) != 0;
  double t = 0.0;
  for (int i = 0; i < 120; ++i) {
    Run(kStep);
    t += kStep;
    const bool now = (light->GetState().m_uFlags & kKovanLightStateLit) != 0;
    if (now != lit) changes.emplace_back(t, now);
    lit = now;
    // The light object stays in being through the dark interval; blinking shows as a zero colour,
    // not as a missing light.
    EXPECT_EQ(light->GetLight()->m_xColour.x, now ? 1.0f : 0.0f);
  }
  ASSERT_GE(changes.size(), 4u);
  // Starts at the second change because the beginning of the first interval was not seen. The
  // state entered at change i - 1 tells how long it should have held, and changes show only at
  // frame ends, hence a tolerance of one step.
  for (size_t i = 1; i < changes.size(); ++i) {
    const double held = changes[i].first - changes[i - 1].first;
    EXPECT_NEAR(held, changes[i - 1].second ? 1.0 : 0.5, kStep + 1e-6) << i;
  }
}

TEST_F(Kovan_LightTest, ATransitionSetsTheColourAtOnceAndKeepsWhatItsMaskLeavesOut) {
  Kovan_LightRecordDesc desc;
  desc.m_fRadius = 4.0f;
  desc.m_fIntensity = 2.0f;
  Kovan_LightClientEntity* light = MakeClient(desc);
  ASSERT_NE(light, nullptr);
  // Duration 0 makes the change complete by the next frame. The mask names the colour alone, so
  // the 9 given as radius must be ignored.
  Transition(*light, {0.5f, 0.25f, 0.0f, 9.0f, 7.0f, 0.0f}, kKovanLightTransitionColour);
  Run(kStep);
  EXPECT_FLOAT_EQ(light->GetLight()->m_xColour.x, 1.0f);  // 0.5 x intensity 2
  EXPECT_FLOAT_EQ(light->GetLight()->m_xColour.y, 0.5f);
  EXPECT_FLOAT_EQ(light->GetLight()->m_fRadius, 4.0f);
  // Bits 3 and 4: a disabled light enables itself, and disables itself at the end.
  light->SetEnabled(false);
  // Disabling removes the light object itself, so a pointer from GetLight must not be kept across
  // it.
  ASSERT_EQ(light->GetLight(), nullptr);
  Transition(*light, {1.0f, 1.0f, 1.0f, 2.0f, 1.0f, 0.5f},
             kKovanLightTransitionRadius | kKovanLightTransitionEnable | kKovanLightTransitionDisableAtEnd);
  EXPECT_TRUE(light->IsEnabled());
  Run(0.25);
  ASSERT_NE(light->GetLight(), nullptr);
  // Half of the 0.5 s gives 4 + (2 - 4) x 0.5 = 3. One step moves the radius by 0.2, which the
  // tolerance lets pass.
  EXPECT_NEAR(light->GetLight()->m_fRadius, 3.0f, 0.25f);
  Run(0.5);
  EXPECT_FALSE(light->IsEnabled());
}

TEST_F(Kovan_LightTest, MessagesFromAnotherMachineOnTheHostAndShortPayloadsAreRefused) {
  Kovan_LightRecordDesc desc;
  Kovan_LightClientEntity* light = MakeClient(desc);
  ASSERT_NE(light, nullptr);
  Transition(*light, {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f}, kKovanLightTransitionColour, 3);
  EXPECT_EQ(light->GetState().m_uFlags & kKovanLightStateTransition, 0u);
  // 4 bytes against the 28 of a full transition; a handler that read on would run past the
  // payload.
  Kovan_Message* shortMessage = Kovan_Message_Alloc(kKovanMsgLightTransition, 4, 0, nullptr);
  std::memset(shortMessage->m_pPayload, 0, 4);
  light->HandleMessage(shortMessage);
  Kovan_Message_Free(shortMessage);
  EXPECT_EQ(light->GetState().m_uFlags & kKovanLightStateTransition, 0u);
}

TEST_F(Kovan_LightTest, FadesMoveOnlyAnAnimatedLightAndFadeUpFromTheTopRestarts) {
  Kovan_LightRecordDesc still;
  Kovan_LightClientEntity* plain = MakeClient(still);
  Kovan_LightRecordDesc curved;
  curved.m_uFlags = kKovanLightRecordCurveColour;
  curved.m_fCyclePeriod = 1.0f;
  curved.m_afColourCurve.clear();
  // Sixteen points of four floats, the first component rising from 0 to 1 in steps of 1/15, so the
  // colour's x shows how far along the curve the fade is.
  for (int i = 0; i < 16; ++i)
    curved.m_afColourCurve.insert(curved.m_afColourCurve.end(), {i / 15.0f, 1, 1, 1});
  Kovan_LightClientEntity* fading = MakeClient(curved, kGuid + 1);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(fading, nullptr);
  Deliver(*plain, kKovanMsgLightFadeUp);
  Deliver(*fading, kKovanMsgLightFadeUp);
  // Twice the 1 s period, so the fading light's level must hold at 1 rather than run on.
  Run(2.0);
  EXPECT_FLOAT_EQ(plain->GetState().m_fFadeLevel, 0.0f);
  EXPECT_FLOAT_EQ(plain->GetLight()->m_xColour.x, 1.0f);
  EXPECT_FLOAT_EQ(fading->GetState().m_fFadeLevel, 1.0f);
  // Already at the top, so the same message drops the level to 0 at once, before any frame, and
  // the climb begins again.
  Deliver(*fading, kKovanMsgLightFadeUp);
  EXPECT_FLOAT_EQ(fading->GetState().m_fFadeLevel, 0.0f);
  Run(0.5);
  EXPECT_NEAR(fading->GetLight()->m_xColour.x, 0.45f, 0.1f);
}

TEST_F(Kovan_LightTest, FlickerHoldsStillWhileTheGameIsPausedAndAZeroCycleStaysANumber) {
  Kovan_LightRecordDesc desc;
  desc.m_uFlags = kKovanLightRecordFlicker | kKovanLightRecordClockCycle;
  // A plain division by this period would give infinity or no number at all; the colour below must
  // still be finite.
  desc.m_fCyclePeriod = 0.0f;
  desc.m_afFlickerCurve = std::vector<float>(16, 1.0f);
  Kovan_LightClientEntity* light = MakeClient(desc);
  ASSERT_NE(light, nullptr);
  Kovan_Random_Global().Seed(2718);
  Run(0.5);
  EXPECT_TRUE(std::isfinite(light->GetLight()->m_xColour.x));
  EXPECT_LT(light->GetLight()->m_xColour.x, 1.0f);  // almost surely dimmed somewhere
  Kovan_Time_SetPaused(true);
  // While paused the light is expected at its full 1, not frozen at the last dimmed value.
  Run(0.2);
  EXPECT_FLOAT_EQ(light->GetLight()->m_xColour.x, 1.0f);
}

TEST_F(Kovan_LightTest, ATurningLightIsHalfWayRoundAfterPiSecondsAtOneRadianASecond) {
  Kovan_LightRecordDesc desc;
  desc.m_uFlags = kKovanLightRecordTurns;
  desc.m_afAngularSpeeds[1] = 1.0f;
  Kovan_LightClientEntity* light = MakeClient(desc);
  ASSERT_NE(light, nullptr);
  // The angle follows the clock's total and not the light's age, so the time already on the clock
  // is taken off. Run overshoots pi by less than one step, 0.05 rad, and the cosine then differs
  // from -1 by about 0.001, well inside 0.02.
  const double start = Kovan_Time_GetClock().scaledTotal;
  Run(kPi - start);
  // Half a turn about y turns x into -x.
  EXPECT_NEAR(light->GetLight()->m_xOrientation.m[0][0], -1.0f, 0.02f);
}

TEST_F(Kovan_LightTest, AFollowingLightTracksItsEntityAndWaitsWhileItIsMissing) {
  Kovan_LightRecordDesc desc;
  desc.m_uAttachGuid = kFollowedGuid;
  desc.m_afAttachOffset[1] = 1.0f;
  Kovan_LightClientEntity* light = MakeClient(desc);
  ASSERT_NE(light, nullptr);
  // Nothing happens during creation.
  EXPECT_TRUE(light->IsEnabled());
  // The first follow update finds no entity under the guid and disables the light, noting the
  // cause in a state flag.
  Run(kStep);
  EXPECT_FALSE(light->IsEnabled());
  EXPECT_NE(light->GetState().m_uFlags & kKovanLightStateFollowedMissing, 0u);
  auto* followed = new Kovan_RigidBodyEntity(kFollowedGuid);
  followed->SetBodyMotionType(kKovanMotionStatic, false);
  followed->SetTransform({3.0f, 0.0f, 0.0f}, Kovan_Matrix33::Identity(), false);
  // The same light recovers by itself on the next frame, at (3, 0, 0) plus the offset (0, 1, 0).
  Run(kStep);
  EXPECT_TRUE(light->IsEnabled());
  ASSERT_NE(light->GetLight(), nullptr);
  EXPECT_FLOAT_EQ(light->GetLight()->m_xPosition.x, 3.0f);
  EXPECT_FLOAT_EQ(light->GetLight()->m_xPosition.y, 1.0f);
}

// A light on a model's marker stands at the marker's world transform applied to its own
// place (the offset unused); a marker the model lacks, or none, puts it at the offset in the
// model's frame.
TEST_F(Kovan_LightTest, ALightOnAModelsMarkerTakesTheMarkersTransformElseTheOffset) {
  constexpr uint32_t kMarker = 0x4D41524B;
  struct Case {
    uint32_t marker;
    Kovan_Vector3 expected;
  };
  // The model stands at (3, 0, 0), its instance at (5, 0, 0), its markers one unit above.
  const Case cases[] = {{kMarker, {5.0f, 1.0f, 2.0f}},
                        {Kovan_TestModelInstance::kNoMarker, {3.0f, 0.0f, -1.0f}},
                        {0, {3.0f, 0.0f, -1.0f}}};
  Kovan_TestMarkedModel::Make(kFollowedGuid, {3.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f});
  uint32_t guid = kGuid;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker);
    Kovan_LightRecordDesc desc;
    // The light's own place has z 2 and the offset z -1, so z tells which was used: (5, 1, 0) plus
    // (0, 0, 2) on the marker, (3, 0, 0) plus (0, 0, -1) off it.
    desc.m_afPosition[2] = 2.0f;
    desc.m_uAttachGuid = kFollowedGuid;
    desc.m_uAttachMarker = c.marker;
    desc.m_afAttachOffset[2] = -1.0f;
    Kovan_LightClientEntity* light = MakeClient(desc, guid++);
    ASSERT_NE(light, nullptr);
    Run(kStep);
    ASSERT_NE(light->GetLight(), nullptr);
    const Kovan_Vector3& at = light->GetLight()->m_xPosition;
    EXPECT_FLOAT_EQ(at.x, c.expected.x);
    EXPECT_FLOAT_EQ(at.y, c.expected.y);
    EXPECT_FLOAT_EQ(at.z, c.expected.z);
  }
}

// A bounded light's box, given about a point in its own frame, is moved into the world
// about its centre once; a second activation leaves it where it is.
TEST_F(Kovan_LightTest, ABoundedLightsBoxMovesIntoTheWorldOnceAboutItsCentre) {
  Kovan_LightRecordDesc desc;
  desc.m_uFlags |= kKovanLightRecordBoxed;
  desc.m_afPosition[0] = 10.0f;
  // Stored as min and max for x, then y, then z. With the light at x 10 the centre 2 becomes 12,
  // and the size must not change.
  const float box[6] = {1.0f, 3.0f, -1.0f, 1.0f, -0.5f, 0.5f};  // 2 x 2 x 1 about (2, 0, 0)
  std::memcpy(desc.m_afBox, box, sizeof(box));
  Kovan_LightClientEntity* light = MakeClient(desc);
  ASSERT_NE(light, nullptr);
  const Kovan_Light* shining = light->GetLight();
  ASSERT_NE(shining, nullptr);
  const Kovan_Bounds& placed = shining->m_xVolumeBox;
  EXPECT_FLOAT_EQ(placed.Centre().x, 12.0f);
  EXPECT_FLOAT_EQ(placed.Size().x, 2.0f);
  EXPECT_FLOAT_EQ(placed.Size().z, 1.0f);
  EXPECT_NE(light->GetRecord().m_uFlags & kKovanLightRecordBoxPlaced, 0u);
  // Off and on again gives a new light object from the same record. Adding the position a second
  // time would put the centre at 22.
  Deliver(*light, kKovanMsgDisable);
  Deliver(*light, kKovanMsgEnable);
  ASSERT_NE(light->GetLight(), nullptr);
  EXPECT_FLOAT_EQ(light->GetLight()->m_xVolumeBox.Centre().x, 12.0f);

}

TEST_F(Kovan_LightTest, TheServerSavesItsClientsStateWithTheTransitionStartOnTheClock) {
  Kovan_LightRecordDesc desc;
  // Server and client share kGuid, which is what ties the server's save to this client's state.
  Kovan_LightEntity* server = MakeServer(desc);
  Kovan_LightClientEntity* client = MakeClient(desc);
  ASSERT_NE(server, nullptr);
  ASSERT_NE(client, nullptr);
  Run(1.0);
  // 4 s long, so the transition is still running when it is read back 2 s later.
  Transition(*client, {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 4.0f}, kKovanLightTransitionColour);
  std::vector<uint8_t> saved(4096);
  Kovan_BufferStream out(saved.data(), saved.size());
  server->Write(out);
  saved.resize(static_cast<size_t>(out.Tell()));
  Kovan_Entity_DestroyAll();
  // No entity is left by now; these frames only move the clock away from the time of the save.
  Run(2.0);
  const uint8_t* cursor = saved.data();
  Kovan_MemoryReadStream in(&cursor, saved.size());
  Kovan_LightClientEntity_Create(kGuid, in);
  const Kovan_LightClientEntity* restored = Kovan_LightClient_Find(kGuid);
  ASSERT_NE(restored, nullptr);
  EXPECT_NE(restored->GetState().m_uFlags & kKovanLightStateTransition, 0u);
  // Saved 0 s after its start, read back 2 s later on the clock: it starts again from now.
  EXPECT_NEAR(restored->GetState().m_fTransitionStart, Kovan_Time_GetClock().scaledTotal, 0.06f);
}

}  // namespace
