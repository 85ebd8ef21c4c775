#pragma once
// The world's fixed per-frame order: one simulation step and one scene draw into the
// current frame, called by the game state while a level plays.

// One simulation step.
void BH_World_Update();
// One scene draw into the current frame.
void BH_World_Render();
