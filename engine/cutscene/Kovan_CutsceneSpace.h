#pragma once
// Placement helpers shared by actors, cameras and attachments. Orientations are used
// with row vectors (a vector's image is v x M), as everywhere in the animation code.

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

class Kovan_Cutscene;

Kovan_Vector3 Kovan_Cutscene_Rotate(const Kovan_Matrix33& orientation, const Kovan_Vector3& v);
// The position where the model is placed: offset from the render camera with cutscene
// flag 0x4000, the position itself otherwise.
Kovan_Vector3 Kovan_Cutscene_ViewPosition(const Kovan_Cutscene& cutscene, const Kovan_Vector3& position);
