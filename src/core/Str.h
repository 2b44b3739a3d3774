// Str.h - the program's own growable 8-bit string (CStr) and the free text
// functions that work on plain zero-terminated texts.
//
// Texts are bytes in the program's font character set (ASCII plus the codes
// 127..254 for accented Latin and Cyrillic letters); UTF-8 is converted at the
// boundaries with Utf8ToFontCharset / FontCharsetToUtf8. Nothing here knows
// about locales: case-insensitive comparisons are plain ASCII ones.
//
// A CStr owns its buffer, which is never null and always zero-terminated.
// Copies duplicate the text; no two strings share a buffer.
#pragma once

#include <cstdarg>
#include <cstdint>

#if defined(__GNUC__)
#define KORVANE_PRINTF(fmtIndex, argIndex) __attribute__((format(printf, fmtIndex, argIndex)))
#else
#define KORVANE_PRINTF(fmtIndex, argIndex)
#endif

class CStr
{
public:
    enum
    {
        DEFAULT_CAPACITY = 120,
        FORMAT_BUFFER = 2000,  // AppendFormat formats through a buffer of this size
        FORMAT_GROW = 256,     // Format grows the buffer by this much per retry
    };
    enum
    {
        TRIM_LEADING = 1,
        TRIM_TRAILING = 2,
        TRIM_BOTH = 3,
    };

    CStr();
    explicit CStr(int capacity);
    CStr(int capacity, int growStep);
    CStr(const char* text);
    CStr(const CStr& other);
    CStr& operator=(const CStr& other);
    CStr& operator=(const char* text);
    ~CStr();

    // Access. The text pointer is never null.
    const char* Get() const { return m_pText; }
    const char* c_str() const { return m_pText; }
    operator const char*() const { return m_pText; }
    // Writable buffer of GetCapacity() bytes; call RecalcLength after writing into it.
    char* GetBuffer() { return m_pText; }
    int GetLength() const { return m_Length; }
    int GetCapacity() const { return m_Capacity; }
    int GetGrowStep() const { return m_GrowStep; }
    void SetGrowStep(int growStep) { m_GrowStep = growStep < 0 ? 0 : growStep; }
    bool IsEmpty() const { return m_Length == 0; }
    // Makes sure the buffer holds at least capacity bytes (text kept).
    void Reserve(int capacity);
    // Sets the length from the terminator after the buffer was written directly.
    int RecalcLength();
    // Byte-wise comparison (strcmp order); CompareNoCase compares ASCII case-insensitively.
    int Compare(const char* text) const;
    int CompareNoCase(const char* text) const;
    // Index of the n-th occurrence (n from 1) of c, or -1.
    int FindNthChar(char c, int n) const;
    // Exchanges texts, lengths, capacities and growth steps with another string.
    void Swap(CStr& other);

    const char* Empty();
    void AppendN(const char* bytes, int n);
    void Append(const char* text);
    void AppendStr(const CStr& other);
    char AppendChar(char c);
    void AppendFormat(const char* format, ...) KORVANE_PRINTF(2, 3);
    void AppendFormatV(const char* format, va_list args);
    int Format(const char* format, ...) KORVANE_PRINTF(2, 3);
    int FormatV(const char* format, va_list args);
    CStr& Assign(const char* text);
    CStr& AssignStr(const CStr& other);
    int AssignN(const char* bytes, int n);
    void SetSubString(const char* source, int from, int to);
    bool KeepBetween(const char* startMarker, const char* endMarker);
    void Insert(int position, const char* text);
    void Delete(int position, int count);
    int ReplaceChar(char from, char to);
    int ReplaceAll(const char* find, const char* replacement);
    int KeepChars(const char* set);
    int RemoveChars(const char* set) { return KeepChars(set); }  // older name of KeepChars
    bool RemoveExtension();
    const char* GetExtension() const;
    const char* GetFileName() const;
    bool Truncate(int position);
    const char* Right(int n) const;
    void CutRight(int n);
    void CutLeft(int n);
    int Trim(int flags = TRIM_BOTH);
    void EndParagraph();
    void KeepLastLines(int n);
    void AddMessageLine(const char* line, int n);
    void Quote();
    void AssignWrapped(const char* text, int width);
    // Word wrap measures each byte's advance in the font through the font layer's hook
    // (SetCharAdvanceHook); with none installed no line is broken.
    int AssignWordWrapped(const char* text, int widthPixels, int fontIndex, float scale);

private:
    // Grows the buffer to exactly newCapacity bytes, keeping the text.
    bool GrowExact(int newCapacity);
    // Frees the buffer and takes a new empty one of capacity bytes (content discarded).
    void ReplaceBuffer(int capacity);

    char* m_pText;
    int32_t m_Length;
    int32_t m_Capacity;
    int32_t m_GrowStep;
};

// Text comparison (byte-wise). Without these, the conversion to const char* would make
// `str == "x"` compare pointers. A null text equals no string.
bool operator==(const CStr& a, const CStr& b);
bool operator==(const CStr& a, const char* b);
bool operator==(const char* a, const CStr& b);
inline bool operator!=(const CStr& a, const CStr& b) { return !(a == b); }
inline bool operator!=(const CStr& a, const char* b) { return !(a == b); }
inline bool operator!=(const char* a, const CStr& b) { return !(a == b); }

// Program-wide scratch strings: created first and freed last by main (null
// before that); any code may format into them, none of them is re-entrant.
extern CStr* g_pTempStr;
extern CStr* g_pTempStr2;
extern CStr* g_pTempStr3;

// A GUID as four fields; GuidToText prints it in the registry's form.
struct TGuid
{
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

// Comparisons. A null pointer is never equal to anything, not even to null.
int StrEquals(const char* a, const char* b);
int StrDiffers(const char* a, const char* b);
// ASCII case-insensitive comparison (strcmp order); null sorts before any text.
int StrCompareNoCase(const char* a, const char* b);
bool StrEqualsNoCase(const char* a, const char* b);

// Copies and bounded buffers.
char* StrDup(const char* text, int* pLength = nullptr);  // new[] copy; null for null
bool StrCopySafe(char* dest, int size, const char* source);
bool StrCatSafe(char* dest, int size, const char* source);

// Searches and measures.
int StrFindNthChar(const char* text, char c, int n);
int StrFindNthCharFromEnd(const char* text, char c, int n);
const char* StrLastLine(const char* text);
int StrLineLength(const char* text);
int StrMaxLineLength(const char* text);
int StrFieldLength(const char* text);
int StrCountChar(const char* text, char c);
int StrCountWords(const char* text);
int StrFindOutsideRange(const char* text, unsigned char low, unsigned char high);

// In-place edits.
int StrKeepChars(char* text, const char* set);
int StrReplaceInPlace(char* buffer, const char* find, const char* replacement);

// Character classes.
bool IsNumberText(const char* text);
bool IsIntegerText(const char* text);
bool IsHexText(const char* text);
bool IsAlnum(char c);
unsigned char HexDigitValue(char c);

// Constant texts.
const char* Tabs(int n);
const char* Spaces(int n);
const char* IntToText(int n);
const char* GuidToText(const TGuid& guid);

// Pointer helpers.
const char* SkipBlanks(const char* text);
const char* StrSkip(const char* text, int n);
const char* StrRightPtr(const char* text, int n);
const char* FileNameOfPath(const char* path);
int GetDirectoryOfPath(const char* sourcePath, char* dest, int size);

// Line and word scanning.
bool StrSkipLine(const char* text, int* pPosition);
// Returns the number of bytes copied into dest.
int StrReadWord(const char* text, int* pPosition, char* dest, int size, bool* pEndOfText = nullptr,
                bool* pLineEnded = nullptr);

// Whole-text transforms (in place).
bool StripComments(char* text);
void FoldLineEndWhitespace(char* text);
void NormaliseText(char* text);

// UTF-8 <-> the program's 8-bit font character set.
void Utf8ToFontCharset(char* text);
void FontCharsetToUtf8(CStr& text);

// The advance (width plus INTERCHAR, pixels) of a character in a font, as the font layer above
// core measures it. The font layer installs it when the program starts.
typedef int (*TCharAdvanceFn)(int fontIndex, unsigned char code);
void SetCharAdvanceHook(TCharAdvanceFn fn);
