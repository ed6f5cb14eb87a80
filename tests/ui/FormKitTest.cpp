/*
 * Checks the form widgets one kind at a time: buttons, segmented choices, text inputs, fields,
 * menus and sheets. The cases build real widgets, drive them with QTest clicks and key presses,
 * and read back sizes, colours, signals or grabbed pixels. One rule runs through several of them:
 * a signal reports what the user did, while a value set from code stays silent. Cases that depend
 * on focus or on the final layout first wait for their window to be active or exposed. Animations
 * are turned off once at the start, so a state can be read as soon as it is set.
 */
#include "TestRegistry.h"
#include "WhiteHost.h"
#include "WordsCut.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/FormMenu.h"
#include "ui/Motion.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/PmCountrySelect.h"
#include "ui/PmField.h"
#include "ui/PmSheet.h"
#include "ui/Segmented.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// Qt Test runs the private slots as test cases. A slot whose name ends in _data fills a table for
// the slot named before the suffix, which then runs once per row; initTestCase runs once, ahead of
// the cases.
class FormKitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Border colours are compared straight after a state change, so a running transition could be
    // caught at a colour between the two.
    void initTestCase() { Motion::setAnimationsEnabled(false); }

    // The four rows cover both flags in full: primary decides first, ghost counts when primary is
    // off, and with neither the look is Plain.
    void buttonLooks_data()
    {
        QTest::addColumn<bool>("primary");
        QTest::addColumn<bool>("ghost");
        QTest::addColumn<int>("look");
        QTest::newRow("primary") << true << false << int(PmButton::Look::Primary);
        QTest::newRow("primary wins over ghost") << true << true << int(PmButton::Look::Primary);
        QTest::newRow("ghost") << false << true << int(PmButton::Look::Ghost);
        QTest::newRow("plain") << false << false << int(PmButton::Look::Plain);
    }
    void buttonLooks()
    {
        QFETCH(bool, primary);
        QFETCH(bool, ghost);
        QFETCH(int, look);
        // The look is a scoped enum, which does not turn into an int by itself, so both sides are
        // cast to match the table's int column. The temporary button lives until the end of the
        // statement, long enough to be asked.
        QCOMPARE(int(PmButton(QStringLiteral("Save"), std::nullopt, primary, ghost).look()), look);
        QCOMPARE(int(PmSmallButton(QStringLiteral("Edit"), primary, ghost).look()), look);
    }

    // Heights are read from sizeHint, so the buttons need not be shown.
    void buttonSizes()
    {
        PmButton normal(QStringLiteral("Save"));
        PmButton large(QStringLiteral("Save"), std::nullopt, true, false, true);
        PmSmallButton small(QStringLiteral("Save"));
        QCOMPARE(normal.sizeHint().height(), 38);
        QCOMPARE(large.sizeHint().height(), 48);
        QCOMPARE(small.sizeHint().height(), 32);
        // Same label and same size as the normal button, so the label's width cancels out and the
        // difference is what the icon adds: 16 + 7 = 23.
        PmButton withIcon(QStringLiteral("Save"), DSIconName::plus);
        QCOMPARE(withIcon.sizeHint().width() - normal.sizeHint().width(), 16 + 7);
    }

    // The second half repeats the same click with the button enabled; without it, a click that
    // missed or a spy on the wrong signal would also count zero and pass.
    void disabledButtonDoesNothing()
    {
        PmButton button(QStringLiteral("Add person"), DSIconName::plus, true);
        button.show();
        QSignalSpy spy(&button, &PlainPress::clicked);
        button.setEnabled(false);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(spy.size(), 0);
        button.setEnabled(true);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(spy.size(), 1);
    }

    void choicePicksOnEveryClick()
    {
        // The starting selection matches neither option, so the first click below is a change and
        // the second, on the same segment, is not.
        Segmented choice({{QStringLiteral("ordinary"), QStringLiteral("Ordinary")},
                          {QStringLiteral("special"), QStringLiteral("Special")}},
                         QStringLiteral("none of them"), SegmentedLook::company());
        choice.show();
        QSignalSpy spy(&choice, &Segmented::picked);
        QTest::mouseClick(choice.segment(1), Qt::LeftButton);
        QCOMPARE(choice.selection().toString(), QStringLiteral("special"));
        QTest::mouseClick(choice.segment(1), Qt::LeftButton); // the chosen one again: written again
        QCOMPARE(spy.size(), 2);
        // Argument 0 of the second signal: the repeated pick carries the option's key, not its
        // label.
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("special"));
        choice.setSelection(QStringLiteral("ordinary")); // from the caller: not reported
        QCOMPARE(spy.size(), 2);
    }

    // No resize is made, so the size read after show is the one the widget takes by itself:
    // without segments a square of 6 by 6 is left.
    void emptyChoiceIsABareTrack()
    {
        Segmented choice({}, {}, SegmentedLook::company());
        choice.show();
        QCOMPARE(choice.size(), QSize(6, 6));
    }

    void inputReportsOnlyUserEdits()
    {
        PmInput input(QStringLiteral("Company name"));
        input.show();
        QSignalSpy spy(&input, &PmInput::textEdited);
        input.setText(QStringLiteral("Acme"));
        QCOMPARE(spy.size(), 0);
        input.lineEdit()->setFocus();
        // Four characters, a space and three letters, give four signals. Each carries the whole
        // text so far, so the last one holds "Acme Ltd" and not just the typed part.
        QTest::keyClicks(input.lineEdit(), QStringLiteral(" Ltd"));
        QCOMPARE(spy.size(), 4);
        QCOMPARE(spy.last().at(0).toString(), QStringLiteral("Acme Ltd"));
    }

    // The expected size is in pixels, as QFontInfo reports it below for the font really in use.
    void inputTypesDigitsOfEqualWidth_data()
    {
        QTest::addColumn<bool>("large");
        QTest::addColumn<int>("size");
        QTest::newRow("regular") << false << 14;
        QTest::newRow("large") << true << 16;
    }
    void inputTypesDigitsOfEqualWidth()
    {
        QFETCH(bool, large);
        QFETCH(int, size);
        // Comes before the input is built, so that its font resolves to the registered face and
        // not to a substitute, whose digits could have other widths.
        Fonts::registerFonts();
        PmInput input(QStringLiteral("Amount"), QStringLiteral("R"), large);
        // QFontInfo describes the font that was matched, while QFont holds just the request; a
        // missing face would show up in the former.
        const QFont typed = input.lineEdit()->font();
        QCOMPARE(QFontInfo(typed).pixelSize(), size);
        QCOMPARE(QFontInfo(typed).weight(), int(QFont::Normal));
        const QFontMetricsF metrics(typed);
        QCOMPARE(metrics.horizontalAdvance(QLatin1Char('1')), metrics.horizontalAdvance(QLatin1Char('0')));
        // Plain Figtree's digits differ, so the equal widths come from the tabular face, not from the size.
        const QFontMetricsF plain(Fonts::figtree(size));
        QVERIFY(plain.horizontalAdvance(QLatin1Char('1')) < plain.horizontalAdvance(QLatin1Char('0')));
        // What the entry draws: the same closing digit ends at the same place after three ones as after three zeros.
        input.resize(300, 42);
        // Gives the rightmost column with ink: it scans from the right edge, each column from top
        // to bottom, and stops at the first pixel that is more than half opaque and darker than
        // mid grey. The thresholds skip the faint edges of smoothed glyphs. It returns -1 for an
        // entry with no such pixel.
        const auto inkEnd = [&](const QString& text) {
            input.setText(text);
            const QImage image = input.lineEdit()->grab().toImage();
            for (int x = image.width() - 1; x >= 0; --x)
                for (int y = 0; y < image.height(); ++y)
                    if (qAlpha(image.pixel(x, y)) > 128 && qGray(image.pixel(x, y)) < 128)
                        return x;
            return -1;
        };
        const int afterOnes = inkEnd(QStringLiteral("1110"));
        // Rules out -1, since two blank grabs would otherwise compare as equal.
        QVERIFY(afterOnes > 0);
        QCOMPARE(inkEnd(QStringLiteral("0000")), afterOnes);
    }

    void inputBorderFollowsStateAndFocus()
    {
        QWidget host;
        auto* input = new PmInput(QStringLiteral("Shares"), QStringLiteral("#"), false, &host);
        // A second entry gives focus somewhere to go, so the input can be seen without focus both
        // before and after its turn.
        auto* other = new QLineEdit(&host);
        other->move(0, 60);
        host.show();
        // A widget has focus only while its window is active, so the focus checks below would fail
        // or depend on timing without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&host));
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QCOMPARE(input->height(), 42);
        QCOMPARE(input->borderColor(), Palette::line);
        input->lineEdit()->setFocus();
        QTRY_VERIFY(input->isFocused());
        QCOMPARE(input->borderColor(), Palette::cobalt);
        input->setInvalid(true);
        QCOMPARE(input->borderColor(), Palette::danger); // an error look wins over focus
        other->setFocus();
        // The error is still set here; losing focus must leave the border red and not bring back
        // the plain line colour.
        QTRY_VERIFY(!input->isFocused());
        QCOMPARE(input->borderColor(), Palette::danger);
        // A prefix keeps 30 points and the entry starts after the 14-point padding.
        QCOMPARE(input->lineEdit()->x(), 14 + 30);
    }

    // The red flag and the hint are separate: the field starts out red with no hint text, and
    // hint() stays empty until setHint supplies one.
    void fieldHint()
    {
        PmField field(QStringLiteral("Name"), new PmInput, std::nullopt, true);
        QVERIFY(!field.hint()); // red but no hint: no hint line
        field.setHint(QStringLiteral("Required"), true);
        QCOMPARE(field.hint(), std::optional<QString>(QStringLiteral("Required")));
        QVERIFY(field.hintIsRed());
    }

    void countrySelectWritesOnlyUserChoices()
    {
        // The code is given before the list exists. It has to be kept until setJurisdictions
        // arrives, when the menu can find the matching entry.
        PmCountrySelect select(QStringLiteral("ZA"));
        select.show();
        QSignalSpy spy(&select, &PmCountrySelect::countryPicked);
        QCOMPARE(select.menu()->count(), 0); // the store has not loaded yet: empty menu, nothing written
        select.setJurisdictions({{QStringLiteral("IE"), QStringLiteral("Ireland")},
                                 {QStringLiteral("ZA"), QStringLiteral("South Africa")},
                                 {QStringLiteral("GB"), QStringLiteral("United Kingdom")}});
        QCOMPARE(select.menu()->currentText(), QStringLiteral("South Africa"));
        select.setCountry(QStringLiteral("XX")); // matches nothing: shown empty, not replaced
        QCOMPARE(select.menu()->currentIndex(), -1);
        QCOMPARE(select.country(), QStringLiteral("XX"));
        // Neither filling the menu nor setting a code from outside may count as a choice; a signal
        // here would let a caller overwrite its stored country just by loading the list.
        QCOMPARE(spy.size(), 0);

        select.menu()->setFocus();
        // Starts from index -1, with nothing chosen, so the key press has to land on an entry.
        // Which one is left open, and the checks below ask just for a listed code that agrees with
        // the signal.
        QTest::keyClick(select.menu(), Qt::Key_Down);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(select.country(), spy.last().at(0).toString());
        QVERIFY(QStringList({"IE", "ZA", "GB"}).contains(select.country()));
    }

    // In a narrow form a chosen entry too long for its menu ends in an ellipsis with the whole of it in the menu's
    // tooltip; one that fits has none.
    void menuEntryCutIsInTheTooltip_data()
    {
        // Picks the widget under test: a PmCountrySelect, whose inner menu is checked, or a
        // FormMenu on its own.
        QTest::addColumn<bool>("country");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("tipped");
        QTest::newRow("form menu, fits") << false << "Ireland" << false;
        QTest::newRow("form menu, too long") << false << "Company limited by guarantee without share capital" << true;
        QTest::newRow("country, fits") << true << "Ireland" << false;
        QTest::newRow("country, too long") << true << "South Georgia and the South Sandwich Islands" << true;
    }
    void menuEntryCutIsInTheTooltip()
    {
        QFETCH(bool, country);
        QFETCH(QString, label);
        QFETCH(bool, tipped);
        QWidget form;
        // The fixed width is what makes the long labels overflow; if the form could grow, the
        // layout would give the menu the room it asks for.
        form.setFixedWidth(240);
        auto* column = new QVBoxLayout(&form);
        QComboBox* menu = nullptr;
        if (country) {
            auto* select = new PmCountrySelect;
            column->addWidget(select);
            select->setJurisdictions({{QStringLiteral("x"), label}});
            select->setCountry(QStringLiteral("x"));
            menu = select->menu();
        } else {
            menu = new FormMenu({{QStringLiteral("x"), label}}, QStringLiteral("x"));
            column->addWidget(menu);
        }
        form.show();
        // The menu gets its final width from the layout when the form is shown, and the cut
        // depends on that width.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(menu->currentText(), label);
        // The menu still holds the whole label as its text; the shortening is a matter of
        // painting, and what is painted must not be chopped off.
        QCOMPARE(paintedTextCut(menu), QString());
        QCOMPARE(menu->toolTip(), tipped ? label : QString());
    }

    void sheetWidthAndFooter()
    {
        PmSheet narrow(QStringLiteral("Add person"));
        PmSheet wide(QStringLiteral("Plan meeting"), QStringLiteral("Notice goes to every member."), true);
        narrow.addContent(new QLineEdit);
        narrow.show();
        wide.show();
        QCOMPARE(narrow.width(), 560);
        QCOMPARE(wide.width(), 720);
        QVERIFY(!narrow.hasFooter());
        // Taken before footer() is first called, so the growth checked at the end comes from the
        // footer and its button.
        const int before = narrow.sizeHint().height();
        narrow.footer()->addStretch(1);
        narrow.footer()->addWidget(new PmButton(QStringLiteral("Save"), std::nullopt, true));
        QVERIFY(narrow.hasFooter());
        QVERIFY(narrow.sizeHint().height() > before);
    }

    void sheetContentStaysInsideTheRoundedCorners()
    {
        // A body that runs edge to edge: the sheet's corners cut it off, its straight edges do not.
        QWidget host;
        fillWhite(host);
        auto* column = new QVBoxLayout(&host);
        // The margins leave white host around the sheet, so a pixel outside a rounded corner shows
        // white and not the end of the image.
        column->setContentsMargins(40, 40, 40, 60);
        auto* sheet = new PmSheet(QStringLiteral("Add person"));
        // Without its margins the body lets the block reach the sheet's edges, which is the case
        // the corners have to cut.
        sheet->body()->setContentsMargins(0, 0, 0, 0);
        auto* block = new QWidget;
        // A plain child widget does not paint its own background unless this is set, so the
        // palette colour below would not show.
        block->setAutoFillBackground(true);
        QPalette red = block->palette();
        red.setColor(QPalette::Window, Qt::red);
        block->setPalette(red);
        block->setFixedHeight(80);
        sheet->addContent(block);
        column->addWidget(sheet);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QImage image = host.grab().toImage();
        const QRect frame = sheet->geometry();
        // Takes host coordinates as pixel positions, which agree at a device pixel ratio of 1. The
        // loose limits accept a red slightly blended at an edge.
        const auto isRed = [&](int x, int y) {
            const QColor c = image.pixelColor(x, y);
            return c.red() > 200 && c.green() < 80 && c.blue() < 80;
        };
        // The bottom edge is red in its middle and 30 in from the left, past the curve; the points
        // 1 in from either corner, and the one 2 in and 3 up, fall outside the curve and must show
        // no red.
        QVERIFY(isRed(frame.center().x(), frame.bottom() - 1));
        QVERIFY(isRed(frame.left() + 30, frame.bottom() - 1));
        QVERIFY(!isRed(frame.left() + 1, frame.bottom() - 1));
        QVERIFY(!isRed(frame.right() - 1, frame.bottom() - 1));
        QVERIFY(!isRed(frame.left() + 2, frame.bottom() - 3));
    }

    // The test connects nothing itself: once the sheet is opened through the presenter, a press on
    // its close button has to be enough for the presenter to count as closed.
    void sheetCloseClosesThePresenter()
    {
        DeskDialogs dialogs;
        auto* sheet = new PmSheet(QStringLiteral("Transfer shares"));
        dialogs.open(sheet);
        sheet->show();
        QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
        QVERIFY(!dialogs.isOpen());
    }
};

// The .moc file below holds the code Qt generates for a Q_OBJECT class defined in a .cpp, and it
// has to follow the class because it needs the full definition.
BOARDLYN_TEST(FormKitTest)
#include "FormKitTest.moc"
