// USR_UserAdmin.h - CUserAdmin (one object, g_pUserAdmin): the selected pilot's profile in memory.
//
// It measures flight time every frame and splits it by flight mode and camera, groups the
// flying into flight sessions (one model in one scenario without a break of 30 minutes), counts
// crashes, broken propellers and damage, keeps lesson and game results, derives per-model and
// per-category totals, and loads and saves the profile file (USR_Profile.h). Beside it the user
// list names every profile in the output folder, and new pilots get unique file names here.
//
// The admin reads nothing of the fly screen itself: each frame the application frame hands it a
// TUserFrameState (through the reader it installs), so the statistics can be driven by tests.
// Texts made of the records (logbook, session rows, hours, debug dumps) are in USR_Logbook.cpp,
// the pilot box in USR_UserBox.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Stopwatch.h"
#include "core/Str.h"
#include "records/USR_Profile.h"

class CStringListDynamic;

// What one frame tells the statistics (filled by the application frame from the fly screen and
// the model).
struct TUserFrameState
{
    bool modelLoaded = false;
    int modelSerial = -1;            // the model-info serial, -1 without that part
    int scenarioSerial = 0;
    float dt = 0.0f;                 // the frame's time, s (FlightTimeStep)
    bool flyScreenCurrent = false;   // the fly screen is the current process
    int currentProcess = 0;          // slot of the current process (9: terrain generator)
    bool replaying = false;          // a recording is being replayed
    bool frozen = false;             // the fly screen holds the model still
    int viewConfig = 1;              // 1 fly, 2 model editor, 3.. lessons, asteroids, camera path
    bool closeUpVisible = false;
    int mainCameraMode = 0;          // 0..3 free and zoom, 4 follow, 5 onboard
    int closeUpCameraMode = 0;
    bool armedRunning = false;       // the model-info part reports armed and running
    bool hasPowerPlant = true;       // an engine, motor or jet engine; a glider has none
    float speed2 = 0.0f;             // squared speed, m²/s²
    float stickIdle_s = 1e9f;        // since the sticks last moved
    bool lessonRunning = false;      // a lesson is loaded, its timer runs, not paused
    bool lessonStarted = false;      // a lesson was started on the fly screen and not yet ended
    bool gameExcluded = false;       // the asteroids game is over on its game screen
    bool gameModeActive = false;
    int instrumentPanelMode = 1;     // 3 = full
    int osdMode = 1;                 // 1 = hidden
    bool pluginOsdRecent = false;    // a plug-in delivered an on-screen display lately
    int flightModeGroup = 0;         // the radio's current flight-mode group
};

// The seconds a frame adds to the flight time: the frame's time as the clock measured it, scaled
// as the simulation is, 0 while the flight is paused. Not the simulation step: that is held to
// a twentieth of a second, so at a few frames a second the model flies slower than the clock
// and its steps fall behind the time the pilot flies (at four frames a second, twenty minutes
// came to four). A frame longer than a second (a load, a stall) counts one second.
float FlightTimeStep(float rawFrame_s, float timeScale, bool paused);

// Why a frame counted as flight (shown by the "User" debug view).
struct TFlightTimeFlags
{
    bool counts = false;
    bool fast10s = false;    // above 6 km/h and the sticks moved within 10 s
    bool slow3s = false;     // above 1 km/h and the sticks moved within 3 s
    bool lesson = false;     // a running lesson
    bool excluded = false;   // the game is over
};

// Whether the frame counts as flight, with its reasons. Only while the fly screen is current,
// not frozen, not replaying, and the model is armed and running (a model without engine or
// motor always runs).
TFlightTimeFlags EvaluateFlightTime(const TUserFrameState& s);

// A range of start times, both ends included (unsigned calendar seconds).
struct DateRange
{
    uint32_t first = 0;
    uint32_t last = 0xFFFFFFFFu;
    // first = local midnight of day 1 of the first month; last = local midnight of day 1 of the
    // month after the last one, minus one second (December carries into January).
    void SetMonths(int firstYear, int firstMonth, int lastYear, int lastMonth);
};
// Outside the range; false without a range.
bool IsSessionOutside(const TSessionStats& s, const DateRange* pRange);

// Row kinds and time formats of the session rows (USR_Logbook.cpp).
enum { ROW_SESSION = 0, ROW_MODEL = 1, ROW_TOTAL = 2 };
enum { TIME_MINUTES = 0, TIME_HOURS_1 = 1, TIME_HOURS_3 = 2 };
// One tab-separated row, every field ended by a tab.
void FormatSessionRow(const TSessionStats& s, CStr& out, int rowKind, int timeFormat, bool withFollow);
void DumpSessionStats(const TSessionStats& s, CStr& out);
void DumpGameStats(const TGameStats& g, CStr& out);

class CUserAdmin
{
public:
    enum { FIXED_MODEL_RECORDS = 61, EXTRA_MODEL_RECORDS = 19, MAX_ITEMS = 0xFFFF };
    enum { SESSION_BREAK_S = 1800, SHORT_SESSION_S = 60 };
    enum { LESSON_PASS = 1, LESSON_FAIL = 2, LESSON_ESC = 3, LESSON_RESTART = 4 };

    CUserAdmin();
    // Saves while a user is selected.
    ~CUserAdmin();
    CUserAdmin(const CUserAdmin&) = delete;
    CUserAdmin& operator=(const CUserAdmin&) = delete;

    // ---- files
    // Drops the previous profile (unsaved) and loads "<file name>.lss" of the output folder; a
    // missing file is a new, empty profile. A damaged file loads what it can; a copy of it is
    // kept as "<file>-damaged.bak" and the pilot told so at once.
    void Load(const char* fileName);
    // Writes the profile; false (logged, one message per run) when it cannot be written: the
    // profile stays in memory.
    bool Save();
    // The program's run into the header's history (once, at program end).
    void CloseSession();
    void SetDisplayName(const char* text);
    const char* GetFileName() const { return m_FileName; }
    const char* GetDisplayName() const { return m_DisplayName; }
    bool HasUser() const { return !m_FileName.IsEmpty(); }

    // ---- recording
    // Once per frame with the frame's state from the installed reader (nothing without one).
    void UpdateStats();
    void UpdateStatsWith(const TUserFrameState& s);
    // Nothing changes while a recording is replayed.
    void AddDamage(float amount);
    void AddCrash();
    void AddBrokenProp();
    void AddLessonResult(int lessonSlot, int subLesson, int modelSerial, int type);

    // ---- games
    int GetGameStatsIndex(const TGameStatsKey& key) const;
    int FindOrAddGameStats(const TGameStatsKey& key, bool* pAdded);
    TGameStats* GetGameStatsRecord(int index);

    // ---- queries
    TSessionStats* GetModelRecord(int serial);
    TSessionStats* FindExtraModelRecord(int serial);
    float GetModelFlightTime(int serial);
    float GetModelFlightTimeTotal(int serial);

    // ---- sessions
    void RecomputeTotals(const DateRange* pRange);
    void DeleteSession(int i);
    void PurgeShortSessions();
    void StartSession();
    void CloseCurrentSession();
    void FlushSessions();
    void FillHeader();

    // ---- texts (USR_Logbook.cpp)
    void BuildSessionLists(CStr& all, CStr& fixedWing, CStr& multirotor, CStr& helicopter, CStr& rotorcraft,
                           CStringListDynamic& sessionList, CStringListDynamic& modelList,
                           const DateRange* pRange, int mode);
    // Writes "<file name>.tsv" in the output folder; false when it cannot be written.
    bool ExportLogbook();
    void BuildLogbookText(CStr& out);
    void BuildHoursByTypeText(CStr& out);
    void DumpFlightTime(CStr& out);
    void DumpSessions(CStr& out);
    void DumpGameStats(CStr& out);
    void DumpKeptChunks(CStr& out);
    const char* GetLogbookPath() const { return m_LogbookPath; }
    // The statistics text of the training service (USR_StudentStats.cpp): the totals recomputed
    // over all sessions and the header filled first.
    void WriteStudentStatsIni(CStr& out);
    // Writes that text (temporary name, then rename); false when it cannot be written.
    bool WriteStudentStatsFile(const char* folder, const char* name);
    // The wait cursor of the logbook export: shown for a second after the export, by time.
    bool IsExportCursorShown();

    // ---- the pilot box (USR_UserBox.cpp)
    enum
    {
        USER_BOX_HEIGHT = 145,
        USER_BOX_NARROWEST = 260,   // the values' column still fits
    };
    void DrawUserBox(int x, int y, int width, bool withModelLine, int alpha);

    // ---- data, read directly by the screens and the certificate
    TProfileData m_Profile;
    TSessionStats m_Current;                          // the flying since the last session break
    TSessionStats m_aModelRecords[FIXED_MODEL_RECORDS];
    TSessionStats m_aExtraModelRecords[EXTRA_MODEL_RECORDS + 1];
    int m_nExtraModelRecords = 0;
    TSessionStats m_TotalStored;                      // the stored sessions in the last range
    TSessionStats m_TotalPlusCurrent;                 // the stored sessions and the current one
    TSessionStats m_TotalFixedWing;
    TSessionStats m_TotalMultirotor;
    TSessionStats m_TotalHelicopter;
    TSessionStats m_TotalRotorcraft;
    TFlightTimeFlags m_Flags;
    float m_fStickIdle_s = 0.0f;
    int m_nFlownSerial = -1;                          // the last frame's model, -1 none

private:
    int FindLessonStats(int slot, int subLesson, int modelSerial) const;
    void KeepDamagedCopy();
    void RefreshTrainingProgress();

    CStr m_FileName;
    CStr m_DisplayName;
    CStr m_LogbookPath;
    uint32_t m_CreationTime = 0;
    bool m_bReplaying = false;
    CStopwatch m_RefreshClock;                        // the 5-second refresh of the totals
    CStopwatch m_ExportCursorClock;
    bool m_bExportCursor = false;
};

// Null while no user admin exists.
extern CUserAdmin* g_pUserAdmin;

// Registers the debug view "User" (pages: header, sessions, lessons, games, kept chunks).
void RegisterUserDebugView();

// The reader the application frame installs; null: UpdateStats does nothing.
typedef void (*TUserFrameStateReader)(TUserFrameState& out);
void SetUserFrameStateReader(TUserFrameStateReader reader);

// ---- the user list (profiles of the output folder)
struct TUserListEntry
{
    CStr fileName;
    CStr displayName;
};
// The list of the last ScanUsers.
extern std::vector<TUserListEntry> g_UserList;
void ScanUsers();
void FillUserNameList(CStringListDynamic& list);
int FindUserIndex(const char* displayName);
void DeleteUserProfile(int index);
// From the display name: blanks to '_', ASCII letters and digits kept, "U" when nothing is left,
// cut to 12; then numbered until no "<name>.lss" exists in the output folder.
void MakeUniqueUserFileName(const char* displayName, CStr& out);
// The display name a file name stands for when its header has none.
void DisplayNameFromFileName(const char* fileName, CStr& out);
void CreateUser(const char* displayName);
void FreeUserList();
