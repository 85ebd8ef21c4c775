#pragma once
// The game's side of pad vibration: the session starts the engine's force feedback and
// closes it, the world's frame steps it, and a level's start plays the pads' third
// built-in pattern once (a short double pulse on both motors), reporting on stderr the
// highest motor levels it sent when it has played.

// Starts force feedback, or empties it when already running, with the local player's
// controller as the listener.
void BH_Vibration_Reset();
// Stops every player and closes force feedback.
void BH_Vibration_Clear();
void BH_Vibration_PlayLevelStart();
// Stops what plays, for leaving the level.
void BH_Vibration_StopAll();
// The world frame's step.
void BH_Vibration_Update();
