// V_DialogEditModel.h - CViewDialogEditModel, the editing panel of the model editor (F12): the
// model's parts as a tree on the left, each with check boxes for its forces, mass and marker,
// and the selected part's name and properties on the right. Edits act on the flying model at
// once. New and deleted parts are made permanent by saving the model to "temp__.MDL" in the
// output folder and building it again from there (the round trip), under its own name.
//
// The round trip never loses the model: a save that fails changes nothing and says so; a
// reload that fails keeps the file as "<model>-editN.MDL" in the output folder, loads the
// model again by its name and names the file on the message board.
//
// The panel keeps part indices, never part pointers, across frames. Frame thread only.
#pragma once

#include <string>
#include <vector>

#include "views/V_View.h"

class CCI_CheckBox;
class CCI_ComboBox;
class CCI_EditNumber;
class CCI_EditString;
class CCI_StaticText;
class CCI_Tree;
class CControlPageEx;
class CPart;
class CProperty;
class CPropertySet;

class CViewDialogEditModel : public CView
{
public:
    enum { TREE_W = 245 };
    // The pages' top in the view: below a bar of one row (its bottom at 25).
    enum { PAGE_TOP = 26 };

    CViewDialogEditModel();
    ~CViewDialogEditModel() override;

    int HandleEvent(const TKeyEvent& ev) override;
    void Run() override;
    void Render2D() override;
    void ReleaseGraphics() override;
    void OnResize() override;
    void Show(bool show) override { ShowBase(show); }

    // After every model load: part 0 selected, the tree filled, its page shown.
    void RebuildPartTree();
    // Before the model is released.
    void ClearPartPages();
    // Makes a part the selected one and builds its page.
    void ShowPartPage(int index);
    // The selected part's values read again into its page (after the 3-D editor moved it).
    void RefreshSelectedPartPage();

    // Adds a part of the type (none when it is single-instance and present) and reloads.
    bool CreateNewPart(int typeId);
    // Deletes the selected part when it may go, and reloads; false (and the refusal sound) else.
    bool DeleteSelectedPart();
    bool CanDeletePart() const;
    // The name a new part of the type takes: its tag and the first free number from the count.
    static void NewPartName(int typeId, CStr* pOut);
    // Renames the selected part; a name another part holds gets "_" until it is free. The
    // final name, or "" when nothing was renamed.
    CStr RenameSelected(const char* name);
    // The temp__.MDL round trip; false when the save or the reload failed.
    bool SaveAndReload();

    // Property templates of the selected part's set (a camera's, for one): saved under the
    // page's template name in the output folder, or the chosen user template deleted.
    bool SaveTemplate();
    bool DeleteTemplate();
    // Whether the selected part's set offers templates, and whether a user template of it is
    // chosen (which may then be deleted); the fly screen's editor commands follow them.
    bool HasTemplate() const;
    bool SelectedPartFlag() const;
    // The tree's marks: a part whose values differ from the file's, a group holding one.
    void UpdateChangeMarks();
    // The combo box of a property's page row, or null.
    CCI_ComboBox* GetComboBox(const char* tag) const;
    CCI_EditString* GetTextBox(const char* tag) const;

    int GetSelectedPart() const { return m_nSelected; }
    CCI_Tree* GetTree() const { return m_pTree; }
    CCI_EditString* GetNameBox() const { return m_pNameBox; }
    int GetPageRowCount() const { return (int)m_Rows.size(); }
    bool IsGroupEditing() const { return m_bGroupEditing; }
    // Whether the page row of a property tag is linked to the same row of the type's other parts.
    bool IsRowLinked(const char* tag) const;
    // The number box k of a property's page row, or null.
    CCI_EditNumber* GetNumberBox(const char* tag, int k) const;

    // Whether a property has a row on the part pages, and the label the row shows: its caption,
    // fitted into the label column (LABEL_W pixels, or the width given): in shorter words (units
    // as written, a pilot's abbreviations) where it is too wide, then on two lines, the second
    // ending in "..." and the caption's last word where two are not enough.
    enum { LABEL_W = 170 };
    static bool IsEditableRow(const CProperty& p);
    static CStr RowLabel(const CProperty& p, int width = LABEL_W);
    // The caption in those shorter words.
    static std::string ShorterWords(const char* caption);

    // Tests: the next reload of the round trip fails (as a damaged file would make it).
    static void FailNextReloadForTest() { s_bFailNextReload = true; }

private:
    struct TRow
    {
        int property = -1;
        CCI_StaticText* label = nullptr;
        CCI_EditNumber* numbers[3] = {nullptr, nullptr, nullptr};
        CCI_CheckBox* check = nullptr;
        CCI_ComboBox* combo = nullptr;
        CCI_EditString* text = nullptr;
        bool linked = false;   // group editing: every part of the type holds this value
    };
    void ClearPage();
    const TRow* FindRow(const char* tag) const;
    void BuildPage(CPart* part);
    // The page's changed controls into the part's properties; true when one changed.
    bool PageToProperties(CPart* part);
    void FillTree();
    CPart* SelectedPart() const;
    CPropertySet* SelectedSet() const;
    void Message(const char* text, bool error);

    CControlPageEx* m_pPartPage;   // owned
    CControlPageEx* m_pTreePage;   // owned
    CCI_Tree* m_pTree;             // owned
    CCI_EditString* m_pNameBox;    // owned
    std::vector<TRow> m_Rows;
    int m_nSelected = 0;
    int m_nPageTop = PAGE_TOP;       // below the top menu's bar, however many rows it takes
    bool m_bPageSide = false;
    bool m_bTreeSide = true;
    bool m_bGroupEditing = false;
    bool m_bRebuildPage = false;     // a template changed values the page shows
    int m_nLastChangeTotal = -1;     // the part set's count of changed values last frame
    int m_nTreeRect = -1;
    int m_nPageRect = -1;
    static bool s_bFailNextReload;
};
