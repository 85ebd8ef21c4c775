#pragma once
// The client entity of a physics prop (engine entity type 37): it keeps a copy of an
// animated model and the id of the prop made for it, runs the prop's frame work in the
// client update pass and writes one word to its stream. Its read always takes that
// word, prop or no prop, so that the stream stays in step with what was written.

#include <cstdint>
#include <memory>

#include "engine/world/entity/Kovan_PlacedClientEntity.h"

class Kovan_Animation_HierarchyInstance;

class Kovan_PhysicsPropClientEntity : public Kovan_PlacedClientEntity {
 public:
  explicit Kovan_PhysicsPropClientEntity(uint32_t guid);
  ~Kovan_PhysicsPropClientEntity() override;

  void FrameUpdate() override;
  void Write(Kovan_Stream& stream) const override;
  void Read(Kovan_Stream& stream) override;

  void SetPropId(uint32_t id) { m_uPropId = id; }
  uint32_t GetPropId() const { return m_uPropId; }
  void SetInstance(std::unique_ptr<Kovan_Animation_HierarchyInstance> instance);
  Kovan_Animation_HierarchyInstance* GetInstance() const { return m_pxInstance.get(); }

 private:
  uint32_t m_uPropId = 0;
  std::unique_ptr<Kovan_Animation_HierarchyInstance> m_pxInstance;
};

// The prop's client entity among the live client entities, or null.
Kovan_PhysicsPropClientEntity* Kovan_PhysicsPropClientEntity_FindForProp(uint32_t propId);
