/*
 * Puts movie textures ahead of the renderer's streamed-texture lookup: the first Show swaps LookUp
 * into the service table and keeps the function it replaces, and the Hide that empties the map
 * puts that function back.
 */
#include "engine/gui/movie/Kovan_MovieSlots.h"

#include <map>

#include "engine/render/Kovan_PC_RenderServices.h"

namespace {

using TextureLookup = IDirect3DBaseTexture9* (*)(int32_t slot);

struct Slots {
  // Bare pointers without a reference taken: a texture must outlive its entry.
  std::map<int32_t, IDirect3DBaseTexture9*> shown;
  TextureLookup previous = nullptr;  // the lookup taken over
};

Slots& State() {
  static Slots slots;
  return slots;
}

IDirect3DBaseTexture9* LookUp(int32_t slot) {
  const auto found = State().shown.find(slot);
  if (found != State().shown.end()) return found->second;
  return State().previous != nullptr ? State().previous(slot) : nullptr;
}

}  // namespace

void Kovan_MovieSlots_Show(int32_t slot, IDirect3DBaseTexture9* texture) {
  if (slot < 0 || texture == nullptr) return;
  Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  // Without this test a second Show would store LookUp as its own predecessor, and a slot not in
  // the map would recurse without end.
  if (services.getStreamedTexture != LookUp) {
    State().previous = services.getStreamedTexture;
    services.getStreamedTexture = LookUp;
  }
  State().shown[slot] = texture;
}

void Kovan_MovieSlots_Hide(int32_t slot) {
  Slots& slots = State();
  // Only removing the last entry goes on to restore the lookup; hiding an unknown slot changes
  // nothing.
  if (slots.shown.erase(slot) == 0 || !slots.shown.empty()) return;
  Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  if (services.getStreamedTexture == LookUp) services.getStreamedTexture = slots.previous;
  slots.previous = nullptr;
}

IDirect3DBaseTexture9* Kovan_MovieSlots_ShownTexture(int32_t slot) {
  const auto found = State().shown.find(slot);
  return found != State().shown.end() ? found->second : nullptr;
}
