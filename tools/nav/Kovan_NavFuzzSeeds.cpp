/*
 * Builds small, valid-looking inputs for the navigation fuzz targets by filling the writers'
 * structs and serialising them. Each seed is a name with a byte string whose leading bytes tell
 * the target how to read the rest: six for a route graph, one for the other kinds. The graph and
 * sequence seeds loop over the versions and vary little else, while the parameter seeds also run
 * the same blocks through the tree, old and single forms. No state is shared, so the public
 * functions can be called in any order.
 */
#include "tools/nav/Kovan_NavFuzzSeeds.h"

#include <string>

#include "tools/nav/Kovan_AxatWriter.h"
#include "tools/nav/Kovan_Nav1Writer.h"
#include "tools/nav/Kovan_ParamsWriter.h"

namespace {

constexpr int32_t kFirstWrittenVersion = 10;

// A zigzag chain of four nodes: node 3 lands at (4.5, 0, 1), and the end nodes have one neighbour
// while the middle ones have two. Only node 1 lists a point, so the per-node lists include both
// empty and filled ones.
Kovan_ToolNav1 SeedGraph(int32_t version) {
  Kovan_ToolNav1 nav1;
  nav1.m_iVersion = version;
  for (int32_t i = 0; i < 4; ++i) {
    Kovan_ToolRouteNode node;
    node.m_xPosition = {1.5f * static_cast<float>(i), 0.0f, static_cast<float>(i % 2)};
    nav1.m_axNodes.push_back(node);
  }
  for (uint16_t i = 0; i < 3; ++i) Kovan_Nav1Writer_Connect(nav1, i, static_cast<uint16_t>(i + 1));
  nav1.m_axPoints = {{{0.0f, 0.0f, 0.5f}, 0, 1, 2}};
  nav1.m_axNodes[1].m_auPoints = {0};
  nav1.m_bObjects = true;
  nav1.m_axObjects.resize(1);
  nav1.m_auNarrowSkip = {7};
  return nav1;
}

// The counts go low byte first, so four nodes and one point give 4, 0, 1, 0 after the version and
// flags. They repeat the sizes of the vectors the body is written from and must stay in step with
// it.
Kovan_Bytes Input(const Kovan_ToolNav1& nav1) {
  const auto nodes = static_cast<uint16_t>(nav1.m_axNodes.size());
  const auto points = static_cast<uint16_t>(nav1.m_axPoints.size());
  Kovan_Bytes input = {
      static_cast<uint8_t>(nav1.m_iVersion), static_cast<uint8_t>(Kovan_Nav1Writer_Flags(nav1)),
      static_cast<uint8_t>(nodes),           static_cast<uint8_t>(nodes >> 8),
      static_cast<uint8_t>(points),          static_cast<uint8_t>(points >> 8)};
  const Kovan_Bytes body = Kovan_Nav1Writer_Body(nav1);
  input.insert(input.end(), body.begin(), body.end());
  return input;
}

}  // namespace

Kovan_SeedFiles Kovan_NavFuzzSeeds_Nav1() {
  Kovan_SeedFiles seeds;
  for (int32_t version = kFirstWrittenVersion; version <= kKovanNav1LatestVersion; ++version)
    seeds.push_back({"version-" + std::to_string(version), Input(SeedGraph(version))});
  return seeds;
}

namespace {

Kovan_Bytes Prefixed(uint8_t first, const Kovan_Bytes& rest) {
  Kovan_Bytes input = {first};
  input.insert(input.end(), rest.begin(), rest.end());
  return input;
}

}  // namespace

Kovan_SeedFiles Kovan_NavFuzzSeeds_Axat() {
  Kovan_SeedFiles seeds;
  for (int32_t version = 0; version <= 1; ++version) {
    Kovan_ToolAxat axat;
    axat.m_iVersion = version;
    // The remainders spread the other fields over the kinds: kind 2 gets base version 2 and flag
    // bit 2, kind 3 wraps to base version 0 with flag bit 3. The flag is added to the struct's
    // default flags rather than replacing them.
    for (int32_t kind = 0; kind < 4; ++kind) {
      Kovan_ToolAxatSequence sequence;
      sequence.m_iKind = kind;
      sequence.m_uId = static_cast<uint32_t>(kind);
      Kovan_ToolAxatEntry entry;
      entry.m_iBaseVersion = kind % 3;
      entry.m_uFlags |= 1u << (kind % 4);
      entry.m_fCount = 2.0f;
      sequence.m_axEntries = {entry, entry};
      axat.m_axSequences.push_back(sequence);
    }
    seeds.push_back({"version-" + std::to_string(version),
                     Prefixed(static_cast<uint8_t>(version), Kovan_AxatWriter_Body(axat))});
  }
  return seeds;
}

Kovan_SeedFiles Kovan_NavFuzzSeeds_ParameterTree() {
  Kovan_ToolParams root;
  root.m_iBaseVersion = 1;
  for (int32_t kind = 1; kind <= 4; ++kind) {
    Kovan_ToolParams child;
    child.m_iKind = kind;
    child.m_iType = 10 + kind;
    child.m_iVersion = kind == 4 ? 1 : 0;
    root.m_axChildren.push_back(child);
  }
  // Inline children are written only for base versions below 2, which is why the root was given
  // base version 1. The second child, kind 2, therefore appears in the tree both inline and as a
  // real child.
  root.m_axInlineChildren = {root.m_axChildren[1]};
  Kovan_ByteWriter tree, old, one;
  Kovan_ParamsWriter_Tree(tree, &root);
  Kovan_ParamsWriter_TreeOld(old, root);
  // The single form is a zero word, kind, type and record, without the child count the tree form
  // has.
  one.U32(0).I32(root.m_axChildren[1].m_iKind).I32(root.m_axChildren[1].m_iType);
  Kovan_ParamsWriter_Record(one, root.m_axChildren[1]);
  return {{"tree", Prefixed(0, tree.Bytes())},
          {"old-form", Prefixed(1, old.Bytes())},
          {"one", Prefixed(2, one.Bytes())}};
}

Kovan_SeedFiles Kovan_NavFuzzSeeds_GameParameterBlocks() {
  // Every version of the game's blocks, each alone and all under one root.
  struct Version {
    int32_t m_iKind;
    int32_t m_iVersion;
  };
  constexpr Version kVersions[] = {{1000, 0}, {1000, 1}, {1000, 2}, {1000, 3}, {1000, 4}, {1001, 1},
                                   {1002, 1}, {1003, 1}, {1003, 3}, {1003, 4}, {1003, 5}};
  Kovan_ToolParams root;
  Kovan_SeedFiles seeds;
  for (const Version& v : kVersions) {
    Kovan_ToolParams block;
    block.m_iKind = v.m_iKind;
    block.m_iType = 3014;
    block.m_iVersion = v.m_iVersion;
    block.m_iMovementMode = 1;
    block.m_bIgnoreThreats = block.m_bSetAlertLevel = true;
    root.m_axChildren.push_back(block);
    Kovan_ByteWriter one;
    one.U32(0).I32(block.m_iKind).I32(block.m_iType);
    Kovan_ParamsWriter_Record(one, block);
    seeds.push_back({"kind-" + std::to_string(v.m_iKind) + "-version-" + std::to_string(v.m_iVersion),
                     Prefixed(2, one.Bytes())});
  }
  Kovan_ByteWriter tree, old;
  Kovan_ParamsWriter_Tree(tree, &root);
  Kovan_ParamsWriter_TreeOld(old, root);
  seeds.push_back({"tree", Prefixed(0, tree.Bytes())});
  seeds.push_back({"old-form", Prefixed(1, old.Bytes())});
  return seeds;
}
