#include "engine/program/Kovan_EngineServices.h"

#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/net/Kovan_NetEngineDispatcher.h"

namespace {

Kovan_NetEngineServices BuiltServices() {
  Kovan_NetEngineServices services{};
  services.SkipAllCutscenes = Kovan_CutsceneManager_SkipReceived;
  return services;
}

const Kovan_NetEngineServices kServices = BuiltServices();

}  // namespace

void Kovan_EngineServices_Install() { Kovan_Net_SetEngineServices(&kServices); }

void Kovan_EngineServices_Remove() { Kovan_Net_SetEngineServices(nullptr); }
