// P_MenuSelLesson.cpp - the lesson-selection screen and the ceremony of a completed programme.
#include "app/P_MenuSelLesson.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Log.h"
#include "core/Translator.h"
#include "core/MathUtil.h"
#include "core/RunningStats.h"
#include "fly/FLY_RecordFile.h"
#include "fly/FLY_ViewConfig.h"
#include "fly/P_ProcFly.h"
#include "dynamics/EngineDynamic.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "input/J2_Input.h"
#include "input/J2_KeyEvent.h"
#include "lessons/LES_Lesson.h"
#include "lessons/LES_LessonAdmin.h"
#include "lessons/LES_TrainingProgramme.h"
#include "lessons/LES_TrainingProgress.h"
#include "parts/T_ModelInfo.h"
#include "records/USR_UserAdmin.h"
#include "sound/DX_SoundAdmin.h"
#include "ui/U_ControlPage.h"
#include "views/V_SelectModel.h"

namespace
{
// Runs one screen as a state machine: the choice of a model for the training programme, the grid
// of lesson tiles, and the ceremony after a completed programme with its certificate, question,
// advice and credits. SetState changes the state and restarts the clock from which Run and the
// drawing code take their timing. BuildPage creates the tiles from the programme's sections,
// UpdateLessonButtons then gives them their look and opens or closes them from the training
// progress, and Run starts the lesson whose tile was clicked. Positions on the lessons page come
// from one of two layouts chosen by window size.
const char* Text(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key, true) : key; }

const int kW = 1024, kH = 768;
// Taller windows than this centre the page, its title and bottom row moved in (WindowLift).
const int kMaxLift = 24;

// Where the lessons' page puts its parts, page pixels from its top left.
struct TPageLayout
{
    int w, h;
    int titleX, titleY;
    float titleScale;
    int iconX, iconY;
    TGRRect panel;              // the grid's dark ground
    int labelX;                 // the sections' names
    float labelScale;
    int gridTop, gridRight, gridHeight;
    int boxX, boxY, boxW;       // the pilot box
    int pictureX, pictureY;     // the model's picture, the wind dial beside it (128 x 128 each)
    int dialX;
    int unlockX, unlockY;
    int bottomY;                // the row of buttons at the foot
    int backX, pilotX, nextX;   // the pilot's, logbook's, upload's and certificate's buttons 84 apart
    int refusalX, refusalY;     // why a closed tile is closed
};

// Laid out for 1024 x 768, and for windows that cannot hold that page (800 x 600) a page of
// their own size with the same parts closer together.
const TPageLayout kFullPage = {1024, 768, 178, 15, 0.7f, 94, 10, {20, 95, 984, 400}, 42, 0.5f, 122, 984, 360,
                               20, 511, 350, 390, 519, 538, 938, 499, 684, 20, 400, 940, 745, 560};
// The space between the grid's ground and the model's picture is 382 - (56 + 312) = 14 pixels here
// against 24 on the full page. BuildPage fits the wind label into that space.
const TPageLayout kSmallPage = {800, 600, 120, 12, 0.55f, 60, 8, {10, 56, 780, 312}, 24, 0.45f, 74, 780, 288,
                                10, 378, 290, 316, 382, 456, 720, 382, 528, 10, 300, 726, 680, 460};

// The full page needs a width of 1024 and a height of 768 - 2 * 24 = 720, so 1280 x 720 still gets
// it and 1280 x 700 gets the small one. A size of zero does not count as too small. The choice is
// made anew on each call, while controls already placed by BuildPage stay where they are until it
// runs again.
const TPageLayout& PageLayout()
{
    const int w = GR_GetScreenWidth(), h = GR_GetScreenHeight();
    return (w > 0 && w < kW) || (h > 0 && h < kH - 2 * kMaxLift) ? kSmallPage : kFullPage;
}

// A leading *1 marks a heading; RenderCredits strips it and draws the line larger, with more room
// around it.
const char* const kCredits[] = {
    "*1Korvane RC",
    "A flight simulator for radio-controlled model aircraft",
    "*1Flight model",
    "Parts, airfoils and the rigid body",
    "*1Lessons",
    "Control overview, take-off and the training programmes",
    "*1Scenery",
    "The Island, its field and its trees",
    "*1Sounds",
    "Engines, motors and the ceremony",
    "*1Thanks",
    "To every pilot who learns here before the field",
};

// The flags decide the alignment, despite the name. The shadow takes the text's alpha so both fade
// together, and the shared text flags are put back to left and top for whatever is drawn next.
void CentredText(int font, int x, int y, const char* text, float scale, uint32_t flags, const TColorRGBA8& c)
{
    g_GRColor = c;
    g_GRShadowColor = TColorRGBA8{0, 0, 0, c.a};
    g_GRTextFlags = flags;
    GR_DrawText(font, x, y, text, scale);
    g_GRTextFlags = GR_TEXT_LEFT | GR_TEXT_TOP;
}

// The page is centred: in a window shorter than the page its top and bottom rows lie outside
// the window. The title and the bottom buttons move inwards by this much, at most the margin
// the bottom buttons have at full height.
int WindowLift()
{
    // For the full page a window 720 high gives (768 - 720) / 2 = 24 and one 740 high gives 14. A
    // window at least as high as its page gives 0.
    const int screenH = GR_GetScreenHeight(), pageH = PageLayout().h;
    return screenH > 0 && screenH < pageH ? std::min((pageH - screenH) / 2, kMaxLift) : 0;
}

// Maps 0 to 1 onto 1 to 255, so 0.5 becomes 128 and the result is never 0. The clamp keeps the
// conversion to a byte in range when a fade formula runs past its end.
uint8_t Alpha(float a)
{
    a = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
    return (uint8_t)(254.0f * a + 1.0f);
}
}  // namespace

// The buttons on the page are members of this class and go before the base class does, so the page
// has to drop its pointers to them here.
CProcMenuSelLesson::~CProcMenuSelLesson()
{
    if (m_pPage)
        m_pPage->Clear();
}

// Returns an empty programme when there is no training progress, which spares the callers a null
// test. The shared fallback is cleared on each call.
const CTrainingProgramme& CProcMenuSelLesson::Programme() const
{
    static CTrainingProgramme s_None;
    if (g_pTrainingProgress)
        return g_pTrainingProgress->GetProgramme();
    s_None.Clear();
    return s_None;
}

void CProcMenuSelLesson::Init()
{
    InitMenu(kW, kH);
    // Yes and No live on a page of their own, so they receive input and are drawn in the question
    // state alone.
    m_pQuestionPage = std::make_unique<CControlPageEx>();
    m_pQuestionPage->Init("ProcMenuSelLesson");
    m_pQuestionPage->SetRect(TGRRect{0, 0, kW, kH});
    m_pQuestionPage->SetFocus(true);
    m_Yes.Init(774, 684, 200, 40, nullptr);
    m_Yes.SetTextMode(Text("IDS_YES"));
    m_No.Init(50, 684, 200, 40, nullptr);
    m_No.SetTextMode(Text("IDS_NO"));
    // The light faces need a dark caption to be read.
    m_Yes.SetDarkCaption(true);
    m_No.SetDarkCaption(true);
    m_pQuestionPage->AddItem(&m_Yes);
    m_pQuestionPage->AddItem(&m_No);
    m_WindArrow.TrackMode = TRACK_MODE_EXP;
    m_WindArrow.Exp = 0.25f;
    m_WindArrow.Exp_EndIfDiffSmaller = 0.025f;
}

void CProcMenuSelLesson::OnEnterProcess(int previous)
{
    LOGMSG(LOGF_INFO, "PROC", "OnEnterProcess CProcMenuSelLesson");
    // The page is filled before the base class handles the entry.
    BuildPage();
    CProcMenuEx::OnEnterProcess(previous);
    // Opened as the about screen, it goes straight to the credits and needs no model.
    if (m_bAbout)
    {
        SetState(STATE_CREDITS);
        return;
    }
    const CTrainingProgramme& p = Programme();
    // Three cases: a programme with its own model loads that model, one that accepts the loaded
    // model uses it as it is, and otherwise the user has to pick one first.
    if (p.m_iModelSerial != 0 && g_pProcFly)
    {
        g_pProcFly->LoadModelById(p.m_iModelSerial);
        if (g_pTrainingProgress)
            g_pTrainingProgress->SetModel(p.m_iModelSerial);
    }
    else if (p.AcceptsLoadedModel())
    {
        if (g_pTrainingProgress)
            g_pTrainingProgress->SetModel(CProcFly::LoadedModelSerial());
    }
    else
    {
        SetState(STATE_MODEL);
        return;
    }
    // A model is settled by now, so a model choice left open earlier is over. The other states are
    // kept, and a ceremony that was under way goes on from its state.
    if (m_iState == STATE_MODEL)
        SetState(STATE_LESSONS);
    // Follows SetModel, because the search for recordings uses the progress's model serial.
    UpdateLessonButtons();
    UpdateModelPicture();
}

void CProcMenuSelLesson::OnLeaveProcess()
{
    CProcMenuEx::OnLeaveProcess();
    if (m_pQuestionPage)
        m_pQuestionPage->ResetInput();
    if (g_pSoundAdmin)
    {
        g_pSoundAdmin->Release(m_nSoundNW);
        g_pSoundAdmin->Release(m_nSoundMC);
    }
}

void CProcMenuSelLesson::Refresh()
{
    // Does not rebuild the page; RefreshPage does that.
    SetState(Programme().m_iFlags & TRPF_CERTIFICATE ? STATE_CONGRATULATION : STATE_LESSONS);
}

bool CProcMenuSelLesson::StartNextLesson() { return g_pProcFly && g_pProcFly->StartSuggestedLesson(); }

// Besides the state it resets what the states share: the clock, the page's input, the count of
// advice lines and the place of YES. Calling it with the current state therefore starts that state
// from its beginning.
void CProcMenuSelLesson::SetState(int state)
{
    m_iState = state;
    m_swState.Restart();
    if (m_pPage)
        m_pPage->ResetInput();
    m_iAdviceLines = 0;
    m_iYesPosition = 0;
    switch (state)
    {
    case STATE_MODEL:
        // The fly screen's model browser, showing only the models the programme takes.
        if (Programme().m_iModelSerial == 0 && g_pProcFly)
        {
            SetCursorShape(CURSOR_INVISIBLE, false);
            CFlyViewConfig& vc = g_pProcFly->GetViewConfig();
            vc.SetViewConfig(VIEWCONFIG_LESSON_SELECT_MODEL);
            if (CViewSelectModel* browser = vc.GetSelectModelView())
            {
                // The filter is set before the browser is shown, so it opens with the models the
                // programme takes.
                browser->SetFilterMask(Programme().m_iTypeMask);
                browser->SetCategory(Programme().m_iFeatureMask);
                browser->ClearFilterButtons();
                vc.ShowView(browser, true);
            }
        }
        break;
    case STATE_LESSONS:
        SetCursorShape(CURSOR_INVISIBLE, false);
        if (g_pSoundAdmin)
        {
            g_pSoundAdmin->FadeOut(m_nSoundNW, 5.0f);
            g_pSoundAdmin->FadeOut(m_nSoundMC, 5.0f);
        }
        break;
    case STATE_QUESTION:
        SetCursorShape(CURSOR_INVISIBLE, false);
        // The same place as the first entry of kPlaces in Run, to match m_iYesPosition, which was
        // set to 0 above.
        m_Yes.SetPosition(774, 684);
        break;
    case STATE_ADVICE:
        SetCursorShape(CURSOR_INVISIBLE, false);
        if (m_pQuestionPage)
            m_pQuestionPage->ResetInput();
        break;
    case STATE_CREDITS:
        SetCursorShape(CURSOR_INVISIBLE, true);
        if (g_pSoundAdmin)
        {
            // The congratulation's sound ends before the credits' own starts. That one is created
            // on first use.
            g_pSoundAdmin->Release(m_nSoundNW);
            if (!m_nSoundMC)
                g_pSoundAdmin->Create(m_nSoundMC, "Intro-MC.wav");
            g_pSoundAdmin->Play(m_nSoundMC, false);
        }
        break;
    default:
        SetCursorShape(CURSOR_INVISIBLE, true);
        break;
    }
}

// ---------------------------------------------------------------- the page

int CProcMenuSelLesson::ButtonWidth(int x0, float maxUnits)
{
    // Divides the room right of the section names by the widest row, less the 2 pixels between
    // tiles, with a limit of 100. With x0 = 184 on the full page, 800 pixels and 10 units give 80
    // - 2 = 78; with 5 units the 158 is cut to 100. BuildPage passes at least 1 unit, so the
    // division is defined.
    const int w = (int)((PageLayout().gridRight - x0) / maxUnits) - 2;
    return w > 100 ? 100 : w;
}

void CProcMenuSelLesson::BuildPage()
{
    if (!m_pPage)
        return;
    // The page has to let go of the old tiles before m_Grid is cleared, since clearing it destroys
    // the buttons.
    m_pPage->Clear();
    m_Grid.clear();
    m_SectionNames.clear();
    m_SectionY.clear();
    const TPageLayout& L = PageLayout();
    m_MenuWidth = L.w;
    m_MenuHeight = L.h;
    m_pPage->SetRect(TGRRect{0, 0, L.w, L.h});
    // The bottom row keeps its margin to the window's lower edge in a window shorter than the page.
    const int bottom = L.bottomY - WindowLift();
    InitSpriteButton(m_Back, L.backX, bottom, 64, "APP_LEFT_BACK", "IDS_UC_MENU_SEL_LESSON__BUTTON_BACK_L");
    InitSpriteButton(m_Unlock, L.unlockX, L.unlockY, 64, "APP_LOCK_CLOSED", "IDS_UC_MENU_SEL_LESSON__BUTTON_CHEAT_L");
    InitSpriteButton(m_ChangeUser, L.pilotX, bottom, 64, "APP_PILOT", "IDS_UC_MENU_SEL_LESSON__BUTTON_CHANGE_USER_L");
    InitSpriteButton(m_Logbook, L.pilotX + 84, bottom, 64, "APP_LOGBOOK", "IDS_UC_APP_LOGBOOK_PRO_S");
    InitSpriteButton(m_Upload, L.pilotX + 168, bottom, 64, "APP_CLOUD_UPLOAD", "IDS_UC_APP_TRAINING_UPLOAD_S");
    m_Upload.SetUserCommand(UC_APP_TRAINING_UPLOAD);
    InitSpriteButton(m_Certificate, L.pilotX + 252, bottom, 64, "APP_CERTIFICATE", "IDS_UC_MENU_CERTIFICATE_S");
    InitSpriteButton(m_Next, L.nextX, bottom, 64, "APP_RRIGHT_LES", "IDS_BUTTON_NEXT_LESSON__NEXT_S");
    for (CCI_Button* b : {&m_Back, &m_Unlock, &m_ChangeUser, &m_Logbook, &m_Upload, &m_Certificate, &m_Next})
    {
        b->SetHueColours(-2.0f, -1.0f);
        AddItem(b);
    }
    const CTrainingProgramme& p = Programme();
    m_ModelPicture.Init(L.pictureX, L.pictureY, "", CCI_StaticText::TYPE_TEXTURE);
    m_ModelPicture.SetImageSize(128, 128);
    m_ModelPicture.SetDropShadow(true);
    AddItem(&m_ModelPicture);
    m_bWindDial = (p.m_iFlags & TRPF_WIND_SELECTABLE) != 0;
    if (m_bWindDial)
    {
        // The dial's face writes "WIND" across its lower half: the label stands above the dial,
        // under the grid's dark ground, in the small type where the page leaves less room.
        const char* label = Text("IDS_SCN_INS_WIND_DIRECTION_S");
        // The free height between the grid's ground and the dial; a label taller than this is set
        // in the smaller font.
        const int room = L.pictureY - (L.panel.y + L.panel.h);
        int font = F_10_Arial_W, tw = 0, th = 0;
        GR_MeasureText(font, label, &tw, &th);
        if (th > room)
        {
            font = F_08_Arial_W;
            GR_MeasureText(font, label, &tw, &th);
        }
        // Centred over the 128 pixel wide dial. The lower bound stops the label from reaching into
        // the grid's ground if even the small font is too tall.
        m_WindLabel.Init(L.dialX + 64, std::max(L.pictureY - th, L.panel.y + L.panel.h), label, CCI_StaticText::TYPE_CENTRE);
        m_WindLabel.SetFont(font);
        AddItem(&m_WindLabel);
        m_WindDial.Init(L.dialX, L.pictureY, "INS_WIND", CCI_StaticText::TYPE_SPRITE);
        m_WindDial.SetImageSize(128, 128);
        m_WindDial.SetTextColour(TColorRGBA8{255, 255, 255, 100});
        m_WindDial.SetCursorId(CURSOR_HAND);
        AddItem(&m_WindDial);
    }

    const int n = p.m_iSectionCount;
    // Width is counted in tiles. It starts at 1 so that a programme whose sections are empty does
    // not lead to a division by zero.
    float maxUnits = 1.0f;
    int widest = 0;
    for (int s = 0; s < n; ++s)
    {
        const TTrainingSection& sec = p.m_aSections[s];
        // A flagged entry is followed by a gap of half a tile: six lessons, two of them flagged,
        // take 7 units. The flag of the last entry counts as well.
        float units = (float)sec.count;
        for (int i = 0; i < sec.count; ++i)
            units += sec.items[i].flag ? 0.5f : 0.0f;
        maxUnits = units > maxUnits ? units : maxUnits;
        int tw = 0, th = 0;
        GR_MeasureText(F_44_ArialBold, sec.title, &tw, &th);
        // Names are measured at full size and scaled as RenderLessons draws them, so the tiles
        // start clear of the longest one.
        widest = std::max(widest, (int)((float)tw * L.labelScale));
    }
    // The buttons and the picture are already in place; without sections there is no grid, and the
    // row height below would divide by zero.
    if (n == 0)
        return;
    const int x0 = L.labelX + widest + 20;
    const int w = ButtonWidth(x0, maxUnits);
    const int pitch = w + 2;
    // The sections share the grid's height evenly, with 6 pixels left between rows. On the full
    // page four sections give a pitch of 360 / 4 = 90 and tiles 84 high.
    int rowPitch = L.gridHeight / n, h = L.gridHeight / n - 6;
    // A single section would fill the whole height, so its tiles are made square instead.
    if (n == 1)
        h = rowPitch = w < L.gridHeight ? w : L.gridHeight;
    for (int s = 0; s < n; ++s)
    {
        const TTrainingSection& sec = p.m_aSections[s];
        m_SectionNames.emplace_back(sec.title.Get());
        // The middle of the row, as the name is drawn centred on it: with a pitch of 90 the second
        // row gives 90 + 45 + 122 = 257.
        m_SectionY.push_back(s * rowPitch + rowPitch / 2 + L.gridTop);
        int gap = 0;
        for (int e = 0; e < sec.count; ++e)
        {
            TGridEntry entry;
            entry.slot = sec.items[e].slot;
            entry.level = sec.items[e].subLesson;
            // Held by pointer because the page keeps the button's address, which must stay the
            // same when the entry is moved into m_Grid and when the vector grows.
            entry.button = std::make_unique<CCI_Button>();
            entry.button->Init(x0 + e * pitch + gap, L.gridTop + s * rowPitch, w, h, "APP_SQUARE_SOLID");
            entry.button->SetHueColours(-2.0f, -1.0f);
            AddItem(entry.button.get());
            // Applied after the tile is placed, so it shifts the following ones. A pitch of 102
            // adds 51 pixels.
            if (sec.items[e].flag)
                gap += (int)(pitch * 0.5f);
            m_Grid.push_back(std::move(entry));
        }
    }
}

// Brings existing tiles up to date without moving them, so it can be called after any change of
// progress. It also requests the focus for the suggested lesson.
void CProcMenuSelLesson::UpdateLessonButtons()
{
    if (!g_pTrainingProgress)
        return;
    const CTrainingProgress& tp = *g_pTrainingProgress;
    static const char* const kNextHelp[] = {"IDS_BUTTON_NEXT_LESSON__START_TRAINING_S", "IDS_BUTTON_NEXT_LESSON__START_TRAINING_S",
                                            "IDS_BUTTON_NEXT_LESSON__NEXT_S", "IDS_BUTTON_NEXT_LESSON__RANDOM_S"};
    // A status outside 1 to 3 uses the first text.
    const char* help = Text(kNextHelp[tp.m_iStatus >= 1 && tp.m_iStatus <= 3 ? tp.m_iStatus : 0]);
    m_Next.SetText(help, help);
    int slot = -1, level = -1;
    tp.GetSuggestedLesson(&slot, &level);
    if (g_pRecordingList)
        g_pRecordingList->Refresh();
    for (TGridEntry& e : m_Grid)
    {
        const TTrainingEntry& pe = tp.GetEntry(e.slot, e.level);
        const bool passed = pe.m_iPass > 0, tried = pe.m_iFail > 0;
        const bool suggested = e.slot == slot && e.level == level;
        // A pass outranks any number of failures, and a failure outranks the suggestion: a lesson
        // with one pass and three failures shows as passed.
        const char* sprite = passed ? "APP_LESSON_PASSED"
                           : tried ? "APP_LESSON_FAILED"
                           : suggested ? "APP_LESSON_SUGGESTED" : "APP_LESSON_PENDING";
        e.button->SetSprite(GR_FindSpriteQuiet(sprite));
        // Lessons not built yet stay closed.
        const bool exists = g_pLessonAdmin && g_pLessonAdmin->GetLesson(e.slot) && e.slot < CLessonAdmin::SLOTS;
        e.button->SetEnabled(pe.m_bAvailable && exists);
        if (!passed && !tried && !suggested)
            e.button->SetHueColours(220.0f, 0.7f);
        // The entry's own text is the help; one without a text gets the message for a locked
        // lesson.
        e.button->SetText("", pe.m_sText.IsEmpty() ? Text("IDS_UC_MENU_SEL_LESSON__LESSON_NOT_UNLOCK") : pe.m_sText.Get());
        if (suggested && m_pPage)
            m_pPage->RequestFocus(e.button.get());
        e.hasRecording = false;
        if (g_pRecordingList && g_pLessonAdmin)
        {
            CStr key;
            // The key includes the model's serial, so a recording flown with another model does
            // not count. Run uses the result when a tile is clicked with Ctrl held.
            g_pLessonAdmin->MakeResultKey(key, e.slot, e.level, tp.m_iModelSerial);
            int index = -1;
            e.hasRecording = g_pRecordingList->FindByName(key, &index) != nullptr;
        }
    }
    m_Unlock.SetSprite(GR_FindSpriteQuiet(tp.m_bUnlockAll ? "APP_LOCK_OPEN" : "APP_LOCK_CLOSED"));
}

// Shows the loaded model's thumbnail, or an empty picture name when no model information exists.
// It can be clicked only if the programme leaves the choice of model open.
void CProcMenuSelLesson::UpdateModelPicture()
{
    const char* picture = "";
    if (g_pEngineDynamic && g_pEngineDynamic->m_pModelInfoSet)
        picture = g_pEngineDynamic->m_pModelInfoSet->GetText(CPropertySet_ModelInfo::ROW_THUMBNAIL_IMG_FILE);
    m_ModelPicture.SetTexture(picture);
    if (Programme().m_iModelSerial != 0)
    {
        // The programme flies its own model: nothing to change here.
        m_ModelPicture.SetEnabled(false);
        // The qualified name calls the base control's version directly, bypassing any that the
        // label class has itself.
        m_ModelPicture.CBControlItem::SetText("", "");
        m_ModelPicture.SetCursorId(-1);
    }
    else
    {
        m_ModelPicture.SetEnabled(true);
        const char* help = Text("IDS_UC_MENU_SEL_LESSON__CLICK_TO_CHANGE_MODEL");
        m_ModelPicture.CBControlItem::SetText("", help);
        m_ModelPicture.SetCursorId(CURSOR_HAND);
    }
}

// New tiles come out of BuildPage with a plain sprite and no progress, so the update has to follow
// it.
void CProcMenuSelLesson::RefreshPage()
{
    BuildPage();
    UpdateLessonButtons();
    UpdateModelPicture();
}

// Takes a point in the 128 x 128 dial, whose centre is 64, 64. Adding half a sector, 11.25, before
// rounding down to a multiple of 22.5 gives the nearest sector. The top (64, 0) gives 180 - 180 +
// 11.25 and so 0; the right edge (128, 64) gives 180 - 90 + 11.25 = 101.25 and so 90.
float CProcMenuSelLesson::WindDialDirection(int dx, int dy)
{
    // Clockwise from the top of the dial, to the nearest of 16 sectors.
    float deg = FloorToStep(180.0f - std::atan2((float)(dx - 64), (float)(dy - 64)) * RAD_TO_DEG + 11.25f, 22.5f);
    // Brings the angle into the signed range used for the wind: the left edge comes out as 270 and
    // becomes -90.
    return WrapDeg180(deg);
}

// Moves through the programme's own list of lessons, not by position in the grid, and wraps at
// both ends.
void CProcMenuSelLesson::MoveLessonFocus(int direction)
{
    const CTrainingProgramme& p = Programme();
    if (p.m_iLessonCount == 0 || !m_pPage)
        return;
    int at = -1;
    for (const TGridEntry& e : m_Grid)
        if (e.button->HasFocus())
            at = p.FindLesson(e.slot, e.level);
    // With no tile focused at is -1, so a step forward reaches lesson 0 and a step back gives -2,
    // which wraps to the last lesson.
    int next = at + direction;
    if (next >= p.m_iLessonCount)
        next = 0;
    if (next < 0)
        next = p.m_iLessonCount - 1;
    for (TGridEntry& e : m_Grid)
        if (e.slot == p.m_aLessons[next].slot && e.level == p.m_aLessons[next].subLesson)
            m_pPage->RequestFocus(e.button.get());
}

// ---------------------------------------------------------------- keys and run

int CProcMenuSelLesson::DeliverKeyEvent(const TKeyEvent& ev)
{
    // Repeats are left out, so a key held down does not run through several states of the
    // ceremony.
    const bool down = ev.IsGoingDown() && !ev.IsRepeat();
    switch (m_iState)
    {
    case STATE_MODEL:
        return g_pProcFly ? g_pProcFly->GetViewConfig().HandleEvent(ev) : UC_UNDEFINED;
    case STATE_LESSONS:
        if (ev.command == UC_DEBUG_LESSON_CHEAT && g_pTrainingProgress)
        {
            g_pTrainingProgress->MarkAllPassed();
            UpdateLessonButtons();
            return UC_DEBUG_LESSON_CHEAT;
        }
        if (ev.key == 1 && down)
        {
            // The same call as for the Back button in Run.
            if (g_pProcFly)
                g_pProcFly->OnLessonEndChoice(4);
            return UC_UNDEFINED;
        }
        // The event is not used up here; it still goes on to the base class below.
        if (down && (ev.key == 203 || ev.key == 205))   // Left, Right
            MoveLessonFocus(ev.key == 205 ? 1 : -1);
        // A closed tile takes a press on it itself (refusal sound, then the reason on the
        // screen): the page hands mouse presses only to open controls.
        if (down && ev.key == KEY_MOUSE_LEFT)
            for (TGridEntry& e : m_Grid)
                if (!e.button->IsEnabled() && e.button->HandleKeyEvent(ev) != 0)
                    return UC_UNDEFINED;
        return CProcMenuEx::DeliverKeyEvent(ev);
    case STATE_CONGRATULATION:
    case STATE_CERTIFICATE_FADE:
        // Key 1 shortens the ceremony one step at a time: from the congratulation to the
        // certificate, and from its fade to the question.
        if (ev.key == 1 && down)
            SetState(m_iState == STATE_CONGRATULATION ? STATE_CERTIFICATE_FADE : STATE_QUESTION);
        return UC_UNDEFINED;
    case STATE_CERTIFICATE:
        // Codes from KEY_MOUSE_LEFT up are ignored, so a left click does not dismiss the
        // certificate. Run has no time limit for this state; it waits for a key.
        if (down && ev.key < KEY_MOUSE_LEFT)
            SetState(STATE_QUESTION);
        return UC_UNDEFINED;
    case STATE_QUESTION:
        if (ev.key == 1 && down)
        {
            SetState(STATE_ADVICE);
            return UC_UNDEFINED;
        }
        if (m_pQuestionPage)
            m_pQuestionPage->HandleKeyEvent(ev);
        return UC_UNDEFINED;
    case STATE_ADVICE:
        // Key 1 leaves at once; other keys count only when all six lines have appeared.
        if (down && ev.key < KEY_MOUSE_LEFT && (ev.key == 1 || m_iAdviceLines >= 6))
            SetState(STATE_CREDITS);
        return UC_UNDEFINED;
    case STATE_CREDITS:
        if (down && ev.key < KEY_MOUSE_LEFT)
        {
            // The about mode ends with this visit. The state still changes to the lessons below,
            // so the next entry does not open on the credits.
            if (m_bAbout)
            {
                m_bAbout = false;
                GoToProcess(PROC_FLY);
            }
            SetState(STATE_LESSONS);
        }
        return UC_UNDEFINED;
    default:
        return CProcMenuEx::DeliverKeyEvent(ev);
    }
}

void CProcMenuSelLesson::Run()
{
    const float t = (float)m_swState.GetElapsed();
    switch (m_iState)
    {
    case STATE_MODEL:
        RunModelSelection();
        break;
    case STATE_LESSONS:
    {
        if (m_Back.PollClick(nullptr) && g_pProcFly)
            g_pProcFly->OnLessonEndChoice(4);
        if (m_ChangeUser.PollClick(nullptr))
            GoToProcess(PROC_USER);
        if (m_Logbook.PollClick(nullptr))
            GoToProcess(PROC_SESSION);
        if (m_Certificate.PollClick(nullptr))
            GoToProcess(PROC_CERTIFICATE);
        m_Upload.PollClick(nullptr);   // its user command does the upload
        if (m_Next.PollClick(nullptr))
            StartNextLesson();
        if (m_ModelPicture.PollClick(nullptr, nullptr) && Programme().m_iModelSerial == 0)
        {
            // Leaves the case at once, so the tiles and the base class are not run for a page that
            // is no longer current.
            SetState(STATE_MODEL);
            break;
        }
        if (m_bWindDial)
            RunWindDial();
        if (m_Unlock.PollClick(nullptr) && g_pTrainingProgress)
        {
            g_pTrainingProgress->SetUnlockAll(!g_pTrainingProgress->m_bUnlockAll);
            // The tiles and the padlock both depend on the switch just changed.
            UpdateLessonButtons();
        }
        for (TGridEntry& e : m_Grid)
        {
            // Closed tiles report their press here, after DeliverKeyEvent has passed it to them.
            // Restarting the clock makes RenderLessons show the reason for its full time again.
            if (e.button->PollRefused())
            {
                m_Refusal = Text("IDS_UC_MENU_SEL_LESSON__LESSON_NOT_UNLOCK");
                m_swRefusal.Reset(true);
                LOGMSG(LOGF_INFO, "LESSON_SEL", "A closed lesson tile pressed: %s", m_Refusal.c_str());
            }
            uint32_t flags = 0;
            if (!e.button->PollClick(&flags))
                continue;
            CLesson* l = g_pLessonAdmin ? g_pLessonAdmin->GetLesson(e.slot) : nullptr;
            if (l && g_pProcFly)
            {
                // Ctrl has an effect only where UpdateLessonButtons found a recording; in the
                // other cases the lesson starts with 1.
                g_pProcFly->StartLesson(l, e.level, (flags & KEYF_CTRL) && e.hasRecording ? 2 : 1);
                GoToProcess(PROC_FLY);
            }
            // One click is handled per frame; the remaining tiles are not polled after it.
            break;
        }
        CProcMenuEx::Run();
        break;
    }
    case STATE_CONGRATULATION:
        // The sound waits for the same second as the text. This line is reached on each frame,
        // hence the call that plays only when idle.
        if (t > 1.0f && g_pSoundAdmin)
        {
            if (!m_nSoundNW)
                g_pSoundAdmin->Create(m_nSoundNW, "Intro-NW.wav");
            g_pSoundAdmin->PlayIfIdle(m_nSoundNW, false);
        }
        // The text has just faded out by then: its alpha in RenderCeremony is 10 - t at the end.
        if (t > 10.0f)
            SetState(STATE_CERTIFICATE_FADE);
        break;
    case STATE_CERTIFICATE_FADE:
        // The certificate is fully visible after 2 seconds; the change of state then adds the
        // prompt for a key.
        if (t > 5.0f)
            SetState(STATE_CERTIFICATE);
        break;
    case STATE_QUESTION:
    {
        if (m_pQuestionPage)
            m_pQuestionPage->Update();
        // YES runs away as soon as the pointer reaches it.
        int mx = -1, my = -1;
        if (g_pInput)
            g_pInput->GetMousePosInDesignArea(mx, my);
        TGRRect yes;
        m_Yes.GetOutlineRect(&yes);
        if (mx >= yes.x && mx < yes.x + yes.w && my >= yes.y && my < yes.y + yes.h)
        {
            static const int kPlaces[4][2] = {{774, 684}, {554, 684}, {554, 624}, {774, 624}};
            // Goes round the four corners of a rectangle and back to the first. Each step moves
            // the button by more than its height or width, 60 against 40 or 220 against 200, so it
            // leaves the pointer behind.
            m_iYesPosition = (m_iYesPosition + 1) % 4;
            m_Yes.SetPosition(kPlaces[m_iYesPosition][0], kPlaces[m_iYesPosition][1]);
        }
        m_Yes.PollClick(nullptr);   // a click on YES does nothing
        if (m_No.PollClick(nullptr))
            SetState(STATE_ADVICE);
        break;
    }
    case STATE_ADVICE:
        // A line is added every 2 seconds, which makes six after 12. Restarting the clock lets
        // RenderCeremony use the same time for the growth of the newest line.
        if (m_iAdviceLines < 6 && t >= 2.0f)
        {
            ++m_iAdviceLines;
            m_swState.Restart();
        }
        break;
    case STATE_CREDITS:
        // The text is gone after 38 seconds, so the change comes on an empty screen.
        if (t > 40.0f)
        {
            if (m_bAbout)
            {
                m_bAbout = false;
                GoToProcess(PROC_FLY);
            }
            SetState(STATE_LESSONS);
        }
        break;
    default:
        break;
    }
}

// Runs the browser until it closes, then decides by the model that is loaded, whether or not the
// user changed it.
void CProcMenuSelLesson::RunModelSelection()
{
    if (!g_pProcFly)
        return;
    CFlyViewConfig& vc = g_pProcFly->GetViewConfig();
    vc.Run();
    const CView* browser = vc.GetSelectModelView();
    // A browser still waiting to be shown counts as open; otherwise a frame before it appears
    // would be taken for the end of the choice.
    if (browser && (browser->IsVisible() || browser->IsShowPending()))
        return;
    vc.SetViewConfig(VIEWCONFIG_FLY);
    // Closing the browser without a suitable model leaves the lessons the same way as the Back
    // button.
    if (!Programme().AcceptsLoadedModel())
    {
        LOGMSG(LOGF_INFO, "LESSON_SEL", "The loaded model does not suit the programme");
        g_pProcFly->OnLessonEndChoice(4);
        return;
    }
    // Set before the page is refreshed, since the tiles' recordings are looked up for this model.
    if (g_pTrainingProgress)
        g_pTrainingProgress->SetModel(CProcFly::LoadedModelSerial());
    RefreshPage();
    SetState(STATE_LESSONS);
    // Comes after RefreshPage, which requests the focus for the suggested tile.
    if (m_pPage)
        m_pPage->RequestFocus(&m_Next);
}

// The direction is kept in the lesson administration, where RenderLessons reads it for the
// windsock.
void CProcMenuSelLesson::RunWindDial()
{
    if (!g_pLessonAdmin)
        return;
    float wind = g_pLessonAdmin->m_fWindDirection;
    int x = 0, y = 0;
    if (m_WindDial.PollClick(&x, &y))
        wind = WindDialDirection(x, y);
    // One notch of the wheel is one of the dial's 16 sectors, 360 / 22.5.
    if (const int notches = m_WindDial.PollWheel())
        wind += 22.5f * (float)notches;
    if (wind != g_pLessonAdmin->m_fWindDirection)
    {
        // Wheel steps can leave the range, so the sum is wrapped: 157.5 plus two notches is 202.5
        // and is stored as -157.5.
        g_pLessonAdmin->m_fWindDirection = WrapDeg180(wind);
        LogMsg(__LINE__, __FILE__, LOGF_INFO, "LESSON", "Wind direction %.1f deg", g_pLessonAdmin->m_fWindDirection);
    }
}

// ---------------------------------------------------------------- drawing

void CProcMenuSelLesson::Render()
{
    if (m_iState == STATE_MODEL)
        RenderModelSelection();
    else if (m_iState == STATE_LESSONS)
        RenderLessons();
    else
        RenderCeremony();
    RenderFadeIn(FADE_QUICK);
}

void CProcMenuSelLesson::RenderLessons()
{
    DrawBackground(255);
    const TPageLayout& L = PageLayout();
    // The viewport has the size of the page BuildPage laid out, so what is drawn directly lines up
    // with the page's controls.
    GR_SetViewport2DCentered(4, L.w, L.h, "SelLesson");
    const CTrainingProgramme& p = Programme();
    // The title and its icon move down into the room above the grid.
    const int lift = WindowLift();
    CentredText(F_44_ArialBold, L.titleX, L.titleY + lift, p.m_sName, L.titleScale, GR_TEXT_LEFT | GR_TEXT_TOP,
                TColorRGBA8{255, 255, 255, 255});
    if (int icon = GR_FindSpriteQuiet(p.m_pszIconWhite); icon >= 0)
    {
        g_GRColor = TColorRGBA8{255, 255, 255, 255};
        // Drawn about its centre: lifted, its top comes inside the window too.
        GR_DrawSprite(icon, (float)L.iconX, (float)std::max(18, L.iconY + 2 * lift));
    }
    // The ground and the section names are drawn before the page, so the tiles lie on top.
    g_GRColor = TColorRGBA8{0, 20, 40, 200};
    GR_FillRect(L.panel.x, L.panel.y, L.panel.w, L.panel.h);
    if (g_pUserAdmin)
        g_pUserAdmin->DrawUserBox(L.boxX, L.boxY, L.boxW, true, 255);
    for (size_t s = 0; s < m_SectionNames.size(); ++s)
        CentredText(F_44_ArialBold, L.labelX, m_SectionY[s], m_SectionNames[s], L.labelScale,
                    GR_TEXT_LEFT | GR_TEXT_MIDDLE, TColorRGBA8{35, 128, 250, 255});
    RenderPage();
    if (m_bWindDial && g_pLessonAdmin)
    {
        // The windsock turns towards the chosen direction the short way round.
        float target = g_pLessonAdmin->m_fWindDirection;
        // Rewrites the current angle as an equal one within half a turn of the target. From 170 to
        // -170 the difference -340 wraps to 20, so the current value becomes -190 and the sock
        // turns 20 degrees instead of 340.
        float diff = target - m_WindArrow.CurrentValue;
        m_WindArrow.CurrentValue = target - WrapDeg180(diff);
        m_WindArrow.TargetValue = target;
        m_WindArrow.Step(0.0f);
        if (const int sock = GR_FindSpriteQuiet("INS_COMP_WINDSOCK"); sock >= 0)
        {
            g_GRColor = TColorRGBA8{255, 255, 255, 255};
            GR_DrawSpriteRotated(sock, (float)(L.dialX + 64), (float)(L.pictureY + 64),
                                 -m_WindArrow.CurrentValue * DEG_TO_RAD, 12.0f, 50.0f);
        }
    }
    // Pass and fail bars under each lesson button.
    if (g_pTrainingProgress)
        for (const TGridEntry& e : m_Grid)
        {
            // Drawn after the page so the bars lie over the foot of the tile, the passes above the
            // failures. Each result is one pixel, up to the tile's width less 4: on a tile 100
            // wide the bar stops at 96.
            const TTrainingEntry& pe = g_pTrainingProgress->GetEntry(e.slot, e.level);
            const int x = e.button->GetX() + 2, y = e.button->GetY() + e.button->GetHeight() - 12;
            const int maxLen = e.button->GetWidth() - 4;
            g_GRColor = TColorRGBA8{0, 255, 0, 255};
            GR_FillRect(x, y, pe.m_iPass < maxLen ? pe.m_iPass : maxLen, 4);
            g_GRColor = TColorRGBA8{255, 0, 0, 255};
            GR_FillRect(x, y + 6, pe.m_iFail < maxLen ? pe.m_iFail : maxLen, 4);
        }
    // A closed tile that was pressed says why for four seconds, in the free room right of the
    // model's picture.
    if (!m_Refusal.IsEmpty() && m_swRefusal.GetElapsed() < 4.0)
        CentredText(F_12_Arial_W, L.refusalX, L.refusalY, m_Refusal, 1.0f, GR_TEXT_CENTER | GR_TEXT_MIDDLE,
                    TColorRGBA8{255, 200, 80, 255});
}

void CProcMenuSelLesson::RenderModelSelection()
{
    GR_SetViewport2DDisplay(4, "SelLesson models");
    const TGRRect& d = *GR_GetViewport();
    if (const int clouds = GR_FindSpriteQuiet("CLOUDS_256"); clouds >= 0)
    {
        // The sprite's sheet has to be loaded before the draw below.
        g_pSpriteList->LoadDeferred(clouds);
        g_GRColor = TColorRGBA8{255, 255, 255, 255};
        GR_DrawSpriteEx(clouds, 0.0f, 0.0f, d.w, d.h);
    }
    if (g_pProcFly)
        g_pProcFly->GetViewConfig().Render();
}

void CProcMenuSelLesson::RenderCeremony()
{
    GR_SetViewport2DDisplay(4, "SelLesson ceremony");
    const TGRRect& d = *GR_GetViewport();
    g_GRColor = TColorRGBA8{0, 0, 0, 255};
    GR_FillRect(0, 0, d.w, d.h);
    const float t = (float)m_swState.GetElapsed();
    const TColorRGBA8 white{255, 255, 255, 255};
    switch (m_iState)
    {
    case STATE_CONGRATULATION:
    {
        // Nothing for 1 second, a rise until 4, full until 9, then down to 0 at 10, when Run moves
        // on.
        const float a = t < 1.0f ? 0.0f : t < 4.0f ? (t - 1.0f) / 3.0f : t < 9.0f ? 1.0f : 10.0f - t;
        // Alpha returns at least 1, so a text that should be invisible has to be skipped here.
        // This also covers negative values after 10 seconds.
        if (a >= 1.0f / 255.0f)
            CentredText(F_44_ArialBold, d.w / 2, d.h / 2, Text("IDS_CONGRATULATIONS_TRAINING_COMPLETED"), 0.7f,
                        GR_TEXT_CENTER | GR_TEXT_BOTTOM, TColorRGBA8{255, 255, 255, Alpha(a)});
        break;
    }
    case STATE_CERTIFICATE_FADE:
    case STATE_CERTIFICATE:
    {
        // The change to STATE_CERTIFICATE restarts the clock, so that state needs a fixed 1;
        // computing it from t would fade the certificate in a second time.
        const float a = m_iState == STATE_CERTIFICATE ? 1.0f : (t * 0.5f > 1.0f ? 1.0f : t * 0.5f);
        const uint8_t al = Alpha(a);
        // Centres a block 362 pixels high: a window 768 high gives 203. The lines below are
        // offsets from this top, and the prompt at 382 falls just beneath the block.
        const int T = (d.h - 362) / 2;
        if (int bk = GR_FindSpriteQuiet("CERTIFICATE_BK"); bk >= 0)
        {
            g_pSpriteList->LoadDeferred(bk);   // its sheet is loaded when a screen first shows it
            g_GRColor = TColorRGBA8{255, 255, 255, al};
            GR_DrawSprite(bk, (d.w - 512) / 2.0f, (float)T);
        }
        const uint32_t f = GR_TEXT_CENTER | GR_TEXT_TOP;
        CentredText(F_44_ArialBold, d.w / 2, T + 90, Text("IDS_PROT_CERTIFICATE_TXT_1"), 0.3f, f, TColorRGBA8{255, 0, 0, al});
        CentredText(F_10_Arial_B, d.w / 2, T + 140, Text("IDS_PROT_CERTIFICATE_TXT_2"), 1.0f, f, TColorRGBA8{0, 0, 0, al});
        CentredText(F_44_ArialBold, d.w / 2, T + 175, g_pUserAdmin ? g_pUserAdmin->GetDisplayName() : "", 0.3f, f,
                    TColorRGBA8{0, 0, 0, al});
        CentredText(F_10_Arial_B, d.w / 2, T + 225, Text("IDS_PROT_CERTIFICATE_TXT_3"), 1.0f, f, TColorRGBA8{0, 0, 0, al});
        CentredText(F_10_Arial_B, d.w / 2, T + 245, Text("IDS_PROT_CERTIFICATE_TXT_4"), 1.0f, f, TColorRGBA8{0, 0, 0, al});
        CentredText(F_10_Arial_B, d.w / 2, T + 265, Text("IDS_PROT_CERTIFICATE_TXT_5"), 1.0f, f, TColorRGBA8{0, 0, 0, al});
        // The prompt pulses between almost invisible and opaque, about once in 1.6 seconds.
        if (m_iState == STATE_CERTIFICATE)
            CentredText(F_44_ArialBold, d.w / 2, T + 382, Text("IDS_CERTIFICATE_PRESS_KEY"), 0.5f, f,
                        TColorRGBA8{255, 255, 255, Alpha(0.5f + 0.5f * std::sin(t * 4.0f))});
        break;
    }
    case STATE_QUESTION:
        // Switches from the whole window to the centred 1024 x 768 area, because the question page
        // and its buttons are placed in those coordinates.
        GR_SetViewport2DCentered(4, kW, kH, "SelLesson question");
        CentredText(F_44_ArialBold, kW / 2, kH / 2, Text("IDS_ASK_IF_EXPERT"), 0.7f, GR_TEXT_CENTER | GR_TEXT_BOTTOM, white);
        if (m_pQuestionPage)
            m_pQuestionPage->Render();
        break;
    case STATE_ADVICE:
    {
        static const char* const kLines[6] = {"IDS_LAST_ADVISE__HUMILITY_IS_A_VIRTUE", "IDS_LAST_ADVISE_1", "IDS_LAST_ADVISE_2",
                                              "IDS_LAST_ADVISE_3", "IDS_LAST_ADVISE_4", "IDS_LAST_ADVISE__PRESS_KEY"};
        static const int kDy[6] = {0, 120, 170, 220, 270, 420};
        // Grows with the square of the time over 2 seconds: 1 second gives 0.25. It sets both the
        // size and the alpha of the newest line.
        const float k = t / 2.0f > 1.0f ? 1.0f : (t / 2.0f) * (t / 2.0f);
        const int y0 = d.h / 2 - 200;
        for (int i = 0; i <= m_iAdviceLines && i < 6; ++i)
        {
            // Lines below the counter are finished, and the one at the counter is still growing.
            // When the counter reaches 6 no line matches, so all six stand at full size.
            const bool newest = i == m_iAdviceLines;
            const float scale = (i == 5 ? 0.375f : 0.5f) * (newest ? k : 1.0f);
            if (scale > 0.0f)
                CentredText(F_44_ArialBold, d.w / 2, y0 + kDy[i], Text(kLines[i]), scale, GR_TEXT_CENTER | GR_TEXT_MIDDLE,
                            TColorRGBA8{255, 255, 255, newest ? Alpha(k) : (uint8_t)255});
        }
        break;
    }
    case STATE_CREDITS:
        RenderCredits();
        break;
    default:
        break;
    }
}

// Scrolls the credits up across the page, using the text height that the previous frame measured.
void CProcMenuSelLesson::RenderCredits()
{
    GR_SetViewport2DCentered(4, kW, kH, "SelLesson credits");
    const float t = (float)m_swState.GetElapsed();
    // In from 1 to 3 seconds, out from 36 to 38. Later values are negative and the text is not
    // drawn.
    const float b = t < 1.0f ? 0.0f : t < 3.0f ? (t - 1.0f) / 2.0f : t < 36.0f ? 1.0f : (38.0f - t) / 2.0f;
    // At 1 second the text starts at the lower edge, 768; at 36 seconds its top is at minus its
    // height, so the last line has just left the upper edge.
    float y = kH + (-m_fCreditsHeight - kH) * (t - 1.0f) / 35.0f;
    const float start = y;
    for (const char* line : kCredits)
    {
        const bool heading = strncmp(line, "*1", 2) == 0;
        if (heading)
            y += 30.0f;
        const char* text = heading || strncmp(line, "*2", 2) == 0 ? line + 2 : line;
        // Only the drawing is skipped while invisible. The position still advances, so the height
        // is measured from the first frame on.
        if (b > 0.0f)
            CentredText(F_44_ArialBold, kW / 2, (int)y, text, heading ? 0.5f : 0.3f, GR_TEXT_CENTER | GR_TEXT_TOP,
                        TColorRGBA8{255, 255, 255, Alpha(b)});
        y += heading ? 50.0f : 30.0f;
    }
    m_fCreditsHeight = y - start;
}
