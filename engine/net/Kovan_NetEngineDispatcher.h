#pragma once
// The engine message dispatcher: messages with destination 1 are for this machine's
// engine rather than for an entity. Remote machines send them so that a server event
// takes effect everywhere (a full-screen effect, a mixer preset, music, beams, decals,
// collision effects, the teleport fade, capsule switches, the player guid). The
// dispatcher looks at the id, calls the service that owns it, and hands every id it does
// not know to the game's client callback.
//
// The services above the network library install their entries from above; a missing
// entry still takes its message (logged once per id), so nothing falls through to the
// game by accident. Payload lengths are checked before a service sees the message.
// Main thread only.

#include <cstdint>

struct Kovan_Message;

struct Kovan_NetEngineServices {
  // 33 (values 1.0, 0.0) and 39 (the carried values): the full-screen effect on every
  // active effect list.
  void (*StartFullScreenEffectAll)(uint32_t effectHash, float strength, float fade);
  // 40, 90, 91: a mixer preset applied, queued or unqueued with a fade time.
  void (*ApplyMixerPreset)(uint32_t presetHash, float fadeSeconds);
  void (*QueueMixerPreset)(uint32_t presetHash, float fadeSeconds);
  void (*UnqueueMixerPreset)(uint32_t presetHash, float fadeSeconds);
  // 74, 75, 80, 153, 173, 174: the music system's own messages.
  void (*HandleMusicMessage)(const Kovan_Message* message);
  // 107: the registered music track with the key.
  void (*QueueMusicTrack)(uint32_t musicKey);
  // 139, 160, 176: records their services read themselves.
  void (*SpawnBeam)(const uint8_t* record, uint32_t bytes);
  void (*TeleportFade)(const uint8_t* record, uint32_t bytes);
  // 175 from the host, with its time stamp; an empty payload is a message too.
  void (*ReceiveCollisionEffects)(const Kovan_Message* message);
  void (*PlaceDecal)(const uint8_t* record, uint32_t bytes);
  // 152: every playing cutscene skipped.
  void (*SkipAllCutscenes)();
  // 167: the streamed-ambience region's flags under the mask.
  void (*SetAmbienceRegionFlags)(uint32_t mask, uint32_t bits, uint32_t regionId);
  // Asked before the client callback for ids without a service; answers false.
  bool (*HandleOtherEngineMessage)(Kovan_Message* message);
};

// Installed by the layers that own the services; null clears every entry.
void Kovan_Net_SetEngineServices(const Kovan_NetEngineServices* services);

// True when a service took the message. The game's message filter is asked first; ids
// 33..177 with a service go to it; others go to the client callback given at session
// start (false without one).
bool Kovan_Net_RunEngineDispatcher(Kovan_Message* message);
