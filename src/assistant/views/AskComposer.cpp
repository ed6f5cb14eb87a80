/*
 * Builds the question field with its buttons and attachment row, and reports what the user does
 * through the Actions callbacks and the textEdited signal. Typing resizes the field, picks the
 * send icon and then emits the signal, while text set from code does the first two silently. The
 * event filter on the field handles Return, the focus border and resizes. Sending or removing a
 * file only calls the owner, which must then update the text or attachment through the setters.
 */
#include "assistant/views/AskComposer.h"

#include "platform/SetIfChanged.h"
#include "ui/DSIcon.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {
constexpr qreal kComposerSide = 20;
constexpr qreal kComposerTop = 17;
constexpr qreal kComposerBottom = 20;
constexpr qreal kComposerRowGap = 8;
constexpr qreal kComposerBoxRadius = 25;
constexpr qreal kComposerBoxMinHeight = 48;
constexpr qreal kComposerBoxGap = 12;
constexpr qreal kComposerSendSide = 38;

// A paper clip or a cross: an icon on a plain press.
class AskComposerIconPress : public PlainPress {
public:
    AskComposerIconPress(DSIconName icon, qreal size, const QColor& color, const QString& name, QWidget* parent)
        : PlainPress(parent), m_icon(icon), m_size(size), m_color(color)
    {
        setAccessibleName(name);
        // Four more than the icon's side leaves about two pixels around the centred icon, where
        // the focus ring has room.
        setFixedSize(int(pt(size)) + 4, int(pt(size)) + 4);
    }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal side = pt(m_size);
        paintDSIcon(painter, m_icon, QPointF((width() - side) / 2, (height() - side) / 2), side, 1.75,
                    isEnabled() ? m_color : Palette::disabled);
        paintFocusRing(painter, rect(), 4);
    }

private:
    DSIconName m_icon;
    qreal m_size;
    QColor m_color;
};

// The round ink button: a send arrow while there is text, a microphone otherwise; it sends either way.
class AskComposerSendPress : public PlainPress {
public:
    explicit AskComposerSendPress(QWidget* parent) : PlainPress(parent)
    {
        setAccessibleName(QStringLiteral("Send"));
        setFixedSize(int(pt(kComposerSendSide)), int(pt(kComposerSendSide)));
        // Sent by a click, the question gives way to the next one: the typing stays in the field.
        setFocusPolicy(Qt::TabFocus);
    }
    void setIcon(DSIconName icon)
    {
        // updateSendIcon calls this on every edit, so a repaint is asked for only when the icon
        // really changes.
        if (setIfChanged(m_icon, icon))
            update();
    }
    DSIconName icon() const { return m_icon; }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        painter.fillPath(circle, Palette::ink);
        const qreal side = pt(18);
        paintDSIcon(painter, m_icon, QPointF((width() - side) / 2, (height() - side) / 2), side, 1.75, Palette::white);
        paintFocusRing(painter, rect(), width() / 2.0);
    }

private:
    DSIconName m_icon = DSIconName::mic;
};

// The rounded white box around the field; its border is ink while the field has focus.
class AskComposerInputBox : public QWidget {
public:
    explicit AskComposerInputBox(QWidget* parent) : QWidget(parent) {}
    void setFocused(bool focused)
    {
        m_focused = focused;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen one pixel wide is centred on its path, so the half-pixel inset keeps the border
        // sharp and inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Half the height caps the radius. Without scaling, a box 48 high has an inset height of
        // 47 and a radius of 23.5, fully round ends; once it grows past 51 the radius stays at 25.
        const qreal radius = std::min(pt(kComposerBoxRadius), r.height() / 2);
        QPainterPath path;
        path.addRoundedRect(r, radius, radius);
        painter.fillPath(path, Palette::white);
        painter.setPen(QPen(m_focused ? Palette::ink : Palette::lineStrong, 1));
        painter.drawPath(path);
    }

private:
    bool m_focused = false;
};
} // namespace

// The callbacks are moved into m_actions, so the body must read m_actions and not the emptied
// parameter.
AskComposer::AskComposer(Actions actions, QWidget* parent) : QWidget(parent), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("AskComposer"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(int(pt(kComposerSide)), int(pt(kComposerTop)), int(pt(kComposerSide)), int(pt(kComposerBottom)));
    column->setSpacing(int(pt(kComposerRowGap)));

    m_attachmentRow = new QWidget(this);
    auto* attachmentRow = new QHBoxLayout(m_attachmentRow);
    attachmentRow->setContentsMargins(0, 0, 0, 0);
    attachmentRow->setSpacing(int(pt(6)));
    auto* clip = new DSIcon(DSIconName::attach, 14, 1.75, m_attachmentRow);
    clip->setColor(Palette::inkSoft);
    attachmentRow->addWidget(clip);
    m_attachmentName = plainLabel(QString(), Fonts::figtree(12.5, QFont::Medium), Palette::inkSoft, m_attachmentRow);
    // With its width hint ignored, a long file name cannot widen the composer; the label takes
    // what the row has left.
    m_attachmentName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    attachmentRow->addWidget(m_attachmentName, 1);
    m_clear = new AskComposerIconPress(DSIconName::close, 14, Palette::inkSoft, QStringLiteral("Remove the attached file"),
                            m_attachmentRow);
    // The row stays visible after the click until the owner calls setAttachment with no name.
    connect(m_clear, &PlainPress::clicked, this, [this] {
        if (m_actions.clearAttachment)
            m_actions.clearAttachment();
    });
    attachmentRow->addWidget(m_clear);
    m_attachmentRow->hide();
    column->addWidget(m_attachmentRow);

    auto* box = new AskComposerInputBox(this);
    m_box = box;
    box->setMinimumHeight(int(pt(kComposerBoxMinHeight)));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(int(pt(m_actions.attach ? 17 : 16)), int(pt(5)), int(pt(5)), int(pt(5)));
    row->setSpacing(int(pt(kComposerBoxGap)));
    // Without an attach callback m_attach stays null, and so does attachButton(). The click
    // handler needs no check of its own, since the button exists only when the callback is set.
    if (m_actions.attach) {
        m_attach = new AskComposerIconPress(DSIconName::attach, 18, Palette::muted, QStringLiteral("Attach a file"), box);
        connect(m_attach, &PlainPress::clicked, this, [this] { m_actions.attach(); });
        row->addWidget(m_attach, 0, Qt::AlignVCenter);
    }
    m_field = new QPlainTextEdit(box);
    m_field->setObjectName(QStringLiteral("AskField"));
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setFont(Fonts::figtree(15));
    // Tab moves on to the next control instead of typing a tab character.
    m_field->setTabChangesFocus(true);
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->document()->setDocumentMargin(2);
    QPalette palette = m_field->palette();
    palette.setColor(QPalette::Base, Palette::white);
    palette.setColor(QPalette::Text, Palette::ink);
    palette.setColor(QPalette::PlaceholderText, Palette::muted);
    m_field->setPalette(palette);
    m_field->installEventFilter(this);
    row->addWidget(m_field, 1, Qt::AlignVCenter);
    m_send = new AskComposerSendPress(box);
    connect(m_send, &PlainPress::clicked, this, [this] {
        if (m_actions.send)
            m_actions.send();
    });
    row->addWidget(m_send, 0, Qt::AlignVCenter);
    column->addWidget(box);

    // The height and icon are settled before the signal goes out, so a listener finds the composer
    // up to date.
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        fitField();
        updateSendIcon();
        Q_EMIT textEdited(m_field->toPlainText());
    });
    fitField();
}

QString AskComposer::text() const
{
    return m_field->toPlainText();
}

void AskComposer::setText(const QString& text)
{
    // This also ends the loop when a textEdited listener writes the same text back, and it keeps
    // the undo history.
    if (m_field->toPlainText() == text)
        return;
    // Blocking the field's signals stops textEdited from reporting text the user did not type. The
    // textChanged handler is silent too, so its other two steps are repeated below.
    const QSignalBlocker quiet(m_field);
    m_field->setPlainText(text);
    m_field->moveCursor(QTextCursor::End);
    fitField();
    updateSendIcon();
}

void AskComposer::setPlaceholder(const QString& text)
{
    m_field->setPlaceholderText(text);
    m_field->setAccessibleName(text); // the placeholder is painted: a reader hears it only as the name
}

void AskComposer::setAttachment(const std::optional<QString>& fileName)
{
    m_attachmentName->setText(fileName.value_or(QString()));
    m_attachmentName->setToolTip(plainToolTip(fileName.value_or(QString())));
    // Visibility follows whether there is a value, so an empty file name still shows the row.
    m_attachmentRow->setVisible(fileName.has_value());
}

void AskComposer::setAttachEnabled(bool enabled)
{
    // The clip is hidden rather than greyed out, and there is none to hide when no attach callback
    // was given.
    if (m_attach)
        m_attach->setVisible(enabled);
    // The cast relies on the constructor giving the box a QHBoxLayout. The left margin is 17
    // beside a clip and 16 when the field comes first.
    static_cast<QHBoxLayout*>(m_box->layout())
        ->setContentsMargins(int(pt(m_attach && enabled ? 17 : 16)), int(pt(5)), int(pt(5)), int(pt(5)));
}

QString AskComposer::attachmentShown() const
{
    // isHidden() is about the row itself, so the name is returned even while the window around it
    // is not on screen yet.
    return m_attachmentRow->isHidden() ? QString() : m_attachmentName->text();
}

void AskComposer::fitField()
{
    // One to four lines tall, then it scrolls.
    const QFontMetricsF metrics(m_field->font());
    int lines = 0;
    // A block is one paragraph and may wrap to several lines; one not laid out yet reports zero
    // and counts as one. Paragraphs of 3 and 2 lines make 5, which is clamped to 4.
    for (QTextBlock block = m_field->document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    lines = std::clamp(lines, 1, kMaxLines);
    // The document margin counts at top and bottom. With a line spacing of 18.5 and a margin of 2,
    // three lines give 55.5 + 4 = 59.5, rounded up to 60, plus 2 makes 62.
    const int height = int(std::ceil(lines * metrics.lineSpacing() + 2 * m_field->document()->documentMargin())) + 2;
    // A new height sends the field a resize event, which leads back here through eventFilter; the
    // comparison ends that round.
    if (m_field->height() != height)
        m_field->setFixedHeight(height);
}

void AskComposer::updateSendIcon()
{
    // Text of white space alone counts as empty and shows the microphone. The cast holds because
    // the constructor makes m_send an AskComposerSendPress.
    static_cast<AskComposerSendPress*>(m_send)->setIcon(m_field->toPlainText().trimmed().isEmpty() ? DSIconName::mic
                                                                                          : DSIconName::send);
}

bool AskComposer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && !(key->modifiers() & Qt::ShiftModifier)) {
                if (m_actions.send)
                    m_actions.send();
                // Return is swallowed even when no send callback is set, so it never adds a line;
                // with Shift held it goes on to the field as usual.
                return true;
            }
        } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // The state is read from the field itself, so one branch serves both gaining and
            // losing focus.
            static_cast<AskComposerInputBox*>(m_box)->setFocused(m_field->hasFocus());
        } else if (event->type() == QEvent::Resize) {
            fitField();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AskComposer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::white);
    // A thin line along the top edge sets the composer off from what lies above it.
    painter.fillRect(QRectF(0, 0, width(), 1), Palette::fill);
}
