// A character's face on its model: the 40 phoneme registrations give 11 visemes, one group
// and player each plus the eyes; while a line plays, its track's weights (summed per
// viseme) drive the groups 0.05 s ahead of the voice, and a voice still pending drives none.
#include "game/characters/BH_CharacterFace.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Node.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/audio/lipsync/Kovan_LipSync.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/audio/voice/Kovan_SoundVoice.h"
#include "engine/core/Kovan_Hash.h"
#include "tests/anim/Kovan_AnimTestSupport.h"

namespace {

// Drives a character's face from a lip-sync line and reads the result back as viseme weights and
// player states. The fixture supplies a model, a two-key line and an allocated voice that is still
// pending. Build puts the groups and players on the model, OpenSlot ties the line to the voice and
// the speaker, and Update then looks up the speaker's line and moves the face to the given time.
// Build has to come before Update for the weights to reach any player.
constexpr uint32_t kSpeaker = 105301;
// Phoneme numbers of the track: m, p, AA, AO.
constexpr uint32_t kM = 1, kP = 2, kAA = 35, kAO = 37;
// Places in the fixed viseme order that the first test lists: Face_m_b_p_x is 0 and Face_AA_AO_OW
// is 10.
constexpr int32_t kLipsViseme = 0, kOpenViseme = 10;

// Start and end are milliseconds from the beginning of the line.
Kovan_LipSyncEntry Key(uint32_t start, uint32_t end, std::vector<Kovan_LipSyncPhoneme> phonemes) {
  Kovan_LipSyncEntry entry;
  entry.m_uStart = start;
  entry.m_uEnd = end;
  entry.m_axPhonemes = std::move(phonemes);
  return entry;
}

class CharacterFaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_LipSync_Init();
    // The rig has to be in the registry before the instance is made, because the instance names it
    // by hash.
    Kovan_Test_LoadRigAnd({});
    m_pxModel = std::make_unique<Kovan_Animation_HierarchyInstance>(Kovan_Hash_NameNoCase("Rig"));
    m_xLine.m_uNameHash = 0x45;
    // Both phonemes of a key belong to one viseme, so the first key sums to 0.75 and the second to
    // 1.0. The gap from 100 to 200 gives the face a time with no weight inside the line.
    m_xLine.m_axEntries = {Key(0, 100, {{kM, 0.5f}, {kP, 0.25f}}), Key(200, 300, {{kAA, 0.5f}, {kAO, 0.5f}})};
    m_iVoice = Kovan_Sound_AllocateVoice();
    ASSERT_GE(m_iVoice, 0);
    Kovan_Sound_GetVoice(m_iVoice)->SetStartPending(true);
  }
  void TearDown() override {
    // The model instance goes first, while the hierarchy it was made from is still registered.
    m_pxModel.reset();
    Kovan_Sound_ReleaseVoice(m_iVoice);
    Kovan_LipSync_Shutdown();
    Kovan_Animation_GetRegistry().Clear();
  }
  // Passing -1 matches no viseme, so each weight must then be 0 and each viseme player finished.
  void ExpectOnly(int32_t viseme, float weight) {
    for (int32_t i = 0; i < m_xFace.GetVisemeCount(); ++i) {
      const float expected = i == viseme ? weight : 0.0f;
      EXPECT_FLOAT_EQ(m_xFace.GetVisemeWeight(i), expected) << "viseme " << i;
      const Kovan_Animation_Player* player = m_xFace.FindPlayer(i);
      ASSERT_NE(player, nullptr) << i;
      EXPECT_EQ(player->GetRequestedState(), i == viseme ? kKovanPlayerPlaying : kKovanPlayerFinished) << i;
    }
  }

  std::unique_ptr<Kovan_Animation_HierarchyInstance> m_pxModel;
  Kovan_LipSyncTrack m_xLine;
  int32_t m_iVoice = -1;
  BH_CharacterFace m_xFace;
};

TEST_F(CharacterFaceTest, TheFortyRegistrationsGiveElevenVisemesInTheirFixedOrder) {
  BH_CharacterFace_RegisterPhonemes();
  const char* visemes[] = {"Face_m_b_p_x", "Face_f_v", "Face_n_NG_CH_J_DH_d_g_t_k_z", "Face_IH_AE_AH_EY_AY_H",
                           "Face_r_ER", "Face_W", "Face_UW_UH_OY", "Face_AW", "Face_IY_EH_y", "Face_l_el",
                           "Face_AA_AO_OW"};
  for (int32_t i = 0; i < 11; ++i) {
    const uint32_t hash = Kovan_Hash_NameNoCase(visemes[i]);
    EXPECT_EQ(Kovan_LipSync_GroupIndex(hash), i) << visemes[i];
    ASSERT_NE(Kovan_LipSync_GroupName(hash), nullptr) << visemes[i];
    EXPECT_EQ(std::string(Kovan_LipSync_GroupName(hash)), visemes[i]);
  }
  // An entry without phonemes still gives a weight for each group, so the size of the result
  // counts the registered groups.
  EXPECT_EQ(Kovan_LipSync_GroupWeights(Key(0, 1, {})).size(), 11u);
  // A second registration rebuilds the same table rather than adding to it.
  BH_CharacterFace_RegisterPhonemes();
  EXPECT_EQ(Kovan_LipSync_GroupWeights(Key(0, 1, {})).size(), 11u);
}

TEST_F(CharacterFaceTest, TheRigIsBuiltOnceOnAModelWithAGroupAndPlayerPerVisemeAndTheEyes) {
  EXPECT_FALSE(m_xFace.Build(nullptr)) << "no model, no rig: the next bind tries again";
  EXPECT_FALSE(m_xFace.IsBuilt());
  ASSERT_TRUE(m_xFace.Build(m_pxModel.get()));
  EXPECT_EQ(m_xFace.GetVisemeCount(), 11);
  for (int32_t i = 0; i < 11; ++i) {
    ASSERT_NE(m_xFace.FindPlayer(i), nullptr) << i;
    EXPECT_EQ(m_xFace.FindPlayer(i)->GetTemplateHash(), Kovan_LipSync_GroupWeights(Key(0, 1, {}))[i].m_uGroup);
    EXPECT_FLOAT_EQ(m_xFace.GetVisemeWeight(i), 0.0f);
  }
  ASSERT_NE(m_xFace.FindPlayer(kBHFaceEyes), nullptr);
  EXPECT_EQ(m_xFace.FindPlayer(kBHFaceEyes)->GetTemplateHash(), Kovan_Hash_NameNoCase("Face_BLINK"));
  ASSERT_NE(m_pxModel->FindBlendNode(1000), nullptr);
  // Layers count down from 1000: the eleven visemes take 1000 to 990 and the eyes 989.
  EXPECT_NE(m_pxModel->FindBlendNode(1000 - 11), nullptr) << "the eyes take the layer after the visemes";
  // Building again on the same model succeeds but adds nothing. Layer 988 would exist if a second
  // rig had been stacked under the first.
  ASSERT_TRUE(m_xFace.Build(m_pxModel.get()));
  EXPECT_EQ(m_pxModel->FindBlendNode(1000 - 12), nullptr) << "built twice";
}

TEST_F(CharacterFaceTest, TheLineDrivesTheFaceAheadOfItsVoiceOnlyOnceTheVoicePlays) {
  ASSERT_TRUE(m_xFace.Build(m_pxModel.get()));
  m_xFace.Update(kSpeaker, 9.0f);
  EXPECT_FALSE(m_xFace.IsLipSyncActive()) << "no line";
  ASSERT_GE(Kovan_LipSync_OpenSlot(&m_xLine, m_iVoice, kSpeaker), 0);
  // Time passes but the line does not advance while its voice is pending. The line counts as
  // active, yet no viseme gets a weight.
  for (float t : {9.0f, 9.5f, 10.0f}) {
    m_xFace.Update(kSpeaker, t);
    EXPECT_TRUE(m_xFace.IsLipSyncActive());
    ExpectOnly(-1, 0.0f);
  }
  Kovan_Sound_GetVoice(m_iVoice)->SetStartPending(false);
  struct Step {
    float seconds;
    int32_t viseme;
    float weight;
  };
  // The voice begins at 10.0 s; the face looks 50 ms ahead; an earlier time than the
  // cursor's key starts the search again from the first key.
  const Step steps[] = {{10.0f, kLipsViseme, 0.75f}, {10.1f, -1, 0.0f}, {10.2f, kOpenViseme, 1.0f},
                        {10.01f, kLipsViseme, 0.75f}, {10.3f, -1, 0.0f}};
  // At 10.0 s the face reads 50 ms, inside the first key. At 10.1 s it reads 150, in the gap, and
  // at 10.2 s it reads 250, inside the second key. Going back to 10.01 s reads 60 and must find
  // the first key again; 10.3 s reads 350, past the end.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.seconds);
    m_xFace.Update(kSpeaker, s.seconds);
    ExpectOnly(s.viseme, s.weight);
  }
}

TEST_F(CharacterFaceTest, AFaceWhoseModelWentIsNoLongerBuilt) {
  ASSERT_TRUE(m_xFace.Build(m_pxModel.get()));
  EXPECT_TRUE(m_xFace.IsOn(*m_pxModel));
  m_xFace.Forget();
  EXPECT_FALSE(m_xFace.IsBuilt());
  EXPECT_EQ(m_xFace.FindPlayer(0), nullptr);
  // Updating after Forget must cope with having no players, and leaves lip sync inactive.
  m_xFace.Update(kSpeaker, 1.0f);
  EXPECT_FALSE(m_xFace.IsLipSyncActive());
}

}  // namespace
