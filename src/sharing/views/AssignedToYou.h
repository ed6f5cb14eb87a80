#pragma once
#include "sharing/SharingRecords.h"
#include "ui/PlainPress.h"

#include <QWidget>
#include <memory>

class AssignedStore;
class Clock;
class DeskDialogs;
class DeskTeam;
class KitText;
template<class Row> class KeyedRows;

// Who assigned an action and when it is due: the due capsule (red when overdue), then the assigner's initials and
// "From <first name> · <meeting>" (row form) or "From <full name>" on a capsule (the dialog's chip form).
QWidget* assignedMeta(const AssignedAction& item, bool chip, const Clock& clock, QWidget* parent);

// The tick box of an assigned row: a rounded square that turns teal while hovered.
class AssignedTick : public PlainPress {
    Q_OBJECT
public:
    explicit AssignedTick(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;
};

// Home's "Assigned to you": the open actions teammates gave the user, three at first ("See all" shows the rest). The
// tick marks an action done; its text opens the dialog to send an update. Nothing shows without a team or with no
// open action. Loads the store when built and again when the user's team becomes known.
class AssignedToYou : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFirstRows = 3;

    AssignedToYou(AssignedStore& store, DeskTeam& team, DeskDialogs& dialogs, const Clock& clock,
                  QWidget* parent = nullptr);
    ~AssignedToYou() override;

    QString headingText() const;
    QStringList rowTexts() const;
    PlainPress* toggleButton() const { return m_toggle; }
    // The shown row `index`, its tick and its text button.
    QWidget* row(int index) const;
    AssignedTick* tick(int index) const;
    PlainPress* textButton(int index) const;

private:
    void showOpenItems();

    AssignedStore& m_store;
    DeskTeam& m_team;
    DeskDialogs& m_dialogs;
    const Clock& m_clock;
    bool m_all = false;
    bool m_hadTeam = false;
    QWidget* m_body = nullptr;
    KitText* m_heading = nullptr;
    PlainPress* m_toggle = nullptr;
    QWidget* m_rowsBox = nullptr;
    std::unique_ptr<KeyedRows<QWidget>> m_rows;
};
