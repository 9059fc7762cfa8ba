#pragma once

#include <exception>

// The class library's silent abort: it ends the operation that is running without an error box.
// Handlers that report failures let it pass silently.
//
//   throw Abortado();
class Abortado final : public std::exception
{
public:
    const char *what() const noexcept override;
};
