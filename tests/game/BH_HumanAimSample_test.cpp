// The sample level through the engine's own start-up: every soldier the level makes holds
// its rifle's aim animation on the skin's aim layer; those the AI runs aim with their
// stance's set and look where they aim: their look layers hold the rifle
// stances' tilt and turn, frozen at the times the aim direction in their own frame gives.
// The pose each draws with holds the rifle up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Node.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/model/Kovan_ModelSkinning.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_AnimTables.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_StanceAnims.h"
#include "game/characters/BH_StanceGraph.h"
#include "game/flow/BH_SampleLoader.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "tools/sample/Kovan_SampleHumanTables.h"

namespace {

struct AimRun {
  bool loaded = false;
  int32_t riflemen = 0;  // humans with a model holding the sample's rifle
  int32_t withWeaponAim = 0;
  int32_t aiSoldiers = 0;  // those of them whose server runs a stance graph
  int32_t withStanceSet = 0;
  int32_t lookingWithTheRifle = 0;
  int32_t lookingWhereAimed = 0;
  int32_t raisingTheRifle = 0;  // riflemen whose drawn pose holds the rifle's aim
};

AimRun g_xRun;

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

// The look layers' players stand where the aim direction, in the human's frame, puts them.
bool LooksWhereItAims(BH_HumanClient& human, Kovan_Animation_HierarchyInstance& model) {
  const BH_EquipmentSkin* skin = human.GetHumanSkin();
  const Kovan_Vector3 local = human.GetOrientationRef().Transposed().MultiplyVector(human.GetAimDirection());
  float times[2];
  BH_Rig_LookParameters(local, kBHLookPitchLimit, skin->GetYawLimit(), &times[0], &times[1]);
  for (int32_t layer = 0; layer < 2; ++layer) {
    const Kovan_Animation_Player* player = model.FindPlayer(kBHRigLookPlayers[layer]);
    if (player == nullptr || std::fabs(player->GetTime() - times[layer]) > 1e-4f) return false;
  }
  return true;
}

// The pose the frame draws: the rifle's aim raises the right arm whatever plays over it.
bool RaisesTheRifle(BH_HumanClient& human, Kovan_Animation_HierarchyInstance& model) {
  Kovan_Matrix33 facing;
  human.GetLatestOrientationMatrix(&facing);
  model.Update(human.GetLatestPosition(), facing, 0.0f, kKovanUpdateEvaluateOnly | kKovanDrawEvenUnseen);
  Kovan_Vector3 position;
  Kovan_Matrix33 arm;
  if (!model.GetBoneTransform(kKovanSampleRifleAimBone, &position, &arm, false)) return false;
  Kovan_Quaternion raised;
  raised.SetAxisAngle(kKovanSampleRifleAimTurn, {1.0f, 0.0f, 0.0f});
  const Kovan_Matrix33 expected = raised.ToMatrix33();
  for (int32_t row = 0; row < 3; ++row) {
    for (int32_t column = 0; column < 3; ++column) {
      // The tracks keep their rotations packed: a few thousandths off.
      if (std::fabs(arm.m[row][column] - expected.m[row][column]) > 0.01f) return false;
    }
  }
  return true;
}

// The model of a human holding the sample's rifle; null for any other.
Kovan_Animation_HierarchyInstance* RiflemansModel(BH_HumanClient& human) {
  BH_EquipmentSkin* skin = human.GetHumanSkin();
  Kovan_Animation_HierarchyInstance* model = skin != nullptr ? skin->GetInstance() : nullptr;
  return model != nullptr && human.GetSelectedWeaponKey() == H(kKovanSampleWeapon) ? model : nullptr;
}

void Inspect(BH_HumanClient& human) {
  BH_EquipmentSkin* skin = human.GetHumanSkin();
  Kovan_Animation_HierarchyInstance* model = RiflemansModel(human);
  if (model == nullptr) return;
  ++g_xRun.riflemen;
  const Kovan_Animation_Player* aim = model->FindPlayer(kBHSkinWeaponAimPlayer);
  if (aim != nullptr && aim->GetTemplateHash() == H(kKovanSampleRifleAim) && aim->GetTemplate() != nullptr)
    ++g_xRun.withWeaponAim;
  const BH_Actor* server = BH_ServerActor_Find(human.GetGuid());
  if (server == nullptr || server->GetStanceGraph() == nullptr) return;
  ++g_xRun.aiSoldiers;
  // The sample names no animations for the rifle's stance sets: they aim the skin and
  // play nothing over the rifle's aim (an aim node left empty goes).
  const BH_StanceGraph& graph = *server->GetStanceGraph();
  const auto* set = dynamic_cast<const BH_StanceAnimSet*>(graph.GetStanceAnimation(graph.GetCurrentStance()));
  if (set != nullptr && skin->GetAimSet(0) == &set->GetSet() && model->FindPlayer(kBHSkinAimSidePlayers[0][0]) == nullptr)
    ++g_xRun.withStanceSet;
  const BH_SecondaryMotionRig& rig = human.GetRig();
  if (rig.GetPitchAnimation() == H(kKovanSampleLookTilt) && rig.GetYawAnimation() == H(kKovanSampleLookTurn))
    ++g_xRun.lookingWithTheRifle;
  if (LooksWhereItAims(human, *model)) ++g_xRun.lookingWhereAimed;
}


bool AimFrame() {
  if (!BH_SampleRun_Begin()) return false;
  // As a level's end does: weapons' and stances' sets built from another case's content go.
  BH_AnimTables_EndLevel();
  // The common file first, as the game's init loads it: the human's resource and skin.
  for (const BH_SampleFile& file : BH_SampleLoader_GetFiles()) {
    if (std::string(file.m_pcPath) == "Misc\\Common.kvr") BH_SampleLoader_LoadFile(file);
  }
  g_xRun.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  for (int frame = 0; frame < 4; ++frame) {
    BH_SampleRun_AdvanceClock(0.1);
    Kovan_Entity_FrameStep();
    Kovan_Entity_ServerPass(true);
  }
  for (int32_t i = 0; i < BH_ClientHuman_Count(); ++i) {
    BH_HumanClient* human = BH_ClientHuman_At(i);
    if (human == nullptr) continue;
    Inspect(*human);
    // Posed last: the evaluation updates the model's nodes.
    if (Kovan_Animation_HierarchyInstance* model = RiflemansModel(*human); model != nullptr && RaisesTheRifle(*human, *model))
      ++g_xRun.raisingTheRifle;
  }
  Kovan_Level_Reset();
  BH_AnimTables_EndLevel();
  BH_SampleRun_End();
  return false;
}

// The player's soldier runs no stance graph: it holds its rifle's aim, and looks only once
// a move or the controls give it an aim set.
TEST(BH_HumanAimSample, EverySoldierHoldsItsRiflesAimAndTheAisLookWhereTheyAim) {
  g_xRun = AimRun{};
  BH_RunSampleFrame(AimFrame);
  ASSERT_TRUE(g_xRun.loaded);
  ASSERT_GE(g_xRun.riflemen, 3) << "the player's soldier and the two of the hall";
  EXPECT_EQ(g_xRun.withWeaponAim, g_xRun.riflemen);
  ASSERT_GE(g_xRun.aiSoldiers, 2);
  EXPECT_EQ(g_xRun.withStanceSet, g_xRun.aiSoldiers);
  EXPECT_EQ(g_xRun.lookingWithTheRifle, g_xRun.aiSoldiers);
  EXPECT_EQ(g_xRun.lookingWhereAimed, g_xRun.aiSoldiers);
  EXPECT_EQ(g_xRun.raisingTheRifle, g_xRun.riflemen)
      << "a stance's set naming animations the sample does not hold leaves the aim as it is";
}

}  // namespace
