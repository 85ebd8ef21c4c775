#pragma once
// The seed corpora of the fuzz targets of the file layer, curves, physics chunks, the
// console and GUI menus: small, valid inputs made by the tools' writers, so that each
// mutation pass starts from the formats' real shapes.

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

// Chunk sequences without the container magic (the targets add it): the sample game's
// files, text, font and entity chunks.
Kovan_SeedFiles Kovan_FileSeeds_ChunkWalk();
Kovan_SeedFiles Kovan_FileSeeds_ChunkReader();
// Whole containers, zlib and Huffman packed.
Kovan_SeedFiles Kovan_FileSeeds_Container();
Kovan_SeedFiles Kovan_FileSeeds_CurveReader();
Kovan_SeedFiles Kovan_FileSeeds_BoxTreeReader();
Kovan_SeedFiles Kovan_FileSeeds_Phen();
Kovan_SeedFiles Kovan_FileSeeds_Shap();
Kovan_SeedFiles Kovan_FileSeeds_Shpd();
Kovan_SeedFiles Kovan_FileSeeds_Atrt();
// Console lines as UTF-16 text.
Kovan_SeedFiles Kovan_FileSeeds_ConsoleLine();
Kovan_SeedFiles Kovan_FileSeeds_GuiMenu();
