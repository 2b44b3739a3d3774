// LES_LessonMarks.h - CLessonMarks: a lesson's own 3-D marks (the taxi stars, the circuit rings,
// the pylon race's posts), made once from one 3-D file in the loaded scene and then placed,
// shown and hidden by the lesson. Also the run-state names these lessons print in their dumps.
//
// The scene owns the objects; the set only points at them, so after a scenario load (which frees
// the old scene) the lesson forgets them and the next SetupScene makes them in the new scene.
#pragma once

#include "core/MathUtil.h"

class CSceneObject;

// The run states of the lessons that place marks.
enum
{
    LRT_FIRST_RUN = 0,
    LRT_RUNNING = 1,
    LRT_EXERCISE_FINISHED = 2,
};
// "LRT_FIRST_RUN", "LRT_RUNNING", "LRT_EXERCISE_FINISHED" or "ERROR".
const char* LessonRunStateName(int runState);

// The loaded scenario's runway frame as the landing and pattern lessons use it: its origin, its
// heading (deg), the unit vector along it and the one to its right. Without a scenario the
// origin and heading keep their values.
void TakeRunwayFrame(TVec3* pOrigin, float* pHeading_deg, TVec3* pDir, TVec3* pRight);

class CLessonMarks
{
public:
    enum { MAX_MARKS = 40 };
    explicit CLessonMarks(int count) : m_nCount(count < 0 ? 0 : (count > MAX_MARKS ? MAX_MARKS : count)) {}

    // Makes the objects in the loaded scene unless they exist (kind 6, the far part; collision
    // mode 1 for marks the model can hit or fly through), scales them and hides them all.
    // Without a scene nothing is made and every other call does nothing.
    void Create(const char* file, int collisionMode, float scale);
    void HideAll();
    // After a scenario load: the pointers belonged to the freed scene.
    void Forget();
    // Places mark i at a position with heading, pitch and roll in degrees, shown or hidden.
    void Place(int i, const TVec3& position, const TVec3& hprDeg, bool show);
    void SetScale(int i, float scale);
    void SetHidden(int i, bool hidden);
    bool IsShown(int i) const;
    CSceneObject* Get(int i) const { return i >= 0 && i < m_nCount ? m_apObjects[i] : nullptr; }
    int GetCount() const { return m_nCount; }

private:
    int m_nCount;
    int m_iCollisionMode = 0;
    CSceneObject* m_apObjects[MAX_MARKS] = {};   // owned by the scene
};
