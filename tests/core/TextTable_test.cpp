// The delimited text table: rows split on runs of line ends, cells on the separator, and the
// two errors (a row short of cells or a cell running into the end; a separator in the last cell).
#include <gtest/gtest.h>

#include <string>

#include "core/TextTable.h"

TEST(TextTable, ParsesRowsAndCellsOrRefusesDamagedRows)
{
    struct
    {
        const char* text;
        int columns;
        int result;
        int rows;
        const char* lastCell;   // last cell of the last row when parsed
    } cases[] = {
        {"a\tb\tc", 3, CTextTable::OK, 1, "c"},
        // CR LF and blank lines are one break; line ends at the end make no empty row.
        {"a\tb\tc\r\n\r\nd\te\tf\n\n", 3, CTextTable::OK, 2, "f"},
        {"\r\n\na\tb\tc", 3, CTextTable::OK, 1, "c"},
        {"a\tb\t", 3, CTextTable::OK, 1, ""},
        {"a\tb\nc\td\te", 3, CTextTable::ERR_TOO_FEW, 0, nullptr},
        {"a\tb", 3, CTextTable::ERR_TOO_FEW, 0, nullptr},
        {"", 2, CTextTable::ERR_TOO_FEW, 0, nullptr},
        {"a\tb\tc\td", 3, CTextTable::ERR_TOO_MANY, 0, nullptr},
        {"only", 1, CTextTable::OK, 1, "only"},
    };
    for (const auto& c : cases)
    {
        CTextTable table;
        const std::string text = c.text;
        EXPECT_EQ(table.Parse(text.data(), (int)text.size(), c.columns, '\t'), c.result) << c.text;
        EXPECT_EQ(table.GetRowCount(), c.rows) << c.text;
        if (c.lastCell)
        {
            EXPECT_STREQ(table.GetCell(c.rows - 1, c.columns - 1), c.lastCell) << c.text;
        }
    }
}

TEST(TextTable, CellsEndAtTheSeparatorAndTheLineEnd)
{
    CTextTable table;
    const std::string text = "1\t* alf CMa\t101.2 -16.7\r\n2\t* bet Ori\t78.6 -8.2\n";
    ASSERT_EQ(table.Parse(text.data(), (int)text.size(), 3, '\t'), CTextTable::OK);
    ASSERT_EQ(table.GetRowCount(), 2);
    EXPECT_STREQ(table.GetCell(0, 1), "* alf CMa");
    EXPECT_STREQ(table.GetCell(0, 2), "101.2 -16.7");
    EXPECT_STREQ(table.GetCell(1, 0), "2");
    EXPECT_EQ(table.GetCell(2, 0), nullptr);
    EXPECT_EQ(table.Load("no such file.tsv", "/nonexistent-folder", 3, '\t'), CTextTable::ERR_UNREADABLE);
}
