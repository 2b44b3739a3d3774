#include "MP_Names.h"

#include <cstdio>
#include <cctype>
#include <cstring>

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

bool MeshpackTextScene(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string ext = path.substr(dot + 1);
    for (char& ch : ext)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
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
