#pragma once
// Behaviour parameter blocks: which behaviour to make and with which settings, in trees
// that mirror the behaviour trees they describe. The gamescene entities read one tree
// each from their level record; blocks take engine messages so level scripts can change
// a node's settings. A block owns its children: deleting it deletes its subtree.

#include <cstdint>

class Kovan_Stream;
struct Kovan_Message;

inline constexpr int32_t kZellParamsBase = 1;
inline constexpr int32_t kZellParamsNode = 2;
inline constexpr int32_t kZellParamsLink = 3;
inline constexpr int32_t kZellParamsAttractor = 4;
inline constexpr uint16_t kZellMessageSetNodeParams = 67;
// Trees nest at most this deep; a deeper record is refused.
inline constexpr int32_t kZellParamsMaxDepth = 64;

class Zell_BehaviourParams {
 public:
  Zell_BehaviourParams(int32_t kind, int32_t type) : m_iKind(kind), m_iType(type) {}
  virtual ~Zell_BehaviourParams();
  Zell_BehaviourParams(const Zell_BehaviourParams&) = delete;
  Zell_BehaviourParams& operator=(const Zell_BehaviourParams&) = delete;

  // The base class answers true only for a block whose kind field is 0; the derived
  // classes also for their own kind.
  virtual bool IsA(int32_t) const { return m_iKind == 0; }
  // False when the stream ran out or a version is unknown to the block's class.
  virtual bool Load(Kovan_Stream& stream);
  virtual void Save(Kovan_Stream& stream) const;
  virtual bool HandleMessage(const Kovan_Message&) { return false; }

  // Appended last among the children.
  void AddChild(Zell_BehaviourParams* child);
  bool HandleMessageTree(const Kovan_Message& message);
  int32_t GetChildCount() const;

  uint32_t m_uUserWord = 0;
  int32_t m_iKind;
  int32_t m_iType;
  Zell_BehaviourParams* m_pxParent = nullptr;
  Zell_BehaviourParams* m_pxFirstChild = nullptr;
  Zell_BehaviourParams* m_pxNextSibling = nullptr;
};

// A derived kind: IsA also answers true for its own kind.
template <int32_t Kind>
class Zell_KindParams : public Zell_BehaviourParams {
 public:
  explicit Zell_KindParams(int32_t type) : Zell_BehaviourParams(Kind, type) {}
  bool IsA(int32_t kind) const override { return m_iKind == 0 || kind == Kind; }
};

class Zell_GS2NodeParams : public Zell_KindParams<kZellParamsNode> {
 public:
  using Zell_KindParams::Zell_KindParams;
  bool Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;
  // Message 67 (28 bytes: mask, pad, wait, sequence, exit condition, minimum, maximum
  // time); the mask's bits 0 to 4 pick the fields it sets.
  bool HandleMessage(const Kovan_Message& message) override;

  bool m_bWait = false;
  uint32_t m_uSequenceId = 0xFFFFFFFFu;
  int32_t m_iExitCondition = 0;
  float m_fMinimumTime = 0.0f;
  float m_fMaximumTime = 0.0f;
};

class Zell_GS2SplineParams : public Zell_KindParams<kZellParamsLink> {
 public:
  using Zell_KindParams::Zell_KindParams;
  bool Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;

  uint32_t m_uSequenceId = 0xFFFFFFFFu;
  int32_t m_iMode = 1;
  float m_fRadius = 0.0f;
};

class Zell_GS2AttractorParams : public Zell_KindParams<kZellParamsAttractor> {
 public:
  using Zell_KindParams::Zell_KindParams;
  bool Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;

  uint32_t m_uSequenceId = 0xFFFFFFFFu;
  bool m_bSpread = false;
  float m_fRadius = 0.0f;
};

// The game's factory of its own kinds (1000 to 1003); null: none.
using Zell_ParamsFactory = Zell_BehaviourParams* (*)(int32_t kind, int32_t type);
void Zell_Params_SetGameFactory(Zell_ParamsFactory factory);
// The game's kinds first, then 1 to 4; null for any other kind.
Zell_BehaviourParams* Zell_Params_Create(int32_t kind, int32_t type);

// 0; then 0, 0 for no block, or kind, type, child count, the children's tree records and
// the block's own record.
void Zell_Params_SaveTree(const Zell_BehaviourParams* block, Kovan_Stream& stream);
// A tree record; null with *ok cleared on a failure inside it (nothing of it is kept),
// null with *ok kept for no block (or a tree version other than 0).
Zell_BehaviourParams* Zell_Params_LoadTree(Kovan_Stream& stream, bool* ok);
// The old form: kind, type, the record, the child count and the children.
Zell_BehaviourParams* Zell_Params_LoadTreeOld(Kovan_Stream& stream);
// One block without children: version 0, kind, type, the record.
Zell_BehaviourParams* Zell_Params_LoadOne(Kovan_Stream& stream);
