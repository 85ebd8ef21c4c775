#pragma once
// Fog zones (engine type 87): regions of the level, as volume shapes, inside which the
// zone's environment settings (a fog, a full-screen effect) are blended in over its fade
// times. The server entity keeps the zone for saving and passes enable and disable on; a
// client object with the same guid, made from the same level record on every machine,
// holds the copy that the environment blending reads each frame (through the zone link the
// program installs from the client list here).
//
// Zone record: version (0 to 2), fade-in, fade-out, rank, setting count n, n settings each
// led by its kind hash (an unknown kind reads nothing and leaves an empty entry), version 1
// an ignored word, version 2 the outer shape list, then the inner shape list. Fog setting:
// two version words (0 or 1), kind hash, word, fog settings record. Screen setting: three
// version words (0 or 1) around kind hash and word, then effect hash and weight.
//
// Server record: version (above 1 nothing more is read), server entity record, zone.
// Client record: version (not checked), server entity record (peeked), zone.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"
#include "engine/render/lighting/Kovan_Fog.h"
#include "engine/world/entity/Kovan_ClientEntity.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "engine/world_types/Kovan_VolumeShapeList.h"

inline constexpr uint16_t kKovanTypeFogZone = 87;
inline constexpr uint32_t kKovanFogZoneFogKind = 0xABAB24E5u;
inline constexpr uint32_t kKovanFogZoneScreenKind = 0xC9BB4ED6u;
inline constexpr uint32_t kKovanFogZoneVersion = 2;
inline constexpr uint32_t kKovanFogZoneDefaultRank = 5;

class Kovan_FogZoneSetting {
 public:
  explicit Kovan_FogZoneSetting(uint32_t kind) : m_uKind(kind) {}
  virtual ~Kovan_FogZoneSetting() = default;
  // After the kind hash: false when a version word is not 0 or 1 or the stream fails.
  virtual bool Read(Kovan_Stream& stream) = 0;
  virtual void Write(Kovan_Stream& stream) const = 0;
  uint32_t Kind() const { return m_uKind; }
  uint32_t m_uWord = 0;

 protected:
  bool ReadHeader(Kovan_Stream& stream);
  void WriteHeader(Kovan_Stream& stream) const;

 private:
  uint32_t m_uKind;
};

class Kovan_FogZoneFogSetting final : public Kovan_FogZoneSetting {
 public:
  Kovan_FogZoneFogSetting() : Kovan_FogZoneSetting(kKovanFogZoneFogKind) {}
  bool Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  Kovan_FogSettings m_xFog;
};

class Kovan_FogZoneScreenSetting final : public Kovan_FogZoneSetting {
 public:
  Kovan_FogZoneScreenSetting() : Kovan_FogZoneSetting(kKovanFogZoneScreenKind) {}
  bool Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  uint32_t m_uEffect = 0;  // a full-screen effect's name hash, 0: none
  float m_fWeight = 0.0f;
};

// A new setting of the kind; null for another kind or without memory.
std::unique_ptr<Kovan_FogZoneSetting> Kovan_FogZoneSetting_Create(uint32_t kind);

class Kovan_FogZone {
 public:
  Kovan_FogZone();
  // `bytesAvailable` bounds the counts; false for an unknown version, a count of settings
  // beyond the bytes, a setting that fails, or a shape list that does not read.
  bool Read(Kovan_Stream& stream, int64_t bytesAvailable, uint32_t ownerGuid);
  void Write(Kovan_Stream& stream) const;
  void Clear();

  // The graded weight inside the outer shapes: the largest shape weight up to 1, 0 when no
  // shape grades the point.
  float GetWeightAt(const Kovan_Vector3& point) const;
  bool IsInsideOuter(const Kovan_Vector3& point) const { return m_xOuter.ContainsPoint(point); }
  bool IsInsideInner(const Kovan_Vector3& point) const { return m_xInner.ContainsPoint(point); }

  int32_t GetSettingCount() const { return static_cast<int32_t>(m_apxSettings.size()); }
  // Null for an empty entry or an index out of range.
  const Kovan_FogZoneSetting* GetSetting(int32_t index) const;
  // A number no other zone of this run has: what a cache of the zone's settings is keyed by.
  uint64_t GetSerial() const { return m_uSerial; }

  float m_fFadeIn = 0.0f;
  float m_fFadeOut = 0.0f;
  uint32_t m_uRank = kKovanFogZoneDefaultRank;
  std::vector<std::unique_ptr<Kovan_FogZoneSetting>> m_apxSettings;
  Kovan_VolumeShapeList m_xOuter;
  Kovan_VolumeShapeList m_xInner;

 private:
  uint64_t m_uSerial;
};

class Kovan_FogZoneEntity : public Kovan_ServerEntity {
 public:
  explicit Kovan_FogZoneEntity(uint32_t guid);
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool SavesMemoryRecord() const override { return false; }
  bool IsSaveable() const override { return true; }
  const Kovan_FogZone& GetZone() const { return m_xZone; }
  bool IsRecordValid() const { return m_bRecordValid; }

 private:
  Kovan_FogZone m_xZone;
  bool m_bRecordValid = false;
};

class Kovan_FogZoneClient : public Kovan_ClientEntity {
 public:
  explicit Kovan_FogZoneClient(uint32_t guid);
  ~Kovan_FogZoneClient() override;
  // 2, 3 and 4 only from this machine or, on a client, from the host.
  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  const Kovan_FogZone& GetZone() const { return m_xZone; }

 private:
  Kovan_FogZone m_xZone;
};

void Kovan_FogZoneEntity_Create(uint32_t guid, Kovan_Stream& record);
void Kovan_FogZoneClient_Create(uint32_t guid, Kovan_Stream& record);
// The client zones in order of creation.
const std::vector<Kovan_FogZoneClient*>& Kovan_FogZone_GetClients();
Kovan_FogZoneClient* Kovan_FogZone_FindClient(uint32_t guid);
void Kovan_FogZone_Register();
void Kovan_FogZone_Unregister();
