#pragma once
// Type 70: a label at a point of the world with a title and up to eight lines, and
// optionally a model, for level designers. The server entity decides whether it is started and whether the player is
// near it, and sends the clients its 452-byte record (message 123) and its display flags
// (122, every sliced pass); the client object decides each frame whether this machine's
// camera sees it and queues its texts in Kovan_InfoLabel_Queue at the screen position of
// the point 0.5 below it, the title on line -2 and line i on line i. The camera, the
// level's ray test and the player's place live above this library: the program installs
// Kovan_InfoLabelViewLink; without it no label is seen.
//
// Level record (version 15): trigger record, version, duration, red, green, blue, position,
// orientation (9 floats), title and 8 lines (padded texts), model id, animation id, radius,
// label flags. Versions 10 to 13 carry two words for label bits 1 and 0 after the colour,
// no animation id before 13 and no label flags: a word for bit 2 from 11, an ignored word
// in 12; below 15 bit 4 follows the animation id. Other versions read nothing further.

#include <cstdint>
#include <string>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/entity/Kovan_PlacedClientEntity.h"
#include "engine/world/types/Kovan_TriggerEntity.h"

inline constexpr uint16_t kKovanTypeInfoLabel = 70;
inline constexpr int32_t kKovanInfoLabelVersion = 15;
inline constexpr uint32_t kKovanInfoLabelLines = 8;
inline constexpr uint32_t kKovanInfoLabelTextBytes = 41;
inline constexpr uint32_t kKovanInfoLabelRecordSize = 452;
inline constexpr uint32_t kKovanInfoLabelFlagsSize = 4;
inline constexpr float kKovanInfoLabelLookDistance = 40.0f;
inline constexpr int32_t kKovanInfoLabelTitleLine = -2;

// Label flags (the level's).
inline constexpr uint32_t kKovanLabelRadiusTest = 1u << 0;
inline constexpr uint32_t kKovanLabelAlwaysTitle = 1u << 1;
inline constexpr uint32_t kKovanLabelLookAtTest = 1u << 2;
inline constexpr uint32_t kKovanLabelSightTest = 1u << 3;
inline constexpr uint32_t kKovanLabelAnimated = 1u << 4;
// Display flags (the clients').
inline constexpr uint32_t kKovanLabelShowRadiusTest = 1u << 0;
inline constexpr uint32_t kKovanLabelShowAlwaysTitle = 1u << 2;
inline constexpr uint32_t kKovanLabelShowLookAtTest = 1u << 3;
inline constexpr uint32_t kKovanLabelShowSightTest = 1u << 4;
inline constexpr uint32_t kKovanLabelShowStarted = 1u << 5;
inline constexpr uint32_t kKovanLabelShowAnimated = 1u << 6;

// The payload of message 123: model and animation ids, place, radius, duration (0 or less
// unlimited), colour (0 to 255), display flags, the title and the lines (40 characters and a
// terminator each), three zero bytes.
struct Kovan_InfoLabelRecord {
  uint32_t m_uModelId = 0;
  uint32_t m_uAnimationId = 0;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  float m_fRadius = 5.0f;
  float m_fDuration = -1.0f;
  float m_afColour[3] = {255.0f, 255.0f, 255.0f};
  uint32_t m_uDisplayFlags = 0;
  char m_szTitle[kKovanInfoLabelTextBytes] = {};
  char m_aszLines[kKovanInfoLabelLines][kKovanInfoLabelTextBytes] = {};
};
void Kovan_InfoLabelRecord_Encode(const Kovan_InfoLabelRecord& record, uint8_t* payload);
// False unless the payload is exactly 452 bytes; every text gets its terminator.
bool Kovan_InfoLabelRecord_Decode(const uint8_t* payload, uint32_t length, Kovan_InfoLabelRecord* record);

// What a label sees of the machine's view and the level; the program installs it.
struct Kovan_InfoLabelViewLink {
  // The current camera's place and unit forward direction.
  bool (*GetCamera)(Kovan_Vector3* position, Kovan_Vector3* forward);
  // The point in pixels; false when it is not in front of the camera.
  bool (*ProjectToScreen)(const Kovan_Vector3& point, float* x, float* y);
  // The point is in the current views and no level geometry stands between it and the camera.
  bool (*IsInClearSight)(const Kovan_Vector3& point);
  // The place of the first local player's character; false without one.
  bool (*FindPlayerPosition)(Kovan_Vector3* position);
};
void Kovan_InfoLabel_SetViewLink(const Kovan_InfoLabelViewLink* link);
bool Kovan_InfoLabel_HasViewLink();

// A client label's model: a render object of the renderer, which sits above this library;
// the program installs the table. Without it a label shows its texts only.
struct Kovan_InfoLabelModelLink {
  void* (*Create)();  // null when none can be made
  void (*SetShape)(void* model, uint32_t shapeId);
  // Plays the animation of the model from the game time given, looping.
  void (*SetAnimation)(void* model, uint32_t modelId, uint32_t animationId, float startTime);
  void (*Place)(void* model, const Kovan_Vector3& position, const Kovan_Matrix33& orientation);
  void (*Draw)(void* model);
  void (*Destroy)(void* model);
};
void Kovan_InfoLabel_SetModelLink(const Kovan_InfoLabelModelLink* link);
bool Kovan_InfoLabel_HasModelLink();

class Kovan_InfoLabelEntity : public Kovan_WithoutMemoryRecord<Kovan_TriggerEntity> {
 public:
  explicit Kovan_InfoLabelEntity(uint32_t guid);
  ~Kovan_InfoLabelEntity() override;

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool RecreateOnEnable() const override { return true; }
  void SendToMachine(uint32_t playerGuid, bool reliable) override;
  void Update() override;
  void Start() override;
  void Stop() override;
  void Trigger() override;
  void Release() override;
  void OnDeleteMessage() override;
  bool EnterCheck() override { return (m_uState & kTriggered) != 0; }

  uint32_t GetLabelFlags() const { return m_uLabelFlags; }
  uint32_t GetLabelState() const { return m_uState; }
  const std::string& GetTitle() const { return m_sTitle; }
  const std::string& GetLine(uint32_t index) const { return m_asLines[index]; }
  // The record as the clients receive it, display flags computed.
  Kovan_InfoLabelRecord BuildRecord() const;
  uint32_t ComputeDisplayFlags() const;

 private:
  static constexpr uint32_t kPlayerNear = 1u << 0;
  static constexpr uint32_t kTriggered = 1u << 1;

  void ReadOldFields(Kovan_Stream& stream, int32_t version);
  void SendFlags(bool reliable);
  void FollowPlayer();

  std::string m_sTitle = "Title";
  std::string m_asLines[kKovanInfoLabelLines] = {"Text"};
  uint32_t m_uLabelFlags = kKovanLabelRadiusTest | kKovanLabelLookAtTest;
  uint32_t m_uState = 0;
  Kovan_InfoLabelRecord m_xRecord;
};

class Kovan_InfoLabelClientEntity : public Kovan_PlacedClientEntity {
 public:
  Kovan_InfoLabelClientEntity();
  ~Kovan_InfoLabelClientEntity() override;
  Kovan_InfoLabelClientEntity(const Kovan_InfoLabelClientEntity&) = delete;
  Kovan_InfoLabelClientEntity& operator=(const Kovan_InfoLabelClientEntity&) = delete;

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  // The model, while the label is shown and not hidden.
  void Render() override;

  const Kovan_InfoLabelRecord& GetRecord() const { return m_xRecord; }
  float GetVisibleTime() const { return m_fVisibleTime; }

 private:
  bool IsInView(const Kovan_Vector3& camera, const Kovan_Vector3& forward) const;
  void QueueTexts(bool lines, bool title) const;
  // The record's model (shape, or animated with display bit 6) at the record's place.
  void ApplyModel();

  Kovan_InfoLabelRecord m_xRecord;
  void* m_pModel = nullptr;
  float m_fVisibleTime = 0.0f;
  bool m_bWasVisible = false;
};

void Kovan_InfoLabelEntity_Create(uint32_t guid, Kovan_Stream& record);
// The client label of a message 123 from a type-70 server entity (the pending guid is the
// message's source); null for a payload that is not a label record.
Kovan_Entity* Kovan_InfoLabelClientEntity_CreateFromMessage(Kovan_Message* message);
// The client labels, from construction to destruction.
uint32_t Kovan_InfoLabel_ClientCount();
