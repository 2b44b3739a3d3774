#include "MP_Names.h"

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

const TMeshpackMode g_meshpackModes[6] = {
    {"IMAGE", 0, "IMAGE"}, {"ARB", 2, "ARB  "}, {"DXT1", 3, "DXT1 "},
    {"DXT3", 4, "DXT3 "},  {"DXT5", 5, "DXT5 "}, {"USER", 1, "USER "},
};

const TMeshpackMode* MeshpackFindMode(const char* word)
{
    for (const TMeshpackMode& m : g_meshpackModes)
        if (std::strcmp(word, m.word) == 0)
            return &m;
    return nullptr;
}

const char* MeshpackModeName(int mode)
{
    for (const TMeshpackMode& m : g_meshpackModes)
        if (m.mode == mode)
            return m.lineName;
    return "Format?";
}

const char* MeshpackPixelFormatName(unsigned int pixelFormat)
{
    static const char* const names[] = {
        "GL_COLOR_INDEX", "GL_STENCIL_INDEX", "GL_DEPTH_COMPONENT", "GL_RED",
        "GL_GREEN",       "GL_BLUE",          "GL_ALPHA",           "GL_RGB",
        "GL_RGBA",        "GL_LUMINANCE",     "GL_LUMINANCE_ALPHA",
    };
    const unsigned int first = 0x1900;   // GL_COLOR_INDEX; the eleven formats are consecutive
    if (pixelFormat >= first && pixelFormat < first + sizeof(names) / sizeof(names[0]))
        return names[pixelFormat - first];
    return "Pixel Format Unknown";
}

std::string MeshpackBaseName(const std::string& path)
{
    for (size_t i = path.size() >= 2 ? path.size() - 1 : 0; i-- > 0;)
        if (path[i] == '\\' || path[i] == '/')
            return path.substr(i + 1);
    return path;
}

std::string MeshpackOutputPath(const std::string& input, const std::string& format)
{
    const size_t slash = input.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = input.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        return input + "." + format;
    return input.substr(0, dot + 1) + format;
}

std::string MeshpackTextureLine(int width, int height, int targetWidth, int targetHeight, int bitsPerPixel,
                                unsigned int pixelFormat, int mode, const bool wrapChanged[3],
                                const std::string& imageFileName)
{
    char head[160];
    std::snprintf(head, sizeof head, "%dx%d -> %dx%d  %dbps %s %s CL(%s%s%s) ", width, height, targetWidth,
                  targetHeight, bitsPerPixel, MeshpackPixelFormatName(pixelFormat), MeshpackModeName(mode),
                  wrapChanged[0] ? "S" : " ", wrapChanged[1] ? "T" : " ", wrapChanged[2] ? "R" : " ");
    return head + MeshpackBaseName(imageFileName);
}

namespace
{
// The text after the path's last '.', in lower case; empty when there is none.
std::string LowerExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return std::string();
    std::string ext = path.substr(dot + 1);
    for (char& ch : ext)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return ext;
}
}   // namespace

bool MeshpackTextScene(const std::string& path)
{
    const std::string ext = LowerExtension(path);
    return ext == "osg" || ext == "osgt";
}

bool MeshpackBracesClose(const std::string& text)
{
    long depth = 0;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char ch = text[i];
        // A text scene holds no control character but tabs and line ends: the library's reader
        // never ends on a NUL inside a list of numbers.
        const unsigned char byte = (unsigned char)ch;
        if ((byte < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') || byte == 0x7F)
            return false;
        if (quoted)
        {
            if (ch == '\\')
                ++i;   // an escaped character inside a quoted text
            else if (ch == '"')
                quoted = false;
        }
        else if (ch == '"')
            quoted = true;
        else if (ch == '{')
            ++depth;
        else if (ch == '}' && --depth < 0)
            return false;
    }
    return depth == 0 && !quoted;
}

namespace
{
// The next word of a text scene from `pos` on: a quoted text whole, a brace on its own, or a run
// of characters up to a blank or a brace. Empty at the end.
std::string NextSceneWord(const std::string& text, size_t& pos)
{
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    const size_t start = pos;
    if (pos >= text.size())
        return std::string();
    if (text[pos] == '{' || text[pos] == '}')
        return text.substr(pos++, 1);
    if (text[pos] == '"')
    {
        for (++pos; pos < text.size() && text[pos] != '"'; ++pos)
            if (text[pos] == '\\')
                ++pos;
        pos = std::min(pos + 1, text.size());
        return text.substr(start, pos - start);
    }
    while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos])) && text[pos] != '{' &&
           text[pos] != '}')
        ++pos;
    return text.substr(start, pos - start);
}

// Reads on to the next brace: true when it opens a block, false when a closing one or the end of
// the text comes first.
bool ToOpeningBrace(const std::string& text, size_t& pos)
{
    std::string word;
    do
        word = NextSceneWord(text, pos);
    while (!word.empty() && word != "{" && word != "}");
    return word == "{";
}

// A whole number as the library reads one: decimal digits, or hexadecimal after "0x".
bool WholeNumberWord(const std::string& word)
{
    size_t i = 0;
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    if (hex)
        i = 2;
    if (i >= word.size())
        return false;
    for (; i < word.size(); ++i)
        if (!(hex ? std::isxdigit(static_cast<unsigned char>(word[i])) : std::isdigit(static_cast<unsigned char>(word[i]))))
            return false;
    return true;
}
}   // namespace

bool MeshpackIndexListsNumeric(const std::string& text, std::string* bad)
{
    size_t pos = 0;
    for (std::string word = NextSceneWord(text, pos); !word.empty(); word = NextSceneWord(text, pos))
    {
        // The reader takes a word that begins with one of these names for it.
        bool list = false;
        for (const char* name : {"DrawElementsUByte", "DrawElementsUShort", "DrawElementsUInt", "DrawArrayLengths"})
            list = list || word.compare(0, std::strlen(name), name) == 0;
        if (!list)
            continue;
        // The mode and counts up to the list's opening brace; a closing one first means no list.
        if (!ToOpeningBrace(text, pos))
            continue;
        for (word = NextSceneWord(text, pos); !word.empty() && word != "}"; word = NextSceneWord(text, pos))
            if (!WholeNumberWord(word))
            {
                if (bad)
                    *bad = word;
                return false;
            }
    }
    return true;
}

bool MeshpackNoObjectInsideItself(const std::string& text, std::string* id)
{
    // The names of the objects whose braces are open, each with the depth its name was given at.
    std::vector<std::pair<std::string, long>> open;
    long depth = 0;
    size_t pos = 0;
    for (std::string word = NextSceneWord(text, pos); !word.empty(); word = NextSceneWord(text, pos))
    {
        if (word == "{")
            ++depth;
        else if (word == "}")
        {
            --depth;
            while (!open.empty() && open.back().second > depth)
                open.pop_back();
        }
        else if (word == "UniqueID" || word == "Use")
        {
            const std::string name = NextSceneWord(text, pos);
            for (const auto& o : open)
                if (o.first == name)
                {
                    if (id)
                        *id = name;
                    return false;
                }
            if (word == "UniqueID")
                open.emplace_back(name, depth);
        }
    }
    return true;
}

bool MeshpackCountsFit(const std::string& text, std::string* bad)
{
    // An entry takes a digit and a blank at least.
    const unsigned long long most = text.size() / 2;
    size_t pos = 0;
    for (std::string word = NextSceneWord(text, pos); !word.empty(); word = NextSceneWord(text, pos))
    {
        // The older text form names the list ("DrawElementsUInt GL_TRIANGLES 36 {", "Vec3Array 8 {"),
        // the newer one gives its values as "vector 36 {".
        bool list = word == "vector" || (word.size() >= 5 && word.compare(word.size() - 5, 5, "Array") == 0);
        for (const char* name : {"DrawElements", "DrawArrayLengths"})
            list = list || word.compare(0, std::strlen(name), name) == 0;
        if (!list)
            continue;
        // The words up to the list's opening brace: the mode, the count, perhaps a first index.
        for (word = NextSceneWord(text, pos); !word.empty() && word != "{" && word != "}"; word = NextSceneWord(text, pos))
            if (WholeNumberWord(word) && (word.size() > 19 || std::strtoull(word.c_str(), nullptr, 0) > most))
            {
                if (bad)
                    *bad = word;
                return false;
            }
    }
    return true;
}

bool MeshpackObjScene(const std::string& path) { return LowerExtension(path) == "obj"; }

namespace
{
// The .obj text's lines as the library's reader makes them: a carriage return ends one too.
std::vector<std::string> ObjLines(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (char c : text)
    {
        if (c == '\n' || c == '\r')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

// 0 for "v", 1 for "vt", 2 for "vn" when the line gives the entry with as many numbers as the
// reader wants (three for points and normals, two for texture coordinates); -1 otherwise. An
// entry the reader passes over is not counted, so a reference to it is refused.
int ObjEntryKind(const std::string& line)
{
    std::istringstream words(line);
    std::string w;
    if (!(words >> w))
        return -1;
    const int kind = w == "v" ? 0 : w == "vt" ? 1 : w == "vn" ? 2 : -1;
    int numbers = 0;
    for (std::string n; kind >= 0 && words >> n;)
    {
        char* end = nullptr;
        std::strtod(n.c_str(), &end);
        if (*end != 0)
            break;
        numbers++;
    }
    return numbers >= (kind == 1 ? 2 : 3) ? kind : -1;
}
}   // namespace

bool MeshpackObjIndicesFit(const std::string& text, std::string* bad)
{
    const std::vector<std::string> lines = ObjLines(text);
    // The totals first: a positive reference may name an entry given further down.
    long long total[3] = {0, 0, 0};   // v, vt, vn
    for (const std::string& line : lines)
        if (ObjEntryKind(line) >= 0)
            total[ObjEntryKind(line)]++;
    long long sofar[3] = {0, 0, 0};
    for (const std::string& line : lines)
    {
        const int kind = ObjEntryKind(line);
        if (kind >= 0)
        {
            sofar[kind]++;
            continue;
        }
        std::istringstream words(line);
        std::string w;
        if (!(words >> w) || (w != "f" && w != "l" && w != "p"))
            continue;
        // "v", "v/t", "v//n" or "v/t/n".
        for (std::string ref; words >> ref;)
        {
            size_t start = 0;
            for (int k = 0; k < 3 && start <= ref.size(); ++k)
            {
                const size_t slash = std::min(ref.find('/', start), ref.size());
                const std::string part = ref.substr(start, slash - start);
                start = slash + 1;
                if (part.empty() && k > 0)
                    continue;
                char* end = nullptr;
                const long long i = std::strtoll(part.c_str(), &end, 10);
                const bool fits = !part.empty() && *end == 0 && i != 0 && (i > 0 ? i <= total[k] : -i <= sofar[k]);
                if (!fits)
                {
                    if (bad)
                        *bad = ref;
                    return false;
                }
            }
        }
    }
    return true;
}

namespace
{
// Past the block whose opening brace was just read.
void SkipBlock(const std::string& text, size_t& pos)
{
    long depth = 1;
    for (std::string word = NextSceneWord(text, pos); !word.empty() && depth > 0; word = depth > 0 ? NextSceneWord(text, pos) : "")
        depth += word == "{" ? 1 : word == "}" ? -1 : 0;
}
}   // namespace

bool MeshpackPrimitiveKindsKnown(const std::string& text, std::string* bad)
{
    size_t pos = 0;
    for (std::string word = NextSceneWord(text, pos); !word.empty(); word = NextSceneWord(text, pos))
    {
        if (word != "PrimitiveSetList")
            continue;
        // The count, then the list's brace.
        if (!ToOpeningBrace(text, pos))
            continue;
        for (word = NextSceneWord(text, pos); !word.empty() && word != "}"; word = NextSceneWord(text, pos))
        {
            const bool known = word == "DrawArrays" || word == "DrawArrayLengths" || word == "DrawElementsUByte" ||
                               word == "DrawElementsUShort" || word == "DrawElementsUInt";
            if (!known && word.compare(0, 5, "osg::") != 0)
            {
                if (bad)
                    *bad = word;
                return false;
            }
            // DrawArrays is three words (mode, first, count); the others end with a block.
            if (word == "DrawArrays")
            {
                for (int i = 0; i < 3; ++i)
                    NextSceneWord(text, pos);
                continue;
            }
            if (ToOpeningBrace(text, pos))
                SkipBlock(text, pos);
        }
    }
    return true;
}
