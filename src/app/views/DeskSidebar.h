#pragma once
#include "app/AppModel.h"
#include "ui/DSIcon.h"
#include "ui/PlainPress.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QVBoxLayout;

// One navigation row of the sidebar: icon and title, cobalt with a soft fill while its page shows.
class SidebarItem : public PlainPress {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 40;
    SidebarItem(const QString& title, DSIconName icon, QWidget* parent = nullptr);
    QString title() const { return m_title; }
    bool isActive() const { return m_active; }
    void setActive(bool active);
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    QFont titleFont() const;
    QRectF titleRect() const;

    QString m_title;
    DSIconName m_icon;
    bool m_active = false;
};

// The signed-in user's row at the sidebar's foot: initials in a cobalt circle and the name; opens the profile.
class SidebarMe : public PlainPress {
    Q_OBJECT
public:
    explicit SidebarMe(AppModel& model, QWidget* parent = nullptr);
    QString shownName() const;
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF nameRect() const;
    // A name too long for the row ends in an ellipsis; the whole of it is then in the tooltip.
    void updateToolTip();

    AppModel& m_model;
};

// The fixed column down the main window's left edge: the team label, Home, History and Profile, and the user row.
// With the company book on, a Companies row opens the companies section.
class DeskSidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 248;
    static constexpr int kTopInset = 48;
    static constexpr int kFullScreenTopInset = 20;

    // companyBook: whether the companies section is shown. teamLabel: the team subsystem's label, placed at the top
    // (may be null).
    DeskSidebar(AppModel& model, bool companyBook, QWidget* teamLabel = nullptr, QWidget* parent = nullptr);

    // Closes the meeting page and shows `section` (the section-change rule closes the job page when it changes).
    void select(Section section);
    SidebarItem* row(const QString& title) const;
    SidebarMe* me() const { return m_me; }
    bool isFullScreen() const { return m_fullScreen; }
    void setFullScreen(bool fullScreen);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();

    AppModel& m_model;
    QVBoxLayout* m_column;
    QList<QPair<SidebarItem*, QList<Section>>> m_rows;
    SidebarMe* m_me;
    QPointer<QWidget> m_watchedWindow;
    bool m_fullScreen = false;
};
