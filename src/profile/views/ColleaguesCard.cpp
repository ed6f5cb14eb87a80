/*
 * Lists the colleagues on a company book and lets the user invite or remove them, through a card
 * and a dialog that each draw from a model of their own. User input goes to the model, and sync
 * copies the model's state into the widgets, once at the end of the constructor and then at every
 * changed signal. The two views meet in the callback given to the dialog, which makes the card
 * load its list again. Requests run as detached coroutines, so code that runs after a wait or from
 * a callback first checks that the card still exists.
 */
#include "profile/views/ColleaguesCard.h"

#include "platform/Clipboard.h"
#include "platform/Detached.h"
#include "platform/SetIfChanged.h"
#include "profile/BookColleagues.h"
#include "profile/views/ProfileParts.h"
#include "ui/CardBackground.h"
#include "ui/ConfirmDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/RoundedBlock.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr qreal kColRowLeast = 37;      // a colleague's row
constexpr qreal kColRowGap = 6;         // between a row's parts
constexpr qreal kColSmallButton = 32;   // "Invite" and "Copy"
constexpr qreal kColChipHeight = 40;    // an access choice
constexpr qreal kColChipPadX = 14;
constexpr qreal kColRadius = 10;        // chips and the link box
constexpr qreal kColLinkPadX = 12;
constexpr qreal kColLinkPadY = 8;

// A colleague's line: the rule along its top, the name, the access, and "Remove" at the end.
class ColRule : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(0, 0, width(), pt(1)), Palette::line);
    }
};

// An access choice: selected in the accent's soft fill with its border.
class ColRoleChip : public PlainPress {
public:
    ColRoleChip(const QString& title, QWidget* parent) : PlainPress(parent), m_title(title)
    {
        setAccessibleName(title);
        setFocusPolicy(Qt::StrongFocus);
        const QFontMetricsF metrics(Fonts::figtree(14, QFont::DemiBold));
        // The width is the title's own plus the padding on both sides, rounded up so that the last
        // letter is not clipped: 90.3 of text with 14 on each side needs 118.3 and gets 119. The
        // font measured here must stay the one paintContent draws with.
        setFixedSize(int(std::ceil(metrics.horizontalAdvance(title) + 2 * pt(kColChipPadX))), int(pt(kColChipHeight)));
        pointingHandOnHover(this);
    }
    void setSelected(bool selected)
    {
        // sync calls this for each chip at every change of the model, so only a real change
        // repaints.
        if (setIfChanged(m_selected, selected))
            update();
    }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal border = m_selected ? pt(1.5) : pt(1);
        // A pen paints half its width on each side of the path. Moving the box in by half the
        // border, 0.75 for a border of 1.5, keeps the whole line inside the widget.
        const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
        const QPainterPath shape = continuousRoundedRect(box, pt(kColRadius));
        painter.fillPath(shape, m_selected ? Palette::cobaltSoft : Palette::white);
        painter.setPen(QPen(m_selected ? Palette::cobalt : Palette::lineStrong, border));
        painter.drawPath(shape);
        painter.setFont(Fonts::figtree(14, QFont::DemiBold));
        painter.setPen(Palette::ink);
        painter.drawText(rect(), Qt::AlignCenter, m_title);
        paintFocusRing(painter, rect(), pt(kColRadius));
    }

private:
    QString m_title;
    bool m_selected = false;
};

// The link on one line, shortened in the middle when it does not fit.
class ColLinkText : public QWidget {
public:
    explicit ColLinkText(QWidget* parent) : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(int(std::ceil(QFontMetricsF(Fonts::figtree(13)).height())));
    }
    void setText(const QString& text)
    {
        m_text = text;
        // The accessible name holds the whole text even when the painted one is shortened;
        // BookInviteDialog::shownLink reads it back from here.
        setAccessibleName(text);
        updateToolTip();
        update();
    }
    // A least width of 0 lets the layout make the link narrower than its text, which paintEvent
    // then shortens to fit.
    QSize minimumSizeHint() const override { return QSize(0, height()); }

protected:
    // Shortened, the whole link is in the tooltip.
    void updateToolTip()
    {
        const bool cut = QFontMetricsF(Fonts::figtree(13)).horizontalAdvance(m_text) > width();
        setToolTip(cut ? plainToolTip(m_text) : QString());
    }
    // Whether the text is cut depends on the width as well as on the text, so both changes set the
    // tooltip again.
    void resizeEvent(QResizeEvent*) override { updateToolTip(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFont font = Fonts::figtree(13);
        painter.setFont(font);
        painter.setPen(Palette::ink);
        const QString shown = QFontMetrics(font).elidedText(m_text, Qt::ElideMiddle, width());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }

private:
    QString m_text;
};

LineButton* colSmallButton(const QString& title, QWidget* parent)
{
    LineButtonStyle style;
    style.height = kColSmallButton;
    style.size = 14;
    return new LineButton(title, style, parent);
}

// One colleague: the name, the access, and "Remove" at the end, kept by the colleague's id across reloads.
class ColRow : public ColRule {
public:
    explicit ColRow(QWidget* parent) : ColRule(parent)
    {
        setMinimumHeight(int(pt(kColRowLeast)));
        auto* line = new QHBoxLayout(this);
        // The top margin keeps the row's contents off the rule that ColRule paints there.
        line->setContentsMargins(0, int(pt(1)), 0, 0);
        line->setSpacing(int(pt(kColRowGap)));
        m_name = kitLine(QString(), Fonts::figtree(13.5), Palette::ink, this);
        line->addWidget(m_name, 0, Qt::AlignVCenter);
        m_access = kitLine(QString(), Fonts::figtree(13), Palette::muted, this);
        line->addWidget(m_access, 0, Qt::AlignVCenter);
        line->addStretch(1);
        m_remove = profileTextLink(QStringLiteral("Remove"), Palette::cobalt, Fonts::figtree(13, QFont::Medium), this);
        pointingHandOnHover(m_remove);
        line->addWidget(m_remove, 0, Qt::AlignVCenter);
    }
    // Runs for a new row and again for a row kept across a reload, so whatever depends on the
    // colleague's current data is written here and not in the constructor.
    void set(const BookColleagues::Colleague& colleague)
    {
        m_name->setText(BookColleagues::shownName(colleague));
        m_access->setText(BookColleagues::accessText(colleague));
        // The visible word is the same on every row; the accessible name tells a screen reader
        // whose row it is.
        m_remove->setAccessibleName(QStringLiteral("Remove ") + BookColleagues::shownName(colleague));
    }
    PlainPress* remove() const { return m_remove; }

private:
    KitText* m_name;
    KitText* m_access;
    PlainPress* m_remove;
};
} // namespace

ColleaguesCard::ColleaguesCard(ColleaguesContext context, QWidget* parent)
    : QWidget(parent), m_context(context), m_colleagues(new BookColleagues(context.api, this))
{
    setObjectName(QStringLiteral("ColleaguesCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = profilePanel(QStringLiteral("Your team"), this);
    m_card = card;
    auto* head = new QWidget(card);
    auto* line = new QHBoxLayout(head);
    line->setContentsMargins(0, int(pt(12)), 0, int(pt(12)));
    line->setSpacing(int(pt(12)));
    auto* words = new QVBoxLayout;
    words->setSpacing(int(pt(2)));
    words->addWidget(kitLine(QStringLiteral("Colleagues on your company book"), Fonts::figtree(15, QFont::Bold),
                             Palette::ink, head));
    m_count = kitWrapped(QString(), Fonts::figtree(13), Palette::muted, 0, head);
    words->addWidget(m_count);
    line->addLayout(words, 1);
    m_invite = colSmallButton(QStringLiteral("Invite"), head);
    m_invite->setObjectName(QStringLiteral("colleagueInviteButton"));
    pointingHandOnHover(m_invite);
    line->addWidget(m_invite, 0, Qt::AlignVCenter);
    card->body()->addWidget(head);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    card->body()->addLayout(rows);
    // KeyedRows gets a layout of its own, so the heading above and the error line below are not
    // among the rows it manages.
    m_rows = std::make_unique<KeyedRows<QWidget>>(rows);
    m_error = kitWrapped(QString(), Fonts::figtree(13), Palette::danger, 0, card);
    m_error->setContentsMargins(0, int(pt(8)), 0, int(pt(8)));
    card->body()->addWidget(m_error);
    outer->addWidget(card);
    outer->addStretch(1);
    connect(m_invite, &PlainPress::clicked, this, &ColleaguesCard::invite);
    connect(m_colleagues, &BookColleagues::changed, this, &ColleaguesCard::sync);
    sync();
}

// Defined here and not in the header, where KeyedRows is only declared: the unique_ptr needs the
// complete type to delete it.
ColleaguesCard::~ColleaguesCard() = default;

void ColleaguesCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The list is loaded at the first showing, not at construction, and showing the page again
    // does not repeat it.
    if (m_started)
        return;
    m_started = true;
    detached(this, m_colleagues->load(), "book colleagues load");
}

bool ColleaguesCard::showsCard() const
{
    // Asks whether the panel would be seen if this widget were, so the answer holds even while the
    // page is not on screen.
    return m_card->isVisibleTo(this);
}

QString ColleaguesCard::countText() const
{
    return m_count->text();
}

QStringList ColleaguesCard::rowTexts() const
{
    QStringList texts;
    for (QWidget* row : m_rows->rows()) {
        QStringList parts;
        // The children come in the order they were made, which puts the name before the access.
        for (KitText* text : row->findChildren<KitText*>())
            parts.append(text->text());
        texts.append(parts.join(QLatin1Char(' ')));
    }
    return texts;
}

QString ColleaguesCard::errorText() const
{
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

void ColleaguesCard::invite()
{
    // The dialog can still be open when the card is gone; the callback then finds a null pointer
    // and does nothing.
    QPointer<ColleaguesCard> self(this);
    m_context.dialogs.open(new BookInviteDialog(m_context, [self] {
        if (self)
            detached(self, self->m_colleagues->load(), "book colleagues load");
    }));
}

void ColleaguesCard::sync()
{
    const std::optional<QList<BookColleagues::Colleague>>& members = m_colleagues->members();
    // An empty list is still a value: the card then appears with a count of 0 and no rows. Only a
    // list that has not arrived hides it.
    m_card->setVisible(members.has_value());
    m_count->setText(BookColleagues::countText(members ? members->size() : 0));
    showRows();
    showMessageLine(m_error, m_colleagues->error());
}

// A colleague who stays keeps their row, and so the focus on its "Remove".
void ColleaguesCard::showRows()
{
    const QList<BookColleagues::Colleague> members = m_colleagues->members().value_or(QList<BookColleagues::Colleague>());
    // The three functions give a colleague's key, make a row for a new key and refresh the row of
    // a known one. Since the key is the id, a changed name or access updates the row in place.
    m_rows->show(
        members, [](const BookColleagues::Colleague& colleague) { return colleague.id; },
        [this](const BookColleagues::Colleague& colleague) -> QWidget* {
            auto* row = new ColRow(m_card);
            row->set(colleague);
            // Connected once, when the row is made. The click carries only the id, because the row
            // may outlive the record it was made from; confirmRemove looks up the current one.
            connect(row->remove(), &PlainPress::clicked, this,
                    [this, id = colleague.id] { detached(this, confirmRemove(id), "colleague removal"); });
            return row;
        },
        [](QWidget& row, const BookColleagues::Colleague& colleague) { static_cast<ColRow&>(row).set(colleague); });
}

PlainPress* ColleaguesCard::removeButton(int row) const
{
    // An index outside the list gives null. The cast holds because showRows makes no other kind of
    // row.
    QWidget* shown = m_rows->rows().value(row);
    return shown ? static_cast<ColRow*>(shown)->remove() : nullptr;
}

// Finds the colleague, asks the user and, after a yes, hands the removal to the model. The id is
// taken by value because the coroutine goes on after the click handler has returned.
QCoro::Task<void> ColleaguesCard::confirmRemove(QString id)
{
    QPointer<ColleaguesCard> self(this);
    const std::optional<QList<BookColleagues::Colleague>>& members = m_colleagues->members();
    if (!members)
        co_return;
    const auto found = std::find_if(members->cbegin(), members->cend(),
                                    [&id](const BookColleagues::Colleague& colleague) { return colleague.id == id; });
    // A colleague who has left the list since the row was drawn is not asked about.
    if (found == members->cend())
        co_return;
    // Copied because the list may be replaced while the question is open, which would leave the
    // iterator dangling.
    const BookColleagues::Colleague colleague = *found;
    QCoro::Task<bool> asking = m_context.confirmer.confirm(BookColleagues::removeQuestion(colleague),
                                                           QStringLiteral("Remove"));
    const bool yes = co_await asking;
    // The card may have been destroyed during the wait, so self is tested before any member is
    // used.
    if (!self || !yes)
        co_return;
    QCoro::Task<void> removing = m_colleagues->remove(colleague);
    co_await removing;
}

// Builds both faces at once, the form and the sent link, one above the other in the same column;
// sync then shows one and hides the other. The error line and the footer lie outside both, so they
// serve either face.
BookInviteDialog::BookInviteDialog(ColleaguesContext context, std::function<void()> onDone, QWidget* parent)
    : DSDialog(QStringLiteral("Invite a colleague"),
               DSDialogOptions{QStringLiteral("They sign in with this email and work your company book alongside you."),
                               480, 28, {}, 1},
               parent)
    , m_context(context)
    , m_onDone(std::move(onDone))
    , m_invite(new BookInvite(context.api, this))
{
    setObjectName(QStringLiteral("BookInviteDialog"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(16)));

    m_form = new QWidget(body);
    auto* form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(int(pt(16)));
    m_email = new QLineEdit;
    m_email->setFrame(false);
    m_email->setFont(Fonts::figtree(16));
    m_email->setAccessibleName(QStringLiteral("Their email"));
    form->addWidget(new FieldBox(QStringLiteral("Their email"), m_email, 46, std::nullopt, m_form));
    auto* access = new QVBoxLayout;
    access->setSpacing(int(pt(6)));
    access->addWidget(kitLine(QStringLiteral("They can"), Fonts::figtree(13, QFont::Medium), Palette::inkSoft, m_form));
    auto* chips = new QHBoxLayout;
    chips->setSpacing(int(pt(8)));
    const QList<std::pair<QString, QString>> roles{{QStringLiteral("View and edit"), BookInvite::kEditor},
                                                   {QStringLiteral("View only"), BookInvite::kViewer}};
    for (const auto& [title, role] : roles) {
        auto* chip = new ColRoleChip(title, m_form);
        chips->addWidget(chip);
        m_chips.append(chip);
        // The two lists run in step: the role at an index belongs to the chip at that index, and
        // sync relies on it to mark the selected one.
        m_chipRoles.append(role);
        // The click changes only the model. The chips are marked in sync by comparing roles, so
        // choosing one also clears the other. The role is copied into the handler because the list
        // it comes from ends with the constructor.
        connect(chip, &PlainPress::clicked, this, [this, role = role] { m_invite->setRole(role); });
    }
    chips->addStretch(1);
    access->addLayout(chips);
    form->addLayout(access);
    column->addWidget(m_form);

    m_sent = new QWidget(body);
    auto* sent = new QVBoxLayout(m_sent);
    sent->setContentsMargins(0, 0, 0, 0);
    sent->setSpacing(int(pt(16)));
    m_sentText = kitWrapped(QString(), Fonts::figtree(14), Palette::inkSoft, 0, m_sent);
    sent->addWidget(m_sentText);
    // The rounded box the link sits in.
    m_linkBox = new RoundedBlock(
        RoundedBlock::Look{Palette::canvas, std::nullopt, kColRadius, RoundedBlock::Corners::continuous}, m_sent);
    auto* linkRow = new QHBoxLayout(m_linkBox);
    linkRow->setContentsMargins(int(pt(kColLinkPadX)), int(pt(kColLinkPadY)), int(pt(kColLinkPadX)),
                                int(pt(kColLinkPadY)));
    linkRow->setSpacing(int(pt(10)));
    m_linkText = new ColLinkText(m_linkBox);
    linkRow->addWidget(m_linkText, 1, Qt::AlignVCenter);
    m_copy = colSmallButton(QStringLiteral("Copy"), m_linkBox);
    pointingHandOnHover(m_copy);
    linkRow->addWidget(m_copy, 0, Qt::AlignVCenter);
    sent->addWidget(m_linkBox);
    column->addWidget(m_sent);

    m_error = kitWrapped(QString(), Fonts::figtree(14), Palette::danger, 0, body);
    column->addWidget(m_error);

    LineButtonStyle style;
    style.height = 48;
    style.size = 16;
    style.navy = true;
    // Both buttons sit at the same end of the footer and sync shows one at a time, so "Done" takes
    // the place of "Send invite".
    m_send = new LineButton(QStringLiteral("Send invite"), style, body);
    m_done = new LineButton(QStringLiteral("Done"), style, body);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(0, 0, 0, 0);
    footer->addStretch(1);
    footer->addWidget(m_send);
    footer->addWidget(m_done);
    column->addLayout(footer);
    setContent(body);

    connect(m_email, &QLineEdit::textChanged, m_invite, &BookInvite::setEmail);
    connect(m_send, &PlainPress::clicked, this, [this] { detached(this, m_invite->send(), "colleague invitation"); });
    // Takes the link itself from the model, not shownLink(), which is the text meant for display.
    connect(m_copy, &PlainPress::clicked, this, [this] { m_context.clipboard.setText(m_invite->link()); });
    connect(m_done, &PlainPress::clicked, this, [this] {
        // Copied before closing, so the call at the end does not depend on m_onDone if closing has
        // destroyed the dialog.
        const std::function<void()> done = m_onDone;
        DeskDialogs::Token token = DeskDialogs::kNoDialog;
        // Closes only when the presenter is the one from the context, and by the token of this
        // showing. A dialog presented in another way stays as it is, but the callback still runs.
        if (DeskDialogs::presenterOf(this, &token) == &m_context.dialogs)
            m_context.dialogs.closeIf(token);
        if (done)
            done();
    });
    connect(m_invite, &BookInvite::changed, this, &BookInviteDialog::sync);
    sync();
}

bool BookInviteDialog::showsSentFace() const
{
    return m_sent->isVisibleTo(this);
}

QString BookInviteDialog::sentText() const
{
    // The label may hold text while the form is showing, so the text counts only on the sent face.
    return showsSentFace() ? m_sentText->text() : QString();
}

QString BookInviteDialog::shownLink() const
{
    return showsSentFace() ? m_linkText->accessibleName() : QString();
}

QString BookInviteDialog::errorText() const
{
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

// Redraws the whole dialog from the model, with no state of its own to keep in step, so it can run
// at any time and any number of times.
void BookInviteDialog::sync()
{
    // The link is the only sign that the invitation went through. While it is empty the form and
    // "Send invite" stay, also after an error, so the user can try again.
    const bool sent = !m_invite->link().isEmpty();
    m_form->setVisible(!sent);
    m_sent->setVisible(sent);
    // Read-only rather than disabled, so the field keeps its focus and its normal look while the
    // request runs.
    m_email->setReadOnly(m_invite->busy());
    // The cast holds because the constructor adds nothing but ColRoleChip to m_chips.
    for (int i = 0; i < m_chips.size(); ++i)
        static_cast<ColRoleChip*>(m_chips.at(i))->setSelected(m_invite->role() == m_chipRoles.at(i));
    m_sentText->setText(m_invite->sentText());
    static_cast<ColLinkText*>(m_linkText)->setText(m_invite->shownLink());
    m_send->setVisible(!sent);
    m_send->setTitle(m_invite->busy() ? QStringLiteral("Sending\u2026") : QStringLiteral("Send invite"));
    // The model decides whether sending is possible; the button only repeats its answer at each
    // change.
    m_send->setEnabled(m_invite->canSend());
    m_done->setVisible(sent);
    showMessageLine(m_error, m_invite->error());
}
