#pragma once
// The sample's human figure: a jointed body of seven boxes (hips, chest, head, two arms,
// two legs), each skinned whole to its own bone, with the "eyes" and "RightHand" markers
// the humans read, and the resource set "Sample.Human" (actor category) that names it
// under the keys a human's skin reads for a human of no numbered type, with its collision
// box. The soldiers and the player's soldier are bound to that set, which also names their
// "Equipment" and their idle, and the items each human starts with.

#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

inline constexpr const char* kKovanSampleHumanModel = "SampleHuman";
inline constexpr const char* kKovanSampleHumanSet = "Sample.Human";
// The collision box definition the set names for the humans' client bodies.
inline constexpr const char* kKovanSampleHumanCollisionBox = "Sample.Human.Box";
inline constexpr int32_t kKovanSampleHumanBones = 7;
// A soldier's hit chance in percent against a target within 3 m.
inline constexpr float kKovanSampleCloseHitChance = 40.0f;
// What the set gives a soldier in place of the defaults: his health, the segments it is
// cut into, his tag and the percent his weapon's range grows by.
inline constexpr float kKovanSampleHumanHealth = 120.0f;
inline constexpr int32_t kKovanSampleHumanSegments = 4;
inline constexpr int32_t kKovanSampleHumanTag = 7;
inline constexpr int32_t kKovanSampleHumanRangeBonus = 25;
// The two keys that together give a human night-vision goggles.
inline constexpr uint32_t kKovanSampleGoggleKeys[2] = {0xbb6b3930, 0x759ec559};

// The finishing moves' animations on the figure: the neck break's attacker and victim,
// then the knife's.
inline constexpr const char* kKovanSampleKillMoveAnimations[4] = {
    "TP_KillMove_NeckBreak_Attacker", "TP_KillMove_NeckBreak_Victim", "TP_KillMove_Knife_Attacker",
    "TP_KillMove_Knife_Victim"};
// The finishing moves' camera rig and its paths (the neck break's, then the knife's two).
inline constexpr const char* kKovanSampleKillCamera = "KillCam";
inline constexpr const char* kKovanSampleKillCameraPaths[3] = {"KillCam_NeckBreak01", "KillCam_Knife01",
                                                               "KillCam_Knife02"};

// The finishing moves' blood rig, the knife's spurt on it, and the spurt's particles.
inline constexpr const char* kKovanSampleKillBlood = "KillBlood";
inline constexpr const char* kKovanSampleBloodSpurt = "KillBlood_Knife01";
inline constexpr const char* kKovanSampleBloodEffect = "Sample.Blood";

// The character sets players' characters are made from (single player's; a match's team
// 1 and its enemy team without a lobby), by hash.
inline constexpr uint32_t kKovanSampleCharacterSets[3] = {0x9CC4C929, 0xC2646DC2, 0x8C6A5DAE};

// Its idle, the figure standing at rest.
inline constexpr const char* kKovanSampleHumanStand = "SampleHuman_Stand";

// The figure's box of a bone in model space (y grows downwards, the feet at 0): min x,
// max x, min y, max y, min z, max z.
struct Kovan_SampleHumanBox {
  float m_afBounds[6];
};
const Kovan_SampleHumanBox& Kovan_SampleHuman_Box(int32_t bone);

// The skeleton with its bone boxes, markers and idle (the animation chunks), then the mesh.
void Kovan_SampleHuman_AddSkeleton(Kovan_ChunkWriter& chunks);
void Kovan_SampleHuman_AddModel(Kovan_ChunkWriter& chunks);
// The finishing moves' camera rig: one bone, its "cam" marker, the three paths.
void Kovan_SampleHuman_AddKillCamera(Kovan_ChunkWriter& chunks);
void Kovan_SampleHuman_AddChunks(Kovan_ChunkWriter& chunks);
// What every soldier carries and how he fights and speaks: the sample rifle (its rounds
// come with it), the sample grenade, the hit chances, bursts and pauses, and the voice.
std::vector<Kovan_PropertyEntryDesc> Kovan_SampleHuman_SoldierKit();
// Adds the resource set to the actor category in the list.
void Kovan_SampleHuman_AddProperties(std::vector<Kovan_PropertyCategoryDesc>& categories);
