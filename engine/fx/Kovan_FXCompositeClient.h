#pragma once
// The client object of a composite effect (engine type 83), made on every machine when
// the creation record (message 123) arrives: it grows the element tree of its definition
// for its parameter list, places it at its own transform, updates the elements that ask
// for it each frame, and applies the server's parameter, counter and transform messages.
// Records older than the last applied one are ignored by their times. Only the host's
// messages are taken (and this machine's own).
//
// The tree's replicated physics objects are listed by the path the server sends their
// transforms under. After each applied change, and every frame on a machine that does
// not run the server, each listed object is moved to its received transform (where the
// server does not run, the path's transforms replayed a little behind, as other placed
// entities replay theirs); on
// the machine that runs the server a rebuilt object first takes the velocities the
// server entity recorded for it, so that it keeps moving.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/fx/Kovan_FXCompositeRecords.h"
#include "engine/fx/Kovan_FXComposite_Element.h"
#include "engine/world/entity/Kovan_PlacedClientEntity.h"
#include "engine/world/entity/Kovan_TransformHistory.h"

inline constexpr uint16_t kKovanTypeCompositeEffect = 83;

class Kovan_FXComposite_ClientEntity : public Kovan_PlacedClientEntity {
 public:
  struct TimedCounter {
    Kovan_FXCompositeCounter m_xCounter;
    float m_fTime = 0.0f;
  };

  Kovan_FXComposite_ClientEntity();
  ~Kovan_FXComposite_ClientEntity() override;
  Kovan_FXComposite_ClientEntity(const Kovan_FXComposite_ClientEntity&) = delete;
  Kovan_FXComposite_ClientEntity& operator=(const Kovan_FXComposite_ClientEntity&) = delete;

  bool HandleMessage(Kovan_Message* message) override;
  void Activate() override;
  void Deactivate() override;
  void FrameUpdate() override;
  void SetTransform(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) override;
  // The tree's models, while it has models to draw.
  void Render() override;
  // The tree's box, or a point box at the entity. A tree whose models all stand still
  // keeps its box until the entity moves or the tree is rebuilt.
  void GetBounds(Kovan_Bounds* bounds) override;
  // The tree's models (none while hidden or for a ray that ignores this entity); a hit
  // names this entity.
  bool TestRay(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) override;
  // The subclass's part of a creation record; the engine's object keeps none.
  virtual void ReadExtra(const std::vector<uint8_t>& extra) { (void)extra; }

  Kovan_FXComposite_Element* FindElement(int32_t path) const;
  // The path of the element whose physics object has that body index (a model), -1
  // when none has: what game code asks to learn which part of the effect it hit.
  int32_t ElementQuery(int32_t bodyIndex) const;
  // The tag of that id (0 any) among the root group's children: those of its definition,
  // or those the tree holds.
  const Kovan_FXComposite_FlatDef* FindTag(uint32_t tagId, bool byDefinition) const;
  Kovan_FXComposite_Element* GetRoot() const { return m_pxRoot; }
  uint32_t GetKey() const { return m_uKey; }
  const Kovan_FxParamList& GetParameters() const { return m_xParameters; }
  const std::vector<Kovan_FXCompositeTransform>& GetTransforms() const { return m_axTransforms; }
  const std::vector<Kovan_FXPhysicsEntry>& GetPhysics() const { return m_axPhysics; }
  const std::vector<TimedCounter>& GetCounters() const { return m_axCounters; }
  // Messages refused for their sender or their size.
  uint32_t GetRefusedCount() const { return m_uRefused; }

 private:
  bool Refuse();
  void ApplyCreation(const Kovan_Message& message);
  void ApplyParameterWords(const Kovan_Message& message);
  void ApplyCounter(const Kovan_Message& message);
  void ApplyTransforms(const Kovan_Message& message);
  void ApplyParameters(const Kovan_FxParamList& list, float time);
  bool StoreCounter(const Kovan_FXCompositeCounter& counter, float time);
  void StoreTransform(const Kovan_FXCompositeTransform& transform, float time);
  // The path's replayed transforms (made on demand); null where the server runs.
  Kovan_Entity_TransformHistory* HistoryOf(int32_t path, bool make);
  void Rebuild();
  void ReleaseRoot();
  void SetNeedsUpdate(bool needs);
  void RefreshPhysics();
  void RefreshPhysics(const Kovan_FXPhysicsEntry& entry, const Kovan_Vector3& position,
                      const Kovan_Quaternion& orientation);

  uint32_t m_uKey = 0;
  Kovan_FXComposite_Element* m_pxRoot = nullptr;
  Kovan_FxParamList m_xParameters;
  float m_fParametersTime = -1.0e30f;
  bool m_bNeedsUpdate = false;
  bool m_bUpdates = false;
  bool m_bFollows = false;
  bool m_bDraws = false;
  bool m_bHasModels = false;
  bool m_bReported = false;
  bool m_bCachesBounds = false;
  bool m_bBoundsStale = true;
  Kovan_Bounds m_xCachedBounds{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  std::vector<Kovan_FXCompositeTransform> m_axTransforms;
  std::vector<Kovan_FXPhysicsEntry> m_axPhysics;
  struct PathHistory {
    int32_t m_iPath = kKovanFXPathNone;
    std::unique_ptr<Kovan_Entity_TransformHistory> m_pxHistory;
  };
  std::vector<PathHistory> m_axHistories;
  // Replicated bodies this machine moves to the server's transforms each frame.
  bool m_bFollowsServer = false;
  // The first body moved to the server's transform on another machine is told once.
  bool m_bReportedBody = false;
  std::vector<TimedCounter> m_axCounters;
  uint32_t m_uRefused = 0;
};

// The factory the registry holds for client objects: the engine's object, or the game's
// class derived from it, as a Kovan_FXComposite_ClientEntity pointer.
void* Kovan_FXComposite_NewClientEntity();
// The client object of a message 123 from a type-83 server entity (the pending guid is
// the message's source); null for a payload that is not a creation record.
Kovan_Entity* Kovan_FXComposite_CreateClientFromMessage(Kovan_Message* message);
