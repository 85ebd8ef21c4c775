#pragma once
// How console names are compared, hashed and kept in order. Names are wide text and
// ignore letter case: the index key is the engine's case-folding name hash of the name
// narrowed to at most 127 characters, so two names with the same hash count as the
// same name. Both record lists are kept sorted by a case-insensitive comparison.

#include <cstdint>

// Narrows the name (units above 255 become '?', at most 127 characters) and hashes it
// with Kovan_Hash_NameNoCase. A null name hashes to 0.
uint32_t Kovan_Console_HashName(const char16_t* name);
// The same key for a narrow name (at most 127 characters).
uint32_t Kovan_Console_HashNameA(const char* name);

// Links `record` into a singly linked list sorted by name: before the first record
// whose name is not smaller. Records need `name` and `next` members.
template <typename Record>
void Kovan_Console_LinkSorted(Record** head, Record* record,
                              int (*compare)(const char16_t*, const char16_t*)) {
  Record** link = head;
  while (*link != nullptr && compare((*link)->name, record->name) < 0) link = &(*link)->next;
  record->next = *link;
  *link = record;
}

// Takes `record` out of the list; false when it is not in it.
template <typename Record>
bool Kovan_Console_UnlinkFromList(Record** head, Record* record) {
  for (Record** link = head; *link != nullptr; link = &(*link)->next) {
    if (*link == record) {
      *link = record->next;
      record->next = nullptr;
      return true;
    }
  }
  return false;
}

// Hands every record that matches to `remove`, which may unlink and free it: the next
// record is taken before the call. True when any matched.
template <typename Record, typename Matches, typename Remove>
bool Kovan_Console_RemoveMatching(Record* head, Matches matches, Remove remove) {
  bool any = false;
  while (head != nullptr) {
    Record* next = head->next;
    if (matches(*head)) {
      remove(head);
      any = true;
    }
    head = next;
  }
  return any;
}

// Frees every record of the list with `free` and empties the list.
template <typename Record, typename Free>
void Kovan_Console_FreeList(Record** head, Free free) {
  while (*head != nullptr) {
    Record* next = (*head)->next;
    free(*head);
    *head = next;
  }
}
