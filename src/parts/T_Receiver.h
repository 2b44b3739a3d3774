// T_Receiver.h - the receiver part (RECEIVER blocks): CPartReceiver and its property set CPropertySet_Receiver.
//
// The part reads, writes and edits its block; its flight behaviour is added on top of
// this class (until then it applies no force).
#pragma once

#include "core/MathUtil.h"
#include "core/PIDController.h"
#include "core/Stopwatch.h"
#include "dynamics/Part.h"
#include "parts/PWM_Signals.h"
#include "parts/T_PartPropertySet.h"

class CPropertySet_Receiver : public CPropertySet_Part
{
public:
    enum
    {
        ROW_DESCRIPTION = 0,
        ROW_POSITION,
        ROW_MASS,
        ROW_RANGE,
        ROW_COURSE_LOCK,
        ROW_COURSE_LOCK_GRAPHIC_STYLE,
        ROW_CARE_FREE_AVAILABLE,
        ROW_CARE_FREE_TEACHABLE,
        ROW_LOW_SPEED_MODE,
        ROW_LOW_SPEED_MODE_AVAILABLE,
        ROW_GPS_HOLD_POSITION,
        ROW_GPS_CH_STICK_X,
        ROW_GPS_CH_STICK_Y,
        ROW_GPS_WEIGHT_PDI,
        ROW_GPS_WEIGHT_STICK,
        ROW_GPS_TARGET_REL_INC_PER_SEC,
        ROW_GPS_TARGET_REL_DEAD_STICK,
        ROW_GPS_PDI_CORRECT_ROTATION_INTEGRAL,
        ROW_GPS_PDI_SATURATION_INTEGRAL,
        ROW_GPS_PDI_SPEED_THRESHOLD,
        ROW_GPS_PDI_SPEED_FAST,
        ROW_GPS_FM0,
        ROW_GPS_PDI_SLOW,
        ROW_GPS_PDI_PROPORTIONAL,
        ROW_GPS_PDI_DIFFERENTIAL,
        ROW_GPS_PDI_INTEGRAL,
        ROW_GPS_PDI_FAST,
        ROW_GPS_PDI_PROPORTIONAL_FAST,
        ROW_GPS_PDI_DIFFERENTIAL_FAST,
        ROW_GPS_PDI_INTEGRAL_FAST,
        ROW_GPS_FM1,
        ROW_GPS_PDI_SLOW_2,
        ROW_GPS_FM1_PDI_PROPORTIONAL,
        ROW_GPS_FM1_PDI_DIFFERENTIAL,
        ROW_GPS_FM1_PDI_INTEGRAL,
        ROW_GPS_PDI_FAST_2,
        ROW_GPS_FM1_PDI_PROPORTIONAL_FAST,
        ROW_GPS_FM1_PDI_DIFFERENTIAL_FAST,
        ROW_GPS_FM1_PDI_INTEGRAL_FAST,
        ROW_GPS_FM2,
        ROW_GPS_PDI_SLOW_3,
        ROW_GPS_FM2_PDI_PROPORTIONAL,
        ROW_GPS_FM2_PDI_DIFFERENTIAL,
        ROW_GPS_FM2_PDI_INTEGRAL,
        ROW_GPS_PDI_FAST_3,
        ROW_GPS_FM2_PDI_PROPORTIONAL_FAST,
        ROW_GPS_FM2_PDI_DIFFERENTIAL_FAST,
        ROW_GPS_FM2_PDI_INTEGRAL_FAST,
        ROW_AUTO_LDG,
        ROW_AUTO_LDG_LOWER_ALT,
        ROW_AUTO_LDG_RAISE_ALT,
        ROWS  // 51
    };

    CPropertySet_Receiver();
    static const TPartPropertyRow* Table();
};

// The model's radio receiver and the flight companion of a GPS multirotor: simulated satellite
// acquisition with a home point, signal strength from the distance to the pilot, care-free
// steering, automatic landing gear, a GPS position hold that turns the sticks into velocity
// commands, and the automatic return to home.
//
// Its first 49 outputs carry the radio's OUT channels under their receiver names
// ("Ch1-Aileron" ...), so servos and other consumers read the channels by name; the last two
// carry the GPS position hold's roll and pitch commands (-1..1). Its MASS sits in a 4 cm cube
// at POSITION, like a servo's.
class CPartReceiver : public CPartPhysic, public CSignalGenPWMBase
{
public:
    enum
    {
        OUT_GPS_HOLD_POS_X = 49,  // "Ch-GPS-HoldPos_X", roll
        OUT_GPS_HOLD_POS_Y = 50,  // "Ch-GPS-HoldPos_Y", pitch
        OUTPUT_COUNT = 51
    };

    CPartReceiver();
    CPropertySet* GetPropertySet() override { return &m_Set; }
    int ApplyProperties() override;
    // The radio's OUT channels, then signal strength, return to home, automatic landing gear,
    // care-free steering, satellites and the position hold.
    void Run() override;
    void Reset() override;
    void OnModelMoved(const TVec3& newPosition, const TVec3& oldMinusNew) override;
    void RestoreSnapshot(const void* pSnapshot) override;
    void PrintSummary(CStr& out) override;
    void DebugPrint(CStr& out) override;

    // Signal strength 0..1 from the distance to the pilot.
    float GetRSSI() const { return m_fRSSI; }
    // Resets the position-hold controllers and their targets.
    void ResetPositionHold();
    // Lessons: satellites come one per 0.5 s instead of one per 0.3 s.
    void SetSlowGpsAcquisition(bool slow) { m_bSlowAcquisition = slow ? 1 : 0; }
    // Lessons: a fix at once at a home position of theirs.
    void ForceGpsFix(const TVec3& home);
    int GetGpsSatelliteCount() const { return m_bForcedFix ? 7 : m_nSatellites; }
    bool HasGpsFix() const { return m_bForcedFix || m_nSatellites >= 7; }
    float GetTimeSinceGpsFix();
    const TVec3& GetHomePosition() const { return m_Home; }
    int GetReturnToHomeState() const { return m_nRthState; }
    // The model has the GPS and return-to-home function.
    bool IsGpsPresent() const;
    // The receiver has the course-lock (care-free) function on its key channel.
    bool OffersCourseLock() const { return m_Set.GetBool(CPropertySet_Receiver::ROW_CARE_FREE_AVAILABLE); }

    CPropertySet_Receiver m_Set;

    // Return-to-home states.
    enum
    {
        RTH_OFF = 0,
        RTH_HOLD_POSITION,
        RTH_SEEKING_ALT,
        RTH_GOING_HOME,
        RTH_HOLD_ALT_AT_HOME,
        RTH_DESCENDING,
        RTH_CUTTING_MOTORS,
        RTH_WAIT_RTH_OFF,
    };

    float m_fRSSI;
    float m_fRange;  // m; a RANGE of 1 m or less is taken as 1000 m
    int32_t m_nSatellites;
    uint8_t m_bSlowAcquisition;
    uint8_t m_bForcedFix;
    CStopwatch m_Acquisition;   // from the last reset
    CStopwatch m_SinceFix;      // from the last rise to 7 satellites
    TVec3 m_Home;               // world m
    int32_t m_nRthState;
    TVec3 m_RthStart;
    float m_fTargetAltitude;    // world z, m
    CStopwatch m_aRthTimers[3]; // A, B, C of the states
    uint8_t m_bNavigating;
    float m_afNavTarget[2];     // world x, y
    CPIDController m_aHold[2];  // velocity controllers: X roll axis, Y pitch axis
    int32_t m_anStickCache[2];
    float m_fLastHeading;       // rad, 999 = none
    float m_fSlowFast;          // 0 slow gains .. 1 fast gains
    float m_afTargetVelocity[2];
    float m_fFastSpeed;         // m/s, GPS_PDI_SPEED_FAST or threshold + 10 km/h
    int32_t m_nLastFlightMode;
    int32_t m_nCourseLockStyle;

private:
    void CopyRadioChannels();
    void UpdateRssi();
    void UpdateReturnToHome(float dt);
    void UpdateAutoLandingGear();
    void ApplyCareFree();
    void UpdateGpsSatellites();
    void UpdatePositionHold(float dt);
    // The gains of flight mode m's set, blended slow (k 0) to fast (k 1).
    void SetGains(int m, float k);
};
