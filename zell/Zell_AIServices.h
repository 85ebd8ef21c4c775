#pragma once
// The AI system's shared services that exist so far: the routes' node-buffer pools, the
// stimulus pool, the sound registry and the animation-template sequences with their
// "AXAT" loader. Made at late init, emptied between levels (the sequences stay: they are
// loaded once for the game), freed at shutdown, in the places the engine's lists keep for
// the AI system.

bool Zell_AIServices_Init();
void Zell_AIServices_ResetLevel();
void Zell_AIServices_Shutdown();
