// J2_SerialPort.h - one serial line of the input layer, over the platform's termios layer.
//
// Right after opening, until more than `blockingThreshold` bytes have come, a read waits a
// little for data (so the first answer of a device that was just opened is not missed); after
// that every read returns at once with what has arrived. A line that goes away (a USB adapter
// pulled out) reads as empty and reports IsLost; the owner closes it.
#pragma once
#include <cstdint>
#include <string>

class CSerialPort
{
public:
    CSerialPort() = default;
    ~CSerialPort() { Close(); }
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // False when the device cannot be opened as a terminal with these settings; `reason` then
    // holds a short text for the log.
    bool Open(const char* device, int baud, int blockingThreshold, std::string* reason = nullptr);
    // Bytes read, 0 when closed, lost or nothing has come.
    int Read(void* buffer, int max);
    // Bytes written, 0 when closed.
    int Write(const void* buffer, int length);
    void Close();

    bool IsOpen() const { return m_bOpen; }
    bool IsLost() const { return m_bLost; }
    int GetHandle() const { return m_Handle; }
    uint32_t GetBytesReceived() const { return m_BytesReceived; }

private:
    bool m_bOpen = false;
    int m_Handle = -1;               // the platform's handle, -1 when closed
    std::string m_Device;
    uint32_t m_BytesReceived = 0;    // since opening
    int m_BlockingThreshold = 0;     // reads wait while non-zero and not exceeded
    bool m_bLost = false;
};
