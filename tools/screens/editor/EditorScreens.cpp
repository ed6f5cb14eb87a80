// The minutes editor's screens: the shipped page with a document open, with its assistant panel, and the failure
// notice. They show a real web view, so scripts/screens renders them on an X server (its web-view pass).
#include "FakeFilePanels.h"
#include "FakeSessionRefresher.h"
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "editor/MinutesDownload.h"
#include "editor/MinutesWord.h"
#include "editor/MinutesWordError.h"
#include "editor/WordAgent.h"
#include "editor/views/MinutesWordView.h"
#include "editor/views/WebEditorEngine.h"
#include "library/NativeHistoryService.h"
#include "net/HttpExchange.h"
#include "net/TokenStorage.h"
#include "platform/AppEvents.h"
#include "platform/Clock.h"
#include "screens/ScreenRegistry.h"
#include "screens/ScreenSettle.h"
#include "ui/Fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonValue>
#include <QPointer>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {
const QString kMinutes = QStringLiteral(
    "# Minutes of the board meeting\nAcme Holdings Ltd, 14 March, 10:00\n## Present\nAmara Obi (chair), Tunde Bello, "
    "Grace Lee\n## 1. Minutes of the previous meeting\nThe minutes of the meeting of 12 February were accepted as a "
    "true record, with the audit committee date corrected to March.\n## 2. Quarterly accounts\nRevenue rose 11% on "
    "the same quarter last year; costs were flat. The board deferred the dividend until the cash position is "
    "circulated.\n## 3. Actions\nTunde Bello to circulate the cash position by 28 March.\nGrace Lee to file the "
    "annual return by 30 April.");

// What the editor screens run on: the stand-in scripts/screens started, and a signed-in session of their own.
struct World {
    const std::unique_ptr<QNetworkAccessManager> networkAccess = makeNetworkAccess();
    QNetworkAccessManager& network = *networkAccess;
    MemorySecretStore secrets;
    MemoryPreferences preferences;
    TokenStorage tokens{secrets, preferences};
    AppEvents events;
    FakeSessionRefresher refresher; // the screens' token never expires
    QTemporaryDir root;
    FakeFilePanels panels;
    MinutesDownload download{network, Screens::apiBase(), tokens, refresher};
    WordAgent agent{network, Screens::apiBase(), tokens, refresher};
    NativeHistoryService history{network, Screens::apiBase(), tokens, refresher, events};
    FileWorkQueue fileWork;
    WebEditorEngine engine;

    World()
    {
        // As the program does before its editor can start the web engine.
        Fonts::registerAll();
        tokens.setTokens(QStringLiteral("screens-token"));
    }
};

World& editorWorld()
{
    static World* made = new World;
    return *made;
}

// Refuses every document, as a service that cannot render them would.
class FailingDownloads final : public MinutesDownloader {
public:
    QCoro::Task<QByteArray> download(QString, QString, std::optional<QString>, QString, DownloadLayout) override
    {
        throw MinutesWordError(MinutesDownload::wordFailedText);
        co_return QByteArray();
    }
};

// Whether `expression` holds in the page, once the page has run `prepare` and drawn two more frames: what it shows
// is then painted.
bool shows(MinutesWord& word, const QString& expression, const QString& prepare)
{
    // Shared with the task, which may outlive this wait when the page never answers.
    auto answer = std::make_shared<std::optional<bool>>();
    auto asking = [](QPointer<MinutesWord> target, QString check, QString before,
                     std::shared_ptr<std::optional<bool>> into) -> QCoro::Task<void> {
        try {
            QCoro::Task<QJsonValue> painted = target->page().call(
                QStringLiteral("%2\nawait new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));\n"
                               "return !!(%1);").arg(check, before), {});
            const QJsonValue value = co_await painted;
            *into = value.toBool();
        } catch (const std::exception&) {
            *into = false;
        }
    };
    QCoro::Task<void> task = asking(QPointer<MinutesWord>(&word), expression, prepare, answer);
    Screens::settle([answer] { return answer->has_value(); }, "the editor page's frame", std::chrono::seconds(10));
    return answer->value_or(false);
}

// `painted`: what the page must show before it is grabbed (a script expression); `prepare`: script that brings it
// about, run again on each ask, so it must do nothing once done (a command the page missed is sent again).
QWidget* editor(MinutesDownloader* downloader, const std::function<void(MinutesWord&)>& then = {},
                const QString& painted = QStringLiteral("document.body.innerText.includes('Opened ')"),
                const QString& prepare = {})
{
    World& w = editorWorld();
    auto* holder = new QWidget;
    auto* word = new MinutesWord(MinutesWord::Deps{w.engine, downloader ? *downloader : w.download, w.agent, w.history,
                                                   w.panels, Clock::system(),
                                                   w.root.filePath(QStringLiteral("Minutes")), w.fileWork, nullptr},
                                 holder);
    auto* view = new MinutesWordView(*word, [] {}, holder);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    holder->resize(1200, 800);
    holder->show();
    // The failing screen's document must not be in the cache the others filled.
    const QString key = downloader ? QStringLiteral("screens-failed") : QStringLiteral("screens-board");
    word->open({kMinutes, QStringLiteral("Board meeting, March"), key, std::nullopt, {}});
    Screens::settle([word] { return word->status() == MinutesEditor::Status::ready ||
                                    word->status() == MinutesEditor::Status::failed; },
                    "the minutes document", std::chrono::seconds(30));
    if (then)
        then(*word);
    // Asked again until it holds: a panel the page opens may take a few frames, and a loaded machine many more.
    QElapsedTimer waited;
    waited.start();
    while (word->status() == MinutesEditor::Status::ready && !shows(*word, painted, prepare)) {
        if (waited.elapsed() > 120000) {
            qWarning("screens: gave up waiting for the editor page to show %s", qPrintable(painted));
            break;
        }
    }
    // The "Opening…" cover fades out once the document is open.
    Screens::settle([view] { return !view->coverShown(); }, "the cover's fade");
    return holder;
}
} // namespace

BOARDLYN_SCREEN_WEBVIEW("editor-document", [] { return editor(nullptr); }, QSize(1200, 800))
BOARDLYN_SCREEN_WEBVIEW("editor-assistant", [] {
    return editor(nullptr, [](MinutesWord& word) {
        word.setMeeting(QStringLiteral("Board meeting, March"), QStringLiteral("[00:00:05] Amara Obi: Welcome."));
    }, QStringLiteral("!document.querySelector('aside.assistant').hidden"
                      " && document.querySelector('aside.assistant').getBoundingClientRect().width > 0"),
       // Opened only while hidden: the command toggles.
       QStringLiteral("const pane = document.querySelector('aside.assistant');\n"
                      "if (pane && pane.hidden) window.pelmarDocs.run('assistant');"));
}, QSize(1200, 800))
BOARDLYN_SCREEN_WEBVIEW("editor-failed", [] {
    static FailingDownloads failing;
    return editor(&failing);
}, QSize(1200, 800))
