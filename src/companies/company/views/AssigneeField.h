#pragma once
#include <QWidget>
#include <optional>

class AssigneeModel;
class FormMenu;
class KitText;
class QVBoxLayout;

// "Looked after by": the member of the user's book who gets the company's deadline alerts. Shows the assignee the
// company record holds; a choice assigns through the model, and the picker follows once the record reloads.
class AssigneeField : public QWidget {
    Q_OBJECT
public:
    AssigneeField(AssigneeModel& model, std::optional<QString> current, QWidget* parent = nullptr);

    FormMenu* picker() const { return m_picker; }
    QString errorText() const;

private:
    void rebuild();

    AssigneeModel& m_model;
    std::optional<QString> m_current;
    QVBoxLayout* m_layout;
    FormMenu* m_picker = nullptr;
    KitText* m_error = nullptr;
};
