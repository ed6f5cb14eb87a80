/*
 * Shows a document's text in a sheet and lets the user copy it or render it as Word or PDF. Button
 * presses go to copyText or render, which change the copy count or the state of m_render. The sync
 * method then redraws the buttons and the error line from those two, so new states belong there
 * rather than in the press handlers.
 */
#include "book/views/CompanyDocSheet.h"

#include "net/DocumentRender.h"
#include "platform/Clipboard.h"
#include "platform/Detached.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/PmButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr qreal kErrorSize = 13;
constexpr qreal kCompanyDocSheetTextSize = 14;
constexpr qreal kNoteSize = 12;
const QColor kNoteColor = Palette::placeholder; // hints and source notes of the company screens
} // namespace

// The base class reads document.title before the document is moved into m_document, because bases
// are initialised before members. The body must use m_document, not the moved-from parameter.
CompanyDocSheet::CompanyDocSheet(Document document, PelmarAPI& api, FilePanels& panels, Clipboard& clipboard,
                                 QWidget* extra, QWidget* parent)
    : PmSheet(document.title, std::nullopt, true, parent)
    , m_document(std::move(document))
    , m_clipboard(clipboard)
    , m_render(new DocumentRender(api, panels, this))
{
    setObjectName(QStringLiteral("companyDocSheet"));
    m_error = kitWrapped(QString(), Fonts::figtree(kErrorSize), Palette::danger, 0, this);
    m_error->hide();
    addContent(m_error);

    // Selectable, so a part of the document can be copied too; shown as plain text whatever it holds.
    auto* text = plainLabel(m_document.text, Fonts::figtree(kCompanyDocSheetTextSize), Palette::ink, this);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setObjectName(QStringLiteral("documentText"));
    addContent(text);
    addContent(kitWrapped(QStringLiteral("PDF and Word come on your practice letterhead \u2014 set it in Profile."),
                          Fonts::figtree(kNoteSize), kNoteColor, 0, this));

    QHBoxLayout* row = footer();
    if (extra)
        row->addWidget(extra);
    // The stretch keeps the optional extra widget at the left and pushes the three buttons to the
    // right.
    row->addStretch(1);
    m_copy = new PmButton(QStringLiteral("Copy"), DSIconName::copy, false, false, false, this);
    m_word = new PmButton(QStringLiteral("Word"), DSIconName::file, false, false, false, this);
    m_pdf = new PmButton(QStringLiteral("PDF"), DSIconName::download, true, false, false, this);
    row->addWidget(m_copy);
    row->addWidget(m_word);
    row->addWidget(m_pdf);
    connect(m_copy, &PlainPress::clicked, this, &CompanyDocSheet::copyText);
    connect(m_word, &PlainPress::clicked, this, [this] { render(QStringLiteral("docx")); });
    connect(m_pdf, &PlainPress::clicked, this, [this] { render(QStringLiteral("pdf")); });
    connect(m_render, &DocumentRender::changed, this, &CompanyDocSheet::sync);
    // Sets the starting look, and must come last because sync touches the error line, all three
    // buttons and m_render.
    sync();
}

QString CompanyDocSheet::errorText() const
{
    // Uses isHidden rather than isVisible, which would also be false while the sheet itself is not
    // on screen and so lose a real error.
    return m_error->isHidden() ? QString() : m_error->text();
}

void CompanyDocSheet::copyText()
{
    m_clipboard.setText(m_document.text);
    ++m_copies;
    sync();
    // Each copy ends its own "Copied" look; a later copy does not extend an earlier one.
    QTimer::singleShot(m_copiedMs, this, [this] {
        m_copies = 0;
        sync();
    });
}

void CompanyDocSheet::render(const QString& format)
{
    // A request made during a render is dropped, not queued.
    if (!m_render->busy().isEmpty())
        return;
    detached(this, m_render->render(m_document, format), "document render");
}

void CompanyDocSheet::sync()
{
    const bool copied = m_copies > 0;
    m_copy->setTitle(copied ? QStringLiteral("Copied") : QStringLiteral("Copy"));
    m_copy->setIcon(copied ? DSIconName::check : DSIconName::copy);
    const QString busy = m_render->busy();
    // Either render disables both buttons, since m_render is shared, but only the PDF button
    // changes its title.
    m_word->setEnabled(busy.isEmpty());
    m_pdf->setEnabled(busy.isEmpty());
    m_pdf->setTitle(busy == QLatin1String("pdf") ? QStringLiteral("PDF\u2026") : QStringLiteral("PDF"));
    const QString error = m_render->error();
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
}
