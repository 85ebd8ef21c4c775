#pragma once
// Composite element instances: the live tree of a composite effect. A group holds one
// slot per child key and makes, keeps or releases each child as the mapped parameters
// select it; leaves own the pooled objects of other systems (a particle effect, a corona,
// a sound event instance), make them on the first Place and move them after; a flicker
// switches its parent's visibility. Physics values and tags are plain elements that own
// nothing.
//
// Paths: the root is 0; child i of a group at path p is p x 256 + i + 1, so that a path
// names up to four levels, one byte each; a fifth level or a 256th child gets -1, which
// names nothing.
//
// The five build flags say why an element is being made or released: during a rebuild a
// released effect stops gracefully; elements made while the entity activates or applies
// a creation record start nothing when their definition asks to be silent then.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/fx/Kovan_FXComposite_Definition.h"
#include "engine/fx/Kovan_FXComposite_Variation.h"

class Kovan_Animation_HierarchyInstance;
struct Kovan_Collision_Ray;
struct Kovan_Collision_RayResult;
struct Kovan_FXCompositeTransform;
class Kovan_FXComposite_ReferenceElement;
class Kovan_Physics_Object;
class Kovan_ShadowCasterContext;

inline constexpr int32_t kKovanFXPathNone = -1;
// A body index that Query matches with the first model that has a physics object.
inline constexpr int32_t kKovanFXAnyBody = -2;
inline constexpr uint32_t kKovanFXNoOwner = 999;

// The registry's opaque instance is the element's base.
struct Kovan_EffectElement {
  virtual ~Kovan_EffectElement() = default;
};

// A replicated physics object of the tree and the path it travels under.
struct Kovan_FXPhysicsEntry {
  int32_t m_iPath = kKovanFXPathNone;
  Kovan_Physics_Object* m_pxObject = nullptr;
};

enum Kovan_FXBuildCount : int32_t {
  kKovanFXUpdaters,
  kKovanFXFollowers,
  kKovanFXDrawnByPass,
  kKovanFXPhysicsObjects,
  kKovanFXReplicatedPhysics,
  kKovanFXDrawnModels,
  kKovanFXMovingModels,
  kKovanFXBuildCountSlots,
};
struct Kovan_FXBuildCounts {
  uint32_t m_auCounts[kKovanFXBuildCountSlots] = {};
  uint32_t m_uOwnerGuid = kKovanFXNoOwner;
  // The transforms the server sent for the entity's replicated models, by path (none
  // without an entity).
  const std::vector<Kovan_FXCompositeTransform>* m_pxReceived = nullptr;
  // The entity's list of replicated physics objects, each under the path whose server
  // controller records its state (none without an entity).
  std::vector<Kovan_FXPhysicsEntry>* m_pxPhysics = nullptr;
};

// The multipliers modulators give: intensity, red, green, blue, alpha.
struct Kovan_FXModulation {
  float m_fIntensity = 1.0f;
  float m_afColour[3] = {1.0f, 1.0f, 1.0f};
  float m_fAlpha = 1.0f;
};

struct Kovan_FXBuildFlags {
  bool m_bRebuilding = false;
  bool m_bActivating = false;
  bool m_bDeactivating = false;
  bool m_bApplyingCreation = false;
  bool m_bApplyingCounter = false;
};
Kovan_FXBuildFlags& Kovan_FXComposite_BuildFlags();
// Late init.
void Kovan_FXComposite_ClearBuildFlags();

// Held while an element or a server controller of a key is built (or a group hands its
// parameters on): not allowed, and nothing built, when that key is already being built
// further up or the nesting is too deep, so that definitions containing themselves make
// a finite tree.
class Kovan_FXComposite_Nesting {
 public:
  explicit Kovan_FXComposite_Nesting(uint32_t key);
  ~Kovan_FXComposite_Nesting();
  Kovan_FXComposite_Nesting(const Kovan_FXComposite_Nesting&) = delete;
  Kovan_FXComposite_Nesting& operator=(const Kovan_FXComposite_Nesting&) = delete;
  bool IsAllowed() const { return m_bAllowed; }

 private:
  bool m_bAllowed;
};

int32_t Kovan_FXComposite_ChildPath(int32_t parentPath, uint32_t childIndex);
// The first step of a path below the root: the child index it names and the path below
// that child; false for the root's own path 0 and for -1.
bool Kovan_FXComposite_SplitPath(int32_t path, uint32_t* childIndex, int32_t* rest);
// What a path below a group names among its children (null for a missing child or -1).
template <typename Node>
Node* Kovan_FXComposite_FindInChildren(const std::vector<Node*>& children, int32_t path) {
  uint32_t index = 0;
  int32_t rest = 0;
  if (!Kovan_FXComposite_SplitPath(path, &index, &rest) || index >= children.size() || children[index] == nullptr)
    return nullptr;
  return children[index]->FindByPath(rest);
}

class Kovan_FXComposite_Element : public Kovan_EffectElement {
 public:
  explicit Kovan_FXComposite_Element(const Kovan_FXComposite_ElementDef* definition) : m_pxDefinition(definition) {}

  virtual void SetParameters(const Kovan_FxParamList& list) { (void)list; }
  virtual void SetVisible(bool visible) { m_bVisible = visible; }
  virtual void SetValue(float value) { (void)value; }
  virtual void Place(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
    (void)position;
    (void)orientation;
  }
  // Every frame while the entity has followers: a moving element is placed again.
  virtual void Follow(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
    if (m_bMoving) Place(position, orientation);
  }
  virtual void Update() {}
  // The entity's draw pass (no shadow view), or the models drawn into a shadow view.
  virtual void Draw(Kovan_ShadowCasterContext* shadowView) { (void)shadowView; }
  // The sphere and box about what the element shows; false when it shows nothing that
  // has them.
  virtual bool GetSphere(float* radius, Kovan_Vector3* centre) const {
    (void)radius;
    (void)centre;
    return false;
  }
  virtual bool GetBounds(Kovan_Bounds* box) {
    (void)box;
    return false;
  }
  // Records a hit nearer than the result's distance; true when it did.
  virtual bool RayTest(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& hit) {
    (void)ray;
    (void)hit;
    return false;
  }
  virtual Kovan_Animation_HierarchyInstance* GetModel() { return nullptr; }
  // The element follows a moving attachment from now on.
  virtual void SetMoving() { m_bMoving = true; }
  // The element whose physics object has that body index (a model), else null.
  // kKovanFXAnyBody finds the first model with a physics object.
  virtual Kovan_FXComposite_Element* Query(int32_t bodyIndex) {
    (void)bodyIndex;
    return nullptr;
  }
  virtual void Bind(Kovan_FXComposite_Element* parent, Kovan_FXBuildCounts& counts);
  // Multiplies the values by the element's modulation; false when it gives none.
  virtual bool Modulate(Kovan_FXModulation& values) {
    (void)values;
    return false;
  }
  // Modulates `query` as Modulate does, then widens `low` and `high` to the lowest and
  // highest values the element's modulation can reach; false (nothing touched) when it
  // gives none.
  virtual bool ModulateRange(Kovan_FXModulation& query, Kovan_FXModulation& low, Kovan_FXModulation& high) {
    (void)query;
    (void)low;
    (void)high;
    return false;
  }
  // Hangs the reference at the marker its definition names, when this element's model
  // has it (a group asks its children in order); false when nothing takes it.
  virtual bool AttachChild(Kovan_FXComposite_ReferenceElement& child) {
    (void)child;
    return false;
  }
  // The leaf that stands for the element: itself, a group none, a reference its target's.
  virtual Kovan_FXComposite_Element* Resolve() { return this; }
  virtual Kovan_FXComposite_Element* FindByPath(int32_t path) { return path == 0 ? this : nullptr; }
  // The kinds of the live leaves of the tree under and with this one, in child order (a
  // group adds only its children's, a reference its target's).
  virtual void CollectLeafKinds(std::vector<uint32_t>* kinds) const { kinds->push_back(GetKind()); }
  int32_t CountElements() const;

  uint32_t GetKind() const { return m_pxDefinition != nullptr ? m_pxDefinition->m_uKind : 0; }
  uint32_t GetKey() const { return m_pxDefinition != nullptr ? m_pxDefinition->m_uKey : 0; }
  uint32_t GetOwnerGuid() const;
  const Kovan_FXComposite_ElementDef* GetDefinition() const { return m_pxDefinition; }
  Kovan_FXComposite_Element* GetParent() const { return m_pxParent; }
  bool IsVisible() const { return m_bVisible; }
  bool IsMoving() const { return m_bMoving; }
  // It carries a model whose physics the server replicates.
  bool CarriesReplicatedPhysics() const { return m_bReplicatedPhysics; }
  int32_t m_iPath = kKovanFXPathNone;

 protected:
  // Made while activating or applying a creation record with the definition's silent bit.
  static bool StartsSilent(uint32_t silentFlags);
  // The parent's modulation for a leaf that colours itself: true when the values are to
  // be applied, which is also once more (all 1) after the modulators went away, so that
  // the leaf returns to its plain colours.
  bool TakeModulation(Kovan_FXModulation* values);

  const Kovan_FXComposite_ElementDef* m_pxDefinition;
  Kovan_FXComposite_Element* m_pxParent = nullptr;
  bool m_bVisible = true;
  bool m_bModulated = false;
  bool m_bMoving = false;
  bool m_bReplicatedPhysics = false;
};

class Kovan_FXComposite_GroupElement : public Kovan_FXComposite_Element {
 public:
  explicit Kovan_FXComposite_GroupElement(const Kovan_FXComposite_GroupDef* definition);
  ~Kovan_FXComposite_GroupElement() override;
  Kovan_FXComposite_GroupElement(const Kovan_FXComposite_GroupElement&) = delete;
  Kovan_FXComposite_GroupElement& operator=(const Kovan_FXComposite_GroupElement&) = delete;

  void SetParameters(const Kovan_FxParamList& list) override;
  void SetVisible(bool visible) override;
  void Place(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) override;
  void Follow(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) override;
  void Update() override;
  void Draw(Kovan_ShadowCasterContext* shadowView) override;
  // The children's spheres merged in order, their boxes joined, any child's hit.
  bool GetSphere(float* radius, Kovan_Vector3* centre) const override;
  bool GetBounds(Kovan_Bounds* box) override;
  bool RayTest(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& hit) override;
  // Every child, whatever the parameters.
  void SetMoving() override;
  Kovan_FXComposite_Element* Query(int32_t bodyIndex) override;
  void Bind(Kovan_FXComposite_Element* parent, Kovan_FXBuildCounts& counts) override;
  // Through the modulator children the parameters selected: up to four by their slots,
  // every child when there are more.
  bool Modulate(Kovan_FXModulation& values) override;
  bool ModulateRange(Kovan_FXModulation& query, Kovan_FXModulation& low, Kovan_FXModulation& high) override;
  bool AttachChild(Kovan_FXComposite_ReferenceElement& child) override;
  Kovan_FXComposite_Element* Resolve() override { return nullptr; }
  Kovan_FXComposite_Element* FindByPath(int32_t path) override;
  void CollectLeafKinds(std::vector<uint32_t>* kinds) const override;

  // The percent of the group's counter child (100 without one).
  float CounterPercent() const;
  uint32_t GetOwner() const { return m_uOwnerGuid; }
  const Kovan_FxParamList& GetParameters() const { return m_xList; }
  const Kovan_FXComposite_GroupDef& GetGroupDef() const {
    return static_cast<const Kovan_FXComposite_GroupDef&>(*m_pxDefinition);
  }
  const std::vector<Kovan_FXComposite_Element*>& GetChildren() const { return m_apxChildren; }
  // The physics values the group's model takes (the last such child), null without one.
  const Kovan_FXComposite_FlatDef* GetPhysicsValues() const;
  // The child carrying a replicated model, null without one.
  Kovan_FXComposite_Element* GetReplicatedChild() const;

  // Animation times a rebuilt model continues from: two animations are remembered (hash
  // 0 and a third are not).
  void StoreAnimationTime(uint32_t animation, float time);
  // The stored time of the animation, 0 when none is stored.
  float FindAnimationTime(uint32_t animation) const;

 private:
  template <typename Call>
  void ForLiveChildren(Call call) const;
  template <typename Ask>
  bool AskModulators(Ask ask);
  void SelectModulators();

  std::vector<Kovan_FXComposite_Element*> m_apxChildren;
  Kovan_FxParamList m_xList;
  // Child indices of the modulators; a count of kEveryChild asks every child.
  static constexpr uint8_t kEveryChild = 255;
  static constexpr int32_t kModulatorSlots = 4;
  uint8_t m_auModulators[kModulatorSlots] = {kEveryChild, kEveryChild, kEveryChild, kEveryChild};
  uint8_t m_uModulatorCount = 0;
  uint8_t m_uPhysicsValues = kEveryChild;
  uint8_t m_uReplicatedChild = kEveryChild;
  uint32_t m_uOwnerGuid = kKovanFXNoOwner;
  struct AnimationTime {
    uint32_t m_uAnimation = 0;
    float m_fTime = 0.0f;
  };
  AnimationTime m_axAnimationTimes[2];
};

class Kovan_FXComposite_CounterElement : public Kovan_FXComposite_Element {
 public:
  explicit Kovan_FXComposite_CounterElement(const Kovan_FXComposite_FlatDef* definition);
  void SetValue(float value) override;
  float Value() const { return m_fValue; }
  float Percent() const;

 private:
  float Maximum() const;
  float m_fValue;
};

// Tags game code looks up in a composite: among the children of a root group, the first
// `Tag` whose id is `tagId` (0: any tag), from the group definition's child keys or from
// the children a group instance holds (none while its parameters are empty). Null when
// the root is no group or no child matches. A tag's definition holds its id and value.
const Kovan_FXComposite_FlatDef* Kovan_FXComposite_FindTagInDefinition(uint32_t rootKey, uint32_t tagId);
const Kovan_FXComposite_FlatDef* Kovan_FXComposite_FindTagInTree(const Kovan_FXComposite_Element* root, uint32_t tagId);
uint32_t Kovan_FXComposite_TagValue(const Kovan_FXComposite_FlatDef& tag);

// The kind's name as the run prints it ("light shaft"), "game kind" past the engine's.
const char* Kovan_FXComposite_KindName(uint32_t kind);

// Null for key 0, a key not loaded or a kind that makes no instances; raises the
// definition's reference count.
Kovan_FXComposite_Element* Kovan_FXComposite_CreateElement(uint32_t key);
// As CreateElement, only for groups and counters (a reference counting as its target).
Kovan_FXComposite_Element* Kovan_FXComposite_CreateContainerElement(uint32_t key);
// Null does nothing; lowers the definition's count (not below 0) and destroys the element.
void Kovan_FXComposite_ReleaseElement(Kovan_FXComposite_Element* element);
// The instance creator of an engine kind 1..14 (null for another kind).
Kovan_EffectInstanceCreator Kovan_FXComposite_EngineElementCreator(uint32_t kind);
