#pragma once
// Engine type 33 places a particle effect: a template, a place, a spawn volume, an optional
// path and an optional repeat after a random delay. The server side only keeps the
// description and passes enable and disable on as copies of messages 3 and 4; the client
// side, made from the same level record on every machine, spawns, restarts and stops the
// live effect. The particle system sits above this library, so the client reaches it
// through Kovan_EffectEmitterLink, which the program installs; without it nothing spawns.
//
// Record (both sides read it, the server writes it): version; from 9 the server entity
// record (the client takes only its enabled and in-range bytes); from 10 the description
// record and the effect time (the server skips it). Versions 8 and 9 carry a 60-byte block
// instead (position, compressed orientation, template, both emission vectors, effect time,
// both delays, flags) followed by the spawn volume. Up to version 10 the enabled state comes
// from description flag bit 0.
//
// Description record: version 1, template, position, compressed orientation, emission
// vectors A and B, spawn volume, minimum and maximum delay, flags, then the path (flag bit 4).

#include <cstdint>
#include <memory>

#include "engine/core/curves/Kovan_Spline.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/entity/Kovan_ClientEntity.h"
#include "engine/world/entity/Kovan_ServerEntity.h"

inline constexpr uint16_t kKovanTypeEffectEmitter = 33;
inline constexpr uint32_t kKovanEmitterRecordVersion = 11;

// Description flag bits.
inline constexpr uint32_t kKovanEmitterEnabledAtStart = 1u << 0;
inline constexpr uint32_t kKovanEmitterIgnoreVisibility = 1u << 1;
inline constexpr uint32_t kKovanEmitterCameraRelative = 1u << 2;
inline constexpr uint32_t kKovanEmitterGroup4 = 1u << 3;
inline constexpr uint32_t kKovanEmitterFollowsPath = 1u << 4;

// The spawn volume in its stream form's fields (type 0: none; 1 box, 2 sphere, 3
// ellipsoid, with 6, 1 and 3 parameters); the link hands it to the particle system as is.
struct Kovan_EffectEmitterVolume {
  uint32_t m_uType = 0;
  uint32_t m_uFlags = 0;
  float m_afParameters[6] = {};

  // False for a type no reader knows or a stream that ends early.
  bool Read(Kovan_Stream& stream);
  void Write(Kovan_Stream& stream) const;
};

// What the emitter learns of a template.
struct Kovan_EffectEmitterTemplate {
  bool m_bLoops = false;
  float m_fDuration = 0.0f;
};

// The particle system's answers; the program installs them. A null entry spawns nothing
// and knows no template; an effect that is not alive answers state -1.
struct Kovan_EffectEmitterLink {
  uint32_t (*Spawn)(const Kovan_Vector3& position, const Kovan_Matrix33& orientation, uint32_t templateHash,
                    const Kovan_EffectEmitterVolume* volume, uint32_t sourceGuid);
  bool (*FindTemplate)(uint32_t templateHash, Kovan_EffectEmitterTemplate* found);
  // 0 running, 1 stopping, 2 held, -1 gone.
  int32_t (*GetState)(uint32_t handle);
  void (*Stop)(uint32_t handle, bool atOnce);
  void (*SetTransform)(uint32_t handle, const Kovan_Vector3& position, const Kovan_Matrix33& orientation);
  // Effect flags 0x20, 0x400 and 0x4000 from description bits 1 to 3.
  void (*ApplyFlags)(uint32_t handle, uint32_t descriptionFlags);
  // The emission vectors go in as the effect's plane; the path is followed when not null.
  void (*Prepare)(uint32_t handle, const Kovan_Vector3& a, const Kovan_Vector3& b, const Kovan_Spline* path);
  void (*JumpTo)(uint32_t handle, float fraction);
};
void Kovan_EffectEmitter_SetLink(const Kovan_EffectEmitterLink* link);

// What a placed client object (emitter, light, fog zone) takes of its messages: those made
// on this machine and, on a client, those from the host; the host refuses other machines'.
bool Kovan_PlacedClient_AcceptsSender(const Kovan_Message& message);
const Kovan_EffectEmitterLink* Kovan_EffectEmitter_GetLink();

struct Kovan_EffectEmitterDesc {
  Kovan_EffectEmitterDesc() = default;
  Kovan_EffectEmitterDesc(const Kovan_EffectEmitterDesc& other) { *this = other; }
  Kovan_EffectEmitterDesc& operator=(const Kovan_EffectEmitterDesc& other);

  // The place goes into the entity's; false when the stream fails or a part is malformed.
  bool Read(Kovan_Stream& stream, Kovan_Vector3& position, Kovan_Matrix33& orientation);
  void Write(Kovan_Stream& stream, const Kovan_Vector3& position, const Kovan_Matrix33& orientation) const;

  uint32_t m_uTemplate = 0;
  Kovan_Vector3 m_xEmissionA;
  Kovan_Vector3 m_xEmissionB;
  Kovan_EffectEmitterVolume m_xVolume;
  float m_fMinDelay = 0.0f;
  float m_fMaxDelay = 0.0f;
  std::unique_ptr<Kovan_Spline> m_pxPath;
  uint32_t m_uFlags = 0;
};

// What both sides read of the record.
struct Kovan_EffectEmitterRecord {
  uint32_t m_uVersion = 0;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  Kovan_EffectEmitterDesc m_xDesc;
  float m_fEffectTime = 0.0f;
  bool m_bEnabled = true;  // from the entity record, or description bit 0 up to version 10
  bool m_bInRange = true;
};
// Reads the record after its server entity part (which `readServerPart` consumes, or null
// to peek at it); false for an unknown version or a malformed record.
bool Kovan_EffectEmitterRecord_Read(Kovan_Stream& stream, Kovan_EffectEmitterRecord& record,
                                    Kovan_ServerEntity* serverPart);

class Kovan_EffectEmitterEntity : public Kovan_ServerEntity {
 public:
  explicit Kovan_EffectEmitterEntity(uint32_t guid);

  bool HandleMessage(Kovan_Message* message) override;
  void OnActivated() override;
  void OnDeactivating() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  uint32_t GetWriteSize() const override;
  void WriteToMemory(uint8_t* buffer, uint32_t size) const override;
  // The memory record holds the 60-byte block, not the description: only its server part
  // is read back.
  void ReadFromMemory(const uint8_t* buffer, uint32_t size) override;
  bool SavesMemoryRecord() const override { return false; }
  bool IsSaveable() const override { return true; }

  const Kovan_EffectEmitterDesc& GetDesc() const { return m_xDesc; }
  const Kovan_Vector3& GetPosition() const { return m_xPosition; }
  bool IsRecordValid() const { return m_bRecordValid; }

 private:
  void WriteMemoryRecord(Kovan_Stream& stream) const;

  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  Kovan_EffectEmitterDesc m_xDesc;
  bool m_bRecordValid = false;
};

class Kovan_EffectEmitterClient : public Kovan_ClientEntity {
 public:
  explicit Kovan_EffectEmitterClient(uint32_t guid);
  ~Kovan_EffectEmitterClient() override;

  void Delete() override;
  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void OnPlayStart() override;
  bool GetPosition(Kovan_Vector3* position) override;

  void Restart();
  void SetActive(bool on);
  void Stop(bool atOnce);
  // Cutscene actors move the emitter and its live effect.
  void SetTransform(const Kovan_Vector3& position, const Kovan_Matrix33& orientation);
  void SetIgnoreVisibility(bool on) { SetDescriptionFlag(kKovanEmitterIgnoreVisibility, on); }
  void SetCameraRelative(bool on) { SetDescriptionFlag(kKovanEmitterCameraRelative, on); }
  void SetGroup4(bool on) { SetDescriptionFlag(kKovanEmitterGroup4, on); }

  uint32_t GetHandle() const { return m_uHandle; }
  float GetEffectTime() const { return m_fEffectTime; }
  float GetRepeatTimer() const { return m_fRepeatTimer; }
  const Kovan_EffectEmitterDesc& GetDesc() const { return m_xDesc; }
  const Kovan_Vector3& GetPositionRef() const { return m_xPosition; }
  const Kovan_Matrix33& GetOrientationRef() const { return m_xOrientation; }

 protected:
  // The particle system's spawn with spawn flags 15 and the guid as the source.
  virtual uint32_t SpawnEffect(const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                               uint32_t templateHash, const Kovan_EffectEmitterVolume* volume);

 private:
  int32_t EffectState() const;
  bool IsEffectAlive() const { return EffectState() >= 0; }
  void SetDescriptionFlag(uint32_t bit, bool on);
  bool SkipsFinishedOneShot(const Kovan_EffectEmitterTemplate* found);
  void PrepareSpawnedEffect();
  void AfterSpawn(const Kovan_EffectEmitterTemplate* found);

  uint32_t m_uHandle = 0;
  Kovan_EffectEmitterDesc m_xDesc;
  float m_fEffectTime = 0.0f;
  float m_fRepeatTimer = 0.0f;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
};

void Kovan_EffectEmitterEntity_Create(uint32_t guid, Kovan_Stream& record);
void Kovan_EffectEmitterClient_Create(uint32_t guid, Kovan_Stream& record);
// The effect time of the type-33 client object with that guid; 0 when there is none.
float Kovan_EffectEmitterEntity_GetClientEffectTime(uint32_t guid);
// Registers both creators of type 33 (and removes them).
void Kovan_EffectEmitter_Register();
void Kovan_EffectEmitter_Unregister();
