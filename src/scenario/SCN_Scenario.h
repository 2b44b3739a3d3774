// SCN_Scenario.h - CScenario (global g_pScenario), the loaded place to fly.
//
// Load finds and reads the scenario file, makes the 3-D scene (published as g_pScene) with its
// collision database, places every feature, sets up sky, night objects and the wind preset,
// reads the start positions and puts "on the ground" heights onto the terrain. Afterwards it
// answers where the model starts, where the pilot stands, where the runway is, how local metres
// map to latitude and longitude, how far the view reaches and where positions wrap around.
// Every reader must work while g_pScenario is null (menus, headless model tests).
//
// Scene frame: x east, y north, z up, metres; headings in degrees from +y towards +x.
// Ownership: the scenario owns its scene, its configuration and its sky and night objects.
#pragma once

#include "core/MathUtil.h"
#include "core/Str.h"
#include "scenario/SCN_Config.h"

class CScene;
class CSkyDome;
class CMoon;
class CSun;
class CStars;
class CNightAirTraffic;
class CPersons;
class CStarsGame;
class CNavWaypoints;

class CScenario
{
public:
    CScenario();
    ~CScenario();
    CScenario(const CScenario&) = delete;
    CScenario& operator=(const CScenario&) = delete;

    // ---- Loading ----
    // False when the scenario file was not found (reported; loading still builds a scene with
    // the defaults, so the frame that ends the program has one).
    bool Load(const char* name);
    // Tells the sky dome where the ground lies under it.
    void SetGroundUnderSky();
    void LoadFeatureInstances();
    void LoadFeatureInstance(int i);
    void PlaceFeatureInstance(int i);
    // Start rows from the file, older predefined positions converted into rows.
    void LoadPositions(const char* folder, const char* fileName);
    void InitLatLong();

    // ---- Start positions ----
    void SelectModelPredefPos(int row);
    void ApplyModelPredefPos(int row);
    void SetModelStartPos(const TVec3& position, const TVec3& orientationDeg);
    void SetPilotPos(const TVec3& position);
    void SetPilotPosFromRow(int row);
    float GetModelDistanceFromStart() const;
    const TVec3& GetModelStartPosition() const { return m_ModelStartPosition; }
    const TVec3& GetModelStartOrientation() const { return m_ModelStartOrientation; }   // deg
    const TVec3& GetPilotPosition() const { return m_PilotPosition; }
    int GetCurrentRow() const { return m_nCurrentRow; }
    int GetStartRowCount() const { return m_Config.m_nStartRows; }
    const TStartVariant& GetStartVariant(int row, int variant) const
    {
        return m_Config.m_pStartRows[row]->m_Variants[variant];
    }

    // ---- Geometry ----
    void ToRunwayFrame(TVec3* pOut, const TVec3& position) const;
    void ClassifyRunwayPosition(TVec3* pLocal, const TVec3& position, bool* pPastSafetyLine, bool* pOffRunway) const;
    bool IsOnRunway(const TVec3& position) const;
    bool WrapPosition(TVec3* pPosition) const;
    float GetFarPlane() const;
    void LocalToLatLong(double* pLatitude, double* pLongitude, float x, float y) const;
    // z <= -1000 goes onto the ground: z = ground - 1000 - z (-1002 stands 2 m above it).
    void DropPositionToGround(TVec3* pPosition) const;
    float GetRunwayHeading() const { return m_fRunwayHeading; }
    const TVec3& GetRunwayPosition() const { return m_RunwayPosition; }
    double GetLatitudeOrigin() const { return m_LatOrigin; }
    double GetLongitudeOrigin() const { return m_LonOrigin; }
    // Degrees of latitude per metre north and of longitude per metre east at the origin.
    double GetDegPerMetreNorth() const { return m_DegPerMetreNorth; }
    double GetDegPerMetreEast() const { return m_DegPerMetreEast; }

    // ---- Per frame ----
    void OnFirstFrame();
    // The first-frame set-up runs again at the next frame (the texture-info overlay asks).
    void RequestFirstFrame() { m_bFirstFrame = true; }
    void RunNightObjects();
    // Some star of round 1 is in the scene: the scenario offers the stars game.
    bool HasStarsGame() const;
    void ShowFeatureGroup(int group);
    void PlaceStartLight();
    void SetMoon(int phase, float lightPollution);
    void CreateSun();

    // ---- State ----
    // The scenario goes on under the name and file it was just saved as (the user's copy of a
    // shipped one): saves, its navigation file and the settings follow that name.
    void AdoptSavedName(const char* name, const char* filePath)
    {
        m_Name = name ? name : "";
        m_FilePath = filePath ? filePath : "";
    }
    const char* GetName() const { return m_Name.Get(); }
    const char* GetFilePath() const { return m_FilePath.Get(); }
    int GetScenarioNumber() const { return m_Config.m_Scenario.m_SN; }
    bool IsThermalAvailable() const { return m_Config.m_Scenario.m_bThermalAvailable; }
    CScenarioConfig& GetConfig() { return m_Config; }
    const CScenarioConfig& GetConfig() const { return m_Config; }
    CScene* GetScene() const { return m_pScene; }
    CSkyDome* GetSkyDome() const { return m_pSkyDome; }
    CSun* GetSun() const { return m_pSun; }
    CMoon* GetMoon() const { return m_pMoon; }
    CStars* GetStars() const { return m_pStars; }
    CNightAirTraffic* GetNightAirTraffic() const { return m_pNightAirTraffic; }
    CPersons* GetPersons() const { return m_pPersons; }
    CStarsGame* GetStarsGame() const { return m_pStarsGame; }
    CNavWaypoints* GetNavWaypoints() const { return m_pNavWaypoints; }

    bool m_bDebugText = false;

private:
    CStr m_Name;
    CStr m_FilePath;
    CScene* m_pScene = nullptr;   // owned; g_pScene while it exists
    CScenarioConfig m_Config;
    CSkyDome* m_pSkyDome = nullptr;             // owned
    CMoon* m_pMoon = nullptr;                   // owned
    CSun* m_pSun = nullptr;                     // owned
    CStars* m_pStars = nullptr;                 // owned
    CNightAirTraffic* m_pNightAirTraffic = nullptr;   // owned
    CPersons* m_pPersons = nullptr;             // owned
    CStarsGame* m_pStarsGame = nullptr;         // owned
    int m_nCurrentRow = 0;
    TVec3 m_ModelStartPosition;
    TVec3 m_ModelStartOrientation;   // heading, pitch, roll in degrees
    TVec3 m_PilotPosition;
    bool m_bFirstFrame = false;
    float m_fRunwayHeading = 0.0f;   // deg
    TVec3 m_RunwayPosition;
    CMatrix3 m_RunwayMatrix;         // scene frame into the runway frame
    double m_LatOrigin = 0;          // deg
    double m_LonOrigin = 0;          // deg
    double m_DegPerMetreNorth = 0;
    double m_DegPerMetreEast = 0;
    CNavWaypoints* m_pNavWaypoints = nullptr;   // owned
    bool m_bTerrainLoaded = false;
};

extern CScenario* g_pScenario;

// What the scenario asks of the subsystems above it; null members are skipped.
struct TScenarioHooks
{
    // The program ends after this frame (a scenario that cannot be found).
    void (*requestExit)() = nullptr;
};
extern TScenarioHooks g_ScenarioHooks;

// The scenario file of a plain name: "SCN_" + name + ".txt" in the data folder, then the output
// folder, then name + "_SCN.txt" in both. False (folder empty) when none exists or the name is
// not a plain file name.
bool FindScenarioFile(CStr& path, const char* name, CStr& folder);
bool ScenarioExists(const char* name);
// The start-position variant of the loaded model: RWY, or PAD / PDS for rotorcraft.
int GetPredefPosVariant();
