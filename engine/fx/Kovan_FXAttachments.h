#pragma once
// The objects attached to each effect guid (bodies a composite effect carries or that
// hang on it), with one change counter for every list: an owner recounts its
// attachments only when the counter has moved since it last looked. Main thread only.

#include <cstdint>
#include <vector>

class Kovan_Physics_Object;

struct Kovan_FXAttachedObject {
  const Kovan_Physics_Object* m_pxBody = nullptr;
  // The element of the owner's tree the object is attached to.
  int32_t m_iPath = -1;
};

// Adds the object to the guid's list (once: attaching it again only moves it to the path).
void Kovan_FXAttachments_Attach(uint32_t guid, const Kovan_Physics_Object* body, int32_t path);
// False when the object was not attached to the guid.
bool Kovan_FXAttachments_Detach(uint32_t guid, const Kovan_Physics_Object* body);
// The guid's list; empty when nothing is attached.
const std::vector<Kovan_FXAttachedObject>& Kovan_FXAttachments_Of(uint32_t guid);
// Moves whenever any list changes.
uint32_t Kovan_FXAttachments_ChangeCount();
void Kovan_FXAttachments_Clear();
// Whether a body is still moving: neither fixed nor asleep, with a velocity or a last step.
bool Kovan_FXAttachments_IsMoving(const Kovan_Physics_Object* body);

// The composite flag: while it is set, composite effect entities sit in the sliced
// update list in countdown mode from their construction, a run-time effect announces
// itself unreliably, and a networked entity keeps its periodic updates. Off by default.
void Kovan_FXComposite_SetCountdownMode(bool on);
bool Kovan_FXComposite_IsCountdownMode();
