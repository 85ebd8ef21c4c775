#pragma once
// Placed lights (engine type 71). The server entity keeps the record, copies the level's
// light messages (5 fade up, 10 fade down, 85 colour transition) to the client objects and
// saves its client object's state with its record. The client object, made from the same
// record on every machine, owns a light of the lighting system while it is active and
// drives it: a cycle on the clock or a fade, timed transitions, the colour curve, flicker
// and blink each frame, and turning and following an entity in the placement step the
// world frame runs for every client light (Kovan_LightClient_UpdateAllFollow), which also
// reaches a light that disabled itself for a missing followed entity, so that it finds
// the entity again.
//
// Kinds 0 (point) and 3 (directional) have a light of the lighting system, kinds 1
// (projector) and 2 (spot) a projector; record flag 9 adds a corona of the effects' pool,
// reached through the corona link the program installs. A light naming a shard effect
// places, colours and shows that effect's object while it is linked.
//
// Server record: version; from 11 the server entity record; the light record of that
// version; from 12 a bool and, when set, a light state. Messages 2 to 5, 10 and 85 are taken
// from this machine or, on a client, from the host; 85's payload is 28 bytes.

#include <cstdint>
#include <vector>

#include "engine/world/entity/Kovan_ClientEntity.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "engine/world_types/Kovan_LightRecord.h"

inline constexpr uint16_t kKovanTypeLight = 71;
inline constexpr uint16_t kKovanMsgLightFadeUp = 5;
inline constexpr uint16_t kKovanMsgLightFadeDown = 10;
inline constexpr uint16_t kKovanMsgLightTransition = 85;
inline constexpr uint32_t kKovanLightTransitionBytes = 28;

// Transition mask bits of message 85.
inline constexpr uint32_t kKovanLightTransitionColour = 1u << 0;
inline constexpr uint32_t kKovanLightTransitionRadius = 1u << 1;
inline constexpr uint32_t kKovanLightTransitionIntensity = 1u << 2;
inline constexpr uint32_t kKovanLightTransitionEnable = 1u << 3;
inline constexpr uint32_t kKovanLightTransitionDisableAtEnd = 1u << 4;

struct Kovan_ShardObject;
struct Kovan_Projector;

// What a light sets of its corona; -1 handles are left alone.
struct Kovan_LightCoronaLink {
  int32_t (*Create)();  // -1 when the pool is full
  void (*Release)(int32_t handle);
  void (*SetPosition)(int32_t handle, const Kovan_Vector3& position);
  void (*SetSize)(int32_t handle, float size);
  void (*SetTexture)(int32_t handle, int32_t texture);
  void (*SetNoDistanceCull)(int32_t handle, bool on);
  void (*SetCellTest)(int32_t handle, bool on);
  void (*SetDepthPull)(int32_t handle, float pull);
  void (*SetColour)(int32_t handle, float red, float green, float blue);
};

void Kovan_LightClient_SetCoronaLink(const Kovan_LightCoronaLink* link);
const Kovan_LightCoronaLink* Kovan_LightClient_GetCoronaLink();

class Kovan_LightEntity : public Kovan_ServerEntity {
 public:
  explicit Kovan_LightEntity(uint32_t guid);
  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool SavesMemoryRecord() const override { return false; }
  bool IsSaveable() const override { return true; }
  const Kovan_LightRecord& GetRecord() const { return m_xRecord; }
  bool IsRecordValid() const { return m_bRecordValid; }
  // For lights other objects own and place (the game's lamps).
  void SetRecord(const Kovan_LightRecord& record);

 private:
  Kovan_LightRecord m_xRecord;
  bool m_bRecordValid = false;
};

class Kovan_LightClientEntity : public Kovan_ClientEntity {
 public:
  explicit Kovan_LightClientEntity(uint32_t guid);
  ~Kovan_LightClientEntity() override;

  void Delete() override;
  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  bool CanBeReplaced() const override { return true; }
  void Activate() override;
  void Deactivate() override;

  // The level record: false when it is malformed (the light then stays disabled).
  bool ReadLevelRecord(Kovan_Stream& stream);
  void ApplyState(const Kovan_LightState& state);
  // A whole new record, as the level record would give it (the state's values restart).
  void ApplySettings(const Kovan_LightRecord& record);
  void SetPlacement(const Kovan_Vector3& position, const Kovan_Matrix33& orientation);
  // The placement step, once a frame.
  void UpdateFollow();
  // The projector's and then the light's debug shapes, as the renderer draws them, seen
  // from `camera`; nothing while the light owns neither.
  void DebugDraw(const Kovan_Vector3& camera) const;

  const Kovan_LightRecord& GetRecord() const { return m_xRecord; }
  const Kovan_LightState& GetState() const { return m_xState; }
  // Null while the light is inactive, of the other family, or the pool had no room.
  const Kovan_Light* GetLight() const { return m_pxLight; }
  const Kovan_Projector* GetProjector() const { return m_pxProjector; }
  int32_t GetCorona() const { return m_iCorona; }

 private:
  void ApplyRecord();
  void Apply();
  void PlaceBox();
  void ApplyKind();
  void ApplyLightKind();
  void ApplyProjectorKind();
  void UpdateCorona();
  void ReleaseCorona();
  void PlaceProjector();
  void ApplyColour();
  void Follow();
  bool FollowAttachment();
  void PlaceLight();
  void LinkShardEffect();
  Kovan_ShardObject* LinkedShardObject() const;
  float CyclePosition(float frameTime);
  void StepTransition(float clock);
  void Blink(float clock);
  void StartTransition(const uint8_t* payload);
  void SendToSelf(uint16_t id);
  void DestroyLight();
  void DestroyProjector();

  Kovan_LightRecord m_xRecord;
  Kovan_LightState m_xState;
  Kovan_Light* m_pxLight = nullptr;
  Kovan_Projector* m_pxProjector = nullptr;
  int32_t m_iCorona = -1;
  uint32_t m_uLinkedShardGuid = kKovanGuidNone;
};

// Where an entity a light or projector follows is: its client model when this machine has
// one, else its physics entity; false when neither is alive.
bool Kovan_PlacedEffect_FindFollowed(uint32_t guid, Kovan_Vector3* position, Kovan_Matrix33* orientation);
// Places what follows `guid`: `position` and `orientation` come in as its own (local) place.
// With a marker named that the followed model has, the marker's world transform is applied
// to them; otherwise it stands at the offset in the followed entity's frame, turned as that
// entity is. False, leaving both alone, when the followed entity is not alive.
bool Kovan_PlacedEffect_PlaceAttached(uint32_t guid, uint32_t marker, const Kovan_Vector3& offset,
                                      Kovan_Vector3* position, Kovan_Matrix33* orientation);

// The light record as a message payload: its written form, whole. The reader takes it
// only when the payload holds the record exactly.
bool Kovan_LightRecord_WritePayload(const Kovan_LightRecord& record, std::vector<uint8_t>* payload);
bool Kovan_LightRecord_ReadPayload(const uint8_t* payload, uint32_t length, Kovan_LightRecord* record);

void Kovan_LightEntity_Create(uint32_t guid, Kovan_Stream& record);
void Kovan_LightClientEntity_Create(uint32_t guid, Kovan_Stream& record);
Kovan_LightClientEntity* Kovan_LightClient_Find(uint32_t guid);
// Every client light's placement step, once a frame after the entities' frame step.
void Kovan_LightClient_UpdateAllFollow();
// Every client light's debug shapes, seen from the current render camera.
void Kovan_LightClient_DebugDrawAll();
int32_t Kovan_LightClient_Count();
void Kovan_Light_RegisterTypes();
void Kovan_Light_UnregisterTypes();
