// OSD_Font.cpp - the display's character generator: 256 glyphs of 6 x 8 pixels.
//
// Codes 32..126 are a 5 x 7 text font (the house at 95 and the aircraft at 126 in place of the
// underscore and the tilde); the other codes are the display's symbols: bar and gauge pieces,
// radio symbols, frame pieces, the horizon line at eight heights (144..151), ruler pieces,
// arrows, compass ticks and the compass letters at sub-cell offsets. The table comes from
// tools/osdgen; a set bit b of a column byte is the pixel in row b, bit 0 at the top.
#include "OSD_State.h"

namespace osd
{

namespace
{
const uint8_t kFont[256][6] = {
#include "OSD_FontTable.inc"
};
}  // namespace

void InitFont()
{
    for (int code = 0; code < 256; code++)
    {
        g_Osd.font[0][code] = 0;   // column 0 is never drawn
        for (int i = 1; i <= 6; i++)
            g_Osd.font[i][code] = code == 0 ? 0 : kFont[code][i - 1];
    }
}

}  // namespace osd
