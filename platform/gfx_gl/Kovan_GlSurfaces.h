#pragma once
// The card copies of the device's surfaces: one OpenGL texture for each surface the card
// backend draws into or samples, uploaded again whenever the surface's memory changed
// since (its version moved), and read back into the memory when the device asks for it.
// Colour formats the device can draw into keep their own precision on the card (8-bit,
// half-float, R32F); every other texture format goes up as the 8-bit words the software
// samplers read; depth-stencil surfaces as 32-bit float depth with 8-bit stencil.

#include <cstdint>
#include <map>
#include <utility>

#include "platform/gfx/Kovan_D3D9Resources.h"
#include "platform/gfx_gl/Kovan_Gl.h"

// The texture unit uploads bind on, beyond every stage's: an upload leaves it active.
inline constexpr GLenum kKovanGlUploadUnit = 15;

class Kovan_GlSurfaces {
 public:
  Kovan_GlSurfaces() = default;
  Kovan_GlSurfaces(const Kovan_GlSurfaces&) = delete;
  Kovan_GlSurfaces& operator=(const Kovan_GlSurfaces&) = delete;
  ~Kovan_GlSurfaces();

  // The surface's texture, its memory uploaded first where it changed (on the upload unit).
  GLuint Texture(IDirect3DSurface9* surface);
  // A framebuffer drawing into `colour` (may be null: depth only) and `depth` (may be null).
  GLuint Framebuffer(IDirect3DSurface9* colour, IDirect3DSurface9* depth);
  // The surface now holds what the card drew into it.
  void MarkDrawn(IDirect3DSurface9* surface);
  void ReadBack(IDirect3DSurface9* surface);
  void Forget(const IDirect3DSurface9* surface);
  // Reads back every surface whose newest pixels are on the card.
  void ReadBackAll();
  size_t Count() const { return m_xCopies.size(); }

 private:
  struct Copy {
    GLuint texture = 0;
    uint64_t version = 0;
    bool uploaded = false;
  };
  void Upload(IDirect3DSurface9* surface, Copy* copy);
  std::map<const IDirect3DSurface9*, Copy> m_xCopies;
  std::map<std::pair<const IDirect3DSurface9*, const IDirect3DSurface9*>, GLuint> m_xFramebuffers;
  GLuint m_uReadFramebuffer = 0;
};
