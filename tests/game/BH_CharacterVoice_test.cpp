// A character's cries on the real sound events: a cry of pain only once the last has
// ended, a death cry started afresh, a name with no loaded event giving no cry, and both
// cries stopped with the voice.
#include "game/characters/BH_CharacterVoice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "tests/audio/Kovan_AudioTestSupport.h"
#include "tools/audio/Kovan_AudioChunkWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

namespace {

// Both sets are loaded into the property database. What kUnloaded lacks is a sound event behind
// the name it gives for the cry of pain.
constexpr uint32_t kCategory = 0x766161D2, kResource = 0x5252, kUnloaded = 0x5253;
constexpr uint32_t kOwner = 100700;
const Kovan_Vector3 kAt{1.0f, 0.0f, 2.0f};

// Gives each test two sound events, "short_cry" and "long_cry", and a property set that names them
// for pain and for death. The hashes form a chain: the sound key holds the event's name, the
// event's child is a sample, and the sample points at a loaded wave.
class CharacterVoiceTest : public Kovan_AudioTest {
 protected:
  void SetUp() override {
    Kovan_AudioTest::SetUp();
    Start();
    // The cry of pain lasts two test frames; the death cry far longer than the test.
    LoadSample("short", std::vector<int16_t>(960, 16384));
    // At the 480 samples a frame that the short cry's length implies, 144000 samples last 300
    // frames, so this cry cannot run out by itself during a test.
    LoadSample("long", std::vector<int16_t>(3 * 48000, 16384));
    Kovan_ChunkWriter chunks;
    for (const char* name : {"short", "long"}) {
      Kovan_SoundSampleDesc sample;
      sample.m_sName = std::string(name) + "_sample";
      sample.m_uWaveHash = Kovan_Hash_NameNoCase(name);
      Kovan_AudioChunk_AddSample(chunks, 5, sample);
      Kovan_SoundEventDesc event;
      event.m_sName = std::string(name) + "_cry";
      event.m_axChildren = {{Kovan_Hash_NameNoCase(sample.m_sName.c_str()), 0}};
      Kovan_AudioChunk_AddEvent(chunks, 11, event);
    }
    ASSERT_TRUE(Load(chunks, "cries.kvr"));
    auto word = [](uint32_t key, const char* value) {
      return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromHash(Kovan_Hash_NameNoCase(value)));
    };
    Kovan_PropertyCategoryDesc actors;
    actors.m_uHash = kCategory;
    Kovan_PropertySetDesc resource, unloaded;
    resource.m_uSetHash = kResource;
    resource.m_axEntries = {word(kBHPainSoundKey, "short_cry"), word(kBHDeathSoundKey, "long_cry")};
    unloaded.m_uSetHash = kUnloaded;
    // This set has no death entry at all, so it covers two kinds of silence: a name without an
    // event, and no name.
    unloaded.m_axEntries = {word(kBHPainSoundKey, "no_such_cry")};
    actors.m_axSets = {resource, unloaded};
    const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {actors});
    Kovan_BufferStream in(body.data(), body.size());
    Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
  }
  void TearDown() override {
    // The property database outlives a test, so its sets are dropped here before the next SetUp
    // reads its own.
    Kovan_PropertyDatabase_Clear();
    Kovan_AudioTest::TearDown();
  }
  // The result of the lookup is dereferenced unchecked, so ask only for a set that SetUp has read.
  static const Kovan_PropertySet& Resource(uint32_t set = kResource) {
    return *Kovan_PropertySet_Find(kCategory, set);
  }
};

TEST_F(CharacterVoiceTest, ACryOfPainWaitsForTheLastToEndAndADeathCryStartsAfresh) {
  BH_CharacterVoice voice;
  voice.Bind(Resource());
  ASSERT_TRUE(voice.CryInPain(kAt, kOwner));
  const int32_t first = voice.GetHandle(BH_CharacterVoice::kPain);
  EXPECT_FALSE(voice.CryInPain(kAt, kOwner)) << "the first cry still plays";
  EXPECT_EQ(voice.GetHandle(BH_CharacterVoice::kPain), first);
  // Two frames are enough for the cry to end. The limit of six keeps a cry that never ends from
  // looping forever, and the assertion below reports it instead.
  for (int frame = 0; frame < 6 && Kovan_SoundEvent_IsPlaying(first); ++frame) Frame();
  ASSERT_FALSE(Kovan_SoundEvent_IsPlaying(first));
  voice.ReleaseEnded();
  EXPECT_EQ(voice.GetHandle(BH_CharacterVoice::kPain), -1) << "an ended cry gives its instance back";
  EXPECT_TRUE(voice.CryInPain(kAt, kOwner));

  ASSERT_TRUE(voice.CryInDeath(kAt, kOwner));
  const int32_t dying = voice.GetHandle(BH_CharacterVoice::kDeath);
  Frame();
  // Unlike a cry of pain, which is refused while the last one plays, this call succeeds one frame
  // into the first death cry.
  ASSERT_TRUE(voice.CryInDeath(kAt, kOwner)) << "a second death stops the cry and starts it again";
  EXPECT_TRUE(Kovan_SoundEvent_IsPlaying(voice.GetHandle(BH_CharacterVoice::kDeath)));
  voice.ReleaseEnded();
  EXPECT_NE(voice.GetHandle(BH_CharacterVoice::kDeath), -1) << "a cry still playing is kept";
  (void)dying;
}

TEST_F(CharacterVoiceTest, ANameWithoutItsEventGivesNoCryAndTheCriesStopWithTheVoice) {
  BH_CharacterVoice silent;
  silent.Bind(Resource(kUnloaded));
  EXPECT_FALSE(silent.CryInPain(kAt, kOwner));
  EXPECT_FALSE(silent.CryInDeath(kAt, kOwner)) << "the resource names no death cry";
  // Kept outside the block so that the sound can still be asked about by its handle once the voice
  // is gone.
  int32_t handle = -1;
  {
    // No frame runs before the block ends, so it can only be the voice's destruction that silences
    // the long cry.
    auto voice = std::make_unique<BH_CharacterVoice>();
    voice->Bind(Resource());
    ASSERT_TRUE(voice->CryInDeath(kAt, kOwner));
    handle = voice->GetHandle(BH_CharacterVoice::kDeath);
    ASSERT_TRUE(Kovan_SoundEvent_IsPlaying(handle));
  }
  EXPECT_FALSE(Kovan_SoundEvent_IsPlaying(handle));
}

}  // namespace
