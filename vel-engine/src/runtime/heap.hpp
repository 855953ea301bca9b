// The heap payloads of the values that do not live inline: big integers, fractions, text,
// containers with their borrow bookkeeping, symbolic expressions, multi-precision floats and
// callables. Each is shared by a plain reference count.
#pragma once

#include "runtime/error.hpp"
#include "runtime/expr.hpp"

#include <gmpxx.h>
#include <mpfr.h>

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vel {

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

}  // namespace vel
