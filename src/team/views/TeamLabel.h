#pragma once
#include <QWidget>

class DeskTeam;

// The head of the sidebar: the user's team (its tile and name, "Team member" below for a member), the product's
// mark and name once it is known that the user has no team, and nothing while the first refresh is out.
class TeamLabel : public QWidget {
    Q_OBJECT
public:
    enum class Face { Empty, Brand, Team };

    static constexpr qreal kMinHeight = 52;

    explicit TeamLabel(DeskTeam& team, QWidget* parent = nullptr);

    Face face() const { return m_face; }
    // The words on show: the team's name and, for a member, "Team member"; "Boardlyn" for the product's face.
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    QString monogram() const { return m_monogram; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    // A name too long for the row ends in an ellipsis; the whole of it is then in the tooltip.
    void updateToolTip();
    void paintTeam(QPainter& painter);
    void paintBrand(QPainter& painter);
    // Where the face's words go: the team's name and "Team member" beside its tile, or the product's name.
    struct Laid {
        QRectF name, role;
        QFont nameFont, roleFont;
    };
    Laid laid() const;

    DeskTeam& m_team;
    Face m_face = Face::Empty;
    QString m_title;
    QString m_subtitle;
    QString m_monogram;
};
