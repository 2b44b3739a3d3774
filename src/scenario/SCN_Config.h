// SCN_Config.h - the scenario file in memory: CScenarioConfig and its property sets.
//
// A scenario file ("SCN_<name>.txt" or "<name>_SCN.txt") holds one SCENARIO block (general
// settings, CPropertySet_Scenario), up to 300 FEATURE_INST blocks (features placed from
// feature classes), up to three MODEL_INITIAL_POS blocks (start-position rows, each with a RWY,
// PAD and PDS variant) and, in older files, CAMERA_PREDEF_POS / MODEL_PREDEF_POS blocks that are
// converted into start rows when read and never written. Positions are metres in the scene
// frame (x east, y north, z up); a z of -1000 or lower means "on the ground" (-1002 = 2 m above).
//
// Ownership: CScenarioConfig owns every set; the scene owns the objects placed for features.
#pragma once

#include <string>

#include "core/MathUtil.h"
#include "core/PropertySet.h"
#include "core/Str.h"
#include "core/WaypointPath.h"

class CSceneObject;
class CStringListDynamic;

enum
{
    SCN_MAX_FEATURE_INST = 300,
    SCN_MAX_START_ROWS = 3,
    SCN_PATH_POINTS = 10,
};

// Start-position variants: fixed wing (and no model), larger rotorcraft, small rotorcraft.
enum
{
    SCN_VARIANT_RWY = 0,
    SCN_VARIANT_PAD = 1,
    SCN_VARIANT_PDS = 2,
    SCN_VARIANT_COUNT = 3,
};

class CPropertySet_Scenario : public CPropertySet
{
public:
    CPropertySet_Scenario();
    void PropertiesToMembers() override;
    void MembersToProperties() override;
    void SetDefaultValues() override;
    // Camera path from the waypoint keys (points with a non-zero vector or an option text).
    void RebuildPath();

    int m_SN;
    CStr m_NameIds;
    CStr m_DescriptionIds;
    CStr m_ThumbnailImgFile;
    CStr m_LatOrigin;   // "N 37 8 48.33"
    CStr m_LonOrigin;
    float m_ElevationMin;
    float m_ElevationMax;
    CStr m_ElevationFile;
    float m_ElevationSize;
    float m_RunwayPosition[3];
    float m_RunwayOrientation[3];   // degrees; [0] is the runway heading
    bool m_bThermalAvailable;
    float m_SunAzimuth;             // degrees
    int m_SkyDomeType;
    float m_WrapDistance;           // m, half edge of the wrap square
    float m_FarPlane;               // m
    CStr m_IntroSound;
    float m_IntroSoundVolume;
    int m_GamePredefPos;
    float m_Path3DTime;             // s
    float m_Path3DInitialFov;
    float m_Path3DFinalFov;
    float m_WpPos[SCN_PATH_POINTS][3];
    float m_WpHpr[SCN_PATH_POINTS][3];
    CStr m_WpOptions[SCN_PATH_POINTS];
    CWaypointPath m_Path;
};

class CPropertySet_SCN_FeatureInst : public CPropertySet
{
public:
    CPropertySet_SCN_FeatureInst();
    void PropertiesToMembers() override;
    void MembersToProperties() override;
    void SetDefaultValues() override;
    bool IsUsed() const { return !m_FeatureClass.IsEmpty(); }

    CStr m_FeatureClass;
    float m_Position[3];        // m; z above the ground with POSZ_REL_TO_GND
    float m_Orientation[3];     // degrees; [0] heading
    int m_PosZRelToGnd;
    int m_GroupId;              // 0: always shown
    CSceneObject* m_pSceneObject = nullptr;   // owned by the scene
};

// One variant of a start-position row.
struct TStartVariant
{
    TVec3 modelPos;
    TVec3 camPos;
    float modelHeading = 0.0f;   // degrees
    TVec3 windsockPos;
};

class CPropertySet_SCN_ModelInitialPos : public CPropertySet
{
public:
    CPropertySet_SCN_ModelInitialPos();
    void PropertiesToMembers() override;
    // Writes the row as it is to be saved: converted rows kept, "on the ground" heights as
    // they were read rather than the ground heights found at load.
    void MembersToProperties() override;
    void SetDefaultValues() override;
    // Changes a variant both in use and in what a save writes.
    void SetVariant(int i, const TStartVariant& v) { m_Variants[i] = m_Saved[i] = v; }

    TStartVariant m_Variants[SCN_VARIANT_COUNT];   // in use (heights on the ground resolved)
    TStartVariant m_Saved[SCN_VARIANT_COUNT];      // what a save writes
};

// Older start positions: a position and heading, pitch, roll.
class CPropertySet_SCN_PosHpr : public CPropertySet
{
public:
    CPropertySet_SCN_PosHpr(const char* setType);
    void PropertiesToMembers() override;
    void MembersToProperties() override;
    void SetDefaultValues() override;

    float m_Pos[3];
    float m_Hpr[3];
};

class CScenarioConfig
{
public:
    CScenarioConfig();
    ~CScenarioConfig();
    CScenarioConfig(const CScenarioConfig&) = delete;
    CScenarioConfig& operator=(const CScenarioConfig&) = delete;

    // Reads the SCENARIO and FEATURE_INST blocks; remembers the folder for a save. A file that
    // cannot be opened leaves every set at its defaults (false).
    bool Load(const char* folder, const char* fileName);
    // Writes SCENARIO, the three start rows and every used feature slot to the remembered
    // folder (temporary name, then renamed).
    bool Save(const char* fileName) { return SaveTo(GetFolder(), fileName); }
    // The same into another folder, which is remembered once the file is written. On failure
    // *pWhy (when given) says why, with the system's reason.
    bool SaveTo(const char* folder, const char* fileName, std::string* pWhy = nullptr);
    // The file text Save writes.
    void BuildText(CStr* pOut);
    int FindFreeFeatureInst() const;
    void DeleteFeatureGroup(int group);
    // Next slot (from cursor) among those read whose class is exactly `name`; -1 at the end.
    int FindFeatureInstance(const char* name, int& cursor) const;

    const char* GetFolder() const { return m_pFolder ? m_pFolder->Get() : nullptr; }

    CStr* m_pFolder = nullptr;   // owned; null until loaded
    CPropertySet_Scenario m_Scenario;
    CPropertySet_SCN_ModelInitialPos* m_pStartRows[SCN_MAX_START_ROWS];   // owned
    int m_nStartRows = 0;
    CPropertySet_SCN_FeatureInst* m_pFeatures[SCN_MAX_FEATURE_INST];     // owned
    int m_nFeaturesRead = 0;
};

// Windsock of a converted older row: 10 m beyond the model as seen from the pilot, moved 4 m
// to the left of the reference line (runway, else the model start) when it would stand on it.
TVec3 ConvertedWindsockPos(const TVec3& model, const TVec3& camera, const TVec3& lineOrigin, float lineHeadingDeg);
