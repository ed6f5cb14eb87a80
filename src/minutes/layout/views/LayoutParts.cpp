#include "minutes/layout/views/LayoutViewKit.h"

#include "minutes/layout/LayoutResolution.h"
#include "minutes/layout/views/LayoutPreviews.h"
#include "platform/Detached.h"
#include "platform/FilePanels.h"
#include "platform/SetIfChanged.h"
#include "ui/DSDialog.h"
#include "ui/DSIcon.h"
#include "ui/DSSwitch.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"
#include "ui/SymbolBlock.h"
#include "platform/TextTrim.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QCoro::Task<void> chooseFile(QPointer<FileDrop> drop, FilePanels& panels, QString title, QStringList filters)
{
    QCoro::Task<QStringList> asking = panels.chooseOpenPaths(title, filters, false);
    const QStringList paths = co_await asking;
    if (drop && !paths.isEmpty())
        Q_EMIT drop->picked(paths.first());
}
} // namespace

namespace LayoutTexts {
const QStringList wordFilters{QStringLiteral("Word documents (*.docx)")};
const QStringList letterheadFilters{QStringLiteral("Letterheads (*.docx *.pdf *.png *.jpg *.jpeg)")};
const QStringList logoFilters{QStringLiteral("Images (*.png *.jpg *.jpeg)")};
} // namespace LayoutTexts

LineButtonStyle plainLineStyle(std::optional<DSIconName> icon)
{
    return LineButtonStyle{icon, false, false, 40, 15};
}

// ---- FillBox ----

FillBox::FillBox(QColor fill, qreal radius, QColor border, QWidget* parent)
    : RoundedBlock(fill, border.alpha() ? std::optional(border) : std::nullopt, radius, parent)
{
}

// ---- OptionRow ----

OptionRow::OptionRow(QWidget* content, qreal minHeight, QWidget* parent) : PlainPress(parent)
{
    auto* row = new QHBoxLayout(this);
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
    const QRectF frame = QRectF(rect()).adjusted(m_on ? 1 : 0.5, m_on ? 1 : 0.5, m_on ? -1 : -0.5, m_on ? -1 : -0.5);
    painter.setBrush(m_on ? Palette::surface::chosen : Palette::white);
    painter.setPen(QPen(m_on ? Palette::cobalt : Palette::line, m_on ? 2 : 1));
    painter.drawRoundedRect(frame, 14, 14);
    const qreal width = m_on ? 6 : 2;
    const QRectF mark(14 + width / 2, height() / 2.0 - 10 + width / 2, 20 - width, 20 - width);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_on ? Palette::cobalt : Palette::edge::idle, width));
    painter.drawEllipse(mark);
}

// ---- LayoutCheckRow ----

LayoutCheckRow::LayoutCheckRow(const QString& label, bool on, QWidget* parent) : PlainPress(parent), m_check(new DSCheck(on))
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
    m_check->setOn(on);
}

bool LayoutCheckRow::isOn() const
{
    return m_check->isOn();
}

// ---- FileDrop ----

FileDrop::FileDrop(QString title, QString hint, QString button, QStringList nameFilters, qreal height,
                   FilePanels& panels, QWidget* parent)
    : QWidget(parent), m_title(std::move(title)), m_filters(std::move(nameFilters)), m_panels(panels)
{
    setAcceptDrops(true);
    setFixedHeight(qRound(height));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(8);
    column->addStretch(1);
    auto* tile = new SymbolBlock(RoundedBlock::Look{Palette::cobaltSoft, std::nullopt, 14},
                                 SymbolBlock::LineIcon{DSIconName::upload, 22, 2, Palette::cobalt}, 48, nullptr);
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
    connect(m_button, &LineButton::clicked, this, [this] {
        detached(this, chooseFile(this, m_panels, m_title, m_filters), "layout file chooser");
    });
}

void FileDrop::setBusy(bool busy)
{
    m_titleText->setText(busy ? QStringLiteral("Reading the file\u2026") : m_title);
    m_button->setEnabled(!busy);
}

QString FileDrop::shownTitle() const
{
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
    m_over = false;
    update();
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    event->acceptProposedAction();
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

KitText* errorLine()
{
    KitText* line = kitWrapped(QString(), Fonts::figtree(14), Palette::danger);
    line->hide();
    return line;
}

QHBoxLayout* orDivider()
{
    auto* divider = new QHBoxLayout;
    divider->setSpacing(12);
    for (int i = 0; i < 2; ++i) {
        auto* rule = new FillBox(Palette::line, 0);
        rule->setFixedHeight(1);
        divider->addWidget(rule, 1);
        if (i == 0) {
            KitText* orText = kitWrapped(QStringLiteral("or"), Fonts::figtree(13), Palette::muted);
            orText->setWrap(false); // the rules take the free width, never the word's
            divider->addWidget(orText);
        }
    }
    return divider;
}

QStringList templateFindings(const MinutesLook& look)
{
    QStringList found;
    if (look.hasLetterhead.value_or(false))
        found.append(QStringLiteral("Your letterhead in the header"));
    if (look.footer && look.footer->lines && !look.footer->lines->isEmpty())
        found.append(QStringLiteral("A footer: \u201c") + look.footer->lines->first() + QStringLiteral("\u201d"));
    if (look.numbered.value_or(false))
        found.append(QStringLiteral("Numbered headings"));
    if (look.bodyFont)
        found.append(QStringLiteral("Text in ") + *look.bodyFont);
    if (look.oldMinutes.value_or(false))
        found.append(QStringLiteral("Old minutes, which we use for wording, then clear"));
    if (look.placeholder.value_or(false))
        found.append(QStringLiteral("A {{MINUTES}} marker: the minutes go there"));
    return found;
}

std::optional<LetterheadPreview> checkHead(const MinutesLook& look, const std::optional<LetterheadPreview>& ownHead)
{
    if (ownHead)
        return ownHead;
    return templateOwnHead(look);
}

QVBoxLayout* addPageCard(QBoxLayout* row, LayoutPagePreview* page)
{
    auto* pageBox = new FillBox(Palette::fillSoft, 14);
    pageBox->setFixedWidth(300 + 28);
    auto* pageLayout = new QVBoxLayout(pageBox);
    pageLayout->setContentsMargins(14, 14, 14, 14);
    pageLayout->addWidget(page);
    row->addWidget(pageBox, 0, Qt::AlignTop);
    return pageLayout;
}

// ---- TemplateCheck ----

TemplateCheck::TemplateCheck(const QString& file, const MinutesLook& look, const std::optional<LetterheadPreview>& ownHead,
                             LayoutImages* images, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* row = new QHBoxLayout;
    row->setSpacing(18);
    QVBoxLayout* pageLayout =
        addPageCard(row, new LayoutPagePreview(checkHead(look, ownHead), look, QStringLiteral("classic"), true, 7.5, images));
    pageLayout->addStretch(1);

    auto* side = new QVBoxLayout;
    side->setSpacing(12);
    side->addWidget(kitWrapped(QStringLiteral("We found"), Fonts::figtree(14, QFont::DemiBold), Palette::ink));
    for (const QString& finding : templateFindings(look))
        side->addWidget(foundLine(finding));
    if (ownHead) {
        auto* box = new FillBox(Palette::layout::noticeFill, 14);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(16, 14, 16, 14);
        boxLayout->setSpacing(3);
        boxLayout->addWidget(kitWrapped(QStringLiteral("Letterhead"), Fonts::figtree(13, QFont::DemiBold), Palette::ink));
        KitText* body = kitWrapped(QStringLiteral("You have your own letterhead, so it goes on top in place of any letterhead in "
                                            "this file. This file sets the fonts, numbering and wording."),
                             Fonts::figtree(13), Palette::inkSoft);
        body->setLineSpacing(3);
        boxLayout->addWidget(body);
        side->addWidget(box);
    }
    m_name = new QLineEdit(templateNameFromFile(file));
    m_name->setFrame(false);
    side->addWidget(new FieldBox(QStringLiteral("Name"), m_name, 46));
    m_kind = new QComboBox;
    for (const TemplateKindOption& option : templateKindOptions())
        m_kind->addItem(option.label, option.key);
    side->addWidget(new FieldBox(QStringLiteral("Use it for"), m_kind, 46));
    m_default = new LayoutCheckRow(QStringLiteral("Make it my default"), true);
    side->addWidget(m_default);
    m_error = errorLine();
    side->addWidget(m_error);
    side->addStretch(1);
    row->addLayout(side, 1);
    column->addLayout(row);

    m_back = new LineButton(QStringLiteral("Back"), LineButton::Style{std::nullopt, false, false, 40, 15});
    m_save = new LineButton(QStringLiteral("Save template"), LineButton::Style{std::nullopt, true, false, 40, 15});
    column->addWidget(new DialogFoot({m_back, m_save}));

    connect(m_back, &LineButton::clicked, this, &TemplateCheck::back);
    connect(m_default, &LayoutCheckRow::clicked, this, [this] { m_default->setOn(!m_default->isOn()); });
    connect(m_name, &QLineEdit::textChanged, this, &TemplateCheck::sync);
    connect(m_save, &LineButton::clicked, this, [this] {
        Q_EMIT save(trimSpacesAndTabs(m_name->text()), m_kind->currentData().toString(), m_default->isOn());
    });
    sync();
}

void TemplateCheck::setSaving(bool saving)
{
    m_saving = saving;
    sync();
}

void TemplateCheck::setError(const QString& error)
{
    showMessageLine(m_error, error);
}

void TemplateCheck::sync()
{
    m_save->setTitle(m_saving ? QStringLiteral("Saving\u2026") : QStringLiteral("Save template"));
    m_save->setEnabled(!m_saving && !trimSpacesAndTabs(m_name->text()).isEmpty());
}

// ---- LetterheadCheck ----

LetterheadCheck::LetterheadCheck(const LetterheadPreview& view, bool footer, const std::optional<QString>& note,
                                 LayoutImages* images, QWidget* parent)
    : QWidget(parent), m_view(view), m_footerOn(footer)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* pageBox = new FillBox(Palette::fillSoft, 14);
    auto* pageLayout = new QVBoxLayout(pageBox);
    pageLayout->setContentsMargins(16, 16, 16, 16);
    const auto headFor = [this](bool on) {
        LetterheadPreview head = m_view;
        if (!on)
            head.footer = LetterheadPart{};
        return head;
    };
    m_page = new LayoutPagePreview(headFor(footer), std::nullopt, QStringLiteral("classic"), false, 7.5, images);
    m_page->setMaximumWidth(420);
    pageLayout->addWidget(m_page, 0, Qt::AlignHCenter);
    column->addWidget(pageBox);
    column->addWidget(foundLine(view.header.band ? QStringLiteral("Header found, kept exactly as designed")
                                                 : QStringLiteral("Header found: logo and details")));
    if (!view.footer.isEmpty()) {
        m_footerRow = new LayoutCheckRow(QStringLiteral("Use the footer too"), footer);
        column->addWidget(m_footerRow);
        connect(m_footerRow, &LayoutCheckRow::clicked, this, [this, headFor] {
            m_footerOn = !m_footerOn;
            m_footerRow->setOn(m_footerOn);
            m_page->setLayoutInputs(headFor(m_footerOn), std::nullopt, QStringLiteral("classic"), false);
            Q_EMIT footerChanged(m_footerOn);
        });
    } else {
        column->addWidget(kitWrapped(QStringLiteral("No footer in this file."), Fonts::figtree(13, QFont::Medium), Palette::muted));
    }
    if (note)
        column->addWidget(kitWrapped(*note, Fonts::figtree(13, QFont::Medium), Palette::muted));
    m_error = errorLine();
    column->addWidget(m_error);
    m_back = new LineButton(QStringLiteral("Choose another"), LineButton::Style{std::nullopt, false, false, 40, 15});
    m_use = new LineButton(QStringLiteral("Use this letterhead"), LineButton::Style{std::nullopt, true, false, 40, 15});
    column->addWidget(new DialogFoot({m_back, m_use}));
    connect(m_back, &LineButton::clicked, this, &LetterheadCheck::back);
    connect(m_use, &LineButton::clicked, this, &LetterheadCheck::use);
}

void LetterheadCheck::setSaving(bool saving)
{
    m_use->setTitle(saving ? QStringLiteral("Saving\u2026") : QStringLiteral("Use this letterhead"));
    m_use->setEnabled(!saving);
}

void LetterheadCheck::setError(const QString& error)
{
    showMessageLine(m_error, error);
}
