#pragma once
#include "book/records/RegistryRecords.h"
#include "minutes/layout/LayoutRecords.h"
#include "platform/LatestAction.h"
#include "platform/Generation.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <optional>

class LayoutFiles;
class MinutesLayoutStore;
class PelmarAPI;

// The description under a built-in style's card; empty for a style the app does not know.
QString builtinDescription(const QString& id);

// The templates page's one action of its own: the firm's built-in look. The latest tap decides.
class TemplatesPageModel : public QObject {
    Q_OBJECT
public:
    explicit TemplatesPageModel(MinutesLayoutStore& store, QObject* parent = nullptr);
    static const QString changeFailedText;

    MinutesLayoutStore& store() const { return m_store; }
    const QString& error() const { return m_choice.error(); }
    bool hasDefaultUpload() const;
    // The built-in card shown as chosen: none while a default Word template is set.
    std::optional<QString> selectedBuiltin() const;
    QString builtinSubtitle() const;

    QCoro::Task<void> chooseBuiltin(QString id);

Q_SIGNALS:
    void changed();

private:
    MinutesLayoutStore& m_store;
    LatestAction m_choice;
};

// A file added through a dialog: inspected into files(), then saved by one action whose failure shows there.
class LayoutUpload : public QObject {
    Q_OBJECT
public:
    LayoutFiles& files() const { return *m_files; }
    bool saving() const { return m_save.busy(); }

Q_SIGNALS:
    void changed();
    void saved();

protected:
    LayoutUpload(MinutesLayoutStore& store, QString saveFailedText, QObject* parent);
    template<class Reply, class Apply>
    QCoro::Task<void> runSave(QCoro::Task<Reply> call, Apply apply);

    MinutesLayoutStore& m_store;
    LayoutFiles* m_files;

private:
    LatestAction m_save;
};

// Adding a Word template from the templates page: inspect, review, save, reload.
class TemplateUpload : public LayoutUpload {
    Q_OBJECT
public:
    explicit TemplateUpload(MinutesLayoutStore& store, QObject* parent = nullptr);
    QCoro::Task<void> save(QString name, QString kind, bool isDefault);
};

// Editing or removing one uploaded template. Busy is "save" or "remove" while one runs.
class TemplateEditor : public QObject {
    Q_OBJECT
public:
    TemplateEditor(MinutesLayoutStore& store, MinutesTemplateRow row, QObject* parent = nullptr);
    static const QString failedText;

    const MinutesTemplateRow& row() const { return m_row; }
    QString name;
    QString kind;
    bool isDefault = false;
    QString busy() const { return m_action.busy() ? m_what : QString(); }
    const QString& error() const { return m_action.error(); }
    bool canSave() const;

    QCoro::Task<void> save();
    QCoro::Task<void> remove();

Q_SIGNALS:
    void changed();
    void finished();

private:
    QCoro::Task<void> run(QString what, QCoro::Task<void> call);

    MinutesLayoutStore& m_store;
    MinutesTemplateRow m_row;
    QString m_what; // "save" or "remove", of the run in flight
    LatestAction m_action;
};

// The letterhead page: removal, the typed details card, and adding a letterhead file.
class LetterheadPageModel : public QObject {
    Q_OBJECT
public:
    LetterheadPageModel(MinutesLayoutStore& store, PelmarAPI& ownPractice, QObject* parent = nullptr);
    static const QString removeFailedText;

    MinutesLayoutStore& store() const { return m_store; }
    PelmarAPI& ownPractice() const { return m_practiceApi; }
    const std::optional<PelmarPractice>& practice() const { return m_practice; }
    const QString& error() const { return m_removal.error(); }
    // The rows of the details card: label and value, present and not empty only.
    QList<QPair<QString, QString>> detailRows() const;

    // Fetches the typed details when the saved letterhead is typed; call after the details may have changed.
    QCoro::Task<void> loadPractice();
    QCoro::Task<void> remove();

Q_SIGNALS:
    void changed();

private:
    MinutesLayoutStore& m_store;
    PelmarAPI& m_practiceApi;
    std::optional<PelmarPractice> m_practice;
    LatestAction m_removal;
    Generation m_loads;
};

// The add-letterhead dialog: inspect, review with the footer choice, save into the store.
class LetterheadUpload : public LayoutUpload {
    Q_OBJECT
public:
    explicit LetterheadUpload(MinutesLayoutStore& store, QObject* parent = nullptr);
    bool footer = true;
    QCoro::Task<void> save();
};
