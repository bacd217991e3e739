// Errors are values: every fallible operation returns its value or an owned
// error text. Each layer puts its context in front with `pre_err`, so the
// text that reaches the entry point reads outermost context first.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <utility>

// The outcome of a fallible operation: its value, or an error text. The
// type itself is `[[nodiscard]]`, so no result is dropped by accident; a
// result that may be dropped says so with `static_cast<void>` and a comment.
template <class T = void> class [[nodiscard]] Res : public std::expected<T, std::string> {
    using Base = std::expected<T, std::string>;

  public:
    using Base::Base;
    Res() = default;
    // From a plain outcome of the same kind (a library's, or one built by hand).
    Res(Base base) : Base(std::move(base)) {}
};

// An error outcome carrying `text`.
[[nodiscard]] inline std::unexpected<std::string> err(std::string text) {
    return std::unexpected<std::string>(std::move(text));
}

// Returns the value unchanged, or the error with "`context`: " in front.
template <class T> [[nodiscard]] Res<T> pre_err(Res<T> outcome, std::string_view context) {
    if (outcome)
        return outcome;
    std::string text;
    text.reserve(context.size() + 2 + outcome.error().size());
    text.append(context).append(": ").append(outcome.error());
    return err(std::move(text));
}

// The same for a bare error, so a failure found in place reads
// `return pre_err(err(inner), "context");` whatever the function returns.
[[nodiscard]] inline std::unexpected<std::string> pre_err(std::unexpected<std::string> error,
                                                          std::string_view context) {
    std::string text(context);
    text.append(": ").append(error.error());
    return err(std::move(text));
}

// TRY(expr): evaluates `expr` (a Res<T>); on error returns the error from
// the enclosing function, otherwise yields the value. TRY_VOID for Res<void>.
#define TRY(expr)                                                                                  \
    ({                                                                                             \
        auto _try_res = (expr);                                                                    \
        if (!_try_res)                                                                             \
            return ::err(std::move(_try_res).error());                                             \
        std::move(*_try_res);                                                                      \
    })

#define TRY_VOID(expr)                                                                             \
    do {                                                                                           \
        auto _try_res = (expr);                                                                    \
        if (!_try_res)                                                                             \
            return ::err(std::move(_try_res).error());                                             \
    } while (0)

// TRY_CTX(expr, context): TRY with `context` put in front of an error.
#define TRY_CTX(expr, context) TRY(::pre_err((expr), (context)))
#define TRY_VOID_CTX(expr, context) TRY_VOID(::pre_err((expr), (context)))
