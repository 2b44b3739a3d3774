// SCN_Config.cpp - reading and writing the scenario file's blocks: see SCN_Config.h.
#include "scenario/SCN_Config.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/F_FileSystem.h"
#include "core/Loader.h"
#include "core/Log.h"
#include "core/Property.h"
#include "core/Win_Services.h"
#include "graphics/SG_Scene.h"
#include "platform/Plat_FS.h"

namespace
{
void CopyVec(float* dst, const float* src)
{
    dst[0] = src[0], dst[1] = src[1], dst[2] = src[2];
}
// Reads three consecutive floats, so the pointer must come from a full three-element array or a
// PT_VEC3 property.
TVec3 ToVec(const float* v) { return {v[0], v[1], v[2]}; }

// Property indexes of the SCENARIO block, in file order.
enum
{
    // These values double as the indexes passed to GetProperty, so they must follow the order of
    // the AddProperty calls in the constructor exactly. A property inserted in one place and not
    // the other shifts every later one, and members would then read their neighbours' values.
    S_SN,
    S_NAME_IDS,
    S_DESCRIPTION_IDS,
    S_THUMBNAIL,
    S_LAT,
    S_LON,
    S_ELEV_MIN,
    S_ELEV_MAX,
    S_ELEV_SIZE,
    S_ELEV_FILE,
    S_RWY_POS,
    S_RWY_ORIENT,
    S_THERMAL,
    S_SUN_AZIMUTH,
    S_SKYDOME,
    S_WRAP,
    S_FAR_PLANE,
    S_INTRO_SOUND,
    S_INTRO_VOLUME,
    S_GAME_POS,
    S_PATH_TIME,
    S_PATH_FOV0,
    S_PATH_FOV1,
    S_WAYPOINTS,   // then per point: POS, HPR, option text
};
// Each path point takes three consecutive properties, with which being 0 for POS, 1 for HPR and 2
// for the option text. S_WAYPOINTS is 23, so the option text of point 2 is at 23 + 2 * 3 + 2 = 31.
int WpIndex(int point, int which) { return S_WAYPOINTS + point * 3 + which; }

// Origin pair of older files whose longitude lost a digit; read back corrected.
const char* const OLD_LAT = "N 40 40 23.24";
// The degrees and minutes differ from the corrected text only in 44 against 4. The strings are
// compared character by character, so a different spelling of the same position is left alone.
const char* const OLD_LON = "W 4 44 12.48";
const char* const FIXED_LON = "W 4 4 12.48";
}

// ---------------------------------------------------------------- SCENARIO

CPropertySet_Scenario::CPropertySet_Scenario()
{
    SetDisplayTextsOn(false);
    // The members need their defaults before MembersToProperties below copies them into the new
    // properties.
    SetDefaultValues();
    Reset("SCENARIO");
    // From here on the order of the calls is the property index: the 23 single properties first,
    // then three for each path point.
    AddProperty(true, PT_INT, "SN");
    AddProperty(true, PT_IDENTIFIER, "NAME_IDS");
    AddProperty(true, PT_IDENTIFIER, "DESCRIPTION_IDS");
    AddProperty(true, PT_TEXT, "THUMBNAIL_IMG_FILE");
    AddProperty(true, PT_TEXT, "LATTITUDE_ORIGIN");
    AddProperty(true, PT_TEXT, "LONGITUDE_ORIGIN");
    AddProperty(true, PT_FLOAT, "ELEVATION_MIN", 0, 0.1f);
    AddProperty(true, PT_FLOAT, "ELEVATION_MAX", 0, 0.1f);
    AddProperty(true, PT_FLOAT, "ELEVATION_SIZE", 0, 0.1f);
    AddProperty(true, PT_TEXT, "ELEVATION_FILE");
    AddProperty(true, PT_VEC3, "RUNWAY_POSITION", 0, 0.1f);
    AddProperty(true, PT_VEC3, "RUNWAY_ORIENTATION", 0, 0.1f);
    AddProperty(true, PT_BOOL, "THERMAL_AVAILABLE", 0, 1);
    AddProperty(true, PT_FLOAT, "SUN_AZIMUTH", 0, 10, -360, 360);
    AddProperty(true, PT_INT, "SKYDOME_TYPE", 0, 1, 0, 9);
    AddProperty(true, PT_FLOAT, "WRAP_DISTANCE", 0, 0.1f);
    AddProperty(true, PT_FLOAT, "FAR_PLANE", 0, 0.1f);
    AddProperty(true, PT_TEXT, "INTRO_SOUND");
    AddProperty(true, PT_FLOAT, "INTRO_SOUND_VOLUME", 0, 0.1f);
    AddProperty(true, PT_INT, "GAME_PREDEF_POS", 0, 1);
    AddProperty(true, PT_FLOAT, "PATH3D_TIME", 0, 0.1f);
    AddProperty(true, PT_FLOAT, "PATH3D_INITIAL_FOV", 0, 0.1f);
    AddProperty(true, PT_FLOAT, "PATH3D_FINAL_FOV", 0, 0.1f);
    char tag[32];
    for (int i = 0; i < SCN_PATH_POINTS; i++)
    {
        // One buffer serves all the tags and is overwritten three times per point, so this relies
        // on AddProperty keeping its own copy of the text.
        std::snprintf(tag, sizeof tag, "PATH3D_WP%d_POS", i);
        AddProperty(true, PT_VEC3, tag, 0, 10, -1000000, 1000000);
        std::snprintf(tag, sizeof tag, "PATH3D_WP%d_HPR", i);
        AddProperty(true, PT_VEC3, tag, 0, 10, -360, 360);
        // The path leaving point i: 01, 12, ... 89, 9A.
        std::snprintf(tag, sizeof tag, "PATH3D_%d%c", i, i < 9 ? '1' + i : 'A');
        AddProperty(false, PT_TEXT, tag);
    }
    ClearDefaultMarks();
    SetUpdating(true);
    // This also runs RebuildPath, so a new object already has a built path, without points because
    // the default points are all zero.
    MembersToProperties();
    SetUpdating(false);
}

// Sets the members only. The properties and m_Path keep their former contents until
// MembersToProperties is called.
void CPropertySet_Scenario::SetDefaultValues()
{
    m_SN = 0;
    m_NameIds.Empty();
    m_DescriptionIds.Empty();
    m_ThumbnailImgFile.Empty();
    m_LatOrigin = "N 37 8 48.33";
    m_LonOrigin = "W 5 47 10.43";
    m_ElevationMin = 0;
    m_ElevationMax = 100;
    m_ElevationFile.Empty();
    m_ElevationSize = 0;
    for (int i = 0; i < 3; i++)
        m_RunwayPosition[i] = m_RunwayOrientation[i] = 0;
    m_bThermalAvailable = false;
    m_SunAzimuth = 0;
    m_SkyDomeType = 0;
    m_WrapDistance = 100000;
    m_FarPlane = 15000;
    m_IntroSound.Empty();
    m_IntroSoundVolume = 1;
    m_GamePredefPos = 0;
    m_Path3DTime = 5;
    m_Path3DInitialFov = 35;
    m_Path3DFinalFov = 35;
    for (int i = 0; i < SCN_PATH_POINTS; i++)
    {
        for (int k = 0; k < 3; k++)
            m_WpPos[i][k] = m_WpHpr[i][k] = 0;
        m_WpOptions[i].Empty();
    }
}

// Takes over the values after a block has been read into the properties. Nothing is checked
// against a range here; the members get what the properties return.
void CPropertySet_Scenario::PropertiesToMembers()
{
    m_SN = GetProperty(S_SN)->GetInt();
    m_NameIds = GetProperty(S_NAME_IDS)->GetText();
    m_DescriptionIds = GetProperty(S_DESCRIPTION_IDS)->GetText();
    m_ThumbnailImgFile = GetProperty(S_THUMBNAIL)->GetText();
    m_LatOrigin = GetProperty(S_LAT)->GetText();
    m_LonOrigin = GetProperty(S_LON)->GetText();
    // Both texts must match, so a site that shares only one of the two coordinates is not changed.
    // Only the member is corrected here; the property receives the new longitude at the next
    // MembersToProperties, which BuildText calls, so a saved file carries the corrected text.
    if (std::strcmp(m_LatOrigin.Get(), OLD_LAT) == 0 && std::strcmp(m_LonOrigin.Get(), OLD_LON) == 0)
        m_LonOrigin = FIXED_LON;
    m_ElevationMin = GetProperty(S_ELEV_MIN)->GetFloat();
    m_ElevationMax = GetProperty(S_ELEV_MAX)->GetFloat();
    m_ElevationSize = GetProperty(S_ELEV_SIZE)->GetFloat();
    m_ElevationFile = GetProperty(S_ELEV_FILE)->GetText();
    CopyVec(m_RunwayPosition, GetProperty(S_RWY_POS)->GetVec3());
    CopyVec(m_RunwayOrientation, GetProperty(S_RWY_ORIENT)->GetVec3());
    m_bThermalAvailable = MemberBool(S_THERMAL, false);
    m_SunAzimuth = GetProperty(S_SUN_AZIMUTH)->GetFloat();
    m_SkyDomeType = GetProperty(S_SKYDOME)->GetInt();
    m_WrapDistance = GetProperty(S_WRAP)->GetFloat();
    m_FarPlane = GetProperty(S_FAR_PLANE)->GetFloat();
    m_IntroSound = GetProperty(S_INTRO_SOUND)->GetText();
    m_IntroSoundVolume = MemberFloat(S_INTRO_VOLUME, 1.0f);
    m_GamePredefPos = GetProperty(S_GAME_POS)->GetInt();
    m_Path3DTime = GetProperty(S_PATH_TIME)->GetFloat();
    m_Path3DInitialFov = GetProperty(S_PATH_FOV0)->GetFloat();
    m_Path3DFinalFov = GetProperty(S_PATH_FOV1)->GetFloat();
    for (int i = 0; i < SCN_PATH_POINTS; i++)
    {
        CopyVec(m_WpPos[i], GetProperty(WpIndex(i, 0))->GetVec3());
        CopyVec(m_WpHpr[i], GetProperty(WpIndex(i, 1))->GetVec3());
        m_WpOptions[i] = GetProperty(WpIndex(i, 2))->GetText();
    }
    // Must come last, because the path is made from the time, field of view and point members set
    // above.
    RebuildPath();
}

// The reverse of PropertiesToMembers: the members win, and an edit made only in a property is
// overwritten.
void CPropertySet_Scenario::MembersToProperties()
{
    GetProperty(S_SN)->SetInt(m_SN);
    GetProperty(S_NAME_IDS)->SetIdentifier(m_NameIds.Get());
    GetProperty(S_DESCRIPTION_IDS)->SetIdentifier(m_DescriptionIds.Get());
    GetProperty(S_THUMBNAIL)->SetText(m_ThumbnailImgFile.Get());
    GetProperty(S_LAT)->SetText(m_LatOrigin.Get());
    GetProperty(S_LON)->SetText(m_LonOrigin.Get());
    GetProperty(S_ELEV_MIN)->SetFloat(m_ElevationMin);
    GetProperty(S_ELEV_MAX)->SetFloat(m_ElevationMax);
    GetProperty(S_ELEV_SIZE)->SetFloat(m_ElevationSize);
    GetProperty(S_ELEV_FILE)->SetText(m_ElevationFile.Get());
    GetProperty(S_RWY_POS)->SetVec3(m_RunwayPosition);
    GetProperty(S_RWY_ORIENT)->SetVec3(m_RunwayOrientation);
    GetProperty(S_THERMAL)->SetBool(m_bThermalAvailable);
    GetProperty(S_SUN_AZIMUTH)->SetFloat(m_SunAzimuth);
    GetProperty(S_SKYDOME)->SetInt(m_SkyDomeType);
    GetProperty(S_WRAP)->SetFloat(m_WrapDistance);
    GetProperty(S_FAR_PLANE)->SetFloat(m_FarPlane);
    GetProperty(S_INTRO_SOUND)->SetText(m_IntroSound.Get());
    GetProperty(S_INTRO_VOLUME)->SetFloat(m_IntroSoundVolume);
    GetProperty(S_GAME_POS)->SetInt(m_GamePredefPos);
    GetProperty(S_PATH_TIME)->SetFloat(m_Path3DTime);
    GetProperty(S_PATH_FOV0)->SetFloat(m_Path3DInitialFov);
    GetProperty(S_PATH_FOV1)->SetFloat(m_Path3DFinalFov);
    for (int i = 0; i < SCN_PATH_POINTS; i++)
    {
        GetProperty(WpIndex(i, 0))->SetVec3(m_WpPos[i]);
        GetProperty(WpIndex(i, 1))->SetVec3(m_WpHpr[i]);
        GetProperty(WpIndex(i, 2))->SetText(m_WpOptions[i].Get());
    }
    // Code that changes path members directly gets a matching m_Path through this call, without a
    // trip through PropertiesToMembers.
    RebuildPath();
}

// Makes m_Path from the path members alone, so it can be repeated after any change to them.
void CPropertySet_Scenario::RebuildPath()
{
    m_Path.Reset();
    m_Path.m_fDuration = m_Path3DTime;
    m_Path.SetValueRange(m_Path3DInitialFov, m_Path3DFinalFov);
    for (int i = 0; i < SCN_PATH_POINTS; i++)
    {
        const float* p = m_WpPos[i];
        const float* a = m_WpHpr[i];
        // A point with zero position, zero angles and no option text counts as unused. A real
        // point at the origin with zero angles therefore needs an option text to be kept. Skipped
        // points leave no gap: with points 0, 1 and 4 filled in, the path gets three points in
        // that order.
        const bool any = p[0] != 0 || p[1] != 0 || p[2] != 0 || a[0] != 0 || a[1] != 0 || a[2] != 0;
        if (any || !m_WpOptions[i].IsEmpty())
            m_Path.AddPoint(ToVec(p), ToVec(a), m_WpOptions[i].Get());
    }
    // Comes after the loop because it needs the complete list of points.
    m_Path.Build();
}

// ---------------------------------------------------------------- FEATURE_INST

namespace
{
// The rows must stay in the order of the enum below, whose F_ROWS is the row count given to Init.
const TPropertyDescriptor s_FeatureInstTable[] = {
    {true, PT_IDENTIFIER, "FEATURE_CLASS"},
    {true, PT_VEC3, "POSITION", 0.1f},
    {true, PT_VEC3, "ORIENTATION", 0.1f},
    {true, PT_INT, "POSZ_REL_TO_GND", 1},
    {true, PT_INT, "GROUP_ID", 1},
};
enum { F_CLASS, F_POSITION, F_ORIENTATION, F_RELGND, F_GROUP, F_ROWS };
}

CPropertySet_SCN_FeatureInst::CPropertySet_SCN_FeatureInst()
{
    SetDisplayTextsOn(false);
    SetDefaultValues();
    Init("FEATURE_INST", s_FeatureInstTable, F_ROWS);
    ClearDefaultMarks();
    SetUpdating(true);
    MembersToProperties();
    SetUpdating(false);
}

// Leaves m_pSceneObject as it is; DeleteFeatureGroup detaches the scene object itself before it
// calls this.
void CPropertySet_SCN_FeatureInst::SetDefaultValues()
{
    m_FeatureClass.Empty();
    for (int i = 0; i < 3; i++)
        m_Position[i] = m_Orientation[i] = 0;
    m_PosZRelToGnd = 0;
    m_GroupId = 0;
}

void CPropertySet_SCN_FeatureInst::PropertiesToMembers()
{
    m_FeatureClass = GetProperty(F_CLASS)->GetText();
    CopyVec(m_Position, GetProperty(F_POSITION)->GetVec3());
    CopyVec(m_Orientation, GetProperty(F_ORIENTATION)->GetVec3());
    m_PosZRelToGnd = GetProperty(F_RELGND)->GetInt();
    m_GroupId = GetProperty(F_GROUP)->GetInt();
}

void CPropertySet_SCN_FeatureInst::MembersToProperties()
{
    GetProperty(F_CLASS)->SetIdentifier(m_FeatureClass.Get());
    GetProperty(F_POSITION)->SetVec3(m_Position);
    GetProperty(F_ORIENTATION)->SetVec3(m_Orientation);
    GetProperty(F_RELGND)->SetInt(m_PosZRelToGnd);
    GetProperty(F_GROUP)->SetInt(m_GroupId);
}

// ---------------------------------------------------------------- MODEL_INITIAL_POS

namespace
{
// RWY_MODEL_POS, PAD_MODEL_POS, PDS_MODEL_POS, the three CAM_POS, the three MODEL_H, the three
// WINDSOCK_POS: four groups of three, variant by variant inside each group.
const TPropertyDescriptor s_StartRowTable[] = {
    {true, PT_VEC3, "RWY_MODEL_POS", 0.1f},    {true, PT_VEC3, "PAD_MODEL_POS", 0.1f},
    {true, PT_VEC3, "PDS_MODEL_POS", 0.1f},    {true, PT_VEC3, "RWY_CAM_POS", 0.1f},
    {true, PT_VEC3, "PAD_CAM_POS", 0.1f},      {true, PT_VEC3, "PDS_CAM_POS", 0.1f},
    {true, PT_FLOAT, "RWY_MODEL_H", 0.1f},     {true, PT_FLOAT, "PAD_MODEL_H", 0.1f},
    {true, PT_FLOAT, "PDS_MODEL_H", 0.1f},     {true, PT_VEC3, "RWY_WINDSOCK_POS", 0.1f},
    {true, PT_VEC3, "PAD_WINDSOCK_POS", 0.1f}, {true, PT_VEC3, "PDS_WINDSOCK_POS", 0.1f},
};
// Each value is the first row of a group, and the variant number is added to it. The camera
// position of variant 1 is row R_CAM + 1 = 4, PAD_CAM_POS. The groups are three rows wide, so a
// further variant would run into the next group unless the table and these values grow with it.
enum { R_MODEL = 0, R_CAM = 3, R_HEADING = 6, R_SOCK = 9, R_ROWS = 12 };
}

CPropertySet_SCN_ModelInitialPos::CPropertySet_SCN_ModelInitialPos()
{
    SetDisplayTextsOn(false);
    SetDefaultValues();
    Init("MODEL_INITIAL_POS", s_StartRowTable, R_ROWS);
    ClearDefaultMarks();
    SetUpdating(true);
    MembersToProperties();
    SetUpdating(false);
}

void CPropertySet_SCN_ModelInitialPos::SetDefaultValues()
{
    for (int i = 0; i < SCN_VARIANT_COUNT; i++)
        m_Variants[i] = m_Saved[i] = TStartVariant();
}

// Fills two copies of each variant: m_Variants, the working one, and m_Saved, the one that goes
// back to the file.
void CPropertySet_SCN_ModelInitialPos::PropertiesToMembers()
{
    for (int i = 0; i < SCN_VARIANT_COUNT; i++)
    {
        TStartVariant& v = m_Variants[i];
        v.modelPos = ToVec(GetProperty(R_MODEL + i)->GetVec3());
        v.camPos = ToVec(GetProperty(R_CAM + i)->GetVec3());
        v.modelHeading = GetProperty(R_HEADING + i)->GetFloat();
        v.windsockPos = ToVec(GetProperty(R_SOCK + i)->GetVec3());
        m_Saved[i] = v;
    }
}

// Writes from m_Saved, not from m_Variants. Start positions changed only in m_Variants stay out of
// the file until they are copied into m_Saved.
void CPropertySet_SCN_ModelInitialPos::MembersToProperties()
{
    for (int i = 0; i < SCN_VARIANT_COUNT; i++)
    {
        const TStartVariant& v = m_Saved[i];
        GetProperty(R_MODEL + i)->SetVec3(v.modelPos.Ptr());
        GetProperty(R_CAM + i)->SetVec3(v.camPos.Ptr());
        GetProperty(R_HEADING + i)->SetFloat(v.modelHeading);
        GetProperty(R_SOCK + i)->SetVec3(v.windsockPos.Ptr());
    }
}

// ---------------------------------------------------------------- CAMERA_ / MODEL_PREDEF_POS

namespace
{
// The methods below address these two rows by the plain indexes 0 and 1, so the order matters here
// too.
const TPropertyDescriptor s_PosHprTable[] = {
    {true, PT_VEC3, "POS", 0.1f},
    {true, PT_VEC3, "HPR", 0.1f},
};
}

// The block's type name comes from the caller, so block types with the same two properties can
// share this class.
CPropertySet_SCN_PosHpr::CPropertySet_SCN_PosHpr(const char* setType)
{
    SetDisplayTextsOn(false);
    SetDefaultValues();
    Init(setType, s_PosHprTable, 2);
    ClearDefaultMarks();
    SetUpdating(true);
    MembersToProperties();
    SetUpdating(false);
}

void CPropertySet_SCN_PosHpr::SetDefaultValues()
{
    for (int i = 0; i < 3; i++)
        m_Pos[i] = m_Hpr[i] = 0;
}

void CPropertySet_SCN_PosHpr::PropertiesToMembers()
{
    CopyVec(m_Pos, GetProperty(0)->GetVec3());
    CopyVec(m_Hpr, GetProperty(1)->GetVec3());
}

void CPropertySet_SCN_PosHpr::MembersToProperties()
{
    GetProperty(0)->SetVec3(m_Pos);
    GetProperty(1)->SetVec3(m_Hpr);
}

// ---------------------------------------------------------------- CScenarioConfig

CScenarioConfig::CScenarioConfig()
{
    // Every slot of both arrays gets its object here and keeps it until the destructor. The other
    // methods rely on this and use the slots without a null check; a free feature slot is one
    // whose IsUsed is false, not a null pointer.
    for (auto& row : m_pStartRows)
        row = new CPropertySet_SCN_ModelInitialPos();
    for (auto& feature : m_pFeatures)
        feature = new CPropertySet_SCN_FeatureInst();
}

CScenarioConfig::~CScenarioConfig()
{
    for (auto& row : m_pStartRows)
        delete row;
    for (auto& feature : m_pFeatures)
        delete feature;
    delete m_pFolder;
}

// Returns false only when the loader cannot open the file. A file without a SCENARIO block, with
// too many features or cut short still gives true, with whatever could be read.
bool CScenarioConfig::Load(const char* folder, const char* fileName)
{
    CLoader loader;
    if (!loader.Init(fileName, folder))
        return false;
    if (CLoader* block = loader.GetBlock("SCENARIO"))
        m_Scenario.LoadFromBlock(block, "");
    delete m_pFolder;
    m_pFolder = new CStr(folder ? folder : "");
    m_nFeaturesRead = 0;
    // Each call must deliver the next block of this type, and null ends the loop. Blocks land in
    // the slots in file order, which is the order FindFeatureInstance searches.
    while (CLoader* block = loader.GetBlock("FEATURE_INST"))
    {
        if (m_nFeaturesRead >= SCN_MAX_FEATURE_INST)
        {
            LOGMSG(LOGF_ERROR, "LOADER", "Reached array limit when reading <%s> in file <%s>", "FEATURE_INST",
                   fileName);
            // Carries on instead of leaving the loop, so the loader still gets to the end of the
            // blocks before EndsInsideBlock is asked. Each surplus block logs its own error.
            continue;
        }
        m_pFeatures[m_nFeaturesRead++]->LoadFromBlock(block, "");
    }
    // What the blocks held up to the cut is used; the pilot learns that the rest is missing
    // before a save from the editor would make the loss final.
    if (loader.EndsInsideBlock())
    {
        CStr text;
        text.Format("The site file %s is cut short or damaged: what could be read is shown, the rest is missing. "
                    "The file is left as it is.",
                    fileName);
        LOGMSG(LOGF_ERROR, "FILE", "%s", text.c_str());
        ShowMessageBoxText(text, "Korvane RC");
    }
    return true;
}

// Produces the whole file text: the scenario block, all start rows, then the used features. Unused
// slots are skipped, so gaps left by deleted features are closed when the text is loaded again.
void CScenarioConfig::BuildText(CStr* pOut)
{
    pOut->Empty();
    // Refreshes the properties from the members first, so the text shows the members' current
    // state.
    auto block = [&](CPropertySet& set) {
        set.SetUpdating(true);
        set.MembersToProperties();
        set.SetUpdating(false);
        set.AppendProperties(pOut, set.GetSetType());
        pOut->Append("\r\n");
    };
    block(m_Scenario);
    for (auto* row : m_pStartRows)
        block(*row);
    for (auto* feature : m_pFeatures)
        if (feature->IsUsed())
            block(*feature);
}

bool CScenarioConfig::SaveTo(const char* folder, const char* fileName, std::string* pWhy)
{
    CStr text;
    // The text is complete before the file is opened for writing.
    BuildText(&text);
    // The system's reason goes to the log and to the caller, which shows it.
    const auto fail = [&](const char* what) {
        // Fetched before anything else, since logging could itself change the system's last error.
        const std::string why = PLAT_WithLastErrorText(what);
        LOGMSG(LOGF_ERROR, "FILE", "Scenario not saved <%s>: %s", fileName, why.c_str());
        if (pWhy)
            *pWhy = why;
        return false;
    };
    // Clears an error left by earlier calls, so that a reason reported below does not stem from
    // them.
    PLAT_SetLastError(0);
    CFile* file = FileSystem::Open(fileName, folder, FILE_MODE_WRITE);
    if (!file)
        return fail("the file cannot be created");
    const int written = file->Write(text.Get(), text.GetLength());
    CFileDisk* disk = dynamic_cast<CFileDisk*>(file);
    // For a disk file, the result of closing counts as well as that of writing, since data can
    // still fail to reach the disk at that point. Other kinds of file have no such check and count
    // as committed.
    const bool committed = disk ? disk->CloseChecked() : true;
    // Done before the result is tested, so the file object is released on failure too.
    FileSystem::Close(&file);
    if (written != text.GetLength() || !committed)
        return fail("the file cannot be written (the old one is kept)");
    // Reached only after a successful save, so a failed one leaves the remembered folder alone.
    // This compares pointers, not texts: it skips the work when the caller passed GetFolder()
    // itself, and an equal text from elsewhere is simply copied.
    if (folder != GetFolder())
    {
        // Copied before the old string is deleted, in case folder points into it.
        CStr* kept = new CStr(folder ? folder : "");
        delete m_pFolder;
        m_pFolder = kept;
    }
    return true;
}

// Looks through all slots, including those beyond m_nFeaturesRead, and returns the lowest free one
// or -1 when all are used. The slot is not reserved: until the caller fills it in, the next call
// returns the same index.
int CScenarioConfig::FindFreeFeatureInst() const
{
    for (int i = 0; i < SCN_MAX_FEATURE_INST; i++)
        if (!m_pFeatures[i]->IsUsed())
            return i;
    return -1;
}

// Empties the matching slots in place, so the indexes of the other features stay valid and
// m_nFeaturesRead does not change. Group 0 is the default id, so passing 0 clears every feature
// that was never given a group.
void CScenarioConfig::DeleteFeatureGroup(int group)
{
    for (auto* feature : m_pFeatures)
    {
        if (feature->m_GroupId != group)
            continue;
        if (g_pScene && feature->m_pSceneObject)
            g_pScene->RemoveSceneObject(feature->m_pSceneObject);
        // Cleared even without a scene, so that a reused slot does not point at an object of its
        // predecessor.
        feature->m_pSceneObject = nullptr;
        feature->SetDefaultValues();
        feature->SetUpdating(true);
        // Brings the properties in line with the emptied members.
        feature->MembersToProperties();
        feature->SetUpdating(false);
    }
}

// Steps through the features of one class, with cursor holding the place between calls. With
// matches in slots 2 and 5 and cursor starting at 0, the calls return 2 (cursor 3), 5 (cursor 6),
// then -1. A negative cursor starts at the beginning, and a null name finds nothing.
int CScenarioConfig::FindFeatureInstance(const char* name, int& cursor) const
{
    for (int i = cursor < 0 ? 0 : cursor; i < m_nFeaturesRead; i++)
    {
        if (name && std::strcmp(m_pFeatures[i]->m_FeatureClass.Get(), name) == 0)
        {
            cursor = i + 1;
            return i;
        }
    }
    // Parked at the end, so further calls with this cursor keep returning -1.
    cursor = m_nFeaturesRead;
    return -1;
}

// Places the windsock behind the model as seen from the camera, then keeps it at least 4 units off
// the given line. Example: model at (0, 0, 0), camera at (0, -10, 0), line through the origin with
// heading 0. The first point is (0, 10), which lies on the line, so the result is (-4, 10, -1000).
TVec3 ConvertedWindsockPos(const TVec3& model, const TVec3& camera, const TVec3& lineOrigin, float lineHeadingDeg)
{
    TVec3 d = model - camera;
    const float len = std::sqrt(Vec3Dot(d, d));
    // With model and camera at the same point d stays zero, and the windsock starts from the
    // model's own position.
    if (len > 0.0f)
        d *= 1.0f / len;
    // The direction was normalised in three dimensions, so a camera looking down at the model
    // gives a horizontal offset of less than 10.
    const TVec3 p{model.x + 10.0f * d.x, model.y + 10.0f * d.y, 0.0f};
    const float psi = lineHeadingDeg * DEG_TO_RAD;
    const float s = std::sin(psi), c = std::cos(psi);
    // Signed distance along the line to the point nearest p. Heading 0 runs along +y and 90 along
    // +x. It may be negative, so the line extends behind its origin as well.
    const float t = (p.x - lineOrigin.x) * s + (p.y - lineOrigin.y) * c;
    const TVec3 q{lineOrigin.x + t * s, lineOrigin.y + t * c, 0.0f};
    TVec3 out = p;
    const float dx = p.x - q.x, dy = p.y - q.y;
    // A point too close is moved to the left of the line, seen along its heading, even if it lay
    // on the right: at heading 90 the offset is (0, +4). Measuring from q keeps its position along
    // the line.
    if (std::sqrt(dx * dx + dy * dy) < 4.0f)
        out.Set(q.x - 4.0f * c, q.y + 4.0f * s, 0.0f);
    out.z = -1000.0f;
    return out;
}
