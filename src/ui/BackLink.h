#pragma once
#include "ui/PlainPress.h"

#include <QColor>
#include <QFont>

// The way back to the page this one was opened from: a left chevron and that page's name ("‹ Profile"), or the
// chevron alone on a round, translucent disc. Pressable over its whole frame; a reader hears "Back to <name>" (just
// "Back" for the round one, which also shows it as its tooltip).
class BackLink : public PlainPress {
    Q_OBJECT
public:
    struct Look {
        qreal icon = 18; // chevron side
        qreal stroke = 2;
        QFont font;      // of the title
        QColor colour;   // chevron and title
        qreal gap = 4;   // chevron to title
        qreal height = 36;
        qreal padding = 0; // left and right of the content
        bool disc = false; // no title: the chevron centred on a disc `height` across
    };
    // A page's way back: 14 semibold in muted, or 15 medium in ink when strong (the profile's own sub-pages).
    static Look page(bool strong = false);
    // The way back inside a page, smaller: the company page to its list, a board pack to the board.
    static Look inPage();
    // The round button of the sign-in screens.
    static Look round();

    BackLink(const QString& title, const Look& look, QWidget* parent = nullptr);
    QString title() const { return m_title; }
    const Look& look() const { return m_look; }
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    QString m_title;
    Look m_look;
};
