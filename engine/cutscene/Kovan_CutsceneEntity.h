#pragma once
// Engine type 3 places a cutscene in a level, so that trigger messages start (3), stop
// (4), seek (19), steer (22 and 23 set and clear variant bits, 84 selects a camera by
// name) and announce it (130). The server entity keeps the cutscene's name, play state,
// time and variant mask; a cutscene that plays on the server (PlaysOnServer) is played
// here, any other by the client object of the same guid on every machine (messages 131
// and 132 start it there, 134 sets its mask, 4 stops it; Kovan_CutsceneClient).
//
// Flags: 0x1 check autoplay on the next frame update (a cutscene with the autoplay
// bit plays by itself); 0x2 locked (3, 4 and 19 are ignored, the rest still passes);
// 0x4 kept for the record; 0x8 playing; 0x10 resume on the next frame update (a
// record saved while playing); 0x20 apply the end state instead of playing; 0x40
// tells the clients to start silently at the end (their flag bit 1).
//
// Record (version 7): version; from version 7 the server entity record; the name
// (padded text); from version 1 the flags (version 0 takes 0x1, version 1 keeps only
// bit 0, version 2 clears 0x4); from version 4 the time; from version 5 a mask word,
// taken from version 6 on (-1 before). Messages from other machines are refused except
// the client object's 4 (its cutscene ended there). Main thread only.

#include <cstdint>

#include "engine/core/text/Kovan_String.h"
#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/world/entity/Kovan_ServerEntity.h"

inline constexpr uint16_t kKovanTypeCutscene = 3;
inline constexpr uint32_t kKovanCutsceneEntityVersion = 7;
// The cutscene's own flag that lets its entity start it without a trigger.
inline constexpr uint32_t kKovanCutsceneAutoplay = kKovanCutsceneStartPosition;

inline constexpr uint32_t kKovanCutsceneEntityCheckAutoplay = 0x1;
inline constexpr uint32_t kKovanCutsceneEntityLocked = 0x2;
inline constexpr uint32_t kKovanCutsceneEntityKept = 0x4;
inline constexpr uint32_t kKovanCutsceneEntityPlaying = 0x8;
inline constexpr uint32_t kKovanCutsceneEntityResume = 0x10;
inline constexpr uint32_t kKovanCutsceneEntityEndState = 0x20;
inline constexpr uint32_t kKovanCutsceneEntitySetToEnd = 0x40;

inline constexpr uint16_t kKovanMsgCutscenePlay = 3;
inline constexpr uint16_t kKovanMsgCutsceneStop = 4;
inline constexpr uint16_t kKovanMsgCutsceneSeek = 19;
inline constexpr uint16_t kKovanMsgCutsceneSetVariant = 22;
inline constexpr uint16_t kKovanMsgCutsceneClearVariant = 23;
inline constexpr uint16_t kKovanMsgCutsceneSelectCamera = 84;
inline constexpr uint16_t kKovanMsgCutsceneAnnounce = 130;
inline constexpr uint16_t kKovanMsgCutsceneStartClient = 131;
inline constexpr uint16_t kKovanMsgCutscenePlayClient = 132;
inline constexpr uint16_t kKovanMsgCutsceneClientNote = 133;
inline constexpr uint16_t kKovanMsgCutsceneMask = 134;

// The 16 bytes of 131 and 132: name hash, time, mask, flags (bit 0 from autoplay, bit
// 1 set to end), three zero bytes.
struct Kovan_CutscenePlayPayload {
  uint32_t m_uNameHash = 0;
  float m_fTime = 0.0f;
  uint32_t m_uMask = 0xFFFFFFFFu;
  uint8_t m_uFlags = 0;
};
inline constexpr uint32_t kKovanCutscenePlayPayloadBytes = 16;
inline constexpr uint8_t kKovanCutscenePlayFromAutoplay = 0x1;
inline constexpr uint8_t kKovanCutscenePlaySetToEnd = 0x2;
void Kovan_CutscenePlayPayload_Write(const Kovan_CutscenePlayPayload& payload, uint8_t* out);
// False for a payload of another length.
bool Kovan_CutscenePlayPayload_Read(const uint8_t* in, uint32_t length, Kovan_CutscenePlayPayload* payload);
// The name of an 84: false unless it ends within the payload.
bool Kovan_CutsceneMessage_Name(const Kovan_Message& message, const char** name);

class Kovan_CutsceneEntity : public Kovan_ServerEntity {
 public:
  explicit Kovan_CutsceneEntity(uint32_t guid);
  ~Kovan_CutsceneEntity() override;

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool SavesMemoryRecord() const override { return false; }
  bool IsSaveable() const override { return true; }

  void Play(bool fromAutoplay, float time);
  // Brings play state and time up to date with the cutscene (before 3, 19 and writes).
  void Sync();

  Kovan_Cutscene* FindCutscene() const;
  const Kovan_String& GetName() const { return m_xName; }
  uint32_t GetCutsceneFlags() const { return m_uFlags; }
  void SetCutsceneFlags(uint32_t flags) { m_uFlags = flags; }
  int32_t GetActorMask() const { return m_iActorMask; }
  float GetTime() const { return m_fTime; }
  bool IsPlaying() const { return (m_uFlags & kKovanCutsceneEntityPlaying) != 0; }

 private:
  bool IsLocked() const { return (m_uFlags & kKovanCutsceneEntityLocked) != 0; }
  bool AcceptsSender(const Kovan_Message& message) const;
  void Stop();
  void ChangeVariant(const Kovan_Message& message);
  bool Announce();
  // False when no message could be had.
  bool SendToClient(uint16_t id, const uint8_t* payload, uint32_t length);
  // Whether the cutscene still plays, and its time, as this machine can know it.
  bool SyncedState(float* time) const;
  void SetPlaying(bool on);

  Kovan_String m_xName;
  uint32_t m_uFlags = kKovanCutsceneEntityCheckAutoplay;
  int32_t m_iActorMask = -1;
  float m_fTime = 0.0f;
};

void Kovan_CutsceneEntity_Create(uint32_t guid, Kovan_Stream& record);
// The first cutscene entity whose cutscene has this name, or null.
Kovan_CutsceneEntity* Kovan_CutsceneEntity_FindByName(const char* name);
