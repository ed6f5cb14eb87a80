/*
 * Draws the dialog in which a meeting's template and letterhead are chosen. LayoutDialog owns a
 * LayoutSteps, keeps the title, width and back control in line with it, and puts a single
 * LayoutStepsView inside once the store has a layout. Clicks in the view call LayoutSteps or its
 * files(), and showStep() redraws the current page from their state on each
 * LayoutSteps::changed(). A finished pick leaves through done() to the host's callback, after
 * which the dialog closes.
 */
#include "minutes/layout/views/LayoutDialog.h"

#include "minutes/layout/LayoutFiles.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "minutes/layout/views/LayoutPreviews.h"
#include "minutes/layout/views/TypedDetailsForm.h"
#include "minutes/layout/views/UploadChecks.h"
#include "platform/Detached.h"
#include "ui/DSDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"
#include "ui/RoundedBlock.h"
#include "ui/TabOrder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// "{{MINUTES}}" in a semibold monospaced face inside the tip's own text. The text is ours and fixed, so rich text
// is safe here.
QLabel* markerTip()
{
    const QFont body = Fonts::figtree(14);
    // Only the size of this font is used: the span names its own family and weight, and %1 takes
    // the point size with two decimals.
    const QFont marker = Fonts::figtree(13, QFont::DemiBold);
    auto* label = new QLabel;
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setFont(body);
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, Palette::inkSoft);
    label->setPalette(colors);
    label->setText(QStringLiteral("Want the minutes in a set place? Type <span style=\"font-family:monospace; "
                                  "font-size:%1pt; font-weight:600\">{{MINUTES}}</span> there. Otherwise they "
                                  "replace the old content.")
                       .arg(marker.pointSizeF(), 0, 'f', 2));
    return label;
}

// The letterhead row's thumbnail: the header drawn small, or "MINUTES" when there is none.
class LetterheadThumb : public RoundedBlock {
public:
    LetterheadThumb(const std::optional<LetterheadPart>& part, LayoutImages* images)
        : RoundedBlock(Palette::white, Palette::fill, 6, nullptr)
    {
        // Each thumbnail has the same width whatever header it draws, so the titles beside them
        // line up from row to row. The height is only a minimum and can grow with the header.
        setFixedWidth(210);
        setMinimumHeight(34);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 6, 8, 6);
        if (part) {
            layout->addWidget(new HeadPartView(*part, 6, images));
        } else {
            QFont serif = layoutSerif(8, QFont::Bold);
            serif.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
            KitText* label = kitWrapped(QStringLiteral("MINUTES"), serif, Palette::ink);
            label->setAlignment(Qt::AlignHCenter);
            layout->addWidget(label);
        }
    }
};

// One choice of a step: its lead (a template's icon, a letterhead's thumbnail), its name and the line under it.
class ChoiceRow : public OptionRow {
public:
    struct Parts {
        QWidget* content;
        QHBoxLayout* row;
        KitText* title;
        KitText* sub;
    };

    // OptionRow needs its content before any member of this class exists. The static parts()
    // therefore builds the widgets first, and the private constructor gives the content to the
    // base and keeps the pointers that setTexts() and setLead() use later.
    ChoiceRow(QWidget* lead, qreal minHeight) : ChoiceRow(parts(lead), minHeight) {}

    void setTexts(const QString& title, const QString& sub)
    {
        m_parts.title->setText(title);
        m_parts.sub->setText(sub);
        setAccessibleName(title);
    }
    // Puts `lead` where the old one was.
    void setLead(QWidget* lead)
    {
        // The lead is item 0 because parts() adds it before the texts. Inserting the new one at 0
        // keeps it in front of them, even if the old widget still has its place in the layout at
        // that moment.
        if (QLayoutItem* old = m_parts.row->itemAt(0); old && old->widget())
            dropLater(old->widget());
        m_parts.row->insertWidget(0, lead);
    }

private:
    ChoiceRow(Parts parts, qreal minHeight) : OptionRow(parts.content, minHeight), m_parts(parts) {}

    static Parts parts(QWidget* lead)
    {
        auto* content = new QWidget;
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(14);
        row->addWidget(lead);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        // kitWrapped() gives a wrapping text, so wrapping is turned off again to hold the title
        // and the line under it to one line each. Both stay empty until setTexts() is called.
        KitText* titleText = kitWrapped(QString(), Fonts::figtree(15, QFont::DemiBold), Palette::ink);
        titleText->setWrap(false);
        KitText* subText = kitWrapped(QString(), Fonts::figtree(13), Palette::muted);
        subText->setWrap(false);
        texts->addWidget(titleText);
        texts->addWidget(subText);
        row->addLayout(texts, 1);
        return {content, row, titleText, subText};
    }

    Parts m_parts;
};

// A letterhead's row keeps the header its thumbnail draws, so that only another header makes a new thumbnail.
class LetterheadRow : public ChoiceRow {
public:
    LetterheadRow(const LetterheadChoice& choice, LayoutImages* images)
        : ChoiceRow(new LetterheadThumb(choice.part, images), 59)
        , m_part(choice.part)
        , m_images(images)
    {
    }
    void setPart(const std::optional<LetterheadPart>& part)
    {
        // showLetterheads() comes here for kept rows on each change, also when only the selection
        // or the firm-wide tick moved. The choices are built afresh each time, so the parts are
        // compared by value.
        if (part == m_part)
            return;
        m_part = part;
        setLead(new LetterheadThumb(part, m_images));
    }

private:
    std::optional<LetterheadPart> m_part;
    // Not owned. It is kept for the thumbnails that setPart() makes later, so it has to outlive
    // the row.
    LayoutImages* m_images;
};

// A step's rows come first on its page, above its buttons, though they are made after them (and before the page has
// a dialog to follow).
void rowsFirst(QWidget* page, const QList<OptionRow*>& rows)
{
    QList<QWidget*> first;
    for (OptionRow* row : rows)
        first += tabStops(row);
    // The page's stops include those of the rows, which are taken out here so that none is placed
    // twice. With buttons X, Y and later rows A, B, first is A, B, rest shrinks from X, Y, A, B to
    // X, Y, and the tab order becomes A, B, X, Y.
    QList<QWidget*> rest = tabStops(page);
    rest.removeIf([&first](QWidget* stop) { return first.contains(stop); });
    // The inner call's result is where the outer one carries on, which joins the rows and the rest
    // into one chain.
    placeTabStops(placeTabStops(nullptr, first), rest);
}

// A page of the steps: a column of its parts, 14 apart.
QVBoxLayout* stepColumn(QWidget* page)
{
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    return column;
}
} // namespace

// ---- LayoutStepsView ----

LayoutStepsView::LayoutStepsView(const LayoutViewContext& context, LayoutSteps& steps, QWidget* parent)
    : QWidget(parent), m_context(context), m_steps(steps), m_outer(new QVBoxLayout(this))
{
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);
    connect(&m_steps, &LayoutSteps::changed, this, &LayoutStepsView::showStep);
    // The connection above draws nothing until the first change, so the opening step is drawn
    // here.
    showStep();
}

LayoutStepsView::~LayoutStepsView() = default;

QList<OptionRow*> LayoutStepsView::rows() const
{
    // The step is tested as well as the pointer, because the rows of a page that is now hidden are
    // kept. A step without rows gives an empty list.
    if (m_steps.step() == LayoutStep::Template && m_templateRows)
        return m_templateRows->rows();
    if (m_steps.step() == LayoutStep::Letterhead && m_letterheadRows)
        return m_letterheadRows->rows();
    return {};
}

LayoutCheckRow* LayoutStepsView::forAllRow() const
{
    return m_steps.step() == LayoutStep::Letterhead ? m_forAll : nullptr;
}

LineButton* LayoutStepsView::button(const QString& title) const
{
    // m_buttons also holds the buttons of kept pages that are hidden now, so a matching title is
    // not enough: the button must be showing within this view.
    for (LineButton* b : m_buttons) {
        if (b->title() == title && shownWithin(b, this))
            return b;
    }
    return nullptr;
}

LineButton* LayoutStepsView::addButton(QLayout* layout, const QString& title, LineButtonStyle style)
{
    auto* b = new LineButton(title, style);
    layout->addWidget(b);
    m_buttons.append(b);
    return b;
}

// Each step's page is made the first time it shows and kept: going back and forth keeps what was typed and chosen,
// and a step's rows follow its choices by key.
void LayoutStepsView::showStep()
{
    const LayoutStep step = m_steps.step();
    // The member is taken by reference, so the first call fills it and adds the page to m_outer,
    // and later calls return the same widget. The make function also has to set the members that
    // the matching show function reads right after, such as m_templateRows for showTemplates().
    const auto page = [this](QWidget*& kept, QWidget* (LayoutStepsView::*make)()) {
        if (!kept) {
            kept = (this->*make)();
            m_outer->addWidget(kept);
        }
        return kept;
    };
    QWidget* shown = nullptr;
    switch (step) {
    case LayoutStep::Template:
        shown = page(m_templatePage, &LayoutStepsView::templatePage);
        showTemplates();
        break;
    case LayoutStep::TemplateUpload:
        shown = page(m_templateUploadPage, &LayoutStepsView::templateUploadPage);
        showTemplateUpload();
        // This has to follow showTemplateUpload(), which makes or drops m_check. Without a check
        // the upload page is an empty column, so the drop, a separate widget in m_outer, is shown
        // in its place.
        if (!m_check)
            shown = m_templateDrop;
        break;
    case LayoutStep::Letterhead:
        shown = page(m_letterheadPage, &LayoutStepsView::letterheadPage);
        showLetterheads();
        break;
    case LayoutStep::LetterheadAdd:
        shown = page(m_letterheadAddPage, &LayoutStepsView::letterheadAddPage);
        showLetterheadAdd();
        break;
    case LayoutStep::LetterheadType:
        shown = page(m_typedPage, &LayoutStepsView::typedPage);
        break;
    }
    // Pages not made yet are null and skipped. The switch has already filled the current page, so
    // it is up to date when it becomes visible. m_letterheadDrop is not in the list because it
    // lives inside m_letterheadAddPage, which shows or hides it itself.
    for (QWidget* kept :
         {m_templatePage, m_templateDrop, m_templateUploadPage, m_letterheadPage, m_letterheadAddPage, m_typedPage})
        if (kept)
            kept->setVisible(kept == shown);
    m_body = shown;
    // The typed form holds what the user typed only while its step is open.
    if (m_typedPage && step != LayoutStep::LetterheadType) {
        // The form's own cancelled() or saved() signal can lead here, so it goes to dropLater()
        // instead of being deleted on the spot. Clearing the pointer makes the next visit build a
        // fresh form.
        dropLater(m_typedPage);
        m_typedPage = nullptr;
    }
}

QWidget* LayoutStepsView::templatePage()
{
    auto* page = new QWidget;
    QVBoxLayout* column = stepColumn(page);
    auto* list = new QVBoxLayout;
    list->setSpacing(8);
    column->addLayout(list);
    // The rows get a nested layout of their own, so rows made at any later time still land above
    // the upload button and the foot.
    m_templateRows = std::make_unique<KeyedRows<OptionRow>>(list);
    auto* uploadRow = new QHBoxLayout;
    LineButton* upload = addButton(uploadRow, QStringLiteral("Upload a Word template"),
                                   plainLineStyle(DSIconName::upload));
    uploadRow->addStretch(1);
    column->addLayout(uploadRow);
    auto* foot = new DialogFoot;
    auto* cancel = new LineButton(QStringLiteral("Cancel"), plainLineStyle());
    auto* use = new LineButton(QStringLiteral("Use this template"), LineButtonStyle{std::nullopt, true, false, 40, 15});
    // DialogFoot places these two, so they do not go through addButton() and have to be listed
    // here for button() to find them.
    m_buttons << cancel << use;
    foot->addButton(cancel);
    foot->addButton(use);
    column->addWidget(foot);
    connect(upload, &LineButton::clicked, this, [this] { m_steps.setStep(LayoutStep::TemplateUpload); });
    connect(cancel, &LineButton::clicked, this, [this] { m_steps.cancel(); });
    connect(use, &LineButton::clicked, this, [this] { m_steps.useTemplate(); });
    return page;
}

void LayoutStepsView::showTemplates()
{
    const QString selected = m_steps.selectedTemplate();
    // Rows are keyed by ref. The first callback builds a row for a new ref, the second renews the
    // texts of one that exists; the icon is set only when the row is made.
    m_templateRows->show(
        m_steps.templateChoices(), [](const TemplateChoice& choice) { return choice.ref; },
        [this](const TemplateChoice& choice) -> OptionRow* {
            auto* row = new ChoiceRow(new TemplateIcon(choice.own, choice.id), 64);
            // The ref is copied into the handler, because choice belongs to the list returned for
            // this one call and is gone by the time of a click.
            connect(row, &OptionRow::clicked, this, [this, ref = choice.ref] { m_steps.selectTemplate(ref); });
            row->setTexts(choice.name, choice.sub);
            return row;
        },
        [](OptionRow& row, const TemplateChoice& choice) {
            // The cast holds because the callback above makes nothing but ChoiceRow objects for
            // this list.
            static_cast<ChoiceRow&>(row).setTexts(choice.name, choice.sub);
        });
    // Each row is set, not just the chosen one, so the row chosen before is switched off in the
    // same pass.
    for (OptionRow* row : m_templateRows->rows())
        row->setOn(row == m_templateRows->row(selected));
    // Repeated on each redraw, since show() may just have added rows, whose stops would otherwise
    // come after the buttons.
    rowsFirst(m_templatePage, m_templateRows->rows());
}

QWidget* LayoutStepsView::letterheadPage()
{
    auto* page = new QWidget;
    QVBoxLayout* column = stepColumn(page);
    auto* list = new QVBoxLayout;
    list->setSpacing(8);
    column->addLayout(list);
    m_letterheadRows = std::make_unique<KeyedRows<OptionRow>>(list);
    auto* adds = new QHBoxLayout;
    adds->setSpacing(10);
    LineButton* upload = addButton(adds, QStringLiteral("Upload a letterhead"), plainLineStyle(DSIconName::upload));
    LineButton* type = addButton(adds, QStringLiteral("Type your details"), plainLineStyle(DSIconName::edit));
    adds->addStretch(1);
    column->addLayout(adds);
    m_letterheadError = errorLine();
    column->addWidget(m_letterheadError);
    auto* foot = new DialogFoot;
    m_forAll = new LayoutCheckRow(QStringLiteral("Use this letterhead for all my minutes"), m_steps.forAll());
    foot->addButton(m_forAll);
    m_useLetterhead
        = new LineButton(QStringLiteral("Use this letterhead"), LineButtonStyle{std::nullopt, true, false, 40, 15});
    m_buttons << m_useLetterhead;
    foot->addButton(m_useLetterhead);
    column->addWidget(foot);
    connect(upload, &LineButton::clicked, this, [this] { m_steps.setStep(LayoutStep::LetterheadAdd); });
    connect(type, &LineButton::clicked, this, [this] { m_steps.setStep(LayoutStep::LetterheadType); });
    // The click only asks m_steps for the opposite of its current value. The tick is drawn from
    // m_steps by setOn() in showLetterheads(), so the two cannot drift apart.
    connect(m_forAll, &LayoutCheckRow::clicked, this, [this] { m_steps.setForAll(!m_steps.forAll()); });
    // A slot cannot await, so the task goes to detached(). Its outcome returns through m_steps: a
    // pick by done(), a failed firm-wide save by error(), which showLetterheads() puts in the
    // error line.
    connect(m_useLetterhead, &LineButton::clicked, this,
            [this] { detached(&m_steps, m_steps.useLetterhead(), "letterhead choice"); });
    return page;
}

void LayoutStepsView::showLetterheads()
{
    m_letterheadRows->show(
        m_steps.letterheadChoices(), [](const LetterheadChoice& choice) { return choice.id; },
        [this](const LetterheadChoice& choice) -> OptionRow* {
            auto* row = new LetterheadRow(choice, m_context.images);
            connect(row, &OptionRow::clicked, this, [this, id = choice.id] { m_steps.selectLetterhead(id); });
            row->setTexts(choice.title, choice.sub);
            return row;
        },
        [](OptionRow& row, const LetterheadChoice& choice) {
            // The cast holds because the callback above makes only LetterheadRow objects. Unlike a
            // template's icon, the thumbnail is renewed too, since the header under the same id
            // can change, for instance after an upload.
            auto& letterhead = static_cast<LetterheadRow&>(row);
            letterhead.setTexts(choice.title, choice.sub);
            letterhead.setPart(choice.part);
        });
    const QString selected = m_steps.selectedLetterhead();
    for (OptionRow* row : m_letterheadRows->rows())
        row->setOn(row == m_letterheadRows->row(selected));
    rowsFirst(m_letterheadPage, m_letterheadRows->rows());
    showMessageLine(m_letterheadError, m_steps.error());
    m_forAll->setOn(m_steps.forAll());
    // busy() also covers the template and letterhead uploads, so the button stays off while one of
    // those runs, and a second click cannot start another firm-wide save.
    m_useLetterhead->setEnabled(!m_steps.busy());
}

// The drop and its tips; the review of a file read goes on a page of its own beside it.
QWidget* LayoutStepsView::templateUploadPage()
{
    auto* page = new QWidget;
    m_templateUploadColumn = stepColumn(page);
    m_templateDrop = new QWidget;
    QVBoxLayout* column = stepColumn(m_templateDrop);
    m_templateFileDrop
        = new FileDrop(QStringLiteral("Drop your Word file here"), QStringLiteral("Word .docx, up to 5 MB"),
                       QStringLiteral("Choose a .docx file"), LayoutTexts::wordFilters, 210, m_context.panels);
    connect(m_templateFileDrop, &FileDrop::picked, this, [this](const QString& path) {
        detached(&m_steps.files(), m_steps.files().inspectTemplate(path), "template inspection");
    });
    column->addWidget(m_templateFileDrop);
    m_templateDropError = errorLine();
    column->addWidget(m_templateDropError);
    auto* tips = new QVBoxLayout;
    tips->setSpacing(10);
    tips->addWidget(kitWrapped(QStringLiteral("What works best"), Fonts::figtree(14, QFont::DemiBold), Palette::ink));
    const QStringList texts{
        QStringLiteral("Your usual minutes document, with your letterhead in the header."),
        QStringLiteral("Old minutes in it are fine. We learn the wording and numbering, then clear them out."),
        QString(), // the marker tip, set below with its monospaced marker
    };
    for (int i = 0; i < texts.size(); ++i) {
        auto* tip = new QHBoxLayout;
        tip->setSpacing(10);
        // The radius of 11 is half of the 22 by 22 size, which makes the block a circle. The digit
        // in it is i + 1, so the tips count 1, 2, 3.
        auto* number = new RoundedBlock(Palette::fillSoft, std::nullopt, 11, nullptr);
        number->setFixedSize(22, 22);
        auto* numberLayout = new QVBoxLayout(number);
        numberLayout->setContentsMargins(0, 0, 0, 0);
        KitText* digit = kitWrapped(QString::number(i + 1), Fonts::figtree(12, QFont::Bold), Palette::ink);
        digit->setAlignment(Qt::AlignHCenter);
        numberLayout->addWidget(digit, 0, Qt::AlignCenter);
        tip->addWidget(number, 0, Qt::AlignTop);
        // The two branches give a QLabel and a KitText pointer, and the conditional needs one type
        // for both, hence the cast to QWidget.
        QWidget* words = texts[i].isEmpty() ? static_cast<QWidget*>(markerTip())
                                            : kitWrapped(texts[i], Fonts::figtree(14), Palette::inkSoft);
        tip->addWidget(words, 1);
        tips->addLayout(tip);
    }
    column->addLayout(tips);
    auto* foot = new DialogFoot;
    auto* back = new LineButton(QStringLiteral("Back"), plainLineStyle());
    m_buttons << back;
    foot->addButton(back);
    column->addWidget(foot);
    connect(back, &LineButton::clicked, this, [this] { m_steps.setStep(LayoutStep::Template); });
    // showStep() adds only the returned page to m_outer, so the drop has to be added here. It is a
    // sibling of that page, and the two take turns being visible.
    m_outer->addWidget(m_templateDrop);
    return page;
}

// The drop until a file is read, then its review; the review stays while the same file is reviewed, so a failed
// save keeps the name, kind and default entered.
void LayoutStepsView::showTemplateUpload()
{
    LayoutFiles& files = m_steps.files();
    const bool review = files.hasTemplate();
    // The check goes when its file was put back or another file was read. The order of the tests
    // matters: without a template, review is false and templateFile() is not dereferenced.
    if (m_check && (!review || *files.templateFile() != m_checkFile)) {
        // The buttons leave m_buttons before the check is dropped; otherwise button() would later
        // walk over pointers to deleted widgets.
        m_buttons.removeOne(m_check->backButton());
        m_buttons.removeOne(m_check->saveButton());
        dropLater(m_check);
        m_check = nullptr;
    }
    if (review && !m_check) {
        // The store can be cleared while the dialog is open, so its layout is tested again here;
        // without one, the check gets no letterhead preview.
        m_check = new TemplateCheck(
            *files.templateFile(), *files.templateLook(),
            m_context.store.layout() ? m_context.store.layout()->letterhead.preview : std::nullopt, m_context.images);
        // Remembered so that the next redraw can tell the same file, whose review stays, from
        // another one, which needs a new review.
        m_checkFile = *files.templateFile();
        connect(m_check, &TemplateCheck::back, this, [this] { m_steps.files().clear(); });
        connect(m_check, &TemplateCheck::save, this, [this](const QString& name, const QString& kind, bool isDefault) {
            detached(&m_steps, m_steps.saveTemplate(name, kind, isDefault), "template save");
        });
        m_buttons << m_check->backButton() << m_check->saveButton();
        m_templateUploadColumn->addWidget(m_check);
    }
    if (m_check) {
        m_check->setSaving(m_steps.busy());
        m_check->setError(files.error());
    }
    // The drop is brought up to date even while the check covers it, so it shows the right state
    // as soon as the check goes.
    m_templateFileDrop->setBusy(files.busy());
    showMessageLine(m_templateDropError, files.error());
}

QWidget* LayoutStepsView::letterheadAddPage()
{
    auto* page = new QWidget;
    QVBoxLayout* pageColumn = stepColumn(page);
    m_letterheadDrop = new QWidget;
    QVBoxLayout* column = stepColumn(m_letterheadDrop);
    m_letterheadFileDrop = new FileDrop(
        QStringLiteral("Drop your letterhead here"),
        QStringLiteral("Word, PDF or an image (PNG, JPEG). We use the header, and the footer if it has one."),
        QStringLiteral("Choose a file"), LayoutTexts::letterheadFilters, 225, m_context.panels);
    connect(m_letterheadFileDrop, &FileDrop::picked, this, [this](const QString& path) {
        detached(&m_steps.files(), m_steps.files().inspectLetterhead(path), "letterhead inspection");
    });
    column->addWidget(m_letterheadFileDrop);
    m_letterheadDropError = errorLine();
    column->addWidget(m_letterheadDropError);
    column->addLayout(orDivider());
    auto* typed = new LineButton(QStringLiteral("Type your firm\u2019s details instead"),
                                 LineButtonStyle{DSIconName::edit, false, true, 40, 15});
    m_buttons << typed;
    column->addWidget(typed);
    connect(typed, &LineButton::clicked, this, [this] { m_steps.setStep(LayoutStep::LetterheadType); });
    // Unlike the template drop, this one sits inside the returned page, and the check is later
    // added below it in the same column. The drop is therefore hidden by showLetterheadAdd(), and
    // showStep() needs no special case for this step.
    pageColumn->addWidget(m_letterheadDrop);
    m_letterheadAddColumn = pageColumn;
    return page;
}

// The drop until a file is read, then its review with the footer choice, until the file is put back.
void LayoutStepsView::showLetterheadAdd()
{
    LayoutFiles& files = m_steps.files();
    const bool review = files.hasLetterhead();
    if (m_letterheadCheck && (!review || *files.letterheadFile() != m_letterheadCheckFile)) {
        // As with the template check, the buttons are taken off the list first, so that button()
        // never meets a deleted one.
        m_buttons.removeOne(m_letterheadCheck->backButton());
        m_buttons.removeOne(m_letterheadCheck->useButton());
        dropLater(m_letterheadCheck);
        m_letterheadCheck = nullptr;
    }
    if (review && !m_letterheadCheck) {
        // The footer choice is read from m_steps only when the check is made; later ticks go back
        // there through footerChanged(). A check made for another file thus starts with the user's
        // last choice.
        m_letterheadCheck = new LetterheadCheck(
            *files.letterheadView(), m_steps.footer(),
            QStringLiteral("It\u2019s also kept as your letterhead for next time (Profile \u203a Minutes templates)."),
            m_context.images);
        m_letterheadCheckFile = *files.letterheadFile();
        connect(m_letterheadCheck, &LetterheadCheck::footerChanged, this, [this](bool on) { m_steps.setFooter(on); });
        connect(m_letterheadCheck, &LetterheadCheck::back, this, [this] { m_steps.files().clear(); });
        connect(m_letterheadCheck, &LetterheadCheck::use, this,
                [this] { detached(&m_steps, m_steps.saveLetterhead(), "letterhead save"); });
        m_buttons << m_letterheadCheck->backButton() << m_letterheadCheck->useButton();
        m_letterheadAddColumn->addWidget(m_letterheadCheck);
    }
    // After the two blocks above, a check exists exactly when review is true, so the drop and the
    // check are never shown together.
    m_letterheadDrop->setVisible(!review);
    if (m_letterheadCheck) {
        m_letterheadCheck->setSaving(m_steps.busy());
        m_letterheadCheck->setError(files.error());
    }
    m_letterheadFileDrop->setBusy(files.busy());
    showMessageLine(m_letterheadDropError, files.error());
}

QWidget* LayoutStepsView::typedPage()
{
    auto* form = new TypedDetailsForm(m_context);
    // Cancelling leads to the letterhead list whatever step the dialog opened at, while saving
    // hands over to useTypedDetails().
    connect(form, &TypedDetailsForm::cancelled, this, [this] { m_steps.setStep(LayoutStep::Letterhead); });
    connect(form, &TypedDetailsForm::saved, this, [this] { m_steps.useTypedDetails(); });
    return form;
}

// ---- LayoutDialog ----

LayoutDialog::LayoutDialog(const LayoutViewContext& context, LayoutStep start, LayoutPick pick,
                           std::optional<QString> format, std::function<void(const LayoutPick&)> onApply, QWidget* parent)
    : DSDialog(QString(), DSDialogOptions{std::nullopt, 640, 28, {}, 1}, parent)
    , m_context(context)
    , m_steps(new LayoutSteps(context.store, start, std::move(pick), std::move(format), this))
    , m_onApply(std::move(onApply))
{
    connect(m_steps, &LayoutSteps::done, this, [this](const LayoutPick& finished) {
        // The host gets the pick before the dialog closes. The callback may be empty, in which
        // case the dialog just closes.
        if (m_onApply)
            m_onApply(finished);
        // Host code has just run and may have changed what the presenter shows, so the close is
        // asked for with this dialog's own token.
        DeskDialogs::Token token = DeskDialogs::kNoDialog;
        if (DeskDialogs* presenter = DeskDialogs::presenterOf(this, &token))
            presenter->closeIf(token);
    });
    connect(m_steps, &LayoutSteps::cancelled, this, [this] {
        if (DeskDialogs* presenter = DeskDialogs::presenterOf(this))
            presenter->close();
    });
    connect(m_steps, &LayoutSteps::changed, this, &LayoutDialog::sync);
    connect(&context.store, &MinutesLayoutStore::layoutChanged, this, &LayoutDialog::sync);
    sync();
    // The load comes last, after layoutChanged is connected and sync() has shown the waiting text,
    // so the arriving layout finds sync() listening and the steps take the text's place.
    if (!context.store.layout())
        detached(this, context.store.load(), "layout load for the layout dialog");
}

void LayoutDialog::sync()
{
    setTitle(m_steps->title());
    const QString subtitle = m_steps->subtitle();
    setSubtitle(subtitle.isEmpty() ? std::nullopt : std::optional<QString>(subtitle));
    // The width depends on the step, 760 on the template upload and 640 elsewhere, so the 640
    // given to the constructor is only the start.
    setDialogWidth(m_steps->width());
    // An empty function stands for no back control. Opened at Letterhead, the dialog has none
    // there, gets one at LetterheadAdd, and loses it again on return.
    setBackAction(m_steps->canGoBack() ? std::function<void()>([this] { m_steps->back(); }) : std::function<void()>());
    // The view waits for a layout because startingResult() needs a loaded one. Once made it stays,
    // even if the store is cleared later.
    if (!m_view) {
        if (!m_context.store.layout()) {
            // sync() can run several times before the layout arrives; this test keeps it from
            // making the waiting text again.
            if (!content())
                setContent(kitWrapped(QStringLiteral("Loading\u2026"), Fonts::figtree(14), Palette::muted));
            return;
        }
        // The steps replace "Loading…" once; from then on each step is drawn in place inside them.
        m_view = new LayoutStepsView(m_context, *m_steps);
        setContent(m_view);
    }
    adjustSize();
}
