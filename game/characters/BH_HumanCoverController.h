#pragma once
// The player's cover controller: each frame it takes the human through the cover phases
// (0 looking for cover, 1 entering, 2 entered, 3 in cover, 4 and 5 leaving) and, in
// cover, chooses the next cover move from the controls: along the cover at three speeds,
// round the corner, over the top of low cover, and out of it by pulling the stick back.
// It starts each move on the human's own controller and sends it on with the echo flag.
// Each change of phase is printed as "characters: cover phase of <guid> <from> -> <to>".

#include <cstdint>

#include "game/characters/BH_ActionChannels.h"
#include "game/characters/BH_HumanCoverOps.h"

class BH_HumanClient;
class Kovan_Input_ActionMap;

// Pulling the stick back past this leaves cover.
inline constexpr float kBHCoverLeaveStick = -0.95f;
// Pushing it forward past this at low cover peeks over the top.
inline constexpr float kBHCoverPeekOverStick = 0.5f;

struct BH_CoverControls {
  float m_fForward = 0.0f;
  float m_fStrafe = 0.0f;
  float m_fCover = 0.0f;
  float m_fCrouchToggle = 0.0f;
};

// This frame's values of the cover channels (0 for channels the map lacks).
BH_CoverControls BH_CoverControls_Read(const Kovan_Input_ActionMap& map);

// Whether the human may start a cover action now: not in a finishing move, not dead, not
// on a ladder, not while an entry or exit runs or cover is already asked for; in cover
// only from idling, peeking or reloading once that move's animation has played out
// (standing-height cover only at its open edge in the cover pose), and in a multiplayer
// game not while mantling.
bool BH_HumanCover_CanStartAction(const BH_HumanClient& human);

// One frame of the controller. `ground` finds the floor below the exit point (the level's
// rays in the game).
void BH_HumanCover_Update(BH_HumanClient& human, const BH_CoverControls& controls,
                          BH_CoverGroundRay ground = BH_Cover_LevelGroundRay);
// Sends the exit move (64 bytes, the last 8 zero) when an exit point is found.
bool BH_HumanCover_StartExit(BH_HumanClient& human, BH_CoverGroundRay ground);
// A throw while in cover plays the throw move: over the cover when the human is exposed,
// blind round it otherwise. Nothing outside cover or from a move other than the idle or
// the peek.
void BH_HumanCover_StartThrow(BH_HumanClient& human);
// Out of cover: the segment, the exposure flags and the phase cleared.
void BH_HumanCover_Leave(BH_HumanClient& human);
