// LES_TrainingProgramme.cpp - the programme record and the builders of the eight programmes.
#include "lessons/LES_TrainingProgramme.h"

#include <cstdio>

#include "lessons/LES_Lesson.h"

namespace
{
// Builds the fixed training programmes and answers questions about them. BuildTrainingProgramme
// fills a record in a set order: the header, then sections with their items for display, then a
// separate order list that fixes the sequence of the lessons. The pairs are written as compact
// "slot/sub" strings, which two small parsers feed to AddItem and AddOrder. Building only appends,
// so a record must be empty beforehand, either new or after Clear. The model tests compare a
// header with the data of the loaded model, obtained through an installed reader function.
bool (*s_ModelInfoReader)(TLoadedModelInfo*) = nullptr;

// "a/b" pairs of a written-out order list.
void AddOrderList(CTrainingProgramme& p, const char* list)
{
    int slot = 0, sub = 0, used = 0;
    // %n stores the characters consumed, leading space included, without counting towards the
    // result of 2. The list ends at the first text that is not a pair, which includes the
    // terminating null.
    while (sscanf(list, " %d/%d%n", &slot, &sub, &used) == 2)
    {
        p.AddOrder(slot, sub);
        list += used;
    }
}

// Items of the last section: "a/b" pairs, a star after a pair marks the gap.
void AddItemList(CTrainingProgramme& p, const char* list)
{
    int slot = 0, sub = 0, used = 0;
    while (sscanf(list, " %d/%d%n", &slot, &sub, &used) == 2)
    {
        list += used;
        // In "0/0 0/1* 0/2" the second pass consumes " 0/1" and lands on the star. It has to be
        // stepped over, or the next sscanf would fail on it and drop the rest of the list.
        const bool gap = *list == '*';
        if (gap)
            ++list;
        p.AddItem(slot, sub, gap);
    }
}

// Shared by TRP_M_BASIC and TRP_H_BASIC, which therefore hold identical lessons: 24 pairs, grouped
// by topic in the sections and interleaved in the order list.
void BuildCopterBasics(CTrainingProgramme& p)
{
    p.OpenSectionToken("COPTER_THROTTLE");
    AddItemList(p, "6/0 6/1 6/2");
    p.OpenSectionToken("COPTER_HOVER");
    p.AddItems(7, 0, 5);
    p.OpenSectionToken("COPTER_MOVE");
    p.AddItems(7, 6, 11);
    p.OpenSectionToken("COPTER_LAND");
    p.AddItems(7, 12, 16);
    p.OpenSectionToken("COPTER_MOVE_FWD");
    p.AddItems(7, 17, 20);
    AddOrderList(p, "6/0 7/0 7/6 6/1 7/1 7/7 6/2 7/8 7/9 7/2 7/10 7/11 7/3 7/12 7/13 7/14 7/4 7/15 7/16 7/17 "
                    "7/18 7/5 7/19 7/20");
}
}  // namespace

// Passing null uninstalls the reader; GetLoadedModelInfo then returns false.
void SetLoadedModelInfoReader(bool (*reader)(TLoadedModelInfo*)) { s_ModelInfoReader = reader; }

bool GetLoadedModelInfo(TLoadedModelInfo* pInfo)
{
    *pInfo = TLoadedModelInfo{};
    // The record is reset first, so without a reader the caller still gets serial -1, category 0
    // and no features.
    return s_ModelInfoReader && s_ModelInfoReader(pInfo);
}

// Empties the whole record, including unused item slots, which return to slot -1. A rebuild needs
// this because the Add and Open methods append.
void CTrainingProgramme::Clear()
{
    m_sName.Empty();
    m_sNameKey.Empty();
    m_iFailUnlockThreshold = m_iStuckLessonLimit = m_iModelSerial = 0;
    m_iTypeMask = m_iFeatureMask = m_iFlags = 0;
    m_pszIconWhite = m_pszIconBlack = "";
    for (TTrainingSection& s : m_aSections)
    {
        s.title.Empty();
        for (TTrainingItem& i : s.items)
            i = TTrainingItem{};
        s.count = 0;
    }
    m_iSectionCount = 0;
    for (TTrainingItem& i : m_aLessons)
        i = TTrainingItem{};
    m_iLessonCount = 0;
}

// The display name is looked up under the key plus "_S", for instance "IDS_E_TRP_A_BASIC_S". The
// translated text is stored, so it stays in the language in force at this call.
void CTrainingProgramme::SetHeader(const char* nameKey, int failThreshold, int stuckLimit, int modelSerial,
                                   int typeMask, int featureMask, int flags)
{
    m_sNameKey.Assign(nameKey);
    CStr shortKey(nameKey);
    shortKey.Append("_S");
    m_sName.Assign(LessonText(shortKey));
    m_iFailUnlockThreshold = failThreshold;
    m_iStuckLessonLimit = stuckLimit;
    m_iModelSerial = modelSerial;
    m_iTypeMask = typeMask;
    m_iFeatureMask = featureMask;
    m_iFlags = flags;
    // Serial 4 is tested because TRP_A_BASIC has type mask 0 and would otherwise match no icon. A
    // header that fits no branch leaves the icons as they were.
    if (modelSerial == 4 || typeMask == 2)
        m_pszIconWhite = "B_MODEL_A_W", m_pszIconBlack = "B_MODEL_A_B";
    else if (typeMask == 1)
        m_pszIconWhite = "B_MODEL_H_W", m_pszIconBlack = "B_MODEL_H_B";
    else if (typeMask == 4)
        m_pszIconWhite = "B_MODEL_M_W", m_pszIconBlack = "B_MODEL_M_B";
}

// An exact serial match is enough by itself. Otherwise the category must share a bit with the type
// mask and every bit of the feature mask must be present: mask 0xC needs both 4 and 8, while mask
// 0 demands nothing.
bool CTrainingProgramme::AcceptsModel(int serial, int category, uint32_t featureFlags) const
{
    if (serial == m_iModelSerial)
        return true;
    return (category & m_iTypeMask) != 0 && (featureFlags & (uint32_t)m_iFeatureMask) == (uint32_t)m_iFeatureMask;
}

bool CTrainingProgramme::AcceptsLoadedModel() const
{
    TLoadedModelInfo m;
    // The result can be ignored: with the defaults, serial -1 matches none of the built headers
    // and category 0 shares no bit with a mask, so the answer is false.
    GetLoadedModelInfo(&m);
    return AcceptsModel(m.serial, m.category, m.featureFlags);
}

// Searches the order list, not the sections, and returns the first match. The index is the one
// that the training progress uses for its suggestion.
int CTrainingProgramme::FindLesson(int slot, int subLesson) const
{
    for (int i = 0; i < m_iLessonCount; ++i)
        if (m_aLessons[i].slot == slot && m_aLessons[i].subLesson == subLesson)
            return i;
    return -1;
}

void CTrainingProgramme::OpenSectionToken(const char* token)
{
    // A token "TAXI" becomes "IDS_LESSON_TAXI_S". A longer key is cut at 119 characters.
    char key[120];
    snprintf(key, sizeof key, "IDS_LESSON_%s_S", token);
    OpenSectionKey(key);
}

void CTrainingProgramme::OpenSectionKey(const char* key)
{
    // Beyond ten sections the call does nothing, and items added afterwards still go to the tenth.
    if (m_iSectionCount >= MAX_SECTIONS)
        return;
    m_aSections[m_iSectionCount++].title.Assign(LessonText(key));
}

void CTrainingProgramme::AddItem(int slot, int subLesson, bool gap)
{
    // An item needs an open section; without one, or when the section already holds 32, it is
    // dropped silently.
    if (m_iSectionCount == 0)
        return;
    TTrainingSection& s = m_aSections[m_iSectionCount - 1];
    if (s.count >= TTrainingSection::MAX_ITEMS)
        return;
    s.items[s.count++] = TTrainingItem{slot, subLesson, (uint8_t)(gap ? 1 : 0)};
}

// Both ends are included: (7, 6, 11) adds six items. A last below the first adds none.
void CTrainingProgramme::AddItems(int slot, int firstSub, int lastSub)
{
    for (int i = firstSub; i <= lastSub; ++i)
        AddItem(slot, i);
}

// The order of these calls is the order in which lessons unlock. Entries past MAX_LESSONS are
// dropped.
void CTrainingProgramme::AddOrder(int slot, int subLesson)
{
    if (m_iLessonCount < MAX_LESSONS)
        m_aLessons[m_iLessonCount++] = TTrainingItem{slot, subLesson, 0};
}

// Sections and order list are written separately and must name the same pairs: a pair only in a
// section would never be unlocked, one only in the order list would not appear in a section. An id
// outside 1..8 leaves the record unchanged.
void BuildTrainingProgramme(CTrainingProgramme& p, int id)
{
    switch (id)
    {
    case TRP_A_BASIC:
        // Type mask 0 means that only serial 4 is accepted. The 3 and 4 let another lesson open
        // after three failures, until four lessons are stuck.
        p.SetHeader("IDS_E_TRP_A_BASIC", 3, 4, 4, 0, 0, TRPF_CERTIFICATE);
        p.OpenSectionToken("CONTROLS");
        AddItemList(p, "0/0 0/1* 0/2 0/3");
        p.OpenSectionToken("TAXI");
        p.AddItems(1, 0, 5);
        p.OpenSectionToken("CIRCUITS");
        AddItemList(p, "2/0 2/4 2/5* 2/6 2/7* 2/11 2/12 2/13* 2/1 2/2 2/3* 2/8 2/9 2/10* 2/14 2/15* 2/16 2/17");
        p.OpenSectionToken("LANDING");
        AddItemList(p, "4/0 4/1 4/2 4/3 4/4 4/5 4/6 4/7* 4/8 4/9* 4/10 4/11 4/12 4/13 4/14 4/15 4/16 4/17 4/18 4/19");
        p.OpenSectionToken("TAKE_OFF");
        AddItemList(p, "3/0 3/1* 3/3 3/2* 3/4* 3/5 3/6");
        p.OpenSectionToken("PATTERN");
        AddItemList(p, "5/0 5/1* 5/2 5/3* 5/4 5/5");
        AddOrderList(p, "0/0 1/0 2/0 3/0 4/0 2/11 0/1 1/1 3/1 2/12 2/1 2/4 0/2 3/3 2/13 2/2 2/5 0/3 3/2 2/14 2/6 "
                        "2/7 2/3 1/2 4/1 1/3 4/2 1/4 4/3 2/8 4/4 1/5 4/5 2/15 4/8 4/9 2/9 5/0 5/2 5/1 5/3 2/10 4/6 "
                        "4/7 3/4 4/10 4/11 3/5 4/12 4/13 3/6 5/4 4/14 2/16 4/15 4/16 2/17 4/17 4/18 4/19 5/5");
        break;
    case TRP_A_PYLON:
        // Accepts serial 1 as well as any model of category 2, since no features are demanded.
        p.SetHeader("IDS_E_TRP_A_PYLON", 3, 4, 1, 2, 0, 0);
        p.OpenSectionToken("A_PYLON_PYLON");
        AddItemList(p, "14/0 14/1");
        AddOrderList(p, "14/0 14/1");
        break;
    case TRP_M_BASIC:
        p.SetHeader("IDS_E_TRP_M_BASIC", 3, 4, 0, 4, 0, TRPF_CERTIFICATE);
        BuildCopterBasics(p);
        break;
    case TRP_M_VLOS_PILOT:
        p.SetHeader("IDS_E_TRP_M_VLOS_PILOT", 3, 4, 0, 4, 0xC, TRPF_CERTIFICATE);
        p.OpenSectionToken("M_VLOS_PILOT_HOVER");
        AddItemList(p, "6/3* 9/0 9/2 9/1* 9/6 9/8 9/7");
        p.OpenSectionKey("IDS_LESSON_M_VLOS_PILOT_HOVER_PIROUETTES_S");
        AddItemList(p, "9/3 9/5 9/4* 9/9 9/14 9/10 9/11 9/12 9/13* 9/17 9/15 9/16");
        p.OpenSectionToken("M_VLOS_PILOT_2D_LIN");
        AddItemList(p, "10/1 10/0* 10/3 10/2* 10/4 10/6 10/5* 10/9 10/7 10/10 10/8* 10/11 10/13 10/12* 10/16 10/14 "
                       "10/17 10/15");
        p.OpenSectionToken("M_VLOS_PILOT_2D_CIR");
        AddItemList(p, "11/0 11/2 11/1* 11/3 11/5 11/4* 11/6 11/8 11/7* 11/9 11/11 11/10");
        p.OpenSectionToken("M_VLOS_PILOT_3D");
        AddItemList(p, "12/0 12/1* 12/2 12/3* 12/4 12/5* 12/6 12/7");
        p.OpenSectionToken("M_VLOS_PILOT_DESCENT");
        AddItemList(p, "13/0 13/1 13/2* 13/3 13/4");
        AddOrderList(p, "6/3 9/0 9/3 9/6 9/9 10/4 10/11 9/2 10/1 10/6 10/13 9/5 9/8 9/14 9/17 10/3 10/9 10/16 "
                        "11/0 9/1 11/3 10/0 12/0 11/6 10/5 12/2 11/9 10/12 12/4 9/4 9/7 12/6 13/0 11/2 9/10 11/5 "
                        "9/11 11/8 9/12 11/11 9/13 9/15 13/1 10/2 10/7 10/14 13/2 9/16 10/10 10/17 10/8 10/15 13/3 "
                        "11/1 12/1 11/4 12/3 11/7 12/5 11/10 12/7 13/4");
        break;
    case TRP_M_EXAM_AESA:
        // A stuck limit of 0 is reached at once, so failing never opens another lesson: each one
        // unlocks only after the open ones are passed. The threshold of 99999 points the same way.
        p.SetHeader("IDS_E_TRP_M_EXAM_AESA", 99999, 0, 0, 4, 0x10000008, TRPF_CERTIFICATE);
        p.OpenSectionToken("COPTER_EXAM_AESA");
        AddItemList(p, "8/0 8/1 8/2 8/3 8/9 8/10 8/11 8/6 8/7 8/8");
        AddOrderList(p, "8/0 8/1 8/2 8/3 8/9 8/10 8/11 8/6 8/7 8/8");
        break;
    case TRP_M_EXAM_AESA_W:
        p.SetHeader("IDS_E_TRP_M_EXAM_AESA_W", 99999, 0, 0, 4, 0x10000008, TRPF_CERTIFICATE | TRPF_WIND_SELECTABLE);
        p.OpenSectionToken("COPTER_EXAM_AESA");
        p.AddItems(8, 12, 21);
        // The order equals the section order, 8/12 to 8/21.
        for (int i = 12; i <= 21; ++i)
            p.AddOrder(8, i);
        break;
    case TRP_M_EXAM_HU:
        p.SetHeader("IDS_E_TRP_M_EXAM_HU", 3, 4, 0, 4, 0xC, TRPF_CERTIFICATE);
        p.OpenSectionKey("IDS_LESSON_M_EXAM_HU_HOVER_S");
        AddItemList(p, "17/0 17/1 17/2");
        p.OpenSectionKey("IDS_LESSON_M_EXAM_HU_FIGEIGHT_S");
        AddItemList(p, "18/0 18/1 18/2 18/3* 18/4 18/5 18/6 18/7");
        p.OpenSectionKey("IDS_LESSON_M_EXAM_HU_EMERGLANDING_S");
        AddItemList(p, "19/0");
        AddOrderList(p, "17/0 18/0 18/1 18/4 18/5 17/1 18/2 19/0 18/3 17/2 18/6 18/7");
        break;
    case TRP_H_BASIC:
        p.SetHeader("IDS_E_TRP_H_BASIC", 3, 4, 0, 1, 0, TRPF_CERTIFICATE);
        BuildCopterBasics(p);
        break;
    default:
        break;
    }
}
