// Ladders and fast ropes: which volumes a human grabs and from where, the grab record,
// the mount, the player's climbing stick by zones, the ends that take it off, and where
// an AI human's body stands. The volumes are the level's capsules of the two kinds; the
// human's client twin records what the server sends it.
#include "game/characters/BH_HumanLadders.h"

#include <bit>

#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "game/characters/BH_HumanMoveTable.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/physics/queries/Kovan_CapsuleSet.h"
#include "tests/game/BH_HumanTestSupport.h"

namespace {

constexpr uint32_t kGuid = 100742;
constexpr uint32_t kPlayer = 5;
// The volume stands at z = 0.5 and the human at the origin, so a facing of -z points out of the
// ladder at whoever climbs it.
const Kovan_Vector3 kTowardsHuman{0.0f, 0.0f, -1.0f};

// A client move's id, by its name in the human move table.
uint32_t H(const char* name) {
  const BH_HumanMoveRow* rows = BH_HumanMoves_Rows();
  for (int32_t i = 0; i < kBHHumanMoveCount; ++i) {
    if (std::string(rows[i].m_pszName) == name) return rows[i].m_uId;
  }
  return 0;
}

float F32(const std::vector<uint8_t>& bytes, size_t at) {
  return std::bit_cast<float>(Kovan_LoadLittleEndian32(bytes.data() + at));
}

class HumanLadderTest : public BH_HumanTest {
 protected:
  void SetUp() override {
    BH_HumanTest::SetUp();
    ASSERT_TRUE(Kovan_CapsuleSet::Create());
  }
  void TearDown() override {
    Kovan_CapsuleSet::Destroy();
    BH_HumanTest::TearDown();
  }
  // One volume 0.5 ahead of the origin: its top `height` above its bottom at y = 0
  // (y points down).
  static void LoadVolume(uint32_t kind, float height) {
    // The volume is written as an atrt body and read back through the capsule set's own Read.
    // Height 4 gives a top at y = -4. A failed read ends only this helper, since a gtest ASSERT
    // returns from the function it is in; the test itself would go on.
    Kovan_ToolAtrt atrt;
    atrt.m_axStatic = {Kovan_ClimbVolume(kind, 1, {0.0f, -height, 0.5f}, {0.0f, 0.0f, 0.5f}, kTowardsHuman)};
    const Kovan_Bytes body = Kovan_AtrtWriter_Body(atrt);
    const uint8_t* cursor = body.data();
    Kovan_MemoryReadStream stream(&cursor, body.size());
    ASSERT_TRUE(Kovan_CapsuleSet::Get()->Read(stream, atrt.m_iVersion, static_cast<int64_t>(body.size())));
  }
  // A player's human standing at height `y` above the ground, facing the volume.
  BH_TestHuman* PlacePlayer(float y) {
    Kovan_HumanRecordDesc record = Record();
    // Up is negative y, so standing at 4 puts the human at y = -4, level with the top of a volume
    // 4 high.
    record.m_xCharacter.m_xActor.m_xServer.m_xPhysics.m_xPosition = {0.0f, -y, 0.0f};
    record.m_xCharacter.m_xActor.m_uActorFlags = 1 | kBHActorPlayerControlled;
    record.m_xCharacter.m_xActor.m_uPlayerValue = kPlayer;
    return Place(kGuid, record);
  }
  void Climb(uint32_t request, float input) {
    Send(kBHMsgClimb, kGuid, kGuid, 0x8033, Kovan_ClimbRecord_Write(request, 0.0f, input));
  }
  void MoveFinished(const char* move) {
    Kovan_Bytes bytes = {0, 0, 0, 0, 0, 0, 0, 0};
    Kovan_StoreLittleEndian32(H(move), bytes.data());
    Send(kKovanMsgMoveFinished, kGuid, kGuid, 0x8033, bytes);
  }
  std::vector<uint32_t> MovesStarted() const {
    std::vector<uint32_t> moves;
    for (const auto& payload : TwinGot(kKovanMsgStartMove))
      moves.push_back(Kovan_LoadLittleEndian32(payload.data()));
    return moves;
  }
};

TEST_F(HumanLadderTest, OnlyAClimbOfAtLeastOneIsGrabbedAndARopeOnlyFromItsTop) {
  struct Case {
    const char* what;
    uint32_t kind;
    float height;
    float standingAt;
    bool near;
    uint32_t state;
  };
  const Case cases[] = {
      {"ladder from the bottom", kBHLadderVolumeKind, 4.0f, 0.0f, true, kBHLadderMountBottom},
      {"ladder from the top", kBHLadderVolumeKind, 4.0f, 4.0f, true, kBHLadderMountTop},
      {"ladder of 0.9", kBHLadderVolumeKind, 0.9f, 0.0f, false, kBHLadderOff},
      {"rope from below", kBHRopeVolumeKind, 4.0f, 0.0f, false, kBHLadderOff},
      {"rope from the top", kBHRopeVolumeKind, 4.0f, 4.0f, true, kBHLadderMountTop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadVolume(c.kind, c.height);
    BH_TestHuman* human = PlacePlayer(c.standingAt);
    // The near volumes are looked up during a frame, so one has to pass before the grab message
    // can find anything.
    Frames(1);
    EXPECT_EQ(human->GetLadder().IsNear(), c.near);
    EXPECT_EQ(human->GetLadder().GetNearCount(), 1) << "the query finds the volume either way";
    Send(kBHMsgGrabLadder, kGuid, kGuid, 0x8033, {});
    EXPECT_EQ(human->GetLadderState(), c.state);
    const auto grabs = TwinGot(kBHMsgLadderGrabbed);
    ASSERT_EQ(grabs.size(), c.near ? 1u : 0u);
    if (c.near) {
      BH_LadderGrab grab;
      ASSERT_TRUE(BH_LadderGrab::Decode(grabs[0].data(), static_cast<uint32_t>(grabs[0].size()), &grab));
      EXPECT_EQ(grabs[0].size(), kBHLadderGrabBytes);
      EXPECT_EQ(grab.m_uState, c.state);
      EXPECT_FLOAT_EQ(grab.m_xTop.y, -c.height);
      EXPECT_FLOAT_EQ(grab.m_xBottom.y, 0.0f);
      // The climb is a fraction counted from the bottom: 0 when mounting there, 1 at the top.
      EXPECT_FLOAT_EQ(grab.m_fClimb, c.state == kBHLadderMountBottom ? 0.0f : 1.0f);
      EXPECT_FLOAT_EQ(grab.m_xFacing.z, -1.0f);
      EXPECT_EQ(grab.m_bRope, c.kind == kBHRopeVolumeKind);
    }
    // The next row places its human under the same guid, so this one has to go first.
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(HumanLadderTest, MountingAFourUnitLadderAtTheBottomStartsAtOneFifthAndHolds) {
  LoadVolume(kBHLadderVolumeKind, 4.0f);
  BH_TestHuman* human = PlacePlayer(0.0f);
  Frames(1);
  Send(kBHMsgGrabLadder, kGuid, kGuid, 0x8033, {});
  ASSERT_EQ(human->GetLadderState(), kBHLadderMountBottom);
  // Only the end of the mount's own move may finish the mount; a different ladder move's end is
  // sent first to show that the state does not react to just any finished move.
  MoveFinished("BH_Move_Human_DismountLadderTop");
  EXPECT_EQ(human->GetLadderState(), kBHLadderMountBottom) << "another move's end changes nothing";
  MoveFinished("BH_Move_Human_MountLadderBottom");
  EXPECT_FLOAT_EQ(human->GetLadder().GetClimb(), 0.2f);
  EXPECT_EQ(human->GetLadderState(), kBHLadderHold);
  // The whole list is compared, so the mount must not have sent a start-move message of its own;
  // the climb's move is the first.
  EXPECT_EQ(MovesStarted(), (std::vector<uint32_t>{H("BH_Move_ClimbLadder")}));
}

TEST_F(HumanLadderTest, TheStickChangesOnlyItsInputInsideOneZoneAndTheStateAcrossZones) {
  LoadVolume(kBHLadderVolumeKind, 4.0f);
  BH_TestHuman* human = PlacePlayer(0.0f);
  Climb(kBHLadderClimbUp, 0.5f);
  EXPECT_TRUE(TwinGot(kBHMsgClimb).empty()) << "off a ladder the stick is ignored";
  Frames(1);
  Send(kBHMsgGrabLadder, kGuid, kGuid, 0x8033, {});
  MoveFinished("BH_Move_Human_MountLadderBottom");
  human->SetPosition({0.0f, -2.0f, 0.0f});  // clear of both ends
  struct Step {
    uint32_t request;
    float input;
    uint32_t state;
  };
  // The input decides the zone: up, neutral or down, with exactly zero apart. Crossing into
  // another zone takes the request as the new state, except that zero gives a hold even though the
  // request still says up. So -0.5 to -0.05 crosses into neutral and sets climb-down again, while
  // -0.05 to -0.02 stays inside it.
  const Step steps[] = {
      {kBHLadderClimbUp, 0.5f, kBHLadderClimbUp},        // holding, then up
      {kBHLadderClimbUp, 0.9f, kBHLadderClimbUp},        // within up: the input only
      {kBHLadderClimbUp, 0.0f, kBHLadderHold},           // up to exactly zero: hold
      {kBHLadderClimbDown, -0.5f, kBHLadderClimbDown},   // down
      {kBHLadderClimbDown, -0.05f, kBHLadderClimbDown},  // down to neutral, not zero: the request again
      {kBHLadderClimbDown, -0.02f, kBHLadderClimbDown},  // within neutral: the input only
      {kBHLadderSlide, -0.5f, kBHLadderSlide},
  };
  size_t sent = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.input);
    Climb(step.request, step.input);
    const auto records = TwinGot(kBHMsgClimb);
    EXPECT_EQ(human->GetLadderState(), step.state);
    // Each step sends exactly one record, also when only the input changes, so the twin follows
    // the stick even while the state stays the same.
    ASSERT_EQ(records.size(), ++sent);
    EXPECT_EQ(records.back().size(), kBHClimbRecordBytes);
    EXPECT_EQ(Kovan_LoadLittleEndian32(records.back().data()), human->GetLadderState());
    EXPECT_FLOAT_EQ(F32(records.back(), 8), step.input);
  }
  EXPECT_EQ(MovesStarted().back(), H("BH_Move_Human_SlideDownLadder"));
  // Eight zero bytes would read as a request for state 0, which is off, so the length has to be
  // checked before the request is used.
  Send(kBHMsgClimb, kGuid, kGuid, 0x8033, Kovan_Bytes(8, 0));
  EXPECT_EQ(TwinGot(kBHMsgClimb).size(), sent) << "under 12 bytes is ignored";
}

TEST_F(HumanLadderTest, ClimbingNearAnEndDismountsThereAndTheDismountsEndTakesItOff) {
  LoadVolume(kBHLadderVolumeKind, 4.0f);
  BH_TestHuman* human = PlacePlayer(0.0f);
  Frames(1);
  Send(kBHMsgGrabLadder, kGuid, kGuid, 0x8033, {});
  MoveFinished("BH_Move_Human_MountLadderBottom");
  human->SetPosition({0.0f, -2.0f, 0.0f});
  Climb(kBHLadderClimbUp, 1.0f);
  // The services stand in for the twin's running move. The check for the ladder's end is tried
  // with the climb-up move playing, first at a distance where it must not fire.
  m_xServices.m_uCurrentMove = H("BH_Move_Human_ClimbLadderUp");
  Frames(1);
  EXPECT_EQ(human->GetLadderState(), kBHLadderClimbUp) << "two from either end";
  const auto frameRecords = TwinGot(kBHMsgClimb);
  EXPECT_EQ(frameRecords.back().size(), kBHClimbFrameBytes) << "the per-frame record keeps its 48 bytes";
  // The top is at y = -4, so -2.7 leaves 1.3, inside the 1.41; the 2 units before were outside it.
  human->SetPosition({0.0f, -2.7f, 0.0f});
  Frames(1);
  EXPECT_EQ(human->GetLadderState(), kBHLadderDismountTop) << "within 1.41 of the top";
  EXPECT_EQ(MovesStarted().back(), H("BH_Move_Human_DismountLadderTop"));
  Climb(kBHLadderClimbDown, -1.0f);
  EXPECT_EQ(human->GetLadderState(), kBHLadderDismountTop) << "a dismount is not cut short";
  MoveFinished("BH_Move_Human_DismountLadderTop");
  EXPECT_EQ(human->GetLadderState(), kBHLadderOff);
  // The twin is told of leaving by a climb record whose state is 0 and whose float at byte 4 is
  // 1.0, the value a grab gives for the top.
  const auto off = TwinGot(kBHMsgClimb).back();
  EXPECT_EQ(Kovan_LoadLittleEndian32(off.data()), 0u);
  EXPECT_FLOAT_EQ(F32(off, 4), 1.0f);
}

TEST_F(HumanLadderTest, TheBodyStandsWhereEachStateAndKindPutIt) {
  const Kovan_Vector3 top{0.0f, -4.0f, 0.0f}, bottom{0.0f, 0.0f, 0.0f}, facing{0.0f, 0.0f, 1.0f};
  const Kovan_Matrix33 m;
  struct Case {
    uint32_t state;
    bool rope;
    Kovan_Vector3 at;
  };
  // The climbing rows sit at the bottom plus climb times length: 0.25 of 4 is 1 up, y = -1. The
  // mounts and dismounts are set off from one end instead: a ladder's top dismount is 1 below the
  // top (-4 + 1 = -3), a rope's top mount 1.2 below it (-2.8). The rope rows also stand 0.1375 out
  // along the facing.
  const Case cases[] = {
      {kBHLadderMountTop, false, {0.0f, -4.0f, -0.554f}},
      {kBHLadderMountTop, true, {0.0f, -2.8f, 0.1375f}},
      {kBHLadderMountBottom, false, {0.0f, 0.0f, 1.31f}},
      {kBHLadderDismountTop, false, {0.0f, -3.0f, 0.0f}},
      {kBHLadderDismountBottom, false, {0.0f, -0.8f, 0.0f}},
      {kBHLadderDismountBottom, true, {0.0f, -0.9f, 0.1375f}},
      {kBHLadderClimbUp, false, {0.0f, -1.0f, 0.0f}},
      {kBHLadderClimbDown, true, {0.0f, -1.0f, 0.1375f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << (c.rope ? " rope" : " ladder"));
    const std::optional<Kovan_Vector3> at = BH_Ladder_Position(top, bottom, {}, facing, m, 0.25f, c.state, c.rope);
    ASSERT_TRUE(at.has_value());
    EXPECT_NEAR(at->x, c.at.x, 1e-5f);
    EXPECT_NEAR(at->y, c.at.y, 1e-5f);
    EXPECT_NEAR(at->z, c.at.z, 1e-5f);
  }
  // Off and the first number past slide have no place on the ladder; the empty result keeps them
  // apart from a real position at the origin.
  for (const uint32_t state : {uint32_t{kBHLadderOff}, uint32_t{kBHLadderSlide} + 1}) {
    EXPECT_FALSE(BH_Ladder_Position(top, bottom, {}, facing, m, 0.25f, state, false).has_value())
        << "off the ladder (state " << state << ") the body stays where it is";
  }
}

}  // namespace

namespace {

TEST_F(HumanLadderTest, AnAIHumanGrabsByItselfAndItsBodyFollowsTheTwinsClimb) {
  LoadVolume(kBHLadderVolumeKind, 4.0f);
  // A plain record has no player flag set here, which makes this the AI's human; no grab message
  // is sent in the whole test.
  BH_TestHuman* human = Place(kGuid, Record());
  Frames(1);
  EXPECT_EQ(human->GetLadderState(), kBHLadderOff) << "an AI human looks only when asked";
  human->GetLadder().SetRequested(true);
  Frames(1);
  ASSERT_EQ(human->GetLadderState(), kBHLadderMountBottom);
  EXPECT_EQ(human->GetBody()->GetMotionType(), 3) << "held by the ladder, not the world";
  // The volume is at z = 0.5 and faces -z, so 1.31 out is 0.5 - 1.31 = -0.81.
  EXPECT_NEAR(human->GetPosition().z, 0.5f - 1.31f, 1e-4f) << "1.31 out along the facing";
  MoveFinished("BH_Move_Human_MountLadderBottom");
  EXPECT_EQ(human->GetLadderState(), kBHLadderClimbUp) << "an AI human climbs on at once";
  human->SetPosition({0.0f, -2.0f, 0.5f});
  // Only growth of the twin's offset since the last frame moves the body: 0 to 0.5 lifts it from
  // -2 to -2.5, and the later drop from 0.5 to 0.25 counts as no movement, not as a step down.
  m_xServices.m_fClimbOffset = 0.5f;
  Frames(1);
  EXPECT_NEAR(human->GetPosition().y, -2.5f, 1e-4f) << "up by the twin's climb";
  const Kovan_Matrix33 m = human->GetOrientation();
  EXPECT_NEAR(m.m[2][2], 1.0f, 1e-4f) << "facing the ladder, against its facing";
  m_xServices.m_fClimbOffset = 0.25f;
  Frames(1);
  EXPECT_NEAR(human->GetPosition().y, -2.5f, 1e-4f) << "a shrinking offset moves nothing";
  human->SetPosition({0.0f, -3.0f, 0.5f});
  m_xServices.m_uCurrentMove = H("BH_Move_Human_ClimbLadderUp");
  Frames(1);
  ASSERT_EQ(human->GetLadderState(), kBHLadderDismountTop) << "within 1.41 of the top";
  const Kovan_Vector3 dismounted = human->GetPosition();
  // No finished-move message is sent here: the dismount counts as over once the services report no
  // current move.
  m_xServices.m_uCurrentMove = 0;
  Frames(1);
  ASSERT_EQ(human->GetLadderState(), kBHLadderOff) << "the dismount's move is over";
  EXPECT_NEAR(human->GetPosition().y, dismounted.y, 1e-4f) << "the body stays where it got off";
  EXPECT_NEAR(human->GetPosition().z, dismounted.z, 1e-4f);
}

}  // namespace
