// PWM_Signals.h - named control signals passed between the parts of a model.
//
// A part that produces control values (receiver, autopilot, gyro, mixers) also derives from
// CSignalGenPWMBase: up to 60 float outputs, each with a constant name. The part set keeps a
// CSignalNameList that names every output "<token>:<output name>"; consumers (servos, speed
// controllers, engines, input forces ...) read an output by that name every frame through
// GetValue with a cached index, so the steady state costs one string comparison.
//
// The list holds pointers into the parts: it is rebuilt whenever parts are added, removed or
// renamed, and never outlives them.
#pragma once

#include <cstdint>

#include "core/Str.h"

class CPart;
class CPartSet;
class CStringListDynamic;

class CSignalGenPWMBase
{
public:
    enum { MAX_OUTPUTS = 60 };

    // count: the number of outputs used (0..60), fixed for the part's life.
    explicit CSignalGenPWMBase(int count);
    virtual ~CSignalGenPWMBase() = default;

    // "Signal PWM (n)" and one line per output; "SATURATION" marks a value at +-1 or beyond.
    void DebugPrint(CStr& out) const;

    float m_afValues[MAX_OUTPUTS];          // nominal -1..1, not clamped
    const char* m_apNames[MAX_OUTPUTS];     // constant texts of the owning part
    int32_t m_nCount;
};

// The signal base of a part, or null when the part produces no signals.
CSignalGenPWMBase* GetPartSignals(CPart* pPart);

struct TSignalEntry
{
    CSignalGenPWMBase* pSource;  // not owned
    int32_t outputIndex;
    CStr name;                   // "<token>:<output name>"
};

class CSignalNameList
{
public:
    CSignalNameList();
    ~CSignalNameList();
    CSignalNameList(const CSignalNameList&) = delete;
    CSignalNameList& operator=(const CSignalNameList&) = delete;

    // Empties the list, then adds the outputs of every part with signals in part-set order
    // (only those of pOnly when it is given) and refills the name list ("" first).
    void Build(CPartSet* pPartSet, CPart* pOnly);
    // One entry per output of the part.
    void AddPartOutputs(CPart* pPart);
    // n entries with empty names; the index of the first, -1 for n = 0.
    int AddEntries(uint32_t n);
    // The current value of the named output, 0 when the name is empty or unknown. The cached
    // index is tried first and refreshed by a search; it is left alone on a miss.
    float GetValue(const char* name, int* pCachedIndex) const;
    // Empties the entries (the name list keeps its texts until the next Build).
    void Clear();

    uint32_t GetCount() const { return m_nCount; }
    const TSignalEntry& GetEntry(uint32_t i) const { return m_pEntries[i]; }
    // "" followed by every entry's name: position p (>= 1) is entry p - 1.
    CStringListDynamic* GetNames() const { return m_pNames; }

private:
    TSignalEntry* m_pEntries;  // owned
    uint32_t m_nCount;
    uint32_t m_nCapacity;
    uint32_t m_nGrowBy;
    bool m_bAllocated;
    CStringListDynamic* m_pNames;  // owned
};
