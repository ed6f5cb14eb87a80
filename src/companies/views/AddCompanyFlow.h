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
// app, closes itself and hands the id to `onAdded`.
class AddCompanyFlow : public QWidget {
    Q_OBJECT
public:
    AddCompanyFlow(BookServices& services, std::function<void(const QString& id)> onAdded, QWidget* parent = nullptr);
    ~AddCompanyFlow() override;

    AddCompanyFlowModel& model() const { return *m_model; }
    // The shown step's widget (a sheet) and the models of the step shown; null when that step is not shown.
    PmSheet* sheet() const { return m_sheet; }
    FindStepModel* findStep() const { return m_find; }
    DetailsStepModel* detailsStep() const { return m_details; }
    // Loads the rule books and preselects a country.
    void start();

private:
    void rebuild();
    QWidget* buildFind();
    // The find step's "Can't find it?" link, on to typing the details in.
    QWidget* enterManuallyLink(QWidget* parent);
    QWidget* buildDetails();
    // The country picker at the top of the find step and of the typed-in details.
    QWidget* countrySelect(QWidget* parent);
    void addDetailsFooter(PmSheet* sheet, DetailsStepModel* model, KitText* error);
    void finish(const QString& id);

    BookServices& m_services;
    std::function<void(const QString&)> m_onAdded;
    std::unique_ptr<AddCompanyFlowModel> m_model;
    QPointer<PmSheet> m_sheet;
    QPointer<FindStepModel> m_find;
    QPointer<DetailsStepModel> m_details;
    QString m_identity;
    bool m_built = false;
};
