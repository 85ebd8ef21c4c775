/*
 * Checks building, querying and streaming of a box tree whose nodes store child boxes as small
 * fractions of their parent's box. Decoding can enlarge a box, so the random tests compare with
 * two brute-force results: the tree must report exactly the items whose decoded box is hit, and
 * among them all those whose original box is hit. The query helpers also check that a query ran to
 * its end and reported no item twice. Hand-made trees cover edge cases such as no item, one item,
 * equal centres and touching faces.
 */
#include "engine/files/boxtree/Kovan_ClassifiedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"

namespace {

using IndexSet = std::set<uint32_t>;

// An independent slab test: the entry distance of the segment [0, maxDistance] into the
// box, or a negative value for a miss.
float RayEntry(const Kovan_Vector3& origin, const Kovan_Vector3& direction, float maxDistance,
               const Kovan_Bounds& box) {
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {direction.x, direction.y, direction.z};
  const float low[3] = {box.minX, box.minY, box.minZ};
  const float high[3] = {box.maxX, box.maxY, box.maxZ};
  // Starting at 0 gives an origin inside the box an entry of 0 and makes a box behind the origin a
  // miss. Distances are multiples of the direction's length, which the random tests do not
  // normalize.
  float enter = 0.0f;
  float exit = maxDistance;
  for (int axis = 0; axis < 3; ++axis) {
    // A component near zero cannot be divided by. Such a ray stays inside this slab or outside it
    // for its whole length, so the origin decides.
    if (std::fabs(d[axis]) < 1e-6f) {
      if (o[axis] < low[axis] || o[axis] > high[axis]) return -1.0f;
      continue;
    }
    const float inverse = 1.0f / d[axis];
    const float t1 = (low[axis] - o[axis]) * inverse;
    const float t2 = (high[axis] - o[axis]) * inverse;
    // Min and max order the two crossings for either sign of the direction. From x = -5 along +x,
    // a box from 0 to 1 gives 5 and 6; with a maxDistance of 4 the exit becomes 4, below the entry
    // of 5, which is a miss.
    enter = std::max(enter, std::min(t1, t2));
    exit = std::min(exit, std::max(t1, t2));
  }
  return enter <= exit ? enter : -1.0f;
}

// The decoded box of every item, found by walking the nodes from the root.
std::vector<Kovan_Bounds> DecodedItemBoxes(const Kovan_ClassifiedList& list) {
  std::vector<Kovan_Bounds> boxes(list.GetItemCount());
  if (list.GetItemCount() == 1) boxes[0] = list.GetRootBox();
  if (list.GetNodeCount() == 0) return boxes;
  // Each node is kept with its own decoded box, because its children's fractions are relative to
  // that box and not to an original one.
  std::vector<std::pair<uint32_t, Kovan_Bounds>> pending{{0, list.GetRootBox()}};
  while (!pending.empty()) {
    const auto [index, box] = pending.back();
    pending.pop_back();
    const Kovan_ClassifiedListNode& node = list.GetNodes()[index];
    Kovan_Bounds children[2];
    Kovan_ClassifiedList::DecodeChildren(box, node, &children[0], &children[1]);
    const uint16_t refs[2] = {node.first, node.second};
    for (int c = 0; c < 2; ++c) {
      // The flag decides what the child number means: an index into the items or one into the
      // nodes.
      if (node.flags & (c == 0 ? kKovanClassifiedListFirstIsItem : kKovanClassifiedListSecondIsItem)) {
        boxes[refs[c]] = children[c];
      } else {
        pending.push_back({refs[c], children[c]});
      }
    }
  }
  return boxes;
}

bool Inside(const Kovan_Bounds& outer, const Kovan_Bounds& inner) {
  return inner.minX >= outer.minX && inner.maxX <= outer.maxX && inner.minY >= outer.minY &&
         inner.maxY <= outer.maxY && inner.minZ >= outer.minZ && inner.maxZ <= outer.maxZ;
}

Kovan_Bounds Box(float x0, float y0, float z0, float x1, float y1, float z1) {
  return Kovan_Bounds::FromMinMax({x0, y0, z0}, {x1, y1, z1});
}

// A level-like scatter: many small boxes, some flat or of no size at all, some repeated.
std::vector<Kovan_Bounds> RandomBoxes(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> position(-500.0f, 500.0f);
  std::uniform_real_distribution<float> size(0.0f, 30.0f);
  std::vector<Kovan_Bounds> boxes;
  for (size_t i = 0; i < count; ++i) {
    const Kovan_Vector3 low{position(random), position(random) * 0.1f, position(random)};
    Kovan_Vector3 extent{size(random), size(random), size(random)};
    if (i % 7 == 0) extent.y = 0.0f;  // flat
    if (i % 11 == 0) extent = {};     // a point
    // Box 13 copies box 12, for example. Without the test on i, the first box would look before
    // the start of the vector.
    if (i % 13 == 0 && i > 0)
      boxes.push_back(boxes[i - 1]);  // a duplicate
    else
      boxes.push_back(Kovan_Bounds::FromMinMax(low, low + extent));
  }
  return boxes;
}

std::unique_ptr<Kovan_ClassifiedList> Build(const std::vector<Kovan_Bounds>& boxes) {
  // The list gets its boxes through a callback, which here leaves the Kovan_Vector3 array unfilled
  // and returns false. The returned pointer owns the new list.
  return std::unique_ptr<Kovan_ClassifiedList>(Kovan_ClassifiedList_Create(
      static_cast<uint32_t>(boxes.size()), [&](uint32_t count, Kovan_Bounds* out, Kovan_Vector3*) {
        std::copy(boxes.begin(), boxes.begin() + count, out);
        return false;
      }));
}

IndexSet QueryAll(Kovan_ClassifiedList& list, const Kovan_Bounds& box) {
  IndexSet found;
  EXPECT_TRUE(list.Query(box, [&](uint32_t index) {
    EXPECT_TRUE(found.insert(index).second) << "reported twice: " << index;
    return true;
  }));
  return found;
}

IndexSet RayAll(Kovan_ClassifiedList& list, const Kovan_Vector3& origin, const Kovan_Vector3& direction,
                float maxDistance) {
  IndexSet found;
  // The pointer goes to this function's own copy of maxDistance, so a change to it would not reach
  // the caller.
  EXPECT_TRUE(list.RayQuery(origin, direction, &maxDistance, [&](uint32_t index) {
    EXPECT_TRUE(found.insert(index).second) << "reported twice: " << index;
    return true;
  }));
  return found;
}

class ClassifiedListRandom : public ::testing::TestWithParam<uint32_t> {
 protected:
  void SetUp() override {
    boxes_ = RandomBoxes(3000, GetParam());
    list_ = Build(boxes_);
    ASSERT_NE(list_, nullptr);
    decoded_ = DecodedItemBoxes(*list_);
  }
  std::vector<Kovan_Bounds> boxes_;
  std::vector<Kovan_Bounds> decoded_;
  std::unique_ptr<Kovan_ClassifiedList> list_;
};

TEST_P(ClassifiedListRandom, DecodedBoxesContainTheirItems) {
  // A decoded box may be larger than its item but not smaller, or a query could miss the item.
  for (size_t i = 0; i < boxes_.size(); ++i) EXPECT_TRUE(Inside(decoded_[i], boxes_[i])) << i;
  size_t leaves = 0;
  list_->ForEachLeafBox([&](const Kovan_Bounds&) { return ++leaves, true; });
  EXPECT_EQ(leaves, boxes_.size());
}

TEST_P(ClassifiedListRandom, BoxQueriesMatchBruteForce) {
  std::mt19937 random(GetParam() + 100);
  std::uniform_real_distribution<float> position(-550.0f, 550.0f);
  std::uniform_real_distribution<float> size(0.0f, 200.0f);
  for (int q = 0; q < 300; ++q) {
    const Kovan_Vector3 low{position(random), position(random) * 0.1f, position(random)};
    const Kovan_Bounds query =
        Kovan_Bounds::FromMinMax(low, low + Kovan_Vector3{size(random), size(random), size(random)});
    IndexSet exact;
    IndexSet decoded;
    for (uint32_t i = 0; i < boxes_.size(); ++i) {
      if (boxes_[i].Overlaps(query)) exact.insert(i);
      if (decoded_[i].Overlaps(query)) decoded.insert(i);
    }
    const IndexSet found = QueryAll(*list_, query);
    // Equality with the decoded boxes catches both lost and surplus reports. The includes check
    // proves that no item whose original box overlaps is missed, whatever the rounding did.
    EXPECT_EQ(found, decoded) << "query " << q;
    EXPECT_TRUE(std::includes(found.begin(), found.end(), exact.begin(), exact.end())) << "query " << q;
  }
}

TEST_P(ClassifiedListRandom, RayQueriesMatchBruteForce) {
  std::mt19937 random(GetParam() + 200);
  std::uniform_real_distribution<float> position(-550.0f, 550.0f);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (int q = 0; q < 300; ++q) {
    const Kovan_Vector3 origin{position(random), position(random) * 0.1f, position(random)};
    Kovan_Vector3 direction{unit(random), unit(random) * 0.2f, unit(random)};
    if (q % 5 == 0) direction.y = 0.0f;  // parallel to the floor
    // A ray along z takes the parallel branch for both x and y. It replaces the flat direction
    // where both conditions hold, as at q = 0 and 45.
    if (q % 9 == 0) direction = {0.0f, 0.0f, 1.0f};
    const float maxDistance = q % 2 == 0 ? 400.0f : 2000.0f;
    IndexSet exact;
    IndexSet decoded;
    for (uint32_t i = 0; i < boxes_.size(); ++i) {
      if (RayEntry(origin, direction, maxDistance, boxes_[i]) >= 0.0f) exact.insert(i);
      if (RayEntry(origin, direction, maxDistance, decoded_[i]) >= 0.0f) decoded.insert(i);
    }
    const IndexSet found = RayAll(*list_, origin, direction, maxDistance);
    EXPECT_EQ(found, decoded) << "ray " << q;
    EXPECT_TRUE(std::includes(found.begin(), found.end(), exact.begin(), exact.end())) << "ray " << q;
  }
}

TEST_P(ClassifiedListRandom, NearestHitByLoweringTheDistance) {
  std::mt19937 random(GetParam() + 300);
  std::uniform_real_distribution<float> position(-550.0f, 550.0f);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (int q = 0; q < 300; ++q) {
    const Kovan_Vector3 origin{position(random), 0.0f, position(random)};
    const Kovan_Vector3 direction{unit(random), unit(random) * 0.05f, unit(random)};
    float bruteBest = 1e30f;
    for (const Kovan_Bounds& box : boxes_) {
      const float entry = RayEntry(origin, direction, 1e30f, box);
      if (entry >= 0.0f) bruteBest = std::min(bruteBest, entry);
    }
    float maxDistance = 1e30f;
    float best = 1e30f;
    // The callback shortens the ray through the pointer that RayQuery was given, so the query can
    // skip subtrees beyond the best hit. That loses no nearer item, since a decoded box contains
    // its item and is entered no later than the item.
    list_->RayQuery(origin, direction, &maxDistance, [&](uint32_t index) {
      const float entry = RayEntry(origin, direction, maxDistance, boxes_[index]);
      if (entry >= 0.0f && entry < best) best = maxDistance = entry;
      return true;
    });
    // Exact comparison of floats works because both values come from RayEntry on the original box,
    // and the entry of a hit does not depend on maxDistance. A ray without a hit leaves both at
    // 1e30.
    EXPECT_EQ(best, bruteBest) << "ray " << q;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ClassifiedListRandom, ::testing::Values(1u, 2u, 3u));

TEST(ClassifiedList, EmptyListReportsNothing) {
  // Zero items give a real, empty list and not null, and its queries run to their end.
  std::unique_ptr<Kovan_ClassifiedList> list(Kovan_ClassifiedList_CreateFromBoxes(0, nullptr, nullptr));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(QueryAll(*list, Box(-1e9f, -1e9f, -1e9f, 1e9f, 1e9f, 1e9f)).empty());
  EXPECT_TRUE(RayAll(*list, {0, 0, 0}, {1, 0, 0}, 1e9f).empty());
}

TEST(ClassifiedList, SingleItemHasNoNodes) {
  std::unique_ptr<Kovan_ClassifiedList> list = Build({Box(0, 0, 0, 1, 1, 1)});
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetNodes(), nullptr);
  EXPECT_EQ(QueryAll(*list, Box(0.5f, 0.5f, 0.5f, 2, 2, 2)), IndexSet{0});
  EXPECT_TRUE(QueryAll(*list, Box(2, 2, 2, 3, 3, 3)).empty());
  // The ray starts 5 in front of the box, so a length of 10 reaches it and 4 does not.
  EXPECT_EQ(RayAll(*list, {-5, 0.5f, 0.5f}, {1, 0, 0}, 10.0f), IndexSet{0});
  EXPECT_TRUE(RayAll(*list, {-5, 0.5f, 0.5f}, {1, 0, 0}, 4.0f).empty());
}

TEST(ClassifiedList, IdenticalCentresSplitOffTheFirstItem) {
  std::unique_ptr<Kovan_ClassifiedList> list =
      Build({Box(0, 0, 0, 2, 2, 2), Box(0.5f, 0.5f, 0.5f, 1.5f, 1.5f, 1.5f), Box(-1, -1, -1, 3, 3, 3)});
  ASSERT_NE(list, nullptr);
  // All three centres are (1, 1, 1), so no split by position can part them. Item 0 goes off alone
  // and node 1 takes items 1 and 2, so the build still gets smaller at each level.
  const Kovan_ClassifiedListNode& root = list->GetNodes()[0];
  EXPECT_TRUE(root.flags & kKovanClassifiedListFirstIsItem);
  EXPECT_EQ(root.first, 0);
  EXPECT_FALSE(root.flags & kKovanClassifiedListSecondIsItem);
  EXPECT_EQ(root.second, 1);
}

TEST(ClassifiedList, TouchingFacesOverlap) {
  std::unique_ptr<Kovan_ClassifiedList> list = Build({Box(0, 0, 0, 1, 1, 1), Box(5, 0, 0, 6, 1, 1)});
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(QueryAll(*list, Box(1, 0, 0, 2, 1, 1)), IndexSet{0});
  // This box meets the first one just at the point (1, 1, 1) and the second just at (5, 1, 1).
  EXPECT_EQ(QueryAll(*list, Box(1, 1, 1, 5, 2, 2)), (IndexSet{0, 1}));
}

TEST(ClassifiedList, RayParallelToAnAxisNeedsTheOriginInTheSlab) {
  std::unique_ptr<Kovan_ClassifiedList> list =
      Build({Box(0, 0, 0, 1, 1, 1), Box(0, 2, 0, 1, 3, 1), Box(3, 0, 0, 4, 1, 1)});
  ASSERT_NE(list, nullptr);
  // Along +x, y stays fixed: 0.5 runs through boxes 0 and 2, 2.5 through box 1, and 1.5 through
  // the gap between them.
  EXPECT_EQ(RayAll(*list, {-5, 0.5f, 0.5f}, {1, 0, 0}, 100.0f), (IndexSet{0, 2}));
  EXPECT_EQ(RayAll(*list, {-5, 2.5f, 0.5f}, {1, 0, 0}, 100.0f), IndexSet{1});
  EXPECT_TRUE(RayAll(*list, {-5, 1.5f, 0.5f}, {1, 0, 0}, 100.0f).empty());
}

TEST(ClassifiedList, RayVisitsNearerSubtreesFirst) {
  std::vector<Kovan_Bounds> boxes;
  for (int i = 0; i < 64; ++i) {
    // 37 and 64 share no factor, so the remainder takes each value from 0 to 63 once: i = 1 gives
    // x = 370 and i = 2 gives 100.
    const float x = static_cast<float>((i * 37) % 64) * 10.0f;  // shuffled along the row
    boxes.push_back(Box(x, 0, 0, x + 2, 1, 1));
  }
  std::unique_ptr<Kovan_ClassifiedList> list = Build(boxes);
  ASSERT_NE(list, nullptr);
  for (const float direction : {1.0f, -1.0f}) {
    std::vector<float> entries;
    float distance = 1e9f;
    const Kovan_Vector3 origin{direction > 0 ? -5.0f : 700.0f, 0.5f, 0.5f};
    // The callback does not shorten the ray, so all 64 boxes must come, ordered by entry distance
    // from either end of the row.
    list->RayQuery(origin, {direction, 0, 0}, &distance, [&](uint32_t index) {
      entries.push_back(RayEntry(origin, {direction, 0, 0}, 1e9f, boxes[index]));
      return true;
    });
    EXPECT_EQ(entries.size(), boxes.size());
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end())) << direction;
  }
}

TEST(ClassifiedList, CallbackFalseEndsTheQuery) {
  std::unique_ptr<Kovan_ClassifiedList> list = Build(RandomBoxes(200, 9));
  ASSERT_NE(list, nullptr);
  int calls = 0;
  // The third call returns false, so there is no fourth, and Query passes the stop on as its own
  // false result.
  EXPECT_FALSE(
      list->Query(Box(-1e9f, -1e9f, -1e9f, 1e9f, 1e9f, 1e9f), [&](uint32_t) { return ++calls < 3; }));
  EXPECT_EQ(calls, 3);
  float distance = 1e9f;
  calls = 0;
  EXPECT_FALSE(list->RayQuery({-600, 0, 0}, {1, 0, 0.01f}, &distance, [&](uint32_t) { return ++calls > 1; }));
  EXPECT_EQ(calls, 1);
}

TEST(ClassifiedList, WholeSubtreesInsideTheQueryAreReported) {
  const std::vector<Kovan_Bounds> boxes = RandomBoxes(500, 4);
  std::unique_ptr<Kovan_ClassifiedList> list = Build(boxes);
  ASSERT_NE(list, nullptr);
  IndexSet everything;
  for (uint32_t i = 0; i < boxes.size(); ++i) everything.insert(i);
  // The boxes lie within about 530 of the origin on each axis, so this query encloses the whole
  // tree.
  EXPECT_EQ(QueryAll(*list, Box(-1e6f, -1e6f, -1e6f, 1e6f, 1e6f, 1e6f)), everything);
}

TEST(ClassifiedList, DegenerateBoxesOfNoSizeAreFound) {
  std::vector<Kovan_Bounds> boxes(50, Box(3, 3, 3, 3, 3, 3));
  boxes.push_back(Box(10, 10, 10, 10, 10, 10));
  std::unique_ptr<Kovan_ClassifiedList> list = Build(boxes);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(QueryAll(*list, Box(3, 3, 3, 3, 3, 3)).size(), 50u);
  EXPECT_EQ(QueryAll(*list, Box(9, 9, 9, 11, 11, 11)), IndexSet{50});
  // At x = y = 10 the slabs of the last box have zero width, and the ray still hits because their
  // edges count as inside.
  EXPECT_EQ(RayAll(*list, {10, 10, 0}, {0, 0, 1}, 100.0f), IndexSet{50});
}

TEST(ClassifiedList, TooManyItemsAreRefused) {
  std::vector<Kovan_Bounds> boxes(kKovanClassifiedListMaxItems + 1, Box(0, 0, 0, 1, 1, 1));
  EXPECT_EQ(Kovan_ClassifiedList_CreateFromBoxes(static_cast<uint32_t>(boxes.size()), boxes.data(), nullptr),
            nullptr);
}

TEST(ClassifiedListNode, StreamFormPadsToEvenOffsets) {
  Kovan_ClassifiedListNode node;
  node.minFraction[0] = 1;
  node.maxFraction[2] = 200;
  node.first = 0x1234;
  node.second = 7;
  node.flags = 0x41;
  Kovan_BufferStream writer(64);
  ASSERT_TRUE(Kovan_ClassifiedList::WriteNode(writer, node));
  EXPECT_EQ(writer.Tell(), 12);  // 11 bytes and a pad
  writer.WriteUInt8(0xAB);       // now odd: the next node needs no pad
  // This node starts at 13, and 13 + 11 = 24 is already even.
  ASSERT_TRUE(Kovan_ClassifiedList::WriteNode(writer, node));
  EXPECT_EQ(writer.Tell(), 24);
  Kovan_BufferStream reader(writer.GetData(), static_cast<size_t>(writer.Tell()));
  Kovan_ClassifiedListNode back;
  // Reading has to skip the pad just as writing adds it, and the lone byte must be read in between
  // so that the second node starts at offset 13 again. back is filled twice, so the values checked
  // below are those of the second node.
  ASSERT_TRUE(Kovan_ClassifiedList::ReadNode(reader, &back));
  uint8_t odd = 0;
  reader.ReadUInt8(odd);
  ASSERT_TRUE(Kovan_ClassifiedList::ReadNode(reader, &back));
  EXPECT_EQ(reader.Tell(), 24);
  EXPECT_EQ(back.first, 0x1234);
  EXPECT_EQ(back.second, 7);
  EXPECT_EQ(back.flags, 0x41);
  EXPECT_EQ(back.maxFraction[2], 200);
}

}  // namespace
