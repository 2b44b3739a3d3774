// V_ViewRecording.h - the four small views of flight recording and replay:
//   CViewRecProgress  while recording: the elapsed time with a blinking red circle, stop, discard;
//   CViewRecEnd       after a recording: the pilot names it, or throws it away;
//   CViewRecList      the recordings: play, play in a loop, delete (two clicks), film;
//   CViewPlayProgress the replay's transport: position, duration, speed, stop, pause, faster,
//                     slower.
// The files and the replay belong to the fly screen's recorder and g_pRecordingList; the
// transport buttons only queue the same user commands the keys give, so the fly screen handles
// a click exactly as a key.
#pragma once

#include "core/Str.h"
#include "views/V_View.h"

class CCI_Button;
class CCI_EditString;
class CCI_ListBox;
class CCI_StaticText;
class CPropertySet_Rec;
class CStringListDynamic;

// The date column of a recording's row: "2024/01/05 09:30" from a user recording named
// "REC-yymmddhhmmss.bin", else the product name padded to 16 characters.
void RecListDateText(const CPropertySet_Rec& rec, char out[17]);
// The whole row: date, duration, scenario, model, name, separated by tabs.
void RecListRowText(const CPropertySet_Rec& rec, CStr* pOut);

class CViewRecProgress : public CView
{
public:
    CViewRecProgress();
    ~CViewRecProgress() override;

    void Run() override;
    void Render2D() override;
    void Show(bool show) override;

    // Set by the discard button; the fly screen reads it when the recording stops.
    bool IsDiscarded() const { return m_bDiscarded != 0; }
    bool IsBlinkOn() const { return m_bBlink != 0; }
    CCI_Button* GetStopButton() const { return m_pStop; }
    CCI_Button* GetDiscardButton() const { return m_pDiscard; }
    // The time text of a recording time; the blink toggles whenever its last character changes.
    void UpdateBlink(float time_s);

private:
    CCI_Button* m_pStop;      // owned
    CCI_Button* m_pDiscard;   // owned
    uint8_t m_bDiscarded = 0;
    uint8_t m_bBlink = 1;
    char m_LastChar = 0;
};

class CViewRecEnd : public CView
{
public:
    enum { NAME_CHARS = 30 };   // the header's name field holds 31 bytes

    CViewRecEnd();
    ~CViewRecEnd() override;

    int HandleEvent(const TKeyEvent& ev) override;
    void Run() override;
    void Show(bool show) override;
    CCI_EditString* GetNameEdit() const { return m_pName; }
    // What the window says above the name (the usual request, or why the recording stopped).
    const char* GetMessageText() const;

private:
    bool m_bEnterPressed = false;
    CCI_StaticText* m_pText;   // owned
    CCI_EditString* m_pName;   // owned
};

class CViewRecList : public CView
{
public:
    CViewRecList();
    ~CViewRecList() override;

    int HandleEvent(const TKeyEvent& ev) override;
    void Run() override;
    void Show(bool show) override;

    // Selects the row of the recording of that file name; none when it is not listed.
    void SelectRecording(const char* fileName);
    // The recording of the selected row (-1 none).
    int GetSelectedRecording() const;
    void RebuildRows();
    CCI_ListBox* GetListBox() const { return m_pList; }
    CCI_Button* GetDeleteButton() const { return m_pDelete; }
    CCI_Button* GetLoopButton() const { return m_pLoop; }
    CCI_Button* GetAviButton() const { return m_pAvi; }
    const CStringListDynamic* GetRows() const { return m_pRows; }

private:
    CStringListDynamic* m_pRows;   // owned: one row per recording, its index as the row's data
    CCI_ListBox* m_pList;          // owned
    CCI_Button* m_pDelete;         // owned
    CCI_Button* m_pLoop;           // owned
    CCI_Button* m_pAvi;            // owned
    CStr m_ColumnTitles;
    int m_nSelected = -1;          // the recording's index in g_pRecordingList
};

class CViewPlayProgress : public CView
{
public:
    CViewPlayProgress();
    ~CViewPlayProgress() override;

    void Run() override;
    void Render2D() override;
    void Show(bool show) override;

    CCI_Button* GetStopButton() const { return m_pStop; }
    CCI_Button* GetPauseButton() const { return m_pPause; }
    CCI_Button* GetFasterButton() const { return m_pFaster; }
    CCI_Button* GetSlowerButton() const { return m_pSlower; }
    bool IsShownPaused() const { return m_bShownPaused != 0; }

private:
    CCI_Button* m_pStop;     // owned
    CCI_Button* m_pPause;    // owned
    CCI_Button* m_pFaster;   // owned
    CCI_Button* m_pSlower;   // owned
    uint8_t m_bShownPaused = 0;
};
