#pragma once
// A simulation group (island) of one step: the awake bodies that touch each other and
// their contacts, all in nodes from the step pool. Static and kinematic bodies are
// never members; their contacts may still belong to a group.

struct Kovan_Physics_RigidBody;
struct Kovan_Physics_Contact;

struct Kovan_Physics_BodyNode {
  Kovan_Physics_RigidBody* body;
  Kovan_Physics_BodyNode* next;
};

struct Kovan_Physics_ContactNode {
  Kovan_Physics_Contact* contact;
  Kovan_Physics_ContactNode* next;
};

struct Kovan_Physics_Group {
  Kovan_Physics_BodyNode* bodies;
  Kovan_Physics_ContactNode* contacts;
  Kovan_Physics_Group* next;

  // A new empty group at the head of the step's group list; null when the pool is out.
  static Kovan_Physics_Group* Create();
  // A member node at the head of the body list; the body's group link is set even when
  // the node does not fit.
  void AddBody(Kovan_Physics_RigidBody* body);
  void AddContact(Kovan_Physics_Contact* contact);
  Kovan_Physics_ContactNode* AddContactOnce(Kovan_Physics_Contact* contact);
  bool HasContact(const Kovan_Physics_Contact* contact) const;
  // Takes over the other group's bodies and contacts (appended at the end of this
  // group's lists); the other keeps empty lists and stays in the group list.
  void Merge(Kovan_Physics_Group* other);
};

// The groups of the current step, newest first; emptied with the step pool.
Kovan_Physics_Group* Kovan_Physics_FirstGroup();
void Kovan_Physics_ClearGroups();
// A group of its own for a body that found no partner.
void Kovan_Physics_CreateSingleGroup(Kovan_Physics_RigidBody* body);
