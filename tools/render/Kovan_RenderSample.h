#pragma once
// The sample level's look: a texture list, its level and render materials, two linked
// environment modules with their box tree, a two-bone model and the visibility of two
// cells, written after the level's other chunks.

#include "tools/chunks/Kovan_ChunkWriter.h"

void Kovan_RenderSample_AddLook(Kovan_ChunkWriter& chunks);
