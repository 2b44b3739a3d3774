// LES_CopterGuides.cpp - the copter lessons' shared guide helpers.
#include "lessons/LES_CopterGuides.h"

#include <cmath>

#include "core/TableData.h"

#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "graphics/GR_Shadow.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "lessons/LES_LessonCommon.h"
#include "parts/T_ModelInfo.h"

// Gives the copter lessons model measurements, arrow poses, shared start parameters and the
// creation and placing of guides. The measuring functions read g_pEngineDynamic at every call and
// fall back to a constant without a model. Guides come back hidden, or null without g_pScene, so a
// caller must check the pointer and reveal the guide itself. A shadow belongs to its caller and
// goes back through DeleteCopterGuideShadow, while a guide object is created by the scene.
float CopterGuideModelRadius()
{
    const CEngineDynamic* model = g_pEngineDynamic;
    if (!model || !model->m_pModelInfoSet)
        return 0.5f;
    return model->m_pModelInfoSet->GetFloat(CPropertySet_ModelInfo::ROW_3D_MODEL_BOUNDING_RADIUS);
}

float CopterGuideStandingCGHeight()
{
    CEngineDynamic* model = g_pEngineDynamic;
    if (!model)
        return 0.0f;
    float standing = 0.0f;
    // Without an info set the result is the centre of gravity offset alone; with an offset of 0.05
    // and a reset height of 0.12 it is 0.17.
    if (model->m_pModelInfoSet)
        standing = model->m_pModelInfoSet->GetVec3(CPropertySet_ModelInfo::ROW_RESET_POS_POS)[2];
    return model->GetRigidBody()->m_CGOffset.z + standing;
}

float CopterGuideGroundHeight() { return g_pEngineDynamic ? g_pEngineDynamic->m_fTerrainHeight : 0.0f; }

void PlaceGuideShadowAt(CShadow* shadow, float x, float y, float groundZ, float heading_rad, float size,
                        float offsetY)
{
    if (shadow)
        shadow->Place(TVec3{x, y, groundZ}, TVec3{0, 0, 1}, heading_rad, 0.0f, 0.0f, size, 0.0f, offsetY);
}

void PlaceCopterGuideShadow(CShadow* shadow, float x, float y, float heading_rad, float size, float offsetY)
{
    if (!shadow)
        return;
    shadow->SetIntensity(0.5f);
    // The height is the terrain under the model, not under (x, y), so the shadows around one model
    // lie at one level.
    PlaceGuideShadowAt(shadow, x, y, CopterGuideGroundHeight(), heading_rad, size, offsetY);
}

void InitGuideAlphaTracker(CValueTracker& t)
{
    t = CValueTracker{};
    t.TrackMode = TRACK_MODE_VELOCITY;
    t.VelocityInc = t.VelocityDec = 2.0f;
    t.CurrentValue = t.TargetValue = 0.0f;
}

TTurnArrowPoses TurnArrowPoses(const TVec3& model, float reach, float heading_deg, float turn_deg, bool right)
{
    TTurnArrowPoses p;
    p.roll_deg = right ? 180.0f : 0.0f;
    // With heading 0 and turn 90, w is 0 and the arrows stand at +y and -y. The first then heads
    // 270 for a left turn and, rolled over, 90 for a right turn.
    const float w = (heading_deg + turn_deg - 90.0f) * DEG_TO_RAD;
    const TVec3 v{std::sin(w), std::cos(w), 0.0f};
    p.at[0] = model + v * reach;
    p.at[1] = model - v * reach;
    p.heading_deg[0] = heading_deg + turn_deg - p.roll_deg + 180.0f;
    p.heading_deg[1] = heading_deg + turn_deg - p.roll_deg;
    return p;
}

CShadow* NewCopterGuideShadow(const char* image)
{
    if (!g_pScene)
        return nullptr;
    CShadow* shadow = new CShadow;
    shadow->Init(image, g_pScene);
    shadow->SetHidden(true);
    return shadow;
}

void DeleteCopterGuideShadow(CShadow*& shadow)
{
    if (!shadow)
        return;
    // The shadow leaves the scene before its memory goes; nulling the caller's pointer makes a
    // second call harmless.
    shadow->Detach();
    delete shadow;
    shadow = nullptr;
}

CSceneObject* NewCopterGuideObject(const char* file, bool freshLoad)
{
    if (!g_pScene)
        return nullptr;
    CSceneObject* object = g_pScene->CreateSceneObject(SCENE_GROUP_DEFAULT, file, SCENE_KIND_CODE, 0, freshLoad, false);
    if (object)
        object->SetHidden(true);
    return object;
}

void SetCopterLessonDefaults(CPropertySet_LessonCommon& c)
{
    c.m_iMainCameraMode = 1;
    c.m_fWindSpeedKmh = 0.0f;
    c.m_fWindToHeading = 0.0f;
    c.m_fWindPitch = 0.0f;
    c.m_fWindGust = 0.0f;
    c.m_bEngineRunning = 0;
    c.m_iInstrumentPanel = LESSON_PANEL_FDBK_ONLY;
    c.m_bFeedbackNoShadow = 0;
    c.m_iTimeBarLayout = 1;
}
