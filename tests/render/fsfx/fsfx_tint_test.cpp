// The tint element through a recording screen tint: its own colour (weighted) and strength
// (not weighted) set around the draw, the tint's values put back afterwards, and a table
// with only some of the settings calls refused.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "engine/render/fsfx/Kovan_Fsfx_Registry.h"
#include "engine/render/fsfx/Kovan_PC_FsfxTint.h"

namespace {

// Stands in for the screen tint: its current colour and strength, a log of the calls made, and the
// values in force at the last draw. The starting values differ from those the tests set, so a
// missing restore shows.
struct Recorded {
  std::vector<std::string> calls;
  float colour[3] = {0.25f, 0.5f, 0.75f};
  float strength = 0.605f;
  float drawnColour[3] = {};
  float drawnStrength = 0.0f;
};

// At file scope because the link's lambdas capture nothing and reach their state here.
Recorded g_xTint;

// The getters return the live values, so an element must read them before setting its own to be
// able to put them back. Both colour setters store alike and differ just in the logged name, which
// lets the tests tell which one was called.
Kovan_Fsfx_ScreenTintLink RecordingLink() {
  Kovan_Fsfx_ScreenTintLink link;
  link.getColour = [] {
    return Kovan_Vector4{g_xTint.colour[0], g_xTint.colour[1], g_xTint.colour[2], 1.0f};
  };
  link.getStrength = [] { return g_xTint.strength; };
  link.setColour = [](float r, float g, float b, float) {
    g_xTint.calls.push_back("colour");
    g_xTint.colour[0] = r, g_xTint.colour[1] = g, g_xTint.colour[2] = b;
  };
  link.setColourRaw = [](float r, float g, float b) {
    g_xTint.calls.push_back("raw colour");
    g_xTint.colour[0] = r, g_xTint.colour[1] = g, g_xTint.colour[2] = b;
  };
  link.setStrength = [](float strength) {
    g_xTint.calls.push_back("strength");
    g_xTint.strength = strength;
  };
  link.draw = [] {
    g_xTint.calls.push_back("draw");
    // Taken at the moment of the draw, since the restore overwrites the current values before the
    // test can look.
    std::copy(g_xTint.colour, g_xTint.colour + 3, g_xTint.drawnColour);
    g_xTint.drawnStrength = g_xTint.strength;
  };
  return link;
}

class FsfxTintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_xTint = {};
    Kovan_Fsfx_Init();
    ASSERT_TRUE(Kovan_Fsfx_SetScreenTintLink(RecordingLink()));
  }
  void TearDown() override {
    // An empty table removes the link, so the recording functions do not stay installed for later
    // tests.
    Kovan_Fsfx_SetScreenTintLink({});
    Kovan_Fsfx_Shutdown();
  }
  // The caller owns the element. The cast is unchecked and relies on the tint type yielding a tint
  // element.
  static std::unique_ptr<Kovan_Fsfx_Element_Tint> Tint() {
    return std::unique_ptr<Kovan_Fsfx_Element_Tint>(
        static_cast<Kovan_Fsfx_Element_Tint*>(Kovan_Fsfx_CreateElement(kKovanFsfxTint)));
  }
};

// Settings are percentages: colour 100 at weight 0.5 reaches the draw as 0.5 and colour 50 as
// 0.25, while strength 80 arrives as 0.8, not 0.4. The old colour returns through the raw setter.
TEST_F(FsfxTintTest, DrawsWithItsOwnSettingsAndPutsTheTintsBack) {
  auto tint = Tint();
  tint->m_fStrength = 80.0f;
  tint->m_afColour[0] = 100.0f;
  tint->m_afColour[1] = 50.0f;
  tint->m_afColour[2] = 0.0f;
  tint->Render(0.5f);
  const std::vector<std::string> order = {"colour", "strength", "draw", "raw colour", "strength"};
  EXPECT_EQ(g_xTint.calls, order);
  EXPECT_FLOAT_EQ(g_xTint.drawnColour[0], 0.5f);
  EXPECT_FLOAT_EQ(g_xTint.drawnColour[1], 0.25f);
  EXPECT_FLOAT_EQ(g_xTint.drawnColour[2], 0.0f);
  EXPECT_FLOAT_EQ(g_xTint.drawnStrength, 0.8f);
  EXPECT_FLOAT_EQ(g_xTint.colour[0], 0.25f);
  EXPECT_FLOAT_EQ(g_xTint.colour[1], 0.5f);
  EXPECT_FLOAT_EQ(g_xTint.colour[2], 0.75f);
  EXPECT_FLOAT_EQ(g_xTint.strength, 0.605f);
}

// The draw entry is optional: a table without it is accepted, and the element still sets and
// restores the values around the absent call.
TEST_F(FsfxTintTest, WithoutADrawTheSettingsStillComeBack) {
  Kovan_Fsfx_ScreenTintLink link = RecordingLink();
  link.draw = nullptr;
  ASSERT_TRUE(Kovan_Fsfx_SetScreenTintLink(link));
  Tint()->Render(1.0f);
  const std::vector<std::string> order = {"colour", "strength", "raw colour", "strength"};
  EXPECT_EQ(g_xTint.calls, order);
  EXPECT_FLOAT_EQ(g_xTint.strength, 0.605f);
}

TEST_F(FsfxTintTest, HalfATableIsRefusedAndAnEmptyOneDrawsNothing) {
  Kovan_Fsfx_ScreenTintLink half = RecordingLink();
  half.setColourRaw = nullptr;
  EXPECT_FALSE(Kovan_Fsfx_SetScreenTintLink(half));
  // A refused table leaves the link from SetUp in place.
  EXPECT_TRUE(Kovan_Fsfx_HasScreenTintLink());
  ASSERT_TRUE(Kovan_Fsfx_SetScreenTintLink({}));
  EXPECT_FALSE(Kovan_Fsfx_HasScreenTintLink());
  Tint()->Render(1.0f);
  EXPECT_TRUE(g_xTint.calls.empty());
}

}  // namespace
