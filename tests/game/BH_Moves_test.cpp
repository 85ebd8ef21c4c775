// The game's motion controller on a two-machine bus: the host (machine 0) and the client
// (machine 1) whose player steers the character.
#include "game/characters/moves/BH_MotionController.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "game/characters/moves/BH_GeneralMoves.h"
#include "game/characters/moves/BH_MoveOwner.h"
#include "tests/anim/Kovan_MoveTestBus.h"

namespace {

using namespace kovan_move_test;

constexpr int32_t kHost = kServer;
// These ids are also what Current() compares with the name hash of the running move. None may be
// 0, which stands for no current move.
constexpr uint32_t kMoveA = 0x1000, kMoveB = 0x2000, kMoveC = 0x3000;

// The session's answers about players: the character is the client machine's player.
class PlayerQueries {
 public:
  // Whether the character is local is worked out at each call from the bus's current machine, so
  // one object answers for both controllers. A test that updates a controller directly must set
  // m_iCurrent first, or the wrong machine's answer is given.
  PlayerQueries() {
    m_xQueries.IsPlayer = [](uint32_t guid) { return guid == kCharacter; };
    m_xQueries.IsLocalPlayer = [](uint32_t guid) { return guid == kCharacter && g_pxBus->m_iCurrent == kClient; };
    BH_MotionController::SetPlayerQueries(&m_xQueries);
  }
  // The controller class was handed the address of a member, so the pointer has to be withdrawn
  // before that member goes.
  ~PlayerQueries() { BH_MotionController::SetPlayerQueries(nullptr); }

 private:
  BH_MotionController::PlayerQueries m_xQueries;
};

class Owner : public StillOwner<BH_MoveOwner> {
 public:
  bool IsCutscenePlaying() const override { return m_bCutscene; }
  void GetMoveStick(float* x, float* y) const override {
    *x = m_fStickX;
    *y = m_fStickY;
  }
  bool m_bCutscene = false;
  float m_fStickX = 0.0f, m_fStickY = 0.0f;
};

// A move that stays current until told, may refuse interruptions, and can send move
// messages from inside its update.
class TestMove : public BH_Move_Human {
 public:
  // Constructing a move with its controller is all it takes for a start message to find it by id;
  // no test adds it in a separate step.
  TestMove(BH_MotionController* controller, uint32_t id) : BH_Move_Human(controller, id) {}
  bool CanBeInterruptedBy(uint32_t) const override { return m_bInterruptible; }
  bool Start(const Kovan_ReceivedMessage* message) override {
    // Counted before the base class decides, so a start that the base refuses would be counted
    // too.
    ++m_iStarts;
    return BH_Move_Human::Start(message);
  }
  Kovan_Move* Update(float dt) override {
    // These messages go out before the base update, while the controller is still inside its own
    // Update. That is how the tests make a start arrive in mid-update. The list is then cleared so
    // that a later update sends nothing again.
    for (uint32_t move : m_auSendDuringUpdate) g_pxBus->SendAs(kHost, kKovanMsgStartMove, move, 0);
    m_auSendDuringUpdate.clear();
    for (const SentStart& start : m_axStartsDuringUpdate)
      g_pxBus->SendAs(start.m_iFrom, kKovanMsgStartMove, start.m_uMove, start.m_uFlags);
    m_axStartsDuringUpdate.clear();
    // The base update runs even when the move stays, and only its result is set aside. With
    // m_bStay false that result decides what follows, which is how a linked move gets its turn.
    Kovan_Move* next = BH_Move_Human::Update(dt);
    return m_bStay ? this : next;
  }
  // Sets both flags by hand, so a test can check the stick without first playing an animation to
  // the point that arms the move.
  void SetCutShortArmed() { m_uMoveFlags |= kBHMoveCanCutShort | kBHMoveCutShortArmed; }
  bool m_bInterruptible = true;
  bool m_bStay = true;
  int32_t m_iStarts = 0;
  std::vector<uint32_t> m_auSendDuringUpdate;
  // Starts sent from a given machine with given flags.
  struct SentStart {
    int32_t m_iFrom;
    uint32_t m_uMove;
    uint16_t m_uFlags;
  };
  std::vector<SentStart> m_axStartsDuringUpdate;
};

struct Machine {
  // Declaration order matters here: the controller takes the owner's address and the moves take
  // the controller's, so each must come after what it points to.
  Owner m_xOwner;
  BH_MotionController m_xController{&m_xOwner};
  TestMove* m_pxA = new TestMove(&m_xController, kMoveA);
  TestMove* m_pxB = new TestMove(&m_xController, kMoveB);
  TestMove* m_pxC = new TestMove(&m_xController, kMoveC);
  uint32_t Current() const {
    const Kovan_Move* move = m_xController.GetCurrentMove();
    return move != nullptr ? move->GetNameHash() : 0;
  }
};

class BH_MovesTest : public ::testing::Test {
 protected:
  // The bus keeps pointers into the two machines, which are declared after it. They are filled in
  // here, in the constructor's body, when all members exist. The player queries come before the
  // machines and so outlive them.
  BH_MovesTest() {
    m_xBus.m_xControllers[kHost] = &m_xHost.m_xController;
    m_xBus.m_xControllers[kClient] = &m_xClient.m_xController;
  }
  void UpdateAll(float dt) {
    for (auto& [machine, controller] : m_xBus.m_xControllers) {
      // The current machine has to be set before each update, since the local player query depends
      // on it. Afterwards it goes back to the host, which the tests take as the resting state.
      m_xBus.m_iCurrent = machine;
      controller->Update(dt);
    }
    m_xBus.m_iCurrent = kHost;
  }
  Kovan_MoveBus m_xBus;
  PlayerQueries m_xQueries;
  Machine m_xHost, m_xClient;
};

// Reads four bytes at a byte offset, not a word index, and does not check the length: the payload
// must hold at least offset + 4 bytes.
uint32_t Word(const SentMessage* message, uint32_t offset) {
  return Kovan_LoadLittleEndian32(message->m_auPayload.data() + offset);
}

TEST_F(BH_MovesTest, AnEchoFromTheLocalPlayerIsIgnoredOnlyWhereItWasApplied) {
  // The character is the client's own player, so the client drops the echo, while on the host the
  // same message is news and starts the move.
  m_xBus.SendAs(kClient, kKovanMsgStartMove, kMoveA, kKovanMoveEcho);
  EXPECT_EQ(m_xClient.Current(), 0u);
  EXPECT_EQ(m_xHost.Current(), kMoveA);
}

TEST_F(BH_MovesTest, StartUnlessCurrentLeavesTheCurrentMoveWhileAStartRestartsIt) {
  m_xBus.SendAs(kHost, kKovanMsgStartMove, kMoveA, 0);
  m_xBus.SendAs(kHost, kBHMsgStartMoveUnlessCurrent, kMoveA, 0);
  EXPECT_EQ(m_xHost.m_pxA->m_iStarts, 1);
  EXPECT_EQ(m_xClient.m_pxA->m_iStarts, 1);
  m_xBus.SendAs(kHost, kKovanMsgStartMove, kMoveA, 0);
  EXPECT_EQ(m_xHost.m_pxA->m_iStarts, 2);
  // On the client the character is local, so an ordinary start with the echo flag would be dropped
  // there. This message starts B on both machines all the same.
  m_xBus.SendAs(kHost, kBHMsgStartMoveUnlessCurrent, kMoveB, kKovanMoveEcho);
  EXPECT_EQ(m_xHost.Current(), kMoveB) << "0x80A9 has no echo test";
  EXPECT_EQ(m_xClient.Current(), kMoveB);
}

TEST_F(BH_MovesTest, ARefusedInterruptionDropsAStartUnlessItIsForced) {
  m_xBus.SendAs(kHost, kKovanMsgStartMove, kMoveA, 0);
  // Only the host's copy of A refuses, so the next start splits the machines: the host keeps A
  // while the client goes to B.
  m_xHost.m_pxA->m_bInterruptible = false;
  m_xBus.SendAs(kHost, kKovanMsgStartMove, kMoveB, 0);
  EXPECT_EQ(m_xHost.Current(), kMoveA);
  EXPECT_EQ(m_xClient.Current(), kMoveB);
  m_xBus.SendAs(kHost, kKovanMsgStartMove, kMoveC, kKovanMoveForce);
  EXPECT_EQ(m_xHost.Current(), kMoveC);
}

TEST_F(BH_MovesTest, OfTwoStartsInOneUpdateTheLaterIsKept) {
  m_xBus.SendAs(kHost, kKovanMsgStartMove, kMoveA, 0);
  // B and C both arrive while the host is inside A's update. One start is held at a time, so C
  // replaces B before B has ever run. The client, outside any update, takes each as it comes and
  // also ends on C.
  m_xHost.m_pxA->m_auSendDuringUpdate = {kMoveB, kMoveC};
  m_xBus.m_iCurrent = kHost;
  m_xHost.m_xController.Update(0.1f);
  EXPECT_EQ(m_xHost.Current(), kMoveC);
  EXPECT_EQ(m_xHost.m_pxB->m_iStarts, 0);
  EXPECT_EQ(m_xClient.Current(), kMoveC) << "the client was not updating";
}

// While the client's controller updates, the host's start arrives and then the client's
// own echo of another: the echo, which the client would refuse, leaves the host's start
// held, and that start runs when the update ends.
TEST_F(BH_MovesTest, AnEchoArrivingDuringTheUpdateLeavesTheHeldStart) {
  m_xBus.SendAs(kHost, kKovanMsgStartMove, kMoveA, 0);
  // The order is what matters: the echo comes second, when B is already held. If it took B's
  // place, the client would end on C or on no new move.
  m_xClient.m_pxA->m_axStartsDuringUpdate = {{kHost, kMoveB, 0}, {kClient, kMoveC, kKovanMoveEcho}};
  m_xBus.m_iCurrent = kClient;
  m_xClient.m_xController.Update(0.1f);
  m_xBus.m_iCurrent = kHost;
  EXPECT_EQ(m_xClient.Current(), kMoveB);
  EXPECT_EQ(m_xClient.m_pxC->m_iStarts, 0);
}

TEST_F(BH_MovesTest, AChainReportsItsFirstAndLastMoveOnEveryMachine) {
  // Each controller follows its own links, so both copies of A need the link to B and both must be
  // told to end.
  for (Machine* machine : {&m_xHost, &m_xClient}) {
    machine->m_pxA->m_bStay = false;
    machine->m_pxA->AddLinkedMove(kMoveB);
  }
  m_xBus.SendAs(kHost, kKovanMsgStartMove, kMoveA, 0);
  UpdateAll(0.1f);
  EXPECT_EQ(m_xHost.Current(), kMoveB) << "the linked move follows";
  EXPECT_TRUE(m_xBus.Sent(kKovanMsgMovesEnded).empty());
  // With B ending as well and nothing linked to it, the chain is over. Each machine then sends one
  // message holding the first move at byte 0 and the last at byte 4.
  m_xHost.m_pxB->m_bStay = m_xClient.m_pxB->m_bStay = false;
  UpdateAll(0.1f);
  const std::vector<const SentMessage*> ended = m_xBus.Sent(kKovanMsgMovesEnded);
  ASSERT_EQ(ended.size(), 2u);
  for (const SentMessage* message : ended) {
    EXPECT_EQ(Word(message, 0), kMoveA);
    EXPECT_EQ(Word(message, 4), kMoveB);
  }
  EXPECT_EQ(ended[0]->m_iMachine, kHost);
  EXPECT_EQ(ended[1]->m_iMachine, kClient);
}

TEST_F(BH_MovesTest, NoLinkedMoveFollowsDuringACutscene) {
  m_xHost.m_xOwner.m_bCutscene = true;
  m_xHost.m_pxA->m_bStay = false;
  m_xHost.m_pxA->AddLinkedMove(kMoveB);
  m_xBus.m_xControllers.erase(kClient);
  m_xBus.SendAs(kHost, kKovanMsgStartMove, kMoveA, 0);
  m_xHost.m_xController.Update(0.1f);
  EXPECT_EQ(m_xHost.Current(), 0u);
  EXPECT_EQ(m_xHost.m_pxB->m_iStarts, 0);
  const std::vector<const SentMessage*> ended = m_xBus.Sent(kKovanMsgMovesEnded);
  ASSERT_EQ(ended.size(), 1u);
  // A is reported as the last move too, because B was never started.
  EXPECT_EQ(Word(ended[0], 4), kMoveA);
}

TEST_F(BH_MovesTest, AnArmedMoveIsCutShortByAStickOfNinetyHundredthsAndNotLess) {
  struct StickCase {
    float m_fX, m_fY;
    bool m_bCut;
  };
  // The length of the stick counts, not either axis: 0.6 on both gives about 0.85 and does
  // nothing, while 0.64 on both gives about 0.905 and cuts. Exactly 0.9 is enough, in either
  // direction.
  const StickCase cases[] = {{0.9f, 0.0f, true}, {0.0f, -0.9f, true}, {0.89f, 0.0f, false}, {0.6f, 0.6f, false},
                             {0.64f, 0.64f, true}};
  m_xBus.m_xControllers.erase(kClient);
  for (const StickCase& c : cases) {
    // Each case starts A afresh. The triggered flag from the second case must not last into the
    // third, which expects it to be clear.
    m_xBus.SendAs(kHost, kKovanMsgStartMove, kMoveA, kKovanMoveForce);
    m_xHost.m_pxA->SetCutShortArmed();
    m_xHost.m_xOwner.m_fStickX = c.m_fX;
    m_xHost.m_xOwner.m_fStickY = c.m_fY;
    m_xHost.m_xController.Update(0.1f);
    EXPECT_EQ((m_xHost.m_pxA->GetMoveFlags() & kBHMoveCutShortTriggered) != 0, c.m_bCut) << c.m_fX << ", " << c.m_fY;
    m_xHost.m_xController.StopMoveQuietly();
  }
  EXPECT_TRUE(BH_Move_IsStickPushed(kBHMoveCutShortStick, 0.0f));
  EXPECT_FALSE(BH_Move_IsStickPushed(0.89f, 0.0f));
}

TEST_F(BH_MovesTest, TheLandingPlaysThePrimaryOrAlternativeAnimationByTheSkeleton) {
  auto* landing = new BH_Move_Human_Landing(&m_xHost.m_xController);
  uint8_t payload[kBHLandingPayloadBytes] = {};
  Kovan_MoveMessage head;
  head.m_uMove = kBHMoveLanding;
  uint8_t bytes[kKovanMovePayloadBytes];
  head.Encode(bytes);
  // The head fills the first 8 bytes, and the primary and alternative animations follow at bytes 8
  // and 12.
  std::copy(bytes, bytes + kKovanMovePayloadBytes, payload);
  Kovan_StoreLittleEndian32(0x11111111, payload + 8);
  Kovan_StoreLittleEndian32(0x22222222, payload + 12);
  const Kovan_ReceivedMessage start{kKovanMsgStartMove, kCharacter, kCharacter, kHost, payload, sizeof(payload)};
  ASSERT_TRUE(m_xHost.m_xController.HandleMessage(start));
  EXPECT_EQ(m_xHost.Current(), kBHMoveLanding);
  EXPECT_EQ(landing->GetChosenAnimation(), 0x22222222u) << "not one of the two primary skeletons";
  EXPECT_NE(landing->GetMoveFlags() & kBHMoveCanCutShort, 0u);
  // The same buffer with a stated size of 8 covers the head alone. The animation words still lie
  // behind it in memory, so only a check of the size can refuse this start.
  const Kovan_ReceivedMessage shortStart{kKovanMsgStartMove, kCharacter, kCharacter, kHost, payload, 8};
  // Stopping the first landing means that a current move of 0 afterwards can only come from the
  // refused start.
  m_xHost.m_xController.StopMoveQuietly();
  m_xHost.m_xController.HandleMessage(shortStart);
  EXPECT_EQ(m_xHost.Current(), 0u) << "a landing without its animations does not start";
}

TEST_F(BH_MovesTest, TheProbeNeverBecomesCurrent) {
  new BH_Move_Human_Probe(&m_xHost.m_xController);
  m_xBus.m_xControllers.erase(kClient);
  m_xBus.SendAs(kHost, kKovanMsgStartMove, kBHMoveProbe, 0);
  EXPECT_EQ(m_xHost.Current(), 0u);
}

TEST_F(BH_MovesTest, SetAnimationsWithTwoZerosLeavesAMoveWithoutAnimation) {
  m_xHost.m_pxA->SetAnimations(0, 0);
  EXPECT_FALSE(m_xHost.m_pxA->HasAnimationObject());
  // One animation other than 0 is enough to make the object, and two zeros afterwards must take it
  // away again, not just leave it unmade.
  m_xHost.m_pxA->SetAnimations(0x5, 0);
  EXPECT_TRUE(m_xHost.m_pxA->HasAnimationObject());
  m_xHost.m_pxA->SetAnimations(0, 0);
  EXPECT_FALSE(m_xHost.m_pxA->HasAnimationObject());
}

}  // namespace
