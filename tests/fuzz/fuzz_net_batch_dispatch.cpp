// Message 124 batches as a host receives them from a client (the sender checks, then the
// received queue) and as this machine's engine dispatcher takes them (every member
// dispatched as a message for route 1, with the capsule set and a texture animation in
// place). The first byte is the wrapper's reliable bit and the sending machine.
#include <cstddef>
#include <cstdint>

#include "engine/anim/Kovan_Animation_UvAnimations.h"
#include "engine/net/Kovan_NetEngineDispatcher.h"
#include "engine/net/Kovan_NetLinks.h"
#include "engine/net/Kovan_NetMessaging.h"
#include "engine/net/Kovan_NetPackedHeader.h"
#include "engine/net/Kovan_NetSendQueue.h"
#include "engine/physics/queries/Kovan_CapsuleSet.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"

namespace {

bool TakeAll(Kovan_Message*) { return true; }

bool DispatchMember(const Kovan_MessageHeader& header, const uint8_t* payload, uint32_t payloadBytes,
                    void* context) {
  const int32_t sender = *static_cast<const int32_t*>(context);
  if (header.id == kKovanNetBatchMessage || payloadBytes != header.PayloadLength()) return false;
  Kovan_Message* message = Kovan_Message_Alloc(header.id, payloadBytes, header.senderType, nullptr);
  if (message == nullptr) return false;
  for (uint32_t i = 0; i < payloadBytes; ++i) message->m_pPayload[i] = payload[i];
  message->m_uDestination = kKovanRouteEngineDispatcher;
  message->m_uSource = header.source;
  message->m_fTime = header.time;
  message->m_iSenderMachine = sender;
  Kovan_Net_RunEngineDispatcher(message);
  Kovan_Message_Free(message);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    Kovan_NetMessaging_Install();
    Kovan_NetSessionSettings settings;  // the host: a client's messages arrive from slot 1
    settings.m_pfnServerHandler = TakeAll;
    settings.m_pfnClientCallback = TakeAll;
    settings.m_uCapacity = 8;
    settings.m_uMachineCount = 2;
    Kovan_Net_SessionStart(settings);
    const int32_t client = Kovan_Net_AddMachine(1);
    Kovan_Net_AddPlayerToMachine(Kovan_Net_NextGuid(true), client);
    Kovan_CapsuleSet::Create();
    Kovan_Animation_GetUvAnimations().Load("water");
    return true;
  }();
  (void)ready;
  if (size == 0) return 0;
  const bool reliable = (data[0] & 1) != 0;
  int32_t sender = (data[0] >> 1) % 3;  // this machine, the client, a slot nobody holds
  Kovan_MessageHeader wrapper;
  wrapper.id = kKovanNetBatchMessage;
  wrapper.length = static_cast<uint32_t>(size - 1) | (reliable ? kKovanNetReliableBit : 0);
  Kovan_Net_Session().DeliverMessage(wrapper, data + 1, sender);
  Kovan_Net_ReleaseReceivedQueue();
  Kovan_Net_WalkBatch(data + 1, size - 1, reliable, DispatchMember, &sender);
  return 0;
}
