#pragma once
#include <QStringList>
#include <QWidget>
#include <optional>

class AssigneeModel;
class FormMenu;
class KitText;
class QVBoxLayout;

// "Looked after by": the member of the user's book who gets the company's deadline alerts. Shows the assignee the
// company record holds; a choice assigns through the model, and the picker follows once the record reloads. Its
// parts are made once: a change of the model refills the choices and the failure line, so the picker keeps the
// keyboard while an assignment goes out.
class AssigneeField : public QWidget {
    Q_OBJECT
public:
    AssigneeField(AssigneeModel& model, std::optional<QString> current, QWidget* parent = nullptr);

    // The assignee of a reloaded record.
    void setCurrent(const std::optional<QString>& current);
    // Null while the picker does not show (no team, or one without members).
    FormMenu* picker() const;
    QString errorText() const;

private:
    void showModel();

    AssigneeModel& m_model;
    std::optional<QString> m_current;
    QVBoxLayout* m_layout;
    QWidget* m_field;
    FormMenu* m_picker;
    KitText* m_error;
    QStringList m_options; // tag and label of each choice shown
};
