/*
 * Holds the two process-wide pointers through which cutscene code reaches its services and the
 * game's hooks, and the base operations that do real work. Both pointers start at static defaults
 * and return to them on null, so the getters dereference without a check.
 */
#include "engine/cutscene/Kovan_CutsceneServices.h"

#include <sched.h>
#include <time.h>

#include "engine/world/message/Kovan_MessageRouting.h"

namespace {

Kovan_CutsceneServices g_xBaseServices;
Kovan_CutsceneServices* g_pxServices = &g_xBaseServices;
const Kovan_CutsceneGameHooks kNoHooks;
const Kovan_CutsceneGameHooks* g_pxHooks = &kNoHooks;

}  // namespace

double Kovan_CutsceneServices::MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void Kovan_CutsceneServices::YieldThread() { sched_yield(); }

void Kovan_CutsceneServices::SendMessage(Kovan_Message* message) { Kovan_Message_Send(message, true, true); }

// The pointer is borrowed: an installed object must be replaced before it is destroyed.
void Kovan_Cutscene_SetServices(Kovan_CutsceneServices* services) {
  g_pxServices = services != nullptr ? services : &g_xBaseServices;
}

Kovan_CutsceneServices& Kovan_Cutscene_Services() { return *g_pxServices; }

void Kovan_Cutscene_SetGameHooks(const Kovan_CutsceneGameHooks* hooks) { g_pxHooks = hooks != nullptr ? hooks : &kNoHooks; }

const Kovan_CutsceneGameHooks& Kovan_Cutscene_GameHooks() { return *g_pxHooks; }
