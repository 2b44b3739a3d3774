// TextTable.cpp - delimited text tables: see TextTable.h.
#include "core/TextTable.h"

#include <cstring>

#include "core/F_FileSystem.h"

namespace
{
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
}

int CTextTable::Load(const char* name, const char* folder, int columns, char separator)
{
    Free();
    int size = 0;
    char* data = ReadBinaryFile(name, folder, &size);
    if (!data)
        return ERR_UNREADABLE;
    const int result = Parse(data, size, columns, separator);
    delete[] data;
    return result;
}

int CTextTable::Parse(const char* text, int length, int columns, char separator)
{
    Free();
    if (columns < 1 || length < 0)
        return ERR_TOO_FEW;
    m_Buffer.assign(text, text + length);
    m_Buffer.push_back('\0');
    char* buf = m_Buffer.data();
    // Line ends at the end of the text make no empty last row.
    while (length > 0 && IsLineEnd(buf[length - 1]))
        buf[--length] = '\0';
    // One row per run of line-end characters, not per character: CR LF and blank lines are
    // one break. Line ends at the very start open no row.
    int rows = 1;
    bool inRun = length > 0 && IsLineEnd(buf[0]);
    for (int i = 0; i < length; i++)
    {
        if (IsLineEnd(buf[i]))
        {
            if (!inRun)
                rows++;
            inRun = true;
        }
        else
            inRun = false;
    }
    m_Cells.assign((size_t)rows * columns, nullptr);
    m_nRows = rows;
    m_nColumns = columns;
    m_Separator = separator;
    int p = 0;
    while (p < length && IsLineEnd(buf[p]))
        buf[p++] = '\0';
    int result = OK;
    for (int row = 0; row < rows && result == OK; row++)
    {
        char** cells = &m_Cells[(size_t)row * columns];
        for (int c = 0; c < columns - 1 && result == OK; c++)
        {
            if (p >= length)
            {
                result = ERR_TOO_FEW;
                break;
            }
            cells[c] = buf + p;
            while (p < length && buf[p] != separator)
            {
                if (IsLineEnd(buf[p]))
                {
                    result = ERR_TOO_FEW;
                    break;
                }
                p++;
            }
            if (result != OK)
                break;
            if (p >= length)
            {
                result = ERR_TOO_FEW;   // the cell runs into the end of the text
                break;
            }
            buf[p++] = '\0';
        }
        if (result != OK)
        {
            m_nErrorRow = row;
            break;
        }
        // The last cell runs to the end of the line; it may be empty.
        cells[columns - 1] = buf + p;
        while (p < length && !IsLineEnd(buf[p]))
        {
            if (buf[p] == separator)
            {
                result = ERR_TOO_MANY;
                m_nErrorRow = row;
                break;
            }
            p++;
        }
        while (result == OK && p < length && IsLineEnd(buf[p]))
            buf[p++] = '\0';
    }
    if (result != OK)
    {
        const int errorRow = m_nErrorRow;
        Free();
        m_nErrorRow = errorRow;
    }
    return result;
}

void CTextTable::Free()
{
    m_Cells.clear();
    m_Buffer.clear();
    m_nRows = 0;
    m_nColumns = 0;
    m_nErrorRow = -1;
}

const char* CTextTable::GetCell(int row, int column) const
{
    if (row < 0 || row >= m_nRows || column < 0 || column >= m_nColumns)
        return nullptr;
    return m_Cells[(size_t)row * m_nColumns + column];
}
