// P_MenuKeyDef2.h - the key-definition screen: one key box for every command a key may be bound
// to, on one tab per command group, with OK (apply and save), Cancel (nothing applied), Default
// (every command's default key, applied by a later OK) and Clear key (the focused box). While two
// commands share one key the screen names every such pair at the bottom and marks their boxes.
#pragma once
#include <string>
#include <vector>

#include "app/P_MenuEx.h"
#include "input/J2_KeyDefList.h"

class CCI_Button;
class CCI_KeyDefBox;
class CCI_StaticText;
class CCI_Tab;
class CControlPageEx;

// Two commands bound to one key text, first < second.
struct TKeyDuplicate
{
    int first;
    int second;
};

// Every pair of equal, non-empty key texts of which at least one command is shown; texts are
// compared byte for byte. Pairs come in the order of their first, then second index.
std::vector<TKeyDuplicate> FindDuplicateKeys(const std::vector<std::string>& texts, const std::vector<bool>& shown);

// Whether a command has a key box on the screen (commands flagged as keyless have none).
bool IsKeyDefCommandShown(int command);

class CProcMenuKeyDef2 : public CProcMenuEx
{
public:
    enum { BOX_COUNT = CKeyDefList::COUNT, MAX_TABS = 16 };

    // With no list the configuration's key definitions are edited; OK then saves the
    // configuration at once.
    explicit CProcMenuKeyDef2(CKeyDefList* pDefs = nullptr);
    ~CProcMenuKeyDef2() override;

    void Init() override;
    void OnEnterProcess(int previous) override;
    void Reshape() override;
    void Run() override;
    void Render() override;

    CCI_KeyDefBox* GetBox(int command) const { return m_pBoxes[command]; }
    CCI_Tab* GetTab() const { return m_pTab; }
    // The warning drawn in the last frame ("" when no key is used twice).
    const std::string& GetWarning() const { return m_Warning; }
    int GetTabGroup(int tab) const { return tab >= 0 && tab < m_TabCount ? m_Tabs[tab].group : -1; }

private:
    CKeyDefList* Defs() const;
    void BuildPage();
    void LayOutForWindow();
    void LoadKeys();
    void ApplyKeys();
    void ClearFocusedKey();
    void CheckDuplicates();

    struct TTabEntry
    {
        int group = 19;
        CControlPageEx* pPage = nullptr;   // owned
    };

    CKeyDefList* m_pDefs;   // not owned; null: the configuration's
    CCI_StaticText* m_pTitle = nullptr;
    CCI_Button* m_pOK = nullptr;
    CCI_Button* m_pCancel = nullptr;
    CCI_Button* m_pDefault = nullptr;
    CCI_Button* m_pClearKey = nullptr;
    CCI_Tab* m_pTab = nullptr;
    int m_WarningY = 718;
    TTabEntry m_Tabs[MAX_TABS];
    std::string m_TabNames[MAX_TABS];   // the pages keep pointers to their names
    int m_TabCount = 0;
    CCI_KeyDefBox* m_pBoxes[BOX_COUNT] = {};
    std::string m_Warning;
    std::string m_WarningTitle;
    std::string m_WarningAnd;
};
