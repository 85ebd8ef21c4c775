/*
 * Keeps the step names in one function-local vector, made on first use and shared by the recorder,
 * the getter and the clear.
 */
#include "engine/program/Kovan_AppTrace.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::vector<std::string>& Trace() {
  static std::vector<std::string> trace;
  return trace;
}

bool EchoesToStandardError() {
  static const bool echo = std::getenv("KOVAN_TRACE_LIFECYCLE") != nullptr;
  return echo;
}

}  // namespace

void Kovan_App_TraceStep(const char* step) {
  if (step == nullptr) return;
  std::vector<std::string>& trace = Trace();
  // Compares with the newest entry alone: A, A, B, A is stored as A, B, A.
  if (!trace.empty() && trace.back() == step) return;
  trace.emplace_back(step);
  if (EchoesToStandardError()) std::fprintf(stderr, "lifecycle: %s\n", step);
}

const std::vector<std::string>& Kovan_App_GetTrace() { return Trace(); }

void Kovan_App_ClearTrace() { Trace().clear(); }
