// LES_FeatureHoverMark.h - CLessonFeature_HoverMark, the ring ("RingPosition.ive") over which
// the pilot hovers. It bobs gently, turns green while the model is inside its inner radius,
// grey between the inner and the outer radius and red outside, and near the model it tilts
// towards it to show the way. Lessons place it or move it smoothly, fade it in and out, and
// read the evaluation and the time spent inside.
#pragma once

#include "core/MathUtil.h"
#include "core/Stopwatch.h"
#include "core/TableData.h"
#include "lessons/LES_LessonFeatures.h"
#include "lessons/LES_LessonMove.h"

namespace osg
{
class Material;
}
class CSceneObject;

class CLessonFeature_HoverMark : public CLessonFeature_Common, public TLessonMove
{
public:
    enum { OUT_RED = 0, MID_GRAY = 1, IN_GREEN = 2 };

    struct TRing
    {
        TColorRGBA8 ambient{0, 0, 0, 255};
        TColorRGBA8 diffuse{0, 0, 0, 255};
        TColorRGBA8 specular{0, 0, 0, 255};
        TColorRGBA8 emission{0, 0, 0, 255};
        CValueTracker alphaTracker;
        CSceneObject* object = nullptr;        // the scene's
        osg::Material* material = nullptr;     // the object's first, may be null
    };

    CLessonFeature_HoverMark();
    ~CLessonFeature_HoverMark() override;

    // Active, values unset, a fresh ring in the scene (none while no scene exists), hidden.
    void Start();
    void SetPosition(const TVec3& pos);
    // A smooth move to the target at the speed (m/s); a move of 0.1 ms or less does not run
    // (nor one without speed): the ring stays.
    void MoveTo(const TVec3& target, float speed);
    // On the ground under the flown model.
    void PlaceUnderModel();
    // Fades the ring out (hide) or in over the seconds; 0 switches at once.
    void SetHidden(bool hide, float seconds);

    void Run() override;
    void Stop() override;
    void Dump(CStr& out) override;
    void ForgetScene() override
    {
        ring.object = nullptr;
        ring.material = nullptr;
    }
    void Render2D() override {}
    void Render2DDebug() override {}
    void Render3D() override {}
    void Render3DDebug() override {}

    // One frame of dt seconds with the model's centre of gravity there; pEye and pCamera are
    // the camera's eye and orientation (null: no camera). Run passes the flown model's.
    void Step(float dt, const TVec3& model, const TVec3* pEye, const CMatrix3* pCamera);
    static const char* EvalName(int eval);

    float distIn = 0.0f;
    float distOut = 0.0f;
    CValueTracker hideTracker;   // 1 hidden, 0 shown
    CValueTracker tiltTracker;   // 0..1 towards the model
    int eval = OUT_RED;
    CStopwatch greenTimer;
    float angleDepth = 0.0f;     // rad
    float angleTilt = 0.0f;      // rad
    TRing ring;

private:
    void ApplyLook();
};

// The hover mark of the shared set (null while the set does not exist).
CLessonFeature_HoverMark* GetHoverMarkFeature();
