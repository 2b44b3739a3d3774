// AST_Objects.cpp - the game's objects: the kind table, the pool, movement, collisions and
// destruction by kind. The ship's own steering and firing are in AST_Ship.cpp.
#include <cmath>

#include "asteroids/AST_Game.h"
#include "asteroids/AST_Host.h"
#include "core/Random.h"
#include "core/Translator.h"

// kind, shape, scale, radius (m), hit points, score, speed (m/s); rows 13 and 14 carry each
// other's kind numbers.
const TAsteroidsKind g_AsteroidsKinds[16] = {
    {0, 0, 0.0f, 0.0f, 0, 0, 0.0f},          // none
    {1, 1, 0.5f, 0.125f, 0, 0, 0.0f},        // ship
    {2, 3, 1.0f, 1.0f, 4, 20, 0.5f},         // big rock
    {3, 3, 0.5f, 0.5f, 2, 50, 1.5f},         // medium rock
    {4, 3, 0.25f, 0.25f, 1, 100, 2.5f},      // small rock
    {5, 3, 2.0f, 2.0f, 500, 500, 0.0f},      // huge rock
    {6, 8, 1.0f, 0.5f, 5, 200, 2.0f},        // big alien
    {7, 8, 0.5f, 0.25f, 3, 1000, 6.0f},      // small alien
    {8, 9, 0.5f, 0.1f, 0, 0, 0.0f},          // ship shot
    {9, 10, 1.0f, 0.1f, 0, 0, 0.0f},         // alien shot
    {10, 11, 0.5f, 0.1f, 0, 0, 0.0f},        // shrapnel
    {11, 12, 0.65f, 0.325f, 0, 0, 0.2f},     // bomb
    {12, 13, 0.65f, 0.325f, 0, 0, 2.0f},     // power-up
    {14, 15, 0.5f, 0.0f, 0, 0, 0.0f},        // hit flash
    {13, 16, 0.15f, 0.0f, 0, 0, 0.0f},       // debris
    {15, 17, 0.5f, 0.0f, 0, 0, 0.0f},        // ship wreck
};

namespace
{
// A uniform number in [0, 1] from the program's generator.
float R() { return (float)RandomValue() / (float)RANDOM_MAX; }

TVec2 RandomUnit()
{
    TVec2 d;
    Vec2RandomUnit(&d);
    return d;
}

TVec2 Add(const TVec2& a, const TVec2& b) { return TVec2{a.x + b.x, a.y + b.y}; }
TVec2 Scale(const TVec2& a, float s) { return TVec2{a.x * s, a.y * s}; }

// Debris, hit flashes and wrecks slow by 2 % a frame as tuned at 60 frames a second.
float Decay(float dt) { return std::pow(0.98f, 60.0f * dt); }

int InitialHitPoints(int kind)
{
    // Searches by kind instead of indexing, because for rows 13 and 14 the row number is not the
    // kind number. An unknown kind gives 0.
    for (const TAsteroidsKind& k : g_AsteroidsKinds)
        if (k.kind == kind)
            return k.hitPoints;
    return 0;
}

// One turn of the three explosion sounds for the whole run.
int s_ExplosionTurn = 0;
}  // namespace

bool Vec2Normalize(float* v)
{
    // A zero vector has no direction: it is left as it is and false is returned, which avoids a
    // division by zero.
    const float len = std::sqrt(v[0] * v[0] + v[1] * v[1]);
    if (len == 0.0f)
        return false;
    v[0] /= len;
    v[1] /= len;
    return true;
}

bool Vec2Equals(const float* v, float a, float b) { return v[0] == a && v[1] == b; }

bool DecreaseToFloor(float* v, float step, float floor)
{
    *v -= step;
    // True is returned only when the step went below the floor. Landing exactly on it gives false:
    // 1.0 less 0.5 with a floor of 0.5 is false, and the next step is true.
    if (*v < floor)
    {
        *v = floor;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- one object

CAsteroidsObject::CAsteroidsObject() { m_Shape.Clear(); }

void CAsteroidsObject::Init(int row)
{
    // A row outside the table becomes row 0, the empty kind, instead of reading past the end.
    if (row < 0 || row > 15)
        row = 0;
    InitKind(g_AsteroidsKinds[row]);
}

void CAsteroidsObject::InitKind(const TAsteroidsKind& kind)
{
    // The row is copied into the object, so an effect can later grow its own scale without
    // changing the table. Everything else is reset below, since the slot may still hold the values
    // of its last user. Position, velocity and angle must therefore be set after Init, not before.
    m_Kind = kind;
    m_fRadius2 = kind.radius * kind.radius;
    int shape = kind.shape;
    // Shape 3 stands for any rock and becomes one of the shapes 3 to 6. The counter belongs to the
    // world, so an object without a world keeps shape 3.
    if (shape == 3 && m_pWorld)
    {
        // Successive rocks cycle through the four rock outlines.
        m_pWorld->m_nRockOutline = (m_pWorld->m_nRockOutline + 1) % 4;
        shape = 3 + m_pWorld->m_nRockOutline;
    }
    m_Shape.SetShape(shape);
    // In a one-hit variant every kind starts with one point, the huge rock with its 500 included.
    m_nHitPoints = (m_pWorld && m_pWorld->m_Variant.oneHit == 1) ? 1 : kind.hitPoints;
    m_nState = AST_ALIVE;
    m_Pos = TVec2{};
    m_fAngle = 0.0f;
    m_Vel = m_PrevVel = TVec2{};
    m_fLateral = m_fForward = 0.0f;
    m_Alpha = 255;
    m_bFlash = 0;
    m_fFlashTime = 0.0f;
    m_bTimerA = 1;
    m_fTimerA = 0.0f;
    m_bTimerB = 1;
    m_fTimerB = 0.0f;
    if (kind.kind == AST_KIND_SHIP_SHOT)
        m_bTimerA = 0;   // runs only once the shot crossed an edge
}

bool CAsteroidsObject::Wrap()
{
    // The playing field is centred on (0, 0). An object past an edge comes in on the opposite side
    // keeping its overshoot: with a width of 40, x = 20.5 becomes -19.5. An object exactly on the
    // edge stays. Each axis moves by one field size at most per call, and the result tells callers
    // that an edge was crossed.
    const float w = m_pWorld->W(), h = m_pWorld->H();
    bool moved = false;
    if (m_Pos.x > w / 2)
        m_Pos.x -= w, moved = true;
    if (m_Pos.x < -w / 2)
        m_Pos.x += w, moved = true;
    if (m_Pos.y > h / 2)
        m_Pos.y -= h, moved = true;
    if (m_Pos.y < -h / 2)
        m_Pos.y += h, moved = true;
    return moved;
}

bool CAsteroidsObject::Overlaps(const TVec2& p, float r) const
{
    // Compares squares, which saves the root. A ship (0.125) and a big rock (1.0) overlap when
    // their squared distance is below 1.125 * 1.125 = 1.266; circles that just touch do not count.
    const float rr = m_Kind.radius + r;
    return rr * rr > Vec2DistanceSq(p, m_Pos);
}

bool CAsteroidsObject::OverlapsObject(int slot, int set) const
{
    const CAsteroidsObject& o = m_pWorld->m_pPool[slot];
    // Only live objects can be hit. A ship that is down keeps its slot but is no longer in the
    // AST_ALIVE state, so nothing collides with it.
    return o.m_nState == AST_ALIVE && o.InSet(set) && Overlaps(o.m_Pos, o.m_Kind.radius);
}

bool CAsteroidsObject::Damage(int n)
{
    // Starts the short swelling that DrawObjects shows, also when the hit does not destroy.
    m_bFlash = 1;
    m_fFlashTime = 0.0f;
    m_nHitPoints -= n;
    if (m_nHitPoints > 0)
        return false;
    // Only kinds numbered below debris are destroyed by damage; the effects end by their own
    // timers in Update. True means that the points are used up.
    if (m_Kind.kind < AST_KIND_DEBRIS)
        Destroy();
    return true;
}

bool CAsteroidsObject::Hit(int n)
{
    // The score is read before the damage, because Destroy frees the slot and may let another
    // object take it over. Only the hit that destroys scores: a medium rock gives nothing for the
    // first hit and 50 for the second.
    const int points = m_Kind.score;
    if (!Damage(n))
        return false;
    m_pWorld->m_Score.AddScore(points);
    return true;
}

void CAsteroidsObject::SetRandomVelocity(float speed) { SetVelocity(Scale(RandomUnit(), speed)); }

void CAsteroidsObject::PlaceOnBorder()
{
    const float w = m_pWorld->W(), h = m_pWorld->H();
    // One random length picks a point along the right half of the top edge and the upper half of
    // the right edge, each equally likely by length. With a field of 40 by 20, e = 30 gives (20,
    // 5). The coin toss then mirrors it through the centre to (-20, -5).
    const float e = R() * (w + h);
    if (e <= w)
        m_Pos = TVec2{e / 2, h / 2};
    else
        m_Pos = TVec2{w / 2, (e - w) / 2};
    if (RandomValue() & 1)
        m_Pos = TVec2{-m_Pos.x, -m_Pos.y};
}

void CAsteroidsObject::PlaceAwayFrom(const TVec2& p, float clearance)
{
    const float w = m_pWorld->W(), h = m_pWorld->H();
    const float rr = (m_Kind.radius + clearance) * (m_Kind.radius + clearance);
    // Tries random points in the inner 80 % of the field until one is far enough away. After 102
    // tries the last point is taken even if it is too near, so a large clearance cannot hang the
    // game.
    for (int tries = 0; tries <= 101; ++tries)
    {
        m_Pos.x = -0.4f * w + 0.8f * w * R();
        m_Pos.y = -0.4f * h + 0.8f * h * R();
        if (!(rr > Vec2DistanceSq(m_Pos, p)))
            break;
    }
}

void CAsteroidsObject::PlaceAwayFromShip(float clearance)
{
    const CAsteroidsObject* ship = m_pWorld->Ship();
    // A clearance of 0 asks for the default of 0.3 times the field's height. Without a ship the
    // centre of the field is kept clear.
    PlaceAwayFrom(ship ? ship->m_Pos : TVec2{}, clearance == 0.0f ? 0.3f * m_pWorld->H() : clearance);
}

void CAsteroidsObject::InitBigAlien()
{
    Init(AST_KIND_BIG_ALIEN);
    PlaceOnBorder();
    SetRandomVelocity(m_Kind.speed);
    m_pWorld->PlayLoopSound(AST_SND_ALIEN1);
}

void CAsteroidsObject::InitSmallAlien()
{
    Init(AST_KIND_SMALL_ALIEN);
    PlaceOnBorder();
    SetRandomVelocity(m_Kind.speed);
    m_pWorld->PlayLoopSound(AST_SND_ALIEN2);
}

void CAsteroidsObject::InitDebris(const TVec2& p, const TVec2& v)
{
    Init(AST_ROW_DEBRIS);
    m_Pos = p;
    SetVelocity(v);
    m_fAngle = (float)M_PI * R();
}

void CAsteroidsObject::InitHitFlash(const TVec2& p)
{
    Init(AST_ROW_HIT_FLASH);
    m_Pos = p;
    m_fAngle = (float)M_PI * R();
}

void CAsteroidsObject::InitWreck(const TVec2& p, const TVec2& v, float angle)
{
    Init(AST_KIND_WRECK);
    m_Pos = p;
    SetVelocity(v);
    m_fAngle = angle;
}

void CAsteroidsObject::ExplodeShrapnel(float strength)
{
    CAsteroidsWorld& w = *m_pWorld;
    // The free count is only as fresh as the last CountObjects, so it is taken anew before the
    // pieces are budgeted.
    w.CountObjects();
    // Strength 1 asks for 400 pieces, but 50 slots are kept free for other objects. With 150 free
    // slots only 100 pieces fly; with 50 or fewer there are none, and the bomb just vanishes.
    const float n = MinF(400.0f * strength, (float)(w.m_nFree - 50));
    if (n >= 1.0f)
    {
        // Whole pieces round the circle; the small margin keeps 30 from rounding up to 31.
        const int count = (int)std::ceil(n - 1e-3f);
        const float step = 2.0f * (float)M_PI / n;
        for (int k = 0; k < count; ++k)
        {
            const float theta = step * (float)k;
            CAsteroidsObject* o = w.AllocObject();
            o->Init(AST_KIND_SHRAPNEL);
            o->m_fAngle = theta;
            o->m_Pos = m_Pos;
            // The pieces inherit the bomb's velocity and add 7 to 7.5 m/s outwards. Sine before
            // cosine matches the angle convention: 0 points towards +y, clockwise positive.
            o->SetVelocity(Add(m_Vel, Scale(TVec2{std::sin(theta), std::cos(theta)}, 7.0f + 0.5f * R())));
        }
    }
    Remove();
    w.CountObjects();
}

void CAsteroidsObject::DestroyShip()
{
    CAsteroidsWorld& w = *m_pWorld;
    w.PlayExplosionSound();
    // The wreck is a separate object that takes over the ship's motion and angle. The ship keeps
    // its slot and is not freed, only marked as down, and timer B then counts the time since the
    // loss.
    w.AllocObject()->InitWreck(m_Pos, m_Vel, m_fAngle);
    m_bTimerB = 1;
    m_fTimerB = 0.0f;
    m_nState = AST_SHIP_DOWN;
}

void CAsteroidsObject::Destroy()
{
    CAsteroidsWorld& w = *m_pWorld;
    switch (m_Kind.kind)
    {
    case AST_KIND_SHIP: DestroyShip(); return;
    case AST_KIND_BIG_ROCK:
    case AST_KIND_MEDIUM_ROCK:
    {
        w.PlayExplosionSound();
        w.AllocObject()->InitDebris(m_Pos, m_Vel);
        // A rock's next smaller size has the next kind number: a big rock splits into two medium
        // ones at 1.5 m/s, a medium one into two small ones at 2.5 m/s. Both pieces start at the
        // same point and leave in opposite directions, without the parent's velocity.
        const int child = m_Kind.kind + 1;
        const TVec2 d = RandomUnit();
        const float s = g_AsteroidsKinds[child].speed;
        for (int i = 0; i < 2; ++i)
        {
            CAsteroidsObject* o = w.AllocObject();
            o->Init(child);
            o->m_Pos = m_Pos;
            o->SetVelocity(Scale(d, i == 0 ? s : -s));
        }
        break;
    }
    case AST_KIND_SMALL_ROCK:
        w.PlayExplosionSound();
        w.AllocObject()->InitDebris(m_Pos, m_Vel);
        break;
    case AST_KIND_HUGE_ROCK:
    {
        // The bonus is for a run without a single lost shot; Update counts a shot as lost when it
        // expires without a hit.
        if (w.m_nLostShots == 0)
        {
            w.ShowMessage("IDS_PERFECT", 2.0f);
            w.m_Score.AddScore(10000);
        }
        // Three calls go once round the turn of the explosion sounds, so each of the three is
        // played.
        for (int i = 0; i < 3; ++i)
            w.PlayExplosionSound();
        for (int i = 0; i < 10; ++i)
        {
            const TVec2 d = RandomUnit();
            w.AllocObject()->InitDebris(Add(m_Pos, Scale(d, (0.2f + 0.6f * R()) * m_Kind.radius)), m_Vel);
        }
        w.m_LastHugeRockPos = m_Pos;
        Remove();
        // Counted after the removal, so the test below sees the rocks that remain. When exactly
        // one huge rock is left, the wait for the next alien starts anew.
        w.CountObjects();
        if (w.m_anKind[AST_KIND_HUGE_ROCK] == 1)
            w.m_LastAlienSpawn = w.Now();
        return;
    }
    case AST_KIND_BIG_ALIEN:
    case AST_KIND_SMALL_ALIEN:
        w.PlayExplosionSound();
        w.AllocObject()->InitDebris(m_Pos, m_Vel);
        AstHost().StopGameSound(AST_SND_ALIEN1);
        AstHost().StopGameSound(AST_SND_ALIEN2);
        break;
    case AST_KIND_SHIP_SHOT:
    case AST_KIND_ALIEN_SHOT:
    case AST_KIND_SHRAPNEL:
    {
        // The slot is freed first: a shot already removed by its hit must not become its own
        // flash and be removed again.
        const TVec2 p = m_Pos;
        Remove();
        w.AllocObject()->InitHitFlash(p);
        return;
    }
    case AST_KIND_BOMB:
    {
        TAstModelState m;
        float h = AstHost().GetModelState(&m) ? m.heading : 0.0f;
        WrapAnglePi(h);
        // The blast depends on the model's heading. Facing north gives strength 0.1 (40 pieces),
        // 45 degrees to either side 0.55 (220), and 90 degrees or more the full 400. Without a
        // model the heading counts as 0.
        const float a = std::fabs(h);
        ExplodeShrapnel(a > HALF_PI_F ? 1.0f : 0.1f + 0.9f * a / HALF_PI_F);
        return;
    }
    case AST_KIND_POWER_UP:
    {
        const CAsteroidsObject* ship = w.Ship();
        // Strength 16 is a number of pieces here: ExplodeBombAt divides it by the 400 that
        // ExplodeShrapnel multiplies by. The ring starts at the ship, or at the power-up itself
        // when there is no ship.
        w.ExplodeBombAt(ship ? ship->m_Pos : m_Pos, 16.0f);
        Remove();
        w.CountObjects();
        return;
    }
    default: break;
    }
    Remove();
}

void CAsteroidsObject::AnimateWreck(float dt)
{
    static const float t[8] = {0.2f, -0.4f, 0.3f, -0.12f, 0.18f, -0.25f, 0.15f, -0.3f};
    for (int k = 0; k < m_Shape.m_nCount; ++k)
    {
        // Each line of the outline turns about its own middle and drifts outwards from the ship's
        // centre. The middle is taken before either end moves, so both ends turn about the same
        // point and the line keeps its length. The ends are changed in the object's own shape, so
        // the motion adds up from frame to frame.
        const TVec2 m{(m_Shape.m_aStart[k].x + m_Shape.m_aEnd[k].x) / 2,
                      (m_Shape.m_aStart[k].y + m_Shape.m_aEnd[k].y) / 2};
        // Counterclockwise for a positive spin: AstRotate turns clockwise.
        const float turn = -3.0f * t[k % 8] * dt;
        float u[2] = {m.x, m.y};
        // A line whose middle lies on the centre has no outward direction; it turns but does not
        // drift.
        const bool hasDir = Vec2Normalize(u);
        const float drift = dt * std::fabs(t[(k + 4) % 8]) / 2;
        TVec2* ends[2] = {&m_Shape.m_aStart[k], &m_Shape.m_aEnd[k]};
        for (TVec2* e : ends)
        {
            const TVec2 r = AstRotate(TVec2{e->x - m.x, e->y - m.y}, turn);
            *e = TVec2{m.x + r.x, m.y + r.y};
            if (hasDir)
                *e = TVec2{e->x + u[0] * drift, e->y + u[1] * drift};
        }
    }
}

bool CAsteroidsObject::MoveUntilEdge(float dt)
{
    m_Pos = Add(m_Pos, Scale(m_Vel, dt));
    if (!Wrap())
        return false;
    // After true the slot is free again, so callers must stop working on the object.
    Remove();
    return true;
}

void CAsteroidsObject::HitFirstRockOrAlien()
{
    for (int i = 0; i < CAsteroidsWorld::POOL; ++i)
        if (OverlapsObject(i, AST_SET_ROCKS_ALIENS))
        {
            // Hit scores for the target when it is destroyed, then the shot ends as a flash.
            // Returning at once limits a shot to one target, even where several overlap.
            m_pWorld->m_pPool[i].Hit(1);
            Destroy();
            return;
        }
}

void CAsteroidsObject::Update()
{
    CAsteroidsWorld& w = *m_pWorld;
    const float dt = w.Dt();
    // The timers advance before the kind's own step, so the limits below are tested with this
    // frame's time included.
    if (m_bTimerA)
        m_fTimerA += dt;
    if (m_bTimerB)
        m_fTimerB += dt;
    if (m_bFlash)
        m_fFlashTime += dt;
    const auto move = [&] { m_Pos = Add(m_Pos, Scale(m_Vel, dt)); };

    switch (m_Kind.kind)
    {
    case AST_KIND_SHIP: UpdateShip(); break;
    case AST_KIND_BIG_ROCK:
    case AST_KIND_MEDIUM_ROCK:
    case AST_KIND_SMALL_ROCK:
    case AST_KIND_HUGE_ROCK:
        move();
        Wrap();
        break;
    case AST_KIND_BIG_ALIEN:
    case AST_KIND_SMALL_ALIEN:
    {
        move();
        Wrap();
        if (m_fTimerA > 3.0f)
        {
            // A new course now and then.
            SetVelocity(Scale(RandomUnit(), m_Kind.speed * (0.5f + 0.5f * R())));
            m_fTimerA = 0.0f;
        }
        const bool big = m_Kind.kind == AST_KIND_BIG_ALIEN;
        const float interval = big ? 6.0f : 3.0f, shotSpeed = big ? 1.5f : 5.0f;
        // The timer is reset only by a shot. While the ship is down it runs on, so an alien whose
        // interval has passed fires as soon as the ship is alive again.
        if (m_fTimerB > interval && w.ShipAlive())
        {
            m_fTimerB = 0.0f;
            float u[2] = {w.Ship()->m_Pos.x - m_Pos.x, w.Ship()->m_Pos.y - m_Pos.y};
            Vec2Normalize(u);
            CAsteroidsObject* s = w.AllocObject();
            s->Init(AST_KIND_ALIEN_SHOT);
            s->SetVelocity(TVec2{u[0] * shotSpeed, u[1] * shotSpeed});
            s->m_fAngle = std::atan2(s->m_Vel.x, s->m_Vel.y);
            // The shot starts half a metre from the alien's centre, towards the ship.
            s->m_Pos = TVec2{m_Pos.x + 0.5f * u[0], m_Pos.y + 0.5f * u[1]};
        }
        // Aliens break up on rocks through Destroy and not through Hit, so the player gets no
        // score for it.
        for (int i = 0; i < CAsteroidsWorld::POOL; ++i)
            if (OverlapsObject(i, AST_SET_ROCKS))
            {
                Destroy();   // rocks take no damage
                break;
            }
        break;
    }
    case AST_KIND_SHIP_SHOT:
        move();
        // The timer stands still until the shot has crossed an edge, so a shot that has not yet
        // crossed one cannot expire here. One that expires is lost, which costs the huge rock's
        // bonus.
        if (m_bTimerA && m_fTimerA > 0.5f)
        {
            ++w.m_nLostShots;
            m_bTimerA = 0;
            Remove();
            break;
        }
        if (Wrap())
        {
            // A shot lives until it crosses an edge and half a second more.
            m_bTimerA = 1;
            m_fTimerA = 0.0f;
        }
        HitFirstRockOrAlien();
        break;
    case AST_KIND_ALIEN_SHOT:
        if (MoveUntilEdge(dt))
            break;
        // The whole pool is scanned: a shot that hit the ship still ends on a rock beyond it.
        for (int i = 0; i < CAsteroidsWorld::POOL; ++i)
        {
            if (OverlapsObject(i, AST_SET_SHIP))
            {
                // The ship starts with 0 hit points, so a single point of damage brings it down: 0
                // - 1 is not above 0, and Damage calls Destroy.
                w.m_pPool[i].Damage(1);
                Remove();
            }
            else if (OverlapsObject(i, AST_SET_ROCKS))
                Destroy();
        }
        break;
    case AST_KIND_SHRAPNEL:
        if (!MoveUntilEdge(dt))
            HitFirstRockOrAlien();
        break;
    case AST_KIND_BOMB:
    {
        move();
        const int L = w.m_Score.m_nLevel;
        // The range falls from 20 m at level 1 through 0 at level 5 to -100 at level 20. Its sign
        // gives the direction and its square the reach, so at level 5 bombs do not react to the
        // ship at all.
        const float range = L <= 1 ? 20.0f : L >= 20 ? -100.0f : InterpolateThreePoints((float)L, 1, 5, 20, 20, 0, -100);
        if (const CAsteroidsObject* ship = w.Ship())
        {
            float u[2] = {ship->m_Pos.x - m_Pos.x, ship->m_Pos.y - m_Pos.y};
            // The squared distance is needed for the pull and must be taken before Vec2Normalize
            // overwrites the vector with its direction.
            const float d2 = u[0] * u[0] + u[1] * u[1];
            if (range * range > d2 && Vec2Normalize(u))
            {
                // Drawn to the ship (driven away at a negative range) faster the nearer it is,
                // as a speed in m/s, so the drift does not depend on the frame rate.
                const float k = AstClamp(100.0f / d2 * SignOf(range) / 60.0f, -1.0f, 3.0f);
                m_Pos = Add(m_Pos, TVec2{u[0] * k * dt, u[1] * k * dt});
            }
        }
        if (Wrap())
        {
            Remove();
            break;
        }
        if (w.ShipAlive() && w.Ship()->Overlaps(m_Pos, m_Kind.radius))
            Destroy();
        break;
    }
    case AST_KIND_POWER_UP:
        if (MoveUntilEdge(dt))
            break;
        if (w.ShipAlive() && w.Ship()->Overlaps(m_Pos, m_Kind.radius))
        {
            // The rapid fire is granted here and not in Destroy, so only picking the power-up up
            // gives it.
            w.m_Score.m_bRapidFire = 1;
            Destroy();
        }
        break;
    case AST_KIND_DEBRIS:
    case AST_KIND_HIT_FLASH:
    {
        move();
        SetVelocity(Scale(m_Vel, Decay(dt)));
        m_Kind.scale += 1.1f * dt;
        // Debris lives 0.5 s and a hit flash 1 s, opaque for the first half and fading in the
        // second: debris at 0.375 s has alpha 127. The clamp keeps the value in range for the cast
        // to a byte.
        const float T = m_Kind.kind == AST_KIND_DEBRIS ? 0.5f : 1.0f;
        m_Alpha = (uint8_t)(255.0f * AstClamp(MapLinear(m_fTimerA, T / 2, T, 1.0f, 0.0f), 0.0f, 1.0f));
        if (m_fTimerA > T)
            Remove();
        break;
    }
    case AST_KIND_WRECK:
        move();
        SetVelocity(Scale(m_Vel, Decay(dt)));
        AnimateWreck(dt);
        // A wreck stays opaque for 1.5 s and fades until 3 s; at 2.25 s its alpha is 127.
        m_Alpha = (uint8_t)(255.0f * AstClamp(MapLinear(m_fTimerA, 1.5f, 3.0f, 1.0f, 0.0f), 0.0f, 1.0f));
        if (m_fTimerA > 3.0f)
            Remove();
        break;
    default: break;
    }
}

void CAsteroidsObject::Draw(float pulse) const { m_Shape.Draw(m_Pos, m_fAngle, m_Alpha, m_Kind.scale * pulse); }

void CAsteroidsObject::DrawHitPointsBar() const
{
    CAsteroidsHost& host = AstHost();
    // The bar sits up and to the right of the object, clear of its centre: for the huge rock
    // (radius 2) it is 1.2 m along both axes.
    const TVec2 c{m_Pos.x + 0.6f * m_Kind.radius, m_Pos.y + 0.6f * m_Kind.radius};
    const float z = AST_PLANE_HEIGHT;
    const TVec3 a{c.x - 0.25f, c.y - 0.05f, z}, b{c.x + 0.25f, c.y - 0.05f, z}, d{c.x + 0.25f, c.y + 0.05f, z},
        e{c.x - 0.25f, c.y + 0.05f, z};
    host.DrawLine(a, b, 255);
    host.DrawLine(b, d, 255);
    host.DrawLine(d, e, 255);
    host.DrawLine(e, a, 255);
    const float full = (float)InitialHitPoints(m_Kind.kind);
    // The filled part is measured against the table's hit points: 250 of 500 draws half of the 0.5
    // m line.
    const float f = full > 0.0f ? (float)m_nHitPoints / full : 0.0f;
    host.DrawLine(TVec3{c.x - 0.25f, c.y, z}, TVec3{c.x - 0.25f + 0.5f * f, c.y, z}, 255);
}

// ---------------------------------------------------------------- the pool

CAsteroidsObject* CAsteroidsWorld::AllocObject()
{
    // Takes the first free slot and marks it at once, so that a second call before Init gets
    // another one. The slot still holds its last user's values until Init is called. The result is
    // never null, so callers may use it directly.
    for (int i = 0; i < POOL; ++i)
        if (m_pPool[i].m_nState == AST_FREE)
        {
            m_pPool[i].m_nState = AST_ALIVE;
            return &m_pPool[i];
        }
    // A full pool: the newest objects take the last slot over.
    m_pPool[POOL - 1].m_nState = AST_ALIVE;
    return &m_pPool[POOL - 1];
}

void CAsteroidsWorld::CountObjects()
{
    for (int32_t& n : m_anKind)
        n = 0;
    int used = 0;
    if (m_pPool)
        for (int i = 0; i < POOL; ++i)
            if (m_pPool[i].m_nState != AST_FREE)
            {
                ++used;
                const int k = m_pPool[i].m_Kind.kind;
                // Kind 0 uses up a slot but has no count of its own.
                if (k >= 1 && k <= 15)
                    ++m_anKind[k];
            }
    // These totals are a snapshot: they do not follow later allocations or removals until the next
    // call.
    m_nFree = POOL - used;
    m_nRocks = m_anKind[2] + m_anKind[3] + m_anKind[4] + m_anKind[5];
    m_nAliens = m_anKind[6] + m_anKind[7];
    m_nEffects = m_anKind[13] + m_anKind[14] + m_anKind[15];
    m_nShots = m_anKind[8] + m_anKind[9] + m_anKind[10];
}

bool CAsteroidsWorld::IsAreaClear(const TVec2& p, int set) const
{
    // The distance to keep is measured from the edge of each object, as Overlaps adds its radius.
    // Slot 0 is not tested.
    const float r = (m_Variant.rockLayout == 0 ? 0.3f : 0.1f) * H();
    for (int i = 1; i < POOL; ++i)
    {
        const CAsteroidsObject& o = m_pPool[i];
        if (o.m_nState == AST_ALIVE && o.InSet(set) && o.Overlaps(p, r))
            return false;
    }
    return true;
}

CAsteroidsObject* CAsteroidsWorld::FindNearest(const TVec2& p, int set, float* pDist2) const
{
    CAsteroidsObject* best = nullptr;
    float bestD2 = 10000000.0f;
    for (int i = 1; i < POOL; ++i)
    {
        CAsteroidsObject& o = m_pPool[i];
        if (o.m_nState != AST_ALIVE || !o.InSet(set))
            continue;
        const float d2 = Vec2DistanceSq(p, o.m_Pos);
        if (!best || d2 < bestD2)
            best = &o, bestD2 = d2;
    }
    // The distance is squared. When nothing is found the result is null and the distance 10000000,
    // so a test for nearness fails by itself.
    if (pDist2)
        *pDist2 = bestD2;
    return best;
}

void CAsteroidsWorld::ExplodeBombAt(const TVec2& p, float strength)
{
    CAsteroidsObject* b = AllocObject();
    b->Init(AST_KIND_BOMB);
    b->m_Pos = p;
    b->ExplodeShrapnel(strength / 400.0f);
}

void CAsteroidsWorld::RemoveKinds(int set)
{
    for (int i = 1; i < POOL; ++i)
        if (m_pPool[i].m_nState == AST_ALIVE && m_pPool[i].InSet(set))
            m_pPool[i].Remove();
}

void CAsteroidsWorld::PlayExplosionSound()
{
    static const int turn[3] = {AST_SND_EXPLOSION2, AST_SND_EXPLOSION3, AST_SND_EXPLOSION1};
    const int sound = turn[s_ExplosionTurn];
    // The turn moves on even when the game has no lives left and nothing is played.
    s_ExplosionTurn = (s_ExplosionTurn + 1) % 3;
    if (HasLives())
        AstHost().PlayGameSound(sound, false);
}

void CAsteroidsWorld::PlayLoopSound(int sound)
{
    if (HasLives())
        AstHost().PlayGameSound(sound, true);
}

void CAsteroidsWorld::StopGameSounds() { AsteroidsStopSounds(); }

void CAsteroidsWorld::DrawObjects() const
{
    if (!m_pPool)
        return;
    for (int i = 0; i < POOL; ++i)
    {
        CAsteroidsObject& o = m_pPool[i];
        if (o.m_nState != AST_ALIVE)
            continue;
        float k = 1.0f;
        if (o.m_bFlash)
        {
            // The object swells by up to a tenth and shrinks back within 0.2 s: after 0.1 s b is
            // 0.5 and the scale 1.05. At exactly 0 the size is still normal, as Update has not
            // advanced the time since the hit.
            float b = o.m_fFlashTime / 0.2f;
            if (b > 1.0f)
            {
                o.m_bFlash = 0;
                o.m_fFlashTime = 0.0f;
                b = 1.0f;
            }
            k = b == 0.0f ? 1.0f : 1.1f - 0.1f * b;
        }
        o.Draw(k);
        // Of the table's kinds only the huge rock has more than 10 points, so only it shows the
        // bar, and just while its flash lasts.
        if (o.m_bFlash && InitialHitPoints(o.m_Kind.kind) > 10)
            o.DrawHitPointsBar();
    }
}

void CAsteroidsWorld::RenderOverlay() const { DrawObjects(); }
