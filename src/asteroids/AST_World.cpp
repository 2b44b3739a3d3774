// AST_World.cpp - the rules of a game: variants, start of a game and of each level, rock
// layouts, spawning, the heartbeat, lives, score and the records kept per variant.
#include <climits>
#include <cmath>
#include <cstdio>

#include "asteroids/AST_Game.h"
#include "asteroids/AST_Host.h"
#include "core/Log.h"
#include "core/Property.h"
#include "core/Random.h"
#include "input/J2_KeyEvent.h"
#include "platform/Plat_KeyCodes.h"
#include "input/J2_UserCommands.h"
#include "records/USR_Profile.h"

// variant, start placement, start heading (deg), rock layout, fire mode, bomb mode,
// power-up mode, one-hit.
const TAsteroidsVariant g_AsteroidsVariants[AST_VARIANTS] = {
    {0, 0, 0, 0, 1, 0, 0, 1},      {1, 0, 0, 0, 1, 0, 1, 1},      {2, 0, 0, 0, 0, 2, 0, 1},
    {3, 0, 0, 0, 8, 1, 0, 1},      {4, 0, -90, 0, 6, 1, 0, 1},    {5, 0, 90, 0, 7, 1, 0, 1},
    {6, 0, 180, 0, 13, 1, 0, 1},   {7, 2, 0, 1, 9, 0, 0, 0},      {8, 2, 0, 1, 10, 0, 0, 0},
    {9, 2, -90, 1, 19, 0, 0, 0},   {10, 2, 90, 1, 20, 0, 0, 0},   {11, 2, 0, 1, 18, 0, 0, 0},
    {12, 2, 0, 1, 17, 0, 0, 0},    {13, 2, 0, 2, 11, 0, 0, 0},    {14, 3, 0, 2, 12, 0, 0, 0},
    {15, 2, 0, 2, 15, 0, 0, 0},    {16, 3, 180, 2, 16, 0, 0, 0},
};

namespace
{
// Gives a random direction with the exact length s, so objects differ in course but not in speed.
TVec2 RandomUnitTimes(float s)
{
    TVec2 d;
    Vec2RandomUnit(&d);
    return TVec2{d.x * s, d.y * s};
}

// Falls back to the key when the text is missing or empty, so the result can be shown as it is.
// The caller does not own the string.
const char* Tx(const char* key)
{
    const char* t = LookupDisplayText(key, true);
    return t && t[0] ? t : key;
}
}  // namespace

// ---------------------------------------------------------------- records

int AsteroidsFindStats(CAsteroidsWorld& world, int variant, bool create)
{
    // The number found is kept in the world, and Record() fetches the statistics by it; score and
    // level are booked on this record from here on.
    world.m_nRecord = AstHost().FindGameStats(variant, create);
    return world.m_nRecord;
}

// Neither creates a record nor touches a running world, unlike AsteroidsFindStats.
int AsteroidsLookupStats(int variant) { return AstHost().FindGameStats(variant, false); }

unsigned AsteroidsGetStartedCount(int variant)
{
    const TGameStats* g = AstHost().GetGameStats(AsteroidsLookupStats(variant));
    // A variant without a record counts as not yet started.
    return g ? g->started : 0u;
}

// ---------------------------------------------------------------- score keeper

void CAsteroidsScore::SetLevel(int level)
{
    m_nLevel = level;
    // Register 1 holds the highest level reached and register 0 the best score. Without a record
    // the level is still shown, just not kept.
    if (TGameStats* g = m_pWorld->Record())
        if (level > g->GetRegister(1))
            g->SetRegister(1, level);
    char text[32];
    std::snprintf(text, sizeof text, "L%d", level);
    m_pWorld->m_pGame->SetText(AST_TEXT_LEVEL, text);
}

void CAsteroidsScore::SetScore(int score)
{
    m_nScore = score;
    char text[32];
    std::snprintf(text, sizeof text, "%d", score);
    m_pWorld->m_pGame->SetText(AST_TEXT_SCORE, text);
    TGameStats* g = m_pWorld->Record();
    if (!g)
        return;
    // Read before it is overwritten, because both the comparison and the message need the old
    // best.
    const int best = g->GetRegister(0);
    // The stored best rises with the score, so a further gain is above it again. Comparing with
    // m_bAboveBest limits the message to the change: with a best of 500, 600 shows it and a
    // following 700 does not.
    const bool above = best < score;
    if (above)
        g->SetRegister(0, score);
    // Once per game, and never for the first result of a variant.
    if (above != (m_bAboveBest != 0) && above && best != 0)
        m_pWorld->ShowMessage("IDS_NEW_RECORD", 2.0f);
    m_bAboveBest = above;
}

void CAsteroidsScore::AddScore(int points)
{
    SetScore(m_nScore + points);
    // The score must pass the threshold, not just reach it. From 9950, 100 points give 10050, one
    // more life and 20000 as the next threshold.
    if (m_nNextExtraLife < m_nScore)
    {
        SetLives(m_nLives + 1);
        m_nNextExtraLife += 10000;
        AstHost().PlayDing();
    }
}

void CAsteroidsScore::SetLives(int lives)
{
    // The change to 0 ends the game once; setting 0 again does nothing here. The test needs the
    // old count, so it stands before the assignment.
    if (lives == 0 && lives != m_nLives)
    {
        AsteroidsStopSounds();
        m_pWorld->ShowMessage("IDS_ASTEROIDS_GAME_OVER", FLOAT_MAX_VALUE);
    }
    // Losing a life also ends rapid fire, which lets SpawnPowerUps offer a power-up again.
    if (lives < m_nLives)
        m_bRapidFire = 0;
    m_nLives = lives;
    static const char carets[] = "^^^^^^^^^";
    // The ship in play is not shown as a spare, and nine marks are the most. Four lives give n =
    // 3, and the text starts 3 characters before the end of the string.
    const int n = lives <= 1 ? 0 : lives - 1 > 9 ? 9 : lives - 1;
    m_pWorld->m_pGame->SetText(AST_TEXT_LIVES, carets + 9 - n);
}

// ---------------------------------------------------------------- the world

CAsteroidsWorld::CAsteroidsWorld() { m_Score.m_pWorld = this; }

CAsteroidsWorld::~CAsteroidsWorld() { delete[] m_pPool; }

// Without a game the field counts as 10000 m wide and high.
float CAsteroidsWorld::W() const { return m_pGame ? m_pGame->W() : 10000.0f; }
float CAsteroidsWorld::H() const { return m_pGame ? m_pGame->H() : 10000.0f; }

// Looked up anew at each use and possibly null, so callers check it.
TGameStats* CAsteroidsWorld::Record() const { return AstHost().GetGameStats(m_nRecord); }

void CAsteroidsWorld::ShowMessage(const char* textKey, float seconds) { m_pGame->ShowMessage(Tx(textKey), seconds); }

void CAsteroidsWorld::LoadVariant(int n)
{
    // An unknown number falls back to variant 0, which keeps the table access within bounds.
    if (n < 0 || n >= AST_VARIANTS)
        n = 0;
    AsteroidsFindStats(*this, n, true);
    // The count stops at its largest value rather than wrapping round to 0.
    if (TGameStats* g = Record())
        if (g->started != 0xFFFFFFFFu)
            ++g->started;
    m_Variant = g_AsteroidsVariants[n];
}

// Sets up a whole game in a fixed order: pool, camera and field size, score, cleared level, ship,
// then rocks. LoadVariant must have chosen the variant before.
void CAsteroidsWorld::StartGame()
{
    CAsteroidsHost& host = AstHost();
    m_Now = host.Now();
    m_fDt = 0.0f;
    // The pool is made once and reused by later games; the destructor frees it.
    if (!m_pPool)
    {
        m_pPool = new CAsteroidsObject[POOL];
        for (int i = 0; i < POOL; ++i)
            m_pPool[i].m_pWorld = this;
    }
    for (int i = 0; i < POOL; ++i)
        m_pPool[i].Remove();
    m_nFlightMode = -1;
    host.HideScenery(true);
    CStr hint(Tx("IDS_LS_PRESS_SPACE_TO_RESTART"));
    const char* key = host.GetResetKeyName();
    // The text names the space bar, so that word is replaced when the host knows the name of the
    // reset key.
    if (key && key[0])
        hint.ReplaceAll("SPACE", key);
    m_pGame->SetText(AST_TEXT_RESTART, hint.c_str());
    host.HideModel(true);
    m_pGame->m_Intro.FadeOutMusic(1.0f);
    host.SetMainClearBlack(true);
    // The field is measured with the game's camera before anything is placed in it.
    FixCamera();
    m_pGame->UpdateLayout();
    // The first ship costs a life when it enters, so four lives mean three ships to fly.
    m_Score.SetLives(4);
    // Cleared before SetScore, which compares with it, so the new game can announce its own
    // record.
    m_Score.m_bAboveBest = 0;
    m_Score.SetScore(0);
    m_Score.m_nNextExtraLife = 10000;
    m_Score.SetLevel(1);
    ResetLevel();
    // The ship gets its slot before LayoutRocks, whose classic layout places rocks at a distance
    // from it.
    CAsteroidsObject* ship = AllocObject();
    m_nShipSlot = (int)(ship - m_pPool);
    ship->Init(AST_KIND_SHIP);
    ship->m_nState = AST_SHIP_DOWN;   // comes into play by the respawn rule after 2 s
    m_nLostShots = 0;
    m_LastAlienSpawn = m_LastBombSpawn = m_LastPowerUpSpawn = m_Now;
    LayoutRocks();
    ShowMessage("IDS_ASTEROIDS_GET_READY", 2.0f);
    LOGMSG(LOGF_INFO, "ASTEROIDS", "Game %d started in a field of %.1f x %.1f m", m_Variant.variant, W(), H());
    FixCamera();
    host.PrepareModelForGame();
    host.SetWindPreset(1);
    host.SetBirds(false);
}

// Used for the next level and also to restart the current one; score, lives and level number are
// left as they are. Start placement 0 leaves the model where it is flying.
void CAsteroidsWorld::StartLevel()
{
    if (m_Variant.startPlacement >= 1 && m_Variant.startPlacement <= 3)
        PlaceModelAtStart();
    char text[200];
    std::snprintf(text, sizeof text, "%s %d", Tx("IDS_ASTEROIDS_LEVEL"), m_Score.m_nLevel);
    m_pGame->ShowMessage(text, 3.0f);
    ResetLevel();
    LayoutRocks();
}

void CAsteroidsWorld::ResetLevel()
{
    m_fSmallAlienInterval = 10.0f;
    m_fBigAlienInterval = 15.0f;
    m_nLostShots = 0;
    m_fHeartbeatInterval = 1.0f;
    m_bHeartbeatToggle = 0;
    // Any value but 1 will do: a 1 left over from the last level could set off the finale in Run.
    m_nPrevHugeRocks = 999;
    // The clocks start together, so waiting time from the previous level does not count.
    m_LastHeartbeat = m_LastAlienSpawn = m_LastBombSpawn = m_LastPowerUpSpawn = m_Now;
    // Cycles through 0 to 3 with the level, so level 5 gets the same value as level 1.
    m_nRockOutline = m_Score.m_nLevel % 4;
    StopGameSounds();
    RemoveRocks();
    RemoveAlienShots();
    RemoveShipShots();
    RemoveAliens();
}

void CAsteroidsWorld::LayoutRocks()
{
    switch (m_Variant.rockLayout)
    {
    case 0: LayoutClassic(); break;
    case 1: LayoutHugeAndRing(); break;
    case 2: LayoutTwoHuge(); break;
    default: break;
    }
    // Counted here because a level can start in the middle of Run, and the spawn rules that follow
    // in that step read the counts.
    CountObjects();
}

void CAsteroidsWorld::LayoutClassic()
{
    const int L = m_Score.m_nLevel;
    // The number of big rocks grows from 3 over 6 and 8 to 10 and stays there from level 4 on.
    const int n = L <= 1 ? 3 : L == 2 ? 6 : L == 3 ? 8 : 10;
    for (int i = 0; i < n; ++i)
    {
        CAsteroidsObject* o = AllocObject();
        o->Init(AST_KIND_BIG_ROCK);
        // The distance scales with the field: 6 m when it is 20 m high.
        o->PlaceAwayFromShip(0.3f * H());
        o->SetVelocity(RandomUnitTimes(o->m_Kind.speed));
    }
}

void CAsteroidsWorld::LayoutHugeAndRing()
{
    const int L = m_Score.m_nLevel;
    CAsteroidsObject* huge = AllocObject();
    huge->Init(AST_KIND_HUGE_ROCK);
    // Level 1 has no ring; the loop then does not run, and the division by count is not reached.
    const int count = L <= 1 ? 0 : L == 2 ? 6 : L == 3 ? 12 : 24;
    const float f = L >= 5 ? 0.015f : 0.005f;   // the ring closes in on the centre
    for (int i = 0; i < count; ++i)
    {
        const float theta = 2.0f * (float)M_PI * (float)i / (float)count;
        CAsteroidsObject* o = AllocObject();
        o->Init(AST_KIND_MEDIUM_ROCK);
        o->m_Pos = TVec2{0.45f * H() * std::cos(theta), 0.45f * H() * std::sin(theta)};
        // The velocity points at the centre and is proportional to the distance, so the ring would
        // arrive after 1 / f: 200 s at 0.005, about 67 s at 0.015.
        o->SetVelocity(TVec2{-o->m_Pos.x * f, -o->m_Pos.y * f});
    }
}

void CAsteroidsWorld::LayoutTwoHuge()
{
    // The rocks stand still on levels 1 and 2, and their speed then rises to 0.03 at level 5. The
    // clamp holds later levels at that value.
    const float b = InterpolateThreePoints(AstClamp((float)m_Score.m_nLevel, 1.0f, 5.0f), 1, 2, 5, 0, 0, 0.03f);
    for (int i = 0; i < 2; ++i)
    {
        CAsteroidsObject* o = AllocObject();
        o->Init(AST_KIND_HUGE_ROCK);
        o->m_Pos = TVec2{i == 0 ? 0.3f * H() : -0.3f * H(), 0.0f};
        // The right rock moves left and the left one right, so they approach each other.
        o->SetVelocity(TVec2{i == 0 ? -b : b, 0.0f});
    }
}

void CAsteroidsWorld::NextLevel()
{
    // Reset first, since a value other than 0 stops firing, heartbeat and spawning.
    m_LevelCleared = 0.0;
    m_Score.SetLevel(m_Score.m_nLevel + 1);
    StartLevel();
}

void CAsteroidsWorld::CheckLevelCleared()
{
    // Needs a living ship: when the last rock takes the ship with it, the level counts as cleared
    // only after the respawn. NextLevel then follows 3 s later.
    if (ShipAlive() && m_nRocks == 0 && m_nAliens == 0 && m_LevelCleared == 0.0)
        m_LevelCleared = m_Now > 0.0 ? m_Now : 1e-9;   // 0 means none pending
    else if (m_LevelCleared != 0.0 && m_Now - m_LevelCleared > 3.0)
        NextLevel();
}

// One step of the game: the objects move first, then they are counted, and the rules work on the
// fresh counts. Before StartGame has made the pool, just the time is taken.
void CAsteroidsWorld::Run()
{
    CAsteroidsHost& host = AstHost();
    m_Now = host.Now();
    m_fDt = host.Step();
    if (!m_pPool)
        return;
    CheckFlightMode();
    FixCamera();
    for (int i = 0; i < POOL; ++i)
        if (m_pPool[i].m_nState != AST_FREE)
            m_pPool[i].Update();
    CountObjects();
    // The finale: the last huge rock of layouts 1 and 2 goes off in a ring of shrapnel.
    if (m_Variant.rockLayout != 0 && m_nPrevHugeRocks == 1 && m_anKind[AST_KIND_HUGE_ROCK] == 0)
        ExplodeBombAt(m_LastHugeRockPos, 800.0f);
    // Updated after the finale test, which needs the count of the step before. That makes the
    // change from 1 to 0 visible for a single step.
    m_nPrevHugeRocks = m_anKind[AST_KIND_HUGE_ROCK];
    CheckLevelCleared();
    SpawnAliens();
    SpawnBombs();
    SpawnPowerUps();
    Heartbeat();
}

void CAsteroidsWorld::SpawnAliens()
{
    // Weighs what is left of the rocks by kind: one of kind 3 and one of kind 4 make 4, which
    // still meets the limit for a small alien below.
    const int w = 7 * m_anKind[2] + 3 * m_anKind[3] + m_anKind[4];
    const bool ready = ShipAlive() && m_LevelCleared == 0.0;
    const double elapsed = m_Now - m_LastAlienSpawn;
    const int huge = m_anKind[AST_KIND_HUGE_ROCK];
    // From level 20 on, small aliens come every 3.5 s or so once few rocks are left, which presses
    // a player who lingers.
    const bool lateLevels = m_Score.m_nLevel >= 20 && ready && huge == 0 && w <= 9;
    if (lateLevels || (huge == 1 && m_Variant.rockLayout == 2))
    {
        if (elapsed > 3.5)
        {
            m_LastAlienSpawn = m_Now;
            AllocObject()->InitSmallAlien();
            if (lateLevels)
                ShowMessage("IDS_ASTEROIDS_GO_BACK_TO_WORK", FLOAT_MAX_VALUE);
        }
        return;
    }
    const bool small = ready && m_Variant.rockLayout == 0 && w <= 4;
    // A big alien is the second choice: it needs the big rocks gone and the conditions for a small
    // one not met.
    const bool big = !small && ready && m_anKind[AST_KIND_BIG_ROCK] == 0;
    if (!small && !big)
        return;
    if (m_nAliens > 0)
        m_LastAlienSpawn = m_Now;
    if (elapsed > (small ? m_fSmallAlienInterval : m_fBigAlienInterval))
    {
        CAsteroidsObject* o = AllocObject();
        if (small)
            o->InitSmallAlien();
        else
            o->InitBigAlien();
    }
}

void CAsteroidsWorld::SpawnBombs()
{
    int allowed;
    double interval;
    // Mode 1 allows one bomb at 25 s intervals, mode 2 up to four at 5 s intervals; other modes
    // have none.
    if (m_Variant.bombMode == 1)
        allowed = 1, interval = 25.0;
    else if (m_Variant.bombMode == 2)
        allowed = 4, interval = 5.0;
    else
        return;
    if (m_Now - m_LastBombSpawn <= interval)
        return;
    if (m_anKind[AST_KIND_BOMB] < allowed)
    {
        CAsteroidsObject* o = AllocObject();
        o->Init(AST_KIND_BOMB);
        o->PlaceAwayFromShip(0.0f);
        o->SetVelocity(RandomUnitTimes(0.2f));
    }
    // The clock restarts even when no bomb was added, so a bomb destroyed between two checks is
    // not replaced until the interval ends.
    m_LastBombSpawn = m_Now;
}

void CAsteroidsWorld::SpawnPowerUps()
{
    // No power-up comes while rapid fire lasts. The clock runs on meanwhile, so one may be due as
    // soon as rapid fire ends.
    if (m_Score.m_bRapidFire || m_Variant.powerUpMode != 1 || m_Now - m_LastPowerUpSpawn <= 25.0)
        return;
    CAsteroidsObject* o = AllocObject();
    o->Init(AST_KIND_POWER_UP);
    o->PlaceAwayFromShip(0.0f);
    o->SetVelocity(RandomUnitTimes(2.0f));
    m_LastPowerUpSpawn = m_Now;
}

void CAsteroidsWorld::Heartbeat()
{
    if (m_LevelCleared != 0.0)
    {
        // Held at the present time during the wait, so the next beat comes a full interval after
        // it.
        m_LastHeartbeat = m_Now;
        return;
    }
    if (!ShipAlive() || m_Now - m_LastHeartbeat <= m_fHeartbeatInterval)
        return;
    m_LastHeartbeat = m_Now;
    // The beat quickens by 3 ms at a time; from 1 s it takes 267 beats to reach the floor of 0.2
    // s.
    DecreaseToFloor(&m_fHeartbeatInterval, 0.003f, 0.2f);
    if (HasLives())
        AstHost().PlayGameSound(m_bHeartbeatToggle ? AST_SND_GAME2 : AST_SND_GAME1, false);
    m_bHeartbeatToggle = !m_bHeartbeatToggle;
}

// Returns UC_UNDEFINED for a key it has used and 0 for one it leaves alone.
int CAsteroidsWorld::DeliverKeyEvent(const TKeyEvent& ev)
{
    if (ev.GetKey() == DIK_ESCAPE && ev.IsGoingDown())
    {
        m_pGame->SetMode(AST_MODE_SELECT);
        return UC_UNDEFINED;
    }
    if (ev.command != UC_MODEL_RESET_POSITION)
        return 0;
    // The order decides what the reset key means: skip the wait after a cleared level, start a new
    // game when no life is left, or otherwise restart the current level.
    if (m_LevelCleared != 0.0)
        NextLevel();   // the wait is skipped
    else if (m_Score.m_nLives <= 0)
        m_pGame->SetMode(AST_MODE_GAME);
    else
    {
        RemoveShrapnel();
        StartLevel();
    }
    return UC_UNDEFINED;
}

void CAsteroidsWorld::Leave()
{
    // May be null when the variant has no record; the log line then shows zeros.
    const TGameStats* g = Record();
    LOGMSG(LOGF_INFO, "ASTEROIDS", "Game %d left at score %d, level %d, lives %d; best score %d, level %d, started %u",
           m_Variant.variant, m_Score.m_nScore, m_Score.m_nLevel, m_Score.m_nLives, g ? (int)g->GetRegister(0) : 0,
           g ? (int)g->GetRegister(1) : 0, g ? (unsigned)g->started : 0u);
    AstHost().SaveProfile();
    StopGameSounds();
}

void CAsteroidsWorld::DebugDamageAll()
{
    if (!m_pPool)
        return;
    static const int kSet = AST_SET_ROCKS_ALIENS | (1 << 9) | (1 << 11) | (1 << 12);
    // Targets are marked before the first hit, because hits can change the pool during the loop
    // and an object that appears then should not be struck by the same key press.
    bool marked[POOL] = {};
    int smallRocks = 0, firstSmall = -1;
    for (int i = 1; i < POOL; ++i)
        if (m_pPool[i].m_nState == AST_ALIVE && m_pPool[i].InSet(kSet))
        {
            marked[i] = true;
            // The postfix increment makes the test true for the first small rock alone, while the
            // count still covers the rest.
            if (m_pPool[i].m_Kind.kind == AST_KIND_SMALL_ROCK && smallRocks++ == 0)
                firstSmall = i;
        }
    // One small rock is spared, so the level is not cleared by the debug key alone.
    if (smallRocks > 1)
        marked[firstSmall] = false;
    // The state is tested again, since an earlier hit may have removed a marked object.
    for (int i = 1; i < POOL; ++i)
        if (marked[i] && m_pPool[i].m_nState == AST_ALIVE)
        {
            // Takes half the kind's hit points but at least 1: 10 gives 5, and 1 would round down
            // to 0 without the minimum.
            const int n = m_pPool[i].m_Kind.hitPoints / 2;
            m_pPool[i].Hit(n < 1 ? 1 : n);
        }
}
