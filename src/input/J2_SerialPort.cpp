// J2_SerialPort.cpp - see J2_SerialPort.h.
#include "input/J2_SerialPort.h"

#include <algorithm>

#include "platform/Plat_Serial.h"

namespace
{
// While the threshold holds, a read waits 1 ms per requested byte plus 1 ms for its first byte
// and 1 ms after each byte for more. The first wait is capped: the frame thread reads, and a
// line that opens but stays silent must not cost a second per frame.
const int FIRST_BYTE_WAIT_CAP_MS = 20;
const int NEXT_BYTE_WAIT_MS = 1;
}  // namespace

bool CSerialPort::Open(const char* device, int baud, int blockingThreshold, std::string* reason)
{
    Close();
    EPlatSerialError error = PLAT_SERIAL_OK;
    const int handle = PLAT_SerialOpen(device, baud, &error);
    if (handle < 0)
    {
        if (reason)
            *reason = error == PLAT_SERIAL_NOT_A_TERMINAL ? "not a terminal"
                      : error == PLAT_SERIAL_BAD_SETTINGS ? "line settings refused"
                                                          : "cannot open";
        return false;
    }
    m_bOpen = true;
    m_Handle = handle;
    m_Device = device;
    m_BytesReceived = 0;
    m_BlockingThreshold = blockingThreshold;
    m_bLost = false;
    return true;
}

int CSerialPort::Read(void* buffer, int max)
{
    if (!m_bOpen || m_bLost)
        return 0;
    const bool wait = m_BlockingThreshold != 0 && m_BytesReceived <= (uint32_t)m_BlockingThreshold;
    const int first = wait ? std::min(max + 1, FIRST_BYTE_WAIT_CAP_MS) : 0;
    const int n = PLAT_SerialRead(m_Handle, buffer, max, first, wait ? NEXT_BYTE_WAIT_MS : 0);
    if (n < 0)
    {
        m_bLost = true;
        return 0;
    }
    m_BytesReceived += (uint32_t)n;
    if (m_BlockingThreshold != 0 && m_BytesReceived > (uint32_t)m_BlockingThreshold)
        m_BlockingThreshold = 0;
    return n;
}

int CSerialPort::Write(const void* buffer, int length)
{
    if (!m_bOpen || m_bLost)
        return 0;
    const int n = PLAT_SerialWrite(m_Handle, buffer, length);
    if (n < 0)
    {
        m_bLost = true;
        return 0;
    }
    return n;
}

void CSerialPort::Close()
{
    if (m_bOpen)
        PLAT_SerialClose(m_Handle);
    m_bOpen = false;
    m_Handle = -1;
    m_BytesReceived = 0;
    m_bLost = false;
}
