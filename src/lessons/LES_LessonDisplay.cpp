// LES_LessonDisplay.cpp - the 2-D side of a lesson: the overlay over the flight (titles,
// description, throttle hints, time bar with its pause button, restart hint, success text) and
// the report page shown in REPORTING (tinted background, result, tallies, the three choice
// buttons and the choice by stick).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/MathUtil.h"
#include "core/Random.h"
#include "core/ConfigSet.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "input/J2_KeyEvent.h"
#include "lessons/LES_Lesson.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonFeatures.h"
#include "lessons/LES_LessonWorld.h"
#include "lessons/LES_TrainingProgress.h"
#include "ui/GR_Gauges.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"

namespace
{
// Report layout, in the 800 x 600 report area.
const int kReportW = 800;
const int kReportH = 600;
// The buttons are 64 high, so they end at 568 and leave the strip below for the continue hint,
// whose lower edge is at 596.
const int kButtonY = 504;
// The three x values are 304 apart: the middle button is centred on 400 and the outer two keep 64
// pixels from the sides. The stick cursor is mapped between the same values, so moving a button
// moves the cursor's range too.
const int kOtherX = 64;
const int kRepeatX = 368;
const int kNextX = 672;

// Without a config set the answer is no. The tallies and the restart hint are left out while this
// is true.
bool RecordReplayShown()
{
    return g_pConfigPropertySet && g_pConfigPropertySet->m_LessonRecordReplayEnable != 0;
}

void InitLessonButton(CCI_Button* b, int x, int y, const char* sprite, const char* labelKey)
{
    b->Init(x, y, 64, 64, sprite);
    b->SetHueColours(-2.0f, -1.0f);
    b->SetText(LessonText(labelKey), "");
}

// Colour, shadow and flags are drawing state shared by all text, so the flags go back to left/top
// afterwards for callers that don't set them. The returned rectangle is what NoteOwnText needs to
// keep the boards clear of the text.
TGRRect Text(int font, int x, int y, const char* text, float scale, uint32_t flags, const TColorRGBA8& c)
{
    g_GRColor = c;
    // Half the text's opacity, so that the shadow fades along with it: 255 gives 128.
    g_GRShadowColor = TColorRGBA8{0, 0, 0, (uint8_t)(c.a / 2 + 1)};
    g_GRTextFlags = flags;
    TGRRect r{};
    GR_DrawText(font, x, y, text, scale, &r);
    g_GRTextFlags = GR_TEXT_LEFT | GR_TEXT_TOP;
    return r;
}

// The description's font and the width it is broken for: the large font on a wide display,
// broken wider in proportion, so that it keeps the shape it has at 800 pixels.
const int kDescriptionWidth = 350;
// 560 is to 350 as 1280 is to 800, the width from which DescriptionFont picks the large font.
const int kDescriptionWidthLarge = 560;
int DescriptionFont(int displayWidth) { return displayWidth >= 1280 ? F_22_Arial : F_12_Arial_W; }
}  // namespace

// ---------------------------------------------------------------- pages

void CLesson::BuildPages()
{
    // Without a sprite list the two indexes keep the values they had; RenderReport draws the
    // cursor only for an index of 0 or more.
    if (g_pSpriteList)
    {
        m_iStickSprite = GR_FindSpriteQuiet("INS_STICK");
        m_iStickSpriteNoBorder = GR_FindSpriteQuiet("INS_STICK_NOBORDER");
    }
    // The pointers are overwritten without freeing what they held, so FreePages has to run before
    // this is called a second time.
    m_pReportPage = new CControlPageEx;
    m_pReportPage->Init("Lesson");
    m_pReportPage->SetRect(TGRRect{0, 0, kReportW, kReportH});
    m_pRepeatButton = new CCI_Button;
    m_pNextButton = new CCI_Button;
    m_pOtherLessonButton = new CCI_Button;
    InitLessonButton(m_pRepeatButton, kRepeatX, kButtonY, "APP_REPEAT_LES", "IDS_LS_BUTTON_REPEAT_LESSON_L");
    InitLessonButton(m_pNextButton, kNextX, kButtonY, "APP_RRIGHT_LES", "IDS_LS_BUTTON_NEXT_LESSON_L");
    InitLessonButton(m_pOtherLessonButton, kOtherX, kButtonY, "APP_SEL_LESSON", "IDS_LS_BUTTON_OTHER_LESSON_L");
    m_pReportPage->AddItem(m_pNextButton);
    m_pReportPage->AddItem(m_pOtherLessonButton);
    m_pReportPage->AddItem(m_pRepeatButton);

    m_pInProgressPage = new CControlPageEx;
    m_pInProgressPage->Init("Lesson InProgress");
    m_pInProgressPage->SetRect(TGRRect{0, 0, 1024, 768});
    m_pPauseTimerButton = new CCI_Button;
    // This place and size are provisional: StopPages moves the button onto the time bar once the
    // lesson's common properties are there.
    InitLessonButton(m_pPauseTimerButton, 64, 504, "APP_CANCEL", "IDS_LS_BUTTON_PAUSE_TIMER");
    m_pInProgressPage->AddItem(m_pPauseTimerButton);
}

void CLesson::FreePages()
{
    // The pages are emptied before anything is deleted, because the buttons are freed below
    // through their own pointers and not by way of the pages.
    if (m_pReportPage)
        m_pReportPage->Clear();
    if (m_pInProgressPage)
        m_pInProgressPage->Clear();
    delete m_pReportPage;
    delete m_pInProgressPage;
    delete m_pRepeatButton;
    delete m_pNextButton;
    delete m_pOtherLessonButton;
    delete m_pPauseTimerButton;
    // With the pointers null, a second call does nothing and the tests in the other page methods
    // hold.
    m_pReportPage = m_pInProgressPage = nullptr;
    m_pRepeatButton = m_pNextButton = m_pOtherLessonButton = m_pPauseTimerButton = nullptr;
}

void CLesson::StopPages()
{
    if (m_pReportPage)
        m_pReportPage->ResetInput();
    if (m_pInProgressPage)
        m_pInProgressPage->ResetInput();
    // The pause button sits at the time bar's right end.
    if (m_pPauseTimerButton && m_pCommon)
    {
        const int* bar = m_pCommon->m_rcTimeBar;
        // The 24-pixel button ends 2 pixels inside the bar: a bar at x 100 with width 400 puts it
        // from 474 to 498.
        m_pPauseTimerButton->Init(bar[0] + bar[2] - 26, bar[1] + 2, 24, 24, "APP_CANCEL");
        m_pPauseTimerButton->SetHueColours(-2.0f, -1.0f);
    }
}

void CLesson::RequestFocus(int button)
{
    // The choice is kept even when there is no report page yet, and the next button's enabled
    // state is refreshed with each request, before the focus moves.
    m_iFocus = button;
    if (m_pNextButton)
        m_pNextButton->SetEnabled(m_bNextEnabled);
    if (!m_pReportPage)
        return;
    // A value other than next or other falls to the repeat button.
    CCI_Button* b = button == BUTTON_NEXT ? m_pNextButton : (button == BUTTON_OTHER ? m_pOtherLessonButton : m_pRepeatButton);
    m_pReportPage->RequestFocus(b);
}

void CLesson::RunInProgressPage()
{
    // A limit of 0 means the lesson is not timed, so there is no bar and no button to run.
    // PauseButtonClicked tests the same conditions, and the two must stay in step.
    if (m_pInProgressPage && !m_bTimerPaused && m_pCommon->m_fTimeLimit != 0.0f)
        m_pInProgressPage->Update();
}

bool CLesson::PauseButtonClicked()
{
    // The poll comes last in the chain, so no click is asked for while the timer is paused or the
    // lesson has no limit.
    return m_pPauseTimerButton && !m_bTimerPaused && m_pCommon->m_fTimeLimit != 0.0f &&
           m_pPauseTimerButton->PollClick(nullptr);
}

// A click or key on the report page: the choice (0 repeat, 2 next, 3 other), -1 for none.
int CLesson::RunReportPage(const TKeyEvent* pEvent)
{
    if (!m_pReportPage)
        return -1;
    // An event is only handed to the page here. A click that it causes is returned by a later call
    // without an event, through the polls below.
    if (pEvent)
    {
        // Keys are ignored in the first second, while the buttons are not drawn yet, so that a key
        // still being pressed from the flight doesn't choose.
        if (m_swReport.GetElapsed() > 1.0)
            m_pReportPage->HandleKeyEvent(*pEvent);
        return -1;
    }
    m_pReportPage->Update();
    // At most one choice leaves per call, and repeat is asked first.
    if (m_pRepeatButton->PollClick(nullptr))
        return 0;
    if (m_pNextButton->PollClick(nullptr))
        return 2;
    if (m_pOtherLessonButton->PollClick(nullptr))
        return 3;
    return -1;
}

// ---------------------------------------------------------------- the choice by stick

void CLesson::UpdateReportStickChoice()
{
    float x = 0.0f, y = 0.0f;
    // If the first function can't be read, the hold watches, the cursor and the lock all stay as
    // they were.
    if (!g_pLessonWorld->ReadFunction(1, &x))
        return;
    g_pLessonWorld->ReadFunction(2, &y);
    // The upper half of the travel counts as 0, so only the lower half takes part in the choice.
    y = y < -1.0f ? -1.0f : (y > 0.0f ? 0.0f : y);
    // Either axis can bring this to -1: x 0 with y -1 does, and so does x 1 with y 0. The side
    // choices therefore need only full sideways travel, while the middle one needs the stick
    // almost fully down. At x 0.5 and y -1 the sum is -1.5, but no zone matches x.
    const float d = y - std::fabs(x);

    CStopwatch* held = nullptr;
    int button = -1;
    if (d < -0.9f && x < -0.9f)
        held = &m_swHoldLeft, button = BUTTON_OTHER;
    else if (d < -0.9f && x > -0.1f && x < 0.1f)
        held = &m_swHoldCentre, button = BUTTON_REPEAT;
    else if (d < -0.9f && x > 0.9f)
        held = &m_swHoldRight, button = BUTTON_NEXT;
    CStopwatch* all[3] = {&m_swHoldLeft, &m_swHoldCentre, &m_swHoldRight};
    // Leaving a zone clears its watch, so the half second must be held without a break.
    for (CStopwatch* sw : all)
        if (sw != held)
            sw->Clear();
    if (held)
    {
        // The watch starts only on entering the zone. Restarting it on each call would keep it
        // from ever reaching 0.5 s.
        if (held->IsStopped())
            held->Restart();
        // The focus follows the stick at once, before the hold time is over, and is requested only
        // when it changes.
        if (m_iFocus != button && (button != BUTTON_NEXT || m_bNextEnabled))
            RequestFocus(button);
    }

    if (!m_bStickChoiceLocked)
    {
        int choice = -1;
        if (m_swHoldLeft.GetElapsed() > 0.5)
            choice = 3;
        else if (m_swHoldCentre.GetElapsed() > 0.5)
            choice = 0;
        else if (m_swHoldRight.GetElapsed() > 0.5)
            choice = 2;
        if (choice >= 0)
        {
            // The lock is set before the choice is passed on, so one long hold gives one choice.
            // The stick must come back to the middle before the next.
            m_bStickChoiceLocked = 1;
            g_pLessonWorld->OnEndChoice(choice);
            return;
        }
    }

    // With no next lesson the right half of the travel has no length, and the cursor stops at the
    // repeat button. Otherwise x 0.5 gives 368 + 152 = 520; x -0.5 gives 216 in both cases.
    const int target = m_bNextEnabled ? kNextX : kRepeatX;
    const int cx = x < 0.0f ? (int)((x + 1.0f) * (kRepeatX - kOtherX) + kOtherX) : (int)(kRepeatX + x * (target - kRepeatX));
    // Full down puts the cursor at the buttons' y, 504, and the middle position puts it 100 pixels
    // higher, at 404.
    const int cy = (int)MapRangeClampInt(y, -1.0f, 0.0f, kButtonY, kButtonY - 100);
    // -1 means that no cursor has been placed yet. The first call locks the choice, so a stick
    // still held over from the flight can't pick a button, and it fills the whole trail with the
    // current point so that no old positions remain in it.
    if (m_iCursorX == -1)
    {
        m_bStickChoiceLocked = 1;
        for (auto& p : m_aStickTrail)
            p[0] = (float)cx, p[1] = (float)cy;
    }
    m_iCursorX = cx;
    m_iCursorY = cy;
    // Near the middle no zone matches, so the hold watches have just been cleared: a choice after
    // the unlocking needs a fresh half second.
    if (std::fabs(x) < 0.3f && std::fabs(y) < 0.3f && m_swReport.GetElapsed() > 1.0)
        m_bStickChoiceLocked = 0;
}

// ---------------------------------------------------------------- tallies

int CLesson::TallyBars(int count, int unitWidth, int* pWidths, int maxBars)
{
    // Each ten is a bar 6 wider than the unit and each one a bar of the unit width, with a gap of
    // one unit after each. With unit 8, a count of 23 gives the widths 14, 14, 8, 8, 8. A count of
    // 0 or less gives none.
    int n = 0;
    int used = 0;
    for (int tens = count / 10; tens > 0 && n < maxBars; --tens)
    {
        // The test leaves out the gap after the bar, as nothing need follow it. Running out of
        // room among the tens returns at once, so ones never stand after an incomplete set of
        // tens.
        if (used + unitWidth + 6 > 400)
            return n;
        pWidths[n++] = unitWidth + 6;
        used += 2 * unitWidth + 6;
    }
    for (int ones = count % 10; ones > 0 && n < maxBars; --ones)
    {
        if (used + unitWidth > 400)
            return n;
        pWidths[n++] = unitWidth;
        used += 2 * unitWidth;
    }
    return n;
}

namespace
{
void DrawTallyRow(int count, int right, int y, int h, bool pass)
{
    // For the flight header, h 90 gives bars 25 high with a unit of 8. The unit is kept at 1 or
    // more, since a bar of width 0 would not show.
    const int d = 2 * h / 7;
    const int e = d / 3 > 0 ? d / 3 : 1;
    int widths[64];
    const int n = CLesson::TallyBars(count, e, widths, 64);
    int x = right - 2 * e;
    for (int i = 0; i < n; ++i)
    {
        // Later bars get darker, slowly at first: bar 0 has 255 and bar 10 has 245. The remainder
        // keeps the value within a byte.
        const uint8_t v = (uint8_t)(255 - (i * i / 10) % 256);
        g_GRColor = pass ? TColorRGBA8{0, v, 0, 255} : TColorRGBA8{v, 0, 0, 255};
        // Bars run from the right edge to the left, the tens first. The gap e must match the one
        // TallyBars counts, or the row would outgrow its 400 pixels.
        GR_FillRect(x - widths[i], y, widths[i], d);
        x -= widths[i] + e;
    }
}

void DrawTallies(const CLesson& l, int right, int top, int h)
{
    // With h 90 the fail row covers 12 to 37 and the pass row 51 to 76 below the top, so the two
    // never touch.
    DrawTallyRow(l.GetFailCount(), right, top + h / 7, h, false);
    DrawTallyRow(l.GetPassCount(), right, top + 4 * h / 7, h, true);
}
}  // namespace

// ---------------------------------------------------------------- drawing

void CLesson::NoteOwnText(const TGRRect& r, int w, int h)
{
    // An empty rectangle means nothing was drawn and must not take room from the boards.
    if (r.w <= 0 || r.h <= 0)
        return;
    // In a view 600 high the middle band runs from 240 to 360. A bottom of 0 stands for no limit
    // yet, so the first text below sets it as it is and later ones can only raise the edge.
    const int middle = r.y + r.h / 2;
    // Beside the middle at the left (the throttle read-out and hint): the boards keep right of
    // it; above the middle: below it; else above it.
    if (r.x + r.w < w / 2 && middle > h / 2 - h / 10 && middle < h / 2 + h / 10)
        m_BoardRoom.left = std::max(m_BoardRoom.left, r.x + r.w + 10);
    else if (middle < h / 2)
        m_BoardRoom.top = std::max(m_BoardRoom.top, r.y + r.h + 4);
    else
        m_BoardRoom.bottom = m_BoardRoom.bottom > 0 ? std::min(m_BoardRoom.bottom, r.y - 4) : r.y - 4;
}

void CLesson::Render2D()
{
    // The room is emptied each frame because NoteOwnText only narrows it; otherwise a text that is
    // gone would go on taking space.
    m_BoardRoom = TBoardRoom();
    if (g_pLessonFeatures)
        g_pLessonFeatures->Render2D();
    if (m_iState == PATH_3D)
        return;
    if (m_iState == REPORTING)
        RenderReport();
    else
        RenderOverlay();
    // The report leaves the centred 800 x 600 viewport set, so the display viewport is put back
    // for what is drawn next.
    GR_SetViewport2DDisplay(4, "Lesson");
}

void CLesson::RenderOverlay()
{
    GR_SetViewport2DDisplay(4, "Lesson");
    const TGRRect& vp = *GR_GetViewport();
    const CPropertySet_LessonCommon& c = *m_pCommon;

    // Throttle read-out and the throttle-locked hint.
    if (c.m_fWaitStick_Thr01 != LESSON_UNSET)
    {
        CStr t;
        // While waiting for the sticks the live throttle is shown, yellow if it stays free in the
        // lesson and blue-green if it will be locked. Afterwards the demanded value is shown, and
        // only for a locked throttle.
        if (m_iState == WAIT_STICKS)
        {
            t.Format("%2.0f%%", 100.0f * GetFunctionValue01(3));
            NoteOwnText(Text(F_44_ArialBold, 200, vp.h / 2, t, 1.0f, GR_TEXT_LEFT | GR_TEXT_MIDDLE,
                             c.m_fThrottle01_LockedDuringLesson == LESSON_UNSET ? TColorRGBA8{255, 255, 0, 255}
                                                                                : TColorRGBA8{0, 255, 200, 255}),
                        vp.w, vp.h);
        }
        else if (c.m_fThrottle01_LockedDuringLesson != LESSON_UNSET)
        {
            t.Format("%2.0f%%", 100.0f * c.m_fWaitStick_Thr01);
            NoteOwnText(Text(F_44_ArialBold, 200, vp.h / 2, t, 1.0f, GR_TEXT_LEFT | GR_TEXT_MIDDLE, TColorRGBA8{0, 255, 200, 180}),
                        vp.w, vp.h);
        }
    }
    // The texts at the left start right of the warning lamps that are lit, never over them.
    const int left = std::max(10, m_nTextLeft);
    // The description shows from 100 pixels down until the lesson's progress starts, then fades.
    const float shown_s = (float)m_swProgress.GetElapsed();
    // A quarter of a second into the progress the opacity is 191, and from one second on the
    // description is neither measured nor drawn.
    const int descriptionAlpha = shown_s <= 0.0f ? 255 : (shown_s >= 1.0f ? 0 : (int)(255.0f * (1.0f - shown_s)));
    const int descriptionFont = DescriptionFont(vp.w);
    int descriptionBottom = 0;
    if (descriptionAlpha > 0)
    {
        TGRRect r{};
        g_GRTextFlags = GR_TEXT_LEFT | GR_TEXT_TOP;
        // Measured ahead of its drawing, because the throttle hint below comes first and must know
        // where the description ends. Without a description the bottom stays 0 and the hint keeps
        // to the middle.
        GR_MeasureTextRect(descriptionFont, left, 100, GetSubLessonDescriptionWrapped(-1, descriptionFont), 1.0f, &r);
        descriptionBottom = r.y + r.h;
    }
    if (c.m_fThrottle01_LockedDuringLesson == 0.0f && !g_pLessonWorld->IsFirstEngineStopped())
    {
        // In the middle of the height, or under a long description where that would cross it.
        const char* hint = LessonText("IDS_LS_THROTTLE_LOCKED_AT_IDLE");
        TGRRect r{};
        g_GRTextFlags = GR_TEXT_LEFT | GR_TEXT_MIDDLE;
        GR_MeasureTextRect(F_44_ArialBold, left + 10, vp.h / 2, hint, 0.5f, &r);
        g_GRTextFlags = GR_TEXT_LEFT | GR_TEXT_TOP;
        // With the hint's top at 285, a description ending at 280 leaves it in the middle, while
        // one ending at 290 moves it down to 294.
        const bool under = r.y < descriptionBottom + 4;
        NoteOwnText(Text(F_44_ArialBold, left + 10, under ? descriptionBottom + 4 : vp.h / 2, hint, 0.5f,
                         GR_TEXT_LEFT | (under ? GR_TEXT_TOP : GR_TEXT_MIDDLE), TColorRGBA8{255, 255, 255, 128}),
                    vp.w, vp.h);
    }

    // Header band, tallies, titles, description.
    GR_FillRectGradientV(0, 0, vp.w, 90, TColorRGBA8{0, 40, 80, 100}, TColorRGBA8{0, 0, 0, 100});
    // The whole band is noted as one rectangle, which sets the boards' top to 94; the titles and
    // tallies inside it need no notes of their own.
    NoteOwnText(TGRRect{0, 0, vp.w, 90}, vp.w, vp.h);
    if (!RecordReplayShown())
        DrawTallies(*this, vp.w, 0, 90);
    Text(F_44_ArialBold, 10, 20, GetLessonTitle(), 0.5f, GR_TEXT_LEFT | GR_TEXT_TOP, TColorRGBA8{255, 255, 255, 255});
    // The sub-lesson's title under the lesson's, clear of its line.
    Text(F_44_ArialBold, 10, 54, GetSubLessonTitle(), 0.4f, GR_TEXT_LEFT | GR_TEXT_TOP, TColorRGBA8{115, 217, 255, 255});
    if (descriptionAlpha > 0)
        NoteOwnText(Text(descriptionFont, left, 100, GetSubLessonDescriptionWrapped(-1, descriptionFont), 1.0f,
                         GR_TEXT_LEFT | GR_TEXT_TOP | GR_TEXT_OUTLINE, TColorRGBA8{255, 255, 255, (uint8_t)descriptionAlpha}),
                    vp.w, vp.h);

    // Restart hint.
    if ((m_iState == WAIT_FLIGHT_MODE || m_iState == WAIT_STICKS || m_iState == IN_PROGRESS) && !RecordReplayShown())
        NoteOwnText(Text(F_44_ArialBold, vp.w / 2, vp.h - 4, LessonText("IDS_LS_PRESS_SPACE_TO_RESTART"), 0.4f,
                         GR_TEXT_CENTER | GR_TEXT_BOTTOM, TColorRGBA8{200, 200, 200, 200}),
                    vp.w, vp.h);

    // Time bar.
    if (c.m_fTimeLimit != 0.0f && !m_swProgress.IsStopped())
    {
        // The bar is full half a second before the limit: with a limit of 10.5 s it is half full
        // at 5 s and full at 10 s.
        float f = (float)m_swProgress.GetElapsed() / (c.m_fTimeLimit - 0.5f);
        f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
        // Each drawn frame covers 40% of the remaining way, so a jump of the target from 0 to 1
        // shows as 0.4, 0.64, 0.784. The pace depends on the frame rate.
        m_fProgressShown = 0.4f * m_fProgressTarget + 0.6f * m_fProgressShown;
        TGRLevelBar bar;
        bar.x = c.m_rcTimeBar[0];
        bar.y = c.m_rcTimeBar[1];
        bar.w = c.m_rcTimeBar[2];
        bar.h = c.m_rcTimeBar[3];
        bar.fraction = m_bTimerPaused ? 1.0f : f;
        bar.secondary = m_fProgressShown;
        GR_DrawLevelBar(bar);
        NoteOwnText(TGRRect{bar.x, bar.y, bar.w, bar.h}, vp.w, vp.h);
        if (!m_bTimerPaused && m_pInProgressPage)
            m_pInProgressPage->Render();
    }

    // Success: the text shrinks and fades over 2 s.
    if (m_iState == SUCCEEDED)
    {
        // After 1 s the text has scale 1.5 and half opacity. The test below keeps a negative scale
        // and a wrapped opacity from being drawn after 2 s.
        const float a = 1.0f - (float)m_swEnd.GetElapsed() / 2.0f;
        if (a > 0.0f)
            Text(F_44_ArialBold, vp.w / 2, vp.h / 2, m_pszSuccessMessage, 3.0f * a, GR_TEXT_CENTER | GR_TEXT_MIDDLE,
                 TColorRGBA8{0, 255, 200, (uint8_t)(255 * a)});
    }
}

void CLesson::RenderReport()
{
    float t = (float)m_swReport.GetElapsed();
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float a = 0.5f * t;
    // An empty result text is what marks a pass; a failure carries its reason there.
    const bool passed = m_sResult.IsEmpty();
    if (a >= 1.0f / 255.0f)
    {
        GR_SetViewport2DDisplay(4, "Lesson report");
        const TGRRect& d = *GR_GetViewport();
        const TColorRGBA8 from = passed ? TColorRGBA8{0, 255, 0, 0} : TColorRGBA8{255, 0, 0, 0};
        // The tint starts as pure green or red but fully transparent, and darkens to black as its
        // opacity rises to 150. Halfway, a pass has green 127 at opacity 75.
        g_GRColor = TColorRGBA8{(uint8_t)(from.r * (1 - t)), (uint8_t)(from.g * (1 - t)), 0, (uint8_t)(150 * t)};
        GR_FillRect(0, 0, d.w, d.h);
        GR_SetViewport2DCentered(4, kReportW, kReportH, "Lesson report");
        g_GRColor = TColorRGBA8{0, 0, 0, (uint8_t)(255 * a)};
        GR_FillRect(0, 0, kReportW, kReportH);
    }
    // Set again outside the block above, which is skipped in the first moments when the tint is
    // too faint to show.
    GR_SetViewport2DCentered(4, kReportW, kReportH, "Lesson report");
    g_GRColor = TColorRGBA8{0, 20, 40, 255};
    GR_FillRect(0, 0, kReportW, 85);
    if (!RecordReplayShown())
        DrawTallies(*this, kReportW, 0, 85);

    const float age = (float)m_swReport.GetElapsed();
    // The buttons appear after the same second for which RunReportPage ignores keys.
    if (age > 1.0f && m_pReportPage)
    {
        m_pReportPage->Render();
        Text(F_44_ArialBold, kReportW - 4, kReportH - 4, LessonText("IDS_LS_PRESS_SPACE_TO_CONTINUE"), 0.35f,
             GR_TEXT_RIGHT | GR_TEXT_BOTTOM, TColorRGBA8{0, 255, 200, 255});
    }

    // The result zooms in.
    const float f = age >= 1.0f ? 1.0f : 1.0f / 255.0f + age * 254.0f / 255.0f;
    // The success text shrinks from about five times its size to 1 while f goes to 0.9; at f 0.45
    // the scale is 3. The failure text gets there at 0.7, which leaves the last 0.3 for fading in
    // the reason.
    if (passed)
        Text(F_44_ArialBold, kReportW / 2, kReportH / 2 - 80, m_pszSuccessMessage, f < 0.9f ? 5.0f - 4.0f * f / 0.9f : 1.0f,
             GR_TEXT_CENTER | GR_TEXT_MIDDLE, TColorRGBA8{0, 255, 200, (uint8_t)(255 * f)});
    else
    {
        Text(F_44_ArialBold, kReportW / 2, kReportH / 2 - 80, LessonText("IDS_LS_FAILED"), f < 0.7f ? 5.0f - 4.0f * f / 0.7f : 1.0f,
             GR_TEXT_CENTER | GR_TEXT_MIDDLE, TColorRGBA8{200, 10, 50, (uint8_t)(255 * f)});
        if (f >= 0.7f)
        {
            CStr wrapped;
            // Wrapped at twice the width because it is drawn at half scale: 1560 becomes 780,
            // which fits the 800 of the page.
            wrapped.AssignWordWrapped(m_sResult, 780 * 2, F_44_ArialBold, 1.0f);
            Text(F_44_ArialBold, kReportW / 2, kReportH / 2 - 40, wrapped, 0.5f, GR_TEXT_CENTER | GR_TEXT_TOP,
                 TColorRGBA8{255, 80, 120, (uint8_t)(255 * (f - 0.7f) / 0.3f)});
        }
    }

    // The stick cursor fades in during the second second.
    if (!m_bStickChoiceLocked && m_iCursorX >= 0 && m_iStickSprite >= 0)
    {
        // At 1.5 s k is 0.5 and the opacity 128. While the stick choice is locked the cursor is
        // not drawn at all.
        const float k = age <= 1.0f ? 0.0f : (age >= 2.0f ? 1.0f : age - 1.0f);
        GR_GetSpriteColor(m_iStickSprite) = TColorRGBA8{255, 255, 255, (uint8_t)(1 + 254 * k)};
        GR_DrawSpriteScaled(m_iStickSprite, m_iCursorX, m_iCursorY, 1.0f);
    }

    Text(F_44_ArialBold, 10, 10, GetLessonTitle(), 0.5f, GR_TEXT_LEFT | GR_TEXT_TOP, TColorRGBA8{50, 170, 255, 255});
    // The sub-lesson's title under the lesson's, clear of its line, as over the flight.
    Text(F_44_ArialBold, 10, 46, GetSubLessonTitle(), 0.4f, GR_TEXT_LEFT | GR_TEXT_TOP, TColorRGBA8{50, 170, 255, 255});
}

const char* CLesson::GetSubLessonDescriptionWrapped(int subLesson, int font)
{
    // A negative number asks for the current level. That level is then checked as well, so an
    // index outside the table gives an empty text.
    if (subLesson < 0)
        subLesson = m_iLevel;
    if (subLesson < 0 || subLesson >= MAX_SUB_LESSONS)
        return "";
    if (font < 0)
        font = F_12_Arial_W;
    // The wrapped text is kept per sub-lesson and made again only for another font, so a changed
    // description needs its entry emptied.
    CStr& w = m_aSubLessonDescriptionWrapped[subLesson];
    // Broken for the font it is drawn in: broken for the small one and drawn large, its lines
    // ran twice as wide as meant, over the boards' lines.
    if (w.IsEmpty() || m_aDescriptionWrapFont[subLesson] != font)
    {
        // The width follows from the font alone: any font but the small one gets the wide measure.
        w.AssignWordWrapped(GetSubLessonDescription(subLesson), font == F_12_Arial_W ? kDescriptionWidth : kDescriptionWidthLarge,
                            font, 1.0f);
        m_aDescriptionWrapFont[subLesson] = font;
    }
    // The pointer leads into the kept string, so it holds only until that entry is wrapped again.
    return w;
}
