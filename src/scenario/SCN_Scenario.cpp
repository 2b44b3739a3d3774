// SCN_Scenario.cpp - finding, loading and answering questions about the scenario: see
// SCN_Scenario.h.
#include "scenario/SCN_Scenario.h"

#include <cmath>
#include <cstring>

#include <osg/ComputeBoundsVisitor>

#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Loader.h"
#include "core/Log.h"
#include "core/TimeStatistic.h"
#include "core/Win_Services.h"
#include "dynamics/COL_CollisionDB.h"
#include "dynamics/COL_SceneCollision.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "graphics/OSG_Utils.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "parts/T_ModelInfo.h"
#include "platform/Plat_FS.h"
#include "scenario/SCN_FeatureClass.h"
#include "scenario/SCN_Installations.h"
#include "scenario/SCN_NavWaypoints.h"
#include "scenario/SCN_NightObjects.h"
#include "scenario/SCN_Sky.h"
#include "scenario/Wind.h"

CScenario* g_pScenario = nullptr;
TScenarioHooks g_ScenarioHooks;

namespace
{
// Heights at or below this in a start position mean "on the ground".
constexpr float ON_GROUND_Z = -1000.0f;
// Earth radius of the local lat/long mapping, m.
constexpr double EARTH_RADIUS_M = 6367449.0;
constexpr double RAD_TO_DEG_D = 57.29577951308232;
// Rotorcraft this small (bounding radius, m) start from the small pad.
constexpr float SMALL_ROTORCRAFT_M = 0.25f;

void Splash(const char* text)
{
    if (g_pfnShowSplashScreen)
        g_pfnShowSplashScreen(text);
}

void LogStep(const char* text) { LOGMSG(LOGF_INFO, "SCN", "%s", text); }

TVec3 ToVec(const float* v) { return {v[0], v[1], v[2]}; }

// The first hit's height on the segment, or false.
bool GroundHit(const TVec3& from, const TVec3& to, float* z)
{
    if (!SceneCollisionDB(g_pScene))
        return false;
    TVec3 hit;
    if (SceneCollisionDB(g_pScene)->IntersectSegment(1, from, to, &hit, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                     false) <= 0)
        return false;
    *z = hit.z;
    return true;
}
}

// ---------------------------------------------------------------- file search

bool FindScenarioFile(CStr& path, const char* name, CStr& folder)
{
    folder.Empty();
    path.Empty();
    if (!FileSystem::IsNewFileNameAllowed(name, "Scenario", 12))
        return false;
    const char* folders[2] = {g_DirTable[DIR_CONFIG], g_DirTable[DIR_OUTPUT]};
    CStr file;
    for (int form = 0; form < 2; form++)
    {
        if (form == 0)
            file.Format("SCN_%s.txt", name);
        else
            file.Format("%s_SCN.txt", name);
        for (const char* dir : folders)
        {
            if (!dir || !*dir || !FileSystem::Exists(file.Get(), dir))
                continue;
            PathJoin(&path, dir, file.Get());
            folder = dir;
            return true;
        }
    }
    return false;
}

bool ScenarioExists(const char* name)
{
    CStr path, folder;
    return FindScenarioFile(path, name, folder);
}

int GetPredefPosVariant()
{
    const CEngineDynamic* model = g_pEngineDynamic;
    if (!model || !model->m_pModelInfoSet)
        return SCN_VARIANT_RWY;
    const CPropertySet_ModelInfo* info = model->m_pModelInfoSet;
    const int category = info->GetModelCategory();
    if (category != MODEL_CATEGORY_HELI && category != MODEL_CATEGORY_MULTIROTOR)
        return SCN_VARIANT_RWY;
    const float radius = info->GetProperty(CPropertySet_ModelInfo::ROW_3D_MODEL_BOUNDING_RADIUS)->GetFloat();
    return radius > SMALL_ROTORCRAFT_M ? SCN_VARIANT_PAD : SCN_VARIANT_PDS;
}

// ---------------------------------------------------------------- life

CScenario::CScenario()
{
    m_pSkyDome = new CSkyDome();
    m_pStars = new CStars();
    m_pMoon = new CMoon();
    m_pSun = new CSun();
    m_pNightAirTraffic = new CNightAirTraffic();
    m_pPersons = new CPersons();
    m_pStarsGame = new CStarsGame();
    g_SceneHooks.collectPersons = CollectPersonsOfScene;
    m_pNavWaypoints = new CNavWaypoints(this);
}

CScenario::~CScenario()
{
    SCN_INS_Free(this);
    delete m_pNavWaypoints;
    delete m_pStarsGame;
    delete m_pSkyDome;
    delete m_pMoon;
    delete m_pSun;
    delete m_pStars;
    delete m_pNightAirTraffic;
    delete m_pPersons;
    if (m_pScene)
    {
        if (g_pScene == m_pScene)
            g_pScene = nullptr;
        delete m_pScene;
        m_pScene = nullptr;
    }
}

// ---------------------------------------------------------------- loading

bool CScenario::Load(const char* name)
{
    m_Name = name ? name : "";
    m_bFirstFrame = true;
    m_bTerrainLoaded = false;

    CStr folder;
    const bool found = FindScenarioFile(m_FilePath, m_Name.Get(), folder);
    if (!found)
    {
        LOGMSG(LOGF_ASSERT, "FILE", "Scenario file not found <%s>", m_Name.Get());
        ShowMessageBox("ERROR: Scenario not found", "Korvane RC");
        if (g_ScenarioHooks.requestExit)
            g_ScenarioHooks.requestExit();
    }

    Splash("Loading Scenario Configuration");
    Splash("Loading Scenario Properties");
    const char* fileName = m_FilePath.Get() + (found ? std::strlen(folder.Get()) : 0);
    while (*fileName == '\\' || *fileName == '/')
        ++fileName;
    if (found)
    {
        Splash("Loading Scenario Features List");
        m_Config.Load(folder.Get(), fileName);
    }
    LogStep("Load FeatInst");

    Splash("Init Scenario");
    m_pScene = new CScene();
    g_pScene = m_pScene;
    m_pScene->Init();
    LogStep("Init");

    m_pSkyDome->SetSunAzimuth(m_Config.m_Scenario.m_SunAzimuth);
    m_pNightAirTraffic->CreateLights();

    Splash("Loading 3D Models");
    LoadFeatureInstances();
    LogStep("3D Models");
    SetGroundUnderSky();
    LogStep("Sky Dome");

    if (g_pWind)
        g_pWind->SetPreset(2);
    LogStep("Wind");

    ShowFeatureGroup(0);   // the stars game's rounds stay hidden until a game starts
    LogStep("Stars");

    InitLatLong();
    LogStep("Lat Long");

    if (found)
        LoadPositions(folder.Get(), fileName);
    for (int r = 0; r < m_Config.m_nStartRows; r++)
        for (TStartVariant& v : m_Config.m_pStartRows[r]->m_Variants)
        {
            DropPositionToGround(&v.modelPos);
            DropPositionToGround(&v.camPos);
            DropPositionToGround(&v.windsockPos);
        }
    LogStep("Pos");
    // The wind's heading is relative to the model's start heading: the preset set above blows
    // from ahead of a model on the first start row, along its runway, not across it.
    if (m_Config.m_nStartRows > 0)
    {
        m_ModelStartOrientation.Set(GetStartVariant(0, GetPredefPosVariant()).modelHeading, 0.0f, 0.0f);
        if (g_pWind && g_pScenario == this)
            g_pWind->RefreshToHeading();
    }

    m_pNavWaypoints->Reset();
    LogStep("Nav");

    m_pScene->ApplyGraphicsOptions();

    // The working installations of the one scenario that has them.
    SCN_INS_OnScenarioLoaded(this);
    return found;
}

void CScenario::SetGroundUnderSky()
{
    // The widest ground object: a site's ground is one height field covering its extent.
    osg::BoundingBox widest;
    osg::Switch* ground = nullptr;
    float area = 0.0f;
    for (int i = 0; i < m_pScene->GetObjectCount(); i++)
    {
        CSceneObject* object = m_pScene->GetObject(i);
        if (!object || object->GetKind() != SCENE_KIND_TERRAIN || !object->GetRenderSwitch())
            continue;
        osg::ComputeBoundsVisitor bounds;
        object->GetRenderSwitch()->accept(bounds);
        const osg::BoundingBox& box = bounds.getBoundingBox();
        if (box.valid() && (box.xMax() - box.xMin()) * (box.yMax() - box.yMin()) > area)
        {
            area = (box.xMax() - box.xMin()) * (box.yMax() - box.yMin());
            widest = box;
            ground = object->GetRenderSwitch();
        }
    }
    if (area > 0.0f)
        m_pSkyDome->SetGroundUnder(ground, widest.xMin(), widest.yMin(), widest.xMax(), widest.yMax(), widest.zMin());
    else
        m_pSkyDome->ClearGroundUnder();
}

void CScenario::LoadFeatureInstances()
{
    const CPropertySet_Scenario& s = m_Config.m_Scenario;
    m_RunwayPosition = ToVec(s.m_RunwayPosition);
    m_fRunwayHeading = s.m_RunwayOrientation[0];
    for (int i = 0; i < SCN_MAX_FEATURE_INST; i++)
        LoadFeatureInstance(i);
    CMatrix3 rotation;
    rotation.SetEuler(0, m_fRunwayHeading * DEG_TO_RAD, 0.0f, 0.0f);
    Matrix3InvertRotation(&m_RunwayMatrix, rotation);
}

void CScenario::LoadFeatureInstance(int i)
{
    CPropertySet_SCN_FeatureInst* inst = m_Config.m_pFeatures[i];
    if (!inst->IsUsed() || !m_pScene)
        return;
    if (inst->m_pSceneObject)
        m_pScene->RemoveSceneObject(inst->m_pSceneObject);
    const CPropertySet_FeatureClass* cls =
        g_pFeatureClassList ? g_pFeatureClassList->Find(inst->m_FeatureClass.Get(), false) : nullptr;
    if (!cls)
    {
        LOGMSG(LOGF_ERROR, "3D", "Feature <%s> referenced in <%s> not found", inst->m_FeatureClass.Get(),
               m_FilePath.Get());
        return;
    }
    // A generated terrain is placed once, however often the file names it.
    if (std::strncmp(cls->GetName(), "__TERRAIN_", 10) == 0 && cls->m_TypeNumber == SCENE_KIND_TERRAIN &&
        inst->m_Position[0] == 0 && inst->m_Position[1] == 0 && inst->m_Position[2] == 1 &&
        inst->m_Orientation[0] == 0 && inst->m_Orientation[1] == 0 && inst->m_Orientation[2] == 0 &&
        inst->m_PosZRelToGnd == 0 && inst->m_GroupId == 0)
    {
        if (m_bTerrainLoaded)
            return;
        m_bTerrainLoaded = true;
    }
    Splash(cls->GetName());
    TSceneFeature feature;
    feature.file = cls->m_3DFile.Get();
    feature.name = cls->GetName();
    feature.kind = cls->m_TypeNumber;
    feature.noCollision = cls->m_bNoCollision;
    feature.deepCopy = cls->m_bDeepCopy;
    const CPropertySet_Scenario& s = m_Config.m_Scenario;
    TSceneElevation elevation;
    elevation.file = s.m_ElevationFile.Get();
    if (!s.m_ElevationFile.IsEmpty() && !PLAT_IsContainedName(elevation.file))
    {
        LOGMSG(LOGF_ERROR, "FILE", "ELEVATION_FILE <%s> refused: it leaves the data folders", elevation.file);
        elevation.file = "";
    }
    elevation.minHeight = s.m_ElevationMin;
    elevation.maxHeight = s.m_ElevationMax;
    elevation.cellSize = s.m_ElevationSize;
    inst->m_pSceneObject = m_pScene->CreateSceneObjectFromFeature(feature, elevation);
    PlaceFeatureInstance(i);
    // The collision triangles were built with the object: scaling and placing move them.
    if (cls->m_Scale != 1.0f)
        inst->m_pSceneObject->SetScale(cls->m_Scale, false, false);
    inst->m_pSceneObject->SetHidden(false);
    if (inst->m_pSceneObject->GetKind() == SCENE_KIND_RUNWAY)
    {
        m_RunwayPosition = inst->m_pSceneObject->GetPosition();
        m_fRunwayHeading = inst->m_Orientation[0];
        m_RunwayMatrix.SetIdentity();
    }
}

void CScenario::PlaceFeatureInstance(int i)
{
    CPropertySet_SCN_FeatureInst* inst = m_Config.m_pFeatures[i];
    CSceneObject* object = inst->m_pSceneObject;
    if (!object)
        return;
    CMatrix3 rotation;
    rotation.SetEuler(0, inst->m_Orientation[0] * DEG_TO_RAD, inst->m_Orientation[1] * DEG_TO_RAD,
                      inst->m_Orientation[2] * DEG_TO_RAD);
    TVec3 position = ToVec(inst->m_Position);
    if (inst->m_PosZRelToGnd != 0)
    {
        // Hidden while measuring, so the feature does not stand on itself.
        const bool wasHidden = object->IsHidden();
        object->SetHidden(true);
        float ground = 0.0f;
        if (!GroundHit({position.x, position.y, 1000.0f}, {position.x, position.y, -1.0f}, &ground))
            ground = 0.0f;
        object->SetHidden(wasHidden);
        position.z += ground;
    }
    // Placing moves the collision triangles built with the object; its geometry is unchanged,
    // so they are not built again from the scene graph.
    object->SetPositionRotation(position, rotation, false);
}

void CScenario::LoadPositions(const char* folder, const char* fileName)
{
    CPropertySet_SCN_PosHpr* cams[SCN_MAX_START_ROWS];
    CPropertySet_SCN_PosHpr* models[SCN_MAX_START_ROWS];
    for (int i = 0; i < SCN_MAX_START_ROWS; i++)
    {
        cams[i] = new CPropertySet_SCN_PosHpr("CAMERA_PREDEF_POS");
        models[i] = new CPropertySet_SCN_PosHpr("MODEL_PREDEF_POS");
    }
    int nCams = 0, nModels = 0, nRows = 0;
    Splash("Loading Camera Positions");
    LoadPropertySetArray(reinterpret_cast<CPropertySet**>(cams), SCN_MAX_START_ROWS, &nCams, "CAMERA_PREDEF_POS",
                         fileName, folder);
    Splash("Loading Model Positions");
    LoadPropertySetArray(reinterpret_cast<CPropertySet**>(models), SCN_MAX_START_ROWS, &nModels,
                         "MODEL_PREDEF_POS", fileName, folder);
    Splash("Loading Model Initial Positions");
    LoadPropertySetArray(reinterpret_cast<CPropertySet**>(m_Config.m_pStartRows), SCN_MAX_START_ROWS, &nRows,
                         "MODEL_INITIAL_POS", fileName, folder);
    m_Config.m_nStartRows = nRows;

    // Older files: one camera and one model block per row, the same start for every variant.
    const bool hasRunway = m_fRunwayHeading != 0 || m_RunwayPosition.x != 0 || m_RunwayPosition.y != 0 ||
                           m_RunwayPosition.z != 0;
    const TVec3 lineOrigin = hasRunway ? m_RunwayPosition : m_ModelStartPosition;
    const float lineHeading = hasRunway ? m_fRunwayHeading : m_ModelStartOrientation.x;
    for (int j = 0; j < SCN_MAX_START_ROWS && j < nCams && j < nModels; j++)
    {
        for (int k = 0; k < SCN_VARIANT_COUNT; k++)
        {
            TStartVariant v;
            v.modelPos = ToVec(models[j]->m_Pos);
            v.camPos = ToVec(cams[j]->m_Pos);
            v.modelHeading = models[j]->m_Hpr[0];
            v.windsockPos = ConvertedWindsockPos(v.modelPos, v.camPos, lineOrigin, lineHeading);
            m_Config.m_pStartRows[j]->SetVariant(k, v);
        }
        m_Config.m_nStartRows = j + 1;
    }
    for (int i = 0; i < SCN_MAX_START_ROWS; i++)
    {
        delete cams[i];
        delete models[i];
    }
}

void CScenario::InitLatLong()
{
    m_LatOrigin = ParseLatLon(m_Config.m_Scenario.m_LatOrigin.Get());
    m_LonOrigin = ParseLatLon(m_Config.m_Scenario.m_LonOrigin.Get());
    m_DegPerMetreNorth = std::atan2(1.0, EARTH_RADIUS_M) * RAD_TO_DEG_D;
    m_DegPerMetreEast = std::atan2(1.0, std::cos(m_LatOrigin * 0.017453292519943295) * EARTH_RADIUS_M) * RAD_TO_DEG_D;
}

// ---------------------------------------------------------------- start positions

void CScenario::SelectModelPredefPos(int row)
{
    const int rows = m_Config.m_nStartRows;
    if (row > rows - 1)
        row = rows - 1;
    if (row < 0)
        row = rows > 0 ? 0 : row;
    m_nCurrentRow = row;
    if (rows <= 0)
        return;
    const TStartVariant& v = GetStartVariant(row, GetPredefPosVariant());
    ApplyModelPredefPos(row);
    m_PilotPosition = v.camPos;
    PlaceStartLight();
    if (g_pWind)
        g_pWind->SetWindsockPos(v.windsockPos);
    if (g_pSCN_INS && g_pSCN_INS->GetScenario() == this)
        g_pSCN_INS->OnStartRowSelected(row);
}

void CScenario::ApplyModelPredefPos(int row)
{
    if (row < 0 || row >= m_Config.m_nStartRows)
        return;
    const TStartVariant& v = GetStartVariant(row, GetPredefPosVariant());
    m_ModelStartPosition = v.modelPos;
    m_ModelStartOrientation.Set(v.modelHeading, 0.0f, 0.0f);
    m_pNavWaypoints->ComputePositions();
    PlaceStartLight();
}

void CScenario::SetModelStartPos(const TVec3& position, const TVec3& orientationDeg)
{
    m_ModelStartPosition = position;
    m_ModelStartOrientation = orientationDeg;
    m_pNavWaypoints->ComputePositions();
    PlaceStartLight();
}

void CScenario::SetPilotPos(const TVec3& position)
{
    m_PilotPosition = position;
    PlaceStartLight();
}

void CScenario::SetPilotPosFromRow(int row)
{
    if (row < 0 || row >= m_Config.m_nStartRows)
        return;
    m_PilotPosition = GetStartVariant(row, GetPredefPosVariant()).camPos;
    PlaceStartLight();
}

float CScenario::GetModelDistanceFromStart() const
{
    if (!g_pEngineDynamic || !g_pEngineDynamic->GetRigidBody())
        return 0.0f;
    const TVec3& p = g_pEngineDynamic->GetRigidBody()->m_Position;
    const float dx = p.x - m_ModelStartPosition.x, dy = p.y - m_ModelStartPosition.y;
    return std::sqrt(dx * dx + dy * dy);
}

// ---------------------------------------------------------------- geometry

void CScenario::ToRunwayFrame(TVec3* pOut, const TVec3& position) const
{
    *pOut = m_RunwayMatrix.Transform(position - m_RunwayPosition);
}

void CScenario::ClassifyRunwayPosition(TVec3* pLocal, const TVec3& position, bool* pPastSafetyLine,
                                       bool* pOffRunway) const
{
    ToRunwayFrame(pLocal, position);
    const float a = std::fabs(pLocal->y);
    // The safety line is 7 m off the centre line near the runway and opens out to 1 km.
    float limit;
    if (a > 1000.0f)
        limit = 1000.0f;
    else if (a < 50.0f)
        limit = 7.0f;
    else
        limit = 7.0f + (a - 50.0f) / 950.0f * 993.0f;
    *pPastSafetyLine = -pLocal->x > limit;
    *pOffRunway = std::fabs(pLocal->x) > 5.0f || std::fabs(pLocal->y) > 100.0f;
}

bool CScenario::IsOnRunway(const TVec3& position) const
{
    TVec3 local;
    ToRunwayFrame(&local, position);
    return std::fabs(local.x) < 5.0f && std::fabs(local.y) < 100.0f;
}

bool CScenario::WrapPosition(TVec3* p) const
{
    const float W = m_Config.m_Scenario.m_WrapDistance;
    bool changed = false;
    for (float* c : {&p->x, &p->y})
    {
        if (*c > W)
            *c -= 2.0f * W, changed = true;
        if (*c < -W)
            *c += 2.0f * W, changed = true;
    }
    return changed;
}

float CScenario::GetFarPlane() const
{
    const float scale = g_pConfigPropertySet ? g_pConfigPropertySet->m_FarPlaneScale : 1.0f;
    return m_Config.m_Scenario.m_FarPlane * scale;
}

void CScenario::LocalToLatLong(double* pLatitude, double* pLongitude, float x, float y) const
{
    *pLatitude = y * m_DegPerMetreNorth + m_LatOrigin;
    *pLongitude = x * m_DegPerMetreEast + m_LonOrigin;
}

void CScenario::DropPositionToGround(TVec3* p) const
{
    if (p->z > ON_GROUND_Z)
        return;
    // A hair off the grid lines, so the ray never runs down a shared triangle edge.
    p->x += 0.0001f;
    float ground = 0.0f;
    if (!GroundHit({p->x, p->y, p->z + 10000.0f}, {p->x, p->y, p->z - 10000.0f}, &ground))
        ground = 0.0f;
    p->z = ground + ON_GROUND_Z - p->z;
}

// ---------------------------------------------------------------- per frame

void CScenario::OnFirstFrame()
{
    if (!m_bFirstFrame)
        return;
    if (m_pScene)
        m_pScene->ApplyTexturesVisitor();
    m_bFirstFrame = false;
}

void CScenario::RunNightObjects()
{
    TimeStat_Start("Game Stars");
    m_pStarsGame->Update();
    TimeStat_Stop("Game Stars");
    m_pNightAirTraffic->Update();
}

bool CScenario::HasStarsGame() const
{
    for (int i = 0; i < SCN_MAX_FEATURE_INST; i++)
    {
        const CPropertySet_SCN_FeatureInst* inst = m_Config.m_pFeatures[i];
        if (inst->IsUsed() && inst->m_GroupId == 1 && inst->m_pSceneObject &&
            IsStarLabel(inst->m_pSceneObject->GetLabel()))
            return true;
    }
    return false;
}

void CScenario::ShowFeatureGroup(int group)
{
    for (int i = 0; i < SCN_MAX_FEATURE_INST; i++)
    {
        CPropertySet_SCN_FeatureInst* inst = m_Config.m_pFeatures[i];
        if (!inst->IsUsed() || inst->m_GroupId == 0)
            continue;
        if (!inst->m_pSceneObject)
        {
            LOGMSG(LOGF_ERROR, "SCN", "Invalid Scene Object: feature <%s> of group %d", inst->m_FeatureClass.Get(),
                   inst->m_GroupId);
            continue;
        }
        inst->m_pSceneObject->SetHidden(inst->m_GroupId != group);
    }
}

void CScenario::PlaceStartLight()
{
    if (!m_pScene || !m_pScene->GetLights())
        return;
    const TVec3& start = m_ModelStartPosition;
    const float dx = m_PilotPosition.x - start.x, dy = m_PilotPosition.y - start.y;
    // From the start, 45 degrees round from the pilot's side and 10 m out, 3 m up.
    const float s = std::sin(-0.7853981852531433f), c = std::cos(-0.7853981852531433f);
    TVec3 d{c * dx - s * dy, s * dx + c * dy, 0.0f};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len != 0.0f)
        d *= 1.0f / len;
    const TVec3 light = start + 10.0f * d + TVec3{0.0f, 0.0f, 3.0f};
    TVec3 dir = start - light;
    const float dl = std::sqrt(Vec3Dot(dir, dir));
    if (dl > 0.0f)
        dir *= 1.0f / dl;
    CSceneLight& spot = m_pScene->GetLights()->m_Lights[1];
    spot.SetPosition(light.x, light.y, light.z);
    spot.SetDirection(dir.x, dir.y, dir.z);
}

void CScenario::SetMoon(int phase, float lightPollution)
{
    m_pMoon->SetPhase(phase);
    m_pMoon->SetLightPollution(lightPollution);
}

void CScenario::CreateSun() { m_pSun->Create(); }
