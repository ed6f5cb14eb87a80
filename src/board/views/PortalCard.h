#pragma once
#include "board/CompanyBoardModel.h"
#include "platform/LatestAction.h"
#include "ui/RowMenu.h"
#include "ui/RoundedBlock.h"

#include <QPointer>
#include <functional>
#include <memory>

class Clipboard;
class DeskDialogs;
class EmailInvitesRow;
template<class Row> class KeyedRows;
class PmButton;
class QHBoxLayout;
class TextChip;
class PelmarAPI;
class QVBoxLayout;
class UrlOpener;

// The director portal card: a placeholder until the portal has loaded, a way to create one when the company has
// none, else the portal's state, its link (copied, or opened when it is a web address) and each director's code
// with their invitation to copy. Every change is one request whose reply, the whole portal, goes to `onChange`.
class PortalCard : public RoundedBlock {
    Q_OBJECT
public:
    struct Services {
        PelmarAPI& api;
        Clipboard& clipboard;
        UrlOpener& opener;
        DeskDialogs& dialogs;
    };
    PortalCard(Services services, QString companyId, CompanyBoardModel::PortalState state,
               std::optional<DeskPortal> portal, std::function<void(const DeskPortal&)> onChange,
               QWidget* parent = nullptr);
    ~PortalCard() override;

    // A load of the tab brought the portal: shown in place, keeping the card's own request and its state.
    void setPortal(CompanyBoardModel::PortalState state, const std::optional<DeskPortal>& portal);

    // The link as shown: every "https://", then every "http://", removed.
    static QString shownLink(const QString& link);
    // Opens the link only when it is an http(s) address with a host; says whether it did.
    bool openLink();
    void copyLink();
    void create();
    void toggle();
    void copyInvite(const QString& personId);
    // The member's bare code; their row's button says "Copied" as for the invitation.
    void copyCode(const QString& personId);
    // A WhatsApp chat prefilled with the member's invitation; says whether it opened.
    bool openWhatsApp(const QString& personId);
    // Asks first, then gives the member a new code.
    void resetCode(const QString& personId);
    QList<RowMenu::Item> headerMenuItems();
    QList<RowMenu::Item> memberMenuItems(const QString& personId);
    void copyGuestInvite();
    void setGuestOpen(bool open);
    bool guestOpen() const { return m_guestOpen; }
    // Shows the guest code sheet as the window's dialog; its new portal comes back through `onChange`.
    void changeGuestCode();
    EmailInvitesRow* invitesRow() const { return m_invites; }
    bool isBusy() const { return m_action.busy(); }
    QString errorText() const { return m_action.error(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A part of the card and how to make it; kept while its key stays.
    struct Part {
        QString key;
        std::function<QWidget*()> make;
    };
    void showState();
    void creationParts(QList<Part>& parts);
    void portalParts(QList<Part>& parts);
    // Sets the kept parts' controls to the state: titles, the chip, the members, the guest code.
    void refreshParts();
    void showGuestCode();
    void flashCopied(const QString& key);
    QCoro::Task<> change(QCoro::Task<DeskPortalResponse> call);
    QCoro::Task<> confirmAndReset(QString personId);
    std::optional<BoardPortalMember> memberOf(const QString& personId) const;

    Services m_services;
    QString m_companyId;
    CompanyBoardModel::PortalState m_state;
    std::optional<DeskPortal> m_portal;
    std::function<void(const DeskPortal&)> m_onChange;
    LatestAction m_action;
    QString m_copied; // which copy button shows "Copied"
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    std::unique_ptr<KeyedRows<QWidget>> m_parts;
    QPointer<PmButton> m_create;
    QHBoxLayout* m_head = nullptr; // valid while m_chip's part is
    QPointer<TextChip> m_chip;
    QPointer<PmButton> m_copyLink;
    QPointer<QWidget> m_members;
    std::unique_ptr<KeyedRows<QWidget>> m_memberRows;
    QPointer<QWidget> m_fold;
    QVBoxLayout* m_guestColumn = nullptr; // valid while m_fold is
    QPointer<QWidget> m_guestBody;
    QPointer<PmButton> m_copyGuest;
    QString m_guestCodeShown;
    bool m_guestOpen = false;
    // Lives as long as the card: it moves between the parts, keeping its outcome and its request.
    EmailInvitesRow* m_invites = nullptr;
};
