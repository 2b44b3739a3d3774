// headtracker_fuzz.cpp - libFuzzer target for the head tracker's byte framing and packet
// decoder: arbitrary bytes, fed in chunks whose sizes the input chooses, are framed into
// packets and images, each packet decoded (with both calibrations running), and the ring
// drained. Nothing may read or write outside the ring, the image or the collection buffer,
// and the decoded yaw must stay a finite angle within a half turn.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "input/J2_HeadTracker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CHeadTracker tracker;
    CHeadTrackerLink& link = *tracker.GetLink();
    tracker.StartCalibration(size % 2 ? HT_CAL_GYRO_DRIFT : HT_CAL_MAG_RANGE);
    size_t at = 0;
    while (at < size)
    {
        // The first byte of each chunk gives the chunk's length (1..64), as reads split a stream.
        const size_t chunk = 1 + data[at] % 64;
        const size_t n = chunk < size - at ? chunk : size - at;
        link.ParseBytes(data + at, (int)n);
        at += n;
        int taken = 0;
        while (const uint8_t* packet = link.GetNextPacket())
        {
            tracker.DecodePacket(packet);
            if (!std::isfinite(tracker.m_Yaw_deg) || tracker.m_Yaw_deg < -180.0f || tracker.m_Yaw_deg >= 180.0f)
                std::abort();
            if (++taken > HT_RING_SLOTS)
                std::abort();   // more packets than the ring holds: a packet came out twice
        }
    }
    return 0;
}
