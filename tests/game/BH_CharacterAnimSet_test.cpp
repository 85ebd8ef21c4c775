// Animation sets: the prefix fallbacks, the numbered lists and the move set's
// locomotion and turns.
#include "game/characters/BH_CharacterAnimSet.h"

#include <string>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "tests/game/BH_ObjectsTestSupport.h"

namespace {

// Loads small sets of hashed keys and checks how the animation lookups form key names from a
// prefix and a suffix. Keys() replaces the database's content with a single set under these two
// fixed hashes, and the lookup functions or a move set built over that set then read from it. The
// prefix fallback is tested first, then the numbered lists, then the move set that serves both
// under one prefix.
constexpr uint32_t kCategory = 0x766161d2, kSet = 0x99;

class CharacterAnimSetTest : public ::testing::Test {
 protected:
  void TearDown() override { Kovan_PropertyDatabase_Clear(); }
  // Each call clears what the one before loaded, so finish with a returned set before calling this
  // again.
  const Kovan_PropertySet& Keys(const std::vector<std::pair<std::string, uint32_t>>& keys) {
    Kovan_PropertyDatabase_Clear();
    return BH_Test_LoadHashKeys(kCategory, kSet, keys);
  }
};

TEST_F(CharacterAnimSetTest, AKeyFallsBackToEverShorterPrefixes) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, uint32_t>> m_axKeys;
    const char* m_pszPrefix;
    uint32_t m_uFound;  // 0: not found
  };
  // For "Crouch:Rifle" the names tried are "Crouch:Rifle:Posture", "Crouch:Posture" and
  // ":Posture". The arrow case holds a "Crouch:Posture" key with value 2 and must still give 3, so
  // an arrow does not end a first word as a colon does.
  const Case cases[] = {
      {"the full prefix first", {{"Crouch:Rifle:Posture", 1}, {"Crouch:Posture", 2}, {":Posture", 3}}, "Crouch:Rifle", 1},
      {"then the first word", {{"Crouch:Posture", 2}, {":Posture", 3}}, "Crouch:Rifle", 2},
      {"then the suffix alone", {{":Posture", 3}}, "Crouch:Rifle", 3},
      {"an arrow goes to the suffix", {{"Crouch:Posture", 2}, {":Posture", 3}}, "Crouch->Stand", 3},
      {"nothing anywhere", {{"Stand:Posture", 4}}, "Crouch:Rifle", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts at 0 because the row where nothing is found expects 0 back: a failed lookup must not
    // write another value.
    uint32_t value = 0;
    EXPECT_EQ(BH_LookupAnimKey(Keys(c.m_axKeys), c.m_pszPrefix, ":Posture", 0, &value), c.m_uFound != 0);
    EXPECT_EQ(value, c.m_uFound);
  }
}

TEST_F(CharacterAnimSetTest, AListTakesTheUnnumberedKeyThenTenNumberedAtMost) {
  std::vector<std::pair<std::string, uint32_t>> keys = {{"Stand:PanicAnim", 100}};
  // Numbers have two digits, so 1 becomes "01" with value 101. The eleventh key is loaded to show
  // that it stays out of the list.
  for (int n = 1; n <= 11; ++n) keys.push_back({"Stand:PanicAnim" + std::string(n < 10 ? "0" : "") + std::to_string(n), 100u + n});
  const Kovan_PropertySet& set = Keys(keys);
  const std::vector<uint32_t> list = BH_ReadAnimList(set, "Stand", ":PanicAnim");
  ASSERT_EQ(list.size(), 11u) << "s, then s01 to s10; s11 is never read";
  EXPECT_EQ(list.front(), 100u);
  EXPECT_EQ(list[1], 101u);
  EXPECT_EQ(list.back(), 110u);
  const std::vector<uint32_t> three = BH_ReadAnimList(Keys({{"s", 1}, {"s01", 2}, {"s02", 3}}), "", "s");
  EXPECT_EQ(three, (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(CharacterAnimSetTest, AMoveSetReadsItsRolesUnderItsPrefix) {
  const Kovan_PropertySet& set =
      Keys({{":Posture", 7}, {"Walk", 20}, {"Walk01", 21}, {"Walk:TurnLeft90", 30}, {"Walk:HitReactionAnim01", 40}});
  BH_CharacterMoveAnimSet walk(set, "Walk");
  // No "Walk:Posture" was loaded, so the value 7 comes from the bare ":Posture" key.
  EXPECT_EQ(walk.Get(kBHAnimPosture), 7u);
  EXPECT_EQ(walk.Get(kBHAnimDeath), 0u);
  EXPECT_EQ(walk.GetLocomotion(), (std::vector<uint32_t>{20, 21}));
  EXPECT_EQ(walk.GetTurn(kBHTurnLeft90), 30u);
  EXPECT_EQ(walk.GetList(kBHAnimHitReactions), (std::vector<uint32_t>{40}));
  const uint32_t locomotion = walk.GetRandomLocomotion();
  EXPECT_TRUE(locomotion == 20 || locomotion == 21);
  // The same set and prefix through the base class give 0, although the locomotion keys are there.
  BH_CharacterAnimSet base(set, "Walk");
  EXPECT_EQ(base.GetRandomLocomotion(), 0u);
}

}  // namespace
