#pragma once
// Zell_Behaviour: the base of every AI behaviour. A behaviour belongs to one agent, which
// makes and destroys it by type id; behaviours form trees (an ordered child list) and the
// agent keeps a stack of roots linked through the next-root pointer. The tree operations
// fix the order in which parents and children are visited: starting and message handling
// go parent first, stopping, pausing and updating children first.
//
// Behaviour record: version word (3 written), then the flags word (versions 2 and 3), or
// one word of the older layout (version 1: bits 0-1 as they are, bits 3-4 become 2-3).
// Tree record: 0, type, child count, each child's tree record, then the own record.

#include <cstdint>

struct Kovan_Message;
class Kovan_Stream;
class Zell_Agent;

inline constexpr uint32_t kZellBehaviourActive = 0x1;
inline constexpr uint32_t kZellBehaviourPaused = 0x2;
inline constexpr uint32_t kZellBehaviourFinished = 0x4;
inline constexpr uint32_t kZellBehaviourFailed = 0x8;
inline constexpr uint32_t kZellBehaviourRecordVersion = 3;
// Deeper tree records are refused: a damaged record cannot recurse without bound.
inline constexpr int32_t kZellBehaviourTreeDepthLimit = 32;

class Zell_Behaviour {
 public:
  Zell_Behaviour(int32_t type, Zell_Agent* owner);
  virtual ~Zell_Behaviour();
  Zell_Behaviour(const Zell_Behaviour&) = delete;
  Zell_Behaviour& operator=(const Zell_Behaviour&) = delete;

  virtual void Load(Kovan_Stream& stream);
  virtual void Save(Kovan_Stream& stream) const;
  virtual void SetParams(const void* parameters) { (void)parameters; }
  virtual bool IsAvailable() const { return true; }
  // Derived types answer false to refuse starting, and call this to set the flags.
  virtual bool Start();
  virtual void Stop() { m_uFlags &= ~kZellBehaviourActive; }
  virtual bool HandleMessage(const Kovan_Message* message) {
    (void)message;
    return false;
  }
  virtual void Pause() { m_uFlags |= kZellBehaviourPaused; }
  virtual void Resume() { m_uFlags &= ~kZellBehaviourPaused; }
  virtual void Reset() {}
  virtual void PerFrameUpdate(float dt) { (void)dt; }
  virtual void TimedUpdate(float dt) { (void)dt; }

  // Tree operations.
  bool HandleMessageTree(const Kovan_Message* message, bool force);
  bool StartTree();
  void StopTree();
  void PauseTree();
  void ResumeTree();
  void ResetTree();
  void UpdateTree(float dt);
  void TimedUpdateTree(float dt);
  Zell_Behaviour* CreateChild(int32_t type, const Kovan_Message* parameters, bool start);
  void AddChild(Zell_Behaviour* child);
  Zell_Behaviour* FindChildByType(int32_t type, bool recursive) const;
  bool RemoveChild(Zell_Behaviour* child);
  Zell_Behaviour* DetachChildByType(int32_t type, bool recursive);
  bool RemoveChildByType(int32_t type, bool stop, bool recursive);
  void DestroyChildren();
  void SaveTree(Kovan_Stream& stream) const;
  // Null when `ok` is already false or the record is not a tree record; `ok` is cleared
  // whenever the record cannot be read whole (not a tree record, a refused type, a child,
  // a short record), and a partly read tree is then returned for the caller to destroy.
  static Zell_Behaviour* LoadTree(Zell_Agent* agent, Kovan_Stream& stream, bool& ok, int32_t depth = 0);

  uint32_t GetSerial() const { return m_uSerial; }
  Zell_Agent* GetOwner() const { return m_pxOwner; }
  uint32_t GetFlags() const { return m_uFlags; }
  void SetFlags(uint32_t flags) { m_uFlags = flags; }
  bool HasFlags(uint32_t flags) const { return (m_uFlags & flags) == flags; }
  bool IsRunning() const { return (m_uFlags & (kZellBehaviourActive | kZellBehaviourPaused)) == kZellBehaviourActive; }
  int32_t GetType() const { return m_iType; }
  Zell_Behaviour* GetFirstChild() const { return m_pxFirstChild; }
  Zell_Behaviour* GetNextSibling() const { return m_pxNextSibling; }
  Zell_Behaviour* GetNextRoot() const { return m_pxNextRoot; }
  void SetNextRoot(Zell_Behaviour* next) { m_pxNextRoot = next; }
  int32_t GetChildCount() const;

 protected:
  uint32_t m_uFlags = 0;

 private:
  void DestroyAllChildren();
  Zell_Behaviour** FindLinkTo(const Zell_Behaviour* child);
  Zell_Behaviour** FindLinkByType(int32_t type, bool recursive);

  uint32_t m_uSerial;
  Zell_Agent* m_pxOwner;
  int32_t m_iType;
  Zell_Behaviour* m_pxNextSibling = nullptr;
  Zell_Behaviour* m_pxFirstChild = nullptr;
  Zell_Behaviour* m_pxNextRoot = nullptr;
};
