#pragma once
// The renderer core's two environment passes, called by the game's world render: the
// first before the scene's objects, the second after the deferred lighting. Each hands
// the module set to the environment drawing: the batches of every module the current
// view may see (its visibility flag and the view volume) under the flat ambient, opaque
// batches in the first pass and blended ones in the second. Nothing while
// "Render.Enable.Env" is off.
//
// Main thread only.

void Kovan_Env_RenderFirstPass();
void Kovan_Env_RenderSecondPass();
