// Excel workbook through libxlsxwriter.
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "runtime/office/atomic_file.h"
#include "runtime/office/detail.h"
#include "runtime/office/writers.h"

namespace tovu::office {

using detail::CellError;

namespace {

// The limits of an Excel worksheet. The heading counts as a row, so with one a table may hold
// 1048575 rows.
constexpr size_t kMaxRows = 1048576;
constexpr size_t kMaxColumns = 16384;

void check(lxw_error err, long row, const Column& col)
{
    if (err != LXW_NO_ERROR)
        throw CellError(detail::cellPlace(row, col) + ": " + lxw_strerror(err));
}

// Fills the worksheet; the workbook is written when it is closed.
void fill(lxw_workbook* wb, const Table& table, bool heading)
{
    // Cells are written strictly row by row, because writeExcel() opens the workbook in
    // constant-memory mode: the library flushes a row once a later one begins and can no longer
    // write to it.
    detail::checkShape(table);
    const size_t rows = table.rows.size() + (heading ? 1 : 0);
    if (rows > kMaxRows || table.columns.size() > kMaxColumns)
        throw CellError("the table is too large for an Excel worksheet");
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    if (!ws)
        throw CellError("cannot make the worksheet");

    // The workbook owns its formats and frees them when it is closed.
    lxw_format* dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    std::map<int, lxw_format*> numberFormats;  // by places
    auto numberFormat = [&](int places) {
        // One format is made per number of places and shared by the cells that need it: 2 places
        // give the picture "0.00".
        auto it = numberFormats.find(places);
        if (it != numberFormats.end())
            return it->second;
        lxw_format* f = workbook_add_format(wb);
        std::string picture = places > 0 ? "0." + std::string(static_cast<size_t>(places), '0') : "0";
        format_set_num_format(f, picture.c_str());
        return numberFormats[places] = f;
    };

    lxw_row_t row = 0;
    if (heading) {
        for (size_t c = 0; c < table.columns.size(); ++c) {
            const Column& col = table.columns[c];
            check(worksheet_write_string(ws, row, static_cast<lxw_col_t>(c), col.headingText().c_str(), nullptr),
                  -1, col);
        }
        ++row;
    }
    for (size_t r = 0; r < table.rows.size(); ++r, ++row) {
        const long place = static_cast<long>(r);
        for (size_t c = 0; c < table.columns.size(); ++c) {
            const Column& col = table.columns[c];
            const Value& v = table.rows[r][c];
            const auto cc = static_cast<lxw_col_t>(c);
            // Nothing is written for a null, so the cell stays empty.
            if (v.isNull())
                continue;
            lxw_error err = LXW_NO_ERROR;
            switch (col.type) {
            case ColumnType::Number: {
                const int places = std::clamp(col.decimals, 0, 15);
                // The stored number is the rounded one, not the raw value: a double 2.005 with 2
                // places is stored as 2.01, the same figure the text forms show. When no text
                // comes back, err stays LXW_NO_ERROR and the cell stays empty.
                if (auto t = formatNumber(v, places))
                    err = worksheet_write_number(ws, row, cc, detail::numberOf(*t), numberFormat(places));
                break;
            }
            case ColumnType::Date:
                if (auto d = v.toDate()) {
                    if (d->year >= 1900) {
                        lxw_datetime dt{d->year, d->month, d->day, 0, 0, 0.0};
                        err = worksheet_write_datetime(ws, row, cc, &dt, dateFormat);
                    } else {
                        // Excel has no day before 1900: keep the date as text.
                        err = worksheet_write_string(ws, row, cc, d->format("yyyy-mm-dd").c_str(), nullptr);
                    }
                }
                break;
            case ColumnType::Boolean:
                if (auto b = v.toBool())
                    err = worksheet_write_boolean(ws, row, cc, *b ? 1 : 0, nullptr);
                break;
            case ColumnType::String:
                err = worksheet_write_string(ws, row, cc, v.str().c_str(), nullptr);
                break;
            }
            // The library reports a refused cell, such as text that is too long, only by its
            // return value; check() adds the place to it.
            check(err, place, col);
        }
    }
}

} // namespace

Status writeExcel(const Table& table, const std::string& path, bool heading)
{
    return writeAtomically(path, [&](const std::string& temp) {
        lxw_workbook_options options{};
        // Keeps the current row in memory instead of the whole sheet; the price is the strict row
        // order in fill().
        options.constant_memory = LXW_TRUE;
        lxw_workbook* wb = workbook_new_opt(temp.c_str(), &options);
        if (!wb)
            return Status::failure("cannot make the workbook");
        Status st;
        // The error must not leave this block: workbook_close() below has to run even after a
        // failed fill, or the workbook would leak.
        try {
            fill(wb, table, heading);
        } catch (const CellError& e) {
            st = Status::failure(e.what());
        }
        // Closing writes the file and frees the workbook in every case. A
        // failed file operation of the package leaves its reason only in
        // errno.
        errno = 0;
        lxw_error err = workbook_close(wb);
        const int code = errno;
        // errno explains the failure only for these file errors; for others the code passed on is
        // 0.
        const bool system = err == LXW_ERROR_ZIP_FILE_OPERATION || err == LXW_ERROR_CREATING_XLSX_FILE ||
                            err == LXW_ERROR_CREATING_TMPFILE || err == LXW_ERROR_ZIP_CLOSE;
        // An error from fill() came first and is the cause, so a later one from closing does not
        // replace it.
        if (st.ok() && err != LXW_NO_ERROR)
            st = Status::failure(lxw_strerror(err), system ? code : 0);
        return st;
    });
}

} // namespace tovu::office
