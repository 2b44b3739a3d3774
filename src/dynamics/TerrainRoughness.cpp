// TerrainRoughness.cpp - bump pictures, their choice by position and scenario, sampling and the
// debug view.
#include "dynamics/TerrainRoughness.h"

#include <cmath>

#include "core/ConfigSet.h"
#include "core/DebugView.h"
#include "core/FrameClock.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "scenario/SCN_Scenario.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Draw3D.h"
#include "graphics/GR_Image.h"
#include "graphics/SG_Scene.h"
#include "input/J2_UserCommands.h"

namespace
{
const char* const s_ImageFiles[CTerrainRoughness::IMAGE_COUNT] = {
    "Bump_AlberoPiedritas.tga",
    "Bump_Rough.tga",
    "Bump_Asphalt.tga",
};
// Amplitudes (m): grass and gravel, asphalt, and the default runway surface.
const float AMPLITUDE_ROUGH = 0.02f;
const float AMPLITUDE_ASPHALT = 0.008f;
const float AMPLITUDE_RUNWAY = 0.01f;
// Half the distance of the two samples of each slope (m).
const float NORMAL_STEP = 0.1f;

CTerrainRoughness* s_pViewed = nullptr;   // the roughness the debug view shows

bool IsEnabled()
{
    return g_pConfigPropertySet && g_pConfigPropertySet->m_bEnableTerrainRoughness;
}

void DebugText(int page, CStr* pText)
{
    (void)page;
    pText->Append(IsEnabled() ? "Enabled" : "Disabled");
    pText->Append("\n");
    if (IsEnabled() && s_pViewed)
        pText->AppendFormat("Points Calculated in Run: %d", s_pViewed->GetSampleCount());
}

void Debug3D(int page)
{
    if (page == 0 || !s_pViewed || !g_pEngineDynamic || !g_pEngineDynamic->GetRigidBody())
        return;
    const TVec3& p = g_pEngineDynamic->GetRigidBody()->m_Position;
    const float ground = g_pEngineDynamic->m_fTerrainHeight;
    float amplitude = 0.0f;
    const bool onRunway = g_pScenario && g_pScenario->IsOnRunway(p);
    const CImage* pImage = s_pViewed->GetImage(
        CTerrainRoughness::ChooseImage(p.x, p.y, g_pScenario ? g_pScenario->GetScenarioNumber() : 0, onRunway, &amplitude));
    // The relief of the square metre around the model, as lines along y.
    for (int i = 0; pImage && i <= 100; ++i)
        for (int k = 0; k < 100; ++k)
        {
            const float x = p.x - 0.5f + 0.01f * i;
            const float y0 = p.y - 0.5f + 0.01f * k;
            const float h0 = s_pViewed->HeightAt(pImage, amplitude, x, y0);
            const float h1 = s_pViewed->HeightAt(pImage, amplitude, x, y0 + 0.01f);
            const TVec3 a{x, y0, ground + h0};
            const TVec3 b{x, y0 + 0.01f, ground + h1};
            if (h0 > 0.0f)
            {
                g_GRColor = g_StdColors[40];
                GR_DrawLine3D(a, b);
            }
            else if (h0 < 0.0f)
            {
                // The hollows show through the ground.
                g_GRColor = g_StdColors[37];
                g_GRShadowColor = g_StdColors[37];
                GR_DrawLine3DXRay(a, b);
            }
            else
            {
                g_GRColor = g_StdColors[52];
                GR_DrawLine3D(a, b);
            }
        }
    g_GRColor = g_StdColors[43];
    for (int i = 0; i < s_pViewed->GetSampleCount(); ++i)
    {
        const CTerrainRoughness::TSample& s = s_pViewed->GetSample(i);
        const TVec3 a{s.x, s.y, ground + s.height};
        GR_DrawLine3D(a, a + s.normal);
    }
}

ISceneGroundData* CreateForScene(CScene* scene)
{
    (void)scene;
    return new CTerrainRoughness;
}

void DeleteForScene(ISceneGroundData* data)
{
    CTerrainRoughness* roughness = static_cast<CTerrainRoughness*>(data);
    if (roughness)
        roughness->ReleaseTextures();
    delete roughness;
}
}  // namespace

CTerrainRoughness::CTerrainRoughness()
    : m_fNegativeAmplitude(0.01f), m_fPositiveAmplitude(0.01f), m_nSamples(0), m_nSampleFrame(0)
{
    for (TSample& s : m_aSamples)
        s = TSample{0.0f, 0.0f, 0.0f, TVec3{0.0f, 0.0f, 1.0f}};
    TDebugView view;
    view.title = "Terrain Roughness";
    view.command = UC_DEBUG_TERRAIN_ROUGHNESS;
    view.pageCount = 2;
    view.textFn = &DebugText;
    view.hook3D = &Debug3D;
    RegisterDebugView(DEBUG_VIEW_TERRAIN_ROUGHNESS, view);
    s_pViewed = this;
    for (int i = 0; i < IMAGE_COUNT; ++i)
    {
        CImage* pImage = new CImage;
        if (!pImage->Load(s_ImageFiles[i], true))
        {
            delete pImage;
            pImage = nullptr;
        }
        m_apImages[i] = pImage;
    }
}

CTerrainRoughness::~CTerrainRoughness()
{
    ReleaseTextures();
    if (s_pViewed == this)
        s_pViewed = nullptr;
}

void CTerrainRoughness::ReleaseTextures()
{
    for (CImage*& pImage : m_apImages)
    {
        if (pImage)
            pImage->Free();
        delete pImage;
        pImage = nullptr;
    }
}

void CTerrainRoughness::SetImage(int which, CImage* pImage)
{
    if (which < 0 || which >= IMAGE_COUNT)
        return;
    if (m_apImages[which])
        m_apImages[which]->Free();
    delete m_apImages[which];
    m_apImages[which] = pImage;
}

int CTerrainRoughness::ChooseImage(float x, float y, int scenarioId, bool onRunway, float* pAmplitude)
{
    switch (scenarioId)
    {
    case 1:
        *pAmplitude = AMPLITUDE_ROUGH;
        return IMAGE_ROUGH;
    case 101:
    case 102:
        *pAmplitude = onRunway ? AMPLITUDE_ASPHALT : AMPLITUDE_ROUGH;
        return onRunway ? IMAGE_ASPHALT : IMAGE_ROUGH;
    case 103:
        // A patch of grass in a paved field.
        if (x > 430.0f && x < 550.0f && y > -385.0f && y < -315.0f)
        {
            *pAmplitude = AMPLITUDE_ROUGH;
            return IMAGE_ROUGH;
        }
        *pAmplitude = AMPLITUDE_ASPHALT;
        return IMAGE_ASPHALT;
    default:
        *pAmplitude = onRunway ? AMPLITUDE_RUNWAY : AMPLITUDE_ROUGH;
        return onRunway ? IMAGE_ALBERO_PIEDRITAS : IMAGE_ROUGH;
    }
}

float CTerrainRoughness::HeightOfGrey(float g, float amplitude)
{
    if (g < 127.0f)
        return -amplitude + g / 127.0f * amplitude;
    return (g - 127.0f) * 0.0078125f * amplitude;
}

float CTerrainRoughness::HeightAt(const CImage* pImage, float amplitude, float x, float y) const
{
    // The picture covers one metre and repeats.
    float u = x - std::floor(x);
    float v = y - std::floor(y);
    if (u >= 1.0f)
        u = 0.0f;
    if (v >= 1.0f)
        v = 0.0f;
    TColorRGBA8 c;
    pImage->SampleBilinear(&c, u, v, 0);
    return HeightOfGrey(static_cast<float>(c.r), amplitude);
}

void CTerrainRoughness::Sample(float x, float y, float* pHeight, TVec3* pNormal)
{
    float amplitude = 0.0f;
    const bool onRunway = g_pScenario && g_pScenario->IsOnRunway(TVec3{x, y, 0.0f});
    const int which = ChooseImage(x, y, g_pScenario ? g_pScenario->GetScenarioNumber() : 0, onRunway, &amplitude);
    m_fNegativeAmplitude = m_fPositiveAmplitude = amplitude;
    const CImage* pImage = m_apImages[which];
    if (!pImage)
    {
        *pHeight = 0.0f;
        pNormal->Set(0.0f, 0.0f, 1.0f);
        m_nSamples = 0;
        return;
    }
    *pHeight = HeightAt(pImage, amplitude, x, y);
    pNormal->Set(HeightAt(pImage, amplitude, x - NORMAL_STEP, y) - HeightAt(pImage, amplitude, x + NORMAL_STEP, y),
                 HeightAt(pImage, amplitude, x, y - NORMAL_STEP) - HeightAt(pImage, amplitude, x, y + NORMAL_STEP),
                 2.0f * NORMAL_STEP);
    Vec3Normalize(pNormal);
    const TDebugView* pView = GetDebugView(DEBUG_VIEW_TERRAIN_ROUGHNESS);
    if (m_bRecordSamples || (pView && pView->currentPage != 0 && g_bPluginDeveloperMode))
    {
        if (g_FrameCounter != m_nSampleFrame)
        {
            m_nSamples = 0;
            m_nSampleFrame = g_FrameCounter;
        }
        if (m_nSamples < MAX_SAMPLES)
            m_aSamples[m_nSamples++] = TSample{x, y, *pHeight, *pNormal};
    }
}

CTerrainRoughness* GetTerrainRoughness()
{
    return g_pScene ? static_cast<CTerrainRoughness*>(g_pScene->GetGroundData()) : nullptr;
}

void InstallTerrainRoughnessHooks()
{
    if (!g_pfnCreateSceneGroundData)
        g_pfnCreateSceneGroundData = &CreateForScene;
    if (!g_pfnDeleteSceneGroundData)
        g_pfnDeleteSceneGroundData = &DeleteForScene;
}
