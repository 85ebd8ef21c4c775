#include "platform/gfx/Kovan_D3D9Raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/gfx/Kovan_GfxTexelCodec.h"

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
  return found != routines.end() ? found->second : nullptr;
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
      break;
    case D3DDECLUSAGE_NORMAL:
      if (usageIndex == 0) std::copy(value, value + 3, vertex->normal);
      break;
    case D3DDECLUSAGE_COLOR:
      if (usageIndex < 2) std::copy(value, value + 4, vertex->colour[usageIndex]);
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

// Clamps to 0..1, taking NaN as 0 (which no conversion to an integer could take). Written as
// plain comparisons so that the compiler can clamp four channels in one go.
float UnitOrZero(float value) {
  const float low = value > 0.0f ? value : 0.0f;
  return low < 1.0f ? low : 1.0f;
}

uint32_t PackUnitColour(const float rgba[4]) {
  // Through int32_t, whose conversion the compiler can do for the four channels at once.
  int32_t bytes[4];
  for (int c = 0; c < 4; ++c) bytes[c] = static_cast<int32_t>(UnitOrZero(rgba[c]) * 255.0f + 0.5f);
  return (static_cast<uint32_t>(bytes[3]) << 24) | (static_cast<uint32_t>(bytes[0]) << 16) |
         (static_cast<uint32_t>(bytes[1]) << 8) | static_cast<uint32_t>(bytes[2]);
}

// A texture level resolved once per draw, so that sampling a texel reads no device state.
struct TextureView {
  const uint8_t* bits = nullptr;  // null: no texture, which samples as opaque white
  size_t pitch = 0;
  UINT width = 0, height = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
  DWORD addressU = 0, addressV = 0;
};

TextureView ViewOfStage(const Pipeline& pipeline, uint32_t stage) {
  TextureView view;
  if (stage >= Kovan_D3D_SamplerCount || pipeline.textures[stage] == nullptr) return view;
  IDirect3DSurface9* level = pipeline.textures[stage]->Level(0, 0);
  if (level == nullptr || level->Width() == 0 || level->Height() == 0) return view;
  view.bits = level->Bits();
  view.pitch = level->Pitch();
  view.width = level->Width();
  view.height = level->Height();
  view.format = level->Format();
  view.addressU = pipeline.samplerStates[stage][D3DSAMP_ADDRESSU];
  view.addressV = pipeline.samplerStates[stage][D3DSAMP_ADDRESSV];
  return view;
}

// The texel index a coordinate points at, under clamp or wrap addressing.
int32_t AddressTexel(float coordinate, UINT size, DWORD mode) {
  // Far-out and NaN coordinates are held to a range the integer conversion can take.
  constexpr float kLimit = 1073741824.0f;  // 2^30
  float texel = coordinate * size;
  texel = std::isnan(texel) ? 0.0f : std::clamp(texel, -kLimit, kLimit);
  int32_t index = FloorToInt(texel);
  if (mode == D3DTADDRESS_CLAMP || mode == D3DTADDRESS_BORDER)
    return std::clamp(index, 0, static_cast<int32_t>(size) - 1);
  // A power-of-two size wraps with a mask (two's complement), sparing the division.
  if ((size & (size - 1)) == 0) return index & static_cast<int32_t>(size - 1);
  index %= static_cast<int32_t>(size);
  return index < 0 ? index + static_cast<int32_t>(size) : index;
}

void SampleView(const TextureView& view, float u, float v, float out[4]) {
  out[0] = out[1] = out[2] = out[3] = 1.0f;
  if (view.bits == nullptr) return;
  const size_t x = static_cast<size_t>(AddressTexel(u, view.width, view.addressU));
  const size_t y = static_cast<size_t>(AddressTexel(v, view.height, view.addressV));
  const uint8_t* row = view.bits + y * view.pitch;
  switch (view.format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      Kovan_Gfx_UnpackColour(ReadWord(row + x * 4), out);
      if (view.format == D3DFMT_X8R8G8B8) out[3] = 1.0f;
      break;
    case D3DFMT_A8:
      out[0] = out[1] = out[2] = 0.0f;
      out[3] = kUnitOfByte[row[x]];
      break;
    case D3DFMT_L8:
      out[0] = out[1] = out[2] = kUnitOfByte[row[x]];
      break;
    default:
      // The loader's other formats (packed RGB, DXT) decode to ARGB outside the inner loop.
      Kovan_Gfx_UnpackColour(Kovan_GfxTexel_Fetch(view.format, view.bits, view.pitch, static_cast<uint32_t>(x),
                                                  static_cast<uint32_t>(y)),
                             out);
      break;
  }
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

bool ToScreen(const VertexStage& stage, const Kovan_GfxVertexInput& in, ScreenVertex* out) {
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
      return true;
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
  const float w = o.position[3];
  if (w <= 1e-6f) return false;  // behind the eye: the triangle is dropped
  const D3DVIEWPORT9& v = pipeline.viewport;
  out->rhw = 1.0f / w;
  out->x = v.X + (o.position[0] * out->rhw + 1.0f) * 0.5f * v.Width;
  out->y = v.Y + (1.0f - o.position[1] * out->rhw) * 0.5f * v.Height;
  out->z = v.MinZ + o.position[2] * out->rhw * (v.MaxZ - v.MinZ);
  return true;
}

// ---- Shading

// The colour a combiner argument reads. Stage 0's current colour is the diffuse colour.
const float* ArgumentSource(DWORD argument, const float texel[4], const float diffuse[4],
                            const float factor[4]) {
  switch (argument & D3DTA_SELECTMASK) {
    case D3DTA_TEXTURE:
      return texel;
    case D3DTA_TFACTOR:
      return factor;
    default:
      return diffuse;  // diffuse, current, and the sources this rasteriser approximates by diffuse
  }
}

float ArgumentValue(DWORD argument, const float source[4], int channel) {
  float value = (argument & D3DTA_ALPHAREPLICATE) != 0 ? source[3] : source[channel];
  if ((argument & D3DTA_COMPLEMENT) != 0) value = 1.0f - value;
  return value;
}

float Combine(DWORD op, float a, float b) {
  switch (op) {
    case D3DTOP_SELECTARG1:
      return a;
    case D3DTOP_SELECTARG2:
      return b;
    case D3DTOP_MODULATE2X:
      return std::min(1.0f, a * b * 2.0f);
    case D3DTOP_MODULATE4X:
      return std::min(1.0f, a * b * 4.0f);
    case D3DTOP_ADD:
      return std::min(1.0f, a + b);
    default:
      return a * b;  // MODULATE and the operations this rasteriser approximates by it
  }
}

// Texture stage 0 of the fixed-function combiner, its states read once per draw.
struct Combiner {
  DWORD colourOp = D3DTOP_DISABLE, colourArg1 = 0, colourArg2 = 0;
  DWORD alphaOp = D3DTOP_DISABLE, alphaArg1 = 0, alphaArg2 = 0;
  float factor[4] = {};
  int coordinate = 0;  // the texture coordinate set the stage samples with
  TextureView texture;
  bool passesDiffuse = false;  // the stage leaves the diffuse colour exactly as it is
};

bool IsPlainArgument(DWORD argument) { return (argument & (D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE)) == 0; }

bool ReadsDiffuse(DWORD argument) {
  const DWORD source = argument & D3DTA_SELECTMASK;
  return IsPlainArgument(argument) && source != D3DTA_TEXTURE && source != D3DTA_TFACTOR;
}

bool ReadsTexture(DWORD argument) {
  return IsPlainArgument(argument) && (argument & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
}

// Whether an operation gives back the diffuse colour unchanged. Without a texture the texel
// is opaque white, and modulating by 1 is exact, so untextured quads skip the combiner.
bool PassesDiffuse(DWORD op, DWORD argument1, DWORD argument2, bool textured) {
  switch (op) {
    case D3DTOP_DISABLE:
      return true;
    case D3DTOP_SELECTARG1:
      return ReadsDiffuse(argument1);
    case D3DTOP_SELECTARG2:
      return ReadsDiffuse(argument2);
    case D3DTOP_MODULATE:
      return !textured && ((ReadsTexture(argument1) && ReadsDiffuse(argument2)) ||
                           (ReadsDiffuse(argument1) && ReadsTexture(argument2)));
    default:
      return false;
  }
}

Combiner MakeCombiner(const Pipeline& pipeline) {
  const auto& stage = pipeline.stageStates[0];
  Combiner combiner;
  combiner.colourOp = stage[D3DTSS_COLOROP];
  combiner.colourArg1 = stage[D3DTSS_COLORARG1];
  combiner.colourArg2 = stage[D3DTSS_COLORARG2];
  combiner.alphaOp = stage[D3DTSS_ALPHAOP];
  combiner.alphaArg1 = stage[D3DTSS_ALPHAARG1];
  combiner.alphaArg2 = stage[D3DTSS_ALPHAARG2];
  Kovan_Gfx_UnpackColour(pipeline.renderStates[D3DRS_TEXTUREFACTOR], combiner.factor);
  combiner.coordinate = static_cast<int>(stage[D3DTSS_TEXCOORDINDEX] & 7);
  combiner.texture = ViewOfStage(pipeline, 0);
  const bool textured = combiner.texture.bits != nullptr;
  combiner.passesDiffuse =
      combiner.colourOp == D3DTOP_DISABLE ||
      (PassesDiffuse(combiner.colourOp, combiner.colourArg1, combiner.colourArg2, textured) &&
       PassesDiffuse(combiner.alphaOp, combiner.alphaArg1, combiner.alphaArg2, textured));
  return combiner;
}

void CombineStage(const Combiner& combiner, const float diffuse[4], float u, float v, float out[4]) {
  if (combiner.colourOp == D3DTOP_DISABLE) {
    std::copy(diffuse, diffuse + 4, out);
    return;
  }
  float texel[4];
  SampleView(combiner.texture, u, v, texel);
  const float* factor = combiner.factor;
  const float* colour1 = ArgumentSource(combiner.colourArg1, texel, diffuse, factor);
  const float* colour2 = ArgumentSource(combiner.colourArg2, texel, diffuse, factor);
  for (int c = 0; c < 3; ++c) {
    out[c] = Combine(combiner.colourOp, ArgumentValue(combiner.colourArg1, colour1, c),
                     ArgumentValue(combiner.colourArg2, colour2, c));
  }
  if (combiner.alphaOp == D3DTOP_DISABLE) {
    out[3] = diffuse[3];
    return;
  }
  const float* alpha1 = ArgumentSource(combiner.alphaArg1, texel, diffuse, factor);
  const float* alpha2 = ArgumentSource(combiner.alphaArg2, texel, diffuse, factor);
  out[3] = Combine(combiner.alphaOp, ArgumentValue(combiner.alphaArg1, alpha1, 3),
                   ArgumentValue(combiner.alphaArg2, alpha2, 3));
}

// ---- Output merger

bool Compare(DWORD function, float value, float reference) {
  switch (function) {
    case D3DCMP_NEVER:
      return false;
    case D3DCMP_LESS:
      return value < reference;
    case D3DCMP_EQUAL:
      return value == reference;
    case D3DCMP_LESSEQUAL:
      return value <= reference;
    case D3DCMP_GREATER:
      return value > reference;
    case D3DCMP_NOTEQUAL:
      return value != reference;
    case D3DCMP_GREATEREQUAL:
      return value >= reference;
    default:
      return true;
  }
}

// The four channels of a blend factor.
void BlendFactors(DWORD blend, const float source[4], const float dest[4], float out[4]) {
  auto fill = [out](float value) { std::fill_n(out, 4, value); };
  auto each = [out](const float* from, bool inverse) {
    for (int c = 0; c < 4; ++c) out[c] = inverse ? 1.0f - from[c] : from[c];
  };
  switch (blend) {
    case D3DBLEND_ZERO:
      return fill(0.0f);
    case D3DBLEND_SRCCOLOR:
      return each(source, false);
    case D3DBLEND_INVSRCCOLOR:
      return each(source, true);
    case D3DBLEND_SRCALPHA:
      return fill(source[3]);
    case D3DBLEND_INVSRCALPHA:
      return fill(1.0f - source[3]);
    case D3DBLEND_DESTALPHA:
      return fill(dest[3]);
    case D3DBLEND_INVDESTALPHA:
      return fill(1.0f - dest[3]);
    case D3DBLEND_DESTCOLOR:
      return each(dest, false);
    case D3DBLEND_INVDESTCOLOR:
      return each(dest, true);
    case D3DBLEND_SRCALPHASAT:
      fill(std::min(source[3], 1.0f - dest[3]));
      out[3] = 1.0f;
      return;
    default:
      return fill(1.0f);  // ONE, and the factors this rasteriser approximates by it
  }
}

// Where a draw's pixels go and the tests and blending they pass through, read once per draw.
struct Output {
  uint8_t* colour = nullptr;
  size_t pitch = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // clip rectangle, right/bottom exclusive
  float* depth = nullptr;                            // null: no depth test
  size_t depthWidth = 0;
  DWORD depthFunction = D3DCMP_ALWAYS;
  bool depthWrite = false;
  bool alphaTest = false;
  DWORD alphaFunction = D3DCMP_ALWAYS;
  float alphaReference = 0.0f;
  bool blend = false;
  bool sourceOverDest = false;  // the usual source alpha / inverse source alpha, given its own path
  DWORD sourceBlend = D3DBLEND_ONE, destBlend = D3DBLEND_ZERO;
  uint32_t writeMask = 0xF;  // bits: 1 red, 2 green, 4 blue, 8 alpha
  bool readsDest = false;    // blending or a partial write mask needs the stored colour
};

bool MakeOutput(const Pipeline& pipeline, Output* output) {
  IDirect3DSurface9* colour = pipeline.renderTargets[0];
  if (colour == nullptr || (colour->Format() != D3DFMT_A8R8G8B8 && colour->Format() != D3DFMT_X8R8G8B8))
    return false;
  const auto& rs = pipeline.renderStates;
  output->colour = colour->Bits();
  output->pitch = colour->Pitch();
  IDirect3DSurface9* depth = pipeline.depthStencil;
  if (depth != nullptr && depth->Width() >= colour->Width() && depth->Height() >= colour->Height() &&
      rs[D3DRS_ZENABLE] != D3DZB_FALSE) {
    output->depth = depth->Depth().data();
    output->depthWidth = depth->Width();
  }
  output->depthFunction = rs[D3DRS_ZFUNC];
  output->depthWrite = rs[D3DRS_ZWRITEENABLE] != 0;
  // A depth test that always passes and writes nothing has no effect; skip it per pixel.
  if (output->depthFunction == D3DCMP_ALWAYS && !output->depthWrite) output->depth = nullptr;
  output->alphaFunction = rs[D3DRS_ALPHAFUNC];
  output->alphaTest = rs[D3DRS_ALPHATESTENABLE] != 0 && output->alphaFunction != D3DCMP_ALWAYS;
  output->alphaReference = static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF);
  output->blend = rs[D3DRS_ALPHABLENDENABLE] != 0;
  output->sourceBlend = rs[D3DRS_SRCBLEND];
  output->destBlend = rs[D3DRS_DESTBLEND];
  output->sourceOverDest =
      output->sourceBlend == D3DBLEND_SRCALPHA && output->destBlend == D3DBLEND_INVSRCALPHA;
  output->writeMask = rs[D3DRS_COLORWRITEENABLE] & 0xF;
  output->readsDest = output->blend || output->writeMask != 0xF;
  const D3DVIEWPORT9& v = pipeline.viewport;
  output->left = static_cast<int32_t>(v.X);
  output->top = static_cast<int32_t>(v.Y);
  output->right = std::min(static_cast<int32_t>(v.X + v.Width), static_cast<int32_t>(colour->Width()));
  output->bottom = std::min(static_cast<int32_t>(v.Y + v.Height), static_cast<int32_t>(colour->Height()));
  if (rs[D3DRS_SCISSORTESTENABLE] != 0) {
    output->left = std::max(output->left, pipeline.scissor.left);
    output->top = std::max(output->top, pipeline.scissor.top);
    output->right = std::min(output->right, pipeline.scissor.right);
    output->bottom = std::min(output->bottom, pipeline.scissor.bottom);
  }
  return output->left < output->right && output->top < output->bottom;
}

// The 0..255 level the alpha test compares, rounded to nearest; NaN stays NaN, as in the
// comparison it then fails.
float AlphaLevel(float alpha) {
  const float unit = std::clamp(alpha, 0.0f, 1.0f);
  if (std::isnan(unit)) return unit;
  return static_cast<float>(FloorToInt(unit * 255.0f + 0.5f));
}

// Writes one shaded pixel through alpha test, depth test, blending and the write mask.
// Inlined into the fill loop: as a call, its byte stores would make the compiler reload every
// value of the triangle from memory for each pixel.
[[gnu::always_inline]] inline bool WritePixel(const Output& output, int32_t x, int32_t y, float z,
                                              const float colour[4]) {
  if (output.alphaTest && !Compare(output.alphaFunction, AlphaLevel(colour[3]), output.alphaReference)) {
    return false;
  }
  if (output.depth != nullptr) {
    float& stored = output.depth[static_cast<size_t>(y) * output.depthWidth + static_cast<size_t>(x)];
    if (!Compare(output.depthFunction, z, stored)) return false;
    if (output.depthWrite) stored = z;
  }
  uint8_t* pixel = output.colour + static_cast<size_t>(y) * output.pitch + static_cast<size_t>(x) * 4;
  float result[4];
  for (int c = 0; c < 4; ++c) result[c] = UnitOrZero(colour[c]);
  if (output.readsDest) {
    float dest[4];
    Kovan_Gfx_UnpackColour(ReadWord(pixel), dest);
    if (output.blend && output.sourceOverDest) {
      const float alpha = result[3], inverseAlpha = 1.0f - result[3];
      for (int c = 0; c < 4; ++c) result[c] = result[c] * alpha + dest[c] * inverseAlpha;
    } else if (output.blend) {
      float sourceFactor[4], destFactor[4];
      BlendFactors(output.sourceBlend, result, dest, sourceFactor);
      BlendFactors(output.destBlend, result, dest, destFactor);
      for (int c = 0; c < 4; ++c) result[c] = result[c] * sourceFactor[c] + dest[c] * destFactor[c];
    }
    for (int bit = 0; bit < 4; ++bit) {
      if ((output.writeMask & (1u << bit)) == 0) result[bit] = dest[bit];
    }
  }
  const uint32_t packed = PackUnitColour(result);
  for (int b = 0; b < 4; ++b) pixel[b] = static_cast<uint8_t>(packed >> (8 * b));
  return true;
}

// ---- Triangles

// One edge of a triangle, from a vertex to the next. Its value at a pixel centre is positive
// on the inside of a clockwise triangle; a centre exactly on the edge belongs to the triangle
// only for top and left edges, so that an edge two triangles share is drawn once.
struct Edge {
  float x = 0, y = 0, dx = 0, dy = 0;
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

bool SetUpTriangle(DWORD cull, const Output& output, const ScreenVertex& a, const ScreenVertex& b,
                   const ScreenVertex& c, Triangle* t) {
  for (const ScreenVertex* v : {&a, &b, &c}) {
    if (!IsDrawableCoordinate(v->x) || !IsDrawableCoordinate(v->y)) return false;
  }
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
  t->minX = FirstPixel(std::min({a.x, b.x, c.x}), output.left, output.right);
  t->maxX = LastPixel(std::max({a.x, b.x, c.x}), output.left, output.right - 1);
  t->minY = FirstPixel(std::min({a.y, b.y, c.y}), output.top, output.bottom);
  t->maxY = LastPixel(std::max({a.y, b.y, c.y}), output.top, output.bottom - 1);
  return t->minX <= t->maxX && t->minY <= t->maxY;
}

// The edge values and perspective-correct weights of one pixel.
struct Weights {
  float w[3] = {};  // edge values
  float l[3] = {};  // weights by 1/w, not yet normalised
  float inverseSum = 0.0f;
};

// A four-component attribute at the three vertices, laid out so that the four components
// mix side by side.
struct Attribute4 {
  float vertex[3][4] = {};
};

template <typename Select>
Attribute4 Gather4(const Triangle& t, Select select) {
  Attribute4 at;
  for (int k = 0; k < 3; ++k) std::copy_n(select(t.vertex[k]->attributes), 4, at.vertex[k]);
  return at;
}

void Mix4(const Weights& weights, const Attribute4& at, float out[4]) {
  for (int ch = 0; ch < 4; ++ch) {
    out[ch] = (at.vertex[0][ch] * weights.l[0] + at.vertex[1][ch] * weights.l[1] +
               at.vertex[2][ch] * weights.l[2]) *
              weights.inverseSum;
  }
}

// Shades with the fixed-function combiner, which reads colour 0 and one coordinate set.
class FixedFunctionShader {
 public:
  FixedFunctionShader(const Combiner& combiner, const Triangle& t)
      : m_combiner(combiner),
        m_diffuse(Gather4(t, [](const Kovan_GfxVertexOutput& o) { return o.colour[0]; })),
        m_texcoord(
            Gather4(t, [&](const Kovan_GfxVertexOutput& o) { return o.texcoord[combiner.coordinate]; })) {}

  void Shade(const Weights& weights, float out[4]) const {
    if (m_combiner.passesDiffuse) return Mix4(weights, m_diffuse, out);
    float diffuse[4], texcoord[4];
    Mix4(weights, m_diffuse, diffuse);
    Mix4(weights, m_texcoord, texcoord);
    CombineStage(m_combiner, diffuse, texcoord[0], texcoord[1], out);
  }

 private:
  const Combiner& m_combiner;
  Attribute4 m_diffuse, m_texcoord;
};

// Shades with a registered pixel routine, which may read every colour and coordinate set.
class RoutineShader {
 public:
  RoutineShader(Kovan_GfxPixelRoutine routine, const Pipeline& pipeline, const Triangle& t)
      : m_routine(routine), m_pipeline(pipeline) {
    for (int k = 0; k < 2; ++k) {
      m_colour[k] = Gather4(t, [k](const Kovan_GfxVertexOutput& o) { return o.colour[k]; });
    }
    for (int set = 0; set < 8; ++set) {
      m_texcoord[set] = Gather4(t, [set](const Kovan_GfxVertexOutput& o) { return o.texcoord[set]; });
    }
  }

  void Shade(const Weights& weights, float out[4]) {
    for (int k = 0; k < 2; ++k) Mix4(weights, m_colour[k], m_input.colour[k]);
    for (int set = 0; set < 8; ++set) Mix4(weights, m_texcoord[set], m_input.texcoord[set]);
    m_routine(m_input, m_pipeline, out);
  }

 private:
  Kovan_GfxPixelRoutine m_routine;
  const Pipeline& m_pipeline;
  Attribute4 m_colour[2];
  Attribute4 m_texcoord[8];
  Kovan_GfxPixelInput m_input;
};

// The covered pixels of a row as [first, last]; empty when first > last.
struct Span {
  int32_t first = 0, last = -1;
};

// Along a row each edge value moves monotonically with x, so each edge covers one end of the
// row (or all or none of it) and the covered pixels form one unbroken span. Each end is found
// from where the edge crosses the row, then settled exactly by the same test as the fill.
Span CoveredSpan(const Triangle& t, const float rowTerm[3]) {
  Span span{t.minX, t.maxX};
  for (int k = 0; k < 3 && span.first <= span.last; ++k) {
    const Edge& e = t.edge[k];
    auto inside = [&](int32_t x) { return t.Covers(e.Value(rowTerm[k], static_cast<float>(x)), e); };
    if (e.dy == 0) {
      if (!inside(span.first)) span.last = span.first - 1;
      continue;
    }
    const float crossing = std::clamp(e.x + rowTerm[k] / e.dy, static_cast<float>(span.first - 1),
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

template <typename Shader>
uint64_t FillTriangle(const Triangle& t, Shader& shader, const Output& drawOutput) {
  // Locals, which stay in registers across the pixel writes.
  const Output output = drawOutput;
  const Edge edge[3] = {t.edge[0], t.edge[1], t.edge[2]};
  const float rhw[3] = {t.vertex[0]->rhw, t.vertex[1]->rhw, t.vertex[2]->rhw};
  const float depth[3] = {t.vertex[0]->z, t.vertex[1]->z, t.vertex[2]->z};
  const float inverseArea = t.inverseArea;
  uint64_t written = 0;
  for (int32_t y = t.minY; y <= t.maxY; ++y) {
    const float py = static_cast<float>(y);
    const float rowTerm[3] = {edge[0].RowTerm(py), edge[1].RowTerm(py), edge[2].RowTerm(py)};
    const Span span = CoveredSpan(t, rowTerm);
    for (int32_t x = span.first; x <= span.last; ++x) {
      const float px = static_cast<float>(x);
      Weights weights;
      for (int k = 0; k < 3; ++k) {
        weights.w[k] = edge[k].Value(rowTerm[k], px);
        weights.l[k] = weights.w[k] * inverseArea * rhw[k];
      }
      const float sum = weights.l[0] + weights.l[1] + weights.l[2];
      if (sum == 0.0f) continue;
      weights.inverseSum = 1.0f / sum;
      const float z =
          (weights.w[0] * depth[0] + weights.w[1] * depth[1] + weights.w[2] * depth[2]) * inverseArea;
      float colour[4];
      shader.Shade(weights, colour);
      if (WritePixel(output, x, y, z, colour)) ++written;
    }
  }
  return written;
}

// Everything a draw decides once: vertex path, shading and output.
struct DrawSetup {
  VertexStage vertices;
  Combiner combiner;
  Kovan_GfxPixelRoutine pixelRoutine = nullptr;  // null: the fixed-function combiner
  Output output;
  DWORD cull = D3DCULL_NONE;
};

// False when the draw can write nothing: no usable target, or a shader without its routine.
bool MakeDrawSetup(const Pipeline& pipeline, DrawSetup* setup) {
  if (!MakeOutput(pipeline, &setup->output) || !MakeVertexStage(pipeline, &setup->vertices)) return false;
  if (pipeline.pixelShader != nullptr) {
    setup->pixelRoutine = Kovan_Gfx_FindPixelRoutine(pipeline.pixelShader->RoutineName());
    if (setup->pixelRoutine == nullptr) return false;
  } else {
    setup->combiner = MakeCombiner(pipeline);
  }
  setup->cull = pipeline.renderStates[D3DRS_CULLMODE];
  return true;
}

uint64_t DrawTriangle(const Pipeline& pipeline, const DrawSetup& setup, const ScreenVertex& a,
                      const ScreenVertex& b, const ScreenVertex& c) {
  Triangle t;
  if (!SetUpTriangle(setup.cull, setup.output, a, b, c, &t)) return 0;
  if (setup.pixelRoutine != nullptr) {
    RoutineShader shader(setup.pixelRoutine, pipeline, t);
    return FillTriangle(t, shader, setup.output);
  }
  FixedFunctionShader shader(setup.combiner, t);
  return FillTriangle(t, shader, setup.output);
}

}  // namespace

void Kovan_Gfx_RegisterVertexRoutine(const std::string& name, Kovan_GfxVertexRoutine routine) {
  Routines<Kovan_GfxVertexRoutine>()[name] = routine;
}

void Kovan_Gfx_RegisterPixelRoutine(const std::string& name, Kovan_GfxPixelRoutine routine) {
  Routines<Kovan_GfxPixelRoutine>()[name] = routine;
}

Kovan_GfxVertexRoutine Kovan_Gfx_FindVertexRoutine(const std::string& name) {
  return FindRoutine<Kovan_GfxVertexRoutine>(name);
}

Kovan_GfxPixelRoutine Kovan_Gfx_FindPixelRoutine(const std::string& name) {
  return FindRoutine<Kovan_GfxPixelRoutine>(name);
}

void Kovan_Gfx_UnpackColour(uint32_t argb, float out[4]) {
  out[0] = kUnitOfByte[(argb >> 16) & 0xFF];
  out[1] = kUnitOfByte[(argb >> 8) & 0xFF];
  out[2] = kUnitOfByte[argb & 0xFF];
  out[3] = kUnitOfByte[(argb >> 24) & 0xFF];
}

uint32_t Kovan_Gfx_PackColour(const float rgba[4]) { return PackUnitColour(rgba); }

void Kovan_Gfx_Sample(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage, float u, float v,
                      float out[4]) {
  SampleView(ViewOfStage(pipeline, stage), u, v, out);
}

bool Kovan_Gfx_FetchVertex(const IDirect3DDevice9::Pipeline& pipeline, const Kovan_GfxVertexSource& source,
                           UINT index, Kovan_GfxVertexInput* vertex) {
  std::vector<D3DVERTEXELEMENT9> fvfElements;
  return FetchWith(VertexElements(pipeline, &fvfElements), source, index, vertex);
}

uint64_t Kovan_Gfx_Rasterise(const IDirect3DDevice9::Pipeline& pipeline, const Kovan_GfxVertexSource& source,
                             D3DPRIMITIVETYPE type, const uint32_t* vertexIndices, UINT indexCount) {
  if (indexCount < 3) return 0;
  if (type != D3DPT_TRIANGLELIST && type != D3DPT_TRIANGLESTRIP && type != D3DPT_TRIANGLEFAN) return 0;
  DrawSetup setup;
  if (!MakeDrawSetup(pipeline, &setup)) return 0;
  std::vector<ScreenVertex> screen(indexCount);
  std::vector<bool> valid(indexCount);
  for (UINT i = 0; i < indexCount; ++i) {
    Kovan_GfxVertexInput in;
    valid[i] = FetchWith(*setup.vertices.elements, source, vertexIndices[i], &in) &&
               ToScreen(setup.vertices, in, &screen[i]);
  }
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
    if (!valid[i0] || !valid[i1] || !valid[i2]) continue;
    written += DrawTriangle(pipeline, setup, screen[i0], screen[i1], screen[i2]);
  }
  return written;
}
