// A generated register of 200,000 records for the benchmarks, with the
// installation data of every new register and own unit 370: five data
// years, 50,000 records in the newest, 60 units whose names share long
// prefixes, Chinese record names and overviews, one to seven persons and up
// to two cooperating units per record. It is made once and kept between runs
// (SQLite file under TOVU_BENCH_DATA or the temp folder; PostgreSQL schema
// in the database TOVU_BENCH_PG names), by the size and the layout version
// of the register, so no benchmark times its making.
#pragma once

#include <cstddef>
#include <string>

namespace tovu::bench {

inline constexpr int kRecords = 200000;
inline constexpr int kFirstYear = 2019, kYears = 5;
inline constexpr const char* kBigYear = "2023";  // a quarter of the records: 50k of 200k

// The URL of the generated SQLite register of `records` records.
std::string sqliteRegister(int records = kRecords);
// The URL of the generated register on PostgreSQL (loaded from the SQLite
// one on first use), or "" when TOVU_BENCH_PG is not set.
std::string pgRegister(int records = kRecords);

// Bytes of the data of all columns of tovu as stored: texts by their bytes,
// numbers and dates 8 bytes, nulls nothing.
std::size_t rawRecordBytes();

} // namespace tovu::bench
