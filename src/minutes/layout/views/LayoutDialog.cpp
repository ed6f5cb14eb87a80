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
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"
#include "ui/RoundedBlock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// "{{MINUTES}}" in a semibold monospaced face inside the tip's own text. The text is ours and fixed, so rich text
// is safe here.
QLabel* markerTip()
{
    const QFont body = Fonts::figtree(14);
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

QWidget* rowContent(QWidget* lead, const QString& title, const QString& sub)
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(lead);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    KitText* titleText = kitWrapped(title, Fonts::figtree(15, QFont::DemiBold), Palette::ink);
    titleText->setWrap(false);
    KitText* subText = kitWrapped(sub, Fonts::figtree(13), Palette::muted);
    subText->setWrap(false);
    texts->addWidget(titleText);
    texts->addWidget(subText);
    row->addLayout(texts, 1);
    return content;
}
} // namespace

// ---- LayoutStepsView ----

LayoutStepsView::LayoutStepsView(const LayoutViewContext& context, LayoutSteps& steps, QWidget* parent)
    : QWidget(parent), m_context(context), m_steps(steps), m_outer(new QVBoxLayout(this))
{
    m_outer->setContentsMargins(0, 0, 0, 0);
    connect(&m_steps, &LayoutSteps::changed, this, &LayoutStepsView::rebuild);
    rebuild();
}

LineButton* LayoutStepsView::button(const QString& title) const
{
    for (LineButton* b : m_buttons) {
        if (b && b->title() == title)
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

void LayoutStepsView::rebuild()
{
    // The typed form is kept alive across rebuilds: it holds what the user typed.
    if (m_typed && m_steps.step() != LayoutStep::LetterheadType) {
        m_typed->deleteLater();
        m_typed = nullptr;
    }
    if (m_typed)
        m_typed->setParent(nullptr);
    const LayoutFiles& files = m_steps.files();
    const bool sameReview = m_steps.step() == LayoutStep::TemplateUpload && files.hasTemplate()
        && *files.templateFile() == m_checkFile;
    if (m_check && !sameReview) {
        m_check->deleteLater();
        m_check = nullptr;
    }
    if (m_check)
        m_check->setParent(nullptr);
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_rows.clear();
    m_buttons.clear();
    m_forAll = nullptr;
    m_body = new QWidget;
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    switch (m_steps.step()) {
    case LayoutStep::Template: buildTemplate(column); break;
    case LayoutStep::TemplateUpload: buildTemplateUpload(column); break;
    case LayoutStep::Letterhead: buildLetterhead(column); break;
    case LayoutStep::LetterheadAdd: buildLetterheadAdd(column); break;
    case LayoutStep::LetterheadType: buildTyped(column); break;
    }
    m_outer->addWidget(m_body);
}

void LayoutStepsView::buildTemplate(QVBoxLayout* column)
{
    auto* list = new QVBoxLayout;
    list->setSpacing(8);
    const QString selected = m_steps.selectedTemplate();
    for (const TemplateChoice& choice : m_steps.templateChoices()) {
        auto* row = new OptionRow(rowContent(new TemplateIcon(choice.own, choice.id), choice.name, choice.sub), 64);
        row->setOn(choice.ref == selected);
        row->setAccessibleName(choice.name);
        const QString ref = choice.ref;
        connect(row, &OptionRow::clicked, this, [this, ref] { m_steps.selectTemplate(ref); });
        m_rows.append(row);
        list->addWidget(row);
    }
    column->addLayout(list);
    auto* uploadRow = new QHBoxLayout;
    LineButton* upload = addButton(uploadRow, QStringLiteral("Upload a Word template"),
                                   plainLineStyle(DSIconName::upload));
    uploadRow->addStretch(1);
    column->addLayout(uploadRow);
    auto* foot = new DialogFoot;
    auto* cancel = new LineButton(QStringLiteral("Cancel"), plainLineStyle());
    auto* use = new LineButton(QStringLiteral("Use this template"), LineButtonStyle{std::nullopt, true, false, 40, 15});
    m_buttons << cancel << use;
    foot->addButton(cancel);
    foot->addButton(use);
    column->addWidget(foot);
    connect(upload, &LineButton::clicked, this, [this] { m_steps.setStep(LayoutStep::TemplateUpload); });
    connect(cancel, &LineButton::clicked, this, [this] { m_steps.cancel(); });
    connect(use, &LineButton::clicked, this, [this] { m_steps.useTemplate(); });
}

void LayoutStepsView::buildLetterhead(QVBoxLayout* column)
{
    auto* list = new QVBoxLayout;
    list->setSpacing(8);
    const QString selected = m_steps.selectedLetterhead();
    for (const LetterheadChoice& choice : m_steps.letterheadChoices()) {
        auto* row = new OptionRow(rowContent(new LetterheadThumb(choice.part, m_context.images), choice.title, choice.sub), 59);
        row->setOn(choice.id == selected);
        row->setAccessibleName(choice.title);
        const QString id = choice.id;
        connect(row, &OptionRow::clicked, this, [this, id] { m_steps.selectLetterhead(id); });
        m_rows.append(row);
        list->addWidget(row);
    }
    column->addLayout(list);
    auto* adds = new QHBoxLayout;
    adds->setSpacing(10);
    LineButton* upload = addButton(adds, QStringLiteral("Upload a letterhead"), plainLineStyle(DSIconName::upload));
    LineButton* type = addButton(adds, QStringLiteral("Type your details"), plainLineStyle(DSIconName::edit));
    adds->addStretch(1);
    column->addLayout(adds);
    KitText* error = errorLine();
    showMessageLine(error, m_steps.error());
    column->addWidget(error);
    auto* foot = new DialogFoot;
    m_forAll = new LayoutCheckRow(QStringLiteral("Use this letterhead for all my minutes"), m_steps.forAll());
    foot->addButton(m_forAll);
    auto* use = new LineButton(QStringLiteral("Use this letterhead"), LineButtonStyle{std::nullopt, true, false, 40, 15});
    use->setEnabled(!m_steps.busy());
    m_buttons << use;
    foot->addButton(use);
    column->addWidget(foot);
    connect(upload, &LineButton::clicked, this, [this] { m_steps.setStep(LayoutStep::LetterheadAdd); });
    connect(type, &LineButton::clicked, this, [this] { m_steps.setStep(LayoutStep::LetterheadType); });
    connect(m_forAll, &LayoutCheckRow::clicked, this, [this] { m_steps.setForAll(!m_steps.forAll()); });
    connect(use, &LineButton::clicked, this, [this] { detached(&m_steps, m_steps.useLetterhead(), "letterhead choice"); });
}

void LayoutStepsView::buildTemplateUpload(QVBoxLayout* column)
{
    LayoutFiles& files = m_steps.files();
    if (files.hasTemplate()) {
        if (!m_check) {
            m_check = new TemplateCheck(*files.templateFile(), *files.templateLook(),
                                        m_context.store.layout() ? m_context.store.layout()->letterhead.preview
                                                                 : std::nullopt,
                                        m_context.images);
            m_checkFile = *files.templateFile();
            connect(m_check, &TemplateCheck::back, this, [this] { m_steps.files().clear(); });
            connect(m_check, &TemplateCheck::save, this,
                    [this](const QString& name, const QString& kind, bool isDefault) {
                        detached(&m_steps, m_steps.saveTemplate(name, kind, isDefault), "template save");
                    });
        }
        m_check->setSaving(m_steps.busy());
        m_check->setError(files.error());
        m_buttons << m_check->backButton() << m_check->saveButton();
        column->addWidget(m_check);
        return;
    }
    auto* drop = new FileDrop(QStringLiteral("Drop your Word file here"), QStringLiteral("Word .docx, up to 5 MB"),
                              QStringLiteral("Choose a .docx file"), LayoutTexts::wordFilters, 210, m_context.panels);
    drop->setBusy(files.busy());
    connect(drop, &FileDrop::picked, this,
            [this](const QString& path) { detached(&m_steps.files(), m_steps.files().inspectTemplate(path), "template inspection"); });
    column->addWidget(drop);
    KitText* error = errorLine();
    showMessageLine(error, files.error());
    column->addWidget(error);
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
        auto* number = new RoundedBlock(Palette::fillSoft, std::nullopt, 11, nullptr);
        number->setFixedSize(22, 22);
        auto* numberLayout = new QVBoxLayout(number);
        numberLayout->setContentsMargins(0, 0, 0, 0);
        KitText* digit = kitWrapped(QString::number(i + 1), Fonts::figtree(12, QFont::Bold), Palette::ink);
        digit->setAlignment(Qt::AlignHCenter);
        numberLayout->addWidget(digit, 0, Qt::AlignCenter);
        tip->addWidget(number, 0, Qt::AlignTop);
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
}

void LayoutStepsView::buildLetterheadAdd(QVBoxLayout* column)
{
    LayoutFiles& files = m_steps.files();
    if (files.hasLetterhead()) {
        auto* check = new LetterheadCheck(*files.letterheadView(), m_steps.footer(),
                                          QStringLiteral("It\u2019s also kept as your letterhead for next time (Profile \u203a "
                                                         "Minutes templates)."),
                                          m_context.images);
        check->setSaving(m_steps.busy());
        check->setError(files.error());
        m_buttons << check->backButton() << check->useButton();
        connect(check, &LetterheadCheck::footerChanged, this, [this](bool on) {
            QSignalBlocker quiet(&m_steps);
            m_steps.setFooter(on);
        });
        connect(check, &LetterheadCheck::back, this, [this] { m_steps.files().clear(); });
        connect(check, &LetterheadCheck::use, this, [this] { detached(&m_steps, m_steps.saveLetterhead(), "letterhead save"); });
        column->addWidget(check);
        return;
    }
    auto* drop = new FileDrop(QStringLiteral("Drop your letterhead here"),
                              QStringLiteral("Word, PDF or an image (PNG, JPEG). We use the header, and the footer if it has one."),
                              QStringLiteral("Choose a file"), LayoutTexts::letterheadFilters, 225, m_context.panels);
    drop->setBusy(files.busy());
    connect(drop, &FileDrop::picked, this, [this](const QString& path) {
        detached(&m_steps.files(), m_steps.files().inspectLetterhead(path), "letterhead inspection");
    });
    column->addWidget(drop);
    KitText* error = errorLine();
    showMessageLine(error, files.error());
    column->addWidget(error);
    column->addLayout(orDivider());
    auto* typed = new LineButton(QStringLiteral("Type your firm\u2019s details instead"),
                                 LineButtonStyle{DSIconName::edit, false, true, 40, 15});
    m_buttons << typed;
    column->addWidget(typed);
    connect(typed, &LineButton::clicked, this, [this] { m_steps.setStep(LayoutStep::LetterheadType); });
}

void LayoutStepsView::buildTyped(QVBoxLayout* column)
{
    if (!m_typed) {
        auto* form = new TypedDetailsForm(m_context);
        connect(form, &TypedDetailsForm::cancelled, this, [this] { m_steps.setStep(LayoutStep::Letterhead); });
        connect(form, &TypedDetailsForm::saved, this, [this] { m_steps.useTypedDetails(); });
        m_typed = form;
    }
    column->addWidget(m_typed);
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
        if (m_onApply)
            m_onApply(finished);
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
    if (!context.store.layout())
        detached(this, context.store.load(), "layout load for the layout dialog");
}

void LayoutDialog::sync()
{
    setTitle(m_steps->title());
    const QString subtitle = m_steps->subtitle();
    setSubtitle(subtitle.isEmpty() ? std::nullopt : std::optional<QString>(subtitle));
    setDialogWidth(m_steps->width());
    setBackAction(m_steps->canGoBack() ? std::function<void()>([this] { m_steps->back(); }) : std::function<void()>());
    if (!m_view) {
        if (!m_context.store.layout()) {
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
