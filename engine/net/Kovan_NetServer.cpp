#include "engine/net/Kovan_NetServer.h"

#include "engine/core/stream/Kovan_LittleEndian.h"

namespace {

constexpr int32_t kThisMachine = 0;

Kovan_Net_ServerLink g_server;
bool g_lastActed = false;

bool HandleAreaImpulse(const Kovan_MessageHeader& header, const uint8_t* payload, int32_t machine) {
  // Only the host's own event system sends area impulses; one from a client would
  // push the whole world on its say.
  if (machine != kThisMachine || payload == nullptr || header.PayloadLength() < kKovanNetAreaImpulseBytes)
    return false;
  if (g_server.AreaImpulse != nullptr)
    g_server.AreaImpulse(Kovan_LoadLittleEndian32(payload + 4), header.source,
                         Kovan_LoadLittleEndian32(payload + 8));
  return true;
}

bool HandleCutsceneSkipped(const Kovan_MessageHeader& header, const uint8_t* payload, int32_t machine) {
  // The notice speaks for one of the sending machine's own players, never for none.
  if (header.source == kKovanNetNone || g_server.FindPlayerMachine == nullptr ||
      g_server.FindPlayerMachine(header.source) != machine)
    return false;
  return g_server.SendCopy != nullptr && g_server.SendCopy(header, payload, kKovanNetRouteOtherMachines);
}

}  // namespace

void Kovan_Net_InstallServerLink(const Kovan_Net_ServerLink& link) { g_server = link; }

bool Kovan_Net_ServerHandleEngine(const Kovan_MessageHeader& header, const uint8_t* payload,
                                  int32_t machine) {
  switch (header.id) {
    case kKovanNetAreaImpulseMessage:
      g_lastActed = HandleAreaImpulse(header, payload, machine);
      return true;
    case kKovanNetCutsceneSkippedMessage:
      g_lastActed = HandleCutsceneSkipped(header, payload, machine);
      return true;
    default:
      // The platform's server message hook takes nothing on this platform.
      return false;
  }
}

bool Kovan_Net_ServerLastActed() { return g_lastActed; }
