#pragma once
// Objects of the input layer (pad list entries, bindings) live on the 16-byte aligned
// heap. These two helpers build and destroy them; a failed allocation gives null, which
// every caller treats as "nothing made".

#include <new>
#include <utility>

#include "engine/core/Kovan_Memory.h"

template <typename T, typename... Args>
T* Kovan_Input_New(Args&&... args) {
  void* block = Kovan_AlignedAlloc16(sizeof(T));
  return block != nullptr ? new (block) T(std::forward<Args>(args)...) : nullptr;
}

// Runs the (virtual) destructor, then frees the block; null does nothing.
template <typename T>
void Kovan_Input_Delete(T* object) {
  if (object == nullptr) return;
  object->~T();
  Kovan_AlignedFree16(object);
}
