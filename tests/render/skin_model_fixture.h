#pragma once
// A small skin in the model store for skinned-draw tests: one triangle over the whole
// target per part (clip space, depth 0.5, on bone 0 with full weight), each part with its
// material hash and shader integer. With `alternate` every second part winds the other
// way, so that one of each pair faces a view whatever its handedness.

#include <cstring>
#include <utility>
#include <vector>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_ModelStore.h"

template <typename Buffer>
inline bool FillSkinBuffer(Buffer* buffer, const void* data, size_t size) {
  void* locked = nullptr;
  if (FAILED(buffer->Lock(0, 0, &locked, 0))) return false;
  std::memcpy(locked, data, size);
  buffer->Unlock();
  return true;
}

inline bool MakeSkinModel(uint32_t modelId, const std::vector<std::pair<uint32_t, int32_t>>& parts,
                          bool alternate = false) {
  Kovan_PC_Model* model = Kovan_PC_ModelCreate(modelId);
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (model == nullptr || device == nullptr) return false;
  model->m_bFlag = true;
  model->m_bLoaded = true;
  model->m_uVertexCount = 3;
  model->m_uIndexCount = static_cast<uint32_t>(3 * parts.size());
  for (const auto& [hash, shaderInteger] : parts) {
    const uint32_t record[6] = {hash, 0, 3, 0, static_cast<uint32_t>(shaderInteger), 0};
    const auto* bytes = reinterpret_cast<const uint8_t*>(record);
    model->m_auParts.insert(model->m_auParts.end(), bytes, bytes + sizeof(record));
  }
  std::vector<uint8_t> vertices(3 * kKovanModelVertexBytes, 0);
  const float corners[3][3] = {{-1, -1, 0.5f}, {-1, 3, 0.5f}, {3, -1, 0.5f}};
  for (int v = 0; v < 3; ++v) {
    uint8_t* vertex = vertices.data() + v * kKovanModelVertexBytes;
    std::memcpy(vertex, corners[v], 12);
    const int16_t weight = 32767;
    std::memcpy(vertex + 16, &weight, 2);
  }
  std::vector<uint16_t> indices;
  for (size_t p = 0; p < parts.size(); ++p) {
    if (alternate && p % 2 == 1) {
      indices.insert(indices.end(), {0, 1, 2});
    } else {
      indices.insert(indices.end(), {0, 2, 1});
    }
  }
  return device->CreateVertexBuffer(static_cast<UINT>(vertices.size()), 0, 0, D3DPOOL_MANAGED, &model->m_pxVertices,
                                    nullptr) == D3D_OK &&
         FillSkinBuffer(model->m_pxVertices, vertices.data(), vertices.size()) &&
         device->CreateIndexBuffer(static_cast<UINT>(indices.size() * 2), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                   &model->m_pxIndices, nullptr) == D3D_OK &&
         FillSkinBuffer(model->m_pxIndices, indices.data(), indices.size() * 2);
}
