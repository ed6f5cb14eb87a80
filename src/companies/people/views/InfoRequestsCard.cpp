/*
 * Shows the requests that ask directors and owners for their details, and lets the user create,
 * share and accept them. The card owns an InfoRequestsModel that loads the requests and carries
 * out the actions; on its changed signal showRequests reads rows, note and error again, and
 * KeyedRows updates each row by request id. Buttons in a row call the model directly, so their
 * effect returns by the same signal. New requests start in AskDetailsSheet, which tells the model
 * through a callback whether the link was emailed.
 */
#include "companies/people/views/InfoRequestsCard.h"

#include "book/BookServices.h"
#include "book/CompanyCalls.h"
#include "book/CompanyDayTexts.h"
#include "book/views/CompanyPageParts.h"
#include "book/views/RecordTabParts.h"
#include "companies/people/InfoRequestsModel.h"
#include "platform/Detached.h"
#include "platform/EmailAddress.h"
#include "platform/SetIfChanged.h"
#include "platform/TextTrim.h"
#include "platform/UserError.h"
#include "ui/DSIcon.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"
#include "ui/Segmented.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr qreal kIrText = 13;
constexpr qreal kIrLeastTexts = 170; // a request's person and kind beside its chip and actions

struct ChipLook {
    QString text;
    QColor ink;
    QColor fill;
};

// A status other than "answered" or "accepted" reads as waiting, so "sent" and one not known here
// look the same.
ChipLook chipFor(const QString& status)
{
    if (status == QLatin1String("answered"))
        return {QStringLiteral("Answers in"), Palette::people::answersIn, Palette::people::answersInFill};
    if (status == QLatin1String("accepted"))
        return {QStringLiteral("On the record"), Palette::people::onRecord, Palette::people::onRecordFill};
    return {QStringLiteral("Waiting"), Palette::muted, Palette::surface::pill};
}

// A plain press holding a line of text (and an icon), in one colour.
class RequestTextPress : public PlainPress {
public:
    RequestTextPress(const QString& text, std::optional<DSIconName> icon, const QColor& color, const QFont& font,
              QWidget* parent)
        : PlainPress(parent)
    {
        // The words are drawn by a child line, so the press itself needs the name for screen
        // readers.
        setAccessibleName(text);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(int(pt(6)));
        if (icon) {
            auto* mark = new DSIcon(*icon, 14, 2, this);
            mark->setColor(color);
            row->addWidget(mark, 0, Qt::AlignVCenter);
        }
        row->addWidget(kitLine(text, font, color, this), 0, Qt::AlignVCenter);
        setFixedHeight(int(pt(32)));
        // Fixed both ways, so a layout does not stretch the press and its clickable area past the
        // text.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
};

} // namespace

// ---- The sheet ----

AskDetailsSheet::AskDetailsSheet(PelmarAPI& api, QString companyId, const QString& owner,
                                 std::function<void(bool)> onDone, QWidget* parent)
    : FormSheet(QStringLiteral("Ask for details"),
                QStringLiteral("They fill in a short secure form; you review before anything goes on the record."),
                false, QStringLiteral("Create link"), QStringLiteral("Creating\u2026"), parent)
    , m_api(api)
    , m_companyId(std::move(companyId))
    , m_onDone(std::move(onDone))
{
    setObjectName(QStringLiteral("askDetailsSheet"));
    // The keys "owner" and "officer" are what create() sends as the kind. The owner's label is
    // passed in, because its wording depends on the jurisdiction.
    m_kind = new Segmented({{QStringLiteral("owner"), owner},
                            {QStringLiteral("officer"), QStringLiteral("Director's particulars")}},
                           QStringLiteral("owner"), SegmentedLook::company());
    addContent(new PmField(QStringLiteral("What do you need?"), m_kind));
    m_name = new PmInput();
    addContent(new PmField(QStringLiteral("Their name"), m_name));
    m_email = new PmInput();
    addContent(new PmField(QStringLiteral("Their email"), m_email,
                           QStringLiteral("Optional \u2014 we email the link and replies come to you. Or share the link "
                                          "yourself.")));
    addErrorLine();
    connect(m_name, &PmInput::textEdited, this, &AskDetailsSheet::sync);
    connect(m_email, &PmInput::textEdited, this, &AskDetailsSheet::sync);
    connect(primaryButton(), &PlainPress::clicked, this, &AskDetailsSheet::create);
    // Sets the button's title and state for the empty fields; after this each edit of name or
    // email does it again.
    sync();
}

// The name needs two characters once spaces and tabs are trimmed: " A " leaves one and is not
// ready, "Al" is.
bool AskDetailsSheet::ready() const
{
    return trimSpacesAndTabs(m_name->text()).size() >= 2;
}

// The button says what will happen: with an email the link is sent, without one it is only
// created. An email of blanks counts as none.
void AskDetailsSheet::sync()
{
    setActionTitle(trimSpacesAndTabs(m_email->text()).isEmpty() ? QStringLiteral("Create link") : QStringLiteral("Send"));
    syncPrimary();
}

// Checks the fields, sends the request, and on success passes on whether it was emailed.
void AskDetailsSheet::create()
{
    // Stops a second press while a request is under way, and checks the name again whatever state
    // the button is in.
    if (busy() || !ready())
        return;
    const QString email = trimSpacesAndTabs(m_email->text());
    // Refused at the field: the link would be sent nowhere while the card said "Sent by email".
    if (const auto problem = optionalEmailProblem(email)) {
        // The problem is shown by the PmField around the input, so that field is looked up from
        // the input. Returning here leaves the sheet open with its texts.
        fieldHolding(m_email)->showProblem(*problem);
        return;
    }
    // The email starts unset and is filled only when there is one, so a blank field is sent as no
    // email, not as an empty one.
    pelmar::AskDetailsBody body{m_kind->selection().toString(), trimSpacesAndTabs(m_name->text()), std::nullopt};
    if (!email.isEmpty())
        body.email = email;
    // The reply's flag goes to the card once the sheet has closed; the card outlives a closed sheet.
    auto emailed = std::make_shared<bool>(false);
    // Captures nothing on purpose. A coroutine keeps its parameters in its own frame, but a
    // lambda's captures live in the lambda object, which here ends with create() while the call
    // may still be waiting for its reply.
    auto send = [](PelmarAPI& api, QString companyId, pelmar::AskDetailsBody body,
                   std::shared_ptr<bool> emailed) -> QCoro::Task<> {
        const pelmar::EmailedOut out = co_await pelmar::askForDetails(api, companyId, std::move(body));
        *emailed = out.emailed;
    };
    // Copied out of the sheet so that the callback below does not reach into it.
    std::function<void(bool)> onDone = m_onDone;
    // The flag is shared between the two: send writes it from the reply, and the callback reads it
    // afterwards.
    run(send(m_api, m_companyId, std::move(body), emailed), [onDone, emailed]() -> QCoro::Task<> {
        if (onDone)
            onDone(*emailed);
        co_return;
    });
}

// ---- The card ----

// One request as the card shows it: a rule above, the person and what was asked, the answers once they are in, the
// status chip and what can be done now. Updated in place; only its buttons are made anew, and only when the status
// changes what can be done.
class InfoRequestRow : public QWidget {
public:
    // Builds the parts with empty texts. setRequest must follow before the row means anything, and
    // it is also the way a kept row takes in a reloaded request.
    InfoRequestRow(InfoRequestsModel& model, QWidget* parent) : QWidget(parent), m_model(model)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(kitRule(this));
        // The person and what was asked lead; the chip and the actions trail, and go under them in a narrow card.
        auto* line = new QWidget(this);
        line->setContentsMargins(0, int(pt(10)), 0, int(pt(10)));
        auto* texts = new QWidget(line);
        m_texts = new QVBoxLayout(texts);
        m_texts->setContentsMargins(0, 0, 0, 0);
        m_texts->setSpacing(int(pt(2)));
        m_name = kitWrapped(QString(), Fonts::figtree(14, QFont::DemiBold), Palette::ink, 0, texts);
        m_texts->addWidget(m_name);
        m_kind = kitWrapped(QString(), Fonts::figtree(kIrText), Palette::muted, 0, texts);
        m_kind->setObjectName(QStringLiteral("requestKind"));
        m_texts->addWidget(m_kind);
        auto* trail = new QWidget(line);
        m_line = new QHBoxLayout(trail);
        m_line->setContentsMargins(0, 0, 0, 0);
        m_line->setSpacing(int(pt(12)));
        m_chipText = kitLine(QString(), Fonts::figtree(12, QFont::DemiBold), Palette::muted);
        m_chipText->setObjectName(QStringLiteral("requestChip"));
        m_chip = new TintedBox(m_chipText, Palette::surface::pill, 11,
                               QMargins(int(pt(9)), int(pt(3)), int(pt(9)), int(pt(3))), trail);
        m_line->addWidget(m_chip, 0, Qt::AlignVCenter);
        new LeadTrailLayout(texts, trail, pt(kIrLeastTexts), pt(8), true, line);
        column->addWidget(line);
    }

    // Serves new and kept rows alike, so it has to set or undo everything that depends on the
    // request. A change from "answered" to "accepted", for instance, drops the answers line,
    // changes the chip and removes Accept.
    void setRequest(const PelmarInfoRequest& request, const std::optional<QString>& code)
    {
        // The button handlers read this copy when pressed, so buttons that were kept act on the
        // latest request.
        m_request = request;
        setObjectName(QStringLiteral("request-") + request.id);
        m_name->setText(request.personName);
        m_kind->setText(people::requestKindLabel(request.kind, code) + QStringLiteral(" \u00B7 sent ")
                        + company::dayMonthYearText(request.createdAt));
        const bool answered = request.status == QLatin1String("answered");
        // The line is made when first needed and reused on later updates.
        if (answered && request.answers) {
            if (!m_answers) {
                m_answers = kitWrapped(QString(), Fonts::figtree(12.5), Palette::ink, 0, this);
                m_answers->setObjectName(QStringLiteral("requestAnswers"));
                m_texts->addWidget(m_answers);
            }
            m_answers->setText(people::answersLine(request));
        } else if (m_answers) {
            dropLater(m_answers);
            // Cleared so that answers arriving later make a new line and do not write to the one
            // being deleted.
            m_answers = nullptr;
        }
        const ChipLook chip = chipFor(request.status);
        m_chipText->setText(chip.text);
        m_chipText->setColor(chip.ink);
        m_chip->setFill(chip.fill);
        // The status alone decides: "answered" can be accepted, "sent" can be shared, and the
        // rest, "accepted" among them, have no buttons.
        showActions(answered                                      ? Actions::accept
                        : request.status == QLatin1String("sent") ? Actions::share
                                                                  : Actions::none);
    }

private:
    enum class Actions { none, accept, share };

    // Works in two parts: the buttons are replaced only when the set of actions changes, which
    // keeps keyboard focus through an ordinary update, while their enabled state and title are
    // refreshed on each call.
    void showActions(Actions actions)
    {
        if (actions != m_actionsShown) {
            // Accept and Copy link are children of m_actions and go with it, so their pointers
            // must be cleared too, or the checks below would use deleted buttons.
            dropLater(m_actions);
            m_actions = nullptr;
            m_accept = nullptr;
            m_copy = nullptr;
            m_actionsShown = actions;
            if (actions != Actions::none) {
                m_line->addWidget(makeActions(actions));
                // Tells the layout around the trailing part that its size has changed, so that it
                // is measured again.
                m_line->parentWidget()->updateGeometry();
            }
        }
        // The model is shared by the rows, so while it is busy Accept is off in each row that has
        // one.
        if (m_accept)
            m_accept->setEnabled(!m_model.busy());
        // The model holds one copied id, so at most the row with that id reads "Copied" and the
        // others offer the link.
        if (m_copy)
            m_copy->setTitle(m_model.copied() == m_request.id ? QStringLiteral("Copied") : QStringLiteral("Copy link"));
    }

    // Expects an action other than none: whatever is not accept gets the share buttons, Copy link
    // and WhatsApp. It sets m_accept or m_copy, which showActions then uses.
    QWidget* makeActions(Actions actions)
    {
        m_actions = new QWidget(this);
        auto* row = new QHBoxLayout(m_actions);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(int(pt(12)));
        // Guards the accept call, which runs detached with the model as its owner.
        const QPointer<InfoRequestsModel> model(&m_model);
        if (actions == Actions::accept) {
            m_accept = new PmButton(QStringLiteral("Accept"), std::nullopt, true, false, false, m_actions);
            m_accept->setObjectName(QStringLiteral("acceptRequest"));
            connect(m_accept, &PlainPress::clicked, this, [this, model] {
                if (model)
                    detached(model, model->accept(m_request.id), "accept information request");
            });
            row->addWidget(m_accept);
        } else {
            m_copy = new PmButton(QStringLiteral("Copy link"), std::nullopt, false, false, false, m_actions);
            m_copy->setObjectName(QStringLiteral("copyLink"));
            connect(m_copy, &PlainPress::clicked, this, [this] { m_model.copyLink(m_request); });
            row->addWidget(m_copy);
            auto* whatsApp = new RequestTextPress(QStringLiteral("WhatsApp"), std::nullopt, Palette::cobalt,
                                                  Fonts::figtree(13, QFont::Medium), m_actions);
            whatsApp->setObjectName(QStringLiteral("whatsApp"));
            connect(whatsApp, &PlainPress::clicked, this, [this] { m_model.shareOnWhatsApp(m_request); });
            row->addWidget(whatsApp);
        }
        // The row may already be on screen, and a child made later is not shown with it at once.
        m_actions->show();
        return m_actions;
    }

    // Not owned by the row: the card makes the model and hands the same one to each row.
    InfoRequestsModel& m_model;
    PelmarInfoRequest m_request;
    QHBoxLayout* m_line;
    QVBoxLayout* m_texts;
    KitText* m_name;
    KitText* m_kind;
    KitText* m_answers = nullptr;
    KitText* m_chipText;
    TintedBox* m_chip;
    // Starts at none to match the null pointers below, so a first request without actions builds
    // nothing.
    Actions m_actionsShown = Actions::none;
    QWidget* m_actions = nullptr;
    PmButton* m_accept = nullptr;
    PmButton* m_copy = nullptr;
};

// Makes the model first, since the rows take a reference to it and showRequests reads from it. The
// rest is a fixed column of head, intro, rows, note and error whose parts are then shown or
// hidden.
InfoRequestsCard::InfoRequestsCard(CompanyTabContext context, std::optional<QString> jurisdictionCode, QWidget* parent)
    : Card(CardLook::company(), 18, parent), m_context(std::move(context)), m_code(std::move(jurisdictionCode))
{
    setObjectName(QStringLiteral("infoRequestsCard"));
    m_model = new InfoRequestsModel(m_context.services.pelmar(), m_context.services.clipboard(),
                                    m_context.services.urlOpener(), m_context.companyId, m_context.onChanged, this);
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(10)));
    auto* head = new QWidget(content);
    QFont titleFont = Fonts::figtree(14.5, QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.145);
    KitText* title = kitWrapped(QStringLiteral("Details from directors and owners"), titleFont, Palette::ink, 0, head);
    auto* ask = new RequestTextPress(QStringLiteral("Ask for details"), DSIconName::send, Palette::muted,
                                     Fonts::figtree(12.5, QFont::Medium), head);
    ask->setObjectName(QStringLiteral("askForDetails"));
    connect(ask, &PlainPress::clicked, this, &InfoRequestsCard::openAskDetails);
    // The link goes under the title when the two do not fit on one line.
    new LeadTrailLayout(title, ask, title->sizeHint().width(), pt(6), true, head);
    column->addWidget(head);
    m_intro = kitWrapped(QString(), Fonts::figtree(kIrText), Palette::muted, 3, content);
    m_intro->setObjectName(QStringLiteral("requestsIntro"));
    column->addWidget(m_intro);
    // The rows get a layout of their own, so KeyedRows can add and remove them between the intro
    // and the note without moving either.
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    column->addLayout(rows);
    m_rows = std::make_unique<KeyedRows<InfoRequestRow>>(rows);
    m_note = kitWrapped(QString(), Fonts::figtree(kIrText), Palette::inkSoft, 0);
    m_note->setObjectName(QStringLiteral("requestsNote"));
    m_noteBox = new TintedBox(m_note, Palette::cobaltSoft, 10,
                              QMargins(int(pt(12)), int(pt(9)), int(pt(12)), int(pt(9))), content);
    column->addWidget(m_noteBox);
    m_error = kitWrapped(QString(), Fonts::figtree(kIrText), Palette::danger, 0, content);
    m_error->setObjectName(QStringLiteral("requestsError"));
    column->addWidget(m_error);
    body()->addWidget(content);
    connect(m_model, &InfoRequestsModel::changed, this, &InfoRequestsCard::showRequests);
    // Draws the first state by hand, as no changed signal has come yet. Loading waits until the
    // card is shown.
    showRequests();
}

// Defined here because the header of a class holding a unique_ptr to KeyedRows needs the full type
// only where it is destroyed.
InfoRequestsCard::~InfoRequestsCard() = default;

// The code affects the owner wording in the intro and the kind label in each row, so both are
// redrawn, but only when it differs. An ask sheet already open keeps the label it was given.
void InfoRequestsCard::setJurisdictionCode(std::optional<QString> code)
{
    if (setIfChanged(m_code, std::move(code)))
        showRequests();
}

// Loads on each show and not just the first, so coming back to the card fetches the requests
// again.
void InfoRequestsCard::showEvent(QShowEvent* event)
{
    Card::showEvent(event);
    detached(m_model, m_model->load(), "information requests");
}

void InfoRequestsCard::openAskDetails()
{
    // The sheet is handed to the dialogs and can finish after this card and its model have gone;
    // the result is then dropped.
    const QPointer<InfoRequestsModel> model(m_model);
    m_context.dialogs.open(new AskDetailsSheet(m_context.services.pelmar(), m_context.companyId,
                                               people::ownerLabel(m_code), [model](bool emailed) {
                                                   if (model)
                                                       model->created(emailed);
                                               }));
}

QWidget* InfoRequestsCard::row(const QString& requestId) const
{
    return m_rows->row(requestId);
}

// Brings the whole card in line with the model, whatever changed, so it can be called at any time
// after construction.
void InfoRequestsCard::showRequests()
{
    const QList<PelmarInfoRequest>& requests = m_model->rows();
    m_intro->setText(QStringLiteral("Send a link and they fill in their own details \u2014 ")
                     + people::ownerLabel(m_code).toLower()
                     + QStringLiteral(" information or a director's particulars. You accept the answers onto the "
                                      "record, and any notice pack is prepared."));
    // The explanation is for a card without requests and gives way to the first one. Its text is
    // set even while hidden, so it is right for the current code when it comes back.
    m_intro->setVisible(requests.isEmpty());
    // Rows are matched by request id, so a request whose status changed keeps its widget. New and
    // kept rows both go through setRequest and cannot drift apart.
    m_rows->show(
        requests, [](const PelmarInfoRequest& request) { return request.id; },
        [this](const PelmarInfoRequest& request) {
            auto* row = new InfoRequestRow(*m_model, m_intro->parentWidget());
            row->setRequest(request, m_code);
            return row;
        },
        [this](InfoRequestRow& row, const PelmarInfoRequest& request) { row.setRequest(request, m_code); });
    m_note->setText(m_model->note());
    // The tinted box is hidden, not just its text, or an empty coloured strip would remain.
    m_noteBox->setVisible(!m_model->note().isEmpty());
    showMessageLine(m_error, m_model->error());
}
