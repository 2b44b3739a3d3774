// dbgsgen - writes the terrain generator's content, all procedural:
//
//   tools/dbgsgen/Detail.tg_                  the grey detail texture (128 x 128, 24-bit TGA)
//                                             that every generated terrain repeats 100 times per
//                                             tile; the build copies it beside meshpack
//   tests/data/terraingen/site/FieldSite.jpg  a 1500 x 1000 aerial photo of a made-up field
//                                             site: fields, a mown strip, hedges of trees and
//                                             two white crosses at known pixels
//   tests/data/terraingen/site/DBGS_FieldSite.jpg.txt
//                                             its session: name, the crosses' coordinates,
//                                             the start markers on the strip
//
// The elevation tile N45E006.hgt of the site is written by the tests from the relief in
// README.md, so no large file is committed. The same source writes the same bytes:
//   tools/dbgsgen/build.sh && tools/dbgsgen/dbgsgen <repository root>
#include <osg/Image>
#include <osgDB/Options>
#include <osgDB/WriteFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace
{
const int W = 1500, H = 1000;        // photo pixels, 1 m each
const double LAT0 = 45.5, LON0 = 6.5;  // the photo's centre
// The crosses the corner markers sit on (pixels, from the top-left corner).
const int CROSS1_X = 375, CROSS1_Y = 250, CROSS2_X = 1125, CROSS2_Y = 750;

// A small deterministic generator (the output must not change from one run to the next).
uint32_t g_Seed = 12345;
double Rand01()
{
    g_Seed = g_Seed * 1664525u + 1013904223u;
    return (g_Seed >> 8) / 16777216.0;
}

// The program's own degrees per metre (core MathUtil), so the typed corners give 1 m a pixel.
void DegreesPerMeter(double lat, double* dlat, double* dlon)
{
    const double R = 6367449.0;
    *dlat = std::atan2(1.0, R) * 57.29577951308232;
    *dlon = std::atan2(1.0, std::cos(lat * 0.017453292519943295) * R) * 57.29577951308232;
}

std::string Dms(double deg, char pos, char neg)
{
    const char letter = deg >= 0 ? pos : neg;
    deg = std::fabs(deg);
    const int d = (int)deg;
    const int m = (int)((deg - d) * 60);
    const double s = (deg - d - m / 60.0) * 3600;
    char text[40];
    std::snprintf(text, sizeof text, "%c %d %02d %05.2f", letter, d, m, s);
    std::string out = text;
    for (char& c : out)
        if (c == '.')
            c = ',';
    return out;
}

void Put(osg::Image* img, int x, int y, int r, int g, int b)
{
    if (x < 0 || y < 0 || x >= W || y >= H)
        return;
    unsigned char* p = img->data(x, H - 1 - y);   // stored bottom row first
    p[0] = (unsigned char)std::max(0, std::min(255, r));
    p[1] = (unsigned char)std::max(0, std::min(255, g));
    p[2] = (unsigned char)std::max(0, std::min(255, b));
}

void WritePhoto(const std::string& path)
{
    osg::ref_ptr<osg::Image> img = new osg::Image();
    img->allocateImage(W, H, 1, GL_RGB, GL_UNSIGNED_BYTE);
    // Fields: a patchwork of 6 x 4 plots, each a crop colour with rows.
    const int crops[6][3] = {{118, 140, 62}, {176, 160, 92}, {92, 122, 52}, {150, 128, 84}, {132, 150, 70}, {196, 180, 110}};
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
        {
            const int fx = x / 250, fy = y / 250;
            const int* c = crops[(fx * 7 + fy * 3) % 6];
            const int rows = ((fx + fy) % 2 ? x : y) % 12 < 3 ? -14 : 0;
            // Coarse, smooth variation (a patch of 25 m): grain at the pixel would only make
            // the committed picture large.
            const int noise = (int)(10 * std::sin(x * 0.05 + fy) * std::cos(y * 0.04 + fx));
            Put(img.get(), x, y, c[0] + rows + noise, c[1] + rows + noise, c[2] + rows + noise);
        }
    // The mown strip: 580 x 30 m of light grass running east-west south of the centre.
    for (int y = 565; y < 595; y++)
        for (int x = 400; x < 980; x++)
        {
            const int stripe = (x / 30) % 2 ? 12 : 0;
            Put(img.get(), x, y, 150 + stripe, 196 + stripe, 110 + stripe);
        }
    // Hedges of trees along three field edges: dark green round crowns.
    for (int i = 0; i < 60; i++)
    {
        const int cx = 250 + i * 16, cy = 500 + (int)(Rand01() * 8);
        const int cx2 = 1000 + (int)(Rand01() * 8), cy2 = 40 + i * 15;
        const int crowns[2][2] = {{cx, cy}, {cx2, cy2}};
        for (const auto& c : crowns)
            for (int dy = -7; dy <= 7; dy++)
                for (int dx = -7; dx <= 7; dx++)
                    if (dx * dx + dy * dy <= 49)
                        Put(img.get(), c[0] + dx, c[1] + dy, 34 - dy, 70 - dy, 30);
    }
    // The two crosses the corner markers are placed on: white, 41 pixels across, 5 wide.
    const int crosses[2][2] = {{CROSS1_X, CROSS1_Y}, {CROSS2_X, CROSS2_Y}};
    for (const auto& c : crosses)
        for (int d = -20; d <= 20; d++)
            for (int w = -2; w <= 2; w++)
            {
                Put(img.get(), c[0] + d, c[1] + w, 250, 250, 250);
                Put(img.get(), c[0] + w, c[1] + d, 250, 250, 250);
            }
    osg::ref_ptr<osgDB::Options> options = new osgDB::Options("JPEG_QUALITY 70");
    if (!osgDB::writeImageFile(*img, path, options.get()))
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

void WriteDetail(const std::string& path)
{
    const int n = 128;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, n, 0, n, 0, 24, 0};
    std::fwrite(header, 1, 18, f);
    for (int i = 0; i < n * n; i++)
    {
        // Mid grey with a fine grain: the detail texture modulates the photo, so it stays near
        // the middle to change the photo's brightness only slightly.
        const unsigned char g = (unsigned char)(200 + (int)(Rand01() * 40) - 20);
        const unsigned char px[3] = {g, g, g};
        std::fwrite(px, 1, 3, f);
    }
    std::fclose(f);
}

void WriteSession(const std::string& path)
{
    double dlat, dlon;
    DegreesPerMeter(LAT0, &dlat, &dlon);
    auto lat = [&](int py) { return LAT0 + (H / 2 - py) * dlat; };
    auto lon = [&](int px) { return LON0 + (px - W / 2) * dlon; };
    auto norm = [](int p, int half) { return (double)(p - half) / W; };
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    auto line = [&](const std::string& text) { std::fprintf(f, "%s\r\n", text.c_str()); };
    char buf[200];
    line(".SCENARIO_NAME  \"Field1\"");
    line(".SUN_AZIMUTH  \"200\"");
    line(".GEO_REFERENCE  0");
    line(".IMAGE_WIDTH  \"\"");
    line(".LLB_C1_LAT  \"" + Dms(lat(CROSS1_Y), 'N', 'S') + "\"");
    line(".LLB_C1_LONG  \"" + Dms(lon(CROSS1_X), 'E', 'W') + "\"");
    line(".LLB_C2_LAT  \"" + Dms(lat(CROSS2_Y), 'N', 'S') + "\"");
    line(".LLB_C2_LONG  \"" + Dms(lon(CROSS2_X), 'E', 'W') + "\"");
    const int markers[5][2] = {{CROSS1_X, CROSS1_Y}, {CROSS2_X, CROSS2_Y}, {600, 580}, {750, 580}, {900, 580}};
    const char* names[5] = {"C1", "C2", "P1", "P2", "P3"};
    for (int i = 0; i < 5; i++)
    {
        std::snprintf(buf, sizeof buf, ".%s_NORM_X  %f", names[i], norm(markers[i][0], W / 2));
        line(buf);
        std::snprintf(buf, sizeof buf, ".%s_NORM_Y  %f", names[i], norm(markers[i][1], H / 2));
        line(buf);
    }
    line(".P1_HEADING  \"90\"");
    line(".P2_HEADING  \"90\"");
    line(".P3_HEADING  \"270\"");
    line(".ELEV_MAP_MAX  0.000000");
    line(".ELEV_SCALE_PERM  \"1\"");
    line(".ELEV_MIN  \"0\"");
    line(".ADVANCED_PARAMS  0");
    line(".TEXTURE_SIZE  \"256\"");
    line(".CELLS_PER_TEXTURE  0");
    line(".REDUCTION_FACTOR  0.000000");
    std::fclose(f);
}
}  // namespace

int main(int argc, char** argv)
{
    const std::string root = argc > 1 ? argv[1] : ".";
    WriteDetail(root + "/tools/dbgsgen/Detail.tg_");
    WritePhoto(root + "/tests/data/terraingen/site/FieldSite.jpg");
    WriteSession(root + "/tests/data/terraingen/site/DBGS_FieldSite.jpg.txt");
    return 0;
}
