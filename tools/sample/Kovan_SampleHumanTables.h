#pragma once
// The sample's weapon and equipment sets: the rifle "Sample.Rifle" (items category, key
// = its name hash) names its locomotion, cover (all 116 entries), turret and stance
// animation sets "Sample.Rifle.Locomotion", ".Cover", ".Turret", ".Stances" and its mantle
// entry "Sample.Rifle.Mantle"; the human's
// "Equipment" set "Sample.Human" puts the helmet model "Sample.Helmet" on it, and the
// "Equipment Sets" set "Sample.Human.Outfits" offers that set.

#include <vector>

#include "tools/chunks/Kovan_PropertyChunkWriter.h"

inline constexpr const char* kKovanSampleWeapon = "Sample.Rifle";
// The rifle's aim (its cover set's "Stand: Aim") and the look its stances tilt and turn
// the head with.
inline constexpr const char* kKovanSampleRifleAim = "Sample.Rifle_CoverStand: Aim";
// The aim raises the figure's right arm (bone 4) level in front: turned by this many
// radians about the figure's x axis.
inline constexpr int32_t kKovanSampleRifleAimBone = 4;
inline constexpr float kKovanSampleRifleAimTurn = -1.5f;
inline constexpr const char* kKovanSampleLookTilt = "Sample.Rifle_LookTilt";
inline constexpr const char* kKovanSampleLookTurn = "Sample.Rifle_LookTurn";
// The rifle's locomotion stances' postures (its stance set's "Move.Slow:Posture" and the
// rest) and the pace each carries its figure forward at, in metres a second: the AI's
// soldiers walk by these animations' root motion.
struct Kovan_SampleGait {
  const char* m_pszAnimation;
  float m_fSpeed;
};
inline constexpr Kovan_SampleGait kKovanSampleGaits[4] = {{"Sample.Rifle_Move.Slow", 1.2f},
                                                          {"Sample.Rifle_Move.Medium", 2.0f},
                                                          {"Sample.Rifle_Move.Fast", 4.0f},
                                                          {"Sample.Rifle_Crouch.Move", 1.0f}};
inline constexpr float kKovanSampleRifleRate = 8.0f;
inline constexpr int32_t kKovanSampleRifleClip = 30;
inline constexpr int32_t kKovanSampleRifleReserve = 60;
// The rifle's one mantle entry ("Mantle1"), a set of the "Moves Human" category.
inline constexpr const char* kKovanSampleRifleMantle = "Sample.Rifle.Mantle";
// The vault the mantle entry plays on the sample's figure (its third-person animation).
inline constexpr const char* kKovanSampleMantleAnimation = "TP_Mantle_Low";
inline constexpr float kKovanSampleMantleMaxHeight = 1.2f;
inline constexpr float kKovanSampleMantleMinWidth = 1.0f;
inline constexpr const char* kKovanSampleEquipment = "Sample.Human";
inline constexpr const char* kKovanSampleEquipmentSets = "Sample.Human.Outfits";

// Adds the sets to the categories of the same hash in the list (or new ones).
void Kovan_SampleHumanTables_AddProperties(std::vector<Kovan_PropertyCategoryDesc>& categories);
