// P_MenuFnMaps.cpp - the controller list.
#include "app/P_MenuFnMaps.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>

#include "app/P_MenuControllerCal.h"
#include "app/P_ProcessesAdmin.h"
#include "core/Log.h"
#include "core/Translator.h"
#include "core/Win_Services.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "input/J2_ChannelHistory.h"
#include "input/J2_Controller.h"
#include "input/J2_FunctionControlMap.h"
#include "input/J2_Joystick.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_Services.h"
#include "ui/U_Slider.h"

namespace
{
const char* const kSrc = "src\\P_MenuFnMaps";
const char* const kLinesName = "Lines";
// The buttons stand at the right end of a line: Calibration, Configuration, Delete. The
// configuration button is wider, so that its longer caption has the margins Calibration has.
const int kCalFromRight = 282, kConfigFromRight = 172, kDeleteFromRight = 42;
const int kCalWidth = 100, kConfigWidth = 120;
const int kEmptyListCursor = 7;

// Without a translator the key itself is the caption, so a control still gets some text.
const char* Tr(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key) : key; }

// The cast matters: isalnum takes values of an unsigned char, and a plain char above 127 may be
// negative.
bool IsWordChar(char c) { return std::isalnum((unsigned char)c) != 0; }

// Whether `word` stands in `text` as a word of its own, letter case aside: nothing of a word
// before it, and nothing of a word after it unless the word ends in a separator ("FS-" takes
// "FS-i6X").
bool ContainsWord(const char* text, const char* word)
{
    // A word needs at least one character, because its last one, word[n - 1], decides below
    // whether a letter may follow.
    const size_t n = std::strlen(word);
    // No length check is needed here: the zero that ends the text differs from every letter of the
    // word, so the comparison stops there at the latest.
    const auto startsWith = [&](const char* p) {
        for (size_t i = 0; i < n; ++i)
            if (std::tolower((unsigned char)p[i]) != std::tolower((unsigned char)word[i]))
                return false;
        return true;
    };
    // Tries each place in the text where a word can start. "VFS-Joy" fails for "FS-" because the V
    // before it is a word character, and "X9DP" fails for "X9D" because a P follows. p[n] is read
    // only after a match, so it lies at most on the ending zero. A null text has no words.
    for (const char* p = text; p && *p; ++p)
        if ((p == text || !IsWordChar(p[-1])) && startsWith(p) && (!IsWordChar(word[n - 1]) || !IsWordChar(p[n])))
            return true;
    return false;
}

// The transmitter picture of a device no maker's picture is known for.
const char* const kGenericTransmitterPicture = "RADIO";

// The graphs' callback is static and gets just a line number, so this tells it whose rows the
// number counts. It is null outside RenderPage.
CProcMenuFnMaps_J2* s_pDrawing = nullptr;   // the list whose graphs draw this frame
}  // namespace

// One line with all the controls a line can have. The lines' page and the radio group work with
// these members by address, so a row must stay where it is in memory while it is listed. Controls
// that a kind has no use for are not added to the page, though Run and UpdateRowLook still touch
// some of them.
struct CProcMenuFnMaps_J2::TRow
{
    int kind = 0;
    int map = -3;
    CCI_StaticText label;     // the line's background: clicks and double clicks
    CCI_RadioButton radio;
    CCI_StaticText picture;   // the transmitter
    CCI_StaticText iface;     // the interface
    CCI_StaticText name;
    CCI_StaticText text2;     // controller names, "Not recommended"
    CCI_StaticText graph;     // owner-drawn channel history
    CCI_Button calibration, configuration, del, add;
    std::string preferred;
    // The stored name, empty on the add line. It can differ from the text shown, which is
    // translated for Mouse and Keys, so selecting and deleting go by this one.
    std::string mapName;
};

// Sorts the maps into groups by going over them once per group. With map 0 on a transmitter of the
// program's kind, map 1 over two controllers and map 2 on a game pad, the lines are 0, add, 1, 2,
// Mouse, Keys.
std::vector<TFnMapRowPlan> PlanFnMapRows(CFunctionControlMapManager& maps, const CControllerManager* pControllers)
{
    std::vector<TFnMapRowPlan> rows;
    const int n = maps.GetMapCount();
    // Without stored maps even Mouse and Keys are left out, and Run takes the empty list as the
    // sign to request its cursor.
    if (n == 0)
        return rows;
    // Lines are remembered by name, not index, so of several maps with the same name just the
    // first one placed gets a line.
    std::set<std::string> listed;
    auto add = [&](int kind, int map) {
        rows.push_back(TFnMapRowPlan{kind, map});
        if (map >= 0)
            listed.insert(maps.GetMapName(map));
    };
    auto isListed = [&](int i) { return listed.count(maps.GetMapName(i)) != 0; };
    bool anyDefault = false;
    for (int i = 0; i < n; i++)
    {
        // Maps over several controllers wait for their own group: FindMapController would return
        // just one of their controllers and could put them among the transmitters.
        if (isListed(i) || maps.UsesMultipleControllers(i))
            continue;
        const CController* c = FindMapController(maps.GetMap(i), pControllers);
        if (c && c->IsDefaultKind())
        {
            add(FNROW_DEFAULT_KIND, i);
            anyDefault = true;
        }
    }
    // The add line depends on the group above it: with no transmitter of the program's kind
    // listed, there is none.
    if (anyDefault)
        add(FNROW_ADD, -3);
    for (int i = 0; i < n; i++)
        if (!isListed(i) && maps.UsesMultipleControllers(i))
            add(FNROW_MULTI, i);
    // Whatever is left, including a map whose controller cannot be found.
    for (int i = 0; i < n; i++)
        if (!isListed(i))
            add(FNROW_OTHER, i);
    add(FNROW_MOUSE, FCMT_MOUSE);
    add(FNROW_KEYS, FCMT_KEYS);
    return rows;
}

CController* FindMapController(const CFunctionControlMap* pMap, const CControllerManager* pControllers)
{
    if (!pMap || !pControllers)
        return nullptr;
    // The first entry whose controller exists decides; names that are not found are passed over.
    // For a map over several controllers the result is therefore just one of them.
    for (const TFunctionMapEntry& e : pMap->m_Entries)
        if (!e.CONTROLLER.empty())
            if (CController* c = pControllers->Find(e.CONTROLLER.c_str()))
                return c;
    // No entry led to a controller, so one with the map's own name is tried; this too may give
    // null, which callers must check.
    return pControllers->Find(pMap->MAP_NAME.c_str());
}

// Does nothing without a joystick manager. The list's OnLeaveProcess narrows the used mode to the
// active map's joysticks again.
void SetJoysticksForSetUpScreen(int reconnectPolicy)
{
    if (g_pJoystickManager)
    {
        g_pJoystickManager->SetReconnectPolicy((EReconnectPolicy)reconnectPolicy);
        g_pJoystickManager->SetUsedMode(JOY_USED_ALL);
    }
}

const char* TransmitterPictureFor(const char* mapName)
{
    // A maker's picture goes only to a name that names the maker or the transmitter as a word of
    // its own: "VFS-Joy" is no FlySky, "MyFlySkyish" none either.
    static const struct
    {
        const char* word;
        const char* picture;
    } kMakers[] = {
        {"FS-i6S", "TX_FS_i6S_64"},  {"FS-", "TX_FS_i6_64"},   {"FlySky", "TX_FS_i6_64"},
        {"FrSky", "TX_FR_X9DP_64"},  {"X9D", "TX_FR_X9DP_64"}, {"X9DP", "TX_FR_X9DP_64"},
        {"Taranis", "TX_FR_X9DP_64"}, {"BetaFPV", "TX_BETAFPV_64"},
    };
    // The first match wins, so the order of the table counts: "FS-i6S" stands before "FS-", which
    // would match it too. "FS-i6X" passes the first entry and takes the second one's picture.
    for (const auto& m : kMakers)
        if (ContainsWord(mapName, m.word))
            return m.picture;
    // Any other device (a virtual joystick, a game pad, a Futaba, another maker's transmitter):
    // the picture of a transmitter that names no maker.
    return kGenericTransmitterPicture;
}

// Defined here because TRow is incomplete in the header, and the vector of unique_ptr needs the
// whole type to destroy its rows.
CProcMenuFnMaps_J2::CProcMenuFnMaps_J2() = default;

// The order matters: the page goes before the controls that were added to it, and ClearList still
// uses m_pLines, so that is deleted after it. If Init never ran the pointers are null, which
// delete accepts.
CProcMenuFnMaps_J2::~CProcMenuFnMaps_J2()
{
    if (s_pDrawing == this)
        s_pDrawing = nullptr;
    DeletePage();
    ClearList();
    delete m_pLines;
    delete m_pTitle;
    delete m_pBack;
}

// Makes the fixed parts only; the rows come with BuildList when the screen is entered. The layout
// is done last because it moves the title and the back button, which must exist by then.
void CProcMenuFnMaps_J2::Init()
{
    InitMenu(1024, 768);
    m_BackProcess = PROC_FLY;
    m_pTitle = new CCI_StaticText;
    m_pTitle->Init(512, 30, Tr("IDS_UC_APP_CONTROLLERS_J2_S"), CCI_StaticText::TYPE_TITLE_CENTRE);
    AddItem(m_pTitle);
    m_pBack = new CCI_Button;
    InitSpriteButton(*m_pBack, 10, 30, 64, "APP_LEFT_BACK", nullptr);
    AddItem(m_pBack);
    m_pLines = new CControlPageEx;
    m_pLines->Init(kLinesName);
    AddItem(m_pLines);
    m_Group.Init();
    LayOutForWindow();
}

// Sets the measures that BuildList and LayOutRow work from, but moves no existing row: after a
// change of size the list must be built again.
void CProcMenuFnMaps_J2::LayOutForWindow()
{
    const bool compact = IsCompactWindow();
    m_MenuWidth = compact ? 800 : 1024;
    m_MenuHeight = compact ? 600 : 768;
    m_LineWidth = compact ? 760 : 950;
    // 950 - 282 = 668 on the full page, 760 - 282 = 478 on the compact one. Run also uses it as
    // the border between a line's text and its buttons.
    m_CalX = m_LineWidth - kCalFromRight;
    m_pTitle->SetPosition(m_MenuWidth / 2, compact ? 14 : 30);
    m_pBack->SetPosition(10, compact ? 14 : 30);
    GetPage()->SetRect(TGRRect{0, 0, m_MenuWidth, m_MenuHeight});
    GetPage()->UpdateContentExtent();
}

void CProcMenuFnMaps_J2::Reshape()
{
    LayOutForWindow();
    CProcMenuEx::Reshape();
    // The rows keep their old widths until the next Run builds them again.
    m_bRebuild = true;
}

// None of these row getters checks the index, which must be from 0 to GetRowCount() - 1. The
// pointers they return die with the next BuildList.
CCI_StaticText* CProcMenuFnMaps_J2::GetRowLabel(int i) const { return &m_Rows[i]->label; }

CCI_Button* CProcMenuFnMaps_J2::GetRowButton(int i, int which) const
{
    TRow& r = *m_Rows[i];
    CCI_Button* buttons[4] = {&r.calibration, &r.configuration, &r.del, &r.add};
    // The mask keeps the index inside the array: 4 gives Calibration again.
    return buttons[which & 3];
}

int CProcMenuFnMaps_J2::GetRowKind(int i) const { return m_Rows[i]->kind; }
int CProcMenuFnMaps_J2::GetRowMap(int i) const { return m_Rows[i]->map; }
const char* CProcMenuFnMaps_J2::GetRowName(int i) const { return m_Rows[i]->mapName.c_str(); }

// The page and the radio group let go of the rows' controls before m_Rows destroys them; the other
// way round they would hold dangling pointers. The destructor can call this before Init has made
// m_pLines.
void CProcMenuFnMaps_J2::ClearList()
{
    if (m_pLines)
    {
        m_pLines->ResetInput();
        m_pLines->Clear();
    }
    m_Group.Clear();
    m_Rows.clear();
}

// Destroys every row and makes new ones, so no reference to a row may be used after it. Run for
// that reason only sets m_bRebuild inside its loop and leaves the building to its next pass.
void CProcMenuFnMaps_J2::BuildList()
{
    // Read before the page is emptied and put back once the new lines have their extent, so that a
    // rebuild keeps the place the user scrolled to.
    const int originY = m_pLines->GetContentOriginY();
    ClearList();
    m_Group.Init();
    CFunctionControlMapManager* maps = g_pFunctionControlMapManager;
    // The list stays empty, and a pending m_bRebuild stays set, so the next Run tries again.
    if (!maps)
        return;
    const std::vector<TFnMapRowPlan> plan = PlanFnMapRows(*maps, g_pControllerManager);
    // Fewer lines get taller rows: 7 maps or fewer 70 pixels, 12 or more 38.
    const int stored = std::min(std::max(maps->GetMapCount(), 7), 12);
    // Whole-number steps between the two ends: 9 maps give 70 + 2 * -32 / 5 = 70 - 12 = 58 pixels.
    const int h = 70 + (stored - 7) * (38 - 70) / 5;
    for (size_t i = 0; i < plan.size(); i++)
    {
        std::unique_ptr<TRow> row(new TRow);
        row->kind = plan[i].kind;
        row->map = plan[i].map;
        row->mapName = row->kind == FNROW_ADD ? "" : maps->GetMapName(row->map);
        // The page gets the controls' addresses here, before the row enters m_Rows. They stay
        // valid, since moving the unique_ptr does not move the row.
        LayOutRow(*row, (int)i, h);
        m_Rows.push_back(std::move(row));
    }
    // The lines sit a little above the middle of the room under the title.
    const int top = m_MenuHeight == 768 ? 140 : 100, room = m_MenuHeight - top - 10;
    // Six lines of 70 on the full page take 6 * 73 = 438 of 618 pixels, and the list starts at
    // (618 - 438) / 4 + 140 = 185. Longer lists are cut to the room, start right at the top and
    // scroll.
    const int height = std::min((int)plan.size() * (h + 3), room);
    const int x = (m_MenuWidth - m_LineWidth - 24) / 2 + 12;
    const int y = (room - height) / 4 + top;
    m_pLines->SetRect(TGRRect{x, y, m_LineWidth + 16, height});
    m_pLines->UpdateContentExtent();
    GetPage()->UpdateContentExtent();
    m_pLines->RestoreScrollOrigin(originY);
    // Ticks the active map's radio button, then reads the change off at once, so that Run does not
    // take it for a choice by the user.
    m_Group.CheckValue(maps->GetActiveIndex());
    m_Group.PollChanged();
    m_bRebuild = false;
}

// Positions count from the top left of the lines' page. The 3 pixels between lines must match the
// height that BuildList reckons with.
void CProcMenuFnMaps_J2::LayOutRow(TRow& row, int line, int h)
{
    const int y = line * (h + 3);
    const int mid = y + h / 2;
    row.label.Init(0, y, "", CCI_StaticText::TYPE_RECT);
    row.label.SetImageSize(m_LineWidth, h);
    row.label.SetTextColour(TColorRGBA8{30, 50, 80, 200});
    row.label.SetHoverColour(TColorRGBA8{45, 70, 110, 220}, false);
    m_pLines->AddItem(&row.label);
    // The add line ends here: it has no radio button, picture, graph or map buttons.
    if (row.kind == FNROW_ADD)
    {
        InitSpriteButton(row.add, 10, mid - 16, 32, "APP_PLUS_CONTROLLER", "IDS_FNMAPS_ADD_TX");
        m_pLines->AddItem(&row.add);
        row.name.Init(60, mid - 8, Tr("IDS_FNMAPS_ADD_TX"), CCI_StaticText::TYPE_LEFT);
        row.name.SetFont(F_12_Arial_W);
        m_pLines->AddItem(&row.name);
        return;
    }
    row.radio.Init(10, mid - 8, &m_Group, "", CCI_RadioButton::LABEL_RIGHT);
    // The value is the map's index, which lets BuildList tick the button with GetActiveIndex and
    // Run pass the checked value straight to SetActive.
    row.radio.SetValue(row.map);
    m_pLines->AddItem(&row.radio);

    CFunctionControlMap* map = g_pFunctionControlMapManager->GetMap(row.map);
    // A joystick's picture, of the program's kind or another, comes from its name.
    static const char* const kPictures[7] = {"", "", "TX_MULTI_CTRL_64", "", "", "C_MOUSE_64", "C_KEYB"};
    // The table is indexed by kind. Joystick lines go by name and the add line has returned
    // already, so only the entries for several controllers, Mouse and Keys are read.
    const char* picture = row.kind == FNROW_DEFAULT_KIND || row.kind == FNROW_OTHER
                              ? TransmitterPictureFor(row.mapName.c_str())
                              : kPictures[row.kind];
    row.picture.Init(40, y + 3, picture, CCI_StaticText::TYPE_SPRITE);
    row.picture.SetImageHeight(h - 6);
    m_pLines->AddItem(&row.picture);
    if (row.kind == FNROW_DEFAULT_KIND)
    {
        row.iface.Init(40 + h + 4, y + 3, "C_KOVA_USB", CCI_StaticText::TYPE_SPRITE);
        row.iface.SetImageHeight(h - 6);
        m_pLines->AddItem(&row.iface);
    }

    const char* shown = row.kind == FNROW_MOUSE  ? Tr("IDS_FLY_CONTROL_MAP_MOUSE")
                        : row.kind == FNROW_KEYS ? Tr("IDS_FLY_CONTROL_MAP_KEYS")
                                                 : row.mapName.c_str();
    // Joystick lines leave room for a second text below the name, at mid + 4; Mouse and Keys have
    // none, so their name sits on the middle.
    row.name.Init(200, mid - (row.kind == FNROW_MOUSE || row.kind == FNROW_KEYS ? 8 : 16), shown,
                  CCI_StaticText::TYPE_LEFT);
    row.name.SetFont(F_12_Arial_B);
    if (row.kind == FNROW_MOUSE || row.kind == FNROW_KEYS)
        row.name.CBControlItem::SetText(
            shown, Tr(row.kind == FNROW_MOUSE ? "IDS_WIN_CONTROLLER_MOUSE_L" : "IDS_WIN_CONTROLLER_KEYS_L"));
    m_pLines->AddItem(&row.name);

    std::string second;
    if (row.kind == FNROW_MULTI && map)
        second = map->GetControllerNames();
    else if (row.kind == FNROW_OTHER && row.mapName == "FS-i6S emulator")
        second = Tr("IDS_FNMAPS_NOT_RECOMMENDED");
    if (!second.empty())
    {
        row.text2.Init(200, mid + 4, second.c_str(), CCI_StaticText::TYPE_LEFT);
        row.text2.SetFont(F_10_Arial_W);
        row.text2.SetTextColour(TColorRGBA8{190, 200, 220, 255});
        m_pLines->AddItem(&row.text2);
    }
    if (row.kind == FNROW_DEFAULT_KIND || row.kind == FNROW_OTHER)
    {
        // The graph fills the room between the names and the buttons.
        const int graphX = m_LineWidth > 900 ? 440 : 350;
        // The graph ends 12 pixels before Calibration: 668 - 12 - 440 = 216 wide on the full page,
        // 478 - 12 - 350 = 116 on the compact one.
        row.graph.Init(graphX, y + 3, "", CCI_StaticText::TYPE_CALLBACK);
        row.graph.SetImageSize(m_CalX - 12 - graphX, h - 6);
        // The line number comes back to DrawRowGraph as an index into m_Rows, so rows must be
        // stored in the order they are laid out.
        row.graph.SetCallback(&CProcMenuFnMaps_J2::DrawRowGraph, line);
        m_pLines->AddItem(&row.graph);
    }
    if (row.kind != FNROW_MOUSE && row.kind != FNROW_KEYS)
    {
        const int by = mid - 16;
        // Calibration works on one controller, so a map over several gets no button for it.
        if (row.kind != FNROW_MULTI)
        {
            row.calibration.Init(m_CalX, by, kCalWidth, 32, nullptr);
            row.calibration.SetTextMode(Tr("IDS_CALIBRATION"));
            m_pLines->AddItem(&row.calibration);
        }
        row.configuration.Init(m_LineWidth - kConfigFromRight, by, kConfigWidth, 32, nullptr);
        row.configuration.SetTextMode(Tr("IDS_CONFIGURATION"));
        m_pLines->AddItem(&row.configuration);
        InitSpriteButton(row.del, m_LineWidth - kDeleteFromRight, by, 32, "APP_BIN", "IDS_FNMAPS_DELETE");
        m_pLines->AddItem(&row.del);
    }
}

// Looks the controller up anew for each drawing instead of keeping a pointer in the row, and
// leaves the graph empty when its joystick is not connected.
void CProcMenuFnMaps_J2::DrawRowGraph(CCI_StaticText* /*pLabel*/, const TGRRect& rect, int32_t user, bool /*hovered*/)
{
    CProcMenuFnMaps_J2* self = s_pDrawing;
    if (!self || user < 0 || user >= self->GetRowCount() || !g_pFunctionControlMapManager)
        return;
    CController* c = FindMapController(g_pFunctionControlMapManager->GetMap(self->m_Rows[user]->map), g_pControllerManager);
    if (c && c->IsJoystickConnected())
        c->DrawHistory(rect.w, rect, 0x301, -1);
}

void CProcMenuFnMaps_J2::OnEnterProcess(int previous)
{
    LogMsg(__LINE__, kSrc, LOGF_INFO, "PROC", "OnEnterProcess CProcMenuFnMaps_J2");
    // The window may have changed size while another screen was up, and BuildList needs the new
    // widths.
    LayOutForWindow();
    CProcMenuEx::OnEnterProcess(previous);
    SetJoysticksForSetUpScreen(RECONNECT_DISRUPTIVE);
    m_BackProcess = PROC_FLY;
    // Taken before the list is built, so that the first Run does not build the same list again.
    m_LastUpdateCounter = g_pControllerManager ? g_pControllerManager->GetUpdateCounter() : -1;
    BuildList();
}

void CProcMenuFnMaps_J2::OnLeaveProcess()
{
    CProcMenuEx::OnLeaveProcess();
    // Run repeats its cursor request on each pass, so it has to be withdrawn here.
    UI_SetCursorRequest(kEmptyListCursor, false);
    // Back to flying, only the active map's joysticks count; the calibration screens and the
    // editor mark them all again when they are entered.
    if (g_pJoystickManager)
        g_pJoystickManager->SetUsedMode(JOY_USED_ACTIVE_MAP);
    if (g_pControllerManager)
        g_pControllerManager->SaveAll();
}

// Run calls this on each pass for every line but the add line, so plugging in a joystick or
// choosing another map shows without a rebuild. It needs the map manager to exist.
void CProcMenuFnMaps_J2::UpdateRowLook(TRow& row)
{
    CFunctionControlMapManager* maps = g_pFunctionControlMapManager;
    const bool active = maps->GetActiveIndex() == row.map && row.kind != FNROW_ADD;
    // Maps with a negative index are not stored ones and count as connected.
    const bool connected = row.map < 0 || maps->AllJoysticksConnected(row.map);
    TColorRGBA8 back = active ? TColorRGBA8{40, 90, 150, 235} : TColorRGBA8{30, 50, 80, 200};
    if (!connected)
        back.a = 110;
    row.label.SetTextColour(back);
    row.name.SetTextColour(connected ? TColorRGBA8{255, 255, 255, 255} : TColorRGBA8{140, 140, 140, 255});
    row.graph.SetHidden(!connected);
    row.calibration.SetEnabled(connected);
    CController* c = FindMapController(maps->GetMap(row.map), g_pControllerManager);
    // Only the active map's line warns, and only while its joystick is connected.
    const bool needsCalibration = active && connected && c && !c->HasEnoughCalibratedChannels();
    // The hint is set or taken away only when its state changes, not on each pass.
    if (needsCalibration != row.calibration.HasHint(HINT_ERROR))
        row.calibration.SetHint(HINT_ERROR, needsCalibration ? Tr("IDS_FNMAPS_NOT_CALIBRATED") : nullptr);
    row.del.SetEnabled(maps->CanDeleteMap(row.map));
}

bool CProcMenuFnMaps_J2::AskDelete(const TRow& row)
{
    char text[300];
    // A very long map name is cut, as the text holds 299 characters at most.
    std::snprintf(text, sizeof text, TranslatedFormat("IDS_FNMAPS_DELETE_QUESTION"), row.mapName.c_str());
    const char* caption = Tr("IDS_FNMAPS_DELETE_TITLE");
    return m_AskYesNo ? m_AskYesNo(text, caption) : AskYesNoBox(text, caption, false) == 1;
}

// Polls the controls of each line and acts on them. As soon as something changes the stored maps,
// m_bRebuild stops the rest of the pass, because the rows' map indices may no longer fit; the next
// pass starts with a new list.
void CProcMenuFnMaps_J2::Run()
{
    CFunctionControlMapManager* maps = g_pFunctionControlMapManager;
    if (g_pControllerManager && g_pControllerManager->GetUpdateCounter() != m_LastUpdateCounter)
    {
        m_LastUpdateCounter = g_pControllerManager->GetUpdateCounter();
        m_bRebuild = true;
    }
    if (m_bRebuild)
        BuildList();
    if (m_pBack->PollClick(nullptr))
        GoToProcess(m_BackProcess);
    for (size_t i = 0; maps && i < m_Rows.size() && !m_bRebuild; i++)
    {
        TRow& row = *m_Rows[i];
        if (row.kind == FNROW_ADD)
        {
            if (row.add.PollClick(nullptr) && g_pControllerManager)
            {
                // A line for a transmitter that is not there would only stand dimmed in the list.
                if (!g_pJoystickManager || g_pJoystickManager->GetConnectedBitmap() == 0)
                    ShowMessageBoxText(Tr("IDS_FNMAPS_ADD_NO_DEVICE"), Tr("IDS_FNMAPS_ADD_NO_DEVICE_TITLE"));
                else
                {
                    g_pControllerManager->AddDefaultController(row.preferred.c_str());
                    m_bRebuild = true;
                }
            }
            continue;
        }
        int cx = 0;
        if (row.label.PollClick(&cx, nullptr))
        {
            // Stored maps are chosen by name, the built-in ones by their index.
            if (row.map >= 0)
                maps->SelectMap(row.mapName.c_str());
            else
                maps->SetActive(row.map);
            // The radio button follows the click on the line, and its change is read off here, so
            // the group's poll after the loop does not set the map a second time.
            m_Group.CheckValue(maps->GetActiveIndex());
            m_Group.PollChanged();
        }
        const bool hasCalibration = !row.calibration.IsHidden() && row.calibration.GetParent();
        // On a line with Calibration, a double click from m_CalX rightwards falls among the
        // buttons and must not leave the screen. Lines without that button take it anywhere.
        if (row.label.PollDoubleClick(&cx, nullptr) && (!hasCalibration || cx < m_CalX))
            GoToProcess(m_BackProcess);
        if (row.calibration.PollClick(nullptr))
        {
            CController* c = FindMapController(maps->GetMap(row.map), g_pControllerManager);
            // Null when the process is missing or of another type; the click then does nothing.
            CProcMenuControllerCalibration_J2* wizard = g_pProcessesAdmin
                ? dynamic_cast<CProcMenuControllerCalibration_J2*>(g_pProcessesAdmin->GetProcess(PROC_CONTROLLER_CALIBRATION_J2))
                : nullptr;
            if (c && wizard)
            {
                // The wizard must know its controller before the switch to it.
                wizard->SetController(c);
                GoToProcess(PROC_CONTROLLER_CALIBRATION_J2);
            }
        }
        if (row.configuration.PollClick(nullptr))
        {
            // The map is made the active one before the editor opens.
            maps->SelectMap(row.mapName.c_str());
            GoToProcess(PROC_EDIT_CONFIG_J2);
        }
        // The click is read first, and the question comes up only for a map that may be deleted.
        if (row.del.PollClick(nullptr) && maps->CanDeleteMap(row.map) && AskDelete(row))
        {
            maps->DeleteMap(row.map);
            // Follows the deletion, since only then can the map's controllers have become unused.
            maps->RemoveUnusedControllers();
            m_bRebuild = true;
        }
    }
    // Clicks on the radio buttons themselves. The group is polled first, so a change is read off
    // even when it is not acted on.
    if (m_Group.PollChanged() && maps && !m_bRebuild)
        maps->SetActive(m_Group.GetCheckedValue());
    if (maps && !m_bRebuild)
        for (std::unique_ptr<TRow>& row : m_Rows)
            if (row->kind != FNROW_ADD)
                UpdateRowLook(*row);
    UI_SetCursorRequest(kEmptyListCursor, m_Rows.empty());
    CProcMenuEx::Run();
}

void CProcMenuFnMaps_J2::Render()
{
    DrawBackground(255);
    // Set only around RenderPage, where the lines' graphs call DrawRowGraph.
    s_pDrawing = this;
    RenderPage();
    s_pDrawing = nullptr;
    RenderFadeIn(FADE_QUICK);
}
