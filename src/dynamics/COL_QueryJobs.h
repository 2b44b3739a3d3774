// COL_QueryJobs.h - named collision query jobs, their test statistics and the debug modes.
//
// Every caller of the collision database names its job while it queries: it sets
// g_ColCurrentJob, calls Start on the job, runs its queries, calls Stop and sets the index back
// to COL_JOB_NONE. The queries report each bounding-volume and triangle test to the current job
// (Record), and while a ColDB debug mode is shown a copy of the job's last query group is kept
// as its snapshot. The debug views (COL_DebugView.cpp) print the statistics and turn the
// recorded tests and snapshots into line lists for the 3-D layer to draw.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Stopwatch.h"
#include "core/Str.h"

class CRunningStats;
class CCol_QueryGroup;

// Test kinds (the statistics text names them by ColTestKindText).
enum
{
    COL_TEST_QG_BS_N_BS = 0,    // group sphere against node sphere
    COL_TEST_QG_BB_N_BB = 1,    // group box against node box
    COL_TEST_QG_BS_TA_BS = 2,   // group sphere against triangle-array sphere
    COL_TEST_QG_BB_TA_BB = 3,   // group box against triangle-array box
    COL_TEST_QG_BB_T_BB = 4,    // group box against triangle box
    COL_TEST_S_N_BS = 5,        // segment against node sphere
    COL_TEST_S_T = 6,           // segments against one triangle
    COL_TEST_KINDS = 7,
};
const char* ColTestKindText(int kind);

// Job indices.
enum
{
    COL_JOB_MODEL_PARTSET = 0,
    COL_JOB_MODEL_HAT = 1,
    COL_JOB_CAMERA_MAIN_HAT = 2,
    COL_JOB_CAMERA_MAIN_SUNOCCL = 3,
    COL_JOB_CAMERA_CLOSEUP_HAT = 4,
    COL_JOB_CAMERA_CLOSEUP_SUNOCCL = 5,
    COL_JOB_TEMP = 6,
    COL_JOB_COUNT = 7,
    COL_JOB_NONE = 8,
};

struct TColTestEntry
{
    const void* object;   // the node, array, triangle or segment tested
    bool passed;
};

class CCol_QueryJobStats
{
public:
    explicit CCol_QueryJobStats(const char* name);
    ~CCol_QueryJobStats();
    CCol_QueryJobStats(const CCol_QueryJobStats&) = delete;
    CCol_QueryJobStats& operator=(const CCol_QueryJobStats&) = delete;

    // Appends a test while the job is not measured.
    void Record(int kind, const void* object, bool passed);
    // Clears the lists, restarts the stopwatch, clears the measured flag.
    void Start();
    // Pauses the stopwatch, pushes the elapsed seconds, sets the measured flag.
    void Stop();
    // Minimum of the last full window of measured times in ms, 0 when nothing was measured.
    float GetLastFullWindowMinMs();

    CStr m_Name;
    std::vector<TColTestEntry> m_Tests[COL_TEST_KINDS];
    int m_Passed[COL_TEST_KINDS];
    int m_Failed[COL_TEST_KINDS];
    CStopwatch m_Stopwatch;
    CRunningStats* m_pTimes;   // owned, 15 values
    bool m_bMeasured = false;
};

// The seven jobs (null before CreateColQueryJobs and after DestroyColQueryJobs) and the
// snapshot group per job index.
extern CCol_QueryJobStats* g_apColQueryJobs[COL_JOB_COUNT];
extern CCol_QueryGroup* g_apColQuerySnapshots[COL_JOB_COUNT];
extern int g_ColCurrentJob;    // COL_JOB_NONE: nothing is recorded
void CreateColQueryJobs();
void DestroyColQueryJobs();
// The current job, or null.
CCol_QueryJobStats* ColGetCurrentJob();
// Records a test on the current job (nothing while none is current).
inline void ColRecordTest(int kind, const void* object, bool passed)
{
    if (g_ColCurrentJob != COL_JOB_NONE)
    {
        CCol_QueryJobStats* job = ColGetCurrentJob();
        if (job)
            job->Record(kind, object, passed);
    }
}
// Sets the current job and starts it; ColEndJob stops it and clears the current job.
void ColBeginJob(int job);
void ColEndJob();

// Debug display modes.
enum : uint32_t
{
    COLDBG_DISABLE_SEQUENCING = 0x4,
    COLDBG_PROBES = 0x8,
    COLDBG_AIM_CAMERA = 0x10,
    COLDBG_ALL_OBJECTS = 0x20,
    COLDBG_SELECTED_OBJECT = 0x40,
    COLDBG_NODE_SPHERES = 0x80,
    COLDBG_NODE_BOXES = 0x100,
    COLDBG_ARRAY_SPHERES = 0x200,
    COLDBG_ARRAY_BOXES = 0x400,
    COLDBG_TRIANGLES = 0x800,
    COLDBG_JOB_TESTS = 0x2000,
    COLDBG_SNAPSHOT_SEGMENTS = 0x40000,
    COLDBG_HIT_MARKERS = 0x80000,
    COLDBG_SNAPSHOT_BOX = 0x100000,
    COLDBG_SNAPSHOT_SPHERE = 0x200000,
    COLDBG_HIT_NORMALS = 0x400000,
    COLDBG_LIST_OBJECTS = 0x800000,
    COLDBG_LIST_SELECTED = 0x1000000,
    COLDBG_STATS_ALL_JOBS = 0x2000000,
    COLDBG_STATS_FIRST_JOB = 0x4000000,
    COLDBG_LIST_SEGMENTS = 0x8000000,
};

struct TColDBDebugMode
{
    uint32_t flags = 0;
    const char* name = nullptr;   // null: nothing shown
    int subMode = 0;              // 0..4
    int job = 0;                  // job drawn, chosen with the mouse (0..6)
    int selectedObject = 0;       // index into the scene's collision objects
};

// What the debug mode selection reads of the input: keyboard flags (0x1000 = Alt held) and
// the mouse position normalised to 0..1 over the window (top-left origin). The input layer
// fills it every frame; tests set it directly.
struct TColDBDebugInput
{
    uint32_t keyboardFlags = 0;
    float mouseX = 0, mouseY = 0;
    int mouseXPixels = 0;   // horizontal mouse position in pixels (test-kind bands)
};
extern TColDBDebugInput g_ColDBDebugInput;

extern int g_ColDBDebugMode;               // 0..5, advanced by the fly screen's command
// The fly screen's UC_DEBUG_COLLISION_TRINGLES: the next mode, 0 after 5.
void ColAdvanceDebugMode();
extern bool g_bDisableCollisionSequencing; // parts query in every sub-step while set

// The current entry: updates the mouse selections from g_ColDBDebugInput (objectCount = the
// number of collision objects) and sets g_bDisableCollisionSequencing.
const TColDBDebugMode& GetColDBDebugMode(int objectCount);
// The last computed entry, without updating it.
const TColDBDebugMode& ColPeekDebugMode();
// The entry of a mode and sub-mode (a nameless entry has flags 0).
void ColGetDebugModeEntry(int mode, int subMode, uint32_t* flags, const char** name);
// The statistics text of the current entry.
void ColAppendStatsText(CStr& out, const TColDBDebugMode& mode);
