// LES_Pattern.h - CLesson_Pattern (slot 5, "PATTERN"): three manoeuvres flown in front of the
// pilot and judged from the ground: a low pass along the runway at constant height, three round
// circles of the right size in front of the pilot, turning the asked way, and three figure eights
// crossing the centre going away from the pilot or coming towards him. The lesson draws its own
// guides: the low-pass zone, the circle band and the eight's ribbon.
#pragma once

#include "core/Stopwatch.h"
#include "lessons/LES_Lesson.h"
#include "lessons/LES_LessonMarks.h"

class CLesson_Pattern : public CLesson
{
public:
    enum { SUB_LESSONS = 6, SECTORS = 8, EIGHT_POINTS = 8, RIBBON_POINTS = 64, NO_POINT = 9 };
    static constexpr float kEmpty = -1000.0f;   // x of an empty circle or eight slot

    CLesson_Pattern() : CLesson(5, SUB_LESSONS) {}
    ~CLesson_Pattern() override;

    void Start(int level) override;
    void PostModel() override;
    void Stop() override;
    const char* GetSubLessonName(int subLesson) override;
    void Render3D() override;
    void Dump(CStr& out) override;
    const char* GetLessonId(int) override { return "PATTERN"; }
    void SetDefaultParameters() override;
    void SetSubLessonParameters() override;

    // The judges, one frame each; public so that tests can feed them positions and headings.
    // Low pass: position and height above the terrain.
    void JudgeLowPass(const TVec3& position, float heightAboveTerrain);
    // Circles: position and compass heading (deg).
    void JudgeCircle(const TVec3& position, float heading_deg);
    // Eights: position and compass heading (deg).
    void JudgeEight(const TVec3& position, float heading_deg);
    // The eight's ribbon: centre, inner and outer edge offsets of each point.
    static void BuildRibbon(TVec3 (*pCentre), TVec3 (*pEdgeA), TVec3 (*pEdgeB));

    int m_iRunState = LRT_FIRST_RUN;
    uint8_t m_bBoxesOverflown = 0;
    TVec3 m_vRunwayOrigin, m_vRunwayDir, m_vRunwayRight;
    float m_fRunwayHeading = 0.0f;   // deg

    // Low pass.
    uint8_t m_bInZone = 0;
    float m_fAlongMin = 9999.9f, m_fAlongMax = -9999.9f, m_fHeightMin = 9999.9f, m_fHeightMax = -9999.9f;

    // Circles.
    TVec3 m_avSector[SECTORS];
    int m_iLastSector = -1;
    uint8_t m_bClockwiseSeen = 0, m_bAnticlockwiseSeen = 0;
    uint8_t m_bClockwise = 1;
    float m_fReferenceHeading = 0.0f;   // rad
    TVec3 m_vCircleCentre;
    float m_fRadiusMean = 0, m_fRadiusMin = 0, m_fRadiusMax = 0, m_fCentreOffset = 0, m_fAltitudeSpread = 0;
    uint8_t m_bRound = 0, m_bTooSmall = 0, m_bTooBig = 0, m_bPositionOk = 0, m_bAltitudeConstant = 0,
            m_bWrongTurning = 0, m_bCloseHeading = 0;
    int m_nCircles = 0;

    // Eights.
    TVec3 m_avEight[EIGHT_POINTS];
    int m_iEightPoint = NO_POINT;
    int m_iCentreCrossing = 0;
    uint8_t m_bGoingAway = 0, m_bComing = 0;
    uint8_t m_bModelLeft = 0, m_bModelCentre = 0, m_bModelRight = 0;
    int m_nEights = 0;

    // Guides.
    TVec3 m_avRibbon[RIBBON_POINTS], m_avRibbonA[RIBBON_POINTS], m_avRibbonB[RIBBON_POINTS];
    CStopwatch m_swGuide;

private:
    void ClearSectors();
    void ClearEight();
    void PlaceModelAt(float z, float along, float across, float headingOffset_deg);
    void Fail(const char* key);
    void DrawLowPassZone();
    void DrawCircleBand();
    void DrawEightRibbon();
};
