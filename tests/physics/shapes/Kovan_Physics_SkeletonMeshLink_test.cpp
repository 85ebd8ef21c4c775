// The physics start-up hands the animation layer its reader of the skeletons' collision
// meshes: polygon meshes in their stream form, a broken one refused.

#include <gtest/gtest.h>

#include "engine/anim/Kovan_AnimationChunkLoaders.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "tools/physics/Kovan_PhysicsChunkWriter.h"

namespace {

// The corners at x = 2 give the mesh the maxX that the test reads back as proof that the vertices
// arrived.
Kovan_ToolPolyMesh Quad() {
  Kovan_ToolPolyMesh mesh;
  mesh.m_axVertices = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
  mesh.m_axFaces = {{0, 1, 2, 3}};
  return mesh;
}

TEST(Kovan_Physics_SkeletonMeshLink, StartUpReadsSkeletonMeshesAsPolygonMeshesUntilShutdown) {
  struct Case {
    const char* name;
    Kovan_ToolPolyMesh mesh;
    int64_t bytesGiven;  // 0: as many as were written
    bool reads;
  };
  Kovan_ToolPolyMesh missingCorner = Quad();
  // With four vertices the valid indices are 0 to 3, so 9 names none.
  missingCorner.m_axFaces = {{0, 1, 2, 9}};
  const Case cases[] = {
      {"a quad", Quad(), 0, true},
      {"a face naming a missing vertex", missingCorner, 0, false},
      {"a chunk ending inside the mesh", Quad(), 12, false},
  };
  Kovan_Physics_Init();
  const Kovan_Anim_PhysicsLink* link = Kovan_Animation_GetPhysicsLink();
  ASSERT_NE(link, nullptr);
  ASSERT_NE(link->ReadPolyMesh, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kovan_ByteWriter out;
    Kovan_PhysicsWriter_WritePolyMesh(out, c.mesh);
    // The same figure sizes the stream and is passed as the chunk length. With 12 both say that
    // the data ends there, so the reader has to notice by itself that the mesh does not fit.
    const int64_t given = c.bytesGiven != 0 ? c.bytesGiven : static_cast<int64_t>(out.Size());
    Kovan_BufferStream stream(out.Bytes().data(), static_cast<size_t>(given));
    const std::unique_ptr<Kovan_BoxVolume> read = link->ReadPolyMesh(stream, given);
    ASSERT_EQ(read != nullptr, c.reads);
    if (c.reads) {
      EXPECT_EQ(read->GetBounds().maxX, 2.0f);
    }
  }
  // Shutdown has to withdraw the link, or the animation layer would go on reading through a
  // physics layer that has stopped.
  Kovan_Physics_Shutdown();
  EXPECT_EQ(Kovan_Animation_GetPhysicsLink(), nullptr);
}

}  // namespace
