#pragma once
// The light pass's volumes on the device: the four sphere meshes (the light pass's
// tessellations of the unit sphere, enlarged to enclose it, one triangle strip each, in
// managed vertex buffers made on first use and released at shutdown), the culling and depth
// test by which a volume covers the pixels whose scene point may lie inside it, and the
// drawing of a light's volume with the current pixel shader.
//
// Main thread only.

#include <cstdint>

#include "platform/gfx/Kovan_D3D9Device.h"

struct Kovan_PhotonVolume;

// Culling off and depth test always first; then with the camera inside the volume the far
// side is kept where the scene lies in front of it (depth test greater), outside it the near
// side where the scene lies behind it (less-or-equal). The volumes wind clockwise seen from
// inside on this device's screen (the world's y grows downwards), so the far side is kept by
// culling counter-clockwise and the near side by culling clockwise.
void Kovan_PC_SetLightVolumeCulling(const Kovan_PhotonVolume& volume);

// After the volumes, the tests the scene's objects are drawn with: their back faces (wound
// clockwise on screen) culled, depth test on with less-or-equal.
void Kovan_LightVolumes_RestoreSceneTests();

// Sphere mesh 0..3 and its vertex count; false (nothing handed out) for another index or
// without a device or buffer. The caller releases the buffer.
bool Kovan_PC_GetLightVolumeMesh(int32_t index, IDirect3DVertexBuffer9** buffer, int32_t* count);
void Kovan_LightVolumes_Release();

// Vertex registers c0..c3: the camera's world-to-clip matrix (rows); c4 the mesh's placement
// (position, scale: a sphere mesh is of unit size about the origin, a cube's or box's corners
// are in the world, placed by (0, 0, 0, 1)), which a pass sending "g_xMeshScaleAndPos" gives
// and which is otherwise the volume's own. The routine hands the pixel its clip position
// (x, y, w) in texture coordinate set 0.
inline constexpr unsigned kKovanLightVolumeMatrixRegister = 0;
inline constexpr unsigned kKovanLightVolumePlacementRegister = 4;

// Draws the volume (a sphere mesh by its placement; a cube or box as 12 triangles of its
// corners) through the volume's vertex routine in the current camera's
// view, with the culling above. The vertex shader, declaration, culling and depth test are
// put back.
void Kovan_LightVolumes_Draw(IDirect3DDevice9* device, const Kovan_PhotonVolume& volume);
