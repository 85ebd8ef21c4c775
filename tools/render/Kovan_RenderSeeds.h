#pragma once
// The seed inputs of the renderer's fuzz targets: the chunks of a level's look (each
// chunk at the versions it is read in) and PC render data of every sub-kind, as chunk
// sequences without the container header, which the targets add.

#include <string>
#include <utility>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"

std::vector<std::pair<std::string, Kovan_Bytes>> Kovan_RenderSeeds_LookChunks();
std::vector<std::pair<std::string, Kovan_Bytes>> Kovan_RenderSeeds_PcRender();
