/*
 * Serialises a level with the chunk writer, fills in the header words a container would have held,
 * and reads the body back through an in-memory stream.
 */
#include "tools/physics/Kovan_PhysicsLevelLoader.h"

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "engine/physics/collision/Kovan_Physics_Environment.h"

bool Kovan_PhysicsLevelLoader_Load(const Kovan_ToolPhen& level) {
  const Kovan_ToolChunk chunk = Kovan_PhysicsWriter_MakePhen(level);
  Kovan_ChunkHeader header;
  header.m_auWords[0] = Kovan_ChunkWriter_Type("PHEN");
  // The size word counts kKovanPhenHeaderBytes on top of the body, while the stream and the last
  // argument of Read cover the body alone.
  header.m_auWords[1] = kKovanPhenHeaderBytes + static_cast<uint32_t>(chunk.m_xBody.size());
  header.m_auWords[2] = kKovanPhenVersion;
  for (size_t i = 0; i < chunk.m_auWords.size(); ++i) header.m_auWords[3 + i] = chunk.m_auWords[i];
  Kovan_BufferStream stream(chunk.m_xBody.data(), chunk.m_xBody.size());
  return Kovan_Physics_GetEnvironment().Read(stream, header, static_cast<int64_t>(chunk.m_xBody.size()));
}
