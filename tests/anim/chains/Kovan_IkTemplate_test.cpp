/*
 * Checks that IK templates are read from their chunk body, found by name hash and turned into a
 * chain system for an instance. A tool-side description is serialised by the writer and fed to the
 * loader, either directly or through the chunk dispatcher. The refusal tests start from one valid
 * template, damage a single property and expect both a failed load and no entry under that name.
 * Loaded templates live in a shared registry, which each fixture shuts down after a test.
 */
#include "engine/anim/chains/Kovan_Animation_IkTemplate.h"

#include <string>

#include "engine/anim/chains/Kovan_Animation_ChainSystem.h"
#include "engine/anim/chains/Kovan_Animation_TargetChains.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "tests/anim/chains/Kovan_ChainTestSupport.h"
#include "tests/files/chunks/Kovan_ChunkTestSupport.h"
#include "tools/anim/Kovan_IktmWriter.h"

namespace {

class IkTemplateTest : public Kovan_ChainTest {
 protected:
  void TearDown() override {
    // Without this, a "Legs" left by one test would make the next load of that name fail as a
    // repeat.
    Kovan_Animation_IkTemplates_Shutdown();
    Kovan_ChainTest::TearDown();
  }
  static bool Load(const Kovan_ToolIkTemplate& ik) {
    // The body carries no chunk header, so version and size are passed to the loader separately.
    // The bytes must outlive the stream that reads them.
    const Kovan_Bytes body = Kovan_IktmWriter_Body(ik);
    Kovan_BufferStream stream(body.data(), body.size());
    return Kovan_Animation_IkTemplate_Load(stream, ik.m_iChunkVersion, static_cast<int64_t>(body.size()));
  }
  static const Kovan_Animation_IkTemplate* Find(const Kovan_ToolIkTemplate& ik) {
    // Lookup goes by a hash that ignores case, the same one used for marker names.
    return Kovan_Animation_IkTemplate_Find(Kovan_Hash_NameNoCase(ik.m_xName.c_str()));
  }
};

Kovan_ToolIkDef Hand() {
  Kovan_ToolIkDef def;
  def.m_iKind = 1;
  def.m_aiBones = {1, 2, 3};
  // One entry per bone, with -1 where a bone has no second one; here the knee is paired with bone
  // 0.
  def.m_aiSecondBones = {-1, 0, -1};
  def.m_uFlags = 1u << 3;  // second bones, no speed or turn limit
  def.m_uMarkerHash = Kovan_Hash_NameNoCase("Hand");
  def.m_uMarkerFlags = 1;
  def.m_fSpeedLimit = 4.0f;
  return def;
}

Kovan_ToolIkTemplate Legs() {
  Kovan_ToolIkTemplate ik;
  ik.m_xName = "Legs";
  // The order matters to the tests: index 0 is the leg and index 1 the marker definition, and
  // refusal cases address them by index.
  ik.m_axDefs = {Kovan_IktmWriter_Leg(1, 2, 3), Hand()};
  return ik;
}

// The marker definition comes last and has second bones: a reader that dropped as many
// second-bone names as bone names would run past the chunk.
TEST_F(IkTemplateTest, ReadsTheDefinitionsInFileOrder) {
  ASSERT_TRUE(Load(Legs()));
  const Kovan_Animation_IkTemplate* ik = Find(Legs());
  ASSERT_NE(ik, nullptr);
  ASSERT_EQ(ik->m_axDefs.size(), 2u);
  EXPECT_FALSE(ik->m_axDefs[0]->IsMarkerDef());
  EXPECT_TRUE(ik->m_axDefs[1]->IsMarkerDef());
  const auto& hand = static_cast<const Kovan_Animation_IkMarkerDef&>(*ik->m_axDefs[1]);
  EXPECT_EQ(hand.m_uMarkerHash, Kovan_Hash_NameNoCase("Hand"));
  // Three entries were written; the fourth is the -1 that ends the list.
  EXPECT_EQ(hand.m_aiSecondBones, (std::vector<int32_t>{-1, 0, -1, -1}));
  EXPECT_FLOAT_EQ(hand.m_fSpeedLimit, 4.0f);
}

TEST_F(IkTemplateTest, InstantiatingMakesOneOwnedChainPerDefinitionInOrder) {
  ASSERT_TRUE(Load(Legs()));
  Kovan_Animation_HierarchyInstance instance("Leg");
  instance.SetHierarchyByName("Leg", 0);
  Kovan_Animation_ChainSystem* system = Kovan_Animation_ChainSystem_CreateFromTemplate(Kovan_Hash_NameNoCase("Legs"), instance);
  ASSERT_NE(system, nullptr);
  // The casts check type and order together: the ground chain must come first, with the marker
  // chain linked behind it.
  auto* ground = dynamic_cast<Kovan_Animation_GroundChain*>(system->GetFirstChain());
  ASSERT_NE(ground, nullptr);
  EXPECT_TRUE(ground->HasFlag(kKovanChainOwned));
  EXPECT_TRUE(ground->HasFlag(kKovanChainRootDrop));
  EXPECT_FALSE(ground->HasFlag(kKovanChainNoSpeedLimit));
  auto* marker = dynamic_cast<Kovan_Animation_MarkerChain*>(ground->m_pxNextChain);
  ASSERT_NE(marker, nullptr);
  // The marker is looked up on the same instance that the system was created for.
  EXPECT_EQ(marker->m_pxInstance, &instance);
  EXPECT_TRUE(marker->m_bAlignRotation);
  EXPECT_FALSE(marker->HasFlag(kKovanChainRootDrop));
  // One flag bit in the definition lifts both limits, so both are checked; the ground chain above
  // keeps its speed limit.
  EXPECT_TRUE(marker->HasFlag(kKovanChainNoSpeedLimit));
  EXPECT_TRUE(marker->HasFlag(kKovanChainNoTurnLimit));
  EXPECT_EQ(marker->GetHead()->m_pxNext->m_iSecondBone, 0);
  // The knee bends about x in the bind pose.
  EXPECT_NEAR(std::fabs(ground->GetHead()->m_pxNext->m_xBendAxis.x), 1.0f, 1e-5f);
  // The caller owns the created system.
  delete system;
  EXPECT_EQ(Kovan_Animation_ChainSystem_CreateFromTemplate(Kovan_Hash_NameNoCase("Arms"), instance), nullptr);
}

TEST_F(IkTemplateTest, ARepeatedNameKeepsTheFirst) {
  ASSERT_TRUE(Load(Legs()));
  Kovan_ToolIkTemplate again = Legs();
  // With one definition fewer, the count of two below tells whether the first template was kept or
  // overwritten.
  again.m_axDefs.pop_back();
  EXPECT_FALSE(Load(again));
  EXPECT_EQ(Find(Legs())->m_axDefs.size(), 2u);
}

struct Refusal {
  const char* name;
  // Changes one property of an otherwise valid template; lambdas without captures convert to this
  // pointer.
  void (*spoil)(Kovan_ToolIkTemplate&);
};

class IkRefusalTest : public IkTemplateTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(IkRefusalTest, LeavesNoTemplate) {
  Kovan_ToolIkTemplate ik = Legs();
  GetParam().spoil(ik);
  EXPECT_FALSE(Load(ik));
  // A refused load must not leave a partly read template registered, even when the fault sits in
  // the second definition.
  EXPECT_EQ(Find(ik), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, IkRefusalTest,
    ::testing::Values(Refusal{"KindTwo", [](Kovan_ToolIkTemplate& ik) { ik.m_axDefs[1].m_iKind = 2; }},
                      Refusal{"ChunkVersionOne", [](Kovan_ToolIkTemplate& ik) { ik.m_iChunkVersion = 1; }},
                      Refusal{"TemplateVersionOne", [](Kovan_ToolIkTemplate& ik) { ik.m_iVersion = 1; }},
                      Refusal{"DefinitionVersionOne", [](Kovan_ToolIkTemplate& ik) { ik.m_axDefs[0].m_iVersion = 1; }},
                      Refusal{"CommonVersionOne", [](Kovan_ToolIkTemplate& ik) { ik.m_axDefs[1].m_iCommonVersion = 1; }},
                      Refusal{"NoNodes", [](Kovan_ToolIkTemplate& ik) { ik.m_axDefs[0].m_aiBones.clear(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IkTemplateTest, ACountPastTheChunkIsRefused) {
  Kovan_Bytes body = Kovan_IktmWriter_Body(Legs());
  // "Legs" with its terminator takes 5 bytes, padded to 8, so the count starts at byte 16.
  const size_t countOffset = 8 + 4 + 4;  // "Legs" padded, version, extra word
  // Two bytes of 0xFF claim far more definitions than the two the body holds.
  body[countOffset] = 0xFF;
  body[countOffset + 1] = 0xFF;
  Kovan_BufferStream stream(body.data(), body.size());
  EXPECT_FALSE(Kovan_Animation_IkTemplate_Load(stream, 0, static_cast<int64_t>(body.size())));
  // Cut inside the last definition.
  const Kovan_Bytes whole = Kovan_IktmWriter_Body(Legs());
  // Stream and stated size are shortened alike, so the reader has to notice that the last
  // definition does not fit.
  Kovan_BufferStream cut(whole.data(), whole.size() - 6);
  EXPECT_FALSE(Kovan_Animation_IkTemplate_Load(cut, 0, static_cast<int64_t>(whole.size() - 6)));
  EXPECT_EQ(Find(Legs()), nullptr);
}

class IktmChunkTest : public Kovan_ChunkTest {
 protected:
  void SetUp() override {
    Kovan_ChunkTest::SetUp();
    // One test loads a template that is meant to be refused, so load messages are silenced until
    // TearDown.
    Kovan_Animation_SetLoadLogQuiet(true);
    Kovan_Animation_IkTemplates_Init();
  }
  void TearDown() override {
    Kovan_Animation_IkTemplates_Shutdown();
    Kovan_Animation_SetLoadLogQuiet(false);
    Kovan_ChunkTest::TearDown();
  }
};

TEST_F(IktmChunkTest, TheDispatcherHandsTheChunkToTheLoader) {
  Kovan_ChunkWriter chunks;
  Kovan_ToolIkTemplate refused = Legs();
  refused.m_xName = "Refused";
  // The bad chunk is written first: finding "Legs" afterwards shows that a refusal does not stop
  // the chunks behind it.
  refused.m_iChunkVersion = 1;
  Kovan_IktmWriter_Add(chunks, refused);
  Kovan_IktmWriter_Add(chunks, Legs());
  Load(chunks);
  EXPECT_NE(Kovan_Animation_IkTemplate_Find(Kovan_Hash_NameNoCase("Legs")), nullptr);
  EXPECT_EQ(Kovan_Animation_IkTemplate_Find(Kovan_Hash_NameNoCase("Refused")), nullptr);
}

}  // namespace
