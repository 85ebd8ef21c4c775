/*
 * These tests check a tree that gives file names small ids, ignoring case and whatever follows the
 * dot of a stored name. FindOrAdd does both jobs: it returns true and writes the id when the name
 * is known, and otherwise adds it if asked and returns false. New ids count up from 0 or come from
 * an optional pool of fixed size. Clear empties the map and starts the ids again.
 */
#include "engine/core/containers/Kovan_NameIdMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(NameIdMap, FindWithoutAddOnEmptyMapLeavesIdUntouched) {
  Kovan_NameIdMap map;
  // A value no new entry would get, so the check below shows that a failed search without adding
  // leaves the caller's variable alone.
  int32_t id = 55;
  EXPECT_FALSE(map.FindOrAdd("walk.anm", false, &id));
  EXPECT_EQ(id, 55);
  EXPECT_EQ(map.Root(), nullptr);
}

TEST(NameIdMap, NewNamesCountUpAndFindIgnoresCase) {
  Kovan_NameIdMap map;
  int32_t id = -7;
  EXPECT_FALSE(map.FindOrAdd("Textures\\Rock.dds", true, &id));
  EXPECT_EQ(id, 0);
  EXPECT_FALSE(map.FindOrAdd("sky.dds", true, &id));
  EXPECT_EQ(id, 1);
  // Adding is allowed here too, but the known name wins: the old id 0 comes back and no third id
  // is used up.
  EXPECT_TRUE(map.FindOrAdd("TEXTURES\\rock.DDS", true, &id));
  EXPECT_EQ(id, 0);
  EXPECT_TRUE(map.FindOrAdd("SKY.dds", false, &id));
  EXPECT_EQ(id, 1);
}

struct MatchCase {
  const char* stored;
  const char* sought;
  bool found;
};

class NameIdMapMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(NameIdMapMatch, StoredStemAndDotDecide) {
  Kovan_NameIdMap map;
  int32_t id = -1;
  // The first name in a fresh map gets id 0, which is what a match must report below.
  map.FindOrAdd(GetParam().stored, true, &id);
  int32_t found = -1;
  EXPECT_EQ(map.FindOrAdd(GetParam().sought, false, &found), GetParam().found)
      << GetParam().stored << " / " << GetParam().sought;
  if (GetParam().found) {
    EXPECT_EQ(found, 0);
  }
}

// A stored name with a dot matches on the part up to and including that dot: "walk.anm" accepts
// "walk." but not "walk", which lacks the dot, nor "walker.anm". A stored name without a dot must
// match as a whole. Letters are compared without case in the ASCII cases, but the bytes C9 and E9
// stay different.
INSTANTIATE_TEST_SUITE_P(
    Kovan, NameIdMapMatch,
    ::testing::Values(MatchCase{"walk.anm", "WALK.anm", true}, MatchCase{"walk.anm", "walk.xyz", true},
                      MatchCase{"walk.anm", "walk.ANM2", true}, MatchCase{"walk.anm", "walk.", true},
                      MatchCase{"walk.anm", "walk", false}, MatchCase{"walk.anm", "walker.anm", false},
                      MatchCase{"walk", "WaLk", true}, MatchCase{"walk", "walk.anm", false},
                      MatchCase{"walk", "wal", false}, MatchCase{"dir.old/file", "DIR.OLD/file", true},
                      // The last dot may sit in a folder name: everything after it is ignored.
                      MatchCase{"dir.old/file", "dir.new", true}, MatchCase{"", "", true},
                      MatchCase{"\xC9t\xE9.wav", "\xC9t\xE9.ogg", true},
                      MatchCase{"\xC9.wav", "\xE9.wav", false}));

TEST(NameIdMap, NameWithoutDotIsSeparateEntry) {
  Kovan_NameIdMap map;
  int32_t id;
  map.FindOrAdd("walk.anm", true, &id);
  EXPECT_FALSE(map.FindOrAdd("walk", true, &id));
  EXPECT_EQ(id, 1);
  // Both "walk.anm" and "walk" are stored now; the dot in the sought name leads to the first and
  // its id 0.
  EXPECT_TRUE(map.FindOrAdd("Walk.bin", false, &id));
  EXPECT_EQ(id, 0);
}

TEST(NameIdMap, NullNameAddsNothing) {
  Kovan_NameIdMap map;
  int32_t id = 3;
  EXPECT_FALSE(map.FindOrAdd(nullptr, true, &id));
  EXPECT_EQ(id, 3);
  EXPECT_EQ(map.Root(), nullptr);
}

TEST(NameIdMap, IdPoolGivesIdsUntilExhausted) {
  Kovan_NameIdMap map;
  ASSERT_TRUE(map.CreateIdPool(2));
  EXPECT_FALSE(map.CreateIdPool(2));
  int32_t ids[3];
  EXPECT_FALSE(map.FindOrAdd("a.x", true, &ids[0]));
  EXPECT_FALSE(map.FindOrAdd("b.x", true, &ids[1]));
  EXPECT_FALSE(map.FindOrAdd("c.x", true, &ids[2]));
  EXPECT_EQ(ids[0], 0);
  EXPECT_EQ(ids[1], 1);
  EXPECT_EQ(ids[2], -1) << "an exhausted pool gives -1";
  int32_t id = 9;
  // True means the name is known, not that its id is usable: callers of a map with a pool must
  // also check for -1.
  EXPECT_TRUE(map.FindOrAdd("C.y", false, &id));
  EXPECT_EQ(id, -1) << "the entry stays in the map";
}

TEST(NameIdMap, ClearRestartsIdsAndRefillsPool) {
  // Both sources of ids are tried. With the pool of 2 the first two names use it up, so "three"
  // would get -1 if Clear did not refill it.
  for (bool withPool : {false, true}) {
    Kovan_NameIdMap map;
    if (withPool) {
      ASSERT_TRUE(map.CreateIdPool(2));
    }
    int32_t id;
    map.FindOrAdd("one", true, &id);
    map.FindOrAdd("two", true, &id);
    map.Clear();
    EXPECT_EQ(map.Root(), nullptr);
    EXPECT_FALSE(map.FindOrAdd("one", false, &id));
    EXPECT_FALSE(map.FindOrAdd("three", true, &id));
    EXPECT_EQ(id, 0) << (withPool ? "with" : "without") << " pool";
    EXPECT_FALSE(map.FindOrAdd("four", true, &id));
    EXPECT_EQ(id, 1);
  }
}

TEST(NameIdMap, ForEachVisitsChildrenFirst) {
  Kovan_NameIdMap map;
  int32_t id;
  // The ids are 0 to 4 in this order. With m as root, c and x below it and a and e below c,
  // visiting children before their parent gives a, e, c, x, m.
  for (const char* name : {"m", "c", "x", "a", "e"}) map.FindOrAdd(name, true, &id);
  std::vector<std::string> visited;
  std::vector<int32_t> ids;
  map.ForEach([&](const Kovan_NameIdMap::Node& node, int32_t nodeId) {
    visited.push_back(node.m_xName.Text());
    ids.push_back(nodeId);
  });
  EXPECT_EQ(visited, (std::vector<std::string>{"a", "e", "c", "x", "m"}));
  EXPECT_EQ(ids, (std::vector<int32_t>{3, 4, 1, 2, 0}));
}

TEST(NameIdMap, KeepsItsOwnCopyOfTheName) {
  Kovan_NameIdMap map;
  std::string name = "level/intro.pc";
  int32_t id;
  map.FindOrAdd(name.c_str(), true, &id);
  // Overwrites the caller's buffer or frees it, so a map that had kept the pointer would no longer
  // find the name.
  name = "something else entirely";
  EXPECT_TRUE(map.FindOrAdd("LEVEL/INTRO.pc", false, &id));
}

}  // namespace
