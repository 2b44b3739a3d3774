// LES_LessonWorld.h - CLessonWorld (g_pLessonWorld): everything a lesson asks of the world
// around it - the fly screen, the scenario, the model, the cameras, the message board, the
// sounds, the sticks and the pilot's records - behind one gate.
//
// The program installs the fly screen's implementation (LES_LessonWorldFly.cpp); tests put a
// fake in its place, so the lesson state machine runs without a window. Every operation of the
// base class does nothing (or answers "nothing there"), which is what a lesson sees while no
// fly screen exists.
#pragma once

#include "core/MathUtil.h"

class CPropertySet_LessonCommon;
class CWaypointPath;

// Colours of lesson messages.
enum
{
    LMSG_INSTRUCTION = 0,   // (115, 217, 255)
    LMSG_NOTICE = 1,        // (128, 255, 255)
    LMSG_HINT = 2,          // (0, 175, 240)
    LMSG_SUCCESS = 3,       // (0, 255, 200)
    LMSG_FAILURE = 4,       // (255, 80, 120)
    LMSG_PEOPLE = 5,        // (255, 128, 50)
};
TColorRGBA8 LessonMessageColour(int kind);

// Built-in sounds a lesson plays.
enum
{
    LSND_FAIL = 0,   // "Crash1.wav"
    LSND_DING = 1,   // "Ding1.wav"
    LSND_TOUCH = 2,  // "Touch2.wav"
};

class CLessonWorld
{
public:
    virtual ~CLessonWorld() = default;

    // ---- scene set-up
    // Loads the scenario and the model by name unless they are the loaded ones ("" keeps).
    virtual void LoadScene(const char* scenario, const char* model) { (void)scenario; (void)model; }
    // The model at its start (a row of the scenario or the set's position), cameras at the pilot,
    // start velocities, windsock.
    virtual void PlaceModel(const CPropertySet_LessonCommon& c) { (void)c; }
    virtual void ApplyWind(const CPropertySet_LessonCommon& c) { (void)c; }
    // The scenario's thermal column rests until the lesson's clean-up: for a lesson that must fly
    // in still air (on the Island the thermal's lift reaches the south of the lesson field).
    virtual void HoldThermal() {}
    // Pilot position, both cameras, scene visibility, the model's trim, payload, repair, arming,
    // fuel, enhancement and receiver settings, the board's shadow.
    virtual void SetupScene(const CPropertySet_LessonCommon& c, bool chained) { (void)c; (void)chained; }
    // After a run: trim cleared, camera path stopped and the camera back at the pilot, receiver
    // and panel settings back to free flight.
    virtual void CleanUpScene() {}
    // 1 off, 2 feedback only, 3 full (the fly screen's panel modes).
    virtual void SetInstrumentPanelMode(int mode) { (void)mode; }
    // The feedback instrument's place (window pixels) while the panel shows it alone; (0, 0) gives
    // it back to the panel's layout.
    virtual void SetInstrumentPanelOffset(int a, int b) { (void)a; (void)b; }
    // Where the panel's layout puts the feedback instrument shown alone; false without a panel.
    virtual bool GetFeedbackInstrumentHome(int* pX, int* pY) { (void)pX; (void)pY; return false; }
    virtual void ClearFreeze() {}
    virtual void SetLessonPause(bool pause) { (void)pause; }
    virtual void SetTimeScale(float scale) { (void)scale; }
    // Method 0: the time scale almost 0 and the model's sounds paused; 1: the lesson pause.
    virtual void FreezeModel(int method, bool on) { (void)method; (void)on; }
    // The manual-zoom camera's aim between the model (0) and its ground shadow (1); immediate
    // moves it there at once, otherwise it glides.
    virtual void SetMainCameraShadowLerp(float value, bool immediate) { (void)value; (void)immediate; }
    // The manual-zoom camera's zoom, 0..1 of its range.
    virtual void SetMainCameraZoomNorm(float norm) { (void)norm; }
    virtual void GetDisplaySize(int* pWidth, int* pHeight) { *pWidth = 1024; *pHeight = 768; }

    // ---- the intro camera path
    virtual void StartCameraPath(CWaypointPath* pPath, float duration_s) { (void)pPath; (void)duration_s; }
    virtual bool IsCameraPathPlaying() { return false; }
    // The main camera's eye (false without a camera) and the camera moved to a new eye; lessons
    // whose view travels beside the model move it each frame.
    virtual bool GetMainCameraEye(TVec3* pEye) { (void)pEye; return false; }
    virtual void SetMainCameraPos(const TVec3& eye) { (void)eye; }
    virtual void MainCameraLookAt(const TVec3& target) { (void)target; }
    // The main camera's orientation; false without a camera.
    virtual bool GetMainCameraOrientation(CMatrix3* pOrientation) { (void)pOrientation; return false; }
    // The main camera's horizontal field of view in degrees; false without a camera.
    virtual bool GetMainCameraHFov(float* pDeg) { (void)pDeg; return false; }
    // The point's place in the main flight view in window pixels (y from the top); false without
    // a view or when the point lies behind the camera.
    virtual bool ProjectToMainView(const TVec3& point, float* pX, float* pY)
    {
        (void)point; (void)pX; (void)pY;
        return false;
    }
    // The rectangle (view pixels: left, top, width, height) of the instrument panel's first
    // instrument when that is the feedback instrument; false otherwise.
    virtual bool GetFeedbackInstrumentRect(int* pRect) { pRect[0] = pRect[1] = pRect[2] = pRect[3] = 0; return false; }

    // ---- the model
    // The session's accumulated damage.
    virtual float GetSessionDamage() { return 0.0f; }
    virtual int GetSessionDamageCount() { return 0; }
    // True when the model has a first engine and it is not running.
    virtual bool IsFirstEngineStopped() { return false; }
    virtual void ArmByLesson() {}
    // Stops the engines as a failure would (the forced landings).
    virtual void DisarmByLesson() {}
    virtual void SetEngineStartStopDisabled(bool disabled) { (void)disabled; }
    // The throttle held at value 0..1 on the radio's key stage.
    virtual void HoldThrottle(float value01) { (void)value01; }
    // The serial of the loaded model, -1 without one.
    virtual int GetModelSerial() { return -1; }

    // ---- the sticks: function n (1 aileron, 2 elevator, 3 throttle, 4 rudder) -1..1; false
    // without a function-control map.
    virtual bool ReadFunction(int n, float* pValue) { *pValue = 0.0f; (void)n; return false; }

    // ---- the message board
    virtual void ShowMessage(const char* text, int kind, float seconds) { (void)text; (void)kind; (void)seconds; }
    // Posts and holds a message until released; handle -1 posts, otherwise the text is updated.
    virtual void HoldMessage(int& handle, const char* text, int kind) { (void)text; (void)kind; handle = 0; }
    virtual void ReleaseMessage(int& handle) { handle = -1; }
    // Released without its fade.
    virtual void ReleaseMessageNow(int& handle) { ReleaseMessage(handle); }
    virtual void DropTimedMessages() {}
    virtual void SetBoardShadowOff(bool off) { (void)off; }
    virtual void PlaySound(int sound) { (void)sound; }

    // ---- records and the screens around the lesson
    virtual void AddLessonResult(int slot, int level, int modelSerial, int code)
    {
        (void)slot; (void)level; (void)modelSerial; (void)code;
    }
    virtual void SaveProfile() {}
    // The fly screen's end-of-lesson choices: 0 repeat, 1 restart without intro, 2 next lesson,
    // 3 lesson selection, 4 free flight.
    virtual void OnEndChoice(int choice) { (void)choice; }
    // The programme has just been completed: the selection screen plays its ceremony.
    virtual void OnProgrammeCompleted() {}
    // Chained: end this lesson and start the suggested next one with its intro.
    virtual void StartSuggestedLesson() {}
};

// Never null: the base class's silent world until the program installs its own.
extern CLessonWorld* g_pLessonWorld;
// Installs a world (null: the silent one); the caller keeps it alive.
void SetLessonWorld(CLessonWorld* pWorld);
