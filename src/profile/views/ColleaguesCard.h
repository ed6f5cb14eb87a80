#pragma once
#include "ui/DSDialog.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class BookColleagues;
class BookInvite;
class Clipboard;
class Confirmer;
class DeskDialogs;
class KitText;
class LineButton;
class PelmarAPI;
class PlainPress;
class QLineEdit;
class QVBoxLayout;
template<class Row> class KeyedRows;

// What the colleagues card and its invitation need besides the company-book client.
struct ColleaguesContext {
    PelmarAPI& api;
    DeskDialogs& dialogs;
    Confirmer& confirmer;
    Clipboard& clipboard;
};

// "Your team": the colleagues who work the user's own company book, an invitation and the removal of one (asked
// first). Nothing is drawn until the first load ends.
class ColleaguesCard : public QWidget {
    Q_OBJECT
public:
    explicit ColleaguesCard(ColleaguesContext context, QWidget* parent = nullptr);
    ~ColleaguesCard() override;

    BookColleagues& colleagues() const { return *m_colleagues; }
    bool showsCard() const;
    QString countText() const;
    // Each row's name and access line, in the list's order.
    QStringList rowTexts() const;
    PlainPress* removeButton(int row) const;
    LineButton* inviteButton() const { return m_invite; }
    QString errorText() const;

    void invite();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sync();
    void showRows();
    QCoro::Task<void> confirmRemove(QString id);

    ColleaguesContext m_context;
    BookColleagues* m_colleagues;
    QWidget* m_card;
    KitText* m_count;
    LineButton* m_invite;
    std::unique_ptr<KeyedRows<QWidget>> m_rows;
    KitText* m_error;
    bool m_started = false;
};

// "Invite a colleague": the address and access, then the link to pass on. Done closes it and runs `onDone`.
class BookInviteDialog : public DSDialog {
    Q_OBJECT
public:
    BookInviteDialog(ColleaguesContext context, std::function<void()> onDone, QWidget* parent = nullptr);

    BookInvite& invite() const { return *m_invite; }
    QLineEdit* emailField() const { return m_email; }
    PlainPress* roleChip(int index) const { return m_chips.value(index); }
    LineButton* sendButton() const { return m_send; }
    LineButton* doneButton() const { return m_done; }
    LineButton* copyButton() const { return m_copy; }
    bool showsSentFace() const;
    QString sentText() const;
    QString shownLink() const;
    QString errorText() const;

private:
    void sync();

    ColleaguesContext m_context;
    std::function<void()> m_onDone;
    BookInvite* m_invite;
    QWidget* m_form;
    QWidget* m_sent;
    QLineEdit* m_email;
    QList<PlainPress*> m_chips;
    QStringList m_chipRoles;
    KitText* m_sentText;
    QWidget* m_linkBox;
    QWidget* m_linkText;
    LineButton* m_copy;
    KitText* m_error;
    LineButton* m_send;
    LineButton* m_done;
};
