/*
 * Supplies the CPU routines and the GLSL text that turn particle vertices into blended pixels, and
 * keeps the three shader objects built for them. Both vertex routines fill the same outputs (clip
 * position, colour, two frame coordinates and a weight), which is why one pixel routine can follow
 * either. Kovan_PFX_CreateShaders registers the routines by name and then creates the objects; the
 * getters return null before that and after Kovan_PFX_ReleaseShaders. The objects sit in one
 * shared struct that has no locking.
 */
#include "engine/fx/Kovan_PFX_Routines.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxGlsl.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"

namespace {

// The weight of frame A rides in w of the position and reaches the pixel as texcoord 2.
constexpr int kWeightCoordinate = 2;

// The instance's elements as the fast path's declaration hands them over.
constexpr int kFrameACoordinate = 0, kFrameBCoordinate = 1, kSizeCoordinate = 2, kVariantCoordinate = 3,
              kCornerCoordinate = 4;

// A non-null pointer stands for one device reference, given back by Kovan_PFX_ReleaseShaders. The
// struct has no destructor, so nothing is released on its own at exit.
struct Shaders {
  IDirect3DVertexShader9* m_pxVertex = nullptr;
  IDirect3DVertexShader9* m_pxFastVertex = nullptr;
  IDirect3DPixelShader9* m_pxPixel = nullptr;
};

Shaders& TheShaders() {
  static Shaders shaders;
  return shaders;
}

// Row-vector product with an implied w of 1: the point (1, 2, 3) gives row 0 + 2 * row 1 + 3 * row
// 2 + row 3. A register is four floats, hence the factor 4.
void Project(const float (&world)[3], const float* constants, Kovan_GfxVertexOutput* out) {
  const float* rows = constants + kKovanPFXViewProjectionRegister * 4;
  for (int c = 0; c < 4; ++c)
    out->position[c] = world[0] * rows[c] + world[1] * rows[4 + c] + world[2] * rows[8 + c] + rows[12 + c];
}

void SlowPathVertex(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  Project({in.position[0], in.position[1], in.position[2]}, constants, out);
  for (int c = 0; c < 4; ++c) out->colour[0][c] = in.colour[0][c];
  for (int t = 0; t < 2; ++t) {
    out->texcoord[t][0] = in.texcoord[t][0];
    out->texcoord[t][1] = in.texcoord[t][1];
  }
  // The input's w is no homogeneous coordinate, so it stays out of Project and travels on as the
  // weight.
  out->texcoord[kWeightCoordinate][0] = in.position[3];
}

// The corner's frame coordinates: u from u start (A, D) to u end (B, C), v from v start
// (A, B) to v end (C, D); variant 1 swaps v, 2 both, 3 u.
void CornerUv(const float (&frame)[4], int corner, int variant, float* uv) {
  // Comparing two booleans with != is an exclusive or, so a mirrored axis swaps its ends. Corner 1
  // lies at u end and v start; with variant 2 it takes u start and v end.
  const bool uEnd = (corner == 1 || corner == 2) != (variant == 2 || variant == 3);
  const bool vEnd = (corner == 2 || corner == 3) != (variant == 1 || variant == 2);
  uv[0] = uEnd ? frame[2] : frame[0];
  uv[1] = vEnd ? frame[3] : frame[1];
}

// Alpha after the distance fades of register 9: nothing below the near full distance
// fades in from the near zero one, beyond the far full one out to the far zero one.
float FadedAlpha(float alpha, float distance, const float* fade) {
  // With a full distance of 10 and a zero distance of 2, a distance of 6 gives (6 - 2) / (10 - 2)
  // = 0.5. Equal distances make a hard cut instead of a division by zero.
  if (distance < fade[0]) alpha *= fade[0] == fade[1] ? 0.0f : (distance - fade[1]) / (fade[0] - fade[1]);
  if (distance > fade[2]) alpha *= fade[2] == fade[3] ? 0.0f : (distance - fade[3]) / (fade[2] - fade[3]);
  return alpha;
}

void FastPathVertex(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  constexpr float kSquare[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
  // The index arrives as a float: adding 0.5 before truncation rounds it, so 1.999 becomes 2, and
  // the mask keeps it inside kSquare.
  const int corner = static_cast<int>(in.texcoord[kCornerCoordinate][0] + 0.5f) & 3;
  const float angle = in.position[3];
  const float x = kSquare[corner][0], y = kSquare[corner][1];
  const float c = std::cos(angle), s = std::sin(angle);
  const float xr = angle != 0.0f ? x * c - y * s : x;
  const float yr = angle != 0.0f ? x * s + y * c : y;
  const float* xAxis = constants + kKovanPFXXAxisRegister * 4;
  const float* yAxis = constants + kKovanPFXYAxisRegister * 4;
  const float* offsetAndScale = constants + kKovanPFXOffsetAndScaleRegister * 4;
  const float sx = in.texcoord[kSizeCoordinate][0] * offsetAndScale[3];
  const float sy = in.texcoord[kSizeCoordinate][1] * offsetAndScale[3];
  float centre[3], world[3];
  // The centre is kept apart from the corner because the fade below measures from it; all four
  // corners then get the same alpha.
  for (int a = 0; a < 3; ++a) {
    centre[a] = in.position[a] + offsetAndScale[a];
    world[a] = centre[a] + xAxis[a] * sx * xr + yAxis[a] * sy * yr;
  }
  Project(world, constants, out);
  const float* light = constants + kKovanPFXLightColourRegister * 4;
  for (int k = 0; k < 4; ++k) out->colour[0][k] = in.colour[0][k] * light[k];
  const float* camera = constants + kKovanPFXCameraRegister * 4;
  const float d = std::sqrt((centre[0] - camera[0]) * (centre[0] - camera[0]) +
                            (centre[1] - camera[1]) * (centre[1] - camera[1]) +
                            (centre[2] - camera[2]) * (centre[2] - camera[2]));
  // Must follow the light multiplication, which writes alpha too; the fade scales that result.
  out->colour[0][3] = FadedAlpha(out->colour[0][3], d, constants + kKovanPFXNearFarFadeRegister * 4);
  const int variant = static_cast<int>(in.texcoord[kVariantCoordinate][0]);
  const float frameA[4] = {in.texcoord[kFrameACoordinate][0], in.texcoord[kFrameACoordinate][1],
                           in.texcoord[kFrameACoordinate][2], in.texcoord[kFrameACoordinate][3]};
  const float frameB[4] = {in.texcoord[kFrameBCoordinate][0], in.texcoord[kFrameBCoordinate][1],
                           in.texcoord[kFrameBCoordinate][2], in.texcoord[kFrameBCoordinate][3]};
  CornerUv(frameA, corner, variant, out->texcoord[0]);
  CornerUv(frameB, corner, variant, out->texcoord[1]);
  out->texcoord[kWeightCoordinate][0] = in.texcoord[kVariantCoordinate][1];
}

// Both frames lie in the texture of sampler 0. A weight of 1 shows frame A alone, 0 frame B alone,
// and 0.25 a quarter of A with three quarters of B.
void ParticlePixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  float a[4], b[4];
  Kovan_Gfx_Sample(pipeline, 0, in.texcoord[0][0], in.texcoord[0][1], a);
  Kovan_Gfx_Sample(pipeline, 0, in.texcoord[1][0], in.texcoord[1][1], b);
  const float weight = in.texcoord[kWeightCoordinate][0];
  for (int c = 0; c < 4; ++c) out[c] = (a[c] * weight + b[c] * (1.0f - weight)) * in.colour[0][c];
}

// Clearing the pointer makes a second release do nothing and lets the getters report null.
template <typename Resource>
void Release(Resource*& resource) {
  if (resource != nullptr) resource->Release();
  resource = nullptr;
}

}  // namespace

bool Kovan_PFX_CreateShaders(IDirect3DDevice9* device) {
  if (device == nullptr) return false;
  // Drops the objects of an earlier call first, since the creation below overwrites the pointers
  // and would lose their references.
  Kovan_PFX_ReleaseShaders();
  Kovan_Gfx_RegisterVertexRoutine(kKovanPFXSlowVertexRoutine, SlowPathVertex);
  Kovan_Gfx_RegisterVertexRoutine(kKovanPFXFastVertexRoutine, FastPathVertex);
  Kovan_Gfx_RegisterPixelRoutine(kKovanPFXParticlePixelRoutine, ParticlePixel);
  // The GLSL twin of ParticlePixel: mix(b, a, w) is b * (1 - w) + a * w. A change to the blend has
  // to be made in both.
  Kovan_Gfx_RegisterPixelGlsl(kKovanPFXParticlePixelRoutine, R"(
  vec4 a = texture(kSampler0, kTexcoord[0].xy), b = texture(kSampler0, kTexcoord[1].xy);
  kOut = mix(b, a, kTexcoord[)" + std::to_string(kWeightCoordinate) + R"(].x) * kColour[0];)");
  const std::vector<DWORD> vertex = Kovan_GfxShaderForm_Write(D3DVS_VERSION(3, 0), kKovanPFXSlowVertexRoutine);
  const std::vector<DWORD> fast = Kovan_GfxShaderForm_Write(D3DVS_VERSION(3, 0), kKovanPFXFastVertexRoutine);
  const std::vector<DWORD> pixel = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), kKovanPFXParticlePixelRoutine);
  Shaders& s = TheShaders();
  // Creation stops at the first failure, so some pointers may be set and others null; the release
  // below brings them all back to null.
  const bool created = device->CreateVertexShader(vertex.data(), &s.m_pxVertex) == D3D_OK &&
                       device->CreateVertexShader(fast.data(), &s.m_pxFastVertex) == D3D_OK &&
                       device->CreatePixelShader(pixel.data(), &s.m_pxPixel) == D3D_OK;
  if (!created) Kovan_PFX_ReleaseShaders();
  return created;
}

void Kovan_PFX_ReleaseShaders() {
  Release(TheShaders().m_pxVertex);
  Release(TheShaders().m_pxFastVertex);
  Release(TheShaders().m_pxPixel);
}

// The getters add no reference, so a pointer taken here must not be used after
// Kovan_PFX_ReleaseShaders unless the caller holds its own.
IDirect3DVertexShader9* Kovan_PFX_GetSlowVertexShader() { return TheShaders().m_pxVertex; }
IDirect3DVertexShader9* Kovan_PFX_GetFastVertexShader() { return TheShaders().m_pxFastVertex; }
IDirect3DPixelShader9* Kovan_PFX_GetParticlePixelShader() { return TheShaders().m_pxPixel; }
