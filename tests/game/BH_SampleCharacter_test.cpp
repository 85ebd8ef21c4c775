// The sample's character through the program's own start-up, on the machine that runs the
// server (single player): the level's start event plays its two moves in turn and then
// shoots it dead from the front; its client, a character whose sidearm's reaction set
// answers a strong hit with the model's swing, dies playing that swing rather than
// becoming a ragdoll, and the server character keeps its body (no ragdoll takes over).
// The shot strikes its arm (region 6) with gib damage: the arm and the region hanging
// from it are severed, and the arm leaves a gib from the model's "Tip" marker; the model
// hides the arm and shows its stump, nothing of the region below, and the arm's set
// leaves its effect and sound at its marker once. It gives its resource's death cry as
// it dies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "game/characters/BH_Character.h"
#include "game/characters/BH_CharacterClient.h"
#include "game/characters/BH_CharacterSkin.h"
#include "game/flow/BH_EngineHooks.h"
#include "game/flow/BH_SampleLoader.h"
#include "game/objects/BH_Gib.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "tools/sample/Kovan_SampleCharacter.h"

namespace {

constexpr uint32_t kCharacter = 100001;
constexpr float kFrameSeconds = 0.05f;
// Ten seconds: the start event comes within the first, the shot 5 s after it.
constexpr int kFrames = 200;

struct CharacterRun {
  bool loaded = false;
  int32_t faceVisemes = 0;
  std::string printed;
  float health = 1.0f;
  bool bodyKept = false;
  bool reaction = false;
  bool ragdoll = true;
  uint32_t removed = 0;
  int32_t gibs = 0;
  // The skin's sections afterwards: the body, the arm's part and stump, and the region
  // below the arm's.
  uint8_t body = 0, armPart = 1, armStump = 0, belowPart = 1, belowStump = 1;
};
CharacterRun g_xRun;

// The printed lines that name the character, for a failure's message.
std::string LinesOfTheCharacter(const std::string& printed) {
  std::string lines;
  size_t start = 0;
  while (start < printed.size()) {
    const size_t end = std::min(printed.find('\n', start), printed.size());
    const std::string line = printed.substr(start, end - start);
    if (line.find("100001") != std::string::npos) lines += line + "\n";
    start = end + 1;
  }
  return lines;
}

bool CharacterFrame() {
  CharacterRun& run = g_xRun;
  if (!BH_SampleRun_Begin()) return false;
  BH_Game_InstallEngineHooks();  // as the game's init does: the moves' message link among them
  for (const BH_SampleFile& file : BH_SampleLoader_GetFiles()) {
    const std::string path = file.m_pcPath;
    // The common sets, and the sound bank the game keeps loaded (the character's cries).
    if (path == "Misc\\Common.kvr" || path == "GUIMenu\\GUIAudio.kvr") BH_SampleLoader_LoadFile(file);
  }
  testing::internal::CaptureStdout();
  run.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  Kovan_Entity_BindAllResources();  // as the game's setup does: the body regions among them
  Kovan_Entity_PostLoadAll();       // as the game's session start does: the starting items
  for (int frame = 0; frame < kFrames; ++frame) {
    BH_SampleRun_AdvanceClock(kFrameSeconds);
    Kovan_Entity_FrameStep();
    Kovan_Entity_ServerPass(true);
    Kovan_Physics_Update();
  }
  run.printed = testing::internal::GetCapturedStdout();
  if (const BH_Character* character = BH_ServerCharacter_Find(kCharacter)) {
    run.health = character->GetHealth();
    run.bodyKept = character->GetActorBody() != nullptr;
  }
  if (BH_CharacterClient* client = BH_ClientCharacter_Find(kCharacter); client != nullptr) {
    run.faceVisemes = client->GetFace().IsBuilt() ? client->GetFace().GetVisemeCount() : 0;
    run.reaction = client->GetSkin() != nullptr && client->GetSkin()->HasReaction();
    run.ragdoll = client->IsRagdoll();
    run.removed = client->GetRegions().GetRemovedMask();
    if (const Kovan_Animation_HierarchyInstance* skin = client->GetAnimatedInstance()) {
      run.body = skin->GetSwitch(0);
      run.armPart = skin->GetSwitch(BH_Region_PartSection(6));
      run.armStump = skin->GetSwitch(BH_Region_StumpSection(6));
      run.belowPart = skin->GetSwitch(BH_Region_PartSection(7));
      run.belowStump = skin->GetSwitch(BH_Region_StumpSection(7));
    }
  }
  run.gibs = BH_Gib_Count();
  Kovan_Level_Reset();
  BH_Game_RemoveEngineHooks();
  BH_SampleRun_End();
  return false;
}

TEST(BH_SampleCharacter, TheShotCharacterDiesPlayingTheReactionItsSidearmNames) {
  g_xRun = CharacterRun{};
  BH_RunSampleFrame(CharacterFrame);
  const CharacterRun& run = g_xRun;
  ASSERT_TRUE(run.loaded);
  const std::string& printed = run.printed;
  const size_t landing =
      printed.find("characters: moves of 100001 ended (chain 0xAF2A668D, ended 0xAF2A668D)");
  const size_t held = printed.find("characters: moves of 100001 ended (chain 0x56D90ADA, ended 0x56D90ADA)");
  char death[96];
  std::snprintf(death, sizeof(death), "characters: 100001 dies playing reaction 0x%08X\n",
                Kovan_Hash_NameNoCase(kKovanSampleCharacterSwing));
  const size_t died = printed.find(death);
  ASSERT_NE(landing, std::string::npos) << LinesOfTheCharacter(printed);
  ASSERT_NE(held, std::string::npos);
  ASSERT_NE(died, std::string::npos) << "no death with the swing:\n" << LinesOfTheCharacter(printed);
  EXPECT_LT(landing, held);
  EXPECT_LT(held, died) << "shot before its moves were over";
  EXPECT_LE(run.health, 0.0f);
  EXPECT_TRUE(run.reaction);
  EXPECT_FALSE(run.ragdoll);
  EXPECT_TRUE(run.bodyKept) << "the body goes only once a ragdoll takes over";
  const size_t gib = printed.find("characters: 100001 throws off region 6 as gib ");
  ASSERT_NE(gib, std::string::npos) << LinesOfTheCharacter(printed);
  EXPECT_LT(gib, died) << "the arm goes with the blow, before the death's reaction";
  EXPECT_EQ(run.removed, (1u << 6) | (1u << 7)) << "the arm and the region below it";
  EXPECT_GE(run.gibs, 1);
  const std::string armStump = "characters: 100001 hides region 6 and shows its stump\n";
  const size_t stump = printed.find(armStump);
  ASSERT_NE(stump, std::string::npos) << LinesOfTheCharacter(printed);
  EXPECT_LT(stump, died);
  EXPECT_EQ(printed.find("shows its stump", stump + armStump.size()), std::string::npos) << "one stump: the arm's";
  char severed[112];
  std::snprintf(severed, sizeof(severed),
                "characters: 100001 region 6 leaves effect 0x%08X and sound 0x%08X at its marker\n",
                Kovan_Hash_NameNoCase("Sample_ArmSevered"), Kovan_Hash_NameNoCase("GUI_Toggle"));
  const size_t effects = printed.find(severed);
  ASSERT_NE(effects, std::string::npos) << LinesOfTheCharacter(printed);
  EXPECT_EQ(printed.find("at its marker", effects + std::strlen(severed)), std::string::npos)
      << "one set of effects: the arm's";
  EXPECT_EQ(run.body, 1);
  EXPECT_EQ(run.armPart, 0) << "the severed arm is hidden";
  EXPECT_EQ(run.armStump, 1) << "its stump shows (the start-up's defaults hide it before)";
  EXPECT_EQ(run.belowPart, 0);
  EXPECT_EQ(run.belowStump, 0) << "what went with the arm leaves no stump";
  char cry[96];
  std::snprintf(cry, sizeof(cry), "characters: 100001 gives its death cry (sound 0x%08X)\n",
                Kovan_Hash_NameNoCase("GUI_Back"));
  const size_t cried = printed.find(cry);
  ASSERT_NE(cried, std::string::npos) << LinesOfTheCharacter(printed);
  EXPECT_LT(cried, died);
  // The face is built on the model when the character binds it.
  EXPECT_NE(printed.find("characters: face of 100001 has 11 visemes\n"), std::string::npos);
  EXPECT_EQ(run.faceVisemes, 11);
}

}  // namespace
