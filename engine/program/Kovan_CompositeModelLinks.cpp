/*
 * Wraps the root element of a composite effect tree in the interface the model layer calls, and
 * puts the create and destroy functions into that layer's link. Each wrapper owns its root from
 * creation to destruction and forwards placement, drawing, updates and queries to it. The build
 * counts are filled by Start, so a summary has meaning only after it.
 */
#include "engine/program/Kovan_CompositeModelLinks.h"

#include <algorithm>
#include <new>

#include "engine/fx/Kovan_FXComposite_Element.h"
#include "engine/fx/Kovan_FXComposite_Registry.h"
#include "engine/model/Kovan_ModelServices.h"

namespace {

class CompositeTree final : public Kovan_Model_CompositeEffect {
 public:
  explicit CompositeTree(Kovan_FXComposite_Element* root) : m_pxRoot(root) {}
  // Releasing the root here is why copying is deleted: two wrappers over one root would release it
  // twice.
  ~CompositeTree() override { Kovan_FXComposite_ReleaseElement(m_pxRoot); }
  CompositeTree(const CompositeTree&) = delete;
  CompositeTree& operator=(const CompositeTree&) = delete;

  uint32_t GetTemplateHash() const override { return m_pxRoot->GetKey(); }
  void SetParameters(const Kovan_Model_ParamList& parameters) override {
    // Clamping comes before the unsigned cast: a count of 6 becomes 4 and -1 becomes 0, where a
    // bare cast would turn -1 into 4294967295.
    const auto count = static_cast<uint32_t>(std::clamp<int32_t>(parameters.m_iCount, 0, 4));
    m_pxRoot->SetParameters(Kovan_FxParamList::Of(count, parameters.m_auValues));
  }
  void Start() override {
    // Cleared before binding, so that the summary carries nothing over from an earlier Start.
    m_xCounts = {};
    m_pxRoot->Bind(nullptr, m_xCounts);
  }
  // The summary's words are the tree's build counts: updaters, followers, drawn by the
  // pass (which cast the shadows), physics objects, replicated ones, drawn models (which
  // rays hit) and moving models.
  void GetSummary(Kovan_Model_CompositeSummary* summary) override {
    std::copy(std::begin(m_xCounts.m_auCounts), std::begin(m_xCounts.m_auCounts) + kKovanFXBuildCountSlots,
              summary->m_auCounts);
  }
  void PlaceInitially(const Kovan_Vector3& position, const Kovan_Matrix33& matrix) override {
    m_pxRoot->Place(position, matrix);
  }
  void Move(const Kovan_Vector3& position, const Kovan_Matrix33& matrix) override { m_pxRoot->Follow(position, matrix); }
  // The tree's models cast into the shadow view the carrying model is drawn into.
  void Shadow(Kovan_ShadowCasterContext* context) override { m_pxRoot->Draw(context); }
  void Update() override { m_pxRoot->Update(); }
  bool RayCast(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) override {
    return m_pxRoot->RayTest(ray, result);
  }
  // The element takes the radius first and the centre second, the reverse of this interface. All
  // three sphere queries give the same sphere.
  bool GetBoneSphere(Kovan_Vector3* centre, float* radius) override { return m_pxRoot->GetSphere(radius, centre); }
  bool GetBoundsSphere(Kovan_Vector3* centre, float* radius) override { return m_pxRoot->GetSphere(radius, centre); }
  bool GetVisibilitySphere(Kovan_Vector3* centre, float* radius) override {
    return m_pxRoot->GetSphere(radius, centre);
  }

 private:
  Kovan_FXComposite_Element* m_pxRoot;
  Kovan_FXBuildCounts m_xCounts;
};

Kovan_Model_CompositeEffect* CreateComposite(uint32_t templateHash) {
  Kovan_FXComposite_Element* root = Kovan_FXComposite_CreateElement(templateHash);
  // A wrapper is never built over a null root, which is why its methods use the root unchecked.
  if (root == nullptr) return nullptr;
  auto* tree = new (std::nothrow) CompositeTree(root);
  // With no wrapper there is no destructor to release the root, so it is released here and the
  // caller gets null.
  if (tree == nullptr) Kovan_FXComposite_ReleaseElement(root);
  return tree;
}

void DestroyComposite(Kovan_Model_CompositeEffect* effect) { delete effect; }

}  // namespace

void Kovan_CompositeModelLinks_Fill(Kovan_Model_EffectsLink& link) {
  link.CreateComposite = CreateComposite;
  link.DestroyComposite = DestroyComposite;
}
