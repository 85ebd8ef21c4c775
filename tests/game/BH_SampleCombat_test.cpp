// The sample level's combat objects through the engine's own start-up and the game's
// level entity factory: the door with its three swings, closed and unlocked (so that the
// use-target search can offer it), and the grenade dispenser, whose throw makes a grenade
// of the default template owned by it; and the glass pane, made as the game's pane by the
// hooks the program's main installs, which the strike's blast breaks into shards while
// throwing its chips of debris; those hooks also give the attack records the characters'
// answers for actors.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Kovan_Hash.h"
#include "engine/fx/Kovan_FXComposite_Element.h"
#include "engine/fx/Kovan_Shard.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "game/characters/BH_Actor.h"
#include "game/flow/BH_EngineHooks.h"
#include "game/flow/BH_SampleLoader.h"
#include "game/objects/BH_AttackRecords.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "game/objects/BH_DestructibleObject.h"
#include "game/objects/BH_Door.h"
#include "game/objects/BH_Explosion.h"
#include "game/objects/BH_ExplosionDebris.h"
#include "game/objects/BH_GameHooks.h"
#include "game/objects/BH_Grenade.h"
#include "game/objects/BH_PenetrableGlass.h"
#include "game/objects/BH_PlacedMarkers.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "tools/sample/Kovan_SampleCombat.h"

namespace {

struct CombatRun {
  bool loaded = false;
  bool doorSwings = false;
  uint32_t doorFlags = 0xFFFFFFFF;
  uint32_t grenadeOwner = 0;
  float grenadeFuse = 0.0f;
};

CombatRun g_xRun;

constexpr uint32_t kPlayerCharacter = 101000;

struct GameHooks {
  GameHooks() { BH_Hooks_Install(); }
  ~GameHooks() { BH_Hooks_Remove(); }
  GameHooks(const GameHooks&) = delete;
  GameHooks& operator=(const GameHooks&) = delete;
};

bool CombatFrame() {
  CombatRun& run = g_xRun;
  const GameHooks hooks;
  run.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  const BH_Door* door = BH_Door_Find(kKovanSampleDoorGuid);
  BH_GrenadeDispenser* dispenser = BH_GrenadeDispenser_Find(kKovanSampleDispenserGuid);
  if (!run.loaded || door == nullptr || dispenser == nullptr) return false;
  run.doorSwings = door->GetAnimation(0).IsSet() && door->GetAnimation(2).IsSet();
  run.doorFlags = door->GetDoorFlags();
  if (const BH_ThrownObject* grenade = BH_ThrownObject_Find(dispenser->Launch())) {
    run.grenadeOwner = grenade->GetOwner();
    run.grenadeFuse = grenade->GetFuse();
  }
  BH_ThrownObjectTemplate_Clear();
  return false;
}

TEST(BH_SampleCombat, TheLevelsDoorAndDispenserAreMadeByTheGame) {
  g_xRun = CombatRun{};
  BH_RunSampleFrame(CombatFrame);
  const CombatRun& run = g_xRun;
  ASSERT_TRUE(run.loaded);
  EXPECT_TRUE(run.doorSwings);
  EXPECT_EQ(run.doorFlags & (kBHDoorOpen | kBHDoorLocked | kBHDoorBarred), 0u);
  EXPECT_EQ(run.grenadeOwner, kKovanSampleDispenserGuid);
  EXPECT_FLOAT_EQ(run.grenadeFuse, 0.3f);
}

// The level's breakable prop, struck on its -X face hard enough to break it and set it free,
// as the strike's blast strikes it: thrown along +X, its broken form, which its origin
// halves, must land on the level's ground and settle there.
struct BrokenPropRun {
  bool loaded = false;
  bool broken = false;
  bool freed = false;
  bool asleep = false;
  float placedX = 0.0f;
  float leastX = 1e30f;
  float bottom = 1e30f;
};

BrokenPropRun g_xProp;

constexpr float kGroundY = 0.0f;
constexpr int32_t kSettleSteps = 150;  // three seconds

bool BrokenPropFrame() {
  BrokenPropRun& run = g_xProp;
  const GameHooks hooks;
  run.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  BH_DestructibleObject* prop = BH_DestructibleObject_Find(kKovanSampleDestructibleGuid);
  if (!run.loaded || prop == nullptr || prop->GetBody() == nullptr) return false;
  run.placedX = prop->GetPosition().x;
  BH_DamageRecord blow;
  blow.m_uType = kBHDamageExplosive;
  blow.m_uTarget = kKovanSampleDestructibleGuid;
  blow.m_fAmount = 25.0f;
  blow.m_xPosition = prop->GetPosition();
  blow.m_xDirection = {1.0f, 0.0f, 0.0f};
  blow.m_xSecond = {-1.0f, 0.0f, 0.0f};
  blow.m_fPush = 2.0f;
  prop->ApplyDamage(blow, false);
  run.broken = prop->IsDamaged();
  run.freed = prop->GetBody()->GetMotionType() == kKovanMotionDynamic;
  for (int32_t step = 0; step < kSettleSteps; ++step) {
    Kovan_Physics_UpdateWithFrameTime(kKovanPhysicsStep);
    run.leastX = std::min(run.leastX, prop->GetPosition().x);
  }
  run.asleep = prop->GetBody()->IsAsleep();
  run.bottom = prop->GetBody()->GetWorldBox()->maxY;
  return false;
}

TEST(BH_SampleCombat, TheLevelsBrokenPropLandsOnTheGroundAndSettles) {
  g_xProp = BrokenPropRun{};
  BH_RunSampleFrame(BrokenPropFrame);
  const BrokenPropRun& run = g_xProp;
  ASSERT_TRUE(run.loaded);
  ASSERT_TRUE(run.broken);
  ASSERT_TRUE(run.freed);
  // y grows downward: the body's lowest point is its box's largest y.
  EXPECT_GE(run.bottom, kGroundY - 0.001f) << "the broken prop does not reach the ground";
  EXPECT_LE(run.bottom, kGroundY + 0.03f) << "the broken prop sank into the ground";
  EXPECT_TRUE(run.asleep) << "the broken prop is still moving three seconds on";
  EXPECT_GE(run.leastX, run.placedX - 0.01f) << "the prop came back against the blow";
}

struct GlassRun {
  bool loaded = false;
  bool pane = false;
  int32_t shards = -1;
  int32_t debris = -1;
  // The pane's strength as its element shows it once the blast has passed.
  float strengthLeft = -1.0f;
  // What the combat services installed with the hooks answer for the level's objects.
  bool playerIsHuman = false;
  bool paneIsActor = true;
  Kovan_Vector3 playerReference;
  Kovan_Vector3 playerPosition;
  bool defaultsAfterRemoval = false;
};

GlassRun g_xGlass;

// The strike's template detonated where the strike sets it off, a unit and a half along x
// from the pane.
bool GlassFrame() {
  GlassRun& run = g_xGlass;
  BH_Game_InstallEngineHooks();
  if (BH_SampleRun_Begin()) {
    // The game's common data first, as its entry loads it: the "Explosions" database.
    run.loaded = BH_SampleLoader_LoadAndReport(BH_SampleLoader_GetFiles()[0], nullptr) &&
                 Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
    BH_PenetrableGlass* pane = BH_PenetrableGlass_Find(kKovanSampleGlassPaneGuid);
    if (run.loaded && pane != nullptr) {
      run.pane = true;
      const BH_CombatServices& services = BH_Combat_GetServices();
      run.playerIsHuman = services.IsActor(kPlayerCharacter) && services.IsHuman(kPlayerCharacter);
      run.paneIsActor = services.IsActor(kKovanSampleGlassPaneGuid);
      run.playerReference = services.ActorReference(kPlayerCharacter);
      if (const BH_Actor* player = BH_ServerActor_Find(kPlayerCharacter)) run.playerPosition = player->GetPosition();
      pane->SendToMachine(kKovanGuidNone, true);
      BH_Explosion_LoadTemplates();
      const Kovan_Vector3 at = pane->GetPosition() + Kovan_Vector3{1.5f, 0.0f, 0.0f};
      BH_Explosion_Detonate(kKovanSampleStrikeGuid, 999, at, {0.0f, -1.0f, 0.0f},
                            Kovan_Hash_NameNoCase("Sample.Blast"), -1.0f, nullptr);
      run.shards = Kovan_Shard_LiveShards();
      if (const auto* strength = dynamic_cast<const Kovan_FXComposite_CounterElement*>(
              BH_FindElement(kKovanSampleGlassPaneGuid, Kovan_FXComposite_ChildPath(0, 0))))
        run.strengthLeft = strength->Value();
      // What every machine shows of the blast when its message arrives.
      BH_ExplosionMessage show;
      show.m_xPosition = at;
      show.m_xNormal = {0.0f, -1.0f, 0.0f};
      show.m_uTemplate = Kovan_Hash_NameNoCase("Sample.Blast");
      BH_Explosion_ShowEffects(show);
      run.debris = BH_ExplosionDebris_Count();
    }
  }
  BH_SampleRun_End();
  BH_Game_RemoveEngineHooks();
  run.defaultsAfterRemoval = &BH_Combat_GetServices() == &BH_Combat_GetDefaultServices();
  return false;
}

TEST(BH_SampleCombat, TheLevelsPaneIsTheGamesGlassAndTheStrikesBlastBreaksIt) {
  g_xGlass = GlassRun{};
  BH_RunSampleFrame(GlassFrame);
  const GlassRun& run = g_xGlass;
  ASSERT_TRUE(run.loaded);
  EXPECT_TRUE(run.pane);
  EXPECT_EQ(run.shards, 18) << "a unit pane falls as 3 x 3 cells of two shards";
  EXPECT_FLOAT_EQ(run.strengthLeft, 0.0f) << "the pane's strength element, found by its guid and id";
  EXPECT_GE(run.debris, 4) << "the blast's debris set throws four to six chips";
  EXPECT_LE(run.debris, 6);
  EXPECT_TRUE(run.playerIsHuman) << "start-up installs the characters' combat services";
  EXPECT_FALSE(run.paneIsActor);
  EXPECT_GT(run.playerPosition.Length(), 1.0f);
  EXPECT_FLOAT_EQ((run.playerReference - run.playerPosition).Length(), 0.0f) << "a blast aims at the body";
  EXPECT_TRUE(run.defaultsAfterRemoval);
}

}  // namespace

