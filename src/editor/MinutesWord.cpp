#include "editor/MinutesWord.h"

#include "editor/MinutesWordError.h"
#include "editor/OneDriveCopies.h"
#include "editor/WordAgent.h"
#include "library/NativeHistoryService.h"
#include "platform/Detached.h"
#include "platform/LogCategories.h"
#include "platform/SetIfChanged.h"
#include "platform/SignalOrGone.h"

#include <QRegularExpression>

const QString MinutesWord::emptyText = QStringLiteral("The minutes are empty, so they weren\u2019t saved.");
const QString MinutesWord::unsavedEditText =
    QStringLiteral("Your last changes aren\u2019t saved to the meeting yet. Save to try again.");
const QString MinutesWord::readOnlyText =
    QStringLiteral("Someone else is editing these minutes now, so this copy wasn\u2019t saved.");
const QString MinutesWord::notShownText = QStringLiteral("The minutes didn\u2019t open in the editor.");
const QString MinutesWord::replacedText =
    QStringLiteral("These minutes were replaced by a newer version in the editor, so this copy wasn\u2019t saved.");

MinutesWord::MinutesWord(Deps deps, QObject* parent)
    : MinutesEditor(parent)
    , m_deps(std::move(deps))
    , m_cache(m_deps.minutesFolder, m_deps.fileWork)
    , m_bridge(DocsBridge::Context{m_deps.panels, m_deps.engine.pending(), m_deps.clock, m_deps.minutesFolder,
                                   m_deps.fileWork})
{
    QPointer<MinutesWord> self(this);
    m_bridge.onSave = [self](QByteArray bytes, QString link) -> QCoro::Task<void> {
        if (!self)
            co_return;
        QCoro::Task<void> saving = self->save(std::move(bytes), std::move(link));
        co_await saving;
    };
    m_bridge.onEdited = [self] {
        if (self)
            self->markEdited();
    };
    m_bridge.onFocusHeader = [self] {
        if (self)
            Q_EMIT self->headerFocusAsked();
    };
    connect(&m_bridge, &DocsBridge::documentShown, this, &MinutesWord::pageShows);
    m_bridge.chatId = [self]() -> std::optional<QString> {
        if (!self)
            return std::nullopt;
        return self->m_transcriptId ? self->m_transcriptId : self->m_currentKey;
    };
}

EditorPage& MinutesWord::page()
{
    if (!m_page) {
        QPointer<MinutesWord> self(this);
        WordAgent* agent = &m_deps.agent;
        EditorEngine::AgentHandler handler = [self, agent](QJsonValue body) -> QCoro::Task<QJsonObject> {
            QPointer<EditorPage> page = self ? self->m_page : nullptr;
            WordAgent::DeltaSink deltas = [page](const QString& id, const QString& text) {
                if (page)
                    page->post(QStringLiteral("window.__pelmarDelta && window.__pelmarDelta(id, text)"),
                               QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("text"), text}});
            };
            QCoro::Task<QJsonObject> asking = agent->run(std::move(body), std::move(deltas));
            co_return co_await asking;
        };
        m_page = m_deps.engine.makePage(m_bridge, std::move(handler), this);
    }
    return *m_page;
}

void MinutesWord::setStatus(Status status, const QString& text)
{
    // Both are written: a bitwise or, not a short-circuit.
    if (setIfChanged(m_status, status) | setIfChanged(m_statusText, text))
        Q_EMIT changed();
}

MinutesEditor::Saved MinutesWord::saved() const
{
    if (m_edited && m_saved != Saved::saving && m_saved != Saved::failed)
        return Saved::unsaved;
    return m_saved;
}

void MinutesWord::setSaved(Saved saved, const QString& text)
{
    // A save that starts takes in every edit told so far; an open starts afresh.
    const bool edits = saved == Saved::saving || saved == Saved::clean ? setIfChanged(m_edited, false) : false;
    // All are written: a bitwise or, not a short-circuit.
    if (edits | setIfChanged(m_saved, saved) | setIfChanged(m_savedText, text)) {
        showSaveStateInPage();
        Q_EMIT changed();
    }
}

void MinutesWord::markEdited()
{
    // Edits kept read-only are for copying, never saved: they leave the state as it is.
    if (m_readOnly || m_shownReplaced || !setIfChanged(m_edited, true))
        return;
    showSaveStateInPage();
    Q_EMIT changed();
}

QJsonObject MinutesWord::saveStateForPage() const
{
    const auto name = [](Saved state) {
        switch (state) {
        case Saved::clean:
            return QStringLiteral("clean");
        case Saved::unsaved:
            return QStringLiteral("unsaved");
        case Saved::saving:
            return QStringLiteral("saving");
        case Saved::saved:
            return QStringLiteral("saved");
        case Saved::failed:
            return QStringLiteral("failed");
        }
        return QStringLiteral("clean");
    };
    return QJsonObject{{QStringLiteral("state"), name(saved())}, {QStringLiteral("text"), m_savedText}};
}

void MinutesWord::showSaveStateInPage()
{
    // A read-only page says so in its status line, whatever the state.
    if (!m_page || m_readOnly)
        return;
    m_page->post(QStringLiteral("window.pelmarDocs && window.pelmarDocs.showSaveState && "
                                "window.pelmarDocs.showSaveState(saveState)"),
                 QJsonObject{{QStringLiteral("saveState"), saveStateForPage()}});
}

void MinutesWord::focusPage(PagePart part)
{
    if (!m_page)
        return;
    m_page->post(QStringLiteral("window.pelmarDocs && window.pelmarDocs.focus && window.pelmarDocs.focus(part)"),
                 QJsonObject{{QStringLiteral("part"),
                              part == PagePart::ribbon ? QStringLiteral("ribbon") : QStringLiteral("document")}});
}

void MinutesWord::setReadOnly(bool readOnly)
{
    if (!setIfChanged(m_readOnly, readOnly))
        return;
    Q_EMIT changed();
    // A page not loaded yet gets it with its next open.
    if (!m_page)
        return;
    if (readOnly) {
        m_page->post(QStringLiteral("window.pelmarDocs && window.pelmarDocs.setReadOnly(readOnly)"),
                     QJsonObject{{QStringLiteral("readOnly"), readOnly}});
        return;
    }
    // Writable again: the text kept read-only was never saved and may be older than the record. It stays read-only
    // and unsaved until the next open replaces it with the minutes as the opener has them now (the page reads them
    // again once it has the lock); this editor's own last document may be older still.
    m_holding.reset();
    m_shownReplaced = true;
}

void MinutesWord::setInHistory(bool inHistory)
{
    if (!setIfChanged(m_inHistory, inHistory))
        return;
    Q_EMIT changed();
}

QCoro::Task<bool> MinutesWord::waitShown(QString dataUrl, QDeadlineTimer deadline, Generation::Ticket ticket)
{
    QPointer<MinutesWord> self(this);
    // Woken by each record the page shows, this open's or a later one's.
    while (self && m_opens.isCurrent(ticket) && m_page) {
        if (m_bridge.shownRecord() == dataUrl)
            co_return true;
        if (deadline.hasExpired())
            co_return false;
        const std::chrono::milliseconds left(std::max<qint64>(1, deadline.remainingTime()));
        SignalOrGone<MinutesWord, const QString&> shown(this, &MinutesWord::pageShows, left);
        co_await shown;
    }
    co_return false;
}

QCoro::Task<void> MinutesWord::open(MinutesDocument document)
{
    QPointer<MinutesWord> self(this);
    m_lastDocument = document;
    m_transcriptId = document.transcriptId;
    setInHistory(document.transcriptId.has_value());
    if (m_holding == document.text && m_holdingLayout == document.layout)
        co_return;
    const Generation::Ticket ticket = m_opens.next();
    const auto current = [&] { return self && m_opens.isCurrent(ticket); };
    setStatus(Status::opening);

    QCoro::Task<MinutesCache::Lookup> finding = m_cache.findAsync(document.key, document.text);
    const MinutesCache::Lookup lookup = co_await finding;
    if (!current())
        co_return;
    if (!lookup.error.isEmpty()) {
        setStatus(Status::failed, lookup.error);
        co_return;
    }
    if (lookup.stale) {
        // An edit the record never got, made from minutes since replaced: offering it would put the older text over
        // the newer one, so it goes to a file of its own and the user is told where.
        QCoro::Task<MinutesCache::KeptAside> keeping = m_cache.keepAsideAsync(document.key, document.title);
        const MinutesCache::KeptAside kept = co_await keeping;
        if (!current())
            co_return;
        if (!kept.error.isEmpty()) {
            setStatus(Status::failed, kept.error);
            co_return;
        }
        // Said at once: a download that fails now still leaves the user told where their edit is.
        if (setIfChanged(m_keptAside, kept.path))
            Q_EMIT changed();
    }
    QByteArray bytes;
    // An edit a failed save left for the record is offered again, as not saved, in place of the record's text.
    const bool unsavedEdit = lookup.bytes && lookup.unsaved;
    if (lookup.bytes) {
        bytes = *lookup.bytes;
    } else {
        try {
            const QString format = QStringLiteral("docx");
            QCoro::Task<QByteArray> downloading = m_deps.downloader.download(
                document.text, document.title, document.transcriptId, format, document.layout);
            bytes = co_await downloading;
        } catch (const UserError& error) {
            if (current())
                setStatus(Status::failed, error.text());
            co_return;
        }
        if (!current())
            co_return;
    }
    if (!unsavedEdit) {
        // Written again when it came from the cache too; a failure only costs the next open a download. Awaited, so
        // a save that follows never races this write. The record holds this text, so no edit is left unsaved.
        QCoro::Task<QString> caching =
            m_cache.writeAsync(bytes, document.key, document.text, MinutesCache::Mark::saved);
        co_await caching;
        if (!current())
            co_return;
    }
    // The record's text: a save of the offered edit sends it on to the record.
    m_holding = document.text;
    const auto showSaved = [&] {
        if (unsavedEdit)
            setSaved(Saved::failed, unsavedEditText);
        else
            setSaved(Saved::clean);
    };
    m_holdingLayout = document.layout;
    const QString fileName = MinutesCache::documentFileName(document.title);
    const QJsonObject record =
        m_bridge.openDocumentRecord(bytes, MinutesCache::documentLink(document.key, fileName), fileName);
    // The notice of a kept-aside edit stays with its minutes.
    if (m_currentKey != document.key && !lookup.stale && !m_keptAside.isEmpty()) {
        m_keptAside.clear();
        Q_EMIT changed();
    }
    m_currentKey = document.key;
    m_currentTitle = document.title;
    // One deadline for the page's part, on the clock: however slow the page or the machine, the user hears by then.
    const QDeadlineTimer deadline(m_deps.pageLimit);
    if (!m_started) {
        m_started = true;
        m_bridge.setPending(record);
        page().load();
    } else {
        // A page that has not asked for its document yet gets it when it asks.
        m_bridge.emitOpenDocx(record);
    }
    showSaved();
    QCoro::Task<bool> showing = waitShown(record.value(QLatin1String("dataUrl")).toString(), deadline, ticket);
    const bool opened = co_await showing;
    if (!current())
        co_return;
    if (!opened) {
        // Not "ready" over a page that shows nothing: the user gets the failure and Try again.
        m_bridge.dropOffered();
        m_holding.reset();
        setStatus(Status::failed, notShownText);
        co_return;
    }
    m_shownReplaced = false;
    // The save state too: a page loaded after it was last told learns it now.
    page().post(
        QStringLiteral("window.pelmarDocs && window.pelmarDocs.run('zoom-100');\n"
                       "window.pelmarDocs && window.pelmarDocs.showSaveState && "
                       "window.pelmarDocs.showSaveState(saveState);\n"
                       "window.pelmarDocs && window.pelmarDocs.setReadOnly(readOnly);\n"
                       "document.querySelectorAll('.editor-scroll').forEach((e) => { e.scrollTop = 0 });"),
        QJsonObject{{QStringLiteral("readOnly"), m_readOnly}, {QStringLiteral("saveState"), saveStateForPage()}});
    setStatus(Status::ready);
}

void MinutesWord::retry()
{
    if (m_lastDocument)
        detached(this, open(*m_lastDocument), "minutes editor retry");
}

void MinutesWord::prefetch(MinutesDocument document)
{
    detached(this, prefetching(std::move(document)), "minutes editor prefetch");
}

QCoro::Task<void> MinutesWord::prefetching(MinutesDocument document)
{
    QPointer<MinutesWord> self(this);
    if (m_status == Status::opening)
        co_return;
    if (!m_started) {
        m_started = true;
        page().prepareSize();
        page().load();
    }
    QCoro::Task<MinutesCache::Lookup> finding = m_cache.findAsync(document.key, document.text);
    const MinutesCache::Lookup lookup = co_await finding;
    // A stale edit waits for an open, which keeps it aside and says so.
    if (!self || lookup.bytes || lookup.stale)
        co_return;
    QByteArray bytes;
    try {
        const QString format = QStringLiteral("docx");
        QCoro::Task<QByteArray> downloading = m_deps.downloader.download(
            document.text, document.title, document.transcriptId, format, document.layout);
        bytes = co_await downloading;
    } catch (const UserError&) {
        qCInfo(lcMinutes) << "minutes prefetch failed";
        co_return;
    }
    if (!self)
        co_return;
    QCoro::Task<QString> writing = m_cache.writeAsync(bytes, document.key, document.text);
    co_await writing;
}

void MinutesWord::setMeeting(const QString& title, const QString& transcript)
{
    page().post(QStringLiteral("window.pelmarDocs && window.pelmarDocs.agent && "
                               "window.pelmarDocs.agent.setMeeting({ title, transcript })"),
                QJsonObject{{QStringLiteral("title"), title}, {QStringLiteral("transcript"), transcript}});
}

QCoro::Task<bool> MinutesWord::flush()
{
    QPointer<MinutesWord> self(this);
    // Read-only, or text kept read-only that an open is to replace: the page's edits are for copying, never saved.
    if (m_page && !m_readOnly && !m_shownReplaced) {
        try {
            QCoro::Task<QJsonValue> flushing = m_page->call(
                QStringLiteral("if (!window.pelmarDocs || !window.pelmarDocs.dirty()) return;\n"
                               "window.pelmarDocs.run('save');\n"
                               "for (let i = 0; i < 100 && window.pelmarDocs.dirty(); i++) "
                               "await new Promise((r) => setTimeout(r, 100));"),
                {});
            co_await flushing;
        } catch (const UserError&) {
        }
    }
    if (!self)
        co_return false;
    co_return saved() == Saved::clean || saved() == Saved::saved;
}

QCoro::Task<void> MinutesWord::save(QByteArray bytes, QString link)
{
    QPointer<MinutesWord> self(this);
    // A save of a document the page no longer holds would store older minutes over newer ones.
    // An open that starts meanwhile replaces the page's document, so the save stops too.
    const std::optional<QString> key = MinutesCache::keyOfLink(link);
    const Generation::Ticket opened = m_opens.current();
    const auto stillCurrent = [&] { return self && (!key || key == m_currentKey) && m_opens.isCurrent(opened); };
    // Read-only (the lock went to someone else, also while this save waited): nothing more is written.
    const auto lockGone = [&] {
        if (m_readOnly)
            setSaved(Saved::failed, readOnlyText);
        return m_readOnly;
    };
    if (!stillCurrent() || m_shownReplaced)
        throw MinutesWordError(replacedText);
    if (lockGone())
        throw MinutesWordError(readOnlyText);
    setSaved(Saved::saving);
    QJsonValue markdown;
    try {
        QCoro::Task<QJsonValue> reading = page().call(QStringLiteral("return await window.pelmarDocs.markdown()"), {});
        markdown = co_await reading;
    } catch (const UserError& error) {
        // A document opened meanwhile has a saved state of its own.
        if (stillCurrent())
            setSaved(Saved::failed, error.text());
        throw MinutesWordError(error.text());
    }
    if (!stillCurrent())
        throw MinutesWordError(replacedText);
    if (lockGone())
        throw MinutesWordError(readOnlyText);
    const QString cleaned = markdown.isString() ? cleanMinutesMarkdown(markdown.toString()) : QString();
    if (cleaned.isEmpty()) {
        setSaved(Saved::failed, emptyText);
        throw MinutesWordError(emptyText);
    }
    // Until the record has the edit, the cached copy is marked unsaved: a page closed after a failed update finds
    // it again on the next open instead of the record's older text.
    const bool recordBehind = (!m_holding || *m_holding != cleaned) && m_transcriptId;
    const std::optional<QString> cacheKey = m_currentKey;
    if (cacheKey) {
        const MinutesCache::Mark mark = recordBehind ? MinutesCache::Mark::unsaved : MinutesCache::Mark::saved;
        const QString base = m_holding.value_or(QString());
        QCoro::Task<QString> caching = m_cache.writeAsync(bytes, *cacheKey, cleaned, mark, base);
        const QString failure = co_await caching;
        if (!failure.isEmpty())
            qCInfo(lcMinutes) << "minutes cache write failed";
        if (!stillCurrent())
            throw MinutesWordError(replacedText);
        if (lockGone())
            throw MinutesWordError(readOnlyText);
    }
    const std::optional<QString> driveKey = fileKey();
    if (driveKey && m_deps.oneDrive && m_deps.oneDrive->isConnected())
        m_deps.oneDrive->save(*driveKey, m_currentTitle, bytes);
    if (recordBehind) {
        const QString id = *m_transcriptId;
        try {
            QCoro::Task<void> storing = m_deps.history.saveMinutes(id, cleaned);
            co_await storing;
        } catch (const UserError& error) {
            if (stillCurrent())
                setSaved(Saved::failed, error.text());
            throw;
        }
        if (!self)
            co_return;
        if (cacheKey) {
            QCoro::Task<QString> clearing = m_cache.markSavedAsync(*cacheKey);
            const QString failure = co_await clearing;
            if (!failure.isEmpty())
                qCInfo(lcMinutes) << "minutes cache mark not cleared";
        }
        if (!stillCurrent())
            throw MinutesWordError(replacedText);
    }
    m_holding = cleaned;
    // An open again (Try again, the lock taken back) opens what was saved, not the text first opened.
    if (m_lastDocument && m_lastDocument->key == cacheKey)
        m_lastDocument->text = cleaned;
    setSaved(Saved::saved);
    Q_EMIT minutesSaved(cleaned);
}

QCoro::Task<std::optional<MinutesWord::SavedDocument>> MinutesWord::savedDocument()
{
    QPointer<MinutesWord> self(this);
    if (!m_currentKey)
        co_return std::nullopt;
    const QString key = m_transcriptId.value_or(*m_currentKey);
    const QString title = m_currentTitle;
    QCoro::Task<std::optional<QByteArray>> reading = m_cache.documentAsync(*m_currentKey);
    const std::optional<QByteArray> bytes = co_await reading;
    if (!bytes)
        co_return std::nullopt;
    co_return SavedDocument{key, title, *bytes};
}

QString MinutesWord::cleanMinutesLine(const QString& line)
{
    static const QRegularExpression boldHeading(QStringLiteral("^(#{1,6}) \\*\\*([^*]+)\\*\\*\\s*$"));
    static const QRegularExpression escapedNumber(QStringLiteral("^\\\\(\\d+)\\."));
    QString out = line;
    const QRegularExpressionMatch heading = boldHeading.match(out);
    if (heading.hasMatch())
        out = heading.captured(1) + u' ' + heading.captured(2);
    const QRegularExpressionMatch number = escapedNumber.match(out);
    if (number.hasMatch())
        out = number.captured(1) + u'.' + out.mid(number.capturedEnd());
    return out;
}

QString MinutesWord::cleanMinutesMarkdown(const QString& text)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        line = cleanMinutesLine(line);
    return lines.join(u'\n').trimmed();
}
