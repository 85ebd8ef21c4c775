/*
 * Runs the client side of a composite effect: it takes in the effect's network messages, grows a
 * tree of elements from them and keeps that tree placed, updated and drawn. Messages are decoded
 * into held state (key, parameters, counters, transforms) that outlives the tree, so Rebuild can
 * grow it again at any time. Rebuild binds the tree, and the counts it gets back decide whether
 * the entity updates, draws, follows the server or caches its bounds. While the entity is
 * inactive, parameters are stored without building, and Activate builds from them.
 */
#include "engine/fx/Kovan_FXCompositeClient.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "engine/fx/Kovan_FXCompositeEntity.h"
#include "engine/fx/Kovan_FXComposite_Registry.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/fx/Kovan_PFX_Log.h"
#include "engine/render/Kovan_Render.h"
#include "engine/world/volume/Kovan_Collision_Ray.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/types/Kovan_EffectEmitterEntity.h"

namespace {

// Squared distances and velocities below this count as none.
constexpr float kStillSquared = 1e-6f;
constexpr float kTurnEpsilon = 1e-6f;

// q and -q are one turn.
bool SameTurn(const Kovan_Quaternion& a, const Kovan_Quaternion& b) {
  // For unit quaternions the dot product is the cosine of half the angle between them, so its
  // absolute value nears 1 for equal turns. The epsilon lets through a difference of about 0.16
  // degrees.
  float dot = 0.0f;
  for (int i = 0; i < 4; ++i) dot += a[i] * b[i];
  return std::fabs(dot) >= 1.0f - kTurnEpsilon;
}

// Sets one build flag for the length of a scope.
class FlagScope {
 public:
  explicit FlagScope(bool Kovan_FXBuildFlags::*flag) : m_pFlag(flag) {
    Kovan_FXComposite_BuildFlags().*m_pFlag = true;
  }
  // Clears the flag and does not restore an earlier value, so two scopes for the same flag must
  // not be nested. Copying is barred because a copy would clear the flag early.
  ~FlagScope() { Kovan_FXComposite_BuildFlags().*m_pFlag = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool Kovan_FXBuildFlags::*m_pFlag;
};

// The tree's leaves, once per entity, so that a run shows what the effect grew.
void ReportTree(uint32_t guid, const Kovan_FXComposite_Element& root) {
  std::vector<uint32_t> kinds;
  root.CollectLeafKinds(&kinds);
  std::string names;
  for (const uint32_t kind : kinds) names += (names.empty() ? "" : ", ") + std::string(Kovan_FXComposite_KindName(kind));
  std::printf("effects: composite effect %u started: %zu elements (%s)\n", guid, kinds.size(), names.c_str());
  std::fflush(stdout);
}

}  // namespace

Kovan_FXComposite_ClientEntity::Kovan_FXComposite_ClientEntity() { SetType(kKovanTypeCompositeEffect); }

Kovan_FXComposite_ClientEntity::~Kovan_FXComposite_ClientEntity() { ReleaseRoot(); }

// Returns true so that a refused message counts as handled and is not passed on to the base class.
bool Kovan_FXComposite_ClientEntity::Refuse() {
  ++m_uRefused;
  return true;
}

bool Kovan_FXComposite_ClientEntity::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return false;
  switch (message->m_uId) {
    case kKovanMsgCompositeCreation:
    case kKovanMsgCompositeParameters:
    case kKovanMsgCompositeCounter:
    case kKovanMsgCompositeOneTransform:
    case kKovanMsgCompositeTransforms:
      break;
    default:
      return Kovan_PlacedClientEntity::HandleMessage(message);
  }
  // The sender is checked before any payload is decoded, and just for the composite messages; the
  // rest went to the base class above.
  if (!Kovan_PlacedClient_AcceptsSender(*message)) return Refuse();
  switch (message->m_uId) {
    case kKovanMsgCompositeCreation:
      ApplyCreation(*message);
      break;
    case kKovanMsgCompositeParameters:
      ApplyParameterWords(*message);
      break;
    case kKovanMsgCompositeCounter:
      ApplyCounter(*message);
      break;
    default:
      ApplyTransforms(*message);
      break;
  }
  return true;
}

void Kovan_FXComposite_ClientEntity::ApplyCreation(const Kovan_Message& message) {
  Kovan_FXCompositeCreation record;
  // Decoded into a local record first, so a bad payload leaves the entity's state untouched.
  if (!record.Decode(message.m_pPayload, message.m_uLength)) {
    Refuse();
    Kovan_PFX_Log("composite effect %u: a %u-byte creation record refused", GetGuid(), message.m_uLength);
    return;
  }
  m_uKey = record.m_uKey;
  Kovan_PlacedClientEntity::SetTransform(record.m_xPosition, record.m_xOrientation.ToMatrix33());
  // StoreCounter never grows the table, so it is sized here. When the size is unchanged the held
  // entries keep their times, and a late record cannot undo a newer counter.
  if (m_axCounters.size() != record.m_axCounters.size()) m_axCounters.assign(record.m_axCounters.size(), {});
  for (const Kovan_FXCompositeCounter& counter : record.m_axCounters) StoreCounter(counter, message.m_fTime);
  // Transforms and counters are stored ahead of ApplyParameters because the build it may start
  // hands both to the tree.
  for (const Kovan_FXCompositeTransform& transform : record.m_axTransforms) StoreTransform(transform, message.m_fTime);
  ReadExtra(record.m_auExtra);
  // A record for another definition rebuilds even with the same parameters.
  if (m_pxRoot != nullptr && m_pxRoot->GetKey() != m_uKey && m_xParameters == record.m_xParameters) Rebuild();
  const FlagScope creating(&Kovan_FXBuildFlags::m_bApplyingCreation);
  ApplyParameters(record.m_xParameters, message.m_fTime);
}

void Kovan_FXComposite_ClientEntity::ApplyParameterWords(const Kovan_Message& message) {
  // The length must match exactly, since the decoder is given no length of its own to check
  // against.
  if (message.m_pPayload == nullptr || message.m_uLength != kKovanCompositeParametersSize) {
    Refuse();
    return;
  }
  uint32_t values[kKovanFXMaxParameters];
  Kovan_FXComposite_DecodeParameterWords(message.m_pPayload, values);
  // The message brings values but no count; the count held from before is kept, so this message
  // cannot alter how many parameters there are.
  ApplyParameters(Kovan_FxParamList::Of(m_xParameters.m_uCount, values), message.m_fTime);
}

void Kovan_FXComposite_ClientEntity::ApplyTransforms(const Kovan_Message& message) {
  std::vector<Kovan_FXCompositeTransform> transforms;
  if (!Kovan_FXComposite_DecodeTransforms(message.m_uId, message.m_pPayload, message.m_uLength, &transforms)) {
    Refuse();
    return;
  }
  uint32_t values[kKovanFXMaxParameters];
  Kovan_FXComposite_DecodeParameterWords(message.m_pPayload, values);
  // A rebuild started here still binds with the transforms held before this message. The new ones
  // are stored below and reach the bodies through RefreshPhysics.
  ApplyParameters(Kovan_FxParamList::Of(m_xParameters.m_uCount, values), message.m_fTime);
  for (const Kovan_FXCompositeTransform& transform : transforms) StoreTransform(transform, message.m_fTime);
}

void Kovan_FXComposite_ClientEntity::ApplyCounter(const Kovan_Message& message) {
  Kovan_FXCompositeCounter counter;
  if (!Kovan_FXComposite_DecodeCounter(message.m_pPayload, message.m_uLength, &counter)) {
    Refuse();
    return;
  }
  // Stored even when there is no tree, so that the next tree built starts from this value.
  if (!StoreCounter(counter, message.m_fTime)) return;
  auto* element = dynamic_cast<Kovan_FXComposite_CounterElement*>(FindElement(counter.m_iPath));
  if (element == nullptr) return;
  // Has to be read before SetValue, as the test below compares the percentages on both sides of
  // the change.
  const float before = element->Percent();
  element->SetValue(counter.m_fValue);
  const auto* group = dynamic_cast<const Kovan_FXComposite_GroupElement*>(element->GetParent());
  if (group == nullptr ||
      !Kovan_FXComposite_Crosses(group->GetGroupDef(), group->GetParameters(), before, element->Percent()))
    return;
  // A new value alone does not rebuild; the group's definition must say that the step from the old
  // percentage to the new one crosses something.
  const FlagScope counting(&Kovan_FXBuildFlags::m_bApplyingCounter);
  Rebuild();
}

// Finds the path's own slot or the first free one, which works because slots fill from the front.
// With slots 4, 7 and free, path 9 takes the third, and path 12 after it finds no room and is
// dropped. For a path already held an older time is refused, while an equal one is accepted.
bool Kovan_FXComposite_ClientEntity::StoreCounter(const Kovan_FXCompositeCounter& counter, float time) {
  if (counter.m_iPath == kKovanFXPathNone) return false;
  const auto entry = std::find_if(m_axCounters.begin(), m_axCounters.end(), [&counter](const TimedCounter& held) {
    return held.m_xCounter.m_iPath == counter.m_iPath || held.m_xCounter.m_iPath == kKovanFXPathNone;
  });
  if (entry == m_axCounters.end() || (entry->m_xCounter.m_iPath != kKovanFXPathNone && time < entry->m_fTime))
    return false;
  entry->m_xCounter = counter;
  entry->m_fTime = time;
  return true;
}

Kovan_Entity_TransformHistory* Kovan_FXComposite_ClientEntity::HistoryOf(int32_t path, bool make) {
  // The host keeps no histories, so there RefreshPhysics falls back to the held transforms.
  if (Kovan_Net_IsHost()) return nullptr;
  for (PathHistory& held : m_axHistories) {
    if (held.m_iPath == path) return held.m_pxHistory.get();
  }
  if (!make) return nullptr;
  auto history = std::make_unique<Kovan_Entity_TransformHistory>();
  if (!history->Init()) return nullptr;
  m_axHistories.push_back({path, std::move(history)});
  // The pointer stays valid when the vector grows, because the history itself is held by a
  // unique_ptr.
  return m_axHistories.back().m_pxHistory.get();
}

void Kovan_FXComposite_ClientEntity::StoreTransform(const Kovan_FXCompositeTransform& transform, float time) {
  // A sample within this of the newest adds nothing to replay.
  constexpr float kSampleSpacing = 0.04f;
  if (Kovan_Entity_TransformHistory* history = HistoryOf(transform.m_iPath, true)) {
    // The history's delay is taken off its latest time to compare it with the message's time. If
    // that gives 10.00, a sample at 10.03 is skipped and one at 10.05 is added.
    const bool spaced = history->GetLatest() == nullptr ||
                        std::fabs(history->GetLatestTime() - kKovanHistoryDelay - time) >= kSampleSpacing;
    if (spaced) history->AddSample(transform.m_xPosition, transform.m_xOrientation, time, nullptr);
  }
  // The held transform is replaced even when the history skipped the sample, since Bind is given
  // this list and RefreshPhysics uses it for a path without history.
  const auto held = std::find_if(m_axTransforms.begin(), m_axTransforms.end(),
                                 [&transform](const auto& node) { return node.m_iPath == transform.m_iPath; });
  if (held != m_axTransforms.end()) {
    *held = transform;
  } else {
    m_axTransforms.insert(m_axTransforms.begin(), transform);
  }
}

void Kovan_FXComposite_ClientEntity::ApplyParameters(const Kovan_FxParamList& list, float time) {
  // An older list is dropped, but one with an equal time passes, so messages stamped alike still
  // apply in the order they arrive.
  if (time < m_fParametersTime) return;
  m_fParametersTime = time;
  // An unchanged list goes on when it has values but no tree has been built from them yet.
  if (list == m_xParameters && (m_pxRoot != nullptr || list.IsEmpty())) return;
  m_xParameters = list;
  if (IsActive()) {
    Rebuild();
  } else {
    ReleaseRoot();
  }
}

void Kovan_FXComposite_ClientEntity::ReleaseRoot() {
  // The physics entries are filled through the tree's Bind, so they go before the tree does.
  m_axPhysics.clear();
  Kovan_FXComposite_ReleaseElement(m_pxRoot);
  m_pxRoot = nullptr;
  // Resetting these makes Render, GetBounds and TestRay treat the entity as having nothing to
  // show.
  m_bDraws = m_bHasModels = m_bCachesBounds = false;
  SetNeedsUpdate(false);
}

void Kovan_FXComposite_ClientEntity::SetNeedsUpdate(bool needs) {
  m_bNeedsUpdate = needs;
  if (needs) {
    StartUpdating();
  } else {
    StopUpdating();
  }
}

// Keeps the present tree when the key still matches and there are parameters, and then just sets
// and binds it again; otherwise the tree is released and a new one made. Afterwards the tree is
// null when the parameters are empty or no element could be created for the key.
void Kovan_FXComposite_ClientEntity::Rebuild() {
  const FlagScope rebuilding(&Kovan_FXBuildFlags::m_bRebuilding);
  m_axPhysics.clear();
  if (m_pxRoot != nullptr && (m_pxRoot->GetKey() != m_uKey || m_xParameters.IsEmpty())) ReleaseRoot();
  if (m_pxRoot == nullptr && !m_xParameters.IsEmpty()) {
    m_pxRoot = Kovan_FXComposite_CreateElement(m_uKey);
    // Counter values are put back into a new tree only; a kept tree already has them from
    // ApplyCounter. This comes before Bind so that the tree is bound with the right values.
    for (const TimedCounter& held : m_axCounters) {
      if (Kovan_FXComposite_Element* element = FindElement(held.m_xCounter.m_iPath))
        element->SetValue(held.m_xCounter.m_fValue);
    }
  }
  if (m_pxRoot == nullptr) {
    SetNeedsUpdate(false);
    return;
  }
  m_pxRoot->SetParameters(m_xParameters);
  Kovan_FXBuildCounts counts;
  // The inputs have to be filled in before Bind, which reads the guid and transforms from here and
  // adds to the physics list and the counts.
  counts.m_uOwnerGuid = GetGuid();
  counts.m_pxReceived = &m_axTransforms;
  counts.m_pxPhysics = &m_axPhysics;
  m_pxRoot->m_iPath = 0;
  m_pxRoot->Bind(nullptr, counts);
  m_pxRoot->Place(GetPositionRef(), GetOrientationRef());
  m_bUpdates = counts.m_auCounts[kKovanFXUpdaters] > 0;
  m_bFollows = counts.m_auCounts[kKovanFXFollowers] > 0;
  m_bDraws = counts.m_auCounts[kKovanFXDrawnByPass] > 0;
  m_bHasModels = counts.m_auCounts[kKovanFXDrawnModels] > 0;
  // Bounds can be cached only while no drawn model moves by itself; otherwise GetBounds works them
  // out on each call.
  m_bCachesBounds = m_bHasModels && counts.m_auCounts[kKovanFXMovingModels] == 0;
  m_bBoundsStale = true;
  if (m_bHasModels) JoinRayTestList();
  m_bFollowsServer = !Kovan_Net_IsHost() && counts.m_auCounts[kKovanFXReplicatedPhysics] > 0;
  SetNeedsUpdate(m_bUpdates || m_bFollows || m_bFollowsServer);
  // Runs last, once Bind has listed the bodies and Place has put the tree at the entity's
  // position, so received transforms override that placement.
  RefreshPhysics();
  if (!m_bReported) {
    m_bReported = true;
    ReportTree(GetGuid(), *m_pxRoot);
  }
}

const Kovan_FXComposite_FlatDef* Kovan_FXComposite_ClientEntity::FindTag(uint32_t tagId, bool byDefinition) const {
  // The search by definition needs just the key, so it does not depend on a tree having been
  // grown.
  return byDefinition ? Kovan_FXComposite_FindTagInDefinition(m_uKey, tagId) : Kovan_FXComposite_FindTagInTree(m_pxRoot, tagId);
}

void Kovan_FXComposite_ClientEntity::Activate() {
  Kovan_PlacedClientEntity::Activate();
  const FlagScope activating(&Kovan_FXBuildFlags::m_bActivating);
  Rebuild();
}

void Kovan_FXComposite_ClientEntity::Deactivate() {
  Kovan_PlacedClientEntity::Deactivate();
  const FlagScope deactivating(&Kovan_FXBuildFlags::m_bDeactivating);
  // The key, parameters, counters and transforms stay, so a later Activate can grow the same
  // effect again.
  ReleaseRoot();
}

void Kovan_FXComposite_ClientEntity::RefreshPhysics() {
  for (const Kovan_FXPhysicsEntry& entry : m_axPhysics) {
    if (entry.m_pxObject == nullptr) continue;
    // A history with samples is preferred, as it gives a position replayed over time; the last
    // transform received is the fallback. A body with neither stays where the tree placed it.
    if (Kovan_Entity_TransformHistory* history = HistoryOf(entry.m_iPath, false);
        history != nullptr && history->GetLatest() != nullptr) {
      Kovan_Vector3 position, velocity;
      Kovan_Matrix33 orientation;
      history->GetPositionAndVelocity(&position, &velocity);
      history->GetOrientation(&orientation);
      RefreshPhysics(entry, position, Kovan_Quaternion::FromMatrix33(orientation));
      continue;
    }
    const auto received = std::find_if(m_axTransforms.begin(), m_axTransforms.end(),
                                       [&entry](const auto& transform) { return transform.m_iPath == entry.m_iPath; });
    if (received != m_axTransforms.end()) RefreshPhysics(entry, received->m_xPosition, received->m_xOrientation);
  }
}

void Kovan_FXComposite_ClientEntity::RefreshPhysics(const Kovan_FXPhysicsEntry& entry, const Kovan_Vector3& position,
                                                    const Kovan_Quaternion& orientation) {
  Kovan_Physics_Object& body = *entry.m_pxObject;
  const Kovan_FXCompositeEntity* server = Kovan_Net_IsHost() ? Kovan_FXCompositeEntity_Find(GetGuid()) : nullptr;
  Kovan_Vector3 linear, angular;
  // On the host the velocities come from the server's own entity, and are passed on only when at
  // least one of them is more than negligible.
  if (server != nullptr && server->GetElementVelocity(entry.m_iPath, &linear, &angular) &&
      (Kovan_Dot(linear, linear) >= kStillSquared || Kovan_Dot(angular, angular) >= kStillSquared))
    body.SetVelocities(linear, angular);
  // The limit is on the squared distance: 0.0005 off gives 0.00000025 and is ignored, while 0.002
  // off gives 0.000004 and moves the body. This keeps a resting body from being set again every
  // frame.
  const Kovan_Vector3 offset = *body.GetPosition() - position;
  if (Kovan_Dot(offset, offset) >= kStillSquared) {
    // A body that was never placed is put there; any other is moved.
    const Kovan_Vector3& at = *body.GetPosition();
    if (at.x == 0.0f && at.y == 0.0f && at.z == 0.0f) {
      body.Teleport(position);
    } else {
      body.SetPosition(position);
    }
  }
  const Kovan_Quaternion turn = Kovan_Quaternion::FromMatrix33(*body.GetOrientation());
  if (!SameTurn(turn, orientation)) body.SetRotation(orientation);
  if (!m_bReportedBody && server == nullptr) {
    m_bReportedBody = true;
    const Kovan_Vector3& at = *body.GetPosition();
    std::printf("effects: composite effect %u moves its body to the server's (%.2f, %.2f, %.2f)\n", GetGuid(), at.x,
                at.y, at.z);
    std::fflush(stdout);
  }
}

void Kovan_FXComposite_ClientEntity::FrameUpdate() {
  // Bodies are brought to the server's state first, so Follow and Update work with this frame's
  // positions.
  if (m_bFollowsServer) RefreshPhysics();
  if (!m_bNeedsUpdate || m_pxRoot == nullptr) return;
  if (m_bFollows) m_pxRoot->Follow(GetPositionRef(), GetOrientationRef());
  if (m_bUpdates) m_pxRoot->Update();
}

void Kovan_FXComposite_ClientEntity::SetTransform(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  // Cached bounds are in world space, so a move makes them stale just as a rebuild does.
  m_bBoundsStale = true;
  Kovan_PlacedClientEntity::SetTransform(position, orientation);
  if (m_pxRoot != nullptr) m_pxRoot->Place(position, orientation);
}

Kovan_FXComposite_Element* Kovan_FXComposite_ClientEntity::FindElement(int32_t path) const {
  return m_pxRoot != nullptr ? m_pxRoot->FindByPath(path) : nullptr;
}

int32_t Kovan_FXComposite_ClientEntity::ElementQuery(int32_t bodyIndex) const {
  const Kovan_FXComposite_Element* element = m_pxRoot != nullptr ? m_pxRoot->Query(bodyIndex) : nullptr;
  // The caller gets the element's path, not a pointer, so the answer can be kept after the tree is
  // rebuilt or released.
  return element != nullptr ? element->m_iPath : kKovanFXPathNone;
}

void Kovan_FXComposite_ClientEntity::Render() {
  if (m_bDraws && m_pxRoot != nullptr && IsVisible() && Kovan_Render_IsSwitchOn(kKovanSwitchObjects)) m_pxRoot->Draw(nullptr);
}

// Falls back to a single point at the entity's position when there are no models or the tree
// reports no bounds. The result is stored each time but reused only while m_bCachesBounds is set
// and nothing has made it stale.
void Kovan_FXComposite_ClientEntity::GetBounds(Kovan_Bounds* bounds) {
  if (m_bCachesBounds && !m_bBoundsStale) {
    *bounds = m_xCachedBounds;
    return;
  }
  if (!m_bHasModels || m_pxRoot == nullptr || !m_pxRoot->GetBounds(bounds)) {
    const Kovan_Vector3& at = GetPositionRef();
    *bounds = Kovan_Bounds::FromMinMax(at, at);
  }
  m_xCachedBounds = *bounds;
  m_bBoundsStale = false;
}

bool Kovan_FXComposite_ClientEntity::TestRay(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) {
  // The ray can name one entity to ignore, which lets an effect cast a ray without hitting itself.
  if (!IsVisible() || ray.m_uIgnoreEntityId == GetGuid() || !m_bHasModels || m_pxRoot == nullptr) return false;
  if (!m_pxRoot->RayTest(ray, result)) return false;
  // Written only after a hit, so a miss leaves the entity id of an earlier, other hit in place.
  result.m_uEntityId = GetGuid();
  return true;
}

void* Kovan_FXComposite_NewClientEntity() {
  // Gives null when memory runs out instead of throwing. Since the result is a void pointer, it
  // must be cast back to exactly this class.
  return static_cast<Kovan_FXComposite_ClientEntity*>(new (std::nothrow) Kovan_FXComposite_ClientEntity());
}

Kovan_Entity* Kovan_FXComposite_CreateClientFromMessage(Kovan_Message* message) {
  Kovan_FXCompositeCreation record;
  // The record is decoded here just as a test, so that a bad one creates no entity; HandleMessage
  // decodes it again to apply it.
  if (message == nullptr || !Kovan_PlacedClient_AcceptsSender(*message) ||
      !record.Decode(message->m_pPayload, message->m_uLength))
    return nullptr;
  // The guid has to be pending before the entity is created on the next line.
  Kovan_Entity_SetPendingGuid(message->m_uSource);
  auto* client = static_cast<Kovan_FXComposite_ClientEntity*>(Kovan_FXComposite_CreateClientEntity());
  if (client == nullptr) return nullptr;
  client->HandleMessage(message);
  return client;
}
