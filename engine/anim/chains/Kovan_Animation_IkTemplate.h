#pragma once
// IK templates: named recipes for the chains of a model, each definition naming the
// bones of one ground or marker chain with its tuning. Templates come from "IKTM"
// chunks, live in one registry by name hash for the life of the program (a later chunk
// of a known name is refused), and are instantiated on a model instance to give it its
// foot and reach chains.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"
#include "engine/core/text/Kovan_String.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

class Kovan_Stream;
class Kovan_Animation_ChainSystem;
class Kovan_Animation_DynamicChain;
class Kovan_Animation_HierarchyInstance;

// Definition flag bits.
inline constexpr uint32_t kKovanIkRootDrop = 1u << 0;
inline constexpr uint32_t kKovanIkSpeedLimit = 1u << 1;
inline constexpr uint32_t kKovanIkTurnLimit = 1u << 2;
inline constexpr uint32_t kKovanIkSecondBones = 1u << 3;

class Kovan_Animation_IkChainDef {
 public:
  virtual ~Kovan_Animation_IkChainDef() = default;
  // The new chain, or null when none can be made.
  virtual std::unique_ptr<Kovan_Animation_DynamicChain> Create(Kovan_Animation_HierarchyInstance& instance) const = 0;
  virtual bool IsMarkerDef() const = 0;
  // The kind's body after the kind word; `left` bounds every count.
  virtual bool Read(Kovan_Stream& stream, int64_t left) = 0;
  void Configure(Kovan_Animation_DynamicChain& chain) const;

  // Bone lists end with -1 so that the chains' constructors can take them.
  std::vector<int32_t> m_aiBones;
  std::vector<int32_t> m_aiSecondBones;
  uint32_t m_uFlags = kKovanIkSpeedLimit | kKovanIkTurnLimit;
  float m_fSpeedLimit = 2.0f;
  float m_fTurnRateLimit = 3.14159265f;

 protected:
  bool ReadCommon(Kovan_Stream& stream, int64_t left);
  const int32_t* SecondBones() const { return m_aiSecondBones.empty() ? nullptr : m_aiSecondBones.data(); }
};

class Kovan_Animation_IkGroundDef : public Kovan_Animation_IkChainDef {
 public:
  Kovan_Animation_IkGroundDef() { m_uFlags |= kKovanIkRootDrop; }
  std::unique_ptr<Kovan_Animation_DynamicChain> Create(Kovan_Animation_HierarchyInstance& instance) const override;
  bool IsMarkerDef() const override { return false; }
  bool Read(Kovan_Stream& stream, int64_t left) override;

  Kovan_Vector3 m_xRayOffset{0.0f, 1.0f, 0.0f};
};

class Kovan_Animation_IkMarkerDef : public Kovan_Animation_IkChainDef {
 public:
  std::unique_ptr<Kovan_Animation_DynamicChain> Create(Kovan_Animation_HierarchyInstance& instance) const override;
  bool IsMarkerDef() const override { return true; }
  bool Read(Kovan_Stream& stream, int64_t left) override;
  void SetMarkerName(const char* name);

  uint32_t m_uMarkerHash = 0;
  uint32_t m_uMarkerFlags = 0;  // bit 0: align rotation
};

class Kovan_Animation_IkTemplate {
 public:
  // One chain per definition, in file order, added to the chain system.
  void Instantiate(Kovan_Animation_ChainSystem& system, Kovan_Animation_HierarchyInstance& instance) const;

  uint32_t m_uNameHash = 0;
  Kovan_String m_xName;
  uint32_t m_uExtraWord = 0;
  std::vector<std::unique_ptr<Kovan_Animation_IkChainDef>> m_axDefs;
};

// Reads one template from a chunk body (after the 16-byte header); false leaves no
// template behind. `version` is the chunk header's.
bool Kovan_Animation_IkTemplate_Load(Kovan_Stream& stream, int32_t version, int64_t left);
bool Kovan_ChunkLoader_IKTM(const Kovan_ChunkHeader& header, int32_t fileIndex);
const Kovan_Animation_IkTemplate* Kovan_Animation_IkTemplate_Find(uint32_t nameHash);
// Late init: puts the IKTM loader into the chunk type table.
void Kovan_Animation_IkTemplates_Init();
// Shutdown: destroys every template and takes the loader out again.
void Kovan_Animation_IkTemplates_Shutdown();
