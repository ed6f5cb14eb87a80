/*
 * Exercises the layout and letterhead screens against a scripted local server, mostly by clicking
 * and typing as a user would. A rig loads the layout store from that server; a dialog, page or
 * window built on it is then driven, and the checks read the widgets, the store and the requests
 * the server recorded. Server data changed in mid-test reaches the views only after the store or
 * the page's model loads again. Replies arrive through the event loop, so checks that depend on
 * one either await the load or poll with the QTRY macros. Several tests compare widget pointers to
 * tell a kept row from a rebuilt one.
 */
#include "FakeFilePanels.h"
#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "routes/Routes.h"

#include "minutes/layout/LayoutFiles.h"
#include "minutes/layout/LayoutImages.h"
#include "minutes/layout/LayoutPages.h"
#include "minutes/layout/LayoutSteps.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "minutes/layout/TypedDetails.h"
#include "minutes/layout/views/LayoutDialog.h"
#include "minutes/layout/views/LayoutPreviews.h"
#include "minutes/layout/views/LetterheadDialogs.h"
#include "minutes/layout/views/LetterheadPage.h"
#include "minutes/layout/views/MinutesLayoutWindow.h"
#include "minutes/layout/views/TemplateDialogs.h"
#include "minutes/layout/views/TemplatesPage.h"
#include "minutes/layout/views/TypedDetailsForm.h"
#include "minutes/layout/views/UploadChecks.h"
#include "ui/DSDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/TitledPress.h"

#include <QAbstractScrollArea>
#include <QBuffer>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

using standin::Reply;

// Lets a test data column carry a LayoutStep, as choosingKeepsTheRowsAndTheFocus_data() needs. The
// macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(LayoutStep)

namespace {
// One template as the service lists it. The ref is the id behind "own:", so id "a" becomes
// "own:a", the form a LayoutPick uses. The name doubles as the single header line of the look.
QJsonObject templateRow(const char* id, const char* name, const char* kind, bool isDefault)
{
    return QJsonObject{{"id", id}, {"ref", QStringLiteral("own:") + id}, {"name", name}, {"meeting_kind", kind},
                       {"is_default", isDefault},
                       {"look", QJsonObject{{"header", QJsonObject{{"lines", QJsonArray{QString::fromUtf8(name)}}}}}}};
}

// Members are built top to bottom: the store needs the fixture's client, and the context is made
// from the store, the panels and the presenter, so it has to stay last. A test declares its pages
// and windows after the rig, so they are destroyed before what they use.
struct ViewRig {
    NetFixture f;
    MinutesLayoutStore store{*f.minutes};
    FakeFilePanels panels;
    DeskDialogs dialogs;
    LayoutViewContext context{store, *f.pelmar, nullptr, panels, dialogs};

    // Ends with the layout already loaded, so a test can dereference store.layout() at once. Every
    // test with a rig starts from Firm A, the default for all meetings, and Firm B, for board
    // meetings, in that order; indexes such as templates[1] count on it.
    ViewRig()
    {
        standin::installTemplatesRoutes(f.server);
        standin::setMinutesTemplates(f.server, QJsonArray{templateRow("a", "Firm A", "all", true),
                                                          templateRow("b", "Firm B", "board", false)});
        await(store.load());
    }
    // An uploaded letterhead (with or without its footer) and the practice's details on the service, read.
    void uploadedLetterhead(bool footer)
    {
        // `footer` sets just the flag that records what was asked for. The preview's own footer
        // stays empty either way, so the two can disagree, which
        // uploadedLetterheadSaysWhatIsUsed() tests by itself.
        standin::setUploadedLetterhead(f.server, QJsonObject{{"source", "uploaded"}, {"name", "head.docx"}, {"footer", footer},
                                                             {"preview", QJsonObject{{"kind", "docx"},
                                                                                     {"header", QJsonObject{{"lines", QJsonArray{"Acme"}}}},
                                                                                     {"footer", QJsonObject{}}}}});
        standin::setPractice(f.server, QString(), QJsonObject{{"firm_name", "Acme"}});
        // The store read the service once in the constructor; without this second load the views
        // would still show no letterhead.
        await(store.load());
    }
    // "Type your details instead" pressed on `page`: the typed details dialog, shown (null when none opened).
    TypedDetailsDialog* typeInstead(LetterheadPage& page)
    {
        // The same link offers the opposite kind of letterhead, so its title is checked before the
        // click. On a page whose letterhead is typed it reads "Upload a letterhead file instead",
        // and the helper returns null without pressing anything.
        auto* swap = page.findChild<TextLink*>(QStringLiteral("SwitchLetterhead"));
        if (!swap || swap->title() != QLatin1String("Type your details instead"))
            return nullptr;
        QTest::mouseClick(swap, Qt::LeftButton);
        // The cast gives null when the presenter holds another dialog or none, so callers verify
        // the result before using it.
        auto* dialog = qobject_cast<TypedDetailsDialog*>(dialogs.content());
        // The rig has no window layer to put the presenter's content on screen, so the dialog is
        // shown by hand.
        if (dialog)
            dialog->show();
        return dialog;
    }
};

// Finds a row by its accessible name, the template or letterhead it stands for. It returns null
// when no row matches, and most callers use the result directly, so a renamed row crashes the test
// instead of failing a check.
OptionRow* rowNamed(const LayoutStepsView& view, const QString& name)
{
    for (OptionRow* row : view.rows()) {
        if (row->accessibleName() == name)
            return row;
    }
    return nullptr;
}

QByteArray pngBytes(int width, int height)
{
    // A new QImage holds uninitialised pixels, so it is filled before it is encoded.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    // The buffer writes straight into `bytes`, which therefore has to be declared before it and
    // outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

class LayoutViewsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows follow the layout; clicking a row moves the selection; the pick comes back and closes only this dialog.
    void templateStepHandsBackThePick()
    {
        ViewRig rig;
        std::optional<LayoutPick> applied;
        auto* dialog = new LayoutDialog(rig.context, LayoutStep::Template, LayoutPick{}, std::nullopt,
                                        [&applied](const LayoutPick& pick) { applied = pick; });
        rig.dialogs.open(dialog);
        LayoutStepsView& view = *dialog->stepsView();
        // The rig's two templates and the four built-in ones, which layoutWindow() counts as
        // cards: 2 + 4 = 6.
        QCOMPARE(view.rows().size(), 6);
        QVERIFY(rowNamed(view, "Firm A")->isOn()); // the default, with no kind
        QVERIFY(!dialog->frame()->backButton());
        // QTest sends the click to the widget itself, so the dialog need not be on screen.
        QTest::mouseClick(rowNamed(view, "Modern"), Qt::LeftButton);
        QVERIFY(rowNamed(*dialog->stepsView(), "Modern")->isOn());
        QVERIFY(!rowNamed(*dialog->stepsView(), "Firm A")->isOn());
        QTest::mouseClick(dialog->stepsView()->button("Use this template"), Qt::LeftButton);
        // The letterhead half stays nullopt because this step asked for a template alone; it must
        // not come back filled with a default.
        QCOMPARE(applied, std::optional<LayoutPick>(LayoutPick{QStringLiteral("builtin:modern"), std::nullopt}));
        QVERIFY(!rig.dialogs.isOpen());
    }

    // Choosing a row by keyboard keeps every row of the step and the focus on the row chosen.
    void choosingKeepsTheRowsAndTheFocus_data()
    {
        // Runs the same test on both choosing steps. Each row names an option that is off at the
        // start, since choosing one already on would prove nothing.
        QTest::addColumn<LayoutStep>("step");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("template") << LayoutStep::Template << QStringLiteral("Modern");
        QTest::newRow("letterhead") << LayoutStep::Letterhead << QStringLiteral("No letterhead");
    }
    void choosingKeepsTheRowsAndTheFocus()
    {
        QFETCH(LayoutStep, step);
        QFETCH(QString, chosen);
        ViewRig rig;
        auto* dialog = new LayoutDialog(rig.context, step, LayoutPick{}, std::nullopt, {});
        rig.dialogs.open(dialog);
        LayoutStepsView& view = *dialog->stepsView();
        // The list holds pointers, so the comparison after the key press fails if a row was
        // rebuilt, dropped or moved, even when the new rows look the same.
        const QList<OptionRow*> before = view.rows();
        OptionRow* row = rowNamed(view, chosen);
        QVERIFY(row && !row->isOn());
        row->setFocus(Qt::TabFocusReason);
        QTest::keyClick(row, Qt::Key_Space);
        QCOMPARE(view.rows(), before);
        QVERIFY(row->isOn());
        // QWidget::focusWidget() gives the child that last took the focus inside the view, and
        // works without an active window. hasFocus() would need one.
        QCOMPARE(view.focusWidget(), row);
        // Exactly one row may be on: the chosen one is, and the default that was on before has
        // gone off.
        for (OptionRow* other : before)
            QCOMPARE(other->isOn(), other == row);
    }

    // A template the firm adds while the dialog is open builds its one row; the others stay.
    void anAddedTemplateBuildsOneRow()
    {
        ViewRig rig;
        auto* dialog = new LayoutDialog(rig.context, LayoutStep::Template, LayoutPick{}, std::nullopt, {});
        rig.dialogs.open(dialog);
        const QList<OptionRow*> before = dialog->stepsView()->rows();
        // Replaces the server's list with the same two templates plus Firm C. The open dialog
        // learns of it through the store's load below, not from this call.
        standin::setMinutesTemplates(rig.f.server,
                                     QJsonArray{templateRow("a", "Firm A", "all", true),
                                                templateRow("b", "Firm B", "board", false),
                                                templateRow("c", "Firm C", "general", false)});
        await(rig.store.load());
        const QList<OptionRow*> after = dialog->stepsView()->rows();
        QCOMPARE(after.size(), before.size() + 1);
        // Collects the rows whose pointers were not there before. The size check alone would also
        // pass if all the rows had been thrown away and built again.
        QList<OptionRow*> made;
        for (OptionRow* row : after)
            if (!before.contains(row))
                made.append(row);
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.first()->accessibleName(), QStringLiteral("Firm C"));
    }

    // Back: none at the step the dialog opened at; from the adding steps back to where they came from, keeping the
    // selection; the frame is 760 wide only for the template upload.
    void backRulesInTheDialog()
    {
        ViewRig rig;
        auto* dialog = new LayoutDialog(rig.context, LayoutStep::Letterhead, LayoutPick{}, std::nullopt, {});
        rig.dialogs.open(dialog);
        // The dialog opened at this step, so there is nothing to go back to. The same check after
        // the round trip shows that returning removes the arrow again.
        QVERIFY(!dialog->frame()->backButton());
        // Moves the selection off its starting value first; otherwise finding it kept after Back
        // could not be told from a reset.
        QTest::mouseClick(rowNamed(*dialog->stepsView(), "No letterhead"), Qt::LeftButton);
        QTest::mouseClick(dialog->stepsView()->button("Upload a letterhead"), Qt::LeftButton);
        QCOMPARE(dialog->steps().step(), LayoutStep::LetterheadAdd);
        QCOMPARE(dialog->frame()->titleLabel()->text(), QStringLiteral("Add a letterhead"));
        QVERIFY(dialog->frame()->backButton());
        QTest::mouseClick(dialog->frame()->backButton(), Qt::LeftButton);
        QCOMPARE(dialog->steps().step(), LayoutStep::Letterhead);
        QVERIFY(rowNamed(*dialog->stepsView(), "No letterhead")->isOn());
        QVERIFY(!dialog->frame()->backButton());

        auto* templates = new LayoutDialog(rig.context, LayoutStep::Template, LayoutPick{}, std::nullopt, {});
        rig.dialogs.open(templates);
        QTest::mouseClick(templates->stepsView()->button("Upload a Word template"), Qt::LeftButton);
        QCOMPARE(templates->frame()->width(), 760);
        // The third tip sets its marker apart in a monospaced face, in the tip's own words.
        QLabel* marker = nullptr;
        // The tips are plain labels without object names, so the one wanted is found by the marker
        // in its text.
        for (QLabel* label : templates->findChildren<QLabel*>())
            if (label->text().contains(QStringLiteral("{{MINUTES}}")))
                marker = label;
        QVERIFY(marker);
        QCOMPARE(marker->textFormat(), Qt::RichText);
        QVERIFY(marker->text().contains(QStringLiteral("font-family:monospace")));
        // Passing the markup through a text document strips the tags, so the words are compared as
        // the user reads them, whatever styling surrounds the marker.
        QTextDocument shown;
        shown.setHtml(marker->text());
        QCOMPARE(shown.toPlainText(), QStringLiteral("Want the minutes in a set place? Type {{MINUTES}} there. "
                                                     "Otherwise they replace the old content."));
        QTest::mouseClick(templates->frame()->backButton(), Qt::LeftButton);
        QCOMPARE(templates->steps().step(), LayoutStep::Template);
        QCOMPARE(templates->frame()->width(), 640);
    }

    // Each step replaces the one before in the dialog's one frame: no second frame appears, the steps keep their
    // view, and the frame's title, subtitle and width follow the step.
    void stepsReplaceEachOtherInOneFrame()
    {
        ViewRig rig;
        auto* dialog = new LayoutDialog(rig.context, LayoutStep::Template, LayoutPick{}, std::nullopt, {});
        rig.dialogs.open(dialog);
        // This dialog is its own frame, so frame()->titleLabel() and dialog->titleLabel() are the
        // same thing. The template dialogs in templateDialogFrames() differ: they hold their frame
        // as a child.
        QCOMPARE(dialog->frame(), static_cast<DSDialog*>(dialog));
        LayoutStepsView* view = dialog->stepsView();
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Template"));
        QTest::mouseClick(view->button("Upload a Word template"), Qt::LeftButton);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Upload a Word template"));
        QCOMPARE(dialog->width(), 760);
        // findChildren() looks at descendants and leaves out the dialog itself, so an empty list
        // means that no second frame is nested inside.
        QVERIFY(dialog->findChildren<DSDialog*>().isEmpty());
        // The pointer taken before the step changed must still be the view: a step swaps what is
        // in the view, not the view.
        QCOMPARE(dialog->stepsView(), view);
        QCOMPARE(dialog->content(), static_cast<QWidget*>(view));
        QVERIFY(dialog->backButton());
        QTest::mouseClick(dialog->backButton(), Qt::LeftButton);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Template"));
        QCOMPARE(dialog->width(), 640);
        QVERIFY(!dialog->backButton());
        QVERIFY(dialog->findChildren<DSDialog*>().isEmpty());
    }

    // A failed firm-wide save keeps the step open with the words; the retry goes through and closes, handing back
    // the letterhead chosen.
    void failedFirmWideSaveStays()
    {
        ViewRig rig;
        std::optional<LayoutPick> applied;
        // The dialog starts with a template picked and no letterhead. Both halves are compared at
        // the end, which shows that the letterhead step hands the template through untouched.
        auto* dialog = new LayoutDialog(rig.context, LayoutStep::Letterhead, LayoutPick{QStringLiteral("own:a"), std::nullopt},
                                        std::nullopt, [&applied](const LayoutPick& pick) { applied = pick; });
        rig.dialogs.open(dialog);
        QTest::mouseClick(dialog->stepsView()->forAllRow(), Qt::LeftButton);
        QVERIFY(dialog->steps().forAll());
        // The scripted 503 answers one PUT. The retry further down reaches the normal settings
        // route and succeeds, with no second script needed.
        rig.f.server.script("PUT", "/minutes/settings", Reply::detail(503, "The service is busy."));
        QTest::mouseClick(dialog->stepsView()->button("Use this letterhead"), Qt::LeftButton);
        QTRY_COMPARE(dialog->steps().error(), QStringLiteral("The service is busy."));
        QVERIFY(rig.dialogs.isOpen());
        // The callback must not have run: a pick handed over before the save succeeded would be
        // applied by the caller although the firm's setting never changed.
        QVERIFY(!applied);
        // The row has to stay on, or the retry would quietly save for this one case instead of for
        // the whole firm.
        QVERIFY(dialog->stepsView()->forAllRow()->isOn());
        // Read before the retry, because success closes the dialog and its steps should not be
        // touched after that.
        const QString chosen = dialog->steps().selectedLetterhead();
        QVERIFY(!chosen.isEmpty());
        QTest::mouseClick(dialog->stepsView()->button("Use this letterhead"), Qt::LeftButton);
        QTRY_VERIFY(applied);
        QCOMPARE(*applied, (LayoutPick{QStringLiteral("own:a"), chosen}));
        QVERIFY(!rig.dialogs.isOpen());
    }

    // Removing a template asks first, naming it; only the confirmation sends the DELETE.
    void removalAsksFirst()
    {
        ViewRig rig;
        // Index 1 is Firm B, the name the question has to quote.
        auto* menu = new TemplateMenuDialog(rig.context, rig.store.layout()->templates[1]);
        rig.dialogs.open(menu);
        QTest::mouseClick(menu->removeButton(), Qt::LeftButton);
        // The menu is never shown in this test, so isVisible() would be false whatever happens.
        // isHidden() tells whether the confirmation itself is still hidden.
        QVERIFY(!menu->confirm()->isHidden());
        QVERIFY(menu->confirm()->question().contains(QStringLiteral("\u201cFirm B\u201d")));
        // Checked between the two clicks: the first Remove may only open the question.
        QCOMPARE(rig.f.server.count("DELETE", "/minutes/templates/*"), 0);
        QTest::mouseClick(menu->confirm()->removeButton(), Qt::LeftButton);
        QTRY_VERIFY(!rig.dialogs.isOpen());
        QCOMPARE(rig.f.server.count("DELETE", "/minutes/templates/*"), 1);
        // The list has shrunk in the store too, so views built on it drop the row without a reload
        // by the test.
        QCOMPARE(rig.store.layout()->templates.size(), 1);
    }

    // "Type your details instead" only opens the form: the uploaded letterhead stays until the typed save.
    void switchingToTypedKeepsTheUpload()
    {
        ViewRig rig;
        rig.uploadedLetterhead(true);
        LetterheadPage page(rig.context, {});
        TypedDetailsDialog* dialog = rig.typeInstead(page);
        QVERIFY(dialog);
        // The form waits for the practice's details to be read; until then there are no fields or
        // buttons to act on.
        QTRY_VERIFY(dialog->form()->showsForm());
        QCOMPARE(rig.f.server.count("DELETE", "/minutes/letterhead"), 0);
        // Both sides are checked, the server for a DELETE and the store for its source, since a
        // local change alone would already make the page lose the upload.
        QCOMPARE(rig.store.layout()->letterhead.source, QStringLiteral("uploaded"));
        QTest::mouseClick(dialog->form()->cancelButton(), Qt::LeftButton);
        QVERIFY(!rig.dialogs.isOpen());
        QCOMPARE(rig.f.server.count("DELETE", "/minutes/letterhead"), 0);
    }

    // The template dialogs: the drop step 600 wide with its subtitle; a template's own dialog 720 wide, its file's
    // name under its title, and "My default template".
    void templateDialogFrames()
    {
        ViewRig rig;
        QJsonObject named = templateRow("b", "Firm B", "board", false);
        // Only Firm B gets a file name, as its dialog is the one opened below.
        named.insert("file_name", "board-pack.docx");
        standin::setMinutesTemplates(rig.f.server, QJsonArray{templateRow("a", "Firm A", "all", true), named});
        await(rig.store.load());
        TemplatesPage page(rig.context, {}, {});
        // Gathers the texts of all descendants, hidden ones included, so contains() says that a
        // text exists and not that it can be seen.
        const auto texts = [](QWidget* in) {
            QStringList out;
            for (KitText* text : in->findChildren<KitText*>())
                out.append(text->text());
            return out;
        };
        // A widget's width is a whole number of pixels while pt() may give a fraction, so one
        // pixel either way is accepted.
        const auto near = [](int width, qreal points) { return std::abs(width - pt(points)) <= 1; };
        page.openUpload();
        auto* upload = qobject_cast<UploadTemplateDialog*>(rig.dialogs.content());
        QVERIFY(upload);
        // The frame is a child here, so it has to be looked up, and looked up again for the menu
        // dialog, which brings its own.
        auto* frame = upload->findChild<DSDialog*>();
        QVERIFY(frame);
        QVERIFY2(near(frame->width(), 600), qPrintable(QString::number(frame->width()) + u' ' + texts(upload).join(u'|')));
        QVERIFY(texts(upload).contains(
            QStringLiteral("Minutes are written into it, keeping your header, footer, fonts and numbering.")));
        // Opened while the upload dialog is still the presenter's content: the menu takes its
        // place, and content() must then return the menu.
        page.openTemplateMenu(QStringLiteral("b"));
        auto* menu = qobject_cast<TemplateMenuDialog*>(rig.dialogs.content());
        QVERIFY(menu);
        frame = menu->findChild<DSDialog*>();
        QVERIFY(frame);
        QVERIFY2(near(frame->width(), 720), qPrintable(QString::number(frame->width())));
        QVERIFY(texts(menu).contains(QStringLiteral("board-pack.docx")));
        QVERIFY(texts(menu).contains(QStringLiteral("My default template")));
    }

    // A note box is one text: its title in bold ink, a line break, then its body in the softer ink, its lines spaced.
    void letterheadNoteIsOneText()
    {
        ViewRig rig;
        LetterheadPage page(rig.context, {});
        page.resize(600, 900);
        page.show();
        QLabel* note = nullptr;
        // The search is inside the polled condition, so it runs again on each try and picks up a
        // note that is built late. `note` holds the last find when the wait ends.
        QTRY_VERIFY((note = page.findChild<QLabel*>(QStringLiteral("NoteText"))) && note->isVisible());
        QTextDocument shown;
        shown.setHtml(note->text());
        const QString title = QStringLiteral("Until you add one");
        QCOMPARE(shown.toPlainText(),
                 title
                     + QStringLiteral("\nMinutes use the letterhead inside your Word template if it has one. Otherwise "
                                      "they use the Boardlyn template\u2019s own heading, and company documents say "
                                      "\u201cPrepared by Boardlyn\u201d."));
        // A cursor's charFormat() describes the character before it, so position 1 reads the first
        // letter of the title; position 0 has no character before it.
        QTextCursor at(&shown);
        at.setPosition(1);
        QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(at.charFormat().foreground().color(), Palette::ink);
        // The title has 17 characters, so the line break is at index 17 and the body starts at 18.
        // Position 17 + 3 = 20 reads the character at index 19, safely past the break and inside
        // the body.
        at.setPosition(int(title.size()) + 3);
        QCOMPARE(at.charFormat().fontWeight(), int(QFont::Normal));
        QCOMPARE(at.charFormat().foreground().color(), Palette::inkSoft);
        // This is the line spacing of the block, which a character format does not hold, so it is
        // read from the block under the cursor.
        QCOMPARE(at.blockFormat().lineHeightType(), int(QTextBlockFormat::LineDistanceHeight));
        for (KitText* text : page.findChildren<KitText*>())
            QVERIFY(text->text() != title); // not a text of its own over the body
    }

    // An uploaded letterhead is replaced from the header and removed from its file row (asked first); a typed one is
    // edited from the header and has no Remove; each offers the other kind after the note.
    void letterheadActionsByKind()
    {
        ViewRig rig;
        rig.uploadedLetterhead(false);
        LetterheadPage page(rig.context, {});
        page.resize(900, 900);
        page.show();
        QVERIFY(page.button("Replace"));
        // button() must not find a Remove, as that action sits in the file's own row, where it is
        // looked up by object name next.
        QVERIFY(!page.button("Remove"));
        auto* file = page.findChild<QWidget*>(QStringLiteral("LetterheadFile"));
        QVERIFY(file);
        auto* remove = file->findChild<TextLink*>(QStringLiteral("RemoveLetterhead"));
        QVERIFY(remove);
        QCOMPARE(remove->title(), QStringLiteral("Remove"));
        auto* swap = page.findChild<TextLink*>(QStringLiteral("SwitchLetterhead"));
        QVERIFY(swap);
        QCOMPARE(swap->title(), QStringLiteral("Type your details instead"));
        // After the note: the last thing on the page but the error line.
        QLabel* note = nullptr;
        // The page has several notes under one object name, so the right one is chosen by its
        // words.
        for (QLabel* text : page.findChildren<QLabel*>(QStringLiteral("NoteText")))
            if (text->text().contains(QLatin1String("Where it appears")))
                note = text;
        QVERIFY(note);
        // The link and the note may have different parents, so both positions are mapped to the
        // page before they are compared. The page is sized and shown above so that its layout has
        // real positions.
        QVERIFY(swap->mapTo(&page, QPoint()).y() > note->mapTo(&page, QPoint()).y());
        // As with templates, the first Remove opens a question, and the DELETE counted below
        // belongs to the second click.
        QTest::mouseClick(remove, Qt::LeftButton);
        QVERIFY(!page.confirm()->isHidden());
        QTest::mouseClick(page.confirm()->removeButton(), Qt::LeftButton);
        QTRY_COMPARE(rig.store.layout()->letterhead.source, QStringLiteral("none"));
        QCOMPARE(rig.f.server.count("DELETE", "/minutes/letterhead"), 1);
    }

    // The typed details card lists only the details filled in, label beside value, a rule between rows, and the logo
    // last; a typed letterhead whose details hold nothing shows no card.
    void typedDetailsCard_data()
    {
        // `practice` is what the service holds and `labels` the rows expected from it, in order.
        // An empty list of labels means that no card is expected at all.
        QTest::addColumn<QJsonObject>("practice");
        QTest::addColumn<QStringList>("labels");
        // The address is present but empty, so it gets no row: four details go in and three labels
        // come out, with the logo last.
        QTest::newRow("some details and a logo")
            << QJsonObject{{"firm_name", "Acme"}, {"address", ""}, {"email", "desk@acme.test"}, {"logo", "/logo.png"}}
            << QStringList{"Firm or practice name", "Email", "Logo"};
        QTest::newRow("details only") << QJsonObject{{"phone", "0800"}} << QStringList{"Phone"};
        // An empty name counts as not filled in, so a typed letterhead can exist without a card.
        QTest::newRow("nothing filled in") << QJsonObject{{"firm_name", ""}} << QStringList{};
    }
    void typedDetailsCard()
    {
        QFETCH(QJsonObject, practice);
        QFETCH(QStringList, labels);
        ViewRig rig;
        standin::setUploadedLetterhead(rig.f.server, QJsonObject{{"source", "typed"}, {"name", "Acme"}, {"footer", false}});
        standin::setPractice(rig.f.server, QString(), practice);
        await(rig.store.load());
        LetterheadPage page(rig.context, {});
        page.resize(900, 900);
        page.show();
        QVERIFY(page.button("Edit"));
        QVERIFY(!page.button("Remove"));
        QVERIFY(!page.findChild<TextLink*>(QStringLiteral("RemoveLetterhead")));
        // The page reads the practice by itself after it is built. Looking for the card sooner
        // would find none in any case, and the "nothing filled in" row would pass without testing
        // anything.
        QTRY_VERIFY(page.model().practice().has_value());
        auto* card = page.findChild<QWidget*>(QStringLiteral("LetterheadDetails"));
        if (labels.isEmpty()) {
            QVERIFY(!card);
            return;
        }
        QVERIFY(card);
        QStringList shown;
        // The labels are told from the values by their fixed column width of 220, which holds once
        // the page is laid out at 900 wide. A new label width has to be changed here as well.
        for (KitText* text : card->findChildren<KitText*>())
            if (text->width() == 220)
                shown.append(text->text());
        QCOMPARE(shown, labels);
        QCOMPARE(page.findChild<TextLink*>(QStringLiteral("SwitchLetterhead"))->title(),
                 QStringLiteral("Upload a letterhead file instead"));
    }

    // "not-an-email" was saved and printed on every letterhead: now it is refused under its field, nothing sent and
    // nothing typed lost; typing in it takes the words away.
    void aTypedEmailThatIsNotOneIsRefusedAtItsField()
    {
        ViewRig rig;
        rig.uploadedLetterhead(false);
        LetterheadPage page(rig.context, {});
        TypedDetailsDialog* dialog = rig.typeInstead(page);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->form()->showsForm());
        // Fields are reached by position, and index 3 is the email. Inserting a field before it
        // would make this test type into another one.
        QLineEdit* email = dialog->form()->field(3);
        email->clear();
        QTest::keyClicks(email, "not-an-email");
        QTest::mouseClick(dialog->form()->saveButton(), Qt::LeftButton);
        QCOMPARE(dialog->form()->emailBox()->problem(),
                 std::optional<QString>("Enter a valid email address, such as name@example.com."));
        // A count of zero means little if a request may still be on its way, so this comes before
        // it.
        QVERIFY(repliesHandled(rig.f.network, rig.f.server.baseUrl()));
        QCOMPARE(rig.f.server.count("PUT", "/practice/profile"), 0);
        QVERIFY(rig.dialogs.isOpen());
        // The refusal must leave the typed text as it is, for the user to correct.
        QCOMPARE(email->text(), QStringLiteral("not-an-email"));
        // One more character still leaves no valid address. The words go because the field was
        // edited, not because it passed the check.
        QTest::keyClicks(email, "x");
        QCOMPARE(dialog->form()->emailBox()->problem(), std::nullopt);
    }

    // While the typed details are being saved, the logo cannot be changed: the save's reply would put the older logo
    // back on the form.
    void logoWaitsForTheSave()
    {
        ViewRig rig;
        rig.uploadedLetterhead(false);
        LetterheadPage page(rig.context, {});
        TypedDetailsDialog* dialog = rig.typeInstead(page);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->form()->showsForm());
        // Enabled before the save, so that finding it disabled below can be put down to the save.
        QVERIFY(dialog->form()->logoButton()->isEnabled());
        Reply held = Reply::json(QJsonObject{{"practice", QJsonObject{{"firm_name", "Acme"}}}});
        // Holds the reply for 1.5 seconds, which leaves time to look at the buttons while the save
        // is running.
        held.delayMs = 1500;
        rig.f.server.script("PUT", "/practice/profile", held);
        QTest::mouseClick(dialog->form()->saveButton(), Qt::LeftButton);
        // Waits until the PUT has reached the server. From here to the held reply the form is in
        // the middle of saving.
        QTRY_COMPARE(rig.f.server.count("PUT", "/practice/profile"), 1);
        QVERIFY(!dialog->form()->saveButton()->isEnabled());
        QVERIFY(!dialog->form()->logoButton()->isEnabled());
        // Closing comes with the reply; the default wait of five seconds is well beyond the 1.5
        // seconds it is held.
        QTRY_VERIFY(!rig.dialogs.isOpen());
    }

    // The file row says what the service kept from the file: a header alone unless the preview has a footer, whatever
    // was asked at the upload; a file without a name is "Letterhead".
    void uploadedLetterheadSaysWhatIsUsed_data()
    {
        // `askedFooter` is the flag stored at the upload and `footer` what the preview kept. The
        // first row sets them against each other: asked for but empty must read "header used".
        QTest::addColumn<bool>("askedFooter");
        QTest::addColumn<QJsonObject>("footer");
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("line");
        const QJsonObject empty;
        const QJsonObject lines{{"lines", QJsonArray{"Registered office"}}};
        QTest::newRow("footer asked, none in the file") << true << empty << true << "head.docx"
                                                        << "Uploaded \u00b7 header used";
        QTest::newRow("footer asked and kept") << true << lines << true << "head.docx"
                                               << "Uploaded \u00b7 header and footer used";
        QTest::newRow("no footer asked") << false << empty << false << "Letterhead" << "Uploaded \u00b7 header used";
    }
    void uploadedLetterheadSaysWhatIsUsed()
    {
        QFETCH(bool, askedFooter);
        QFETCH(QJsonObject, footer);
        QFETCH(bool, named);
        ViewRig rig;
        QJsonObject letterhead{{"source", "uploaded"}, {"footer", askedFooter},
                               {"preview", QJsonObject{{"kind", "docx"},
                                                       {"header", QJsonObject{{"lines", QJsonArray{"Acme"}}}},
                                                       {"footer", footer}}}};
        // Left out entirely for an unnamed file, not sent as an empty text.
        if (named)
            letterhead.insert("name", "head.docx");
        standin::setUploadedLetterhead(rig.f.server, letterhead);
        await(rig.store.load());
        LetterheadPage page(rig.context, {});
        // Texts are collected whether or not they are visible, so the page need not be shown for
        // these checks.
        QStringList texts;
        for (KitText* text : page.findChildren<KitText*>())
            texts.append(text->text());
        QFETCH(QString, title);
        QFETCH(QString, line);
        // The page's own title is "Letterhead" too: an unnamed file's row adds a second one.
        QCOMPARE(texts.count(QStringLiteral("Letterhead")), named ? 1 : 2);
        // For an unnamed file `title` is "Letterhead" itself, so this counts the same two texts as
        // the line above. For a named one it finds "head.docx" once.
        QCOMPARE(texts.count(title), named ? 1 : 2);
        QVERIFY2(texts.contains(line), qPrintable(texts.join(u'|')));
        QVERIFY(texts.contains(QStringLiteral("On top of every minutes download and company document.")));
    }

    // A failed template save in the steps keeps the review as the user left it: the retry sends what was entered,
    // not the name taken from the file, "All meetings" and the default switched on again.
    void templateReviewKeepsItsEntriesAfterAFailedSave()
    {
        ViewRig rig;
        // Holds the Word file for the whole test; the directory and the file go when it leaves
        // scope.
        QTemporaryDir dir;
        auto* dialog = new LayoutDialog(rig.context, LayoutStep::Template, LayoutPick{}, std::nullopt, {});
        rig.dialogs.open(dialog);
        // Goes straight to the upload step, as picking a file through the drop area is not what is
        // tested here.
        dialog->steps().setStep(LayoutStep::TemplateUpload);
        const QByteArray docx = standin::wordTemplateDocx({QStringLiteral("Acme Secretarial Ltd")}, {},
                                                          {QStringLiteral("{{MINUTES}}")});
        // The review appears once the file has been inspected, so this is awaited before the
        // TemplateCheck is looked for.
        await(dialog->steps().files().inspectTemplate(writeFile(dir, "board-minutes.docx", docx)));
        QVERIFY(dialog->steps().files().hasTemplate());
        auto* check = dialog->stepsView()->findChild<TemplateCheck*>();
        QVERIFY(check);
        // The name, the kind and the default are all moved off what the review starts with. An
        // entry left as it was could not show whether the failed save had reset it.
        check->nameField()->setText(QStringLiteral("Quarterly board pack"));
        // findData() gives -1 when there is no such kind. Asking for more than 0 also rules out
        // the first entry, so that choosing the index really changes the field.
        const int board = check->kindField()->findData(QStringLiteral("board"));
        QVERIFY(board > 0);
        check->kindField()->setCurrentIndex(board);
        QVERIFY(check->defaultRow()->isOn());
        QTest::mouseClick(check->defaultRow(), Qt::LeftButton);
        QVERIFY(!check->defaultRow()->isOn());

        // One failure is scripted, so the second click on Save reaches the normal route.
        rig.f.server.script("POST", "/minutes/templates", Reply::detail(500, ""));
        QTest::mouseClick(check->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(dialog->steps().files().error(), LayoutSteps::templateSaveFailedText);
        // The error can be set while the steps are still busy, so both are waited for before the
        // review is read and used again.
        QTRY_VERIFY(!dialog->steps().busy());
        // Looked up again, since the view may have built a new review after the failure and the
        // old pointer would then dangle.
        check = dialog->stepsView()->findChild<TemplateCheck*>();
        QVERIFY(check);
        QCOMPARE(check->nameField()->text(), QStringLiteral("Quarterly board pack"));
        QCOMPARE(check->kindField()->currentData().toString(), QStringLiteral("board"));
        QVERIFY(!check->defaultRow()->isOn());
        QVERIFY(check->saveButton()->isEnabled());

        QTest::mouseClick(check->saveButton(), Qt::LeftButton);
        // The server counts the failed POST as well, so the retry makes two, and last() below is
        // the retry.
        QTRY_COMPARE(rig.f.server.count("POST", "/minutes/templates"), 2);
        const QByteArray body = rig.f.server.requests("POST", "/minutes/templates").last().body;
        // In a multipart body a blank line parts a field's header from its value, and a line break
        // ends the value. Matching both ends pins the whole value, so a longer name that merely
        // contains this one would not pass.
        QVERIFY(body.contains("name=\"name\"\r\n\r\nQuarterly board pack\r\n"));
        QVERIFY(body.contains("name=\"meetingKind\"\r\n\r\nboard\r\n"));
        QVERIFY(body.contains("name=\"isDefault\"\r\n\r\nfalse\r\n"));
    }

    // Pictures: strict base64, size-capped; addresses only over https or to loopback.
    void pictureSources_data()
    {
        // Each source is put to both functions: `decodes` for a picture carried in the text
        // itself, `fetchable` for an address. No row expects both, and refused sources expect
        // neither.
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<bool>("fetchable");
        const QString png = QString::fromLatin1(pngBytes(4, 2).toBase64());
        QTest::newRow("png data") << "data:image/png;base64," + png << true << false;
        // The type is text and there is no ";base64" mark, yet this must decode: the payload after
        // the comma decides.
        QTest::newRow("any media type") << "data:text/plain," + png << true << false;
        // The break goes in after the eighth character of otherwise good data. A lenient decoder
        // would skip it; this one must refuse.
        QTest::newRow("line break in payload") << "data:image/png;base64," + png.left(8) + "\n" + png.mid(8) << false << false;
        QTest::newRow("not an image") << "data:image/png;base64,aGVsbG8=" << false << false;
        // Four base64 characters carry three bytes, so maxBytes * 2 characters stand for 1.5 times
        // the cap.
        QTest::newRow("too large") << "data:image/png;base64," + QString(LayoutImages::maxBytes * 2, QLatin1Char('A')) << false << false;
        QTest::newRow("https") << "https://cdn.example.com/head.png" << false << true;
        QTest::newRow("cleartext") << "http://cdn.example.com/head.png" << false << false;
        // Plain http is allowed here because the host is loopback; the "cleartext" row above is
        // refused for the same scheme on another host.
        QTest::newRow("loopback http") << "http://127.0.0.1:8080/head.png" << false << true;
        QTest::newRow("file") << "file:///etc/passwd" << false << false;
        // A user name and password in the address rule it out even over https.
        QTest::newRow("credentials") << "https://user:pw@cdn.example.com/a.png" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }
    void pictureSources()
    {
        QFETCH(QString, source);
        // QTEST compares with the data column it names. The casts reduce each result to whether
        // there is one.
        QTEST(bool(LayoutImages::decodeData(source)), "decodes");
        QTEST(bool(LayoutImages::fetchableUrl(source)), "fetchable");
    }

    // Fetches send no credentials and stop at the size cap.
    void pictureFetch()
    {
        // No store or views are needed, so this uses the network fixture alone, with two routes of
        // its own.
        NetFixture f;
        LayoutImages images(f.network);
        f.server.route("GET", "/pic.png", [](const standin::Request&) {
            return Reply::text(pngBytes(6, 3), 200, "image/png");
        });
        f.server.route("GET", "/huge.png", [](const standin::Request&) {
            // Ten bytes over the cap, so the limit is tested close to its edge.
            return Reply::text(QByteArray(LayoutImages::maxBytes + 10, 'x'), 200, "image/png");
        });
        QUrl url = f.server.baseUrl();
        url.setPath("/pic.png");
        const QImage image = await(images.fetch(url));
        QCOMPARE(image.size(), QSize(6, 3));
        // last() is the newest request the server saw, so this must be read before the second
        // fetch.
        QVERIFY(!f.server.last().hasHeader("Authorization") && !f.server.last().hasHeader("Cookie"));
        QVERIFY(images.cached(url));
        url.setPath("/huge.png");
        // A refused picture comes back as a null image, and the awaited fetch still finishes.
        QVERIFY(await(images.fetch(url)).isNull());
    }

    // The demo firm's typed details are its letterhead: the templates page, the letterhead page and the details
    // form all show them, and nothing says there is no letterhead. Each page opens at its top.
    void demoDetailsAreTheLetterheadEverywhere()
    {
        ViewRig rig;
        // Puts the demo firm's data in place of the rig's two templates; the load that follows
        // brings it into the store.
        standin::seedDemoTemplates(rig.f.server);
        await(rig.store.load());
        const QString firm = QStringLiteral("Demo Secretarial Ltd");
        // The window has a presenter of its own, so its dialogs are read from window.dialogs() and
        // not from the rig's.
        MinutesLayoutWindow window(rig.store, *rig.f.pelmar, nullptr, rig.panels);
        // Kept low on purpose: the pages have to be taller than the window for the scrolling
        // checks to mean anything.
        window.resize(980, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto shownTexts = [](const QWidget* page) {
            QStringList texts;
            // Visibility is asked relative to the page, so a text counts when nothing between it
            // and the page is hidden, even while the window shows its other page.
            for (const KitText* text : page->findChildren<KitText*>())
                if (text->isVisibleTo(page))
                    texts.append(text->text());
            return texts;
        };
        const QStringList summary = shownTexts(window.templatesPage());
        QVERIFY(!summary.contains(QStringLiteral("No letterhead added.")));
        QVERIFY(summary.contains(QStringLiteral("Typed details")));
        QVERIFY(summary.contains(firm));

        // Down at the templates page's foot, then to the letterhead page: it shows from its title.
        auto* templatesScroll
            = qobject_cast<QScrollArea*>(window.templatesPage()->parentWidget()->parentWidget()->parentWidget());
        // A QScrollArea puts its widget inside a viewport, so the way up from the page is its
        // holder, the viewport, then the scroll area. If the nesting changes, the cast gives null
        // and the check below catches it.
        auto* letterheadScroll
            = qobject_cast<QScrollArea*>(window.letterheadPage()->parentWidget()->parentWidget()->parentWidget());
        QVERIFY(templatesScroll && letterheadScroll);
        QTest::mouseClick(window.templatesPage()->letterheadButton(), Qt::LeftButton);
        QVERIFY(window.letterheadPage()->isVisibleTo(&window));
        QTRY_VERIFY(window.letterheadPage()->findChild<QWidget*>(QStringLiteral("LetterheadDetails")));
        // Waits until there is something to scroll. With a maximum of 0 the jump to the end would
        // do nothing, and finding 0 after the return would prove nothing.
        QTRY_VERIFY(letterheadScroll->verticalScrollBar()->maximum() > 0);
        letterheadScroll->verticalScrollBar()->setValue(letterheadScroll->verticalScrollBar()->maximum());
        QVERIFY(!window.letterheadPage()->button("Type your details"));
        QVERIFY(shownTexts(window.letterheadPage()->findChild<QWidget*>(QStringLiteral("LetterheadDetails")))
                    .contains(firm));
        // Leaves the letterhead page scrolled to its end, so that coming back to it shows whether
        // the position is reset.
        window.showTemplates();
        QCOMPARE(templatesScroll->verticalScrollBar()->value(), 0);
        QTest::mouseClick(window.templatesPage()->letterheadButton(), Qt::LeftButton);
        QCOMPARE(letterheadScroll->verticalScrollBar()->value(), 0);

        QTest::mouseClick(window.letterheadPage()->button("Edit"), Qt::LeftButton);
        auto* dialog = qobject_cast<TypedDetailsDialog*>(window.dialogs().content());
        QVERIFY(dialog);
        // Asks whether some field holds the firm's name, without relying on the order of the
        // fields. It is polled, because the form fills in when its details arrive.
        const auto showsFirm = [dialog, &firm] {
            const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
            return std::any_of(edits.cbegin(), edits.cend(),
                               [&firm](const QLineEdit* edit) { return edit->text() == firm; });
        };
        QTRY_VERIFY(showsFirm());
        window.dialogs().close();
    }

    // In a short window the letterhead details scroll under Save and Cancel, which stay whole in sight.
    void theLetterheadDetailsKeepTheirButtonsInSight()
    {
        ViewRig rig;
        standin::seedDemoTemplates(rig.f.server);
        await(rig.store.load());
        MinutesLayoutWindow window(rig.store, *rig.f.pelmar, nullptr, rig.panels);
        // Taller than in the test above, yet still too short for the whole form, which the scroll
        // check below confirms.
        window.resize(980, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(window.templatesPage()->letterheadButton(), Qt::LeftButton);
        // Edit appears with the typed letterhead's state, so it is waited for before it is
        // clicked.
        QTRY_VERIFY(window.letterheadPage()->button("Edit"));
        QTest::mouseClick(window.letterheadPage()->button("Edit"), Qt::LeftButton);
        auto* dialog = qobject_cast<TypedDetailsDialog*>(window.dialogs().content());
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->form()->showsForm());
        // Walks up from the form until a parent is a scroll area. The loop ends with null at the
        // top of the tree, which the next check reports.
        QAbstractScrollArea* body = nullptr;
        for (QWidget* up = dialog->form(); up && !body; up = up->parentWidget())
            body = qobject_cast<QAbstractScrollArea*>(up);
        QVERIFY(body);
        QTRY_VERIFY2(body->verticalScrollBar()->maximum() > 0, "the details fit the window: not a short window");
        // The buttons are cast to a common type because a braced list in a range loop needs a
        // single one.
        for (QWidget* button : {static_cast<QWidget*>(dialog->form()->saveButton()),
                                static_cast<QWidget*>(dialog->form()->cancelButton())}) {
            QTRY_VERIFY(button->isVisible());
            // visibleRegion() leaves out what parent widgets clip, so it equals the button's rect
            // only when no edge is cut off.
            QCOMPARE(button->visibleRegion().boundingRect(), button->rect());
            // A button inside the scroll area could be in sight now and scroll away later; outside
            // it, it stays.
            QVERIFY(!body->isAncestorOf(button));
        }
        window.dialogs().close();
    }

    // The window the settings open: templates first; its letterhead summary leads to the letterhead page and back.
    void layoutWindow()
    {
        ViewRig rig;
        MinutesLayoutWindow window(rig.store, *rig.f.pelmar, nullptr, rig.panels);
        QVERIFY(window.templatesPage()->isVisibleTo(&window));
        // templateRows() gives each row's "More for" button, not the row, which is why the entries
        // can be measured and clicked as buttons below.
        QCOMPARE(window.templatesPage()->templateRows().size(), 2);
        // Each template row's "More for …" button opens that template's dialog.
        PlainPress* more = window.templatesPage()->templateRows().at(1);
        QCOMPARE(more->size(), QSize(int(pt(32)), int(pt(32))));
        const QString second = rig.store.layout()->templates.at(1).name;
        QCOMPARE(more->toolTip(), QStringLiteral("More for ") + second);
        QCOMPARE(window.templatesPage()->builtinCards().size(), 4);
        QVERIFY(window.templatesPage()->uploadButton());
        // The letterhead summary's preview box takes the row's free width and says when there is no letterhead.
        window.resize(980, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* preview = window.templatesPage()->findChild<QWidget*>("LetterheadPreview");
        QVERIFY(preview);
        // The height settles with the layout after the window is shown, so it is polled before the
        // width is compared.
        QTRY_VERIFY(preview->height() >= 74);
        QVERIFY(preview->width() > 3 * window.templatesPage()->letterheadButton()->width());
        const auto* none = preview->findChild<KitText*>();
        QVERIFY(none);
        QCOMPARE(none->text(), QStringLiteral("No letterhead added."));
        QTest::mouseClick(window.templatesPage()->letterheadButton(), Qt::LeftButton);
        QVERIFY(window.letterheadPage()->isVisibleTo(&window));
        QVERIFY(window.letterheadPage()->button("Upload letterhead"));
        QTest::mouseClick(window.letterheadPage()->button("Upload letterhead"), Qt::LeftButton);
        // The presenter's content is checked by type. The dialog is closed again before the next
        // one is opened from the other page.
        QVERIFY(qobject_cast<AddLetterheadDialog*>(window.dialogs().content()));
        window.dialogs().close();
        window.showTemplates();
        QTest::mouseClick(window.templatesPage()->templateRows().at(1), Qt::LeftButton);
        auto* menu = qobject_cast<TemplateMenuDialog*>(window.dialogs().content());
        QVERIFY(menu);
        window.dialogs().close();

        // A built-in card: the service's reply replaces the layout.
        QTest::mouseClick(window.templatesPage()->builtinCards().at(3), Qt::LeftButton);
        // The store changes when the service's reply arrives, not at the click, so this is polled.
        QTRY_COMPARE(rig.store.layout()->builtin, QStringLiteral("plain"));
        // Choosing a built-in sends that one field alone. Other settings in the body would be
        // written back along with it.
        QCOMPARE(rig.f.server.last().json().toObject(), (QJsonObject{{"builtin", "plain"}}));
    }

    // The templates page keeps a row for each template: a change of the others, or of their order, leaves a row and
    // the focus on it as they were; an added template builds one row; the built-in cards stay.
    void templateRowsAreKeptByTemplate_data()
    {
        // `next` is the server's new list, `shown` the names expected in order, and `made` the
        // number of rows that may be built. Firm B is in every list, since its row is the one that
        // must survive.
        QTest::addColumn<QJsonArray>("next");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("made");
        const QJsonObject b = templateRow("b", "Firm B", "board", false);
        QTest::newRow("another renamed") << QJsonArray{templateRow("a", "Firm A2", "all", true), b}
                                         << QStringList{"Firm A2", "Firm B"} << 0;
        QTest::newRow("one added") << QJsonArray{templateRow("a", "Firm A", "all", true), b,
                                                 templateRow("c", "Firm C", "general", false)}
                                   << QStringList{"Firm A", "Firm B", "Firm C"} << 1;
        QTest::newRow("another removed") << QJsonArray{b} << QStringList{"Firm B"} << 0;
        QTest::newRow("reordered") << QJsonArray{b, templateRow("a", "Firm A", "all", true)}
                                   << QStringList{"Firm B", "Firm A"} << 0;
    }
    void templateRowsAreKeptByTemplate()
    {
        QFETCH(QJsonArray, next);
        QFETCH(QStringList, shown);
        QFETCH(int, made);
        ViewRig rig;
        TemplatesPage page(rig.context, {}, {});
        page.resize(980, 900);
        page.show();
        // The buttons are remembered as pointers before the change; a kept row must give back the
        // very same pointer.
        const QList<PlainPress*> before = page.templateRows();
        const QList<PlainPress*> cards = page.builtinCards();
        QCOMPARE(before.size(), 2);
        PlainPress* kept = before.at(1);
        // Puts the focus on Firm B's button, so a row that is rebuilt or taken out and put back
        // would lose it.
        kept->setFocus(Qt::TabFocusReason);
        QCOMPARE(page.focusWidget(), kept);
        standin::setMinutesTemplates(rig.f.server, next);
        await(rig.store.load());
        const QList<PlainPress*> after = page.templateRows();
        QStringList names;
        int built = 0;
        for (PlainPress* more : after) {
            // Removing the prefix from the accessible name leaves the template's name, so "More
            // for Firm B" becomes "Firm B". This also shows that a renamed template updates its
            // kept row.
            names.append(more->accessibleName().remove(QStringLiteral("More for ")));
            // Counts the buttons that were not there before. For "one added" just Firm C's is new,
            // so the sum is 0 + 0 + 1 = 1.
            built += before.contains(more) ? 0 : 1;
        }
        QCOMPARE(names, shown);
        QCOMPARE(built, made);
        QVERIFY(after.contains(kept));
        QCOMPARE(page.focusWidget(), kept);
        QCOMPARE(page.builtinCards(), cards);
    }

    // A detail's value sits beside its label on a wide page and under it on a narrow one, never squeezed.
    void typedDetailValuesGoUnderTheirLabels()
    {
        ViewRig rig;
        standin::setUploadedLetterhead(rig.f.server,
                                       QJsonObject{{"source", "typed"}, {"name", "Acme"}, {"footer", false}});
        standin::setPractice(rig.f.server, QString(),
                             QJsonObject{{"firm_name", "Acme"}, {"email", "company.secretary@acme-holdings.test"}});
        await(rig.store.load());
        LetterheadPage page(rig.context, {});
        page.resize(900, 900);
        page.show();
        QWidget* card = nullptr;
        QTRY_VERIFY((card = page.findChild<QWidget*>(QStringLiteral("LetterheadDetails"))));
        // Finds the label reading "Email", then the other text under the same parent, which is its
        // value. It returns two nulls until the line has been built.
        const auto email = [card] {
            for (KitText* label : card->findChildren<KitText*>(QStringLiteral("DetailLabel")))
                if (label->text() == QLatin1String("Email"))
                    for (KitText* text : label->parentWidget()->findChildren<KitText*>())
                        if (text != label)
                            return std::pair{label, text};
            return std::pair<KitText*, KitText*>{};
        };
        QTRY_VERIFY(email().first);
        // These two pointers are used again after the resize, so the narrow layout has to move the
        // same widgets and not build new ones.
        auto [label, value] = email();
        QCOMPARE(value->y(), label->y());
        // The label column is 220 wide, so on a wide page the value starts at least that far to
        // the right of the label.
        QVERIFY(value->x() >= label->x() + 220);
        page.resize(400, 900);
        // The new arrangement comes with the layout pass after the resize, so it is waited for
        // before the other positions are read.
        QTRY_VERIFY(value->y() > label->y());
        QCOMPARE(value->x(), label->x());
        // The long address may wrap on a narrow page; its box has to be tall enough for all the
        // lines at that width.
        QVERIFY(value->height() >= value->heightForWidth(value->width()));
        QVERIFY(value->geometry().right() < card->width());
    }

    // The typed details card keeps a line for each detail: another detail's change leaves it, its new value shows,
    // and a detail filled in builds one line.
    void typedDetailLinesAreKeptByDetail()
    {
        ViewRig rig;
        standin::setUploadedLetterhead(rig.f.server,
                                       QJsonObject{{"source", "typed"}, {"name", "Acme"}, {"footer", false}});
        standin::setPractice(rig.f.server, QString(), QJsonObject{{"firm_name", "Acme"}, {"email", "desk@acme.test"}});
        await(rig.store.load());
        LetterheadPage page(rig.context, {});
        page.resize(900, 900);
        page.show();
        // Each line's label, by its words.
        const auto labels = [&page] {
            // Keyed by the label's words, so a detail can be matched before and after the change
            // wherever its line stands.
            QHash<QString, KitText*> found;
            if (auto* card = page.findChild<QWidget*>(QStringLiteral("LetterheadDetails")))
                for (KitText* text : card->findChildren<KitText*>(QStringLiteral("DetailLabel")))
                    found.insert(text->text(), text);
            return found;
        };
        // The page loads the details after it is shown; taking `before` sooner would give an empty
        // set, and all the lines would then count as built.
        QTRY_COMPARE(labels().size(), 2);
        const QHash<QString, KitText*> before = labels();
        // One detail changed, one left alone and one added, so a single reload covers the three
        // cases.
        standin::setPractice(rig.f.server, QString(),
                             QJsonObject{{"firm_name", "Acme Ltd"}, {"email", "desk@acme.test"}, {"phone", "0800"}});
        // The details come from the page's own model, so that is what reloads here and not the
        // store.
        await(page.model().loadPractice());
        const QHash<QString, KitText*> after = labels();
        QCOMPARE(after.size(), 3);
        int built = 0;
        // value() gives null for a label that was not there before. The name and the email match
        // their old pointers and add 0, the phone meets null and adds 1, so the total is 1.
        for (auto line = after.cbegin(); line != after.cend(); ++line)
            built += before.value(line.key()) == line.value() ? 0 : 1;
        QCOMPARE(built, 1);
        // The name's label was kept, so this checks that the text beside it did take the new
        // value.
        bool renamed = false;
        for (KitText* text : page.findChild<QWidget*>(QStringLiteral("LetterheadDetails"))->findChildren<KitText*>())
            renamed = renamed || (text->text() == QLatin1String("Acme Ltd") && text->isVisible());
        QVERIFY(renamed);
    }

    // The sample page's rules: minimum heights, fonts and footers.
    void samplePage()
    {
        // With the fourth argument false the page must be at least 330 high and carry Boardlyn's
        // footer; with it true, as in `own` below, the minimum is 380 and there is no footer
        // unless a letterhead gives one.
        LayoutPagePreview classic(std::nullopt, std::nullopt, QStringLiteral("classic"), false, 9.9, nullptr);
        QCOMPARE(classic.minimumPageHeight(), 330.0);
        QVERIFY(classic.heightForWidth(300) >= 330);
        QCOMPARE(classic.footerText(), QStringLiteral("Prepared by Boardlyn"));
        QVERIFY(classic.pageFont(10, QFont::Normal).families().contains(QStringLiteral("Georgia")));
        LayoutPagePreview own(std::nullopt, std::nullopt, QStringLiteral("classic"), true, 10, nullptr);
        QCOMPARE(own.minimumPageHeight(), 380.0);
        QVERIFY(own.footerText().isEmpty());
        QVERIFY(!own.titleLeft());
        MinutesLook look;
        // The look asks for "LEFT", yet titleLeft() is expected to be false for this page.
        look.titleAlign = QStringLiteral("LEFT");
        // The header part is empty and the footer has three lines. An empty header is not shown,
        // and of the footer the first two lines are joined, so "C" is dropped.
        LetterheadPreview head{QStringLiteral("x"), LetterheadPart{},
                               LetterheadPart{std::nullopt, std::nullopt, QList<QString>{"A", "B", "C"}}};
        LayoutPagePreview footed(head, look, QStringLiteral("modern"), true, 10, nullptr);
        QVERIFY(!footed.titleLeft());
        QVERIFY(!footed.showsHeader());
        QCOMPARE(footed.footerText(), QStringLiteral("A \u00b7 B"));
        BuiltinThumb thumb(QStringLiteral("classic"), 0.3);
        QCOMPARE(thumb.sizeHint(), QSize(35, 45));
    }

    // A footer too long for the sample page's line is drawn elided, and the whole of it is in the page's tooltip.
    void aCutFooterIsWholeInTheTooltip()
    {
        const QString registered = QStringLiteral("Registered in England No. 01234567");
        const QString regulated = QStringLiteral("Regulated by the Solicitors Regulation Authority");
        LetterheadPreview head{QStringLiteral("x"), LetterheadPart{},
                               LetterheadPart{std::nullopt, std::nullopt, QList<QString>{registered, regulated}}};
        LayoutPagePreview page(head, std::nullopt, QStringLiteral("modern"), true, 10, nullptr);
        // Shown before it is resized, because a hidden widget gets its resize event only when it
        // is shown.
        page.show();
        // The height follows from the width, as a layout would set it.
        page.resize(300, page.heightForWidth(300));
        QCOMPARE(page.toolTip(), registered + QStringLiteral(" \u00b7 ") + regulated);
        // At 900 the whole footer fits, and the tooltip set at 300 has to be cleared again.
        page.resize(900, page.heightForWidth(900));
        QVERIFY(page.toolTip().isEmpty());
    }
};
// The moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file and not in a header; without it the meta-object code would be missing.
BOARDLYN_TEST(LayoutViewsTest)
#include "LayoutViewsTest.moc"
