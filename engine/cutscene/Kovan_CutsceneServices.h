#pragma once
// What cutscenes use of the subsystems around them that they do not call directly: the
// audio streams and mixer, sound events, trigger events and entities of the world,
// kinematic bodies, effects, coronas and composite effects on models, beams, the screen
// fade, menu pages, console variables, the post-effect block of the render camera, the
// drawing of shapes and models, and the real-time clock of the soundtrack wait.
//
// One object stands for them all. The base class is what runs without those
// subsystems: every action does nothing and every question gives its "none" answer
// (named on each operation). The engine's start-up installs an object that forwards to
// the real services; tests install a recording double. Installing null restores the
// base.
//
// The game's part comes through Kovan_CutsceneGameHooks: the factories of cutscenes,
// actors, attachments and events (asked first; the engine builds its own only when a
// hook gives nothing), the default field of view of a new camera and the soundtrack
// name. A null entry gives nothing.

#include <cstddef>
#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"

class Kovan_Animation_HierarchyInstance;
class Kovan_Cutscene;
class Kovan_CutsceneActor;
class Kovan_CutsceneAttachment;
class Kovan_CutsceneEvent;
struct Kovan_Message;

// The beam a beam event spawns.
struct Kovan_CutsceneBeamDefinition {
  float m_afValues[4] = {0.1f, 0.1f, 0.0f, 0.0f};
  float m_fReciprocalDuration = 1.0f;
  uint32_t m_uTileHash = 0;
  int32_t m_iTileIndex = -1;
  float m_afMoreValues[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};

// The corona a corona attachment puts on a marker.
struct Kovan_CutsceneCoronaDesc {
  float m_afColour[3] = {0.5f, 0.5f, 0.5f};
  float m_fSize = 0.25f;
  uint32_t m_uFlags = 1;
  int32_t m_iTexture = -1;
};

// Where an attachment sits on its marker.
struct Kovan_CutsceneMarkerOffset {
  bool m_bApply = false;
  Kovan_Vector3 m_xPosition;
  Kovan_Quaternion m_xRotation;
};

// A console variable's value: bool, int or float by its type (0, 1, 2).
struct Kovan_CutsceneVariableValue {
  int32_t m_iType = -1;
  bool m_bBool = false;
  int32_t m_iInt = 0;
  float m_fFloat = 0.0f;
};

inline constexpr int32_t kKovanPostEffectWords = 17;

class Kovan_CutsceneServices {
 public:
  virtual ~Kovan_CutsceneServices() = default;

  // --- Audio (the streaming side, the mixer, sound events) -------------------------
  // The voice of a streamed sound, -1 when none.
  virtual int32_t PlayStream(uint32_t /*nameHash*/, float /*startTime*/) { return -1; }
  virtual bool IsVoicePreparing(int32_t /*voice*/) { return false; }
  virtual void StartVoice(int32_t /*voice*/) {}
  virtual void SetVoiceVolume(int32_t /*voice*/, float /*volume*/) {}
  // Stops the voice and sets the handle to -1.
  virtual void StopVoice(int32_t* voice) { *voice = -1; }
  // The volume of the mixer category "cutscenes", else "cutscene"; 1 without either.
  virtual float GetCutsceneCategoryVolume() { return 1.0f; }
  virtual void QueueMixerPreset(uint32_t /*hash*/) {}
  virtual void UnqueueMixerPreset(uint32_t /*hash*/) {}
  virtual void StopAmbienceStreams() {}
  // Plays the sound event of the name hash at the position; false (handle untouched)
  // when it is not defined.
  virtual bool PlaySoundEvent(uint32_t /*hash*/, const Kovan_Vector3& /*position*/, int32_t* /*handle*/) { return false; }
  virtual void SetSoundPosition(int32_t /*handle*/, const Kovan_Vector3& /*position*/) {}
  virtual bool IsSoundPlaying(int32_t /*handle*/) { return false; }
  // Stops without fade and sets the handle to -1.
  virtual void StopSound(int32_t* handle) { *handle = -1; }

  // --- Real time, for the bounded soundtrack wait -----------------------------------
  // Seconds of a monotonic clock; the base reads CLOCK_MONOTONIC.
  virtual double MonotonicSeconds();
  // Gives the rest of the time slice away; the base yields the thread.
  virtual void YieldThread();

  // --- World --------------------------------------------------------------------------
  virtual bool IsServer() { return true; }
  virtual bool IsClient() { return true; }
  virtual bool IsNetworked() { return false; }
  // The guid of the first local player, 999 when there is none.
  virtual uint32_t GetFirstLocalPlayerGuid() { return 999; }
  // Hands an engine message to the routing (Kovan_Message_Send, freed after).
  virtual void SendMessage(Kovan_Message* message);
  virtual void FireTriggerEvent(uint16_t /*id*/, uint32_t /*sender*/, float /*value*/) {}
  virtual void DeleteTriggerEvent(uint16_t /*id*/) {}
  // The server entity's cutscene control (message 135); false when it does not exist.
  virtual bool SetEntityCutsceneControl(uint32_t /*guid*/, bool /*hide*/) { return false; }
  // The entity's type id, 0 when it does not exist.
  virtual uint16_t FindEntityType(uint32_t /*guid*/) { return 0; }
  // Entity attachments: activation (phonon, model entity, type 71) and placement.
  virtual void SetEntityActive(uint32_t /*guid*/, uint16_t /*type*/, bool /*on*/, bool /*cutsceneMode*/) {}
  virtual void PlaceEntity(uint32_t /*guid*/, uint16_t /*type*/, const Kovan_Vector3& /*position*/,
                           const Kovan_Matrix33& /*orientation*/, bool /*first*/) {}
  // Message 130 to the first cutscene entity that plays this cutscene.
  virtual void NotifyCutsceneEntity(const char* /*cutsceneName*/) {}

  // --- Kinematic bodies of actors ------------------------------------------------------
  // A kinematic body for the actor (with its shape), -1 when none could be made.
  virtual int32_t CreateKinematicBody(Kovan_CutsceneActor& /*actor*/) { return -1; }
  virtual void MoveKinematicBody(int32_t /*body*/, const Kovan_Vector3& /*position*/,
                                 const Kovan_Matrix33& /*orientation*/) {}
  virtual void DestroyKinematicBody(int32_t /*body*/) {}

  // --- Drawing ---------------------------------------------------------------------------
  virtual void DrawShape(uint32_t /*shapeHash*/, const Kovan_Vector3& /*position*/,
                         const Kovan_Matrix33& /*orientation*/, float /*opacity*/, uint32_t /*renderFlags*/) {}
  virtual void RequestShapeShadows(uint32_t /*shapeHash*/, const Kovan_Vector3& /*position*/,
                                   const Kovan_Matrix33& /*orientation*/) {}
  // The model's skinned draw submission with its update flags.
  virtual void DrawModel(Kovan_Animation_HierarchyInstance& /*model*/, uint32_t /*flags*/) {}
  virtual void RequestModelShadows(Kovan_Animation_HierarchyInstance& /*model*/, const Kovan_Vector3& /*position*/,
                                   const Kovan_Matrix33& /*orientation*/) {}
  // The texture handle of a texture slot (0 outside the valid slots).
  virtual int32_t TextureHandleOfSlot(int32_t /*slot*/) { return 0; }
  // The texture slot of a name hash, -1 when none.
  virtual int32_t TextureSlotOfHash(uint32_t /*hash*/) { return -1; }
  virtual void SetModelTexture(Kovan_Animation_HierarchyInstance& /*model*/, int32_t /*slot*/) {}
  virtual int32_t TextureTileIndex(uint32_t /*hash*/) { return -1; }
  virtual void GetPostEffectBlock(uint32_t* /*words*/) {}
  virtual void SetPostEffectBlock(const uint32_t* /*words*/) {}

  // --- Effects ---------------------------------------------------------------------------
  // A particle effect at the placement; 0 when nothing was spawned.
  virtual uint32_t SpawnEffect(uint32_t /*templateHash*/, const Kovan_Vector3& /*position*/,
                               const Kovan_Matrix33& /*orientation*/) { return 0; }
  virtual bool EffectExists(uint32_t /*handle*/) { return false; }
  virtual void MoveEffect(uint32_t /*handle*/, const Kovan_Vector3& /*position*/,
                          const Kovan_Matrix33& /*orientation*/, bool /*first*/) {}
  virtual void SetEffectCutsceneMode(uint32_t /*handle*/) {}
  // Stops emitting (kill false) or kills at once (kill true).
  virtual void StopEffect(uint32_t /*handle*/, bool /*kill*/) {}
  // Corona and composite-effect attachments on a marker of a model; -1 when none was
  // made (a full corona pool, an unknown template).
  virtual int32_t AttachCorona(Kovan_Animation_HierarchyInstance& /*model*/, const char* /*marker*/,
                               const Kovan_CutsceneCoronaDesc& /*corona*/, const Kovan_CutsceneMarkerOffset& /*offset*/) {
    return -1;
  }
  virtual void DetachCorona(int32_t /*handle*/) {}
  virtual int32_t AttachComposite(Kovan_Animation_HierarchyInstance& /*model*/, const char* /*marker*/, float /*value*/,
                                  const uint32_t* /*elements*/, int32_t /*count*/,
                                  const Kovan_CutsceneMarkerOffset& /*offset*/) {
    return -1;
  }
  virtual void DetachComposite(int32_t /*handle*/) {}
  // A beam, -1 when none (64 beams, a missing tile, coinciding points).
  virtual int32_t SpawnBeam(const Kovan_Vector3& /*start*/, const Kovan_Vector3& /*end*/,
                            const Kovan_CutsceneBeamDefinition& /*beam*/) { return -1; }
  virtual void AdvanceBeam(int32_t /*beam*/, float /*dt*/) {}
  virtual void ReleaseBeam(int32_t /*beam*/) {}
  // Mode 1 fades to the colour and holds it, mode 2 fades from it.
  virtual void StartScreenFade(int32_t /*mode*/, float /*duration*/, uint32_t /*argb*/) {}
  virtual void StopScreenFade() {}

  // --- Menus and console variables -----------------------------------------------------
  virtual bool HasMenuPage(uint32_t /*hash*/) { return false; }
  virtual void AdvanceMenuPage(uint32_t /*hash*/, float /*dt*/) {}
  virtual void DrawMenuPage(uint32_t /*hash*/) {}
  // The variable's current value with its type; false when it does not exist.
  virtual bool GetConsoleVariable(uint32_t /*nameHash*/, Kovan_CutsceneVariableValue* /*value*/) { return false; }
  virtual void SetConsoleVariable(uint32_t /*nameHash*/, const Kovan_CutsceneVariableValue& /*value*/) {}
};

void Kovan_Cutscene_SetServices(Kovan_CutsceneServices* services);
Kovan_CutsceneServices& Kovan_Cutscene_Services();

struct Kovan_CutsceneGameHooks {
  Kovan_Cutscene* (*CreateCutscene)(int32_t type, const char* name) = nullptr;
  Kovan_CutsceneActor* (*CreateActor)(int32_t type, bool logicOnly, Kovan_Cutscene* cutscene) = nullptr;
  Kovan_CutsceneAttachment* (*CreateAttachment)(Kovan_CutsceneActor* actor, int32_t type) = nullptr;
  Kovan_CutsceneEvent* (*CreateEvent)(int32_t type, Kovan_Cutscene* cutscene) = nullptr;
  // Radians; 75 degrees without the hook.
  float (*GetCameraFov)() = nullptr;
  // Fills `out` (n bytes) with the soundtrack's name for the current language; false
  // leaves the engine's copy of the stored name.
  bool (*GetSoundtrackName)(const Kovan_Cutscene& cutscene, char* out, size_t n) = nullptr;
};

void Kovan_Cutscene_SetGameHooks(const Kovan_CutsceneGameHooks* hooks);
const Kovan_CutsceneGameHooks& Kovan_Cutscene_GameHooks();
