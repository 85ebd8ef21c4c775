#pragma once
// The sample's character: the level's second actor (0x8032) is a basic human whose resource
// set names its own two-bone model (the level's, with the arm's stump) as its model, and the level's start event
// sends it two moves in turn, the landing and then the held animation, both playing the
// model's one-second swing (a level chunk), so a run prints the end of each. It carries a
// sidearm whose reaction set answers every strong hit with the swing, and once its moves
// are over the start event shoots it dead in the arm, so a run prints the reaction it
// dies with and the arm it throws off (a gib of the model from its "Tip" marker).

#include <vector>

#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/characters/Kovan_WeaponAnimWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

inline constexpr uint16_t kKovanSampleCharacterType = 0x8032;
inline constexpr const char* kKovanSampleCharacterSet = "Sample.Character";
inline constexpr const char* kKovanSampleCharacterSwing = "SampleTwoBones_Swing";
inline constexpr const char* kKovanSampleCharacterSidearm = "Sample.Character.Sidearm";
inline constexpr const char* kKovanSampleCharacterReactions = "Sample.Character.Reactions";
inline constexpr const char* kKovanSampleCharacterArm = "Sample.Character.Arm";
// The two-bone model again, its quads made parts with the arm's stump among them.
inline constexpr const char* kKovanSampleCharacterModel = "SampleCharacterBody";

// The swing's animation chunk and the character model's skeleton.
void Kovan_SampleCharacter_AddChunks(Kovan_ChunkWriter& chunks);
// The character model's mesh (after the look, whose textures it draws with).
void Kovan_SampleCharacter_AddModel(Kovan_ChunkWriter& chunks);
// The character's resource set (actor category).
Kovan_PropertyCategoryDesc Kovan_SampleCharacter_Properties();
// Its sidearm's item set and the reaction set the sidearm names, added to their categories.
void Kovan_SampleCharacter_AddArms(std::vector<Kovan_PropertyCategoryDesc>& categories);
// Its level record: the basic human's (version 1001, variant 0) around the human's, on the
// actor's bound to the resource set.
Kovan_Bytes Kovan_SampleCharacter_Record(Kovan_ActorRecordDesc actor);
// The two move starts, the second once the first has played out, then the killing shot.
std::vector<Kovan_EventActionDesc> Kovan_SampleCharacter_MoveActions(uint32_t guid);
