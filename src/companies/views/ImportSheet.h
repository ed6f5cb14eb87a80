#pragma once
#include <QWidget>
#include <memory>

class BookServices;
class ImportModel;

// The client-list import dialog: a country for rows that name none, a CSV or Excel file, the service's preview of
// its rows with what it noticed about each, and one import of the usable rows.
class ImportSheet : public QWidget {
    Q_OBJECT
public:
    explicit ImportSheet(BookServices& services, QWidget* parent = nullptr);
    ~ImportSheet() override;

    ImportModel& model() const { return *m_model; }
    // Asks for a file as the "File" button does.
    void chooseFile();

private:
    void refresh();

    BookServices& m_services;
    std::unique_ptr<ImportModel> m_model;
    QWidget* m_form = nullptr;
    QWidget* m_preview = nullptr;
    QWidget* m_rowsBox = nullptr;
    QWidget* m_result = nullptr;
    class KitText* m_resultText = nullptr;
    class KitText* m_error = nullptr;
    class KitText* m_fileLabel = nullptr;
    class CheckRow* m_verify = nullptr;
    class PmButton* m_close = nullptr;
    class PmButton* m_import = nullptr;
    const void* m_shownRows = nullptr;
    qsizetype m_shownCount = -1;
};
