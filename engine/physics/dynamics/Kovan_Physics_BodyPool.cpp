#include "engine/physics/dynamics/Kovan_Physics_BodyPool.h"

#include <new>

#include "engine/physics/dynamics/Kovan_Physics_CarrierFrame.h"
#include "engine/physics/dynamics/Kovan_Physics_Contact.h"
#include "engine/physics/dynamics/Kovan_Physics_ContactCluster.h"
#include "engine/physics/dynamics/Kovan_Physics_ContactRecords.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/world/Kovan_Physics_PoolLog.h"
#include "engine/physics/world/Kovan_Physics_World.h"

namespace {

constexpr int32_t kMostBlocks = kKovanMostBodies / kKovanBodiesPerBlock;

struct BodyBlock {
  Kovan_Physics_RigidBody bodies[kKovanBodiesPerBlock];
  uint8_t freeSlots[kKovanBodiesPerBlock];  // a stack: the last freed slot is on top
  int32_t freeCount;
  uint8_t inUse;  // one bit per slot
  int32_t firstHandle;
  BodyBlock* next;
};

struct BodyPool {
  BodyBlock* chain = nullptr;
  BodyBlock* byIndex[kMostBlocks] = {};
  int32_t count = 0;
  int32_t cachedHandle = -1;
  Kovan_Physics_RigidBody* cachedBody = nullptr;
};

BodyPool g_xPool;

BodyBlock* AddBlock() {
  int32_t index = 0;
  while (index < kMostBlocks && g_xPool.byIndex[index] != nullptr) ++index;
  if (index == kMostBlocks) return nullptr;
  BodyBlock* block = new (std::nothrow) BodyBlock();
  if (block == nullptr) return nullptr;
  for (int32_t slot = 0; slot < kKovanBodiesPerBlock; ++slot) {
    block->bodies[slot].m_pClusters = nullptr;
    block->bodies[slot].m_pShape = nullptr;
    block->bodies[slot].m_pxWorldVertices = nullptr;
    block->bodies[slot].m_pxStartVertices = nullptr;
    block->freeSlots[slot] = static_cast<uint8_t>(kKovanBodiesPerBlock - 1 - slot);  // slot 0 on top
  }
  block->freeCount = kKovanBodiesPerBlock;
  block->inUse = 0;
  block->firstHandle = index * kKovanBodiesPerBlock;
  block->next = g_xPool.chain;
  g_xPool.chain = block;
  g_xPool.byIndex[index] = block;
  return block;
}

int32_t TakeHandle() {
  BodyBlock* block = g_xPool.chain;
  while (block != nullptr && block->freeCount == 0) block = block->next;
  if (block == nullptr) block = AddBlock();
  if (block == nullptr) {
    Kovan_Physics_PoolLog_Loss(kKovanPoolBodies);
    return -1;
  }
  const uint8_t slot = block->freeSlots[--block->freeCount];
  block->inUse = static_cast<uint8_t>(block->inUse | (1u << slot));
  ++g_xPool.count;
  return block->firstHandle + slot;
}

int32_t CreateInList(Kovan_Physics_RigidBody** head, uint32_t kindFlag) {
  const int32_t handle = TakeHandle();
  if (handle < 0) return -1;
  Kovan_Physics_RigidBody* body = Kovan_Physics_GetBody(handle);
  body->Init(handle);
  Kovan_Physics_LinkBody(head, body);
  body->Set(kindFlag, true);
  return handle;
}

void FreeBlockBodies(BodyBlock* block) {
  for (int32_t slot = 0; slot < kKovanBodiesPerBlock; ++slot) {
    Kovan_Physics_RigidBody& body = block->bodies[slot];
    Kovan_Physics_FreeContactClusters(&body.m_pClusters);
    body.FreeShapeData();
  }
}

}  // namespace

void Kovan_Physics_InitBodyLists() { Kovan_Physics_GetBodyLists() = {}; }

void Kovan_Physics_LinkBody(Kovan_Physics_RigidBody** head, Kovan_Physics_RigidBody* body) {
  body->m_pNext = *head;
  if (*head != nullptr) (*head)->m_ppPrevLink = &body->m_pNext;
  body->m_ppPrevLink = head;
  *head = body;
}

void Kovan_Physics_UnlinkBody(Kovan_Physics_RigidBody* body) {
  if (body->m_ppPrevLink == nullptr) return;
  *body->m_ppPrevLink = body->m_pNext;
  if (body->m_pNext != nullptr) body->m_pNext->m_ppPrevLink = body->m_ppPrevLink;
  body->m_pNext = nullptr;
  body->m_ppPrevLink = nullptr;
}

int32_t Kovan_Physics_CreateBody() { return CreateInList(&Kovan_Physics_GetBodyLists().dynamic, 0); }

int32_t Kovan_Physics_CreateStaticBody() {
  const int32_t handle = CreateInList(&Kovan_Physics_GetBodyLists().statics, Kovan_Physics_BodyFlag::kStatic);
  if (handle >= 0) Kovan_Physics_MarkStaticChanged();
  return handle;
}

int32_t Kovan_Physics_CreateKinematicBody() {
  return CreateInList(&Kovan_Physics_GetBodyLists().kinematic, Kovan_Physics_BodyFlag::kKinematic);
}

Kovan_Physics_RigidBody* Kovan_Physics_GetBody(int32_t handle) {
  if (handle < 0 || handle >= kKovanMostBodies) return nullptr;
  if (handle == g_xPool.cachedHandle) return g_xPool.cachedBody;
  BodyBlock* block = g_xPool.byIndex[handle / kKovanBodiesPerBlock];
  const int32_t slot = handle % kKovanBodiesPerBlock;
  if (block == nullptr || (block->inUse & (1u << slot)) == 0) return nullptr;
  g_xPool.cachedHandle = handle;
  g_xPool.cachedBody = &block->bodies[slot];
  return g_xPool.cachedBody;
}

void Kovan_Physics_DestroyBody(int32_t handle) {
  Kovan_Physics_RigidBody* body = Kovan_Physics_GetBody(handle);
  if (body == nullptr) return;
  Kovan_Physics_UnlinkBody(body);
  if (body->Has(Kovan_Physics_BodyFlag::kCarrier)) {
    body->StopBeingCarrier();
  } else {
    body->ReleaseCarrierFrame();
  }
  Kovan_Physics_RemoveContactsOf(body);
  Kovan_Physics_FreeContactClusters(&body->m_pClusters);
  body->FreeShapeData();
  if (body->IsStatic()) Kovan_Physics_MarkStaticChanged();
  if (g_xPool.cachedHandle == handle) {
    g_xPool.cachedHandle = -1;
    g_xPool.cachedBody = nullptr;
  }
  BodyBlock* block = g_xPool.byIndex[handle / kKovanBodiesPerBlock];
  const uint8_t slot = static_cast<uint8_t>(handle % kKovanBodiesPerBlock);
  block->inUse = static_cast<uint8_t>(block->inUse & ~(1u << slot));
  block->freeSlots[block->freeCount++] = slot;
  --g_xPool.count;
}

void Kovan_Physics_ReleaseBodies() {
  while (g_xPool.chain != nullptr) {
    BodyBlock* next = g_xPool.chain->next;
    FreeBlockBodies(g_xPool.chain);
    g_xPool.byIndex[g_xPool.chain->firstHandle / kKovanBodiesPerBlock] = nullptr;
    delete g_xPool.chain;
    g_xPool.chain = next;
  }
  g_xPool.count = 0;
  g_xPool.cachedHandle = -1;
  g_xPool.cachedBody = nullptr;
  Kovan_Physics_InitBodyLists();
  Kovan_Physics_ReleaseContactRecordStorage();
}

void Kovan_Physics_ClearAllContacts() {
  for (BodyBlock* block = g_xPool.chain; block != nullptr; block = block->next) {
    for (int32_t slot = 0; slot < kKovanBodiesPerBlock; ++slot) {
      if (block->inUse & (1u << slot)) block->bodies[slot].ClearContacts();
    }
  }
}

int32_t Kovan_Physics_GetBodyCount() { return g_xPool.count; }
