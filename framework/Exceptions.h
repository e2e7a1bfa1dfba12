// The framework's own exceptions: raised only for misuse (a null name, an
// index out of range). Exhausted memory surfaces as std::bad_alloc.
#pragma once

#include <stdexcept>

class CFrameworkException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A null pointer where a value is required.
class CFailureException : public CFrameworkException {
public:
    using CFrameworkException::CFrameworkException;
};

// An argument outside its valid range, such as a child index.
class CInvalidArgException : public CFrameworkException {
public:
    using CFrameworkException::CFrameworkException;
};
