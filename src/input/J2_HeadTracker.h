// J2_HeadTracker.h - a head tracker on a serial line: its link and its decoder.
//
// The tracker is a small board (gyroscope, accelerometer, magnetometer) that streams
// measurement packets at 57600 baud, 8N1, and keeps its calibration in a 256-byte EEPROM.
// CHeadTrackerLink finds the device on the configured line, reads and frames its bytes into a
// ring of packets and reads and writes the EEPROM image. CHeadTracker decodes the packets into
// rates, angles and a filtered yaw, and runs the gyro drift and magnetometer range
// calibrations. Both run on the frame thread, once per frame from the input hub; nothing here
// blocks longer than a serial read's short wait.
//
// Wire protocol:
//   device -> host  "*" + 21 payload bytes + "\n"     a measurement packet
//   device -> host  ":" + 256 image bytes + "\n"      the EEPROM image
//   host -> device  "#G\n"                            read the image
//   host -> device  "#W" + address + value + "\n"     write one EEPROM byte
#pragma once
#include <cstdint>
#include <string>

#include "core/RunningStats.h"
#include "core/Stopwatch.h"

class CSerialPort;

enum
{
    HT_CS_NULL = 0,
    HT_CS_SEARCHING_COM = 1,
    HT_CS_CONNECTED = 2,
};
enum
{
    HT_PACKET_SIZE = 21,
    HT_IMAGE_SIZE = 256,
    HT_RING_SLOTS = 100,
    HT_READ_CHUNK = 1024,
    HT_BAUD = 57600,
    // Image layout: float32 little-endian vectors.
    HT_IMAGE_GYRO_OFFSET = 100,
    HT_IMAGE_MAG_MIN = 112,
    HT_IMAGE_MAG_MAX = 124,
};
enum EHeadTrackerQuery
{
    HT_QUERY_NULL = 0,
    HT_QUERY_AWAITING_RESPONSE = 1,
    HT_QUERY_DATA_AVAILABLE = 2,
};
enum EHeadTrackerWrite
{
    HT_WRITE_NULL = 0,
    HT_WRITE_WAITING_RESPONSE = 1,
    HT_WRITE_SUCCESS = 2,
    HT_WRITE_FAILED_VERIFY = 3,
    HT_WRITE_FAILED_TIME_OUT = 4,
};

class CHeadTrackerLink
{
public:
    CHeadTrackerLink();
    ~CHeadTrackerLink();
    CHeadTrackerLink(const CHeadTrackerLink&) = delete;
    CHeadTrackerLink& operator=(const CHeadTrackerLink&) = delete;

    // Starts looking for the device on `device` (a path such as "/dev/ttyUSB0"); an empty name
    // stops the link.
    void StartSearching(const char* device);
    // One frame: search or receive, resend an unanswered image request, check a pending write.
    void Update();
    // The next unread packet (21 bytes) or null; each packet is returned once, oldest first.
    const uint8_t* GetNextPacket();
    void RequestImage();
    // Writes `length` bytes from `address` on, then reads the image back to verify them.
    void WriteImage(int address, const uint8_t* data, int length);
    // The write status, reset to NULL once it is a final one.
    int TakeWriteResult();
    // Frames received bytes into packets and images (the receive step's byte loop).
    void ParseBytes(const uint8_t* bytes, int count);

    int GetState() const { return m_State; }
    int GetQueryStatus() const { return m_QueryStatus; }
    const uint8_t* GetImage() const { return m_Image; }
    uint8_t* GetImage() { return m_Image; }
    CSerialPort* GetPort() { return m_pPort; }

    // Counters.
    int m_OpenAttempts = 0;
    int m_PacketsReceived = 0;
    int m_PacketsLastRead = 0;
    int m_PacketsDropped = 0;      // overwritten in the full ring
    int m_BytesIgnored = 0;        // outside packets and images
    int m_PacketsBad = 0;          // no "\n" after the payload (packets and images)
    int m_BytesLastRead = 0;
    int m_QueryCount = 0;          // image requests sent

private:
    void Search();
    void Receive();
    void Send(const uint8_t* bytes, int count);
    void Disconnect(const char* why);

    int m_State = HT_CS_NULL;
    std::string m_Device;
    bool m_bOpenFailureLogged = false;
    // Parser: mode 0 waits for "*" or ":", 1 collects a packet, 2 an image.
    int m_Mode = 0;
    uint8_t* m_pDest = nullptr;
    int m_Expected = 0;
    bool* m_pCompleteFlag = nullptr;
    int m_Collected = 0;
    uint8_t m_Collect[HT_IMAGE_SIZE + HT_PACKET_SIZE] = {};
    bool m_bImageComplete = false;
    bool m_bPacketComplete = false;
    // Ring: the slot at the write index is being filled, the one at the read index was taken last.
    uint8_t m_Ring[HT_RING_SLOTS][HT_PACKET_SIZE] = {};
    int m_WriteIndex = 1;
    int m_ReadIndex = 0;
    CStopwatch m_NothingReceived;
    CStopwatch m_ReconnectWait;
    uint8_t m_Image[HT_IMAGE_SIZE] = {};
    int m_QueryStatus = HT_QUERY_NULL;
    CStopwatch m_QueryResend;
    int m_WriteStatus = HT_WRITE_NULL;
    uint8_t m_WriteExpected[HT_IMAGE_SIZE] = {};
    uint8_t m_WriteAddress = 0;
    uint8_t m_WriteLength = 0;
    CStopwatch m_WriteTimer;
    CSerialPort* m_pPort;          // owned
};

enum EHeadTrackerCalibration
{
    HT_CAL_NULL = 0,
    HT_CAL_GYRO_DRIFT = 1,
    HT_CAL_MAG_RANGE = 2,
};
enum EHeadTrackerCalibrationStatus
{
    HT_CAL_STATUS_NULL = 0,
    HT_CAL_STATUS_RUNNING = 1,
    HT_CAL_STATUS_SAVING_TO_EEPROM = 2,
    HT_CAL_STATUS_FINISHED_OK = 3,
    HT_CAL_STATUS_FINISHED_ERROR_INVALID_CALIBRATION = 4,
    HT_CAL_STATUS_FINISHED_ERROR_FAILED_TO_WRITE_TO_EEPROM = 5,
};

class CHeadTracker
{
public:
    // Packets of this many samples make a drift calibration.
    static constexpr int DRIFT_SAMPLES = 2000;

    CHeadTracker();
    ~CHeadTracker();
    CHeadTracker(const CHeadTracker&) = delete;
    CHeadTracker& operator=(const CHeadTracker&) = delete;

    // Once per frame from the input hub.
    void Update();
    // Decodes one 21-byte packet into the values below and runs a calibration step.
    void DecodePacket(const uint8_t* packet);
    // Starts a calibration (HT_CAL_GYRO_DRIFT or HT_CAL_MAG_RANGE) with fresh filters.
    void StartCalibration(int type);

    CHeadTrackerLink* GetLink() { return m_pLink; }

    int32_t m_AccRaw[3] = {};
    float m_Acc[3] = {};
    float m_AccAngle_deg = 0.0f;        // "Acc Angle YZ Pitch"
    int32_t m_MagRaw[3] = {};
    float m_Mag[3] = {};
    float m_MagAngle_deg = 0.0f;        // "Mag Angle XY"
    int32_t m_GyroRaw[3] = {};
    float m_Gyro[3] = {};               // remapped, uncorrected
    float m_GyroCorrected[3] = {};      // drift offsets taken off, remapped
    float m_GyroRate_dps[3] = {};
    float m_GyroAngle_deg[3] = {};      // integrated
    float m_SamplePeriod_s = 0.0f;
    float m_Temperature_C = 0.0f;
    float m_Yaw_deg = 0.0f;             // filtered, in [-180, 180)
    int m_CalibrationType = HT_CAL_NULL;
    int m_CalibrationStatus = HT_CAL_STATUS_NULL;
    int m_CalibrationCount = 0;
    float m_CalibrationProgress = 0.0f;

private:
    void InitFilters();
    void DriftStep();
    void MagStep();

    CHeadTrackerLink* m_pLink;          // owned
    CIntHistogram m_MagRange[3];
    CIntHistogram m_GyroDrift[3];
};

// Little-endian float32 fields of the EEPROM image.
float HeadTrackerImageFloat(const uint8_t* image, int offset);
void HeadTrackerSetImageFloat(uint8_t* image, int offset, float value);
