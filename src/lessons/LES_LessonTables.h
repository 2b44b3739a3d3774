// LES_LessonTables.h - constant tables several lessons read: the reference points of the VLOS
// pilot lessons and the per-sub-lesson task records of the copter hover lesson. Filled once
// when the program starts and never changed afterwards.
#pragma once

#include <cstdint>

// The VLOS reference points (x, y, z in scenario metres), indices 0..17.
enum { VLOS_POINT_COUNT = 18 };
const float* GetVlosPoint(int index);

struct THoverTask
{
    enum { MAX_POINTS = 12 };
    uint8_t kind;      // 1: the lesson holds the height
    uint8_t flag;      // 1: a landing task
    float value[5];    // seconds in the ring, leg time, heading code, start radius, end radius
    float points[MAX_POINTS][2];   // ring positions relative to the start, m
    int count;
};

enum { HOVER_TASK_COUNT = 21 };
const THoverTask& GetHoverTask(int record);
// Clears the points, stores the header and copies `count` points (x, y pairs).
void SetHoverTask(THoverTask* task, int kind, int flag, float v1, float v2, float v3, float v4, float v5, int count,
                  const float* points);
