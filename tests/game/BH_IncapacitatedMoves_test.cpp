// The wounded human's moves on a client human's controller (no model, so each animation
// is over in its first frame): the seven rows of the move table under their names, falling
// down that only a forced start interrupts and that goes on into lying there, lying
// there held, and the fire and death moves telling the server human of the death as they
// end while getting up does not; the shot's direction from the muzzle.
#include "game/characters/moves/BH_IncapacitatedMoves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Kovan_NoEntity.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanMoveTable.h"
#include "tests/game/BH_CoverTestSupport.h"

namespace {

// Drives a client human's move controller with encoded start messages and checks which move it
// then holds and what it sends. The fixture swaps the animation message link for one whose Send is
// a recorder, so the ids sent land in file-level variables that the tests compare with exact
// lists. Request starts a move, forced or not, and Controller().Update lets time pass so that the
// move can end or hand over. The shot direction test stands apart and needs neither human nor
// link.
constexpr uint32_t kGuid = 105123;
constexpr uint32_t kWall = 105124;

// Record is a free function with no fixture to write into, so what it sees is kept here and has to
// be cleared before each case.
std::vector<uint32_t> g_auSent;
uint32_t g_uKiller = 0;

// The human's own messages (the engine's move messages are not looked at here).
bool Record(uint32_t id, uint32_t, uint32_t, const uint8_t* payload, uint32_t size) {
  // Still reports success, so the sender sees an ordinary delivery while the exact list
  // comparisons stay free of these ids.
  if (id < 0x8000) return true;
  g_auSent.push_back(id);
  // The size check comes first so that the four-byte load never reads past a shorter payload.
  if (id == kBHMsgFinishOff && size == 4) g_uKiller = Kovan_LoadLittleEndian32(payload);
  return true;
}

class IncapacitatedMovesTest : public BH_CoverTest {
 protected:
  IncapacitatedMovesTest() : BH_CoverTest(kGuid, kWall) {}
  void SetUp() override {
    BH_CoverTest::SetUp();
    g_auSent.clear();
    g_uKiller = 0;
    m_pxBefore = &Kovan_Anim_GetMessageLink();
    // The whole link is copied and then only Send replaced, so the other entries go on working as
    // before.
    m_xLink = *m_pxBefore;
    m_xLink.Send = Record;
    Kovan_Anim_SetMessageLink(&m_xLink);
  }
  void TearDown() override {
    // The former link goes back before the fixture, and m_xLink with it, is destroyed.
    Kovan_Anim_SetMessageLink(m_pxBefore);
    BH_CoverTest::TearDown();
  }
  void Request(uint32_t id, bool force) {
    Kovan_MoveMessage start;
    start.m_uMove = id;
    start.SetForce(force);
    uint8_t bytes[kKovanMovePayloadBytes];
    start.Encode(bytes);
    Controller().HandleMessage({kKovanMsgStartMove, m_uGuid, m_uGuid, 0, bytes, kKovanMovePayloadBytes});
  }

  const Kovan_Anim_MessageLink* m_pxBefore = nullptr;
  Kovan_Anim_MessageLink m_xLink;
};

TEST_F(IncapacitatedMovesTest, EveryRowOfTheMoveTableIsMadeUnderItsName) {
  const BH_HumanMoveRow* rows = BH_HumanMoves_Rows();
  int32_t made = 0;
  for (int32_t i = 0; i < kBHHumanMoveCount; ++i) {
    const std::string name = rows[i].m_pszName;
    if (name.find("Incapacitated") == std::string::npos) continue;
    ++made;
    // The cast gives null both for an id without a move and for a move that is not a
    // BH_Move_Human, so one assertion covers both.
    const auto* move = dynamic_cast<const BH_Move_Human*>(Controller().FindMove(rows[i].m_uId));
    ASSERT_NE(move, nullptr) << name;
    EXPECT_EQ(name, move->GetName());
    EXPECT_TRUE(move->CanAutoStart()) << name << " waits for the cutscene";
    EXPECT_EQ(move->GetMoveFlags() & kBHMoveAimLockMask, 0u) << name;
    // Two truth values are compared: the ragdoll flag must be clear on the getting-up row and set
    // on all the other matching rows.
    EXPECT_EQ((move->GetMoveFlags() & kBHMoveRagdollOnDeath) != 0, rows[i].m_uId != kBHMoveLeaveIncapacitated)
        << name;
  }
  // Without this count a change of names would make the filter skip every row and the test would
  // pass having checked nothing.
  EXPECT_EQ(made, 7);
}

TEST_F(IncapacitatedMovesTest, FallingDownGivesWayOnlyToAForcedStartAndGoesOnIntoLyingThere) {
  Request(kBHMoveEnterIncapacitated, false);
  ASSERT_EQ(Current(), kBHMoveEnterIncapacitated);
  Request(kBHMoveIncapacitatedFireLeft, false);
  EXPECT_EQ(Current(), kBHMoveEnterIncapacitated) << "an ordinary request is refused";
  Controller().Update(0.05f);
  EXPECT_EQ(Current(), kBHMoveIncapacitatedLoop) << "the fall hands over to lying there";
  Controller().Update(0.05f);
  EXPECT_EQ(Current(), kBHMoveIncapacitatedLoop) << "lying there is held";
  Request(kBHMoveEnterIncapacitated, false);
  Request(kBHMoveIncapacitatedFireForward, true);
  EXPECT_EQ(Current(), kBHMoveIncapacitatedFireForward) << "forced, the fall gives way";
  // The forced fire move has only been started, not updated, so the messages of its end are not
  // due.
  EXPECT_TRUE(g_auSent.empty()) << "nobody died yet";
}

TEST_F(IncapacitatedMovesTest, TheFireAndDeathMovesEndInTheHumansDeathAndGettingUpDoesNot) {
  struct Case {
    uint32_t move;
    bool dies;
  };
  const Case cases[] = {{kBHMoveIncapacitatedFireLeft, true},  {kBHMoveIncapacitatedFireRight, true},
                        {kBHMoveIncapacitatedFireForward, true}, {kBHMoveIncapacitatedDeath, true},
                        {kBHMoveLeaveIncapacitated, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(BH_IncapacitatedMoves_Row(c.move)->m_pszName);
    g_auSent.clear();
    g_uKiller = 0;
    Request(c.move, true);
    ASSERT_EQ(Current(), c.move);
    Controller().Update(0.05f);
    EXPECT_EQ(Current(), 0u) << "over in its first frame without a model";
    // The comparison covers order as well as content: the finish-off comes before the death, and
    // getting up must leave the list empty.
    const std::vector<uint32_t> expected =
        c.dies ? std::vector<uint32_t>{kBHMsgFinishOff, kBHMsgDieNow} : std::vector<uint32_t>{};
    EXPECT_EQ(g_auSent, expected);
    if (c.dies) {
      EXPECT_EQ(g_uKiller, kKovanNoEntity) << "killed by its wounds, nobody scores";
    }
  }
}

TEST(IncapacitatedShotTest, TheMuzzlesAxisFlattenedToATenthThenNormalised) {
  struct Case {
    Kovan_Vector3 forward, expected;
  };
  const float s = 1.0f / std::sqrt(1.01f);
  // The y part is cut to a tenth before normalising: {1, 1, 0} becomes {1, 0.1, 0} of length
  // sqrt(1.01), so s is about 0.995 and y about 0.0995. A purely vertical axis shrinks to 0.1 and
  // is normalised back to 1, and a zero axis has to stay zero rather than be divided by its
  // length.
  const Case cases[] = {{{1, 0, 0}, {1, 0, 0}},
                        {{0, 1, 0}, {0, 1, 0}},
                        {{1, 1, 0}, {s, 0.1f * s, 0}},
                        {{0, 0, 0}, {0, 0, 0}}};
  for (const Case& c : cases) {
    const Kovan_Vector3 got = BH_IncapacitatedMoves_ShotDirection(c.forward);
    EXPECT_NEAR(got.x, c.expected.x, 1e-6f);
    EXPECT_NEAR(got.y, c.expected.y, 1e-6f);
    EXPECT_NEAR(got.z, c.expected.z, 1e-6f);
  }
}

}  // namespace
