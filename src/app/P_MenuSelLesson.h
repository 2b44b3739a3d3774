// P_MenuSelLesson.h - CProcMenuSelLesson, the lesson-selection screen (process slot 6).
//
// It shows the current training programme as a grid of lesson buttons, one row per section,
// with pass and fail bars, the suggested lesson, the programme's model and the unlock-all,
// next-lesson, back and pilot buttons; a click starts the lesson in the fly screen. After a
// certificate programme has been completed it plays the ceremony (congratulation, certificate,
// the expert question whose YES runs away, last advice, credits); UC_HELP_ABOUT shows the
// credits and returns to flying.
#pragma once

#include <memory>
#include <vector>

#include "app/P_MenuEx.h"
#include "core/Stopwatch.h"
#include "core/Str.h"
#include "core/TableData.h"
#include "ui/U_Button.h"
#include "ui/U_Slider.h"

class CTrainingProgramme;

class CProcMenuSelLesson : public CProcMenuEx
{
public:
    enum
    {
        STATE_MODEL = 0,
        STATE_LESSONS = 1,
        STATE_CONGRATULATION = 2,
        STATE_CERTIFICATE_FADE = 3,
        STATE_CERTIFICATE = 4,
        STATE_QUESTION = 5,
        STATE_ADVICE = 6,
        STATE_CREDITS = 7,
    };
    struct TGridEntry
    {
        std::unique_ptr<CCI_Button> button;
        int slot = -1;
        int level = -1;
        bool hasRecording = false;
    };

    ~CProcMenuSelLesson() override;
    void Init() override;
    void OnEnterProcess(int previous) override;
    void OnLeaveProcess() override;
    int DeliverKeyEvent(const TKeyEvent& ev) override;
    void Run() override;
    void Render() override;

    // The programme has just been completed: the ceremony when it counts for the certificate.
    void Refresh();
    // Starts the suggested lesson in the fly screen; false when its slot holds no lesson.
    bool StartNextLesson();
    void SetAboutFlag() { m_bAbout = true; }

    void SetState(int state);
    int GetState() const { return m_iState; }
    void BuildPage();
    void UpdateLessonButtons();
    void UpdateModelPicture();
    void MoveLessonFocus(int direction);
    // The lesson wind direction (deg, [-180, 180), 16 sectors) for a click at (dx, dy) on the
    // 128 x 128 wind dial; north is up.
    static float WindDialDirection(int dx, int dy);
    // Grid geometry: units of a section (entries plus half for each gap), button width.
    static int ButtonWidth(int x0, float maxUnits);
    const std::vector<TGridEntry>& GetGrid() const { return m_Grid; }
    CCI_Button& NextButton() { return m_Next; }
    CCI_Button& UnlockButton() { return m_Unlock; }
    CCI_Button& BackButton() { return m_Back; }
    CCI_Button& UploadButton() { return m_Upload; }
    CCI_StaticText& ModelPicture() { return m_ModelPicture; }
    CCI_StaticText& WindDial() { return m_WindDial; }
    bool HasWindDial() const { return m_bWindDial; }
    int GetYesPosition() const { return m_iYesPosition; }

private:
    const CTrainingProgramme& Programme() const;
    void RenderLessons();
    void RenderCeremony();
    void RenderCredits();
    void RenderModelSelection();
    void RunModelSelection();
    void RunWindDial();
    // After a model was chosen or taken: page, buttons and picture again.
    void RefreshPage();

    CCI_Button m_Back, m_Unlock, m_ChangeUser, m_Logbook, m_Upload, m_Certificate, m_Next;
    CCI_StaticText m_ModelPicture, m_WindLabel, m_WindDial;
    bool m_bWindDial = false;   // the programme lets the pilot choose the lesson wind
    CValueTracker m_WindArrow;  // deg, follows the chosen direction
    CCI_Button m_Yes, m_No;
    std::unique_ptr<CControlPageEx> m_pQuestionPage;
    std::vector<TGridEntry> m_Grid;
    std::vector<CStr> m_SectionNames;
    std::vector<int> m_SectionY;
    int m_iState = STATE_LESSONS;
    CStopwatch m_swState;
    // Why a closed lesson tile that was pressed is closed, shown for a few seconds.
    CStr m_Refusal;
    CStopwatch m_swRefusal;
    int m_iAdviceLines = 0;
    int m_iYesPosition = 0;
    int m_nSoundNW = 0, m_nSoundMC = 0;
    bool m_bAbout = false;
    float m_fCreditsHeight = 0.0f;
};
