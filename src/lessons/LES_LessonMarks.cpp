// LES_LessonMarks.cpp - a lesson's own 3-D marks in the loaded scene.
#include "lessons/LES_LessonMarks.h"

#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"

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

void CLessonMarks::Create(const char* file, int collisionMode, float scale)
{
    m_iCollisionMode = collisionMode;
    for (int i = 0; i < m_nCount && g_pScene; ++i)
    {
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
