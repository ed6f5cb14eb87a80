#pragma once
#include "board/CompanyBoardModel.h"
#include "platform/LatestAction.h"
#include "ui/RowMenu.h"
#include "ui/RoundedBlock.h"

#include <functional>

class Clipboard;
class DeskDialogs;
class EmailInvitesRow;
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
    void rebuild();
    void buildCreationFace(QVBoxLayout* column);
    void buildPortalFace(QVBoxLayout* column);
    QWidget* memberRow(const BoardPortalMember& member, QWidget* parent);
    void buildGuestSection(QVBoxLayout* column);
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
    bool m_guestOpen = false;
    // Lives as long as the card: the body's rebuilds move it, keeping its outcome and its request.
    EmailInvitesRow* m_invites = nullptr;
};
