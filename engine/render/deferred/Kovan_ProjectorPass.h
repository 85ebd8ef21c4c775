#pragma once
// How one projector of a run is drawn: skipped past its fade distance, else faded, and
// drawn in the pass and blend of its mode (a light, with or without a shadow mask of its
// own; a coloured projection; or a plain one by its blend kind, whose neutral colour
// leaves the unlit scene as it was). The device side draws what this chooses.
//
// Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

struct Kovan_Projector;

struct Kovan_ProjectorMode {
  int32_t m_iPass = 3;
  int32_t m_iBlendPreset = 1;
  uint32_t m_uNeutralColour = 0;  // 0xAARRGGBB
  // A light with a mask of its own: drawn into alpha first, darkened by its shadows and
  // then added weighted by that alpha.
  bool m_bOwnShadow = false;
  // The coloured projection multiplies: source factor destination colour, destination one.
  bool m_bMultiplies = false;
};
Kovan_ProjectorMode Kovan_ProjectorPass_ChooseMode(const Kovan_Projector& projector);

// False past fade start + fade range (compared squared, so a projector exactly there is
// drawn with fade 0); else the factor.
bool Kovan_ProjectorPass_DistanceFade(const Kovan_Projector& projector, const Kovan_Vector3& camera,
                                      float* fade);

// What the device draws for one projector (null: nothing).
using Kovan_ProjectorDeviceDraw = void (*)(Kovan_Projector& projector, const Kovan_ProjectorMode& mode,
                                           float fade, bool cameraInside);
void Kovan_ProjectorPass_SetDeviceDraw(Kovan_ProjectorDeviceDraw draw);

// The projector run's draw: fade, mode and the camera's side of the volume.
void Kovan_ProjectorPass_Draw(Kovan_Projector& projector);
