#pragma once
// The engine's own tool images that the sample content carries besides its fonts: the
// round blob shadow.

#include <cstdint>

#include "tools/textures/Kovan_TextureWriter.h"

// A 64 x 64 disc, dark grey at its centre fading to white at its rim (the shadow is
// drawn by multiplying).
Kovan_TextureImage Kovan_ToolImages_BlobShadow();
