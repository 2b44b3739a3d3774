// The star catalogue: a small exported star list converted into the record file, checked byte
// for byte against records packed here by hand; damaged lists and record files refused with a
// log line and nothing lost; the look-ups the constellation figures rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../common/TestSupport.h"
#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "scenario/Night_Constellations.h"
#include "scenario/Night_StarCatalogue.h"

namespace
{
using testsupport::CLogCapture;
using testsupport::CTempDir;

// One row of the exported list: 12 TAB-separated cells; column 1 the name, 3 "ra dec", 4..7
// magnitudes ("~" for none, 5 preferred, then 7, 6, 4), 10 the spectral type.
std::string Row(const std::string& name, const std::string& coord, const std::string& m5,
                const std::string& spectral = "A0V", const std::string& m7 = "~", const std::string& m6 = "~")
{
    const std::string cells[12] = {"1", " " + name + " ", "*", coord, "~", m5, m6, m7, "~", "~", spectral, "0"};
    std::string row;
    for (int i = 0; i < 12; i++)
        row += cells[i] + (i < 11 ? "\t" : "\r\n");
    return row;
}

const std::string kHeader = "#\tidentifier\ttyp\tcoord1 (ICRS,J2000/2000)\tMag U\tMag B\tMag V\tMag R\tMag I\tx\t"
                            "spec. type\t#bib\r\n";

// A record packed field by field as the file stores it.
std::string Record(int constellation, const char* name, int designation, float dec, float ra, float mag,
                   char spectral)
{
    std::string r(55, '\0');
    const int32_t none = -1;
    std::memcpy(&r[0], &none, 4);
    r[4] = (char)constellation;
    std::memcpy(&r[5], name, std::strlen(name));
    r[41] = (char)designation;
    std::memcpy(&r[42], &dec, 4);
    std::memcpy(&r[46], &ra, 4);
    std::memcpy(&r[50], &mag, 4);
    r[54] = spectral;
    return r;
}

float Combined(float a, float b)
{
    const float k = 2.51200008392334f;
    return -k * std::log10(std::pow(10.0f, a / -k) + std::pow(10.0f, b / -k));
}

class StarCatalogue : public ::testing::Test
{
protected:
    void SetUp() override { FreeStarCatalogue(); }
    void TearDown() override { FreeStarCatalogue(); }
    bool Convert() { return ConvertStarCatalogue("list.tsv", m_Dir.c_str(), "stars.bin", m_Dir.c_str(), true); }
    CTempDir m_Dir;
};
}

TEST_F(StarCatalogue, ConvertsTheListIntoTheRecordFile)
{
    std::string list = kHeader;
    list += Row("* alf CMa", "101.28715533 -16.71611586", "-1.46", "A1V");
    list += Row("* alf CMa B", "120.0 -16.0", "8.44", "DA2");                 // no common name: not exact
    list += Row("SN 2009jb", "10.5 20.5", "15.1");                            // not a star
    list += Row("HD 1", "50.00 20.00", "1.0", "k0III");                       // two unrelated stars
    list += Row("HD 2", "50.05 20.05", "1.0", "G5");                          //   at one point of light
    list += Row("* alf Cen", "219.90 -60.83", "-0.1", "G2V");                 // one star named twice:
    list += Row("* alf Cen A", "219.92 -60.835", "0.01", "G2V");              //   its light not added
    list += Row("* 27 Tau", "57.29 24.05", "3.62", "B8III");                  // 28 Tau is kept even
    list += Row("* 28 Tau", "57.30 24.06", "5.09", "B8V");                    //   when the fainter
    list += Row("ZAndy 7", "1.0 -5.0", "~", "", "4.5", "4.0");                // "And" inside a word; V from column 7
    list += "\r\n";
    m_Dir.Write("list.tsv", list);
    ASSERT_TRUE(Convert());

    const std::string expected = Record(13, "* alf CMa Sirius", 0, -16.71611586f, 101.28715533f, -1.46f, 'A') +
                                 Record(13, "* alf CMa B", 0, -16.0f, 120.0f, 8.44f, 'D') +
                                 Record(89, "HD 2", 127, 20.05f, 50.05f, Combined(1.0f, 1.0f), 'G') +
                                 Record(18, "* alf Cen Rigel Kentaurus", 0, -60.83f, 219.90f, -0.1f, 'G') +
                                 Record(77, "* 27 Tau", FindDesignation("27"), 24.05f, 57.29f, Combined(3.62f, 5.09f), 'B') +
                                 Record(77, "* 28 Tau", 127, 24.06f, 57.30f, 5.09f, 'B') +
                                 Record(0, "ZAndy 7", 127, -5.0f, 1.0f, 4.5f, 0);
    const std::string written = m_Dir.Read("stars.bin");
    ASSERT_EQ(written.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i += 55)
        EXPECT_EQ(written.substr(i, 55), expected.substr(i, 55)) << "record " << i / 55;
    EXPECT_NEAR(Combined(1.0f, 1.0f), 0.244f, 0.001f);
    EXPECT_FALSE(m_Dir.Has("list.tsv")) << "the list goes once it is converted";
}

TEST_F(StarCatalogue, DamagedListsAreRefusedAndNothingIsLost)
{
    const std::string good = "an earlier catalogue";
    struct
    {
        const char* what;
        const char* list;   // null: no list at all
        const char* folder; // where the record file goes; null: the temporary folder
        const char* logged;
    } cases[] = {
        {"missing list", nullptr, nullptr, "cannot be read"},
        {"header row only", "#\tidentifier\ttyp\tcoord\tU\tB\tV\tR\tI\tx\tspec\tbib\n", nullptr, "gave no star"},
        {"row short of cells", "1\t* alf CMa\t*\t101.2 -16.7\t~\n", nullptr, "too few cells"},
        {"unwritable folder", nullptr, "", "cannot be written"},
    };
    for (const auto& c : cases)
    {
        CTempDir dir;
        dir.Write("stars.bin", good);
        std::string list = c.list ? c.list : Row("* alf CMa", "101.2 -16.7", "-1.46");
        if (c.list || c.folder)
            dir.Write("list.tsv", list);
        // A folder below a plain file can be neither made nor written, even by root.
        dir.Write("plain", "x");
        const std::string binFolder = c.folder ? dir.File("plain") + "/sub" : dir.Path();
        CLogCapture log;
        EXPECT_FALSE(ConvertStarCatalogue("list.tsv", dir.c_str(), "stars.bin", binFolder.c_str(), true)) << c.what;
        EXPECT_EQ(dir.Read("stars.bin"), good) << c.what;
        EXPECT_EQ(dir.Has("list.tsv"), c.list || c.folder) << c.what << ": the list stays";
        EXPECT_NE(log.Text().find(c.logged), std::string::npos) << c.what << "\n" << log.Text();
    }
}

TEST_F(StarCatalogue, HeaderAndDamagedRowsAreSkippedAndCounted)
{
    std::string list = kHeader + Row("* bet Ori", "78.63 -8.20", "0.13", "B8") + Row("broken", "78.63", "1") +
                       Row("nan coords", "nan 3", "1") + Row("* gam Ori", "81.28 6.35", "1.64", "B2");
    m_Dir.Write("list.tsv", list);
    CLogCapture log;
    ASSERT_TRUE(Convert());
    EXPECT_EQ(m_Dir.Read("stars.bin").size(), 2u * 55u);
    EXPECT_NE(log.Text().find("3 rows without right ascension and declination skipped"), std::string::npos)
        << log.Text();
}

TEST_F(StarCatalogue, RecordReaderDropsDamagedRecordsAndEndsNames)
{
    std::string file = Record(13, "* alf CMa", 0, -16.7f, 101.3f, -1.46f, 'A');
    file += Record(13, "nan", 0, std::nanf(""), 101.3f, 1.0f, 'A');
    file += Record(95, "bad constellation", 0, 1.0f, 1.0f, 1.0f, 'A');
    std::string unterminated = Record(59, "", 0, 1.0f, 2.0f, 3.0f, 'M');
    std::memset(&unterminated[5], 'x', 36);
    file += unterminated;
    file += "abc";   // a truncated record
    std::vector<TStarRecord> stars;
    TStarReadReport report;
    DecodeStarCatalogue((const uint8_t*)file.data(), file.size(), &stars, &report);
    ASSERT_EQ(stars.size(), 2u);
    EXPECT_STREQ(stars[0].name, "* alf CMa");
    EXPECT_EQ(std::strlen(stars[1].name), 35u);
    EXPECT_EQ(stars[1].ConstellationIndex(), 59);
    EXPECT_EQ(report.dropped, 2);
    EXPECT_EQ(report.namesCut, 1);
    EXPECT_EQ(report.trailingBytes, 3);

    // The program's load logs what it dropped and keeps the rest.
    m_Dir.Write("Night_stars.bin", file);
    const char* saved = g_DirTable[DIR_CONFIG];
    const std::string folder = m_Dir.Path() + "/";
    g_DirTable[DIR_CONFIG] = folder.c_str();
    CLogCapture log;
    LoadStarCatalogue();
    g_DirTable[DIR_CONFIG] = saved;
    EXPECT_EQ(GetStarCount(), 2);
    EXPECT_NE(log.Text().find("2 damaged records dropped, 1 names without end cut, 3 bytes"), std::string::npos)
        << log.Text();
}

TEST_F(StarCatalogue, StartUpConvertsADeliveredListOnce)
{
    const std::string folder = m_Dir.Path() + "/";
    const char* saved = g_DirTable[DIR_CONFIG];
    g_DirTable[DIR_CONFIG] = folder.c_str();
    m_Dir.Write(STAR_TEXT_FILE, Row("* alf Ori", "88.79 7.41", "0.42", "M1") + Row("* bet Ori", "78.63 -8.20", "0.13"));
    EXPECT_TRUE(EnsureStarCatalogue());
    EXPECT_FALSE(m_Dir.Has(STAR_TEXT_FILE));
    EXPECT_FALSE(EnsureStarCatalogue()) << "nothing left to convert";
    LoadStarCatalogue();
    g_DirTable[DIR_CONFIG] = saved;
    ASSERT_EQ(GetStarCount(), 2);
    EXPECT_STREQ(GetStar(0)->name, "* alf Ori Betelgeuse");
    EXPECT_EQ(GetStar(0)->spectral, 'M');
}

TEST_F(StarCatalogue, FindStarTakesTheBrightestOfADesignation)
{
    std::vector<TStarRecord> stars(4);
    const struct
    {
        const char* name;
        float mag;
    } rows[] = {{"* alf Cen B", 1.33f}, {"* alf Cen A", -0.01f}, {"* alf Cen", 999.5f}, {"* bet Cen", 0.61f}};
    for (int i = 0; i < 4; i++)
    {
        std::strcpy(stars[i].name, rows[i].name);
        stars[i].constellation = (uint8_t)ConstellationInName(stars[i].name);
        stars[i].designation = (uint8_t)DesignationInName(stars[i].name);
        stars[i].magnitude = rows[i].mag;
    }
    SetStarCatalogue(stars);
    const int cen = ConstellationInName("Cen");
    EXPECT_EQ(FindStar(cen, FindDesignation("alf")), 2) << "removed stars count with their true magnitude -0.5";
    EXPECT_EQ(FindStar(cen, FindDesignation("bet")), 3);
    EXPECT_EQ(FindStar(cen, FindDesignation("gam")), -1);
    // The Centaurus figure starts alf bet: its first line joins stars 2 and 3, both marked.
    const TConstellation* figure = GetConstellation(cen);
    EXPECT_STREQ(figure->name, "Centaurus");
    EXPECT_EQ(figure->sequence[0], 2);
    EXPECT_EQ(figure->sequence[1], 3);
    EXPECT_EQ(figure->labelSlot, 0);
    EXPECT_TRUE(GetStar(2)->IsFigureStar());
    EXPECT_FALSE(GetStar(0)->IsFigureStar());
}

TEST_F(StarCatalogue, CoincidentStarsBeyondAnyBrightnessStillGiveARecordTheReaderKeeps)
{
    // Two unrelated stars in one place, one with an absurd magnitude: their combined light
    // overflows, and the brighter one stands for both instead of a record that is not finite.
    m_Dir.Write("list.tsv", kHeader + Row("HD 1", "50.00 20.00", "-1e30") + Row("HD 2", "50.05 20.05", "1.0"));
    ASSERT_TRUE(Convert());
    const std::string bytes = m_Dir.Read("stars.bin");
    std::vector<TStarRecord> stars;
    TStarReadReport report;
    DecodeStarCatalogue(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &stars, &report);
    EXPECT_EQ(report.dropped, 0);
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_EQ(stars[0].magnitude, -1e30f);
}
