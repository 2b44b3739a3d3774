// language_fuzz.cpp - libFuzzer target for language files and gettext .po files. The first
// byte picks the reader: even, a language table ("LANG_<CODE>.txt") read as the program reads
// it, after which every text the program formats is formatted with arguments of the kinds the
// program passes (the format table's conversions), so a format check that let a hostile text
// through shows as an AddressSanitizer report; odd, a .po file read by the translation tools and
// written back as .po text.
//
// The .po reader takes a file: the input goes to a file of this process's own folder.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/PoTools.h"
#include "core/Str.h"
#include "core/Translator.h"
#include "platform/Plat_FS.h"

#include "FuzzFolder.h"

namespace
{
const std::string& WorkFolder() { return FuzzWorkFolder("korvane_language_fuzz_"); }

// Formats a text with arguments of the kinds and in the order the program passes for its key
// (texts, whole numbers, decimals). A list of conversions not handled here stops the run: passing
// the wrong kinds would be this harness's own undefined behaviour, not the program's.
void FormatAsTheProgramDoes(const char* format, const TTranslatedFormat& entry)
{
    char out[512];
    const std::string c = entry.conversions;
    if (c.find_first_not_of("%s") == std::string::npos && c.size() <= 16)
        snprintf(out, sizeof out, format, "alpha", "beta", "gamma", "delta", "eps", "zeta", "eta", "theta");
    else if (c == "%d")
        snprintf(out, sizeof out, format, 7);
    else if (c == "%d%d")
        snprintf(out, sizeof out, format, 7, 8);
    else if (c == "%f")
        snprintf(out, sizeof out, format, 1.5);
    else if (c == "%f%s")
        snprintf(out, sizeof out, format, 1.5, "alpha");
    else if (c == "%s%d")
        snprintf(out, sizeof out, format, "alpha", 7);
    else if (c == "%s%d%d")
        snprintf(out, sizeof out, format, "alpha", 7, 8);
    else if (c == "%s%f")
        snprintf(out, sizeof out, format, "alpha", 1.5);
    else
    {
        fprintf(stderr, "language_fuzz: no arguments for %s (%s): add its conversions here\n", entry.key, entry.conversions);
        abort();
    }
}

void FuzzLanguageTable(const std::string& text, int language)
{
    CTranslator table;
    g_pTranslator = &table;
    table.LoadFromText(language, text.c_str());
    for (int i = 0; i < table.GetCount(); ++i)
        table.GetText(table.GetEntry(i).key, true);
    int count = 0;
    const TTranslatedFormat* formats = TranslatedFormatTable(&count);
    for (int i = 0; i < count; ++i)
        FormatAsTheProgramDoes(TranslatedFormat(formats[i].key), formats[i]);
    g_pTranslator = nullptr;
}

void FuzzPo(const std::string& text)
{
    const std::string path = WorkFolder() + "/input.po";
    if (!PLAT_SaveFileSafely(path.c_str(), text.data(), text.size()))
        return;
    CTranslatorPo table;
    if (!table.ReadPo("input.po", WorkFolder().c_str()))
        return;
    CStr po;
    table.BuildPoText(0, "xx", &po);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1)
        FuzzPo(text);
    else
        FuzzLanguageTable(text, (data[0] >> 1) % 2 == 0 ? CTranslator::LANGUAGE_EN : 4);
    return 0;
}
