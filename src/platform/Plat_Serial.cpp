// Plat_Serial.cpp - serial lines over termios and poll (see Plat_Serial.h).
#include "platform/Plat_Serial.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace
{
struct TBaud
{
    int baud;
    speed_t code;
};
const TBaud s_Bauds[] = {{1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},
                         {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
                         {230400, B230400}, {460800, B460800}, {921600, B921600}};

bool BaudCode(int baud, speed_t* code)
{
    for (const TBaud& b : s_Bauds)
        if (b.baud == baud)
        {
            *code = b.code;
            return true;
        }
    return false;
}

// poll for reading; true when bytes (or a hang-up) wait.
bool WaitReadable(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    for (;;)
    {
        const int r = poll(&p, 1, ms);
        if (r < 0 && errno == EINTR)
            continue;
        return r > 0;
    }
}
}  // namespace

int PLAT_SerialOpen(const char* path, int baud, EPlatSerialError* error)
{
    EPlatSerialError dummy;
    EPlatSerialError& err = error ? *error : dummy;
    err = PLAT_SERIAL_OK;
    speed_t code;
    if (!path || !*path || !BaudCode(baud, &code))
    {
        err = PLAT_SERIAL_BAD_SETTINGS;
        return -1;
    }
    // Non-blocking: reads wait in poll only, for as long as the caller allows.
    const int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        err = PLAT_SERIAL_CANNOT_OPEN;
        return -1;
    }
    if (!isatty(fd))
    {
        close(fd);
        err = PLAT_SERIAL_NOT_A_TERMINAL;
        return -1;
    }
    // Exclusive use: a second open of the line by anyone but root fails while we hold it.
    if (ioctl(fd, TIOCEXCL) != 0)
    {
        close(fd);
        err = PLAT_SERIAL_CANNOT_OPEN;
        return -1;
    }
    termios t;
    if (tcgetattr(fd, &t) != 0)
    {
        close(fd);
        err = PLAT_SERIAL_NOT_A_TERMINAL;
        return -1;
    }
    cfmakeraw(&t);
    t.c_cflag &= ~(tcflag_t)(CSIZE | PARENB | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_iflag &= ~(tcflag_t)(IXON | IXOFF | IXANY | INPCK);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (cfsetispeed(&t, code) != 0 || cfsetospeed(&t, code) != 0 || tcsetattr(fd, TCSANOW, &t) != 0)
    {
        close(fd);
        err = PLAT_SERIAL_BAD_SETTINGS;
        return -1;
    }
    // RTS on, DTR off where the device has modem lines; a line without them refuses, harmlessly.
    int rts = TIOCM_RTS, dtr = TIOCM_DTR;
    (void)ioctl(fd, TIOCMBIS, &rts);
    (void)ioctl(fd, TIOCMBIC, &dtr);
    return fd;
}

int PLAT_SerialRead(int handle, void* buffer, int max, int firstWaitMs, int gapWaitMs)
{
    if (handle < 0 || !buffer || max <= 0)
        return 0;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    int got = 0;
    int wait = firstWaitMs;
    while (got < max)
    {
        if (!WaitReadable(handle, wait))
            break;
        const ssize_t n = read(handle, out + got, (size_t)(max - got));
        if (n > 0)
        {
            got += (int)n;
            wait = gapWaitMs;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            break;
        // 0 after poll said readable, or EIO: the other end has gone (a pseudo-terminal's
        // master closed, a USB adapter pulled out).
        return got > 0 ? got : -1;
    }
    return got;
}

int PLAT_SerialWrite(int handle, const void* buffer, int length)
{
    if (handle < 0 || !buffer || length <= 0)
        return 0;
    const unsigned char* in = static_cast<const unsigned char*>(buffer);
    int done = 0;
    while (done < length)
    {
        const ssize_t n = write(handle, in + done, (size_t)(length - done));
        if (n > 0)
        {
            done += (int)n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
        {
            pollfd p{handle, POLLOUT, 0};
            if (poll(&p, 1, 100) > 0)
                continue;
            break;
        }
        return done > 0 ? done : -1;
    }
    return done;
}

void PLAT_SerialClose(int handle)
{
    if (handle >= 0)
    {
        (void)ioctl(handle, TIOCNXCL);
        close(handle);
    }
}
