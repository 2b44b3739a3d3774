// Str.cpp - CStr and the free text functions (see Str.h).
#include "core/Str.h"

#include <cstdio>
#include <cstring>


// Text handling for the program: a string class that owns one heap buffer, and free functions that
// work on plain zero-terminated char arrays. CStr stores the length beside the text, so its edits
// move bytes, write the terminator and bring m_Length into step; after a direct write into the
// buffer RecalcLength has to do that. Room comes from GrowExact, which keeps the text, or from
// ReplaceBuffer, which drops it. Several methods leave the scanning to a free function run on
// m_pText. The in-place transforms further down rely on a write pointer that never overtakes the
// read pointer, so their result always fits.
CStr* g_pTempStr = nullptr;
CStr* g_pTempStr2 = nullptr;
CStr* g_pTempStr3 = nullptr;

namespace
{
bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

bool IsTrimSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Length of text, but at most limit bytes are looked at.
size_t BoundedLength(const char* text, size_t limit)
{
    size_t n = 0;
    // The limit is tested before the byte is read, so text[limit] is never touched and an array
    // without a terminator simply gives limit.
    while (n < limit && text[n])
        ++n;
    return n;
}

char LowerAscii(char c)
{
    // Folds A to Z only and ignores the locale; bytes from 128 up, such as accented letters of the
    // font character set, stay as they are.
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// CStr: construction and buffer management

CStr::CStr() : CStr(DEFAULT_CAPACITY, 0) {}

CStr::CStr(int capacity) : CStr(capacity, 0) {}

CStr::CStr(int capacity, int growStep)
{
    // Even an empty string needs a byte for its terminator. With at least 1 here, the other
    // methods can write m_pText[0] without a test.
    m_Capacity = capacity < 1 ? 1 : capacity;
    m_GrowStep = growStep < 0 ? 0 : growStep;
    m_Length = 0;
    m_pText = new char[m_Capacity];
    m_pText[0] = 0;
}

// Allocates exactly the text plus terminator and sets no growth step, so the first append that
// adds a byte has to reallocate. Null gives an empty string of capacity 1.
CStr::CStr(const char* text)
{
    m_Length = text ? int(std::strlen(text)) : 0;
    m_Capacity = m_Length + 1;
    m_GrowStep = 0;
    m_pText = new char[m_Capacity];
    if (m_Length > 0)
        std::memcpy(m_pText, text, m_Length);
    m_pText[m_Length] = 0;
}

// Copies the text but not the spare room or the growth step: the copy has a capacity of its length
// plus 1 and a step of 0. Assignment, in contrast, keeps the target's own buffer and step.
CStr::CStr(const CStr& other) : CStr(other.m_pText) {}

CStr& CStr::operator=(const CStr& other)
{
    if (this != &other)
        AssignStr(other);
    return *this;
}

CStr& CStr::operator=(const char* text)
{
    // Null clears the string here, whereas Assign(nullptr) leaves the old text in place.
    if (text == nullptr)
        Empty();
    else
        Assign(text);
    return *this;
}

CStr::~CStr()
{
    delete[] m_pText;
    m_pText = nullptr;
}

// Keeps the text and never shrinks. Once it has reallocated, pointers into the old buffer are
// dead, which is why AppendN and AssignN turn a source inside this string into an offset first.
bool CStr::GrowExact(int newCapacity)
{
    if (newCapacity <= m_Capacity)
        return true;
    char* pNew = new char[newCapacity];
    // The extra byte carries the terminator along.
    std::memcpy(pNew, m_pText, m_Length + 1);
    delete[] m_pText;
    m_pText = pNew;
    m_Capacity = newCapacity;
    return true;
}

void CStr::ReplaceBuffer(int capacity)
{
    // Allocated before the old buffer is deleted, so if new throws, the string is still whole.
    char* pNew = new char[capacity];
    pNew[0] = 0;
    delete[] m_pText;
    m_pText = pNew;
    m_Capacity = capacity;
    m_Length = 0;
}

void CStr::Reserve(int capacity)
{
    GrowExact(capacity);
}

int CStr::RecalcLength()
{
    m_pText[m_Capacity - 1] = 0;  // a direct write must not run the length past the buffer
    // The first zero byte decides. If a direct write filled all 8 bytes of a buffer of capacity 8,
    // the line above cuts the text and the length becomes 7.
    m_Length = int(std::strlen(m_pText));
    return m_Length;
}

int CStr::Compare(const char* text) const
{
    // Null counts as the empty text, so Compare(nullptr) is 0 for an empty string.
    return std::strcmp(m_pText, text ? text : "");
}

int CStr::CompareNoCase(const char* text) const
{
    // Null is replaced here because StrCompareNoCase itself ranks null below every text, the empty
    // one included.
    return StrCompareNoCase(m_pText, text ? text : "");
}

int CStr::FindNthChar(char c, int n) const
{
    return StrFindNthChar(m_pText, c, n);
}

// Exchanges ownership of the buffers without allocating or copying text. A pointer taken from one
// string earlier now points into the other one.
void CStr::Swap(CStr& other)
{
    char* pText = m_pText;
    m_pText = other.m_pText;
    other.m_pText = pText;
    const int32_t length = m_Length, capacity = m_Capacity, growStep = m_GrowStep;
    m_Length = other.m_Length;
    m_Capacity = other.m_Capacity;
    m_GrowStep = other.m_GrowStep;
    other.m_Length = length;
    other.m_Capacity = capacity;
    other.m_GrowStep = growStep;
}

// ---------------------------------------------------------------------------------------------
// CStr: appending and assigning

const char* CStr::Empty()
{
    // The buffer and its capacity stay, so filling the string again up to the old size needs no
    // allocation.
    m_pText[0] = 0;
    m_Length = 0;
    return m_pText;
}

// Append and AppendStr both end here. The bytes may be part of this string, and n is trusted as
// given: the stored length grows by n without looking for a zero byte.
void CStr::AppendN(const char* bytes, int n)
{
    if (bytes == nullptr || n <= 0)
        return;
    const int need = m_Length + n + 1;
    if (need > m_Capacity)
    {
        // Appending a piece of this string to itself: the source moves with the buffer.
        const bool inside = bytes >= m_pText && bytes < m_pText + m_Capacity;
        const long offset = inside ? long(bytes - m_pText) : 0;
        const int grown = m_Capacity + m_GrowStep;
        // The growth step is a minimum, not a unit. With capacity 16, step 8 and length 14, adding
        // 4 bytes needs 19 and gets 24; adding 20 needs 35 and gets exactly 35.
        GrowExact(grown >= need ? grown : need);
        if (inside)
            bytes = m_pText + offset;
    }
    // The source may overlap the target when it lies in this string, hence memmove.
    std::memmove(m_pText + m_Length, bytes, n);
    m_Length += n;
    m_pText[m_Length] = 0;
}

void CStr::Append(const char* text)
{
    // The length is measured before anything moves. When a string is appended to itself, the first
    // copied byte overwrites the terminator that strlen depends on.
    if (text != nullptr)
        AppendN(text, int(std::strlen(text)));
}

void CStr::AppendStr(const CStr& other)
{
    AppendN(other.m_pText, other.m_Length);
}

char CStr::AppendChar(char c)
{
    // Room for the new character and the terminator. The growth step is not used: a full buffer
    // grows by a single byte per call, so Reserve first when adding many characters.
    if (m_Length + 2 > m_Capacity)
        GrowExact(m_Length + 2);
    m_pText[m_Length++] = c;
    m_pText[m_Length] = 0;
    return c;
}

void CStr::AppendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

// Formats into a local buffer first, so the arguments may point into this string. FormatV writes
// straight into m_pText and does not allow that.
void CStr::AppendFormatV(const char* format, va_list args)
{
    char buffer[FORMAT_BUFFER];
    buffer[0] = 0;
    // vsnprintf cuts the output at FORMAT_BUFFER - 1 characters.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    Append(buffer);
}

int CStr::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = FormatV(format, args);
    va_end(args);
    return n;
}

// Replaces the text. vsnprintf returns the length the whole output would have, so a first try that
// does not fit already tells how much room the second one needs. The arguments must not point into
// this string, because its buffer is overwritten and may be freed between the tries.
int CStr::FormatV(const char* format, va_list args)
{
    if (m_Capacity < 2)
        ReplaceBuffer(m_Capacity + FORMAT_GROW);
    for (;;)
    {
        // vsnprintf uses up the list it is given and the loop may need it again, so each try works
        // on a copy.
        va_list copy;
        va_copy(copy, args);
        const int n = std::vsnprintf(m_pText, m_Capacity, format, copy);
        va_end(copy);
        // A negative result means that formatting failed. The string ends up empty and the return
        // value is 0, the same as for an empty output.
        if (n < 0)
        {
            Empty();
            return 0;
        }
        if (n + 1 <= m_Capacity)
        {
            m_Length = n;
            return n;
        }
        // Grow in steps of FORMAT_GROW, all steps at once: the same capacity as retrying one
        // step at a time, without formatting a long text over and over.
        const int missing = n + 1 - m_Capacity;
        // Rounds up to whole steps. If FORMAT_GROW were 100, a capacity of 16 and n = 250 would
        // give missing = 235, steps = 3 and a new capacity of 316.
        const int steps = (missing + FORMAT_GROW - 1) / FORMAT_GROW;
        ReplaceBuffer(m_Capacity + steps * FORMAT_GROW);
    }
}

CStr& CStr::Assign(const char* text)
{
    // Null changes nothing, and neither does the string's own start, which Empty would otherwise
    // wipe before it was read.
    if (text == nullptr || text == m_pText)
        return *this;
    if (text > m_pText && text < m_pText + m_Capacity)
    {
        // A tail of this very string: move it down instead of reading freed or cleared bytes.
        const int n = int(std::strlen(text));
        // With "abcdef" and text pointing at the c, n is 4 and the string becomes "cdef". The
        // extra byte is the terminator.
        std::memmove(m_pText, text, n + 1);
        m_Length = n;
        return *this;
    }
    Empty();
    Append(text);
    return *this;
}

CStr& CStr::AssignStr(const CStr& other)
{
    // Without this test Empty would clear the source before AppendStr reads it.
    if (&other == this)
        return *this;
    Empty();
    AppendStr(other);
    return *this;
}

// Takes up to n bytes, fewer if a zero byte comes first. Null or a negative n gives the empty
// string. The bytes may lie inside this string; KeepBetween depends on that.
int CStr::AssignN(const char* bytes, int n)
{
    if (bytes == nullptr || n < 0)
        n = 0;
    if (n + 1 > m_Capacity)
    {
        const bool inside = bytes >= m_pText && bytes < m_pText + m_Capacity;
        const long offset = inside ? long(bytes - m_pText) : 0;
        GrowExact(n + 1);
        if (inside)
            bytes = m_pText + offset;
    }
    if (n > 0)
        std::memmove(m_pText, bytes, n);
    m_pText[n] = 0;
    // Measured rather than set to n, since a zero byte among the copied ones ends the text early.
    m_Length = int(std::strlen(m_pText));
    return m_Length;
}

// Takes the characters from `from` up to, but not including, `to`. As unsigned values negative
// bounds become huge and are clamped: "abcdef" with 2, 4 gives "cd", with 2, -1 gives "cdef", and
// with -1, 4 both bounds become 4 and the result is empty.
void CStr::SetSubString(const char* source, int from, int to)
{
    const unsigned length = source ? unsigned(std::strlen(source)) : 0u;
    unsigned uTo = unsigned(to);
    unsigned uFrom = unsigned(from);
    if (uTo > length)
        uTo = length;
    if (uFrom > uTo)
        uFrom = uTo;
    AssignN(source ? source + uFrom : nullptr, int(uTo - uFrom));
}

// Cuts the string down to what stands between the markers: "x<a>y" with "<" and ">" becomes "a".
// If a marker is null or not found, the string is cleared, not left alone.
bool CStr::KeepBetween(const char* startMarker, const char* endMarker)
{
    if (startMarker == nullptr || endMarker == nullptr)
    {
        Empty();
        return false;
    }
    const char* start = std::strstr(m_pText, startMarker);
    // The search starts behind the whole start marker, so both markers may be the same text, such
    // as a quote.
    const char* end = start ? std::strstr(start + std::strlen(startMarker), endMarker) : nullptr;
    if (end == nullptr)
    {
        Empty();
        return false;
    }
    start += std::strlen(startMarker);
    AssignN(start, int(end - start));
    return true;
}

// ---------------------------------------------------------------------------------------------
// CStr: editing

void CStr::Insert(int position, const char* text)
{
    // A position equal to the length is valid and appends; anything beyond it is ignored.
    if (text == nullptr || position < 0 || position > m_Length)
        return;
    // Copy first: the text may be a piece of this string.
    CStr piece(text);
    const int n = piece.m_Length;
    if (n == 0)
        return;
    const int need = m_Length + n + 1;
    if (need > m_Capacity)
    {
        const int grown = m_Capacity + m_GrowStep;
        GrowExact(grown >= need ? grown : need);
    }
    // Opens the gap and takes the terminator along. Inserting "cd" at 2 into "abef" moves three
    // bytes, "ef" and the terminator, from 2 to 4.
    std::memmove(m_pText + position + n, m_pText + position, m_Length - position + 1);
    std::memcpy(m_pText + position, piece.m_pText, n);
    m_Length += n;
}

void CStr::Delete(int position, int count)
{
    if (position < 0 || position >= m_Length || count <= 0)
        return;
    // Compared by subtraction, so a very large count meaning "to the end" cannot overflow.
    if (count > m_Length - position)
        count = m_Length - position;  // never read past the terminator
    std::memmove(m_pText + position, m_pText + position + count, m_Length - position - count + 1);
    m_Length = int(std::strlen(m_pText));
}

int CStr::ReplaceChar(char from, char to)
{
    int n = 0;
    for (int i = 0; i < m_Length; ++i)
    {
        if (m_pText[i] == from)
        {
            m_pText[i] = to;
            ++n;
        }
    }
    // Replacing by 0 cuts the text at the first match, though the returned count covers all
    // matches up to the old length.
    if (to == 0 && n > 0)
        m_Length = int(std::strlen(m_pText));
    return n;
}

// Matches are taken from left to right without overlap, so "aa" is found once in "aaa". Inserted
// text is not searched again, which lets "a" be replaced by "aa" without looping. The result is
// built in a second string, so both arguments may point into this one.
int CStr::ReplaceAll(const char* find, const char* replacement)
{
    // An empty search text would match everywhere without moving on.
    if (find == nullptr || find[0] == 0)
        return 0;
    if (replacement == nullptr)
        replacement = "";
    const int findLength = int(std::strlen(find));
    int count = 0;
    // Counting first leaves a string without matches untouched and its buffer where it was.
    for (const char* p = std::strstr(m_pText, find); p; p = std::strstr(p + findLength, find))
        ++count;
    if (count == 0)
        return 0;
    // Created with the same growth step, so the step need not be taken over with the buffer below.
    CStr result(m_Capacity, m_GrowStep);
    const char* from = m_pText;
    for (const char* p = std::strstr(from, find); p; p = std::strstr(from, find))
    {
        result.AppendN(from, int(p - from));
        result.Append(replacement);
        from = p + findLength;
    }
    result.Append(from);
    // Take the result's buffer.
    char* pOld = m_pText;
    m_pText = result.m_pText;
    m_Length = result.m_Length;
    m_Capacity = result.m_Capacity;
    // Hands the old buffer to `result`, whose destructor frees it.
    result.m_pText = pOld;
    return count;
}

int CStr::KeepChars(const char* set)
{
    const int n = StrKeepChars(m_pText, set);
    // StrKeepChars shortens the raw buffer and knows nothing of the stored length.
    m_Length = int(std::strlen(m_pText));
    return n;
}

bool CStr::RemoveExtension()
{
    // Stops at index 1, so a leading dot does not start an extension: ".cfg" stays whole and false
    // is returned.
    for (int i = m_Length - 1; i >= 1; --i)
    {
        if (m_pText[i] == '.')
        {
            m_pText[i] = 0;
            m_Length = i;
            return true;
        }
    }
    return false;
}

// Points just behind the last dot, or at the terminator when there is none after index 0; the
// result is never null. It points into the buffer, so it holds only until the string changes.
const char* CStr::GetExtension() const
{
    for (int i = m_Length - 1; i >= 1; --i)
        if (m_pText[i] == '.')
            return m_pText + i + 1;
    return m_pText + m_Length;
}

// Without a separator after index 0 the result is the empty text at the end, whereas
// FileNameOfPath returns the whole path in that case.
const char* CStr::GetFileName() const
{
    for (int i = m_Length - 1; i >= 1; --i)
    {
        const char c = m_pText[i];
        if (c == '/' || c == ':' || c == '\\')
            return m_pText + i + 1;
    }
    return m_pText + m_Length;
}

bool CStr::Truncate(int position)
{
    if (position < 0 || position >= m_Length)
        return false;
    m_pText[position] = 0;
    m_Length = position;
    return true;
}

// Returns a pointer into the buffer, not a copy; a change to the string can make it stale.
const char* CStr::Right(int n) const
{
    if (n >= m_Length)
        return m_pText;
    if (n <= 0)
        return m_pText + m_Length;
    return m_pText + m_Length - n;
}

void CStr::CutRight(int n)
{
    if (n <= 0)
        return;
    if (n >= m_Length)
        n = m_Length;
    m_Length -= n;
    m_pText[m_Length] = 0;
}

void CStr::CutLeft(int n)
{
    if (n <= 0)
        return;
    if (n >= m_Length)
    {
        Empty();
        return;
    }
    std::memmove(m_pText, m_pText + n, m_Length - n + 1);
    m_Length -= n;
}

int CStr::Trim(int flags)
{
    int removed = 0;
    if (flags & TRIM_TRAILING)
    {
        // The trailing end goes first, so with both flags a string of nothing but blanks is
        // already empty when the leading end is scanned and no character is counted twice. "  a "
        // gives 1 + 2 = 3.
        while (m_Length > 0 && IsTrimSpace(m_pText[m_Length - 1]))
        {
            --m_Length;
            ++removed;
        }
        m_pText[m_Length] = 0;
    }
    if (flags & TRIM_LEADING)
    {
        int lead = 0;
        while (lead < m_Length && IsTrimSpace(m_pText[lead]))
            ++lead;
        CutLeft(lead);
        removed += lead;
    }
    return removed;
}

// Leaves exactly two line feeds at the end however many there were. A string that is empty, or
// holds line feeds only, ends up empty.
void CStr::EndParagraph()
{
    while (m_Length > 0 && m_pText[m_Length - 1] == '\n')
        --m_Length;
    // Needed on its own, because nothing is appended when the string has become empty.
    m_pText[m_Length] = 0;
    if (m_Length > 0)
        Append("\n\n");
}

void CStr::KeepLastLines(int n)
{
    // n counts line feeds: the cut comes just behind the one numbered n + 1 from the end.
    // "a\nb\nc" with n = 1 becomes "b\nc"; a text with n or fewer line feeds is left whole.
    const int index = StrFindNthCharFromEnd(m_pText, '\n', n + 1);
    if (index >= 0)
        CutLeft(index + 1);
}

void CStr::AddMessageLine(const char* line, int n)
{
    // A message equal to the last line is not added again, so a repeated one does not push older
    // lines out.
    if (line == nullptr || std::strcmp(StrLastLine(m_pText), line) == 0)
        return;
    // The line feed comes first, so the text never ends in one and StrLastLine finds the latest
    // message. The first message in an empty string therefore follows an empty line.
    AppendChar('\n');
    Append(line);
    KeepLastLines(n);
}

void CStr::Quote()
{
    // An empty string gets no quotes, and quotes already in the text are not escaped.
    if (m_Length == 0)
        return;
    Insert(0, "\"");
    AppendChar('"');
}

// Wraps by turning blanks into line feeds, so the length never changes. A word longer than the
// width stays whole. Since Assign ignores null, a null text wraps what the string already holds.
void CStr::AssignWrapped(const char* text, int width)
{
    Assign(text);
    int lastBreak = -1;  // a virtual line break before the first byte
    int lastBlank = -1;
    for (int i = 0; i < m_Length; ++i)
    {
        const char c = m_pText[i];
        if (c == '\n')
        {
            lastBreak = i;
            lastBlank = -1;
            continue;
        }
        if (c == ' ')
            lastBlank = i;
        // The difference is the number of characters on the line, this one included. "aaa bb cc"
        // with width 6 reaches 6 at the second b, so the blank at 3 becomes the break, and the
        // rest, "bb cc", fits.
        if (i - lastBreak >= width && lastBlank > lastBreak)
        {
            m_pText[lastBlank] = '\n';
            lastBreak = lastBlank;
            lastBlank = -1;
        }
    }
}

namespace
{
// While this is null, AssignWordWrapped copies the text without wrapping it.
TCharAdvanceFn s_CharAdvance = nullptr;
}

void SetCharAdvanceHook(TCharAdvanceFn fn) { s_CharAdvance = fn; }

// Wraps like AssignWrapped, but by the pixel widths the hook reports for a font. The sum is kept
// unscaled and multiplied by scale only for the comparison. Returns the number of line feeds,
// those already in the text included, so one less than the number of lines.
int CStr::AssignWordWrapped(const char* text, int widthPixels, int fontIndex, float scale)
{
    Assign(text);
    if (s_CharAdvance != nullptr)
    {
        int sum = 0;
        int blank = -1;
        int sumAtBlank = 0;
        for (int i = 0; i < m_Length; ++i)
        {
            const unsigned char c = (unsigned char)m_pText[i];
            if (c == '\n')
            {
                sum = 0;
                blank = -1;
                continue;
            }
            if (c == ' ')
            {
                blank = i;
                sumAtBlank = sum;
            }
            sum += s_CharAdvance(fontIndex, c);
            if (float(widthPixels) <= scale * float(sum) && blank >= 0)
            {
                m_pText[blank] = '\n';
                // Takes off everything up to and including the blank, leaving the width of what
                // already stands on the new line. With every advance 10, scale 1 and width 60,
                // "aaa bb" breaks at sum 60: 60 - (30 + 10) = 20, the width of "bb".
                sum -= sumAtBlank + s_CharAdvance(fontIndex, ' ');
                blank = -1;
            }
        }
    }
    return StrCountChar(m_pText, '\n');
}

bool operator==(const CStr& a, const CStr& b)
{
    return a.GetLength() == b.GetLength() && std::memcmp(a.Get(), b.Get(), size_t(a.GetLength())) == 0;
}

bool operator==(const CStr& a, const char* b)
{
    // Null equals no string, not even an empty one, unlike in Compare.
    return b != nullptr && std::strcmp(a.Get(), b) == 0;
}

bool operator==(const char* a, const CStr& b)
{
    return b == a;
}

// ---------------------------------------------------------------------------------------------
// Free functions: comparisons and copies

int StrEquals(const char* a, const char* b)
{
    // Null equals nothing, not even another null, so StrDiffers(nullptr, nullptr) returns 1.
    return (a != nullptr && b != nullptr && std::strcmp(a, b) == 0) ? 1 : 0;
}

int StrDiffers(const char* a, const char* b)
{
    return StrEquals(a, b) ? 0 : 1;
}

int StrCompareNoCase(const char* a, const char* b)
{
    // Here two nulls are equal and null sorts before any text, which gives sorting a consistent
    // order.
    if (a == nullptr || b == nullptr)
        return (a == b) ? 0 : (a == nullptr ? -1 : 1);
    for (;; ++a, ++b)
    {
        // Unsigned, so bytes from 128 up sort after ASCII whether char is signed or not.
        const unsigned char ca = (unsigned char)LowerAscii(*a);
        const unsigned char cb = (unsigned char)LowerAscii(*b);
        if (ca != cb || ca == 0)
            return int(ca) - int(cb);
    }
}

bool StrEqualsNoCase(const char* a, const char* b)
{
    // The nulls are tested first because StrCompareNoCase would call two of them equal.
    return a != nullptr && b != nullptr && StrCompareNoCase(a, b) == 0;
}

// The caller owns the copy and frees it with delete[]. For a null text the result is null and
// *pLength is not written.
char* StrDup(const char* text, int* pLength)
{
    if (text == nullptr)
        return nullptr;
    const int n = int(std::strlen(text));
    char* p = new char[n + 1];
    std::memcpy(p, text, n + 1);
    if (pLength)
        *pLength = n;
    return p;
}

// Returns true only if the whole source fitted; a cut copy is still terminated. With size 4,
// "abcd" leaves "abc" and returns false. A null source clears dest and counts as success.
bool StrCopySafe(char* dest, int size, const char* source)
{
    if (dest == nullptr || size <= 0)
        return false;
    if (source == nullptr)
    {
        dest[0] = 0;
        return true;
    }
    const size_t length = std::strlen(source);
    const size_t room = size_t(size - 1);
    const size_t n = length < room ? length : room;
    std::memmove(dest, source, n);
    dest[n] = 0;
    return length <= room;
}

bool StrCatSafe(char* dest, int size, const char* source)
{
    if (source == nullptr)
        return true;
    if (dest == nullptr || size <= 0)
        return false;
    // Looks at no more than size bytes, so a dest without a terminator counts as full instead of
    // being read past its end.
    const size_t have = BoundedLength(dest, size_t(size));
    // A full dest gives false even for an empty source.
    if (int(have) >= size - 1)
        return false;
    return StrCopySafe(dest + have, size - int(have), source);
}

// ---------------------------------------------------------------------------------------------
// Free functions: searches and measures

int StrFindNthChar(const char* text, char c, int n)
{
    if (text == nullptr || n <= 0)
        return -1;
    // n counts from 1, and && lowers it only on a match. The loop ends at the terminator, so
    // searching for 0 finds nothing.
    for (int i = 0; text[i]; ++i)
        if (text[i] == c && --n == 0)
            return i;
    return -1;
}

int StrFindNthCharFromEnd(const char* text, char c, int n)
{
    if (text == nullptr || n <= 0)
        return -1;
    for (int i = int(std::strlen(text)) - 1; i >= 0; --i)
        if (text[i] == c && --n == 0)
            return i;
    return -1;
}

const char* StrLastLine(const char* text)
{
    const char* p = std::strrchr(text, '\n');
    // A text that ends in a line feed has an empty last line.
    return p ? p + 1 : text;
}

int StrLineLength(const char* text)
{
    int n = 0;
    while (text[n] && text[n] != '\n')
        ++n;
    return n;
}

int StrMaxLineLength(const char* text)
{
    int best = 0;
    for (;;)
    {
        const int n = StrLineLength(text);
        if (n > best)
            best = n;
        // StrLineLength stops at the terminator or at a line feed, so if this is not the end, n +
        // 1 leads to the next line.
        if (text[n] == 0)
            return best;
        text += n + 1;
    }
}

int StrFieldLength(const char* text)
{
    int n = 0;
    while (text[n] && text[n] != '\n' && text[n] != '\t')
        ++n;
    return n;
}

int StrCountChar(const char* text, char c)
{
    int n = 0;
    for (; *text; ++text)
        if (*text == c)
            ++n;
    return n;
}

// Counts the words of the first line only; a word starts wherever a non-blank follows a blank or
// the start of the text.
int StrCountWords(const char* text)
{
    int words = 0;
    bool inWord = false;
    for (; *text && !IsLineEnd(*text); ++text)
    {
        const bool blank = *text == ' ' || *text == '\t';
        if (!blank && !inWord)
            ++words;
        inWord = !blank;
    }
    return words;
}

int StrFindOutsideRange(const char* text, unsigned char low, unsigned char high)
{
    for (int i = 0; text[i]; ++i)
    {
        // Unsigned, so that bytes from 128 up compare as 128 to 255 with the bounds.
        const unsigned char c = (unsigned char)text[i];
        if (c < low || c > high)
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Free functions: in-place edits and character classes

int StrKeepChars(char* text, const char* set)
{
    if (text == nullptr)
        return 0;
    char* w = text;
    int removed = 0;
    for (const char* r = text; *r; ++r)
    {
        // A null set keeps nothing, so the text becomes empty and every character counts as
        // removed.
        if (set != nullptr && std::strchr(set, *r) != nullptr)
            *w++ = *r;
        else
            ++removed;
    }
    *w = 0;
    return removed;
}

int StrReplaceInPlace(char* buffer, const char* find, const char* replacement)
{
    if (buffer == nullptr || find == nullptr || find[0] == 0 || replacement == nullptr)
        return 0;
    const size_t findLength = std::strlen(find);
    const size_t replacementLength = std::strlen(replacement);
    // The buffer cannot grow, and a longer replacement would overwrite bytes not read yet. Such a
    // call returns 0, like a search without a match.
    if (replacementLength > findLength)
        return 0;
    int n = 0;
    char* w = buffer;
    const char* r = buffer;
    while (*r)
    {
        if (std::strncmp(r, find, findLength) == 0)
        {
            std::memmove(w, replacement, replacementLength);
            w += replacementLength;
            r += findLength;
            ++n;
        }
        else
        {
            *w++ = *r++;
        }
    }
    *w = 0;
    return n;
}

namespace
{
// Tests which characters occur, not their order: "1-2" passes as a number and so does the empty
// text. Null fails.
bool AllBytesIn(const char* text, const char* set)
{
    if (text == nullptr)
        return false;
    for (; *text; ++text)
        if (std::strchr(set, *text) == nullptr)
            return false;
    return true;
}
}  // namespace

bool IsNumberText(const char* text)
{
    return AllBytesIn(text, "0123456789+-.");
}

bool IsIntegerText(const char* text)
{
    return AllBytesIn(text, "0123456789+-");
}

bool IsHexText(const char* text)
{
    // Upper case only; "ff" is refused although HexDigitValue reads it.
    return AllBytesIn(text, "0123456789ABCDEF");
}

bool IsAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

unsigned char HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return (unsigned char)(c - '0');
    if (c >= 'A' && c <= 'F')
        return (unsigned char)(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return (unsigned char)(c - 'a' + 10);
    // Any other character also gives 0, so the result alone cannot tell it from the digit '0'.
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Free functions: constant texts

namespace
{
const int kRunLength = 318;

const char* RunOf(char c)
{
    // Static arrays start out zeroed and only kRunLength bytes are filled, so the last byte
    // remains as the terminator.
    static char tabs[kRunLength + 1];
    static char blanks[kRunLength + 1];
    static bool made = false;
    if (!made)
    {
        std::memset(tabs, '\t', kRunLength);
        std::memset(blanks, ' ', kRunLength);
        made = true;
    }
    return c == '\t' ? tabs : blanks;
}

const char* RunTail(char c, int n)
{
    if (n < 0)
        n = 0;
    if (n > kRunLength)
        n = kRunLength;
    // Points n characters before the terminator of the shared run, so nothing is copied: Tabs(3)
    // is tabs + 315. Larger requests are cut to kRunLength.
    return RunOf(c) + kRunLength - n;
}
}  // namespace

const char* Tabs(int n)
{
    return RunTail('\t', n);
}

const char* Spaces(int n)
{
    return RunTail(' ', n);
}

const char* IntToText(int n)
{
    static const char* const kTexts[] = {"0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9", "10",
                                         "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"};
    return (n >= 0 && n <= 20) ? kTexts[n] : "--";
}

const char* GuidToText(const TGuid& guid)
{
    // One buffer serves all calls, so the next call overwrites the text; copy it if two are needed
    // at once.
    static char buffer[100];
    std::snprintf(buffer, sizeof(buffer), "%8.8X-%4.4X-%4.4X-%2.2X%2.2X-%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X",
                  unsigned(guid.Data1), unsigned(guid.Data2), unsigned(guid.Data3), guid.Data4[0], guid.Data4[1],
                  guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return buffer;
}

// ---------------------------------------------------------------------------------------------
// Free functions: pointer helpers

const char* SkipBlanks(const char* text)
{
    while (*text == ' ')
        ++text;
    return text;
}

const char* StrSkip(const char* text, int n)
{
    if (n <= 0)
        return text;
    // Stops at the terminator when the text has fewer than n characters.
    const int length = int(BoundedLength(text, size_t(n)));
    return text + length;
}

const char* StrRightPtr(const char* text, int n)
{
    const int length = int(std::strlen(text));
    if (n < 0)
        return text + length;
    if (n >= length)
        return text;
    return text + length - n;
}

const char* FileNameOfPath(const char* path)
{
    const char* p = std::strrchr(path, '\\');
    // Only a backslash counts, and not one at index 0; without one the whole path is returned.
    return (p != nullptr && p > path) ? p + 1 : path;
}

// Leaves the directory with its closing backslash in dest and returns the index of that backslash:
// "a\b.txt" gives "a\" and 1. Without a backslash the result is -1 and dest still holds the copied
// path.
int GetDirectoryOfPath(const char* sourcePath, char* dest, int size)
{
    StrCopySafe(dest, size, sourcePath);
    if (dest == nullptr || size <= 0 || dest[0] == 0)
        return 0;
    char* p = std::strrchr(dest, '\\');
    if (p == nullptr)
        return -1;
    p[1] = 0;
    return int(p - dest);
}

// ---------------------------------------------------------------------------------------------
// Free functions: line and word scanning

bool StrSkipLine(const char* text, int* pPosition)
{
    int i = *pPosition;
    while (text[i] && !IsLineEnd(text[i]))
        ++i;
    // The position ends up one past the terminator here, so the caller must stop at false and not
    // scan on from it.
    if (text[i] == 0)
    {
        *pPosition = i + 1;
        return false;
    }
    const char first = text[i++];
    if (IsLineEnd(text[i]) && text[i] != first)
        ++i;  // CR LF and LF CR are one line end
    *pPosition = i;
    return true;
}

// Reads one word and moves the position behind it. A word too long for dest is still skipped
// whole, but only size - 1 characters are stored and counted in the result; with a null dest the
// result is 0.
int StrReadWord(const char* text, int* pPosition, char* dest, int size, bool* pEndOfText, bool* pLineEnded)
{
    int i = *pPosition;
    while (text[i] == ' ' || text[i] == '\t')
        ++i;
    int n = 0;
    while (text[i] && text[i] != ' ' && text[i] != '\t' && !IsLineEnd(text[i]))
    {
        if (dest != nullptr && n < size - 1)
            dest[n++] = text[i];
        ++i;
    }
    if (dest != nullptr && size > 0)
        dest[n] = 0;
    bool lineEnded = false;
    if (IsLineEnd(text[i]))
    {
        // Steps over a single line-end byte, unlike StrSkipLine. After CR LF the next call
        // therefore starts at the LF and returns an empty word with *pLineEnded set.
        ++i;
        lineEnded = true;
    }
    if (pLineEnded)
        *pLineEnded = lineEnded;
    if (pEndOfText)
        *pEndOfText = text[i] == 0;
    *pPosition = i;
    return n;
}

// ---------------------------------------------------------------------------------------------
// Free functions: whole-text transforms

bool StripComments(char* text)
{
    if (text == nullptr)
        return true;
    bool inLine = false;
    bool inBlock = false;
    bool inQuote = false;  // "//" and "/*" inside a quoted value are data (paths, addresses)
    char* w = text;
    const char* r = text;
    while (*r)
    {
        char c = *r;
        if (!inLine && !inBlock && c == '"')
            inQuote = !inQuote;
        // Done before the byte is stored, so the line end that closes a line comment is itself
        // kept.
        if (IsLineEnd(c))
        {
            inLine = false;
            inQuote = false;  // an unclosed quote ends with its line
        }
        if (!inQuote)
        {
            if (inBlock && c == '*' && r[1] == '/')
            {
                inBlock = false;
                r += 2;
                // The byte after "*/" is plain text and cannot open a comment; a line end there
                // still ends a line comment, so two lines are never joined.
                c = *r;
                if (c == 0)
                    break;
                if (IsLineEnd(c))
                    inLine = false;
                *w = c;
                if (!inLine)
                    ++w;
                ++r;
                continue;
            }
            if (c == '/' && r[1] == '/')
                inLine = true;
            else if (c == '/' && r[1] == '*')
                inBlock = true;
        }
        *w = c;
        if (!inLine && !inBlock)
            ++w;
        ++r;
    }
    *w = 0;
    return !inBlock;
}

void FoldLineEndWhitespace(char* text)
{
    if (text == nullptr)
        return;
    // One pass: a run of blanks and tabs is held back until the next byte shows whether a line
    // end follows it. Same result as folding the pairs until nothing changes.
    char* w = text;
    const char* runStart = nullptr;
    for (const char* r = text; *r; ++r)
    {
        const char c = *r;
        if (c == ' ' || c == '\t')
        {
            if (runStart == nullptr)
                runStart = r;
            continue;
        }
        if (runStart != nullptr)
        {
            if (!IsLineEnd(c))
            {
                const size_t n = size_t(r - runStart);
                // The run moves towards the start by less than its own length at times, so the
                // ranges can overlap.
                std::memmove(w, runStart, n);
                w += n;
            }
            runStart = nullptr;
        }
        *w++ = c;
    }
    // Blanks at the very end of the text have no line end behind them and are kept.
    if (runStart != nullptr)
    {
        const size_t n = std::strlen(runStart);
        std::memmove(w, runStart, n);
        w += n;
    }
    *w = 0;
}

void NormaliseText(char* text)
{
    if (text == nullptr)
        return;
    // Has to run before the joining below: a backslash followed by blanks and a line end only then
    // stands directly before the line end and is recognised.
    FoldLineEndWhitespace(text);
    char* w = text;
    const char* r = text;
    while (*r)
    {
        if (*r == '\\' && IsLineEnd(r[1]))
        {
            // Drops the backslash together with its line end, so the two lines become one. r[2]
            // may be read because r[1] is a line end and not the terminator.
            if ((r[1] == '\n' && r[2] == '\r') || (r[1] == '\r' && r[2] == '\n'))
                r += 3;
            else
                r += 2;
            continue;
        }
        *w++ = *r++;
    }
    *w = 0;
}

// ---------------------------------------------------------------------------------------------
// UTF-8 <-> font character set

namespace
{
// Unicode code point of each font code 127..254; 0 = no character (the byte is kept as it is).
unsigned FontCodeToUnicode(unsigned char code)
{
    static const unsigned kLatin[] = {
        0x00B0,                                                          // 127 degree
        0,                                                               // 128
        0x00E1, 0x00E9, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00BF,  // 129..136
        0x00A1,                                                          // 137
        0x00A1, 0x00A1, 0x00A1, 0x00A1, 0x00A1, 0x00A1, 0x00A1, 0x00A1,  // 138..145 shown as 137
        0x00E0, 0x00E8, 0x00EC, 0x00F2, 0x00F9,                          // 146..150
        0x00E2, 0x00EA, 0x00EE, 0x00F4, 0x00FB, 0x00E4, 0x00EB, 0x00EF,  // 151..158
        0x00F6, 0x00FC, 0x00E7, 0x00C7, 0x00DF,                          // 159..163
        0x010D, 0x010F, 0x0148, 0x0159, 0x0161, 0x0165, 0x017E, 0x011B,  // 164..171
        0x016F, 0x00FD, 0x010C, 0x0160, 0x011A, 0x00DA, 0x010E, 0x0147,  // 172..179
        0x0158, 0x0164, 0x017D, 0x016E, 0x00DD, 0x00C1, 0x00C9, 0x00CD,  // 180..187
        0x00D3,                                                          // 188
        0,      0,                                                       // 189, 190
    };
    if (code >= 127 && code <= 190)
        return kLatin[code - 127];
    if (code >= 191 && code <= 254)
    {
        // Capital and small letters alternate: 191 is U+0410, 192 is U+0430, 193 is U+0411, and
        // 254 ends the range with U+044F.
        const unsigned k = unsigned(code - 191) / 2;
        return ((code - 191) % 2 == 0) ? 0x0410 + k : 0x0430 + k;
    }
    return 0;
}

// The font code of a code point (0 when none); two-letter results are handled by the caller.
unsigned char UnicodeToFontCode(unsigned cp)
{
    // Substitutes for letters the fonts do not carry.
    switch (cp)
    {
    // These cases are asked before the table, so U+010E becomes a plain D even though code 178
    // stands for it in the other direction.
    case 0x010E: return 'D';
    case 0x00BA: return 127;
    case 0x00AB: case 0x00BB: return '"';
    case 0x00C0: case 0x00C2: case 0x00C3: case 0x00C4: return 'A';
    case 0x00C8: case 0x00CA: case 0x00CB: return 'E';
    case 0x00CC: case 0x00CE: case 0x00CF: return 'I';
    case 0x00D2: case 0x00D4: case 0x00D5: case 0x00D6: return 'O';
    case 0x00D9: case 0x00DB: case 0x00DC: return 'U';
    case 0x00E3: return 'a';
    case 0x00F5: return 'o';
    case 0x0104: return 'A'; case 0x0106: return 'C'; case 0x0118: return 'E'; case 0x0141: return 'L';
    case 0x0143: return 'N'; case 0x015A: return 'S'; case 0x0179: return 'Z'; case 0x017B: return 'Z';
    case 0x0105: return 'a'; case 0x0107: return 'c'; case 0x0119: return 'e'; case 0x0142: return 'l';
    case 0x0144: return 'n'; case 0x015B: return 's'; case 0x017A: return 'z'; case 0x017C: return 'z';
    case 0x0401: return 191 + 2 * 5;  // Ё shown as Е
    case 0x0451: return 192 + 2 * 5;  // ё shown as е
    default: break;
    }
    if (cp >= 0x0410 && cp <= 0x042F)
        return (unsigned char)(191 + 2 * (cp - 0x0410));
    if (cp >= 0x0430 && cp <= 0x044F)
        return (unsigned char)(192 + 2 * (cp - 0x0430));
    // Searches the same table backwards, so both directions share one list. It ends at 188 because
    // 189 and 190 have no character.
    for (int code = 127; code <= 188; ++code)
    {
        // 137 is the one code of ¡; 138..145 only repeat it on the way out.
        if (code >= 138 && code <= 145)
            continue;
        if (FontCodeToUnicode((unsigned char)code) == cp)
            return (unsigned char)code;
    }
    return 0;
}

bool IsPairLead(unsigned char c)
{
    // C2 to C5 lead the code points U+0080 to U+017F, D0 and D1 lead U+0400 to U+047F. Other bytes
    // are not taken as the start of a pair.
    return (c >= 0xC2 && c <= 0xC5) || c == 0xD0 || c == 0xD1;
}

// Stands for a character the fonts cannot show.
const char kUnknownChar = '?';
}  // namespace

void Utf8ToFontCharset(char* text)
{
    // Run this once per text. Converted text can contain codes such as 194 or 208, which a second
    // pass would take for lead bytes.
    if (text == nullptr)
        return;
    char* w = text;
    const unsigned char* r = (const unsigned char*)text;
    while (*r)
    {
        const unsigned char c = *r;
        if (c == 0xB0 || c == 0xBA)
        {
            // A lone degree or ordinal sign (from Latin-1 text): both show as the degree sign.
            *w++ = char(127);
            ++r;
            continue;
        }
        if (!IsPairLead(c))
        {
            *w++ = char(c);
            ++r;
            continue;
        }
        if (r[1] == 0)
        {
            // A lead byte cut off by the end of the text: never read past the terminator.
            *w++ = kUnknownChar;
            ++r;
            continue;
        }
        // Five bits from the lead byte and six from the next: C3 A9 gives (3 << 6) | 0x29 = 0xE9,
        // which becomes font code 130.
        const unsigned cp = (unsigned(c & 0x1F) << 6) | unsigned(r[1] & 0x3F);
        r += 2;
        if (cp == 0x0153)
        {
            // œ becomes two letters; the pair was two bytes, so the text does not grow.
            *w++ = 'o';
            *w++ = 'e';
            continue;
        }
        const unsigned char code = UnicodeToFontCode(cp);
        *w++ = code ? char(code) : kUnknownChar;
    }
    *w = 0;
}

void FontCharsetToUtf8(CStr& text)
{
    const int length = text.GetLength();
    // Every code point in the table lies below 0x800 and takes two bytes in UTF-8, so twice the
    // length plus the terminator is enough.
    char* buffer = new char[2 * length + 1];
    char* w = buffer;
    for (const unsigned char* r = (const unsigned char*)text.Get(); *r; ++r)
    {
        // Plain ASCII and codes without a character give 0 and are copied as single bytes. Code
        // 130 gives 0xE9 and is written as C3 A9.
        const unsigned cp = (*r >= 127) ? FontCodeToUnicode(*r) : 0;
        if (cp == 0)
        {
            *w++ = char(*r);
            continue;
        }
        *w++ = char(0xC0 | (cp >> 6));
        *w++ = char(0x80 | (cp & 0x3F));
    }
    *w = 0;
    text.Assign(buffer);
    delete[] buffer;
}
