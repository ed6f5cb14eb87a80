#pragma once
#include "book/BookCalls.h"
#include "platform/Generation.h"
#include "platform/LatestAction.h"

#include <QObject>
#include <optional>

class PelmarAPI;

// The colleagues who work the signed-in user's own company book ("/books" never carries the open book), with the
// removal of one. Made afresh each time the card is shown.
class BookColleagues : public QObject {
    Q_OBJECT
public:
    using Colleague = pelmar::BookColleague;

    explicit BookColleagues(PelmarAPI& api, QObject* parent = nullptr);

    // Absent until the first load ends; a failed load reads as an empty book.
    const std::optional<QList<Colleague>>& members() const { return m_members; }
    // The words of the last failed removal; a later removal clears them.
    const QString& error() const { return m_remove.error(); }
    bool removing() const { return m_remove.busy(); }

    // The latest load wins: an earlier one answering late is dropped.
    QCoro::Task<void> load();
    // Removes one colleague (the caller has asked the user), then reloads the list.
    QCoro::Task<void> remove(Colleague colleague);

    // "Just you. …" or "2 colleagues"; invitations count.
    static QString countText(qsizetype count);
    // The name, else the address.
    static QString shownName(const Colleague& colleague);
    // "· can edit" or "· view only", with " · invited" while the invitation is not taken up.
    static QString accessText(const Colleague& colleague);
    // The question asked before the removal.
    static QString removeQuestion(const Colleague& colleague);

Q_SIGNALS:
    void changed();

private:
    PelmarAPI& m_api;
    std::optional<QList<Colleague>> m_members;
    Generation m_loads;
    LatestAction m_remove;
};

// The invitation of one colleague: the address and access typed, then the link the service returns.
class BookInvite : public QObject {
    Q_OBJECT
public:
    static inline const QString kEditor = QStringLiteral("editor");
    static inline const QString kViewer = QStringLiteral("viewer");

    explicit BookInvite(PelmarAPI& api, QObject* parent = nullptr);

    const QString& email() const { return m_email; }
    void setEmail(const QString& email);
    const QString& role() const { return m_role; }
    void setRole(const QString& role);
    // Empty until the invitation is sent.
    const QString& link() const { return m_link; }
    // The link as shown: without its "https://".
    QString shownLink() const;
    bool busy() const { return m_send.busy(); }
    const QString& error() const { return m_send.error(); }
    bool canSend() const;
    // "Invitation sent to … You can also share the link:", with the address as typed.
    QString sentText() const;

    // Sends the address trimmed of spaces and tabs; a failure keeps what was typed.
    QCoro::Task<void> send();

Q_SIGNALS:
    void changed();

private:
    PelmarAPI& m_api;
    QString m_email;
    QString m_role = kEditor;
    QString m_link;
    LatestAction m_send;
};
