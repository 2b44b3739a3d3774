// profile_fuzz.cpp - libFuzzer target for pilot profiles: arbitrary bytes are read as a profile
// image, written back and read again. The chunk walk may neither loop, crash nor read outside
// the image whatever its size fields say, and what it kept must survive a save unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "records/USR_Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact copy, so that a read past the end is caught.
    std::vector<uint8_t> image(data, data + size);
    TProfileData first;
    ReadProfileImage(image.data(), image.size(), first, nullptr);
    std::vector<uint8_t> written;
    WriteProfileImage(first, written);
    TProfileData second;
    if (ReadProfileImage(written.data(), written.size(), second, nullptr) != PROFILE_READ_OK &&
        first.header.version >= 3.8f)
        std::abort();
    std::vector<uint8_t> again;
    WriteProfileImage(second, again);
    if (first.header.version >= 3.8f && again != written)
        std::abort();
    return 0;
}
