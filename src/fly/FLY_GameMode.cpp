// FLY_GameMode.cpp - the game mode's score.
#include "fly/FLY_GameMode.h"

#include <cmath>

#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "fly/P_ProcFly.h"
#include "lessons/LES_Lesson.h"
#include "sound/DX_SoundAdmin.h"

CGameMode* g_pGameMode = nullptr;

void CGameScore::SubtractScore(float points)
{
    m_fScore -= points;
    if (m_fScore < 0.0f)
        m_fScore = 0.0f;
}

namespace
{
void PlayDing2()
{
    if (g_pSoundAdmin && g_pSoundHalvex)
        g_pSoundAdmin->Play(SoundHalvex::Ding2, false);
}
}

void CGameScore::PlayEventSound(int eventClass)
{
    switch (eventClass)
    {
    case 0:
        // A running lesson hears the scoring parts' events itself and answers them its own way.
        if (CLesson* lesson = g_pProcFly ? g_pProcFly->GetLesson() : nullptr)
            lesson->OnGameEvent(0);
        else
            PlayDing2();
        break;
    case 8:
        PlayDingSound();
        break;
    case 9:
        PlayDing2();
        break;
    default:
        break;
    }
}

int CGameScore::GetEventPoints(int event)
{
    static const int s_Points[][2] = {
        {0x01, 2},  {0x02, 5},  {0x03, 10}, {0x11, 2},  {0x12, 10}, {0x13, 50}, {0x21, 1},
        {0x22, 5},  {0x23, 30}, {0x81, 10}, {0x82, 30}, {0x83, 60}, {0x84, 100}, {0x91, 20},
    };
    for (const auto& row : s_Points)
        if (row[0] == event)
            return row[1];
    return 0;
}

int CGameScore::GetLevelFactor(int round)
{
    static const int s_Factors[13] = {0, 1, 2, 5, 10, 20, 40, 50, 50, 50, 50, 50, 50};
    if (round < 0)
        round = 0;
    if (round > 12)
        round = 12;
    return s_Factors[round];
}

void CGameScore::AddScore(int code)
{
    const int event = code & 0xff;
    const double window = (event >> 4) == 9 ? 3.0 : 0.2;
    if (event == m_nLastEvent && m_EventClock.GetElapsed() <= window)
        return;
    m_nLastEvent = event;
    PlayEventSound(event >> 4);
    int points = GetEventPoints(event) * GetLevelFactor(m_nRound);
    if (g_pEngineDynamic && g_pEngineDynamic->GetRigidBody())
    {
        float roll = g_pEngineDynamic->GetRigidBody()->m_Attitude.z;
        WrapAnglePi(roll);
        if (std::fabs(roll) > 1.5707964f)
            points *= 2;
    }
    m_fScore += static_cast<float>(points);
    m_EventClock.Restart();
}

