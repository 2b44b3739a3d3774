// ConfigSet.h - CPropertySet_Config, the program's settings as one property set of type
// "CONFIG" (file "Config2.txt", a flat list of property lines), with one public member per key
// that the rest of the program reads directly through g_pConfigPropertySet.
//
// Every key's type, default and blank-line grouping lives in one descriptor table in
// ConfigSet.cpp; the members below are listed in the same order. The set also keeps the
// plug-in usage list (PLUGIN_NAME_nn / PLUGIN_TIME_nn) and the date format.
#pragma once

#include "core/PropertySet.h"
#include "core/Str.h"

class CPropertySet_Config : public CPropertySet
{
public:
    enum
    {
        PLUGIN_SLOTS = 20,
        // with AVI_CODEC and AVI_QUALITY (the video encoder), INTERNET_HELP_URL, HEAD_TRACKER_DEVICE
        // and the online services' endpoints and student identifier
        KEY_COUNT = 138,
    };

    // Members at start values, display texts off, properties built from the table.
    CPropertySet_Config();

    void PropertiesToMembers() override;
    void MembersToProperties() override;
    void SetDefaultValues() override;

    // Members into properties under the updating guard (one change notice).
    void PushMembers();

    // DATE_FORMAT; when empty it first becomes "YYYY/MM/DD" for English, else "DD/MM/YYYY".
    const char* GetDateFormat();
    void SetDateFormat(const char* text);

    // ---- Plug-in usage list ----
    void RegisterPluginUse(const char* name);
    // Adds to the current entry's time while it is the first entry.
    void AddPluginTime(float seconds);
    float GetPluginTime(const char* name) const;
    int FindPluginSlot(const char* name) const;  // 0..19 ignoring case, or -1
    const char* GetPluginName(int slot) const { return m_PluginName[slot]; }
    int GetCurrentPluginSlot() const { return m_CurrentPlugin; }

    // The table's default of a key as text ("" for unknown keys); used by tests and tools.
    static const char* GetKeyDefault(const char* tag);

    // ---- Members, in file order ----
    CStr m_SelectedUser;
    CStr m_SelectedModel;
    CStr m_SelectedScenario;
    CStr m_SelectedInputMap;
    CStr m_SelectedController;
    int m_SwapInterval;
    bool m_bOfferSelectController;
    bool m_bRemindCalibrateTx;
    int m_VideoWidth;
    int m_VideoHeight;
    int m_VideoBpp;
    int m_VideoFreq;
    bool m_bVideoUseDesktopResolution;
    int m_PfdPreferedColorDepth;
    int m_PfdPreferedDepthBuffer;
    int m_DisplayW[4];  // OX, OY, DX, DY
    int m_Display1[4];
    int m_Display2[4];
    int m_SleepWhenNotActiveWindow;
    float m_LimitFpsExtraTime;
    int m_LimitFpsWaitMethod;
    bool m_bDisplayFps;
    float m_FarPlaneScale;
    float m_ShadowPolygonOffsetFactor;
    float m_ShadowPolygonOffsetUnits;
    float m_CloseupViewX;
    float m_CloseupViewY;
    float m_CloseupViewDX;
    float m_CloseupViewDY;
    int m_Language;
    CStr m_DateFormat;
    bool m_bCertificateShowStats;
    bool m_bCertificateShowLogoGuest;
    int m_MouseRangePixels;
    int m_InternetAutoupdateEnable;
    CStr m_InternetAutoupdateDownloadFile;
    CStr m_InternetHelpUrl;  // the help page, opened in the browser (http or https only)
    // The online services' addresses, https:// only, without a trailing path: the update
    // server (update files under "/downloads/"), the statistics server (may carry a port) and
    // the web site (download and training pages).
    CStr m_InternetUpdateServer;
    CStr m_InternetStatsServer;
    CStr m_InternetWebSite;
    CStr m_InternetStudentId;  // the pilot's identifier at the training service
    bool m_bIAmDeveloperOfPlugin;
    int m_AutoResetMode;
    bool m_bExpertDbgs;
    bool m_bEnableDjiSerialController;
    CStr m_HeadTrackerDevice;   // the head tracker's serial device ("/dev/ttyUSB0"); empty: none
    bool m_bEnableTerrainRoughness;
    bool m_bEnableLoadfactorCrash;
    bool m_bSkipScenarioIntro;
    bool m_bStartOptionsSidePanelHide;
    bool m_bViewSunGlare;
    bool m_bViewBirds;
    bool m_bViewEngineSmoke;
    bool m_bViewScenePeople;
    bool m_bViewSceneModels;
    bool m_bViewSceneTrees;
    bool m_bViewSceneObstacles;
    bool m_bSoundMusicEnable;
    bool m_bSoundEngineEnable;
    float m_SoundEngineVolume;
    float m_NightLightPollution;
    float m_NightLat;
    float m_NightDec;
    float m_NightAirTrafficDensity;
    bool m_bRestrictionsDistanceEn;
    float m_RestrictionsDistanceVal;
    bool m_bRestrictionsAltitudeEn;
    float m_RestrictionsAltitudeVal;
    bool m_bRestrictionsPersonsDistanceEn;
    float m_PersonsLowSpeedModeMinDist;
    float m_PersonsNonLowSpeedModeMinDist;
    float m_PersonsLowSpeedModeSpeed;
    float m_PersonsCloseProximityDist;
    bool m_bPersonsGraphicAids;
    int m_AviDX;
    int m_AviDY;
    int m_AviFps;
    int m_AviSubpixels;
    int m_AviUseGlBgrExt;
    CStr m_AviOutputDir;
    CStr m_AviCodec;      // the video encoder's name: "mjpeg", "mpeg4", "ffv1", "libx264", "rawvideo"
    int m_AviQuality;     // 0 (smallest file) .. 10000 (best picture)
    int m_LessonRecordReplayEnable;
    bool m_bLessonRecordReplayEnable;  // m_LessonRecordReplayEnable != 0
    int m_GameRecord;
    int m_FontType;
    bool m_bShowSmallLogo;
    float m_LogoGuestDisplayTime;
    float m_AutoplayWhenInactiveSeconds;
    bool m_bAutoplayWhenInactiveEnable;
    CStr m_PluginName[PLUGIN_SLOTS];
    float m_PluginTime[PLUGIN_SLOTS];
    int m_CurrentPlugin;  // -1 none
};

// The program's settings, created by CConfig::Init1; null before and after CConfig's life.
extern CPropertySet_Config* g_pConfigPropertySet;
