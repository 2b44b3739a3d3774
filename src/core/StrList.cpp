// StrList.cpp - static and dynamic string lists (see StrList.h).
#include "core/StrList.h"

#include <cstring>
#include <new>

#include "core/F_FileSystem.h"

namespace
{
// A new list has room for five entries before the first growth, and the same step of five is set
// again by Reset.
const int kInitialItems = 5;
const int kItemGrowStep = 5;

// Both lists find entries the same way: null entries and a null text never match.
bool EntryMatches(const char* entry, const char* text, bool ignoreCase)
{
    if (entry == nullptr || text == nullptr)
        return false;
    return ignoreCase ? StrEqualsNoCase(entry, text) : std::strcmp(entry, text) == 0;
}

bool IsDotEntry(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// CStringListStatic

int CStringListStatic::Find(const char* text, bool ignoreCase) const
{
    for (int i = 0; i < m_Count; ++i)
        if (EntryMatches(m_pEntries[i], text, ignoreCase))
            return i;
    return -1;
}

// The list is built on the first call and never deleted, so it can still be used while static
// objects are being destroyed at program end.
CStringListStatic* GetEmptyStringList()
{
    static const char* const kEntries[] = {""};
    static CStringListStatic* pList = new CStringListStatic(kEntries, 1);
    return pList;
}

// ---------------------------------------------------------------------------------------------
// CStringListDynamic item storage

int CStringListDynamic::CItemArray::AddItems(int n)
{
    // Items are moved byte for byte when the storage grows: a CStr holds no pointer into itself,
    // so its text buffer simply changes hands.
    const int first = AddRaw(n, int(sizeof(TStringListItem)));
    if (first < 0)
        return -1;
    // AddRaw has already raised m_Count, so the loop covers exactly the new items. Their memory is
    // raw: the text has to be constructed in place before anything assigns to it, or CStr would
    // work on a garbage buffer pointer.
    for (int i = first; i < m_Count; ++i)
    {
        TStringListItem* pItem = Items() + i;
        new (&pItem->text) CStr();
        pItem->data = NO_DATA;
    }
    return first;
}

// Runs the text destructors by hand, because the items were made with placement new. Only the
// count drops to 0; the storage stays for reuse.
void CStringListDynamic::CItemArray::DestroyItems()
{
    for (int i = 0; i < m_Count; ++i)
        Items()[i].text.~CStr();
    m_Count = 0;
}

void CStringListDynamic::CItemArray::SwapItems(int i, int j)
{
    if (i == j)
        return;
    TStringListItem* a = Items() + i;
    TStringListItem* b = Items() + j;
    // Exchanging the buffers avoids copying any text, which matters because Sort may swap many
    // times.
    a->text.Swap(b->text);
    const int32_t data = a->data;
    a->data = b->data;
    b->data = data;
}

// ---------------------------------------------------------------------------------------------
// CStringListDynamic

CStringListDynamic::CStringListDynamic()
{
    m_Items.SetStep(kItemGrowStep);
    m_Items.Reserve(kInitialItems);
}

CStringListDynamic::~CStringListDynamic()
{
    Reset();
}

int CStringListDynamic::Find(const char* text, bool ignoreCase) const
{
    const int n = m_Items.GetCount();
    for (int i = 0; i < n; ++i)
        if (EntryMatches(m_Items.Items()[i].text.Get(), text, ignoreCase))
            return i;
    return -1;
}

// The returned pointer belongs to the entry, so it may become invalid once that entry is changed
// or the list is cleared.
const char* CStringListDynamic::GetString(int index) const
{
    if (index < 0 || index >= m_Items.GetCount())
        return "";
    return m_Items.Items()[index].text.Get();
}

// 0 for a bad index differs from NO_DATA, which a valid entry returns until its data is set.
int CStringListDynamic::GetData(int index) const
{
    if (index < 0 || index >= m_Items.GetCount())
        return 0;
    return m_Items.Items()[index].data;
}

int CStringListDynamic::AddEmpty(int n)
{
    return m_Items.AddItems(n);
}

void CStringListDynamic::SetString(int index, const char* text)
{
    m_Items.Items()[index].text.Assign(text);
}

void CStringListDynamic::SetData(int index, int data)
{
    m_Items.Items()[index].data = data;
}

int CStringListDynamic::Add(const char* text, int data)
{
    const int i = AddEmpty(1);
    if (i >= 0)
    {
        SetString(i, text);
        SetData(i, data);
    }
    return i;
}

void CStringListDynamic::AddStrings(const char* const* texts, int n)
{
    for (int i = 0; i < n; ++i)
        Add(texts[i]);
}

void CStringListDynamic::AddSplit(const char* text, char separator)
{
    CStr copy(text);  // the text may be one of this list's own entries
    const char* piece = copy.Get();
    for (;;)
    {
        const char* end = std::strchr(piece, separator);
        // strchr with a zero separator would find the terminator, and the next piece would then
        // start beyond the buffer. A zero separator therefore adds the whole text as one entry.
        if (separator == 0 || end == nullptr)
        {
            Add(piece);
            return;
        }
        const int i = AddEmpty(1);
        if (i < 0)
            return;
        // The item is looked up only after AddEmpty, since growing the list can move the storage.
        m_Items.Items()[i].text.AssignN(piece, int(end - piece));
        piece = end + 1;
    }
}

void CStringListDynamic::AddFound(const char* folder, const char* pattern, int kind)
{
    CFindFile find;
    // Only the exact names "." and ".." are dropped; other names that begin with a dot are kept.
    for (const TFindEntry* e = find.FindFirst(pattern, kind, folder); e; e = find.FindNext())
        if (!IsDotEntry(e->name))
            Add(e->name);
}

void CStringListDynamic::AddFiles(const char* folder, const char* pattern)
{
    AddFound(folder, pattern, CFindFile::KIND_FILES);
}

void CStringListDynamic::AddDirectories(const char* folder, const char* pattern)
{
    AddFound(folder, pattern, CFindFile::KIND_DIRS);
}

namespace
{
// The sort key of one entry for a column other than 1: that tab-separated field (from 1),
// or for a number a 10-character window around its decimal point, so that numbers of up to
// five integer digits sort by value as text.
void BuildSortKey(const char* entry, int column, CStr* pKey)
{
    const char* field = entry;
    // Column 3 of "a\tb\tc" skips two tabs and lands on "c". With too few tabs field becomes null
    // and the key text stays empty.
    for (int c = 1; c < column && field != nullptr; ++c)
    {
        field = std::strchr(field, '\t');
        if (field != nullptr)
            ++field;
    }
    pKey->Empty();
    if (field != nullptr)
    {
        // A field ends at the next tab or the end of the entry.
        const char* tab = std::strchr(field, '\t');
        pKey->SetSubString(field, 0, tab ? int(tab - field) : int(std::strlen(field)));
    }
    if (!IsNumberText(pKey->Get()))
        return;
    // The padding keeps the window inside the text however short the number is. "12.5" has its
    // point at index 42, so 37..46 gives "12.5" with three spaces on each side; "7" becomes "7."
    // with four on each side. The points line up and a space sorts before a digit, so 7 comes
    // before 12.5. Decimals after the fourth are cut off.
    CStr padded(128);
    padded.Append(Spaces(40));
    padded.AppendStr(*pKey);
    if (std::strchr(pKey->Get(), '.') == nullptr)
        padded.AppendChar('.');
    padded.Append(Spaces(40));
    const int dot = padded.FindNthChar('.', 1);
    pKey->SetSubString(padded.Get(), dot - 5, dot + 5);
}
}  // namespace

// Column 1 compares whole entries as text, so "10" sorts before "9" there; only other columns get
// numeric keys.
void CStringListDynamic::Sort(int order)
{
    if (order == 0)
        return;
    const int column = order < 0 ? -order : order;
    const int n = m_Items.GetCount();
    TStringListItem* items = m_Items.Items();
    if (column != 1)
    {
        CStr key;
        for (int i = 0; i < n; ++i)
        {
            // The key and a tab are put in front of the entry itself, so entries with equal keys
            // are ordered by their full text.
            BuildSortKey(items[i].text.Get(), column, &key);
            key.AppendChar('\t');
            items[i].text.Insert(0, key.Get());
        }
    }
    // The inner loop deliberately starts at 0, not i + 1. The first pass brings the largest entry
    // to the front, and each later pass inserts entry i into the sorted part before it: 1,3,2
    // becomes 3,1,2, then 1,3,2, then 1,2,3. A negative order flips the test and so the direction.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (order * StrCompareNoCase(items[i].text.Get(), items[j].text.Get()) < 0)
                m_Items.SwapItems(i, j);
    if (column != 1)
    {
        for (int i = 0; i < n; ++i)
        {
            // A key never contains a tab, so the first one is the separator added above, and
            // cutting through it restores the original entry.
            const int tab = items[i].text.FindNthChar('\t', 1);
            items[i].text.CutLeft(tab + 1);
        }
    }
}

void CStringListDynamic::RemoveExtensions()
{
    const int n = m_Items.GetCount();
    for (int i = 0; i < n; ++i)
        m_Items.Items()[i].text.RemoveExtension();
}

void CStringListDynamic::ReplaceString(const char* text, const char* replacement)
{
    if (text == nullptr || StrEquals(text, replacement))
        return;  // replacing a text by itself would never end
    // The match is case-sensitive, so changing "abc" to "ABC" counts as a real replacement.
    for (int i = Find(text, false); i >= 0; i = Find(text, false))
        SetString(i, replacement ? replacement : "");
}

void CStringListDynamic::ReplacePrefix(const char* prefix, const char* newPrefix)
{
    if (prefix == nullptr)
        return;
    const int prefixLength = int(std::strlen(prefix));
    const int n = m_Items.GetCount();
    for (int i = 0; i < n; ++i)
    {
        CStr& text = m_Items.Items()[i].text;
        // An empty prefix matches every entry, which puts newPrefix in front of all of them. A
        // null newPrefix just removes the prefix.
        if (std::strncmp(text.Get(), prefix, prefixLength) != 0)
            continue;
        text.CutLeft(prefixLength);
        text.Insert(0, newPrefix ? newPrefix : "");
    }
}

void CStringListDynamic::Clear()
{
    m_Items.DestroyItems();
}

void CStringListDynamic::Reset()
{
    // The texts must be destroyed while the item storage still exists; freeing it first would lose
    // their buffers.
    m_Items.DestroyItems();
    m_Items.Free();
    m_Items.SetStep(kItemGrowStep);
}
