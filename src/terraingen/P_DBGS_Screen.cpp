// P_DBGS_Screen.cpp - the generator's wizard: entering and leaving the screen, the page switch
// with its title overlay, the frame's order (checks, page logic, Next / Back / Cancel), key
// routing, page A (photo choice loaded one step per frame, name, sun and geo-reference method)
// and the drawing of page D (progress of a run, size checks and the reduction map).
//
// Input problems show as a pulsing hint with an attention mark and a disabled Next button,
// never as message boxes.
#include "terraingen/P_DBGS.h"

#include <cmath>
#include <cstdio>

#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/FrameClock.h"
#include "core/Log.h"
#include "core/SignalGen.h"
#include "core/Translator.h"
#include "core/Win_Services.h"
#include "fly/P_ProcFly.h"
#include "graphics/GR_Cursor.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Image.h"
#include "graphics/GR_Sprite.h"
#include "graphics/GR_Texture.h"
#include "input/J2_Input.h"
#include "input/J2_KeyEvent.h"
#include "ui/GR_Gauges.h"
#include "ui/U_Button.h"
#include "ui/U_ControlPage.h"
#include "ui/U_EditField.h"
#include "ui/U_ListBox.h"
#include "ui/U_Panels.h"
#include "ui/U_Services.h"
#include "ui/U_Slider.h"

namespace
{
// How long page A says that the name box kept a character out.
constexpr double kNoteTime_s = 6.0;
enum { DISPLAY_AREA = 4, PREVIEW_SIZE = 2048, THUMB_SIZE = 256 };
const char* const kTitleKeys[5] = {"IDS_DBGS_TITLE_STEP_A", "IDS_DBGS_TITLE_STEP_B1", "IDS_DBGS_TITLE_STEP_B2",
                                   "IDS_DBGS_TITLE_STEP_C", "IDS_DBGS_TITLE_STEP_D"};

// The photo dialog's filter: cameras write upper-case names and Linux names keep their case.
const char kPhotoFilter[] = "JPEG photo\0*.jpg;*.JPG;*.jpeg;*.JPEG;*.Jpg;*.Jpeg\0\0";

// 0 -> 1 in the first half second, 1 until 3.5 s, back to 0 at 4 s.
float FadeInOut(double t)
{
    return InterpolateTable7((float)t, 0, 0, 0.5f, 1, 3.5f, 1, 4, 0, 4, 0, 4, 0, 4, 0);
}

void Text(int font, int x, int y, const char* text, uint32_t flags, const TColorRGBA8& colour, float scale = 1.0f)
{
    g_GRTextFlags = flags;
    g_GRColor = colour;
    GR_DrawText(font, x, y, text, scale);
}

void PanelAt(int x, int y, int w, int h)
{
    TPanelRequest panel;
    panel.x = x;
    panel.y = y;
    panel.w = w;
    panel.h = h;
    DrawPanel(panel);
}

// Text with a one-pixel black shadow of the same alpha.
void ShadowText(int font, int x, int y, const char* text, uint32_t flags, uint8_t alpha, float scale = 1.0f)
{
    g_GRShadowColor = TColorRGBA8{0, 0, 0, alpha};
    Text(font, x, y, text, flags | GR_TEXT_SHADOW1, TColorRGBA8{255, 255, 255, alpha}, scale);
}
}  // namespace

// ---------------------------------------------------------------- process slots

void CProcDBGS::OnEnterProcess(int previous)
{
    LOGMSG(LOGF_INFO, "PROC", "OnEnterProcess CProcDBGS");
    if (g_pProcFly)
        g_pProcFly->CloseScenario();
    Reshape();
    SetWindowTitle(DBGSText("IDS_DBGS_WINDOW_TITLE"));
    m_BackProcess = PROC_FLY;
    m_TitleClock.Restart();
    if (m_Page == PAGE_NONE)
        SetPage(PAGE_A);
    CProcMenuEx::OnEnterProcess(previous);
}

void CProcDBGS::OnLeaveProcess()
{
    SettingsFromControls();
    SaveSession();
    ResetTransient();
    CProcMenuEx::OnLeaveProcess();
}

void CProcDBGS::ResetTransient()
{
    if (m_Elev.m_ImportRow >= 0)
    {
        StopElevationImport();
        SetCursorShape(CURSOR_WAIT, false);
    }
    CProcMenuEx::OnLeaveProcess();
    UI_ReleaseMouseRect(&m_Gen.m_MapRegion);
}

void CProcDBGS::SetPointer(int mouseX, int mouseY)
{
    m_MouseX = mouseX;
    m_MouseY = mouseY;
    const TGRRect menu = GR_CenteredRect(TGRRect{0, 0, GR_GetScreenWidth(), GR_GetScreenHeight()}, 800, 600);
    m_MenuX = mouseX - menu.x;
    m_MenuY = mouseY - menu.y;
}

void CProcDBGS::SetPage(int page)
{
    SettingsFromControls();
    SaveSession();
    m_Page = page;
    m_TitleClock.Restart();
    ResetTransient();
    if (!m_pPage)
        return;
    const int method = m_Set.geoMethod;
    for (CBControlItem* item : std::initializer_list<CBControlItem*>{
             m_pSelectPhoto, m_pName, m_pSunAzimuth, m_pMethod[0], m_pMethod[1], m_pMethod[2], m_pImageWidth})
        item->SetHidden(page != PAGE_A);
    const bool placement = page == PAGE_B1 || page == PAGE_B2;
    m_Coord.m_pZoomIn->SetHidden(!placement);
    m_Coord.m_pZoomOut->SetHidden(!placement);
    for (int r = 4; r < CDBGSCoordRecords::RECORDS; r++)
    {
        bool shown = false;
        if (r == 10 || r == 11)
            shown = page == PAGE_B1 && method != 2;
        else if (r == 12 || r == 13)
            shown = page == PAGE_B1 && method == 0;
        m_Coord.m_Coords[r].pControl->SetHidden(!shown);
    }
    for (CCI_EditNumber* heading : m_Coord.m_pHeading)
        heading->SetHidden(page != PAGE_B2);
    CDBGSElevationState& e = m_Elev;
    for (CBControlItem* item : std::initializer_list<CBControlItem*>{
             e.m_pOpacity, e.m_pFlow, e.m_pViewScale, e.m_pHeightScale, e.m_pMinHeight, e.m_pEnhance, e.m_pBrush[0],
             e.m_pBrush[1], e.m_pBrush[2], e.m_pBrush[3], e.m_pBrush[4], e.m_pBrush[5], e.m_pReset, e.m_pImport})
        item->SetHidden(page != PAGE_C);
    CDBGSGenerator& g = m_Gen;
    g.m_pStart->SetHidden(page != PAGE_D);
    g.m_pAdvanced->SetHidden(page != PAGE_D);
    for (CBControlItem* item : std::initializer_list<CBControlItem*>{g.m_pTextureSize, g.m_pCells, g.m_pReduction, g.m_pDefaults})
        item->SetHidden(page != PAGE_D || !g.m_pAdvanced->IsChecked());
    if (page == PAGE_B1 || page == PAGE_B2)
        m_Coord.m_PageMask = page;
    m_pHelp->SetHidden(false);
    m_pNext->SetHidden(false);
    m_pBack->SetHidden(page == PAGE_A);
    m_pBack->SetPosition(page == PAGE_D ? 520 : 664, 532);
    switch (page)
    {
    case PAGE_A:
        m_pHelp->SetText(DBGSText("IDS_DBGS_HELP_STEP_A"), "");
        m_pTitle->SetHidden(false);
        break;
    case PAGE_B1:
    case PAGE_B2:
        if (page == PAGE_B2)
            m_pHelp->SetText(DBGSText("IDS_DBGS_HELP_STEP_B_PP"), "");
        else if (method == 0)
            m_pHelp->SetText(DBGSText("IDS_DBGS_HELP_STEP_B_TWO_COORDS"), "");
        else if (method == 1)
            m_pHelp->SetText(DBGSText("IDS_DBGS_HELP_STEP_B_ONE_COORD"), "");
        m_Coord.m_Markers[CDBGSCoordRecords::MARKER_PAN].x = 0;
        m_Coord.m_Markers[CDBGSCoordRecords::MARKER_PAN].y = 0;
        m_Coord.m_Zoom = 0;
        m_Coord.m_Scale = 0.25f;
        m_pTitle->SetHidden(true);
        break;
    case PAGE_C:
        m_pHelp->SetText(DBGSText("IDS_DBGS_HELP_STEP_C"), "");
        m_pTitle->SetHidden(true);
        e.m_AzimuthBase = e.m_AzimuthDelta = 0;
        e.m_ElevationBase = 30;
        e.m_ElevationDelta = 0;
        e.m_FovBase = 35;
        e.m_FovDelta = 0;
        CalcGeoReference();
        UpdateRequiredTiles();
        UpdateElevationTexture();
        break;
    case PAGE_D:
        m_pNext->SetHidden(true);
        m_pHelp->SetHidden(true);
        m_pTitle->SetHidden(false);
        g.m_bSuccess = false;
        CalcGeoReference();
        CalcGenerationParams(g.m_pAdvanced->IsChecked());
        break;
    default:
        break;
    }
    m_AttentionX = m_AttentionY = 0;
    m_pInfo->SetText("");
}

void CProcDBGS::AppendInfoLine(const char* text)
{
    CStr line(m_pInfo->GetLabelText());
    line.Append("\n");
    line.Append(text);
    m_pInfo->SetText(line.Get());
}

void CProcDBGS::Run()
{
    if (!m_pPage)
        return;
    int mx = 0, my = 0;
    if (g_pInput)
        g_pInput->GetMousePos(mx, my);
    SetPointer(mx, my);
    SettingsFromControls();
    TColorRGBA8 hint;
    const float pulse = g_pTriangle1s ? g_pTriangle1s->GetValue() : 0.0f;
    LerpColorRGBA(&hint, pulse, TColorRGBA8{255, 255, 0, 255}, TColorRGBA8{255, 0, 0, 255});
    m_pInfo->SetTextColour(hint);

    switch (m_Page)
    {
    case PAGE_A: UpdatePhotoPageChecks(); RunPhotoPage(); break;
    case PAGE_B1:
    case PAGE_B2: UpdateGeoPageButtons(); RunPlacementPage(); break;
    case PAGE_C: UpdateElevationPageButtons(); RunElevationPage(); break;
    case PAGE_D: UpdateGeneratePageButtons(); RunGeneratePage(); break;
    default: break;
    }
    // The placement pages act on Next and Back themselves.
    if (m_Page != PAGE_B1 && m_Page != PAGE_B2)
    {
        if (m_pNext->PollClick(nullptr) && !m_pNext->IsHidden() && m_Page != PAGE_D)
            SetPage(NextPage(m_Page, m_Set.geoMethod));
        else if (m_pBack->PollClick(nullptr) && m_Page != PAGE_A)
            SetPage(BackPage(m_Page, m_Set.geoMethod));
    }
    if (m_pCancel->PollClick(nullptr) && m_Gen.m_Step == 0)
        GoToProcess(m_BackProcess);
    CProcMenuEx::Run();
}

int CProcDBGS::NextPage(int page, int method)
{
    static const int next[5] = {PAGE_B1, PAGE_B2, PAGE_C, PAGE_D, PAGE_D};
    if (page < PAGE_A || page > PAGE_D)
        return PAGE_A;
    return page == PAGE_A && method == 2 ? PAGE_B2 : next[page];
}

int CProcDBGS::BackPage(int page, int method)
{
    static const int back[5] = {PAGE_A, PAGE_A, PAGE_B1, PAGE_B2, PAGE_C};
    if (page < PAGE_A || page > PAGE_D)
        return PAGE_A;
    return page == PAGE_B2 && method == 2 ? PAGE_A : back[page];
}

void CProcDBGS::NoteControlAreas()
{
    for (int i = 0; i < m_pPage->GetCount(); i++)
    {
        const CBControlItem* item = m_pPage->GetItem(i);
        int w = 0, h = 0;
        // A text alone is noted as the text it draws.
        if (item && !item->IsHidden() && !dynamic_cast<const CCI_StaticText*>(item))
            item->GetSize(&w, &h);
        if (w > 0 && h > 0)
            GR_NoteArea(TGRRect{item->GetAbsX(), item->GetAbsY(), w, h}, "control");
    }
}

bool CProcDBGS::TitleFrame(double t)
{
    if (IsTitleDue(t))
        return true;
    m_TitleClock.Pause();
    if (m_Page >= 0 && m_Page <= PAGE_D)
        m_TitleShown[m_Page] = true;
    return false;
}

bool CProcDBGS::IsTitleDue(double t) const
{
    return m_Page >= 0 && m_Page <= PAGE_D && t < 4.0 && !m_TitleShown[m_Page];
}

void CProcDBGS::Render()
{
    DrawBackground(255);
    const double t = m_TitleClock.GetElapsed();
    const bool due = TitleFrame(t);
    if (!due || m_TitleClock.IsStopped() || t > 3.5)
    {
        switch (m_Page)
        {
        case PAGE_A: DrawPhotoPage(); break;
        case PAGE_B1:
        case PAGE_B2: DrawPlacementPage(); break;
        case PAGE_C: DrawElevationPage(); break;
        case PAGE_D: RenderGeneratePage(); break;
        default: break;
        }
        GR_SetViewport2DCentered(DISPLAY_AREA, 800, 600, "DBGS");
        RenderPage();
        NoteControlAreas();
        if (m_AttentionX != 0)
            GR_DrawAttentionMark(m_AttentionX, m_AttentionY);
    }
    if (due)
    {
        GR_SetViewport2DDisplay(DISPLAY_AREA, "DBGS title");
        const TGRRect* vp = GR_GetViewport();
        const float c = FadeInOut(t);
        const float d = 255 * c;
        if (d > 1)
        {
            g_GRColor = TColorRGBA8{0, 0, 0, (uint8_t)(1 + 179 * c)};
            GR_FillRect(0, 0, vp->w, vp->h);
            const int rise = (int)MapRangeClampInt((float)t, 0, 1, 25, 0);
            ShadowText(F_44_ArialBold, vp->w / 2, vp->h / 2 + rise, DBGSText(kTitleKeys[m_Page]),
                       GR_TEXT_BOTTOM | GR_TEXT_CENTER, (uint8_t)d, 0.5f);
        }
        GR_SetViewport2DCentered(DISPLAY_AREA, 800, 600, "DBGS");
    }
}

int CProcDBGS::DeliverKeyEvent(const TKeyEvent& ev)
{
    // The back key leaves like Cancel, but not while a generation runs: its steps run only here.
    const bool running = m_Gen.m_Step != 0;
    auto menu = [&]() -> int {
        if (running && ev.key == 1)
            return m_pPage ? m_pPage->HandleKeyEvent(ev) : 0;
        return CProcMenuEx::DeliverKeyEvent(ev);
    };
    const bool near = m_Page == PAGE_C && m_Elev.m_bNearTerrain;
    if (!near)
        if (const int r = menu())
            return r;
    int r = 0;
    if (m_Page == PAGE_B1 || m_Page == PAGE_B2)
        r = OnPlacementKey(ev);
    else if (m_Page == PAGE_C)
        r = OnElevationKey(ev);
    if (r)
        return r;
    return near ? menu() : 0;
}

// ---------------------------------------------------------------- page A

void CProcDBGS::UpdatePhotoPageChecks()
{
    const bool photoReady = m_PhotoWidth != 0 && m_pThumb && m_Coord.m_pPreview && m_Coord.m_PreviewTexture > 0;
    const int nameLength = (int)m_Set.name.GetLength();
    const int method = m_Set.geoMethod;
    const bool needsWidth = method == 1 || method == 2;
    const bool widthSet = DBGSNumber(m_Set.imageWidth) != 0;
    m_pSelectPhoto->SetEnabled(m_LoadStep == 0);
    for (CBControlItem* item : std::initializer_list<CBControlItem*>{m_pName, m_pSunAzimuth, m_pMethod[0], m_pMethod[1], m_pMethod[2]})
        item->SetHidden(!photoReady);
    m_pImageWidth->SetHidden(!(photoReady && needsWidth));
    m_pNext->SetEnabled(false);
    m_pInfo->SetText("");
    auto fail = [this](const char* key, int x, int y) {
        AppendInfoLine(DBGSText(key));
        m_AttentionX = x;
        m_AttentionY = y;
    };
    bool inUse = false;
    if (nameLength >= 5)
    {
        // A site of the data folder is found before the output folder's: a generated one of the
        // same name would never load.
        CStr file(m_Set.name.Get());
        file.Append("_SCN.txt");
        inUse = FileSystem::Exists(file.Get(), g_DirTable[DIR_3D]);
    }
    if (!photoReady && m_LoadStep == 0)
        fail("IDS_DBGS_SELECT_IMAGE", m_pSelectPhoto->GetAbsX() + 140 + 6, m_pSelectPhoto->GetAbsY());
    else if (!photoReady)
        return;
    else if (nameLength == 0)
        fail("IDS_DBGS_WRITE_SCENARIO_NAME", m_pName->GetAbsX() + 106, m_pName->GetAbsY() - 12);
    else if (nameLength < 5)
        fail("IDS_DBGS_SCENARIO_NAME_TOO_SHORT", m_pName->GetAbsX() + 106, m_pName->GetAbsY() - 12);
    else if (inUse)
        fail("IDS_DBGS_SCENARIO_NAME_IN_USE", m_pName->GetAbsX() + 106, m_pName->GetAbsY() - 12);
    else if (method == -1)
        fail("IDS_DBGS_SELECT_GEO_REFERENCE_METHOD", m_pMethod[0]->GetAbsX() + 10, m_pMethod[0]->GetAbsY() + 5);
    else if (needsWidth && !widthSet)
        fail("IDS_DBGS_MUST_SET_IMAGE_WIDTH", m_pImageWidth->GetAbsX() + 50, m_pImageWidth->GetAbsY() - 12);
    else if (m_LoadStep == 0)
    {
        m_pNext->SetEnabled(true);
        m_AttentionX = m_AttentionY = 0;
    }
    if (const char c = m_pName->PollRefusedChar())
    {
        m_NameRefused = c;
        m_NameRefusedUntil = g_AppTime + kNoteTime_s;
    }
    if (m_NameRefused && g_AppTime < m_NameRefusedUntil)
    {
        char what[8] = {'\'', m_NameRefused, '\'', 0};
        char text[200];
        std::snprintf(text, sizeof text, TranslatedFormat("IDS_DBGS_SCENARIO_NAME_CHAR_LEFT_OUT"),
                      m_NameRefused == ' ' ? DBGSText("IDS_DBGS_A_BLANK") : what);
        AppendInfoLine(text);
    }
}

void CProcDBGS::RunPhotoPage()
{
    if (m_pSelectPhoto->PollClick(nullptr) && m_LoadStep == 0)
        m_LoadStep = 1;
    const double a = m_pSunAzimuth->GetValue();
    if (a < 0)
        m_pSunAzimuth->SetValue(a + 360, false);
    else if (a >= 360)
        m_pSunAzimuth->SetValue(a - 360, false);
    if (m_Set.geoMethod != m_LastMethod)
        m_LastMethod = m_Set.geoMethod;
    m_Coord.m_ImageWidthM = (m_Set.geoMethod == 1 || m_Set.geoMethod == 2) ? (float)DBGSNumber(m_Set.imageWidth) : 0;
    StepPhotoLoad();
}

int CProcDBGS::StepPhotoLoad()
{
    switch (m_LoadStep)
    {
    case 2:
    {
        const char* file = OpenFileDialogText(DBGSText("IDS_DBGS_DIALOG_SELECT_IMAGE_TITLE"), kPhotoFilter);
        if (!file || !*file)
        {
            m_pProgress->SetText("");
            m_LoadStep = 0;
            return 0;
        }
        SelectPhoto(file);
        break;
    }
    case 3: m_pProgress->SetText(DBGSText("IDS_DBGS_PRG_LOADING_IMAGE")); break;
    case 4:
        ReleaseImages();
        if (!LoadPhoto())
        {
            m_pProgress->SetText("");
            m_LoadStep = 0;
            return 0;
        }
        break;
    case 5: m_pProgress->SetText(DBGSText("IDS_DBGS_PRG_CREATING_TEXTURE_1024")); break;
    case 6:
        if (!MakePreviewImages())
        {
            LOGMSG(LOGF_ERROR, "DBGS", "The preview of <%s> could not be made", m_PhotoPath.Get());
            ReleaseImages();
            m_pProgress->SetText("");
            m_LoadStep = 0;
            return 0;
        }
        break;
    case 9: m_pProgress->SetText(DBGSText("IDS_DBGS_PRG_CREATING_ELEVATION_MAP_IMAGE")); break;
    case 10: CreateElevationImage(); break;
    case 11:
        m_pProgress->SetText("");
        m_LoadStep = 0;
        return 0;
    default: break;
    }
    if (m_LoadStep != 0)
        m_LoadStep++;
    return m_LoadStep;
}

bool CProcDBGS::MakePreviewImages()
{
    if (!m_pPhoto || m_pPhoto->GetComponents() < 3)
        return false;
    const int m = std::max(m_PhotoWidth, m_PhotoHeight);
    const int w = std::max(1, m_PhotoWidth * PREVIEW_SIZE / m), h = std::max(1, m_PhotoHeight * PREVIEW_SIZE / m);
    CImage reduced;
    if (!reduced.Create(w, h, 3))
        return false;
    reduced.ResampleFrom(*m_pPhoto);
    FreePhoto();
    CImage* preview = new CImage();
    preview->Create(PREVIEW_SIZE, PREVIEW_SIZE, 3);
    TColorRGBA8 background;
    background.SetBytes(60, 20, 20);
    preview->FillRGB(background);
    preview->Blit(reduced, w, h, 0, 0, (PREVIEW_SIZE - w) / 2, (PREVIEW_SIZE - h) / 2);
    reduced.Free();
    m_Coord.m_pPreview = preview;
    m_Coord.m_PreviewTexture = g_pTextureList ? g_pTextureList->AddFromImage(*preview) : 0;
    m_pThumb = new CImage();
    m_pThumb->Create(THUMB_SIZE, THUMB_SIZE, 3);
    m_pThumb->ResampleFrom(*preview);
    if (g_pTextureList)
    {
        m_ThumbTexture = g_pTextureList->AddFromImage(*m_pThumb);
        CSprite* sprite = new CSprite();
        sprite->Set(TGRRect{0, 0, THUMB_SIZE, THUMB_SIZE}, m_ThumbTexture, "DBGS_THUMB");
        m_PhotoSprite = GR_AddSprite(sprite);
    }
    CStr path;
    PathJoin(&path, g_DirTable[DIR_TEMP], "thumb_temp.tga");
    return m_pThumb->Save(path.Get());
}

void CProcDBGS::CreateElevationImage()
{
    if (!m_Elev.m_pImage)
    {
        m_Elev.m_pImage = new CImage();
        m_Elev.m_pImage->Create(DBGS_GRID, DBGS_GRID, 3);
    }
    if (g_pTextureList && m_Elev.m_Texture <= 0)
    {
        m_Elev.m_Texture = g_pTextureList->AddFromImage(*m_Elev.m_pImage);
        CSprite* sprite = new CSprite();
        sprite->Set(TGRRect{0, 0, DBGS_GRID, DBGS_GRID}, m_Elev.m_Texture, "DBGS_ELEV_MAP");
        m_Elev.m_Sprite = GR_AddSprite(sprite);
    }
    UpdateElevationTexture();
}

void CProcDBGS::ReleaseImages()
{
    FreePhoto();
    auto release = [](CImage*& image, int& texture) {
        if (texture > 0 && g_pTextureList)
            g_pTextureList->ReleaseTexture(texture);
        texture = 0;
        if (image)
            image->Free();
        delete image;
        image = nullptr;
    };
    release(m_pThumb, m_ThumbTexture);
    release(m_Coord.m_pPreview, m_Coord.m_PreviewTexture);
    release(m_Elev.m_pImage, m_Elev.m_Texture);
    // The sprites stay in the list (it has no removal) and are simply no longer drawn.
    m_PhotoSprite = -1;
    m_Elev.m_Sprite = -1;
    m_Coord.m_ImageWidthM = 0;
}

void CProcDBGS::DrawPhotoPage()
{
    GR_SetViewport2DCentered(DISPLAY_AREA, 800, 600, "DBGS");
    const int method = m_Set.geoMethod;
    PanelAt(20, 180, 400, (method == 1 || method == 2) ? 292 : 264);
    if (m_PhotoSprite < 0)
        return;
    g_GRColor = TColorRGBA8{255, 255, 255, 255};
    GR_DrawSpriteEx(m_PhotoSprite, 464, 182, THUMB_SIZE, THUMB_SIZE);
    const double a = m_pSunAzimuth->GetValue() * M_PI / 180 - M_PI / 2;
    const int sun = GR_FindSpriteQuiet("SUN");
    if (sun >= 0)
        GR_DrawSpriteAdditive(sun, 528 - (int)(-128 * std::cos(a)), 246 - (int)(-128 * std::sin(a)));
    const float widthM = m_Coord.m_ImageWidthM;
    if (widthM != 0 && m_PhotoHeight > 0)
    {
        const float aspect = (float)m_PhotoWidth / m_PhotoHeight;
        const int L = aspect >= 1 ? 256 : (int)(256 * aspect);
        const int x0 = 592 - L / 2, x1 = x0 + L - 1;
        g_GRColor = TColorRGBA8{216, 216, 216, 255};
        GR_DrawLine(x0, 488, x1, 488);
        GR_DrawLine(x0, 438, x0, 493);
        GR_DrawLine(x1, 438, x1, 493);
        GR_DrawLine(x0, 488, x0 + 8, 492);
        GR_DrawLine(x0, 488, x0 + 8, 484);
        GR_DrawLine(x1, 488, x1 - 8, 492);
        GR_DrawLine(x1, 488, x1 - 8, 484);
        // The box holds the longer side; a portrait photo's bar spans its shorter width.
        char metres[32];
        std::snprintf(metres, sizeof metres, "%.0f m", aspect >= 1 ? widthM : widthM * aspect);
        Text(F_10_Arial_W, x0 + L / 2, 490, metres, GR_TEXT_TOP | GR_TEXT_CENTER, TColorRGBA8{255, 255, 255, 255});
    }
    Text(F_10_Arial_W, 712, 174, m_PhotoPath.Get(), GR_TEXT_BOTTOM | GR_TEXT_RIGHT, TColorRGBA8{204, 204, 204, 255});
}

// ---------------------------------------------------------------- page buttons

void CProcDBGS::UpdateGeoPageButtons()
{
    m_pNext->SetEnabled(m_Page == PAGE_B2 || m_Coord.m_bGeoValid);
}

void CProcDBGS::UpdateElevationPageButtons()
{
    const bool importing = m_Elev.m_ImportRow >= 0;
    m_pNext->SetEnabled(m_Elev.m_pViewScale->GetValue() == 1 && !importing);
    bool anyTile = false;
    for (const TDBGSRequiredTile& t : m_Elev.m_Tiles)
        anyTile = anyTile || t.exists;
    m_Elev.m_pImport->SetEnabled(m_Set.geoMethod != 2 && anyTile && !importing);
}

// ---------------------------------------------------------------- page D drawing

void CProcDBGS::RenderGeneratePage()
{
    ResetTransient();
    GR_SetViewport2DCentered(DISPLAY_AREA, 800, 600, "DBGS");
    CDBGSGenerator& g = m_Gen;
    if (g.m_bSuccess)
    {
        const float f = FadeInOut(g.m_SuccessTimer.GetElapsed());
        ShadowText(F_44_ArialBold, 400, 300, DBGSText("IDS_DBGS_GENERATED_OK"), GR_TEXT_TOP | GR_TEXT_CENTER,
                   (uint8_t)(1 + (int)(f * 254)), 0.5f);
    }
    else if (g.m_Step != 0)
    {
        PanelAt(170, 280, 460, 120);
        TGRLevelBar bar;
        bar.x = 200;
        bar.y = 350;
        bar.w = 400;
        bar.h = 20;
        bar.fraction = std::min(1.0f, (float)g.m_Step / CDBGSGenerator::STEP_COUNT);
        bar.secondary = g.m_TilesTotal > 0 ? (float)g.m_TilesDone / g.m_TilesTotal : 0.0f;
        GR_DrawLevelBar(bar);
        Text(F_10_Arial_W, 400, 320, g.m_Status.Get(), GR_TEXT_BOTTOM | GR_TEXT_CENTER, TColorRGBA8{255, 255, 255, 255});
    }
    else
        DrawSizeChecks();
}

void CProcDBGS::DrawSizeChecks()
{
    CDBGSGenerator& g = m_Gen;
    if (!g.m_pAdvanced || !g.m_pAdvanced->IsChecked())
    {
        UI_ReleaseMouseRect(&g.m_MapRegion);
        Text(F_12_Arial_W, 400, 290, DBGSText("IDS_DBGS_PRESS_GENERATE"), GR_TEXT_BOTTOM | GR_TEXT_CENTER,
             TColorRGBA8{255, 255, 255, 255});
        return;
    }
    PanelAt(20, 190, 450, 256);
    if (g.m_Step == 0)
        DrawReductionMap();
    int kinds[3];
    EvaluateSizeChecks(kinds);
    static const char* const texts[3] = {"IDS_DBGS_TOO_MANY_TEXTURES", "IDS_DBGS_MESH_TOO_LARGE", "IDS_DBGS_IVE_TOO_LARGE"};
    static const char* const infos[3] = {"IDS_DBGS_INFO_TEXTURES", "IDS_DBGS_INFO_MESH", "IDS_DBGS_INFO_MB"};
    static const int ys[3] = {253, 303, 351};
    CBControlItem* controls[3] = {g.m_pTextureSize, g.m_pCells, g.m_pReduction};
    for (int i = 0; i < 3; i++)
    {
        const char* status = kinds[i] == DBGS_CHECK_CLEAR ? "" : DBGSText(texts[i]);
        TColorRGBA8 colour{255, 255, 255, 255};
        if (kinds[i] == DBGS_CHECK_ERROR)
            colour = TColorRGBA8{255, 0, 0, 255};
        else if (kinds[i] == DBGS_CHECK_WARNING)
            colour = TColorRGBA8{255, 255, 0, 255};
        CStr line;
        if (i == 0)
            line.Format(TranslatedFormat(infos[i]), status, g.m_TilesX, g.m_TilesY);
        else if (i == 1)
            line.Format(TranslatedFormat(infos[i]), status, g.m_Cells * g.m_TilesX, g.m_Cells * g.m_TilesY);
        else
            line.Format(TranslatedFormat(infos[i]), status, g.m_EstimatedMB);
        Text(F_10_Arial_W, 230, ys[i], line.Get(), GR_TEXT_TOP | GR_TEXT_LEFT, colour);
        if (kinds[i] != DBGS_CHECK_CLEAR)
            GR_DrawAttentionMark(controls[i]->GetAbsX() - 18, controls[i]->GetAbsY() - 8);
    }
}

void CProcDBGS::DrawReductionMap()
{
    CDBGSGenerator& g = m_Gen;
    if (m_PhotoSprite >= 0)
    {
        g_GRColor = TColorRGBA8{255, 255, 255, 255};
        GR_DrawSpriteEx(m_PhotoSprite, 524, 190, THUMB_SIZE, THUMB_SIZE);
    }
    UI_SetMouseRect(&g.m_MapRegion, TGRRect{524, 190, 256, 256}, -1, DBGSText("IDS_DBGS_REDUCTION_MAP"), "", "", 0, CURSOR_NULL);
    if (g.m_bOutOfRange || g.m_TilesX <= 0 || g.m_TilesY <= 0)
        return;
    const float side = std::min(256.0f / g.m_TilesX, 256.0f / g.m_TilesY);
    for (int i = 0; i < g.m_TilesY; i++)
        for (int j = 0; j < g.m_TilesX; j++)
        {
            TColorRGBA8 c{255, 80, 80, 150};
            switch (g.m_ReductionMap[i][j])
            {
            case 1: c = TColorRGBA8{255, 255, 255, 150}; break;
            case 2: c = TColorRGBA8{255, 255, 0, 150}; break;
            case 4: c = TColorRGBA8{255, 0, 255, 150}; break;
            case 8: c = TColorRGBA8{255, 0, 0, 150}; break;
            default: break;
            }
            if ((i + j) % 2)
                LerpColorRGBA(&c, 0.05f, c, TColorRGBA8{0, 0, 0, 150});
            g_GRColor = c;
            GR_FillRect(652 + (int)(side * (j - g.m_TilesX / 2.0f)), 318 + (int)(side * (i - g.m_TilesY / 2.0f)),
                        (int)side, (int)side);
        }
    g_GRColor = TColorRGBA8{127, 127, 127, 75};
    const int c = std::max(1, g.m_Cells);
    for (int i = 0; i < g.m_TilesY; i++)
        for (int q = 0; q <= c; q++)
        {
            const int y = 318 + (int)(side * (i - g.m_TilesY / 2.0f)) + (int)(q * side / c);
            GR_DrawLine(524, y, 780, y);
        }
    for (int j = 0; j < g.m_TilesX; j++)
        for (int q = 0; q <= c; q++)
        {
            const int x = (int)(q * side / c + 652 + (int)(side * (j - g.m_TilesX / 2.0f)));
            GR_DrawLine(x, 190, x, 446);
        }
}
