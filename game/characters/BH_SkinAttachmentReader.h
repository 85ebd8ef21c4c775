#pragma once
// The models a character's resource hangs on its skin: the numbered "SkinAttachment"
// keys (from 01 to the first missing one) each name a set of the "Attachments" category
// holding the attached model's hierarchy (key 0x0E875596) and the skin's attach point
// ("Skin"), and optionally the animation it plays ("DefaultAnim"). An entry without its
// set or either key is skipped; an entry already attached (by its number) is not
// attached again, so building a skin twice adds nothing.

#include <cstdint>

class Kovan_Animation_HierarchyInstance;
class Kovan_PropertySet;

inline constexpr uint32_t kBHAttachmentsCategory = 0xd3f3cbb0;
// The attached model's player of its default animation.
inline constexpr uint32_t kBHSkinAttachmentPlayer = 0x5e0c0010;

// How many attachments were made now.
int32_t BH_SkinAttachments_Attach(const Kovan_PropertySet& resource, Kovan_Animation_HierarchyInstance& skin);
// The tag an entry's attachment carries on the skin's instance.
int32_t BH_SkinAttachments_Tag(int32_t entryNumber);
