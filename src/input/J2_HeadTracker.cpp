// J2_HeadTracker.cpp - the head tracker's link and decoder (see J2_HeadTracker.h).
#include "input/J2_HeadTracker.h"

#include <cmath>
#include <cstring>

#include "core/Log.h"
#include "input/J2_SerialPort.h"

namespace
{
const char* const kSrc = "src\\J2_HeadTracker";

// Bytes that have come since opening before reads stop waiting for data.
const int OPEN_BLOCKING_THRESHOLD = 10;
// The device streams about a hundred packets a second: this much silence means it is gone.
const double SILENCE_DROP_S = 5.0;
// Least wait between two attempts to open the port. Search() retries only once more than this has
// passed since the last failure.
const double RECONNECT_WAIT_S = 2.0;
const double IMAGE_RESEND_S = 2.0;
// Longer than IMAGE_RESEND_S on purpose: a lost reply to the read-back request is asked for again
// several times before the write is given up.
const double WRITE_TIME_OUT_S = 10.0;

// ITG-3205: 14.375 counts per degree per second; its temperature sensor reads -13200 at 35 C
// with 280 counts per degree.
const float GYRO_COUNTS_PER_DPS = 14.375f;
const float TEMP_OFFSET_COUNTS = 13200.0f;
const float TEMP_COUNTS_PER_C = 280.0f;
const float TEMP_REFERENCE_C = 35.0f;
// Yaw filter: the gyro's yaw rate is integrated (with the sensor mounting's 0.4 scale) and
// pulled towards the magnetometer's heading, offset by the mounting's 75 degrees, with a
// gain growing with the error.
const float YAW_GYRO_SCALE = 0.4f;
const float YAW_MAG_OFFSET_DEG = 75.0f;
const float YAW_PULL_GAIN = 1.2f;

const uint8_t START_PACKET = '*';
const uint8_t START_IMAGE = ':';
const uint8_t END_BYTE = '\n';


// The cast through uint16_t brings back the sign: the bytes FF 38 give 0xFF38, which is -200.
int16_t BigEndian16(const uint8_t* p) { return (int16_t)(uint16_t)((p[0] << 8) | p[1]); }
int16_t LittleEndian16(const uint8_t* p) { return (int16_t)(uint16_t)((p[1] << 8) | p[0]); }

// Into [-180, 180).
float WrapDeg180(float a)
{
    // A NaN or infinity would stay in the integrated yaw for good; turned into 0 here, the filter
    // recovers with the next packet.
    if (!std::isfinite(a))
        return 0.0f;
    // fmod keeps the sign of its first argument, hence the correction below it. 190 becomes 370,
    // then 10, then -170; -190 becomes -10, then 350, then 170. Exactly 180 comes out as -180.
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0.0f)
        a += 360.0f;
    return a - 180.0f;
}
}  // namespace

// The image holds floats low byte first, whatever the byte order of the host: 00 00 80 3F reads as
// 1.0. The bits are copied with memcpy because the offset need not be aligned for a float. Nothing
// is range-checked, so offset + 3 must lie inside the image.
float HeadTrackerImageFloat(const uint8_t* image, int offset)
{
    const uint32_t bits = (uint32_t)image[offset] | ((uint32_t)image[offset + 1] << 8) |
                          ((uint32_t)image[offset + 2] << 16) | ((uint32_t)image[offset + 3] << 24);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// The exact inverse of HeadTrackerImageFloat, with the same demand on the offset. It changes only
// the copy in memory; the device gets the bytes through WriteImage.
void HeadTrackerSetImageFloat(uint8_t* image, int offset, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    for (int i = 0; i < 4; ++i)
        image[offset + i] = (uint8_t)(bits >> (8 * i));
}

// ---------------------------------------------------------------------------------------------
// CHeadTrackerLink

CHeadTrackerLink::CHeadTrackerLink() : m_pPort(new CSerialPort) {}

CHeadTrackerLink::~CHeadTrackerLink() { delete m_pPort; }

// May be called in any state, as the port is closed first. A null or empty device name leaves the
// link in HT_CS_NULL, where Update() neither searches nor receives. Clearing the wait lets the
// first attempt go ahead without sitting out an earlier failure's delay.
void CHeadTrackerLink::StartSearching(const char* device)
{
    m_pPort->Close();
    m_Device = device ? device : "";
    m_bOpenFailureLogged = false;
    m_ReconnectWait.Init();
    m_State = m_Device.empty() ? HT_CS_NULL : HT_CS_SEARCHING_COM;
}

void CHeadTrackerLink::Search()
{
    if (!m_ReconnectWait.IsStopped() && m_ReconnectWait.GetElapsed() <= RECONNECT_WAIT_S)
        return;
    m_OpenAttempts++;
    std::string reason;
    if (!m_pPort->Open(m_Device.c_str(), HT_BAUD, OPEN_BLOCKING_THRESHOLD, &reason))
    {
        // Once per start: an absent device is tried again every 2 s without filling the log.
        if (!m_bOpenFailureLogged)
            LogMsg(__LINE__, kSrc, LOGF_WARN, "INPUT", "Head tracker <%s>: %s; trying again every 2 s",
                   m_Device.c_str(), reason.c_str());
        m_bOpenFailureLogged = true;
        m_ReconnectWait.Restart();
        return;
    }
    LogMsg(__LINE__, kSrc, LOGF_INFO, "INPUT", "Head tracker connected on <%s>", m_Device.c_str());
    m_State = HT_CS_CONNECTED;
    // The counters are per connection, so they start again with each successful open.
    m_PacketsReceived = 0;
    m_BytesIgnored = 0;
    m_PacketsBad = 0;
    m_NothingReceived.Init();
    m_ReconnectWait.Init();
}

void CHeadTrackerLink::Disconnect(const char* why)
{
    LogMsg(__LINE__, kSrc, LOGF_WARN, "INPUT", "Head tracker on <%s> dropped: %s", m_Device.c_str(), why);
    m_pPort->Close();
    m_State = HT_CS_SEARCHING_COM;
    // A frame cut off by the drop must not be completed with the first bytes of the next
    // connection.
    m_Mode = 0;
}

void CHeadTrackerLink::Receive()
{
    uint8_t buffer[HT_READ_CHUNK];
    const int n = m_pPort->Read(buffer, HT_READ_CHUNK);
    m_BytesLastRead = n;
    // Tested before the bytes are used: after a lost line the link goes back to searching and this
    // read is not parsed.
    if (m_pPort->IsLost())
    {
        Disconnect("the line is gone");
        return;
    }
    if (n > 0)
        m_NothingReceived.Restart();
    else if (!m_NothingReceived.IsStopped() && m_NothingReceived.GetElapsed() > SILENCE_DROP_S)
    {
        Disconnect("nothing received for 5 s");
        return;
    }
    const int before = m_PacketsReceived;
    ParseBytes(buffer, n);
    m_PacketsLastRead = m_PacketsReceived - before;
}

// Frames are a start byte, a payload of fixed length and a newline. The state lives in members, so
// a frame may be split over any number of reads. Mode 0 looks for a start byte, mode 1 collects a
// sensor packet and mode 2 the EEPROM image.
void CHeadTrackerLink::ParseBytes(const uint8_t* bytes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const uint8_t b = bytes[i];
        if (m_Mode == 0)
        {
            if (b == START_PACKET)
            {
                m_Mode = 1;
                m_pDest = m_Ring[m_WriteIndex];
                m_Expected = HT_PACKET_SIZE;
                m_pCompleteFlag = &m_bPacketComplete;
                m_Collected = 0;
            }
            else if (b == START_IMAGE)
            {
                m_Mode = 2;
                m_pDest = m_Image;
                m_Expected = HT_IMAGE_SIZE;
                m_pCompleteFlag = &m_bImageComplete;
                m_Collected = 0;
            }
            else
                m_BytesIgnored++;
            continue;
        }
        *m_pCompleteFlag = false;
        // The payload is counted, not scanned: its bytes are binary and may themselves equal '*',
        // ':' or a newline.
        if (m_Collected < m_Expected)
        {
            m_Collect[m_Collected++] = b;
            continue;
        }
        if (b == END_BYTE)
        {
            // Only a frame with its end byte in place is copied out, so a broken one never
            // disturbs the ring slot or the image. The byte found in place of the end byte is used
            // up, and the search for a start byte resumes with the one after it.
            std::memcpy(m_pDest, m_Collect, (size_t)m_Expected);
            *m_pCompleteFlag = true;
        }
        else
            m_PacketsBad++;
        m_Mode = 0;
        if (m_bPacketComplete)
        {
            m_bPacketComplete = false;
            m_PacketsReceived++;
            m_WriteIndex = (m_WriteIndex + 1) % HT_RING_SLOTS;
            // m_ReadIndex is the slot handed out last and m_WriteIndex the one to be filled next,
            // so equal indices mean the reader was overtaken. The oldest unread packet is given
            // up; otherwise one more packet would make the full ring look empty to
            // GetNextPacket().
            if (m_WriteIndex == m_ReadIndex)
            {
                m_ReadIndex = (m_ReadIndex + 1) % HT_RING_SLOTS;
                m_PacketsDropped++;
            }
        }
        if (m_bImageComplete)
        {
            m_bImageComplete = false;
            m_QueryStatus = HT_QUERY_DATA_AVAILABLE;
        }
    }
}

// Hands out unread packets oldest first, null when there are none. The pointer leads into the ring
// itself, so use the packet before the next Update() of the link, which may write over it.
const uint8_t* CHeadTrackerLink::GetNextPacket()
{
    const int next = (m_ReadIndex + 1) % HT_RING_SLOTS;
    if (next == m_WriteIndex)
        return nullptr;
    m_ReadIndex = next;
    return m_Ring[next];
}

void CHeadTrackerLink::Send(const uint8_t* bytes, int count) { m_pPort->Write(bytes, count); }

void CHeadTrackerLink::RequestImage()
{
    static const uint8_t request[3] = {'#', 'G', '\n'};
    Send(request, 3);
    m_QueryCount++;
    // The image reads as zeros until the reply is in, so DecodePacket() meanwhile subtracts gyro
    // offsets of 0.
    std::memset(m_Image, 0, sizeof(m_Image));
    m_QueryStatus = HT_QUERY_AWAITING_RESPONSE;
    m_QueryResend.Restart();
}

// Starts a write that Update() later verifies. Each byte goes out as its own five-byte command:
// the 12 bytes of gyro offsets make 12 commands. A range outside the image, or null data with a
// length above 0, is ignored without any status change.
void CHeadTrackerLink::WriteImage(int address, const uint8_t* data, int length)
{
    if (address < 0 || length < 0 || address + length > HT_IMAGE_SIZE || (length > 0 && !data))
        return;
    m_WriteAddress = (uint8_t)address;
    m_WriteLength = (uint8_t)length;
    std::memcpy(m_WriteExpected + address, data, (size_t)length);
    for (int i = 0; i < length; ++i)
    {
        const uint8_t command[5] = {'#', 'W', (uint8_t)(address + i), data[i], '\n'};
        Send(command, 5);
    }
    // Asked for after the last write command, so the image read back can show the new bytes. It
    // also sets the query to awaiting, which keeps an image received earlier from passing as the
    // verification.
    RequestImage();
    m_WriteStatus = HT_WRITE_WAITING_RESPONSE;
    m_WriteTimer.Restart();
}

// A final result is given once and then cleared; a write still waiting is reported but left
// running.
int CHeadTrackerLink::TakeWriteResult()
{
    const int result = m_WriteStatus;
    if (result != HT_WRITE_WAITING_RESPONSE)
        m_WriteStatus = HT_WRITE_NULL;
    return result;
}

void CHeadTrackerLink::Update()
{
    if (m_State == HT_CS_SEARCHING_COM)
        Search();
    else if (m_State == HT_CS_CONNECTED)
        Receive();
    // A resend restarts only its own timer, not the write's, so repeated requests do not put off
    // the write time-out.
    if (m_QueryStatus == HT_QUERY_AWAITING_RESPONSE && m_QueryResend.GetElapsed() > IMAGE_RESEND_S)
        RequestImage();
    if (m_WriteStatus == HT_WRITE_WAITING_RESPONSE)
    {
        if (m_QueryStatus == HT_QUERY_DATA_AVAILABLE)
        {
            // Only the range just written is compared; the rest of m_WriteExpected was not set by
            // this write.
            const bool same = std::memcmp(m_WriteExpected + m_WriteAddress, m_Image + m_WriteAddress,
                                          m_WriteLength) == 0;
            m_WriteStatus = same ? HT_WRITE_SUCCESS : HT_WRITE_FAILED_VERIFY;
            if (same)
                LogMsg(__LINE__, kSrc, LOGF_INFO, "INPUT", "Head tracker EEPROM write of %d bytes at %d verified",
                       m_WriteLength, m_WriteAddress);
            else
                LogMsg(__LINE__, kSrc, LOGF_WARN, "INPUT", "Head tracker EEPROM write of %d bytes at %d: the image read back differs",
                       m_WriteLength, m_WriteAddress);
        }
        else if (m_WriteTimer.GetElapsed() > WRITE_TIME_OUT_S)
        {
            m_WriteStatus = HT_WRITE_FAILED_TIME_OUT;
            LogMsg(__LINE__, kSrc, LOGF_WARN, "INPUT", "Head tracker EEPROM write of %d bytes at %d: no image within 10 s",
                   m_WriteLength, m_WriteAddress);
        }
    }
    if (m_WriteStatus == HT_WRITE_SUCCESS || m_WriteStatus == HT_WRITE_FAILED_VERIFY ||
        m_WriteStatus == HT_WRITE_FAILED_TIME_OUT)
        m_WriteTimer.Init();
}

// ---------------------------------------------------------------------------------------------
// CHeadTracker

CHeadTracker::CHeadTracker() : m_pLink(new CHeadTrackerLink) { InitFilters(); }

CHeadTracker::~CHeadTracker() { delete m_pLink; }

void CHeadTracker::InitFilters()
{
    for (int i = 0; i < 3; ++i)
    {
        m_MagRange[i].Init(-300, 300, 0);
        m_GyroDrift[i].Init(-100, 100, 1000);
    }
}

void CHeadTracker::StartCalibration(int type)
{
    if (type != HT_CAL_GYRO_DRIFT && type != HT_CAL_MAG_RANGE)
        return;
    // Both sets of filters start afresh, so no samples of an earlier run enter the new result.
    InitFilters();
    m_CalibrationType = type;
    m_CalibrationStatus = HT_CAL_STATUS_RUNNING;
    m_CalibrationCount = 0;
    m_CalibrationProgress = 0.0f;
}

// Runs the link first, then decodes what it queued. While not connected, a running calibration is
// abandoned and the integrated angles go back to zero.
void CHeadTracker::Update()
{
    m_pLink->Update();
    if (m_pLink->GetState() != HT_CS_CONNECTED)
    {
        m_CalibrationType = HT_CAL_NULL;
        m_CalibrationStatus = HT_CAL_STATUS_NULL;
        m_Yaw_deg = 0.0f;
        for (float& a : m_GyroAngle_deg)
            a = 0.0f;
        return;
    }
    // Several packets may have come since the last call. Each is integrated over its own sample
    // period, so the angles do not depend on the frame rate.
    while (const uint8_t* packet = m_pLink->GetNextPacket())
        DecodePacket(packet);
    // The query status is null only until the first request; after that the link does the
    // resending.
    if (m_pLink->GetQueryStatus() == HT_QUERY_NULL)
        m_pLink->RequestImage();
    if (m_CalibrationStatus == HT_CAL_STATUS_SAVING_TO_EEPROM)
    {
        const int r = m_pLink->TakeWriteResult();
        if (r == HT_WRITE_SUCCESS)
            m_CalibrationStatus = HT_CAL_STATUS_FINISHED_OK;
        else if (r == HT_WRITE_FAILED_VERIFY || r == HT_WRITE_FAILED_TIME_OUT)
            m_CalibrationStatus = HT_CAL_STATUS_FINISHED_ERROR_FAILED_TO_WRITE_TO_EEPROM;
    }
}

// Byte 0 is the sample period in milliseconds, so 10 gives 0.01 s. Then come the temperature,
// three gyro, three accelerometer and three magnetometer values of two bytes each, 21 bytes in
// all. Only the accelerometer sends the low byte first.
void CHeadTracker::DecodePacket(const uint8_t* p)
{
    const float dt = (float)p[0] / 1000.0f;
    m_SamplePeriod_s = dt;
    // A reading of -12920 is 280 counts above -13200 and gives 36 C.
    m_Temperature_C = TEMP_REFERENCE_C + ((float)BigEndian16(p + 1) + TEMP_OFFSET_COUNTS) / TEMP_COUNTS_PER_C;
    for (int i = 0; i < 3; ++i)
    {
        m_GyroRaw[i] = BigEndian16(p + 3 + 2 * i);
        m_AccRaw[i] = LittleEndian16(p + 9 + 2 * i);
    }
    m_AccRaw[0] = -m_AccRaw[0];
    m_AccRaw[1] = -m_AccRaw[1];
    m_MagRaw[0] = BigEndian16(p + 15);
    // The magnetometer's axes arrive in the order x, z, y.
    m_MagRaw[2] = BigEndian16(p + 17);
    m_MagRaw[1] = BigEndian16(p + 19);

    // The board lies turned by 90 degrees: (x, y, z) of the program = (-y, x, z) of the sensors.
    auto remap = [](const float raw[3], float out[3]) {
        out[0] = -raw[1];
        out[1] = raw[0];
        out[2] = raw[2];
    };
    float gyro[3], acc[3], mag[3];
    for (int i = 0; i < 3; ++i)
    {
        gyro[i] = (float)m_GyroRaw[i];
        acc[i] = (float)m_AccRaw[i];
        mag[i] = (float)m_MagRaw[i];
    }
    remap(gyro, m_Gyro);
    remap(acc, m_Acc);
    remap(mag, m_Mag);
    // With gravity wholly on the z axis atan2 gives 90, so the angle reads 0.
    m_AccAngle_deg = std::atan2(m_Acc[2], m_Acc[1]) * RAD_TO_DEG - 90.0f;
    m_MagAngle_deg = std::atan2(m_Mag[1], m_Mag[0]) * RAD_TO_DEG;

    // The drift offsets are means of the raw axes, so they come off the raw axes, before the
    // remap swaps and negates them.
    const uint8_t* image = m_pLink->GetImage();
    float corrected[3];
    for (int i = 0; i < 3; ++i)
        corrected[i] = gyro[i] - HeadTrackerImageFloat(image, HT_IMAGE_GYRO_OFFSET + 4 * i);
    remap(corrected, m_GyroCorrected);
    for (int i = 0; i < 3; ++i)
    {
        m_GyroRate_dps[i] = m_GyroCorrected[i] / GYRO_COUNTS_PER_DPS;
        m_GyroAngle_deg[i] += m_GyroRate_dps[i] * dt;
    }

    // The error is taken the short way round, so a heading crossing +-180 degrees does not
    // pull the yaw through a whole turn; the pull never exceeds the error, so a large error
    // with a long sample period cannot overshoot and oscillate.
    m_Yaw_deg -= YAW_GYRO_SCALE * m_GyroRate_dps[2] * dt;
    // A yaw of 179 against a heading of -179 differs by 358, which wraps to -2.
    const float e = WrapDeg180(m_Yaw_deg - (m_MagAngle_deg - YAW_MAG_OFFSET_DEG));
    // The gain grows with the error, so the correction grows with its square: at 0.01 s an error
    // of 2 degrees is corrected by 0.048 and one of 20 by 4.8.
    float pull = YAW_PULL_GAIN * dt * std::fabs(e);
    if (pull > 1.0f)
        pull = 1.0f;
    m_Yaw_deg = WrapDeg180(m_Yaw_deg - pull * e);

    if (m_CalibrationStatus == HT_CAL_STATUS_RUNNING)
    {
        if (m_CalibrationType == HT_CAL_GYRO_DRIFT)
            DriftStep();
        else if (m_CalibrationType == HT_CAL_MAG_RANGE)
            MagStep();
    }
}

// Takes one packet's raw gyro values into the running means; these are the drift only if the
// tracker lies still. The means go into the image at once, so the next packet is already corrected
// with them.
void CHeadTracker::DriftStep()
{
    uint8_t* image = m_pLink->GetImage();
    for (int i = 0; i < 3; ++i)
    {
        m_GyroDrift[i].Add(m_GyroRaw[i]);
        HeadTrackerSetImageFloat(image, HT_IMAGE_GYRO_OFFSET + 4 * i, m_GyroDrift[i].GetMean());
    }
    m_CalibrationCount++;
    m_CalibrationProgress = (float)m_CalibrationCount / (float)DRIFT_SAMPLES;
    if (m_CalibrationCount >= DRIFT_SAMPLES)
    {
        // Leaving the running state stops further steps, even for packets still queued in this
        // frame. CHeadTracker::Update() then waits for the write's result.
        m_CalibrationStatus = HT_CAL_STATUS_SAVING_TO_EEPROM;
        uint8_t offsets[12];
        std::memcpy(offsets, image + HT_IMAGE_GYRO_OFFSET, sizeof(offsets));
        m_pLink->WriteImage(HT_IMAGE_GYRO_OFFSET, offsets, (int)sizeof(offsets));
        for (float& a : m_GyroAngle_deg)
            a = 0.0f;
    }
}

void CHeadTracker::MagStep()
{
    uint8_t* image = m_pLink->GetImage();
    for (int i = 0; i < 3; ++i)
    {
        m_MagRange[i].Add(m_MagRaw[i]);
        const float lo = (float)m_MagRange[i].GetSmallestSeen();
        float hi = (float)m_MagRange[i].GetLargestSeen();
        // An axis that has shown only one value so far would give a range of zero width; it is
        // stored one count wide.
        if (hi == lo)
            hi = lo + 1.0f;
        HeadTrackerSetImageFloat(image, HT_IMAGE_MAG_MIN + 4 * i, lo);
        HeadTrackerSetImageFloat(image, HT_IMAGE_MAG_MAX + 4 * i, hi);
    }
}
