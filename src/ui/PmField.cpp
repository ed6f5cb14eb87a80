/*
 * Lays out a form field as a column of label, content and hint, and draws the one-line input that
 * may serve as its content. The field keeps the hint on show apart from m_usual, which is filled
 * only while a problem is shown and holds the hint to bring back. A problem over a PmInput also
 * turns on that input's error look, and the input's textEdited() then leads to clearProblem().
 * PmInput wraps a frameless QLineEdit and paints the box itself, so it watches the entry's focus
 * to repaint its border.
 */
#include "ui/PmField.h"

#include "platform/SetIfChanged.h"
#include "ui/CardBackground.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <utility>

namespace {
constexpr qreal kPmFieldSpacing = 6;     // label, input and hint
constexpr qreal kHintLineSpacing = 2;
constexpr qreal kPrefixWidth = 30;
} // namespace

PmField::PmField(const QString& label, QWidget* content, const std::optional<QString>& hint, bool hintRed,
                 QWidget* parent)
    : QWidget(parent), m_content(content)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(kPmFieldSpacing)));
    m_label = kitLine(label, Fonts::figtree(13, QFont::Medium), Palette::ink, this);
    column->addWidget(m_label);
    if (content)
        column->addWidget(content);
    nameInputsAfter(content, label);
    m_hint = kitWrapped(QString(), Fonts::figtree(12), Palette::placeholder, kHintLineSpacing, this);
    column->addWidget(m_hint);
    setHint(hint, hintRed);
}

PmField* fieldHolding(QWidget* content)
{
    // Adding the content to the field's column made the field its parent. Only the direct parent
    // is looked at, so a widget nested deeper in the content gives nullptr.
    return content ? qobject_cast<PmField*>(content->parentWidget()) : nullptr;
}

void PmField::setHint(const std::optional<QString>& hint, bool red)
{
    // Under a problem the new hint waits its turn.
    if (m_usual)
        m_usual = Hint{hint, red};
    else
        showHint(Hint{hint, red});
}

void PmField::showHint(const Hint& hint)
{
    m_red = hint.red;
    m_hint->setColor(hint.red ? Palette::danger : Palette::placeholder);
    m_hint->setText(hint.text.value_or(QString()));
    // No hint hides the line, while an empty string still counts as a hint and keeps the line in
    // the column.
    m_hint->setVisible(hint.text.has_value());
}

void PmField::showProblem(const QString& problem)
{
    // Only the first problem saves the hint. A second one shown on top would otherwise save the
    // first problem's text, and clearing would bring that back in red.
    if (!m_usual)
        m_usual = Hint{hint(), m_red};
    showHint(Hint{problem, true});
    if (auto* input = qobject_cast<PmInput*>(m_content)) {
        input->setInvalid(true);
        // The connection outlasts the problem, so Qt::UniqueConnection keeps a later problem from
        // adding another. Edits made with no problem on show end at the check in clearProblem().
        connect(input, &PmInput::textEdited, this, &PmField::clearProblem, Qt::UniqueConnection);
    }
}

void PmField::clearProblem()
{
    if (!m_usual)
        return;
    const Hint usual = *std::exchange(m_usual, std::nullopt);
    showHint(usual);
    if (auto* input = qobject_cast<PmInput*>(m_content))
        input->setInvalid(false);
}

void PmField::setLabel(const QString& label)
{
    m_label->setText(label);
    nameInputsAfter(m_content, label);
}

QString PmField::label() const
{
    return m_label->text();
}

std::optional<QString> PmField::hint() const
{
    // isHidden() tells whether the hint itself was hidden. isVisible() would also be false while
    // the form is not yet on screen, and showProblem() would then save no hint.
    if (m_hint->isHidden())
        return std::nullopt;
    return m_hint->text();
}

PmInput::PmInput(const QString& placeholder, const std::optional<QString>& prefix, bool large, QWidget* parent)
    : QWidget(parent), m_large(large)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(pt(large ? 48 : 42)));
    auto* row = new QHBoxLayout(this);
    const int side = int(pt(prefix ? 14 : 12));
    row->setContentsMargins(side, 0, side, 0);
    row->setSpacing(0);
    if (prefix) {
        KitText* label = kitLine(*prefix, Fonts::figtree(15, QFont::DemiBold), Palette::placeholder, this);
        label->setFixedWidth(int(pt(kPrefixWidth)));
        row->addWidget(label, 0, Qt::AlignVCenter);
    }
    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(placeholder);
    m_edit->setAccessibleName(placeholder);
    m_edit->setFont(Fonts::figtreeTabular(large ? 16 : 14)); // amounts and dates line up as they are typed
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    QPalette colours = m_edit->palette();
    colours.setColor(QPalette::Text, Palette::ink);
    colours.setColor(QPalette::PlaceholderText, Palette::placeholder);
    m_edit->setPalette(colours);
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);
    row->addWidget(m_edit, 1, Qt::AlignVCenter);
    // QLineEdit::textEdited leaves out changes made by setText(), so a problem on show stays when
    // the caller replaces the text.
    connect(m_edit, &QLineEdit::textEdited, this, &PmInput::textEdited);
}

QString PmInput::text() const
{
    return m_edit->text();
}

void PmInput::setText(const QString& text)
{
    // Setting the same text again would still move the caret to the end and drop the undo history.
    if (text != m_edit->text())
        m_edit->setText(text);
}

void PmInput::setInvalid(bool invalid)
{
    if (!setIfChanged(m_invalid, invalid))
        return;
    update();
}

QColor PmInput::borderColor() const
{
    if (m_invalid)
        return Palette::danger;
    return m_focused ? Palette::cobalt : Palette::line;
}

QSize PmInput::sizeHint() const
{
    return QSize(int(pt(240)), int(pt(m_large ? 48 : 42)));
}

bool PmInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_focused = event->type() == QEvent::FocusIn;
        update();
    }
    // The event is only observed here: the base class returns false, so the entry still handles
    // its own focus change.
    return QWidget::eventFilter(watched, event);
}

void PmInput::mousePressEvent(QMouseEvent* event)
{
    // A click on the padding or the prefix still puts the caret in the entry.
    m_edit->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void PmInput::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    dsCardBackground(painter, rect(), {Palette::white, borderColor(), pt(m_large ? 12 : 10)});
}
