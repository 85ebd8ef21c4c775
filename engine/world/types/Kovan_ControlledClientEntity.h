#pragma once
// The client-side bases of entity types that act on the client machines as well: the
// server entity relays start, stop, trigger and release to its client object as the same
// messages (3, 4, 5, 10, to route 2), and delete as 2.
//
// Kovan_ControlledClientEntity keeps whether the server side plays (is started) and turns
// the messages into OnStart, OnStop, OnTrigger, OnRelease and DeleteSelf. Its record is
// the server's startable record: version, the server record from version 3 (only
// peeked), the started word. Kovan_TriggerClientEntity adds the server's five trigger
// event ids (the trigger record: a version word, five ids, padding to a word), fired on
// the client only where the type says so (ShouldFireEvents), and the per-frame enter and
// leave test while playing.

#include <cstdint>

#include "engine/world/entity/Kovan_ClientEntity.h"
#include "engine/world/types/Kovan_TriggerEntity.h"

class Kovan_Stream;

class Kovan_ControlledClientEntity : public Kovan_ClientEntity {
 public:
  explicit Kovan_ControlledClientEntity(uint32_t guid);

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;

  virtual void OnStart() {}
  virtual void OnStop() {}
  virtual void OnTrigger() {}
  virtual void OnRelease() {}
  virtual void DeleteSelf() { Delete(); }

  bool IsPlaying() const { return m_bPlaying; }
  void SetPlaying(bool playing) { m_bPlaying = playing; }

 private:
  bool m_bPlaying = false;
};

class Kovan_TriggerClientEntity : public Kovan_ControlledClientEntity {
 public:
  explicit Kovan_TriggerClientEntity(uint32_t guid);

  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void OnStart() override;
  void OnStop() override;
  void OnTrigger() override;
  void OnRelease() override;
  void DeleteSelf() override;

  virtual bool EnterCheck() = 0;
  virtual bool LeaveCheck() { return false; }
  virtual void OnStarted() {}
  virtual bool ShouldFireEvents() const { return false; }

  uint16_t GetEventId(int32_t index) const { return m_auEventIds[index]; }

 protected:
  void FireEvent(int32_t index);

 private:
  uint16_t m_auEventIds[kKovanTriggerEventCount] = {kKovanEventNone, kKovanEventNone, kKovanEventNone,
                                                    kKovanEventNone, kKovanEventNone};
};
