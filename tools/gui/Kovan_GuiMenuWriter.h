#pragma once
// Writers of the menu file chunks: "UIMP" pages with every object class the menus read
// (page, text, image and movie elements, button, check box, group, slider, text box,
// numeric field, progress bar, list box and its entry, animating image) at every layer version, with every
// embedded record (condition sets, bindings, commands, state properties of the ten
// value types, animation instances, event action tables, command lists); "UIAN"
// animation templates of versions 0 to 5 with header versions 0 and 1; "UITP" text
// tables to load; "UIAU" the GUI sound set.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/fonts/Kovan_FontBuilder.h"

struct Kovan_GuiCommandDesc {
  uint32_t m_uVersion = 0;
  std::string m_sCommand;
  std::string m_sArgument;
};

struct Kovan_GuiConditionDesc {
  uint32_t m_uVersion = 1;
  uint32_t m_uBindingVersion = 0;
  std::string m_sVariable;
  Kovan_GuiCommandDesc m_xCommand;  // version >= 1
  std::string m_sLiteral;
  uint32_t m_uComparison = 1;
};

struct Kovan_GuiConditionSetDesc {
  uint32_t m_uVersion = 1;
  uint32_t m_uMode = 0;
  std::vector<Kovan_GuiConditionDesc> m_axConditions;
};

struct Kovan_GuiPropertyDesc {
  uint32_t m_uVersion = 3;
  Kovan_GuiConditionSetDesc m_xCondition;  // version >= 1
  uint32_t m_uStateMask = 0x43F;
  uint32_t m_uTarget = 2;
  uint32_t m_uValueType = 4;
  float m_afValues[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  uint32_t m_auWords[2] = {0, 0};
  std::u16string m_sText;  // types 6 and 7
  std::string m_sTexture;  // type 9
};

struct Kovan_GuiAnimInstanceDesc {
  uint32_t m_uVersion = 4;
  std::string m_sTemplate;
  Kovan_GuiConditionSetDesc m_xCondition;  // version >= 2
  bool m_bStartAtBeginning = true;
  float m_fRate = 1.0f;
  float m_fStartDelay = 0.0f;  // version >= 3
  bool m_bInitialiseAtEnd = false;  // version >= 4
};

struct Kovan_GuiEventActionDesc {
  uint32_t m_uEvent = 0;
  uint32_t m_uActions = 0;
  uint32_t m_uSound = 0;
  uint32_t m_uMusic = 0;
};

struct Kovan_GuiEventTableDesc {
  uint32_t m_uVersion = 2;
  std::vector<Kovan_GuiEventActionDesc> m_axEntries;
};

struct Kovan_GuiCommandEntryDesc {
  uint32_t m_uStateMask = 16;
  uint32_t m_uFlags = 0;
  Kovan_GuiCommandDesc m_xCommand;
};

struct Kovan_GuiObjectDesc {
  uint32_t m_uRecordVersion = 0;
  uint32_t m_uType = 1;
  // The object layer.
  uint32_t m_uLayerVersion = 21;
  std::string m_sName;
  float m_afColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float m_afRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // left, top, right, bottom (v < 20: left, top only)
  uint32_t m_uId = 0;
  uint32_t m_uFlags = 0;
  std::vector<std::pair<int32_t, uint32_t>> m_axValueTests;  // v = 0 writes the first (or 0, 0)
  uint32_t m_uBlendMode = 1;
  Kovan_GuiConditionSetDesc m_xCondition;  // v >= 10; 5..9 the first condition (or an empty one)
  std::vector<Kovan_GuiPropertyDesc> m_axProperties;
  std::vector<Kovan_GuiAnimInstanceDesc> m_axAnimations;
  uint32_t m_uLegacyAnchorBits = 0;  // v = 14
  uint32_t m_auAnchors[2] = {0, 0};
  float m_afPivot[2] = {0.0f, 0.0f};
  uint32_t m_uScaleFlags = 0;
  bool m_bHasActions = false;  // v >= 21
  Kovan_GuiEventTableDesc m_xActions;
  // Element base layer.
  uint32_t m_uElementVersion = 4;
  float m_afSize[2] = {0.0f, 0.0f};  // element versions 0..3 and pages before 8
  uint32_t m_uScaleMode = 0;  // element versions 1 and 2
  // Widget base layer.
  uint32_t m_uWidgetVersion = 3;
  uint32_t m_auLinks[4] = {0, 0, 0, 0};  // left, right, up, down
  Kovan_GuiCommandDesc m_xFocusCommand, m_xUnfocusCommand;
  bool m_bSelectable = true;
  bool m_bAlwaysSelectable = false;
  // Text element.
  std::u16string m_sText;
  uint32_t m_uTextTable = 0x33155F;
  uint32_t m_uKey = 0;
  std::string m_sFont;
  uint32_t m_uTextFlags = 0x80;
  float m_fTextSize = 1.0f;
  float m_fMarquee = 0.0f;
  float m_fLineSpacing = 1.0f;
  float m_afTextOffset[2] = {0.0f, 0.0f};
  bool m_bHasReveal = false;  // record version >= 11
  Kovan_TextEffectDesc m_xReveal;
  // Image (versions 0..3) and movie element.
  float m_afTexCoords[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // u left, v top, u right, v bottom
  uint32_t m_uTextureHash = 0;
  std::string m_sTexture;
  uint32_t m_uTileHash = 0;  // image version >= 1
  float m_fRotation = 0.0f;  // image version >= 2
  std::string m_sMovie;
  uint32_t m_uSoundTrack = 0;
  bool m_bWithSound = true;
  bool m_bLooping = false;
  // Slider (2003), numeric field (2009) and progress bar (2008); m_sVariable binds them.
  uint32_t m_uPathId = 0;
  uint32_t m_uSteps = 0;  // slider version 3; versions 1 and 2 write 1 / steps as the step size
  uint32_t m_uSoundEvent = 0;
  uint32_t m_uSliderFlags = 0;
  float m_afRange[2] = {0.0f, 1.0f};  // min, max (a progress bar record holds max first)
  float m_fStep = 0.0f;
  float m_afFlashColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float m_fFlashTime = 0.1f;
  bool m_bInteger = false;
  uint32_t m_uDecimals = 3;
  uint32_t m_auNumericIds[3] = {0, 0, 0};  // decrease arrow, increase arrow, text
  float m_afRepeat[2] = {0.5f, 0.2f};      // numeric version >= 2
  uint32_t m_uNumericFlags = 0;            // numeric version >= 3
  uint32_t m_auFills[4][3] = {};           // progress bar: image id, direction, option
  // Path (1003): its points (x, y pairs, design units relative to the element); version 0
  // writes them as the old three-component curve.
  std::vector<float> m_afPathPoints;
  // Status text (1005): m_sFont, m_fTextSize, m_uTextFlags and m_sVariable as named,
  // then its conditions.
  struct StatusCondition {
    uint32_t m_uComparison = 0;
    int32_t m_iThreshold = 0;
    uint32_t m_uTable = 0x33155F;  // version >= 1
    uint32_t m_uKey = 0;
    float m_afColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  };
  std::vector<StatusCondition> m_axStatusConditions;
  // Animation element (1004): the model and its camera.
  struct ModelSetup {
    uint32_t m_uHierarchy = 0;
    uint32_t m_uAnimation = 0, m_uAnimationFlags = 1;  // versions >= 1, or a hierarchy is named
    float m_fFieldOfView = 0.654f, m_fZoom = 1.0f;
    float m_afCameraPosition[3] = {0.0f, 0.0f, -1.0f};
    float m_afModelAngles[3] = {0.0f, 0.0f, 0.0f};
    float m_afModelPosition[3] = {0.0f, 0.0f, 0.0f};  // version >= 5, with the camera angles
    float m_afCameraAngles[3] = {0.0f, 0.0f, 0.0f};
    float m_afSpin[3] = {0.0f, 0.0f, 0.0f};  // version >= 2
    bool m_bVerticalFieldOfView = false;     // version >= 4, with the square aspect
    bool m_bSquareAspect = false;
  };
  ModelSetup m_xModel;
  // Text list box (2005): m_uRowCapacity, m_uVisibleRows, m_sFont, m_fTextSize,
  // m_uTextFlags, m_axCommands (activation) and m_sSelectionSource as named, and:
  Kovan_GuiCommandDesc m_xLineCommand;  // version >= 3
  // Text box (2004); m_sVariable binds it.
  uint32_t m_uTextChildId = 0;
  uint32_t m_uCapacity = 0;   // version >= 1
  bool m_bPassword = false;   // version >= 3
  bool m_bKeepEmpty = false;  // version >= 4
  // List box (2010, 2012 a carousel): m_axCommands are its activation commands; its row
  // template (a list box entry, 2011) is the first of m_axRowTemplate.
  uint32_t m_uRowCapacity = 1;
  uint32_t m_uVisibleRows = 1;
  std::vector<Kovan_GuiObjectDesc> m_axRowTemplate;
  struct Column {
    uint32_t m_uId = 0;
    Kovan_GuiCommandDesc m_xValue, m_xVisibility;
  };
  std::vector<Column> m_axColumns;  // one per template child, in its order
  uint32_t m_uListFlags = 0;        // versions 3..11 write bit 0x1 as a byte
  float m_afDirection[2] = {0.0f, 1.0f};
  std::string m_sSelectionSource, m_sSelectionTarget;
  // Both lists: the ids of the up arrow, the down arrow and the scroll bar among the
  // list's descendants (list box versions >= 5; text list box >= 4, its bar >= 9).
  uint32_t m_auListControls[3] = {0, 0, 0};
  // Animating image (2007): its children are the image elements that carry the textures.
  struct FlipFrame {
    uint32_t m_uTextureHash = 0;
    std::string m_sTexture;
    float m_afRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};       // x, y, width, height
    float m_afTexCoords[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // u left, v top, u right, v bottom
  };
  struct FlipSequence {
    float m_fRate = 10.0f;
    uint16_t m_uCapacity = 0;
    std::vector<uint32_t> m_auFrames;  // written whole, even past the capacity
  };
  std::vector<FlipFrame> m_axFlipFrames;
  std::vector<FlipSequence> m_axFlipSequences;
  // Button.
  uint32_t m_uTarget = 0;
  uint32_t m_uButtonFlags = 1;
  uint32_t m_uCommandListVersion = 1;
  std::vector<Kovan_GuiCommandEntryDesc> m_axCommands;  // record version 1: the first command
  float m_fAppearDelay = 0.0f;
  float m_fAutoPress = 0.0f;
  // Check box.
  std::string m_sVariable;
  uint32_t m_uCheckFlags = 0;
  // Group.
  uint32_t m_uGroupValue = 0;
  // Page.
  uint32_t m_uDefaultWidget = 0;
  Kovan_GuiCommandDesc m_axPageCommands[3];  // open, close, per frame
  uint32_t m_uPageFlags = 0x107;
  float m_afReference[2] = {0.0f, 0.0f};

  std::vector<Kovan_GuiObjectDesc> m_axChildren;
};

// One object record: version and type words, then the class record.
void Kovan_GuiWriter_Object(Kovan_ByteWriter& out, const Kovan_GuiObjectDesc& object);
// A "UIMP" chunk of the page (its type should be 1).
void Kovan_GuiWriter_AddPage(Kovan_ChunkWriter& chunks, const Kovan_GuiObjectDesc& page, int32_t headerVersion = 0);

struct Kovan_GuiAnimTemplateDesc {
  std::string m_sName;
  uint32_t m_uVersion = 5;
  uint32_t m_uStateMask = 0x2;
  uint32_t m_uTarget = 15;
  uint32_t m_uValueType = 1;
  std::vector<float> m_afTimes;
  std::vector<std::vector<float>> m_axValues;  // one value per key, as many floats as the type needs
  float m_fLength = 1.0f;
  uint32_t m_uFlags = 0x2;
  uint32_t m_uBindingVersion = 0;
  std::string m_sVariable;  // version >= 2
  bool m_bUseGuiClock = false;
  bool m_bSmooth = false;  // version >= 3
  float m_fSmoothingTime = 0.0f;
  uint32_t m_uEasing = 0;  // version >= 4
  Kovan_GuiEventTableDesc m_xActions;  // version >= 5
  bool m_bLegacyRules = true;
};

// A "UIAN" chunk; header version 1 adds an empty folder tree.
void Kovan_GuiWriter_AddTemplates(Kovan_ChunkWriter& chunks, const std::vector<Kovan_GuiAnimTemplateDesc>& templates,
                                  int32_t headerVersion = 0);
void Kovan_GuiWriter_AddTextTable(Kovan_ChunkWriter& chunks, const std::string& name, uint32_t hash);
void Kovan_GuiWriter_AddSounds(Kovan_ChunkWriter& chunks, const std::vector<uint32_t>& soundHashes);
