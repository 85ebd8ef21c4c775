/*
 * Keeps an OpenGL texture for each surface and moves pixels between it and the surface's memory in
 * whichever direction is stale. Texture uploads when the recorded version differs from the
 * surface's, Framebuffer refreshes its attachments through Texture, MarkDrawn notes that the card
 * now holds the newer pixels, and ReadBack copies them to memory. Copies and framebuffers are
 * found by surface address, so Forget has to run before a surface's address can be reused. Every
 * call that reaches OpenGL, the destructor included, needs the context current.
 */
#include "platform/gfx_gl/Kovan_GlSurfaces.h"

#include <cstring>
#include <vector>

namespace {

struct CardFormat {
  GLint internal = GL_RGBA8;
  GLenum format = GL_BGRA;
  GLenum type = GL_UNSIGNED_INT_8_8_8_8_REV;
  UINT bytes = 4;  // a texel's bytes in the surface's memory
  bool depth = false;
  bool decoded = false;  // uploaded as the software samplers' 8-bit words
};

// The 8-bit default reads a texel as one 32-bit word with alpha in the top byte: 0xFF102030 is red
// 0x10, green 0x20, blue 0x30. Formats without a case of their own keep that layout and are only
// marked decoded, because their raw memory does not match it.
CardFormat CardFormatOf(D3DFORMAT format) {
  CardFormat card;
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      break;
    case D3DFMT_A16B16G16R16F:
      card = {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8, false, false};
      break;
    case D3DFMT_R32F:
      card = {GL_R32F, GL_RED, GL_FLOAT, 4, false, false};
      break;
    default:
      if (Kovan_D3D9_IsDepthFormat(format)) {
        card = {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV, 8, true, false};
      } else {
        card.decoded = true;
      }
      break;
  }
  return card;
}

// Depth and stencil interleaved as OpenGL's 32-bit float depth with stencil takes them.
std::vector<uint32_t> PackDepthStencil(IDirect3DSurface9* surface) {
  const std::vector<float>& depth = surface->RawDepth();
  const std::vector<uint8_t>& stencil = surface->RawStencil();
  std::vector<uint32_t> packed(depth.size() * 2, 0);
  for (size_t i = 0; i < depth.size(); ++i) {
    // Each texel takes two words, the depth's bits copied unconverted and then the stencil: depth
    // 1.0 with stencil 5 becomes 0x3F800000, 5. A texel beyond the stencil array gets stencil 0.
    std::memcpy(&packed[i * 2], &depth[i], sizeof(float));
    packed[i * 2 + 1] = i < stencil.size() ? stencil[i] : 0;
  }
  return packed;
}

}  // namespace

Kovan_GlSurfaces::~Kovan_GlSurfaces() {
  for (const auto& entry : m_xFramebuffers) glDeleteFramebuffers(1, &entry.second);
  for (const auto& entry : m_xCopies) glDeleteTextures(1, &entry.second.texture);
  if (m_uReadFramebuffer != 0) glDeleteFramebuffers(1, &m_uReadFramebuffer);
}

void Kovan_GlSurfaces::Upload(IDirect3DSurface9* surface, Copy* copy) {
  const CardFormat card = CardFormatOf(surface->Format());
  const auto width = static_cast<GLsizei>(surface->Width()), height = static_cast<GLsizei>(surface->Height());
  // On a unit of its own: bound on a stage's unit, a target's texture uploaded as the draw
  // binds its framebuffer would stand in for the texture the stage samples.
  glActiveTexture(GL_TEXTURE0 + kKovanGlUploadUnit);
  glBindTexture(GL_TEXTURE_2D, copy->texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (card.depth) {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    const std::vector<uint32_t> packed = PackDepthStencil(surface);
    // If the packed data is too short for the image, a null pointer allocates the texture with
    // undefined contents instead of reading past the vector's end.
    glTexImage2D(GL_TEXTURE_2D, 0, card.internal, width, height, 0, card.format, card.type,
                 packed.size() >= static_cast<size_t>(width) * height * 2 ? packed.data() : nullptr);
  } else if (card.decoded) {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, card.internal, width, height, 0, card.format, card.type,
                 surface->DecodedTexels().texels.data());
  } else {
    // OpenGL counts the row length in texels: a pitch of 2560 bytes at 4 bytes a texel is 640. It
    // goes back to 0 afterwards so that later uploads are again taken as tightly packed.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(surface->Pitch() / card.bytes));
    glTexImage2D(GL_TEXTURE_2D, 0, card.internal, width, height, 0, card.format, card.type, surface->RawBits());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  }
  // An X8R8G8B8 level is sampled opaque, whatever its memory holds in the alpha byte.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, surface->Format() == D3DFMT_X8R8G8B8 ? GL_ONE : GL_ALPHA);
  // Only level 0 is given, and limiting the range to it makes the texture complete without
  // mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  copy->version = surface->Version();
  copy->uploaded = true;
}

// Uploads refill the same texture name, so cached framebuffers that have it attached stay valid.
// Pixels newer on the card are not uploaded over, as that would destroy what was drawn. The upload
// unit becomes active only if an upload happens, so callers select their own unit before binding.
GLuint Kovan_GlSurfaces::Texture(IDirect3DSurface9* surface) {
  Copy& copy = m_xCopies[surface];
  if (copy.texture == 0) glGenTextures(1, &copy.texture);
  // A surface whose newest pixels are on the card is current there whatever its version.
  if (!surface->IsCardNewer() && (!copy.uploaded || copy.version != surface->Version())) Upload(surface, &copy);
  return copy.texture;
}

GLuint Kovan_GlSurfaces::Framebuffer(IDirect3DSurface9* colour, IDirect3DSurface9* depth) {
  // Both textures are refreshed even if the framebuffer is already cached, since the memory behind
  // them may have changed since it was made.
  const GLuint colourTexture = colour != nullptr ? Texture(colour) : 0;
  const GLuint depthTexture = depth != nullptr ? Texture(depth) : 0;
  GLuint& framebuffer = m_xFramebuffers[{colour, depth}];
  if (framebuffer != 0) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return framebuffer;
  }
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  if (colourTexture != 0) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTexture, 0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
  } else {
    // Draw and read buffers are part of the framebuffer's own state, so setting them once at
    // creation is enough. Without a colour attachment they must name none, or some OpenGL versions
    // treat the framebuffer as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  }
  if (depthTexture != 0)
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
  return framebuffer;
}

void Kovan_GlSurfaces::MarkDrawn(IDirect3DSurface9* surface) {
  // Marking comes first so that the copy records the version as it stands afterwards; a mismatch
  // would cause a needless upload once the card is no longer newer.
  surface->MarkCardNewer();
  m_xCopies[surface].version = surface->Version();
}

void Kovan_GlSurfaces::ReadBack(IDirect3DSurface9* surface) {
  const auto found = m_xCopies.find(surface);
  if (found == m_xCopies.end() || found->second.texture == 0) return;
  const CardFormat card = CardFormatOf(surface->Format());
  if (card.decoded) return;  // never drawn into: the memory is the original
  if (m_uReadFramebuffer == 0) glGenFramebuffers(1, &m_uReadFramebuffer);
  // Binding only the read target leaves the current draw framebuffer in place.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_uReadFramebuffer);
  const auto width = static_cast<GLsizei>(surface->Width()), height = static_cast<GLsizei>(surface->Height());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (card.depth) {
    // The one read framebuffer serves both kinds of surface, so each branch detaches the other
    // kind's attachment before using its own.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, found->second.texture, 0);
    glReadBuffer(GL_NONE);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    std::vector<uint32_t> packed(static_cast<size_t>(width) * height * 2);
    glReadPixels(0, 0, width, height, card.format, card.type, packed.data());
    std::vector<float>& depth = surface->RawDepth();
    std::vector<uint8_t>& stencil = surface->RawStencil();
    for (size_t i = 0; i < depth.size() && i * 2 + 1 < packed.size(); ++i) {
      std::memcpy(&depth[i], &packed[i * 2], sizeof(float));
      // Only the low 8 bits of the second word hold stencil; the other 24 carry nothing defined.
      if (i < stencil.size()) stencil[i] = static_cast<uint8_t>(packed[i * 2 + 1] & 0xFF);
    }
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
  } else {
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, found->second.texture, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Rows land at the surface's own pitch, leaving any padding between them untouched.
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(surface->Pitch() / card.bytes));
    glReadPixels(0, 0, width, height, card.format, card.type, surface->RawBits());
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

// Framebuffers go first because deleting a texture does not detach it from framebuffers that are
// not bound. Nothing is read back here, so pixels held only on the card are lost unless the caller
// fetched them before.
void Kovan_GlSurfaces::Forget(const IDirect3DSurface9* surface) {
  for (auto it = m_xFramebuffers.begin(); it != m_xFramebuffers.end();) {
    if (it->first.first == surface || it->first.second == surface) {
      glDeleteFramebuffers(1, &it->second);
      it = m_xFramebuffers.erase(it);
    } else {
      ++it;
    }
  }
  const auto found = m_xCopies.find(surface);
  if (found == m_xCopies.end()) return;
  glDeleteTextures(1, &found->second.texture);
  m_xCopies.erase(found);
}

void Kovan_GlSurfaces::ReadBackAll() {
  for (auto& entry : m_xCopies) {
    // ReadBack looks copies up without adding any, so this walk over the map stays valid while it
    // runs.
    auto* surface = const_cast<IDirect3DSurface9*>(entry.first);
    // Reading the memory fetches the card's pixels through the attached backend.
    if (surface->IsCardNewer()) surface->ReadBits();
  }
}
