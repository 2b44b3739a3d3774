// AST_Ship.cpp - the ship is the flown model: it follows the model's position and heading, the
// game holds the model at 500 m, and the guns fire by themselves, in the training variants only
// while the model is flown the prescribed way. Also the ship's death and respawn, the model's
// start placement, the fixed camera and the flight-mode gate.
#include <cmath>

#include "asteroids/AST_Game.h"
#include "asteroids/AST_Host.h"
#include "core/Log.h"
#include "core/Property.h"
#include "core/Random.h"

namespace
{
// Tests of a rated manoeuvre.
enum
{
    T_SPEED = 1,
    T_CLOCKWISE = 2,
    T_COUNTER = 4,
    T_EIGHT_A = 8,
    T_EIGHT_B = 16,
    T_FORWARD = 32,
    T_RIGHTWARD = 64,
    T_LEFTWARD = 128,
};
// Lies outside the headings used in the table (-90 to 180) and is compared exactly, so a row must
// use this constant itself.
constexpr float ANY_HEADING = 1000.0f;

// One row per fire mode. FireByManoeuvre takes the largest speed its tests yield, then lets the
// turn tests and offCentre veto it.
struct TManoeuvre
{
    int tests;
    float heading_deg;   // ANY_HEADING: none required
    int direction;
    bool offCentre;
};

// Fire modes 2..20.
const TManoeuvre kManoeuvres[21] = {
    {0, 0, 0, false},
    {0, 0, 0, false},
    {T_SPEED, -90, AST_DIR_FORWARD, false},
    {T_SPEED, 90, AST_DIR_FORWARD, false},
    {T_SPEED, 0, AST_DIR_FORWARD, false},
    {T_SPEED, 180, AST_DIR_FORWARD, false},
    {T_SPEED, -90, AST_DIR_AIMED, false},
    {T_SPEED, 90, AST_DIR_AIMED, false},
    {T_SPEED, 0, AST_DIR_AIMED, false},
    {T_SPEED | T_CLOCKWISE, 0, AST_DIR_AIMED, false},
    {T_SPEED | T_COUNTER, 0, AST_DIR_AIMED, false},
    {T_EIGHT_A, 0, AST_DIR_AIMED, false},
    {T_EIGHT_B, 0, AST_DIR_AIMED, false},
    {T_SPEED, 180, AST_DIR_AIMED, false},
    {T_FORWARD, ANY_HEADING, AST_DIR_AIMED, false},
    {T_FORWARD, ANY_HEADING, AST_DIR_OUTWARD, true},
    {T_FORWARD, ANY_HEADING, AST_DIR_INWARD, true},
    {T_RIGHTWARD, ANY_HEADING, AST_DIR_FORWARD, false},
    {T_LEFTWARD, ANY_HEADING, AST_DIR_FORWARD, false},
    {T_FORWARD, ANY_HEADING, AST_DIR_RIGHT, false},
    {T_FORWARD, ANY_HEADING, AST_DIR_LEFT, false},
};

// The simulator's flight-mode groups in which a rotorcraft holds itself level.
bool IsStableFlightMode(int id) { return id == 11 || id == 12 || id == 13 || id == 15; }
}  // namespace

// Respawning comes first, so a ship revived in this step follows the model, collides and fires in
// the same step. A ship that is down still follows the model.
void CAsteroidsObject::UpdateShip()
{
    RespawnShip();
    FollowModel();
    if (m_nState == AST_SHIP_DOWN)
        return;
    ShipCollide();
    // ShipCollide may just have destroyed the ship, and a destroyed ship must not fire.
    if (m_nState != AST_ALIVE)
        return;
    const int mode = m_pWorld->m_Variant.fireMode;
    if (mode == 1)
    {
        if (m_fTimerA > (m_pWorld->m_Score.m_bRapidFire ? 0.1f : 0.5f))
        {
            m_fTimerA = 0.0f;
            FireShots(1, AST_DIR_FORWARD);
        }
    }
    else if (mode >= 2 && mode <= 20)
        FireByManoeuvre(mode);
}

// Without a model state the ship keeps its old position, and no altitude input is sent in this
// step.
void CAsteroidsObject::FollowModel()
{
    CAsteroidsHost& host = AstHost();
    TAstModelState m;
    if (!host.GetModelState(&m))
        return;
    m_Pos = TVec2{m.x, m.y};
    m_fAngle = m.heading;
    // The ship moves at half the model's speed as far as the rules go: a model speed of 2 counts
    // as 1, which is already a full rating in FireByManoeuvre.
    SetVelocity(TVec2{0.5f * m.vx, 0.5f * m.vy});
    UpdateShipFrameVelocity();
    // A wrap changes m_Pos alone, so the model is moved after it below; otherwise the next reading
    // would put the ship back on the old side.
    const bool wrapped = Wrap();
    // The game's altitude hold: the model is kept on the plane at 500 m.
    const float e = m.z - AST_PLANE_HEIGHT;
    // Proportional control against the error: 0.4 m too high gives -0.4. Beyond 1 m the input is
    // at its limit, so the model is set back on the plane directly.
    host.SetAltitudeInput(AstClamp(-e, -1.0f, 1.0f));
    if (wrapped || std::fabs(e) > 1.0f)
        host.MoveModelTo(m_Pos.x, m_Pos.y, AST_PLANE_HEIGHT);
}

// Needs m_fAngle and m_Vel of the same step. Heading 0 points along +y and grows clockwise, so at
// heading 0 a velocity of (1, 0) gives lateral 1, to the right, and forward 0.
void CAsteroidsObject::UpdateShipFrameVelocity()
{
    const float c = std::cos(m_fAngle), s = std::sin(m_fAngle);
    m_fLateral = m_Vel.x * c - m_Vel.y * s;
    m_fForward = m_Vel.x * s + m_Vel.y * c;
}

// Stops at the first overlap, so a ship touching two rocks is destroyed once and damages one of
// them.
void CAsteroidsObject::ShipCollide()
{
    for (int i = 0; i < CAsteroidsWorld::POOL; ++i)
        if (OverlapsObject(i, AST_SET_ROCKS_ALIENS))
        {
            DestroyShip();
            m_pWorld->m_pPool[i].Damage(10);   // no score for a collision
            return;
        }
}

// Rates the flying from 0 to 1 as speed times heading match, and turns that into the firing
// interval and the salvo size. The mode indexes the table unchecked, so the caller keeps it within
// 2 to 20.
void CAsteroidsObject::FireByManoeuvre(int mode)
{
    const TManoeuvre& m = kManoeuvres[mode];
    float Q = 1.0f;
    if (m.heading_deg != ANY_HEADING)
    {
        float d = m.heading_deg * DEG_TO_RAD - m_fAngle;
        WrapAnglePi(d);
        d = std::fabs(d);
        const float sixth = (float)M_PI / 6.0f;
        // Full marks up to 30 degrees off the heading, then a straight fall to 0 at 90 degrees: 45
        // degrees off gives 1 - 15/60 = 0.75.
        Q = d > HALF_PI_F ? 0.0f : d < sixth ? 1.0f : 1.0f - (d - sixth) / ((float)M_PI / 3.0f);
    }
    const float speed = std::sqrt(m_fLateral * m_fLateral + m_fForward * m_fForward);
    const float c = m_PrevVel.y * m_Vel.x - m_Vel.y * m_PrevVel.x;   // > 0 turning clockwise
    // Starting from 0 keeps a negative component, such as flying backwards under T_FORWARD, from
    // giving a negative rating.
    float S = 0.0f;
    if (m.tests & T_SPEED)
        S = MaxF(S, speed);
    if (m.tests & T_FORWARD)
        S = MaxF(S, m_fForward);
    if (m.tests & T_RIGHTWARD)
        S = MaxF(S, m_fLateral);
    if (m.tests & T_LEFTWARD)
        S = MaxF(S, -m_fLateral);
    // Counts a clockwise turn on the right half and a counter-clockwise one on the left; T_EIGHT_B
    // is the mirror image. Straight flight has c = 0 and passes as counter-clockwise.
    if (m.tests & T_EIGHT_A)
        S = MaxF(S, (c > 0.0f) != (m_Pos.x < 0.0f) ? speed : 0.0f);
    if (m.tests & T_EIGHT_B)
        S = MaxF(S, (c > 0.0f) == (m_Pos.x < 0.0f) ? speed : 0.0f);
    // The vetoes must follow the maxima above, or a later test could raise S again.
    if ((m.tests & T_CLOCKWISE) && !(c > 0.0f))
        S = 0.0f;
    if ((m.tests & T_COUNTER) && !(c <= 0.0f))
        S = 0.0f;
    if (m.offCentre && m_Pos.x > -1.0f && m_Pos.x < 1.0f)
        S = 0.0f;   // the middle strip, 2 m wide, does not count
    // A speed of 1 is enough for full marks. At that speed and 45 degrees off the heading q is
    // 0.75, which gives two shots every 0.2 s.
    const float q = AstClamp(S, 0.0f, 1.0f) * Q;
    const float interval = 0.5f - 0.4f * q;
    const int salvo = q > 0.9f ? 3 : q > 0.5f ? 2 : q > 0.1f ? 1 : 0;
    // The timer restarts even for a salvo of 0, so a pilot who starts to fly well waits out the
    // rest of the running interval.
    if (m_fTimerA > interval)
    {
        m_fTimerA = 0.0f;
        FireShots(salvo, m.direction);
    }
}

// Fires n shots in a direction relative to the ship, to the field or to the nearest target. While
// a cleared level waits for the next one, nothing is fired.
void CAsteroidsObject::FireShots(int n, int direction)
{
    CAsteroidsWorld& w = *m_pWorld;
    if (w.m_LevelCleared != 0.0)
        return;
    const float h = m_fAngle, c = std::cos(h), s = std::sin(h);
    // Straight ahead is the default; it also stays in force when AST_DIR_AIMED finds no target.
    TVec2 d{s, c};
    switch (direction)
    {
    case AST_DIR_RIGHT: d = TVec2{c, -s}; break;
    case AST_DIR_LEFT: d = TVec2{-c, s}; break;
    case AST_DIR_BACKWARD: d = TVec2{-s, -c}; break;
    case AST_DIR_NORTH: d = TVec2{0, 1}; break;
    case AST_DIR_SOUTH: d = TVec2{0, -1}; break;
    case AST_DIR_WEST: d = TVec2{-1, 0}; break;
    case AST_DIR_EAST: d = TVec2{1, 0}; break;
    // The half of the field picks the side, but the shot leaves along the ship's own right or
    // left, so the heading still matters.
    case AST_DIR_OUTWARD: d = m_Pos.x >= 0.0f ? TVec2{c, -s} : TVec2{-c, s}; break;
    case AST_DIR_INWARD: d = m_Pos.x >= 0.0f ? TVec2{-c, s} : TVec2{c, -s}; break;
    case AST_DIR_AIMED:
    {
        const int set = w.m_anKind[AST_KIND_HUGE_ROCK] > 0 ? AST_SET_HUGE_AND_ALIENS : AST_SET_ROCKS_ALIENS;
        float d2 = 0.0f;
        if (const CAsteroidsObject* target = w.FindNearest(m_Pos, set, &d2))
        {
            // Far targets get fewer shots: none beyond 8 m for a three-shot salvo.
            n -= (d2 > 36.0f) + (d2 > 49.0f) + (d2 > 64.0f);
            // The range cut can exceed the salvo: one shot at 7.5 m has d2 = 56.25, loses two and
            // would end at -1.
            if (n < 0)
                n = 0;
            float u[2] = {target->m_Pos.x - m_Pos.x, target->m_Pos.y - m_Pos.y};
            if (Vec2Normalize(u))
                d = TVec2{u[0], u[1]};
        }
        break;
    }
    default: break;
    }
    // Shots inherit the ship's velocity along the firing line but not its sideways drift, so they
    // fly straight along d. At a ship speed of 1 straight ahead they leave at 6.
    const float along = d.x * m_Vel.x + d.y * m_Vel.y;
    for (int k = 0; k < n; ++k)
    {
        CAsteroidsObject* shot = w.AllocObject();
        shot->Init(AST_KIND_SHIP_SHOT);
        shot->SetVelocity(TVec2{d.x * 5.0f + d.x * along, d.y * 5.0f + d.y * along});
        shot->m_fAngle = h;
        // Offsets are symmetric about the firing line: three shots sit at 0.175, 0 and -0.175 m,
        // two at 0.0875 and -0.0875 m, positive to the right of d.
        const float across = ((float)(n - 1) / 2.0f - (float)k) * 0.175f;   // the salvo's spread
        shot->m_Pos = TVec2{m_Pos.x + 0.5f * d.x + across * d.y, m_Pos.y + 0.5f * d.y - across * d.x};
    }
}

// Brings a lost ship back in stages: the wreck must be gone, then 2 s pass, then a life must be
// left and the start area clear. It also brings in the first ship of a game.
void CAsteroidsObject::RespawnShip()
{
    if (m_nState != AST_SHIP_DOWN)
        return;
    CAsteroidsWorld& w = *m_pWorld;
    if (w.m_anKind[AST_KIND_WRECK] > 0)
        return;
    // The flag starts the timer once; without it the timer would be zeroed in each step and never
    // pass 2 s.
    if (!m_bTimerB)
    {
        m_bTimerB = 1;
        m_fTimerB = 0.0f;
    }
    if (m_fTimerB <= 2.0f)
        return;
    if (w.m_Score.m_nLives <= 0)
        return;
    // A life is paid when a ship enters, so a count of 1 belongs to the ship just lost and no
    // other is left to bring in.
    if (w.m_Score.m_nLives == 1)
    {
        w.m_Score.LoseLife();   // the game is over
        return;
    }
    // The model is placed before the test, because the clear area is wanted where the ship will
    // really appear.
    w.PlaceModelAtStart();
    TAstModelState m;
    const TVec2 p = AstHost().GetModelState(&m) ? TVec2{m.x, m.y} : m_Pos;
    if (w.IsAreaClear(p, AST_SET_ROCKS_ALIENS_SHOTS))
    {
        w.m_Score.LoseLife();
        m_nState = AST_ALIVE;
        m_Pos = p;
        // The spawn clocks restart so that the time spent down does not bring an alien, bomb or
        // power-up at once.
        w.m_LastAlienSpawn = w.m_LastBombSpawn = w.m_LastPowerUpSpawn = w.Now();
        m_bTimerB = 0;
        m_fTimerB = 0.0f;
    }
    else
    {
        // The start is blocked. The timer stays above 2 s, so this is repeated step by step,
        // pushing objects outwards until the test passes.
        w.RemoveAlienShots();
        w.PushFromCentre();
        w.DelayAlienFire();
    }
}

// ---------------------------------------------------------------- world helpers

void CAsteroidsWorld::PushFromCentre()
{
    const float dt = m_fDt;
    for (int i = 1; i < POOL; ++i)
    {
        CAsteroidsObject& o = m_pPool[i];
        const int k = o.m_Kind.kind;
        if (o.m_nState != AST_ALIVE || !(k == 2 || k == 3 || k == 4 || k == 6 || k == 7 || k == 9))
            continue;
        float n[2] = {o.m_Pos.x, o.m_Pos.y};
        const float len = std::sqrt(n[0] * n[0] + n[1] * n[1]);
        // Within 0.1 m of the centre the outward direction is unreliable or undefined, so a fixed
        // diagonal is used.
        if (n[0] * n[0] + n[1] * n[1] < 0.01f)
            n[0] = n[1] = 0.1f;
        else
            Vec2Normalize(n);
        // Falls from 1 at the centre to 0 at 0.3 of the field height: in a field 20 m high, an
        // object 3 m out gets 0.5.
        const float m = AstClamp(1.0f - len / (0.3f * H()), 0.0f, 1.0f);
        const float push = ApplyExpo(m, 0.9f) * 10.0f * dt;
        TVec2 v{o.m_Vel.x + n[0] * push, o.m_Vel.y + n[1] * push};
        // Both limits are the kind's own speed, so the push bends the path without leaving the
        // object faster.
        Vec2ClampLengthRange(&v, o.m_Kind.speed, o.m_Kind.speed);
        o.SetVelocity(v);
    }
}

void CAsteroidsWorld::DelayAlienFire()
{
    // Sets the timer between -5 and -2, so it has that much further to climb before an alien can
    // fire.
    for (int i = 0; i < POOL; ++i)
    {
        CAsteroidsObject& o = m_pPool[i];
        if (o.m_nState == AST_ALIVE && (o.m_Kind.kind == AST_KIND_BIG_ALIEN || o.m_Kind.kind == AST_KIND_SMALL_ALIEN))
            o.m_fTimerB = -5.0f + 3.0f * (float)RandomValue() / (float)RANDOM_MAX;
    }
}

void CAsteroidsWorld::PlaceModelAtStart()
{
    TVec3 p{0.0f, 0.0f, AST_PLANE_HEIGHT};
    bool place = true;
    switch (m_Variant.startPlacement)
    {
    case 0:
    case 1: break;
    case 2: p.y = -0.25f * H(); break;
    case 3: p.y = 0.25f * H(); break;
    // Other values hand the host no position, just the heading.
    default: place = false; break;
    }
    AstHost().PlaceModel(place ? &p : nullptr, m_Variant.startHeading_deg, true);
}

void CAsteroidsWorld::FixCamera()
{
    CAsteroidsHost& host = AstHost();
    host.CameraLookDown();
    host.SetCameraPos(TVec3{0.0f, 0.0f, AST_PLANE_HEIGHT + 25.0f});
}

void CAsteroidsWorld::CheckFlightMode()
{
    CAsteroidsHost& host = AstHost();
    const int mode = host.GetFlightMode();
    if (mode == m_nFlightMode)
        return;
    // Stored before acting, so the work below is done once per change. StartGame sets -1 to have
    // the current mode handled in the first step.
    m_nFlightMode = mode;
    m_pGame->SetText(AST_TEXT_FLIGHT_MODE, host.GetFlightModeText());
    const bool stable = IsStableFlightMode(host.GetFlightModeId(mode));
    LOGMSG(LOGF_INFO, "ASTEROIDS", "Flight mode %s: %s", host.GetFlightModeText(), stable ? "play" : "the game waits");
    if (stable)
    {
        host.SetTimeScale(1.0f);
        if (host.GetInstrumentPanelMode() != 1)
            host.SetInstrumentPanelMode(1);
    }
    else
    {
        // The whole game runs on scaled time: it stands still until a stable mode is chosen.
        ShowMessage("IDS_ASTEROIDS_SELECT_STABLE_FLIGHT_MODE", 0.2f);
        // Nearly zero rather than zero: an hour of waiting advances the game by 0.0036 s.
        host.SetTimeScale(0.000001f);
        host.SetInstrumentPanelMode(2);
    }
}
