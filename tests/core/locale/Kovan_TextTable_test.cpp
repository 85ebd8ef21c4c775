/*
 * Tests text tables that are looked up by hash in one shared set of 11 slots, and the storage
 * their texts are cut from. The slots and the current group tag are global state, so the fixture
 * creates the slots before each of its tests and clears both afterwards.
 */
#include "engine/core/locale/Kovan_TextTable.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/locale/Kovan_TextStorage.h"

namespace {

class Kovan_TextTableTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Kovan_TextTable_CreateSlots()); }
  void TearDown() override {
    Kovan_TextTable_FreeSlots();
    // The tag outlives the slots; left at 5, it would mark the tables of later tests.
    Kovan_TextTable_SetGroupTag(0);
  }
};

// The multiples 7 to 77 all leave different remainders modulo 11. A full set still finds hash 7,
// whose count stays 1 although 5 is asked for.
TEST_F(Kovan_TextTableTest, TwelfthTableFindsNoSlot) {
  for (uint32_t hash = 1; hash <= 11; ++hash)
    ASSERT_NE(Kovan_TextTable_FindOrCreate(hash * 7, 1, 8), nullptr);
  EXPECT_EQ(Kovan_TextTable_FindOrCreate(1000, 1, 8), nullptr);
  EXPECT_EQ(Kovan_TextTable_FindOrCreate(7, 5, 8)->GetCount(), 1);  // the existing table comes back
}

// 3 and 14 share the remainder 3 modulo 11, so the second table moves one slot on. Once group 0 is
// released, a lookup of 14 that stopped at the emptied slot would miss it.
TEST_F(Kovan_TextTableTest, CollidingHashesTakeConsecutiveSlotsAndSurviveARelease) {
  Kovan_TextTable* first = Kovan_TextTable_FindOrCreate(3, 1, 8);
  Kovan_TextTable_SetGroupTag(5);
  Kovan_TextTable* second = Kovan_TextTable_FindOrCreate(3 + 11, 1, 8);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Kovan_TextTable_FindSlot(3 + 11, false), Kovan_TextTable_FindSlot(3, false) + 1);
  Kovan_TextTable_ReleaseGroup(0);
  EXPECT_EQ(Kovan_TextTable_Find(3), nullptr);
  EXPECT_EQ(Kovan_TextTable_Find(3 + 11), second);
  EXPECT_EQ(second->GetGroupTag(), 5u);
}

TEST_F(Kovan_TextTableTest, TextsByIndexWithEmptyTextForAnAbsentTable) {
  Kovan_TextTable* table = Kovan_TextTable_FindOrCreate(9, 2, 16);
  ASSERT_NE(table, nullptr);
  // Two letters and a terminator; the third unit is not written here, so it must already be zero.
  char16_t* text = table->Texts().Storage().Take(3);
  ASSERT_NE(text, nullptr);
  text[0] = u'h';
  text[1] = u'i';
  EXPECT_TRUE(table->SetText(0, text));
  EXPECT_FALSE(table->SetText(0, text));
  EXPECT_FALSE(table->SetText(2, text));
  EXPECT_EQ(std::u16string(Kovan_TextTable_GetText(0, 9)), u"hi");
  // A bad index in an existing table gives null, while an absent table gives an empty text.
  EXPECT_EQ(Kovan_TextTable_GetText(2, 9), nullptr);
  EXPECT_EQ(Kovan_TextTable_GetText(-1, 9), nullptr);
  EXPECT_EQ(std::u16string(Kovan_TextTable_GetText(0, 10)), u"");
}

// Plain TEST skips the fixture, so no slots exist here.
TEST(Kovan_TextTableSlotsTest, WithoutSlotsNothingIsFoundOrCreated) {
  EXPECT_EQ(Kovan_TextTable_FindOrCreate(1, 1, 8), nullptr);
  EXPECT_EQ(Kovan_TextTable_Find(1), nullptr);
}

TEST(Kovan_TextStorageTest, RoomIsHandedOutOnlyWhileItFits) {
  Kovan_TextStorage storage;
  ASSERT_TRUE(storage.Allocate(10));
  EXPECT_NE(storage.Take(3), nullptr);
  EXPECT_EQ(storage.Take(3), nullptr);  // 6 + 6 > 10
  EXPECT_NE(storage.Take(2), nullptr);
  EXPECT_EQ(storage.Take(0), nullptr);
  EXPECT_EQ(storage.GetUsed(), 10u);
}

}  // namespace
