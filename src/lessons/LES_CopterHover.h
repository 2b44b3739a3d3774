// LES_CopterHover.h - CLesson_Copter_Hover (slot 7): 21 sub-lessons in four groups ("COPTER_HOVER",
// "COPTER_MOVE", "COPTER_LAND", "COPTER_MOVE_FWD") in which the pilot of a helicopter or
// multirotor hovers inside a floating ring, holds a heading, moves from ring position to ring
// position along a figure, lands inside the ring, or flies a figure nose first. The tasks are
// the copter hover records of LES_LessonTables.h.
//
// The ring turns green while the model is inside with a good heading (the time counts), grey
// near its edge (the time holds) and red outside (the time drains). An arrow shows the heading
// asked for, two circling arrows the way to turn, and in landing tasks two pulsing arrows ask for
// the touchdown. The lesson works in its own frame: the model starts on the Island's east heli
// pad, the pilot 9 m behind it, and the frame's y axis points from the pilot over the pad.
#pragma once

#include "core/MathUtil.h"
#include "core/Stopwatch.h"
#include "core/TableData.h"
#include "lessons/LES_Lesson.h"

class CSceneObject;
class CShadow;
struct THoverTask;
namespace osg
{
class Material;
}

class CLesson_Copter_Hover : public CLesson
{
public:
    enum { LRT_FIRST_RUN = 0, LRT_RUNNING = 1, LRT_EXERCISE_FINISHED = 2 };
    enum { SUB_LESSONS = 21, MAX_POINTS = 12 };
    // The guides by index: the ring, the heading arrow, two turn arrows, two touchdown arrows.
    enum { RING = 0, HEADING_ARROW = 1, TURN_ARROW_1 = 2, TURN_ARROW_2 = 3, LAND_ARROW_1 = 4, LAND_ARROW_2 = 5, OBJECTS = 6 };
    // The shadows: the heading arrow's, the two left-turn and the two right-turn shadows.
    enum { SH_HEADING = 0, SH_LEFT_1 = 1, SH_LEFT_2 = 2, SH_RIGHT_1 = 3, SH_RIGHT_2 = 4, SHADOWS = 5 };

    CLesson_Copter_Hover();
    ~CLesson_Copter_Hover() override;

    void Start(int level) override;
    void PreModel() override;
    void PostModel() override;
    void Stop() override;
    int OnGameEvent(int) override { return 0; }
    const char* GetSubLessonName(int subLesson) override;
    void OnScenarioLoaded() override;
    void Dump(CStr& out) override;
    const char* GetLessonId(int subLesson) override;
    void SetDefaultParameters() override;
    void SetSubLessonParameters() override;
    void SetupScene() override;

    static const char* RunStateName(int state);
    const THoverTask& Task() const;
    bool IsHeightHoldTask() const;
    bool IsLandingTask() const;

    void HoldHeight();
    void UpdateRing();

    int m_iRunState = LRT_EXERCISE_FINISHED;
    int m_hMessage = -1;
    CSceneObject* m_apObjects[OBJECTS] = {};        // in the scene from set-up to Stop
    osg::Material* m_apMaterials[OBJECTS] = {};     // of each object's node
    CValueTracker m_trHeadingAlpha;
    CValueTracker m_trTurnAlpha;
    CValueTracker m_trLandAlpha;
    CShadow* m_apShadows[SHADOWS] = {};             // owned
    float m_fTimeInRing = 0.0f;        // s at the current point
    int m_iProgress = 0;               // the current point
    CMatrix3 m_mFrame;                 // the lesson frame: its x and y axes in the world
    float m_fDesiredHeading = 0.0f;    // deg
    float m_fMaxModelZ = -10000.0f;    // highest height reached under height hold
    float m_fRingRadius = 0.0f;        // m
    float m_fDistance = 0.0f;          // m, from the model to the reference point
    float m_fHeadingError = 0.0f;      // deg
    TVec3 m_vRingPos{-1000, -1000, -1000};   // the drawn ring; x -1000: take the target at once
    CStopwatch m_swHoverAbove;         // the touchdown request's timer
    TColorRGBA8 m_acRingColour[4] = {};   // ambient, diffuse, specular, emission
    TVec3 m_avPointPos[MAX_POINTS];
    float m_afPointHeading[MAX_POINTS] = {};

    // The turn arrows' animation angle (deg), shared by every run.
    static float s_fTurnAngle;

private:
    void RemoveGuides();
    // The ring's four colours into its material, half see-through.
    void ApplyRingColour();
    void PlaceTurnArrows(float D, float alpha);
    void PlaceLandArrows(bool requested);
};
