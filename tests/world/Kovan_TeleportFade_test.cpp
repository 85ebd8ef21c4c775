#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/world/types/Kovan_TeleportFade.h"
#include "tests/world/Kovan_WorldTestSupport.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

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
  const Frame frames[] = {
      {kKovanTeleportFadingOut, 0, 0},   {kKovanTeleportFadingOut, 64, 0}, {kKovanTeleportFadingOut, 128, 0},
      {kKovanTeleportFadingOut, 191, 0}, {kKovanTeleportFadingOut, 255, 0},  // the time is up
      {kKovanTeleportMoving, 255, 1},                                       // the move, covered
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
    if (i == 1) {
      EXPECT_EQ(Start(Payload(1, 9.0f, 0.5f, 0xFF00FF00u)), 0) << "a second request during the fade";
    }
  }
  ASSERT_EQ(Moves().size(), 1u);
  EXPECT_EQ(Moves()[0].guid, kObject);
  EXPECT_FLOAT_EQ(Moves()[0].x, 7.0f);
}

TEST_F(Kovan_TeleportFadeTest, ColourZeroMovesAtOnceWithNothingDrawnAndAClearMaskKeepsTheTarget) {
  Start(Payload(1, 3.0f, 0.5f, 0));
  Kovan_TeleportFade_Update(0.0f);
  EXPECT_EQ(Kovan_TeleportFade_GetState(), kKovanTeleportMoving);
  EXPECT_FALSE(Kovan_TeleportFade_IsDrawn()) << "no visible fade";
  Kovan_TeleportFade_Update(0.1f);
  EXPECT_EQ(Kovan_TeleportFade_GetState(), kKovanTeleportIdle);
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

}  // namespace
