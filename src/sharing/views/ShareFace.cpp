/*
 * Draws a person's round face with plain painter calls. The static paint() does all the drawing
 * from a Look and a disc rectangle, so other widgets can draw faces without creating one; the
 * widget only adds a tooltip, a fixed size and the inset for the ring.
 */
#include "sharing/views/ShareFace.h"

#include "team/TeamText.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/TextDisc.h"

#include <QPainter>
#include <array>

namespace {
struct FaceColours {
    QColor disc;
    QColor text;
};

// White on cobalt for the owner, else one of four tones, picked by the look's tone modulo 4.
FaceColours faceColours(const ShareFace::Look& look)
{
    if (look.owner)
        return {Palette::cobalt, Palette::white};
    static constexpr std::array<FaceColours, 4> tones{{{Palette::tealSoft, Palette::teal},
                                                       {Palette::orangeSoft, Palette::orange},
                                                       {Palette::violetSoft, Palette::violet},
                                                       {Palette::cobaltSoft, Palette::cobalt}}};
    // The second modulo brings a negative tone into range: -1 % 4 is -1 in C++, plus 4 makes 3, so
    // at() gets an index from 0 to 3.
    return tones.at(std::size_t(((look.tone % 4) + 4) % 4));
}
} // namespace

ShareFace::ShareFace(Look look, QWidget* parent) : QWidget(parent), m_look(std::move(look))
{
    setToolTip(plainToolTip(m_look.name));
    setFixedSize(sizeHint());
}

QSize ShareFace::sizeHint() const
{
    // Two points a side for the ring: its 2-point pen runs 1 point outside the disc and so reaches
    // 2 points out. A disc of 30 needs 34.
    const int side = qCeil(pt(m_look.size + 4));
    return {side, side};
}

void ShareFace::paint(QPainter& painter, const Look& look, const QRectF& disc)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const FaceColours colours = faceColours(look);
    painter.setPen(QPen(Palette::white, pt(2)));
    painter.setBrush(colours.disc);
    painter.drawEllipse(disc.adjusted(-pt(1), -pt(1), pt(1), pt(1)));
    paintTextDisc(painter, disc, team::initials(look.name),
                  {look.size, Fonts::figtree(look.size >= 34 ? 12 : 11, QFont::DemiBold), colours.disc, colours.text});
    if (look.editing) {
        const qreal d = pt(10);
        const QRectF dot(disc.right() - d + pt(1), disc.bottom() - d + pt(1), d, d);
        painter.setPen(QPen(Palette::white, pt(2)));
        painter.setBrush(Palette::status::goodMark);
        painter.drawEllipse(dot.adjusted(-pt(1), -pt(1), pt(1), pt(1)));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(dot);
    }
    painter.restore();
}

void ShareFace::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const qreal inset = pt(2);
    // The inset is half of the 4 points sizeHint() adds, which centres the disc.
    paint(painter, m_look, QRectF(inset, inset, pt(m_look.size), pt(m_look.size)));
}
