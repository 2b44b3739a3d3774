// LES_LessonMarks.cpp - a lesson's own 3-D marks in the loaded scene.
#include "lessons/LES_LessonMarks.h"

#include <cmath>

#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "scenario/SCN_Scenario.h"

// Holds helpers for lessons that place things in the scene: names for the run states, the runway's
// position and directions, and a set of marks. Marks are created hidden, then placed, scaled and
// shown by index, and calls for a slot without an object do nothing.
const char* LessonRunStateName(int runState)
{
    switch (runState)
    {
    case LRT_FIRST_RUN: return "LRT_FIRST_RUN";
    case LRT_RUNNING: return "LRT_RUNNING";
    case LRT_EXERCISE_FINISHED: return "LRT_EXERCISE_FINISHED";
    default: return "ERROR";
    }
}

void TakeRunwayFrame(TVec3* pOrigin, float* pHeading_deg, TVec3* pDir, TVec3* pRight)
{
    // Without a scenario the caller's origin and heading are used as they are, so both must be set
    // beforehand.
    if (g_pScenario)
    {
        *pOrigin = g_pScenario->GetRunwayPosition();
        *pHeading_deg = g_pScenario->GetRunwayHeading();
    }
    // Headings run clockwise from +y: 0 gives the direction (0, 1) and the right (1, 0), and 90
    // gives (1, 0) and (0, -1).
    const float h = *pHeading_deg * DEG_TO_RAD, r = (*pHeading_deg + 90.0f) * DEG_TO_RAD;
    pDir->Set(std::sin(h), std::cos(h), 0.0f);
    pRight->Set(std::sin(r), std::cos(r), 0.0f);
}

void CLessonMarks::Create(const char* file, int collisionMode, float scale)
{
    m_iCollisionMode = collisionMode;
    for (int i = 0; i < m_nCount && g_pScene; ++i)
    {
        // Filled slots are kept, so a second call adds only missing marks, and the scale reaches
        // new ones alone.
        if (!m_apObjects[i])
        {
            m_apObjects[i] = g_pScene->CreateSceneObject(SCENE_GROUP_DEFAULT, file, 6, collisionMode, false, false);
            if (scale != 1.0f)
                m_apObjects[i]->SetScale(scale, collisionMode != 0, true);
        }
    }
    HideAll();
}

void CLessonMarks::HideAll()
{
    for (int i = 0; i < m_nCount; ++i)
        SetHidden(i, true);
}

void CLessonMarks::Forget()
{
    // The objects are not deleted, only let go; Create can then fill the slots again.
    for (CSceneObject*& o : m_apObjects)
        o = nullptr;
}

void CLessonMarks::Place(int i, const TVec3& position, const TVec3& hprDeg, bool show)
{
    if (CSceneObject* o = Get(i))
    {
        o->SetPositionEulerDeg(position, hprDeg, m_iCollisionMode != 0);
        o->SetHidden(!show);
    }
}

void CLessonMarks::SetScale(int i, float scale)
{
    if (CSceneObject* o = Get(i))
        o->SetScale(scale, m_iCollisionMode != 0, true);
}

void CLessonMarks::SetHidden(int i, bool hidden)
{
    if (CSceneObject* o = Get(i))
        o->SetHidden(hidden);
}

bool CLessonMarks::IsShown(int i) const
{
    const CSceneObject* o = Get(i);
    return o && !o->IsHidden();
}
