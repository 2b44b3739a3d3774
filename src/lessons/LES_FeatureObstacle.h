// LES_FeatureObstacle.h - CLessonFeature_Obstacle: one 3-D object of the lesson's choice in the
// scene as an obstacle the model collides with, optionally moving smoothly from one point to
// another (TLessonMove). The shared feature set holds three.
#pragma once

#include "core/MathUtil.h"
#include "lessons/LES_LessonFeatures.h"
#include "lessons/LES_LessonMove.h"

class CSceneObject;

class CLessonFeature_Obstacle : public CLessonFeature_Common, public TLessonMove
{
public:
    ~CLessonFeature_Obstacle() override;

    // Active, position unset, the object made from the 3-D file with collision (none while no
    // scene exists or the file cannot be loaded).
    void Start(const char* file);
    // Stands the object at the point turned by the angles (degrees); a running move ends.
    void SetPose(const TVec3& pos, const TVec3& rotDeg);

    void Run() override;
    void Stop() override;
    void Dump(CStr& out) override;
    void ForgetScene() override { object = nullptr; }

    // One frame of dt seconds of scaled time. Run passes the frame clock's.
    void Step(float dt);

    // A running move advances its time but leaves the object where it is.
    bool holdPosition = false;
    TVec3 rotation{};              // deg
    float fixedY = 0.0f;           // -99999: free; else the y of the position every frame
    CSceneObject* object = nullptr;   // the scene's
};

// Obstacle 0, 1 or 2 of the shared set (null while the set does not exist or for another index).
CLessonFeature_Obstacle* GetObstacleFeature(int index);
