// TextTable.h - CTextTable, a delimited text table (one separator character, CR/LF line ends)
// parsed in place over its own copy of the text: each cell is a NUL-terminated pointer into
// that buffer. Used for exported data tables such as the star list of the night sky.
#pragma once

#include <vector>

class CTextTable
{
public:
    enum
    {
        OK = 0,
        ERR_UNREADABLE = 1,    // Load: the file could not be read
        ERR_TOO_FEW = 2,       // a row with too few cells, or a cell running into the end of the text
        ERR_TOO_MANY = 3,      // a separator inside a row's last cell
    };

    // Reads the whole file (name in folder) and parses it.
    int Load(const char* name, const char* folder, int columns, char separator);
    // Parses a copy of the text; on an error the table is left empty.
    int Parse(const char* text, int length, int columns, char separator);
    void Free();

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nColumns; }
    // The cell's text; null for a cell the row did not have or outside the table.
    const char* GetCell(int row, int column) const;
    // The row where the last Parse stopped with an error (0-based).
    int GetErrorRow() const { return m_nErrorRow; }

private:
    std::vector<char*> m_Cells;   // rows x columns, row-major, into m_Buffer
    int m_nRows = 0;
    int m_nColumns = 0;
    char m_Separator = '\t';
    std::vector<char> m_Buffer;   // the text, NUL-terminated
    int m_nErrorRow = -1;
};
