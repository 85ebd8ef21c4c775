// The moves of the program's characters: a move message to an actor reaches its client
// object's controller through the session, the chain's end comes back as 164, and the
// host refuses what a client machine may not send about moves and falls.
#include <cstring>

#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_ActorSenderChecks.h"
#include "game/characters/BH_StanceGraph.h"
#include "game/characters/moves/BH_GeneralMoves.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_MoveMessageLink.h"
#include "tests/game/BH_ActorTestSupport.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "game/characters/BH_ActorBody.h"
#include "tools/characters/Kovan_HumanRecordWriter.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/characters/Kovan_AgentRecordWriter.h"
#include "game/characters/BH_CharacterClient.h"
#include "tests/anim/Kovan_AnimTestSupport.h"
#include "tools/characters/Kovan_CharacterPropertyWriter.h"
#include "tools/chunks/Kovan_GameAgentRecordWriter.h"

namespace {

// The checks on printed lines spell this guid out as 100020, so changing it means changing those
// strings too. Tests that need a second character take kGuid + 1.
constexpr uint32_t kGuid = 100020;
// The entity chunk, the agent block and every Send use this same type value, so a message and the
// character it is meant for agree on it.
constexpr uint16_t kSoldier = 0x8032;

class CharacterMovesTest : public BH_ObjectsTest {
 protected:
  // The link goes in only after the base fixture is up, and the sender check's count is reset so
  // that refusals counted by an earlier test do not carry over into this one.
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    BH_MoveMessageLink_Install();
    BH_ActorSenderCheck_ResetCount();
  }
  // Undoes the set-up in reverse. The player query is a function pointer held outside the fixture,
  // so it is cleared here in every case; otherwise the answers one test installed would still
  // steer the next.
  void TearDown() override {
    BH_ActorSenderCheck_SetPlayerQuery(nullptr);
    BH_MoveMessageLink_Remove();
    BH_ObjectsTest::TearDown();
  }
  // Writes one human record into a chunk, loads it and looks the actor up again by guid. The
  // result is whatever the lookup gives, so callers check it for null before using it. The
  // defaults make an actor with no player, no agent and resource 0.
  static BH_Actor* Place(uint32_t guid, uint32_t player = kBHNoPlayer, bool agent = false,
                         uint32_t resource = 0) {
    Kovan_CharacterRecordDesc record;
    record.m_xActor.m_xServer = BH_Test_ServerRecord(0.0f, 100.0f);
    record.m_xActor.m_xServer.m_xPhysics.m_xEntity.m_uSetHash = resource;
    // The object flag and the agent block are set together, so a record never announces an agent
    // without carrying one.
    if (agent) {
      record.m_xActor.m_xServer.m_xPhysics.m_uObjectFlags |= kKovanObjHasAgent;
      record.m_xActor.m_xServer.m_xPhysics.m_xAgentBlock =
          Kovan_TypesAgentRecord_Write(kSoldier, Kovan_AgentRecord_Write({6, 0, {{100, 1, 3, {}}}}));
    }
    // Only a real player value sets the flag, so flag and value always appear as a pair. The
    // sender test passes 1001 here to make the actor one that a client machine steers.
    if (player != kBHNoPlayer) {
      record.m_xActor.m_uActorFlags |= kBHActorPlayerControlled;
      record.m_xActor.m_uPlayerValue = player;
    }
    Kovan_ChunkWriter chunks;
    Kovan_EntityChunk_Add(chunks, 0, guid, kSoldier, Kovan_BasicHumanRecord_Write(Kovan_HumanRecordDesc{.m_xCharacter = record}, 0));
    Load(chunks.Finish());
    return BH_ServerActor_Find(guid);
  }
  // Builds a start payload from the encoded head and three words. The default animation gives
  // 0x1234, 0x5678 and 0; any other value is written twice before the 0, so both words name the
  // animation the caller has loaded.
  static Kovan_Bytes HeldAnimationStart(uint32_t animation = 0x1234u) {
    Kovan_MoveMessage head;
    head.m_uMove = kBHMovePlayAnimationHeld;
    uint8_t bytes[kKovanMovePayloadBytes];
    head.Encode(bytes);
    Kovan_Bytes payload(bytes, bytes + sizeof(bytes));
    for (uint32_t word : {animation, animation == 0x1234u ? 0x5678u : animation, 0u}) {
      // The low byte goes first, whatever the machine's own byte order: 0x1234 becomes 34 12 00
      // 00.
      for (int i = 0; i < 4; ++i) payload.push_back(static_cast<uint8_t>(word >> (8 * i)));
    }
    return payload;
  }
};

// A move that places the character itself (the engine's position-blend kind).
constexpr uint32_t kPlacingMove = 0x7e57a001;
// The constructor is what ties this move to a controller, under the hash kPlacingMove. A start
// message with that hash can then make it the current move.
class PlacingMove : public BH_Move_Human {
 public:
  explicit PlacingMove(BH_MotionController* controller) : BH_Move_Human(controller, kPlacingMove) {
    // The blend is handed over by address, so it is a member and lives exactly as long as the
    // move. The constructor's body runs after the members are built, so the blend is complete by
    // this point.
    AttachPositionBlend(&m_xPlace);
  }
  // The move never ends by itself, which leaves the stop message as what ends it in the test.
  bool IsFinished() const override { return false; }

 private:
  Kovan_MovePositionBlend m_xPlace;
};

// Encodes a head with nothing after it. That is enough for the placing move and for stops, while
// the attached move's start has to append its own data.
Kovan_Bytes MoveMessage(uint32_t move) {
  Kovan_MoveMessage head;
  head.m_uMove = move;
  uint8_t bytes[kKovanMovePayloadBytes];
  head.Encode(bytes);
  return Kovan_Bytes(bytes, bytes + sizeof(bytes));
}

// Gives 0 when no move runs, which is why the tests compare with 0u to see that a move has ended.
// The client must already have its moves, since they are used without a check.
uint32_t CurrentMove(const BH_ActorClient* client) {
  const Kovan_Move* move = client->GetMoves()->GetController().GetCurrentMove();
  return move != nullptr ? move->GetNameHash() : 0;
}

TEST_F(CharacterMovesTest, AMoveSentToTheActorRunsOnItsClientAndItsEndIsReported) {
  ASSERT_TRUE(BH_MoveMessageLink_IsInstalled());
  ASSERT_NE(Place(kGuid), nullptr);
  Frames(2);
  BH_ActorClient* client = BH_ClientActor_Find(kGuid);
  ASSERT_NE(client, nullptr);
  ASSERT_NE(client->GetMoves(), nullptr);
  Send(kKovanMsgStartMove, kGuid, kGuid, kSoldier, HeldAnimationStart());
  // The test runs no frame of its own between the send and this check, so the move must already be
  // current when Send returns.
  EXPECT_EQ(CurrentMove(client), kBHMovePlayAnimationHeld);
  // Without a skinned model the animation cannot start, so the move ends in its update.
  testing::internal::CaptureStdout();
  Frames(1);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(CurrentMove(client), 0u);
  // The chain was a single move long, so the move it began with and the move that ended print the
  // same hash.
  EXPECT_NE(printed.find("characters: moves of 100020 ended (chain 0x56D90ADA, ended 0x56D90ADA)"),
            std::string::npos)
      << printed;
}

// A character whose held animation plays on its skin when the level goes: the moves end
// before the skin's instance they play on is freed.
TEST_F(CharacterMovesTest, ACharacterPlayingAnAnimationOnItsSkinGoesWithoutTouchingTheFreedSkin) {
  // The registry is shared between tests, so it is emptied before the rig and "Swing" are loaded
  // and again at the end.
  Kovan_Animation_GetRegistry().Clear();
  Kovan_Test_LoadRigAnd({Kovan_Test_Motion("Swing")});
  constexpr uint32_t kResource = 0x6162;
  Kovan_CharacterSkinDesc skin;
  skin.m_auModels[0] = Kovan_Hash_NameNoCase("Rig");
  BH_Test_LoadProperties({Kovan_CharacterProperties_Skin(kResource, skin)});
  // The record carries the same hash the skin's property set was loaded under, so BindResource has
  // a set to find.
  BH_Actor* character = Place(kGuid, kBHNoPlayer, false, kResource);
  ASSERT_NE(character, nullptr);
  character->BindResource();
  Kovan_Entity_PostLoadAll();
  Frames(2);
  BH_CharacterClient* client = BH_ClientCharacter_Find(kGuid);
  ASSERT_NE(client, nullptr);
  ASSERT_NE(client->GetAnimatedInstance(), nullptr);
  // "Swing" was loaded above, so unlike in the test before, the move outlasts the next frame.
  Send(kKovanMsgStartMove, kGuid, kGuid, kSoldier, HeldAnimationStart(Kovan_Hash_NameNoCase("Swing")));
  Frames(1);
  ASSERT_EQ(CurrentMove(client), kBHMovePlayAnimationHeld) << "the animation plays on the skin";
  // The entities go while the move is still current, which is the order of teardown this test is
  // about.
  Kovan_Entity_DestroyAll();
  EXPECT_EQ(BH_ClientCharacter_Find(kGuid), nullptr);
  Kovan_Animation_GetRegistry().Clear();
}

// The four base stances and no changes between them.
class BaseStances : public BH_StanceGraph {
 public:
  using BH_StanceGraph::BH_StanceGraph;
  // Answering null for every pair means no change between stances has an edge, so the graph's
  // handling of the move is seen on its own.
  const BH_StanceEdge* GetEdge(uint32_t, uint32_t) const override { return nullptr; }
  const BH_StanceAnimation* GetStanceAnimation(uint32_t) const override { return nullptr; }
  uint32_t GetStanceCount() const override { return 4; }
};

TEST_F(CharacterMovesTest, AMoveThatPlacesTheCharacterHoldsTheAgentsBodyKinematicUntilItStops) {
  struct Case {
    const char* what;
    bool agent;
    bool held;
  };
  const Case cases[] = {{"an actor with an agent here: its body", true, true},
                        {"without an agent: no body to hold", false, false}};
  uint32_t guid = kGuid;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BH_Actor* actor = Place(guid, kBHNoPlayer, c.agent);
    ASSERT_NE(actor, nullptr);
    Frames(2);
    BH_ActorClient* client = BH_ClientActor_Find(guid);
    ASSERT_NE(client, nullptr);
    // The move is added to the client's controller, while the body it should hold belongs to the
    // server's actor.
    new PlacingMove(&client->GetMoves()->GetController());
    BH_ActorBody* body = actor->GetActorBody();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->GetObject(), nullptr);
    const int32_t before = body->GetObject()->GetMotionType();
    // The body must not start out kinematic, or being held and being given back would look the
    // same.
    ASSERT_NE(before, kKovanMotionKinematic);
    Send(kKovanMsgStartMove, guid, guid, kSoldier, MoveMessage(kPlacingMove));
    ASSERT_EQ(CurrentMove(client), kPlacingMove);
    // Comparing the two booleans covers both rows: with an agent the body must be kinematic,
    // without one it must not be.
    EXPECT_EQ(body->GetObject()->GetMotionType() == kKovanMotionKinematic, c.held);
    Send(kKovanMsgStopMove, guid, guid, kSoldier, MoveMessage(kPlacingMove));
    EXPECT_EQ(CurrentMove(client), 0u);
    EXPECT_EQ(body->GetObject()->GetMotionType(), before) << "given back when the move stops";
    // Each case places its own entity, 100020 and then 100021.
    ++guid;
  }
}

TEST_F(CharacterMovesTest, AnAttachedCharacterFollowsItsEntityUntilTheEntityHasNoHealth) {
  ASSERT_NE(Place(kGuid), nullptr);
  ASSERT_NE(Place(kGuid + 1), nullptr);
  Frames(2);
  BH_ActorClient* rider = BH_ClientActor_Find(kGuid);
  BH_ActorClient* carrier = BH_ClientActor_Find(kGuid + 1);
  ASSERT_NE(rider, nullptr);
  ASSERT_NE(carrier, nullptr);
  Kovan_Bytes start = MoveMessage(kBHMoveAttached);
  Kovan_ByteWriter rest;
  // The tail is 32 bytes: the carrier's guid, the offset 1, 0, 2, and then 0, 0, 0, 1, which read
  // as a quaternion turns nothing. That is why the checks below simply add 1 to x and 2 to z.
  rest.U32(kGuid + 1).F32(1.0f).F32(0.0f).F32(2.0f).F32(0.0f).F32(0.0f).F32(0.0f).F32(1.0f);
  const Kovan_Bytes tail = rest.Bytes();
  start.insert(start.end(), tail.begin(), tail.end());
  ASSERT_EQ(start.size(), kBHAttachedPayloadBytes);
  // The payload one byte short goes first, while the rider has no move, so a 0 afterwards can only
  // mean the start was refused.
  Send(kKovanMsgStartMove, kGuid, kGuid, kSoldier, Kovan_Bytes(start.begin(), start.end() - 1));
  EXPECT_EQ(CurrentMove(rider), 0u) << "a payload short of its offset is refused";
  Send(kKovanMsgStartMove, kGuid, kGuid, kSoldier, start);
  ASSERT_EQ(CurrentMove(rider), kBHMoveAttached);
  Frames(1);
  const Kovan_Vector3 at = rider->GetMoves()->GetController().GetPosition();
  const Kovan_Vector3 carried = carrier->GetLatestPosition();
  EXPECT_FLOAT_EQ(at.x, carried.x + 1.0f);
  EXPECT_FLOAT_EQ(at.z, carried.z + 2.0f);
  Frames(1);
  EXPECT_EQ(CurrentMove(rider), kBHMoveAttached) << "it holds while the entity lives";
  // The health is taken from the carrier's client object, and one frame is enough for the rider's
  // move to notice.
  carrier->SetHealthValue(0.0f);
  testing::internal::CaptureStdout();
  Frames(1);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(CurrentMove(rider), 0u);
  EXPECT_NE(printed.find("characters: moves of 100020 ended (chain 0x686B8AFE, ended 0x686B8AFE)"), std::string::npos)
      << printed;
}

TEST_F(CharacterMovesTest, AMoveStartedThroughTheStanceGraphHoldsItInMoveUntilTheClientReportsItsEnd) {
  BH_Actor* actor = Place(kGuid);
  ASSERT_NE(actor, nullptr);
  // The graph is replaced before any frame runs, so the move below goes through a graph with no
  // edges.
  actor->SetStanceGraph(std::make_unique<BaseStances>(actor->GetStanceOwner()));
  Frames(2);
  BH_ActorClient* client = BH_ClientActor_Find(kGuid);
  ASSERT_NE(client, nullptr);
  const Kovan_Bytes start = HeldAnimationStart();
  // The last argument is the stance the graph is in once the end has been reported. With no skin
  // to play on, the client's move ends by itself.
  actor->GetStanceGraph()->StartMove(start.data(), static_cast<uint32_t>(start.size()), kBHStanceIdle);
  EXPECT_EQ(actor->GetStanceGraph()->GetCurrentStance(), kBHStanceInMove);
  EXPECT_EQ(CurrentMove(client), kBHMovePlayAnimationHeld);
  testing::internal::CaptureStdout();
  Frames(2);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(actor->GetStanceGraph()->GetCurrentStance(), kBHStanceIdle);
  EXPECT_EQ(actor->GetStanceGraph()->GetPendingMove(), 0u);
}

// Only machine 2 with player 1001 matches, so machine 3 steers nobody and an actor without a
// player is steered by no client.
bool MachineTwoHasPlayer1001(int32_t machine, uint32_t player) { return machine == 2 && player == 1001; }

// The default type makes the record a fall; passing another type, such as 0x1111, gives damage the
// fall rule does not cover.
Kovan_Bytes Landing(uint32_t attacker, uint32_t victim, uint32_t type = kBHDamageLanding) {
  BH_DamageRecord record;
  record.m_uType = type;
  record.m_uAttacker = attacker;
  record.m_uTarget = victim;
  record.m_fAmount = 30.0f;
  Kovan_Bytes payload(kBHDamagePayloadBytes, 0);
  record.ToPayload(payload.data());
  return payload;
}

TEST_F(CharacterMovesTest, AClientMachineMayNotStartMovesUnlessCurrentNorHurtOthersByFalls) {
  BH_ActorSenderCheck_SetPlayerQuery(MachineTwoHasPlayer1001);
  ASSERT_NE(Place(kGuid, 1001), nullptr);
  ASSERT_NE(Place(kGuid + 1), nullptr);
  const Kovan_Bytes move = HeldAnimationStart();
  Kovan_Bytes echo = move;
  // The echo flag sits in byte 4 of the encoded head; the rest of the payload equals the plain
  // start.
  echo[4] |= kKovanMoveEcho;
  const Kovan_Bytes own = Landing(kGuid, kGuid), other = Landing(kGuid + 1, kGuid + 1),
                    mixed = Landing(kGuid + 1, kGuid), shot = Landing(kGuid, kGuid + 1, 0x1111);
  // Machine 0 is the host, and the last column says whether the message is let through. For a
  // fall, attacker and victim must both be the sender's own character: the mixed record is refused
  // to machine 2 although it steers the victim.
  BH_Test_CheckSenders({
      {"start unless current from the host", kBHMsgStartMoveUnlessCurrent, kGuid, &move, 0, true},
      {"start unless current from a client", kBHMsgStartMoveUnlessCurrent, kGuid, &move, 2, false},
      {"a start from the steering machine", kKovanMsgStartMove, kGuid, &move, 2, true},
      {"a start from another machine", kKovanMsgStartMove, kGuid, &move, 3, false},
      {"a stop for an actor no client steers", kKovanMsgStopMove, kGuid + 1, &move, 2, false},
      {"another machine's announcement", kKovanMsgStartMove, kGuid, &echo, 3, false},
      {"a chain's end from any machine", kKovanMsgMovesEnded, kGuid, &move, 3, true},
      {"a fall of its own character", kBHMsgDamageRequest, kGuid, &own, 2, true},
      {"a fall of a character it does not steer", kBHMsgDamageRequest, kGuid + 1, &other, 2, false},
      {"a fall caused by another", kBHMsgDamageRequest, kGuid, &mixed, 2, false},
      {"a fall from another machine", kBHMsgDamageRequest, kGuid, &own, 3, false},
      {"other damage is the objects' to judge", kBHMsgDamageRequest, kGuid + 1, &shot, 2, true},
  });
}

}  // namespace
