#include "ui/PmSheet.h"

#include "ui/CardBackground.h"
#include "ui/DSDialog.h"
#include "ui/DSIcon.h"
#include "ui/DialogClose.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainPress.h"
#include "ui/TabOrder.h"

#include <QGraphicsEffect>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kShadowAlpha = 0.24;   // sheet shadow, ink
constexpr qreal kShadowBlur = 30;
constexpr qreal kShadowDrop = 24;
constexpr qreal kPmSheetTitleSize = 18;
constexpr qreal kPmSheetTitleTracking = -0.36;
constexpr qreal kSubSize = 13;
constexpr qreal kSubLineSpacing = 2;
constexpr qreal kCloseSide = 36;       // close button's clickable square
constexpr qreal kCloseIcon = 18;

// Cuts what it is given to a rounded rectangle with smooth edges, so nothing inside shows past the corners.
class RoundedClip : public QGraphicsEffect {
public:
    RoundedClip(qreal radius, QObject* parent)
        : QGraphicsEffect(parent), m_radius(radius)
    {
    }

protected:
    void draw(QPainter* painter) override
    {
        QPoint offset;
        const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (source.isNull())
            return;
        QImage clipped = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        {
            QPainter mask(&clipped);
            mask.setRenderHint(QPainter::Antialiasing);
            // Everything outside the outline is erased, the edge in proportion to its coverage.
            mask.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            const QRectF shape = sourceBoundingRect(Qt::LogicalCoordinates).translated(-offset);
            QPainterPath outside;
            outside.addRect(shape.adjusted(-1, -1, 1, 1));
            mask.fillPath(outside.subtracted(continuousRoundedRect(shape, m_radius)), Qt::black);
        }
        painter->drawImage(offset, clipped);
    }

private:
    qreal m_radius;
};

// An icon alone in a clickable square, no fill.
class SheetCloseButton : public PlainPress {
public:
    explicit SheetCloseButton(QWidget* parent)
        : PlainPress(parent)
    {
        setToolTip(QObject::tr("Close"));
        setAccessibleName(QObject::tr("Close"));
        setFixedSize(int(pt(kCloseSide)), int(pt(kCloseSide)));
    }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal icon = pt(kCloseIcon);
        paintDSIcon(painter, DSIconName::close, QPointF((width() - icon) / 2, (height() - icon) / 2), icon, 2,
                    Palette::muted);
        paintFocusRing(painter, rect(), pt(kCloseSide) / 2);
    }
};
} // namespace

PmSheet::PmSheet(const QString& title, const std::optional<QString>& sub, bool wide, QWidget* parent)
    : QWidget(parent)
{
    setFixedWidth(int(pt(wide ? kWideWidth : kWidth)));
    // A holder that wraps the card (a dialog of several steps) gives it the height its width needs, which may pass
    // the one-line sizeHint() of its wrapping texts.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setAccessibleName(title);

    // The parts live in a frame clipped to the sheet's rounded outline; the sheet itself casts the shadow.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new QWidget(this);
    m_frame->setGraphicsEffect(new RoundedClip(pt(kRadius), m_frame));
    outer->addWidget(m_frame);
    m_column = new QVBoxLayout(m_frame);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    m_titleBar = new QWidget(m_frame);
    auto* bar = new QHBoxLayout(m_titleBar);
    bar->setContentsMargins(int(pt(24)), int(pt(20)), int(pt(20)), int(pt(14)));
    bar->setSpacing(int(pt(12)));
    auto* heading = new QVBoxLayout;
    heading->setContentsMargins(0, int(pt(4)), 0, 0);
    heading->setSpacing(int(pt(4)));
    QFont titleFont = Fonts::figtree(kPmSheetTitleSize, QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, pt(kPmSheetTitleTracking));
    m_title = kitWrapped(title, titleFont, Palette::ink, 0, m_titleBar);
    heading->addWidget(m_title);
    m_heading = heading;
    if (sub)
        setSubtitle(*sub);
    bar->addLayout(heading, 1);
    m_close = new SheetCloseButton(m_titleBar);
    connect(m_close, &PlainPress::clicked, this, [this] {
        closePresentedDialog(this);
        emit closeClicked();
    });
    bar->addWidget(m_close, 0, Qt::AlignTop);
    m_column->addWidget(m_titleBar);

    auto* scroll = new FitScrollArea(m_frame);
    m_scroll = scroll;
    auto* host = new QWidget;
    m_body = new QVBoxLayout(host);
    m_body->setContentsMargins(int(pt(24)), int(pt(20)), int(pt(24)), int(pt(24)));
    m_body->setSpacing(int(pt(16)));
    scroll->setBody(host);
    m_column->addWidget(scroll, 1);

    dsPanelShadow(this, kShadowAlpha, kShadowBlur, kShadowDrop);
}

void PmSheet::setSubtitle(const QString& sub)
{
    if (!m_sub) {
        m_sub = kitWrapped(sub, Fonts::figtree(kSubSize), Palette::muted, kSubLineSpacing, m_titleBar);
        m_heading->addWidget(m_sub);
        return;
    }
    m_sub->setText(sub);
}

QString PmSheet::subtitle() const
{
    return m_sub ? m_sub->text() : QString();
}

void PmSheet::castShadowFrom(QWidget* holder)
{
    setGraphicsEffect(nullptr);
    if (!qobject_cast<QGraphicsDropShadowEffect*>(holder->graphicsEffect()))
        dsPanelShadow(holder, kShadowAlpha, kShadowBlur, kShadowDrop);
}

void PmSheet::addContent(QWidget* widget)
{
    m_body->addWidget(widget);
}

QHBoxLayout* PmSheet::footer()
{
    if (!m_footerBar) {
        m_footerBar = new QWidget(m_frame);
        m_footer = new QHBoxLayout(m_footerBar);
        m_footer->setContentsMargins(int(pt(24)), int(pt(14)), int(pt(20)), int(pt(14)));
        m_footer->setSpacing(int(pt(8)));
        m_column->addWidget(m_footerBar);
        m_footerBar->show();
        update();
    }
    return m_footer;
}

void PmSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The foot's buttons come after the body's controls, as they lie under them (a form sheet makes its foot before
    // its fields), and in the order they lie: a sheet may put one at the foot's leading end after the rest.
    if (!m_footerBar)
        return;
    QList<QWidget*> foot;
    for (int i = 0; i < m_footer->count(); ++i) {
        if (QWidget* widget = m_footer->itemAt(i)->widget())
            foot += tabStops(widget);
    }
    const QList<QWidget*> body = tabStops(m_body->parentWidget());
    placeTabStops(body.isEmpty() ? nullptr : body.constLast(), foot);
}

void PmSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath card = continuousRoundedRect(rect(), pt(kRadius));
    painter.fillPath(card, Palette::white);
    // The rules run the sheet's full width; the card's outline clips them at the corners.
    painter.setClipPath(card);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const qreal titleBottom = m_titleBar->geometry().bottom() + 1 - kHairline;
    painter.fillRect(QRectF(0, titleBottom, width(), kHairline), Palette::line);
    if (m_footerBar)
        painter.fillRect(QRectF(0, m_footerBar->geometry().top(), width(), kHairline), Palette::line);
}

void PmSheet::ensureVisible(QWidget* widget)
{
    // The layout first: a field just given a hint may not have its final place yet.
    if (QWidget* body = m_scroll->widget(); body && body->layout())
        body->layout()->activate();
    m_scroll->ensureWidgetVisible(widget);
}
