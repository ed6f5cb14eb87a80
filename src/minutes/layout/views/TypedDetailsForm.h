#pragma once
#include "minutes/layout/views/LayoutViewContext.h"

#include <QWidget>

class FieldBox;
class KitText;
class LineButton;
class QLineEdit;
class QPlainTextEdit;
class QStackedLayout;
class TypedDetails;

// Asks before a removal, in place: "Remove …?" with Keep and Remove. confirmed() fires on Remove.
class ConfirmStrip : public QWidget {
    Q_OBJECT
public:
    explicit ConfirmStrip(QWidget* parent = nullptr);
    void ask(const QString& question);
    LineButton* removeButton() const { return m_remove; }
    QString question() const;

Q_SIGNALS:
    void confirmed();

private:
    KitText* m_question;
    LineButton* m_keep;
    LineButton* m_remove;
};

// The typed letterhead details: six fields, the logo, Cancel and Save. Loads the profile when first shown.
class TypedDetailsForm : public QWidget {
    Q_OBJECT
public:
    explicit TypedDetailsForm(const LayoutViewContext& context, QWidget* parent = nullptr);

    TypedDetails& model() const { return *m_model; }
    QLineEdit* field(int index) const; // firm, (address is separate), secretary, membership, email, phone
    QPlainTextEdit* addressField() const { return m_address; }
    LineButton* saveButton() const { return m_save; }
    LineButton* cancelButton() const { return m_cancel; }
    LineButton* logoButton() const { return m_logoButton; }
    LineButton* removeLogoButton() const { return m_removeLogo; }
    ConfirmStrip* confirm() const { return m_confirm; }
    KitText* errorText() const { return m_error; }
    FieldBox* emailBox() const { return m_emailBox; }
    bool showsForm() const;
    // Cancel and Save, taken out of the form for a dialog to keep under its scrolling body.
    QWidget* takeFoot();
    // Saves the details once the e-mail reads as an address (else says so under it).
    void save();

Q_SIGNALS:
    void cancelled();
    void saved();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sync();
    void fillFields();

    LayoutViewContext m_context;
    TypedDetails* m_model;
    QStackedLayout* m_stack;
    KitText* m_state;
    QLineEdit* m_firm;
    QPlainTextEdit* m_address;
    QLineEdit* m_secretary;
    QLineEdit* m_membership;
    QLineEdit* m_email;
    FieldBox* m_emailBox;
    QLineEdit* m_phone;
    QWidget* m_logo = nullptr;
    QWidget* m_logoArea;
    QWidget* m_foot;
    KitText* m_noLogo;
    LineButton* m_logoButton;
    LineButton* m_removeLogo;
    ConfirmStrip* m_confirm;
    KitText* m_error;
    LineButton* m_cancel;
    LineButton* m_save;
    bool m_started = false;
    bool m_filled = false;
    std::optional<QString> m_shownLogo;
};
