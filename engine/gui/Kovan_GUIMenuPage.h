#pragma once
// A menu page: the root of an object tree that the game opens and closes. It fades in
// and out (closed 0, opening 2048, open 8192, closing 4096), keeps the widget with the
// focus, routes messages to its widgets, handles the back input and lays itself out on
// the GUI's screen.

#include "engine/gui/Kovan_GUIMenuObject.h"

class Kovan_GUIMenu_Widget;

enum Kovan_GUIMenu_PageFlag : uint32_t {
  kKovanPageBackTarget = 0x1,
  kKovanPageRecordsBack = 0x2,
  kKovanPageCloseOnBack = 0x4,
  kKovanPageCentred = 0x8,
  kKovanPageOverlay = 0x10,
  kKovanPageFullViewport = 0x20,
  kKovanPageStretched = 0x80,
  kKovanPageHandlesBack = 0x100,
  kKovanPageLetterbox = 0x200
};

class Kovan_GUIMenu_MenuPage : public Kovan_GUIMenu_Object {
 public:
  Kovan_GUIMenu_MenuPage() : Kovan_GUIMenu_Object(kKovanGuiTypePage) {}

  void Draw(uint32_t stateMask) override;
  void Update(float seconds) override;
  void CopyFrom(const Kovan_GUIMenu_Object& other) override;
  uint32_t HandleInput(const Kovan_GUIMenu_InputState& input) override;
  bool HandleMessage(const Kovan_GUIMenu_Message& message) override;
  bool Read(Kovan_GUIMenu_ReadContext& context, Kovan_GUIMenu_Object* parent, int32_t version) override;
  bool RouteMessage(const Kovan_GUIMenu_Message& message) override;
  Kovan_GUIMenu_Point GetReferenceSize() const override { return {m_afReference[0], m_afReference[1]}; }

  bool Open(const Kovan_GUIMenu_Message& message);
  bool Close(const Kovan_GUIMenu_Message& message);
  void Layout();
  Kovan_GUIMenu_Widget* FindWidget(uint32_t id);
  Kovan_GUIMenu_Widget* FirstSelectableWidget();
  bool HasWidget(uint32_t id) { return FindWidget(id) != nullptr; }
  uint32_t GetDefaultWidget() const { return m_uDefaultWidget; }
  void SetDefaultWidget(uint32_t id);
  void SetPendingSelection(uint32_t id);
  void SetBackLink(uint32_t pageId, uint32_t widgetId) { m_uBackPage = pageId, m_uBackWidget = widgetId; }
  void GetBackLink(uint32_t* pageId, uint32_t* widgetId, bool noChain);
  void SetBackButton(Kovan_GUIMenu_Widget* widget) { m_pBackButton = widget; }
  void ClearBackButton(Kovan_GUIMenu_Widget* widget);
  float GetFocusedTime() const;
  uint32_t GetPageFlags() const { return m_uPageFlags; }
  void SetPageFlags(uint32_t flags) { m_uPageFlags = flags; }
  uint32_t GetState() const { return m_uState; }
  float GetStateTimer() const { return m_fStateTimer; }
  uint32_t GetSelectedId() const { return m_uSelectedId; }
  Kovan_GUIMenu_Widget* GetSelected() const { return m_pSelected; }
  int32_t GetLoadCount() const { return m_iLoadCount; }
  void SetLoadCount(int32_t count) { m_iLoadCount = count; }
  void SetReferenceSize(float width, float height) { m_afReference[0] = width, m_afReference[1] = height; }
  Kovan_GUIMenu_Command& OpenCommand() { return m_axCommands[0]; }

 private:
  void Select(Kovan_GUIMenu_Widget* widget);
  void SelectOnOpening();
  // Opens the back link's page (overlays are shown) and closes or hides this one.
  void GoBack();

  Kovan_GUIMenu_Widget* m_pSelected = nullptr;
  uint32_t m_uSelectedId = 0;
  uint32_t m_uDefaultWidget = 0;
  uint32_t m_uPendingSelection = 0;
  Kovan_GUIMenu_Widget* m_pBackButton = nullptr;
  uint32_t m_uBackPage = 0;
  uint32_t m_uBackWidget = 0;
  uint32_t m_uPageFlags = 0x107;
  Kovan_GUIMenu_Command m_axCommands[3];  // open, close, per frame
  float m_afReference[2] = {0.0f, 0.0f};
  uint32_t m_uState = kKovanPageClosed;
  float m_fStateTimer = 0.0f;
  float m_fFocusedTime = 0.0f;
  int32_t m_iLoadCount = 0;
};

// Opens the back link of a page the way back buttons and the back input do: an overlay
// is shown with focus, another page opened with focus and the link's widget.
void Kovan_GUIMenu_FollowBackLink(Kovan_GUIMenu_MenuPage* page);
