#include "runtime/dw/expr/functions.h"

#include <cctype>
#include <cstdint>
#include <cmath>
#include <cstdlib>

#include "runtime/text/gbk.h"

namespace tovu::dw::expr {

namespace {

using Args = const Value* const*;

// The text of an argument: a view of a string value, else its text form in
// `buf`; nullopt for null.
std::optional<std::string_view> text(const Value& v, std::string& buf)
{
    if (v.isNull()) return std::nullopt;
    if (v.isString()) return std::string_view(v.asString());
    buf = v.str();
    return std::string_view(buf);
}

std::optional<long> whole(const Value& v)
{
    auto n = v.toLong();
    if (!n) return std::nullopt;
    return static_cast<long>(*n);
}

// A number, whatever form the argument came in (text is read as a number).
Value numeric(const Value& v)
{
    if (v.isNull() || v.isNumber()) return v;
    return v.convertTo(ValueType::Double);
}

Value fromLong(long n) { return Value(n); }

// --- text, lengths and positions in GBK bytes -------------------------------

#define TEXT_ARG(i, name)                  \
    std::string name##Buf;                 \
    auto name = text(*a[i], name##Buf);    \
    if (!name) return Value();

#define LONG_ARG(i, name)        \
    auto name = whole(*a[i]);    \
    if (!name) return Value();

Value fnLen(Args a, int, const Scope&)
{
    TEXT_ARG(0, s);
    return fromLong(text::len(*s));
}

Value fnLeft(Args a, int, const Scope&)
{
    TEXT_ARG(0, s);
    LONG_ARG(1, n);
    return Value(text::left(*s, *n));
}

Value fnRight(Args a, int, const Scope&)
{
    TEXT_ARG(0, s);
    LONG_ARG(1, n);
    return Value(text::right(*s, *n));
}

Value fnMid(Args a, int n, const Scope&)
{
    TEXT_ARG(0, s);
    LONG_ARG(1, start);
    long len = -1;
    if (n > 2) {
        LONG_ARG(2, l);
        len = *l < 0 ? 0 : *l;
    }
    return Value(text::mid(*s, *start, len));
}

Value fnPos(Args a, int n, const Scope&)
{
    TEXT_ARG(0, s);
    TEXT_ARG(1, f);
    long start = 1;
    if (n > 2) {
        LONG_ARG(2, st);
        start = *st;
    }
    return fromLong(text::pos(*s, *f, start));
}

Value fnTrim(Args a, int, const Scope&) { TEXT_ARG(0, s); return Value(text::trim(*s)); }
Value fnLtrim(Args a, int, const Scope&) { TEXT_ARG(0, s); return Value(text::ltrim(*s)); }
Value fnRtrim(Args a, int, const Scope&) { TEXT_ARG(0, s); return Value(text::rtrim(*s)); }
Value fnUpper(Args a, int, const Scope&) { TEXT_ARG(0, s); return Value(text::upper(*s)); }
Value fnLower(Args a, int, const Scope&) { TEXT_ARG(0, s); return Value(text::lower(*s)); }

// Texts built to a length are capped, so that no expression can ask for
// gigabytes; beyond the cap the result is null.
constexpr long kMaxBuilt = 1L << 24;

Value fnFill(Args a, int, const Scope&)
{
    TEXT_ARG(0, s);
    LONG_ARG(1, n);
    if (*n > kMaxBuilt) return Value();
    return Value(text::fill(*s, *n));
}

Value fnSpace(Args a, int, const Scope&)
{
    LONG_ARG(0, n);
    if (*n > kMaxBuilt) return Value();
    return Value(text::space(*n));
}

Value fnReplace(Args a, int, const Scope&)
{
    TEXT_ARG(0, s);
    LONG_ARG(1, start);
    LONG_ARG(2, n);
    TEXT_ARG(3, with);
    return Value(text::replace(*s, *start, *n, *with));
}

// string(v) is the text form of v; string(v, picture) formats numbers
// ("0.00", "#,##0") and dates ("yyyy.mm.dd"); a text keeps its value.
Value fnString(Args a, int n, const Scope&)
{
    const Value& v = *a[0];
    if (v.isNull()) return Value();
    if (n < 2 || a[1]->isNull() || v.isString()) return Value(v.str());
    std::string picture = a[1]->str();
    switch (v.type()) {
    case ValueType::Long:
    case ValueType::Decimal:
    case ValueType::Double: {
        auto d = v.toDecimal();
        return d ? Value(d->format(picture)) : Value(v.str());
    }
    case ValueType::Date: return Value(v.asDate().format(picture));
    case ValueType::DateTime: return Value(v.asDateTime().format(picture));
    default: return Value(v.str());
    }
}

// --- conversions --------------------------------------------------------------

Value fnNumber(Args a, int, const Scope&) { return a[0]->convertTo(ValueType::Double); }
Value fnLong(Args a, int, const Scope&) { return a[0]->convertTo(ValueType::Long); }
Value fnDec(Args a, int, const Scope&) { return a[0]->convertTo(ValueType::Decimal); }

// date(text or datetime) or date(year, month, day); null when not a valid date.
Value fnDate(Args a, int n, const Scope&)
{
    if (n == 1) return a[0]->convertTo(ValueType::Date);
    LONG_ARG(0, y);
    LONG_ARG(1, m);
    LONG_ARG(2, d);
    if (!Date::valid(static_cast<int>(*y), static_cast<int>(*m), static_cast<int>(*d))) return Value();
    return Value(Date{static_cast<int>(*y), static_cast<int>(*m), static_cast<int>(*d)});
}

Value datePart(const Value& v, int Date::*part)
{
    auto d = v.toDate();
    if (!d) return Value();
    return fromLong((*d).*part);
}

Value fnYear(Args a, int, const Scope&) { return datePart(*a[0], &Date::year); }
Value fnMonth(Args a, int, const Scope&) { return datePart(*a[0], &Date::month); }
Value fnDay(Args a, int, const Scope&) { return datePart(*a[0], &Date::day); }
Value fnToday(Args, int, const Scope&) { return Value(Date::today()); }
Value fnNow(Args, int, const Scope&) { return Value(DateTime::now()); }

Value fnIsDate(Args a, int, const Scope&)
{
    const Value& v = *a[0];
    if (v.isNull()) return Value();
    if (v.type() == ValueType::Date || v.type() == ValueType::DateTime) return Value(true);
    return Value(v.isString() && Date::parse(v.asString()).has_value());
}

Value fnIsNumber(Args a, int, const Scope&)
{
    const Value& v = *a[0];
    if (v.isNull()) return Value();
    return Value(v.isNumber() || (v.isString() && text::isNumber(v.asString())));
}

Value fnIsNull(Args a, int, const Scope&) { return Value(a[0]->isNull()); }

// --- arithmetic -----------------------------------------------------------------

Value fnAbs(Args a, int, const Scope&)
{
    Value v = numeric(*a[0]);
    switch (v.type()) {
    case ValueType::Long:
        if (v.asLong() == INT64_MIN) return Value(-static_cast<double>(INT64_MIN));
        return Value(static_cast<long long>(std::llabs(v.asLong())));
    case ValueType::Decimal: return v.asDecimal() < Decimal() ? Value(-v.asDecimal()) : v;
    case ValueType::Double: return Value(std::fabs(v.asDouble()));
    default: return Value();
    }
}

// Rounds (or truncates) to `places` decimal places, half away from zero;
// negative places round to tens, hundreds …
Value roundTo(const Value& arg, const Value& placesArg, bool truncate)
{
    Value v = numeric(arg);
    auto places = whole(placesArg);
    if (v.isNull() || !places) return Value();
    long p = *places;
    // (In 128 bits: rounding the largest numbers up passes the 64-bit range.)
    auto scaleDown = [&](std::int64_t x, std::int64_t f) -> __int128 {
        __int128 q = x / f, r = x % f;
        if (!truncate && 2 * (r < 0 ? -r : r) >= f) q += x < 0 ? -1 : 1;
        return q * f;
    };
    switch (v.type()) {
    case ValueType::Long: {
        if (p >= 0) return v;
        if (p < -18) return Value(0);
        std::int64_t f = 1;
        for (long i = 0; i < -p; ++i) f *= 10;
        const __int128 r = scaleDown(v.asLong(), f);
        if (r > INT64_MAX || r < INT64_MIN) return Value();
        return Value(static_cast<long long>(r));
    }
    case ValueType::Decimal: {
        if (p >= Decimal::kScale) return v;
        if (p < -16) return Value(Decimal());
        std::int64_t f = 1;
        for (long i = p; i < Decimal::kScale; ++i) f *= 10;
        const __int128 r = scaleDown(v.asDecimal().cents(), f);
        if (r > Decimal::kMaxCents || r < -Decimal::kMaxCents) return Value();
        return Value(Decimal::fromCents(static_cast<std::int64_t>(r)));
    }
    case ValueType::Double: {
        double f = std::pow(10.0, static_cast<double>(p));
        double x = v.asDouble() * f;
        return Value((truncate ? std::trunc(x) : std::round(x)) / f);
    }
    default: return Value();
    }
}

Value fnRound(Args a, int, const Scope&) { return roundTo(*a[0], *a[1], false); }
Value fnTruncate(Args a, int, const Scope&) { return roundTo(*a[0], *a[1], true); }

// The remainder of x / y with the sign of x; null when y is 0.
Value fnMod(Args a, int, const Scope&)
{
    Value x = numeric(*a[0]), y = numeric(*a[1]);
    if (x.isNull() || y.isNull()) return Value();
    // (A divisor of -1 is answered directly: the smallest number % -1 overflows.)
    if (x.type() == ValueType::Long && y.type() == ValueType::Long) {
        if (y.asLong() == 0) return Value();
        if (y.asLong() == -1) return Value(0);
        return Value(static_cast<long long>(x.asLong() % y.asLong()));
    }
    if (x.type() != ValueType::Double && y.type() != ValueType::Double) {
        auto dx = x.toDecimal(), dy = y.toDecimal();
        if (dx && dy) {
            std::int64_t cx = dx->cents(), cy = dy->cents();
            if (cy == 0) return Value();
            if (cy == -1) return Value(Decimal());
            return Value(Decimal::fromCents(cx % cy));
        }
    }
    double dy = *y.toDouble();
    if (dy == 0) return Value();
    return Value(std::fmod(*x.toDouble(), dy));
}

// A colour number from its red, green and blue parts.
Value fnRgb(Args a, int, const Scope&)
{
    LONG_ARG(0, r);
    LONG_ARG(1, g);
    LONG_ARG(2, b);
    auto part = [](long v) { return v < 0 ? 0L : (v > 255 ? 255L : v); };
    return fromLong(part(*r) + part(*g) * 256 + part(*b) * 65536);
}

// --- the row and the DataWindow ---------------------------------------------------

Value fnGetRow(Args, int, const Scope& s) { return fromLong(s.row); }
Value fnCurrentRow(Args, int, const Scope& s) { return fromLong(s.ctx.currentRow()); }
Value fnRowCount(Args, int, const Scope& s) { return fromLong(s.ctx.rowCount()); }
Value fnIsSelected(Args, int, const Scope& s) { return Value(s.row >= 1 && s.ctx.isSelected(s.row)); }
Value fnPage(Args, int, const Scope& s) { return fromLong(s.ctx.page(s.row)); }
Value fnPageCount(Args, int, const Scope& s) { return fromLong(s.ctx.pageCount()); }

Value fnGetText(Args, int, const Scope& s)
{
    auto t = s.ctx.editText();
    return t ? Value(*t) : Value();
}

#undef TEXT_ARG
#undef LONG_ARG

constexpr ExprType S = ExprType::String, N = ExprType::Number, D = ExprType::Date, T = ExprType::DateTime,
                   B = ExprType::Boolean;

const FunctionDef kFunctions[] = {
    {"len", 1, 1, "S", N, true, fnLen},
    {"left", 2, 2, "SN", S, true, fnLeft},
    {"right", 2, 2, "SN", S, true, fnRight},
    {"mid", 2, 3, "SNN", S, true, fnMid},
    {"pos", 2, 3, "SSN", N, true, fnPos},
    {"trim", 1, 1, "S", S, true, fnTrim},
    {"ltrim", 1, 1, "S", S, true, fnLtrim},
    {"rtrim", 1, 1, "S", S, true, fnRtrim},
    {"upper", 1, 1, "S", S, true, fnUpper},
    {"lower", 1, 1, "S", S, true, fnLower},
    {"fill", 2, 2, "SN", S, true, fnFill},
    {"space", 1, 1, "N", S, true, fnSpace},
    {"replace", 4, 4, "SNNS", S, true, fnReplace},
    {"string", 1, 2, "**", S, true, fnString},
    {"number", 1, 1, "*", N, true, fnNumber},
    {"integer", 1, 1, "*", N, true, fnLong},
    {"long", 1, 1, "*", N, true, fnLong},
    {"dec", 1, 1, "*", N, true, fnDec},
    {"real", 1, 1, "*", N, true, fnNumber},
    {"date", 1, 3, "*NN", D, true, fnDate},
    {"year", 1, 1, "D", N, true, fnYear},
    {"month", 1, 1, "D", N, true, fnMonth},
    {"day", 1, 1, "D", N, true, fnDay},
    {"today", 0, 0, "", D, false, fnToday},
    {"now", 0, 0, "", T, false, fnNow},
    {"isdate", 1, 1, "*", B, true, fnIsDate},
    {"isnumber", 1, 1, "*", B, true, fnIsNumber},
    {"isnull", 1, 1, "*", B, true, fnIsNull},
    {"abs", 1, 1, "N", N, true, fnAbs},
    {"round", 2, 2, "NN", N, true, fnRound},
    {"truncate", 2, 2, "NN", N, true, fnTruncate},
    {"mod", 2, 2, "NN", N, true, fnMod},
    {"rgb", 3, 3, "NNN", N, true, fnRgb},
    {"getrow", 0, 0, "", N, false, fnGetRow},
    {"currentrow", 0, 0, "", N, false, fnCurrentRow},
    {"rowcount", 0, 0, "", N, false, fnRowCount},
    {"isselected", 0, 0, "", B, false, fnIsSelected},
    {"page", 0, 0, "", N, false, fnPage},
    {"pagecount", 0, 0, "", N, false, fnPageCount},
    {"gettext", 0, 0, "", S, false, fnGetText},
};

bool iequals(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

} // namespace

const FunctionDef* findFunction(std::string_view name)
{
    for (const auto& f : kFunctions)
        if (iequals(name, f.name)) return &f;
    return nullptr;
}

} // namespace tovu::dw::expr
