// FLY_RecordFile.cpp - chunk walk, header record, recording property set and list: see
// FLY_RecordFile.h.
#include "fly/FLY_RecordFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <string>

#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Log.h"
#include "core/Property.h"
#include "core/StrList.h"
#include "platform/Plat_FS.h"

CRecordingList* g_pRecordingList = nullptr;

namespace
{
int32_t GetI32(const uint8_t* p)
{
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}
uint16_t GetU16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }

// A recording's file name must stay in its folder: a bare name, no path, and no wildcard (the
// file operations match patterns, so "REC-*.bin" would delete every recording).
bool IsPlainFileName(const char* name) { return !PLAT_FileNameProblem(name); }
}

void RecPutChunkHead(uint8_t* out, int32_t type, uint16_t size)
{
    const uint32_t t = (uint32_t)type;
    out[0] = (uint8_t)t, out[1] = (uint8_t)(t >> 8), out[2] = (uint8_t)(t >> 16), out[3] = (uint8_t)(t >> 24);
    out[4] = (uint8_t)size, out[5] = (uint8_t)(size >> 8);
}

// ---------------------------------------------------------------- chunk walk

void CRecIndex::Clear()
{
    m_Chunks.clear();
    m_Frames.clear();
    m_bDamaged = false;
}

bool CRecIndex::Parse(const uint8_t* data, int size)
{
    Clear();
    int at = 0;
    while (data && at < size)
    {
        // A size below the head would never advance (a size of 0 looped forever); one past the
        // end would read outside the file.
        if (size - at < REC_CHUNK_HEAD)
        {
            m_bDamaged = true;
            break;
        }
        const int chunkSize = GetU16(data + at + 4);
        if (chunkSize < REC_CHUNK_HEAD || chunkSize > size - at)
        {
            m_bDamaged = true;
            break;
        }
        m_Chunks.push_back({GetI32(data + at), chunkSize, data + at + REC_CHUNK_HEAD});
        at += chunkSize;
    }
    // Frames point into the chunk list, which is complete now.
    for (size_t i = 0; i < m_Chunks.size(); i++)
    {
        const TRecChunk& c = m_Chunks[i];
        if (c.type == REC_CHUNK_TIME)
        {
            if (c.size != REC_TIME_SIZE)
            {
                m_bDamaged = true;
                continue;
            }
            double t;
            std::memcpy(&t, c.payload, sizeof t);
            m_Frames.push_back({(int)i, t, nullptr, nullptr, nullptr});
            continue;
        }
        if (m_Frames.empty())
            continue;   // body, controls or parts before the first frame belong to nothing
        TRecFrame& f = m_Frames.back();
        if (c.type == REC_CHUNK_BODY && c.size == REC_BODY_SIZE)
            f.body = &c;
        else if (c.type == REC_CHUNK_CONTROLS && c.size == REC_CONTROLS_SIZE)
            f.controls = &c;
        else if (c.type == REC_CHUNK_PARTS)
            f.parts = &c;
        else if (c.type == REC_CHUNK_BODY || c.type == REC_CHUNK_CONTROLS)
            m_bDamaged = true;
    }
    return !m_bDamaged;
}

// ---------------------------------------------------------------- RecInfo

void RecInfo::Clear() { std::memset(bytes, 0, sizeof bytes); }

void RecInfo::ForceTerminators()
{
    bytes[NAME_OFFSET + NAME_SIZE - 1] = 0;
    bytes[FILENAME_OFFSET + FILENAME_SIZE - 1] = 0;
    bytes[MODEL_OFFSET + MODEL_SIZE - 1] = 0;
    bytes[SCENARIO_OFFSET + SCENARIO_SIZE - 1] = 0;
}

float RecInfo::GetDuration() const
{
    float d;
    std::memcpy(&d, bytes + DURATION_OFFSET, sizeof d);
    return d;
}

void RecInfo::SetDuration(float seconds) { std::memcpy(bytes + DURATION_OFFSET, &seconds, sizeof seconds); }

bool RecInfo::ReadFromFile(const char* fileName, CStr* pFullModel)
{
    if (pFullModel)
        pFullModel->Empty();
    if (!IsPlainFileName(fileName))
    {
        LOGMSG(LOGF_ERROR, "FILE", "Recording name <%s> refused: not a plain name", fileName ? fileName : "");
        return false;
    }
    CFile* pFile = nullptr;
    if (FileSystem::Exists(fileName, g_DirTable[DIR_OUTPUT]))
        pFile = FileSystem::Open(fileName, g_DirTable[DIR_OUTPUT], FILE_MODE_READ);
    if (!pFile)
        pFile = FileSystem::Open(fileName, g_DirTable[DIR_CONFIG], FILE_MODE_READ);
    if (!pFile)
        return false;
    uint8_t head[REC_HEADER_SIZE];
    const bool ok = pFile->Read(head, REC_HEADER_SIZE) == REC_HEADER_SIZE && GetI32(head) == REC_CHUNK_HEADER &&
                    GetU16(head + 4) == REC_HEADER_SIZE;
    uint8_t nameHead[REC_CHUNK_HEAD];
    if (ok && pFullModel && pFile->Read(nameHead, REC_CHUNK_HEAD) == REC_CHUNK_HEAD &&
        GetI32(nameHead) == REC_CHUNK_MODEL_NAME)
    {
        const int length = GetU16(nameHead + 4) - REC_CHUNK_HEAD;
        char name[REC_MAX_MODEL_NAME + 1] = {};
        if (length > 0 && length <= REC_MAX_MODEL_NAME && pFile->Read(name, length) == length &&
            std::strlen(name) == (size_t)length && IsPlainFileName(name))
            pFullModel->Assign(name);
    }
    FileSystem::Close(&pFile);
    if (ok)
        std::memcpy(bytes, head + REC_CHUNK_HEAD, REC_INFO_BYTES);
    return ok;
}

bool RecInfo::WriteToFile(const char* fileName)
{
    // Only a file of the output folder that already starts with a header. The recording is
    // copied with its new header to a temporary name and renamed over the old one, so a full
    // disk or a crash part way leaves the old file whole.
    RecInfo current;
    if (!FileSystem::Exists(fileName, g_DirTable[DIR_OUTPUT]) || !current.ReadFromFile(fileName))
        return false;
    CStr path;
    PathJoin(&path, g_DirTable[DIR_OUTPUT], fileName);
    const std::string native = PLAT_NativePath(path);
    std::FILE* in = PLAT_FOpen(native.c_str(), "rb");
    CPlatSafeWriter out;
    std::vector<uint8_t> block(1 << 16);
    bool ok = in && std::fread(block.data(), 1, REC_HEADER_SIZE, in) == (size_t)REC_HEADER_SIZE &&
              out.Open(native.c_str());
    if (ok)
    {
        std::memcpy(block.data() + REC_CHUNK_HEAD, bytes, REC_INFO_BYTES);
        ok = out.Write(block.data(), REC_HEADER_SIZE);
    }
    for (size_t n; ok && (n = std::fread(block.data(), 1, block.size(), in)) > 0;)
        ok = out.Write(block.data(), n);
    ok = ok && !std::ferror(in);
    if (in)
        std::fclose(in);
    ok = ok && out.Commit();
    if (!ok)
        LOGMSG(LOGF_ERROR, "FILE", "Cannot write the name of recording <%s>", fileName);
    return ok;
}

void RecInfo::ToPropertySet(CPropertySet_Rec* pSet)
{
    ForceTerminators();
    pSet->m_Name = (const char*)bytes + NAME_OFFSET;
    pSet->m_FileName = (const char*)bytes + FILENAME_OFFSET;
    pSet->m_Model = (const char*)bytes + MODEL_OFFSET;
    pSet->m_Scenario = (const char*)bytes + SCENARIO_OFFSET;
    pSet->m_Duration = GetDuration();
}

void RecInfo::FromPropertySet(const CPropertySet_Rec* pSet)
{
    StrCopySafe((char*)bytes + NAME_OFFSET, NAME_SIZE, pSet->m_Name.Get());
    StrCopySafe((char*)bytes + FILENAME_OFFSET, FILENAME_SIZE, pSet->m_FileName.Get());
    StrCopySafe((char*)bytes + MODEL_OFFSET, MODEL_SIZE, pSet->m_Model.Get());
    StrCopySafe((char*)bytes + SCENARIO_OFFSET, SCENARIO_SIZE, pSet->m_Scenario.Get());
    ForceTerminators();
    SetDuration(pSet->m_Duration);
}

bool RecInfo::StoreName(const char* name, const char* fileName, const char* modelName, const char* scenarioName,
                        float duration_s)
{
    CPropertySet_Rec set;
    set.m_Name = name ? name : "";
    set.m_FileName = fileName ? fileName : "";
    set.m_Model = modelName ? modelName : "";
    set.m_Scenario = scenarioName ? scenarioName : "";
    set.m_Duration = duration_s;
    RecInfo info;
    info.Clear();
    info.FromPropertySet(&set);
    return info.WriteToFile(set.m_FileName);
}

// ---------------------------------------------------------------- CPropertySet_Rec

namespace
{
enum { R_NAME, R_FILENAME, R_MODEL, R_SCENARIO, R_USER_REC, R_DURATION };
}

CPropertySet_Rec::CPropertySet_Rec()
{
    SetDisplayTextsOn(false);
    SetDefaultValues();
    Reset("REC");
    AddProperty(true, PT_TEXT, "NAME");
    AddProperty(true, PT_TEXT, "FILENAME");
    AddProperty(true, PT_TEXT, "MODEL");
    AddProperty(true, PT_TEXT, "SCENARIO");
    AddProperty(true, PT_BOOL, "USER_REC", 0, 1);
    AddProperty(true, PT_FLOAT, "DURATION", 0, 0.1f);
    ClearDefaultMarks();
    SetUpdating(true);
    MembersToProperties();
    SetUpdating(false);
}

void CPropertySet_Rec::SetDefaultValues()
{
    m_Name.Empty();
    m_FileName.Empty();
    m_Model.Empty();
    m_Scenario.Empty();
    m_Duration = 0;
    m_UserRec = 0;
}

void CPropertySet_Rec::PropertiesToMembers()
{
    m_Name = GetProperty(R_NAME)->GetText();
    m_FileName = GetProperty(R_FILENAME)->GetText();
    m_Model = GetProperty(R_MODEL)->GetText();
    m_Scenario = GetProperty(R_SCENARIO)->GetText();
    m_Duration = GetProperty(R_DURATION)->GetFloat();
    m_UserRec = MemberBool(R_USER_REC, false) ? 1 : 0;
}

void CPropertySet_Rec::MembersToProperties()
{
    GetProperty(R_NAME)->SetText(m_Name.Get());
    GetProperty(R_FILENAME)->SetText(m_FileName.Get());
    GetProperty(R_MODEL)->SetText(m_Model.Get());
    GetProperty(R_SCENARIO)->SetText(m_Scenario.Get());
    GetProperty(R_USER_REC)->SetBool(m_UserRec != 0);
    GetProperty(R_DURATION)->SetFloat(m_Duration);
}

// ---------------------------------------------------------------- CRecordingList

CRecordingList::CRecordingList() { Refresh(); }

CRecordingList::~CRecordingList() { Clear(); }

void CRecordingList::Clear()
{
    for (int i = 0; i < m_Count; i++)
        delete m_ppEntries[i];
    delete[] m_ppEntries;
    m_ppEntries = nullptr;
    m_Count = 0;
}

void CRecordingList::Refresh()
{
    Clear();
    CStringListDynamic files;
    files.AddFiles(g_DirTable[DIR_OUTPUT], "REC-*.bin");
    const int userCount = files.GetCount();
    files.AddFiles(g_DirTable[DIR_CONFIG], "REC-*.bin");
    m_Count = files.GetCount();
    m_ppEntries = m_Count ? new CPropertySet_Rec*[m_Count] : nullptr;
    for (int i = 0; i < m_Count; i++)
    {
        CPropertySet_Rec* pEntry = new CPropertySet_Rec();
        m_ppEntries[i] = pEntry;
        const char* listed = files.GetString(i);
        RecInfo info;
        info.Clear();
        CStr fullModel;
        if (info.ReadFromFile(listed, &fullModel))
            info.ToPropertySet(pEntry);
        RecTakeFullModel(pEntry, fullModel);
        // The header's own name is only a hint: the file is what was found on disk.
        if (std::strcmp(pEntry->m_FileName.Get(), listed) != 0)
            pEntry->m_FileName = listed;
        pEntry->m_UserRec = i < userCount ? 1 : 0;
    }
}

CPropertySet_Rec* CRecordingList::FindByName(const char* name, int* pIndex)
{
    if (pIndex)
        *pIndex = -1;
    if (!name)
        return nullptr;
    for (int i = 0; i < m_Count; i++)
        if (std::strcmp(m_ppEntries[i]->m_Name.Get(), name) == 0)
        {
            if (pIndex)
                *pIndex = i;
            return m_ppEntries[i];
        }
    return nullptr;
}

bool CRecordingList::Delete(int n)
{
    if (n < 0 || n >= m_Count || !m_ppEntries[n]->m_UserRec || !IsPlainFileName(m_ppEntries[n]->m_FileName))
        return false;
    const bool ok = FileSystem::Delete(m_ppEntries[n]->m_FileName, g_DirTable[DIR_OUTPUT]);
    Refresh();
    return ok;
}

namespace
{
bool StartsWithNoCase(const char* text, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    if (std::strlen(text) < n)
        return false;
    CStr head;
    head.AssignN(text, (int)n);
    return StrEqualsNoCase(head, prefix);
}

bool ModelFileExists(const char* name)
{
    CStr file;
    file.Format("%s.MDL", name);
    for (int slot : {DIR_MODEL, DIR_OUTPUT})
        if (g_DirTable[slot] && FileSystem::Exists(file, g_DirTable[slot]))
            return true;
    return false;
}
}  // namespace

void RecTakeFullModel(CPropertySet_Rec* pEntry, const CStr& fullModel)
{
    // The whole name stands only where it goes on from the header's (a header named later
    // with another model keeps that one).
    if (!fullModel.IsEmpty() && StartsWithNoCase(fullModel, pEntry->m_Model))
        pEntry->m_Model = fullModel;
}

bool RecFindModel(const char* headerModel, const char* currentModel, CStr* pOut)
{
    if (!headerModel || !*headerModel || !IsPlainFileName(headerModel))
        return false;
    if (ModelFileExists(headerModel))
    {
        pOut->Assign(headerModel);
        return true;
    }
    if ((int)std::strlen(headerModel) != RecInfo::MODEL_SIZE - 1)
        return false;
    if (currentModel && StartsWithNoCase(currentModel, headerModel))
    {
        pOut->Assign(currentModel);
        return true;
    }
    std::vector<std::string> found;
    for (int slot : {DIR_MODEL, DIR_OUTPUT})
    {
        if (!g_DirTable[slot])
            continue;
        CStringListDynamic files;
        files.AddFiles(g_DirTable[slot], "*.MDL");
        std::vector<std::string> here;
        for (int i = 0; i < files.GetCount(); i++)
        {
            const std::string name = files.GetString(i);
            const std::string stem = name.substr(0, name.size() - 4);
            if (StartsWithNoCase(stem.c_str(), headerModel))
                here.push_back(stem);
        }
        std::sort(here.begin(), here.end());
        found.insert(found.end(), here.begin(), here.end());
    }
    if (found.empty())
        return false;
    if (found.size() > 1)
        LOGMSG(LOGF_WARN, "REC", "Recorded model <%s...> fits %d models: <%s> is replayed", headerModel,
               (int)found.size(), found[0].c_str());
    pOut->Assign(found[0].c_str());
    return true;
}

void FreeFileName(CStr* pOut, const char* folder, const char* base, const char* ext)
{
    pOut->Format("%s%s", base, ext);
    for (int n = 2; FileSystem::Exists(*pOut, folder) && n < 10000; n++)
        pOut->Format("%s-%d%s", base, n, ext);
}

void RecMakeFileName(CStr* pOut, int year, int month, int day, int hour, int minute, int second)
{
    pOut->Format("REC-%2.2d%2.2d%2.2d%2.2d%2.2d%2.2d.bin", (year - 2000) % 100, month, day, hour, minute, second);
}

namespace
{
CStr s_LastRecovered;
}  // namespace

const char* RecLastRecovered() { return s_LastRecovered.Get(); }

bool RecRecoverLeftover(const char* folder, const char* tempName, CStr* pKept)
{
    // The safe writer's name for "REC-....bin": "." + name + ".tmp" + six characters.
    const std::string temp = tempName ? tempName : "";
    if (!PLAT_IsSafeWriterTempName(temp.c_str()) || temp.compare(0, 5, ".REC-") != 0)
        return false;
    const std::string target = temp.substr(1, temp.size() - 1 - 10);
    if (target.size() < 5 || target.compare(target.size() - 4, 4, ".bin") != 0)
        return false;
    CStr path;
    PathJoin(&path, folder, temp.c_str());
    const std::string native = PLAT_NativePath(path);

    // Walk the chunk heads: a frame is whole once its part states (the last of its chunks) are
    // all on disk.
    int64_t keep = 0;
    double lastTime = -1.0, frameTime = -1.0;
    int wholeFrames = 0;
    bool header = false;
    int64_t size = -1;
    std::string why;   // why the file is not kept, for the log
    std::FILE* f = PLAT_FOpen(native.c_str(), "r+b");
    if (!f)
        why = "it cannot be opened: " + PLAT_ErrorText(errno);
    if (f)
    {
        size = PLAT_FSize(f);
        int64_t at = 0;
        int seen = 0;   // 1 time, 2 body, 3 controls
        uint8_t head[REC_CHUNK_HEAD];
        while (at + REC_CHUNK_HEAD <= size && PLAT_FSeek(f, at, SEEK_SET) && std::fread(head, 1, sizeof head, f) == sizeof head)
        {
            int32_t type;
            uint16_t chunkSize;
            std::memcpy(&type, head, 4);
            std::memcpy(&chunkSize, head + 4, 2);
            if (chunkSize < REC_CHUNK_HEAD || at + chunkSize > size)
                break;
            if (at == 0)
            {
                header = type == REC_CHUNK_HEADER && chunkSize == REC_HEADER_SIZE;
                if (!header)
                    break;
            }
            else if (type == REC_CHUNK_TIME && chunkSize == REC_TIME_SIZE)
            {
                double t = -1.0;
                seen = std::fread(&t, 1, sizeof t, f) == sizeof t && std::isfinite(t) && t >= 0.0 && t > lastTime ? 1 : 0;
                frameTime = t;
            }
            else if (type == REC_CHUNK_BODY && chunkSize == REC_BODY_SIZE)
                seen = seen == 1 ? 2 : 0;
            else if (type == REC_CHUNK_CONTROLS && chunkSize == REC_CONTROLS_SIZE)
                seen = seen == 2 ? 3 : 0;
            else if (type == REC_CHUNK_PARTS && seen == 3)
            {
                seen = 0;
                keep = at + chunkSize;
                lastTime = frameTime;
                wholeFrames++;
            }
            else if (type != REC_CHUNK_MODEL_NAME)
                seen = 0;
            at += chunkSize;
        }
        // One whole frame is kept too: it is what was flown, from the first frame on.
        if (!header)
            why = size < REC_HEADER_SIZE ? "its header was never written" : "it does not start with a recording's header";
        else if (wholeFrames < 1)
            why = "the header is followed by no whole frame";
        bool ok = why.empty() && PLAT_FTruncate(f, keep);
        if (why.empty() && !ok)
            why = "it cannot be cut after its last whole frame: " + PLAT_ErrorText(errno);
        if (ok)
        {
            // The header's duration is written at the end of a recording: the killed run never did.
            const float duration = (float)lastTime;
            ok = PLAT_FSeek(f, REC_CHUNK_HEAD + RecInfo::DURATION_OFFSET, SEEK_SET) &&
                 std::fwrite(&duration, 1, sizeof duration, f) == sizeof duration;
        }
        ok = std::fflush(f) == 0 && ok;
        std::fclose(f);
        if (ok)
        {
            CStr kept;
            FreeFileName(&kept, folder, target.substr(0, target.size() - 4).append("-recovered").c_str(), ".bin");
            if (FileSystem::Move(temp.c_str(), folder, kept, folder))
            {
                LOGMSG(LOGF_WARN, "REC",
                       "Recording <%s> of an interrupted run recovered as <%s>: %d whole frames, %.1f s; %lld of its "
                       "%lld bytes kept, the rest was a frame cut short",
                       target.c_str(), kept.Get(), wholeFrames, lastTime, (long long)keep, (long long)size);
                if (pKept)
                    *pKept = kept;
                s_LastRecovered = kept;
                return true;
            }
            // Whole and cut to size, only not renamed: it stays for the next start to try again.
            LOGMSG(LOGF_ERROR, "REC", "Recording <%s> of an interrupted run (%d whole frames) cannot be renamed to <%s>: "
                   "kept under <%s>", target.c_str(), wholeFrames, kept.Get(), temp.c_str());
            return true;
        }
    }
    if (why.empty())
        why = "it could not be completed or renamed";
    LOGMSG(LOGF_WARN, "REC", "Recording <%s> of an interrupted run (%lld bytes, %d whole frames) removed: %s",
           target.c_str(), (long long)size, wholeFrames, why.c_str());
    PLAT_DeleteFile(native.c_str());
    return true;
}
