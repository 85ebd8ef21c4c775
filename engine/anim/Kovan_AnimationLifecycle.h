#pragma once
// The animation runtime's places in the engine lists: the late init installs the chunk
// loaders; the reset list (between levels) and the shutdown list empty the skeleton and
// animation registry and the texture-coordinate animations.

// Late init: installs the eight animation chunk loaders.
void Kovan_ModelInstance_Init();
// Shutdown: empties the registry and takes the loaders out of the chunk type table.
void Kovan_ModelInstance_Shutdown();
// Shutdown: deletes every texture-coordinate animation.
void Kovan_AnimationPlayers_Shutdown();
// Reset: empties the registry; a level's chunks fill it again.
void Kovan_ModelInstance_Reset();
// Reset: deletes every texture-coordinate animation.
void Kovan_AnimationPlayers_Reset();
