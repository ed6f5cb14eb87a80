#pragma once
#include "platform/LatestAction.h"

#include <QWidget>

class KitText;
class PelmarAPI;
class PmSmallButton;

// Asks the service to e-mail every director of the portal their invitation, and says in one sentence whom it
// reached and who has no address on record. The last outcome stays while a new sending runs or fails.
class EmailInvitesRow : public QWidget {
    Q_OBJECT
public:
    EmailInvitesRow(PelmarAPI& api, QString companyId, QWidget* parent = nullptr);

    void send();
    PmSmallButton* button() const { return m_button; }
    QString note() const { return m_noteText; }
    QString errorText() const { return m_action.error(); }

private:
    void sync();

    PelmarAPI& m_api;
    QString m_companyId;
    LatestAction m_action;
    QString m_noteText;
    PmSmallButton* m_button;
    KitText* m_note;
    KitText* m_error;
};
