/*
 * Checks reading a stored box tree: what the writer tool stores must answer queries like a tree
 * built in memory, and a bad body must give null. The fixture puts the bytes into a file and reads
 * them through the file layer, passing version and item count separately because the body holds
 * neither. The refused cases pair a tree of five items with a wrong version, a wrong count or
 * changed bytes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "engine/files/Kovan_File.h"
#include "engine/files/boxtree/Kovan_ClassifiedList.h"
#include "tests/files/Kovan_FilesTestSupport.h"
#include "tools/curves/Kovan_BoxTreeWriter.h"

namespace {

std::vector<Kovan_Bounds> Scatter(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> position(-100.0f, 100.0f);
  std::uniform_real_distribution<float> size(0.0f, 10.0f);
  std::vector<Kovan_Bounds> boxes;
  for (size_t i = 0; i < count; ++i) {
    const Kovan_Vector3 low{position(random), position(random), position(random)};
    boxes.push_back(
        Kovan_Bounds::FromMinMax(low, low + Kovan_Vector3{size(random), size(random), size(random)}));
  }
  return boxes;
}

std::set<uint32_t> Found(Kovan_ClassifiedList& list, const Kovan_Bounds& query) {
  std::set<uint32_t> found;
  // The comma expression stores the index and then returns true, which asks the query to go on.
  list.Query(query, [&](uint32_t index) { return found.insert(index), true; });
  return found;
}

class ClassifiedListRead : public Kovan_ContentRootTest {
 protected:
  std::unique_ptr<Kovan_ClassifiedList> ReadBody(const std::vector<uint8_t>& body, uint32_t version,
                                                 uint32_t count) {
    WriteFile("tree.bin", body);
    const int32_t file = Kovan_File_Open("tree.bin");
    EXPECT_GE(file, 0);
    std::unique_ptr<Kovan_ClassifiedList> list(Kovan_ClassifiedList_Read(version, file, count));
    // The file is closed before the list is used, so the list must not depend on it for later
    // queries.
    Kovan_File_Close(file);
    return list;
  }
};

TEST_F(ClassifiedListRead, ReadsWhatTheWriterStores) {
  const std::vector<Kovan_Bounds> boxes = Scatter(400, 5);
  const std::vector<uint8_t> body = Kovan_BoxTreeWriter_FromBoxes(boxes);
  // A binary tree whose nodes have two children each needs one node less than it has items, so 400
  // items give 399 nodes.
  ASSERT_EQ(body.size(), kKovanClassifiedListRootBoxSize + 399u * kKovanClassifiedListNodeSize);
  std::unique_ptr<Kovan_ClassifiedList> read = ReadBody(body, 1, 400);
  ASSERT_NE(read, nullptr);
  std::unique_ptr<Kovan_ClassifiedList> built(
      Kovan_ClassifiedList_CreateFromBoxes(400, boxes.data(), nullptr));
  ASSERT_NE(built, nullptr);
  std::mt19937 random(6);
  std::uniform_real_distribution<float> position(-110.0f, 110.0f);
  for (int q = 0; q < 100; ++q) {
    const Kovan_Vector3 low{position(random), position(random), position(random)};
    const Kovan_Bounds query = Kovan_Bounds::FromMinMax(low, low + Kovan_Vector3{30, 30, 30});
    // Both sides are trees and report by their stored boxes, which may be larger than the
    // originals. A check against the original boxes could therefore differ.
    EXPECT_EQ(Found(*read, query), Found(*built, query)) << q;
  }
}

TEST_F(ClassifiedListRead, ASingleItemIsJustItsBox) {
  const std::vector<uint8_t> body =
      Kovan_BoxTreeWriter_FromBoxes({Kovan_Bounds::FromMinMax({1, 2, 3}, {4, 5, 6})});
  // With one item there is no node, and the root box is the item's box. Version 0 is accepted here
  // as well as 1.
  ASSERT_EQ(body.size(), kKovanClassifiedListRootBoxSize);
  std::unique_ptr<Kovan_ClassifiedList> list = ReadBody(body, 0, 1);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetRootBox().maxZ, 6.0f);
  // The query shares just the corner (4, 5, 6) with the box, and touching counts as overlap.
  EXPECT_EQ(Found(*list, Kovan_Bounds::FromMinMax({4, 5, 6}, {7, 7, 7})), std::set<uint32_t>{0});
}

// Damage done to a stored tree of five items, each of which must be refused.
struct Damage {
  const char* name;
  uint32_t version;
  uint32_t count;
  std::function<void(std::vector<uint8_t>&)> apply;
};

class ClassifiedListBroken : public ClassifiedListRead, public ::testing::WithParamInterface<Damage> {};

// Offsets of the fields of node i in the body.
size_t NodeOffset(size_t node) {
  return kKovanClassifiedListRootBoxSize + node * kKovanClassifiedListNodeSize;
}
// Six bytes of box fractions come first, then two child numbers of two bytes each, which puts the
// flags at 6 + 2 + 2 = 10.
constexpr size_t kFirstChild = 6;
constexpr size_t kFlags = 10;

TEST_P(ClassifiedListBroken, IsRefused) {
  std::vector<uint8_t> body = Kovan_BoxTreeWriter_FromBoxes(Scatter(5, 8));
  ASSERT_FALSE(body.empty());
  GetParam().apply(body);
  EXPECT_EQ(ReadBody(body, GetParam().version, GetParam().count), nullptr);
}

// Five items mean four nodes. A count of 9 would need eight nodes, more than the file holds, and
// 70000 is more than a 16-bit child number can reach.
INSTANTIATE_TEST_SUITE_P(Bodies, ClassifiedListBroken,
                         ::testing::Values(Damage{"NewerVersion", 2, 5, [](std::vector<uint8_t>&) {}},
                                           Damage{"NoItems", 1, 0, [](std::vector<uint8_t>&) {}},
                                           Damage{"TooManyItems", 1, 70000, [](std::vector<uint8_t>&) {}},
                                           Damage{"CountBeyondTheFile", 1, 9, [](std::vector<uint8_t>&) {}},
                                           Damage{"Truncated", 1, 5,
                                                  [](std::vector<uint8_t>& b) { b.resize(b.size() - 3); }},
                                           Damage{"ChildPointsBack", 1, 5,
                                                  [](std::vector<uint8_t>& b) {
                                                    b[NodeOffset(0) + kFlags] &= 0x3F;  // both children nodes
                                                    // Child number 0 makes the root its own child, and a
                                                    // reader that followed it would not come to an end.
                                                    b[NodeOffset(0) + kFirstChild] = 0;
                                                    b[NodeOffset(0) + kFirstChild + 1] = 0;
                                                  }},
                                           Damage{"ItemOutOfRange", 1, 5,
                                                  [](std::vector<uint8_t>& b) {
                                                    b[NodeOffset(0) + kFlags] |=
                                                        kKovanClassifiedListFirstIsItem;
                                                    // 0xFFFF names item 65535 in a tree of five.
                                                    b[NodeOffset(0) + kFirstChild] = 0xFF;
                                                    b[NodeOffset(0) + kFirstChild + 1] = 0xFF;
                                                  }},
                                           Damage{"EveryChildAnItem", 1, 5,
                                                  [](std::vector<uint8_t>& b) {
                                                    // Four nodes with two items each claim eight items
                                                    // where there are five, and no child leads from the
                                                    // root to the other nodes.
                                                    for (size_t n = 0; n < 4; ++n)
                                                      b[NodeOffset(n) + kFlags] |= 0xC0;
                                                  }}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
