// loader_bench.cpp - reading a model-like tagged file of about 1 MB through
// CLoader: the file is prepared (comments, continuations), every part block is
// opened in file order and every tag of it read, tables included, as a model
// load does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/Loader.h"
#include "core/Log.h"
#include "core/Str.h"
#include "core/TableData.h"

namespace
{
const char* const kKinds[] = {"WING", "ENGINE", "SERVO", "WHEEL"};
const int kKindCount = 4;

std::string MakeModelText(int blocksPerKind)
{
    std::string s;
    s.reserve(1 << 20);
    s += "// generated model for the loader benchmark\r\n.MODEL_INFO {\r\n\t.NAME \"Bench\"\r\n}\r\n";
    char line[256];
    for (int i = 0; i < blocksPerKind; ++i)
    {
        for (int k = 0; k < kKindCount; ++k)
        {
            snprintf(line, sizeof(line), ".%s  part_%d_%d\r\n{\r\n", kKinds[k], k, i);
            s += line;
            snprintf(line, sizeof(line),
                     "\t.POS %g %g %g\r\n\t.ROT 0 %d 90\r\n\t.MASS %g   // kg\r\n\t.LABEL \"Part %d of kind %d\"\r\n",
                     i * 0.01, -i * 0.02, 0.5, i % 360, 0.25 + i * 0.001, i, k);
            s += line;
            s += "\t.CHANNEL 3\r\n\t.REVERSED 0\r\n\t.AIRFOIL  NACA0012A\r\n\t.GAIN 1.25\r\n\t.TRIM -0.05\r\n";
            s += "\t.TABLE {\r\n\t\t-180 0 0.02\r\n\t\t-10 -0.8 0.03\r\n\t\t0 0 0.01\r\n\t\t10 0.8 0.03\r\n\t\t180 0 "
                 "0.02\r\n\t}\r\n";
            s += "\t.LIMITS {\r\n\t\t.MIN -30\r\n\t\t.MAX 30\r\n\t}\r\n}\r\n";
        }
    }
    return s;
}

int ReadPart(CLoader* pPart)
{
    float pos[3], rot[3], mass, gain, trim;
    int channel;
    bool reversed;
    CStr label, airfoil;
    CTableData table;
    int n = 0;
    n += pPart->GetVec3("POS", pos, nullptr);
    n += pPart->GetVec3("ROT", rot, nullptr);
    n += pPart->GetFloat("MASS", &mass, 0);
    n += pPart->GetQuotedTextStr("LABEL", &label, "");
    n += pPart->GetInt("CHANNEL", &channel, 0);
    n += pPart->GetBool("REVERSED", &reversed, false);
    n += pPart->GetTokenStr("AIRFOIL", &airfoil, "");
    n += pPart->GetFloat("GAIN", &gain, 0);
    n += pPart->GetFloat("TRIM", &trim, 0);
    n += pPart->GetTable("TABLE", &table);
    if (CLoader* pLimits = pPart->GetBlock("LIMITS"))
    {
        float lo, hi;
        n += pLimits->GetFloat("MIN", &lo, 0);
        n += pLimits->GetFloat("MAX", &hi, 0);
    }
    return n;
}

void BM_LoadModelFile(benchmark::State& state)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "korvane_loader_bench";
    std::filesystem::create_directories(dir);
    OpenLog((dir / "Log.txt").string().c_str());
    const std::string text = MakeModelText(static_cast<int>(state.range(0)));
    {
        std::ofstream out(dir / "bench.MDL", std::ios::binary);
        out << text;
    }
    int tags = 0;
    for (auto _ : state)
    {
        CLoader loader;
        if (!loader.Init("bench.MDL", dir.string().c_str()))
        {
            state.SkipWithError("cannot read the generated file");
            break;
        }
        tags = 0;
        char token[64];
        if (CLoader* pInfo = loader.GetBlock("MODEL_INFO"))
        {
            CStr name;
            tags += pInfo->GetQuotedTextStr("NAME", &name, "");
        }
        for (int k = 0; k < kKindCount; ++k)
        {
            while (CLoader* pPart = loader.GetBlock(kKinds[k], token, sizeof(token)))
                tags += ReadPart(pPart);
        }
        benchmark::DoNotOptimize(tags);
    }
    state.counters["file_bytes"] = static_cast<double>(text.size());
    state.counters["tags_read"] = tags;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    CloseLog();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
}  // namespace

// 800 blocks of each of four kinds: about 1 MB.
BENCHMARK(BM_LoadModelFile)->Arg(800)->Unit(benchmark::kMillisecond);
