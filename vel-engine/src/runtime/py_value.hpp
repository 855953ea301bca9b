// The dynamic value of the script runtime. A PyValue is a one-byte tag and a payload: small
// values (None, bool, int, float, complex) live inline and copy without allocating;
// everything else is a heap object shared by a plain reference count. Values never leave
// the thread that made them.
#pragma once

#include "runtime/error.hpp"
#include "runtime/heap.hpp"

#include <cstdint>
#include <optional>
#include <string>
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

}  // namespace vel
