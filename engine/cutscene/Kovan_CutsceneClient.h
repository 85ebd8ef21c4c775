#pragma once
// The client object of a cutscene entity (engine type 3) on every machine: made on
// demand when the first 131 or 132 arrives for its guid (through the client factories,
// Kovan_CutsceneClient_Create), it starts the named cutscene (131 from the start, 132
// at the time given, silently at the end with flag bit 1), sets its variant mask (134),
// selects a camera by name (84) and stops it (4). While it plays the client advances it
// each frame; when it has ended the client tells its server entity with message 4.
// Messages are taken from the host only. Main thread only.

#include <cstdint>

#include "engine/world/entity/Kovan_PlacedClientEntity.h"

class Kovan_Cutscene;
struct Kovan_CutscenePlayPayload;

class Kovan_CutsceneClient : public Kovan_PlacedClientEntity {
 public:
  // Takes the pending guid (the source of the message being handled).
  Kovan_CutsceneClient();
  ~Kovan_CutsceneClient() override;
  Kovan_CutsceneClient(const Kovan_CutsceneClient&) = delete;
  Kovan_CutsceneClient& operator=(const Kovan_CutsceneClient&) = delete;

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;

  // The cutscene of the last play message's name hash, null when none is loaded.
  Kovan_Cutscene* GetCutscene() const;
  bool IsPlaying() const { return m_bPlaying; }

 private:
  bool Play(const Kovan_CutscenePlayPayload& play, bool fromStart);
  void Stop();

  uint32_t m_uNameHash = 0;
  bool m_bPlaying = false;
};

// The client factory's entry for 131 and 132.
Kovan_Entity* Kovan_CutsceneClient_Create();
