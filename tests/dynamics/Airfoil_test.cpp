// Airfoil files turned into built tables, the bank, and the shipped airfoils' aerodynamics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "core/MathUtil.h"
#include "core/TableData.h"
#include "dynamics/Airfoil.h"
#include "DynTestUtil.h"

namespace
{
// A small airfoil: a single data set whose rows the test supplies, one Reynolds number to build.
std::string AflText(const std::string& rows, const char* tableTag = "TABLE_AA_CL_CD_CM", bool sym = false,
                    const std::string& buildList = "100000")
{
    return std::string(".AIRFOIL {\n .NAME \"Test\"\n .SYMMETRICAL ") + (sym ? "1" : "0") +
           "\n .REYNOLDS_TO_BUILD {\n " + buildList + "\n }\n .AIRFOIL_REYNOLDS_DATA_SET {\n  .REYNOLDS 100000\n  ." +
           tableTag + " {\n" + rows + "  }\n }\n}\n";
}

class CAirfoilFiles
{
public:
    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(m_Dir / name, std::ios::binary) << text;
    }
    std::string Folder() const { return m_Dir / ""; }
    CAirfoil* Create(const std::string& name, const std::string& text)
    {
        Write(name, text);
        return CAirfoil::Create(name.c_str(), Folder().c_str());
    }

private:
    dyntest::CTestDir m_Dir;
};

struct TCoef
{
    float cl = -9, cd = -9, cp = -9, cm = -9;
};

TCoef At(const CAirfoil& a, float deg, float re = 100000.0f, float disturbance = 0.0f)
{
    TCoef c;
    a.GetCoefficients(deg * DEG_TO_RAD, false, re, disturbance, &c.cl, &c.cd, &c.cp, &c.cm);
    return c;
}

// A cambered section: lift 0.1 per degree through -2 degrees, a nose-down moment of -0.05.
const char* const kCambered =
    "-180 0 0.02 0\n -12 -1.0 0.1 -0.05\n -2 0 0.01 -0.05\n 8 1.0 0.02 -0.05\n 180 0 0.02 0\n";
}  // namespace

TEST(Airfoil, SymmetricalFileMirrorsNegativeAngles)
{
    CAirfoilFiles files;
    std::unique_ptr<CAirfoil> a(files.Create(
        "SYM.AFL", AflText("0 0 0.01 0\n 10 1.0 0.02 -0.05\n 90 0 1.8 0\n 180 0 0.02 0\n", "TABLE_AA_CL_CD_CM", true)));
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->IsSymmetrical());
    const TCoef pos = At(*a, 10), neg = At(*a, -10);
    EXPECT_NEAR(pos.cl, 1.0f, 1e-5f);
    EXPECT_NEAR(neg.cl, -1.0f, 1e-5f);
    EXPECT_NEAR(neg.cd, pos.cd, 1e-6f);
    EXPECT_NEAR(pos.cp, 0.30f, 1e-5f);  // 0.25 - CM / CL
    EXPECT_NEAR(neg.cp, pos.cp, 1e-6f);
    // The moment of a symmetrical section is odd in the angle, like its lift.
    EXPECT_NEAR(pos.cm, -0.05f, 1e-5f);
    EXPECT_NEAR(neg.cm, 0.05f, 1e-5f);
    EXPECT_NEAR(a->GetZeroLiftAngle_deg(), 0.0f, 1e-4f);
}

TEST(Airfoil, MomentBecomesCentreOfPressureOnTheSideTheLiftSignNeeds)
{
    CAirfoilFiles files;
    std::unique_ptr<CAirfoil> a(files.Create("CAM.AFL", AflText(kCambered)));
    ASSERT_TRUE(a);
    // Positive lift: nose-down moment puts the pressure centre behind the quarter chord.
    EXPECT_NEAR(At(*a, 8).cp, 0.30f, 1e-5f);
    // Negative lift with the same nose-down moment acts ahead of the quarter chord.
    const TCoef neg = At(*a, -12);
    EXPECT_NEAR(neg.cl, -1.0f, 1e-5f);
    EXPECT_NEAR(neg.cp, 0.20f, 1e-5f);
    EXPECT_NEAR(neg.cm, -0.05f, 1e-5f);
    EXPECT_NEAR(a->GetZeroLiftAngle_deg(), -2.0f, 0.01f);
    // The relative flag measures the angle from the zero-lift line.
    float cl = 9, cd, cp;
    a->GetCoefficients(0.0f, true, 100000.0f, 0.0f, &cl, &cd, &cp, nullptr);
    EXPECT_NEAR(cl, 0.0f, 1e-4f);
}

TEST(Airfoil, RowsWithoutLiftKeepThePreviousCentreOfPressure)
{
    CAirfoilFiles files;
    std::unique_ptr<CAirfoil> a(files.Create("CAM.AFL", AflText(kCambered)));
    ASSERT_TRUE(a);
    const CTableData* t = a->GetTable(0);
    ASSERT_EQ(t->GetRowCount(), AIRFOIL_TABLE_ROWS);
    EXPECT_FLOAT_EQ(t->GetRow(0).x, -180.0f);
    EXPECT_FLOAT_EQ(t->GetRow(0).v[AFL_COL_CP], 0.25f);
    // -2 degrees (row 178) has no lift: it repeats the CP of -3 degrees.
    EXPECT_FLOAT_EQ(t->GetRow(178).x, -2.0f);
    EXPECT_FLOAT_EQ(t->GetRow(178).v[AFL_COL_CP], t->GetRow(177).v[AFL_COL_CP]);
    EXPECT_STREQ(t->m_Name.c_str(), "Test (Re=100000)");
}

TEST(Airfoil, ReynoldsNumbersBlendBetweenBuiltTables)
{
    // Data at 1e5 (CL 0.1 per degree) and 1e6 (0.12 per degree); tables built at 1e5, 5e5, 1e6.
    const std::string text =
        ".AIRFOIL {\n .REYNOLDS_TO_BUILD { 100000 500000 1000000 }\n"
        " .AIRFOIL_REYNOLDS_DATA_SET {\n  .REYNOLDS 100000\n  .TABLE_AA_CL_CD {\n"
        "-180 0 0.02\n -10 -1.0 0.02\n 10 1.0 0.02\n 180 0 0.02\n  }\n }\n"
        " .AIRFOIL_REYNOLDS_DATA_SET {\n  .REYNOLDS 1000000\n  .TABLE_AA_CL_CD {\n"
        "-180 0 0.01\n -10 -1.2 0.01\n 10 1.2 0.01\n 180 0 0.01\n  }\n }\n}\n";
    CAirfoilFiles files;
    std::unique_ptr<CAirfoil> a(files.Create("RE.AFL", text));
    ASSERT_TRUE(a);
    ASSERT_EQ(a->GetTableCount(), 3);
    const float cl5 = 1.0f + 0.2f * 4.0f / 9.0f;  // the 5e5 table, built between the data sets
    struct { float re, cl; } cases[] = {
        {10000.0f, 1.0f},                       // below the range: first table
        {100000.0f, 1.0f},
        {300000.0f, 0.5f * 1.0f + 0.5f * cl5},  // halfway between 1e5 and 5e5
        {500000.0f, cl5},                       // a built number uses its table alone
        {1000000.0f, 1.2f},
        {5000000.0f, 1.2f},                     // above: last table, no extrapolation
    };
    for (const auto& c : cases)
        EXPECT_NEAR(At(*a, 10, c.re).cl, c.cl, 1e-4f) << "Re " << c.re;
}

TEST(Airfoil, ReynoldsListOutOfOrderIsSortedNotZeroLift)
{
    CAirfoilFiles files;
    std::unique_ptr<CAirfoil> a(files.Create("ORD.AFL", AflText(kCambered, "TABLE_AA_CL_CD_CM", false,
                                                               "1000000 100000 300000")));
    ASSERT_TRUE(a);
    EXPECT_FLOAT_EQ(a->GetTableReynolds(0), 100000.0f);
    EXPECT_FLOAT_EQ(a->GetTableReynolds(2), 1000000.0f);
    EXPECT_NEAR(At(*a, 8, 200000.0f).cl, 1.0f, 1e-4f);
    EXPECT_NEAR(At(*a, 8, 600000.0f).cl, 1.0f, 1e-4f);
}

TEST(Airfoil, AtMostTwentyReynoldsNumbersAreBuilt)
{
    std::string list;
    for (int i = 1; i <= 25; i++)
        list += std::to_string(i * 10000) + " ";
    CAirfoilFiles files;
    std::unique_ptr<CAirfoil> a(files.Create("MANY.AFL", AflText(kCambered, "TABLE_AA_CL_CD_CM", false, list)));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetTableCount(), AIRFOIL_MAX_BUILD);
    EXPECT_FLOAT_EQ(a->GetTableReynolds(19), 200000.0f);
}

TEST(Airfoil, TablesMustCoverTheWholeCircle)
{
    struct { bool sym; const char* rows; bool ok; } cases[] = {
        {false, "-180 0 0.02\n 0 0 0.01\n 180 0 0.02\n", true},
        {false, "-170 0 0.02\n 0 0 0.01\n 180 0 0.02\n", false},   // short at the start
        {false, "-180 0 0.02\n 0 0 0.01\n 170 0 0.02\n", false},   // short at the end
        {false, "-10 0 0.02\n 0 0 0.01\n 10 0 0.02\n", false},     // short at both
        {true, "0 0 0.01\n 10 1 0.02\n 180 0 0.02\n", true},
        {true, "5 0 0.01\n 10 1 0.02\n 180 0 0.02\n", false},
    };
    for (const auto& c : cases)
    {
        dyntest::CLogCapture log;
        CAirfoilFiles files;
        std::unique_ptr<CAirfoil> a(files.Create("RANGE.AFL", AflText(c.rows, "TABLE_AA_CL_CD", c.sym)));
        EXPECT_EQ(a != nullptr, c.ok) << c.rows;
        EXPECT_EQ(log.Text().find("Angle of attack must range") == std::string::npos, c.ok) << c.rows;
    }
}

TEST(Airfoil, FilesThatCannotGiveTablesAreRefused)
{
    const char* rows = "-180 0 0.02\n 0 0 0.01\n 180 0 0.02\n";
    struct { const char* what; std::string text; } cases[] = {
        {"no AIRFOIL block", ".NAME \"x\"\n"},
        {"no Reynolds number to build",
         ".AIRFOIL {\n .AIRFOIL_REYNOLDS_DATA_SET {\n .REYNOLDS 1\n .TABLE_AA_CL_CD {\n" + std::string(rows) + "}\n}\n}\n"},
        {"no lift data", AflText(rows, "TABLE_AA_CD")},
        {"too few values for the table kind", AflText(rows, "TABLE_AA_CL_CD_CM")},
    };
    dyntest::CLogCapture log;
    for (const auto& c : cases)
    {
        CAirfoilFiles files;
        EXPECT_EQ(files.Create("BAD.AFL", c.text), nullptr) << c.what;
    }
    CAirfoilFiles files;
    EXPECT_EQ(CAirfoil::Create("MISSING.AFL", files.Folder().c_str()), nullptr);
}

TEST(Airfoil, DisturbanceHalvesSmallLiftAndTriplesDrag)
{
    CAirfoilFiles files;
    std::unique_ptr<CAirfoil> a(files.Create("DIST.AFL", AflText("-180 0 0.02 0\n 0 0 0.01 0\n 10 1.0 0.01 0\n 20 2.0 0.01 0\n 180 0 0.02 0\n")));
    ASSERT_TRUE(a);
    const TCoef small = At(*a, 3, 100000.0f, 1.0f), large = At(*a, 12, 100000.0f, 1.0f);
    EXPECT_NEAR(small.cl, 0.15f, 1e-5f);
    EXPECT_NEAR(small.cd, 0.03f, 1e-5f);
    EXPECT_NEAR(large.cl, 1.2f, 1e-5f);
    EXPECT_NEAR(large.cd, 0.03f, 1e-5f);
    EXPECT_NEAR(At(*a, 3, 100000.0f, 0.5f).cl, 0.225f, 1e-5f);
}

TEST(Airfoil, UnloadedAirfoilLeavesOutputsAlone)
{
    CAirfoil a;
    const TCoef c = At(a, 5);
    EXPECT_EQ(c.cl, -9);
    EXPECT_EQ(c.cm, -9);
}

TEST(Airfoil, Naca4ProfileFollowsTheFormula)
{
    CAirfoil a;
    a.BuildNACA4("NACA241");
    EXPECT_EQ(a.GetProfile(), nullptr);
    a.BuildNACA4("naca2412");
    const CTableData* p = a.GetProfile();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->GetRowCount(), AIRFOIL_PROFILE_ROWS);
    const TTableDataRow& r40 = p->GetRow(40);
    EXPECT_NEAR(r40.x, 0.4f, 1e-6f);
    EXPECT_NEAR(0.5f * (r40.v[0] + r40.v[1]), 0.02f, 1e-5f);  // the camber line's peak
    float thickest = 0;
    for (int i = 0; i < p->GetRowCount(); i++)
        thickest = std::max(thickest, p->GetRow(i).v[0] - p->GetRow(i).v[1]);
    EXPECT_NEAR(thickest, 0.12f, 0.001f);
}

TEST(AirfoilBank, LoadsEachFileOnceAndOffersOnlyLoadableNames)
{
    CAirfoilFiles files;
    files.Write("GOOD.AFL", AflText(kCambered));
    files.Write("BROKEN.AFL", ".AIRFOIL {\n}\n");
    files.Write("TEXTONLY.AFL_TXT", AflText(kCambered));
    dyntest::CLogCapture log;
    CAirfoilBank bank;
    bank.ListAirfoilFiles(files.Folder().c_str());
    // Listing loads nothing: the files are read when first named.
    EXPECT_EQ(bank.GetAirfoilCount(), 0);
    EXPECT_EQ(bank.GetFileNameList().GetCount(), 2);
    EXPECT_EQ(log.Text().find("Error Loading Airfoil"), std::string::npos);
    const CStringListDynamic& names = bank.GetNameList();
    EXPECT_NE(log.Text().find("Error Loading Airfoil <BROKEN.AFL>"), std::string::npos);
    ASSERT_EQ(names.GetCount(), 1);
    EXPECT_STREQ(names.GetString(0), "GOOD");

    CAirfoil* first = bank.GetAirfoilAFL("GOOD");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(bank.GetAirfoilAFL("good"), first);
    EXPECT_EQ(bank.GetAirfoil("Good.afl"), first);
    EXPECT_EQ(bank.GetAirfoilCount(), 1);

    EXPECT_EQ(bank.GetAirfoilAFL("NOPE"), nullptr);
    EXPECT_EQ(bank.GetAirfoilAFL("NOPE"), nullptr);
    const std::string text = log.Text();
    const std::string msg = "Error Loading Airfoil <NOPE.AFL>";
    const size_t at = text.find(msg);
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(text.find(msg, at + 1), std::string::npos);  // failures are not remembered
    bank.Clear();
    EXPECT_EQ(bank.GetNameList().GetCount(), 0);
    EXPECT_EQ(bank.FindByFileName("GOOD.AFL"), nullptr);
}

// Every shipped airfoil loads and behaves like a real section: a lift slope near 2 pi per radian
// at the Reynolds numbers of model wings, zero lift at zero angle for symmetrical sections and
// below zero for cambered ones, a stall that loses lift, and plate-like behaviour broadside.
TEST(AirfoilShipped, EveryFileLoadsWithRealisticAerodynamics)
{
    CAirfoilBank bank;
    bank.ListAirfoilFiles(KORVANE_DATA_DIR);
    ASSERT_GE(bank.GetNameList().GetCount(), 8);
    ASSERT_NE(bank.GetAirfoilAFL("NACA0012A"), nullptr);
    for (int i = 0; i < bank.GetNameList().GetCount(); i++)
    {
        const char* name = bank.GetNameList().GetString(i);
        CAirfoil* a = bank.GetAirfoilAFL(name);
        ASSERT_NE(a, nullptr) << name;
        const bool symmetrical = std::string(name).rfind("NACA00", 0) == 0;
        const float zeroLift = a->GetZeroLiftAngle_deg();
        if (symmetrical)
            EXPECT_NEAR(zeroLift, 0.0f, 0.05f) << name;
        else
        {
            EXPECT_LT(zeroLift, -1.0f) << name;
            EXPECT_GT(zeroLift, -6.0f) << name;
        }
        for (float re : {100000.0f, 300000.0f, 1000000.0f})
        {
            const float slope = (At(*a, zeroLift + 4, re).cl - At(*a, zeroLift, re).cl) / (4 * DEG_TO_RAD);
            EXPECT_GT(slope, 4.5f) << name << " Re " << re;
            EXPECT_LT(slope, 7.5f) << name << " Re " << re;
            // The stall: the first angle whose lift the next three degrees do not reach.
            float stallAngle = -1;
            for (int d = 0; d <= 25 && stallAngle < 0; d++)
            {
                const float here = At(*a, float(d), re).cl;
                if (At(*a, d + 1.0f, re).cl < here && At(*a, d + 2.0f, re).cl < here && At(*a, d + 3.0f, re).cl < here)
                    stallAngle = float(d);
            }
            const float clMax = At(*a, stallAngle, re).cl;
            EXPECT_GT(clMax, 0.6f) << name << " Re " << re;  // thin sections stall early
            EXPECT_LT(clMax, 1.8f) << name << " Re " << re;
            EXPECT_GE(stallAngle, 6.0f) << name << " Re " << re;
            EXPECT_LE(stallAngle, 20.0f) << name << " Re " << re;
            float after = clMax;
            for (int d = 1; d <= 10; d++)
                after = std::min(after, At(*a, stallAngle + d, re).cl);
            EXPECT_LT(after, 0.95f * clMax) << name << " Re " << re;  // the lift breaks down past it
            EXPECT_GT(At(*a, 90, re).cd, 1.5f) << name;
            EXPECT_NEAR(At(*a, 90, re).cl, 0.0f, 0.05f) << name;
            for (int d = -180; d <= 180; d += 5)
            {
                const TCoef c = At(*a, float(d), re);
                EXPECT_GT(c.cd, 0.0f) << name << " at " << d;
                EXPECT_LT(std::fabs(c.cl), 2.0f) << name << " at " << d;
            }
        }
        // Thin-section lift at small angles is reached with little drag.
        EXPECT_LT(At(*a, zeroLift + 2, 300000.0f).cd, 0.02f) << name;
    }
}

// The shipped sections against published measurements of the smooth sections, read as the program
// reads them. tools/airfoils/README.md lists the sources, the comparisons and what is left open.
//  [S] R. E. Sheldahl, P. C. Klimas, "Aerodynamic Characteristics of Seven Symmetrical Airfoil
//      Sections Through 180-Degree Angle of Attack for Use in Aerodynamic Analysis of Vertical
//      Axis Wind Turbines", Sandia National Laboratories SAND80-2114 (1981). Its NACA 0012 moment
//      table, which only tunnel runs give, is at Re 360 000 to 1 760 000; its lift and drag at
//      Re 160 000 and 1 000 000 were computed by the report's airfoil code around those runs.
//  [A] I. H. Abbott, A. E. von Doenhoff, "Theory of Wing Sections" (1959), NACA 2412 at Re 3.1 to
//      8.9 million: lift slope 0.105 per degree, zero-lift angle -2.2 degrees (as read by J. D.
//      Anderson, "Aircraft Performance and Design", fig. 2.6). The lift slope of a smooth section
//      changes little above Re 500 000, so the shipped table of the highest Reynolds number is
//      held to it.
//  [V] I. H. Abbott, A. E. von Doenhoff, "Theory of Wing Sections" (1959), appendix IV: the
//      measured lift curves of NACA 4412 and NACA 0006 (Langley two-dimensional tunnels, Re 3 to
//      9 million), as digitised point by point in the public repository mjfairch/ubem2d_python,
//      validation/naca_avd/avd_naca_4412_CL.txt and avd_naca_0006_CL.txt (which Reynolds number's
//      curve was traced is not said). Least squares over the attached range: NACA 4412 0.106 per
//      degree and zero lift at -4.0 degrees, maximum 1.65 at 15 degrees; NACA 0006 0.105 per
//      degree. Held, like [A], to the shipped table of the highest Reynolds number; the maximum
//      lift, which falls with the Reynolds number, against a table at a sixth of the measured
//      one: the case bounds how far below the high-Reynolds value the table may lie. The traced
//      angles are good to about a degree (the same tracer's NACA 0012 has zero lift at -1.0).
TEST(AirfoilShipped, SectionsMatchWindTunnelData)
{
    enum EQuantity
    {
        DRAG_AT,          // CD at angle a
        LIFT_SLOPE,       // least-squares CL per degree over the whole degrees a..b
        ZERO_LIFT_ANGLE,  // degrees, searched between a and b
        MAX_LIFT,         // largest CL over the whole degrees a..b
    };
    const struct
    {
        const char* file;
        float re;
        EQuantity quantity;
        int a, b;
        float published;
        float tolerance;  // fraction of the published value
        const char* source;
    } cases[] = {
        // XFOIL's free-transition drag at zero lift is 25 % above the report's computed value
        // here; at the report's own tunnel Reynolds number below it agrees within 4 %.
        {"NACA0012", 160000.0f, DRAG_AT, 0, 0, 0.0103f, 0.30f, "[S] computed"},
        {"NACA0012", 160000.0f, DRAG_AT, 3, 3, 0.0114f, 0.20f, "[S] computed"},
        {"NACA0012", 160000.0f, LIFT_SLOPE, 0, 3, 0.11f, 0.15f, "[S]"},
        {"NACA0012", 360000.0f, DRAG_AT, 0, 0, 0.0079f, 0.20f, "[S] tunnel"},
        {"NACA0012", 360000.0f, DRAG_AT, 3, 3, 0.0089f, 0.20f, "[S] tunnel"},
        {"NACA0012", 700000.0f, DRAG_AT, 0, 0, 0.0067f, 0.20f, "[S] tunnel"},
        {"NACA0012", 700000.0f, DRAG_AT, 3, 3, 0.0075f, 0.20f, "[S] tunnel"},
        {"NACA0012", 1000000.0f, DRAG_AT, 0, 0, 0.0065f, 0.20f, "[S] computed"},
        {"NACA0012A", 160000.0f, DRAG_AT, 0, 0, 0.0103f, 0.30f, "[S] computed"},
        {"NACA0012A", 160000.0f, LIFT_SLOPE, 0, 3, 0.11f, 0.15f, "[S]"},
        {"NACA0012A", 360000.0f, DRAG_AT, 0, 0, 0.0079f, 0.20f, "[S] tunnel"},
        {"NACA0012A", 700000.0f, DRAG_AT, 3, 3, 0.0075f, 0.20f, "[S] tunnel"},
        {"NACA2412", 1000000.0f, LIFT_SLOPE, -4, 6, 0.105f, 0.15f, "[A]"},
        {"NACA2412", 1000000.0f, ZERO_LIFT_ANGLE, -6, 2, -2.2f, 0.15f, "[A]"},
        {"NACA4412", 1000000.0f, LIFT_SLOPE, -4, 8, 0.106f, 0.15f, "[V]"},
        {"NACA4412", 1000000.0f, ZERO_LIFT_ANGLE, -8, 0, -4.0f, 0.15f, "[V]"},
        {"NACA4412", 1000000.0f, MAX_LIFT, 0, 20, 1.65f, 0.15f, "[V] at six times the Reynolds number"},
        {"NACA0006", 500000.0f, LIFT_SLOPE, -4, 4, 0.105f, 0.15f, "[V]"},
    };
    CAirfoilBank bank;
    bank.ListAirfoilFiles(KORVANE_DATA_DIR);
    for (const auto& c : cases)
    {
        CAirfoil* foil = bank.GetAirfoilAFL(c.file);
        ASSERT_NE(foil, nullptr) << c.file;
        float value = 0.0f;
        if (c.quantity == DRAG_AT)
            value = At(*foil, float(c.a), c.re).cd;
        else if (c.quantity == LIFT_SLOPE)
        {
            const float mean = 0.5f * float(c.a + c.b);
            float sum = 0.0f, sumSq = 0.0f;
            for (int d = c.a; d <= c.b; d++)
            {
                sum += (float(d) - mean) * At(*foil, float(d), c.re).cl;
                sumSq += (float(d) - mean) * (float(d) - mean);
            }
            value = sum / sumSq;
        }
        else if (c.quantity == MAX_LIFT)
        {
            value = At(*foil, float(c.a), c.re).cl;
            for (int d = c.a + 1; d <= c.b; d++)
                value = std::max(value, At(*foil, float(d), c.re).cl);
        }
        else
        {
            float lo = float(c.a), hi = float(c.b);  // the lift rises through zero between them
            for (int i = 0; i < 30; i++)
            {
                const float mid = 0.5f * (lo + hi);
                (At(*foil, mid, c.re).cl > 0.0f ? hi : lo) = mid;
            }
            value = 0.5f * (lo + hi);
        }
        EXPECT_NEAR(value, c.published, c.tolerance * std::fabs(c.published))
            << c.file << " Re " << c.re << " quantity " << int(c.quantity) << " at " << c.a << ".." << c.b << ", "
            << c.source;
    }
}

TEST(Airfoil, FlightLookupsReadTheBuiltTablesExactly)
{
    // Every shipped airfoil, each built table alone (at its own Reynolds number, below the first
    // and above the last): the coefficients equal the table's own interpolation bit for bit, at
    // whole degrees, between them on both sides of 0, at and beyond the ends.
    const float angles[] = {-200.0f, -180.0f, -179.99f, -90.5f, -12.0f, -2.3f, -1.0f, -0.4f, -0.0f, 0.0f,
                            0.3f,    1.0f,    7.999f,   8.0f,   45.25f, 179.5f, 180.0f, 190.0f};
    for (const char* name : {"ClarkY.AFL", "NACA0012.AFL", "NACA4412.AFL", "NACA6409.AFL"})
    {
        std::unique_ptr<CAirfoil> a(CAirfoil::Create(name, KORVANE_DATA_DIR));
        ASSERT_TRUE(a) << name;
        for (int t = 0; t < a->GetTableCount(); ++t)
        {
            float re = a->GetTableReynolds(t);
            if (t == 0)
                re *= 0.5f;
            else if (t == a->GetTableCount() - 1)
                re *= 2.0f;
            for (float deg : angles)
            {
                float expected[AFL_COL_COUNT];
                float cl = -9, cd = -9, cp = -9, cm = -9;
                a->GetCoefficients(deg / 57.29578f, false, re, 0.0f, &cl, &cd, &cp, &cm);
                // The lookup turns radians back into degrees; compare at the angle it used.
                const float used = (deg / 57.29578f) * 57.29578f;
                a->GetTable(t)->Interpolate(used, expected, AFL_COL_COUNT);
                EXPECT_EQ(cl, expected[AFL_COL_CL]) << name << " table " << t << " at " << deg;
                EXPECT_EQ(cd, expected[AFL_COL_CD]) << name << " table " << t << " at " << deg;
                EXPECT_EQ(cp, expected[AFL_COL_CP]) << name << " table " << t << " at " << deg;
                EXPECT_EQ(cm, expected[AFL_COL_CM]) << name << " table " << t << " at " << deg;
            }
        }
        // A NaN angle stays NaN, as the table's search answers it.
        float cl = 0, cd = 0, cp = 0;
        a->GetCoefficients(std::nanf(""), false, a->GetTableReynolds(0), 0.0f, &cl, &cd, &cp, nullptr);
        EXPECT_TRUE(std::isnan(cl)) << name;
    }
}
