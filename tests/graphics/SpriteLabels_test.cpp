// The labelled icon tiles of the shipped sprite sheets: a label too long for its tile is written
// on more lines or in smaller type, never cut at the tile's sides ("ERTIFICAT" for
// "CERTIFICATE"), and broken inside a word only where the word reads.
#include <gtest/gtest.h>

#include <osg/Image>
#include <osgDB/ReadFile>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
struct TTile
{
    std::string sheet;
    int x = 0, y = 0, w = 0, h = 0;
};

// The sheet and rectangle of a sprite in the shipped list; false when it is not there.
bool FindTile(const std::string& name, TTile* pTile)
{
    std::ifstream in(std::string(KORVANE_DATA_DIR) + "SpriteList.txt");
    std::string line, sheet;
    bool inSprite = false;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string tag, value;
        words >> tag;
        if (tag == ".TEXTURE_FILE" && words >> value)
            sheet = value.substr(1, value.size() - 2);
        else if (tag == ".SPRITE" && words >> value)
            inSprite = value == name;
        else if (inSprite && tag == ".XY")
            words >> pTile->x >> pTile->y;
        else if (inSprite && tag == ".DXDY")
        {
            words >> pTile->w >> pTile->h;
            pTile->sheet = sheet;
            return true;
        }
    }
    return false;
}

// White label ink of a tile's sheet (the tiles' own colours and their sheen are darker in some
// channel).
class CTileInk
{
public:
    explicit CTileInk(const TTile& t) : m_Sheet(osgDB::readImageFile(std::string(KORVANE_DATA_DIR) + t.sheet)) {}
    bool Valid() const { return m_Sheet.valid(); }
    bool operator()(int x, int y) const
    {
        const unsigned char* p = m_Sheet->data(x, m_Sheet->t() - 1 - y);
        return std::min({p[0], p[1], p[2]}) > 170;
    }

private:
    osg::ref_ptr<osg::Image> m_Sheet;
};

TEST(SpriteLabels, LongLabelsAreWholeInsideTheirTiles)
{
    for (const char* name : {"APP_CERTIFICATE", "INS_HOURGLASS", "MF_MULTIROTOR", "MF_TRICYCLE", "DWP_PROP_BROKEN",
                             "DWP_RESTR_PERSONS_DISTANCE", "MF_INTERMEDIATE", "FREE_LOOK_AT_MODEL_H",
                             "FREE_LOOK_AT_MODEL_P", "MF_ENGINE_2STROKE", "B_WIND_STRONG", "MF_NO_WHEELS"})
    {
        SCOPED_TRACE(name);
        TTile t;
        ASSERT_TRUE(FindTile(name, &t));
        const CTileInk ink(t);
        ASSERT_TRUE(ink.Valid()) << t.sheet;
        // The label box is the tile less 3 pixels at each side (a tile of 32 pixels: 1) and 2 at
        // the top and bottom; a label is laid out a pixel narrower at each side, so a cut one's
        // letters run into the edge columns of its box, a whole one leaves them bare.
        const int inset = t.w <= 32 ? 1 : 3;
        int inkInside = 0, inkAtSides = 0;
        for (int y = t.y + 2; y < t.y + t.h - 2; ++y)
        {
            for (int x = t.x + inset; x < t.x + t.w - inset; ++x)
                inkInside += ink(x, y);
            inkAtSides += ink(t.x + inset, y) + ink(t.x + t.w - inset - 1, y);
        }
        EXPECT_GT(inkInside, 20) << "a label is written";
        EXPECT_EQ(inkAtSides, 0) << "the label reaches the sides of its box";
    }
}

// A label is broken inside a word only where nothing else fits, and then where the word reads:
// "2-STROKE" on two lines, never "EN / GINE / 2ST / ROKE"; the size in a sprite's name is not
// written ("FS i6S", not "FS i6S / 64").
TEST(SpriteLabels, ALabelIsWrittenOnTheLinesAPersonWouldWrite)
{
    const struct
    {
        const char* name;
        int lines;
    } cases[] = {{"MF_ENGINE_2STROKE", 2}, {"MF_ENGINE_4STROKE", 2}, {"B_STARTER", 2}, {"INS_DISARMED", 2},
                 {"TX_FS_i6S_64", 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TTile t;
        ASSERT_TRUE(FindTile(c.name, &t));
        const CTileInk ink(t);
        ASSERT_TRUE(ink.Valid()) << t.sheet;
        // Lines of text are bands of rows with ink, apart by rows without.
        int lines = 0;
        bool inLine = false;
        for (int y = t.y + 2; y < t.y + t.h - 2; ++y)
        {
            bool any = false;
            for (int x = t.x + 3; x < t.x + t.w - 3 && !any; ++x)
                any = ink(x, y);
            lines += any && !inLine;
            inLine = any;
        }
        EXPECT_EQ(lines, c.lines);
    }
}
// The warning panel's value lamps carry their word in the upper half of the face: the fly
// screen writes the value ("120 m", "0.5 kg") on a plate across the lower half.
TEST(SpriteLabels, TheValueLampsLeaveTheLowerHalfOfTheirFaceForTheValue)
{
    for (const char* name :
         {"DWP_RESTR_ALTITUDE", "DWP_RESTR_DISTANCE", "DWP_PAYLOAD_EXTRA", "DWP_EMPTY_FRAME", "DWP_SAT_GPS"})
    {
        SCOPED_TRACE(name);
        TTile t;
        ASSERT_TRUE(FindTile(name, &t));
        const CTileInk ink(t);
        ASSERT_TRUE(ink.Valid()) << t.sheet;
        int upper = 0, lower = 0;
        for (int y = t.y; y < t.y + t.h; ++y)
            for (int x = t.x; x < t.x + t.w; ++x)
                (y < t.y + t.h / 2 ? upper : lower) += ink(x, y);
        EXPECT_GT(upper, 20) << "the word is written";
        EXPECT_EQ(lower, 0);
    }
}
}  // namespace
