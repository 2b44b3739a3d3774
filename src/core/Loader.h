// Loader.h - CLoader, the reader of the tagged text format that every data and
// configuration file of the program uses (models, airfoils, scenarios,
// configuration, controller files, sprite and sound lists ...).
//
// A file is read whole, its "#include" lines expanded, its comments stripped and
// its line continuations joined. A reader then answers "the value of tag X at my
// level": the file's reader sees the top level, a block reader (GetBlock) sees
// the inside of one "{ ... }" block; nested blocks are invisible to outer readers.
// A tag that a getter finds is consumed (its "." becomes "*" in the shared text),
// so asking again yields the next occurrence. Tags nobody asked for are listed in
// the log (INFO, category "LOADER") when the root reader is destroyed.
//
// Ownership: the root reader (the one Init was called on) owns the text and every
// block reader it handed out; callers never delete block readers.
// Every getter writes its default into the output first and returns whether the
// tag was found. Numbers are read in the C numeric locale whatever the process
// locale is. The trailing `flags` arguments are accepted for callers written
// against the older signatures and have no effect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CStr;
class CTableData;
class CFile;
class CPropertySet;

class CLoader
{
public:
    enum
    {
        MAX_TAG_LENGTH = 79,      // longest tag name a search compares
        MAX_NUMBER_LENGTH = 39,   // longest number token a numeric getter reads
        STR_BUFFER_SIZE = 1000,   // buffer of GetTokenStr / GetQuotedTextStr
        MAX_TABLE_VALUES = 4,     // values per table row after the x column
    };

    CLoader();
    ~CLoader();

    // Reads and prepares fileName in folder (folder may be null). False when the
    // file is missing, an include limit was hit or a block comment is left open.
    bool Init(const char* fileName, const char* folder);
    // Prepares a text already in memory as if it had been read from `path` (used
    // for buffers the caller built itself; includes are expanded relative to path).
    bool InitFromText(const char* text, const char* path);
    bool IsOk() const { return m_bOk; }
    // Whether the text ends inside a block (a "{" never closed): the file was cut short or lost
    // a brace, and what the block held after the cut is missing.
    bool EndsInsideBlock();

    // The next unconsumed block of tag at this level. With a token buffer, the token
    // after the tag is copied into it (a block then needs a token). The reader is
    // owned by the root. Null when the tag or its "{" is missing.
    CLoader* GetBlock(const char* tag, char* token = nullptr, int tokenSize = 0, int flags = 0);

    bool GetFloat(const char* tag, float* pOut, float def, int flags = 0);
    bool GetInt(const char* tag, int* pOut, int def, int flags = 0);
    bool GetBool(const char* tag, bool* pOut, bool def, int flags = 0);
    // Two, three or four numbers on the tag's line; missing ones read as 0.
    // A null default gives zeros.
    bool GetVec2(const char* tag, float* pOut, const float* pDef, int flags = 0);
    bool GetVec3(const char* tag, float* pOut, const float* pDef, int flags = 0);
    bool GetVec4(const char* tag, float* pOut, const float* pDef, int flags = 0);
    bool GetIntPair(const char* tag, int* pOut, const int* pDef, int flags = 0);
    // A token without "(", ")", ".", "{", "}" or control characters; otherwise the
    // default is copied and false returned (the tag is consumed all the same).
    bool GetToken(const char* tag, char* buffer, int size, const char* def, int flags = 0);
    bool GetTokenStr(const char* tag, CStr* pOut, const char* def, int flags = 0);
    // True when the last GetToken found its tag with nothing after it on its line: the form
    // a writer gives an entry left empty (no servo, no channel chosen), not a missing tag.
    bool LastTokenWasEmpty() const { return m_bLastTokenEmpty; }
    // The text between the double quotes on the tag's line. When the tag is found
    // but the text is malformed or too long, the output is empty and false returned.
    bool GetQuotedText(const char* tag, char* buffer, int size, const char* def, int flags = 0);
    bool GetQuotedTextStr(const char* tag, CStr* pOut, const char* def, int flags = 0);
    // A block of rows of numbers (x and up to four values). The table is cleared first.
    bool GetTable(const char* tag, CTableData* pTable);

    // Logs every unconsumed tag of this reader's level.
    void WarnUnusedTags();
    // The file name given to Init (a block reader answers for its root).
    const char* GetPath() const;
    // The token that followed this block's tag ("" for the root).
    const char* GetBlockToken() const;

    // Numbers of the tag's block until the first non-number; the first `capacity`
    // are stored, *pCount counts all of them. Used by LoaderGetFloatArray.
    bool GetFloatArray(const char* tag, int* pCount, float* pArray, int capacity);

private:
    CLoader(const CLoader&) = delete;
    CLoader& operator=(const CLoader&) = delete;

    struct TTagRef
    {
        int32_t dot;       // offset of the tag's "." (a "*" once consumed)
        int32_t name;      // offset of the tag's name
        int32_t nameLen;   // length of the name
    };

    void Reset();
    bool StripCommentsOrFail(CStr* pText);
    bool Prepare(CStr* pText);
    void BuildIndex();
    // Finds and consumes the first unconsumed occurrence of tag; sets m_Pos after its name.
    bool FindTag(const char* tag);
    // Reads the next token on the current line from m_Pos (blanks and tabs skipped).
    int ReadLineToken(char* dest, int size);
    // Reads the next token from m_Pos, skipping blanks, tabs and line ends.
    int ReadAnyToken(char* dest, int size);
    // Reads count numbers (float or int) on the tag's line; the defaults (pDef, or zeros)
    // stay where the tag is absent.
    template <typename T>
    bool ReadNumbersOnLine(const char* tag, T* pOut, int count, const T* pDef);
    // Logs a number of tag that is not finite (the caller keeps the default).
    void RefuseNonFinite(const char* tag, const char* token);
    // Position of the next "{" inside this level from pos, or -1.
    int FindOpenBrace(int pos) const;
    void LogUnused(const TTagRef& ref);

    bool m_bOk;
    char* m_pPath;          // owned; root only
    char* m_pText;          // shared text, owned by the root
    int32_t m_TextLength;
    char* m_pBlockToken;    // owned; "" for the root
    std::vector<CLoader*>* m_pBlocks;  // root only: every block reader handed out
    int32_t m_Start;        // where this reader's level begins
    int32_t m_End;          // where the level ends (the closing "}" or the text's end)
    bool m_bOwner;
    CLoader* m_pRoot;
    int32_t m_Pos;          // read position left by the last tag search
    bool m_bIndexed;
    std::vector<TTagRef> m_Tags;  // the candidate tags of this level, in text order
    char m_LastTag[MAX_TAG_LENGTH + 1];  // the last tag searched for
    std::size_t m_LastIndex;                 // where a search for m_LastTag resumes
    bool m_bLastTokenEmpty = false;          // see LastTokenWasEmpty
    bool m_bEndsInsideBlock = false;         // root only: see EndsInsideBlock
};

// Reads the numbers of tag's block; see CLoader::GetFloatArray.
bool LoaderGetFloatArray(CLoader* pLoader, const char* tag, int* pCount, float* pArray, int capacity);

// Loads every top-level block `tag` of the file into the next set of the array, in
// file order. Blocks beyond the capacity are logged and skipped. *pCount tells how
// many sets were loaded. Returns false when the file could not be read.
bool LoadPropertySetArray(CPropertySet** pSets, int capacity, int* pCount, const char* tag,
                          const char* fileName, const char* folder);

// Writes the line "  .<name> <a> <b>".
void WriteIntPairLine(CFile* pFile, const char* name, const int* pPair);

// Converts a number token in the C numeric locale, as atof/atoi would in it: the
// longest valid prefix counts, anything unreadable gives 0.
// 0 for a text that is no number; also 0, with *pFinite false, for one that is not finite
// ("nan", "inf") or outside the float range.
float LoaderTextToFloat(const char* text, bool* pFinite = nullptr);
int LoaderTextToInt(const char* text);
