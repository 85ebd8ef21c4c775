// A finishing move asked for on one machine and decided on another, in one process: the
// session is turned between the player's client machine and the host, and what either
// puts on the wire is kept and handed to the other as the network would, naming the
// machine it came from. The player on machine 1 steers the attacker; machine 2 has a
// player of its own. The host shows the characters too (their twins made by its own
// announcements, on the two-bone rig), so its twins play the move it sends them and its
// victim's twin tells the host's server of the death, as on a listen host.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_CharacterSkin.h"
#include "game/characters/BH_HumanKillMoves.h"
#include "game/characters/BH_KillMoveRecord.h"
#include "game/characters/moves/BH_KillMoves.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_MoveMessageLink.h"
#include "tests/anim/Kovan_AnimTestSupport.h"
#include "tests/game/BH_HumanTestSupport.h"
#include "tests/game/BH_WireTestSupport.h"
#include "tools/anim/Kovan_AnimChunkWriter.h"
#include "tools/characters/Kovan_KillMoveWriter.h"

namespace {

constexpr uint32_t kAttacker = 105920;
constexpr uint32_t kFoe = 105921;
constexpr uint32_t kSecondFoe = 105922;
constexpr uint32_t kFarFoe = 105923;
constexpr uint32_t kOurs = 1, kTheirs = 2;
constexpr int32_t kPlayersMachine = 1, kOtherMachine = 2;

// What one machine put on the wire: the machine it is for, and the message.
struct Wired {
  int32_t machine;
  uint16_t id;
  uint32_t source;
  std::vector<uint8_t> payload;
};
std::vector<Wired> g_axWire;

const Kovan_NetMessagingFunctions kWire = [] {
  Kovan_NetMessagingFunctions wire{};
  wire.AddToSendQueue = [](int32_t machine, Kovan_Message* message) {
    g_axWire.push_back({machine, message->m_uId, message->m_uSource,
                        std::vector<uint8_t>(message->m_pPayload, message->m_pPayload + message->m_uLength)});
  };
  return wire;
}();

// What went on the wire of that id since the last look, taken off it.
std::vector<Wired> Take(uint16_t id) {
  std::vector<Wired> taken;
  for (const Wired& wired : g_axWire) {
    if (wired.id == id) taken.push_back(wired);
  }
  g_axWire.clear();
  return taken;
}

bool Keep(Kovan_Message*) { return true; }

// Two definitions from behind, the heavier one preferred while both are unused.
Kovan_KillMoveDesc FromBehind(const char* name, int32_t priority, uint32_t attacker, uint32_t target) {
  Kovan_KillMoveDesc move;
  move.m_sName = name;
  move.m_uMoveType = 2;
  move.m_uAttackerAnimation = attacker;
  move.m_uTargetAnimation = target;
  move.m_auCameraPaths = {0xCA11};
  move.m_iPriority = priority;
  move.m_bHasPriority = true;
  return move;
}
// Only the heavier move's victim has an animation of the rig: two seconds, its kill event
// half way. The other sides have none and are over in their first frame.
const uint32_t kFall = Kovan_Hash_NameNoCase("Exchange.Fall");
constexpr uint32_t kHeavyStrike = 0xA0, kSwiftStrike = 0xB0, kSwiftFall = 0xB1;
constexpr uint32_t kBody = 0x6161;

class KillMoveExchangeTest : public BH_HumanTest {
 protected:
  void SetUp() override {
    BH_HumanTest::SetUp();
    g_axWire.clear();
    Kovan_Net_SetMessagingFunctions(&kWire);
    m_xRules.IsMultiplayer = [] { return false; };
    BH_ActorRules_Set(&m_xRules);
    BH_KillMoves_ResetUsage();
    BH_Test_LoadProperties(
        {Kovan_KillMoveWriter_Category({FromBehind("Exchange.Heavy", 5, kHeavyStrike, kFall),
                                        FromBehind("Exchange.Swift", 1, kSwiftStrike, kSwiftFall)})});
    LoadBody();
    BH_MoveMessageLink_Install();  // as the engine's hooks do: the victim tells its server
    HostTurn();
  }
  void TearDown() override {
    BH_MoveMessageLink_Remove();
    Kovan_Entity_DestroyAll();
    Kovan_Animation_GetRegistry().Clear();
    BH_KillMoves_ResetUsage();
    Kovan_Net_SessionEnd();
    Kovan_Net_SetMessagingFunctions(nullptr);
    g_axWire.clear();
    BH_HumanTest::TearDown();
  }

  // Every human's body: the two-bone rig, and the victim's animation.
  static void LoadBody() {
    Kovan_Animation_GetRegistry().Clear();
    Kovan_Test_LoadRigAnd({});
    Kovan_Animation_Template fall = Kovan_Test_Motion("Exchange.Fall");
    fall.m_axFlagRanges = {{kBHKillMoveEventKill, 0.5f, 0.55f}};
    fall.PackTracks();
    Kovan_ChunkWriter chunks;
    Kovan_AnimWriter_AddHcan(chunks, fall);
    for (bool answer : Kovan_Test_FeedChunks(chunks)) ASSERT_TRUE(answer);
    Kovan_PropertySetDesc body;
    body.m_uSetHash = kBody;
    body.m_axEntries = {Kovan_PropertyEntry_Make(
        kBHSkinModelKey, Kovan_PropertyVariant::FromHash(Kovan_Hash_NameNoCase("Rig")))};
    Kovan_PropertyCategoryDesc category;
    category.m_uHash = kBHActorCategory;
    category.m_axSets = {body};
    BH_Test_LoadProperties({category});
  }
  // The host's turn: a listen host whose machines 1 and 2 have a player each.
  void HostTurn() {
    StartSession(true, 1, 3);
    for (int32_t machine = 1; machine <= kOtherMachine; ++machine) {
      const int32_t added = Kovan_Net_AddMachine(1);
      ASSERT_EQ(added, machine);
      m_auPlayers[machine] = Kovan_Net_NextGuid(true);
      Kovan_Net_AddPlayerToMachine(m_auPlayers[machine], added);
    }
  }
  // The player's machine's turn: a client of the host.
  static void ClientTurn() {
    ASSERT_TRUE(Kovan_Net_SessionStart(bh_wire::Settings(false, nullptr, Keep, 1)));
  }

  // A human on the host, at `at` facing +z, and the twin its announcement makes here; the
  // attacker is the player's.
  BH_HumanClient* Human(uint32_t guid, const Kovan_Vector3& at, uint32_t allegiance) {
    Kovan_HumanRecordDesc record = Record();
    record.m_xCharacter.m_xActor.m_iAllegiance = static_cast<int32_t>(allegiance);
    record.m_xCharacter.m_xActor.m_xServer.m_xPhysics.m_xEntity.m_uSetHash = kBody;
    BH_TestHuman* human = Make<BH_TestHuman>(guid, Kovan_HumanRecord_Write(record));
    human->BindResource();
    human->SetTransform(at, Kovan_Matrix33::Identity(), false);
    if (guid == kAttacker) human->SetControllingPlayer(m_auPlayers[kPlayersMachine]);
    Kovan_Entity_PostLoadAll();
    Frames(2);
    g_axWire.clear();
    return BH_ClientHuman_Find(guid);
  }
  static BH_Human* Server(uint32_t guid) { return BH_ServerHuman_Find(guid); }
  static uint32_t Playing(const BH_HumanClient& twin) {
    const Kovan_Move* move = twin.GetMoves()->GetController().GetCurrentMove();
    return move != nullptr ? move->GetNameHash() : 0;
  }

  // On the player's machine: the perform message to its character, and the request that
  // puts on the wire.
  static std::vector<Wired> PlayerAsks(BH_HumanClient& player) {
    ClientTurn();
    Kovan_Message perform{};
    perform.m_uId = kBHMsgKillMovePerform;
    perform.m_uSource = perform.m_uDestination = player.GetGuid();
    player.HandleMessage(&perform);
    return Take(kBHMsgKillMoveRequest);
  }
  // On the host: a request as it arrives from `machine`, and the starts it puts on the wire.
  std::vector<Wired> HostTakes(const std::vector<uint8_t>& request, int32_t machine) {
    HostTurn();
    Send(kBHMsgKillMoveRequest, kAttacker, kAttacker, kBHTypeHuman, request, machine);
    return Take(kBHMsgKillMoveStart);
  }

  // Single-player rules: the allegiances decide who is hostile.
  BH_ActorRules m_xRules{};
  uint32_t m_auPlayers[3] = {};
};

// Two foes finished in turn by the player 2 m behind each: the player's machine asks with
// a 40-byte request naming the foe behind which it stands; the host, taking it from the
// machine that steers the attacker, sends each character's 64-byte start to every other
// machine and plays it here, the heavier move first and the unused one next time. The
// victim's side tells the host of its death at its animation's kill event, or at its
// end without one, after which the host lets go of the move and the attacker can be hurt
// again.
TEST_F(KillMoveExchangeTest, ThePlayersMachineAsksAndTheHostFinishesEachFoeOnBothMachines) {
  BH_HumanClient* player = Human(kAttacker, {0.0f, 0.0f, -2.0f}, kOurs);
  struct Round {
    uint32_t foe;
    float x;
    uint32_t strike, fall;
  };
  for (const Round& round :
       {Round{kFoe, 0.0f, kHeavyStrike, kFall}, Round{kSecondFoe, 3.0f, kSwiftStrike, kSwiftFall}}) {
    SCOPED_TRACE(round.foe);
    BH_HumanClient* foe = Human(round.foe, {round.x, 0.0f, 0.0f}, kTheirs);
    player->ResetWithVelocity({round.x, 0.0f, -2.0f}, Kovan_Quaternion{}, {}, 0.0f);
    Server(kAttacker)->SetTransform({round.x, 0.0f, -2.0f}, Kovan_Matrix33::Identity(), false);

    const BH_KillMoveTarget found = BH_KillMoves_FindTarget(*player);
    EXPECT_EQ(found.m_uGuid, round.foe) << "the foe 2 m ahead";
    EXPECT_EQ(found.m_iCode, kBHKillMovePassed);
    const std::vector<Wired> asked = PlayerAsks(*player);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].machine, 0) << "for the host";
    BH_KillMoveRequest request;
    ASSERT_TRUE(BH_KillMoveRequest_Read(asked[0].payload.data(),
                                        static_cast<uint32_t>(asked[0].payload.size()), &request));
    EXPECT_EQ(request.m_uTarget, round.foe);
    EXPECT_EQ(request.m_uMoveType, 2u) << "from behind";
    EXPECT_EQ(request.m_uCategory, 0u);

    const std::vector<Wired> starts = HostTakes(asked[0].payload, kPlayersMachine);
    std::vector<std::pair<int32_t, uint32_t>> receivers;
    for (const Wired& start : starts) receivers.emplace_back(start.machine, start.source);
    std::sort(receivers.begin(), receivers.end());
    EXPECT_EQ(receivers, (std::vector<std::pair<int32_t, uint32_t>>{{kPlayersMachine, kAttacker},
                                                                    {kPlayersMachine, round.foe},
                                                                    {kOtherMachine, kAttacker},
                                                                    {kOtherMachine, round.foe}}))
        << "each character's start for each other machine";
    for (const Wired& start : starts) {
      BH_KillMoveStart read;
      ASSERT_TRUE(
          BH_KillMoveStart_Read(start.payload.data(), static_cast<uint32_t>(start.payload.size()), &read));
      const bool victim = start.source == round.foe;
      EXPECT_TRUE(victim || start.source == kAttacker);
      EXPECT_EQ(read.m_uMove, victim ? kBHMoveKillMoveVictim : kBHMoveKillMoveAttacker);
      EXPECT_EQ(read.m_uAnimation, victim ? round.fall : round.strike) << "the move tried first";
      EXPECT_EQ(read.m_uAttacker, kAttacker);
    }
    EXPECT_EQ(Playing(*player), kBHMoveKillMoveAttacker) << "the host's twins play it too";
    EXPECT_EQ(Playing(*foe), kBHMoveKillMoveVictim);
    ASSERT_NE(Server(kAttacker)->GetKillMove(), nullptr);
    EXPECT_EQ(Server(kAttacker)->GetKillMove()->GetTarget(), round.foe);
    EXPECT_EQ(Server(kAttacker)->GetObjectFlags() & kKovanObjDestructible, 0u) << "not hurt while it plays";

    const bool killEvent = round.fall == kFall;
    if (killEvent) {
      Frames(40);  // 0.8 s in
      EXPECT_GT(Server(round.foe)->GetHealth(), 0.0f) << "before its kill event";
      EXPECT_EQ(Playing(*foe), kBHMoveKillMoveVictim);
      EXPECT_NE(Server(kAttacker)->GetKillMove(), nullptr) << "the victim still plays its side";
    }
    Frames(15);  // 1.1 s in, the fall's end 0.9 s away
    EXPECT_LE(Server(round.foe)->GetHealth(), 0.0f) << "the victim's side killed it";
    EXPECT_EQ(Server(kAttacker)->GetKillMove(), nullptr) << "the move is over on both sides";
    EXPECT_NE(Server(kAttacker)->GetObjectFlags() & kKovanObjDestructible, 0u);
  }
  EXPECT_EQ(BH_KillMoves_TimesUsed(Kovan_Hash_NameNoCase("Exchange.Heavy")), 1);
  EXPECT_EQ(BH_KillMoves_TimesUsed(Kovan_Hash_NameNoCase("Exchange.Swift")), 1);
}

// A foe exactly at the reach is no target, and the player's machine asks nothing; the
// search's code is the last one a human examined earned, one passed over at the reach
// earning none.
TEST_F(KillMoveExchangeTest, AFoeExactlyAtTheReachIsNotAskedForAndTheSearchKeepsTheLastCode) {
  struct Case {
    const char* what;
    uint32_t allegiance;
    float health;
    uint32_t mark;  // a finishing move it plays
    int32_t code;
  };
  const Case cases[] = {
      {"a foe", kTheirs, 100.0f, 0, kBHKillMovePassed},
      {"a friend", kOurs, 100.0f, 0, kBHKillMoveBlockedByAllegiance},
      {"a dead foe", kTheirs, 0.0f, 0, kBHKillMoveInvalidActor},
      {"a foe finishing another", kTheirs, 100.0f, kBHClientKillMoveAttacker, kBHKillMoveBlockedByAction},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BH_HumanClient* player = Human(kAttacker, {0.0f, 0.0f, -2.0f}, kOurs);
    BH_HumanClient* near = Human(kFoe, {0.0f, 0.0f, 0.0f}, c.allegiance);
    Human(kFarFoe, {0.0f, 0.0f, 3.0f}, kTheirs);  // exactly 5 m from the player
    Server(kFoe)->SetHealth(c.health);
    Frames(2);
    near->SetStateFlags(near->GetStateFlags() | c.mark);
    const BH_KillMoveTarget found = BH_KillMoves_FindTarget(*player);
    EXPECT_EQ(found.m_iCode, c.code);
    const bool targeted = c.code == kBHKillMovePassed;
    EXPECT_EQ(found.m_uGuid, targeted ? kFoe : 999u);
    EXPECT_EQ(PlayerAsks(*player).size(), targeted ? 1u : 0u);
    Kovan_Entity_DestroyAll();
    HostTurn();
  }
}

// The host starts nothing for a request from a machine that does not steer the attacker,
// nor for one naming a foe 20 m from it, nor for one of the wrong length, and leaves the
// foe where it is.
TEST_F(KillMoveExchangeTest, TheHostRefusesAnotherMachinesRequestAFarTargetAndAWrongLength) {
  BH_HumanClient* player = Human(kAttacker, {0.0f, 0.0f, -2.0f}, kOurs);
  Human(kFoe, {0.0f, 0.0f, 0.0f}, kTheirs);
  Human(kFarFoe, {20.0f, 0.0f, 0.0f}, kTheirs);
  const std::vector<Wired> asked = PlayerAsks(*player);
  ASSERT_EQ(asked.size(), 1u);
  Kovan_KillMoveRequestDesc far;
  far.m_uTarget = kFarFoe;
  far.m_afPosition[0] = 20.0f;
  struct Case {
    const char* what;
    std::vector<uint8_t> request;
    int32_t machine;
    uint32_t target;
  };
  std::vector<uint8_t> longer = asked[0].payload;
  longer.push_back(0);
  const Case cases[] = {{"forged on another machine", asked[0].payload, kOtherMachine, kFoe},
                        {"a foe 20 m away", Kovan_KillMoveRequest_Write(far), kPlayersMachine, kFarFoe},
                        {"a byte longer", longer, kPlayersMachine, kFoe}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Kovan_Vector3 before = Server(c.target)->GetPosition();
    EXPECT_TRUE(HostTakes(c.request, c.machine).empty());
    EXPECT_EQ(Server(kAttacker)->GetKillMove(), nullptr);
    EXPECT_EQ(Playing(*player), 0u);
    EXPECT_FLOAT_EQ((Server(c.target)->GetPosition() - before).Length(), 0.0f);
    EXPECT_GT(Server(c.target)->GetHealth(), 0.0f);
  }
}

}  // namespace
