#include "ui/FoldingHeader.h"

#include "ui/Palette.h"
#include "ui/PlainLabel.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

namespace {
int heightOf(const QWidget* widget, int width)
{
    if (!widget || widget->isHidden())
        return 0;
    return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
}
} // namespace

FoldingHeader::FoldingHeader(QWidget* header, QWidget* under, QWidget* page, Folds folds)
    : QWidget(page)
    , m_header(header)
    , m_page(page)
    , m_folds(folds)
{
    // Opaque over the content it lies on.
    fillBackground(this, Palette::white);
    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    if (under)
        column->addWidget(under);
    page->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        const Followed* area = shown();
        if (!now || !area)
            return;
        if (m_folded > 0 && m_header && m_header->isAncestorOf(now)) {
            // A header control reached by the keyboard is shown, not left scrolled away; one pressed stays under the
            // mouse.
            if (QGuiApplication::mouseButtons() == Qt::NoButton)
                area->bar->setValue(area->bar->minimum());
        } else if (area->viewport->isAncestorOf(now)) {
            // The area scrolls to the control after the focus has moved.
            QMetaObject::invokeMethod(
                this, [this, focus = QPointer<QWidget>(now)] { keepClear(focus); }, Qt::QueuedConnection);
        }
    });
}

FoldingHeader::~FoldingHeader()
{
    // Its parts go after it, and the focus with them: what they do then is not its to follow.
    disconnect(qApp, nullptr, this, nullptr);
    m_page->removeEventFilter(this);
    for (const Followed& followed : std::as_const(m_followed)) {
        if (followed.area)
            followed.area->removeEventFilter(this);
        if (followed.viewport)
            followed.viewport->removeEventFilter(this);
        if (followed.bar)
            disconnect(followed.bar, nullptr, this, nullptr);
    }
}

void FoldingHeader::follow(QScrollArea* area)
{
    follow(area, [area](int lead) {
        if (QWidget* body = area->widget()) {
            QMargins margins = body->contentsMargins();
            margins.setTop(lead);
            body->setContentsMargins(margins);
        }
    });
}

void FoldingHeader::follow(QAbstractScrollArea* area, std::function<void(int lead)> lead)
{
    lead(m_lead);
    m_followed.append({area, area->viewport(), area->verticalScrollBar(), std::move(lead)});
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &FoldingHeader::place);
    area->installEventFilter(this);
    area->viewport()->installEventFilter(this);
    // Drawn over the content: what holds the area in the page goes under the top, the rest keeps its place.
    QWidget* holder = area;
    while (holder && holder->parentWidget() != m_page)
        holder = holder->parentWidget();
    if (holder)
        holder->stackUnder(this);
    place();
}

const FoldingHeader::Followed* FoldingHeader::shown() const
{
    for (const Followed& followed : m_followed) {
        if (followed.whole() && followed.area->isVisibleTo(m_page))
            return &followed;
    }
    return nullptr;
}

void FoldingHeader::place()
{
    if (m_placing)
        return;
    m_placing = true;
    const Followed* area = shown();
    // Over content it leaves the content's scroll bar uncovered.
    int width = m_page->width();
    if (area)
        width = std::min(width, area->viewport->mapTo(m_page, QPoint(area->viewport->width(), 0)).x());
    QLayout* column = layout();
    const int whole = column->hasHeightForWidth() ? column->heightForWidth(width) : column->sizeHint().height();
    const int header = heightOf(m_header, width);
    const bool folds = m_folds == Folds::always || header * 3 > m_page->height();
    const bool over = folds && area;
    if (const int lead = folds ? whole : 0; lead != m_lead) {
        m_lead = lead;
        for (const Followed& followed : std::as_const(m_followed)) {
            if (followed.whole())
                followed.lead(lead);
        }
    }
    // Where it does not lie over the content, the page keeps its room above it.
    QMargins margins = m_page->contentsMargins();
    if (const int room = over ? 0 : whole; margins.top() != room) {
        margins.setTop(room);
        m_page->setContentsMargins(margins);
    }
    m_folded = over ? std::clamp(area->bar->value(), 0, header) : 0;
    setGeometry(0, -m_folded, width, whole);
    m_placing = false;
}

void FoldingHeader::keepClear(QWidget* focus)
{
    const Followed* area = shown();
    if (!focus || !focus->hasFocus() || !area || !area->viewport->isAncestorOf(focus))
        return;
    // A control the area scrolled to under the top (going up) is scrolled on until it clears what stays in view.
    QScrollBar* bar = area->bar;
    const int at = focus->mapTo(area->viewport, QPoint()).y();
    const int covered = geometry().bottom() + 1 - area->viewport->mapTo(m_page, QPoint()).y();
    // One taller than the room in view is the area's to place.
    if (at >= covered || at + focus->height() <= 0 || focus->height() > area->viewport->height() - covered)
        return;
    const int staying = height() - heightOf(m_header, width());
    bar->setValue(std::min(bar->value(), at + bar->value() - staying));
}

bool FoldingHeader::event(QEvent* event)
{
    const bool done = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        place();
    return done;
}

bool FoldingHeader::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        place();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FoldingHeader::wheelEvent(QWheelEvent* event)
{
    // The wheel over the top scrolls the content it lies over.
    if (const Followed* area = shown()) {
        QCoreApplication::sendEvent(area->viewport, event);
        return;
    }
    event->ignore();
}
