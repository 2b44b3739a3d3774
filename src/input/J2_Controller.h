// J2_Controller.h - controllers: named, calibrated views of the joysticks of the joystick
// layer, stored one per file ("CC_<name>.txt") in the output folder.
//
// TChannelCal turns one analogue channel's raw readings into -1..1. CController holds twelve
// of them for the joystick it is assigned to (by joystick name), recomputes its 44 values once
// per frame (12 analogue, 32 buttons as 0 or 1) and keeps the joystick's channel names.
// CControllerManager (g_pControllerManager) loads the files at start-up, makes a controller
// and a function map for every new joystick, assigns joysticks again whenever the set of
// devices changes, and updates every controller from the input hub after the joystick layer
// read the devices and before anything reads a function value.
//
// Nothing here reads a function value; the function maps (J2_FunctionControlMap.h) do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "input/J2_Joystick.h"

class CStr;
class CLoader;
class CTaggedTextWriter;
class CChannelHistory;
struct TGRRect;

// Fills 44 raw values with "no value".
void ClearChannelValues(int* raw);

// The calibration of one analogue channel.
struct TChannelCal
{
    struct TPoints
    {
        float MAX, CHI, CLO, MIN;
        bool HAS_CENTER;
        int32_t CAL;
        int32_t RCV_MAX, RCV_MIN;
    };
    enum
    {
        CAL_CALIBRATED = 0,
        CAL_AUTO_RANGE = 1,
        // A range of received values this small is noise, not a stick: auto-range reads 0.
        AUTO_RANGE_MIN_SPAN = 10,
    };

    float MAX = 0.0f;    // raw value of +1
    float CHI = 0.0f;    // upper edge of the centre band (0)
    float CLO = 0.0f;    // lower edge of the centre band (0)
    float MIN = 0.0f;    // raw value of -1
    bool HAS_CENTER = false;   // a stick that springs back; without, MIN..MAX maps straight
    int32_t CAL = CAL_AUTO_RANGE;
    int32_t RCV_MAX = 0, RCV_MIN = 0;   // extremes received so far
    TPoints saved = {};                 // taken when a calibration screen starts
    bool valid[4] = {};                 // max end, upper band, lower band, min end

    TChannelCal() { Clear(); }
    // Auto-range with an empty range: the first values received set it.
    void Clear();
    // The whole raw range, centred at the resting stick's value: a new controller's channels.
    void SetDefaultCentred();
    void SetDefaultUncentred();
    // -1..1 from a raw value (0 for "no value"); notes the received extremes.
    float Normalise(int raw);
    // Sets the four flags and CAL: calibrated exactly when the points are in order.
    void Validate();
    bool IsCalibrated() const { return valid[0] && valid[1] && valid[2] && valid[3]; }
    void Load(CLoader* pBlock);
    // One line: the "CH_CAL" block with its elements separated by tabs.
    void Save(CTaggedTextWriter& writer) const;
    void Backup();
    void Restore();
    void DebugText(CStr* pText) const;
};

class CController
{
public:
    CController();
    ~CController();
    CController(const CController&) = delete;
    CController& operator=(const CController&) = delete;

    // Per frame while a joystick is assigned: the 44 values from its raw channels.
    void Update();
    int GetRawValue(int channel) const;
    const char* GetChannelName(int channel) const;
    // The first of the 44 channels named exactly so; -1 when none or without a joystick.
    int FindChannel(const char* name) const;
    bool HasChannel(int channel) const;
    int CountChannels() const;
    void AssignJoystick(CJoystick* pJoystick);
    void ClearJoystick() { m_pJoystick = nullptr; }
    CJoystick* GetJoystick() const { return m_pJoystick; }
    // A joystick is assigned and its device is open: the values are live.
    bool IsJoystickConnected() const { return m_pJoystick && m_pJoystick->IsDeviceOpen(); }
    bool IsDefaultKind() const;
    void BackupCalibration();
    void RestoreCalibration();
    bool HasEnoughCalibratedChannels() const;
    // The channel history (made with `capacity` samples, again when that changes) takes one
    // sample and draws itself.
    void DrawHistory(int capacity, const TGRRect& rect, uint32_t options, int channel);
    CChannelHistory* GetHistory() const { return m_pHistory; }

    // False when the file cannot be read or names no joystick (nothing is kept then).
    bool Load(const char* fileName);
    // Writes the file when its text changed; false when it could not be written.
    bool Save(bool* pUnchanged = nullptr);
    // The file's text as Save writes it.
    void BuildFileText(CTaggedTextWriter& writer) const;
    void DeleteFile();
    void DebugText(CStr* pText) const;

    float GetValue(int channel) const { return (channel >= 0 && channel < JOY_CHANNELS) ? m_Values[channel] : 0.0f; }
    // Sets AXES_NAMES and rebuilds the axes list.
    void SetAxesNames(const std::string& names);
    const std::vector<std::string>& GetAxesList() const { return m_AxesList; }

    std::string CONTROLLER_NAME;
    std::string JOYSTICK_NAME;
    std::string PREFERRED_SN;   // kept, read and written back; nothing consults it
    std::string m_FileName;     // bare name in the output folder
    std::string AXES_NAMES;     // the joystick's channel names joined by ","
    TChannelCal m_Cal[JOY_AXIS_CHANNELS];
    float m_Values[JOY_CHANNELS] = {};

private:
    std::vector<std::string> m_AxesList;   // "" then the names of AXES_NAMES
    CJoystick* m_pJoystick = nullptr;      // not owned
    CChannelHistory* m_pHistory = nullptr; // owned, made on demand
    bool m_bKeepFile = false;              // the file holds what cannot be read: never rewritten
};

class CControllerManager
{
public:
    CControllerManager();
    ~CControllerManager();
    CControllerManager(const CControllerManager&) = delete;
    CControllerManager& operator=(const CControllerManager&) = delete;

    // Start-up: loads the files; makes the default controller when none is of that kind.
    void Init();
    void LoadAll();
    // Per frame from the input hub.
    void Update();
    void CheckDevicesChanged();
    void AssignJoysticks();
    CController* AddControllerForJoystick(CJoystick* pJoystick);
    CController* AddDefaultController(const char* preferred);
    CController* Find(const char* name) const;
    int FindIndex(const char* name) const;
    void DeleteController(int index);
    void RenameController(const char* oldName, const char* newName);
    // "" then every controller's name, in list order.
    const std::vector<std::string>& GetNameList();
    // The number of files rewritten.
    int SaveAll();
    void DebugText(CStr* pText) const;

    int GetCount() const { return (int)m_Controllers.size(); }
    CController* Get(int i) const { return (i >= 0 && i < GetCount()) ? m_Controllers[i] : nullptr; }
    int GetUpdateCounter() const { return m_UpdateCounter; }
    // Takes ownership (loading and tests).
    void Append(CController* pController);

private:
    void AddControllersForNewJoysticks();
    bool HasDefaultKind() const;

    std::vector<CController*> m_Controllers;   // owned
    int m_UpdateCounter = 0;
    std::vector<std::string> m_NameList;
    bool m_bReassign = true;
    int m_LastJoystickCount = 0;
    uint32_t m_LastConnected = 0;
    int m_LastGeneration = -1;
};

// Null until the main object makes it (after the joystick manager).
extern CControllerManager* g_pControllerManager;

// The controllers' and maps' state (raw channels, calibrations, function values) into the log,
// line by line: what the program last read from each controller, for a user's bug report.
void LogControllerState();

// A file name in the output folder that no file has: prefix, the base's letters A-Z a-z cut
// to `letters`, then nothing or a counter 1 .. maxCounter, then ".txt". When all of those
// exist, the counter goes on past maxCounter until a free name turns up, so no file is ever
// overwritten. Empty only when the folder cannot be searched at all.
std::string MakeFreeFileName(const char* prefix, const char* base, int letters, int maxCounter);
// Writes the text to the output folder unless the file already holds it (through a temporary
// file), logging "Saved <name> to file<...>" under the category when it was rewritten. False
// when it could not be written; *pUnchanged (may be null) tells whether the file was kept.
bool SaveOutputFileIfChanged(const CTaggedTextWriter& writer, const char* fileName, const char* category,
                             const char* name, bool* pUnchanged);
