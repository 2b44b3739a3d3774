// PropertySet.h - a group of CProperty objects bound to the members of a program object,
// read and written as one block of the tagged text format (CPropertySet).
//
// Every configuration, scenario, model-part, plug-in, recording and navigation file is read and
// written through a subclass CPropertySet_<Kind>. A subclass supplies a static descriptor table,
// its set type (the block's type tag, e.g. "CONFIG") and four virtual operations:
//   SetPropertyLists     attaches choice lists to PT_LIST properties;
//   PropertiesToMembers  copies the property values into its members; for a tag that was not in
//                        the file it first puts its own default into the property, once (use the
//                        Member* helpers below, which do both);
//   MembersToProperties  copies the members into the properties through the typed setters;
//   SetDefaultValues     sets the members to their defaults.
// A set edited in the model editor is constructed as: members to defaults, Init(table),
// SetDefaultValues, ClearDefaultMarks, SetUpdating(true), MembersToProperties,
// SetUpdating(false). Sets only read from files do the first two steps.
//
// Templates are files "T_<SET TYPE>_<name>.tpl" with the lines of the PF_TEMPLATE properties:
// user templates in the OUTPUT folder, shipped ones in the MODEL folder. In the template choice
// list a name ending in one blank denotes a shipped template.
//
// Every file this class writes whole goes to a temporary name first and is renamed over the
// old file once complete, so a failed write never leaves a half-written file behind.
#pragma once

#include <cstdint>

#include "core/Property.h"
#include "core/Str.h"

class CLoader;
class CFile;
class CStringListDynamic;

// Header flags of BuildControlPage.
enum
{
    PSET_HEADER_ICON = 0x2,         // the set's icon, 32 x 32
    PSET_HEADER_DESCRIPTION = 0x4,  // a caption with the set's short text
    PSET_HEADER_TOKEN = 0x8,        // a text box with the token
};

// Creates an empty set of the given set type (a part type's tag), or null when unknown. The part
// factory installs it; templates use it to make their companion set.
typedef CPropertySet* (*TPropertySetFactory)(const char* setType);
void SetPropertySetFactory(TPropertySetFactory factory);

class CPropertySet
{
public:
    CPropertySet();
    virtual ~CPropertySet();
    CPropertySet(const CPropertySet&) = delete;
    CPropertySet& operator=(const CPropertySet&) = delete;

    // ---- Building ----
    // Sets the type, replaces all properties by one per table row and fetches the set's texts.
    void Init(const char* setType, const TPropertyDescriptor* table, int rowCount);
    // Sets the type and deletes all properties; AddProperty then builds a run-time set.
    void Reset(const char* setType);
    int AddProperty(bool mandatory, int type, const char* tag, uint32_t flags = 0,
                    float step = 0.0f, float minimum = -FLT_MAX, float maximum = FLT_MAX,
                    const char* extraText = nullptr, int extraInt = -1);
    int AddFromTable(const TPropertyDescriptor& row);
    // "IDS_<SET TYPE>_S" (compulsory) and "IDS_<SET TYPE>_L" (optional).
    void LoadDisplayTexts();
    // Call before Init: sets with display texts off fetch no translations.
    void SetDisplayTextsOn(bool on) { m_bDisplayTextsOn = on; }
    bool AreDisplayTextsOn() const { return m_bDisplayTextsOn; }
    void SetToken(const char* token) { m_Token.Assign(token ? token : ""); }
    void SetChangeCallback(void (*callback)(void*), void* argument);
    // While set, property changes run no OnChanged; clearing it runs OnChanged once.
    void SetUpdating(bool updating);
    bool IsUpdating() const { return m_bUpdating; }
    void ClearDefaultMarks();

    // ---- Access ----
    CProperty* FindProperty(const char* tag) const;  // exact tag, last match wins
    int FindIndex(const char* tag) const;
    CProperty* FindByType(int type) const;            // the last property of that type
    int GetCount() const { return m_Count; }
    CProperty* GetProperty(int index) const { return m_ppProperties[index]; }
    const char* GetSetType() const { return m_SetType; }
    const char* GetToken() const { return m_Token; }
    const char* GetShortText() const { return m_pShortText; }
    const char* GetLongText() const { return m_pLongText; }
    bool IsLoaded() const { return m_bLoaded; }
    int GetModifiedCount() const { return m_ModifiedCount; }
    // Every PT_IDENTIFIER equal to the old token, and every PT_LIST whose text or whose part
    // before the first ':' equals it, takes the new token (the ':' part is kept).
    void RenameTokenReferences(const char* oldToken, const char* newToken);

    // ---- Reading and writing ----
    // Reads the file's top level. When the file cannot be opened the members are pushed into
    // the properties (so they show the defaults) and false is returned.
    bool Load(const char* folder, const char* fileName, const char* token);
    bool LoadFromBlock(CLoader* pBlock, const char* token);
    // Whether the last load found at least one of the set's values: a file that holds none of
    // them (emptied, or something else saved under its name) was not read, though it opened.
    bool FoundAnyValue() const;
    // An empty line, two rule lines, "." type " " token, "{", the properties, "}".
    bool Save(CFile* pFile);
    // With a type: "." type [" " token], "{", the property lines, "}", an empty line.
    // Without: the property lines alone. Only PF_TEMPLATE lines while a template is saved.
    bool SaveProperties(CFile* pFile, const char* type = nullptr, const char* token = nullptr);
    // The property lines without a frame, as a whole file (temporary name, then renamed).
    bool SaveToFile(const char* folder, const char* fileName);
    // The text SaveProperties would write, into a string (CR LF line ends).
    void AppendProperties(CStr* pOut, const char* type = nullptr, const char* token = nullptr) const;
    // Every property's current value becomes its saved value (e.g. after the owner saved).
    void ValuesToSaved();

    // ---- Editing (no visible effect until the UI toolkit supplies controls) ----
    void BuildControlPage(CPropertyEditorItem* pPage, int headerFlags, int x, int y);
    void ValuesToControls();
    bool ControlsToValues(int* pFirstEdited);
    void ClearHints();
    // Run by every property whose value changed.
    void OnChanged();
    void RecountModified();

    // ---- Templates ----
    // "T_<SET TYPE>_<name>.tpl" (a trailing blank of the name removed) and its folder: MODEL
    // when the name ended with a blank, else OUTPUT.
    const char* GetTemplateFileName(const char* name, CStr* pFileName) const;
    void FillTemplateList();
    bool SaveAsTemplate();
    bool DeleteTemplate();
    void ApplyTemplate(const char* name);
    void OnTemplateSelected(const char* name);
    void CopyTemplateValuesFrom(const CPropertySet* pSet);
    void CompareWithTemplate(const char* name);
    void UpdateTemplateState();
    bool IsUserTemplateSelected() const { return m_bUserTemplateSelected; }
    bool HasTemplateList() const { return m_bHasTemplateList; }
    const CPropertySet* GetTemplateCompanion() const { return m_pTemplateCompanion; }
    const char* GetAppliedTemplateName() const { return m_AppliedTemplateName; }
    CStringListDynamic* GetTemplateChoiceList() const { return m_pTemplateList; }

    // ---- Subclass operations ----
    virtual void SetPropertyLists(void* pOwner) { (void)pOwner; }
    virtual void PropertiesToMembers() {}
    virtual void MembersToProperties() {}
    virtual void SetDefaultValues() = 0;

protected:
    // For PropertiesToMembers: the value of the property at index; when its tag was missing in
    // the last read, the given default is first put into the property (once, silently).
    int MemberInt(int index, int defaultValue);
    bool MemberBool(int index, bool defaultValue);
    float MemberFloat(int index, float defaultValue);
    void MemberVec(int index, float* pOut, int count, const float* pDefault);  // count 2, 3, 4
    void MemberIntPair(int index, int* pOut, const int* pDefault);
    const char* MemberText(int index, const char* defaultValue);

private:
    void DeleteProperties();
    void DeleteHeaderItems();
    // Whether property i is written in the current mode (templates: PF_TEMPLATE only).
    bool IsWritten(const CProperty* pProp) const;
    // Writes text whole to folder\fileName through a temporary file and a rename.
    static bool WriteWholeFile(const char* folder, const char* fileName, const CStr& text);

    int m_ModifiedCount;
    bool m_bLoaded;
    CPropertySet* m_pTemplateCompanion;  // owned
    CStr m_AppliedTemplateName;
    CStringListDynamic* m_pTemplateList;  // owned, created on first use
    CStr m_SetType;
    CStr m_Token;
    CProperty** m_ppProperties;  // owned, with the properties
    int m_Count;
    void (*m_pfnChangeCallback)(void*);
    void* m_pCallbackArgument;
    bool m_bUpdating;
    CPropertyEditorItem* m_pIconItem;         // owned
    CPropertyEditorItem* m_pDescriptionItem;  // owned
    CPropertyEditorItem* m_pTokenItem;        // owned
    bool m_bDisplayTextsOn;
    const char* m_pShortText;  // owned by the translator
    const char* m_pLongText;   // owned by the translator
    bool m_bSavingTemplate;
    bool m_bHasTemplateList;
    bool m_bUserTemplateSelected;
};
