// Loader.cpp - the tagged text reader (CLoader) and its free helpers.
//
// The text is prepared once by the root reader and shared by every block reader;
// a reader holds only offsets into it. Each reader indexes the tags of its own
// level the first time it is asked (one pass over the level), so a search costs
// a walk over the level's tags rather than a rescan of its bytes, nested blocks
// included. Consuming a tag turns its "." into "*" in the shared text, which is
// how every reader of the same level sees that it is gone.
#include "core/Loader.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstring>

#include "core/DirTable.h"
#include "core/F_FileSystem.h"
#include "core/Log.h"
#include "core/PropertySet.h"
#include "core/Str.h"
#include "core/TableData.h"
#include "core/TextFile.h"

namespace
{
// Capacity and growth step of the text a file is read into: a whole file is
// assembled without repeated reallocation.
const int TEXT_CAPACITY = 50000;
const int TEXT_GROW_STEP = 10000;
const int MAX_TABLE_TOKEN = 99;

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
inline bool EndsToken(char c) { return c == 0 || IsBlank(c) || IsLineEnd(c); }
inline bool IsAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A "." right after a letter or digit is part of a value ("1.5", "1.", "file.txt"),
// never a tag; likewise after a sign or another dot ("-.5"). Without this rule a
// value that ends in "." would end every search that reaches it.
inline bool CanStartTag(const char* text, int dot)
{
    if (dot == 0)
        return true;
    const char prev = text[dot - 1];
    return !IsAsciiAlnum(prev) && prev != '+' && prev != '-' && prev != '.';
}

// Names made only of number characters are values such as ".5", not tags.
bool IsNumberName(const char* name, int length)
{
    for (int i = 0; i < length; ++i)
    {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))
            return false;
    }
    return true;
}

bool IsValidToken(const char* token)
{
    if (token[0] == 0)
        return false;
    for (const char* p = token; *p; ++p)
    {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < '!' || c == '(' || c == ')' || c == '.' || c == '{' || c == '}')
            return false;
    }
    return true;
}

void CopyDefault(char* buffer, int size, const char* def)
{
    if (buffer && size > 0)
        StrCopySafe(buffer, size, def ? def : "");
}

char* DupText(const char* text)
{
    const size_t n = text ? strlen(text) : 0;
    char* p = new char[n + 1];
    if (n)
        memcpy(p, text, n);
    p[n] = 0;
    return p;
}
}  // namespace

// ---------------------------------------------------------------------------
// Number conversion in the C numeric locale

namespace
{
// Skips leading blanks and one sign; negative tells whether it was a "-".
const char* SkipBlanksAndSign(const char* text, bool* negative)
{
    while (IsBlank(*text))
        ++text;
    *negative = false;
    if (*text == '+' || *text == '-')
    {
        *negative = *text == '-';
        ++text;
    }
    return text;
}
}  // namespace

float LoaderTextToFloat(const char* text, bool* pFinite)
{
    if (pFinite)
        *pFinite = true;
    if (!text)
        return 0.0f;
    bool negative;
    text = SkipBlanksAndSign(text, &negative);
    if (*text == '+' || *text == '-')
        return 0.0f;  // from_chars would accept a second "-"
    double value = 0.0;
    const char* end = text + strlen(text);
    const std::from_chars_result r = std::from_chars(text, end, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range)
        return 0.0f;
    if (r.ec != std::errc())
        return 0.0f;
    // "nan", "inf" and values past the float range: nothing downstream (int conversions, the
    // rigid body) copes with them, and converting such a double to float is undefined.
    if (!std::isfinite(value) || std::fabs(value) > double(FLT_MAX))
    {
        if (pFinite)
            *pFinite = false;
        return 0.0f;
    }
    return static_cast<float>(negative ? -value : value);
}

int LoaderTextToInt(const char* text)
{
    if (!text)
        return 0;
    bool negative;
    text = SkipBlanksAndSign(text, &negative);
    long long value = 0;
    const char* end = text + strlen(text);
    const std::from_chars_result r = std::from_chars(text, end, value, 10);
    if (r.ec == std::errc::result_out_of_range)
        return negative ? INT_MIN : INT_MAX;
    if (r.ec != std::errc())
        return 0;
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// ---------------------------------------------------------------------------
// Life cycle

CLoader::CLoader()
    : m_bOk(false), m_pPath(nullptr), m_pText(nullptr), m_TextLength(0), m_pBlockToken(nullptr),
      m_pBlocks(nullptr), m_Start(0), m_End(0), m_bOwner(false), m_pRoot(this), m_Pos(0), m_bIndexed(false),
      m_LastIndex(0)
{
    m_LastTag[0] = 0;
}

CLoader::~CLoader()
{
    Reset();
}

void CLoader::Reset()
{
    if (m_bOk)
        WarnUnusedTags();
    if (m_bOwner)
    {
        if (m_pBlocks)
        {
            // Hand-out order: each block lists its own unused tags as it goes.
            for (CLoader* pBlock : *m_pBlocks)
                delete pBlock;
            delete m_pBlocks;
        }
        delete[] m_pText;
        delete[] m_pPath;
    }
    delete[] m_pBlockToken;
    m_bOk = false;
    m_pPath = nullptr;
    m_pText = nullptr;
    m_TextLength = 0;
    m_pBlockToken = nullptr;
    m_pBlocks = nullptr;
    m_Start = 0;
    m_End = 0;
    m_bOwner = false;
    m_pRoot = this;
    m_Pos = 0;
    m_bIndexed = false;
    m_bEndsInsideBlock = false;
    m_Tags.clear();
    m_LastTag[0] = 0;
    m_LastIndex = 0;
}

bool CLoader::Init(const char* fileName, const char* folder)
{
    Reset();
    m_bOwner = true;
    m_pPath = DupText(fileName);
    if (!fileName || !FileSystem::Exists(fileName, folder))
        return false;

    char* pRaw = ReadTextFile(fileName, folder);
    CStr text(TEXT_CAPACITY, TEXT_GROW_STEP);
    text.Append(pRaw);
    delete[] pRaw;

    if (!StripCommentsOrFail(&text))
        return false;
    // Included files are looked up beside the including file.
    CStr includingPath;
    if (folder && folder[0])
        PathJoin(&includingPath, folder, fileName);
    else
        includingPath.Assign(fileName);
    // The comments are gone already; a text without include lines has nothing left
    // for the preprocessor to do.
    if (strstr(text.c_str(), "#include") && !PreprocessIncludes(text, includingPath.c_str()))
        return false;
    return Prepare(&text);
}

bool CLoader::InitFromText(const char* source, const char* path)
{
    Reset();
    m_bOwner = true;
    m_pPath = DupText(path);
    CStr text(TEXT_CAPACITY, TEXT_GROW_STEP);
    text.Append(source);
    if (!StripCommentsOrFail(&text))
        return false;
    // Without a path there is no folder to resolve includes in: the text is taken as it is.
    if (path && strstr(text.c_str(), "#include") && !PreprocessIncludes(text, path))
        return false;
    return Prepare(&text);
}

// Comments go before the includes are expanded: a block comment left open is an
// error of this file, and commented-out include lines must not be expanded.
bool CLoader::StripCommentsOrFail(CStr* pText)
{
    const bool closed = StripComments(pText->GetBuffer());
    pText->RecalcLength();
    if (!closed)
        LogMsg(__LINE__, __FILE__, LOGF_ASSERT, "LOADER", "Unexpected End of File found in comment in file <%s>",
               m_pPath);
    return closed;
}

bool CLoader::Prepare(CStr* pText)
{
    NormaliseText(pText->GetBuffer());
    pText->RecalcLength();
    m_TextLength = pText->GetLength();
    m_pText = new char[m_TextLength + 1];
    memcpy(m_pText, pText->c_str(), static_cast<size_t>(m_TextLength) + 1);
    m_pBlocks = new std::vector<CLoader*>();
    m_pBlockToken = DupText("");
    m_Start = 0;
    m_bOk = true;
    return true;
}

const char* CLoader::GetPath() const
{
    return m_pRoot->m_pPath ? m_pRoot->m_pPath : "";
}

const char* CLoader::GetBlockToken() const
{
    return m_pBlockToken ? m_pBlockToken : "";
}

// ---------------------------------------------------------------------------
// Searching

void CLoader::BuildIndex()
{
    m_bIndexed = true;
    m_Tags.clear();
    const char* text = m_pText;
    int depth = 0;
    int p = m_Start;
    m_End = m_TextLength;
    for (; p < m_TextLength; ++p)
    {
        const char c = text[p];
        if (c == '{')
            ++depth;
        else if (c == '}')
        {
            if (--depth < 0)
            {
                m_End = p;
                break;
            }
        }
        else if (c == '"')
        {
            // A quoted text is data: a dot or a brace in it (a description, an address) starts
            // no tag and opens or closes no block, or a text holding " .NAME" would hide the
            // real .NAME after it. An unclosed quote ends with its line, as for the comments.
            while (p + 1 < m_TextLength && text[p + 1] != '"' && text[p + 1] != 0 && !IsLineEnd(text[p + 1]))
                ++p;
            if (p + 1 < m_TextLength && text[p + 1] == '"')
                ++p;
        }
        else if (c == '.' && depth == 0 && CanStartTag(text, p))
        {
            int name = p + 1;
            while (IsBlank(text[name]))
                ++name;
            int end = name;
            while (!EndsToken(text[end]))
                ++end;
            if (end > name && !IsNumberName(text + name, end - name))
                m_Tags.push_back(TTagRef{p, name, end - name});
        }
    }
    // A block whose text runs to the end of the file: the file was cut short (or a brace is
    // missing). What it holds is read; what it lacks takes its defaults.
    if (p >= m_TextLength && (m_pRoot != this || depth > 0))
    {
        m_pRoot->m_bEndsInsideBlock = true;
        if (m_pRoot != this)
            LogMsg(__LINE__, __FILE__, LOGF_WARN, "LOADER",
                   "File <%s> ends inside a block (cut short?): the rest takes its defaults", GetPath());
    }
}

bool CLoader::EndsInsideBlock()
{
    if (!m_pRoot || !m_pRoot->m_bOk)
        return false;
    if (!m_pRoot->m_bIndexed)
        m_pRoot->BuildIndex();
    return m_pRoot->m_bEndsInsideBlock;
}

bool CLoader::FindTag(const char* tag)
{
    if (!m_bOk || !tag)
        return false;
    if (!m_bIndexed)
        BuildIndex();
    const int tagLen = static_cast<int>(strlen(tag));
    if (tagLen == 0)
        return false;
    // Every occurrence of the tag before the last one found is consumed (each search
    // takes the first unconsumed one, and consumption is permanent), so a repeated
    // search - the loop over a model's blocks of one kind - resumes after it.
    size_t first = 0;
    if (tagLen <= MAX_TAG_LENGTH && strcmp(tag, m_LastTag) == 0)
        first = m_LastIndex;
    for (size_t i = first; i < m_Tags.size(); ++i)
    {
        const TTagRef& ref = m_Tags[i];
        if (m_pText[ref.dot] != '.' || ref.nameLen != tagLen)
            continue;
        if (memcmp(m_pText + ref.name, tag, static_cast<size_t>(tagLen)) != 0)
            continue;
        m_pText[ref.dot] = '*';
        m_Pos = ref.name + ref.nameLen;
        if (tagLen <= MAX_TAG_LENGTH)
        {
            memcpy(m_LastTag, tag, static_cast<size_t>(tagLen) + 1);
            m_LastIndex = i + 1;
        }
        return true;
    }
    if (tagLen <= MAX_TAG_LENGTH)
    {
        memcpy(m_LastTag, tag, static_cast<size_t>(tagLen) + 1);
        m_LastIndex = m_Tags.size();
    }
    return false;
}

int CLoader::ReadLineToken(char* dest, int size)
{
    const char* text = m_pText;
    while (IsBlank(text[m_Pos]))
        ++m_Pos;
    int n = 0;
    while (!EndsToken(text[m_Pos]))
    {
        if (n < size - 1)
            dest[n++] = text[m_Pos];
        ++m_Pos;
    }
    if (size > 0)
        dest[n] = 0;
    return n;
}

int CLoader::ReadAnyToken(char* dest, int size)
{
    const char* text = m_pText;
    while (IsBlank(text[m_Pos]) || IsLineEnd(text[m_Pos]))
        ++m_Pos;
    return ReadLineToken(dest, size);
}

int CLoader::FindOpenBrace(int pos) const
{
    for (int p = pos; p < m_End; ++p)
    {
        if (m_pText[p] == '{')
            return p;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Blocks

CLoader* CLoader::GetBlock(const char* tag, char* token, int tokenSize, int /*flags*/)
{
    if (!FindTag(tag))
        return nullptr;
    const char* blockToken = "";
    if (token && tokenSize > 0)
    {
        while (IsBlank(m_pText[m_Pos]) || IsLineEnd(m_pText[m_Pos]))
            ++m_Pos;
        const int tokenStart = m_Pos;
        ReadLineToken(token, tokenSize);
        if (token[0] == '{')
        {
            LogMsg(__LINE__, __FILE__, LOGF_ASSERT, "LOADER", "ERR: Token not found after Tag:%s", tag);
            token[0] = 0;
            return nullptr;
        }
        // "name{" holds the block's brace: the token ends there and the brace is this block's.
        for (int p = tokenStart; p < m_Pos; ++p)
        {
            if (m_pText[p] == '{')
            {
                if (p - tokenStart < tokenSize)
                    token[p - tokenStart] = 0;
                m_Pos = p;
                break;
            }
        }
        blockToken = token;
    }

    const int brace = FindOpenBrace(m_Pos);
    if (brace < 0)
        return nullptr;

    CLoader* pBlock = new CLoader();
    pBlock->m_pText = m_pText;
    pBlock->m_TextLength = m_TextLength;
    pBlock->m_pBlockToken = DupText(blockToken);
    pBlock->m_Start = brace + 1;
    pBlock->m_pRoot = m_pRoot;
    pBlock->m_bOk = true;
    m_pRoot->m_pBlocks->push_back(pBlock);
    return pBlock;
}

// ---------------------------------------------------------------------------
// Values

namespace
{
// False (and *pOut untouched) for a number that is not finite.
bool NumberFromToken(const char* token, float* pOut)
{
    bool finite;
    const float value = LoaderTextToFloat(token, &finite);
    if (finite)
        *pOut = value;
    return finite;
}
bool NumberFromToken(const char* token, int* pOut)
{
    *pOut = LoaderTextToInt(token);
    return true;
}
}  // namespace

void CLoader::RefuseNonFinite(const char* tag, const char* token)
{
    LogMsg(__LINE__, __FILE__, LOGF_ERROR, "LOADER", "Number <%s> of <%s> in file <%s> is not finite; the default is used",
           token, tag ? tag : "", GetPath());
}

template <typename T>
bool CLoader::ReadNumbersOnLine(const char* tag, T* pOut, int count, const T* pDef)
{
    for (int i = 0; i < count; ++i)
        pOut[i] = pDef ? pDef[i] : T(0);
    if (!FindTag(tag))
        return false;
    char token[MAX_NUMBER_LENGTH + 1];
    for (int i = 0; i < count; ++i)
    {
        ReadLineToken(token, sizeof(token));
        if (!NumberFromToken(token, &pOut[i]))
            RefuseNonFinite(tag, token);
    }
    return true;
}

bool CLoader::GetFloat(const char* tag, float* pOut, float def, int /*flags*/)
{
    return ReadNumbersOnLine(tag, pOut, 1, &def);
}

bool CLoader::GetInt(const char* tag, int* pOut, int def, int /*flags*/)
{
    return ReadNumbersOnLine(tag, pOut, 1, &def);
}

bool CLoader::GetBool(const char* tag, bool* pOut, bool def, int flags)
{
    int value = 0;
    const bool found = GetInt(tag, &value, def ? 1 : 0, flags);
    *pOut = value != 0;
    return found;
}

bool CLoader::GetVec2(const char* tag, float* pOut, const float* pDef, int /*flags*/)
{
    return ReadNumbersOnLine(tag, pOut, 2, pDef);
}

bool CLoader::GetVec3(const char* tag, float* pOut, const float* pDef, int /*flags*/)
{
    return ReadNumbersOnLine(tag, pOut, 3, pDef);
}

bool CLoader::GetVec4(const char* tag, float* pOut, const float* pDef, int /*flags*/)
{
    return ReadNumbersOnLine(tag, pOut, 4, pDef);
}

bool CLoader::GetIntPair(const char* tag, int* pOut, const int* pDef, int /*flags*/)
{
    return ReadNumbersOnLine(tag, pOut, 2, pDef);
}

bool CLoader::GetToken(const char* tag, char* buffer, int size, const char* def, int /*flags*/)
{
    if (!buffer || size <= 0)
        return false;
    m_bLastTokenEmpty = false;
    if (FindTag(tag))
    {
        m_bLastTokenEmpty = ReadLineToken(buffer, size) == 0;
        if (IsValidToken(buffer))
            return true;
    }
    CopyDefault(buffer, size, def);
    return false;
}

bool CLoader::GetTokenStr(const char* tag, CStr* pOut, const char* def, int flags)
{
    char buffer[STR_BUFFER_SIZE];
    const bool ok = GetToken(tag, buffer, sizeof(buffer), def, flags);
    pOut->Assign(buffer);
    return ok;
}

bool CLoader::GetQuotedText(const char* tag, char* buffer, int size, const char* def, int /*flags*/)
{
    if (!buffer || size <= 0)
        return false;
    if (!FindTag(tag))
    {
        CopyDefault(buffer, size, def);
        return false;
    }
    buffer[0] = 0;
    const char* text = m_pText;
    int p = m_Pos;
    while (text[p] != '"')
    {
        if (text[p] == 0 || IsLineEnd(text[p]))
        {
            LogMsg(__LINE__, __FILE__, LOGF_ASSERT, "LOADER", "Quotation mark not found in line");
            return false;
        }
        ++p;
    }
    const int first = ++p;
    while (text[p] != '"')
    {
        if (text[p] == 0 || IsLineEnd(text[p]))
        {
            LogMsg(__LINE__, __FILE__, LOGF_ASSERT, "LOADER", "Missing closing quotation mark");
            return false;
        }
        ++p;
    }
    m_Pos = p + 1;
    const int length = p - first;
    if (length > size - 1)
    {
        LogMsg(__LINE__, __FILE__, LOGF_WARN, "LOADER", "Text of <%s> in file <%s> is %d characters long, more than %d: not read",
               tag, GetPath(), length, size - 1);
        return false;
    }
    memcpy(buffer, text + first, static_cast<size_t>(length));
    buffer[length] = 0;
    return true;
}

bool CLoader::GetQuotedTextStr(const char* tag, CStr* pOut, const char* def, int flags)
{
    char buffer[STR_BUFFER_SIZE];
    const bool ok = GetQuotedText(tag, buffer, sizeof(buffer), def, flags);
    pOut->Assign(buffer);
    return ok;
}

// ---------------------------------------------------------------------------
// Tables and number blocks

bool CLoader::GetTable(const char* tag, CTableData* pTable)
{
    if (!FindTag(tag))
        return false;
    const int brace = FindOpenBrace(m_Pos);
    if (brace < 0)
    {
        pTable->Clear(0);
        return false;
    }
    m_Pos = brace + 1;
    while (IsBlank(m_pText[m_Pos]) || IsLineEnd(m_pText[m_Pos]))
        ++m_Pos;

    // The first row fixes the row width; later numbers are taken in groups of that
    // width whatever the line breaks. A row wider than x and MAX_TABLE_VALUES values
    // keeps its first numbers and drops the rest, so the groups stay aligned.
    const int width = StrCountWords(m_pText + m_Pos);
    int values = width - 1;
    if (values > MAX_TABLE_VALUES)
    {
        LogMsg(__LINE__, __FILE__, LOGF_ASSERT, "LOADER",
               "Table <%s> in file <%s> has rows of %d numbers; only the first %d of each row are used", tag,
               GetPath(), width, MAX_TABLE_VALUES + 1);
        values = MAX_TABLE_VALUES;
    }
    if (values < 0)
        values = 0;
    pTable->Clear(values);

    char token[MAX_TABLE_TOKEN + 1];
    float row[MAX_TABLE_VALUES + 1];
    for (;;)
    {
        bool complete = true;
        bool finite = true;
        for (int i = 0; i < width; ++i)
        {
            ReadAnyToken(token, sizeof(token));
            if (token[0] == 0 || !IsNumberText(token))
            {
                complete = false;
                break;
            }
            if (i <= values && !NumberFromToken(token, &row[i]) && finite)
            {
                finite = false;
                RefuseNonFinite(tag, token);
            }
        }
        if (!complete || width == 0)
        {
            // The table ends at its closing brace; anything else stops it early, and the rows
            // behind it are not read.
            if (token[0] != 0 && token[0] != '}')
                LogMsg(__LINE__, __FILE__, LOGF_WARN, "LOADER",
                       "Table <%s> in file <%s> stops at <%s>, which is not a number: %d rows read, the rest ignored",
                       tag, GetPath(), token, pTable->GetRowCount());
            break;
        }
        // A row holding a number that is not finite is left out; the rows around it stand.
        if (values > 0 && finite)
            pTable->AddRow(row[0], row + 1, values);
    }
    return true;
}

bool CLoader::GetFloatArray(const char* tag, int* pCount, float* pArray, int capacity)
{
    *pCount = 0;
    if (!FindTag(tag))
        return false;
    const int brace = FindOpenBrace(m_Pos);
    if (brace < 0)
        return true;
    m_Pos = brace + 1;
    char token[MAX_TABLE_TOKEN + 1];
    for (;;)
    {
        ReadAnyToken(token, sizeof(token));
        if (token[0] == 0 || !IsNumberText(token))
            break;
        if (*pCount < capacity)
        {
            pArray[*pCount] = 0.0f;
            if (!NumberFromToken(token, &pArray[*pCount]))
                RefuseNonFinite(tag, token);
        }
        ++*pCount;
    }
    return true;
}

bool LoaderGetFloatArray(CLoader* pLoader, const char* tag, int* pCount, float* pArray, int capacity)
{
    return pLoader->GetFloatArray(tag, pCount, pArray, capacity);
}

// ---------------------------------------------------------------------------
// Unused tags

void CLoader::WarnUnusedTags()
{
    if (!m_bOk)
        return;
    if (!m_bIndexed)
        BuildIndex();
    char name[MAX_TAG_LENGTH + 1];
    for (const TTagRef& ref : m_Tags)
    {
        if (m_pText[ref.dot] != '.')
            continue;
        const int n = ref.nameLen < MAX_TAG_LENGTH ? ref.nameLen : MAX_TAG_LENGTH;
        memcpy(name, m_pText + ref.name, static_cast<size_t>(n));
        name[n] = 0;
        LogMsg(__LINE__, __FILE__, LOGF_INFO, "LOADER", "<%s>: WARNING: Tag <%s> not used or not recognized in <%s>",
               GetPath(), name, GetBlockToken());
    }
}

// ---------------------------------------------------------------------------
// Free helpers

bool LoadPropertySetArray(CPropertySet** pSets, int capacity, int* pCount, const char* tag, const char* fileName,
                          const char* folder)
{
    *pCount = 0;
    CLoader loader;
    if (!loader.Init(fileName, folder))
        return false;
    while (CLoader* pBlock = loader.GetBlock(tag))
    {
        if (*pCount >= capacity)
        {
            LogMsg(__LINE__, __FILE__, LOGF_ASSERT, "LOADER", "Reached array limit when reading <%s> in file <%s>", tag,
                   fileName);
            continue;
        }
        pSets[*pCount]->LoadFromBlock(pBlock, "");
        ++*pCount;
    }
    return true;
}

void WriteIntPairLine(CFile* pFile, const char* name, const int* pPair)
{
    CStr line;
    line.Format("  .%s %d %d", name, pPair[0], pPair[1]);
    pFile->WriteLine(line.c_str());
}
