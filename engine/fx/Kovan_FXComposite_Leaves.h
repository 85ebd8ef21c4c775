#pragma once
// The composite leaves that own objects of other systems: a reference (the instance of
// the definition it names, placed at its offset), a particle effect, a corona (coloured
// by its group's modulators) and a sound event instance. Each makes its object on the first Place and moves it on later ones.

#include <cstdint>

#include "engine/fx/Kovan_FXComposite_Element.h"

class Kovan_FXComposite_ModelElement;

class Kovan_FXComposite_ReferenceElement : public Kovan_FXComposite_Element {
 public:
  explicit Kovan_FXComposite_ReferenceElement(const Kovan_FXComposite_ReferenceDef* definition);
  ~Kovan_FXComposite_ReferenceElement() override;
  Kovan_FXComposite_ReferenceElement(const Kovan_FXComposite_ReferenceElement&) = delete;
  Kovan_FXComposite_ReferenceElement& operator=(const Kovan_FXComposite_ReferenceElement&) = delete;

  void SetParameters(const Kovan_FxParamList& list) override;
  void SetVisible(bool visible) override;
  void SetValue(float value) override;
  void Place(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) override;
  void Follow(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) override;
  void Update() override;
  void Draw(Kovan_ShadowCasterContext* shadowView) override;
  bool GetSphere(float* radius, Kovan_Vector3* centre) const override;
  bool GetBounds(Kovan_Bounds* box) override;
  bool RayTest(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& hit) override;
  void SetMoving() override;
  Kovan_FXComposite_Element* Query(int32_t bodyIndex) override;
  void Bind(Kovan_FXComposite_Element* parent, Kovan_FXBuildCounts& counts) override;
  Kovan_FXComposite_Element* Resolve() override;
  Kovan_FXComposite_Element* FindByPath(int32_t path) override;
  void CollectLeafKinds(std::vector<uint32_t>* kinds) const override;
  // Passed to the target, unless this reference hangs at a marker itself.
  bool AttachChild(Kovan_FXComposite_ReferenceElement& child) override;

  // The marker of a model of the group this reference hangs at (0: none).
  uint32_t MarkerHash() const;
  // Set by the model that carries the reference at its marker; null when it hangs nowhere.
  void SetCarrier(Kovan_FXComposite_ModelElement* carrier) { m_pxCarrier = carrier; }
  Kovan_FXComposite_ModelElement* GetCarrier() const { return m_pxCarrier; }
  // The carrier moves the target to its marker's transform (and the offset), and draws it.
  void MoveWithCarrier(const Kovan_Vector3& marker, const Kovan_Matrix33& rotation, bool placing);
  void DrawWithCarrier(Kovan_ShadowCasterContext* shadowView);

 private:
  void LeaveCarrier();
  // With its flag (and no marker) the reference follows the physics object of its
  // group's replicated model: its target moves with it.
  bool FollowsGroupsModel() const;
  // The transform of the target: the offset taken through the given one, or through the
  // followed model's.
  void Offset(const Kovan_Vector3& position, const Kovan_Matrix33& orientation, Kovan_Vector3* at,
              Kovan_Matrix33* turned) const;

  Kovan_FXComposite_Element* m_pxTarget;
  Kovan_FXComposite_ModelElement* m_pxCarrier = nullptr;
};

class Kovan_FXComposite_ParticlesElement : public Kovan_FXComposite_Element {
 public:
  explicit Kovan_FXComposite_ParticlesElement(const Kovan_FXComposite_ParticlesDef* definition);
  ~Kovan_FXComposite_ParticlesElement() override;
  Kovan_FXComposite_ParticlesElement(const Kovan_FXComposite_ParticlesElement&) = delete;
  Kovan_FXComposite_ParticlesElement& operator=(const Kovan_FXComposite_ParticlesElement&) = delete;

  void Place(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) override;
  // Once the effect has died: a pending delay counts down by the particles' frame time and
  // starts it again; with respawn delays the next delay is drawn; otherwise the handle
  // may be forgotten (particle flag bit 1) so that the next Place starts it.
  void Follow(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) override;
  void Bind(Kovan_FXComposite_Element* parent, Kovan_FXBuildCounts& counts) override;
  uint32_t GetHandle() const { return m_uHandle; }
  float GetDelay() const { return m_fDelay; }

 private:
  const Kovan_FXComposite_ParticlesDef& Def() const {
    return static_cast<const Kovan_FXComposite_ParticlesDef&>(*m_pxDefinition);
  }
  bool IsAlive() const;
  void Start(const Kovan_Vector3& at, const Kovan_Matrix33& orientation);

  uint32_t m_uHandle = 0;
  float m_fDelay;
  bool m_bSilent;
};

class Kovan_FXComposite_CoronaElement : public Kovan_FXComposite_Element {
 public:
  explicit Kovan_FXComposite_CoronaElement(const Kovan_FXComposite_FlatDef* definition);
  ~Kovan_FXComposite_CoronaElement() override;
  Kovan_FXComposite_CoronaElement(const Kovan_FXComposite_CoronaElement&) = delete;
  Kovan_FXComposite_CoronaElement& operator=(const Kovan_FXComposite_CoronaElement&) = delete;

  void Place(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) override;
  void SetVisible(bool visible) override;
  // The colour from the group's modulators, as the glow flags ask.
  void Update() override;
  void Bind(Kovan_FXComposite_Element* parent, Kovan_FXBuildCounts& counts) override;
  int32_t GetHandle() const { return m_iHandle; }

 private:
  void Create();

  int32_t m_iHandle = -1;
};

class Kovan_FXComposite_SoundElement : public Kovan_FXComposite_Element {
 public:
  explicit Kovan_FXComposite_SoundElement(const Kovan_FXComposite_FlatDef* definition);
  ~Kovan_FXComposite_SoundElement() override;
  Kovan_FXComposite_SoundElement(const Kovan_FXComposite_SoundElement&) = delete;
  Kovan_FXComposite_SoundElement& operator=(const Kovan_FXComposite_SoundElement&) = delete;

  void Place(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) override;
  void Follow(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) override;
  // Lets go of the instance once its sound has ended.
  void Update() override;
  void Bind(Kovan_FXComposite_Element* parent, Kovan_FXBuildCounts& counts) override;
  int32_t GetHandle() const { return m_iHandle; }
  bool HasStarted() const { return m_bStarted; }

 private:
  int32_t m_iHandle = -1;
  bool m_bStarted;
};

// Switches its parent's visibility at random intervals: shown for a time drawn from the
// shown range, hidden for one from the hidden range, on the game clock.
class Kovan_FXComposite_FlickerElement : public Kovan_FXComposite_Element {
 public:
  explicit Kovan_FXComposite_FlickerElement(const Kovan_FXComposite_FlatDef* definition);
  // A hidden flicker released while its tree is rebuilt leaves its parent shown.
  ~Kovan_FXComposite_FlickerElement() override;
  Kovan_FXComposite_FlickerElement(const Kovan_FXComposite_FlickerElement&) = delete;
  Kovan_FXComposite_FlickerElement& operator=(const Kovan_FXComposite_FlickerElement&) = delete;

  // The flicker decides its own visibility.
  void SetVisible(bool) override {}
  void Update() override;
  void Bind(Kovan_FXComposite_Element* parent, Kovan_FXBuildCounts& counts) override;
  float GetNextSwitch() const { return m_fNextSwitch; }

 private:
  // The time drawn from the range of the state just taken.
  float DrawTime() const;
  float m_fNextSwitch;
};
