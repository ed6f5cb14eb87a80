#include "ui/DSDialog.h"

#include "ui/CardBackground.h"
#include "ui/DialogClose.h"
#include "ui/Fonts.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/RoundedBlock.h"
#include "ui/TabOrder.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr qreal kHeaderSpacing = 10;   // back button, title and close button
constexpr qreal kMinTitleGap = 12;     // title to close button
constexpr qreal kSubtitleGap = 14;     // header to subtitle
constexpr qreal kDSDialogTitleSize = 22;
constexpr qreal kSubtitleSize = 15;
constexpr qreal kSectionSpacing = 2;   // section title to its line
constexpr qreal kFootSpacing = 10;     // between footer buttons
constexpr qreal kFootTop = 14;         // rule to buttons
constexpr qreal kFieldSpacing = 6;     // label, box and hint
constexpr qreal kFieldSide = 14;       // box padding left and right
constexpr qreal kFieldTop = 12;        // multi-line box padding above the input
constexpr qreal kFieldRadius = 12;
} // namespace

FitScrollArea::FitScrollArea(QWidget* parent)
    : QScrollArea(parent)
{
    setFocusPolicy(Qt::NoFocus); // scrolled from the fields inside, never a Tab stop of its own
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
}

void FitScrollArea::setBody(QWidget* body)
{
    setWidget(body);
    body->setAutoFillBackground(false); // setWidget turns it on
    body->installEventFilter(this);
}

QSize FitScrollArea::sizeHint() const
{
    QWidget* inner = widget();
    if (!inner)
        return {0, 0};
    // Measured at the area's own width, not the viewport's: a scroll bar shown while the area was too short narrows
    // the viewport, and a height taken at that width would keep the area short and the scroll bar up.
    const int frame = 2 * frameWidth();
    const int w = testAttribute(Qt::WA_Resized) || isVisible() ? width() - frame : inner->sizeHint().width();
    const int h = inner->hasHeightForWidth() ? inner->heightForWidth(w) : inner->sizeHint().height();
    return {inner->sizeHint().width() + frame, h + frame};
}

QSize FitScrollArea::minimumSizeHint() const
{
    return {0, 0};
}

bool FitScrollArea::hasHeightForWidth() const
{
    return widget() && widget()->hasHeightForWidth();
}

int FitScrollArea::heightForWidth(int width) const
{
    QWidget* inner = widget();
    if (!inner)
        return 0;
    const int frame = 2 * frameWidth();
    return inner->hasHeightForWidth() ? inner->heightForWidth(width - frame) + frame : inner->sizeHint().height() + frame;
}

bool FitScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

void FitScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    updateGeometry();
}

DSDialog::DSDialog(const QString& title, Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setAttribute(Qt::WA_StyledBackground, false);
    setFixedWidth(int(pt(m_options.width)));
    // A holder that wraps the card (a dialog of several steps) gives it the height its width needs, which may pass
    // the one-line sizeHint() of its wrapping texts.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setAccessibleName(title);

    auto* column = new QVBoxLayout(this);
    m_column = column;
    column->setSpacing(0);
    column->setContentsMargins(int(pt(kSide)), int(pt(m_options.top)), int(pt(kSide)), int(pt(kSide)));

    auto* header = new QHBoxLayout;
    m_header = header;
    header->setSpacing(int(pt(kHeaderSpacing)));
    m_title = kitWrapped(title, Fonts::figtree(kDSDialogTitleSize, QFont::Bold), Palette::ink, 0, this);
    m_title->setMaxLines(std::max(1, m_options.titleLines));
    header->addWidget(m_title, 1, Qt::AlignVCenter);
    header->addSpacing(int(pt(kMinTitleGap)));
    m_close = new RoundIconButton(DSIconName::close, tr("Close"), this);
    connect(m_close, &PlainPress::clicked, this, [this] {
        closePresentedDialog(this);
        emit closeClicked();
    });
    header->addWidget(m_close, 0, Qt::AlignVCenter);
    column->addLayout(header);
    setBackAction(m_options.onBack);

    // The gap above the subtitle goes with it, so a dialog without one has none.
    m_subtitleBox = new QWidget(this);
    auto* subtitleColumn = new QVBoxLayout(m_subtitleBox);
    subtitleColumn->setContentsMargins(0, int(pt(kSubtitleGap)), 0, 0);
    subtitleColumn->setSpacing(0);
    m_subtitle = kitWrapped(m_options.subtitle.value_or(QString()), Fonts::figtree(kSubtitleSize), Palette::inkSoft, 0,
                            m_subtitleBox);
    subtitleColumn->addWidget(m_subtitle);
    m_subtitleBox->setVisible(m_options.subtitle.has_value());
    column->addWidget(m_subtitleBox);

    m_scroll = new FitScrollArea(this);
    auto* bodyHost = new QWidget;
    m_bodyLayout = new QVBoxLayout(bodyHost);
    m_bodyLayout->setContentsMargins(0, int(pt(bodyGap(m_options.top))), 0, 0);
    m_bodyLayout->setSpacing(0);
    m_scroll->setBody(bodyHost);
    column->addWidget(m_scroll, 1);

    dsPanelShadow(this, kShadowAlpha, kShadowBlur, kShadowDrop);
}

void DSDialog::setTitle(const QString& title)
{
    m_title->setText(title);
    setAccessibleName(title);
}

void DSDialog::setSubtitle(const std::optional<QString>& subtitle)
{
    m_options.subtitle = subtitle;
    m_subtitle->setText(subtitle.value_or(QString()));
    m_subtitleBox->setVisible(subtitle.has_value());
}

void DSDialog::setDialogWidth(qreal width)
{
    m_options.width = width;
    setFixedWidth(int(pt(width)));
}

void DSDialog::setBackAction(std::function<void()> onBack)
{
    m_options.onBack = std::move(onBack);
    if (m_options.onBack && !m_back) {
        m_back = new RoundIconButton(DSIconName::chevronLeft, tr("Back"), this);
        connect(m_back, &PlainPress::clicked, this, [this] {
            // A copy: going back may set another action while this one runs.
            const std::function<void()> action = m_options.onBack;
            if (action)
                action();
        });
        m_header->insertWidget(0, m_back, 0, Qt::AlignVCenter);
        // Made after Close, it leads the header: Tab meets it first.
        placeTabStops(m_back, {m_close});
    } else if (!m_options.onBack && m_back) {
        // Later: the back button may be the one being clicked.
        m_header->removeWidget(m_back);
        m_back->hide();
        m_back->deleteLater();
        m_back = nullptr;
    }
}

void DSDialog::setContent(QWidget* content)
{
    if (m_content) {
        m_bodyLayout->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = content;
    if (content)
        m_bodyLayout->addWidget(content);
    m_scroll->updateGeometry();
}

void DSDialog::setFoot(QWidget* foot)
{
    if (m_foot) {
        m_column->removeWidget(m_foot);
        m_foot->hide();
        m_foot->deleteLater();
    }
    m_foot = foot;
    if (foot)
        m_column->addWidget(foot);
}

void DSDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The foot's buttons come after the body's controls, as they lie under them, whichever was set first.
    if (const QList<QWidget*> body = tabStops(m_content); m_foot && !body.isEmpty())
        placeTabStops(body.constLast(), tabStops(m_foot));
}

void DSDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(rect(), pt(kRadius)), Palette::white);
}

SectionHead::SectionHead(const QString& title, const std::optional<QString>& sub, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(kSectionSpacing)));
    column->addWidget(kitWrapped(title, Fonts::figtree(16, QFont::DemiBold), Palette::ink, 0, this));
    if (sub)
        column->addWidget(kitWrapped(*sub, Fonts::figtree(13), Palette::muted, 0, this));
}

DialogFoot::DialogFoot(QWidget* parent)
    : QWidget(parent)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, int(pt(kFootTop)), 0, 0);
    m_row->setSpacing(int(pt(kFootSpacing)));
    m_row->addStretch(1);
}

DialogFoot::DialogFoot(std::initializer_list<QWidget*> buttons, QWidget* parent)
    : DialogFoot(parent)
{
    for (QWidget* button : buttons)
        addButton(button);
}

void DialogFoot::addButton(QWidget* button)
{
    m_row->addWidget(button, 0, Qt::AlignVCenter);
}

void DialogFoot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width(), kHairline), Palette::fill);
}

FieldBox::FieldBox(const QString& label, QWidget* content, qreal height, const std::optional<QString>& hint,
                   QWidget* parent)
    : QWidget(parent), m_content(content)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(kFieldSpacing)));
    column->addWidget(kitLine(label, Fonts::figtree(13, QFont::Medium), Palette::inkSoft, this));

    // The white box, with its border inside its edge.
    m_box = new RoundedBlock(
        RoundedBlock::Look{Palette::white, Palette::lineStrong, kFieldRadius, RoundedBlock::Corners::continuous}, this);
    m_box->setFixedHeight(int(pt(height)));
    m_box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const bool multiLine = height > kSingleLineMax;
    auto* inner = new QVBoxLayout(m_box);
    inner->setContentsMargins(int(pt(kFieldSide)), multiLine ? int(pt(kFieldTop)) : 0, int(pt(kFieldSide)), 0);
    inner->setSpacing(0);
    if (content) {
        nameInputsAfter(content, label);
        content->setFont(Fonts::figtree(16));
        // The box is the field's frame: the input inside draws no frame or panel of its own, only its text on the
        // box's white.
        if (auto* edit = qobject_cast<QLineEdit*>(content))
            edit->setFrame(false);
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(content))
            spin->setFrame(false);
        else if (auto* combo = qobject_cast<QComboBox*>(content))
            combo->setFrame(false);
        else if (auto* frame = qobject_cast<QFrame*>(content))
            frame->setFrameShape(QFrame::NoFrame);
        QPalette colours = content->palette();
        colours.setColor(QPalette::Text, Palette::ink);
        colours.setColor(QPalette::WindowText, Palette::ink);
        colours.setColor(QPalette::Base, Palette::white);
        colours.setColor(QPalette::PlaceholderText, Palette::placeholder);
        content->setPalette(colours);
        if (multiLine) {
            const bool grows = content->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag;
            inner->addWidget(content, grows ? 1 : 0);
            if (!grows)
                inner->addStretch(1);
        } else {
            inner->addStretch(1);
            inner->addWidget(content);
            inner->addStretch(1);
        }
    }
    column->addWidget(m_box);
    if (hint)
        column->addWidget(kitWrapped(*hint, Fonts::figtree(13), Palette::muted, 0, this));
}

void FieldBox::setProblem(const std::optional<QString>& problem)
{
    if (!m_problem) {
        if (!problem)
            return;
        m_problem = kitWrapped(QString(), Fonts::figtree(13), Palette::danger, 0, this);
        // Right under the box, above a hint.
        static_cast<QVBoxLayout*>(layout())->insertWidget(2, m_problem);
    }
    m_problem->setText(problem.value_or(QString()));
    m_problem->setVisible(problem.has_value());
}

std::optional<QString> FieldBox::problem() const
{
    if (!m_problem || m_problem->isHidden())
        return std::nullopt;
    return m_problem->text();
}
