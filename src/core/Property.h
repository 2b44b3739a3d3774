// Property.h - one typed, named value of a property set (CProperty).
//
// A property is the unit in which every data and configuration file is read and written (one
// line "  .TAG value" of the tagged text format) and in which every editor page shows a value.
// It holds its current value and the value it had when last loaded or saved (the saved value),
// tracks whether they differ (modified), and reports every change to the set that owns it.
// Properties are not created one by one: a CPropertySet builds them from a static descriptor
// table (TPropertyDescriptor) or, for sets known only at run time, from explicit fields.
//
// Editor controls (number boxes, check box, slider, combo box, text box) belong to the UI
// toolkit, which core does not know: a property asks the maker the toolkit installed
// (SetPropertyControlsMaker) for its row of controls and then talks to that row only through
// CPropertyControls. Without a maker, or before BuildControls, every control operation is a
// no-op. Loading, saving, setters, comparisons and the modified state work without controls.
#pragma once

#include <cfloat>
#include <cstdint>

#include "core/Str.h"

class CLoader;
class CFile;
class CStringList;
class CPropertySet;
class CProperty;

// A control or a page of the property editor as core passes it along: the UI toolkit's items
// derive from it, and core never looks inside.
class CPropertyEditorItem
{
public:
    virtual ~CPropertyEditorItem() = default;
};

// The editor row of one property, made by the UI toolkit; owned by the property.
class CPropertyControls
{
public:
    virtual ~CPropertyControls() = default;
    // The property's value into the controls (no change is reported for it).
    virtual void ValueToControls(const CProperty& prop) = 0;
    // Edited controls (their poll-and-clear flags) back through the property's setters;
    // true when any reported an edit.
    virtual bool ControlsToValue(CProperty& prop) = 0;
    // With clearing (Poll) and without (Is): whether a control reported an edit.
    virtual bool PollChanged() = 0;
    virtual bool IsChanged() = 0;
    // The saved value as each control's previous value (hint kind 6 where it differs).
    virtual void ShowSaved(const CProperty& prop) = 0;
    virtual void SetHint(int kind, const char* text) = 0;
    virtual CPropertyEditorItem* GetMain() const = 0;
    virtual void SetLinked(bool linked) = 0;
    virtual bool IsLinked() const = 0;
};

// Builds the row of `prop` on `pPage` from (x, y) and adds its controls to the page.
typedef CPropertyControls* (*TPropertyControlsMaker)(CProperty& prop, CPropertyEditorItem* pPage, int x, int y);
void SetPropertyControlsMaker(TPropertyControlsMaker maker);

// Type codes, stored as an int.
enum
{
    PT_HEADING = 0,         // caption only; an empty line in files
    PT_LABEL = 1,           // caption only; an empty line in files
    PT_LABEL_ALT = 2,       // caption only; an empty line in files
    PT_INT = 3,             // "%i"
    PT_BOOL = 4,            // int used as bool, "%i"
    PT_FLOAT = 5,           // "%g"
    PT_FLOAT_SLIDER = 6,    // "%g", edited with a slider
    PT_VEC4 = 7,            // "%g %g %g %g"
    PT_VEC3 = 8,            // "%g %g %g"
    PT_VEC2 = 9,            // "%g %g"
    PT_INT_PAIR = 10,       // "%i %i"
    PT_LIST = 11,           // text chosen from a string list, written bare
    PT_IDENTIFIER = 12,     // identifier text, written bare
    PT_TEXT = 13,           // free text, written in double quotes
    PT_TEMPLATE_LIST = 14,  // template name chosen from the set's template list
    PT_TEMPLATE_NAME = 15,  // identifier naming the template to save
    PT_NONE = 16,           // a property not yet initialised; an empty line in files
};

// Flag bits; several may be set.
enum : uint32_t
{
    PF_SPACE_AFTER = 0x1,    // an empty line follows in files; the editor row is 30 px high
    PF_CAPTION_APART = 0x2,  // combo box caption mode 2 instead of 1
    PF_VEC3_RGB = 0x4,       // a PT_VEC3 edited as a colour (R, G, B)
    PF_VEC3_HPR = 0x8,       // a PT_VEC3 edited as angles (H, P, R)
    PF_READ_ONLY = 0x10,     // number box of int/float, check box and combo box disabled
    PF_TEMPLATE = 0x20,      // saved into and compared with template files
    PF_LIST_IDS = 0x40,      // the choice list holds IDS_ keys shown translated
    PF_HIDDEN = 0x80,        // no editor row
};

// Hint kinds shown on a property's control.
enum
{
    PROP_HINT_ERROR = 2,
    PROP_HINT_WARNING = 3,
    PROP_HINT_TEMPLATE = 4,
    PROP_HINT_PREVIOUS = 6,
};

// Buffer sizes of the values read from files: tokens and quoted texts.
enum
{
    PROP_TOKEN_SIZE = 50,
    PROP_TEXT_SIZE = 1000,
};

// One row of a set's static descriptor table. Rows are written positionally:
//   { true, PT_FLOAT, "MASS", 0.1f, 0.0f, 100.0f, PF_TEMPLATE }
// Omitted trailing fields take the defaults below (no limits, no flags, combo width 200).
struct TPropertyDescriptor
{
    bool mandatory;
    int type;                          // PT_*
    const char* tag;
    float step = 0.0f;
    float minimum = -FLT_MAX;
    float maximum = FLT_MAX;
    uint32_t flags = 0;                // PF_*
    const char* extraText = nullptr;   // number format of a PT_FLOAT_SLIDER
    int extraInt = -1;                 // combo box width in pixels, -1 for 200
};

// The value block of a property (also its saved value). Only the members of the property's
// type are meaningful; copying duplicates the texts.
struct CPropertyValue
{
    int intValue = 0;           // PT_INT, PT_BOOL
    float floatValue = 0.0f;    // PT_FLOAT, PT_FLOAT_SLIDER
    float vec4[4] = {0, 0, 0, 0};
    float vec3[3] = {0, 0, 0};
    float vec2[2] = {0, 0};
    int intPair[2] = {0, 0};
    // Most properties are numbers and never hold a text: the texts start without room and grow
    // to what they are given (a program's sets hold thousands of properties, each with a value
    // and a saved value).
    CStr text{1};               // PT_LIST, PT_IDENTIFIER, PT_TEMPLATE_LIST, PT_TEMPLATE_NAME
    CStr freeText{1};           // PT_TEXT

    void Clear();
};

class CProperty
{
public:
    CProperty();
    ~CProperty();
    CProperty(const CProperty&) = delete;
    CProperty& operator=(const CProperty&) = delete;

    // Stores the fields (tag duplicated, flags OR-ed into those present), zeroes the value of
    // the type and fetches the display texts.
    void Init(CPropertySet* owner, bool mandatory, int type, const char* tag, uint32_t flags,
              float step, float minimum, float maximum, const char* extraText, int extraInt);
    // Short text: "IDS_<SET TYPE>__<TAG>_S" (compulsory); long text: the same with "_L".
    void LoadDisplayTexts();
    void SetDisplayTextsOn(bool on) { m_bDisplayTextsOn = on; }

    // Reads the tag from a block reader. The current value is the default of numbers and of
    // the free text; tokens default to empty. The value also becomes the saved value.
    // False when a mandatory tag is missing (logged) or a text could not be stored.
    bool Load(CLoader* pLoader);
    // Writes "  .TAG value" CR LF (labels: an empty line; PF_SPACE_AFTER: one more).
    bool Save(CFile* pFile) const;
    // The same line into a string (CR LF included); used by Save and by in-memory writers.
    void AppendLine(CStr* pOut) const;

    // Typed setters: each acts only on its own types. A changed value is pushed to the
    // controls, reported to the owner (CPropertySet::OnChanged) and the modified state
    // refreshed; setting the same value again does nothing.
    void SetInt(int value);
    void SetBool(bool value);
    void SetFloat(float value);  // PT_FLOAT and PT_FLOAT_SLIDER
    void SetVec4(const float* value);
    void SetVec3(const float* value);
    void SetVec2(const float* value);
    void SetIntPair(const int* value);
    void SetIdentifier(const char* text);  // PT_IDENTIFIER, PT_TEMPLATE_NAME
    void SetListText(const char* text);    // PT_LIST, PT_TEMPLATE_LIST
    void SetText(const char* text);        // PT_TEXT
    void SetListTextWrapper(const char* text) { SetListText(text); }
    void SetIdentifierWrapper(const char* text) { SetIdentifier(text); }

    // Getters of the current value (meaningful for the property's own type).
    int GetInt() const { return m_Value.intValue; }
    bool GetBool() const { return m_Value.intValue != 0; }
    float GetFloat() const { return m_Value.floatValue; }
    const float* GetVec4() const { return m_Value.vec4; }
    const float* GetVec3() const { return m_Value.vec3; }
    const float* GetVec2() const { return m_Value.vec2; }
    const int* GetIntPair() const { return m_Value.intPair; }
    // The text of any text type (list, identifier, template types, free text); "" otherwise.
    const char* GetText() const;
    const CPropertyValue& GetValue() const { return m_Value; }
    const CPropertyValue& GetSavedValue() const { return m_SavedValue; }

    // Takes the other property's value through the typed setter (same type expected).
    void CopyValueFrom(const CProperty& other);
    // Value equality with a property of the same type; labels are always equal.
    bool Equals(const CProperty& other) const;
    // The value as display text ("%d", "%g", "(%g, %g)", the text; a key list value shows the
    // translation of its key + "_S", as the enumeration lists do).
    void ValueToText(CStr* pOut) const;

    // The choice list of PT_LIST / PT_TEMPLATE_LIST (not owned).
    void SetList(CStringList* pList) { m_pList = pList; }
    CStringList* GetList() const { return m_pList; }

    // The current value becomes the saved value (after a save, or when no file was read).
    void ValueToSaved();
    void UpdateModified();

    // Editor side (no-ops while no controls are built). BuildControls replaces the row built
    // before; the page only lists the controls, the property owns them.
    void BuildControls(CPropertyEditorItem* pPage, int x, int y);
    void DeleteControls();
    void ValueToControls();
    bool ControlsToValue();
    bool PollControlsChanged();
    bool IsControlChanged() const;
    void SetHint(int kind, const char* text);
    CPropertyEditorItem* GetControl() const;
    void SetControlsLinked(bool linked);
    bool AreControlsLinked() const;
    bool AreControlsBuilt() const { return m_pControls != nullptr; }
    CPropertyControls* GetControls() const { return m_pControls; }

    // Missing-tag defaults (see CPropertySet::PropertiesToMembers): true when the tag was not
    // found in the last read and no default has been put in since. Every read clears the mark,
    // so a set read again from another block gets its defaults again.
    bool NeedsDefault() const { return !m_bFound && !m_bDefaultApplied; }
    bool IsDefaultApplied() const { return m_bDefaultApplied; }
    void SetDefaultApplied(bool applied) { m_bDefaultApplied = applied; }

    const char* GetTag() const { return m_Tag; }
    int GetType() const { return m_Type; }
    uint32_t GetFlags() const { return m_Flags; }
    bool HasFlag(uint32_t flag) const { return (m_Flags & flag) != 0; }
    bool IsMandatory() const { return m_bMandatory; }
    bool IsFound() const { return m_bFound; }
    bool IsModified() const { return m_bModified; }
    bool IsLabel() const { return m_Type <= PT_LABEL_ALT; }
    bool ListHoldsKeys() const { return m_bListHoldsKeys; }
    const char* GetShortText() const { return m_pShortText; }
    const char* GetLongText() const { return m_pLongText; }
    // What an editor row is labelled with: the short display text, or where the language file
    // has none the tag written as words ("3D_MODEL_OFFSET_POS" reads "3D model offset pos").
    void GetCaption(CStr* pOut) const;
    float GetStep() const { return m_Step; }
    float GetMinimum() const { return m_Minimum; }
    float GetMaximum() const { return m_Maximum; }
    const char* GetExtraText() const { return m_pExtraText; }
    int GetExtraInt() const { return m_ExtraInt; }
    CPropertySet* GetOwner() const { return m_pOwner; }

private:
    // After a setter stored a different value: controls, owner, modified state.
    void Changed();

    bool m_bMandatory;
    bool m_bFound;
    bool m_bDefaultApplied;
    const char* m_pShortText;  // owned by the translator
    const char* m_pLongText;   // owned by the translator
    int m_Type;
    CStr m_Tag;
    uint32_t m_Flags;
    CPropertySet* m_pOwner;  // not owned: the set owns this property
    CPropertyValue m_Value;
    CPropertyValue m_SavedValue;
    bool m_bModified;
    CPropertyControls* m_pControls;  // owned; null while no row is built
    CStringList* m_pList;  // not owned
    bool m_bListHoldsKeys;
    float m_Step;
    float m_Minimum;
    float m_Maximum;
    const char* m_pExtraText;  // not owned: points into the descriptor table
    int m_ExtraInt;
    bool m_bDisplayTextsOn;
};

// True when |a - b| <= tolerance, computed in single precision.
bool WithinTolerance(float a, float b, float tolerance);

// The translation of an IDS_ key ("" without a translator). Optional keys raise no alert.
const char* LookupDisplayText(const char* key, bool bOptional);

// A property tag written as words for a person: blanks for "_", abbreviations and words with
// digits kept as they are, the rest in small letters with the first capitalised.
void PropertyTagToWords(const char* tag, CStr* pOut);

// "%g" of a float in the C numeric locale, whatever the process locale is. Returns dest.
// Files are written and read with '.' as the decimal point on every machine.
char* FormatFloatG(char* dest, int size, float value);
