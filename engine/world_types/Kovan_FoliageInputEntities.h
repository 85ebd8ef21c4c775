#pragma once
// Placed inputs of the foliage: engine type 65 an affector (a sphere bending the plants
// around it) and type 66 a wind source. Each entity owns one record of the foliage pools,
// built with the pool's defaults at construction and freed with the entity; the record's
// active bit follows the entity's own activation, so level logic switches the push with
// the enable and disable messages. Neither is networked: the foliage runs from the pools
// on the machine that placed them. The pools sit in the effects above this layer, which
// the program reaches through the link it installs; without it an entity holds no record.
//
// Affector record: version (above 2 nothing more is read), version 2 the server entity
// record, then the pool's affector record. Wind source record: version, above 1 the server
// entity record, up to 2 the pool's wind record. Both write version 2. With the pool full
// the entity keeps no record and reads none.

#include <cstdint>

#include "engine/world/entity/Kovan_ServerEntity.h"

inline constexpr uint16_t kKovanTypeFoliageAffector = 65;
inline constexpr uint16_t kKovanTypeWindSource = 66;

// One pool's operations on its records by handle (-1: none).
struct Kovan_FoliagePoolLink {
  int32_t (*Create)();  // -1 when the pool is full or absent
  void (*Free)(int32_t handle);
  // A stale or -1 handle is left alone by each of these; Read and Write then answer false.
  void (*SetActive)(int32_t handle, bool on);
  bool (*Read)(Kovan_Stream& stream, int32_t handle);
  bool (*Write)(Kovan_Stream& stream, int32_t handle);
};

struct Kovan_FoliageInputLink {
  Kovan_FoliagePoolLink m_xAffectors;
  Kovan_FoliagePoolLink m_xWindSources;
};

void Kovan_FoliageInputs_SetLink(const Kovan_FoliageInputLink* link);
const Kovan_FoliageInputLink* Kovan_FoliageInputs_GetLink();

// What the two entities share: the handle, its active bit and the table of their type.
class Kovan_FoliageInputEntity : public Kovan_ServerEntity {
 public:
  ~Kovan_FoliageInputEntity() override;
  void Activate() override;
  void Deactivate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void Update() override {}
  bool IsNetworked() const override { return false; }
  bool SavesMemoryRecord() const override { return false; }
  bool IsSaveable() const override { return true; }
  int32_t GetHandle() const { return m_iHandle; }

 protected:
  Kovan_FoliageInputEntity(uint32_t guid, uint16_t type);
  // Whether the version carries the server entity record, and the pool's record.
  virtual bool HasServerRecord(uint32_t version) const = 0;
  virtual bool HasPoolRecord(uint32_t version) const = 0;

 private:
  const Kovan_FoliagePoolLink* Pool() const;
  // A fresh record from the pool in place of the old one; whether the pool gave one.
  bool Reallocate();
  // The record's active bit set to the entity's activation.
  void SyncActiveBit();

  int32_t m_iHandle = -1;
  // The active bit last printed (-1: none yet): each change shows in the program's output.
  int32_t m_iShownActive = -1;
};

class Kovan_FoliageAffectorEntity final : public Kovan_FoliageInputEntity {
 public:
  explicit Kovan_FoliageAffectorEntity(uint32_t guid);

 private:
  bool HasServerRecord(uint32_t version) const override;
  bool HasPoolRecord(uint32_t version) const override;
};

class Kovan_WindSourceEntity final : public Kovan_FoliageInputEntity {
 public:
  explicit Kovan_WindSourceEntity(uint32_t guid);
  // Out of the active list once read.
  void Read(Kovan_Stream& stream) override;

 private:
  bool HasServerRecord(uint32_t version) const override;
  bool HasPoolRecord(uint32_t version) const override;
};

void Kovan_FoliageAffectorEntity_Create(uint32_t guid, Kovan_Stream& record);
void Kovan_WindSourceEntity_Create(uint32_t guid, Kovan_Stream& record);
// The live entities of each type by guid; null when none has it.
Kovan_FoliageInputEntity* Kovan_FoliageAffector_Find(uint32_t guid);
Kovan_FoliageInputEntity* Kovan_WindSource_Find(uint32_t guid);
void Kovan_FoliageInputs_Register();
void Kovan_FoliageInputs_Unregister();
