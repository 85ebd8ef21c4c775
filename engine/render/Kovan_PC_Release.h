#pragma once
// Releases a device object held by the renderer and forgets the pointer.

template <typename Object>
void Kovan_PC_Release(Object*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}
