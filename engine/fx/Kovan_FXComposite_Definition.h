#pragma once
// Composite element definitions: the small records of one element kind (a model, a sound,
// a group of further elements, a reference to another definition, particles, a corona,
// a light shaft, a projector, a light, a flicker, a modulator, a counter, physics values,
// a tag) that "CONA" chunks carry. A definition's stream is its kind block (its own
// version, then the kind's fields for that version) and the base block (version 0, the
// key). Most kinds are flat lists of typed fields, each brought by a version and with a
// default, described by one table per kind; the group (children and the variation
// table), the particles (a spawn volume) and the modulator (two curves) read parts of
// their own. A reader refuses a kind block newer than it knows.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/curves/Kovan_Curve.h"
#include "engine/core/curves/Kovan_VectorCurve.h"
#include "engine/core/registry/Kovan_EffectRegistry.h"
#include "engine/fx/Kovan_PFX_SpawnVolume.h"

class Kovan_Stream;

enum Kovan_FXCompositeKind : uint32_t {
  kKovanFXModel = 1,
  kKovanFXSound,
  kKovanFXGroup,
  kKovanFXReference,
  kKovanFXParticles,
  kKovanFXCorona,
  kKovanFXLightShaft,
  kKovanFXProjector,
  kKovanFXLight,
  kKovanFXFlicker,
  kKovanFXModulator,
  kKovanFXCounter,
  kKovanFXPhysicsParams,
  kKovanFXTag,
};

inline constexpr uint32_t kKovanFXParamUnset = 109935;
inline constexpr uint32_t kKovanFXParamEvery = 3551;

// The registry's opaque template is the definition's base.
struct Kovan_EffectElementTemplate {
  virtual ~Kovan_EffectElementTemplate() = default;
};

class Kovan_FXComposite_ElementDef : public Kovan_EffectElementTemplate {
 public:
  // Kind block then base block; false (the key left 0) for a kind block newer than the
  // reader knows, a base block that is not version 0, or a stream that ends early.
  bool Read(Kovan_Stream& stream);
  // The newest version of the kind block, then the base block.
  bool Write(Kovan_Stream& stream) const;
  virtual int32_t ParameterSlots() const { return 1; }
  virtual int32_t NewestVersion() const = 0;

  uint32_t m_uKind = 0;
  uint32_t m_uKey = 0;
  uint32_t m_uReferences = 0;

 protected:
  virtual bool ReadKind(Kovan_Stream& stream, int32_t version) = 0;
  virtual void WriteKind(Kovan_Stream& stream) const = 0;
};

// The field types of the flat kinds; Pad4 skips to the next multiple of 4 of the stream.
enum class Kovan_FXField : uint8_t { U32, I32, F32, Bool, Vec3, Vec4, Quat, Bounds, Pad4 };
struct Kovan_FXFieldLayout {
  Kovan_FXField m_eType;
  int32_t m_iVersion;  // the kind-block version that brings the field
  float m_afDefault[6];
  uint32_t m_uDefault;    // the default of a U32, I32 or Bool field
  bool m_bZeroWhenOlder;  // an older block leaves the field 0 instead of its default
};

// A flat kind: its fields' values in table order, 6 lanes each.
class Kovan_FXComposite_FlatDef : public Kovan_FXComposite_ElementDef {
 public:
  Kovan_FXComposite_FlatDef(const Kovan_FXFieldLayout* fields, int32_t count, int32_t newest);
  int32_t NewestVersion() const override { return m_iNewest; }
  uint32_t Word(int32_t field) const;
  float Float(int32_t field, int32_t lane = 0) const;
  void SetWord(int32_t field, uint32_t value);
  void SetFloat(int32_t field, int32_t lane, float value);

 protected:
  bool ReadKind(Kovan_Stream& stream, int32_t version) override;
  void WriteKind(Kovan_Stream& stream) const override;

 private:
  const Kovan_FXFieldLayout* m_pxFields;
  int32_t m_iCount;
  int32_t m_iNewest;
  std::vector<uint32_t> m_auWords;  // 6 per field: floats as bits, integers in lane 0
};

// A reference to another definition; it answers its target's parameter slots.
class Kovan_FXComposite_ReferenceDef : public Kovan_FXComposite_FlatDef {
 public:
  Kovan_FXComposite_ReferenceDef();
  uint32_t Target() const { return Word(0); }
  int32_t ParameterSlots() const override;
};

struct Kovan_FXVariationRow {
  uint32_t m_uChildKey = 0;
  uint32_t m_uOutput = 0;
  uint32_t m_uSlot = 0;
};
struct Kovan_FXVariationEntry {
  uint32_t m_uValue = kKovanFXParamUnset;
  std::vector<Kovan_FXVariationRow> m_axRows;
  std::vector<std::pair<uint32_t, float>> m_axThresholds;  // replacement, percent
};

class Kovan_FXComposite_GroupDef : public Kovan_FXComposite_ElementDef {
 public:
  int32_t NewestVersion() const override { return 1; }
  int32_t ParameterSlots() const override { return static_cast<int32_t>(m_uSlots); }
  // The entry a parameter value selects (the built-in unset and every-variant entries
  // for their values, the unset one when no entry has the value).
  const Kovan_FXVariationEntry& FindEntry(uint32_t value) const;

  std::vector<uint32_t> m_auChildren;
  std::vector<Kovan_FXVariationEntry> m_axEntries;
  uint32_t m_uSlots = 1;

 protected:
  bool ReadKind(Kovan_Stream& stream, int32_t version) override;
  void WriteKind(Kovan_Stream& stream) const override;

 private:
  bool ReadTable(Kovan_Stream& stream);
};

class Kovan_FXComposite_ParticlesDef : public Kovan_FXComposite_ElementDef {
 public:
  int32_t NewestVersion() const override { return 2; }

  uint32_t m_uTemplate = 0;
  float m_afOffset[3] = {};
  float m_afSecond[3] = {};
  Kovan_PFX_SpawnVolume m_xVolume;
  float m_fRespawnMin = 0.0f;
  float m_fRespawnMax = 0.0f;
  uint32_t m_uDescriptorFlags = 0;
  uint32_t m_uParticleFlags = 0;
  float m_fStartDelay = 0.0f;

 protected:
  bool ReadKind(Kovan_Stream& stream, int32_t version) override;
  void WriteKind(Kovan_Stream& stream) const override;
};

class Kovan_FXComposite_ModulatorDef : public Kovan_FXComposite_ElementDef {
 public:
  int32_t NewestVersion() const override { return 0; }

  uint32_t m_uFlags = 8;
  float m_fPeriod = 10.0f;
  Kovan_Curve4 m_xColour;
  Kovan_Curve m_xJitter;

 protected:
  bool ReadKind(Kovan_Stream& stream, int32_t version) override;
  void WriteKind(Kovan_Stream& stream) const override;
};

// A new definition of an engine kind 1..14 with its defaults, or null.
Kovan_FXComposite_ElementDef* Kovan_FXComposite_NewEngineDefinition(uint32_t kind);
