#pragma once
#include "ui/Card.h"
#include "ui/PlainPress.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>
#include <optional>

class BackLink;
class LineButton;
class TextLink;

// The pieces the profile page and its sub-pages are made of.

// A settings row: a coloured tile with a line picture, a title, an optional second line and value, and a chevron.
class ProfileRow : public PlainPress {
    Q_OBJECT
public:
    enum class Icon { Building, File, Calendar, Team, Bell, Lock, Gear, Help, Org };
    static constexpr qreal kHeight = 56;
    static QStringList paths(Icon icon);

    ProfileRow(Icon icon, QColor tone, const QString& label, QWidget* parent = nullptr);
    void setSub(const std::optional<QString>& sub, bool teal = false);
    void setValue(const std::optional<QString>& value);
    QString label() const { return m_label; }
    std::optional<QString> sub() const { return m_sub; }
    bool subTeal() const { return m_subTeal; }
    std::optional<QString> value() const { return m_value; }
    QSize sizeHint() const override;
    // The width the label and its line below get, between the tile and the value or chevron.
    qreal textRoom() const;

protected:
    void paintContent(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Laid {
        QRectF value, label, sub;
    };
    Laid laidOut() const;
    // The label and line below whole in the tooltip when the row cuts them short.
    void updateToolTip();
    Icon m_icon;
    QColor m_tone;
    QString m_label;
    std::optional<QString> m_sub;
    bool m_subTeal = false;
    std::optional<QString> m_value;
};

// A sub-page's frame: the back link, the big title and the content under it.
class ProfileSubPage : public QWidget {
    Q_OBJECT
public:
    ProfileSubPage(const QString& title, QWidget* content, QWidget* parent = nullptr);
    BackLink* backLink() const { return m_back; }
    QString title() const { return m_title; }

Q_SIGNALS:
    void back();

private:
    BackLink* m_back;
    QString m_title;
};

// A company card of a fixed width (the settings panels) or the full width with a small capitalised heading.
// `heading`: none for a fixed-width panel of 560.
Card* profilePanel(const std::optional<QString>& heading, QWidget* parent);

// The red button of destructive confirmations: the kit's dialog button in its solid danger look, 48 high.
LineButton* redButton(const QString& title, QWidget* parent = nullptr);

// A text button in one colour ("Delete account", "Privacy policy"), at 60 % while disabled; Figtree 15 semibold
// unless given a font.
TextLink* profileTextLink(const QString& title, QColor color, QWidget* parent);
TextLink* profileTextLink(const QString& title, QColor color, const QFont& font, QWidget* parent);

class DSSwitch;
// A settings row: the title, its line under it, and the switch on the right.
QWidget* profileSwitchRow(const QString& title, const QString& line, DSSwitch* toggle, QWidget* parent);
