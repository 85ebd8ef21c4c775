#pragma once
// The bloom of the full-screen effects through the "FSFX_SM30_Bloom" effect: the bright parts
// of the picture extracted into a half-size target, blurred there in ping-pong passes
// (optionally with last frame's bloom faded in) and added back to the picture, or put in its
// place. The pair of half-size targets stays in use from the first bloom until the engine
// reset or shutdown. The arithmetic is in docs/FullScreenEffects.md.
//
// Main thread only.

// Forgets the half-size pair (no longer in use); the next bloom acquires it again and does
// not accumulate that frame.
void Kovan_PC_Fsfx_ReleaseBloomTargets();

void Kovan_PC_Fsfx_InstallBloomPass();
void Kovan_PC_Fsfx_RemoveBloomPass();
