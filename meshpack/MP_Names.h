// meshpack's small pure pieces: the FormatMode words, the names printed per texture and the
// output name rule. Kept apart from the OpenSceneGraph work so tests can check them directly.
#pragma once
#include <string>

// One row of the FormatMode table: the command-line word, the mode (also the library's
// osg::Texture::InternalFormatMode value) and the five-character name of the texture line.
struct TMeshpackMode
{
    const char* word;
    int mode;
    const char* lineName;
};

// The words in the order they are matched (case-sensitive); USER is the default mode.
extern const TMeshpackMode g_meshpackModes[6];
const int MESHPACK_MODE_USER = 1;

// The row of a word, or null for a word not in the table.
const TMeshpackMode* MeshpackFindMode(const char* word);
// The texture line's name of a mode; "Format?" for a value outside the table.
const char* MeshpackModeName(int mode);
// The OpenGL name of an image's pixel format; "Pixel Format Unknown" for any other value.
const char* MeshpackPixelFormatName(unsigned int pixelFormat);
// The file name without its folder: the text after the last '\' or '/' searched from the
// second-to-last character backwards, so a name ending in a separator keeps it.
std::string MeshpackBaseName(const std::string& path);
// The output path: the input path with the text after the last '.' of its file name (not of
// a folder name) replaced by `format` as given, or "." and `format` appended when the file
// name holds no '.'. The result may equal the input; the caller refuses that.
std::string MeshpackOutputPath(const std::string& input, const std::string& format);
// One texture line as the converter prints it, without the line feed.
std::string MeshpackTextureLine(int width, int height, int targetWidth, int targetHeight, int bitsPerPixel,
                                unsigned int pixelFormat, int mode, const bool wrapChanged[3],
                                const std::string& imageFileName);
// True for a path in the library's text forms (.osg, .osgt), whose text is checked before the
// reader has it: see the two checks below.
bool MeshpackTextScene(const std::string& path);
// True for a text scene whose braces close and that holds no control character but tabs and
// line ends: the readers return the part read so far from a file cut short, which would be
// converted as if whole, and one never ends on a NUL byte.
bool MeshpackBracesClose(const std::string& text);
// True when every list of indices or lengths in a text scene (the braces after a word beginning
// with DrawElementsUByte, DrawElementsUShort, DrawElementsUInt or DrawArrayLengths) holds only
// whole numbers: the library's reader never ends on any other word there. Otherwise false with
// the word in `bad`.
bool MeshpackIndexListsNumeric(const std::string& text, std::string* bad = nullptr);
// True when no object of a text scene names itself or an object it lies in ("UniqueID" given
// again or "Use" inside the object of that name): the library's reader crashes on such a loop.
// Otherwise false with the name in `id`.
bool MeshpackNoObjectInsideItself(const std::string& text, std::string* id = nullptr);
// True when no list of a text scene announces more entries than the text could hold (the number
// before the braces of a DrawElements or DrawArrayLengths list, of an array or of a "vector"): the reader sets
// aside room for the number given, and a damaged one asks for gigabytes. Otherwise false with the
// number in `bad`.
bool MeshpackCountsFit(const std::string& text, std::string* bad = nullptr);
// True for a path of the Wavefront form (.obj), whose faces are checked before the reader has it.
bool MeshpackObjScene(const std::string& path);
// True when every face, line and point of an .obj text uses vertices, texture coordinates and
// normals the file has (1 up to their number, or -1 down to minus the number given so far): the
// reader indexes its arrays with them unchecked. Otherwise false with the reference in `bad`.
bool MeshpackObjIndicesFit(const std::string& text, std::string* bad = nullptr);
// True when every entry of each "PrimitiveSetList" of a text scene names a kind of primitive set
// the reader knows (or is an object of the newer form, "osg::..."): the reader stores nothing for
// another name and then crashes on the list. Otherwise false with the name in `bad`.
bool MeshpackPrimitiveKindsKnown(const std::string& text, std::string* bad = nullptr);
