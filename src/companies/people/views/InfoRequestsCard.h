#pragma once
#include "book/views/CompanyTabContext.h"
#include "ui/Card.h"
#include "ui/FormSheet.h"

#include <functional>
#include <memory>
#include <optional>

class InfoRequestRow;
class InfoRequestsModel;
template<class Row> class KeyedRows;
class KitText;
class PmInput;
class Segmented;
class TintedBox;

// Asks the service for a secure link a director or owner fills in; e-mails it when an address is given.
class AskDetailsSheet : public FormSheet {
    Q_OBJECT
public:
    AskDetailsSheet(PelmarAPI& api, QString companyId, const QString& owner, std::function<void(bool)> onDone,
                    QWidget* parent = nullptr);
    Segmented* kindChoice() const { return m_kind; }
    PmInput* nameInput() const { return m_name; }
    PmInput* emailInput() const { return m_email; }
    void create();

protected:
    bool ready() const override;

private:
    void sync();

    PelmarAPI& m_api;
    QString m_companyId;
    std::function<void(bool)> m_onDone;
    Segmented* m_kind;
    PmInput* m_name;
    PmInput* m_email;
};

// The people tab's card of information requests: each with its status, the link to copy or send on WhatsApp while
// it waits, and Accept once the answers are in. Its state lives as long as the tab. Rows are kept by request, so a
// change to one leaves the others' buttons and focus as they are.
class InfoRequestsCard : public Card {
    Q_OBJECT
public:
    InfoRequestsCard(CompanyTabContext context, std::optional<QString> jurisdictionCode, QWidget* parent = nullptr);
    ~InfoRequestsCard() override;

    InfoRequestsModel& model() const { return *m_model; }
    void setJurisdictionCode(std::optional<QString> code);
    void openAskDetails();
    // The row of a request as shown.
    QWidget* row(const QString& requestId) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showRequests();

    CompanyTabContext m_context;
    std::optional<QString> m_code;
    InfoRequestsModel* m_model;
    KitText* m_intro;
    std::unique_ptr<KeyedRows<InfoRequestRow>> m_rows;
    TintedBox* m_noteBox;
    KitText* m_note;
    KitText* m_error;
};
