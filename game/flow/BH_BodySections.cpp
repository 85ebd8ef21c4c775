/*
 * Answers lookups about a model's body sections from fixed tables and keeps no state. A set's
 * number leads to its two sections by arithmetic and to its parent and bone by table, and the
 * ancestor test climbs those parents one by one. Numbers out of range get null, -1 or "no set"
 * before a table is read.
 */
#include "game/flow/BH_BodySections.h"

namespace {

// The position is the section number, stump before part: set 13, the head, has 2 * 13 + 1 = 27 and
// 28.
constexpr const char* kSectionNames[kBHBodySectionCount] = {
    "default",
    "legstump_right",         "leg_right",
    "kneestump_right",        "knee_right",
    "legstump_left",          "leg_left",
    "kneestump_left",         "knee_left",
    "armstump_right",         "arm_right",
    "elbowstump_right",       "elbow_right",
    "armstump_left",          "arm_left",
    "elbowstump_left",        "elbow_left",
    "xyrel_pipe_stump_left",  "xyrel_pipe_left",
    "xyrel_pipe_stump_right", "xyrel_pipe_right",
    "xyrel_tailtipstump",     "xyrel_tailtip",
    "xyrel_tailstump",        "xyrel_tail",
    "xyrel_facestump",        "xyrel_face",
    "headstump",              "head",
    "bodystump",              "body",
};

struct SetRow {
  int32_t m_iParent;
  int32_t m_iHumanBone;
};
// Rows stand in the order of BH_BodySet, so the two must change together: row 1, the right knee,
// hangs from the right leg and has bone 55.
constexpr SetRow kSets[kBHBodySetCount] = {
    {BH_SET_BODY, 53},        {BH_SET_RIGHT_LEG, 55}, {BH_SET_BODY, 49},  {BH_SET_LEFT_LEG, 51},
    {kBHBodyNoSet, 29},       {BH_SET_RIGHT_ARM, 30}, {kBHBodyNoSet, 6},  {BH_SET_LEFT_ARM, 7},
    {BH_SET_BODY, -1},        {BH_SET_BODY, -1},      {BH_SET_XYREL_TAIL, -1}, {BH_SET_BODY, -1},
    {BH_SET_HEAD, -1},        {kBHBodyNoSet, 27},     {kBHBodyNoSet, 4},
};

bool IsSet(int32_t set) { return set >= 0 && set < kBHBodySetCount; }

}  // namespace

int32_t BH_BodySection_CopyDefaultVisibility(uint8_t* switches, int32_t capacity) {
  if (switches == nullptr || capacity < kBHBodySectionCount) return 0;
  // Sections 2k+1 are the stumps of set k, 2k+2 its parts.
  for (int32_t section = 0; section < kBHBodySectionCount; ++section) switches[section] = section % 2 == 0 ? 1 : 0;
  return kBHBodySectionCount;
}

const char* BH_BodySection_GetName(int32_t section) {
  return section >= 0 && section < kBHBodySectionCount ? kSectionNames[section] : nullptr;
}

int32_t BH_BodySection_GetStumpSection(int32_t set) { return IsSet(set) ? 2 * set + 1 : -1; }
int32_t BH_BodySection_GetPartSection(int32_t set) { return IsSet(set) ? 2 * set + 2 : -1; }

int32_t BH_BodySection_GetParentSet(int32_t set) { return IsSet(set) ? kSets[set].m_iParent : kBHBodyNoSet; }

int32_t BH_BodySection_GetHumanBone(int32_t set) { return IsSet(set) ? kSets[set].m_iHumanBone : -1; }

bool BH_BodySection_IsAncestorSet(int32_t a, int32_t b, bool transitive) {
  if (a == b) return false;
  // For a set without a parent this is true when b is 15, whereas the walk below stops at 15
  // before comparing it. For a = 10 and b = 14 it compares 11 and says no, while the walk goes 11,
  // 14 and says yes.
  if (!transitive) return BH_BodySection_GetParentSet(a) == b;
  // The chain is at most three long and ends at 15, which every set outside the table
  // has for its parent.
  for (int32_t set = BH_BodySection_GetParentSet(a); set != kBHBodyNoSet; set = BH_BodySection_GetParentSet(set))
    if (set == b) return true;
  return false;
}
