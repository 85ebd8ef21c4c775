#pragma once
// Placed shard effects (engine type 75): a textured, coloured volume of the shard drawing,
// from two coloured layers, two textured layers and a third texture. The server entity
// keeps the record; a client object with the same guid, made from the same record on every
// machine, owns one shard object while it exists and copies the record into it. A client
// light naming the effect takes over the object's placement, colour and visibility: the
// effect is then followed and leaves its placement alone.
//
// The shard objects come from a fixed pool here; a full pool gives none and the client
// tries again each frame. Until the shard system draws its volumes from every value, a
// visible object is drawn as two crossed panels through its place (across its columns 0
// and 2, along column 1), half as wide as layer 0's A and half as high as layer 1's A, in
// layer 0's colour times its colour factors, with texture 0 (P its scale, Q its offset).
//
// Record (version 4 layout): position, orientation rows, a word, layer 0 {A, B, colour},
// layer 1 {A, B, colour}, textures 0 and 1 {name hash, padded name, P, Q}; from version 1
// values C and D; from version 4 values E and F; from version 2 texture 2 {hash, name},
// values G, H, I and colour 2.
// Server record: version, above 2 the server entity record, the record.

#include <cstdint>
#include <string>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/entity/Kovan_ClientEntity.h"
#include "engine/world/entity/Kovan_ServerEntity.h"

inline constexpr uint16_t kKovanTypeShardEffect = 75;
inline constexpr uint32_t kKovanShardEffectVersion = 4;
inline constexpr int32_t kKovanShardObjectCapacity = 64;

struct Kovan_ShardLayer {
  float m_fA = 0.0f;
  float m_fB = 0.0f;
  Kovan_Vector4 m_xColour;
};

struct Kovan_ShardTexture {
  uint32_t m_uHash = 0;
  std::string m_sName;
  float m_fP = 1.0f;  // texture 2 has none
  float m_fQ = 0.0f;
};

struct Kovan_ShardEffectRecord {
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  uint32_t m_uValue = 0;
  Kovan_ShardLayer m_axLayers[2] = {{1.0f, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
                                    {2.0f, 5.0f, {0.0f, 0.0f, 0.0f, 1.0f}}};
  Kovan_ShardTexture m_axTextures[3];
  float m_afValues[7] = {100.0f, 50.0f, 0.0f, 10.0f, 3.0f, 0.6f, 2.0f};  // C to I
  Kovan_Vector4 m_xColour2{1.0f, 1.0f, 1.0f, 1.0f};

  // False when the stream fails; the items past the version's end keep their defaults.
  bool Read(Kovan_Stream& stream, uint32_t version);
  void Write(Kovan_Stream& stream) const;
};

// What the shard drawing is to read of one placed effect.
struct Kovan_ShardObject {
  bool m_bInUse = false;
  bool m_bVisible = false;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  Kovan_ShardLayer m_axLayers[2];
  int32_t m_aiTextures[3] = {-1, -1, -1};
  float m_afTextureValues[2][2] = {};  // P, Q of textures 0 and 1
  float m_afValues[7] = {};
  Kovan_Vector4 m_xColour2;
  Kovan_Vector4 m_xColourFactors{1.0f, 1.0f, 1.0f, 1.0f};
};

// A cleared object from the pool, or null when it is full.
Kovan_ShardObject* Kovan_ShardObject_Create();
void Kovan_ShardObject_Free(Kovan_ShardObject* object);
int32_t Kovan_ShardObject_CountInUse();
// The colour a drawn object's panels take, as ARGB.
uint32_t Kovan_ShardObject_Colour(const Kovan_ShardObject& object);
// Every visible object of the pool, into the current view; the world's frame calls it.
void Kovan_ShardObject_RenderAll();

class Kovan_ShardEffectEntity : public Kovan_ServerEntity {
 public:
  explicit Kovan_ShardEffectEntity(uint32_t guid);
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool SavesMemoryRecord() const override { return false; }
  bool IsSaveable() const override { return true; }
  const Kovan_ShardEffectRecord& GetRecord() const { return m_xRecord; }

 private:
  Kovan_ShardEffectRecord m_xRecord;
};

class Kovan_ShardEffectClient : public Kovan_ClientEntity {
 public:
  explicit Kovan_ShardEffectClient(uint32_t guid);
  ~Kovan_ShardEffectClient() override;

  void Delete() override;
  // 2, 3 and 4 only from this machine or, on a client, from the host.
  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  bool CanBeReplaced() const override { return true; }
  void Activate() override;
  void Deactivate() override;

  // False when the record is malformed.
  bool ReadLevelRecord(Kovan_Stream& stream);
  void Apply(const Kovan_ShardEffectRecord& record);
  // Back in charge of its object (a light lets go of it): shown while active, colour
  // factors 1.
  void Refresh();
  void SetFollowed() { m_bFollowed = true; }
  bool IsFollowed() const { return m_bFollowed; }

  const Kovan_ShardEffectRecord& GetRecord() const { return m_xRecord; }
  // Null until the pool gives one.
  Kovan_ShardObject* GetObject() const { return m_pxObject; }

 private:
  void SetVisibleUnlessFollowed(bool visible);
  void FreeObject();

  Kovan_ShardEffectRecord m_xRecord;
  Kovan_ShardObject* m_pxObject = nullptr;
  bool m_bFollowed = false;
  bool m_bShownOnce = false;
};

void Kovan_ShardEffectEntity_Create(uint32_t guid, Kovan_Stream& record);
void Kovan_ShardEffectClient_Create(uint32_t guid, Kovan_Stream& record);
// The live client effect of the guid, or null.
Kovan_ShardEffectClient* Kovan_ShardEffect_FindClient(uint32_t guid);
void Kovan_ShardEffect_RegisterTypes();
void Kovan_ShardEffect_UnregisterTypes();
