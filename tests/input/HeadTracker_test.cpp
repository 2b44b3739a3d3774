// The head tracker against a pseudo-terminal pair: the test holds the master end as the device
// and the tracker opens the slave's path, as it would open a USB serial adapter. Time is the
// fake clock's; the line's short read waits are the only real time spent.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/ConfigSet.h"
#include "input/J2_HeadTracker.h"
#include "input/J2_SerialPort.h"
#include "platform/Plat_Time.h"
#include "InputRig.h"
#include "../common/TestSupport.h"

namespace
{
typedef std::vector<uint8_t> Bytes;

// One measurement packet on the wire: "*", the 21 payload bytes, "\n".
struct TSample
{
    uint8_t period_ms = 10;
    int16_t temp = 0;
    int16_t gyro[3] = {};   // big-endian on the wire
    int16_t acc[3] = {};    // little-endian
    int16_t mag[3] = {};    // x, y, z; sent as x, z, y big-endian
};

void PutBE(Bytes& b, int16_t v)
{
    b.push_back((uint8_t)((uint16_t)v >> 8));
    b.push_back((uint8_t)(uint16_t)v);
}
void PutLE(Bytes& b, int16_t v)
{
    b.push_back((uint8_t)(uint16_t)v);
    b.push_back((uint8_t)((uint16_t)v >> 8));
}

Bytes Payload(const TSample& s)
{
    Bytes b;
    b.push_back(s.period_ms);
    PutBE(b, s.temp);
    for (int16_t g : s.gyro)
        PutBE(b, g);
    for (int16_t a : s.acc)
        PutLE(b, a);
    PutBE(b, s.mag[0]);
    PutBE(b, s.mag[2]);
    PutBE(b, s.mag[1]);
    return b;
}

Bytes Packet(const TSample& s)
{
    Bytes b{'*'};
    const Bytes p = Payload(s);
    b.insert(b.end(), p.begin(), p.end());
    b.push_back('\n');
    return b;
}

// A packet whose period byte numbers it, so the order of delivery can be read back.
Bytes Numbered(int n)
{
    TSample s;
    s.period_ms = (uint8_t)n;
    return Packet(s);
}

Bytes Image(const uint8_t* image)
{
    Bytes b{':'};
    b.insert(b.end(), image, image + HT_IMAGE_SIZE);
    b.push_back('\n');
    return b;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

class HeadTrackerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        PLAT_SetTimeSource(&m_Time);
        m_Master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(m_Master, 0);
        ASSERT_EQ(grantpt(m_Master), 0);
        ASSERT_EQ(unlockpt(m_Master), 0);
        m_Slave = ptsname(m_Master);
    }
    void TearDown() override
    {
        CloseMaster();
        PLAT_SetTimeSource(nullptr);
    }
    void CloseMaster()
    {
        if (m_Master >= 0)
            close(m_Master);
        m_Master = -1;
    }
    void Send(const Bytes& b) { ASSERT_EQ(write(m_Master, b.data(), b.size()), (ssize_t)b.size()); }
    // Everything the tracker has sent so far.
    Bytes Received()
    {
        Bytes all;
        uint8_t buf[4096];
        pollfd p{m_Master, POLLIN, 0};
        while (poll(&p, 1, 50) > 0 && (p.revents & POLLIN))
        {
            const ssize_t n = read(m_Master, buf, sizeof(buf));
            if (n <= 0)
                break;
            all.insert(all.end(), buf, buf + n);
        }
        return all;
    }
    // Connects and answers the first image request with a blank image, so the line is past
    // its first waiting reads.
    void Connect()
    {
        m_Tracker.GetLink()->StartSearching(m_Slave.c_str());
        m_Tracker.Update();
        ASSERT_EQ(m_Tracker.GetLink()->GetState(), HT_CS_CONNECTED);
        m_Tracker.Update();
        ASSERT_EQ(Received(), (Bytes{'#', 'G', '\n'}));
        const uint8_t blank[HT_IMAGE_SIZE] = {};
        Send(Image(blank));
        Frame();
        ASSERT_EQ(m_Tracker.GetLink()->GetQueryStatus(), HT_QUERY_DATA_AVAILABLE);
    }
    void Frame(double seconds = 0.01)
    {
        m_Time.Advance(seconds);
        m_Tracker.Update();
    }
    std::vector<int> Drain(CHeadTrackerLink& link)
    {
        std::vector<int> numbers;
        while (const uint8_t* p = link.GetNextPacket())
            numbers.push_back(p[0]);
        return numbers;
    }

    CPlatFakeTime m_Time;
    int m_Master = -1;
    std::string m_Slave;
    CHeadTracker m_Tracker;
};
}  // namespace

TEST_F(HeadTrackerTest, ConnectsAsA57600Raw8N1LineAndAsksForTheImageAtOnce)
{
    CHeadTrackerLink& link = *m_Tracker.GetLink();
    m_Tracker.Update();
    EXPECT_EQ(link.GetState(), HT_CS_NULL);   // no device named: idle, nothing opened
    EXPECT_EQ(link.m_OpenAttempts, 0);
    link.StartSearching(m_Slave.c_str());
    m_Tracker.Update();
    ASSERT_EQ(link.GetState(), HT_CS_CONNECTED);
    termios t;
    ASSERT_EQ(tcgetattr(link.GetPort()->GetHandle(), &t), 0);
    EXPECT_EQ(cfgetispeed(&t), (speed_t)B57600);
    EXPECT_EQ(cfgetospeed(&t), (speed_t)B57600);
    EXPECT_EQ(t.c_cflag & CSIZE, (tcflag_t)CS8);
    EXPECT_FALSE(t.c_cflag & (PARENB | CSTOPB | CRTSCTS));
    EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP));
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(t.c_oflag & OPOST);
    m_Tracker.Update();
    EXPECT_EQ(Received(), (Bytes{'#', 'G', '\n'}));
    // Unanswered, the request goes out again after 2 s, not before.
    Frame(1.5);
    EXPECT_TRUE(Received().empty());
    Frame(0.6);
    EXPECT_EQ(Received(), (Bytes{'#', 'G', '\n'}));
}

TEST_F(HeadTrackerTest, PacketsAreDeliveredOnceInOrderHoweverTheyArriveAndWhateverLiesBetween)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    CHeadTrackerLink& link = *m_Tracker.GetLink();
    const int badBefore = link.m_PacketsBad;
    Bytes badEnd = Numbered(99);
    badEnd.back() = 'x';
    uint8_t image[HT_IMAGE_SIZE];
    for (int i = 0; i < HT_IMAGE_SIZE; ++i)
        image[i] = (uint8_t)('*' + (i % 3));   // start bytes inside the image are only data
    const Bytes split = Numbered(3);
    const std::vector<Bytes> writes = {
        Numbered(1),
        Cat({Numbered(2), {'j', 'u', 'n', 'k', '\n'}}),
        Bytes(split.begin(), split.begin() + 5),
        Bytes(split.begin() + 5, split.end()),
        Cat({badEnd, Image(image), Numbered(4)}),
    };
    std::vector<int> got;
    for (const Bytes& w : writes)
    {
        Send(w);
        m_Tracker.GetLink()->Update();
        const std::vector<int> now = Drain(link);
        got.insert(got.end(), now.begin(), now.end());
    }
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(link.m_PacketsBad - badBefore, 1);
    EXPECT_EQ(link.m_BytesIgnored, 5);
    EXPECT_EQ(std::memcmp(link.GetImage(), image, HT_IMAGE_SIZE), 0);
}

TEST(HeadTrackerLink, AFullRingKeepsTheNewest98PacketsAndCountsTheRestDropped)
{
    CHeadTrackerLink link;
    for (int i = 0; i < 150; ++i)
    {
        const Bytes p = Numbered(i);
        link.ParseBytes(p.data(), (int)p.size());
    }
    std::vector<int> got;
    while (const uint8_t* p = link.GetNextPacket())
        got.push_back(p[0]);
    ASSERT_EQ(got.size(), 98u);
    EXPECT_EQ(got.front(), 52);
    EXPECT_EQ(got.back(), 149);
    EXPECT_EQ(link.m_PacketsDropped, 52);
    EXPECT_EQ(link.m_PacketsReceived, 150);
    EXPECT_EQ(link.GetNextPacket(), nullptr);
}

TEST(HeadTrackerDecode, TemperatureAxesAndRatesComeOutRemapped)
{
    CHeadTracker tracker;
    TSample s;
    s.period_ms = 20;
    s.temp = -13200 + 280 * 5;   // 40 C
    s.gyro[0] = 0;
    s.gyro[1] = 0;
    s.gyro[2] = 14;
    s.acc[0] = 100;
    s.acc[1] = 200;
    s.acc[2] = 300;
    s.mag[0] = 10;
    s.mag[1] = 20;
    s.mag[2] = -30;
    tracker.DecodePacket(Payload(s).data());
    EXPECT_FLOAT_EQ(tracker.m_SamplePeriod_s, 0.02f);
    EXPECT_FLOAT_EQ(tracker.m_Temperature_C, 40.0f);
    EXPECT_NEAR(tracker.m_GyroRate_dps[2], 0.974f, 0.001f);
    EXPECT_NEAR(tracker.m_GyroAngle_deg[2], 0.974f * 0.02f, 1e-5f);
    EXPECT_FLOAT_EQ(tracker.m_GyroRate_dps[0], 0.0f);
    // Accelerometer x and y arrive negated, then (x, y, z) = (-y, x, z) for all three sensors.
    EXPECT_EQ(tracker.m_AccRaw[0], -100);
    EXPECT_EQ(tracker.m_AccRaw[1], -200);
    EXPECT_FLOAT_EQ(tracker.m_Acc[0], 200.0f);
    EXPECT_FLOAT_EQ(tracker.m_Acc[1], -100.0f);
    EXPECT_FLOAT_EQ(tracker.m_Acc[2], 300.0f);
    EXPECT_EQ(tracker.m_MagRaw[1], 20);
    EXPECT_EQ(tracker.m_MagRaw[2], -30);
    EXPECT_FLOAT_EQ(tracker.m_Mag[0], -20.0f);
    EXPECT_FLOAT_EQ(tracker.m_Mag[1], 10.0f);
    EXPECT_NEAR(tracker.m_MagAngle_deg, std::atan2(10.0, -20.0) * 180.0 / M_PI, 1e-3);
    EXPECT_NEAR(tracker.m_AccAngle_deg, std::atan2(300.0, -100.0) * 180.0 / M_PI - 90.0, 1e-3);
}

TEST(HeadTrackerDecode, YawStaysWithinAHalfTurnEitherWayWhileTheHeadingTurnsThroughTheBack)
{
    CHeadTracker tracker;
    TSample s;
    // Turn the magnetometer's heading through three whole turns in 1-degree steps.
    for (int step = 0; step < 3 * 360; ++step)
    {
        const double a = step * M_PI / 180.0;
        // Program axes (x, y) = (-raw y, raw x): heading a needs raw x = sin a, raw y = -cos a.
        s.mag[0] = (int16_t)std::lround(200 * std::sin(a));
        s.mag[1] = (int16_t)std::lround(-200 * std::cos(a));
        tracker.DecodePacket(Payload(s).data());
        ASSERT_GE(tracker.m_Yaw_deg, -180.0f);
        ASSERT_LT(tracker.m_Yaw_deg, 180.0f);
    }
    // Settled on the heading less the mounting offset, the short way round.
    for (int i = 0; i < 500; ++i)
        tracker.DecodePacket(Payload(s).data());
    float diff = std::fmod(tracker.m_Yaw_deg - (tracker.m_MagAngle_deg - 75.0f) + 540.0f, 360.0f) - 180.0f;
    EXPECT_NEAR(diff, 0.0f, 1.0f);
}

namespace
{
struct TWriteCase
{
    const char* name;
    int answer;        // 0 matching image, 1 differing image, 2 no image
    int expected;
};
}  // namespace

TEST_F(HeadTrackerTest, AnEepromWriteIsSentByteByByteAndVerifiedAgainstTheImageReadBack)
{
    const TWriteCase cases[] = {
        {"matching image", 0, HT_WRITE_SUCCESS},
        {"differing image", 1, HT_WRITE_FAILED_VERIFY},
        {"no image", 2, HT_WRITE_FAILED_TIME_OUT},
    };
    ASSERT_NO_FATAL_FAILURE(Connect());
    CHeadTrackerLink& link = *m_Tracker.GetLink();
    for (const TWriteCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        uint8_t data[12];
        for (int i = 0; i < 12; ++i)
            data[i] = (uint8_t)(0xA0 + i);
        link.WriteImage(100, data, 12);
        Bytes expected;
        for (int i = 0; i < 12; ++i)
            expected.insert(expected.end(), {'#', 'W', (uint8_t)(100 + i), data[i], '\n'});
        expected.insert(expected.end(), {'#', 'G', '\n'});
        EXPECT_EQ(Received(), expected);
        EXPECT_EQ(link.TakeWriteResult(), HT_WRITE_WAITING_RESPONSE);
        uint8_t image[HT_IMAGE_SIZE] = {};
        std::memcpy(image + 100, data, 12);
        if (c.answer == 1)
            image[107] ^= 1;
        if (c.answer != 2)
            Send(Image(image));
        // The device keeps streaming, so the link stays up for the 10 s the write may take.
        int result = HT_WRITE_WAITING_RESPONSE;
        for (int frame = 0; frame < 120 && result == HT_WRITE_WAITING_RESPONSE; ++frame)
        {
            Send(Numbered(frame));
            m_Time.Advance(0.1);
            link.Update();
            result = link.TakeWriteResult();
        }
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(link.TakeWriteResult(), HT_WRITE_NULL);
        EXPECT_EQ(link.GetState(), HT_CS_CONNECTED);
        Received();
    }
}

TEST_F(HeadTrackerTest, DriftCalibrationStoresOffsetsThatBringAStillSensorsRatesToZero)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    TSample still;
    still.gyro[0] = 5;
    still.gyro[1] = -3;
    still.gyro[2] = 7;
    Frame();
    Send(Packet(still));
    Frame();
    EXPECT_NEAR(m_Tracker.m_GyroRate_dps[0], 3.0f / 14.375f, 1e-4f);   // (x, y) = (-raw y, raw x)
    EXPECT_NEAR(m_Tracker.m_GyroRate_dps[1], 5.0f / 14.375f, 1e-4f);
    m_Tracker.StartCalibration(HT_CAL_GYRO_DRIFT);
    // 40 packets a frame: 920 bytes, within one frame's read.
    for (int i = 0; i < CHeadTracker::DRIFT_SAMPLES; i += 40)
    {
        Bytes batch;
        for (int k = 0; k < 40; ++k)
        {
            const Bytes p = Packet(still);
            batch.insert(batch.end(), p.begin(), p.end());
        }
        Send(batch);
        Frame();
    }
    EXPECT_EQ(m_Tracker.m_CalibrationCount, CHeadTracker::DRIFT_SAMPLES);
    ASSERT_EQ(m_Tracker.m_CalibrationStatus, HT_CAL_STATUS_SAVING_TO_EEPROM);
    // The device gets the offsets as raw counts at offset 100 and answers with its image.
    const Bytes sent = Received();
    ASSERT_EQ(sent.size(), 12u * 5u + 3u);
    uint8_t image[HT_IMAGE_SIZE] = {};
    for (int i = 0; i < 12; ++i)
        image[sent[5 * i + 2]] = sent[5 * i + 3];
    EXPECT_FLOAT_EQ(HeadTrackerImageFloat(image, 100), 5.0f);
    EXPECT_FLOAT_EQ(HeadTrackerImageFloat(image, 104), -3.0f);
    EXPECT_FLOAT_EQ(HeadTrackerImageFloat(image, 108), 7.0f);
    Send(Image(image));
    Frame();
    EXPECT_EQ(m_Tracker.m_CalibrationStatus, HT_CAL_STATUS_FINISHED_OK);
    Send(Packet(still));
    Frame();
    for (float rate : m_Tracker.m_GyroRate_dps)
        EXPECT_FLOAT_EQ(rate, 0.0f);
}

TEST_F(HeadTrackerTest, SilenceClosesTheLineAndAGoneDeviceIsSearchedForEveryTwoSeconds)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    CHeadTrackerLink& link = *m_Tracker.GetLink();
    Frame(4.9);
    EXPECT_EQ(link.GetState(), HT_CS_CONNECTED);
    Frame(0.2);
    EXPECT_EQ(link.GetState(), HT_CS_SEARCHING_COM);
    EXPECT_FALSE(link.GetPort()->IsOpen());
    EXPECT_FLOAT_EQ(m_Tracker.m_Yaw_deg, 0.0f);
    Frame();   // the device is still there: found again at once
    EXPECT_EQ(link.GetState(), HT_CS_CONNECTED);

    // Unplugged: the line reads as gone, the link drops it and looks for the device again.
    CloseMaster();
    Frame();
    EXPECT_EQ(link.GetState(), HT_CS_SEARCHING_COM);
    const int attempts = link.m_OpenAttempts;
    Frame();
    EXPECT_EQ(link.m_OpenAttempts, attempts + 1);
    EXPECT_EQ(link.GetState(), HT_CS_SEARCHING_COM);
    Frame(1.9);
    EXPECT_EQ(link.m_OpenAttempts, attempts + 1);
    Frame(0.2);
    EXPECT_EQ(link.m_OpenAttempts, attempts + 2);
}

TEST(HeadTrackerLink, ANameThatIsNoTerminalIsNeverConnected)
{
    CPlatFakeTime time;
    PLAT_SetTimeSource(&time);
    testsupport::CTempDir dir("korvane_headtracker_");
    dir.Write("plainfile", "");
    const std::string path = dir.File("plainfile");
    for (const char* device : {path.c_str(), "/dev/null", "/nonexistent/ttyUSB9"})
    {
        SCOPED_TRACE(device);
        CHeadTrackerLink link;
        link.StartSearching(device);
        for (int i = 0; i < 5; ++i)
        {
            link.Update();
            time.Advance(1.01);
        }
        EXPECT_EQ(link.GetState(), HT_CS_SEARCHING_COM);
        EXPECT_EQ(link.m_OpenAttempts, 3);   // at 0, 2.02 and 4.04 s
    }
    PLAT_SetTimeSource(nullptr);
}

// The input hub makes the tracker with its devices and starts it on the configured device.
class HeadTrackerHubTest : public CInputRig
{
};

TEST_F(HeadTrackerHubTest, HeadTrackerIsMadeWithTheHubAndSearchesOnTheConfiguredDevice)
{
    ASSERT_NE(m_input.GetHeadTracker(), nullptr);
    EXPECT_EQ(m_input.GetHeadTracker()->GetLink()->GetState(), HT_CS_NULL);
    CPropertySet_Config config;
    config.m_HeadTrackerDevice = "/nonexistent/ttyUSB9";
    CPropertySet_Config* saved = g_pConfigPropertySet;
    g_pConfigPropertySet = &config;
    testsupport::DetachInputHub(m_input);
    const bool attached = testsupport::AttachInputHub(m_defs, m_rects, m_hits, m_input);
    g_pConfigPropertySet = saved;
    ASSERT_TRUE(attached);
    m_input.Update();
    EXPECT_EQ(m_input.GetHeadTracker()->GetLink()->GetState(), HT_CS_SEARCHING_COM);
    EXPECT_EQ(m_input.GetHeadTracker()->GetLink()->m_OpenAttempts, 1);
}
