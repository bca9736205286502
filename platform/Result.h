// What an operation of the media and window services gives back: its value,
// or the reason it failed, in words a message can show.
#pragma once
#include <string>
#include <utility>
#include <variant>

namespace platform {

// Why something failed.
struct Failure {
    std::string reason;
};

inline Failure Fail(std::string reason) { return Failure{std::move(reason)}; }

// A value of T, or a Failure.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : held_(std::move(value)) {}
    Result(Failure failure) : held_(std::move(failure)) {}

    bool ok() const { return held_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<0>(held_); }
    T& value() { return std::get<0>(held_); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    const std::string& reason() const { return std::get<1>(held_).reason; }

private:
    std::variant<T, Failure> held_;
};

// Success with nothing to give back, or a Failure.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : failed_(true), reason_(std::move(failure.reason)) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& reason() const { return reason_; }

private:
    bool failed_ = false;
    std::string reason_;
};

using Status = Result<void>;

}  // namespace platform
