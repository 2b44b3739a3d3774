// P_DBGS.h - CProcDBGS, the terrain and scenario generator: it turns a geo-referenced aerial
// photo, its session (name, corner coordinates, start markers, settings) and SRTM elevation
// tiles beside the photo into a scenario in the user's output folder, converted by the
// `meshpack` program in the DBGS folder.
//
// The engine works on plain records: the settings as typed (TDBGSSettings, what the session
// file holds), the working state (markers, coordinates, geo-reference: CDBGSCoordRecords), the
// elevation grid (CDBGSElevationState) and the generation state (CDBGSGenerator). The wizard's
// controls, when Init made them, mirror the settings; the generation itself never needs them,
// so it runs headless.
//
// Files: everything a run makes goes to OUTPUT\temp first and is moved into OUTPUT only when
// the whole scenario is there; the session file and the elevation map are written to a
// temporary name and renamed. The program's working folder never changes.
//
// Ownership: the process owns its controls, images and records; it is never copied.
#pragma once

#include <cstdint>
#include <string>

#include "core/Stopwatch.h"
#include "core/Str.h"
#include "terraingen/DBGS_Elevation.h"
#include "core/MathUtil.h"
#include "platform/Plat_Child.h"
#include "ui/P_MenuEx.h"

class CImage;
class CFile;
class CCI_Button;
class CCI_CheckBox;
class CCI_ComboBox;
class CCI_EditNumber;
class CCI_EditString;
class CCI_RadioButton;
class CCI_Slider;
class CCI_StaticText;
class CControlPageEx;
class CRadioGroup;
class CStringListStatic;
class CPlatChild;
class CViewPort;
class CSprite;
struct TKeyEvent;

// The generator's settings as the user typed them: texts of the boxes, the checked method, the
// marker positions. The session file holds exactly these.
struct TDBGSSettings
{
    CStr name;                 // scenario name: at most 10 of A-Z a-z 0-9 '-'
    CStr sunAzimuth;           // degrees, -360..720
    int geoMethod = 0;         // 0 two corners, 1 one corner and width, 2 width only, -1 none
    CStr imageWidth;           // metres, 0..100000
    CStr corner[4];            // C1 latitude, C1 longitude, C2 latitude, C2 longitude
    CStr heading[3];           // start marker headings, degrees -360..720
    CStr heightScale;          // 0.1..10
    CStr minHeight;            // metres, 0..5000
    bool advanced = false;
    CStr textureSize;          // one of the texture size list
    int cells = 0;             // cells per texture 1..64; 0 = take the computed default
    float reduction = 0;       // percent 1..100
    // Settings of the elevation page that the session does not keep.
    float opacity = 80, brushFlow = 100, viewHeightScale = 1;
    bool enhance3D = true;
};

struct TDBGSMarker
{
    float x = 0, y = 0;        // normalised photo coordinates, y downward
    int sprite = -1, mainSprite = -1;
    int pageMask = 0;
    CCI_EditNumber* pHeading = nullptr;   // the start markers' heading boxes (not owned here)
};

struct TDBGSCoordRecord
{
    CCI_EditString* pControl = nullptr;   // owned (records 4..13 on the placement pages)
    double value = 0;                     // signed decimal degrees
    CStr text;
};

// Markers and coordinates of the placement pages and the geo-reference computed from them.
class CDBGSCoordRecords
{
public:
    enum { MARKER_PAN = 0, MARKER_P1 = 1, MARKER_C1 = 4, MARKER_C2 = 5, MARKERS = 6, RECORDS = 14 };
    int m_PageMask = 1;
    TDBGSCoordRecord m_Coords[RECORDS];
    TDBGSMarker m_Markers[MARKERS];
    CCI_EditNumber* m_pHeading[3] = {};   // owned
    CCI_Button* m_pZoomIn = nullptr;      // owned
    CCI_Button* m_pZoomOut = nullptr;     // owned
    bool m_bGeoValid = false;
    float m_ImageWidthM = 0;              // the photo's longer side, metres
    double m_LatPerM = 0, m_LonPerM = 0;  // degrees per metre at the origin
    float m_Zoom = 0, m_Scale = 0.25f;
    // The photo preview (2048 x 2048) and its texture.
    CImage* m_pPreview = nullptr;         // owned
    int m_PreviewTexture = 0;
    // Hover and drag state of the placement pages.
    int m_Hovered = 0;
    bool m_bDragging = false;
    int m_Dragged = -1;
    int m_DragMouseX = 0, m_DragMouseY = 0;
    float m_DragStartX = 0, m_DragStartY = 0;
};

struct TDBGSRequiredTile
{
    CStr name;
    bool exists = false;
};

class CDEMTileSet;

class CDBGSElevationState
{
public:
    TDBGSGrid m_Grid;
    float m_Min = 0, m_Max = 1;           // of the grid; the maximum scales the map file
    CImage* m_pImage = nullptr;           // owned: the 256 x 256 colour view / map picture
    TDBGSRequiredTile m_Tiles[4];
    int m_BrushSize = 2, m_BrushMode = 0;
    // Page C controls (owned).
    CCI_Slider* m_pOpacity = nullptr;
    CCI_Slider* m_pFlow = nullptr;
    CCI_Slider* m_pViewScale = nullptr;
    CCI_EditNumber* m_pHeightScale = nullptr;
    CCI_EditNumber* m_pMinHeight = nullptr;
    CCI_CheckBox* m_pEnhance = nullptr;
    CCI_Button* m_pBrush[6] = {};         // average, lower, raise, small, medium, large
    CCI_Button* m_pReset = nullptr;
    CCI_Button* m_pImport = nullptr;
    // The colour view's texture and sprite, the brush state and the preview camera.
    int m_Texture = 0, m_Sprite = -1;
    bool m_bTempMode = false, m_bPainted = false;
    float m_HeightUnder = 0;
    bool m_bOnTerrain = false, m_bNearTerrain = false, m_bInView = false;
    int m_BrushSprite = -1, m_BrushSprites[3] = {-1, -1, -1};
    TVec3 m_Normals[40][40][4];
    bool m_bRotating = false, m_bZooming = false;
    int m_DragX = 0, m_DragY = 0;
    float m_AzimuthBase = 0, m_ElevationBase = 30, m_FovBase = 35;
    float m_AzimuthDelta = 0, m_ElevationDelta = 0, m_FovDelta = 0;
    float m_ReferenceHeight = 0;
    double m_NextTileCheck = 0;           // application time of the next tile check
    // An import runs over frames, so that the page says how far it is: the next grid row to
    // fill (-1 when none runs) and the tiles it reads (owned while it runs).
    int m_ImportRow = -1;
    CDEMTileSet* m_pImportTiles = nullptr;
};

// Outcome of one size check on page D.
enum { DBGS_CHECK_CLEAR = 0, DBGS_CHECK_WARNING = 1, DBGS_CHECK_ERROR = 2 };

class CDBGSGenerator
{
public:
    enum { MAX_TILES = 100, WORK_IMAGES = 6, STEP_COUNT = 23 };
    enum { OUT_ELV, OUT_SCN_TGA, OUT_IVE, OUT_FCL, OUT_SCN, OUT_NAV, OUTPUTS };

    // Page D controls (owned).
    CCI_Button* m_pStart = nullptr;
    CCI_CheckBox* m_pAdvanced = nullptr;
    CCI_Button* m_pDefaults = nullptr;
    CStringListStatic* m_pSizeList = nullptr;
    CCI_ComboBox* m_pTextureSize = nullptr;
    CCI_EditNumber* m_pCells = nullptr;
    CCI_Slider* m_pReduction = nullptr;

    CStr m_Name;
    float m_ImageExtent = 0;
    float m_TiledWidth = 0, m_TiledHeight = 0;
    float m_WrapDistance = 0;
    float m_ElevMin = 0, m_ElevMax = 0, m_ElevSize = 0;
    float m_SunAzimuth = 0;
    CStr m_OriginLat, m_OriginLon;
    int m_TilesX = 0, m_TilesY = 0;
    int m_TextureSize = 0;
    int m_Cells = 1;
    int m_OffsetX = 0, m_OffsetY = 0;
    float m_ReductionTarget = 0;
    float m_ReductionAchieved = 0;
    int m_ReductionMap[MAX_TILES][MAX_TILES] = {};   // [row][column]: 1, 2, 4 or 8
    float m_ModelPos[3][3] = {};                      // x, y (m), heading (deg)
    float m_CameraPos[3][3] = {};
    float m_Path[10][6] = {};                         // x, y, z, heading, pitch, roll
    CStr m_Output[OUTPUTS];
    CImage* m_pWork[WORK_IMAGES] = {};               // owned: 32 .. 1024 pixels square, RGB
    CStr m_Status;
    int m_Step = 0;
    int m_StepCount = STEP_COUNT;
    int m_TilesDone = 0, m_TilesTotal = 100;
    bool m_bOutOfRange = true;
    bool m_bSuccess = false;
    CStopwatch m_SuccessTimer;
    int m_NextColumn = 0, m_NextRow = 0;
    int m_ReducedSize = 0;
    int m_SizeEstimate = 0;   // megabytes before reduction
    int m_EstimatedMB = 0;
    int m_MapRegion = -1;
    bool m_bStartEnabled = false;
};

// What the generator asks of the layers above it; null members are skipped.
struct TDBGSHooks
{
    // The program ends after this frame and starts again (the new scenario is then loaded).
    void (*requestRestart)() = nullptr;
};
extern TDBGSHooks g_DBGSHooks;

class CProcDBGS : public CProcMenuEx
{
public:
    enum { PAGE_A = 0, PAGE_B1, PAGE_B2, PAGE_C, PAGE_D, PAGE_NONE = 6 };

    CProcDBGS();
    ~CProcDBGS() override;
    CProcDBGS(const CProcDBGS&) = delete;
    CProcDBGS& operator=(const CProcDBGS&) = delete;

    // ---- process slots
    void Init() override;
    void OnEnterProcess(int previous) override;
    void OnLeaveProcess() override;
    int DeliverKeyEvent(const TKeyEvent& ev) override;
    void ResetTransient() override;
    void Run() override;
    void Render() override;

    // ---- the wizard
    void SetPage(int page);
    void UpdatePhotoPageChecks();
    void UpdateGeoPageButtons();
    void UpdateElevationPageButtons();
    void AppendInfoLine(const char* text);
    // The page's title overlay is due at t seconds after the page began.
    bool IsTitleDue(double t) const;
    // One drawn frame's title bookkeeping: true while the title is due; once it is not, the
    // clock stops and the page's title counts as shown.
    bool TitleFrame(double t);
    // Where Next and Back lead from a page with a geo-reference method.
    static int NextPage(int page, int method);
    static int BackPage(int page, int method);
    // Pointer in window pixels; the menu position follows from the display.
    void SetPointer(int mouseX, int mouseY);

    // ---- page A
    void RunPhotoPage();
    int StepPhotoLoad();
    void DrawPhotoPage();
    void ReleaseImages();
    // Preview, thumbnail and "thumb_temp.tga" from the loaded photo (which is freed).
    bool MakePreviewImages();
    void CreateElevationImage();

    // ---- pages B1 and B2
    void RunPlacementPage();
    int HitTestMarker();
    int OnPlacementKey(const TKeyEvent& ev);
    void DrawPlacementPage();
    void DrawMarker(int marker, int ox, int oy);
    void DrawLabel(int x, int y, const char* text);
    bool IsMarkerActive(int marker) const;
    // The left button's drag of a marker or of the view, with edge scrolling over dt seconds.
    void UpdateDrag(bool down, float dt);

    // ---- page C
    void RunElevationPage();
    int OnElevationKey(const TKeyEvent& ev);
    void DrawElevationPage();
    // Each shown control's rectangle noted for the screenshot's list of what was drawn where.
    void NoteControlAreas();
    void DrawTerrainPreview();
    void CalcNormals();
    void SelectBrushSprite();
    // CTRL lowers, SHIFT smooths while held; releasing them returns to raising.
    void UpdateBrushModeFromKeys(uint32_t keyboardFlags);
    // The pointer on the turned top view: cursor, near / on the terrain, in the 3-D view.
    void UpdatePointerOnMap();
    // Left button: paint near the map, else turn the 3-D view; right button: field of view.
    void UpdatePreviewDrag(bool left, bool right, float dt);
    // One brush stroke of the current mode at the grid cell (column, row) for dt seconds.
    void PaintAt(int column, int row, float dt);
    // One pixel of the colour view for a height.
    static void ElevationColour(float height, uint8_t rgb[3]);

    // ---- page D drawing
    void RenderGeneratePage();
    void DrawSizeChecks();
    void DrawReductionMap();

    // ---- working state
    void InitWorkingState();
    void ResetGenerationState();
    // Every setting to its default, in the record and in the controls.
    void ResetSettings();
    // The controls' values into the settings record, and back (nothing without controls).
    void SettingsFromControls();
    void SettingsToControls();

    // ---- photo
    // The photo path is chosen by the wizard; this sets it and reads its session.
    void SelectPhoto(const char* path);
    // False and nothing changed when one is loaded; false with the box "Failed to load image"
    // when the file cannot be read (the program goes on).
    bool LoadPhoto();
    void FreePhoto();
    // What the photo page does once a photo is chosen: reads it for its size, writes the
    // scenario thumbnail "thumb_temp.tga" into TEMP and frees it again. False when unreadable.
    bool PreparePhoto();

    // ---- geo-reference and markers
    void CalcGeoReference();
    void GetMarkerRecords(int marker, int* pLat, int* pLon) const;
    void ZoomIn();
    void ZoomOut();

    // ---- elevation
    // The whole import at once (the generator's tests and scripts).
    void ImportElevation();
    // The import as the page runs it: started, then rows filled for about `budget_s` seconds a
    // frame and at most `maxRows`; StepElevationImport returns true once the grid is filled. StopElevationImport
    // drops a running one (the grid keeps the rows filled so far).
    void StartElevationImport();
    bool StepElevationImport(double budget_s, int maxRows);
    void StopElevationImport();
    // Minimum and maximum of the grid, its colour view and the preview's normals.
    void UpdateElevationTexture();
    void UpdateRequiredTiles();
    void AddRequiredTileName(float latitude, float longitude);
    void GetElevationMapName(CStr* pOut) const;
    bool SaveElevationMap();
    void LoadElevationMap();

    // ---- parameters
    void CalcGenerationParams(bool advanced);
    void CalcReductionMap();
    void ResetAdvancedToDefaults();
    float GetMeanTextureFraction() const;
    // The three checks: kind (DBGS_CHECK_*) of textures, mesh and converted size.
    void EvaluateSizeChecks(int kinds[3]) const;
    // Start enabled: all clear and in range, or EXPERT_DBGS.
    bool IsStartAllowed() const;
    void UpdateGeneratePageButtons();

    // ---- files
    bool SaveSession();
    void LoadSession();
    void GetSessionFileName(CStr* pOut) const;
    bool WriteSettingsLines(CFile* pFile);
    bool WriteScenarioFiles();
    bool WriteWaypointFile();
    bool WriteTextureTile(int column, int row);
    void LogReductionMap();
    bool WriteTerrainMesh(int cells);

    // ---- the run
    void RunGeneratePage();
    void RunGenerationStep();
    // Start pressed: cancels a running generation, else starts one.
    void PressStart();
    // Starts the converter at its first call, then waits a little for its end at each call and
    // stops it at its time limit: 1 once it wrote the scene, 0 while it runs, -1 when it failed,
    // -2 when it was stopped at the limit.
    int RunConverter();

    // ---- state, public for the wizard and the tests
    // The converter; empty: "meshpack" in the program's DBGS folder.
    CStr m_ConverterPath;
    CPlatChild m_Converter;           // while the converter step runs
    CStopwatch m_ConverterClock;
    double m_ConverterLimit = 0;      // s
    int m_Page = PAGE_NONE;
    TDBGSSettings m_Set;
    CImage* m_pPhoto = nullptr;   // owned while loaded
    int m_PhotoWidth = 0, m_PhotoHeight = 0;
    CStr m_PhotoPath;
    float m_CursorX = 0, m_CursorY = 0;
    CDBGSCoordRecords m_Coord;
    CDBGSElevationState m_Elev;
    CDBGSGenerator m_Gen;

    // The wizard's state.
    int m_MouseX = 0, m_MouseY = 0;       // window pixels
    int m_MenuX = 0, m_MenuY = 0;         // the 800 x 600 menu space
    int m_LoadStep = 0;
    // A character the name box kept out, said on page A until the given application time.
    char m_NameRefused = 0;
    double m_NameRefusedUntil = 0;
    int m_AttentionX = 0, m_AttentionY = 0;
    CStopwatch m_TitleClock;
    bool m_TitleShown[5] = {};
    int m_PhotoSprite = -1;               // the thumbnail's sprite
    int m_ThumbTexture = 0;
    CImage* m_pThumb = nullptr;           // owned
    int m_LastMethod = -2;

    // Page A and navigation controls (owned).
    CCI_StaticText* m_pTitle = nullptr;
    CCI_StaticText* m_pProgress = nullptr;
    CCI_StaticText* m_pInfo = nullptr;
    CCI_Button* m_pCancel = nullptr;
    CCI_Button* m_pHelp = nullptr;
    CCI_Button* m_pBack = nullptr;
    CCI_Button* m_pNext = nullptr;
    CCI_Button* m_pSelectPhoto = nullptr;
    CCI_EditString* m_pName = nullptr;
    CCI_EditNumber* m_pSunAzimuth = nullptr;
    CRadioGroup* m_pMethodGroup = nullptr;
    CCI_RadioButton* m_pMethod[3] = {};
    CCI_EditNumber* m_pImageWidth = nullptr;

private:
    void DestroyControls();
    void CreateWorkImages();
    void FailStep(const char* text);
    void LogStep(const char* text);
};

extern CProcDBGS* g_pProcDBGS;

// The text of a language key (the key itself without a translator).
const char* DBGSText(const char* key);
// Writes the text as the whole file through a temporary name; false (logged) when it could not
// be written completely.
bool DBGSWriteFile(const char* name, const char* folder, const std::string& text);
// How long the converter may run on this generation's scene, in seconds: a fixed allowance for
// starting and writing, and a time for each megapixel of texture it stores.
double DBGSConverterLimit(const CDBGSGenerator& g);
// A number box's text as its value (an empty or unreadable text reads 0).
double DBGSNumber(const CStr& text);

// The texture sizes page D offers, largest first.
extern const char* const g_DBGSTextureSizes[7];
