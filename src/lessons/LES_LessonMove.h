// LES_LessonMove.h - TLessonMove, the eased move the lesson marks share (the hover ring, the
// star, the obstacles): from one point to another in a given time, starting and stopping gently
// (smoothstep s = b^2 (3 - 2b) over the share of time b).
#pragma once

#include "core/MathUtil.h"

struct TLessonMove
{
    TVec3 position{};
    TVec3 moveFrom{};
    TVec3 moveTo{};
    float moveTime = 0.0f;      // s
    bool moving = false;
    float moveElapsed = 0.0f;   // s of the running move

    // Stands at the point with no move running.
    void SetMovePosition(const TVec3& p);
    // Advances a running move by dt seconds and returns the eased share of the way (0..1; 1 in
    // the frame the move ends, after which it no longer runs). -1 while no move runs. A move of
    // no time ends in its first frame.
    float AdvanceMove(float dt);
    // The point at the eased share s of the way.
    TVec3 MovePoint(float s) const;
};
