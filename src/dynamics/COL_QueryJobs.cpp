// COL_QueryJobs.cpp - the seven collision query jobs, their statistics text and the ColDB
// debug mode table with its mouse selection.
#include "dynamics/COL_QueryJobs.h"

#include "core/RunningStats.h"
#include "dynamics/COL_CollisionDB.h"

// Times each collision query job, counts its passed and failed tests by kind, and turns the debug
// mode and mouse position into display flags and text. ColBeginJob makes a job current, clears it
// and starts its stopwatch; tests recorded until ColEndJob go into its lists, and the elapsed time
// then joins its timing window. The counts stay readable until the job starts again, which is when
// ColAppendStatsText can print them. All of this runs through the globals below, so one job at
// most is current and the job objects must exist before anything is recorded.
CCol_QueryJobStats* g_apColQueryJobs[COL_JOB_COUNT] = {};
CCol_QueryGroup* g_apColQuerySnapshots[COL_JOB_COUNT] = {};
int g_ColCurrentJob = COL_JOB_NONE;
int g_ColDBDebugMode = 0;
bool g_bDisableCollisionSequencing = false;
TColDBDebugInput g_ColDBDebugInput;

namespace
{
// Indexed by the COL_JOB_ constants, so the order here must follow them.
const char* const s_JobNames[COL_JOB_COUNT] = {
    "Model PartSet", "Model HAT", "Camera Main HAT", "Camera Main SunOccl",
    "Camera CloseUp HAT", "Camera CloseUp SunOccl", "Temp",
};

// Indexed by test kind and padded to twelve characters each, so the counts after them start at the
// same column.
const char* const s_TestKindTexts[COL_TEST_KINDS] = {
    "QG_BS__N_BS ", "QG_BB__N_BB ", "QG_BS__TA_BS", "QG_BB__TA_BB", "QG_BB__T_BB ", "S__N_BS     ",
    "S__T        ",
};

struct TModeEntry
{
    int mode, subMode;
    uint32_t flags;
    const char* name;
};

// Mode and sub-mode are matched together; a pair without a row, such as mode 0 or sub-mode 4,
// gives no flags and no name. The flags are COLDBG_ bits added up: 0xC0C0804 holds segment list
// 0x8000000, first job statistics 0x4000000, hit markers 0x80000, snapshot segments 0x40000,
// triangles 0x800 and disabled sequencing 0x4.
const TModeEntry s_ModeEntries[] = {
    {1, 0, 0x3C1002, "MODE_1_OSGDB"},
    {2, 0, 0x800001, "MODE_2_COLDB_OBJECTS_ALL - LIST"},
    {2, 1, 0x221, "MODE_2_COLDB_OBJECTS_ALL - BOUNDING SPHERES"},
    {2, 2, 0x421, "MODE_2_COLDB_OBJECTS_ALL - BOUNDING BOXES"},
    {2, 3, 0x821, "MODE_2_COLDB_OBJECTS_ALL - TRIANGLES"},
    {3, 0, 0x1000E51, "MODE_3_COLDB_OBJECT_ONE - (Select object with ALT+Mouse.X at bottom of Screen)"},
    {3, 1, 0x1000251,
     "MODE_3_COLDB_OBJECT_ONE - Bounding Spheres (Select object with ALT+Mouse.X at bottom of Screen)"},
    {3, 2, 0x1000451,
     "MODE_3_COLDB_OBJECT_ONE - Bounding Boxes (Select object with ALT+Mouse.X at bottom of Screen)"},
    {3, 3, 0x1000851, "MODE_3_COLDB_OBJECT_ONE - Triangles (Select object with ALT+Mouse.X at bottom of Screen)"},
    {4, 0, 0xC0C0800, "MODE_4_COLDB_QUERY_JOB_PARTSET"},
    {4, 1, 0xC0C0804, "MODE_4_COLDB_QUERY_JOB_PARTSET  Disable Collision Sequencing"},
    {4, 2, 0x40C080C, "MODE_4_COLDB_QUERY_JOB_PARTSET + PROBES"},
    {5, 0, 0x23C0000, "MODE_5_COLDB_QUERY_JOB_ALL"},
};

// The single shared entry; it keeps the mouse selections between calls, and both accessors return
// a reference to it.
TColDBDebugMode s_Mode;
const uint32_t KEYBOARD_ALT = 0x1000;
}

const char* ColTestKindText(int kind)
{
    return kind >= 0 && kind < COL_TEST_KINDS ? s_TestKindTexts[kind] : "???";
}

// ---------------------------------------------------------------------------------------------
// Jobs

CCol_QueryJobStats::CCol_QueryJobStats(const char* name) : m_Name(name), m_pTimes(new CRunningStats())
{
    m_pTimes->SetSize(15);
    for (int k = 0; k < COL_TEST_KINDS; k++)
    {
        m_Tests[k].reserve(100);
        m_Passed[k] = m_Failed[k] = 0;
    }
}

CCol_QueryJobStats::~CCol_QueryJobStats() { delete m_pTimes; }

void CCol_QueryJobStats::Record(int kind, const void* object, bool passed)
{
    // Tests arriving after Stop are dropped, so the counts cover the same interval as the measured
    // time.
    if (m_bMeasured || kind < 0 || kind >= COL_TEST_KINDS)
        return;
    m_Tests[kind].push_back({object, passed});
    if (passed)
        m_Passed[kind]++;
    else
        m_Failed[kind]++;
}

void CCol_QueryJobStats::Start()
{
    for (int k = 0; k < COL_TEST_KINDS; k++)
    {
        // Clearing a vector keeps its capacity, so a restarted job fills its lists without
        // allocating again until they outgrow it.
        m_Tests[k].clear();
        m_Passed[k] = m_Failed[k] = 0;
    }
    m_Stopwatch.Restart();
    m_bMeasured = false;
}

void CCol_QueryJobStats::Stop()
{
    m_Stopwatch.Pause();
    m_pTimes->Push((float)m_Stopwatch.GetElapsed());
    m_bMeasured = true;
}

float CCol_QueryJobStats::GetLastFullWindowMinMs() { return m_pTimes->GetLastFullWindowMin() * 1000.0f; }

void CreateColQueryJobs()
{
    for (int i = 0; i < COL_JOB_COUNT; i++)
    {
        // Existing entries are kept, so a second call neither leaks them nor loses their
        // statistics.
        if (!g_apColQueryJobs[i])
            g_apColQueryJobs[i] = new CCol_QueryJobStats(s_JobNames[i]);
        if (!g_apColQuerySnapshots[i])
            g_apColQuerySnapshots[i] = new CCol_QueryGroup();
    }
    g_ColCurrentJob = COL_JOB_NONE;
}

void DestroyColQueryJobs()
{
    for (int i = 0; i < COL_JOB_COUNT; i++)
    {
        delete g_apColQueryJobs[i];
        // Nulling the slot lets the lookups report no job and lets CreateColQueryJobs build a new
        // one later.
        g_apColQueryJobs[i] = nullptr;
        delete g_apColQuerySnapshots[i];
        g_apColQuerySnapshots[i] = nullptr;
    }
    g_ColCurrentJob = COL_JOB_NONE;
}

CCol_QueryJobStats* ColGetCurrentJob()
{
    // COL_JOB_NONE is 8, past the last valid index 6, so the range test also covers the idle
    // state.
    if (g_ColCurrentJob < 0 || g_ColCurrentJob >= COL_JOB_COUNT)
        return nullptr;
    return g_apColQueryJobs[g_ColCurrentJob];
}

void ColBeginJob(int job)
{
    g_ColCurrentJob = job;
    if (CCol_QueryJobStats* stats = ColGetCurrentJob())
        stats->Start();
}

void ColEndJob()
{
    // Stop must come before the index is reset, because the lookup goes through that index.
    if (CCol_QueryJobStats* stats = ColGetCurrentJob())
        stats->Stop();
    g_ColCurrentJob = COL_JOB_NONE;
}

// ---------------------------------------------------------------------------------------------
// Debug modes

void ColGetDebugModeEntry(int mode, int subMode, uint32_t* flags, const char** name)
{
    *flags = 0;
    *name = nullptr;
    for (const TModeEntry& e : s_ModeEntries)
    {
        if (e.mode == mode && e.subMode == subMode)
        {
            *flags = e.flags;
            *name = e.name;
            return;
        }
    }
}

const TColDBDebugMode& GetColDBDebugMode(int objectCount)
{
    const TColDBDebugInput& in = g_ColDBDebugInput;
    // Without Alt the earlier selections stay as they are.
    if (in.keyboardFlags & KEYBOARD_ALT)
    {
        if (in.mouseY < 0.25f)
        {
            // The top quarter of the window is split into five sub-mode bands: mouseX 0.5 gives
            // 2.5, cut to 2. At the right edge 1.0 gives 5, which the next line limits to 4.
            const int sub = (int)(in.mouseX * 5.0f);
            s_Mode.subMode = sub > 4 ? 4 : (sub < 0 ? 0 : sub);
        }
        else if (in.mouseY > 0.75f && objectCount > 0)
        {
            // The bottom quarter spreads the objects over the window width: with 10 objects,
            // mouseX 0.37 gives index 3.
            const int obj = (int)(in.mouseX * (float)objectCount);
            s_Mode.selectedObject = obj >= objectCount ? objectCount - 1 : (obj < 0 ? 0 : obj);
        }
        // The job follows the mouse height at any position while Alt is held, also inside the two
        // bands above; mouseY 0.5 gives 3.5, so job 3.
        const int job = (int)(in.mouseY * 7.0f);
        s_Mode.job = job > 6 ? 6 : (job < 0 ? 0 : job);
    }
    // Runs with or without Alt, since the object count may have dropped since the selection was
    // made. With no objects the index is 0, so users of it must still check the count.
    if (s_Mode.selectedObject >= objectCount)
        s_Mode.selectedObject = objectCount > 0 ? objectCount - 1 : 0;
    ColGetDebugModeEntry(g_ColDBDebugMode, s_Mode.subMode, &s_Mode.flags, &s_Mode.name);
    // Derived anew on each call, so sequencing comes back on the first call after a mode without
    // this bit is chosen.
    g_bDisableCollisionSequencing = (s_Mode.flags & COLDBG_DISABLE_SEQUENCING) != 0;
    return s_Mode;
}

const TColDBDebugMode& ColPeekDebugMode() { return s_Mode; }

void ColAdvanceDebugMode() { g_ColDBDebugMode = g_ColDBDebugMode >= 5 ? 0 : g_ColDBDebugMode + 1; }

void ColAppendStatsText(CStr& out, const TColDBDebugMode& mode)
{
    out.Append("COLLISION STATS     Alt+MouseY: selects Job to Render3D   ALT+MouseX: Selects Object and "
               "Declutter    ");
    out.Append(mode.name ? mode.name : "");
    if (mode.flags & COLDBG_DISABLE_SEQUENCING)
        out.Append("   ColSequence_DoItAlways");
    out.Append("\n\n");

    int jobCount = 0;
    // The all-jobs bit wins over the first-job bit; with neither, the text ends after the heading.
    if (mode.flags & COLDBG_STATS_ALL_JOBS)
        jobCount = COL_JOB_COUNT;
    else if (mode.flags & COLDBG_STATS_FIRST_JOB)
        jobCount = 1;
    for (int j = 0; j < jobCount; j++)
    {
        CCol_QueryJobStats* job = g_apColQueryJobs[j];
        if (!job)
            continue;
        // Marks the job chosen by mouse height. When just the first job is listed, the mark shows
        // only while job 0 is chosen.
        if (j == mode.job)
            out.Append("Render3D: ");
        out.AppendFormat("Col_Stats %s %7.3fms\n", job->m_Name.Get(), job->GetLastFullWindowMinMs());
        for (int k = 0; k < COL_TEST_KINDS; k++)
        {
            // With 3 passed and 5 failed the line reads Touch(3/8) NotTouch(5/8); a kind that was
            // not tested prints zeros.
            const int total = job->m_Passed[k] + job->m_Failed[k];
            out.AppendFormat("%s ", ColTestKindText(k));
            out.AppendFormat("Touch(%d/%d) ", job->m_Passed[k], total);
            out.AppendFormat("NotTouch(%d/%d)\n", job->m_Failed[k], total);
        }
        if (g_apColQuerySnapshots[j])
            g_apColQuerySnapshots[j]->AppendDebugText(out, (mode.flags & COLDBG_LIST_SEGMENTS) != 0);
        out.Append("\n");
    }
}
