#pragma once
#include "ui/PaintedTexts.h"
#include "ui/PlainPress.h"

#include <QRectF>

class LatestAction;

// The status report reader's pieces: the dashed tile that chooses a file, and the ticked rows of what was read.

// Drawn from the reading's own state (a line too long for the tile is cut short, whole in its tooltip): while it runs,
// a turning ring in place of the upload mark, and no press.
class ReportTile : public PlainPress {
    Q_OBJECT
public:
    explicit ReportTile(const LatestAction& reading, QWidget* parent = nullptr);
    // The words for the reading's state; the owner calls it as that state changes.
    void setTexts(const QString& title, const QString& subtitle);
    bool busy() const;
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Where the title and the subtitle are drawn, under the badge.
    QRectF titleRect() const;
    QRectF subtitleRect() const;
    bool titleCut() const;
    bool subtitleCut() const;
    // The whole words in the tooltip while either line is cut short.
    void updateToolTip();
    const LatestAction& m_reading;
    QString m_title;
    QString m_subtitle;
};

// A ticked row of what was read: its title over its detail, each wrapping between its words as the row narrows.
class ProposalRow : public PlainPress, public PaintedTexts {
    Q_OBJECT
public:
    // `initials` empty: a fact row, without the avatar.
    ProposalRow(const QString& initials, const QString& title, const QString& detail, bool ticked,
                QWidget* parent = nullptr);
    // Shown anew in place, keeping the focus.
    void setProposal(const QString& initials, const QString& title, const QString& detail, bool ticked);
    QString title() const { return m_title; }
    QString detail() const { return m_detail; }
    bool isTicked() const { return m_ticked; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QList<PaintedText> paintedTexts() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    // Where the title and the detail are drawn at `width`, beside the box and the avatar, each wrapped between its
    // words; the row's height holds them.
    struct Laid {
        QRectF title;
        QRectF detail;
        QStringList titleLines;
        QStringList detailLines;
        int height = 0;
    };
    Laid laidAt(int width) const;
    QString m_initials;
    QString m_title;
    QString m_detail;
    bool m_ticked = false;
};
