// AST_World.h - the arcade game's play: the object pool (CAsteroidsObject, 700 slots), the
// kinds, the variants, the score keeper and the rules of a game (CAsteroidsWorld).
//
// Every object moves in the play field, the plane at 500 m that the fixed camera sees; the
// field's size comes from the game object. Time is the frame clock's scaled time, so the
// game stands still with the simulation. No allocation happens during play: the pool is made
// at the first game and objects are only marked free.
#pragma once
#include <cstdint>

#include "asteroids/AST_Vector.h"
#include "core/MathUtil.h"

class CAsteroidsGame;
class CAsteroidsWorld;
struct TKeyEvent;

enum
{
    AST_KIND_NONE = 0,
    AST_KIND_SHIP = 1,
    AST_KIND_BIG_ROCK = 2,
    AST_KIND_MEDIUM_ROCK = 3,
    AST_KIND_SMALL_ROCK = 4,
    AST_KIND_HUGE_ROCK = 5,
    AST_KIND_BIG_ALIEN = 6,
    AST_KIND_SMALL_ALIEN = 7,
    AST_KIND_SHIP_SHOT = 8,
    AST_KIND_ALIEN_SHOT = 9,
    AST_KIND_SHRAPNEL = 10,
    AST_KIND_BOMB = 11,
    AST_KIND_POWER_UP = 12,
    AST_KIND_DEBRIS = 13,
    AST_KIND_HIT_FLASH = 14,
    AST_KIND_WRECK = 15,
};
// Rows of the kind table whose kind number differs from the row.
enum { AST_ROW_HIT_FLASH = 13, AST_ROW_DEBRIS = 14 };

// Kind sets: bit k for kind k.
enum
{
    AST_SET_SHIP = 2,
    AST_SET_ROCKS = 60,
    AST_SET_HUGE_AND_ALIENS = 224,
    AST_SET_ROCKS_ALIENS = 252,
    AST_SET_ROCKS_ALIENS_SHOTS = 764,
};

enum { AST_FREE = 0, AST_ALIVE = 2, AST_SHIP_DOWN = 3 };

struct TAsteroidsKind
{
    int32_t kind;
    int32_t shape;
    float scale;
    float radius;       // m
    int32_t hitPoints;
    int32_t score;
    float speed;        // m/s
};
extern const TAsteroidsKind g_AsteroidsKinds[16];

struct TAsteroidsVariant
{
    int32_t variant;
    int32_t startPlacement;   // 0, 1 centre; 2 a quarter below; 3 a quarter above
    float startHeading_deg;
    int32_t rockLayout;       // 0 classic, 1 huge rock and ring, 2 two huge rocks
    int32_t fireMode;         // 0..20
    int32_t bombMode;         // 0 none, 1 one every 25 s, 2 up to four every 5 s
    int32_t powerUpMode;      // 1 every 25 s
    int32_t oneHit;           // every object starts with 1 hit point
};
enum { AST_VARIANTS = 17 };
extern const TAsteroidsVariant g_AsteroidsVariants[AST_VARIANTS];

// Small vector routines other subsystems call too.
// Normalises in place; false (unchanged) for a zero vector.
bool Vec2Normalize(float* v);
bool Vec2Equals(const float* v, float a, float b);
// Subtracts the step; below the floor it sets the floor and returns true.
bool DecreaseToFloor(float* v, float step, float floor);

class CAsteroidsObject
{
public:
    CAsteroidsObject();

    void Init(int row);
    void InitKind(const TAsteroidsKind& kind);
    void Remove() { m_nState = AST_FREE; }
    bool IsAlive() const { return m_nState == AST_ALIVE; }
    bool InSet(int set) const { return (set >> m_Kind.kind) & 1; }

    bool Wrap();
    bool Overlaps(const TVec2& p, float r) const;
    bool OverlapsObject(int slot, int set) const;
    bool Damage(int n);
    bool Hit(int n);
    void Destroy();
    void Update();
    // Moves by a step; an object that crossed an edge is removed (true).
    bool MoveUntilEdge(float dt);
    // The first rock or alien it touches takes a hit and this object is destroyed.
    void HitFirstRockOrAlien();
    void SetVelocity(const TVec2& v)
    {
        m_PrevVel = m_Vel;
        m_Vel = v;
    }
    void SetRandomVelocity(float speed);
    void PlaceOnBorder();
    void PlaceAwayFrom(const TVec2& p, float clearance);
    void PlaceAwayFromShip(float clearance);
    void InitBigAlien();
    void InitSmallAlien();
    void InitDebris(const TVec2& p, const TVec2& v);
    void InitHitFlash(const TVec2& p);
    void InitWreck(const TVec2& p, const TVec2& v, float angle);
    void ExplodeShrapnel(float strength);
    void DestroyShip();
    void Draw(float pulse) const;
    void DrawHitPointsBar() const;
    void AnimateWreck(float dt);

    // ---- the ship (AST_Ship.cpp)
    void UpdateShip();
    void FollowModel();
    void UpdateShipFrameVelocity();
    void ShipCollide();
    void FireByManoeuvre(int mode);
    void FireShots(int n, int direction);
    void RespawnShip();

    TAsteroidsKind m_Kind{};
    CVectorShape m_Shape;
    int32_t m_nState = AST_FREE;
    TVec2 m_Pos;
    float m_fAngle = 0.0f;    // rad, 0 = nose towards +y, clockwise positive
    uint8_t m_Alpha = 255;
    TVec2 m_Vel;
    TVec2 m_PrevVel;
    float m_fLateral = 0.0f, m_fForward = 0.0f;   // the ship's velocity in its own frame
    int32_t m_nHitPoints = 1;
    float m_fRadius2 = 0.0f;
    uint8_t m_bFlash = 0;
    float m_fFlashTime = 0.0f;
    uint8_t m_bTimerA = 0;
    float m_fTimerA = 0.0f;
    uint8_t m_bTimerB = 0;
    float m_fTimerB = 0.0f;

    CAsteroidsWorld* m_pWorld = nullptr;   // the pool's owner
};

class CAsteroidsScore
{
public:
    void SetLevel(int level);
    void SetScore(int score);
    void AddScore(int points);
    void SetLives(int lives);
    void LoseLife() { SetLives(m_nLives - 1); }

    int32_t m_nLevel = 0;
    int32_t m_nLives = 0;
    int32_t m_nScore = 0;
    int32_t m_nNextExtraLife = 10000;
    uint8_t m_bAboveBest = 0;
    uint8_t m_bRapidFire = 0;
    CAsteroidsWorld* m_pWorld = nullptr;
};

// Direction codes of the ship's shots.
enum
{
    AST_DIR_FORWARD = 1,
    AST_DIR_RIGHT = 2,
    AST_DIR_LEFT = 4,
    AST_DIR_BACKWARD = 8,
    AST_DIR_NORTH = 16,
    AST_DIR_SOUTH = 32,
    AST_DIR_WEST = 64,
    AST_DIR_EAST = 128,
    AST_DIR_AIMED = 256,
    AST_DIR_OUTWARD = 512,
    AST_DIR_INWARD = 1024,
};

class CAsteroidsWorld
{
public:
    enum { POOL = 700 };

    CAsteroidsWorld();
    ~CAsteroidsWorld();
    CAsteroidsWorld(const CAsteroidsWorld&) = delete;
    CAsteroidsWorld& operator=(const CAsteroidsWorld&) = delete;

    void LoadVariant(int n);
    void StartGame();
    void StartLevel();
    void ResetLevel();
    void CheckLevelCleared();
    void Run();
    int DeliverKeyEvent(const TKeyEvent& ev);
    void Leave();
    void DebugDamageAll();

    // ---- the pool (AST_Objects.cpp)
    CAsteroidsObject* AllocObject();
    void CountObjects();
    bool IsAreaClear(const TVec2& p, int set) const;
    CAsteroidsObject* FindNearest(const TVec2& p, int set, float* pDist2) const;
    void ExplodeBombAt(const TVec2& p, float strength);
    void RemoveKinds(int set);
    void RemoveAliens() { RemoveKinds((1 << 6) | (1 << 7)); }
    void RemoveRocks() { RemoveKinds(AST_SET_ROCKS); }
    void RemoveAlienShots() { RemoveKinds(1 << 9); }
    void RemoveShipShots() { RemoveKinds(1 << 8); }
    void RemoveShrapnel() { RemoveKinds(1 << 10); }
    void PlayExplosionSound();
    void PlayLoopSound(int sound);
    void StopGameSounds();
    void DrawObjects() const;
    void RenderOverlay() const;

    // ---- the ship's helpers (AST_Ship.cpp)
    void PlaceModelAtStart();
    void CheckFlightMode();
    void FixCamera();
    void PushFromCentre();
    void DelayAlienFire();

    CAsteroidsObject* Ship() const { return m_pPool ? &m_pPool[m_nShipSlot] : nullptr; }
    bool ShipAlive() const { return Ship() && Ship()->m_nState == AST_ALIVE; }
    bool HasLives() const { return m_Score.m_nLives > 0; }
    float W() const;
    float H() const;
    double Now() const { return m_Now; }
    float Dt() const { return m_fDt; }
    // The variant's record (null without one).
    struct TGameStats* Record() const;
    void ShowMessage(const char* textKey, float seconds);

    TAsteroidsVariant m_Variant{};
    CAsteroidsScore m_Score;
    float m_fSmallAlienInterval = 10.0f;
    float m_fBigAlienInterval = 15.0f;
    double m_LastHeartbeat = 0.0;
    float m_fHeartbeatInterval = 1.0f;
    uint8_t m_bHeartbeatToggle = 0;
    double m_LastAlienSpawn = 0.0, m_LastBombSpawn = 0.0, m_LastPowerUpSpawn = 0.0;
    double m_LevelCleared = 0.0;   // 0: none pending
    int32_t m_nLostShots = 0;
    int32_t m_nRockOutline = 0;
    int32_t m_nPrevHugeRocks = 999;
    TVec2 m_LastHugeRockPos;
    CAsteroidsObject* m_pPool = nullptr;   // owned, POOL slots, made at the first game
    int32_t m_nShipSlot = 0;
    int32_t m_nFree = POOL;
    int32_t m_anKind[16] = {};
    int32_t m_nRocks = 0, m_nAliens = 0, m_nEffects = 0, m_nShots = 0;
    int32_t m_nFlightMode = -1;

    CAsteroidsGame* m_pGame = nullptr;     // the owner
    int m_nRecord = -1;                    // index of the current variant's record, -1 none
    double m_Now = 0.0;                    // scaled time of this frame (s)
    float m_fDt = 0.0f;                    // scaled step of this frame (s)

private:
    void LayoutRocks();
    void LayoutClassic();
    void LayoutHugeAndRing();
    void LayoutTwoHuge();
    void SpawnAliens();
    void SpawnBombs();
    void SpawnPowerUps();
    void Heartbeat();
    void NextLevel();
};

// The variant's record index (-1 none); with `create` it is made when missing, and it becomes
// the world's current record.
int AsteroidsFindStats(CAsteroidsWorld& world, int variant, bool create);
// Looks a variant's record up without making it (-1 none).
int AsteroidsLookupStats(int variant);
// The started count of the variant's record, 0 without one.
unsigned AsteroidsGetStartedCount(int variant);
