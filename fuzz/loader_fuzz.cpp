// loader_fuzz.cpp - libFuzzer target for the tagged text reader: arbitrary bytes
// are prepared as a file text and then read with every kind of getter, block
// readers included, the way the program's readers walk a model file. The reader
// must neither crash nor read or write out of bounds, whatever the bytes.
//
// Include lines are not expanded here (no path is given): the fuzzer must not be
// able to make the target read files of the machine it runs on.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/Loader.h"
#include "core/Str.h"
#include "core/TableData.h"

namespace
{
// Tags taken from the input itself, so that the getters find something.
int CollectTags(const std::string& text, char tags[][16], int capacity)
{
    int n = 0;
    for (size_t p = text.find('.'); p != std::string::npos && n < capacity; p = text.find('.', p + 1))
    {
        size_t q = p + 1;
        int k = 0;
        while (q < text.size() && k < 15 && text[q] > ' ')
            tags[n][k++] = text[q++];
        tags[n][k] = 0;
        if (k > 0)
            ++n;
    }
    return n;
}

void ReadLevel(CLoader* pLoader, char tags[][16], int tagCount, int depth)
{
    for (int i = 0; i < tagCount; ++i)
    {
        const char* tag = tags[i];
        switch ((i + depth) % 9)
        {
        case 0:
        {
            int v;
            pLoader->GetInt(tag, &v, 0);
            break;
        }
        case 1:
        {
            float v4[4];
            pLoader->GetVec4(tag, v4, nullptr);
            break;
        }
        case 2:
        {
            char buffer[8];
            pLoader->GetQuotedText(tag, buffer, sizeof(buffer), "d");
            break;
        }
        case 3:
        {
            CStr s;
            pLoader->GetTokenStr(tag, &s, "d");
            break;
        }
        case 4:
        {
            CTableData table;
            pLoader->GetTable(tag, &table);
            break;
        }
        case 5:
        {
            float a[3];
            int count;
            LoaderGetFloatArray(pLoader, tag, &count, a, 3);
            break;
        }
        case 6:
        {
            int pair[2];
            pLoader->GetIntPair(tag, pair, nullptr);
            break;
        }
        default:
        {
            if (depth >= 4)
                break;
            char token[6];
            CLoader* pBlock = (i & 1) ? pLoader->GetBlock(tag, token, sizeof(token)) : pLoader->GetBlock(tag);
            if (pBlock)
                ReadLevel(pBlock, tags, tagCount, depth + 1);
            break;
        }
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    char tags[24][16];
    const int tagCount = CollectTags(text, tags, 24);
    CLoader loader;
    if (!loader.InitFromText(text.c_str(), nullptr))
        return 0;
    ReadLevel(&loader, tags, tagCount, 0);
    return 0;
}
