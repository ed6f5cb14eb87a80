#pragma once
#include <utility>

// Writes `value` into `field` only when it differs; true when it did, so the caller emits its change signal then.
template<class T, class U>
bool setIfChanged(T& field, U&& value)
{
    if (field == value)
        return false;
    field = std::forward<U>(value);
    return true;
}
