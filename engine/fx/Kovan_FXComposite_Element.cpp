/*
 * Builds and runs the live tree of a composite effect. An element is made by finding the
 * definition of a key and calling the creator registered for its kind; a group's constructor comes
 * back the same way for its container children, and its parameters later make or release the rest.
 * Binding belongs after the parameters, since it gives parents, paths and the owner to the
 * children present then, and new parameters clear the replicated child it recorded. Placing,
 * updating and drawing then run from groups down to children, while a leaf asks its parent for
 * modulation. The build flags and the stack of keys being built are globals shared by all trees.
 */
#include "engine/fx/Kovan_FXComposite_Element.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "engine/fx/Kovan_FXComposite_Leaves.h"
#include "engine/fx/Kovan_FXComposite_Lights.h"
#include "engine/fx/Kovan_FXComposite_Model.h"
#include "engine/fx/Kovan_FXComposite_Modulator.h"
#include "engine/fx/Kovan_FXComposite_Registry.h"
#include "engine/fx/Kovan_PFX_Log.h"

namespace {

// Slots in a counter's flat definition, read as floats; the tag slots below are read as words.
constexpr int32_t kCounterStart = 0, kCounterMaximum = 1;
constexpr int32_t kTagId = 0, kTagValue = 1;
// A path byte holds the index plus one, so index 254 becomes 255, the largest a byte can carry; 0
// is left to mean that no step is there.
constexpr uint32_t kLastChildIndex = 254;
// Three bytes, so three levels: a parent path up to this still has room for one more byte, and a
// larger one already uses all four.
constexpr int32_t kDeepestParentPath = 0xFFFFFF;
Kovan_FXBuildFlags g_xBuildFlags;

const Kovan_FXComposite_ElementDef* ResolveReferences(const Kovan_FXComposite_ElementDef* definition) {
  // A chain of references that comes back on itself ends after as many steps as the store has.
  for (int32_t step = 0; definition != nullptr && definition->m_uKind == kKovanFXReference; ++step) {
    // A chain without a loop cannot have more steps than there are definitions, so passing that
    // count proves a loop. The result is then null, as for a target that is not found.
    if (step > Kovan_FXComposite_DefinitionCount()) return nullptr;
    definition = Kovan_FXComposite_FindDefinition(
        static_cast<const Kovan_FXComposite_ReferenceDef*>(definition)->Target());
  }
  return definition;
}

// Looks through references, so a reference to a group counts as a container itself. A key whose
// chain leads nowhere does not.
bool IsContainer(uint32_t key) {
  const Kovan_FXComposite_ElementDef* resolved = ResolveReferences(Kovan_FXComposite_FindDefinition(key));
  return resolved != nullptr && (resolved->m_uKind == kKovanFXGroup || resolved->m_uKind == kKovanFXCounter);
}

// The cast is unchecked: the definition must be of the type paired with the kind in the table
// below. When memory runs out the creator returns null instead of throwing, and CreateElement then
// leaves the reference count alone.
template <typename Element, typename Definition>
Kovan_EffectElement* Make(Kovan_EffectElementTemplate* definition) {
  return new (std::nothrow) Element(static_cast<const Definition*>(definition));
}

Kovan_EffectElement* MakePlain(Kovan_EffectElementTemplate* definition) {
  return new (std::nothrow) Kovan_FXComposite_Element(static_cast<const Kovan_FXComposite_ElementDef*>(definition));
}

using Flat = Kovan_FXComposite_FlatDef;
// Indexed by kind minus kKovanFXModel, so the order must follow the kind values exactly. A new
// engine kind needs its entry at the matching place, and the names in KindName run in the same
// order.
constexpr Kovan_EffectInstanceCreator kCreators[] = {
    Make<Kovan_FXComposite_ModelElement, Flat>,                                // model
    Make<Kovan_FXComposite_SoundElement, Flat>,                                // sound
    Make<Kovan_FXComposite_GroupElement, Kovan_FXComposite_GroupDef>,          // group
    Make<Kovan_FXComposite_ReferenceElement, Kovan_FXComposite_ReferenceDef>,  // reference
    Make<Kovan_FXComposite_ParticlesElement, Kovan_FXComposite_ParticlesDef>,  // particles
    Make<Kovan_FXComposite_CoronaElement, Flat>,                               // corona
    Make<Kovan_FXComposite_LightShaftElement, Flat>,                           // light shaft
    Make<Kovan_FXComposite_ProjectorElement, Flat>,                            // projector
    Make<Kovan_FXComposite_LightElement, Flat>,                                // light
    Make<Kovan_FXComposite_FlickerElement, Flat>,                              // flicker
    Make<Kovan_FXComposite_ModulatorElement, Kovan_FXComposite_ModulatorDef>,  // modulator
    Make<Kovan_FXComposite_CounterElement, Flat>,                              // counter
    MakePlain,                                                                 // physics values
    MakePlain,                                                                 // tag
};

}  // namespace

Kovan_FXBuildFlags& Kovan_FXComposite_BuildFlags() { return g_xBuildFlags; }

void Kovan_FXComposite_ClearBuildFlags() { g_xBuildFlags = {}; }

namespace {

// Groups make their container children, and references their targets, as they are made;
// groups make the other children as their parameters reach them; group controllers make
// theirs as they are made. Definitions that name themselves, directly or through others,
// would nest without end: the keys being built are kept from the root down, and a key
// already among them is not built again, nor anything deeper than kDeepestNesting.
constexpr size_t kDeepestNesting = 32;
// Used strictly as a stack: each guard pushes at most one key and takes the last one off, so
// guards must end in the reverse order of their making, as local variables do.
std::vector<uint32_t> g_auNesting;

}  // namespace

Kovan_FXComposite_Nesting::Kovan_FXComposite_Nesting(uint32_t key)
    : m_bAllowed(g_auNesting.size() < kDeepestNesting &&
                 std::find(g_auNesting.begin(), g_auNesting.end(), key) == g_auNesting.end()) {
  if (m_bAllowed) {
    g_auNesting.push_back(key);
  } else {
    Kovan_PFX_Log("composite part 0x%08X not made: its definitions contain themselves or nest too deep", key);
  }
}

Kovan_FXComposite_Nesting::~Kovan_FXComposite_Nesting() {
  // A refused guard pushed nothing; popping here regardless would remove the key of a build still
  // going on further up.
  if (m_bAllowed) g_auNesting.pop_back();
}

// For example, child 2 of the root gets 0 x 256 + 3 = 3, and child 0 of that one gets 3 x 256 + 1
// = 769. A negative parent path, -1 included, gives -1 again, so everything below an element
// without a path has none either.
int32_t Kovan_FXComposite_ChildPath(int32_t parentPath, uint32_t childIndex) {
  if (parentPath < 0 || parentPath > kDeepestParentPath || childIndex > kLastChildIndex) return kKovanFXPathNone;
  return static_cast<int32_t>(static_cast<uint32_t>(parentPath) * 256u + childIndex + 1u);
}

// Shifts the path until its first step sits in the top byte. 769 is 0x0301 and becomes 0x03010000:
// child index 2, rest 0x01000000. Splitting that rest gives index 0 and rest 0, which ends the
// walk. The rest is already aligned to the top, so it may be passed straight back in.
bool Kovan_FXComposite_SplitPath(int32_t path, uint32_t* childIndex, int32_t* rest) {
  // Besides naming no child, 0 would keep the shifting loop below running for ever.
  if (path == 0 || path == kKovanFXPathNone) return false;
  uint32_t bytes = static_cast<uint32_t>(path);
  while (bytes < 0x1000000u) bytes <<= 8;
  *childIndex = (bytes >> 24) - 1;
  *rest = static_cast<int32_t>(bytes << 8);
  return true;
}

void Kovan_FXComposite_Element::Bind(Kovan_FXComposite_Element* parent, Kovan_FXBuildCounts& counts) {
  m_pxParent = parent;
  // Only a flag already set is counted, so SetMoving has to come before Bind for the element to be
  // among the followers.
  if (m_bMoving) ++counts.m_auCounts[kKovanFXFollowers];
}

// Modulators multiply into the values, so these start at 1. When modulation stops, the first call
// still returns true with all values 1 and clears the flag; the next returns false.
bool Kovan_FXComposite_Element::TakeModulation(Kovan_FXModulation* values) {
  *values = {};
  if (m_pxParent != nullptr && m_pxParent->Modulate(*values)) {
    m_bModulated = true;
    return true;
  }
  *values = {};
  return std::exchange(m_bModulated, false);
}

// Counts live leaves, not groups: a group with empty parameters gives 0 even while it still holds
// container children.
int32_t Kovan_FXComposite_Element::CountElements() const {
  std::vector<uint32_t> kinds;
  CollectLeafKinds(&kinds);
  return static_cast<int32_t>(kinds.size());
}

namespace {

const Kovan_FXComposite_FlatDef* MatchingTag(const Kovan_FXComposite_ElementDef* definition, uint32_t tagId) {
  if (definition == nullptr || definition->m_uKind != kKovanFXTag) return nullptr;
  const auto* tag = static_cast<const Kovan_FXComposite_FlatDef*>(definition);
  return tagId == 0 || tag->Word(kTagId) == tagId ? tag : nullptr;
}

}  // namespace

// Neither the root nor its children are followed through references here: the root key must name a
// group itself, and a tag counts only as a direct child.
const Kovan_FXComposite_FlatDef* Kovan_FXComposite_FindTagInDefinition(uint32_t rootKey, uint32_t tagId) {
  const Kovan_FXComposite_ElementDef* root = Kovan_FXComposite_FindDefinition(rootKey);
  if (root == nullptr || root->m_uKind != kKovanFXGroup) return nullptr;
  for (const uint32_t child : static_cast<const Kovan_FXComposite_GroupDef*>(root)->m_auChildren) {
    if (const Kovan_FXComposite_FlatDef* tag = MatchingTag(Kovan_FXComposite_FindDefinition(child), tagId)) return tag;
  }
  return nullptr;
}

const Kovan_FXComposite_FlatDef* Kovan_FXComposite_FindTagInTree(const Kovan_FXComposite_Element* root, uint32_t tagId) {
  const auto* group = dynamic_cast<const Kovan_FXComposite_GroupElement*>(root);
  if (group == nullptr || group->GetParameters().IsEmpty()) return nullptr;
  for (const Kovan_FXComposite_Element* child : group->GetChildren()) {
    if (child == nullptr) continue;
    if (const Kovan_FXComposite_FlatDef* tag = MatchingTag(child->GetDefinition(), tagId)) return tag;
  }
  return nullptr;
}

uint32_t Kovan_FXComposite_TagValue(const Kovan_FXComposite_FlatDef& tag) { return tag.Word(kTagValue); }

const char* Kovan_FXComposite_KindName(uint32_t kind) {
  constexpr const char* kNames[] = {"model",   "sound",   "group",     "reference", "particles",
                                    "corona",  "light shaft", "projector", "light",  "flicker",
                                    "modulator", "counter", "physics values", "tag"};
  return kind >= kKovanFXModel && kind <= kKovanFXTag ? kNames[kind - kKovanFXModel] : "game kind";
}

// The root has no parent, and the cast of null gives null, so it reports kKovanFXNoOwner. A group
// learns its owner in Bind and reports the same value until then.
uint32_t Kovan_FXComposite_Element::GetOwnerGuid() const {
  const auto* group = dynamic_cast<const Kovan_FXComposite_GroupElement*>(m_pxParent);
  return group != nullptr ? group->GetOwner() : kKovanFXNoOwner;
}

// Only the lowest bit of the flags is looked at, and only the activating and creation flags count;
// a plain rebuild does not silence anything.
bool Kovan_FXComposite_Element::StartsSilent(uint32_t silentFlags) {
  return (silentFlags & 1u) != 0 && (g_xBuildFlags.m_bActivating || g_xBuildFlags.m_bApplyingCreation);
}

// Slots run parallel to the definition's child keys, null where nothing is made yet. Containers
// are made now because SetParameters reads the counter's percent before it makes any child, and
// this runs under the nesting guard that CreateElement holds for the group's own key.
Kovan_FXComposite_GroupElement::Kovan_FXComposite_GroupElement(const Kovan_FXComposite_GroupDef* definition)
    : Kovan_FXComposite_Element(definition), m_apxChildren(definition->m_auChildren.size(), nullptr) {
  for (size_t i = 0; i < m_apxChildren.size(); ++i)
    m_apxChildren[i] = Kovan_FXComposite_CreateContainerElement(definition->m_auChildren[i]);
}

// Each slot is emptied before its child goes, so that a child that reaches its parent on
// its way out (a flicker) finds no child already gone.
Kovan_FXComposite_GroupElement::~Kovan_FXComposite_GroupElement() {
  for (auto child = m_apxChildren.rbegin(); child != m_apxChildren.rend(); ++child)
    Kovan_FXComposite_ReleaseElement(std::exchange(*child, nullptr));
}

template <typename Call>
void Kovan_FXComposite_GroupElement::ForLiveChildren(Call call) const {
  // Empty parameters switch the whole group off: its containers stay in their slots, but calls
  // passed on through here no longer reach them.
  if (m_xList.IsEmpty()) return;
  for (Kovan_FXComposite_Element* child : m_apxChildren) {
    if (child != nullptr) call(*child);
  }
}

float Kovan_FXComposite_GroupElement::CounterPercent() const {
  for (Kovan_FXComposite_Element* child : m_apxChildren) {
    if (auto* counter = dynamic_cast<Kovan_FXComposite_CounterElement*>(child)) return counter->Percent();
  }
  return 100.0f;
}

// Maps the group's parameters, together with the counter's percent, to one list per child key,
// then fits each slot to its list. A leaf with an empty list is released, an empty slot with a
// non-empty list gets a new element, and an element that stays is kept and only given its new
// list.
void Kovan_FXComposite_GroupElement::SetParameters(const Kovan_FxParamList& list) {
  m_xList = list;
  if (m_apxChildren.empty()) return;
  const Kovan_FXMappedEntries mapped = Kovan_FXComposite_MapParameters(GetGroupDef(), list, CounterPercent());
  // Keeps this group's key on the stack while children are made, so that a definition leading back
  // to it is refused instead of growing the tree with each level of parameters.
  const Kovan_FXComposite_Nesting nested(GetKey());
  for (size_t i = m_apxChildren.size(); i-- > 0;) {
    const uint32_t key = GetGroupDef().m_auChildren[i];
    const Kovan_FxParamList childList = Kovan_FXComposite_ChildParameters(mapped, list.m_uCount, key);
    Kovan_FXComposite_Element*& child = m_apxChildren[i];
    // A container survives an empty list and is handed it below, which lets a nested group release
    // its own leaves while a counter keeps its value.
    if (childList.IsEmpty() && child != nullptr && !IsContainer(key)) {
      Kovan_FXComposite_ReleaseElement(child);
      child = nullptr;
    } else if (!childList.IsEmpty() && child == nullptr) {
      child = Kovan_FXComposite_CreateElement(key);
    }
    if (child != nullptr) child->SetParameters(childList);
  }
  SelectModulators();
}

// Records child indices, not pointers, so the selection must be redone whenever slots change.
// Children are judged by the leaf they resolve to: a reference to a modulator counts, while a
// nested group resolves to null and keeps its modulators to itself.
void Kovan_FXComposite_GroupElement::SelectModulators() {
  std::fill(std::begin(m_auModulators), std::end(m_auModulators), kEveryChild);
  m_uModulatorCount = 0;
  m_uPhysicsValues = kEveryChild;
  // The replicated child is only forgotten here; Bind has to run again before GetReplicatedChild
  // finds one.
  m_uReplicatedChild = kEveryChild;
  if (m_xList.IsEmpty()) return;
  bool everyChild = false;
  for (size_t i = 0; i < m_apxChildren.size(); ++i) {
    Kovan_FXComposite_Element* leaf = m_apxChildren[i] != nullptr ? m_apxChildren[i]->Resolve() : nullptr;
    if (leaf == nullptr) continue;
    if (leaf->GetKind() == kKovanFXPhysicsParams && i < kEveryChild) m_uPhysicsValues = static_cast<uint8_t>(i);
    if (leaf->GetKind() != kKovanFXModulator || everyChild) continue;
    // With four modulators the slots are full; a fifth sets the count to 255, which makes
    // AskModulators visit every child. An index of 255 or more does the same, as it cannot be told
    // from the empty mark or does not fit a byte. The loop goes on because later physics values
    // must still be found.
    if (m_uModulatorCount == kModulatorSlots || i >= kEveryChild) {
      std::fill(std::begin(m_auModulators), std::end(m_auModulators), kEveryChild);
      m_uModulatorCount = kEveryChild;
      everyChild = true;
      continue;
    }
    m_auModulators[m_uModulatorCount++] = static_cast<uint8_t>(i);
  }
}

const Kovan_FXComposite_FlatDef* Kovan_FXComposite_GroupElement::GetPhysicsValues() const {
  if (m_uPhysicsValues == kEveryChild || m_apxChildren[m_uPhysicsValues] == nullptr) return nullptr;
  const Kovan_FXComposite_Element* leaf = m_apxChildren[m_uPhysicsValues]->Resolve();
  // The cast relies on SelectModulators having stored only a child whose leaf is of the physics
  // values kind.
  return leaf != nullptr ? static_cast<const Kovan_FXComposite_FlatDef*>(leaf->GetDefinition()) : nullptr;
}

Kovan_FXComposite_Element* Kovan_FXComposite_GroupElement::GetReplicatedChild() const {
  return m_uReplicatedChild == kEveryChild ? nullptr : m_apxChildren[m_uReplicatedChild];
}

void Kovan_FXComposite_GroupElement::StoreAnimationTime(uint32_t animation, float time) {
  if (animation == 0) return;
  for (AnimationTime& entry : m_axAnimationTimes) {
    // Takes the entry of the same animation or the first free one. Storing A, B, then A again
    // overwrites the first entry; a third animation C finds neither and is dropped. Entries fill
    // from the front and are not cleared, so a free one cannot hide a match behind it.
    if (entry.m_uAnimation != animation && entry.m_uAnimation != 0) continue;
    entry = {animation, time};
    return;
  }
}

float Kovan_FXComposite_GroupElement::FindAnimationTime(uint32_t animation) const {
  for (const AnimationTime& entry : m_axAnimationTimes) {
    if (animation != 0 && entry.m_uAnimation == animation) return entry.m_fTime;
  }
  return 0.0f;
}

// The children whose modulation the group takes: the selected modulators, or every child
// when it has more than four.
template <typename Ask>
bool Kovan_FXComposite_GroupElement::AskModulators(Ask ask) {
  bool modulated = false;
  const auto visit = [&ask, &modulated](Kovan_FXComposite_Element* child) {
    Kovan_FXComposite_Element* leaf = child != nullptr ? child->Resolve() : nullptr;
    // The leaf is asked even after another has modulated, since each one multiplies its share into
    // the same values.
    if (leaf != nullptr && ask(*leaf)) modulated = true;
  };
  if (m_uModulatorCount == kEveryChild) {
    for (Kovan_FXComposite_Element* child : m_apxChildren) visit(child);
  } else {
    for (uint8_t slot = 0; slot < m_uModulatorCount; ++slot) visit(m_apxChildren[m_auModulators[slot]]);
  }
  return modulated;
}

bool Kovan_FXComposite_GroupElement::Modulate(Kovan_FXModulation& values) {
  return AskModulators([&values](Kovan_FXComposite_Element& leaf) { return leaf.Modulate(values); });
}

bool Kovan_FXComposite_GroupElement::ModulateRange(Kovan_FXModulation& query, Kovan_FXModulation& low,
                                                   Kovan_FXModulation& high) {
  return AskModulators(
      [&query, &low, &high](Kovan_FXComposite_Element& leaf) { return leaf.ModulateRange(query, low, high); });
}

void Kovan_FXComposite_GroupElement::SetVisible(bool visible) {
  Kovan_FXComposite_Element::SetVisible(visible);
  ForLiveChildren([visible](Kovan_FXComposite_Element& child) {
    // Goes to the resolved leaf, so a reference passes the change to its target's leaf, and a
    // nested group, which resolves to null, is not touched.
    if (Kovan_FXComposite_Element* leaf = child.Resolve()) leaf->SetVisible(visible);
  });
}

void Kovan_FXComposite_GroupElement::Place(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  ForLiveChildren([&](Kovan_FXComposite_Element& child) { child.Place(position, orientation); });
}

void Kovan_FXComposite_GroupElement::Follow(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  ForLiveChildren([&](Kovan_FXComposite_Element& child) { child.Follow(position, orientation); });
}

void Kovan_FXComposite_GroupElement::Update() {
  ForLiveChildren([](Kovan_FXComposite_Element& child) { child.Update(); });
}

void Kovan_FXComposite_GroupElement::Draw(Kovan_ShadowCasterContext* shadowView) {
  ForLiveChildren([shadowView](Kovan_FXComposite_Element& child) { child.Draw(shadowView); });
}

// Both outputs stay as they were when no child has a sphere; otherwise the first sphere found is
// the start and the later ones are merged in, in child order.
bool Kovan_FXComposite_GroupElement::GetSphere(float* radius, Kovan_Vector3* centre) const {
  bool any = false;
  ForLiveChildren([&](const Kovan_FXComposite_Element& child) {
    float r2 = 0.0f;
    Kovan_Vector3 c2;
    if (!child.GetSphere(&r2, &c2)) return;
    if (!any) {
      *radius = r2;
      *centre = c2;
      any = true;
      return;
    }
    // The sphere grows just enough to hold the next one, its centre moving towards it.
    const Kovan_Vector3 towards = c2 - *centre;
    const float squared = Kovan_Dot(towards, towards);
    const float d = std::sqrt(squared);
    if (*radius >= d + r2) return;
    // Half of what the next sphere sticks out. With radius 2 at 0 and a sphere of radius 1 at
    // distance 5, w is (5 + 1 - 2) / 2 = 2: the centre moves to 2 and the radius becomes 4,
    // reaching from -2 to 6.
    const float w = (d + r2 - *radius) * 0.5f;
    // Nearly coinciding centres give no usable direction and a d close to zero to divide by, so
    // the centre then stays put.
    if (squared >= 1e-6f) *centre = *centre + towards * (w / d);
    *radius += w;
  });
  return any;
}

bool Kovan_FXComposite_GroupElement::GetBounds(Kovan_Bounds* box) {
  bool any = false;
  Kovan_Bounds joined;
  ForLiveChildren([&](Kovan_FXComposite_Element& child) {
    Kovan_Bounds part;
    if (!child.GetBounds(&part)) return;
    joined.Merge(part);
    any = true;
  });
  if (any) *box = joined;
  return any;
}

bool Kovan_FXComposite_GroupElement::RayTest(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& hit) {
  bool any = false;
  // The child's test stands before the `||` so that it runs even after an earlier hit; the other
  // way round, a nearer hit on a later child would be missed.
  ForLiveChildren([&](Kovan_FXComposite_Element& child) { any = child.RayTest(ray, hit) || any; });
  return any;
}

bool Kovan_FXComposite_GroupElement::AttachChild(Kovan_FXComposite_ReferenceElement& child) {
  bool attached = false;
  // Here the flag stands first on purpose: once a child has taken the reference, the others are
  // not asked, so it hangs in one place only.
  ForLiveChildren([&](Kovan_FXComposite_Element& element) { attached = attached || element.AttachChild(child); });
  return attached;
}

void Kovan_FXComposite_GroupElement::SetMoving() {
  Kovan_FXComposite_Element::SetMoving();
  // Walks the slots directly, so that containers are marked even while the group's parameters are
  // empty.
  for (Kovan_FXComposite_Element* child : m_apxChildren) {
    if (child != nullptr) child->SetMoving();
  }
}

Kovan_FXComposite_Element* Kovan_FXComposite_GroupElement::Query(int32_t bodyIndex) {
  Kovan_FXComposite_Element* found = nullptr;
  // -1 names no body and is turned away before it could match a child; kKovanFXAnyBody is -2 and
  // passes.
  if (bodyIndex == -1) return nullptr;
  ForLiveChildren([&](Kovan_FXComposite_Element& child) {
    if (found == nullptr) found = child.Query(bodyIndex);
  });
  return found;
}

// Gives the subtree its parents, paths and owner, and finds the child with a replicated model. It
// also reaches containers of a group with empty parameters. If several children carry such a
// model, the last one is recorded.
void Kovan_FXComposite_GroupElement::Bind(Kovan_FXComposite_Element* parent, Kovan_FXBuildCounts& counts) {
  Kovan_FXComposite_Element::Bind(parent, counts);
  m_bReplicatedPhysics = false;
  m_uReplicatedChild = kEveryChild;
  m_uOwnerGuid = counts.m_uOwnerGuid;
  if (parent == nullptr) m_iPath = 0;
  for (size_t i = 0; i < m_apxChildren.size(); ++i) {
    Kovan_FXComposite_Element* child = m_apxChildren[i];
    if (child == nullptr) continue;
    // Must come before the child's own Bind, because a nested group builds its children's paths
    // from this value.
    child->m_iPath = Kovan_FXComposite_ChildPath(m_iPath, static_cast<uint32_t>(i));
    child->Bind(this, counts);
    // Read after the child's Bind, which for a group recomputes the flag. Nested groups are passed
    // over: a replicated model belongs to its nearest group and is not reported further up.
    if (child->GetKind() == kKovanFXGroup || !child->CarriesReplicatedPhysics()) continue;
    m_bReplicatedPhysics = true;
    if (i < kEveryChild) m_uReplicatedChild = static_cast<uint8_t>(i);
  }
}

// Works in turns with FindInChildren, which takes one step off the path and asks that child with
// the rest: 769 goes to child 2, then to its child 0, where the rest is 0 and the element returns
// itself.
Kovan_FXComposite_Element* Kovan_FXComposite_GroupElement::FindByPath(int32_t path) {
  return path == 0 ? this : Kovan_FXComposite_FindInChildren(m_apxChildren, path);
}

void Kovan_FXComposite_GroupElement::CollectLeafKinds(std::vector<uint32_t>* kinds) const {
  ForLiveChildren([kinds](const Kovan_FXComposite_Element& child) { child.CollectLeafKinds(kinds); });
}

Kovan_FXComposite_CounterElement::Kovan_FXComposite_CounterElement(const Kovan_FXComposite_FlatDef* definition)
    : Kovan_FXComposite_Element(definition), m_fValue(definition->Float(kCounterStart)) {}

float Kovan_FXComposite_CounterElement::Maximum() const {
  return static_cast<const Kovan_FXComposite_FlatDef*>(m_pxDefinition)->Float(kCounterMaximum);
}

// The inner max keeps the upper bound from falling below 0, as std::clamp needs ordered bounds.
// With a maximum of 10, 12 becomes 10 and -3 becomes 0; with a negative maximum the value is 0.
// The group takes up the new percent only at its next SetParameters.
void Kovan_FXComposite_CounterElement::SetValue(float value) { m_fValue = std::clamp(value, 0.0f, std::max(Maximum(), 0.0f)); }

float Kovan_FXComposite_CounterElement::Percent() const { return Kovan_FXComposite_CounterPercent(m_fValue, Maximum()); }

Kovan_FXComposite_Element* Kovan_FXComposite_CreateElement(uint32_t key) {
  if (key == 0) return nullptr;
  Kovan_FXComposite_ElementDef* definition = Kovan_FXComposite_FindDefinition(key);
  if (definition == nullptr) return nullptr;
  const Kovan_EffectKindSlot* slot = Kovan_EffectRegistry_FindKind(definition->m_uKind);
  if (slot == nullptr || slot->instanceCreator == nullptr) return nullptr;
  Kovan_FXComposite_Element* element = nullptr;
  {
    // Held during the creator call because a group's constructor comes back here for its
    // containers. It ends before the element is returned, so the key is free again when the
    // element later receives its parameters.
    const Kovan_FXComposite_Nesting nested(key);
    if (!nested.IsAllowed()) return nullptr;
    // The cast is unchecked, so a creator registered for any kind reached from here must return a
    // Kovan_FXComposite_Element.
    element = static_cast<Kovan_FXComposite_Element*>(slot->instanceCreator(definition));
  }
  if (element != nullptr) ++definition->m_uReferences;
  return element;
}

Kovan_FXComposite_Element* Kovan_FXComposite_CreateContainerElement(uint32_t key) {
  // For a reference to a container this makes the reference element, not its target.
  return IsContainer(key) ? Kovan_FXComposite_CreateElement(key) : nullptr;
}

void Kovan_FXComposite_ReleaseElement(Kovan_FXComposite_Element* element) {
  if (element == nullptr) return;
  // The key is read through the element's definition pointer, so the definition must still exist
  // at this point. The count is lowered before the delete, and a group's destructor then releases
  // its children through this same function.
  if (Kovan_FXComposite_ElementDef* definition = Kovan_FXComposite_FindDefinition(element->GetKey())) {
    if (definition->m_uReferences > 0) --definition->m_uReferences;
  }
  delete element;
}

Kovan_EffectInstanceCreator Kovan_FXComposite_EngineElementCreator(uint32_t kind) {
  // Keeps the subtraction below within the table; other kinds have no engine creator.
  if (kind < kKovanFXModel || kind > kKovanFXTag) return nullptr;
  return kCreators[kind - kKovanFXModel];
}
