// A value that its holders share until one of them writes it: copying the holder shares the
// value, reading is const, and a writer first makes the value its own (Mutable), which copies it
// only while another holder shares it. So the channels of one recording hold one time axis, and a
// result holds its operand's. (A DataVector's copy is its header: its values stay shared until
// they are written.)
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

template <class T>
class CopyOnWrite {
public:
    CopyOnWrite() = default;
    CopyOnWrite(std::nullptr_t) {}
    CopyOnWrite(T value) : p_(std::make_shared<T>(std::move(value))) {}
    CopyOnWrite(std::unique_ptr<T> value) : p_(std::move(value)) {}

    const T* get() const { return p_.get(); }
    const T& operator*() const { return *p_; }
    const T* operator->() const { return p_.get(); }
    explicit operator bool() const { return p_ != nullptr; }
    bool has_value() const { return p_ != nullptr; }
    friend bool operator==(const CopyOnWrite& a, std::nullptr_t) { return !a.p_; }

    // The value for writing, this holder's own: copied first when it is shared.
    T& Mutable() {
        if (p_.use_count() > 1) p_ = std::make_shared<T>(std::as_const(*p_));
        return *p_;
    }
    template <class... Args>
    T& emplace(Args&&... args) {
        p_ = std::make_shared<T>(std::forward<Args>(args)...);
        return *p_;
    }
    void reset() { p_.reset(); }

    // Whether both hold the one value (never for two empty holders).
    bool SharesWith(const CopyOnWrite& other) const { return p_ && p_ == other.p_; }
    bool IsShared() const { return p_.use_count() > 1; }

private:
    std::shared_ptr<T> p_;
};
