// The audio's engine messages as the program's engine dispatcher hands them on: mixer
// presets (40, 90, 91), music (107), the dialogue manager's (74, 75, 80, 153, 173, 174)
// and the ambience regions' flags (167), over the sample's sounds, dialogue, mixer and
// music, on a host with one client machine. The first byte is the sending machine (this
// one, the client, a slot nobody holds); then a list of messages, each an index into the
// audio ids, a 32-bit source guid, a 16-bit length and that many bytes (cut at the end of
// the input). Each input then runs a few audio frames and the level's audio is reset.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "engine/audio/Kovan_Mixer.h"
#include "engine/audio/dialogue/Kovan_DialogueManager.h"
#include "engine/audio/music/Kovan_Music.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetEngineDispatcher.h"
#include "engine/net/Kovan_NetMessaging.h"
#include "engine/program/Kovan_EngineServices.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "tests/fuzz/support/Kovan_FuzzAudio.h"

namespace {

constexpr uint16_t kAudioIds[] = {40, 90, 91, 107, 167, 74, 75, 80, 153, 173, 174};
constexpr size_t kEntryHeader = 7;

// The sample's sounds and level mix loaded once, on a host with one client machine.
bool StartOnce() {
  if (!Kovan_FuzzAudio_LoadSample()) return false;
  Kovan_NetMessaging_Install();
  Kovan_EngineServices_Install();
  Kovan_NetSessionSettings settings;  // the host: the client's messages arrive from slot 1
  settings.m_pfnServerHandler = [](Kovan_Message*) { return true; };
  settings.m_pfnClientCallback = [](Kovan_Message*) { return true; };
  settings.m_uCapacity = 8;
  settings.m_uMachineCount = 2;
  Kovan_Net_SessionStart(settings);
  const int32_t client = Kovan_Net_AddMachine(1);
  Kovan_Net_AddPlayerToMachine(Kovan_Net_NextGuid(true), client);
  return true;
}

void Dispatch(uint16_t id, uint32_t source, int32_t sender, const uint8_t* payload, uint32_t length) {
  Kovan_Message* message = Kovan_Message_Alloc(id, length, 0, nullptr);
  if (message == nullptr) return;
  for (uint32_t i = 0; i < length; ++i) message->m_pPayload[i] = payload[i];
  message->m_uDestination = kKovanRouteEngineDispatcher;
  message->m_uSource = source;
  message->m_iSenderMachine = sender;
  Kovan_Net_RunEngineDispatcher(message);
  Kovan_Message_Free(message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = StartOnce();
  if (!ready || size == 0) return 0;
  const int32_t sender = data[0] % 3;
  for (size_t at = 1; at + kEntryHeader <= size;) {
    const uint16_t id = kAudioIds[data[at] % std::size(kAudioIds)];
    const uint32_t source = Kovan_LoadLittleEndian32(data + at + 1);
    const size_t length =
        std::min<size_t>(static_cast<size_t>(data[at + 5] | data[at + 6] << 8), size - at - kEntryHeader);
    Dispatch(id, source, sender, data + at + kEntryHeader, static_cast<uint32_t>(length));
    at += kEntryHeader + length;
  }
  Kovan_FuzzAudio_RunFrames(3);
  Kovan_Dialogue_StopAll();
  Kovan_Music_StopAll();
  Kovan_Mixer_Reset();
  return 0;
}
