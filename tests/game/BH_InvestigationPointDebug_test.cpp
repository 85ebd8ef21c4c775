// The investigation points' debug drawing: what a point prints at its place on screen
// (its attraction coloured by the threshold), and the console's switch that turns the
// drawing of every point on and off.
#include <string>

#include "engine/app/console/Kovan_ConsoleLine.h"
#include "game/objects/BH_InvestigationPoint.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"

namespace {

// Checks an investigation point's debug text and the switch for drawing it. One test sets
// attractions on a point built from a record and compares the lines it returns, and the other runs
// console lines and reads the flag back. The flag and the command outlive a single test, so
// TearDown resets both before the base class takes its world down.
class InvestigationPointDebugTest : public BH_ObjectsTest {
 protected:
  void TearDown() override {
    BH_InvestigationPoint_SetDebugDraw(false);
    BH_InvestigationPoint_RemoveConsoleCommand();
    BH_ObjectsTest::TearDown();
  }
};

TEST_F(InvestigationPointDebugTest, TheAttractionLineIsColouredByTheThreshold) {
  Kovan_InvestigationPointRecordDesc desc;
  desc.m_fThreshold = 25.0f;
  auto* point = Make<BH_InvestigationPoint>(910400, Kovan_InvestigationPointRecord_Bytes(desc));
  // With the threshold at 25, only a value above it gets the first colour; 25 itself and 0 share
  // the second, and anything below zero gets the third. The colour follows the unrounded value:
  // -0.4 is printed as -0 but is still coloured as negative.
  struct Case {
    float m_fAttraction;
    uint32_t m_uColour;
    const char* m_pText;
  } cases[] = {{60.0f, 0xFF00FF00u, "Attraction: 60"},
               {25.0f, 0xFFFFFF00u, "Attraction: 25"},
               {0.0f, 0xFFFFFF00u, "Attraction: 0"},
               {-0.4f, 0xFFFF0000u, "Attraction: -0"},
               {-40.0f, 0xFFFF0000u, "Attraction: -40"}};
  for (const Case& c : cases) {
    point->SetAttraction(c.m_fAttraction);
    const std::vector<BH_DebugTextLine> lines = point->GetDebugLines(100.0f, 50.0f);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].m_sText, "Investigation Point");
    EXPECT_EQ(lines[1].m_sText, "GUID: 910400");
    EXPECT_EQ(lines[2].m_sText, c.m_pText);
    EXPECT_EQ(lines[0].m_uColour, 0xFFFFFFFFu);
    EXPECT_EQ(lines[2].m_uColour, c.m_uColour) << c.m_pText;
    // The third line stands 20 below the y of 50 passed in, while x stays as given.
    EXPECT_FLOAT_EQ(lines[2].m_fY, 70.0f);
    EXPECT_FLOAT_EQ(lines[2].m_fX, 100.0f);
  }
}

TEST_F(InvestigationPointDebugTest, TheConsoleSwitchTurnsTheDrawingOnAndOff) {
  BH_InvestigationPoint_RegisterConsoleCommand();
  bool result = false;
  // Checked first, so that the flag seen after the next command can only come from that command.
  EXPECT_FALSE(BH_InvestigationPoint_IsDebugDrawOn());
  Kovan_Console_ExecuteLine(u"InvestigationPointDebug true", false, false, &result, nullptr);
  EXPECT_TRUE(BH_InvestigationPoint_IsDebugDrawOn());
  Kovan_Console_ExecuteLine(u"InvestigationPointDebug false", false, false, &result, nullptr);
  EXPECT_FALSE(BH_InvestigationPoint_IsDebugDrawOn());
}

}  // namespace
