// Night_Constellations.cpp - the 88 constellations (abbreviation, label, stick figure) and the
// designation table of the star names: see Night_Constellations.h.
#include "scenario/Night_Constellations.h"

#include <cstring>

#include "scenario/Night_StarCatalogue.h"

namespace
{
// Turns the built-in figure texts into sequences of star indices for the loaded catalogue. Stars
// and figures meet through two small numbers: ConstellationInName and DesignationInName derive
// them from a star's name when the text list is converted, and SetConstellationFigure derives the
// same pair from the row of the figure and its tokens, then asks FindStar for the match. The
// results go into s_Table, which GetConstellation hands out. Since they are positions in the star
// table, BuildConstellationFigures has to run again whenever that table is refilled. The order of
// both constant tables is part of the record file, whose records store indices into them.
struct TConstellationDef
{
    const char* abbreviation;   // IAU three letters; found anywhere in a star's name
    const char* name;           // the label
    const char* figure;         // designations; "/" lifts the pen, "~" dims the rest
};

// In the alphabetical order of the Latin names: the index is the one stored in a star's record.
const TConstellationDef s_Constellations[CONSTELLATION_COUNT] = {
    {"And", "Andromeda", "alf del bet gam01 ~ eta zet del pi. iot kap lam / iot omi / pi. bet mu. nu. phi"},
    {"Ant", "Antlia", "iot alf eps"},
    {"Aps", "Apus", "alf del01 bet gam del01"},
    {"Aqr", "Aquarius", "eps bet alf pi. zet gam alf / zet eta ~ bet iot / alf tet lam tau del psi02 c02 / lam phi psi02 b01"},
    {"Aql", "Aquila", "bet alf gam del lam i / eps zet del eta tet iot lam zet"},
    {"Ara", "Ara", "tet alf eps01 zet eta del gam bet alf"},
    {"Ari", "Aries", "gam02 bet alf ~ alf 41 eps del"},
    {"Aur", "Auriga", "alf bet tet iot eta alf ~ bet del alf eps zet"},
    {"Boo", "Bootes", "alf eps del bet gam rho alf ~ zet alf eta tau"},
    {"Cae", "Caelum", "del alf bet gam"},
    {"Cam", "Camelopardalis", "7 bet alf gam BE"},
    {"Cnc", "Cancer", "alf del bet / del gam iot"},
    {"CVn", "Canes Venatici", "alf02 bet"},
    {"CMa", "Canis Major", "bet alf del eps / del eta ~ eps omi01 nu.02 bet ~ alf iot gam tet iot"},
    {"CMi", "Canis Minor", "alf bet"},
    {"Cap", "Capricornus", "alf02 tet gam del zet ome psi bet01 alf02"},
    {"Car", "Carina", "alf bet ome tet p q iot ~ tet z y x u p q / iot eps chi iot"},
    {"Cas", "Cassiopeia", "bet alf gam del eps"},
    {"Cen", "Centaurus", "alf bet eps zet ups01 phi psi tet nu. mu. zet gam eps / phi eta kap ~ nu. d iot l / gam sig del pi. / sig rho omi01"},
    {"Cep", "Cepheus", "alf bet gam iot del zet eps mu. alf eta tet / bet iot"},
    {"Cet", "Cetus", "gam alf lam mu. ksi02 gam del omi zet tau bet iot eta tet zet"},
    {"Cha", "Chamaeleon", "tet alf gam eps bet del02 gam"},
    {"Cir", "Circinus", "bet tet alf gam"},
    {"Col", "Columba", "eps alf bet gam del / bet eta"},
    {"Com", "Coma Berenices", "alf bet gam"},
    {"CrA", "Corona Australis", "tet del bet alf gam"},
    {"CrB", "Corona Borealis", "tet bet alf gam del eps iot"},
    {"Crv", "Corvus", "alf eps bet del gam eps"},
    {"Crt", "Crater", "tet eps del alf bet gam zet eta / del gam"},
    {"Cru", "Crux", "alf01 gam / bet del"},
    {"Cyg", "Cygnus", "alf gam bet01 / eps gam del ~ eps zet nu. alf omi02 iot del / iot kap"},
    {"Del", "Delphinus", "eps bet del gam02 alf bet"},
    {"Dor", "Dorado", "alf bet del 36 bet zet alf gam"},
    {"Dra", "Draco", "lam kap alf iot tet eta zet phi del ksi nu.02 bet gam ksi / del eps / phi chi"},
    {"Equ", "Equuleus", "alf del gam"},
    {"Eri", "Eridanus", "alf chi kap iot tet01 e y g ups04 43 ups02 ups01 tau09 tau08 tau06 tau05 tau04 tau03 tau01 eta eps del pi. gam omi02 nu. mu. bet"},
    {"For", "Fornax", "alf bet nu."},
    {"Gem", "Gemini", "alf tau tet / bet ups kap / gam zet del / eps nu. / ksi lam del ups iot tau eps mu. eta ~ eta 1"},
    {"Gru", "Grus", "gam lam mu.01 del01 alf bet / del01 bet eps zet"},
    {"Her", "Hercules", "alf bet / gam bet zet eta pi. eps del / eps zet / del lam mu.01 ksi omi / pi. rho tet iot / eta sig tau phi chi ~ gam ome h"},
    {"Hor", "Horologium", "alf iot eta zet mu. bet"},
    {"Hya", "Hydra", "rho eta sig del eps zet tet iot alf ups01 lam mu. nu. ksi bet gam pi. ~ pi. E"},
    {"Hyi", "Hydrus", "alf bet gam alf"},
    {"Ind", "Indus", "alf bet del tet alf"},
    {"Lac", "Lacerta", "1 6 11 5 alf bet 4 5 2 6"},
    {"Leo", "Leo", "alf eta gam01 zet mu. eps ~ mu. kap lam eps eta tet bet del gam01 / del tet iot sig"},
    {"LMi", "Leo Minor", "21 bet 46 30 27 21 10"},
    {"Lep", "Lepus", "alf bet eps mu. alf ~ alf zet eta tet del gam bet / lam mu. kap"},
    {"Lib", "Libra", "bet alf02 ~ bet gam alf02 sig / gam ups tau"},
    {"Lup", "Lupus", "alf zet eta chi phi02 eta gam eps mu.01 zet / gam del bet"},
    {"Lyn", "Lynx", "alf 38 31 21 15 2"},
    {"Lyr", "Lyra", "alf eps01 zet01 del02 gam bet zet01 alf"},
    {"Men", "Mensa", "alf alf"},
    {"Mic", "Microscopium", "alf gam"},
    {"Mon", "Monoceros", "alf zet del bet gam / del 18 eps 13 15 / 18 13"},
    {"Mus", "Musca", "lam eps alf bet del gam alf"},
    {"Nor", "Norma", "gam02 eps del eta gam02"},
    {"Oct", "Octans", "bet del nu. bet"},
    {"Oph", "Ophiuchus", "zet kap alf bet eta zet ups eps del lam kap / bet gam nu. ~ eta tet d / zet phi chi psi rho"},
    {"Ori", "Orion", "alf zet kap / gam del eta bet / zet eps del / alf gam lam alf ~ alf mu. ksi chi02 chi01 nu. / gam pi.03 pi.04 pi.05 pi.06 / pi.03 pi.02 pi.01 omi02 11"},
    {"Pav", "Pavo", "alf del bet ~ alf gam bet / del eps / del zet / del lam ksi pi. kap del / pi. eta"},
    {"Peg", "Pegasus", "alf bet gam alf / pi. eta bet mu. lam iot kap / alf 42 tet eps"},
    {"Per", "Perseus", "omi zet ksi eps del alf gam eta tau iot bet rho / eps bet / alf iot / gam tau ~ del mu. b lam"},
    {"Phe", "Phoenix", "alf bet gam ~ alf eps bet zet del gam"},
    {"Pic", "Pictor", "alf gam bet"},
    {"Psc", "Pisces", "phi tau ups phi eta omi alf nu. eps del ome iot tet gam kap lam iot"},
    {"PsA", "Piscis Austrinus", "alf del gam bet mu. iot tet mu. eps alf"},
    {"Pup", "Puppis", "nu. pi. p k02 ksi rho zet ~ ksi omi l p"},
    {"Pyx", "Pyxis", "gam alf bet"},
    {"Ret", "Reticulum", "alf bet del eps alf"},
    {"Sge", "Sagitta", "alf del gam / del bet"},
    {"Sgr", "Sagittarius", "zet tau sig phi lam del gam02 eps del phi zet eps ~ eps eta / lam mu."},
    {"Sco", "Scorpius", "bet del pi. rho / del sig alf tau eps mu.01 zet02 eta tet iot01 kap ups lam G"},
    {"Scl", "Sculptor", "alf del gam bet"},
    {"Sct", "Scutum", "alf bet del gam alf"},
    {"Ser", "Serpens Caput", "mu. eps alf del bet gam kap iot bet / tet01 eta ksi"},
    {"Sex", "Sextans", "gam alf bet del"},
    {"Tau", "Taurus", "zet alf tet02 gam del eps bet / gam lam ksi ~ ksi nu. / omi 10"},
    {"Tel", "Telescopium", "zet alf eps"},
    {"Tri", "Triangulum", "alf bet gam alf"},
    {"TrA", "Triangulum Australe", "alf bet eps gam alf"},
    {"Tuc", "Tucana", "alf del eps zet bet01 gam alf"},
    {"UMa", "Ursa Major", "alf bet gam del eps zet01 eta / del alf h omi ups bet / h ups / ups tet kap iot / gam chi psi mu. lam / chi nu. ksi"},
    {"UMi", "Ursa Minor", "alf del eps zet bet gam eta zet"},
    {"Vel", "Vela", "del kap phi mu. psi lam gam02 del"},
    {"Vir", "Virgo", "alf tet gam eta bet nu. omi eta / eps del gam zet iot mu. / zet tau 109"},
    {"Vol", "Volans", "alf bet eps del gam02 eps alf"},
    {"Vul", "Vulpecula", "alf 13"},
};

// The Bayer letters (with component numbers), a few Latin letters and Flamsteed numbers that
// the figures use, as they stand between blanks in a star's name ("* alf CMa").
const char* const s_Designations[DESIGNATION_COUNT] = {
    "alf", "alf01", "alf02", "bet", "bet01", "bet02", "gam", "gam01", "gam02", "del", "del01", "del02",
    "eps", "eps01", "eps02", "zet", "zet01", "zet02", "eta", "eta01", "eta02", "tet", "tet01", "tet02",
    "iot", "iot01", "iot02", "kap", "kap01", "kap02", "lam", "lam01", "lam02", "mu.", "mu.01", "mu.02",
    "nu.", "nu.01", "nu.02", "ksi", "ksi01", "ksi02", "omi", "omi01", "omi02", "pi.", "pi.01", "pi.02",
    "pi.03", "pi.04", "pi.05", "pi.06", "rho", "rho01", "rho02", "sig", "sig01", "sig02", "tau", "tau01",
    "tau02", "tau03", "tau04", "tau05", "tau06", "tau07", "tau08", "tau09", "ups", "ups01", "ups02", "ups03",
    "ups04", "phi", "phi01", "phi02", "chi", "chi01", "chi02", "psi", "psi01", "psi02", "ome", "ome01",
    "ome02", "b", "b01", "c02", "d", "e", "E", "g", "G", "h", "i", "k02",
    "l", "o", "p", "q", "u", "x", "y", "z", "BE", "1", "2", "4",
    "5", "6", "7", "10", "11", "13", "15", "18", "21", "27", "30", "31",
    "36", "38", "41", "42", "43", "46", "109",
};

// Holds star indices, not copies of stars, so its contents are valid only for the catalogue they
// were built from.
TConstellation s_Table[CONSTELLATION_COUNT];
// Static storage starts the sequences at 0, and 0 is a valid star index. Until ResetTable has run,
// an unbuilt figure would read as a long run of star 0 instead of as empty.
bool s_bTableReset = false;

void ResetTable()
{
    for (TConstellation& c : s_Table)
    {
        c.name = nullptr;
        // Fills all 80 slots, so no index of an earlier, longer figure stays behind the end
        // marker.
        for (int& slot : c.sequence)
            slot = FIGURE_END;
        c.labelSlot = -1;
    }
    s_bTableReset = true;
}

// One figure from its text: each element a slot, the brightest found star the label slot.
void SetConstellationFigure(int index)
{
    TConstellation& c = s_Table[index];
    c.name = s_Constellations[index].name;
    const char* p = s_Constellations[index].figure;
    int n = 0;
    // Larger than a real star's magnitude, so the first star found takes the label and later ones
    // have to be brighter, that is, have a smaller magnitude.
    float brightest = 999.9f;
    // One slot stays free for FIGURE_END: at most 79 elements are stored, and further ones would
    // be dropped.
    while (*p && n < FIGURE_SLOTS - 1)
    {
        while (*p == ' ')
            p++;
        const char* start = p;
        while (*p && *p != ' ')
            p++;
        const size_t len = (size_t)(p - start);
        // Only blanks were left, so the text is finished and no empty element is stored.
        if (len == 0)
            break;
        int value;
        // The markers are negative and differ from FIGURE_MISSING, so a reader can tell them from
        // star indices, which start at 0.
        if (len == 1 && *start == '~')
            value = FIGURE_DIM;
        else if (len == 1 && *start == '/')
            value = FIGURE_PEN_UP;
        else
        {
            // Holds 7 characters, and the zeros supply the terminator. The longest designation in
            // the table has 5, so a token that has to be cut matches none.
            char token[8] = {};
            std::memcpy(token, start, len < sizeof(token) - 1 ? len : sizeof(token) - 1);
            // For Antlia, "iot alf eps" becomes designations 24, 0 and 12, each looked up within
            // constellation 1. A star that is not found gives -1, which is FIGURE_MISSING and
            // still takes a slot. Every designation used in a figure needs its entry in
            // s_Designations: FindDesignation otherwise gives 127, the value that stars without a
            // designation carry too.
            value = FindStar(index, FindDesignation(token));
            // Every star a figure names is marked now, so that the first night with the
            // figures on keeps even those fainter than the pollution limit, and every line
            // has both ends from the start.
            if (value >= 0)
                GetStar(value)->constellation |= STAR_FIGURE_BIT;
            if (value >= 0 && GetStar(value)->TrueMagnitude() < brightest)
            {
                brightest = GetStar(value)->TrueMagnitude();
                // The slot about to be filled, not the star index. A figure that returns to its
                // brightest star keeps the first of its slots, since an equal magnitude is not
                // smaller.
                c.labelSlot = n;
            }
        }
        c.sequence[n++] = value;
    }
    // Always within the array, as the loop leaves n at 79 or less.
    c.sequence[n] = FIGURE_END;
}
}

const char* ConstellationAbbreviation(int index)
{
    // CONSTELLATION_NONE is 89 and so gives null here, as in the two functions below: callers
    // holding a star's stored index have to expect that.
    return index >= 0 && index < CONSTELLATION_COUNT ? s_Constellations[index].abbreviation : nullptr;
}

const char* ConstellationLabel(int index)
{
    return index >= 0 && index < CONSTELLATION_COUNT ? s_Constellations[index].name : nullptr;
}

const char* ConstellationFigureText(int index)
{
    return index >= 0 && index < CONSTELLATION_COUNT ? s_Constellations[index].figure : nullptr;
}

const char* StarDesignation(int index)
{
    return index >= 0 && index < DESIGNATION_COUNT ? s_Designations[index] : nullptr;
}

int FindDesignation(const char* text)
{
    // Compares whole texts, so "alf" and "alf01" are different designations. The index found is
    // the one stored in star records; reordering the table would give existing record files
    // another meaning.
    for (int i = 0; i < DESIGNATION_COUNT; i++)
        if (std::strcmp(s_Designations[i], text) == 0)
            return i;
    return DESIGNATION_NONE;
}

int ConstellationInName(const char* name)
{
    // The first row that matches wins, so table order decides when a name contains two
    // abbreviations. "* alf CMa" gives 13, the row of Canis Major.
    for (int i = 0; i < CONSTELLATION_COUNT; i++)
        if (std::strstr(name, s_Constellations[i].abbreviation))
            return i;
    return CONSTELLATION_NONE;
}

int DesignationInName(const char* name)
{
    // Room for two blanks and the terminator around a designation of up to 13 characters; the
    // longest in the table has 5.
    char pattern[16];
    for (int i = 0; i < DESIGNATION_COUNT; i++)
    {
        // The blanks on both sides keep "alf" from matching inside "alf01", and "1" inside "11" or
        // "109". "* alf CMa" contains " alf " and gives 0. A designation at the very start or end
        // of a name does not match.
        pattern[0] = ' ';
        const size_t len = std::strlen(s_Designations[i]);
        std::memcpy(pattern + 1, s_Designations[i], len);
        pattern[len + 1] = ' ';
        pattern[len + 2] = '\0';
        if (std::strstr(name, pattern))
            return i;
    }
    return DESIGNATION_NONE;
}

void BuildConstellationFigures()
{
    // Comes before the test for an empty catalogue, so that no figure keeps indices into a table
    // that has since been emptied.
    ResetTable();
    if (GetStarCount() == 0)
        return;
    for (int i = 0; i < CONSTELLATION_COUNT; i++)
        SetConstellationFigure(i);
}

const TConstellation* GetConstellation(int index)
{
    // Covers a caller that asks before the first build: it gets an empty figure with a null name.
    if (!s_bTableReset)
        ResetTable();
    // Points into the static table: the pointer stays valid, but the figure behind it changes with
    // the next build.
    return index >= 0 && index < CONSTELLATION_COUNT ? &s_Table[index] : nullptr;
}
