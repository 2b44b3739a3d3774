// P_MenuKeyDef2.cpp - the key-definition screen.
#include "app/P_MenuKeyDef2.h"

#include "core/Config.h"
#include "core/Log.h"
#include "core/Translator.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "input/J2_UserCommands.h"
#include "ui/U_Button.h"
#include "ui/U_ControlItem.h"
#include "ui/U_ControlPage.h"
#include "ui/U_KeyDefBox.h"
#include "ui/U_Slider.h"
#include "ui/U_Tree.h"

namespace
{
// Edits key bindings in a set of boxes indexed by command number and leaves the definitions alone
// until OK. LoadKeys fills the boxes on entry, the Default and Clear key buttons change box texts
// only, and ApplyKeys writes the boxes back and saves. Commands without a visible box still have
// one off the page, so their keys go through the same loops and take part in the search for
// duplicates. That search runs on the box texts in each Render, which means the warning follows an
// edit before it is confirmed.
const char* const kSrc = "src\\P_MenuKeyDef2";

const char* Tr(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key) : key; }
}  // namespace

// Compares each text with the later ones, so a pair is found once and with the lower index first.
// With texts A, empty, A and only the last command shown, the result is the single pair 0 and 2.
// Three shown commands on one key give three pairs. An index beyond the end of shown counts as
// hidden.
std::vector<TKeyDuplicate> FindDuplicateKeys(const std::vector<std::string>& texts, const std::vector<bool>& shown)
{
    std::vector<TKeyDuplicate> pairs;
    const int n = (int)texts.size();
    for (int i = 0; i < n; i++)
    {
        // An empty text means no key; without this test two unbound commands would be reported as
        // a pair. The second text needs no such test, as it must equal a non-empty one.
        if (texts[i].empty())
            continue;
        const bool shownI = i < (int)shown.size() && shown[i];
        for (int j = i + 1; j < n; j++)
        {
            // A pair of hidden commands is nobody's to mend on this screen; a hidden command
            // sharing a shown one's key is reported whichever of the two comes first.
            const bool shownJ = j < (int)shown.size() && shown[j];
            if ((shownI || shownJ) && texts[i] == texts[j])
                pairs.push_back(TKeyDuplicate{i, j});
        }
    }
    return pairs;
}

// A command number without a table entry counts as not shown.
bool IsKeyDefCommandShown(int command)
{
    const TUserCommand* c = GetUserCommand(command);
    return c && !(c->flags & UCF_NO_KEY);
}

CProcMenuKeyDef2::CProcMenuKeyDef2(CKeyDefList* pDefs) : m_pDefs(pDefs) {}

CProcMenuKeyDef2::~CProcMenuKeyDef2()
{
    // The page forgets its items before they go.
    DeletePage();
    delete m_pTab;
    // The boxes on these pages belong to m_pBoxes and are deleted in the next loop, so each page
    // is emptied before it is deleted.
    for (TTabEntry& t : m_Tabs)
    {
        if (t.pPage)
            t.pPage->Clear();
        delete t.pPage;
        t.pPage = nullptr;
    }
    for (CCI_KeyDefBox*& b : m_pBoxes)
    {
        delete b;
        b = nullptr;
    }
    delete m_pTitle;
    delete m_pOK;
    delete m_pCancel;
    delete m_pDefault;
    delete m_pClearKey;
}

// A list given to the constructor takes precedence over the configuration's. Callers handle a null
// result.
CKeyDefList* CProcMenuKeyDef2::Defs() const
{
    if (m_pDefs)
        return m_pDefs;
    return J2_GetKeyDefList(g_pConfig);
}

void CProcMenuKeyDef2::Init()
{
    InitMenu(1024, 768);
    m_BackProcess = PROC_FLY;
    BuildPage();
}

void CProcMenuKeyDef2::BuildPage()
{
    m_pTitle = new CCI_StaticText;
    m_pTitle->Init(512, 15, Tr("IDS_MENU_TITLE_KEY_DEF"), CCI_StaticText::TYPE_TITLE_CENTRE);
    AddItem(m_pTitle);

    struct TIcon
    {
        CCI_Button** ppButton;
        const char* sprite;
        int x;
        const char* help;
    };
    // The places are those LayOutForWindow works out for the large layout, for example 866 = 1024
    // - 158 and 726 = 768 - 42. It sets them again on entry, so a move has to be made there as
    // well.
    const TIcon icons[] = {
        {&m_pClearKey, "APP_BIN", 50, "IDS_BUTTON_CLEARKEY"},
        {&m_pDefault, "APP_RESET", 866, "IDS_DEFAULT"},
        {&m_pCancel, "APP_CANCEL", 906, "IDS_CANCEL"},
        {&m_pOK, "APP_OK", 942, "IDS_OK"},
    };
    for (const TIcon& icon : icons)
    {
        CCI_Button* b = new CCI_Button;
        b->Init(icon.x, 726, 32, 32, icon.sprite);
        const char* help = Tr(icon.help);
        b->SetText(b == m_pDefault ? help : "", help);
        *icon.ppButton = b;
        AddItem(b);
    }

    m_pTab = new CCI_Tab;
    m_pTab->Init(20, 100, 984, 606, "KeyDefTabs");
    AddItem(m_pTab);
    GetPage()->SetStyle(2);

    // One tab per group that has a shown command, in group order.
    for (int g = 0; g < 16 && m_TabCount < MAX_TABS; g++)
    {
        bool any = false;
        // Starts at 1 because command 0 is treated as hidden throughout this screen.
        for (int k = 1; k < BOX_COUNT && !any; k++)
            any = GetUserCommand(k)->group == g && IsKeyDefCommandShown(k);
        if (!any)
            continue;
        TTabEntry& t = m_Tabs[m_TabCount];
        m_TabNames[m_TabCount] = "UC_Group[" + std::to_string(m_TabCount) + "]";
        t.group = g;
        t.pPage = new CControlPageEx;
        t.pPage->Init(m_TabNames[m_TabCount].c_str());
        t.pPage->SetStyle(2);
        m_pTab->AddPage(GetUserCommandGroupName(g), t.pPage);
        // Each tab page keeps its own focus (the key box being edited), so a click on an icon
        // button leaves it there and Clear key knows which box to empty.
        t.pPage->SetParent(nullptr);
        m_TabCount++;
    }

    CKeyDefList* defs = Defs();
    // The next free row of each tab; boxes are placed in command order within their tab.
    int y[MAX_TABS];
    for (int& v : y)
        v = 10;
    for (int k = 0; k < BOX_COUNT; k++)
    {
        CCI_KeyDefBox* box = new CCI_KeyDefBox;
        m_pBoxes[k] = box;
        const char* label = defs ? defs->Get(k).shortText : GetUserCommandShortText(k);
        const char* help = GetUserCommandLongText(k);
        // A command without a long text shows its short text as help.
        if (!help[0])
            help = GetUserCommandShortText(k);
        // Hidden commands get a box that is put on no page. LoadKeys and ApplyKeys can then treat
        // all commands alike, and a hidden command's key can still be found as a duplicate.
        if (k == 0 || !IsKeyDefCommandShown(k))
        {
            box->Init(10, 0, 320, label, CCI_KeyDefBox::LABEL_RIGHT);
            continue;
        }
        const int group = GetUserCommand(k)->group;
        for (int t = 0; t < m_TabCount; t++)
        {
            if (m_Tabs[t].group != group)
                continue;
            box->Init(10, y[t], 320, label, CCI_KeyDefBox::LABEL_RIGHT);
            box->SetText(label, help);
            m_Tabs[t].pPage->AddItem(box);
            // Rows are 20 pixels apart, with 8 more after a command that ends a block: a first row
            // at 10 with that flag puts the second at 38.
            y[t] += 20 + ((GetUserCommand(k)->flags & UCF_SEPARATOR_AFTER) ? 8 : 0);
            break;
        }
    }
}

// Computes both layouts from the menu size. In the small one the button row is at 600 - 42 = 558,
// and the tabs start at 70 with a height of 558 - 70 - 20 = 468, so they end at 538, above the
// warning at 550. In the large one they run from 100 to 706 with the warning at 718.
void CProcMenuKeyDef2::LayOutForWindow()
{
    const bool small = IsCompactWindow();
    m_MenuWidth = small ? 800 : 1024;
    m_MenuHeight = small ? 600 : 768;
    const int bottom = m_MenuHeight - 42;
    // The small layout's tabs start higher: a smaller title keeps clear of them.
    m_pTitle->SetPosition(m_MenuWidth / 2, small ? 6 : 15);
    m_pTitle->SetScale(small ? 0.8f : 1.0f);
    m_pClearKey->SetPosition(50, bottom);
    m_pDefault->SetPosition(m_MenuWidth - 158, bottom);
    m_pCancel->SetPosition(m_MenuWidth - 118, bottom);
    m_pOK->SetPosition(m_MenuWidth - 82, bottom);
    m_WarningY = bottom - 8;
    m_pTab->SetArea(20, small ? 70 : 100, m_MenuWidth - 40, bottom - (small ? 70 : 100) - 20);
    GetPage()->SetRect(TGRRect{0, 0, m_MenuWidth, m_MenuHeight});
}

void CProcMenuKeyDef2::Reshape()
{
    // The menu size is updated first, so the base class finds the new values in place.
    LayOutForWindow();
    CProcMenuEx::Reshape();
}

void CProcMenuKeyDef2::OnEnterProcess(int previous)
{
    LogMsg(__LINE__, kSrc, LOGF_INFO, "PROC", "OnEnterProcess CProcMenuKeyDef2");
    LayOutForWindow();
    CProcMenuEx::OnEnterProcess(previous);
    // Has to come before StoreValue, which keeps these texts for Cancel.
    LoadKeys();
    GetPage()->StoreValue();
    // A focus left from the last visit would let Clear key empty a box the user has not picked
    // this time.
    for (int t = 0; t < m_TabCount; t++)
        m_Tabs[t].pPage->ClearFocus();
    if (m_pTab)
        m_pTab->RequestFocus();
}

void CProcMenuKeyDef2::LoadKeys()
{
    CKeyDefList* defs = Defs();
    if (!defs)
        return;
    for (int k = 0; k < BOX_COUNT; k++)
        m_pBoxes[k]->SetKeyText(defs->Get(k).keyText.Get());
}

void CProcMenuKeyDef2::ApplyKeys()
{
    CKeyDefList* defs = Defs();
    if (!defs)
        return;
    // Hidden commands are written back too, with the text LoadKeys gave them unless Default
    // replaced it. A text that is not understood is logged and the loop goes on with the remaining
    // commands.
    for (int k = 0; k < BOX_COUNT; k++)
        if (!defs->Get(k).SetKeyText(m_pBoxes[k]->GetKeyText()))
            LogMsg(__LINE__, kSrc, LOGF_WARN, "KEYS", "Key text \"%s\" of command %d not understood",
                   m_pBoxes[k]->GetKeyText(), k);
    // A binding the user confirmed survives a crash: the configuration is written now.
    if (!m_pDefs && g_pConfig && !g_pConfig->Save())
        LogMsg(__LINE__, kSrc, LOGF_ERROR, "KEYS", "The key definitions could not be saved");
}

void CProcMenuKeyDef2::ClearFocusedKey()
{
    // Covers a screen without tabs and a selection outside the filled entries of m_Tabs.
    if (!m_pTab || m_pTab->GetSelected() >= m_TabCount)
        return;
    const CControlPageEx* page = m_Tabs[m_pTab->GetSelected()].pPage;
    const CBControlItem* focused = page->GetItem(page->GetFocusIndex());
    // The focused item is matched by address, so a focus on anything other than a key box changes
    // nothing.
    for (CCI_KeyDefBox* b : m_pBoxes)
        if (b == focused)
            b->SetKeyText("");
}

void CProcMenuKeyDef2::Run()
{
    if (m_pOK->PollClick(nullptr))
    {
        ApplyKeys();
        GoToProcess(m_BackProcess);
    }
    else if (m_pCancel->PollClick(nullptr))
    {
        // Restoring the boxes is enough, because the definitions are written by ApplyKeys alone.
        GetPage()->RestoreValue();
        GoToProcess(m_BackProcess);
    }
    if (m_pDefault->PollClick(nullptr))
    {
        CKeyDefList* defs = Defs();
        // Fills hidden boxes as well, so a later OK also resets commands the user cannot see here.
        // Without definitions the boxes are emptied.
        for (int k = 0; k < BOX_COUNT; k++)
            m_pBoxes[k]->SetKeyText(defs ? defs->Get(k).defaultKeyText : "");
    }
    if (m_pClearKey->PollClick(nullptr))
        ClearFocusedKey();
    CProcMenuEx::Run();
}

void CProcMenuKeyDef2::CheckDuplicates()
{
    // The translated words are fetched on first use and then kept for the life of the screen.
    if (m_WarningTitle.empty())
    {
        m_WarningTitle = Tr("IDS_WARNING_KEY_DEFINED_TWICE");
        m_WarningAnd = Tr("IDS_WARNING_KEY_DEFINED_TWICE__AND");
    }
    std::vector<std::string> texts(BOX_COUNT);
    std::vector<bool> shown(BOX_COUNT);
    for (int k = 0; k < BOX_COUNT; k++)
    {
        // Marks are cleared for all boxes first and set again for the pairs found, so a conflict
        // that has been resolved loses its mark.
        m_pBoxes[k]->SetDuplicate(false);
        texts[k] = m_pBoxes[k]->GetKeyText();
        shown[k] = k > 0 && IsKeyDefCommandShown(k);
    }
    m_Warning.clear();
    const std::vector<TKeyDuplicate> pairs = FindDuplicateKeys(texts, shown);
    if (pairs.empty())
        return;
    CKeyDefList* defs = Defs();
    // The labels come from the same source as those in BuildPage, so the warning names a command
    // as its box does.
    auto label = [defs](int k) { return defs ? defs->Get(k).shortText : GetUserCommandShortText(k); };
    auto group = [](int k) { return GetUserCommandGroupName(GetUserCommand(k)->group); };
    m_Warning = m_WarningTitle;
    for (const TKeyDuplicate& d : pairs)
    {
        m_Warning += "\n     ";
        // One line per pair, in the form group/command, the joining word, group/command, and the
        // shared key in brackets.
        m_Warning += std::string(group(d.first)) + "/" + label(d.first) + "  " + m_WarningAnd + "  " +
                     group(d.second) + "/" + label(d.second) + " (" + texts[d.first] + ")";
        m_pBoxes[d.first]->SetDuplicate(true);
        m_pBoxes[d.second]->SetDuplicate(true);
    }
}

void CProcMenuKeyDef2::Render()
{
    DrawBackground(255);
    RenderPage();
    // Runs after the page is drawn: the warning text appears in this frame, the marks on the boxes
    // in the next.
    CheckDuplicates();
    if (!m_Warning.empty())
    {
        WarningColour();
        g_GRTextFlags = 9;
        GR_DrawText(F_10_Arial_W, 90, m_WarningY, m_Warning.c_str(), 1.0f);
    }
    RenderFadeIn(FADE_QUICK);
}
