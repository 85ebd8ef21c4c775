#pragma once
// The AI system's shared services that exist so far: the routes' node-buffer pools, the
// stimulus pool and the sound registry. Made at late init, emptied between levels, freed
// at shutdown, in the places the engine's lists keep for the AI system.

bool Zell_AIServices_Init();
void Zell_AIServices_ResetLevel();
void Zell_AIServices_Shutdown();
