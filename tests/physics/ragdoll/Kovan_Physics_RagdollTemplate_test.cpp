/*
 * Writes ragdoll descriptions into RAGD chunks, loads them back, and checks what is then
 * registered under the ragdoll's name. A test builds a Kovan_ToolRagdoll, edits some fields, and
 * either lets the writer add the whole chunk or takes the body bytes and spoils them first.
 * Parameterised suites take the same path for versions 10 to 15 and for a list of inputs that must
 * be refused. The registered templates and the load log count are global, so the fixture zeroes
 * the count before a test and clears the templates after it.
 */
#include "engine/physics/ragdoll/Kovan_Physics_RagdollTemplate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Kovan_Hash.h"
#include "engine/physics/collision/Kovan_Physics_LoadLog.h"
#include "engine/physics/loaders/Kovan_RagdChunkLoader.h"
#include "tests/files/chunks/Kovan_ChunkTestSupport.h"
#include "tools/physics/Kovan_RagdWriter.h"

namespace {

class RagdollTemplateTest : public Kovan_ChunkTest {
 protected:
  void SetUp() override {
    Kovan_ChunkTest::SetUp();
    Kovan_RagdChunkLoader_Install();
    // Quiet does not stop the counting: LeavesNothingRegistered still expects at least one message
    // in the count.
    Kovan_Physics_SetLoadLogQuiet(true);
    Kovan_Physics_ResetLoadLogCount();
  }
  void TearDown() override {
    // Lookup is by name and the first template of a name is kept, so a leftover "Ragdoll" would
    // stand in for the one the next test loads.
    Kovan_Physics_ClearRagdollTemplates();
    Kovan_Physics_SetLoadLogQuiet(false);
    Kovan_ChunkTest::TearDown();
  }
  void LoadRagdoll(const Kovan_ToolRagdoll& ragdoll) {
    Kovan_ChunkWriter chunks;
    Kovan_RagdWriter_Add(chunks, ragdoll);
    Load(chunks);
  }
  static Kovan_Physics_RagdollTemplate* Find(const Kovan_ToolRagdoll& ragdoll) {
    return Kovan_Physics_FindRagdollTemplate(ragdoll.m_xName.c_str());
  }
};

// A two-bone ragdoll whose every field differs from the defaults the reader fills in.
Kovan_ToolRagdoll Distinct(int32_t version) {
  Kovan_ToolRagdoll ragdoll = Kovan_RagdWriter_Chain(2, version);
  ragdoll.m_axBones[1].m_uExtraValue = 9;
  ragdoll.m_axParts[0].m_iShapeKind = 0;
  ragdoll.m_axParts[0].m_xHalfExtents = {0.2f, 0.3f, 0.4f};
  // The third half extent, 0.005, is below the 0.01 floor used for the inertia, so the version
  // test can see that floor at work.
  ragdoll.m_axParts[1].m_xHalfExtents = {0.1f, 0.2f, 0.005f};
  for (Kovan_ToolRagdollPart& part : ragdoll.m_axParts) part.m_fInverseMass = 0.5f;
  Kovan_ToolRagdollJoint& joint = ragdoll.m_axJoints[0];
  joint.m_xFrameA.m[0][1] = 0.25f;
  joint.m_xFrameB.m[1][0] = 0.75f;
  joint.m_xLimitFrameA.m[2][2] = -1.0f;
  joint.m_bEnabled = false;
  joint.m_fTwistLimit = 0.1f;
  joint.m_fSwingLimit1 = 0.2f;
  joint.m_fSwingLimit2 = 0.3f;
  joint.m_uThirdValue = 5;
  return ragdoll;
}

TEST_F(RagdollTemplateTest, VersionNineIsANameOnly) {
  Kovan_ToolRagdoll ragdoll = Distinct(9);
  LoadRagdoll(ragdoll);
  const Kovan_Physics_RagdollTemplate* loaded = Find(ragdoll);
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(loaded->m_xName.Text(), "Ragdoll");
  // The description still holds two bones, two parts and a joint, yet at version 9 a template is
  // registered with its three lists empty.
  EXPECT_TRUE(loaded->m_axBones.empty());
  EXPECT_TRUE(loaded->m_axParts.empty());
  EXPECT_TRUE(loaded->m_axJoints.empty());
}

class RagdollVersionTest : public RagdollTemplateTest, public ::testing::WithParamInterface<int32_t> {};

// A field is compared with the written value from the version that introduced it, and with the
// reader's default below that: 11 for the limits and the enabled flag, 12 for frame A, 13 for
// frame B, 14 for the mass, 15 for the extra bone value.
TEST_P(RagdollVersionTest, ReadsTheFieldsOfItsVersion) {
  const int32_t version = GetParam();
  const Kovan_ToolRagdoll written = Distinct(version);
  LoadRagdoll(written);
  const Kovan_Physics_RagdollTemplate* loaded = Find(written);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(Kovan_Physics_GetLoadLogCount(), 0);
  ASSERT_EQ(loaded->m_axBones.size(), 2u);
  ASSERT_EQ(loaded->m_axParts.size(), 2u);
  ASSERT_EQ(loaded->m_axJoints.size(), 1u);
  EXPECT_EQ(loaded->m_axBones[1].m_uPartIndex, 1u);
  EXPECT_EQ(loaded->m_axBones[1].m_uExtraValue, version >= 15 ? 9u : 0x7FFFFFFFu);
  EXPECT_FLOAT_EQ(loaded->m_axBones[1].m_xOffset.x, -0.5f);

  const float mass = version >= 14 ? 0.5f : 1.0f;
  const Kovan_Physics_RagdollPartTemplate& sphere = loaded->m_axParts[0];
  EXPECT_FLOAT_EQ(sphere.m_fInverseMass, mass);
  // A solid sphere's inverse inertia is 2.5 x inverse mass / radius squared. The radius is the x
  // half extent alone: 2.5 x 0.5 / 0.04 = 31.25 from version 14 on, 62.5 before, and z gives the
  // same although its extent is 0.4.
  EXPECT_FLOAT_EQ(sphere.m_xInverseInertia.x, 2.5f * mass / (0.2f * 0.2f));
  EXPECT_FLOAT_EQ(sphere.m_xInverseInertia.z, 2.5f * mass / (0.2f * 0.2f));
  // The box's smallest half extent is raised to 0.01 for its inertia.
  const Kovan_Physics_RagdollPartTemplate& box = loaded->m_axParts[1];
  // A box's inverse inertia about an axis is 3 x inverse mass / (sum of the squares of the other
  // two half extents). The thin z extent enters x and y only, so the z line, 1.5 / 0.05 = 30 from
  // version 14, does not depend on the floor.
  EXPECT_FLOAT_EQ(box.m_xInverseInertia.x, 3.0f * mass / (0.01f * 0.01f + 0.2f * 0.2f));
  EXPECT_FLOAT_EQ(box.m_xInverseInertia.y, 3.0f * mass / (0.01f * 0.01f + 0.1f * 0.1f));
  EXPECT_FLOAT_EQ(box.m_xInverseInertia.z, 3.0f * mass / (0.2f * 0.2f + 0.1f * 0.1f));

  const Kovan_Physics_RagdollJointTemplate& joint = loaded->m_axJoints[0];
  EXPECT_EQ(joint.m_uPartA, 0u);
  EXPECT_EQ(joint.m_uPartB, 1u);
  EXPECT_EQ(joint.m_uThirdValue, 5u);
  EXPECT_FLOAT_EQ(joint.m_xPivotB.x, -0.5f);
  EXPECT_FLOAT_EQ(joint.m_xFrameA.m[0][1], version >= 12 ? 0.25f : 0.0f);
  // Below version 13 frame B is a copy of frame A.
  EXPECT_FLOAT_EQ(joint.m_xFrameB.m[1][0], version >= 13 ? 0.75f : 0.0f);
  // At version 12 this element is the 0.25 copied from frame A; at 10 and 11 both frames are left
  // at the default and it is 0. From 13 on frame B is read by itself, and its own [0][1] was never
  // set.
  EXPECT_FLOAT_EQ(joint.m_xFrameB.m[0][1], version >= 13 ? 0.0f : joint.m_xFrameA.m[0][1]);
  EXPECT_FLOAT_EQ(joint.m_xLimitFrameA.m[2][2], version >= 11 ? -1.0f : 1.0f);
  // The joint was written disabled, but version 10 has no flag to say so and the joint comes back
  // enabled.
  EXPECT_EQ(joint.m_bEnabled, version < 11);
  EXPECT_FLOAT_EQ(joint.m_fTwistLimit, version >= 11 ? 0.1f : 0.0f);
  EXPECT_FLOAT_EQ(joint.m_fSwingLimit1, version >= 11 ? 0.2f : 0.0f);
  EXPECT_FLOAT_EQ(joint.m_fSwingLimit2, version >= 11 ? 0.3f : 0.0f);
}

// Range leaves out its end, so this runs versions 10 to 15. Version 9 has its own test and 16 is
// among the refusals.
INSTANTIATE_TEST_SUITE_P(Versions, RagdollVersionTest, ::testing::Range(10, 16));

TEST_F(RagdollTemplateTest, RecordSizesFollowTheVersion) {
  // Bytes per record. Versions 12 and 13 each add 36 to a joint, one 3x3 float frame; 14 adds a
  // 4-byte mass to a part and 15 a 4-byte value to a bone. A two-bone chain at version 10 is 20 +
  // 104 + 136 + 36 = 296 bytes.
  struct Size { int32_t version; size_t bone, part, joint; };
  for (const Size& size : {Size{10, 52, 68, 36}, Size{11, 52, 68, 121}, Size{12, 52, 68, 157},
                           Size{13, 52, 68, 193}, Size{14, 52, 72, 193}, Size{15, 56, 72, 193}}) {
    Kovan_ToolRagdoll one = Kovan_RagdWriter_Chain(2, size.version);
    // "Ragdoll" and its terminator fill 8 bytes; the three 4-byte counts follow.
    const size_t nameAndCounts = 8 + 12;
    EXPECT_EQ(Kovan_RagdWriter_Body(one).size(), nameAndCounts + 2 * size.bone + 2 * size.part + size.joint)
        << "version " << size.version;
  }
}

TEST_F(RagdollTemplateTest, ARepeatedNameKeepsTheFirst) {
  Kovan_ToolRagdoll first = Kovan_RagdWriter_Chain(2);
  Kovan_ToolRagdoll second = Kovan_RagdWriter_Chain(3);
  Kovan_ChunkWriter chunks;
  Kovan_RagdWriter_Add(chunks, first);
  Kovan_RagdWriter_Add(chunks, second);
  Load(chunks);
  ASSERT_NE(Find(first), nullptr);
  // The bone count tells the two apart: 2 is the first ragdoll, 3 would be the second.
  EXPECT_EQ(Find(first)->m_axBones.size(), 2u);
}

// One way to make a ragdoll unloadable. spoil edits the description before it is written, cut
// edits the bytes afterwards, and a null one is skipped. The name becomes part of the test's name,
// so it must be unique and hold only letters, digits and underscores.
struct Refusal {
  const char* name;
  std::function<void(Kovan_ToolRagdoll&)> spoil;
  std::function<Kovan_Bytes(const Kovan_Bytes&)> cut;
};

class RagdollRefusalTest : public RagdollTemplateTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RagdollRefusalTest, LeavesNothingRegistered) {
  Kovan_ToolRagdoll ragdoll = Kovan_RagdWriter_Chain(3);
  if (GetParam().spoil) GetParam().spoil(ragdoll);
  Kovan_Bytes body = Kovan_RagdWriter_Body(ragdoll);
  if (GetParam().cut) body = GetParam().cut(body);
  Kovan_ChunkWriter chunks;
  // The chunk is added by hand because the body may have been altered since it was written; the
  // version still comes from the description, which is how VersionSixteen reaches the loader.
  chunks.Add("RAGD", ragdoll.m_iVersion, {0u}, body);
  Load(chunks);
  EXPECT_EQ(Find(ragdoll), nullptr);
  EXPECT_GE(Kovan_Physics_GetLoadLogCount(), 1);
}

// Returns a copy of the body with four bytes replaced, lowest byte first: 1000000 is 0x000F4240
// and is stored as 40 42 0F 00. The offset must leave four bytes before the end.
Kovan_Bytes WithWordAt(const Kovan_Bytes& body, size_t offset, uint32_t word) {
  Kovan_Bytes out = body;
  for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<uint8_t>(word >> (8 * i));
  return out;
}

constexpr size_t kBoneCountOffset = 8;  // after the padded name "Ragdoll"

// The base is a chain of three, whose valid bone and part indices are 0 to 2, so 3 is the first
// value out of range. 0x7FFFFFFE is legal on other bones but not on bone 0, which has no parent to
// follow.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RagdollRefusalTest,
    ::testing::Values(
        Refusal{"VersionSixteen", [](Kovan_ToolRagdoll& r) { r.m_iVersion = 16; }, nullptr},
        Refusal{"BoneCountPastTheChunk", nullptr,
                [](const Kovan_Bytes& b) { return WithWordAt(b, kBoneCountOffset, 1000000); }},
        Refusal{"MoreThan255Bones", [](Kovan_ToolRagdoll& r) { r = Kovan_RagdWriter_Chain(256); }, nullptr},
        Refusal{"CutShort", nullptr, [](const Kovan_Bytes& b) { return Kovan_Bytes(b.begin(), b.end() - 5); }},
        Refusal{"BonePartOutOfRange", [](Kovan_ToolRagdoll& r) { r.m_axBones[1].m_uPartIndex = 3; }, nullptr},
        Refusal{"FirstBoneFollowsAParent",
                [](Kovan_ToolRagdoll& r) { r.m_axBones[0].m_uPartIndex = 0x7FFFFFFE; }, nullptr},
        Refusal{"PartBoneOutOfRange", [](Kovan_ToolRagdoll& r) { r.m_axParts[2].m_uBoneIndex = 3; }, nullptr},
        Refusal{"JointPartOutOfRange", [](Kovan_ToolRagdoll& r) { r.m_axJoints[0].m_uPartB = 7; }, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RagdollTemplateTest, SpecialPartIndicesAreAccepted) {
  Kovan_ToolRagdoll ragdoll = Kovan_RagdWriter_Chain(3);
  // 0x7FFFFFFE makes a bone follow its parent and 0x7FFFFFFF gives it no part, so the range check
  // has to let both through.
  ragdoll.m_axBones[1].m_uPartIndex = 0x7FFFFFFE;
  ragdoll.m_axBones[2].m_uPartIndex = 0x7FFFFFFF;
  ragdoll.m_axJoints[1].m_uPartB = 0x7FFFFFFF;
  LoadRagdoll(ragdoll);
  ASSERT_NE(Find(ragdoll), nullptr);
  // A joint that names no part is kept in the list, so code that walks the joints has to ask
  // HasBothParts before indexing the parts.
  EXPECT_FALSE(Find(ragdoll)->m_axJoints[1].HasBothParts());
}

}  // namespace
