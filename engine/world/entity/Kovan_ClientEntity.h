#pragma once
// Kovan_ClientEntity: what a machine keeps of an entity to draw, animate and interpolate.
// It shares the Kovan_Entity part as a virtual base (classes that combine several bases
// meet in one entity part), starts active with its state applied, registers in the
// client table and list, and joins the client update list when it wants FrameUpdate.
// A client built without a guid takes the pending client guid: the source of the
// message whose handling made it. Main thread only.

#include <cstdint>

#include "engine/world/entity/Kovan_Entity.h"

struct Kovan_Vector3;

class Kovan_ClientEntity : public virtual Kovan_Entity {
 public:
  Kovan_ClientEntity();
  explicit Kovan_ClientEntity(uint32_t guid);
  ~Kovan_ClientEntity() override;

  void Delete() override;
  void Activate() override;
  void Deactivate() override;

  virtual bool GetPosition(Kovan_Vector3* position) {
    (void)position;
    return false;
  }
  virtual bool IsPlaced() const { return true; }

  void StartUpdating();
  void StopUpdating();
  bool IsUpdating();
  bool RemembersUpdating() const { return (m_uRemembered & 1) != 0; }

 private:
  void Register();
  uint32_t m_uRemembered = 0;
};
