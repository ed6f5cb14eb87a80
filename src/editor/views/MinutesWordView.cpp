/*
 * Shows one minutes document as one of three stacked pages: a notice, a failure with a retry
 * button, or the live web page under a cover. The constructor builds the first two at once; the
 * web page's host and the cover wait for the first refresh that finds an editor page and no
 * failure. From then on the controller's changed signal drives everything through refresh, which
 * reads the controller afresh and picks the page. The web view is borrowed: the host takes it into
 * its layout and releases it again on destruction.
 */
#include "editor/views/MinutesWordView.h"

#include "editor/MinutesWord.h"
#include "ui/CardStyle.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Motion.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/QuietControls.h"
#include "ui/StyleButton.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
constexpr int kCoverFadeMs = 180; // the "Opening…" cover's fade out
} // namespace

EditorHost::EditorHost(QWidget* view, QWidget* parent) : QWidget(parent), m_view(view)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_view) {
        layout->addWidget(m_view);
        // An earlier host hides the view when it lets go, so it has to be shown again here.
        m_view->show();
    }
}

EditorHost::~EditorHost()
{
    // A window opened before this one went has the view already: it stays there.
    if (m_view && m_view->parent() == this) {
        // As a child, the view would be deleted along with this host, so its parent is cleared. A
        // widget without a parent is a window of its own, hence the hiding first.
        m_view->hide();
        m_view->setParent(nullptr);
    }
}

// The controller is held by reference and must outlive this view. The retry action may be empty,
// and the button then does nothing.
MinutesWordView::MinutesWordView(MinutesWord& word, std::function<void()> retry, QWidget* parent)
    : QWidget(parent), m_word(word), m_retryAction(std::move(retry))
{
    setObjectName(QStringLiteral("MinutesWordView"));
    fillBackground(this, Palette::white);
    m_stack = new QStackedLayout(this);

    m_missing = new QWidget(this);
    auto* missing = new QVBoxLayout(m_missing);
    missing->addStretch(1);
    missing->addWidget(new EmptyMessage(QStringLiteral("doc.text"), QStringLiteral("The Word editor isn\u2019t in this build."),
                                        QStringLiteral("Build it with the editor page, then run the app again."),
                                        m_missing));
    missing->addStretch(1);
    m_stack->addWidget(m_missing);

    m_failed = new QWidget(this);
    auto* failed = new QVBoxLayout(m_failed);
    failed->setSpacing(12);
    failed->addStretch(1);
    m_error = new ErrorText(QString(), m_failed);
    failed->addWidget(m_error, 0, Qt::AlignHCenter);
    m_retry = new StyleButton(QStringLiteral("Try again"), StyleButton::Kind::Secondary, true, m_failed);
    connect(m_retry, &PlainPress::clicked, this, [this] {
        if (m_retryAction)
            m_retryAction();
    });
    failed->addWidget(m_retry, 0, Qt::AlignHCenter);
    failed->addStretch(1);
    m_stack->addWidget(m_failed);

    m_editor = new QWidget(this);
    m_stack->addWidget(m_editor);

    // The signal tells of later changes only, so the present state is read once by hand.
    connect(&m_word, &MinutesEditor::changed, this, &MinutesWordView::refresh);
    refresh();
}

// Asks whether the cover would show if this view did, so the answer holds before the window is on
// screen. A cover that is still fading counts as shown.
bool MinutesWordView::coverShown() const { return m_cover && m_cover->isVisibleTo(this); }

QString MinutesWordView::failureText() const { return m_error->message(); }

// The cover lies over the host outside the layout, so its size has to follow by hand. It is null
// until refresh first reaches the editor.
void MinutesWordView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_cover)
        m_cover->setGeometry(m_editor->rect());
}

// The order of the checks decides: without an editor page the notice wins, even over a failed
// status.
void MinutesWordView::refresh()
{
    if (!m_word.hasEditorPage()) {
        m_shown = Shown::missingPage;
        m_stack->setCurrentWidget(m_missing);
        return;
    }
    if (m_word.status() == MinutesEditor::Status::failed) {
        m_shown = Shown::failed;
        m_error->setMessage(m_word.statusText());
        m_stack->setCurrentWidget(m_failed);
        return;
    }
    m_shown = Shown::editor;
    if (!m_host) {
        auto* layout = new QVBoxLayout(m_editor);
        layout->setContentsMargins(0, 0, 0, 0);
        // If the page's view is not a widget, the cast gives null and the host stays empty.
        m_host = new EditorHost(qobject_cast<QWidget*>(m_word.page().view()), m_editor);
        layout->addWidget(m_host);

        m_cover = new QWidget(m_editor);
        fillBackground(m_cover, Palette::paper);
        auto* column = new QVBoxLayout(m_cover);
        column->setSpacing(14);
        column->addStretch(1);
        column->addWidget(new QuietSpinner(22, Palette::line, Palette::muted, m_cover), 0, Qt::AlignHCenter);
        column->addWidget(kitLine(QStringLiteral("Opening the minutes in Word\u2026"), Fonts::figtree(15, QFont::Medium),
                                  Palette::muted, m_cover),
                          0, Qt::AlignHCenter);
        column->addStretch(1);
        m_cover->setGeometry(m_editor->rect());
        m_cover->raise();
    }
    m_stack->setCurrentWidget(m_editor);
    const bool covering =
        m_word.status() == MinutesEditor::Status::idle || m_word.status() == MinutesEditor::Status::opening;
    if (covering) {
        // Removing the effect deletes it, which brings the cover back to full opacity even when a
        // fade was under way.
        m_cover->setGraphicsEffect(nullptr);
        m_cover->show();
        m_cover->raise();
    } else if (m_cover->isVisible()) {
        auto* effect = new QGraphicsOpacityEffect(m_cover);
        m_cover->setGraphicsEffect(effect);
        auto* fade = new QPropertyAnimation(effect, "opacity", m_cover);
        fade->setDuration(Motion::animationsEnabled() ? kCoverFadeMs : 0);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        // A fully transparent cover would still take the mouse from the page, so it is hidden once
        // the fade ends.
        connect(fade, &QPropertyAnimation::finished, m_cover, &QWidget::hide);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
        if (!Motion::animationsEnabled())
            m_cover->hide();
    } else {
        // Made over a page that already shows its document (an open again of what it holds changes nothing).
        m_cover->hide();
    }
}
