#pragma once
// The lifecycle trace: the program's spine records the name of every start-up, frame
// and shutdown step it calls, so that the order can be checked by tests and, with the
// environment variable KOVAN_TRACE_LIFECYCLE set, watched on standard error (one
// "lifecycle: <step>" line each). A step repeated back to back, such as the frame hook,
// is recorded once.

#include <string>
#include <vector>

void Kovan_App_TraceStep(const char* step);
// Records the step, then calls it.
template <typename Function>
void Kovan_App_CallTraced(const char* step, Function function) {
  Kovan_App_TraceStep(step);
  function();
}
const std::vector<std::string>& Kovan_App_GetTrace();
void Kovan_App_ClearTrace();
