/*
 * Turns composite element definitions into bytes, alone or inside a "CONA" chunk, and creates
 * keyed definitions for such writing.
 */
#include "tools/fx/Kovan_FXCompositeChunkWriter.h"

#include "engine/core/stream/Kovan_BufferStream.h"

Kovan_Bytes Kovan_FXComposite_StreamOf(const Kovan_FXComposite_ElementDef& definition, size_t lead) {
  Kovan_BufferStream stream;
  // The zeros only move the stream position, so that padding which depends on it comes out as at
  // that offset; they are cut off again below.
  const Kovan_Bytes zeros(lead, 0);
  stream.Write(lead, zeros.data());
  definition.Write(stream);
  const size_t end = static_cast<size_t>(stream.Tell());
  return Kovan_Bytes(stream.GetData() + lead, stream.GetData() + end);
}

void Kovan_FXCompositeChunk_Add(Kovan_ChunkWriter& chunks, const Kovan_FXComposite_ElementDef& definition,
                                int32_t version) {
  // The definition starts 4 bytes into the body, as it does when read.
  Kovan_ByteWriter body;
  body.U32(definition.m_uKind).Raw(Kovan_FXComposite_StreamOf(definition, 4));
  chunks.Add("CONA", version, {0}, body.Bytes());
}

Kovan_FXComposite_ElementDef* Kovan_FXComposite_NewKeyed(uint32_t kind, uint32_t key) {
  Kovan_FXComposite_ElementDef* definition = Kovan_FXComposite_NewEngineDefinition(kind);
  // A null from the factory goes back to the caller before a field is touched.
  if (definition == nullptr) return nullptr;
  definition->m_uKind = kind;
  definition->m_uKey = key;
  return definition;
}
