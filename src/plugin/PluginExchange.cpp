// PluginExchange.cpp - the per-frame exchange with the loaded plug-in (CPluginLoaderDLL::Run)
// and the drawing of what it returned: the overlay, debug lines and labels.
//
// A frame: the records are zeroed and stamped, the "no change" presets written, the flight
// state filled in, the plug-in's Run called, and what it returned applied in this order: debug
// text, menu word, channel overrides, state overrides in mask-bit order, crash inhibit, pause,
// window size and place, sleep while inactive, fixed frame time, message.
//
// What one process survives is guarded here: fields beyond the record size the plug-in
// reported keep their presets (also the mask bits of such fields), a non-finite value skips
// its override, channels are clamped to -1..+1, the overlay extent to the buffer, window
// requests to the primary screen, texts are copied up to 4 KB, an exception ends the plug-in
// and so do three Runs in a row of a second or more.
#include "plugin/PluginLoaderDLL.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "core/Config.h"
#include "core/ConfigSet.h"
#include "core/FrameClock.h"
#include "core/Log.h"
#include "core/MathUtil.h"
#include "core/MessageBoard.h"
#include "core/Stopwatch.h"
#include "core/TimeStatistic.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Draw3D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Image.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "graphics/GR_Texture.h"
#include "graphics/GR_ViewPort.h"
#include "graphics/Win_Window.h"
#include "parts/T_Battery.h"
#include "parts/T_EngineCommon.h"
#include "parts/T_FuelTank.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Radio.h"
#include "parts/T_Receiver.h"
#include "plugin/PluginFlyHooks.h"
#include "scenario/SCN_NavWaypoints.h"
#include "scenario/SCN_Scenario.h"
#include "scenario/Wind.h"
#include "ui/U_ControlItem.h"

// Carries one frame's data to the plug-in and back through two records, m_DataFrom and m_DataTo.
// Run resets both, fills the first from the simulation, calls the plug-in, trims what it returned
// to the size it knows, and applies the rest. m_DataTo then keeps its contents until the next Run,
// and the overlay, line and label drawing reads it from there. Its primitive and label pointers
// are not copied, so the plug-in's memory behind them must stay valid until the drawing is done.
static_assert(sizeof(TPluginDebugPrimitive) == sizeof(TGRPrimitive3D), "debug primitives share their layout");
static_assert(sizeof(TPluginDebugLabel) == sizeof(TGRLabel3D), "debug labels share their layout");
// Equal sizes would not notice reordered fields, so the start of the position is pinned as well.
// DrawDebugLines and DrawLabels cast the plug-in's arrays on the strength of these checks.
static_assert(offsetof(TPluginDebugLabel, x) == offsetof(TGRLabel3D, pos), "debug labels share their layout");

namespace
{
const char kCat[] = "PLUGIN";
// The record's start angles and attitude override are in radians, while the scenario's start
// orientation and SetAttitudeDeg use degrees.
const float kDegToRad = 0.01745329238474369f;
const float kRadToDeg = 57.2957763671875f;

// By value: the fields lie in a packed record, where a pointer to one may not be aligned.
bool Finite(std::initializer_list<float> values)
{
    // One bad component rejects the whole group: {1, NaN, 3} gives false, so a vector is never
    // applied in part.
    for (float v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Where the fields of each mask bit end in TDataToKorvaneRC: a bit counts only when the
// plug-in's record reaches that far.
struct TMaskField
{
    uint32_t bit;
    // Offset just past the last byte of the last field the bit needs.
    size_t end;
};
// The + 4 is one float and the + 16 the four engine speeds. A new override bit needs a row here,
// or it would survive the trimming with its fields reset to zero.
const TMaskField kMaskFields[] = {
    {PLUGIN_OVR_POSITION, offsetof(TDataToKorvaneRC, fNewPosZ) + 4},
    {PLUGIN_OVR_VELOCITY, offsetof(TDataToKorvaneRC, fNewVelZ) + 4},
    {PLUGIN_OVR_ANGULAR_VELOCITY, offsetof(TDataToKorvaneRC, fNewAngVelZ) + 4},
    {PLUGIN_OVR_ATTITUDE, offsetof(TDataToKorvaneRC, fNewRoll) + 4},
    {PLUGIN_OVR_WIND, offsetof(TDataToKorvaneRC, fNewWindZ) + 4},
    {PLUGIN_OVR_ENGINE_RPM, offsetof(TDataToKorvaneRC, afNewEngineRPM) + 16},
    {PLUGIN_OVR_BATTERY_VOLTAGE, offsetof(TDataToKorvaneRC, fNewBatteryVoltage) + 4},
    {PLUGIN_OVR_BATTERY_CURRENT, offsetof(TDataToKorvaneRC, fNewBatteryCurrent) + 4},
    {PLUGIN_OVR_BATTERY_CHARGE, offsetof(TDataToKorvaneRC, fNewBatteryCharge) + 4},
    {PLUGIN_OVR_FUEL, offsetof(TDataToKorvaneRC, fNewFuelConsumed) + 4},
};

// Writes only the fields that need a preset and leaves the others alone, so the caller must have
// zeroed the record first.
void PresetDataTo(TDataToKorvaneRC& to)
{
    // Zero would pass the test in ApplyDataTo and be stored as a fixed frame time, hence -1.
    to.fFixedFrameTime = -1.0f;
    to.nWindowPosX = to.nWindowPosY = to.nWindowWidth = to.nWindowHeight = -1;
    // ApplyDataTo takes -1 and everything above it as a setting, so "no change" has to be -2.
    to.nSleepWhenNotActive = -2;
    to.pDebugPrimitives = nullptr;
    to.nDebugPrimitives = 0;
}
}  // namespace

// Null gives an empty string. The length is measured with a limit, so a text without a terminator
// is read no further than MAX_TEXT bytes and cut there.
void CopyPluginText(const char* text, CStr* pOut)
{
    pOut->Empty();
    if (text)
        pOut->AppendN(text, (int)strnlen(text, CPluginLoaderDLL::MAX_TEXT));
}

// False tells the caller to unload the plug-in; both ways to it clear the records first and apply
// nothing from this call.
bool CPluginLoaderDLL::Run()
{
    // A plug-in without a Run function is not a failure, and false here would get it unloaded.
    if (!m_pfnKorvaneRC_Plugin_Run)
        return true;
    StampRecords();
    // UpdateOverlayTexture sets this to 3, so without further drawing it goes 2, 1, 0 over the
    // next three Runs.
    if (m_nOsdShownFrames > 0)
        --m_nOsdShownFrames;
    // Must follow StampRecords, whose zeroing would wipe the presets, and precede the call, so
    // that a field the plug-in leaves alone means "no change".
    PresetDataTo(m_DataTo);
    FillDataFrom();

    CStopwatch call;
    // Started after FillDataFrom, so only the plug-in's own time counts as slow.
    call.Restart();
    TimeStat_Start("Plugin");
    // Only noted in the handler, so that TimeStat_Stop is reached on both paths and pairs with its
    // start.
    bool threw = false;
    try
    {
        m_pfnKorvaneRC_Plugin_Run(&m_DataFrom, &m_DataTo);
    }
    catch (...)
    {
        threw = true;
    }
    TimeStat_Stop("Plugin");
    const double took_s = call.GetElapsed();
    if (threw)
    {
        LOGMSG(LOGF_ERROR, kCat, "%s: KorvaneRC_Plugin_Run ended with an exception", m_strFolder.Get());
        // Drops the pointers the plug-in may have left in m_DataTo; the drawing code would
        // otherwise follow them after the unload.
        StampRecords();
        return false;
    }
    // Runs of 1.5, 1.2, 0.3 and 1.1 s leave the count at 1, since the quick one resets it; 1.5,
    // 1.2 and 1.1 s bring it to 3 and end the plug-in. The first two slow results are still
    // applied.
    if (took_s >= kSlowRun_s)
    {
        ++m_nSlowRuns;
        LOGMSG(LOGF_WARN, kCat, "%s: KorvaneRC_Plugin_Run took %.2f s (%d in a row)", m_strFolder.Get(), took_s,
               m_nSlowRuns);
        if (m_nSlowRuns >= SLOW_RUNS_TO_UNLOAD)
        {
            StampRecords();
            return false;
        }
    }
    else
        m_nSlowRuns = 0;
    ClearBeyondReportedSize();
    ApplyDataTo();
    return true;
}

// A plug-in built for a shorter record gets a pointer to the full one, so whatever stands past its
// reported size is replaced with presets. With 100 of 140 bytes reported, bytes 100 to 139 are
// overwritten.
void CPluginLoaderDLL::ClearBeyondReportedSize()
{
    // A plug-in that reports a larger record than ours counts as knowing all of it, and nothing is
    // replaced.
    const size_t known = std::min<size_t>(m_nReportedSize[1], sizeof m_DataTo);
    if (known >= sizeof m_DataTo)
        return;
    TDataToKorvaneRC preset;
    std::memset(&preset, 0, sizeof preset);
    preset.nStructSize = PLUGIN_SIZE_TO;
    PresetDataTo(preset);
    std::memcpy(reinterpret_cast<uint8_t*>(&m_DataTo) + known, reinterpret_cast<const uint8_t*>(&preset) + known,
                sizeof m_DataTo - known);
    // Needed besides the copy: a mask in the kept part could still name fields that were just
    // zeroed, and a position bit would then move the model to 0, 0, 0.
    for (const TMaskField& f : kMaskFields)
        if (f.end > known)
            m_DataTo.nOverrideMask &= ~f.bit;
}

// Fields whose source is absent (model, scenario, radio, battery) mostly keep the zeros from
// StampRecords. The model's position must be filled before the scenario part, which converts it to
// latitude and longitude.
void CPluginLoaderDLL::FillDataFrom()
{
    TDataFromKorvaneRC& d = m_DataFrom;
    d.fIntegrationTimeStep = GetFrameTime();
    CEngineDynamic* model = g_pEngineDynamic;
    if (model && model->GetRigidBody())
    {
        CRigidBody& body = *model->GetRigidBody();
        const TVec3 pos = body.m_CGPosition, vel = body.m_Velocity, rot = body.m_AngularVelocity,
                    acc = body.m_Acceleration;
        d.fPosX = pos.x, d.fPosY = pos.y, d.fPosZ = pos.z;
        d.fVelX = vel.x, d.fVelY = vel.y, d.fVelZ = vel.z;
        d.fAngVelX = rot.x, d.fAngVelY = rot.y, d.fAngVelZ = rot.z;
        d.fAccelX = acc.x, d.fAccelY = acc.y, d.fAccelZ = acc.z;
        // The body frame's components: the transpose of the body-to-world rotation. The matrix
        // goes out row by row in the form where a body vector times it gives the world vector.
        const CMatrix3& inverse = body.GetInverse();
        const TVec3 vb = inverse.Transform(vel), rb = inverse.Transform(rot), ab = inverse.Transform(acc);
        d.fVelBodyX = vb.x, d.fVelBodyY = vb.y, d.fVelBodyZ = vb.z;
        d.fAngVelBodyX = rb.x, d.fAngVelBodyY = rb.y, d.fAngVelBodyZ = rb.z;
        d.fAccelBodyX = ab.x, d.fAccelBodyY = ab.y, d.fAccelBodyZ = ab.z;
        std::memcpy(d.afAttitudeMatrix, body.m_Orientation.m, sizeof d.afAttitudeMatrix);
        d.fHeightAboveTerrain = model->m_fHeightAboveTerrain;
        d.fHeading = body.m_Attitude.x, d.fPitch = body.m_Attitude.y, d.fRoll = body.m_Attitude.z;
    }
    if (const CScenario* scn = g_pScenario)
    {
        d.dLatitudePerMetre = scn->GetDegPerMetreNorth();
        d.dLongitudePerMetre = scn->GetDegPerMetreEast();
        d.dOriginLatitude = scn->GetLatitudeOrigin();
        d.dOriginLongitude = scn->GetLongitudeOrigin();
        // The record is packed: its fields take the values, not the writes through a pointer.
        double lat = 0.0, lon = 0.0;
        scn->LocalToLatLong(&lat, &lon, d.fPosX, d.fPosY);
        d.dLatitude = lat;
        d.dLongitude = lon;
        // The model's own reset offset is added to the scenario's start, angles still in degrees:
        // a heading of 90 plus 5 becomes 95, sent as about 1.658 rad.
        TVec3 start = scn->GetModelStartPosition(), hpr = scn->GetModelStartOrientation();
        if (model && model->m_pModelInfoSet)
        {
            const float* p = model->m_pModelInfoSet->GetVec3(CPropertySet_ModelInfo::ROW_RESET_POS_POS);
            const float* h = model->m_pModelInfoSet->GetVec3(CPropertySet_ModelInfo::ROW_RESET_POS_HPR);
            start = start + TVec3{p[0], p[1], p[2]};
            hpr = hpr + TVec3{h[0], h[1], h[2]};
        }
        d.fStartPosX = start.x, d.fStartPosY = start.y, d.fStartPosZ = start.z;
        d.fStartHeading = hpr.x * kDegToRad, d.fStartPitch = hpr.y * kDegToRad, d.fStartRoll = hpr.z * kDegToRad;
        if (const CNavWaypoints* nav = scn->GetNavWaypoints())
            for (int k = 0; k < PLUGIN_WAYPOINTS; ++k)
            {
                TPluginWaypoint& w = d.aWaypoints[k];
                w.fPosX = nav->position[k].x;
                w.fPosY = nav->position[k].y;
                double lat = 0.0, lon = 0.0;
                scn->LocalToLatLong(&lat, &lon, w.fPosX, w.fPosY);
                w.fLatitude = (float)lat;
                w.fLongitude = (float)lon;
                // Only the pointer goes out; the text stays in the waypoints' own storage.
                w.szDescription = nav->GetDescription(k);
            }
    }
    if (model && model->m_pRadio)
    {
        for (int i = 0; i < PLUGIN_CHANNELS; ++i)
        {
            d.afChannelRaw[i] = model->m_pRadio->GetStage(RST_RECORD_REPLAY, i);
            d.afChannelMixed[i] = model->m_pRadio->GetStage(RST_MIXES_CURVES, i);
        }
        d.szFlightMode = model->m_pRadio->GetCurrentFlightModeText();
    }
    // The word ApplyDataTo kept comes back here, so a plug-in can return it unchanged to leave its
    // menu as it is.
    d.nMenuItemState = m_nMenuItemState;
    if (model)
    {
        // The record has room for four engines; slots past the model's power plants stay 0.
        for (int k = 0; k < 4 && k < model->m_nPowerPlants; ++k)
            d.afEngineRPM[k] = model->m_apPowerPlants[k] ? model->m_apPowerPlants[k]->GetRPM() : 0.0f;
        d.nBatteryCells = 1;
        if (CPartBattery* battery = static_cast<CPartBattery*>(model->m_pBattery))
        {
            const float capacity = battery->m_Set.GetFloat(CPropertySet_Battery::ROW_CAPACITY);
            d.fBatteryVoltage = battery->GetVoltage();
            d.fBatteryCurrent = battery->GetCurrent();
            // The battery reports a fraction left, the record wants the charge used: 2200 at 0.75
            // gives 2200 - 1650 = 550.
            d.fBatteryConsumedCharge = capacity - battery->GetChargeNorm() * capacity;
            d.fBatteryCapacity = capacity;
            d.nBatteryCells = (uint8_t)(battery->m_Set.GetInt(CPropertySet_Battery::ROW_NUM_CELLS) & 0xff);
        }
        // A tank on a model without a piston or jet engine is not reported.
        if ((model->m_pEngine || model->m_pJetEngine) && model->m_pFuelTank)
        {
            const CPartFuelTank* tank = static_cast<const CPartFuelTank*>(model->m_pFuelTank);
            d.fFuelConsumed = tank->GetCapacity() - tank->GetLevel();
            d.fFuelCapacity = tank->GetCapacity();
        }
        if (model->m_pModelInfo && model->m_pModelInfo->GetArmStateCommon() == ARMST_COMMON_ARMED_RUNNING)
            d.nModelFlags |= 1;
        // The signal strength times 100, cut towards zero.
        d.nRSSIPercent = (uint8_t)std::clamp((int)(model->GetRSSI() * 100.0f), 0, 100);
    }
    else
        d.nBatteryCells = 1, d.nRSSIPercent = 100;
    const TVec3 wind = g_pWind ? g_pWind->GetLastWind() : TVec3{};
    d.fWindVelX = wind.x, d.fWindVelY = wind.y, d.fWindVelZ = wind.z;
    // The primary screen, asked once the program's window exists (0 without one).
    if (WIN_IsWindowCreated())
    {
        // Clamped to fit the 16-bit fields. ApplyDataTo uses the same two values as limits for
        // window requests and takes 0 as "unknown, no limit".
        d.nScreenWidth = (uint16_t)std::clamp(WIN_GetScreenWidth(), 0, 65535);
        d.nScreenHeight = (uint16_t)std::clamp(WIN_GetScreenHeight(), 0, 65535);
    }
    // The receiver's satellite count: 7 and more is a fix.
    d.nSignalLossLevel = 0;
    if (model && model->m_pReceiver)
        d.nSignalLossLevel = (uint8_t)std::clamp(model->m_pReceiver->GetGpsSatelliteCount(), 0, 14);
    d.pOsdBuffer = m_pOsdImage ? m_pOsdImage->GetData() : nullptr;
    d.nOsdBufferSize = (uint32_t)m_nOsdBufferSize;
    d.nOnboardCamera = (uint8_t)GetPluginOnboardCamera();
    // Measured from one fill to the next, so it includes the previous Run's own duration and the
    // rest of the frame. The same value is added to the configuration's plug-in time.
    const double since = m_swSinceLastRun.GetElapsed();
    d.fTimeSinceLastRun = (float)since;
    m_swSinceLastRun.Restart();
    if (g_pConfigPropertySet)
        g_pConfigPropertySet->AddPluginTime((float)since);
    d.nReserved = 0;
}

// Takes the record by non-const reference, because the overlay extent is corrected in place for
// the later drawing.
void CPluginLoaderDLL::ApplyDataTo()
{
    TDataToKorvaneRC& t = m_DataTo;
    CopyPluginText(t.szDebugInfo, &m_strDebugInfo);
    // This word has no "no change" preset: a plug-in that does not write it returns 0 and clears
    // its menu state.
    m_nMenuItemState = t.nMenuItemState & m_nMenuKeepMask;

    CEngineDynamic* model = g_pEngineDynamic;
    if (model && model->m_pRadio)
        for (int i = 0; i < PLUGIN_CHANNELS; ++i)
        {
            // Copied out of the packed record before use: std::clamp takes its value by reference.
            const float tx = t.afOverrideTx[i], rx = t.afOverrideRx[i];
            // Array element 0 goes to input number 1. The finite test must come first, because
            // std::clamp lets NaN through; a value of 1.7 is applied as 1.0.
            if (t.abOverrideTx[i] && std::isfinite(tx))
                model->m_pRadio->SetStageInput(RST_PLUGIN_TX_INPUT, i + 1, std::clamp(tx, -1.0f, 1.0f));
            if (t.abOverrideRx[i] && std::isfinite(rx))
                model->m_pRadio->SetStageInput(RST_PLUGIN_RX, i + 1, std::clamp(rx, -1.0f, 1.0f));
        }

    const uint32_t mask = t.nOverrideMask;
    CRigidBody* body = model ? model->GetRigidBody() : nullptr;
    if (body)
    {
        if ((mask & PLUGIN_OVR_POSITION) && Finite({t.fNewPosX, t.fNewPosY, t.fNewPosZ}))
        {
            // The centre of gravity is what gets set; the body's own position and its derived
            // values are brought in line with it at once, before later overrides work on the same
            // body.
            body->m_CGPosition.Set(t.fNewPosX, t.fNewPosY, t.fNewPosZ);
            body->SetPositionFromCG();
            body->UpdateDerivedValues();
        }
        if ((mask & PLUGIN_OVR_VELOCITY) && Finite({t.fNewVelX, t.fNewVelY, t.fNewVelZ}))
            body->m_Velocity.Set(t.fNewVelX, t.fNewVelY, t.fNewVelZ);
        if ((mask & PLUGIN_OVR_ANGULAR_VELOCITY) && Finite({t.fNewAngVelX, t.fNewAngVelY, t.fNewAngVelZ}))
            body->m_AngularVelocity.Set(t.fNewAngVelX, t.fNewAngVelY, t.fNewAngVelZ);
        if ((mask & PLUGIN_OVR_ATTITUDE) && Finite({t.fNewHeading, t.fNewPitch, t.fNewRoll}))
        {
            // A heading of 1.5708 rad is passed on as 90 degrees.
            body->SetAttitudeDeg(t.fNewHeading * kRadToDeg, t.fNewPitch * kRadToDeg, t.fNewRoll * kRadToDeg);
            body->UpdateEulerAngles();
        }
    }
    // Stands outside the body block, so a plug-in can set the wind with no model loaded.
    if ((mask & PLUGIN_OVR_WIND) && g_pWind && Finite({t.fNewWindX, t.fNewWindY, t.fNewWindZ}))
        g_pWind->SetFromVector(TVec3{t.fNewWindX, t.fNewWindY, t.fNewWindZ});
    if (model)
    {
        float rpm[4];
        // Copied out because SetEngineRPMs takes a pointer and the packed record may not be
        // aligned for one. All four values must be finite, even for slots the model does not use.
        std::memcpy(rpm, t.afNewEngineRPM, sizeof rpm);
        if ((mask & PLUGIN_OVR_ENGINE_RPM) && Finite({rpm[0], rpm[1], rpm[2], rpm[3]}))
            model->SetEngineRPMs(rpm, 4);
        if (CPartBattery* battery = static_cast<CPartBattery*>(model->m_pBattery))
        {
            if ((mask & PLUGIN_OVR_BATTERY_VOLTAGE) && std::isfinite(t.fNewBatteryVoltage))
                battery->SetVoltageOverride(t.fNewBatteryVoltage);
            if ((mask & PLUGIN_OVR_BATTERY_CURRENT) && std::isfinite(t.fNewBatteryCurrent))
                battery->SetCurrentOverride(t.fNewBatteryCurrent);
            if ((mask & PLUGIN_OVR_BATTERY_CHARGE) && std::isfinite(t.fNewBatteryCharge))
                battery->SetChargeOverride(t.fNewBatteryCharge);
        }
        if ((mask & PLUGIN_OVR_FUEL) && model->m_pFuelTank && std::isfinite(t.fNewFuelConsumed))
            static_cast<CPartFuelTank*>(model->m_pFuelTank)->SetUsedFuelOverride(t.fNewFuelConsumed);
    }

    // Three cases: 0 leaves the global as it is, 1 sets it, and any other value, such as 2, clears
    // it. The setting therefore holds over later Runs that return 0.
    if (t.nCrashInhibit == 1)
        g_bModelCrashInhibit = 1;
    else if (t.nCrashInhibit != 0)
        g_bModelCrashInhibit = 0;
    // Passed on at every Run, unlike the crash inhibit: a plug-in has to return bPause each frame
    // to keep the pause.
    SetPluginFlyPause(t.bPause != 0);

    // Window requests are kept on the primary screen.
    const int screenW = m_DataFrom.nScreenWidth, screenH = m_DataFrom.nScreenHeight;
    // Both sides must be positive or the request is ignored. On a 1920 x 1080 screen, 3000 x 800
    // becomes 1920 x 800.
    if (t.nWindowWidth > 0 && t.nWindowHeight > 0)
        WIN_SetWindowSize_Client(screenW > 0 ? std::min<int>(t.nWindowWidth, screenW) : t.nWindowWidth,
                                 screenH > 0 ? std::min<int>(t.nWindowHeight, screenH) : t.nWindowHeight, false);
    // A -1 in either coordinate drops the request, while other negatives are clamped: on a screen
    // 1920 wide, x = -50 becomes 0 and x = 5000 becomes 1919. This keeps the top-left corner on
    // the screen, not the whole window.
    if (t.nWindowPosX != -1 && t.nWindowPosY != -1)
        WIN_SetWindowPos_Client(screenW > 0 ? std::clamp<int>(t.nWindowPosX, 0, screenW - 1) : t.nWindowPosX,
                                screenH > 0 ? std::clamp<int>(t.nWindowPosY, 0, screenH - 1) : t.nWindowPosY, false);
    if (t.nSleepWhenNotActive >= -1)
    {
        g_SleepWhenNotActive = t.nSleepWhenNotActive;
        m_bChangedSleep = true;
    }
    // Zero is accepted. NaN already fails the comparison with 0; the finite test is there for
    // infinity.
    if (t.fFixedFrameTime != -1.0f && t.fFixedFrameTime >= 0.0f && std::isfinite(t.fFixedFrameTime))
    {
        g_FixedFrameTime = t.fFixedFrameTime;
        m_bChangedFrameTime = true;
    }
    // The overlay's used part never reaches past the buffer the plug-in draws into.
    t.nOsdWidth = (uint16_t)std::min<int>(t.nOsdWidth, m_nOsdBufferWidth);
    // Stored back into m_DataTo, where UpdateOverlayTexture reads the extent.
    t.nOsdHeight = (uint16_t)std::min<int>(t.nOsdHeight, m_nOsdBufferHeight);
    if (t.szMessage)
    {
        CopyPluginText(t.szMessage, &m_strMessage);
        // Two bits per channel, red highest, each step worth 85: 0x34 holds 3, 1, 0 and gives 255,
        // 85, 0. The top two bits are ignored.
        const uint8_t c = t.nMessageColour;
        const TColorRGBA8 colour{(uint8_t)(((c >> 4) & 3) * 85), (uint8_t)(((c >> 2) & 3) * 85), (uint8_t)((c & 3) * 85),
                                 255};
        if (g_pMessageBoard)
            g_pMessageBoard->AddOrUpdate(0.0f, colour, m_strMessage, (float)t.nMessageSeconds);
    }
}

void CPluginLoaderDLL::UpdateOverlayTexture(int alpha)
{
    m_nOsdShownFrames = 3;
    const TDataToKorvaneRC& t = m_DataTo;
    CSprite* sprite = (m_nOsdSprite >= 0 && g_pSpriteList) ? g_pSpriteList->Get(m_nOsdSprite) : nullptr;
    // The texture and the sprite's source rectangle follow the plug-in only when it sets
    // bOsdChanged, so a new overlay extent has to come with that flag.
    if (t.bOsdChanged && m_pOsdImage)
    {
        TimeStat_Start("Dirty OSD Texture");
        if (CTexture* texture = g_pTextureList ? g_pTextureList->Get(m_nOsdTexture) : nullptr)
            texture->Dirty();
        TimeStat_Stop("Dirty OSD Texture");
        if (sprite)
        {
            sprite->m_X = 0;
            // The used part sits at the far end of the sprite's vertical range: 200 used rows of a
            // 512-row buffer give m_Y = 312.
            sprite->m_Y = m_nOsdBufferHeight - t.nOsdHeight;
            sprite->m_W = t.nOsdWidth;
            sprite->m_H = t.nOsdHeight;
            sprite->UpdateCoords();
        }
    }
    // A zero extent means the plug-in shows no overlay.
    if (!sprite || m_nOsdTexture <= 0 || t.nOsdWidth == 0 || t.nOsdHeight == 0)
        return;
    TGRRect r;
    OverlayRect(g_GRViewport.w, g_GRViewport.h, t.nOsdWidth, t.nOsdHeight, &r);
    // Clamped before the cast, which would otherwise wrap 300 to 44.
    g_GRColor = TColorRGBA8{255, 255, 255, (uint8_t)std::clamp(alpha, 0, 255)};
    // Drawn from the bottom edge with a negative height, which turns the image over vertically.
    GR_DrawSpriteNearest(m_nOsdSprite, r.x, r.y + r.h, r.w, -r.h);
}

void CPluginLoaderDLL::OverlayRect(int vw, int vh, int w, int h, TGRRect* pOut)
{
    // Five percent of the shorter side: a 1280 x 720 view gets a margin of 36.
    const int margin = (int)(std::min(vw, vh) * 0.05f);
    // The overlay keeps its proportions, so 800 x 400 is fitted with an aspect of 2. A zero height
    // falls back to 1 instead of dividing by it.
    FitRectAspect(pOut, h > 0 ? (float)w / (float)h : 1.0f, vw, vh, margin);
}

void CPluginLoaderDLL::DrawDebugLines() const
{
    // The cast relies on the layout asserts at the top, and the array is read in the plug-in's own
    // memory. A null pointer or a zero count, as after a failed Run, draws nothing.
    if (m_DataTo.pDebugPrimitives && m_DataTo.nDebugPrimitives)
        GR_DrawPrimitiveList3D(static_cast<const TGRPrimitive3D*>(m_DataTo.pDebugPrimitives), m_DataTo.nDebugPrimitives);
}

void CPluginLoaderDLL::DrawLabels(const CViewPort* pViewPort, const TGRRect* pKeepOut, int keepOutCount) const
{
    // The keep-out rectangles are handed through unchanged for the label drawing to use.
    if (m_DataTo.pDebugLabels && m_DataTo.nDebugLabels)
        GR_DrawLabels3D(pViewPort, static_cast<const TGRLabel3D*>(m_DataTo.pDebugLabels), m_DataTo.nDebugLabels,
                        pKeepOut, keepOutCount);
}
