#pragma once
// The 31 sections of a character model that can be shown one by one (section 0 the rest
// of the model, then a stump and a part for each of 15 section sets): the visibility
// every new model instance starts from, handed to the animation layer, and the sets'
// names, parent chain and human bones, which the damage code walks when a limb is shot
// off (a limb hidden hides what hangs from it).

#include <cstdint>

inline constexpr int32_t kBHBodySectionCount = 31;
inline constexpr int32_t kBHBodySetCount = 15;
// Stands for no set: the parent of a set that hangs from nothing.
inline constexpr int32_t kBHBodyNoSet = 15;

enum BH_BodySet : int32_t {
  BH_SET_RIGHT_LEG = 0,
  BH_SET_RIGHT_KNEE,
  BH_SET_LEFT_LEG,
  BH_SET_LEFT_KNEE,
  BH_SET_RIGHT_ARM,
  BH_SET_RIGHT_ELBOW,
  BH_SET_LEFT_ARM,
  BH_SET_LEFT_ELBOW,
  BH_SET_XYREL_PIPES_LEFT,
  BH_SET_XYREL_PIPES_RIGHT,
  BH_SET_XYREL_TAIL_TIP,
  BH_SET_XYREL_TAIL,
  BH_SET_XYREL_FACE,
  BH_SET_HEAD,
  BH_SET_BODY,
};

// Writes the default visibility (1 for section 0 and every part, 0 for every stump) into
// `switches`; the count written, 0 when there is no room for all 31.
int32_t BH_BodySection_CopyDefaultVisibility(uint8_t* switches, int32_t capacity);

// The section's name as the models name it ("default" for section 0); null past 30.
const char* BH_BodySection_GetName(int32_t section);
// A set's stump section (2k+1) and part section (2k+2); -1 for a number that is no set.
int32_t BH_BodySection_GetStumpSection(int32_t set);
int32_t BH_BodySection_GetPartSection(int32_t set);
// The set a set hangs from; 15 (none) for the arms, the head, the body and any number
// that is no set.
int32_t BH_BodySection_GetParentSet(int32_t set);
// The human skeleton's bone of the set; -1 for the sets a human has no bone for.
int32_t BH_BodySection_GetHumanBone(int32_t set);
// Whether b is a's parent, or with `transitive` any set up a's chain; never a set itself.
bool BH_BodySection_IsAncestorSet(int32_t a, int32_t b, bool transitive);
