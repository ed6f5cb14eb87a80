#pragma once
#include "minutes/layout/LayoutRecords.h"
#include "platform/LatestAction.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <functional>
#include <optional>

class MinutesAPI;

// The files picked in one upload flow and what the service found in them. A file and its preview are set together,
// only when an inspection succeeds; a failed one leaves both and shows its error. Only the latest inspection counts:
// a reply that arrives after a newer pick is dropped, and busy lasts until the latest one ends.
class LayoutFiles : public QObject {
    Q_OBJECT
public:
    explicit LayoutFiles(MinutesAPI& api, QObject* parent = nullptr);

    static const QString wordFileText;   // the refusal of a file that is not .docx
    static const QString unreadableText; // an inspection failure without words of its own

    const std::optional<QString>& templateFile() const { return m_templateFile; }
    const std::optional<MinutesLook>& templateLook() const { return m_templateLook; }
    const std::optional<QString>& letterheadFile() const { return m_letterheadFile; }
    const std::optional<LetterheadPreview>& letterheadView() const { return m_letterheadView; }
    bool busy() const { return m_inspection.busy(); }
    const QString& error() const { return m_inspection.error(); }

    bool hasTemplate() const { return m_templateFile && m_templateLook; }
    bool hasLetterhead() const { return m_letterheadFile && m_letterheadView; }

    // Forgets both kinds of file and the error; busy is left alone.
    void clear();
    void setError(const QString& text);

    QCoro::Task<void> inspectTemplate(QString filePath);
    QCoro::Task<void> inspectLetterhead(QString filePath);

Q_SIGNALS:
    void changed();

private:
    // Runs one inspection as the latest: `keep` takes its reply unless a newer pick came meanwhile.
    template <typename Reply>
    QCoro::Task<void> inspect(std::function<QCoro::Task<Reply>()> start, std::function<void(Reply&&)> keep);

    MinutesAPI& m_api;
    std::optional<QString> m_templateFile;
    std::optional<MinutesLook> m_templateLook;
    std::optional<QString> m_letterheadFile;
    std::optional<LetterheadPreview> m_letterheadView;
    LatestAction m_inspection;
};
