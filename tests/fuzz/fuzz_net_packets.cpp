// Connection packets over arbitrary datagrams: the first byte chooses the sender (the
// connected peer, the host's client, or a stranger), the rest is the datagram, handed
// to the link as the socket would. Covers the system messages, F001 host replies and
// F002 connect requests on both paths.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/net/Kovan_NetDiscovery.h"
#include "engine/net/Kovan_NetLink.h"
#include "engine/net/Kovan_NetLinks.h"
#include "engine/net/Kovan_NetModule.h"

namespace {

// A link whose socket swallows everything it is given.
class QuietLink : public Kovan_NetLink {
 public:
  int GetLastError() const override { return 0; }
  bool Open(uint32_t, uint16_t*) override { return open_ = true; }
  void Close() override { open_ = false; }
  bool Poll() override { return true; }
  bool Send(const Kovan_NetSendRecord&) override { return true; }
  bool SetBroadcast(bool) override { return true; }
};

constexpr uint32_t kPeer = 0x0100007F;
constexpr uint32_t kStranger = 0x0200007F;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    Kovan_Time_Init();
    Kovan_Net_SessionLink session{};
    session.ExchangesMessages = [] { return true; };
    session.MachineCapacity = [] { return 4; };
    session.PlayerCapacity = [] { return 8; };
    Kovan_Net_InstallSessionLink(session);
    Kovan_Net_AllocateMachineStats(4);
    Kovan_Net_RenewChallenges();
    Kovan_Net_SetAnswerEnumeration(true);
    return true;
  }();
  (void)ready;
  if (size == 0) return 0;
  QuietLink link;
  link.AllocateConnections(4);
  link.SetAccepting(true);
  link.FindOrCreate(kPeer, 3658, true);
  Kovan_NetDiscovery_StartHostSearch(true);
  const uint8_t sender = data[0] % 3;
  const uint32_t address = sender == 2 ? kStranger : kPeer;
  const uint16_t port = sender == 1 ? 27015 : 3658;
  link.ReceiveDatagram(data + 1, size - 1, address, port);
  link.UpdateConnections();
  Kovan_NetDiscovery_StopHostSearch();
  return 0;
}
