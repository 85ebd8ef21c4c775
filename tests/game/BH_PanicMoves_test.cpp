// Panic and shock idle: both draw from the lists of the animation set the character plays
// now. Panic falls back to its own animation, avoids repeating the playing one on a local
// start (unless nothing else is there), and a shock idle without a list never starts.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "game/characters/BH_CharacterAnimSet.h"
#include "game/characters/BH_HumanMoveTable.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_MoveOwner.h"
#include "game/characters/moves/BH_ReactionMoves.h"
#include "tests/game/BH_ObjectsTestSupport.h"

namespace {

constexpr uint32_t kGuid = 102500;
constexpr uint32_t kCategory = 0x766161d2, kSet = 0x45;

// A character that plays one animation set read from the keys it is given.
class PanickingCharacter : public BH_MoveOwner {
 public:
  uint32_t GetGuid() const override { return kGuid; }
  Kovan_Vector3 GetPosition() const override { return {}; }
  Kovan_Matrix33 GetOrientation() const override { return Kovan_Matrix33::Identity(); }
  Kovan_Vector3 GetVelocity() const override { return {}; }
  Kovan_Animation_HierarchyInstance* GetInstance() const override { return nullptr; }
  bool CanRunMoves() const override { return true; }
  const BH_CharacterAnimSet* GetAnimSet() const override { return m_pxSet.get(); }

  void Play(const std::vector<std::pair<std::string, uint32_t>>& keys) {
    m_pxSet = std::make_unique<BH_CharacterAnimSet>(BH_Test_LoadHashKeys(kCategory, kSet, keys), "Panic.Idle");
  }

 private:
  std::unique_ptr<BH_CharacterAnimSet> m_pxSet;
};

class PanicMovesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Random_Global().Seed(45);
    BH_HumanMoves_Create(&m_xController);
  }
  void TearDown() override { Kovan_PropertyDatabase_Clear(); }

  // The animation the move chose, or 0 when it did not start; by a 161 or a local start.
  uint32_t Start(uint32_t id, bool byMessage) {
    Kovan_ReceivedMessage message;
    message.m_uId = kKovanMsgStartMove;
    message.m_uSource = message.m_uDestination = kGuid;
    auto* move = dynamic_cast<BH_Move_Human*>(m_xController.FindMove(id));
    if (move == nullptr || !m_xController.StartMove(move, byMessage ? &message : nullptr)) return 0;
    return move->GetChosenAnimation();
  }
  uint32_t Current() const {
    const Kovan_Move* move = m_xController.GetCurrentMove();
    return move != nullptr ? move->GetNameHash() : 0;
  }

  PanickingCharacter m_xCharacter;
  BH_MotionController m_xController{&m_xCharacter};
};

TEST_F(PanicMovesTest, BothMovesAreInTheHumanTableAndStartInACutscene) {
  for (const auto& [id, name] : {std::pair{kBHMovePanic, "BH_Move_Human_Panic"},
                                 std::pair{kBHMoveShockIdle, "BH_Move_Human_ShockIdle"}}) {
    const auto* move = dynamic_cast<const BH_Move_Human*>(m_xController.FindMove(id));
    ASSERT_NE(move, nullptr) << name;
    EXPECT_EQ(std::string(move->GetName()), name);
    EXPECT_TRUE(move->CanAutoStart()) << name;
    EXPECT_EQ(move->GetMoveFlags() & kBHMoveAimLockMask, kBHMoveAimLockForward) << name;
  }
}

TEST_F(PanicMovesTest, EachMovePlaysAnEntryOfItsOwnList) {
  m_xCharacter.Play({{":PanicAnim", 0x111}, {":ShockIdleAnim", 0x222}});
  for (const auto& [id, animation] : {std::pair{kBHMovePanic, 0x111u}, std::pair{kBHMoveShockIdle, 0x222u}}) {
    EXPECT_EQ(Start(id, true), animation);
    EXPECT_EQ(Current(), id);
  }
}

TEST_F(PanicMovesTest, WithoutListsPanicPlaysItsOwnAnimationAndShockIdleNeverStarts) {
  for (bool withSet : {false, true}) {
    SCOPED_TRACE(withSet ? "a set without the lists" : "no set at all");
    if (withSet) m_xCharacter.Play({{":Posture", 0x333}});
    EXPECT_EQ(Start(kBHMoveShockIdle, true), 0u);
    EXPECT_EQ(Current(), 0u);
    EXPECT_EQ(Start(kBHMovePanic, false), kBHDefaultPanicAnimation);
    EXPECT_EQ(Current(), kBHMovePanic);
  }
}

// Started locally while panicking, panic picks an entry other than the one playing; one
// entry, or a list of nothing but the playing one, plays it again.
TEST_F(PanicMovesTest, ALocalRestartAvoidsThePlayingEntryWhenItCan) {
  m_xCharacter.Play({{":PanicAnim", 0x10}, {":PanicAnim01", 0x11}, {":PanicAnim02", 0x12}});
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    Kovan_Random_Global().Seed(seed);
    const uint32_t first = Start(kBHMovePanic, true);
    const uint32_t again = Start(kBHMovePanic, false);
    EXPECT_NE(again, first) << seed;
    EXPECT_TRUE(again >= 0x10 && again <= 0x12) << seed;
  }
  struct Case {
    const char* what;
    std::vector<uint32_t> list;
    bool byMessage;
    uint32_t playing, expected;
  };
  const Case cases[] = {
      {"empty list", {}, false, 0x10, kBHDefaultPanicAnimation},
      {"one entry, already playing", {0x10}, false, 0x10, 0x10},
      {"every entry playing", {0x10, 0x10, 0x10}, false, 0x10, 0x10},
      {"two entries, one playing", {0x10, 0x11}, false, 0x10, 0x11},
      {"two entries, the other playing", {0x10, 0x11}, false, 0x11, 0x10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BH_ReactionMoves_PanicAnimation(c.list, c.byMessage, c.playing), c.expected) << c.what;
  }
}

}  // namespace
