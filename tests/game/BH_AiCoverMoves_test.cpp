// The AI's cover moves on a human's controller: the entry moves pick their animation by the
// side the character comes from and blend onto the target over its length; the peek links
// only when asked; the exit turns at once and holds the aim for half its animation.
#include "game/characters/moves/BH_AiCoverMoves.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "game/ai/BH_Behaviour_FightFromCover.h"
#include "game/characters/BH_HumanMoveTable.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_MoveOwner.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/characters/Kovan_CoverMoveWriter.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr uint32_t kGuid = 105300;
// Names the set LoadEntrySet builds. Tests that skip LoadEntrySet still send it, because they only
// check whether the start is accepted.
constexpr uint32_t kEntrySet = 0x45e0;
constexpr uint32_t kAhead = 0xa1, kLeft = 0xa2, kBehind = 0xa3;
// The step passed to each Update. Timing checks allow half of it, so a blend must finish on
// exactly the expected frame.
constexpr float kFrame = 0.05f;

class CoveringCharacter : public BH_MoveOwner {
 public:
  uint32_t GetGuid() const override { return kGuid; }
  Kovan_Vector3 GetPosition() const override { return m_xPosition; }
  Kovan_Matrix33 GetOrientation() const override { return Kovan_Matrix33::Identity(); }
  Kovan_Vector3 GetVelocity() const override { return m_xVelocity; }
  Kovan_Animation_HierarchyInstance* GetInstance() const override { return nullptr; }
  bool CanRunMoves() const override { return true; }
  bool IsCutscenePlaying() const override { return m_bCutscene; }

  Kovan_Vector3 m_xPosition;
  bool m_bCutscene = false;
  Kovan_Vector3 m_xVelocity;
};

// Fills only the move, the target position and the entry set; whatever else the desc holds keeps
// its default.
std::vector<uint8_t> EntryBytes(uint32_t move, const Kovan_Vector3& target, uint32_t entrySet) {
  Kovan_EntryStartDesc start;
  start.m_uMove = move;
  start.m_afPosition[0] = target.x, start.m_afPosition[1] = target.y, start.m_afPosition[2] = target.z;
  start.m_uEntrySet = entrySet;
  return Kovan_EntryStart_Write(start);
}

// Start payload for the moves that take a list of 32-bit words. Floats go in as their bit
// patterns.
std::vector<uint8_t> WordsBytes(uint32_t move, const std::vector<uint32_t>& words) {
  return Kovan_CoverMoveStart_Write(move, words);
}

class AiCoverMovesTest : public ::testing::Test {
 protected:
  // The controller has to be filled before a test can find or start a move. GoogleTest builds a
  // new fixture for each test, so no move state carries over.
  void SetUp() override { BH_HumanMoves_Create(&m_xController); }
  void TearDown() override {
    // The property database and animation registry are reached through free functions, not the
    // fixture, so sets and templates would otherwise leak into the next test.
    Kovan_PropertyDatabase_Clear();
    Kovan_Animation_GetRegistry().Clear();
  }

  // An entry set authored for approaches from ahead (0), the left (90) and behind (180).
  static void LoadEntrySet() {
    auto hash = [](const char* key, uint32_t value) {
      return Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase(key), Kovan_PropertyVariant::FromHash(value));
    };
    auto degrees = [](const char* key, float value) {
      return Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase(key), Kovan_PropertyVariant::FromFloat(value));
    };
    Kovan_PropertySetDesc set;
    set.m_uSetHash = kEntrySet;
    // The shared number ties an animation to its angle: Anim.02 goes with Angle.02. Angles are
    // authored in degrees, while GetEntryAngle reports radians, so 90 here meets kPi / 2 in the
    // tests.
    set.m_axEntries = {hash("Region.01.Anim.01", kAhead),    degrees("Region.01.Angle.01", 0.0f),
                       hash("Region.01.Anim.02", kLeft),     degrees("Region.01.Angle.02", 90.0f),
                       hash("Region.01.Anim.03", kBehind),   degrees("Region.01.Angle.03", 180.0f)};
    Kovan_PropertyCategoryDesc category;
    category.m_uHash = kBHEntrySetCategory;
    category.m_axSets.push_back(set);
    BH_Test_LoadProperties({category});
  }

  // The message only points at the payload, so the bytes must outlive HandleMessage; a temporary
  // passed by the caller lasts until the full call expression ends.
  bool Send(const std::vector<uint8_t>& payload) {
    const Kovan_ReceivedMessage message{kKovanMsgStartMove, kGuid, kGuid, 0, payload.data(),
                                        static_cast<uint32_t>(payload.size())};
    return m_xController.HandleMessage(message);
  }
  template <typename Move>
  Move* Find(uint32_t id) {
    return dynamic_cast<Move*>(m_xController.FindMove(id));
  }
  // Gives 0 when no move is current, so a check that some move is not current also passes when
  // nothing runs.
  uint32_t Current() const {
    const Kovan_Move* move = m_xController.GetCurrentMove();
    return move != nullptr ? move->GetNameHash() : 0;
  }
  // Seconds until the controller stands on the target (within 1 mm), or -1 past `most`.
  float SecondsToReach(const Kovan_Vector3& target, float most) {
    // Time is counted after each update, so the first possible answer is one frame. The small
    // margin keeps rounding in the repeated sum from dropping the last frame at `most`.
    for (float t = kFrame; t < most + 1e-4f; t += kFrame) {
      m_xController.Update(kFrame);
      if ((m_xController.GetPosition() - target).Length() < 1e-3f) return t;
    }
    return -1.0f;
  }

  // Must stay declared before the controller, which takes its address: members are built in order
  // and destroyed in reverse, so the character outlives the controller.
  CoveringCharacter m_xCharacter;
  BH_MotionController m_xController{&m_xCharacter};
};

TEST(EntryApproachAngle, IsMeasuredInTheTargetsFrameAndMirroredByTheSkin) {
  Kovan_Matrix33 turned;  // a quarter turn about y: axis 2 points along world +x
  // Axes are the matrix columns: column 2 becomes (1, 0, 0) in x and z. Only the four entries that
  // a turn about y changes are written.
  turned.m[0][0] = 0.0f, turned.m[0][2] = 1.0f, turned.m[2][0] = -1.0f, turned.m[2][2] = 0.0f;
  struct Case {
    const char* what;
    Kovan_Matrix33 orientation;
    Kovan_Vector3 from;
    bool mirrored;
    float angle;
  };
  // The angle is that of the travel from `from` to the target, atan2(axis 0, axis 2). From (-3, 0,
  // 0) the travel is (3, 0, 0), giving pi / 2. Straight from behind gives -pi, not pi. The
  // mirrored rows equal pi minus the plain angle: pi / 2 stays, 0 becomes pi.
  const Case cases[] = {
      {"along the cover's axis 2", Kovan_Matrix33::Identity(), {0, 0, -3}, false, 0.0f},
      {"along its axis 0", Kovan_Matrix33::Identity(), {-3, 0, 0}, false, kPi / 2},
      {"along axis 2 of a turned cover", turned, {-3, 0, 0}, false, 0.0f},
      {"from behind, wrapped below pi", Kovan_Matrix33::Identity(), {0, 0, 3}, false, -kPi},
      {"from the left, mirrored", Kovan_Matrix33::Identity(), {-3, 0, 0}, true, kPi / 2},
      {"ahead, mirrored", Kovan_Matrix33::Identity(), {0, 0, -3}, true, kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The empty vector puts the target at the origin. The comparison is on plain numbers, so pi
    // and -pi count as different results.
    EXPECT_NEAR(BH_EntryMoves_ApproachAngle({}, c.orientation, c.from, c.mirrored), c.angle, 1e-5f);
  }
}

TEST_F(AiCoverMovesTest, AllSevenAreInTheHumanTableUnderTheirOwnNamesAndStartInACutscene) {
  m_xCharacter.m_bCutscene = true;
  const std::pair<uint32_t, const char*> moves[] = {
      {kBHMoveEnterCover, "BH_Move_Human_EnterCover"},         {kBHMoveMountGamescene, "BH_Move_Human_MountGamescene"},
      {kBHMoveIntoPeekEmerge, "BH_Move_Human_IntoPeekEmerge"}, {kBHMovePeekEmerge, "BH_Move_Human_PeekEmerge"},
      {kBHMoveStepOutOfCover, "BH_Move_Human_StepOutOfCover"}, {kBHMoveBlindFire, "BH_Move_Human_BlindFire"},
      {kBHMoveExitCover, "BH_Move_Human_ExitCover"}};
  for (const auto& [id, name] : moves) {
    const Kovan_Move* move = m_xController.FindMove(id);
    ASSERT_NE(move, nullptr) << name;
    // Wrapped in a string so that the text is compared, not the address of the literal.
    EXPECT_EQ(std::string(move->GetName()), name);
    EXPECT_TRUE(move->CanAutoStart()) << name;
  }
}

TEST_F(AiCoverMovesTest, EnteringCoverPlaysTheAnimationForTheSideItComesFrom) {
  LoadEntrySet();
  struct Case {
    const char* what;
    Kovan_Vector3 from;
    float angle;
    uint32_t played;
  };
  // In the last row the travel is (2, 0, 1), about 63.4 degrees. That is 26.6 from the left entry
  // and 63.4 from the one ahead, so the left wins, yet the reported angle stays 63.4 and is not
  // snapped to 90.
  const Case cases[] = {{"ahead", {0, 0, -2}, 0.0f, kAhead},
                        {"the left", {-2, 0, 0}, kPi / 2, kLeft},
                        {"nearer the left than ahead", {-2, 0, -1}, std::atan2(2.0f, 1.0f), kLeft}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Has to be set before the start is sent, since the angle and choice are read straight
    // afterwards with no update between. Later rows restart a move that is already current.
    m_xCharacter.m_xPosition = c.from;
    ASSERT_TRUE(Send(EntryBytes(kBHMoveEnterCover, {}, kEntrySet)));
    const auto* entry = Find<BH_Move_Human_Entry>(kBHMoveEnterCover);
    ASSERT_EQ(Current(), kBHMoveEnterCover);
    EXPECT_TRUE(entry->UsesEntrySet());
    EXPECT_NEAR(entry->GetEntryAngle(), c.angle, 1e-5f);
    EXPECT_EQ(entry->GetChosenAnimation(), c.played);
  }
}

TEST_F(AiCoverMovesTest, EnteringCoverBlendsOntoTheTargetOverItsAnimationOrHalfASecond) {
  bool created = false;
  // The length is set to 1 s so that it can't be mistaken for the half-second fallback. The
  // template is found again through the hash of the same name.
  Kovan_Animation_GetRegistry().GetOrCreateTemplate("Cover.Slide", &created)->m_fLength = 1.0f;
  const uint32_t slide = Kovan_Hash_NameNoCase("Cover.Slide");
  const Kovan_Vector3 target{2.0f, 0.0f, 1.0f};
  struct Case {
    const char* what;
    uint32_t hash;
    float seconds;
  };
  // A hash that names no set is played as it is; one with no template blends in 0.5 s.
  for (const Case& c : {Case{"its animation's length", slide, 1.0f}, Case{"no animation", 0x5ee, 0.5f}}) {
    SCOPED_TRACE(c.what);
    // The previous case ended on the target; without this reset the next one would report arrival
    // after a single frame.
    m_xController.SetPosition({});
    ASSERT_TRUE(Send(EntryBytes(kBHMoveEnterCover, target, c.hash)));
    const auto* entry = Find<BH_Move_Human_Entry>(kBHMoveEnterCover);
    EXPECT_FALSE(entry->UsesEntrySet());
    EXPECT_EQ(entry->GetChosenAnimation(), c.hash);
    EXPECT_NEAR(SecondsToReach(target, 2.0f), c.seconds, kFrame / 2);
  }
}

TEST_F(AiCoverMovesTest, AMountKeepsItsEntryAngleWhenTheWayItMovesTurnsMoreThanAQuarter) {
  LoadEntrySet();
  ASSERT_TRUE(Send(EntryBytes(kBHMoveMountGamescene, {0, 0, 5}, kEntrySet)));
  const auto* mount = Find<BH_Move_Human_Entry>(kBHMoveMountGamescene);
  EXPECT_NEAR(mount->GetEntryAngle(), 0.0f, 1e-6f);
  struct Step {
    Kovan_Vector3 velocity;
    float angle;
  };
  // Ahead, a turn of 60 degrees taken, then one of 120 more refused, then back by 30.
  const Step steps[] = {{{0, 0, 1}, 0.0f},
                        {{std::sin(kPi / 3), 0, std::cos(kPi / 3)}, kPi / 3},
                        {{0, 0, -1}, kPi / 3},
                        {{std::sin(kPi / 6), 0, std::cos(kPi / 6)}, kPi / 6}};
  for (const Step& s : steps) {
    m_xCharacter.m_xVelocity = s.velocity;
    m_xController.Update(kFrame);
    // The angle only means something while the mount is still running, so the blend must not have
    // ended within these four frames.
    ASSERT_EQ(Current(), kBHMoveMountGamescene);
    EXPECT_NEAR(mount->GetEntryAngle(), s.angle, 1e-5f);
  }
}

TEST_F(AiCoverMovesTest, AMountWithoutAnEntrySetPlaysNothingNewAndStillReachesTheNode) {
  ASSERT_TRUE(Send(EntryBytes(kBHMoveMountGamescene, {1, 0, 0}, 0x5ee)));
  // Unlike entering cover, where the same unknown hash is played as an animation, a mount creates
  // no animation object for it.
  EXPECT_FALSE(Find<BH_Move_Human_Entry>(kBHMoveMountGamescene)->HasAnimationObject());
  EXPECT_NEAR(SecondsToReach({1, 0, 0}, 1.0f), kBHEntryBlendSeconds, kFrame / 2);
}

TEST_F(AiCoverMovesTest, PeekingLinksOnlyWhenAPeekIsNamedAndLeavesNoStaleLink) {
  // The same move object serves both starts below, so a link set by the first could survive into
  // the second unless the start resets it.
  auto* into = Find<BH_Move_Human_IntoPeekEmerge>(kBHMoveIntoPeekEmerge);
  ASSERT_TRUE(Send(WordsBytes(kBHMoveIntoPeekEmerge, {0x111, 0x222})));
  EXPECT_EQ(into->GetPeekAnimation(), 0x222u);
  EXPECT_EQ(into->FindAutoStartLinkedMove(), m_xController.FindMove(kBHMovePeekEmerge));
  // The peek reads its animation from the move still current when it starts.
  auto* peek = Find<BH_Move_Human>(kBHMovePeekEmerge);
  // Started directly, with no update since the send, so the move leading into the peek is still
  // current and can supply 0x222.
  ASSERT_TRUE(peek->Start(nullptr));
  EXPECT_EQ(peek->GetChosenAnimation(), 0x222u);

  // A zero second word names no peek, so the link from the previous start has to disappear.
  ASSERT_TRUE(Send(WordsBytes(kBHMoveIntoPeekEmerge, {0x333, 0})));
  EXPECT_EQ(into->FindAutoStartLinkedMove(), nullptr);
  // Gives the controller a frame in which it could follow a leftover link.
  m_xController.Update(kFrame);
  EXPECT_NE(Current(), kBHMovePeekEmerge);
}

TEST_F(AiCoverMovesTest, LeavingCoverTurnsAtOnceAndLocksTheAimOnlyWithAnAnimation) {
  // A turn of no length names no facing.
  Send(WordsBytes(kBHMoveExitCover, {0x444, 0, 0, 0, 0}));
  EXPECT_NE(Current(), kBHMoveExitCover);

  const float half = std::sqrt(0.5f);
  // The four words after the animation are the facing quaternion in x, y, z, w order. With
  // sqrt(0.5) in y and w it has unit length and is a quarter turn about y.
  const uint32_t facing[4] = {0, std::bit_cast<uint32_t>(half), 0, std::bit_cast<uint32_t>(half)};
  Send(WordsBytes(kBHMoveExitCover, {0x444, facing[0], facing[1], facing[2], facing[3]}));
  ASSERT_EQ(Current(), kBHMoveExitCover);
  const auto* exit = Find<BH_Move_Human>(kBHMoveExitCover);
  // Read before any update, so the lock has to be set by the start itself.
  EXPECT_EQ(exit->GetMoveFlags() & kBHMoveAimLockMask, kBHMoveAimLockForward);
  m_xController.Update(kFrame);
  const Kovan_Quaternion q = m_xController.GetOrientation();
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1. One frame has passed, so a gradual turn would fail here.
  EXPECT_NEAR(std::fabs(q.Dot({0, half, 0, half})), 1.0f, 1e-5f);

  // A zero animation with no facing after it is also a valid form; the lock bits left by the
  // previous start must be cleared.
  Send(WordsBytes(kBHMoveExitCover, {0}));
  EXPECT_EQ(exit->GetMoveFlags() & kBHMoveAimLockMask, 0u);
}

TEST_F(AiCoverMovesTest, AnEntryStartOfTheWrongSizeOrWithANonNumberIsRefused) {
  std::vector<uint8_t> bytes = EntryBytes(kBHMoveEnterCover, {}, kEntrySet);
  bytes.pop_back();
  Send(bytes);
  EXPECT_NE(Current(), kBHMoveEnterCover);
  Send(EntryBytes(kBHMoveEnterCover, {std::nanf(""), 0, 0}, kEntrySet));
  EXPECT_NE(Current(), kBHMoveEnterCover);
  // Sent last as a control: it shows that the earlier starts were refused for their contents, and
  // sending it sooner would make the move current and spoil those checks.
  Send(EntryBytes(kBHMoveEnterCover, {}, kEntrySet));
  EXPECT_EQ(Current(), kBHMoveEnterCover) << "the well-formed start";
}

TEST_F(AiCoverMovesTest, TheSoldiersPaddedEnterCoverStartIsRead) {
  // These bytes come from the AI's own builder instead of EntryBytes, so the reader must accept
  // this length too while still refusing a start that is one byte short.
  const auto start = BH_CoverMove_Enter({0, 0, 0}, Kovan_Matrix33::Identity(), kEntrySet);
  Send(std::vector<uint8_t>(start.begin(), start.end()));
  EXPECT_EQ(Current(), kBHMoveEnterCover);
}

}  // namespace
