// The real program with a real joystick: a uinput device, plugged in before the start, is found,
// gets a controller and a function map of its own that take over from the default transmitter's,
// and a stick moved while the program runs reaches the roll function; the program writes both
// files and, at its end, the channels and function values it last read into its log.
// Machines without /dev/uinput (or where SDL cannot see the device) skip with a message.
#include "E2eProgram.h"

#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <regex>
#include <thread>

namespace
{
const char* const kStickName = "Korvane E2E Stick";

// A joystick made through the kernel's uinput: four axes 0..1023 and two buttons.
class CUinputStick
{
public:
    enum
    {
        AXIS_MAX = 1023
    };
    bool Create()
    {
        m_fd = open("/dev/uinput", O_WRONLY | O_NONBLOCK);
        if (m_fd < 0)
            return false;
        bool ok = ioctl(m_fd, UI_SET_EVBIT, EV_KEY) == 0 && ioctl(m_fd, UI_SET_KEYBIT, BTN_TRIGGER) == 0 &&
                  ioctl(m_fd, UI_SET_KEYBIT, BTN_THUMB) == 0 && ioctl(m_fd, UI_SET_EVBIT, EV_ABS) == 0;
        struct uinput_user_dev dev;
        std::memset(&dev, 0, sizeof dev);
        std::strncpy(dev.name, kStickName, UINPUT_MAX_NAME_SIZE - 1);
        dev.id.bustype = BUS_USB;
        dev.id.vendor = 0x1d50;
        dev.id.product = 0x7e57;
        dev.id.version = 1;
        for (int axis : {ABS_X, ABS_Y, ABS_Z, ABS_RZ})
        {
            ok = ok && ioctl(m_fd, UI_SET_ABSBIT, axis) == 0;
            dev.absmin[axis] = 0;
            dev.absmax[axis] = AXIS_MAX;
        }
        ok = ok && write(m_fd, &dev, sizeof dev) == (ssize_t)sizeof dev && ioctl(m_fd, UI_DEV_CREATE) == 0;
        m_created = ok;
        if (ok)
        {
            // Sticks centred, throttle down.
            Move(ABS_X, AXIS_MAX / 2);
            Move(ABS_Y, AXIS_MAX / 2);
            Move(ABS_RZ, AXIS_MAX / 2);
            Move(ABS_Z, 0);
        }
        return ok;
    }
    void Move(int axis, int value)
    {
        Send(EV_ABS, axis, value);
        Send(EV_SYN, SYN_REPORT, 0);
    }
    ~CUinputStick()
    {
        if (m_created)
            ioctl(m_fd, UI_DEV_DESTROY);
        if (m_fd >= 0)
            close(m_fd);
    }

private:
    void Send(int type, int code, int value)
    {
        struct input_event ev;
        std::memset(&ev, 0, sizeof ev);
        ev.type = (unsigned short)type;
        ev.code = (unsigned short)code;
        ev.value = value;
        if (write(m_fd, &ev, sizeof ev) != (ssize_t)sizeof ev)
            ADD_FAILURE() << "uinput write failed";
    }
    int m_fd = -1;
    bool m_created = false;
};

TEST(ControllerE2e, AUinputJoystickGetsAControllerAndMapAndMovesTheRollFunction)
{
    CUinputStick stick;
    if (!stick.Create())
        GTEST_SKIP() << "no usable /dev/uinput on this machine: the end-to-end run with a uinput joystick is skipped";
    // Let the kernel and udev make the event node before the program enumerates.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    CE2eHome home;
    CE2eProgram run(home, {});
    ASSERT_TRUE(run.WaitForWindow());
    ASSERT_TRUE(run.WaitForFrame(10));
    stick.Move(ABS_X, CUinputStick::AXIS_MAX);   // full right roll
    // The joystick's event reaches SDL through the kernel, not the X server: give it real time,
    // then frames for the hub to read it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(run.WaitFrames(30));
    ASSERT_TRUE(run.SendKey("alt+F4"));
    ASSERT_EQ(run.WaitExit(), 0) << run.Stderr();

    const std::string log = home.LogText();
    if (log.find(std::string("tszInstanceName<") + kStickName) == std::string::npos)
        GTEST_SKIP() << "the uinput joystick was made but SDL did not list it (no /dev/input event node "
                        "readable here?): the end-to-end run is skipped";
    EXPECT_NE(log.find(std::string("New Controller <") + kStickName + "> from Joystick"), std::string::npos);
    EXPECT_NE(log.find(std::string("<") + kStickName + "> takes over"), std::string::npos);
    EXPECT_TRUE(PLAT_IsFile((home.Output() + "/CC_KorvaneEES.txt").c_str()));
    EXPECT_TRUE(PLAT_IsFile((home.Output() + "/CM_KorvaneEESti.txt").c_str()));
    EXPECT_TRUE(PLAT_IsFile((home.Output() + "/CM_FSiS.txt").c_str()));
    // The last frame's reading: the stick's X at the top of the raw range, roll at +1.
    EXPECT_NE(log.find("Ch1(65535)"), std::string::npos);
    EXPECT_NE(log.find(std::string(" Ail +EN <") + kStickName + ": X> REV[ ] NULL  Ctrl<" + kStickName +
                       "> Ch(0) Live(1) Pos(1.00)"),
              std::string::npos)
        << log;
    // The next start flies with the same map.
    EXPECT_NE(CE2eHome::ReadAll(home.Output() + "/Config2.txt").find(kStickName), std::string::npos);
}

// With no transmitter plugged in, the default transmitter map stays chosen, its sticks read
// their fail-safe values and the keys fly in its place from the throttle at its bottom: a tap of
// the throttle key moves it one small step, which starts no engine, so the trainer stands.
TEST(ControllerE2e, WithoutItsTransmitterTheDefaultMapHoldsTheTrainerAtIdle)
{
    CE2eHome home;
    home.DebugLog();
    CE2eProgram run(home, {}, {{"KORVANE_FRAME_RATE", "30"}});
    ASSERT_TRUE(run.WaitForWindow());
    ASSERT_TRUE(run.WaitForFrame(10));   // the site and the model are loaded before the first
    run.SendKey("q");
    ASSERT_TRUE(run.WaitFrames(150));    // five seconds of flight
    ASSERT_TRUE(run.SendKey("alt+F4"));
    ASSERT_EQ(run.WaitExit(), 0) << run.Stderr();

    const std::string log = home.LogText();
    EXPECT_NE(log.find("Active map <FS-i6S>"), std::string::npos);
    EXPECT_NE(log.find(" Tth +EN <FS-i6S: Ch3> REV[ ] NULL  Ctrl<FS-i6S> Ch(-1) Live(0) Pos(-1.00)"),
              std::string::npos);
    // "Model <name> at (x, y, z) h m above ground, v m/s", every two seconds of flight.
    const std::regex line("Model (\\S+) at \\(([-0-9.]+), ([-0-9.]+), [-0-9.]+\\) [-0-9.]+ m above ground, ([-0-9.]+) m/s");
    std::vector<float> xs, ys, speeds;
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
    {
        xs.push_back(std::stof((*it)[2]));
        ys.push_back(std::stof((*it)[3]));
        speeds.push_back(std::stof((*it)[4]));
    }
    ASSERT_GE(xs.size(), 2u) << "the program logged no model position every two seconds: no fly screen";
    for (float v : speeds)
        EXPECT_LT(v, 1.0f);
    EXPECT_LT(std::hypot(xs.back() - xs.front(), ys.back() - ys.front()), 1.0f) << "the trainer rolled away";
}
}  // namespace
