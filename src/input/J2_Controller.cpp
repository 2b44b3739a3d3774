// J2_Controller.cpp - channel calibration, controllers and their manager (see J2_Controller.h).
#include "input/J2_Controller.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/DebugView.h"
#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Loader.h"
#include "core/Log.h"
#include "core/MathUtil.h"
#include "core/Str.h"
#include "core/StrList.h"
#include "core/TaggedTextWriter.h"
#include "input/J2_ChannelHistory.h"
#include "input/J2_FunctionControlMap.h"
#include "input/J2_UserCommands.h"

CControllerManager* g_pControllerManager = nullptr;

namespace
{
const char* const DEFAULT_JOYSTICK_NAME = "Korvane RC";
// Controller files: at most 10 letters of the joystick's name and 99 numbered tries; the
// default controller's file is named the way map files are (12 letters, 199 tries).
const int CONTROLLER_FILE_LETTERS = 10, CONTROLLER_FILE_COUNTER = 99;
const int DEFAULT_FILE_LETTERS = 12, DEFAULT_FILE_COUNTER = 199;
// Beyond the numbered names the counter goes on this far before the search gives up.
const int FREE_NAME_LIMIT = 100000;
// The default controller: its channels 0..6 are the transmitter's Ch1..Ch7.
const int DEFAULT_NAMED_CHANNELS = 7;

const char* OutputFolder() { return g_DirTable[DIR_OUTPUT]; }

void DebugViewText(int page, CStr* pText)
{
    if (page == 1 && g_pJoystickManager)
        g_pJoystickManager->DebugText(pText);
    else if (page == 2 && g_pControllerManager)
        g_pControllerManager->DebugText(pText);
    else if (page == 3 && g_pFunctionControlMapManager)
        g_pFunctionControlMapManager->DebugText(pText);
}
}  // namespace

void ClearChannelValues(int* raw)
{
    for (int i = 0; i < JOY_CHANNELS; ++i)
        raw[i] = JOY_NO_VALUE;
}

bool SaveOutputFileIfChanged(const CTaggedTextWriter& writer, const char* fileName, const char* category,
                             const char* name, bool* pUnchanged)
{
    bool unchanged = false;
    const bool ok = WriteFileIfChanged(fileName, OutputFolder(), writer.c_str(), &unchanged);
    if (ok && !unchanged)
        LogMsg(__LINE__, __FILE__, LOGF_INFO, category, "Saved <%s> to file<%s> ", name, fileName);
    if (pUnchanged)
        *pUnchanged = ok && unchanged;
    return ok;
}

std::string MakeFreeFileName(const char* prefix, const char* base, int letters, int maxCounter)
{
    CStr kept(base ? base : "");
    kept.KeepChars("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    kept.Truncate(letters);
    CStr name;
    for (int counter = 0; counter <= FREE_NAME_LIMIT; ++counter)
    {
        if (counter == 0)
            name.Format("%s%s.txt", prefix, kept.Get());
        else
            name.Format("%s%s%d.txt", prefix, kept.Get(), counter);
        if (!FileExistsInDir(name, OutputFolder()))
        {
            if (counter > maxCounter)
                LOGMSG(LOGF_INFO, "CONTROLLER", "Numbered names of <%s%s> used up; new file <%s>", prefix, kept.Get(),
                       name.Get());
            return name.Get();
        }
    }
    LOGMSG(LOGF_ERROR, "CONTROLLER", "No free file name for <%s%s> in <%s>", prefix, kept.Get(), OutputFolder());
    return std::string();
}

// ------------------------------------------------------------------------------ TChannelCal

void TChannelCal::Clear()
{
    MAX = CHI = (float)JOY_NO_VALUE;
    CLO = MIN = (float)-JOY_NO_VALUE;
    HAS_CENTER = false;
    CAL = CAL_AUTO_RANGE;
    RCV_MAX = JOY_NO_VALUE;
    RCV_MIN = -JOY_NO_VALUE;
    for (bool& v : valid)
        v = false;
}

void TChannelCal::SetDefaultCentred()
{
    // Every controller reports the one raw range; a resting stick reads its centre.
    MAX = (float)JOY_RAW_MAX;
    CHI = CLO = (float)JOY_RAW_CENTRE;
    MIN = (float)JOY_RAW_MIN;
    HAS_CENTER = true;
    CAL = CAL_CALIBRATED;
    RCV_MAX = JOY_RAW_MAX;
    RCV_MIN = JOY_RAW_MIN;
    Validate();
}

void TChannelCal::SetDefaultUncentred()
{
    SetDefaultCentred();
    HAS_CENTER = false;
    Validate();
}

float TChannelCal::Normalise(int raw)
{
    if (raw == JOY_NO_VALUE)
        return 0.0f;
    RCV_MAX = std::max(RCV_MAX, raw);
    RCV_MIN = std::min(RCV_MIN, raw);
    const float x = (float)raw;
    if (CAL == CAL_CALIBRATED)
    {
        // Validate guarantees MIN < CLO <= CHI < MAX (or MIN < MAX): no segment is empty, and
        // with CLO = CHI the dead band has no width.
        if (HAS_CENTER)
            return InterpolatePiecewise4(x, MIN, CLO, CHI, MAX, -1.0f, 0.0f, 0.0f, 1.0f);
        return InterpolatePiecewise4(x, MIN, MIN, MAX, MAX, -1.0f, -1.0f, 1.0f, 1.0f);
    }
    if (CAL == CAL_AUTO_RANGE)
    {
        if (RCV_MAX - RCV_MIN <= AUTO_RANGE_MIN_SPAN)
            return 0.0f;
        const float lo = (float)RCV_MIN, hi = (float)RCV_MAX;
        return InterpolatePiecewise4(x, lo, lo, hi, hi, -1.0f, -1.0f, 1.0f, 1.0f);
    }
    return 0.0f;
}

void TChannelCal::Validate()
{
    if (!HAS_CENTER)
        valid[0] = valid[3] = MIN < MAX, valid[1] = valid[2] = true;
    else if (CLO != CHI)
    {
        valid[0] = CHI < MAX;
        valid[1] = CLO < CHI && CHI < MAX;
        valid[2] = MIN < CLO && CLO < CHI;
        valid[3] = MIN < CLO;
    }
    else
    {
        valid[0] = CHI < MAX;
        valid[1] = valid[2] = MIN < CLO && CLO < MAX;
        valid[3] = MIN < CLO;
    }
    CAL = IsCalibrated() ? CAL_CALIBRATED : CAL_AUTO_RANGE;
}

void TChannelCal::Load(CLoader* pBlock)
{
    Clear();
    int cal;
    pBlock->GetInt("CAL", &cal, CAL_CALIBRATED);
    CAL = cal;
    pBlock->GetBool("HAS_CENTER", &HAS_CENTER, false);
    pBlock->GetFloat("MIN", &MIN, (float)-JOY_NO_VALUE);
    pBlock->GetFloat("CLO", &CLO, (float)-JOY_NO_VALUE);
    pBlock->GetFloat("CHI", &CHI, (float)JOY_NO_VALUE);
    pBlock->GetFloat("MAX", &MAX, (float)JOY_NO_VALUE);
    int v;
    pBlock->GetInt("RCV_MIN", &v, -JOY_NO_VALUE);
    RCV_MIN = v;
    pBlock->GetInt("RCV_MAX", &v, JOY_NO_VALUE);
    RCV_MAX = v;
    // Raw values lie in 0..65535 and "no value" is a million away: anything beyond would
    // overflow the range sums of the normalisation. Such a channel finds its range anew.
    const float limit = (float)-JOY_NO_VALUE;
    auto beyond = [limit](float x) { return !(std::fabs(x) <= limit); };
    if (beyond(MIN) || beyond(CLO) || beyond(CHI) || beyond(MAX) || beyond((float)RCV_MIN) || beyond((float)RCV_MAX))
    {
        LOGMSG(LOGF_WARN, "CONTROLLER", "Channel calibration %g %g %g %g (seen %d..%d) lies beyond the raw range: the channel finds its range anew",
               MIN, CLO, CHI, MAX, RCV_MIN, RCV_MAX);
        Clear();
        return;
    }
    Validate();
}

void TChannelCal::Save(CTaggedTextWriter& writer) const
{
    writer.SetMode(CTaggedTextWriter::MODE_TABS);
    writer.BeginBlock("CH_CAL");
    writer.WriteInt("CAL", CAL);
    writer.WriteBool("HAS_CENTER", HAS_CENTER);
    writer.WriteFloat("MIN", MIN);
    writer.WriteFloat("CLO", CLO);
    writer.WriteFloat("CHI", CHI);
    writer.WriteFloat("MAX", MAX);
    writer.WriteInt("RCV_MIN", RCV_MIN);
    writer.WriteInt("RCV_MAX", RCV_MAX);
    // The closing brace ends the line.
    writer.SetMode(CTaggedTextWriter::MODE_LINES);
    writer.EndBlock();
}

void TChannelCal::Backup() { saved = {MAX, CHI, CLO, MIN, HAS_CENTER, CAL, RCV_MAX, RCV_MIN}; }

void TChannelCal::Restore()
{
    MAX = saved.MAX;
    CHI = saved.CHI;
    CLO = saved.CLO;
    MIN = saved.MIN;
    HAS_CENTER = saved.HAS_CENTER;
    CAL = saved.CAL;
    RCV_MAX = saved.RCV_MAX;
    RCV_MIN = saved.RCV_MIN;
    Validate();
}

void TChannelCal::DebugText(CStr* pText) const
{
    const char* state = CAL == CAL_CALIBRATED ? "OK" : (CAL == CAL_AUTO_RANGE ? "NO" : "??");
    pText->AppendFormat("[%s %.0f>%.0f%c%.0f>%.0f {%d~%d}]", state, MAX, CHI, HAS_CENTER ? '-' : '=', CLO, MIN, RCV_MAX,
                        RCV_MIN);
}

// ------------------------------------------------------------------------------ CController

CController::CController() { m_AxesList.push_back(std::string()); }

CController::~CController() { delete m_pHistory; }

void CController::Update()
{
    if (!m_pJoystick)
        return;
    for (int i = 0; i < JOY_AXIS_CHANNELS; ++i)
        m_Values[i] = m_Cal[i].Normalise(m_pJoystick->GetRaw(i));
    for (int i = JOY_AXIS_CHANNELS; i < JOY_CHANNELS; ++i)
        m_Values[i] = m_pJoystick->GetRaw(i) == 1 ? 1.0f : 0.0f;
}

int CController::GetRawValue(int channel) const
{
    // 127: the middle of the old byte-wide range, shown while no joystick is assigned.
    return m_pJoystick ? m_pJoystick->GetRaw(channel) : 127;
}

const char* CController::GetChannelName(int channel) const
{
    return m_pJoystick ? m_pJoystick->GetChannelName(channel) : "";
}

int CController::FindChannel(const char* name) const
{
    if (!m_pJoystick || !name)
        return -1;
    for (int i = 0; i < JOY_CHANNELS; ++i)
        if (StrEquals(m_pJoystick->GetChannelName(i), name))
            return i;
    return -1;
}

bool CController::HasChannel(int channel) const { return m_pJoystick && m_pJoystick->HasChannel(channel); }

int CController::CountChannels() const
{
    int n = 0;
    for (int i = 0; i < JOY_AXIS_CHANNELS; ++i)
        n += HasChannel(i);
    return n;
}

void CController::SetAxesNames(const std::string& names)
{
    AXES_NAMES = names;
    m_AxesList.assign(1, std::string());
    if (names.empty())
        return;
    size_t from = 0;
    for (;;)
    {
        const size_t comma = names.find(',', from);
        m_AxesList.push_back(names.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
}

void CController::AssignJoystick(CJoystick* pJoystick)
{
    m_pJoystick = pJoystick;
    if (!pJoystick)
        return;
    JOYSTICK_NAME = pJoystick->GetName();
    std::string names;
    for (int i = 0; i < JOY_CHANNELS; ++i)
        if (pJoystick->HasChannel(i))
        {
            if (!names.empty())
                names += ",";
            names += pJoystick->GetChannelName(i);
        }
    // The list only grows: a joystick that comes back with fewer channels open keeps them.
    if (names.size() >= AXES_NAMES.size())
        SetAxesNames(names);
    LOGMSG(LOGF_INFO, "CONTROLLER", "Controller <%s> assigned Joystick <%s>", CONTROLLER_NAME.c_str(),
           JOYSTICK_NAME.c_str());
}

bool CController::IsDefaultKind() const { return JOYSTICK_NAME == DEFAULT_JOYSTICK_NAME; }

void CController::BackupCalibration()
{
    for (TChannelCal& c : m_Cal)
        c.Backup();
}

void CController::RestoreCalibration()
{
    for (TChannelCal& c : m_Cal)
        c.Restore();
}

bool CController::HasEnoughCalibratedChannels() const
{
    int n = 0;
    for (const TChannelCal& c : m_Cal)
        n += c.IsCalibrated();
    return n > 3;
}

void CController::DrawHistory(int capacity, const TGRRect& rect, uint32_t options, int channel)
{
    if (!m_pJoystick)
        return;
    if (m_pHistory && m_pHistory->GetCapacity() != capacity)
    {
        delete m_pHistory;
        m_pHistory = nullptr;
    }
    if (!m_pHistory)
        m_pHistory = new CChannelHistory(capacity);
    int raw[JOY_CHANNELS];
    for (int i = 0; i < JOY_CHANNELS; ++i)
        raw[i] = m_pJoystick->GetRaw(i);
    m_pHistory->AddSample(m_Values, raw, m_Cal);
    m_pHistory->Draw(rect, options, channel);
}

bool CController::Load(const char* fileName)
{
    CLoader loader;
    if (!loader.Init(fileName, OutputFolder()))
    {
        LOGMSG(LOGF_ASSERT, "CONTROLLER", "Failed to load file<%s> ", fileName);
        return false;
    }
    m_FileName = fileName;
    CStr text;
    loader.GetQuotedTextStr("JOYSTICK_NAME", &text, "");
    JOYSTICK_NAME = text.Get();
    loader.GetQuotedTextStr("PREFERRED_SN", &text, "");
    PREFERRED_SN = text.Get();
    loader.GetQuotedTextStr("CONTROLLER_NAME", &text, "");
    CONTROLLER_NAME = text.Get();
    // A missing list reads as the default "\x01"; one that cannot be read (malformed, or longer
    // than any joystick's names) as "". Such a file is used but never rewritten.
    std::vector<char> names(1 << 16);
    loader.GetQuotedText("AXES_NAMES", names.data(), (int)names.size(), "\x01");
    const std::string axes = names[0] == '\x01' ? std::string() : std::string(names.data());
    const long count = axes.empty() ? 0 : 1 + (long)std::count(axes.begin(), axes.end(), ',');
    m_bKeepFile = names[0] == 0 || count > JOY_CHANNELS;
    if (m_bKeepFile)
    {
        LOGMSG(LOGF_WARN, "CONTROLLER", "File <%s>: AXES_NAMES %s: the file is used as far as it can be read and left as it is",
               fileName, names[0] == 0 ? "cannot be read" : "lists more names than a joystick has channels");
        SetAxesNames("");
    }
    else
        SetAxesNames(axes);
    for (TChannelCal& c : m_Cal)
    {
        c.Clear();
        if (CLoader* pBlock = loader.GetBlock("CH_CAL"))
            c.Load(pBlock);
    }
    // A file that names no joystick or no controller could never be matched, used by a map
    // or written back: it is left alone rather than kept as a nameless controller.
    if (JOYSTICK_NAME.empty() || CONTROLLER_NAME.empty())
    {
        LOGMSG(LOGF_ASSERT, "CONTROLLER", "Failed to load file<%s> : no joystick or controller name",
               fileName);
        return false;
    }
    LOGMSG(LOGF_INFO, "CONTROLLER", "Controller <%s> Loaded from file <%s>", CONTROLLER_NAME.c_str(), fileName);
    return true;
}

void CController::BuildFileText(CTaggedTextWriter& writer) const
{
    writer.Clear();
    writer.SetMode(CTaggedTextWriter::MODE_LINES);
    writer.WriteQuoted("JOYSTICK_NAME", JOYSTICK_NAME.c_str());
    writer.WriteQuoted("PREFERRED_SN", PREFERRED_SN.c_str());
    writer.WriteQuoted("CONTROLLER_NAME", CONTROLLER_NAME.c_str());
    writer.WriteQuoted("AXES_NAMES", AXES_NAMES.c_str());
    for (const TChannelCal& c : m_Cal)
        c.Save(writer);
}

bool CController::Save(bool* pUnchanged)
{
    if (m_FileName.empty() || JOYSTICK_NAME.empty() || m_bKeepFile)
    {
        if (pUnchanged)
            *pUnchanged = true;
        return true;
    }
    CTaggedTextWriter writer;
    BuildFileText(writer);
    return SaveOutputFileIfChanged(writer, m_FileName.c_str(), "CONTROLLER", CONTROLLER_NAME.c_str(), pUnchanged);
}

void CController::DeleteFile()
{
    if (!m_FileName.empty())
        FileSystem::Delete(m_FileName.c_str(), OutputFolder());
}

void CController::DebugText(CStr* pText) const
{
    const char* state = !m_pJoystick ? "J NULL"
                        : m_pJoystick->GetState() == JOY_STATE_NEW ? "J Not Updated"
                        : m_pJoystick->IsDeviceOpen()              ? "J Plugged"
                                                                   : "J Unplugged";
    pText->AppendFormat("%s CONTROLLER ControllerName<%s>  JoyNameMod<%s>  pJoy<%X>  PrefSN<%s>  FileName<%s>  "
                        "AxesNames<%s>\n",
                        state, CONTROLLER_NAME.c_str(), JOYSTICK_NAME.c_str(),
                        m_pJoystick ? (unsigned)m_pJoystick->GetInstanceId() : 0u, PREFERRED_SN.c_str(),
                        m_FileName.c_str(), AXES_NAMES.c_str());
    pText->Append("Calibration [CAL MAX>CHI-CLO>MIN {RAW_MAX~RAW_MIN}]  ");
    for (int i = 0; i < JOY_AXIS_CHANNELS; ++i)
    {
        pText->AppendFormat("Ch%i(%d)", i + 1, GetRawValue(i));
        m_Cal[i].DebugText(pText);
        pText->Append("  ");
        if (i % 6 == 5)
            pText->AppendFormat("\n%53s", "");
    }
}

// ------------------------------------------------------------------------ CControllerManager

CControllerManager::CControllerManager()
{
    m_Controllers.reserve(5);
    static const char* const s_Pages[] = {"OFF", "JOYSTICK_MANAGER", "CONTROLLER_MANAGER", "FUNCTION_MAP_MANAGER"};
    TDebugView view;
    view.title = "Controllers";
    view.command = UC_DEBUG_CONTROLLER_MANAGER;
    view.pageCount = 4;
    view.pageNames = s_Pages;
    view.textFn = DebugViewText;
    RegisterDebugView(DEBUG_VIEW_CONTROLLERS, view);
}

CControllerManager::~CControllerManager()
{
    for (CController* c : m_Controllers)
        delete c;
}

void CControllerManager::Append(CController* pController)
{
    m_Controllers.push_back(pController);
    m_bReassign = true;
}

void CControllerManager::Init()
{
    LoadAll();
    if (!HasDefaultKind())
        AddDefaultController("");
}

void CControllerManager::LoadAll()
{
    CStringListDynamic files;
    files.AddFiles(OutputFolder(), "CC_*.txt");
    for (int i = 0; i < files.GetCount(); ++i)
    {
        CController* c = new CController;
        if (c->Load(files.GetString(i)))
            Append(c);
        else
            delete c;
    }
}

void CControllerManager::Update()
{
    CheckDevicesChanged();
    for (CController* c : m_Controllers)
        c->Update();
}

void CControllerManager::CheckDevicesChanged()
{
    if (!g_pJoystickManager)
        return;
    // Each test runs against the value seen at the last check, so both are brought up to date.
    const bool count = g_pJoystickManager->HasJoystickCountChanged(&m_LastJoystickCount);
    const bool connected = g_pJoystickManager->HasConnectedBitmapChanged(&m_LastConnected);
    // A rebuilt list frees the joysticks the controllers point to, even when one device was
    // swapped for another and neither the count nor the connected set changed.
    const bool rebuilt = g_pJoystickManager->GetListGeneration() != m_LastGeneration;
    if (count || connected || rebuilt || m_bReassign)
        AssignJoysticks();
}

void CControllerManager::AssignJoysticks()
{
    ++m_UpdateCounter;
    for (CController* c : m_Controllers)
        c->ClearJoystick();
    if (!g_pJoystickManager)
        return;
    g_pJoystickManager->UpdateAllJoysticks();
    m_bReassign = false;
    m_LastGeneration = g_pJoystickManager->GetListGeneration();
    for (int j = 0; j < g_pJoystickManager->GetJoystickCount(); ++j)
    {
        CJoystick* pJoystick = g_pJoystickManager->GetJoystick(j);
        if (!pJoystick->IsDeviceOpen())
            continue;
        for (CController* c : m_Controllers)
            if (!c->GetJoystick() && c->JOYSTICK_NAME == pJoystick->GetName())
            {
                c->AssignJoystick(pJoystick);
                break;
            }
    }
    AddControllersForNewJoysticks();
    if (!HasDefaultKind())
        AddDefaultController("");
    g_pJoystickManager->RestoreUsedMode();
    // The values of the assigned joysticks at once, not a frame late.
    for (CController* c : m_Controllers)
        c->Update();
    m_LastJoystickCount = g_pJoystickManager->GetJoystickCount();
    m_LastConnected = g_pJoystickManager->GetConnectedBitmap();
}

void CControllerManager::AddControllersForNewJoysticks()
{
    for (int j = 0; j < g_pJoystickManager->GetJoystickCount(); ++j)
    {
        CJoystick* pJoystick = g_pJoystickManager->GetJoystick(j);
        if (pJoystick->GetState() == JOY_STATE_DISCONNECTED)
            continue;
        bool taken = false;
        for (CController* c : m_Controllers)
            taken |= c->GetJoystick() == pJoystick;
        if (!taken)
            AddControllerForJoystick(pJoystick);
    }
}

CController* CControllerManager::AddControllerForJoystick(CJoystick* pJoystick)
{
    CController* c = new CController;
    c->JOYSTICK_NAME = c->CONTROLLER_NAME = pJoystick->GetName();
    c->m_FileName = MakeFreeFileName("CC_", c->JOYSTICK_NAME.c_str(), CONTROLLER_FILE_LETTERS, CONTROLLER_FILE_COUNTER);
    Append(c);
    LOGMSG(LOGF_INFO, "CONTROLLER", "New Controller <%s> from Joystick Mod<%s> (file <%s>)", c->CONTROLLER_NAME.c_str(),
           c->JOYSTICK_NAME.c_str(), c->m_FileName.c_str());
    c->AssignJoystick(pJoystick);
    // Until the user calibrates, each axis the joystick reports spans the whole raw range.
    for (int i = 0; i < JOY_AXIS_CHANNELS; ++i)
        if (pJoystick->HasChannel(i))
            c->m_Cal[i].SetDefaultCentred();
    if (CFunctionControlMapManager* maps = g_pFunctionControlMapManager)
    {
        const int index = maps->AddMapForController(c);
        // A pilot who plugs in a controller while the active map's own is missing (the
        // default transmitter at a first start, a controller left at home) flies with it.
        const int active = maps->GetActiveIndex();
        if (active >= 0 && active != index && !maps->AllJoysticksConnected(active))
        {
            LOGMSG(LOGF_INFO, "CONTROLLER", "Map <%s> has no controller plugged in: <%s> takes over",
                   maps->GetMapName(active), maps->GetMapName(index));
            maps->SetActive(index);
        }
    }
    c->Save();
    m_bReassign = true;
    return c;
}

CController* CControllerManager::AddDefaultController(const char* preferred)
{
    const std::string base = HasDefaultKind() ? "*TX" : "FS-i6S";
    std::string name = base;
    for (int n = 1; Find(name.c_str()); ++n)
        name = base + std::to_string(n);
    CController* c = new CController;
    c->CONTROLLER_NAME = name;
    c->JOYSTICK_NAME = DEFAULT_JOYSTICK_NAME;
    c->PREFERRED_SN = preferred ? preferred : "";
    c->m_FileName = MakeFreeFileName("CC_", "KorvaneRC", DEFAULT_FILE_LETTERS, DEFAULT_FILE_COUNTER);
    std::string names;
    for (int i = 0; i < DEFAULT_NAMED_CHANNELS; ++i)
        names += (i ? ",Ch" : "Ch") + std::to_string(i + 1);
    c->SetAxesNames(names);
    // Sticks and knobs centred, two more channels without a centre, the last two unused.
    for (int i = 0; i < 8; ++i)
        c->m_Cal[i].SetDefaultCentred();
    for (int i = 8; i < 10; ++i)
        c->m_Cal[i].SetDefaultUncentred();
    Append(c);
    LOGMSG(LOGF_INFO, "CONTROLLER", "New Controller default KOVA <%s> from file <%s>", name.c_str(),
           c->m_FileName.c_str());
    if (g_pFunctionControlMapManager)
        g_pFunctionControlMapManager->AddMapForController(c);
    c->Save();
    return c;
}

bool CControllerManager::HasDefaultKind() const
{
    for (const CController* c : m_Controllers)
        if (c->IsDefaultKind())
            return true;
    return false;
}

CController* CControllerManager::Find(const char* name) const
{
    const int i = FindIndex(name);
    return i >= 0 ? m_Controllers[i] : nullptr;
}

int CControllerManager::FindIndex(const char* name) const
{
    if (!name)
        return -1;
    for (int i = 0; i < GetCount(); ++i)
        if (m_Controllers[i]->CONTROLLER_NAME == name)
            return i;
    return -1;
}

void CControllerManager::DeleteController(int index)
{
    CController* c = Get(index);
    if (!c)
        return;
    c->DeleteFile();
    delete c;
    m_Controllers[index] = m_Controllers.back();
    m_Controllers.pop_back();
    if (g_pFunctionControlMapManager)
        g_pFunctionControlMapManager->ResolveAllControllers();
    m_bReassign = true;
}

void CControllerManager::RenameController(const char* oldName, const char* newName)
{
    if (CController* c = Find(oldName))
        c->CONTROLLER_NAME = newName ? newName : "";
}

const std::vector<std::string>& CControllerManager::GetNameList()
{
    m_NameList.assign(1, std::string());
    for (const CController* c : m_Controllers)
        m_NameList.push_back(c->CONTROLLER_NAME);
    return m_NameList;
}

int CControllerManager::SaveAll()
{
    int rewritten = 0;
    for (CController* c : m_Controllers)
    {
        bool unchanged = true;
        if (c->Save(&unchanged) && !unchanged)
            ++rewritten;
    }
    return rewritten;
}

void CControllerManager::DebugText(CStr* pText) const
{
    pText->Append("ControllerManager\n");
    for (int i = 0; i < GetCount(); ++i)
    {
        pText->AppendFormat("#%d ", i);
        m_Controllers[i]->DebugText(pText);
        pText->Append("\n");
    }
}

void LogControllerState()
{
    CStr text;
    if (g_pControllerManager)
        g_pControllerManager->DebugText(&text);
    if (g_pFunctionControlMapManager)
        g_pFunctionControlMapManager->DebugText(&text);
    // One log line per text line: the log's lines have a limited length.
    const char* line = text.Get();
    while (*line)
    {
        const char* end = std::strchr(line, '\n');
        const int length = end ? (int)(end - line) : (int)std::strlen(line);
        if (length > 0)
            LOGMSG(LOGF_INFO, "CONTROLLER", "%.*s", length, line);
        line += length + (end ? 1 : 0);
    }
}
