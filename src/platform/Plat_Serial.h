// Serial lines over termios: a device opened for exclusive use as a raw 8N1 line without
// flow control, read with poll so a caller can wait a bounded time for bytes and otherwise
// take at once what has arrived. Handles are plain integers, -1 for none.
#pragma once

// What went wrong when an open fails (for the caller's one log line).
enum EPlatSerialError
{
    PLAT_SERIAL_OK = 0,
    PLAT_SERIAL_CANNOT_OPEN,     // no such device, busy, or no permission
    PLAT_SERIAL_NOT_A_TERMINAL,  // opens, but is no terminal (a plain file, a pipe)
    PLAT_SERIAL_BAD_SETTINGS,    // the line settings were refused (an unsupported baud rate)
};

// Opens `path` with no controlling terminal, takes it for exclusive use and sets `baud`, 8 data
// bits, no parity, one stop bit, no hardware or software flow control, raw bytes both ways.
// Where the device has modem lines RTS is raised and DTR dropped (a pseudo-terminal has none;
// that is not an error). Returns the handle or -1 with `error` set.
int PLAT_SerialOpen(const char* path, int baud, EPlatSerialError* error);
// Reads up to `max` bytes. `firstWaitMs` bounds the wait for the first byte (0: none waits);
// once bytes come, each further wait for more lasts up to `gapWaitMs`. Returns the bytes read
// (0 when none), -1 when the line is gone (device unplugged, the other end closed).
int PLAT_SerialRead(int handle, void* buffer, int max, int firstWaitMs, int gapWaitMs);
// Writes all `length` bytes unless the line stays full for 100 ms; returns the bytes written,
// -1 when the line is gone.
int PLAT_SerialWrite(int handle, const void* buffer, int length);
void PLAT_SerialClose(int handle);
