#pragma once
// The foliage's frame on the device, as far as it goes today: groups and instances culled
// against the render camera, each visible instance flagged drawn (so that the next update
// moves its spring) and given its level-of-detail parameter from its screen-scaled
// distance, and the one- and dual-sided mesh batches, then the billboard batches, whose
// window holds that parameter drawn instance by instance, their tips bent by the spring's
// offset. A billboard vertex is spread from its placed position by its card corner along
// the camera's right and up vectors at the instance's scale, so the card faces the camera
// however it turns. Imposters and hardware instancing are still to come. An instance
// whose set has no model slots takes model value 0 in every LOD. Main thread only, after
// the frame's foliage update.

#include <cstdint>

// Nothing while "Render.Enable.Botanicals" is off, the fade is 0 or no device or
// declaration exists.
void Kovan_Botanical_RenderFrame();
struct Kovan_BotanicalDraw {
  int32_t m_iGroups = 0;
  int32_t m_iInstances = 0;
  int32_t m_iBatches = 0;
  int32_t m_iBillboards = 0;  // of the batches, those drawn as billboards
};
const Kovan_BotanicalDraw& Kovan_Botanical_GetLastDraw();
// The level-of-detail parameter of a point at `distance` for the set tuning (bias, scale,
// range, threshold, reference tangent, reference width) seen through a camera of
// horizontal half-angle tangent `tangent` on a back buffer `width` pixels wide: 0 near, 1
// at and beyond the LOD range.
float Kovan_Botanical_LodParameter(const float (&tuning)[6], float distance, float tangent, float width);

void Kovan_Botanical_DeviceStart();
void Kovan_Botanical_DeviceStop();
