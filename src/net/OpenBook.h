#pragma once
#include <QString>
#include <optional>

class AppEvents;
class Preferences;

// The shared book the user works on, kept under the preference "bl_book" as plain-keyed JSON. Nothing is held in
// memory: every reader reads the stored value afresh, so a change reaches the very next request.
class OpenBook {
public:
    OpenBook(Preferences& preferences, AppEvents& events);
    static OpenBook& shared();

    static const QString preferenceKey; // "bl_book"

    // The owner id of the open book, the value of the "X-Book" header; none when no readable book is stored.
    std::optional<QString> ownerId() const;

protected:
    Preferences& m_preferences;
    AppEvents& m_events;
};
