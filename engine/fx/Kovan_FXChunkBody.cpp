#include "engine/fx/Kovan_FXChunkBody.h"

#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"

bool Kovan_FX_ReadFileBytes(int32_t fileIndex, size_t bytes, std::vector<uint8_t>* body) {
  body->resize(bytes);
  Kovan_FileInputStream file(fileIndex);
  return file.Read(body->size(), body->data()) == body->size();
}

bool Kovan_FX_ReadChunkRest(int32_t fileIndex, std::vector<uint8_t>* body) {
  const int64_t left = Kovan_Resource_GetChunkBytesLeft(fileIndex);
  return left > 0 && Kovan_FX_ReadFileBytes(fileIndex, static_cast<size_t>(left), body);
}
