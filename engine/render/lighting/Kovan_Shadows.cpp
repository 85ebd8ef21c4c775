/*
 * Holds one process-wide flag, returned by reference for reading and writing.
 */
#include "engine/render/lighting/Kovan_Shadows.h"

bool& Kovan_Shadows_Enabled() {
  static bool s_bEnabled = true;
  return s_bEnabled;
}
