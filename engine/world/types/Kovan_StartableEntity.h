#pragma once
// Kovan_StartableEntity: the base of the level-logic types that level designers switch
// on and off with messages: 3 start, 4 stop, 5 trigger, 10 release, 2 delete (without
// telling the clients; 3 and 4 change only the started flag, never the enabled one).
// A started entity sits in the active list and so gets FrameUpdate; a stopped one does
// not. Saved, not networked; no startable entity is in the sliced update list.
//
// Level record: version (3), the server record when the version is above 2, a started
// word. Memory record: the same bytes; a memory reader also takes version 1 (nothing
// follows, started keeps its value) and any other version below 3 (started only).

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/entity/Kovan_ServerEntity.h"

inline constexpr uint16_t kKovanMsgTrigger = 5;
inline constexpr uint16_t kKovanMsgRelease = 10;
inline constexpr int32_t kKovanStartableRecordVersion = 3;

class Kovan_StartableEntity : public Kovan_ServerEntity {
 public:
  // Started, in the active list.
  explicit Kovan_StartableEntity(uint32_t guid);
  // From the startable memory record; in the active list only when started.
  Kovan_StartableEntity(uint32_t guid, Kovan_Stream& memory);

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsNetworked() const override { return false; }
  bool IsSaveable() const override { return true; }

  virtual void Start();
  virtual void Stop();
  virtual void Trigger() {}
  virtual void Release() {}
  virtual void OnDeleteMessage();

  bool IsStarted() const { return m_bStarted; }
  // Started flag and active-list membership together.
  void SetStarted(bool started);

 protected:
  // Deleted, or every entity is being destroyed: messages and updates are swallowed.
  bool IsGone() const;

 private:
  void ReadStartableMemory(Kovan_Stream& memory);

  bool m_bStarted = true;
};

// A startable entity with a place: its record is the startable record, a word (written
// 0, ignored), the position and the orientation (9 floats, row by row).
class Kovan_PlacedStartableEntity : public Kovan_StartableEntity {
 public:
  explicit Kovan_PlacedStartableEntity(uint32_t guid) : Kovan_StartableEntity(guid) {}

  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;

  const Kovan_Vector3& GetPosition() const { return m_xPosition; }
  const Kovan_Matrix33& GetOrientation() const { return m_xOrientation; }

 private:
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
};

// A level-logic type that is never sent as a memory record (its record exists only in
// the level's stream form).
template <typename Base>
class Kovan_WithoutMemoryRecord : public Base {
 public:
  using Base::Base;
  bool SavesMemoryRecord() const override { return false; }
  uint32_t GetWriteSize() const override { return 0; }
  void WriteToMemory(uint8_t* buffer, uint32_t size) const override {
    (void)buffer;
    (void)size;
  }
};
