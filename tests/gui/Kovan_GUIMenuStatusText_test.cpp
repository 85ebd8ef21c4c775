// Status texts: the first condition the bound value meets gives the text, comparisons
// outside 1..6 always hold, and the records of every version read their conditions.

#include "engine/gui/Kovan_GUIMenuStatusText.h"
#include "tests/gui/Kovan_GuiTestSupport.h"
#include "tools/chunks/Kovan_TextChunkWriter.h"

// Drives status texts in two ways: loaded from page records and bound to a console integer that a
// frame looks at again, or handled directly and given a value through Choose. Either way the
// conditions are tried in list order and the first that holds sets the current key, so editing the
// list changes which text speaks. The drawing test chooses first, then draws without a frame and
// inspects the text request that was recorded.
TEST_F(Kovan_GuiTest, TheFirstConditionTheValueMeetsGivesTheStatusText) {
  int32_t health = 3;
  // The console is given the address of the local, so assigning to it in the loop below is enough
  // to change what the bound texts see.
  Kovan_Console_RegisterIntVar(u"Test.Health", &health, -10, 10, 0, 0);
  Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("Status");
  for (uint32_t version = 0; version <= 3; ++version) {
    Kovan_GuiObjectDesc status = Kovan_Test_TextDesc("Status" + std::to_string(version), u"");
    status.m_uType = kKovanGuiTypeStatusText;
    status.m_uRecordVersion = version;
    status.m_sVariable = "Test.Health";
    // Each entry starts with the value to compare with, the comparison, the table and the key. A
    // health of 3 meets the first entry and gives 1001; 2 and -5 do not, so they fall to the
    // second, whose comparison 0 always holds.
    status.m_axStatusConditions = {{2, 2, 77, 1001, {1, 0, 0, 1}}, {0, 0, 77, 1002, {0, 1, 0, 1}}};
    page.m_axChildren.push_back(status);
  }
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, page);
  ASSERT_TRUE(Load(chunks));
  ASSERT_TRUE(Kovan_GUIMenu_OpenPageFocus(Id("Status"), true, false));
  struct Case {
    int32_t m_iHealth;
    uint32_t m_uKey;
  };
  const Case cases[] = {{3, 1001}, {2, 1002}, {-5, 1002}};
  for (const Case& c : cases) {
    health = c.m_iHealth;
    // The bound value is compared during a frame; without one the texts would still show the key
    // of the previous case.
    Frame();
    for (uint32_t version = 0; version <= 3; ++version) {
      const auto* status = static_cast<const Kovan_GUIMenu_Element_StatusText*>(
          Kovan_GUIMenu_FindPage(Id("Status"))->FindChild(Id(("Status" + std::to_string(version)).c_str())));
      ASSERT_NE(status, nullptr) << version;
      EXPECT_EQ(status->GetCurrentKey(), c.m_uKey) << c.m_iHealth << " v" << version;
      // The description asks for table 77 in every version, but a version 0 text ends up with the
      // table named "Menu".
      EXPECT_EQ(status->GetCurrentTable(), version == 0 ? Kovan_Hash_NameNoCase("Menu") : 77u);
    }
  }
  Kovan_GUIMenu_Element_StatusText plain;
  plain.AddCondition({5, 7, 1, 9});
  plain.Choose(-100);
  EXPECT_EQ(plain.GetCurrentKey(), 9u) << "comparison 7 always holds";
  // A default condition still takes a place in the list: index 1 answers, and index 2 is the first
  // past the end.
  plain.AddCondition({});
  EXPECT_NE(plain.GetCondition(1), nullptr);
  EXPECT_EQ(plain.GetCondition(2), nullptr);
}

TEST_F(Kovan_GuiTest, AStatusTextScalesWithTheScreenAndRevealsItsText) {
  constexpr uint32_t kTable = 77, kKey = 1001;
  Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("Revealing");
  Kovan_GuiObjectDesc status = Kovan_Test_TextDesc("Status", u"");  // 100 x 40
  status.m_uType = kKovanGuiTypeStatusText;
  status.m_uRecordVersion = 3;
  status.m_fTextSize = 0.5f;
  status.m_uTextFlags = kKovanTextScaleWithScreen;
  status.m_axStatusConditions = {{0, 0, kTable, kKey, {1, 1, 1, 1}}};
  status.m_bHasReveal = true;
  status.m_xReveal.m_uCharactersPerSecond = 20;
  page.m_axChildren.push_back(status);
  page.m_axChildren.push_back(Kovan_Test_TextDesc("After", u"next"));  // read after the effect
  Kovan_ChunkWriter chunks;
  Kovan_TextChunk_AddHashed(chunks, 2, kTable, {{kKey, u"Ready"}});
  Kovan_GuiWriter_AddPage(chunks, page);
  ASSERT_TRUE(Load(chunks));
  Kovan_GUIMenu_MenuPage* loaded = Kovan_GUIMenu_FindPage(Id("Revealing"));
  ASSERT_NE(loaded, nullptr);
  // A reveal read with the wrong length would leave the reader misplaced for this sibling.
  ASSERT_NE(loaded->FindChild(Id("After")), nullptr);
  auto* element = static_cast<Kovan_GUIMenu_Element_StatusText*>(loaded->FindChild(Id("Status")));
  ASSERT_NE(element->GetRevealEffect(), nullptr);
  // 20 characters a second is 1 / 20 = 0.05 seconds for each.
  EXPECT_FLOAT_EQ(element->GetRevealEffect()->m_fSecondsPerCharacter, 0.05f);
  // The page is loaded but not opened here, so the key has to be chosen by hand before drawing.
  element->Choose(0);
  struct Case {
    Kovan_GUIMenu_Rect m_xScreen;
    float m_fSize;
  };
  // The smaller of the two screen-to-design ratios scales the size.
  const Case cases[] = {{{0, 0, 100, 40}, 0.5f}, {{0, 0, 200, 80}, 1.0f}, {{0, 0, 300, 60}, 0.75f}};
  // From a design of 100 x 40 and a size of 0.5, 300 x 60 gives the ratios 3 and 1.5, so the size
  // is 0.5 x 1.5 = 0.75.
  for (const Case& c : cases) {
    element->SetRect(c.m_xScreen);
    Kovan_Test_Gui().texts.clear();
    element->DrawElement(0, c.m_xScreen);
    ASSERT_EQ(Kovan_Test_Gui().texts.size(), 1u);
    const Kovan_GUIMenu_TextRequest& drawn = Kovan_Test_Gui().texts[0];
    EXPECT_FLOAT_EQ(drawn.m_fSize, c.m_fSize) << c.m_xScreen.right;
    EXPECT_EQ(drawn.m_pReveal, element->GetRevealEffect());
    EXPECT_EQ(std::u16string(drawn.m_pText), u"Ready");
  }
  Kovan_GUIMenu_Element_StatusText copy;
  copy.CopyFrom(*element);
  ASSERT_NE(copy.GetRevealEffect(), nullptr);
  EXPECT_NE(copy.GetRevealEffect(), element->GetRevealEffect()) << "a copy owns its reveal";
}

// Conditions that always hold, so the first in the list gives the key.
TEST_F(Kovan_GuiTest, RemovingAndSwappingConditionsReordersWhichOneSpeaksFirst) {
  struct Case {
    const char* what;
    bool (*edit)(Kovan_GUIMenu_Element_StatusText&);
    // What the edit returns; a refused edit must also leave the list as it was.
    bool done;
    std::vector<uint32_t> keys;  // the keys left, in order
  };
  using Status = Kovan_GUIMenu_Element_StatusText;
  const Case cases[] = {
      {"remove the first", [](Status& s) { return s.RemoveCondition(0); }, true, {2, 3}},
      {"remove the middle", [](Status& s) { return s.RemoveCondition(1); }, true, {1, 3}},
      {"remove the last", [](Status& s) { return s.RemoveCondition(2); }, true, {1, 2}},
      {"remove past the end", [](Status& s) { return s.RemoveCondition(3); }, false, {1, 2, 3}},
      {"remove below 0", [](Status& s) { return s.RemoveCondition(-1); }, false, {1, 2, 3}},
      {"swap the ends", [](Status& s) { return s.SwapConditions(0, 2); }, true, {3, 2, 1}},
      {"swap one with itself", [](Status& s) { return s.SwapConditions(1, 1); }, true, {1, 2, 3}},
      {"swap with one past the end", [](Status& s) { return s.SwapConditions(0, 3); }, false, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Status status;
    for (uint32_t key : {1u, 2u, 3u}) status.AddCondition({0, 0, 1, key});
    EXPECT_EQ(c.edit(status), c.done);
    std::vector<uint32_t> keys;
    // The walk stops at the null past the end, so a key too many or too few fails the comparison
    // too.
    for (int32_t i = 0; status.GetCondition(i) != nullptr; ++i) keys.push_back(status.GetCondition(i)->m_uKey);
    EXPECT_EQ(keys, c.keys);
    status.Choose(0);
    // No case empties the list, so there is a front key to compare with.
    EXPECT_EQ(status.GetCurrentKey(), c.keys.front());
  }
}
