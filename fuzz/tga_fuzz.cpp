// tga_fuzz.cpp - libFuzzer target for the program's TGA reader: arbitrary bytes are checked as
// a TGA file's header against their length and decoded, with and without the smaller sizes.
// Neither may read outside the bytes, write outside the picture, or size anything from a header
// the bytes cannot back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/GR_Tga.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 18)
    {
        std::string why;
        GR_TgaSizeAcceptable(data, size, &why);
    }
    for (bool mipmaps : {false, true})
    {
        osg::ref_ptr<osg::Image> image = GR_DecodeTga(data, size, "fuzz", mipmaps);
        if (image.valid())
        {
            // The picture is as large as its header says, and every byte of it was written.
            volatile unsigned sum = 0;
            const size_t bytes = (size_t)image->s() * image->t() * (image->getPixelSizeInBits() / 8);
            for (size_t i = 0; i < bytes; ++i)
                sum += image->data()[i];
        }
    }
    return 0;
}
