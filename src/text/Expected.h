// A result, or the refusal that says why there is none: the one channel by
// which a module refuses what it was asked. A leaf returns it and never
// ends the run; the run alone turns a refusal into a stop, so that the
// line that tells why reaches the console and the log in one place.
#pragma once

#include <cassert>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

// Why something was refused, as the line that tells it.
struct Refusal {
  std::string why;
};

// What a call that has nothing to give back but may refuse returns.
struct Done {};

template <typename T>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : held_(std::move(value)) {}  // NOLINT: a result converts
  Expected(Refusal refusal) : held_(std::move(refusal)) {
    assert(!std::get<Refusal>(held_).why.empty() && "a refusal says why");
  }

  bool Refused() const { return std::holds_alternative<Refusal>(held_); }
  // The line that tells why; only of a refusal.
  std::string_view Why() const { return std::get<Refusal>(held_).why; }

  // The result; only where there is one.
  T& operator*() & { return std::get<T>(held_); }
  const T& operator*() const& { return std::get<T>(held_); }
  T&& operator*() && { return std::get<T>(std::move(held_)); }
  T* operator->() { return &std::get<T>(held_); }
  const T* operator->() const { return &std::get<T>(held_); }

 private:
  std::variant<T, Refusal> held_;
};
