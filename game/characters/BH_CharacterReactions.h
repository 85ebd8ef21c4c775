#pragma once
// What a client character answers a fall and a hit with. A landing reads the numbered
// thresholds "Landing.MinDistance.NN" and damages "Landing.Damage.NN" of the character's
// resource and interpolates the damage between the two thresholds around the drop; the
// animations are "Landing.HUD.NN" and "Landing.ThirdPerson.NN" of the lower threshold. A
// hit reaction is a random value of the numbered keys of a name built from the hit's
// direction and strength ("ForwardLeftStrong01", ...). Lists are read up to their limits
// and names that would not fit are refused, never cut.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

class Kovan_PropertySet;

inline constexpr int32_t kBHMostLandingThresholds = 8;
inline constexpr int32_t kBHMostReactions = 10;
inline constexpr int32_t kBHMostHeadReactions = 8;
inline constexpr size_t kBHMostKeyNameLength = 31;
inline constexpr float kBHMostBodyTurnRate = 5.2359877f;  // rad/s
inline constexpr float kBHLeastBodyTurnStep = 0.001f;     // s

// The hash values of "<name>01", "<name>02", ... until the first missing one, at most
// `most`; none when the numbered name would be longer than 31 characters.
std::vector<uint32_t> BH_NumberedHashes(const Kovan_PropertySet& set, const char* name, int32_t most);
std::vector<float> BH_NumberedFloats(const Kovan_PropertySet& set, const char* name, int32_t most);

struct BH_LandingResponse {
  bool m_bLanded = false;      // the drop reached a threshold
  int32_t m_iThreshold = -1;   // the lower threshold's index
  float m_fDamage = 0.0f;
};
// The drop's response (the world's y axis points down: a fall is positive).
BH_LandingResponse BH_Landing_Evaluate(const Kovan_PropertySet& resource, float drop);
// The two animations of a landing at `threshold`: the first-person one, then the
// third-person one (0 when absent).
void BH_Landing_Animations(const Kovan_PropertySet& source, int32_t threshold, uint32_t* firstPerson,
                           uint32_t* thirdPerson);
// Sends the character's fall damage to itself (0x8087); false when no message was sent.
bool BH_Landing_SendDamage(uint32_t guid, const Kovan_Vector3& position, float amount);

// "Forward" or "Backward" by the forward axis, "Right" or "Left" by the side axis, and
// "Strong" or "Weak" by the impact against the set's threshold; false when it would not fit.
bool BH_HitReaction_Name(const Kovan_Vector3& forward, const Kovan_Vector3& side, const Kovan_Vector3& direction,
                         bool strong, char (&name)[kBHMostKeyNameLength + 1]);
// One of the reaction set's numbered values of the name, chosen by the global
// generator; 0 when there is none.
uint32_t BH_HitReaction_Pick(const Kovan_PropertySet& set, const char* name, int32_t most);
// The reaction set's strength threshold (key 0x8abbfc88, 2.5 by default).
bool BH_HitReaction_IsStrong(const Kovan_PropertySet& set, float impact);

// The reaction animation of a hit from `direction` on a character standing in
// `orientation` (columns: side, up, forward): one of "HeadRemoved01".. when the head is
// gone, else one of the direction-and-strength name's values; 0 when the set has none.
uint32_t BH_HitReaction_Choose(const Kovan_PropertySet& reactions, bool headRemoved, const Kovan_Matrix33& orientation,
                               const Kovan_Vector3& direction, float impact);

// The turn toward the aim: the local aim's angle over the frame, held to the most rate.
float BH_Character_TurnRate(const Kovan_Vector3& localAim, float dt);
