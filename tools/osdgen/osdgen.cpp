// osdgen - the on-screen-display plug-in's content: its character font and its configuration
// image "KORVANE_VELTRIX27G.OSD".
//
//   tools/osdgen/build.sh && tools/osdgen/osdgen osdplugin
// writes osdplugin/OSD_FontTable.inc (the font, compiled into the plug-in) and
// osdplugin/KORVANE_VELTRIX27G.OSD (installed beside the plug-in). Both are committed.
//
// The font: 256 glyphs of 6 x 8 pixels, a column byte each with bit 0 at the top. Codes 32..126
// are a 5 x 7 text font drawn below as pictures ('#' set); the display's symbols are drawn
// from rules (lines, bars, ticks) or pictures, in the code groups the plug-in's renderers use.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
uint8_t g_Font[256][6];

// Rows separated by '/', '#' a set pixel; column k of the picture is glyph column k.
void Picture(int code, const char* rows, int shift = 0)
{
    int row = 0, col = 0;
    for (const char* p = rows; *p; p++)
    {
        if (*p == '/')
        {
            row++, col = 0;
            continue;
        }
        if (*p == '#' && col + shift < 6 && row < 8)
            g_Font[code][col + shift] |= (uint8_t)(1u << row);
        col++;
    }
}

void Columns(int code, std::initializer_list<int> cols)
{
    int k = 0;
    for (int c : cols)
        g_Font[code][k++] = (uint8_t)c;
}

const char* const kText[95] = {
    "",                                                      // 32 blank
    "..#../..#../..#../..#../..#../...../..#..",             // !
    ".#.#./.#.#./...../...../...../...../.....",             // "
    ".#.#./.#.#./#####/.#.#./#####/.#.#./.#.#.",             // #
    "..#../.####/#.#../.###./..#.#/####./..#..",             // $
    "##.../##..#/...#./..#../.#.../#..##/...##",             // %
    ".##../#..#./#.#../.#.../#.#.#/#..#./.##.#",             // &
    "..#../..#../.#.../...../...../...../.....",             // '
    "...#./..#../.#.../.#.../.#.../..#../...#.",             // (
    ".#.../..#../...#./...#./...#./..#../.#...",             // )
    "...../..#../#.#.#/.###./#.#.#/..#../.....",             // *
    "...../..#../..#../#####/..#../..#../.....",             // +
    "...../...../...../...../...../.##../..#../.#...",       // ,
    "...../...../...../#####/...../...../.....",             // -
    "...../...../...../...../...../.##../.##..",             // .
    "...../....#/...#./..#../.#.../#..../.....",             // /
    ".###./#...#/#..##/#.#.#/##..#/#...#/.###.",             // 0 (slashed)
    "..#../.##../..#../..#../..#../..#../.###.",             // 1
    ".###./#...#/....#/...#./..#../.#.../#####",             // 2
    "#####/...#./..#../...#./....#/#...#/.###.",             // 3
    "...#./..##./.#.#./#..#./#####/...#./...#.",             // 4
    "#####/#..../####./....#/....#/#...#/.###.",             // 5
    "..##./.#.../#..../####./#...#/#...#/.###.",             // 6
    "#####/....#/...#./..#../.#.../.#.../.#...",             // 7
    ".###./#...#/#...#/.###./#...#/#...#/.###.",             // 8
    ".###./#...#/#...#/.####/....#/...#./.##..",             // 9
    "...../.##../.##../...../.##../.##../.....",             // :
    "...../...../.##../.##../...../.##../..#../.#...",       // ;
    "...#./..#../.#.../#..../.#.../..#../...#.",             // <
    "...../...../#####/...../#####/...../.....",             // =
    ".#.../..#../...#./....#/...#./..#../.#...",             // >
    ".###./#...#/....#/...#./..#../...../..#..",             // ?
    ".###./#...#/....#/.##.#/#.#.#/#.#.#/.###.",             // @
    ".###./#...#/#...#/#...#/#####/#...#/#...#",             // A
    "####./#...#/#...#/####./#...#/#...#/####.",             // B
    ".###./#...#/#..../#..../#..../#...#/.###.",             // C
    "###../#..#./#...#/#...#/#...#/#..#./###..",             // D
    "#####/#..../#..../####./#..../#..../#####",             // E
    "#####/#..../#..../####./#..../#..../#....",             // F
    ".###./#...#/#..../#.###/#...#/#...#/.####",             // G
    "#...#/#...#/#...#/#####/#...#/#...#/#...#",             // H
    ".###./..#../..#../..#../..#../..#../.###.",             // I
    "..###/...#./...#./...#./...#./#..#./.##..",             // J
    "#...#/#..#./#.#../##.../#.#../#..#./#...#",             // K
    "#..../#..../#..../#..../#..../#..../#####",             // L
    "#...#/##.##/#.#.#/#.#.#/#...#/#...#/#...#",             // M
    "#...#/#...#/##..#/#.#.#/#..##/#...#/#...#",             // N
    ".###./#...#/#...#/#...#/#...#/#...#/.###.",             // O
    "####./#...#/#...#/####./#..../#..../#....",             // P
    ".###./#...#/#...#/#...#/#.#.#/#..#./.##.#",             // Q
    "####./#...#/#...#/####./#.#../#..#./#...#",             // R
    ".####/#..../#..../.###./....#/....#/####.",             // S
    "#####/..#../..#../..#../..#../..#../..#..",             // T
    "#...#/#...#/#...#/#...#/#...#/#...#/.###.",             // U
    "#...#/#...#/#...#/#...#/#...#/.#.#./..#..",             // V
    "#...#/#...#/#...#/#.#.#/#.#.#/#.#.#/.#.#.",             // W
    "#...#/#...#/.#.#./..#../.#.#./#...#/#...#",             // X
    "#...#/#...#/#...#/.#.#./..#../..#../..#..",             // Y
    "#####/....#/...#./..#../.#.../#..../#####",             // Z
    ".###./.#.../.#.../.#.../.#.../.#.../.###.",             // [
    "...../#..../.#.../..#../...#./....#/.....",             // backslash
    ".###./...#./...#./...#./...#./...#./.###.",             // ]
    "..#../.#.#./#...#/...../...../...../.....",             // ^
    "",                                                      // 95: the house, below
    ".#.../..#../...#./...../...../...../.....",             // `
    "...../...../.###./....#/.####/#...#/.####",             // a
    "#..../#..../#.##./##..#/#...#/#...#/####.",             // b
    "...../...../.###./#..../#..../#...#/.###.",             // c
    "....#/....#/.##.#/#..##/#...#/#...#/.####",             // d
    "...../...../.###./#...#/#####/#..../.###.",             // e
    "..##./.#..#/.#.../###../.#.../.#.../.#...",             // f
    "...../...../.####/#...#/#...#/.####/....#/.###.",       // g
    "#..../#..../#.##./##..#/#...#/#...#/#...#",             // h
    "..#../...../.##../..#../..#../..#../.###.",             // i
    "...#./...../..##./...#./...#./...#./#..#./.##..",       // j
    "#..../#..../#..#./#.#../##.../#.#../#..#.",             // k
    ".##../..#../..#../..#../..#../..#../.###.",             // l
    "...../...../##.#./#.#.#/#.#.#/#...#/#...#",             // m
    "...../...../#.##./##..#/#...#/#...#/#...#",             // n
    "...../...../.###./#...#/#...#/#...#/.###.",             // o
    "...../...../####./#...#/#...#/####./#..../#....",       // p
    "...../...../.####/#...#/#...#/.####/....#/....#",       // q
    "...../...../#.##./##..#/#..../#..../#....",             // r
    "...../...../.####/#..../.###./....#/####.",             // s
    ".#.../.#.../###../.#.../.#.../.#..#/..##.",             // t
    "...../...../#...#/#...#/#...#/#..##/.##.#",             // u
    "...../...../#...#/#...#/#...#/.#.#./..#..",             // v
    "...../...../#...#/#...#/#.#.#/#.#.#/.#.#.",             // w
    "...../...../#...#/.#.#./..#../.#.#./#...#",             // x
    "...../...../#...#/#...#/#...#/.####/....#/.###.",       // y
    "...../...../#####/...#./..#../.#.../#####",             // z
    "...#./..#../..#../.#.../..#../..#../...#.",             // {
    "..#../..#../..#../..#../..#../..#../..#..",             // |
    ".#.../..#../..#../...#./..#../..#../.#...",             // }
    "",                                                      // 126: the aircraft, below
};

void HorizontalLine(int code, int row, int from = 0, int to = 5)
{
    for (int k = from; k <= to; k++)
        g_Font[code][k] |= (uint8_t)(1u << row);
}

void VerticalLine(int code, int col, int fromRow = 0, int toRow = 7)
{
    for (int r = fromRow; r <= toRow; r++)
        g_Font[code][col] |= (uint8_t)(1u << r);
}

// A bar piece: rows 2..6 filled in columns from..to (0-based).
void Bar(int code, int from, int to)
{
    for (int k = from; k <= to; k++)
        g_Font[code][k] |= 0x7C;
}

void BuildSymbols()
{
    Columns(1, {6, 9, 9, 6, 0, 0});   // degree sign
    // Bars growing to the left (2..10, the right-hand cells full or partly filled) and to the
    // right (185..192); the last column of a full piece is the gap between bars.
    for (int code : {2, 3, 4, 5})
        Bar(code, 0, 4);
    for (int code : {6, 7, 8})
        Bar(code, 2, 4);
    Bar(9, 1, 4);
    Bar(10, 3, 4);
    for (int code : {185, 186, 187})
        Bar(code, 0, 4);
    for (int code : {189, 190, 191})
        Bar(code, 0, 2);
    Bar(188, 0, 1);
    Bar(192, 0, 3);
    // The satellite, two cells: a body with panels.
    Picture(11, "...../#...#/##.##/.###./.###./##.##/#...#");
    Picture(12, "...#./..#.#/.#.../#..../.#.../..#../.....");
    // The battery gauge: frame ends and fill, filling from the right-hand end.
    auto frame = [](int code, int from, int to) {
        for (int k = from; k <= to; k++)
            g_Font[code][k] |= 0x42;
    };
    frame(19, 1, 5), VerticalLine(19, 0, 1, 6);
    frame(16, 1, 5), VerticalLine(16, 0, 1, 6), Bar(16, 1, 5);
    frame(13, 0, 5);
    frame(14, 0, 5), Bar(14, 4, 5);
    frame(20, 0, 5), Bar(20, 2, 5);
    frame(17, 0, 5), Bar(17, 0, 5);
    for (int code : {15, 21, 18})
    {
        frame(code, 0, 3), VerticalLine(code, 4, 1, 6), VerticalLine(code, 5, 2, 5);
    }
    Bar(21, 2, 3);
    Bar(18, 0, 3);
    // The radio: mast (31), small and large waves left and right, the no-link symbol.
    Picture(31, "..#../.###./..#../..#../..#../..#../.###.");
    Picture(26, "...../...#./..#../..#../...#./...../.....");
    Picture(28, "...../.#.../..#../..#../.#.../...../.....");
    Picture(30, "....#/...#./..#../..#../...#./....#/.....");
    Picture(29, "#..../.#.../..#../..#../.#.../#..../.....");
    Picture(23, "...../....#/...#./...../...#./....#/.....");
    Picture(24, "#...#/.#.#./..#../.#.#./#.#.#/..#../.###.");
    Picture(25, "...../#..../.#.../...../.#.../#..../.....");
    Picture(22, "...../...../..#../.###./..#../...../.....");
    // The house and the aircraft, as the display defines them.
    Columns(95, {8, 124, 110, 78, 124, 8});
    Columns(126, {4, 36, 62, 36, 4, 0});
    // Arrows at 45-degree steps after the aircraft (126 points ahead): 127 ahead-right ... 133.
    Picture(127, "..###/....#/...#./..#../.#.../#..../.....");
    Picture(128, "...../..#../...#./#####/...#./..#../.....");
    Picture(129, "...../#..../.#.../..#../...#./....#/..###");
    Picture(130, "..#../..#../..#../..#../#.#.#/.###./..#..");
    Picture(131, "...../....#/...#./..#../.#.../#..../###..");
    Picture(132, "...../..#../.#.../#####/.#.../..#../.....");
    Picture(133, "###../#..../.#.../..#../...#./....#/.....");
    // The GPS receiver icon, three frames of its waves (two cells each).
    for (int f = 0; f < 3; f++)
    {
        Picture(134 + 2 * f, "...../...../.##../#..#./#..#./.##../..#../.###.");
        VerticalLine(135 + 2 * f, 0, 6 - 2 * f, 6);
        if (f >= 1)
            Picture(135 + 2 * f, "...../...../.#.../..#../.#.../.....");
        if (f >= 2)
            Picture(135 + 2 * f, ".#.../..#../...#./...#./..#../.#...");
    }
    // Frame corners and edges of the single-line instruments.
    HorizontalLine(140, 6, 0, 2), VerticalLine(140, 2, 6, 7);
    VerticalLine(141, 2);
    HorizontalLine(142, 0, 0, 2), VerticalLine(142, 2, 0, 0);
    HorizontalLine(143, 6, 2, 5), VerticalLine(143, 2, 6, 7);
    for (int row = 0; row < 8; row++)
        HorizontalLine(144 + row, row);   // the horizon line at eight heights
    for (int col = 0; col < 6; col++)
        VerticalLine(152 + col, col);     // a vertical line in each column
    HorizontalLine(158, 0, 0, 5), VerticalLine(158, 0);
    HorizontalLine(159, 0, 0, 5), VerticalLine(159, 5);
    HorizontalLine(160, 6, 0, 5), VerticalLine(160, 0, 6, 7);
    HorizontalLine(161, 7, 0, 5), VerticalLine(161, 0);
    HorizontalLine(162, 7, 0, 5), VerticalLine(162, 5);
    HorizontalLine(163, 6, 0, 5), VerticalLine(163, 5, 6, 7);
    HorizontalLine(164, 3, 0, 5), VerticalLine(164, 3);
    HorizontalLine(165, 6, 3, 5), VerticalLine(165, 3, 6, 7);
    VerticalLine(166, 3);
    HorizontalLine(167, 0, 3, 5), VerticalLine(167, 3, 0, 0);
    // Ruler pieces: a line at one height and two dots three rows apart (168 as the display has it).
    for (int j = 0; j <= 10; j++)
    {
        const int code = 168 + j, line = (j * 3) % 8;
        HorizontalLine(code, line);
        for (int dot : {(line + 3) % 8, (line + 6) % 8})
            g_Font[code][2] |= (uint8_t)(1u << dot), g_Font[code][3] |= (uint8_t)(1u << dot);
    }
    // Battery icons (two pairs) and the clock.
    Picture(179, "...../.####/.#.../.#.##/.#.##/.#.../.####");
    Picture(180, "...../###../..#../###../###../..#../###..");
    Picture(181, "...../.####/.#..#/.#.##/.#.##/.#..#/.####");
    Picture(182, "...../###../..##./###../###../..##./###..");
    Picture(183, "..###/.#.../#..#./#..##/#..../.#.../..###");
    Picture(184, "#..../.#.../..#../#.#../..#../.#.../#....");
    // Flight-phase arrows: taking off, away, back, landing.
    Picture(193, "..###/...##/..#.#/.#.../#..../...../.....");
    Picture(194, "..#../.###./#.#.#/..#../..#../..#../.....");
    Picture(195, "..#../..#../..#../#.#.#/.###./..#../.....");
    Picture(196, "#..../.#.../..#.#/...##/..###/...../.....");
    // Compass ticks: a long tick (199..204) and a short one (205..210) in each column.
    for (int f = 0; f < 6; f++)
    {
        VerticalLine(199 + f, f, 3, 7);
        VerticalLine(205 + f, f, 6, 7);
    }
    // Triangles; 216 and 213 are the fixed marks either side of the horizon.
    Picture(211, "..#../.###./#####/...../...../...../.....");
    Picture(212, "...../...../...../...../#####/.###./..#..");
    Picture(213, "....#/...##/..###/.####/..###/...##/....#");
    Picture(214, "...../#..../##.../###../##.../#..../.....");
    Picture(215, "...../....#/...##/..###/...##/....#/.....");
    Picture(216, "#..../##.../###../####./###../##.../#....");
    Picture(217, "..#../.#.#./#...#/#####/...../...../.....");
    Picture(218, "#####/#...#/.#.#./..#../...../...../.....");
    // Compass letters W, N, E, S: nine glyphs each, the letter shifted 1 pixel (b) and then
    // 2..5 pixels across two cells (b + 1, b + 2 ... b + 7, b + 8).
    const struct
    {
        int base;
        char letter;
    } kLetters[] = {{219, 'W'}, {228, 'N'}, {237, 'E'}, {246, 'S'}};
    for (const auto& l : kLetters)
    {
        const uint8_t* src = g_Font[(int)l.letter];
        uint8_t wide[12] = {};
        for (int k = 0; k < 5; k++)
            wide[k + 1] = src[k];
        std::memcpy(g_Font[l.base], wide, 6);
        for (int shift = 2; shift <= 5; shift++)
        {
            uint8_t w[12] = {};
            for (int k = 0; k < 5; k++)
                w[k + shift] = src[k];
            const int first = l.base + 1 + 2 * (shift - 2);
            std::memcpy(g_Font[first], w, 6);
            std::memcpy(g_Font[first + 1], w + 6, 6);
        }
    }
}

// ---- the configuration image -------------------------------------------------------------

uint8_t g_Image[4096];

const int kOffsets[59] = {131, 143, 155, 167, 179, 191, 203, 215, 227, 239, 251, 263, 275, 287, 299,
                          311, 323, 335, 347, 359, 371, 383, 395, 407, 419, 431, 443, 455, 467, 479,
                          491, 503, 515, 527, 539, 551, 563, 575, 587, 599, 611, 623, 635, 647, 659,
                          671, 683, 695, 707, 719, 731, 743, 755, 767, 779, 1151, 1251, 1339, 117};

void Place(int element, int column, int row, int flags)
{
    const int e = kOffsets[element];
    for (int page = 0; page < 4; page++)
    {
        g_Image[e + page] = (uint8_t)column;
        g_Image[e + 4 + page] = (uint8_t)row;
        g_Image[e + 8 + page] = (uint8_t)flags;
    }
}

void BuildImage()
{
    // 65 x 36 cells; the horizon owns columns 21..43 of rows 12..22, the splash column 30 of
    // rows 12, 25 and 30, the power read-out (49, 34) and the GPS notices row 10.
    Place(0, 2, 2, 0);      // Power TX
    Place(3, 6, 2, 0);      // Cobertura Rssi Graf (bar growing right)
    Place(4, 11, 2, 0);     // Cobertura Rssi text
    Place(1, 2, 3, 1);      // Tramas Graficas (bar growing right)
    Place(43, 7, 3, 0);     // Atenuador RF
    Place(7, 23, 3, 0);     // Curso Brujula: letters on row 2, ticks on 3, underline on 4
    Place(6, 45, 3, 0);     // Curso texto
    Place(11, 56, 2, 0);    // Tiempo vuelo
    Place(10, 57, 4, 0);    // Satelites GPS, its HDOP below
    Place(34, 2, 5, 0);     // Identificacion
    Place(42, 2, 7, 0);     // Status Aeronave
    Place(40, 21, 7, 0);    // Mensajes
    Place(39, 21, 8, 0);    // Alarmas
    Place(14, 3, 17, 0);    // Velocidad en tierra with its tape
    Place(15, 10, 12, 0);   // Regla Velocidad
    Place(17, 52, 17, 0);   // Altimetro with its tape
    Place(18, 50, 12, 0);   // Regla altimetro
    Place(19, 53, 25, 0);   // Altura GPS
    Place(16, 60, 16, 0);   // Variometro
    Place(41, 59, 19, 1);   // Indice Planeo
    Place(22, 2, 30, 3);    // Volt Batt 1: icon and unit
    Place(25, 11, 30, 0);   // Cap. Batt 1
    Place(23, 2, 31, 1);    // Amp. Batt 1
    Place(24, 2, 32, 1);    // mAh. Batt 1
    Place(26, 10, 32, 1);   // Amp/Km Batt 1
    Place(21, 2, 33, 0);    // Voltaje RC
    Place(32, 10, 31, 0);   // Temperatur. Interna
    Place(33, 14, 34, 1);   // RPM
    Place(8, 56, 29, 0);    // Distancia a la base
    Place(9, 56, 30, 0);    // Recorrido actual
    Place(5, 56, 31, 0);    // Grados posicion Avion
    Place(12, 56, 32, 0);   // RTH Retorno Home Text
    Place(13, 33, 29, 0);   // RTH Retorno Home Graf: the marker circles five cells around it
    Place(38, 20, 36, 0);   // Coordenadas GPS
    Place(45, 2, 36, 0);    // Texto 1
    Place(46, 57, 36, 0);   // Texto 2; labels 3..10 carry texts but are not placed
    const char* labels[10] = {"Korvane ", "VELTRIX ", "Label 3 ", "Label 4 ", "Label 5 ",
                              "Label 6 ", "Label 7 ", "Label 8 ", "Label 9 ", "Label 10"};
    for (int n = 0; n < 10; n++)
        std::memcpy(g_Image + 791 + 8 * n, labels[n], 8);
    const char* ident = "KORVANE RC OSD";
    std::memcpy(g_Image + 33, ident, std::strlen(ident));
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string out = argc > 1 ? argv[1] : "osdplugin";
    for (int code = 33; code <= 126; code++)
        if (kText[code - 32][0])
            Picture(code, kText[code - 32]);
    BuildSymbols();
    std::FILE* f = std::fopen((out + "/OSD_FontTable.inc").c_str(), "w");
    if (!f)
        return 1;
    std::fprintf(f, "// Generated by tools/osdgen: the display's 256 glyphs, six column bytes each, bit 0 at the top.\n");
    for (int code = 0; code < 256; code++)
    {
        std::fprintf(f, "{%d, %d, %d, %d, %d, %d},", g_Font[code][0], g_Font[code][1], g_Font[code][2],
                     g_Font[code][3], g_Font[code][4], g_Font[code][5]);
        std::fprintf(f, (code % 4 == 3) ? "\n" : " ");
    }
    std::fclose(f);
    BuildImage();
    f = std::fopen((out + "/KORVANE_VELTRIX27G.OSD").c_str(), "wb");
    if (!f)
        return 1;
    std::fwrite(g_Image, 1, sizeof g_Image, f);
    std::fclose(f);
    return 0;
}
