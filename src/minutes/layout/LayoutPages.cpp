/*
 * Backs the templates and letterhead pages, the uploads that add a file to either, and the editor
 * of one template. The page models keep no copy of the layout: they answer from the shared
 * MinutesLayoutStore and pass on its layoutChanged as their own changed. Each change to the layout
 * runs through a LatestAction member that notifies through changed. Uploads take their file from
 * LayoutFiles, which has to hold one before save does anything. Uploads and the editor emit saved
 * or finished only when their action yields true.
 */
#include "minutes/layout/LayoutPages.h"

#include "book/PracticeCalls.h"
#include "minutes/layout/LayoutCalls.h"
#include "minutes/layout/LayoutFiles.h"
#include "minutes/layout/LayoutResolution.h"
#include "minutes/layout/LayoutSteps.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "platform/LogCategories.h"
#include "platform/TextTrim.h"

#include <QPointer>

// Matching is case-sensitive, so "Classic" gets the same empty text as an unknown id.
QString builtinDescription(const QString& id)
{
    if (id == QLatin1String("classic"))
        return QStringLiteral("Centred title, serif type. Your letterhead on top.");
    if (id == QLatin1String("modern"))
        return QStringLiteral("Clean sans type with a colour rule.");
    if (id == QLatin1String("formal"))
        return QStringLiteral("Numbered sections and signature lines.");
    if (id == QLatin1String("plain"))
        return QStringLiteral("Simple layout, no rules or colour.");
    return {};
}

// ---- Templates page ----

const QString TemplatesPageModel::changeFailedText = QStringLiteral("Couldn\u2019t change the template.");

TemplatesPageModel::TemplatesPageModel(MinutesLayoutStore& store, QObject* parent)
    : QObject(parent), m_store(store), m_choice({[this] { Q_EMIT changed(); }, changeFailedText, {}})
{
    connect(&m_store, &MinutesLayoutStore::layoutChanged, this, &TemplatesPageModel::changed);
}

bool TemplatesPageModel::hasDefaultUpload() const
{
    // A layout not loaded yet reads the same as no default upload; selectedBuiltin tells them
    // apart by checking the store first.
    if (!m_store.layout())
        return false;
    for (const MinutesTemplateRow& row : m_store.layout()->templates) {
        if (row.isDefault)
            return true;
    }
    return false;
}

std::optional<QString> TemplatesPageModel::selectedBuiltin() const
{
    if (!m_store.layout() || hasDefaultUpload())
        return std::nullopt;
    for (const MinutesLayoutData::Builtin& style : m_store.layout()->builtins) {
        if (style.id == m_store.layout()->builtin)
            return style.id;
    }
    return std::nullopt;
}

QString TemplatesPageModel::builtinSubtitle() const
{
    if (hasDefaultUpload())
        return QStringLiteral("Ready to use, with your letterhead on top.");
    // Classic stands in until the layout has loaded, and also when the firm's style id is not in
    // the list; resolveLayout falls back to the same name.
    QString name = QStringLiteral("Classic");
    if (m_store.layout()) {
        for (const MinutesLayoutData::Builtin& style : m_store.layout()->builtins) {
            if (style.id == m_store.layout()->builtin) {
                name = style.name;
                break;
            }
        }
    }
    return QStringLiteral("Until you upload one, minutes download in ") + name + QStringLiteral(".");
}

QCoro::Task<void> TemplatesPageModel::chooseBuiltin(QString id)
{
    QCoro::Task<MinutesLayoutData> call = m_store.taking(minutes::chooseBuiltinStyle(m_store.api(), id));
    // There is no busy check, since a later tap replaces an earlier one. The callback is empty
    // because the getters read the store, not the reply.
    QCoro::Task<bool> running = m_choice.run(this, std::move(call), [](const MinutesLayoutData&) {});
    co_await running;
}

// ---- Uploads ----

LayoutUpload::LayoutUpload(MinutesLayoutStore& store, QString saveFailedText, QObject* parent)
    : QObject(parent), m_store(store), m_files(new LayoutFiles(store.api(), this)),
      m_save({[this] { Q_EMIT changed(); }, std::move(saveFailedText),
              [this](const QString& text) { m_files->setError(text); }})
{
    connect(m_files, &LayoutFiles::changed, this, &LayoutUpload::changed);
}

// Emits saved only when the run yields true. The body sits in this source file, so a class that
// calls it must be here too or the link fails.
template<class Reply, class Apply>
QCoro::Task<void> LayoutUpload::runSave(QCoro::Task<Reply> call, Apply apply)
{
    QCoro::Task<bool> running = m_save.run(this, std::move(call), std::move(apply));
    if (co_await running)
        Q_EMIT saved();
}

TemplateUpload::TemplateUpload(MinutesLayoutStore& store, QObject* parent)
    : LayoutUpload(store, LayoutSteps::templateSaveFailedText, parent)
{
}

QCoro::Task<void> TemplateUpload::save(QString name, QString kind, bool isDefault)
{
    // QCoro tasks start as soon as they are created, so both checks must come before the call
    // below, which already sets the upload going. The file check also makes the dereference valid.
    if (!m_files->templateFile() || saving())
        co_return;
    QCoro::Task<QString> call =
        uploadTemplateAndReload(m_store, *m_files->templateFile(), std::move(name), std::move(kind), isDefault);
    QCoro::Task<void> storing = runSave(std::move(call), [](const QString&) {});
    co_await storing;
}

// ---- Template editor ----

const QString TemplateEditor::failedText = QStringLiteral("Something went wrong.");

// name, kind and isDefault are the edited values, while m_row stays as it was read. Members are
// initialised in declaration order, so the three are copied before row is moved into m_row;
// declaring m_row above them would make them read a moved-from row.
TemplateEditor::TemplateEditor(MinutesLayoutStore& store, MinutesTemplateRow row, QObject* parent)
    : QObject(parent), name(row.name), kind(row.meetingKind), isDefault(row.isDefault), m_store(store),
      m_row(std::move(row)), m_action({[this] { Q_EMIT changed(); }, failedText, {}})
{
}

// A name of only spaces or tabs counts as empty. save() checks busy but not the name, so ask here
// before calling it.
bool TemplateEditor::canSave() const
{
    return !m_action.busy() && !trimSpacesAndTabs(name).isEmpty();
}

namespace {
// A change to a template, then the store reloaded so the pages show it.
QCoro::Task<void> changeAndReload(MinutesLayoutStore& store, QCoro::Task<void> change)
{
    // If the change throws, the reload below is skipped and the exception reaches the action that
    // runs this task.
    co_await change;
    QCoro::Task<void> reloading = store.load();
    co_await reloading;
}
} // namespace

QCoro::Task<void> TemplateEditor::save()
{
    // Checked before the call is made: a second press must not send the change again.
    if (m_action.busy())
        co_return;
    QCoro::Task<void> call = minutes::updateTemplate(m_store.api(), m_row.id, trimSpacesAndTabs(name), kind, isDefault);
    QCoro::Task<void> running = run(QStringLiteral("save"), std::move(call));
    co_await running;
}

QCoro::Task<void> TemplateEditor::remove()
{
    if (m_action.busy())
        co_return;
    QCoro::Task<void> call = minutes::deleteTemplate(m_store.api(), m_row.id);
    QCoro::Task<void> running = run(QStringLiteral("remove"), std::move(call));
    co_await running;
}

QCoro::Task<void> TemplateEditor::run(QString what, QCoro::Task<void> call)
{
    // Set before the action starts, because busy() returns this text as soon as m_action is busy.
    m_what = std::move(what);
    QCoro::Task<void> changing = changeAndReload(m_store, std::move(call));
    QCoro::Task<bool> running = m_action.run(this, std::move(changing), [] {});
    if (co_await running)
        Q_EMIT finished();
}

// ---- Letterhead page ----

const QString LetterheadPageModel::removeFailedText = QStringLiteral("Couldn\u2019t remove it.");

LetterheadPageModel::LetterheadPageModel(MinutesLayoutStore& store, PelmarAPI& ownPractice, QObject* parent)
    : QObject(parent), m_store(store), m_practiceApi(ownPractice),
      m_removal({[this] { Q_EMIT changed(); }, removeFailedText, {}})
{
    connect(&m_store, &MinutesLayoutStore::layoutChanged, this, &LetterheadPageModel::changed);
}

QList<QPair<QString, QString>> LetterheadPageModel::detailRows() const
{
    QList<QPair<QString, QString>> rows;
    if (!m_practice)
        return rows;
    // fromUtf8 matters for the apostrophe in the secretary label, which takes three bytes in UTF-8
    // and would come out as three wrong characters if read as Latin-1.
    const auto add = [&rows](const char* label, const std::optional<QString>& value) {
        if (value && !value->isEmpty())
            rows.append({QString::fromUtf8(label), *value});
    };
    add("Firm or practice name", m_practice->firmName);
    add("Address", m_practice->address);
    add("Company secretary\u2019s name", m_practice->secretaryName);
    add("Membership number", m_practice->membership);
    add("Email", m_practice->email);
    add("Phone", m_practice->phone);
    return rows;
}

QCoro::Task<void> LetterheadPageModel::loadPractice()
{
    if (!m_store.layout() || m_store.layout()->letterhead.source != QLatin1String("typed"))
        co_return;
    // The model can be destroyed while the request is out; self then becomes null, and no member
    // may be touched.
    QPointer<LetterheadPageModel> self(this);
    const Generation::Ticket ticket = m_loads.next();
    try {
        QCoro::Task<std::optional<pelmar::PracticeOut>> reading = pelmar::letterheadPractice(m_practiceApi);
        std::optional<pelmar::PracticeOut> reply = co_await reading;
        // self is tested first because m_loads is a member. A reply overtaken by a newer load, or
        // an empty one, is dropped and the details already held stay.
        if (!self || !m_loads.isCurrent(ticket) || !reply)
            co_return;
        m_practice = std::move(reply->practice);
        Q_EMIT changed();
    } catch (const std::exception&) {
        // A failure is only logged. No member is used here, because self is not checked on this
        // path.
        qCInfo(lcMinutes) << "typed letterhead details not loaded";
    }
}

QCoro::Task<void> LetterheadPageModel::remove()
{
    QCoro::Task<MinutesLayoutData> call = m_store.taking(minutes::deleteLetterhead(m_store.api()));
    QCoro::Task<bool> running = m_removal.run(this, std::move(call), [](const MinutesLayoutData&) {});
    co_await running;
}

// ---- Letterhead upload ----

LetterheadUpload::LetterheadUpload(MinutesLayoutStore& store, QObject* parent)
    : LayoutUpload(store, LayoutSteps::letterheadSaveFailedText, parent)
{
}

QCoro::Task<void> LetterheadUpload::save()
{
    // As in TemplateUpload::save, the checks precede the call that starts the upload. footer is
    // read at that call, so set it before save.
    if (!m_files->letterheadFile() || saving())
        co_return;
    QCoro::Task<MinutesLayoutData> call =
        m_store.taking(minutes::uploadLetterhead(m_store.api(), *m_files->letterheadFile(), footer));
    QCoro::Task<void> storing = runSave(std::move(call), [](const MinutesLayoutData&) {});
    co_await storing;
}
