/*
 * Checks that trees of parameter blocks read back as written, that a damaged tree is refused as a
 * whole, and that a message can change a node's block in place. The tools' writer produces the
 * bytes, and LoadTree turns them into a tree held by its root. Blocks are linked by parent, first
 * child and next sibling pointers, which the tests follow to reach each one. Success is reported
 * apart from the pointer, since a tree that was saved as missing also loads as null.
 */
#include "zell/params/Zell_BehaviourParams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/world/message/Kovan_Message.h"
#include "tools/nav/Kovan_ParamsWriter.h"

namespace {

// A null result has two meanings: with ok still true there was no tree, with ok false the tree was
// broken.
std::unique_ptr<Zell_BehaviourParams> LoadTree(const Kovan_ByteWriter& bytes, bool* ok) {
  Kovan_BufferStream stream(bytes.Bytes().data(), bytes.Size());
  return std::unique_ptr<Zell_BehaviourParams>(Zell_Params_LoadTree(stream, ok));
}

// Just the sequence id varies between nodes, which tells siblings apart.
Kovan_ToolParams Node(uint32_t sequence) {
  Kovan_ToolParams node;
  node.m_iKind = kZellParamsNode;
  node.m_iType = 12;
  node.m_bWait = true;
  node.m_uSequenceId = sequence;
  node.m_iExitCondition = 3;
  node.m_fMinimumTime = 1.5f;
  node.m_fMaximumTime = 4.0f;
  return node;
}

TEST(BehaviourParams, ATreeOfEveryKindReadsBackAsWrittenAndSavesTheSameBytes) {
  Kovan_ToolParams root;
  root.m_uUserWord = 9;
  Kovan_ToolParams link;
  link.m_iKind = kZellParamsLink;
  link.m_iType = 13;
  link.m_iMode = 2;
  link.m_fRadius = 0.5f;
  Kovan_ToolParams attractor;
  attractor.m_iKind = kZellParamsAttractor;
  attractor.m_iType = 14;
  // From version 1 the spread setting is stored in the record itself; a version 0 attractor gets
  // it from its radius.
  attractor.m_iVersion = 1;
  attractor.m_bSpread = true;
  root.m_axChildren = {Node(5), link, attractor};
  Kovan_ByteWriter bytes;
  Kovan_ParamsWriter_Tree(bytes, &root);
  bool ok = true;
  const auto tree = LoadTree(bytes, &ok);
  ASSERT_TRUE(ok);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->m_uUserWord, 9u);
  ASSERT_EQ(tree->GetChildCount(), 3);
  // These casts check nothing at run time. They rely on the children keeping the order they were
  // written in: node, link, attractor.
  const auto& node = static_cast<const Zell_GS2NodeParams&>(*tree->m_pxFirstChild);
  EXPECT_TRUE(node.m_bWait);
  EXPECT_EQ(node.m_uSequenceId, 5u);
  EXPECT_EQ(node.m_iExitCondition, 3);
  EXPECT_EQ(node.m_fMaximumTime, 4.0f);
  EXPECT_EQ(node.m_pxParent, tree.get());
  EXPECT_EQ(static_cast<const Zell_GS2SplineParams&>(*node.m_pxNextSibling).m_iMode, 2);
  EXPECT_TRUE(static_cast<const Zell_GS2AttractorParams&>(*node.m_pxNextSibling->m_pxNextSibling).m_bSpread);
  Kovan_BufferStream saved(256);
  Zell_Params_SaveTree(tree.get(), saved);
  // Comparing the bytes also covers the fields not looked at one by one above.
  EXPECT_EQ(std::vector<uint8_t>(saved.GetData(), saved.GetData() + saved.Tell()), bytes.Bytes());
}

TEST(BehaviourParams, AMissingBlockIsThreeZerosAndLoadsAsNothingWithTheFlagKept) {
  Kovan_BufferStream saved(64);
  Zell_Params_SaveTree(nullptr, saved);
  // Three words of 4 bytes.
  ASSERT_EQ(saved.Tell(), 12);
  const uint32_t zeros[3] = {};
  EXPECT_EQ(std::memcmp(saved.GetData(), zeros, 12), 0);
  Kovan_BufferStream in(saved.GetData(), 12);
  bool ok = true;
  EXPECT_EQ(Zell_Params_LoadTree(in, &ok), nullptr);
  EXPECT_TRUE(ok);
}

TEST(BehaviourParams, BrokenTreesAreDroppedWholeWithTheFlagCleared) {
  struct Case {
    const char* name;
    int32_t childKind;
    size_t cut;
  };
  const Case cases[] = {{"a kind no factory knows", 9, 0}, {"cut short", kZellParamsNode, 3}};
  for (const Case& c : cases) {
    Kovan_ToolParams root;
    Kovan_ToolParams child = Node(1);
    child.m_iKind = c.childKind;
    root.m_axChildren = {child};
    Kovan_ByteWriter bytes;
    Kovan_ParamsWriter_Tree(bytes, &root);
    Kovan_ByteWriter cut;
    // Copies the bytes without the last c.cut of them; with 0 the copy is complete, and the
    // unknown kind alone has to fail.
    cut.Raw(Kovan_Bytes(bytes.Bytes().begin(), bytes.Bytes().end() - static_cast<long>(c.cut)));
    bool ok = true;
    // The root's own record is fine in both cases, so a null result shows that a bad child takes
    // the whole tree with it.
    EXPECT_EQ(LoadTree(cut, &ok), nullptr) << c.name;
    EXPECT_FALSE(ok) << c.name;
  }
}

TEST(BehaviourParams, TreesNestAtMostSixtyFourDeep) {
  for (int32_t depth : {64, 65}) {
    Kovan_ToolParams root;
    Kovan_ToolParams* last = &root;
    // The root counts as the first level, so a depth of 64 adds 63 blocks below it.
    for (int32_t i = 1; i < depth; ++i) {
      last->m_axChildren.resize(1);
      // The pointer stays good because the vector holding this element is not resized again; the
      // next round resizes the element's own children.
      last = &last->m_axChildren[0];
    }
    Kovan_ByteWriter bytes;
    Kovan_ParamsWriter_Tree(bytes, &root);
    bool ok = true;
    const auto tree = LoadTree(bytes, &ok);
    EXPECT_EQ(ok, depth == 64) << depth;
    EXPECT_EQ(tree != nullptr, depth == 64) << depth;
  }
}

TEST(BehaviourParams, OldFormsAndVersions) {
  // An attractor of version 0 spreads when its radius is above 0.005.
  for (float radius : {0.004f, 0.01f}) {
    Kovan_ToolParams attractor;
    attractor.m_iKind = kZellParamsAttractor;
    attractor.m_fRadius = radius;
    Kovan_ByteWriter bytes;
    Kovan_ParamsWriter_TreeOld(bytes, attractor);
    Kovan_BufferStream stream(bytes.Bytes().data(), bytes.Size());
    std::unique_ptr<Zell_BehaviourParams> block(Zell_Params_LoadTreeOld(stream));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(static_cast<Zell_GS2AttractorParams&>(*block).m_bSpread, radius > 0.005f);
  }
  // A base record of version 1 carries its children inline.
  Kovan_ToolParams root;
  root.m_iBaseVersion = 1;
  // Inline children are written from a list of their own but end up as ordinary children of the
  // loaded block.
  root.m_axInlineChildren = {Node(7), Node(8)};
  Kovan_ByteWriter bytes;
  Kovan_ParamsWriter_Tree(bytes, &root);
  bool ok = true;
  const auto tree = LoadTree(bytes, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(tree->GetChildCount(), 2);
}

TEST(BehaviourParams, IsAAndMessage67) {
  Zell_GS2NodeParams node(1);
  Zell_GS2SplineParams link(1);
  EXPECT_TRUE(node.IsA(kZellParamsNode));
  EXPECT_FALSE(link.IsA(kZellParamsNode));
  // A block of kind 0 also passes as a node, unlike the link above.
  Zell_BehaviourParams unkinded(0, 1);
  EXPECT_TRUE(unkinded.IsA(kZellParamsNode));

  uint8_t payload[28] = {};
  const uint32_t mask = 4;
  const int32_t exit = 6;
  const uint32_t sequence = 99;
  // The first word says which fields to apply. 4 is bit 2 alone, so just the exit condition at
  // offset 16 is taken; the wait byte at 8 and the sequence id at 12 are filled in to show that
  // they are ignored.
  std::memcpy(payload, &mask, 4);
  payload[8] = 1;
  std::memcpy(payload + 12, &sequence, 4);
  std::memcpy(payload + 16, &exit, 4);
  Kovan_Message message{};
  message.m_uId = kZellMessageSetNodeParams;
  message.m_pPayload = payload;
  message.m_uLength = sizeof(payload);
  Zell_BehaviourParams root(kZellParamsBase, 1);
  auto* child = new Zell_GS2NodeParams(2);
  root.AddChild(child);
  // Sent to the root, which is a plain base block; the message has to travel down the tree to
  // change the child.
  EXPECT_TRUE(root.HandleMessageTree(message));
  EXPECT_EQ(child->m_iExitCondition, 6);
  EXPECT_FALSE(child->m_bWait);  // bit 0 clear
  // The id keeps the value it had before the message, not the 99 in the payload.
  EXPECT_EQ(child->m_uSequenceId, 0xFFFFFFFFu);
  // A short message is taken but changes nothing.
  message.m_uLength = 20;
  // Bits 0 to 4 are set now, so the wait byte would be applied if the length were still 28 and not
  // 20. The temporary holding 31 lives until the end of this statement, long enough for the copy.
  std::memcpy(payload, &(const uint32_t&)31u, 4);
  EXPECT_TRUE(child->HandleMessage(message));
  EXPECT_FALSE(child->m_bWait);
  // Another id is not taken at all, whereas the short message above returned true without changing
  // the block.
  message.m_uId = 68;
  EXPECT_FALSE(child->HandleMessage(message));
}

}  // namespace
