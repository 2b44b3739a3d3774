// ConfigInstrumentPos.cpp - the KEY_DEF and INSTRUMENT_CONFIG sections of "Config_v0600.txt"
// and the instrument-position entries per screen size.
#include <cstring>

#include "core/Config.h"
#include "core/F_FileSystem.h"
#include "core/Loader.h"
#include "core/Log.h"
#include "core/WindowHooks.h"

namespace
{
// The pairs of an entry in file order, as byte offsets into TInstrumentPos.
struct TPosField
{
    // Stored without the leading dot: reading passes it to GetIntPair as it is, and
    // WriteInstrumentPositions puts the dot in front.
    const char* tag;
    size_t offset;
};
// Both the reader and the writer loop over this table, so a pair added here is loaded and saved
// without further code. Each listed field must be two adjacent int32_t values, because PairOf
// casts to that. The temporary flag is not listed and so never reaches the file.
const TPosField s_PosFields[] = {
    {"VIDEO_RES", offsetof(TInstrumentPos, videoRes)},
    {"AIRSPEED_POS", offsetof(TInstrumentPos, airspeedPos)},
    {"ALT_POS", offsetof(TInstrumentPos, altPos)},
    {"HOR_POS", offsetof(TInstrumentPos, horPos)},
    {"CLIMB_POS", offsetof(TInstrumentPos, climbPos)},
    {"COMP_POS", offsetof(TInstrumentPos, compPos)},
    {"ENG_POS", offsetof(TInstrumentPos, engPos)},
    {"FUEL_POS", offsetof(TInstrumentPos, fuelPos)},
    {"RADIO_POS_ETAL", offsetof(TInstrumentPos, radioPosEtal)},
    {"RADIO_POS_ONLY", offsetof(TInstrumentPos, radioPosOnly)},
};

// The offset counts bytes, hence the step through char*; added to a TInstrumentPos* it would skip
// whole entries. The result points into the entry itself, so writing through it changes the entry.
int32_t* PairOf(TInstrumentPos* pEntry, const TPosField& f)
{
    return reinterpret_cast<int32_t*>(reinterpret_cast<char*>(pEntry) + f.offset);
}
}  // namespace

TInstrumentPos* CInstrumentPosArray::Add()
{
    const int i = AddRaw(1, sizeof(TInstrumentPos));
    // A negative index means the array could not grow; callers get null and must test for it.
    if (i < 0)
        return nullptr;
    TInstrumentPos* pEntry = &(*this)[i];
    // Clears the raw storage, so a new entry starts with all pairs 0 0 and temporary false. This
    // works only while TInstrumentPos stays plain data without constructors or owning members.
    std::memset(pEntry, 0, sizeof(*pEntry));
    return pEntry;
}

bool CConfig::LoadKeyDefList(CLoader* pLoader)
{
    const TConfigKeyHooks& keys = GetConfigKeyHooks();
    // The tests run left to right, so the hook is called only when both the list and the hook
    // exist. A missing one counts as failure, just like a load that returns false.
    const bool ok = m_pKeyDefList && keys.loadKeyDefList && keys.loadKeyDefList(m_pKeyDefList, pLoader);
    if (!ok)
        LOGMSG(LOGF_ASSERT, "CONFIG", "Cannot init KEY_DEF in config file");
    return ok;
}

void CConfig::SetDefaultKeyDefs()
{
    // Without a list or a hook this does nothing and, unlike loading, logs nothing.
    if (m_pKeyDefList && GetConfigKeyHooks().resetKeyDefList)
        GetConfigKeyHooks().resetKeyDefList(m_pKeyDefList);
}

void CConfig::WriteKeyDefs(CFile* pFile) const
{
    pFile->WriteLine("//--------------------");
    pFile->WriteLine("// Key Defs");
    pFile->WriteLine("//--------------------");
    // The section heading and the closing blank lines are written even when there are no key
    // definitions to save.
    if (m_pKeyDefList && GetConfigKeyHooks().saveKeyDefList)
        GetConfigKeyHooks().saveKeyDefList(m_pKeyDefList, pFile);
    pFile->WriteLine("");
    pFile->WriteLine("");
}

void CConfig::ReadInstrumentPosEntry(TInstrumentPos* pEntry, CLoader* pBlock)
{
    static const int s_Zero[2] = {0, 0};
    // Screen positions and sizes: a pair beyond any screen would overflow the layout's sums,
    // so it is read as not given (0 0, the instrument's own place).
    const int32_t kMaxPixels = 65536;
    for (const TPosField& f : s_PosFields)
    {
        int32_t* pair = PairOf(pEntry, f);
        pBlock->GetIntPair(f.tag, pair, s_Zero);
        // The limits themselves are allowed: 65536 passes, 65537 does not. One bad number drops
        // the pair, so "70000 20" becomes 0 0. VIDEO_RES is checked too, and an entry zeroed there
        // is no longer found for its real screen size.
        if (pair[0] < -kMaxPixels || pair[0] > kMaxPixels || pair[1] < -kMaxPixels || pair[1] > kMaxPixels)
        {
            // Logged before the pair is cleared, so that the message shows the rejected numbers.
            LOGMSG(LOGF_WARN, "CONFIG", "INSTRUMENT_CONFIG .%s %d %d lies beyond %d pixels: not taken", f.tag, pair[0],
                   pair[1], kMaxPixels);
            pair[0] = pair[1] = 0;
        }
    }
}

void CConfig::InstrumentPos_LoadConfig(CLoader* pLoader)
{
    // Each call yields the next block until null ends the loop. Entries are appended to those
    // already in the array; if a size occurs twice, GetInstrumentPositions finds the earlier one.
    while (CLoader* pBlock = pLoader->GetBlock("INSTRUMENT_CONFIG"))
    {
        TInstrumentPos* pEntry = m_InstrumentPos.Add();
        if (!pEntry)
        {
            LOGMSG(LOGF_ERROR, "CONFIG", "No room for an INSTRUMENT_CONFIG entry");
            // The block has already been taken from the loader, so skipping it cannot repeat the
            // loop on the same entry.
            continue;
        }
        ReadInstrumentPosEntry(pEntry, pBlock);
        pEntry->temporary = false;
    }
}

void CConfig::WriteInstrumentPositions(CFile* pFile) const
{
    pFile->WriteLine("//------------");
    pFile->WriteLine("// Instrument Config");
    pFile->WriteLine("//------------");
    pFile->WriteLine("");
    CStr line;
    for (int i = 0; i < m_InstrumentPos.GetCount(); ++i)
    {
        // A copy, because PairOf wants a non-const pointer and this method is const.
        TInstrumentPos entry = m_InstrumentPos[i];
        if (entry.temporary)
            continue;
        pFile->WriteLine(".INSTRUMENT_CONFIG ");
        pFile->WriteLine("{");
        for (const TPosField& f : s_PosFields)
        {
            const int32_t* pair = PairOf(&entry, f);
            line.Format("  .%s %d %d", f.tag, pair[0], pair[1]);
            pFile->WriteLine(line);
        }
        pFile->WriteLine("}");
        pFile->WriteLine("");
    }
}

// Only an exact match of width and height counts. With 1920x1080 stored, a request for 1920x1200
// adds a new entry whose positions are all 0 0. Null comes back only when that entry cannot be
// added.
TInstrumentPos* CConfig::GetInstrumentPositions(int width, int height, bool* pCreated)
{
    // Cleared first, so the early returns for a found entry and for a failed Add both report
    // false.
    if (pCreated)
        *pCreated = false;
    for (int i = 0; i < m_InstrumentPos.GetCount(); ++i)
        if (m_InstrumentPos[i].videoRes[0] == width && m_InstrumentPos[i].videoRes[1] == height)
            return &m_InstrumentPos[i];
    TInstrumentPos* pEntry = m_InstrumentPos.Add();
    if (!pEntry)
        return nullptr;
    pEntry->videoRes[0] = width;
    pEntry->videoRes[1] = height;
    // Sizes of a resizable window are passing states: they leave no trace in the file.
    pEntry->temporary = g_bWindowFramed;
    if (pCreated)
        *pCreated = true;
    return pEntry;
}
