// Kit components rendered alone, for looking at beside their design tables.
#include "screens/ScreenRegistry.h"
#include "screens/ScreenWorld.h"
#include "ui/Card.h"
#include "ui/CardStyle.h"
#include "ui/DSDialog.h"
#include "ui/DSSwitch.h"
#include "ui/DateBox.h"
#include "ui/FlowLayout.h"
#include "ui/Fonts.h"
#include "ui/FormSheet.h"
#include "ui/FrGrid.h"
#include "ui/KitSamples.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/PmButton.h"
#include "ui/PmCard.h"
#include "ui/PmCountrySelect.h"
#include "ui/PmField.h"
#include "ui/PmSheet.h"
#include "ui/PmTextArea.h"
#include "ui/RowMenu.h"
#include "ui/Segmented.h"
#include "ui/StyleButton.h"
#include "ui/TimeBox.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// A canvas with room around the component for its shadow.
QWidget* stage(QWidget* content, const QColor& background = Palette::canvas, int margin = 40)
{
    // Runs again for each staged component, so both registrations have to bear being repeated.
    Fonts::registerFonts();
    Fonts::registerOutfitFont();
    // The margin counts on both sides: with the default of 40, a component 560 wide needs a screen
    // of 640, which is how several sizes below come about.
    return Screens::onBackdrop(content, background, margin);
}

// A sample control with the name a reader hears, as its real uses give it from the words beside it.
QWidget* named(QWidget* control, const char* name)
{
    // Handing the control back lets the call stand inside a rowOf list. The name is read as
    // Latin-1, so other characters would come out wrong.
    control->setAccessibleName(QString::fromLatin1(name));
    return control;
}

// Adding a widget to the layout makes it a child of the row, so callers can pass freshly made
// widgets and forget them. Margins are zero so that the row lines up with its neighbours in a
// column.
QWidget* rowOf(std::initializer_list<QWidget*> widgets, int spacing = 12)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* w : widgets)
        layout->addWidget(w, 0, Qt::AlignVCenter);
    // Takes up the spare width, so the widgets stay together on the left instead of spreading out.
    layout->addStretch(1);
    return row;
}

// A width of 0 leaves the column free to take the width it is given. Unlike rowOf it passes no
// alignment and adds no stretch, so its widgets are laid out across the full width. It owns them
// in the same way.
QWidget* columnOf(std::initializer_list<QWidget*> widgets, int spacing = 16, int width = 0)
{
    auto* column = new QWidget;
    if (width)
        column->setFixedWidth(width);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    return column;
}

// A form sheet after a failed send: what was typed stays, the failure's words under it.
class DemoForm : public FormSheet {
public:
    // The content is added in reading order, with the error line after it so that the failure
    // stands beneath the fields. addErrorLine comes before showError, so the line exists when its
    // words are set.
    DemoForm()
        : FormSheet(QStringLiteral("Invite a colleague"),
                    QStringLiteral("They get an e-mail with a link to join your team."), false,
                    QStringLiteral("Send invite"), QStringLiteral("Sending\u2026"))
    {
        auto* email = new PmInput(QString());
        email->setText(QStringLiteral("ada@example.com"));
        addContent(new PmField(QStringLiteral("E-mail"), email));
        addContent(new PmField(QStringLiteral("Message"), new PmTextArea(110),
                               QStringLiteral("Optional; shown in the invitation.")));
        // The switch shows no words itself, so it is given the same ones as the line beside it;
        // the two are separate widgets and must be kept in step by hand.
        addContent(rowOf({named(new DSSwitch(true), "Can edit minutes"),
                          kitLine(QStringLiteral("Can edit minutes"), Fonts::figtree(14), Palette::ink)}));
        addErrorLine();
        showError(QStringLiteral("ada@example.com already has an invitation."));
    }
};
} // namespace

BOARDLYN_SCREEN("kit-dialog", [] {
    // onBack is a function that does nothing, whereas the dialog on the ui-dialog-layer screen
    // leaves it out, so the two screens cover both cases. The width of 480 and the stage's margins
    // make 560, which fits the screen's 600.
    auto* dialog = new DSDialog(QStringLiteral("Delete this meeting?"),
                                {.subtitle = QStringLiteral("The transcript, summary and minutes are deleted for good."),
                                 .width = 480,
                                 .onBack = [] {}});
    dialog->setContent(new DialogFoot({new LineButton(QStringLiteral("Cancel"), {.height = 40, .size = 15}),
                                       new LineButton(QStringLiteral("Delete"), {.navy = true, .height = 40, .size = 15})}));
    return stage(dialog);
}, QSize(600, 360))

BOARDLYN_SCREEN(
    "kit-form-sheet", [] { return stage(new DemoForm); }, QSize(680, 640))

BOARDLYN_SCREEN("kit-dialog-parts", [] {
    // Disabled buttons are shown in both looks, navy and plain. They are made ahead of the list
    // because setEnabled returns nothing and cannot be called inside it.
    auto* disabled = new LineButton(QStringLiteral("Disabled"), {.navy = true});
    disabled->setEnabled(false);
    auto* disabledPlain = new LineButton(QStringLiteral("Disabled"));
    disabledPlain->setEnabled(false);
    auto* chips = new QWidget;
    // Much narrower than the 560 of the column, to give the flow layout a short line at which to
    // wrap the chips.
    chips->setFixedWidth(360);
    auto* flow = new FlowLayout(chips, 8);
    // The texts differ in length on purpose of the wrap: a flow layout breaks by each item's own
    // width, and equal chips would look like a grid.
    for (const char* text : {"Formal", "Concise", "Narrative", "Action-focused", "Board", "Members", "Committee"})
        flow->addWidget(new LineButton(QString::fromLatin1(text), {.height = 32, .size = 13}));
    // Spacing 16 and width 560; the stage adds 40 on each side, which fills the registered 640
    // exactly.
    auto* page = columnOf({
        new SectionHead(QStringLiteral("Format"), QStringLiteral("How the minutes read")),
        rowOf({new LineButton(QStringLiteral("Cancel"), {.height = 40, .size = 15}),
               new LineButton(QStringLiteral("Get minutes"), {.icon = DSIconName::sparkle, .navy = true}),
               disabled, disabledPlain}),
        rowOf({new RoundIconButton(DSIconName::close, QStringLiteral("Close")),
               new RoundIconButton(DSIconName::chevronLeft, QStringLiteral("Back")),
               named(new DSSwitch(false), "Switch off"), named(new DSSwitch(true), "Switch on"), new DSCheck(false),
               new DSCheck(true)}),
        chips,
        new FieldBox(QStringLiteral("Title"), new QLineEdit(QStringLiteral("Quarterly board meeting"))),
    }, 16, 560);
    return stage(page, Palette::white);
}, QSize(640, 560))

BOARDLYN_SCREEN("kit-form", [] {
    auto* invalid = new PmInput(QStringLiteral("0"), QStringLiteral("R"));
    // The input and its field are marked separately: this call concerns the box, and the true
    // passed to its PmField below goes with the message. A change to one does not carry over to
    // the other.
    invalid->setInvalid(true);
    // The choice is given as a code before there is a list. The list then supplies pairs of code
    // and name, and has to contain that code for the choice to have a name.
    auto* country = new PmCountrySelect(QStringLiteral("ZA"));
    country->setJurisdictions({{QStringLiteral("IE"), QStringLiteral("Ireland")},
                               {QStringLiteral("ZA"), QStringLiteral("South Africa")},
                               {QStringLiteral("GB"), QStringLiteral("United Kingdom")}});
    auto* disabled = new PmButton(QStringLiteral("Disabled"), std::nullopt, true);
    disabled->setEnabled(false);
    // The two date boxes show an empty value and a filled one. Dates are passed as year-month-day
    // text, and 2024-02-29 is a real day because 2024 is a leap year. The segmented control is
    // likewise given its choice by key, so "special" must match the key of one of its options.
    auto* page = columnOf({
        new PmField(QStringLiteral("Company name"), new PmInput(QStringLiteral("e.g. Acme Holdings (Pty) Ltd"))),
        new PmField(QStringLiteral("Share capital"), invalid, QStringLiteral("Enter an amount above zero."), true),
        new PmField(QStringLiteral("Registered on"), new DateBox(QString()),
                    QStringLiteral("As shown on the registration certificate.")),
        new PmField(QStringLiteral("Last AGM"), new DateBox(QStringLiteral("2024-02-29"))),
        country,
        new PmField(QStringLiteral("Resolution type"),
                    new Segmented({{QStringLiteral("ordinary"), QStringLiteral("Ordinary")},
                                   {QStringLiteral("special"), QStringLiteral("Special")},
                                   {QStringLiteral("written"), QStringLiteral("Written")}},
                                  QStringLiteral("special"), SegmentedLook::company())),
        rowOf({new PmButton(QStringLiteral("Save"), DSIconName::check, true),
               new PmButton(QStringLiteral("Cancel"), std::nullopt, false, true),
               new PmButton(QStringLiteral("Add person"), DSIconName::plus), disabled,
               new PmButton(QStringLiteral("Large"), std::nullopt, true, false, true)}, 8),
    }, 16, 560);
    // White instead of the default canvas, as for the dialog parts, so the fields are seen on the
    // colour passed here.
    return stage(page, Palette::white);
}, QSize(640, 720))

BOARDLYN_SCREEN("kit-sheet", [] {
    // The sheet is filled in two places: fields go in through addContent, and buttons go straight
    // into the footer's layout.
    auto* sheet = new PmSheet(QStringLiteral("Add a director"),
                              QStringLiteral("They are added to the register of directors from the date of appointment."));
    sheet->addContent(new PmField(QStringLiteral("Full name"), new PmInput(QStringLiteral("Name as on ID"))));
    sheet->addContent(new PmField(QStringLiteral("Appointed on"), new DateBox(QStringLiteral("2025-11-03"))));
    // Added before the buttons, so the spare width gathers on the left and pushes them to the
    // right end.
    sheet->footer()->addStretch(1);
    sheet->footer()->addWidget(new PmButton(QStringLiteral("Cancel"), std::nullopt, false, true));
    sheet->footer()->addWidget(new PmButton(QStringLiteral("Add director"), std::nullopt, true));
    return stage(sheet);
}, QSize(680, 520))

// The date box's calendar and the time box's list, as they open under their boxes.
BOARDLYN_SCREEN("kit-date-calendar", [] {
    // The dates are written out and not taken from the current day, so the same month comes up
    // whenever the screen is made. With no parent, the popup stands alone as the screen's widget.
    auto* calendar = new DatePopup(QDate(2026, 3, 12), QDate(2026, 3, 20), QDate(2026, 3, 20), nullptr);
    // There is no layout around the popup to size it and the registration names no size, so it
    // takes its own size hint.
    calendar->resize(calendar->sizeHint());
    return calendar;
})
BOARDLYN_SCREEN("kit-time-list", [] {
    auto* list = new TimePopup(QStringLiteral("14:30"), nullptr);
    // Sized by hand for the same reason as the calendar.
    list->resize(list->sizeHint());
    return list;
})

BOARDLYN_SCREEN("kit-cards", [] {
    auto* card = new Card(CardLook::company(), 18);
    card->addContent(new PmCardHead(QStringLiteral("Deadlines"), QStringLiteral("Updated today"),
                                    new PmSmallButton(QStringLiteral("Add"), true)));
    card->addContent(kitWrapped(QStringLiteral("Annual return due 31 Mar 2026."), Fonts::figtree(13), Palette::muted));
    // The menu entries carry empty actions, as nothing is meant to happen here. The true on Delete
    // sets it apart from Export, and from Edit in the row below.
    auto* registers = new BarCard(QStringLiteral("Register of members"), 12, QStringLiteral("As at today"),
                                  new RowMenu({{QStringLiteral("Export"), false, {}},
                                               {QStringLiteral("Delete"), true, {}}}));
    auto* rowHost = new QWidget;
    // Two columns have fixed widths of 120 and 32, and the other two share what is left in the
    // ratio 2 to 1: of 300 left over, the name would get 200 and the role 100.
    auto* grid = new FrGrid({FrGrid::Col::fr(2), FrGrid::Col::px(120), FrGrid::Col::fr(1), FrGrid::Col::px(32)}, 12,
                            rowHost);
    grid->setContentsMargins(16, 10, 16, 10);
    // Cells are taken in the order they are added, one for each of the four columns, so the order
    // of these calls has to follow the column list above.
    grid->addWidget(kitLine(QStringLiteral("Ada Lovelace"), Fonts::figtree(13.5), Palette::ink));
    grid->addWidget(kitLine(QStringLiteral("1,000 shares"), Fonts::figtree(13.5), Palette::inkSoft));
    grid->addWidget(kitLine(QStringLiteral("Shareholder"), Fonts::figtree(13.5), Palette::muted));
    grid->addWidget(new RowMenu({{QStringLiteral("Edit"), false, {}}}));
    registers->addContent(rowHost);
    // Gets no content, which shows how the card looks with its bar alone.
    auto* small = new BarCard(QStringLiteral("Directors"), 3);
    // The width of 640 and the stage's two margins of 40 add up to the registered 720.
    auto* page = columnOf({
        new SectionHeadRow(QStringLiteral("The statutory registers are kept from the company's records."),
                           {new PmSmallButton(QStringLiteral("Download all")),
                            new PmSmallButton(QStringLiteral("Print"), false, true)}),
        card, registers, small,
        new PmEmpty(QStringLiteral("doc.text"), QStringLiteral("No board packs yet"),
                    QStringLiteral("Collect the agenda, papers and resolutions of a board meeting in one place, "
                                   "share them with the directors ahead of the meeting and publish the signed "
                                   "minutes to the directors' portal once the chair has approved them."),
                    {new PmSmallButton(QStringLiteral("New board pack"), true)}),
        [] {
            // Built in a lambda called on the spot, because the area must be named and filled
            // before it joins the list. It has no PmField around it to supply a label, so its name
            // is given here.
            auto* area = new PmTextArea(90, true);
            nameInputsAfter(area, QStringLiteral("Resolution"));
            area->setText(QStringLiteral("RESOLVED THAT the annual financial statements be approved."));
            return area;
        }(),
    }, 16, 640);
    return stage(page);
}, QSize(720, 960))

BOARDLYN_SCREEN("kit-page-styles", [] {
    // The sample page is returned as it is, without stage() and its margin, so the fonts that
    // stage() would register are registered here, before the page is built.
    Fonts::registerFonts();
    Fonts::registerOutfitFont();
    return sampleMeetingsPage();
}, QSize(1000, 560))
