// PartTypes.h - the 30 part kinds: their ids, tags and static records (forces, torques,
// editor flags, markers), and the factories that create a part or a stand-alone property set
// of a kind.
#pragma once

#include <cstdint>

class CPart;
class CPropertySet;

// Editor flag bits of a part-type record.
enum
{
    PTF_MANDATORY = 0x1,    // the editor does not delete a part of this type
    PTF_SINGLE = 0x2,       // no second part of this type; listed as one row
    PTF_FIXED_TOKEN = 0x4,  // the token is not offered for editing
    PTF_HIDDEN = 0x8,       // not listed in the editor's part check list
};

struct TPartForceName
{
    const char* name;
    int32_t colourIndex;  // index into the standard colour table
};

struct TPartTypeInfo
{
    int32_t typeId;
    int32_t forceCount;
    const TPartForceName* forces;
    int32_t torqueCount;
    const TPartForceName* torques;
    int32_t editorFlags;  // PTF_*
    const char* iconName;     // sprite name; the tag for every type
    const char* markerFile;   // "" when the type has no marker
    float markerScale;
};

// The tag of a type id 0..29 (not range-checked).
const char* GetPartTypeTag(int typeId);
// The id whose tag equals text exactly; 31 (PART_NO_TYPE) for none or null.
int FindPartTypeByTag(const char* text);
// The translation of "IDS_<TAG>_S".
const char* GetPartTypeDisplayName(int typeId);
// The record, or null outside 0..29.
const TPartTypeInfo* GetPartTypeRecord(int typeId);
// A new part of the type's class with its defaults; null outside 0..29. The caller owns it.
CPart* CreatePart(int typeId);
// A new stand-alone property set of the type's class with its defaults; null outside 0..29.
CPropertySet* CreatePropertySet(int typeId);
// The same by the set's type tag (the part tag), as the template code asks for it.
CPropertySet* CreatePropertySetByTag(const char* setType);
// Frees a set made by CreatePropertySet and nulls the pointer; a set of another class is left
// untouched.
void DeletePropertySet(CPropertySet*& pSet);
// Installs CreatePropertySetByTag as the property sets' template factory.
void InstallPartPropertySetFactory();
