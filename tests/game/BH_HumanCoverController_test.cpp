// The cover controller headless, driven through a 70-channel action map over the input
// tables: near a 4 m low wall the cover key takes the human from phase 0 to 1 and sends
// the 64-byte entry (0.4 from the wall's end, 0.15 off it), idling follows, the strafe
// stick steps, walks and runs along the wall, pulling back past -0.95 (not at it) steps
// out with a 64-byte exit whose last 8 bytes are zero, and the phases end at 0.
#include "game/characters/BH_HumanCoverController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/anim/moves/Kovan_Move.h"
#include "engine/app/input/Kovan_InputActionMap.h"
#include "engine/app/input/Kovan_InputState.h"
#include "game/characters/BH_HumanMoveTable.h"
#include "game/characters/BH_PlayerCoverMoves.h"
#include "tests/game/BH_CoverTestSupport.h"
#include "tools/characters/Kovan_CoverWriter.h"

namespace {

// Drives a human through cover by scripted input frames and checks the phase, the current move and
// the messages sent. Frame is the path the tests share: it writes the key and sticks into the
// global input state, evaluates the action map, runs the cover update on the channels read from
// it, then advances the moves by one step. Start messages end up in a global list that LastStart
// searches. Tests that need cover first press the key for one frame and then run idle frames until
// the entry move has finished. Because state carries from frame to frame, the order of Frame calls
// within a test matters.
constexpr uint32_t kGuid = 101031;
constexpr uint32_t kSegment = 101020;
constexpr int32_t kCoverKey = 46;  // any key code

// Owns a copy of the payload bytes, so a test can decode a message long after the sender's buffer
// is gone.
struct Sent {
  uint32_t m_uId;
  std::vector<uint8_t> m_auPayload;
};
// At namespace scope because Record is a free function with no fixture to write to. It outlives
// each test, so SetUp empties it.
std::vector<Sent> g_axSent;
bool Record(uint32_t id, uint32_t, uint32_t, const uint8_t* payload, uint32_t size) {
  g_axSent.push_back({id, std::vector<uint8_t>(payload, payload + size)});
  return true;
}

// Flat ground at height 0 under whatever point is asked about. It ignores the distance and reports
// a hit for every start, so the floor check can't be what refuses cover in these tests.
bool FloorBelow(const Kovan_Vector3& start, float, Kovan_Vector3* hit) {
  *hit = {start.x, 0.0f, start.z};
  return true;
}

// Adds the message recorder, the input bindings and the frame loop to the base cover fixture. The
// action map is a member, so each test gets fresh bindings, while the input state and the message
// link are global and have to be undone in TearDown.
class HumanCoverControllerTest : public BH_CoverTest {
 protected:
  HumanCoverControllerTest() : BH_CoverTest(kGuid, kSegment) {}
  void SetUp() override {
    BH_CoverTest::SetUp();
    // Static so that the address handed over on the next line stays valid after SetUp returns.
    static const Kovan_Anim_MessageLink link{Record};
    Kovan_Anim_SetMessageLink(&link);
    g_axSent.clear();
    // Near the wall's end, facing it.
    m_pxHuman->SetTransform({3.9f, 0, 0.3f}, Kovan_Matrix33::Identity());
    m_xMap.AddKeyBinding(kBHChannelCover, kCoverKey, Kovan_Input_KeyBinding::kHeld, 1.0f);
    m_xMap.AddAxisBinding(kBHChannelForward, kKovanInputAxisStickY, 1.0f, 0.0f, -1.0f, 0, 1.0f);
    m_xMap.AddAxisBinding(kBHChannelStrafe, kKovanInputAxisStickX, 1.0f, 0.0f, -1.0f, 0, 1.0f);
  }
  // Clears the global input so a key or stick left set by the last Frame can't leak into the next
  // test, and detaches the recorder before the base class tears down.
  void TearDown() override {
    Kovan_Input_ResetState();
    Kovan_Anim_SetMessageLink(nullptr);
    BH_CoverTest::TearDown();
  }
  // One frame: the input as given, the map evaluated, the cover controller and the moves.
  void Frame(bool coverKey, float forward = 0.0f, float strafe = 0.0f) {
    // All three inputs are written every frame, so an argument left at its default releases that
    // stick. Frame(false) therefore means nothing pressed, not "as before".
    Kovan_Input_SetKeyLevel(kCoverKey, coverKey ? kKovanInputKeyDown : 0);
    Kovan_Input_SetAxis(kKovanInputAxisStickY, forward);
    Kovan_Input_SetAxis(kKovanInputAxisStickX, strafe);
    m_xMap.Evaluate();
    // Has to follow Evaluate, which brings the channels up to date with the input just set, and
    // comes before the controller's step so the moves advance after this frame's cover decision.
    BH_HumanCover_Update(*m_pxHuman, BH_CoverControls_Read(m_xMap), FloorBelow);
    Controller().Update(kDt);
  }
  // Searches from the newest message back, skipping other message ids, and gives null if no move
  // was started. The pointer is into g_axSent, so use it before the next Frame, which may append
  // and reallocate.
  const Sent* LastStart() const {
    for (auto it = g_axSent.rbegin(); it != g_axSent.rend(); ++it) {
      if (it->m_uId == kKovanMsgStartMove) return &*it;
    }
    return nullptr;
  }

  static constexpr float kDt = 0.05f;
  Kovan_Input_ActionMap m_xMap{70};
};

TEST_F(HumanCoverControllerTest, EntersMovesAlongAndLeavesLowCover) {
  Frame(false);
  EXPECT_EQ(m_pxHuman->GetCoverPhase(), 0u);
  Frame(true);
  EXPECT_EQ(m_pxHuman->GetCoverPhase(), 1u);
  EXPECT_TRUE(m_pxHuman->IsInCover());
  EXPECT_EQ(m_pxHuman->GetCover().GetSegmentId(), kSegment);

  Frame(false);
  EXPECT_EQ(m_pxHuman->GetCoverPhase(), 2u);
  const Sent* entry = LastStart();
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->m_auPayload.size(), 64u);
  BH_CoverMoveMessage sent;
  ASSERT_TRUE(BH_CoverMoveMessage::Decode(entry->m_auPayload.data(), 64, kBHCoverMoveBytes, &sent));
  EXPECT_EQ(sent.m_uMove, kBHMoveEnterCoverPlayer);
  EXPECT_EQ(sent.m_uSegmentId, kSegment);
  // The wall runs along z = 1 and ends at x = 4, so 4 - 0.4 = 3.6 here and 1 - 0.15 = 0.85 below.
  EXPECT_NEAR(sent.m_xPosition.x, 3.6f, 1e-5f);
  EXPECT_NEAR(sent.m_xPosition.z, 0.85f, 1e-5f);
  EXPECT_EQ(Current(), kBHMoveEnterCoverPlayer);

  // Eight steps of 0.05 are 0.4 seconds, enough for the entry move to give way to the idle.
  for (int32_t i = 0; i < 8; ++i) Frame(false);
  EXPECT_EQ(m_pxHuman->GetCoverPhase(), 3u);
  EXPECT_EQ(Current(), kBHMoveIdleInCoverPlayer);

  // The stick's size picks the gait and its sign the facing: -0.8 runs with m_bFacingRight false.
  const struct {
    float strafe;
    uint32_t move;
  } along[] = {
      {0.2f, kBHMoveMovingInCoverStep}, {0.5f, kBHMoveMovingInCoverWalk}, {-0.8f, kBHMoveMovingInCoverRun}};
  for (const auto& a : along) {
    Frame(false, 0.0f, a.strafe);
    EXPECT_EQ(Current(), a.move) << a.strafe;
    EXPECT_EQ(m_pxHuman->GetCover().m_bFacingRight, a.strafe > 0.0f);
  }
  Frame(false);
  EXPECT_EQ(Current(), kBHMoveIdleInCoverPlayer) << "releasing the stick idles";

  Frame(false, -0.95f);
  EXPECT_EQ(Current(), kBHMoveIdleInCoverPlayer) << "-0.95 stays in cover";
  // Just past the limit, which shows that the comparison is strict.
  Frame(false, -0.951f);
  EXPECT_EQ(Current(), kBHMoveExitCoverPlayer);
  const Sent* exit = LastStart();
  ASSERT_NE(exit, nullptr);
  ASSERT_EQ(exit->m_auPayload.size(), 64u);
  for (size_t i = 56; i < 64; ++i) EXPECT_EQ(exit->m_auPayload[i], 0) << i;
  // Stops as soon as the phase is 0 and gives up after 0.3 seconds, so an exit that hangs fails
  // the check below rather than looping forever.
  for (int32_t i = 0; i < 6 && m_pxHuman->GetCoverPhase() != 0; ++i) Frame(false);
  EXPECT_EQ(m_pxHuman->GetCoverPhase(), 0u);
  EXPECT_FALSE(m_pxHuman->IsInCover());
  EXPECT_EQ(m_pxHuman->GetCover().GetSegmentId(), 0u);
}

// Idling in cover the look follows the cover: the idle's view, the angle off the cover's
// forward axis (into the cover) and the look's height.
TEST_F(HumanCoverControllerTest, TheLookInCoverReadsTheIdlesViewAndTheAngleOffTheCover) {
  BH_RigCoverLook look;
  EXPECT_FALSE(m_pxHuman->GetRigCoverLook(&look)) << "no segment yet";
  Frame(false);
  Frame(true);
  for (int32_t i = 0; i < 9; ++i) Frame(false);
  ASSERT_EQ(Current(), kBHMoveIdleInCoverPlayer);
  Kovan_Vector3 normal;
  ASSERT_TRUE(m_pxHuman->GetCover().GetNormal(&normal));
  // Makes the aims built from it unit length, as the expected angles assume.
  normal.Normalise();
  const struct {
    const char* what;
    Kovan_Vector3 aim;
    float angle, height;
  } cases[] = {
      {"into the cover", -normal, 0.0f, 0.0f},
      {"away from it", normal, 3.1415927f, 0.0f},
      {"straight up (y points down)", {0.0f, -1.0f, 0.0f}, 1.5707964f, -1.5707964f},
  };
  // No Frame runs between setting the aim and reading the look, so the look has to come from the
  // current aim. Straight up is at right angles to the cover's axis, hence an angle of pi/2, and
  // its y of -1 gives a height of -pi/2.
  for (const auto& c : cases) {
    m_pxHuman->SetAimDirection(c.aim);
    ASSERT_TRUE(m_pxHuman->GetRigCoverLook(&look)) << c.what;
    EXPECT_TRUE(look.m_bHasMove && look.m_bIdleInCover) << c.what;
    EXPECT_EQ(look.m_iCoverState, 0) << "the idle's view";
    EXPECT_NEAR(look.m_fAngle, c.angle, 1e-3f) << c.what;
    EXPECT_NEAR(look.m_fHeight, c.height, 1e-3f) << c.what;
  }
}

// A throw in cover plays the blind throw from the idle and the throw over the top while
// peeking; outside cover it plays nothing.
TEST_F(HumanCoverControllerTest, AThrowInCoverIsBlindUnlessTheHumanPeeks) {
  BH_HumanCover_StartThrow(*m_pxHuman);
  EXPECT_TRUE(g_axSent.empty());
  Frame(false);
  Frame(true);
  for (int32_t i = 0; i < 10; ++i) Frame(false);
  ASSERT_EQ(Current(), kBHMoveIdleInCoverPlayer);
  // The move is checked without a Frame in between: the throw has to become current within the
  // call itself.
  BH_HumanCover_StartThrow(*m_pxHuman);
  EXPECT_EQ(Current(), kBHMoveThrowGrenadeBlindInCover);
  for (int32_t i = 0; i < 40 && Current() != kBHMoveIdleInCoverPlayer; ++i) Frame(false);
  ASSERT_EQ(Current(), kBHMoveIdleInCoverPlayer);
  // One push is enough, since the peek is then awaited with the stick released.
  Frame(false, 0.6f);
  for (int32_t i = 0; i < 10 && Current() != kBHMovePeekInCoverPlayer; ++i) Frame(false);
  ASSERT_EQ(Current(), kBHMovePeekInCoverPlayer);
  BH_HumanCover_StartThrow(*m_pxHuman);
  EXPECT_EQ(Current(), kBHMoveThrowGrenadeInCover);
}

TEST_F(HumanCoverControllerTest, NoCoverInReachLeavesThePhaseAlone) {
  // Six units beyond the wall's end at x = 4.
  m_pxHuman->SetTransform({10, 0, 0}, Kovan_Matrix33::Identity());
  Frame(true);
  Frame(true);
  EXPECT_EQ(m_pxHuman->GetCoverPhase(), 0u);
  EXPECT_FALSE(m_pxHuman->IsInCover());
  EXPECT_TRUE(g_axSent.empty());
}

TEST_F(HumanCoverControllerTest, LowCoverPeeksOverTheTopAndStepsBack) {
  Frame(false);
  Frame(true);
  for (int32_t i = 0; i < 10; ++i) Frame(false);
  ASSERT_EQ(Current(), kBHMoveIdleInCoverPlayer);
  Frame(false, 0.6f);
  EXPECT_TRUE(m_pxHuman->IsPeekingOverTop());
  EXPECT_TRUE(m_pxHuman->IsPeeking());
  Frame(false);
  EXPECT_EQ(Current(), kBHMovePeekInCoverPlayer);
  // A pull of -0.3 ends the peek but is far short of the -0.95 limit, so the human drops back to
  // the idle and stays in cover.
  Frame(false, -0.3f);
  Frame(false);
  EXPECT_EQ(Current(), kBHMoveIdleInCoverPlayer);
  EXPECT_FALSE(m_pxHuman->IsPeeking());
}

}  // namespace

namespace {

TEST_F(HumanCoverControllerTest, CoverActionsWaitForTheHuman) {
  // Shows the human is free to act beforehand, so each refusal below is down to the one change its
  // case makes.
  EXPECT_TRUE(BH_HumanCover_CanStartAction(*m_pxHuman));
  const struct {
    const char* name;
    void (*set)(BH_HumanClient& human);
  } cases[] = {
      {"in a finishing move", [](BH_HumanClient& h) { h.SetStateFlags(h.GetStateFlags() | (1u << 15)); }},
      {"dead", [](BH_HumanClient& h) { h.SetHealthValue(0.0f); }},
      {"asked already", [](BH_HumanClient& h) { h.SetCoverRequested(true); }},
      {"entering", [](BH_HumanClient& h) { h.SetCoverPhase(2); }},
      {"blocked", [](BH_HumanClient& h) { h.SetRequests(1u << 6, true); }},
  };
  for (const auto& c : cases) {
    const uint32_t flags = m_pxHuman->GetStateFlags();
    c.set(*m_pxHuman);
    EXPECT_FALSE(BH_HumanCover_CanStartAction(*m_pxHuman)) << c.name;
    // Undoes every setter, whichever one the case used, so no block carries over into the next
    // case.
    m_pxHuman->SetStateFlags(flags);
    m_pxHuman->SetHealthValue(100.0f);
    m_pxHuman->SetCoverRequested(false);
    m_pxHuman->SetCoverPhase(0);
    m_pxHuman->SetRequests(1u << 6, false);
  }
  // In cover only from idling, peeking or reloading.
  Frame(false);
  Frame(true);
  for (int32_t i = 0; i < 10; ++i) Frame(false);
  ASSERT_EQ(Current(), kBHMoveIdleInCoverPlayer);
  EXPECT_TRUE(BH_HumanCover_CanStartAction(*m_pxHuman));
  Frame(false, 0.0f, 0.5f);
  ASSERT_EQ(Current(), kBHMoveMovingInCoverWalk);
  EXPECT_FALSE(BH_HumanCover_CanStartAction(*m_pxHuman));
}

}  // namespace

namespace {

TEST_F(HumanCoverControllerTest, AtAnOpenEndPushingOnBlindFiresRoundTheCorner) {
  // The same wall with its right-hand end open.
  Kovan_LineRegistry_Reset();
  Kovan_CoverSegmentDesc open;
  open.m_uId = kSegment;
  open.m_uFlags = kBHCoverOpenRight;
  open.m_afStart[2] = open.m_afEnd[2] = 1.0f;
  // The base fixture's wall was cleared first, and this one reuses its id and its line at z = 1.
  ASSERT_EQ(Kovan_LineRegistry_Level().Add(Kovan_CoverSegment_Make(open)), Kovan_LineAddResult::Added);
  Frame(false);
  Frame(true);
  for (int32_t i = 0; i < 10; ++i) Frame(false);
  ASSERT_EQ(Current(), kBHMoveIdleInCoverPlayer);
  ASSERT_TRUE(m_pxHuman->IsCrouching()) << "low cover";
  // Right runs toward the segment's start, 3.2 units at half a second each.
  for (int32_t i = 0; i < 40 && !m_pxHuman->GetCover().m_bAtEdge; ++i) Frame(false, 0.0f, 1.0f);
  // The 3.2 units take 1.6 seconds, or 32 frames, so the limit of 40 leaves some to spare. The
  // loop ends at the edge, and the pushes that follow start from there.
  EXPECT_TRUE(m_pxHuman->GetCover().m_bAtEdge);
  EXPECT_TRUE(m_pxHuman->GetCover().IsAtOpenEdge());
  Frame(false, 0.0f, 1.0f);
  Frame(false, 0.0f, 1.0f);
  EXPECT_EQ(Current(), kBHMoveBlindFireInCoverPlayer);
  EXPECT_TRUE(m_pxHuman->GetCover().m_bBlindFiring);
  // Pulling back by half stops the blind fire without leaving cover, as it doesn't pass -0.95.
  Frame(false, -0.5f);
  Frame(false);
  EXPECT_EQ(Current(), kBHMoveIdleInCoverPlayer);
  EXPECT_FALSE(m_pxHuman->GetCover().m_bBlindFiring);
  // Back the other way leaves the edge.
  Frame(false, 0.0f, -0.5f);
  EXPECT_EQ(Current(), kBHMoveMovingInCoverWalk);
  EXPECT_FALSE(m_pxHuman->GetCover().m_bAtEdge);
}

}  // namespace
