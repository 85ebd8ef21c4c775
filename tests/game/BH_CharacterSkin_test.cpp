// The character skin on the real animation runtime: the model its resource names (a
// hierarchy of another bone count keeps the old one), the alternate model rebuilt only
// when the choice changes, the server's template sequences by their start times, and the
// action layer's animations.
#include "game/characters/BH_CharacterSkin.h"

#include <memory>
#include <utility>

#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Node.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "tests/anim/Kovan_AnimTestSupport.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/characters/Kovan_CharacterPropertyWriter.h"
#include "zell/anim/Zell_AnimTemplates.h"

namespace {

// Resource finds its set under this category right after writing it, so the value must be the one
// the skin writer uses.
constexpr uint32_t kActorCategory = 0x766161D2;
constexpr int32_t kSequence = 7;

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

class CharacterSkinTest : public Kovan_AnimRegistryTest {
 protected:
  // Loads three skeletons and two motions for each test. "Rig" and "RigB" have two bones each and
  // can replace one another, while "RigThree" differs by one more bone.
  void SetUp() override {
    Kovan_AnimRegistryTest::SetUp();
    Kovan_ChunkWriter chunks;
    Kovan_AnimWriter_AddHskn(chunks, Kovan_Test_TwoBoneSkeleton("Rig"));
    Kovan_AnimWriter_AddHskn(chunks, Kovan_Test_TwoBoneSkeleton("RigB"));
    Kovan_ToolSkeleton three = Kovan_Test_TwoBoneSkeleton("RigThree");
    // The parents and the bind poses run side by side, one entry per bone, so the third bone needs
    // both. It hangs from bone 1.
    three.m_aiParents.push_back(1);
    three.m_axBindPose.push_back(Kovan_Transform{{0, 1, 0}, {}});
    Kovan_AnimWriter_AddHskn(chunks, three);
    Kovan_AnimWriter_AddHanm(chunks, Kovan_Test_Motion("Walk"));
    Kovan_AnimWriter_AddHanm(chunks, Kovan_Test_Motion("Turn"));
    // There is one answer per chunk, and a refused chunk fails the set-up here instead of showing
    // up later as a missing model.
    for (bool answer : Kovan_Test_FeedChunks(chunks)) ASSERT_TRUE(answer);
  }
  // The templates and the property database outlive a test, so both are emptied here before the
  // base fixture tears down its own part.
  void TearDown() override {
    Zell_AnimTemplates_Clear();
    Kovan_PropertyDatabase_Clear();
    Kovan_AnimRegistryTest::TearDown();
  }
  // A resource set `key` naming the normal and alternate models.
  static const Kovan_PropertySet& Resource(uint32_t key, const char* normal, const char* alternate = nullptr) {
    Kovan_CharacterSkinDesc skin;
    skin.m_auModels[0] = H(normal);
    // A hash of 0 stands for no alternate model.
    skin.m_auModels[1] = alternate != nullptr ? H(alternate) : 0;
    // Every resource names an idle animation that is loaded, so a freshly built skin always has
    // one to start.
    skin.m_auIdles[0] = H("Turn");
    BH_Test_LoadProperties({Kovan_CharacterProperties_Skin(key, skin)});
    return *Kovan_PropertySet_Find(kActorCategory, key);
  }
  // Sequence 7: "Walk" (2 s) then "Turn" (2 s), neither with a lead-in.
  static void AddSequence() {
    auto sequence = std::make_unique<Zell_AnimTemplateSequence>();
    sequence->m_iId = kSequence;
    // The order of the names is the order of play, and the times in the sequence test depend on
    // it: "Walk" covers seconds 0 to 2 and "Turn" 2 to 4.
    for (const char* name : {"Walk", "Turn"}) {
      Zell_AnimTemplateEntry entry;
      // The flag says that m_uName already holds a hash.
      entry.m_uFlags = kZellEntryNameIsHash;
      entry.m_uName = H(name);
      sequence->m_axEntries.push_back(entry);
    }
    ASSERT_TRUE(Zell_AnimTemplates_Add(std::move(sequence)));
  }
  static BH_SequenceRef At(float start, int32_t id) {
    BH_SequenceRef record;
    record.m_fStartTime = start;
    record.m_iId = id;
    return record;
  }
  // Gives the hash of the animation the sequence is playing, or 0 when the skin has no sequence
  // player, so one comparison covers both.
  static uint32_t Playing(const BH_CharacterSkin& skin) {
    const Kovan_Animation_Player* player = skin.GetSequencePlayer();
    return player != nullptr ? player->GetTemplateHash() : 0;
  }
};

TEST_F(CharacterSkinTest, AModelOfAnotherBoneCountKeepsTheInstanceItHas) {
  BH_CharacterSkin skin(100600);
  skin.Build(Resource(1, "Rig"));
  Kovan_Animation_HierarchyInstance* instance = skin.GetInstance();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->m_uOwnerEntity, 100600u);
  ASSERT_NE(instance->FindBlendNode(kBHSkinBaseLayer), nullptr);
  ASSERT_NE(instance->FindBlendNode(kBHSkinActionLayer), nullptr);
  EXPECT_NE(instance->FindPlayer(0x5e0c0003), nullptr) << "the idle animation starts on the action layer";
  struct Case {
    const char* what;
    uint32_t key;
    const char* model;
    const char* hierarchy;  // what the instance shows afterwards
  };
  // Each row builds on the same skin, so the rows depend on their order. The three-bone model
  // changes the hash but leaves "Rig" showing; "RigB" has the two bones the instance was made for
  // and takes over.
  const Case cases[] = {{"three bones: only the hash follows", 2, "RigThree", "Rig"},
                        {"two bones again: the instance switches", 3, "RigB", "RigB"},
                        {"a model not loaded: the instance switches too", 4, "Unknown", "RigB"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    skin.Build(Resource(c.key, c.model));
    // The instance is never replaced: whatever the model, a pointer taken after the first build
    // still holds.
    EXPECT_EQ(skin.GetInstance(), instance);
    EXPECT_EQ(skin.GetModelHash(), H(c.model));
    const Kovan_Animation_Hierarchy* shown = instance->GetHierarchy();
    if (H(c.model) == H("Unknown")) continue;  // no hierarchy to show
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->m_uNameHash, H(c.hierarchy));
  }
}

TEST_F(CharacterSkinTest, TheAlternateModelRebuildsOnlyWhenTheChoiceChanges) {
  const Kovan_PropertySet& resource = Resource(1, "Rig", "RigB");
  BH_CharacterSkin skin(100600);
  skin.Build(resource);
  ASSERT_EQ(skin.GetBuildCount(), 1);
  struct Step {
    bool alternate;
    int32_t builds;
    const char* model;
  };
  // The first build counts as 1. Choosing the alternate makes it 2, asking again leaves it at 2,
  // going back makes it 3, and repeating that changes nothing.
  const Step steps[] = {{true, 2, "RigB"}, {true, 2, "RigB"}, {false, 3, "Rig"}, {false, 3, "Rig"}};
  for (const Step& step : steps) {
    skin.SetAlternateModel(step.alternate, resource);
    EXPECT_EQ(skin.GetBuildCount(), step.builds);
    EXPECT_EQ(skin.GetModelHash(), H(step.model));
    ASSERT_NE(skin.GetInstance(), nullptr);
    EXPECT_EQ(skin.GetInstance()->GetHierarchy()->m_uNameHash, H(step.model));
  }
  BH_CharacterSkin bare(100601);
  // This skin was never built, so the choice only records the model's hash and the count stays at
  // 0.
  bare.SetAlternateModel(true, resource);
  EXPECT_EQ(bare.GetBuildCount(), 0) << "without an instance the model is only created";
  EXPECT_EQ(bare.GetModelHash(), H("RigB"));
}

// The model's aim markers are counted when the skin is built, for each model it switches
// to, and forgotten with the instance.
TEST_F(CharacterSkinTest, TheSkinCountsItsModelsAimMarkers) {
  Kovan_Animation_Hierarchy* rigB = Kovan_Animation_GetRegistry().FindHierarchy(H("RigB"));
  ASSERT_NE(rigB, nullptr);
  Kovan_Animation_Marker aim;
  aim.m_uNameHash = kBHSkinAimMarkers[1];
  aim.m_iBone = 1;
  // The marker goes into the registry's own hierarchy before any skin uses it, because the count
  // is taken when a skin is built.
  rigB->Skeleton().m_axMarkers.push_back(std::move(aim));
  BH_CharacterSkin skin(100600);
  struct Step {
    const char* model;
    int32_t markers;
  };
  const Step steps[] = {{"Rig", 0}, {"RigB", 1}};
  uint32_t key = 1;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.model);
    // The key goes up with each step, so each model gets a property set of its own.
    skin.Build(Resource(key++, step.model));
    EXPECT_EQ(skin.GetAimMarkerCount(), step.markers);
  }
  skin.Release();
  EXPECT_EQ(skin.GetAimMarkerCount(), 0);
}

TEST_F(CharacterSkinTest, SequencesStartAtTheirTimeAndEndWithinTheFade) {
  AddSequence();
  BH_CharacterSkin skin(100600);
  skin.Build(Resource(1, "Rig"));
  // The second argument is the present time. The start lies two seconds ahead of it, so the
  // sequence stays pending until an update reaches 12.
  skin.QueueSequence(At(12.0f, kSequence), 10.0f);
  EXPECT_EQ(skin.GetPendingSequence().m_iId, kSequence) << "a start still to come waits";
  skin.UpdateSequence(11.0f);
  EXPECT_EQ(Playing(skin), 0u);
  // Half a second in, "Walk" plays. At 14.5 the sequence is 2.5 seconds in, past the 2 seconds of
  // "Walk", so "Turn" has taken over.
  skin.UpdateSequence(12.5f);
  EXPECT_EQ(Playing(skin), H("Walk"));
  EXPECT_EQ(skin.GetFadeTime(), 0.0f) << "not the last entry";
  skin.UpdateSequence(14.5f);
  EXPECT_EQ(Playing(skin), H("Turn"));
  EXPECT_EQ(skin.GetFadeTime(), 0.2f) << "the last entry fades out";

  BH_CharacterSkin late(100601);
  late.Build(Resource(1, "Rig"));
  // Being taken at once only moves the sequence from pending to active. The player appears with
  // the next update, which starts it at the entry the clock has reached.
  late.QueueSequence(At(7.0f, kSequence), 10.0f);
  EXPECT_TRUE(late.GetPendingSequence().IsEmpty()) << "a start in the past is taken at once";
  EXPECT_EQ(Playing(late), 0u);
  late.UpdateSequence(10.0f);
  EXPECT_EQ(Playing(late), H("Turn")) << "three seconds in: the second entry";
  // One step gets the player going before it is asked to end.
  late.GetInstance()->Advance(0.01f, true);
  // An id of none travels through the same queue as a real sequence, and its start is the present
  // time, so it takes effect now.
  late.QueueSequence(At(10.0f, kBHSequenceNone), 10.0f);
  late.GetInstance()->Advance(0.01f, true);
  const Kovan_Animation_Player* ending = late.GetSequencePlayer();
  EXPECT_TRUE(ending == nullptr || ending->IsFinished()) << "id -1 lets the playing animation end within the fade";
  late.UpdateSequence(10.1f);
  EXPECT_EQ(late.GetActiveSequence().m_iId, kBHSequenceNone);

  // Eight seconds after the start is well past the four the two entries last.
  skin.UpdateSequence(20.0f);
  EXPECT_TRUE(skin.GetActiveSequence().IsEmpty()) << "past its last entry the sequence is over";
}

TEST_F(CharacterSkinTest, APlayerThatFindsNoAnimationIsRemovedAgainAndAttachedModelsAreKnown) {
  BH_CharacterSkin skin(100600);
  EXPECT_EQ(skin.PlayAnimation(0x77, 0, 5, H("Walk"), 0.0f, 0.0f, 0.0f), nullptr) << "no instance";
  skin.Build(Resource(1, "Rig"));
  EXPECT_EQ(skin.PlayAnimation(0x77, 0, 5, H("Missing"), 0.0f, 0.0f, 0.0f), nullptr);
  // A failed play must leave nothing behind under its handle, or a later lookup would find a
  // player without an animation.
  EXPECT_EQ(skin.GetInstance()->FindPlayer(0x77), nullptr);
  // The last argument is the fraction of the animation to start from, here the middle.
  Kovan_Animation_Player* player = skin.PlayAnimation(0x78, 0, 5, H("Walk"), 0.0f, 0.0f, 0.5f);
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->GetStartFraction(), 0.5f);
  skin.PlayReaction(H("Turn"));
  EXPECT_TRUE(skin.HasReaction());

  Kovan_Animation_HierarchyInstance prop("RigB");
  EXPECT_FALSE(skin.HasAttachedInstance(&prop));
  ASSERT_TRUE(skin.GetInstance()->AttachInstanceAtBone(&prop, {}, {}, 1, false, 0));
  EXPECT_TRUE(skin.HasAttachedInstance(&prop));
  // The prop is a local declared after the skin, so it is destroyed first; detaching it keeps the
  // skin's instance from pointing at an object that is gone.
  ASSERT_TRUE(skin.GetInstance()->DetachInstance(&prop));
  EXPECT_FALSE(skin.HasAttachedInstance(&prop));
}

// The action layer's players on the real runtime, a step of the instance after each ask.
TEST_F(CharacterSkinTest, TheLayerAnimationWaitsUntilResumedAndAnActionEndsTheLoop) {
  BH_CharacterSkin skin(100600);
  skin.SetLayerAnimation(H("Walk"));
  EXPECT_FALSE(skin.PlayLoopAnimation(H("Walk"))) << "no instance yet";
  skin.Build(Resource(1, "Rig"));
  Kovan_Animation_HierarchyInstance& instance = *skin.GetInstance();
  // What the skin asks for shows in a player's state only after the instance advances, so each
  // request below is followed by a step.
  auto step = [&] { instance.Advance(0.05f, true); };

  // Asked again because the first request came before there was an instance to play on.
  skin.SetLayerAnimation(H("Walk"));
  step();
  EXPECT_FALSE(skin.IsLayerAnimationPlaying()) << "set paused";
  skin.ResumeLayerAnimation();
  step();
  EXPECT_TRUE(skin.IsLayerAnimationPlaying());
  skin.StopLayerAnimation();
  step();
  EXPECT_FALSE(skin.IsLayerAnimationPlaying());
  skin.SetLayerAnimation(H("Turn"));
  ASSERT_NE(skin.GetLayerAnimation(), 0u);
  EXPECT_EQ(instance.FindPlayer(skin.GetLayerAnimation())->GetTemplateHash(), H("Turn"))
      << "a second layer animation is the one kept";

  EXPECT_FALSE(skin.PlayLoopAnimation(0));
  EXPECT_FALSE(skin.PlayLoopAnimation(H("Missing"))) << "an animation the instance cannot play";
  ASSERT_TRUE(skin.PlayLoopAnimation(H("Turn")));
  step();
  // The handle is kept because the skin may drop its own once an action begins, and the old player
  // still has to be looked up.
  const uint32_t loopHandle = skin.GetLoopAnimation();
  const Kovan_Animation_Player* loop = instance.FindPlayer(loopHandle);
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->GetState(), kKovanPlayerPlaying);
  EXPECT_TRUE(skin.PlayActionAnimation(H("Walk")));
  step();
  EXPECT_TRUE(skin.IsActionAnimationPlaying());
  const Kovan_Animation_Player* ended = instance.FindPlayer(loopHandle);
  // The player may already be removed or may still be there but finished; both count as ended.
  EXPECT_TRUE(ended == nullptr || ended->IsFinished()) << "the action animation ends the loop";
  skin.StopActionAnimation();
  step();
  EXPECT_FALSE(skin.IsActionAnimationPlaying());
  EXPECT_FALSE(skin.PlayActionAnimation(0)) << "none clears the action animation";

  // Resuming without a layer animation takes the action animation away.
  ASSERT_TRUE(skin.PlayActionAnimation(H("Walk")));
  const uint32_t action = skin.GetActionAnimation();
  // Setting 0 clears the layer animation, so the resume that follows has nothing to resume.
  skin.SetLayerAnimation(0);
  skin.ResumeLayerAnimation();
  // No step runs before this check, so the action's player must be removed at once and not faded
  // out.
  EXPECT_EQ(instance.FindPlayer(action), nullptr);
  EXPECT_FALSE(skin.IsActionAnimationPlaying());
}

TEST_F(CharacterSkinTest, TimedAnimationsTakeHandlesOfTheirOwnAndLastTheirDuration) {
  BH_CharacterSkin skin(100600);
  EXPECT_EQ(skin.PlayTimedAnimation(H("Walk"), 0.1f, false, 1.0f, false), 0u) << "no instance yet";
  skin.Build(Resource(1, "Rig"));
  struct Case {
    const char* what;
    uint32_t animation;
    bool inLengths;
    float duration, seconds;
  } const cases[] = {{"in seconds", H("Walk"), false, 3.0f, 3.0f},
                     {"in lengths of the 2 s animation", H("Turn"), true, 1.5f, 3.0f},
                     {"half a length", H("Walk"), true, 0.5f, 1.0f}};
  std::vector<uint32_t> handles;
  for (const Case& c : cases) {
    const uint32_t handle = skin.PlayTimedAnimation(c.animation, 0.1f, false, c.duration, c.inLengths);
    ASSERT_NE(handle, 0u) << c.what;
    EXPECT_TRUE(skin.HasAnimation(handle)) << c.what;
    EXPECT_FLOAT_EQ(skin.GetInstance()->FindPlayer(handle)->GetDuration(), c.seconds) << c.what;
    // The third case plays "Walk" a second time and must still get a new handle, so handles belong
    // to the request and not to the animation.
    for (uint32_t other : handles) EXPECT_NE(handle, other) << c.what;
    handles.push_back(handle);
  }
  EXPECT_EQ(skin.PlayTimedAnimation(H("Missing"), 0.1f, true, 1.0f, false), 0u);
  skin.StopAnimation(handles[0]);
  skin.GetInstance()->Advance(0.05f, true);
  const Kovan_Animation_Player* stopped = skin.GetInstance()->FindPlayer(handles[0]);
  EXPECT_TRUE(stopped == nullptr || stopped->IsFinished());
  // Handle 0 is what a failed request returns, so it must never count as an animation.
  EXPECT_FALSE(skin.HasAnimation(0));
}

}  // namespace
