// A recording stand-in for everything the arcade game asks of the program: the test sets the
// clock, the model and the fly screen's state, and reads back the calls, sounds and lines.
#pragma once
#include <string>
#include <vector>

#include "asteroids/AST_Game.h"
#include "asteroids/AST_Host.h"
#include "fly/FLY_Modes.h"
#include "core/Random.h"
#include "input/J2_KeyEvent.h"
#include "records/USR_Profile.h"

class CFakeAstHost : public CAsteroidsHost
{
public:
    // ---- what the test sets
    double now = 100.0;
    float step = 1.0f / 60.0f;
    float realStep = 1.0f / 60.0f;
    bool paused = false, singleStep = false, qualifies = true, hasModel = true, introSound = true;
    bool modelChoiceShown = false;
    TAstModelState model{0.0f, 0.0f, 500.0f, 0.0f, 0.0f, 0.0f};
    int flightMode = 0, flightModeId = 11;
    float timeScale = 1.0f;
    int panelMode = 3;
    int vw = 1280, vh = 720;
    float fieldW = 36.0f, fieldH = 20.0f;

    // ---- what the test reads
    std::vector<std::string> calls;
    std::vector<std::pair<int, bool>> played;   // sound, loop
    std::vector<std::pair<int, bool>> pausedSounds;
    std::vector<std::pair<TVec3, TVec3>> lines;
    int points = 0, saves = 0, dings = 0;
    std::vector<TGameStats> records;
    float altitudeInput = 0.0f;

    void Call(const std::string& s) { calls.push_back(s); }
    bool Called(const std::string& s) const
    {
        for (const std::string& c : calls)
            if (c == s)
                return true;
        return false;
    }

    double Now() override { return now; }
    float Step() override { return step; }
    float RealStep() override { return realStep; }
    float GetTimeScale() override { return timeScale; }
    void SetTimeScale(float s) override { timeScale = s; Call("SetTimeScale"); }
    bool IsPaused() override { return paused; }
    bool IsSingleStep() override { return singleStep; }
    void SetPause(bool p) override { paused = p; }
    int GetInstrumentPanelMode() override { return panelMode; }
    void SetInstrumentPanelMode(int m) override { panelMode = m; Call("Panel" + std::to_string(m)); }
    void ReleaseGraphics() override { Call("ReleaseGraphics"); }
    void SetMenusAutoHide(bool on) override { Call(on ? "MenusHide" : "MenusShow"); }
    void SetViewConfig(int c) override { Call("ViewConfig" + std::to_string(c)); }
    void HideCloseUpAndMap() override { Call("HideCloseUpAndMap"); }
    void SetMainClearBlack(bool b) override { Call(b ? "ClearBlack" : "ClearNormal"); }
    void ShowGameModelChoice() override { Call("ShowModelChoice"); modelChoiceShown = true; }
    bool IsModelChoiceShown() override { return modelChoiceShown; }
    void HideScenery(bool h) override { Call(h ? "HideScenery" : "ShowScenery"); }
    void HideModel(bool h) override { Call(h ? "HideModel" : "ShowModel"); }
    void SuspendPersons(bool s) override { Call(s ? "SuspendPersons" : "ResumePersons"); }
    void SetBirds(bool on) override { Call(on ? "BirdsRestored" : "BirdsOff"); }
    void SetWindPreset(int p) override { Call("Wind" + std::to_string(p)); }
    void ResetCameras() override { Call("ResetCameras"); }
    bool HasModel() override { return hasModel; }
    bool ModelQualifies() override { return qualifies; }
    bool GetModelState(TAstModelState* s) override
    {
        if (!hasModel)
            return false;
        *s = model;
        return true;
    }
    void MoveModelTo(float x, float y, float z) override
    {
        model.x = x, model.y = y, model.z = z;
        Call("MoveModelTo");
    }
    void PlaceModel(const TVec3* p, float heading, bool stop) override
    {
        if (p)
            model.x = p->x, model.y = p->y, model.z = p->z;
        model.heading = heading * DEG_TO_RAD;
        if (stop)
            model.vx = model.vy = 0.0f;
    }
    void SetAltitudeInput(float v) override { altitudeInput = v; }
    int GetFlightMode() override { return flightMode; }
    int GetFlightModeId(int) override { return flightModeId; }
    const char* GetFlightModeText() override { return flightModeId == 11 ? "ATT" : "MAN"; }
    void PrepareModelForIntro() override { Call("PrepareModelForIntro"); }
    void PrepareModelForGame() override { Call("PrepareModelForGame"); }
    void RestoreModel() override { Call("RestoreModel"); }
    void LoadGameSounds() override { Call("LoadGameSounds"); }
    void StopAllSounds() override { Call("StopAllSounds"); }
    void PlayGameSound(int s, bool loop) override { played.push_back({s, loop}); }
    void PauseGameSound(int s, bool p) override { pausedSounds.push_back({s, p}); }
    void PlayDing() override { ++dings; }
    bool IsIntroSoundEnabled() override { return introSound; }
    bool StartIntroMusic() override { Call("IntroMusic"); return true; }
    bool IsIntroMusicPlaying() override { return true; }
    void FadeOutIntroMusic(float s) override { Call("FadeIntro" + std::to_string((int)s)); }
    int FindGameStats(int variant, bool create) override
    {
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].key.level == variant)
                return (int)i;
        if (!create)
            return -1;
        TGameStats g{};
        g.key.Set(TGameStatsKey::KIND_ASTEROIDS, variant, 0, 0, 0);
        records.push_back(g);
        return (int)records.size() - 1;
    }
    TGameStats* GetGameStats(int i) override
    {
        return i >= 0 && i < (int)records.size() ? &records[i] : nullptr;
    }
    void SaveProfile() override { ++saves; Call("SaveProfile"); }
    bool ProjectWindowCorners(TVec3* lo, TVec3* hi) override
    {
        *lo = TVec3{-fieldW / 2, fieldH / 2, 500.0f};
        *hi = TVec3{fieldW / 2, -fieldH / 2, 500.0f};
        return true;
    }
    void GetViewportSize(int* w, int* h) override { *w = vw, *h = vh; }
    void DrawLine(const TVec3& a, const TVec3& b, uint8_t) override { lines.push_back({a, b}); }
    void DrawPoint(const TVec3&, uint8_t) override { ++points; }
};

// A game object with the fake installed, the field laid out and the generator seeded.
struct AstRig
{
    CFakeAstHost host;
    CAsteroidsGame* game = nullptr;

    explicit AstRig(uint32_t seed = 7)
    {
        RandomSeed(seed);
        SetAsteroidsHost(&host);
        game = new CAsteroidsGame;
        game->UpdateLayout();
    }
    ~AstRig()
    {
        delete game;
        SetAsteroidsHost(nullptr);
        FLY_SetAsteroidsActive(false);
    }
    CAsteroidsWorld& World() { return game->m_World; }
    // A game of the variant with the ship in play at the centre and no rocks.
    void StartPlaying(int variant)
    {
        World().LoadVariant(variant);
        game->SetMode(AST_MODE_GAME);
        World().RemoveRocks();
        CAsteroidsObject* ship = World().Ship();
        ship->m_nState = AST_ALIVE;
        World().m_Score.SetLives(3);
        World().CountObjects();
    }
    // Frames of play: the clock moves on by each step.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            host.now += host.step;
            game->Run();
        }
    }
    CAsteroidsObject* Add(int row, float x, float y, float vx = 0.0f, float vy = 0.0f)
    {
        CAsteroidsObject* o = World().AllocObject();
        o->Init(row);
        o->m_Pos = TVec2{x, y};
        o->SetVelocity(TVec2{vx, vy});
        World().CountObjects();
        return o;
    }
    int Count(int kind)
    {
        World().CountObjects();
        return World().m_anKind[kind];
    }
};
