// The templates and letterhead pages, the layout dialog's steps and the previews, for scripts/screens.
#include "FakeClock.h"
#include "FakeFilePanels.h"
#include "MemoryPreferences.h"
#include "MemorySecretStore.h"
#include "RecordingUrlOpener.h"
#include "app/AppServices.h"
#include "auth/AuthService.h"
#include "minutes/layout/LayoutImages.h"
#include "minutes/layout/LayoutPages.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "minutes/layout/TypedDetails.h"
#include "minutes/layout/views/LayoutDialog.h"
#include "minutes/layout/views/LayoutParts.h"
#include "minutes/layout/views/LayoutPreviews.h"
#include "minutes/layout/views/LetterheadPage.h"
#include "minutes/layout/views/TemplatesPage.h"
#include "minutes/layout/views/TypedDetailsForm.h"
#include "minutes/layout/views/UploadChecks.h"
#include "net/TokenStorage.h"
#include "screens/ScreenRegistry.h"
#include "screens/ScreenSettle.h"
#include "screens/ScreenWorld.h"
#include "ui/ColumnScroll.h"
#include "ui/DSDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"

#include <QDir>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Builds the minutes layout pages, dialog steps and previews as ready-filled widgets and registers
// each under a screen name with a fixed size. The page and dialog builders make a LayoutWorld, put
// a MinutesLayoutData into its layout store, then construct the view from the world's context, so
// the data is there before the view first reads it. Where typed details have to load, the builder
// waits for the model's change signal before handing the widget back. The previews and the two
// checks need no world: their looks and letterheads are passed straight to the widgets.
struct LayoutWorld : Screens::PanelledDemo {
    DeskDialogs dialogs;

    LayoutWorld() { start(QStringLiteral("layout")); }
    // Services and panels come from the base and are dereferenced here, so both must be set before
    // this is called.
    LayoutViewContext context()
    {
        return {services->minutesLayout(), services->ownPractice(), &services->layoutImages(), *panels, dialogs};
    }
};

// Makes a new world on each call, so a layout set for one screen is not carried into another. A
// builder must keep the one reference it gets: a second call would set the data in one world and
// build the view from a different one.
LayoutWorld& layoutWorld()
{
    return *new LayoutWorld; // lives as long as the screen tool
}

// Leaves the first two optional members empty, so the part consists of its text lines alone.
LetterheadPart lines(QStringList texts)
{
    return LetterheadPart{std::nullopt, std::nullopt, texts};
}

// One letterhead serves the uploaded and typed cases, the page preview and both checks, so a
// difference between those screens does not come from the letterhead's text. It has three header
// lines and two footer lines.
LetterheadPreview firmHead()
{
    return LetterheadPreview{QStringLiteral("typed"),
                             lines({QStringLiteral("Demo Secretarial Ltd"), QStringLiteral("1 High Street, London EC1A 1AA"),
                                    QStringLiteral("office@demo.test \u00b7 020 7946 0000")}),
                             lines({QStringLiteral("Registered in England No. 01234567"),
                                    QStringLiteral("Regulated by the Chartered Governance Institute")})};
}

// Sample data for the store. The four built-in layouts are listed in each case, while the flag
// adds two own templates. For example, layout(false, "none") gives four built-ins, no templates
// and a letterhead with a source but no name or preview; layout(true, "typed") adds both templates
// and the firm's letterhead.
MinutesLayoutData layout(bool templates, const QString& letterhead)
{
    MinutesLayoutData data;
    data.builtin = QStringLiteral("classic");
    data.builtins = {{QStringLiteral("classic"), QStringLiteral("Classic")},
                     {QStringLiteral("modern"), QStringLiteral("Modern")},
                     {QStringLiteral("formal"), QStringLiteral("Formal")},
                     {QStringLiteral("plain"), QStringLiteral("Plain")}};
    data.letterheadMode = QStringLiteral("auto");
    if (templates) {
        MinutesTemplateRow board;
        board.id = QStringLiteral("tpl-1");
        board.ref = QStringLiteral("own:1");
        board.name = QStringLiteral("Board minutes");
        board.fileName = QStringLiteral("Board minutes.docx");
        board.meetingKind = QStringLiteral("board");
        board.isDefault = true;
        board.look.hasLetterhead = true;
        board.look.header = lines({QStringLiteral("Acme Holdings plc"), QStringLiteral("Company secretariat")});
        board.look.bodyFont = QStringLiteral("Calibri");
        board.look.numbered = true;
        // Starts as a copy of the board row, so whatever is not overwritten below stays the same,
        // the file name included. A field added to the board row above also reaches this one.
        MinutesTemplateRow committee = board;
        committee.id = QStringLiteral("tpl-2");
        committee.ref = QStringLiteral("own:2");
        committee.name = QStringLiteral("Audit committee");
        committee.meetingKind = QStringLiteral("committee");
        // The copy brings the default mark with it; clearing it leaves a single default template
        // in the list.
        committee.isDefault = false;
        // An empty look drops the copied header lines, font and numbering, so the list holds one
        // template with details to describe and one without.
        committee.look = MinutesLook{};
        data.templates = {board, committee};
    }
    // The source is stored as given, for any string. Only "uploaded" and "typed" get a name and a
    // preview below; with "none" both stay as the struct makes them.
    data.letterhead.source = letterhead;
    data.letterhead.footer = true;
    if (letterhead == QLatin1String("uploaded")) {
        data.letterhead.name = QStringLiteral("Demo letterhead.docx");
        data.letterhead.preview = firmHead();
    } else if (letterhead == QLatin1String("typed")) {
        data.letterhead.name = QStringLiteral("Demo Secretarial Ltd");
        data.letterhead.preview = firmHead();
    }
    return data;
}

// A layout page as the profile shows it: padded, in its scrolling column.
QWidget* asProfileSubPage(QWidget* page)
{
    auto* area = new QScrollArea;
    QWidget* body = columnScrollBody(area, Palette::white);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(40, 32, 40, 32);
    column->addWidget(page);
    // The layout has to be on the body before setWidget, or Qt may leave the body unseen. The
    // scroll area then owns the body, which owns the page through its layout, so deleting the
    // returned area frees them all.
    area->setWidget(body);
    return area;
}

// Without data the store is left as the new world made it, which is how the loading screen is
// taken. With data the layout is set before the page is constructed.
QWidget* templatesPage(std::optional<MinutesLayoutData> data)
{
    LayoutWorld& w = layoutWorld();
    if (data)
        w.services->minutesLayout().setLayout(*data);
    return asProfileSubPage(new TemplatesPage(w.context(), {}, {}));
}

// The two sample templates are in the data for each source, so only the letterhead part differs
// between the three screens.
QWidget* letterheadPage(const QString& source)
{
    LayoutWorld& w = layoutWorld();
    w.services->minutesLayout().setLayout(layout(true, source));
    auto* page = new LetterheadPage(w.context(), {});
    // Only the typed source has details still to load after construction. The other sources are
    // returned at once, since waiting on a change that need not come would hold the screen up.
    if (source == QLatin1String("typed"))
        Screens::settleOn(&page->model(), &LetterheadPageModel::changed, "the typed letterhead");
    return asProfileSubPage(page);
}

// The dialog is constructed at its starting step and then moved to the wanted one, so a later step
// is seen as part of the flow it belongs to. LetterheadType, for example, is reached in a dialog
// that started at Letterhead, while passing the same step twice shows the opening step itself.
QWidget* layoutDialog(LayoutStep start, LayoutStep step, bool templates = true)
{
    LayoutWorld& w = layoutWorld();
    w.services->minutesLayout().setLayout(layout(templates, QStringLiteral("uploaded")));
    auto* dialog = new LayoutDialog(w.context(), start, LayoutPick{}, QStringLiteral("Board Meeting Template"), {});
    dialog->steps().setStep(step);
    QWidget* host = Screens::onBackdrop(dialog, Palette::fill, 24);
    // The lookup finds nothing on a step without a typed form, and the host is then returned
    // without being shown or waited for here.
    if (auto* form = dialog->findChild<TypedDetailsForm*>()) {
        host->show(); // the form loads when first shown
        Screens::settleOn(&form->model(), &TypedDetails::changed, "the typed details");
    }
    return host;
}

QWidget* previews()
{
    auto* page = new RoundedBlock(Palette::canvas, std::nullopt, 0, nullptr);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);
    auto* thumbs = new QHBoxLayout;
    thumbs->setSpacing(20);
    // The last id, sepia, is not one of the four built-ins listed in layout(), so the row also
    // shows what the widgets draw for an id outside that list.
    for (const char* id : {"classic", "modern", "formal", "plain", "sepia"}) {
        auto* cell = new QVBoxLayout;
        cell->addWidget(new BuiltinThumb(QString::fromLatin1(id), 1));
        // The same thumbnail at 0.3 instead of 1, to show that the drawing still holds up when
        // small.
        cell->addWidget(new BuiltinThumb(QString::fromLatin1(id), 0.3));
        cell->addWidget(new TemplateIcon(false, QString::fromLatin1(id)));
        thumbs->addLayout(cell);
    }
    // Stands for no built-in, hence the missing id. Bottom alignment puts it level with the icons
    // that close each column.
    thumbs->addWidget(new TemplateIcon(true, QString()), 0, Qt::AlignBottom);
    thumbs->addStretch(1);
    column->addLayout(thumbs);
    auto* pages = new QHBoxLayout;
    pages->setSpacing(20);
    MinutesLook left;
    left.titleAlign = QStringLiteral("left");
    left.bodyFont = QStringLiteral("DejaVu Sans");
    // The two pages take opposite cases: this one has a letterhead and a look of its own, while
    // the larger one below has neither and rests on the classic layout alone.
    auto* small = new LayoutPagePreview(firmHead(), left, QStringLiteral("classic"), true, 7.5, nullptr);
    small->setFixedWidth(300);
    auto* large = new LayoutPagePreview(std::nullopt, std::nullopt, QStringLiteral("classic"), false, 10, nullptr);
    large->setFixedWidth(440);
    pages->addWidget(small, 0, Qt::AlignTop);
    pages->addWidget(large, 0, Qt::AlignTop);
    pages->addStretch(1);
    column->addLayout(pages);
    column->addStretch(1);
    return page;
}

// The look sets its header, footer, font and all its flags used here, so the check has something
// to report for each. It also gets the firm's letterhead, separate from the one inside the
// template.
QWidget* templateCheck()
{
    MinutesLook look;
    look.hasLetterhead = true;
    look.header = lines({QStringLiteral("Acme Holdings plc"), QStringLiteral("Company secretariat")});
    look.footer = lines({QStringLiteral("Registered office: 1 High Street, London"), QStringLiteral("Tel 020 7946 0000")});
    look.bodyFont = QStringLiteral("Calibri");
    look.numbered = true;
    look.oldMinutes = true;
    look.placeholder = true;
    DSDialogOptions options;
    options.subtitle = QStringLiteral("A sample meeting, written into board-minutes_2024.docx.");
    options.width = 760;
    auto* frame = new DSDialog(QStringLiteral("Check your template"), options);
    frame->setContent(new TemplateCheck(QStringLiteral("/tmp/board-minutes_2024.docx"), look, firmHead(), nullptr));
    return Screens::onBackdrop(frame, Palette::fill, 24);
}

QWidget* letterheadCheck()
{
    DSDialogOptions options;
    options.width = 640;
    auto* frame = new DSDialog(QStringLiteral("Add a letterhead"), options);
    frame->setContent(new LetterheadCheck(firmHead(), true, std::nullopt, nullptr));
    return Screens::onBackdrop(frame, Palette::fill, 24);
}

} // namespace

// The three templates screens go from no layout, through built-ins only, to built-ins with two own
// templates; their heights of 420, 900 and 1000 grow with the content.
BOARDLYN_PAGE_SCREEN(
    "minutes-templates-page-loading", [] { return templatesPage(std::nullopt); }, QSize(980, 420))
BOARDLYN_PAGE_SCREEN(
    "minutes-templates-page-builtins", [] { return templatesPage(layout(false, QStringLiteral("none"))); },
    QSize(980, 900))
BOARDLYN_PAGE_SCREEN(
    "minutes-templates-page-uploaded", [] { return templatesPage(layout(true, QStringLiteral("typed"))); },
    QSize(980, 1000))
BOARDLYN_PAGE_SCREEN(
    "minutes-letterhead-page-none", [] { return letterheadPage(QStringLiteral("none")); }, QSize(980, 640))
BOARDLYN_PAGE_SCREEN(
    "minutes-letterhead-page-uploaded", [] { return letterheadPage(QStringLiteral("uploaded")); }, QSize(980, 1100))
BOARDLYN_PAGE_SCREEN(
    "minutes-letterhead-page-typed", [] { return letterheadPage(QStringLiteral("typed")); }, QSize(980, 1200))
BOARDLYN_SHEET_SCREEN(
    "minutes-layout-dialog-template", [] { return layoutDialog(LayoutStep::Template, LayoutStep::Template); },
    QSize(720, 820))
BOARDLYN_SHEET_SCREEN(
    "minutes-layout-dialog-letterhead", [] { return layoutDialog(LayoutStep::Letterhead, LayoutStep::Letterhead); },
    QSize(720, 560))
BOARDLYN_SHEET_SCREEN(
    "minutes-layout-dialog-template-upload",
    [] { return layoutDialog(LayoutStep::Template, LayoutStep::TemplateUpload); }, QSize(840, 760))
BOARDLYN_SHEET_SCREEN(
    "minutes-layout-dialog-letterhead-add",
    [] { return layoutDialog(LayoutStep::Letterhead, LayoutStep::LetterheadAdd); }, QSize(720, 560))
BOARDLYN_SHEET_SCREEN(
    "minutes-layout-dialog-typed", [] { return layoutDialog(LayoutStep::Letterhead, LayoutStep::LetterheadType); },
    QSize(720, 1000))
BOARDLYN_SCREEN("minutes-template-check", [] { return templateCheck(); }, QSize(840, 860))
BOARDLYN_SCREEN("minutes-letterhead-check", [] { return letterheadCheck(); }, QSize(720, 760))
BOARDLYN_SCREEN("minutes-layout-previews", [] { return previews(); }, QSize(980, 900))
