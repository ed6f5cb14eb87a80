#pragma once
#include "book/records/RegistryRecords.h"
#include "net/BookHeaderSource.h"

#include <QString>
#include <optional>

class AppEvents;
class Preferences;

// The shared book the user works on, kept under the preference "bl_book" as compact JSON with the record's plain
// field names. Nothing is held in memory: every reader reads the stored value afresh, so a change reaches the very
// next request.
class OpenBook final : public BookHeaderSource {
public:
    OpenBook(Preferences& preferences, AppEvents& events);

    static const QString preferenceKey; // "bl_book"

    // None when nothing is stored or the stored value does not read as a book (the entry is then left alone).
    std::optional<PelmarOpenBook> current() const;
    // Stores the book (none: removes the entry), then posts "pelmarChanged", also when nothing changed.
    void save(const std::optional<PelmarOpenBook>& book);
    // True only for an open book whose role is exactly "viewer".
    bool isReadOnly() const;
    // The owner id of the open book: the value of the "X-Book" header.
    std::optional<QString> ownerId() const override;

private:
    Preferences& m_preferences;
    AppEvents& m_events;
};
