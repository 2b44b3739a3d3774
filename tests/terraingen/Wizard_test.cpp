// The generator's wizard without a window: page A's hints and attention mark, the page
// switches, the title overlay's timing, zoom, marker hits and drags, the tile list, the colour
// bands, the brush modes and the preview camera.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "GenFixture.h"
#include "core/FrameClock.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Image.h"
#include "input/J2_KeyEvent.h"
#include "platform/Plat_KeyCodes.h"
#include "platform/Plat_Time.h"
#include "ui/U_Button.h"
#include "ui/U_EditField.h"
#include "ui/U_Slider.h"

using namespace gentest;

class DBGSWizard : public CGenFixture
{
protected:
    void SetUp() override
    {
        CGenFixture::SetUp();
        PLAT_SetTimeSource(&m_Time);
        m_Data = m_Dir.Path() + "/Data/";
        fs::create_directories(m_Data);
        std::ofstream(m_Data + "Island_SCN.txt") << "shipped site\n";
        m_Saved3D = g_DirTable[DIR_3D];
        g_DirTable[DIR_3D] = m_Data.c_str();
        d = std::make_unique<CProcDBGS>();
        d->Init();
    }
    void TearDown() override
    {
        d.reset();
        g_DirTable[DIR_3D] = m_Saved3D;
        PLAT_SetTimeSource(nullptr);
        CGenFixture::TearDown();
    }
    // What the photo loading leaves once done (no textures without a window).
    void PhotoReady()
    {
        d->m_PhotoWidth = 1500;
        d->m_PhotoHeight = 1000;
        d->m_pThumb = new CImage();
        d->m_Coord.m_pPreview = new CImage();
        d->m_Coord.m_PreviewTexture = 7;
    }
    // The pointer at a point of the photo (normalised) on the placement pages.
    void PointAtPhoto(float x, float y)
    {
        const float unit = 2048 * d->m_Coord.m_Scale;
        d->m_MenuX = d->m_MouseX = (int)std::lround(400 + (x + d->m_Coord.m_Markers[0].x) * unit);
        d->m_MenuY = d->m_MouseY = (int)std::lround(300 + (y + d->m_Coord.m_Markers[0].y) * unit);
    }

    CPlatFakeTime m_Time;
    std::string m_Data;
    const char* m_Saved3D = nullptr;
    std::unique_ptr<CProcDBGS> d;
};

// Each failing field of page A shows its hint and marks its control; Next waits for all of them
// and for the photo loading.
TEST_F(DBGSWizard, PageAHintsMarkTheFirstFailingFieldAndNextWaitsForAll)
{
    struct Case
    {
        bool ready;
        int loadStep;
        const char* name;
        int method;
        const char* width;
        const char* hint;   // null: no hint
        int markX, markY;
        bool next;
    } cases[] = {
        {false, 0, "", 0, "", "IDS_DBGS_SELECT_IMAGE", 186, 200, false},
        {false, 4, "", 0, "", nullptr, -1, -1, false},
        {true, 0, "", 0, "", "IDS_DBGS_WRITE_SCENARIO_NAME", 146, 256, false},
        {true, 0, "Farm", 0, "", "IDS_DBGS_SCENARIO_NAME_TOO_SHORT", 146, 256, false},
        {true, 0, "Island", 0, "", "IDS_DBGS_SCENARIO_NAME_IN_USE", 146, 256, false},
        {true, 0, "island", 0, "", "IDS_DBGS_SCENARIO_NAME_IN_USE", 146, 256, false},
        {true, 0, "Farm1", -1, "", "IDS_DBGS_SELECT_GEO_REFERENCE_METHOD", 50, 357, false},
        {true, 0, "Farm1", 1, "", "IDS_DBGS_MUST_SET_IMAGE_WIDTH", 90, 424, false},
        {true, 0, "Farm1", 2, "0", "IDS_DBGS_MUST_SET_IMAGE_WIDTH", 90, 424, false},
        {true, 0, "Farm1", 0, "", nullptr, 0, 0, true},
        {true, 0, "Farm1", 2, "800", nullptr, 0, 0, true},
        {true, 6, "Farm1", 0, "", nullptr, -1, -1, false},
    };
    PhotoReady();
    const auto thumb = d->m_pThumb;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " method " + std::to_string(c.method));
        if (!c.ready)
            d->m_pThumb = nullptr;
        d->m_LoadStep = c.loadStep;
        d->m_Set.name.Assign(c.name);
        d->m_Set.geoMethod = c.method;
        d->m_Set.imageWidth.Assign(c.width);
        d->m_AttentionX = d->m_AttentionY = -1;
        d->UpdatePhotoPageChecks();
        d->m_pThumb = thumb;
        EXPECT_EQ(d->m_pInfo->GetLabelText(), c.hint ? std::string("\n") + DBGSText(c.hint) : std::string());
        EXPECT_EQ(d->m_AttentionX, c.markX);
        EXPECT_EQ(d->m_AttentionY, c.markY);
        EXPECT_EQ(d->m_pNext->IsEnabled(), c.next);
        EXPECT_EQ(d->m_pSelectPhoto->IsEnabled(), c.loadStep == 0);
        EXPECT_EQ(d->m_pName->IsHidden(), !c.ready);
        EXPECT_EQ(d->m_pImageWidth->IsHidden(), !(c.ready && (c.method == 1 || c.method == 2)));
    }
}

// "My Field 1" pasted into the name becomes "MyField1", and page A says for a few seconds that
// the blank was left out, under the other hints.
TEST_F(DBGSWizard, PageASaysWhatTheNameBoxLeftOut)
{
    PhotoReady();
    d->m_Set.geoMethod = 0;
    d->m_LoadStep = 0;
    CCI_EditString::SetClipboard("My Field 1");
    TKeyEvent paste;
    paste.Init(DIK_V, KEYF_PRESS | KEYF_CTRL, 0.0f);
    d->m_pName->HandleKeyEvent(paste);
    EXPECT_STREQ(d->m_pName->GetEditBuffer(), "MyField1");
    const double before = g_AppTime;
    g_AppTime = 100.0;
    d->UpdatePhotoPageChecks();
    const std::string said = d->m_pInfo->GetLabelText();
    EXPECT_NE(said.find(std::string(DBGSText("IDS_DBGS_A_BLANK")) + " was left out"), std::string::npos) << said;
    g_AppTime = 103.0;
    d->UpdatePhotoPageChecks();
    EXPECT_NE(std::string(d->m_pInfo->GetLabelText()).find("left out"), std::string::npos) << "still said";
    g_AppTime = 107.0;
    d->UpdatePhotoPageChecks();
    EXPECT_EQ(std::string(d->m_pInfo->GetLabelText()).find("left out"), std::string::npos) << "said for a while";
    g_AppTime = before;
}

// Next and Back per page; the width-only method skips the corner page both ways. Each page
// shows only its own controls.
TEST_F(DBGSWizard, NextAndBackPerPageAndEachPageShowsItsControls)
{
    using P = CProcDBGS;
    struct Case { int page, method, next, back; } cases[] = {
        {P::PAGE_A, 0, P::PAGE_B1, P::PAGE_A},  {P::PAGE_A, 2, P::PAGE_B2, P::PAGE_A},
        {P::PAGE_B1, 1, P::PAGE_B2, P::PAGE_A}, {P::PAGE_B2, 0, P::PAGE_C, P::PAGE_B1},
        {P::PAGE_B2, 2, P::PAGE_C, P::PAGE_A},  {P::PAGE_C, 2, P::PAGE_D, P::PAGE_B2},
        {P::PAGE_D, 0, P::PAGE_D, P::PAGE_C},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(P::NextPage(c.page, c.method), c.next) << c.page << " " << c.method;
        EXPECT_EQ(P::BackPage(c.page, c.method), c.back) << c.page << " " << c.method;
    }

    auto corner = [&](int record) { return !d->m_Coord.m_Coords[record].pControl->IsHidden(); };
    d->m_Set.geoMethod = 1;
    d->SettingsToControls();
    d->SetPage(P::PAGE_A);
    EXPECT_TRUE(d->m_pBack->IsHidden());
    EXPECT_FALSE(d->m_pSelectPhoto->IsHidden());
    EXPECT_TRUE(d->m_Coord.m_pZoomIn->IsHidden());
    d->SetPage(P::PAGE_B1);
    EXPECT_TRUE(corner(10) && corner(11));
    EXPECT_FALSE(corner(12) || corner(13) || corner(4));
    EXPECT_FALSE(d->m_Coord.m_pZoomIn->IsHidden());
    EXPECT_TRUE(d->m_pSelectPhoto->IsHidden());
    EXPECT_EQ(d->m_Coord.m_PageMask, 1);
    d->SetPage(P::PAGE_B2);
    EXPECT_FALSE(corner(10));
    EXPECT_FALSE(d->m_Coord.m_pHeading[2]->IsHidden());
    EXPECT_EQ(d->m_Coord.m_PageMask, 2);
    d->SetPage(P::PAGE_C);
    EXPECT_FALSE(d->m_Elev.m_pImport->IsHidden());
    EXPECT_TRUE(d->m_Coord.m_pHeading[2]->IsHidden());
    EXPECT_EQ(d->m_pBack->GetX(), 664);
    d->SetPage(P::PAGE_D);
    EXPECT_TRUE(d->m_pNext->IsHidden());
    EXPECT_FALSE(d->m_Gen.m_pStart->IsHidden());
    EXPECT_TRUE(d->m_Elev.m_pImport->IsHidden());
    EXPECT_EQ(d->m_pBack->GetX(), 520);
}

// A page's title shows for four seconds on its first entry; a page left before the title ran
// its course shows it again on the next entry; a page whose title ran never shows it again.
TEST_F(DBGSWizard, TitleOverlayShowsOncePerPageAndAgainAfterAPageLeftEarly)
{
    using P = CProcDBGS;
    auto frame = [&] { return d->TitleFrame(d->m_TitleClock.GetElapsed()); };
    d->SetPage(P::PAGE_A);
    EXPECT_TRUE(frame());
    m_Time.Advance(3.9);
    EXPECT_TRUE(frame());
    m_Time.Advance(0.2);
    EXPECT_FALSE(frame());
    d->SetPage(P::PAGE_B1);
    m_Time.Advance(2.0);
    EXPECT_TRUE(frame());
    d->SetPage(P::PAGE_A);
    EXPECT_FALSE(frame());
    d->SetPage(P::PAGE_B1);
    EXPECT_TRUE(frame());
    m_Time.Advance(4.5);
    EXPECT_FALSE(frame());
    d->SetPage(P::PAGE_B1);
    EXPECT_FALSE(frame());
}

// Sixteen zoom steps span the range, each multiplying the scale by 2^(7/16); a further step
// stays at the limit.
TEST_F(DBGSWizard, ZoomStepsSpanTheRangeAndClamp)
{
    for (int i = 1; i <= 17; i++)
    {
        const float before = d->m_Coord.m_Scale;
        d->ZoomIn();
        if (i <= 16)
        {
            EXPECT_NEAR(d->m_Coord.m_Scale / before, std::pow(2.0f, 7.0f / 16), 1e-4f);
        }
    }
    EXPECT_FLOAT_EQ(d->m_Coord.m_Zoom, 1.0f);
    EXPECT_FLOAT_EQ(d->m_Coord.m_Scale, 32.0f);
    for (int i = 0; i < 17; i++)
        d->ZoomOut();
    EXPECT_FLOAT_EQ(d->m_Coord.m_Zoom, 0.0f);
    EXPECT_FLOAT_EQ(d->m_Coord.m_Scale, 0.25f);
}

// Markers on top of each other: the highest active one is hit; the one-point method has no
// second corner and the width-only method no corner at all.
TEST_F(DBGSWizard, MarkerHitTestTakesTheHighestActiveMarker)
{
    struct Case { int mask, method, expected; bool startMarkersThere; } cases[] = {
        {1, 0, 5, false}, {1, 1, 4, false}, {1, 2, 0, false}, {2, 0, 0, false}, {2, 0, 3, true}};
    for (const Case& c : cases)
    {
        d->InitWorkingState();
        d->m_Coord.m_PageMask = c.mask;
        d->m_Set.geoMethod = c.method;
        for (int m = 1; m <= 5; m++)
            if (m >= 4 || c.startMarkersThere)
                d->m_Coord.m_Markers[m].x = d->m_Coord.m_Markers[m].y = 0.1f;
        PointAtPhoto(0.11f, 0.1f);
        EXPECT_EQ(d->HitTestMarker(), c.expected) << c.mask << " " << c.method;
    }
    // The drawn marker at any zoom: its 64-pixel sight (31 menu pixels away is a hit, 33 is
    // not) and the number badge under it (38 pixels below, where the sight has ended).
    d->m_Coord.m_PageMask = 1;
    d->m_Set.geoMethod = 1;
    d->ZoomIn();
    const float unit = 2048 * d->m_Coord.m_Scale;
    PointAtPhoto(0.1f + 31 / unit, 0.1f);
    EXPECT_EQ(d->HitTestMarker(), 4);
    PointAtPhoto(0.1f + 33 / unit, 0.1f);
    EXPECT_EQ(d->HitTestMarker(), 0);
    PointAtPhoto(0.1f + 8 / unit, 0.1f + 38 / unit);
    EXPECT_EQ(d->HitTestMarker(), 0) << "no badge drawn";
    d->m_Coord.m_Markers[4].sprite = 0;
    EXPECT_EQ(d->HitTestMarker(), 4) << "on the badge";
}

// A marker dragged into the right-hand band scrolls the view while staying under the pointer;
// it never leaves the photo; a press on a button drags nothing.
TEST_F(DBGSWizard, EdgeScrollingKeepsTheDraggedMarkerUnderThePointer)
{
    d->m_Set.geoMethod = 0;
    d->SetPage(CProcDBGS::PAGE_B1);
    for (int i = 0; i < 8; i++)
        d->ZoomIn();
    CDBGSCoordRecords& c = d->m_Coord;
    c.m_Markers[4].x = c.m_Markers[4].y = 0.0f;
    PointAtPhoto(0.0f, 0.0f);
    c.m_Hovered = d->HitTestMarker();
    ASSERT_EQ(c.m_Hovered, 4);
    d->UpdateDrag(true, 0.1f);
    ASSERT_EQ(c.m_Dragged, 4);
    d->m_MenuX = d->m_MouseX = 795;
    for (int frame = 0; frame < 5; frame++)
    {
        d->HitTestMarker();
        d->UpdateDrag(true, 0.1f);
    }
    d->UpdateDrag(true, 0.0f);
    d->HitTestMarker();
    EXPECT_LT(c.m_Markers[0].x, -0.01f);   // the view moved to the right
    const float unit = 2048 * c.m_Scale;
    EXPECT_NEAR(c.m_Markers[4].x, d->m_CursorX, 1.5f / unit);
    EXPECT_NEAR(c.m_Markers[4].y, d->m_CursorY, 1.5f / unit);
    for (int frame = 0; frame < 200; frame++)
        d->UpdateDrag(true, 0.1f);
    EXPECT_LE(c.m_Markers[4].x, 0.5f);
    EXPECT_GE(c.m_Markers[0].x, -0.5f);
    d->UpdateDrag(false, 0.1f);
    EXPECT_EQ(c.m_Dragged, -1);

    // A press on the zoom-in button starts no pan.
    const float panX = c.m_Markers[0].x;
    d->m_MenuX = d->m_MouseX = 750;
    d->m_MenuY = d->m_MouseY = 320;
    c.m_Hovered = d->HitTestMarker();
    d->UpdateDrag(true, 0.1f);
    EXPECT_FALSE(c.m_bDragging);
    d->m_MenuX = d->m_MouseX = 700;
    d->UpdateDrag(true, 0.1f);
    d->UpdateDrag(false, 0.1f);
    EXPECT_FLOAT_EQ(c.m_Markers[0].x, panX);
}

// A photo inside one 1-degree square needs one tile; one across the equator and the prime
// meridian needs four.
TEST_F(DBGSWizard, RequiredTilesOneOrFour)
{
    d->m_PhotoPath.Assign((m_Photos + "/farm.jpg").c_str());
    std::ofstream(m_Photos + "/N45E006.hgt") << "x";
    d->m_Set.geoMethod = 1;
    d->m_Set.imageWidth.Assign("1000");
    d->m_Set.corner[0].Assign("N 45 30 00");
    d->m_Set.corner[1].Assign("E 6 30 00");
    d->CalcGeoReference();
    d->UpdateRequiredTiles();
    EXPECT_STREQ(d->m_Elev.m_Tiles[0].name.Get(), "N45E006.hgt");
    EXPECT_TRUE(d->m_Elev.m_Tiles[0].exists);
    EXPECT_TRUE(d->m_Elev.m_Tiles[1].name.IsEmpty());
    d->m_Set.geoMethod = 2;
    d->CalcGeoReference();
    d->UpdateRequiredTiles();
    int names = 0;
    for (const TDBGSRequiredTile& t : d->m_Elev.m_Tiles)
    {
        names += !t.name.IsEmpty();
        EXPECT_FALSE(t.exists);
    }
    EXPECT_EQ(names, 4);
}

// The colour view runs each 100-metre band through the ramp with its own channel order; the
// division truncates towards zero.
TEST_F(DBGSWizard, ColourBandsOfTheElevationView)
{
    GR_BuildColorRamp();
    auto ramp = [](int i) { return g_GRColorRamp[i]; };
    struct Case { float h; uint8_t r, g, b; } cases[] = {
        {50, ramp(127).r, ramp(127).g, ramp(127).b},
        {250, (uint8_t)(255 - ramp(127).b), ramp(127).r, ramp(127).g},
        {-5, ramp(244).r, ramp(244).g, ramp(244).b},
        {-150, ramp(129).b, ramp(129).g, ramp(129).r},
        {620, ramp(51).b, ramp(51).g, ramp(51).r},
    };
    for (const Case& c : cases)
    {
        uint8_t rgb[3];
        CProcDBGS::ElevationColour(c.h, rgb);
        EXPECT_EQ(rgb[0], c.r) << c.h;
        EXPECT_EQ(rgb[1], c.g) << c.h;
        EXPECT_EQ(rgb[2], c.b) << c.h;
    }
    // The view follows the grid: row 0 is the picture's first row.
    d->CreateElevationImage();
    d->m_Elev.m_Grid.h[0][3] = 250;
    d->UpdateElevationTexture();
    uint8_t expected[3];
    CProcDBGS::ElevationColour(250, expected);
    const uint8_t* px = d->m_Elev.m_pImage->GetData() + 3 * 3;
    EXPECT_EQ(px[0], expected[0]);
    EXPECT_EQ(px[1], expected[1]);
    EXPECT_EQ(px[2], expected[2]);
    EXPECT_FLOAT_EQ(d->m_Elev.m_Max, 250.0f);
}

// CTRL lowers and SHIFT smooths while held; releasing returns to raising, but a mode chosen
// with its button stays.
TEST_F(DBGSWizard, ModifierKeysChooseTheBrushWhileHeld)
{
    struct Step { uint32_t keys; int mode; } steps[] = {
        {KEYF_CTRL, 1}, {KEYF_SHIFT, 2}, {KEYF_CTRL | KEYF_SHIFT, 1}, {0, 0}, {0, 0}};
    for (const Step& s : steps)
    {
        d->UpdateBrushModeFromKeys(s.keys);
        EXPECT_EQ(d->m_Elev.m_BrushMode, s.mode) << s.keys;
    }
    d->m_Elev.m_BrushMode = 2;   // the smooth button
    d->UpdateBrushModeFromKeys(0);
    EXPECT_EQ(d->m_Elev.m_BrushMode, 2);
}

// Left drags in the 3-D view turn it by 0.5 degree per pixel across and 1 degree per pixel down,
// the elevation held to 0..80; right drags change the field of view within 30..80.
TEST_F(DBGSWizard, PreviewCameraDrags)
{
    CDBGSElevationState& e = d->m_Elev;
    d->SetPage(CProcDBGS::PAGE_C);
    auto pointer = [&](int x, int y) {
        d->m_MenuX = d->m_MouseX = x;
        d->m_MenuY = d->m_MouseY = y;
        d->UpdatePointerOnMap();
    };
    pointer(400, 500);
    ASSERT_TRUE(e.m_bInView);
    ASSERT_FALSE(e.m_bNearTerrain);
    d->UpdatePreviewDrag(true, false, 0.02f);
    pointer(420, 530);
    d->UpdatePreviewDrag(true, false, 0.02f);
    d->UpdatePreviewDrag(false, false, 0.02f);
    EXPECT_FLOAT_EQ(e.m_AzimuthBase, 10.0f);
    EXPECT_FLOAT_EQ(e.m_ElevationBase, 60.0f);
    d->UpdatePreviewDrag(true, false, 0.02f);
    pointer(420, 580);
    d->UpdatePreviewDrag(true, false, 0.02f);
    d->UpdatePreviewDrag(false, false, 0.02f);
    EXPECT_FLOAT_EQ(e.m_ElevationBase, 80.0f);
    d->UpdatePreviewDrag(false, true, 0.02f);
    pointer(420, 560);
    d->UpdatePreviewDrag(false, true, 0.02f);
    d->UpdatePreviewDrag(false, false, 0.02f);
    EXPECT_FLOAT_EQ(e.m_FovBase, 55.0f);
    d->UpdatePreviewDrag(false, true, 0.02f);
    pointer(420, 330);
    d->UpdatePreviewDrag(false, true, 0.02f);
    d->UpdatePreviewDrag(false, false, 0.02f);
    EXPECT_FLOAT_EQ(e.m_FovBase, 80.0f);
    EXPECT_FALSE(e.m_bPainted);
}

// Painting past the map's edge (near, not on the terrain) raises the grid's edge cells only;
// the mouse wheel steps the brush size within its range.
TEST_F(DBGSWizard, PaintingAtTheEdgeChangesOnlyCellsOfTheGrid)
{
    CDBGSElevationState& e = d->m_Elev;
    d->SetPage(CProcDBGS::PAGE_C);
    d->m_MenuX = d->m_MouseX = 400 + (int)(0.55f * 256);
    d->m_MenuY = d->m_MouseY = 138;
    d->UpdatePointerOnMap();
    ASSERT_TRUE(e.m_bNearTerrain);
    ASSERT_FALSE(e.m_bOnTerrain);
    d->UpdatePreviewDrag(true, false, 0.5f);
    EXPECT_TRUE(e.m_bPainted);
    EXPECT_GT(e.m_Grid.h[128][255], 0.0f);
    EXPECT_EQ(e.m_Grid.h[128][200], 0.0f);
    EXPECT_EQ(e.m_Grid.h[0][255], 0.0f);
    d->UpdateBrushModeFromKeys(KEYF_CTRL);
    d->UpdatePreviewDrag(true, false, 10.0f);
    EXPECT_LE(e.m_Grid.h[128][255], 0.0f);

    TKeyEvent wheel;
    wheel.flags = KEYF_PRESS;
    wheel.key = KEY_WHEEL_FORWARD;
    EXPECT_EQ(d->OnElevationKey(wheel), 314);
    EXPECT_EQ(e.m_BrushSize, 2);
    wheel.key = KEY_WHEEL_BACKWARD;
    for (int i = 0; i < 3; i++)
        d->OnElevationKey(wheel);
    EXPECT_EQ(e.m_BrushSize, 0);
}

// A truncated photo ends the loading at its fourth step with "Failed to load image" and leaves
// page A usable: the photo button is enabled again and the page asks for a photo.
TEST_F(DBGSWizard, ATruncatedPhotoEndsTheLoadingAndLeavesThePageUsable)
{
    const std::string whole = std::string(KORVANE_TEST_DATA) + "terraingen/site/FieldSite.jpg";
    const std::string cut = m_Photos + "/Cut.jpg";
    {
        std::ifstream in(whole, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 3000u);
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, 3000);
    }
    d->SetPage(CProcDBGS::PAGE_A);
    d->SelectPhoto(cut.c_str());
    d->m_LoadStep = 3;
    d->StepPhotoLoad();
    EXPECT_EQ(d->StepPhotoLoad(), 0);
    EXPECT_EQ(d->m_LoadStep, 0);
    EXPECT_EQ(d->m_pPhoto, nullptr);
    EXPECT_NE(m_Log.Text().find("Failed to load image"), std::string::npos) << m_Log.Text();
    d->UpdatePhotoPageChecks();
    EXPECT_TRUE(d->m_pSelectPhoto->IsEnabled());
    EXPECT_EQ(d->m_pInfo->GetLabelText(), std::string("\n") + DBGSText("IDS_DBGS_SELECT_IMAGE"));
    EXPECT_FALSE(d->m_pNext->IsEnabled());
}
