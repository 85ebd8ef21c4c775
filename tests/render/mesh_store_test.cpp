// The mesh stores' walk rule: while a walk runs, no entry is added (a new key as well as a
// known one) and clearing leaves every entry and buffer; once it ends both work again, and
// clearing releases each entry's two buffers once.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/lighting/Kovan_PC_MeshStore.h"

namespace {

// A device buffer that counts its releases.
struct CountedBuffer {
  int32_t m_iReleases = 0;
  void Release() { ++m_iReleases; }
};

struct TestMesh {
  CountedBuffer* m_pxVertices = nullptr;
  CountedBuffer* m_pxIndices = nullptr;
};

TEST(MeshStoreTest, AWalkRefusesNewEntriesAndClearingUntilItEnds) {
  Kovan_PC_MeshStore<TestMesh> store;
  CountedBuffer vertices, indices;
  TestMesh* first = store.Add(1);
  ASSERT_NE(first, nullptr);
  first->m_pxVertices = &vertices;
  first->m_pxIndices = &indices;
  EXPECT_EQ(store.Add(1), nullptr) << "a key that has an entry";
  std::vector<TestMesh*> seen;
  store.ForEach([&](TestMesh& mesh) {
    seen.push_back(&mesh);
    EXPECT_EQ(store.Add(2), nullptr) << "a new key while walking";
    store.Clear();
  });
  EXPECT_EQ(seen, std::vector<TestMesh*>{first});
  EXPECT_EQ(store.Count(), 1) << "clearing while walking";
  EXPECT_EQ(store.Find(1), first);
  EXPECT_EQ(vertices.m_iReleases + indices.m_iReleases, 0);
  ASSERT_NE(store.Add(2), nullptr) << "after the walk";
  store.Clear();
  EXPECT_EQ(store.Count(), 0);
  EXPECT_EQ(store.Find(1), nullptr);
  EXPECT_EQ(vertices.m_iReleases, 1);
  EXPECT_EQ(indices.m_iReleases, 1);
}

}  // namespace
