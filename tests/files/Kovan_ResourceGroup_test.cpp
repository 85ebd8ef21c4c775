/*
 * Checks the lifetime rules between resource groups and the stores whose entries they hold. A test
 * begins a group, which becomes current, adds counted objects to a store under that group, then
 * releases groups and looks at what is left. Two hooks record the texture pools made current or
 * released, and a live-object counter exposes both leaks and double deletes. Groups and hooks are
 * global state, so each test ends with a shutdown and the removal of the hooks.
 */
#include "engine/files/Kovan_ResourceGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/files/Kovan_ResourceStore.h"

namespace {

// The counter rises with each default construction and falls with each destruction. A leak leaves
// it above the expected value, a double delete below it.
struct CountedResource {
  static int32_t s_iLive;
  CountedResource() { ++s_iLive; }
  ~CountedResource() { --s_iLive; }
};
int32_t CountedResource::s_iLive = 0;

// The hooks are plain functions without a context argument, so what they record has to live in
// globals.
std::vector<int32_t> g_aiCurrentPools;
std::vector<int32_t> g_aiReleasedPools;
void RecordCurrentPool(int32_t pool) { g_aiCurrentPools.push_back(pool); }
void RecordReleasedPool(int32_t pool) { g_aiReleasedPools.push_back(pool); }

uint32_t Hash(const char* name) { return Kovan_Hash_NameNoCase(name); }

class Kovan_ResourceGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_aiCurrentPools.clear();
    g_aiReleasedPools.clear();
    Kovan_ResourceGroup_SetTexturePoolHooks(RecordCurrentPool, RecordReleasedPool);
  }
  void TearDown() override {
    Kovan_ResourceGroup_Shutdown();
    Kovan_ResourceGroup_SetTexturePoolHooks(nullptr, nullptr);
    // The stores are locals of the test bodies and are gone by now, so after the shutdown nothing
    // should be left to own an object.
    EXPECT_EQ(CountedResource::s_iLive, 0);
  }
  static bool Begin(const char* name, int32_t pool) {
    return Kovan_ResourceGroup_Begin(Hash(name), name, pool);
  }
};

TEST_F(Kovan_ResourceGroupTest, BeginOfAnExistingGroupChangesNothing) {
  ASSERT_TRUE(Kovan_ResourceGroup_CreatePermanent());
  ASSERT_TRUE(Begin("Level", 3));
  EXPECT_FALSE(Begin("Permanent", 1));
  EXPECT_FALSE(Begin("LEVEL", 4));  // the name hash ignores letter case
  EXPECT_EQ(Kovan_ResourceGroup_GetCurrent(), Hash("Level"));
  // The 1 comes from creating the permanent group and the 3 from Level. The two refused calls add
  // nothing, and Level keeps pool 3 although 4 was asked for.
  EXPECT_EQ(g_aiCurrentPools, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(Kovan_ResourceGroup_GetTexturePool(Hash("Level")), 3);
}

TEST_F(Kovan_ResourceGroupTest, AddFailsWithoutACurrentGroupAndForAKeyTheGroupHolds) {
  Kovan_ResourceList<CountedResource> store("Models");
  CountedResource* first = new CountedResource;
  // A refused add leaves ownership with the caller, which is why the same pointer can be added
  // again once a group is current.
  EXPECT_FALSE(store.Add(1, first));
  ASSERT_TRUE(Begin("Level", 3));
  EXPECT_TRUE(store.Add(1, first));
  // This object lives on the stack, so the test also relies on refused adds never deleting what
  // they were given.
  CountedResource second;
  EXPECT_FALSE(store.Add(1, &second));
  EXPECT_TRUE(Kovan_ResourceGroup_Release(Hash("Level")));
  // The current group is gone, so adding fails again.
  EXPECT_FALSE(store.Add(2, &second));
  EXPECT_FALSE(Kovan_ResourceGroup_Release(Hash("Level")));
}

// Which of the two holders of a shared key goes first.
class Kovan_SharedKeyTest : public Kovan_ResourceGroupTest,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(Kovan_SharedKeyTest, AKeySharedByTwoGroupsLivesUntilItsLastGroupIsReleased) {
  const char* first = GetParam();
  // The groups are always begun in the same order, and just the order of release follows the
  // parameter.
  const char* second = strcmp(first, "Level") == 0 ? "Frontend" : "Level";
  Kovan_ResourceList<CountedResource> store("Models");
  CountedResource* shared = new CountedResource;
  ASSERT_TRUE(Begin("Level", 3));
  ASSERT_TRUE(store.Add(7, shared));
  ASSERT_TRUE(Begin("Frontend", 3));
  // The same pointer goes in under a second group, which makes two holders of one object. The
  // first release must lower the count to 1 without deleting, and the second must delete exactly
  // once.
  ASSERT_TRUE(store.Add(7, shared));
  EXPECT_EQ(store.CountHolders(7), 2);
  ASSERT_TRUE(Kovan_ResourceGroup_Release(Hash(first)));
  EXPECT_EQ(store.Find(7), shared);
  EXPECT_EQ(store.CountHolders(7), 1);
  EXPECT_EQ(CountedResource::s_iLive, 1);
  ASSERT_TRUE(Kovan_ResourceGroup_Release(Hash(second)));
  EXPECT_EQ(store.Find(7), nullptr);
  EXPECT_EQ(CountedResource::s_iLive, 0);
}

INSTANTIATE_TEST_SUITE_P(ReleaseOrder, Kovan_SharedKeyTest, ::testing::Values("Level", "Frontend"));

TEST_F(Kovan_ResourceGroupTest, GroupsSharingAPoolLoseTheirTexturesTogetherButKeepTheirStores) {
  Kovan_ResourceList<CountedResource> store("Sounds");
  ASSERT_TRUE(Begin("Level", 3));
  ASSERT_TRUE(store.Add(1, new CountedResource));
  ASSERT_TRUE(Begin("Frontend", 3));
  ASSERT_TRUE(store.Add(2, new CountedResource));
  ASSERT_TRUE(Kovan_ResourceGroup_Release(Hash("Frontend")));
  // Pool 3 is released although Level still uses it. Level's own store entry under key 1 stays, as
  // the checks below show.
  EXPECT_EQ(g_aiReleasedPools, (std::vector<int32_t>{3}));
  EXPECT_NE(store.Find(1), nullptr);
  EXPECT_EQ(store.Find(2), nullptr);
  EXPECT_EQ(CountedResource::s_iLive, 1);
}

TEST_F(Kovan_ResourceGroupTest, AGroupThatAddsItsOwnObjectUnderAKnownKeyDoesNotLeakIt) {
  Kovan_ResourceList<CountedResource> store("Models");
  ASSERT_TRUE(Begin("Level", 3));
  ASSERT_TRUE(store.Add(5, new CountedResource));
  ASSERT_TRUE(Begin("Frontend", 3));
  // Unlike the shared case, this is a second object under the same key, so two are alive.
  // Releasing Level must delete one of them, and the end of the test the other.
  ASSERT_TRUE(store.Add(5, new CountedResource));
  ASSERT_TRUE(Kovan_ResourceGroup_Release(Hash("Level")));
  EXPECT_EQ(CountedResource::s_iLive, 1);
}

TEST_F(Kovan_ResourceGroupTest, AStoreNameIsRegisteredOnce) {
  Kovan_ResourceList<CountedResource> first("Effects");
  EXPECT_EQ(Kovan_ResourceGroup_FindStore(Hash("Effects")), &first);
  {
    // The names differ just in case and hash alike, so the second store is not registered and
    // lookups keep finding the first.
    Kovan_ResourceList<CountedResource> second("EFFECTS");
    EXPECT_EQ(Kovan_ResourceGroup_FindStore(Hash("Effects")), &first);
  }
  // The unregistered twin's end leaves the first registered.
  EXPECT_EQ(Kovan_ResourceGroup_FindStore(Hash("Effects")), &first);
  // The first store must still take part in group releases after its twin has ended, or the object
  // added here would stay alive.
  ASSERT_TRUE(Begin("Level", 3));
  ASSERT_TRUE(first.Add(3, new CountedResource));
  ASSERT_TRUE(Kovan_ResourceGroup_Release(Hash("Level")));
  EXPECT_EQ(CountedResource::s_iLive, 0);
}

TEST_F(Kovan_ResourceGroupTest, ShutdownReleasesEveryGroupsPool) {
  ASSERT_TRUE(Kovan_ResourceGroup_CreatePermanent());
  ASSERT_TRUE(Begin("Common", 2));
  ASSERT_TRUE(Begin("Loading", 5));
  Kovan_ResourceGroup_Shutdown();
  std::vector<int32_t> released = g_aiReleasedPools;
  // The order in which a shutdown releases the pools is not part of the check, so the list is
  // sorted first.
  std::sort(released.begin(), released.end());
  EXPECT_EQ(released, (std::vector<int32_t>{1, 2, 5}));
  // Zero means that no group is current.
  EXPECT_EQ(Kovan_ResourceGroup_GetCurrent(), 0u);
}

TEST_F(Kovan_ResourceGroupTest, HalfAPairOfPoolHooksIsRefusedAndTheInstalledPairKept) {
  // Either both hooks are given or neither, as in TearDown, where two nulls remove them. Pool 2
  // showing up in both lists proves that the pair from SetUp is still installed.
  EXPECT_FALSE(Kovan_ResourceGroup_SetTexturePoolHooks(RecordCurrentPool, nullptr));
  EXPECT_FALSE(Kovan_ResourceGroup_SetTexturePoolHooks(nullptr, RecordReleasedPool));
  ASSERT_TRUE(Begin("Common", 2));
  Kovan_ResourceGroup_Shutdown();
  EXPECT_EQ(g_aiCurrentPools, std::vector<int32_t>{2});
  EXPECT_EQ(g_aiReleasedPools, std::vector<int32_t>{2});
}

}  // namespace
