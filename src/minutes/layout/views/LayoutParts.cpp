/*
 * Builds the pieces that the layout pages and dialogs are put together from: titled columns, a
 * page header, selectable rows, a file drop zone and short status lines. Builders such as
 * titledSection and foundLine return a widget without a parent, so the caller has to place it in a
 * layout or parent it to have it owned. The two row classes don't connect their own press to
 * setOn; whoever owns a row decides its state. FileDrop has two ways in, a drop and its chooser
 * button, and both end in picked() with one local path; it doesn't open the file itself.
 */
#include "minutes/layout/views/LayoutParts.h"

#include "minutes/layout/views/LayoutPreviews.h"
#include "platform/Detached.h"
#include "platform/FilePanels.h"
#include "platform/SetIfChanged.h"
#include "ui/BackLink.h"
#include "ui/DSDialog.h"
#include "ui/DSIcon.h"
#include "ui/DSSwitch.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/Palette.h"
#include "ui/RoundedBlock.h"
#include "ui/SymbolBlock.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A free coroutine whose drop, title and filters are passed by value, so they stay in its frame
// while the panel is open. The panels are held by reference and have to outlive the wait.
QCoro::Task<void> chooseFile(QPointer<FileDrop> drop, FilePanels& panels, QString title, QStringList filters)
{
    QCoro::Task<QStringList> asking = panels.chooseOpenPaths(title, filters, false);
    const QStringList paths = co_await asking;
    // The drop zone may have been destroyed while the panel was open, in which case the QPointer
    // is null. An empty list emits nothing.
    if (drop && !paths.isEmpty())
        Q_EMIT drop->picked(paths.first());
}
} // namespace

namespace LayoutTexts {
// A const at namespace scope would be local to this file; the extern declarations in the header
// are what let other files link to these lists.
const QStringList wordFilters{QStringLiteral("Word documents (*.docx)")};
const QStringList letterheadFilters{QStringLiteral("Letterheads (*.docx *.pdf *.png *.jpg *.jpeg)")};
const QStringList logoFilters{QStringLiteral("Images (*.png *.jpg *.jpeg)")};
} // namespace LayoutTexts

LineButtonStyle plainLineStyle(std::optional<DSIconName> icon)
{
    return LineButtonStyle{icon, false, false, 40, 15};
}

LineButtonStyle navyLineStyle(std::optional<DSIconName> icon)
{
    // Differs from plainLineStyle in the second field alone, so a change of size has to be made in
    // both.
    return LineButtonStyle{icon, true, false, 40, 15};
}

QWidget* titledSection(const QString& title, const QString& sub, QWidget* content, KitText** subText)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // An empty title leaves out the whole head, sub included, and *subText is then not written.
    if (!title.isEmpty()) {
        auto* head = new QVBoxLayout;
        head->setSpacing(2);
        head->addWidget(kitWrapped(title, Fonts::figtree(17, QFont::DemiBold), Palette::ink));
        // A caller that asks for the line gets one even when sub is empty, so that it has
        // something to fill later.
        if (!sub.isEmpty() || subText) {
            KitText* line = kitWrapped(sub, Fonts::figtree(13), Palette::muted);
            head->addWidget(line);
            if (subText)
                *subText = line;
        }
        column->addLayout(head);
    }
    column->addWidget(content);
    return box;
}

QWidget* pageHeader(const QString& title, const QString& sub, QWidget* trail, KitText** subText, qreal titleSize,
                    qreal subSize)
{
    auto* header = new QWidget;
    auto* titleBlock = new QWidget(header);
    auto* titles = new QVBoxLayout(titleBlock);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(4);
    QFont titleFont = Fonts::figtree(titleSize, QFont::Bold);
    // Tightens the title in proportion to its size: at the default 24 the spacing is -0.24 points.
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, pt(-titleSize / 100));
    titles->addWidget(kitWrapped(title, titleFont, Palette::ink));
    KitText* line = kitWrapped(sub, Fonts::figtree(subSize), Palette::muted);
    titles->addWidget(line);
    if (subText)
        *subText = line;
    new LeadTrailLayout(titleBlock, trail, pt(kLeastTitle), pt(16), false, header);
    return header;
}

QWidget* dialogFrame(const QString& title, DSDialogOptions options, QWidget* content)
{
    auto* frame = new DSDialog(title, std::move(options));
    frame->setContent(content);
    return frame;
}

// The token names the dialog that holds this widget, and closeIf gets that token rather than a
// plain close, so a different dialog shown in the meantime is not the one asked to close. Without
// a presenter nothing happens.
void closeOwnDialog(QWidget* inside)
{
    DeskDialogs::Token token = DeskDialogs::kNoDialog;
    if (DeskDialogs* presenter = DeskDialogs::presenterOf(inside, &token))
        presenter->closeIf(token);
}

// Installs the page's top-level layout, so the page must not have one yet. The returned column is
// empty and sits above a stretch, which keeps what the caller adds at the top. An empty onBack is
// allowed and makes the link do nothing.
QVBoxLayout* backLinkedBody(QWidget* page, const QString& backTitle, std::function<void()> onBack)
{
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0); // the profile page pads its sub-pages
    outer->setSpacing(0);
    auto* back = new BackLink(backTitle, BackLink::page());
    // With the page as context, the connection ends when the page is destroyed, so onBack isn't
    // called for a page that is gone.
    QObject::connect(back, &PlainPress::clicked, page, [onBack = std::move(onBack)] {
        if (onBack)
            onBack();
    });
    outer->addWidget(back, 0, Qt::AlignLeft);
    outer->addSpacing(14);
    auto* body = new QVBoxLayout;
    outer->addLayout(body);
    outer->addStretch(1);
    return body;
}

// ---- OptionRow ----

OptionRow::OptionRow(QWidget* content, qreal minHeight, QWidget* parent) : PlainPress(parent)
{
    auto* row = new QHBoxLayout(this);
    // The left margin of 48 keeps the content clear of the radio mark, which is painted, not laid
    // out: 14 before it, 20 for the mark, 14 after it.
    row->setContentsMargins(14 + 20 + 14, 8, 14, 8);
    row->setSpacing(14);
    row->addWidget(content);
    row->addStretch(1);
    setMinimumHeight(qRound(minHeight));
    setAccessibleRole(QAccessible::RadioButton);
}

void OptionRow::setOn(bool on)
{
    if (!setIfChanged(m_on, on))
        return;
    update();
}

void OptionRow::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // Insets the frame by half the pen width, 1 for the 2 wide pen and 0.5 for the 1 wide one, so
    // the stroke isn't cut off at the widget's edge.
    const QRectF frame = QRectF(rect()).adjusted(m_on ? 1 : 0.5, m_on ? 1 : 0.5, m_on ? -1 : -0.5, m_on ? -1 : -0.5);
    painter.setBrush(m_on ? Palette::surface::chosen : Palette::white);
    painter.setPen(QPen(m_on ? Palette::cobalt : Palette::line, m_on ? 2 : 1));
    painter.drawRoundedRect(frame, 14, 14);
    // The ring's outer size stays 20 in both states, because the ellipse shrinks by the pen width.
    // On, a 6 wide pen runs along a 14 circle and leaves a hole of 8; off, a 2 wide pen runs along
    // an 18 circle and leaves 16.
    const qreal width = m_on ? 6 : 2;
    const QRectF mark(14 + width / 2, height() / 2.0 - 10 + width / 2, 20 - width, 20 - width);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_on ? Palette::cobalt : Palette::edge::idle, width));
    painter.drawEllipse(mark);
}

// ---- LayoutCheckRow ----

LayoutCheckRow::LayoutCheckRow(const QString& label, bool on, QWidget* parent)
    : PlainPress(parent)
    , m_check(new DSCheck(on))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(m_check);
    row->addWidget(kitWrapped(label, Fonts::figtree(14), Palette::ink));
    row->addStretch(1);
    setAccessibleRole(QAccessible::CheckBox);
    setAccessibleName(label);
}

void LayoutCheckRow::setOn(bool on)
{
    // The check box holds the state; the row keeps no copy that could drift from it.
    m_check->setOn(on);
}

bool LayoutCheckRow::isOn() const
{
    return m_check->isOn();
}

// ---- FileDrop ----

FileDrop::FileDrop(QString title, QString hint, QString button, QStringList nameFilters, qreal height,
                   FilePanels& panels, QWidget* parent)
    : QWidget(parent)
    , m_title(std::move(title))
    , m_filters(std::move(nameFilters))
    , m_panels(panels)
{
    setAcceptDrops(true);
    setFixedHeight(qRound(height));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(8);
    column->addStretch(1);
    auto* tile = new SymbolBlock(RoundedBlock::Look{Palette::cobaltSoft, std::nullopt, 14},
                                 SymbolBlock::LineIcon{DSIconName::upload, 22, 2, Palette::cobalt}, 48, nullptr);
    // Lets mouse events over the tile reach the drop zone beneath it.
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(tile, 0, Qt::AlignHCenter);
    m_titleText = kitWrapped(m_title, Fonts::figtree(16, QFont::DemiBold), Palette::ink);
    m_titleText->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_titleText, 0, Qt::AlignHCenter);
    auto* hintText = kitWrapped(hint, Fonts::figtree(13), Palette::muted);
    hintText->setAlignment(Qt::AlignHCenter);
    hintText->setMaximumWidth(420);
    column->addWidget(hintText, 0, Qt::AlignHCenter);
    column->addSpacing(4);
    m_button = new LineButton(button, LineButton::Style{DSIconName::upload, false, false, 40, 15});
    column->addWidget(m_button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(m_button, &LineButton::clicked, this,
            [this] { detached(this, chooseFile(this, m_panels, m_title, m_filters), "layout file chooser"); });
}

void FileDrop::setBusy(bool busy)
{
    // m_title keeps the idle wording, so ending the busy state can put it back.
    m_titleText->setText(busy ? QStringLiteral("Reading the file\u2026") : m_title);
    m_button->setEnabled(!busy);
}

QString FileDrop::shownTitle() const
{
    // Reads the label, not m_title, so while busy this returns the reading text.
    return m_titleText->text();
}

void FileDrop::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPen dash(m_over ? Palette::cobalt : Palette::edge::idle, 2);
    dash.setDashPattern({3, 2}); // 6 on, 4 off at a width of 2
    painter.setPen(dash);
    painter.setBrush(m_over ? Palette::cobaltSoft : Palette::canvas);
    painter.drawRoundedRect(frame, 16, 16);
}

void FileDrop::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag without URLs stays unaccepted, so Qt sends no drop for it and the highlight stays
    // off.
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    m_over = true;
    update();
}

void FileDrop::dragLeaveEvent(QDragLeaveEvent*)
{
    m_over = false;
    update();
}

void FileDrop::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the highlight has to be cleared here, before any
    // return.
    m_over = false;
    update();
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    event->acceptProposedAction();
    // The first URL alone decides: if it isn't a local file, nothing is emitted.
    if (urls.first().isLocalFile())
        Q_EMIT picked(urls.first().toLocalFile());
}

// ---- Lines ----

QWidget* foundLine(const QString& s)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* icon = new DSIcon(DSIconName::check, 16, 2.4);
    icon->setColor(Palette::teal);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(kitWrapped(s, Fonts::figtree(14), Palette::inkSoft), 1);
    return row;
}

// Walks up the parents and stops before the ancestor, whose own state isn't looked at. isVisible()
// wouldn't do, since it is false for everything in a window not yet shown. The hidden flag alone
// wouldn't either, as Qt also sets it on new widgets nobody has hidden, so both attributes are
// needed.
bool shownWithin(const QWidget* widget, const QWidget* ancestor)
{
    for (const QWidget* at = widget; at && at != ancestor; at = at->parentWidget())
        if (at->testAttribute(Qt::WA_WState_ExplicitShowHide) && at->testAttribute(Qt::WA_WState_Hidden))
            return false;
    return true;
}

KitText* errorLine()
{
    KitText* line = kitWrapped(QString(), Fonts::figtree(14), Palette::danger);
    // An explicit hide survives the parent being shown, so the empty line takes no room until
    // someone shows it.
    line->hide();
    return line;
}

QHBoxLayout* orDivider()
{
    auto* divider = new QHBoxLayout;
    divider->setSpacing(12);
    // Both rules have stretch 1 and share the free width equally; the word goes in after the
    // first.
    for (int i = 0; i < 2; ++i) {
        divider->addWidget(kitRule(nullptr, Palette::line), 1);
        if (i == 0) {
            KitText* orText = kitWrapped(QStringLiteral("or"), Fonts::figtree(13), Palette::muted);
            orText->setWrap(false); // the rules take the free width, never the word's
            divider->addWidget(orText);
        }
    }
    return divider;
}

QVBoxLayout* addPageCard(QBoxLayout* row, LayoutPagePreview* page)
{
    auto* pageBox = new RoundedBlock(Palette::fillSoft, std::nullopt, 14, nullptr);
    // The 28 is the two side margins of 14, which leaves the page itself 300 wide.
    pageBox->setFixedWidth(300 + 28);
    auto* pageLayout = new QVBoxLayout(pageBox);
    pageLayout->setContentsMargins(14, 14, 14, 14);
    pageLayout->addWidget(page);
    row->addWidget(pageBox, 0, Qt::AlignTop);
    return pageLayout;
}
