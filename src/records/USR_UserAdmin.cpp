// USR_UserAdmin.cpp - the selected pilot's profile: loading, saving, flight time and sessions.
#include "records/USR_UserAdmin.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Log.h"
#include "core/StrList.h"
#include "core/Translator.h"
#include "platform/Plat_FS.h"
#include "core/UserStatsHooks.h"
#include "core/Win_Services.h"
#include "core/Win_Ver.h"
#include "input/J2_FunctionControlMap.h"
#include "records/USR_Hooks.h"
#include "sound/DX_SoundAdmin.h"

// Holds the selected pilot's profile in memory, measures flight time frame by frame and writes the
// result back to disk. Load reads the file; UpdateStats then fetches the frame state through the
// installed reader and adds time to m_Current, the running session. CloseCurrentSession moves that
// session into the stored ones, and Save does so before it fills the header and writes the image.
// The totals and per-model records are derived data that RecomputeTotals rebuilds from the stored
// sessions. The free functions at the end keep g_UserList, whose indices hold until the next
// ScanUsers.
CUserAdmin* g_pUserAdmin = nullptr;

namespace
{
const char kCaption[] = "Korvane RC";
// A pilot file that could not be written, with the system's reason (a full disk, a refused
// folder); the last error is reset before the write begins.
void CannotWriteText(CStr& out, const char* file)
{
    // Fetched before the formatting below can change it. Zero means the system gave no reason, as
    // with a short write, and a fixed text is used.
    const int error = PLAT_GetLastError();
    out.Format("Cannot write file <%s\\%s>: %s.", g_DirTable[DIR_OUTPUT], file,
               error ? PLAT_ErrorText(error).c_str() : "the file could not be completed");
}
// Squared speeds of the counts-as-flight test: 6 km/h and 1 km/h in m²/s² (single precision).
const double kFastSpeed2 = 2.7777780426873164;
const double kSlowSpeed2 = 0.07716050118575879;
// The totals including the running session are rebuilt at this interval instead of in each frame.
const double kRefreshPeriod_s = 5.0;
// Flight-mode groups of the radio: attitude-holding kinds and the position hold.
enum { FMG_ATT = 11, FMG_GPS = 12, FMG_ALT = 13, FMG_ANG = 15, FMG_LAST = 15 };
enum { VIEWCONFIG_FLY = 1, VIEWCONFIG_EDIT_MODEL = 2 };
enum { CAMERA_FOLLOW = 4, CAMERA_ONBOARD = 5 };
enum { PANEL_FULL = 3, OSD_HIDDEN = 1, PROC_TERRAIN_GENERATOR = 9 };

TUserFrameStateReader s_Reader = nullptr;
// Set at the first failed save and not reset, so the message box appears once per program run;
// later failures are only logged.
bool s_bSaveFailureShown = false;

uint32_t Now() { return (uint32_t)GetTimeNow(); }

// Adds a record unless the array is full. A refusal is logged and returned as false, and the array
// is left unchanged.
template <typename T>
bool AppendRecord(std::vector<T>& array, const T& record, const char* what)
{
    // The chunk's count field is 16 bits: a record beyond it could not be saved.
    if (array.size() >= CUserAdmin::MAX_ITEMS)
    {
        LOGMSG(LOGF_ERROR, "USER", "%s: the profile holds %d records already; this one is not kept", what,
               (int)array.size());
        return false;
    }
    array.push_back(record);
    return true;
}

// Copies at most size - 1 characters, so the field stays terminated: a 42-byte field takes 41.
// Clearing it first removes the tail of a longer earlier text; a null text leaves the field empty.
void CopyCut(char* dest, int size, const char* text)
{
    std::memset(dest, 0, size);
    if (text)
        std::strncpy(dest, text, size - 1);
}

// The hooks capture no object but look up g_pUserAdmin at each call, so they do nothing while
// there is none. Removing them installs a default-built set.
void InstallHooks(bool install)
{
    TUserStatsHooks hooks;
    if (install)
    {
        hooks.addDamage = [](float d) {
            if (g_pUserAdmin)
                g_pUserAdmin->AddDamage(d);
        };
        hooks.addCrash = [] {
            if (g_pUserAdmin)
                g_pUserAdmin->AddCrash();
        };
        hooks.addBrokenProp = [] {
            if (g_pUserAdmin)
                g_pUserAdmin->AddBrokenProp();
        };
        hooks.selectedUser = []() -> const char* { return g_pUserAdmin ? g_pUserAdmin->GetFileName() : ""; };
    }
    SetUserStatsHooks(hooks);
}
}  // namespace

void SetUserFrameStateReader(TUserFrameStateReader reader) { s_Reader = reader; }

// The frame time is capped at one second before it is scaled, so a long stall cannot add minutes
// of flight. At time scale 2 a frame of 0.02 s counts 0.04 s, while one of 3 s counts 2 s, not 6.
float FlightTimeStep(float rawFrame_s, float timeScale, bool paused)
{
    const float kLongestCounted_s = 1.0f;
    if (paused || rawFrame_s <= 0.0f)
        return 0.0f;
    return (rawFrame_s < kLongestCounted_s ? rawFrame_s : kLongestCounted_s) * timeScale;
}

// Decides whether a frame counts as flight. At 2 m/s (squared 4) with the sticks idle for 5 s,
// fast10s holds and the frame counts; at 0.5 m/s (squared 0.25) the same idle time exceeds the 3 s
// limit, and only a running lesson would make it count.
TFlightTimeFlags EvaluateFlightTime(const TUserFrameState& s)
{
    TFlightTimeFlags f;
    // A model without engine or motor (a glider) is always "running": it flies on its own.
    const bool running = s.armedRunning || !s.hasPowerPlant;
    if (s.flyScreenCurrent && !s.frozen && running && !s.replaying)
    {
        f.fast10s = s.speed2 > kFastSpeed2 && s.stickIdle_s < 10.0f;
        f.slow3s = s.speed2 > kSlowSpeed2 && s.stickIdle_s < 3.0f;
        f.lesson = s.lessonRunning;
    }
    // Set outside the block above, so the exclusion is reported even when nothing is flying. It
    // overrides all three reasons to count.
    f.excluded = s.gameExcluded;
    f.counts = (f.fast10s || f.slow3s || f.lesson) && !f.excluded;
    return f;
}

// Spans from the first second of the first month to the last second of the last month, in local
// time. Months are given as 1..12.
void DateRange::SetMonths(int firstYear, int firstMonth, int lastYear, int lastMonth)
{
    // mktime normalises month 12 + 1 into January of the next year.
    std::tm a{};
    a.tm_year = firstYear - 1900;
    a.tm_mon = firstMonth - 1;
    a.tm_mday = 1;
    // Lets mktime work out whether daylight saving time applies on that day.
    a.tm_isdst = -1;
    std::tm b{};
    b.tm_year = lastYear - 1900;
    // tm_mon counts from 0, so the 1-based last month already names the month after it. For
    // December 2023 this gives 1 January 2024, 00:00:00, and the second subtracted below leads
    // back to 31 December, 23:59:59.
    b.tm_mon = lastMonth;
    b.tm_mday = 1;
    b.tm_isdst = -1;
    first = (uint32_t)std::mktime(&a);
    last = (uint32_t)(std::mktime(&b) - 1);
}

// Only the start decides: a session that begins inside the range and ends after it belongs to it.
// Both limits are inclusive, and a null range excludes nothing.
bool IsSessionOutside(const TSessionStats& s, const DateRange* pRange)
{
    return pRange && (s.start < pRange->first || s.start > pRange->last);
}

// ---- lifetime ----

CUserAdmin::CUserAdmin()
{
    // Must precede RecomputeTotals, which merges the running session into the totals.
    m_Current.Clear();
    RecomputeTotals(nullptr);
    // CloseSession measures the length of the program run from here.
    m_CreationTime = Now();
    m_RefreshClock.Restart();
    // The first object becomes the global one; a further object leaves it in place.
    if (!g_pUserAdmin)
        g_pUserAdmin = this;
    InstallHooks(true);
    RegisterUserDebugView();
}

CUserAdmin::~CUserAdmin()
{
    if (HasUser())
        Save();
    // Only the global object removes the hooks, after its last save, so destroying another one
    // does not stop the recording.
    if (g_pUserAdmin == this)
    {
        InstallHooks(false);
        g_pUserAdmin = nullptr;
    }
}

// Replaces the profile in memory without saving it, so a caller that wants to keep unsaved flights
// calls Save first.
void CUserAdmin::Load(const char* fileName)
{
    m_Profile.Clear();
    m_Current.Clear();
    m_LogbookPath.Empty();
    bool damaged = false;
    // The name comes from the settings file: one that cannot be a file's name selects nobody.
    m_FileName.Assign(fileName && FileSystem::IsNewFileNameAllowed(fileName, "Pilot file", 4) ? fileName : "");
    if (m_FileName.IsEmpty())
        return;
    CStr file;
    file.Format("%s.lss", m_FileName.c_str());
    int size = 0;
    // A missing file is told apart from an empty one: it reaches ReadProfileImage as a null image
    // of size 0, which is how CreateUser begins a new profile.
    const bool exists = FileSystem::Exists(file, g_DirTable[DIR_OUTPUT]);
    uint8_t* image = exists ? (uint8_t*)ReadBinaryFile(file, g_DirTable[DIR_OUTPUT], &size) : nullptr;
    CStr problem;
    // Every profile written holds at least its header: an empty one lost its records.
    if (exists && (!image || size <= 0))
    {
        damaged = true;
        LOGMSG(LOGF_ASSERT, "USER", "Load error: file empty or unreadable <%s>", file.c_str());
    }
    else if (ReadProfileImage(image, image ? (size_t)size : 0, m_Profile, &problem) == PROFILE_READ_DAMAGED)
    {
        damaged = true;
        LOGMSG(LOGF_ASSERT, "USER", problem.IsEmpty() ? "Load error: file cut short <%s>" : problem.c_str(),
               file.c_str());
    }
    delete[] image;
    // The pilot hears of it now, with the copy already made, not when the profile is next
    // written over.
    if (damaged)
        KeepDamagedCopy();
    m_Profile.header.GetName(m_DisplayName);
    if (m_DisplayName.IsEmpty())
    {
        // A profile without a stored name gets one from its file name, which is also put into the
        // header so that the next save keeps it.
        DisplayNameFromFileName(m_FileName, m_DisplayName);
        m_Profile.header.SetName(m_DisplayName);
    }
    RecomputeTotals(nullptr);
    // Starts without a model serial; UpdateStatsWith starts the session afresh when it first sees
    // a model, so time in the menus is not part of it.
    StartSession();
    // Comes after the lesson records are in place, since the training progress may depend on them.
    RefreshTrainingProgress();
    // No record pointer survives a load: the game forgets its record and its marks.
    NotifyPilotLoaded();
    // Replaces the system, map, language and plugin values read from the file with those of this
    // run.
    FillHeader();
    m_RefreshClock.Restart();
    LOGMSG(LOGF_INFO, "USER", "User <%s> loaded: %d sessions, %d lessons, %d games", m_FileName.c_str(),
           (int)m_Profile.sessions.size(), (int)m_Profile.lessons.size(), (int)m_Profile.games.size());
}

void CUserAdmin::RefreshTrainingProgress()
{
    if (IPilotTraining* training = GetPilotTraining())
        training->Refresh();
}

void CUserAdmin::KeepDamagedCopy()
{
    CStr file, kept;
    file.Format("%s.lss", m_FileName.c_str());
    // "Pilot-damaged.bak" beside "Pilot.lss": plain to read, not listed as a pilot, and an older
    // copy is never written over.
    kept.Format("%s-damaged.bak", m_FileName.c_str());
    // Tries "-damaged.bak", then "-damaged-2.bak" up to "-damaged-99.bak", and stops at the first
    // free name.
    for (int n = 2; FileSystem::Exists(kept, g_DirTable[DIR_OUTPUT]) && n < 100; ++n)
        kept.Format("%s-damaged-%d.bak", m_FileName.c_str(), n);
    // The loop also ends when its numbers run out, so the last name is tested once more; if it is
    // taken, no copy is made and the message says so.
    CStr text;
    if (!FileSystem::Exists(kept, g_DirTable[DIR_OUTPUT]) &&
        FileSystem::Copy(file, g_DirTable[DIR_OUTPUT], kept, g_DirTable[DIR_OUTPUT]))
        text.Format("The pilot profile %s is damaged. What could be read of it is used, and a copy of the "
                    "damaged file is kept as %s.",
                    file.c_str(), kept.c_str());
    else
        text.Format("The pilot profile %s is damaged. What could be read of it is used; a copy of the "
                    "damaged file could not be made.",
                    file.c_str());
    LOGMSG(LOGF_WARN, "USER", "%s", text.c_str());
    ShowMessageBox(text, kCaption);
}

// Returns false without a user or when the file could not be completed. After a failure the closed
// sessions are still in memory, so a later save writes them again.
bool CUserAdmin::Save()
{
    if (!HasUser())
        return false;
    // The order matters: the running session must be among the stored ones and the header current
    // before the image is built.
    FlushSessions();
    FillHeader();
    std::vector<uint8_t> image;
    WriteProfileImage(m_Profile, image);
    CStr file;
    file.Format("%s.lss", m_FileName.c_str());
    CStr path;
    PathJoin(&path, g_DirTable[DIR_OUTPUT], file);
    CFileDisk disk;
    // Lets CannotWriteText tell a failure of this write from an older error.
    PLAT_SetLastError(0);
    bool saved = disk.Open(path, FILE_MODE_WRITE);
    if (saved)
    {
        saved = disk.Write(image.data(), (int)image.size()) == (int)image.size();
        // CloseChecked stands first so that it runs even after a short write; with the operands
        // swapped the file would stay open.
        saved = disk.CloseChecked() && saved;
    }
    if (!saved)
    {
        CStr text;
        CannotWriteText(text, file.c_str());
        LOGMSG(LOGF_ERROR, "USER", "%s", text.c_str());
        if (!s_bSaveFailureShown)
        {
            s_bSaveFailureShown = true;
            ShowMessageBox(text, kCaption);
        }
    }
    return saved;
}

// Enters the program run, not a flight session, into the header's ten slots. Each call adds an
// entry and pushes out the oldest, so it belongs once at the end of a run, before the last save.
void CUserAdmin::CloseSession()
{
    TUserHeader& h = m_Profile.header;
    // Nine entries move down by one; the ranges overlap, hence memmove.
    std::memmove(&h.sessionLength_s[1], &h.sessionLength_s[0], 9 * sizeof h.sessionLength_s[0]);
    std::memmove(&h.sessionEnd[1], &h.sessionEnd[0], 9 * sizeof h.sessionEnd[0]);
    const uint32_t now = Now();
    h.sessionEnd[0] = now;
    // Only the low 16 bits fit: a run of 70000 s is stored as 4464.
    h.sessionLength_s[0] = (uint16_t)(now - m_CreationTime);
}

// Changes the name in memory and in the header; the file follows at the next Save.
void CUserAdmin::SetDisplayName(const char* text)
{
    m_DisplayName.Assign(text ? text : "");
    m_Profile.header.SetName(m_DisplayName);
}

void CUserAdmin::FillHeader()
{
    TUserHeader& h = m_Profile.header;
    h.size = TUserHeader::SIZE;
    h.version = 6.41f;
    int passed = 0;
    for (const TLessonStats& l : m_Profile.lessons)
        passed += l.passes > 0;
    // Counts records, not lessons: a lesson passed with two models has two records and counts
    // twice.
    h.passedLessons = (uint16_t)passed;
    CopyCut(h.controlMapName, (int)sizeof h.controlMapName,
            g_pFunctionControlMapManager ? g_pFunctionControlMapManager->GetActiveMapName() : "Keys");
    // Without a map manager the header names the map "Keys" and stick mode 2.
    h.txMode = (uint8_t)(g_pFunctionControlMapManager ? g_pFunctionControlMapManager->GetTxMode() : 2);
    std::memset(h.reserved342, 0, sizeof h.reserved342);
    int major = 0, minor = 0, build = 0;
    const char* servicePack = "";
    GetWindowsVersionRtl(&major, &minor, &build, &servicePack);
    h.osMajor = (uint8_t)major;
    h.osMinor = (uint8_t)minor;
    CopyCut(h.servicePack, (int)sizeof h.servicePack, servicePack);
    h.language = (uint8_t)(g_pConfigPropertySet ? g_pConfigPropertySet->m_Language : 0);
    for (int i = 0; i < TUserHeader::PLUGINS; ++i)
    {
        const char* name = g_pConfigPropertySet ? g_pConfigPropertySet->GetPluginName(i) : "";
        std::memset(h.pluginNames[i], 0, TUserHeader::PLUGIN_NAME_BYTES);
        // Unlike CopyCut this may fill the whole field without a terminator: a name of 15
        // characters keeps its first 12. strnlen also keeps the read within a shorter name.
        std::memcpy(h.pluginNames[i], name, strnlen(name, TUserHeader::PLUGIN_NAME_BYTES));
        // The running plugin times live in the settings; the header only receives a copy.
        h.pluginSeconds[i] = g_pConfigPropertySet ? g_pConfigPropertySet->m_PluginTime[i] : 0.0f;
    }
}

// ---- recording ----

void CUserAdmin::UpdateStats()
{
    // Without an installed reader nothing is recorded.
    if (!s_Reader)
        return;
    TUserFrameState s;
    s_Reader(s);
    UpdateStatsWith(s);
}

void CUserAdmin::UpdateStatsWith(const TUserFrameState& s)
{
    // Taken before the early return, so that AddDamage, AddCrash and AddBrokenProp go by the
    // latest frame even while no model is loaded.
    m_bReplaying = s.replaying;
    if (!s.modelLoaded)
    {
        // No model is flown, but the running session stays open and goes on if the same model
        // returns.
        m_nFlownSerial = -1;
        return;
    }
    // Session tracking.
    const uint16_t model = (uint16_t)s.modelSerial;
    // Cut to the width of the record's fields before comparing. Serial -1 becomes 0xFFFF and
    // equals the stored value; compared as an int it would differ in each frame and close the
    // session every time.
    const uint8_t scenario = (uint8_t)s.scenarioSerial;
    m_nFlownSerial = s.modelSerial;
    // A start of 0 means no session yet, a model serial of 0 one that was started before a model
    // was known. Either way it begins now.
    if (m_Current.start == 0 || m_Current.modelSerial == 0)
    {
        StartSession();
        m_Current.modelSerial = model;
        m_Current.scenarioSerial = scenario;
    }
    if (m_Current.modelSerial != model || m_Current.scenarioSerial != scenario)
    {
        // Closing keeps the old serials for the next session, so the new ones are set afterwards.
        CloseCurrentSession();
        m_Current.modelSerial = model;
        m_Current.scenarioSerial = scenario;
    }
    if (m_RefreshClock.GetElapsed() >= kRefreshPeriod_s)
    {
        m_RefreshClock.Restart();
        m_Current.end = Now();
        // Rebuilt from the stored total each time; merging into the previous result would count
        // the running session again at each refresh.
        m_TotalPlusCurrent = m_TotalStored;
        m_TotalPlusCurrent.Merge(m_Current);
        // Merge takes over a serial where the target has none, but a total belongs to no single
        // model.
        m_TotalPlusCurrent.modelSerial = 0;
    }

    // A replay adds no time, although the session tracking above still runs.
    const float dt = s.replaying ? 0.0f : s.dt;
    bool closeUpCounts = false;
    // Time in the model editor counts without the flight test. The close-up camera is considered
    // in the flying view only.
    if (s.viewConfig == VIEWCONFIG_EDIT_MODEL)
        m_Profile.header.editorSeconds += dt;
    else if (s.viewConfig == VIEWCONFIG_FLY)
        closeUpCounts = s.closeUpVisible;

    m_Flags = EvaluateFlightTime(s);
    m_fStickIdle_s = s.stickIdle_s;
    if (m_Flags.counts)
    {
        // The times below are shares of this one and may overlap: a frame can count as game,
        // instruments and on-screen display at once.
        m_Current.flight_s += dt;
        if (s.gameModeActive)
            m_Profile.header.gameSeconds += dt;
        if (s.instrumentPanelMode == PANEL_FULL)
            m_Current.instruments_s += dt;
        if (s.osdMode != OSD_HIDDEN || s.pluginOsdRecent)
            m_Current.osd_s += dt;
        if (s.lessonStarted && !s.frozen)
            m_Profile.header.lessonSeconds += dt;
        // Each camera kind counts once per frame, whichever view shows it.
        bool vlos = false, follow = false, fpv = false;
        // The value -1 matches no camera kind. With the main view on 1 and the close-up on 5, a
        // frame of 0.02 s adds 0.02 s to both vlos_s and fpv_s; with both views on 1 it adds 0.02
        // s to vlos_s once. The camera times can therefore sum to more than the flight time.
        const int modes[2] = {s.mainCameraMode, closeUpCounts ? s.closeUpCameraMode : -1};
        for (int mode : modes)
        {
            if (mode >= 0 && mode <= 3)
                vlos = true;
            else if (mode == CAMERA_FOLLOW)
                follow = true;
            else if (mode == CAMERA_ONBOARD)
                fpv = true;
        }
        m_Current.vlos_s += vlos ? dt : 0.0f;
        m_Current.follow_s += follow ? dt : 0.0f;
        m_Current.fpv_s += fpv ? dt : 0.0f;
        // Each frame goes to at most one of the three times: 11, 13 and 15 to attitude holding, 12
        // to position holding, other values up to 15 to manual flight. A value above 15 counts for
        // none.
        const int g = s.flightModeGroup;
        if (g == FMG_ATT || g == FMG_ALT || g == FMG_ANG)
            m_Current.att_s += dt;
        else if (g == FMG_GPS)
            m_Current.gps_s += dt;
        else if (g <= FMG_LAST)
            m_Current.man_s += dt;
    }
    // Outside the flight test, because this screen is timed whether or not a model is flying.
    if (s.currentProcess == PROC_TERRAIN_GENERATOR)
        m_Profile.header.generatorSeconds += dt;
}

// Reached through the hooks. Damage during a replay is dropped, since it was already counted when
// it was flown.
void CUserAdmin::AddDamage(float amount)
{
    if (!m_bReplaying)
        m_Current.damage += amount;
}

void CUserAdmin::AddCrash()
{
    if (!m_bReplaying)
        m_Current.crashes = SaturatingIncremented(m_Current.crashes);
}

void CUserAdmin::AddBrokenProp()
{
    if (!m_bReplaying)
        m_Current.brokenProps = SaturatingIncremented(m_Current.brokenProps);
}

// Returns an index rather than a pointer, because adding a record may move the array.
int CUserAdmin::FindLessonStats(int slot, int subLesson, int modelSerial) const
{
    // Each key byte is compared with the integer's low byte: serial -1 is stored and found as 255.
    for (size_t i = 0; i < m_Profile.lessons.size(); ++i)
    {
        const TLessonStats& l = m_Profile.lessons[i];
        if (l.lessonSlot == (uint8_t)slot && l.subLesson == (uint8_t)subLesson && l.modelSerial == (uint8_t)modelSerial)
            return (int)i;
    }
    return -1;
}

void CUserAdmin::AddLessonResult(int lessonSlot, int subLesson, int modelSerial, int type)
{
    int i = FindLessonStats(lessonSlot, subLesson, modelSerial);
    if (i < 0)
    {
        TLessonStats l{};
        l.lessonSlot = (uint8_t)lessonSlot;
        l.subLesson = (uint8_t)subLesson;
        l.modelSerial = (uint8_t)modelSerial;
        // When the profile is full the result is dropped before any counter changes.
        if (!AppendRecord(m_Profile.lessons, l, "Lesson result"))
            return;
        i = (int)m_Profile.lessons.size() - 1;
    }
    TLessonStats& l = m_Profile.lessons[i];
    // Must come before the counters change: the first pass still finds passes at 0 and stores its
    // time, while later results leave that time alone.
    if (l.passes == 0)
        l.time = Now();
    switch (type)
    {
    case LESSON_PASS: l.passes = SaturatingIncremented(l.passes); break;
    case LESSON_FAIL: l.failures = SaturatingIncremented(l.failures); break;
    case LESSON_ESC: l.escapes = SaturatingIncremented(l.escapes); break;
    case LESSON_RESTART: l.restarts = SaturatingIncremented(l.restarts); break;
    default: break;
    }
    RefreshTrainingProgress();
}

// ---- games ----

int CUserAdmin::GetGameStatsIndex(const TGameStatsKey& key) const
{
    // A searched key with model or scenario 0 can match several records; the first in stored order
    // is returned.
    for (size_t i = 0; i < m_Profile.games.size(); ++i)
        if (m_Profile.games[i].Matches(key))
            return (int)i;
    return -1;
}

// Returns the index of the matching record or of a new one with zero counters, and -1 when the
// profile is full. pAdded may be null; it is set to true only if a record was really added.
int CUserAdmin::FindOrAddGameStats(const TGameStatsKey& key, bool* pAdded)
{
    int i = GetGameStatsIndex(key);
    if (pAdded)
        *pAdded = i < 0;
    if (i >= 0)
        return i;
    TGameStats g{};
    g.key = key;
    if (!AppendRecord(m_Profile.games, g, "Game result"))
    {
        if (pAdded)
            *pAdded = false;
        return -1;
    }
    return (int)m_Profile.games.size() - 1;
}

// Accepts the -1 of a failed search and returns null for it. The pointer goes stale when a game
// record is added or a profile is loaded, so callers keep the index instead.
TGameStats* CUserAdmin::GetGameStatsRecord(int index)
{
    return index >= 0 && index < (int)m_Profile.games.size() ? &m_Profile.games[index] : nullptr;
}

// ---- queries ----

TSessionStats* CUserAdmin::FindExtraModelRecord(int serial)
{
    // Only the entries in use are searched. The serial is compared in 16 bits, so -1 finds the
    // record of 0xFFFF.
    for (int i = 0; i < m_nExtraModelRecords; ++i)
        if (m_aExtraModelRecords[i].modelSerial == (uint16_t)serial)
            return &m_aExtraModelRecords[i];
    return nullptr;
}

// Low serials index a fixed table and yield a record even if the model was never flown. Other
// serials share the extra records, and null means that no counted session has one.
TSessionStats* CUserAdmin::GetModelRecord(int serial)
{
    if (serial >= 0 && serial < FIXED_MODEL_RECORDS)
        return &m_aModelRecords[serial];
    return FindExtraModelRecord(serial);
}

// Stored sessions only, and only those inside the range given to the last RecomputeTotals.
float CUserAdmin::GetModelFlightTime(int serial)
{
    const TSessionStats* r = GetModelRecord(serial);
    return r ? r->flight_s : 0.0f;
}

float CUserAdmin::GetModelFlightTimeTotal(int serial)
{
    float t = GetModelFlightTime(serial);
    // A session with serial 0 has no model yet and must not be credited to a query for serial 0.
    if (m_Current.modelSerial != 0 && m_Current.modelSerial == (uint16_t)serial)
        t += m_Current.flight_s;
    return t;
}

// ---- sessions ----

void CUserAdmin::StartSession()
{
    // The serials are the flown model's and scenario's, filled by the caller that knows them.
    m_Current.Clear();
    // Equal times give a valid, empty span until the end is moved forward.
    m_Current.start = m_Current.end = Now();
}

void CUserAdmin::CloseCurrentSession()
{
    // A session without counted flight or without a model leaves no record.
    if (m_Current.start != 0 && m_Current.flight_s != 0.0f && m_Current.modelSerial != 0)
    {
        m_Current.end = Now();
        std::vector<TSessionStats>& stored = m_Profile.sessions;
        // Only the newest record can take the session in. If it ended at 10000 and this one
        // started at 10600, the break is 600 s; had this one started at 9995, the unsigned
        // difference would be 4294967291, far beyond the limit.
        TSessionStats* newest = stored.empty() ? nullptr : &stored.back();
        // Unsigned: a current session that started before the newest ended never merges.
        if (newest && newest->modelSerial == m_Current.modelSerial &&
            newest->scenarioSerial == m_Current.scenarioSerial &&
            (uint32_t)(m_Current.start - newest->end) < (uint32_t)SESSION_BREAK_S)
            newest->Merge(m_Current);
        else
            AppendRecord(stored, m_Current, "Flight session");
    }
    // StartSession clears the serials, so they are carried over. The next part of the same flight
    // starts right at the stored end, which is why a save in mid-flight does not split it: both
    // parts merge at the next close.
    const uint16_t model = m_Current.modelSerial;
    const uint8_t scenario = m_Current.scenarioSerial;
    StartSession();
    m_Current.modelSerial = model;
    m_Current.scenarioSerial = scenario;
    RecomputeTotals(nullptr);
}

void CUserAdmin::PurgeShortSessions()
{
    std::vector<TSessionStats>& stored = m_Profile.sessions;
    if (stored.empty())
        return;
    // The newest record is kept however short it is, because the next session may still merge into
    // it.
    const size_t newest = stored.size() - 1;
    size_t kept = 0;
    // Compacts in place and keeps the order; kept never passes i, so no unread record is
    // overwritten. Of short, long, short, the last two remain.
    for (size_t i = 0; i < stored.size(); ++i)
        if (i == newest || stored[i].flight_s >= (float)SHORT_SESSION_S)
            stored[kept++] = stored[i];
    stored.resize(kept);
}

void CUserAdmin::FlushSessions()
{
    // Closing comes first, so that the running session is the newest record when the short ones
    // are purged. The totals are then rebuilt once more without the purged records.
    CloseCurrentSession();
    PurgeShortSessions();
    RecomputeTotals(nullptr);
}

// An index out of range is ignored. The totals still include the deleted session until the next
// RecomputeTotals.
void CUserAdmin::DeleteSession(int i)
{
    if (i < 0 || i >= (int)m_Profile.sessions.size())
        return;
    m_Profile.sessions.erase(m_Profile.sessions.begin() + i);
}

// Rebuilds all derived records from nothing. The range filters the stored sessions only; the
// running one is added to m_TotalPlusCurrent in any case.
void CUserAdmin::RecomputeTotals(const DateRange* pRange)
{
    m_TotalStored.Clear();
    m_TotalFixedWing.Clear();
    m_TotalMultirotor.Clear();
    m_TotalHelicopter.Clear();
    m_TotalRotorcraft.Clear();
    for (TSessionStats& r : m_aModelRecords)
        r.Clear();
    for (TSessionStats& r : m_aExtraModelRecords)
        r.Clear();
    m_nExtraModelRecords = 0;
    for (const TSessionStats& s : m_Profile.sessions)
    {
        if (IsSessionOutside(s, pRange))
            continue;
        TCatalogueModel model;
        // Category 2 goes to fixed wing, 4 to multirotor and 1 to helicopter, the last two also to
        // rotorcraft. A model the catalogue does not know counts as 0 and enters only its own
        // record and the overall total.
        switch (FindCatalogueModel(s.modelSerial, &model) ? model.category : 0)
        {
        case 2: m_TotalFixedWing.Merge(s); break;
        case 4:
            m_TotalMultirotor.Merge(s);
            m_TotalRotorcraft.Merge(s);
            break;
        case 1:
            m_TotalHelicopter.Merge(s);
            m_TotalRotorcraft.Merge(s);
            break;
        default: break;
        }
        TSessionStats* record = GetModelRecord(s.modelSerial);
        // The first session of a serial outside the table takes the next free extra record, and
        // Merge gives it the serial by which later sessions find it. When the extra records run
        // out, the session still counts in the overall total.
        if (!record && m_nExtraModelRecords < EXTRA_MODEL_RECORDS)
            record = &m_aExtraModelRecords[m_nExtraModelRecords++];
        if (record)
        {
            record->Merge(s);
            // A per-model sum covers many sessions, so it carries no start or end.
            record->start = record->end = 0;
        }
        // Cleared before each merge, so the total ends up with the serial and times of the last
        // counted session instead of a span over all of them.
        m_TotalStored.modelSerial = 0;
        m_TotalStored.start = m_TotalStored.end = 0;
        m_TotalStored.Merge(s);
    }
    m_TotalPlusCurrent = m_TotalStored;
    m_TotalPlusCurrent.Merge(m_Current);
    m_TotalPlusCurrent.modelSerial = 0;
}

// ---- the user list ----

std::vector<TUserListEntry> g_UserList;

void DisplayNameFromFileName(const char* fileName, CStr& out)
{
    out.Assign(fileName ? fileName : "");
    // A name made by another installation may start with a ten-digit upper-case hex prefix.
    const char* t = out.c_str();
    // "0123ABCDEF_Max_Power" becomes "Max Power". A name of just the prefix and its underscore has
    // 11 characters and is left whole, so cutting never empties it.
    if (out.GetLength() > 11 && t[10] == '_')
    {
        bool hex = true;
        for (int i = 0; i < 10 && hex; ++i)
            hex = std::isdigit((unsigned char)t[i]) || (t[i] >= 'A' && t[i] <= 'F');
        if (hex)
            out.CutLeft(11);
    }
    out.ReplaceChar('_', ' ');
}

void ScanUsers()
{
    FreeUserList();
    CStringListDynamic files;
    files.AddFiles(g_DirTable[DIR_OUTPUT], "*.lss");
    std::vector<CStr> names;
    for (int i = 0; i < files.GetCount(); ++i)
    {
        CStr name(files.GetString(i));
        // "*.lss" also matches "x.lss.damaged" (copies older versions kept) on some file
        // systems: only the profiles count.
        if (!StrEqualsNoCase(name.GetExtension(), "lss"))
            continue;
        names.push_back(name);
    }
    // Sorted by file name without regard to case, which fixes the indices the other list functions
    // use.
    std::sort(names.begin(), names.end(),
              [](const CStr& a, const CStr& b) { return StrCompareNoCase(a, b) < 0; });
    for (CStr& file : names)
    {
        TUserListEntry e;
        TUserHeader h;
        // The result is not needed: an unreadable file leaves a cleared header, whose empty name
        // leads to the file name below.
        h.ReadFromFile(file, g_DirTable[DIR_OUTPUT]);
        // The extension goes only after the header has been read, since the read needs the full
        // file name.
        file.RemoveExtension();
        e.fileName = file;
        h.GetName(e.displayName);
        if (e.displayName.IsEmpty())
        {
            e.displayName = file;
            e.displayName.ReplaceChar('_', ' ');
        }
        g_UserList.push_back(e);
    }
}

// Rescans the folder, so indices obtained earlier are void. The names are added in the order of
// g_UserList.
void FillUserNameList(CStringListDynamic& list)
{
    ScanUsers();
    list.Clear();
    for (const TUserListEntry& e : g_UserList)
        list.Add(e.displayName);
}

// Searches the list of the last scan for an exact match, case included. Of two pilots with the
// same display name the first is found; null is treated as an empty name.
int FindUserIndex(const char* displayName)
{
    for (size_t i = 0; i < g_UserList.size(); ++i)
        if (std::strcmp(g_UserList[i].displayName, displayName ? displayName : "") == 0)
            return (int)i;
    return -1;
}

// Deletes the file only. g_UserList keeps the entry until the next ScanUsers, and the profile held
// by g_pUserAdmin is not touched.
void DeleteUserProfile(int index)
{
    if (index < 0 || index >= (int)g_UserList.size())
        return;
    CStr file;
    file.Format("%s.lss", g_UserList[index].fileName.c_str());
    const bool deleted = FileSystem::Delete(file, g_DirTable[DIR_OUTPUT]);
    LOGMSG(LOGF_INFO, "USER", "Delete user profile <%s>: %s", file.c_str(), deleted ? "deleted" : "failed");
    if (deleted)
        PlayConfirmationSound();
    else
        PlayRefusalSound();
}

void MakeUniqueUserFileName(const char* displayName, CStr& out)
{
    CStr base;
    for (const char* p = displayName ? displayName : ""; *p; ++p)
    {
        // isalnum needs a non-negative value, hence the unsigned type. Characters from 128 up are
        // dropped, as are punctuation marks.
        const unsigned char c = (unsigned char)*p;
        if (c == ' ')
            base.AppendChar('_');
        else if (c < 128 && std::isalnum(c))
            base.AppendChar((char)c);
    }
    // A name without a single usable character still needs a file name.
    if (base.IsEmpty())
        base.Assign("U");
    base.Truncate(12);
    out = base;
    CStr file;
    file.Format("%s.lss", out.c_str());
    for (int n = 1; FileSystem::Exists(file, g_DirTable[DIR_OUTPUT]); ++n)
    {
        char digits[16];
        const int len = std::snprintf(digits, sizeof digits, "%d", n);
        // Each try starts from the base again and shortens it to make room for the number within
        // 12 characters. "Ace_Pilot_77" becomes "Ace_Pilot_71" for 1 and "Ace_Pilot_10" for 10,
        // while "Max" simply becomes "Max1".
        out.AssignN(base, base.GetLength() < 12 - len ? base.GetLength() : 12 - len);
        out.Append(digits);
        file.Format("%s.lss", out.c_str());
    }
}

void CreateUser(const char* displayName)
{
    if (!g_pUserAdmin)
        return;
    CStr file;
    MakeUniqueUserFileName(displayName, file);
    // The file does not exist yet, so this leaves an empty profile under the new name. The display
    // name must follow, because Load derives one from the file name, and the save then creates the
    // file that ScanUsers lists.
    g_pUserAdmin->Load(file);
    g_pUserAdmin->SetDisplayName(displayName);
    g_pUserAdmin->Save();
}

void FreeUserList() { g_UserList.clear(); }
