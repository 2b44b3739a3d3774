// P_MenuCertificate.h - CProcMenuCertificate, the certificate screen (slot 3): shows the pilot's
// certificate scaled into the window, switches the detailed training information on or off (the
// certificate is composed again a second after the last change; the preview darkens meanwhile)
// and saves it as a PNG in the output folder.
#pragma once
#include "app/P_MenuEx.h"
#include "core/MathUtil.h"
#include "core/Stopwatch.h"
#include "ui/U_Button.h"
#include "ui/U_Slider.h"

class CCertificate;

class CProcMenuCertificate : public CProcMenuEx
{
public:
    static constexpr double kRecomposeDelay_s = 1.0;

    ~CProcMenuCertificate() override;
    void Init() override;
    void OnEnterProcess(int previous) override;
    void OnLeaveProcess() override;
    int DeliverKeyEvent(const TKeyEvent& ev) override;
    void Run() override;
    void Render() override;
    void Reshape() override;

    CCertificate* GetCertificate() const { return m_pCertificate; }
    CCI_CheckBox& Information() { return m_Information; }
    CCI_Button& SaveButton() { return m_Save; }
    // The confirmation shown after a save ("" before).
    const char* GetSavedText() const { return m_Saved.IsHidden() ? "" : m_Saved.GetLabelText(); }
    bool IsRecomposePending() const { return !m_RecomposeClock.IsStopped(); }
    int GetComposeCount() const { return m_nComposed; }
    // Entered and not yet composed: the screen says it is being prepared.
    bool IsPreparing() const { return m_bPreparing; }

private:
    void Compose();
    void Layout();

    CCI_Button m_Back;
    CCI_Button m_Save;
    CCI_CheckBox m_Information;
    CCI_StaticText m_Saved;
    CStopwatch m_RecomposeClock;
    float m_fDelay = 0.0f;
    CCertificate* m_pCertificate = nullptr;   // owned while the screen is shown
    TGRRect m_Preview{0, 0, 0, 0};
    int m_nComposed = 0;
    bool m_bPreparing = false;
    int m_nPreparingFrames = 0;   // frames drawn with the note, before the composition
};
