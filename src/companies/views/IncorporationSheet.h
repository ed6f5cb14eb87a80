#pragma once
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>

class BookServices;
class FormMenu;
class IncorporationModel;
class KitText;
class PmButton;
class PmCountrySelect;
class PmField;
class QLabel;
#include "ui/PmSheet.h"

// The incorporation checklist dialog: the proposed company's name, country, type and share capital, then the
// service's checklist as selectable plain text with Copy and Done. Each of the two faces is made once; a change of
// the model redraws the words and choices that changed, never a field being typed in.
class IncorporationSheet : public QWidget {
    Q_OBJECT
public:
    explicit IncorporationSheet(BookServices& services, QWidget* parent = nullptr);
    ~IncorporationSheet() override;

    IncorporationModel& model() const { return *m_model; }
    // The face shown: the form, or the checklist once it came.
    PmSheet* sheet() const;
    // Loads the rule books and preselects the country.
    void start();

private:
    PmSheet* buildForm();
    PmSheet* buildChecklist();
    void showModel();
    void showForm();
    void place(PmSheet* sheet);

    BookServices& m_services;
    std::unique_ptr<IncorporationModel> m_model;
    PmSheet* m_form;
    PmSheet* m_result = nullptr;
    PmCountrySelect* m_country = nullptr;
    FormMenu* m_type = nullptr;
    PmField* m_capitalField = nullptr;
    KitText* m_error = nullptr;
    PmButton* m_prepare = nullptr;
    QLabel* m_checklist = nullptr;
    QStringList m_countries; // code and name of each country offered
    QStringList m_types; // id and label of each company type offered
};
