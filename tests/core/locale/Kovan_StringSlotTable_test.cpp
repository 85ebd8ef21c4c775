/*
 * Exercises a table that keeps strings in numbered slots: adding, removing, growth, the binary
 * record and path clean-up. Callers hold on to the indices, so the tests follow them through
 * reuse, doubling and a write followed by a read. Hand-built records then check that Read refuses
 * bad input and leaves the table usable.
 */
#include "engine/core/locale/Kovan_StringSlotTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"

namespace {

std::string Slot(const Kovan_StringSlotTable& table, int32_t index) {
  const char* text = table.Get(index);
  return text != nullptr ? text : "(empty)";
}

// Removing 0 lets "c" take that index again, so "d" meets a full table, doubles it from 2 to 4 and
// gets 2.
TEST(Kovan_StringSlotTableTest, FreedSlotsAreReusedAndAFullTableDoubles) {
  Kovan_StringSlotTable table(2);
  EXPECT_EQ(table.Add("a"), 0);
  EXPECT_EQ(table.Add("b"), 1);
  ASSERT_TRUE(table.Remove(0));
  EXPECT_EQ(table.Add("c"), 0);
  EXPECT_EQ(table.Add("d"), 2);
  EXPECT_EQ(table.GetCapacity(), 4);
  EXPECT_EQ(table.GetUsed(), 3);
  EXPECT_EQ(Slot(table, 1), "b");
  EXPECT_EQ(table.Add(""), -1);
  EXPECT_EQ(table.Add(nullptr), -1);
}

// Doubling 0 gives 0, so growth needs a floor of at least one slot.
TEST(Kovan_StringSlotTableTest, TableOfCapacityZeroStillGrows) {
  Kovan_StringSlotTable table(0);
  EXPECT_EQ(table.Add("x"), 0);
  EXPECT_EQ(table.Add("y"), 1);
}

TEST(Kovan_StringSlotTableTest, WrittenTableReadsBackWithItsIndices) {
  Kovan_StringSlotTable table(4);
  for (const char* text : {"zero", "one", "two", "three"}) table.Add(text);
  table.Remove(0);
  table.Remove(1);
  table.Remove(2);
  Kovan_BufferStream out(256);
  table.Write(out);
  // used 1, last index 3, then 3 and "three" padded to 8 bytes.
  ASSERT_EQ(static_cast<size_t>(out.Tell()), table.GetWriteSize());
  const uint8_t* bytes = out.GetData();
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[4], 3);
  EXPECT_EQ(bytes[8], 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 12)), "three");

  // The size is 4 + 4 + 4 + 8 = 20 bytes. The 0xEE fill exposes a padding byte that WriteToMemory
  // leaves unwritten.
  std::vector<uint8_t> memory(table.GetWriteSize(), 0xEE);
  uint8_t* cursor = memory.data();
  table.WriteToMemory(&cursor);
  EXPECT_EQ(cursor, memory.data() + memory.size());
  EXPECT_TRUE(std::equal(memory.begin(), memory.end(), bytes));

  Kovan_BufferStream in(bytes, table.GetWriteSize());
  Kovan_StringSlotTable copy(1);
  ASSERT_TRUE(copy.Read(in));
  // Highest index 3 needs 3 + 1 slots, so Read has to outgrow the starting capacity of 1.
  EXPECT_EQ(copy.GetCapacity(), 4);
  EXPECT_EQ(Slot(copy, 3), "three");
  EXPECT_EQ(Slot(copy, 0), "(empty)");
}

struct BadRecord {
  const char* m_pcName;
  std::vector<int32_t> m_aiWords;
};

// The words are used count, highest index, then index and text per entry. {5, 1} claims five
// entries where indices 0 to 1 allow two.
const BadRecord kBadRecords[] = {
    {"NegativeUsedCount", {-1, 3}},
    {"IndexAboveTheHighest", {1, 2, 5, 0x41}},
    {"MoreUsedThanSlots", {5, 1}},
    {"HugeHighestIndex", {1, 0x7FFFFFF0}},
};

class Kovan_StringSlotTableReadTest : public ::testing::TestWithParam<BadRecord> {};

TEST_P(Kovan_StringSlotTableReadTest, BadRecordIsRefused) {
  Kovan_BufferStream record(64);
  for (int32_t word : GetParam().m_aiWords) record.WriteInt32(word);
  Kovan_BufferStream in(record.GetData(), static_cast<size_t>(record.Tell()));
  Kovan_StringSlotTable table(2);
  EXPECT_FALSE(table.Read(in));
  // Getting index 0 shows that the refused read left no slot taken.
  EXPECT_EQ(table.Add("still usable"), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Kovan_StringSlotTableReadTest, ::testing::ValuesIn(kBadRecords),
                         [](const auto& info) { return std::string(info.param.m_pcName); });

TEST(Kovan_StringSlotTableTest, PathsLoseTheirLeadingDotSeparator) {
  Kovan_StringSlotTable table(4);
  table.Add(".\\Anims\\walk.anm");
  table.Add("./Anims//run.anm");
  table.Add("Anims/idle.anm");
  table.NormalisePaths();
  EXPECT_EQ(Slot(table, 0), "Anims\\walk.anm");
  EXPECT_EQ(Slot(table, 1), "Anims\\run.anm");
  EXPECT_EQ(Slot(table, 2), "Anims/idle.anm");  // kept as it was
}

}  // namespace
