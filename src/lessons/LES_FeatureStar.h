// LES_FeatureStar.h - CLessonFeature_Star, a collectable star ("Star.ive") the pilot flies to.
// Lessons place it, send it off on a straight move or on a climbing or sinking circle, and read
// `collected`. Near the model the star trembles; close enough and slow enough it shrinks and
// drifts towards the model, and within half a metre it is collected with a ding.
#pragma once

#include "core/MathUtil.h"
#include "lessons/LES_LessonFeatures.h"
#include "lessons/LES_LessonMove.h"

class CSceneObject;

class CLessonFeature_Star : public CLessonFeature_Common, public TLessonMove
{
public:
    enum { MOTION_STRAIGHT = 0, MOTION_ARC = 1 };

    ~CLessonFeature_Star() override;

    // Active, values unset, a fresh star in the scene (none while no scene exists).
    void Start();
    // Hides or shows the star; nothing without a star.
    void SetHidden(bool hidden);
    // True without a star.
    bool IsHidden() const;
    // Stands the star at the point, turned by the angles (degrees); a running move ends.
    void SetPlacement(const TVec3& pos, const TVec3& rotDeg);
    // A straight move to the target at the speed (m/s). A speed of 0 or less, or no distance
    // to go, puts the star at the target at once.
    void MoveTo(const TVec3& target, float speed);
    // Circles at the radius around where the star stands now, from one angle to the other
    // (degrees, any span: 1440 is four turns), while its height goes to the given one over
    // the time (s). Returns 1.
    int MoveArc(float height, float radius, float angleFromDeg, float angleToDeg, float time);

    void Run() override;
    void Stop() override;
    void Dump(CStr& out) override;
    void ForgetScene() override { star = nullptr; }
    void Render2D() override {}
    void Render2DDebug() override {}
    void Render3D() override {}
    void Render3DDebug() override {}

    // One frame of dt seconds; pModel is the model's centre of gravity (null: no model), speed2
    // its horizontal speed squared. Run passes the flown model's and the scaled frame time.
    void Step(float dt, const TVec3* pModel, float speed2);

    float distOK = 0.0f;
    float distVib = 0.0f;
    float velMax = 0.0f;
    int motionMode = MOTION_STRAIGHT;
    TVec3 rotation{};
    float arcRadius = 0.0f;
    float arcAngleFrom = 0.0f;   // rad
    float arcAngleTo = 0.0f;     // rad
    float fixedY = 0.0f;         // -99999: free
    bool collected = false;
    CSceneObject* star = nullptr;   // the scene's
    float scale = 1.0f;             // tremble x shrink of the last frame
};

// The star feature of the shared set (null while the set does not exist).
CLessonFeature_Star* GetStarFeature();
