#pragma once
#include "net/DocumentRender.h"
#include "ui/PmSheet.h"

#include <QPointer>
#include <optional>

class Clipboard;
class FilePanels;
class KitText;
class PelmarAPI;
class PmButton;
class QTimer;

// The sheet that shows a document the service wrote as text: the user reads it, copies it, or has it rendered as a
// Word or PDF file and saves that. `extra` (optional, owned) stands at the footer's leading end. Handed to
// DeskDialogs as the dialog.
class CompanyDocSheet : public PmSheet {
    Q_OBJECT
public:
    using Document = DocumentRender::Document;
    static constexpr int kCopiedMs = 1600;

    CompanyDocSheet(Document document, PelmarAPI& api, FilePanels& panels, Clipboard& clipboard,
                    QWidget* extra = nullptr, QWidget* parent = nullptr);

    void copyText();
    void render(const QString& format);

    PmButton* copyButton() const { return m_copy; }
    PmButton* wordButton() const { return m_word; }
    PmButton* pdfButton() const { return m_pdf; }
    QString errorText() const;
    // The "Copied" look lasts this long after each copy; tests shorten it.
    void setCopiedInterval(int ms) { m_copiedMs = ms; }

private:
    void sync();

    Document m_document;
    Clipboard& m_clipboard;
    DocumentRender* m_render;
    KitText* m_error;
    PmButton* m_copy;
    PmButton* m_word;
    PmButton* m_pdf;
    int m_copies = 0; // copies whose "Copied" look has not run out
    int m_copiedMs = kCopiedMs;
};
