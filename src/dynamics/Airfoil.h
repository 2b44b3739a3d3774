// Airfoils: the lift, drag, centre-of-pressure and moment coefficients of every lifting surface.
//
// An airfoil file (.AFL, tagged text, one AIRFOIL block) holds measured tables of coefficients
// against angle of attack, each for one Reynolds number and possibly covering only some of the
// coefficients. At load they are turned into one complete table per Reynolds number to build:
// CL, CD, CP and CM at every whole degree from -180 to +180. Flight lookups read only those built
// tables (GetCoefficients), so the costly blending happens once per file.
//
// CAirfoilBank (g_pAirfoilBank) loads each file once and hands out plain pointers; parts never
// free airfoils. The bank's name list is the choice list of every AIRFOIL property.
//
// Units: angles in degrees in files and tables, radians at GetCoefficients. CP is a chord fraction
// from the leading edge; CM is about the quarter chord, CM = (0.25 - CP) CL.
#pragma once

#include "core/StrList.h"
#include "core/Str.h"

class CLoader;
class CTableData;
struct TGRRect;

enum
{
    AIRFOIL_MAX_TABLES = 40,     // room for built tables
    AIRFOIL_MAX_BUILD = 20,      // Reynolds numbers to build that are used
    AIRFOIL_MAX_DATA_SETS = 50,  // measured data sets read from one file
    AIRFOIL_TABLE_ROWS = 361,    // -180 .. +180 degrees in whole degrees
    AIRFOIL_PROFILE_ROWS = 101,  // x = 0.00 .. 1.00 of the NACA profile
};

// Columns of a built table (after the angle).
enum EAirfoilColumn
{
    AFL_COL_CL = 0,
    AFL_COL_CD = 1,
    AFL_COL_CP = 2,
    AFL_COL_CM = 3,
    AFL_COL_COUNT = 4,
};

// Kinds of measured table; the number is also the order the tags are tried in.
enum EAirfoilTableType
{
    AFL_TABLE_AA_CL = 0,
    AFL_TABLE_AA_CD = 1,
    AFL_TABLE_AA_CP = 2,
    AFL_TABLE_AA_CM = 3,
    AFL_TABLE_AA_CL_CD_CP = 4,
    AFL_TABLE_AA_CL_CD_CM = 5,
    AFL_TABLE_AA_CL_CD = 6,
    AFL_TABLE_TYPE_COUNT = 7,
};

// The file tag of a table type ("TABLE_AA_CL" ...), "" outside 0..6.
const char* AirfoilTableTag(int type);

// Linear interpolation in Reynolds number over n (Re, value) pairs: n < 1 gives 0, the ends are
// held. The pairs are taken in ascending Re whatever order the caller lists them in.
float InterpolateByReynolds(float re, const float* pRe, const float* pValues, int n);

// One measured data set of a file.
struct TAirfoilDataSet
{
    float reynolds = 0.0f;
    int type = -1;
    CTableData* pTable = nullptr;  // owned; column 0 = angle in degrees

    TAirfoilDataSet() = default;
    ~TAirfoilDataSet();
    TAirfoilDataSet(const TAirfoilDataSet&) = delete;
    TAirfoilDataSet& operator=(const TAirfoilDataSet&) = delete;

    // Reads REYNOLDS and the first table tag present; false (nothing kept) without a table.
    bool Load(CLoader* pBlock);
    void Free();
};

// A parsed airfoil file; alive only while an airfoil loads.
struct TAirfoilFile
{
    CStr name;
    CStr description;
    bool symmetrical = false;
    float reynoldsToBuild[AIRFOIL_MAX_BUILD] = {};
    int nReynoldsToBuild = 0;
    TAirfoilDataSet dataSets[AIRFOIL_MAX_DATA_SETS];
    int nDataSets = 0;

    // Reads the file from folder (null: the airfoil folder). False when it cannot be read, has no
    // AIRFOIL block, a table misses the required angle range, or nothing is to be built.
    bool Load(const char* fileName, const char* folder = nullptr);
    // CL, CD, CP at the angle (degrees) and Reynolds number, blended from every data set.
    void GetCoefficientsAt(float angle_deg, float reynolds, float* pCL, float* pCD, float* pCP) const;
};

class CAirfoil
{
public:
    CAirfoil();
    ~CAirfoil();
    CAirfoil(const CAirfoil&) = delete;
    CAirfoil& operator=(const CAirfoil&) = delete;

    // Allocates and loads; null (nothing kept) when the load fails.
    static CAirfoil* Create(const char* fileName, const char* folder = nullptr);
    // Loads fileName (with its extension) from folder (null: the airfoil folder).
    bool Load(const char* fileName, const char* folder = nullptr);

    // The coefficients at angle_rad and the Reynolds number, read from the built tables (blended
    // between the two neighbouring Reynolds numbers). relativeToZeroLift adds the zero-lift angle.
    // disturbance 0..1 spoils the flow: small lift coefficients down to half, drag up to three
    // times. pCM may be null. An airfoil that is not loaded leaves every output unchanged.
    void GetCoefficients(float angle_rad, bool relativeToZeroLift, float reynolds, float disturbance,
                         float* pCL, float* pCD, float* pCP, float* pCM) const;

    // The profile of a NACA 4-digit name ("NACA2412", any case) for the airfoil viewer; any
    // other name changes nothing.
    void BuildNACA4(const char* name);
    // A new 4-column table (owned by the caller) from -180 to +180 degrees at the Reynolds
    // number, as the viewer plots it; null when the airfoil is not loaded.
    CTableData* CreateTableAtReynolds(float reynolds) const;

    // ---- The viewer's drawing (AirfoilDraw.cpp), in the current 2-D viewport. A null rectangle
    // is the viewport less 50 pixels on every side.
    // A table over -180..180 degrees and -1.8..1.8 with its values at the cursor angle.
    void PlotTable(CTableData* table, float angle_deg, const TGRRect* rect) const;
    // Built table `index` (nothing past the last).
    void ShowTable(int index, float angle_deg, const TGRRect* rect) const;
    // A table made at the Reynolds number for this drawing only.
    void BuildTableAtReynolds(float reynolds, float angle_deg, const TGRRect* rect) const;
    // The NACA section (BuildNACA4) on a 400-pixel chord with its name.
    void DrawProfile() const;

    bool IsLoaded() const { return m_bLoaded; }
    bool IsSymmetrical() const { return m_bSymmetrical; }
    const CStr& GetName() const { return m_Name; }
    const CStr& GetDescription() const { return m_Description; }
    const CStr& GetFileName() const { return m_FileName; }
    float GetZeroLiftAngle_deg() const { return m_fZeroLiftAngle_deg; }
    int GetTableCount() const { return m_nTables; }
    CTableData* GetTable(int i) const { return (i >= 0 && i < m_nTables) ? m_pTables[i] : nullptr; }
    float GetTableReynolds(int i) const { return (i >= 0 && i < m_nTables) ? m_fReynolds[i] : -1.0f; }
    // Two columns (upper, lower surface) at x = 0..1; null until BuildNACA4 ran.
    const CTableData* GetProfile() const { return m_pProfile; }

private:
    void Free();
    void BuildTables(const TAirfoilFile& file);

    CStr m_Name;
    CStr m_Description;
    CStr m_FileName;
    // The built tables are read by index from the grid (AFL_COL_COUNT values a row): the row at
    // or below angle deg (degrees, clamped to +-180) and the weight toward the next; false when
    // there is no grid or the angle is NaN, and the table's own search answers.
    bool GridRow(float deg, int* pRow, float* pWeight) const;
    const float* GridRowOf(int table, int row) const;

    CTableData* m_pTables[AIRFOIL_MAX_TABLES];  // owned
    float m_fReynolds[AIRFOIL_MAX_TABLES];      // -1 in empty slots; ascending
    // The built tables' values row by row (AFL_COL_COUNT per whole degree from -180 to +180),
    // for direct indexing in flight; null when a table is not on that grid.
    float* m_pGrid = nullptr;  // owned
    int m_nTables;
    float m_fZeroLiftAngle_deg;
    CTableData* m_pProfile;  // owned
    bool m_bSymmetrical;
    bool m_bLoaded;
};

class CAirfoilBank
{
public:
    CAirfoilBank();
    ~CAirfoilBank();
    CAirfoilBank(const CAirfoilBank&) = delete;
    CAirfoilBank& operator=(const CAirfoilBank&) = delete;

    // Lists the airfoil files of the airfoil folder (or the given one); called once after
    // creation. Nothing is loaded yet: a start loads only the airfoils its model names.
    void ListAirfoilFiles(const char* folder = nullptr);
    // The names of the files listed (without extension), whether they load or not.
    const CStringListDynamic& GetFileNameList() const { return m_Files; }
    // The airfoil of the file name (with extension), loaded on first request; null (logged on
    // every request) when it cannot be loaded.
    CAirfoil* GetAirfoil(const char* fileName);
    // The same for a name without extension (".AFL" is appended).
    CAirfoil* GetAirfoilAFL(const char* name);
    // An airfoil already loaded under the file name (case-insensitive), or null.
    CAirfoil* FindByFileName(const char* fileName) const;
    // Frees every airfoil and the name list.
    void Clear();

    // The names offered as the choice of AIRFOIL properties (without extension): the files
    // listed that load, each loaded when the list is first asked for.
    const CStringListDynamic& GetNameList();
    int GetAirfoilCount() const { return m_nAirfoils; }
    CAirfoil* GetAirfoilAt(int i) const { return (i >= 0 && i < m_nAirfoils) ? m_ppAirfoils[i] : nullptr; }

private:
    CStr m_Folder;              // the folder listed and loaded from; "" = the airfoil folder
    CAirfoil** m_ppAirfoils;    // owned, with the airfoils
    int m_nAirfoils;
    int m_nCapacity;
    CStringListDynamic m_Files;   // as listed
    CStringListDynamic m_Names;   // the listed ones that load, once asked for
    bool m_bNamesChecked = false;
};

extern CAirfoilBank* g_pAirfoilBank;
