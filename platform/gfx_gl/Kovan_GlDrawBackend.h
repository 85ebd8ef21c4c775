#pragma once
// The graphics device's card backend: clears and draws of the device drawn through
// OpenGL 3.3 core into card copies of its surfaces. The device transforms the vertices
// (fixed function, pretransformed or a vertex routine, Kovan_Gfx_ClipVertices), the card
// rasterises and shades them with the fixed-function stages generated as GLSL or a pixel
// routine's GLSL counterpart, then tests, blends and masks them with the device's states.
// What it cannot draw the same way (a pixel routine without a counterpart, lines, a target
// format it does not write, a draw sampling its own target or a cube texture) it declines,
// and the software rasteriser draws it on the memory read back from the card: the frame
// stays whole either way. A routine without a counterpart is logged once.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxDrawBackend.h"
#include "platform/gfx_gl/Kovan_GlContext.h"
#include "platform/gfx_gl/Kovan_GlPrograms.h"
#include "platform/gfx_gl/Kovan_GlSurfaces.h"

class Kovan_GlDrawBackend : public Kovan_GfxDrawBackend {
 public:
  // Takes the context, current on the calling thread, which every call must then come from.
  explicit Kovan_GlDrawBackend(std::unique_ptr<Kovan_GlContext> context);
  ~Kovan_GlDrawBackend() override;
  Kovan_GlDrawBackend(const Kovan_GlDrawBackend&) = delete;
  Kovan_GlDrawBackend& operator=(const Kovan_GlDrawBackend&) = delete;

  bool Clear(const IDirect3DDevice9::Pipeline& pipeline, DWORD flags, D3DCOLOR colour, float z,
             DWORD stencil) override;
  bool Draw(const IDirect3DDevice9::Pipeline& pipeline, const Kovan_GfxVertexSource& source, D3DPRIMITIVETYPE type,
            const uint32_t* order, UINT count) override;
  void ReadBack(IDirect3DSurface9* surface) override;
  void Forget(const IDirect3DSurface9* surface) override;
  std::string Name() const override;

  // Every card copy read back into its surface's memory (before the backend is detached).
  void ReadBackAll() { m_xSurfaces.ReadBackAll(); }
  Kovan_GlContext& Context() { return *m_pxContext; }
  // What the card drew and what it left to the software rasteriser, for tests and logs.
  uint64_t CardDraws() const { return m_uCardDraws; }
  uint64_t DeclinedDraws() const { return m_uDeclinedDraws; }
  size_t ProgramCount() const { return m_xPrograms.Size(); }
  // The pixel routines the card could not shade, each logged once, and those it shaded.
  const std::set<std::string>& RoutinesWithoutCounterpart() const { return m_xLogged; }
  const std::set<std::string>& RoutinesShaded() const { return m_xShaded; }

 private:
  bool Decline();
  const Kovan_GlProgram* ProgramFor(const IDirect3DDevice9::Pipeline& pipeline);
  void BindTextures(const IDirect3DDevice9::Pipeline& pipeline);
  void LoadUniforms(const Kovan_GlProgram& program, const IDirect3DDevice9::Pipeline& pipeline);
  void StreamVertices(const std::vector<Kovan_GfxClipVertex>& vertices);

  std::unique_ptr<Kovan_GlContext> m_pxContext;
  std::string m_xRenderer;
  Kovan_GlSurfaces m_xSurfaces;
  Kovan_GlProgramCache m_xPrograms;
  GLuint m_uVertexArray = 0;
  GLuint m_uVertexBuffer = 0;
  std::vector<Kovan_GfxClipVertex> m_axClip;
  std::vector<Kovan_GfxClipVertex> m_axTriangles;
  std::set<std::string> m_xLogged;
  std::set<std::string> m_xShaded;
  bool m_bDepthZeroToOne = false;  // clip control takes the device's depths as they are
  uint64_t m_uCardDraws = 0;
  uint64_t m_uDeclinedDraws = 0;
};
