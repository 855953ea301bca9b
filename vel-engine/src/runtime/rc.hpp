// Rc<T>: a shared, reference-counted box with a plain (non-atomic) count.
//
// Values never leave the thread that made them, so the count needs no atomics. Used for
// the shared parts of symbolic expressions and polynomials.
#pragma once

#include <cstdint>
#include <utility>

namespace vel {

template <class T>
class Rc {
public:
    Rc() = default;
    template <class... Args>
    static Rc make(Args&&... args) {
        Rc r;
        r.box_ = new Box{1, T(std::forward<Args>(args)...)};
        return r;
    }
    Rc(const Rc& o) noexcept : box_(o.box_) {
        if (box_) ++box_->refs;
    }
    Rc(Rc&& o) noexcept : box_(std::exchange(o.box_, nullptr)) {}
    Rc& operator=(Rc o) noexcept {
        std::swap(box_, o.box_);
        return *this;
    }
    ~Rc() {
        if (box_ && --box_->refs == 0) delete box_;
    }

    explicit operator bool() const { return box_ != nullptr; }
    const T& operator*() const { return box_->value; }
    const T* operator->() const { return &box_->value; }
    const T* get() const { return box_ ? &box_->value : nullptr; }
    // Two handles to the very same shared part.
    bool same(const Rc& o) const { return box_ == o.box_; }
    std::uint64_t use_count() const { return box_ ? box_->refs : 0; }

private:
    struct Box {
        std::uint64_t refs;
        T value;
    };
    Box* box_ = nullptr;
};

}  // namespace vel
