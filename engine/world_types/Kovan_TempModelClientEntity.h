#pragma once
// A temporary animated model: a client-only entity that plays one animation of a model
// once where it was spawned (an effect group's model), then fades out over a second and
// deletes itself. Only its render object is placed; the entity stays at the origin. A
// model without an animated instance, or without an animation, goes at its first frame
// update; an animation that never ends exactly (a looping one) keeps it opaque. It has
// no server side and no record. Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"
#include "engine/world/entity/Kovan_PlacedClientEntity.h"

// Only sorts the entity into the client update list and the renderable set.
inline constexpr uint16_t kKovanTypeTempModel = 89;
inline constexpr float kKovanTempModelFadeSeconds = 1.0f;

class Kovan_TempModelClientEntity : public Kovan_PlacedClientEntity {
 public:
  Kovan_TempModelClientEntity(uint32_t modelId, uint32_t animationId, const Kovan_Vector3& position,
                              const Kovan_Matrix33& orientation);
  ~Kovan_TempModelClientEntity() override;

  void FrameUpdate() override;
  void Render() override;

  Kovan_Render_ObjectInstance& GetObject() { return m_xObject; }
  float GetFadeTimer() const { return m_fFadeTimer; }

 private:
  Kovan_Render_ObjectInstance m_xObject;
  float m_fFadeTimer = kKovanTempModelFadeSeconds;
};
