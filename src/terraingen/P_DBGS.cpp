// P_DBGS.cpp - the generator process: construction, controls, settings, photo, geo-reference
// and elevation import. Parameters, files, the mesh and the run are in the P_DBGS_*.cpp files.
#include "terraingen/P_DBGS.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Log.h"
#include "core/MathUtil.h"
#include "core/StrList.h"
#include "core/Translator.h"
#include "core/Win_Services.h"
#include "graphics/GR_Image.h"
#include "graphics/GR_Sprite.h"
#include "platform/Plat_Time.h"
#include "terraingen/DBGS_DemTile.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_EditField.h"
#include "ui/U_ListBox.h"
#include "ui/U_ScrollBar.h"
#include "ui/U_Slider.h"

// Sets up the generator process and does the work behind its photo, geo-reference and elevation
// pages. Typed values live in m_Set: SettingsToControls and SettingsFromControls copy them to and
// from the wizard's controls, and the calculations read the record, so they also run without
// controls. CalcGeoReference turns corner texts, markers and photo width into an origin and
// degrees per metre in m_Coord. The elevation import and the list of required tiles work from
// those numbers and look for tiles in the photo's folder. So the order is SelectPhoto, then
// CalcGeoReference, then the import.
CProcDBGS* g_pProcDBGS = nullptr;
TDBGSHooks g_DBGSHooks;
const char* const g_DBGSTextureSizes[7] = {"1024", "512", "256", "128", "64", "32", "16"};

namespace
{
const char* Tr(const char* key) { return DBGSText(key); }

// The scenario name box's characters; the name is also a file name, so nothing else may pass.
const char* const NAME_CHARS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-abcdefghijklmnopqrstuvwxyz";
// Both the point and the comma pass, and the hemisphere letters pass in either case because Init
// puts these boxes into upper-case mode.
const char* const LAT_CHARS = " 0123456789.,NSns";
const char* const LON_CHARS = " 0123456789.,EWew";

// The image library decodes a cut-off JPEG as far as it goes and fills the rest with grey, so a
// photo copied in part would become a site with a grey band. A JPEG is complete when its last
// scan (the last start-of-scan marker FF DA) is followed by the end-of-image marker FF D9: inside
// the scan data an FF byte is always followed by 00 or a restart marker. Files that do not start
// like a JPEG are left to the image library.
bool IsCompleteJpeg(const char* path)
{
    CFileDisk file;
    if (!file.Open(path, FILE_MODE_READ))
        return false;
    const int64_t size = file.GetSize();
    // Two cases share this return: a file under 4 bytes cannot hold both a start and an end marker
    // and fails, while one above 512 MB passes unread and is left to the image library. The limit
    // also keeps the size within the int that Read takes below.
    if (size < 4 || size > (int64_t)512 * 1024 * 1024)
        return size >= 4;
    std::string bytes((size_t)size, '\0');
    const bool read = file.Read(&bytes[0], (int)size) == (int)size;
    file.Close();
    if (!read)
        return false;
    // The casts matter where char is signed: the byte FF would otherwise compare as -1 and never
    // equal 0xFF.
    if ((uint8_t)bytes[0] != 0xFF || (uint8_t)bytes[1] != 0xD8)
        return true;
    // Searching from the back skips a thumbnail embedded in the header, which has its own scan and
    // end markers. With the thumbnail's end at byte 5000, the main scan at 9000 and the rest cut
    // off, the last end lies before the last scan and the photo is refused.
    const size_t scan = bytes.rfind("\xFF\xDA");
    const size_t end = bytes.rfind("\xFF\xD9");
    if (scan != std::string::npos && end != std::string::npos && end > scan)
        return true;
    LOGMSG(LOGF_ERROR, "DBGS", "The photo <%s> ends before its last scan does: the file is cut off", path);
    return false;
}

// Takes the pointer by reference, so the caller's own variable or member is cleared and a second
// call deletes null, which does nothing.
template <class T> void DeleteAndNull(T*& p)
{
    delete p;
    p = nullptr;
}
}  // namespace

// No controls exist yet; the SettingsToControls call inside ResetSettings returns at its m_pPage
// test, and Init repeats it once the controls are there.
CProcDBGS::CProcDBGS()
{
    InitWorkingState();
    ResetSettings();
}

// The converter is stopped first, before anything the process owns is released.
CProcDBGS::~CProcDBGS()
{
    m_Converter.Stop();
    DestroyControls();
    ReleaseImages();
    // The loop variable is a reference, so DeleteAndNull clears the array entry itself and not a
    // copy.
    for (CImage*& work : m_Gen.m_pWork)
    {
        if (work)
            work->Free();
        DeleteAndNull(work);
    }
    // The global is cleared only if it still names this object; destroying one process must not
    // unhook another that has taken its place.
    if (g_pProcDBGS == this)
        g_pProcDBGS = nullptr;
}

// Resets values only. Control pointers, sprites and images are left as they are, so the reset
// neither leaks them nor needs Init to run again.
void CProcDBGS::InitWorkingState()
{
    m_Page = PAGE_NONE;
    m_PhotoWidth = m_PhotoHeight = 0;
    m_PhotoPath.Assign("");
    m_CursorX = m_CursorY = 0;
    m_Coord.m_PageMask = 1;
    for (TDBGSCoordRecord& r : m_Coord.m_Coords)
    {
        r.value = 0;
        r.text.Assign("");
    }
    m_Coord.m_bGeoValid = false;
    m_Coord.m_ImageWidthM = 0;
    // In marker order: the view's pan, the three start markers, C1, C2. C1 starts up and left of
    // the centre and C2 down and right of it (y runs downward). They must differ in both x and y,
    // because CalcGeoReference divides by both differences in the two-corner method.
    static const float defaults[CDBGSCoordRecords::MARKERS][2] = {
        {0, 0}, {-0.25f, -0.25f}, {0, 0}, {0.25f, 0.25f}, {-0.25f, -0.25f}, {0.25f, 0.25f}};
    // Bit masks to go with m_PageMask: bit 1 for the corner markers, bit 2 for the start markers,
    // and both for the pan.
    static const int masks[CDBGSCoordRecords::MARKERS] = {3, 2, 2, 2, 1, 1};
    for (int i = 0; i < CDBGSCoordRecords::MARKERS; i++)
    {
        m_Coord.m_Markers[i].x = defaults[i][0];
        m_Coord.m_Markers[i].y = defaults[i][1];
        m_Coord.m_Markers[i].pageMask = masks[i];
    }
    m_Coord.m_Zoom = 0;
    // The scale that belongs to zoom 0 in the formula of ZoomIn and ZoomOut, 2^(7 * 0 - 2) = 0.25.
    // The two fields have to be changed together.
    m_Coord.m_Scale = 0.25f;
    for (auto& row : m_Elev.m_Grid.h)
        for (float& v : row)
            v = 0;
    m_Elev.m_Min = 0;
    m_Elev.m_Max = 1.0f;
    m_Elev.m_BrushSize = 2;
    m_Elev.m_BrushMode = 0;
    ResetGenerationState();
}

// Clears the progress, tiling and result fields of a run. Page D's controls, the work images, the
// output names and the reduction map are not touched here.
void CProcDBGS::ResetGenerationState()
{
    CDBGSGenerator& g = m_Gen;
    g.m_Name.Assign("");
    g.m_Status.Assign("");
    g.m_TilesX = g.m_TilesY = 0;
    g.m_TextureSize = 0;
    g.m_OffsetX = g.m_OffsetY = 0;
    g.m_Cells = 1;
    g.m_ReductionTarget = g.m_ReductionAchieved = 0;
    g.m_Step = 0;
    g.m_StepCount = CDBGSGenerator::STEP_COUNT;
    g.m_TilesDone = 0;
    g.m_TilesTotal = 100;
    g.m_bOutOfRange = true;
    g.m_bSuccess = false;
    g.m_MapRegion = -1;
}

void CProcDBGS::ResetSettings()
{
    TDBGSSettings& s = m_Set;
    // The assignment brings back the initial values given in the struct, such as opacity 80 and
    // brush flow 100; the lines below then set the texts and the session's fields explicitly.
    s = TDBGSSettings();
    s.name.Assign("");
    s.sunAzimuth.Assign("90");
    s.geoMethod = 0;
    s.imageWidth.Assign("");
    for (CStr& c : s.corner)
        c.Assign("");
    for (CStr& h : s.heading)
        h.Assign("0");
    s.heightScale.Assign("1");
    s.minHeight.Assign("0");
    s.advanced = false;
    s.textureSize.Assign("1024");
    // 0 cells: page D computes fresh defaults on its next frame.
    s.cells = 0;
    s.reduction = 0;
    SettingsToControls();
}

// ---------------------------------------------------------------- controls

void CProcDBGS::Init()
{
    // All positions below are in the 800 x 600 menu space, not in window pixels.
    InitMenu(800, 600);
    m_pPage->SetRect(TGRRect{0, 0, 800, 600});
    // The page lists the control, but the process keeps ownership. A control added here also needs
    // its entry in DestroyControls, and one that holds a setting needs a line in both
    // SettingsToControls and SettingsFromControls.
    auto add = [this](CBControlItem* item) { m_pPage->AddItem(item); };
    auto help = [](CBControlItem* item, const char* key) { item->SetText(Tr(key), ""); };

    m_pTitle = new CCI_StaticText();
    m_pTitle->Init(400, 15, Tr("IDS_DBGS"), CCI_StaticText::TYPE_TITLE_CENTRE);
    add(m_pTitle);
    m_pProgress = new CCI_StaticText();
    m_pProgress->Init(300, 580, "", CCI_StaticText::TYPE_LEFT);
    add(m_pProgress);
    m_pInfo = new CCI_StaticText();
    m_pInfo->Init(400, 470, "", CCI_StaticText::TYPE_CENTRE);
    add(m_pInfo);
    // Each entry holds the address of a member pointer, so the loop can store the new button
    // straight into its member.
    struct { CCI_Button** pp; int x; const char* sprite; } nav[] = {
        {&m_pCancel, 20, "APP_CANCEL"}, {&m_pHelp, 88, "APP_QUESTION"},
        {&m_pBack, 664, "APP_LEFT_BACK"}, {&m_pNext, 732, "APP_RIGHT_NEXT"}};
    for (auto& n : nav)
    {
        *n.pp = new CCI_Button();
        (*n.pp)->Init(n.x, 532, 48, 48, n.sprite);
        add(*n.pp);
    }
    m_pSelectPhoto = new CCI_Button();
    m_pSelectPhoto->Init(40, 200, 140, 40, nullptr);
    m_pSelectPhoto->SetTextMode(Tr("IDS_DBGS_SELECT_IMAGE_BUTTON_S"));
    help(m_pSelectPhoto, "IDS_DBGS_SELECT_IMAGE_BUTTON_L");
    add(m_pSelectPhoto);
    m_pName = new CCI_EditString();
    m_pName->Init(40, 268, 120, Tr("IDS_DBGS__SCENARIO_NAME_S"));
    m_pName->SetMaxLength(10);
    m_pName->SetAllowedChars(NAME_CHARS);
    add(m_pName);
    m_pSunAzimuth = new CCI_EditNumber();
    m_pSunAzimuth->Init(40, 296, 60, Tr("IDS_DBGS__SUN_AZIMUTH_S"), 10, -360, 720);
    help(m_pSunAzimuth, "IDS_DBGS__SUN_AZIMUTH_L");
    add(m_pSunAzimuth);
    m_pMethodGroup = new CRadioGroup();
    m_pMethodGroup->Init();
    const char* methodKeys[3][2] = {{"IDS_DBGS_TWO_COORDS_S", "IDS_DBGS_TWO_COORDS_L"},
                                    {"IDS_DBGS_ONE_COORD_AND_WIDTH_S", "IDS_DBGS_ONE_COORD_AND_WIDTH_L"},
                                    {"IDS_DBGS_ONLY_WIDTH_S", "IDS_DBGS_ONLY_WIDTH_L"}};
    // The order of creation gives the index that the group reports, and that index is stored as
    // geoMethod: 0 two corners, 1 one corner and width, 2 width only. Reordering the keys would
    // change what a saved session means.
    for (int i = 0; i < 3; i++)
    {
        m_pMethod[i] = new CCI_RadioButton();
        m_pMethod[i]->Init(40, 352 + 28 * i, m_pMethodGroup, Tr(methodKeys[i][0]), CCI_RadioButton::LABEL_RIGHT);
        help(m_pMethod[i], methodKeys[i][1]);
        add(m_pMethod[i]);
    }
    m_pImageWidth = new CCI_EditNumber();
    m_pImageWidth->Init(40, 436, 80, Tr("IDS_DBGS__TERRAIN_FOTO_WIDTH_METERS_S"), 100, 0, 100000);
    help(m_pImageWidth, "IDS_DBGS__TERRAIN_FOTO_WIDTH_METERS_L");
    add(m_pImageWidth);
    // Heights on the page for records 4 to 13, one latitude and longitude pair for each of the
    // five placed markers. C1's latitude is record 10 and takes coordY[6] = 280. Records 0 to 3,
    // the origin and the cursor, have no box.
    static const int coordY[10] = {100, 120, 160, 180, 220, 240, 280, 300, 340, 360};
    for (int r = 4; r < CDBGSCoordRecords::RECORDS; r++)
    {
        // Records alternate, latitude at even indices and longitude at odd ones; CalcGeoReference
        // and GetMarkerRecords count on this.
        const bool lat = (r % 2) == 0;
        CCI_EditString* box = new CCI_EditString();
        box->Init(40, coordY[r - 4], 120, Tr(lat ? "IDS_DBGS__LAT_S" : "IDS_DBGS__LONG_S"));
        help(box, lat ? "IDS_DBGS__LAT_L" : "IDS_DBGS__LONG_L");
        box->SetAllowedChars(lat ? LAT_CHARS : LON_CHARS);
        box->SetMaxLength(13);
        box->SetUpperCaseMode(true);
        m_Coord.m_Coords[r].pControl = box;
        add(box);
    }
    for (int k = 0; k < 3; k++)
    {
        m_Coord.m_pHeading[k] = new CCI_EditNumber();
        m_Coord.m_pHeading[k]->Init(200, 160 + 60 * k, 60, Tr("IDS_DBGS_HEADING_S"), 10, -360, 720);
        m_Coord.m_pHeading[k]->SetText("", Tr("IDS_DBGS_HEADING_L"));
        add(m_Coord.m_pHeading[k]);
    }
    m_Coord.m_pZoomIn = new CCI_Button();
    m_Coord.m_pZoomIn->Init(732, 300, 48, 48, "MAP_ZOOM_PLUS");
    add(m_Coord.m_pZoomIn);
    m_Coord.m_pZoomOut = new CCI_Button();
    m_Coord.m_pZoomOut->Init(732, 368, 48, 48, "MAP_ZOOM_MINUS");
    add(m_Coord.m_pZoomOut);

    CDBGSElevationState& e = m_Elev;
    struct { CCI_Slider** pp; int x, y, w; const char* s; const char* l; float step, lo, hi; const char* fmt; } sliders[] = {
        {&e.m_pOpacity, 630, 30, 150, "IDS_DBGS_TRANSPARENCY_S", "IDS_DBGS_TRANSPARENCY_L", 10, 0, 100, "%0.0f%%"},
        {&e.m_pFlow, 20, 134, 150, "IDS_DBGS_BRUSH_FLOW_S", "IDS_DBGS_BRUSH_FLOW_L", 10, 10, 100, "%0.0f%%"},
        {&e.m_pViewScale, 630, 78, 150, "IDS_DBGS_HEIGHT_SCALE_VIEW_S", "IDS_DBGS_HEIGHT_SCALE_VIEW_L", 1, 1, 10, "x%0.0f"}};
    for (auto& s : sliders)
    {
        *s.pp = new CCI_Slider();
        (*s.pp)->Init(s.x, s.y, s.w, Tr(s.s), s.step, s.lo, s.hi, s.fmt);
        help(*s.pp, s.l);
        add(*s.pp);
    }
    e.m_pHeightScale = new CCI_EditNumber();
    e.m_pHeightScale->Init(630, 174, 100, Tr("IDS_DBGS_HEIGHT_SCALE_PERM_S"), 0.1, 0.1, 10);
    help(e.m_pHeightScale, "IDS_DBGS_HEIGHT_SCALE_PERM_L");
    add(e.m_pHeightScale);
    e.m_pMinHeight = new CCI_EditNumber();
    e.m_pMinHeight->Init(630, 222, 100, Tr("IDS_DBGS_MIN_HEIGHT_S"), 10, 0, 5000);
    help(e.m_pMinHeight, "IDS_DBGS_MIN_HEIGHT_L");
    add(e.m_pMinHeight);
    e.m_pEnhance = new CCI_CheckBox();
    e.m_pEnhance->Init(630, 270, Tr("IDS_DBGS_ENHANCE_3D_S"), CCI_CheckBox::LABEL_RIGHT, -1, -1);
    help(e.m_pEnhance, "IDS_DBGS_ENHANCE_3D_L");
    add(e.m_pEnhance);
    struct { int x, y; const char* sprite; const char* l; } brushes[6] = {
        {20, 20, "DBGS_AVER_ELEV", "IDS_DBGS_BRUSH_AVER_ELEV_L"}, {62, 20, "DBGS_DEC_ELEV", "IDS_DBGS_BRUSH_DEC_ELEV_L"},
        {104, 20, "DBGS_INC_ELEV", "IDS_DBGS_BRUSH_INC_ELEV_L"}, {20, 62, "DBGS_BRUSH_SMALL", "IDS_DBGS_BRUSH_SMALL_L"},
        {62, 62, "DBGS_BRUSH_MEDIUM", "IDS_DBGS_BRUSH_MEDIUM_L"}, {104, 62, "DBGS_BRUSH_LARGE", "IDS_DBGS_BRUSH_LARGE_L"}};
    // The table follows the index order of m_pBrush: 0 to 2 choose what the brush does, 3 to 5 its
    // size.
    for (int i = 0; i < 6; i++)
    {
        e.m_pBrush[i] = new CCI_Button();
        e.m_pBrush[i]->Init(brushes[i].x, brushes[i].y, 32, 32, brushes[i].sprite);
        help(e.m_pBrush[i], brushes[i].l);
        add(e.m_pBrush[i]);
    }
    e.m_pReset = new CCI_Button();
    e.m_pReset->Init(20, 386, 32, 32, "APP_RESET");
    e.m_pReset->SetTwoStage(true);
    help(e.m_pReset, "IDS_DBGS_RESET_L");
    add(e.m_pReset);
    e.m_pImport = new CCI_Button();
    e.m_pImport->Init(20, 334, 32, 32, "B_WORLD_ELEV");
    // One click imports: the import only reads tiles the user placed beside the photo for it,
    // and a second click hidden behind the hover help was missed.
    help(e.m_pImport, "IDS_DBGS_IMPORT_DEM_L");
    add(e.m_pImport);

    // Page D.
    CDBGSGenerator& g = m_Gen;
    g.m_pStart = new CCI_Button();
    g.m_pStart->Init(610, 540, 170, 40, nullptr);
    g.m_pStart->SetTextMode(Tr("IDS_DBGS_START_S"));
    add(g.m_pStart);
    g.m_pAdvanced = new CCI_CheckBox();
    g.m_pAdvanced->Init(340, 340, Tr("IDS_DBGS_ADVANCED"), CCI_CheckBox::LABEL_RIGHT, -1, -1);
    add(g.m_pAdvanced);
    g.m_pDefaults = new CCI_Button();
    g.m_pDefaults->Init(50, 400, 32, 32, "APP_RESET");
    help(g.m_pDefaults, "IDS_DBGS_EXPERT_DEFAULT_L");
    add(g.m_pDefaults);
    // The combo box works on this list but does not own it; DestroyControls deletes the box first
    // and the list after it.
    g.m_pSizeList = new CStringListStatic(g_DBGSTextureSizes, 7);
    g.m_pTextureSize = new CCI_ComboBox();
    g.m_pTextureSize->InitWithFont(50, 270, 80, 80, g.m_pSizeList, Tr("IDS_DBGS_TEXTURE_SIZE_S"));
    help(g.m_pTextureSize, "IDS_DBGS_TEXTURE_SIZE_L");
    add(g.m_pTextureSize);
    g.m_pCells = new CCI_EditNumber();
    g.m_pCells->Init(50, 320, 80, Tr("IDS_DBGS_CELLS_PER_TEXTURE_S"), 1, 1, 64);
    g.m_pCells->SetNumberMode(CCI_EditNumber::MODE_INTEGER);
    help(g.m_pCells, "IDS_DBGS_CELLS_PER_TEXTURE_L");
    add(g.m_pCells);
    g.m_pReduction = new CCI_Slider();
    g.m_pReduction->Init(50, 370, 160, Tr("IDS_DBGS_REDUCTION_PERCENT_S"), 1, 1, 100, "%.0f%%");
    help(g.m_pReduction, "IDS_DBGS_REDUCTION_PERCENT_L");
    add(g.m_pReduction);

    // Marker and brush sprites.
    static const char* const markerSprites[3] = {"B_PARKING_1", "B_PARKING_2", "B_PARKING_3"};
    for (int k = 1; k <= 3; k++)
    {
        m_Coord.m_Markers[k].sprite = GR_FindSpriteQuiet(markerSprites[k - 1]);
        m_Coord.m_Markers[k].mainSprite = GR_FindSpriteQuiet("SIGHT_ARROW");
    }
    // The corner markers get a main sprite only; their second sprite stays at -1.
    for (int k = CDBGSCoordRecords::MARKER_C1; k <= CDBGSCoordRecords::MARKER_C2; k++)
        m_Coord.m_Markers[k].mainSprite = GR_FindSpriteQuiet("SIGHT");
    SelectBrushSprite();

    // Page A's boxes and the boxes that follow the markers have their labels on the right: the
    // left edge of the page has no room for them.
    for (CCI_EditString* box : std::initializer_list<CCI_EditString*>{m_pName, m_pSunAzimuth, m_pImageWidth,
             m_Coord.m_pHeading[0], m_Coord.m_pHeading[1], m_Coord.m_pHeading[2]})
        box->SetLabelSide(TControlLabel::RIGHT);
    for (int r = 4; r < CDBGSCoordRecords::RECORDS; r++)
        m_Coord.m_Coords[r].pControl->SetLabelSide(TControlLabel::RIGHT);
    m_Elev.m_pFlow->SetLabelSide(TControlLabel::RIGHT);
    // The elevation page's right column between the top map and the window's edge: each label
    // above its control, where on the left it ran into the map.
    m_Elev.m_pOpacity->SetLabelSide(TControlLabel::ABOVE);
    m_Elev.m_pViewScale->SetLabelSide(TControlLabel::ABOVE);
    m_Elev.m_pHeightScale->SetLabelSide(TControlLabel::ABOVE);
    m_Elev.m_pMinHeight->SetLabelSide(TControlLabel::ABOVE);

    m_pPage->RequestFocus(m_pSelectPhoto);
    // Brings the defaults that the constructor put into the record, before there were controls,
    // onto the page.
    SettingsToControls();
}

// Meant to run once, from the destructor: the pointers in the list below are not cleared, so a
// second call would delete them again. Without a previous Init they are null and deleting them
// does nothing.
void CProcDBGS::DestroyControls()
{
    for (CBControlItem* item : std::initializer_list<CBControlItem*>{
             m_pTitle, m_pProgress, m_pInfo, m_pCancel, m_pHelp, m_pBack, m_pNext, m_pSelectPhoto, m_pName,
             m_pSunAzimuth, m_pMethod[0], m_pMethod[1], m_pMethod[2], m_pImageWidth, m_Coord.m_pHeading[0],
             m_Coord.m_pHeading[1], m_Coord.m_pHeading[2], m_Coord.m_pZoomIn, m_Coord.m_pZoomOut, m_Elev.m_pOpacity,
             m_Elev.m_pFlow, m_Elev.m_pViewScale, m_Elev.m_pHeightScale, m_Elev.m_pMinHeight, m_Elev.m_pEnhance,
             m_Elev.m_pBrush[0], m_Elev.m_pBrush[1], m_Elev.m_pBrush[2], m_Elev.m_pBrush[3], m_Elev.m_pBrush[4],
             m_Elev.m_pBrush[5], m_Elev.m_pReset, m_Elev.m_pImport, m_Gen.m_pStart, m_Gen.m_pAdvanced,
             m_Gen.m_pDefaults, m_Gen.m_pTextureSize, m_Gen.m_pCells, m_Gen.m_pReduction})
        delete item;
    for (int r = 4; r < CDBGSCoordRecords::RECORDS; r++)
        DeleteAndNull(m_Coord.m_Coords[r].pControl);
    delete m_Gen.m_pSizeList;
    // The radio buttons were given this group in Init, so it goes after them.
    delete m_pMethodGroup;
    DeletePage();
}

void CProcDBGS::SettingsToControls()
{
    if (!m_pPage)
        return;
    TDBGSSettings& s = m_Set;
    m_pName->SetEditText(s.name.Get());
    m_pSunAzimuth->SetEditText(s.sunAzimuth.Get());
    m_pMethodGroup->CheckIndex(s.geoMethod);
    m_pImageWidth->SetEditText(s.imageWidth.Get());
    // corner[0..3] is C1 latitude, C1 longitude, C2 latitude, C2 longitude and maps to records 10
    // to 13. The boxes of the start markers, records 4 to 9, are not filled here because their
    // coordinates are computed and are no settings.
    for (int i = 0; i < 4; i++)
        m_Coord.m_Coords[10 + i].pControl->SetEditText(s.corner[i].Get());
    for (int k = 0; k < 3; k++)
        m_Coord.m_pHeading[k]->SetEditText(s.heading[k].Get());
    m_Elev.m_pHeightScale->SetEditText(s.heightScale.Get());
    m_Elev.m_pMinHeight->SetEditText(s.minHeight.Get());
    m_Elev.m_pOpacity->SetValue(s.opacity);
    m_Elev.m_pFlow->SetValue(s.brushFlow);
    m_Elev.m_pViewScale->SetValue(s.viewHeightScale);
    m_Elev.m_pEnhance->SetChecked(s.enhance3D);
    m_Gen.m_pAdvanced->SetChecked(s.advanced);
    m_Gen.m_pTextureSize->SelectText(s.textureSize.Get(), "256");
    m_Gen.m_pCells->SetValue(s.cells, true);
    m_Gen.m_pReduction->SetValue(s.reduction);
}

// Has to run before a calculation that should see what the user has just typed, since the
// calculations read m_Set and not the controls.
void CProcDBGS::SettingsFromControls()
{
    if (!m_pPage)
        return;
    TDBGSSettings& s = m_Set;
    s.name.Assign(m_pName->GetValue());
    // The qualified call takes the text of the box instead of the number box's own GetValue, so
    // the record and the session keep what was typed and an empty box stays empty.
    s.sunAzimuth.Assign(m_pSunAzimuth->CCI_EditString::GetValue());
    s.geoMethod = m_pMethodGroup->GetCheckedIndex();
    s.imageWidth.Assign(m_pImageWidth->CCI_EditString::GetValue());
    for (int i = 0; i < 4; i++)
        s.corner[i].Assign(m_Coord.m_Coords[10 + i].pControl->GetValue());
    for (int k = 0; k < 3; k++)
        s.heading[k].Assign(m_Coord.m_pHeading[k]->CCI_EditString::GetValue());
    s.heightScale.Assign(m_Elev.m_pHeightScale->CCI_EditString::GetValue());
    s.minHeight.Assign(m_Elev.m_pMinHeight->CCI_EditString::GetValue());
    s.opacity = m_Elev.m_pOpacity->GetValue();
    s.brushFlow = m_Elev.m_pFlow->GetValue();
    s.viewHeightScale = m_Elev.m_pViewScale->GetValue();
    s.enhance3D = m_Elev.m_pEnhance->IsChecked();
    s.advanced = m_Gen.m_pAdvanced->IsChecked();
    s.textureSize.Assign(m_Gen.m_pTextureSize->GetCurrentText());
    s.cells = (int)m_Gen.m_pCells->GetValue();
    s.reduction = m_Gen.m_pReduction->GetValue();
}


// ---------------------------------------------------------------- photo

void CProcDBGS::SelectPhoto(const char* path)
{
    // The old photo has to go first: LoadPhoto refuses to work while one is loaded, and the new
    // path would then stand beside the old picture.
    FreePhoto();
    m_PhotoPath.Assign(path ? path : "");
    m_PhotoWidth = m_PhotoHeight = 0;
    // Comes after the path is set, because the session read is the one that belongs to this photo.
    LoadSession();
}

bool CProcDBGS::LoadPhoto()
{
    if (m_pPhoto)
        return false;
    CImage* photo = new CImage();
    // The completeness test runs first, so a cut-off JPEG is never decoded. m_pPhoto is set only
    // after both tests pass, so a failure leaves it null and the next attempt can start afresh.
    if (!IsCompleteJpeg(m_PhotoPath.Get()) || !photo->Load(m_PhotoPath.Get(), false))
    {
        photo->Free();
        delete photo;
        // The generator cannot go on without its photo, but the program can: the user picks
        // another one.
        ShowMessageBox("Failed to load image", "Korvane-RC");
        return false;
    }
    m_pPhoto = photo;
    m_PhotoWidth = photo->GetWidth();
    m_PhotoHeight = photo->GetHeight();
    return true;
}

// Releases the pixels only. m_PhotoWidth and m_PhotoHeight stay, so the photo's size remains known
// after the large picture is gone.
void CProcDBGS::FreePhoto()
{
    if (m_pPhoto)
        m_pPhoto->Free();
    DeleteAndNull(m_pPhoto);
}

// ---------------------------------------------------------------- geo-reference

void CProcDBGS::GetMarkerRecords(int marker, int* pLat, int* pLon) const
{
    // Any other number, the pan marker 0 included, leaves both outputs untouched, so the caller
    // must set them beforehand or pass 1 to 5. Marker 1 gives records 4 and 5, marker 4 (C1) gives
    // 10 and 11.
    if (marker < 1 || marker > 5)
        return;
    *pLat = 2 + 2 * marker;
    *pLon = 3 + 2 * marker;
}

// Zoom moves in sixteenths from 0 to 1 and the scale follows as a power of two, from 0.25 at zoom
// 0 to 32 at zoom 1. Each step multiplies the scale by 2^0.4375, about 1.35, so steps feel equal
// at every magnification.
void CProcDBGS::ZoomIn()
{
    m_Coord.m_Zoom = std::min(1.0f, m_Coord.m_Zoom + 0.0625f);
    m_Coord.m_Scale = std::pow(2.0f, 7 * m_Coord.m_Zoom - 2);
}

void CProcDBGS::ZoomOut()
{
    m_Coord.m_Zoom = std::max(0.0f, m_Coord.m_Zoom - 0.0625f);
    // Computed afresh from the zoom instead of divided by the step factor, so zooming in and out
    // again returns to the same scale without drift.
    m_Coord.m_Scale = std::pow(2.0f, 7 * m_Coord.m_Zoom - 2);
}

// Fills the coordinate records from the settings, the markers and the cursor. Records 0 and 1 are
// the origin at the photo's centre, 2 and 3 the cursor, 4 to 9 the start markers, 10 to 13 the
// corners as typed. It must run again after a change to any of its inputs.
void CProcDBGS::CalcGeoReference()
{
    CDBGSCoordRecords& c = m_Coord;
    TDBGSCoordRecord* rec = c.m_Coords;
    // Cleared first, so a path that cannot find a position just leaves the switch and the result
    // counts as invalid.
    c.m_bGeoValid = false;
    for (int i = 0; i < 4; i++)
        rec[10 + i].value = ParseLatLon(m_Set.corner[i].Get());
    const TDBGSMarker& c1 = c.m_Markers[CDBGSCoordRecords::MARKER_C1];
    const TDBGSMarker& c2 = c.m_Markers[CDBGSCoordRecords::MARKER_C2];
    const double width = std::atof(m_Set.imageWidth.Get());
    double& lat0 = rec[0].value;
    double& lon0 = rec[1].value;
    switch (m_Set.geoMethod)
    {
    case 2:
        // With a width alone there is no place on earth: the origin is put at 0, 0 and the degrees
        // per metre are taken at the equator, which keeps distances on the photo usable.
        c.m_ImageWidthM = (float)width;
        lat0 = lon0 = 0;
        DegreesPerMeter(0, &c.m_LatPerM, &c.m_LonPerM);
        c.m_bGeoValid = true;
        break;
    case 1:
        c.m_ImageWidthM = (float)width;
        lat0 = lon0 = 0;
        // Latitude exactly 0 is also what an unreadable text gives: not a position to trust.
        if (rec[10].value != 0)
        {
            DegreesPerMeter(rec[10].value, &c.m_LatPerM, &c.m_LonPerM);
            // Goes from C1 back to the photo's centre. With C1 at (-0.25, -0.25) and a width of
            // 2000 m, the centre lies 500 m east and 500 m south of it. The signs differ because
            // marker y runs downward while latitude grows northward.
            lon0 = rec[11].value - c1.x * width * c.m_LonPerM;
            lat0 = rec[10].value + c1.y * width * c.m_LatPerM;
            c.m_bGeoValid = true;
        }
        break;
    case 0:
        // A coordinate of 0 counts as unreadable here too. The markers must differ in both axes,
        // or the interpolation below would divide by zero.
        if (rec[10].value != 0 && rec[11].value != 0 && rec[12].value != 0 && rec[13].value != 0 &&
            c1.x != c2.x && c1.y != c2.y)
        {
            // Interpolated with 1000 added, so both ends keep one sign through the division.
            const double la1 = rec[10].value + 1000, la2 = rec[12].value + 1000;
            const double lo1 = rec[11].value + 1000, lo2 = rec[13].value + 1000;
            // The straight line through both corners, read at the photo's centre (0, 0). With C1
            // at y = -0.25 and latitude 50.2, and C2 at y = 0.25 and latitude 50.0, the share is
            // 0.25 / 0.5 = 0.5 and the centre is at 50.1.
            lat0 = la1 + (0 - c1.y) / (c2.y - c1.y) * (la2 - la1) - 1000;
            lon0 = lo1 + (0 - c1.x) / (c2.x - c1.x) * (lo2 - lo1) - 1000;
            DegreesPerMeter(lat0, &c.m_LatPerM, &c.m_LonPerM);
            if (c.m_LatPerM > 0)
            {
                float delta = (float)(rec[11].value - rec[13].value);
                WrapDeg180(delta);
                const double s = std::fabs(c1.x - c2.x);
                // Metres between the corners, divided by the share of the photo between their
                // markers: 1000 m across 0.5 of the photo makes it 2000 m wide. Only the
                // longitudes give the scale; the latitudes serve to place the origin.
                const double w = std::fabs(delta / c.m_LonPerM) / s;
                c.m_ImageWidthM = (float)w;
                // Equal longitudes give a width of 0: no scale can be taken from them.
                c.m_bGeoValid = c.m_ImageWidthM > 0;
            }
        }
        break;
    default:
        break;
    }
    // Without a valid result, records 2 to 9 keep the values of an earlier call, so callers have
    // to look at m_bGeoValid before using them.
    if (c.m_bGeoValid)
    {
        const float w = c.m_ImageWidthM;
        // The reverse of the step from C1 to the centre: a marker at x = 0.25 on a 2000 m photo
        // lies 500 m east of the origin. Both axes use the same width, since marker coordinates
        // are normalised to one length.
        auto place = [&](int latRec, float x, float y) {
            rec[latRec].value = lat0 - y * w * c.m_LatPerM;
            rec[latRec + 1].value = lon0 + x * w * c.m_LonPerM;
        };
        place(2, m_CursorX, m_CursorY);
        // Start markers only. C1 and C2 are input, and writing them back would replace what the
        // user typed with a computed value.
        for (int k = 1; k <= 3; k++)
            place(2 + 2 * k, c.m_Markers[k].x, c.m_Markers[k].y);
    }
    // Seven latitude and longitude pairs, all 14 records, whether or not the result is valid.
    for (int p = 0; p < 7; p++)
    {
        char text[32];
        FormatLatitude(text, rec[2 * p].value, 127, '\'', '"', false);
        rec[2 * p].text.Assign(text);
        FormatLongitude(text, rec[2 * p + 1].value, 127, '\'', '"', false);
        rec[2 * p + 1].text.Assign(text);
    }
}

// ---------------------------------------------------------------- elevation

void CProcDBGS::ImportElevation()
{
    // Runs the import the page uses, with a time budget that is never reached and room for all
    // rows, so one step normally fills the grid. The loop also ends if no import is running,
    // because the step then returns true.
    StartElevationImport();
    while (!StepElevationImport(1e9, DBGS_GRID))
    {
    }
}

void CProcDBGS::StartElevationImport()
{
    // Drops an import still running, which frees its tile set before the pointer is overwritten.
    StopElevationImport();
    CStr name, folder;
    SplitPath(m_PhotoPath.Get(), &name, &folder);
    m_Elev.m_pImportTiles = new CDEMTileSet;
    m_Elev.m_pImportTiles->LoadFolder(folder.Get());
    // Row 0 marks the import as running; -1 would make each step return at once.
    m_Elev.m_ImportRow = 0;
}

bool CProcDBGS::StepElevationImport(double budget_s, int maxRows)
{
    CDBGSElevationState& e = m_Elev;
    // Returns true when nothing runs, so a caller waiting for the end does not wait for ever.
    if (e.m_ImportRow < 0 || !e.m_pImportTiles)
        return true;
    const CDBGSCoordRecords& c = m_Coord;
    // Read again at each call. The geo-reference must not change while an import runs, or the grid
    // would join rows from two different places.
    const double lat0 = c.m_Coords[0].value, lon0 = c.m_Coords[1].value;
    const double w = c.m_ImageWidthM;
    const int64_t start = PLAT_Ticks();
    const double ticks = (double)PLAT_TicksPerSecond();
    // At least one row a call, so that a slow machine still gets on.
    int rows = 0;
    do
    {
        rows++;
        const int r = e.m_ImportRow++;
        // 256 rows span 255 intervals, so row 0 lies exactly on the southern edge and row 255 on
        // the northern one; with a width of 2550 m the rows are 10 m apart. Worked out in double
        // and rounded to float only at the end. The columns follow the same rule from west to
        // east.
        const float lat = (float)((r / 255.0 - 0.5) * w * c.m_LatPerM + lat0);
        for (int col = 0; col < DBGS_GRID; col++)
        {
            const float lon = (float)((col / 255.0 - 0.5) * w * c.m_LonPerM + lon0);
            e.m_Grid.h[r][col] = e.m_pImportTiles->GetHeight(lat, lon);
        }
    } while (e.m_ImportRow < DBGS_GRID && rows < maxRows && (double)(PLAT_Ticks() - start) / ticks < budget_s);
    if (e.m_ImportRow < DBGS_GRID)
        return false;
    CStr name, folder;
    SplitPath(m_PhotoPath.Get(), &name, &folder);
    // Logged before StopElevationImport, which deletes the tile set the count comes from. The
    // grid's minimum and maximum are not refreshed here; that is the task of
    // UpdateElevationTexture.
    LOGMSG(LOGF_INFO, "DBGS", "Elevation imported from %d tile file(s) in <%s>", e.m_pImportTiles->GetCount(),
           folder.Get());
    StopElevationImport();
    return true;
}

// Can be called at any time, also with no import running, since deleting null does nothing.
void CProcDBGS::StopElevationImport()
{
    delete m_Elev.m_pImportTiles;
    m_Elev.m_pImportTiles = nullptr;
    m_Elev.m_ImportRow = -1;
}

void CProcDBGS::AddRequiredTileName(float latitude, float longitude)
{
    CStr name;
    MakeHgtTileName(&name, latitude, longitude);
    // Looks through all slots for the name before one is filled. A photo inside a single tile
    // gives the same name for its four corners and takes one slot.
    for (TDBGSRequiredTile& t : m_Elev.m_Tiles)
        if (t.name.Compare(name.Get()) == 0)
            return;
    for (TDBGSRequiredTile& t : m_Elev.m_Tiles)
        if (t.name.IsEmpty())
        {
            t.name.Assign(name.Get());
            return;
        }
}

void CProcDBGS::UpdateRequiredTiles()
{
    // The slots have to be emptied first, because AddRequiredTileName only fills empty ones and
    // names left from an earlier position would stay in the list.
    for (TDBGSRequiredTile& t : m_Elev.m_Tiles)
    {
        t.name.Assign("");
        t.exists = false;
    }
    const CDBGSCoordRecords& c = m_Coord;
    const double lat0 = c.m_Coords[0].value, lon0 = c.m_Coords[1].value, w = c.m_ImageWidthM;
    // The same square the import samples, half the width to each side of the origin, so the tiles
    // listed are those under its corners.
    const float south = (float)(lat0 - w * c.m_LatPerM / 2), north = (float)(lat0 + w * c.m_LatPerM / 2);
    const float west = (float)(lon0 - w * c.m_LonPerM / 2), east = (float)(lon0 + w * c.m_LonPerM / 2);
    // Four corners and four slots, so no name can be dropped. The corners find all tiles as long
    // as the square is no larger than one tile each way.
    AddRequiredTileName(south, west);
    AddRequiredTileName(north, west);
    AddRequiredTileName(south, east);
    AddRequiredTileName(north, east);
    CStr name, folder;
    SplitPath(m_PhotoPath.Get(), &name, &folder);
    // An empty slot counts as not existing without a file test on an empty name.
    for (TDBGSRequiredTile& t : m_Elev.m_Tiles)
        t.exists = !t.name.IsEmpty() && FileSystem::Exists(t.name.Get(), folder.Get());
}

// strtod reads as far as the text makes a number, so "12x" gives 12.
double DBGSNumber(const CStr& text) { return std::strtod(text.Get(), nullptr); }

const char* DBGSText(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key, true) : key; }
