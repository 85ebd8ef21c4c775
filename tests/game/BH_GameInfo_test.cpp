// The host's 108-byte game-info record: written from the setup and rules, read back on
// the other side, and refused when it is not one.
#include "game/flow/BH_GameInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/BH_FlowTestSupport.h"

namespace {

using BH_GameInfoTest = BH_FlowTest;

// Two flags the round trip looks at, m_bAllowExplosives and m_bRule8E3A9FDC, are not set here, so
// a record that mixes up its flags shows as a true where false is expected.
BH_GameInfoRules SomeRules() {
  BH_GameInfoRules rules;
  rules.m_iRespawnType = 2;
  rules.m_bAllowFriendlyFire = true;
  rules.m_iTimeLimit = 600;
  rules.m_bTeamBasedGame = true;
  rules.m_bAllowRadar = true;
  rules.m_iFragLimit = 25;
  rules.m_bRule1D01A7C3 = true;
  return rules;
}

TEST_F(BH_GameInfoTest, TheRecordCarriesLevelTypeAndRulesToTheOtherSide) {
  BH_Game_SetLevelPath("Envs\\MP_Dock.pc");
  BH_Game_GetSetup().m_iGameType = 6;
  BH_Seams_Get().m_pxMultiplayer->SetRules(SomeRules());
  BH_GameInfo sent;
  sent.Fill();
  const uint8_t* bytes = sent.GetBytes();
  // The record opens with its own size as a little-endian word: 108, then three zero bytes.
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{108, 0, 0, 0}));
  EXPECT_EQ(bytes[68], 6);
  EXPECT_EQ(bytes[72], 16);
  // The time limit's low byte comes first: 600 is 0x258, so 0x58 | 0x02 << 8 is 88 + 512.
  EXPECT_EQ(bytes[92] | bytes[93] << 8, 600);

  // Setup and rules go back to their defaults so that what is read later can only come from the
  // bytes. Those bytes belong to sent, which has to stay alive until SetBytes has read them.
  BH_Game_ResetSetup();
  BH_Seams_Get().m_pxMultiplayer->SetRules(BH_GameInfoRules{});
  BH_GameInfo received;
  received.SetBytes(bytes, kBHGameInfoSize);
  EXPECT_EQ(received.GetLevelPath(), "Envs\\MP_Dock.pc");
  ASSERT_TRUE(received.Apply());
  EXPECT_STREQ(BH_Game_GetLevelPath(), "Envs\\MP_Dock.pc");
  EXPECT_EQ(BH_Game_GetSetup().m_iGameType, 6);
  EXPECT_EQ(BH_Seams_Count("Multiplayer.LoadRulesForGameType"), 1) << "the type's rules first";
  const BH_GameInfoRules rules = BH_Seams_Get().m_pxMultiplayer->GetRules();
  EXPECT_EQ(rules.m_iRespawnType, 2);
  EXPECT_TRUE(rules.m_bAllowFriendlyFire && rules.m_bTeamBasedGame && rules.m_bAllowRadar && rules.m_bRule1D01A7C3);
  EXPECT_FALSE(rules.m_bAllowExplosives || rules.m_bRule8E3A9FDC);
  EXPECT_EQ(rules.m_iTimeLimit, 600);
  EXPECT_EQ(rules.m_iFragLimit, 25);
}

TEST_F(BH_GameInfoTest, ABlockThatIsNotARecordChangesNothing) {
  BH_GameInfo sent;
  sent.Fill();
  std::vector<uint8_t> bytes(sent.GetBytes(), sent.GetBytes() + kBHGameInfoSize);
  struct Case {
    const char* m_pcWhat;
    std::vector<uint8_t> m_auBytes;
  };
  std::vector<uint8_t> wrongSize = bytes;
  // Byte 0 is the low byte of the size word, so the record now claims 100 bytes while the block
  // still holds 108.
  wrongSize[0] = 100;
  const Case cases[] = {
      {"a first word other than 108", wrongSize},
      {"a block shorter than the record", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 107)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_pcWhat);
    // This path differs from the one already in the bytes, so an Apply that wrote anything would
    // be seen.
    BH_Game_SetLevelPath("Envs\\Kept.pc");
    BH_GameInfo received;
    received.SetBytes(c.m_auBytes.data(), c.m_auBytes.size());
    EXPECT_EQ(received.GetLevelPath(), "invalid");
    EXPECT_FALSE(received.Apply());
    EXPECT_STREQ(BH_Game_GetLevelPath(), "Envs\\Kept.pc");
  }
}

TEST_F(BH_GameInfoTest, APathWithoutItsTerminatorEndsAtSixtyThreeCharacters) {
  BH_GameInfo sent;
  sent.Fill();
  std::vector<uint8_t> bytes(sent.GetBytes(), sent.GetBytes() + kBHGameInfoSize);
  // Bytes 4 to 67 are the 64-byte path field. With no zero in it, the reader has to give up the
  // last byte, which leaves 63 characters.
  for (size_t i = 4; i < 68; ++i) bytes[i] = 'x';
  BH_GameInfo received;
  received.SetBytes(bytes.data(), bytes.size());
  EXPECT_EQ(received.GetLevelPath(), std::string(63, 'x'));
}

}  // namespace
