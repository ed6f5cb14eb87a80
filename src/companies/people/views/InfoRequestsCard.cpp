#include "companies/people/views/InfoRequestsCard.h"

#include "book/BookServices.h"
#include "book/CompanyCalls.h"
#include "book/views/CompanyPageParts.h"
#include "book/views/RecordTabParts.h"
#include "book/CompanyDayTexts.h"
#include "companies/people/InfoRequestsModel.h"
#include "platform/Detached.h"
#include "platform/EmailAddress.h"
#include "platform/SetIfChanged.h"
#include "platform/TextTrim.h"
#include "platform/UserError.h"
#include "ui/DSIcon.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"
#include "ui/Segmented.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr qreal kIrText = 13;

struct ChipLook {
    QString text;
    QColor ink;
    QColor fill;
};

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
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
};

} // namespace

// ---- The sheet ----

AskDetailsSheet::AskDetailsSheet(PelmarAPI& api, QString companyId, const QString& owner,
                                 std::function<void(bool)> onDone, QWidget* parent)
    : CompanySheet(QStringLiteral("Ask for details"),
                   QStringLiteral("They fill in a short secure form; you review before anything goes on the record."),
                   false, QStringLiteral("Create link"), QStringLiteral("Creating\u2026"), parent)
    , m_api(api)
    , m_companyId(std::move(companyId))
    , m_onDone(std::move(onDone))
{
    setObjectName(QStringLiteral("askDetailsSheet"));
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
    sync();
}

bool AskDetailsSheet::ready() const
{
    return trimSpacesAndTabs(m_name->text()).size() >= 2;
}

void AskDetailsSheet::sync()
{
    setActionTitle(trimSpacesAndTabs(m_email->text()).isEmpty() ? QStringLiteral("Create link") : QStringLiteral("Send"));
    syncPrimary();
}

void AskDetailsSheet::create()
{
    if (busy() || !ready())
        return;
    const QString email = trimSpacesAndTabs(m_email->text());
    // Refused at the field: the link would be sent nowhere while the card said "Sent by email".
    if (const auto problem = optionalEmailProblem(email)) {
        fieldHolding(m_email)->showProblem(*problem);
        return;
    }
    pelmar::AskDetailsBody body{m_kind->selection().toString(), trimSpacesAndTabs(m_name->text()), std::nullopt};
    if (!email.isEmpty())
        body.email = email;
    // The reply's flag goes to the card once the sheet has closed; the card outlives a closed sheet.
    auto emailed = std::make_shared<bool>(false);
    auto send = [](PelmarAPI& api, QString companyId, pelmar::AskDetailsBody body,
                   std::shared_ptr<bool> emailed) -> QCoro::Task<> {
        const pelmar::EmailedOut out = co_await pelmar::askForDetails(api, companyId, std::move(body));
        *emailed = out.emailed;
    };
    std::function<void(bool)> onDone = m_onDone;
    run(send(m_api, m_companyId, std::move(body), emailed), [onDone, emailed]() -> QCoro::Task<> {
        if (onDone)
            onDone(*emailed);
        co_return;
    });
}

// ---- The card ----

InfoRequestsCard::InfoRequestsCard(CompanyTabContext context, std::optional<QString> jurisdictionCode, QWidget* parent)
    : Card(CardLook::company(), 18, parent), m_context(std::move(context)), m_code(std::move(jurisdictionCode))
{
    setObjectName(QStringLiteral("infoRequestsCard"));
    m_model = new InfoRequestsModel(m_context.services.pelmar(), m_context.services.clipboard(),
                                    m_context.services.urlOpener(), m_context.companyId, m_context.onChanged, this);
    connect(m_model, &InfoRequestsModel::changed, this, &InfoRequestsCard::rebuild);
    rebuild();
}

void InfoRequestsCard::setJurisdictionCode(std::optional<QString> code)
{
    if (setIfChanged(m_code, std::move(code)))
        rebuild();
}

void InfoRequestsCard::showEvent(QShowEvent* event)
{
    Card::showEvent(event);
    detached(m_model, m_model->load(), "information requests");
}

void InfoRequestsCard::openAskDetails()
{
    const QPointer<InfoRequestsModel> model(m_model);
    m_context.dialogs.open(new AskDetailsSheet(m_context.services.pelmar(), m_context.companyId,
                                               people::ownerLabel(m_code), [model](bool emailed) {
                                                   if (model)
                                                       model->created(emailed);
                                               }));
}

QWidget* InfoRequestsCard::row(const QString& requestId) const
{
    return m_content ? m_content->findChild<QWidget*>(QStringLiteral("request-") + requestId) : nullptr;
}

void InfoRequestsCard::rebuild()
{
    QVBoxLayout* column = newTabContent(this, 10);
    QWidget* content = column->parentWidget();
    auto* head = new QHBoxLayout;
    QFont titleFont = Fonts::figtree(14.5, QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.145);
    head->addWidget(kitLine(QStringLiteral("Details from directors and owners"), titleFont, Palette::ink, content));
    head->addStretch(1);
    auto* ask = new RequestTextPress(QStringLiteral("Ask for details"), DSIconName::send, Palette::muted,
                              Fonts::figtree(12.5, QFont::Medium), content);
    ask->setObjectName(QStringLiteral("askForDetails"));
    connect(ask, &PlainPress::clicked, this, &InfoRequestsCard::openAskDetails);
    head->addWidget(ask);
    column->addLayout(head);
    const QString owner = people::ownerLabel(m_code);
    if (m_model->rows().isEmpty()) {
        auto* intro = kitWrapped(QStringLiteral("Send a link and they fill in their own details \u2014 ") + owner.toLower()
                                     + QStringLiteral(" information or a director's particulars. You accept the answers "
                                                      "onto the record, and any notice pack is prepared."),
                                 Fonts::figtree(kIrText), Palette::muted, 3, content);
        intro->setObjectName(QStringLiteral("requestsIntro"));
        column->addWidget(intro);
    }
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    for (const PelmarInfoRequest& request : m_model->rows()) {
        rows->addWidget(kitRule());
        auto* row = new QWidget(content);
        row->setObjectName(QStringLiteral("request-") + request.id);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, int(pt(10)), 0, int(pt(10)));
        line->setSpacing(int(pt(12)));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(int(pt(2)));
        texts->addWidget(kitLine(request.personName, Fonts::figtree(14, QFont::DemiBold), Palette::ink, row));
        auto* kind = kitLine(people::requestKindLabel(request.kind, m_code) + QStringLiteral(" \u00B7 sent ")
                                 + company::dayMonthYearText(request.createdAt),
                             Fonts::figtree(kIrText), Palette::muted, row);
        kind->setObjectName(QStringLiteral("requestKind"));
        texts->addWidget(kind);
        const bool answered = request.status == QLatin1String("answered");
        if (answered && request.answers) {
            auto* answers = kitWrapped(people::answersLine(request), Fonts::figtree(12.5), Palette::ink, 0, row);
            answers->setObjectName(QStringLiteral("requestAnswers"));
            texts->addWidget(answers);
        }
        line->addLayout(texts, 1);
        const ChipLook chip = chipFor(request.status);
        auto* chipText = kitLine(chip.text, Fonts::figtree(12, QFont::DemiBold), chip.ink);
        chipText->setObjectName(QStringLiteral("requestChip"));
        line->addWidget(new TintedBox(chipText, chip.fill, 11, QMargins(int(pt(9)), int(pt(3)), int(pt(9)), int(pt(3))), row),
                        0, Qt::AlignVCenter);
        if (answered) {
            auto* accept = new PmButton(QStringLiteral("Accept"), std::nullopt, true);
            accept->setObjectName(QStringLiteral("acceptRequest"));
            accept->setEnabled(!m_model->busy());
            const QString id = request.id;
            const QPointer<InfoRequestsModel> model(m_model);
            connect(accept, &PlainPress::clicked, this, [model, id] {
                if (model)
                    detached(model, model->accept(id), "accept information request");
            });
            line->addWidget(accept);
        } else if (request.status == QLatin1String("sent")) {
            auto* copy = new PmButton(m_model->copied() == request.id ? QStringLiteral("Copied") : QStringLiteral("Copy link"));
            copy->setObjectName(QStringLiteral("copyLink"));
            connect(copy, &PlainPress::clicked, this, [this, request] { m_model->copyLink(request); });
            line->addWidget(copy);
            auto* whatsApp = new RequestTextPress(QStringLiteral("WhatsApp"), std::nullopt, Palette::cobalt,
                                           Fonts::figtree(13, QFont::Medium), row);
            whatsApp->setObjectName(QStringLiteral("whatsApp"));
            connect(whatsApp, &PlainPress::clicked, this, [this, request] { m_model->shareOnWhatsApp(request); });
            line->addWidget(whatsApp);
        }
        rows->addWidget(row);
    }
    column->addLayout(rows);
    if (!m_model->note().isEmpty()) {
        auto* note = kitWrapped(m_model->note(), Fonts::figtree(kIrText), Palette::inkSoft, 0);
        note->setObjectName(QStringLiteral("requestsNote"));
        column->addWidget(new TintedBox(note, Palette::cobaltSoft, 10, QMargins(int(pt(12)), int(pt(9)), int(pt(12)), int(pt(9))), content));
    }
    if (!m_model->error().isEmpty()) {
        auto* error = kitWrapped(m_model->error(), Fonts::figtree(kIrText), Palette::danger, 0, content);
        error->setObjectName(QStringLiteral("requestsError"));
        column->addWidget(error);
    }
    if (m_content) {
        body()->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    body()->addWidget(content);
}
