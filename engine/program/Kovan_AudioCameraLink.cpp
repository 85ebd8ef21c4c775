/*
 * Hands the audio side a static table of functions that read the render cameras when called, so no
 * camera state is stored here. Installing passes the table's address and removing passes null.
 */
#include "engine/program/Kovan_AudioCameraLink.h"

#include <cstring>

#include "engine/audio/Kovan_SoundManager.h"
#include "engine/render/Kovan_RenderCamera.h"

namespace {

Kovan_Vector3 Position(const Kovan_RenderCamera& camera) {
  return {camera.m_afPosition[0], camera.m_afPosition[1], camera.m_afPosition[2]};
}

// A missing camera returns false before anything is written, so the outputs hold values only after
// true.
bool ViewportCamera(int32_t viewport, bool* active, Kovan_Vector3* position, Kovan_Matrix33* orientation) {
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetView(viewport);
  if (camera == nullptr) return false;
  *active = camera->m_bEnabled;
  *position = Position(*camera);
  // The byte count comes from the destination, so both matrices must keep the same element order
  // and type.
  std::memcpy(orientation->m, camera->m_afOrientation, sizeof(orientation->m));
  return true;
}

bool CurrentCameraPosition(Kovan_Vector3* position) {
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  if (camera == nullptr) return false;
  *position = Position(*camera);
  return true;
}

const Kovan_AudioCameras kCameras = {
    Kovan_RenderCamera_GetCurrentIndex,           Kovan_RenderCamera_GetViewCount, ViewportCamera,
    [] { Kovan_RenderCamera_SelectViewport(0); }, CurrentCameraPosition,
};

}  // namespace

void Kovan_AudioCameraLink_Install() { Kovan_Audio_InstallCameras(&kCameras); }

void Kovan_AudioCameraLink_Remove() { Kovan_Audio_InstallCameras(nullptr); }
