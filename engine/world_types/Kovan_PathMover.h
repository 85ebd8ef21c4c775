#pragma once
// Path movers (engine type 21): kinematic bodies that travel the level's timed paths
// from node to node: lifts, trains, doors that slide along a curve. A mover follows
// connected paths, stops at stop nodes (node flag bit 0) or at a node it was sent to,
// turns back or waits when something is in its way, fires the nodes' and the paths'
// events as it passes them, blocks the AI's route links while it stands at certain
// nodes, and tells its client object which start and stop sounds to play.
//
// Kovan_PathMover is that behaviour over a physics server entity that owns the body,
// so that the engine's own type-21 entity (Kovan_PathMoverEntity) and the game's
// object of the same type both carry it. Every mover is in the path mover table by its
// entity's guid.
//
// Record (version 4 written; 2 to 4 read, another version reads nothing more): version,
// mover flags (version 3: bit 0 is the entity's enabled flag, then cleared), position
// on the path, current path, target node, the body's shape mode, (3+) start sound, stop
// sound. A mover read while moving plays its start sound again.

#include <cstdint>
#include <new>
#include <vector>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world_types/Kovan_ModelClientEntity.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"

class Kovan_TimedPathEntity;
struct Kovan_Physics_RigidBody;

inline constexpr uint16_t kKovanTypePathMover = 21;
inline constexpr uint32_t kKovanPathMoverRecordVersion = 4;

// Mover flags.
inline constexpr uint32_t kKovanMoverEnabledAtStart = 0x1;
inline constexpr uint32_t kKovanMoverBackwards = 0x2;
inline constexpr uint32_t kKovanMoverBounce = 0x4;
inline constexpr uint32_t kKovanMoverWaitWhenBlocked = 0x8;
inline constexpr uint32_t kKovanMoverTestEnvironment = 0x10;
inline constexpr uint32_t kKovanMoverTestDynamic = 0x20;
inline constexpr uint32_t kKovanMoverTestKinematic = 0x40;
inline constexpr uint32_t kKovanMoverMoving = 0x80;
inline constexpr uint32_t kKovanMoverPassStops = 0x100;
inline constexpr uint32_t kKovanMoverStartSoundPending = 0x200;
inline constexpr uint32_t kKovanMoverStopSoundPending = 0x400;
inline constexpr uint32_t kKovanMoverBlocksRoutesAtNodes = 0x800;

// Node flag bits the mover reads.
inline constexpr uint32_t kKovanNodeStopsMovers = 0x1;
inline constexpr uint32_t kKovanNodeMoverBlocksRoutes = 0x2;

enum Kovan_PathMoverMessage : uint16_t {
  kKovanMsgMoverStart = 68,
  kKovanMsgMoverStop = 69,
  kKovanMsgMoverReverse = 70,
  kKovanMsgMoverOptions = 71,
  kKovanMsgMoverToNode = 82,
  kKovanMsgMoverSound = 166,
};

// Event-link conditions of the mover (arrived 11 and left 115 are the nodes').
inline constexpr uint16_t kKovanConditionMoverStarted = 116;
inline constexpr uint16_t kKovanConditionMoverStopped = 117;
inline constexpr uint16_t kKovanConditionMoverTurned = 118;

// Where a mover is: a path, the fraction along it and the direction of travel.
struct Kovan_PathPlace {
  uint32_t m_uPath = kKovanGuidNone;
  float m_fPosition = 0.0f;
  bool m_bBackwards = false;
};

// A stretch of one path travelled in a step, between two fractions.
struct Kovan_PathStretch {
  uint32_t m_uPath;
  float m_fFrom;
  float m_fTo;
};

struct Kovan_PathStep {
  Kovan_PathPlace m_xPlace;
  Kovan_Vector3 m_xPosition;
  Kovan_Quaternion m_xOrientation;
  bool m_bStop = false;
  uint32_t m_uLastNode = kKovanGuidNone;
  // In travel order.
  std::vector<Kovan_PathStretch> m_axStretches;
};

// Moves the place by `time` seconds along the connected timed paths: at a path's end,
// a stop node (unless `passStops`) or the target node stops it; else the next active
// path from that node continues the walk; without one, `bounce` turns it back on the
// same path with the time left, and anything else stops it. A missing path stops.
Kovan_PathStep Kovan_PathMover_StepAlongPaths(const Kovan_PathPlace& from, float time, bool bounce,
                                              uint32_t targetNode, bool passStops);
// The active timed path leaving the node in the direction of travel (forwards: one
// starting there; backwards: one ending there), the lowest guid first; null when none.
Kovan_TimedPathEntity* Kovan_PathMover_NextPath(uint32_t node, bool backwards);

// What the movers tell of their travel: the program prints it, tests record it.
enum class Kovan_PathMoverEvent { kLeft, kMarker, kArrived, kStarted, kStopped };
// `guid` is the node (left, arrived) or the path (marker, with the marker's index).
using Kovan_PathMoverReport = void (*)(uint32_t mover, Kovan_PathMoverEvent event, uint32_t guid,
                                       uint32_t index);
// Null stops the reports.
void Kovan_PathMover_SetReport(Kovan_PathMoverReport report);

class Kovan_PathMover {
 public:
  // The host owns the body (made here, kinematic) and lives as long as the mover.
  explicit Kovan_PathMover(Kovan_PhysicsServerEntity& host);
  virtual ~Kovan_PathMover();
  Kovan_PathMover(const Kovan_PathMover&) = delete;
  Kovan_PathMover& operator=(const Kovan_PathMover&) = delete;

  // False for a message that is not the mover's.
  bool HandleMessage(const Kovan_Message* message);
  void FrameUpdate();
  void Read(Kovan_Stream& stream);
  void Write(Kovan_Stream& stream) const;
  void PostLoad();
  // The network record (message 122) to the client object, then the pending sounds.
  void Update();

  void Start(bool on);
  void Stop();
  void SetBackwards(bool backwards);
  // Pairs of bits, the clearing bit of each pair winning.
  void SetOptions(uint32_t options);
  void MoveToNode(uint32_t node);
  void TeleportToNode(uint32_t node);
  void BlockRoutesHere(bool block);
  // Whether the other body is in the way of the own body at the new placement.
  virtual bool TestBodyCollision(const Kovan_Physics_RigidBody& other, const Kovan_Vector3& newPosition,
                                 const Kovan_Matrix33& newOrientation) const;

  uint32_t GetGuid() const { return m_rHost.GetGuid(); }
  bool IsDeleted() const { return m_rHost.IsDeleted(); }
  uint32_t GetMoverFlags() const { return m_uFlags; }
  void SetMoverFlags(uint32_t flags) { m_uFlags = flags; }
  bool IsMoving() const { return (m_uFlags & kKovanMoverMoving) != 0; }
  bool IsBackwards() const { return (m_uFlags & kKovanMoverBackwards) != 0; }
  Kovan_PathPlace GetPlace() const { return {m_uPath, m_fPosition, IsBackwards()}; }
  uint32_t GetTargetNode() const { return m_uTargetNode; }
  void SetSounds(uint32_t startSound, uint32_t stopSound) {
    m_uStartSound = startSound;
    m_uStopSound = stopSound;
  }
  // Stand on the path at the fraction (the body follows at the next frame).
  void SetPlace(uint32_t path, float position) {
    m_uPath = path;
    m_fPosition = position;
  }

 private:
  bool IsBlocked(const Kovan_PathStep& step) const;
  bool BodiesBlock(const Kovan_PathStep& step) const;
  void FireStretch(const Kovan_PathStretch& stretch) const;
  void EndMoving();
  void Report(Kovan_PathMoverEvent event, uint32_t guid, uint32_t index) const;
  bool FindRoute(uint32_t node, bool backwards) const;
  void SendSound(uint32_t sound) const;

  Kovan_PhysicsServerEntity& m_rHost;
  uint32_t m_uFlags = 0;
  float m_fPosition = 0.0f;
  uint32_t m_uPath = kKovanGuidNone;
  uint32_t m_uTargetNode = kKovanGuidNone;
  uint32_t m_uStartSound = 0;
  uint32_t m_uStopSound = 0;
};

Kovan_PathMover* Kovan_PathMover_Find(uint32_t guid);

// The engine's type-21 entity: a physics server entity carrying a mover. Its record is
// the mover's, then the physics entity's.
class Kovan_PathMoverEntity : public virtual Kovan_ServerEntity, public Kovan_PhysicsServerEntity {
 public:
  explicit Kovan_PathMoverEntity(uint32_t guid = kKovanGuidNone);

  void OnDelete() override;
  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void PostLoad() override;
  void Update() override { m_xMover.Update(); }
  uint32_t GetWriteSize() const override;
  void WriteToMemory(uint8_t* buffer, uint32_t size) const override;
  void ReadFromMemory(const uint8_t* buffer, uint32_t size) override;

  Kovan_PathMover& GetMover() { return m_xMover; }

 private:
  Kovan_PathMover m_xMover;
};

void Kovan_PathMoverEntity_Create(uint32_t guid, Kovan_Stream& record);

// How the client objects reach the sound events (the audio engine sits above the
// world types); every entry may be null.
struct Kovan_PathMoverSoundLink {
  // Plays the event at the position from the source; the handle becomes the instance
  // to keep or -1. False when no event has that name.
  bool (*Play)(uint32_t eventHash, const Kovan_Vector3& position, uint32_t sourceGuid, int32_t* handle);
  void (*Stop)(int32_t* handle);
  void (*SetPosition)(int32_t handle, const Kovan_Vector3& position);
};
// Null removes the link.
void Kovan_PathMover_SetSoundLink(const Kovan_PathMoverSoundLink* link);
const Kovan_PathMoverSoundLink* Kovan_PathMover_GetSoundLink();

// The sound a mover's client object plays (message 166), kept at the object.
class Kovan_PathMoverSound {
 public:
  ~Kovan_PathMoverSound() { Stop(); }
  // Message 166: the event of the payload's name at the position.
  void Play(const Kovan_Message* message, const Kovan_Vector3& position, uint32_t sourceGuid);
  void Follow(const Kovan_Vector3& position) const;
  void Stop();
  int32_t GetHandle() const { return m_iHandle; }

 private:
  int32_t m_iHandle = -1;
};

// What every type-21 client object does with the mover's messages: 122 applies the
// record to the model, 166 plays the sound at it; false for any other message.
bool Kovan_PathMoverClient_HandleMessage(Kovan_ModelClientEntity& client, Kovan_PathMoverSound& sound,
                                         Kovan_Message* message);

// The engine's client object of type 21: the model applies message 122 and plays the
// mover's sounds where it is.
class Kovan_PathMoverClient : public Kovan_ModelClientEntity {
 public:
  Kovan_PathMoverClient();

  bool HandleMessage(Kovan_Message* message) override;
  void Render() override;

 private:
  Kovan_PathMoverSound m_xSound;
};

// A client object of the class, made with the pending guid, given a message 122 from a
// type-21 source; null for another message.
template <typename Client>
Kovan_Entity* Kovan_PathMoverClient_Make(Kovan_Message* message) {
  if (message->m_uId != kKovanMsgNetRecord || message->m_uSourceType != kKovanTypePathMover) return nullptr;
  Client* client = new (std::nothrow) Client();
  if (client != nullptr) client->HandleMessage(message);
  return client;
}
// The engine's own client object of a record.
inline Kovan_Entity* Kovan_PathMoverClient_CreateFromRecord(Kovan_Message* message) {
  return Kovan_PathMoverClient_Make<Kovan_PathMoverClient>(message);
}
