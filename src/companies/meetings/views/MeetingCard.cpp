/*
 * Draws one meeting as a card and keeps the drawing in step with the record. The constructor
 * builds the lasting parts once, mostly blank, and showMeeting then fills them from m_meeting;
 * setMeeting runs the same fill for a record that differs. Only the resolutions box is thrown away
 * and built again, since its rows follow the record. The buttons never change m_meeting: they open
 * sheets in the context's dialogs, and the sheets that save are given the context's onChanged. The
 * certified extract is the one action that waits for the service before its sheet opens.
 */
#include "companies/meetings/views/MeetingCard.h"

#include "book/BookServices.h"
#include "book/CompanyDayTexts.h"
#include "book/MeetingCalls.h"
#include "book/views/CompanyDocSheet.h"
#include "book/views/CompanyPageParts.h"
#include "companies/meetings/MeetingTexts.h"
#include "companies/meetings/views/MeetingSheets.h"
#include "platform/Detached.h"
#include "platform/SetIfChanged.h"
#include "platform/UserError.h"
#include "ui/CardBackground.h"
#include "ui/DSIcon.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/PaintedTexts.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/SystemSymbol.h"
#include "ui/TitledPress.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr qreal kMcPadding = 18;
constexpr qreal kMcSpacing = 14;
constexpr qreal kMcLeastStep = 180; // a step's mark and words beside its buttons

// The calendar badge: the month above the day, on a white tile.
class DateBadge : public QWidget {
public:
    DateBadge(const QString& date, QWidget* parent) : QWidget(parent)
    {
        setFixedSize(int(pt(48)), int(pt(52)));
        setObjectName(QStringLiteral("dateBadge"));
        setDate(date);
    }
    // Takes the date apart once, so painting needs no parsing. The pair holds the day first and
    // the month second; the accessible name puts the month before the day, the order in which the
    // badge paints them.
    void setDate(const QString& date)
    {
        m_parts = company::dayMonthParts(date);
        setAccessibleName(m_parts.second + QLatin1Char(' ') + m_parts.first);
        update();
    }

protected:
    // Relies on the order lines() gives: index 0 is the month, drawn muted, and index 1 the day,
    // drawn in ink. With no lines the white tile is still painted, so the card's layout doesn't
    // move.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        dsCardBackground(painter, rect(), {Qt::white, Palette::line, pt(11)});
        const QList<PaintedText> laid = lines();
        for (qsizetype i = 0; i < laid.size(); ++i) {
            painter.setFont(laid.at(i).font);
            painter.setPen(i == 0 ? Palette::muted : Palette::ink);
            painter.drawText(laid.at(i).rect, Qt::AlignCenter, laid.at(i).text);
        }
    }

private:
    // The month over the day where the badge draws them; none without a day.
    QList<PaintedText> lines() const
    {
        if (m_parts.first.isEmpty())
            return {};
        QFont month = Fonts::figtree(10.5, QFont::DemiBold);
        // The spacing is 0.06 of the text size: 10.5 × 0.06 = 0.63. It is absolute, so a new size
        // needs a new value here.
        month.setLetterSpacing(QFont::AbsoluteSpacing, 0.63);
        return stackedTexts({{m_parts.second.toUpper(), month}, {m_parts.first, Fonts::figtree(19, QFont::Bold)}},
                            rect());
    }

    QPair<QString, QString> m_parts; // day, month
};

// A step's mark: a symbol on a 28-point circle.
class StepMark : public QWidget {
public:
    explicit StepMark(QWidget* parent) : QWidget(parent) { setFixedSize(int(pt(28)), int(pt(28))); }
    // Must be called before the mark is first painted, as the symbol and both colours start out
    // unset. showMeeting sees to that: it runs at the end of the card's constructor and sets both
    // marks.
    void set(QString symbol, QColor color, QColor fill)
    {
        m_symbol = std::move(symbol);
        m_color = color;
        m_fill = fill;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without this the painter's default pen would draw an outline around the filled circle.
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawEllipse(rect());
        SystemSymbol::paint(painter, m_symbol, rect(), 12, QFont::DemiBold, m_color);
    }

private:
    QString m_symbol;
    QColor m_color;
    QColor m_fill;
};

// The bordered box around the two steps.
class StepsFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The fill is transparent, so the card's own background shows between the steps and only
        // the rounded line is drawn.
        dsCardBackground(painter, rect(), {Qt::transparent, Palette::line, pt(12)});
    }
};

// A step's row: its mark, title and state beside its buttons, each drawn again from the record by StepParts::show.
struct StepParts {
    // The mark and the state text belong to the row's widgets and are only pointed at here; the
    // buttons' keeper is owned by this struct.
    StepMark* mark = nullptr;
    KitText* state = nullptr;
    std::unique_ptr<KeyedRows<PmSmallButton>> buttons;
};

// One button a step should offer. The title is its text and also its key in the row, so two
// buttons of one row can't share a title. The action is a member of MeetingCard, called on the
// card the row belongs to.
struct StepButton {
    QString title;
    bool primary = false;
    bool ghost = false;
    void (MeetingCard::*action)() = nullptr;
};

// Builds a step's row once and leaves in `parts` what showStep needs later; until then the state
// is blank and there are no buttons. The key names the widgets: "notice" gives "noticeStep" and
// "noticeState", and noticeText finds its text by the second name. The row has no parent yet; the
// caller's layout takes it in.
QWidget* stepRow(const QString& key, const QString& title, StepParts& parts)
{
    auto* row = new QWidget;
    row->setObjectName(key + QStringLiteral("Step"));
    row->setContentsMargins(int(pt(12)), int(pt(11)), int(pt(12)), int(pt(11)));
    auto* lead = new QWidget(row);
    auto* layout = new QHBoxLayout(lead);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(pt(12)));
    parts.mark = new StepMark(row);
    layout->addWidget(parts.mark);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(int(pt(1)));
    texts->addWidget(kitLine(title, Fonts::figtree(13.5, QFont::DemiBold), Palette::ink, row));
    parts.state = kitWrapped(QString(), Fonts::figtree(12.5), Palette::muted, 0, row);
    parts.state->setObjectName(key + QStringLiteral("State"));
    texts->addWidget(parts.state);
    // The texts take all spare width, so a long state wraps beside the mark instead of pushing it
    // aside.
    layout->addLayout(texts, 1);
    auto* trail = new QWidget(row);
    auto* actions = new QHBoxLayout(trail);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(int(pt(6)));
    parts.buttons = std::make_unique<KeyedRows<PmSmallButton>>(actions);
    // In a narrow card the buttons go under the step's words.
    new LeadTrailLayout(lead, trail, pt(kMcLeastStep), pt(8), true, row);
    return row;
}

// Draws one step from its look. Done wins the green checkmark and `symbol` is ignored; in any
// other look the step keeps its own symbol, red when overdue and muted otherwise. An overdue
// notice, for instance, shows a red envelope with red words, while a sent one shows a green
// checkmark with muted words.
void showStep(StepParts& parts, const meetings::Step& step, const QString& symbol, const QList<StepButton>& buttons,
              MeetingCard* card)
{
    const bool done = step.look == meetings::Step::Look::Done;
    const bool overdue = step.look == meetings::Step::Look::Overdue;
    parts.mark->set(done ? QStringLiteral("checkmark") : symbol,
                    done          ? Palette::status::good
                        : overdue ? Palette::status::bad
                                  : Palette::muted,
                    done          ? Palette::status::goodFill
                        : overdue ? Palette::status::badFill
                                  : Palette::fillSoft);
    parts.state->setText(step.text);
    parts.state->setColor(overdue ? Palette::status::bad : Palette::muted);
    // Kept by title: the button the user pressed stays the widget it is when the record comes back.
    parts.buttons->show(
        buttons, [](const StepButton& button) { return button.title; },
        [card](const StepButton& button) {
            // Runs for a title the row doesn't hold yet. A button that stays is left as it was
            // made, since the last function passed to show() does nothing. A title must therefore
            // always come with the same look and action: "Edit", for one, is always the ghost
            // button that runs editMinutes.
            auto* made = new PmSmallButton(button.title, button.primary, button.ghost);
            // The card is the receiver, so the connection ends with the card as well as with the
            // button.
            QObject::connect(made, &PlainPress::clicked, card, button.action);
            return made;
        },
        [](PmSmallButton&, const StepButton&) {});
}

} // namespace

// The widgets showMeeting writes to. topRow and stepsBox set them once, and Qt's parent tree owns
// them, not this struct. The resolutions box is held by a QPointer because it is replaced during
// the card's life, and the pointer turns null once the box is deleted.
struct MeetingCard::Parts {
    DateBadge* badge = nullptr;
    KitText* kind = nullptr;
    KitText* line = nullptr;
    QWidget* businessRow = nullptr;
    KitText* business = nullptr;
    StepParts notice;
    StepParts minutes;
    QPointer<QWidget> resolutions;
    // What the resolutions box shows: it is drawn again only when these change.
    QList<QString> shownResolutions;
    bool shownApproved = false;
};

// The order matters: topRow and stepsBox fill m_parts, and showMeeting uses those pointers without
// testing them. The object name is taken from the id here and not renewed by setMeeting, so a card
// is meant to stay with one meeting.
MeetingCard::MeetingCard(CompanyTabContext context, PelmarMeeting meeting, QWidget* parent)
    : Card(CardLook::company(), kMcPadding, parent)
    , m_context(std::move(context))
    , m_meeting(std::move(meeting))
    , m_parts(std::make_unique<Parts>())
{
    setObjectName(QStringLiteral("meeting-") + m_meeting.id);
    body()->setSpacing(int(pt(kMcSpacing)));
    addContent(topRow());
    addContent(stepsBox());
    showMeeting();
}

// Defined here because Parts is only declared in the header, and the unique_ptr needs the whole
// type to delete it.
MeetingCard::~MeetingCard() = default;

void MeetingCard::setMeeting(const PelmarMeeting& meeting)
{
    // setIfChanged stores the new record and tells whether it differed, so m_meeting is already up
    // to date when showMeeting reads it.
    if (!setIfChanged(m_meeting, meeting))
        return;
    showMeeting();
}

// Brings every part in line with m_meeting and may run any number of times. Texts are written
// over, buttons are matched by title, and the resolutions box is left alone unless what it shows
// has changed.
void MeetingCard::showMeeting()
{
    Parts& parts = *m_parts;
    parts.badge->setDate(m_meeting.meetingDate);
    parts.kind->setText(meetings::kindLabel(m_meeting.kind));
    parts.line->setText(meetings::meetingLine(m_meeting));
    // Missing business and empty business are treated alike: the row is hidden.
    const bool business = m_meeting.business && !m_meeting.business->isEmpty();
    parts.business->setText(business ? *m_meeting.business : QString());
    parts.businessRow->setVisible(business);

    const Clock& clock = m_context.services.clock();
    QList<StepButton> notice;
    if (m_meeting.notice)
        notice.append({QStringLiteral("View notice"), false, false, &MeetingCard::openNotice});
    showStep(parts.notice, meetings::noticeStep(m_meeting, clock), QStringLiteral("envelope"), notice, this);
    QList<StepButton> minutes;
    // Approval is tested first, because approved minutes normally have a text too and would
    // otherwise be offered for editing. A meeting with no minutes gets "Add minutes"; once a draft
    // is saved it gets "Edit" and "Approve"; once approved, only "Read" is left.
    if (m_meeting.minutesApprovedAt)
        minutes.append({QStringLiteral("Read"), false, false, &MeetingCard::readMinutes});
    else if (m_meeting.minutes)
        minutes << StepButton{QStringLiteral("Edit"), false, true, &MeetingCard::editMinutes}
                << StepButton{QStringLiteral("Approve"), true, false, &MeetingCard::approveMinutes};
    else
        minutes.append({QStringLiteral("Add minutes"), false, false, &MeetingCard::editMinutes});
    showStep(parts.minutes, meetings::minutesStep(m_meeting, clock), QStringLiteral("doc.text"), minutes, this);

    // Approval counts as a change of the box even when the resolutions are the same, as it decides
    // whether each one has its "Certified extract" link.
    const bool approved = m_meeting.minutesApprovedAt.has_value();
    if (parts.resolutions && parts.shownResolutions == m_meeting.resolutions && parts.shownApproved == approved)
        return;
    dropLater(parts.resolutions);
    parts.shownResolutions = m_meeting.resolutions;
    parts.shownApproved = approved;
    // The old box is already gone at this point, so a record that lost its last resolution ends
    // with no box at all rather than an empty one.
    if (m_meeting.resolutions.isEmpty())
        return;
    parts.resolutions = resolutionsBox();
    addContent(parts.resolutions);
    // Shown with the change, not a frame later.
    parts.resolutions->show();
}

// Builds the badge and the texts beside it. The texts start blank because showMeeting fills them
// straight afterwards and on each later record.
QWidget* MeetingCard::topRow()
{
    Parts& parts = *m_parts;
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(pt(14)));
    parts.badge = new DateBadge(m_meeting.meetingDate, row);
    layout->addWidget(parts.badge, 0, Qt::AlignTop);
    auto* head = new QVBoxLayout;
    head->setSpacing(0);
    parts.kind = kitLine(QString(), Fonts::figtree(15.5, QFont::DemiBold), Palette::ink, row);
    parts.kind->setObjectName(QStringLiteral("meetingKind"));
    head->addWidget(parts.kind);
    head->addSpacing(int(pt(3)));
    parts.line = kitWrapped(QString(), Fonts::figtree(13), Palette::muted, 0, row);
    parts.line->setObjectName(QStringLiteral("meetingLine"));
    head->addWidget(parts.line);
    // The business sits in a widget of its own so that hiding it takes its 6-point top margin
    // along; otherwise a meeting without business would keep a gap.
    parts.businessRow = new QWidget(row);
    auto* businessColumn = new QVBoxLayout(parts.businessRow);
    businessColumn->setContentsMargins(0, int(pt(6)), 0, 0);
    parts.business = kitWrapped(QString(), Fonts::figtree(13), Palette::ink, 0, parts.businessRow);
    parts.business->setObjectName(QStringLiteral("meetingBusiness"));
    businessColumn->addWidget(parts.business);
    head->addWidget(parts.businessRow);
    // Kept to the top by a stretch, not by an alignment: an aligned layout gets its one-line height and cuts the
    // business when it wraps.
    head->addStretch(1);
    layout->addLayout(head, 1);
    return row;
}

QWidget* MeetingCard::stepsBox()
{
    auto* box = new StepsFrame;
    auto* column = new QVBoxLayout(box);
    // One pixel on each side keeps the rows and the rule between them off the line StepsFrame
    // paints at its edge.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(stepRow(QStringLiteral("notice"), QStringLiteral("Notice"), m_parts->notice));
    column->addWidget(kitRule());
    column->addWidget(stepRow(QStringLiteral("minutes"), QStringLiteral("Minutes"), m_parts->minutes));
    return box;
}

// Draws the resolutions as they are in m_meeting now. Nothing updates the box later: showMeeting
// drops it and calls this again. It is called only when there is at least one resolution.
QWidget* MeetingCard::resolutionsBox()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(6)));
    QFont heading = Fonts::figtree(11.5, QFont::DemiBold);
    // 0.05 of the text size: 11.5 × 0.05 = 0.575.
    heading.setLetterSpacing(QFont::AbsoluteSpacing, 0.575);
    column->addWidget(kitLine(QStringLiteral("RESOLUTIONS"), heading, Palette::placeholder, content));
    auto* list = new QVBoxLayout;
    list->setContentsMargins(int(pt(4)), 0, 0, 0);
    list->setSpacing(int(pt(4)));
    for (qsizetype i = 0; i < m_meeting.resolutions.size(); ++i) {
        auto* row = new QHBoxLayout;
        row->setSpacing(int(pt(8)));
        row->addWidget(kitLine(QStringLiteral("\u2022"), Fonts::figtree(13), Palette::ink, content), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(int(pt(2)));
        auto* text = kitWrapped(m_meeting.resolutions.at(i), Fonts::figtree(13), Palette::ink, 0, content);
        text->setObjectName(QStringLiteral("resolutionText"));
        texts->addWidget(text);
        if (m_meeting.minutesApprovedAt) {
            auto* link = new TextLink(QStringLiteral("Certified extract"),
                                      {Fonts::figtree(12, QFont::Medium), Palette::cobalt, 0}, content);
            link->setObjectName(QStringLiteral("extractLink"));
            // The link remembers the resolution's position, not its text. That stays right because
            // a change in the list replaces the box and its links together.
            connect(link, &PlainPress::clicked, this, [this, i] { showExtract(i); });
            texts->addWidget(link, 0, Qt::AlignLeft);
        }
        row->addLayout(texts, 1);
        list->addLayout(row);
    }
    column->addLayout(list);
    auto* box = new TintedBox(content, Palette::surface::row, 11,
                              QMargins(int(pt(14)), int(pt(12)), int(pt(14)), int(pt(12))));
    box->setObjectName(QStringLiteral("resolutionsBox"));
    return box;
}

// Reads the words on screen, not the record, through the object name stepRow gave the label.
QString MeetingCard::noticeText() const
{
    auto* text = findChild<KitText*>(QStringLiteral("noticeState"));
    return text ? text->text() : QString();
}

QString MeetingCard::minutesText() const
{
    auto* text = findChild<KitText*>(QStringLiteral("minutesState"));
    return text ? text->text() : QString();
}

// Searches both steps at once and gives null when no button has the title. No title showMeeting
// uses appears in both rows, so the row needn't be named.
PmSmallButton* MeetingCard::button(const QString& title) const
{
    for (PmSmallButton* button : findChildren<PmSmallButton*>()) {
        if (button->title() == title)
            return button;
    }
    return nullptr;
}

QList<TextLink*> MeetingCard::extractLinks() const
{
    return findChildren<TextLink*>(QStringLiteral("extractLink"));
}

// Opens the notice as a document. While no sent date is recorded, a "Mark as sent" button goes
// along as the sheet's extra control; afterwards `extra` stays null.
void MeetingCard::openNotice()
{
    QWidget* extra = nullptr;
    if (!m_meeting.noticeSentAt) {
        auto* mark = new PmButton(QStringLiteral("Mark as sent"), DSIconName::check);
        mark->setObjectName(QStringLiteral("markNoticeSent"));
        // The card may be redrawn while the notice is open: the sheet it opens needs only what is copied here.
        CompanyTabContext context = m_context;
        PelmarMeeting meeting = m_meeting;
        // The button itself is the connection's context and the lambda holds copies, so nothing
        // here reaches back to the card.
        connect(mark, &PlainPress::clicked, mark, [context, meeting] {
            context.dialogs.open(new NoticeSentSheet(context.services.pelmar(), meeting, context.onChanged));
        });
        extra = mark;
    }
    CompanyDocSheet::Document document{QStringLiteral("Notice \u2014 ") + meetings::kindLabel(m_meeting.kind),
                                       m_meeting.notice.value_or(QString()), m_context.companyId, std::nullopt};
    m_context.dialogs.open(new CompanyDocSheet(std::move(document), m_context.services.pelmar(),
                                               m_context.services.filePanels(), m_context.services.clipboard(), extra));
}

void MeetingCard::markNoticeSent()
{
    m_context.dialogs.open(new NoticeSentSheet(m_context.services.pelmar(), m_meeting, m_context.onChanged));
}

void MeetingCard::readMinutes()
{
    CompanyDocSheet::Document document{QStringLiteral("Minutes \u2014 ") + company::dayMonthYearText(m_meeting.meetingDate),
                                       m_meeting.minutes.value_or(QString()), m_context.companyId, std::nullopt};
    m_context.dialogs.open(new CompanyDocSheet(std::move(document), m_context.services.pelmar(),
                                               m_context.services.filePanels(), m_context.services.clipboard()));
}

// Serves both "Add minutes" and "Edit": the sheet starts from the stored text, or blank when there
// is none.
void MeetingCard::editMinutes()
{
    m_context.dialogs.open(new MinutesTextSheet(m_context.services.pelmar(), m_meeting, m_context.onChanged));
}

// Opens the sheet only; the preview of what approval changes is read by the sheet once it is
// shown.
void MeetingCard::approveMinutes()
{
    m_context.dialogs.open(new ApproveMinutesSheet(m_context.services.pelmar(), m_meeting, m_context.onChanged));
}

// Fetches the extract of resolution `n`, counted from 0 as in m_meeting.resolutions, and shows it
// as a document. The lambda captures nothing and gets all it needs as arguments: a coroutine
// copies its value parameters into its own frame, whereas captures would be lost with the lambda
// when this method returns.
void MeetingCard::showExtract(qsizetype n)
{
    // Tied to the dialogs, not to the card: a reload may redraw the card while the extract is on its way. The
    // extract opens only if the dialog shown when it was asked for is still the one shown, and gives the keyboard back
    // to the link that asked.
    auto task = [](CompanyTabContext context, QString meetingId, QString date, qint64 index, DeskDialogs::Token before,
                   DeskDialogs::Request asked) -> QCoro::Task<> {
        // The dialogs may be destroyed while the call is awaited. The pointer is then null, so it
        // is tested after the wait, before the token is asked for.
        QPointer<DeskDialogs> dialogs(&context.dialogs);
        std::optional<pelmar::ExtractOut> out;
        PelmarAPI& api = context.services.pelmar();
        try {
            out = co_await pelmar::meetingExtract(api, meetingId, index);
        } catch (const UserError&) {
            co_return; // nothing is shown
        }
        if (!out || !dialogs || dialogs->currentToken() != before)
            co_return;
        CompanyDocSheet::Document document{QStringLiteral("Extract of resolution \u2014 ") + date, out->extract,
                                           context.companyId, std::nullopt};
        dialogs->open(new CompanyDocSheet(std::move(document), context.services.pelmar(), context.services.filePanels(),
                                          context.services.clipboard()),
                      asked);
    };
    // The token and the request are taken here, before the call starts, so they describe the
    // moment of the click. Taken after the wait, the token would always match and the check would
    // be worthless.
    detached(&m_context.dialogs,
             task(m_context, m_meeting.id, company::dayMonthYearText(m_meeting.meetingDate), qint64(n),
                  m_context.dialogs.currentToken(), m_context.dialogs.request()),
             "certified extract");
}
