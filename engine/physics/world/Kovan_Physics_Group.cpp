/*
 * Keeps the step's groups in a linked list whose groups and nodes all come from the step pool.
 * Nothing is freed one by one: clearing only forgets the list head, which has to happen whenever
 * the pool is emptied, or the head would point at memory given out again. Adding puts a node at
 * the front of a list, merging joins at the end, and when the pool is out the addition is dropped
 * without an error.
 */
#include "engine/physics/world/Kovan_Physics_Group.h"

#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/world/Kovan_Physics_StepPool.h"

namespace {

Kovan_Physics_Group* g_pGroups = nullptr;

template <typename Node>
Node* LastNode(Node* head) {
  while (head != nullptr && head->next != nullptr) head = head->next;
  return head;
}

template <typename Node>
void Append(Node** head, Node* tail) {
  Node* last = LastNode(*head);
  if (last == nullptr) {
    *head = tail;
  } else {
    last->next = tail;
  }
}

}  // namespace

Kovan_Physics_Group* Kovan_Physics_Group::Create() {
  // The 3 matches the group's three pointers, as the 2 in the node allocations matches theirs, so
  // a field added to either struct must be counted in its call.
  Kovan_Physics_Group* group = static_cast<Kovan_Physics_Group*>(Kovan_Physics_StepPool_Alloc(3));
  if (group == nullptr) return nullptr;
  *group = {nullptr, nullptr, g_pGroups};
  g_pGroups = group;
  return group;
}

void Kovan_Physics_Group::AddBody(Kovan_Physics_RigidBody* body) {
  body->m_pGroup = this;
  Kovan_Physics_BodyNode* node = static_cast<Kovan_Physics_BodyNode*>(Kovan_Physics_StepPool_Alloc(2));
  if (node == nullptr) return;
  *node = {body, bodies};
  bodies = node;
}

void Kovan_Physics_Group::AddContact(Kovan_Physics_Contact* contact) {
  Kovan_Physics_ContactNode* node = static_cast<Kovan_Physics_ContactNode*>(Kovan_Physics_StepPool_Alloc(2));
  if (node == nullptr) return;
  *node = {contact, contacts};
  contacts = node;
}

Kovan_Physics_ContactNode* Kovan_Physics_Group::AddContactOnce(Kovan_Physics_Contact* contact) {
  for (Kovan_Physics_ContactNode* node = contacts; node != nullptr; node = node->next) {
    if (node->contact == contact) return node;
  }
  AddContact(contact);
  // AddContact reports nothing, but it leaves the head unchanged when the pool is out, so looking
  // at the head tells whether the node was made.
  return contacts != nullptr && contacts->contact == contact ? contacts : nullptr;
}

bool Kovan_Physics_Group::HasContact(const Kovan_Physics_Contact* contact) const {
  for (const Kovan_Physics_ContactNode* node = contacts; node != nullptr; node = node->next) {
    if (node->contact == contact) return true;
  }
  return false;
}

// The other group must not be this one: joining a list to itself would tie it into a ring and then
// lose its head.
void Kovan_Physics_Group::Merge(Kovan_Physics_Group* other) {
  for (Kovan_Physics_BodyNode* node = other->bodies; node != nullptr; node = node->next)
    node->body->m_pGroup = this;
  Append(&bodies, other->bodies);
  Append(&contacts, other->contacts);
  // The other group stays in the group list, so without this its nodes would be reached through
  // both groups.
  other->bodies = nullptr;
  other->contacts = nullptr;
}

Kovan_Physics_Group* Kovan_Physics_FirstGroup() { return g_pGroups; }

void Kovan_Physics_ClearGroups() { g_pGroups = nullptr; }

void Kovan_Physics_CreateSingleGroup(Kovan_Physics_RigidBody* body) {
  Kovan_Physics_Group* group = Kovan_Physics_Group::Create();
  if (group != nullptr) group->AddBody(body);
}
