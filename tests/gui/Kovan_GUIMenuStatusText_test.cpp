// Status texts: the first condition the bound value meets gives the text, comparisons
// outside 1..6 always hold, and the records of every version read their conditions.

#include "engine/gui/Kovan_GUIMenuStatusText.h"
#include "tests/gui/Kovan_GuiTestSupport.h"

TEST_F(Kovan_GuiTest, TheFirstConditionTheValueMeetsGivesTheStatusText) {
  int32_t health = 3;
  Kovan_Console_RegisterIntVar(u"Test.Health", &health, -10, 10, 0, 0);
  Kovan_GuiObjectDesc page = Kovan_Test_PageDesc("Status");
  for (uint32_t version = 0; version <= 3; ++version) {
    Kovan_GuiObjectDesc status = Kovan_Test_TextDesc("Status" + std::to_string(version), u"");
    status.m_uType = kKovanGuiTypeStatusText;
    status.m_uRecordVersion = version;
    status.m_sVariable = "Test.Health";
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
    Frame();
    for (uint32_t version = 0; version <= 3; ++version) {
      const auto* status = static_cast<const Kovan_GUIMenu_Element_StatusText*>(
          Kovan_GUIMenu_FindPage(Id("Status"))->FindChild(Id(("Status" + std::to_string(version)).c_str())));
      ASSERT_NE(status, nullptr) << version;
      EXPECT_EQ(status->GetCurrentKey(), c.m_uKey) << c.m_iHealth << " v" << version;
      EXPECT_EQ(status->GetCurrentTable(), version == 0 ? Kovan_Hash_NameNoCase("Menu") : 77u);
    }
  }
  Kovan_GUIMenu_Element_StatusText plain;
  plain.AddCondition({5, 7, 1, 9});
  plain.Choose(-100);
  EXPECT_EQ(plain.GetCurrentKey(), 9u) << "comparison 7 always holds";
  plain.AddCondition({});
  EXPECT_NE(plain.GetCondition(1), nullptr);
  EXPECT_EQ(plain.GetCondition(2), nullptr);
}
