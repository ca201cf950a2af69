// Writers for the file forms that a table is saved in, and the reading of a
// tab-separated text file back into rows.
//
// Every writer writes the whole file or nothing: on failure the target is
// left as it was and no partial file remains (atomic_file.h). Text goes out
// in GBK (except in the Excel form, whose text is Unicode); a value that GBK
// cannot hold fails the write, naming its row and column.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/office/table.h"

namespace tovu::office {

enum class FileForm { Csv, Dbase3, Dif, Excel, Text, Wks };

// The form named by a save-as format text ("CSV!", "dBASE3!", "DIF!",
// "Excel!", "Text!", "WKS!"), compared without regard to ASCII case; nullopt
// for any other text.
std::optional<FileForm> parseFileForm(std::string_view formatText);

// Saves the table in the given form. `heading` asks for a first row of the
// columns' heading texts; the dBASE form always names its fields after the
// columns in its header and has no heading row.
Status saveTable(const Table& table, const std::string& path, FileForm form, bool heading);

// Comma-separated values, GBK, lines ended by CR LF. A string (and a heading)
// is written in double quotes with each double quote doubled; numbers,
// dates and booleans are written bare; a null is an empty field.
Status writeCsv(const Table& table, const std::string& path, bool heading);

// Tab-separated text, GBK, lines ended by CR LF, no quoting; a null is an
// empty field. A tab, CR or LF inside a value would break the line and field
// structure, so each is written as one blank (CR LF as one blank).
Status writeText(const Table& table, const std::string& path, bool heading);

// Data interchange format (DIF), GBK, lines ended by CR LF: header items
// TABLE, VECTORS (columns), TUPLES (rows, the heading row included), DATA;
// then one BOT tuple per row with string cells ("1,0" and the quoted text),
// numeric cells ("0,value" and "V"; booleans "0,1" TRUE / "0,0" FALSE) and
// dates as strings, ended by EOD. A null is an empty string cell.
Status writeDif(const Table& table, const std::string& path, bool heading);

// dBASE III table (.dbf) with its header. One field per column: String -> C
// (its width in GBK bytes, 1 to 254; 0 takes the widest value), Number -> N
// (width and places; 0 takes the widest value), Date -> D, Boolean -> L.
// Field names are the column names in upper case, cut to 10 bytes and made
// unique by a numbered ending. A text longer than its field is cut at a whole
// character; a number wider than its field fails the write. The language
// driver byte says GBK (code page 936). Ends with 0x1A.
Status writeDbase(const Table& table, const std::string& path);

// Excel workbook (.xlsx, whatever the file name's ending), one worksheet:
// numbers as numbers with the column's places as their format, text as text,
// dates as dates (yyyy-mm-dd), booleans as booleans; a null is an empty cell.
Status writeExcel(const Table& table, const std::string& path, bool heading);

// Lotus 1-2-3 worksheet (WKS, release 1A records): BOF, DIMENSIONS, one
// LABEL (GBK, left-aligned, at most 240 bytes, cut at a whole character) or
// NUMBER cell per non-null value (dates as day numbers in date format,
// booleans as 1/0), EOF. At most 256 columns and 8192 rows.
Status writeWks(const Table& table, const std::string& path, bool heading);

// Rows of a tab-separated GBK text: lines split at CR LF or LF (a last line
// break ends the last line and starts no row), fields at tabs, text decoded to
// UTF-8. On a line that is not GBK the status fails naming the line (1-based).
struct ImportResult {
    Status status;
    std::vector<std::vector<std::string>> rows;
};
ImportResult importText(const std::string& path);
ImportResult parseText(std::string_view gbkBytes);

} // namespace tovu::office
