// The reaction moves on a client human's controller: each is in the human move table
// under its name and plays its own animation, the two drawn ones taking the shared
// generator's next draw (by parity, by the low three bits), and each starts during a
// cutscene too.
#include "game/characters/moves/BH_ReactionMoves.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/moves/Kovan_Move.h"
#include "engine/core/math/Kovan_Random.h"
#include "tests/game/BH_CoverTestSupport.h"

namespace {

constexpr uint32_t kGuid = 101260;
constexpr uint32_t kWall = 101261;

class ReactionMovesTest : public BH_CoverTest {
 protected:
  ReactionMovesTest() : BH_CoverTest(kGuid, kWall) {}
  // The animation the move chose on its start, or 0 when it did not start.
  uint32_t StartAndGetAnimation(uint32_t id) {
    Kovan_ReceivedMessage message;
    message.m_uId = kKovanMsgStartMove;
    message.m_uSource = message.m_uDestination = kGuid;
    auto* move = dynamic_cast<BH_Move_Human*>(Controller().FindMove(id));
    if (move == nullptr || !Controller().StartMove(move, &message)) return 0;
    return move->GetChosenAnimation();
  }
};

TEST_F(ReactionMovesTest, EachMovePlaysItsOwnAnimation) {
  struct Case {
    uint32_t id;
    const char* name;
    uint32_t animation;
  };
  for (const Case& c : {Case{kBHMoveInvestigateCorpse, "BH_Move_Human_InvestigateCorpse", 0x5b15b248},
                        Case{kBHMoveGenericInvestigate, "BH_Move_Human_GenericInvestigate", 0x3b19bba6}}) {
    const Kovan_Move* move = Controller().FindMove(c.id);
    ASSERT_NE(move, nullptr) << c.name;
    EXPECT_EQ(std::string(move->GetName()), c.name);
    EXPECT_TRUE(move->CanAutoStart()) << c.name;
    EXPECT_EQ(StartAndGetAnimation(c.id), c.animation) << c.name;
    EXPECT_EQ(Current(), c.id) << c.name;
  }
}

// The drawn animations follow the shared generator's next output: odd or even for the
// finishing investigation, the low three bits for the idle.
TEST_F(ReactionMovesTest, TheDrawnAnimationsFollowTheSharedGenerator) {
  constexpr uint32_t kIdles[8] = {0xca4cd164, 0x6a5e0e65, 0x6a5e0e66, 0x6a5e0e67,
                                  0x6a5e0e68, 0x6a5e0e69, 0x6a5e0e6a, 0x6a5e0e6b};
  for (uint32_t seed : {1u, 2u, 7u, 12345u}) {
    Kovan_Random_Global().Seed(seed);
    Kovan_Random next = Kovan_Random_Global();
    const uint32_t draw = next.Next();
    EXPECT_EQ(StartAndGetAnimation(kBHMoveFinishingInvestigate), (draw & 1u) != 0 ? 0x6a5e0e67u : 0x6a5e0e6bu)
        << seed;
    const uint32_t idleDraw = next.Next();
    EXPECT_EQ(StartAndGetAnimation(kBHMoveOccasionalIdle), kIdles[idleDraw & 7u]) << seed;
  }
}

}  // namespace
