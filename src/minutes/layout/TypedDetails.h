#pragma once
#include "book/PracticeCalls.h"
#include "book/records/RegistryRecords.h"
#include "platform/LatestAction.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <optional>

class MinutesLayoutStore;
class PelmarAPI;

// The firm's typed letterhead details: the practice profile loaded, edited and saved, and its logo uploaded or
// removed. The practice calls go to the user's own practice, never to another firm's open book, since the layout
// they feed is the user's own. A successful save removes an uploaded letterhead file (the typed details replace it)
// and reloads the layout.
class TypedDetails : public QObject {
    Q_OBJECT
public:
    TypedDetails(PelmarAPI& ownPractice, MinutesLayoutStore& store, QObject* parent = nullptr);

    static const QString loadFailedText;
    static const QString saveFailedText;

    // The profile as the service last returned it: the logo shown is this one's.
    const std::optional<PelmarPractice>& practice() const { return m_practice; }
    // The values being edited: filled once from the first load, then only by typing.
    const PelmarPractice& form() const { return m_form; }
    PelmarPractice& editForm() { return m_form; }
    bool busy() const { return m_action.busy(); }
    const QString& error() const { return m_action.error(); }
    bool canSave() const;

    QCoro::Task<void> load();
    QCoro::Task<void> save();
    QCoro::Task<void> uploadLogo(QString filePath);
    QCoro::Task<void> removeLogo();

Q_SIGNALS:
    void changed();
    void saved();

private:
    QCoro::Task<void> saveSteps(PelmarPractice body, LatestAction::Still still);
    // Both logo calls answer with the profile; the layout is reloaded after either.
    QCoro::Task<void> logoSteps(QCoro::Task<pelmar::PracticeOut> call, LatestAction::Still still);

    PelmarAPI& m_api;
    MinutesLayoutStore& m_store;
    std::optional<PelmarPractice> m_practice;
    PelmarPractice m_form;
    LatestAction m_action; // the save and the logo calls: one at a time, the form busy meanwhile
};
