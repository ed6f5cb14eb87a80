#pragma once
#include "companies/AddCompanyModels.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class BookServices;
class KitText;
#include "ui/PmSheet.h"

// The add-company dialog: settles the country, then finds the company in the registry (find step) or goes straight
// to typing it in, and confirms or completes its details (details step). When the company exists the flow tells the
// app, closes itself and hands the id to `onAdded`. Each step's sheet is made when the step is first shown and kept
// while it lasts: a change of its model redraws words, choices and what shows, never a field being typed in.
class AddCompanyFlow : public QWidget {
    Q_OBJECT
public:
    AddCompanyFlow(BookServices& services, std::function<void(const QString& id)> onAdded, QWidget* parent = nullptr);
    ~AddCompanyFlow() override;

    AddCompanyFlowModel& model() const { return *m_model; }
    // The shown step's widget (a sheet) and the models of the step shown; null when that step is not shown.
    PmSheet* sheet() const;
    FindStepModel* findStep() const;
    DetailsStepModel* detailsStep() const;
    // Loads the rule books and preselects a country.
    void start();

private:
    void showStep();
    void place(PmSheet* sheet);
    void drop(QPointer<PmSheet>& sheet);
    PmSheet* buildFind(const PelmarJurisdiction& j);
    // The find step's "Can't find it?" link, on to typing the details in.
    QWidget* enterManuallyLink(QWidget* parent);
    PmSheet* buildDetails(const PelmarJurisdiction& j);
    // The country picker at the top of the find step and of the typed-in details.
    QWidget* countrySelect(QWidget* parent);
    void addDetailsFooter(PmSheet* sheet, DetailsStepModel* model, KitText* error);
    void finish(const QString& id);

    BookServices& m_services;
    std::function<void(const QString&)> m_onAdded;
    std::unique_ptr<AddCompanyFlowModel> m_model;
    PmSheet* m_loading;
    QWidget* m_blank;
    QPointer<PmSheet> m_findSheet;
    QPointer<FindStepModel> m_find;
    QString m_findCountry;
    QPointer<PmSheet> m_detailsSheet;
    QPointer<DetailsStepModel> m_details;
    QString m_detailsIdentity; // the flow's step identity it was made for
    QPointer<QWidget> m_shown; // one of the above
};
