// A checkpoint of the sample level through the engine's own start-up: the level reset
// runs the steps whose owners exist, and a snapshot restored gives back what the
// level-state chunks of those owners hold, byte for byte when it is written again.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/audio/dialogue/Kovan_Dialogue.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_FixedMemoryBuffer.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/physics/queries/Kovan_CapsuleSet.h"
#include "engine/physics/queries/Kovan_LineRegistry.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "game/characters/BH_HumanCoverOps.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "game/flow/BH_GameSetup.h"
#include "game/objects/BH_GameHooks.h"
#include "game/objects/BH_Objective.h"
#include "game/objects/BH_Squad.h"
#include "tests/game/BH_SampleRunSupport.h"
#include "tools/sample/Kovan_SampleLogic.h"
#include "tools/sample/Kovan_SamplePopulation.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct CheckpointRun {
  bool loaded = false;
  int32_t capsules = 0;
  uint32_t effectsBeforeReset = 0;
  uint32_t effectsAfterReset = 0;
  int32_t dialogueAfterReset = 0;
  bool restored = false;
  int32_t dialogueRestored = 0;
  std::vector<uint32_t> flagsRestored;
  // The follow squad's members after the restore (none when the squad was lost).
  std::vector<uint32_t> followersRestored;
  Bytes first;
  Bytes second;
};

CheckpointRun g_xRun;

Kovan_DialogueEvent* Greeting() { return Kovan_Dialogue_FindEvent(Kovan_Hash_NameNoCase("Sample.Greeting")); }

// The capsules' flag words: the eight placed ones (two mantles, the ladder, the two low
// covers, the ledge, the rope and the gamescene's marked spot), then the carried one.
std::vector<Kovan_Capsule*> Capsules() {
  Kovan_CapsuleSet& set = *Kovan_CapsuleSet::Get();
  std::vector<Kovan_Capsule*> capsules;
  for (uint32_t i = 0; i < set.GetStaticCount(); ++i) capsules.push_back(&set.GetStatic(i));
  for (uint32_t i = 0; i < set.GetAttachedCount(); ++i) capsules.push_back(&set.GetAttached(i));
  return capsules;
}

void SetState(int32_t dialogue, const std::vector<uint32_t>& flags) {
  Greeting()->m_iLastPicked = dialogue;
  std::vector<Kovan_Capsule*> capsules = Capsules();
  for (size_t i = 0; i < capsules.size() && i < flags.size(); ++i) capsules[i]->m_uFlags = flags[i];
}

Bytes Save(Kovan_FixedMemoryBuffer& buffer) {
  buffer.BeginWrite(true);
  if (!Kovan_Level_SaveState(buffer)) return {};
  return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

// The game's level entity factory makes the level's objects, as in the program.
struct GameHooks {
  GameHooks() { BH_Hooks_Install(); }
  ~GameHooks() { BH_Hooks_Remove(); }
  GameHooks(const GameHooks&) = delete;
  GameHooks& operator=(const GameHooks&) = delete;
};

// The first frame of the program: the level, a checkpoint, a reset and the restore.
bool CheckpointFrame() {
  CheckpointRun& run = g_xRun;
  const GameHooks hooks;
  run.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc") && Greeting() != nullptr;
  if (!run.loaded) return false;
  run.capsules = static_cast<int32_t>(Capsules().size());
  SetState(2, {0x11, 0x20, 0x21, 0x25, 0x29, 0x2D, 0x35, 0x39, 0x31});
  Kovan_PFX_SpawnEffect({}, Kovan_Matrix33::Identity(), Kovan_Hash_NameNoCase("Sample.Sparks"), nullptr, 15, 999);
  run.effectsBeforeReset = Kovan_PFX_GetEffectTable().GetCount();
  Kovan_FixedMemoryBuffer buffer(kKovanLevelStateBufferSize);
  run.first = Save(buffer);

  Kovan_Level_Reset();
  run.effectsAfterReset = Kovan_PFX_GetEffectTable().GetCount();
  run.dialogueAfterReset = Greeting()->m_iLastPicked;
  SetState(7, {0, 0, 0, 0, 0, 0, 0, 0, 0});

  buffer.BeginRead();
  run.restored = Kovan_Level_RestoreState(buffer, true);
  run.dialogueRestored = Greeting()->m_iLastPicked;
  for (const Kovan_Capsule* capsule : Capsules()) run.flagsRestored.push_back(capsule->m_uFlags);
  if (const BH_Squad* follow = BH_Squad_Find(kKovanSampleFollowSquadGuid)) {
    for (const BH_GroupMember& member : follow->GetMembers()) run.followersRestored.push_back(member.m_uGuid);
  }
  Kovan_FixedMemoryBuffer again(kKovanLevelStateBufferSize);
  run.second = Save(again);
  return false;
}

// The snapshot's chunks after its header, each whole: the state chunks in their order,
// and the entity records sorted, since the order of the live-entity list is not part of
// the level's state.
struct Chunks {
  std::vector<Bytes> state;
  std::vector<Bytes> entities;
  bool operator==(const Chunks&) const = default;
};

Chunks Split(const Bytes& snapshot) {
  constexpr size_t kHeader = 8;
  Chunks chunks;
  for (size_t at = kHeader; at + 8 <= snapshot.size();) {
    const uint32_t size = static_cast<uint32_t>(snapshot[at + 4]) | static_cast<uint32_t>(snapshot[at + 5]) << 8 |
                          static_cast<uint32_t>(snapshot[at + 6]) << 16 | static_cast<uint32_t>(snapshot[at + 7]) << 24;
    if (size < 8 || at + size > snapshot.size()) break;
    const Bytes chunk(snapshot.begin() + static_cast<std::ptrdiff_t>(at),
                      snapshot.begin() + static_cast<std::ptrdiff_t>(at + size));
    (std::equal(chunk.begin(), chunk.begin() + 4, "ENTI") ? chunks.entities : chunks.state).push_back(chunk);
    at += size;
  }
  std::sort(chunks.entities.begin(), chunks.entities.end());
  return chunks;
}

bool HasChunk(const Chunks& chunks, const char* type) {
  return std::any_of(chunks.state.begin(), chunks.state.end(),
                     [type](const Bytes& chunk) { return std::equal(chunk.begin(), chunk.begin() + 4, type); });
}

TEST(BH_LevelCheckpoint, TheSampleLevelResetsItsOwnersAndRestoresItsCheckpointByteForByte) {
  g_xRun = CheckpointRun{};
  BH_RunSampleFrame(CheckpointFrame);

  const CheckpointRun& run = g_xRun;
  ASSERT_TRUE(run.loaded);
  EXPECT_EQ(run.capsules, 9);
  // The reset's particle and dialogue steps ran.
  EXPECT_EQ(run.effectsBeforeReset, 1u);
  EXPECT_EQ(run.effectsAfterReset, 0u);
  EXPECT_EQ(run.dialogueAfterReset, -1);
  // The snapshot carries the owners' chunks, and the restore gives their words back.
  const Chunks first = Split(run.first);
  EXPECT_TRUE(HasChunk(first, "DLIG"));
  EXPECT_TRUE(HasChunk(first, "ATIG"));
  // The game's objects: the four rigid bodies (crate, post, figure and breakable prop), the pickup, the
  // state-model object, the destructible, the switch, the door, the two actors and the two squad
  // humans (standing a quarter turn round, whose rotation is saved as read), the player's own and the
  // sentry gun; the level logic's
  // timer, counter, objective, teleporter and teleport target, trigger box and spawn point, and the strike; the level's
  // console variable, debug message, playlist, info label and music trigger; the
  // population's two controllers, two spawn points, AI flag volume, AI director, squad and
  // follow squad and its two facing points; the AI's sixteen nodes, paths, points (two of them cover) and zones; the lift; the three emitters, the blinking light, the turning projector,
  // the fog zone, the wind source, the composite effect and the two shadowing lights; the
  // placed cutscene.
  EXPECT_EQ(first.entities.size(), 78u);
  EXPECT_TRUE(run.restored);
  EXPECT_EQ(run.dialogueRestored, 2);
  EXPECT_EQ(run.flagsRestored, (std::vector<uint32_t>{0x11, 0x20, 0x21, 0x25, 0x29, 0x2D, 0x35, 0x39, 0x31}));
  EXPECT_EQ(run.followersRestored,
            (std::vector<uint32_t>{kKovanSampleFollowerGuids[0], kKovanSampleFollowerGuids[1]}));
  EXPECT_EQ(run.second.size(), run.first.size());
  EXPECT_EQ(Split(run.second), first);
}

}  // namespace

namespace {

// The two low covers: one across the hall, one in front of the player's start.
constexpr uint32_t kCoverIds[] = {101020, 102300};

struct CoverRun {
  bool loaded = false;
  int32_t first = 0;
  int32_t again = 0;
  Kovan_LineSegment segments[2];
  bool found[2] = {false, false};
};
CoverRun g_xCover;

// The sample level's low covers become the cover segments of the line registry; taking
// the segments a second time adds none.
bool CoverFrame() {
  const GameHooks hooks;
  g_xCover.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  if (!g_xCover.loaded) return false;
  g_xCover.first = BH_Cover_TakeLevelSegments();
  g_xCover.again = BH_Cover_TakeLevelSegments();
  for (int32_t i = 0; i < 2; ++i) {
    if (const Kovan_LineSegment* segment = Kovan_LineRegistry_Level().Find(kCoverIds[i])) {
      g_xCover.segments[i] = *segment;
      g_xCover.found[i] = true;
    }
  }
  Kovan_LineRegistry_Reset();
  return false;
}

TEST(BH_LevelCheckpoint, TheSampleLevelHasTwoLowCoverSegments) {
  g_xCover = CoverRun{};
  BH_RunSampleFrame(CoverFrame);
  ASSERT_TRUE(g_xCover.loaded);
  EXPECT_EQ(g_xCover.first, 2);
  EXPECT_EQ(g_xCover.again, 0);
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(kCoverIds[i]);
    ASSERT_TRUE(g_xCover.found[i]);
    const Kovan_LineSegment& segment = g_xCover.segments[i];
    EXPECT_EQ(segment.m_uKind, kBHCoverKindLow);
    EXPECT_FLOAT_EQ((segment.m_xEnd - segment.m_xStart).Length(), 4.0f);
    EXPECT_FLOAT_EQ(segment.m_xNormal.z, -1.0f);
  }
}

}  // namespace

namespace {

struct ObjectiveRun {
  bool loaded = false;
  uint32_t slot = kBHObjectiveHiddenSlot;
  bool saved = false;
  bool restored = false;
  uint32_t currentAfterRestore = kKovanGuidNone;
};
ObjectiveRun g_xObjective;

// The sample's objective is its slot's current one when the checkpoint is taken; after
// the current table is lost, restoring the checkpoint makes it current again.
bool ObjectiveFrame() {
  ObjectiveRun& run = g_xObjective;
  const GameHooks hooks;
  run.loaded = Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc");
  const auto* objective =
      dynamic_cast<const BH_Objective*>(Kovan_Entity_FindServer(kKovanSampleObjectiveGuid, false));
  if (!run.loaded || objective == nullptr) return false;
  run.slot = objective->GetSlot();
  BH_Objective_SetCurrent(run.slot, kKovanSampleObjectiveGuid);
  run.saved = BH_Snapshot_SaveCheckpoint();
  BH_Objective_ClearCurrent();
  run.restored = BH_Snapshot_RestoreCheckpoint();
  run.currentAfterRestore = BH_Objective_GetCurrent(run.slot);
  BH_Objective_ClearCurrent();
  return false;
}

TEST(BH_LevelCheckpoint, ARestoredCheckpointMakesItsCurrentObjectiveCurrentAgain) {
  g_xObjective = ObjectiveRun{};
  BH_RunSampleFrame(ObjectiveFrame);
  const ObjectiveRun& run = g_xObjective;
  ASSERT_TRUE(run.loaded);
  ASSERT_LT(run.slot, kBHObjectiveHiddenSlot) << "the sample's objective shows on the HUD";
  ASSERT_TRUE(run.saved);
  ASSERT_TRUE(run.restored);
  EXPECT_EQ(run.currentAfterRestore, kKovanSampleObjectiveGuid);
}

}  // namespace
