#pragma once
#include "team/TeamRecords.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class Clock;
class PlainPress;
class RowMenu;
class TeamPageModel;

// The table of the team's people: a header row, one row per member, then (for the owner) one per pending
// invitation, and a loading row until the first load ends. Rows are painted, so hundreds of members stay cheap;
// one menu button follows the row whose menu is asked for. Where the Person column would be narrower than
// kLeastNameWidth, the access and count cells go under the name and each row grows to kStackedRowHeight. Readers
// meet the table through its own accessible interface: one row per member or invitation, each with its cells.
class TeamPeopleCard : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kHeaderHeight = 36;
    static constexpr qreal kRowHeight = 60;
    static constexpr qreal kLoadingHeight = 46;
    static constexpr qreal kStackedRowHeight = 92;
    static constexpr qreal kCountLineHeight = 28; // the count's own line on the narrowest card
    static constexpr qreal kLeastNameWidth = 180;

    TeamPeopleCard(TeamPageModel& model, const Clock& clock, QWidget* parent = nullptr);

    // What a member row shows.
    static QString displayName(const TeamMember& member);
    QString secondLine(const TeamMember& member) const;
    static QString countText(qint64 meetings);
    static QString accessText(const QString& access) { return access == QLatin1String("edit") ? QStringLiteral("Can edit") : QStringLiteral("Can view"); }
    // The avatar's circle and initials colours of the member at `position`.
    static std::pair<QColor, QColor> avatarTones(const TeamMember& member, int position);

    int memberCount() const;
    int inviteCount() const;
    bool showsLoading() const;
    // Whether the cells sit under the name, at this width.
    bool stacked() const;
    // The words of a row and of its cells, as a reader hears them (rows in table order: members, then invitations).
    int rowCount() const { return memberCount() + inviteCount(); }
    QString rowText(int row) const;
    QStringList cellTexts(int row) const;
    static QStringList columnTitles();
    // Geometry of row parts, for clicks and tests.
    qreal rowHeight() const;
    QRectF memberRow(int index) const;
    QRectF tableRow(int row) const;
    // Where a row's name and second line, its access chip and its count (or invitation links) are painted.
    QRectF textRect(int row) const;
    QRectF chipRect(int row) const;
    QRectF countRect(int row) const;
    QRectF inviteRow(int index) const;
    QRectF menuRect(int memberIndex) const;
    QRectF resendRect(int inviteIndex) const;
    QRectF cancelRect(int inviteIndex) const;
    bool hasMenu(int memberIndex) const;

    // Opens the menu of a member (closing any other); the menu button itself.
    void openMenu(int memberIndex);
    RowMenu* menu() const { return m_menu; }
    std::optional<QString> menuFor() const { return m_menuFor; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void removeAsked(const TeamMember& member);
    void resendAsked(const TeamInvite& invite);
    void cancelAsked(const TeamInvite& invite);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    void placeMenu();
    void paintMember(QPainter& painter, int index);
    void paintInvite(QPainter& painter, int index);
    // The keyboard's and readers' way to the painted menus, "Resend" and "Cancel": a named press control laid over
    // each, in reading order, that does what a click there does.
    void placeStops();
    qreal cellLeft(int cell) const;
    // The band of a row the avatar and name sit in, and the band the cells sit in.
    QRectF nameBand(int row) const;
    QRectF cellBand(int row) const;
    QRectF countBand(int row) const;
    static bool stackedAt(qreal width);
    static bool countUnderAt(qreal width);
    static qreal rowHeightAt(qreal width);
    static qreal heightAt(int rows, bool loading, qreal width);
    bool hitLink(const QPointF& at) const;

    TeamPageModel& m_model;
    const Clock& m_clock;
    RowMenu* m_menu;
    QHash<QString, PlainPress*> m_stops; // by what each stands for
    QHash<QString, std::function<void()>> m_stopPresses;
    QStringList m_stopOrder;
    std::optional<QString> m_menuFor;
};
