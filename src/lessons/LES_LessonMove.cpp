// LES_LessonMove.cpp - the lesson marks' eased move.
#include "lessons/LES_LessonMove.h"

void TLessonMove::SetMovePosition(const TVec3& p)
{
    position = moveFrom = moveTo = p;
    moveTime = 0.0f;
    moving = false;
    moveElapsed = 0.0f;
}

float TLessonMove::AdvanceMove(float dt)
{
    if (!moving)
        return -1.0f;
    moveElapsed += dt;
    // Without a duration there is nothing to divide by: the move is over at once.
    float b = moveTime > 0.0f ? moveElapsed / moveTime : 2.0f;
    if (b > 1.0f)
    {
        moving = false;
        moveElapsed = 0.0f;
        b = 1.0f;
    }
    return b * b * (3.0f - 2.0f * b);
}

TVec3 TLessonMove::MovePoint(float s) const
{
    TVec3 p;
    Vec3Lerp(&p, moveFrom, moveTo, s);
    return p;
}
