#pragma once
// A dialogue player slot: plays one dialogue event (its entries in sequence or one pick,
// nested events on child instances) or one line. Each playing line is an instance from
// a pool of 8 holding its voice, pre-delay, subtitle time, lip-sync slot and ducking; the
// slot steps it every frame, fades it out, and when it ends tells whoever asked for it
// (message 150). The two slots and the request rules are the dialogue manager's.
// Main thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/audio/dialogue/Kovan_Dialogue.h"
#include "engine/core/math/Kovan_Vector.h"

inline constexpr uint32_t kKovanDialogueNobody = 999;
inline constexpr int32_t kKovanDialogueInstanceCount = 8;
inline constexpr uint16_t kKovanDialogueMessageEnded = 150;

// One pair of a speaker list: the role (or word) a line names and the entity saying it.
struct Kovan_DialogueSpeaker {
  uint32_t m_uRole = 0;
  uint32_t m_uGuid = kKovanDialogueNobody;
};
using Kovan_DialogueSpeakerList = std::vector<Kovan_DialogueSpeaker>;

class Kovan_DialoguePlayer;

struct Kovan_DialogueInstance {
  Kovan_DialogueEvent* m_pxEvent = nullptr;  // null for a single line
  Kovan_DialoguePlayer* m_pxPlayer = nullptr;
  Kovan_DialogueLine* m_pxLine = nullptr;  // the current node when it is a line
  uint32_t m_uSpeaker = kKovanDialogueNobody;
  int32_t m_iLipSyncSlot = -1;
  bool m_bActive = false;
  float m_fTimer = 0.0f;  // the pre-delay left
  int32_t m_iEntry = 0;
  uint32_t m_uEndTrigger = 0;
  int32_t m_iVoice = -1;
  Kovan_DialogueInstance* m_pxChild = nullptr;
  float m_fDisplayLeft = 0.0f;
  float m_fVolume = 1.0f;
  bool m_bPositionLost = false;
  bool m_bDuckingQueued = false;
};

class Kovan_DialoguePlayer {
 public:
  void StartEvent(Kovan_DialogueEvent* event, const Kovan_DialogueSpeakerList* speakers, uint32_t speakerGuid,
                  const Kovan_Vector3* position, uint16_t selector, uint32_t requester, uint32_t requesterValue);
  void StartLine(Kovan_DialogueLine* line, uint32_t speakerGuid, uint32_t requester, uint32_t requesterValue,
                 uint8_t priority);
  // The frame's step: the fade, the instance; once it ends, the requester hears of it and
  // the slot resets.
  void Update();
  // Stops the instance and its children and puts every field back to its default.
  void Stop();
  void Reset() { Stop(); }
  // Seconds above 0 fade the current line out over them; otherwise Stop.
  void FadeOut(float seconds);
  void StopCurrentLine();
  void SetVolume(float volume);
  float GetVolume() const;
  void SetPosition(const Kovan_Vector3& position);
  const Kovan_DialogueLine* GetCurrentLine() const;

  // The speaker of a role: its pair's guid (999 when none); without a list the slot's speaker.
  uint32_t SpeakerOfRole(uint32_t role) const;
  bool HasExplicitPosition() const { return m_bPositionValid; }
  const Kovan_Vector3& ExplicitPosition() const { return m_xPosition; }

  bool m_bAutoRelease = true;
  bool m_bPlaying = false;
  std::optional<Kovan_DialogueSpeakerList> m_xSpeakers;
  uint32_t m_uSpeaker = kKovanDialogueNobody;
  uint16_t m_uSelector = 0xFFFF;
  uint8_t m_uPriority = 100;

 private:
  Kovan_DialogueInstance* m_pxInstance = nullptr;
  Kovan_Vector3 m_xPosition;
  bool m_bPositionValid = false;
  uint32_t m_uRequester = kKovanDialogueNobody;
  uint32_t m_uRequesterValue = 0;
  bool m_bFading = false;
  float m_fFadeStart = 0.0f;
  float m_fFadeDuration = 0.0f;
};

// The display time of a line's subtitle: its override, else 1/12 s a character but at
// least 1 s.
float Kovan_DialogueLine_DisplayTime(const Kovan_DialogueLine& line);
// Instances in use (tests).
int32_t Kovan_DialogueInstance_InUse();
// Where a speaker entity stands when the engine's own entities do not say (the cutscene
// actor bound to it); installed from above, null for none.
using Kovan_DialogueSpeakerPositionHook = bool (*)(uint32_t guid, Kovan_Vector3* position);
void Kovan_Dialogue_SetSpeakerPositionHook(Kovan_DialogueSpeakerPositionHook hook);

// The game's say around the lines it plays: asked before an event's first entry starts
// (false keeps the event silent) and told when a line has finished. Installed from above;
// null entries play every event and tell nobody.
struct Kovan_DialogueGameHooks {
  bool (*eventLineStarting)(const Kovan_DialogueEvent* event) = nullptr;
  void (*lineEnded)(const Kovan_DialogueLine& line) = nullptr;
};
void Kovan_Dialogue_SetGameHooks(const Kovan_DialogueGameHooks& hooks);
const Kovan_DialogueGameHooks& Kovan_Dialogue_GetGameHooks();
