// PWM_Signals.cpp - output signal blocks of parts and the model's list of signal names.
#include "parts/PWM_Signals.h"

#include <cstring>

#include "core/StrList.h"
#include "dynamics/Part.h"
#include "dynamics/PartSet.h"

// Gives parts a block of named float outputs and lets consumers find them by name. Build empties
// the list and walks the part set; AddPartOutputs then fills one entry per output in slots taken
// from AddEntries. An entry holds a pointer and an index, not a value, so GetValue reads what the
// part last wrote, and only while that part lives.
CSignalGenPWMBase::CSignalGenPWMBase(int count)
{
    if (count < 0)
        count = 0;
    // Keeps loops that run to m_nCount inside the fixed arrays: a count of 75 becomes 60, and -3
    // became 0 above.
    if (count > MAX_OUTPUTS)
        count = MAX_OUTPUTS;
    m_nCount = count;
    for (int i = 0; i < MAX_OUTPUTS; ++i)
    {
        m_afValues[i] = 0.0f;
        m_apNames[i] = "UNDEFINED";
    }
}

void CSignalGenPWMBase::DebugPrint(CStr& out) const
{
    out.AppendFormat("Signal PWM (%d)\n", m_nCount);
    for (int i = 0; i < m_nCount; ++i)
    {
        const char* name = m_apNames[i] ? m_apNames[i] : "";
        // A name of 15 characters gives -5, which a printf-style %*s takes as left-justified in 5
        // columns, still printing 5 spaces; the clamp makes it none.
        int pad = 10 - static_cast<int>(strlen(name));
        if (pad < 0)
            pad = 0;
        float v = m_afValues[i];
        out.AppendFormat("[%d] %s%*s = % 4.4f %s\n", i, name, pad, "", static_cast<double>(v),
                         (v >= 1.0f || v <= -1.0f) ? "SATURATION" : "");
    }
}

CSignalGenPWMBase* GetPartSignals(CPart* pPart)
{
    // A run-time cast across from CPart to its sibling base; a null part gives null too.
    return dynamic_cast<CSignalGenPWMBase*>(pPart);
}

CSignalNameList::CSignalNameList()
    : m_pEntries(nullptr), m_nCount(0), m_nCapacity(0), m_nGrowBy(100), m_bAllocated(false),
      m_pNames(new CStringListDynamic())
{
}

CSignalNameList::~CSignalNameList()
{
    delete[] m_pEntries;
    delete m_pNames;
}

void CSignalNameList::Clear()
{
    delete[] m_pEntries;
    m_pEntries = nullptr;
    m_nCount = 0;
    m_nCapacity = 0;
    m_bAllocated = false;
}

int CSignalNameList::AddEntries(uint32_t n)
{
    if (n == 0)
        return -1;
    if (m_nCount + n > m_nCapacity)
    {
        // Grows by at least m_nGrowBy: a full list of 100 that needs 8 more gets room for 200, one
        // that needs 150 gets 250.
        uint32_t grow = n > m_nGrowBy ? n : m_nGrowBy;
        uint32_t capacity = m_nCapacity + grow;
        TSignalEntry* pNew = new TSignalEntry[capacity];
        for (uint32_t i = 0; i < m_nCount; ++i)
        {
            pNew[i].pSource = m_pEntries[i].pSource;
            pNew[i].outputIndex = m_pEntries[i].outputIndex;
            pNew[i].name.AssignStr(m_pEntries[i].name);
        }
        delete[] m_pEntries;
        m_pEntries = pNew;
        m_nCapacity = capacity;
        m_bAllocated = true;
    }
    int first = static_cast<int>(m_nCount);
    // The slots may still hold entries from before the count was set back, as Build does, so they
    // are blanked first.
    for (uint32_t i = 0; i < n; ++i)
    {
        TSignalEntry& e = m_pEntries[m_nCount + i];
        e.pSource = nullptr;
        e.outputIndex = 0;
        e.name.Empty();
    }
    m_nCount += n;
    return first;
}

void CSignalNameList::AddPartOutputs(CPart* pPart)
{
    CSignalGenPWMBase* pSignals = GetPartSignals(pPart);
    if (!pSignals || pSignals->m_nCount <= 0)
        return;
    int first = AddEntries(static_cast<uint32_t>(pSignals->m_nCount));
    const char* token = pPart->GetToken();
    for (int i = 0; i < pSignals->m_nCount; ++i)
    {
        TSignalEntry& e = m_pEntries[first + i];
        e.pSource = pSignals;
        e.outputIndex = i;
        e.name.Format("%s:%s", token ? token : "", pSignals->m_apNames[i] ? pSignals->m_apNames[i] : "");
    }
}

void CSignalNameList::Build(CPartSet* pPartSet, CPart* pOnly)
{
    Clear();
    m_nGrowBy = 100;
    AddEntries(100);  // room for the usual model at once
    // Takes the blank entries back but keeps their storage, so the first part's outputs start at
    // index 0.
    m_nCount = 0;
    if (pPartSet)
    {
        for (int i = 0; i < pPartSet->GetCount(); ++i)
        {
            CPart* pPart = pPartSet->GetPart(i);
            if (!pPart || (pOnly && pPart != pOnly))
                continue;
            AddPartOutputs(pPart);
        }
    }
    m_pNames->Clear();
    m_pNames->Add("");
    for (uint32_t i = 0; i < m_nCount; ++i)
        m_pNames->Add(m_pEntries[i].name);
}

float CSignalNameList::GetValue(const char* name, int* pCachedIndex) const
{
    if (!name || !name[0])
        return 0.0f;
    int cached = pCachedIndex ? *pCachedIndex : -1;
    // The index may date from before a rebuild, so its range and then the name are checked before
    // it is used.
    if (cached >= 0 && static_cast<uint32_t>(cached) < m_nCount)
    {
        const TSignalEntry& e = m_pEntries[cached];
        if (!e.name.IsEmpty() && strcmp(e.name, name) == 0 && e.pSource)
            return e.pSource->m_afValues[e.outputIndex];
    }
    for (uint32_t i = 0; i < m_nCount; ++i)
    {
        // When two entries share a name, the search settles on the first in list order.
        const TSignalEntry& e = m_pEntries[i];
        if (strcmp(e.name, name) == 0)
        {
            if (pCachedIndex)
                *pCachedIndex = static_cast<int>(i);
            return e.pSource ? e.pSource->m_afValues[e.outputIndex] : 0.0f;
        }
    }
    return 0.0f;
}
