#pragma once

#include <QString>

namespace midia {

// Named text properties of an object (a preview's settings, a playlist item's attributes).
class IMProps
{
public:
    virtual ~IMProps() = default;

    virtual void set(const QString &name, const QString &value) = 0;
    // An absent property reads as empty text.
    virtual QString get(const QString &name) const = 0;
};

} // namespace midia
