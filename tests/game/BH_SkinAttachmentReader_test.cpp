// The models a resource hangs on a character's skin: entries read in order to the first
// missing number, the incomplete ones skipped, each attached once however often the skin
// is built, playing its default animation.
#include "game/characters/BH_SkinAttachmentReader.h"

#include "engine/anim/Kovan_Animation_Attachment.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "game/characters/BH_CharacterSkin.h"
#include "tests/anim/Kovan_AnimTestSupport.h"
#include "tests/game/BH_ObjectsTestSupport.h"

namespace {

constexpr uint32_t kActorCategory = 0x766161D2, kResource = 0x4343;

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

// Builds one property set whose values are all hashes, keeping the order of the keys given. Kinds
// of value other than a hash have to be added to m_axEntries afterwards.
Kovan_PropertySetDesc HashSet(uint32_t hash, const std::vector<std::pair<const char*, uint32_t>>& keys) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = hash;
  for (const auto& [key, value] : keys) {
    // A key starting with '#' is stored under this fixed hash, whatever follows the sign; other
    // keys are hashed from their name, ignoring case.
    const uint32_t keyHash = key[0] == '#' ? 0x0e875596 : H(key);
    set.m_axEntries.push_back(Kovan_PropertyEntry_Make(keyHash, Kovan_PropertyVariant::FromHash(value)));
  }
  return set;
}

class SkinAttachmentTest : public Kovan_AnimRegistryTest {
 protected:
  void SetUp() override {
    Kovan_AnimRegistryTest::SetUp();
    Kovan_ChunkWriter chunks;
    Kovan_AnimWriter_AddHskn(chunks, Kovan_Test_TwoBoneSkeleton("Body"));
    Kovan_AnimWriter_AddHskn(chunks, Kovan_Test_TwoBoneSkeleton("Hat"));
    // The "Head" marker on bone 1 is the attach point that Att.Hat names under "Skin", so the two
    // names must stay the same.
    Kovan_AnimWriter_AddHmpt(chunks, "Body", {Kovan_ToolMarker{"Head", {}, {}, 1}});
    Kovan_AnimWriter_AddHanm(chunks, Kovan_Test_Motion("Wobble"));
    // A refused chunk ends SetUp here, before any properties are loaded.
    for (bool answer : Kovan_Test_FeedChunks(chunks)) ASSERT_TRUE(answer);
    // Entry 2 names no set, 3 lacks its attach point, 5 comes after the missing 4.
    Kovan_PropertyCategoryDesc actors;
    actors.m_uHash = kActorCategory;
    // Entry 5 names the same complete set as entry 1, so only the gap at 4 can keep it off the
    // body.
    actors.m_axSets = {HashSet(kResource, {{"SkinAttachment01", H("Att.Hat")},
                                           {"SkinAttachment02", H("Att.None")},
                                           {"SkinAttachment03", H("Att.NoPoint")},
                                           {"SkinAttachment05", H("Att.Hat")}})};
    // Pushed on directly because kBHSkinModelKey is already a hash, while HashSet takes names and
    // would hash them.
    actors.m_axSets[0].m_axEntries.push_back(
        Kovan_PropertyEntry_Make(kBHSkinModelKey, Kovan_PropertyVariant::FromHash(H("Body"))));
    Kovan_PropertyCategoryDesc attachments;
    attachments.m_uHash = kBHAttachmentsCategory;
    // Att.None is left out on purpose, which is what makes entry 2 name no set. Att.NoPoint does
    // have a model, so its missing "Skin" key is what rules it out.
    attachments.m_axSets = {
        HashSet(H("Att.Hat"), {{"#", H("Hat")}, {"Skin", H("Head")}, {"DefaultAnim", H("Wobble")}}),
        HashSet(H("Att.NoPoint"), {{"#", H("Hat")}})};
    BH_Test_LoadProperties({actors, attachments});
  }
  void TearDown() override {
    Kovan_PropertyDatabase_Clear();
    Kovan_AnimRegistryTest::TearDown();
  }
  // Usable only between SetUp and TearDown: the lookup is dereferenced unchecked, and the set
  // belongs to the database that TearDown clears.
  static const Kovan_PropertySet& Resource() { return *Kovan_PropertySet_Find(kActorCategory, kResource); }
};

TEST_F(SkinAttachmentTest, ACompleteEntryIsAttachedOncePlayingItsAnimation) {
  // The 100 given here is the owner expected on the hat's model below.
  BH_CharacterSkin skin(100);
  skin.Build(Resource());
  Kovan_Animation_HierarchyInstance* body = skin.GetInstance();
  ASSERT_NE(body, nullptr);
  const Kovan_Animation_Attachment* hat = body->FindAttachmentByTag(BH_SkinAttachments_Tag(1));
  ASSERT_NE(hat, nullptr);
  Kovan_Animation_HierarchyInstance* model = hat->GetHeldInstance();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->m_pxParent, body);
  EXPECT_EQ(model->m_uOwnerEntity, 100u);
  EXPECT_NE(model->FindPlayer(kBHSkinAttachmentPlayer), nullptr) << "the default animation";
  EXPECT_EQ(body->FindAttachmentByTag(BH_SkinAttachments_Tag(3)), nullptr) << "no attach point";
  EXPECT_EQ(body->FindAttachmentByTag(BH_SkinAttachments_Tag(5)), nullptr) << "after the missing fourth";
  // Att.Hat is still complete on this second pass, so the 0 comes from entry 1 already hanging on
  // this body.
  EXPECT_EQ(BH_SkinAttachments_Attach(Resource(), *body), 0) << "built again, nothing more";
}

}  // namespace
