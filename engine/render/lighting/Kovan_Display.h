#pragma once
// The whole screen in the 2D coordinate space: with several display heads the union of
// their rectangles, else the back buffer. Text without a clip rectangle is laid out in it.

#include "engine/render/Kovan_PC_Device.h"

Kovan_PC_HeadRect Kovan_Display_GetTotalRect();
