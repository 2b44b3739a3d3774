// USR_StudentStats.cpp - the statistics text for the training service and its upload.
#include "records/USR_StudentStats.h"

#include <cstring>

#include "core/ConfigSet.h"
#include "core/DirTable.h"
#include "core/Log.h"
#include "core/MessageBoard.h"
#include "core/Stopwatch.h"
#include "core/Str.h"
#include "core/Translator.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Process.h"
#include "platform/Plat_Time.h"
#include "records/N_Http.h"
#include "records/N_Network.h"
#include "records/USR_Hooks.h"
#include "records/USR_UserAdmin.h"

namespace
{
// Turns the loaded pilot's totals, header and lesson records into sections of key="value" lines,
// writes them to the temporary folder and hands that file and the profile to the network object
// for upload. StartPilotariumOnline runs the whole sequence: check the identifier, save the
// profile, queue both uploads, open the training page. The text is built by members of CUserAdmin,
// which bring totals and header up to date before reading them. The lesson section depends on
// s_LessonReader, which stays null until the lessons install it.
TLessonTextsReader s_LessonReader = nullptr;

const char kStatsFile[] = "stats.txt";
const char kRemotePrefix[] = "DIR_PRIV_PILOTARIUM_SN_";
// Indexed by the header's language number 0..8, so the order is fixed; WriteStudentStatsIni tests
// the range before it indexes.
const char* const kLanguageCodes[] = {"EN", "ES", "FR", "IT", "DE", "RU", "PT", "CS", "PL"};
const TColorRGBA8 kRefusedColour{255, 140, 120, 255};

void Section(CStr& out, const char* name) { out.AppendFormat("[%s]\r\n", name); }

// key="value", the value as it stands.
void Text(CStr& out, const char* key, const char* value) { out.AppendFormat("%s=\"%s\"\r\n", key, value); }

// Converts a copy, because FontCharsetToUtf8 changes its argument in place and the source text
// belongs to the profile or the catalogue.
void Utf8(CStr& out, const char* key, const char* fontText)
{
    CStr value(fontText);
    FontCharsetToUtf8(value);
    Text(out, key, value);
}

void Number(CStr& out, const char* key, long long value) { out.AppendFormat("%s=\"%lld\"\r\n", key, value); }

// Seconds and damage are written truncated toward zero.
void Truncated(CStr& out, const char* key, float value) { Number(out, key, (long long)value); }

// Year, month and day without separators and padded with zeros: 7 March 2024 becomes "20240307".
void Date(CStr& out, const char* key, uint32_t time)
{
    int y, m, d, hh, mm, ss;
    GetDateTime(y, m, d, hh, mm, ss, time);
    CStr value;
    value.Format("%4.4d%2.2d%2.2d", y, m, d);
    Text(out, key, value);
}

// Hours and minutes only, padded to two digits: five past nine becomes "09:05".
void TimeOfDay(CStr& out, const char* key, uint32_t time)
{
    int y, m, d, hh, mm, ss;
    GetDateTime(y, m, d, hh, mm, ss, time);
    CStr value;
    value.Format("%2.2d:%2.2d", hh, mm);
    Text(out, key, value);
}

// Shows a message on the board and logs the same text. Without a translator the key itself is
// shown, and without a board the log line is all that remains.
void Tell(const char* key)
{
    const char* text = g_pTranslator ? g_pTranslator->GetText(key) : key;
    LOGMSG(LOGF_WARN, "USER", "%s", text);
    if (g_pMessageBoard)
        g_pMessageBoard->AddOrUpdate(0.0f, kRefusedColour, text, 8.0f);
}
}  // namespace

void SetStudentStatsLessonReader(TLessonTextsReader reader) { s_LessonReader = reader; }

void CUserAdmin::WriteStudentStatsIni(CStr& out)
{
    // Both calls must come before the values are read: the first drops a date range that an
    // earlier call may have applied to the totals and adds the running session, the second
    // recounts passed lessons and refreshes map, language and plugin times.
    RecomputeTotals(nullptr);
    FillHeader();
    const TUserHeader& h = m_Profile.header;
    const TSessionStats& t = m_TotalPlusCurrent;
    out.Empty();
    Section(out, "INI");
    Text(out, "INI_TYPE", "Pilotarium Online - Student Stats");
    Number(out, "INI_VER", 2);
    Number(out, "KORVANERC_VER", 641);
    Utf8(out, "STUDENT_NAME", m_DisplayName);
    // A header read from a file may hold any byte here, so a number outside the table falls back
    // to English.
    Text(out, "LANGUAGE", h.language < 9 ? kLanguageCodes[h.language] : "EN");
    Number(out, "TX_MODE", h.txMode);
    Number(out, "CRASHES", t.crashes);
    Number(out, "BROKEN_PROPS", t.brokenProps);
    Truncated(out, "DAMAGE_PERCENT", t.damage);
    Truncated(out, "TIME_FLIGHT", t.flight_s);
    Truncated(out, "TIME_LESSON", h.lessonSeconds);
    Truncated(out, "TIME_OSD", t.osd_s);
    Truncated(out, "TIME_GAME", h.gameSeconds);
    Truncated(out, "TIME_CAMERA_GROUND", t.vlos_s);
    Truncated(out, "TIME_CAMERA_FPV", t.fpv_s);
    Truncated(out, "TIME_CAMERA_FOLLOW", t.follow_s);
    Truncated(out, "TIME_INSTRUMENTS", t.instruments_s);
    Truncated(out, "TIME_DBGS", h.generatorSeconds);
    Truncated(out, "TIME_EDITOR", h.editorSeconds);

    Section(out, "PLUGINS");
    for (int i = 0; i < TUserHeader::PLUGINS; ++i)
    {
        // A plugin name of the full 12 bytes has no terminator in the header; the extra zero byte
        // supplies it.
        char name[TUserHeader::PLUGIN_NAME_BYTES + 1] = {};
        std::memcpy(name, h.pluginNames[i], TUserHeader::PLUGIN_NAME_BYTES);
        if (!name[0])
            continue;
        Utf8(out, "A_PLUGIN_NAME[]", name);
        Truncated(out, "A_PLUGIN_TIME[]", h.pluginSeconds[i]);
    }

    Section(out, "SESSIONS");
    for (int i = 0; i < 10; ++i)
    {
        const uint32_t end = h.sessionEnd[i];
        // An end time of 0 marks an unused slot; a run of zero length is left out as well.
        if (end == 0 || h.sessionLength_s[i] == 0)
            continue;
        // Slots run from newest to oldest, so the next slot is the run before this one. The gap is
        // measured from end to end and includes this run's duration: ends at 5000 and 4000 give
        // 1000. The oldest slot has no predecessor and reports 0.
        const uint32_t older = i + 1 < 10 ? h.sessionEnd[i + 1] : 0;
        Date(out, "A_SESSION_DATE_YYYYMMDD[]", end);
        TimeOfDay(out, "A_SESSION_TIME_MMSS[]", end);
        Number(out, "A_SESSION_DURATION[]", h.sessionLength_s[i]);
        // Subtracted as 64-bit values, so that a clock set back between two runs gives a negative
        // gap instead of wrapping round.
        Number(out, "A_SESSION_TIME_BETWEEN_SESSIONS[]", older ? (long long)end - (long long)older : 0);
    }

    Section(out, "AIRCRAFT");
    for (int serial = 1; serial <= 59; ++serial)
    {
        // These records hold stored sessions only. The running flight appears here once Save has
        // closed its session, which StartPilotariumOnline does first.
        const TSessionStats& r = m_aModelRecords[serial];
        if (r.flight_s == 0.0f)
            continue;
        TCatalogueModel entry;
        const bool known = FindCatalogueModel(serial, &entry);
        // The info name is preferred, then the catalogue name; a serial the catalogue does not
        // know gets an empty name but keeps its line, so the three lists stay in step.
        Utf8(out, "A_AIRCRAFT_NAME[]", known ? (entry.infoName[0] ? entry.infoName : entry.name) : "");
        Truncated(out, "A_AIRCRAFT_FLIGHT_TIME[]", r.flight_s);
        Number(out, "A_AIRCRAFT_SN[]", r.modelSerial);
    }

    Section(out, "LESSONS");
    for (const TLessonStats& l : m_Profile.lessons)
    {
        // The reader is asked before anything is written, so a record yields either all eleven
        // keys or none and the nth value of each list belongs to the same record.
        CStr idText, subName;
        if (!s_LessonReader || !s_LessonReader(l.lessonSlot, l.subLesson, &idText, &subName))
            continue;
        Number(out, "L_AC[]", l.modelSerial);
        Number(out, "L_ID[]", l.lessonSlot);
        Number(out, "L_ID_S[]", l.subLesson);
        Number(out, "L_P[]", l.passes);
        Number(out, "L_F[]", l.failures);
        Number(out, "L_E[]", l.escapes);
        Number(out, "L_R[]", l.restarts);
        Date(out, "L_LT_D[]", l.time);
        TimeOfDay(out, "L_LT_T[]", l.time);
        Utf8(out, "L_T[]", idText);
        Utf8(out, "L_TS[]", subName);
    }
    Text(out, "SANITIZE_CHECK", "<strong>Sanitize&\r\nTest?><?php die(); []{}()</strong>)");
}

bool CUserAdmin::WriteStudentStatsFile(const char* folder, const char* name)
{
    CStr text, path;
    WriteStudentStatsIni(text);
    PathJoin(&path, folder, name);
    // Reset first, so that the error text logged below cannot stem from an earlier, unrelated
    // call.
    PLAT_SetLastError(0);
    if (!PLAT_SaveFileSafely(PLAT_NativePath(path).c_str(), text.Get(), (size_t)text.GetLength()))
    {
        LOGMSG(LOGF_ERROR, "USER", "%s", PLAT_WithLastErrorText("Cannot write <" + std::string(path.c_str()) + ">").c_str());
        return false;
    }
    return true;
}

// The length test relies on the null test before it. Plain ASCII ranges are compared instead of
// calling isalnum, so the locale cannot admit further letters.
bool IsStudentIdAllowed(const char* id)
{
    if (!id || !*id || strlen(id) > 32)
        return false;
    for (const char* p = id; *p; ++p)
    {
        const char c = *p;
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    }
    return true;
}

void StudentStatsRemoteName(const char* id, CStr* pOut) { pOut->Format("%s%s_stats.txt", kRemotePrefix, id); }

void StudentProfileRemoteName(const char* id, const char* profileFileName, CStr* pOut)
{
    pOut->Format("%s%s_%s.lss", kRemotePrefix, id, profileFileName);
}

// The identifier goes into the query unescaped, which works because IsStudentIdAllowed admits only
// characters that need no escaping. The current time makes the address differ from one second to
// the next, so a cached page is not shown.
void TrainingPageAddress(const char* id, CStr* pOut)
{
    const std::string page = HTTP_JoinAddress(
        g_pConfigPropertySet ? g_pConfigPropertySet->m_InternetWebSite.c_str() : KORVANE_WEB_SITE,
        "/rt/pilotarium_online.php");
    pOut->Format("%s?l=e&sn=%s&forcerefresh=%lld", page.c_str(), id, (long long)PLAT_UnixTime());
}

bool UploadStudentStats(const char* id)
{
    if (!g_pUserAdmin || !g_pNetwork)
        return false;
    CStr path;
    PathJoin(&path, g_DirTable[DIR_TEMP], kStatsFile);
    // The old text goes first, so a failed write leaves no earlier statistics behind.
    PLAT_DeleteFile(PLAT_NativePath(path).c_str());
    if (!g_pUserAdmin->WriteStudentStatsFile(g_DirTable[DIR_TEMP], kStatsFile))
    {
        Tell("IDS_MSG_STATS_NOT_WRITTEN");
        return false;
    }
    CStr remote;
    StudentStatsRemoteName(id, &remote);
    return g_pNetwork->StartUpload(remote, path);
}

// Sends the file on disk, not the profile in memory: a caller that wants the latest flights
// included has to call Save first.
bool UploadUserProfile(const char* id)
{
    if (!g_pUserAdmin || !g_pNetwork || !g_pUserAdmin->HasUser())
        return false;
    CStr local, remote;
    local.Format("%s.lss", g_pUserAdmin->GetFileName());
    PathPrependDir(&local, g_DirTable[DIR_OUTPUT]);
    StudentProfileRemoteName(id, g_pUserAdmin->GetFileName(), &remote);
    return g_pNetwork->StartUpload(remote, local);
}

void OpenOnlineTrainingPage(const char* id)
{
    CStr address;
    TrainingPageAddress(id, &address);
    LOGMSG(LOGF_INFO, "USER", "Opening the training page <%s>", address.c_str());
    if (!PLAT_OpenURL(address))
        LOGMSG(LOGF_ERROR, "USER", "The training page could not be opened");
}

void StartPilotariumOnline(const char* id)
{
    LOGMSG(LOGF_INFO, "INIT", "Pre  Download_Info_Start");
    if (!id || !*id)
    {
        Tell("IDS_MSG_STUDENT_ID_MISSING");
        return;
    }
    if (!IsStudentIdAllowed(id))
    {
        LOGMSG(LOGF_WARN, "USER", "Student identifier refused <%s>", id);
        Tell("IDS_MSG_STUDENT_ID_REFUSED");
        return;
    }
    // The server gets the profile as it stands now, not as it was last saved.
    if (g_pUserAdmin && g_pUserAdmin->HasUser())
        g_pUserAdmin->Save();
    // Both uploads are tried whatever the other one returns. The page depends on the statistics
    // alone: with them queued it opens even if the profile was not, and the refusal message
    // appears only when neither was queued.
    const bool statsQueued = UploadStudentStats(id);
    const bool profileQueued = UploadUserProfile(id);
    if (!profileQueued && statsQueued)
        LOGMSG(LOGF_WARN, "USER", "The profile upload could not be started");
    if (statsQueued)
        OpenOnlineTrainingPage(id);
    else if (!profileQueued)
        Tell("IDS_MSG_UPLOAD_NOT_STARTED");
}
