/*
 * Builds the import dialog once and then redraws it from an ImportModel. The controls call the
 * model's setters directly, the model announces a change, and refresh copies its state back into
 * the widgets, so the sheet holds no import state of its own. What is visible follows from two
 * model values: whether a preview has rows and whether the import is done. The preview rows are
 * the only widgets made after construction.
 */
#include "companies/views/ImportSheet.h"

#include "book/BookServices.h"
#include "companies/ImportModels.h"
#include "companies/views/CheckRow.h"
#include "ui/FormMenu.h"
#include "platform/Detached.h"
#include "platform/FilePanels.h"
#include "ui/CardBackground.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainPress.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"
#include "ui/PmSheet.h"
#include "ui/RoundedBlock.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The press area behind the file name. It paints only the card; the text is a label laid over it
// by the sheet's constructor.
class FileButton : public PlainPress {
public:
    explicit FileButton(QWidget* parent) : PlainPress(parent) { setFixedHeight(int(pt(42))); }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the outline inside the widget: a width of 200 gives edges at
        // 0.5 and 199.5, so a one-pixel line covers whole pixels and is not cut off at the border.
        dsCardBackground(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), {Palette::white, Palette::line, pt(10)});
    }
};

} // namespace

// Stacks form, preview, result and error line in the sheet in that order. All of them exist from
// the start, and refresh picks the visible ones by hiding the rest.
ImportSheet::ImportSheet(BookServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_model(std::make_unique<ImportModel>(services.pelmar(), services.events()))
{
    setObjectName(QStringLiteral("ImportSheet"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* sheet = new PmSheet(QStringLiteral("Import a client list"),
                              QStringLiteral("CSV or Excel. First row: column names — company name, RC / registration number, "
                                             "country, type, date of incorporation, last annual return."),
                              true, this);
    outer->addWidget(sheet);
    sheet->castShadowFrom(this);

    m_form = new QWidget(sheet);
    auto* formRow = new QHBoxLayout(m_form);
    formRow->setContentsMargins(0, 0, 0, 0);
    formRow->setSpacing(int(pt(12)));
    auto* country = new FormMenu(m_form);
    country->setObjectName(QStringLiteral("ImportCountry"));
    country->setEntries({{QStringLiteral("Nigeria"), QStringLiteral("NG")}, {QStringLiteral("South Africa"), QStringLiteral("ZA")}});
    // Taken from the model, so the menu and the model agree before the user picks anything.
    country->setValue(m_model->country());
    connect(country, &FormMenu::picked, m_model.get(), &ImportModel::setCountry);
    formRow->addWidget(new PmField(QStringLiteral("Country when a row doesn't say"), country, std::nullopt, false, m_form), 1, Qt::AlignTop);
    auto* file = new FileButton(m_form);
    file->setObjectName(QStringLiteral("FileButton"));
    auto* fileRow = new QHBoxLayout(file);
    fileRow->setContentsMargins(int(pt(12)), 0, int(pt(12)), 0);
    // Left empty here; refresh supplies either the prompt or the chosen file's name, with a
    // matching colour.
    m_fileLabel = kitLine(QString(), Fonts::figtree(14), Palette::muted, file);
    fileRow->addWidget(m_fileLabel, 1);
    connect(file, &PlainPress::clicked, this, &ImportSheet::chooseFile);
    formRow->addWidget(new PmField(QStringLiteral("File"), file, std::nullopt, false, m_form), 1, Qt::AlignTop);
    sheet->addContent(m_form);

    m_preview = new QWidget(sheet);
    auto* previewColumn = new QVBoxLayout(m_preview);
    previewColumn->setContentsMargins(0, 0, 0, 0);
    previewColumn->setSpacing(int(pt(12)));
    m_verify = new CheckRow(QStringLiteral("Check Nigerian RC numbers on the CAC register (official name, type and status)"),
                            m_model->verify(), m_preview);
    m_verify->setObjectName(QStringLiteral("VerifyCheck"));
    connect(m_verify, &CheckRow::toggled, m_model.get(), &ImportModel::setVerify);
    previewColumn->addWidget(m_verify);
    m_rowsBox = new RoundedBlock(Palette::white, Palette::line, 10, m_preview);
    m_rowsBox->setObjectName(QStringLiteral("PreviewRows"));
    // Starts empty. refresh fills this column and relies on it being a QVBoxLayout when it casts
    // the box's layout.
    auto* rowsColumn = new QVBoxLayout(m_rowsBox);
    rowsColumn->setContentsMargins(1, 1, 1, 1); // rows inside the border
    rowsColumn->setSpacing(0);
    m_rowsBox->setMinimumHeight(int(pt(20)));
    previewColumn->addWidget(m_rowsBox);
    sheet->addContent(m_preview);

    m_result = new RoundedBlock(Palette::cobaltSoft, std::nullopt, 10, sheet);
    auto* resultRow = new QVBoxLayout(m_result);
    resultRow->setContentsMargins(int(pt(12)), int(pt(12)), int(pt(12)), int(pt(12)));
    m_resultText = kitWrapped(QString(), Fonts::figtree(13), Palette::inkSoft, 0, m_result);
    m_resultText->setObjectName(QStringLiteral("ImportResult"));
    resultRow->addWidget(m_resultText);
    sheet->addContent(m_result);

    m_error = kitWrapped(QString(), Fonts::figtree(13), Palette::danger, 0, sheet);
    m_error->setObjectName(QStringLiteral("ErrorLine"));
    sheet->addContent(m_error);

    QHBoxLayout* footer = sheet->footer();
    footer->addStretch(1);
    m_close = new PmButton(QStringLiteral("Cancel"), std::nullopt, false, false, false, sheet);
    m_close->setObjectName(QStringLiteral("CloseButton"));
    // Presses the sheet's own close button, so both ways of closing take the same path.
    connect(m_close, &PlainPress::clicked, this, [sheet] { sheet->closeButton()->click(); });
    footer->addWidget(m_close);
    // The title only stands until the refresh at the end of this constructor, which takes the real
    // one from the model.
    m_import = new PmButton(QStringLiteral("Add 0 companies"), std::nullopt, true, false, false, sheet);
    m_import->setObjectName(QStringLiteral("ImportRowsButton"));
    connect(m_import, &PlainPress::clicked, m_model.get(), &ImportModel::importRows);
    footer->addWidget(m_import);

    connect(m_model.get(), &ImportModel::changed, this, &ImportSheet::refresh);
    // Run once by hand, because the model has not signalled yet and every part would otherwise be
    // visible.
    refresh();
}

// The unique_ptr to ImportModel has to be destroyed where that type is complete.
ImportSheet::~ImportSheet() = default;

void ImportSheet::chooseFile()
{
    // A coroutine lambda without captures: the lambda object dies when chooseFile returns, while
    // the file panel is still open. Parameters are copied into the coroutine's frame, so the
    // guarded pointer and the reference to the panels survive the wait.
    const auto choose = [](QPointer<ImportSheet> self, FilePanels& panels) -> QCoro::Task<> {
        const QString title = QStringLiteral("Choose a client list");
        const QStringList filters{QStringLiteral("Client lists (*.csv *.xlsx)")};
        auto picking = panels.chooseOpenPaths(title, filters, false);
        const QStringList paths = co_await std::move(picking);
        // The sheet may have been closed during the wait, and a cancelled panel gives no paths.
        // Either way the model keeps its previous file.
        if (self && !paths.isEmpty())
            self->m_model->choose(paths.first());
    };
    detached(this, choose(QPointer<ImportSheet>(this), m_services.filePanels()), "client list choice");
}

void ImportSheet::refresh()
{
    const ImportModel& model = *m_model;
    const bool done = model.done().has_value();
    // Three states follow. With no rows only the form shows; with rows and no result the form, the
    // preview and the import button show; once done, the result replaces them all. The form stays
    // during the preview, so another file or country can still be chosen.
    const bool previewing = model.rows().has_value() && !done;
    m_form->setVisible(!done);
    m_preview->setVisible(previewing);
    m_result->setVisible(done);
    m_resultText->setText(model.resultLine());
    m_fileLabel->setText(model.fileName().isEmpty() ? QStringLiteral("Choose a CSV or Excel file") : model.fileName());
    m_fileLabel->setColor(model.fileName().isEmpty() ? Palette::muted : Palette::ink);
    m_verify->setOn(model.verify());
    m_error->setText(model.error());
    // Independent of the three states: an error can show beside the form, the preview or the
    // result.
    m_error->setVisible(!model.error().isEmpty());
    m_close->setTitle(done ? QStringLiteral("Done") : QStringLiteral("Cancel"));
    m_import->setVisible(previewing);
    m_import->setTitle(model.importTitle());
    m_import->setEnabled(model.canImport());

    // The rows are rebuilt only when a new preview arrived.
    const void* rowsId = model.rows() ? static_cast<const void*>(model.rows()->constData()) : nullptr;
    // A preview is recognised by the address of its data together with its row count. The count of
    // -1 means no preview, which keeps it apart from a preview with 0 rows. Both members start as
    // "no preview", so the first refresh builds nothing, and a change such as a toggled check
    // leaves the existing rows alone.
    const qsizetype count = model.rows() ? model.rows()->size() : -1;
    if (rowsId == m_shownRows && count == m_shownCount)
        return;
    m_shownRows = rowsId;
    m_shownCount = count;
    auto* column = static_cast<QVBoxLayout*>(m_rowsBox->layout());
    // takeAt hands over the layout item but leaves its widget alive as a child of the box, so both
    // must be disposed of. Taking index 0 until null empties the column, separators included.
    while (QLayoutItem* item = column->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    // Checked only after the clearing, so that a preview that went away also takes its rows off
    // the screen.
    if (!model.rows())
        return;
    for (qsizetype i = 0; i < model.rows()->size(); ++i) {
        const PelmarImportRow& row = model.rows()->at(i);
        // The rule goes before each row but the first: 3 rows give 2 rules and 5 widgets in the
        // column.
        if (i > 0) {
            auto* rule = new RoundedBlock(Palette::fill, std::nullopt, 0, m_rowsBox);
            rule->setFixedHeight(1);
            column->addWidget(rule);
        }
        const bool flagged = ImportModel::isFlagged(row);
        auto* line = new RoundedBlock(flagged ? Palette::status::dueWash : Palette::white, std::nullopt, 0, m_rowsBox);
        line->setObjectName(QStringLiteral("PreviewRow"));
        auto* lines = new QVBoxLayout(line);
        lines->setContentsMargins(int(pt(12)), int(pt(8)), int(pt(12)), int(pt(8)));
        lines->setSpacing(int(pt(2)));
        lines->addWidget(kitLine(ImportModel::rowTitle(row), Fonts::figtree(13.5, QFont::DemiBold), Palette::ink, line));
        // Without details the label is left out entirely, so the row has no blank line or extra
        // spacing.
        if (const QString details = ImportModel::rowDetails(row); !details.isEmpty())
            lines->addWidget(kitLine(details, Fonts::figtree(12.5), Palette::muted, line));
        // A flagged row has the tinted background and a remark beneath. The remark may wrap,
        // unlike the title and details above it.
        if (flagged)
            lines->addWidget(
                kitWrapped(ImportModel::rowRemark(row), Fonts::figtree(12.5), Palette::status::due, 0, line));
        column->addWidget(line);
    }
}
