// ConfigSet.cpp - the CONFIG keys: one descriptor table holds every key's type, default and
// grouping; the member copies, the date format and the plug-in usage list.
#include "core/ConfigSet.h"

#include <cstdio>

#include "core/ConfigLanguage.h"
#include "core/DirTable.h"
#include "core/Loader.h"

// Binds each fixed CONFIG key to a member through one table, s_Keys, and runs defaults, loading
// and saving as loops over it. Descriptors derives the property table from s_Keys and appends a
// name and a time key for each plug-in slot, so a row's index in s_Keys is also its property
// index. The plug-in slots form a list with the latest used at the front, and usage time is added
// to the front entry while a plug-in is registered. Empty or unusable values are replaced where
// they are loaded or first asked for.
CPropertySet_Config* g_pConfigPropertySet = nullptr;

namespace
{
typedef CPropertySet_Config C;

// One key: its property type, tag, blank line after it, default (as file text) and member.
struct TConfigKey
{
    int type;
    const char* tag;
    bool spaceAfter;
    // Kept as text and converted with the LoaderTextTo functions at each use, so one field serves
    // all property types.
    const char* def;
    // Each row sets exactly one of the five accessors and leaves the others null. The copy loops
    // test them in turn to find the member, without looking at type.
    int C::*pInt;
    bool C::*pBool;
    float C::*pFloat;
    CStr C::*pText;
    int* (*pIntOf)(C&);  // members inside arrays (the DISPLAY keys)
};

// The four helpers set the property type and the matching accessor together. The member pointer's
// type is checked by the compiler, so a bool member cannot end up in an integer row.
constexpr TConfigKey KI(const char* tag, int C::*m, const char* def, bool sa = false)
{
    return {PT_INT, tag, sa, def, m, nullptr, nullptr, nullptr, nullptr};
}
constexpr TConfigKey KB(const char* tag, bool C::*m, const char* def, bool sa = false)
{
    return {PT_BOOL, tag, sa, def, nullptr, m, nullptr, nullptr, nullptr};
}
constexpr TConfigKey KF(const char* tag, float C::*m, const char* def, bool sa = false)
{
    return {PT_FLOAT, tag, sa, def, nullptr, nullptr, m, nullptr, nullptr};
}
constexpr TConfigKey KT(const char* tag, CStr C::*m, const char* def, bool sa = false)
{
    return {PT_TEXT, tag, sa, def, nullptr, nullptr, nullptr, m, nullptr};
}
// A macro, because the array and the index have to become template arguments of ElemOf. All
// DISPLAY keys share the default "0".
#define KD(tag, arr, i, sa) \
    TConfigKey { PT_INT, tag, sa, "0", nullptr, nullptr, nullptr, nullptr, &ElemOf<&C::arr, i> }

// A pointer to member cannot name a single array element, so each element gets its own small
// function. ElemOf<&C::m_DisplayW, 2> returns the address of m_DisplayW[2], the member behind
// DISPLAYW_DX.
template <int (C::*Array)[4], int I>
int* ElemOf(C& c)
{
    return &(c.*Array)[I];
}

// To add a key, add its row here and raise KEY_COUNT; the loops pick it up. The row order gives
// the property indexes, and a final true marks the end of a group, which becomes PF_SPACE_AFTER.
// The first argument is the name in the file, so changing it makes existing values unreachable
// under the old name.
const TConfigKey s_Keys[] = {
    KT("SELECTED_USER", &C::m_SelectedUser, ""),
    KT("SELECTED_MODEL", &C::m_SelectedModel, "Trainer40"),
    KT("SELECTED_SCENARIO", &C::m_SelectedScenario, "Island"),
    KT("SELECTED_INPUT_MAP", &C::m_SelectedInputMap, ""),
    KT("SELECTED_CONTROLLER", &C::m_SelectedController, "", true),
    KI("SWAP_INTERVAL", &C::m_SwapInterval, "1", true),
    KB("OFFER_SELECT_CONTROLLER", &C::m_bOfferSelectController, "0"),
    KB("REMIND_CALIBRATE_TX", &C::m_bRemindCalibrateTx, "0", true),
    KI("VIDEO_WIDTH", &C::m_VideoWidth, "0"),
    KI("VIDEO_HEIGHT", &C::m_VideoHeight, "0"),
    KI("VIDEO_BPP", &C::m_VideoBpp, "0"),
    KI("VIDEO_FREQ", &C::m_VideoFreq, "0"),
    KB("VIDEO_USE_DESKTOP_RESOLUTION", &C::m_bVideoUseDesktopResolution, "1", true),
    KI("PFD_PREFERED_COLOR_DEPTH", &C::m_PfdPreferedColorDepth, "32"),
    KI("PFD_PREFERED_DEPTH_BUFFER", &C::m_PfdPreferedDepthBuffer, "24", true),
    KD("DISPLAYW_OX", m_DisplayW, 0, false),
    KD("DISPLAYW_OY", m_DisplayW, 1, false),
    KD("DISPLAYW_DX", m_DisplayW, 2, false),
    KD("DISPLAYW_DY", m_DisplayW, 3, true),
    KD("DISPLAY1_OX", m_Display1, 0, false),
    KD("DISPLAY1_OY", m_Display1, 1, false),
    KD("DISPLAY1_DX", m_Display1, 2, false),
    KD("DISPLAY1_DY", m_Display1, 3, true),
    KD("DISPLAY2_OX", m_Display2, 0, false),
    KD("DISPLAY2_OY", m_Display2, 1, false),
    KD("DISPLAY2_DX", m_Display2, 2, false),
    KD("DISPLAY2_DY", m_Display2, 3, true),
    KI("SLEEP_WHEN_NOT_ACTIVE_WINDOW", &C::m_SleepWhenNotActiveWindow, "1", true),
    KF("LIMIT_FPS_EXTRA_TIME", &C::m_LimitFpsExtraTime, "0"),
    KI("LIMIT_FPS_WAIT_METHOD", &C::m_LimitFpsWaitMethod, "0"),
    KB("DISPLAY_FPS", &C::m_bDisplayFps, "0", true),
    KF("FAR_PLANE_SCALE", &C::m_FarPlaneScale, "1", true),
    KF("SHADOW_OPENGL_POLYGONOFFSET_FACTOR", &C::m_ShadowPolygonOffsetFactor, "-1"),
    KF("SHADOW_OPENGL_POLYGONOFFSET_UNITS", &C::m_ShadowPolygonOffsetUnits, "-1", true),
    KF("CLOSEUP_VIEW_X", &C::m_CloseupViewX, "0.7"),
    KF("CLOSEUP_VIEW_Y", &C::m_CloseupViewY, "0.05"),
    KF("CLOSEUP_VIEW_DX", &C::m_CloseupViewDX, "0.25"),
    KF("CLOSEUP_VIEW_DY", &C::m_CloseupViewDY, "0.25", true),
    KI("LANGUAGE", &C::m_Language, "0"),
    KT("DATE_FORMAT", &C::m_DateFormat, "", true),
    KB("CERTIFICATE_SHOW_STATS", &C::m_bCertificateShowStats, "1"),
    KB("CERTIFICATE_SHOW_LOGO_GUEST", &C::m_bCertificateShowLogoGuest, "0", true),
    KI("MOUSE_RANGE_PIXELS", &C::m_MouseRangePixels, "100", true),
    KI("INTERNET_AUTOUPDATE_ENABLE", &C::m_InternetAutoupdateEnable, "0"),
    KT("INTERNET_AUTOUPDATE_DOWNLOAD_FILE", &C::m_InternetAutoupdateDownloadFile, "autoupdate_info.txt"),
    KT("INTERNET_HELP_URL", &C::m_InternetHelpUrl, KORVANE_WEB_SITE "/rt/help.htm"),
    KT("INTERNET_UPDATE_SERVER", &C::m_InternetUpdateServer, KORVANE_WEB_SITE),
    KT("INTERNET_STATS_SERVER", &C::m_InternetStatsServer, KORVANE_WEB_SITE),
    KT("INTERNET_WEB_SITE", &C::m_InternetWebSite, KORVANE_WEB_SITE),
    KT("INTERNET_STUDENT_ID", &C::m_InternetStudentId, "", true),
    KB("I_AM_DEVELOPER_OF_PLUGIN", &C::m_bIAmDeveloperOfPlugin, "0"),
    KI("AUTO_RESET_MODE", &C::m_AutoResetMode, "3", true),
    KB("EXPERT_DBGS", &C::m_bExpertDbgs, "0", true),
    KB("ENABLE_DJI_SERIAL_CONTROLLER", &C::m_bEnableDjiSerialController, "0"),
    KT("HEAD_TRACKER_DEVICE", &C::m_HeadTrackerDevice, "", true),
    KB("ENABLE_TERRAIN_ROUGHNESS", &C::m_bEnableTerrainRoughness, "1"),
    KB("ENABLE_LOADFACTOR_CRASH", &C::m_bEnableLoadfactorCrash, "0"),
    KB("SKIP_SCENARIO_INTRO", &C::m_bSkipScenarioIntro, "0"),
    KB("START_OPTIONS_SIDE_PANEL_HIDE", &C::m_bStartOptionsSidePanelHide, "0", true),
    KB("VIEW_SUN_GLARE", &C::m_bViewSunGlare, "1"),
    KB("VIEW_BIRDS", &C::m_bViewBirds, "1"),
    KB("VIEW_ENGINE_SMOKE", &C::m_bViewEngineSmoke, "1"),
    KB("VIEW_SCENE_PEOPLE", &C::m_bViewScenePeople, "1"),
    KB("VIEW_SCENE_MODELS", &C::m_bViewSceneModels, "1"),
    KB("VIEW_SCENE_TREES", &C::m_bViewSceneTrees, "1"),
    KB("VIEW_SCENE_OBSTACLES", &C::m_bViewSceneObstacles, "1", true),
    KB("SOUND_MUSIC_ENABLE", &C::m_bSoundMusicEnable, "1"),
    KB("SOUND_ENGINE_ENABLE", &C::m_bSoundEngineEnable, "1"),
    KF("SOUND_ENGINE_VOLUME", &C::m_SoundEngineVolume, "50", true),
    KF("NIGHT_LIGHT_POLLUTION", &C::m_NightLightPollution, "0.3"),
    KF("NIGHT_LAT", &C::m_NightLat, "40"),
    KF("NIGHT_DEC", &C::m_NightDec, "210"),
    KF("NIGHT_AIR_TRAFFIC_DENSITY", &C::m_NightAirTrafficDensity, "0.1", true),
    KB("RESTRICTIONS_DISTANCE_EN", &C::m_bRestrictionsDistanceEn, "0"),
    KF("RESTRICTIONS_DISTANCE_VAL", &C::m_RestrictionsDistanceVal, "500"),
    KB("RESTRICTIONS_ALTITUDE_EN", &C::m_bRestrictionsAltitudeEn, "1"),
    KF("RESTRICTIONS_ALTITUDE_VAL", &C::m_RestrictionsAltitudeVal, "120", true),
    KB("RESTRICTIONS_PERSONS_DISTANCE_EN", &C::m_bRestrictionsPersonsDistanceEn, "1"),
    KF("RESTRICTIONS_PERSONS_DISTANCE_LOW_SPEED_MODE_MIN_DIST", &C::m_PersonsLowSpeedModeMinDist, "5"),
    KF("RESTRICTIONS_PERSONS_DISTANCE_NON_LOW_SPEED_MODE_MIN_DIST", &C::m_PersonsNonLowSpeedModeMinDist, "30"),
    KF("RESTRICTIONS_PERSONS_DISTANCE_LOW_SPEED_MODE_SPEED", &C::m_PersonsLowSpeedModeSpeed, "3"),
    KF("RESTRICTIONS_PERSONS_DISTANCE_CLOSE_PROXIMITY_DIST", &C::m_PersonsCloseProximityDist, "40"),
    KB("RESTRICTIONS_PERSONS_DISTANCE_GRAPHIC_AIDS", &C::m_bPersonsGraphicAids, "1", true),
    KI("AVI_DX", &C::m_AviDX, "640"),
    KI("AVI_DY", &C::m_AviDY, "480"),
    KI("AVI_FPS", &C::m_AviFps, "15"),
    KI("AVI_SUBPIXELS", &C::m_AviSubpixels, "1"),
    KI("AVI_USE_GL_BGR_EXT", &C::m_AviUseGlBgrExt, "1"),
    KT("AVI_OUTPUT_DIR", &C::m_AviOutputDir, ""),
    KT("AVI_CODEC", &C::m_AviCodec, "mjpeg"),
    KI("AVI_QUALITY", &C::m_AviQuality, "7500", true),
    KI("LESSON_RECORD_REPLAY_ENABLE", &C::m_LessonRecordReplayEnable, "0", true),
    KI("GAME_RECORD", &C::m_GameRecord, "0"),
    KI("FONT_TYPE", &C::m_FontType, "0", true),
    KB("SHOW_SMALL_LOGO_KORVANERC", &C::m_bShowSmallLogo, "0", true),
    KF("LOGO_GUEST_DISPLAY_TIME", &C::m_LogoGuestDisplayTime, "0"),
    KF("AUTOPLAY_RECORDED_FLIGHTS_WHEN_INACTIVE_SECONDS", &C::m_AutoplayWhenInactiveSeconds, "-120"),
    KB("AUTOPLAY_RECORDED_FLIGHTS_WHEN_INACTIVE_ENABLE", &C::m_bAutoplayWhenInactiveEnable, "0", true),
};
#undef KD

constexpr int FIXED_KEYS = sizeof(s_Keys) / sizeof(s_Keys[0]);
// Ties the table to KEY_COUNT at compile time. Without it a forgotten count would let Descriptors
// write past s_Table or leave unfilled rows at its end.
static_assert(FIXED_KEYS + 2 * C::PLUGIN_SLOTS == C::KEY_COUNT, "the CONFIG set has 138 keys");

// The full descriptor table: the fixed keys, then PLUGIN_NAME_nn / PLUGIN_TIME_nn alternating.
const TPropertyDescriptor* Descriptors()
{
    // Static, because the descriptors keep pointers to these tags and not copies. A tag such as
    // "PLUGIN_NAME_01" takes 15 bytes with its terminator, so 20 leaves some room.
    static char s_PluginTags[2 * C::PLUGIN_SLOTS][20];
    static TPropertyDescriptor s_Table[C::KEY_COUNT];
    static bool s_bBuilt = false;
    // The table is filled on the first call; later calls return the same array.
    if (!s_bBuilt)
    {
        for (int i = 0; i < FIXED_KEYS; ++i)
        {
            const TConfigKey& k = s_Keys[i];
            // Integer keys get 1.0 and all other types 0.1 as the fourth value. The limits span
            // the whole float range, so no CONFIG key is narrowed by its descriptor.
            s_Table[i] = TPropertyDescriptor{false, k.type, k.tag, k.type == PT_INT ? 1.0f : 0.1f, -FLT_MAX,
                                             FLT_MAX, k.spaceAfter ? PF_SPACE_AFTER : 0u};
        }
        for (int n = 0; n < C::PLUGIN_SLOTS; ++n)
        {
            // Slots count from 0 and tags from 1. Slot 2 puts PLUGIN_NAME_03 at FIXED_KEYS + 4 and
            // PLUGIN_TIME_03 at FIXED_KEYS + 5; the two copy methods rely on this same layout.
            std::snprintf(s_PluginTags[2 * n], sizeof(s_PluginTags[0]), "PLUGIN_NAME_%02d", n + 1);
            std::snprintf(s_PluginTags[2 * n + 1], sizeof(s_PluginTags[0]), "PLUGIN_TIME_%02d", n + 1);
            s_Table[FIXED_KEYS + 2 * n] = TPropertyDescriptor{false, PT_TEXT, s_PluginTags[2 * n], 0.1f};
            s_Table[FIXED_KEYS + 2 * n + 1] = TPropertyDescriptor{false, PT_FLOAT, s_PluginTags[2 * n + 1], 0.1f};
        }
        s_bBuilt = true;
    }
    return s_Table;
}
}  // namespace

CPropertySet_Config::CPropertySet_Config()
{
    // Comes before Init, so the members have defined values from the start, whether or not a file
    // is read later.
    SetDefaultValues();
    SetDisplayTextsOn(false);
    Init("CONFIG", Descriptors(), KEY_COUNT);
}

void CPropertySet_Config::SetDefaultValues()
{
    // Start values of the members are the table's defaults, so they hold even when no
    // file was read and the members are pushed into the properties as they are.
    for (const TConfigKey& k : s_Keys)
    {
        // Array elements come first in the chain; their rows have pInt null and would match no
        // later branch.
        if (k.pIntOf)
            *k.pIntOf(*this) = LoaderTextToInt(k.def);
        else if (k.pInt)
            this->*k.pInt = LoaderTextToInt(k.def);
        else if (k.pBool)
            this->*k.pBool = LoaderTextToInt(k.def) != 0;
        else if (k.pFloat)
            this->*k.pFloat = LoaderTextToFloat(k.def);
        else if (k.pText)
            (this->*k.pText).Assign(k.def);
    }
    // This flag has no row of its own and is derived from the integer key. It must be renewed
    // wherever the integer is set, and setting the flag alone is not saved.
    m_bLessonRecordReplayEnable = m_LessonRecordReplayEnable != 0;
    // The plug-in slots are not in s_Keys, so the loop above does not reach them.
    for (int n = 0; n < PLUGIN_SLOTS; ++n)
    {
        m_PluginName[n].Empty();
        m_PluginTime[n] = 0.0f;
    }
    // -1 means that no plug-in is being timed, and AddPluginTime then adds nothing.
    m_CurrentPlugin = -1;
}

void CPropertySet_Config::PropertiesToMembers()
{
    // Runs by index, not by element, because i addresses both the s_Keys row and its property.
    for (int i = 0; i < FIXED_KEYS; ++i)
    {
        const TConfigKey& k = s_Keys[i];
        // The fallback 0 is the "0" that KD gives to every such row; a different default there
        // would have to be used here too.
        if (k.pIntOf)
            *k.pIntOf(*this) = MemberInt(i, 0);
        else if (k.pInt)
            this->*k.pInt = MemberInt(i, LoaderTextToInt(k.def));
        else if (k.pBool)
            this->*k.pBool = MemberBool(i, LoaderTextToInt(k.def) != 0);
        else if (k.pFloat)
            this->*k.pFloat = MemberFloat(i, LoaderTextToFloat(k.def));
        else if (k.pText)
            (this->*k.pText).Assign(MemberText(i, k.def));
    }
    for (int n = 0; n < PLUGIN_SLOTS; ++n)
    {
        m_PluginName[n].Assign(GetProperty(FIXED_KEYS + 2 * n)->GetText());
        m_PluginTime[n] = GetProperty(FIXED_KEYS + 2 * n + 1)->GetFloat();
    }
    // Done after the loop, when the integer it depends on has its loaded value.
    m_bLessonRecordReplayEnable = m_LessonRecordReplayEnable != 0;
    // Values that would break their readers fall back to the defaults.
    if (m_InternetAutoupdateDownloadFile.IsEmpty())
        m_InternetAutoupdateDownloadFile.Assign("autoupdate_info.txt");
    // Only 0 is replaced; other numbers pass unchanged. The repair affects the member, and the
    // property keeps its 0 until MembersToProperties runs.
    if (m_AviFps == 0)
        m_AviFps = 15;
}

// Overwrites every property of the set, so the members must hold defaults or loaded values by
// then. The accessor chain and the slot arithmetic mirror PropertiesToMembers; a new kind of
// accessor needs a branch in both and in SetDefaultValues.
void CPropertySet_Config::MembersToProperties()
{
    for (int i = 0; i < FIXED_KEYS; ++i)
    {
        const TConfigKey& k = s_Keys[i];
        CProperty* p = GetProperty(i);
        if (k.pIntOf)
            p->SetInt(*k.pIntOf(*this));
        else if (k.pInt)
            p->SetInt(this->*k.pInt);
        else if (k.pBool)
            p->SetBool(this->*k.pBool);
        else if (k.pFloat)
            p->SetFloat(this->*k.pFloat);
        else if (k.pText)
            p->SetText(this->*k.pText);
    }
    for (int n = 0; n < PLUGIN_SLOTS; ++n)
    {
        GetProperty(FIXED_KEYS + 2 * n)->SetText(m_PluginName[n]);
        GetProperty(FIXED_KEYS + 2 * n + 1)->SetFloat(m_PluginTime[n]);
    }
}

// The way to publish changed members: it holds the updating flag during the copy and drops it
// afterwards, which MembersToProperties does not do by itself.
void CPropertySet_Config::PushMembers()
{
    SetUpdating(true);
    MembersToProperties();
    SetUpdating(false);
}

// Searches the fixed keys only, so a PLUGIN_NAME or PLUGIN_TIME tag is treated like an unknown
// one. The returned pointer refers to constant text and must not be freed.
const char* CPropertySet_Config::GetKeyDefault(const char* tag)
{
    for (const TConfigKey& k : s_Keys)
        if (StrEquals(k.tag, tag))
            return k.def;
    return "";
}

// ---- Date format ----

const char* CPropertySet_Config::GetDateFormat()
{
    // An empty format is decided once and stored in the member. From then on it is saved like a
    // chosen one and no longer follows a change of language.
    if (m_DateFormat.IsEmpty())
    {
        // Without a language object the index is 0, as for English, and gives "YYYY/MM/DD".
        // German, index 4, gives "DD/MM/YYYY".
        const int language = g_pConfigLanguage ? g_pConfigLanguage->GetLanguage() : 0;
        m_DateFormat.Assign(language == 0 ? "YYYY/MM/DD" : "DD/MM/YYYY");
    }
    return m_DateFormat;
}

void CPropertySet_Config::SetDateFormat(const char* text)
{
    // Null is stored as an empty format, which makes the next GetDateFormat choose by language
    // again.
    m_DateFormat.Assign(text ? text : "");
}

// ---- Plug-in usage list: most recently used first ----

int CPropertySet_Config::FindPluginSlot(const char* name) const
{
    if (!name)
        return -1;
    // Case is ignored and the lowest matching slot wins. An empty name would match an unused slot;
    // RegisterPluginUse turns that away before it searches.
    for (int n = 0; n < PLUGIN_SLOTS; ++n)
        if (StrEqualsNoCase(m_PluginName[n], name))
            return n;
    return -1;
}

// Moves the named plug-in to the front and keeps the order of the rest. With A, B, C, D in the
// first slots, registering C gives C, A, B, D: only the entries ahead of C move. A new name shifts
// the whole list and pushes out the last entry together with its time.
void CPropertySet_Config::RegisterPluginUse(const char* name)
{
    // Reset before the name is tested, so a call with null or an empty name ends the timing of the
    // previous plug-in.
    m_CurrentPlugin = -1;
    if (!name || !*name)
        return;
    int slot = FindPluginSlot(name);
    // The entry is held in locals because the shift below overwrites its slot.
    CStr keptName;
    float keptTime = 0.0f;
    if (slot < 0)
    {
        // A new name takes the least recently used entry's place.
        slot = PLUGIN_SLOTS - 1;
        keptName.Assign(name);
    }
    else
    {
        // Takes the stored spelling, so a name registered again in different case keeps its first
        // form and its collected time.
        keptName.AssignStr(m_PluginName[slot]);
        keptTime = m_PluginTime[slot];
    }
    // Runs from the back to the front, so each entry is copied before it is overwritten; the other
    // way round, entry 0 would fill all of them. For slot 0 the loop does not run.
    for (int n = slot; n > 0; --n)
    {
        m_PluginName[n].AssignStr(m_PluginName[n - 1]);
        m_PluginTime[n] = m_PluginTime[n - 1];
    }
    m_PluginName[0].AssignStr(keptName);
    m_PluginTime[0] = keptTime;
    // The plug-in in use sits at the front after the move, so this index is only ever 0 or -1.
    m_CurrentPlugin = 0;
}

void CPropertySet_Config::AddPluginTime(float seconds)
{
    // Seconds count only after RegisterPluginUse has put a name at the front; otherwise the call
    // has no effect.
    if (m_CurrentPlugin == 0)
        m_PluginTime[0] += seconds;
}

float CPropertySet_Config::GetPluginTime(const char* name) const
{
    const int slot = FindPluginSlot(name);
    // A name that has dropped off the list reads as 0, the same as one that was never used.
    return slot < 0 ? 0.0f : m_PluginTime[slot];
}
