#pragma once
// The composite's model: an animated hierarchy instance with an optional physics object.
// Both are made on the first Bind (a model whose hierarchy is not loaded tries again on
// the next). The physics object is kinematic for a moving element or one that walks by
// its animation's root motion; a replicated model (element flag bit 6) is dynamic on the
// machine that runs the server, which alone simulates it, and kinematic elsewhere, where
// it is moved to the transforms the server sends; any other model is static. Its shape
// is the hierarchy's collision model and its values the parent group's physics values.
//
// A model of render flag bit 26 takes the level's ambient light colour when it is made;
// one of element flag bits 9..11 is highlighted each update, by the parent's modulators
// for bits 9 (colour and the second value) and 10 (intensity), and not while hidden with
// bit 11.
//
// The model follows its dynamic physics object, or the transform it is given (moving its
// kinematic object along while the element moves). It draws in the entity's draw pass
// unless its render flags keep it out, and answers bounds, spheres and ray tests from the
// hierarchy instance.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/fx/Kovan_FXComposite_Element.h"

class Kovan_Animation_HierarchyInstance;
class Kovan_Physics_Object;

// Whether a model's physics object records its contacts and reports its impacts; both
// start off, and the game turns them on at boot when it has impact effects to show.
void Kovan_FXComposite_SetModelContactSwitches(bool recordContacts, bool reportImpacts);

class Kovan_FXComposite_ModelElement : public Kovan_FXComposite_Element {
 public:
  explicit Kovan_FXComposite_ModelElement(const Kovan_FXComposite_FlatDef* definition);
  // While rebuilding, a model that continues its animation leaves its time with its group.
  ~Kovan_FXComposite_ModelElement() override;
  Kovan_FXComposite_ModelElement(const Kovan_FXComposite_ModelElement&) = delete;
  Kovan_FXComposite_ModelElement& operator=(const Kovan_FXComposite_ModelElement&) = delete;

  void Bind(Kovan_FXComposite_Element* parent, Kovan_FXBuildCounts& counts) override;
  void Place(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) override;
  // Skipped while silent.
  void Follow(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) override;
  // The highlight: the definition's intensity, white, or from the parent's modulators.
  void Update() override;
  // Nothing while silent (element flag bit 5).
  void Draw(Kovan_ShadowCasterContext* shadowView) override;
  bool GetSphere(float* radius, Kovan_Vector3* centre) const override;
  bool GetBounds(Kovan_Bounds* box) override;
  bool RayTest(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& hit) override;
  Kovan_Animation_HierarchyInstance* GetModel() override { return m_pxModel.get(); }
  // Moving: a physics object becomes kinematic.
  void SetMoving() override;
  Kovan_FXComposite_Element* Query(int32_t bodyIndex) override;
  // On the machine that runs the server, a dynamic physics object takes the impulse at
  // the point; elsewhere the server's transforms move it.
  void Push(const Kovan_Vector3& impulse, const Kovan_Vector3& point);

  // A reference whose marker the model has hangs there: the model moves and draws its
  // target from then on.
  bool AttachChild(Kovan_FXComposite_ReferenceElement& child) override;
  void Forget(const Kovan_FXComposite_ReferenceElement& child);

  Kovan_Physics_Object* GetPhysics() const { return m_pxPhysics; }
  // A replicated body: simulated on the machine that runs the server, moved to the
  // server's transforms elsewhere; the model follows it on every machine.
  bool IsDynamic() const { return m_bDynamic; }
  // A hit on this model leaves its group's counter as it is (element flag bit 7).
  bool KeepsCounters() const;

 private:
  const Kovan_FXComposite_FlatDef& Def() const { return static_cast<const Kovan_FXComposite_FlatDef&>(*m_pxDefinition); }
  uint32_t ElementFlags() const;
  // Element flag bit 5: neither counted as drawn, followed, drawn nor hit by rays.
  bool IsSilent() const;
  uint32_t RenderFlags() const;
  void MakeModel();
  void TakeAmbientColour();
  void StartAnimation();
  void MakePhysics();
  void ApplyPhysicsValues();
  void ListPhysics(Kovan_FXBuildCounts& counts);
  void CountModel(Kovan_FXBuildCounts& counts) const;
  void MovePhysics(const Kovan_Vector3& position, const Kovan_Matrix33& orientation);
  void UpdateModel(const Kovan_Vector3& position, const Kovan_Matrix33& orientation);
  void MoveCarried(bool placing);
  // Whether an active view sees the box about the model's middle.
  bool IsSeenInCurrentViews();

  std::unique_ptr<Kovan_Animation_HierarchyInstance> m_pxModel;
  std::vector<Kovan_FXComposite_ReferenceElement*> m_apxCarried;
  Kovan_Physics_Object* m_pxPhysics = nullptr;
  uint32_t m_uVisibilityCell = 0;  // the visibility's cell cache for the draw's box
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation = Kovan_Matrix33::Identity();
  bool m_bDynamic = false;
  // The object was just placed from the entity's received transforms: the next Place
  // leaves it there.
  bool m_bPlacedFromList = false;
};
