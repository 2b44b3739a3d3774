// LES_CopterGuides.h - what the copter lessons' and the direction arrows' 3-D guides (arrows,
// rings and their shadows) share: the flown model's size and the placing of a guide's shadow on the ground under the
// model. Every function answers sensibly while no model or scene exists.
#pragma once

#include "core/MathUtil.h"

class CShadow;
class CValueTracker;
class CSceneObject;
class CScene;
class CPropertySet_LessonCommon;

// The common parameters both copter lessons start from: the manual-zoom camera, no wind, the
// engine stopped, the feedback panel only and the time bar at the bottom.
void SetCopterLessonDefaults(CPropertySet_LessonCommon& c);

// The flown model's bounding radius (m; 0.5 without a model).
float CopterGuideModelRadius();
// Height of the model's centre of gravity above its reference point's ground when it stands on
// the ground (m; 0 without a model).
float CopterGuideStandingCGHeight();
// The ground height under the flown model (world m; 0 without a model).
float CopterGuideGroundHeight();
// A guide's shadow at the ground under (x, y): intensity 0.5, heading in radians, the ground
// straight up, shifted offsetY m along its own y axis.
void PlaceCopterGuideShadow(CShadow* shadow, float x, float y, float heading_rad, float size, float offsetY);
// The same at the given ground height, its intensity left as it is.
void PlaceGuideShadowAt(CShadow* shadow, float x, float y, float groundZ, float heading_rad, float size,
                        float offsetY);
// An arrow's fade: 0, velocity mode at 2 per second either way.
void InitGuideAlphaTracker(CValueTracker& t);
// Where the pair of turning arrows circling the model stands: reach m either side of the model
// across the direction heading + turn - 90 degrees, each turned to point along the circle. The
// arrows of a right turn are the left-turn model rolled half a turn (roll 180).
struct TTurnArrowPoses
{
    TVec3 at[2];
    float heading_deg[2];
    float roll_deg;
};
TTurnArrowPoses TurnArrowPoses(const TVec3& model, float reach, float heading_deg, float turn_deg, bool right);
// A new hidden shadow with the image, in the scene (null without a scene).
CShadow* NewCopterGuideShadow(const char* image);
// Detaches and deletes the shadow and nulls the pointer.
void DeleteCopterGuideShadow(CShadow*& shadow);
// A guide object of the lesson content in the scene's default group, drawn only (no collision),
// hidden; null without a scene.
CSceneObject* NewCopterGuideObject(const char* file, bool freshLoad);
