#include "platform/gfx/Kovan_D3D9Raster.h"

#include "platform/gfx/Kovan_GfxMerge.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <type_traits>

#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_GfxBands.h"
#include "platform/gfx/Kovan_GfxDepthSample.h"
#include "platform/gfx/Kovan_GfxSampler.h"
#include "platform/gfx/Kovan_GfxVector.h"
#include "platform/gfx/Kovan_GfxVectorChoice.h"

namespace {

using Pipeline = IDirect3DDevice9::Pipeline;

template <typename Routine>
std::map<std::string, Routine>& Routines() {
  static std::map<std::string, Routine> routines;
  return routines;
}

template <typename Routine>
Routine FindRoutine(const std::string& name) {
  const auto& routines = Routines<Routine>();
  const auto found = routines.find(name);
  return found != routines.end() ? found->second : Routine{};
}

struct RowRoutine {
  Kovan_GfxPixelRowRoutine routine = nullptr;
  uint64_t reads = 0;  // Kovan_Gfx_ReadsTexcoord and Kovan_Gfx_ReadsColour bits
};

// The effect parameters each routine's registers take, one map per kind of routine.
struct PixelConstantTable {
  std::vector<Kovan_GfxConstantBinding> bindings;
};
struct VertexConstantTable {
  std::vector<Kovan_GfxConstantBinding> bindings;
};

template <typename Table>
const std::vector<Kovan_GfxConstantBinding>* FindConstantTable(const std::string& routine) {
  const auto& tables = Routines<Table>();
  const auto found = tables.find(routine);
  return found != tables.end() ? &found->second.bindings : nullptr;
}

float ReadFloat(const uint8_t* p) {
  float value = 0.0f;
  const uint32_t bits = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                        (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

uint32_t ReadWord(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Bytes one element of a declaration type occupies.
UINT TypeBytes(uint8_t type) {
  switch (type) {
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_UBYTE4N:
      return 4;
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_SHORT4:
      return 8;
    case D3DDECLTYPE_FLOAT3:
      return 12;
    case D3DDECLTYPE_FLOAT4:
      return 16;
    default:
      return 4;
  }
}

// Decodes one element into four floats (missing components as 0, w as 1).
void DecodeElement(uint8_t type, const uint8_t* p, float out[4]) {
  out[0] = out[1] = out[2] = 0.0f;
  out[3] = 1.0f;
  switch (type) {
    case D3DDECLTYPE_FLOAT4:
      out[3] = ReadFloat(p + 12);
      [[fallthrough]];
    case D3DDECLTYPE_FLOAT3:
      out[2] = ReadFloat(p + 8);
      [[fallthrough]];
    case D3DDECLTYPE_FLOAT2:
      out[1] = ReadFloat(p + 4);
      [[fallthrough]];
    case D3DDECLTYPE_FLOAT1:
      out[0] = ReadFloat(p);
      break;
    case D3DDECLTYPE_D3DCOLOR:
      Kovan_Gfx_UnpackColour(ReadWord(p), out);
      break;
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_UBYTE4N: {
      const float scale = type == D3DDECLTYPE_UBYTE4N ? 1.0f / 255.0f : 1.0f;
      for (int i = 0; i < 4; ++i) out[i] = p[i] * scale;
      break;
    }
    case D3DDECLTYPE_SHORT4:
      out[2] = static_cast<int16_t>(p[4] | (p[5] << 8));
      out[3] = static_cast<int16_t>(p[6] | (p[7] << 8));
      [[fallthrough]];
    case D3DDECLTYPE_SHORT2:
      out[0] = static_cast<int16_t>(p[0] | (p[1] << 8));
      out[1] = static_cast<int16_t>(p[2] | (p[3] << 8));
      break;
    default:
      break;
  }
}

void Place(const D3DVERTEXELEMENT9& element, const float value[4], Kovan_GfxVertexInput* vertex) {
  const uint8_t usageIndex = element.UsageIndex;
  switch (element.Usage) {
    case D3DDECLUSAGE_POSITION:
    case D3DDECLUSAGE_POSITIONT:
      if (usageIndex == 0) std::copy(value, value + 4, vertex->position);
      if (usageIndex >= 1 && usageIndex <= 4) std::copy(value, value + 4, vertex->morePositions[usageIndex - 1]);
      break;
    case D3DDECLUSAGE_NORMAL:
      if (usageIndex == 0) std::copy(value, value + 3, vertex->normal);
      break;
    case D3DDECLUSAGE_COLOR:
      if (usageIndex < 4) std::copy(value, value + 4, vertex->colour[usageIndex]);
      break;
    case D3DDECLUSAGE_TEXCOORD:
      if (usageIndex < 8) std::copy(value, value + 4, vertex->texcoord[usageIndex]);
      break;
    default:
      break;
  }
}

// The elements a flexible vertex format describes, in its fixed order.
std::vector<D3DVERTEXELEMENT9> ElementsOfFVF(DWORD fvf) {
  std::vector<D3DVERTEXELEMENT9> elements;
  uint16_t offset = 0;
  auto add = [&](uint8_t type, uint8_t usage, uint8_t index) {
    elements.push_back({0, offset, type, 0, usage, index});
    offset = static_cast<uint16_t>(offset + TypeBytes(type));
  };
  const DWORD position = fvf & D3DFVF_POSITION_MASK;
  if (position == D3DFVF_XYZRHW) add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0);
  if (position == D3DFVF_XYZ) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
  if ((fvf & D3DFVF_NORMAL) != 0) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
  if ((fvf & D3DFVF_PSIZE) != 0) add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
  if ((fvf & D3DFVF_DIFFUSE) != 0) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
  if ((fvf & D3DFVF_SPECULAR) != 0) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
  const DWORD texcoords = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  for (DWORD i = 0; i < texcoords && i < 8; ++i)
    add(D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, static_cast<uint8_t>(i));
  return elements;
}

// ---- Colours and textures

// The 0..1 value of each colour byte, the same quotient as byte / 255 but looked up.
constexpr std::array<float, 256> MakeUnitOfByte() {
  std::array<float, 256> values{};
  for (int i = 0; i < 256; ++i) values[i] = static_cast<float>(i) / 255.0f;
  return values;
}
constexpr std::array<float, 256> kUnitOfByte = MakeUnitOfByte();

// std::floor for a value the caller has held inside the int32_t range: exact, and far cheaper
// than the library call on processors without a rounding instruction.
int32_t FloorToInt(float value) {
  const int32_t truncated = static_cast<int32_t>(value);
  return static_cast<float>(truncated) > value ? truncated - 1 : truncated;
}

float UnitOrZero(float value) { return Kovan_Gfx_UnitOrZero(value); }

uint32_t PackUnitColour(const float rgba[4]) {
  // Through int32_t, whose conversion the compiler can do for the four channels at once.
  int32_t bytes[4];
  for (int c = 0; c < 4; ++c) bytes[c] = static_cast<int32_t>(UnitOrZero(rgba[c]) * 255.0f + 0.5f);
  return (static_cast<uint32_t>(bytes[3]) << 24) | (static_cast<uint32_t>(bytes[0]) << 16) |
         (static_cast<uint32_t>(bytes[1]) << 8) | static_cast<uint32_t>(bytes[2]);
}

// ---- Vertices

void Transform(const D3DMATRIX& m, const float in[4], float out[4]) {
  for (int c = 0; c < 4; ++c) {
    out[c] = in[0] * m.m[0][c] + in[1] * m.m[1][c] + in[2] * m.m[2][c] + in[3] * m.m[3][c];
  }
}

// A vertex ready for the triangle setup: screen position, 1/w and the attributes.
struct ScreenVertex {
  float x = 0, y = 0, z = 0, rhw = 1;
  Kovan_GfxVertexOutput attributes;
};

// The elements the pipeline reads vertices through: its declaration's, or those of its FVF,
// which are built into `fvfElements`.
const std::vector<D3DVERTEXELEMENT9>& VertexElements(const Pipeline& pipeline,
                                                     std::vector<D3DVERTEXELEMENT9>* fvfElements) {
  if (pipeline.declaration != nullptr) return pipeline.declaration->Elements();
  *fvfElements = ElementsOfFVF(pipeline.fvf);
  return *fvfElements;
}

// How a draw reads and transforms its vertices, decided once per draw.
struct VertexStage {
  enum class Path { Pretransformed, Routine, FixedFunction };
  const Pipeline* pipeline = nullptr;
  std::vector<D3DVERTEXELEMENT9> fvfElements;  // what `elements` points at without a declaration
  const std::vector<D3DVERTEXELEMENT9>* elements = nullptr;
  Path path = Path::FixedFunction;
  Kovan_GfxVertexRoutine routine = nullptr;
};

bool DeclaresPretransformed(const std::vector<D3DVERTEXELEMENT9>& elements) {
  return std::any_of(elements.begin(), elements.end(), [](const D3DVERTEXELEMENT9& element) {
    return element.Usage == D3DDECLUSAGE_POSITIONT;
  });
}

// False when the draw cannot transform its vertices (a vertex shader without a routine).
bool MakeVertexStage(const Pipeline& pipeline, VertexStage* stage) {
  stage->pipeline = &pipeline;
  stage->elements = &VertexElements(pipeline, &stage->fvfElements);
  if (pipeline.vertexShader != nullptr) {
    stage->path = VertexStage::Path::Routine;
    stage->routine = Kovan_Gfx_FindVertexRoutine(pipeline.vertexShader->RoutineName());
    return stage->routine != nullptr;
  }
  const bool pretransformed = pipeline.declaration != nullptr
                                  ? DeclaresPretransformed(*stage->elements)
                                  : (pipeline.fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
  stage->path = pretransformed ? VertexStage::Path::Pretransformed : VertexStage::Path::FixedFunction;
  return true;
}

bool FetchWith(const std::vector<D3DVERTEXELEMENT9>& elements, const Kovan_GfxVertexSource& source,
               UINT index, Kovan_GfxVertexInput* vertex) {
  *vertex = Kovan_GfxVertexInput();
  for (const D3DVERTEXELEMENT9& element : elements) {
    const UINT stream = element.Stream;
    const uint64_t start = static_cast<uint64_t>(index) * source.stride[stream] + element.Offset;
    if (source.data[stream] == nullptr || start + TypeBytes(element.Type) > source.bytes[stream])
      return false;
    float value[4];
    DecodeElement(element.Type, source.data[stream] + start, value);
    Place(element, value, vertex);
  }
  return true;
}

// What a draw can do with one of its vertices.
enum VertexState : uint8_t {
  kVertexUnusable = 0,  // not fetched: it lies outside its stream
  kVertexOnScreen = 1,  // in front of the eye, projected
  kVertexBehind = 2,    // at or behind the eye: its triangles are clipped to the near plane
};

// Projects a clip-space vertex through the viewport; false at or behind the eye.
bool Project(const D3DVIEWPORT9& v, ScreenVertex* out) {
  const float* position = out->attributes.position;
  const float w = position[3];
  if (!(w > 1e-6f)) return false;
  out->rhw = 1.0f / w;
  out->x = v.X + (position[0] * out->rhw + 1.0f) * 0.5f * v.Width;
  out->y = v.Y + (1.0f - position[1] * out->rhw) * 0.5f * v.Height;
  out->z = v.MinZ + position[2] * out->rhw * (v.MaxZ - v.MinZ);
  return true;
}

VertexState ToScreen(const VertexStage& stage, const Kovan_GfxVertexInput& in, ScreenVertex* out) {
  Kovan_GfxVertexOutput& o = out->attributes;
  std::memcpy(o.colour, in.colour, sizeof(o.colour));
  std::memcpy(o.texcoord, in.texcoord, sizeof(o.texcoord));
  const Pipeline& pipeline = *stage.pipeline;
  switch (stage.path) {
    case VertexStage::Path::Pretransformed:
      out->x = in.position[0];
      out->y = in.position[1];
      out->z = in.position[2];
      out->rhw = in.position[3];
      return kVertexOnScreen;
    case VertexStage::Path::Routine:
      stage.routine(in, pipeline.vertexConstants.data(), &o);
      break;
    case VertexStage::Path::FixedFunction: {
      float world[4], view[4];
      Transform(pipeline.world, in.position, world);
      Transform(pipeline.view, world, view);
      Transform(pipeline.projection, view, o.position);
      break;
    }
  }
  return Project(pipeline.viewport, out) ? kVertexOnScreen : kVertexBehind;
}

// ---- Clipping to the near plane

// Where a vertex lies from a clipping plane (clipped away below 0).
using PlaneDistance = float (*)(const Kovan_GfxVertexOutput& v);

// The near plane of clip space, z = 0; then, for a projection whose z = 0 is not in front
// of the eye, a plane a sliver in front of it, since the divide by w needs w > 0.
float NearPlaneDistance(const Kovan_GfxVertexOutput& v) { return v.position[2]; }
float EyePlaneDistance(const Kovan_GfxVertexOutput& v) { return v.position[3] - 1e-5f; }

void MixFloats(const float* a, const float* b, float t, int count, float* out) {
  for (int i = 0; i < count; ++i) out[i] = a[i] + (b[i] - a[i]) * t;
}

// The vertex a fraction t from a to b: clip-space position and attributes alike, which is
// the perspective-correct point in between.
Kovan_GfxVertexOutput MixVertices(const Kovan_GfxVertexOutput& a, const Kovan_GfxVertexOutput& b, float t) {
  Kovan_GfxVertexOutput out;
  MixFloats(a.position, b.position, t, 4, out.position);
  for (int k = 0; k < 2; ++k) MixFloats(a.colour[k], b.colour[k], t, 4, out.colour[k]);
  for (int set = 0; set < 8; ++set) MixFloats(a.texcoord[set], b.texcoord[set], t, 4, out.texcoord[set]);
  return out;
}

// A convex polygon's vertices in clip space: a triangle cut by two planes has at most five.
struct ClipPolygon {
  Kovan_GfxVertexOutput vertex[5];
  int count = 0;
};

// Keeps the part of the polygon on the plane's positive side, in the polygon's winding.
ClipPolygon ClipByPlane(const ClipPolygon& in, PlaneDistance distance) {
  ClipPolygon out;
  for (int i = 0; i < in.count; ++i) {
    const Kovan_GfxVertexOutput& a = in.vertex[i];
    const Kovan_GfxVertexOutput& b = in.vertex[(i + 1) % in.count];
    const float da = distance(a), db = distance(b);
    if (da >= 0) out.vertex[out.count++] = a;
    if ((da >= 0) != (db >= 0) && out.count < 5) out.vertex[out.count++] = MixVertices(a, b, da / (da - db));
  }
  return out;
}

// ---- Shading

// The colours a combiner argument can read at one pixel.
struct StageSources {
  const float* diffuse = nullptr;
  const float* specular = nullptr;
  const float* current = nullptr;  // the previous stage's result; the diffuse colour at stage 0
  const float* texel = nullptr;
  const float* factor = nullptr;
};

const float* ArgumentSource(DWORD argument, const StageSources& sources) {
  static constexpr float kNothing[4] = {};
  switch (argument & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
      return sources.diffuse;
    case D3DTA_CURRENT:
      return sources.current;
    case D3DTA_TEXTURE:
      return sources.texel;
    case D3DTA_TFACTOR:
      return sources.factor;
    case D3DTA_SPECULAR:
      return sources.specular;
    default:
      return kNothing;  // the temporary register, which nothing here writes, holds zero
  }
}

// The argument's channel, after its modifiers: alpha replicated, then complemented.
float ArgumentValue(DWORD argument, const StageSources& sources, int channel) {
  const float* source = ArgumentSource(argument, sources);
  float value = (argument & D3DTA_ALPHAREPLICATE) != 0 ? source[3] : source[channel];
  if ((argument & D3DTA_COMPLEMENT) != 0) value = 1.0f - value;
  return value;
}

// One operation of a stage (colour or alpha) with its three arguments (0 is read only by
// the operations that take three).
struct StageOperation {
  DWORD op = D3DTOP_DISABLE;
  DWORD argument[3] = {D3DTA_CURRENT, D3DTA_TEXTURE, D3DTA_CURRENT};
};

// One channel of an operation's result, saturated as every stage's result is.
float Operate(const StageOperation& operation, const StageSources& sources, int channel) {
  auto arg = [&](int k) { return ArgumentValue(operation.argument[k], sources, channel); };
  float value = 0.0f;
  switch (operation.op) {
    case D3DTOP_SELECTARG1:
      value = arg(1);
      break;
    case D3DTOP_SELECTARG2:
      value = arg(2);
      break;
    case D3DTOP_MODULATE:
      value = arg(1) * arg(2);
      break;
    case D3DTOP_MODULATE2X:
      value = arg(1) * arg(2) * 2.0f;
      break;
    case D3DTOP_MODULATE4X:
      value = arg(1) * arg(2) * 4.0f;
      break;
    case D3DTOP_ADD:
      value = arg(1) + arg(2);
      break;
    case D3DTOP_ADDSIGNED:
      value = arg(1) + arg(2) - 0.5f;
      break;
    case D3DTOP_BLENDDIFFUSEALPHA:
      value = arg(1) * sources.diffuse[3] + arg(2) * (1.0f - sources.diffuse[3]);
      break;
    case D3DTOP_BLENDCURRENTALPHA:
      value = arg(1) * sources.current[3] + arg(2) * (1.0f - sources.current[3]);
      break;
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
      value = arg(1) + ArgumentValue(operation.argument[1], sources, 3) * arg(2);
      break;
    case D3DTOP_LERP:
      value = arg(0) * arg(1) + (1.0f - arg(0)) * arg(2);
      break;
    default:
      value = sources.current[channel];  // an operation this device does not know passes the stage by
      break;
  }
  return UnitOrZero(value);
}

// The signed dot product of the two arguments' colours, as DOTPRODUCT3 writes it to every
// channel.
float DotProduct(const StageOperation& operation, const StageSources& sources) {
  float sum = 0.0f;
  for (int c = 0; c < 3; ++c) {
    sum += (ArgumentValue(operation.argument[1], sources, c) - 0.5f) *
           (ArgumentValue(operation.argument[2], sources, c) - 0.5f);
  }
  return UnitOrZero(sum * 4.0f);
}

// One texture stage of the fixed-function combiner, its states read once per draw.
struct CombinerStage {
  StageOperation colour, alpha;
  int coordinate = 0;  // the texture coordinate set the stage samples with
  Kovan_GfxTextureView texture;
  bool samples = false;  // an argument reads the stage's texture, which is bound
};

// The stages up to the first whose colour operation is DISABLE, which ends the cascade.
struct Combiner {
  CombinerStage stages[8];
  int stageCount = 0;
  float factor[4] = {};
  bool readsSpecular = false;
  uint32_t coordinateSets = 0;  // bit k: a sampling stage reads texture coordinate set k
  bool passesDiffuse = false;   // the stages leave the diffuse colour exactly as it is
  // A lone sampling stage's span function (set once the combiner is made; null: none).
  void (*combineRow)(const uint32_t* texels, const float* diffuse, int32_t count,
                     float* const* out) = nullptr;
};

bool IsPlainArgument(DWORD argument) { return (argument & (D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE)) == 0; }

bool ReadsDiffuse(DWORD argument) {
  const DWORD source = argument & D3DTA_SELECTMASK;
  return IsPlainArgument(argument) && (source == D3DTA_DIFFUSE || source == D3DTA_CURRENT);
}

bool ReadsTexture(DWORD argument) {
  return IsPlainArgument(argument) && (argument & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
}

// Whether stage 0's operation gives back the diffuse colour unchanged. Without a texture
// the texel is opaque white, and modulating by 1 is exact, so untextured quads skip the
// combiner.
bool PassesDiffuse(const StageOperation& operation, bool textured) {
  const DWORD* a = operation.argument;
  switch (operation.op) {
    case D3DTOP_DISABLE:
      return true;
    case D3DTOP_SELECTARG1:
      return ReadsDiffuse(a[1]);
    case D3DTOP_SELECTARG2:
      return ReadsDiffuse(a[2]);
    case D3DTOP_MODULATE:
      return !textured && ((ReadsTexture(a[1]) && ReadsDiffuse(a[2])) || (ReadsDiffuse(a[1]) && ReadsTexture(a[2])));
    default:
      return false;
  }
}

bool OperationReads(const StageOperation& operation, DWORD source) {
  const int first = operation.op == D3DTOP_LERP ? 0 : 1;
  for (int k = first; k < 3; ++k) {
    if ((operation.argument[k] & D3DTA_SELECTMASK) == source) return true;
  }
  return false;
}

StageOperation ReadOperation(const std::array<DWORD, Kovan_D3D_TextureStageStateCount>& states,
                             D3DTEXTURESTAGESTATETYPE op, D3DTEXTURESTAGESTATETYPE arg0,
                             D3DTEXTURESTAGESTATETYPE arg1, D3DTEXTURESTAGESTATETYPE arg2) {
  StageOperation operation;
  operation.op = states[op];
  operation.argument[0] = states[arg0];
  operation.argument[1] = states[arg1];
  operation.argument[2] = states[arg2];
  return operation;
}

Combiner MakeCombiner(const Pipeline& pipeline) {
  Combiner combiner;
  Kovan_Gfx_UnpackColour(pipeline.renderStates[D3DRS_TEXTUREFACTOR], combiner.factor);
  for (uint32_t s = 0; s < pipeline.stageStates.size(); ++s) {
    const auto& states = pipeline.stageStates[s];
    if (states[D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
    CombinerStage& stage = combiner.stages[combiner.stageCount++];
    stage.colour = ReadOperation(states, D3DTSS_COLOROP, D3DTSS_COLORARG0, D3DTSS_COLORARG1, D3DTSS_COLORARG2);
    stage.alpha = ReadOperation(states, D3DTSS_ALPHAOP, D3DTSS_ALPHAARG0, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2);
    stage.coordinate = static_cast<int>(states[D3DTSS_TEXCOORDINDEX] & 7);
    stage.texture = Kovan_Gfx_ViewOfStage(pipeline, s);
    const bool alphaRuns = stage.alpha.op != D3DTOP_DISABLE;
    stage.samples =
        stage.texture.texels != nullptr && (OperationReads(stage.colour, D3DTA_TEXTURE) ||
                                            (alphaRuns && OperationReads(stage.alpha, D3DTA_TEXTURE)));
    if (stage.samples) combiner.coordinateSets |= 1u << stage.coordinate;
    combiner.readsSpecular = combiner.readsSpecular || OperationReads(stage.colour, D3DTA_SPECULAR) ||
                             (alphaRuns && OperationReads(stage.alpha, D3DTA_SPECULAR));
  }
  const CombinerStage& first = combiner.stages[0];
  const bool textured = first.texture.texels != nullptr;
  combiner.passesDiffuse = combiner.stageCount == 0 ||
                           (combiner.stageCount == 1 && PassesDiffuse(first.colour, textured) &&
                            PassesDiffuse(first.alpha, textured));
  return combiner;
}

// The combined colour of one pixel from its diffuse and specular colours and the words
// the sampling stages sampled (read only for those stages).
void CombineStages(const Combiner& combiner, const float diffuse[4], const float specular[4],
                   const uint32_t* texels, float out[4]) {
  float current[4], texel[4];
  std::copy(diffuse, diffuse + 4, current);
  StageSources sources;
  sources.diffuse = diffuse;
  sources.specular = specular;
  sources.factor = combiner.factor;
  sources.texel = texel;
  for (int s = 0; s < combiner.stageCount; ++s) {
    const CombinerStage& stage = combiner.stages[s];
    std::fill_n(texel, 4, 1.0f);
    if (stage.samples) Kovan_Gfx_UnpackColour(texels[s], texel);
    sources.current = current;
    float result[4];
    if (stage.colour.op == D3DTOP_DOTPRODUCT3) {
      std::fill_n(result, 4, DotProduct(stage.colour, sources));
    } else {
      for (int c = 0; c < 3; ++c) result[c] = Operate(stage.colour, sources, c);
      result[3] = stage.alpha.op == D3DTOP_DISABLE ? current[3] : Operate(stage.alpha, sources, 3);
    }
    std::copy(result, result + 4, current);
  }
  std::copy(current, current + 4, out);
}

// The words of the sampling stages at the coordinate sets given.
void SampleStages(const Combiner& combiner, const float (*texcoord)[4], uint32_t texels[8]) {
  for (int s = 0; s < combiner.stageCount; ++s) {
    const CombinerStage& stage = combiner.stages[s];
    if (!stage.samples) continue;
    texels[s] = Kovan_Gfx_SampleAt(stage.texture, texcoord[stage.coordinate][0], texcoord[stage.coordinate][1]);
  }
}

// ---- One sampling stage, four pixels at a time

// What a lone sampling stage computes of a channel from the texel and the (flat) diffuse
// colour, with the operations, in their order, of Operate.
enum class StageFormula { None, PassDiffuse, SelectDiffuse, SelectTexture, Modulate, Modulate2x, Modulate4x };

StageFormula FormulaOf(const StageOperation& operation, bool alpha) {
  const DWORD* a = operation.argument;
  auto is = [](DWORD argument, DWORD source) {
    return IsPlainArgument(argument) && (argument & D3DTA_SELECTMASK) == source;
  };
  auto diffuse = [&](DWORD argument) { return is(argument, D3DTA_DIFFUSE) || is(argument, D3DTA_CURRENT); };
  auto select = [&](DWORD argument) {
    if (is(argument, D3DTA_TEXTURE)) return StageFormula::SelectTexture;
    return diffuse(argument) ? StageFormula::SelectDiffuse : StageFormula::None;
  };
  const bool textureAndDiffuse =
      (is(a[1], D3DTA_TEXTURE) && diffuse(a[2])) || (diffuse(a[1]) && is(a[2], D3DTA_TEXTURE));
  switch (operation.op) {
    case D3DTOP_DISABLE:
      return alpha ? StageFormula::PassDiffuse : StageFormula::None;
    case D3DTOP_SELECTARG1:
      return select(a[1]);
    case D3DTOP_SELECTARG2:
      return select(a[2]);
    case D3DTOP_MODULATE:
      return textureAndDiffuse ? StageFormula::Modulate : StageFormula::None;
    case D3DTOP_MODULATE2X:
      return textureAndDiffuse ? StageFormula::Modulate2x : StageFormula::None;
    case D3DTOP_MODULATE4X:
      return textureAndDiffuse ? StageFormula::Modulate4x : StageFormula::None;
    default:
      return StageFormula::None;
  }
}

template <StageFormula formula>
[[gnu::always_inline]] inline V4 Evaluate(V4 texel, float diffuse) {
  const V4 d = Splat(diffuse);
  if constexpr (formula == StageFormula::PassDiffuse) return d;
  if constexpr (formula == StageFormula::SelectDiffuse) return UnitOrZeroV(d);
  if constexpr (formula == StageFormula::SelectTexture) return UnitOrZeroV(texel);
  if constexpr (formula == StageFormula::Modulate) return UnitOrZeroV(texel * d);
  if constexpr (formula == StageFormula::Modulate2x) return UnitOrZeroV(texel * d * 2.0f);
  if constexpr (formula == StageFormula::Modulate4x) return UnitOrZeroV(texel * d * 4.0f);
  return texel;
}

// The channel of four A8R8G8B8 words as byte / 255, the quotient Kovan_Gfx_UnpackColour looks up.
[[gnu::always_inline]] inline V4 TexelChannel(M4 words, int shift) {
  return __builtin_convertvector((words >> shift) & 0xFF, V4) / 255.0f;
}

// Channels red, green, blue by `colour`, alpha by `alpha`, for pixels 0 .. count-1
// (rounded up to four: the rows have room, and the pixels past the span are not merged).
template <StageFormula colour, StageFormula alpha>
void CombineFormulas(const uint32_t* texels, const float diffuse[4], int32_t count, float* const out[4]) {
  constexpr int kShifts[4] = {16, 8, 0, 24};
  for (int32_t i = 0; i < count; i += 4) {
    M4 words;
    std::memcpy(&words, texels + i, sizeof(words));
    for (int c = 0; c < 3; ++c) {
      const V4 value = Evaluate<colour>(TexelChannel(words, kShifts[c]), diffuse[c]);
      std::memcpy(out[c] + i, &value, sizeof(value));
    }
    const V4 value = Evaluate<alpha>(TexelChannel(words, kShifts[3]), diffuse[3]);
    std::memcpy(out[3] + i, &value, sizeof(value));
  }
}

using CombineRowFunction = void (*)(const uint32_t*, const float*, int32_t, float* const*);

template <StageFormula colour>
CombineRowFunction WithAlphaFormula(StageFormula alpha) {
  switch (alpha) {
    case StageFormula::PassDiffuse:
      return CombineFormulas<colour, StageFormula::PassDiffuse>;
    case StageFormula::SelectDiffuse:
      return CombineFormulas<colour, StageFormula::SelectDiffuse>;
    case StageFormula::SelectTexture:
      return CombineFormulas<colour, StageFormula::SelectTexture>;
    case StageFormula::Modulate:
      return CombineFormulas<colour, StageFormula::Modulate>;
    case StageFormula::Modulate2x:
      return CombineFormulas<colour, StageFormula::Modulate2x>;
    case StageFormula::Modulate4x:
      return CombineFormulas<colour, StageFormula::Modulate4x>;
    default:
      return nullptr;
  }
}

// The span function of a lone sampling stage whose colour and alpha operations have
// formulas; null otherwise (the stages are then interpreted per pixel).
CombineRowFunction SpecialisedCombine(const Combiner& combiner) {
  if (combiner.stageCount != 1 || !combiner.stages[0].samples) return nullptr;
  const StageFormula alpha = FormulaOf(combiner.stages[0].alpha, true);
  switch (FormulaOf(combiner.stages[0].colour, false)) {
    case StageFormula::SelectDiffuse:
      return WithAlphaFormula<StageFormula::SelectDiffuse>(alpha);
    case StageFormula::SelectTexture:
      return WithAlphaFormula<StageFormula::SelectTexture>(alpha);
    case StageFormula::Modulate:
      return WithAlphaFormula<StageFormula::Modulate>(alpha);
    case StageFormula::Modulate2x:
      return WithAlphaFormula<StageFormula::Modulate2x>(alpha);
    case StageFormula::Modulate4x:
      return WithAlphaFormula<StageFormula::Modulate4x>(alpha);
    default:
      return nullptr;
  }
}

// ---- Triangles

// One edge of a triangle, from a vertex to the next. Its value at a pixel centre is positive
// on the inside of a clockwise triangle; a centre exactly on the edge belongs to the triangle
// only for top and left edges, so that an edge two triangles share is drawn once.
struct Edge {
  float x = 0, y = 0, dx = 0, dy = 0;
  float inverseDy = 0;  // for a first guess of where the edge crosses a row
  bool ownsTies = false;

  // The value splits into a part fixed along a row and a part that moves with x.
  float RowTerm(float py) const { return dx * (py - y); }
  float Value(float rowTerm, float px) const { return rowTerm - dy * (px - x); }
};

Edge MakeEdge(const ScreenVertex& from, const ScreenVertex& to, float sign) {
  Edge edge;
  edge.x = from.x;
  edge.y = from.y;
  edge.dx = to.x - from.x;
  edge.dy = to.y - from.y;
  edge.inverseDy = edge.dy != 0 ? 1.0f / edge.dy : 0.0f;
  edge.ownsTies = (edge.dy * sign < 0) || (edge.dy == 0 && edge.dx * sign > 0);
  return edge;
}

// A triangle set up for filling: edge k lies opposite vertex k, and its value weights it.
struct Triangle {
  const ScreenVertex* vertex[3] = {};
  Edge edge[3];
  float sign = 1.0f;  // +1 for clockwise on screen, -1 for counter-clockwise
  float inverseArea = 0.0f;
  int32_t minX = 0, maxX = -1, minY = 0, maxY = -1;  // pixels to visit, inside the clip rectangle

  bool Covers(float value, const Edge& e) const {
    const float inside = value * sign;
    return inside > 0 || (!(inside < 0) && e.ownsTies);
  }
};

bool IsCulled(DWORD cull, float area) {
  // Screen y points down, so a clockwise triangle on screen has a positive area here.
  return (cull == D3DCULL_CW && area > 0) || (cull == D3DCULL_CCW && area < 0);
}

// Beyond this the edge values could overflow a float; a triangle reaching it is dropped.
constexpr float kCoordinateLimit = 1e18f;

bool IsDrawableCoordinate(float value) { return std::fabs(value) <= kCoordinateLimit; }

// The first and last pixel a coordinate range covers, inside [low, high]; the coordinate is
// held to the range in float first so that a vertex far off screen converts safely.
int32_t FirstPixel(float coordinate, int32_t low, int32_t high) {
  return static_cast<int32_t>(
      std::ceil(std::clamp(coordinate, static_cast<float>(low), static_cast<float>(high))));
}
int32_t LastPixel(float coordinate, int32_t low, int32_t high) {
  return static_cast<int32_t>(
      std::floor(std::clamp(coordinate, static_cast<float>(low - 1), static_cast<float>(high))));
}

bool SetUpTriangle(DWORD cull, const Kovan_GfxOutput& output, const ScreenVertex& a, const ScreenVertex& b,
                   const ScreenVertex& c, Triangle* t) {
  for (const ScreenVertex* v : {&a, &b, &c}) {
    if (!IsDrawableCoordinate(v->x) || !IsDrawableCoordinate(v->y)) return false;
  }
  // A triangle wholly beside the output (another band's) covers no pixel of it: settled
  // before the edges, since a banded draw meets every triangle in every band.
  const float lowX = std::min({a.x, b.x, c.x}), highX = std::max({a.x, b.x, c.x});
  const float lowY = std::min({a.y, b.y, c.y}), highY = std::max({a.y, b.y, c.y});
  if (highX < static_cast<float>(output.left) || lowX > static_cast<float>(output.right - 1) ||
      highY < static_cast<float>(output.top) || lowY > static_cast<float>(output.bottom - 1))
    return false;
  const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (area == 0.0f || IsCulled(cull, area)) return false;
  t->vertex[0] = &a;
  t->vertex[1] = &b;
  t->vertex[2] = &c;
  t->sign = area > 0 ? 1.0f : -1.0f;
  t->inverseArea = 1.0f / area;
  t->edge[0] = MakeEdge(b, c, t->sign);
  t->edge[1] = MakeEdge(c, a, t->sign);
  t->edge[2] = MakeEdge(a, b, t->sign);
  // D3D9 samples at integer pixel coordinates.
  t->minX = FirstPixel(lowX, output.left, output.right);
  t->maxX = LastPixel(highX, output.left, output.right - 1);
  t->minY = FirstPixel(lowY, output.top, output.bottom);
  t->maxY = LastPixel(highY, output.top, output.bottom - 1);
  return t->minX <= t->maxX && t->minY <= t->maxY;
}

// The edge values and perspective-correct weights of one pixel.
struct Weights {
  int32_t x = 0, y = 0;  // the pixel
  float w[3] = {};  // edge values
  float l[3] = {};  // weights by 1/w, not yet normalised
  float inverseSum = 0.0f;
};

// A four-component attribute at the three vertices, laid out so that the four components
// mix side by side. An attribute the three vertices share is that value at every pixel.
struct Attribute4 {
  float vertex[3][4] = {};
  bool flat = false;
};

template <typename Select>
Attribute4 Gather4(const Triangle& t, Select select) {
  Attribute4 at;
  for (int k = 0; k < 3; ++k) std::copy_n(select(t.vertex[k]->attributes), 4, at.vertex[k]);
  at.flat = std::memcmp(at.vertex[0], at.vertex[1], sizeof(at.vertex[0])) == 0 &&
            std::memcmp(at.vertex[0], at.vertex[2], sizeof(at.vertex[0])) == 0;
  return at;
}

[[gnu::always_inline]] inline void Mix4(const Weights& weights, const Attribute4& at, float out[4]) {
  if (at.flat) {
    std::copy_n(at.vertex[0], 4, out);
    return;
  }
  for (int ch = 0; ch < 4; ++ch) {
    out[ch] = (at.vertex[0][ch] * weights.l[0] + at.vertex[1][ch] * weights.l[1] +
               at.vertex[2][ch] * weights.l[2]) *
              weights.inverseSum;
  }
}

// A texture stage samples one texel wherever it is drawn when its level holds one word
// or its coordinates are the same at the three vertices.
bool SamplesOneTexel(const CombinerStage& stage, const Attribute4& coordinates) {
  if (stage.texture.uniform) return true;
  return std::memcmp(coordinates.vertex[0], coordinates.vertex[1], 2 * sizeof(float)) == 0 &&
         std::memcmp(coordinates.vertex[0], coordinates.vertex[2], 2 * sizeof(float)) == 0;
}

// Whether perspective leaves the triangle alone (its three 1/w are the same), so that its
// attributes vary linearly on screen.
bool IsAffine(const Triangle& t) {
  const float rhw = t.vertex[0]->rhw;
  return rhw == t.vertex[1]->rhw && rhw == t.vertex[2]->rhw;
}

// A stage's coordinates over an affine triangle in fixed-point texels: at pixel (x, y)
// they are base + x stepX + y stepY, the same integers wherever and however often they
// are evaluated, so a row steps through them exactly.
struct TexelPlane {
  int64_t base[2] = {}, stepX[2] = {}, stepY[2] = {};  // u, v

  int64_t At(int axis, int32_t x, int32_t y) const { return base[axis] + stepX[axis] * x + stepY[axis] * y; }
};

// A gradient in texels per pixel as fixed-point texels, held to +-2^24 texels (NaN as 0).
int64_t FixedGradient(double texelsPerPixel) {
  if (std::isnan(texelsPerPixel)) return 0;
  constexpr double kLimit = 16777216.0;
  return static_cast<int64_t>(std::floor(std::clamp(texelsPerPixel, -kLimit, kLimit) * 65536.0 + 0.5));
}

TexelPlane MakeTexelPlane(const Triangle& t, const Attribute4& coordinates,
                          const Kovan_GfxTextureView& view) {
  const ScreenVertex &a = *t.vertex[0], &b = *t.vertex[1], &c = *t.vertex[2];
  const double abx = static_cast<double>(b.x) - a.x, aby = static_cast<double>(b.y) - a.y;
  const double acx = static_cast<double>(c.x) - a.x, acy = static_cast<double>(c.y) - a.y;
  const double area = abx * acy - aby * acx;
  TexelPlane plane;
  for (int axis = 0; axis < 2; ++axis) {
    const double size = axis == 0 ? view.width : view.height;
    const double t0 = coordinates.vertex[0][axis] * size;
    const double d1 = coordinates.vertex[1][axis] * size - t0, d2 = coordinates.vertex[2][axis] * size - t0;
    plane.stepX[axis] = FixedGradient((d1 * acy - d2 * aby) / area);
    plane.stepY[axis] = FixedGradient((d2 * abx - d1 * acx) / area);
    // Flat coordinates give the very value Kovan_Gfx_FixedCoordinate gives their vertex.
    const double offset =
        static_cast<double>(plane.stepX[axis]) * a.x + static_cast<double>(plane.stepY[axis]) * a.y;
    plane.base[axis] = Kovan_Gfx_FixedTexels(t0 - offset / 65536.0);
  }
  return plane;
}

// What a lone sampling stage with formulas writes, by texel byte, into a target that
// neither blends nor tests depth: channel c of its result depends on channel c of the
// texel alone (and the flat diffuse colour), so the reference's combine and output of a
// texel whose four channels are all b give every channel's byte for b, and the alpha
// test's verdict. A draw of few diffuse colours reuses the last few tables.
struct ByteTables {
  struct Key {
    const void* combineRow = nullptr;  // the formulas
    float diffuse[4] = {};
    bool alphaTest = false;
    DWORD alphaFunction = 0;
    float alphaReference = 0.0f;
  } key;
  bool built = false;
  bool identity = false;        // every byte written as it is read, and every alpha passes
  uint8_t byteOf[4][256] = {};  // in the word's byte order: blue, green, red, alpha
  bool passes[256] = {};
};

bool SameKey(const ByteTables::Key& a, const ByteTables::Key& b) {
  return a.combineRow == b.combineRow && std::memcmp(a.diffuse, b.diffuse, sizeof(a.diffuse)) == 0 &&
         a.alphaTest == b.alphaTest && a.alphaFunction == b.alphaFunction &&
         a.alphaReference == b.alphaReference;
}

const ByteTables& ByteTablesFor(const Combiner& combiner, const float diffuse[4],
                                const Kovan_GfxOutput& output) {
  ByteTables::Key key;
  key.combineRow = reinterpret_cast<const void*>(combiner.combineRow);
  std::copy_n(diffuse, 4, key.diffuse);
  key.alphaTest = output.alphaTest;
  key.alphaFunction = output.alphaFunction;
  key.alphaReference = output.alphaReference;
  constexpr int kKept = 4;
  thread_local ByteTables tables[kKept];
  thread_local int next = 0;
  for (const ByteTables& table : tables) {
    if (table.built && SameKey(table.key, key)) return table;
  }
  ByteTables& table = tables[next];
  next = (next + 1) % kKept;
  table.key = key;
  table.built = true;
  table.identity = true;
  for (uint32_t b = 0; b < 256; ++b) {
    const uint32_t word = b * 0x01010101u;
    float colour[4], result[4];
    CombineStages(combiner, diffuse, diffuse, &word, colour);
    for (int c = 0; c < 4; ++c) result[c] = UnitOrZero(colour[c]);
    const uint32_t packed = Kovan_Gfx_PackColour(result);
    for (int c = 0; c < 4; ++c) {
      table.byteOf[c][b] = static_cast<uint8_t>(packed >> (8 * c));
      table.identity = table.identity && table.byteOf[c][b] == b;
    }
    table.passes[b] = Kovan_Gfx_PassesAlphaTest(output, colour[3]);
    table.identity = table.identity && table.passes[b];
  }
  return table;
}

// Shades with the fixed-function combiner, which reads the two colours and the coordinate
// sets of its sampling stages. When nothing it reads varies over the triangle, the colour
// is worked out once. Each pixel interprets the stages (the reference); a row of an
// affine triangle in one diffuse colour can instead be shaded whole (ShadeRow): sampled a
// row at a time and, for a lone sampling stage, combined four pixels at a time.
class FixedFunctionShader {
 public:
  FixedFunctionShader(const Combiner& combiner, const Triangle& t)
      : m_combiner(combiner),
        m_diffuse(Gather4(t, [](const Kovan_GfxVertexOutput& o) { return o.colour[0]; })),
        m_specular(Gather4(t, [](const Kovan_GfxVertexOutput& o) { return o.colour[1]; })),
        m_affine(IsAffine(t)) {
    for (int set = 0; set < 8; ++set) {
      if ((combiner.coordinateSets & (1u << set)) == 0) continue;
      m_texcoord[set] = Gather4(t, [set](const Kovan_GfxVertexOutput& o) { return o.texcoord[set]; });
    }
    for (int s = 0; s < combiner.stageCount && m_affine; ++s) {
      const CombinerStage& stage = combiner.stages[s];
      if (stage.samples) m_plane[s] = MakeTexelPlane(t, m_texcoord[stage.coordinate], stage.texture);
    }
    const bool flatColours = m_diffuse.flat && (m_specular.flat || !combiner.readsSpecular);
    m_constant = flatColours;
    for (int s = 0; s < combiner.stageCount && m_constant; ++s) {
      const CombinerStage& stage = combiner.stages[s];
      m_constant = !stage.samples || SamplesOneTexel(stage, m_texcoord[stage.coordinate]);
    }
    // Every covered pixel of such a triangle has weights of a non-zero sum (1/w).
    const float rhw = std::fabs(t.vertex[0]->rhw);
    m_rows = m_affine && flatColours && !combiner.passesDiffuse && rhw >= 1e-20f && rhw <= 1e20f &&
             std::fabs(t.inverseArea) <= 1e3f;
    if (m_constant) Shade(Weights(), m_colour);
  }

  // The colour of every pixel, when it does not vary; null otherwise.
  const float* Constant() const { return m_constant ? m_colour : nullptr; }
  bool ShadesRows() const { return m_rows; }
  // Whether a perspective row in one diffuse colour can be sampled pixel by pixel and
  // combined four at a time (a lone sampling stage with formulas).
  bool CombinesWeighedRows() const {
    return !m_affine && m_combiner.combineRow != nullptr && !m_combiner.passesDiffuse && m_diffuse.flat;
  }

  // Pixels 0 .. count-1 of a row (CombinesWeighedRows only) from their weights: each live
  // pixel's coordinates mixed and sampled as Shade does, into `texels`, then the colours
  // into `colour` by the stage's formulas (rows with room for a multiple of four).
  void CombineWeighedRow(const float* const weight[3], const float* inverseSum, const uint8_t* live, int32_t count,
                         uint32_t* texels, float* const colour[4]) const {
    const CombinerStage& stage = m_combiner.stages[0];
    const Attribute4& coordinates = m_texcoord[stage.coordinate];
    Weights weights;
    for (int32_t i = 0; i < count; ++i) {
      texels[i] = 0;
      if (live[i] == 0) continue;
      for (int k = 0; k < 3; ++k) weights.l[k] = weight[k][i];
      weights.inverseSum = inverseSum[i];
      float at[4];
      Mix4(weights, coordinates, at);
      texels[i] = Kovan_Gfx_SampleOne(stage.texture, at[0], at[1]);
    }
    m_combiner.combineRow(texels, m_diffuse.vertex[0], count, colour);
  }

  void Shade(const Weights& weights, float out[4]) const {
    if (m_combiner.passesDiffuse) return Mix4(weights, m_diffuse, out);
    float diffuse[4], specular[4];
    Mix4(weights, m_diffuse, diffuse);
    if (m_combiner.readsSpecular) Mix4(weights, m_specular, specular);
    uint32_t texels[8];
    if (m_affine) {
      for (int s = 0; s < m_combiner.stageCount; ++s) {
        if (!m_combiner.stages[s].samples) continue;
        texels[s] =
            Kovan_Gfx_SampleFixed(m_combiner.stages[s].texture, m_plane[s].At(0, weights.x, weights.y),
                                  m_plane[s].At(1, weights.x, weights.y));
      }
    } else {
      float texcoord[8][4];
      for (int set = 0; set < 8; ++set) {
        if ((m_combiner.coordinateSets & (1u << set)) != 0) Mix4(weights, m_texcoord[set], texcoord[set]);
      }
      SampleStages(m_combiner, texcoord, texels);
    }
    CombineStages(m_combiner, diffuse, specular, texels, out);
  }

  // Whether rows (ShadesRows) can go from the sampled words straight into the target.
  bool WritesWords(const Kovan_GfxOutput& output) const {
    return m_rows && m_combiner.combineRow != nullptr && !output.readsDest && output.depth == nullptr &&
           !output.halfTarget;
  }

  // Pixels first .. first+count-1 of row y (WritesWords only), sampled into `texels` and
  // written through the byte tables; returns the pixels written.
  uint64_t WriteRow(const Kovan_GfxOutput& output, int32_t y, int32_t first, int32_t count,
                    uint32_t* texels) const {
    const TexelPlane& plane = m_plane[0];
    const ByteTables& table = ByteTablesFor(m_combiner, m_diffuse.vertex[0], output);
    uint8_t* row = output.colour + static_cast<size_t>(y) * output.pitch + static_cast<size_t>(first) * 4;
    // Words written as they are sampled go straight into the target (a word-aligned row).
    const bool straight = table.identity && reinterpret_cast<uintptr_t>(row) % alignof(uint32_t) == 0;
    if (straight) texels = reinterpret_cast<uint32_t*>(row);
    Kovan_Gfx_SampleRow(m_combiner.stages[0].texture, plane.At(0, first, y), plane.At(1, first, y),
                        plane.stepX[0], plane.stepX[1], count, texels);
    if (straight) return static_cast<uint64_t>(count);
    if (table.identity) {
      std::memcpy(row, texels, static_cast<size_t>(count) * 4);
      return static_cast<uint64_t>(count);
    }
    uint64_t written = 0;
    for (int32_t i = 0; i < count; ++i) {
      const uint32_t word = texels[i];
      if (!table.passes[word >> 24]) continue;
      uint8_t* pixel = row + static_cast<size_t>(i) * 4;
      for (int c = 0; c < 4; ++c) pixel[c] = table.byteOf[c][(word >> (8 * c)) & 0xFF];
      ++written;
    }
    return written;
  }

  // Pixels first .. first+count-1 of row y (ShadesRows only): the words of each sampling
  // stage into `texels`, then the colours into `colour` (rows with room for a multiple of four).
  void ShadeRow(int32_t y, int32_t first, int32_t count, uint32_t* const texels[8],
                float* const colour[4]) const {
    for (int s = 0; s < m_combiner.stageCount; ++s) {
      if (!m_combiner.stages[s].samples) continue;
      const TexelPlane& plane = m_plane[s];
      Kovan_Gfx_SampleRow(m_combiner.stages[s].texture, plane.At(0, first, y), plane.At(1, first, y),
                          plane.stepX[0], plane.stepX[1], count, texels[s]);
    }
    const float* diffuse = m_diffuse.vertex[0];
    if (m_combiner.combineRow != nullptr) return m_combiner.combineRow(texels[0], diffuse, count, colour);
    for (int32_t i = 0; i < count; ++i) {
      uint32_t words[8];
      for (int s = 0; s < m_combiner.stageCount; ++s) words[s] = texels[s][i];
      float out[4];
      CombineStages(m_combiner, diffuse, m_specular.vertex[0], words, out);
      for (int c = 0; c < 4; ++c) colour[c][i] = out[c];
    }
  }

 private:
  const Combiner& m_combiner;
  Attribute4 m_diffuse, m_specular;
  Attribute4 m_texcoord[8];
  TexelPlane m_plane[8];  // of the sampling stages, for an affine triangle
  bool m_affine = false;
  bool m_constant = false;
  bool m_rows = false;
  float m_colour[4] = {};
};

struct SpanRows;

// Shades with a registered pixel routine, which may read every colour and coordinate set.
// The attributes the three vertices share are the routine's input once for the triangle;
// each pixel mixes only those that vary. With a row routine beside it, a row's varying
// attributes are mixed into rows of their own (as Mix4 mixes them) and shaded in one call.
class RoutineShader {
 public:
  RoutineShader(Kovan_GfxPixelRoutine routine, const RowRoutine& rowRoutine, const Pipeline& pipeline,
                const Triangle& t)
      : m_routine(routine), m_rowRoutine(rowRoutine), m_pipeline(pipeline) {
    for (int k = 0; k < 2; ++k)
      Keep(Gather4(t, [k](const Kovan_GfxVertexOutput& o) { return o.colour[k]; }), m_input.colour[k],
           &m_row.colour[k], static_cast<uint32_t>(rowRoutine.reads >> (32 + 4 * k)) & 0xFu);
    for (int set = 0; set < 8; ++set)
      Keep(Gather4(t, [set](const Kovan_GfxVertexOutput& o) { return o.texcoord[set]; }),
           m_input.texcoord[set], &m_row.texcoord[set],
           static_cast<uint32_t>(rowRoutine.reads >> (4 * set)) & 0xFu);
  }

  const float* Constant() const { return nullptr; }  // a routine may read anything
  bool ShadesRows() const { return m_rowRoutine.routine != nullptr; }

  void Shade(const Weights& weights, float out[4]) {
    for (int i = 0; i < m_varyingCount; ++i) Mix4(weights, m_varying[i], m_varyingInput[i]);
    m_routine(m_input, m_pipeline, out);
  }

  // The row's pixels 0 .. count-1 from their weights (RowWeights), into rows.colour.
  void ShadeRow(int32_t count, SpanRows& rows);
  // The same through the pixel routine, a live pixel at a time, its varying attributes
  // mixed for the whole row first (as Shade mixes them, but side by side).
  void ShadeRowByPixel(int32_t count, SpanRows& rows);

 private:
  // Mixes component c of varying attribute j into rows.attributes[j][c] for pixels
  // 0 .. count-1, for the components whose bit c of reads(j) is set.
  template <typename Reads>
  void MixVaryingRows(int32_t count, SpanRows& rows, Reads reads) const;

  // `reads`: bit c, the row routine reads component c.
  void Keep(const Attribute4& attribute, float* input, Kovan_GfxRowAttribute* row, uint32_t reads) {
    if (attribute.flat) {
      std::copy_n(attribute.vertex[0], 4, input);
      for (int c = 0; c < 4; ++c) row->values[c] = input + c;
      return;
    }
    m_varying[m_varyingCount] = attribute;
    m_varyingRow[m_varyingCount] = row;
    m_varyingReads[m_varyingCount] = reads;
    m_varyingInput[m_varyingCount++] = input;
  }

  Kovan_GfxPixelRoutine m_routine;
  RowRoutine m_rowRoutine;
  const Pipeline& m_pipeline;
  Attribute4 m_varying[10];  // the two colours and eight coordinate sets, those that vary
  float* m_varyingInput[10] = {};
  Kovan_GfxRowAttribute* m_varyingRow[10] = {};
  uint32_t m_varyingReads[10] = {};
  int m_varyingCount = 0;
  Kovan_GfxPixelInput m_input;
  Kovan_GfxPixelRow m_row;
};

// The views of the bound samplers while a thread fills a draw through a pixel routine,
// each made on the routine's first sample of its stage, so that the samples after it
// (Kovan_Gfx_Sample) read no device state. A banded draw's levels are decoded before its
// bands start, so that making a view there only reads.
struct RoutineViews {
  const Pipeline* pipeline = nullptr;
  uint32_t made = 0;       // bit k: views[k] is made
  uint32_t madeFloats = 0;  // bit k: floats[k] is made
  uint8_t madeDepth[Kovan_D3D_SamplerCount] = {};  // bit f of stage k: depths[k][f] is made
  uint8_t madeFace[Kovan_D3D_SamplerCount] = {};   // bit f of stage k: faces[k][f] is made
  Kovan_GfxTextureView views[Kovan_D3D_SamplerCount];
  Kovan_GfxTextureView floats[Kovan_D3D_SamplerCount];  // Kovan_Gfx_FloatViewOfStage's
  Kovan_GfxDepthView depths[Kovan_D3D_SamplerCount][Kovan_Gfx_CubeFaces];
  Kovan_GfxTextureView faces[Kovan_D3D_SamplerCount][Kovan_Gfx_CubeFaces];
  Kovan_GfxTextureView loose;  // a float reader's view made outside a routine's draw, for one sample

  const Kovan_GfxTextureView& Of(uint32_t stage) {
    if ((made & (1u << stage)) == 0) {
      views[stage] = Kovan_Gfx_ViewOfStage(*pipeline, stage);
      made |= 1u << stage;
    }
    return views[stage];
  }
  const Kovan_GfxTextureView& FloatsOf(uint32_t stage) {
    if ((madeFloats & (1u << stage)) == 0) {
      floats[stage] = Kovan_Gfx_FloatViewOfStage(*pipeline, stage);
      madeFloats |= 1u << stage;
    }
    return floats[stage];
  }
  const Kovan_GfxDepthView& DepthOf(uint32_t stage, uint32_t face) {
    if ((madeDepth[stage] & (1u << face)) == 0) {
      depths[stage][face] = Kovan_Gfx_DepthViewOfStage(*pipeline, stage, face);
      madeDepth[stage] = static_cast<uint8_t>(madeDepth[stage] | (1u << face));
    }
    return depths[stage][face];
  }
  const Kovan_GfxTextureView& FaceOf(uint32_t stage, uint32_t face) {
    if ((madeFace[stage] & (1u << face)) == 0) {
      faces[stage][face] = Kovan_Gfx_ViewOfStage(*pipeline, stage, face);
      madeFace[stage] = static_cast<uint8_t>(madeFace[stage] | (1u << face));
    }
    return faces[stage][face];
  }
};

RoutineViews& ThreadRoutineViews() {
  thread_local RoutineViews views;
  return views;
}

class RoutineViewsScope {
 public:
  explicit RoutineViewsScope(const Pipeline& pipeline) {
    RoutineViews& views = ThreadRoutineViews();
    views.pipeline = &pipeline;
    views.made = 0;
    views.madeFloats = 0;
    std::fill(std::begin(views.madeDepth), std::end(views.madeDepth), uint8_t{0});
    std::fill(std::begin(views.madeFace), std::end(views.madeFace), uint8_t{0});
  }
  ~RoutineViewsScope() { ThreadRoutineViews().pipeline = nullptr; }
  RoutineViewsScope(const RoutineViewsScope&) = delete;
  RoutineViewsScope& operator=(const RoutineViewsScope&) = delete;
};

// The covered pixels of a row as [first, last]; empty when first > last.
struct Span {
  int32_t first = 0, last = -1;
};

// Along a row each edge value moves monotonically with x, so each edge covers one end of the
// row (or all or none of it) and the covered pixels form one unbroken span. Each end is found
// from where the edge crosses the row, then settled exactly by the same test as the fill.
// Only the edges of `edges` (bit k: edge k) narrow `span`.
Span CoveredSpan(const Triangle& t, const float rowTerm[3], Span span, uint32_t edges) {
  for (int k = 0; k < 3 && span.first <= span.last; ++k) {
    if ((edges & (1u << k)) == 0) continue;
    const Edge& e = t.edge[k];
    auto inside = [&](int32_t x) { return t.Covers(e.Value(rowTerm[k], static_cast<float>(x)), e); };
    if (e.dy == 0) {
      if (!inside(span.first)) span.last = span.first - 1;
      continue;
    }
    const float crossing = std::clamp(e.x + rowTerm[k] * e.inverseDy, static_cast<float>(span.first - 1),
                                      static_cast<float>(span.last + 1));
    int32_t x = FloorToInt(crossing);
    if (e.dy * t.sign < 0) {
      // Inside from the crossing rightwards: move x to the first covered pixel.
      x = std::max(x, span.first);
      while (x > span.first && inside(x - 1)) --x;
      while (x <= span.last && !inside(x)) ++x;
      span.first = x;
    } else {
      // Inside up to the crossing: move x to the last covered pixel.
      x = std::min(x, span.last);
      while (x < span.last && inside(x + 1)) ++x;
      while (x >= span.first && !inside(x)) --x;
      span.last = x;
    }
  }
  return span;
}

// One row's shaded colours, depths and kept flags, reused by every span of a draw.
struct SpanRows {
  std::vector<float> colour[4];
  std::vector<float> depth;
  std::vector<uint8_t> live;
  std::vector<uint32_t> texels[8];  // the words each sampling stage sampled, shading a row whole
  std::vector<float> weight[3];     // the weights by 1/w of a row's pixels (RowWeights)
  std::vector<float> inverseSum;
  std::vector<float> attributes[10][4];  // a row routine's varying attributes, by component

  void Fit(const Kovan_GfxOutput& output) {
    // Room for a multiple of four, as the row shading writes.
    const size_t width = static_cast<size_t>(output.right - output.left) + 4;
    for (std::vector<float>& channel : colour) channel.resize(width);
    for (std::vector<uint32_t>& stage : texels) stage.resize(width);
    for (std::vector<float>& vertex : weight) vertex.resize(width);
    inverseSum.resize(width);
    depth.resize(width);
    live.resize(width);
  }

  // The attribute rows, made only for draws through a row routine, with room for a multiple
  // of four pixels, as they are mixed.
  void FitAttributes(int32_t varying, int32_t count) {
    const size_t room = static_cast<size_t>(count + 3) / 4 * 4;
    for (int32_t j = 0; j < varying; ++j)
      for (std::vector<float>& component : attributes[j])
        if (component.size() < room) component.resize(std::max(room, colour[0].size()));
  }
};

template <typename Reads>
void RoutineShader::MixVaryingRows(int32_t count, SpanRows& rows, Reads reads) const {
  rows.FitAttributes(m_varyingCount, count);
  const float* l[3] = {rows.weight[0].data(), rows.weight[1].data(), rows.weight[2].data()};
  const float* inverseSum = rows.inverseSum.data();
  for (int j = 0; j < m_varyingCount; ++j) {
    const Attribute4& at = m_varying[j];
    for (int c = 0; c < 4; ++c) {
      if ((reads(j) & (1u << c)) == 0) continue;
      float* values = rows.attributes[j][c].data();
      const V4 a0 = Splat(at.vertex[0][c]), a1 = Splat(at.vertex[1][c]), a2 = Splat(at.vertex[2][c]);
      // Four pixels at a time, each lane as Mix4 mixes a pixel (the lanes past the row unused).
      for (int32_t i = 0; i < count; i += 4) {
        V4 weighed[3], inverse;
        for (int k = 0; k < 3; ++k) std::memcpy(&weighed[k], l[k] + i, sizeof(V4));
        std::memcpy(&inverse, inverseSum + i, sizeof(V4));
        const V4 mixed = (a0 * weighed[0] + a1 * weighed[1] + a2 * weighed[2]) * inverse;
        std::memcpy(values + i, &mixed, sizeof(V4));
      }
    }
  }
}

void RoutineShader::ShadeRowByPixel(int32_t count, SpanRows& rows) {
  MixVaryingRows(count, rows, [](int) { return 0xFu; });
  for (int32_t i = 0; i < count; ++i) {
    const size_t at = static_cast<size_t>(i);
    if (rows.live[at] == 0) continue;
    for (int j = 0; j < m_varyingCount; ++j)
      for (int c = 0; c < 4; ++c) m_varyingInput[j][c] = rows.attributes[j][c][at];
    float colour[4];
    m_routine(m_input, m_pipeline, colour);
    for (int c = 0; c < 4; ++c) rows.colour[c][at] = colour[c];
  }
}

void RoutineShader::ShadeRow(int32_t count, SpanRows& rows) {
  MixVaryingRows(count, rows, [this](int j) { return m_varyingReads[j]; });
  for (int j = 0; j < m_varyingCount; ++j) {
    m_varyingRow[j]->step = 1;
    for (int c = 0; c < 4; ++c)
      if ((m_varyingReads[j] & (1u << c)) != 0) m_varyingRow[j]->values[c] = rows.attributes[j][c].data();
  }
  m_row.count = count;
  float* const colour[4] = {rows.colour[0].data(), rows.colour[1].data(), rows.colour[2].data(),
                            rows.colour[3].data()};
  m_rowRoutine.routine(m_row, m_pipeline, colour);
}

// What one row of a triangle's pixels is weighed with: the edges' values along the row,
// the vertices' 1/w and depths, the area's reciprocal.
struct RowPlane {
  const Edge* edge = nullptr;
  const float* rowTerm = nullptr;
  const float* rhw = nullptr;
  const float* depth = nullptr;  // null: a flat depth, left alone
  float inverseArea = 0.0f;
};

// Pixels first .. first+count-1 of a row, four at a time with the operations of the
// per-pixel loop of FillTriangle: depth, weights by 1/w, their sum's reciprocal and
// whether it has one (rows with room for a multiple of four; the lanes past the span are
// not read).
// The same pixels eight at a time, lane for lane the same operations, while eight of the
// rounded-up row remain; returns the first pixel left.
[[KOVAN_GFX_AVX2]] int32_t RowWeightsAvx2(const RowPlane& plane, int32_t first, int32_t count, SpanRows& rows) {
  const int32_t end = (count + 3) / 4 * 4;
  const __m256 inverseArea = _mm256_set1_ps(plane.inverseArea), zero = _mm256_setzero_ps();
  int32_t i = 0;
  for (; i + 8 <= end; i += 8) {
    const __m256 px =
        _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(first + i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    __m256 w[3], l[3];
    for (int k = 0; k < 3; ++k) {
      const Edge& e = plane.edge[k];
      w[k] = _mm256_sub_ps(_mm256_set1_ps(plane.rowTerm[k]),
                           _mm256_mul_ps(_mm256_set1_ps(e.dy), _mm256_sub_ps(px, _mm256_set1_ps(e.x))));
      l[k] = _mm256_mul_ps(_mm256_mul_ps(w[k], inverseArea), _mm256_set1_ps(plane.rhw[k]));
      _mm256_storeu_ps(rows.weight[k].data() + i, l[k]);
    }
    if (plane.depth != nullptr) {
      const __m256 weighed = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(w[0], _mm256_set1_ps(plane.depth[0])),
                                                         _mm256_mul_ps(w[1], _mm256_set1_ps(plane.depth[1]))),
                                           _mm256_mul_ps(w[2], _mm256_set1_ps(plane.depth[2])));
      _mm256_storeu_ps(rows.depth.data() + i, _mm256_mul_ps(weighed, inverseArea));
    }
    const __m256 sum = _mm256_add_ps(_mm256_add_ps(l[0], l[1]), l[2]);
    _mm256_storeu_ps(rows.inverseSum.data() + i, _mm256_div_ps(_mm256_set1_ps(1.0f), sum));
    const int live = _mm256_movemask_ps(_mm256_cmp_ps(sum, zero, _CMP_NEQ_UQ));  // NaN has a sum, as != says
    for (int lane = 0; lane < 8; ++lane)
      rows.live[static_cast<size_t>(i + lane)] = static_cast<uint8_t>((live >> lane) & 1);
  }
  return i;
}

void RowWeights(const RowPlane& plane, int32_t first, int32_t count, SpanRows& rows) {
  const int32_t wide =
      Kovan_GfxVectors_Chosen() == Kovan_GfxVectors::Avx2 ? RowWeightsAvx2(plane, first, count, rows) : 0;
  for (int32_t i = wide; i < count; i += 4) {
    const int32_t x = first + i;
    const V4 px = __builtin_convertvector((M4{x, x + 1, x + 2, x + 3}), V4);
    V4 w[3], l[3];
    for (int k = 0; k < 3; ++k) {
      const Edge& e = plane.edge[k];
      w[k] = Splat(plane.rowTerm[k]) - Splat(e.dy) * (px - Splat(e.x));
      l[k] = w[k] * Splat(plane.inverseArea) * Splat(plane.rhw[k]);
      std::memcpy(rows.weight[k].data() + i, &l[k], sizeof(V4));
    }
    if (plane.depth != nullptr) {
      const V4 depth = (w[0] * Splat(plane.depth[0]) + w[1] * Splat(plane.depth[1]) + w[2] * Splat(plane.depth[2])) *
                       Splat(plane.inverseArea);
      std::memcpy(rows.depth.data() + i, &depth, sizeof(V4));
    }
    const V4 sum = l[0] + l[1] + l[2];
    const V4 inverse = Splat(1.0f) / sum;
    std::memcpy(rows.inverseSum.data() + i, &inverse, sizeof(V4));
    const M4 live = sum != Splat(0.0f);
    for (int lane = 0; lane < 4; ++lane) rows.live[static_cast<size_t>(i + lane)] = live[lane] != 0 ? 1 : 0;
  }
}

// Shades the row's pixels from their weights (RowWeights), the pixels without any left unshaded.
template <typename Shader>
void ShadeWeighedRow(Shader& shader, int32_t y, int32_t first, int32_t count, SpanRows& rows) {
  Weights weights;
  weights.y = y;
  for (int32_t i = 0; i < count; ++i) {
    const size_t at = static_cast<size_t>(i);
    if (rows.live[at] == 0) continue;
    weights.x = first + i;
    for (int k = 0; k < 3; ++k) weights.l[k] = rows.weight[k][at];
    weights.inverseSum = rows.inverseSum[at];
    float colour[4];
    shader.Shade(weights, colour);
    for (int c = 0; c < 4; ++c) rows.colour[c][at] = colour[c];
  }
}

// What a draw works in, kept from draw to draw: allocating it each time costs a batch of
// quads more than its pixels (fresh pages, faulted in and zeroed). The device runs on one
// thread; each thread that draws has its own.
struct DrawScratch {
  std::vector<ScreenVertex> screen;
  std::vector<uint8_t> valid;
  SpanRows rows;
};

DrawScratch& Scratch() {
  thread_local DrawScratch scratch;
  return scratch;
}

template <typename Shader>
uint64_t FillTriangle(const Triangle& t, Shader& shader, const Kovan_GfxOutput& output, SpanRows& rows) {
  const float* constant = shader.Constant();
  // A constant colour that the alpha test refuses leaves the whole triangle undrawn.
  if (constant != nullptr && !Kovan_Gfx_PassesAlphaTest(output, constant[3])) return 0;
  const Edge edge[3] = {t.edge[0], t.edge[1], t.edge[2]};
  const float rhw[3] = {t.vertex[0]->rhw, t.vertex[1]->rhw, t.vertex[2]->rhw};
  const float depth[3] = {t.vertex[0]->z, t.vertex[1]->z, t.vertex[2]->z};
  const bool flatDepth = depth[0] == depth[1] && depth[0] == depth[2];
  const float inverseArea = t.inverseArea;
  Kovan_GfxSpan span;
  span.constantDepth = depth[0];
  span.depth = flatDepth ? nullptr : rows.depth.data();
  for (int c = 0; c < 4; ++c) {
    span.colour[c] = constant != nullptr ? nullptr : rows.colour[c].data();
    span.constantColour[c] = constant != nullptr ? constant[c] : 0.0f;
  }
  // The reference shades pixel by pixel; the others shade rows whole where they can.
  bool wholeRows = false;
  if constexpr (std::is_same_v<Shader, FixedFunctionShader>) {
    wholeRows = constant == nullptr && !output.scalar && shader.ShadesRows();
  }
  bool writesWords = false;
  if constexpr (std::is_same_v<Shader, FixedFunctionShader>)
    writesWords = wholeRows && shader.WritesWords(output);
  span.live = constant != nullptr || wholeRows ? nullptr : rows.live.data();
  for (int32_t y = t.minY; y < t.minY + kKovanGfxPrefetchRows; ++y) Kovan_Gfx_PrefetchRow(output, y, t.minX, t.maxX);
  // A vertical edge's value does not change from row to row (its row term is 0), so the
  // columns it leaves are settled once; every row narrows them by the other edges.
  uint32_t vertical = 0;
  for (int k = 0; k < 3; ++k) vertical |= edge[k].dx == 0 ? 1u << k : 0u;
  const float noRowTerm[3] = {};
  const Span columns = CoveredSpan(t, noRowTerm, Span{t.minX, t.maxX}, vertical);
  uint64_t written = 0;
  for (int32_t y = t.minY; y <= t.maxY; ++y) {
    const float py = static_cast<float>(y);
    const float rowTerm[3] = {edge[0].RowTerm(py), edge[1].RowTerm(py), edge[2].RowTerm(py)};
    const Span covered = CoveredSpan(t, rowTerm, columns, 7u & ~vertical);
    if (covered.first > covered.last) continue;
    span.y = y;
    span.first = covered.first;
    span.last = covered.last;
    Kovan_Gfx_PrefetchRow(output, y + kKovanGfxPrefetchRows, covered.first, covered.last);
    if constexpr (std::is_same_v<Shader, FixedFunctionShader>) {
      if (writesWords) {
        written += shader.WriteRow(output, y, covered.first, covered.last - covered.first + 1,
                                   rows.texels[0].data());
        continue;
      }
      if (wholeRows) {
        uint32_t* texels[8];
        for (int s = 0; s < 8; ++s) texels[s] = rows.texels[s].data();
        float* colour[4] = {rows.colour[0].data(), rows.colour[1].data(), rows.colour[2].data(),
                            rows.colour[3].data()};
        shader.ShadeRow(y, covered.first, covered.last - covered.first + 1, texels, colour);
      }
    }
    const bool perPixel = !flatDepth || (constant == nullptr && !wholeRows);
    if (perPixel && !output.scalar && constant == nullptr && !wholeRows) {
      const int32_t count = covered.last - covered.first + 1;
      RowWeights(RowPlane{edge, rowTerm, rhw, flatDepth ? nullptr : depth, inverseArea}, covered.first, count, rows);
      bool combined = false;
      if constexpr (std::is_same_v<Shader, FixedFunctionShader>) {
        combined = shader.CombinesWeighedRows();
        const float* weight[3] = {rows.weight[0].data(), rows.weight[1].data(), rows.weight[2].data()};
        float* colour[4] = {rows.colour[0].data(), rows.colour[1].data(), rows.colour[2].data(),
                            rows.colour[3].data()};
        if (combined)
          shader.CombineWeighedRow(weight, rows.inverseSum.data(), rows.live.data(), count, rows.texels[0].data(),
                                   colour);
      } else {
        combined = true;
        if (shader.ShadesRows())
          shader.ShadeRow(count, rows);
        else
          shader.ShadeRowByPixel(count, rows);
      }
      if (!combined) ShadeWeighedRow(shader, y, covered.first, count, rows);
    } else if (perPixel) {
      for (int32_t x = covered.first; x <= covered.last; ++x) {
        const size_t i = static_cast<size_t>(x - covered.first);
        const float px = static_cast<float>(x);
        Weights weights;
        weights.x = x;
        weights.y = y;
        for (int k = 0; k < 3; ++k) weights.w[k] = edge[k].Value(rowTerm[k], px);
        if (!flatDepth) {
          rows.depth[i] =
              (weights.w[0] * depth[0] + weights.w[1] * depth[1] + weights.w[2] * depth[2]) * inverseArea;
        }
        if (constant != nullptr || wholeRows) continue;
        for (int k = 0; k < 3; ++k) weights.l[k] = weights.w[k] * inverseArea * rhw[k];
        const float sum = weights.l[0] + weights.l[1] + weights.l[2];
        rows.live[i] = sum != 0.0f;
        if (sum == 0.0f) continue;
        weights.inverseSum = 1.0f / sum;
        float colour[4];
        shader.Shade(weights, colour);
        for (int c = 0; c < 4; ++c) rows.colour[c][i] = colour[c];
      }
    }
    written += Kovan_Gfx_MergeSpan(output, span);
  }
  return written;
}

// What a draw decides once about its pixels: shading, output and culling. A band of the
// draw has its own copy, its output narrowed to the band's rows.
struct PixelSetup {
  Combiner combiner;
  Kovan_GfxPixelRoutine pixelRoutine = nullptr;  // null: the fixed-function combiner
  RowRoutine rowRoutine;                         // beside the pixel routine, when it has one
  Kovan_GfxOutput output;
  DWORD cull = D3DCULL_NONE;
};

// Everything a draw decides once: vertex path, shading and output.
struct DrawSetup : PixelSetup {
  VertexStage vertices;
};

// False when the draw can write nothing: no usable target, or a shader without its routine.
bool MakeDrawSetup(const Pipeline& pipeline, DrawSetup* setup) {
  if (!Kovan_Gfx_MakeOutput(pipeline, &setup->output) || !MakeVertexStage(pipeline, &setup->vertices)) return false;
  if (pipeline.pixelShader != nullptr) {
    setup->pixelRoutine = Kovan_Gfx_FindPixelRoutine(pipeline.pixelShader->RoutineName());
    if (setup->pixelRoutine == nullptr) return false;
    setup->rowRoutine = FindRoutine<RowRoutine>(pipeline.pixelShader->RoutineName());
  } else {
    setup->combiner = MakeCombiner(pipeline);
    setup->combiner.combineRow = SpecialisedCombine(setup->combiner);
  }
  setup->cull = pipeline.renderStates[D3DRS_CULLMODE];
  return true;
}

uint64_t DrawTriangle(const Pipeline& pipeline, const PixelSetup& setup, SpanRows& rows,
                      const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
  Triangle t;
  if (!SetUpTriangle(setup.cull, setup.output, a, b, c, &t)) return 0;
  if (setup.pixelRoutine != nullptr) {
    RoutineShader shader(setup.pixelRoutine, setup.rowRoutine, pipeline, t);
    return FillTriangle(t, shader, setup.output, rows);
  }
  FixedFunctionShader shader(setup.combiner, t);
  return FillTriangle(t, shader, setup.output, rows);
}

// Two triangles of a list, (p0 p1 p2) and (p2 p3 p0), that split an axis-aligned rectangle
// along its diagonal and shade it in one colour at one depth: the screen quads of the 2D
// path. Their pixels are the rectangle's, with the rule of the edges that own their ties
// (left and top, either winding), each drawn once, so they go through the output stage a
// whole row at a time.
bool IsAlignedPair(const ScreenVertex* const p[4]) {
  const bool rowsFirst = p[0]->y == p[1]->y && p[1]->x == p[2]->x && p[2]->y == p[3]->y && p[3]->x == p[0]->x;
  const bool columnsFirst =
      p[0]->x == p[1]->x && p[1]->y == p[2]->y && p[2]->x == p[3]->x && p[3]->y == p[0]->y;
  return rowsFirst || columnsFirst;
}

// Draws the pair as a rectangle when it is one (see IsAlignedPair); false, with nothing
// drawn, when the triangles must go their own way.
bool DrawRectanglePair(const PixelSetup& setup, const ScreenVertex& a0, const ScreenVertex& a1,
                       const ScreenVertex& a2, const ScreenVertex& b0, const ScreenVertex& b1,
                       const ScreenVertex& b2, uint64_t* written) {
  if (setup.pixelRoutine != nullptr) return false;
  if (std::memcmp(&a2, &b0, sizeof(a2)) != 0 || std::memcmp(&a0, &b2, sizeof(a0)) != 0) return false;
  const ScreenVertex* const corners[4] = {&a0, &a1, &a2, &b1};
  if (!IsAlignedPair(corners)) return false;
  Triangle first, second;
  if (!SetUpTriangle(setup.cull, setup.output, a0, a1, a2, &first) ||
      !SetUpTriangle(setup.cull, setup.output, b0, b1, b2, &second) || first.sign != second.sign) {
    return false;
  }
  const FixedFunctionShader shadeFirst(setup.combiner, first), shadeSecond(setup.combiner, second);
  const float* colour = shadeFirst.Constant();
  if (colour == nullptr || shadeSecond.Constant() == nullptr ||
      std::memcmp(colour, shadeSecond.Constant(), 4 * sizeof(float)) != 0) {
    return false;
  }
  if (!(a0.z == a1.z && a0.z == a2.z && a0.z == b1.z)) return false;
  *written = 0;
  const Kovan_GfxOutput& output = setup.output;
  if (!Kovan_Gfx_PassesAlphaTest(output, colour[3])) return true;
  const float xs[2] = {std::min(a0.x, a2.x), std::max(a0.x, a2.x)};
  const float ys[2] = {std::min(a0.y, a2.y), std::max(a0.y, a2.y)};
  Kovan_GfxSpan span;
  std::copy_n(colour, 4, span.constantColour);
  span.constantDepth = a0.z;
  // Pixel centres from the left edge (included) to the right edge (left out); rows alike.
  span.first = FirstPixel(xs[0], output.left, output.right);
  span.last = FirstPixel(xs[1], output.left, output.right) - 1;
  const int32_t top = FirstPixel(ys[0], output.top, output.bottom);
  const int32_t bottom = FirstPixel(ys[1], output.top, output.bottom) - 1;
  if (span.first > span.last) return true;
  if (top > bottom) return true;
  for (int32_t y = top; y < top + kKovanGfxPrefetchRows && y <= bottom; ++y) {
    Kovan_Gfx_PrefetchRow(output, y, span.first, span.last);
  }
  span.y = top;
  *written = Kovan_Gfx_MergeRows(output, span, bottom);
  return true;
}

}  // namespace

void Kovan_Gfx_RegisterVertexRoutine(const std::string& name, Kovan_GfxVertexRoutine routine) {
  Routines<Kovan_GfxVertexRoutine>()[name] = routine;
}

void Kovan_Gfx_RegisterPixelRoutine(const std::string& name, Kovan_GfxPixelRoutine routine) {
  Routines<Kovan_GfxPixelRoutine>()[name] = routine;
}

void Kovan_Gfx_RegisterPixelRowRoutine(const std::string& name, Kovan_GfxPixelRowRoutine routine,
                                       uint64_t reads) {
  Routines<RowRoutine>()[name] = {routine, reads};
}

void Kovan_Gfx_RegisterPixelConstants(const std::string& routine, std::vector<Kovan_GfxConstantBinding> bindings) {
  Routines<PixelConstantTable>()[routine].bindings = std::move(bindings);
}

const std::vector<Kovan_GfxConstantBinding>* Kovan_Gfx_FindPixelConstants(const std::string& routine) {
  return FindConstantTable<PixelConstantTable>(routine);
}

void Kovan_Gfx_RegisterVertexConstants(const std::string& routine, std::vector<Kovan_GfxConstantBinding> bindings) {
  Routines<VertexConstantTable>()[routine].bindings = std::move(bindings);
}

const std::vector<Kovan_GfxConstantBinding>* Kovan_Gfx_FindVertexConstants(const std::string& routine) {
  return FindConstantTable<VertexConstantTable>(routine);
}

Kovan_GfxVertexRoutine Kovan_Gfx_FindVertexRoutine(const std::string& name) {
  return FindRoutine<Kovan_GfxVertexRoutine>(name);
}

Kovan_GfxPixelRoutine Kovan_Gfx_FindPixelRoutine(const std::string& name) {
  return FindRoutine<Kovan_GfxPixelRoutine>(name);
}

const std::string* Kovan_Gfx_MissingRoutine(const IDirect3DDevice9::Pipeline& pipeline) {
  if (pipeline.vertexShader != nullptr && Kovan_Gfx_FindVertexRoutine(pipeline.vertexShader->RoutineName()) == nullptr)
    return &pipeline.vertexShader->RoutineName();
  if (pipeline.pixelShader != nullptr && Kovan_Gfx_FindPixelRoutine(pipeline.pixelShader->RoutineName()) == nullptr)
    return &pipeline.pixelShader->RoutineName();
  return nullptr;
}

void Kovan_Gfx_UnpackColour(uint32_t argb, float out[4]) {
  out[0] = kUnitOfByte[(argb >> 16) & 0xFF];
  out[1] = kUnitOfByte[(argb >> 8) & 0xFF];
  out[2] = kUnitOfByte[argb & 0xFF];
  out[3] = kUnitOfByte[(argb >> 24) & 0xFF];
}

void Kovan_Gfx_UnpackChannel(const uint32_t* words, int32_t count, int32_t component, float* out) {
  const int shift = component == 3 ? 24 : 16 - 8 * component;
  int32_t i = 0;
  // Four words at a time, each byte divided by 255 in the vector unit: a division rounds
  // as the table's (made by the same division) did, so the quotients are the table's.
  for (; i + 4 <= count; i += 4) {
    M4 bytes;
    std::memcpy(&bytes, words + i, sizeof(bytes));
    bytes = (bytes >> shift) & 0xFF;
    const V4 unit = __builtin_convertvector(bytes, V4) / Splat(255.0f);
    std::memcpy(out + i, &unit, sizeof(unit));
  }
  for (; i < count; ++i) out[i] = kUnitOfByte[(words[i] >> shift) & 0xFF];
}

uint32_t Kovan_Gfx_PackColour(const float rgba[4]) { return PackUnitColour(rgba); }

namespace {

// The view a routine's sample of `stage` reads: the thread's, made once a draw, inside a
// draw through a routine; else made for this sample.
Kovan_GfxTextureView RoutineView(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage) {
  RoutineViews& views = ThreadRoutineViews();
  if (views.pipeline == &pipeline && stage < Kovan_D3D_SamplerCount) return views.Of(stage);
  return Kovan_Gfx_ViewOfStage(pipeline, stage);
}

// The same for a reader of floats (Kovan_Gfx_FloatViewOfStage), where it is kept rather than
// copied: a routine samples one pixel at a time through it.
const Kovan_GfxTextureView& RoutineFloatView(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage) {
  RoutineViews& views = ThreadRoutineViews();
  if (views.pipeline == &pipeline && stage < Kovan_D3D_SamplerCount) return views.FloatsOf(stage);
  views.loose = Kovan_Gfx_FloatViewOfStage(pipeline, stage);
  return views.loose;
}

}  // namespace

void Kovan_Gfx_Sample(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage, float u, float v,
                      float out[4]) {
  // A half-float level is read as it is stored; its 8-bit copy would cut the values to 8 bits.
  const Kovan_GfxTextureView& view = RoutineFloatView(pipeline, stage);
  if (view.halves != nullptr) return Kovan_Gfx_SampleHalves(view, u, v, out);
  Kovan_Gfx_UnpackColour(Kovan_Gfx_SampleOne(view, u, v), out);
}

namespace {

// The cube face `direction` points at and its coordinates there (Kovan_Gfx_SampleCube).
struct CubeTexel {
  uint32_t face;
  float u, v;
};
CubeTexel CubeTexelOf(const float d[3]) {
  const float ax = std::fabs(d[0]), ay = std::fabs(d[1]), az = std::fabs(d[2]);
  CubeTexel texel{};
  float s = 0.0f, t = 0.0f, major = 0.0f;
  if (ax >= ay && ax >= az) {
    texel.face = d[0] >= 0.0f ? 0 : 1;
    s = d[0] >= 0.0f ? -d[2] : d[2], t = -d[1], major = ax;
  } else if (ay >= az) {
    texel.face = d[1] >= 0.0f ? 2 : 3;
    s = d[0], t = d[1] >= 0.0f ? d[2] : -d[2], major = ay;
  } else {
    texel.face = d[2] >= 0.0f ? 4 : 5;
    s = d[2] >= 0.0f ? d[0] : -d[0], t = -d[1], major = az;
  }
  texel.u = (s / major + 1.0f) * 0.5f;
  texel.v = (t / major + 1.0f) * 0.5f;
  return texel;
}

}  // namespace

void Kovan_Gfx_SampleCube(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage, const float direction[3],
                          float out[4]) {
  const bool none = stage >= Kovan_D3D_SamplerCount || pipeline.textures[stage] == nullptr ||
                    !(std::fabs(direction[0]) + std::fabs(direction[1]) + std::fabs(direction[2]) > 0.0f);
  if (none) return Kovan_Gfx_UnpackColour(0xFFFFFFFFu, out);
  const CubeTexel texel = CubeTexelOf(direction);
  RoutineViews& views = ThreadRoutineViews();
  const uint32_t word = views.pipeline == &pipeline
                            ? Kovan_Gfx_SampleOne(views.FaceOf(stage, texel.face), texel.u, texel.v)
                            : Kovan_Gfx_SampleOne(Kovan_Gfx_ViewOfStage(pipeline, stage, texel.face), texel.u, texel.v);
  Kovan_Gfx_UnpackColour(word, out);
}

float Kovan_Gfx_SampleDepth(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage, float u, float v) {
  return Kovan_Gfx_SampleCubeDepth(pipeline, stage, 0, u, v);
}

float Kovan_Gfx_SampleCubeDepth(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage, uint32_t face, float u,
                                float v) {
  RoutineViews& views = ThreadRoutineViews();
  if (views.pipeline == &pipeline && stage < Kovan_D3D_SamplerCount && face < Kovan_Gfx_CubeFaces)
    return Kovan_Gfx_SampleDepthView(views.DepthOf(stage, face), u, v);
  return Kovan_Gfx_SampleDepthView(Kovan_Gfx_DepthViewOfStage(pipeline, stage, face), u, v);
}

void Kovan_Gfx_SampleWords(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage,
                           const Kovan_GfxRowAttribute& coordinates, int32_t uComponent, int32_t vComponent,
                           int32_t count, uint32_t* out) {
  Kovan_Gfx_SampleEachAt(RoutineView(pipeline, stage), coordinates.values[uComponent],
                         coordinates.values[vComponent], coordinates.step, count, out);
}

void Kovan_Gfx_SampleTapWords(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage,
                              const Kovan_GfxRowAttribute& coordinates, int32_t uComponent, int32_t vComponent,
                              int32_t count, const Kovan_GfxTaps& taps, uint32_t* const out[]) {
  Kovan_Gfx_SampleTapsAt(RoutineView(pipeline, stage), coordinates.values[uComponent],
                         coordinates.values[vComponent], coordinates.step, count, taps, out);
}

void Kovan_Gfx_SampleFloats(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage,
                            const Kovan_GfxRowAttribute& coordinates, int32_t uComponent, int32_t vComponent,
                            int32_t count, float* const out[4]) {
  const Kovan_GfxTextureView view = RoutineFloatView(pipeline, stage);
  const float* u = coordinates.values[uComponent];
  const float* v = coordinates.values[vComponent];
  const auto step = static_cast<size_t>(coordinates.step);
  if (view.halves != nullptr) return Kovan_Gfx_SampleHalvesAt(view, u, v, step, count, out);
  thread_local std::vector<uint32_t> words;
  words.resize(static_cast<size_t>(std::max(count, 0)));
  Kovan_Gfx_SampleEachAt(view, u, v, coordinates.step, count, words.data());
  for (int32_t c = 0; c < 4; ++c)
    if (out[c] != nullptr) Kovan_Gfx_UnpackChannel(words.data(), count, c, out[c]);
}

bool Kovan_Gfx_FetchVertex(const IDirect3DDevice9::Pipeline& pipeline, const Kovan_GfxVertexSource& source,
                           UINT index, Kovan_GfxVertexInput* vertex) {
  std::vector<D3DVERTEXELEMENT9> fvfElements;
  return FetchWith(VertexElements(pipeline, &fvfElements), source, index, vertex);
}

namespace {

// The colour of a line's point a fraction t from a to b: its attributes interpolated,
// then through the pixel routine or the texture stages like a triangle's pixel.
void ShadeLinePoint(const Pipeline& pipeline, const DrawSetup& setup, const ScreenVertex& a, const ScreenVertex& b,
                    float t, float out[4]) {
  const Kovan_GfxVertexOutput& from = a.attributes;
  const Kovan_GfxVertexOutput& to = b.attributes;
  auto mix = [t](const float* p, const float* q, float* result) {
    for (int c = 0; c < 4; ++c) result[c] = p[c] + (q[c] - p[c]) * t;
  };
  Kovan_GfxPixelInput in;
  mix(from.colour[0], to.colour[0], in.colour[0]);
  if (setup.pixelRoutine == nullptr && setup.combiner.passesDiffuse) return mix(from.colour[0], to.colour[0], out);
  mix(from.colour[1], to.colour[1], in.colour[1]);
  const uint32_t sets = setup.pixelRoutine != nullptr ? 0xFFu : setup.combiner.coordinateSets;
  for (int set = 0; set < 8; ++set)
    if ((sets & (1u << set)) != 0) mix(from.texcoord[set], to.texcoord[set], in.texcoord[set]);
  if (setup.pixelRoutine != nullptr) return setup.pixelRoutine(in, pipeline, out);
  uint32_t texels[8];
  SampleStages(setup.combiner, in.texcoord, texels);
  CombineStages(setup.combiner, in.colour[0], in.colour[1], texels, out);
}

// One line from a to b: a pixel per step along the major axis, from the pixel nearest a
// up to but not including the one nearest b (so a strip draws its shared ends once), with
// depth and the attributes interpolated between the ends and each pixel shaded as a
// triangle's would be.
uint64_t DrawLine(const Pipeline& pipeline, const DrawSetup& setup, const ScreenVertex& a, const ScreenVertex& b) {
  const Kovan_GfxOutput& output = setup.output;
  if (!IsDrawableCoordinate(a.x) || !IsDrawableCoordinate(a.y) || !IsDrawableCoordinate(b.x) ||
      !IsDrawableCoordinate(b.y))
    return 0;
  const float dx = b.x - a.x, dy = b.y - a.y;
  const int32_t steps = static_cast<int32_t>(std::lround(std::fmax(std::fabs(dx), std::fabs(dy))));
  uint64_t written = 0;
  float colour[4], depth = 0.0f;
  const uint8_t live = 1;
  Kovan_GfxSpan span;
  for (int c = 0; c < 4; ++c) span.colour[c] = &colour[c];
  span.depth = &depth;
  span.live = &live;
  for (int32_t step = 0; step < steps; ++step) {
    const float t = static_cast<float>(step) / static_cast<float>(steps);
    const int32_t x = static_cast<int32_t>(std::lround(a.x + dx * t));
    const int32_t y = static_cast<int32_t>(std::lround(a.y + dy * t));
    if (x < output.left || x >= output.right || y < output.top || y >= output.bottom) continue;
    ShadeLinePoint(pipeline, setup, a, b, t, colour);
    if (!Kovan_Gfx_PassesAlphaTest(output, colour[3])) continue;
    depth = a.z + (b.z - a.z) * t;
    span.y = y;
    span.first = span.last = x;
    written += Kovan_Gfx_MergeSpan(output, span);
  }
  return written;
}

// A triangle with a vertex at or behind the eye: the part in front of the near plane,
// projected and drawn as a fan (whose inner edges the fill rule draws once).
uint64_t DrawClippedTriangle(const Pipeline& pipeline, const PixelSetup& setup, SpanRows& rows,
                             const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
  // Wholly behind the near plane (as a volume around the eye has half its faces), the clip
  // would keep no vertex and cut no edge: nothing is copied to find that out.
  const auto behind = [](const ScreenVertex& v) { return !(NearPlaneDistance(v.attributes) >= 0); };
  if (behind(a) && behind(b) && behind(c)) return 0;
  ClipPolygon polygon;
  polygon.vertex[0] = a.attributes;
  polygon.vertex[1] = b.attributes;
  polygon.vertex[2] = c.attributes;
  polygon.count = 3;
  polygon = ClipByPlane(ClipByPlane(polygon, NearPlaneDistance), EyePlaneDistance);
  ScreenVertex projected[5];
  for (int i = 0; i < polygon.count; ++i) {
    projected[i].attributes = polygon.vertex[i];
    if (!Project(pipeline.viewport, &projected[i])) return 0;
  }
  uint64_t written = 0;
  for (int i = 1; i + 1 < polygon.count; ++i)
    written += DrawTriangle(pipeline, setup, rows, projected[0], projected[i], projected[i + 1]);
  return written;
}

// The triangles of a draw, their vertices on screen.
struct TriangleList {
  const Pipeline* pipeline = nullptr;
  D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
  const ScreenVertex* screen = nullptr;
  const uint8_t* valid = nullptr;  // per vertex: its VertexState
  UINT indexCount = 0;
};

uint64_t DrawTriangles(const TriangleList& list, const PixelSetup& setup) {
  SpanRows& rows = Scratch().rows;
  rows.Fit(setup.output);
  const Pipeline& pipeline = *list.pipeline;
  std::optional<RoutineViewsScope> routineViews;
  if (setup.pixelRoutine != nullptr) routineViews.emplace(pipeline);
  const D3DPRIMITIVETYPE type = list.type;
  const ScreenVertex* screen = list.screen;
  const uint8_t* valid = list.valid;
  const UINT indexCount = list.indexCount;
  uint64_t written = 0;
  const UINT triangles = type == D3DPT_TRIANGLELIST ? indexCount / 3 : indexCount - 2;
  for (UINT t = 0; t < triangles; ++t) {
    UINT i0 = t * 3, i1 = t * 3 + 1, i2 = t * 3 + 2;
    if (type == D3DPT_TRIANGLESTRIP) {
      // Every second strip triangle swaps two vertices to keep the winding.
      i0 = t;
      i1 = (t % 2 == 0) ? t + 1 : t + 2;
      i2 = (t % 2 == 0) ? t + 2 : t + 1;
    } else if (type == D3DPT_TRIANGLEFAN) {
      i0 = 0;
      i1 = t + 1;
      i2 = t + 2;
    }
    const uint8_t states[3] = {valid[i0], valid[i1], valid[i2]};
    if (std::find(states, states + 3, kVertexUnusable) != states + 3) continue;
    if (std::find(states, states + 3, kVertexBehind) != states + 3) {
      written += DrawClippedTriangle(pipeline, setup, rows, screen[i0], screen[i1], screen[i2]);
      continue;
    }
    if (type == D3DPT_TRIANGLELIST && t + 1 < triangles && valid[i0 + 3] == kVertexOnScreen &&
        valid[i0 + 4] == kVertexOnScreen && valid[i0 + 5] == kVertexOnScreen) {
      uint64_t pair = 0;
      if (DrawRectanglePair(setup, screen[i0], screen[i1], screen[i2], screen[i0 + 3], screen[i0 + 4],
                            screen[i0 + 5], &pair)) {
        written += pair;
        ++t;
        continue;
      }
    }
    written += DrawTriangle(pipeline, setup, rows, screen[i0], screen[i1], screen[i2]);
  }
  return written;
}

// A draw is shared out in bands when it covers this many pixels, each band at least this
// many rows or columns across. A pixel costs a routine's draw many times what it costs
// the fixed-function rows, so a routine's draw pays for the sharing from far fewer.
constexpr float kBandedArea = 65536.0f;
constexpr float kBandedRoutineArea = 8192.0f;
constexpr int32_t kBandRows = 32;
constexpr int32_t kRoutineBandBreadth = 8;
constexpr int32_t kRoutineBandsPerThread = 3;
constexpr int32_t kMostBands = (kGfxBandsMostThreads + 1) * kRoutineBandsPerThread;

// A pixel routine samples through Kovan_Gfx_ViewOfStage, which decodes a level the first
// time it is seen: decoding every bound stage's level first leaves the bands only reading.
// A half-float level is left to its first 8-bit reader (most routines read its floats).
void DecodeBoundLevels(const Pipeline& pipeline) {
  for (uint32_t stage = 0; stage < Kovan_D3D_SamplerCount; ++stage) Kovan_Gfx_FloatViewOfStage(pipeline, stage);
}

// How a draw is shared out: `bands` bands (1: the drawing thread draws it alone) of rows,
// or, for a routine's draw wider than it is tall (a row of level tiles is a few dozen rows
// high and the whole screen wide), of columns; fixed-function rows stay whole.
struct BandSplit {
  int32_t bands = 1;
  int32_t threads = 0;  // the band threads drawing beside the caller
  bool columns = false;
};

// The screen box of the draw's vertices, inside the output: x low, y low, x high, y high.
// A vertex behind the eye may reach anywhere once its triangle is clipped.
std::array<float, 4> DrawBox(const TriangleList& list, const Kovan_GfxOutput& o) {
  std::array<float, 4> box = {1e30f, 1e30f, -1e30f, -1e30f};
  for (UINT i = 0; i < list.indexCount; ++i) {
    if (list.valid[i] == kVertexBehind)
      return {static_cast<float>(o.left), static_cast<float>(o.top), static_cast<float>(o.right),
              static_cast<float>(o.bottom)};
    if (list.valid[i] != kVertexOnScreen) continue;
    const float at[2] = {list.screen[i].x, list.screen[i].y};
    for (int axis = 0; axis < 2; ++axis) {
      box[axis] = std::min(box[axis], at[axis]);
      box[axis + 2] = std::max(box[axis + 2], at[axis]);
    }
  }
  box[0] = std::max(box[0], static_cast<float>(o.left));
  box[1] = std::max(box[1], static_cast<float>(o.top));
  box[2] = std::min(box[2], static_cast<float>(o.right));
  box[3] = std::min(box[3], static_cast<float>(o.bottom));
  return box;
}

// The reference path draws alone, and so do draws too small to pay for the sharing. Pixel
// routines are functions of their inputs and the pipeline, so their draws share out like
// the rest; a float target's too, each band through the one-pixel output stage.
BandSplit SplitOf(const PixelSetup& setup, const TriangleList& list) {
  const uint32_t threads = Kovan_Gfx_GetControl().bandThreads;
  if (Kovan_Gfx_GetControl().scalarOutput || threads == 0) return {};
  const std::array<float, 4> box = DrawBox(list, setup.output);
  const float width = box[2] - box[0], height = box[3] - box[1];
  const bool routine = setup.pixelRoutine != nullptr;
  if (!(width > 0.0f && height > 0.0f && width * height >= (routine ? kBandedRoutineArea : kBandedArea))) return {};
  BandSplit split;
  // A routine's draw in more bands than threads: the threads take them as they finish, so
  // a band of few pixels does not leave its thread idle while another draws a crowded one.
  split.threads = Kovan_GfxBands_Threads(static_cast<int32_t>(std::min<uint32_t>(threads, kGfxBandsMostThreads)));
  const int32_t most = (split.threads + 1) * (routine ? kRoutineBandsPerThread : 1);
  // Bands of rows keep a routine's rows whole (their rows are shaded a row at a time);
  // columns only for a draw too short to give every band its rows (a row of level tiles).
  split.columns = routine && width > height && static_cast<int32_t>(height) / kRoutineBandBreadth < most;
  const int32_t breadth = static_cast<int32_t>(split.columns ? width : height);
  split.bands = std::clamp(std::min(breadth / (routine ? kRoutineBandBreadth : kBandRows), most), 1, kMostBands);
  if (split.bands > 1 && routine) DecodeBoundLevels(*list.pipeline);
  return split;
}

struct BandContext {
  const TriangleList* list;
  const PixelSetup* setup;
  bool columns;
  uint64_t written[kMostBands];
};

void DrawBand(void* context, int32_t index, int32_t low, int32_t high) {
  BandContext& band = *static_cast<BandContext*>(context);
  PixelSetup setup = *band.setup;
  (band.columns ? setup.output.left : setup.output.top) = low;
  (band.columns ? setup.output.right : setup.output.bottom) = high;
  band.written[index] = DrawTriangles(*band.list, setup);
}

}  // namespace

namespace {

// A pretransformed vertex's screen position back in clip space, as Project would map it.
void UnprojectInto(const D3DVIEWPORT9& v, const ScreenVertex& screen, float position[4]) {
  const float w = screen.rhw > 0.0f ? 1.0f / screen.rhw : 1.0f;
  const float width = v.Width > 0 ? static_cast<float>(v.Width) : 1.0f;
  const float height = v.Height > 0 ? static_cast<float>(v.Height) : 1.0f;
  const float depthRange = v.MaxZ != v.MinZ ? v.MaxZ - v.MinZ : 1.0f;
  position[0] = ((screen.x - static_cast<float>(v.X)) / width * 2.0f - 1.0f) * w;
  position[1] = (1.0f - (screen.y - static_cast<float>(v.Y)) / height * 2.0f) * w;
  position[2] = (screen.z - v.MinZ) / depthRange * w;
  position[3] = w;
}

}  // namespace

bool Kovan_Gfx_ClipVertices(const IDirect3DDevice9::Pipeline& pipeline, const Kovan_GfxVertexSource& source,
                            const uint32_t* order, UINT count, std::vector<Kovan_GfxClipVertex>* vertices) {
  VertexStage stage;
  if (!MakeVertexStage(pipeline, &stage)) return false;
  vertices->assign(count, Kovan_GfxClipVertex());
  for (UINT i = 0; i < count; ++i) {
    Kovan_GfxVertexInput in;
    if (!FetchWith(*stage.elements, source, order[i], &in)) continue;
    ScreenVertex screen;
    const VertexState state = ToScreen(stage, in, &screen);
    if (stage.path == VertexStage::Path::Pretransformed) UnprojectInto(pipeline.viewport, screen, screen.attributes.position);
    Kovan_GfxClipVertex& out = (*vertices)[i];
    out.attributes = screen.attributes;
    out.depth = screen.z;
    out.usable = 1;
    out.inFront = state == kVertexOnScreen ? 1 : 0;
  }
  return true;
}

uint64_t Kovan_Gfx_Rasterise(const IDirect3DDevice9::Pipeline& pipeline, const Kovan_GfxVertexSource& source,
                             D3DPRIMITIVETYPE type, const uint32_t* vertexIndices, UINT indexCount) {
  const bool lines = type == D3DPT_LINELIST || type == D3DPT_LINESTRIP;
  if (indexCount < (lines ? 2u : 3u)) return 0;
  if (!lines && type != D3DPT_TRIANGLELIST && type != D3DPT_TRIANGLESTRIP && type != D3DPT_TRIANGLEFAN)
    return 0;
  DrawSetup setup;
  if (!MakeDrawSetup(pipeline, &setup)) return 0;
  DrawScratch& scratch = Scratch();
  std::vector<ScreenVertex>& screen = scratch.screen;
  std::vector<uint8_t>& valid = scratch.valid;
  if (screen.size() < indexCount) screen.resize(indexCount);
  if (valid.size() < indexCount) valid.resize(indexCount);
  for (UINT i = 0; i < indexCount; ++i) {
    Kovan_GfxVertexInput in;
    valid[i] = FetchWith(*setup.vertices.elements, source, vertexIndices[i], &in)
                   ? ToScreen(setup.vertices, in, &screen[i])
                   : kVertexUnusable;
  }
  if (lines) {
    uint64_t written = 0;
    const UINT step = type == D3DPT_LINELIST ? 2 : 1;
    for (UINT i = 0; i + 1 < indexCount; i += step)
      if (valid[i] == kVertexOnScreen && valid[i + 1] == kVertexOnScreen)
        written += DrawLine(pipeline, setup, screen[i], screen[i + 1]);
    return written;
  }
  const TriangleList list{&pipeline, type, screen.data(), valid.data(), indexCount};
  const BandSplit split = SplitOf(setup, list);
  if (split.bands <= 1) return DrawTriangles(list, setup);
  BandContext context{&list, &setup, split.columns, {}};
  const Kovan_GfxOutput& o = setup.output;
  Kovan_GfxBands_Run(split.columns ? o.left : o.top, split.columns ? o.right : o.bottom, split.bands,
                     DrawBand, &context, split.threads);
  uint64_t written = 0;
  for (int32_t band = 0; band < split.bands; ++band) written += context.written[band];
  return written;
}
