#include "sharing/views/ShareFace.h"

#include "sharing/SharingText.h"
#include "team/TeamText.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/TextDisc.h"

#include <QPainter>

namespace {
}

ShareFace::ShareFace(Look look, QWidget* parent) : QWidget(parent), m_look(std::move(look))
{
    setToolTip(plainToolTip(m_look.name));
    setFixedSize(sizeHint());
}

QSize ShareFace::sizeHint() const
{
    const int side = qCeil(pt(m_look.size + 4));
    return {side, side};
}

void ShareFace::paint(QPainter& painter, const Look& look, const QRectF& disc)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const sharing::FaceTone tone = look.owner ? sharing::FaceTone{Palette::cobalt, Palette::white}
                                              : sharing::faceTone(look.tone);
    painter.setPen(QPen(Palette::white, pt(2)));
    painter.setBrush(tone.disc);
    painter.drawEllipse(disc.adjusted(-pt(1), -pt(1), pt(1), pt(1)));
    paintTextDisc(painter, disc, team::initials(look.name),
                  {look.size, Fonts::figtree(look.size >= 34 ? 12 : 11, QFont::DemiBold), tone.disc, tone.text});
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
    paint(painter, m_look, QRectF(inset, inset, pt(m_look.size), pt(m_look.size)));
}
