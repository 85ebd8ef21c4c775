// The body-part sets: the parent chain the damage code walks (knees reach the body through
// their legs, elbows stop at their arms, numbers outside the table hang from nothing), the
// ancestor test that never counts a set as its own ancestor, and the human bones and
// section names the models and the skeleton are matched by.
#include "game/flow/BH_BodySections.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BodySectionSetsTest, AncestorsAlongTheParentChain) {
  const struct {
    int32_t a;
    int32_t b;
    bool transitive;
    bool ancestor;
  } cases[] = {
      {BH_SET_RIGHT_KNEE, BH_SET_RIGHT_LEG, false, true},
      {BH_SET_RIGHT_KNEE, BH_SET_BODY, false, false},  // the body is the leg's parent, not the knee's
      {BH_SET_RIGHT_KNEE, BH_SET_BODY, true, true},
      {BH_SET_LEFT_KNEE, BH_SET_BODY, true, true},
      {BH_SET_LEFT_KNEE, BH_SET_RIGHT_LEG, true, false},
      {BH_SET_RIGHT_ELBOW, BH_SET_RIGHT_ARM, true, true},
      {BH_SET_RIGHT_ELBOW, BH_SET_BODY, true, false},  // the arm hangs from nothing
      {BH_SET_LEFT_ELBOW, BH_SET_BODY, true, false},
      {BH_SET_XYREL_TAIL_TIP, BH_SET_BODY, true, true},
      {BH_SET_XYREL_FACE, BH_SET_HEAD, false, true},
      {BH_SET_XYREL_FACE, BH_SET_BODY, true, false},
      {BH_SET_BODY, BH_SET_BODY, false, false},
      {BH_SET_BODY, BH_SET_BODY, true, false},
      {BH_SET_RIGHT_KNEE, BH_SET_RIGHT_KNEE, true, false},
      {BH_SET_RIGHT_LEG, BH_SET_RIGHT_KNEE, true, false},  // downwards is no ancestor
      {40, BH_SET_BODY, true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BH_BodySection_IsAncestorSet(c.a, c.b, c.transitive), c.ancestor)
        << c.a << " -> " << c.b << (c.transitive ? " transitive" : "");
}

TEST(BodySectionSetsTest, NumbersOutsideTheTableHangFromNothingAndHaveNoBoneOrSections) {
  for (const int32_t set : {15, 16, 40, -1}) {
    EXPECT_EQ(BH_BodySection_GetParentSet(set), kBHBodyNoSet) << set;
    EXPECT_EQ(BH_BodySection_GetHumanBone(set), -1) << set;
    EXPECT_EQ(BH_BodySection_GetStumpSection(set), -1) << set;
  }
  EXPECT_EQ(BH_BodySection_GetName(31), nullptr);
  EXPECT_EQ(BH_BodySection_GetName(-1), nullptr);
}

TEST(BodySectionSetsTest, SetsMatchTheirSectionsAndTheHumanSkeleton) {
  const struct {
    int32_t set;
    const char* stump;
    const char* part;
    int32_t bone;
  } cases[] = {
      {BH_SET_RIGHT_LEG, "legstump_right", "leg_right", 53},
      {BH_SET_RIGHT_KNEE, "kneestump_right", "knee_right", 55},
      {BH_SET_LEFT_LEG, "legstump_left", "leg_left", 49},
      {BH_SET_LEFT_KNEE, "kneestump_left", "knee_left", 51},
      {BH_SET_RIGHT_ARM, "armstump_right", "arm_right", 29},
      {BH_SET_RIGHT_ELBOW, "elbowstump_right", "elbow_right", 30},
      {BH_SET_LEFT_ARM, "armstump_left", "arm_left", 6},
      {BH_SET_LEFT_ELBOW, "elbowstump_left", "elbow_left", 7},
      {BH_SET_XYREL_PIPES_LEFT, "xyrel_pipe_stump_left", "xyrel_pipe_left", -1},
      {BH_SET_XYREL_TAIL_TIP, "xyrel_tailtipstump", "xyrel_tailtip", -1},
      {BH_SET_XYREL_FACE, "xyrel_facestump", "xyrel_face", -1},
      {BH_SET_HEAD, "headstump", "head", 27},
      {BH_SET_BODY, "bodystump", "body", 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::string(BH_BodySection_GetName(BH_BodySection_GetStumpSection(c.set))), c.stump);
    EXPECT_EQ(std::string(BH_BodySection_GetName(BH_BodySection_GetPartSection(c.set))), c.part);
    EXPECT_EQ(BH_BodySection_GetHumanBone(c.set), c.bone) << c.set;
  }
  EXPECT_EQ(std::string(BH_BodySection_GetName(0)), "default");
}

}  // namespace
