// make_dummy_texture - writes Data/DummyTexture.tga, the picture drawn wherever a texture file
// is missing: a 64 x 64 checkerboard of magenta and dark grey in 8-pixel cells, loud enough
// that a missing file is seen at once, with a white frame so that its extent shows when
// stretched. Uncompressed 24-bit TGA in the layout of the program's own writer (bottom row
// first, B G R). Not part of the build; its output is committed:
//   g++ -std=c++17 -O2 -Wall -Wextra tools/make_dummy_texture/make_dummy_texture.cpp -o /tmp/mkdummy
//   /tmp/mkdummy Data/DummyTexture.tga
#include <cstdint>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_dummy_texture <output.tga>\n");
        return 2;
    }
    const int size = 64, cell = 8;
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 24, 0, 0, 0, 0, size, 0, size, 0, 24, 0};
    std::vector<uint8_t> pixels;
    for (int row = 0; row < size; row++)   // stored bottom row first
    {
        const int y = size - 1 - row;
        for (int x = 0; x < size; x++)
        {
            uint8_t r = 48, g = 48, b = 48;
            if (((x / cell) + (y / cell)) % 2 == 0)
                r = 255, g = 0, b = 255;
            if (x == 0 || y == 0 || x == size - 1 || y == size - 1)
                r = g = b = 255;
            pixels.push_back(b);
            pixels.push_back(g);
            pixels.push_back(r);
        }
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f)
        return 1;
    const bool ok = std::fwrite(header, 1, 18, f) == 18 &&
                    std::fwrite(pixels.data(), 1, pixels.size(), f) == pixels.size();
    return (std::fclose(f) == 0 && ok) ? 0 : 1;
}
