// V_SelectScenario.h - CViewSelectScenario, the scenario browser: five picture cards in a row
// over the scenarios of the program's data folder and the user's output folder, with arrows,
// OK and cancel; the user's own scenarios (named in pale yellow) can be deleted and exported
// to a .scn archive, and an archive can be imported (V_ScenarioArchive.h).
//
// While an export or import runs the window shows its progress instead of the cards; the
// archiver runs on its own and is polled each frame. Closing the window stops it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/SignalGen.h"
#include "core/Stopwatch.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_Slider.h"
#include "views/V_ScenarioArchive.h"
#include "views/V_View.h"

struct TScenarioEntry
{
    std::string displayName;
    std::string fileName;
    std::string thumbnail;
    bool user = false;   // found in the output folder, not in the program's data
};

class CViewSelectScenario : public CView
{
public:
    enum EMode
    {
        MODE_BROWSE = 0, MODE_EXPORTING, MODE_EXPORT_DONE, MODE_EXPORT_FAILED, MODE_IMPORTING,
        MODE_IMPORT_DONE, MODE_IMPORT_FAILED, MODE_DELETE_HINT, MODE_EXPORT_HINT
    };
    enum { CARDS = 5, CARD_SIZE = 128, CARD_STEP = 136 };

    CViewSelectScenario();
    ~CViewSelectScenario() override;
    void Init(const char* title, uint32_t flags);

    int HandleEvent(const TKeyEvent& ev) override;
    void ReleaseGraphics() override;
    void Run() override;
    void Render2D() override;
    void Show(bool show) override;

    // Requests the fly screen sets before showing the view for its menu commands.
    void RequestExportHint() { m_bExportHintRequest = true; }
    void RequestImport() { m_bImportRequest = true; }
    void RequestDeleteHint() { m_bDeleteHintRequest = true; }

    // ---- the list
    void ScanAndBuild();
    void SelectByName(const char* name);
    void UpdatePage();
    void Step(int delta);
    const std::vector<TScenarioEntry>& GetEntries() const { return m_Entries; }
    int GetSelected() const { return m_nSelected; }
    int GetFirst() const { return m_nFirst; }
    const TScenarioEntry* GetSelectedEntry() const;

    // ---- actions (the buttons call these after their dialogs)
    // Deletes the user scenario's files; every file that should be there and cannot be deleted
    // gets a message box. False when the entry is not a user scenario.
    bool DeleteScenarioFiles(const std::string& name);
    // Starts the export of the selected user scenario into `folder`.
    bool ExportScenarioTo(const std::string& folder);
    // Starts the import of an archive (after the questions its name raises).
    bool ImportScenarioFrom(const std::string& archivePath);
    // The yes/no question (text, caption, default); tests answer it.
    std::function<bool(const char*, const char*, bool)> m_AskYesNo;

    int GetMode() const { return m_nMode; }
    const std::string& GetModeDetail() const { return m_ModeDetail; }
    // How long a message mode stays: longer for a longer reason.
    double GetMessageTime() const;
    CScenarioArchiveJob& GetJob() { return m_Job; }
    CCI_Button& GetOk() { return m_Ok; }
    CCI_Button& GetCancel() { return m_CancelButton; }
    CCI_Button& GetDelete() { return m_Delete; }
    CCI_Button& GetExport() { return m_Export; }
    CCI_Button& GetImport() { return m_Import; }
    CCI_Button& GetLeft() { return m_Left; }
    CCI_Button& GetRight() { return m_Right; }
    CCI_StaticText& GetCardImage(int i) { return m_CardImage[i]; }
    CCI_StaticText& GetCardName(int i) { return m_CardName[i]; }
    // The text shown in a message mode.
    std::string GetModeText() const;

private:
    void SetMode(int mode);
    void RunControls();
    void PollJob();
    void ExportSelected();
    void ImportWithDialog();
    void LoadSelected();

    CControlPageEx* m_pPage = nullptr;   // the client page
    CCI_Button m_Left, m_Right, m_Import, m_Export, m_Delete, m_CancelButton, m_Ok;
    CCI_StaticText m_CardImage[CARDS];
    CCI_StaticText m_CardName[CARDS];
    std::vector<TScenarioEntry> m_Entries;
    int m_nSelected = -1;
    int m_nFirst = -1;
    int m_nMode = MODE_BROWSE;
    std::string m_ModeDetail;
    CStopwatch m_ModeClock;
    CSignalGenTriangle m_Blink{1.0f, 0.5f};
    bool m_bExportHintRequest = false;
    bool m_bImportRequest = false;
    bool m_bDeleteHintRequest = false;
    bool m_bArchiver = false;
    CScenarioArchiveJob m_Job;
};
