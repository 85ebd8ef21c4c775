// Textures: creating a 256 x 256 texture with its mip chain from DDS data in memory, as
// stored and forced to DXT3 (which encodes every block), beside a plain copy of the same
// bytes; one texture streaming update over 5,000 stream records; and the render camera's
// sphere test beside a plain test against the five planes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/render/Kovan_TextureStream.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3DX9Texture.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "tools/textures/Kovan_TextureWriter.h"

namespace {

IDirect3DDevice9* Device() {
  static IDirect3DDevice9* device = [] {
    Kovan_Gfx_ResetControl();
    Kovan_Gfx_GetControl().logDraws = false;
    Kovan_PC_GetGraphicsOptions().width = 64;
    Kovan_PC_GetGraphicsOptions().height = 64;
    Kovan_PC_CreateDevice();
    return Kovan_PC_GetD3DDevice();
  }();
  return device;
}

const Kovan_Bytes& DdsFile() {
  static const Kovan_Bytes file =
      Kovan_DdsWriter_Write(Kovan_DdsLayout::A8R8G8B8, {Kovan_DdsWriter_PatternChain(256, 256, 9, 1)});
  return file;
}

void CreateTexture(benchmark::State& state, D3DFORMAT format) {
  const Kovan_Bytes& file = DdsFile();
  for (auto _ : state) {
    IDirect3DTexture9* texture = nullptr;
    D3DXCreateTextureFromFileInMemoryEx(Device(), file.data(), static_cast<UINT>(file.size()), D3DX_DEFAULT,
                                        D3DX_DEFAULT, D3DX_FROM_FILE, 0, format, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                        D3DX_DEFAULT, 0, nullptr, nullptr, &texture);
    benchmark::DoNotOptimize(texture);
    if (texture != nullptr) texture->Release();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

void BM_TextureCreate_AsStored(benchmark::State& state) { CreateTexture(state, D3DFMT_FROM_FILE); }
void BM_TextureCreate_Dxt3(benchmark::State& state) { CreateTexture(state, D3DFMT_DXT3); }

void BM_TextureCreate_MemcpyOfTheBytes(benchmark::State& state) {
  const Kovan_Bytes& file = DdsFile();
  std::vector<uint8_t> copy(file.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), file.data(), file.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

uint32_t g_uFrame = 1;

// Names whose hashes are spread, as a level's varied names are: the registry's tree is
// unbalanced, and names that differ only in a trailing counter would make it a list.
std::string BenchName(int32_t i) {
  uint32_t mixed = static_cast<uint32_t>(i) * 2654435761u;
  mixed ^= mixed >> 15;
  return "\\bench\\" + std::to_string(mixed) + "_" + std::to_string(i);
}

// 5,000 records, 850 of them on registered textures that are asked for every frame with
// changing priorities; without a streaming file the thread's loads end at once, so the
// update's own scan is what is measured.
void BM_TextureStreamUpdate_5000Records(benchmark::State& state) {
  Kovan_Texture_Init();
  Kovan_TextureStream_SetFrameSource([] { return g_uFrame; });
  std::vector<int32_t> slots;
  for (int32_t i = 0; i < kKovanTextureSlots; ++i) {
    const std::string name = BenchName(i);
    Kovan_TextureRegistration registration;
    registration.m_pName = name.c_str();
    slots.push_back(Kovan_Texture_Register(registration));
  }
  Kovan_TextureStream_SetRecordCount(5000);
  for (int32_t i = 0; i < 5000; ++i) {
    const std::string name = BenchName(i);
    Kovan_TextureStream_GetRecord(i, Kovan_Hash_NameNoExtension(name.c_str()), 0, 1024, 0);
  }
  for (auto _ : state) {
    ++g_uFrame;
    for (size_t i = 0; i < slots.size(); i += 3) Kovan_TextureStream_Request(slots[i], (g_uFrame * 7 + i) % 100);
    Kovan_TextureStream_Update();
  }
  Kovan_TextureStream_WaitIdle();
  Kovan_TextureStream_SetFrameSource(nullptr);
  Kovan_Texture_Shutdown();
}

struct Sphere {
  float centre[3];
  float radius;
};

std::vector<Sphere> Spheres() {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> place(-100.0f, 100.0f), size(0.1f, 5.0f);
  std::vector<Sphere> spheres(1024);
  for (Sphere& s : spheres) s = {{place(random), place(random), place(random)}, size(random)};
  return spheres;
}

void SetUpCamera() {
  Kovan_RenderCamera_ResetViews();
  Kovan_RenderCamera_SelectViewport(0);
  Kovan_RenderCamera_Reset();
  Kovan_RenderCamera_SetOrientationEuler(0.1f, 0.7f, 0.0f);
}

void BM_SphereInFrustum(benchmark::State& state) {
  SetUpCamera();
  const std::vector<Sphere> spheres = Spheres();
  for (auto _ : state) {
    int inside = 0;
    for (const Sphere& s : spheres) inside += Kovan_RenderCamera_SphereInFrustum(s.centre, s.radius) ? 1 : 0;
    benchmark::DoNotOptimize(inside);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(spheres.size()));
}

void BM_SphereAgainstFivePlanes(benchmark::State& state) {
  SetUpCamera();
  const Kovan_RenderCameraPlane* planes = Kovan_RenderCamera_GetCurrent()->m_axPlanes;
  const std::vector<Sphere> spheres = Spheres();
  for (auto _ : state) {
    int inside = 0;
    for (const Sphere& s : spheres) {
      bool in = true;
      for (int p = 0; p < 5 && in; ++p) {
        const float* n = planes[p].m_afNormal;
        in = n[0] * s.centre[0] + n[1] * s.centre[1] + n[2] * s.centre[2] - planes[p].m_fDistance <= s.radius;
      }
      inside += in ? 1 : 0;
    }
    benchmark::DoNotOptimize(inside);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(spheres.size()));
}

}  // namespace

BENCHMARK(BM_TextureCreate_AsStored);
BENCHMARK(BM_TextureCreate_Dxt3);
BENCHMARK(BM_TextureCreate_MemcpyOfTheBytes);
BENCHMARK(BM_TextureStreamUpdate_5000Records);
BENCHMARK(BM_SphereInFrustum);
BENCHMARK(BM_SphereAgainstFivePlanes);

BENCHMARK_MAIN();
