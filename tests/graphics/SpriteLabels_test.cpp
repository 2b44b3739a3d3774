// The labelled icon tiles of the shipped sprite sheets: a label too long for its tile is written
// on more lines, never cut at the tile's sides ("ERTIFICAT" for "CERTIFICATE"). A cut label's
// letters run into the edge columns of the tile's label box; a whole one leaves them bare.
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

TEST(SpriteLabels, LongLabelsAreWholeInsideTheirTiles)
{
    for (const char* name : {"APP_CERTIFICATE", "INS_HOURGLASS", "MF_MULTIROTOR", "MF_TRICYCLE", "DWP_PROP_BROKEN"})
    {
        SCOPED_TRACE(name);
        TTile t;
        ASSERT_TRUE(FindTile(name, &t));
        osg::ref_ptr<osg::Image> sheet = osgDB::readImageFile(std::string(KORVANE_DATA_DIR) + t.sheet);
        ASSERT_TRUE(sheet.valid()) << t.sheet;
        // White label ink (the tiles' own colours and their sheen are darker in some channel).
        const auto ink = [&](int x, int y) {
            const unsigned char* p = sheet->data(x, sheet->t() - 1 - y);
            return std::min({p[0], p[1], p[2]}) > 170;
        };
        // The label box is the tile less 3 pixels at each side and 2 at the top and bottom.
        int inkInside = 0, inkAtSides = 0;
        for (int y = t.y + 2; y < t.y + t.h - 2; ++y)
        {
            for (int x = t.x + 3; x < t.x + t.w - 3; ++x)
                inkInside += ink(x, y);
            inkAtSides += ink(t.x + 3, y) + ink(t.x + t.w - 4, y);
        }
        EXPECT_GT(inkInside, 20) << "a label is written";
        EXPECT_EQ(inkAtSides, 0) << "the label reaches the sides of its box";
    }
}
}  // namespace
