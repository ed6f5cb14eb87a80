#include "ui/FoldingHeader.h"

#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

namespace {
// The header at its whole height with `folded` of it above the top, where the holder clips it.
class FoldLayout : public QLayout {
public:
    FoldLayout(QWidget* parent, const int& folded) : QLayout(parent), m_folded(folded)
    {
        setContentsMargins(0, 0, 0, 0);
    }
    ~FoldLayout() override { delete m_item; }

    void addItem(QLayoutItem* item) override
    {
        delete m_item;
        m_item = item;
    }
    int count() const override { return m_item ? 1 : 0; }
    QLayoutItem* itemAt(int index) const override { return index == 0 ? m_item : nullptr; }
    QLayoutItem* takeAt(int index) override { return index == 0 ? std::exchange(m_item, nullptr) : nullptr; }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return std::max(0, whole(width) - m_folded); }
    QSize sizeHint() const override
    {
        const QSize hint = m_item ? m_item->sizeHint() : QSize(0, 0);
        return {hint.width(), std::max(0, hint.height() - m_folded)};
    }
    QSize minimumSize() const override { return {m_item ? m_item->minimumSize().width() : 0, 0}; }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        if (m_item)
            m_item->setGeometry(QRect(rect.x(), rect.y() - m_folded, rect.width(), whole(rect.width())));
    }

    int whole(int width) const
    {
        if (!m_item)
            return 0;
        return m_item->hasHeightForWidth() ? m_item->heightForWidth(width) : m_item->sizeHint().height();
    }

private:
    const int& m_folded;
    QLayoutItem* m_item = nullptr;
};
} // namespace

FoldingHeader::FoldingHeader(QWidget* header, QWidget* parent) : QWidget(parent)
{
    auto* fold = new FoldLayout(this, m_folded);
    fold->addWidget(header);
    // The page growing tall enough shows the header whole again.
    parent->installEventFilter(this);
    // A header control reached by the keyboard is shown, not left scrolled away; one pressed stays under the mouse.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (m_folded > 0 && now && isAncestorOf(now) && QGuiApplication::mouseButtons() == Qt::NoButton)
            setFolded(0);
    });
}

void FoldingHeader::follow(QScrollArea* area)
{
    m_areas.append(area);
    QScrollBar* bar = area->verticalScrollBar();
    m_values.insert(bar, bar->value());
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { scrolled(bar, value); });
    area->viewport()->installEventFilter(this);
}

int FoldingHeader::fullHeight() const
{
    return static_cast<FoldLayout*>(layout())->whole(width());
}

bool FoldingHeader::foldable() const
{
    return parentWidget() && fullHeight() * 3 > parentWidget()->height();
}

void FoldingHeader::setFolded(int folded)
{
    folded = std::clamp(folded, 0, foldable() ? fullHeight() : 0);
    if (folded == m_folded)
        return;
    m_folded = folded;
    // Laid out now, not at the next pass: the content under it is scrolled back by as much as it moved up.
    updateGeometry();
    if (QLayout* column = parentWidget()->layout())
        column->activate();
    layout()->setGeometry(rect());
}

void FoldingHeader::scrolled(QScrollBar* bar, int value)
{
    const int last = std::exchange(m_values[bar], value);
    if (m_taking || value <= last || !foldable())
        return;
    // Down: the header goes first, and the content stays where it was under it.
    const int take = std::min(value - last, fullHeight() - m_folded);
    if (take <= 0)
        return;
    setFolded(m_folded + take);
    m_taking = true;
    bar->setValue(value - take);
    m_taking = false;
    m_values[bar] = bar->value();
}

bool FoldingHeader::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_folded > 0 && !foldable()) {
        m_folded = 0;
        updateGeometry();
    } else if (event->type() == QEvent::Wheel && m_folded > 0) {
        // Up at the content's top: the header comes back.
        auto* area = qobject_cast<QScrollArea*>(watched->parent());
        if (area && m_areas.contains(area) && watched == area->viewport()) {
            QScrollBar* bar = area->verticalScrollBar();
            const auto* wheel = static_cast<QWheelEvent*>(event);
            const int up = wheel->pixelDelta().isNull()
                ? qRound(wheel->angleDelta().y() / 120.0 * QApplication::wheelScrollLines() * bar->singleStep())
                : wheel->pixelDelta().y();
            if (up > 0 && bar->value() == bar->minimum()) {
                setFolded(m_folded - up);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FoldingHeader::wheelEvent(QWheelEvent* event)
{
    for (QScrollArea* area : std::as_const(m_areas)) {
        if (area && area->isVisible()) {
            QCoreApplication::sendEvent(area->viewport(), event);
            return;
        }
    }
    event->ignore();
}
