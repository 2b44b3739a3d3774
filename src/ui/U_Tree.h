// U_Tree.h - two container-like controls: CCI_Tab (up to 16 control pages behind a row of tab
// heads; events and frames go to the selected page) and CCI_Tree (a two-level list of nodes with
// expandable group rows, an icon and up to three check-box columns per row).
//
// The tab control does not own its pages. The tree owns its nodes; each node lives in its own
// allocation, so adding nodes never moves a node (or its check boxes, which the page holds by
// address). Owners that rebuild a tree clear the page first, then the tree, add and initialise
// the nodes, and add the tree to the page last (that adds the check boxes to the page).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/U_Button.h"
#include "ui/U_ControlItem.h"

class CControlPageEx;

class CCI_Tab : public CBControlItem
{
public:
    enum { MAX_PAGES = 16 };

    CCI_Tab() = default;
    ~CCI_Tab() override;
    void Init(int x, int y, int width, int height, const char* name);
    // Moves and resizes the control: the heads are laid out again (in as many rows as they
    // need) and every page gets the body that is left.
    void SetArea(int x, int y, int width, int height);
    int GetHeadRows() const { return m_HeadRows; }
    // A head's rectangle (for tests).
    void GetHeadRect(int index, TGRRect* pRect) const;
    // The index of the new page, or -1 when 16 exist (its rectangle is set either way).
    int AddPage(const char* title, CControlPageEx* pPage);
    int GetPageCount() const { return m_Count; }
    int GetSelected() const { return m_Selected; }
    void Select(int index);
    bool PollPageChanged(int* pPrevious);
    const char* GetName() const { return m_pName ? m_pName : ""; }

    void Update() override;
    int HandleKeyEvent(const TKeyEvent& ev) override;
    void Render() override;
    void ResetInput() override;
    bool CanFocus() const override { return true; }
    void StoreValue() override;
    void RestoreValue() override;
    bool IsModified() override;
    bool HasStoredValue() const override;
    bool IsChanged() override { return false; }
    bool PollChanged() override { return PollPageChanged(nullptr); }
    void GetSize(int* pW, int* pH) const override;
    const char* GetTypeCode() const override { return "TB"; }

private:
    void LayoutTabs();
    CControlPageEx* SelectedPage() const;
    TGRRect BodyRect() const;

    struct TEntry
    {
        std::string title;
        CControlPageEx* pPage = nullptr;   // not owned
        int32_t handle = -1;
        int32_t headX = 0, headW = 0, headRow = 0;
    };
    int32_t m_TabX = 0, m_TabY = 0, m_Width = 0, m_Height = 0;
    TEntry m_Pages[MAX_PAGES];
    int32_t m_Count = 0;
    int32_t m_HeadRows = 1;
    int32_t m_Selected = 0;
    int32_t m_LastPolled = -1;
    const char* m_pName = nullptr;   // not owned
};

struct TTreeNode
{
    std::string text;
    int icon = -1;
    int32_t depth = 0;   // 0 group row, 1 row inside a group
    int32_t key = -1;
    int32_t handle = -1;
    int32_t childCount = 0;
    bool expanded = false, visible = true, marked = false;
    CCI_CheckBox boxes[3];
    bool columnEnabled[3] = {false, false, false};
};

class CCI_Tree : public CBControlItem
{
public:
    CCI_Tree() = default;
    ~CCI_Tree() override;
    void Init(int x, int y, int width, int height);
    int AddNode() { return AddNodes(1); }
    // The first new index; -1 for n = 0.
    int AddNodes(int n);
    int GetNodeCount() const { return (int)m_Nodes.size(); }
    TTreeNode& Node(int i) { return *m_Nodes[(size_t)i]; }
    // offSprites and onSprites: both or neither (null: the check box's own sprites).
    void InitNode(int i, const char* text, int icon, int depth, int key, const int* offSprites,
                  const int* onSprites);
    void EnableNodeColumn(int i, int column);
    bool SelectByKey(int key);
    void Clear();
    int GetSelected() const { return m_Selected; }
    void SelectFirst();
    void SelectLast();
    void SelectNext();
    void SelectPrev();
    void Expand(int i);
    void Collapse(int i);
    int FindParent(int i) const;
    void ComputeChildCounts();
    void UpdateVisibility();

    void SetParent(CControlPageEx* pPage) override;
    int HandleKeyEvent(const TKeyEvent& ev) override;
    void Render() override;
    void ResetInput() override;
    bool CanFocus() const override { return true; }
    void StoreValue() override {}
    void RestoreValue() override {}
    bool IsModified() override { return false; }
    bool HasStoredValue() const override { return true; }
    bool IsChanged() override { return m_Selected != m_LastPolled; }
    bool PollChanged() override;
    void GetSize(int* pW, int* pH) const override;
    void GetFocusRect(TGRRect* pRect) const override;
    const char* GetTypeCode() const override { return "TR"; }

private:
    bool HasChildren(int i) const { return i >= 0 && i < GetNodeCount() && m_Nodes[(size_t)i]->childCount > 0; }
    void Reveal();

    std::vector<std::unique_ptr<TTreeNode>> m_Nodes;
    int32_t m_Width = 0, m_Height = 0;
    int32_t m_Selected = 0;
    int32_t m_LastPolled = -1;
    TGRRect m_Highlight{};
};
