// The program's speech for server humans: a human's line goes through the installed
// services to his speech component, which plays a line of the dialogue set his tuning
// names and sends it to his client twin; the level's start and end switch speech on and
// off with its sets.
#include "game/ai/BH_AISpeakers.h"

#include <gtest/gtest.h>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Random.h"
#include "game/ai/BH_AISpeech.h"
#include "game/characters/BH_HumanTwinServices.h"
#include "tests/game/BH_HumanTestSupport.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

namespace {

// This hash ties the two property categories together: the dialogue set is stored under it, and
// the talkers' tuning names it in DialogueSet.
constexpr uint32_t kSpeakerSet = 0x5100;
constexpr uint32_t kSpottedLine = 0x1234, kDeathLine = 0x2345;
constexpr uint32_t kTalker = 246001, kOtherTalker = 246002, kMute = 246003;
constexpr uint32_t kTalkerTuning = 0x7A1C0001, kMuteTuning = 0x7A1C0002;

Kovan_PropertyEntryDesc HashEntry(const char* key, uint32_t value) {
  return Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase(key), Kovan_PropertyVariant::FromHash(value));
}

class AISpeakersTest : public BH_HumanTest {
 protected:
  // The order matters: the properties must be loaded before StartLevel builds the speaker sets
  // from them, and sets and services are in place before the humans are made.
  void SetUp() override {
    BH_HumanTest::SetUp();
    Kovan_Random_ResetGlobal();
    // The cooldown is shared by the whole program and may be left over from another test; 100
    // seconds is far more than it can hold.
    BH_AISpeech_TickCooldown(100.0f);
    Kovan_PropertyCategoryDesc dialogue;
    dialogue.m_uHash = Kovan_Hash_NameNoCase("Dialogue");
    Kovan_PropertySetDesc base;
    base.m_uSetHash = Kovan_Hash_NameNoCase("New");
    Kovan_PropertySetDesc speaker;
    speaker.m_uSetHash = kSpeakerSet;
    speaker.m_uParentKey = base.m_uSetHash;
    speaker.m_axEntries = {
        Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase("ENEMY_SPOTTED"), Kovan_PropertyVariant::FromInt(kSpottedLine)),
        Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase("DEATH"), Kovan_PropertyVariant::FromInt(kDeathLine))};
    dialogue.m_axSets = {base, speaker};
    Kovan_PropertySetDesc talker;
    talker.m_uSetHash = kTalkerTuning;
    talker.m_axEntries = {HashEntry("DialogueSet", kSpeakerSet)};
    Kovan_PropertySetDesc mute;
    mute.m_uSetHash = kMuteTuning;
    Kovan_PropertyCategoryDesc actors;
    actors.m_uHash = kBHActorCategory;
    actors.m_axSets = {talker, mute};
    BH_Test_LoadProperties({dialogue, actors});
    BH_AISpeakers_StartLevel();
    BH_HumanServices_Install(&BH_HumanTwinServices_Get());
    // The order fixes the indices used by the tests: 0 and 1 have a dialogue set, 2 has none.
    for (const auto& [guid, tuning] : {std::pair{kTalker, kTalkerTuning}, std::pair{kOtherTalker, kTalkerTuning},
                                       std::pair{kMute, kMuteTuning}}) {
      Kovan_HumanRecordDesc record = Record();
      record.m_xCharacter.m_xActor.m_xServer.m_xPhysics.m_xEntity.m_uSetHash = tuning;
      m_axHumans.push_back(Place(guid, record));
      // Place leaves the new human's client in m_pxTwin, so it has to be noted before the next
      // Place changes it.
      m_axTwins.push_back(m_pxTwin);
    }
  }
  void TearDown() override {
    BH_AISpeakers_EndLevel();
    BH_AISpeech_TickCooldown(100.0f);
    Kovan_PropertyDatabase_Clear();
    Kovan_Random_ResetGlobal();
    BH_HumanTest::TearDown();
  }
  // The lines the human's twin was sent.
  std::vector<uint32_t> Heard(size_t human) const {
    std::vector<uint32_t> lines;
    const Kovan_RecordingClient& twin = *m_axTwins[human];
    for (size_t i = 0; i < twin.m_auIds.size(); ++i) {
      // A twin records other messages too, so only speech messages with a four-byte payload are
      // taken.
      if (twin.m_auIds[i] != kBHMsgSpeechLine || twin.m_axPayloads[i].size() != 4) continue;
      const std::vector<uint8_t>& p = twin.m_axPayloads[i];
      // The line id is sent low byte first: 34 12 00 00 reads as 0x1234. The top byte is widened
      // to unsigned before the shift, since shifting it as an int could reach the sign bit.
      lines.push_back(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
    }
    return lines;
  }
  std::vector<BH_TestHuman*> m_axHumans;
  std::vector<Kovan_RecordingClient*> m_axTwins;
};

TEST_F(AISpeakersTest, TheFirstSoldierOfAFrameIsHeardAndTheSecondOnlyWhenHeDies) {
  m_axHumans[0]->Say(kBHSpeechEnemySpotted);
  m_axHumans[1]->Say(kBHSpeechEnemySpotted);
  EXPECT_EQ(Heard(0), std::vector<uint32_t>{kSpottedLine});
  EXPECT_TRUE(Heard(1).empty()) << "the cooldown the first line started";
  m_axHumans[1]->Say(kBHSpeechDeath);
  EXPECT_EQ(Heard(1), std::vector<uint32_t>{kDeathLine});
  // With the cooldown cleared, the third human's silence can only come from his tuning. Having
  // played nothing, he starts no cooldown either, so the second human can speak right after him.
  BH_AISpeech_TickCooldown(100.0f);
  m_axHumans[2]->Say(kBHSpeechEnemySpotted);
  EXPECT_TRUE(Heard(2).empty()) << "his tuning names no dialogue set";
  m_axHumans[1]->Say(kBHSpeechEnemySpotted);
  EXPECT_EQ(Heard(1), (std::vector<uint32_t>{kDeathLine, kSpottedLine})) << "once the cooldown is over";
}

TEST_F(AISpeakersTest, NobodySpeaksOnceTheLevelHasEnded) {
  BH_AISpeakers_EndLevel();
  EXPECT_EQ(BH_AISpeech_GetSetCount(), 0);
  // Death ignores the cooldown, so the silence here is due to the ended level and not to timing.
  m_axHumans[0]->Say(kBHSpeechDeath);
  EXPECT_TRUE(Heard(0).empty());
  // The properties are still loaded, so the sets can be built from them again.
  BH_AISpeakers_StartLevel();
  m_axHumans[0]->Say(kBHSpeechDeath);
  EXPECT_EQ(Heard(0), std::vector<uint32_t>{kDeathLine}) << "the next level's sets";
}

}  // namespace
