// Airfoil files and their built coefficient tables; see Airfoil.h. The bank is in AirfoilBank.cpp.
#include "dynamics/Airfoil.h"

#include <cmath>
#include <cstring>

#include "core/DirTable.h"
#include "core/Loader.h"
#include "core/Log.h"
#include "core/TableData.h"

namespace
{
// Turns measured airfoil files into complete coefficient tables and answers lookups from them.
// TAirfoilFile::Load parses and checks a file, then CAirfoil::BuildTables asks GetCoefficientsAt
// for every whole degree at each Reynolds number to build, and copies the rows into one flat grid.
// GetCoefficients reads that grid, or searches the tables when there is no grid, blending first by
// angle and then by Reynolds number. The file image is dropped after loading, so lookups depend
// only on the built tables, which must stay in ascending Reynolds order.
const char* const s_TableTags[AFL_TABLE_TYPE_COUNT] = {
    "TABLE_AA_CL",       "TABLE_AA_CD",       "TABLE_AA_CP", "TABLE_AA_CM",
    "TABLE_AA_CL_CD_CP", "TABLE_AA_CL_CD_CM", "TABLE_AA_CL_CD",
};

// Values per row each table type needs after the angle.
const int s_TableValues[AFL_TABLE_TYPE_COUNT] = {1, 1, 1, 1, 3, 3, 2};

// Below this lift the centre of pressure is undefined.
constexpr float MIN_LIFT_FOR_CP = 0.0001f;

const char* AirfoilFolder(const char* folder)
{
    return folder ? folder : g_DirTable[DIR_AIRFOIL];
}

// (Re, value) pairs of one coefficient collected from the data sets.
struct TReList
{
    float re[AIRFOIL_MAX_DATA_SETS];
    float value[AIRFOIL_MAX_DATA_SETS];
    int n = 0;
    // Pairs beyond the capacity are dropped. GetCoefficientsAt cannot reach that limit, because a
    // data set adds at most one pair to each list and to CP and CM taken together.
    void Add(float r, float v)
    {
        if (n < AIRFOIL_MAX_DATA_SETS)
        {
            re[n] = r;
            value[n] = v;
            n++;
        }
    }
    float At(float r) const { return InterpolateByReynolds(r, re, value, n); }
};

// Insertion sort, enough for the at most AIRFOIL_MAX_BUILD numbers it is given.
void SortAscending(float* values, int n)
{
    for (int i = 1; i < n; i++)
        for (int j = i; j > 0 && values[j - 1] > values[j]; j--)
        {
            const float t = values[j];
            values[j] = values[j - 1];
            values[j - 1] = t;
        }
}
}  // namespace

const char* AirfoilTableTag(int type)
{
    return (type >= 0 && type < AFL_TABLE_TYPE_COUNT) ? s_TableTags[type] : "";
}

float InterpolateByReynolds(float re, const float* pRe, const float* pValues, int n)
{
    if (n < 1)
        return 0.0f;
    // Mixed table kinds (explicit CP next to CP derived from CM) and files listed out of order
    // would otherwise be bracketed wrongly: sort a copy, keeping file order among equal numbers.
    float r[2 * AIRFOIL_MAX_DATA_SETS], v[2 * AIRFOIL_MAX_DATA_SETS];
    if (n > 2 * AIRFOIL_MAX_DATA_SETS)
        n = 2 * AIRFOIL_MAX_DATA_SETS;
    // Each pair is inserted below the entries with a larger Reynolds number. The strict comparison
    // leaves equal numbers in the order they were listed.
    for (int i = 0; i < n; i++)
    {
        int j = i;
        for (; j > 0 && r[j - 1] > pRe[i]; j--)
        {
            r[j] = r[j - 1];
            v[j] = v[j - 1];
        }
        r[j] = pRe[i];
        v[j] = pValues[i];
    }
    // Outside the listed range the end value is held and not extrapolated. Where several pairs
    // share the lowest number, the first listed answers here; for equal numbers higher up, the
    // last listed does.
    if (re <= r[0])
        return v[0];
    if (re >= r[n - 1])
        return v[n - 1];
    int b = 1;
    // Stops at the first number above re, so r[b - 1] and r[b] enclose it. With 0.8 at 100000 and
    // 1.0 at 200000, re = 150000 gives t = 0.5 and the result 0.9.
    while (b < n && r[b] <= re)
        b++;
    const float span = r[b] - r[b - 1];
    if (span <= 0.0f)
        return v[b - 1];
    const float t = (re - r[b - 1]) / span;
    return v[b - 1] + t * (v[b] - v[b - 1]);
}

// ---------------------------------------------------------------------------------------------
// The file image

TAirfoilDataSet::~TAirfoilDataSet()
{
    Free();
}

void TAirfoilDataSet::Free()
{
    delete pTable;
    pTable = nullptr;
    type = -1;
    reynolds = 0.0f;
}

bool TAirfoilDataSet::Load(CLoader* pBlock)
{
    // Frees an earlier table first, so loading twice does not leak. It must come before REYNOLDS
    // is read, because Free also resets reynolds.
    Free();
    pBlock->GetFloat("REYNOLDS", &reynolds, 0.0f);
    pTable = new CTableData();
    // The first tag found decides the type, and any further table in the same block is ignored.
    // One CTableData serves all the attempts and is released below if none succeeds.
    for (int t = 0; t < AFL_TABLE_TYPE_COUNT; t++)
        if (pBlock->GetTable(s_TableTags[t], pTable))
        {
            type = t;
            return true;
        }
    Free();
    return false;
}

bool TAirfoilFile::Load(const char* fileName, const char* folder)
{
    CLoader loader;
    if (!loader.Init(fileName, AirfoilFolder(folder)))
        return false;
    CLoader* pAfl = loader.GetBlock("AIRFOIL");
    if (!pAfl)
        return false;

    pAfl->GetQuotedTextStr("NAME", &name, "");
    pAfl->GetQuotedTextStr("DESCRIPTION", &description, "");
    pAfl->GetBool("SYMMETRICAL", &symmetrical, false);
    int count = 0;
    LoaderGetFloatArray(pAfl, "REYNOLDS_TO_BUILD", &count, reynoldsToBuild, AIRFOIL_MAX_BUILD);
    // Limits the count to the array's size, since the loops here and in BuildTables index
    // reynoldsToBuild by it.
    nReynoldsToBuild = count > AIRFOIL_MAX_BUILD ? AIRFOIL_MAX_BUILD : count;
    for (int i = 1; i < nReynoldsToBuild; i++)
        if (reynoldsToBuild[i] < reynoldsToBuild[i - 1])
        {
            // Lookups bracket the Reynolds number between ascending neighbours; out of order
            // they would find no bracket and give no lift at all.
            LOGMSG(LOGF_WARN, "AIRFOIL", "Airfoil file <%s>: REYNOLDS_TO_BUILD not ascending, sorted", fileName);
            SortAscending(reynoldsToBuild, nReynoldsToBuild);
            break;
        }

    nDataSets = 0;
    // Reading ends at the first block without a table, so every set below nDataSets has a valid
    // pTable and type. The checks below and GetCoefficientsAt use both without testing them.
    while (nDataSets < AIRFOIL_MAX_DATA_SETS)
    {
        CLoader* pSet = pAfl->GetBlock("AIRFOIL_REYNOLDS_DATA_SET");
        if (!pSet || !dataSets[nDataSets].Load(pSet))
            break;
        nDataSets++;
    }

    bool ok = true;
    bool hasLift = false;
    // A symmetrical airfoil needs only 0 to 180 degrees, because GetCoefficientsAt mirrors
    // negative angles. Any other must cover the full circle.
    const float first = symmetrical ? 0.0f : -180.0f;
    // The loop goes on after a bad table so that one load attempt reports every faulty data set in
    // the file.
    for (int i = 0; i < nDataSets; i++)
    {
        const TAirfoilDataSet& ds = dataSets[i];
        const CTableData& tab = *ds.pTable;
        float lo = 0.0f, hi = 0.0f;
        for (int r = 0; r < tab.GetRowCount(); r++)
        {
            const float x = tab.GetRow(r).x;
            if (r == 0 || x < lo)
                lo = x;
            if (r == 0 || x > hi)
                hi = x;
        }
        // A table reaching only one end would be clamped over the rest of the circle: refused too.
        if (tab.GetRowCount() < 2 || lo > first || hi < 180.0f)
        {
            LOGMSG(LOGF_ASSERT, "AIRFOIL",
                   "Error loading Airfoil file <%s> in Table %s for Re=%f. Angle of attack must range from "
                   "-180 to 180 deg or 0 to 180 for symmetrical airfoils. Found %0.0f to %0.0f",
                   fileName, s_TableTags[ds.type], ds.reynolds, lo, hi);
            ok = false;
        }
        else if (tab.GetColumnCount() < s_TableValues[ds.type])
        {
            LOGMSG(LOGF_ASSERT, "AIRFOIL", "Error loading Airfoil file <%s> in Table %s for Re=%f: %d values per row, %d needed",
                   fileName, s_TableTags[ds.type], ds.reynolds, tab.GetColumnCount(), s_TableValues[ds.type]);
            ok = false;
        }
        // Relies on the enum order: every type from AFL_TABLE_AA_CL_CD_CP upwards has CL as its
        // first value. A new type without lift added at the end would break this test.
        if (ds.type == AFL_TABLE_AA_CL || ds.type >= AFL_TABLE_AA_CL_CD_CP)
            hasLift = true;
    }
    if (nReynoldsToBuild < 1)
    {
        LOGMSG(LOGF_ASSERT, "AIRFOIL", "Error loading Airfoil file <%s>: no REYNOLDS_TO_BUILD", fileName);
        ok = false;
    }
    else if (ok && !hasLift)
    {
        // Tables without lift would fly as a plank of zero lift without a word.
        LOGMSG(LOGF_ASSERT, "AIRFOIL", "Error loading Airfoil file <%s>: no data set gives a lift coefficient", fileName);
        ok = false;
    }
    return ok;
}

void TAirfoilFile::GetCoefficientsAt(float angle_deg, float reynolds, float* pCL, float* pCD, float* pCP) const
{
    bool negate = false;
    // A symmetrical section at -5 degrees is read at +5 and its lift negated. Drag and centre of
    // pressure are the same on both sides, so they are not changed.
    if (symmetrical && angle_deg < 0.0f)
    {
        angle_deg = -angle_deg;
        negate = true;
    }
    TReList cl, cd, cp, cm;
    // Every data set is read at the angle first, which leaves one value per Reynolds number. The
    // sets need not share Reynolds numbers, since each coefficient is interpolated over its own
    // list.
    for (int i = 0; i < nDataSets; i++)
    {
        const TAirfoilDataSet& ds = dataSets[i];
        float v[CLoader::MAX_TABLE_VALUES] = {};
        ds.pTable->Interpolate(angle_deg, v, CLoader::MAX_TABLE_VALUES);
        const float re = ds.reynolds;
        switch (ds.type)
        {
        case AFL_TABLE_AA_CL: cl.Add(re, v[0]); break;
        case AFL_TABLE_AA_CD: cd.Add(re, v[0]); break;
        case AFL_TABLE_AA_CP: cp.Add(re, v[0]); break;
        case AFL_TABLE_AA_CM: cm.Add(re, v[0]); break;
        case AFL_TABLE_AA_CL_CD_CP: cl.Add(re, v[0]); cd.Add(re, v[1]); cp.Add(re, v[2]); break;
        case AFL_TABLE_AA_CL_CD_CM: cl.Add(re, v[0]); cd.Add(re, v[1]); cm.Add(re, v[2]); break;
        case AFL_TABLE_AA_CL_CD: cl.Add(re, v[0]); cd.Add(re, v[1]); break;
        default: break;
        }
    }
    // The lift acting at CP must give the quarter-chord moment with its sign: CM = (0.25 - CP) CL,
    // so negative lift (below the zero-lift angle, or a symmetrical section at negative angles)
    // moves the centre of pressure to the other side of the quarter chord.
    for (int i = 0; i < cm.n; i++)
    {
        const float lift = cl.At(cm.re[i]);
        cp.Add(cm.re[i], std::fabs(lift) > MIN_LIFT_FOR_CP ? 0.25f - cm.value[i] / lift : 0.25f);
    }
    const float lift = cl.At(reynolds);
    *pCL = negate ? -lift : lift;
    *pCD = cd.At(reynolds);
    *pCP = cp.At(reynolds);
}

// ---------------------------------------------------------------------------------------------
// The airfoil

CAirfoil::CAirfoil()
    : m_nTables(0), m_fZeroLiftAngle_deg(0.0f), m_pProfile(nullptr), m_bSymmetrical(false), m_bLoaded(false)
{
    for (int i = 0; i < AIRFOIL_MAX_TABLES; i++)
    {
        m_pTables[i] = nullptr;
        m_fReynolds[i] = -1.0f;
    }
}

CAirfoil::~CAirfoil()
{
    // Free leaves the NACA profile alone, because it does not come from the file and outlives a
    // reload. It is therefore deleted separately here.
    Free();
    delete m_pProfile;
}

void CAirfoil::Free()
{
    for (int i = 0; i < AIRFOIL_MAX_TABLES; i++)
    {
        delete m_pTables[i];
        m_pTables[i] = nullptr;
        m_fReynolds[i] = -1.0f;
    }
    m_nTables = 0;
    delete[] m_pGrid;
    m_pGrid = nullptr;
    m_fZeroLiftAngle_deg = 0.0f;
    m_bLoaded = false;
}

CAirfoil* CAirfoil::Create(const char* fileName, const char* folder)
{
    CAirfoil* pAirfoil = new CAirfoil();
    if (!pAirfoil->Load(fileName, folder))
    {
        delete pAirfoil;
        return nullptr;
    }
    return pAirfoil;
}

bool CAirfoil::Load(const char* fileName, const char* folder)
{
    // The old tables go before the new file is read, so a failed load leaves the airfoil unloaded
    // and not with its former data.
    Free();
    // The file image is large (50 tables); keep it off the stack.
    TAirfoilFile* pFile = new TAirfoilFile();
    if (pFile->Load(fileName, folder))
    {
        m_Name = pFile->name;
        m_Description = pFile->description;
        m_bSymmetrical = pFile->symmetrical;
        m_FileName = fileName;
        BuildTables(*pFile);
        // Table 0 exists because the file is refused without a Reynolds number to build. Only this
        // lowest one sets the zero-lift angle. The search is limited to +-20 degrees because lift
        // also passes through zero far from normal flight angles.
        m_fZeroLiftAngle_deg = m_pTables[0]->FindXForValue(AFL_COL_CL, 0.0f, -20.0f, 20.0f);
        m_bLoaded = true;
    }
    delete pFile;
    return m_bLoaded;
}

namespace
{
void SetBuiltTableLabels(CTableData* pTable)
{
    static const char* const names[AFL_COL_COUNT] = {"Cl Lift Coefficient", "Cd Drag Coefficient",
                                                     "Cp Centre of Pressure", "Cm Moment Coefficient"};
    static const uint8_t colors[AFL_COL_COUNT][3] = {{64, 128, 255}, {255, 64, 64}, {64, 224, 64}, {255, 224, 0}};
    for (int c = 0; c < AFL_COL_COUNT; c++)
    {
        pTable->m_ColumnNames[c] = names[c];
        pTable->m_ColumnColors[c].r = colors[c][0];
        pTable->m_ColumnColors[c].g = colors[c][1];
        pTable->m_ColumnColors[c].b = colors[c][2];
        pTable->m_ColumnColors[c].a = 255;
    }
}
}  // namespace

void CAirfoil::BuildTables(const TAirfoilFile& file)
{
    for (int k = 0; k < file.nReynoldsToBuild && k < AIRFOIL_MAX_BUILD; k++)
    {
        const float re = file.reynoldsToBuild[k];
        CTableData* pTable = new CTableData();
        pTable->Clear(AIRFOIL_TABLE_ROWS);
        float prevCP = 0.25f;
        for (int a = -180; a <= 180; a++)
        {
            float v[AFL_COL_COUNT];
            file.GetCoefficientsAt(float(a), re, &v[AFL_COL_CL], &v[AFL_COL_CD], &v[AFL_COL_CP]);
            // CM is computed before CP is replaced below, so it belongs to the CP the file data
            // gave.
            v[AFL_COL_CM] = (0.25f - v[AFL_COL_CP]) * v[AFL_COL_CL];
            // Where lift vanishes, CP keeps the value of the degree before, starting at the
            // quarter chord, so the column has no jump there.
            if (std::fabs(v[AFL_COL_CL]) < MIN_LIFT_FOR_CP)
                v[AFL_COL_CP] = prevCP;
            prevCP = v[AFL_COL_CP];
            pTable->AddRow(float(a), v, AFL_COL_COUNT);
        }
        pTable->m_Name.Format("%s (Re=%.0f)", file.name.c_str(), re);
        SetBuiltTableLabels(pTable);
        float dummy[AFL_COL_COUNT];
        pTable->Interpolate(0.0f, dummy, AFL_COL_COUNT);  // sorts now, not in the first flight frame
        m_pTables[m_nTables] = pTable;
        m_fReynolds[m_nTables] = re;
        m_nTables++;
    }
    // Flight reads the rows by index: the angle's whole degree is its row, no search.
    m_pGrid = new float[static_cast<size_t>(m_nTables) * AIRFOIL_TABLE_ROWS * AFL_COL_COUNT];
    for (int k = 0; k < m_nTables; k++)
    {
        const CTableData* pTable = m_pTables[k];
        bool onGrid = pTable->GetRowCount() == AIRFOIL_TABLE_ROWS && pTable->GetColumnCount() == AFL_COL_COUNT;
        for (int a = 0; onGrid && a < AIRFOIL_TABLE_ROWS; a++)
        {
            const TTableDataRow& row = pTable->GetRow(a);
            // Row a must be exactly a - 180 degrees, since lookups take this for granted. Whole
            // degrees are exact in float, so the equality test holds. One table that fails
            // discards the grid for all, and every lookup then searches the tables.
            onGrid = row.x == float(a - 180);
            for (int c = 0; c < AFL_COL_COUNT; c++)
                m_pGrid[(static_cast<size_t>(k) * AIRFOIL_TABLE_ROWS + a) * AFL_COL_COUNT + c] = row.v[c];
        }
        if (!onGrid)
        {
            delete[] m_pGrid;
            m_pGrid = nullptr;
            break;
        }
    }
}

bool CAirfoil::GridRow(float deg, int* pRow, float* pWeight) const
{
    // A NaN angle goes through the table's own search, which answers NaN as before.
    if (!m_pGrid || deg != deg)
        return false;
    if (deg < -180.0f)
        deg = -180.0f;
    else if (deg > 180.0f)
        deg = 180.0f;
    // The same rows and weight as the table's search: rows a and a + 1 around the angle, the
    // last pair at +180.
    // The whole degree at or below the angle (truncation rounds negative angles up).
    int whole = static_cast<int>(deg);
    // Corrects the cast to a true floor. For -3.5 the cast gives -3, which becomes -4: row 176
    // with weight 0.5 toward row 177.
    if (float(whole) > deg)
        whole -= 1;
    // BlendRows also reads the row after this one, so +180 must not return the last row, 360. It
    // returns row 359 with weight 1, which gives row 360's values.
    const int a = whole < 180 ? whole + 180 : AIRFOIL_TABLE_ROWS - 2;
    *pRow = a;
    *pWeight = deg - float(a - 180);
    return true;
}

const float* CAirfoil::GridRowOf(int table, int row) const
{
    return m_pGrid + (static_cast<size_t>(table) * AIRFOIL_TABLE_ROWS + row) * AFL_COL_COUNT;
}

namespace
{
static_assert(AFL_COL_COUNT == 4, "a grid row holds CL, CD, CP and CM");
// Between grid rows ra and the next one, at weight t toward the next.
void BlendRows(const float* ra, float t, float* out)
{
    const float* rb = ra + AFL_COL_COUNT;
    const float s = 1.0f - t;
    out[0] = s * ra[0] + t * rb[0];
    out[1] = s * ra[1] + t * rb[1];
    out[2] = s * ra[2] + t * rb[2];
    out[3] = s * ra[3] + t * rb[3];
}
}  // namespace

void CAirfoil::GetCoefficients(float angle_rad, bool relativeToZeroLift, float reynolds, float disturbance,
                               float* pCL, float* pCD, float* pCP, float* pCM) const
{
    // Returns before any output is written, so callers should set their variables beforehand.
    if (!m_bLoaded || m_nTables < 1)
        return;
    float deg = angle_rad * 57.29578f;
    if (relativeToZeroLift)
        deg += m_fZeroLiftAngle_deg;

    // The row and weight of the angle are found once for both Reynolds numbers' tables.
    int row = 0;
    float t = 0.0f;
    const bool onGrid = GridRow(deg, &row, &t);
    auto lookup = [&](int table, float* out) {
        if (onGrid)
            BlendRows(GridRowOf(table, row), t, out);
        else
            m_pTables[table]->Interpolate(deg, out, AFL_COL_COUNT);
    };
    float v[AFL_COL_COUNT] = {};
    const int last = m_nTables - 1;
    if (m_nTables == 1 || reynolds <= m_fReynolds[0])
        lookup(0, v);
    else if (reynolds >= m_fReynolds[last])
        lookup(last, v);
    else
    {
        int h = 0;
        // Finds the table pair around the Reynolds number. The upper one is always greater than
        // reynolds, so the division below cannot be by zero even if two tables share a number. For
        // tables at 100000 and 200000, reynolds = 125000 gives w = 0.75 for the lower one.
        while (h < last - 1 && m_fReynolds[h + 1] <= reynolds)
            h++;
        float vh[AFL_COL_COUNT], vl[AFL_COL_COUNT];
        lookup(h, vh);
        lookup(h + 1, vl);
        const float w = (m_fReynolds[h + 1] - reynolds) / (m_fReynolds[h + 1] - m_fReynolds[h]);
        for (int c = 0; c < AFL_COL_COUNT; c++)
            v[c] = w * vh[c] + (1.0f - w) * vl[c];
    }

    if (disturbance != 0.0f)
    {
        // Spoilt flow (a damaged or iced surface) loses lift mainly at small lift coefficients.
        const float absCL = std::fabs(v[AFL_COL_CL]);
        // f is the share of lift left at full disturbance: half for small lift, all of it from
        // |CL| = 1. A disturbance between 0 and 1 applies a proportional part of the loss.
        float f;
        if (v[AFL_COL_CL] == 0.0f)
            f = 0.5f;
        else if (absCL >= 1.0f)
            f = 1.0f;
        else
            f = InterpolateThreePoints(absCL, 0.0f, 0.6f, 1.0f, 0.5f, 0.5f, 1.0f);
        v[AFL_COL_CL] *= MapLinearClamped(disturbance, 0.0f, 1.0f, 1.0f, f);
        v[AFL_COL_CD] *= MapLinearClamped(disturbance, 0.0f, 1.0f, 1.0f, 3.0f);
    }
    *pCL = v[AFL_COL_CL];
    *pCD = v[AFL_COL_CD];
    *pCP = v[AFL_COL_CP];
    if (pCM)
        *pCM = v[AFL_COL_CM];
}

void CAirfoil::BuildNACA4(const char* name)
{
    if (!name || std::strlen(name) != 8)
        return;
    char prefix[5] = {name[0], name[1], name[2], name[3], 0};
    if (StrCompareNoCase(prefix, "NACA") != 0)
        return;
    // The digits are camber, camber position and thickness as chord fractions: NACA2412 gives m =
    // 0.02, p = 0.4 and t = 0.12.
    const float m = float(name[4] - '0') / 100.0f;
    const float p = float(name[5] - '0') / 10.0f;
    const float t = float(10 * (name[6] - '0') + (name[7] - '0')) / 100.0f;
    delete m_pProfile;
    m_pProfile = new CTableData();
    m_pProfile->Clear(AIRFOIL_PROFILE_ROWS);
    for (int i = 0; i < AIRFOIL_PROFILE_ROWS; i++)
    {
        const float x = float(i) / 100.0f;
        // Half the thickness at x. The last coefficient leaves the trailing edge slightly open:
        // about 0.0013 at x = 1 for t = 0.12.
        const float yt = 5.0f * t *
                         (0.2969f * std::sqrt(x) - 0.1260f * x - 0.3516f * x * x + 0.2843f * x * x * x -
                          0.1015f * x * x * x * x);
        float yc = 0.0f;
        // Names such as NACA0012 have p = 0, where the camber formula would divide by zero; their
        // camber line stays flat. For NACA2412 both branches meet at x = 0.4 with yc = 0.02.
        if (p > 0.0f)
        {
            if (x <= p)
                yc = m / (p * p) * (2.0f * p * x - x * x);
            else
                yc = m / ((1.0f - p) * (1.0f - p)) * ((1.0f - 2.0f * p) + 2.0f * p * x - x * x);
        }
        const float v[2] = {yc + yt, yc - yt};
        m_pProfile->AddRow(x, v, 2);
    }
    m_pProfile->m_Name = name;
    m_pProfile->m_ColumnNames[0] = "Upper";
    m_pProfile->m_ColumnNames[1] = "Lower";
}

CTableData* CAirfoil::CreateTableAtReynolds(float reynolds) const
{
    if (!m_bLoaded)
        return nullptr;
    CTableData* pTable = new CTableData();
    pTable->Clear(AIRFOIL_TABLE_ROWS);
    for (int a = -180; a <= 180; a++)
    {
        float v[AFL_COL_COUNT] = {};
        // Uses the flight lookup with absolute angles and no disturbance, so the plot shows the
        // blend that flight gets.
        GetCoefficients(float(a) * DEG_TO_RAD, false, reynolds, 0.0f, &v[AFL_COL_CL], &v[AFL_COL_CD],
                        &v[AFL_COL_CP], nullptr);
        // CM is worked out from the blended CL and CP, so between two built Reynolds numbers it
        // can differ a little from the CM that GetCoefficients blends directly.
        v[AFL_COL_CM] = (0.25f - v[AFL_COL_CP]) * v[AFL_COL_CL];
        pTable->AddRow(float(a), v, AFL_COL_COUNT);
    }
    pTable->m_Name.Format("%s - %s (Re=%.0f)", m_Name.c_str(), m_FileName.c_str(), reynolds);
    SetBuiltTableLabels(pTable);
    return pTable;
}
