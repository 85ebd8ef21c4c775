#pragma once
// Lends the behaviour parameter blocks to the engine's gamescene entities, which hold
// them without knowing the AI's classes.

void Zell_Params_InstallEngineLink();
void Zell_Params_RemoveEngineLink();
