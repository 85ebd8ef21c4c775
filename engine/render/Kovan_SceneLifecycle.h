#pragma once
// The lifecycle entries of the scene side of the renderer: the loaders of a level's look
// into the chunk type table and the visibility switches at start-up; visibility data,
// shape meshes and models freed between levels and at shutdown; the sorted list idle.

void Kovan_Scene_Init();
void Kovan_Scene_Reset();
void Kovan_Scene_Shutdown();
