// USR_Logbook.cpp - the pilot records as text: the session screen's rows, the logbook file, the
// certificate's hours by aircraft type and the "User" debug view.
#include "records/USR_UserAdmin.h"

#include <cstdio>
#include <cstring>

#include "core/DebugView.h"
#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Log.h"
#include "core/StrList.h"
#include "core/Translator.h"
#include "platform/Plat_FS.h"
#include "core/Win_Services.h"
#include "input/J2_UserCommands.h"
#include "records/USR_Hooks.h"

namespace
{
// A value row of the logbook keeps its label, aircraft and twelve values: 13 tabs.
const int kLogbookTabs = 13;
// Seconds that IsExportCursorShown goes on answering true, counted from the start of an export.
const double kExportCursor_s = 1.0;

// Without a translator the key itself becomes the text, so tables keep their headings and row
// labels.
const char* Text(const char* key) { return g_pTranslator ? g_pTranslator->GetText(key, true) : key; }

// The tab follows in every case, so a zero time leaves an empty cell and the later columns stay in
// place. TIME_HOURS_3 takes the default branch, which writes zeros too: 5400 s becomes "90", "1.5"
// or "1.500" by format, and 0 s becomes "", "" or "0.000".
void AppendTime(CStr& out, float seconds, int format)
{
    switch (format)
    {
    case TIME_MINUTES:
        if (seconds != 0.0f)
            out.AppendFormat("%.0f", seconds / 60.0f);
        break;
    case TIME_HOURS_1:
        if (seconds != 0.0f)
            out.AppendFormat("%.1f", seconds / 3600.0f);
        break;
    default: out.AppendFormat("%.3f", seconds / 3600.0f); break;
    }
    out.AppendChar('\t');
}

// Zeros follow the same rule as in AppendTime: written with TIME_HOURS_3, an empty cell otherwise.
void AppendCount(CStr& out, int value, int format)
{
    if (value != 0 || format == TIME_HOURS_3)
        out.AppendFormat("%d", value);
    out.AppendChar('\t');
}

// The text before the n-th tab (the whole text when it has fewer).
void CutBeforeTab(CStr& row, int n)
{
    const char* t = row.c_str();
    // n counts down only at a tab, because && tests the character first. The loop must stop right
    // after Truncate, since t points into the text just changed. With n = 1, "a\tb" becomes "a".
    for (int i = 0; t[i]; ++i)
        if (t[i] == '\t' && --n == 0)
        {
            row.Truncate(i);
            return;
        }
}

// Label and row are joined before the cut, so tabs in the label count as well. A value row has two
// tabs before its values and one after each of the twelve, 14 in all; cutting before the 14th
// drops the closing tab and whatever follows it, such as the session index from BuildSessionLists.
void AppendLogbookLine(CStr& out, const char* label, const char* row)
{
    CStr line(label);
    line.Append(row);
    CutBeforeTab(line, kLogbookTabs + 1);
    out.Append(line);
    out.Append("\r\n");
}

// An unset time of 0 is passed on as 1, so GetDate never receives 0 here and the cell still holds
// a date.
void AppendDateSlash(CStr& out, uint32_t time)
{
    int y, m, d;
    GetDate(y, m, d, time ? time : 1);
    out.AppendFormat("%04d/%02d/%02d", y, m, d);
}

// The result lies in one static buffer that the next call overwrites, so it must be used before
// another date is asked for. Time 0 counts as unset and gives "-".
const char* DateOrDash(uint32_t time)
{
    static char s_Text[64];
    if (time == 0)
        return "-";
    int y, m, d, hh, mm, ss;
    GetDateTime(y, m, d, hh, mm, ss, time);
    std::snprintf(s_Text, sizeof s_Text, "%02d/%02d/%04d %02d:%02d", d, m, y, hh, mm);
    return s_Text;
}

// ---- the "User" debug view ----
const char* const kPageNames[] = {"OFF", "USER_HEADER", "USER_SESSION", "USER_LESSON", "USER_GAME", "DUMMY_DATA",
                                  "USER_UNKNOWN_CHUNK"};
// The values are indexes into kPageNames, where 0 is "OFF"; a new page needs its name and its
// value at the same position.
enum { PAGE_HEADER = 1, PAGE_SESSION, PAGE_LESSON, PAGE_GAME, PAGE_DUMMY, PAGE_UNKNOWN_CHUNK };

// The text is emptied first, so page OFF, a page number without a case, a missing user admin and
// missing lessons all show a blank page instead of the previous one.
void UserDebugViewText(int page, CStr* pText)
{
    pText->Empty();
    if (!g_pUserAdmin)
        return;
    switch (page)
    {
    case PAGE_HEADER: g_pUserAdmin->DumpFlightTime(*pText); break;
    case PAGE_SESSION: g_pUserAdmin->DumpSessions(*pText); break;
    case PAGE_LESSON:
        if (const IPilotTraining* training = GetPilotTraining())
            training->Dump(*pText);
        break;
    case PAGE_GAME: g_pUserAdmin->DumpGameStats(*pText); break;
    case PAGE_DUMMY: pText->Assign("Dummy Data"); break;
    case PAGE_UNKNOWN_CHUNK: g_pUserAdmin->DumpKeptChunks(*pText); break;
    default: break;
    }
}
}  // namespace

void RegisterUserDebugView()
{
    TDebugView view;
    view.title = "User";
    view.command = UC_DEBUG_USER_STATS;
    // The count comes from the array, so a name added to kPageNames is registered with it.
    view.pageCount = (int)(sizeof kPageNames / sizeof kPageNames[0]);
    view.pageNames = kPageNames;
    view.textFn = &UserDebugViewText;
    RegisterDebugView(DEBUG_VIEW_USER, view);
}

// ---- rows ----

void FormatSessionRow(const TSessionStats& s, CStr& out, int rowKind, int timeFormat, bool withFollow)
{
    // Every row kind fills exactly two cells before the values: date and aircraft, aircraft and
    // blank, or two blanks. The values therefore start in the third column whatever the kind.
    out.Empty();
    if (rowKind == ROW_SESSION)
    {
        int y, m, d;
        GetDate(y, m, d, s.start ? s.start : 1);
        out.AppendFormat("%4.4d%c%2.2d%c%2.2d\t", y, '-', m, '-', d);
        out.Append(CatalogueModelName(s.modelSerial));
        out.AppendChar('\t');
    }
    else if (rowKind == ROW_MODEL)
    {
        out.Append(CatalogueModelName(s.modelSerial));
        out.Append("\t\t");
    }
    else
        out.Append("\t\t");
    // The order of the values from here down must match the header that BuildLogbookText writes;
    // there fpv_s stands under BVLOS. Moving a line here without moving its heading would label
    // the numbers wrongly.
    AppendTime(out, s.flight_s, timeFormat);
    AppendTime(out, s.vlos_s, timeFormat);
    AppendTime(out, s.fpv_s, timeFormat);
    // Without the follow time the row is one cell shorter, so a table has to use the same setting
    // for all its rows.
    if (withFollow)
        AppendTime(out, s.follow_s, timeFormat);
    AppendTime(out, s.gps_s, timeFormat);
    AppendTime(out, s.att_s, timeFormat);
    AppendTime(out, s.man_s, timeFormat);
    AppendTime(out, s.osd_s, timeFormat);
    AppendTime(out, s.instruments_s, timeFormat);
    AppendCount(out, s.crashes, timeFormat);
    AppendCount(out, s.brokenProps, timeFormat);
    // The cast drops the fraction: damage 12.9 shows as 12, and 0.9 counts as zero, which is a
    // blank cell unless the format is TIME_HOURS_3.
    AppendCount(out, (int)s.damage, timeFormat);
}

void CUserAdmin::BuildSessionLists(CStr& all, CStr& fixedWing, CStr& multirotor, CStr& helicopter, CStr& rotorcraft,
                                   CStringListDynamic& sessionList, CStringListDynamic& modelList,
                                   const DateRange* pRange, int mode)
{
    // The totals are recomputed over pRange before anything is formatted, so total rows and
    // session rows cover the same dates.
    RecomputeTotals(pRange);
    sessionList.Clear();
    modelList.Clear();
    // Mode 1 serves the logbook: hours with three decimals throughout. In the other modes sessions
    // show minutes and totals show hours with one decimal. Mode 0 alone leaves out the follow
    // column.
    const int sessionFormat = mode == 1 ? TIME_HOURS_3 : TIME_MINUTES;
    const int totalFormat = mode == 1 ? TIME_HOURS_3 : TIME_HOURS_1;
    const bool follow = mode != 0;
    CStr row;
    // Walking backwards puts the session stored last at the top of the list.
    for (int i = (int)m_Profile.sessions.size() - 1; i >= 0; --i)
    {
        const TSessionStats& s = m_Profile.sessions[i];
        if (IsSessionOutside(s, pRange))
            continue;
        FormatSessionRow(s, row, ROW_SESSION, sessionFormat, follow);
        // The index in m_Profile.sessions goes behind the last tab, so a row still identifies its
        // session when the range has left others out. With three sessions and the middle one
        // outside, the rows end in 2 and 0.
        row.AppendFormat("%d", i);
        sessionList.Add(row);
    }
    // Serial 0 marks a record without a model, so it gets no row. The extra records below have no
    // such test; m_nExtraModelRecords alone limits them.
    for (const TSessionStats& r : m_aModelRecords)
        if (r.modelSerial != 0)
        {
            FormatSessionRow(r, row, ROW_MODEL, totalFormat, follow);
            modelList.Add(row);
        }
    for (int i = 0; i < m_nExtraModelRecords; ++i)
    {
        FormatSessionRow(m_aExtraModelRecords[i], row, ROW_MODEL, totalFormat, follow);
        modelList.Add(row);
    }
    // Total rows start with two blank cells; the caller puts the label in front.
    FormatSessionRow(m_TotalStored, all, ROW_TOTAL, totalFormat, follow);
    FormatSessionRow(m_TotalFixedWing, fixedWing, ROW_TOTAL, totalFormat, follow);
    FormatSessionRow(m_TotalMultirotor, multirotor, ROW_TOTAL, totalFormat, follow);
    FormatSessionRow(m_TotalHelicopter, helicopter, ROW_TOTAL, totalFormat, follow);
    FormatSessionRow(m_TotalRotorcraft, rotorcraft, ROW_TOTAL, totalFormat, follow);
}

// ---- the logbook ----

void CUserAdmin::BuildLogbookText(CStr& out)
{
    CStr all, fixedWing, multirotor, helicopter, rotorcraft;
    CStringListDynamic sessions, models;
    // A null range is passed on for the whole logbook, and mode 1 gives each row all twelve values
    // with zeros written out, which is what the header below expects.
    BuildSessionLists(all, fixedWing, multirotor, helicopter, rotorcraft, sessions, models, nullptr, 1);
    CStr header;
    // Twelve headings need only 11 tabs between them. Each use puts a label with two more tabs in
    // front, which gives the 13 tabs of a value row.
    header.Format("%s\tVLOS\tBVLOS\t%s\tGPS\tATT\tMAN\tOSD\tINS\t%s\t%s\t%s", Text("IDS_FLIGHT_TIME"),
                  Text("IDS_UC_CAMERA_MODE_FOLLOW_S"), Text("IDS_CRASH"), Text("IDS_PROPS"), Text("IDS_DAMAGE"));
    // Only tabs, so spacer lines and the "All Sessions" title keep the table's columns.
    const char* emptyRow = "\t\t\t\t\t\t\t\t\t\t\t\t\t";
    out.Empty();
    AppendLogbookLine(out, "\t\t", header);
    AppendLogbookLine(out, Text("IDS_PILOT_LOGBOOK_ALL_AIRCRAFT"), all);
    AppendLogbookLine(out, "", emptyRow);
    AppendLogbookLine(out, Text("IDS_FIXED_WING"), fixedWing);
    AppendLogbookLine(out, Text("IDS_MULTIROTOR"), multirotor);
    AppendLogbookLine(out, Text("IDS_HELICOPTER"), helicopter);
    AppendLogbookLine(out, "", emptyRow);
    AppendLogbookLine(out, "Total by Aircraft\t\t", header);
    // These rows already begin with the aircraft name, so the label stays empty.
    for (int i = 0; i < models.GetCount(); ++i)
        AppendLogbookLine(out, "", models.GetString(i));
    AppendLogbookLine(out, "", emptyRow);
    AppendLogbookLine(out, "All Sessions", emptyRow);
    CStr dateHeader;
    dateHeader.Format("%s\t%s\t", Text("IDS_DATE"), Text("IDS_AIRCRAFT"));
    AppendLogbookLine(out, dateHeader, header);
    // The index that ends each session row lies behind the 14th tab, so AppendLogbookLine cuts it
    // off and it does not reach the file.
    for (int i = 0; i < sessions.GetCount(); ++i)
        AppendLogbookLine(out, "", sessions.GetString(i));
}

bool CUserAdmin::ExportLogbook()
{
    if (!HasUser())
        return false;
    // The cursor starts before the text is built, so the time spent building and writing counts
    // towards its one second, and it also shows for an export that fails.
    m_bExportCursor = true;
    m_ExportCursorClock.Restart();
    CStr text;
    BuildLogbookText(text);
    // The program's texts are in its font character set; the file is UTF-8 for other programs.
    FontCharsetToUtf8(text);
    CStr file;
    file.Format("%s.tsv", m_FileName.c_str());
    PathJoin(&m_LogbookPath, g_DirTable[DIR_OUTPUT], file);
    CFileDisk disk;
    // Cleared so that an error left by an earlier call is not reported as the reason for this one.
    PLAT_SetLastError(0);
    bool saved = disk.Open(m_LogbookPath, FILE_MODE_WRITE);
    if (saved)
    {
        // A short write counts as a failure, even when the system reports no error code.
        saved = disk.Write(text.c_str(), text.GetLength()) == text.GetLength();
        // CloseChecked stands on the left of && so that the file is closed after a failed write
        // too; with the operands swapped it would be skipped.
        saved = disk.CloseChecked() && saved;
    }
    if (!saved)
    {
        // Fetched before the message is built, because later calls could replace it. Code 0
        // selects the general wording below.
        const int error = PLAT_GetLastError();
        CStr message;
        message.Format("Cannot write file <%s\\%s>: %s.", g_DirTable[DIR_OUTPUT], file.c_str(),
                       error ? PLAT_ErrorText(error).c_str() : "the file could not be completed");
        LOGMSG(LOGF_ERROR, "USER", "%s", message.c_str());
        ShowMessageBox(message, "Korvane RC");
        return false;
    }
    LOGMSG(LOGF_INFO, "USER", "Logbook exported to <%s>", m_LogbookPath.c_str());
    return true;
}

// No timer ends the cursor; the flag drops at the first question asked once a full second has
// passed. At 0.4 s the answer is true, at 1.0 s false, and it stays false until the next export.
bool CUserAdmin::IsExportCursorShown()
{
    if (m_bExportCursor && m_ExportCursorClock.GetElapsed() >= kExportCursor_s)
        m_bExportCursor = false;
    return m_bExportCursor;
}

void CUserAdmin::BuildHoursByTypeText(CStr& out)
{
    out.Empty();
    // The totals cover all dates here, and must be recomputed before the loop reads them through
    // the pointers in kTypes.
    RecomputeTotals(nullptr);
    const struct { const TSessionStats* total; const char* key; } kTypes[] = {
        {&m_TotalFixedWing, "IDS_FIXED_WING"},
        {&m_TotalMultirotor, "IDS_MULTIROTOR"},
        {&m_TotalHelicopter, "IDS_HELICOPTER"},
    };
    for (const auto& t : kTypes)
    {
        // A type needs more than 360 s, a tenth of an hour, so no line can read "0.0"; exactly 360
        // s is still left out. Written as a negation, the test also skips a NaN.
        if (!(t.total->flight_s > 360.0f))
            continue;
        AppendDateSlash(out, t.total->start);
        out.Append("\t-\t");
        AppendDateSlash(out, t.total->end);
        // With 5400 s the line ends in "1.5" and the word for hours, after the first date, a dash
        // and the last date, all separated by tabs.
        out.AppendFormat("\t%s\t%.1f %s\n", Text(t.key), t.total->flight_s / 3600.0f, Text("IDS_PILOT_LOGBOOK_HOURS"));
    }
    // Each line ends in a newline, so the last one is removed; with no type listed there is
    // nothing to cut.
    if (!out.IsEmpty())
        out.CutRight(1);
}

// ---- debug texts ----

void DumpSessionStats(const TSessionStats& s, CStr& out)
{
    if (s.merged)
        out.AppendFormat("SessionsMerged(%d)  ", s.merged);
    out.AppendFormat("ModelSN(%d %s) ScenarioSN(%d)\n", s.modelSerial, CatalogueModelName(s.modelSerial),
                     s.scenarioSerial);
    // Start and end are formatted in separate calls because DateOrDash returns a shared buffer; in
    // one call two set times would show the same date.
    out.AppendFormat("TimeStart(%d, %s) ", (int)s.start, DateOrDash(s.start));
    out.AppendFormat("TimeEnd(%d, %s) ", (int)s.end, DateOrDash(s.end));
    // This is the clock time from start to end, not time flown. For a merged record it runs from
    // the earliest start to the latest end, gaps included.
    out.AppendFormat("Duration(%s) ", s.end ? FormatDuration((float)(s.end - s.start)) : "-");
    out.AppendFormat("Stats Crash(%d) BrokenProp(%d) Damage(%.0f)\n", s.crashes, s.brokenProps, s.damage);
    // The line break inside "\nView VLOS" puts the view times on a line of their own, below the
    // flight modes.
    const struct { const char* name; float value; } kLines[] = {
        {"FlightTime Total", s.flight_s}, {"MAN", s.man_s}, {"ATT", s.att_s}, {"GPS", s.gps_s},
        {"\nView VLOS", s.vlos_s}, {"FPV", s.fpv_s}, {"Follow", s.follow_s}, {"Instr", s.instruments_s},
        {"OSD", s.osd_s},
    };
    for (const auto& l : kLines)
        out.AppendFormat("%s(%d = %s) ", l.name, (int)l.value, FormatDuration(l.value));
    out.AppendChar('\n');
}

void DumpGameStats(const TGameStats& g, CStr& out)
{
    static const char* const kKinds[] = {"NULL", "STARS", "PYLON", "ASTEROIDS"};
    // The kind is checked on both sides before it indexes the names, since a record read from a
    // file can hold any value.
    const char* kind = g.key.kind >= 0 && g.key.kind < 4 ? kKinds[g.key.kind] : "???";
    out.AppendFormat("%s Lvl(%d) SubLvl(%d) MdlSN(%d) ScnSN(%d)", kind, g.key.level, g.key.subLevel, g.key.modelSerial,
                     g.key.scenarioSerial);
    out.AppendFormat(" LastTry(%s)", g.lastTry ? FormatDateTime(g.lastTry) : "Date???");
    out.AppendFormat(" FirstPass(%s)", g.firstPass ? FormatDateTime(g.firstPass) : "Date???");
    out.AppendFormat(" Started(%u) Pass(%d) Fail(%d) ESC(%d) Restart(%d) Registers(", g.started, g.passes, g.failures,
                     g.escapes, g.restarts);
    // The register at index 5 gets a wider gap, which sets the first five apart from the rest.
    for (int i = 0; i < TGameStats::REGISTERS; ++i)
        out.AppendFormat(i == 0 ? "%d" : (i == 5 ? ",  %d" : ", %d"), g.registers[i]);
    out.Append(")\n");
}

void CUserAdmin::DumpFlightTime(CStr& out)
{
    out.Empty();
    out.Append("PILOT FLIGHT TIME\n");
    out.AppendFormat("Pilot %s\n", m_FileName.c_str());
    // Each unset flag prints blanks of the same width as its text, so the line does not shift
    // while flags change.
    out.AppendFormat("FlightTime Valid  (%c)  (%s)(%s)(%s)(%s)  SticksMoved %.1fs ago\n", m_Flags.counts ? 'Y' : 'N',
                     m_Flags.fast10s ? "F10s" : "    ", m_Flags.slow3s ? "S3s" : "   ", m_Flags.lesson ? "L" : " ",
                     m_Flags.excluded ? "!A" : "  ", m_fStickIdle_s);
    const TUserHeader& h = m_Profile.header;
    out.AppendFormat("Time LESSON(%s)  ", FormatHMS(h.lessonSeconds));
    out.AppendFormat("GAME(%s)  ", FormatHMS(h.gameSeconds));
    out.AppendFormat("DBGS(%s)  ", FormatHMS(h.generatorSeconds));
    out.AppendFormat("EDITOR(%s)\n", FormatHMS(h.editorSeconds));
    // The dash appears only when no model has been flown and the current session has none either;
    // otherwise the name and time are those of the current session's model.
    if (m_nFlownSerial != -1 || m_Current.modelSerial != 0)
        out.AppendFormat("Time %s(%s)\n", CatalogueModelName(m_Current.modelSerial),
                         FormatHMS(GetModelFlightTimeTotal(m_Current.modelSerial)));
    else
        out.Append("Time -\n");
    out.AppendFormat("All AC: LessonsPassed(%d)  Crashes(%d)  BrokenProps(%d)  TotalDamage(%.0f%%)\n", h.passedLessons,
                     m_TotalPlusCurrent.crashes, m_TotalPlusCurrent.brokenProps, m_TotalPlusCurrent.damage);
}

void CUserAdmin::DumpSessions(CStr& out)
{
    out.Empty();
    out.AppendFormat("Sessions Used %d    FLightTime %.1f\n", (int)m_Profile.sessions.size(), m_TotalPlusCurrent.flight_s);
    out.Append("Sessions All except Current Session\n");
    ::DumpSessionStats(m_TotalStored, out);
    out.Append("Sessions All plus Current Session\n");
    ::DumpSessionStats(m_TotalPlusCurrent, out);
    out.Append("Session Current\n");
    ::DumpSessionStats(m_Current, out);
    const int n = (int)m_Profile.sessions.size();
    // At most the last three sessions, latest first, numbered from 1: with five stored they read
    // 5/5, 4/5 and 3/5, with two 2/2 and 1/2.
    for (int i = n - 1; i >= 0 && i >= n - 3; --i)
    {
        out.AppendFormat("Session (%d/%d)\n", i + 1, n);
        ::DumpSessionStats(m_Profile.sessions[i], out);
    }
}

void CUserAdmin::DumpGameStats(CStr& out)
{
    out.Empty();
    // The :: is needed because this method hides the free function of the same name, which writes
    // a single record.
    for (const TGameStats& g : m_Profile.games)
        ::DumpGameStats(g, out);
}

void CUserAdmin::DumpKeptChunks(CStr& out)
{
    out.Empty();
    // A kept chunk includes its frame, so the bytes shown begin with its size and id.
    for (const std::vector<uint8_t>& chunk : m_Profile.keptChunks)
    {
        out.AppendFormat("Unknown Chunk Size(%d) ", (int)chunk.size());
        // The printed size is the full one, but only the first 100 bytes are shown: first as
        // characters, with a dot for anything outside printable ASCII, then in hex.
        const size_t n = chunk.size() < 100 ? chunk.size() : 100;
        for (size_t i = 0; i < n; ++i)
            out.AppendChar(chunk[i] >= 32 && chunk[i] <= 126 ? (char)chunk[i] : '.');
        out.AppendChar(' ');
        for (size_t i = 0; i < n; ++i)
            out.AppendFormat(" %02X", chunk[i]);
        out.AppendChar('\n');
    }
}
