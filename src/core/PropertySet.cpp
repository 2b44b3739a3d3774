// PropertySet.cpp - CPropertySet: building a set from its descriptor table, change handling,
// reading and writing blocks of the tagged text format, token renaming and templates.
#include "core/PropertySet.h"

#include <cstring>

#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Loader.h"
#include "core/Log.h"
#include "core/StrList.h"

namespace
{
// Stays null until SetPropertySetFactory runs. Until then ApplyTemplate can make no companion set
// and logs an error for a named template.
TPropertySetFactory s_pfnFactory = nullptr;

// Applying a template sets properties whose change handling could select a template again.
bool s_bInTemplateSelect = false;

const char* const RULE_LINE = "//------------------------------------------------------------------------------";

// The length test comes first so that text + n - m cannot point before the start of the text. For
// "a.TPL" and ".tpl", n is 5 and m is 4, so the comparison starts at index 1.
bool EndsWithNoCase(const char* text, const char* ending)
{
    size_t n = std::strlen(text);
    size_t m = std::strlen(ending);
    return n >= m && StrEqualsNoCase(text + n - m, ending);
}
}  // namespace

void SetPropertySetFactory(TPropertySetFactory factory)
{
    s_pfnFactory = factory;
}

// The two text pointers start as "" rather than null, so the getters return a usable string even
// before Init.
CPropertySet::CPropertySet()
    : m_ModifiedCount(0),
      m_bLoaded(false),
      m_pTemplateCompanion(nullptr),
      m_pTemplateList(nullptr),
      m_ppProperties(nullptr),
      m_Count(0),
      m_pfnChangeCallback(nullptr),
      m_pCallbackArgument(nullptr),
      m_bUpdating(false),
      m_pIconItem(nullptr),
      m_pDescriptionItem(nullptr),
      m_pTokenItem(nullptr),
      m_bDisplayTextsOn(true),
      m_pShortText(""),
      m_pLongText(""),
      m_bSavingTemplate(false),
      m_bHasTemplateList(false),
      m_bUserTemplateSelected(false)
{
}

// The companion is itself a CPropertySet, so deleting it runs this destructor again for its own
// properties. The template list goes last because FillTemplateList hands its pointer to a
// property.
CPropertySet::~CPropertySet()
{
    DeleteHeaderItems();
    DeleteProperties();
    delete m_pTemplateCompanion;
    delete m_pTemplateList;
}

// Leaves a valid empty set, so it can run repeatedly and before any property exists. Pointers
// obtained earlier from FindProperty or GetProperty dangle afterwards.
void CPropertySet::DeleteProperties()
{
    for (int i = 0; i < m_Count; ++i)
        delete m_ppProperties[i];
    delete[] m_ppProperties;
    m_ppProperties = nullptr;
    m_Count = 0;
    m_bHasTemplateList = false;
}

void CPropertySet::DeleteHeaderItems()
{
    // Header items are built by the UI toolkit; none exist before it does.
    m_pIconItem = nullptr;
    m_pDescriptionItem = nullptr;
    m_pTokenItem = nullptr;
}

// The type is stored first because LoadDisplayTexts builds its keys from it. A companion made for
// the previous type and table no longer matches by index, so it is dropped together with the
// applied name.
void CPropertySet::Init(const char* setType, const TPropertyDescriptor* table, int rowCount)
{
    m_SetType.Assign(setType ? setType : "");
    DeleteProperties();
    for (int i = 0; i < rowCount; ++i)
        AddFromTable(table[i]);
    LoadDisplayTexts();
    m_bHasTemplateList = FindByType(PT_TEMPLATE_LIST) != nullptr;
    delete m_pTemplateCompanion;
    m_pTemplateCompanion = nullptr;
    m_AppliedTemplateName.Empty();
    m_bUserTemplateSelected = false;
}

void CPropertySet::Reset(const char* setType)
{
    m_SetType.Assign(setType ? setType : "");
    DeleteProperties();
}

// The array grows by exactly one slot per call. Only the pointers are copied, so property objects
// handed out earlier stay valid. The returned index is the position that the Member helpers and
// GetProperty expect, so the order of the calls matters.
int CPropertySet::AddProperty(bool mandatory, int type, const char* tag, uint32_t flags, float step,
                              float minimum, float maximum, const char* extraText, int extraInt)
{
    CProperty** ppGrown = new CProperty*[m_Count + 1];
    for (int i = 0; i < m_Count; ++i)
        ppGrown[i] = m_ppProperties[i];
    delete[] m_ppProperties;
    m_ppProperties = ppGrown;

    CProperty* pProp = new CProperty;
    // The display switch is passed on before the property's own Init, so that Init already runs
    // with the right setting.
    pProp->SetDisplayTextsOn(m_bDisplayTextsOn);
    pProp->Init(this, mandatory, type, tag, flags, step, minimum, maximum, extraText, extraInt);
    m_ppProperties[m_Count] = pProp;
    if (type == PT_TEMPLATE_LIST)
        m_bHasTemplateList = true;
    return m_Count++;
}

int CPropertySet::AddFromTable(const TPropertyDescriptor& row)
{
    return AddProperty(row.mandatory, row.type, row.tag, row.flags, row.step, row.minimum, row.maximum,
                       row.extraText, row.extraInt);
}

// For the set type "CONFIG" the keys are "IDS_CONFIG_S" and "IDS_CONFIG_L". The results are kept
// as plain pointers that this class must not free.
void CPropertySet::LoadDisplayTexts()
{
    if (!m_bDisplayTextsOn)
    {
        m_pShortText = "";
        m_pLongText = "";
        return;
    }
    CStr key(128);
    key.Format("IDS_%s_S", m_SetType.c_str());
    m_pShortText = LookupDisplayText(key, false);
    key.Format("IDS_%s_L", m_SetType.c_str());
    m_pLongText = LookupDisplayText(key, true);
}

void CPropertySet::SetChangeCallback(void (*callback)(void*), void* argument)
{
    m_pfnChangeCallback = callback;
    m_pCallbackArgument = argument;
}

// This is a flag and not a counter: after two calls with true, the first call with false ends the
// update. Passing false when no update is running does nothing.
void CPropertySet::SetUpdating(bool updating)
{
    if (!updating && m_bUpdating)
    {
        // Cleared before the call, because OnChanged skips the member transfer and the callback
        // while the flag is set.
        m_bUpdating = false;
        OnChanged();
        return;
    }
    m_bUpdating = updating;
}

void CPropertySet::ClearDefaultMarks()
{
    for (int i = 0; i < m_Count; ++i)
        m_ppProperties[i]->SetDefaultApplied(false);
}

// ---- Access ----

CProperty* CPropertySet::FindProperty(const char* tag) const
{
    int index = FindIndex(tag);
    return index >= 0 ? m_ppProperties[index] : nullptr;
}

// Searches from the end, so the later of two equal tags is found. The comparison is
// case-sensitive, and a null or unknown tag gives -1.
int CPropertySet::FindIndex(const char* tag) const
{
    if (!tag)
        return -1;
    for (int i = m_Count - 1; i >= 0; --i)
        if (std::strcmp(m_ppProperties[i]->GetTag(), tag) == 0)
            return i;
    return -1;
}

CProperty* CPropertySet::FindByType(int type) const
{
    for (int i = m_Count - 1; i >= 0; --i)
        if (m_ppProperties[i]->GetType() == type)
            return m_ppProperties[i];
    return nullptr;
}

// Only whole tokens match. Each setter may run the change handling for its property, so a caller
// that renames in many places can bracket the call with SetUpdating to get a single notification.
void CPropertySet::RenameTokenReferences(const char* oldToken, const char* newToken)
{
    // An empty old token would "match" every empty reference.
    if (!oldToken || !*oldToken || !newToken)
        return;
    size_t oldLength = std::strlen(oldToken);
    for (int i = 0; i < m_Count; ++i)
    {
        CProperty* pProp = m_ppProperties[i];
        const char* text = pProp->GetText();
        if (pProp->GetType() == PT_IDENTIFIER)
        {
            if (std::strcmp(text, oldToken) == 0)
                pProp->SetIdentifier(newToken);
        }
        else if (pProp->GetType() == PT_LIST)
        {
            // "TOKEN:suffix" references a part and one of its outputs; the suffix stays.
            const char* colon = std::strchr(text, ':');
            // With the old token "WING", the text "WING:2" has a prefix length of 4 and matches,
            // while "WING2:1" has 5 and does not. Comparing the lengths first keeps strncmp from
            // accepting a longer token that merely begins the same way.
            size_t prefixLength = colon ? static_cast<size_t>(colon - text) : std::strlen(text);
            if (prefixLength == oldLength && std::strncmp(text, oldToken, oldLength) == 0)
            {
                // The new text is assembled in a separate string because colon still points into
                // the property's present text. Renaming "WING" to "FIN" turns "WING:2" into
                // "FIN:2".
                CStr renamed(newToken);
                renamed.Append(colon);
                pProp->SetListText(renamed);
            }
        }
    }
}

// ---- Change handling ----

void CPropertySet::OnChanged()
{
    // The members are filled before the callback runs, so the owner sees the new values there.
    // During an update this whole part is skipped, and SetUpdating(false) makes up for it with one
    // call.
    if (!m_bUpdating)
    {
        PropertiesToMembers();
        if (m_pfnChangeCallback)
            m_pfnChangeCallback(m_pCallbackArgument);
        UpdateTemplateState();
    }
    // The modified count is refreshed even during an update, but only once LoadFromBlock has run,
    // since that is where m_bLoaded becomes true.
    if (m_bLoaded)
        RecountModified();
}

void CPropertySet::RecountModified()
{
    int count = 0;
    for (int i = 0; i < m_Count; ++i)
        if (m_ppProperties[i]->IsModified())
            ++count;
    m_ModifiedCount = count;
}

void CPropertySet::ValuesToSaved()
{
    for (int i = 0; i < m_Count; ++i)
        m_ppProperties[i]->ValueToSaved();
    if (m_bLoaded)
        RecountModified();
}

// ---- Member transfer helpers ----

template <class TStore>
static void ApplyMemberDefault(CProperty* pProp, bool* pUpdating, TStore store)
{
    // A value read from the file, or a default that was put in earlier, is left alone.
    if (!pProp->NeedsDefault())
        return;
    pProp->SetDefaultApplied(true);
    // The default is part of the transfer that is running, not an edit: no change handling.
    bool wasUpdating = *pUpdating;
    *pUpdating = true;
    // The flag is restored directly and not through SetUpdating(false), which would run OnChanged
    // and so start PropertiesToMembers again from inside itself. Restoring the earlier value also
    // keeps an update begun by the caller open.
    store(pProp);
    *pUpdating = wasUpdating;
}

// The index is the property's position in the set and is not checked. The result is read back from
// the property after the default is stored, so member and property agree.
int CPropertySet::MemberInt(int index, int defaultValue)
{
    CProperty* pProp = m_ppProperties[index];
    ApplyMemberDefault(pProp, &m_bUpdating, [&](CProperty* p) { p->SetInt(defaultValue); });
    return pProp->GetInt();
}

bool CPropertySet::MemberBool(int index, bool defaultValue)
{
    CProperty* pProp = m_ppProperties[index];
    ApplyMemberDefault(pProp, &m_bUpdating, [&](CProperty* p) { p->SetBool(defaultValue); });
    return pProp->GetBool();
}

float CPropertySet::MemberFloat(int index, float defaultValue)
{
    CProperty* pProp = m_ppProperties[index];
    ApplyMemberDefault(pProp, &m_bUpdating, [&](CProperty* p) { p->SetFloat(defaultValue); });
    return pProp->GetFloat();
}

// The count must be 2, 3 or 4. It selects the typed setter and getter, and pDefault and pOut must
// both hold that many floats.
void CPropertySet::MemberVec(int index, float* pOut, int count, const float* pDefault)
{
    CProperty* pProp = m_ppProperties[index];
    ApplyMemberDefault(pProp, &m_bUpdating, [&](CProperty* p) {
        if (count == 4)
            p->SetVec4(pDefault);
        else if (count == 3)
            p->SetVec3(pDefault);
        else
            p->SetVec2(pDefault);
    });
    const float* source = count == 4 ? pProp->GetVec4() : (count == 3 ? pProp->GetVec3() : pProp->GetVec2());
    for (int i = 0; i < count; ++i)
        pOut[i] = source[i];
}

void CPropertySet::MemberIntPair(int index, int* pOut, const int* pDefault)
{
    CProperty* pProp = m_ppProperties[index];
    ApplyMemberDefault(pProp, &m_bUpdating, [&](CProperty* p) { p->SetIntPair(pDefault); });
    pOut[0] = pProp->GetIntPair()[0];
    pOut[1] = pProp->GetIntPair()[1];
}

// The setter follows the property's type, with identifiers as the remaining case. The returned
// pointer is the property's text, so a caller that needs it beyond the next change must copy it.
const char* CPropertySet::MemberText(int index, const char* defaultValue)
{
    CProperty* pProp = m_ppProperties[index];
    ApplyMemberDefault(pProp, &m_bUpdating, [&](CProperty* p) {
        switch (p->GetType())
        {
        case PT_TEXT: p->SetText(defaultValue); break;
        case PT_LIST:
        case PT_TEMPLATE_LIST: p->SetListText(defaultValue); break;
        default: p->SetIdentifier(defaultValue); break;
        }
    });
    return pProp->GetText();
}

// ---- Reading and writing ----

bool CPropertySet::Load(const char* folder, const char* fileName, const char* token)
{
    CLoader loader;
    if (loader.Init(fileName, folder))
    {
        // The result of LoadFromBlock is dropped here: true from Load means only that the file
        // opened. FoundAnyValue tells whether it held something for this set.
        LoadFromBlock(&loader, token);
        return true;
    }
    // No file: the properties show the members' defaults, unmodified.
    SetUpdating(true);
    // Without the update flag, the first setter could run OnChanged, and PropertiesToMembers would
    // then overwrite members not yet copied with old property values.
    MembersToProperties();
    SetUpdating(false);
    ValuesToSaved();
    return false;
}

// A null token means that the block's own token is taken. A false result does not stop the
// transfer: the members are filled in either case.
bool CPropertySet::LoadFromBlock(CLoader* pBlock, const char* token)
{
    m_Token.Assign(token ? token : pBlock->GetBlockToken());
    bool allFound = true;
    // The loop does not stop at the first miss, because every property has to take its value or
    // note its absence before the members are filled.
    for (int i = 0; i < m_Count; ++i)
        if (!m_ppProperties[i]->Load(pBlock))
            allFound = false;
    PropertiesToMembers();
    m_bLoaded = true;
    RecountModified();
    return allFound;
}

// Labels are passed over so that they cannot make a file count as read. A set without properties
// gives false.
bool CPropertySet::FoundAnyValue() const
{
    for (int i = 0; i < m_Count; ++i)
        if (!m_ppProperties[i]->IsLabel() && m_ppProperties[i]->IsFound())
            return true;
    return false;
}

bool CPropertySet::IsWritten(const CProperty* pProp) const
{
    return !m_bSavingTemplate || pProp->HasFlag(PF_TEMPLATE);
}

// With type "PART" and token "A1" the block opens with ".PART A1" and a brace on the next line.
// Without a type the token is ignored and no frame is written.
void CPropertySet::AppendProperties(CStr* pOut, const char* type, const char* token) const
{
    if (type)
    {
        pOut->Append(".");
        pOut->Append(type);
        if (token)
        {
            pOut->Append(" ");
            pOut->Append(token);
        }
        pOut->Append("\r\n{\r\n");
    }
    for (int i = 0; i < m_Count; ++i)
        if (IsWritten(m_ppProperties[i]))
            m_ppProperties[i]->AppendLine(pOut);
    if (type)
        pOut->Append("}\r\n\r\n");
}

bool CPropertySet::Save(CFile* pFile)
{
    if (!pFile)
        return false;
    CStr text(4000, 4000);
    text.Append("\r\n");
    text.Append(RULE_LINE);
    text.Append("\r\n");
    text.Append(RULE_LINE);
    text.AppendFormat("\r\n.%s %s\r\n{\r\n", m_SetType.c_str(), m_Token.c_str());
    // Called without a type because Save writes its own frame, which has the rule lines in front
    // and no blank line at the end.
    AppendProperties(&text);
    text.Append("}\r\n");
    return pFile->Write(text.c_str(), text.GetLength()) == text.GetLength();
}

bool CPropertySet::SaveProperties(CFile* pFile, const char* type, const char* token)
{
    if (!pFile)
        return false;
    CStr text(4000, 4000);
    AppendProperties(&text, type, token);
    return pFile->Write(text.c_str(), text.GetLength()) == text.GetLength();
}

bool CPropertySet::WriteWholeFile(const char* folder, const char* fileName, const CStr& text)
{
    // FILE_MODE_WRITE writes a temporary file and renames it over the target on close.
    CFile* pFile = FileSystem::Open(fileName, folder, FILE_MODE_WRITE);
    if (!pFile)
        return false;
    bool ok = pFile->Write(text.c_str(), text.GetLength()) == text.GetLength();
    // The rename happens on closing, so a failure there has to reach the result. CloseChecked
    // stands to the left of && so that it runs even after a short write.
    if (CFileDisk* pDisk = dynamic_cast<CFileDisk*>(pFile))
        ok = pDisk->CloseChecked() && ok;
    FileSystem::Close(&pFile);
    return ok;
}

bool CPropertySet::SaveToFile(const char* folder, const char* fileName)
{
    CStr text(4000, 4000);
    AppendProperties(&text);
    return WriteWholeFile(folder, fileName, text);
}

// ---- Editing ----
// The pages are built once the UI toolkit supplies its controls; until then the properties
// build nothing, and the page keeps only its template list and modified count current.

void CPropertySet::BuildControlPage(CPropertyEditorItem* pPage, int headerFlags, int x, int y)
{
    (void)headerFlags;
    DeleteHeaderItems();
    for (int i = 0; i < m_Count; ++i)
    {
        CProperty* pProp = m_ppProperties[i];
        if (pProp->HasFlag(PF_HIDDEN))
            continue;
        pProp->BuildControls(pPage, x, y);
        // Hidden properties take up no space. Starting at y = 0, a first property with
        // PF_SPACE_AFTER puts the second at 30 and, if that has no such flag, the third at 50.
        y += pProp->HasFlag(PF_SPACE_AFTER) ? 30 : 20;
    }
    FillTemplateList();
    if (m_bLoaded)
        RecountModified();
}

void CPropertySet::ValuesToControls()
{
    for (int i = 0; i < m_Count; ++i)
        m_ppProperties[i]->ValueToControls();
}

bool CPropertySet::ControlsToValues(int* pFirstEdited)
{
    int first = -1;
    // ControlsToValue stands first in the condition so that every property takes over its
    // control's value, even after the first edited one is known.
    for (int i = 0; i < m_Count; ++i)
        if (m_ppProperties[i]->ControlsToValue() && first < 0)
            first = i;
    if (pFirstEdited)
        *pFirstEdited = first;
    // False has two meanings for the caller: nothing was edited, with *pFirstEdited at -1, or the
    // edit chose another template, with the index of the list property there.
    if (first < 0)
        return false;

    PropertiesToMembers();
    if (m_bLoaded)
        RecountModified();
    bool result = true;
    CProperty* pFirst = m_ppProperties[first];
    if (pFirst->GetType() == PT_TEMPLATE_LIST && m_AppliedTemplateName.Compare(pFirst->GetText()) != 0)
    {
        // The name is copied because OnTemplateSelected changes properties while it is still in
        // use.
        CStr name(pFirst->GetText());
        OnTemplateSelected(name);
        result = false;
    }
    // The flag is set only while a PT_TEMPLATE_LIST property exists, so the search below cannot
    // return null. Right after a successful selection the names agree and the file is not read a
    // second time.
    if (m_bHasTemplateList)
    {
        CProperty* pList = FindByType(PT_TEMPLATE_LIST);
        CStr name(pList->GetText());
        CompareWithTemplate(name);
    }
    return result;
}

// The template hints are left alone, as CompareWithTemplate sets and clears those.
void CPropertySet::ClearHints()
{
    for (int i = 0; i < m_Count; ++i)
    {
        m_ppProperties[i]->SetHint(PROP_HINT_ERROR, nullptr);
        m_ppProperties[i]->SetHint(PROP_HINT_WARNING, nullptr);
    }
}

// ---- Templates ----

const char* CPropertySet::GetTemplateFileName(const char* name, CStr* pFileName) const
{
    // For the type "CONFIG", both "Basic" and "Basic " give "T_CONFIG_Basic.tpl"; only the
    // returned folder differs. Exactly one blank is cut.
    CStr bare(name ? name : "");
    bool shipped = bare.GetLength() > 0 && bare.c_str()[bare.GetLength() - 1] == ' ';
    if (shipped)
        bare.CutRight(1);
    pFileName->Format("T_%s_%s.tpl", m_SetType.c_str(), bare.c_str());
    return shipped ? g_DirTable[DIR_MODEL] : g_DirTable[DIR_OUTPUT];
}

void CPropertySet::FillTemplateList()
{
    if (!m_bHasTemplateList)
        return;
    CProperty* pListProp = FindByType(PT_TEMPLATE_LIST);
    if (!m_pTemplateList)
        m_pTemplateList = new CStringListDynamic;
    pListProp->SetList(m_pTemplateList);
    m_pTemplateList->Clear();
    // The first entry stays empty and stands for no template, which is why the loop below starts
    // at 1.
    m_pTemplateList->AddEmpty(1);

    CStr pattern(64);
    pattern.Format("T_%s_*.tpl", m_SetType.c_str());
    m_pTemplateList->AddFiles(g_DirTable[DIR_MODEL], pattern);
    // Marks where the user templates begin. With two shipped files they are entries 1 and 2, and
    // shippedEnd is 3.
    int shippedEnd = m_pTemplateList->GetCount();
    m_pTemplateList->AddFiles(g_DirTable[DIR_OUTPUT], pattern);

    int prefixLength = m_SetType.GetLength() + 3;  // "T_" + type + "_"
    for (int i = 1; i < m_pTemplateList->GetCount(); ++i)
    {
        CStr name(m_pTemplateList->GetString(i));
        if (name.IsEmpty())
            continue;
        // For "CONFIG" the prefix length is 6 + 3 = 9, so "T_CONFIG_Basic.tpl" becomes "Basic.tpl"
        // and, after the extension is cut, "Basic".
        name.CutLeft(prefixLength);
        if (EndsWithNoCase(name, ".tpl"))
            name.CutRight(4);
        if (i < shippedEnd)
            name.Append(" ");  // a trailing blank marks a template of the MODEL folder
        m_pTemplateList->SetString(i, name);
    }
}

bool CPropertySet::SaveAsTemplate()
{
    CProperty* pNameProp = FindByType(PT_TEMPLATE_NAME);
    if (!pNameProp || !*pNameProp->GetText())
        return false;
    CStr name(pNameProp->GetText());

    CStr text(4000, 4000);
    // Makes IsWritten pass only the PF_TEMPLATE properties. It has to be cleared straight after
    // the text is built, or later saves would lose all other lines.
    m_bSavingTemplate = true;
    AppendProperties(&text);
    m_bSavingTemplate = false;

    CStr fileName(128);
    GetTemplateFileName(name, &fileName);
    // User templates always go to the output folder; the MODEL folder is the program's.
    bool ok = WriteWholeFile(g_DirTable[DIR_OUTPUT], fileName, text);

    // The list is rebuilt after the write so that it already contains the new name when that name
    // is selected. OnChanged then lets UpdateTemplateState find the new file.
    FillTemplateList();
    if (CProperty* pListProp = FindByType(PT_TEMPLATE_LIST))
        pListProp->SetListText(name);
    OnChanged();
    return ok;
}

bool CPropertySet::DeleteTemplate()
{
    // This flag guarantees that a list property exists and that its name has no trailing blank, so
    // shipped templates are refused here. It reflects the last UpdateTemplateState, and the
    // OnChanged below refreshes it once the file is gone.
    if (!m_bUserTemplateSelected)
        return false;
    CProperty* pListProp = FindByType(PT_TEMPLATE_LIST);
    CStr fileName(128);
    GetTemplateFileName(pListProp->GetText(), &fileName);
    bool ok = FileSystem::Delete(fileName, g_DirTable[DIR_OUTPUT]);
    FillTemplateList();
    OnChanged();
    return ok;
}

// Fills only the companion set; the values of this set change later, in CopyTemplateValuesFrom. An
// empty name drops the companion, which turns copying and comparing off.
void CPropertySet::ApplyTemplate(const char* name)
{
    if (!name || !*name)
    {
        delete m_pTemplateCompanion;
        m_pTemplateCompanion = nullptr;
        m_AppliedTemplateName.Empty();
        return;
    }
    // One companion serves all templates in turn, since they share the set type. If none can be
    // made, the applied name stays as it was.
    if (!m_pTemplateCompanion)
    {
        m_pTemplateCompanion = s_pfnFactory ? s_pfnFactory(m_SetType) : nullptr;
        if (!m_pTemplateCompanion)
        {
            LogMsg(__LINE__, __FILE__, LOGF_ERROR, "MODEL", "No property set of type <%s> for template <%s>",
                   m_SetType.c_str(), name);
            return;
        }
    }
    CStr fileName(128);
    GetTemplateFileName(name, &fileName);
    const char* folder = FileSystem::Exists(fileName, g_DirTable[DIR_OUTPUT]) ? g_DirTable[DIR_OUTPUT]
                                                                             : g_DirTable[DIR_MODEL];
    CStr token(name);
    m_pTemplateCompanion->Load(folder, fileName, token);
    m_AppliedTemplateName.Assign(token);
}

void CPropertySet::OnTemplateSelected(const char* name)
{
    // The guard is shared by all sets, so a selection triggered while another is running is
    // ignored, whichever set it comes from.
    if (s_bInTemplateSelect)
        return;
    s_bInTemplateSelect = true;
    // Copied first, because name may point at property text that the steps below replace.
    CStr selected(name ? name : "");
    ApplyTemplate(selected);
    // After an empty selection the companion is null and nothing is copied, so the current values
    // stay.
    CopyTemplateValuesFrom(m_pTemplateCompanion);
    if (CProperty* pNameProp = FindByType(PT_TEMPLATE_NAME))
        pNameProp->SetIdentifier(selected);
    PropertiesToMembers();
    s_bInTemplateSelect = false;
}

// Properties are paired by index and not by tag, so both sets must be built in the same order. The
// smaller count limits the loop.
void CPropertySet::CopyTemplateValuesFrom(const CPropertySet* pSet)
{
    if (!pSet)
        return;
    for (int i = 0; i < m_Count && i < pSet->GetCount(); ++i)
    {
        CProperty* pProp = m_ppProperties[i];
        if (pProp->HasFlag(PF_TEMPLATE))
            pProp->CopyValueFrom(*pSet->GetProperty(i));
    }
}

void CPropertySet::CompareWithTemplate(const char* name)
{
    CStr wanted(name ? name : "");
    // The file is read again only when the name differs from the applied one, so repeated
    // comparisons after edits work on the companion already in memory.
    if (m_AppliedTemplateName.Compare(wanted) != 0)
        ApplyTemplate(wanted);
    if (!m_pTemplateCompanion)
        return;
    CStr value(128);
    CStr hint(256);
    for (int i = 0; i < m_Count && i < m_pTemplateCompanion->GetCount(); ++i)
    {
        CProperty* pProp = m_ppProperties[i];
        if (!pProp->HasFlag(PF_TEMPLATE))
            continue;
        const CProperty* pTemplate = m_pTemplateCompanion->GetProperty(i);
        if (pProp->Equals(*pTemplate))
        {
            pProp->SetHint(PROP_HINT_TEMPLATE, nullptr);
            continue;
        }
        // The hint shows the template's value and not the current one: if the template holds 5 and
        // the property 7, the quoted value is 5.
        pTemplate->ValueToText(&value);
        hint.Format("Value is different from Template: \"%s\"", value.c_str());
        pProp->SetHint(PROP_HINT_TEMPLATE, hint);
    }
}

// Starts from false, so each early return means that there is no user template to delete. Typing a
// different name into the name property is enough to get that result.
void CPropertySet::UpdateTemplateState()
{
    m_bUserTemplateSelected = false;
    CProperty* pListProp = FindByType(PT_TEMPLATE_LIST);
    CProperty* pNameProp = FindByType(PT_TEMPLATE_NAME);
    if (!pListProp || !pNameProp)
        return;
    const char* listText = pListProp->GetText();
    size_t length = std::strlen(listText);
    // The test for length 0 must come first, since length - 1 would wrap around for an empty text.
    // "Basic " stops at the blank as a shipped template, while "Basic" goes on to the file check
    // if the name property matches.
    if (length == 0 || listText[length - 1] == ' ' || std::strcmp(listText, pNameProp->GetText()) != 0)
        return;
    CStr fileName(128);
    GetTemplateFileName(listText, &fileName);
    m_bUserTemplateSelected = FileSystem::Exists(fileName, g_DirTable[DIR_OUTPUT]);
}
