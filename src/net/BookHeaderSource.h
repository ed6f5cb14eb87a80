#pragma once
#include <QString>
#include <optional>

// What the company-book client needs of the open book: the owner id it sends as "X-Book". The book itself belongs
// to the company-book area; the transport only reads this one value, afresh for every request.
class BookHeaderSource {
public:
    virtual ~BookHeaderSource() = default;
    virtual std::optional<QString> ownerId() const = 0;
};
