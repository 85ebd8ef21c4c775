// The "-language=" option against the installed menu containers.
#include "game/flow/BH_Language.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "tests/files/Kovan_FilesTestSupport.h"

namespace {

// Checks which language setting a "-language=" option leaves behind, depending on the menu
// containers found under the content root. Install writes the containers a test wants, the parse
// functions read one option or a whole command line, and the resulting setting is read back. That
// setting outlives a test, so it is put back to "not given" both before and after each one.
class BH_LanguageTest : public Kovan_ContentRootTest {
 protected:
  void SetUp() override {
    Kovan_ContentRootTest::SetUp();
    BH_Language_SetSetting(kBHLanguageNotGiven);
  }
  void TearDown() override {
    BH_Language_SetSetting(kBHLanguageNotGiven);
    Kovan_ContentRootTest::TearDown();
  }
  void Install(std::initializer_list<const char*> codes) const {
    // The code "ge" becomes misc/menu/Menu_ge.kvr; the content is only a placeholder text.
    for (const char* code : codes) WriteText(std::string("misc/menu/Menu_") + code + ".kvr", "menu");
  }
};

TEST_F(BH_LanguageTest, OptionsAcceptInstalledLanguagesOnly) {
  struct Case {
    const char* m_pcWhat;
    std::initializer_list<const char*> m_axInstalled;
    const char* m_pcToken;
    bool m_bAccepted;
    int32_t m_iSetting;
  };
  // With only "am" installed, asking for english gives 6, the setting of american; with only "en",
  // asking for american gives 0.
  const Case cases[] = {
      {"german in capitals", {"ge"}, "-language=GERMAN", true, 2},
      {"a letter after the name", {"ge"}, "-language=germanx", false, kBHLanguageNotGiven},
      {"english without its container falls back to american", {"am"}, "-LANGUAGE=english", true, 6},
      {"russian is never accepted", {"ru", "en"}, "-language=russian", false, kBHLanguageNotGiven},
      {"american without its container falls back to english", {"en"}, "-language=american", true, 0},
      {"nothing installed", {}, "-language=french", false, kBHLanguageNotGiven},
      {"another option", {"en"}, "-lang=english", false, kBHLanguageNotGiven},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_pcWhat);
    // Takes away the containers of the case before, which would otherwise still count as
    // installed.
    std::filesystem::remove_all(m_sRoot + "/misc");
    Install(c.m_axInstalled);
    // A refused option does not touch the setting, so without this the previous case's value would
    // show through.
    BH_Language_SetSetting(kBHLanguageNotGiven);
    EXPECT_EQ(BH_Language_ParseOption(c.m_pcToken), c.m_bAccepted);
    EXPECT_EQ(BH_Language_GetSetting(), c.m_iSetting);
  }
}

TEST_F(BH_LanguageTest, TheCommandLineSkipsTheProgramAndReadsQuotedTokens) {
  Install({"fr", "it"});
  BH_Language_ParseCommandLine("\"-language=french\" -usecwd \"-language=italian\"", true);
  EXPECT_EQ(BH_Language_GetSetting(), 3) << "the first token was skipped";
  BH_Language_SetSetting(kBHLanguageNotGiven);
  // A space and a tab together separate the program from its first option; french sets 1 and the
  // unknown klingon does not change it.
  BH_Language_ParseCommandLine("brakenhollow\t -language=french -language=klingon", true);
  EXPECT_EQ(BH_Language_GetSetting(), 1) << "a refused option leaves the setting";
}

}  // namespace
