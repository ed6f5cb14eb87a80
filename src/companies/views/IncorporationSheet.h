#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>

class BookServices;
class IncorporationModel;
#include "ui/PmSheet.h"

// The incorporation checklist dialog: the proposed company's name, country, type and share capital, then the
// service's checklist as selectable plain text with Copy and Done.
class IncorporationSheet : public QWidget {
    Q_OBJECT
public:
    explicit IncorporationSheet(BookServices& services, QWidget* parent = nullptr);
    ~IncorporationSheet() override;

    IncorporationModel& model() const { return *m_model; }
    PmSheet* sheet() const { return m_sheet; }
    // Loads the rule books and preselects the country.
    void start();

private:
    void rebuild();

    BookServices& m_services;
    std::unique_ptr<IncorporationModel> m_model;
    QPointer<PmSheet> m_sheet;
    bool m_showsResult = false;
};
