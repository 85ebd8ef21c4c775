// Footsteps through a recording effects sink: the gait picks the resource's sound set,
// each foot steps on its own event bits (a one-footed character never on the second
// foot's), the set meets the ground's surface type in the contact table, and the local
// player's steps keep five sounds, the sixth stopping the first.

#include "game/characters/BH_CharacterFootsteps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/objects/BH_GameChunks.h"
#include "game/options/BH_SurfaceEffects.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

namespace {

// Plays footsteps into a sink that writes down each sound and stop, then compares the list of
// calls. Play takes the gait's sound set from the character's resource, pairs it with the ground's
// surface in the contact table, and plays the sound of the effect found there. The fixture
// therefore has to fill three places that agree: the resource's step sets, the contact table and
// the effect sets. The sink, the tables and the property database are global, so TearDown takes
// them all back.
constexpr uint32_t kCategory = 0x766161D2, kResource = 0x5151, kGravel = 3;
// The sound sets the resource names for its gaits, and the sound each plays on gravel.
constexpr uint32_t kCrouchedSet = 0x61, kSprintingSet = 0x62, kSteppingSet = 0x63, kWalkingSet = 0x64;

class StepSink final : public BH_SurfaceEffectSink {
 public:
  // The calls are kept as text in the order they came, so a test can check that a stop precedes
  // the sound replacing it.
  std::vector<std::string> calls;
  int32_t next = 0;
  void PlaySound(uint32_t sound, const Kovan_Vector3&, float volume, int32_t* handle) override {
    // std::to_string writes 0.5 as "0.500000", and its first three characters are kept.
    calls.push_back("sound " + std::to_string(sound) + " at " + std::to_string(volume).substr(0, 3));
    // Handles count up from 1 in the order sounds start, and a sound played without a handle uses
    // up no number.
    if (handle != nullptr) *handle = ++next;
  }
  void StopSound(int32_t* handle) override {
    calls.push_back("stop " + std::to_string(*handle));
    *handle = -1;
  }
};

Kovan_PropertyEntryDesc Word(uint32_t key, uint32_t value) {
  return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromHash(value));
}

Kovan_PropertySetDesc Set(uint32_t hash, std::vector<Kovan_PropertyEntryDesc> entries) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = hash;
  set.m_axEntries = std::move(entries);
  return set;
}

class FootstepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BH_SurfaceEffects_SetSink(&m_xSink);
    const uint32_t sound = Kovan_Hash_NameNoCase("Sound");
    Kovan_PropertyCategoryDesc effects, actors;
    effects.m_uHash = kBHSurfaceEffectCategory;
    actors.m_uHash = kCategory;
    BH_GameChunkState& tables = BH_GameChunks_State();
    // The effect for each set lies 0x100 above it, and its sound is the set's own number. A
    // recorded sound thus names the set it came from: 97 is crouched, 98 sprinting, 99 stepping
    // and 100 walking.
    for (uint32_t set : {kCrouchedSet, kSprintingSet, kSteppingSet, kWalkingSet}) {
      effects.m_axSets.push_back(Set(set + 0x100, {Word(sound, set)}));
      tables.m_xContactEffects[{set, kGravel}] = set + 0x100;
    }
    actors.m_axSets = {
        Set(kResource,
            {Word(kBHStepSetCrouchedKey, kCrouchedSet), Word(kBHStepSetSprintingKey, kSprintingSet),
             Word(kBHStepSetSteppingKey, kSteppingSet), Word(kBHStepSetWalkingKey, kWalkingSet)}),
        Set(kResource + 1, {})};
    const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {effects, actors});
    Kovan_BufferStream in(body.data(), body.size());
    Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
    m_xGravel.m_uSurface = kGravel;
  }
  void TearDown() override {
    // The sink is a member of the fixture, so the global pointer to it must be cleared before the
    // fixture is destroyed.
    BH_SurfaceEffects_SetSink(nullptr);
    BH_GameChunks_Reset();
    Kovan_PropertyDatabase_Clear();
  }
  // The result is dereferenced without a check, so only kResource and kResource + 1, the sets
  // loaded in SetUp, may be asked for.
  static const Kovan_PropertySet& Resource(uint32_t set = kResource) {
    return *Kovan_PropertySet_Find(kCategory, set);
  }
  StepSink m_xSink;
  BH_FootGround m_xGravel;
};

TEST_F(FootstepsTest, EachFootStepsOnItsOwnEventsAndTheGaitPicksTheSoundSet) {
  struct Case {
    const char* what;
    BH_Gait gait;
    uint32_t events;
    int32_t feet;
    std::vector<std::string> calls;
  };
  // The events are bit masks: 0x2000 is bit 13, 0x9 is bits 0 and 3, one for each foot, and 0x10
  // is bit 4, which belongs to no foot. The mask 0x2 is silent with one foot and sounds with two.
  const Case cases[] = {
      {"walking, foot 0's bit 0", BH_Gait::kWalking, 0x1, 1, {"sound 100 at 0.5"}},
      {"stepping, foot 0's bit 13", BH_Gait::kStepping, 0x2000, 1, {"sound 99 at 0.5"}},
      {"one foot: foot 1's bit 1 plays nothing", BH_Gait::kWalking, 0x2, 1, {}},
      {"two feet: foot 1's bit 1", BH_Gait::kSprinting, 0x2, 2, {"sound 98 at 0.5"}},
      {"both feet at once (bits 0 and 3)",
       BH_Gait::kCrouched,
       0x9,
       2,
       {"sound 97 at 0.5", "sound 97 at 0.5"}},
      {"no step bit", BH_Gait::kWalking, 0x10, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_xSink.calls.clear();
    BH_Footsteps steps;
    // The return value is the number of sounds started, so it must equal the number of recorded
    // calls.
    EXPECT_EQ(steps.Play(Resource(), c.gait, c.events, c.feet, m_xGravel, 0.5f, false),
              static_cast<int32_t>(c.calls.size()));
    EXPECT_EQ(m_xSink.calls, c.calls);
  }
  BH_Footsteps steps;
  EXPECT_EQ(steps.Play(Resource(kResource + 1), BH_Gait::kWalking, 0x1, 1, m_xGravel, 1.0f, false), 0)
      << "a resource naming no sound set plays nothing";
  // The set is still found for the gait, but the table has no entry for it with surface 4, so
  // nothing plays.
  m_xGravel.m_uSurface = kGravel + 1;
  m_xSink.calls.clear();
  steps.Play(Resource(), BH_Gait::kWalking, 0x1, 1, m_xGravel, 1.0f, false);
  EXPECT_TRUE(m_xSink.calls.empty()) << "a ground the contact table does not pair with the set";
}

TEST_F(FootstepsTest, TheLocalPlayersStepsKeepFiveSoundsAndTheSixthStopsTheFirst) {
  BH_Footsteps steps;
  // Fills the ring once: the five sounds get handles 1 to 5, and the next slot comes round to 0.
  for (int32_t step = 0; step < kBHFootstepSlots; ++step)
    steps.Play(Resource(), BH_Gait::kWalking, 0x1, 1, m_xGravel, 1.0f, true);
  EXPECT_EQ(steps.GetNextSlot(), 0) << "the ring is round";
  m_xSink.calls.clear();
  steps.Play(Resource(), BH_Gait::kWalking, 0x1, 1, m_xGravel, 1.0f, true);
  // Slot 0 still holds handle 1, which is stopped before the new sound takes its place. The order
  // of the two calls matters, since the slot has room for one handle.
  EXPECT_EQ(m_xSink.calls, (std::vector<std::string>{"stop 1", "sound 100 at 1.0"}));
  EXPECT_EQ(steps.GetNextSlot(), 1);
}

}  // namespace
