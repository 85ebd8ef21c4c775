/*
 * Keeps a linked list of frames, each holding its carrier's pose from the last two updates, so
 * that Carry and TurnRows can move points and rows by the difference. Creation links a frame at
 * the head, and the update walk refreshes frames or frees them. Both readers use whatever pose
 * pair the last update left.
 */
#include "engine/physics/dynamics/Kovan_Physics_CarrierFrame.h"

#include <new>

#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"

namespace {
Kovan_Physics_CarrierFrame* g_pFrames = nullptr;
}

void Kovan_Physics_CarrierFrame::Update() {
  m_xPreviousCentre = m_xCentre;
  m_xCentre = m_pCarrier->m_xCentre;
  // The inverse must be taken from the old rows, before the next line overwrites them with the
  // carrier's new ones.
  Kovan_Physics_Basis::Transpose(m_axOrientation, m_axInverseOrientation);
  Kovan_Physics_Basis::Copy(m_pCarrier->m_axOrientation, m_axOrientation);
}

// Rows map body space to world space as row vectors: world = local x rows. The carrier's
// motion takes a world point into the old carrier space (x inverse rows) and back out
// with the new rows.
Kovan_Vector4 Kovan_Physics_CarrierFrame::Carry(const Kovan_Vector4& point) const {
  const Kovan_Vector4 local = (point - m_xPreviousCentre).RotateByRows(m_axInverseOrientation);
  return local.RotateByRows(m_axOrientation) + m_xCentre;
}

void Kovan_Physics_CarrierFrame::TurnRows(Kovan_Physics_Rows& rows) const {
  for (int i = 0; i < 3; ++i)
    rows[i] = rows[i].RotateByRows(m_axInverseOrientation).RotateByRows(m_axOrientation);
}

Kovan_Physics_CarrierFrame* Kovan_Physics_CreateCarrierFrame(Kovan_Physics_RigidBody* carrier) {
  Kovan_Physics_CarrierFrame* frame = new (std::nothrow) Kovan_Physics_CarrierFrame();
  if (frame == nullptr) return nullptr;
  Kovan_Physics_Basis::Copy(carrier->m_axOrientation, frame->m_axOrientation);
  Kovan_Physics_Basis::Transpose(carrier->m_axOrientation, frame->m_axInverseOrientation);
  frame->m_xCentre = carrier->m_xCentre;
  // With equal centres and an inverse of the same rows, Carry returns its point unmoved until the
  // first Update.
  frame->m_xPreviousCentre = carrier->m_xCentre;
  frame->m_pCarrier = carrier;
  frame->m_iAttachments = 0;
  frame->m_pNext = g_pFrames;
  g_pFrames = frame;
  return frame;
}

void Kovan_Physics_UpdateCarrierFrames() {
  Kovan_Physics_CarrierFrame** link = &g_pFrames;
  while (*link != nullptr) {
    Kovan_Physics_CarrierFrame* frame = *link;
    if (frame->m_pCarrier != nullptr) {
      frame->Update();
    } else if (frame->m_iAttachments == 0) {
      *link = frame->m_pNext;
      delete frame;
      // The link already leads to the following frame, so advancing it here would skip one.
      continue;
    }
    link = &frame->m_pNext;
  }
}

void Kovan_Physics_FreeCarrierFrames() {
  while (g_pFrames != nullptr) {
    Kovan_Physics_CarrierFrame* next = g_pFrames->m_pNext;
    delete g_pFrames;
    g_pFrames = next;
  }
}
