/*
 * Makes the shader objects that the effects draw with and binds them for the length of a draw.
 * Each routine is registered under a name, a shader form is written from that name, and the device
 * makes an object from the form. The shared objects live in one static set, made on first demand
 * and kept until released, while a module's own pair is held by the module. Kovan_SFX_Programs
 * puts either kind on the device and restores what was there before. Making a vertex declaration
 * also makes the shared set.
 */
#include "engine/fx/Kovan_SFX_Routines.h"

#include <vector>

#include "engine/render/Kovan_PC_Device.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxGlsl.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"

namespace {

// Filled and emptied as a whole. m_pxTextured is made last, so when it is set the other three
// exist as well.
struct Shaders {
  IDirect3DVertexShader9* m_pxWorld = nullptr;
  IDirect3DVertexShader9* m_pxDecal = nullptr;
  IDirect3DVertexShader9* m_pxShaft = nullptr;
  IDirect3DPixelShader9* m_pxTextured = nullptr;
};

Shaders& TheShaders() {
  static Shaders shaders;
  return shaders;
}

void Project(const float* world, const float* constants, Kovan_GfxVertexOutput* out) {
  Kovan_SFX_ProjectWorld(world, constants, out);
}

void WorldVertex(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  Project(in.position, constants, out);
  for (int c = 0; c < 4; ++c) {
    out->colour[0][c] = in.colour[0][c];
    out->texcoord[0][c] = in.texcoord[0][c];
  }
}

// The lighting colour of the decal vertex is in the w of texture coordinates 1 to 3.
void DecalVertex(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  Project(in.position, constants, out);
  for (int c = 0; c < 3; ++c) out->colour[0][c] = in.texcoord[1 + c][3];
  out->colour[0][3] = in.texcoord[0][3];
  // Only x and y are passed on, which is all that the textured pixel routine samples with.
  out->texcoord[0][0] = in.texcoord[0][0];
  out->texcoord[0][1] = in.texcoord[0][1];
}

// The cone register holds the radius at t = 0 and at t = 1, then the z at each end. With 1, 3, 0,
// 10 and t = 0.5 the radius is 2 and z is 5, so the cylinder point (1, 0) becomes (2, 0, 5) before
// placement.
void ShaftVertex(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  const float* cone = constants + kKovanSFXShaftConeRegister * 4;
  const float t = in.texcoord[0][1];
  const float radius = cone[0] + (cone[1] - cone[0]) * t;
  const float local[3] = {in.position[0] * radius, in.position[1] * radius,
                          cone[2] + (cone[3] - cone[2]) * t};
  // Here each register is a row multiplied by a column vector, with the position added from w.
  // ProjectWorld works the other way round, with a row vector, so the two layouts cannot be
  // swapped.
  float world[3];
  for (int r = 0; r < 3; ++r) {
    const float* row = constants + (kKovanSFXShaftPlacementRegister + r) * 4;
    world[r] = row[0] * local[0] + row[1] * local[1] + row[2] * local[2] + row[3];
  }
  Project(world, constants, out);
  const float* nearColour = constants + kKovanSFXShaftNearColourRegister * 4;
  const float* farColour = constants + kKovanSFXShaftFarColourRegister * 4;
  for (int c = 0; c < 4; ++c) {
    // The colour follows the same t as the radius, alpha included, so a shaft can fade out along
    // its length.
    out->colour[0][c] = nearColour[c] + (farColour[c] - nearColour[c]) * t;
    out->texcoord[0][c] = in.texcoord[0][c];
  }
}

IDirect3DVertexShader9* VertexShader(Kovan_SFX_VertexProgram program) {
  switch (program) {
    case Kovan_SFX_VertexProgram::Decal:
      return TheShaders().m_pxDecal;
    case Kovan_SFX_VertexProgram::Shaft:
      return TheShaders().m_pxShaft;
    // World is reached through the default, so a program added to the enum without a case of its
    // own would draw with the world shader.
    default:
      return TheShaders().m_pxWorld;
  }
}

}  // namespace

// The point's w is taken as 1, which is why the fourth row is added unscaled. The result is a clip
// position, and no divide by w is done here.
void Kovan_SFX_ProjectWorld(const float* world, const float* constants, Kovan_GfxVertexOutput* out) {
  const float* rows = constants + kKovanSFXViewProjectionRegister * 4;
  for (int c = 0; c < 4; ++c)
    out->position[c] = world[0] * rows[c] + world[1] * rows[4 + c] + world[2] * rows[8 + c] + rows[12 + c];
}

// Alpha is multiplied like the other channels, so a vertex alpha of 0.5 halves the texel's alpha.
void Kovan_SFX_TexturedPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  float texel[4];
  Kovan_Gfx_Sample(pipeline, 0, in.texcoord[0][0], in.texcoord[0][1], texel);
  for (int c = 0; c < 4; ++c) out[c] = texel[c] * in.colour[0][c];
}

bool Kovan_SFX_CreateShaders(IDirect3DDevice9* device) {
  if (device == nullptr) return false;
  // Repeated calls end here, which lets each declaration ask for the shaders without making them
  // twice.
  if (TheShaders().m_pxTextured != nullptr) return true;
  // The names used here must be the ones the forms below are written from, since the name is what
  // ties a shader object to its routine.
  Kovan_Gfx_RegisterVertexRoutine(kKovanSFXWorldVertexRoutine, WorldVertex);
  Kovan_Gfx_RegisterVertexRoutine(kKovanSFXDecalVertexRoutine, DecalVertex);
  Kovan_Gfx_RegisterVertexRoutine(kKovanSFXShaftVertexRoutine, ShaftVertex);
  Kovan_Gfx_RegisterPixelRoutine(kKovanSFXTexturedPixelRoutine, Kovan_SFX_TexturedPixel);
  // The GLSL counterpart of Kovan_SFX_TexturedPixel. A change to the tint has to be made in both.
  Kovan_Gfx_RegisterPixelGlsl(kKovanSFXTexturedPixelRoutine, "  kOut = texture(kSampler0, kTexcoord[0].xy) * kColour[0];");
  const std::vector<DWORD> world =
      Kovan_GfxShaderForm_Write(D3DVS_VERSION(3, 0), kKovanSFXWorldVertexRoutine);
  const std::vector<DWORD> decal =
      Kovan_GfxShaderForm_Write(D3DVS_VERSION(3, 0), kKovanSFXDecalVertexRoutine);
  const std::vector<DWORD> shaft =
      Kovan_GfxShaderForm_Write(D3DVS_VERSION(3, 0), kKovanSFXShaftVertexRoutine);
  const std::vector<DWORD> pixel =
      Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), kKovanSFXTexturedPixelRoutine);
  Shaders& s = TheShaders();
  // The chain stops at the first refusal, leaving the later pointers null. The release then drops
  // those already made, so a failed call leaves the set empty and a later one starts afresh.
  const bool created = device->CreateVertexShader(world.data(), &s.m_pxWorld) == D3D_OK &&
                       device->CreateVertexShader(decal.data(), &s.m_pxDecal) == D3D_OK &&
                       device->CreateVertexShader(shaft.data(), &s.m_pxShaft) == D3D_OK &&
                       device->CreatePixelShader(pixel.data(), &s.m_pxTextured) == D3D_OK;
  if (!created) Kovan_SFX_ReleaseShaders();
  return created;
}

// The device is used without a test, so the caller must have one. The names should differ from
// those of other routines, as registration goes by name.
bool Kovan_SFX_CreateRoutinePair(IDirect3DDevice9* device, const char* vertexName, Kovan_GfxVertexRoutine vertex,
                                 const char* pixelName, Kovan_GfxPixelRoutine pixel, Kovan_SFX_RoutinePair* pair) {
  // The vertex pointer stands for both, because a failure below releases and clears the two
  // together.
  if (pair->m_pxVertex != nullptr) return true;
  Kovan_Gfx_RegisterVertexRoutine(vertexName, vertex);
  Kovan_Gfx_RegisterPixelRoutine(pixelName, pixel);
  const std::vector<DWORD> vertexForm = Kovan_GfxShaderForm_Write(D3DVS_VERSION(3, 0), vertexName);
  const std::vector<DWORD> pixelForm = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), pixelName);
  const bool created = device->CreateVertexShader(vertexForm.data(), &pair->m_pxVertex) == D3D_OK &&
                       device->CreatePixelShader(pixelForm.data(), &pair->m_pxPixel) == D3D_OK;
  if (!created) Kovan_SFX_ReleaseRoutinePair(pair);
  return created;
}

// Both pointers end up null, so a repeated call does nothing and the pair can be made again.
void Kovan_SFX_ReleaseRoutinePair(Kovan_SFX_RoutinePair* pair) {
  Kovan_SFX_Release(pair->m_pxVertex);
  Kovan_SFX_Release(pair->m_pxPixel);
}

// Clearing m_pxTextured is what allows Kovan_SFX_CreateShaders to build the set again.
void Kovan_SFX_ReleaseShaders() {
  Kovan_SFX_Release(TheShaders().m_pxWorld);
  Kovan_SFX_Release(TheShaders().m_pxDecal);
  Kovan_SFX_Release(TheShaders().m_pxShaft);
  Kovan_SFX_Release(TheShaders().m_pxTextured);
}

// The temporary pair is only read during construction, so it need not outlive it. The shared
// shaders must have been made beforehand, or null programs are bound.
Kovan_SFX_Programs::Kovan_SFX_Programs(IDirect3DDevice9* device, Kovan_SFX_VertexProgram program)
    : Kovan_SFX_Programs(device, Kovan_SFX_RoutinePair{VertexShader(program), TheShaders().m_pxTextured}) {}

Kovan_SFX_Programs::Kovan_SFX_Programs(IDirect3DDevice9* device, const Kovan_SFX_RoutinePair& pair)
    : m_pxDevice(device) {
  // The current programs have to be fetched before the new ones are set. Direct3D adds a reference
  // to each shader it returns, and the destructor gives those references up.
  device->GetVertexShader(&m_pxVertexShader);
  device->GetPixelShader(&m_pxPixelShader);
  device->SetVertexShader(pair.m_pxVertex);
  device->SetPixelShader(pair.m_pxPixel);
}

// Runs at the end of the scope, so nested uses unwind in order. The old programs are set again
// first and this object's references to them are dropped afterwards.
Kovan_SFX_Programs::~Kovan_SFX_Programs() {
  m_pxDevice->SetVertexShader(m_pxVertexShader);
  m_pxDevice->SetPixelShader(m_pxPixelShader);
  Kovan_SFX_Release(m_pxVertexShader);
  Kovan_SFX_Release(m_pxPixelShader);
}

// The matrix is read at the time of the call, so it must be called again after another view is
// applied. It fills the four registers that Kovan_SFX_ProjectWorld reads.
void Kovan_SFX_Programs::SetView() const {
  m_pxDevice->SetVertexShaderConstantF(kKovanSFXViewProjectionRegister,
                                       &Kovan_PC_GetViewProjectionMatrix().m[0][0], 4);
}

void Kovan_SFX_MakeDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  // The pointer must start as null, since anything else counts as a declaration already made.
  // Without a device it stays null, and a later call can try again.
  if (device == nullptr || *declaration != nullptr) return;
  device->CreateVertexDeclaration(elements, declaration);
  Kovan_SFX_CreateShaders(device);
}

void Kovan_SFX_MakeColouredTexturedDeclaration(IDirect3DVertexDeclaration9** declaration) {
  // Offsets are in bytes: three floats take 12, four more reach 28 and the last four end at 44,
  // which is the stride a vertex buffer needs with this declaration.
  const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      {0, 12, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
      {0, 28, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
      D3DDECL_END,
  };
  Kovan_SFX_MakeDeclaration(elements, declaration);
}

// Leaves the caller's pointer null, so the next make builds the declaration again.
void Kovan_SFX_ReleaseDeclaration(IDirect3DVertexDeclaration9** declaration) { Kovan_SFX_Release(*declaration); }

Kovan_Bounds Kovan_SFX_BoundsOf(const float (&box)[6]) {
  Kovan_Bounds bounds;
  bounds.minX = box[0];
  bounds.maxX = box[1];
  bounds.minY = box[2];
  bounds.maxY = box[3];
  bounds.minZ = box[4];
  bounds.maxZ = box[5];
  return bounds;
}
