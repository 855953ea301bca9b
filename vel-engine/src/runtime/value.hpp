// The dynamic value of the script runtime, its errors and the per-thread state.
//
// A PyValue is a one-byte tag and a payload: small values (None, bool, int, float,
// complex) live inline and copy without allocating; everything else is a heap object
// shared by a plain reference count. Values never leave the thread that made them.
#pragma once

#include "runtime/expr.hpp"

#include <gmpxx.h>
#include <mpfr.h>

#include <cstdint>
#include <exception>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vel {

enum class Tag : std::uint8_t {
    None = 0,
    Bool = 1,
    Int = 2,
    BigInt = 3,
    Float = 4,
    Complex = 5,
    Fraction = 6,
    Str = 7,
    List = 8,
    Tuple = 9,
    Dict = 10,
    Set = 11,
    Function = 12,
    Pattern = 13,
    Match = 14,
    Expr = 15,
    Poly = 16,
    Mpf = 17,
};

// ---- errors ------------------------------------------------------------------------

enum class ErrorKind : std::uint8_t { Value, ZeroDivision, Overflow, Type, Key, Index, Unsupported, Other };

struct PyError {
    ErrorKind kind;
    std::string message;  // empty for ZeroDivision, Overflow and Index

    // "ZeroDivision", or Value("math domain error") with the message quoted and escaped.
    std::string diagnostic() const;
    friend bool operator==(const PyError&, const PyError&) = default;
};

class PyValue;
struct PatternObject;
struct MatchObject;
using PyResult = std::expected<PyValue, PyError>;

// A text in double quotes as debug lines write it: backslash, quote, tab, CR, LF and NUL
// escaped, other non-printing characters and combining marks as \u{hex}.
std::string debug_quoted(std::string_view text);

inline std::unexpected<PyError> fail(ErrorKind kind, std::string message = {}) {
    return std::unexpected(PyError{kind, std::move(message)});
}

// The one exception of the engine: a defect that stops the computation (a container read
// while it is written, for example). The worker that runs the computation catches it.
struct AbnormalStop : std::exception {
    explicit AbnormalStop(std::string what) : what_(std::move(what)) {}
    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::string what_;
};

// ---- heap payloads -------------------------------------------------------------------

struct HeapObject {
    std::uint64_t refs = 1;
    HeapObject() = default;
    HeapObject(const HeapObject&) = delete;
    HeapObject& operator=(const HeapObject&) = delete;
    virtual ~HeapObject() = default;
};

// Any number of readers or one writer at a time; a conflict is a defect.
struct BorrowState {
    std::int32_t readers = 0;
    bool writing = false;
};

[[noreturn]] void borrow_conflict(bool while_writing);

class ReadBorrow {
public:
    explicit ReadBorrow(BorrowState& s) : s_(s) {
        if (s_.writing) [[unlikely]]
            borrow_conflict(false);
        ++s_.readers;
    }
    ~ReadBorrow() { --s_.readers; }
    ReadBorrow(const ReadBorrow&) = delete;
    ReadBorrow& operator=(const ReadBorrow&) = delete;

private:
    BorrowState& s_;
};

class WriteBorrow {
public:
    explicit WriteBorrow(BorrowState& s) : s_(s) {
        if (s_.writing || s_.readers != 0) [[unlikely]]
            borrow_conflict(true);
        s_.writing = true;
    }
    ~WriteBorrow() { s_.writing = false; }
    WriteBorrow(const WriteBorrow&) = delete;
    WriteBorrow& operator=(const WriteBorrow&) = delete;

private:
    BorrowState& s_;
};

struct BigIntObject : HeapObject {
    explicit BigIntObject(mpz_class v) : value(std::move(v)) {}
    const mpz_class value;
};

struct FractionObject : HeapObject {
    explicit FractionObject(Rational v) : value(std::move(v)) {}
    const Rational value;
};

struct StrObject : HeapObject {
    explicit StrObject(std::string t) : text(std::move(t)) {}
    const std::string text;
};

// The layout of list, tuple and set. A tuple is never changed after construction.
struct SeqObject : HeapObject {
    explicit SeqObject(std::vector<PyValue> v);
    ~SeqObject() override;
    mutable BorrowState borrow;  // bookkeeping, not part of the value
    std::vector<PyValue> items;
};

struct DictObject : HeapObject {
    explicit DictObject(std::vector<std::pair<PyValue, PyValue>> e);
    ~DictObject() override;
    mutable BorrowState borrow;  // bookkeeping, not part of the value
    std::vector<std::pair<PyValue, PyValue>> entries;
};

struct ExprObject : HeapObject {
    explicit ExprObject(Expr e) : expr(std::move(e)) {}
    const Expr expr;
};

struct PolyObject : HeapObject {
    explicit PolyObject(Poly p) : poly(std::move(p)) {}
    const Poly poly;
};

// A multi-precision binary float with its own precision in bits.
struct MpfObject : HeapObject {
    explicit MpfObject(mpfr_prec_t prec) { mpfr_init2(value, prec); }
    ~MpfObject() override { mpfr_clear(value); }
    mpfr_t value;
};

// A callable value: closures of the procedures and compiled expressions.
class PyFunction : public HeapObject {
public:
    virtual PyResult call(std::span<const PyValue> args) = 0;
};

// ---- the value -----------------------------------------------------------------------

struct ComplexParts {
    double re, im;
};

class PyValue {
public:
    PyValue() noexcept : tag_(Tag::None) { u_.i = 0; }
    static PyValue from_bool(bool b) noexcept {
        PyValue v(Tag::Bool);
        v.u_.b = b;
        return v;
    }
    static PyValue from_int(std::int64_t i) noexcept {
        PyValue v(Tag::Int);
        v.u_.i = i;
        return v;
    }
    static PyValue from_float(double f) noexcept {
        PyValue v(Tag::Float);
        v.u_.f = f;
        return v;
    }
    static PyValue from_complex(double re, double im) noexcept {
        PyValue v(Tag::Complex);
        v.u_.c = {re, im};
        return v;
    }
    // Takes over a new heap object (reference count 1) with the given tag.
    static PyValue adopt(Tag tag, HeapObject* object) noexcept {
        PyValue v(tag);
        v.u_.p = object;
        return v;
    }

    PyValue(const PyValue& o) noexcept : tag_(o.tag_), u_(o.u_) {
        if (is_heap()) ++u_.p->refs;
    }
    PyValue(PyValue&& o) noexcept : tag_(o.tag_), u_(o.u_) { o.tag_ = Tag::None; }
    PyValue& operator=(const PyValue& o) noexcept {
        PyValue copy(o);
        swap(copy);
        return *this;
    }
    PyValue& operator=(PyValue&& o) noexcept {
        PyValue moved(std::move(o));
        swap(moved);
        return *this;
    }
    ~PyValue() {
        if (is_heap() && --u_.p->refs == 0) delete u_.p;
    }
    void swap(PyValue& o) noexcept {
        std::swap(tag_, o.tag_);
        std::swap(u_, o.u_);
    }

    Tag tag() const noexcept { return tag_; }
    bool is(Tag t) const noexcept { return tag_ == t; }
    // Every kind but None, bool, int, float and complex lives on the heap.
    bool is_heap() const noexcept { return tag_ >= Tag::BigInt && tag_ != Tag::Float && tag_ != Tag::Complex; }

    bool as_bool() const noexcept { return u_.b; }
    std::int64_t as_int() const noexcept { return u_.i; }
    double as_float() const noexcept { return u_.f; }
    ComplexParts as_complex() const noexcept { return u_.c; }
    const mpz_class& as_bigint() const noexcept { return static_cast<BigIntObject*>(u_.p)->value; }
    const Rational& as_fraction() const noexcept { return static_cast<FractionObject*>(u_.p)->value; }
    const std::string& as_str() const noexcept { return static_cast<StrObject*>(u_.p)->text; }
    SeqObject& as_seq() const noexcept { return *static_cast<SeqObject*>(u_.p); }  // list, tuple, set
    DictObject& as_dict() const noexcept { return *static_cast<DictObject*>(u_.p); }
    PyFunction& as_function() const noexcept { return *static_cast<PyFunction*>(u_.p); }
    const PatternObject& as_pattern() const noexcept;  // defined below, with the payloads
    const MatchObject& as_match() const noexcept;
    const Expr& as_expr() const noexcept { return static_cast<ExprObject*>(u_.p)->expr; }
    const Poly& as_poly() const noexcept { return static_cast<PolyObject*>(u_.p)->poly; }
    mpfr_srcptr as_mpf() const noexcept { return static_cast<MpfObject*>(u_.p)->value; }
    // The shared payload, for identity tests; null for inline values.
    const HeapObject* heap() const noexcept { return is_heap() ? u_.p : nullptr; }

private:
    explicit PyValue(Tag t) noexcept : tag_(t) {}
    Tag tag_;
    union Payload {
        bool b;
        std::int64_t i;
        double f;
        ComplexParts c;
        HeapObject* p;
    } u_;
};

// A compiled regular expression and a match. The regular-expression module derives its
// payloads from these and keeps its own state there; the runtime reads only the fields
// below (for repr and for match subscripts).
struct PatternObject : HeapObject {
    std::string pattern;  // the pattern text as given
};

struct MatchObject : HeapObject {
    PyValue subject;  // the str that was searched, shared
    const std::string& subject_text() const { return subject.as_str(); }
    std::vector<std::optional<std::pair<std::size_t, std::size_t>>> spans;  // byte spans; [0] is the match
    std::vector<std::pair<std::string, std::size_t>> group_names;          // named groups and their numbers
};

inline const PatternObject& PyValue::as_pattern() const noexcept { return *static_cast<PatternObject*>(u_.p); }
inline const MatchObject& PyValue::as_match() const noexcept { return *static_cast<MatchObject*>(u_.p); }

inline PyValue clone_value(const PyValue& v) { return v; }

// ---- constructors --------------------------------------------------------------------

PyValue new_str(std::string text);
PyValue new_list(std::vector<PyValue> values);
PyValue new_tuple(std::vector<PyValue> values);
PyValue new_set(std::vector<PyValue> values);  // members as given; callers pass distinct ones
PyValue new_dict(std::vector<std::pair<PyValue, PyValue>> pairs);  // no duplicate check
PyValue new_float_list(std::span<const double> numbers);
PyValue new_bigint(mpz_class v);  // kept as a big int even when small: see int_from_bigint
PyValue new_fraction(Rational q);
PyValue value_from_expr(Expr e);
PyValue value_from_poly(Poly p);
PyValue new_mpf(MpfObject* object);  // takes over an initialised mpf payload

template <class F>
PyValue make_function(F f) {
    struct Closure final : PyFunction {
        explicit Closure(F fn) : fn(std::move(fn)) {}
        PyResult call(std::span<const PyValue> args) override { return fn(args); }
        F fn;
    };
    return PyValue::adopt(Tag::Function, new Closure(std::move(f)));
}

bool truthy(const PyValue& v);
const char* type_name(const PyValue& v);
const char* type_name(Tag t);

// ---- per-thread state ----------------------------------------------------------------

struct ScriptThreadState {
    std::uint64_t step_count = 0;
    std::uint64_t step_limit = UINT64_MAX;
    bool limit_hit = false;
    std::uint64_t working_precision = 53;
};

inline thread_local ScriptThreadState script_thread_state;

// The first step of every counted operation (+ - * / < <=): counts one step and fails
// with Unsupported "work limit" once the count passes the thread's limit.
inline std::optional<PyError> count_step() {
    ScriptThreadState& s = script_thread_state;
    if (++s.step_count > s.step_limit) [[unlikely]] {
        s.limit_hit = true;
        return PyError{ErrorKind::Unsupported, "work limit"};
    }
    return std::nullopt;
}

}  // namespace vel
