// stargen.cpp - makes the night sky's star catalogue "Night_stars.bin" from the Bright Star
// Catalogue (5th revised edition) as the xplanet package ships it: writes the exported-list
// form the program converts (12 TAB-separated columns, names as "* alf CMa", "* 41 Ari"), then
// converts it with the program's own conversion, so the fixes, the common names and the merge
// of coincident stars are the program's.
//
//   stargen [BSC file] [output folder]     defaults: /usr/share/xplanet/stars/BSC, Data
//
// See README.md beside this file for the sources and the limits.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "scenario/Night_Constellations.h"
#include "scenario/Night_StarCatalogue.h"

namespace
{
struct TGreek
{
    const char* bsc;
    const char* name;
};
// The catalogue's Bayer letters and the designations the star names use.
const TGreek kGreek[] = {{"Alp", "alf"}, {"Bet", "bet"}, {"Gam", "gam"}, {"Del", "del"}, {"Eps", "eps"},
                         {"Zet", "zet"}, {"Eta", "eta"}, {"The", "tet"}, {"Iot", "iot"}, {"Kap", "kap"},
                         {"Lam", "lam"}, {"Mu", "mu."},  {"Nu", "nu."},  {"Xi", "ksi"},  {"Omi", "omi"},
                         {"Pi", "pi."},  {"Rho", "rho"}, {"Sig", "sig"}, {"Tau", "tau"}, {"Ups", "ups"},
                         {"Phi", "phi"}, {"Chi", "chi"}, {"Psi", "psi"}, {"Ome", "ome"}};

std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Whether the constellation's figure names the letter without a component number ("alf"), so
// that the catalogue's first component must carry the plain name for the figure to find it.
bool FigureUsesPlainLetter(const std::string& abbreviation, const std::string& letter)
{
    for (int i = 0; i < CONSTELLATION_COUNT; i++)
        if (abbreviation == ConstellationAbbreviation(i))
        {
            std::istringstream words(ConstellationFigureText(i));
            std::string w;
            while (words >> w)
                if (w == letter)
                    return true;
        }
    return false;
}

// "  9Alp CMa" -> "* alf CMa"; " 41    Ari" -> "* 41 Ari"; "   Alp1Cru" -> "* alf01 Cru", or
// "* alf Cen" / "* alf Cen B" for the components of a letter the figure names plainly.
std::string StarName(const std::string& field, int bsn)
{
    const std::string padded = (field + "          ").substr(0, 10);
    const std::string flamsteed = Trim(padded.substr(0, 3));
    const std::string bayer = Trim(padded.substr(3, 3));
    const char component = padded[6];
    const std::string constellation = Trim(padded.substr(7, 3));
    if (constellation.empty())
        return "HR " + std::to_string(bsn);
    if (!bayer.empty())
    {
        std::string letter;
        for (const TGreek& g : kGreek)
            if (bayer == g.bsc)
                letter = g.name;
        if (letter.empty())
            letter = bayer;
        if (component >= '1' && component <= '9')
        {
            if (FigureUsesPlainLetter(constellation, letter))
                return component == '1' ? "* " + letter + " " + constellation
                                        : "* " + letter + " " + constellation + " " + char('A' + component - '1');
            return "* " + letter + "0" + component + " " + constellation;
        }
        return "* " + letter + " " + constellation;
    }
    if (!flamsteed.empty())
        return "* " + flamsteed + " " + constellation;
    return "HR " + std::to_string(bsn);
}
}

int main(int argc, char** argv)
{
    const std::string bscPath = argc > 1 ? argv[1] : "/usr/share/xplanet/stars/BSC";
    const std::string outFolder = argc > 2 ? argv[2] : "Data";
    std::ifstream in(bscPath);
    if (!in)
    {
        std::cerr << "stargen: cannot read " << bscPath << " (apt-get install xplanet)\n";
        return 1;
    }
    const std::string listName = "stargen_list.tsv";
    const std::string listPath = outFolder + "/" + listName;
    std::ofstream list(listPath, std::ios::binary);
    list << "#\tidentifier\ttyp\tcoord1 (ICRS,J2000/2000)\tMag U\tMag V\tMag B\tMag R\tMag I\t-\tspec. type\t#bib\r\n";
    std::string line;
    int rows = 0;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        // Dec (degrees), RA (hours), V magnitude, "name", HR number, HD, SAO.
        const size_t q1 = line.find('"'), q2 = line.find('"', q1 + 1);
        if (q1 == std::string::npos || q2 == std::string::npos)
            continue;
        double dec = 0, raHours = 0, mag = 0;
        if (std::sscanf(line.c_str(), "%lf %lf %lf", &dec, &raHours, &mag) != 3)
            continue;
        const int bsn = std::atoi(line.c_str() + q2 + 1);
        char coord[64];
        std::snprintf(coord, sizeof coord, "%.6f %.6f", raHours * 15.0, dec);
        char magText[32];
        std::snprintf(magText, sizeof magText, "%.2f", mag);
        // No Debian package gives the spectral classes: the column stays empty (class 0).
        list << rows + 1 << '\t' << StarName(line.substr(q1 + 1, q2 - q1 - 1), bsn) << "\t*\t" << coord << "\t~\t"
             << magText << "\t~\t~\t~\t~\t\t0\r\n";
        ++rows;
    }
    list.close();
    std::cout << "stargen: " << rows << " stars listed in " << listPath << "\n";
    if (!ConvertStarCatalogue(listName.c_str(), outFolder.c_str(), STAR_CATALOGUE_FILE, outFolder.c_str(), true))
    {
        std::cerr << "stargen: the conversion failed (see the program's log)\n";
        return 1;
    }
    std::cout << "stargen: wrote " << outFolder << "/" << STAR_CATALOGUE_FILE << "\n";
    return 0;
}
