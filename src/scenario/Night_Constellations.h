// Night_Constellations.h - the 88 constellations of the night sky: their IAU abbreviations
// (which assign a star to a constellation by its name), their labels, and their stick figures
// resolved against the loaded star catalogue; plus the designation table ("alf", "bet01",
// "41"...) by which figures name their stars.
//
// The figure table is program-wide and lives from the first catalogue load to program exit;
// BuildConstellationFigures refills it after every load. Main thread only.
#pragma once

enum
{
    CONSTELLATION_COUNT = 88,
    CONSTELLATION_NONE = 89,    // a star whose name names no constellation
    DESIGNATION_COUNT = 127,
    DESIGNATION_NONE = 127,
    FIGURE_SLOTS = 80,
};

// Values of a figure sequence besides star indices.
enum
{
    FIGURE_MISSING = -1,    // a star the catalogue does not have: skipped
    FIGURE_PEN_UP = -100,   // the next value starts a new line strip
    FIGURE_DIM = -101,      // the lines dim from here (and the next value starts a new strip)
    FIGURE_END = -102,
};

struct TConstellation
{
    const char* name = nullptr;    // the label; null before the figures are built
    int sequence[FIGURE_SLOTS];    // star indices and the markers above, FIGURE_END after the last
    int labelSlot = -1;            // slot of the figure's brightest star, -1 when none was found
};

const char* ConstellationAbbreviation(int index);
const char* ConstellationLabel(int index);
// The figure as designations separated by blanks ("/" pen up, "~" dim).
const char* ConstellationFigureText(int index);
const char* StarDesignation(int index);
// The index of a designation text, DESIGNATION_NONE when the table has none.
int FindDesignation(const char* text);
// The first constellation whose abbreviation occurs anywhere in the name (case-sensitive, also
// inside a word), CONSTELLATION_NONE when none does.
int ConstellationInName(const char* name);
// The first designation that stands between blanks in the name, DESIGNATION_NONE when none.
int DesignationInName(const char* name);

// Resets every figure, then resolves each against the loaded catalogue (an empty catalogue
// leaves them empty).
void BuildConstellationFigures();
const TConstellation* GetConstellation(int index);
