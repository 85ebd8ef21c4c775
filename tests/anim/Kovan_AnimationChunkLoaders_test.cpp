/*
 * Feeds written animation chunks to the loaders and checks both the answer for each chunk and what
 * stays in the registry and the UV animation store. A table of cases covers versions, duplicates,
 * ranges and links between chunks; each row writes a stream, compares the answers and then looks
 * at the result. Further tests cut bodies short, go through the full dispatcher, compare packed
 * with uncompressed motion, load the fuzz seeds and read meshes through the physics link. Chunks
 * that name a skeleton or an animation must follow it in the stream.
 */
#include "engine/anim/Kovan_AnimationChunkLoaders.h"

#include <functional>
#include <random>
#include <string>

#include "engine/anim/Kovan_AnimationLifecycle.h"
#include "engine/world/volume/Kovan_BoxVolume.h"
#include "tests/anim/Kovan_AnimTestSupport.h"
#include "tests/files/chunks/Kovan_ChunkTestSupport.h"
#include "tools/anim/Kovan_AnimFuzzSeeds.h"
#include "tools/sample/Kovan_SampleContent.h"
#include "tools/sample/Kovan_SampleModel.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"

namespace {

using Check = std::function<void()>;

// One row of the table. m_abAnswers holds one answer per chunk in the order m_fnWrite adds them,
// so a chunk added to a row needs its answer too. m_pcName becomes part of the test's name, which
// GoogleTest limits to letters, digits and underscores and wants unique.
struct LoaderCase {
  const char* m_pcName;
  std::function<void(Kovan_ChunkWriter&)> m_fnWrite;
  std::vector<bool> m_abAnswers;
  Check m_fnCheck;
};

Kovan_Animation_Template* Find(const char* name) {
  return Kovan_Animation_GetRegistry().FindTemplate(Kovan_Hash_NameNoCase(name));
}

Kovan_Animation_Hierarchy* Rig() { return Kovan_Animation_GetRegistry().FindHierarchyByName("Rig"); }

Kovan_Animation_Template LegacyWords() {
  Kovan_Animation_Template legacy;
  legacy.m_xName.Assign("Old");
  legacy.m_iTrackCount = 1;
  legacy.m_fLength = 1.0f;
  // The four numbers of a packed track are key count, first key, position count and first
  // position: three keys from 0 and one position from 0.
  legacy.m_axPackedTracks = {{3, 0, 1, 0}};
  legacy.m_auPackedRotations = {0u, 0x400u, 0x80000000u};
  legacy.m_auPackedTimes = {0, 0x8000, 0xFFFF};
  legacy.m_axPackedPositions = {{0, 0, 0}};
  return legacy;
}

Kovan_Animation_Template WideHeaders() {
  Kovan_Animation_Template wide;
  wide.m_xName.Assign("Wide");
  wide.m_iTrackCount = 2;
  wide.m_fLength = 1.0f;
  // Track 0 has no keys, yet names first key 5 and positions 2 to 4 although the motion has one
  // key and one position. Track 1 is a normal track using that one key, so a loader that merely
  // threw the whole motion away would be noticed.
  wide.m_axPackedTracks = {{0, 5, 3, 2}, {1, 0, 1, 0}};
  wide.m_auPackedRotations = {Kovan_Quaternion{}.Compress()};
  wide.m_auPackedTimes = {0};
  wide.m_axPackedPositions = {{1, 2, 3}};
  return wide;
}

// Makes a flat skeleton with each further bone a child of bone 0. The count must be at least 1,
// since the root's parent is written afterwards.
Kovan_ToolSkeleton WithBones(int32_t count) {
  Kovan_ToolSkeleton skeleton = Kovan_Test_TwoBoneSkeleton();
  skeleton.m_aiParents.assign(static_cast<size_t>(count), 0);
  skeleton.m_aiParents[0] = -1;
  skeleton.m_axBindPose.assign(static_cast<size_t>(count), Kovan_Transform{});
  return skeleton;
}

std::vector<Kovan_ToolSoundEntry> ThreeSounds() {
  std::vector<Kovan_ToolSoundEntry> entries(3);
  // Volume 0.5 and dialogue 99 differ from the defaults, so a test can tell a value that was read
  // from one that was filled in. The event ids are 10, 11 and 12.
  for (uint32_t i = 0; i < 3; ++i) {
    entries[i].m_xValues.m_uEventId = 10 + i;
    entries[i].m_xValues.m_fVolume = 0.5f;
    entries[i].m_xValues.m_uDialogue = 99;
    entries[i].m_sSample = "step" + std::to_string(i);
  }
  return entries;
}

// The fixture empties the registry before each row, so rows can use the same names again without
// meeting a duplicate from another row.
const LoaderCase kCases[] = {
    {"PackedVersion8IsRefused",
     [](Kovan_ChunkWriter& c) { Kovan_AnimWriter_AddHcan(c, Kovan_Test_Packed(Kovan_Test_Motion("Walk")), 8); },
     {false},
     [] { EXPECT_EQ(Find("Walk"), nullptr); }},
    {"LegacyRotationWordsAreConverted",
     [](Kovan_ChunkWriter& c) { Kovan_AnimWriter_AddHcan(c, LegacyWords(), 4); },
     {true},
     [] {
       const Kovan_Animation_Template* old = Find("Old");
       ASSERT_NE(old, nullptr);
       const Kovan_Quaternion expected[] = {{0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}};
       for (int32_t k = 0; k < 3; ++k) {
         Kovan_Quaternion q;
         old->GetKeyRotation(0, k, &q);
         // The comparison accepts a quaternion and its negative as the same rotation, so the
         // conversion may return either sign.
         Kovan_Test_ExpectSameRotation(q, expected[k], 0.0015f);
       }
     }},
    {"WideHeaderWithoutKeysIsStoredAsZero",
     [](Kovan_ChunkWriter& c) { Kovan_AnimWriter_AddHcan(c, WideHeaders(), 7, true); },
     {true},
     [] {
       const Kovan_Animation_PackedTrack& first = Find("Wide")->m_axPackedTracks[0];
       // One sum covers all four fields, including the first key of 5 that the chunk carried.
       EXPECT_EQ(first.m_uKeyCount + first.m_uFirstKey + first.m_uPositionCount + first.m_uFirstPosition, 0);
       EXPECT_EQ(Find("Wide")->GetKeyCount(1), 1);
     }},
    {"SoundTableVersion0TakesTheDefaults",
     [](Kovan_ChunkWriter& c) {
       Kovan_AnimWriter_AddHskn(c, Kovan_Test_TwoBoneSkeleton());
       // The false says that the name is a skeleton's; the dispatcher test passes true for an
       // animation. The last argument is the table version.
       Kovan_AnimWriter_AddHsnd(c, "Rig", false, ThreeSounds(), 0);
     },
     {true, true},
     [] {
       ASSERT_EQ(Rig()->m_axAnimEvents.size(), 3u);
       const Kovan_Animation_AnimEvent& e = Rig()->m_axAnimEvents[1];
       EXPECT_EQ(e.m_uEventId, 11u);
       EXPECT_EQ(e.m_uSampleKey, Kovan_Hash_NameNoCase("step1"));
       // The 0.5 that was given comes back as 1 and the dialogue of 99 as 0, while the event id
       // and the sample name are kept.
       EXPECT_EQ(std::vector<float>({e.m_fVolume, e.m_fNearDistance, e.m_fFarDistance, e.m_fRate}),
                 std::vector<float>({1.0f, 1.0f, 10.0f, 1.0f}));
       EXPECT_EQ(e.m_uSoundEvent + e.m_uDialogue, 0u);
     }},
    {"SecondSoundTableIsRefusedAndTheFirstKept",
     [](Kovan_ChunkWriter& c) {
       Kovan_AnimWriter_AddHskn(c, Kovan_Test_TwoBoneSkeleton());
       Kovan_AnimWriter_AddHsnd(c, "Rig", false, ThreeSounds());
       // One entry against three: replacing the table would leave 1 and appending would leave 4,
       // so a count of 3 shows the first was not touched.
       Kovan_AnimWriter_AddHsnd(c, "Rig", false, {ThreeSounds()[0]});
     },
     {true, true, false},
     [] { EXPECT_EQ(Rig()->m_axAnimEvents.size(), 3u); }},
    {"DuplicateSkeletonIsRefusedAndTheFirstKept",
     [](Kovan_ChunkWriter& c) {
       Kovan_AnimWriter_AddHskn(c, Kovan_Test_TwoBoneSkeleton());
       // Five bones against two make it visible which skeleton was kept.
       Kovan_AnimWriter_AddHskn(c, WithBones(5));
     },
     {true, false},
     [] { EXPECT_EQ(Rig()->GetBoneCount(), 2); }},
    {"DuplicatePackedAnimationCountsAsReadAndTheFirstIsKept",
     [](Kovan_ChunkWriter& c) {
       // A repeated packed motion is passed over and still answers true, so true does not mean
       // that this chunk's data was stored.
       Kovan_AnimWriter_AddHcan(c, Kovan_Test_Packed(Kovan_Test_Motion("Walk")));
       Kovan_AnimWriter_AddHcan(c, Kovan_Test_Packed(Kovan_Test_Motion("Walk", 4)));
     },
     {true, true},
     [] { EXPECT_EQ(Find("Walk")->m_iTrackCount, 2); }},
    {"DuplicateUncompressedAnimationIsRefused",
     [](Kovan_ChunkWriter& c) {
       // The same repeat in uncompressed form answers false. The first motion stays in both cases;
       // the four tracks of the second would show otherwise.
       Kovan_AnimWriter_AddHanm(c, Kovan_Test_Motion("Walk"));
       Kovan_AnimWriter_AddHanm(c, Kovan_Test_Motion("Walk", 4));
     },
     {true, false},
     [] { EXPECT_EQ(Find("Walk")->m_iTrackCount, 2); }},
    {"BoneBoxCountOtherThanTheBoneCountLeavesNoBoxes",
     [](Kovan_ChunkWriter& c) {
       Kovan_AnimWriter_AddHskn(c, Kovan_Test_TwoBoneSkeleton());
       // One box for two bones. The table is refused as a whole, so bone 0 does not keep its box
       // either.
       Kovan_AnimWriter_AddHsbb(c, "Rig", {{{-1, 1, -1, 1, -1, 1}, kKovanBoneBoxValid}});
     },
     {true, false},
     [] { EXPECT_TRUE(Rig()->m_axBoneBoxes.empty()); }},
    {"BoneBoxesMakeTheBoundsInBindSpace",
     [](Kovan_ChunkWriter& c) {
       Kovan_AnimWriter_AddHskn(c, Kovan_Test_TwoBoneSkeleton());
       // Bone 1 is at height 1, so its box from 0 to 2 in y covers 1 to 3 in bind space. Joined
       // with bone 0's 0 to 1 this gives 0 to 3, and the skeleton, having no collision box, uses
       // it for collision too.
       Kovan_AnimWriter_AddHsbb(c, "Rig", {{{-1, 1, 0, 1, -1, 1}, kKovanBoneBoxValid}, {{0, 0.5f, 0, 2, 0, 0.5f}, 1}});
     },
     {true, true},
     [] {
       const Kovan_Bounds b = Rig()->m_xBounds;
       EXPECT_EQ(std::vector<float>({b.minX, b.maxX, b.minY, b.maxY, b.minZ, b.maxZ}),
                 std::vector<float>({-1, 1, 0, 3, -1, 1}));
       EXPECT_EQ(Rig()->GetCollisionBounds().maxY, 3.0f);
     }},
    {"CollisionBoxFromTheSkeletonIsKeptOverTheBoneBoxes",
     [](Kovan_ChunkWriter& c) {
       Kovan_ToolSkeleton skeleton = Kovan_Test_TwoBoneSkeleton();
       // Reaches 2 where the bone boxes reach 1, so the two bounds can be told apart: collision
       // keeps the 2 and m_xBounds takes the 1.
       skeleton.m_xCollisionBox = Kovan_Bounds{-2, 2, -2, 2, -2, 2};
       Kovan_AnimWriter_AddHskn(c, skeleton);
       Kovan_AnimWriter_AddHsbb(c, "Rig", {{{-1, 1, 0, 1, -1, 1}, 1}, {{0, 0, 0, 0, 0, 0}, 0}});
     },
     {true, true},
     [] {
       EXPECT_EQ(Rig()->GetCollisionBounds().maxX, 2.0f);
       EXPECT_EQ(Rig()->m_xBounds.maxX, 1.0f);
     }},
    {"UvVersion1FlagWordsReadAsZero",
     [](Kovan_ChunkWriter& c) {
       // The flag words 7 and 8 are put in on purpose; in version 1 they must not reach the key,
       // while u, v and the rest of the key do not depend on them.
       Kovan_AnimWriter_AddTxan(c, "Water", {{{{0.5f, 0.25f, 0.0f, 7, 8}}, 1.0f, kKovanUvLoop}}, 1);
     },
     {true},
     [] {
       const Kovan_Animation_UvKey& key =
           Kovan_Animation_GetUvAnimations().Find(Kovan_Hash_NameNoCase("Water"))->m_axStates[0].m_axKeys[0];
       EXPECT_EQ(key.m_fU, 0.5f);
       EXPECT_EQ(key.m_uSetFlags + key.m_uClearFlags, 0u);
     }},
    {"MoreThan255BonesIsRefused",
     [](Kovan_ChunkWriter& c) { Kovan_AnimWriter_AddHskn(c, WithBones(256)); },
     {false},
     [] { EXPECT_EQ(Rig(), nullptr); }},
    {"ParentAfterItsBoneIsRefused",
     [](Kovan_ChunkWriter& c) {
       Kovan_ToolSkeleton skeleton = WithBones(3);
       // Bone 1 gets bone 2 as its parent. A parent must have a lower index than its bone, so that
       // a walk in bone order meets the parent first.
       skeleton.m_aiParents[1] = 2;
       Kovan_AnimWriter_AddHskn(c, skeleton);
     },
     {false},
     [] { EXPECT_EQ(Rig(), nullptr); }},
    {"MirrorOutsideTheSkeletonIsRefused",
     [](Kovan_ChunkWriter& c) {
       Kovan_ToolSkeleton skeleton = Kovan_Test_TwoBoneSkeleton();
       // The bones are 0 and 1, so a mirror index of 2 is one past the end.
       skeleton.m_aiMirrorMap = {0, 2};
       Kovan_AnimWriter_AddHskn(c, skeleton);
     },
     {false},
     [] { EXPECT_EQ(Rig(), nullptr); }},
    {"MarkerOutsideTheSkeletonIsRefused",
     [](Kovan_ChunkWriter& c) {
       Kovan_AnimWriter_AddHskn(c, Kovan_Test_TwoBoneSkeleton());
       // The first marker is good and the second names bone 2. Nothing of the table is kept, not
       // even the good marker.
       Kovan_AnimWriter_AddHmpt(c, "Rig", {{"Hand", {}, {}, 1}, {"Foot", {}, {}, 2}});
     },
     {true, false},
     [] { EXPECT_TRUE(Rig()->Skeleton().m_axMarkers.empty()); }},
    {"PackedTrackPastTheKeyTotalIsRefused",
     [](Kovan_ChunkWriter& c) {
       Kovan_Animation_Template broken = WideHeaders();
       // Two keys from 0 need a total of 2, but the motion has one.
       broken.m_axPackedTracks[1] = {2, 0, 1, 0};
       Kovan_AnimWriter_AddHcan(c, broken);
     },
     {false},
     [] { EXPECT_EQ(Find("Wide"), nullptr); }},
    {"PackedTrackPastThePositionTotalIsRefused",
     [](Kovan_ChunkWriter& c) {
       Kovan_Animation_Template broken = WideHeaders();
       // One position starting at 1 ends at 2, past the total of 1. The keys are right here, so
       // the position range alone causes the refusal.
       broken.m_axPackedTracks[1] = {1, 0, 1, 1};
       Kovan_AnimWriter_AddHcan(c, broken);
     },
     {false},
     [] { EXPECT_EQ(Find("Wide"), nullptr); }},
    {"VariantsJoinTheChainAndShareTheBones",
     [](Kovan_ChunkWriter& c) {
       Kovan_AnimWriter_AddHskn(c, Kovan_Test_TwoBoneSkeleton());
       // A variant chunk names its base skeleton and brings no bones. Variants are numbered from 1
       // in the order added, and they do not count as skeletons of their own, hence the hierarchy
       // count of 1.
       Kovan_AnimWriter_AddHskl(c, "Rig", "RigFar", 0, 30.0f);
       Kovan_AnimWriter_AddHskl(c, "Rig", "RigNear", 2, 10.0f);
       Kovan_AnimWriter_AddHskl(c, "Nobody", "Lost", 0, 1.0f);
     },
     {true, true, true, false},
     [] {
       EXPECT_STREQ(Rig()->GetVariant(1)->m_xName.Text(), "RigFar");
       EXPECT_EQ(Rig()->GetVariant(2)->GetBoneCount(), 2);
       EXPECT_EQ(Rig()->GetVariant(2)->m_iPartRecordCount, 2);
       EXPECT_EQ(Kovan_Animation_GetRegistry().GetHierarchyCount(), 1);
     }},
};

// Joins the row parameter to the registry fixture, whose SetUp and TearDown then run round each
// row.
class AnimLoaderTable : public Kovan_AnimRegistryTest, public ::testing::WithParamInterface<LoaderCase> {};

TEST_P(AnimLoaderTable, AnswersAndKeeps) {
  Kovan_ChunkWriter chunks;
  GetParam().m_fnWrite(chunks);
  // An expectation and not an assertion, so the row's own check still runs and reports when the
  // answers differ.
  EXPECT_EQ(Kovan_Test_FeedChunks(chunks), GetParam().m_abAnswers);
  GetParam().m_fnCheck();
}

INSTANTIATE_TEST_SUITE_P(Rows, AnimLoaderTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LoaderCase>& info) { return info.param.m_pcName; });

// Every chunk cut short at each of several lengths is refused and leaves nothing.
TEST_F(Kovan_AnimRegistryTest, ShortBodiesAreRefusedAndLeaveNothing) {
  Kovan_Animation_Template withEvents = Kovan_Test_Motion("Walk");
  // Fills the optional parts of the motion, so that some of the cuts fall inside the events and
  // the reference lengths.
  withEvents.m_axTimedEvents = {{0.1f, 0.2f, 5, 1}};
  withEvents.m_afReferenceLengths = {0.5f, 1.0f};
  Kovan_ChunkWriter parts[3];
  Kovan_AnimWriter_AddHskn(parts[0], Kovan_Test_TwoBoneSkeleton());
  Kovan_AnimWriter_AddHanm(parts[1], withEvents);
  Kovan_AnimWriter_AddTxan(parts[2], "Water", {{{{0, 0, 0, 0, 0}, {1, 1, 0.5f, 0, 0}}, 1.0f, kKovanUvLoop}});
  for (const Kovan_ChunkWriter& part : parts) {
    const Kovan_Bytes bytes = part.Finish();
    Kovan_ChunkHeader header;
    // Puts the type together from its bytes, lowest first. The top byte is widened to unsigned
    // before the shift, because a promoted int shifted by 24 could run into the sign bit.
    const uint32_t headerLength = Kovan_ChunkTypeTable_Find(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                                            static_cast<uint32_t>(bytes[3]) << 24)
                                      ->m_uHeaderLength;
    std::memcpy(header.m_auWords, bytes.data(), headerLength);
    // Taken from the header, since the buffer holds the whole stream and may be longer than this
    // one chunk.
    const size_t bodySize = header.Size() - headerLength;
    // Chunks of earlier rounds stay loaded, so the count is taken afresh for each part: 0, then 1,
    // then 2.
    const int32_t before = Registry().GetHierarchyCount() + Registry().GetTemplateCount();
    // Steps of 3 put cuts inside the four-byte words as well as between them, starting with an
    // empty body. The header keeps stating the full size; the length passed in is what is short.
    for (size_t cut = 0; cut < bodySize; cut += 3) {
      EXPECT_FALSE(Kovan_Animation_LoadChunkBody(header, bytes.data() + headerLength, cut)) << cut;
      EXPECT_EQ(Registry().GetHierarchyCount() + Registry().GetTemplateCount(), before) << cut;
      EXPECT_EQ(Kovan_Animation_GetUvAnimations().Find(Kovan_Hash_NameNoCase("Water")), nullptr) << cut;
    }
    // The whole body must still load after the failed tries. For the skeleton and the motion this
    // also shows that no try left its name behind, as a duplicate would be refused.
    EXPECT_TRUE(Kovan_Animation_LoadChunkBody(header, bytes.data() + headerLength, bodySize));
  }
  EXPECT_EQ(Template("Walk")->m_axTimedEvents.size(), 1u);
  EXPECT_EQ(Template("Walk")->m_iReferenceTrack, 0);
}

// Runs the loaders as the engine registers them. The chunk fixture is set up first and torn down
// last, so the model and player parts start and stop while it is in place.
class Kovan_AnimDispatchTest : public Kovan_ChunkTest {
 protected:
  void SetUp() override {
    Kovan_ChunkTest::SetUp();
    Kovan_ModelInstance_Init();
  }
  void TearDown() override {
    Kovan_ModelInstance_Shutdown();
    Kovan_AnimationPlayers_Shutdown();
    Kovan_ChunkTest::TearDown();
  }
};

TEST_F(Kovan_AnimDispatchTest, AllEightTypesLoadThroughTheDispatcherAndResetEmptiesThem) {
  Kovan_ToolSkeleton skeleton = Kovan_Test_TwoBoneSkeleton();
  skeleton.m_aiMirrorMap = {0, 1};
  skeleton.m_uExtraFlags = 0x40;
  skeleton.m_xCollisionBox = Kovan_Bounds{-1, 1, -1, 1, -1, 1};
  Kovan_ChunkWriter chunks;
  Kovan_AnimWriter_AddHskn(chunks, skeleton);
  // Written before the markers, yet the variant finds "hand" below: a variant shares the
  // skeleton's data and also sees what is added to it later.
  Kovan_AnimWriter_AddHskl(chunks, "Rig", "RigFar", 0, 20.0f);
  Kovan_AnimWriter_AddHsbb(chunks, "Rig", {{{-1, 1, 0, 1, -1, 1}, 1}, {{-1, 1, 0, 1, -1, 1}, 1}});
  Kovan_AnimWriter_AddHmpt(chunks, "Rig", {{"Hand", {0, 0.5f, 0}, {}, 1}});
  Kovan_AnimWriter_AddHanm(chunks, Kovan_Test_Motion("Walk"));
  Kovan_AnimWriter_AddHcan(chunks, Kovan_Test_Packed(Kovan_Test_Motion("Run")));
  Kovan_AnimWriter_AddHsnd(chunks, "Run", true, ThreeSounds());
  Kovan_AnimWriter_AddTxan(chunks, "Water", {{{{0, 0, 0, 1, 2}}, 1.0f, kKovanUvLoop}});
  ASSERT_TRUE(Load(chunks));
  // The load answers true as a whole; the empty log shows in addition that no chunk was reported
  // on the way.
  EXPECT_TRUE(LogEvents().empty());
  Kovan_Animation_Registry& registry = Kovan_Animation_GetRegistry();
  EXPECT_EQ(registry.FindHierarchyByName("rig")->GetVariant(1)->FindMarker(Kovan_Hash_NameNoCase("hand"))->m_iBone, 1);
  EXPECT_FALSE(registry.FindTemplate(Kovan_Hash_NameNoCase("Walk"))->IsPacked());
  // Event 12 is the third sound. Its volume stays 0.5 because this table is written in the default
  // version and not in version 0.
  EXPECT_EQ(registry.FindTemplate(Kovan_Hash_NameNoCase("Run"))->FindAnimEvent(12)->m_fVolume, 0.5f);
  EXPECT_NE(Kovan_Animation_GetUvAnimations().Find(Kovan_Hash_NameNoCase("Water")), nullptr);
  // The resets must empty the registry and the UV store, or a second load of the same content
  // would meet its own names.
  Kovan_ModelInstance_Reset();
  Kovan_AnimationPlayers_Reset();
  EXPECT_EQ(registry.GetHierarchyCount() + registry.GetTemplateCount(), 0);
  EXPECT_EQ(Kovan_Animation_GetUvAnimations().Find(Kovan_Hash_NameNoCase("Water")), nullptr);
}

TEST_F(Kovan_AnimDispatchTest, TheSampleModelLoadsAndPlays) {
  // The built model goes through a real file and the resource path, not straight from memory to
  // the loaders.
  WriteFile("Models/Sample.kvr", Kovan_SampleContent_BuildModel().m_xBytes);
  ASSERT_TRUE(Kovan_Resource_LoadFilePlain(kKovanSampleModelPath));
  EXPECT_TRUE(LogEvents().empty());
  Kovan_Animation_HierarchyInstance figure("Sample_Figure");
  ASSERT_NE(figure.GetHierarchy(0), nullptr);
  EXPECT_GT(figure.GetHierarchy(0)->m_fRadius, 0.0f);
  figure.Play().Play(Kovan_Hash_NameNoCase("Sample_Sway"), kKovanPlayLoop | kKovanPlayRootMotion, 0.0f, 0.0f);
  figure.Advance(0.25f, true);
  Kovan_Vector3 hand;
  ASSERT_TRUE(figure.GetMarkerTransform(Kovan_Hash_NameNoCase("Hand"), &hand, nullptr, false));
  // The hand and the root velocity below depend on the sample model and on a quarter second of its
  // motion, so a change to the sample content has to be followed here.
  EXPECT_NEAR(hand.x, 0.8f, 1e-4f);
  Kovan_Vector3 velocity;
  ASSERT_TRUE(figure.Play().GetRootLinearMotion(&velocity));
  EXPECT_NEAR(velocity.z, 1.0f, 1e-3f);
}

// The packed form of a motion keeps each sampled component within the 10-bit budget
// of the uncompressed one, at every time.
TEST_F(Kovan_AnimRegistryTest, UncompressedAndPackedPosesOfOneMotionAgree) {
  Kovan_ChunkWriter chunks;
  Kovan_Animation_Template motion = Kovan_Test_Motion("Walk");
  Kovan_AnimWriter_AddHanm(chunks, motion);
  // The rename is needed: as a second "Walk" the packed motion would count as read but not be
  // kept, and there would be nothing to compare.
  motion.m_xName.Assign("WalkPacked");
  Kovan_AnimWriter_AddHcan(chunks, Kovan_Test_Packed(std::move(motion)));
  ASSERT_EQ(Kovan_Test_FeedChunks(chunks), std::vector<bool>({true, true}));
  const Kovan_Animation_Template* plain = Template("Walk");
  const Kovan_Animation_Template* packed = Template("WalkPacked");
  ASSERT_TRUE(packed->IsPacked());
  for (int32_t track = 0; track < plain->GetStoredTrackCount(); ++track) {
    // The step is one sixteenth, exact in binary, so the loop ends on 1.0 itself after 17 samples.
    // The inner keys at 0.2, 0.45 and 0.7 are not among them, so the values compared there are
    // interpolated ones.
    for (float t = 0.0f; t <= 1.0f; t += 0.0625f) {
      Kovan_Quaternion a, b;
      Kovan_Vector3 p, q;
      plain->SampleTrack(track, t, &p, &a, nullptr);
      packed->SampleTrack(track, t, &q, &b, nullptr);
      Kovan_Test_ExpectSameRotation(a, b, 0.0015f);
      EXPECT_NEAR(p.y, q.y, 1e-3f);
    }
  }
}

TEST(AnimCompression, RandomRotationsStayWithinTheTenBitBudget) {
  // The fixed seed gives the same rotations on each run, so a failure can be repeated.
  std::mt19937 generator(1234);
  std::normal_distribution<float> normal;
  for (int i = 0; i < 2000; ++i) {
    // Four normal values scaled to unit length spread evenly over all rotations, with no direction
    // preferred.
    Kovan_Quaternion q{normal(generator), normal(generator), normal(generator), normal(generator)};
    const float inverse = 1.0f / std::sqrt(q.Dot(q));
    q = {q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse};
    Kovan_Test_ExpectSameRotation(Kovan_Quaternion::Decompress(q.Compress()), q, 0.0014f);
  }
  // Pins the stored word of the identity. A changed bit layout could still pass the round trip
  // above but would no longer read content already packed.
  EXPECT_EQ(Kovan_Quaternion{}.Compress(), 0x7FDFF7FCu);
}

}  // namespace

namespace {

// The fuzz seeds are real chunks: each one loads, in order, against what came before.
TEST_F(Kovan_AnimRegistryTest, FuzzSeedsAllLoad) {
  for (const auto& [name, input] : Kovan_AnimFuzz_ChunkSeeds()) {
    Kovan_ChunkHeader header;
    // A seed is one byte that picks the type modulo 8, then the header words, then the body. Word
    // 1, where a stream has the chunk size, is not filled in; the body length is passed as an
    // argument instead.
    std::memcpy(&header.m_auWords[0], kKovanAnimFuzzTypes[input[0] % 8], 4);
    std::memcpy(&header.m_auWords[2], input.data() + 1, 4 * kKovanAnimFuzzHeaderWords);
    const size_t prefix = 1 + 4 * kKovanAnimFuzzHeaderWords;
    EXPECT_TRUE(Kovan_Animation_LoadChunkBody(header, input.data() + prefix, input.size() - prefix)) << name;
  }
  // SetUp set the count to 0, so this covers the seeds of this test alone.
  EXPECT_EQ(Kovan_Animation_GetLoadLogCount(), 0);
}

}  // namespace

namespace {

// A stand-in for the physics' mesh reader: a mesh is a u32 byte count, then its bytes;
// a count of 0 does not read.
std::unique_ptr<Kovan_BoxVolume> ReadSizedMesh(Kovan_Stream& stream, int64_t bytesLeft) {
  uint32_t bytes = 0;
  stream.ReadUInt32(bytes);
  // The error flag is tested before the count is used. bytesLeft includes the four bytes of the
  // count: a mesh of 8 has 12 left, and 8 is not more than 12 - 4. The comparison is in signed 64
  // bits, so fewer than four bytes left gives a negative limit and a refusal, not a wrap.
  if (stream.IsInError() || bytes == 0 || bytes > bytesLeft - 4) return nullptr;
  stream.SkipBytes(bytes);
  auto mesh = std::make_unique<Kovan_BoxVolume>();
  // The byte count becomes maxX, so a test can tell by the bounds which mesh arrived where.
  mesh->SetBounds({0, static_cast<float>(bytes), 0, 1, 0, 1});
  return mesh;
}

// Writes what ReadSizedMesh reads; a size of 0 gives the mesh that does not read.
Kovan_Bytes SizedMesh(uint32_t bytes) {
  Kovan_ByteWriter out;
  out.U32(bytes).Zeros(bytes);
  return out.Bytes();
}

TEST_F(Kovan_AnimRegistryTest, SkeletonMeshesComeThroughThePhysicsLink) {
  Kovan_ToolSkeleton skeleton = Kovan_Test_TwoBoneSkeleton();
  // Bone 0 has no mesh, bone 1 has one of 8 and the skeleton itself one of 12, so a mix-up of the
  // three places would show.
  skeleton.m_axBoneMeshes = {std::nullopt, SizedMesh(8)};
  skeleton.m_xMesh = SizedMesh(12);
  Kovan_ChunkWriter chunks;
  Kovan_AnimWriter_AddHskn(chunks, skeleton);
  EXPECT_EQ(Kovan_Test_FeedChunks(chunks), std::vector<bool>({false})) << "no reader without the physics";
  EXPECT_EQ(Registry().GetHierarchyCount(), 0);
  const Kovan_Anim_PhysicsLink link{ReadSizedMesh};
  // The same stream that was just refused is fed again, so the link is the sole difference.
  Kovan_Animation_SetPhysicsLink(&link);
  EXPECT_EQ(Kovan_Test_FeedChunks(chunks), std::vector<bool>({true}));
  const Kovan_Animation_Hierarchy* rig = Registry().FindHierarchyByName("Rig");
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->Skeleton().m_axBoneMeshes[0], nullptr);
  ASSERT_NE(rig->Skeleton().m_axBoneMeshes[1], nullptr);
  EXPECT_EQ(rig->Skeleton().m_axBoneMeshes[1]->GetBounds().maxX, 8.0f);
  ASSERT_NE(rig->GetCollisionMesh(), nullptr);
  EXPECT_EQ(rig->GetCollisionBounds().maxX, 12.0f);
  // Without this the broken skeleton would be refused as a second "Rig", and the false below would
  // say nothing about its mesh.
  Registry().Clear();
  skeleton.m_xMesh = SizedMesh(0);
  Kovan_ChunkWriter broken;
  Kovan_AnimWriter_AddHskn(broken, skeleton);
  EXPECT_EQ(Kovan_Test_FeedChunks(broken), std::vector<bool>({false})) << "a mesh that does not read";
  // The mesh of bone 1 reads well before or after the bad one, but the skeleton is not registered
  // in part.
  EXPECT_EQ(Registry().GetHierarchyCount(), 0);
  // The link is a local of this test and must not outlast it; later tests again start without a
  // reader.
  Kovan_Animation_SetPhysicsLink(nullptr);
}

}  // namespace
