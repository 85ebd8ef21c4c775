#pragma once
// The seed inputs of the renderer's fuzz targets: the chunks of a level's look (each
// chunk at the versions it is read in) and PC render data of every sub-kind, as chunk
// sequences without the container header, which the targets add.

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

Kovan_SeedFiles Kovan_RenderSeeds_LookChunks();
Kovan_SeedFiles Kovan_RenderSeeds_PcRender();
// "LITE" (plain, boxed and darkening definitions), "GISN" (versions 2 and 3) and "FOG "
// (versions 0 and 1), alone and together; the fog stream with and without its curve.
Kovan_SeedFiles Kovan_RenderSeeds_LightingChunks();
Kovan_SeedFiles Kovan_RenderSeeds_FogStream();
// The shadow block of lights and projectors: the defaults, a version-0 block and every
// flag with a soft, raised shadow.
Kovan_SeedFiles Kovan_RenderSeeds_ShadowSettings();
