/*
 * Opens the pack editor on a seeded pack and gives tests small helpers to read and press what it
 * shows. A test builds ViewRig, waits on loaded() before looking for widgets, then scripts server
 * replies or sets the fakes' answers through the rig's public members. Menus are worked through
 * their real popup entries, found by accessible name.
 */
#pragma once
// The board pack editor's page over the stand-in's board pack routes, with fakes for the window's tools.
#include "BookRig.h"
#include "FakeFilePanels.h"
#include "MemoryClipboard.h"
#include "RecordingUrlOpener.h"
#include "board/packs/views/AgendaSection.h"
#include "board/packs/views/BoardPackEditorView.h"
#include "ui/ConfirmDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/RowMenu.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace packviews {

// Answers each question as told and keeps what was asked.
class AnsweringConfirmer final : public Confirmer {
public:
    bool answer = false;
    QStringList asked;
    QCoro::Task<bool> confirm(QString message, QString button) override
    {
        // Kept before the answer goes back, so a test can check the question even when the answer
        // is no.
        asked << message + QStringLiteral(" / ") + button;
        co_return answer;
    }
};

// None gives the editor no portal at all, while Off gives it one whose flag is false.
enum class PortalState { None, Off, On };

struct ViewRig : BookRig {
    DeskDialogs dialogs;
    AnsweringConfirmer confirmer;
    FakeFilePanels panels;
    MemoryClipboard clipboard;
    RecordingUrlOpener urls;
    // Declared after the fakes, so it is destroyed before them.
    std::unique_ptr<BoardPackEditorView> view;
    std::optional<PelmarJurisdiction> rules; // the company's rule book, as the editor asks for it

    explicit ViewRig(const std::function<void(QJsonObject&)>& edit = {}, PortalState portal = PortalState::None,
                     bool library = false)
    {
        standin::installBoardPackRoutes(server);
        QJsonObject pack = standin::demoBoardPack();
        if (edit)
            edit(pack);
        // Stored after the edit, so the first load already sees the test's changes.
        standin::setBoardPack(server, pack);
        std::optional<DeskPortal> shown;
        if (portal != PortalState::None)
            shown = DeskPortal{"https://portal.boardlyn.com/b/1", "KX4821", portal == PortalState::On, {}, std::nullopt};
        // The callback reads rules when it is called, so a test may fill it after building the
        // rig. It holds this, so the rig must stay where it is.
        view = std::make_unique<BoardPackEditorView>(*api, PackTools{dialogs, confirmer, panels, clipboard, urls, clock},
                                                     BoardPackEditor::Opened{pack.value("id").toString(), {}, shown, library,
                                                                             [this] { return rules; }});
        view->resize(1200, 800);
        view->show();
    }
    bool loaded() { return QTest::qWaitFor([this] { return view->editor().pack().has_value(); }); }
};

inline QStringList menuLabels(RowMenu* menu)
{
    menu->setOpen(true);
    QStringList labels;
    for (PlainPress* entry : menu->popup()->findChildren<PlainPress*>())
        labels << entry->accessibleName();
    menu->setOpen(false);
    return labels;
}

inline void chooseEntry(RowMenu* menu, const QString& label)
{
    menu->setOpen(true);
    for (PlainPress* entry : menu->popup()->findChildren<PlainPress*>())
        if (entry->accessibleName() == label) {
            entry->click();
            return;
        }
    // QFAIL returns from this helper only, so the caller's next lines still run.
    QFAIL(qPrintable("no menu entry " + label));
}

inline QStringList titlesOf(QWidget* root)
{
    QStringList titles;
    for (auto* press : root->findChildren<TextPress*>("itemTitle"))
        titles << press->text();
    return titles;
}
} // namespace packviews
