#pragma once
// Placed projectors (engine type 67): a texture thrown into the scene from a place, which
// may swing or spin over time and follow another entity. The server entity keeps the
// record for enabling, disabling and saving; the client object, made from the same record
// on every machine, owns a projector of the lighting system while it is active and places
// it every frame.
//
// Record: version; from 7 the server entity record; the projector record of that version
// (0 to 6: the old form with its switches as words and degrees; 7 and 8: the current form,
// version 7 with a stray word before the flags that a word of 999 or in [1024, 0xFF030000)
// is taken for and dropped). Flag bits 0 and 1 are the projector's light and colour
// switches (its blend mode counts while both are clear), bit 2 orthographic, bit 3
// animated, bits 4 to 6 swing about x, y, z; bits 7 to 9 are stored only.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/render/deferred/Kovan_Projector.h"
#include "engine/world/entity/Kovan_ClientEntity.h"
#include "engine/world/entity/Kovan_ServerEntity.h"

inline constexpr uint16_t kKovanTypeProjector = 67;
inline constexpr uint32_t kKovanProjectorRecordVersion = 8;

inline constexpr uint32_t kKovanProjectorFlagLight = 1u << 0;
inline constexpr uint32_t kKovanProjectorFlagColoured = 1u << 1;
inline constexpr uint32_t kKovanProjectorFlagOrthographic = 1u << 2;
inline constexpr uint32_t kKovanProjectorFlagAnimated = 1u << 3;
inline constexpr uint32_t kKovanProjectorFlagSwingX = 1u << 4;

struct Kovan_ProjectorRecord {
  // False when the stream fails before the record ends.
  bool Read(Kovan_Stream& stream, uint32_t version);
  void Write(Kovan_Stream& stream) const;

  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  uint32_t m_uTexture = 0;
  uint32_t m_uSecondHash = 0;
  uint32_t m_uDetailTexture = 0;
  float m_fDetailScale = 4.0f;
  float m_fNear = 0.0f;
  float m_fFar = 25.0f;
  int32_t m_iBlendMode = 0;
  float m_fFieldOfView = 0.78539816f;
  float m_fOrthographicSize = 1.0f;
  float m_fAspect = 1.0f;
  float m_fViewDistance = 100.0f;
  float m_fViewFade = 10.0f;
  Kovan_Vector3 m_xAngularSpeeds;
  Kovan_Vector3 m_xAmplitudes;
  float m_fTimeOffset = 0.0f;
  float m_fIntensity = 1.0f;
  Kovan_Vector3 m_xColour{1.0f, 1.0f, 1.0f};
  uint32_t m_uAttachGuid = 999;
  uint32_t m_uAttachMarker = 0;
  Kovan_Vector3 m_xAttachOffset;
  uint32_t m_uFlags = 0x280;

 private:
  void ReadOld(Kovan_Stream& stream, uint32_t version);
  void ReadCurrent(Kovan_Stream& stream, uint32_t version);
};

class Kovan_ProjectorEntity : public Kovan_ServerEntity {
 public:
  explicit Kovan_ProjectorEntity(uint32_t guid);
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool SavesMemoryRecord() const override { return false; }
  bool IsSaveable() const override { return true; }
  const Kovan_ProjectorRecord& GetRecord() const { return m_xRecord; }
  bool IsRecordValid() const { return m_bRecordValid; }

 private:
  Kovan_ProjectorRecord m_xRecord;
  bool m_bRecordValid = false;
};

class Kovan_ProjectorClientEntity : public Kovan_ClientEntity {
 public:
  explicit Kovan_ProjectorClientEntity(uint32_t guid);
  ~Kovan_ProjectorClientEntity() override;

  void Delete() override;
  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  bool CanBeReplaced() const override { return true; }
  void Activate() override;
  void Deactivate() override;

  bool ReadLevelRecord(Kovan_Stream& stream);
  const Kovan_ProjectorRecord& GetRecord() const { return m_xRecord; }
  // Null while inactive or when the pool had no room.
  const Kovan_Projector* GetProjector() const { return m_pxProjector; }

 private:
  void Apply();
  void Destroy();
  void ReportTurn();

  Kovan_ProjectorRecord m_xRecord;
  Kovan_Projector* m_pxProjector = nullptr;
  // Where a turning projector first faced, for the one line that shows it turning.
  Kovan_Matrix33 m_xFirstOrientation;
  bool m_bFacing = false;
  bool m_bTurnReported = false;
};

void Kovan_ProjectorEntity_Create(uint32_t guid, Kovan_Stream& record);
void Kovan_ProjectorClientEntity_Create(uint32_t guid, Kovan_Stream& record);
void Kovan_Projector_RegisterTypes();
void Kovan_Projector_UnregisterTypes();
