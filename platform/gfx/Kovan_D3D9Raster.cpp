#include "platform/gfx/Kovan_D3D9Raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace {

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

bool IsPretransformed(const IDirect3DDevice9::Pipeline& pipeline) {
  if (pipeline.declaration == nullptr) return (pipeline.fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
  for (const D3DVERTEXELEMENT9& element : pipeline.declaration->Elements()) {
    if (element.Usage == D3DDECLUSAGE_POSITIONT) return true;
  }
  return false;
}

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

bool ToScreen(const IDirect3DDevice9::Pipeline& pipeline, const Kovan_GfxVertexInput& in, ScreenVertex* out) {
  Kovan_GfxVertexOutput& o = out->attributes;
  std::memcpy(o.colour, in.colour, sizeof(o.colour));
  std::memcpy(o.texcoord, in.texcoord, sizeof(o.texcoord));
  if (pipeline.vertexShader == nullptr && IsPretransformed(pipeline)) {
    out->x = in.position[0];
    out->y = in.position[1];
    out->z = in.position[2];
    out->rhw = in.position[3];
    return true;
  }
  if (pipeline.vertexShader != nullptr) {
    const Kovan_GfxVertexRoutine routine = Kovan_Gfx_FindVertexRoutine(pipeline.vertexShader->RoutineName());
    if (routine == nullptr) return false;
    routine(in, pipeline.vertexConstants.data(), &o);
  } else {
    float world[4], view[4];
    Transform(pipeline.world, in.position, world);
    Transform(pipeline.view, world, view);
    Transform(pipeline.projection, view, o.position);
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

float Argument(DWORD argument, int channel, const float texel[4], const float diffuse[4],
               const float current[4], const float factor[4]) {
  const float* source = diffuse;
  switch (argument & D3DTA_SELECTMASK) {
    case D3DTA_TEXTURE:
      source = texel;
      break;
    case D3DTA_CURRENT:
      source = current;
      break;
    case D3DTA_TFACTOR:
      source = factor;
      break;
    default:
      break;
  }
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

// Texture stage 0 of the fixed-function combiner.
void FixedFunctionShade(const IDirect3DDevice9::Pipeline& pipeline, const Kovan_GfxPixelInput& in,
                        float out[4]) {
  const auto& stage = pipeline.stageStates[0];
  float texel[4] = {1, 1, 1, 1};
  const uint32_t coordinate = stage[D3DTSS_TEXCOORDINDEX] & 7;
  Kovan_Gfx_Sample(pipeline, 0, in.texcoord[coordinate][0], in.texcoord[coordinate][1], texel);
  float factor[4];
  Kovan_Gfx_UnpackColour(pipeline.renderStates[D3DRS_TEXTUREFACTOR], factor);
  const float* diffuse = in.colour[0];
  if (stage[D3DTSS_COLOROP] == D3DTOP_DISABLE) {
    std::copy(diffuse, diffuse + 4, out);
    return;
  }
  for (int c = 0; c < 3; ++c) {
    out[c] =
        Combine(stage[D3DTSS_COLOROP], Argument(stage[D3DTSS_COLORARG1], c, texel, diffuse, diffuse, factor),
                Argument(stage[D3DTSS_COLORARG2], c, texel, diffuse, diffuse, factor));
  }
  out[3] = stage[D3DTSS_ALPHAOP] == D3DTOP_DISABLE
               ? diffuse[3]
               : Combine(stage[D3DTSS_ALPHAOP],
                         Argument(stage[D3DTSS_ALPHAARG1], 3, texel, diffuse, diffuse, factor),
                         Argument(stage[D3DTSS_ALPHAARG2], 3, texel, diffuse, diffuse, factor));
}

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

float BlendFactor(DWORD blend, int channel, const float source[4], const float dest[4]) {
  switch (blend) {
    case D3DBLEND_ZERO:
      return 0.0f;
    case D3DBLEND_ONE:
      return 1.0f;
    case D3DBLEND_SRCCOLOR:
      return source[channel];
    case D3DBLEND_INVSRCCOLOR:
      return 1.0f - source[channel];
    case D3DBLEND_SRCALPHA:
      return source[3];
    case D3DBLEND_INVSRCALPHA:
      return 1.0f - source[3];
    case D3DBLEND_DESTALPHA:
      return dest[3];
    case D3DBLEND_INVDESTALPHA:
      return 1.0f - dest[3];
    case D3DBLEND_DESTCOLOR:
      return dest[channel];
    case D3DBLEND_INVDESTCOLOR:
      return 1.0f - dest[channel];
    case D3DBLEND_SRCALPHASAT:
      return channel == 3 ? 1.0f : std::min(source[3], 1.0f - dest[3]);
    default:
      return 1.0f;
  }
}

struct Target {
  IDirect3DSurface9* colour = nullptr;
  IDirect3DSurface9* depth = nullptr;
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // clip rectangle, right/bottom exclusive
};

// Writes one shaded pixel through alpha test, depth test, blending and the write mask.
bool WritePixel(const IDirect3DDevice9::Pipeline& pipeline, const Target& target, int32_t x, int32_t y,
                float z, const float colour[4]) {
  const auto& rs = pipeline.renderStates;
  if (rs[D3DRS_ALPHATESTENABLE] != 0 &&
      !Compare(rs[D3DRS_ALPHAFUNC], std::floor(std::clamp(colour[3], 0.0f, 1.0f) * 255.0f + 0.5f),
               static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF))) {
    return false;
  }
  const size_t depthIndex =
      static_cast<size_t>(y) * (target.depth != nullptr ? target.depth->Width() : 0) + x;
  if (target.depth != nullptr && rs[D3DRS_ZENABLE] != D3DZB_FALSE) {
    float& stored = target.depth->Depth()[depthIndex];
    if (!Compare(rs[D3DRS_ZFUNC], z, stored)) return false;
    if (rs[D3DRS_ZWRITEENABLE] != 0) stored = z;
  }
  uint8_t* pixel =
      target.colour->Bits() + static_cast<size_t>(y) * target.colour->Pitch() + static_cast<size_t>(x) * 4;
  float dest[4];
  Kovan_Gfx_UnpackColour(ReadWord(pixel), dest);
  float source[4];
  for (int c = 0; c < 4; ++c) source[c] = std::clamp(colour[c], 0.0f, 1.0f);
  float result[4];
  for (int c = 0; c < 4; ++c) {
    result[c] = rs[D3DRS_ALPHABLENDENABLE] != 0
                    ? source[c] * BlendFactor(rs[D3DRS_SRCBLEND], c, source, dest) +
                          dest[c] * BlendFactor(rs[D3DRS_DESTBLEND], c, source, dest)
                    : source[c];
  }
  // Write-enable bits: 1 red, 2 green, 4 blue, 8 alpha (the channel order of `result`).
  const uint32_t mask = rs[D3DRS_COLORWRITEENABLE];
  for (int bit = 0; bit < 4; ++bit) {
    if ((mask & (1u << bit)) == 0) result[bit] = dest[bit];
  }
  const uint32_t packed = Kovan_Gfx_PackColour(result);
  for (int b = 0; b < 4; ++b) pixel[b] = static_cast<uint8_t>(packed >> (8 * b));
  return true;
}

float EdgeFunction(float ax, float ay, float bx, float by, float px, float py) {
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

bool IsCulled(const IDirect3DDevice9::Pipeline& pipeline, float area) {
  // Screen y points down, so a clockwise triangle on screen has a positive area here.
  const DWORD cull = pipeline.renderStates[D3DRS_CULLMODE];
  return (cull == D3DCULL_CW && area > 0) || (cull == D3DCULL_CCW && area < 0);
}

uint64_t FillTriangle(const IDirect3DDevice9::Pipeline& pipeline, const Target& target, const ScreenVertex& a,
                      const ScreenVertex& b, const ScreenVertex& c) {
  const float area = EdgeFunction(a.x, a.y, b.x, b.y, c.x, c.y);
  if (area == 0.0f || IsCulled(pipeline, area)) return 0;
  // D3D9 samples at integer pixel coordinates; the top-left rule decides shared edges.
  const int32_t minX = std::max(target.left, static_cast<int32_t>(std::ceil(std::min({a.x, b.x, c.x}))));
  const int32_t maxX =
      std::min(target.right - 1, static_cast<int32_t>(std::floor(std::max({a.x, b.x, c.x}))));
  const int32_t minY = std::max(target.top, static_cast<int32_t>(std::ceil(std::min({a.y, b.y, c.y}))));
  const int32_t maxY =
      std::min(target.bottom - 1, static_cast<int32_t>(std::floor(std::max({a.y, b.y, c.y}))));
  const Kovan_GfxPixelRoutine routine = pipeline.pixelShader != nullptr
                                            ? Kovan_Gfx_FindPixelRoutine(pipeline.pixelShader->RoutineName())
                                            : nullptr;
  if (pipeline.pixelShader != nullptr && routine == nullptr) return 0;
  // The fixed-function combiner reads colour 0 and stage 0's coordinate set only.
  const int fixedCoordinate = static_cast<int>(pipeline.stageStates[0][D3DTSS_TEXCOORDINDEX] & 7);
  const int colourSets = routine != nullptr ? 2 : 1;
  const int firstCoordinate = routine != nullptr ? 0 : fixedCoordinate;
  const int lastCoordinate = routine != nullptr ? 8 : fixedCoordinate + 1;
  const float sign = area > 0 ? 1.0f : -1.0f;
  const float inverseArea = 1.0f / area;
  auto inside = [sign](float edge, float dx, float dy) {
    const float e = edge * sign;
    if (e > 0) return true;
    if (e < 0) return false;
    // On the edge: keep top edges and left edges only.
    return (dy * sign < 0) || (dy == 0 && dx * sign > 0);
  };
  uint64_t written = 0;
  for (int32_t y = minY; y <= maxY; ++y) {
    for (int32_t x = minX; x <= maxX; ++x) {
      const float px = static_cast<float>(x);
      const float py = static_cast<float>(y);
      const float w0 = EdgeFunction(b.x, b.y, c.x, c.y, px, py);
      const float w1 = EdgeFunction(c.x, c.y, a.x, a.y, px, py);
      const float w2 = EdgeFunction(a.x, a.y, b.x, b.y, px, py);
      if (!inside(w0, c.x - b.x, c.y - b.y) || !inside(w1, a.x - c.x, a.y - c.y) ||
          !inside(w2, b.x - a.x, b.y - a.y)) {
        continue;
      }
      // Perspective-correct weights from the vertices' 1/w.
      const float l0 = w0 * inverseArea * a.rhw;
      const float l1 = w1 * inverseArea * b.rhw;
      const float l2 = w2 * inverseArea * c.rhw;
      const float sum = l0 + l1 + l2;
      if (sum == 0.0f) continue;
      const float inverseSum = 1.0f / sum;
      auto mix = [&](float va, float vb, float vc) { return (va * l0 + vb * l1 + vc * l2) * inverseSum; };
      Kovan_GfxPixelInput in;
      for (int k = 0; k < colourSets; ++k) {
        for (int ch = 0; ch < 4; ++ch) {
          in.colour[k][ch] =
              mix(a.attributes.colour[k][ch], b.attributes.colour[k][ch], c.attributes.colour[k][ch]);
        }
      }
      for (int t = firstCoordinate; t < lastCoordinate; ++t) {
        for (int ch = 0; ch < 4; ++ch) {
          in.texcoord[t][ch] =
              mix(a.attributes.texcoord[t][ch], b.attributes.texcoord[t][ch], c.attributes.texcoord[t][ch]);
        }
      }
      const float z = (w0 * a.z + w1 * b.z + w2 * c.z) * inverseArea;
      float colour[4];
      if (routine != nullptr) {
        routine(in, pipeline, colour);
      } else {
        FixedFunctionShade(pipeline, in, colour);
      }
      if (WritePixel(pipeline, target, x, y, z, colour)) ++written;
    }
  }
  return written;
}

bool MakeTarget(const IDirect3DDevice9::Pipeline& pipeline, Target* target) {
  IDirect3DSurface9* colour = pipeline.renderTargets[0];
  if (colour == nullptr || (colour->Format() != D3DFMT_A8R8G8B8 && colour->Format() != D3DFMT_X8R8G8B8))
    return false;
  target->colour = colour;
  IDirect3DSurface9* depth = pipeline.depthStencil;
  target->depth = depth != nullptr && depth->Width() >= colour->Width() && depth->Height() >= colour->Height()
                      ? depth
                      : nullptr;
  const D3DVIEWPORT9& v = pipeline.viewport;
  target->left = static_cast<int32_t>(v.X);
  target->top = static_cast<int32_t>(v.Y);
  target->right = std::min(static_cast<int32_t>(v.X + v.Width), static_cast<int32_t>(colour->Width()));
  target->bottom = std::min(static_cast<int32_t>(v.Y + v.Height), static_cast<int32_t>(colour->Height()));
  if (pipeline.renderStates[D3DRS_SCISSORTESTENABLE] != 0) {
    target->left = std::max(target->left, pipeline.scissor.left);
    target->top = std::max(target->top, pipeline.scissor.top);
    target->right = std::min(target->right, pipeline.scissor.right);
    target->bottom = std::min(target->bottom, pipeline.scissor.bottom);
  }
  return target->left < target->right && target->top < target->bottom;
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
  out[0] = ((argb >> 16) & 0xFF) / 255.0f;
  out[1] = ((argb >> 8) & 0xFF) / 255.0f;
  out[2] = (argb & 0xFF) / 255.0f;
  out[3] = ((argb >> 24) & 0xFF) / 255.0f;
}

uint32_t Kovan_Gfx_PackColour(const float rgba[4]) {
  auto byte = [](float value) {
    return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  return (byte(rgba[3]) << 24) | (byte(rgba[0]) << 16) | (byte(rgba[1]) << 8) | byte(rgba[2]);
}

void Kovan_Gfx_Sample(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage, float u, float v,
                      float out[4]) {
  out[0] = out[1] = out[2] = out[3] = 1.0f;
  if (stage >= Kovan_D3D_SamplerCount || pipeline.textures[stage] == nullptr) return;
  IDirect3DSurface9* level = pipeline.textures[stage]->Level(0, 0);
  if (level == nullptr) return;
  const auto& sampler = pipeline.samplerStates[stage];
  auto address = [](float coordinate, UINT size, DWORD mode) {
    float texel = coordinate * size;
    int32_t index = static_cast<int32_t>(std::floor(texel));
    if (mode == D3DTADDRESS_CLAMP || mode == D3DTADDRESS_BORDER)
      return std::clamp(index, 0, static_cast<int32_t>(size) - 1);
    index %= static_cast<int32_t>(size);
    return index < 0 ? index + static_cast<int32_t>(size) : index;
  };
  const UINT x = static_cast<UINT>(address(u, level->Width(), sampler[D3DSAMP_ADDRESSU]));
  const UINT y = static_cast<UINT>(address(v, level->Height(), sampler[D3DSAMP_ADDRESSV]));
  const uint8_t* p = level->Bits() + static_cast<size_t>(y) * level->Pitch();
  switch (level->Format()) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      Kovan_Gfx_UnpackColour(ReadWord(p + static_cast<size_t>(x) * 4), out);
      if (level->Format() == D3DFMT_X8R8G8B8) out[3] = 1.0f;
      break;
    case D3DFMT_A8:
      out[0] = out[1] = out[2] = 0.0f;
      out[3] = p[x] / 255.0f;
      break;
    case D3DFMT_L8:
      out[0] = out[1] = out[2] = p[x] / 255.0f;
      break;
    default:
      break;  // formats this rasteriser does not decode sample as white
  }
}

namespace {
// The elements the pipeline reads vertices through: its declaration, or its FVF's.
std::vector<D3DVERTEXELEMENT9> VertexElements(const IDirect3DDevice9::Pipeline& pipeline) {
  return pipeline.declaration != nullptr ? pipeline.declaration->Elements() : ElementsOfFVF(pipeline.fvf);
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
}  // namespace

bool Kovan_Gfx_FetchVertex(const IDirect3DDevice9::Pipeline& pipeline, const Kovan_GfxVertexSource& source,
                           UINT index, Kovan_GfxVertexInput* vertex) {
  return FetchWith(VertexElements(pipeline), source, index, vertex);
}

uint64_t Kovan_Gfx_Rasterise(const IDirect3DDevice9::Pipeline& pipeline, const Kovan_GfxVertexSource& source,
                             D3DPRIMITIVETYPE type, const uint32_t* vertexIndices, UINT indexCount) {
  Target target;
  if (indexCount < 3 || !MakeTarget(pipeline, &target)) return 0;
  if (type != D3DPT_TRIANGLELIST && type != D3DPT_TRIANGLESTRIP && type != D3DPT_TRIANGLEFAN) return 0;
  std::vector<ScreenVertex> screen(indexCount);
  std::vector<bool> valid(indexCount);
  const std::vector<D3DVERTEXELEMENT9> elements = VertexElements(pipeline);
  for (UINT i = 0; i < indexCount; ++i) {
    Kovan_GfxVertexInput in;
    valid[i] = FetchWith(elements, source, vertexIndices[i], &in) && ToScreen(pipeline, in, &screen[i]);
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
    written += FillTriangle(pipeline, target, screen[i0], screen[i1], screen[i2]);
  }
  return written;
}
