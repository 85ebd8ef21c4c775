#pragma once
// Writers of the composite element definitions: a definition's stream (kind block, base
// block) and the "CONA" chunk that carries one (its kind id, then the stream).

#include <cstdint>

#include "engine/fx/Kovan_FXComposite_Definition.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

// The stream as written after `lead` bytes (so that alignment at any offset can be shown).
Kovan_Bytes Kovan_FXComposite_StreamOf(const Kovan_FXComposite_ElementDef& definition, size_t lead = 0);
void Kovan_FXCompositeChunk_Add(Kovan_ChunkWriter& chunks, const Kovan_FXComposite_ElementDef& definition,
                                int32_t version = 0);
// A definition of an engine kind with its defaults and the key (the writers' fixtures).
Kovan_FXComposite_ElementDef* Kovan_FXComposite_NewKeyed(uint32_t kind, uint32_t key);
