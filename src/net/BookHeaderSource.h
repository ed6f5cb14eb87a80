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

// For calls that always address the user's own firm, whatever book is open (the user's own letterhead details).
class OwnBookOnly final : public BookHeaderSource {
public:
    std::optional<QString> ownerId() const override { return std::nullopt; }
};
