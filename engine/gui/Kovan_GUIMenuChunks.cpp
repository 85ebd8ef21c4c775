/*
 * Turns the chunks of a data file into menu pages, text tables, animation templates and GUI
 * sounds. Installing the loaders ties four tags to four functions, each of which checks the
 * chunk's version, opens a stream on the file and reads through a context that records where and
 * why a read failed. Template chunks have to come before the pages that use them, since an
 * animation instance looks its template up by name while it is read. A type table and a factory
 * turn the type numbers of records into names, version limits and new objects.
 */
#include "engine/gui/Kovan_GUIMenuChunks.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/Kovan_File.h"
#include "engine/gui/Kovan_GUIMenuAnimImage.h"
#include "engine/gui/Kovan_GUIMenuAnimation.h"
#include "engine/gui/Kovan_GUIMenuElement.h"
#include "engine/gui/Kovan_GUIMenuImage.h"
#include "engine/gui/Kovan_GUIMenuModelElement.h"
#include "engine/gui/Kovan_GUIMenuLog.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuPage.h"
#include "engine/gui/Kovan_GUIMenuListBox.h"
#include "engine/gui/Kovan_GUIMenuPath.h"
#include "engine/gui/Kovan_GUIMenuStatusText.h"
#include "engine/gui/Kovan_GUIMenuTextBox.h"
#include "engine/gui/Kovan_GUIMenuTextListBox.h"
#include "engine/gui/Kovan_GUIMenuValueWidgets.h"
#include "engine/gui/Kovan_GUIMenuWidget.h"

namespace {

constexpr size_t kTemplateNameSize = 256;
constexpr uint32_t kTemplateMinBytes = 32;
constexpr size_t kTextTableNameSize = 200;

struct TypeRow {
  uint32_t type;
  const char* name;
  int32_t maximum;
};

// The last column is the highest record version accepted, so a 0 admits version 0 but not 1. A
// type that can be created needs a row here and a case in Kovan_GUIMenu_NewObject; without the row
// its version goes unchecked.
constexpr TypeRow kTypes[] = {
    {1, "KOVAN_GUIMENU_TYPEID_MENUPAGE", 11},
    {1001, "KOVAN_GUIMENU_TYPEID_ELEMENT_IMAGE", 3},
    {1002, "KOVAN_GUIMENU_TYPEID_ELEMENT_TEXT", 11},
    {1003, "KOVAN_GUIMENU_TYPEID_ELEMENT_PATH", 1},
    {1004, "KOVAN_GUIMENU_TYPEID_ELEMENT_ANIMATION", 5},
    {1005, "KOVAN_GUIMENU_TYPEID_ELEMENT_STATUSTEXT", 3},
    {1006, "KOVAN_GUIMENU_TYPEID_ELEMENT_FMV", 0},
    {2001, "KOVAN_GUIMENU_TYPEID_WIDGET_BUTTON", 3},
    {2002, "KOVAN_GUIMENU_TYPEID_WIDGET_CHECKBOX", 2},
    {2003, "KOVAN_GUIMENU_TYPEID_WIDGET_SLIDER", 3},
    {2004, "KOVAN_GUIMENU_TYPEID_WIDGET_TEXTBOX", 4},
    {2005, "KOVAN_GUIMENU_TYPEID_WIDGET_TEXTLISTBOX", 10},
    {2006, "KOVAN_GUIMENU_TYPEID_WIDGET_GROUP", 1},
    {2007, "KOVAN_GUIMENU_TYPEID_WIDGET_ANIMATINGIMAGE", 0},
    {2008, "KOVAN_GUIMENU_TYPEID_WIDGET_PROGRESSBAR", 1},
    {2009, "KOVAN_GUIMENU_TYPEID_WIDGET_NUMERIC", 4},
    {2010, "KOVAN_GUIMENU_TYPEID_WIDGET_LISTBOX", kKovanGuiAnyVersion},
    {2011, "KOVAN_GUIMENU_TYPEID_WIDGET_LISTBOXENTRY", kKovanGuiAnyVersion},
    {2012, "unknown", kKovanGuiAnyVersion},
    {10001, "KOVAN_GUIMENU_CHUNK_TYPE_ROOT", 21},
    {10002, "KOVAN_GUIMENU_CHUNK_TYPE_ELEMENT_BASE", 4},
    {10003, "KOVAN_GUIMENU_CHUNK_TYPE_WIDGET_BASE", 3},
};

const TypeRow* FindType(uint32_t type) {
  for (const TypeRow& row : kTypes) {
    if (row.type == type) return &row;
  }
  return nullptr;
}

// Puts the first character in the lowest byte, the order in which a little-endian read of the four
// bytes gives them: "UIMP" becomes 0x504D4955. The text needs at least four characters, and plain
// ASCII ones, as a negative char would spill into the higher bytes.
uint32_t Tag(const char* text) {
  return static_cast<uint32_t>(text[0]) | static_cast<uint32_t>(text[1]) << 8 | static_cast<uint32_t>(text[2]) << 16 |
         static_cast<uint32_t>(text[3]) << 24;
}

void ReportPageFailure(const Kovan_GUIMenu_ReadContext& context) {
  // A negative index means the data did not come from a file, so there is no name to look up.
  const char* file = context.m_iFileIndex >= 0 ? Kovan_File_GetName(context.m_iFileIndex) : nullptr;
  char line[512];
  std::snprintf(line, sizeof line, "menu page stopped in \"%s\": object \"%s\" at offset %lld: %s",
                file != nullptr ? file : "(stream)", context.m_sObject.c_str(),
                static_cast<long long>(context.m_iOffset), context.m_sWhat.c_str());
  Kovan_GUIMenu_Log(line);
}

// A chunk of animation templates refused from the one that failed on: its file, where and why.
void ReportTemplateFailure(const Kovan_GUIMenu_ReadContext& context, uint32_t index) {
  const char* file = context.m_iFileIndex >= 0 ? Kovan_File_GetName(context.m_iFileIndex) : nullptr;
  char line[512];
  std::snprintf(line, sizeof line, "menu animation templates refused in \"%s\" from template %u at offset %lld: %s",
                file != nullptr ? file : "(stream)", index, static_cast<long long>(context.m_iOffset),
                context.m_sWhat.c_str());
  Kovan_GUIMenu_Log(line);
}

// The folder tree of header version 1, read and dropped.
bool SkipFolderNode(Kovan_GUIMenu_ReadContext& context) {
  Kovan_Stream& stream = context.m_xStream;
  uint32_t version = 0, children = 0, items = 0;
  stream.ReadUInt32(version);
  if (!context.Check("folder node")) return false;
  if (version != 0) return context.Fail("folder node version");
  std::string name;
  if (!Kovan_GUIMenu_ReadString(context, &name)) return false;
  stream.ReadUInt32(children).ReadUInt32(items);
  // An item is one word. A child needs at least 16 bytes: its version, its two counts and four
  // bytes for the name. Both counts are checked before anything is skipped or any child is read.
  if (!context.Holds(items, 4, "folder items") || !context.Holds(children, 16, "folder children")) return false;
  // The tree is read by recursion, so its depth must be bounded or a damaged file could exhaust
  // the stack.
  if (context.m_iDepth >= Kovan_GUIMenu_ReadContext::kMaxDepth) return context.Fail("folder nesting too deep");
  stream.SkipBytes(4 * static_cast<size_t>(items));
  ++context.m_iDepth;
  bool ok = true;
  // The loop ends at the first child that fails, but by its condition and not by a return, so the
  // depth raised above is lowered again on either outcome.
  for (uint32_t i = 0; i < children && ok; ++i) ok = SkipFolderNode(context);
  --context.m_iDepth;
  return ok && context.Check("folder node");
}

// One template, its padded name and its record, registered when whole.
bool ReadTemplate(Kovan_GUIMenu_ReadContext& context) {
  std::string name;
  if (!Kovan_GUIMenu_ReadPadded(context, kTemplateNameSize, &name)) return false;
  auto animTemplate = std::make_unique<Kovan_GUIMenu_AnimTemplate>();
  // The same case-blind hash an animation instance uses for its lookup; the two must stay alike or
  // no instance would find its template.
  animTemplate->m_uNameHash = Kovan_Hash_NameNoCase(name.c_str());
  if (!animTemplate->Read(context)) return false;
  // The result is ignored on purpose of the format: a repeated name leaves the first template in
  // place, yet the record was read whole and the stream stands at the next one.
  Kovan_GUIMenu_RegisterTemplate(animTemplate.release());
  return true;
}

}  // namespace

const char* Kovan_GUIMenu_TypeName(uint32_t type) {
  const TypeRow* row = FindType(type);
  return row != nullptr ? row->name : "unknown";
}

// An unlisted type has no limit of its own and gets the any-version value.
int32_t Kovan_GUIMenu_MaxRecordVersion(uint32_t type) {
  const TypeRow* row = FindType(type);
  return row != nullptr ? row->maximum : kKovanGuiAnyVersion;
}

bool Kovan_GUIMenu_IsVersionSupported(int32_t version, uint32_t type) {
  return version <= Kovan_GUIMenu_MaxRecordVersion(type);
}

// The caller owns the new object, which is still empty until its Read is called. An unknown type
// gives null. The list box and the carousel are one class, told apart by the type handed to the
// constructor.
Kovan_GUIMenu_Object* Kovan_GUIMenu_NewObject(uint32_t type) {
  switch (type) {
    case kKovanGuiTypePage: return new Kovan_GUIMenu_MenuPage();
    case kKovanGuiTypeImage: return new Kovan_GUIMenu_Element_Image();
    case kKovanGuiTypeText: return new Kovan_GUIMenu_Element_Text();
    case kKovanGuiTypeMovie: return new Kovan_GUIMenu_Element_FMV();
    case kKovanGuiTypePath: return new Kovan_GUIMenu_Element_Path();
    case kKovanGuiTypeStatusText: return new Kovan_GUIMenu_Element_StatusText();
    case kKovanGuiTypeAnimation: return new Kovan_GUIMenu_Element_Animation();
    case kKovanGuiTypeButton: return new Kovan_GUIMenu_Widget_Button();
    case kKovanGuiTypeCheckBox: return new Kovan_GUIMenu_Widget_CheckBox();
    case kKovanGuiTypeGroup: return new Kovan_GUIMenu_Widget_Group();
    case kKovanGuiTypeSlider: return new Kovan_GUIMenu_Widget_Slider();
    case kKovanGuiTypeListBox: return new Kovan_GUIMenu_Widget_ListBox(kKovanGuiTypeListBox);
    case kKovanGuiTypeListBoxEntry: return new Kovan_GUIMenu_Widget_ListBoxEntry();
    case kKovanGuiTypeCarousel: return new Kovan_GUIMenu_Widget_ListBox(kKovanGuiTypeCarousel);
    case kKovanGuiTypeTextBox: return new Kovan_GUIMenu_Widget_TextBox();
    case kKovanGuiTypeTextListBox: return new Kovan_GUIMenu_Widget_TextListBox();
    case kKovanGuiTypeAnimImage: return new Kovan_GUIMenu_Widget_AnimImage();
    case kKovanGuiTypeProgressBar: return new Kovan_GUIMenu_Widget_ProgressBar();
    case kKovanGuiTypeNumeric: return new Kovan_GUIMenu_Widget_Numeric();
    default: return nullptr;
  }
}

bool Kovan_GUIMenu_ReadPage(Kovan_GUIMenu_ReadContext& context) {
  uint32_t version = 0, type = 0;
  context.m_xStream.ReadUInt32(version).ReadUInt32(type);
  // A record of another type is refused without a log line; only a page that fails while being
  // read is reported.
  if (!context.Check("page record") || type != kKovanGuiTypePage) return false;
  auto* page = new Kovan_GUIMenu_MenuPage();
  if (!page->Read(context, nullptr, static_cast<int32_t>(version))) {
    ReportPageFailure(context);
    delete page;
    return false;
  }
  // A page the registry does not take still counts as read, so the chunk succeeds, but its
  // rectangle is not set.
  if (!Kovan_GUIMenu_RegisterPage(page)) return true;
  page->SetRect(page->GetDesignRect());
  return true;
}

bool Kovan_GUIMenu_LoadPageChunk(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  if (header.Version() != 0) return false;
  Kovan_FileInputStream stream(fileIndex);
  Kovan_GUIMenu_ReadContext context{stream, fileIndex};
  return Kovan_GUIMenu_ReadPage(context);
}

bool Kovan_GUIMenu_LoadTextTableChunk(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  if (header.Version() != 0) return false;
  Kovan_FileInputStream stream(fileIndex);
  Kovan_GUIMenu_ReadContext context{stream, fileIndex};
  std::string name;
  uint32_t hash = 0;
  if (!Kovan_GUIMenu_ReadPadded(context, kTextTableNameSize, &name)) return false;
  stream.ReadUInt32(hash);
  if (!context.Check("text table")) return false;
  // The chunk carries just a name and a hash; the table itself is loaded by this call, whose
  // result becomes the chunk's.
  return Kovan_GUIMenu_LoadTextTable(name.c_str(), hash, -1);
}

bool Kovan_GUIMenu_LoadAnimTemplateChunk(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  if (header.Version() < 0 || header.Version() > 1) return false;
  Kovan_FileInputStream stream(fileIndex);
  Kovan_GUIMenu_ReadContext context{stream, fileIndex};
  uint32_t count = 0;
  stream.ReadUInt32(count);
  // The smallest template a chunk can hold is 32 bytes (a one-word name, version, mask,
  // target, value type, no keys, length and flags); a count beyond that cannot be whole.
  if (!context.Holds(count, kTemplateMinBytes, "template count")) {
    ReportTemplateFailure(context, 0);
    return false;
  }
  // Templates are registered one by one, so those before a failing one stay usable and only the
  // rest of the chunk is lost. The index reported counts from 0.
  for (uint32_t i = 0; i < count; ++i) {
    if (!ReadTemplate(context)) {
      ReportTemplateFailure(context, i);
      return false;
    }
  }
  // Version 0 ends after the templates; version 1 adds a folder tree, which is read only to check
  // it.
  if (header.Version() == 0 || SkipFolderNode(context)) return true;
  // An index equal to the count points past the last template and so marks a failure in the folder
  // tree. The templates are registered by then, even though the chunk is reported as failed.
  ReportTemplateFailure(context, count);
  return false;
}

bool Kovan_GUIMenu_LoadSoundsChunk(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  if (header.Version() != 0) return false;
  Kovan_FileInputStream stream(fileIndex);
  Kovan_GUIMenu_ReadContext context{stream, fileIndex};
  uint32_t count = 0;
  stream.ReadUInt32(count);
  if (!context.Holds(count, 4, "sound count")) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t hash = 0;
    stream.ReadUInt32(hash);
    // Hashes beyond the last slot are read and dropped: of eight, the first six are kept. A chunk
    // with fewer leaves the remaining slots as they were.
    if (static_cast<int32_t>(i) < kKovanGuiSoundSlots) Kovan_GUIMenu_SetGuiSound(static_cast<int32_t>(i), hash);
  }
  // The set is taken, but the loader reports failure in every case.
  return false;
}

// Has to run before the files are read, as a chunk finds its loader through this table.
void Kovan_GUIMenu_InstallChunkLoaders() {
  Kovan_ChunkTypeTable_Install(Tag("UIMP"), Kovan_GUIMenu_LoadPageChunk);
  Kovan_ChunkTypeTable_Install(Tag("UITP"), Kovan_GUIMenu_LoadTextTableChunk);
  Kovan_ChunkTypeTable_Install(Tag("UIAN"), Kovan_GUIMenu_LoadAnimTemplateChunk);
  Kovan_ChunkTypeTable_Install(Tag("UIAU"), Kovan_GUIMenu_LoadSoundsChunk);
}

// Installs null for each tag. The list must name the same tags as the function above, or a loader
// would stay in the table.
void Kovan_GUIMenu_RemoveChunkLoaders() {
  for (const char* tag : {"UIMP", "UITP", "UIAN", "UIAU"}) Kovan_ChunkTypeTable_Install(Tag(tag), nullptr);
}
