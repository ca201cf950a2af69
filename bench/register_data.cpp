/*
 * Makes the registers the benchmarks run on: a SQLite file generated from a fixed random seed, and
 * a PostgreSQL schema filled from that file. sqliteRegister and pgRegister return a URL, make the
 * register when it is not there yet, and remember the URL for the rest of the process. kVersion,
 * the schema version and the number of records are part of the file and schema names, so a change
 * in one of them leads to a new register. Errors noticed while making one end the process through
 * die.
 */
#include "register_data.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

#include "records/w_jsxh_prompt.h"
#include "runtime/db/transaction.h"
#include "runtime/text/gbk.h"
#include "shared/install.h"

namespace tovu::bench {

namespace {

constexpr const char* kVersion = "v2";  // change when the generated data changes

[[noreturn]] void die(const std::string& what)
{
    std::fprintf(stderr, "benchmark register: %s\n", what.c_str());
    std::exit(1);
}

const char* kWords[] = {"新型", "高效", "节能", "环保", "智能", "复合", "材料", "研究", "应用", "技术", "系统", "开发",
                        "工艺", "装备", "检测", "控制", "优化", "集成", "示范", "推广", "水稻", "小麦", "玉米", "品种",
                        "选育", "栽培", "病害", "防治", "土壤", "改良", "信息", "网络", "平台", "数据", "分析", "模型",
                        "设计", "制造", "关键", "机理", "方法", "评价", "监测", "预警", "生态", "修复", "资源", "利用",
                        "临床", "诊断", "治疗", "药物", "合成", "提取", "纳米", "光电", "传感", "电池", "储能", "电网"};
const char* kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱", "胡", "郭"};
const char* kGiven[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰", "娟", "涛", "明",
                        "超", "秀英", "华", "建国", "志强", "海燕", "晓东", "春梅"};
const char* kCities[] = {"南京", "苏州", "无锡", "常州", "徐州", "南通", "扬州", "镇江", "泰州", "盐城"};
const char* kKinds[] = {"农业科学研究院", "工业技术研究院", "医科大学附属医院", "理工大学", "环境科学研究所", "信息技术有限公司"};

// The one source of chance for the generated data. Each draw moves the same generator on, so an
// added, dropped or reordered call changes the values that follow it, and kVersion has to change
// with it.
class Words {
public:
    explicit Words(unsigned seed) : rnd_(seed) {}
    // Gives 0 to n - 1; n must not be 0. The sequence of mt19937 is fixed by the C++ standard,
    // while the results of the standard distributions may differ between libraries.
    unsigned next(unsigned n) { return static_cast<unsigned>(rnd_() % n); }
    // chance(65) is true for the draws 0 to 64, so 0 is never true and 100 always.
    bool chance(unsigned percent) { return next(100) < percent; }
    // Chinese text of about `chars` characters from the word list.
    std::string text(unsigned chars)
    {
        std::string s;
        // The words have two characters each, so 10 gives five words and an odd number is rounded
        // up. The commas, after about one word in twelve, come on top.
        for (unsigned c = 0; c < chars; c += 2) {
            s += kWords[next(std::size(kWords))];
            if (next(12) == 0) s += "，";
        }
        return s;
    }
    std::string person() { return std::string(kSurnames[next(std::size(kSurnames))]) + kGiven[next(std::size(kGiven))]; }

private:
    std::mt19937 rnd_;
};

// The 60 units: codes 301..360, names "江苏省南京市农业科学研究院第3研究室" and the like.
std::string unitName(int u)
{
    // The city follows the last digit of u and the kind its tens, so the names differ for u from 0
    // to 59. u = 23 gives 常州, 医科大学附属医院 and, from 23 % 7 + 1, the number 3.
    return std::string("江苏省") + kCities[u % 10] + "市" + kKinds[(u / 10) % 6] + "第" + std::to_string(u % 7 + 1) + "研究室";
}

std::string digits(Words& w, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + w.next(10));
    return s;
}

struct Column {
    std::string name, type;
    int width = 0;  // of a varchar
};

// Returns the columns in table order, which generate relies on, as its INSERT names no columns.
std::vector<Column> tovuColumns(sqlite3* db)
{
    std::vector<Column> out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA table_info(tovu)", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        // In the rows of table_info, field 1 is the column's name and field 2 its declared type.
        Column c{reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                 reinterpret_cast<const char*>(sqlite3_column_text(st, 2))};
        // "varchar(140)" is read from its ninth character on, and atoi stops at the bracket: 140.
        // Other types keep width 0.
        if (c.type.rfind("varchar(", 0) == 0) c.width = std::atoi(c.type.c_str() + 8);
        out.push_back(c);
    }
    sqlite3_finalize(st);
    return out;
}

// A value for a column with no rule of its own: codes for narrow texts,
// Chinese for wide ones, amounts, counts and dates; about a third null.
Value filler(Words& w, const Column& c, int year)
{
    if (!w.chance(65)) return Value();
    if (c.type == "TEXT" || c.type == "text") return Value(w.text(30 + w.next(120)));
    // Days stop at 28, so the date exists in each month.
    if (c.type == "date") return Value(Date{year, static_cast<int>(w.next(12) + 1), static_cast<int>(w.next(28) + 1)});
    // numeric(18,0) has to be caught before the test for "numeric" below, which would give it an
    // amount with cents.
    if (c.type == "integer" || c.type == "numeric(18,0)") return Value(static_cast<long long>(w.next(500)));
    // Drawn in cents, so the amounts run from 0.00 to 49999.99.
    if (c.type.rfind("numeric", 0) == 0) return Value(Decimal::fromCents(static_cast<long long>(w.next(5000000))));
    // One character gets 0 to 3; wider columns get 0 to 39, which fits in two. A type that none of
    // the tests above knows has width 0 and ends here too.
    if (c.width <= 3) return Value(std::to_string(w.next(c.width == 1 ? 4 : 40)));
    if (c.width <= 20) return Value(digits(w, std::min(c.width, 12)));
    // A width of 140 asks for 2 to 71 characters. Rounding to whole words and the commas can make
    // the text longer than that, so it is cut to the column's width afterwards.
    const std::string s = w.text(static_cast<unsigned>(w.next(static_cast<unsigned>(c.width / 2)) + 2));
    return Value(text::left(s, c.width));
}

// Builds the register under the name ".part" and renames it as the last step, so a file with the
// final name is a finished one. What an interrupted run left behind is removed at the next start.
void generate(const std::string& file, int records)
{
    namespace fs = std::filesystem;
    const std::string part = file + ".part";
    fs::remove(part);
    auto t = Transaction::connect("sqlite:" + part);
    std::string err;
    if (!createRegister(*t, RegisterContent::Installation, OwnUnit{"370", "基准测试中心"}, &err)) die(err);
    // Without a journal SQLite cannot roll back. Nothing here needs it: after an error the process
    // ends and the .part file is thrown away by the next run.
    t->execute("PRAGMA journal_mode = OFF");
    sqlite3* db = nullptr;
    // A second connection, which sees just what createRegister has committed; it is closed before
    // the inserts begin.
    sqlite3_open(part.c_str(), &db);
    const std::vector<Column> cols = tovuColumns(db);
    sqlite3_close(db);

    std::string insert = "INSERT INTO tovu VALUES (";
    for (std::size_t i = 0; i < cols.size(); ++i) insert += i ? ", ?" : "?";
    insert += ")";
    Words w(20260101);
    std::vector<Value> row(cols.size());
    // Of 200,000 records the last year gets 50,000 and the older years share 150,000 evenly. What
    // the division leaves over goes to the last year too. records has to be large against kYears,
    // or perOldYear becomes 0 or the year's index runs past the end of serial.
    const int big = records / 4, perOldYear = (records - big) / (kYears - 1);
    int serial[kYears] = {};
    for (int i = 0; i < records; ++i) {
        const int y = i < big ? kYears - 1 : (i - big) / perOldYear;
        const int year = kFirstYear + y;
        const int unit = static_cast<int>(w.next(60));
        char item4[32];
        // Four digits of the year and a serial that starts at 1 in each year: the first record of
        // 2023 is 2023000001. Up to 999,999 records a year the number keeps ten characters, so it
        // sorts as text as it does by value.
        std::snprintf(item4, sizeof item4, "%04d%06d", year, ++serial[y]);
        const unsigned r = w.next(100);
        // About 60 in 100 records fall in category 1, 25 in category 2 and 15 in category 3.
        const std::string cglb = r < 60 ? "1" : r < 85 ? "2" : "3";
        // row is reused from record to record, and each pass sets each column, so no value of the
        // last record remains. item_dqdm, item_9 and item_120 share one unit, and item_3 ends in
        // the record's index, which lowers the chance of equal names. item_1, item_62, item_126
        // and item_32 are left null now and then, so that some records are incomplete.
        for (std::size_t c = 0; c < cols.size(); ++c) {
            const std::string& n = cols[c].name;
            if (n == "item_4") row[c] = Value(item4);
            else if (n == "item_dqdm") row[c] = Value(std::to_string(301 + unit));
            else if (n == "item_cglb") row[c] = Value(cglb);
            else if (n == "item_3") row[c] = Value(w.text(10 + w.next(16)) + std::to_string(i));
            else if (n == "item_9") row[c] = Value(unitName(unit));
            else if (n == "item_120") row[c] = Value(std::to_string(301 + unit) + std::to_string(year) + "Y" + std::to_string(serial[y]));
            else if (n == "item_1" || n == "item_62") row[c] = w.chance(95) ? Value(std::to_string(1 + w.next(3))) : Value();
            else if (n == "item_126") row[c] = w.chance(95) ? Value("0" + std::to_string(1 + w.next(9)) + ";") : Value();
            else if (n == "item_32") row[c] = w.chance(93) ? Value(std::to_string(1 + w.next(3))) : Value();
            else if (n == "item_sjdc" || n == "item_sjdr" || n == "item_110") row[c] = Value(w.chance(20) ? "1" : "0");
            else row[c] = filler(w, cols[c], year);
        }
        if (t->execute(insert, row) != kSqlOk) die(t->sqlErrText());
        // About 4 in 100 records get no person at all, the others one to seven.
        const int persons = w.chance(4) ? 0 : 1 + static_cast<int>(w.next(7));
        // row[1] is passed as item_dqdm here and below, so that column has to stay the second one
        // of tovu, or these rows no longer belong to their record.
        for (int p = 1; p <= persons; ++p)
            if (t->execute("INSERT INTO cgwcr (item_4, item_dqdm, item_187, item_180, item_181, item_182, item_183, "
                           "item_184, item_185, item_186, item_188) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           {Value(item4), row[1], Value(p), w.chance(97) ? Value(w.person()) : Value(),
                            Value(w.chance(70) ? "0" : "1"), Value(std::to_string(1950 + w.next(50)) + ".0" + std::to_string(1 + w.next(9))),
                            Value(std::to_string(1 + w.next(5))), Value(std::to_string(1 + w.next(6))), Value(unitName(unit)),
                            Value(w.text(10 + w.next(30))), Value(w.chance(10) ? "1" : "0")}) != kSqlOk)
                die(t->sqlErrText());
        // None, one or two rows. n is drawn once as the loop starts, not again on each pass.
        for (int u = 1, n = static_cast<int>(w.next(3)); u <= n; ++u)
            if (t->execute("INSERT INTO cgwcdw (item_4, item_dqdm, item_176, item_170, item_173) VALUES (?, ?, ?, ?, ?)",
                           {Value(item4), row[1], Value(u), Value(unitName(static_cast<int>(w.next(60)))), Value(w.person())}) !=
                kSqlOk)
                die(t->sqlErrText());
    }
    // Every second unit, 301, 303 and so on to 359: thirty rows, so half of the units used by the
    // records are listed.
    for (int u = 0; u < 60; u += 2)
        t->execute("INSERT INTO userlist_lr (unit_code, unit_name) VALUES (?, ?)", {Value(std::to_string(301 + u)), Value(unitName(u))});
    // Has to follow the inserts, because the numbering is counted from the records.
    if (!rebuildNumbering(*t, &err)) die(err);
    // Stores the statistics in the file, so that queries on it are planned with them from the
    // first run on.
    t->execute("ANALYZE");
    if (t->commit() != kSqlOk) die(t->sqlErrText());
    // Closes the file before it gets its final name.
    t->disconnect();
    fs::rename(part, file);
}

std::string dataFolder()
{
    const char* d = std::getenv("TOVU_BENCH_DATA");
    // A variable that is set but empty counts as not set.
    return d && *d ? d : std::filesystem::temp_directory_path().string();
}

// COPY text of one field.
void copyField(std::string& out, const unsigned char* text, int bytes)
{
    // \N is how COPY text writes a null; an empty text adds nothing, so the two stay apart.
    // Backslash, tab and line ends are escaped because COPY gives them a meaning of their own: a
    // tab inside a value would start the next field.
    if (!text) { out += "\\N"; return; }
    for (int i = 0; i < bytes; ++i) {
        const char c = static_cast<char>(text[i]);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

// Takes statements with and without a result set; any other status ends the process with the
// statement and the server's message.
void pgExec(PGconn* c, const std::string& sql)
{
    PGresult* r = PQexec(c, sql.c_str());
    const auto s = PQresultStatus(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) die(sql + ": " + PQerrorMessage(c));
    PQclear(r);
}

void copyTable(sqlite3* db, PGconn* c, const char* table)
{
    // COPY and the SELECT * below name no columns, so both databases must have the table's columns
    // in the same order. createRegister makes the tables on both sides.
    PGresult* start = PQexec(c, (std::string("COPY ") + table + " FROM STDIN").c_str());
    if (PQresultStatus(start) != PGRES_COPY_IN) die(std::string("COPY ") + table + ": " + PQerrorMessage(c));
    PQclear(start);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, (std::string("SELECT * FROM ") + table).c_str(), -1, &st, nullptr);
    std::string buf;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0, n = sqlite3_column_count(st); i < n; ++i) {
            if (i) buf += '\t';
            // The type is asked before the text, as sqlite3_column_text may convert the value and
            // the type is undefined after that. The byte count is taken after it and so is the
            // length of the text form, for numbers too.
            const unsigned char* v = sqlite3_column_type(st, i) == SQLITE_NULL ? nullptr : sqlite3_column_text(st, i);
            copyField(buf, v, sqlite3_column_bytes(st, i));
        }
        buf += '\n';
        // Sends whole rows in pieces of a little over 1 MiB, so the buffer stays small however
        // large the table is.
        if (buf.size() > (1 << 20)) {
            if (PQputCopyData(c, buf.data(), static_cast<int>(buf.size())) != 1) die(PQerrorMessage(c));
            buf.clear();
        }
    }
    sqlite3_finalize(st);
    // Sends the rows still in the buffer, which may be none, and then ends the COPY; the null
    // pointer means it ends without an error.
    if (PQputCopyData(c, buf.data(), static_cast<int>(buf.size())) != 1 || PQputCopyEnd(c, nullptr) != 1)
        die(PQerrorMessage(c));
    // The first result says whether the server accepted the rows. The results after it are read
    // until null, since libpq takes no new command on the connection before that.
    PGresult* r = PQgetResult(c);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) die(std::string("COPY ") + table + ": " + PQerrorMessage(c));
    PQclear(r);
    while ((r = PQgetResult(c))) PQclear(r);
}

} // namespace

std::string sqliteRegister(int records)
{
    static std::map<int, std::string> made;
    // A reference into the map, so the assignment below is remembered and later calls return
    // without looking at the disk.
    auto& url = made[records];
    if (url.empty()) {
        const std::string file =
            dataFolder() + "/tovu-bench-register-" + kVersion + "-s" + std::to_string(currentSchemaVersion()) + "-" +
            std::to_string(records) + ".db";
        // That the file exists is enough, since generate gives this name to a finished register
        // alone.
        if (!std::filesystem::exists(file)) {
            std::fprintf(stderr, "generating the benchmark register %s ...\n", file.c_str());
            generate(file, records);
        }
        url = "sqlite:" + file;
    }
    return url;
}

std::string pgRegister(int records)
{
    const char* base = std::getenv("TOVU_BENCH_PG");
    // An empty result tells the caller that no server is named.
    if (!base || !*base) return {};
    static std::map<int, std::string> made;
    auto& done = made[records];
    if (!done.empty()) return done;
    const std::string schema = std::string("bench_") + kVersion + "_s" + std::to_string(currentSchemaVersion()) + "_" +
                               std::to_string(records);
    const std::string b = base;
    // Sets the search path in the URL itself, so each connection opened with it finds the tables
    // without a schema name. %3D is the equals sign, encoded because it stands inside a
    // parameter's value. The parameter is joined with & when the URL already has a ?.
    const std::string url = b + (b.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema;
    {
        auto t = Transaction::connect(url);
        if (!t->connected()) die(t->sqlErrText());
        std::vector<Value> n;
        // A schema with the right number of records is used as it is. The first time, the table
        // does not exist and the query fails; PostgreSQL then refuses further statements until the
        // rollback below.
        if (t->selectInto("SELECT count(*) FROM tovu", {}, n) == kSqlOk && n[0].toLong() == records) return done = url;
        t->rollback();
        // Also clears away a schema that was created but whose load did not finish.
        t->execute("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
        if (t->execute("CREATE SCHEMA " + schema) != kSqlOk) die(t->sqlErrText());
        t->commit();
        std::string err;
        if (!createRegister(*t, RegisterContent::Installation, OwnUnit{"370", "基准测试中心"}, &err)) die(err);
    }
    std::fprintf(stderr, "loading the benchmark register of %d records into PostgreSQL ...\n", records);
    sqlite3* db = nullptr;
    // Generates the SQLite register first if there is none yet.
    sqlite3_open_v2(sqliteRegister(records).substr(7).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    PGconn* c = PQconnectdb(url.c_str());
    if (PQstatus(c) != CONNECTION_OK) die(PQerrorMessage(c));
    // The tables are loaded in one transaction, so tovu shows its full count only when the other
    // four are filled too. The count at the next start relies on that.
    pgExec(c, "BEGIN");
    for (const char* table : {"tovu", "cgwcr", "cgwcdw", "userlist_lr", "tovu_dmtj"}) copyTable(db, c, table);
    pgExec(c, "COMMIT");
    // Gives the planner statistics on the new rows before the first benchmark queries them.
    pgExec(c, "ANALYZE");
    PQfinish(c);
    sqlite3_close(db);
    return done = url;
}

std::size_t rawRecordBytes()
{
    // Reads the whole table once; later calls in the process return the stored sum.
    static const std::size_t bytes = [] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(sqliteRegister().substr(7).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM tovu", -1, &st, nullptr);
        std::size_t sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0, n = sqlite3_column_count(st); i < n; ++i) {
                const int type = sqlite3_column_type(st, i);
                // Texts count with their length, nulls with nothing and other values with 8 bytes:
                // "abc", a number and a null make 11.
                if (type == SQLITE_TEXT) sum += static_cast<std::size_t>(sqlite3_column_bytes(st, i));
                else if (type != SQLITE_NULL) sum += 8;
            }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return sum;
    }();
    return bytes;
}

} // namespace tovu::bench
