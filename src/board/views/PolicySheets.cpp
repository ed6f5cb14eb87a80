/*
 * Builds two sheets: one asks for a new policy to be drafted, the other shows a policy to edit,
 * adopt, share, copy or delete. In the first, the menus set m_kind and m_sector, and draft hands
 * them to a coroutine that runs on without the sheet. In the second, m_policy is the policy as
 * last received and the editor holds the user's text; sync sets buttons and lines from these two
 * and from m_action. Adopting, saving and deleting tell the card through callbacks, then await the
 * reload.
 */
#include "board/views/PolicySheets.h"

#include "board/BoardForms.h"
#include "book/CompanyDayTexts.h"
#include "ui/FormMenu.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Detached.h"
#include "ui/ConfirmDialog.h"
#include "ui/DSIcon.h"
#include "ui/DateBox.h"
#include "ui/FlowLayout.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"
#include "ui/PlainLabel.h"
#include "ui/PmTextArea.h"
#include "ui/RoundedBlock.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>

namespace {
constexpr qreal kPolicyChipPad = 9;

// An instrument the policy cites, on a soft capsule; its focus on hover.
class InstrumentChip : public RoundedBlock {
public:
    InstrumentChip(const PelmarInstrument& instrument, QWidget* parent)
        : RoundedBlock(Look{.fill = Palette::fillSoft, .capsule = true}, parent)
    {
        setObjectName(QStringLiteral("PolicyInstrument"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(int(pt(kPolicyChipPad)), int(pt(4)), int(pt(kPolicyChipPad)), int(pt(4)));
        row->addWidget(kitLine(instrument.name, Fonts::figtree(12.5, QFont::Medium), Palette::inkSoft, this));
        // An instrument without a focus gets no tooltip.
        if (instrument.focus)
            setToolTip(plainToolTip(*instrument.focus));
    }
};

// Drafts, then hands the policy on; the sheet may be gone by then, so only the presenter and the token are used.
QCoro::Task<> draftThenOpen(PelmarAPI& api, QString companyId, pelmar::DraftPolicyBody body,
                            QPointer<DeskDialogs> dialogs, DeskDialogs::Token token, DraftPolicySheet::OnDone onDone)
{
    // If the call throws, nothing below runs: the sheet is not closed and onDone is not called.
    const pelmar::PolicyOut out = co_await pelmar::draftPolicy(api, companyId, std::move(body));
    // Still waited on: its sheet is shown, or the user closed it and opened nothing else.
    const bool awaited = dialogs && (dialogs->currentToken() == token || !dialogs->isOpen());
    // Comes after awaited is worked out, since closing changes what is open, and before onDone,
    // which may open the new policy's sheet. With the draft sheet still up, awaited is true; with
    // another dialog opened in its place, it is false and closeIf gets a token that is no longer
    // current.
    if (dialogs)
        dialogs->closeIf(token);
    if (onDone)
        onDone(out.policy, awaited);
}
} // namespace

// ---- Drafting ----

DraftPolicySheet::DraftPolicySheet(PelmarAPI& api, QString companyId, std::optional<PelmarPolicyCatalog> catalog,
                                   QList<QString> taken, QString sector, OnDone onDone, Reload reload, QWidget* parent)
    : FormSheet(QStringLiteral("Draft a policy"),
                QStringLiteral("The draft cites the codes it follows. You review, edit and adopt it."), false,
                QStringLiteral("Draft"), QStringLiteral("Drafting \u2014 about 30 seconds"), parent)
    , m_api(api)
    , m_companyId(std::move(companyId))
    , m_kinds(catalog ? catalog->kinds : QList<PelmarPolicyKind>{})
    , m_kind(board::firstDraftKind(m_kinds, taken))
    , m_sector(std::move(sector))
    , m_onDone(std::move(onDone))
    , m_reload(std::move(reload))
{
    // The initialisers above pick m_kind out of m_kinds, so the class must keep m_kinds declared
    // ahead of m_kind. Without a catalogue m_kinds is empty and both menus have no entries.
    setObjectName(QStringLiteral("DraftPolicySheet"));
    m_kindMenu = new FormMenu;
    m_kindMenu->setObjectName(QStringLiteral("DraftPolicyKind"));
    QList<FormMenu::Entry> kinds;
    // A kind the company has is marked, not left out, so a second policy of that kind can still be
    // drafted.
    for (const PelmarPolicyKind& kind : m_kinds)
        kinds.append({kind.title + (taken.contains(kind.kind) ? QStringLiteral(" (have one)") : QString()), kind.kind});
    m_kindMenu->setEntries(kinds);
    addContent(new PmField(QStringLiteral("Policy"), m_kindMenu));
    m_covers = kitWrapped(QString(), Fonts::figtree(13), Palette::muted, 0, this);
    m_covers->setObjectName(QStringLiteral("DraftPolicyCovers"));
    addContent(m_covers);
    m_sectorMenu = new FormMenu;
    m_sectorMenu->setObjectName(QStringLiteral("DraftPolicySector"));
    QList<FormMenu::Entry> sectors;
    for (const PelmarSector& sector : catalog ? catalog->sectors : QList<PelmarSector>{})
        sectors.append({sector.label, sector.id});
    m_sectorMenu->setEntries(sectors);
    // m_sector is what draft sends. It keeps the value passed in until the user picks another
    // entry.
    m_sectorMenu->setValue(m_sector);
    addContent(new PmField(QStringLiteral("Sector"), m_sectorMenu,
                           QStringLiteral("Decides which regulator's code applies")));
    m_notes = new PmTextArea(72);
    m_notes->setObjectName(QStringLiteral("DraftPolicyNotes"));
    addContent(new PmField(QStringLiteral("Anything specific?"), m_notes,
                           QStringLiteral("Optional \u2014 e.g. a gift threshold of \u20A650,000, a risk committee "
                                          "of three")));
    addErrorLine();
    connect(m_kindMenu, &FormMenu::picked, this, &DraftPolicySheet::chooseKind);
    connect(m_sectorMenu, &FormMenu::picked, this, [this](const QString& sector) { m_sector = sector; });
    connect(primaryButton(), &PlainPress::clicked, this, &DraftPolicySheet::draft);
    // Last, because it sets the menu and the covers line made above and then refreshes the primary
    // button.
    chooseKind(m_kind);
}

// Asks isHidden and not isVisible, so the answer concerns the line itself and not whether the
// sheet is on screen yet.
QString DraftPolicySheet::coversText() const
{
    return m_covers->isHidden() ? QString() : m_covers->text();
}

// Serves both the menu's signal and the constructor. It records the kind, shows it in the menu and
// rewrites the covers line from the kind's sections: sections Scope and Gifts give "Covers: Scope
// · Gifts".
void DraftPolicySheet::chooseKind(const QString& kind)
{
    m_kind = kind;
    m_kindMenu->setValue(kind);
    QString covers;
    for (const PelmarPolicyKind& entry : m_kinds) {
        // An empty kind means nothing is chosen; it matches no entry, and the covers text stays
        // empty.
        if (entry.kind == kind && !kind.isEmpty()) {
            covers = QStringLiteral("Covers: ") + QStringList(entry.sections).join(QStringLiteral(" \u00B7 "));
            break;
        }
    }
    showMessageLine(m_covers, covers);
    syncPrimary();
}

// Sends the choices off and leaves the rest to draftThenOpen. What that needs is copied or looked
// up here, while the sheet is certain to exist.
void DraftPolicySheet::draft()
{
    if (busy() || !ready())
        return;
    pelmar::DraftPolicyBody body{m_kind, m_sector, std::nullopt};
    // Notes of nothing but spaces count as none, and the body then keeps its nullopt.
    const QString notes = m_notes->text().trimmed();
    if (!notes.isEmpty())
        body.notes = notes;
    DeskDialogs::Token token = DeskDialogs::kNoDialog;
    // The token identifies this sheet's place among the dialogs, so that the reply, which may come
    // much later, closes this sheet and not another.
    QPointer<DeskDialogs> dialogs(DeskDialogs::presenterOf(this, &token));
    run(draftThenOpen(m_api, m_companyId, std::move(body), dialogs, token, m_onDone), m_reload);
}

// ---- One policy ----

PolicySheet::PolicySheet(Services services, PelmarPolicy policy, std::function<void(const PelmarPolicy&)> onChange,
                         std::function<void(const QString&)> onDeleted, std::function<void()> onLibrary,
                         Reload reload, QWidget* parent)
    : PmSheet(policy.title, std::nullopt, true, parent)
    , m_services(services)
    , m_policy(std::move(policy))
    , m_onChange(std::move(onChange))
    , m_onDeleted(std::move(onDeleted))
    , m_onLibrary(std::move(onLibrary))
    , m_reload(std::move(reload))
    , m_action(LatestAction::Options{[this] { sync(); }, {}, {}})
{
    // The base class is initialised first, so it has read policy.title before m_policy moves the
    // record away.
    setObjectName(QStringLiteral("PolicySheet"));
    // A policy that cites nothing gets no chips widget at all, which avoids an empty gap above the
    // adoption row.
    if (!m_policy.instruments.isEmpty()) {
        auto* chips = new QWidget(this);
        auto* flow = new FlowLayout(chips, 6);
        for (const PelmarInstrument& instrument : m_policy.instruments)
            flow->addWidget(new InstrumentChip(instrument, chips));
        addContent(chips);
    }
    m_adoptRow = new QWidget(this);
    auto* adoptLayout = new QHBoxLayout(m_adoptRow);
    adoptLayout->setContentsMargins(0, 0, 0, 0);
    adoptLayout->setSpacing(int(pt(10)));
    adoptLayout->addWidget(kitLine(QStringLiteral("Adopted by the board on"), Fonts::figtree(13.5), Palette::ink,
                                   m_adoptRow));
    // Starts at today's date where the user is: the clock's time is made local before its date is
    // taken. At 23:30 UTC on 3 March, a desk one hour ahead of UTC gets 2025-03-04 if the year is
    // 2025.
    m_adoptBox = new DateBox(m_services.clock.now().toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd")),
                             &m_services.clock, m_adoptRow);
    m_adoptBox->setFixedWidth(int(pt(200)));
    adoptLayout->addWidget(m_adoptBox);
    // The full-size button: it dims while adoption is blocked, which the small one does not show.
    m_adopt = new PmButton(QStringLiteral("Record adoption"), std::nullopt, true, false, false, m_adoptRow);
    m_adopt->setObjectName(QStringLiteral("PolicyAdopt"));
    adoptLayout->addWidget(m_adopt);
    adoptLayout->addStretch(1);
    addContent(m_adoptRow);

    m_editor = new PmTextArea(360, true);
    m_editor->setObjectName(QStringLiteral("PolicyEditor"));
    nameInputsAfter(m_editor, QStringLiteral("Policy text"));
    // Gives the editor the same text as m_policy, so the sheet does not start out dirty. The
    // textEdited signal is connected further down, once the widgets that sync touches exist.
    m_editor->setText(m_policy.content);
    addContent(m_editor);

    auto* libraryLine = new QWidget(this);
    auto* libraryLayout = new QHBoxLayout(libraryLine);
    libraryLayout->setContentsMargins(0, 0, 0, 0);
    libraryLayout->setSpacing(int(pt(6)));
    libraryLayout->addWidget(kitWrapped(QStringLiteral("\u201CShare with the board\u201D puts it in the reference "
                                                       "library as a PDF; sharing again updates it."),
                                        Fonts::figtree(12.5), Palette::muted, 0, libraryLine),
                             1);
    m_library = new PlainPress(libraryLine);
    m_library->setObjectName(QStringLiteral("PolicyLibrary"));
    // To a screen reader this would otherwise not read as a link, and its visible text is in a
    // child label, so role and name are set by hand.
    m_library->setAccessibleRole(QAccessible::Link);
    m_library->setAccessibleName(QStringLiteral("Open the library"));
    auto* libraryText = new QHBoxLayout(m_library);
    libraryText->setContentsMargins(0, 0, 0, 0);
    libraryText->addWidget(kitLine(QStringLiteral("Open the library"), Fonts::figtree(12.5, QFont::Medium),
                                   Palette::cobalt, m_library));
    libraryLayout->addWidget(m_library, 0, Qt::AlignTop);
    addContent(libraryLine);
    m_error = kitWrapped(QString(), Fonts::figtree(13), Palette::danger, 0, this);
    m_error->setObjectName(QStringLiteral("PolicyError"));
    addContent(m_error);

    QHBoxLayout* row = footer();
    m_delete = new PmButton(QStringLiteral("Delete"), std::nullopt, false, true, false, this);
    m_delete->setObjectName(QStringLiteral("PolicyDelete"));
    row->addWidget(m_delete);
    // The stretch keeps Delete on the left, apart from the note and the other buttons on the
    // right.
    row->addStretch(1);
    // The tick and its text share one holder so that sync can show or hide them together.
    m_noteBox = new QWidget(this);
    auto* noteLayout = new QHBoxLayout(m_noteBox);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    noteLayout->setSpacing(int(pt(5)));
    auto* check = new DSIcon(DSIconName::check, 14, 2, m_noteBox);
    check->setColor(Palette::status::good);
    noteLayout->addWidget(check);
    m_note = kitLine(QString(), Fonts::figtree(13, QFont::Medium), Palette::status::good, m_noteBox);
    m_note->setObjectName(QStringLiteral("PolicyNote"));
    noteLayout->addWidget(m_note);
    row->addWidget(m_noteBox);
    m_copy = new PmButton(QStringLiteral("Copy"), DSIconName::copy, false, false, false, this);
    m_copy->setObjectName(QStringLiteral("PolicyCopy"));
    m_share = new PmButton(QStringLiteral("Share with the board"), DSIconName::file, false, false, false, this);
    m_share->setObjectName(QStringLiteral("PolicyShare"));
    m_save = new PmButton(QStringLiteral("Save edits"), std::nullopt, true, false, false, this);
    m_save->setObjectName(QStringLiteral("PolicySave"));
    row->addWidget(m_copy);
    row->addWidget(m_share);
    row->addWidget(m_save);

    connect(m_editor, &PmTextArea::textEdited, this, [this] { sync(); });
    connect(m_adoptBox, &DateBox::picked, this, [this] { sync(); });
    connect(m_adopt, &PlainPress::clicked, this, &PolicySheet::adopt);
    connect(m_save, &PlainPress::clicked, this, &PolicySheet::saveEdits);
    connect(m_share, &PlainPress::clicked, this, &PolicySheet::shareWithBoard);
    connect(m_copy, &PlainPress::clicked, this, &PolicySheet::copy);
    connect(m_delete, &PlainPress::clicked, this, &PolicySheet::remove);
    connect(m_library, &PlainPress::clicked, this, &PolicySheet::openLibrary);
    // Sets the first state of subtitle, buttons and note; up to here they have only their
    // defaults.
    sync();
}

// Opens the sheet and makes closing it ask first when there are unsaved edits. Opening it through
// the dialogs directly would leave out that question.
DeskDialogs::Token PolicySheet::present(PolicySheet* sheet, DeskDialogs& dialogs)
{
    // The guard may be called after the sheet is gone; it then answers false and nothing is asked.
    const QPointer<PolicySheet> guarded(sheet);
    const DeskDialogs::Token token = dialogs.open(sheet);
    dialogs.guardClose(token, [guarded] { return guarded && guarded->dirty(); },
                       QStringLiteral("Discard your edits to this policy?"), QStringLiteral("Discard"));
    return token;
}

// Compares whole texts, so an edit typed and then taken back by hand no longer counts. It is
// worked out on each call and there is no flag to keep in step.
bool PolicySheet::dirty() const
{
    return m_editor->text() != m_policy.content;
}

// The one place that turns the sheet's state into what is shown. It changes no state itself, so it
// can be called after any change and as often as needed.
void PolicySheet::sync()
{
    const bool adopted = board::isAdopted(m_policy);
    const bool isDirty = dirty();
    const bool busy = m_action.busy();
    setSubtitle(adopted ? QStringLiteral("Adopted ") + company::dayMonthYearText(m_policy.adoptedOn)
                        : QStringLiteral("Draft \u2014 review, then record the board\u2019s adoption"));
    m_adoptRow->setVisible(!adopted);
    // Adoption sends the policy's id and a date but not the text, so edits must be saved first or
    // they would not be part of the request.
    m_adopt->setEnabled(!isDirty && !busy && !m_adoptBox->value().isEmpty());
    // Sharing also sends the id alone, hence the same rule; the tooltip says why the button is
    // off.
    m_share->setEnabled(!busy && !isDirty);
    m_share->setToolTip(isDirty ? QStringLiteral("Save your edits first") : QString());
    m_save->setVisible(isDirty);
    m_save->setEnabled(!busy);
    m_note->setText(m_noteText);
    m_noteBox->setVisible(!m_noteText.isEmpty());
    showMessageLine(m_error, m_action.error());
}

// Stores the message and lets sync show it, so a sync caused by typing keeps the note in place.
// The sheet is the timer's context object, and Qt drops the call if the sheet is destroyed first.
void PolicySheet::flash(const QString& message)
{
    m_noteText = message;
    sync();
    // Each message keeps its full time: an older timer leaves a newer message alone.
    QTimer::singleShot(m_noteMs, this, [this, message] {
        // If "Copied" is followed by "In the board library", the timer started for the first finds
        // the second text here and leaves it.
        if (m_noteText != message)
            return;
        m_noteText.clear();
        sync();
    });
}

// Policy and editor are set together: with just one of them changed, the sheet would count as
// dirty.
void PolicySheet::took(const pelmar::PolicyOut& out)
{
    m_policy = out.policy;
    m_editor->setText(m_policy.content);
}

namespace {
// The service's reply goes to the card even when the sheet was closed while it ran; the page reloads after it.
QCoro::Task<pelmar::PolicyOut> tellingCard(QCoro::Task<pelmar::PolicyOut> call,
                                           std::function<void(const PelmarPolicy&)> onChange,
                                           PolicySheet::Reload reload)
{
    // The parameters are held by value, because this coroutine can run on after the sheet that
    // started it has closed. If the call throws, neither the card nor the reload hears of it and
    // the exception goes to whoever awaits this task.
    pelmar::PolicyOut out = co_await call;
    if (onChange)
        onChange(out.policy);
    // The card has the new policy before this starts, so its row does not wait for the page.
    if (reload) {
        QCoro::Task<> reloading = reload();
        co_await reloading;
    }
    // The result is handed over after the reload, so the sheet's own took runs later than the
    // card's update.
    co_return out;
}

// The same for a delete: the card drops the policy, then the sheet closes if it is still the one shown.
QCoro::Task<PelmarJSON> deleting(PelmarAPI& api, QString id, std::function<void(const QString&)> onDeleted,
                                 QPointer<DeskDialogs> dialogs, DeskDialogs::Token token, PolicySheet::Reload reload)
{
    // The id is a copy, as the policy it came from belongs to the sheet, which may close during
    // the call.
    PelmarJSON reply = co_await pelmar::deletePolicy(api, id);
    if (onDeleted)
        onDeleted(id);
    // Closed before the reload, so the user is not left looking at a deleted policy while the page
    // loads.
    if (dialogs && token != DeskDialogs::kNoDialog)
        dialogs->closeIf(token);
    if (reload) {
        QCoro::Task<> reloading = reload();
        co_await reloading;
    }
    co_return reply;
}
} // namespace

// Records the adoption on the chosen date. The reply goes to the card in tellingCard and then to
// took, and the adopted policy it carries makes sync hide the adoption row.
void PolicySheet::adopt()
{
    // The conditions on which sync dims the button, tested again so that the method holds to them
    // however it is called.
    if (m_action.busy() || dirty() || m_adoptBox->value().isEmpty())
        return;
    const QPointer<PolicySheet> self(this);
    detached(this,
             m_action.run(this,
                          tellingCard(pelmar::adoptPolicy(m_services.api, m_policy.id, m_adoptBox->value()),
                                      m_onChange, m_reload),
                          [self](const pelmar::PolicyOut& out) {
                              if (self)
                                  self->took(out);
                          }),
             "adopt a policy");
}

// Sends the editor's whole text. The reply becomes the new m_policy, against which later edits are
// compared.
void PolicySheet::saveEdits()
{
    if (m_action.busy() || !dirty())
        return;
    const QPointer<PolicySheet> self(this);
    detached(this,
             m_action.run(this,
                          tellingCard(pelmar::updatePolicyText(m_services.api, m_policy.id, m_editor->text()),
                                      m_onChange, m_reload),
                          [self](const pelmar::PolicyOut& out) {
                              if (self)
                                  self->took(out);
                          }),
             "save a policy");
}

// Does not go through tellingCard: the reply is plain JSON and no policy, so there is nothing to
// give the card, and the page is not reloaded.
void PolicySheet::shareWithBoard()
{
    if (m_action.busy() || dirty())
        return;
    const QPointer<PolicySheet> self(this);
    detached(this,
             m_action.run(this, pelmar::copyPolicyToLibrary(m_services.api, m_policy.id),
                          [self](const PelmarJSON&) {
                              if (self)
                                  self->flash(QStringLiteral("In the board library"));
                          }),
             "share a policy with the board");
}

void PolicySheet::copy()
{
    // Takes the text from the editor, unsaved edits included. No request is made, so this also
    // works while an action is running.
    m_services.clipboard.setText(m_editor->text());
    flash(QStringLiteral("Copied"));
}

void PolicySheet::remove()
{
    detached(this, confirmAndDelete(), "delete a policy");
}

// Asks, then deletes. The question can stay open for as long as the user likes, so everything
// after the first co_await has to allow for the sheet being gone.
QCoro::Task<> PolicySheet::confirmAndDelete()
{
    const QPointer<PolicySheet> self(this);
    DeskDialogs::Token token = DeskDialogs::kNoDialog;
    // Read before the question opens, so the token is that of this sheet and not of the
    // confirmation.
    DeskDialogs::presenterOf(this, &token);
    QString question = QStringLiteral("Delete ") + m_policy.title + QLatin1Char('?');
    QString button = QStringLiteral("Delete");
    QCoro::Task<bool> asked = confirmDialog(m_services.dialogs, std::move(question), std::move(button));
    const bool confirmed = co_await asked;
    // self comes first: a yes given after the sheet has gone deletes nothing, as the members
    // needed below went with it.
    if (!self || !confirmed)
        co_return;
    QCoro::Task<PelmarJSON> call = deleting(m_services.api, m_policy.id, m_onDeleted,
                                            QPointer<DeskDialogs>(&m_services.dialogs), token, m_reload);
    // Nothing is left to do with the reply; deleting has told the card and closed the sheet by
    // then.
    const auto ignore = [](const PelmarJSON&) {};
    QCoro::Task<bool> ran = m_action.run(this, std::move(call), ignore);
    co_await ran;
}

void PolicySheet::openLibrary()
{
    // Copied out of the sheet, because the callback below runs after the sheet has closed and must
    // not reach for its members.
    const auto onLibrary = m_onLibrary;
    // Guarded: unsaved edits are asked about first; the library opens only once the sheet has closed.
    m_services.dialogs.closeThen([onLibrary] {
        if (onLibrary)
            onLibrary();
    });
}
