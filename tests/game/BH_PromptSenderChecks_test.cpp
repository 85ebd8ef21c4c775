// The host's checks of the prompt's messages from a remote machine: only in the name of
// the machine's own player or of a character one of its players controls, the use's
// 4-byte command checked before anything else, this machine's messages always passing.
#include "game/player/BH_PromptSenderChecks.h"

#include <gtest/gtest.h>

#include "game/player/BH_InteractionPrompt.h"

namespace {

constexpr int32_t kRemote = 1;
constexpr uint32_t kRemotePlayer = 1001;
constexpr uint32_t kRemoteCharacter = 150010;
constexpr uint32_t kHostCharacter = 150020;

bool IsRemotePlayer(int32_t machine, uint32_t guid) { return machine == kRemote && guid == kRemotePlayer; }
uint32_t ControllingPlayer(uint32_t character) {
  return character == kRemoteCharacter ? kRemotePlayer : character == kHostCharacter ? 1000u : 999u;
}

class PromptSenderCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BH_PromptSenderCheck_SetQueries(IsRemotePlayer, ControllingPlayer);
    BH_PromptSenderCheck_ResetCount();
  }
  void TearDown() override { BH_PromptSenderCheck_SetQueries(nullptr, nullptr); }
};

TEST_F(PromptSenderCheckTest, OnlyTheMachinesOwnPlayerOrCharacter) {
  const struct {
    int32_t machine;
    uint32_t source;
    uint16_t id;
    uint32_t length;
    bool accepted;
  } cases[] = {
      {kRemote, kRemotePlayer, kBHMsgPromptUse, 4, true},
      {kRemote, kRemotePlayer, kBHMsgPromptUse, 3, false},  // the command is read first
      {kRemote, 1002, kBHMsgPromptUse, 4, false},
      {kRemote, kRemoteCharacter, kBHMsgPromptLadder, 0, true},
      {kRemote, kHostCharacter, kBHMsgPromptLadder, 0, false},
      {kRemote, kRemoteCharacter, kBHMsgPromptKillMove, 0, true},
      {kRemote, kHostCharacter, kBHMsgPromptKillMove, 0, false},
      {kRemote, 150030, kBHMsgPromptKillMove, 0, false},  // no one controls it
      {0, kHostCharacter, kBHMsgPromptKillMove, 0, true},   // this machine's own
      {0, 1000, kBHMsgPromptUse, 0, true},
      {kRemote, kHostCharacter, 0x8074, 0, true},  // not the prompt's
  };
  uint32_t refused = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(BH_PromptSenderCheck_Accepts(c.machine, c.source, c.id, c.length), c.accepted)
        << "machine " << c.machine << " source " << c.source << " id " << c.id << " length " << c.length;
    if (!c.accepted) ++refused;
  }
  EXPECT_EQ(BH_PromptSenderCheck_RefusedCount(), refused);
}

}  // namespace
