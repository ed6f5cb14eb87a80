/*
 * Drives the steps in which one meeting's template and letterhead are picked. The starting pick is
 * resolved against the store's layout, fillChoices turns it into the first selection, and the
 * choice lists are built from that same layout. Each path ends by emitting done with a LayoutPick
 * that sets one half and carries the other over from m_pick. Uploads and the firm-wide mode go to
 * the service first, and done follows only when their action yields true. Picks for this meeting
 * alone send nothing.
 */
#include "minutes/layout/LayoutSteps.h"

#include "minutes/layout/LayoutCalls.h"
#include "minutes/layout/LayoutFiles.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "platform/SetIfChanged.h"


const QString LayoutSteps::templateSaveFailedText = QStringLiteral("Couldn\u2019t save the template.");
const QString LayoutSteps::letterheadSaveFailedText = QStringLiteral("Couldn\u2019t save the letterhead.");
const QString LayoutSteps::modeSaveFailedText = QStringLiteral("Something went wrong.");

QCoro::Task<QString> uploadTemplateAndReload(MinutesLayoutStore& store, QString file, QString name, QString kind,
                                             bool isDefault)
{
    QCoro::Task<minutes::TemplateOut> saving =
        minutes::uploadTemplate(store.api(), std::move(file), std::move(name), std::move(kind), isDefault);
    // An exception from the upload leaves here, before the reload, and reaches the caller's
    // action.
    const minutes::TemplateOut reply = co_await saving;
    // A failed reload is silent: the pick still names the new template.
    QCoro::Task<void> reloading = store.load();
    // The reload is awaited before the ref is returned, because resolveLayout can only find an
    // "own:" ref among the templates in the store.
    co_await reloading;
    co_return reply.templateRow.ref;
}

LayoutSteps::LayoutSteps(MinutesLayoutStore& store, LayoutStep start, LayoutPick pick, std::optional<QString> format,
                         QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_start(start)
    , m_step(start)
    , m_pick(std::move(pick))
    , m_format(std::move(format))
    , m_files(new LayoutFiles(store.api(), this))
    , m_modeSave({[this] { Q_EMIT changed(); }, modeSaveFailedText, {}})
    , m_templateSave({[this] { Q_EMIT changed(); }, templateSaveFailedText,
                      [this](const QString& text) { m_files->setError(text); }})
    , m_letterheadSave({[this] { Q_EMIT changed(); }, letterheadSaveFailedText,
                        [this](const QString& text) { m_files->setError(text); }})
{
    connect(m_files, &LayoutFiles::changed, this, &LayoutSteps::changed);
    connect(&m_store, &MinutesLayoutStore::layoutChanged, this, [this] {
        fillChoices();
        Q_EMIT changed();
    });
    // The layout may already be loaded, and then there may be no signal to trigger the first fill.
    fillChoices();
}

void LayoutSteps::setStep(LayoutStep step)
{
    if (!setIfChanged(m_step, step))
        return;
    fillChoices();
    Q_EMIT changed();
}

void LayoutSteps::back()
{
    if (!canGoBack())
        return;
    // Of the steps canGoBack lets through, only TemplateUpload returns to the template list; the
    // rest go to the letterhead list.
    setStep(m_step == LayoutStep::TemplateUpload ? LayoutStep::Template : LayoutStep::Letterhead);
}

QString LayoutSteps::title() const
{
    switch (m_step) {
    case LayoutStep::Template: return QStringLiteral("Template");
    case LayoutStep::TemplateUpload: return QStringLiteral("Upload a Word template");
    case LayoutStep::Letterhead: return QStringLiteral("Letterhead");
    case LayoutStep::LetterheadAdd: return QStringLiteral("Add a letterhead");
    case LayoutStep::LetterheadType: return QStringLiteral("Your letterhead details");
    }
    return {};
}

QString LayoutSteps::subtitle() const
{
    switch (m_step) {
    case LayoutStep::Template: return QStringLiteral("The Word document these minutes are written into.");
    case LayoutStep::Letterhead: return QStringLiteral("For these minutes. The template still does the writing.");
    default: return {};
    }
}

// Uses m_pick, not the current selection, so it keeps describing the starting point after the user
// picks something else. Without a layout an empty one is resolved, which gives the ref "builtin:"
// with no id.
LayoutResult LayoutSteps::startingResult() const
{
    return resolveLayout(m_store.layout().value_or(MinutesLayoutData{}), m_pick.templateRef, m_pick.letterhead,
                         m_format);
}

void LayoutSteps::fillChoices()
{
    // Filling now would fix that bare "builtin:" as the selection, since a value once set is not
    // replaced below.
    if (!m_store.layout())
        return;
    const LayoutResult start = startingResult();
    // Fills gaps only: a selection the user has made survives a reload of the layout.
    if (!m_template)
        m_template = start.templateRef;
    if (!m_letterhead)
        m_letterhead = start.letterhead;
}

QList<TemplateChoice> LayoutSteps::templateChoices() const
{
    QList<TemplateChoice> choices;
    if (!m_store.layout())
        return choices;
    for (const MinutesTemplateRow& row : m_store.layout()->templates)
        choices.append({row.ref, row.name,
                        QStringLiteral("Your Word template \u00b7 ") + meetingKindLabel(row.meetingKind).toLower(),
                        true, QString()});
    // The id needs the "builtin:" prefix, because resolveLayout tells the two kinds of ref apart
    // by it: "builtin:plain" gives the id "plain".
    for (const MinutesLayoutData::Builtin& style : m_store.layout()->builtins)
        choices.append({QStringLiteral("builtin:") + style.id, style.name, QStringLiteral("Boardlyn template"), false,
                        style.id});
    return choices;
}

QString LayoutSteps::selectedTemplate() const
{
    return m_template.value_or(startingResult().templateRef);
}

void LayoutSteps::selectTemplate(const QString& ref)
{
    if (!setIfChanged(m_template, ref))
        return;
    Q_EMIT changed();
}

void LayoutSteps::useTemplate()
{
    // m_pick.letterhead may be absent, and is passed on that way so the firm's mode still decides.
    Q_EMIT done(LayoutPick{selectedTemplate(), m_pick.letterhead});
}

QList<LetterheadChoice> LayoutSteps::letterheadChoices() const
{
    QList<LetterheadChoice> choices;
    if (!m_store.layout())
        return choices;
    const MinutesLayoutData& layout = *m_store.layout();
    // Resolved with the selected template, not the starting one, so the "template" entry follows
    // the selection. The letterhead argument does not affect the fields used here.
    const LayoutResult current = resolveLayout(layout, selectedTemplate(), m_pick.letterhead, m_format);
    if (layout.letterhead.preview)
        choices.append({QStringLiteral("own"), QStringLiteral("Your letterhead"),
                        layout.letterhead.name.value_or(QStringLiteral("From Profile")),
                        layout.letterhead.preview->header});
    if (current.templateHead)
        choices.append({QStringLiteral("template"), QStringLiteral("The one in your template"),
                        QStringLiteral("From ") + current.templateName, current.look.header});
    choices.append({QStringLiteral("none"), QStringLiteral("No letterhead"),
                    current.own ? QStringLiteral("Just the template\u2019s own text")
                                : current.templateName + QStringLiteral("\u2019s own heading"),
                    std::nullopt});
    return choices;
}

QString LayoutSteps::selectedLetterhead() const
{
    return m_letterhead.value_or(startingResult().letterhead);
}

void LayoutSteps::selectLetterhead(const QString& id)
{
    if (!setIfChanged(m_letterhead, id))
        return;
    Q_EMIT changed();
}

void LayoutSteps::setForAll(bool on)
{
    if (!setIfChanged(m_forAll, on))
        return;
    Q_EMIT changed();
}

void LayoutSteps::setFooter(bool on)
{
    if (!setIfChanged(m_footer, on))
        return;
    Q_EMIT changed();
}

QCoro::Task<void> LayoutSteps::useLetterhead()
{
    // Read once before the await, so a selection changed while the save runs does not alter what
    // done carries.
    const QString choice = selectedLetterhead();
    if (!m_forAll) {
        // For these minutes only: nothing is sent.
        m_modeSave.clearError();
        Q_EMIT changed();
        Q_EMIT done(LayoutPick{m_pick.templateRef, choice});
        co_return;
    }
    QCoro::Task<MinutesLayoutData> call = m_store.taking(minutes::setLetterheadMode(m_store.api(), choice));
    QCoro::Task<bool> running = m_modeSave.run(this, std::move(call), [](const MinutesLayoutData&) {});
    // Saved for all the firm's minutes, and these minutes carry the same choice: they show what was picked even
    // while the firm's layout is still being read again.
    if (co_await running)
        Q_EMIT done(LayoutPick{m_pick.templateRef, choice});
}

QCoro::Task<void> LayoutSteps::saveTemplate(QString name, QString kind, bool isDefault)
{
    // The checks come before the call, since creating the task already starts the upload.
    if (!m_files->templateFile() || busy())
        co_return;
    QCoro::Task<QString> call =
        uploadTemplateAndReload(m_store, *m_files->templateFile(), std::move(name), std::move(kind), isDefault);
    QString ref;
    // The callback writes to ref, which lives in this coroutine's frame and so is still there
    // after the await; it is read only once the run yields true.
    QCoro::Task<bool> running =
        m_templateSave.run(this, std::move(call), [&ref](QString saved) { ref = std::move(saved); });
    if (co_await running)
        Q_EMIT done(LayoutPick{ref, m_pick.letterhead});
}

QCoro::Task<void> LayoutSteps::saveLetterhead()
{
    if (!m_files->letterheadFile() || busy())
        co_return;
    // The service keeps it as the firm's letterhead: its reply is the firm's layout.
    QCoro::Task<MinutesLayoutData> call =
        m_store.taking(minutes::uploadLetterhead(m_store.api(), *m_files->letterheadFile(), m_footer));
    QCoro::Task<bool> running = m_letterheadSave.run(this, std::move(call), [](const MinutesLayoutData&) {});
    // "own" names the letterhead just uploaded, whatever was selected before.
    if (co_await running)
        Q_EMIT done(LayoutPick{m_pick.templateRef, QStringLiteral("own")});
}

void LayoutSteps::useTypedDetails()
{
    // Typed details and an uploaded file share the value "own"; nothing is sent from here.
    Q_EMIT done(LayoutPick{m_pick.templateRef, QStringLiteral("own")});
}
