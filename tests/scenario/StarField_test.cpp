// The star field: which stars a latitude, a light pollution and the horizon leave, how bright,
// the constellation figures' lines at a fade and their label stars, and an empty catalogue.
// Small catalogues are made here; the figures resolve against them as against the shipped one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "scenario/Night_StarCatalogue.h"
#include "scenario/Night_StarField.h"

namespace
{
TStarRecord Star(const char* name, float ra, float dec, float mag, char spectral = 'A')
{
    TStarRecord s;
    std::strcpy(s.name, name);
    s.constellation = (uint8_t)ConstellationInName(name);
    s.designation = (uint8_t)DesignationInName(name);
    s.ra_deg = ra;
    s.dec_deg = dec;
    s.magnitude = mag;
    s.spectral = spectral;
    return s;
}

const TStarPoint* PointOfName(const char* name)
{
    for (int i = 0; i < GetStarCount(); i++)
        if (std::strcmp(GetStar(i)->name, name) == 0)
            return GetStarPoint(i);
    return nullptr;
}

class StarField : public ::testing::Test
{
protected:
    void TearDown() override { FreeStarCatalogue(); }
};
}

TEST_F(StarField, ThePolesShowOneHemisphereAndTheHorizonHidesAndDims)
{
    std::vector<TStarRecord> stars;
    for (int dec = -80; dec <= 80; dec += 10)
        for (int ra = 0; ra < 360; ra += 45)
            stars.push_back(Star("HR 1", (float)ra, (float)dec, 2.0f));
    SetStarCatalogue(stars);
    struct
    {
        float latitude;
        float sign;   // of every shown star's declination
    } cases[] = {{90, 1}, {-90, -1}};
    for (const auto& c : cases)
    {
        BuildStarPoints(0.0f, false, c.latitude, 0.0f);
        EXPECT_EQ(CountVisibleStars(), 8 * 8) << "declination 0 lies on the horizon: hidden";
        for (const TStarPoint& p : GetStarPoints())
        {
            EXPECT_GT(GetStar(p.star)->dec_deg * c.sign, 0.0f) << c.latitude;
            EXPECT_NEAR(p.position.z, STAR_SPHERE_RADIUS * std::sin(std::fabs(GetStar(p.star)->dec_deg) * 0.0174533f),
                        0.1f);
        }
    }

    // At the north pole the elevation is the declination: from 30 degrees up full brightness,
    // below it the light fades to nothing at the horizon.
    SetStarCatalogue({Star("HR 1", 0, 0, 0.0f), Star("HR 2", 0, 15, 2.0f), Star("HR 3", 0, 30, 0.0f),
                      Star("HR 4", 0, 60, 0.0f)});
    BuildStarPoints(0.0f, false, 90.0f, 0.0f);
    ASSERT_EQ(CountVisibleStars(), 3);
    EXPECT_EQ(GetStarPoint(0), nullptr);
    EXPECT_NEAR(GetStarPoint(2)->colour.a, 255, 1);
    EXPECT_EQ(GetStarPoint(3)->colour.a, 255);
    // Magnitude 2 of limit 6.5: 1 - 0.85 (2 / 6.5)^0.8, times sin 15 / sin 30.
    const float b = 1.0f - 0.85f * std::pow(2.0f / 6.5f, 0.8f);
    EXPECT_NEAR(GetStarPoint(1)->colour.a, (0.01f + 0.99f * b) * 255.0f * std::sin(15 * 0.0174533f) / 0.5f, 1.0f);
}

TEST_F(StarField, FullPollutionLeavesTheBrightestAndTheFigureStars)
{
    // Orion at the zenith of the north pole; "* alf Ori" is named by the Orion figure.
    SetStarCatalogue({Star("HR 1", 0, 60, -1.0f), Star("HR 2", 10, 60, 0.05f), Star("HR 3", 20, 60, 0.2f),
                      Star("HR 4", 30, 60, 3.0f), Star("* alf Ori", 40, 60, 5.0f)});
    BuildStarPoints(1.0f, false, 90.0f, 0.0f);
    EXPECT_EQ(CountVisibleStars(), 2);
    BuildStarPoints(1.0f, true, 90.0f, 0.0f);
    EXPECT_EQ(CountVisibleStars(), 3);
    EXPECT_NE(GetStarPoint(4), nullptr);
    EXPECT_EQ(LimitingMagnitude(0.0f), 6.5f);
    EXPECT_NEAR(LimitingMagnitude(1.0f), 0.1f, 1e-6f);
}

TEST_F(StarField, FigureLinesStopShortOfTheirStarsAndGrowWithTheFade)
{
    // The Orion figure's "bet ... / alf gam" and its label at the brightest found star.
    SetStarCatalogue({Star("* alf Ori", 88.8f, 7.4f, 0.5f), Star("* gam Ori", 81.3f, 6.3f, 1.6f),
                      Star("* bet Ori", 78.6f, -8.2f, 0.1f), Star("* eta Ori", 81.1f, -2.4f, 3.4f)});
    const TConstellation* orion = GetConstellation(ConstellationInName("Ori"));
    EXPECT_EQ(orion->sequence[1], FIGURE_MISSING) << "zet is not in this catalogue";
    ASSERT_GE(orion->labelSlot, 0);
    EXPECT_STREQ(GetStar(orion->sequence[orion->labelSlot])->name, "* bet Ori");
    EXPECT_STREQ(orion->name, "Orion");

    BuildStarPoints(0.0f, true, 0.0f, 265.0f);   // hour angles near 180: Orion high in the south
    const TStarPoint* alf = PointOfName("* alf Ori");
    const TStarPoint* gam = PointOfName("* gam Ori");
    ASSERT_TRUE(alf && gam);
    const TVec3 eye{10, 20, 30};
    int lines = 0;
    bool alfToGam = false;
    ForEachFigureLine(0.5f, eye, [&](const TFigureLine& line) {
        ++lines;
        // Half way from the first end to the last.
        const TVec3 half = line.from * 0.5f + line.end * 0.5f;
        EXPECT_NEAR(Vec3Length(line.to - half), 0.0f, 1e-2f);
        const TVec3 gap = line.from - (alf->position + eye);
        if (Vec3Length(gap) < 6.0f && Vec3Length(line.end - (gam->position + eye)) < 6.0f)
        {
            alfToGam = true;
            EXPECT_NEAR(Vec3Length(gap), 5.0f, 1e-2f);
        }
    });
    EXPECT_GT(lines, 0);
    EXPECT_TRUE(alfToGam);
    EXPECT_TRUE(GetStar(0)->IsFigureStar());
}

TEST_F(StarField, AnEmptyCatalogueGivesNothing)
{
    SetStarCatalogue({});
    BuildStarPoints(0.0f, true, 45.0f, 0.0f);
    EXPECT_EQ(CountVisibleStars(), 0);
    int lines = 0;
    ForEachFigureLine(1.0f, TVec3{}, [&](const TFigureLine&) { ++lines; });
    EXPECT_EQ(lines, 0);
    for (int c = 0; c < CONSTELLATION_COUNT; c++)
    {
        EXPECT_EQ(GetConstellation(c)->sequence[0], FIGURE_END);
        EXPECT_EQ(GetConstellation(c)->labelSlot, -1);
    }
    EXPECT_EQ(PickStar(TVec3{}), -1);
    CSGStars node;
    node.Build();
    EXPECT_EQ(node.GetNode()->getNumChildren(), 0u);
}

TEST_F(StarField, StarsAreGroupedBySectorAndColouredByClass)
{
    SetStarCatalogue({Star("HR 1", 0, 89, 1.0f, 'K'), Star("HR 2", 0, 20, 1.0f, 0), Star("HR 3", 180, 20, 1.0f, 'M')});
    BuildStarPoints(0.0f, false, 90.0f, 0.0f);
    CSGStars node;
    node.Build();
    EXPECT_EQ(node.GetNode()->getNumChildren(), 3u);
    EXPECT_NE(node.GetSector(0), nullptr) << "the zenith sector";
    EXPECT_EQ(CSGStars::SectorOf(GetStarPoint(0)->position), 0);
    const TColorRGBA8 k = GetStarPoint(0)->colour, none = GetStarPoint(1)->colour;
    EXPECT_EQ(k.g, 241);
    EXPECT_EQ(k.b, 174);
    EXPECT_EQ(none.r + none.g + none.b, 3 * 255) << "a star of unknown class is white";
    EXPECT_EQ(SpectralColour('Q').r, 0) << "an unknown letter keeps the marker green";
}
