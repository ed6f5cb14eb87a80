#pragma once
#include "board/portal/DeskPortal.h"
#include "ui/FormSheet.h"

#include <functional>

class PelmarAPI;
class PmField;
class PmInput;
class Segmented;

// Replaces the portal's guest code with one the service makes up or one the user types. Everyone is signed out of
// the portal, so a new portal record goes to `onDone`.
class GuestCodeSheet : public FormSheet {
    Q_OBJECT
public:
    static constexpr int kLeastCode = 6;

    GuestCodeSheet(PelmarAPI& api, QString companyId, std::function<void(const DeskPortal&)> onDone,
                   QWidget* parent = nullptr);

    Segmented* choice() const { return m_choice; }
    PmInput* codeInput() const { return m_code; }
    PmField* codeField() const { return m_field; }
    bool custom() const { return m_custom; }
    void setCustom(bool custom);
    void save();

protected:
    bool ready() const override;

private:
    PelmarAPI& m_api;
    QString m_companyId;
    std::function<void(const DeskPortal&)> m_onDone;
    bool m_custom = false;
    Segmented* m_choice;
    PmInput* m_code;
    PmField* m_field;
};
