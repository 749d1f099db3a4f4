#pragma once
// The few failures the game lets reach its callers as exceptions (the object pool's misuse).
// Each carries a fixed message; the argument errors also name the offending parameter.
#include <stdexcept>
#include <string>
#include <utility>

// An argument with a value the operation does not accept.
class ArgumentException : public std::invalid_argument {
public:
    ArgumentException(const std::string& message, std::string paramName)
        : std::invalid_argument(message), m_ParamName(std::move(paramName)) {}

    // Name of the parameter that was refused, as written in the signature.
    const std::string& paramName() const noexcept { return m_ParamName; }

private:
    std::string m_ParamName;
};

// A required argument (a function, a reference) was left empty.
class ArgumentNullException : public ArgumentException {
public:
    explicit ArgumentNullException(std::string paramName)
        : ArgumentException("Value cannot be null.", std::move(paramName)) {}
};

// The call is not allowed in the object's current state.
class InvalidOperationException : public std::logic_error {
public:
    explicit InvalidOperationException(const std::string& message) : std::logic_error(message) {}
};
