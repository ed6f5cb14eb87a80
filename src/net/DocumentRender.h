#pragma once
#include "platform/LatestAction.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

class FilePanels;
class PelmarAPI;

// Renders a company document to Word or PDF on the service and saves the file where the user chooses. busy() is the
// format being prepared ("docx" or "pdf", empty when idle); error() the last failure's text (empty when none).
class DocumentRender : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    struct Document {
        QString title;
        QString text;
        std::optional<QString> companyId;
        std::optional<QString> kind;
    };

    static inline const QString renderPath = QStringLiteral("/pelmar/documents/render");
    static inline const QString fallbackError = QStringLiteral("Couldn't prepare the file. Try again.");

    DocumentRender(PelmarAPI& api, FilePanels& panels, QObject* parent = nullptr);

    QString busy() const { return m_action.busyText(); }
    QString error() const { return m_action.error(); }

    // Never throws; the outcome shows in busy(), error() and the file written.
    QCoro::Task<> render(Document document, QString format);

    // The file name offered in the save panel: safeFileName of the title, "Document" when nothing is left.
    static QString fileNameFor(const QString& title, const QString& format);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> renderAndSave(Document document, QString format, LatestAction::Still still);

    PelmarAPI& m_api;
    FilePanels& m_panels;
    LatestAction m_action;
};
