#pragma once
// The AI's level data among the engine's types: nodes, paths, facing points and
// gamescene nodes. Their level creators are registered with the entity dispatcher by the
// world objects' start-up and taken back at shutdown.

void Kovan_NavTypes_Register();
void Kovan_NavTypes_Unregister();
