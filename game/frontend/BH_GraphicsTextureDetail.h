#pragma once
// The game's texture detail rule: textures in the folders the game names keep fewer
// mip levels at the lower texture detail settings. The renderer asks it for every DDS it
// loads (install with Kovan_Texture_SetDetailRule(BH_Graphics_GetTextureDetail)).

#include <cstdint>

#include "engine/render/Kovan_Texture.h"

void BH_Graphics_GetTextureDetail(Kovan_TextureDetail* out, const Kovan_String* name, uint32_t flags);

// The texture detail setting 0..3 (3 at start), the one the graphics options keep;
// values outside are held to the range.
void BH_Graphics_SetTextureDetailLevel(int32_t level);
int32_t BH_Graphics_GetTextureDetailLevel();
