// plugingen - draws the test plug-in's menu: four pictures of one layout (the items off, on, off
// under the pointer, on under the pointer) and the plugin.txt that names them and places each
// item's rectangle. The plug-in view shows the "off" picture and, per item, the part of the
// picture for the item's state. Four items in a 2 x 2 grid of 110 x 44 tiles with a caption
// strip above them: "Lines", "Labels" (check boxes), "Hello" (a command) and "Pattern" (a check
// box). Flat tiles with their name in DejaVu Sans Bold: grey when off, green when on, lighter
// under the pointer. RLE TGA files; the output is committed to tests/plugin/fixture/menu.
//
// Build and run (not part of the program's build):
//   cmake -S tools/plugingen -B /tmp/plugingen && cmake --build /tmp/plugingen &&
//   /tmp/plugingen/plugingen tests/plugin/fixture/menu
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <string>

#include "../fontgen/FtText.h"

namespace
{
const int kW = 240, kH = 128;          // the picture
const int kTileW = 110, kTileH = 44;   // one item
const int kTop = 30;                   // the caption strip above the tiles
const char* const kNames[4] = {"Lines", "Labels", "Hello", "Pattern"};
const char* const kTypes[4] = {"CHECKBOX", "CHECKBOX", "COMMAND", "CHECKBOX"};

int TileX(int i) { return 6 + (i % 2) * (kTileW + 12); }
int TileY(int i) { return kTop + (i / 2) * (kTileH + 8); }

void Fill(TCanvas& c, int x0, int y0, int w, int h, uint8_t r, uint8_t g, uint8_t b, int a)
{
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            c.Blend(x, y, r, g, b, a);
}



// on: the items' "on" colour; hover: lighter, as under the pointer.
TCanvas Draw(FT_Face face, bool on, bool hover)
{
    TCanvas c(kW, kH);
    Fill(c, 0, 0, kW, kH, 24, 28, 36, 230);
    DrawText(c, face, 16, "TEST PLUG-IN", 8, 21, 230, 230, 230);
    for (int i = 0; i < 4; ++i)
    {
        const int lift = hover ? 50 : 0;
        const uint8_t r = uint8_t((on ? 30 : 90) + lift), g = uint8_t((on ? 150 : 90) + lift),
                      b = uint8_t((on ? 60 : 96) + lift);
        Fill(c, TileX(i), TileY(i), kTileW, kTileH, r, g, b, 255);
        Fill(c, TileX(i), TileY(i), kTileW, 2, 255, 255, 255, 90);
        const int tw = TextWidth(face, 15, kNames[i]);
        DrawText(c, face, 15, kNames[i], TileX(i) + (kTileW - tw) / 2, TileY(i) + 28, 255, 255, 255);
    }
    return c;
}
}  // namespace

int main(int argc, char** argv)
{
    const std::string out = argc > 1 ? argv[1] : ".";
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0, &face))
    {
        std::fprintf(stderr, "DejaVu Sans Bold not found\n");
        return 1;
    }
    const struct
    {
        const char* file;
        bool on, hover;
    } pictures[] = {{"MenuOn.tga", true, false},
                    {"MenuOff.tga", false, false},
                    {"MenuOnHover.tga", true, true},
                    {"MenuOffHover.tga", false, true}};
    for (const auto& p : pictures)
        if (!WriteTgaRle((out + "/" + p.file).c_str(), Draw(face, p.on, p.hover)))
        {
            std::fprintf(stderr, "cannot write %s\n", p.file);
            return 1;
        }
    FILE* f = std::fopen((out + "/plugin.txt").c_str(), "wb");
    if (!f)
        return 1;
    std::fprintf(f, ".PLUGIN TestPlugin\r\n{\r\n");
    std::fprintf(f, "  .NAME \"Test plug-in\"\r\n  .HELP_EN \"The test plug-in's menu.\\nClick an item.\"\r\n");
    std::fprintf(f, "  .HELP_ES \"\"\r\n  .OSD_VIDEO_BUFFER_SIZE 512x512\r\n");
    std::fprintf(f, "  .IMAGE_ON \"MenuOn.tga\"\r\n  .IMAGE_OFF \"MenuOff.tga\"\r\n");
    std::fprintf(f, "  .IMAGE_ON_MOUSE_HOVER \"MenuOnHover.tga\"\r\n  .IMAGE_OFF_MOUSE_HOVER \"MenuOffHover.tga\"\r\n");
    for (int i = 0; i < 16; ++i)
    {
        const bool used = i < 4;
        std::fprintf(f, "  .MENU_ITEM_%02d_NAME \"%s\"\r\n", i, used ? kNames[i] : "");
        std::fprintf(f, "  .MENU_ITEM_%02d_TYPE %s\r\n", i, used ? kTypes[i] : "...MENU ITEM NOT USED...");
        std::fprintf(f, "  .MENU_ITEM_%02d_HAS_SEPARATOR 0\r\n", i);
        std::fprintf(f, "  .MENU_ITEM_%02d_MOUSE_RECT_XY %d %d\r\n", i, used ? TileX(i) : 0, used ? TileY(i) : 0);
        std::fprintf(f, "  .MENU_ITEM_%02d_MOUSE_RECT_DXDY %d %d\r\n", i, used ? kTileW : 0, used ? kTileH : 0);
        std::fprintf(f, "  .MENU_ITEM_%02d_HIDE_MENU_ITEM 0\r\n", i);
    }
    std::fprintf(f, "}\r\n");
    std::fclose(f);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return 0;
}
