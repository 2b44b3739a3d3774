// SCN_Persons.h - the people-safety monitor: about once a second it measures the flown
// multirotor's distance to every person standing in the scenario (scene objects of kind PEOPLE)
// and classifies each against two rules, a minimum distance and the one-to-one rule (the model
// may not be higher above a nearby person than it is away from him horizontally). The worst
// result feeds the warning panel, lessons and instruments; with graphic aids on, the flight
// view draws lines, the one-to-one triangle and distance labels.
//
// Ownership: the scenario owns one CPersons; the positions are copies, the monitor holds no
// scene object. The fly screen calls Update every frame; the main flight view calls
// DrawGraphicAids in its 3-D pass and DrawLabels in its 2-D pass.
#pragma once

#include "core/MathUtil.h"
#include "core/Str.h"

class CPeriodicTrigger;
class CScene;
class CViewPort;

// Results, worst last (RestrictionViolationName gives their names).
enum
{
    PERSONS_NOT_CALCULATED = 0,
    PERSONS_NO_VIOLATION = 1,
    PERSONS_RULE11_VIOLATION = 2,
    PERSONS_DISTANCE_VIOLATION = 3,
};

struct TPerson
{
    int labelX = 0, labelY = 0;   // pixels in the main view
    CStr label;                   // empty: no label
    TColorRGBA8 labelColour;      // opaque black at start
    TVec3 position;               // world m
    float horizDist2 = 0.0f;      // m2 to the model at the last check
    int result = PERSONS_NO_VIOLATION;
};

class CPersons
{
public:
    enum { MAX_PERSONS = 20 };
    // Period of the distance check, s of application time.
    static constexpr float CHECK_PERIOD_S = 1.1f;

    CPersons();
    ~CPersons();
    CPersons(const CPersons&) = delete;
    CPersons& operator=(const CPersons&) = delete;

    // The shown, non-hidden people of the scene, the first MAX_PERSONS found; the next check
    // runs at once.
    void CollectFromScene(const CScene* scene);
    // Once per frame: NOT_CALCULATED while the monitor is off, for models without a low-speed
    // mode (fixed wings) and while the arcade game runs; otherwise a check when one is due.
    void Update();
    // Classifies every person against the model's position; lowSpeed picks the minimum distance.
    void Evaluate(const TVec3& model, bool lowSpeed);
    // 3-D markers and the labels' positions in the viewport (main view, 3-D pass).
    void DrawGraphicAids(const CViewPort* viewport);
    // The distance labels prepared by DrawGraphicAids (main view, 2-D pass).
    void DrawLabels() const;
    void DebugText(CStr& text) const;

    int GetWorstResult() const { return m_nWorst; }
    int GetCount() const { return m_nCount; }
    const TPerson& GetPerson(int i) const { return m_Persons[i]; }
    // The minimum distance of the model's current low-speed state, m.
    static float GetMinimumDistance(bool lowSpeed);
    // The same for the flown model's low-speed mode as it is now.
    static float GetCurrentMinimumDistance();

    bool m_bDisabledByGame = false;   // the arcade game runs

private:
    TPerson m_Persons[MAX_PERSONS];
    int m_nCount = 0;
    bool m_bBlink = false;
    CPeriodicTrigger* m_pCheckTimer = nullptr;   // owned
    int m_nWorst = PERSONS_NOT_CALCULATED;
};

// Hooked into the scene: the loaded scenario's monitor collects its people again whenever the
// visibility of a kind changes.
void CollectPersonsOfScene(CScene* scene);
