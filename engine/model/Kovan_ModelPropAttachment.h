#pragma once
// Kovan_Animation_PropAttachment: an attachment that ties a physics prop (by its id in
// the prop table) to a place on an animated model. Its query follows the prop: a prop
// gone from the table marks the attachment detached and leaves the stored position as
// it was; otherwise the position becomes the attachment's world position and the answer
// is whether the prop still has its physics body.

#include <cstdint>

#include "engine/anim/Kovan_Animation_Attachment.h"

class Kovan_Animation_PropAttachment : public Kovan_Animation_Attachment {
 public:
  explicit Kovan_Animation_PropAttachment(uint32_t propId, float value = 0.0f) : m_uPropId(propId), m_fValue(value) {}

  bool QueryProp();

  uint32_t GetPropId() const { return m_uPropId; }
  float GetValue() const { return m_fValue; }
  const Kovan_Vector3& GetPropPosition() const { return m_xPosition; }
  bool IsDetached() const { return m_bDetached; }

 private:
  uint32_t m_uPropId;
  float m_fValue;
  Kovan_Vector3 m_xPosition;
  bool m_bDetached = false;
};
