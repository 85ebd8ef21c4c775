/*
 * Builds the shared state on first use, whichever caller comes first.
 */
#include "engine/app/console/Kovan_ConsoleState.h"

Kovan_ConsoleState& Kovan_Console_State() {
  static Kovan_ConsoleState state;
  return state;
}
