#pragma once
// Writers of the environment's level chunks: "FRAG" (an effect group). Tests, fuzz
// seeds and the sample content build their fixtures with these.

#include "engine/fx/Kovan_FXGroup.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

// The body after the 16-byte header: id, entry count and the entries.
Kovan_Bytes Kovan_EnvChunk_FragBody(const Kovan_FXGroup& group);
// The header's flags word carries the model bit.
void Kovan_EnvChunk_AddFrag(Kovan_ChunkWriter& chunks, const Kovan_FXGroup& group);
