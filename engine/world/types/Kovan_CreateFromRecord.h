#pragma once
// The usual level-record creator: a new entity of the guid reads its record. Kept
// here so that every entity type with nothing else to do at creation shares one.

#include <cstdint>
#include <new>

#include "engine/core/stream/Kovan_Stream.h"

template <typename Entity>
void Kovan_CreateFromRecord(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Entity(guid);
  if (entity != nullptr) entity->Read(record);
}
