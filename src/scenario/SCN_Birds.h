// SCN_Birds.h - a small flock of ten birds circling near the model's start by day. Each bird is
// a point mass steered by simple forces: a spring toward a slowly wandering circling centre that
// turns round the flock's home, 50 m above and 50 m east of the start, separation from the
// others, a push toward its own height, drag and a strong push away from the flying model. The
// birds start round the start itself, in the pilot's sky. When the wind's thermal is active and
// rises within 150 m of their home they circle up inside it and leave it again 10 m above their
// height; a thermal further out leaves them over the field. A bird within 5 m of the model
// shows a message and scores a game event. They are drawn as flat textured quads banked into
// their turns.
//
// Ownership: the fly screen owns the one CBirds (g_pBirds while it exists), resets it after
// each scenario load and steps it once per frame; the flight view draws it. Each bird holds one
// reference to the "Bird.tga" texture. The flock draws its random numbers from a generator of
// its own, so a reset repeats the flock without touching the program's shared generator (the
// wind's turbulence and every other user keep their sequence).
#pragma once

#include "core/DebugView.h"
#include "core/MathUtil.h"
#include "core/Random.h"
#include "core/Str.h"

class CSignalGenSine;

struct TBirdForces
{
    TVec3 centre, thermal, separation, drag, height, avoidance;
};

class CBird
{
public:
    enum { MODE_FLOCK = 0, MODE_THERMAL_IN = 1, MODE_THERMAL_OUT = 2 };

    // Turns the bird to its flight path and banks it by its turn rate (dt 0: paused, wings
    // level); the corners of the 0.9 m quad it is drawn as.
    void Place(float dt, TVec3 corners[4]);

    int m_nTexture = -1;   // index in the texture list; one reference
    float m_fMass = 0.25f;
    TVec3 m_Position;
    TVec3 m_Velocity;      // m/s
    float m_fHeading = 0.0f;   // deg, the last drawn heading
    float m_fBank = 0.0f;      // deg, the last drawn bank
    int m_nMode = MODE_FLOCK;
    TBirdForces m_Forces;
};

class CBirds
{
public:
    enum { BIRD_COUNT = 10 };
    // Speed limits of bird i: (8 + 0.1 i) to (10 + 0.3 i) km/h, horizontally.
    static float MinSpeed(int i) { return (8.0f + 0.1f * i) * 0.2777778f; }
    static float MaxSpeed(int i) { return (10.0f + 0.3f * i) * 0.2777778f; }

    CBirds();
    ~CBirds();
    CBirds(const CBirds&) = delete;
    CBirds& operator=(const CBirds&) = delete;

    // After a scenario load: the flock starts the same way every time.
    void Reset();
    // One frame of dt seconds (0 while paused); nothing while disabled or without a scenario.
    void Update(float dt);
    // In the flight view's 3-D pass, while enabled.
    void Render(float dt);

    void SetEnabled(bool on) { m_bEnabled = on; }
    bool IsEnabled() const { return m_bEnabled; }
    const CBird& GetBird(int i) const { return m_Birds[i]; }
    CBird& GetBird(int i) { return m_Birds[i]; }
    const TVec3& GetCentre() const { return m_Centre; }
    // The point the circling centre turns round: 50 m above and 50 m east of the start.
    TVec3 Home() const;
    // The wind's thermal is active and near enough to home to draw the flock.
    bool IsThermalInReach() const;

    // Hooks of the debug view "Birds".
    void DebugText(CStr& text);
    void DrawDebugMap(const TMapProjection& map) const;
    void DrawDebug3D() const;

private:
    void StepBird(int i, float dt);
    TVec3 CentreForce(const CBird& b) const;
    TVec3 ThermalForce(int i, const CBird& b) const;
    TVec3 SeparationForce(int i) const;
    TVec3 AvoidanceForce(const CBird& b);
    void Integrate(int i, const TVec3& force, float dt);

    CBird m_Birds[BIRD_COUNT];
    TVec3 m_Centre;
    CSignalGenSine* m_pWobble = nullptr;   // owned: its own clock for the debug text
    float m_fWobbleTime = 0.0f;             // s the circling radius has run
    float m_fCirclingTime = 0.0f;           // s since the last reset
    bool m_bEnabled = false;
    CRandom m_Random;                       // the flock's own generator
    const char* m_pMessage = nullptr;       // IDS_FDBK_BIRD, translated once
};

// The fly screen's flock while it exists.
extern CBirds* g_pBirds;

// Birds fly by day when the configuration shows them; night sends them away.
void SetBirdsEnabled(bool enabled);
bool AreBirdsEnabled();
