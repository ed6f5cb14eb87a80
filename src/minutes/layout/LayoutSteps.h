#pragma once
#include "minutes/layout/LayoutRecords.h"
#include "minutes/layout/LayoutResolution.h"

#include "platform/LatestAction.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <optional>

class LayoutFiles;
class MinutesLayoutStore;

enum class LayoutStep { Template, TemplateUpload, Letterhead, LetterheadAdd, LetterheadType };

struct TemplateChoice {
    QString ref;
    QString name;
    QString sub;
    bool own = false;
    QString id; // the built-in style's id; empty for a firm template
};

struct LetterheadChoice {
    QString id; // "own", "template" or "none"
    QString title;
    QString sub;
    std::optional<LetterheadPart> part; // the header in the row's thumbnail
};

// The steps of choosing one meeting's template and letterhead, and of adding a template or letterhead on the way.
// The host owns where the steps end: each finished choice comes out of done(); the steps never store it. State
// (selections, the firm-wide tick, picked files, the footer choice) lasts across steps.
class LayoutSteps : public QObject {
    Q_OBJECT
public:
    LayoutSteps(MinutesLayoutStore& store, LayoutStep start, LayoutPick pick, std::optional<QString> format,
                QObject* parent = nullptr);

    static const QString templateSaveFailedText;
    static const QString letterheadSaveFailedText;
    static const QString modeSaveFailedText;

    LayoutStep step() const { return m_step; }
    LayoutStep start() const { return m_start; }
    void setStep(LayoutStep step);
    // The host's back control: none at the step it opened at; from the template upload to the templates, from
    // anything else to the letterheads.
    bool canGoBack() const { return m_step != m_start; }
    void back();
    QString title() const;
    QString subtitle() const;
    int width() const { return m_step == LayoutStep::TemplateUpload ? 760 : 640; }

    const LayoutPick& pick() const { return m_pick; }
    const std::optional<QString>& format() const { return m_format; }
    MinutesLayoutStore& store() const { return m_store; }
    LayoutFiles& files() const { return *m_files; }

    // What the steps start from: the firm's layout resolved for the host's pick. Needs a loaded layout.
    LayoutResult startingResult() const;
    // Fills the selections from the starting result where the user has not chosen yet.
    void fillChoices();

    QList<TemplateChoice> templateChoices() const;
    QString selectedTemplate() const;
    void selectTemplate(const QString& ref);
    void useTemplate();

    QList<LetterheadChoice> letterheadChoices() const; // only the rows that are shown
    QString selectedLetterhead() const;
    void selectLetterhead(const QString& id);
    bool forAll() const { return m_forAll; }
    void setForAll(bool on);
    // A firm-wide letterhead choice or an upload is being saved.
    bool busy() const { return m_modeSave.busy() || m_templateSave.busy() || m_letterheadSave.busy(); }
    // The failure of the firm-wide letterhead choice; an upload's failure shows in files().
    const QString& error() const { return m_modeSave.error(); }
    QCoro::Task<void> useLetterhead();

    bool footer() const { return m_footer; }
    void setFooter(bool on);
    QCoro::Task<void> saveTemplate(QString name, QString kind, bool isDefault);
    QCoro::Task<void> saveLetterhead();
    void useTypedDetails();
    void cancel() { Q_EMIT cancelled(); }

Q_SIGNALS:
    void changed();
    void done(const LayoutPick& pick);
    void cancelled();

private:
    MinutesLayoutStore& m_store;
    LayoutStep m_start;
    LayoutStep m_step;
    LayoutPick m_pick;
    std::optional<QString> m_format;
    std::optional<QString> m_template;
    std::optional<QString> m_letterhead;
    bool m_forAll = false;
    LayoutFiles* m_files;
    bool m_footer = true;
    LatestAction m_modeSave;
    LatestAction m_templateSave;   // its failure shows in files()
    LatestAction m_letterheadSave; // likewise
};

// Uploads a Word template, then reloads the store so that it lists it; yields the new template's reference.
QCoro::Task<QString> uploadTemplateAndReload(MinutesLayoutStore& store, QString file, QString name, QString kind,
                                             bool isDefault);
