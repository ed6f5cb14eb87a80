// The board pack page as the program's window shows it, the Ask dock open beside it: what the page says is drawn
// whole in the room the window leaves it.
#include "Seed.h"
#include "ServicesRig.h"
#include "TestRegistry.h"
#include "app/AppModel.h"
#include "app/views/AppWindow.h"
#include "app/views/BoardlynApp.h"
#include "app/views/MainView.h"
#include "auth/AuthService.h"
#include "board/packs/views/BoardPackEditorView.h"
#include "net/TokenStorage.h"
#include "routes/Routes.h"
#include "ui/KitText.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>

namespace {

QScrollArea* scrollOf(QWidget* widget)
{
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up))
            return scroll;
    return nullptr;
}

// The first wrapping text shown narrower than one of its words, with that word.
QString brokenWord(QWidget* page)
{
    for (KitText* text : page->findChildren<KitText*>()) {
        if (!text->isVisibleTo(page) || !text->hasHeightForWidth())
            continue;
        const QFontMetricsF metrics(text->font());
        for (const QString& word : text->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            if (metrics.horizontalAdvance(word) > text->width() + 1)
                return word + QStringLiteral(" in \"") + text->text() + QStringLiteral("\"");
    }
    return {};
}

} // namespace

class PackInWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void packBesideTheDock_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1380x860") << QSize(1380, 860);
        QTest::newRow("1100x760") << QSize(1100, 760);
    }
    // The title and its date line are drawn in the first screen, each paper keeps the height its lines need, and no
    // text breaks inside a word.
    void packBesideTheDock()
    {
        QFETCH(QSize, window);
        // The demo's Ebony Capital: its next meeting's pack is published, its portal on and its meeting linked, so the
        // header has all of its buttons and the agenda's foot all of its own.
        ServicesRig rig;
        standin::installServiceRoutes(rig.server);
        standin::seedDemo(rig.server);
        AppServices& services = rig.make();
        rig.prefs->setValue(QStringLiteral("aiDataSharingDisclosureSeen.demo-user"), true);
        services.tokens().setTokens(QStringLiteral("demo"));
        services.auth().setState(AuthState::authenticated(AuthUser{
            QStringLiteral("demo-user"), QStringLiteral("dana@boardlyn.test"), QStringLiteral("Dana Demo"), true}));
        services.model().setSection(Section::companies);
        services.model().setPendingCompany(QStringLiteral("co-006/board/bp-3"));

        BoardlynApp app(services, true);
        app.setQuitAction([] {});
        AppWindow* shell = app.mainWindow();
        QVERIFY(shell);
        shell->resize(window);
        shell->show();
        auto* main = shell->findChild<MainView*>();
        QVERIFY(main);
        main->setAskOpen(true);
        BoardPackEditorView* editor = nullptr;
        QTRY_VERIFY((editor = main->findChild<BoardPackEditorView*>()) && editor->editor().pack());
        QTRY_VERIFY(main->dock() && main->dock()->isVisible());
        QScrollArea* scroll = scrollOf(editor);
        QVERIFY(scroll);
        auto* title = editor->findChild<KitText*>(QStringLiteral("packTitle"));
        QVERIFY(title);
        KitText* date = nullptr;
        for (KitText* text : editor->findChildren<KitText*>())
            if (text->text() == editor->dateLine())
                date = text;
        QVERIFY(date);
        // Shown once the layouts have settled.
        QTRY_VERIFY(title->isVisible() && date->isVisible()
                    && editor->height() >= editor->heightForWidth(editor->width()));
        QVERIFY(!title->text().isEmpty());
        QVERIFY(editor->papersReadyButton());
        const QRect view = scroll->viewport()->rect();
        for (KitText* line : {title, date}) {
            QVERIFY2(line->width() > 0 && line->height() >= line->heightForWidth(line->width()),
                     qPrintable(line->text()));
            const QRect drawn(line->mapTo(scroll->viewport(), QPoint(0, 0)), line->size());
            QVERIFY2(view.contains(drawn), qPrintable(line->text()));
        }

        int papers = 0;
        for (QWidget* paper : editor->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^paper:")))) {
            if (!paper->isVisibleTo(editor))
                continue;
            ++papers;
            QVERIFY2(paper->height() >= paper->heightForWidth(paper->width()), qPrintable(paper->objectName()));
            QVERIFY2(paper->height() >= paper->minimumSizeHint().height(), qPrintable(paper->objectName()));
        }
        QVERIFY(papers > 0);
        QCOMPARE(brokenWord(editor), QString());
    }
};

BOARDLYN_TEST(PackInWindowTest)
#include "PackInWindowTest.moc"
