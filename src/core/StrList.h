// StrList.h - lists of texts behind one small interface, CStringList (find, text, data, count).
//
// CStringListStatic is a view on a constant table of the program (it owns nothing);
// CStringListDynamic owns its texts, attaches an integer to each, fills itself from a folder,
// splits texts, sorts (also by a tab-separated column, numerically when the column holds
// numbers) and edits its entries. UI controls and enumeration code take any CStringList.
#pragma once

#include <cstdint>

#include "core/DynArray.h"
#include "core/Str.h"

class CStringList
{
public:
    virtual ~CStringList() = default;
    // Index of the first entry equal to the text (ASCII case-insensitive when ignoreCase), or -1.
    virtual int Find(const char* text, bool ignoreCase) const = 0;
    virtual const char* GetString(int index) const = 0;
    virtual int GetData(int index) const = 0;
    virtual int GetCount() const = 0;
};

class CStringListStatic : public CStringList
{
public:
    // The table is not owned; it must outlive the list.
    CStringListStatic(const char* const* entries, int count) : m_pEntries(entries), m_Count(count) {}

    int Find(const char* text, bool ignoreCase) const override;
    // The index must lie in 0..count-1.
    const char* GetString(int index) const override { return m_pEntries[index]; }
    int GetData(int) const override { return 0; }
    int GetCount() const override { return m_Count; }

private:
    const char* const* m_pEntries;  // not owned
    int32_t m_Count;
};

// One shared list holding a single empty text; lives until the program ends.
CStringListStatic* GetEmptyStringList();

// An entry of a dynamic list: its text and the integer attached to it.
struct TStringListItem
{
    CStr text;     // owned
    int32_t data;  // NO_DATA until set
};

class CStringListDynamic : public CStringList
{
public:
    enum : int32_t
    {
        NO_DATA = 2147483647,  // the data of a new entry
    };

    CStringListDynamic();
    ~CStringListDynamic() override;
    CStringListDynamic(const CStringListDynamic&) = delete;
    CStringListDynamic& operator=(const CStringListDynamic&) = delete;

    int Find(const char* text, bool ignoreCase) const override;
    // An index outside 0..count-1 gives an empty text.
    const char* GetString(int index) const override;
    // An index outside 0..count-1 gives 0.
    int GetData(int index) const override;
    int GetCount() const override { return m_Items.GetCount(); }

    // n new empty entries; the index of the first, or -1 (n = 0, or no storage to be had).
    int AddEmpty(int n);
    // The index must be valid.
    void SetString(int index, const char* text);
    void SetData(int index, int data);
    // One new entry; its index, or -1.
    int Add(const char* text, int data = NO_DATA);
    void AddStrings(const char* const* texts, int n);
    // Every piece between separators, also empty ones: "a,b," gives "a", "b", "".
    void AddSplit(const char* text, char separator);
    // Names (without folder) of the files, not folders, of the folder that match the wildcard
    // pattern, in the order the file system gives them; "." and ".." skipped.
    void AddFiles(const char* folder, const char* pattern);
    // The same for sub-folders.
    void AddDirectories(const char* folder, const char* pattern);
    // Case-insensitive sort; |order| = 1 by the whole text, otherwise by that tab-separated
    // column (counted from 1, numeric when it holds a number); order < 0 descending; 0 nothing.
    void Sort(int order);
    void RemoveExtensions();
    // Every entry equal to the text becomes the replacement.
    void ReplaceString(const char* text, const char* replacement);
    // Every entry that starts with the prefix gets the new prefix in its place.
    void ReplacePrefix(const char* prefix, const char* newPrefix);
    // Frees every text; the storage is kept.
    void Clear();
    // Frees every text and the storage.
    void Reset();
    void FreeItems() { Reset(); }

private:
    // The item storage: the shared growth rule, with each new item's text constructed in place.
    class CItemArray : public CDynArray
    {
    public:
        int AddItems(int n);
        void DestroyItems();
        TStringListItem* Items() const { return static_cast<TStringListItem*>(m_pElements); }
        void SwapItems(int i, int j);
        void SetStep(int step) { m_GrowStep = step; }
        void Reserve(int capacity) { ReserveRaw(capacity, int(sizeof(TStringListItem))); }
    };

    void AddFound(const char* folder, const char* pattern, int kind);

    CItemArray m_Items;
};
