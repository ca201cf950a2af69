// The rows a benchmark changes in a kept register, copied aside before it
// changes them and put back when it ends, so that every run finds the
// register as it was made. putBack() then checks the register: each kept row
// as it was and every table holding as many rows as at the start; otherwise
// the benchmark fails with the tables that differ.
//
//     bench::KeptRows kept(state, url, {"tovu_dmtj"});  // whole small tables
//     kept.keepRecord(item4, dqdm);                     // before changing it
//     ... the benchmark ...
//     kept.putBack();
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/db/transaction.h"

namespace tovu::bench {

class KeptRows {
public:
    // Counts the rows of every table of the register `url` and copies the
    // whole of `wholeTables` aside, on a connection of its own.
    KeptRows(benchmark::State& state, const std::string& url, const std::vector<std::string>& wholeTables = {});
    // Puts back what putBack() has not.
    ~KeptRows();
    KeptRows(const KeptRows&) = delete;
    KeptRows& operator=(const KeptRows&) = delete;

    // Copies aside the record's row and its child rows (once per record).
    void keepRecord(const std::string& item4, const std::string& dqdm);
    // Puts back every kept row that changed, then checks the register.
    // False after failing the benchmark.
    bool putBack();

private:
    bool run(const std::string& sql, const std::vector<Value>& params = {});
    long number(const std::string& sql);
    std::map<std::string, long> rowCounts();
    // The kept rows of `table` that differ from the table's rows now, in
    // either direction.
    long differences(const std::string& table, const std::string& where);
    bool fail(const std::string& what);

    benchmark::State& state_;
    std::unique_ptr<Transaction> t_;
    std::vector<std::string> whole_;
    std::set<std::pair<std::string, std::string>> records_;
    std::map<std::string, long> counts_;
    bool done_ = false;
};

} // namespace tovu::bench
