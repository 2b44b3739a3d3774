// LES_LessonTables.cpp - the VLOS reference points and the copter hover task records.
#include "lessons/LES_LessonTables.h"

#include <cstring>

namespace
{
// Holds two constant tables and the accessors that read them: eighteen reference points, and
// twenty-one hover task records built in code. The records are filled by the constructor of one
// static object; records 0 to 5 are copied from a small array, and the rest go through
// SetHoverTask, which takes flat x, y lists. GetHoverTask limits its index to the table, while
// GetVlosPoint uses its index as given, so callers must keep it within 0..17.
const float kVlosPoints[VLOS_POINT_COUNT][3] = {
    {-200, 405, 21}, {-190, 415, 21}, {-200, 415, 21}, {-210, 415, 21}, {-190, 425, 21}, {-200, 425, 21},
    {-210, 425, 21}, {-190, 435, 21}, {-200, 435, 21}, {-210, 435, 21}, {-198, 435, 21}, {-190, 445, 21},
    {-195, 445, 21}, {-200, 445, 21}, {-205, 445, 21}, {-210, 445, 21}, {-200, 450, 21}, {-200, 460, 22.8f},
};

// The single ring point of the hover records, taken from the program's start offset (0, 0).
const float kHoverStartPoint[2] = {0.0f, 0.0f};

struct THoverTable
{
    THoverTask tasks[HOVER_TASK_COUNT];

    THoverTable()
    {
        // Clears the unused point slots too, since records 0 to 5 set only points[0].
        std::memset(tasks, 0, sizeof(tasks));
        // Records 0..5: hover at the start point.
        const float single[6][5] = {{15, 0, -2, 3, 3},  {15, 0, -2, 3, 3}, {15, 0, -90, 3, 3},
                                    {15, 0, 90, 3, 3},  {20, 0, 180, 3, 3}, {15, 0, 0, 1.5f, 1}};
        // Each row of single is copied whole into value, so its columns must keep that field's
        // order. Row 2 gives 15 s in the ring, leg time 0, heading code -90 and both radii 3.
        for (int r = 0; r < 6; ++r)
        {
            THoverTask& t = tasks[r];
            t.kind = r == 0 ? 1 : 0;
            t.flag = 0;
            std::memcpy(t.value, single[r], sizeof(t.value));
            t.points[0][0] = kHoverStartPoint[0];
            t.points[0][1] = kHoverStartPoint[1];
            t.count = 1;
        }
        // Flat x, y pairs: these 8 floats are 4 points, so the count passed with a list is half
        // its length.
        const float lr[] = {0, 0, -3, 0, 3, 0, 0, 0};
        const float squareL[] = {0, 0, -3, 0, -3, 4, 3, 4, 3, 0, 0, 0};
        const float squareR[] = {0, 0, 3, 0, 3, 4, -3, 4, -3, 0, 0, 0};
        const float diagL[] = {0, 0, -3, 0, 3, 4, -3, 4, 3, 0, 0, 0};
        const float diagR[] = {0, 0, 3, 0, -3, 4, 3, 4, -3, 0, 0, 0};
        SetHoverTask(&tasks[6], 1, 0, 5, 3, -2, 2.5f, 2.5f, 4, lr);
        SetHoverTask(&tasks[7], 0, 0, 5, 3, -2, 2.5f, 2.5f, 4, lr);
        SetHoverTask(&tasks[8], 0, 0, 5, 3, -2, 2.5f, 2.5f, 6, squareL);
        SetHoverTask(&tasks[9], 0, 0, 5, 3, -2, 2.5f, 2.5f, 6, squareR);
        SetHoverTask(&tasks[10], 0, 0, 5, 3, -2, 2.5f, 2.5f, 6, diagL);
        SetHoverTask(&tasks[11], 0, 0, 5, 3, -2, 2.5f, 2.5f, 6, diagR);
        // The landing tasks leave the start point out.
        SetHoverTask(&tasks[12], 0, 1, 1, 5, -2, 2, 2, 3, lr + 2);
        // Adding 2 skips one x, y pair, so the 6 points of squareL become 5 starting at (-3, 0).
        SetHoverTask(&tasks[13], 0, 1, 1, 5, -2, 2, 2, 5, squareL + 2);
        SetHoverTask(&tasks[14], 0, 1, 1, 5, -2, 2, 2, 5, squareR + 2);
        SetHoverTask(&tasks[15], 0, 1, 1, 5, -2, 2, 2, 5, diagL + 2);
        SetHoverTask(&tasks[16], 0, 1, 1, 5, -2, 2, 2, 5, diagR + 2);
        SetHoverTask(&tasks[17], 0, 0, 0.1f, 4, -1, 2, 2, 6, squareL);
        SetHoverTask(&tasks[18], 0, 0, 0.1f, 4, -1, 2, 2, 6, squareR);
        SetHoverTask(&tasks[19], 0, 0, 0.1f, 4, -1, 2, 2, 6, diagL);
        SetHoverTask(&tasks[20], 0, 0, 0.1f, 4, -1, 2, 2, 6, diagR);
    }
};

// Built when the program starts, before any lesson exists.
const THoverTable s_HoverTable;
}  // namespace

const float* GetVlosPoint(int index) { return kVlosPoints[index]; }

const THoverTask& GetHoverTask(int record)
{
    // Out-of-range records take the nearest end: -1 gives record 0 and 21 gives record 20.
    if (record < 0)
        record = 0;
    if (record >= HOVER_TASK_COUNT)
        record = HOVER_TASK_COUNT - 1;
    return s_HoverTable.tasks[record];
}

void SetHoverTask(THoverTask* task, int kind, int flag, float v1, float v2, float v3, float v4, float v5, int count,
                  const float* points)
{
    // Without this, a task refilled with fewer points would keep the old ones behind its new
    // count.
    std::memset(task->points, 0, sizeof(task->points));
    task->kind = (uint8_t)kind;
    task->flag = (uint8_t)flag;
    task->value[0] = v1;
    task->value[1] = v2;
    task->value[2] = v3;
    task->value[3] = v4;
    task->value[4] = v5;
    // Limits the count before the copy, so points beyond the twelfth are dropped and never read.
    if (count > THoverTask::MAX_POINTS)
        count = THoverTask::MAX_POINTS;
    task->count = count;
    for (int i = 0; i < count; ++i)
    {
        task->points[i][0] = points[2 * i];
        task->points[i][1] = points[2 * i + 1];
    }
}
