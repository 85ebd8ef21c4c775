/*
 * Checks how index ranges added one at a time are merged and handed to a callback as runs. Each
 * table case adds its spans, compares the last answer and the node count, then flushes and
 * compares the collected runs in order. Ranges join when they share a key and touch end to start;
 * some joins happen on adding and others wait for the flush. The merger works in node and stack
 * arrays lent by the test, which must outlive its use, and needs its callback and storage set
 * before ranges go in.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/render/fsfx/Kovan_Render_IndexRangeMerger.h"

namespace {

// The end is exclusive: 0 to 30 and 30 to 60 touch without overlapping, and 5 to 5 is empty.
struct Span {
  uint32_t key, first, end;
};

// The expected answer is that of the last range added, and the node count is the one before the
// flush, so it can exceed the number of runs.
struct MergerCase {
  const char* name;
  std::vector<Span> added;
  uint32_t capacity;
  bool lastAccepted;
  uint32_t nodes;
  std::vector<Span> runs;
};

class IndexRangeMergerTest : public ::testing::TestWithParam<MergerCase> {};

// The user pointer is the vector given to SetCallback. The run is copied, so the checks do not
// depend on how long the merger keeps it.
int Record(const Kovan_Render_IndexRange* run, void* user) {
  static_cast<std::vector<Kovan_Render_IndexRange>*>(user)->push_back(*run);
  return 0;
}

TEST_P(IndexRangeMergerTest, AddsAndFlushesIntoRuns) {
  const MergerCase& c = GetParam();
  // Eight nodes are the most a case may ask for; a larger capacity would need larger arrays here.
  std::array<Kovan_Render_IndexRangeNode, 8> nodes{};
  std::array<Kovan_Render_IndexRangeNode*, 8 + kKovanIndexRangeStackExtra> stack{};
  std::vector<Kovan_Render_IndexRange> runs;
  Kovan_Render_IndexRangeMerger merger;
  merger.SetCallback(Record, &runs);
  merger.SetStorage(nodes.data(), stack.data(), c.capacity);
  bool accepted = true;
  for (const Span& span : c.added) {
    // The vertex range follows the index range so that the widened run can be checked.
    accepted = merger.AddRange({span.key, span.first / 3, span.end / 3, span.first, span.end});
  }
  EXPECT_EQ(accepted, c.lastAccepted);
  // Read before flushing on purpose: in GapClosedByFlush, 30 to 60 joins one neighbour on adding,
  // leaving two nodes that the flush delivers as the single run 0 to 90.
  EXPECT_EQ(merger.NodeCount(), c.nodes);
  merger.Flush();
  // Stops the test on a mismatch, since the loop indexes both vectors by the same position.
  ASSERT_EQ(runs.size(), c.runs.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].key, c.runs[i].key) << i;
    EXPECT_EQ(runs[i].firstIndex, c.runs[i].first) << i;
    EXPECT_EQ(runs[i].endIndex, c.runs[i].end) << i;
    // A joined run must cover the vertices of all its parts: 0 to 90 in indices expects vertices 0
    // to 30.
    EXPECT_EQ(runs[i].minVertex, c.runs[i].first / 3) << i;
    EXPECT_EQ(runs[i].maxVertex, c.runs[i].end / 3) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IndexRangeMergerTest,
    ::testing::Values(
        MergerCase{"FollowingJoins", {{3, 0, 30}, {3, 30, 60}}, 8, true, 1, {{3, 0, 60}}},
        MergerCase{"PrecedingJoins", {{3, 30, 60}, {3, 0, 30}}, 8, true, 1, {{3, 0, 60}}},
        MergerCase{"GapClosedByFlush", {{3, 0, 30}, {3, 60, 90}, {3, 30, 60}}, 8, true, 2, {{3, 0, 90}}},
        MergerCase{"OverlapRefused", {{3, 0, 30}, {3, 20, 40}}, 8, false, 1, {{3, 0, 30}}},
        MergerCase{"FullStorageRefused",
                   {{3, 0, 10}, {3, 20, 30}, {3, 40, 50}},
                   2,
                   false,
                   2,
                   {{3, 0, 10}, {3, 20, 30}}},
        MergerCase{"EmptyFlushCallsNothing", {}, 8, true, 0, {}},
        MergerCase{"EmptyRangeStoresNothing", {{3, 5, 5}}, 8, true, 0, {}},
        MergerCase{"KeysStaySeparateInKeyOrder",
                   {{7, 0, 30}, {3, 30, 60}, {3, 0, 30}},
                   8,
                   true,
                   2,
                   {{3, 0, 60}, {7, 0, 30}}},
        // Added in index order the tree is a chain as deep as the storage; the walk still
        // visits every node.
        MergerCase{
            "ChainAsDeepAsStorage",
            {{1, 0, 1}, {1, 2, 3}, {1, 4, 5}, {1, 6, 7}, {1, 8, 9}, {1, 10, 11}, {1, 12, 13}, {1, 14, 15}},
            8,
            true,
            8,
            {{1, 0, 1}, {1, 2, 3}, {1, 4, 5}, {1, 6, 7}, {1, 8, 9}, {1, 10, 11}, {1, 12, 13}, {1, 14, 15}}}),
    [](const ::testing::TestParamInfo<MergerCase>& info) { return std::string(info.param.name); });

// A full merger refuses the third range yet still flushes the two it holds. Clear then frees the
// room while callback and storage stay set, and the total of three runs shows that the first two
// are not delivered again.
TEST(IndexRangeMerger, ClearedMergerTakesNewRangesAfterAFlush) {
  std::array<Kovan_Render_IndexRangeNode, 2> nodes{};
  std::array<Kovan_Render_IndexRangeNode*, 3> stack{};
  std::vector<Kovan_Render_IndexRange> runs;
  Kovan_Render_IndexRangeMerger merger;
  merger.SetCallback(Record, &runs);
  merger.SetStorage(nodes.data(), stack.data(), 2);
  ASSERT_TRUE(merger.AddRange({1, 0, 0, 0, 10}));
  ASSERT_TRUE(merger.AddRange({1, 0, 0, 20, 30}));
  EXPECT_FALSE(merger.AddRange({1, 0, 0, 40, 50}));
  merger.Flush();
  merger.Clear();
  EXPECT_TRUE(merger.IsEmpty());
  EXPECT_TRUE(merger.AddRange({1, 0, 0, 40, 50}));
  merger.Flush();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[2].firstIndex, 40u);
}

}  // namespace
