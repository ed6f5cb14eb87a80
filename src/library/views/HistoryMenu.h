#pragma once
#include "library/HistoryRow.h"
#include "platform/LatestAction.h"
#include "ui/DSDialog.h"
#include "ui/PlainPress.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>

class HistoryList;
class KitText;
class LineButton;

// One entry of a history row's menu: its title in ink (or red for a destructive one), on `canvas` while hovered.
class HistoryMenuItem : public PlainPress {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 40;
    HistoryMenuItem(const QString& title, bool danger, QWidget* parent = nullptr);
    QString title() const { return m_title; }
    bool isDanger() const { return m_danger; }

protected:
    void paintContent(QPainter& painter) override;

private:
    QString m_title;
    bool m_danger;
};

// The small menu a row's more button opens, laid over the whole page: a click outside the card closes it, as does
// Escape. It sits under the button, kept 16 points inside the page's right edge.
class HistoryRowMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kWidth = 200;
    static constexpr qreal kEdge = 16;

    HistoryRowMenu(QWidget* page, const QRectF& anchor, std::function<void()> exportPdf,
                   std::function<void()> remove);
    QWidget* card() const { return m_card; }
    HistoryMenuItem* item(const QString& title) const;

Q_SIGNALS:
    void closeRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* m_card;
};

// Confirms deleting one meeting. While the deletion runs both buttons wait; a refusal shows a fixed text and leaves
// the dialog open; success closes this dialog (only this one) once the list has reloaded.
class DeleteMeetingDialog : public DSDialog {
    Q_OBJECT
public:
    static const QString kFailure;

    DeleteMeetingDialog(HistoryRow row, HistoryList& list, QWidget* parent = nullptr);

    bool isBusy() const { return m_deletion.busy(); }
    QString errorText() const;
    LineButton* cancelButton() const { return m_cancel; }
    PlainPress* deleteButton() const { return m_delete; }
    void confirm();

private:
    QCoro::Task<void> run();
    void showAction();

    HistoryRow m_row;
    QPointer<HistoryList> m_list;
    LatestAction m_deletion;
    KitText* m_error = nullptr;
    LineButton* m_cancel = nullptr;
    PlainPress* m_delete = nullptr;
};
