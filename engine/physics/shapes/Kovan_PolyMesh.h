#pragma once
// Kovan_PolyMesh: the collision mesh of everything that is not the static level: the
// collision models of animated hierarchies, the meshes of environment modules and of
// the shape registry. It is a box volume (its bounds and sphere reject rays cheaply)
// with faces of three or four corners and optional per-face flags, surface values and
// material ids; a face without its own entry takes the volume's defaults.

#include <cstdint>
#include <vector>

#include "engine/world/volume/Kovan_BoxVolume.h"

class Kovan_Stream;

inline constexpr uint16_t kKovanPolyMeshTriangleCorner = 0xFFFF;
// Face flag bit 2 keeps a face out of physics (GetWorldTriangles skips it).
inline constexpr uint16_t kKovanPolyMeshNoPhysics = 4;

struct Kovan_PolyMesh_Face {
  bool IsTriangle() const { return m_auCorners[3] == kKovanPolyMeshTriangleCorner; }
  uint16_t m_auCorners[4];
};

class Kovan_PolyMesh : public Kovan_BoxVolume {
 public:
  Kovan_PolyMesh() = default;

  // Reads the stream form. `bytesAvailable` bounds what the counts may ask for; a mesh
  // whose counts do not fit, whose faces name missing vertices, whose vertices are not
  // finite or whose stream ends early is refused (false, logged under `chunkType`) and
  // left empty. Versions below 3 read as an empty mesh. With `convertMaterials`,
  // level-local material indices (not -1, below 1000) become global ids.
  bool Read(Kovan_Stream& stream, int64_t bytesAvailable, bool convertMaterials, int32_t* outVersion,
            const char* chunkType);

  int GetWorldTriangles(int maxCount, Kovan_WorldTriangle** cursor, const Kovan_Vector3& position,
                        const Kovan_Matrix33* orientation) const override;
  // Box-only rays take the box volume's test, sphere-only rays the sphere test; other
  // rays test every face (both sides) after the sphere and box rejections.
  bool RayTest(const Kovan_Vector3& position, const Kovan_Matrix33* orientation,
               const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) const override;
  const Kovan_PolyMesh* AsPolyMesh() const override { return this; }

  // The face's stored flags (or the shape flags) plus the bits its material raises.
  uint16_t GetFaceFlags(uint32_t face) const;
  int16_t GetFaceMaterialId(uint32_t face) const;
  uint32_t GetFaceSurface(uint32_t face) const;
  // 3 or 4 corners into out (x, y, z each); returns the corner count.
  int GetFaceCorners(float (&out)[12], uint32_t face) const;
  // normalise((c1 - c0) x (c2 - c0)), left unnormalised when zero.
  void GetFaceNormal(uint32_t face, Kovan_Vector3& normal) const;
  void SetAllMaterialIds(int16_t id);
  void SetAllSurfaces(uint32_t value);

  uint32_t GetVertexCount() const { return static_cast<uint32_t>(m_axVertices.size()); }
  uint32_t GetFaceCount() const { return static_cast<uint32_t>(m_axFaces.size()); }
  const Kovan_PolyMesh_Face& GetFace(uint32_t face) const { return m_axFaces[face]; }
  const Kovan_Vector3& GetVertex(uint32_t index) const { return m_axVertices[index]; }
  bool HasFaceFlags() const { return !m_auFaceFlags.empty(); }

  // Test and tool access: the mesh built in memory.
  std::vector<Kovan_Vector3> m_axVertices;
  std::vector<Kovan_PolyMesh_Face> m_axFaces;
  std::vector<uint16_t> m_auFaceFlags;   // empty: every face has the shape flags
  std::vector<uint32_t> m_auSurfaces;    // empty: the default surface value
  std::vector<int16_t> m_aiMaterialIds;  // empty: the default material id

  // Triangles of the mesh one at a time: face by face, half 0 then half 1 of a
  // four-cornered face.
  class TriangleIterator {
   public:
    void SetMesh(const Kovan_PolyMesh* mesh) { m_pxMesh = mesh; }
    void Begin();
    void Next();
    // Corners 0, 1, 2 (half 0) or 2, 3, 0 (half 1); false past the last face.
    bool Get(Kovan_Vector4 (&corners)[3]) const;
    // The current face's flags; 0 past the end.
    uint16_t GetFlags() const;

   private:
    const Kovan_PolyMesh* m_pxMesh = nullptr;
    uint32_t m_uFace = 0;
    uint32_t m_uHalf = 0;
  };

 private:
  bool ReadBody(Kovan_Stream& stream, int64_t bytesAvailable, int32_t version, const char* chunkType);
  void ConvertMaterials();
  void ConvertOldFlags(int32_t version);
  // The ray against the faces, in the mesh's frame; the best distance and face.
  bool NearestFace(const Kovan_Vector3& start, const Kovan_Vector3& direction, uint32_t exclude, float& best,
                   uint32_t& bestFace) const;
};
