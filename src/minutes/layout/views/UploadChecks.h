#pragma once
#include "minutes/layout/LayoutRecords.h"

#include <QWidget>
#include <optional>

class KitText;
class LayoutCheckRow;
class LayoutImages;
class LayoutPagePreview;
class LineButton;
class QComboBox;
class QLineEdit;

// The findings of an inspected Word template, in the order they are shown.
QStringList templateFindings(const MinutesLook& look);
// The head a template's sample page shows: the firm's own letterhead, else the template's, else none.
std::optional<LetterheadPreview> checkHead(const MinutesLook& look, const std::optional<LetterheadPreview>& ownHead);

// The review of an inspected Word template: sample page, findings, name, meeting kind, default.
class TemplateCheck : public QWidget {
    Q_OBJECT
public:
    TemplateCheck(const QString& file, const MinutesLook& look, const std::optional<LetterheadPreview>& ownHead,
                  LayoutImages* images, QWidget* parent = nullptr);
    void setSaving(bool saving);
    void setError(const QString& error);
    QLineEdit* nameField() const { return m_name; }
    QComboBox* kindField() const { return m_kind; }
    LayoutCheckRow* defaultRow() const { return m_default; }
    LineButton* saveButton() const { return m_save; }
    LineButton* backButton() const { return m_back; }

Q_SIGNALS:
    void back();
    void save(const QString& name, const QString& kind, bool isDefault);

private:
    void sync();

    QLineEdit* m_name;
    QComboBox* m_kind;
    LayoutCheckRow* m_default;
    KitText* m_error;
    LineButton* m_back;
    LineButton* m_save;
    bool m_saving = false;
};

// The review of an inspected letterhead: sample page, what was found, the footer choice.
class LetterheadCheck : public QWidget {
    Q_OBJECT
public:
    LetterheadCheck(const LetterheadPreview& view, bool footer, const std::optional<QString>& note,
                    LayoutImages* images, QWidget* parent = nullptr);
    void setSaving(bool saving);
    void setError(const QString& error);
    bool footer() const { return m_footerOn; }
    LayoutCheckRow* footerRow() const { return m_footerRow; }
    LineButton* useButton() const { return m_use; }
    LineButton* backButton() const { return m_back; }
    LayoutPagePreview* page() const { return m_page; }

Q_SIGNALS:
    void back();
    void use();
    void footerChanged(bool on);

private:
    LetterheadPreview m_view;
    bool m_footerOn;
    LayoutPagePreview* m_page;
    LayoutCheckRow* m_footerRow = nullptr;
    KitText* m_error;
    LineButton* m_back;
    LineButton* m_use;
};
