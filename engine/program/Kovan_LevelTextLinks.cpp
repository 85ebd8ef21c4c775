/*
 * Fills the function tables through which the world's info labels, level media and videos reach
 * the camera, the level's ray test, render objects, phonons and movies. The tables are constants
 * here: Install hands their addresses to the world layer and Remove puts null in their place.
 * Models and movies cross as untyped handles that begin and end in entries of the same table.
 * Phonons cross as keys, looked up again on each call, so no pointer to one is held here.
 */
#include "engine/program/Kovan_LevelTextLinks.h"

#include <new>

#include "engine/anim/Kovan_Animation_AnimInterface.h"
#include "engine/audio/phonons/Kovan_Phonon.h"
#include "engine/gui/movie/Kovan_Movie.h"
#include "engine/net/Kovan_NetReplicationFields.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderChunks.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"
#include "engine/render/Kovan_Visibility.h"
#include "engine/world/entity/Kovan_EntityDelivery.h"
#include "engine/world/entity/Kovan_EntityGameHooks.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/types/Kovan_InfoLabelEntity.h"
#include "engine/world/types/Kovan_LevelMediaLink.h"
#include "engine/world/types/Kovan_VideoEntity.h"
#include "engine/world/volume/Kovan_Collision_Ray.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"

namespace {

constexpr float kSightDrop = 0.5f;

// Forward is the third column of the orientation matrix, the same one ProjectToScreen reads. With
// no current camera the outputs stay unwritten, so callers must look at the result first.
bool GetCamera(Kovan_Vector3* position, Kovan_Vector3* forward) {
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  if (camera == nullptr) return false;
  *position = {camera->m_afPosition[0], camera->m_afPosition[1], camera->m_afPosition[2]};
  *forward = {camera->m_afOrientation[0][2], camera->m_afOrientation[1][2], camera->m_afOrientation[2][2]};
  return true;
}

bool ProjectToScreen(const Kovan_Vector3& point, float* x, float* y) {
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  if (camera == nullptr) return false;
  const Kovan_Vector3 forward{camera->m_afOrientation[0][2], camera->m_afOrientation[1][2],
                              camera->m_afOrientation[2][2]};
  const Kovan_Vector3 eye{camera->m_afPosition[0], camera->m_afPosition[1], camera->m_afPosition[2]};
  const Kovan_Vector3 offset = point - eye;
  // The sign of this dot product tells front from back, and a point level with the eye or behind
  // it is turned away before projection. With forward (0, 0, 1), an offset of (3, 0, -5) gives -5
  // and fails.
  if (offset.x * forward.x + offset.y * forward.y + offset.z * forward.z <= 0.0f) return false;
  float projected[3] = {point.x, point.y, point.z};
  Kovan_RenderCamera_WorldToScreen(projected, true);
  *x = projected[0];
  *y = projected[1];
  return true;
}

// Asks the views first and casts a ray only for a point they can see. A missing camera counts as
// no clear sight.
bool IsInClearSight(const Kovan_Vector3& point) {
  // The box has no extent: low and high are the same value on each axis, so it stands for the
  // point itself.
  const float box[6] = {point.x, point.x, point.y, point.y, point.z, point.z};
  uint32_t cache = 0;
  Kovan_Vector3 eye;
  Kovan_Vector3 forward;
  if (!Kovan_Visibility_IsBoxVisibleInCurrentViews(box, &cache) || !GetCamera(&eye, &forward)) return false;
  // The ray aims half a unit below the point, while the box test above keeps the real height: a
  // point at y 2.0 is aimed at as 1.5.
  Kovan_Vector3 direction = Kovan_Vector3{point.x, point.y - kSightDrop, point.z} - eye;
  const float length = direction.Normalise();
  // An eye exactly on the aimed point leaves no direction to cast along, so it counts as clear.
  if (length <= 0.0f) return true;
  Kovan_Collision_Ray ray;
  ray.InitWithLength(eye, direction, kKovanRayIgnoreNone, length);
  const Kovan_Collision_RayResult* hit = Kovan_Collision_RayCastEnvironment(ray);
  // No result, or a result not marked as an environment hit, both leave the sight clear.
  return hit == nullptr || hit->m_bHitEnvironment == 0;
}

// The character the first local player controls, as the game records it.
bool FindPlayerPosition(Kovan_Vector3* position) {
  const uint32_t character = Kovan_EntityHooks_GetPlayerCharacter(Kovan_Net_GetLocalPlayerGuid());
  const Kovan_PhysicsServerEntity* entity = Kovan_PhysicsEntity_Find(character);
  // The lookup goes from the player's guid to a character id and then to its physics entity; an id
  // without one fails here and leaves the position unwritten.
  if (entity == nullptr) return false;
  *position = entity->GetPosition();
  return true;
}

const Kovan_InfoLabelViewLink kViewLink{&GetCamera, &ProjectToScreen, &IsInClearSight, &FindPlayerPosition};

Kovan_Render_ObjectInstance* AsObject(void* model) { return static_cast<Kovan_Render_ObjectInstance*>(model); }

void PlaceModel(void* model, const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  const float at[3] = {position.x, position.y, position.z};
  AsObject(model)->SetTransform(at, orientation.m);
}

// The create entry uses the non-throwing new, so it returns null when memory runs out. An object
// made there must end in the last entry, whose delete matches that new.
const Kovan_InfoLabelModelLink kModelLink{
    []() -> void* { return new (std::nothrow) Kovan_Render_ObjectInstance(); },
    [](void* model, uint32_t shapeId) { AsObject(model)->SetShape(shapeId); },
    [](void* model, uint32_t modelId, uint32_t animationId, float startTime) {
      AsObject(model)->SetAnimation(modelId, animationId, kKovanPlayLoop | kKovanPlayBlend, startTime);
    },
    &PlaceModel,
    [](void* model) { AsObject(model)->Draw(0); },
    [](void* model) { delete AsObject(model); }};

// True means the key named a phonon, not that its state changed.
bool SetPhononEnabled(uint32_t key, bool enabled) {
  Kovan_Phonon* phonon = Kovan_Phonon_Find(key);
  if (phonon == nullptr) return false;
  if (enabled) {
    phonon->Enable();
  } else {
    phonon->Disable();
  }
  return true;
}

// False has two causes: no phonon has the key, or the phonon's own Activate returned false.
bool ActivatePhonon(uint32_t key) {
  Kovan_Phonon* phonon = Kovan_Phonon_Find(key);
  return phonon != nullptr && phonon->Activate();
}

bool SetPhononPosition(uint32_t key, const Kovan_Vector3& position) {
  Kovan_Phonon* phonon = Kovan_Phonon_Find(key);
  if (phonon == nullptr) return false;
  phonon->SetPosition(position);
  return true;
}

bool GetPhononPosition(uint32_t key, Kovan_Vector3* position) {
  const Kovan_Phonon* phonon = Kovan_Phonon_Find(key);
  if (phonon == nullptr) return false;
  *position = phonon->m_xPosition;
  return true;
}

// The level's movies take the current language's sound track and fill the screen's height.
bool PlayMovieFullScreen(const char* name) {
  constexpr float kSkippableAfter = 0.0f;
  constexpr int kFillHeight = 2;
  return Kovan_Movie_PlayFullScreen(name, kKovanMovieCurrentLanguageTrack, kSkippableAfter, kFillHeight,
                                    false);
}

Kovan_Movie* AsMovie(void* movie) { return static_cast<Kovan_Movie*>(movie); }

// The handle is the movie, which keeps the video's movie id.
void* CreateMovie(uint32_t movieId) {
  Kovan_Movie* movie = Kovan_Movie_Create();
  if (movie != nullptr) movie->m_uId = movieId;
  return movie;
}

// Entries match the struct's fields by position, so their order has to follow its declaration. The
// state entry reads straight through the handle and needs a movie that CreateMovie really
// returned, not null.
const Kovan_VideoMovieLink kVideoLink{
    &CreateMovie,
    [](void* movie) { return AsMovie(movie)->m_uState; },
    &Kovan_Texture_FindByName,
    [](void* movie, const char* name, int32_t slot) {
      return Kovan_Movie_Open(AsMovie(movie), name, slot, kKovanMovieCurrentLanguageTrack);
    },
    [](void* movie, float seconds) { return Kovan_Movie_Seek(AsMovie(movie), seconds); },
    [](void* movie) { return Kovan_Movie_Play(AsMovie(movie)); },
    [](void* movie) { return Kovan_Movie_GetPosition(AsMovie(movie)); },
    [](void* movie, const Kovan_VideoDisplay& display) {
      return Kovan_Movie_AddEmitter(AsMovie(movie), display.m_afPosition[0], display.m_afPosition[1],
                                    display.m_afPosition[2], display.m_fFirstSize, display.m_fSecondSize);
    },
    [](void* movie) { Kovan_Movie_Release(AsMovie(movie), false); }};

const Kovan_LevelMediaLink kMediaLink{&SetPhononEnabled, &ActivatePhonon, &SetPhononPosition,
                                      &GetPhononPosition, &PlayMovieFullScreen};

}  // namespace

bool Kovan_InfoLabel_RegisterReplication(uint16_t messageId, uint16_t typeId) {
  constexpr uint16_t kMsgDisplayFlags = 122;
  constexpr uint8_t kDisplayFlagCount = 7;
  if (messageId != kMsgDisplayFlags) return false;
  Kovan_NetReplication_FieldList* list =
      Kovan_NetReplication_CreateList(messageId, typeId, 1, static_cast<uint16_t>(kKovanInfoLabelFlagsSize));
  // When no new list is made, one already held for the same message and type still counts as
  // success, so the registration can be repeated.
  if (list == nullptr) return Kovan_NetReplication_FindList(messageId, typeId) != nullptr;
  if (!list->AddBitGroup("display flags", kKovanNetFieldBitGroup, 0, 32, kDisplayFlagCount, 0,
                         kKovanNetChangeDiffers, nullptr)) {
    return false;
  }
  list->Finalise();
  return true;
}

void Kovan_LevelTextLinks_Install() {
  // The registry gets the function itself here; the field list is made when that function is
  // called for message 122.
  Kovan_EntityTypeRegistry_SetNetFields(kKovanTypeInfoLabel, &Kovan_InfoLabel_RegisterReplication);
  Kovan_InfoLabel_SetViewLink(&kViewLink);
  Kovan_InfoLabel_SetModelLink(&kModelLink);
  Kovan_LevelMedia_SetLink(&kMediaLink);
  Kovan_Video_SetMovieLink(&kVideoLink);
}

// Puts null back in the five places Install fills, so the world layer is not left with addresses
// into this unit.
void Kovan_LevelTextLinks_Remove() {
  Kovan_EntityTypeRegistry_SetNetFields(kKovanTypeInfoLabel, nullptr);
  Kovan_InfoLabel_SetViewLink(nullptr);
  Kovan_InfoLabel_SetModelLink(nullptr);
  Kovan_LevelMedia_SetLink(nullptr);
  Kovan_Video_SetMovieLink(nullptr);
}
