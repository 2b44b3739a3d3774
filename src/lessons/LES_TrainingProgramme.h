// LES_TrainingProgramme.h - CTrainingProgramme: a fixed curriculum over the lessons.
//
// A programme is an ordered list of (lesson slot, sub-lesson) pairs, the same lessons grouped
// into up to 10 sections for the lesson-selection screen, and a header: name, unlocking
// thresholds, the models it accepts, flags. The eight programmes are built in code at start-up
// (BuildTrainingProgramme); nothing reads them from files.
#pragma once

#include <cstdint>

#include "core/Str.h"

enum
{
    TRP_A_BASIC = 1,
    TRP_A_PYLON = 2,
    TRP_M_BASIC = 3,
    TRP_M_VLOS_PILOT = 4,
    TRP_M_EXAM_AESA = 5,
    TRP_M_EXAM_AESA_W = 6,
    TRP_M_EXAM_HU = 7,
    TRP_H_BASIC = 8,
    TRP_COUNT = 9,   // records 0..8; 0 is never built
};

// Programme flags.
enum
{
    TRPF_WIND_SELECTABLE = 1,
    TRPF_CERTIFICATE = 2,
};

struct TTrainingItem
{
    int32_t slot = -1;
    int32_t subLesson = -1;
    uint8_t flag = 0;   // sections: a gap follows; order list: always 0
};

struct TTrainingSection
{
    enum { MAX_ITEMS = 32 };
    CStr title;   // translated
    TTrainingItem items[MAX_ITEMS];
    int count = 0;
};

class CTrainingProgramme
{
public:
    enum { MAX_SECTIONS = 10, MAX_LESSONS = 700 };

    void Clear();
    void SetHeader(const char* nameKey, int failThreshold, int stuckLimit, int modelSerial, int typeMask,
                   int featureMask, int flags);
    // Whether a model of that serial, category and feature flags suits the programme.
    bool AcceptsModel(int serial, int category, uint32_t featureFlags) const;
    // Whether the loaded model suits it.
    bool AcceptsLoadedModel() const;
    // Position of the pair in the order list, -1 when absent.
    int FindLesson(int slot, int subLesson) const;

    // ---- building
    // A section titled with the translated "IDS_LESSON_<token>_S".
    void OpenSectionToken(const char* token);
    // A section titled with the translation of a key.
    void OpenSectionKey(const char* key);
    // Appends an item to the last section; gap: half a column of space follows.
    void AddItem(int slot, int subLesson, bool gap = false);
    void AddItems(int slot, int firstSub, int lastSub);
    void AddOrder(int slot, int subLesson);

    CStr m_sName;               // translated
    CStr m_sNameKey;            // the internal name, e.g. "IDS_E_TRP_A_BASIC"
    int m_iFailUnlockThreshold = 0;
    int m_iStuckLessonLimit = 0;
    int m_iModelSerial = 0;
    int m_iTypeMask = 0;
    int m_iFeatureMask = 0;
    int m_iFlags = 0;
    const char* m_pszIconWhite = "";
    const char* m_pszIconBlack = "";
    TTrainingSection m_aSections[MAX_SECTIONS];
    int m_iSectionCount = 0;
    TTrainingItem m_aLessons[MAX_LESSONS];
    int m_iLessonCount = 0;
};

// Builds programme `id` (1..8) into the record.
void BuildTrainingProgramme(CTrainingProgramme& p, int id);
// The loaded model's serial, category and feature flags (the fly side installs the reader);
// false without a model.
struct TLoadedModelInfo
{
    int serial = -1;
    int category = 0;
    uint32_t featureFlags = 0;
};
void SetLoadedModelInfoReader(bool (*reader)(TLoadedModelInfo*));
bool GetLoadedModelInfo(TLoadedModelInfo* pInfo);
