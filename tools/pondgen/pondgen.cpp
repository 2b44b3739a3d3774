// pondgen - writes the user scenario "Pond" that the scenario browser's tests copy into an
// output folder: a flat meadow with a mown strip and a pond, under the names a scenario
// archive carries.
//
// tests/data/scenario/Pond/:
//   Pond.ive               the ground (600 x 600 m at height 30), the strip and the pond
//   Pond_SCN.tga           the 128 x 128 thumbnail
//   SCN_Pond.txt           the scenario: thumbnail, runway, one start row, the ground feature
//   FeatureClass_Pond.txt  the feature class of the ground
//   Pond_NAV.txt           the navigation plan (home only)
// The same source writes the same bytes:
//   tools/pondgen/build.sh && tools/pondgen/pondgen <repository root>
#include <cstdio>
#include <fstream>
#include <string>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Image>
#include <osgDB/WriteFile>

namespace
{
const float HALF = 300.0f, Z = 30.0f;

// A flat quad of one colour, slightly above the ground by `lift` so it draws over it.
void Quad(osg::Vec3Array* v, osg::Vec4Array* c, float x0, float y0, float x1, float y1, float lift,
          const osg::Vec4& colour)
{
    const osg::Vec3 p[4] = {{x0, y0, Z + lift}, {x1, y0, Z + lift}, {x1, y1, Z + lift}, {x0, y1, Z + lift}};
    for (int i : {0, 1, 2, 0, 2, 3})
    {
        v->push_back(p[i]);
        c->push_back(colour);
    }
}

osg::Node* MakeGround()
{
    osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec4Array> c = new osg::Vec4Array;
    Quad(v.get(), c.get(), -HALF, -HALF, HALF, HALF, 0.0f, {0.33f, 0.55f, 0.22f, 1});       // meadow
    Quad(v.get(), c.get(), -12, -110, 12, 110, 0.05f, {0.55f, 0.72f, 0.40f, 1});            // strip
    Quad(v.get(), c.get(), 60, 40, 160, 120, 0.05f, {0.20f, 0.40f, 0.65f, 1});              // pond
    osg::ref_ptr<osg::Geometry> g = new osg::Geometry;
    g->setVertexArray(v.get());
    g->setColorArray(c.get(), osg::Array::BIND_PER_VERTEX);
    osg::ref_ptr<osg::Vec3Array> n = new osg::Vec3Array;
    n->push_back({0, 0, 1});
    g->setNormalArray(n.get(), osg::Array::BIND_OVERALL);
    g->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, (GLsizei)v->size()));
    osg::Geode* geode = new osg::Geode;
    geode->setName("Pond");
    geode->addDrawable(g.get());
    return geode;
}

// The thumbnail: the same picture seen from above.
osg::Image* MakeThumbnail()
{
    const int s = 128;
    osg::Image* image = new osg::Image;
    image->allocateImage(s, s, 1, GL_RGB, GL_UNSIGNED_BYTE);
    for (int y = 0; y < s; y++)
        for (int x = 0; x < s; x++)
        {
            const float wx = (x + 0.5f) / s * 2 * HALF - HALF, wy = (y + 0.5f) / s * 2 * HALF - HALF;
            unsigned char* p = image->data(x, y);
            float r = 0.33f, g = 0.55f, b = 0.22f;
            if (wx > -12 && wx < 12 && wy > -110 && wy < 110)
                r = 0.55f, g = 0.72f, b = 0.40f;
            if (wx > 60 && wx < 160 && wy > 40 && wy < 120)
                r = 0.20f, g = 0.40f, b = 0.65f;
            p[0] = (unsigned char)(r * 255), p[1] = (unsigned char)(g * 255), p[2] = (unsigned char)(b * 255);
        }
    return image;
}

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: pondgen <repository root>\n");
        return 1;
    }
    const std::string out = std::string(argv[1]) + "/tests/data/scenario/Pond/";
    osg::ref_ptr<osg::Node> ground = MakeGround();
    osg::ref_ptr<osg::Image> thumb = MakeThumbnail();
    if (!osgDB::writeNodeFile(*ground, out + "Pond.ive") || !osgDB::writeImageFile(*thumb, out + "Pond_SCN.tga"))
    {
        std::fprintf(stderr, "pondgen: cannot write into %s\n", out.c_str());
        return 1;
    }
    std::string scenario =
        ".SCENARIO\r\n{\r\n  .SN 901\r\n  .NAME_IDS \"Pond\"\r\n  .DESCRIPTION_IDS \"\"\r\n"
        "  .THUMBNAIL_IMG_FILE \"Pond_SCN.tga\"\r\n  .LATTITUDE_ORIGIN \"N 48 0 0.00\"\r\n"
        "  .LONGITUDE_ORIGIN \"E 11 0 0.00\"\r\n  .ELEVATION_MIN 0\r\n  .ELEVATION_MAX 60\r\n"
        "  .ELEVATION_SIZE 0\r\n  .ELEVATION_FILE \"\"\r\n  .RUNWAY_POSITION 0 0 30\r\n"
        "  .RUNWAY_ORIENTATION 0 0 0\r\n  .THERMAL_AVAILABLE 1\r\n  .SUN_AZIMUTH 160\r\n  .SKYDOME_TYPE 0\r\n"
        "  .WRAP_DISTANCE 2000\r\n  .FAR_PLANE 8000\r\n  .INTRO_SOUND \"\"\r\n  .INTRO_SOUND_VOLUME 1\r\n"
        "  .GAME_PREDEF_POS 0\r\n  .PATH3D_TIME 8\r\n  .PATH3D_INITIAL_FOV 40\r\n  .PATH3D_FINAL_FOV 21\r\n";
    const char* const links[10] = {"01", "12", "23", "34", "45", "56", "67", "78", "89", "9A"};
    for (int i = 0; i < 10; i++)
    {
        char wp[200];
        std::snprintf(wp, sizeof wp, "  .PATH3D_WP%d_POS %s\r\n  .PATH3D_WP%d_HPR %s\r\n  .PATH3D_%s \"\"\r\n", i,
                      i == 0 ? "-150 -300 90" : i == 1 ? "14 -62 31.7" : "0 0 0", i,
                      i == 0 ? "20 -8 0" : i == 1 ? "-153 -3 0" : "0 0 0", links[i]);
        scenario += wp;
    }
    scenario +=
        "}\r\n\r\n.MODEL_INITIAL_POS\r\n{\r\n  .RWY_MODEL_POS 0 -90 -1000\r\n  .PAD_MODEL_POS 20 -40 -1000\r\n"
        "  .PDS_MODEL_POS 14 -66 -1000\r\n  .RWY_CAM_POS 14 -62 -1001.7\r\n  .PAD_CAM_POS 14 -62 -1001.7\r\n"
        "  .PDS_CAM_POS 14 -62 -1001.7\r\n  .RWY_MODEL_H 0\r\n  .PAD_MODEL_H 0\r\n  .PDS_MODEL_H 0\r\n"
        "  .RWY_WINDSOCK_POS -20 -40 -1000\r\n  .PAD_WINDSOCK_POS -20 -40 -1000\r\n"
        "  .PDS_WINDSOCK_POS -20 -40 -1000\r\n}\r\n\r\n"
        ".FEATURE_INST\r\n{\r\n  .FEATURE_CLASS Pond_Ground\r\n  .POSITION 0 0 0\r\n  .ORIENTATION 0 0 0\r\n"
        "  .POSZ_REL_TO_GND 0\r\n  .GROUP_ID 0\r\n}\r\n";
    Write(out + "SCN_Pond.txt", scenario);
    Write(out + "FeatureClass_Pond.txt",
          "// Feature classes of Pond (written by tools/pondgen).\r\n.FEATURE_CLASS Pond_Ground\r\n{\r\n"
          "  .3DFILE \"Pond.ive\"\r\n  .TYPE TERRAIN\r\n  .SCALE 1\r\n  .NO_COLLISION 0\r\n}\r\n");
    Write(out + "Pond_NAV.txt", ".NAV\r\n{\r\n  .WAYPOINT_HOME_DESCRIPTION \"Strip\"\r\n}\r\n");
    return 0;
}
