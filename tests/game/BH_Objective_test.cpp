// The game's objectives: their level record at each version, the record 122 their
// clients take, and the current objective table of the three HUD slots.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleLine.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/text/Kovan_Localisation.h"
#include "engine/world/entity/Kovan_EntityDelivery.h"
#include "game/frontend/BH_ConsoleTable.h"
#include "game/objects/BH_Objective.h"
#include "tests/world/Kovan_LevelLogicTestSupport.h"
#include "tools/chunks/Kovan_LogicRecordWriter.h"

namespace {

// Places objectives from generated level records and follows them from pending to ready, through
// the client object and the current-objective table to the console command that prints their text.
// The fixture installs a client factory for objectives, so a server pass can make the client from
// the record it sends. After message 95 and another pass, a pending objective stands in the table
// slot it names. That table, the objective list and the factories are shared between cases, so
// TearDown puts them back.
const Kovan_EntityClientFactories kGameFactories = {&BH_ObjectiveClient_CreateFromMessage, nullptr, nullptr};

class BH_ObjectiveTest : public Kovan_LevelLogicTest {
 protected:
  void SetUp() override {
    Kovan_LevelLogicTest::SetUp();
    Kovan_Entity_SetClientFactories(&kGameFactories);
  }
  // A guid left in the current table would break a later case that expects an empty slot, such as
  // the check that a pending objective is not current.
  void TearDown() override {
    Kovan_LevelLogicTest::TearDown();
    Kovan_Entity_SetClientFactories(nullptr);
    Kovan_Objective_SetStateHook(nullptr);
    Kovan_ObjectiveList_Clear();
    BH_Objective_ClearCurrent();
  }
  // Runs the level factory and then PostLoad. The result is null when the factory makes nothing,
  // so a caller that uses it has to test it first.
  static BH_Objective* Place(uint32_t guid, const Kovan_GameObjectiveRecordDesc& desc) {
    auto* objective =
        Create<BH_Objective>(&BH_Objective_CreateFromLevel, guid, Kovan_GameObjectiveRecord_Write(desc));
    if (objective != nullptr) objective->PostLoad();
    return objective;
  }
  static Kovan_GameObjectiveRecordDesc Pending(uint32_t slot) {
    Kovan_GameObjectiveRecordDesc desc;
    desc.m_xObjective.m_uState = kKovanObjectivePending;
    desc.m_uSlot = slot;
    return desc;
  }
};

TEST_F(BH_ObjectiveTest, RecordVersionsReadTheirOwnFields) {
  struct Case {
    uint32_t version;
    uint32_t slot;
    uint32_t extraWord;
    uint32_t slotRead;
    uint32_t extraRead;
    uint32_t numberRead;
  };
  const Case cases[] = {
      {0, 2, 0, 2, 1, 6},                                          // the old inverted word: 0 means 1
      {0, 2, 5, 2, 0, 6}, {1, 0, 5, 0, 5, 6}, {2, 9, 5, 3, 5, 6},  // a slot past 3 shows nowhere
      {3, 0, 5, 1, 0, 0},  // a later version leaves every default, the engine's too
  };
  uint32_t guid = 200000;
  for (const Case& c : cases) {
    Kovan_GameObjectiveRecordDesc desc;
    // The same number, 6, is written in every round, so a default can be told from a value that
    // was read: at version 3 it comes back as 0, and the written slot 0 comes back as 1.
    desc.m_uVersion = c.version;
    desc.m_uSlot = c.slot;
    desc.m_uExtraWord = c.extraWord;
    desc.m_xObjective.m_uNumber = 6;
    // A new guid per round, 200001 to 200005, because the earlier objectives have not been
    // destroyed.
    BH_Objective* objective = Place(++guid, desc);
    ASSERT_NE(objective, nullptr);
    EXPECT_EQ(objective->GetSlot(), c.slotRead) << c.version;
    EXPECT_EQ(objective->GetExtraWord(), c.extraRead) << c.version;
    EXPECT_EQ(objective->GetNumber(), c.numberRead) << c.version;
  }
}

TEST_F(BH_ObjectiveTest, ReadyObjectiveBecomesItsSlotsCurrentAndIsRestoredAfterALoad) {
  BH_Objective* shown = Place(200001, Pending(0));
  Place(200002, Pending(kBHObjectiveHiddenSlot));
  // The first pass runs while both are pending: it makes the client but leaves slot 0 empty.
  // Message 95 and a second pass fill the slot. The hidden objective gets the same treatment to
  // show that it fills none.
  Kovan_Entity_ServerPass(true);
  auto* client = dynamic_cast<BH_ObjectiveClient*>(Kovan_Entity_FindClient(200001));
  ASSERT_NE(client, nullptr) << "record 122 made the game's client objective";
  EXPECT_EQ(client->GetSlot(), 0u);
  EXPECT_FALSE(client->IsVisible()) << "client objectives are never drawn";
  EXPECT_EQ(BH_Objective_GetCurrent(0), kKovanGuidNone) << "a pending objective is not current";
  Send(200001, 95);
  Send(200002, 95);
  Kovan_Entity_ServerPass(true);
  EXPECT_EQ(BH_Objective_GetCurrent(0), 200001u);
  for (uint32_t slot = 1; slot < kBHObjectiveSlots; ++slot) {
    EXPECT_EQ(BH_Objective_GetCurrent(slot), kKovanGuidNone) << "slot 3 is never current";
  }

  Kovan_BufferStream written;
  shown->Write(written);
  const uint8_t* end = written.GetData() + written.Tell();
  uint32_t current = 0;
  // The record's last word is the current mark; memcpy reads it without needing the address to be
  // aligned.
  std::memcpy(&current, end - 4, 4);
  EXPECT_EQ(current, 1u) << "written as its slot's current objective";
  const Kovan_Bytes record(written.GetData(), end);
  // With the table and the entities gone, slot 0 can be filled only from the record, and guid
  // 200001 can be created again. The pointer shown must not be used after this.
  BH_Objective_ClearCurrent();
  Kovan_Entity_DestroyAll();
  auto* loaded = Create<BH_Objective>(&BH_Objective_CreateFromLevel, 200001, record);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetState(), kKovanObjectiveReady);
  // Puts the guid back from the loaded mark, without another message 95 or a server pass.
  BH_Objective_RestoreCurrent();
  EXPECT_EQ(BH_Objective_GetCurrent(0), 200001u);
}

// "BH.ObjectiveText", as the game's console tables register it, prints the text of the
// objective on the first HUD slot that holds one, and only when called bare.
class BH_ObjectiveTextTest : public BH_ObjectiveTest {
 protected:
  // The permanent group is created before the text table, and TearDown releases the texts before
  // shutting the groups down. A failed ASSERT here makes GoogleTest skip the test body, but
  // TearDown still runs.
  void SetUp() override {
    BH_ObjectiveTest::SetUp();
    Kovan_Console_Init();
    BH_ConsoleTable_RegisterGame();
    ASSERT_TRUE(Kovan_ResourceGroup_CreatePermanent());
    Kovan_HashedTextTable* menu = Kovan_Localisation_CreateTable(Kovan_Hash_NameNoCase("Menu"), 4, 256);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->AddText(kShownKey, u"Reach the gate"));
    ASSERT_TRUE(menu->AddText(kHiddenKey, u"Never shown"));
  }
  void TearDown() override {
    Kovan_Console_Shutdown();
    Kovan_Localisation_ReleaseStore();
    Kovan_ResourceGroup_Shutdown();
    BH_ObjectiveTest::TearDown();
  }
  static void ReadyAt(uint32_t guid, uint32_t slot, uint32_t textKey) {
    Kovan_GameObjectiveRecordDesc desc = Pending(slot);
    desc.m_xObjective.m_uTextKey = textKey;
    Place(guid, desc);
    Kovan_Entity_ServerPass(true);
    Send(guid, 95);
    Kovan_Entity_ServerPass(true);
  }
  // The text is static because the print callback captures nothing; clearing it keeps one call's
  // output out of the next, and the caller gets a copy. The line must also succeed, even when it
  // prints nothing.
  static std::u16string Run(const char16_t* line) {
    static std::u16string printed;
    printed.clear();
    bool result = false;
    EXPECT_TRUE(Kovan_Console_ExecuteLine(line, false, false, &result,
                                          [](const char16_t* text) { printed += text; }));
    EXPECT_TRUE(result);
    return printed;
  }

  static constexpr uint32_t kShownKey = 0x7E57AB1Eu;
  static constexpr uint32_t kHiddenKey = 0x7E57AB1Fu;
};

TEST_F(BH_ObjectiveTextTest, PrintsTheFirstShownObjectivesTextOnlyWhenCalledBare) {
  EXPECT_EQ(Run(u"BH.ObjectiveText"), u"") << "no current objective";
  // The hidden objective is readied first and has its own text, so a search by age instead of by
  // slot would print it. Slots 0 and 1 stay empty, so the command has to pass over them to reach
  // slot 2.
  ReadyAt(200011, kBHObjectiveHiddenSlot, kHiddenKey);
  ReadyAt(200012, 2, kShownKey);
  ASSERT_EQ(BH_Objective_GetCurrent(2), 200012u);
  EXPECT_EQ(Run(u"BH.ObjectiveText"), u"Reach the gate");
  EXPECT_EQ(Run(u"BH.ObjectiveText 1"), u"") << "an argument only answers";
}

}  // namespace
