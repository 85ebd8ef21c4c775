/*
 * Turns pool losses into at most one stderr line per kind and frame, and keeps each line for
 * reading back.
 */
#include "engine/physics/world/Kovan_Physics_PoolLog.h"

#include <cstdio>

namespace {

bool g_abLoggedThisFrame[kKovanPoolKindCount] = {};
// Grows by up to ten lines a frame, one per kind, until Kovan_Physics_PoolLog_Clear; a new frame
// leaves it alone.
std::vector<std::string> g_xLines;

// Indexed by the enum value, so the order must follow Kovan_Physics_PoolKind and a kind must lie
// below kKovanPoolKindCount.
constexpr const char* kPoolNames[kKovanPoolKindCount] = {
    "rigid bodies",     "step pool",      "static grid",     "moving grid",    "contacts",
    "contact clusters", "solver scratch", "contact records", "impact reports", "body list"};

}  // namespace

const char* Kovan_Physics_PoolLog_Name(Kovan_Physics_PoolKind kind) { return kPoolNames[kind]; }

void Kovan_Physics_PoolLog_Loss(Kovan_Physics_PoolKind kind) {
  if (g_abLoggedThisFrame[kind]) return;
  g_abLoggedThisFrame[kind] = true;
  std::string line = "Physics: pool \"";
  line += kPoolNames[kind];
  line += "\" is full; records are dropped";
  std::fprintf(stderr, "%s\n", line.c_str());
  g_xLines.push_back(line);
}

void Kovan_Physics_PoolLog_NewFrame() {
  for (bool& logged : g_abLoggedThisFrame) logged = false;
}

const std::vector<std::string>& Kovan_Physics_PoolLog_Lines() { return g_xLines; }

void Kovan_Physics_PoolLog_Clear() {
  g_xLines.clear();
  Kovan_Physics_PoolLog_NewFrame();
}
