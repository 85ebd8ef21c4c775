#pragma once
// The foliage's frame on the device: groups and instances culled against the render
// camera, each visible instance flagged drawn (so that the next update moves its spring)
// and given its level-of-detail parameter from its screen-scaled distance. Each one- and
// dual-sided mesh batch, then each billboard batch, is drawn instanced: one draw for all
// the set's instances whose model and parameter it holds (in runs of at most the
// capacity, 1000 at first and grown to the largest set's count), their tips bent by the
// spring's offset; a billboard vertex is spread from its placed position by its card
// corner along the camera's right and up vectors at the instance's scale, so the card
// faces the camera however it turns. Groups far enough away (by the set's imposter
// threshold) whose set has imposters and no model slots are drawn again in one go as
// imposter quads, through the views that face the camera, moved by the sway offsets the
// update writes; in a set with model slots each plant whose model has imposters is drawn
// by its own quad at the end of the range or in its first imposter batch's window. An
// instance whose set has no model slots takes model value 0 in every LOD. Main thread
// only, after the frame's foliage update.

#include <cstdint>

// Nothing while "Render.Enable.Botanicals" is off, the fade is 0 or no device or
// declaration exists.
void Kovan_Botanical_RenderFrame();
struct Kovan_BotanicalDraw {
  int32_t m_iGroups = 0;
  int32_t m_iInstances = 0;
  int32_t m_iBatches = 0;     // instances drawn by a mesh or billboard batch, counted per batch
  int32_t m_iBillboards = 0;  // of those, the billboard batches' instances
  int32_t m_iDraws = 0;       // instanced draws of the mesh and billboard batches
  int32_t m_iFarGroups = 0;   // groups drawn as imposter quads
  int32_t m_iImposterDraws = 0;
  int32_t m_iCapacity = 0;  // records an instanced draw takes, after the frame
};
const Kovan_BotanicalDraw& Kovan_Botanical_GetLastDraw();
// The screen scale k of the set tuning (bias, scale, range, threshold, reference tangent,
// reference width) through a camera of horizontal half-angle tangent `tangent` on a back
// buffer `width` pixels wide: distances times k are compared with the tuning's bias and range.
float Kovan_Botanical_ScreenScale(const float (&tuning)[6], float tangent, float width);
// The level-of-detail parameter of a point at `distance`: 0 near, 1 at and beyond the LOD range.
float Kovan_Botanical_LodParameter(const float (&tuning)[6], float distance, float tangent, float width);

// The buffers built (and rebuilt after each device reset) and the instance stream made.
void Kovan_Botanical_DeviceStart();
void Kovan_Botanical_DeviceStop();
