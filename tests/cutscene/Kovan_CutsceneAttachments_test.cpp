// Attachments on a character's marker: a held model, a sound that waits for its
// marker, an entity moved only when it has moved, and actor links.

#include "engine/anim/Kovan_Animation_Attachment.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "tests/anim/Kovan_AnimTestSupport.h"
#include "tests/cutscene/Kovan_CutsceneTestSupport.h"

namespace {

// Hangs models, sounds, entities and actor links on a character's marker and checks when each is
// on and what it does. LoadRigWithHand supplies the rig and its marker, AddHero puts the character
// into the cutscene and Attach gives it an attachment; Start, Update and Animate then drive them.
// Results are read from the hero's model, the attachment itself or m_xServices. The quiet load log
// is a global switch, so TearDown has to turn it off again.
class Kovan_CutsceneAttachmentsTest : public Kovan_CutsceneTest {
 protected:
  void SetUp() override {
    Kovan_CutsceneTest::SetUp();
    Kovan_Animation_SetLoadLogQuiet(true);
    m_pxCutscene = std::make_unique<Kovan_Cutscene>("Attach");
    m_pxCutscene->SetDuration(20.0f);
  }
  void TearDown() override {
    m_pxCutscene.reset();
    Kovan_Animation_GetRegistry().Clear();
    Kovan_Animation_SetLoadLogQuiet(false);
    Kovan_CutsceneTest::TearDown();
  }
  // The two-bone rig with a "Hand" marker on bone 1.
  static void LoadRigWithHand() {
    Kovan_ChunkWriter chunks;
    Kovan_AnimWriter_AddHskn(chunks, Kovan_Test_TwoBoneSkeleton());
    Kovan_AnimWriter_AddHmpt(chunks, "Rig", {{"Hand", {0, 0.5f, 0}, {}, 1}});
    // ASSERT_TRUE returns from this helper only, which is why it returns void; after a failed load
    // the calling test still goes on.
    for (bool answer : Kovan_Test_FeedChunks(chunks)) ASSERT_TRUE(answer);
  }
  // A null model leaves model slot 0 unset, which gives a hero without any marker to attach to.
  Kovan_CutsceneCharacter* AddHero(const char* model, std::unique_ptr<Kovan_SplineTrack> track) {
    auto hero = std::make_unique<Kovan_CutsceneCharacter>(m_pxCutscene.get());
    hero->SetName("Hero");
    if (model != nullptr) hero->SetModelIndex(0, m_pxCutscene->Pool(kKovanPoolModelNames).Add(model));
    hero->AddTrack(std::move(track));
    return static_cast<Kovan_CutsceneCharacter*>(m_pxCutscene->AddActor(std::move(hero)));
  }
  // Every attachment made here gets tag 1, the number by which SetAttachmentActive and the switch
  // event find it. The hero owns it, so the returned pointer lasts only as long as the hero.
  template <typename Attachment>
  Attachment* Attach(Kovan_CutsceneCharacter* hero, const char* marker, uint32_t flags = kKovanAttachActiveAtStart) {
    auto* attachment = new Attachment(hero);
    attachment->SetMarker(marker);
    attachment->SetFlags(flags);
    attachment->SetTag(1);
    hero->AddAttachment(std::unique_ptr<Kovan_CutsceneAttachment>(attachment));
    return attachment;
  }
  std::unique_ptr<Kovan_Cutscene> m_pxCutscene;
};

TEST_F(Kovan_CutsceneAttachmentsTest, AModelIsHeldAtTheMarkerWhileOn) {
  LoadRigWithHand();
  Kovan_CutsceneCharacter* hero = AddHero("Rig", Kovan_Test_Track({0.0f, 10.0f}));
  auto* prop = Attach<Kovan_CutsceneModelAttachment>(hero, "Hand");
  // AddHero has just put "Rig" into the empty name pool, so its index is 0.
  prop->SetModelIndex(0, 0);  // the rig again
  m_pxCutscene->Start();
  ASSERT_NE(hero->GetModel(), nullptr);
  ASSERT_NE(hero->GetModel()->GetFirstAttachment(), nullptr);
  EXPECT_EQ(hero->GetModel()->GetFirstAttachment()->GetHeldInstance(), prop->GetModel());
  m_pxCutscene->Update(0.5f);
  m_pxCutscene->Animate();
  // The prop leaves the hero's marker at once, with no update in between. Its own model is checked
  // only after Stop.
  hero->SetAttachmentActive(1, false);
  EXPECT_EQ(hero->GetModel()->GetFirstAttachment(), nullptr);
  m_pxCutscene->Stop();
  EXPECT_EQ(prop->GetModel(), nullptr);
}

TEST_F(Kovan_CutsceneAttachmentsTest, AnAttachmentWithFlagsZeroWaitsForAnEvent) {
  LoadRigWithHand();
  Kovan_CutsceneCharacter* hero = AddHero("Rig", Kovan_Test_Track({0.0f, 10.0f}));
  // Flags of 0 leave out kKovanAttachActiveAtStart, so Start does not switch the sound on. The
  // updates reach 1.0 s, before the event at 2 s, and then 2.5 s, after it.
  auto* sound = Attach<Kovan_CutsceneSoundAttachment>(hero, "Hand", 0);
  sound->SetSound(Kovan_Hash_NameNoCase("hum"));
  Kovan_Test_AddEvent<Kovan_CutsceneEvent_AttachmentSwitch>(*m_pxCutscene, kKovanEventAttachmentOn, 2.0f, "Hero")->SetTag(1);
  m_pxCutscene->Start();
  m_pxCutscene->Update(1.0f);
  EXPECT_FALSE(sound->IsActive());
  m_pxCutscene->Update(1.5f);
  EXPECT_TRUE(sound->IsActive());
  EXPECT_EQ(m_xServices.m_axSoundsPlayed.size(), 1u);
}

TEST_F(Kovan_CutsceneAttachmentsTest, ASoundWhoseMarkerIsMissingPlaysOnceTheMarkerExists) {
  Kovan_CutsceneCharacter* hero = AddHero(nullptr, Kovan_Test_Track({0.0f, 10.0f}));  // no model yet
  auto* sound = Attach<Kovan_CutsceneSoundAttachment>(hero, "Hand");
  sound->SetSound(Kovan_Hash_NameNoCase("hum"));
  m_pxCutscene->Start();
  m_pxCutscene->Update(0.5f);
  // Active means switched on, not audible: without the marker nothing is played and the handle
  // stays -1.
  EXPECT_TRUE(sound->IsActive());
  EXPECT_TRUE(m_xServices.m_axSoundsPlayed.empty());
  EXPECT_EQ(sound->GetHandle(), -1);
  m_pxCutscene->Stop();
  // With the model and its marker the pending start plays at the marker.
  LoadRigWithHand();
  hero->SetModelIndex(0, m_pxCutscene->Pool(kKovanPoolModelNames).Add("Rig"));
  m_pxCutscene->Start();
  // The sound is played once, although both Start and this update had a chance to begin it.
  m_pxCutscene->Update(0.5f);
  ASSERT_EQ(m_xServices.m_axSoundsPlayed.size(), 1u);
  EXPECT_EQ(sound->GetHandle(), 40);
  m_pxCutscene->Stop();
  EXPECT_EQ(sound->GetHandle(), -1);
}

TEST_F(Kovan_CutsceneAttachmentsTest, AnEntityThatHardlyMovedIsNotPlacedAgain) {
  LoadRigWithHand();
  m_xServices.m_uEntityType = 33;
  Kovan_CutsceneCharacter* hero = AddHero("Rig", Kovan_Test_Track({0.0f, 10.0f}));
  auto* entity = Attach<Kovan_CutsceneEntityAttachment>(hero, "Hand");
  entity->SetEntity(100009);
  m_pxCutscene->Start();
  // The list keeps every on and off call in order, so the single true shows that Start switched
  // the entity on just once.
  EXPECT_EQ(m_xServices.m_abEntityActive, std::vector<bool>{true});
  // Start has already placed the entity once; the later checks count from here.
  const int32_t first = m_xServices.m_iPlacements;
  EXPECT_EQ(first, 1);
  m_pxCutscene->Animate();  // the actor has not moved
  EXPECT_EQ(m_xServices.m_iPlacements, first);
  // The hero is now at x = 1 instead of 0, which is far enough for exactly one more placement.
  m_pxCutscene->Update(1.0f);  // one unit along the track
  m_pxCutscene->Animate();
  EXPECT_EQ(m_xServices.m_iPlacements, first + 1);
  hero->SetAttachmentActive(1, false);
  EXPECT_EQ(m_xServices.m_abEntityActive, (std::vector<bool>{true, false}));
}

TEST_F(Kovan_CutsceneAttachmentsTest, OnlyOneLinkHoldsAnActor) {
  LoadRigWithHand();
  Kovan_CutsceneCharacter* hero = AddHero("Rig", Kovan_Test_Track({0.0f, 10.0f}));
  auto crate = std::make_unique<Kovan_CutsceneProp>(m_pxCutscene.get());
  crate->SetName("Crate");
  crate->AddTrack(Kovan_Test_Track({0.0f, 10.0f}, 7.0f));
  Kovan_CutsceneActor* held = m_pxCutscene->AddActor(std::move(crate));
  auto* first = Attach<Kovan_CutsceneActorLink>(hero, "Hand");
  // Written in lower case while the actor is "Crate": the name is matched without regard to case,
  // so both links aim at the same actor.
  first->SetLinkedName("crate");
  auto* second = Attach<Kovan_CutsceneActorLink>(hero, "Hand");
  second->SetLinkedName("Crate");
  // Attach gave both links tag 1; a different tag keeps them apart.
  second->SetTag(2);
  m_pxCutscene->Start();
  EXPECT_TRUE(first->IsActive());
  EXPECT_FALSE(second->IsActive());  // refused: the crate was held already
  EXPECT_FALSE(held->IsDetached());  // and the refusal cleared the flag
}

}  // namespace
