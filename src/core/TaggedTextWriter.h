// TaggedTextWriter.h - CTaggedTextWriter builds a text in the tagged format in
// memory (the form CLoader reads) and saves it only when the file's content
// would change, so saving unchanged settings writes nothing and keeps the
// file's time stamp.
//
// Mode 1 (default): every entry is indented by one tab per open block and ends
// with CR LF. Mode 2: entries end with a tab, no indentation. Any other mode:
// entries end with "!". A caller may switch modes inside a block and back.
// Numbers are written in the C numeric locale whatever the process locale is.
#pragma once

#include "core/Str.h"

class CTaggedTextWriter
{
public:
    enum
    {
        MODE_LINES = 1,
        MODE_TABS = 2,
        MODE_BANG = 3,
    };

    CTaggedTextWriter();

    void WriteFloat(const char* name, float value);
    void WriteInt(const char* name, int value);
    void WriteBool(const char* name, bool value);
    void WriteQuoted(const char* name, const char* text);
    void WriteToken(const char* name, const char* token);
    // Opens a block ".name [token] {"; the indentation grows by one tab.
    void BeginBlock(const char* name, const char* token = nullptr);
    void EndBlock();

    // WriteFileIfChanged with the built text.
    bool SaveIfChanged(const char* folder, const char* fileName, bool* pUnchanged = nullptr);

    void SetMode(int mode) { m_Mode = mode; }
    int GetMode() const { return m_Mode; }
    const CStr& GetText() const { return m_Text; }
    const char* c_str() const { return m_Text.c_str(); }
    void Clear();

private:
    void BeginEntry();
    void EndEntry();

    CStr m_Text;
    CStr m_Indent;
    int m_Mode;
};

// Writes text to fileName in folder (folder may be null) unless the file already
// holds exactly these bytes (then *pUnchanged is set and nothing is written).
// The new content goes to a temporary file first, which is renamed over the old
// one only when it was written whole; on any failure the old file stays as it
// was and false is returned.
bool WriteFileIfChanged(const char* fileName, const char* folder, const char* text,
                        bool* pUnchanged = nullptr);

// Formats a float as "%g" in the C numeric locale into buffer (at least 32 bytes).
const char* TaggedFloatText(float value, char* buffer, int size);
