#pragma once
// Movies shown in texture slots: while a movie plays into a slot, the renderer's lookup of
// that slot's device texture answers the movie's texture; once the movie goes, the slot's
// own texture is back. The lookup is taken over through the renderer's service table
// (its streamed-copy entry, which the renderer asks first) and handed back when no slot
// shows a movie any more.

#include <cstdint>

#include "platform/gfx/Kovan_D3D9Device.h"

void Kovan_MovieSlots_Show(int32_t slot, IDirect3DBaseTexture9* texture);
void Kovan_MovieSlots_Hide(int32_t slot);
// The movie texture a slot shows, null when it shows its own.
IDirect3DBaseTexture9* Kovan_MovieSlots_ShownTexture(int32_t slot);
