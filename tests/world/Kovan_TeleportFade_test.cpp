/*
 * Checks the teleport fade and the teleporter entity against movers that only note down what they
 * were asked to move. The first fixture feeds hand-built payloads to the fade and steps it, so
 * state and overlay colour can be read between two steps. The second builds a target and a
 * teleporter from records, sends the teleporter messages and reads what reaches the client
 * callback. Both share the Moves() list and one set of movers, so each SetUp clears the list and
 * installs the recorder.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/types/Kovan_TeleportEntities.h"
#include "engine/world/types/Kovan_TeleportFade.h"
#include "tests/world/Kovan_LevelLogicTestSupport.h"
#include "tests/world/Kovan_WorldTestSupport.h"
#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_LogicRecordWriter.h"

namespace {

constexpr uint32_t kObject = 100500;

struct Move {
  uint32_t guid;
  float x;
};

std::vector<Move>& Moves() {
  static std::vector<Move> moves;
  return moves;
}

bool RecordMove(uint32_t guid, const Kovan_Vector3& position, const Kovan_Quaternion&) {
  Moves().push_back({guid, position.x});
  return true;
}

const Kovan_TeleportMovers kRecordingMovers{&RecordMove, &RecordMove};

// Eleven words of four bytes: the mask is word 0, the position words 1 to 3, the identity rotation
// words 4 to 7, the fade time word 8 and the colour word 10. The teleporter tests below read sent
// messages by the same indexes.
Kovan_Bytes Payload(uint32_t mask, float x, float fadeTime, uint32_t colour) {
  Kovan_ByteWriter out;
  out.U32(mask).F32(x).F32(0.0f).F32(0.0f).F32(0.0f).F32(0.0f).F32(0.0f).F32(1.0f);
  out.F32(fadeTime).F32(0.25f).U32(colour);
  return out.Bytes();
}

class Kovan_TeleportFadeTest : public Kovan_WorldTest {
 protected:
  void SetUp() override {
    Kovan_WorldTest::SetUp();
    Moves().clear();
    Kovan_TeleportFade_Reset();
    Kovan_TeleportFade_SetMovers(&kRecordingMovers);
    Kovan_TeleportFade_SetObject(0, kObject);
  }
  void TearDown() override {
    Kovan_TeleportFade_SetMovers(nullptr);
    Kovan_TeleportFade_Reset();
    Kovan_WorldTest::TearDown();
  }
  static int32_t Start(const Kovan_Bytes& payload) {
    return Kovan_TeleportFade_Start(payload.data(), static_cast<uint32_t>(payload.size()));
  }
};

TEST_F(Kovan_TeleportFadeTest, FadesOutMovesAndFadesBackInTheMessagesColour) {
  EXPECT_EQ(Kovan_TeleportFade_GetOverlayColour(), 0xFF000000u);
  EXPECT_FALSE(Kovan_TeleportFade_IsDrawn());
  EXPECT_EQ(Start(Payload(1, 7.0f, 0.5f, 0xFF0000FFu)), kKovanTeleportFadingOut);
  struct Frame {
    int32_t state;
    uint32_t alpha;
    size_t moves;
  };
  // Each step of 0.125 s is a quarter of the 0.5 s fade, so alpha changes by 63.75 and is rounded
  // to the nearest: 64, 128, 191, 255. An update changes the state once at most, so full cover
  // lasts three frames, and the fade in starts its own time after the move.
  const Frame frames[] = {
      {kKovanTeleportFadingOut, 0, 0},   {kKovanTeleportFadingOut, 64, 0},  {kKovanTeleportFadingOut, 128, 0},
      {kKovanTeleportFadingOut, 191, 0}, {kKovanTeleportFadingOut, 255, 0},  // the time is up
      {kKovanTeleportMoving, 255, 1},                                        // the move, covered
      {kKovanTeleportFadingIn, 255, 1},  {kKovanTeleportFadingIn, 191, 1},  {kKovanTeleportFadingIn, 128, 1},
      {kKovanTeleportFadingIn, 64, 1},   {kKovanTeleportFadingIn, 0, 1},    {kKovanTeleportIdle, 0, 1},
  };
  for (size_t i = 0; i < std::size(frames); ++i) {
    Kovan_TeleportFade_Update(i == 0 ? 0.0f : 0.125f);
    const uint32_t overlay = Kovan_TeleportFade_GetOverlayColour();
    EXPECT_EQ(Kovan_TeleportFade_GetState(), frames[i].state) << "frame " << i;
    EXPECT_EQ(overlay >> 24, frames[i].alpha) << "frame " << i;
    EXPECT_EQ(overlay & 0xFFFFFFu, 0x0000FFu) << "frame " << i;
    EXPECT_EQ(Moves().size(), frames[i].moves) << "frame " << i;
    // This request differs in target and colour, so the unchanged low bytes in the later frames
    // and the final x of 7 show that nothing of it was stored.
    if (i == 1) {
      EXPECT_EQ(Start(Payload(1, 9.0f, 0.5f, 0xFF00FF00u)), 0) << "a second request during the fade";
    }
  }
  ASSERT_EQ(Moves().size(), 1u);
  EXPECT_EQ(Moves()[0].guid, kObject);
  EXPECT_FLOAT_EQ(Moves()[0].x, 7.0f);
}

TEST_F(Kovan_TeleportFadeTest, ColourZeroMovesAtOnceWithNothingDrawnAndAClearMaskKeepsTheTarget) {
  // Colour 0 skips the fade although the payload asks for 0.5 s: one update of no length is enough
  // to reach the move.
  Start(Payload(1, 3.0f, 0.5f, 0));
  Kovan_TeleportFade_Update(0.0f);
  EXPECT_EQ(Kovan_TeleportFade_GetState(), kKovanTeleportMoving);
  EXPECT_FALSE(Kovan_TeleportFade_IsDrawn()) << "no visible fade";
  Kovan_TeleportFade_Update(0.1f);
  EXPECT_EQ(Kovan_TeleportFade_GetState(), kKovanTeleportIdle);
  // With mask 0 the 99 in the payload is ignored and the x of 3 from the earlier request is used
  // again.
  EXPECT_EQ(Start(Payload(0, 99.0f, 0.0f, 0)), kKovanTeleportMoving);
  Kovan_TeleportFade_Update(0.0f);
  ASSERT_EQ(Moves().size(), 2u);
  EXPECT_FLOAT_EQ(Moves()[1].x, 3.0f) << "the stored target";
}

TEST_F(Kovan_TeleportFadeTest, ShortPayloadsAndNoObjectMoveNothing) {
  const Kovan_Bytes payload = Payload(1, 3.0f, 0.0f, 0);
  EXPECT_EQ(Kovan_TeleportFade_Start(payload.data(), kKovanTeleportPayloadSize - 1), 0);
  Kovan_TeleportFade_SetObject(0, kKovanGuidNone);
  Start(payload);
  Kovan_TeleportFade_Update(0.0f);
  EXPECT_TRUE(Moves().empty());
}

// The game's hook is offered the host's move first; what it declines the movers make.
TEST_F(Kovan_TeleportFadeTest, TheGamesHookTakesTheHostsMoveBeforeTheMovers) {
  // Static, because a lambda that is to become a plain function pointer cannot capture a local.
  static std::vector<uint32_t> offered;
  struct Case {
    const char* what;
    Kovan_TeleportGameHook hook;
    size_t moverMoves;
  };
  const Case cases[] = {
      {"the hook takes it", [](uint32_t guid, const Kovan_Vector3&, const Kovan_Quaternion&) {
         offered.push_back(guid);
         return true;
       }, 0},
      {"the hook declines", [](uint32_t guid, const Kovan_Vector3&, const Kovan_Quaternion&) {
         offered.push_back(guid);
         return false;
       }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    offered.clear();
    Moves().clear();
    Kovan_Teleport_SetGameHook(c.hook);
    Start(Payload(1, 4.0f, 0.0f, 0));
    // The first update makes the move and the second lets the teleport finish before the next
    // case; the single entry in offered shows that the hook is asked once per teleport.
    Kovan_TeleportFade_Update(0.0f);
    Kovan_TeleportFade_Update(0.0f);
    EXPECT_EQ(offered, std::vector<uint32_t>{kObject});
    EXPECT_EQ(Moves().size(), c.moverMoves);
  }
  // The fixture has no call that sets the hook, so the test puts it back itself before other tests
  // run.
  Kovan_Teleport_SetGameHook(nullptr);
}

class Kovan_TeleporterTest : public Kovan_LevelLogicTest {
 protected:
  void SetUp() override {
    Kovan_LevelLogicTest::SetUp();
    Moves().clear();
    Kovan_TeleportFade_SetMovers(&kRecordingMovers);
    Kovan_TeleportTargetRecordDesc target;
    target.m_afPosition[0] = 12.0f;
    Create<Kovan_TeleportTargetEntity>(&Kovan_TeleportTargetEntity_Create, kTarget,
                                       Kovan_TeleportTargetRecord_Write(target));
  }
  void TearDown() override {
    Kovan_TeleportFade_SetMovers(nullptr);
    Kovan_LevelLogicTest::TearDown();
  }
  static Kovan_TeleporterEntity* MakeTeleporter(uint32_t flags, std::vector<uint32_t> destinations) {
    Kovan_TeleporterRecordDesc desc;
    desc.m_uFlags = flags;
    // Set whether or not the flags ask for a fade, so a colour of 0 in a sent message comes from
    // the flags and not from an empty record.
    desc.m_uColour = 0xFF102030u;
    desc.m_auDestinations = std::move(destinations);
    return Create<Kovan_TeleporterEntity>(&Kovan_TeleporterEntity_Create, kTeleporter,
                                          Kovan_TeleporterRecord_Write(desc));
  }
  // The payloads of the messages 160 sent since the last call.
  static std::vector<std::vector<uint32_t>> SentTeleports() {
    std::vector<std::vector<uint32_t>> sent;
    for (const Kovan_Message& message : Kovan_Test_DispatchedMessages()) {
      if (message.m_uId != kKovanMsgTeleport || message.m_uLength != kKovanTeleportPayloadSize) continue;
      std::vector<uint32_t> words;
      for (uint32_t i = 0; i < kKovanTeleportPayloadSize; i += 4)
        words.push_back(Kovan_LoadLittleEndian32(message.m_pPayload + i));
      sent.push_back(words);
    }
    // Everything is dropped here, also the messages of other kinds that the loop passed over, so
    // the next call sees only what came later.
    Kovan_Test_DispatchedMessages().clear();
    return sent;
  }
  static constexpr uint32_t kTeleporter = 200100;
  static constexpr uint32_t kTarget = 200101;
};

TEST_F(Kovan_TeleporterTest, AnOffTeleporterWaitsForStartAndSendsItsDestinationsPlace) {
  Kovan_TeleporterEntity* teleporter = MakeTeleporter(kKovanTeleporterFades, {kTarget, 5, 6});
  ASSERT_NE(teleporter, nullptr);
  EXPECT_EQ(teleporter->GetDestination(), kTarget) << "only the first destination is kept";
  Send(kTeleporter, kKovanMsgTrigger);
  EXPECT_TRUE(SentTeleports().empty()) << "off";
  Send(kTeleporter, kKovanMsgEnable);
  Send(kTeleporter, kKovanMsgTrigger);
  const auto sent = SentTeleports();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][0], 1u) << "the place is given";
  EXPECT_EQ(sent[0][1], FloatWord(12.0f));
  EXPECT_EQ(sent[0][8], FloatWord(0.25f)) << "fade time";
  EXPECT_EQ(sent[0][10], 0xFF102030u);
  // This message moves the object named in its payload at once: the fade is not stepped before the
  // move is recorded.
  Send(kTeleporter, kKovanMsgTeleportObject, {4242});
  ASSERT_EQ(Moves().size(), 1u);
  EXPECT_EQ(Moves()[0].guid, 4242u);
  EXPECT_FLOAT_EQ(Moves()[0].x, 12.0f);
}

TEST_F(Kovan_TeleporterTest, WithoutFadeOrDestinationTheMessageSaysSo) {
  MakeTeleporter(kKovanTeleporterOn, {777});
  Send(kTeleporter, kKovanMsgTrigger);
  const auto sent = SentTeleports();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][0], 0u) << "a missing destination: the stored place is reused";
  EXPECT_EQ(sent[0][10], 0u) << "no fade: colour 0";
  // The fade can fall back on its stored place, but this direct move has only the teleporter's
  // destination, and without one nothing moves.
  Send(kTeleporter, kKovanMsgTeleportObject, {4242});
  EXPECT_TRUE(Moves().empty());
}

}  // namespace
