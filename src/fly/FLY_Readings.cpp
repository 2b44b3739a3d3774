// FLY_Readings.cpp - one log line of what the instruments and the on-screen display showed in
// the frame just drawn, beside the model's own state in that frame (see FLY_Readings.h). A
// loaded plug-in's debug text follows, a line each, as the plug-in last returned it.
#include "fly/FLY_Readings.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/Log.h"
#include "core/MathUtil.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "fly/FLY_InstrumentPanel.h"
#include "fly/FLY_OsdOverlay.h"
#include "fly/P_ProcFly.h"
#include "parts/T_Battery.h"
#include "parts/T_EngineCommon.h"
#include "parts/T_Rotor.h"
#include "plugin/PluginLoaderDLL.h"
#include "scenario/SCN_Scenario.h"
#include "scenario/Wind.h"
#include "views/V_ViewFly.h"

void LogShownReadings()
{
    CEngineDynamic* pModel = g_pEngineDynamic;
    const CRigidBody* b = pModel ? pModel->GetRigidBody() : nullptr;
    if (!g_pProcFly || !b)
        return;
    const TVec3 start = g_pScenario ? g_pScenario->GetModelStartPosition() : TVec3();
    const TVec3 air = (g_pWind ? g_pWind->GetLastWind() : TVec3()) - b->m_Velocity;
    float heading = std::fmod(b->m_Attitude.x * RAD_TO_DEG, 360.0f);
    if (heading < 0.0f)
        heading += 360.0f;
    float rpm = 0.0f, rotorRpm = 0.0f;
    if (pModel->m_nPowerPlants > 0)
        rpm = pModel->m_apPowerPlants[0]->GetRPM();
    if (const CPartRotor* pRotor = dynamic_cast<const CPartRotor*>(pModel->m_pRotor))
        rotorRpm = InsRotorRpm(pRotor->m_fShaftSpeed_radps);
    const CPartBattery* pBatt = dynamic_cast<const CPartBattery*>(pModel->m_pBattery);
    LOGMSG(LOGF_INFO, "READINGS",
           "Model airspeed %.2f m/s, height %.2f m, vz %.2f m/s, heading %.1f, pitch %.1f, roll %.1f, rpm %.0f, "
           "rotor %.0f, battery %.2f V %.2f A charge %.3f, BEC %d, ground speed %.2f m/s, position %.2f %.2f %.2f",
           Vec3Length(air), b->m_CGPosition.z - start.z, b->m_Velocity.z, heading, b->m_Attitude.y * RAD_TO_DEG,
           b->m_Attitude.z * RAD_TO_DEG, rpm, rotorRpm, pBatt ? pBatt->GetInstantVoltage() : 0.0f,
           pBatt ? pBatt->GetCurrent() : 0.0f, pBatt ? pBatt->GetChargeNorm() : 0.0f, InsBecWarning(pModel) ? 1 : 0,
           std::hypot(b->m_Velocity.x, b->m_Velocity.y), b->m_CGPosition.x, b->m_CGPosition.y, b->m_CGPosition.z);

    CInstrumentPanel* pPanel = g_pProcFly->GetInstrumentPanel();
    if (pPanel && pPanel->instruments[CInstrumentPanel::INS_AIRSPEED])
    {
        auto* as = static_cast<CInsAirSpeed*>(pPanel->instruments[CInstrumentPanel::INS_AIRSPEED]);
        auto* alt = static_cast<CInsAltimeter*>(pPanel->instruments[CInstrumentPanel::INS_ALTIMETER]);
        auto* climb = static_cast<CInsClimbRate*>(pPanel->instruments[CInstrumentPanel::INS_CLIMB_RATE]);
        auto* comp = static_cast<CInsCompass*>(pPanel->instruments[CInstrumentPanel::INS_COMPASS]);
        auto* hor = static_cast<CInsArtificialHorizon*>(pPanel->instruments[CInstrumentPanel::INS_HORIZON]);
        auto* eng = static_cast<CInsEngine*>(pPanel->instruments[CInstrumentPanel::INS_ENGINE]);
        auto* fuel = static_cast<CInsFuel*>(pPanel->instruments[CInstrumentPanel::INS_FUEL]);
        float compass = std::fmod(comp->heading * RAD_TO_DEG, 360.0f);
        if (compass < 0.0f)
            compass += 360.0f;
        LOGMSG(LOGF_INFO, "READINGS",
               "Panel mode %d airspeed %.2f unit %d, altitude %.2f unit %d, climb %.2f unit %d, compass %.1f, pitch %.1f, "
               "roll %.1f, rotor %.0f, fuel %.3f, BEC %d",
               pPanel->GetMode(), as->airspeed, as->unit, alt->altitude, alt->unit, climb->verticalSpeed, climb->unit, compass,
               hor->pitch * RAD_TO_DEG, hor->roll * RAD_TO_DEG, eng->rotorRpm, fuel->fraction,
               fuel->becWarning ? 1 : 0);
    }

    for (CViewFly* view : {g_pProcFly->GetViewConfig().GetMainView(), g_pProcFly->GetViewConfig().GetCloseUpView()})
    {
        if (!view || view->GetOsdMode() < OSD_MODE_TEXT || view->GetOsdMode() > OSD_MODE_NAV)
            continue;
        const COsdOverlay* osd = view->GetOsd();
        std::string fields;
        for (int i = 0; i < COsdOverlay::ITEMS; ++i)
        {
            fields += i ? " | " : "";
            fields += osd->GetShownText(i);
        }
        const NavTelemetry& t = *osd->telemetry;
        LOGMSG(LOGF_INFO, "READINGS",
               "OSD mode %d compass %d: %s; telemetry speed %.2f altitude %.2f vz %.2f heading %d home %.1f "
               "bearing %.1f, map step %d",
               view->GetOsdMode(), osd->compassType, fields.c_str(), t.groundSpeed, t.altitude, t.verticalSpeed,
               t.heading, t.homeDistance, t.wpBearing, osd->ringStep);
    }

    if (g_pPluginLoaderDLL && g_pPluginLoaderDLL->IsLoaded())
    {
        CStr text;
        g_pPluginLoaderDLL->GetDebugText(&text);
        const char* line = text.Get();
        while (line && *line)
        {
            const char* end = std::strchr(line, '\n');
            const int n = end ? (int)(end - line) : (int)std::strlen(line);
            LOGMSG(LOGF_INFO, "READINGS", "Plugin %s: %.*s", g_pPluginLoaderDLL->GetFolder(), n, line);
            line = end ? end + 1 : nullptr;
        }
    }
}
