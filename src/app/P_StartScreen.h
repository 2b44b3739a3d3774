// The program's start screen: the menu background with the program's name and version, shown
// as the first process until the fly screen and the user screens exist. Esc asks whether to
// exit (the yes/no box's default is yes, so a box answered without a person exits).
#pragma once
#include "app/P_Process.h"

class CProcStartScreen : public CProcess
{
public:
    void Init() override;
    void OnEnterProcess(int previous) override;
    void OnLeaveProcess() override;
    int DeliverKeyEvent(const TKeyEvent& ev) override;
    void Run() override;
    void Render() override;
    void Reshape() override;

    // Draws the name and version text with the bitmap fonts: installed by the main object
    // once the fonts are loaded, called with the text and the text's anchor (window pixels,
    // centred). Without it the text goes into the window title.
    typedef void (*TTextDrawer)(const char* text, int centreX, int centreY, int windowHeight);
    static void SetTextDrawer(TTextDrawer drawer);

    // The text shown: "Korvane RC v6.41".
    static const char* GetTitleText();

private:
    int m_Width = 0, m_Height = 0;
    float m_Phase = 0.0f;   // s, drives the slow shimmer of the logo
};
