#pragma once
// Writers of the special effects' level chunks: "CRNA" (placed coronas, every version),
// "DCAL" (decal materials and sets, every version) and the static decal batches of the
// platform render chunk's sub-kind 13.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/fx/Kovan_Decal.h"
#include "engine/fx/Kovan_DecalRender.h"
#include "engine/fx/Kovan_PlacedCoronas.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

// Each record's m_iTexture is the index into the level's texture table (-1 none).
void Kovan_SFXChunk_AddCoronas(Kovan_ChunkWriter& chunks, const std::vector<Kovan_PlacedCorona>& coronas,
                               int32_t version = 4);
Kovan_Bytes Kovan_SFXChunk_DecalBody(const Kovan_DecalFile& file, int32_t version);
void Kovan_SFXChunk_AddDecals(Kovan_ChunkWriter& chunks, const Kovan_DecalFile& file, int32_t version = 4);
// The data of sub-kind 13 (batch count, then each batch).
Kovan_Bytes Kovan_SFXChunk_StaticDecals(const std::vector<Kovan_StaticDecalBatch>& batches);
void Kovan_SFXChunk_AddStaticDecals(Kovan_ChunkWriter& chunks, const std::string& name,
                                    const std::vector<Kovan_StaticDecalBatch>& batches);
