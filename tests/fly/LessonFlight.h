// LessonFlight: lessons flown headless on the Island at 60 frames a second. A scripted pilot
// sets the keyboard axes (the "Keys" map) each frame from the model's state; the results are
// read back from the profile on disk.
#pragma once

#include <functional>

#include "FlyFixture.h"
#include "core/Config.h"
#include "input/J2_FunctionControlMap.h"
#include "input/J2_KeyDefList.h"
#include "lessons/LES_Lesson.h"
#include "lessons/LES_LessonAdmin.h"
#include "lessons/LES_TrainingProgress.h"
#include "records/USR_UserAdmin.h"

using flytest::CFlyFixture;

class LessonFlight : public CFlyFixture
{
protected:
    void SetUp() override
    {
        CFlyFixture::SetUp();
        m_pKeys = new CConfig;
        g_pConfig = m_pKeys;
        J2_InstallConfigKeyHooks();
        m_pKeys->Init1();
        m_pKeys->Init2();
        g_pConfigPropertySet = &m_Config;
        g_pFunctionControlMapManager = &m_Maps;
        m_Maps.SelectMap("Keys");
        m_pUsers = new CUserAdmin;
        g_pUserAdmin = m_pUsers;
        m_pUsers->Load("pilot");
        g_pLessonAdmin = new CLessonAdmin;
        g_pTrainingProgress = new CTrainingProgress;
        InstallFlyLessonWorld(true);
        g_pLessonAdmin->CreateLessons();
        Enter(FixtureModel());
        Frames(10);
    }
    void TearDown() override
    {
        if (m_pFly)
            m_pFly->EndLesson();
        g_pLessonAdmin->DeleteLessons();
        delete g_pLessonAdmin;
        g_pLessonAdmin = nullptr;
        InstallFlyLessonWorld(false);
        delete g_pTrainingProgress;
        g_pTrainingProgress = nullptr;
        // The pilot's profile is saved as the admin goes: while the output folder is still the
        // test's own, not in the working folder.
        delete m_pUsers;
        g_pUserAdmin = nullptr;
        CFlyFixture::TearDown();
        g_pFunctionControlMapManager = nullptr;
        delete m_pKeys;
        g_pConfig = nullptr;
    }

    // The model the flights start with.
    virtual const char* FixtureModel() const { return "Trainer40"; }

public:
    void Sticks(float ail, float elv, float thr01, float rud)
    {
        m_Axes.GetAxis(0).value = ail;
        m_Axes.GetAxis(1).value = elv;
        m_Axes.GetAxis(2).value = 2.0f * thr01 - 1.0f;
        m_Axes.GetAxis(3).value = rud;
    }

    void StartEngine() { Command(UC_MODEL_START_STOP_ENGINES); }
    CRigidBody& ModelBody() { return Body(); }
    CPlatFakeTime& Time() { return m_Time; }
    void Throttle(float axis) { m_Axes.GetAxis(2).value = axis; }
    CLesson* FlyLesson(int slot, int level, const std::function<void(CLesson&)>& pilot, float limit_s)
    {
        return Fly(slot, level, pilot, limit_s);
    }
    // The lesson's codes in the profile as saved and loaded again.
    TLessonStats Stats(int slot, int level)
    {
        m_pUsers->Save();
        CUserAdmin reread;
        reread.Load("pilot");
        for (const TLessonStats& s : reread.m_Profile.lessons)
            if (s.lessonSlot == slot && s.subLesson == level)
                return s;
        return TLessonStats{};
    }

protected:
    // Starts the lesson at a level and flies it with the pilot until its report or the limit.
    CLesson* Fly(int slot, int level, const std::function<void(CLesson&)>& pilot, float limit_s = 60.0f)
    {
        CLesson* l = g_pLessonAdmin->GetLesson(slot);
        Sticks(0, 0, 0, 0);
        m_pFly->StartLesson(l, level, 0);
        for (int i = 0; i < (int)(limit_s * 60.0f) && l->GetState() < CLesson::FINISHED; ++i)
        {
            pilot(*l);
            Frame();
        }
        Frames(2);
        return l;
    }

    CConfig* m_pKeys = nullptr;
    CFunctionControlMapManager m_Maps;
    CUserAdmin* m_pUsers = nullptr;
};

