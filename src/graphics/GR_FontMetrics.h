// GR_FontMetrics.h - character widths of the bitmap fonts, as the text layout code reads them.
//
// CFont and CFontList live in GR_Font.h; this header stays so that layout code can say what
// it needs: CFontList::Get (font index) and the font's GetCharWidth, GetInterChar and
// GetAdvance. Without a loaded font list CFontList::Get answers with a built-in font of fixed
// metrics (GR_FontMetrics.cpp), which also installs core's word-wrap measure.
#pragma once

#include "graphics/GR_Font.h"
