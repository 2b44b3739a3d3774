// Property.cpp - CProperty: reading, writing, setting and comparing one typed value of a
// property set, and its modified state. The editor controls are left to the UI toolkit; until
// it exists no control is ever built and every control operation returns at once.
#include "core/Property.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "core/F_FileSystem.h"
#include "core/Loader.h"
#include "core/Log.h"
#include "core/PropertySet.h"
#include "core/Translator.h"

namespace
{
// Keeps one typed value in two copies, current and saved, and moves it between tagged text,
// callers and an optional row of editor controls. Load fills the current copy and makes it the
// saved one. A setter that stores a different value goes through Changed, which updates the
// controls, recomputes the modified flag and then tells the owning set. The type code selects
// which member of the value block is used, so Init has to set it before a value can be loaded or
// set. Rows of controls come from one maker shared by all properties, and the pointer to a row may
// be null.
bool IsTextType(int type)
{
    return type == PT_LIST || type == PT_IDENTIFIER || type == PT_TEMPLATE_LIST ||
           type == PT_TEMPLATE_NAME;
}

// The comparison is exact: 0.0 and -0.0 count as equal, while a NaN differs even from itself.
bool SameFloats(const float* a, const float* b, int n)
{
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Appends the numbers separated by blanks ("%g %g %g").
void AppendFloats(CStr* pOut, const float* values, int n, const char* separator)
{
    // Six significant digits need about 12 characters at most, as in -1.17549e-38, so the buffer
    // has room to spare.
    char buffer[48];
    for (int i = 0; i < n; ++i)
    {
        // The separator goes in front of each value but the first, so four values get three
        // separators and none trails at the end.
        if (i > 0)
            pOut->Append(separator);
        pOut->Append(FormatFloatG(buffer, sizeof(buffer), values[i]));
    }
}
}  // namespace

// A difference equal to the tolerance is still within it. A NaN on either side gives false.
bool WithinTolerance(float a, float b, float tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

// Six significant digits are kept: 0.1f prints as 0.1 and 1234567.0f as 1.23457e+06. A float
// written and read back can therefore differ slightly from the one in memory.
char* FormatFloatG(char* dest, int size, float value)
{
    if (size <= 0)
        return dest;
    // to_chars with a precision prints exactly what printf("%g") prints in the C locale.
    std::to_chars_result result =
        std::to_chars(dest, dest + size - 1, static_cast<double>(value), std::chars_format::general, 6);
    // to_chars writes no terminator, so one byte of the buffer was held back for the zero set
    // below. A number that does not fit gives an empty string, not a cut one.
    if (result.ec != std::errc())
        dest[0] = 0;
    else
        *result.ptr = 0;
    return dest;
}

const char* LookupDisplayText(const char* key, bool bOptional)
{
    if (!g_pTranslator || !key)
        return "";
    return g_pTranslator->GetText(key, bOptional);
}

// Resets every member whatever the type, because the value block does not know which type its
// property has.
void CPropertyValue::Clear()
{
    intValue = 0;
    floatValue = 0.0f;
    for (float& f : vec4)
        f = 0.0f;
    for (float& f : vec3)
        f = 0.0f;
    for (float& f : vec2)
        f = 0.0f;
    intPair[0] = intPair[1] = 0;
    text.Empty();
    freeText.Empty();
}

// Until Init runs the type is PT_NONE, which every setter rejects. The flags must start at zero
// because Init only adds bits to them.
CProperty::CProperty()
    : m_bMandatory(true),
      m_bFound(false),
      m_bDefaultApplied(false),
      m_pShortText(""),
      m_pLongText(""),
      m_Type(PT_NONE),
      m_Flags(0),
      m_pOwner(nullptr),
      m_bModified(false),
      m_pControls(nullptr),
      m_pList(nullptr),
      m_bListHoldsKeys(false),
      m_Step(0.0f),
      m_Minimum(0.0f),
      m_Maximum(0.0f),
      m_pExtraText(nullptr),
      m_ExtraInt(-1),
      m_bDisplayTextsOn(true)
{
}

CProperty::~CProperty()
{
    DeleteControls();
}

void CProperty::Init(CPropertySet* owner, bool mandatory, int type, const char* tag, uint32_t flags,
                     float step, float minimum, float maximum, const char* extraText, int extraInt)
{
    m_pOwner = owner;
    m_bMandatory = mandatory;
    m_Type = type;
    m_Tag.Assign(tag ? tag : "");
    m_Flags |= flags;
    // Only ever switched on here; a later Init without the flag leaves it set.
    if (flags & PF_LIST_IDS)
        m_bListHoldsKeys = true;
    m_Step = step;
    m_Minimum = minimum;
    m_Maximum = maximum;
    m_pExtraText = extraText;
    m_ExtraInt = extraInt;
    m_Value.Clear();
    m_SavedValue.Clear();
    // Comes last because the lookup key is built from the owner and the tag stored above.
    LoadDisplayTexts();
}

void CProperty::LoadDisplayTexts()
{
    if (!m_bDisplayTextsOn)
    {
        m_pShortText = "";
        m_pLongText = "";
        return;
    }
    CStr key(128);
    // For a set type CAR and the tag MASS the key is IDS_CAR__MASS_S. Replacing the last letter
    // then gives IDS_CAR__MASS_L for the long text.
    key.Format("IDS_%s__%s_S", m_pOwner ? m_pOwner->GetSetType() : "", m_Tag.c_str());
    m_pShortText = LookupDisplayText(key, false);
    key.CutRight(1);
    key.Append("L");
    m_pLongText = LookupDisplayText(key, true);
}

void PropertyTagToWords(const char* tag, CStr* pOut)
{
    // Abbreviations read as letters; every other word is written small, the first capitalised.
    static const char* const kKeepUpper[] = {"GPS", "PDI", "CHT", "DOF", "RPM", "HPR", "FOV", "CG",
                                             "LED", "BEC", "BHP", "HH",  "EN",  "ID",  "ESC"};
    // The output is emptied before the tag is read, so the tag must not point into pOut.
    pOut->Empty();
    const char* p = tag ? tag : "";
    const char* last = nullptr;   // the word before, which a group prefix may repeat
    size_t lastLength = 0;
    while (*p)
    {
        // A run of underscores counts as one word break, so a double underscore does not produce
        // two blanks.
        while (*p == '_')
            ++p;
        const char* end = p;
        bool digit = false;
        // A single digit anywhere marks the whole word, which keeps 3D from becoming 3d.
        while (*end && *end != '_')
            digit = digit || (*end >= '0' && *end <= '9'), ++end;
        // Reached only when the tag ends in underscores, or has nothing else: they were skipped
        // and no word follows.
        if (end == p)
            break;
        const size_t n = size_t(end - p);
        // "REFLOW__REFLOW_TURBULENCE" reads "Reflow turbulence".
        const bool repeated = last && lastLength == n && std::strncmp(last, p, n) == 0;
        // Updated for skipped words too, so a word repeated three times in a row is still written
        // once.
        last = p;
        lastLength = n;
        if (repeated)
        {
            p = end;
            continue;
        }
        bool upper = digit;
        // The lengths are compared first because the word is not zero-terminated inside the tag.
        // Only a whole word matches: ID stays in capitals, IDLE does not.
        for (const char* k : kKeepUpper)
            upper = upper || (std::strlen(k) == n && std::strncmp(k, p, n) == 0);
        if (!pOut->IsEmpty())
            pOut->Append(" ");
        // Tested after the blank was added, so it holds for the first written word only. MAX_RPM
        // becomes "Max RPM": M is kept as first letter, AX is lowered, RPM is in the list.
        const bool first = pOut->IsEmpty();
        for (const char* c = p; c < end; ++c)
        {
            char ch = *c;
            // The first letter is left as it stands, not raised, so a tag in small letters stays
            // small. Characters outside A to Z pass unchanged.
            if (!upper && !(first && c == p) && ch >= 'A' && ch <= 'Z')
                ch = char(ch - 'A' + 'a');
            const char one[2] = {ch, 0};
            pOut->Append(one);
        }
        p = end;
    }
}

void CProperty::GetCaption(CStr* pOut) const
{
    if (m_pShortText && *m_pShortText)
        pOut->Assign(m_pShortText);
    else
        PropertyTagToWords(m_Tag, pOut);
}

// The pointer leads into the property's own string, so do not keep it across a setter or a Load.
const char* CProperty::GetText() const
{
    if (IsTextType(m_Type))
        return m_Value.text;
    if (m_Type == PT_TEXT)
        return m_Value.freeText;
    return "";
}

// Writes straight into the value instead of using the setters, so the owner is not notified and
// the controls are not refilled with the new value.
bool CProperty::Load(CLoader* pLoader)
{
    const char* tag = m_Tag;
    bool found = false;
    bool emptyEntry = false;   // the tag is there with nothing after it: an empty choice
    CPropertyValue& v = m_Value;
    switch (m_Type)
    {
    case PT_INT:
    case PT_BOOL:
        found = pLoader->GetInt(tag, &v.intValue, v.intValue);
        break;
    case PT_FLOAT:
    case PT_FLOAT_SLIDER:
        found = pLoader->GetFloat(tag, &v.floatValue, v.floatValue);
        break;
    case PT_VEC4:
    {
        // The default is a copy because the array being filled is the current value itself.
        float old[4] = {v.vec4[0], v.vec4[1], v.vec4[2], v.vec4[3]};
        found = pLoader->GetVec4(tag, v.vec4, old);
        break;
    }
    case PT_VEC3:
    {
        float old[3] = {v.vec3[0], v.vec3[1], v.vec3[2]};
        found = pLoader->GetVec3(tag, v.vec3, old);
        break;
    }
    case PT_VEC2:
    {
        float old[2] = {v.vec2[0], v.vec2[1]};
        found = pLoader->GetVec2(tag, v.vec2, old);
        break;
    }
    case PT_INT_PAIR:
    {
        int old[2] = {v.intPair[0], v.intPair[1]};
        found = pLoader->GetIntPair(tag, v.intPair, old);
        break;
    }
    case PT_LIST:
    case PT_IDENTIFIER:
    case PT_TEMPLATE_LIST:
    case PT_TEMPLATE_NAME:
    {
        char buffer[PROP_TOKEN_SIZE];
        // Unlike numbers, which keep their current value when the tag is missing, these texts fall
        // back to empty.
        found = pLoader->GetToken(tag, buffer, sizeof(buffer), "");
        // Has to be asked right after GetToken, as it refers to the last token read. An empty
        // entry only suppresses the log message: the property still counts as not found, and a
        // mandatory one still makes Load return false.
        emptyEntry = !found && pLoader->LastTokenWasEmpty();
        v.text.Assign(buffer);
        break;
    }
    case PT_TEXT:
    {
        char buffer[PROP_TEXT_SIZE];
        CStr current(v.freeText);  // the default must not alias the buffer being filled
        found = pLoader->GetQuotedText(tag, buffer, sizeof(buffer), current);
        v.freeText.Assign(buffer);
        break;
    }
    // Counting these as found keeps them from being logged as missing or asking for a default.
    default:  // headings, labels and uninitialised properties hold no value
        found = true;
        break;
    }

    m_bFound = found;
    m_bDefaultApplied = false;
    if (!found && m_bMandatory && !emptyEntry)
    {
        LogMsg(__LINE__, __FILE__, LOGF_INFO, "MODEL", "Tag %s not found in <%s> in file <%s>", tag,
               pLoader->GetBlockToken(), pLoader->GetPath());
    }
    // Runs even when the tag was missing, so whatever value stands after a read is the one later
    // edits are compared with.
    ValueToSaved();
    return found || !m_bMandatory;
}

void CProperty::AppendLine(CStr* pOut) const
{
    // Relies on the order of the type codes: the types with a value lie between PT_INT and PT_NONE
    // without a gap. A new value type has to be added inside that range or it is written as an
    // empty line.
    if (m_Type < PT_INT || m_Type >= PT_NONE)  // headings, labels, uninitialised
    {
        pOut->Append("\r\n");
    }
    else
    {
        pOut->Append("  .");
        pOut->Append(m_Tag);
        pOut->Append(" ");
        const CPropertyValue& v = m_Value;
        switch (m_Type)
        {
        case PT_INT:
        case PT_BOOL:
            pOut->AppendFormat("%i", v.intValue);
            break;
        case PT_FLOAT:
        case PT_FLOAT_SLIDER:
            AppendFloats(pOut, &v.floatValue, 1, " ");
            break;
        case PT_VEC4:
            AppendFloats(pOut, v.vec4, 4, " ");
            break;
        case PT_VEC3:
            AppendFloats(pOut, v.vec3, 3, " ");
            break;
        case PT_VEC2:
            AppendFloats(pOut, v.vec2, 2, " ");
            break;
        case PT_INT_PAIR:
            pOut->AppendFormat("%i %i", v.intPair[0], v.intPair[1]);
            break;
        case PT_TEXT:
        {
            // The reader ends a quoted text at the next double quote or line end; either one
            // inside the text would cut it (and shift what follows) when the file is read back.
            CStr text(v.freeText);
            // Works on the copy, so the value in memory keeps its quotes. A text such as 5" pipe
            // goes to the file as 5' pipe and comes back that way.
            text.ReplaceChar('"', '\'');
            text.ReplaceChar('\r', ' ');
            text.ReplaceChar('\n', ' ');
            pOut->Append("\"");
            pOut->Append(text);
            pOut->Append("\"");
            break;
        }
        // The four text types that share one member are written bare. An empty text leaves just
        // the tag and a blank on the line.
        default:
            pOut->Append(v.text);
            break;
        }
        pOut->Append("\r\n");
    }
    // Applies to headings and labels too, which then take up two empty lines.
    if (m_Flags & PF_SPACE_AFTER)
        pOut->Append("\r\n");
}

bool CProperty::Save(CFile* pFile) const
{
    if (!pFile)
        return false;
    CStr line(256);
    AppendLine(&line);
    // A short write returns false. Saving does not touch the saved value, so the caller has to
    // call ValueToSaved for the modified flag to clear.
    return pFile->Write(line.c_str(), line.GetLength()) == line.GetLength();
}

void CProperty::Changed()
{
    ValueToControls();
    // The modified flag is refreshed before the owner hears of the change, so the owner's
    // recount of modified properties already includes this one.
    UpdateModified();
    if (m_pOwner)
        m_pOwner->OnChanged();
}

void CProperty::SetInt(int value)
{
    if (m_Type != PT_INT)
        return;
    int old = m_Value.intValue;
    // Stored before Changed runs, because the controls and the modified test read the value from
    // the property.
    m_Value.intValue = value;
    if (old != value)
        Changed();
}

void CProperty::SetBool(bool value)
{
    if (m_Type != PT_BOOL)
        return;
    bool old = m_Value.intValue != 0;
    // Stores 1 or 0, while a file may have supplied any nonzero number for true.
    m_Value.intValue = value ? 1 : 0;
    if (old != value)
        Changed();
}

void CProperty::SetFloat(float value)
{
    if (m_Type != PT_FLOAT && m_Type != PT_FLOAT_SLIDER)
        return;
    float old = m_Value.floatValue;
    m_Value.floatValue = value;
    // Exact, unlike the tolerance in UpdateModified: going from 1.0 to 1.000001 notifies the
    // owner, yet a PT_FLOAT saved as 1.0 stays unmodified.
    if (old != value)
        Changed();
}

void CProperty::SetVec4(const float* value)
{
    if (m_Type != PT_VEC4 || !value)
        return;
    // Compared before the copy, since afterwards both sides would be equal. The caller must supply
    // four floats.
    bool same = SameFloats(m_Value.vec4, value, 4);
    std::memcpy(m_Value.vec4, value, sizeof(m_Value.vec4));
    if (!same)
        Changed();
}

void CProperty::SetVec3(const float* value)
{
    if (m_Type != PT_VEC3 || !value)
        return;
    bool same = SameFloats(m_Value.vec3, value, 3);
    std::memcpy(m_Value.vec3, value, sizeof(m_Value.vec3));
    if (!same)
        Changed();
}

void CProperty::SetVec2(const float* value)
{
    if (m_Type != PT_VEC2 || !value)
        return;
    bool same = SameFloats(m_Value.vec2, value, 2);
    std::memcpy(m_Value.vec2, value, sizeof(m_Value.vec2));
    if (!same)
        Changed();
}

void CProperty::SetIntPair(const int* value)
{
    if (m_Type != PT_INT_PAIR || !value)
        return;
    // The comparison has to come before the two assignments, or a change would never be noticed.
    bool same = m_Value.intPair[0] == value[0] && m_Value.intPair[1] == value[1];
    m_Value.intPair[0] = value[0];
    m_Value.intPair[1] = value[1];
    if (!same)
        Changed();
}

void CProperty::SetIdentifier(const char* text)
{
    if (m_Type != PT_IDENTIFIER && m_Type != PT_TEMPLATE_NAME)
        return;
    if (!text)
        text = "";
    if (m_Value.text.Compare(text) == 0)
        return;
    m_Value.text.Assign(CStr(text));  // the text may point into the value itself
    Changed();
}

void CProperty::SetListText(const char* text)
{
    if (m_Type != PT_LIST && m_Type != PT_TEMPLATE_LIST)
        return;
    if (!text)
        text = "";
    if (m_Value.text.Compare(text) == 0)
    {
        ValueToControls();  // the combo box shows the text even when it was already the value
        return;
    }
    // Copied into a temporary first for the same reason as in SetIdentifier.
    m_Value.text.Assign(CStr(text));
    Changed();
}

void CProperty::SetText(const char* text)
{
    if (m_Type != PT_TEXT)
        return;
    if (!text)
        text = "";
    if (m_Value.freeText.Compare(text) == 0)
        return;
    m_Value.freeText.Assign(CStr(text));
    Changed();
}

// Going through the setters means a differing value is reported like an edit. The saved value of
// the other property is not taken over. A PT_FLOAT and a PT_FLOAT_SLIDER do not match, although
// both use the same member.
void CProperty::CopyValueFrom(const CProperty& other)
{
    if (other.m_Type != m_Type)
        return;
    const CPropertyValue& v = other.m_Value;
    switch (m_Type)
    {
    case PT_INT: SetInt(v.intValue); break;
    case PT_BOOL: SetBool(v.intValue != 0); break;
    case PT_FLOAT:
    case PT_FLOAT_SLIDER: SetFloat(v.floatValue); break;
    case PT_VEC4: SetVec4(v.vec4); break;
    case PT_VEC3: SetVec3(v.vec3); break;
    case PT_VEC2: SetVec2(v.vec2); break;
    case PT_INT_PAIR: SetIntPair(v.intPair); break;
    case PT_LIST:
    case PT_TEMPLATE_LIST: SetListText(v.text); break;
    case PT_IDENTIFIER:
    case PT_TEMPLATE_NAME: SetIdentifier(v.text); break;
    case PT_TEXT: SetText(v.freeText); break;
    default: break;
    }
}

// This property's type chooses the member read on both sides and the other type is not checked, so
// the caller has to pair properties of one type.
bool CProperty::Equals(const CProperty& other) const
{
    const CPropertyValue& a = m_Value;
    const CPropertyValue& b = other.m_Value;
    switch (m_Type)
    {
    case PT_INT: return a.intValue == b.intValue;
    // Compared as truth values, so 1 and 5 are equal here, whereas UpdateModified compares the
    // stored integers.
    case PT_BOOL: return (a.intValue != 0) == (b.intValue != 0);
    case PT_FLOAT:
    case PT_FLOAT_SLIDER: return a.floatValue == b.floatValue;
    case PT_VEC4: return SameFloats(a.vec4, b.vec4, 4);
    case PT_VEC3: return SameFloats(a.vec3, b.vec3, 3);
    case PT_VEC2: return SameFloats(a.vec2, b.vec2, 2);
    case PT_INT_PAIR: return a.intPair[0] == b.intPair[0] && a.intPair[1] == b.intPair[1];
    case PT_TEXT: return a.freeText.Compare(b.freeText) == 0;
    default:
        if (IsTextType(m_Type))
            return a.text.Compare(b.text) == 0;
        return true;  // labels hold no value
    }
}

void CProperty::ValueToText(CStr* pOut) const
{
    pOut->Empty();
    const CPropertyValue& v = m_Value;
    switch (m_Type)
    {
    case PT_INT:
        pOut->Format("%d", v.intValue);
        break;
    case PT_BOOL:
        pOut->Format("%d", v.intValue != 0 ? 1 : 0);
        break;
    case PT_FLOAT:
    case PT_FLOAT_SLIDER:
        AppendFloats(pOut, &v.floatValue, 1, ", ");
        break;
    case PT_VEC4:
    case PT_VEC3:
    case PT_VEC2:
    {
        // The count and the array below must follow the same choice of type, or the loop would
        // read past the end of a shorter array.
        int n = m_Type == PT_VEC4 ? 4 : (m_Type == PT_VEC3 ? 3 : 2);
        const float* values = m_Type == PT_VEC4 ? v.vec4 : (m_Type == PT_VEC3 ? v.vec3 : v.vec2);
        pOut->Append("(");
        AppendFloats(pOut, values, n, ", ");
        pOut->Append(")");
        break;
    }
    case PT_INT_PAIR:
    {
        float pair[2] = {static_cast<float>(v.intPair[0]), static_cast<float>(v.intPair[1])};
        pOut->Append("(");
        AppendFloats(pOut, pair, 2, ", ");
        pOut->Append(")");
        break;
    }
    case PT_TEXT:
        pOut->Append(v.freeText);
        break;
    case PT_LIST:
    case PT_TEMPLATE_LIST:
        // An empty choice skips the lookup, which would otherwise ask for the bare key "_S".
        if (m_bListHoldsKeys && !v.text.IsEmpty())
        {
            // A key's display text is its short text, as the enumeration lists show it.
            CStr key(v.text);
            key.Append("_S");
            pOut->Append(LookupDisplayText(key, false));
        }
        else
        {
            pOut->Append(v.text);
        }
        break;
    case PT_IDENTIFIER:
    case PT_TEMPLATE_NAME:
        pOut->Append(v.text);
        break;
    default:
        break;
    }
}

void CProperty::ValueToSaved()
{
    m_SavedValue = m_Value;
    // Recomputed after the copy so the flag drops and an existing row shows the new saved value.
    // The owner is not notified on this path.
    UpdateModified();
}

// Derives the flag afresh from the two copies each time, so setting a value back to the saved one
// clears it again.
void CProperty::UpdateModified()
{
    const CPropertyValue& v = m_Value;
    const CPropertyValue& s = m_SavedValue;
    switch (m_Type)
    {
    case PT_INT:
    case PT_BOOL:
        m_bModified = s.intValue != v.intValue;
        break;
    // With 0.5 saved, 0.500004 counts as unmodified and 0.5001 as modified.
    case PT_FLOAT:
        // Number boxes round what they show; a difference below this is no edit.
        m_bModified = !WithinTolerance(s.floatValue, v.floatValue, 0.00001f);
        break;
    case PT_FLOAT_SLIDER:
        m_bModified = s.floatValue != v.floatValue;
        break;
    case PT_VEC4: m_bModified = !SameFloats(s.vec4, v.vec4, 4); break;
    case PT_VEC3: m_bModified = !SameFloats(s.vec3, v.vec3, 3); break;
    case PT_VEC2: m_bModified = !SameFloats(s.vec2, v.vec2, 2); break;
    case PT_INT_PAIR:
        m_bModified = s.intPair[0] != v.intPair[0] || s.intPair[1] != v.intPair[1];
        break;
    case PT_TEXT:
        m_bModified = s.freeText.Compare(v.freeText) != 0;
        break;
    // Headings, labels and uninitialised properties fail the type test and are never modified.
    default:
        m_bModified = IsTextType(m_Type) && s.text.Compare(v.text) != 0;
        break;
    }
    // Done even when the flag did not change, because the saved value itself may have, as after
    // ValueToSaved.
    if (m_pControls)
        m_pControls->ShowSaved(*this);
}

// ---- Editor side ----

namespace
{
TPropertyControlsMaker s_pControlsMaker = nullptr;
}

void SetPropertyControlsMaker(TPropertyControlsMaker maker)
{
    // Affects later BuildControls calls only; rows already built stay as they are.
    s_pControlsMaker = maker;
}

void CProperty::BuildControls(CPropertyEditorItem* pPage, int x, int y)
{
    // The old row goes first, since its pointer is about to be overwritten. Without a page or a
    // maker the property is left with no row.
    DeleteControls();
    if (pPage && s_pControlsMaker)
        m_pControls = s_pControlsMaker(*this, pPage, x, y);
    ValueToControls();
    // Called for its last step, which hands the saved value to the new controls; the value itself
    // has not changed.
    UpdateModified();
}

void CProperty::DeleteControls()
{
    delete m_pControls;
    // Cleared so that later control calls see no row and a repeated delete does nothing.
    m_pControls = nullptr;
}

void CProperty::ValueToControls()
{
    if (m_pControls)
        m_pControls->ValueToControls(*this);
}

bool CProperty::ControlsToValue()
{
    // The row writes back through the setters, so Changed, and with it ValueToControls, can run
    // while this call is still in progress.
    return m_pControls && m_pControls->ControlsToValue(*this);
}

bool CProperty::PollControlsChanged()
{
    return m_pControls && m_pControls->PollChanged();
}

bool CProperty::IsControlChanged() const
{
    return m_pControls && m_pControls->IsChanged();
}

void CProperty::SetHint(int kind, const char* text)
{
    if (m_pControls)
        m_pControls->SetHint(kind, text);
}

CPropertyEditorItem* CProperty::GetControl() const
{
    return m_pControls ? m_pControls->GetMain() : nullptr;
}

void CProperty::SetControlsLinked(bool linked)
{
    if (m_pControls)
        m_pControls->SetLinked(linked);
}

bool CProperty::AreControlsLinked() const
{
    // Only int, bool and float controls carry the mark; without controls nothing is linked.
    return m_pControls && m_pControls->IsLinked();
}
